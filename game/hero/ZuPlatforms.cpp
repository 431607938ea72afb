// What the hero stands on and where it is put: its collision object, moving
// platforms and rope bridges, teleports, safe repositions (at once or
// behind the closing screen mask), the last safe position, knock-back
// surfaces, the ground probe and tint, the shock-wave lift, and the body's
// rows of the message handling.
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEShockWave.h"
#include "framework/PXProp.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/PlatformObject.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuEffectsProp.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

const u32 kKnockBackSurface = 0x40000000u;
// Contains the bits 0x2 and 0x100, which the movement code tests as slippery floor and no-water
// floor, so neither is stored as a safe place.
const u32 kUnsafeFloor = 0x10000103u;
const u32 kNoTint = 0x200000u;
const float kRollAtOnce = 26000.0f;
// A change here alters both the ground ray in ColorZuFromGround and the filter that
// MSG_COLLISION_ON gives the sphere.
const int kGroundFilter = 0x220;
enum {
    MSG_COLLISION_OFF = 143,
    MSG_COLLISION_ON = 144,
    MSG_HELD = 152,
    MASK_NONE = 0,
    MASK_CLOSING = 1,
    MASK_HELD = 2,
    MASK_OPENING = 3,
};

QEVector3 Up(float h) { return QEVector(0.0f, h, 0.0f); }

void Tell(PXCamera* camera, int id) {
    if (camera) {
        camera->SimpleMessage(id);
    }
}

} // namespace

// ------------------------------------------------------------ the collision object

void Zu::SetUpCollisionObject() {
    // An existing object is shut down and set up again in place, so pCollisionObject keeps its
    // address across a second call.
    if (pCollisionObject) {
        pCollisionObject->Deinit();
    } else {
        pCollisionObject = new ZuCollisionObject;
    }
    // SetCollisionFilter writes its filter into this same descriptor block, so a filter changed
    // before a rebuild is part of the data handed over here.
    pCollisionObject->Init(&GetDesc()->colObj, startPos.ToVector3(), false, bUseCollisionInfo ? &collisionInfo : nullptr,
                           bUseCollisionInfo != 0, true, 0, this);
}

void Zu::ReleaseCollisionObject() {
    if (pCollisionObject) {
        pCollisionObject->Deinit();
        delete pCollisionObject;
        // Other methods take a null pointer to mean no body, so it must not keep the deleted
        // address.
        pCollisionObject = nullptr;
    }
}

void Zu::CollisionPushOut() {
    if (pCollisionObject) {
        pCollisionObject->PushOutOfThings(velocity);
    }
}

void Zu::PositionFromCollision() {
    if (pCollisionObject) {
        SetPos(pCollisionObject->GetPos());
    }
}

QEProp* Zu::OnProp() {
    if (!OnFloor()) {
        return nullptr;
    }
    // A contact can lack collision info, as with plain level geometry, and then there is no prop
    // to report.
    QECollisionInfo* info = pCollisionObject->floor.LastResult()->GetInfo();
    return info ? info->prop : nullptr;
}

// ------------------------------------------------------------ platforms and bridges

