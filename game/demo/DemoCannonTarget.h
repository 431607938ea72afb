// The manned cannon's target in the demo (MechYard's cannon chunk): a demo
// prop (its model, place and draw) standing in a collision sphere of
// "radius" (default 150) that the cannon's beams hit, counting the hits
// and the damage they bring (HitByProjectileMessage, 170), and knocking
// the cannon "cannonID" (KnockMessage, 157) every "knockInterval" seconds
// (default 3) of play, so that the manned cannon's meter falls. The type
// must be dynamic to be updated; it does not fall as other dynamic demo
// props do. Creation table row "CLS_DemoCannonTarget".
//
// Main thread only.
#pragma once

#include "game/demo/DemoProp.h"

class DemoCannonTarget : public DemoProp {
public:
    static constexpr f32 kDefaultRadius = 150.0f;
    static constexpr f32 kDefaultKnockInterval = 3.0f;

    void Init() override;
    // "cannonID", "radius", "knockInterval"; then the demo prop's.
    bool LoadLine(QEIniLine* line) override;
    // The sphere, standing at the place (never the falling ball's).
    void Resolve() override;
    // The knock clock starts again; the counts are kept.
    void Reset() override;
    // Counts down the knock clock by the frame time.
    void Update() override;
    void Message(QEMessage* message) override;

    s32 cannonId;
    f32 radius;
    f32 knockInterval;
    f32 knockTimer;
    s32 hits;
    f32 damage;
    s32 knocksSent;
    bool bSphereAdded;
};

QEProp* DemoCannonTarget_Create(QEPropDescriptor* descriptor);
