// The race manager's life: loading, its five states, the racers' loading
// and grid teleport, the ranking, the lap sounds and its messages.
#include <cfloat>

#include <cstdio>
#include <cstring>

#include "engine/core/System_GC.h"
#include "engine/collision/QECollision.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/water/QEFFTWater.h"
#include "framework/PXPath.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/GameProp.h"
#include "game/hud/Hud.h"
#include "game/hud/HudTimers.h"
#include "game/hud/Map.h"
#include "game/hud/Maps.h"
#include "game/hud/race/RaceHud.h"
#include "game/menus/pause/PauseMenu.h"
#include "game/menus/pause/PauseScreens.h"
#include "game/props/volumes/PropGroupVolume.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/manager/RaceSupport.h"
#include "game/props/hits/FlameMine.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"
#include "platform/os.h"

namespace {

enum {
    MSG_RACE_INFORMATION = 32,
    MSG_COUNTDOWN_START = 34,
    MSG_FINISHED = 44,
    MSG_RESTART = 59,
    MSG_TELEPORT = 142,
    MSG_QUIT = 124,
    MSG_DETERMINE_MINIGAME = 172,
    MSG_RACE_START = 275,
    MSG_OBJECTIVE_ACTIVATE = 283,
    MSG_OBJECTIVE_INCREMENT = 286,
    MSG_HERO_CONTROLS_OFF = 256,
    MSG_HERO_MOVEMENT_OFF = 258,
    MSG_HERO_DRAW_OFF = 263,
    MSG_HERO_DISABLE = 278,
    SOUND_RACE_START = 141,
    SOUND_LAP = 133,
    SOUND_FINAL_LAP = 1125,
    CHUNK_ENABLED = 2, // the chunk's applied flag of an updated chunk
};

// ShowPlace holds a changed place back until the player's positionTimer has reached this value, so
// two racers who swap places from one update to the next do not make the shown number flicker.
constexpr float kPlaceRefresh = 0.25f;

// The HUD's countdown clock; without a HUD there is no clock to wait for.
float CountDownLeft(const RaceHud* hud) {
    // The zero returned without a HUD or clock makes CountDownUpdate start the race on its first
    // update.
    return hud && hud->countdown ? hud->countdown->GetCurrentTime() : 0.0f;
}


} // namespace

// Rows are indexed by the state number and hold Enter, Exit and Update in that order, so a row
// must move together with its STATE_ value. Row 0 is the waiting state: it has no handlers, and
// Update returns before it gets to the table. Callers test each handler for null, so a state may
// leave one out.
const RaceStateRow RaceProp::raceStates[STATE_COUNT] = {
    {nullptr, nullptr, nullptr},
    {&RaceProp::LoadPropsEnter, &RaceProp::LoadPropsExit, &RaceProp::LoadPropsUpdate},
    {&RaceProp::CountDownEnter, nullptr, &RaceProp::CountDownUpdate},
    {&RaceProp::ActiveEnter, nullptr, &RaceProp::ActiveUpdate},
    {&RaceProp::FinishEnter, &RaceProp::FinishExit, &RaceProp::FinishUpdate},
};

QEProp* RaceProp_Create(QEPropDescriptor*) { return QE_NEW RaceProp; }

// ------------------------------------------------------------------ loading

void RaceProp::Init() {
    QEProp::Init();
    state = STATE_WAITING;
    chunk = QESceneManager::GetInstance() ? QESceneManager::GetInstance()->GetWorkingChunk() : nullptr;
    hud = nullptr;
    bonusCrateID = 0;
    bonusCrateDescriptor = nullptr;
    matrix.SetIdentity();
    onStart.Clear();
    onLose.Clear();
    onBestTime.Clear();
    onExit.Clear();
    // This value stays when LoadPropsEnter finds neither a mission nor a level record to take a
    // best time from.
    bestTime = LevelData::NO_RACE_TIME;
    raceTime = finishTimer = 0.0f;
    defaultTrackWidth = 1500.0f;
    playerCount = 1;
    result = RESULT_NONE;
    reward = 1000;
    missionID = -1;
    bTeleportRacers = true;
    bMissionRace = false;
    racerCount = 0;
    memset(&raceData, 0, sizeof raceData);
    // A limit of zero or below means an untimed race; the finish line message is handled only
    // then.
    raceData.timeLimit = -1.0f;
    raceData.laps = 1;
    // Handles count as valid from zero up, so the zero left by the memset would look like a queued
    // package to Deinit and LoadRacerData. The -1 must therefore be set after the memset.
    raceData.packageHandle = -1;
    memset(racers, 0, sizeof racers);
    // A negative finish time marks a racer who has none yet; zero would read as a real time.
    for (RacerRecord& r : racers) {
        r.finishTime = -1.0f;
    }
    for (QEProp*& p : racerProps) {
        p = nullptr;
    }
    pickUpBoxes = nullptr;
    pickUpBoxCount = 0;
    cameraMatrix.SetIdentity();
    bFlyByDone = bTeleported = false;
    bFollowRoute = true;
    bFlyBySplines = false;
    lookTime = cameraTime = 0.0f;
    flyByMusic[0] = 0;
    mainWaypoints = startWaypoint = nullptr;
    routeLength = 0.0f;
    mainWaypointCount = waypointCount = 0;
    gridPositions = nullptr;
    gridCount = 0;
    bRouteDebug = System_GetCommandLineParameter("routeDebug", false) != nullptr;
    // Keeps the single bit 0x8 as it was and clears all the other flags.
    flags &= 0x8u;
    RacePropDescriptor* d = GetDescriptor();
    PauseMenu_AllowLeaveRace(!(d && d->bLevelSelectOnEnd && gb.gameMode == 4));
}

