/*
 * Runs boxes of small creatures in a level, from loading their settings to drawing them. A type's
 * descriptor reads its settings and links itself into a shared list, while the hooks keep the
 * hero, weapon slots, drop shadow and clock in statics that the fields read. A field goes through
 * Init, LoadLine and LoadDone, has its critters made and initialised by its species, then resolves
 * links to other props. Update does nothing but advance the collision until that is ready, then
 * refreshes grid, weapon and hero state before the critters use it. Positions are in world space,
 * while tests against the box are made in a local space where the box is a unit cube, so the two
 * matrices must stay inverses of each other.
 */
#include "game/friends/critters/CSCritterField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/model/QEAnimScript.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEShape.h"
#include "framework/PXDropShadow.h"
#include "framework/PXPath.h"
#include "framework/sound/PXSound.h"
#include "platform/os.h"
#include "game/friends/critters/CSCritter.h"

// Head of a list threaded through the descriptors themselves: Init puts a descriptor in front,
// Deinit takes it out, and CritterSystem_SendMessage walks it to reach the fields.
CSCritterFieldDescriptor* CSCritterFieldDescriptor::pDescriptorListHead = nullptr;
QEProp* CSCritterFieldDescriptor::pHero = nullptr;
// A pointer to the hero's position, not a copy, so the fields see the hero move without another
// SetHero. It must be cleared before the hero goes away.
QEVector3* CSCritterFieldDescriptor::pHeroPosition = nullptr;
float CSCritterFieldDescriptor::heroRadius = 0.0f;
CSWeaponSlot* CSCritterFieldDescriptor::pWeaponData = nullptr;
QESceneManager* CSCritterFieldDescriptor::pSceneManager = nullptr;
PXDropShadow* CSCritterFieldDescriptor::pDropShadow = nullptr;
float* CSCritterFieldDescriptor::pGameTime = nullptr;

