/*
 * Builds the player's camera on top of PXCamera: it reads the tuning data, installs the state
 * tables, owns the overlay machine and the prop lists, and adds the game's steps around the
 * framework's frame. The descriptor allocates its distance sets in Init, fills them line by line
 * and picks the default in LoadDone; each camera then sizes its lists from it. A message passes
 * through the framework first, then the overlays, the hero's helper and the lock-on. In a frame,
 * snaps and overlays run in PreCameraUpdate, and PostCameraUpdate saves the resulting distance
 * time.
 */
#include "game/camera/GameCamera2.h"

#include <stdio.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "game/camera/LockOnTarget.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/states/SplitScreen.h"
#include "platform/os.h"

namespace {

// --------------------------------------------------- descriptor keys

struct CameraKey {
    // Each row sets exactly one of the two member pointers; the null one tells LoadLine which way
    // to read the value.
    const char* key;
    f32 GameCamera2Descriptor::*pFloat;
    s32 GameCamera2Descriptor::*pInt;
};

const CameraKey kKeys[] = {
    {"firstPersonSafePointTries", nullptr, &GameCamera2Descriptor::firstPersonSafePointTries},
    {"firstPersonZoomMinSpeedScale", &GameCamera2Descriptor::firstPersonZoomMinSpeedScale, nullptr},
    {"firstPersonCartYOffset", &GameCamera2Descriptor::firstPersonCartYOffset, nullptr},
    {"climbTreeZDelta", &GameCamera2Descriptor::climbTreeZDelta, nullptr},
    {"splineDelayWhenAdjusting", &GameCamera2Descriptor::splineDelayWhenAdjusting, nullptr},
    {"lockOnPropDeadListMax", nullptr, &GameCamera2Descriptor::lockOnPropDeadListMax},
    {"trackedShakePropMax", nullptr, &GameCamera2Descriptor::trackedShakePropMax},
    {"raradarFOV", &GameCamera2Descriptor::raradarFOV, nullptr},
};

// Capacities the camera allocates by: a negative count is refused.
bool KeepsCount(const char* key, int value) {
    // Zero passes. A negative value is logged and the field keeps what it had.
    if (value >= 0) {
        return true;
    }
    OSReport("GameCamera2Descriptor: \"%s\" %d refused; kept\n", key, value);
    return false;
}

} // namespace

// A row's index is also its set's index in pSets: id 1184 is row 6, so it selects pSets[6].
// "Default" has to stay first, because LoadDone takes pSets[0] as the default set.
const GameCamera2Descriptor::DistanceSet GameCamera2Descriptor::distanceSets[DISTANCE_SET_COUNT] = {
    {"Default", 1178},          {"Radizu", 1179},          {"Boss", 1180},           {"Helicopter", 1181},
    {"Zevevi", 1182},           {"Jeep", 1183},            {"CloseCart", 1184},      {"FarCart", 1185},
    {"Nanobot", 1186},          {"NoHookHelicopter", 1187}, {"PirateSubmarine", 1188}, {"ZuWing", 1189},
    {"Dadada", 1190},           {"BossRuzu", 1191},        {"Doomerang", 1192},      {"RadizuUnderwater", 1193},
    {"RadizuBoss", 1194},
};

// ------------------------------------------------------------ descriptor

void GameCamera2Descriptor::Init() {
    PXCameraDescriptor::Init();
    // By reference, so the new set lands in the array. The sets must exist before any line is
    // read, as LoadDeltaStages passes over a null one.
    for (PXCameraDeltaStages*& set : pSets) {
        set = QE_NEW PXCameraDeltaStages;
        set->Init();
    }
    videoGroupMasks[0] = PROP_Controllable;
    videoGroupMasks[1] = PROP_Enemy;
}

bool GameCamera2Descriptor::LoadLine(QEIniLine* line) {
    if (PXCameraDescriptor::LoadLine(line)) {
        return true;
    }
    for (const CameraKey& k : kKeys) {
        if (!line->IsField(k.key)) {
            continue;
        }
        int v = 0;
        // A float goes straight into its field; an integer goes through v first, so that
        // KeepsCount can refuse it before the field changes.
        if (k.pFloat ? !line->AsFloat(0, &(this->*k.pFloat)) : !line->AsInt(0, &v)) {
            OSReport("GameCamera2Descriptor: \"%s\" without a usable value; kept\n", k.key);
        } else if (k.pInt && KeepsCount(k.key, v)) {
            this->*k.pInt = v;
        }
        // The key was recognised even if its value was not usable, so the line is not offered to
        // the readers below.
        return true;
    }
    int mask = (int)lockOnPropSearchMask;
    if (PropTypes_LoadLine(line, "lockOnPropSearchMask", &mask)) {
        lockOnPropSearchMask = (u32)mask;
        return true;
    }
    return LoadDeltaStages(line);
}

