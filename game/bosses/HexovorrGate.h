// A gate of the split boss's arena. The level opens and closes it with
// "Open" and "Close"; a closing gate that catches the boss hurts it with a
// JeepKillMessage and cannot close again for 12 s, and a gate pushes the
// hero out of its doorway instead of trapping it. After "downTime" closed
// it opens by itself.
//
// Main thread only.
#pragma once

#include "engine/render/model/BoundingVolume.h"
#include "framework/PXStateMachine.h"
#include "game/props/base/CollisionSubObjects.h"
#include "game/props/base/GameProp.h"

class Hexovorr;

class HexovorrGateDescriptor : public GamePropDescriptor {
public:
    enum Anim { ANIM_OPEN, ANIM_CLOSE, ANIM_OPENED, ANIM_CLOSED, ANIM_STRIKE, ANIM_COUNT };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    f32 downTime; // "downTime": seconds closed before it opens again
    QEAnim* anims[ANIM_COUNT];
};

class HexovorrGate : public GameProp {
public:
    enum State { STATE_OPEN = 0, STATE_CLOSED = 1, STATE_OPENING = 2, STATE_CLOSING = 3, STATE_COLLISION = 4,
                 NUM_STATES = 5 };
    static constexpr float kStrikeLockout = 12.0f;
    static constexpr float kPushOut = 500.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Deinit() override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;

    HexovorrGateDescriptor* GetDesc() const { return (HexovorrGateDescriptor*)pDescriptor; }
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state, bool force = false) { stateMachine.SetState(this, state, force); }
    bool IsTyWithinGateBounds() const;
    void PushHeroOut();
    bool GateHasCollidedWithHexovorr();
    void SendStrike();
    bool AnimDone() const;
    void Play(int anim);
    // After a strike test that caught the boss: the gate's own collision
    // and the boss's back on.
    void RestoreStrikeCollision();

    void OpenEnter();
    void ClosedEnter();
    void ClosedUpdate();
    void OpeningEnter();
    void OpeningUpdate();
    void ClosingEnter();
    void ClosingExit();
    void ClosingUpdate();
    void CollisionEnter();
    void CollisionUpdate();

    PXStateMachine<HexovorrGate> stateMachine;
    f32 closedTimer;
    s32 strikeId;
    Hexovorr* strikeTarget;
    bool bStartsAsOpen;
    QECollisionInfo doorCollision;
    f32 strikeLockout;
    BoundingVolume gateBox;
    CollisionSubObjects parts;
    bool bStrikeCollisionOff; // a successful strike test left collision off
};

QEPropDescriptor* HexovorrGateDescriptor_Create();
QEProp* HexovorrGate_Create(QEPropDescriptor* descriptor);
