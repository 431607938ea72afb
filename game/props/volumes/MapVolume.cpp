/*
 * Finds the box that holds a position and keeps its map picture in the shared pCurrMap.
 * Descriptors link themselves into a global list, and IsWithin walks those in play and their
 * instances. A volume is filled in steps: Init notes the current level, LoadDone builds the box
 * and looks for the picture, and Resolve works out the map extents and lets GetMapMaterial hand
 * the picture out. A world extent message has to come after Resolve, which would overwrite its
 * result.
 */
#include "game/props/volumes/MapVolume.h"

#include <cstdio>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/material/Material.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/props/base/ChunkDescriptorList.h"

MapVolumeDescriptor* MapVolumeDescriptor::pFirstDesc = nullptr;
Material* MapVolume::pCurrMap = nullptr;

// ------------------------------------------------------------------ descriptor and its list

void MapVolumeDescriptor::Init() {
    QEPropDescriptor::Init();
    ChunkDescriptorList_Link(this);
}

void MapVolumeDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    QEPropDescriptor::Deinit();
}

MapVolumeDescriptor* MapVolumeDescriptor::GetFirstLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pFirstDesc);
}

MapVolumeDescriptor* MapVolumeDescriptor::GetNextLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pNextDesc);
}

// ------------------------------------------------------------------ the volume

void MapVolume::Init() {
    QEProp::Init();
    mapNumber = 0;
    mapWidth = mapDepth = 0.0f;
    bHasMap = bResolved = 0;
    pMapMaterial = nullptr;
    pLevel = Level::GetCurrentLevel();
}

bool MapVolume::LoadLine(QEIniLine* line) { return line->LoadInt("MapNumber", &mapNumber) || QEProp::LoadLine(line); }

void MapVolume::LoadDone() {
    QEProp::LoadDone();
    volume.Init(loadInfo.matrix);
    char name[NAME_LENGTH];
    char file[NAME_LENGTH + 8];
    // A level named "Cave" gives "Fe_000_Cave_Race", and ".tex" is added only for the file test.
    // Without the file no material is created and bHasMap stays 0.
    snprintf(name, sizeof(name), "Fe_000_%s_Race", pLevel && pLevel->name ? pLevel->name : "");
    snprintf(file, sizeof(file), "%s%s", name, ".tex");
    if (FileSys_Exists(file, nullptr)) {
        pMapMaterial = Material::Create(name);
        bHasMap = pMapMaterial != nullptr;
    }
}

void MapVolume::Resolve() {
    QEProp::Resolve();
    bResolved = 1;
    mapWidth = 2.0f * volume.GetWidth();
    mapDepth = 2.0f * volume.GetDepth();
}

void MapVolume::Message(QEMessage* message) {
    if (message->id == MSG_MAP_WORLD_EXTENT) {
        Level::SetupWorldMinMax(nullptr);
        LevelInfo* level = Level::GetCurrentLevel();
        // Without loaded terrain the bounds stay empty or inverted: the box's own
        // extents are kept rather than a negative map.
        if (level && level->worldMin.x < level->worldMax.x && level->worldMin.z < level->worldMax.z) {
            mapWidth = level->worldMax.x - level->worldMin.x;
            mapDepth = level->worldMax.z - level->worldMin.z;
        }
    }
    // The base gets every message, including the one handled here.
    QEProp::Message(message);
}

void MapVolume::ClearStatics() {
    pCurrMap = nullptr;
    MapVolumeDescriptor::pFirstDesc = nullptr;
}

void MapVolume::Deinit() {
    if (pMapMaterial) {
        // The shared pointer is cleared before the material is destroyed, or it would be left
        // dangling.
        if (pCurrMap == pMapMaterial) {
            pCurrMap = nullptr;
        }
        pMapMaterial->Destroy();
        pMapMaterial = nullptr;
    }
    bHasMap = 0;
    QEProp::Deinit();
}

MapVolume* MapVolume::IsWithin(const QEVector3& pos) {
    LevelInfo* level = Level::GetCurrentLevel();
    for (MapVolumeDescriptor* d = MapVolumeDescriptor::GetFirstLinkedDesc(); d; d = d->GetNextLinkedDesc()) {
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            MapVolume* v = static_cast<MapVolume*>(p);
            // Compares the level noted in Init, so volumes of another level are passed over even
            // if their box holds pos.
            if (v->pLevel == level && v->volume.IsWithin(pos, nullptr)) {
                pCurrMap = v->GetMapMaterial();
                return v;
            }
        }
    }
    // A miss leaves pCurrMap as it was, so callers must go by the returned pointer.
    return nullptr;
}
