/*
 * Switches zones, terrain overlays, fog, prop draw distance and the environment dome as a point
 * moves in and out of boxes placed in the level. Each volume's ini lines fill its settings and
 * claim slots in an overlay table shared by the volumes. CullGroups then walks the descriptors in
 * play, lists the volumes whose inside state changed (or all it walks when forced), merges their
 * wishes and hands the result to the scene manager and Level. The statics carry state between
 * evaluations, so ClearStatics has to run before a new level's descriptors and volumes register,
 * and Deinit gives back what a volume holds.
 */
#include "game/props/volumes/PropGroupVolume.h"

#include <cctype>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "game/flow/level/Level.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/ChunkDescriptorList.h"
#include "platform/os.h"

PropGroupVolumeDescriptor* PropGroupVolumeDescriptor::pFirstDesc = nullptr;
// Slots are shared by name. A slot with refCount 0 is free for a new name, though the old name
// stays in it until then.
PropGroupVolume::Overlay PropGroupVolume::overlay[MAX_OVERLAYS];
// One past the highest slot used since ClearStatics. Releasing a slot does not lower it, so
// CullGroups still visits released slots and sends their names as inactive.
int PropGroupVolume::overlayCount = 0;
PropGroupVolume* PropGroupVolume::pUpdateList = nullptr;
// The volume whose fog was last handed to Level; null stands for the level's default fog.
PropGroupVolume* PropGroupVolume::pLastFogVolume = nullptr;
float PropGroupVolume::propDistMult = 1.0f;
bool PropGroupVolume::bUsePropGroupVolumeFog = true;

// ------------------------------------------------------------------ descriptor and its list

void PropGroupVolumeDescriptor::Init() {
    QEPropDescriptor::Init();
    ChunkDescriptorList_Link(this);
}

void PropGroupVolumeDescriptor::Deinit() {
    // Unlinked first, so a walk of the list cannot reach a descriptor the base has already taken
    // down.
    ChunkDescriptorList_Unlink(this);
    QEPropDescriptor::Deinit();
}

PropGroupVolumeDescriptor* PropGroupVolumeDescriptor::GetFirstLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pFirstDesc);
}

PropGroupVolumeDescriptor* PropGroupVolumeDescriptor::GetNextLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pNextDesc);
}

// ------------------------------------------------------------------ loading