// The base class gets the line first. After that the chain stops at the first reader that accepts
// it, so each line is consumed once and a false result means that nobody here knew the key.
bool RaceProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    const char* s = nullptr;
    if (line->LoadString("flyByMusic", &s)) {
        SetFlyByMusic(s);
        return true;
    }
    return line->LoadInt("NumberOfRacers", &racerCount) || line->LoadInt("NumberOfLaps", &raceData.laps) ||
           onStart.LoadLine(line, "OnStart") || onLose.LoadLine(line, "OnLose") ||
           onBestTime.LoadLine(line, "OnBestTime") || onExit.LoadLine(line, "OnExit") ||
           line->LoadInt("Reward", &reward) || line->LoadInt("bonusCrateID", &bonusCrateID) ||
           line->LoadFloat("DefaultTrackWidth", &defaultTrackWidth) || MissionData_LoadID(line, "MissionID", &missionID) ||
           LoadMissionData(line);
}

// A name that does not fit is reported and cut, and snprintf still ends it with a zero. Null
// becomes an empty name, which LoadRacerData takes as no fly-by music.
void RaceProp::SetFlyByMusic(const char* name) {
    const size_t n = name ? strlen(name) : 0;
    if (n >= sizeof flyByMusic) {
        OSReport("race: flyByMusic \"%s\" is longer than %d characters; cut\n", name, (int)sizeof flyByMusic - 1);
    }
    snprintf(flyByMusic, sizeof flyByMusic, "%s", name ? name : "");
}

// Fixes the kind of race and the size of the field, then queues the racers' props. The vehicles
// are not touched here: Resolve picks them up from racerProps.
void RaceProp::LoadDone() {
    QEProp::LoadDone();
    raceData.extraRacers = 0;
    RacePropDescriptor* d = GetDescriptor();
    Mission* m = RaceSupport_FindMission(d->missionID);
    // It is a mission race only in adventure mode and with the mission's status from 1 to 4. In
    // the other modes the same prop runs a plain race without limit, mission names or collectable
    // counter.
    bMissionRace = m && m->GetStatus() >= 1 && m->GetStatus() <= 4 && IsAdventure();
    if (bMissionRace) {
        m->SetStatus(Mission::ACTIVATED, false, nullptr);
    } else {
        raceData.timeLimit = -1.0f;
    }
    gb.bShowTrophy = !bMissionRace;
    // The tables hold eight rows, and a racer needs a type to be made of.
    const int limit = d->propNameCount < MAX_RACERS ? d->propNameCount : (int)MAX_RACERS;
    const int wanted = racerCount;
    // With 10 racers asked for and 6 names, 6 race; with 10 asked for and 12 names, the table size
    // of eight decides. A negative number gives 0, and StartCheck then never starts the race.
    racerCount = wanted < 0 ? 0 : (wanted > limit ? limit : wanted);
    if (racerCount != wanted) {
        OSReport("race: %d racers asked for, %d PropNames entries: %d race\n", wanted, d->propNameCount, racerCount);
    }
    memset(racers, 0, sizeof racers);
    for (RacerRecord& r : racers) {
        r.finishTime = -1.0f;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < racerCount && scene; i++) {
        const char* name = d->GetPropName(i, bMissionRace);
        // The scene is handed the address of the slot, not a copy, so racerProps must stay where
        // it is while a request is open. Deinit cancels the requests by the same addresses.
        if (!scene->CreatePropDeferred(name, &racerProps[i])) {
            OSReport("race: racer %d (%s) could not be queued\n", i, name);
        }
    }
    if (loadInfo.rot.x != 0.0f || loadInfo.rot.y != 0.0f || loadInfo.rot.z != 0.0f) {
        matrix.SetRotationPYR(loadInfo.rot);
    }
    matrix.SetTranslation(loadInfo.pos);
    // The prop's transform is the very matrix that the fly-by moves, so during the flight the race
    // prop travels along the look-at path.
    pLocalToWorld = &matrix;
    hud = RaceHud::Create(bMissionRace ? d->CounterMaterial : nullptr);
    // The race map's two display values are the HUD's own (cleared by it).
    if (hud && bMissionRace && d->CollectableName[0] && hud->GetMap()) {
        hud->GetMap()->AddDots(d->CollectionCount, QEVector(1.0f, 0.0f, 1.0f, 1.0f));
    }
}

