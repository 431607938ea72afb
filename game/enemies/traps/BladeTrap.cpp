/*
 * Runs a trap whose blades go round a cycle of retracted rest, extending, extended rest and
 * retracting. The two rests end by game time, the two moves when their clip has finished, and a
 * state machine updated after the base prop takes each step. The type supplies the clips, the
 * placement the waits and options, and messages can force a move or hold the blades out. Clips are
 * optional: a missing one is passed over, so the cycle does not depend on them.
 */
#include "game/enemies/traps/BladeTrap.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Rows are enter, exit, update and must follow the order of the BT_ values. The empty row has no
// handlers, so the machine does nothing while in it.
const PXStateMachine<BladeTrap>::State BTStates[] = {
    {nullptr, nullptr, nullptr},
    {&BladeTrap::RetractIdleEnter, nullptr, &BladeTrap::RetractIdleUpdate},
    {&BladeTrap::ExtendIdleEnter, nullptr, &BladeTrap::ExtendIdleUpdate},
    {&BladeTrap::ExtendEnter, nullptr, &BladeTrap::ExtendUpdate},
    {&BladeTrap::RetractEnter, nullptr, &BladeTrap::RetractUpdate},
};

// In the order of the ANIM_ values, since a key's position is also the index of its name and clip.
const char* const kAnimKeys[BladeTrapDescriptor::ANIM_COUNT] = {
    "animRetractIdle", "animRetractIdle2", "animExtendIdle", "animExtend", "animExtend2", "animRetract", "animBase",
};

} // namespace

// ------------------------------------------------------------------ descriptor

void BladeTrapDescriptor::Init() {
    GamePropDescriptor::Init();
    for (int i = 0; i < ANIM_COUNT; i++) {
        animNames[i][0] = 0;
        anims[i] = nullptr;
    }
    bDisplayAsTrap = true;
}

bool BladeTrapDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < ANIM_COUNT; i++) {
        const char* s = nullptr;
        if (line->LoadString(kAnimKeys[i], &s)) {
            // Copied into a fixed buffer: strncpy writes no terminator when the text fills the
            // space, so the next line puts one in. Longer names are cut short, and a null value
            // becomes an empty name, which LoadDone treats as no clip.
            strncpy(animNames[i], s ? s : "", ANIM_NAME_LENGTH - 1);
            animNames[i][ANIM_NAME_LENGTH - 1] = 0;
            return true;
        }
    }
    return line->LoadBool("bDisplayAsTrap", &bDisplayAsTrap);
}

void BladeTrapDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript && animNames[i][0] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
    // Sets or clears the trap bit either way, so bDisplayAsTrap overrides what the mask held
    // before and leaves its other bits alone.
    searchMask = bDisplayAsTrap ? (searchMask | PROP_Trap) : (searchMask & ~(u32)PROP_Trap);
}

// ------------------------------------------------------------------ trap

void BladeTrap::Init() {
    Trap::Init();
    extendedTime = retractedTime = 0.0f; // no value in the placement: each idle state lasts one update
    bStartOpen = bStayExtended = bSpawnDust = false;
    bRotate = true;
    flags |= PROPFLAG_FUNCTIONING;
    stateMachine.Init(BTStates, this, nullptr);
    // Holds the machine in a state without work until LoadDone calls Reset, which picks the real
    // starting state once the placement's options are known.
    stateMachine.SetState(this, BT_NONE, true);
    endTime = 0.0f;
}

bool BladeTrap::LoadLine(QEIniLine* line) {
    // The chain stops at the first reader that takes the line, starting with the base.
    return Trap::LoadLine(line) || line->LoadFloat("extendedTime", &extendedTime) ||
           line->LoadFloat("retractedTime", &retractedTime) || line->LoadBool("bStartOpen", &bStartOpen) ||
           line->LoadBool("bStayExtended", &bStayExtended) || line->LoadBool("bSpawnDust", &bSpawnDust) ||
           line->LoadBool("bRotate", &bRotate);
}

void BladeTrap::LoadDone() {
    Trap::LoadDone();
    Reset();
}

void BladeTrap::OnPropSwapIn() {
    QEAnim* base = GetDescriptor()->anims[BladeTrapDescriptor::ANIM_BASE];
    if (!base || !animScript) {
        Trap::OnPropSwapIn();
        return;
    }
    // The geometry is set up in the base pose; the cycle's animation
    // carries on afterwards.
    QEAnim* was = animScript->GetCurrentAnim();
    animScript->SetAnim(base, 1.0f, 0.0f, 0);
    Trap::OnPropSwapIn();
    // With no earlier clip the base pose simply stays on.
    if (was) {
        animScript->SetAnim(was, 1.0f, 0.0f, 0);
    }
}

void BladeTrap::Deinit() {
    Trap::Deinit();
    stateMachine.Deinit(this);
}

void BladeTrap::Reset() {
    Trap::Reset();
    // Stay extended is left as it is: the last "Open" or "Close" holds.
    stateMachine.SetState(this, bStartOpen ? BT_EXTEND_IDLE : BT_RETRACT_IDLE, true);
}

void BladeTrap::Update() {
    Trap::Update();
    if (flags & PROPFLAG_UPDATING) {
        stateMachine.Update(this);
    }
}