namespace {

const int kMaxCritters = 4096;

// The field type's box when its section gives none: the unit cube.
BoundingVolume gUnitVolume = {{-0.5f, -0.5f, -0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};

// The distance keys are given in hundreds of units and held in units: the
// scaling is done here once, not again where they are used.
bool LoadScaled(QEIniLine* line, const char* key, float* out) {
    // The scaling happens only when this line held the key; otherwise a value loaded earlier would
    // be multiplied again by later lines. A 2.5 in the section is held as 250.
    if (!line->LoadFloat(key, out)) {
        return false;
    }
    *out *= 100.0f;
    return true;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Works in the box's local space, where the half extent is 0.5 on each axis whatever the field's
// size. The point (0.7, -0.2, -0.9) becomes (0.5, -0.2, -0.5).
QEVector3 ClampToBox(const QEVector3& p) {
    return QEVector(Clamp(p.x, -0.5f, 0.5f), Clamp(p.y, -0.5f, 0.5f), Clamp(p.z, -0.5f, 0.5f));
}

} // namespace

void CSCritterSoundDescriptor::Init() {
    soundHitByHero = -1;
    soundReaction = -1;
}

bool CSCritterSoundDescriptor::LoadLine(QEIniLine* line) {
    return PXSound_LoadLine(line, "soundHitByHero", &soundHitByHero) ||
           PXSound_LoadLine(line, "soundReaction", &soundReaction);
}

void CSCritterFieldDescriptor::Init() {
    bLighting = false;
    minimumScale = maximumScale = 0.0f;
    materialFrameCount = 0;
    materialFPS = 0;
    materialFrameWidth = 0.0f;
    textureMappingCount = 0;
    bDrawDropShadow = bAnimationMatrixCaching = bTextureMappingRandom = false;
    bReactToEachOther = bCauseOtherCrittersToReact = bReactToOtherCritters = false;
    bReactToMessagingObstacles = bReactToHero = bReactToWeapons = false;
    reactionActivateDistance = reactionMovementDistance = 0.0f;
    bReceiveMessagingCapability = bCanCritterDie = bDeadCrittersRespawn = false;
    deadCritterRespawnDistance = deadCritterRespawnDelay = 0.0f;
    bDrawUsingBlobs = bAnimateUsingSubObjects = bGridEnabled = false;
    critterSoundSystemEnabled = bSoundsEnabled = false;
    bUseRefPoints = true;
    pRefSphereIndices = nullptr;
    refSphereCount = 1;
    soundDescriptor.Init();
    QEPropDescriptor::Init();
    // Assigned, not or-ed, so it replaces whatever flags the base Init left and has to come after
    // that call.
    flags = (u32)CS_CRITTER_FIELD_FLAG;
    collisionDescriptor.Init();
    gridDescriptor.Init();
    gridSoundDescriptor.Init();
    pNextCritterDescriptor = pDescriptorListHead;
    pDescriptorListHead = this;
}

bool CSCritterFieldDescriptor::LoadLine(QEIniLine* line) {
    // The chain stops at the first loader that takes the line, so a key known to the base or to a
    // sub-descriptor never reaches the keys below it. A new key must not repeat one of theirs.
    return QEPropDescriptor::LoadLine(line) || collisionDescriptor.LoadLine(line) ||
           gridDescriptor.LoadLine(line) || gridSoundDescriptor.LoadLine(line) || soundDescriptor.LoadLine(line) || line->LoadBool("bLighting", &bLighting) ||
           line->LoadFloat("minimumScale", &minimumScale) || line->LoadFloat("maximumScale", &maximumScale) ||
           line->LoadInt("materialFrameCount", &materialFrameCount) || line->LoadInt("materialFPS", &materialFPS) ||
           line->LoadFloat("materialFrameWidth", &materialFrameWidth) ||
           line->LoadInt("textureMappingCount", &textureMappingCount) ||
           line->LoadBool("bDrawDropShadow", &bDrawDropShadow) ||
           line->LoadBool("bAnimationMatrixCaching", &bAnimationMatrixCaching) ||
           line->LoadBool("bTextureMappingRandom", &bTextureMappingRandom) ||
           line->LoadBool("bReactToEachOther", &bReactToEachOther) ||
           line->LoadBool("bCauseOtherCrittersToReact", &bCauseOtherCrittersToReact) ||
           line->LoadBool("bReactToOtherCritters", &bReactToOtherCritters) ||
           line->LoadBool("bReactToMessagingObstacles", &bReactToMessagingObstacles) ||
           line->LoadBool("bReactToHero", &bReactToHero) || line->LoadBool("bReactToWeapons", &bReactToWeapons) ||
           LoadScaled(line, "reactionActivateDistance", &reactionActivateDistance) ||
           LoadScaled(line, "reactionMovementDistance", &reactionMovementDistance) ||
           line->LoadBool("bReceiveMessagingCapability", &bReceiveMessagingCapability) ||
           line->LoadBool("bCanCritterDie", &bCanCritterDie) ||
           line->LoadBool("bDeadCrittersRespawn", &bDeadCrittersRespawn) ||
           LoadScaled(line, "deadCritterRespawnDistance", &deadCritterRespawnDistance) ||
           line->LoadFloat("deadCritterRespawnDelay", &deadCritterRespawnDelay) ||
           line->LoadBool("bDrawUsingBlobs", &bDrawUsingBlobs) ||
           line->LoadBool("bAnimateUsingSubObjects", &bAnimateUsingSubObjects) ||
           line->LoadBool("bGridEnabled", &bGridEnabled) ||
           line->LoadBool("critterSoundSystemEnabled", &critterSoundSystemEnabled) ||
           line->LoadBool("bSoundsEnabled", &bSoundsEnabled) || line->LoadBool("bUseRefPoints", &bUseRefPoints);
}

void CSCritterFieldDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    gridDescriptor.LoadDone();
    // Obstacles make themselves known by messages, and CritterSystem_SendMessage passes over types
    // without this capability, so the one setting has to switch on the other.
    if (bReactToMessagingObstacles) {
        bReceiveMessagingCapability = true;
    }
    // The count of 1 stands for a type without a model or with bUseRefPoints off;
    // pRefSphereIndices is then null, so a reader must not index it on the strength of the count.
    refSphereCount = 1;
    if (pModel && bUseRefPoints) {
        int count = 0;
        char name[24];
        // Counts first, so that the array can be allocated to size, then looks the names up again
        // to fill it. Numbering starts at 1 and ends at the first gap: a model with points 01, 02
        // and 04 gives 2.
        for (;; count++) {
            // The precision pads to two digits, giving r_sphere01 and, past 99, r_sphere100. The
            // buffer has room for the longest int.
            std::snprintf(name, sizeof name, "r_sphere%.2d", count + 1);
            if (pModel->GetRefPointIndex(name) < 0) {
                break;
            }
        }
        refSphereCount = count;
        pRefSphereIndices = QEHeap_NewZeroedArray<int>(count);
        for (int i = 0; i < count; i++) {
            std::snprintf(name, sizeof name, "r_sphere%.2d", i + 1);
            pRefSphereIndices[i] = pModel->GetRefPointIndex(name);
        }
    }
}

QEAnim* CSCritterFieldDescriptor::FindAnim(const char* name) const {
    return pAnimScript ? pAnimScript->GetAnim(name) : nullptr;
}

void CSCritterFieldDescriptor::Deinit() {
    delete[] (u8*)pRefSphereIndices;
    pRefSphereIndices = nullptr;
    // Here p addresses the link that leads to the current entry, not the entry, so removing the
    // head needs no special case. A descriptor that is not in the list leaves it unchanged.
    for (CSCritterFieldDescriptor** p = &pDescriptorListHead; *p; p = &(*p)->pNextCritterDescriptor) {
        if (*p == this) {
            *p = pNextCritterDescriptor;
            break;
        }
    }
    gridSoundDescriptor.Deinit();
    QEPropDescriptor::Deinit();
}

// Position and radius are derived again from scratch on each call, so a null hero, or one without
// a matrix or model, leaves null and 0 and not the values of the hero before.
void CSCritterFieldDescriptor::SetHero(QEProp* hero) {
    pHero = hero;
    pHeroPosition = hero && hero->pLocalToWorld ? hero->GetPosPtr() : nullptr;
    heroRadius = 0.0f;
    if (hero && hero->pModel) {
        // The radius is read from the w of the box's min corner, which is not part of the corner's
        // position.
        BoundingVolume* box = hero->pModel->GetBoundingVolume(-1);
        heroRadius = box ? box->min.w : 0.0f;
    }
}

CSWeaponSlot* CSCritterFieldDescriptor::GetWeaponData(int slot) {
    return pWeaponData && slot >= 0 && slot < CS_WEAPON_SLOTS ? &pWeaponData[slot] : nullptr;
}

QECollisionManager* CSCritterFieldDescriptor::GetCollisionManager() {
    return pSceneManager ? pSceneManager->GetCollisionManager() : nullptr;
}

// ---------------------------------------------------------------------------
// The hooks.

namespace {
// The slots live as long as the program, not in a heap that a restart of
// the engine's heaps would take away under them.
CSWeaponSlot gWeaponSlots[CS_WEAPON_SLOTS];

} // namespace

void CritterSystem_Init(float* clock) {
    CSCritterFieldDescriptor::pWeaponData = gWeaponSlots;
    // Clearing the slots frees those still enabled from an earlier run and zeroes the previous
    // positions, which GetWeaponHit reads as no earlier report.
    std::memset((void*)CSCritterFieldDescriptor::pWeaponData, 0, sizeof(CSWeaponSlot) * CS_WEAPON_SLOTS);
    CSCritterFieldDescriptor::pGameTime = clock;
    CSCritterFieldDescriptor::pSceneManager = &gQE;
}

void CritterSystem_SetHero(QEProp* hero) { CSCritterFieldDescriptor::SetHero(hero); }

void CritterSystem_SetDropShadow(PXDropShadow* shadow) { CSCritterFieldDescriptor::pDropShadow = shadow; }

// Forgetting the drop shadow also makes the next level's first Resolve search for its own, since a
// field looks for one only while the pointer is null. The weapon slots and the clock stay as they
// are.
void CritterSystem_LevelUnload() {
    CSCritterFieldDescriptor::SetHero(nullptr);
    CSCritterFieldDescriptor::pDropShadow = nullptr;
}

// Takes the lowest free slot and returns its index, which the caller keeps for SetWeaponPosition
// and DisableWeapon. The id is stored but not compared, so enabling the same id twice takes two
// slots. With all slots taken, or before CritterSystem_Init, the result is -1.
int CritterSystem_EnableWeapon(int id, float radius) {
    for (int i = 0; i < CS_WEAPON_SLOTS; i++) {
        CSWeaponSlot* s = CSCritterFieldDescriptor::GetWeaponData(i);
        if (s && !s->enabled) {
            s->enabled = true;
            s->weaponId = id;
            s->radius = radius;
            return i;
        }
    }
    return -1;
}

// A caller that got no slot (-1) reports and releases nothing.
void CritterSystem_DisableWeapon(int slot) {
    if (CSWeaponSlot* s = CSCritterFieldDescriptor::GetWeaponData(slot)) {
        s->enabled = false;
        // A later weapon may get this slot, and with zeros here its first report is not paired
        // with the last place of the old one.
        s->position = s->previousPosition = QEVector(0.0f, 0.0f, 0.0f);
    }
}

void CritterSystem_SetWeaponPosition(int slot, const QEVector3& pos) {
    if (CSWeaponSlot* s = CSCritterFieldDescriptor::GetWeaponData(slot)) {
        // The old position must be saved before it is overwritten. The first report after enabling
        // moves the zero into previousPosition; from the second on, both hold reported places.
        s->previousPosition = s->position;
        s->position = pos;
    }
}

// Goes through the types and then the fields of each type, so the cost of a type that takes no
// messages is one test.
void CritterSystem_SendMessage(QEMessage* message, const QEVector3& point, float range) {
    for (CSCritterFieldDescriptor* d = CSCritterFieldDescriptor::pDescriptorListHead; d;
         d = d->pNextCritterDescriptor) {
        if (!d->bReceiveMessagingCapability) {
            continue;
        }
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            CSCritterField* f = static_cast<CSCritterField*>(p);
            // Treats the field as a sphere: with a range of 300 and a field radius of 350, centres
            // less than 650 apart get the message. It can therefore reach a field whose box lies
            // outside the range.
            if ((f->GetPos() - point).Magnitude() < range + f->GetRadius()) {
                f->Message(message);
            }
        }
    }
}

