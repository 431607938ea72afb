/*
 * Carries one boulder through a trip: a spawn message hands over the pool, Spawn puts the boulder
 * at the path's start, and the state machine takes it through an optional fall, the travel and the
 * burst. While it travels, a progress value from 0 to 1 picks the place on the pool's spline, and
 * hops add a lift on top. Spawn needs pPool set first, since the path, radius, scale and timings
 * are read from it. A hit and the end of the path both lead to BOL_FINAL, whose entry starts the
 * burst. Disabling the prop at the end is what makes it accept the next spawn request.
 */
#include "game/enemies/traps/Boulder.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXDropShadow.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/physics/PXShatter.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/properties/AttackManager.h"
#include "game/enemies/traps/TrapSpawnPool.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// The rows stand in the order of the BOL_ values 0 to 3, so a new state needs the same place in
// both. BOL_FINAL has no update because InitFinal leaves at once, either to BOL_SHATTERED or by
// disabling the prop.
const PXStateMachine<Boulder>::State BoulderStates[] = {
    {&Boulder::InitFall, nullptr, &Boulder::UpdateFall},
    {&Boulder::InitNormal, nullptr, &Boulder::UpdateNormal},
    {&Boulder::InitFinal, nullptr, nullptr},
    {nullptr, nullptr, &Boulder::ShatteredUpdate},
};

constexpr f32 kTwoPi = 6.28318530718f;
constexpr u32 kGroundSweepFlags = 0x200;

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Takes off or adds a single turn, which is enough as long as one step is less than a full turn:
// 6.5 becomes about 0.217, and -0.5 becomes about 5.783.
f32 Wrap(f32 a) {
    if (a > kTwoPi) {
        a -= kTwoPi;
    } else if (a < 0.0f) {
        a += kTwoPi;
    }
    return a;
}

// Does not clamp t: 0 gives a and 1 gives b. Update passes progress, which is kept within 0 to 1.
QEVector4 Blend(const QEVector4& a, const QEVector4& b, f32 t) { return a + (b - a) * t; }

void SendToCamera(QEMessage* message) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->Message(message);
    }
}

} // namespace

// ------------------------------------------------------------------ descriptor

void BoulderDescriptor::Init() {
    GamePropDescriptor::Init();
    searchMask = PROP_Trap;
    power = 1250.0f;
    upVel = 100.7f;
    life = 3.0f;
    bounce = 0.3f;
    gravity = 2000.0f;
    spinrate = 4.0f;
    airResistance = 0.3f;
}

bool BoulderDescriptor::LoadLine(QEIniLine* line) {
    // The first loader that takes the line ends the chain, so the base has first claim on a field
    // name.
    return GamePropDescriptor::LoadLine(line) || line->LoadFloat("power", &power) ||
           line->LoadFloat("upVel", &upVel) || line->LoadFloat("life", &life) || line->LoadFloat("bounce", &bounce) ||
           line->LoadFloat("gravity", &gravity) || line->LoadFloat("spinrate", &spinrate) ||
           line->LoadFloat("airResistance", &airResistance);
}

// ------------------------------------------------------------------ boulder

void Boulder::Init() {
    Trap::Init();
    pPool = nullptr;
    pShatter = nullptr;
    waypointIndex = 0;
    progress = fallTime = fallDistance = fallSpinRate = rollAngle = rollSpinRate = hopSpinRate = 0.0f;
    hopHeight = hopLength = dustTime = landingSoundHold = timeSinceLoading = 0.0f;
    startPoint = endPoint = startColour = endColour = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    startNormal = endNormal = QEVector(0.0f, 0.0f, 0.0f);
    // 0 stands for no voice; StopLandingSounds and UpdateFall test for it.
    landingVoices[0] = landingVoices[1] = 0;
    bRolling = false;
    rollingSound.Init(kSoundFade, kSoundFade);
    ownMatrix.SetIdentity();
    stateMachine.Init(BoulderStates, this, nullptr);
}

