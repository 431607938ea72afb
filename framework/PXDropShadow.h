// Blob shadows: a textured square lying on the ground under characters,
// props and critters. A prop (creation-table row "CLS_PXDropShadow") whose
// descriptor names the material ("Material"), the colour ("ShadowColour"),
// how many shadows a frame may queue ("listSize") and the world scale of
// the downward ray ("unitSize"). Game code queues shadows while it updates,
// at a known ground point (Add) or under a position (AddCastDown); the
// prop's Draw draws the queue and empties it. A one-off shadow can also be
// drawn at once (Draw with a position). Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/StructList.h"

struct QECollisionResult;

class PXDropShadowDescriptor : public QEPropDescriptor {
public:
    // The base's Init, then listSize 50, unitSize 1, a white colour.
    void Init() override;
    // The base's keys first, then "listSize" (a negative size counts as 0,
    // one above 4096 as 4096), "unitSize" (above 0) and "ShadowColour"
    // (r g b a).
    bool LoadLine(QEIniLine* line) override;
    // The base's geometry; the shadow material is made here when the
    // engine's prop geometry table makes no materials.
    void CreateGeometry() override;
    // Releases a material made here, then the base's Deinit.
    void Deinit() override;

    static QEPropDescriptor* Create();

    int listSize;
    float unitSize;
    QEVector4 shadowColour; // the queue draw gives each shadow its own alpha on a copy
    bool bOwnMaterial;
};

class PXDropShadow : public QEProp {
public:
    struct ShadowStruct {
        Matrix matrix; // rows X, the ground normal, Z and the position
        float size;    // half the quad's side
        float alpha;
    };

    // The base's LoadDone, then the queue (listSize entries).
    void LoadDone() override;
    // Frees the queue, then the base's Deinit.
    void Deinit() override;
    // Empties the queue.
    void Reset() override;
    // Draws every queued shadow and empties the queue.
    void Draw() override;

    // A shadow at a ground point with that ground's normal, drawn at half
    // the alpha; nothing on ground steeper than about 41 degrees or with
    // the queue full.
    void Add(const QEVector3& position, const QEVector3& normal, float size, float alpha);
    // A shadow on the ground found by a short ray down from position (from
    // 0.01 to 20 world units over unitSize); with fadeHeight it shrinks with
    // the height above the ground and vanishes at fadeHeight.
    void AddCastDown(const QEVector3& position, float size, float alpha, float fadeHeight);
    // One shadow drawn now at position, lying on the hit's ground (flat
    // when hit is null).
    void Draw(const QEVector3& position, float size, float alpha, QECollisionResult* hit);

    PXDropShadowDescriptor* GetDescriptor() const { return (PXDropShadowDescriptor*)pDescriptor; }
    int GetQueuedCount() const { return shadows.Count(); }

    static QEProp* Create(QEPropDescriptor* descriptor);

    StructList<ShadowStruct> shadows;

private:
    void DrawQuad(const Matrix& matrix, float size, const QEVector4& colour);
};

// The frame of a shadow on ground with normal n at point p: rows
// unit((1, 0, 0) x n), n, and their cross product, and the translation p
// raised by 1 in Y. Flat ground gives the identity rotation.
void PXDropShadow_GroundFrame(Matrix* out, const QEVector3& n, const QEVector3& p);
