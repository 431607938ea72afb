/*
 * Plays out a blow to the hero: a sub-state chosen from the hurt message's type and the medium
 * moves him, and Transition picks the state that follows. Enter copies the message's data before
 * starting the machine, since the sub-states read knockVector, destination and bNoDamage. Land
 * knocks and arcs normally pass through GetUp or StandUp, while water knocks end directly.
 * Reaching SUB_NONE is the sign that the reaction is over. A bounce floor, or a knock back that
 * drops too far, leaves without it.
 */
#include "game/hero/states/ZuHurtState.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuAirTools.h"

const float ZuHurtState::kArcTime = 0.55555f;
const float ZuHurtState::kFallDepth = 250.0f;
// Has all of the low 31 bits set, so as an ignore mask it covers every material in them.
const u32 ZuHurtState::kThroughEverything = 0x7fffffffu;

namespace {

enum {
    ANIM_GET_UP = 20, ANIM_KNOCK_BACK_IDLE = 21, ANIM_HERO_KNOCK_BACK = 68, ANIM_KNOCK_DOWN = 69,
    ANIM_WATER_KNOCK_BACK = 70,
};
enum { EVENT_SWIM_KNOCK_BACK_STOP_SWIM_SND = 29, EVENT_KNOCK_DOWN = 31 };
enum { SOUND_BOUNCE = 7, SOUND_LAVA_KNOCK = 19, SWIM_SOUND_SLOT = 0 };
const float kAtOnce = 540000.0f;
const float kHorizAccel = 3800.0f;
const float kGravity = 2700.0f;
const float kSurfaceDepth = 50.0f;
const float kFallingSpeed = -5.0f;
const float kArcLift = 250.0f;
const float kArcClearance = 5.0f;
const u32 kBounceFloor = 0x200000;

QEVector3 Zero() { return QEVector(0.0f, 0.0f, 0.0f); }

// The whole-body clip's normalised place; a clip the script lacks counts
// as played out.
float AnimProgress(Zu* zu) {
    QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // Answering 1 for a missing clip matters to KnockBackUpdate, which waits for progress beyond
    // 0.5 before it stops the hero.
    if (zu->bMissingAnim[Zu::ANIM_SCRIPT_WHOLE_BODY] || !script || !script->GetCurrentAnim()) {
        return 1.0f;
    }
    return script->current.position;
}

bool AnimFinished(Zu* zu) { return zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY); }

// The last wall contact lies on a prop (an enemy, a crate): the knock
// stops against it.
bool OnPropWall(Zu* zu) {
    if (!zu->pCollisionObject) {
        return false;
    }
    // The contact list may be empty, so the last result is tested before its prop is asked for.
    const QECollisionResult* wall = zu->pCollisionObject->wall.LastResult();
    return wall && wall->GetProp();
}

// OnFloor is asked first because the collision object is then read without a test of its own.
bool BounceFloor(Zu* zu) { return zu->OnFloor() && zu->pCollisionObject->floor.HitID(kBounceFloor); }

void Play(Zu* zu, int anim, float tween) { zu->SetAnim(anim, tween, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

QEVector3 Horizontal(const QEVector3& v) { return QEVector(v.x, 0.0f, v.z); }

} // namespace

// Rows are looked up by sub-state number, so their order has to follow the enum. A null entry
// means that the sub-state has nothing to do at that point.
ImmediateFSM<ZuHurtState>::State ZuHurtState::states[NUM_SUBS] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuHurtState::KnockBackEnter, nullptr, &ZuHurtState::KnockBackUpdate, nullptr},
    {&ZuHurtState::KnockForwardEnter, &ZuHurtState::KnockForwardExit, &ZuHurtState::KnockForwardUpdate, nullptr},
    {&ZuHurtState::KnockToSafePosEnter, &ZuHurtState::KnockToSafePosExit, &ZuHurtState::KnockToSafePosUpdate,
     nullptr},
    {&ZuHurtState::UnderWaterKnockBackEnter, nullptr, &ZuHurtState::UnderWaterKnockBackUpdate, nullptr},
    {&ZuHurtState::WaterSurfaceKnockBackEnter, nullptr, &ZuHurtState::WaterSurfaceKnockBackUpdate, nullptr},
    {&ZuHurtState::GetUpEnter, nullptr, &ZuHurtState::GetUpUpdate, nullptr},
    {&ZuHurtState::StandUpEnter, nullptr, &ZuHurtState::StandUpUpdate, nullptr},
};

