// Water volumes: props that place a box of water (PXVolume) in a level, and
// the static queries over every enabled one of the loaded chunks that tell
// swimmers, floating props and splashes whether a point is in water, where
// the surface is and which kinds of water hold it.
//
// A descriptor is in the global list from its Init to its Deinit, so the
// queries see exactly the water of loaded chunks. Its "volumeType" line
// names kinds from a table that derived descriptors supply (the framework's
// own has none and leaves the line to others). A box tilted out of the
// horizontal is warned about at load: its Y range is taken from two corners.
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXVolume.h"
#include "platform/types.h"

// One name a "volumeType" line may give, and its bit; a table ends with a
// null name.
struct PXWaterVolumeTypeName {
    const char* name;
    u32 bit;
};

class PXWaterVolumeDescriptor : public QEPropDescriptor {
public:
    // The base's Init, volumeType 0, and the front of the global list.
    void Init() override;
    // The base's Deinit, and out of the list.
    void Deinit() override;
    // The base's keys; then, with a name table, "volumeType": each word that
    // names a kind (ignoring case) adds its bit, and the line is consumed
    // whatever its words.
    bool LoadLine(QEIniLine* line) override;

    // For the creation table.
    static QEPropDescriptor* Create();

    u32 volumeType = 0;
    const PXWaterVolumeTypeName* pTypeNames = nullptr;
    // The global list's link (it hides the base's link in the chunk's list,
    // which the engine reaches through the base class).
    PXWaterVolumeDescriptor* pNext = nullptr;

    static PXWaterVolumeDescriptor* pFirstDesc;
};

class PXWaterVolume : public QEProp {
public:
    // The base's LoadDone, then the box from the placement.
    void LoadDone() override;
    void Deinit() override;
    // Whether the queries count this volume; derived classes decide.
    virtual bool IsEnabled() { return true; }

    // Whether p lies in an enabled water volume; *surface (may be null) the
    // highest top among those holding it, *types (may be null, cleared
    // first) the OR of their descriptors' kinds.
    static bool IsWithin(const QEVector3& p, float* surface, int* types);
    // The highest top of the enabled volumes over p in X and Z, -1e11 when
    // none.
    static float GetWaterSurface(const QEVector3& p);
    // Whether the static ground straight below p (within depth; items whose
    // flags share a bit with ignore are passed over) lies in water: *surface
    // (may be null) the highest top among the volumes holding that ground
    // point, *result (may be null) the ground's hit. False, and neither
    // written, when no ground lies within depth.
    static bool GetWaterHeight(const QEVector3& p, float depth, float* surface, QECollisionResult* result,
                               int ignore);

    static QEProp* Create(QEPropDescriptor* descriptor);

    PXVolume volume;
};