void RaceProp::Resolve() {
    QEProp::Resolve();
    for (int i = 0; i < racerCount; i++) {
        QEProp* p = racerProps[i];
        // The search mask is tested before the cast because a descriptor's name list can name any
        // type of prop. A row that fails keeps a null vehicle, which the loops over the racers
        // have to expect.
        racers[i].vehicle = p && p->pDescriptor && (p->pDescriptor->searchMask & PROP_RaceVehicle)
                                ? static_cast<RaceVehicle*>(p)
                                : nullptr;
        if (p && !racers[i].vehicle) {
            OSReport("race: racer %d's type is no race vehicle; the race cannot start\n", i);
        }
        if (racers[i].vehicle) {
            racers[i].vehicle->race = this;
        }
    }
    QEProp* crate = bonusCrateID ? QESceneManager::PropResolver_Resolve(bonusCrateID) : nullptr;
    bonusCrateDescriptor = crate ? crate->pDescriptor : nullptr;
    // A route that is already built is kept, so a second Resolve does not build it again.
    if (!mainWaypoints) {
        SetupTrack();
    }
    GatherPickUpBoxes();
}

void RaceProp::GatherPickUpBoxes() {
    delete[] pickUpBoxes;
    pickUpBoxes = nullptr;
    pickUpBoxCount = 0;
    // The chunk's RaceCollectable boxes fill the list once the pick-up
    // boxes are built; until then a race has none.
}

// Tears the race down from any state. Open requests that point into this object are closed first,
// then the current state's exit runs while the HUD, the route and the splines still exist, and
// only then are those freed.
void RaceProp::Deinit() {
    // Undoes the switch-off that LoadPropsEnter makes for two players; without it the grass would
    // stay off after the race is gone.
    QEGrass_Enable(true);
    if (gb.pMusicBox) {
        gb.pMusicBox->StopMusic(1);
    }
    if (raceData.packageHandle >= 0) {
        // The loader finishes the queued package before it can be freed.
        int guard = 100000;
        while (!QEPackage_QIsLoaded(raceData.packageHandle, nullptr, nullptr) && guard-- > 0) {
            QEPackage_Update();
        }
        QEPackage_QFree(raceData.packageHandle);
        raceData.packageHandle = -1;
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (QEProp*& p : racerProps) {
            scene->CancelPropDeferred(&p);
        }
    }
    FreeRacerData();
    // The current state's exit runs (a race torn down mid-finish ends).
    const int s = state;
    // The state is cleared before the exit handler is called, so whatever the handler reaches
    // already sees a waiting race and Update does nothing more.
    state = STATE_WAITING;
    if (s > 0 && s < STATE_COUNT && raceStates[s].Exit) {
        (this->*raceStates[s].Exit)();
    }
    FreeRoute();
    FreeLOSEntries();
    FreeLOSMatrix();
    lookSpline.Deinit();
    cameraSpline.Deinit();
    bFlyBySplines = false;
    delete[] pickUpBoxes;
    pickUpBoxes = nullptr;
    pickUpBoxCount = 0;
    if (hud) {
        Hud_RemoveItem(hud);
        hud->Destroy();
        hud = nullptr;
    }
    // The global is cleared only while it still points here, so another minigame that has taken
    // over the slot is left alone.
    if (gb.pMinigame == this) {
        gb.pMinigame = nullptr;
    }
    QEProp::Deinit();
}

// The race owns both the array and each name in it. Pointer and count are reset together, which
// makes a second call harmless and makes LoadRacerData fall back to the types' own models.
void RaceProp::FreeRacerData() {
    if (raceData.missionModelNames) {
        for (int i = 0; i < raceData.missionModelCount; i++) {
            delete[] raceData.missionModelNames[i];
        }
        delete[] raceData.missionModelNames;
    }
    raceData.missionModelNames = nullptr;
    raceData.missionModelCount = 0;
}

// ------------------------------------------------------------------- states

bool RaceProp::IsAdventure() const { return (gb.gameMode & 7) == 4; }

bool RaceProp::IsOnePlayerMode() const {
    const int m = gb.gameMode & 7;
    return m == 0 || m == 2 || m == 4;
}

// Runs the old state's Exit, then the new state's Enter. Asking for the current state does
// nothing, so a state cannot be re-entered directly; a restart has to go through STATE_WAITING.
void RaceProp::SetState(int newState) {
    if (newState == state || newState < 0 || newState >= STATE_COUNT) {
        return;
    }
    const int old = state;
    // The new state is in place before the old Exit runs. If that Exit calls SetState itself,
    // state no longer equals newState afterwards, and the Enter below is skipped in favour of the
    // later change.
    state = newState;
    if (raceStates[old].Exit) {
        (this->*raceStates[old].Exit)();
    }
    // An exit may itself have moved on.
    if (state == newState && raceStates[newState].Enter) {
        (this->*raceStates[newState].Enter)();
    }
}

