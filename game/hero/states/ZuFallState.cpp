/*
 * Controls the hero while airborne and through the landing: plain fall, glide, long fall, splat,
 * dive and soft landing are sub-states of one machine. Enter chooses the first from the incoming
 * message and the buttons, and the update functions steer the hero and switch between sub-states.
 * Transition decides when the hero leaves for another state, trying the candidates in a fixed
 * order of priority. The height fallen is measured from fallStartY, which both the long-fall test
 * and the head-stuck test read, so whatever moves the hero abruptly has to correct it.
 */
#include "game/hero/states/ZuFallState.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"

// Starting from rest under gravity of 2700, a drop of 1000 takes about 0.86 s and ends at about
// 2324 per second, still below the terminal velocity of 3800.
const float ZuFallState::kLongFallHeight = 1000.0f;
const float ZuFallState::kHeadStuckHeight = 761.896f;
const float ZuFallState::kLateJumpTime = 0.1667f;
const float ZuFallState::kGlideFallSpeed = 330.0f;

namespace {

enum {
    ANIM_GLIDE_IDLE = 14, ANIM_GLIDE_REACH_IDLE = 15, ANIM_FALL = 16, ANIM_LONG_FALL = 17, ANIM_SPLAT_LAND = 18,
    ANIM_LANDING = 19, ANIM_GET_UP = 20, ANIM_SPIN_THROW = 42, ANIM_FALL_DIVE_BACKWARDS = 86, ANIM_FALL_DIVE = 87,
    ANIM_FALL_DIVE_CYCLE = 88,
};
enum { EVENT_KNOCK_DOWN_LAND_ON_BACK = 30, SOUND_SPLAT = 6, SOUND_GROWL = 87 };
// An acceleration so high that the wanted velocity is reached in one step: 1/60 s allows a change
// of 9000.
const float kAtOnce = 540000.0f;
const float kHorizAccel = 3800.0f;
const float kTurnRate = 2.3999999f;
const float kFallSpeed = 600.0f;
const float kGlideSpeed = 419.99997f;
const float kGlideGravity = 3240.0002f;
const float kGravity = 2700.0f;
const float kTerminalVelocity = 3800.0f;
const float kHorizDamping = 0.5f;
const float kProbeDepth = 150.0f;
const int kProbeFilter = 0x220;
const float kPoseRate = 12.0f;
const float kBankPerStick = -0.25f;
const float kSurfaceDepth = 50.0f;
const float kWaterDamping = 26.0f;
const u32 kLip = 0x1;
const u32 kSlippery = 0x2;
const u32 kSlowFloor = 0x40;
const u32 kSpringy = 0x1000;
const u32 kSoft = 0x8000;
const u32 kBounce = 0x200000;
const u32 kWaterMaterial = 0x200;
const int kDustPuffs = 15;
// The net's sag: a landing pushes it down at least this fast.
const float kNetSagMin = -60.0f;
const float kNetSagPush = -600.0f;

QEVector3 Zero() { return QEVector(0.0f, 0.0f, 0.0f); }

// Points into the collision object's own results, so it is good only while those contacts stand;
// null in the air. FirstFloorHas therefore judges the first contact alone, whereas HitID looks
// through the contacts for a match.
const QECollisionResult* FirstFloor(Zu* zu) {
    return zu->OnFloor() ? &zu->pCollisionObject->floor.results[0] : nullptr;
}

bool FirstFloorHas(Zu* zu, u32 mask) {
    const QECollisionResult* first = FirstFloor(zu);
    return first && (first->collisionFlags & mask) != 0;
}

// The material of a landing: water inside a water volume, else the floor.
u32 LandingMaterial(Zu* zu) {
    return zu->InWater(nullptr, nullptr) ? kWaterMaterial : zu->GetFloorID();
}

void Splash(Zu* zu, float size) {
    float depth = 0.0f;
    // The depth is added to the hero's height so that the splash appears at the surface and not at
    // his feet. Out of water nothing is spawned.
    if (gCharacterServices.SpawnWaterSplash && zu->InWater(&depth, nullptr)) {
        gCharacterServices.SpawnWaterSplash(zu->GetPos() + QEVector(0.0f, depth, 0.0f), size, 1.0f);
    }
}

} // namespace

