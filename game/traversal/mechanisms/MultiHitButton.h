// A target that takes several hits: hit N plays the type's "pressedAnimN"
// (N from 1 to 20), and the hit that plays the last of the series
// completes the button: the completion sting, then the target's event,
// once. Row "CLS_MultiHitButton". Main thread only.
#pragma once

#include "game/props/hits/Target.h"

class MultiHitButtonDescriptor : public TargetDescriptor {
public:
    enum { MAX_HITS = 20, SLOTS = MAX_HITS + 1 };
    void Init() override;
    // The target's keys first; then any "pressedAnim" followed by a number
    // (any case): 0 to 20 name that slot, other suffixes are consumed and
    // ignored; then "sndCompleteSting".
    bool LoadLine(QEIniLine* line) override;
    // The pressed anim becomes the idle one; the numbered anims by name.
    void LoadDone() override;

    // Slot n's anim, null when unset or out of range. Slot 0 is stored but
    // never played: hit n plays slot n, from 1.
    QEAnim* HitAnim(int n) const { return (n >= 0 && n < SLOTS) ? pHitAnims[n] : nullptr; }

    char hitAnimNames[SLOTS][ANIM_NAME_LENGTH];
    QEAnim* pHitAnims[SLOTS];
    s32 sndCompleteSting; // 0: none
};

class MultiHitButton : public Target {
public:
    void Init() override;
    void Reset() override;
    // The last hit's anim stays on show.
    void IdleEnter() override;
    void PressedEnter() override;

    MultiHitButtonDescriptor* GetDescriptor() const { return (MultiHitButtonDescriptor*)pDescriptor; }

    s32 hits;
};
