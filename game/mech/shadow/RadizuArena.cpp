/*
 * Sets up a battle between two mechs in three steps. While loading, a spot queues the mech its
 * player chose, and the arena makes disabled cameras and targeting objects. On resolving, the spot
 * gives the finished mech its id and places it. When the objective starts, the arena looks up its
 * two spots by id and connects their mechs to input, camera and targeting. radizu1 and radizu2 are
 * therefore ids of spots, not of mechs. A spot's mech pointer is filled by the scene and may be
 * null, so it is tested before use.
 */
#include "game/mech/shadow/RadizuArena.h"

#include <string.h>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/PXCamera.h"
#include "game/effects/screen/Shadow.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroDescriptor.h"
#include "game/hero/Zu.h"
#include "game/mech/Radizu.h"

namespace {

char* CopyName(const char* s) {
    const size_t n = strlen(s) + 1;
    char* out = (char*)::operator new(n, __FILE__, __LINE__);
    memcpy(out, s, n);
    return out;
}

// Leaves an empty list behind, so it can run before the line is read again, in Deinit, or twice in
// a row.
void FreeKinds(DummyRadizuPropDescriptor* d) {
    for (int i = 0; i < d->kindCount; i++) {
        ::operator delete((void*)d->kinds[i]);
    }
    ::operator delete((void*)d->kinds);
    d->kinds = nullptr;
    d->kindCount = 0;
}

} // namespace

QEPropDescriptor* DummyRadizuPropDescriptor_Create() {
    return DescriptorCreatorHelper<DummyRadizuPropDescriptor>::Create();
}
QEProp* DummyRadizuProp_Create(QEPropDescriptor*) { return QE_NEW DummyRadizuProp; }
QEPropDescriptor* RadizuArena_CreateDescriptor() { return DescriptorCreatorHelper<QEPropDescriptor>::Create(); }
QEProp* RadizuArena_Create(QEPropDescriptor*) { return QE_NEW RadizuArena; }

// ---------------------------------------------------------------- spot

void DummyRadizuPropDescriptor::Init() {
    QEPropDescriptor::Init();
    kindCount = 0;
    kinds = nullptr;
}

bool DummyRadizuPropDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("radizuDescs")) {
        return false;
    }
    // A second radizuDescs line replaces the first instead of adding to it.
    FreeKinds(this);
    int n = line->wordCount > 0 ? line->wordCount : 0;
    if (n > MAX_KINDS) {
        OSReport("DummyRadizuProp %s: %d mech kinds, the first %d kept\n", name ? name : "", n, (int)MAX_KINDS);
        n = MAX_KINDS;
    }
    if (n == 0) {
        return true;
    }
    kinds = (char**)::operator new(sizeof(char*) * (size_t)n, __FILE__, __LINE__);
    for (int i = 0; i < n; i++) {
        const char* w = line->GetString(i);
        // A missing word is stored as an empty name, so the names after it keep the index by which
        // a player's choice finds them.
        kinds[kindCount++] = CopyName(w ? w : "");
    }
    return true;
}

void DummyRadizuPropDescriptor::Deinit() {
    FreeKinds(this);
    QEPropDescriptor::Deinit();
}

void DummyRadizuProp::Init() {
    QEProp::Init();
    position = rotation = QEVector(0.0f, 0.0f, 0.0f);
    mech = nullptr;
    playerIndex = -1;
    assignRadizuID = 0;
}

bool DummyRadizuProp::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("playerIndex", &playerIndex) ||
           line->LoadInt("assignRadizuID", &assignRadizuID);
}

void DummyRadizuProp::LoadDone() {
    QEProp::LoadDone();
    if (pLocalToWorld) {
        position = GetPos();
        // Only the yaw is kept, so a tilted spot still passes on an upright rotation.
        rotation = QEVector(0.0f, PXMath_GetYaw(pLocalToWorld), 0.0f);
    }
    if (playerIndex < 0) {
        return;
    }
    // playerChoice is read only for players 0 and 1; higher indexes take kind 0. With playerIndex
    // 1 and playerChoice[1] = 2 the spot asks for kind 2.
    const int k = playerIndex < 2 ? gb.playerChoice[playerIndex] : 0;
    const char* kind = GetDesc()->GetKind(k);
    if (!kind) {
        OSReport("DummyRadizuProp %d: no mech kind %d in radizuDescs\n", (int)id, k);
        return;
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene gets the address of mech, to be filled in later, which is why placing the mech
        // waits for Resolve.
        scene->CreatePropDeferred(kind, (QEProp**)&mech);
    }
}

void DummyRadizuProp::Resolve() {
    QEProp::Resolve();
    if (!mech) {
        return;
    }
    mech->id = assignRadizuID;
    QESceneManager::PropResolver_Add(mech, mech->pDescriptor ? mech->pDescriptor->name : nullptr);
    mech->SetStartPosAndRot(position, rotation);
    mech->TeleportPos(position, &rotation);
}

void DummyRadizuProp::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene may still hold the address of mech from LoadDone, so the request is withdrawn
        // before this prop goes away.
        scene->CancelPropDeferred((QEProp**)&mech);
    }
    mech = nullptr;
    QEProp::Deinit();
}

// ---------------------------------------------------------------- arena