void Boulder::LoadDone() {
    Trap::LoadDone();
    if (!pLocalToWorld) {
        // From here on the matrix pointer is set even without a model, which Update, Spawn,
        // FaceAlong and Spin rely on: they use it untested.
        pLocalToWorld = &ownMatrix;
    }
    BoulderDescriptor* d = GetDescriptor();
    // Without a model there is nothing to break up, and the null pointer makes InitFinal disable
    // the boulder instead of bursting it.
    pShatter = pModel ? PXShatter_Add(pModel, d->gravity, d->bounce, d->life, d->airResistance) : nullptr;
    waypointIndex = 0;
    bRolling = false;
    // Starts at 10 and only grows, so the one-second hold of the hit
    // effects always passes.
    timeSinceLoading = 10.0f;
    Disable(); // waits in the pool
}

// Also sent for boulders that hop, although Spawn adds a shake just for rolling ones, so the
// camera can get a removal with no add before it.
void Boulder::StopShake() {
    RemoveCameraTrackedShakePropMessage m = {};
    m.id = MSG_REMOVE_CAMERA_TRACKED_SHAKE_PROP;
    m.pProp = this;
    SendToCamera(&m);
}

void Boulder::Deinit() {
    // Goes out before the rest is torn down, because the camera was given this prop's address when
    // the shake was added.
    StopShake();
    if (pShatter) {
        PXShatter_Remove(pShatter);
        pShatter = nullptr;
    }
    rollingSound.Reset();
    StopLandingSounds();
    Trap::Deinit();
}

void Boulder::Disable() {
    Trap::Disable();
    // Tied to Disable so that a boulder going back to the pool does not leave a camera shake
    // behind, whichever path took it there.
    StopShake();
}

bool Boulder::Rolls() const { return pPool && pPool->GetDescriptor()->bRoll; }

void Boulder::Draw() {
    // After the burst the prop stays enabled until its pieces have finished, so the whole model
    // has to be held back here.
    if (GetState() == BOL_SHATTERED || (flags & QEPROP_NOT_DRAWN)) {
        return;
    }
    Trap::Draw();
}

void Boulder::Update() {
    timeSinceLoading += gUpdateTimeDelta;
    Trap::Update(); // the trap's request arrives in here
    // Comes before the state's update so that UpdateFall can lay its fade-in alpha over this
    // colour. During the fall progress is 0, which gives startColour.
    SetModelColour(Blend(startColour, endColour, progress));
    stateMachine.Update(this);
    if (GetState() != BOL_SHATTERED && !(flags & QEPROP_NOT_DRAWN)) {
        AddShadow();
    }
    QEVector3 at = GetPos();
    // Runs whether or not the boulder rolls, so the fader also hears when bRolling turns false.
    rollingSound.Update(SND_ROLL, true, bRolling, this, &at, 0, -1);
    Matrix* m = pLocalToWorld;
    // Puts these four elements back to 0, 0, 0, 1, as an affine matrix needs, after the state's
    // rotation and scale steps.
    m->m[3] = m->m[7] = m->m[11] = 0.0f;
    m->m[15] = 1.0f;
}

void Boulder::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_SPAWN_REQUEST: {
        QESceneManager* scene = QESceneManager::GetInstance();
        // Without a scene manager the prop's own disabled flag decides. The answer goes back in
        // the message: a boulder that is still travelling or bursting is enabled and so refuses.
        const bool bEnabled = scene ? scene->IsEnabled(this, QESceneManager::WorkingChunkIndex()) : !IsDisabled();
        static_cast<SpawnRequestMsg*>(message)->bAccepted = !bEnabled;
        break;
    }
    case MSG_SPAWN: {
        // A level event "Spawn" arrives zero-filled: without a pool there is
        // nothing to travel.
        TrapSpawnPool* pool = static_cast<SpawnMsg*>(message)->pPool;
        if (pool) {
            pPool = pool;
            Spawn();
        }
        break;
    }
    case AttackRequestMsg::MSG_ID: {
        // The pieces hit nobody. The request still goes on to the sound player and the base below.
        if (GetState() == BOL_SHATTERED) {
            break;
        }
        AttackRequestMsg* request = static_cast<AttackRequestMsg*>(message);
        if (request->bFlag) {
            return; // an invincible target: the request goes no further
        }
        HitTest(request);
        break;
    }
    default:
        break;
    }
    rollingSound.player.Message(message);
    Trap::Message(message);
}

