// The blade trap: blades that come out of their housing and go back in on
// a timed cycle (retracted for retractedTime, the extend animation,
// extended for extendedTime, the retract animation). Level scripts hold
// the blades out ("Close") or send them in ("Open"); "Enable" and
// "Disable" can raise a dust puff. The trap drives only its animations:
// it sends no damage of its own, and the level data gives the blades
// whatever harms the hero.
//
// Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/enemies/traps/Trap.h"

struct QEAnim;

class BladeTrapDescriptor : public GamePropDescriptor {
public:
    enum {
        ANIM_RETRACT_IDLE = 0,
        ANIM_RETRACT_IDLE2,
        ANIM_EXTEND_IDLE,
        ANIM_EXTEND,
        ANIM_EXTEND2,
        ANIM_RETRACT,
        ANIM_BASE,
        ANIM_COUNT
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The names become animations of the type's script; then the PROP_Trap
    // bit follows bDisplayAsTrap, whatever searchMask said of it.
    void LoadDone() override;

    char animNames[ANIM_COUNT][ANIM_NAME_LENGTH];
    QEAnim* anims[ANIM_COUNT];
    bool bDisplayAsTrap;
};

class BladeTrap : public Trap {
public:
    enum { BT_NONE = 0, BT_RETRACT_IDLE = 1, BT_EXTEND_IDLE = 2, BT_EXTEND = 3, BT_RETRACT = 4 };
    enum { MSG_OPEN = 272, MSG_CLOSE = 273 };
    static constexpr int kDustParticles = 5;
    static constexpr f32 kTween = 0.15f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    void RetractIdleEnter();
    void RetractIdleUpdate();
    void ExtendIdleEnter();
    void ExtendIdleUpdate();
    void ExtendEnter();
    void ExtendUpdate();
    void RetractEnter();
    void RetractUpdate();

    int GetState() const { return stateMachine.GetState(); }
    BladeTrapDescriptor* GetDescriptor() const { return (BladeTrapDescriptor*)pDescriptor; }

    f32 extendedTime;
    f32 retractedTime;
    bool bStartOpen;
    bool bStayExtended;
    bool bSpawnDust;
    bool bRotate;
    f32 endTime;
    PXStateMachine<BladeTrap> stateMachine;

private:
    void Play(QEAnim* anim, f32 tween);
    // Whether the state's animation has run out. A missing animation counts
    // as run out: the one still playing may loop and never finish, which
    // would hold the trap in Extend or Retract for good.
    bool AnimDone(int anim) const;
    bool Functioning() const;
    void Dust();
};