// The reaction sound has no listener of its own: the sound layer hears
// through the game camera.
void CSSound_SetCameraMatrix(const Matrix*) {}

// ---------------------------------------------------------------------------
// The field.

void CSCritterField::Init() {
    bDrawDebug = System_GetCommandLineParameter("critterdebug", false) != nullptr;
    localToWorld.SetIdentity();
    worldToLocal.SetIdentity();
    size = QEVector(0.0f, 0.0f, 0.0f);
    radius = 0.0f;
    // On by default so that the type's own switch decides; a placement can turn respawning off for
    // its field but not on, as DeadCrittersRespawn needs both.
    bFieldDeadCrittersRespawn = true;
    ppCritters = nullptr;
    critterCount = 0;
    pBlobs = nullptr;
    blobCount = 0;
    textureMapping = -1;
    bWeaponInside = false;
    pSound = nullptr;
    pGrid = nullptr;
    pGridSound = nullptr;
    bGridDimensionsLive = true;
    waypointIds[0] = waypointIds[1] = -1;
    pPaths[0] = pPaths[1] = nullptr;
    bOwnPath[0] = bOwnPath[1] = false;
    timer = 0.0f;
    bHeroMoved = false;
    heroPosition = previousHeroPosition = QEVector(0.0f, 0.0f, 0.0f);
    QEProp::Init();
    flags |= (u32)CS_CRITTER_FIELD_FLAG;
    // Takes the address of a part of the descriptor, so pDescriptor has to be set before Init is
    // called.
    collision.Init(this, &GetDescriptor()->collisionDescriptor);
}