void GameCamera2Descriptor::LoadDone() {
    PXCameraDescriptor::LoadDone();
    PXCameraDeltaStages::EndLoad();
    int rows = 0;
    GameCamera2::GetMainStateTable(&rows);
    // The table's own row count replaces whatever the data gave, so the two cannot disagree.
    maxCameraStates = rows;
    pDefaultDeltaStages = pSets[0] ? pSets[0] : &defaultDeltaStage;
}

void GameCamera2Descriptor::Deinit() {
    for (PXCameraDeltaStages*& set : pSets) {
        delete set;
        set = nullptr;
    }
    // Until here the default pointed at pSets[0], which the loop has just deleted; the built-in
    // stage takes its place before the base's Deinit runs.
    pDefaultDeltaStages = &defaultDeltaStage;
    PXCameraDescriptor::Deinit();
}

bool GameCamera2Descriptor::LoadDeltaStages(QEIniLine* line) {
    for (int i = 0; i < DISTANCE_SET_COUNT; i++) {
        // The first set that takes the line ends the search, so one line never feeds two sets.
        if (pSets[i] && pSets[i]->LoadLine(line, distanceSets[i].name)) {
            return true;
        }
    }
    return false;
}

const PXCameraDeltaStages* GameCamera2Descriptor::GetDeltaStages(int id) const {
    for (int i = 0; i < DISTANCE_SET_COUNT; i++) {
        if (distanceSets[i].selectId == id) {
            return pSets[i];
        }
    }
    // An id outside the table ends here; a known id can give null too, once Deinit has cleared the
    // sets.
    return nullptr;
}

const PXCameraDeltaStages* GameCamera2Descriptor::GetDeltaStagesAt(int index) const {
    return index >= 0 && index < DISTANCE_SET_COUNT ? pSets[index] : nullptr;
}

// ------------------------------------------------------------ module

const GameCameraEmuStateDescriptor* GameCamera2::pEmuStateDescriptors = nullptr;

void GameCamera2::InitModule() {
    PXCamera::InitModule();
    // These tables are statics shared by the cameras, so they are installed once here and not in
    // Init.
    PXCamera::pStateDescriptors = GetMainStateTable(nullptr);
    pEmuStateDescriptors = GetEmuStateTable(nullptr);
    PXCamera::pMessageStorageDescriptors = GetMessageStorageTable();
}

// ------------------------------------------------------------ camera

void GameCamera2::Init() {
    PXCamera::Init();
    bClearing = 0;
    const GameCamera2Descriptor* desc = GetDescriptor();
    lockOn.deadList.Init("GameCamera LockOnProp dead list", desc->lockOnPropDeadListMax);
    lockOn.extraList.Init("GameCamera LockOnProp extra prop list", desc->lockOnExtraPropMax);
    trackedShakeList.Init("GameCamera trackedShakeProp list", desc->trackedShakePropMax);
    // Copied, so that SetDefaultFieldOfView changes this camera alone and not the descriptor that
    // others may share.
    defaultFieldOfView = desc->fieldOfView;
    currentFieldOfView = defaultFieldOfView;
    pEmuStates = QE_NEW GameCameraEmuStateMachine;
    int rows = 0;
    const GameCameraEmuStateDescriptor* table = GetEmuStateTable(&rows);
    // The row count comes from GetEmuStateTable even when the installed table is used, so a table
    // installed in its place needs as many rows.
    pEmuStates->Init(this, pEmuStateDescriptors ? pEmuStateDescriptors : table, rows);
}

void GameCamera2::LoadDone() {
    PXCamera::LoadDone();
    // Only the first camera claims the slot; a second player's camera leaves it alone.
    if (!gb.pCamera) {
        gb.pCamera = this;
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        lockOn.pMarker = scene->CreateProp("LockOnTarget");
    }
}

void GameCamera2::Deinit() {
    trackedShakeList.Deinit();
    lockOn.extraList.Deinit();
    lockOn.deadList.Deinit();
    // The marker is a prop of the camera's own chunk (made in LoadDone), so
    // it goes with the camera and may already be down: it is not called.
    lockOn.pMarker = nullptr;
    delete pEmuStates;
    pEmuStates = nullptr;
    gSplitScreen.RemoveCamera(this, true);
    PXCamera::Deinit();
    // A second player's camera going away must not clear the first one's slot.
    if (gb.pCamera == this) {
        gb.pCamera = nullptr;
    }
}