void ZuHurtState::Init(Zu* zu) {
    ZuState::Init(zu);
    subStates = ImmediateFSM<ZuHurtState>();
    knockVector = startPos = safePos = destination = Zero();
    knockTimer.Init();
    savedIgnoreMaterials = 0;
    bNoDamage = 0;
    bEvent29 = 0;
}

// Stores the knock vector as well as choosing the sub-state. The forward case reads destination,
// so Enter has to set that before calling. In water a forward knock returns SUB_NONE, which ends
// the reaction at once, while the knock to safety works in every medium.
int ZuHurtState::SelectResponse(unsigned int kind, QEProp*, const QEVector3& knock) {
    knockVector = knock;
    const int medium = pZu->GetMedium();
    const bool surface = medium == Zu::MEDIUM_WATER_SURFACE;
    const bool under = medium == Zu::MEDIUM_UNDER_WATER;
    switch (kind) {
    case HurtMessage::TYPE_KNOCK_BACK:
        return surface ? SUB_WATER_SURFACE_KNOCK_BACK : under ? SUB_UNDER_WATER_KNOCK_BACK : SUB_KNOCK_BACK;
    case HurtMessage::TYPE_KNOCK_FORWARD:
        if (surface || under) {
            return SUB_NONE;
        }
        // A sender that gave no destination would arc the hero to the
        // world's origin: a plain knock back instead.
        return destination.x == 0.0f && destination.y == 0.0f && destination.z == 0.0f ? SUB_KNOCK_BACK
                                                                                        : SUB_KNOCK_FORWARD;
    case HurtMessage::TYPE_KNOCK_TO_SAFETY:
        return SUB_KNOCK_TO_SAFE_POS;
    default:
        return SUB_NONE;
    }
}

void ZuHurtState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    zu->bClaimPending = 0;
    zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_GROUND_GLUE);
    ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    // Both ids carry the same structure. Any other message, or none, leaves hurt null; the state
    // then starts in SUB_NONE and Transition moves straight on.
    HurtMessage* hurt = msg && (msg->id == HurtMessage::ID || msg->id == HurtMessage::ID_PUSH)
                            ? static_cast<HurtMessage*>(msg)
                            : nullptr;
    // A hit without damage leads to the lighter clip and to StandUp, which the player can cut
    // short.
    bNoDamage = !hurt || hurt->amount <= 0.0f;
    knockVector = Zero();
    // KnockBack keeps this position for the whole knock, and Transition measures the drop from it;
    // the arcs set their own again when they start.
    startPos = zu->GetPos();
    bEvent29 = 0;
    destination = hurt ? hurt->knockDestination : Zero();
    const int sub = hurt ? SelectResponse(hurt->type, hurt->pSource, hurt->knockBack) : SUB_NONE;
    subStates.Init(states, sub, this);
}

void ZuHurtState::Exit() {
    subStates.Deinit(this);
    ZuAir_Camera(pZu, MSG_GC2_HOLD_CURRENT_DIRECTION_OFF);
}

void ZuHurtState::Transition() {
    Zu* zu = pZu;
    LaunchMessage launch;
    // Straight up is the fallback direction. With a floor below, the launch follows the floor's
    // normal instead, so a tilted surface throws the hero sideways too.
    launch.Init(QEVector(0.0f, ZU_BOUNCE_Y_SPEED, 0.0f));
    if (zu->OnFloor()) {
        launch.velocity = zu->pCollisionObject->floor.LastResult()->normal * ZU_BOUNCE_Y_SPEED;
    }
    const bool bounce = BounceFloor(zu);
    if (bounce) {
        QEVector3 at = zu->GetPos();
        PXSound_Play3d(SOUND_BOUNCE, &at);
    }
    const int sub = subStates.GetState();
    // The reaction is over, so the next state is chosen by place: the two water media come before
    // the floor test, because a swimmer without a floor would otherwise be sent to Fall. The last
    // two conditions are opposites, so one of them holds.
    if (sub == SUB_NONE || sub == -1) {
        const int medium = zu->GetMedium();
        QEMessage underWater = ZuAir_StateMsg(ZUSTATE_MSG_UNDER_WATER_IDLE);
        if (zu->TryChangeState(medium == Zu::MEDIUM_WATER_SURFACE, Zu::STATE_WATER_SURFACE, nullptr, false) ||
            zu->TryChangeState(medium == Zu::MEDIUM_UNDER_WATER, Zu::STATE_UNDER_WATER, &underWater, false) ||
            zu->TryChangeState(zu->OnFloor(), Zu::STATE_IDLE, nullptr, false) ||
            zu->TryChangeState(!zu->OnFloor(), Zu::STATE_FALL, nullptr, false)) {
            return;
        }
    }
    if (zu->TryChangeState(bounce, Zu::STATE_LAUNCH, &launch, false)) {
        return;
    }
    // Limited to KnockBack, as the arcs place the hero themselves and may pass well below their
    // start. Hit at a height of 1000, he changes to Fall once he is below 750 with no floor under
    // him.
    zu->TryChangeState(sub == SUB_KNOCK_BACK && !zu->OnFloor() && zu->GetPos().y < startPos.y - kFallDepth,
                       Zu::STATE_FALL, nullptr, false);
}