void RadizuArena::Init() {
    LevelObjective::Init();
    radizu1 = radizu2 = 0;
    for (int i = 0; i < PLAYERS; i++) {
        cameras[i] = nullptr;
        targets[i] = nullptr;
    }
    bOwnsCameras = false;
}

bool RadizuArena::LoadLine(QEIniLine* line) {
    return LevelObjective::LoadLine(line) || line->LoadInt("radizu1", &radizu1) || line->LoadInt("radizu2", &radizu2);
}

void RadizuArena::LoadDone() {
    LevelObjective::LoadDone();
    // The targeting's owner is a hero; the arena is none, so the objects
    // look from no owner's eyes.
    AutoTargetInit init = {};
    init.pOwner = nullptr;
    // Without a hero descriptor the ranges and scopes stay at the zeros of the empty initialiser
    // above.
    if (HeroDescriptor* hd = HeroDescriptor::pDesc[0]) {
        init.biteRange = hd->biteRange;
        init.biteScope = hd->biteScope;
        init.rangRange = hd->rangRange;
        init.rangScope = hd->rangScope;
        init.lookRange = hd->lookRange;
        init.lookScope = hd->lookScope;
        init.maxTargetHeightDiff = hd->maxTargetHeightDiff;
        init.closeCombatRange = hd->closeCombatRange;
    }
    const int ids[PLAYERS] = {radizu1, radizu2};
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < PLAYERS; i++) {
        // An id of 0 means no spot, and its slot keeps a null camera and null targeting.
        if (ids[i] == 0) {
            continue;
        }
        if (scene) {
            cameras[i] = (PXCamera*)scene->CreateProp("GameCamera2");
            if (cameras[i]) {
                cameras[i]->Disable();
            }
        }
        targets[i] = QE_NEW AutoTarget;
        targets[i]->Init(init);
    }
}

void RadizuArena::Deinit() {
    for (int i = 0; i < PLAYERS; i++) {
        if (cameras[i]) {
            gSplitScreen.RemoveCamera(cameras[i], true);
        }
        delete targets[i];
        targets[i] = nullptr;
    }
    LevelObjective::Deinit();
}

// The cast is not checked, so the ids must belong to DummyRadizuProp placements.
DummyRadizuProp* RadizuArena::Spot(int id) {
    return id != 0 ? (DummyRadizuProp*)QESceneManager::PropResolver_Resolve(id) : nullptr;
}

void RadizuArena::Message(QEMessage* message) {
    // Outside the one-player mode the arena activates itself on this message, before the base
    // class sees it.
    if (message->id == MSG_CHUNK_ENABLED && !IsActive() && gb.gameMode != MODE_ONE_PLAYER) {
        SimpleMessage(MSG_OBJECTIVE_ACTIVATE);
    }
    LevelObjective::Message(message);
}

void RadizuArena::Start(bool cutscene) {
    // Both ids are required, which also means that LoadDone has filled both targeting slots.
    if (IsActive() || radizu1 == 0 || radizu2 == 0) {
        return;
    }
    LevelObjective::Start(true);
    (void)cutscene;
    // The base class decides whether the objective really starts; the shadow and the hero are left
    // alone if it does not.
    if (!IsActive()) {
        return;
    }
    Shadow_Enable(false);
    if (QEProp* hero = gb.pHero) {
        hero->SimpleMessage(MSG_HERO_CAMERA_OFF);
        hero->SimpleMessage(MSG_DISABLE);
    }
    const int ids[PLAYERS] = {radizu1, radizu2};
    // IsActive is asked again before each spot, so the loop stops if setting up one mech ends the
    // objective.
    for (int i = 0; i < PLAYERS && IsActive(); i++) {
        DummyRadizuProp* spot = Spot(ids[i]);
        if (!spot) {
            continue;
        }
        // The spot's playerIndex, not its place in ids, picks the input, camera and targeting: if
        // radizu1 names a spot with playerIndex 1, that mech gets cameras[1] and targets[1].
        const int p = spot->playerIndex;
        Radizu* m = spot->mech;
        if (!m || p < 0 || p >= PLAYERS) {
            continue;
        }
        if (p >= 1 && gb.numPlayers <= 1) {
            m->Disable();
            continue;
        }
        PXInput* input = gb.inputs.pHeroInputs[p != 0 ? 1 : 0];
        if (input) {
            input->bLocked = 0;
        }
        PXCamera* c = cameras[p];
        // The camera gets its input and is reset and updated once before the mech receives it
        // below; a null camera skips this, and the mech is still set up.
        if (c) {
            gSplitScreen.AddCamera(c, p);
            c->pAssignedInput = input;
            c->Enable();
            c->ResetCamera();
            c->UpdateCamera();
        }
        // The last mech to board holds the game-wide hero pointers (the
        // collide centre, the critters' hero), as the boarding does.
        m->HackyMultiplayerSetupFunction(input, c, targets[p], p);
        // No 165 follows: here it switches the body off, which would leave
        // both battle mechs unseen in every view.
    }
}

// The cameras leave the split screen but stay in the array, so Deinit can still reach them.
void RadizuArena::End() {
    LevelObjective::End();
    for (PXCamera* c : cameras) {
        if (c) {
            gSplitScreen.RemoveCamera(c, false);
        }
    }
}