bool CSCritterField::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || collision.LoadLine(line)) {
        return true;
    }
    // The keys without a number mean path 0, the same as those ending in 0; when both appear, the
    // later line wins.
    return line->LoadInt("critterCount", &critterCount) || line->LoadInt("textureMapping", &textureMapping) ||
           LoadEmbeddedWaypoints("embeddedWaypoints", 0, line) ||
           LoadEmbeddedWaypoints("embeddedWaypoints0", 0, line) ||
           LoadEmbeddedWaypoints("embeddedWaypoints1", 1, line) || line->LoadInt("waypoints", &waypointIds[0]) ||
           line->LoadInt("waypoints0", &waypointIds[0]) || line->LoadInt("waypoints1", &waypointIds[1]) ||
           line->LoadBool("bDeadCrittersRespawn", &bFieldDeadCrittersRespawn);
}

bool CSCritterField::LoadEmbeddedWaypoints(const char* key, int path, QEIniLine* line) {
    // A matching key with no lines under it is also refused, so no empty path is made.
    if (!line->IsField(key) || line->GetNmbrOfSubLines() < 1) {
        return false;
    }
    // A second list for the same path replaces the first.
    if (bOwnPath[path] && pPaths[path]) {
        pPaths[path]->Deinit();
        delete pPaths[path];
    }
    PXPathSegment* seg = QE_NEW PXPathSegment;
    seg->Init();
    seg->LoadWaypoints(line, key);
    seg->LoadDone();
    pPaths[path] = seg;
    // Marks the segment as this field's to delete, here on a second list and in Deinit.
    bOwnPath[path] = true;
    return true;
}

void CSCritterField::LoadDone() {
    QEProp::LoadDone();
    localToWorld = loadInfo.matrix;
    // Computed once and kept, since the box tests use it often. Whatever changes localToWorld has
    // to rebuild it, as AdjustFieldAndCritterPositions does.
    worldToLocal.Inverse(&localToWorld);
    pLocalToWorld = &localToWorld;
    CSCritterFieldDescriptor* d = GetDescriptor();
    if (!d->pBoundingVolume) {
        d->pBoundingVolume = &gUnitVolume;
    }
    size = loadInfo.scale;
    // Half the box's diagonal, so the sphere holds the whole box at any rotation: a size of (600,
    // 200, 300) halves to (300, 100, 150) and gives 350. A larger radius set earlier is kept.
    const float r = (size * 0.5f).Magnitude();
    if (r > radius) {
        radius = r;
    }
    // The collision gets the addresses of the field's own matrices and size, so these have to be
    // filled in first.
    collision.LoadDone(&localToWorld, &worldToLocal, &size);
    // A negative count makes no critters; a count past any level's need
    // is a broken placement, not a request for gigabytes.
    if (critterCount < 0) {
        critterCount = 0;
    } else if (critterCount > kMaxCritters) {
        OSReport("critter field: %d critters asked for, %d made\n", critterCount, kMaxCritters);
        critterCount = kMaxCritters;
    }
    // Allocated after the count is limited. The entries are null until CreateCritters runs, and
    // the loops in Update and Draw do not test for null, so the species must fill them before the
    // first Update.
    ppCritters = QEHeap_NewZeroedArray<CSCritter*>(critterCount);
    if (d->bDrawUsingBlobs) {
        pBlobs = QEHeap_NewZeroedArray<Model::Blob>(critterCount);
    }
    if (d->bGridEnabled) {
        pGrid = QE_NEW CSCritterGrid;
        pGrid->Init(this, &d->gridDescriptor);
    }
    if (d->critterSoundSystemEnabled) {
        pGridSound = QE_NEW CSCritterGridSoundSystem;
        pGridSound->Init(this);
        pGridSound->LoadDone();
    }
    if (d->bSoundsEnabled) {
        pSound = QE_NEW CSCritterSound;
        pSound->Init(this, &d->soundDescriptor);
    }
}