void ZuHurtState::ProcessAnimEvent(u32 event) {
    const int sub = subStates.GetState();
    if (event == EVENT_SWIM_KNOCK_BACK_STOP_SWIM_SND) {
        // Kept as a flag, since the event arrives outside the update; WaterKnockBackUpdate reads
        // it and clears it.
        bEvent29 = 1;
    }
    if (event != EVENT_KNOCK_DOWN || (sub != SUB_KNOCK_BACK && sub != SUB_KNOCK_FORWARD && sub != SUB_KNOCK_TO_SAFE_POS)) {
        return;
    }
    float depth = 0.0f;
    if (gCharacterServices.SpawnWaterSplash && pZu->InWater(&depth, nullptr)) {
        // InWater reports the depth at the hero's position, and adding it raises the splash to the
        // water's surface.
        gCharacterServices.SpawnWaterSplash(pZu->GetPos() + QEVector(0.0f, depth, 0.0f), 0.3f, 1.0f);
    }
}

bool ZuHurtState::DeepWater() {
    float depth = 0.0f;
    return pZu->InWater(&depth, nullptr) && depth > kSurfaceDepth;
}

// Turns the hero to look back against the direction he is thrown in. Each sub-state gives its own
// rate: 3 or 4 while flying, 66 when getting up.
void ZuHurtState::FaceAgainstKnock(float rate) { pZu->bodyRotation.YawTowards(-knockVector, rate); }

// ------------------------------------------------------------ KnockBack

void ZuHurtState::KnockBackEnter() {
    pZu->SetDesiredVelocity(knockVector, kAtOnce);
    Play(pZu, ANIM_KNOCK_DOWN, 0.05f);
}

void ZuHurtState::KnockBackUpdate() {
    Zu* zu = pZu;
    FaceAgainstKnock(3.0f);
    // The small threshold of -5 keeps slight downward motion from counting as a fall.
    const bool falling = !zu->OnFloor() && zu->velocity.y <= kFallingSpeed;
    const float progress = AnimProgress(zu);
    if (!falling && progress > 0.5f) {
        // In the clip's second half the slide is stopped dead, unless the hero is still falling,
        // when stopping him would hang him in the air.
        zu->SetDesiredVelocity(Zero(), kAtOnce);
    } else {
        // The velocity of the moment becomes the wanted one, so the effects of gravity and
        // collisions are kept instead of being driven back to the original knock.
        zu->SetDesiredVelocity(zu->velocity, kAtOnce);
    }
    // Three ways to come to rest: past half of the clip without falling, held by a prop, or slower
    // than 1 unit per second. The clip must have finished as well, or the hero would get up in the
    // middle of the tumble.
    const bool settled = (progress > 0.5f && (zu->OnFloor() || zu->velocity.y > kFallingSpeed)) || OnPropWall(zu) ||
                         zu->velocity.Dot(zu->velocity) < 1.0f;
    if (settled && AnimFinished(zu)) {
        GoTo(SUB_GET_UP);
    } else if (DeepWater()) {
        // The get-up clip is skipped in deep water; SUB_NONE lets Transition choose the next
        // state.
        GoTo(SUB_NONE);
    }
}

// ------------------------------------------------------------ the arcs

