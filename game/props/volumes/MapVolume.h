// Map volumes: invisible boxes of a level, each the area one page of the
// HUD map covers. The HUD map asks which volume of the current level holds
// the hero (IsWithin) and shows that volume's picture, scaled to the box.
//
// The picture is the texture "Fe_000_<level name>_Race" when the disc has
// it; a volume without one is still found (the map then shows its frame
// only). The volumes of a chunk that is not in play are not found.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXVolume.h"

class Material;
class QELevelChunk;
struct LevelInfo;

class MapVolumeDescriptor : public QEPropDescriptor {
public:
    // The front of the global list (newest first), with the working chunk.
    void Init() override;
    void Deinit() override;

    // The list's descriptors whose chunk is in play (one made outside a
    // chunk always is).
    static MapVolumeDescriptor* GetFirstLinkedDesc();
    MapVolumeDescriptor* GetNextLinkedDesc();

    QELevelChunk* pChunk;
    MapVolumeDescriptor* pPrevDesc;
    MapVolumeDescriptor* pNextDesc;

    static MapVolumeDescriptor* pFirstDesc;
};

class MapVolume : public QEProp {
public:
    enum { NAME_LENGTH = 64 };
    // Asks the volume to cover the whole level: its map then spans the
    // world bounds of the level's loaded terrain.
    enum { MSG_MAP_WORLD_EXTENT = 34 };

    // No material, not resolved, the level being loaded.
    void Init() override;
    // "MapNumber", then the base's keys.
    bool LoadLine(QEIniLine* line) override;
    // The box from the placement; the picture when its texture exists.
    void LoadDone() override;
    // The map's extents (twice the box's half sizes).
    void Resolve() override;
    // 34: the map's extents become the level's world extent in X and Z
    // (kept when no terrain is loaded); then the base's.
    void Message(QEMessage* message) override;
    // Clears pCurrMap when it is this volume's picture.
    void Deinit() override;
    // The picture and the list head, as a level starts.
    static void ClearStatics();

    // The first volume of the current level holding pos (newest descriptor,
    // then first instance); its picture becomes pCurrMap. Null when none.
    static MapVolume* IsWithin(const QEVector3& pos);
    // Null before Resolve and without a picture.
    Material* GetMapMaterial() const { return bResolved ? pMapMaterial : nullptr; }
    PXVolume* GetVolume() { return &volume; }

    // The picture of the volume the last successful IsWithin found.
    static Material* pCurrMap;

    PXVolume volume;
    s32 mapNumber;
    f32 mapWidth;
    f32 mapDepth;
    u8 bHasMap;
    u8 bResolved;
    Material* pMapMaterial;
    LevelInfo* pLevel;
};