// Fills the array that LoadDone allocated, so the species calls it after this class's LoadDone.
// The critters made here belong to the field, and Deinit deletes them.
void CSCritterField::CreateCritters(CSCritter* (*make)(CSCritterField* field)) {
    for (int i = 0; i < critterCount; i++) {
        ppCritters[i] = make(this);
    }
}

void CSCritterField::InitCritters() {
    for (int i = 0; i < critterCount; i++) {
        ppCritters[i]->Init();
    }
}

void CSCritterField::Resolve() {
    QEProp::Resolve();
    collision.Resolve();
    for (int i = 0; i < 2; i++) {
        if (waypointIds[i] != -1) {
            QEProp* p = QESceneManager::PropResolver_Resolve(waypointIds[i]);
            if (p) {
                // This segment lives inside the prop that was found, so the field only borrows it
                // and Deinit must not delete it.
                pPaths[i] = &static_cast<PXPathSegmentProp*>(p)->segment;
                bOwnPath[i] = false;
            }
        }
    }
    QESceneManager* sm = CSCritterFieldDescriptor::GetSceneManager();
    // The shadow is shared, so the first field to resolve finds it for the others. A prop made for
    // critters is preferred to the general one, and one set through CritterSystem_SetDropShadow is
    // left in place.
    if (!CSCritterFieldDescriptor::pDropShadow && sm) {
        QEProp* shadow = sm->FindProp("CritterDropShadow");
        if (!shadow) {
            shadow = sm->FindProp("DropShadow");
        }
        CSCritterFieldDescriptor::pDropShadow = static_cast<PXDropShadow*>(shadow);
    }
}

void CSCritterField::Deinit() {
    QEProp::Deinit();
    collision.Deinit();
    for (int i = 0; i < 2; i++) {
        if (bOwnPath[i] && pPaths[i]) {
            pPaths[i]->Deinit();
            delete pPaths[i];
        }
        pPaths[i] = nullptr;
        bOwnPath[i] = false;
    }
    // The array is tested as well because critterCount is read by LoadLine before LoadDone
    // allocates: a field torn down in between has a count but no critters.
    for (int i = 0; i < critterCount && ppCritters; i++) {
        if (ppCritters[i]) {
            ppCritters[i]->Deinit();
            delete ppCritters[i];
        }
    }
    delete[] (u8*)ppCritters;
    delete[] (u8*)pBlobs;
    ppCritters = nullptr;
    pBlobs = nullptr;
    critterCount = 0;
    if (pGrid) {
        pGrid->Deinit();
        delete pGrid;
        pGrid = nullptr;
    }
    if (pGridSound) {
        pGridSound->Deinit();
        delete pGridSound;
        pGridSound = nullptr;
    }
    delete pSound;
    pSound = nullptr;
}

