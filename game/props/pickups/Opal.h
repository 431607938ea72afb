// Opals, the common currency pick-up, drawn as camera-facing sprites: the
// fully opaque ones are gathered each frame by the one OpalRenderProp and
// drawn in two batched passes; fading ones are drawn at once. Opal bags are
// worth a whole number of opals in the colour of their bag type.
//
// Main thread only.
#pragma once

#include "engine/render/model/Model.h"
#include "game/props/pickups/Collectable.h"

class Material;
class OpalRenderProp;

class OpalDescriptor : public CollectableDescriptor {
public:
    void Init() override;
    // No model of its own: the render prop type's first model, borrowed.
    void CreateGeometry() override;
    void Deinit() override;
    OpalRenderProp* GetOpalRenderProp();

    OpalRenderProp* pRenderProp;
};

class Opal : public Collectable {
public:
    enum : u32 { FLAG_VISIBLE_BEFORE_CUTSCENE = 0x80000 };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    // The matrix only; the position stays.
    void SetPos(const QEVector3& p) override;
    // Always makes the opal spawnable, whatever b says: the game relies on
    // any opal a spawner touches joining the pool.
    void SetSpawnable(bool b) override;
    void SetState(CollectableState s) override;
    void UpdateShadow() override;
    void CollectingStateInit() override;
    void CollectingState() override;

    OpalDescriptor* GetDescriptor() const { return (OpalDescriptor*)pDescriptor; }
    void ClearData();

    s32 distanceBand;
    bool bCutsceneHidden;
    bool bInBatch; // on the render prop's list for its next draw
    Opal* pNextInBatch;
};

class OpalRenderPropDescriptor : public QEPropDescriptor {
public:
    // The two models every opal shares; read by name elsewhere too.
    static const char* pBaseOpalModelName;
    static const char* pOverlayOpalModelName;

    void Init() override;
    // Both models; a missing one says so (every opal would be invisible).
    void CreateGeometry() override;
    void Deinit() override;

    Model* pModels[2];
};

class OpalRenderProp : public QEProp {
public:
    enum { BATCH_CAPACITY = 1024 };

    void Init() override;
    void Deinit() override;
    void Update() override {}
    // Both passes over this frame's opals, then the list is emptied.
    void Draw() override;

    OpalRenderPropDescriptor* GetDescriptor() const { return (OpalRenderPropDescriptor*)pDescriptor; }
    // Puts the opal at the head of the list, once until the next draw.
    void Add(Opal* opal);
    // Forgets every listed opal (an opal going away empties the list).
    void ClearList();
    int ListedCount() const;

    // Draws count copies of the model; tests and benchmarks may replace it.
    static void (*pDrawBatch)(Model* model, int count, Model::Blob* blobs);
    // The render prop made last (null when none is up).
    static OpalRenderProp* pCurrent;

    Opal* pFirst;
    Model::Blob* pBlobs;
};

class OpalBagDescriptor : public CollectableDescriptor {
public:
    enum { BAG_TYPES = 6 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    s32 numOpals[BAG_TYPES];
    char materialToColor[NAME_LENGTH];
};

class OpalBag : public Collectable {
public:
    static const QEVector4 kBagColours[OpalBagDescriptor::BAG_TYPES];

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Draw() override;
    void CollectingStateInit() override;

    OpalBagDescriptor* GetDescriptor() const { return (OpalBagDescriptor*)pDescriptor; }
    // The bag takes over another item's place (an orb collected before).
    void ReplaceItem(Matrix* at, int platform);
    void ClearData();

    QEVector4 colour;
    Material* pColourMaterial;
    s32 bagType;
    s32 worth;
};