void GameCamera2::Resolve() {
    PXCamera::Resolve();
    // An input assigned earlier is kept. Otherwise the first hero's is taken, or the global one
    // when he has none.
    if (!GetInput()) {
        pAssignedInput = gb.inputs.pHeroInputs[0] ? gb.inputs.pHeroInputs[0] : gb.inputs.pGlobalInput;
    }
    pAlternateInput = gb.inputs.pHeroInputs[1];
}

void GameCamera2::Message(QEMessage* msg) {
    if (!bAlive || !msg) {
        return;
    }
    // The lock-on's next-prop request carries nothing a state reads later.
    bStoreMessages = msg->id != MSG_GC2_LOCK_ON_NEXT_PROP;
    PXCamera::Message(msg);
    EmuStatesMessage(msg);
    HeroStateHelperMessage(msg);
    LockOnPropMessage(msg);
}

void GameCamera2::ResetCamera() {
    PXCamera::ResetCamera();
    // Without hero data this is zero, which the field takes as unset.
    lastTeleportPos = pHeroData ? pHeroData->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
}

void GameCamera2::ClearData() {
    bClearing = 1;
    PXCamera::ClearData();
    // The machine is missing before Init makes it and after Deinit frees it. It is cleared ahead
    // of the fields below, so whatever an overlay writes on its way out is overwritten.
    if (pEmuStates) {
        pEmuStates->ClearData(this);
    }
    cartFloorNormal = cartFloorNormalRate = {};
    bKeepCutscenePlacement = 0;
    closeCombatBlend = 0.0f;
    controlAxisBits = 3;
    deltaTimeAdjustBits = 0;
    stickMemory = 0.0f;
    lastStickUsePos = {};
    nearHeroRadius = GetDescriptor()->nearHeroRadius;
    bPlayerRotated = 0;
    bSteepPitch = 0;
    lastDistanceChangePos = {};
    deltaJoyY = 0.0f;
    autoCenterSwingSpeed = autoCenterDelay = 0.0f;
    bAutoCenterVisibleTargetLatch = bAutoCenterPlayerRotatedLatch = 0;
    glideTimer = pitchOffset = climbPrevHeroHeight = 0.0f;
    treeCentre = {};
    treeSavedDeltaTime = 0.0f;
    bTreeSavedAutoCenter = 0;
    splineOverride = volumeOverride = {};
    statusBits = GC2STATUS_FLOOR_PITCH_ALLOWED;
    statusBits2 = 0;
    floorPitchHoldTimer = 0.0f;
    // Switched on with a count of 0: the top bit is the switch, the other 31 are the counter.
    distanceHold = DISTANCE_HOLD_ENABLED;
    distanceHoldRememberedTime = 0.0f;
    clampRememberedTime = -1.0f;
    bPlayerMovedTime = 0;
    // Through SetCurrent, so a shown marker is stopped with its target.
    lockOn.SetCurrent(nullptr);
    lockOn.pSetTarget = nullptr;
    lockOn.requests = 0;
    lockOn.bActive = 0;
    lockOn.activationRange = 1000.0f;
    lockOn.deactivationRange = 1300.0f;
    lockOn.bUseLockOnTarget = 1;
    snapRequests = 0;
    jumpWithHero = 0;
    bOverrideSuspended = 0;
    bSplineOverrideActive = 0;
    EffectsClearData();
    FirstPersonClearData();
    // Follows the effects and first person resets, and returns to this camera's default, which may
    // differ from the descriptor's value.
    currentFieldOfView = defaultFieldOfView;
    bClearing = 0;
}

void GameCamera2::UpdateCamera() {
    const float scaled = gUpdateTimeDelta;
    // At a quarter of normal speed the global step might be 0.004 s while the real frame took
    // 0.016 s; the camera gets the latter. The scaled value has to be put back on every way out,
    // because the rest of the game reads the same global.
    gUpdateTimeDelta = gb.savedFrameTime;
    PXCamera::UpdateCamera();
    gUpdateTimeDelta = scaled;
}

float GameCamera2::GetFieldOfView() {
    if (IsBiteEffectActive()) {
        return biteFieldOfView;
    }
    // 60 stands for "not set", so the debug value cannot force exactly 60 degrees. Any other value
    // is converted, 90 giving about 1.571 radians, and yields only to the bite effect.
    if (PXCameraDebug::fieldOfViewDegrees != 60.0f) {
        return PXCameraDebug::fieldOfViewDegrees * (QE_PI / 180.0f);
    }
    return currentFieldOfView;
}

