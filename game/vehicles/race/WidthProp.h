// A marker that sets the track width at one point of a race path: its Box
// scale gives the width (its horizontal diagonal), written into the path
// point's fourth value as a negative number at Resolve, where the race
// route's width rule reads it. It has no model and does nothing after
// Resolve. Keys: pathSegmentID (the path segment prop), Point (1-based),
// Box { pos rot scale }.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

class PXPathSegment;

class WidthPropDescriptor : public QEPropDescriptor {
public:
    void Init() override;

    Matrix matrix; // identity: the marker's matrix
};

class WidthProp : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;

    int pathSegmentID;
    PXPathSegment* pPathSegment; // after Resolve; null when the id names no path
    int pointIndex;              // 0-based after LoadDone
    float halfWidth;
};

// For the creation table.
QEProp* WidthProp_Create(QEPropDescriptor* descriptor);
