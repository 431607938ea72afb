// The iceberg: a small floating slab that an ice boomerang raises where it
// strikes water. It grows out of the water in 0.8 s, bobs for at least six
// seconds carrying whoever rides it (tilting under them), then, once
// nobody is aboard, tips, sinks and fades in 2.5 s and goes back to its
// pool. On an ocean it takes the surface height while it grows and bobs.
//
// Main thread only.
#pragma once

#include "framework/PXProp.h"
#include "framework/PXStateMachine.h"
#include "game/actors/PlatformObject.h"

class PXDropShadow;
class Iceberg;

class IcebergDescriptor : public PXPropDescriptor {
public:
    void Init() override;
    // The platform description from the model box; the shadow prop.
    void LoadDone() override;
    // A free instance placed at pos; false when none is free or there is no room.
    bool Spawn(const QEVector3& pos, const QEVector3& normal, QECollisionResult* hit, bool ocean);
    // The same, answering the iceberg placed.
    Iceberg* SpawnIceberg(const QEVector3& pos, const QEVector3& normal, QECollisionResult* hit, bool ocean);

    PlatformObjectDesc platformDesc;
    PXDropShadow* pShadow;
};

class Iceberg : public PXProp {
public:
    enum State { STATE_INTRO = 0, STATE_IDLE = 1, STATE_SINK = 2 };
    enum { SND_RISE = 42 };
    enum : u32 { WATER_SURFACE = 0x200 };
    static constexpr float kIntroTime = 0.8f;
    static constexpr float kIdleTime = 6.0f;
    static constexpr float kSinkTime = 2.5f;
    static constexpr float kProbeOut = 60.0f;
    static constexpr float kProbeRadius = 49.99998f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // The chunk's swap-in adds the slab's collision switched on; the
    // iceberg keeps its own enable byte (off while free in the pool).
    void OnPropSwapIn() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // False, with the instance back in its pool, when a probe touches anything.
    bool Spawn(const QEVector3& pos, const QEVector3& normal, QECollisionResult* hit, bool ocean);
    int GetState() const { return states.GetState(); }
    IcebergDescriptor* GetDescriptor() const { return (IcebergDescriptor*)pDescriptor; }

    void IntroUpdate();
    void IdleEnter();
    void IdleUpdate();
    void SinkEnter();
    void SinkUpdate();

    PlatformObject platform;
    float scale;
    float yaw;
    float modelAlpha;
    float shadowAlpha;
    float bob;
    QEVector3 position;
    float timer;
    float shadowSize;
    u8 bOcean;
    PXStateMachine<Iceberg> states;

private:
    void TakeOceanHeight();
    void Place(const QEVector3& at);
};
