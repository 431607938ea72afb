// The hero's mediums (land, water surface, under water, air) and the shared
// transitions the states call to leave them: into water, jumps and falls,
// grind rails, close combat, climbing, first person and the lava burn.
#include <cmath>

#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuGrindRailState.h"

namespace {

const float kDrownPeriod = 22.5f;
const float kDrownAmount = 0.5f;
const float kUnderWaterDepth = 85.0f;
const float kSurfaceDepth = 50.0f;
const float kClimbPushTime = 0.1f;
const float kFirstPersonHold = 0.2f;
const u32 kLava = 0x100;
const u32 kClimbable = 0x100000;
const u32 kLedgeProp = 0x400000;
const u32 kNoJumpFloor = 0x3;
const u32 kWallCancelsJump = 0x1;
const u32 kNoFirstPersonFloor = 0x2;
const int kLedgeFilterA = 0x202;
const int kLedgeFilterB = 0x203;

QEVector3 Up(float h) { return QEVector(0.0f, h, 0.0f); }

// The facing direction: the model's negative Z axis.
QEVector3 Facing(Zu* zu) { return *zu->pLocalToWorld->ZAxis3() * -1.0f; }

// The boomerang manager is on and both hands hold their boomerang: a
// hero with a boomerang out does not climb.
bool BothHandsReady(Zu* zu) {
    return zu->rangManager.bEnabled && zu->rangManager.IsReady(0) && zu->rangManager.IsReady(1);
}

// A ledge-probe hit on a prop counts only on climbable or ledge material;
// a hit on level geometry without collision info always does.
bool LedgeHitAccepted(const QECollisionResult& hit) {
    return !hit.info || !hit.info->prop || (hit.collisionFlags & (kLedgeProp | kClimbable)) != 0;
}

QEProp* PropOf(const QECollisionResult* hit) { return hit && hit->info ? hit->info->prop : nullptr; }

// The control crossed 16/255 upward (pressed), downward (released) this frame.
bool Held(PXInput* in, int c) { return in && in->controls[c] >= PXINPUT_PRESS_THRESHOLD; }
bool Pressed(PXInput* in, int c) { return Held(in, c) && in->prevControls[c] < PXINPUT_PRESS_THRESHOLD; }
bool Released(PXInput* in, int c) {
    return in && in->controls[c] < PXINPUT_PRESS_THRESHOLD && in->prevControls[c] >= PXINPUT_PRESS_THRESHOLD;
}

} // namespace

// ------------------------------------------------------------ medium handlers


void Zu::LandMediumEnter() {
    if (bWaterMedium) {
        SwitchBackFromAquaRang();
    }
    bWaterMedium = 0;
}
void Zu::LandMediumExit() {}
void Zu::LandMediumUpdate() {}

void Zu::WaterMediumEnter() {
    SwitchToAquaRang();
    bWaterMedium = 1;
}
void Zu::WaterMediumExit() {
    // A jump out of the water keeps the water kind until it lands.
    if (!bLowJump) {
        SwitchBackFromAquaRang();
    }
}
void Zu::WaterMediumUpdate() {}

void Zu::UnderWaterMediumEnter() {
    SwitchToAquaRang();
    health.SetType(HERO_AIR);
    ResetDrownTimer();
    bWaterMedium = 1;
    if (bCameraFollow && GetCamera()) {
        GetCamera()->SimpleMessage(MSG_GC2_SNAP_UNDER_WATER);
    }
}

void Zu::UnderWaterMediumUpdate() {
    PXCamera* camera = GetCamera();
    if (bCameraFollow && camera && !camera->IsUnderwater()) {
        camera->SimpleMessage(MSG_GC2_SNAP_UNDER_WATER);
    }
    if (gb.gameTime >= drownTimer.endTime) {
        // Every tick is a type-1 hurt and so brings its invincibility, as
        // the air meter's hurts always have.
        HurtMessage h;
        h.Init(1, nullptr, QEVector(0.0f, 0.0f, 0.0f), false, HurtMessage::RUMBLE_LIGHT, 1.0f, false, true);
        h.amount = kDrownAmount;
        Hurt(&h);
        ResetDrownTimer();
    }
    UpdateWarningSound();
}

void Zu::UnderWaterMediumExit() {
    ResetWarningSound();
    SwitchBackFromAquaRang();
    health.SetType(HERO_HEALTH);
    PXCamera* camera = GetCamera();
    if (bCameraFollow && camera && camera->IsUnderwater()) {
        camera->SimpleMessage(MSG_GC2_SNAP_ABOVE_WATER);
    }
}

void Zu::AirMediumEnter() {}
void Zu::AirMediumExit() {}
void Zu::AirMediumUpdate() {}

void Zu::ResetDrownTimer() { drownTimer.endTime = gb.gameTime + kDrownPeriod; }

