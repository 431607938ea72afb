// The demo enemy answers the hero's targeting.
#include "game/standins/StandInEnemies.h"

#include "engine/core/QEHeap.h"
#include "engine/render/model/Model.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"
#include "game/standins/StandIns.h"

namespace {

// Its type is an enemy's open to close combat, whatever its section says.
class DemoEnemyDescriptor : public QEPropDescriptor {
public:
    void LoadDone() override {
        QEPropDescriptor::LoadDone();
        searchMask |= (u32)PROP_Enemy | DemoEnemy::CLOSE_COMBAT_BIT;
    }
};

const float kKnockSpeed = 400.0f;
// How far ahead a lunge from behind throws the hero.
const float kLungeDistance = 300.0f;
const float kStrikeDelay = 0.4f; // the strike follows its announcement
const int kDeflectEvery = 4;
enum { MSG_FALLEN_ON = 9, MSG_UPDATE_OFF = 261, MSG_UPDATE_ON = 262 };

// Close combat's answers, each on its own so the enemies' area can take
// them over.
void DemoEnemy_Flinch(DemoEnemy* enemy) { enemy->flashUntil = gb.gameTime + DemoEnemy::kFlashTime; }

void DemoEnemy_BoomerangHit(DemoEnemy* enemy, BoomerangMessage* hit) {
    hit->hitSound = HIT_SOUND_OWN;
    enemy->flashUntil = gb.gameTime + DemoEnemy::kFlashTime;
    enemy->hits++;
    // Slashes strike once; the uppercut's juggle and the big air slash
    // strike harder and are never deflected.
    if (hit->bMelee && hit->hitCount == 1 && ++enemy->meleeHits % kDeflectEvery == 0) {
        hit->bDeflect = 1;
    }
}

void DemoEnemy_Bitten(DemoEnemy* enemy, IveBittenYouMsg* bite) {
    bite->bBitten = 1; // it holds on: no bNoGrip, that is the crates'
    enemy->bites++;
    enemy->flashUntil = gb.gameTime + DemoEnemy::kFlashTime;
    if (bite->kind == IveBittenYouMsg::LATCH_FINISH) {
        enemy->lethalBites++;
    }
}

// The strike after an announcement: blockable, knocking the hero away.
void DemoEnemy_Strike(DemoEnemy* enemy, Hero* hero) {
    const QEVector3 toHero = hero->GetPos() - enemy->GetPos();
    VorrKingMessage strike;
    strike.Init(enemy, Normalise(QEVector(toHero.x, 0.0f, toHero.z)) * kKnockSpeed, true);
    hero->Message(&strike);
}

// A hero falling onto it (9) makes it flash, as a flinch.
void AnswerFallenOn(DemoEnemy* enemy) { DemoEnemy_Flinch(enemy); }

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
    hits = bites = meleeHits = lethalBites = 0;
    bFrozen = 0;
    strikeTime = 0.0f;
}

void DemoEnemy::Update() {
    if (pModel) {
        // A hit shows as a red flash.
        const bool bFlash = gb.gameTime < flashUntil;
        pModel->colour[1] = pModel->colour[2] = bFlash ? 0.3f : 1.0f;
    }
    Hero* hero = Hero_Find(gb.GetZu());
    if (!hero || !pLocalToWorld || bFrozen) {
        return;
    }
    const QEVector3 at = GetPos();
    const QEVector3 toHero = hero->GetPos() - at;
    const bool bNear = toHero.MagSquared() < kIntentRange * kIntentRange;
    if (gb.gameTime >= nextIntentTime) {
        nextIntentTime = gb.gameTime + kIntentPeriod;
        if (bNear) {
            AttackIntentMessage intent;
            intent.Init(Aim(), true, 0);
            hero->Message(&intent);
            strikeTime = gb.gameTime + kStrikeDelay;
        }
    }
    if (strikeTime > 0.0f && gb.gameTime >= strikeTime) {
        strikeTime = 0.0f;
        if (bNear) {
            DemoEnemy_Strike(this, hero);
        }
    }
    const float reach = kRadius + hero->GetCollideRadius();
    if (SquareDistance(hero->GetCollideCentre(), Aim()) < reach * reach) {
        QEVector3 away = Normalise(QEVector(toHero.x, 0.0f, toHero.z)) * kKnockSpeed;
        // From behind (the hero faces away from it) the lunge knocks the
        // hero forward, in an arc to a spot ahead of it.
        const QEVector3 facing = hero->GetDir();
        const bool bBehind = facing.x * toHero.x + facing.z * toHero.z > 0.0f;
        HurtMessage hurt;
        hurt.Init(bBehind ? HurtMessage::TYPE_KNOCK_FORWARD : HurtMessage::TYPE_KNOCK_BACK, this, away, false,
                  HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
        if (bBehind) {
            hurt.knockDestination = hero->GetPos() + Normalise(QEVector(facing.x, 0.0f, facing.z)) * kLungeDistance;
        }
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
        DemoEnemy_BoomerangHit(this, (BoomerangMessage*)m);
    } else if (IveBittenYouMsg* b = msg_cast<IveBittenYouMsg>(m)) {
        DemoEnemy_Bitten(this, b);
    } else if (msg_cast<JuggleMessage>(m)) {
        DemoEnemy_Flinch(this);
    } else if (m->id == MSG_UPDATE_OFF || m->id == MSG_UPDATE_ON) {
        bFrozen = m->id == MSG_UPDATE_OFF;
    }
    QEProp::Message(m);
}

QEPropDescriptor* DemoEnemy_CreateDescriptor() { return QE_NEW DemoEnemyDescriptor(); }

QEProp* DemoEnemy_Create(QEPropDescriptor*) { return QE_NEW DemoEnemy(); }