// Indexed by sub-state number, so the rows must follow the order of the Sub enum. Fall and Glide
// are the two with exit functions: one passes the landing on to a net or bridge, the other
// restores the physics it changed.
ImmediateFSM<ZuFallState>::State ZuFallState::states[NUM_SUBS] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuFallState::FallEnter, &ZuFallState::FallExit, &ZuFallState::FallUpdate, nullptr},
    {&ZuFallState::GlideEnter, &ZuFallState::GlideExit, &ZuFallState::GlideUpdate, nullptr},
    {&ZuFallState::LongFallEnter, nullptr, &ZuFallState::LongFallUpdate, nullptr},
    {&ZuFallState::SplatLandEnter, nullptr, &ZuFallState::SplatLandUpdate, nullptr},
    {&ZuFallState::FallDiveEnter, nullptr, &ZuFallState::FallDiveUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuFallState::FallLandEnter, nullptr, &ZuFallState::FallLandUpdate, nullptr},
};

void ZuFallState::Init(Zu* zu) {
    ZuState::Init(zu);
    fallMachine = ImmediateFSM<ZuFallState>();
    fallStartY = 0.0f;
    lateJumpTimer.Init();
    bHeadFirst = 0;
}

void ZuFallState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    const int id = msg ? msg->id : 0;
    if (id == ZUSTATE_MSG_NO_THROW) {
        zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_RANG_SELECT);
    }
    // The hero can't be attacked in this state until a splat landing or Exit gives the ability
    // back. Ground glue stays off until a landing sub-state sets it.
    zu->abilities &= ~(u32)(ZU_ABILITY_GROUND_GLUE | ZU_ABILITY_ATTACKABLE);
    zu->horizForceDamping = kHorizDamping;
    lateJumpTimer.Init();
    fallStartY = zu->GetPos().y;
    // A glide starts at once in two cases: a glide has just ended and jump is still held, or
    // another message came and jump is pressed now. A late-jump message is left out because there
    // the press means a jump, and entering without a message never glides.
    const bool glide = ZuAir_BothHandsReady(zu) &&
                       ((id == ZUSTATE_MSG_GLIDE_END && ZuAir_Held(zu, ZU_JUMP)) ||
                        (msg && id != ZUSTATE_MSG_LATE_JUMP && ZuAir_Pressed(zu, ZU_JUMP)));
    const bool startGlide = glide && !(zu->abilities & ZU_ABILITY_RANGS_AWAY);
    if (id == ZUSTATE_MSG_LATE_JUMP) {
        // Entered at game time 10.0, the hero may still jump until just before 10.1667, as if he
        // had not yet left the edge. Transition reads the timer.
        lateJumpTimer.endTime = gb.gameTime + kLateJumpTime;
    }
    bHeadFirst = id == ZUSTATE_MSG_HEAD_STUCK;
    int first = SUB_FALL;
    // The dive and the head-first fall go before the glide, so a jump press can't override what
    // the message asks for.
    if (id == ZUSTATE_MSG_FALL_DIVE) {
        first = SUB_FALL_DIVE;
    } else if (bHeadFirst) {
        first = SUB_LONG_FALL;
    } else if (startGlide) {
        first = SUB_GLIDE;
    }
    ZuAir_Camera(zu, MSG_GC2_HERO_FALLING);
    ZuAir_Camera(zu, MSG_CAMERA_JUMP_OFFSET_RESUME);
    fallMachine.Init(states, first, this);
    // The growl belongs to a head-first fall that follows a bite in the air; a bite that ends on a
    // floor stays silent.
    if (zu->GetPreviousState() == Zu::STATE_BITE && !zu->OnFloor() && first == SUB_LONG_FALL) {
        ZuAir_Sound3d(zu, SOUND_GROWL, 0);
    }
}

void ZuFallState::Exit() {
    ZuAir_Camera(pZu, MSG_GC2_HERO_STOPPED_FALLING);
    fallMachine.Deinit(this);
    pZu->horizForceDamping = 0.0f;
    pZu->abilities |= ZU_ABILITY_ATTACKABLE;
    ZuAir_LandedCamera(pZu);
}

