// The camp's sign knocker: the first time the hero walks within "range"
// (default 300) of it, it sends the sign "signID" the kill message (146)
// from its own place, as the crab submersible driving into the sign would,
// so that the sign topples away from it. Once only.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

class DemoSignKnocker : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;

    alignas(16) Matrix placement;
    s32 signId;
    f32 range;
    bool bSent;
};

QEProp* DemoSignKnocker_Create(QEPropDescriptor* descriptor);
