/*
 * Moves a platform along a waypoint path, with its place worked out from the clock instead of
 * being stepped. GetTime folds localTime plus timeOffset into a path fraction and a direction, and
 * PlaceAtTime turns the fraction into a world position. Stopping a run saves the place in the
 * cycle in startOffset, and starting one recomputes timeOffset from it, so a pause does not make
 * the platform jump. Messages start, stop, reset, enable and disable it, and the platform sends
 * itself the same on and off messages when a run begins or ends. Growing and shrinking, delayed
 * hero events and waiting for a special rider are layered on top.
 */
#include "game/traversal/MobilePlatform.h"

#include <math.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/ChunkDescriptorList.h"

namespace {

const float kPi = 3.14159265358979f;
const float kTwoPi = 6.28318530718f;
const float kFadeSeconds = 1.0f;

// Returns true whenever the key matches, even if the sound cannot be loaded, so the line counts as
// handled. A failure is stored as 0, which the rest of the code tests as no sound.
bool LoadSound(QEIniLine* line, const char* key, int* out) {
    if (!line->IsField(key)) {
        return false;
    }
    if (!PXSound_LoadLine(line, key, out) || *out == PXSOUND_NO_SOUND) {
        *out = 0;
    }
    return true;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

// ------------------------------------------------------------------ descriptor and its list

MobilePlatformDescriptor* MobilePlatformDescriptor::pFirstDesc = nullptr;

void MobilePlatformDescriptor::Init() {
    PlatformDescriptor::Init();
    // Set after the base Init, so this value replaces whatever the base put there.
    platformDesc.tiltSpeed = 2.5f;
    EnableSway = true;
    swayPitchFreq = 0.3f;
    swayPitchAmp = 0.0610865f; // 3.5 degrees
    swayRollFreq = 0.2f;
    swayRollAmp = 0.0785398f; // 4.5 degrees
    attachTimeout = 0.2f;
    detachTimeout = 1.2f;
    BobFreq = 0.25f;
    BobMag = 1.5f;
    sndScaleIn = sndScaleOut = sndMoving = sndStop = sndStart = 0;
    ChunkDescriptorList_Link(this);
}

bool MobilePlatformDescriptor::LoadLine(QEIniLine* line) {
    return PlatformDescriptor::LoadLine(line) || line->LoadFloat("attachTimeout", &attachTimeout) ||
           line->LoadFloat("detachTimeout", &detachTimeout) || line->LoadFloat("BobFreq", &BobFreq) ||
           line->LoadFloat("BobMag", &BobMag) || LoadSound(line, "sndScaleIn", &sndScaleIn) ||
           LoadSound(line, "sndScaleOut", &sndScaleOut) || LoadSound(line, "sndMoving", &sndMoving) ||
           LoadSound(line, "sndStop", &sndStop) || LoadSound(line, "sndStart", &sndStart);
}

void MobilePlatformDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    PlatformDescriptor::Deinit();
}

MobilePlatformDescriptor* MobilePlatformDescriptor::GetFirstLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pFirstDesc);
}

MobilePlatformDescriptor* MobilePlatformDescriptor::GetNextLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pNextDesc);
}

