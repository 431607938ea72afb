/*
 * Runs a pick-up from loading to collection. Loading turns the placement's chances into shares
 * that add up to about 1 over the kinds the game mode lets count; a collect request then questions
 * the collector, draws a kind from those shares and hands it over in one message. bCollected and
 * the sphere's enabled flag hold the collected state, and ResetToUncollectedState undoes both. The
 * draw relies on LoadDone having run, since that is where bAllKinds and the shares are settled.
 */
#include "game/mech/shadow/DadadaCollectable.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "framework/PXMath.h"
#include "framework/PXPrimitive.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr u32 kPickupFlags = CF_BOB | CF_ROTATE | CF_RESPAWNING | CF_RESET;
constexpr u32 kDescriptorFlag = 8;
// This leans on the order of DadadaPickup: a kind numbered below 4 counts in each mode, one from 4
// on only in mode 4.
constexpr int kCountingOutsideMode4 = 4;

// The collector answers by writing into the message, which lives on this stack frame, so the
// answer must be there when Message returns.
bool Asks(QEProp* collector, int id) {
    TestFlagMsg ask(id);
    collector->Message(&ask);
    return ask.bFlag != 0;
}

} // namespace

// The order must follow DadadaPickup, because LoadLine stores the value of key i in chances[i].
const char* const DadadaCollectable::kChanceKeys[DADADA_KINDS] = {
    "HealthSpawnChance",         "ShieldsSpawnChance",  "TurboLasersSpawnChance",
    "GuidedMissilesSpawnChance", "FireBombSpawnChance", "WarpSpawnChance",
};

QEPropDescriptor* DadadaCollectableDescriptor_Create() {
    return DescriptorCreatorHelper<DadadaCollectableDescriptor>::Create();
}
QEProp* DadadaCollectable_Create(QEPropDescriptor*) { return QE_NEW DadadaCollectable; }

// ---------------------------------------------------------------- type

void DadadaCollectableDescriptor::Init() {
    CollectableDescriptor::Init();
    pGlowMaterial = Material::Create("fx_007");
}

void DadadaCollectableDescriptor::LoadDone() {
    CollectableDescriptor::LoadDone();
    collectableFlags |= kPickupFlags;
    flags |= kDescriptorFlag;
}

void DadadaCollectableDescriptor::Deinit() {
    if (pGlowMaterial) {
        pGlowMaterial->Destroy();
        pGlowMaterial = nullptr;
    }
    CollectableDescriptor::Deinit();
}

// ---------------------------------------------------------------- pick-up

void DadadaCollectable::Init() {
    Collectable::Init();
    for (f32& c : chances) {
        c = 1.0f / (float)DADADA_KINDS;
    }
    pickup = -1;
    sphereInfo = QECollisionInfo();
    sphereInfo.enabled = 1;
    sphereInfo.prop = this;
    bCollected = false;
    bSphereAdded = false;
    glowSize = 3.0f;
    glowAngle = 0.0f;
    glowSpeed = 1.0f;
    bAllKinds = true;
}

bool DadadaCollectable::LoadLine(QEIniLine* line) {
    if (Collectable::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < DADADA_KINDS; i++) {
        if (line->LoadFloat(kChanceKeys[i], &chances[i])) {
            return true;
        }
    }
    return false;
}

bool DadadaCollectable::KindCounts(int i) const { return bAllKinds || i < kCountingOutsideMode4; }

// Keys left out keep the 1/6 from Init and still weigh in. Outside mode 4, with only
// HealthSpawnChance = 1 given, the fire bomb and warp drop to 0, the sum is 1 + 3/6 = 1.5, and
// health ends at 0.667 with 0.111 for each of the other three.
void DadadaCollectable::LoadDone() {
    Collectable::LoadDone();
    bAllKinds = (gb.gameMode & 7) == MODE_ONE_PLAYER;
    int counting = 0;
    float sum = 0.0f;
    for (int i = 0; i < DADADA_KINDS; i++) {
        // A negative or non-finite chance counts as none.
        if (!KindCounts(i) || !(chances[i] > 0.0f) || chances[i] > 3.0e38f) {
            // The negated test above also brings NaN here, as a comparison with NaN is false.
            chances[i] = 0.0f;
        }
        if (KindCounts(i)) {
            counting++;
            sum += chances[i];
        }
    }
    for (int i = 0; i < DADADA_KINDS; i++) {
        // Equal shares stand in when no chance is left or the sum overflows, as two chances of
        // 2e38 do. That gives 1/6 in mode 4, and elsewhere 1/4 for each of the first four kinds.
        if (sum > 0.0f && sum <= 3.0e38f) {
            chances[i] /= sum;
        } else {
            chances[i] = KindCounts(i) ? 1.0f / (float)counting : 0.0f;
        }
    }
}

int DadadaCollectable::SelectPickupTypeFrom(float r, bool canHeal, bool noMissiles) {
    // The share of a kind passed over waits for the next kind that counts;
    // the kinds that do not count in this mode never take it (they would
    // hand out what the mode forbids).
    float s = 0.0f;
    float carried = 0.0f;
    int last = -1;
    for (int i = 0; i < DADADA_KINDS; i++) {
        const bool bSkipped = (i == DADADA_HEALTH && !canHeal) || (i == DADADA_GUIDED_MISSILES && noMissiles);
        if (!KindCounts(i)) {
            continue;
        }
        if (bSkipped) {
            carried += chances[i];
            continue;
        }
        const float share = chances[i] + carried;
        carried = 0.0f;
        last = i;
        // Without the first test a draw of r = 0 would take a kind whose share is 0.
        if (share > 0.0f && share >= r - s) {
            pickup = i;
            return pickup;
        }
        s += share;
    }
    // Past every share (float error, or a skipped last kind): the last
    // kind that counts.
    if (last >= 0) {
        // Shields are not skipped and count in each mode, so last is set by now. With four kinds
        // at 0.25, missiles refused and r = 0.9, s stops at 0.75 and the turbo lasers are taken.
        pickup = last;
    }
    return pickup;
}