// A waiting race does not even run the base update. Otherwise the state's handler goes first, so
// the ranking, the HUD and the sounds after it work with the state and progress of this update.
void RaceProp::Update() {
    if (state == STATE_WAITING) {
        return;
    }
    QEProp::Update();
    if (raceStates[state].Update) {
        (this->*raceStates[state].Update)();
    }
    UpdateVehiclePositions();
    if (hud) {
        hud->Update();
    }
    UpdateSounds();
}

// Leaves the waiting state when the level is a race level, its chunk is enabled and there are
// racers. It is called both at the start of play and on activation; the state test makes the later
// call do nothing once a race is under way.
void RaceProp::StartCheck() {
    const LevelInfo* level = RaceSupport_LevelOf(chunk);
    if (level && level->bRaceLevel && !gb.autoLevelSwitchMode && state == STATE_WAITING && chunk &&
        (chunk->appliedFlags & CHUNK_ENABLED) && racerCount > 0) {
        SetState(STATE_LOAD_PROPS);
    }
}

void RaceProp::HeroMessages(bool bLoad) {
    if (!gb.pHero) {
        return;
    }
    // 71 stops the hero's camera following it. Its 73 (leave the split
    // screen) is not sent: our hero takes the one game camera out of the
    // split screen with it, and no racer puts one back, so nothing would
    // be drawn.
    static const int loadIds[] = {71, MSG_HERO_MOVEMENT_OFF, MSG_HERO_CONTROLS_OFF, MSG_HERO_DISABLE,
                                  MSG_HERO_DRAW_OFF};
    static const int startIds[] = {MSG_HERO_MOVEMENT_OFF, MSG_HERO_CONTROLS_OFF};
    const int* ids = bLoad ? loadIds : startIds;
    const int n = bLoad ? 5 : 2;
    for (int i = 0; i < n; i++) {
        gb.pHero->SimpleMessage(ids[i]);
    }
}

// Sets up everything the loading state polls, on a first start as well as after a restart. The
// loader fields have to be reset here because a restart does not go through Init.
void RaceProp::LoadPropsEnter() {
    playerCount = IsOnePlayerMode() ? 1 : 2;
    const LevelInfo* level = RaceSupport_LevelOf(chunk);
    GameData* data = GetGameData();
    LevelData* record = level && data ? data->GetLevelData(level->index) : nullptr;
    if (Mission* m = RaceSupport_FindMission(GetDescriptor()->missionID)) {
        bestTime = m->bestTime;
        // A mission's better time is carried over to the level record: with 61.2 in the mission
        // and 70.0 in the record, the record becomes 61.2. A mission time of zero or less is not a
        // time and is not copied.
        if (record && bestTime > 0.0f && bestTime < record->bestRaceTime) {
            record->bestRaceTime = bestTime;
        }
    } else if (record) {
        bestTime = record->bestRaceTime;
    }
    if (IsAdventure()) {
        onStart.Send(this);
    }
    result = RESULT_NONE;
    HeroMessages(true);
    if (playerCount == 2) {
        RaceSupport_DisableWaterCapture();
        QEGrass_Enable(false);
    }
    Controls_ActivateRaceControllers(playerCount);
    if (hud) {
        Hud_AddItem(hud, 0);
    }
    PauseMenu_RestartRaceOption(false);
    raceData.bRacersLoaded = false;
    raceData.racerLoadIndex = 0;
    raceData.packageHandle = -1;
    raceData.bRacerLoading = false;
    if (IsAdventure()) {
        gb.playerChoice[0] = 0;
    }
    RaceSupport_Broadcast(MSG_REGISTER, this);
    RacePropDescriptor* d = GetDescriptor();
    // Resets each living instance of the listed types, so that a restarted race finds them as at
    // the start. Names without a descriptor are passed over.
    for (int i = 0; i < d->resetDescriptorCount; i++) {
        QESceneManager* scene = QESceneManager::GetInstance();
        QEPropDescriptor* t = scene ? scene->FindDescriptor(d->resetDescriptors[i]) : nullptr;
        for (QEProp* p = t ? t->pFirstInstance : nullptr; p; p = p->pNextInstance) {
            p->Reset();
        }
    }
    InitFlyBy();
    PropGroupVolume::CullGroups(GetPos(), true);
}

// The three jobs advance side by side, one step per update. The fly-by cannot end before the other
// two have set bRacersLoaded and bLOSDone, so bFlyByDone alone is enough to leave the state. As it
// runs first, it may see those flags one update late.
void RaceProp::LoadPropsUpdate() {
    UpdateFlyBy();
    LoadRacerData();
    UpdateLOSSetup();
    if (bFlyByDone) {
        SetState(STATE_COUNT_DOWN);
    }
}

