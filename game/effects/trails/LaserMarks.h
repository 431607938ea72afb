// Burn marks a sweeping ground laser leaves: a ribbon of quads laid flat on
// the surfaces it hits, in strokes, one mark per sample that moved far
// enough. Each glows, crossfades into a scorch, fades out and goes 3.5 s
// after it was laid.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXCircularQueue.h"

class Material;
struct QECollisionResult;

class OUPLaserMarkListDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // "MinMarkDist".
    bool LoadLine(QEIniLine* line) override;
    // The glow "FX_143" and scorch "FX_142" materials.
    void LoadDone() override;
    void Deinit() override;

    Material* pGlow;
    Material* pScorch;
    float minMarkDist;
    float markLife;
};

class OUPLaserMarkList : public QEProp {
public:
    enum { MAX_MARKS = 30, MAX_VERTICES = 2 * MAX_MARKS };
    static constexpr float kVStep = 0.25f;

    struct Trail {
        bool strokeStart;
        bool fading;
        float expiry;
        QEVector3 left;
        QEVector3 right;
        float leftUVW[3];
        float rightUVW[3];
        QEVector4 leftColour;
        QEVector4 rightColour;
    };

    void Init() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    // direction orients only the first mark of an empty list.
    void Add(QECollisionResult* hit, const QEVector3& direction, bool newStroke);

    OUPLaserMarkListDescriptor* Descriptor() const { return (OUPLaserMarkListDescriptor*)pDescriptor; }

    float runningV;
    QEVector3 lastPos;
    PXCircularQueue<Trail> marks;
};
