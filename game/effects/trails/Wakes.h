// Trails on water. Wake is a vehicle's V-shaped ribbon of point pairs laid
// across its travel that spread apart, ride the water surface, fade in and
// out. WakeList gathers the engine's ripple wakes that characters register
// while they draw; the level draws the list once a frame.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PXCircularQueue.h"

class Material;
class QEWake;

class WakeDescriptor : public QEPropDescriptor {
public:
    void Init() override;
};

class Wake : public QEProp {
public:
    enum { MAX_POINTS = 20 };
    static constexpr float kSpreadSpeed = 10.0f;
    static constexpr float kFadeIn = 0.25f;    // of the life
    static constexpr float kFadeOut = 0.7125f; // 1 - 1.15 x 0.25: dark at 0.9625 of the life

    struct WakeData {
        bool segmentStart;
        float expiry;
        QEVector3 spreadVelocity;
        float leftU;
        float rightU;
        QEVector3 left;
        QEVector3 right;
        QEVector4 leftColour;
        QEVector4 rightColour;
        QEVector3 base;
    };

    void Init() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    // bFlag has no effect.
    void Setup(float life, float spread, bool bFlag, float minDistance);
    void Add(QEVector3 pos, QEVector3 dir, QEVector4 colour, float size, bool segmentStart);
    // Points of the run that starts at first (0 the oldest).
    int GetWakeLength(int first);

    Material* pMaterial = nullptr;
    PXCircularQueue<WakeData> points;
    Matrix matrix;
    BoundingVolume box;
    WakeData* pCurrent;
    float life;
    float spread;
    float minDistSq;
    float distSq;
    float halfWidth;
};

namespace WakeList {
enum { MAX_WAKES = 10 };
void Init();
// A positive flag is kept as the water-volume flag. False when the wake is
// listed already or all ten slots are taken.
bool AddToDrawList(QEWake* wake, int flag);
int GetWatervolumeFlag();
void resetList();
// The listed wakes in order, then the list is emptied.
void Draw();
} // namespace WakeList

// The level's wake-list entries.
void WakeList_ServiceInit();
void WakeList_ServiceDraw();
void WakeList_ServiceReset();
u32 WakeList_ServiceFlags();