void CSCritterField::Update() {
    // Until the collision is ready the critters are neither updated nor drawn. On the frame it
    // becomes ready they are reset and the function returns, so their first Update comes a frame
    // later.
    if (!collision.IsReady()) {
        collision.Update();
        if (collision.IsReady()) {
            for (int i = 0; i < critterCount; i++) {
                ppCritters[i]->Reset();
            }
        }
        return;
    }
    QEProp::Update();
    // The grid's extent is set before the cells are worked out, so that the cells belong to this
    // frame's extent and not the last one's.
    if (pGrid && bGridDimensionsLive) {
        UpdateGridDimensions(true, true);
        for (int i = 0; i < critterCount; i++) {
            CSCritter* c = ppCritters[i];
            if (c->bDead) {
                // A dead critter is given no cell, so the one it died in is not left on it.
                c->gridCell = -1;
            } else {
                pGrid->UpdateCellLocation(c);
            }
        }
    }
    if (pGridSound) {
        pGridSound->Update();
    }
    timer += gUpdateTimeDelta;
    collision.Update();
    // Worked out anew each frame, before the critters update, so that GetWeaponHit can turn them
    // away at once when no weapon is in the box. One weapon inside is enough, hence the break.
    bWeaponInside = false;
    for (int i = 0; i < CS_WEAPON_SLOTS; i++) {
        CSWeaponSlot* s = CSCritterFieldDescriptor::GetWeaponData(i);
        if (!s || !s->enabled) {
            continue;
        }
        if (IsWithin(s->position)) {
            bWeaponInside = true;
            break;
        }
    }
    // Without a hero (none yet, or the level went) the hero is not read.
    if (QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition()) {
        previousHeroPosition = heroPosition;
        heroPosition = *hero;
        const QEVector3 moved = heroPosition - previousHeroPosition;
        // Movement of up to 0.001 on each axis counts as standing still. On the first frame with a
        // hero the comparison is with the zeros from Init, so a hero away from the origin counts
        // as moved.
        bHeroMoved = std::fabs(moved.x) > 0.001f || std::fabs(moved.y) > 0.001f || std::fabs(moved.z) > 0.001f;
    } else {
        bHeroMoved = false;
    }
    // The critters come last because they may ask the field for the grid, weapon and hero state
    // refreshed above.
    for (int i = 0; i < critterCount; i++) {
        ppCritters[i]->Update();
    }
}

// Finds the smallest x-z rectangle round the critters that pass; height is ignored and y stays 0.
// Critters at x 10, -40 and 25 give -40 to 25. When none pass, the starting values go through,
// with lo above hi. The caller must have checked pGrid.
void CSCritterField::UpdateGridDimensions(bool bSkipDead, bool bActiveOnly) {
    QEVector3 lo = QEVector(10000000.0f, 0.0f, 10000000.0f);
    QEVector3 hi = QEVector(-10000000.0f, 0.0f, -10000000.0f);
    for (int i = 0; i < critterCount; i++) {
        CSCritter* c = ppCritters[i];
        if ((bSkipDead && c->bDead) || (bActiveOnly && !c->bActive)) {
            continue;
        }
        const QEVector3* p = c->GetPosition();
        lo.x = std::min(lo.x, p->x);
        lo.z = std::min(lo.z, p->z);
        hi.x = std::max(hi.x, p->x);
        hi.z = std::max(hi.z, p->z);
    }
    pGrid->SetDimensions(lo, hi);
}

// Also null for a type that does not draw with blobs, so callers have to test the result. Draw
// sets the count back to 0, and a blob is good only until then.
Model::Blob* CSCritterField::NextBlob() {
    return pBlobs && blobCount < critterCount ? &pBlobs[blobCount++] : nullptr;
}

void CSCritterField::Draw() {
    if (!collision.IsReady()) {
        return;
    }
    QEProp::Draw();
    // The critters draw before the batch because this is where they can claim blobs; the batch
    // then goes out in a single call.
    for (int i = 0; i < critterCount; i++) {
        ppCritters[i]->Draw();
    }
    CSCritterFieldDescriptor* d = GetDescriptor();
    if (d->bDrawUsingBlobs && blobCount > 0 && d->pModel) {
        d->pModel->Blob_Begin();
        d->pModel->Blob_Draw(blobCount, pBlobs, -1);
    }
    // Reset even when nothing was drawn, or the entries would pile up until NextBlob ran out.
    blobCount = 0;
    if (bDrawDebug) {
        DrawDebug();
    }
}

void CSCritterField::Message(QEMessage* message) {
    QEProp::Message(message);
    collision.Message(message);
    if (pGridSound) {
        pGridSound->Message(message);
    }
}

int CSCritterField::GetCritterIndex(CSCritter* critter) const {
    for (int i = 0; i < critterCount; i++) {
        if (ppCritters[i] == critter) {
            return i;
        }
    }
    return -1;
}

bool CSCritterField::DeadCrittersRespawn() const {
    return GetDescriptor()->bDeadCrittersRespawn && bFieldDeadCrittersRespawn;
}

// Compares squared distances, which saves the root and gives the same order. The starting value is
// squared too, so a critter about 3162 units away or more is not found. On a tie the lower index
// wins; null means that none qualified.
CSCritter* CSCritterField::GetClosestCritter(const QEVector3& point, bool bSkipDead, bool bSkipInactive) {
    float best = 10000000.0f;
    CSCritter* found = nullptr;
    for (int i = 0; i < critterCount; i++) {
        CSCritter* c = ppCritters[i];
        if ((bSkipDead && c->bDead) || (bSkipInactive && !c->bActive)) {
            continue;
        }
        const float d = (*c->GetPosition() - point).Dot();
        if (d < best) {
            best = d;
            found = c;
        }
    }
    return found;
}

