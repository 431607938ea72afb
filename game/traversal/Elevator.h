// A lift: the post sub-object "m_Post" and the collision "c_collide01" rise
// and fall between two heights, gaining speed as they go, overshoot and
// settle on arrival, then wait. With a wait time it cycles by itself; with
// none it waits for Up (400) and Down (401). Props of one type that attach
// as riders are moved with the post by 126.
//
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/props/base/GameProp.h"

enum {
    MSG_ELEVATOR_UP = 400,
    MSG_ELEVATOR_DOWN = 401,
};

class ElevatorDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // A model without "m_Post" or "c_collide01" leaves the type unusable
    // (logged): its instances stand still.
    void LoadDone() override;
    void Deinit() override { GamePropDescriptor::Deinit(); }

    f32 maxHeight;
    f32 minHeight;
    f32 maxUpSpeed;   // units per frame
    f32 maxDownSpeed; // units per frame
    f32 waitTime;
    f32 postHeight;
    // One value, two uses: the move sound is let go this
    // many units before a stop, and fades out over this many seconds.
    f32 moveSoundFadeOutTime;
    s32 moveSound;            // PXSOUND_NO_SOUND when unset
    s32 stopSound;
    s32 postIndex;    // "m_Post", -1 when missing
    s32 collideIndex; // "c_collide01", -1 when missing
    bool bUsable;
};

class Elevator : public GameProp {
public:
    enum State { START, WAIT, GOING_UP, GOING_DOWN, SHUDDER };
    static constexpr f32 kShudderTime = 0.5f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    ElevatorDescriptor* GetDescriptor() const { return (ElevatorDescriptor*)pDescriptor; }

    QEVector3 postOrigin;
    Matrix postMatrix;
    QEProp* rider; // the last non-hero prop that attached
    s32 riderCount;
    bool bMoving; // the move sound should play
    f32 acceleration; // units per frame gained per second
    f32 waitTime;     // 0: waits for Up and Down
    f32 startHeight;
    f32 speed; // units per frame
    f32 height;
    f32 timer;
    f32 lastMoveStart;
    s32 state;
    bool bAtTop;
    bool bHasCrossFader;
    PXSoundCrossFader moveSound;

private:
    void Step();
    // One frame's travel, +1 up or -1 down; true on arrival.
    bool Move(f32 direction);
    void Bounce();
    void Arrive(bool bTop);
    // Riders of the recorded type follow a change of height.
    void CarryRiders(f32 delta);
    void DetachRiderType();
    void SetPostHeight();
};
