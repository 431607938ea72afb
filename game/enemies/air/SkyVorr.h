// The sky enemy: a flyer of the air levels that loops a smooth spline built
// from a path segment at 50 units a second and fires its one shot
// ("SkyVorrShotDropShip") when the level tells it to. Driven by messages
// only ("FunctionOn", "FunctionOff", "Fire", "FireMissile"); hits and
// explosions do nothing to it.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/PXSpline.h"
#include "framework/PXStateMachine.h"
#include "game/props/base/GameProp.h"

class Projectile;
struct QEAnim;

class SkyVorrDescriptor : public GamePropDescriptor {
public:
    enum Anim { ANIM_IDLE, ANIM_FLY, ANIM_SHOOT, NUM_ANIMS };
    static const char* const kAnimNames[NUM_ANIMS];

    void Init() override;
    // The animations, "r_shoot" (0 when absent), and out of the explosion
    // messages.
    void LoadDone() override;

    QEAnim* anims[NUM_ANIMS];
    s32 shootRef;
};

class SkyVorr : public GameProp {
public:
    enum State { STATE_DISABLED, STATE_IDLE, STATE_FOLLOW_PATH, STATE_SHOOT, NUM_STATES };
    enum { MSG_FIRE_MISSILE = 302, MSG_FIRE = 340, EVENT_ATTACK = 0 };
    static const PXStateMachine<SkyVorr>::State fsmStates[NUM_STATES];
    static constexpr f32 kSpeed = 50.0f;
    static constexpr f32 kShotSpeed = 800.0f;

    void Init() override;
    // The GameProp keys, "pathID", "pathMoveSpeed".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    void CreateSpline();
    void UpdateSplineMovement();
    void UpdateRotation();
    void ShootProjectile();
    int GetState() const { return stateMachine.GetState(); }
    SkyVorrDescriptor* GetDescriptor() const { return (SkyVorrDescriptor*)pDescriptor; }

    void StateDisabledEnter() {}
    void StateDisabledUpdate() {}
    void StateIdleEnter();
    void StateIdleUpdate() {}
    void StateFollowPathEnter();
    void StateFollowPathUpdate();
    void StateShootEnter();
    void StateShootUpdate();

    PXStateMachine<SkyVorr> stateMachine;
    s32 pathID;
    PXPathIterator pathIterator;
    f32 pathMoveSpeed; // read and kept; the flight is always kSpeed
    QEVector3 velocity;
    PXUniformSpline spline;
    f32 splineTime;
    f32 splineLength;
    f32 speed;
    f32 timeStep;
    Projectile* shot;

private:
    void Play(int anim);
};