// SetState calls this before CountDownEnter, so the countdown starts with clean records. The place
// given by the grid draw is not reset here.
void RaceProp::LoadPropsExit() {
    raceTime = finishTimer = 0.0f;
    raceData.finisherCount = 0;
    for (RacerRecord& r : racers) {
        r.progress = 0.0;
        r.bFinished = false;
        r.finishTime = -1.0f;
    }
    // Every record, not only this race's rows: an aborted race of fewer
    // racers would otherwise show the last race's rows in its free places.
    for (GameGlobals::RaceRecord& r : gb.raceRecords) {
        r.racer = -1;
        r.time = -1.0f;
        r.extra = 0.0f;
    }
}

// Loads the racers one after another, one step per call. For each row it queues the model package,
// waits for it, asks the vehicle's type to load by setting bLoadPending, waits until that flag is
// cleared, then frees the package and goes on. The result is true when a racer has just been
// completed or all are done.
bool RaceProp::LoadRacerData() {
    RaceData& rd = raceData;
    if (rd.bRacersLoaded) {
        return true;
    }
    RaceVehicle* v = rd.racerLoadIndex < racerCount ? racers[rd.racerLoadIndex].vehicle : nullptr;
    if (rd.racerLoadIndex < racerCount && !v) {
        // A row whose racer was never made is skipped.
        rd.racerLoadIndex++;
        return false;
    }
    RaceVehicleDescriptor* d = v ? v->GetDescriptor() : nullptr;
    // LevelLoad is set as soon as a type starts loading, so the racer being loaded would match
    // here too; bRacerLoading keeps it out until its own load is finished.
    if (d && d->LevelLoad && !rd.bRacerLoading) {
        // Another racer of this type loaded its model: this one still needs
        // its own geometry and physics, or the grid finds none.
        if (!v->GetPhysics()) {
            v->CompleteDeferredLoad();
        }
        rd.packageHandle = -1;
        rd.racerLoadIndex++;
        return false;
    }
    // Without a descriptor the index has run past the last row: all racers are in. The fly-by
    // music starts now, and the line-of-sight setup can begin because the flight waits for it as
    // well.
    if (!d && !rd.bRacerLoading) {
        if (gb.pMusicBox && flyByMusic[0]) {
            gb.pMusicBox->PlayMusic(flyByMusic, this);
        }
        rd.bRacersLoaded = true;
        InitLOSSetup();
        return true;
    }
    RacerRecord& row = racers[rd.racerLoadIndex];
    const char* missionName = rd.racerLoadIndex < rd.missionModelCount ? rd.missionModelNames[rd.racerLoadIndex] : nullptr;
    int m = 0;
    // Counts the usable names at the front of the list, up to the first null or "none" in any
    // case. For "a", "b", "none", "c" m is 2: rows 0 and 1 take mission models, and "c" is not
    // used.
    while (m < rd.missionModelCount && rd.missionModelNames[m] && strcasecmp(rd.missionModelNames[m], "none") != 0) {
        m++;
    }
    const bool bUseMission = rd.racerLoadIndex < m && (bMissionRace || gb.autoLevelSwitchMode) && missionName;
    // No load running and no handle means that this row has not been started yet.
    if (!rd.bRacerLoading && rd.packageHandle < 0) {
        row.modelName = nullptr;
        const char* package = bUseMission ? missionName : d->GetModelName(v->modelNumber);
        if (!package || !package[0]) {
            // No package to wait for: the type's own model completes now.
            package = nullptr;
        }
        rd.packageHandle = package ? QEPackage_QLoad(package, 0) : -1;
        if (!package) {
            d->LevelLoad = true;
            d->bLoadPending = true;
            d->pRacerToLoad = v;
            d->modelNumberOverride = -1;
            rd.bRacerLoading = true;
            return false;
        }
    }
    // The package must be in memory before the type is asked to load from it. The type has one
    // pRacerToLoad slot, so a request still pending there has to be finished first.
    if (!rd.bRacerLoading && rd.packageHandle >= 0 && !d->bLoadPending &&
        QEPackage_QIsLoaded(rd.packageHandle, nullptr, nullptr)) {
        d->LevelLoad = true;
        d->bLoadPending = true;
        d->pRacerToLoad = v;
        d->modelNumberOverride = bUseMission ? d->GetModelNumber(missionName) : -1;
        rd.bRacerLoading = true;
        return false;
    }
    // Whoever carries out the load clears bLoadPending; until then the package must stay, and it
    // is released only here. A row without a package gets here with the handle at -1 and has
    // nothing to free.
    if (rd.bRacerLoading && !d->bLoadPending) {
        row.modelName = d->GetModelName(v->modelNumber);
        if (rd.packageHandle >= 0) {
            QEPackage_QFree(rd.packageHandle);
        }
        rd.packageHandle = -1;
        rd.racerLoadIndex++;
        rd.bRacerLoading = false;
        return true;
    }
    return false;
}