void Zu::PlatformAttach(QEProp* platform, QECollisionInfo* info) {
    // The old platform is let go first, so it hears its detach before the new one hears the
    // attach. A null platform makes this a plain detach. Past the null test pCollisionObject must
    // exist; PlatformUpdate checks that before calling.
    PlatformDetach();
    pPlatform.Set(platform);
    if (!platform) {
        return;
    }
    PlatformAttachDetachMsg attach;
    attach.Init(MSG_PLATFORM_ATTACH, this, info, false);
    platform->Message(&attach);
    // The platform answers inside the message. The camera is told to hold its direction only on
    // acceptance, which keeps these two messages paired with those in PlatformDetach.
    if (attach.bAccepted) {
        Tell(pCamera, MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
        Tell(pCamera, MSG_CAMERA_DRAG_DISABLE_SMOOTH);
        pCollisionObject->bOnPlatform = 1;
    } else {
        // It takes no riders: the hero stands on it as on static ground.
        pPlatform.Clear();
        pCollisionObject->bOnPlatform = 0;
    }
}

void Zu::PlatformDetach() {
    // Tests the raw pointer, not Get(), so a platform that has since gone still brings the
    // collision flag and the camera back to normal below.
    if (!pPlatform.pProp) {
        return;
    }
    // A platform whose chunk has gone is forgotten without a message.
    if (QEProp* platform = pPlatform.Get()) {
        PlatformAttachDetachMsg detach;
        detach.Init(MSG_PLATFORM_DETACH, this, nullptr, false);
        platform->Message(&detach);
    }
    pPlatform.Clear();
    if (pCollisionObject) {
        pCollisionObject->bOnPlatform = 0;
    }
    Tell(pCamera, MSG_GC2_HOLD_CURRENT_DIRECTION_OFF);
    Tell(pCamera, MSG_CAMERA_DRAG_ENABLE);
}

void Zu::PlatformUpdate() {
    if (!pCollisionObject) {
        return;
    }
    if (abilities & ZU_ABILITY_PLATFORMS) {
        // Water 50 above the hero's position ends the ride, and the early return also skips the
        // push-out.
        if (PXWaterVolume::IsWithin(GetPos() + Up(50.0f), nullptr, nullptr)) {
            PlatformDetach();
            return;
        }
        QEProp* candidate = nullptr;
        QECollisionInfo* info = nullptr;
        // Leaving the floor or losing the glue leaves candidate null, which detaches the current
        // platform just below.
        if ((abilities & ZU_ABILITY_GROUND_GLUE) && OnFloor()) {
            info = pCollisionObject->floor.LastResult()->GetInfo();
            candidate = info ? info->prop : nullptr;
        }
        if (pPlatform.pProp && pPlatform.Get() != candidate) {
            PlatformDetach();
        }
        // Staying on the same platform sends no message. One that refused the hero was cleared by
        // PlatformAttach, so it is asked again on each update while the hero stands on it.
        if (candidate && candidate != pPlatform.Get()) {
            PlatformAttach(candidate, info);
        }
    }
    // A platform can move into the hero, so the body is pushed clear while it rides, even when
    // ZU_ABILITY_PLATFORMS is off. Climbing is left out.
    if (pPlatform.Get() && GetState() != STATE_CLIMB) {
        pCollisionObject->PushOutOfThings(velocity);
    }
}

RopeBridge* Zu::OnRopeBridge() {
    if (!pCollisionObject) {
        return nullptr;
    }
    // This is not a pure query: it also sets the glue distance, the always-test setting and
    // ZU_ABILITY_ON_ROPE_BRIDGE, on which BridgeHit depends. If the RopeBridgeIsDescriptor service
    // is not installed, no prop counts as a bridge.
    if (OnFloor() && GetState() != STATE_DEATH) {
        QEProp* prop = pCollisionObject->floor.LastResult()->GetProp();
        if (prop && gHeroBody.RopeBridgeIsDescriptor && gHeroBody.RopeBridgeIsDescriptor(prop->pDescriptor)) {
            pCollisionObject->glueDistance = 50.0f;
            pCollisionObject->SetAlwaysTest(false);
            abilities |= ZU_ABILITY_ON_ROPE_BRIDGE;
            // A rope bridge is a prop of traversal's (single inheritance).
            return reinterpret_cast<RopeBridge*>(prop);
        }
    }
    pCollisionObject->SetAlwaysTest(true);
    abilities &= ~(u32)ZU_ABILITY_ON_ROPE_BRIDGE;
    return nullptr;
}

void Zu::BridgeHit(float lateral, float strength) {
    if (!OnFloor() || !(abilities & ZU_ABILITY_ON_ROPE_BRIDGE)) {
        return;
    }
    // Kept as the hero has it: the push goes to the first floor contact's
    // prop while OnRopeBridge tests the last (the same on a bridge alone).
    QEProp* prop = pCollisionObject->floor.results[0].GetProp();
    if (!prop) {
        return;
    }
    // The push lands to one side of the hero by lateral, along its own X axis. It is mainly
    // downwards, with a little against the movement: velocity.x 100 and strength 50 give (-10,
    // -50, 0).
    const QEVector3 at = GetPos() + *pLocalToWorld->XAxis3() * lateral;
    const QEVector3 force = QEVector(-0.002f * velocity.x, -1.0f, -0.002f * velocity.z) * strength;
    ApplyForceMsg push(at, force);
    prop->Message(&push);
}

// ------------------------------------------------------------ teleport and reposition

void Zu::Teleport(const QEVector3& pos, int mode) {
    // The matrix is copied, not referenced, because SetPos and the roll below change the live one,
    // and the cloth needs the pose from before the jump.
    Matrix oldMatrix = *pLocalToWorld;
    const QEVector3 oldPos = GetPos();
    const bool bGlue = (abilities & ZU_ABILITY_GROUND_GLUE) != 0;
    pCollisionObject->Teleport(pos, bGlue, mode);
    SetPos(pCollisionObject->GetPos());
    // Measured from where the collision object really put the hero, which can differ from the
    // requested position.
    const QEVector3 offset = GetPos() - oldPos;
    if (bGlue) {
        bodyRotation.RollTowards(0.0f, kRollAtOnce);
    }
    UpdateAnimation();
    TeleportEffects(offset, &oldMatrix);
    UpdateBoomerangsWithoutThrow();
    UpdateCameraInfo();
    // Comes after the new position is set, so the platform left behind is released and one at the
    // new place is taken within this call.
    PlatformUpdate();
}

void Zu::UpdateBoomerangsWithoutThrow() {
    // Hides the throw ability for one update, so that moving the hero cannot start a throw, then
    // puts back just the bit that was there.
    const u32 bThrow = abilities & ZU_ABILITY_THROW;
    abilities &= ~(u32)ZU_ABILITY_THROW;
    UpdateBoomerangs(true);
    abilities |= bThrow;
}

void Zu::TeleportEffects(const QEVector3& offset, Matrix* oldMatrix) {
    lightHint.Init();
    // Shifts boomerangs and trails by the same offset as the hero, so the jump is not drawn as a
    // long streak across the level.
    rangManager.Teleport(offset);
    if (pEffectsProp) {
        pEffectsProp->TeleportTrails(offset);
    }
    ResetClothCollision();
    TeleportCloth(offset, oldMatrix);
}

void Zu::StableReposition(const QEVector3& pos, float yaw, bool resetCamera, bool changeState) {
    // Offsets still waiting for UpdateMovement belong to the old place and would move the hero off
    // the new one.
    displacement = QEVector(0.0f, 0.0f, 0.0f);
    Teleport(pos, 30);
    int medium = OnFloor() ? MEDIUM_LAND : MEDIUM_AIR;
    float depth = 0.0f;
    // Deeper water overrides the medium taken from the floor: a depth of 60 gives the surface and
    // 90 under water, while 40 leaves land or air. Harmful water answers false here and may hurt
    // the hero, because a depth is asked for.
    if (InWater(&depth, nullptr)) {
        if (depth > 50.0f) {
            medium = MEDIUM_WATER_SURFACE;
        }
        if (depth > 85.0f) {
            medium = MEDIUM_UNDER_WATER;
        }
    }
    if (changeState) {
        QEMessage repositioned;
        repositioned.id = ZUSTATE_MSG_REPOSITIONED;
        // The chain stops at the first state change that is accepted. Only the idle change carries
        // the repositioned message.
        TryChangeState(medium == MEDIUM_LAND || medium == MEDIUM_AIR, STATE_IDLE, &repositioned, true) ||
            TryChangeState(medium == MEDIUM_WATER_SURFACE, STATE_WATER_SURFACE, nullptr, false) ||
            TryChangeState(medium == MEDIUM_UNDER_WATER, STATE_UNDER_WATER, nullptr, false);
    }
    bodyRotation.YawTowards(yaw, (float)ZU_ROTATION_AT_ONCE);
    UpdateCameraInfo();
    // An amount of 1 takes the new ground's tint at once instead of fading, and it also refreshes
    // groundDistance for the new place.
    ColorZuFromGround(1.0f);
    if (resetCamera) {
        Tell(pCamera, MSG_GC2_FORCE_BEHIND);
    }
    ResetClothCollision();
}

void Zu::RequestReposition(const QEVector3& pos, float yaw, bool changeState, bool masked, bool resetCamera,
                           bool music) {
    if (!masked) {
        StableReposition(pos, yaw, resetCamera, changeState);
        return;
    }
    // The mask is started once per wait, so the first request's music setting is the one used.
    // resetCamera is not stored: UpdateScreenMask passes true.
    if (!bRepositionPending) {
        if (gb.pScreenMask) {
            gb.pScreenMask->SetState(MASK_CLOSING, music);
        }
        bRepositionPending = 1;
    }
    // A second request while one waits only replaces the target.
    pendingReposPos = QEVector(pos, 1.0f);
    pendingReposYaw = yaw;
    bPendingReposChangeState = changeState;
}

void Zu::UpdateScreenMask() {
    if (!bRepositionPending) {
        return;
    }
    // GetInput hands out the locked input while this is 0, so the stick does nothing until the
    // move is done.
    bMovementEnabled = 0;
    // The state is in the low 16 bits. Without a mask it counts as held, so the reposition happens
    // on this call.
    const int state = gb.pScreenMask ? (gb.pScreenMask->GetState() & 0xffff) : MASK_HELD;
    if (state == MASK_CLOSING) {
        return;
    }
    // Held: the screen is black. A mask found open again (another system
    // opened it) is not waited for: the hero would stay frozen for ever.
    StableReposition(pendingReposPos.ToVector3(), pendingReposYaw, true, bPendingReposChangeState != 0);
    // Only a held mask is told to open; one found in another state is left to whoever changed it.
    if (gb.pScreenMask && state == MASK_HELD) {
        gb.pScreenMask->SetState(MASK_OPENING, true);
    }
    // Cleared before the state machine hears of the move, so a new request made in answer to that
    // message is not wiped out.
    bRepositionPending = 0;
    bMovementEnabled = 1;
    StableRepositionHero done;
    done.Init(pendingReposPos.ToVector3(), pendingReposYaw, true);
    stateMachine.Message(&done);
}

// ------------------------------------------------------------ safe positions and knock-back

void Zu::SetLastSafePos(const QEVector3& pos) { lastSafePos = QEVector(pos, 1.0f); }

void Zu::UpdateLastSafePos() {
    const int state = GetState();
    // A spot is stored only while walking or idling on firm, unflagged ground away from edges and
    // not riding a platform, which could have moved by the time it is needed. bNearEdge comes from
    // CheckForEdge and groundDistance from ColorZuFromGround, so this relies on both having run.
    if (GetMedium() != MEDIUM_LAND || (state != STATE_MOVE && state != STATE_IDLE) || pPlatform.Get() ||
        !OnFloor() || bNearEdge || TestFloorID(kUnsafeFloor) || groundDistance >= 10.0f) {
        return;
    }
    if ((GetPos() - lastSafePos.ToVector3()).Dot() <= 400.0f) {
        return; // within 20 of the stored one
    }
    SetLastSafePos(GetPos());
}

void Zu::CheckForKnockBack(ContextInfo& hits, float amount) {
    // Looks at the last contact alone; an earlier one with the flag does not count.
    const QECollisionResult* last = hits.LastResult();
    if (!last || !(last->collisionFlags & kKnockBackSurface)) {
        return;
    }
    const QEVector3 dir = GetDir();
    HurtMessage hurt;
    // Throws the hero against its facing with a slight lift: facing (0, 0, 1) gives (0, 100,
    // -500).
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, last->GetProp(), QEVector(-dir.x, 0.2f, -dir.z) * 500.0f, false,
              HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    // Must follow Init, which fills in the message.
    hurt.amount = amount;
    Hurt(&hurt);
}

// ------------------------------------------------------------ ground probe and shock wave

void Zu::ColorZuFromGround(float amount) {
    groundProbeResult.Init();
    // A ray that misses leaves 4000, which readers such as ApplyPhysics take as far from the
    // ground.
    groundDistance = 4000.0f;
    const QEVector3 centre = GetCollideCentre();
    if (!QECollision_RayCollide(centre + Up(40.0f), centre - Up(4000.0f), &groundProbeResult,
                                QECOLLISION_MODE_ALL, kGroundFilter)) {
        return;
    }
    // Set before the no-tint exit, so ground that does not colour the hero still updates the
    // distance that movement and safe positions use.
    groundDistance = GetPos().y - groundProbeResult.pos.y;
    QEProp* prop = groundProbeResult.GetProp();
    if (prop && prop->pDescriptor && (prop->pDescriptor->flags & kNoTint)) {
        return;
    }
    groundColour = PXProp_GroundColor(&groundProbeResult);
    if (pModel) {
        float* c = pModel->colour;
        for (int i = 0; i < 4; i++) {
            // Moves each of the four channels the given share of the way: from 0.5 towards 1.0 an
            // amount of 0.1 gives 0.55.
            c[i] = c[i] + ((&groundColour.x)[i] - c[i]) * amount;
        }
    }
}

void Zu::UpdateShockwavePosition() {
    const float old = shockWaveHeight;
    const float dt = gUpdateTimeDelta;
    // On the ground with the ability on, the height follows the wave, with a trough taken at nine
    // tenths: -100 becomes -90. Otherwise it returns to zero at 150 a second from above or 250
    // from below, stopping at zero: 10 at dt 0.1 would reach -5 and is held at 0.
    if (!InAir() && (abilities & ZU_ABILITY_NET_TRACKING)) {
        const float h = QEShockWave_Height(GetPos());
        shockWaveHeight = h < 0.0f ? h * 0.9f : h;
    } else if (shockWaveHeight > 0.0f) {
        const float h = shockWaveHeight - 150.0f * dt;
        shockWaveHeight = h > 0.0f ? h : 0.0f;
    } else {
        const float h = shockWaveHeight + 250.0f * dt;
        shockWaveHeight = h < 0.0f ? h : 0.0f;
    }
    flies.Update(shockWaveHeight);
    // The camera hears only when the height crosses zero, so a long trough sends one message on
    // entry and one on leaving.
    if (shockWaveHeight < 0.0f && old >= 0.0f) {
        Tell(pCamera, MSG_CAMERA_SNAP_TO_SAFETY_OFF);
    } else if (shockWaveHeight >= 0.0f && old < 0.0f) {
        Tell(pCamera, MSG_CAMERA_SNAP_TO_SAFETY_ON);
    }
}

// ------------------------------------------------------------ the body's messages

u32 Zu::SetCollisionFilter(u32 filter) {
    // Changed in both the descriptor and the live object, so the two agree. The old filter is
    // returned so that a caller can put it back.
    const u32 old = GetDesc()->colObj.queryFlags;
    GetDesc()->colObj.queryFlags = filter;
    if (pCollisionObject) {
        pCollisionObject->queryFlags = filter;
    }
    return old;
}

bool Zu::BodyMessage(QEMessage* msg) {
    // Every case returns false, handled or not; answers go back through the message itself, as
    // with bHurt.
    switch (msg->id) {
    case HurtMessage::ID:
    case HurtMessage::ID_PUSH: {
        HurtMessage* hurt = static_cast<HurtMessage*>(msg);
        if (GetState() == STATE_DEATH) {
            return false;
        }
        // A push is tested first, so it reaches Hurt even behind the mask or with the Radizu
        // active, but with its amount set to zero.
        if (msg->id == HurtMessage::ID_PUSH) {
            hurt->amount = 0.0f;
            hurt->bHurt = Hurt(hurt);
        } else if (!bMovementEnabled && bRepositionPending) {
            // Waiting behind the mask: not hurt.
        } else if (RadizuActivated()) {
            // The active mech takes the hit instead of the hero and gets the original message, so
            // any answer is the mech's to write.
            if (QEProp* mech = gHeroMech.GetProp ? gHeroMech.GetProp(pPowerRadizu) : nullptr) {
                mech->Message(msg);
            }
        } else {
            hurt->bHurt = Hurt(hurt);
        }
        return false;
    }
    case MSG_STABLE_REPOSITION_HERO: {
        StableRepositionHero* m = static_cast<StableRepositionHero*>(msg);
        // A hero on a vehicle is moved without leaving its vehicle state.
        const bool bChangeState = m->bChangeState && GetState() != STATE_VEHICLE;
        if (GetState() == STATE_VEHICLE && bRangSelectPressed) {
            bRangSelectBlocked = 1;
        }
        rangManager.DestroyRangsInFlight(RANG_CONTROL);
        RequestReposition(m->position, m->yaw, bChangeState, m->bMasked != 0, m->bResetCamera != 0,
                          m->bMusic != 0);
        return false;
    }
    case MSG_PLATFORM_MOVE:
        OnPlatformMove(static_cast<PlatformMoveMsg*>(msg));
        return false;
    case MSG_PLATFORM_DETACH:
        PlatformDetach();
        // Without this the hero would still count as standing there, and the next PlatformUpdate
        // would attach it to the same platform again.
        if (pCollisionObject) {
            pCollisionObject->floor.count = 0;
        }
        return false;
    case MSG_TELEPORT:
        OnTeleportMessage(static_cast<TeleportMsg*>(msg));
        return false;
    case MSG_COLLISION_OFF:
    case MSG_COLLISION_ON: {
        // The developer fly control: the sphere collides with nothing while
        // the button is held.
        SetCollisionFilter(msg->id == MSG_COLLISION_OFF ? 0xffffffffu : (u32)kGroundFilter);
        return false;
    }
    case MSG_HELD:
        bSlowed = 1;
        return false;
    default:
        return false;
    }
}

void Zu::OnPlatformMove(PlatformMoveMsg* m) {
    if (!m->pNewPos || !pCollisionObject) {
        return;
    }
    const QEVector3 newPos = *m->pNewPos;
    // Three ways to follow: straight to the new place while the collection screen is up, as an
    // offset that UpdateMovement runs through collision, or as a full teleport when the flag is
    // set.
    if (gHudServices.CollectionScreenActive && gHudServices.CollectionScreenActive()) {
        pCollisionObject->Move(newPos);
        SetPos(pCollisionObject->GetPos());
    } else if (!m->flag) {
        SetDeltaPos(newPos - GetPos());
    } else {
        Teleport(newPos, 30);
    }
    // A platform that gives no angle counts as no turn. The camera gets the same turn as the body,
    // so the view stays in place relative to the hero.
    const float turn = m->pAngleChange ? m->pAngleChange->y : 0.0f;
    bodyRotation.YawTowards(GetYaw() + turn, (float)ZU_ROTATION_AT_ONCE);
    if (pCamera) {
        CameraYawDeltaMessage yawChange;
        yawChange.Init(turn);
        pCamera->Message(&yawChange);
    }
}

void Zu::OnTeleportMessage(TeleportMsg* m) {
    if (!pCollisionObject) {
        return;
    }
    // Does the collision, roll and effects work of Teleport and also sets the yaw, but does not
    // itself update the animation, camera info or platform.
    Matrix oldMatrix = *pLocalToWorld;
    const QEVector3 oldPos = GetPos();
    const bool bGlue = (abilities & ZU_ABILITY_GROUND_GLUE) != 0;
    pCollisionObject->Teleport(m->position, bGlue, 30);
    SetPos(pCollisionObject->GetPos());
    bodyRotation.YawTowards(m->yaw, (float)ZU_ROTATION_AT_ONCE);
    if (bGlue) {
        bodyRotation.RollTowards(0.0f, kRollAtOnce);
    }
    TeleportEffects(GetPos() - oldPos, &oldMatrix);
    // IsInWater gives what the hero was doing and InWater tests the new position. With no depth
    // asked for, the test cannot hurt the hero.
    if (IsInWater() && !InWater(nullptr, nullptr)) {
        // Out of the water at the new place: the water kind's flights end,
        // so the kind held before the water comes back within this update.
        rangManager.DestroyRangsInFlight(RANG_UNDER_WATER);
        rangManager.SetType((u32)rangTypeBeforeAqua);
    }
    UpdateBoomerangsWithoutThrow();
}