void ZuHurtState::ArcTo(const QEVector3& end, float t) {
    QEVector3 p = startPos + (end - startPos) * t;
    // The hump grows with half the height difference, taken as an absolute value, so arcs up and
    // down rise alike: 100 units of difference give a factor of 50 + 250 = 300. The clearance of 5
    // is added along the whole path, its end included.
    p.y += Tools_GetPointOnCurve(t) * (0.5f * std::fabs(startPos.y - end.y) + kArcLift) + kArcClearance;
    // The step is the difference from where the hero is now, so small errors are corrected on each
    // update and do not add up.
    pZu->SetDeltaPos(p - pZu->GetPos());
}

void ZuHurtState::KnockForwardEnter() {
    Zu* zu = pZu;
    zu->gravity = 0.0f;
    Play(zu, ANIM_KNOCK_DOWN, 0.05f);
    startPos = zu->GetPos();
    // Replaces the message's vector with the real path, so that the hero faces back along the arc.
    knockVector = destination - startPos;
    knockTimer.endTime = gb.gameTime + kArcTime;
    zu->SetDesiredVelocity(Zero(), kAtOnce);
}

void ZuHurtState::KnockForwardUpdate() {
    ArcTo(destination, knockTimer.GetNormalised(gb.gameTime, kArcTime));
    FaceAgainstKnock(3.0f);
    // The timer ends this arc, not the clip, so the hero gets up as soon as he arrives.
    if (gb.gameTime >= knockTimer.endTime) {
        GoTo(SUB_GET_UP);
    } else if (DeepWater()) {
        GoTo(SUB_NONE);
    }
}

// Gives back the gravity that the arc switched off and removes any speed, so that he does not
// slide on from the landing point.
void ZuHurtState::KnockForwardExit() {
    pZu->gravity = kGravity;
    pZu->SetDesiredVelocity(Zero(), kAtOnce);
}

void ZuHurtState::KnockToSafePosEnter() {
    Zu* zu = pZu;
    zu->bClaimPending = 0;
    zu->gravity = 0.0f;
    Play(zu, bNoDamage ? ANIM_HERO_KNOCK_BACK : ANIM_KNOCK_DOWN, 0.05f);
    startPos = zu->GetPos();
    safePos = zu->GetLastSafePos().ToVector3();
    knockVector = safePos - startPos;
    knockTimer.endTime = gb.gameTime + kArcTime;
    zu->SetDesiredVelocity(Zero(), kAtOnce);
    // The old filter is saved for KnockToSafePosExit. With everything ignored, walls between the
    // hero and the safe position cannot stop the arc.
    savedIgnoreMaterials = zu->SetCollisionFilter(kThroughEverything);
    if (zu->bOnLava) {
        QEVector3 at = zu->GetPos();
        PXSound_Play3d(SOUND_LAVA_KNOCK, &at);
        // Cleared once the sound has been started, as the hero is now being carried off the lava.
        zu->bOnLava = 0;
    }
}

void ZuHurtState::KnockToSafePosUpdate() {
    Zu* zu = pZu;
    if (gb.gameTime >= knockTimer.endTime) {
        // Exactly there, however long the clip still runs.
        zu->SetDeltaPos(safePos - zu->GetPos());
    } else {
        ArcTo(safePos, knockTimer.GetNormalised(gb.gameTime, kArcTime));
    }
    FaceAgainstKnock(3.0f);
    // Here the clip decides the end, so the hero may wait at the safe position until it has played
    // out.
    if (AnimFinished(zu)) {
        GoTo(bNoDamage ? SUB_STAND_UP : SUB_GET_UP);
    }
}

void ZuHurtState::KnockToSafePosExit() {
    Zu* zu = pZu;
    zu->gravity = kGravity;
    zu->SetDesiredVelocity(Zero(), kAtOnce);
    // Must undo the filter set on entry, or the hero would go on passing through everything,
    // floors included.
    zu->SetCollisionFilter(savedIgnoreMaterials);
    ZuAir_Camera(zu, MSG_GC2_FORCE_BEHIND_IF_BLOCKED);
    ZuAir_Camera(zu, MSG_GC2_LAUNCH_OFF);
}

// ------------------------------------------------------------ in water