// Deals the grid places out at random, one per racer. Without a grid, or with teleporting switched
// off, the racers stay where they are.
void RaceProp::TeleportRacers() {
    if (!bTeleportRacers || racerCount <= 0 || !gridPositions) {
        return;
    }
    bool taken[MAX_RACERS] = {};
    for (int i = 0; i < racerCount; i++) {
        RaceVehicle* v = racers[i].vehicle;
        if (!v) {
            continue;
        }
        v->flags |= 0x58000u;
        int g = QERand_Int(0, racerCount);
        // A taken place moves the draw on to the next free one, round the end: with four racers
        // and places 1 and 2 gone, a draw of 1 ends at 3. The search ends because there are as
        // many places as racers.
        while (taken[g]) {
            g = (g + 1) % racerCount;
        }
        taken[g] = true;
        TeleportMsg t;
        // The heading belongs to the grid place, so it is read from row g and not from the racer's
        // own row i.
        t.Init(gridPositions[g].ToVector3(), racers[g].gridHeading);
        v->Message(&t);
        racers[i].place = g;
    }
}

// Enters the loaded racers into the HUD and settles who drives. The rows below playerCount are the
// human players; the HUD gets -1 as the player number of the others.
void RaceProp::CountDownEnter() {
    raceData.leader = nullptr;
    RaceMap* map = hud ? hud->GetMap() : nullptr;
    for (int i = 0; i < racerCount; i++) {
        RaceVehicle* v = racers[i].vehicle;
        racers[i].bOut = false;
        if (!v) {
            continue;
        }
        const int slot = map ? map->GetNextFreeSlot(i < playerCount, i) : i;
        v->mapSlot = slot;
        if (hud && v->GetPhysics()) {
            // The HUD is given pointers to the position and the heading, not values. The vehicle
            // and its physics must therefore live as long as the HUD may read them.
            hud->SetRaceStartPosition(v->GetPosPtr(), &v->GetPhysics()->rotation.y, slot, i < playerCount ? i : -1);
        }
        v->racerIndex = i;
        // The rows past the human players are driven by their AI
        // controllers (a plain race vehicle takes a pad at load).
        if (i >= playerCount && v->bPlayer) {
            v->SetAIDriven();
        }
    }
    RaceSupport_Broadcast(MSG_COUNTDOWN_START, nullptr);
    RaceStart();
    if (hud) {
        hud->ShowHud(raceData.laps, playerCount, raceData.timeLimit,
                     bMissionRace ? GetDescriptor()->CollectionCount : 0);
    }
}

void RaceProp::RaceStart() {
    const LevelInfo* level = RaceSupport_LevelOf(chunk);
    // This points into the LevelInfo itself, so the level's record has to stay valid while the
    // global is in use.
    gb.raceLevelIndex = level ? const_cast<int*>(&level->index) : nullptr;
    gb.raceOver = 0;
    if (GameData* data = GetGameData()) {
        data->StartDDA(1);
    }
    gb.pMinigame = this;
    HeroMessages(false);
}

void RaceProp::CountDownUpdate() {
    if (hud) {
        hud->players[0].positionTimer = hud->players[1].positionTimer = kNoCountDown;
    }
    UpdateRacerPairs();
    // Polled on each update; the state has no exit handler, so the change goes straight to
    // ActiveEnter.
    if (CountDownLeft(hud) <= 0.0f) {
        SetState(STATE_ACTIVE);
    }
}

void RaceProp::ActiveEnter() {
    RaceSupport_Broadcast(MSG_RACE_START, nullptr);
    if (gb.pMusicBox) {
        gb.pMusicBox->PlayMusic(RaceSupport_MusicName(chunk), this);
    }
    PXSound_Play(SOUND_RACE_START, 0, -1);
    if (hud) {
        UIMessage start(RaceHud::MSG_RACE_START);
        hud->Message(&start);
    }
    // Restarting from the pause menu is offered only while the race is active; LoadPropsEnter and
    // FinishEnter switch it off again.
    PauseMenu_RestartRaceOption(true);
}

void RaceProp::ActiveUpdate() {
    UpdateRace();
    // UpdateRace can end the race and change the state. The remaining steps belong to a running
    // race and are skipped then.
    if (state != STATE_ACTIVE) {
        return;
    }
    UpdateRacerPairs();
    UpdateObstructionData();
}

void RaceProp::FinishEnter() {
    if (GameData* data = GetGameData()) {
        data->StopDDA();
    }
    PauseMenu_RestartRaceOption(false);
}

