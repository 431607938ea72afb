// Prop group volumes: invisible boxes that, while the point of interest
// (the camera each frame, the hero at some moments) is inside, switch on
// zones of the chunks, terrain overlay models, a fog, a larger prop draw
// distance and an environment dome; leaving switches them back. CullGroups
// weighs every volume of the chunks in play together and acts only when one
// was entered or left, or when the caller forces it.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXVolume.h"

class Model;
class QELevelChunk;

class PropGroupVolumeDescriptor : public QEPropDescriptor {
public:
    // The front of the global list (newest first), with the working chunk.
    void Init() override;
    void Deinit() override;

    // The list's descriptors whose chunk is in play.
    static PropGroupVolumeDescriptor* GetFirstLinkedDesc();
    PropGroupVolumeDescriptor* GetNextLinkedDesc();

    QELevelChunk* pChunk;
    PropGroupVolumeDescriptor* pPrevDesc;
    PropGroupVolumeDescriptor* pNextDesc;

    static PropGroupVolumeDescriptor* pFirstDesc;
};

class PropGroupVolume : public QEProp {
public:
    enum { MAX_OVERLAYS = 8, OVERLAY_NAME_LENGTH = 32, DOME_NAME_LENGTH = 64 };

    struct Overlay {
        char name[OVERLAY_NAME_LENGTH];
        bool bActive;
        int refCount;
    };

    void Init() override;
    // "enableZone", "overlay..." (one overlay a key, "none" adds none),
    // "propDistanceMultiplier", the fog keys, "rampTime", "envDome".
    bool LoadLine(QEIniLine* line) override;
    // The box from the placement; the dome model when one is named.
    void LoadDone() override;
    // Restores the defaults when the camera is inside; lets its overlays go.
    void Deinit() override;

    // The evaluation of every volume in play against pos (see the .cpp).
    static void CullGroups(const QEVector3& pos, bool force);
    // The level's default fog (when volume is null or holds the fog),
    // multiplier 1 and, for a volume, no dome.
    static void RestoreDefaultValues(PropGroupVolume* volume);
    // The class statics back to an empty level; as a level loads.
    static void ClearStatics();
    // Fills the prop services' culling entry.
    static void InstallServices();

    PXVolume volume;
    u32 enableZones;
    s8 overlays[MAX_OVERLAYS];
    int overlayCountLocal;
    float propDistanceMultiplier;
    bool bUseFog;
    bool bInside;
    float fogNearPlane;
    float fogFarPlane;
    QEVector3 fogColour;
    float rampTime;
    PropGroupVolume* pNextUpdate;
    Model* pEnvDome;
    char envDomeName[DOME_NAME_LENGTH];

    static Overlay overlay[MAX_OVERLAYS];
    static int overlayCount;
    static PropGroupVolume* pUpdateList;
    static PropGroupVolume* pLastFogVolume;
    static float propDistMult;
    static bool bUsePropGroupVolumeFog;

private:
    bool LoadOverlayName(QEIniLine* line);
};