// The reach is the sum of both radii and the activation distance: 50, 10 and 250 give 310, and a
// hero at exactly 310 is not near.
bool CSCritterField::IsReactionInducingHeroNear(CSCritter* critter) {
    CSCritterFieldDescriptor* d = GetDescriptor();
    QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition();
    if (!d->bReactToHero || !hero) {
        return false;
    }
    const float reach = CSCritterFieldDescriptor::GetHeroRadius() + critter->GetRadius() + d->reactionActivateDistance;
    if ((*hero - *critter->GetPosition()).Magnitude() >= reach) {
        return false;
    }
    // A true answer also asks for the reaction sound, so this is more than a query: calling it
    // twice for one reaction asks twice.
    if (pSound) {
        pSound->PlaySound(critter, d->soundDescriptor.soundReaction);
    }
    return true;
}

// In local space the turned and stretched box is the unit cube, so three comparisons do. Points on
// a face count as inside.
bool CSCritterField::IsWithin(const QEVector3& point) const {
    const QEVector3 l = ApplyMatrix(point, &worldToLocal);
    return std::fabs(l.x) <= 0.5f && std::fabs(l.y) <= 0.5f && std::fabs(l.z) <= 0.5f;
}

bool CSCritterField::IsHeroWithin() const {
    QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition();
    return hero && IsWithin(*hero);
}

QEVector3 CSCritterField::GetDirectionToHero(const QEVector3& point) const {
    QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition();
    return hero ? *hero - point : QEVector(0.0f, 0.0f, 0.0f);
}

// Tests the critter's collision sphere 0 against each enabled weapon, at its latest and its
// previous reported place, so that a weapon that has just passed the critter still counts. It
// relies on bWeaponInside from this frame's Update, and a hit asks for the reaction sound.
bool CSCritterField::GetWeaponHit(CSCritter* critter) {
    CSCritterFieldDescriptor* d = GetDescriptor();
    if (!bWeaponInside || !d->bReactToWeapons) {
        return false;
    }
    const QEVector3 at = *critter->GetCollisionSpherePosition(0);
    for (int i = 0; i < CS_WEAPON_SLOTS; i++) {
        CSWeaponSlot* s = CSCritterFieldDescriptor::GetWeaponData(i);
        if (!s || !s->enabled) {
            continue;
        }
        const float reach = s->radius + critter->GetCollisionSphereRadius(0);
        const QEVector3& prev = s->previousPosition;
        // All zeros stands for no earlier report; without this test a new weapon would hit
        // critters standing near the world's origin.
        const bool bHasPrev = prev.x != 0.0f || prev.y != 0.0f || prev.z != 0.0f;
        if ((at - s->position).Magnitude() < reach || (bHasPrev && (at - prev).Magnitude() < reach)) {
            if (pSound) {
                pSound->PlaySound(critter, d->soundDescriptor.soundReaction);
            }
            return true;
        }
    }
    return false;
}

// The limits min and max are in the box's local space, so -0.5 to 0.5 on each axis covers the
// whole field, while the result is in world space. The critter may be null, which leaves out the
// turning test.
QEVector3 CSCritterField::GeneratePointInField(CSCritter* critter, const QEVector3& min, const QEVector3& max,
                                               bool bSnap) {
    QEVector3 p = ApplyMatrix(QERand_Vector(min, max), &localToWorld);
    CSCritterMovementSettings* s = critter ? critter->GetMovement()->GetSettings() : nullptr;
    if (s && s->bUseTurnRadius) {
        const float r = s->GetTurningRadius();
        const QEVector3 from = *critter->GetPosition();
        const QEVector3 off = p - from;
        // Twice the turning radius is the width of the circle. With a radius of 30, a point 20
        // away is moved out along the same direction to 60.01.
        if (r > 0.0f && off.Magnitude() < 2.0f * r) {
            // Out of the turning circle, so that a critter that cannot turn
            // on the spot can reach it.
            p = from + Normalise(off) * (2.0f * r + 0.01f);
            p = ApplyMatrix(ClampToBox(ApplyMatrix(p, &worldToLocal)), &localToWorld);
        }
    }
    if (bSnap) {
        const float before = p.y;
        p.y = collision.GetFloor(p, true);
        // A floor of exactly 0 is taken as no floor found when the asked range lies wholly above
        // or below the box's middle, and the random height is kept. For a range that spans the
        // middle, 0 is accepted.
        if (p.y == 0.0f && (min.y > 0.0f || max.y < 0.0f)) {
            p.y = before;
        }
    }
    return p;
}