void RaceProp::FinishUpdate() {
    UpdateRacerPairs();
    finishTimer += gUpdateTimeDelta;
    ScreenMask* mask = gb.pScreenMask;
    // A missing mask is treated as held. That ends the state at once, and it also keeps the null
    // mask away from the SetState call below.
    const int m = mask ? (mask->GetState() & ScreenMask::STATE_MASK) : ScreenMask::HELD;
    // Between two and three seconds after the finish the screen starts to close, and the state
    // ends when the mask is held. An aborted race closes no mask and leaves after three seconds
    // instead.
    if (result != RESULT_ABORTED && finishTimer > 2.0f && finishTimer < 3.0f && m != ScreenMask::CLOSING &&
        m != ScreenMask::HELD) {
        mask->SetState(ScreenMask::CLOSING, true);
    }
    if ((finishTimer > 3.0f && result == RESULT_ABORTED) || m == ScreenMask::HELD) {
        SetState(STATE_WAITING);
    }
}

// Each way out of the finish state comes through here, including a restart, a quit and a teardown,
// so result must be set before the state is left.
void RaceProp::FinishExit() {
    RaceOver();
    if (GameCameraBase* camera = gb.GetCamera()) {
        ((QEProp*)camera)->SimpleMessage(1178);
    }
}

// ------------------------------------------------------------------ ranking

int RaceProp::RowOf(const QEProp* v) const {
    for (int i = 0; i < racerCount; i++) {
        if (v && (const QEProp*)racers[i].vehicle == v) {
            return i;
        }
    }
    return -1;
}

// finalPosition takes each new place at once, while the shown position follows when the timer
// allows it or bAtOnce is set. The HUD has two players, so other rows are ignored.
void RaceProp::ShowPlace(int player, int place, bool bAtOnce) {
    if (!hud || player < 0 || player > 1) {
        return;
    }
    RaceHudPlayer& p = hud->players[player];
    p.finalPosition = place;
    if (bAtOnce || p.positionTimer >= kPlaceRefresh) {
        p.position = place;
        p.positionTimer = 0.0f;
    }
}

void RaceProp::UpdateVehiclePositions() {
    if (state < STATE_COUNT_DOWN) {
        return;
    }
    for (int i = 0; i < racerCount; i++) {
        if (racers[i].bFinished) {
            continue;
        }
        // Starts from last place and moves up one for each unfinished racer behind. With progress
        // 3.2, 2.5, 2.5 and 1.0 the places are 1, 3, 3 and 4, so a tie gets the lower place.
        // Finished racers are not counted as behind, which leaves the places ahead to them.
        int place = racerCount;
        for (int j = 0; j < racerCount; j++) {
            if (j != i && !racers[j].bFinished && racers[j].progress < racers[i].progress) {
                place--;
            }
        }
        racers[i].place = place;
    }
    // A tie for first leaves no leader (the weapons that aim at one allow
    // for none).
    raceData.leader = nullptr;
    for (int i = 0; i < racerCount; i++) {
        if (racers[i].place == 1) {
            raceData.leader = racers[i].vehicle;
        }
    }
    for (int k = 0; k < 2 && k < racerCount; k++) {
        ShowPlace(k, racers[k].place, false);
    }
}

// ------------------------------------------------------------------- sounds

void RaceProp::PlayLapPassSound(int lap) {
    int voice;
    if (lap == raceData.laps) {
        // The switch to the final lap music happens once; the second player's final lap plays the
        // sound but does not restart the track.
        if (!raceData.bFinalLapMusic) {
            raceData.bFinalLapMusic = true;
            if (gb.pMusicBox) {
                char name[64];
                snprintf(name, sizeof name, "%s_FinalLap", RaceSupport_MusicName(chunk));
                gb.pMusicBox->StopMusic(1);
                gb.pMusicBox->PlayMusic(name, this);
            }
        }
        voice = PXSound_Play(SOUND_FINAL_LAP, 0, -1);
    } else {
        voice = PXSound_Play(SOUND_LAP, 0, -1);
    }
    // One voice is remembered. If both players pass the line close together, the later sound
    // replaces the earlier, and the music stays low until that one ends.
    raceData.duckVoice = voice;
    raceData.bMusicDucked = true;
    PXSound_DuckMusic(0.5f, 0.05f);
}

void RaceProp::UpdateSounds() {
    if (raceData.bMusicDucked && !PXSound_IsVoicePlaying(raceData.duckVoice)) {
        raceData.bMusicDucked = false;
        PXSound_UnDuckMusic(0.05f);
    }
}

// ----------------------------------------------------------------- messages

