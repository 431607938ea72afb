// Ribbon trails drawn as immediate-mode strips between two moving edge
// points: the glide trail (a member of projectiles and the hero's effects,
// smoothed by an inserted pair), the boomerang's five-node ribbon and the
// missile's smoke ribbon, whose points age, fade in and out and expire.
// Each keeps its points in a circular queue and draws the oldest first.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXCircularQueue.h"

class Material;

// The oldest item of a ribbon's queue goes (nothing when it is empty).
template <class T>
void Ribbon_DropOldest(PXCircularQueue<T>& q) {
    if (q.count > 0) {
        q.start = (q.start + 1) % q.capacity;
        q.count--;
    }
}

template <class T>
void Ribbon_Empty(PXCircularQueue<T>& q) {
    q.count = 0;
    q.start = 0;
}

struct GlideTrailPoint {
    QEVector3 edge0;
    QEVector3 edge1;
};

class GlideTrail {
public:
    enum : int {
        FLAG_BLUE = 16,  // wins over orange
        FLAG_ORANGE = 8,
    };
    static constexpr float kAddInterval = 0.032258064f; // 1/31 s
    static constexpr float kSmoothBlend = 0.42857143f;  // 3/7

    // pointCount pairs; "R_GlideTrail" when materialName is null.
    void Init(int pointCount, const char* materialName);
    void Deinit();
    void Clear();
    void SetColour(const QEVector4& c) { colour = c; }
    // The current edges (by value: lift raises both).
    void Update(QEVector3 edge1, QEVector3 edge0, int flags, float lift);
    void Draw();
    // The ribbon moves with an owner that jumped.
    void Teleport(const QEVector3& offset);

    QEVector4 colour = {0.0f, 0.0f, 0.0f, 0.0f};
    Material* pMaterial = nullptr;
    bool bEnabled = false;
    PXCircularQueue<GlideTrailPoint> points;
    GlideTrailPoint pending[2] = {}; // 0 the newest pair handed in, 1 the one before
    float addTimer = 0.0f;
};

struct TrailNode {
    QEVector3 a;
    QEVector3 b;
};

class BoomerangTrail {
public:
    enum { NODES = 5 };

    // The boomerang passes a head brightness of 0.5.
    void Init(const char* materialName, float headBrightness);
    void Deinit();
    void Reset();
    void Update(const QEVector3& a, const QEVector3& b);
    void Draw();

    PXCircularQueue<TrailNode> nodes;
    QEVector3 currentA = {};
    QEVector3 currentB = {};
    Material* pMaterial = nullptr;
    float headBrightness = 0.0f;
    int updateCounter = 0;
};

class MissileTrail : public QEProp {
public:
    struct TrailData {
        QEVector3 left;
        QEVector3 right;
        float leftV;
        float rightV;
        float alpha;
        float life;
    };

    void Init() override;
    void Deinit() override;
    void Reset() override;
    void Draw() override;

    // rate: points emitted per second (a point lives pointCount / rate s).
    void Setup(const char* materialName, int pointCount, float rate);
    // The scene's update does nothing: the owner calls the one below.
    using QEProp::Update;
    // back: the direction the smoke streams out behind the owner.
    void Update(const QEVector3& pos, const QEVector3& back, float spread);
    bool IsFinished() const { return points.count == 0; }

    Material* pMaterial = nullptr;
    float emitTimer = 0.0f;
    float emitRate = 0.0f;
    bool bEmitting = false;
    PXCircularQueue<TrailData> points;
};

// The gameplay props' trail entries (a glide trail of that many pairs).
void* GlideTrail_ServiceCreate(int length);
void GlideTrail_ServiceClear(void* trail);
void GlideTrail_ServiceSetActive(void* trail, bool bActive);
void GlideTrail_ServiceUpdate(void* trail, const QEVector3& edge0, const QEVector3& edge1);
void GlideTrail_ServiceDraw(void* trail);
void GlideTrail_ServiceDestroy(void* trail);