void ZuFallState::Message(QEMessage* msg) {
    const int sub = fallMachine.GetState();
    // A reposition or teleport must not count as a drop. Moved from height 2000 to 500, the hero
    // would seem to have fallen 1500 and go into the long fall; taking the new height as the start
    // sets the drop back to 0. These messages are used up here, and in the other sub-states they
    // go to the base class.
    const bool measured = sub == SUB_FALL || sub == SUB_LONG_FALL;
    if (measured && msg->id == MSG_STABLE_REPOSITION_HERO) {
        fallStartY = static_cast<StableRepositionHero*>(msg)->position.y;
    } else if (measured && msg->id == MSG_TELEPORT) {
        fallStartY = static_cast<TeleportMsg*>(msg)->position.y;
    } else {
        ZuState::Message(msg);
    }
}

void ZuFallState::ProcessAnimEvent(u32 event) {
    if (event == EVENT_KNOCK_DOWN_LAND_ON_BACK && fallMachine.GetState() == SUB_SPLAT_LAND) {
        Splash(pZu, 0.3f);
    }
}

void ZuFallState::Landed(bool feet) {
    Zu* zu = pZu;
    // A splat passes false and leaves no footprints, but a prop underneath is told of the landing
    // either way.
    if (feet) {
        float strength = 1.0f;
        zu->AddFootEffect(true, false, &strength);
        zu->AddFootEffect(false, false, &strength);
    }
    if (QEProp* prop = zu->OnProp()) {
        FootStepMessage step;
        step.Init(zu->GetPos(), false, false, true);
        prop->Message(&step);
    }
}

bool ZuFallState::ShouldDiveBiteHeadStuck() {
    // A head-first fall sticks only when it is short. From a start at 1000, a floor at 400 is a
    // drop of 600 and the head sticks; a floor at 200 is a drop of 800, and LongFallUpdate makes
    // it a splat.
    return bHeadFirst && pZu->OnFloor() && fallStartY - pZu->GetPos().y < kHeadStuckHeight;
}

// ------------------------------------------------------------ helpers

void ZuFallState::AirControl(float speed) {
    // The stick scales the speed, so letting go asks for zero and the hero brakes: from 600 at
    // 3800 that takes about 0.16 s. The body turns to the wanted direction at once, though the
    // velocity lags behind.
    const QEVector3 desired = pZu->CalcTurnDir(kTurnRate) * (speed * ZuAir_Stick(pZu));
    pZu->SetDesiredVelocityHoriz(desired, kHorizAccel);
    pZu->bodyRotation.YawTowards(desired, (float)ZU_ROTATION_AT_ONCE);
}

bool ZuFallState::GroundBelow() {
    const QEVector3 p = pZu->GetPos();
    // Looks 150 straight down, against static collision only. Fall and Glide use it to take the
    // reaching pose before they touch the ground.
    return QECollision_RayCollide(p, p - QEVector(0.0f, kProbeDepth, 0.0f), nullptr, QECOLLISION_MODE_STATIC,
                                  kProbeFilter);
}

bool ZuFallState::OnLipWall() {
    if (!pZu->pCollisionObject) {
        return false;
    }
    const ContextInfo& walls = pZu->pCollisionObject->wall;
    for (int i = 0; i < walls.count; i++) {
        // For a unit normal, y above 0.5 means the surface leans less than 60 degrees from level,
        // so a steep wall with the lip flag doesn't count.
        if ((walls.results[i].collisionFlags & kLip) && walls.results[i].normal.y > 0.5f) {
            return true;
        }
    }
    return false;
}

bool ZuFallState::AnyContactID(u32 mask) {
    const ZuCollisionObject* o = pZu->pCollisionObject;
    return o && (o->floor.HitID(mask) || o->wall.HitID(mask));
}

bool ZuFallState::Bounce(QEVector3* launch) {
    *launch = QEVector(0.0f, ZU_BOUNCE_Y_SPEED, 0.0f);
    // The launch velocity is filled in either way, because callers build their message before they
    // look at the result. In the air it points straight up; on a floor it follows the normal of
    // the last contact, so a tilted surface throws the hero sideways too.
    if (!pZu->OnFloor()) {
        return false;
    }
    *launch = pZu->pCollisionObject->floor.LastResult()->normal * ZU_BOUNCE_Y_SPEED;
    return pZu->pCollisionObject->floor.HitID(kBounce);
}

