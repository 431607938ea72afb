// The town's junction, until level scripts can steer traffic: a circle of
// "radius" round the prop that, as a vehicle it names ("vehicleID", up to
// four lines) drives in, sends it the turn (53) onto the road of
// "turnPathID", which it then takes at its next point. A vehicle is told
// once a visit; leaving the circle lets it be told again.
#pragma once

#include "engine/core/scene/QEProp.h"

class PXPathSegment;

class DemoJunctionTrigger : public QEProp {
public:
    enum { MAX_VEHICLES = 4 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;

    Matrix matrix;
    s32 turnPathID;
    f32 radius;
    s32 vehicleIDs[MAX_VEHICLES];
    bool bInside[MAX_VEHICLES];
    s32 vehicleCount;
    PXPathSegment* pTurn; // null when turnPathID names no path
};

QEProp* DemoJunctionTrigger_Create(QEPropDescriptor* descriptor);
