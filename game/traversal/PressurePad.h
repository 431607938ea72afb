// A floor button: it goes down while the hero stands on it and comes back
// up when he leaves. Arriving down sends OnAttach, arriving back up sends
// OnDetach, the two alternating; a lamp (the type's "light" property) is
// lit while it is pressed. Touches: 145 from the hero within 50 units, and
// 75 on the pad's button within 40.
//
// Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/GameProp.h"

struct QEAnim;
struct GameLight;

class PressurePadDescriptor : public GamePropDescriptor {
public:
    enum Anim { IDLE, IDLE_UP, IDLE_DOWN, PRESS, RELEASE, NUM_ANIMS };
    enum { NAME_LENGTH = 32 };
    static constexpr f32 kForceRange = 50.0f;
    static constexpr f32 kButtonRange = 40.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The five animations by name (null where the script lacks one).
    void LoadDone() override;
    void Deinit() override { GamePropDescriptor::Deinit(); }

    QEAnim* anims[NUM_ANIMS];
    char animNames[NUM_ANIMS][NAME_LENGTH];
    char buttonCollision[NAME_LENGTH];
    s32 soundClick; // 0 or PXSOUND_NO_SOUND: none
    s32 soundMoving;
    s32 soundActive;
};

class PressurePad : public GameProp {
public:
    enum State { IDLE, IDLE_UP, IDLE_DOWN, PRESS, RELEASE, NUM_STATES };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override { GameProp::Deinit(); }
    void Resolve() override { GameProp::Resolve(); }
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    PressurePadDescriptor* GetDescriptor() const { return (PressurePadDescriptor*)pDescriptor; }
    int GetState() const { return fsm.GetState(); }

    GameLight* light; // null until found, or when the type has none
    bool bLightLooked;
    PXStateMachine<PressurePad> fsm;
    s32 buttonIndex; // -1: no button sub-object
    bool bTouched;
    bool bUp;
    bool bDown;
    EventMessage onAttach;
    EventMessage onDetach;
    s32 movingVoice;
    s32 activeVoice;

    static const PXStateMachine<PressurePad>::State fsmStates[NUM_STATES];

private:
    void Touch();
    void FindLight();
    void SetLight(bool bOn);
    void Play(int anim);
    bool AnimFinished() const;
    void PlaySound(s32 sound, s32* voice);
    void StopVoice(s32* voice);
    void EnterIdleUp();
    void EnterIdleDown();
    void ExitIdleDown();
    void EnterPress();
    void EnterRelease();
    void UpdatePress();
    void UpdateRelease();
};
