// A mobile platform with two animated doors, a back door at the start of
// its path and a front door at its end: the door behind closes, the car
// travels (shaking the camera now and then), the door ahead opens. A type
// with "noanim" skips the door animations and keeps only the travel.
//
// Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/traversal/MobilePlatform.h"

struct QEAnim;

enum {
    MSG_AIRLOCK_OPEN = 272,
    MSG_AIRLOCK_CLOSE = 273,
    MSG_TELEPORT_TO_START = 392,
    MSG_TELEPORT_TO_END = 393,
    MSG_OPEN_BACK = 394,
    MSG_CLOSE_BACK = 395,
};

class AirLockElevatorDescriptor : public MobilePlatformDescriptor {
public:
    enum Anim { IDLE, UP, DOWN, BACK_OPEN, BACK_OPENED, BACK_CLOSE, FRONT_OPEN, FRONT_OPENED, FRONT_CLOSE, NUM_ANIMS };
    static constexpr u32 kSearchBit29 = 1u << 29;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override { MobilePlatformDescriptor::Deinit(); }
    // The nine animations by name, unless "noanim".
    void LoadDone() override;

    // "BackOpened" is looked up like the rest, though no state plays it.
    QEAnim* anims[NUM_ANIMS];
    bool noanim;
};

class AirLockElevator : public MobilePlatform {
public:
    enum State {
        IDLE,
        MOVING_UP,
        MOVING_DOWN,
        FRONT_OPEN,
        FRONT_OPENING,
        FRONT_CLOSE,
        FRONT_CLOSING,
        BACK_OPENING,
        BACK_CLOSING,
        NUM_STATES
    };
    static constexpr f32 kShakeRange = 2500.0f;
    static constexpr f32 kShakeStrength = 18.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override { return MobilePlatform::LoadLine(line); }
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override { MobilePlatform::Resolve(); }
    void Reset() override;
    void Update() override;
    void Draw() override { GameProp::Draw(); }
    void Message(QEMessage* message) override;
    void Event_ReachedEndOfPath() override;
    void Event_ReachedStartOfPath() override;

    AirLockElevatorDescriptor* GetDescriptor() const { return (AirLockElevatorDescriptor*)pDescriptor; }
    int GetState() const { return fsm.GetState(); }
    void SetState(int state) { fsm.SetState(this, state); }

    PXStateMachine<AirLockElevator> fsm;
    f32 shakeTimer;

    static const PXStateMachine<AirLockElevator>::State fsmStates[NUM_STATES];

private:
    void PlayDoorAnim(int anim);
    bool AnimDone() const;
    void SendCamera(QEMessage* message);
    void EnterIdle();
    void EnterMovingUp();
    void EnterMovingDown();
    void EnterFrontOpen();
    void EnterFrontOpening();
    void EnterFrontClose();
    void EnterBackOpening();
    void EnterBackClosing();
    void UpdateTravel();
    void UpdateFrontClosing();
    void UpdateBackClosing();
};