// ------------------------------------------------------------------ hits and effects

void Boulder::Rumble() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || distanceSq >= BOL_MAX_SHAKE_DIST) {
        return;
    }
    // Falls off with the squared distance, so it stays strong for long: at 750 units it is 1 -
    // 562500 / 2250000 = 0.75. The range test above keeps it from going below 0.
    const f32 strength = 1.0f - distanceSq / BOL_MAX_SHAKE_DIST;
    if (PXInput* input = hero->GetInput()) {
        input->RumblePlay(strength, strength, 0.1f, 0, 4.0f);
    }
}

// Treats the boulder and the target as spheres and compares squared lengths, which saves a root:
// radii 50 and 100 give a reach of 150, so a squared distance under 22500 hits and exactly 22500
// does not. A hit bursts the boulder even if there is nobody to take the hurt message.
void Boulder::HitTest(AttackRequestMsg* request) {
    if (!pPool) {
        return;
    }
    const QEVector3 at = GetPos();
    const f32 reach = request->radius + pPool->radius;
    if ((request->pos - at).Dot() >= reach * reach) {
        return;
    }
    QEVector3 push = request->pos - at;
    push.y = 0.0f;
    // The push is horizontal, away from the boulder. A target straight above or below has no such
    // direction, so it gets a zero push rather than a division by zero.
    push = push.Dot() > 1e-12f ? Normalise(push) * kKnockBack : QEVector(0.0f, 0.0f, 0.0f);
    Rumble();
    HurtMessage hurt;
    const bool bHero = request->flags[0] || request->flags[1]; // on foot or in the mech
    hurt.Init(bHero ? HurtMessage::TYPE_KNOCK_BACK : HurtMessage::TYPE_FLINCH, this, push, true,
              HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    // The hero is reached through the global interface; other targets get the message through the
    // request's pointer.
    if (bHero) {
        if (gb.pHeroInterface) {
            gb.pHeroInterface->Message(&hurt);
        }
    } else if (request->pTarget) {
        request->pTarget->Message(&hurt);
    }
    stateMachine.SetState(this, BOL_FINAL);
}

void Boulder::SetModelColour(const QEVector4& c) {
    if (pModel) {
        pModel->SetColour(c.x, c.y, c.z, c.w);
    }
}

void Boulder::StartLandingSounds() {
    QEVector3 at = GetPos();
    landingVoices[0] = PXSound_Play3d(SND_LAND, &at);
    landingVoices[1] = PXSound_Play3d(SND_LAND2, &at);
}

void Boulder::StopLandingSounds() {
    if (landingVoices[0] && PXSound_IsVoicePlaying(landingVoices[0])) {
        PXSound_Stop(&landingVoices[0]);
        PXSound_Stop(&landingVoices[1]);
    }
}

// The position is the sphere's centre, so the puff is lowered by the radius to where the boulder
// touches the ground.
void Boulder::GroundDust() {
    if (!pPool) {
        return;
    }
    QEVector3 at = GetPos();
    at.y -= pPool->radius;
    EmitDust(1, 2.0f, at, QEVector(0.0f, 1.0f, 0.0f), ModelColour());
}

// Does nothing while hopHeight is exactly 0, the mark of a boulder that has stopped hopping.
// UpdateNormal may call it on several frames of the same landing, and each such call shrinks the
// hop again.
void Boulder::CreateHitFX() {
    // The one-second hold always passes (the time starts at 10).
    if (hopHeight == 0.0f || timeSinceLoading < 1.0f || !pPool) {
        return;
    }
    QEVector3 base = GetPos();
    base.y -= pPool->radius;
    for (int i = 0; i < 8; i++) {
        // Eight puffs in steps of 45 degrees, each 50 to 60 units out: i = 2 gives a quarter turn,
        // so its offset lies along x. The offset also serves as the puff's direction argument.
        const f32 angle = (f32)i * kTwoPi / 8.0f;
        const QEVector3 offset = QEVector(std::sin(angle), 0.0f, std::cos(angle)) * QERand_Float(50.0f, 60.0f);
        EmitDust(1, 2.0f, base + offset, offset, ModelColour());
    }
    Rumble();
    // A percentage taken off per call; 0 keeps the hops at full height. With 20, a height of 100
    // goes to 80, 64 and so on to about 21.0 on the seventh call and 16.8 on the eighth, which is
    // below kMinHop and ends the hopping.
    const f32 dropOff = pPool->bounceDropOff;
    if (dropOff != 0.0f) {
        // Every frame near the ground shrinks the hop, as tuned at the
        // game's 30-frame lock: at other rates hops die sooner or later.
        hopHeight *= 1.0f - dropOff / 100.0f;
        hopLength *= 1.0f - dropOff / 100.0f;
        if (hopHeight < kMinHop) {
            hopHeight = 0.0f; // it slides on, raising dust
            Rumble();
            StopShake();
        }
    }
}

void Boulder::AddShadow() {
    PXDropShadow* shadows = static_cast<PXDropShadow*>(gb.pDropShadow);
    if (!shadows || !pPool || pPool->waypoints.GetNumPoints() <= waypointIndex) {
        return;
    }
    const QEVector3 at = GetPos();
    QECollisionResult hit;
    hit.Init();
    // Looks from 100 units above the centre to 1000 below it; with no static ground in that span
    // there is no shadow.
    if (!QECollision_RayCollide(at + QEVector(0.0f, 100.0f, 0.0f), at - QEVector(0.0f, 1000.0f, 0.0f), &hit,
                                QECOLLISION_MODE_STATIC, 0)) {
        return;
    }
    // Fades the shadow with the height above the waypoint: 500 units up gives 0.5, so half of
    // fadeAlpha. The cap of 0.8 leaves a fifth of it however high the boulder is, and below the
    // waypoint the height counts as 0.
    const f32 height = Clamp((at.y - pPool->waypoints.GetPoint(waypointIndex)->y) / 1000.0f, 0.0f, 0.8f);
    const f32 strength = Clamp(fadeAlpha * (1.0f - height), 0.0f, 1.0f);
    shadows->Add(hit.pos, hit.normal, pPool->radius * (1.0f + Tools_GetPointOnCurve(progress)), strength);
}

// Sweeps a sphere of the pool's radius from kProbe above the point to kProbe below and moves the
// point to where it rests. A fraction of 0.5 leaves the height alone; 0.25 raises it by 300 - 150
// = 150.
void Boulder::ProjectOnGround(QEVector4* point, QEVector3* normal, QEVector4* colour) {
    const f32 radius = pPool ? pPool->radius : 0.0f;
    const QEVector3 p = QEVector(point->x, point->y, point->z);
    QECollisionResult hit;
    hit.Init();
    if (QECollision_SweepSphereCollide(p + QEVector(0.0f, kProbe, 0.0f), p - QEVector(0.0f, kProbe, 0.0f), radius, &hit,
                                       QECOLLISION_MODE_ALL, kGroundSweepFlags)) {
        *colour = PXProp_GroundColor(&hit);
        *normal = hit.normal;
        // The sweep reports the fraction of its 600 units: the sphere rests
        // on the ground there.
        point->y += kProbe - hit.dist * 2.0f * kProbe;
    } else {
        *normal = QEVector(0.0f, 1.0f, 0.0f);
        // With no ground the point goes to the bottom of the sweep and the normal points up. The
        // colour is not written, so the caller keeps the one it had.
        point->y -= kProbe;
    }
}

// ------------------------------------------------------------------ travel

void Boulder::FaceAlong(const QEVector3& dir) {
    // Builds the rotation afresh, which wipes out the roll applied earlier; callers that want it
    // back call Spin afterwards.
    Matrix* m = pLocalToWorld;
    const QEVector3 at = GetPos();
    Matrix facing;
    facing.SetIdentity();
    PXMath_BuildMatrixFromFwd(&facing, dir, nullptr);
    m->Scale3x3(&facing, pPool ? pPool->scale : 1.0f);
    m->SetTranslation(at);
}

// Keeps the whole angle in rollAngle and applies all of it, not just the step, because FaceAlong
// has just rebuilt the matrix without it.
void Boulder::Spin(f32 angle) {
    rollAngle = Wrap(rollAngle + angle);
    Matrix pitch;
    pitch.SetIdentity();
    pitch.SetRotationPitch(rollAngle);
    // A copy, since the product is written into the matrix that is also its right-hand factor.
    const Matrix current = *pLocalToWorld;
    pLocalToWorld->Multiply3x3(&pitch, &current);
}

void Boulder::Spawn() {
    Enable();
    bRolling = Rolls();
    progress = 0.0f;
    // Point 0 is where the trip starts, so the boulder heads for point 1.
    waypointIndex = 1;
    startPoint = QEVector(pPool->waypoints.GetFirstPoint()->GetPos(), 1.0f);
    startNormal = QEVector(0.0f, 1.0f, 0.0f);
    ProjectOnGround(&startPoint, &startNormal, &startColour);
    // SetUpBounce begins by taking the end point as the new start, so the first call needs the
    // spawn point here.
    endPoint = startPoint;
    endNormal = startNormal;
    endColour = startColour;
    rollAngle = 0.0f;
    Matrix identity;
    identity.SetIdentity();
    // Clears the rotation left from the last trip and applies this pool's scale.
    pLocalToWorld->Scale3x3(&identity, pPool->scale);
    pLocalToWorld->SetTranslation(QEVector(startPoint.x, startPoint.y, startPoint.z));
    // The pool refuses paths whose times or hops would divide by zero.
    const f32 radius = pPool->radius > 0.0f ? pPool->radius : 1.0f;
    // Speed along the path divided by the radius gives the turn rate of a ball that rolls without
    // slipping: 3000 units in 6 seconds at radius 100 is 500 / 100 = 5 radians a second.
    rollSpinRate = pPool->timeComplete > 0 ? pPool->spline.totalLength / (f32)pPool->timeComplete / radius : 0.0f;
    hopSpinRate = pPool->bounceTime > 0.0f ? pPool->bounceLength / pPool->bounceTime / radius : 0.0f;
    stateMachine.Init(BoulderStates, this, nullptr);
    // The drop replaces the projected start position set above; startPoint and its colour stay for
    // the travel that follows.
    if (pPool->bDrop) {
        pLocalToWorld->SetTranslation(pPool->dropPos);
        stateMachine.SetState(this, BOL_FALL);
    } else if (waypointIndex == pPool->waypoints.GetNumPoints() - 1) {
        // The index never advances, so a two-point path ends here.
        stateMachine.SetState(this, BOL_FINAL);
    } else {
        stateMachine.SetState(this, BOL_NORMAL);
    }
    if (bRolling) {
        AddCameraTrackedShakePropMessage shake;
        shake.Init(this, 1500.0f, 1.5f, true, 0.05f);
        SendToCamera(&shake);
    }
}

void Boulder::InitFall() {
    fallTime = 0.0f;
    const QEVector3 first = pPool->waypoints.GetFirstPoint()->GetPos();
    const QEVector3 fall = first - pPool->dropPos;
    fallDistance = std::sqrt(fall.Dot());
    // If the drop point is the first waypoint itself there is no direction to face, and UpdateFall
    // then takes the fall as finished on its first update.
    if (fallDistance > 0.0f) {
        FaceAlong(fall * (1.0f / fallDistance));
    }
    fallSpinRate = kFallSpin;
}

void Boulder::UpdateFall() {
    fallTime += gUpdateTimeDelta;
    // The fall has a constant speed: at 1000 units a second over 500 units, t is 0.5 after a
    // quarter of a second. The clamp makes the last step end exactly on the first waypoint.
    const f32 t = fallDistance > 0.0f ? Clamp(fallTime * pPool->bolFallSpeed / fallDistance, 0.0f, 1.0f) : 1.0f;
    const QEVector3 first = pPool->waypoints.GetFirstPoint()->GetPos();
    pLocalToWorld->SetTranslation(pPool->dropPos + (first - pPool->dropPos) * t);
    rollAngle = Wrap(rollAngle + fallSpinRate * gUpdateTimeDelta);
    pLocalToWorld->SetRotationRoll(-rollAngle);
    QEVector4 c = ModelColour();
    c.w = 2.0f * t < 1.0f ? 2.0f * t : 1.0f; // in view by half way down
    SetModelColour(c);
    if (t >= 1.0f) {
        CreateHitFX();
        // Landing sounds that are still playing are left to run on rather than doubled.
        if (!landingVoices[0] || !PXSound_IsVoicePlaying(landingVoices[0])) {
            StartLandingSounds();
        }
        stateMachine.SetState(this, BOL_NORMAL);
    }
}

void Boulder::InitNormal() {
    hopHeight = pPool->bounceHeight;
    hopLength = pPool->bounceLength;
    if (pPool->bounceDropOff != 0.0f && pPool->bDrop) {
        // The first update after the landing is already near the ground and shrinks the hop, so a
        // dropped boulder starts higher: with a height of 100 and a drop-off of 20 it is 120 here
        // and 96 after the first shrink.
        hopHeight *= 1.0f + pPool->bounceDropOff / 100.0f;
        hopLength *= 1.0f + pPool->bounceDropOff / 100.0f;
    }
    SetUpBounce();
    dustTime = gb.gameTime + kDustPeriod;
}

// Takes the old end as the new start and aims one hop length towards the current waypoint. The
// boulder's position itself comes from the spline in UpdateNormal; for a hopping boulder this
// supplies the two colours that Update blends.
void Boulder::SetUpBounce() {
    startPoint = QEVector(endPoint.x, endPoint.y, endPoint.z, 1.0f);
    startNormal = endNormal;
    startColour = endColour;
    const int n = pPool->waypoints.GetNumPoints();
    const QEVector3 start = QEVector(startPoint.x, startPoint.y, startPoint.z);
    // An index past the last point gives a zero vector, which the next line turns into the fixed
    // direction +z.
    QEVector3 dir = waypointIndex < n ? pPool->waypoints.GetPoint(waypointIndex)->GetPos() - start : QEVector3{};
    dir = dir.Dot() > 1e-12f ? Normalise(dir) : QEVector(0.0f, 0.0f, 1.0f);
    FaceAlong(dir);
    // A step of 0 puts the roll gathered so far back on the matrix FaceAlong has just rebuilt.
    Spin(0.0f);
    endPoint = QEVector(start + dir * hopLength, 1.0f);
    ProjectOnGround(&endPoint, &endNormal, &endColour);
    progress = 0.0f;
}

void Boulder::UpdateNormal() {
    const f32 dt = gUpdateTimeDelta;
    f32 phase = 0.0f;
    if (bRolling) {
        progress = Clamp(progress + dt / (f32)pPool->timeComplete, 0.0f, 1.0f);
    } else {
        // The trip lasts bounceTime times numBounces. With 4 hops of 0.5 seconds, 0.75 seconds in
        // gives progress 0.375 and phase 1.5, which becomes 0.5: the middle of the second hop.
        progress = Clamp(progress + dt / (pPool->bounceTime * pPool->numBounces), 0.0f, 1.0f);
        phase = progress * pPool->numBounces;
        if (phase > 1.0f) {
            phase -= std::floor(phase);
        }
    }
    QEVector3 along = pPool->spline.GetVelocity(progress);
    // Where the spline has no velocity the boulder keeps the way it faced.
    if (along.Dot() > 1e-12f) {
        FaceAlong(Normalise(along));
    }
    QEVector3 at = pPool->spline.GetPosition(progress);
    if (bRolling) {
        Spin(rollSpinRate * dt);
        // The boulder keeps the spline's height and takes only the ground's
        // colour and slope.
        QEVector4 probe = QEVector(at, 1.0f);
        ProjectOnGround(&probe, &endNormal, &endColour);
        startColour = endColour;
        startNormal = endNormal;
        pLocalToWorld->SetTranslation(at);
        if (gb.gameTime > dustTime) {
            GroundDust();
            dustTime = gb.gameTime + kDustPeriod;
        }
    } else {
        Spin(hopSpinRate * dt);
        // The clamp brings the hold to exactly 0, which the test for a new landing sound compares
        // against.
        if (landingSoundHold != 0.0f) {
            landingSoundHold = Clamp(landingSoundHold - dt, 0.0f, 1.0f);
        }
        const f32 lift = hopHeight * Tools_GetPointOnCurve(phase);
        at.y += lift;
        pLocalToWorld->SetTranslation(at);
        if (lift <= kNearGround && hopHeight > 0.0f) {
            // One landing can last several frames near the ground; the hold keeps them from
            // restarting the sounds within half a second.
            if (landingSoundHold == 0.0f && hopHeight > kMinHop) {
                StopLandingSounds();
                StartLandingSounds();
                landingSoundHold = kLandingHold;
            }
            CreateHitFX();
        }
        if (hopHeight == 0.0f && gb.gameTime > dustTime) {
            GroundDust();
            dustTime = gb.gameTime + kDustPeriod;
        }
    }
    if (progress >= 1.0f) {
        stateMachine.SetState(this, BOL_FINAL);
    }
}

// Entered on a hit, at the end of the path and for a two-point path. The shake goes first, so both
// ways out of here have dropped it.
void Boulder::InitFinal() {
    StopShake();
    if (!pShatter) {
        Disable(); // nothing to burst into: it is simply gone
        return;
    }
    Matrix identity;
    identity.SetIdentity();
    const QEVector3 at = GetPos();
    pLocalToWorld->Scale3x3(&identity, pPool ? pPool->scale : 1.0f);
    pLocalToWorld->SetTranslation(at);
    collisionInfo.enabled = 0;
    QEVector3 launch = QEVector(0.0f, GetDescriptor()->upVel, 0.0f);
    pShatter->Explode(&launch, GetDescriptor()->spinrate, GetDescriptor()->power, false, 0);
    CreateHitFX();
    StopLandingSounds();
    QEVector3 sound = at;
    PXSound_Play3d(SND_BURST, &sound);
    // The prop stays enabled while its pieces fly, so Update passes this on to the rolling sound.
    bRolling = false;
    stateMachine.SetState(this, BOL_SHATTERED);
}

void Boulder::ShatteredUpdate() {
    // Disabled is the condition under which a spawn request is accepted, so the boulder stays out
    // of reach until its pieces are done.
    if (!pShatter || !pShatter->IsActive()) {
        Disable(); // free for the pool again
    }
}