namespace {

// Whether field begins with "overlay", ignoring case.
bool IsOverlayKey(const char* field) {
    static const char kKey[] = "overlay";
    for (int i = 0; kKey[i]; i++) {
        // A field shorter than the key stops at its terminator, which equals no letter: "over"
        // fails at i = 4 and nothing past its end is read.
        if (tolower((unsigned char)field[i]) != kKey[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

void PropGroupVolume::Init() {
    QEProp::Init();
    enableZones = 0xFFFFFFFFu;
    // Filling with 0xFF bytes makes each s8 entry read -1, which is no slot; overlayCountLocal
    // tells how many entries are in use.
    memset(overlays, -1, sizeof overlays);
    overlayCountLocal = 0;
    propDistanceMultiplier = 1.0f;
    bUseFog = false;
    // A new volume counts as entered: its first evaluation outside it
    // switches its zones off.
    bInside = true;
    fogNearPlane = 10000.0f;
    fogFarPlane = 100000.0f;
    fogColour = QEVector(1.0f, 1.0f, 1.0f);
    rampTime = 3.0f;
    pNextUpdate = nullptr;
    pEnvDome = nullptr;
    envDomeName[0] = '\0';
}

// Returns true for a key that begins with "overlay" even when its name is refused, so LoadLine
// does not pass the line on to QEProp. A name already held gains a reference, and a new one takes
// the first free slot: two volumes naming the same overlay store the same index and its refCount
// is 2.
bool PropGroupVolume::LoadOverlayName(QEIniLine* line) {
    const char* field = line->GetFieldName();
    if (!field || !IsOverlayKey(field)) {
        return false;
    }
    const char* name = line->GetString(0);
    if (!name || Str_CompareIgnoreCase(name, "none") == 0) {
        return true;
    }
    // A slot has 32 bytes including the terminator, so 31 characters fit. This test keeps the
    // strcpy below within the slot.
    if (strlen(name) >= OVERLAY_NAME_LENGTH) {
        OSReport("props: warning: overlay name \"%s\" is longer than %d characters; ignored\n", name,
                 OVERLAY_NAME_LENGTH - 1);
        return true;
    }
    // A ninth overlay on one volume, or a ninth distinct name in the
    // shared table, has nowhere to go: it is left out.
    if (overlayCountLocal >= MAX_OVERLAYS) {
        OSReport("props: warning: overlay \"%s\" beyond %d on one volume; ignored\n", name, MAX_OVERLAYS);
        return true;
    }
    int index = -1;
    for (int i = 0; i < overlayCount; i++) {
        if (overlay[i].refCount > 0 && Str_CompareIgnoreCase(overlay[i].name, name) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        for (int i = 0; i < MAX_OVERLAYS; i++) {
            if (overlay[i].refCount == 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            OSReport("props: warning: overlay \"%s\" beyond the %d the level holds; ignored\n", name,
                     MAX_OVERLAYS);
            return true;
        }
        strcpy(overlay[index].name, name);
        overlay[index].bActive = false;
        overlay[index].refCount = 0;
        // The first free slot is at most overlayCount, so the range stays without gaps. With three
        // slots counted and slot 1 released, the next new name takes 1 and the count stays 3; with
        // none released it takes slot 3 and the count becomes 4.
        if (index == overlayCount) {
            overlayCount++;
        }
    }
    overlay[index].refCount++;
    overlays[overlayCountLocal++] = (s8)index;
    return true;
}

bool PropGroupVolume::LoadLine(QEIniLine* line) {
    int zones = 0;
    if (line->LoadInt("enableZone", &zones)) {
        enableZones = (u32)zones;
        return true;
    }
    if (line->IsField("envDome")) {
        // Copied now: the chunk's ini is gone by the time the model is made.
        const char* name = line->GetString(0);
        envDomeName[0] = '\0';
        // A name of 64 characters or more leaves envDomeName empty, and LoadDone then makes no
        // dome.
        if (name && strlen(name) < sizeof envDomeName) {
            strcpy(envDomeName, name);
        }
        return true;
    }
    QEVector4 colour;
    if (line->LoadVector4("fogColor", &colour)) {
        fogColour = QEVector(colour.x, colour.y, colour.z);
        return true;
    }
    return line->LoadFloat("propDistanceMultiplier", &propDistanceMultiplier) ||
           line->LoadBool("bUseFog", &bUseFog) || line->LoadFloat("fogNearPlane", &fogNearPlane) ||
           line->LoadFloat("fogFarPlane", &fogFarPlane) || line->LoadFloat("rampTime", &rampTime) ||
           LoadOverlayName(line) || QEProp::LoadLine(line);
}

void PropGroupVolume::LoadDone() {
    QEProp::LoadDone();
    volume.Init(loadInfo.matrix);
    if (envDomeName[0]) {
        pEnvDome = Model::Create(envDomeName);
    }
}

void PropGroupVolume::Deinit() {
    // Keep: unloading the volume the camera is in gives the level its
    // default fog, multiplier and dome back.
    if (gb.pCamera && volume.IsWithin(gb.pCamera->GetPosition(), nullptr)) {
        RestoreDefaultValues(this);
    }
    // Must follow the restore above, which compares this volume with pLastFogVolume to decide
    // whether the default fog returns.
    if (pLastFogVolume == this) {
        pLastFogVolume = nullptr;
    }
    if (pEnvDome) {
        // Level holds a plain pointer to the dome, so it is cleared before the model is destroyed.
        if (Level::pEnvDomeOverride == pEnvDome) {
            Level::pEnvDomeOverride = nullptr;
        }
        pEnvDome->Destroy();
        pEnvDome = nullptr;
    }
    for (int i = 0; i < overlayCountLocal; i++) {
        Overlay& o = overlay[overlays[i]];
        if (o.refCount > 0) {
            o.refCount--;
        }
    }
    // With the count at 0, a repeated Deinit does not release the same slots twice.
    overlayCountLocal = 0;
    QEProp::Deinit();
}

// ------------------------------------------------------------------ evaluation

void PropGroupVolume::RestoreDefaultValues(PropGroupVolume* volume) {
    propDistMult = 1.0f;
    // Null comes from a forced evaluation that found no volume, and resets the fog whoever held
    // it. A volume that does not hold the fog leaves another volume's fog in place.
    if (!volume || volume == pLastFogVolume) {
        Level::SetDefaultFog(3.0f);
        pLastFogVolume = nullptr;
    }
    Level::propDistanceScale = 1.0f;
    if (volume) {
        Level::pEnvDomeOverride = nullptr;
    }
}

void PropGroupVolume::CullGroups(const QEVector3& pos, bool force) {
    if (gb.autoLevelSwitchMode != 0) {
        return;
    }
    pUpdateList = nullptr;
    for (PropGroupVolumeDescriptor* d = PropGroupVolumeDescriptor::GetFirstLinkedDesc(); d;
         d = d->GetNextLinkedDesc()) {
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            PropGroupVolume* v = static_cast<PropGroupVolume*>(p);
            const bool inside = v->volume.IsWithin(pos, nullptr);
            if (inside != v->bInside || force) {
                v->pNextUpdate = pUpdateList;
                pUpdateList = v;
            }
            // Stored for listed and unlisted volumes alike, since the next call compares against
            // it.
            v->bInside = inside;
        }
    }
    if (!pUpdateList) {
        // Forcing lists each volume walked, so an empty list here means that none is in play.
        // Without force it means that nothing changed, and the current settings stand.
        if (force) {
            RestoreDefaultValues(nullptr);
        }
        return;
    }
    propDistMult = 1.0f;
    for (int i = 0; i < MAX_OVERLAYS; i++) {
        overlay[i].bActive = false;
    }
    u32 onMask = 0;
    u32 offMask = 0;
    PropGroupVolume* fogVolume = nullptr;
    Model* dome = nullptr;
    // The list was pushed at its head: the first volume found is visited
    // last and so wins the fog and the dome.
    for (PropGroupVolume* v = pUpdateList; v; v = v->pNextUpdate) {
        if (v->bInside) {
            onMask |= v->enableZones;
            if (v->bUseFog) {
                fogVolume = v;
            }
            // The largest multiplier wins, counting from 1: 0.5 and 2.5 together give 2.5, while
            // 0.5 alone leaves 1.
            if (v->propDistanceMultiplier > propDistMult) {
                propDistMult = v->propDistanceMultiplier;
            }
            if (v->pEnvDome) {
                dome = v->pEnvDome;
            }
        } else {
            offMask |= v->enableZones;
        }
        for (int i = 0; i < v->overlayCountLocal; i++) {
            // An overlay shared by several listed volumes ends active if the point is inside at
            // least one of them, whatever their order.
            overlay[v->overlays[i]].bActive |= v->bInside;
        }
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene) {
        for (int i = 0; i < overlayCount; i++) {
            if (overlay[i].name[0]) {
                scene->EnableTerrainModel(overlay[i].name, overlay[i].bActive);
            }
        }
        // Off first, so a zone in both masks ends switched on.
        scene->EnableZones(offMask, false, -1);
        scene->EnableZones(onMask, true, -1);
    }
    // The fog is sent when its owner changes, so evaluations ending on the same volume do not set
    // the target again. While bUsePropGroupVolumeFog is false, both the fog and pLastFogVolume are
    // left alone here.
    if (bUsePropGroupVolumeFog && fogVolume != pLastFogVolume) {
        if (fogVolume) {
            const QEVector3& c = fogVolume->fogColour;
            Level::SetTargetFog(fogVolume->fogNearPlane, fogVolume->fogFarPlane, QEVector4{c.x, c.y, c.z, 1.0f},
                                fogVolume->rampTime);
        } else {
            Level::SetDefaultFog(3.0f);
        }
        pLastFogVolume = fogVolume;
    }
    Level::propDistanceScale = propDistMult;
    Level::pEnvDomeOverride = dome;
}

void PropGroupVolume::ClearStatics() {
    // Zeroing makes each slot free and nameless. Volumes loaded earlier must be gone by now, as
    // their stored indices would name slots that no longer count them.
    memset(overlay, 0, sizeof overlay);
    overlayCount = 0;
    pUpdateList = nullptr;
    pLastFogVolume = nullptr;
    propDistMult = 1.0f;
    PropGroupVolumeDescriptor::pFirstDesc = nullptr;
}

void PropGroupVolume::InstallServices() { gPropServices.CullPropGroups = CullGroups; }
