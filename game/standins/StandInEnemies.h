// The hero's test target until the enemy species land. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

// The demo enemy until the enemies' area lands: it stands where it is
// placed and is a target (search mask: enemy, open to close combat). It
// answers the hero's targeting requests at its aim point (60 above its
// feet), the aim request, its radius (40), boomerang hits (it flashes and
// asks for its own hit sound), bites (it flashes and holds), juggles and a
// hero falling onto it (a flash); while the hero is within
// 400 it tells the hero of an attack every 3 seconds, and it hurts the
// hero it touches.
class DemoEnemy : public QEProp {
public:
    static constexpr u32 CLOSE_COMBAT_BIT = 0x800000;
    static const float kAimHeight;
    static const float kRadius;
    static const float kIntentRange;
    static const float kIntentPeriod;
    static const float kFlashTime;

    void Init() override;
    void Update() override;
    void Message(QEMessage* m) override;
    QEVector3 Aim() const { return GetPos() + QEVector(0.0f, kAimHeight, 0.0f); }

    f32 nextIntentTime = 0.0f;
    f32 flashUntil = 0.0f;
    s32 hits = 0;
    s32 bites = 0;
    f32 charaColRadius = 40.0f;
    // Close combat: slashes taken (every fourth is deflected), the
    // latch's lethal bites, frozen by the latch ("UpdateOff"), and the
    // time its strike follows an announcement (0: none due).
    s32 meleeHits = 0;
    s32 lethalBites = 0;
    u8 bFrozen = 0;
    f32 strikeTime = 0.0f;
};

QEPropDescriptor* DemoEnemy_CreateDescriptor();
QEProp* DemoEnemy_Create(QEPropDescriptor* descriptor);