// Compares addresses and reads nothing through d, so any pointer may be passed. A type whose chunk
// is not in play gives false.
bool MobilePlatformDescriptor::IsDescriptor(QEPropDescriptor* d) {
    if (!d) {
        return false;
    }
    for (MobilePlatformDescriptor* m = GetFirstLinkedDesc(); m; m = m->GetNextLinkedDesc()) {
        if (m == d) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ life cycle

MobilePlatform::LoadInfo MobilePlatform::mpfLoadInfo = {kDefaultSpeed, -1.0f, 0.0f, false};

void MobilePlatform::Init() {
    Platform::Init();
    // This block is static and shared by all platforms. Resetting it here keeps one placement's
    // speed or period from leaking into the next, which holds as long as a platform reaches
    // LoadDone before another one starts loading.
    mpfLoadInfo = {kDefaultSpeed, -1.0f, 0.0f, false};
    path.Init();
    turnSpeed = 0.0f;
    direction = 0;
    // Neither 0 nor 1, so the first moving update sees a change of direction and plays the start
    // sound.
    lastDirection = 2;
    tripTime = 0.0f;
    startOffset = startTime = timeOffset = 0.0f;
    bobPhase = 0.0f;
    placedScale = QEVector(1.0f, 1.0f, 1.0f);
    bMoveOne = bMoveEndToEnd = bSingleMove = false;
    cycleTime = 1.0f;
    targetNode = 0;
    stopParameter = 1.0f;
    // -1 marks that no single move is under way; the function-on case in Message tests for exactly
    // this value.
    lastParameter = -1.0f;
    fFlipDelay = 0.0f;
    OnAttach.Clear();
    OnDetach.Clear();
    OnPathEnd.Clear();
    // Negative means that no hero event is pending.
    heroTimer = -1.0f;
    bHeroAboard = false;
    bMoving = false;
    movingSound.Init(0.0f, 0.0f);
    if (GetDescriptor()->sndMoving) {
        movingSound.Init(kFadeSeconds, kFadeSeconds);
    }
    scaleProgress = 1.0f;
    scaleDirection = 1.0f;
    bSpecialRiderWaiting = bWaitForSpecialRider = bSpecialRiderAboard = false;
    postponedMessage = 0;
}

bool MobilePlatform::LoadLine(QEIniLine* line) {
    return Platform::LoadLine(line) || line->LoadFloat("turnSpeed", &turnSpeed) ||
           line->LoadFloat("speed", &mpfLoadInfo.speed) || line->LoadFloat("period", &mpfLoadInfo.period) ||
           line->LoadFloat("startTime", &mpfLoadInfo.startTime) || line->LoadBool("bMoveOne", &bMoveOne) ||
           line->LoadBool("bNonCircular", &mpfLoadInfo.bNonCircular) || line->LoadBool("bSingleMove", &bSingleMove) ||
           line->LoadFloat("fFlipDelay", &fFlipDelay) || line->LoadBool("bMoveEndToEnd", &bMoveEndToEnd) ||
           OnAttach.LoadLine(line, "OnAttach") || OnDetach.LoadLine(line, "OnDetach") ||
           OnPathEnd.LoadLine(line, "OnPathEnd") || path.LoadLine(line);
}

void MobilePlatform::LoadDone() {
    Platform::LoadDone();
    // The path has to be finished before its waypoints are counted or read.
    path.LoadDone();
    const int n = WaypointCount();
    if (n >= 1) {
        PlaceAt(path.GetFirstPoint()->GetPos());
    }
    startTime = mpfLoadInfo.startTime;
    if (n > 1) {
        if (!path.bLooped) {
            // Eases into and out of both ends.
            for (int i = 0; i < n; i += n - 1) {
                // The step of n - 1 visits the first and last node only. With a single node it
                // would never advance, which the n > 1 test above rules out.
                path.spline.nodes[i].tangent.x = path.spline.nodes[i].tangent.y = path.spline.nodes[i].tangent.z = 0.0f;
            }
        }
        // Comes after the end tangents are changed and before ComputeTiming, which reads the
        // spline's length.
        path.spline.RegulateSpeed();
        if (turnSpeed > 0.0f) {
            // A limit of a full turn lets the platform take its starting heading at once instead
            // of easing into it.
            SetYaw(0.0f, kTwoPi);
        }
        ApplyRotation();
        ComputeTiming(mpfLoadInfo.speed, mpfLoadInfo.period);
    } else {
        tripTime = 0.0f;
        cycleTime = 1.0f;
    }
    // startTime is a fraction of one trip: with a trip of 8 seconds, 0.25 starts the platform 2
    // seconds along.
    startOffset = tripTime * Clamp01(startTime);
    RecomputeTimeOffset();
    if (GetDescriptor()->BobFreq != 0.0f) {
        // A random phase keeps platforms of the same type from bobbing in step.
        bobPhase = QERand_Float(0.0f, 1.0f);
    }
    heroTimer = -1.0f;
    lastParameter = -1.0f;
    scaleProgress = 1.0f;
    scaleDirection = 1.0f;
    // The size that UpdateScale multiplies by its curve, kept apart because platform.scale changes
    // while growing and shrinking.
    placedScale = loadInfo.scale;
    if (flags & PROPFLAG_UPDATING) {
        collisionInfo.enabled = 1;
        flags |= PROPFLAG_COLLIDE_ON;
    } else {
        collisionInfo.enabled = 0;
        flags &= ~(u32)PROPFLAG_COLLIDE_ON;
    }
}

void MobilePlatform::Resolve() { Platform::Resolve(); }

void MobilePlatform::Reset() {
    Platform::Reset();
    bSpecialRiderWaiting = bWaitForSpecialRider = bSpecialRiderAboard = false;
    bMoving = false;
    postponedMessage = 0;
}

void MobilePlatform::Deinit() {
    if (GetDescriptor()->sndMoving) {
        movingSound.Reset();
    }
    path.Deinit();
    Platform::Deinit();
}

// ------------------------------------------------------------------ path timing

void MobilePlatform::ComputeTiming(float speed, float period) {
    // A period above 0 wins over the speed: a length of 1200 with a period of 6 gives a speed of
    // 200 and a trip of 6 seconds.
    const float length = path.spline.totalLength;
    // A negative speed counts by its size; none at all (or no length) holds
    // the platform at its start rather than giving it an endless trip.
    const float v = period > 0.0f ? length / period : fabsf(speed);
    tripTime = v > 0.0f && isfinite(v) && isfinite(length) ? length / v : 0.0f;
    if (!isfinite(tripTime)) {
        tripTime = 0.0f;
    }
    // A looped path is done after one trip; any other path goes out and back, so its cycle is two
    // trips.
    cycleTime = path.bLooped ? tripTime : 2.0f * tripTime;
    // Coincident waypoints give no length: fmod by 0 is kept away.
    if (!(cycleTime > 0.0f)) {
        cycleTime = 1.0f;
    }
}

// Picks the offset that makes CycleNow equal startOffset at this moment. With localTime 23, a
// cycle of 10 and startOffset 4 it is 4 + 10 - 3 = 11, and (23 + 11) mod 10 is 4 again. Adding
// cycleTime keeps the result from going negative.
void MobilePlatform::RecomputeTimeOffset() { timeOffset = startOffset + cycleTime - fmodf(localTime, cycleTime); }

float MobilePlatform::CycleNow() const { return fmodf(localTime + timeOffset, cycleTime); }

// Besides returning the path fraction it updates direction, and some callers need it for that.
float MobilePlatform::GetTime() {
    if (tripTime <= 0.0f) {
        direction = 0;
        return 0.0f;
    }
    // Runs from 0 to 2 on a path that goes out and back: 1.25 means a quarter of the way home, so
    // the fraction is 0.75 with direction 1. On a looped path it stays below 1 and direction stays
    // 0.
    const float u = CycleNow() / tripTime;
    if (u > 1.0f) {
        direction = 1;
        return 2.0f - u;
    }
    direction = 0;
    return u;
}

// Sums the spans before the node and divides by the whole length. With spans of 100 and 300, node
// 1 lies at 0.25.
float MobilePlatform::NodeParameter(int node) const {
    const float length = path.spline.totalLength;
    float d = 0.0f;
    for (int i = 0; i < node && i < path.spline.numNodes; i++) {
        d += path.spline.nodes[i].GetDistance();
    }
    return length > 0.0f ? d / length : 0.0f;
}

float MobilePlatform::ScaleCurve(float progress) {
    // Sine shifted by a quarter turn is a cosine, so this is 0.6 * (1 - cos(3.9826 * progress)).
    // It starts at 0, swells to 1.2 near progress 0.79 and settles back to about 1, which gives
    // the platform a small bounce.
    const float k = 0.6f * (1.0f - sinf(3.9826f * progress + 0.5f * kPi));
    return k > 0.0f ? k : 0.0f;
}

// ------------------------------------------------------------------ placing

void MobilePlatform::PlaceAt(const QEVector3& pos) {
    if (!pLocalToWorld) {
        return;
    }
    pLocalToWorld->SetTranslation(pos);
    if (pModel) {
        // The model has to be told, since its matrix was changed from outside.
        pModel->SetLocalToWorldDirty();
    }
}

// Path points go through the rider's transform first, so they are not used as world positions
// directly.
void MobilePlatform::PlaceAtTime(float t) { PlaceAt(rider.ToWorld(path.GetPosition(t))); }

void MobilePlatform::ApplyRotation() {
    if (!pLocalToWorld) {
        return;
    }
    // A copy, because rebuilding the rotation and scale may disturb the translation, which is put
    // back last.
    const QEVector3 at = *pLocalToWorld->Translation3();
    pLocalToWorld->SetRotationPYR(platform.GetPYR());
    pLocalToWorld->Scale3x3(pLocalToWorld, platform.scale);
    pLocalToWorld->SetTranslation(at);
}

void MobilePlatform::SetYaw(float t, float maxStep) {
    if (path.spline.numNodes <= 1) {
        return;
    }
    QEVector3 d = rider.ToWorldDir(path.GetVelocity(t));
    // The heading ignores slope, so a climbing platform stays level.
    d.y = 0.0f;
    // On a path that is not looped LoadDone zeroes the end tangents, so there is no velocity at
    // the start to take a heading from. The acceleration points the way the platform will leave;
    // the large factor lifts it over the threshold below.
    if (d.MagSquared() < 0.0001f && t == 0.0f) {
        d = rider.ToWorldDir(path.spline.GetAcceleration(0.0f)) * 10000.0f;
        d.y = 0.0f;
    }
    // With no usable horizontal direction, as on a vertical stretch, the platform keeps its
    // heading.
    if (!(d.MagSquared() > 0.0001f)) {
        return;
    }
    const float target = atan2f(d.z, d.x) + 0.5f * kPi;
    QEVector3 pyr = platform.GetPYR();
    // Turns the short way round, by at most maxStep radians in one call.
    float step = PXMath_GetSmallestAngle(pyr.y, target);
    const float limit = fabsf(maxStep);
    step = step > limit ? limit : (step < -limit ? -limit : step);
    pyr.y += step;
    platform.SetPYR(pyr);
}

// ------------------------------------------------------------------ update

void MobilePlatform::PropUpdate() {
    MobilePlatformDescriptor* d = GetDescriptor();
    // Stands ahead of the early return so the moving sound is still updated, with bMoving false,
    // once the platform has stopped updating.
    if (d->sndMoving) {
        movingSound.Update(d->sndMoving, true, bMoving, this, nullptr, 0, -1);
    }
    if (!(flags & PROPFLAG_UPDATING)) {
        collisionInfo.enabled = 0;
        bMoving = false;
        return;
    }
    // While the size is changing, UpdateScale decides about collision and must not be overruled
    // here.
    if (ScaleAtRest()) {
        collisionInfo.enabled = (flags & PROPFLAG_COLLIDE_ON) ? 1 : 0;
    }
    Platform::PropUpdate();
    // The hero events wait for the timer. A hero who steps off before it runs out restarts it with
    // the other state, so a brief touch sends only the event for where he ended up.
    if (heroTimer > 0.0f) {
        heroTimer -= gUpdateTimeDelta;
        if (heroTimer <= 0.0f) {
            heroTimer = -1.0f;
            (bHeroAboard ? OnAttach : OnDetach).Send(this);
        }
    }
}

void MobilePlatform::StopRun() {
    // Goes through Message, whose function-off case saves the place in the cycle for the next run.
    SendSelf(PROPFLAG_MSG_FUNCTION_OFF);
    bMoving = false;
    PlaySound(GetDescriptor()->sndStop);
}

// False when the run ended here; else *t is on the leg toward the target.
bool MobilePlatform::UpdateEndToEnd(float* t) {
    // Any target other than 0 stands for the far end of the path.
    if (targetNode != 0) {
        // An update rarely lands exactly on 1, so close is enough and the platform is then set on
        // the end itself.
        if (*t >= 0.99f) {
            PlaceAtTime(1.0f);
            Event_ReachedEndOfPath();
            StopRun();
            return false;
        }
        if (direction == 1) {
            // The platform is on its way back, so it is turned round on the spot. At t = 0.3 the
            // cycle stands at 1.7 trips; adding 0.6 gives 2.3, which folds to 0.3 going out.
            timeOffset += 2.0f * *t * tripTime;
            *t = GetTime();
        }
        return true;
    }
    if (*t <= 0.02f) {
        PlaceAtTime(0.0f);
        Event_ReachedStartOfPath();
        StopRun();
        return false;
    }
    if (direction == 0) {
        // The mirror case: at t = 0.3 going out, adding 1.4 trips gives 1.7, which is the same
        // place on the way back.
        timeOffset += 2.0f * (1.0f - *t) * tripTime;
        *t = GetTime();
    }
    return true;
}

void MobilePlatform::UpdateMove() {
    // Cleared first so that the early returns below leave the platform marked as still.
    bMoving = false;
    if (!(flags & PROPFLAG_FUNCTIONING)) {
        return;
    }
    const int n = WaypointCount();
    if (n == 1) {
        PlaceAt(rider.ToWorld(path.GetFirstPoint()->GetPos()));
        return;
    }
    if (n == 0) {
        return;
    }
    MobilePlatformDescriptor* d = GetDescriptor();
    // Has to come before the start sound and the stop tests, which read the direction it sets.
    float t = GetTime();
    if (d->sndStart && direction != lastDirection) {
        lastDirection = direction;
        PlaySound(d->sndStart);
    }
    if (turnSpeed > 0.0f) {
        SetYaw(t, turnSpeed);
    }
    bMoving = true;
    // May replace t after turning the platform round. On false it has already placed the platform
    // and ended the run.
    if (bMoveEndToEnd && !UpdateEndToEnd(&t)) {
        return;
    }
    PlaceAtTime(t);
    if (bSingleMove) {
        // The second test in each case catches a step that jumps past the stop. On a looped path
        // with a stop at 1, t may go from 0.98 to 0.01 without reaching 1, and the drop ends the
        // run.
        const bool bStop = direction == 0 ? (t >= stopParameter || t < lastParameter)
                                          : (t <= stopParameter || t > lastParameter);
        if (bStop) {
            StopRun();
            lastParameter = -1.0f;
        } else {
            lastParameter = t;
        }
    }
    // Tests the flag again because the single-move block above may just have ended the run.
    if (bMoveOne && (flags & PROPFLAG_FUNCTIONING) && direction == 0 && t > 0.99f) {
        StopRun();
        if (path.bLooped) {
            // After StopRun, which saves a place near the end; starting from there would pass 0.99
            // again and end the next run at once.
            startOffset = 0.0f;
        }
    }
}

void MobilePlatform::UpdateScale() {
    if (ScaleAtRest()) {
        return;
    }
    // Riders are let go on each update while the size changes.
    platform.DetachAll();
    scaleProgress += gUpdateTimeDelta * scaleDirection;
    scaleProgress = scaleProgress < -1.0f ? -1.0f : (scaleProgress > 1.0f ? 1.0f : scaleProgress);
    if (scaleProgress <= 0.0f) {
        // This completes a disable: the message left the flag set so the platform could shrink,
        // and it is cleared here once the size has run down.
        PropFlagsClear(&flags, PROPFLAG_ENABLED);
    }
    if (scaleProgress >= 1.0f) {
        collisionInfo.enabled = (flags & PROPFLAG_COLLIDE_ON) ? 1 : 0;
    }
    // On the way down collision ends before the platform has vanished; on the way up it waits for
    // full size.
    if (collisionInfo.enabled && scaleDirection < 0.0f && scaleProgress < kCollisionOffBelow) {
        collisionInfo.enabled = 0;
        ActivateChronoParticle(false);
    }
    // The curve ends at 1.00003: a grown platform takes exactly its placed size.
    platform.SetScale(placedScale * (scaleProgress >= 1.0f ? 1.0f : ScaleCurve(scaleProgress)));
}

void MobilePlatform::Event_ReachedEndOfPath() { OnPathEnd.Send(this); }

// ------------------------------------------------------------------ messages

void MobilePlatform::SendSelf(int id) { EventMessage::SendTo(this, id, this); }

void MobilePlatform::PlaySound(int id) {
    if (id > 0 && pLocalToWorld) {
        PXSound_Play3d(id, GetPosPtr());
    }
}

// False when the message is consumed here.
bool MobilePlatform::HandleRiders(QEMessage* message) {
    PlatformAttachDetachMsg* m = static_cast<PlatformAttachDetachMsg*>(message);
    const bool bAttach = message->id == MSG_PLATFORM_ATTACH;
    // A platform that is changing size turns riders away, unless a hero event is still pending.
    // Returning false also keeps the message from the flags and the base.
    if (bAttach && !ScaleAtRest() && !(heroTimer > 0.0f)) {
        m->bAccepted = false;
        return false;
    }
    QEProp* hero = gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr;
    MobilePlatformDescriptor* d = GetDescriptor();
    if (m->pRider && m->pRider == hero) {
        heroTimer = bAttach ? d->attachTimeout : d->detachTimeout;
        bHeroAboard = bAttach;
    }
    if (!m->pRider) {
        return true;
    }
    // The rider is asked whether it is the special one and replies through bAnswer in the same
    // query.
    GenericQuery query(MSG_SPECIAL_RIDER_QUERY);
    query.pProp = this;
    m->pRider->Message(&query);
    if (!query.bAnswer) {
        return true;
    }
    if (!bAttach) {
        bSpecialRiderAboard = false;
        return true;
    }
    if (bWaitForSpecialRider) {
        // The wait and the postponed message are cleared before it is sent, since
        // HandleMoveCommand would otherwise see the wait and postpone the message again.
        bWaitForSpecialRider = false;
        bSpecialRiderAboard = true;
        const int postponed = postponedMessage;
        postponedMessage = 0;
        if (postponed) {
            SendSelf(postponed);
        }
    }
    return true;
}

bool MobilePlatform::HandleMoveCommand(QEMessage* message) {
    MobilePlatformDescriptor* d = GetDescriptor();
    const int n = WaypointCount();
    if (message->id == MSG_MOVE_FORWARD) {
        // No forward run while a return is held back or the special rider is on board.
        if (postponedMessage || bSpecialRiderAboard) {
            return false;
        }
        if (bMoveEndToEnd) {
            targetNode = n - 1;
            SendSelf(PROPFLAG_MSG_FUNCTION_ON);
            PlaySound(d->sndStart);
        } else if (bSingleMove) {
            if (n < 1) {
                return false; // no waypoint to move to
            }
            // Goes on to the next waypoint and wraps: with 4 waypoints, target 3 is followed by 0.
            targetNode = (targetNode + 1) % n;
            stopParameter = NodeParameter(targetNode);
            // Must be set before the message below. With -1 still in place, the function-on case
            // would skip the new time offset and the platform would jump by the time it stood
            // still.
            lastParameter = direction == 0 ? 0.0f : 1.0f;
            SendSelf(PROPFLAG_MSG_FUNCTION_ON);
            PlaySound(d->sndStart);
        }
        return true;
    }
    // The return is remembered and sent again by HandleRiders once the special rider attaches.
    if (bWaitForSpecialRider) {
        postponedMessage = MSG_MOVE_TO_START;
        return false;
    }
    PlaySound(d->sndStart);
    if (bMoveEndToEnd) {
        targetNode = 0;
        SendSelf(PROPFLAG_MSG_FUNCTION_ON);
    } else {
        SendSelf(PROPFLAG_MSG_FUNCTION_ON);
        targetNode = 0;
        stopParameter = direction == 0 ? 1.0f : 0.0f;
    }
    return true;
}

void MobilePlatform::HandleReset() {
    Reset();
    bMoving = false;
    startOffset = tripTime * Clamp01(startTime);
    // Reads the startOffset set just above, so the order matters.
    RecomputeTimeOffset();
    const int n = WaypointCount();
    if (n > 1) {
        if (turnSpeed > 0.0f) {
            SetYaw(0.0f, kTwoPi);
        }
        ApplyRotation();
    }
    if (n >= 1) {
        PlaceAt(path.GetFirstPoint()->GetPos());
    }
    targetNode = 0;
    // Called for the direction it sets; the fraction is not needed.
    GetTime();
    stopParameter = direction == 0 ? 1.0f : 0.0f;
    scaleProgress = 0.0f;
    UpdateScale();
}

void MobilePlatform::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    // Taken before PropFlagsMessage changes the flags at the end, so the cases can tell a real
    // change from a repeated message.
    const bool bFunctioning = (flags & PROPFLAG_FUNCTIONING) != 0;
    switch (message->id) {
    case MSG_EYE_TEST:
        static_cast<TestFlagMsg*>(message)->bFlag = 1;
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        bMoving = false;
        if (bFunctioning) {
            // Saved only when the platform was running: localTime may have moved on since an
            // earlier stop, and a second off message would store a wrong place.
            if (tripTime > 0.0f) {
                startOffset = CycleNow();
            }
            lastParameter = -1.0f;
        }
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        bMoving = true;
        // A platform already running keeps its offset, since recomputing it would throw it back to
        // the place saved at its last stop.
        if (!bFunctioning && !(bSingleMove && lastParameter == -1.0f)) {
            RecomputeTimeOffset();
            if (turnSpeed > 0.0f && path.spline.numNodes > 1) {
                SetYaw(GetTime(), turnSpeed);
            }
        }
        break;
    case MSG_RESET:
        HandleReset();
        // Returns without passing the message on; HandleReset has already called Reset.
        return;
    case MSG_PLATFORM_ATTACH:
    case MSG_PLATFORM_DETACH:
        if (!HandleRiders(message)) {
            return;
        }
        break;
    case MSG_MOVE_FORWARD:
    case MSG_MOVE_TO_START:
        if (!HandleMoveCommand(message)) {
            return;
        }
        break;
    case PROPFLAG_MSG_ENABLE:
        // A platform that is already enabled does not shrink and grow again.
        if (!(flags & PROPFLAG_ENABLED)) {
            scaleProgress = 0.0f;
            scaleDirection = 1.0f;
            UpdateScale();
            PlaySound(GetDescriptor()->sndScaleOut);
        }
        break;
    case PROPFLAG_MSG_DISABLE:
        bMoving = false;
        if (flags & PROPFLAG_ENABLED) {
            scaleProgress = 1.0f;
            scaleDirection = -1.0f;
            PlaySound(GetDescriptor()->sndScaleIn);
            // Leaving before PropFlagsMessage keeps the enabled flag set while the platform
            // shrinks; UpdateScale clears it at the end.
            return; // disabled once it has vanished
        }
        break;
    case PXT_MSG_PROP_OFFSET_POS: {
        const QEVector3 by = static_cast<PXT_Message_PropOffsetPos*>(message)->offset;
        // Shifting all nodes by the same amount changes neither tangents nor lengths, so the
        // timing stays valid.
        for (int i = 0; i < path.spline.numNodes; i++) {
            path.spline.nodes[i].position.x += by.x;
            path.spline.nodes[i].position.y += by.y;
            path.spline.nodes[i].position.z += by.z;
        }
        break;
    }
    case MSG_WAIT_FOR_SPECIAL_RIDER:
        // Takes effect only if a special rider has announced itself beforehand, and uses that
        // announcement up.
        if (bSpecialRiderWaiting) {
            bWaitForSpecialRider = true;
            postponedMessage = 0;
            bSpecialRiderWaiting = false;
        }
        break;
    case MSG_SPECIAL_RIDER_WAITING:
        bSpecialRiderWaiting = true;
        break;
    default:
        break;
    }
    // Runs after the switch, so the cases above worked with the flags as they were before this
    // message.
    PropFlagsMessage(&flags, message);
    if (GetDescriptor()->sndMoving) {
        movingSound.player.Message(message);
    }
    Platform::Message(message);
}
