// The dogfight minigame: a level objective that makes the planes, gives
// them pads or AI pilots, places them on spawn points inside its play-area
// boxes, counts lives, respawns dead planes, feeds the plane HUD, tells the
// planes a boss fight's stage, and decides success and failure behind a
// closing screen mask. Bit 0x8000 of typeFlags (the default) is the
// multiplayer battle: the first plane to countGoal kills wins. Without it
// (campaign) every plane is one Plane line of PlaneOverrides.
//
// Creation table row "CLS_FighterMinigame". Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "framework/PXVolume.h"
#include "game/props/mission/LevelObjective.h"

class FighterPlane;
class FighterPlaneHud;

struct PlaneStartPoint {
    s32 id;          // the SpawnPoint's prop id
    QEVector3 position;
    QEVector3 pyr;   // the spawn point's heading; pitch and roll 0
    s32 zone;        // its spawnZone
};

struct PlaneOverride {
    enum { NAME_LENGTH = 64 };
    // The defaults every Plane line starts from; bSet false.
    void Init();

    FighterPlane* plane;
    char typeName[NAME_LENGTH];
    s32 id;
    s32 leaderID;
    s32 team;
    bool bRespawnable;
    bool bInvulnerable;
    bool bSpawnOverProtectProp;
    QEProp* protectProp;
    s32 protectPropID;
    bool bRespawnFromAbove;
    f32 attackDistance;
    bool bFollowPaths;
    bool bDoVisibilityTests;
    bool bUseGuidedMissiles;
    bool bSet; // read from a Plane line (other sub-lines count but leave it unset)
};

class FighterMinigame : public LevelObjective {
public:
    enum : u32 { TYPE_MULTIPLAYER = 0x8000 };
    enum { MAX_STARTS = 48, MAX_PLANES = 48, MAX_BOXES = 16, DEFAULT_PLANE_COUNT = 2 };
    enum {
        MSG_LEVEL_START = 133,
        MSG_JUST_DIED = 192,
        MSG_TEST_FINAL_STAGE = 237,
        MSG_TEST_HOVER_STAGE = 238,
        MSG_SET_ZONE_0 = 378,
        MSG_SET_ZONE_5 = 383,
    };
    enum { RESULT_NONE = 0, RESULT_SUCCESS = 1, RESULT_FAIL = 2 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Start(bool cutscene) override;
    void Success() override;
    void Fail() override;
    void Abort() override;
    void End() override;

    // Inside any play-area box; false without boxes.
    bool InPlayArea(QEVector3 point) const;
    bool IsMultiplayer() const { return (typeFlags & TYPE_MULTIPLAYER) != 0; }
    QEVector3 GetCentrePoint() const { return *matrix.Translation3(); }
    void CreatePlayerPlanes();
    // Places plane on a random start of the current zone among the count
    // entries of list (indices into starts), and takes that entry out.
    void SetStartPos(int plane, int* list, int* count, const PlaneStartPoint* starts, int startCount);
    void UpdateHUD(bool immediate);
    void UpdateWinConditions();
    FighterPlane* GetPlane(int i) const { return i >= 0 && i < planeCount && planes ? planes[i] : nullptr; }
    // Whether the planes made for this minigame can start: campaign mode
    // needs its overrides, and every mode needs a start point.
    bool CanStart() const;

    alignas(16) Matrix matrix;
    PlaneStartPoint playerStarts[MAX_STARTS];
    PlaneStartPoint enemyStarts[MAX_STARTS];
    FighterPlane** planes;
    FighterPlaneHud* hud;
    PXVolume playArea[MAX_BOXES];
    s32 playAreaCount;
    s32 zone;
    s32 bossPropID;
    QEProp* boss;
    s32 protectPropID;
    s32 lives;
    s32 maxLives;
    QEProp* protectProp;
    s32 planeCount;
    s32 enemyStartCount;
    s32 playerStartCount;
    bool bActivateAtLevelStart;
    bool bResetPlanesOnDeath;
    bool startPending;
    PlaneOverride* overrides;
    s32 overrideCount;
    s32 pendingResult;
    s32 createdCount; // planes made (planeCount entries, some may be null)

    // Tests and the plane ask for the one running minigame by prop.
    FighterMinigame* pNextMinigame;

private:
    bool LoadOverrides(QEIniLine* line);
    bool LoadStarts(QEIniLine* line, PlaneStartPoint* starts, s32* count);
    bool LoadVolume(QEIniLine* line);
    // Copies each start's place; starts that name no placed prop are left out.
    void ResolveStarts(PlaneStartPoint* starts, s32* count);
    int ChooseStart(const PlaneStartPoint* starts, int count, bool zoneOnly, float radius, int tests, u32 flags);
    void PlaneDied(FighterPlane* plane);
    int HumanPlayers() const;
};

// The minigame a prop is, or null (the live minigames are listed).
FighterMinigame* FighterMinigame_FromProp(QEProp* prop);
// The HUD radar's next free slot (-1 without a radar).
int FighterMinigame_NextRadarSlot(FighterPlaneHud* hud, bool player, int index);
// Multiplayer and team 1 green, campaign team 0 pink.
void FighterMinigame_ColourRadarSlot(FighterPlaneHud* hud, int slot, bool campaign, int team);
void FighterMinigame_ShowRadarSlot(FighterPlaneHud* hud, int slot, bool shown);

QEProp* FighterMinigame_Create(QEPropDescriptor* descriptor);
