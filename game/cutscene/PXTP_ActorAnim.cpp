// The per-frame work of a cutscene actor: its current bars, where it stands
// and how it is turned, its body blend and timing, its head and lips, the
// sounds of its animation and the turn of its head toward a look target.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "game/cutscene/PXTP_Actor.h"

namespace {

const float kBodyBlendRate = 2.5f; // 0.4 s
const float kHeadBlendRate = 10.0f; // 0.1 s
const float kLipBlendRate = 2.5f;

// Used on the path position after the envelope has run, so the spline is asked for 0 to 1 whatever
// value the envelope returns.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// The blend weights only grow or are set to 0 or 1, so only the upper bound needs holding.
float Min1(float v) { return v > 1.0f ? 1.0f : v; }

// The range is half open: a bar with start 10 and length 5 holds frames 10 to 14, and frame 15
// belongs to a bar starting there. A bar of length 0 contains no frame and so can never become
// current.
bool Contains(const PXTP_Bar& bar, int frame) { return bar.start <= frame && frame < bar.start + bar.length; }

// A template rather than a PXTP_Bar pointer, because each bar type has its own size and indexing
// through the base type would step wrongly. Where bars overlap, the earliest in the array wins.
template <class T>
int FirstContaining(const T* bars, int count, int frame) {
    for (int i = 0; i < count; i++) {
        if (Contains(bars[i], frame)) {
            return i;
        }
    }
    return -1;
}

// (frameTime - start) / length without a clamp; a bar of length 0 is at
// its end once started.
float Progress(const PXTP_Bar& bar, float frameTime) {
    if (bar.length == 0) {
        return frameTime < (float)bar.start ? 0.0f : 1.0f;
    }
    return (frameTime - (float)bar.start) / (float)bar.length;
}

} // namespace

// The order matters: the current bars are chosen first, the position step then reports root motion
// and ground material, and the body and sound steps use those. UpdateLookat is not called from
// here; it relies on the current bars this call has set.
void PXTP_Actor::Update(float frameTime, const QEVector3& eye, bool cameraCut) {
    // The hidden line can only be applied once the resolved script exists, so it waits here and is
    // cleared after the first use.
    if (pPendingHidden && pResolvedAnimScript) {
        ApplyHidden(pResolvedAnimScript->GetModel(), pPendingHidden);
        pPendingHidden = nullptr;
    }
    // The cast drops the fraction: at 12.9 the bars of frame 12 are current, while the steps below
    // still get 12.9 for smooth motion.
    UpdateCurrentBars((int)frameTime);
    bool rootMotion = false;
    int groundMaterial = 0;
    UpdatePosRot(frameTime, &rootMotion, &groundMaterial);
    if (IsDummy() || IsPlainModel()) {
        return;
    }
    UpdateBodyAnim(frameTime, rootMotion, cameraCut);
    UpdateSoundAnimEvents(eye, groundMaterial);
    UpdateHeadAnim(frameTime);
    UpdateLipAnim(frameTime);
}

void PXTP_Actor::UpdateCurrentBars(int frame) {
    // Of overlapping position bars the later one in the track wins.
    current[BAR_POS] = -1;
    for (int i = 0; i < posBarCount; i++) {
        if (Contains(pPosBars[i], frame)) {
            current[BAR_POS] = i;
        }
    }
    // For these kinds the other entries of current are left untouched; the methods that read them
    // are not reached or return early.
    if (IsDummy() || IsPlainModel()) {
        return;
    }
    current[BAR_VOICE] = FirstContaining(pVoiceBars, voiceBarCount, frame);
    current[BAR_LIPS] = FirstContaining(pLipsBars, lipsBarCount, frame);
    current[BAR_HEAD] = FirstContaining(pHeadBars, headBarCount, frame);
    current[BAR_BODY] = FirstContaining(pBodyBars, bodyBarCount, frame);
    current[BAR_LOOK] = FirstContaining(pLookBars, lookBarCount, frame);
}

