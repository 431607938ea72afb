// Tyre marks behind a race kart's wheels: one track per wheel, each a
// ribbon of point pairs laid across the travel on the hit surface, broken
// into runs where a wheel left the ground. Marks fade over their last two
// seconds and go after ten.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXCircularQueue.h"

class Material;
struct QECollisionResult;

class SkidMarkDescriptor : public QEPropDescriptor {};

struct SkidMarkPoint {
    QEVector3 left;
    QEVector3 right;
    QEVector4 colour;
    float expiry;
    bool segmentStart;
};

class SkidMark : public QEProp {
public:
    static constexpr float kLife = 10.0f;
    static constexpr float kLift = 1.5f;

    struct Track {
        QEVector3* pWheel;
        float drop;
        float halfWidth;
        bool bWasMarking;
    };

    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    void Setup(int trackCount, QEVector3** wheelPositions, float* drops, float* halfWidths, int pointsPerTrack);
    // scale: only its length is used (the kart passes its unit forward, so
    // the widths stay as set up). A null hit adds nothing and breaks every
    // run.
    void Add(QECollisionResult* hit, const QEVector3& scale, const QEVector3& dir, bool* wheelOnGround);
    // Every track's run ends (the kart stopped marking).
    void Break();

    Material* pMaterial = nullptr;
    int trackCount = 0;
    Track* pTracks = nullptr;
    PXCircularQueue<SkidMarkPoint>* pPoints = nullptr;
    bool bFirstAdd = false;

private:
    void FreeTracks();
};
