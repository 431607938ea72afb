// The plane's tracer bullets: a pool of ten held by value in each plane.
// Each bullet flies straight for a second, tests a ray from its last to its
// new position each frame and tells the prop it hits by message (170, and a
// collect request 21 from a player's bullets, so shooting a pick-up collects
// it). A player's pool runs on the unscaled frame time. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/StructList.h"
#include "platform/types.h"

class QEProp;
struct CollectRequestMsg;

class FighterBullet {
public:
    enum { POOL_SIZE = 10 };
    static constexpr float kLife = 1.0f;

    struct Bullet {
        Matrix matrix; // -Z along the flight, Y nearest world up
        QEVector4 direction;
        QEVector4 colour;
        f32 speed;
        f32 life;
        f32 length;
        f32 travelled;
    };

    void Init(QEProp* owner, bool player, QEVector4 colour);
    void Deinit();
    // False when all ten fly.
    bool Fire(QEVector3* position, QEVector3* direction, float speed);
    void Clear();
    void SetPlayerBullet(bool b) { playerBullet = b; }
    bool CanFire() const { return bullets.firstUsed > bullets.items; }
    // Every bullet in flight moves exactly once.
    void Update();
    void Draw();
    int InFlight() const { return bullets.Count(); }

    QEProp* owner = nullptr;
    StructList<Bullet> bullets;
    QEVector4 colour = {};
    f32 life = kLife;
    bool playerBullet = false;
    s32 team = 0;

    static int rayCount; // rays cast since start-up (the benchmark reads it)
};

// The collect request of a plane (its bullets', its own each frame, its
// crash's): collector and its position, height 100, radius 400, strength
// 1, broadcast radius 400, level 1.
void FighterBullet_InitCollectRequest(CollectRequestMsg* request, QEProp* collector, int type);