// ------------------------------------------------------------ Fall

void ZuFallState::FallEnter() {
    // Measured again on each entry, so height lost in a glide doesn't count: after a glide, a
    // further 1000 has to be fallen before the long fall begins.
    fallStartY = pZu->GetPos().y;
    if (!pZu->IsCurrentAnim(ANIM_SPIN_THROW, Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        pZu->SetAnim(ANIM_FALL, 0.17f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    }
}

void ZuFallState::FallExit() {
    Zu* zu = pZu;
    // Leaving for a glide, a dive or any floor that isn't springy changes nothing here.
    if (!zu->OnFloor() || !zu->pCollisionObject->floor.HitID(kSpringy)) {
        return;
    }
    if (zu->OnRopeBridge()) {
        zu->BridgeHit(0.0f, 2000.0f);
    }
    // Half the falling speed goes into the net. At -1000 with the net at rest the result is -500,
    // which is kept; at -100 it is -50, above the limit of -60, and -600 takes its place.
    zu->netSagVelocity += 0.5f * zu->velocity.y;
    if (zu->netSagVelocity > kNetSagMin) {
        zu->netSagVelocity = kNetSagPush;
    }
    zu->netSagDepth += zu->netSagVelocity * gUpdateTimeDelta;
}

void ZuFallState::FallUpdate() {
    Zu* zu = pZu;
    AirControl(kFallSpeed);
    const bool spinning = zu->IsCurrentAnim(ANIM_SPIN_THROW, Zu::ANIM_SCRIPT_WHOLE_BODY);
    if (!spinning && zu->CanSpinThrow()) {
        zu->SetAnim(ANIM_SPIN_THROW, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    } else if (spinning && zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        zu->SetAnim(ANIM_FALL, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    }
    // Runs after the choice of the spin clip, so close to the ground the reaching pose wins over
    // it.
    if (GroundBelow()) {
        zu->SetAnim(ANIM_GLIDE_REACH_IDLE, 0.17f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        zu->nodeRotation.RotateTowards(0.0f, 0.0f, 0.0f, kPoseRate);
    }
    const bool bite = ZuAir_Pressed(zu, ZU_BITE);
    const bool mech = zu->RadizuActivated();
    bool harmful = false;
    // The dive's prediction casts up to six rays: only on a press.
    const bool dive = bite && zu->ShouldFallDive(&harmful);
    // The order is the priority. A glide comes first, so a jump press can stop a fall from
    // becoming a long one. A pending reposition blocks the long fall because fallStartY still
    // belongs to the old place. A bite whose prediction reports harm, with no dive allowed, turns
    // into the long fall instead.
    if ((zu->abilities & ZU_ABILITY_THROW) && !AnyContactID(kSlippery) && !OnLipWall() &&
        ZuAir_BothHandsReady(zu) && ZuAir_Pressed(zu, ZU_JUMP)) {
        fallMachine.SetState(this, SUB_GLIDE);
    } else if (fallStartY - zu->GetPos().y > kLongFallHeight && !mech && !zu->bRepositionPending) {
        fallMachine.SetState(this, SUB_LONG_FALL);
    } else if (bite && !dive && harmful && !mech) {
        fallMachine.SetState(this, SUB_LONG_FALL);
    } else if (dive && !zu->WaterTooCloseBelow() && !mech) {
        fallMachine.SetState(this, SUB_FALL_DIVE);
    } else if (zu->OnFloor() && ZuAir_Stick(zu) == 0.0f) {
        fallMachine.SetState(this, SUB_FALL_LAND);
    }
}

// ------------------------------------------------------------ Glide

void ZuFallState::GlideEnter() {
    pZu->SetAnim(ANIM_GLIDE_IDLE, 0.17f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // Gravity is higher than normal but the limit on falling is low: from rest, 330 / 3240 gives a
    // steady descent after about 0.1 s. GlideExit has to restore both, or later falls would keep
    // the glide's physics.
    pZu->gravity = kGlideGravity;
    pZu->SetTerminalVelocity(kGlideFallSpeed);
    ZuAir_SpeedLines(pZu, true);
    ZuAir_Camera(pZu, MSG_GC2_GLIDE_ON);
}

void ZuFallState::GlideExit() {
    pZu->SetTerminalVelocity(kTerminalVelocity);
    pZu->gravity = kGravity;
    pZu->nodeRotation.ResetPYR();
    ZuAir_SpeedLines(pZu, false);
    ZuAir_Camera(pZu, MSG_GC2_GLIDE_OFF);
}

void ZuFallState::GlideUpdate() {
    Zu* zu = pZu;
    if (GroundBelow()) {
        zu->SetAnim(ANIM_GLIDE_REACH_IDLE, 0.17f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        zu->nodeRotation.RotateTowards(0.0f, 0.0f, 0.0f, kPoseRate);
    } else {
        PXInput* in = zu->GetInput();
        // Full stick to either side leans the body by 0.25 against the sign of the stick; without
        // an input the hero stays level.
        const float bank = kBankPerStick * (in ? in->leftStickX : 0.0f);
        zu->SetAnim(ANIM_GLIDE_IDLE, 0.17f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        zu->nodeRotation.RotateTowards(0.0f, 0.0f, bank, kPoseRate);
    }
    AirControl(kGlideSpeed);
    // Releasing jump returns to Fall, as does a slippery contact. A lip is tested only after that
    // and leaves the state for Move.
    if (!ZuAir_BothHandsReady(zu) || !ZuAir_Held(zu, ZU_JUMP) || AnyContactID(kSlippery)) {
        fallMachine.SetState(this, SUB_FALL);
    } else if (OnLipWall()) {
        zu->TryChangeState(true, Zu::STATE_MOVE, nullptr, false);
    }
}

// ------------------------------------------------------------ LongFall

void ZuFallState::LongFallEnter() {
    pZu->abilities &= ~(u32)ZU_ABILITY_THROW;
    pZu->SetAnim(ANIM_LONG_FALL, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
}

void ZuFallState::LongFallUpdate() {
    Zu* zu = pZu;
    AirControl(kFallSpeed);
    LaunchMessage launch;
    QEVector3 v;
    // The sound goes with the flag alone; the launch itself waits for the end of this function,
    // after water and splat have been ruled out.
    const bool bounce = Bounce(&v);
    launch.Init(v);
    if (bounce) {
        ZuAir_Sound3d(zu, SOUND_SPLAT, kBounce);
    }
    float depth = 0.0f;
    // Water shallower than 50 doesn't catch the hero, who goes on to the floor beneath it. In
    // deeper water the velocity is damped before the change, so that he doesn't enter the surface
    // state at full falling speed.
    if (zu->InWater(&depth, nullptr) && depth >= kSurfaceDepth) {
        const float dt = gUpdateTimeDelta;
        zu->velocity = QEVector(PXMath_Dampen(zu->velocity.x, kWaterDamping, dt),
                                PXMath_Dampen(zu->velocity.y, kWaterDamping, dt),
                                PXMath_Dampen(zu->velocity.z, kWaterDamping, dt));
        zu->TryChangeState(true, Zu::STATE_WATER_SURFACE, nullptr, false);
        return;
    }
    QEMessage headStuck = ZuAir_StateMsg(ZUSTATE_MSG_HEAD_STUCK);
    // A short head-first fall is held back from the splat and left to Transition, which sends it
    // to Idle with the head stuck. Bouncy and springy floors are held back as well and handled by
    // the two attempts below.
    if (zu->OnFloor() && !ShouldDiveBiteHeadStuck() && !FirstFloorHas(zu, kBounce | kSpringy)) {
        fallMachine.SetState(this, SUB_SPLAT_LAND);
    } else if (!zu->TryChangeState(FirstFloorHas(zu, kSpringy), Zu::STATE_IDLE, &headStuck, false)) {
        zu->TryChangeState(bounce, Zu::STATE_LAUNCH, &launch, false);
    }
}

// ------------------------------------------------------------ SplatLand

void ZuFallState::SplatLandEnter() {
    Zu* zu = pZu;
    zu->SetAnim(ANIM_SPLAT_LAND, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // Both abilities are back before Hurt is called further down.
    zu->abilities |= ZU_ABILITY_GROUND_GLUE | ZU_ABILITY_ATTACKABLE;
    zu->SetMedium(Zu::MEDIUM_LAND);
    Landed(false);
    ZuAir_LandedCamera(zu);
    // A soft floor spares the hurt. The hurt is of type 0: no flinch, but
    // the 4 s of invincibility that follow any hurt.
    if (!FirstFloorHas(zu, kSoft)) {
        HurtMessage hurt;
        hurt.Init(0, nullptr, Zero(), false, HurtMessage::RUMBLE_NONE, 1.0f, false, true);
        zu->Hurt(&hurt);
        if (PXInput* in = zu->GetInput()) {
            in->RumblePlay(0.6f, 0.2f, 0.17f, 0, 4.0f);
        }
        ZuAir_Sound3d(zu, SOUND_SPLAT, LandingMaterial(zu));
    }
    SplatEffects();
}

void ZuFallState::SplatEffects() {
    Zu* zu = pZu;
    if (zu->InWater(nullptr, nullptr)) {
        Splash(zu, 0.4f);
        return;
    }
    if (!gCharacterServices.EmitFootStep) {
        return;
    }
    // Fifteen puffs; the foot particles take a position and a size but no
    // velocity, so each puff's spread (up 120 to 160, out 60, scaled by a
    // half to one) comes down to its size.
    for (int i = 0; i < kDustPuffs; i++) {
        gCharacterServices.EmitFootStep(zu->GetPos(), QERand_Float(0.5f, 1.0f), zu->GetFloorID());
    }
}

void ZuFallState::SplatLandUpdate() {
    Zu* zu = pZu;
    zu->SetDesiredVelocity(Zero(), kAtOnce);
    // The getting-up clip follows once the splat clip has ended. Transition waits for that second
    // clip to finish, so the hero can't walk off while lying down.
    if (!zu->IsCurrentAnim(ANIM_GET_UP, Zu::ANIM_SCRIPT_WHOLE_BODY) && ZuAir_Playing(zu, ANIM_SPLAT_LAND) &&
        zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        zu->SetAnim(ANIM_GET_UP, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    }
    if (!zu->OnFloor()) {
        fallMachine.SetState(this, SUB_FALL);
    }
}

// ------------------------------------------------------------ FallDive

void ZuFallState::FallDiveEnter() {
    pZu->abilities &= ~(u32)ZU_ABILITY_THROW;
    const int anim = QERand_Int(0, 2) == 0 ? ANIM_FALL_DIVE : ANIM_FALL_DIVE_BACKWARDS;
    pZu->SetAnim(anim, 0.08f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
}

void ZuFallState::FallDiveUpdate() {
    // Nothing here ends the dive: it cycles until Transition finds water, a floor or another way
    // out.
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        pZu->SetAnim(ANIM_FALL_DIVE_CYCLE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    }
}

// ------------------------------------------------------------ FallLand

void ZuFallState::FallLandEnter() {
    Zu* zu = pZu;
    zu->SetAnim(ANIM_LANDING, 0.08f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    zu->abilities |= ZU_ABILITY_GROUND_GLUE;
    zu->SetDesiredVelocity(Zero(), kAtOnce);
    zu->SetMedium(Zu::MEDIUM_LAND);
    // The landing's effects and sound are played here, since Transition leaves this sub-state out
    // of landedNow; otherwise they would come twice.
    Landed(true);
    ZuAir_LandingSound(zu);
    ZuAir_LandedCamera(zu);
}

void ZuFallState::FallLandUpdate() {
    pZu->SetDesiredVelocity(Zero(), kAtOnce);
    if (!pZu->OnFloor()) {
        fallMachine.SetState(this, SUB_FALL);
    }
}

// ------------------------------------------------------------ the state's changes

void ZuFallState::Transition() {
    Zu* zu = pZu;
    const int sub = fallMachine.GetState();
    const bool floor = zu->OnFloor();
    // A landing that Transition has to handle itself. The long fall settles its floor contact in
    // its own update, and the other two excluded sub-states have already landed.
    const bool landedNow = floor && sub != SUB_LONG_FALL && sub != SUB_SPLAT_LAND && sub != SUB_FALL_LAND;
    const bool finished = zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY);
    const bool splatDone = sub == SUB_SPLAT_LAND && ZuAir_Playing(zu, ANIM_GET_UP) && finished;
    const bool stick = ZuAir_Stick(zu) != 0.0f;
    // Pushing the stick cuts the landing clip short; otherwise it plays to its end.
    const bool landDone = sub == SUB_FALL_LAND && ZuAir_Playing(zu, ANIM_LANDING) && (finished || stick);
    // No FallJump sub-state exists: the bite is offered in Fall and
    // FallLand.
    const bool biteNow =
        (sub == SUB_FALL || sub == SUB_FALL_LAND) && ZuAir_Pressed(zu, ZU_BITE) && !zu->WaterTooCloseBelow();
    bool cc = false;
    if (biteNow && floor && zu->pAutoTarget && zu->pAutoTarget->CloseCombatTargetExists()) {
        // The mode is set before ccMode is read below, so a bite on landing next to a target
        // already counts as close combat in this same pass.
        gb.closeCombat.SetCCombatmode(zu->GetDesc()->HasGauntlet());
        cc = gb.closeCombat.mode;
    }
    const bool diveInWater = sub == SUB_FALL_DIVE && zu->InWater(nullptr, nullptr);
    const bool headStuck = (sub == SUB_FALL_DIVE && floor) || ShouldDiveBiteHeadStuck();
    QEVector3 v;
    const bool bounce = Bounce(&v);
    LaunchMessage launch;
    launch.Init(v);
    const bool lateJump = gb.gameTime < lateJumpTimer.endTime && ZuAir_Pressed(zu, ZU_JUMP) && !OnLipWall();
    // True only with ground glue on, which Enter has removed; a floor brushed during the fall
    // therefore doesn't lower the next jump.
    zu->bLowJump = (zu->abilities & ZU_ABILITY_GROUND_GLUE) && zu->TestFloorID(kSlowFloor);
    // Done before the changes are tried, so the next state starts with the landing's effects
    // played and no downward speed asked for.
    if (landedNow) {
        Landed(true);
        zu->SetDesiredVelocityVectical(0.0f, kAtOnce);
        ZuAir_LandingSound(zu);
    }
    const bool down = landedNow || splatDone || landDone;
    QEMessage fastDive = ZuAir_StateMsg(ZUSTATE_MSG_FAST_DIVE);
    QEMessage stuck = ZuAir_StateMsg(ZUSTATE_MSG_HEAD_STUCK);
    QEMessage slippery = ZuAir_StateMsg(ZUSTATE_MSG_SLIPPERY);
    QEMessage* onGround = zu->TestFloorID(kSlippery) ? &slippery : nullptr;
    QEMessage ccMsg = ZuAir_StateMsg(ZUSTATE_MSG_CC_BITE);
    const bool ccMode = gb.closeCombat.mode;
    // The first change that succeeds ends the chain, so its order is the priority. Water beats the
    // stuck head, so a dive into a shallow pool goes under water even when the floor is touched.
    // Bounce and late jump come before the ordinary landing, which would otherwise take the hero
    // to Move or Idle first.
    if (zu->TryChangeState(diveInWater, Zu::STATE_UNDER_WATER, &fastDive, false) || zu->LavaTransition() ||
        zu->TryChangeState(headStuck, Zu::STATE_IDLE, &stuck, false) ||
        zu->TryChangeState(bounce, Zu::STATE_LAUNCH, &launch, false) ||
        zu->TryChangeState(lateJump, Zu::STATE_JUMP, nullptr, false) || zu->AnyToGrindRailTransition() ||
        zu->TryChangeState(down && ccMode, Zu::STATE_CLOSE_COMBAT, nullptr, false) ||
        zu->TryChangeState(down && stick, Zu::STATE_MOVE, onGround, false) ||
        zu->TryChangeState(down && !stick, Zu::STATE_IDLE, onGround, false) ||
        zu->TryChangeState(floor && !ccMode && !zu->TestFloorID(kLip | kSlippery) && sub == SUB_FALL_LAND &&
                               ZuAir_Pressed(zu, ZU_JUMP),
                           Zu::STATE_JUMP, nullptr, false) ||
        zu->TryChangeState(cc, Zu::STATE_CLOSE_COMBAT, &ccMsg, false) ||
        zu->TryChangeState(biteNow && !cc, Zu::STATE_BITE, nullptr, false)) {
        return;
    }
    // Tried only when nothing above has taken the hero; climbing goes before water.
    if (!zu->AirToClimbTransition()) {
        zu->AirToWaterTransition();
    }
}