// Goes the given distance from start along dir, turned by pitch and yaw first if either is set.
// The direction is not normalised here, so dir must have length 1 for distance to be in world
// units.
QEVector3 CSCritterField::GeneratePositionUsingDirection(const QEVector3& start, const QEVector3& dir,
                                                         float distance, float pitch, float yaw, bool bClip,
                                                         bool bSnap) {
    QEVector3 d = dir;
    if (pitch != 0.0f || yaw != 0.0f) {
        Matrix r;
        r.SetIdentity();
        r.SetRotationPYR(QEVector(pitch, yaw, 0.0f));
        d = ApplyRotMatrix(dir, &r);
    }
    QEVector3 p = start + d * distance;
    if (bSnap) {
        p.y = collision.GetFloor(p, true);
    }
    // Clipping moves the point sideways, perhaps over other ground, so the floor is looked up
    // again. The last step then shortens the move if the slide and the new height made it longer
    // than distance.
    if (bClip) {
        p = ClipPositionToField(p, CSCritterFieldDescriptor::GetHeroPosition());
        if (bSnap) {
            p.y = collision.GetFloor(p, true);
        }
        p = start + ClampMagnitude(p - start, distance);
    }
    return p;
}

// Measured from the critter, not from the hero: radii of 50 and 10 with a movement distance of 300
// send it 360 further away. Without a hero it gets its own position back and has nowhere to go.
QEVector3 CSCritterField::GeneratePositionAwayFromHero(CSCritter* critter, bool bClip, bool bSnap) {
    QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition();
    const QEVector3 at = *critter->GetPosition();
    if (!hero) {
        return at;
    }
    const float distance = CSCritterFieldDescriptor::GetHeroRadius() + critter->GetRadius() +
                           GetDescriptor()->reactionMovementDistance;
    return GeneratePositionUsingDirection(at, Normalise(at - *hero), distance, 0.0f, 0.0f, bClip, bSnap);
}

// Keeps points within 0.5 of the centre in local space. For one further out, the excess becomes a
// slide along the rim, so a fleeing critter runs round the edge instead of stopping at it. Local
// (0.8, 0, 0) is 0.3 too far: it goes to the rim at x 0.5 and 0.3 sideways, giving (0.5, 0, -0.3)
// when awayFrom lies on the positive z side.
QEVector3 CSCritterField::ClipPositionToField(const QEVector3& point, QEVector3* awayFrom) {
    const QEVector3 l = ApplyMatrix(point, &worldToLocal);
    const float m = l.Magnitude();
    if (m <= 0.5f) {
        return point;
    }
    const QEVector3 n = l * (1.0f / m);
    // The outward direction turned a quarter in the x-z plane and scaled by the excess. Its sign
    // is chosen below: away from awayFrom, or at random when there is none.
    QEVector3 t = QEVector(-n.z * (m - 0.5f), 0.0f, n.x * (m - 0.5f));
    if (awayFrom) {
        const QEVector3 a = ApplyMatrix(*awayFrom, &worldToLocal);
        if (t.Dot(a) > 0.0f) {
            t = t * -1.0f;
        }
    } else if (QERand_Int(0, 2) != 0) {
        t = t * -1.0f;
    }
    // The height is kept from the point itself. A long slide can leave the box, so the result is
    // clamped before it goes back to world space.
    const QEVector3 r = QEVector(n.x * 0.5f + t.x, l.y, n.z * 0.5f + t.z);
    return ApplyMatrix(ClampToBox(r), &localToWorld);
}

void CSCritterField::DrawDebug() {
    // Yellow while a thrown weapon is inside the box, else white; the rim
    // that ClipPositionToField slides points along in green.
    const QEVector4 box = bWeaponInside ? QEVector4{1.0f, 1.0f, 0.0f, 1.0f} : QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    // Untextured: the sprites' glow has no alpha at its corners.
    Material::UseNone(0);
    QEShape_DrawBox(QEVector(-0.5f, -0.5f, -0.5f), QEVector(0.5f, 0.5f, 0.5f), box, localToWorld, true);
    QEShape_DrawPlane(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.1f, 0.0f), 0.5f, QEVector4{0.0f, 1.0f, 0.0f, 1.0f},
                      localToWorld, true);
    for (int i = 0; i < critterCount; i++) {
        ppCritters[i]->DrawDebug();
    }
}

// Moves the field to a new centre with its critters keeping their places in it: going from (100,
// 0, 0) to (150, 0, 20) adds (50, 0, 20) to each. The shift has to be taken before the matrix gets
// the new centre.
void CSCritterField::AdjustFieldAndCritterPositions(const QEVector3& centre) {
    const QEVector3 shift = centre - *localToWorld.Translation3();
    for (int i = 0; i < critterCount; i++) {
        CSCritter* c = ppCritters[i];
        c->SetPosition(*c->GetPosition() + shift);
        CSCritterMovement* mv = c->GetMovement();
        // The movement holds its own world positions. Without the shift a critter would head back
        // to where its target was before the field moved.
        mv->position = mv->position + shift;
        mv->target = mv->target + shift;
    }
    localToWorld.SetTranslation(centre);
    worldToLocal.Inverse(&localToWorld);
}