void BladeTrap::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_OPEN:
        // Opening clears the hold and draws the blades in from any other state; a retract already
        // under way is left to run. The cycle then goes on, so the blades come out again after the
        // retracted wait.
        bStayExtended = false;
        if (GetState() != BT_RETRACT) {
            stateMachine.SetState(this, BT_RETRACT);
        }
        break;
    case MSG_CLOSE:
        // Closing sends the blades out and keeps them there, because ExtendIdleUpdate will not
        // retract while this is set. If they are already fully out, setting the hold is enough.
        bStayExtended = true;
        if (GetState() != BT_EXTEND_IDLE) {
            stateMachine.SetState(this, BT_EXTEND);
        }
        break;
    case PROPFLAG_MSG_ENABLE:
    case PROPFLAG_MSG_DISABLE:
        if (bSpawnDust) {
            Dust(); // before the gameplay prop switches itself
        }
        break;
    default:
        break;
    }
    Trap::Message(message);
}

// ------------------------------------------------------------------ the cycle

void BladeTrap::Play(QEAnim* anim, f32 tween) {
    if (anim && animScript) {
        animScript->SetAnim(anim, 1.0f, tween, 0);
    }
}

// A missing clip or script counts as done, and so does a different clip being on; otherwise the
// cycle would wait for an end that never comes. A type without an extend clip goes from BT_EXTEND
// to the extended rest on the next update.
bool BladeTrap::AnimDone(int anim) const {
    QEAnim* a = GetDescriptor()->anims[anim];
    if (!a || !animScript) {
        return true;
    }
    return animScript->GetCurrentAnim() != a || (animScript->current.flags & QEAnimScript_AnimInfo::FINISHED) != 0;
}

bool BladeTrap::Functioning() const { return (flags & PROPFLAG_FUNCTIONING) != 0; }

void BladeTrap::RetractIdleEnter() {
    BladeTrapDescriptor* d = GetDescriptor();
    if (bRotate) {
        // The rotating variant cuts straight to its rest clip, the other one blends into its own.
        Play(d->anims[BladeTrapDescriptor::ANIM_RETRACT_IDLE], 0.0f);
    } else {
        Play(d->anims[BladeTrapDescriptor::ANIM_RETRACT_IDLE2], kTween);
    }
    // An absolute time, so it keeps running out while the trap is disabled. Entered at 10 with a
    // wait of 3 it ends at 13; if the trap is disabled from 11 to 20, it extends on the first
    // update after that.
    endTime = gb.gameTime + retractedTime;
}

void BladeTrap::RetractIdleUpdate() {
    if (Functioning() && gb.gameTime >= endTime) {
        stateMachine.SetState(this, BT_EXTEND);
    }
}

void BladeTrap::ExtendIdleEnter() {
    Play(GetDescriptor()->anims[BladeTrapDescriptor::ANIM_EXTEND_IDLE], 0.0f);
    endTime = gb.gameTime + extendedTime;
}

void BladeTrap::ExtendIdleUpdate() {
    // A disabled or held trap stays out past its time and retracts on the first update where
    // neither applies.
    if (Functioning() && gb.gameTime >= endTime && !bStayExtended) {
        stateMachine.SetState(this, BT_RETRACT);
    }
}

void BladeTrap::ExtendEnter() {
    BladeTrapDescriptor* d = GetDescriptor();
    Play(d->anims[bRotate ? BladeTrapDescriptor::ANIM_EXTEND : BladeTrapDescriptor::ANIM_EXTEND2], kTween);
}

void BladeTrap::ExtendUpdate() {
    // An extend completes whether the trap functions or not.
    if (AnimDone(bRotate ? BladeTrapDescriptor::ANIM_EXTEND : BladeTrapDescriptor::ANIM_EXTEND2)) {
        stateMachine.SetState(this, BT_EXTEND_IDLE);
    }
}

void BladeTrap::RetractEnter() {
    // Replayed from its start when "Open" comes while retracted.
    QEAnim* a = GetDescriptor()->anims[BladeTrapDescriptor::ANIM_RETRACT];
    if (a && animScript) {
        animScript->SetAnim(a, 1.0f, kTween, QEAnimScript::RESTART);
    }
}

void BladeTrap::RetractUpdate() {
    // Unlike the extend, this waits for the trap to function: if disabled while retracting, it
    // finishes the clip but stays in this state until enabled.
    if (Functioning() && AnimDone(BladeTrapDescriptor::ANIM_RETRACT)) {
        stateMachine.SetState(this, BT_RETRACT_IDLE);
    }
}

void BladeTrap::Dust() {
    if (!pLocalToWorld) {
        return;
    }
    BoundingVolume* box =
        pModel && gQEPropGeometry.pGetModelBoundingVolume ? gQEPropGeometry.pGetModelBoundingVolume(pModel) : nullptr;
    // The mean of the box's width and depth, in units of 50: a box 100 by 60 gives 80 / 50 = 1.6.
    // Height does not count, and without a box the size is 0.
    const f32 size = box ? (box->size.x + box->size.z) * 0.5f / 50.0f : 0.0f;
    EmitDust(kDustParticles, size, GetPos(), QEVector(0.0f, 1.0f, 0.0f), ModelColour());
}
