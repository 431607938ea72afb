// Animation script playback: switching and stepping anims, tweening into
// the animation, root travel and events.
#include <cmath>

#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScriptInternal.h"
#include "engine/render/material/Texture.h"

namespace {

// Plays the named anims of a shared template on one model's animation. SetAnim picks an anim, runs
// its exit and enter events and poses the first frame; Animate then advances position by the frame
// time, poses through Apply and returns the root travel. Both record the step as lastFrame and
// currentFrame, and CheckEvents turns that pair into event bits, callbacks, sub-object switches
// and texture aliases. GetEvents and GetEvent read the same pair later, so they answer for the
// latest step. Event indices and callbacks live in the template and are shared by the scripts that
// use it.
typedef QEAnimScriptedEvent Ev;

// A step covers the frames after a up to and including b, so a frame shared by two steps counts
// once. Step 4 to 6 meets an event 6..10 (10 > 4, 6 <= 6) but not 2..4 (4 > 4 fails). When a > b
// the anim wrapped, and the step is the tail after a plus the head up to b. On a held frame the
// end is exclusive: 5..5 passes in step 4 to 5, not while resting on 5.
bool CodeWindow(int a, int b, int s, int e) {
    if (a < b) {
        return e > a && s <= b;
    }
    if (a > b) {
        return e > a || s <= b;
    }
    return s <= a && a < e;
}

bool FrameWindow(int a, int b, int f) {
    if (a < b) {
        return a < f && f <= b;
    }
    if (a > b) {
        return f > a || f <= b;
    }
    return f == a;
}

// Agrees with FrameWindow for moving and wrapped steps. With a == b the excluded range is empty,
// so each frame passes, where FrameWindow passes just the held one.
bool AliasWindow(int a, int b, int f) {
    if (a < b) {
        return a < f && f <= b;
    }
    return !(f <= a && f > b);
}

bool IsSwitch(int frame) { return frame == Ev::ON_EXIT || frame == Ev::ON_ENTER; }

// The prefix, in either case, picks the kind that the event's index is passed with to the model; a
// name without one is a mesh.
SubObjectType KindOf(const char* name) {
    if (strnicmp(name, "p_", 2) == 0) {
        return SUBOBJECT_CLOTH;
    }
    if (strnicmp(name, "s_", 2) == 0) {
        return SUBOBJECT_SHADOW;
    }
    return SUBOBJECT_MESH;
}

} // namespace