void ZuHurtState::WaterKnockBackEnter(bool underWater) {
    Zu* zu = pZu;
    Play(zu, ANIM_WATER_KNOCK_BACK, 0.0f);
    const float speed = std::sqrt(knockVector.Dot(knockVector));
    QEVector3 flat = Horizontal(knockVector);
    const float flatLength = std::sqrt(flat.Dot(flat));
    // The push is flattened but keeps its full strength: a knock of (300, 400, 0) has speed 500
    // and becomes (500, 0, 0). A purely vertical knock has no horizontal direction, and the test
    // avoids dividing by zero.
    flat = flatLength > 0.0f ? flat * (speed / flatLength) : Zero();
    zu->SetDesiredVelocity(flat, kAtOnce);
    zu->gravity = 0.0f;
    // Just the surface version starts the swimming sound, so just that version has to fade it out
    // in the update.
    if (underWater) {
        zu->abilities &= ~(u32)ZU_ABILITY_RANG_SELECT;
    } else {
        zu->soundPlayer.FadeIn(SWIM_SOUND_SLOT);
    }
}

void ZuHurtState::WaterKnockBackUpdate(bool surface) {
    Zu* zu = pZu;
    FaceAgainstKnock(4.0f);
    const float dt = Zu::SafeDt();
    const QEVector3 v = zu->velocity;
    zu->SetDesiredVelocityHoriz(
        QEVector(PXMath_Dampen(v.x, 2.5f, dt), PXMath_Dampen(v.y, 2.5f, dt), PXMath_Dampen(v.z, 2.5f, dt)),
        kHorizAccel);
    // Ends on whichever comes first, the push running out or the clip finishing.
    const bool done = zu->velocity.Dot(zu->velocity) <= 1.0f || AnimFinished(zu);
    // The clip's event can silence the swimming before the movement is over; the other test covers
    // a clip that ends without sending it.
    if (surface && (done || bEvent29)) {
        zu->soundPlayer.FadeOut(SWIM_SOUND_SLOT);
    }
    // Cleared after use, so one event is handled once.
    bEvent29 = 0;
    if (done) {
        GoTo(SUB_NONE);
    }
}

void ZuHurtState::UnderWaterKnockBackEnter() { WaterKnockBackEnter(true); }
void ZuHurtState::UnderWaterKnockBackUpdate() { WaterKnockBackUpdate(false); }
void ZuHurtState::WaterSurfaceKnockBackEnter() { WaterKnockBackEnter(false); }
void ZuHurtState::WaterSurfaceKnockBackUpdate() { WaterKnockBackUpdate(true); }

// ------------------------------------------------------------ getting up

void ZuHurtState::GetUpEnter() {
    Play(pZu, ANIM_GET_UP, 0.0f);
    // Enter took this ability away for the flight; back on the ground the hero needs it again to
    // stick to the floor.
    pZu->abilities |= ZU_ABILITY_GROUND_GLUE;
    FaceAgainstKnock(66.0f);
}

void ZuHurtState::StandUpEnter() {
    Play(pZu, ANIM_KNOCK_BACK_IDLE, 0.0f);
    pZu->abilities |= ZU_ABILITY_GROUND_GLUE;
    FaceAgainstKnock(66.0f);
}

// Besides a finished clip this wants something to rest on, a floor or a prop. Deep water ends the
// sub-state at once, even in the middle of the clip.
void ZuHurtState::GetUpTransition() {
    Zu* zu = pZu;
    if ((AnimFinished(zu) && (zu->OnFloor() || OnPropWall(zu))) || DeepWater()) {
        GoTo(SUB_NONE);
    }
}

void ZuHurtState::SettleUpdate() {
    Zu* zu = pZu;
    const float dt = Zu::SafeDt();
    const QEVector3 v = zu->velocity;
    // Lets the remaining slide die away gradually, where the knock itself stopped abruptly. The
    // time step comes from SafeDt.
    zu->SetDesiredVelocityHoriz(QEVector(PXMath_Dampen(v.x, 5.5f, dt), 0.0f, PXMath_Dampen(v.z, 5.5f, dt)),
                                kHorizAccel);
    FaceAgainstKnock(66.0f);
}

void ZuHurtState::GetUpUpdate() {
    SettleUpdate();
    GetUpTransition();
}

void ZuHurtState::StandUpUpdate() {
    SettleUpdate();
    // The player may walk off at once.
    if (ZuAir_Stick(pZu) != 0.0f) {
        GoTo(SUB_NONE);
    } else {
        GetUpTransition();
    }
}
