/*
 * Turns the messages a level prop receives into calls on one of two shared cutscene systems, the
 * main one or the preload one. Loading fills the flags and the cutscene object, and Message then
 * leads to preloading, starting or ending that object. A start that arrives while the hero is
 * dying is parked in a flag, which Update acts on later. The chosen system is stored in
 * gb.pCutsceneSystem before each start, so the end message can find it again. The systems work
 * with a pointer to the object inside this prop, so Deinit has to make both forget it.
 */
#include "game/cutscene/CutsceneProp.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "framework/PropFlags.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"

namespace {
// The enable message sets these three flags together and the disable message clears them together.
constexpr u32 kLive = PROPFLAG_UPDATING | PROPFLAG_VISIBLE | PROPFLAG_COLLIDE_ON;

// Returns whether the line has the key, not the value read, so a "false" also ends the caller's ||
// chain. Only the given bit changes: flags 0x88 with bit 0x08 and a false value become 0x80.
bool LoadBoolFlag(QEIniLine* line, const char* key, u8* flags, u8 bit) {
    bool b = false;
    if (!line->LoadBool(key, &b)) {
        return false;
    }
    *flags = b ? (u8)(*flags | bit) : (u8)(*flags & ~bit);
    return true;
}
} // namespace

bool CameraObject::LoadLine(QEIniLine* line) {
    if (!line->IsField("camera")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    // The whole block is consumed here: sub-lines with other keys are skipped, and the result is
    // true even if neither point was given.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        sub->LoadVector3("cameraSource", &cameraSource) || sub->LoadVector3("cameraTarget", &cameraTarget);
    }
    return true;
}

void CutsceneProp::Init() {
    QEProp::Init();
    // The scene manager updates props by their distance to the camera: a
    // volume that bounds nothing keeps the prop in every frame.
    placement.SetIdentity();
    pLocalToWorld = &placement;
    everywhere.min = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    everywhere.size = QEVector3{-1.0f, -1.0f, -1.0f, 0.0f};
    pBoundingVolume = &everywhere;
    object = CutsceneObject();
    camera = CameraObject();
    cutsceneFlags = 0;
    PropFlagsSet(&flags, kLive);
    // The working chunk is noted now because Preload, which runs later on a message, passes it to
    // the system.
    pChunk = gQE.GetWorkingChunk();
}

bool CutsceneProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    return LoadBoolFlag(line, "bLevelIntro", &cutsceneFlags, FLAG_LEVEL_INTRO) ||
           LoadBoolFlag(line, "bPreload", &cutsceneFlags, FLAG_PRELOAD) ||
           LoadBoolFlag(line, "bUseChunkMem", &cutsceneFlags, FLAG_USE_CHUNK_MEM) ||
           LoadBoolFlag(line, "bBlankScreenAtStart", &cutsceneFlags, FLAG_BLANK_AT_START) ||
           PropFlagsLoadLine(&flags, line) || camera.LoadLine(line) || object.LoadLine(line);
}

void CutsceneProp::LoadDone() {
    QEProp::LoadDone();
    // pLocalToWorld has pointed at this member since Init, so copying the loaded matrix into it is
    // what places the prop.
    placement = loadInfo.matrix;
}

void CutsceneProp::Deinit() {
    // A prop that goes while its cutscene is handled leaves no pointer to
    // its object behind.
    CutsceneSystem::GetMain()->Forget(&object);
    CutsceneSystem::GetPreload()->Forget(&object);
    QEProp::Deinit();
}

void CutsceneProp::Resolve() {
    QEProp::Resolve();
    object.Resolve();
}

bool CutsceneProp::HeroDying() const { return gb.pHeroInterface && gb.pHeroInterface->IsDieing(); }

void CutsceneProp::Update() {
    QEProp::Update();
    object.Update();
    // A parked start is tried on each Update until the hero is no longer dying. Clearing the flag
    // makes it play once.
    if (Has(FLAG_PLAY_PENDING) && !HeroDying()) {
        gb.pCutsceneSystem = CutsceneSystem::GetMain();
        CutsceneSystem::GetMain()->Play(object, false);
        Set(FLAG_PLAY_PENDING, false);
    }
}

void CutsceneProp::Disable() {
    groupMask |= QEPROP_DISABLED;
    PropFlagsClear(&flags, PROPFLAG_UPDATING);
}

