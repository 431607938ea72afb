// Targets and buttons: props the hero presses by hitting them (boomerang,
// bite, foot, mech punch, explosion or a "Trigger" message). A press plays
// the type's animations, may shake the model and play a sound, and sends
// the "OnBoomerangHit" events; afterwards the target releases and idles,
// or, as a toggle, stays pressed until the next hit. Targets answer the
// hero's look, bite-target and boomerang-target queries so that auto-aim
// finds them. Rows "CLS_Target" and "CLS_Button". Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/GameProp.h"

struct QEAnim;

class TargetDescriptor : public GamePropDescriptor {
public:
    // "reactTypes" bits.
    enum : u32 {
        REACT_FOOT = 1,
        REACT_RANG = 2,
        REACT_RADIZU = 4,
        REACT_BITE = 8,
        REACT_RADIZU_WATER = 16,
        REACT_RADIZU_PUNCH = 32,
    };
    enum : u32 { RANG_ANY = 4 }; // "none" in "rangs": every boomerang presses
    enum : u32 { ENGINE_FLAGS = 0x2000002 };

    void Init() override;
    // The gameplay keys, then the three anim names, "bShakeWhenHit",
    // "bToggle", "sndTargetPressed", "bKeepReleasedAnimAfterHit", "rangs"
    // (ability names; the line replaces the set; unknown names set
    // nothing) and "reactTypes" (words that set bits, or clear them with a
    // trailing "-"; unknown words are ignored).
    bool LoadLine(QEIniLine* line) override;
    // The anims by name from the type's script (null without one).
    void LoadDone() override;

    // The ability bit of a "rangs" name (1 << (n + 2) for name n of the
    // first 17 stone abilities), 0 for any other word.
    static u32 RangBit(const char* name);
    // The "reactTypes" bit of a word without its "-", 0 when unknown.
    static u32 ReactBit(const char* word, bool bIgnoreCase = false);
    // mask with the words of a "reactTypes" line applied left to right.
    static u32 LoadReactTypes(QEIniLine* line, u32 mask, bool bIgnoreCase);

    char idleAnimName[ANIM_NAME_LENGTH];
    char pressedAnimName[ANIM_NAME_LENGTH];
    char releasedAnimName[ANIM_NAME_LENGTH];
    QEAnim* pIdleAnim;
    QEAnim* pPressedAnim;
    QEAnim* pReleasedAnim;
    bool bShakeWhenHit;
    bool bToggle;
    bool bKeepReleasedAnimAfterHit;
    u32 rangs;
    u32 reactTypes;
    int sndTargetPressed; // PXSOUND_NO_SOUND when unset
};

class Target : public GameProp {
public:
    enum State { STATE_HIDDEN = 0, STATE_IDLE, STATE_PRESSED, STATE_RELEASED, STATE_FINAL_SCALE };
    // Per frame, not per second: the swing and the shrink run faster at
    // 60 Hz than at 50 Hz, as the game always did.
    static constexpr f32 kShakeStart = 0.196f;
    static constexpr f32 kShakeFactorPerFrame = -0.75f;
    static constexpr f32 kShakeStop = 0.005f;
    static constexpr f32 kShrinkPerFrame = 0.03f;

    void Init() override;
    // The gameplay keys, then "OnBoomerangHit".
    bool LoadLine(QEIniLine* line) override;
    // Idle; the aim point from "R_Target", else the centre of the bounds.
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    // Not while hidden.
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual void IdleEnter();
    virtual void Idle() {}
    virtual void PressedEnter();
    virtual void Pressed();
    virtual void ReleasedEnter();
    virtual void Released();
    virtual void FinalScaleEnter();
    virtual void FinalScale();

    TargetDescriptor* GetDescriptor() const { return (TargetDescriptor*)pDescriptor; }
    int GetState() const { return machine.GetState(); }
    void SetState(int state, bool force = false) { machine.SetState(this, state, force); }

    QEVector3 rotation;
    PXStateMachine<Target> machine;
    f32 scale;
    f32 shake;
    s32 targetRefPoint;
    QEVector3 targetPosition;
    EventMessage onBoomerangHit;

private:
    // Without bToggle: pressed only from idle; with it: pressed unless
    // pressed, else released. Needs the functioning bit.
    void Press();
    bool AnimDone() const;
    void PlayTargetAnim(QEAnim* anim);
    void AnswerTarget(QEMessage* message);
    void AnswerLook(QEMessage* message);
    bool HandlePunch(const QEMessage* message) const;
};

// 101: a button tells the targets of its first event group that it was hit.
struct ButtonWasHitMsg : QEMessage {
    enum { ID = 101 };
    ButtonWasHitMsg() : word(0), buttonID(0) { id = ID; }
    s32 word;
    s32 buttonID;
};

class Button : public Target {
public:
    void PressedEnter() override;
};