void PXTP_Actor::UpdatePosRot(float frameTime, bool* rootMotion, int* groundMaterial) {
    *rootMotion = false;
    *groundMaterial = 0;
    // Without a current bar or a usable path the matrix is not written, so the actor stays where
    // it last stood.
    if (current[BAR_POS] < 0) {
        return;
    }
    const PXTP_PosBar& bar = pPosBars[current[BAR_POS]];
    PXTP_ActorPath* path = bar.pPath;
    if (!path || path->spline.numNodes < 1) {
        return;
    }
    const PXBasicEnvelope* envelope = GetEnvelope(bar.env);
    float p = bar.GetRelPos(frameTime);
    if (envelope) {
        p = envelope->GetValue(p);
    }
    p = Clamp01(p);
    const QEVector3 position = path->spline.GetPosition(p);
    *rootMotion = path->bRootMotion;
    QEVector3 rotation = QEVector(0.0f, 0.0f, 0.0f);
    int segment = 0;
    float fraction = 0.0f;
    if (path->rotationCount > 0) {
        // Key 0 holds unless the helper finds a segment that has a following key. Segment 1 with
        // fraction 0.25, for example, goes a quarter of the way from key 1 to key 2, each angle on
        // its own.
        rotation = path->pRotations[0];
        if (PXTP_ToolsGetSplinePercent(&bar, &path->spline, envelope, frameTime, segment, fraction) &&
            segment + 1 < path->rotationCount) {
            const QEVector3& a = path->pRotations[segment];
            const QEVector3& b = path->pRotations[segment + 1];
            rotation = QEVector(PXMath_SmoothToAngle(a.x, b.x, fraction), PXMath_SmoothToAngle(a.y, b.y, fraction),
                                 PXMath_SmoothToAngle(a.z, b.z, fraction));
        }
    }
    Matrix* matrix = IsDummy() ? pDummyMatrix : GetMatrix();
    QEVector3 ahead = position;
    QEVector3 direction = QEVector(0.0f, 0.0f, 0.0f);
    if (path->bAimAtPath) {
        // Aiming looks at a point 0.01 further along the path. At p = 1 both points coincide, the
        // direction is zero and there is nothing to aim at.
        ahead = path->spline.GetPosition(p + 0.01f > 1.0f ? 1.0f : p + 0.01f);
        direction = ahead - position;
    }
    // The limit is on the squared length, so steps shorter than 0.001 units give no direction.
    const bool bAim = path->bAimAtPath && direction.MagSquared() > 0.000001f;
    if (IsDummy() || pProp) {
        if (path->bAimAtPath) {
            // When there is no direction to aim along, the present rotation is kept, so the actor
            // does not snap round at the end of its path. An aimed rotation has no roll.
            rotation = bAim ? QEVector(PXMath_GetPitch(direction), PXMath_GetYaw(direction), 0.0f)
                            : (matrix ? matrix->GetRotationPYR() : rotation);
        }
        if (IsDummy()) {
            if (matrix) {
                matrix->SetRotationPYR(rotation);
                matrix->SetTranslation(position);
            }
            return;
        }
        // A prop is placed by message only and leaves here, so its ground material stays 0 and the
        // ground colour step is skipped.
        PXT_Message_PropSetPosRot message;
        message.Init(position, rotation);
        pProp->Message(&message);
        return;
    }
    Model* model = GetModel();
    if (!model) {
        return;
    }
    // If the path aims but has no usable direction, neither branch runs and the matrix keeps its
    // rotation.
    if (bAim) {
        matrix->SetLookAt(ahead, position);
    } else if (!path->bAimAtPath) {
        matrix->SetRotationPYR(rotation);
    }
    matrix->SetTranslation(position);
    model->SetLocalToWorldDirty();
    // A ray from 100 units above to 100 below finds the ground. On a miss the model keeps its
    // colour and the material stays 0. Actors without the flag also report material 0 to the sound
    // step.
    if (flags & FLAG_LIT_FROM_GROUND) {
        QECollisionResult hit;
        hit.Init();
        const QEVector3 up = position + QEVector(0.0f, 100.0f, 0.0f);
        const QEVector3 down = position - QEVector(0.0f, 100.0f, 0.0f);
        if (QECollision_RayCollide(up, down, &hit, QECOLLISION_MODE_ALL, 0)) {
            *groundMaterial = (int)hit.collisionFlags;
            const QEVector4 colour = PXProp_GroundColor(&hit);
            model->SetColour(colour.x, colour.y, colour.z, colour.w);
        }
    }
}