void QEAnimScript::SetAnim(QEAnim* anim, f32 newSpeed, f32 tweenTime, int flags) {
    if (!anim) {
        return;
    }
    // Stored ahead of the early return, so calling again with the anim already playing changes
    // just its speed.
    speed = newSpeed;
    if (current.anim) {
        // Finished is judged anew against the new speed. An anim resting at 1 that is set again
        // with a negative speed is no longer finished, so without RESTART it returns below and
        // plays back from its end.
        bool bFinished = (current.position == 1.0f && speed > 0.0f) || (current.position == 0.0f && speed < 0.0f);
        current.flags = bFinished ? (current.flags | QEAnimScript_AnimInfo::FINISHED)
                                  : (current.flags & ~QEAnimScript_AnimInfo::FINISHED);
    }
    firedEvents = 0;
    if (anim == current.anim && !(current.flags & QEAnimScript_AnimInfo::FINISHED) && !(flags & RESTART)) {
        return;
    }
    if (current.anim) {
        // Must run while current still names the old anim. Its bits join those of ON_ENTER and the
        // entry frame, and last until Animate clears them.
        CheckSwitch(Ev::ON_EXIT);
    }
    if (current.anim && current.anim->lveMode && !anim->lveMode) {
        // Going from an anim with root extraction to one without drops the tween. KEEP_PREVIOUS is
        // tested first below and still blends.
        tweenTime = 0.0f;
    }
    QEAnimScript_AnimInfo old = current;
    // A negative time would tween away from the target for ever.
    bool bTween = tweenTime > 0.0f;
    current.flags = 0;
    // A zero rate freezes tweenAmount where it stands: at 0.4 the two anims keep mixing 60 to 40.
    // If it is already 1, the next Animate ends the tween.
    if (flags & KEEP_PREVIOUS) {
        previous = {old.anim, old.position, old.rate, 0};
        current.flags = QEAnimScript_AnimInfo::TWEENING;
        tweenRate = 0.0f;
    } else if (!bTween) {
        previous.anim = nullptr;
    } else {
        if (flags & TWEEN_FROM_PREVIOUS) {
            previous = {old.anim, old.position, old.rate, 0};
        } else {
            previous.anim = nullptr;
        }
        current.flags = QEAnimScript_AnimInfo::TWEENING;
        tweenAmount = 0.0f;
        // Amount per second: a tween of 0.2 s gives 5, so a step of 1/30 s adds about 0.17.
        tweenRate = 1.0f / tweenTime;
    }
    if (flags & EASE_TO_END) {
        current.flags |= QEAnimScript_AnimInfo::EASE_TO_END;
    }
    current.anim = anim;
    // The fraction is kept, not the frame: 0.5 carried into an anim over 20..40 lands on frame 30.
    current.position = (flags & KEEP_POSITION) ? old.position : 0.0f;
    // Anims run at 30 frames a second, so a range of 60 frames gives 0.5 and lasts 2 s at speed 1.
    // A single-frame anim gets 0, which avoids dividing by zero.
    current.rate = anim->end == anim->start ? 0.0f : 30.0f / (f32)(anim->end - anim->start);
    currentFrame = QEAnimScript_IntFrame(anim, current.position);
    // The entry step ends on the entry frame coming from the side the anim
    // plays from; one frame before it, played backwards, would read as a
    // wrapped step and cross every event.
    lastFrame = speed < 0.0f ? currentFrame + 1 : currentFrame - 1;
    loopCount = 0;
    entryFrame = currentFrame;
    CheckSwitch(Ev::ON_ENTER);
    CheckEvents();
    if (!pAnimation || (flags & NO_APPLY)) {
        return;
    }
    if (anim->lveMode && !bLVEActive) {
        // The first anim with root extraction snaps in: with the amount at 1, Apply gives it full
        // weight even if TWEENING is set.
        tweenAmount = tweenRate = 1.0f;
    }
    Apply(pAnimation, -1);
    if (!anim->lveMode) {
        bLVEActive = false;
    } else if (!bLVEActive) {
        bLVEActive = true;
        // Taken once, after the pose is applied, and kept while one extracting anim follows
        // another. Animate hands it to the animation on each whole-body step.
        lveReference = anim->lveMode == QELVE_XYZ ? pAnimation->GetLVERootPos() : QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

QEVector3 QEAnimScript::Animate(Animation* animation, int node) {
    QEVector3 travel = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!current.anim) {
        return travel;
    }
    if (current.flags & QEAnimScript_AnimInfo::FINISHED) {
        // Makes the step empty, so GetEvents and GetEvent stop reporting the last one.
        lastFrame = currentFrame;
        return travel;
    }
    if (current.flags & QEAnimScript_AnimInfo::TWEENING) {
        tweenAmount += tweenRate * gUpdateTimeDelta;
        if (tweenAmount >= 1.0f) {
            tweenAmount = 1.0f;
            current.flags &= ~QEAnimScript_AnimInfo::TWEENING;
            previous.anim = nullptr;
        }
    }
    QEAnimScript_LVECalc calc = {};
    if (QEAnimScript_StepAnim(&current, speed, &calc)) {
        previous.anim = nullptr;
    }
    if (current.flags & QEAnimScript_AnimInfo::WRAPPED) {
        loopCount++;
    }
    lastFrame = currentFrame;
    currentFrame = QEAnimScript_IntFrame(current.anim, current.position);
    if (previous.anim) {
        QEAnimScript_LVECalc unused;
        // The outgoing anim keeps moving during the blend, but its record is dropped: root travel
        // comes from the current anim alone.
        QEAnimScript_StepAnim(&previous, speed, &unused);
    }
    if (animation) {
        if (node == -1) {
            animation->EnableVelocityExtraction((QELVEMode)current.anim->lveMode, lveReference);
        }
        Apply(animation, node);
        if (current.anim->lveMode) {
            const QEAnim* a = current.anim;
            travel = animation->GetPositionalOffset(QEAnimScript_FloatFrame(a, calc.after)) -
                     animation->GetPositionalOffset(QEAnimScript_FloatFrame(a, calc.before));
            // A wrapped step is made of two spans, so the second span's offset difference is added
            // to the first.
            if (calc.wrapped) {
                travel += animation->GetPositionalOffset(QEAnimScript_FloatFrame(a, calc.wrapEnd)) -
                          animation->GetPositionalOffset(QEAnimScript_FloatFrame(a, calc.wrapStart));
            }
        }
    }
    // Cleared only here, after the pose is applied, so bits set by SetAnim can be read with
    // CheckEvent until this point.
    firedEvents = 0;
    CheckEvents();
    return travel;
}

void QEAnimScript::Apply(Animation* animation, int node) {
    if (!animation) {
        return;
    }
    auto tween = [&](f32 frame, f32 amount) {
        if (node == -1) {
            animation->Tween(frame, amount);
        } else {
            animation->TweenNode(frame, amount, node);
        }
    };
    if (!current.anim) {
        tween(0.0f, 1.0f);
        return;
    }
    f32 f = QEAnimScript_FloatFrame(current.anim, current.position);
    if (current.flags & QEAnimScript_AnimInfo::TWEENING) {
        if (previous.anim) {
            // Cross-fade: the previous anim is laid down at full weight first, then the current
            // one over it. The order matters, as a full-weight tween put last would hide the
            // other.
            tween(QEAnimScript_FloatFrame(previous.anim, previous.position), 1.0f);
            tween(f, tweenAmount);
        } else {
            f32 remaining = 1.0f - tweenAmount;
            // With no previous anim the weight is this step's share of what is left, which makes
            // the approach even. At 0.25 a step, SetAnim's Apply uses 0.25, then come 0.25/0.75,
            // 0.25/0.5 and 1, leaving 0.75, 0.5, 0.25 and 0. The cut to 1 covers a last step
            // longer than the remainder.
            f32 amount = remaining == 0.0f ? 1.0f : tweenRate * gUpdateTimeDelta / remaining;
            tween(f, amount < 1.0f ? amount : 1.0f);
        }
        return;
    }
    f32 amount = 1.0f;
    if (current.flags & QEAnimScript_AnimInfo::EASE_TO_END) {
        // Seconds left to the end frame times tweenRate, so the weight falls from 1 to 0 over the
        // last tween time. With a tween of 0.5 s (rate 2), 6 frames before the end give 6/30 * 2 =
        // 0.4.
        amount = ((f32)current.anim->end - f) / 30.0f * tweenRate;
        amount = amount < 1.0f ? amount : 1.0f;
    }
    tween(f, amount);
}

void QEAnimScript::JumpToPos(f32 position, int node) {
    if (!current.anim) {
        return;
    }
    current.position = position;
    bool bFinished = (position == 1.0f && speed > 0.0f) || (position == 0.0f && speed < 0.0f);
    // Replaces the whole flag set, so a running tween and EASE_TO_END end here too. The finished
    // test is exact: 0.999 played forwards still steps on. No events are run for the jump.
    current.flags = bFinished ? QEAnimScript_AnimInfo::FINISHED : 0;
    previous.anim = nullptr;
    currentFrame = QEAnimScript_IntFrame(current.anim, position);
    lastFrame = speed < 0.0f ? currentFrame + 1 : currentFrame - 1; // as in SetAnim
    if (pAnimation) {
        Apply(pAnimation, node);
    }
}

// Moves the position only: frame 15 of 10..30 becomes 0.25. The pose and currentFrame wait for
// Animate, whose step then runs from the old currentFrame to the new one.
void QEAnimScript::SetCurrentFrame(int frame) {
    const QEAnim* a = current.anim;
    if (a) {
        current.position = a->end == a->start ? 0.0f : ((f32)frame - (f32)a->start) / (f32)(a->end - a->start);
    }
}

void QEAnimScript::SetCurrentFrame(f32 frame, bool noEvents) {
    const QEAnim* a = current.anim;
    if (!a) {
        return;
    }
    current.position = a->end == a->start ? 0.0f : (frame - a->start) / (f32)(a->end - a->start);
    lastFrame = currentFrame;
    if (!noEvents) {
        currentFrame = QEAnimScript_IntFrame(a, current.position);
        // The bits are added to those already in firedEvents, which is not cleared here.
        CheckEvents();
    }
}

int QEAnimScript::GetCurrentFrame() const {
    // Worked out from the position, so it follows SetCurrentFrame at once, while the currentFrame
    // field may still hold the last step's frame.
    return current.anim ? QEAnimScript_IntFrame(current.anim, current.position) : 0;
}

f32 QEAnimScript::GetLength() const { return current.anim ? current.anim->length / 30.0f : 0.0f; }

// The list ends with a null pointer, and a name's place in it becomes the number CheckEvent takes.
// The first match wins and unlisted events keep their number. Only places 0 to 63 have a bit in
// firedEvents.
void QEAnimScript::InitEvents(const char** names) {
    for (int i = 0; pTemplate && names && i < pTemplate->eventTotal[QEAnim::LIST_CODE]; i++) {
        Ev* e = &pTemplate->events[QEAnim::LIST_CODE][i];
        for (int k = 0; names[k]; k++) {
            if (e->name && Str_CompareIgnoreCase(e->name, names[k]) == 0) {
                e->index = k;
                break;
            }
        }
    }
}

// Adds the callback to each code event of that name, whichever anim holds it. Nodes go to the
// tail, so callbacks run in the order they were added, and adding one twice runs it twice.
void QEAnimScript::AddEventCallback(const char* name, QEAnimScriptCallbackFn fn, void* data) {
    for (int i = 0; pTemplate && name && i < pTemplate->eventTotal[QEAnim::LIST_CODE]; i++) {
        Ev* e = &pTemplate->events[QEAnim::LIST_CODE][i];
        if (!e->name || Str_CompareIgnoreCase(e->name, name) != 0) {
            continue;
        }
        QEAnimScriptCallback* last = e->callbacks;
        while (last && last->next) {
            last = last->next;
        }
        QEAnimScriptCallback* node;
        // Only the first node of a block points to itself, and nodes are only appended, so a tail
        // like that has its second half unused. The first call allocates, the second takes the
        // other half, the third allocates again.
        if (last && last == last->blockFirst) {
            node = last + 1; // the free half of the last node's block
        } else {
            node = reinterpret_cast<QEAnimScriptCallback*>(QE_NEW u8[2 * sizeof(QEAnimScriptCallback)]);
        }
        node->fn = fn;
        node->data = data;
        node->next = nullptr;
        node->blockFirst = (last && node == last + 1) ? last : node;
        if (last) {
            last->next = node;
        } else {
            e->callbacks = node;
        }
    }
}

// Callers check pModel first. In the all-events the bool is true for disable, while the single
// call below passes true for enable.
void QEAnimScript::FireSubObject(Ev* e) {
    if (e->type == Ev::SUBOBJECT_ENABLE_ALL || e->type == Ev::SUBOBJECT_DISABLE_ALL) {
        pModel->EnableOnlySubObject(SUBOBJECT_MESH, -1, e->type == Ev::SUBOBJECT_DISABLE_ALL, SUBOBJECT_FLAG_HIDDEN);
        touchedSubObjects = 0xFFFFFFFFu;
        return;
    }
    if (!e->name || e->index < 0) {
        return;
    }
    pModel->EnableSubObject(KindOf(e->name), e->index, e->type == Ev::SUBOBJECT_ENABLE, SUBOBJECT_FLAG_HIDDEN);
    // The mask has 32 bits, and a shift by 32 or more would be undefined; higher indices are
    // switched but not recorded.
    if (e->index < 32) {
        touchedSubObjects |= 1u << e->index;
    }
}

void QEAnimScript::FireAlias(Ev* e) {
    if (!e->material) {
        return;
    }
    // No alias, or the material as its own alias, clears it. The cast picks the texture overload
    // for the null.
    if (!e->alias || e->alias == e->material) {
        e->material->SetTextureAlias((Texture*)nullptr);
    } else {
        e->material->SetTextureAlias(e->alias);
    }
}

void QEAnimScript::CheckEvents() {
    QEAnim* anim = current.anim;
    if (!anim) {
        return;
    }
    // Playing backwards swaps the ends, so a step from 10 to 8 reads as 8 to 10 and a > b still
    // means a wrap.
    int a = speed >= 0.0f ? lastFrame : currentFrame;
    int b = speed >= 0.0f ? currentFrame : lastFrame;
    for (int i = 0; i < anim->eventCount[QEAnim::LIST_CODE]; i++) {
        Ev* e = &anim->events[QEAnim::LIST_CODE][i];
        if (IsSwitch(e->frame) || !CodeWindow(a, b, e->frame, e->end)) {
            continue;
        }
        if (e->index >= 0 && e->index < 64) {
            firedEvents |= 1ull << e->index;
        }
        // The anim and the window were taken before any callback runs, so a callback that calls
        // SetAnim does not move this loop to the new anim's events.
        for (QEAnimScriptCallback* c = e->callbacks; c; c = c->next) {
            c->fn(this, c->data);
        }
    }
    if (!pModel) {
        return;
    }
    for (int i = 0; i < anim->eventCount[QEAnim::LIST_SUBOBJECT]; i++) {
        Ev* e = &anim->events[QEAnim::LIST_SUBOBJECT][i];
        if (!IsSwitch(e->frame) && FrameWindow(a, b, e->frame)) {
            FireSubObject(e);
        }
    }
    for (int i = 0; i < anim->eventCount[QEAnim::LIST_ALIAS]; i++) {
        Ev* e = &anim->events[QEAnim::LIST_ALIAS][i];
        if (!IsSwitch(e->frame) && AliasWindow(a, b, e->frame)) {
            FireAlias(e);
        }
    }
}

// Code events only set their bit here; their callbacks are not run on enter or exit.
void QEAnimScript::CheckSwitch(int which) {
    QEAnim* anim = current.anim;
    for (int i = 0; anim && i < anim->eventCount[QEAnim::LIST_CODE]; i++) {
        Ev* e = &anim->events[QEAnim::LIST_CODE][i];
        if (e->frame == which && e->index >= 0 && e->index < 64) {
            firedEvents |= 1ull << e->index;
        }
    }
    if (!anim || !pModel) {
        return;
    }
    for (int i = 0; i < anim->eventCount[QEAnim::LIST_SUBOBJECT]; i++) {
        Ev* e = &anim->events[QEAnim::LIST_SUBOBJECT][i];
        if (e->frame == which) {
            FireSubObject(e);
        }
    }
    for (int i = 0; i < anim->eventCount[QEAnim::LIST_ALIAS]; i++) {
        Ev* e = &anim->events[QEAnim::LIST_ALIAS][i];
        if (e->frame == which) {
            FireAlias(e);
        }
    }
}

// The window of event queries: the code-event window with the end value
// (a sound event's own frame), and "OnEnter" when the entry frame lies in
// the step.
static bool QueryPasses(const Ev* e, int type, int a, int b, int entryFrame) {
    if (e->frame == Ev::ON_ENTER) {
        return a < b ? (entryFrame >= a && entryFrame <= b) : (entryFrame >= a || entryFrame <= b);
    }
    if (e->frame == Ev::ON_EXIT) {
        return false;
    }
    // A sound has one frame, used as both start and end: a sound on 6 passes in step 4 to 6 and
    // not in step 6 to 8.
    int end = type == Ev::SOUND ? e->frame : e->end;
    return a < b ? (end > a && e->frame <= b) : (end > a || e->frame <= b);
}

int QEAnimScript::GetEvents(QEAnimScriptedEvent::EventType type, const char** out, int max) {
    QEAnim* anim = current.anim;
    int a = speed >= 0.0f ? lastFrame : currentFrame;
    int b = speed >= 0.0f ? currentFrame : lastFrame;
    int n = 0;
    // A held frame (a == b) reports nothing, though CheckEvents may still fire on it. For sound
    // events the pointers written are sound ids and must not be read as text.
    for (int i = 0; anim && a != b && i < anim->GetNumberOfEvents(type) && n < max; i++) {
        const Ev* e = &anim->GetFirstEvent(type)[i];
        if (QueryPasses(e, type, a, b, entryFrame)) {
            out[n++] = e->name;
        }
    }
    return n;
}

const char* QEAnimScript::GetEvent(int n, QEAnimScriptedEvent::EventType type) {
    QEAnim* anim = current.anim;
    int a = speed >= 0.0f ? lastFrame : currentFrame;
    int b = speed >= 0.0f ? currentFrame : lastFrame;
    for (int i = 0; anim && a != b && i < anim->GetNumberOfEvents(type); i++) {
        const Ev* e = &anim->GetFirstEvent(type)[i];
        // n counts down only on events that pass, so it indexes the same sequence GetEvents fills;
        // a negative n finds nothing.
        if (QueryPasses(e, type, a, b, entryFrame) && n-- == 0) {
            return e->name;
        }
    }
    return nullptr;
}

void QEAnimScript::ApplyLVE() {
    if (!current.anim || !pAnimation) {
        return;
    }
    QELVEMode mode = (QELVEMode)current.anim->lveMode;
    // Uses the root position of this moment as reference and leaves lveReference alone, so the
    // next whole-body Animate goes back to the stored one.
    pAnimation->EnableVelocityExtraction(mode, mode == QELVE_XYZ ? pAnimation->GetLVERootPos()
                                                                 : QEVector3{0.0f, 0.0f, 0.0f, 0.0f});
}
