// The boulder: a pooled trap that its spawn pool sends down the pool's
// path again and again. It rolls along the path's spline hugging the
// ground, or hops along it in hops that may shrink, after an optional drop
// from above the path in which it fades in. The attack request its trap
// base asks for each frame tells it what it touches: a hero or another
// attackable character is knocked back with one unit of damage and the
// boulder bursts into its "f_" pieces, as it does at the end of its path.
// Once the pieces have flown it is free for the pool again.
//
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXStateMachine.h"
#include "game/enemies/traps/Trap.h"

class PXShatter;
struct AttackRequestMsg;
class TrapSpawnPool;

class BoulderDescriptor : public GamePropDescriptor {
public:
    // The type counts as a trap alone until its lines add more.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    // The burst's settings.
    f32 power;
    f32 upVel;
    f32 life;
    f32 bounce;
    f32 gravity;
    f32 spinrate;
    f32 airResistance;
};

class Boulder : public Trap {
public:
    enum { BOL_FALL = 0, BOL_NORMAL = 1, BOL_FINAL = 2, BOL_SHATTERED = 3 };
    enum { SND_ROLL = 220, SND_BURST = 221, SND_LAND = 223, SND_LAND2 = 1112 };
    static constexpr f32 BOL_MAX_SHAKE_DIST = 2250000.0f; // 1500 squared
    static constexpr f32 kKnockBack = 350.0f;
    static constexpr f32 kFallSpin = 2.5f;
    static constexpr f32 kDustPeriod = 0.2f;
    static constexpr f32 kNearGround = 20.01f;
    static constexpr f32 kMinHop = 20.0f;
    static constexpr f32 kLandingHold = 0.5f;
    static constexpr f32 kProbe = 300.0f;
    static constexpr f32 kSoundFade = 0.25f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Disable() override;

    void InitFall();
    void UpdateFall();
    void InitNormal();
    void UpdateNormal();
    void InitFinal();
    void ShatteredUpdate();

    int GetState() const { return stateMachine.GetState(); }
    BoulderDescriptor* GetDescriptor() const { return (BoulderDescriptor*)pDescriptor; }
    // Whether the pool's type rolls its props (else they hop).
    bool Rolls() const;

    TrapSpawnPool* pPool;
    PXShatter* pShatter;
    int waypointIndex;
    f32 progress;
    f32 fallTime;
    f32 fallDistance;
    f32 fallSpinRate;
    f32 rollAngle;
    f32 rollSpinRate;
    f32 hopSpinRate;
    f32 hopHeight;
    f32 hopLength;
    QEVector4 startPoint;
    QEVector4 endPoint;
    QEVector3 startNormal;
    QEVector3 endNormal;
    QEVector4 startColour;
    QEVector4 endColour;
    f32 dustTime;
    f32 landingSoundHold;
    int landingVoices[2];
    bool bRolling;
    PXSoundFader rollingSound;
    f32 timeSinceLoading;
    PXStateMachine<Boulder> stateMachine;
    Matrix ownMatrix; // where the boulder stands when its type has no model

private:
    void Spawn();
    void HitTest(AttackRequestMsg* request);
    void SetUpBounce();
    void Spin(f32 angle);
    void ProjectOnGround(QEVector4* point, QEVector3* normal, QEVector4* colour);
    void CreateHitFX();
    void GroundDust();
    void AddShadow();
    void Rumble();
    void StopShake();
    void StartLandingSounds();
    void StopLandingSounds();
    void SetModelColour(const QEVector4& c);
    // The matrix facing along dir, scaled by the pool's scale (its
    // translation kept).
    void FaceAlong(const QEVector3& dir);
};