void PXTP_Actor::UpdateBodyAnim(float frameTime, bool rootMotion, bool cameraCut) {
    if (current[BAR_BODY] < 0) {
        return;
    }
    const PXTP_AnimBar& bar = pBodyBars[current[BAR_BODY]];
    QEAnim* anim = bar.pAnim;
    if (!anim) {
        return;
    }
    // A breaker cuts straight to its anim. Otherwise a pending restart, used up here, or a change
    // of anim starts the blend again from 0.
    if (bar.flags & PXTP_AnimBar::FLAG_BREAKER) {
        bodyWeight = 1.0f;
    } else if (flags & FLAG_RESTART_BLEND) {
        flags &= ~FLAG_RESTART_BLEND;
        bodyWeight = 0.0f;
    } else if (pPrevBodyAnim && pPrevBodyAnim != anim) {
        bodyWeight = 0.0f;
    }
    // The step is added in the same frame as a reset: at 30 updates a second a new anim starts at
    // about 0.083 and is full after about 12 updates.
    bodyWeight = Min1(bodyWeight + kBodyBlendRate * gUpdateTimeDelta);
    if (pProp) {
        QEAnimScript* script = pOwnAnimScript;
        // The switch to the resolved script stays in pAnimScript, so the sound, head and lip steps
        // that follow use it too.
        if (bar.flags & PXTP_AnimBar::FLAG_FROM_RESOLVED) {
            script = pResolvedAnimScript;
            pAnimScript = pResolvedAnimScript;
        }
        PXT_Message_PropBodyAnimUpdate message;
        message.Init(script, anim, bodyWeight, frameTime, 0.0f);
        pProp->Message(&message);
        // The prop can refuse the default handling. The anim is still remembered, or the next
        // update would miss a change of anim.
        if (!message.bApply) {
            pPrevBodyAnim = anim;
            return;
        }
    }
    QEAnimScript* script = pAnimScript;
    Animation* animation = script ? script->GetAnimation() : nullptr;
    if (!animation) {
        pPrevBodyAnim = anim;
        return;
    }
    script->SetAnim(anim, 1.0f, 0.0f, QEAnimScript::NO_APPLY);
    // Chosen again each update from the current path, so moving to a path without root motion
    // turns the extraction off.
    if (rootMotion) {
        script->ApplyLVE();
    } else {
        animation->EnableVelocityExtraction(QELVE_OFF, QEVector(0.0f, 0.0f, 0.0f));
    }
    const float s = (float)anim->start;
    const float e = (float)anim->end;
    // A single-frame anim needs its own branch, as fmod with a range of 0 gives NaN.
    if (e == s) {
        animation->Tween(s, bodyWeight);
        script->SetCurrentFrame(s, true);
    } else {
        // The whole anim is stretched over the bar: start 10, end 40 and a bar of length 60 give,
        // 45 frames in, q = 0.75 and anim frame 32.5. An envelope value above 1 wraps: 1.25 gives
        // 37.5, then 7.5, so frame 17.5.
        float q = Progress(bar, frameTime);
        if (const PXBasicEnvelope* envelope = GetEnvelope(bar.env)) {
            q = envelope->GetValue(q);
        }
        // An anim whose end lies before its start runs backward from its
        // start toward its end: fmod keeps the sign of the negative range,
        // so the frame stays within the anim.
        float f = std::fmod((e - s) * q, e - s);
        // On a camera cut the offset drops to a whole frame, so the pose shown is not one between
        // two frames.
        if (cameraCut) {
            f = std::floor(f);
        }
        animation->Tween(s + f, bodyWeight);
        script->SetCurrentFrame(s + f, true);
    }
    pPrevBodyAnim = anim;
}

void PXTP_Actor::UpdateSoundAnimEvents(const QEVector3& eye, int groundMaterial) {
    if (IsPlainModel() || !pAnimScript) {
        return;
    }
    Model* model = GetModel();
    if (!model) {
        return;
    }
    // Read after UpdatePosRot has moved the model, so the sound comes from this update's place.
    QEVector3 position = *model->GetLocalToWorld()->Translation3();
    const float distanceSquared = (position - eye).MagSquared();
    PXSound_Play3d(pAnimScript, &position, (unsigned)groundMaterial, distanceSquared, false);
}