const char* GameCamera2::GetUserStateFlagsName(u32 flags, char* out, int size) {
    // By bit: the framework's own (0x1 to 0x80) are the base's.
    static const char* const kNames[] = {
        nullptr,          nullptr,       nullptr,         nullptr,     nullptr,
        nullptr,          nullptr,       nullptr,         nullptr,     "AdjustPitchWithFloor",
        "WallSlide",      "AllowStateEmu", "AlphaHero",   "LockOnPropUpdate", "LockOnPropSetYawOffset",
    };
    if (!out || size <= 0) {
        return "";
    }
    PXCamera::GetUserStateFlagsName(flags, out, size);
    // The game's bits follow the framework's names, or stand alone.
    if (strcmp(out, "none") == 0) {
        // Otherwise the game's names would be appended to the word "none".
        out[0] = '\0';
    }
    // A name's index is its bit number: "AdjustPitchWithFloor" at 9 stands for 0x200.
    return AppendFlagNames(flags, kNames, (int)(sizeof(kNames) / sizeof(kNames[0])), out, size);
}

u32 GameCamera2::GetMainUserFlags() const { return pStateStack ? pStateStack->GetUserStateFlag() : 0; }

void GameCamera2::PreCameraUpdate() {
    PXCamera::PreCameraUpdate();
    // Cleared at the start of each frame, so the bit speaks for the current frame only.
    statusBits2 &= (u8)~GC2STATUS2_STICK_MOVED_CAMERA;
    // A camera that jumps with the hero does not cancel the jump's rise:
    // the override of 1145 / 1146 when set, else the player's setting.
    if (pJumpTargetOffset) {
        const bool bWithHero =
            jumpWithHero ? jumpWithHero == 1 : GameData::GetInstance()->GetCameraData()->GetJumpWithZu();
        // The offset is what cancels the rise, hence the negation: jumpWithHero 2 makes bWithHero
        // false and enables it, whatever the player's setting says.
        pJumpTargetOffset->SetEnabled(!bWithHero);
    }
    UpdateSnaps();
    EmuStatesUpdate();
    LockOnPropUpdate();
    // Last, because overlay states may withdraw the floor-pitch permission during their update.
    AdjustPitchWithFloorUpdate();
}

void GameCamera2::PostCameraUpdate() {
    // A set target lasts one update; a sender that wants to keep it has to send it again.
    lockOn.pSetTarget = nullptr;
    if (pDelta) {
        GameData::GetInstance()->GetCameraData()->SetCameraSplineTime(pDelta->GetTime());
    }
    // A latch: it records that the player has changed the distance and stays set when the stick
    // comes to rest.
    if (deltaTimeAdjustBits && GetDeltaJoyY() != 0.0f) {
        bPlayerMovedTime = 1;
    }
    HeroFadeUpdate();
    PXCamera::PostCameraUpdate();
}

void GameCamera2::PostStateUpdate() {
    if (pMessageStorage && pMessageStorage->IsMessageStored(MSG_GC2_TELEPORT_TO_OWN_POSITION)) {
        TryTeleport(GetPosition(), true);
    }
}

bool GameCamera2::ProcessCameraStateRequest(int id) {
    // An id the main stack takes never reaches the overlays, and neither does PXT_MSG_SET_CAMERA,
    // even when the stack did not take it.
    if (PXCamera::ProcessCameraStateRequest(id) || id == PXT_MSG_SET_CAMERA) {
        return true;
    }
    return pEmuStates && pEmuStates->HandleGameCameraMessage(this, id);
}

void GameCamera2::SetDefaultFieldOfView(float fov, bool alsoCurrent) {
    defaultFieldOfView = fov;
    // Without this the new default shows only once something returns the current value to it, as
    // ClearData does.
    if (alsoCurrent) {
        currentFieldOfView = fov;
    }
}

PXCamera* GameCamera2_FromProp(QEProp* prop) {
    if (!prop || !PXCameraDebug::cameraList.Begin()) {
        return nullptr;
    }
    // The list ends with a null entry. Only addresses are compared and prop itself is never read,
    // so a pointer to a prop that has gone gives null unless a live camera now sits at that
    // address.
    for (PXCameraDebug::Entry** p = PXCameraDebug::cameraList.Begin(); *p; p++) {
        if ((QEProp*)(*p)->pCamera == prop) {
            return (*p)->pCamera;
        }
    }
    return nullptr;
}

QEPropDescriptor* GameCamera2_CreateDescriptor() { return DescriptorCreatorHelper<GameCamera2Descriptor>::Create(); }

QEProp* GameCamera2_Create(QEPropDescriptor* descriptor) { return PropCreatorHelper<GameCamera2>::Create(descriptor); }