ImmediateFSM<Zu>::State Zu::mediumFSMStates[Zu::NUM_MEDIUMS] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&Zu::LandMediumEnter, &Zu::LandMediumExit, &Zu::LandMediumUpdate, nullptr},
    {&Zu::WaterMediumEnter, &Zu::WaterMediumExit, &Zu::WaterMediumUpdate, nullptr},
    {&Zu::UnderWaterMediumEnter, &Zu::UnderWaterMediumExit, &Zu::UnderWaterMediumUpdate, nullptr},
    {&Zu::AirMediumEnter, &Zu::AirMediumExit, &Zu::AirMediumUpdate, nullptr},
};

// ------------------------------------------------------------ transitions

bool Zu::LandToWaterTransition() {
    float depth = 0.0f;
    if (!InWater(&depth, nullptr)) {
        return false;
    }
    if (depth > kUnderWaterDepth) {
        // A direct change, even when under water already: the state starts
        // again as entered from land.
        QEMessage msg;
        msg.id = ZUSTATE_MSG_UNDER_WATER_IDLE;
        stateMachine.SetState(STATE_UNDER_WATER, &msg);
        return true;
    }
    return depth > kSurfaceDepth && TryChangeState(true, STATE_WATER_SURFACE, nullptr, false);
}

bool Zu::LandToAirTransition(bool canJump) {
    const bool jump = Pressed(GetInput(), ZU_JUMP) && canJump && !TestFloorID(kNoJumpFloor);
    bool fall = false;
    bool onLip = false;
    if (pCollisionObject && pCollisionObject->floor.count == 0) {
        const ContextInfo& walls = pCollisionObject->wall;
        fall = walls.count == 0;
        for (int i = 0; i < walls.count; i++) {
            if (walls.results[i].collisionFlags & kWallCancelsJump) {
                // Against a lip: no jump from it, and a fall only while it
                // carries the hero down.
                onLip = true;
                fall = fall || frameDeltaY < 0.0f;
            }
        }
    }
    if (TryChangeState(jump && !onLip, STATE_JUMP, nullptr, false)) {
        return true;
    }
    QEMessage late;
    late.id = ZUSTATE_MSG_LATE_JUMP;
    return TryChangeState(fall, STATE_FALL, canJump ? &late : nullptr, false);
}

bool Zu::AirToWaterTransition() {
    float depth = 0.0f;
    const bool in = InWater(&depth, nullptr) && depth > kSurfaceDepth && velocity.y <= 0.0f;
    return TryChangeState(in, STATE_WATER_SURFACE, nullptr, false);
}

bool Zu::AirToLandTransition() { return false; }

bool Zu::AnyToGrindRailTransition() {
    if (!pCollisionObject || !gHeroTraversal.GrindRailTestHit) {
        return false;
    }
    ContextInfo* list = pCollisionObject->floor.count > 0 ? &pCollisionObject->floor : &pCollisionObject->wall;
    GrindRail* rail = gHeroTraversal.GrindRailTestHit(list);
    if (rail && gHeroTraversal.GrindRailIsUsable && !gHeroTraversal.GrindRailIsUsable(rail)) {
        return false;
    }
    if (rail && !ZuGrind_Rideable(rail)) {
        return false;
    }
    GrindRailMsg msg(rail);
    return TryChangeState(rail != nullptr, STATE_GRIND_RAIL, &msg, false);
}

bool Zu::AnyToCloseCombatTransition() {
    return TryChangeState(OnFloor() && gb.closeCombat.mode, STATE_CLOSE_COMBAT, nullptr, false);
}

bool Zu::LandToClimbTransition() {
    const QECollisionResult* wall = pCollisionObject ? pCollisionObject->wall.LastResult() : nullptr;
    if (!BothHandsReady(this) || !wall || !(wall->collisionFlags & kClimbable)) {
        climbWallTime = 0.0f;
        return false;
    }
    climbWallTime += gUpdateTimeDelta;
    ZuClimbMessage msg;
    msg.Init(false, wall->pos, wall->normal, PropOf(wall));
    return TryChangeState(climbWallTime > kClimbPushTime, STATE_CLIMB, &msg, false);
}