void RaceProp::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_RACE_INFORMATION: {
        if ((state == STATE_WAITING && !gb.autoLevelSwitchMode) || !chunk || !(chunk->appliedFlags & CHUNK_ENABLED)) {
            return;
        }
        TimeAttackGetRaceInformation* m = static_cast<TimeAttackGetRaceInformation*>(message);
        const int k = RowOf(m->pRacer);
        if (k >= 0) {
            m->index = k;
            if (m->bFlag) {
                m->bFlag = k != 0;
            }
        }
        return;
    }
    case MSG_TIME_ATTACK_POS_UPDATE: {
        TimeAttackPosUpdate* m = static_cast<TimeAttackPosUpdate*>(message);
        // An index outside the field is dropped, and so is an update for a finished racer, whose
        // progress has to stay as it was at the line.
        const int k = m->racerIndex >= 0 && m->racerIndex < racerCount ? m->racerIndex : -1;
        if (k >= 0 && !racers[k].bFinished) {
            racers[k].progress = m->progress;
            racers[k].waypoint = m->pWaypoint;
        }
        return;
    }
    case MSG_GET_COUNT_DOWN:
        static_cast<GetCountDown*>(message)->reply =
            state == STATE_COUNT_DOWN ? CountDownLeft(hud) : kNoCountDown;
        return;
    case MSG_RACE_FINISH_LINE_PASSED: {
        if (raceData.timeLimit > 0.0f) {
            return;
        }
        RaceFinishLinePassed* m = static_cast<RaceFinishLinePassed*>(message);
        UpdateFinishLine(m);
        // Lap 1 is the crossing that begins the race, so there is no completed lap to announce.
        // UpdateFinishLine runs for it all the same.
        if (m->lap > 1) {
            for (int k = 0; k < 2 && k < playerCount; k++) {
                if ((QEProp*)racers[k].vehicle == m->pRacer && m->pRacer) {
                    if (hud) {
                        hud->LapDone(k);
                    }
                    PlayLapPassSound(m->lap);
                }
            }
        }
        return;
    }
    case SendMessageToRacers::ID: {
        SendMessageToRacers* m = static_cast<SendMessageToRacers*>(message);
        for (int i = 0; i < racerCount; i++) {
            if (racers[i].vehicle && (QEProp*)racers[i].vehicle != m->pSender) {
                racers[i].vehicle->SimpleMessage(m->messageId);
            }
        }
        return;
    }
    case MSG_RESTART:
        // Passing through the finish state runs its enter and exit handlers, which closes the race
        // with this result. Back in the waiting state, the activation message sent to itself leads
        // to StartCheck and loads the race anew; sent any earlier, it would be refused.
        finishTimer = 0.0f;
        result = RESULT_RESTARTED;
        SetState(STATE_FINISH);
        SetState(STATE_WAITING);
        PauseMenu_StopSoundsOnPauseMenuExit();
        SimpleMessage(MSG_OBJECTIVE_ACTIVATE);
        return;
    case MSG_QUIT:
        result = RESULT_ABORTED;
        SetState(STATE_FINISH);
        SetState(STATE_WAITING);
        PXSound_PauseMusic(false, false);
        if (gb.pMusicBox) {
            gb.pMusicBox->StopMusic(1);
        }
        return;
    // Drops the grid onto the ground before the race may start, because TeleportRacers uses these
    // heights. The ray runs from 100 above to 500 below: a place at height 40 is searched from 140
    // down to -460. Where nothing is hit the old height stays.
    case MSG_PLAY_STARTS: {
        for (int i = 0; gridPositions && i < gridCount; i++) {
            QEVector3 p = gridPositions[i].ToVector3();
            QECollisionResult r;
            r.Init();
            if (QECollision_RayCollide(p + QEVector(0.0f, 100.0f, 0.0f), p - QEVector(0.0f, 500.0f, 0.0f), &r,
                                       QECOLLISION_MODE_GROUND, 0)) {
                gridPositions[i].y = r.pos.y;
            }
        }
        RacePropDescriptor* d = GetDescriptor();
        QESceneManager* scene = QESceneManager::GetInstance();
        if (d->CollectableName[0] && bMissionRace && hud && hud->GetMap() && scene) {
            QEPropDescriptor* t = scene->FindDescriptor(d->CollectableName);
            int dot = 0;
            // Dots are handed out in the order of the instance list, one for each collectable that
            // exists at this moment.
            for (QEProp* p = t ? t->pFirstInstance : nullptr; p; p = p->pNextInstance) {
                hud->GetMap()->SetDotProp(dot++, p);
            }
        }
        StartCheck();
        return;
    }
    case MSG_DETERMINE_MINIGAME:
        static_cast<DetermineMiniGameMsg*>(message)->type = 0;
        return;
    case PropHasDiedMessage::ID:
        RacerDropped(static_cast<PropHasDiedMessage*>(message)->pProp);
        return;
    case MSG_OBSTRUCTION_ON:
        AddObstruction(static_cast<ObstructionMsg*>(message));
        return;
    case MSG_OBSTRUCTION_OFF:
        RemoveObstruction(static_cast<ObstructionMsg*>(message));
        return;
    case MSG_OBJECTIVE_ACTIVATE:
        StartCheck();
        return;
    case MSG_OBJECTIVE_INCREMENT:
        if (hud) {
            hud->IncrementCounter();
        }
        return;
    default:
        break;
    }
    QEProp::Message(message);
}
