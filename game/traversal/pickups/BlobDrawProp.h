// A blob draw prop ("CLS_BlobDrawProp") scatters copies of one model from
// the level data's "BlobArray" block (each sub-line one copy, with "pos",
// "rot", "scale", "color" or "groundColor") and draws them all in one
// batch per enabled sub-object. Copies fade across the last band before
// maxBlobDrawDist and are invisible at or beyond it. Sub-objects named
// "C_..." (any case) are hidden.
//
// Main thread only.
#pragma once

#include "engine/render/model/Model.h"
#include "framework/PXProp.h"
#include "game/traversal/pickups/PickupShared.h"

class BlobDrawPropDescriptor : public PXPropDescriptor {
public:
    static constexpr f32 kDefaultMaxDist = 5000.0f;
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    f32 maxBlobDrawDist;
};

class BlobDrawProp : public PXProp {
public:
    // The fading band: v = 8 x (1 - (1 - d2 / m2)^2), level 7 fades.
    enum { FADE_LEVELS = 8, FADE_LEVEL = 7 };

    void Init() override;
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override {}
    void Draw() override;

    BlobDrawPropDescriptor* GetDescriptor() const { return (BlobDrawPropDescriptor*)pDescriptor; }
    // Grows the model's whole box by the spread of the blobs.
    void ResizeBoundingBox();
    // The alpha of every blob for a view at eye.
    void UpdateAlphas(const QEVector3& eye);
    // One batch per enabled sub-object.
    void SubmitBatches();

    // Draws one batch; tests and benchmarks may replace it.
    static void (*pSubmitBatch)(Model* model, int count, Model::Blob* blobs, int subObject);

    s32 blobCount;
    Model::Blob* pBlobs;
    PickupBlock blobBlock;
};