bool CutsceneProp::IsLoaded() {
    if (!Has(FLAG_PRELOAD)) {
        CutsceneSystem* main = CutsceneSystem::GetMain();
        const int s = main->GetState();
        // Without the preload flag the answer is false only while the main system reports itself
        // loaded and is still in one of these three states, so an idle system counts as loaded.
        return !(main->IsLoaded() && (s == CutsceneSystem::LoadFile || s == CutsceneSystem::PreLoading ||
                                      s == CutsceneSystem::Loading));
    }
    return GetCutsceneSystem()->IsPreload();
}

CutsceneSystem* CutsceneProp::GetCutsceneSystem() {
    // Both flags are needed for the preload system; either one alone gives the main system.
    return Has(FLAG_PRELOAD) && Has(FLAG_USE_CHUNK_MEM) ? CutsceneSystem::GetPreload() : CutsceneSystem::GetMain();
}

void CutsceneProp::LevelIntro() {
    if (!Has(FLAG_LEVEL_INTRO) || gb.autoLevelSwitchMode != 0 || gb.pActivateName) {
        return;
    }
    GameData* data = GameData::GetInstance();
    const LevelData* level = data ? data->GetLevelData(-1) : nullptr;
    if (level && level->visitCount > 1) {
        // From the second visit on, the entry is marked as played before PlayIntro receives the
        // object.
        object.played[object.entryIndex] = true;
    }
    gb.pCutsceneSystem = CutsceneSystem::GetMain();
    CutsceneSystem::GetMain()->PlayIntro(object);
}

void CutsceneProp::Preload() {
    Set(FLAG_PRELOAD_REQUESTED, true);
    CutsceneSystem* system = GetCutsceneSystem();
    // The same cutscene may be active already for another object, so number and mission name are
    // compared as well as the object's address further down.
    if (system->IsActive() && system->IsCurrentCutScene(object.GetNumber(), object.missionName)) {
        return;
    }
    if (system->GetCurrentObject() == &object && system->GetState() != CutsceneSystem::Idle) {
        // Already preloading or holding this very object.
        return;
    }
    if (Has(FLAG_USE_CHUNK_MEM)) {
        system->Preload(object, false, pChunk);
    } else {
        system->Preload(object, true, nullptr);
    }
}

void CutsceneProp::Begin() {
    if (!(flags & kLive)) {
        return;
    }
    // An object that is already active is not started a second time.
    if (!(flags & PROPFLAG_UPDATING) || object.bActive) {
        return;
    }
    if (HeroDying()) {
        Set(FLAG_PLAY_PENDING, true);
        return;
    }
    CutsceneSystem* system = GetCutsceneSystem();
    gb.pCutsceneSystem = system;
    system->Play(object, Has(FLAG_BLANK_AT_START));
}

void CutsceneProp::Message(QEMessage* message) {
    QEProp::Message(message);
    switch (message->id) {
    case MSG_LEVEL_INTRO:
        LevelIntro();
        break;
    case MSG_CUTSCENE_EVENTS_OFF:
        object.bEventsEnabled = false;
        break;
    case MSG_CUTSCENE_PROP_DISABLE:
        Disable();
        break;
    case MSG_QUERY_CHUNK_LOADED_SILENT:
        // The answer goes back to the sender inside the message itself, so this ID must only be
        // sent with a QueryChunkLoadedSilentMsg.
        static_cast<QueryChunkLoadedSilentMsg*>(message)->bLoaded = IsLoaded() ? 1 : 0;
        break;
    case PROPFLAG_MSG_ENABLE:
        PropFlagsSet(&flags, kLive);
        break;
    case PROPFLAG_MSG_DISABLE:
        PropFlagsClear(&flags, kLive);
        break;
    case MSG_CUTSCENE_PRELOAD:
        Preload();
        break;
    case MSG_CUTSCENE_BEGIN:
        Begin();
        break;
    case MSG_CUTSCENE_END:
        // A parked start has not reached any system yet. It is only cancelled, since a Terminate
        // here could end some other cutscene.
        if (Has(FLAG_PLAY_PENDING)) {
            Set(FLAG_PLAY_PENDING, false);
        } else {
            CutsceneSystem* preload = CutsceneSystem::GetPreload();
            (gb.pCutsceneSystem == preload ? preload : CutsceneSystem::GetMain())->Terminate();
        }
        break;
    case MSG_QUERY_CHUNK_LOADED:
        if (!IsLoaded()) {
            object.OnNotLoadedEvent(this);
        }
        break;
    default:
        break;
    }
    // Runs after the switch for each message, including those handled above.
    PropFlagsMessage(&flags, message);
}

QEProp* CutsceneProp_Create(QEPropDescriptor*) { return QE_NEW CutsceneProp; }
