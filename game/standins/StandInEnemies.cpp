// Enemies: the attack manager reaches the stand-in enemy's ring record,
// position and line width; the demo enemy answers the hero's targeting.
#include "game/standins/StandInEnemies.h"

#include "engine/core/QEHeap.h"
#include "engine/render/Model.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"
#include "game/standins/StandIns.h"

namespace {
EnemyAttackData* Enemy_GetAttackData(Enemy* enemy) { return &enemy->attack; }
QEVector3 Enemy_GetPos(Enemy* enemy) { return enemy->GetPos(); }
f32 Enemy_GetAttackWidth(Enemy* enemy) { return enemy->charaColRadius * enemy->attackSpaceMultiplier; }

// Its type is an enemy's open to close combat, whatever its section says.
class DemoEnemyDescriptor : public QEPropDescriptor {
public:
    void LoadDone() override {
        QEPropDescriptor::LoadDone();
        searchMask |= (u32)PROP_Enemy | DemoEnemy::CLOSE_COMBAT_BIT;
    }
};

const float kKnockSpeed = 400.0f;
enum { MSG_FALLEN_ON = 9 };

// The answers the hero's bite, fall and aim ask for, each on its own so
// that the enemies' area can take them over.
void AnswerBite(DemoEnemy* enemy, IveBittenYouMsg* bite) {
    bite->bBitten = 1; // it holds on: no bNoGrip, that is the crates'
    enemy->flashUntil = gb.gameTime + DemoEnemy::kFlashTime;
    enemy->bites++;
}

void AnswerFallenOn(DemoEnemy* enemy) { enemy->flashUntil = gb.gameTime + DemoEnemy::kFlashTime; }

void AnswerAimRequest(DemoEnemy* enemy, TargetPositionRequest* request) {
    request->position = enemy->Aim();
    request->bAnswered = 1;
}
} // namespace

const float DemoEnemy::kAimHeight = 60.0f;
const float DemoEnemy::kRadius = 40.0f;
const float DemoEnemy::kIntentRange = 400.0f;
const float DemoEnemy::kIntentPeriod = 3.0f;
const float DemoEnemy::kFlashTime = 0.2f;

void DemoEnemy::Init() {
    QEProp::Init();
    charaColRadius = kRadius;
    nextIntentTime = gb.gameTime + kIntentPeriod;
    flashUntil = 0.0f;
    hits = bites = 0;
}

void DemoEnemy::Update() {
    if (pModel) {
        // A hit shows as a red flash.
        const bool bFlash = gb.gameTime < flashUntil;
        pModel->colour[1] = pModel->colour[2] = bFlash ? 0.3f : 1.0f;
    }
    Hero* hero = Hero_Find(gb.GetZu());
    if (!hero || !pLocalToWorld) {
        return;
    }
    const QEVector3 at = GetPos();
    const QEVector3 toHero = hero->GetPos() - at;
    if (gb.gameTime >= nextIntentTime) {
        nextIntentTime = gb.gameTime + kIntentPeriod;
        if (toHero.MagSquared() < kIntentRange * kIntentRange) {
            AttackIntentMessage intent;
            intent.Init(Aim(), true, 0);
            hero->Message(&intent);
        }
    }
    const float reach = kRadius + hero->GetCollideRadius();
    if (SquareDistance(hero->GetCollideCentre(), Aim()) < reach * reach) {
        QEVector3 away = Normalise(QEVector(toHero.x, 0.0f, toHero.z)) * kKnockSpeed;
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, away, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
        hero->Message(&hurt);
    }
}

void DemoEnemy::Message(QEMessage* m) {
    const QEVector3 aim = Aim();
    if (TargetRequestMsg* r = msg_cast<TargetRequestMsg>(m)) {
        if (!r->bWaterOnly || PXWaterVolume::IsWithin(aim, nullptr, nullptr)) {
            TargetRequestMsg::TargetNode node = {aim, aim, this, {0, 0, 1, 0}};
            r->answers.Add(node);
        }
    } else if (LookRequestMsg* l = msg_cast<LookRequestMsg>(m)) {
        if (!l->bWaterOnly || PXWaterVolume::IsWithin(aim, nullptr, nullptr)) {
            LookRequestMsg::LookNode node = {aim, aim, this};
            l->answers.Add(node);
        }
    } else if (m->id == MSG_TARGET_POSITION_REQUEST) {
        AnswerAimRequest(this, (TargetPositionRequest*)m);
    } else if (m->id == MSG_FALLEN_ON) {
        AnswerFallenOn(this);
    } else if (CollideRadiusMsg* c = msg_cast<CollideRadiusMsg>(m)) {
        c->radius = kRadius;
    } else if (m->id == MSG_BOOMERANG) {
        ((BoomerangMessage*)m)->hitSound = HIT_SOUND_OWN;
        flashUntil = gb.gameTime + kFlashTime;
        hits++;
    } else if (IveBittenYouMsg* b = msg_cast<IveBittenYouMsg>(m)) {
        AnswerBite(this, b);
    } else if (msg_cast<JuggleMessage>(m)) {
        flashUntil = gb.gameTime + kFlashTime;
    }
    QEProp::Message(m);
}

QEPropDescriptor* DemoEnemy_CreateDescriptor() { return QE_NEW DemoEnemyDescriptor(); }

QEProp* DemoEnemy_Create(QEPropDescriptor*) { return QE_NEW DemoEnemy(); }

void StandInEnemies_Install() {
    gAttackerServices.GetAttackData = Enemy_GetAttackData;
    gAttackerServices.GetPos = Enemy_GetPos;
    gAttackerServices.GetAttackWidth = Enemy_GetAttackWidth;
}