void PXTP_Actor::UpdateHeadAnim(float frameTime) {
    if (current[BAR_HEAD] < 0 || headAnimsNode < 0 || !pAnimScript || !pAnimScript->GetAnimation()) {
        return;
    }
    const PXTP_AnimBar& bar = pHeadBars[current[BAR_HEAD]];
    QEAnim* anim = bar.pAnim;
    if (!anim) {
        return;
    }
    Animation* animation = pAnimScript->GetAnimation();
    // With a breaker the weight is 1 at once, which also skips the blend from the old anim below.
    if (bar.flags & PXTP_AnimBar::FLAG_BREAKER) {
        headWeight = 1.0f;
    } else if (pPrevHeadAnim && pPrevHeadAnim != anim) {
        headWeight = 0.0f;
        pHeadBlendFrom = pPrevHeadAnim;
    }
    headWeight = Min1(headWeight + kHeadBlendRate * gUpdateTimeDelta);
    // The old anim's end pose goes on the node at full weight first, and the new anim is then
    // blended over it. In the other order the old pose would cover the new one.
    if (pHeadBlendFrom && headWeight != 1.0f) {
        animation->TweenNode((float)pHeadBlendFrom->end, 1.0f, headAnimsNode);
    }
    const float s = (float)anim->start;
    const float e = (float)anim->end;
    // One anim frame per cutscene frame, looping.
    const float frame = s != e ? s + std::fmod(frameTime - (float)bar.start, e - s) : s;
    animation->TweenNode(frame, headWeight, headAnimsNode);
    pPrevHeadAnim = anim;
}

void PXTP_Actor::UpdateLipAnim(float frameTime) {
    if (current[BAR_LIPS] < 0 || lipAnimsNode < 0 || !pAnimScript || !pAnimScript->GetAnimation()) {
        return;
    }
    const PXTP_AnimBar& bar = pLipsBars[current[BAR_LIPS]];
    QEAnim* anim = bar.pAnim;
    if (!anim) {
        return;
    }
    Animation* animation = pAnimScript->GetAnimation();
    // Lip bars take no account of the breaker flag; a change of anim always blends, starting from
    // the old anim's start pose, which is its closed end of the range.
    if (pPrevLipAnim && pPrevLipAnim != anim) {
        lipWeight = 0.0f;
        pLipBlendFrom = pPrevLipAnim;
    }
    lipWeight = Min1(lipWeight + kLipBlendRate * gUpdateTimeDelta);
    if (pLipBlendFrom && lipWeight != 1.0f) {
        animation->TweenNode((float)pLipBlendFrom->start, 1.0f, lipAnimsNode);
    }
    const float s = (float)anim->start;
    const float e = (float)anim->end;
    const int v = current[BAR_VOICE];
    // A voice bar without "AWFS" data keeps the mouth at rest, as no voice
    // bar does.
    if (v < 0 || pVoiceBars[v].amplitudeCount <= 0) {
        animation->TweenNode(s, lipWeight, lipAnimsNode);
    } else {
        const PXTP_VoiceBar& voice = pVoiceBars[v];
        // There is one amplitude per cutscene frame, counted from the voice bar's start. If the
        // bar outlasts the data, the last amplitude is held.
        int i = (int)frameTime - voice.start;
        i = i > voice.amplitudeCount - 1 ? voice.amplitudeCount - 1 : (i < 0 ? 0 : i);
        int amplitude = voice.pAmplitudes[i];
        amplitude = amplitude > 255 ? 255 : amplitude;
        lipAmplitude = amplitude;
        // Amplitude 0 gives the start pose and 255 the end pose: with an anim from 0 to 10,
        // amplitude 51 gives frame 2.
        float pose = s + (float)amplitude * (e - s) / 255.0f;
        pose = pose > e ? e : pose;
        animation->TweenNode(pose, lipWeight, lipAnimsNode);
    }
    pPrevLipAnim = anim;
}

