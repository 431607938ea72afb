/*
 * Runs the mine as a small state machine: armed, exploding for a single update, then hidden with
 * its collision off until it may come back. Message sets off the blast; after that the states hand
 * over to each other from Update. The blast does all its work on entry, so the effects, the sounds
 * and the throw happen once per cycle. Coming back needs both the timer to have run out and
 * Unobserved to agree.
 */
#include "game/enemies/plasma/VorrathMine.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"

namespace {

// Rows are indexed by VorrathMine::State and hold enter, exit and update, so their order must
// follow the enum.
const PXStateMachine<VorrathMine>::State kStates[] = {
    {&VorrathMine::StateIdleEnter, nullptr, &VorrathMine::StateIdleUpdate},
    {&VorrathMine::StateExplodeEnter, nullptr, &VorrathMine::StateExplodeUpdate},
    {&VorrathMine::StateDisabledEnter, nullptr, &VorrathMine::StateDisabledUpdate},
};

const int kExplosionSound = 49;
const int kMineSound = 1359;

} // namespace

const float VorrathMine::kRespawnTime = 3.0f;
const float VorrathMine::kBlastRadius = 300.0f;
const float VorrathMine::kHeroClearance = 800.0f;
const float VorrathMine::kViewDot = 0.3f;

void VorrathMineDescriptor::Init() {
    GamePropDescriptor::Init();
    searchMask |= PROP_Prop | PROP_CutScene | PROP_RaradarIgnore;
    sndAdditionalExplosionSound = PXSOUND_NO_SOUND;
}

bool VorrathMineDescriptor::LoadLine(QEIniLine* line) {
    return PXSound_LoadLine(line, "sndAdditionalExplosionSound", &sndAdditionalExplosionSound) ||
           GamePropDescriptor::LoadLine(line);
}

void VorrathMine::Init() {
    GameProp::Init();
    fsm.Init(kStates, this, nullptr);
    respawnTimer = 0.0f;
}

void VorrathMine::LoadDone() {
    GameProp::LoadDone();
    fsm.SetState(this, STATE_IDLE);
}

void VorrathMine::Deinit() {
    fsm.Deinit();
    GameProp::Deinit();
}

void VorrathMine::Update() {
    GameProp::Update();
    fsm.Update(this);
}

void VorrathMine::Draw() {
    if (fsm.GetState() != STATE_DISABLED) {
        GameProp::Draw();
    }
}

void VorrathMine::Message(QEMessage* message) {
    const int state = fsm.GetState();
    // The state test keeps it to one blast per cycle: a knock during the blast or while hidden
    // goes to the base alone.
    if ((message->id == MSG_KNOCK || message->id == MSG_SHATTER) && state != STATE_EXPLODE &&
        state != STATE_DISABLED) {
        fsm.SetState(this, STATE_EXPLODE);
    }
    GameProp::Message(message);
}

// Undoes StateDisabledEnter; without this a returned mine would be drawn but have no collision.
void VorrathMine::StateIdleEnter() { collisionInfo.enabled = 1; }

void VorrathMine::StateExplodeEnter() {
    QEVector3 at = GetPos();
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(at, nullptr, kExplosionSound, true);
        init.scale = 1.5f;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    PXSound_Play3d(kMineSound, &at);
    if (GetDescriptor()->sndAdditionalExplosionSound != PXSOUND_NO_SOUND) {
        PXSound_Play3d(GetDescriptor()->sndAdditionalExplosionSound, &at);
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* heroProp = hero ? hero->GetProp() : nullptr;
    if (heroProp && heroProp->pLocalToWorld && heroProp->GetPos().IsNear(at, kBlastRadius)) {
        QEVector3 knock = hero->GetCollideCentre() - at;
        // Flattened before normalising, so a height difference takes nothing from the sideways
        // push. A hero offset by x 30, z 40 is 50 away on the flat and gets (132, 900, 176).
        knock.y = 0.0f;
        knock = Normalise(knock) * 220.0f;
        knock.y = 900.0f;
        HurtMessage hurt;
        hurt.Init(6, this, knock, true, HurtMessage::RUMBLE_LIGHT, 5.0f, false, true);
        hero->Message(&hurt);
    }
}

void VorrathMine::StateExplodeUpdate() { fsm.SetState(this, STATE_DISABLED); }

void VorrathMine::StateDisabledEnter() {
    respawnTimer = kRespawnTime;
    collisionInfo.enabled = 0;
}

void VorrathMine::StateDisabledUpdate() {
    if (respawnTimer > 0.0f) {
        respawnTimer -= gUpdateTimeDelta;
    }
    // The timer stays run out, so a mine that is still watched asks again on each update and
    // returns on the first one that passes.
    if (respawnTimer <= 0.0f && Unobserved()) {
        fsm.SetState(this, STATE_IDLE);
    }
}

bool VorrathMine::Unobserved() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* camera = hero ? hero->GetCamera() : nullptr;
    QEProp* heroProp = hero ? hero->GetProp() : nullptr;
    if (!camera || !camera->pLocalToWorld) {
        return false;
    }
    const QEVector3 at = GetPos();
    // The camera's matrix looks from its position toward its target along
    // +Z.
    const QEVector3 toMine = Normalise(at - camera->GetPos());
    // The limit of 0.3 is about 72 degrees off the view axis: a mine at 60 degrees (dot 0.5)
    // counts as seen, one at 90 degrees (dot 0) does not.
    if (camera->pLocalToWorld->ZAxis3()->Dot(toMine) >= kViewDot) {
        return false;
    }
    return !(heroProp && heroProp->pLocalToWorld && heroProp->GetPos().IsNear(at, kHeroClearance));
}