bool Zu::AirToClimbTransition() {
    if (!BothHandsReady(this) || !pCollisionObject || OnFloor()) {
        return false;
    }
    const float dt = gUpdateTimeDelta;
    const QEVector3 d = Facing(this);
    const QEVector3 p = GetPos();
    const float r = GetCollideRadius();
    const float vy = velocity.y;
    const QEVector3 reach = p + Up(2.0f * r * 0.98f + vy * dt) + d * 37.0f;
    const QEVector3 a = reach - d * 12.0f - Up(12.0f);
    const QEVector3 b = a + d * 35.0f;
    const QEVector3 c = b + Up(40.0f);

    ZuClimbMessage msg;
    const QECollisionResult* wall = pCollisionObject->wall.LastResult();
    if (wall && (wall->collisionFlags & kClimbable)) {
        msg.Init(false, wall->pos, wall->normal, PropOf(wall));
        return TryChangeState(wall->normal.Dot(d) < -0.2f, STATE_CLIMB, &msg, false);
    }
    if (vy < 0.0f && groundDistance - 40.0f < 2.0f * std::fabs(vy) * dt) {
        return false; // the ground comes first
    }
    QECollisionResult h1;
    if (!QECollision_RayCollide(a, b, &h1, QECOLLISION_MODE_ALL, kLedgeFilterA) || !LedgeHitAccepted(h1)) {
        return false;
    }
    if ((h1.collisionFlags & kClimbable) && (h1.pos - reach).Dot() < 30.0f * 30.0f) {
        msg.Init(false, h1.pos, h1.normal, PropOf(&h1));
        return TryChangeState(true, STATE_CLIMB, &msg, false);
    }
    QECollisionResult h2;
    if (!QECollision_RayCollide(b, c, &h2, QECOLLISION_MODE_ALL, kLedgeFilterB) || !LedgeHitAccepted(h2)) {
        return false;
    }
    if (h2.normal.y >= -0.7f || h1.normal.y > 0.3f) {
        return false;
    }
    // A face nearly along the facing gives no ledge point: refused rather
    // than divided by almost nothing.
    const float across = h1.normal.Dot(d * -1.0f);
    if (std::fabs(across) < 1e-3f) {
        return false;
    }
    const float t = h1.normal.Dot(h1.pos - h2.pos) / across;
    const QEVector3 ledge = h2.pos - d * t;
    // As written for the levels' data: from the feet up by the ledge's
    // world height plus 2; the demo's ledges sit where this is clear.
    if (QECollision_RayCollide(p, p + Up(ledge.y + 2.0f), nullptr, QECOLLISION_MODE_ALL, 0)) {
        return false;
    }
    bool climbableWall = false;
    for (int i = 0; i < pCollisionObject->wall.count; i++) {
        climbableWall = climbableWall || (pCollisionObject->wall.results[i].collisionFlags & kClimbable);
    }
    msg.Init(!climbableWall, ledge, h1.normal, PropOf(&h2));
    return TryChangeState((ledge - reach).Dot() < 16.0f * 16.0f, STATE_CLIMB, &msg, false);
}

bool Zu::AnyToFirstPersonTransition() {
    PXCamera* camera = GetCamera();
    if (bCameraLocked || (camera && camera->IsDebugCameraActive())) {
        return false;
    }
    PXInput* in = GetInput();
    const int medium = GetMedium();
    const bool allowed = (abilities & ZU_ABILITY_FIRST_PERSON) && !TestFloorID(kNoFirstPersonFloor) &&
                         !(Pressed(in, ZU_BITE) && medium == MEDIUM_LAND);
    // GameGlobals keeps no first-person block word yet: nothing blocks it.
    const bool possible = allowed && ((medium == MEDIUM_LAND && OnFloor()) || medium == MEDIUM_UNDER_WATER);
    const bool pressed = Pressed(in, ZU_FIRSTPERSON);
    const bool held = Held(in, ZU_FIRSTPERSON);
    const bool released = Released(in, ZU_FIRSTPERSON);
    if (pressed) {
        firstPersonHoldTime = 0.0f;
    } else if (held) {
        firstPersonHoldTime += gUpdateTimeDelta;
    }
    bool enter = false;
    if (possible) {
        if (pressed) {
            firstPersonTimer.endTime = gb.gameTime + kFirstPersonHold;
        } else if (held) {
            enter = gb.gameTime >= firstPersonTimer.endTime && firstPersonTimer.endTime != 0.0f;
            if (enter && gHeroEffects.ExclamationStop) {
                gHeroEffects.ExclamationStop(GetPos());
            }
        } else if (released && firstPersonHoldTime < kFirstPersonHold && camera) {
            camera->SimpleMessage(MSG_GC2_SNAP_BEHIND); // a tap
        }
    }
    if (released) {
        firstPersonHoldTime = 0.0f;
    }
    return TryChangeState(enter, STATE_FIRST_PERSON, nullptr, false);
}

bool Zu::LavaTransition() {
    const bool wasAttackable = (abilities & ZU_ABILITY_ATTACKABLE) != 0;
    abilities |= ZU_ABILITY_ATTACKABLE;
    const QECollisionResult* contact = nullptr;
    if (TestFloorID(kLava)) {
        contact = pCollisionObject->floor.LastResult();
    } else if (TestWallID(kLava)) {
        contact = pCollisionObject->wall.LastResult();
    } else {
        // The word keeps the bit set, as the burn's test always left it.
        return false;
    }
    QEProp* source = PropOf(contact);
    HurtMessage h;
    h.Init(4, source ? source : this, QEVector(0.0f, 1.0f, 0.0f), true, HurtMessage::RUMBLE_STRONG, 1.0f, false,
           true);
    h.bBlockable = false; // a burn cannot be blocked
    const bool hurt = Hurt(&h);
    if (!wasAttackable) {
        abilities &= ~(u32)ZU_ABILITY_ATTACKABLE;
    }
    return hurt;
}