// Reads the target's matrix as it stands, so the target should have been updated for this frame
// before the call, or the look trails it by an update.
void PXTP_Actor::UpdateLookat() {
    if (IsDummy() || IsPlainModel() || lookBarCount <= 0 || (headNode < 0 && !pProp)) {
        return;
    }
    PXT_Message_PropLookUpdate message;
    message.Init(nullptr, nullptr);
    const int b = current[BAR_LOOK];
    PXTP_Actor* target = b >= 0 ? pLookBars[b].pTarget : nullptr;
    Model* model = GetModel();
    Animation* animation = pAnimScript ? pAnimScript->GetAnimation() : nullptr;
    QEVector3 goal = QEVector(0.0f, 0.0f, 1.0f);
    if (target) {
        const u16 node = pLookBars[b].node;
        if (target->IsDummy()) {
            // A target without a matrix or model leaves lookPoint at its last value.
            lookPoint = target->pDummyMatrix ? *target->pDummyMatrix->Translation3() : lookPoint;
        } else if (Model* targetModel = target->GetModel()) {
            lookPoint = node != PXTP_NO_NODE ? targetModel->GetNodeWorldPosition(node)
                                             : *targetModel->GetLocalToWorld()->Translation3();
        }
        message.Init(&lookPoint, target->pProp);
        if (pProp) {
            pProp->Message(&message);
        }
        // A prop that handles the message turns its own head, and lookDirection then stays as it
        // was.
        if (message.bHandled || headNode < 0 || !model) {
            return;
        }
        Matrix inverse;
        // The direction is taken into the model's own space, where forward is +Z, so the stored
        // look direction turns along with the body.
        inverse.InverseSimple(model->GetLocalToWorld());
        QEVector3 d = ApplyRotMatrix(lookPoint - model->GetNodeWorldPosition(headNode), &inverse);
        // c is first the squared distance and then the cosine of the angle to forward. A target at
        // the head itself leaves c tiny, which also falls under the limit below. The limit of 0.2
        // is about 78 degrees.
        float c = d.MagSquared();
        if (c > 0.000001f) {
            d = Normalise(d);
            c = d.Dot(QEVector(0.0f, 0.0f, 1.0f));
        }
        // A target far off the forward axis (behind) takes the head back to
        // straight ahead rather than twisting it.
        goal = c < 0.2f ? QEVector(0.0f, 0.0f, 1.0f) : d;
    } else {
        // Without a target the prop still gets the message, with null pointers, so it can tell
        // that the look has ended.
        if (pProp) {
            pProp->Message(&message);
        }
        if (message.bHandled) {
            return;
        }
    }
    // Each call moves a fifth of the way to the goal, so about 11 percent of the old direction is
    // left after 10 calls. The step is per call, not per second. The mix of two unit vectors is
    // shorter than 1, hence the Normalise.
    lookDirection = Normalise(lookDirection * 0.8f + goal * 0.2f);
    if (headNode >= 0 && animation) {
        PlaceLookHead();
    }
}

// The head node's custom matrix: a rotation whose Z row is the look
// direction, turned about the node's rest origin.
void PXTP_Actor::PlaceLookHead() {
    Animation* animation = pAnimScript->GetAnimation();
    const QEVector3 z = lookDirection;
    // This needs a look direction that is not vertical, or the cross product is zero. Goals keep a
    // Z of at least 0.2, which rules that out for them. Looking along +Z gives X (1, 0, 0) and Y
    // (0, 1, 0), so no turn at all.
    const QEVector3 x = Normalise(Cross(QEVector(0.0f, 1.0f, 0.0f), z));
    const QEVector3 y = Cross(z, x);
    Matrix r;
    r.SetIdentity();
    r.SetXAxis(x);
    r.SetYAxis(y);
    r.SetZAxis(z);
    const QEVector3 o = animation->GetNodeOrigin(headNode);
    // The node origin is moved to zero, turned and moved back, so the origin itself stays put;
    // turning alone would swing the head about the model's origin.
    Matrix toOrigin;
    toOrigin.SetIdentity();
    toOrigin.SetTranslation(QEVector(0.0f, 0.0f, 0.0f) - o);
    Matrix turned;
    turned.Multiply(&toOrigin, &r);
    headMatrix.Translate(&turned, o);
    animation->SetNodeMatrix(headNode, &headMatrix, false);
}

bool PXTP_Actor::GetTweenAnimParams(int fromFrame, int toFrame, float* fromAnimFrame, float* toAnimFrame,
                                    int* node) const {
    // Searches the bars directly instead of reading current, because the two frames need not be
    // the one being played.
    const int a = FirstContaining(pHeadBars, headBarCount, fromFrame);
    const int b = FirstContaining(pHeadBars, headBarCount, toFrame);
    // Both frames need a head bar with a found anim; otherwise the outputs are left unwritten, so
    // the result must be tested first.
    if (a < 0 || b < 0 || !pHeadBars[a].pAnim || !pHeadBars[b].pAnim) {
        return false;
    }
    *fromAnimFrame = (float)pHeadBars[a].pAnim->start;
    *toAnimFrame = (float)pHeadBars[b].pAnim->end;
    *node = headAnimsNode;
    return true;
}

// A model actor counts as drawn only while a position bar is current, so a gap between its
// position bars hides it. Props and dummies always give false.
bool PXTP_Actor::IsDrawn() const { return !pProp && !IsDummy() && current[BAR_POS] >= 0; }