int DadadaCollectable::SelectPickupType(const bool& canHeal, const bool& noMissiles) {
    return SelectPickupTypeFrom(QERand_Float(0.0f, 1.0f), canHeal, noMissiles);
}

void DadadaCollectable::Explode(const QEVector3& position, const float& scale, const bool& withSound) {
    if (withSound) {
        QEVector3 at = GetPos();
        PXSound_Play3d(SOUND_EXPLODE, &at);
    }
    if (!gb.pExplosionDesc || !gPropEffectServices.SpawnExplosion) {
        return;
    }
    ExplosionInit e;
    e.Init(position, nullptr, SOUND_EVENT_EXPLOSION, true);
    e.scale = scale;
    gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, e);
}

void DadadaCollectable::ResetToUncollectedState() {
    Collectable::ResetToUncollectedState();
    glowSize = QERand_Float(3.0f, 4.0f);
    glowAngle = QERand_Float(0.0f, 2.0f * kPi);
    glowSpeed = 1.0f;
    bCollected = false;
    SetMagnetic(false);
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
    sphereInfo.enabled = 1;
}

void DadadaCollectable::OnPropSwapIn() {
    QEProp::OnPropSwapIn();
    // bSphereAdded keeps a second swap-in from registering the sphere again.
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (manager && !bSphereAdded) {
        // The sphere follows the position, which the bobbing moves.
        manager->AddSphere(&position, SPHERE_RADIUS, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f), (QECollisionMode)2,
                           &sphereInfo, 0);
        bSphereAdded = true;
    }
}

void DadadaCollectable::Reset() {
    Collectable::Reset();
    SetState(COLLECTABLE_IDLE);
}

void DadadaCollectable::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    Collectable::Update();
    UpdateGlowEffect();
}

void DadadaCollectable::UpdateGlowEffect() {
    const float dt = gUpdateTimeDelta;
    glowAngle = PXMath_NormaliseAngle(glowAngle + GLOW_TURN * dt);
    // The direction turns only once the size has left the range 3 to 4, so it can overshoot by one
    // frame's step: 3.99 grows to 4.01 in 0.02 s, then shrinks again. One swing up and down takes
    // about two seconds.
    if (glowSize > 4.0f) {
        glowSpeed = -1.0f;
    } else if (glowSize < 3.0f) {
        glowSpeed = 1.0f;
    }
    glowSize += glowSpeed * dt;
}

void DadadaCollectable::Draw() {
    Collectable::Draw();
    if ((flags & PROPFLAG_VISIBLE) && GetState() != COLLECTABLE_COLLECTED) {
        DrawGlowEffect();
    }
}

void DadadaCollectable::DrawGlowEffect() {
    Material* m = GetDesc()->pGlowMaterial;
    if (!m) {
        return;
    }
    m->Use();
    const float size = GLOW_SIZE * glowSize * scale;
    PXPrimitive_DrawCameraFacingSprite(GetPos(), QEVector(size, size, 0.0f), 0.0f, 0.0f, 1.0f, 1.0f, glowAngle,
                                       QEVector(1.0f, 1.0f, 1.0f, 1.0f));
}

void DadadaCollectable::Message(QEMessage* message) {
    Collectable::Message(message);
    switch (message->id) {
    case MSG_COLLECT_REQUEST: {
        CollectRequestMsg* req = (CollectRequestMsg*)message;
        QEProp* collector = req->pCollector;
        // A refused request leaves req->bFlag as it came; only a successful pick-up sets it to 1.
        if (bCollected || !collector || !Asks(collector, MSG_CAN_COLLECT)) {
            break;
        }
        const bool canHeal = Asks(collector, MSG_CAN_HEAL);
        const bool noMissiles = Asks(collector, MSG_NO_MISSILES);
        SelectPickupType(canHeal, noMissiles);
        sphereInfo.enabled = 0;
        DadadaCollectMsg got;
        got.pickup = pickup;
        collector->Message(&got);
        SetState(COLLECTABLE_COLLECTING);
        req->bFlag = 1;
        bCollected = true;
        break;
    }
    case MSG_TARGET_REQUEST_RANG: {
        if (bCollected || !(flags & PROPFLAG_UPDATING)) {
            break;
        }
        TargetRequestMsg* req = (TargetRequestMsg*)message;
        TargetRequestMsg::TargetNode node = {};
        node.flags[0] = 1;
        node.pos = node.pos2 = GetPos();
        node.pFollowPos = &position;
        node.pProp = this;
        req->answers.Add(node);
        break;
    }
    case MSG_HIT_BY_PROJECTILE: {
        HitByProjectileMessage* hit = (HitByProjectileMessage*)message;
        if (hit->bOwnedByHero) {
            // bCollected stays false here, so a later collect request can still be granted;
            // ResetToUncollectedState enables the sphere again.
            sphereInfo.enabled = 0;
            Explode(GetPos(), SHOT_SCALE, false);
        }
        break;
    }
    case MSG_IS_DESTROYED: {
        TestFlagMsg* ask = (TestFlagMsg*)message;
        // True once collected or while not updating, the same two conditions under which a target
        // request goes unanswered.
        ask->bFlag = !(!bCollected && (flags & PROPFLAG_UPDATING));
        break;
    }
    default:
        break;
    }
}
