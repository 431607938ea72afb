// The game's one global object, gb, through which game code reaches the
// view, the current hero, the camera, the pause state, the developer
// options and the level-wide objects; the game's command-line switches;
// the prop-type names of ini data; the two hero constants.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/input/PXControlsGame.h"
#include "game/flow/audio/BeepPlayer.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/ScreenMask.h"
#include "platform/types.h"

class AttackManager;
class BaseHeroInterface;
class BlockPropManager;
class ChunkManager;
struct ChunkInfo;
class CutsceneSystemBase;
class FloatingHealthBar;
class InputRegistry;
class MasterMusicBox;
class Material;
class GameCameraBase;
class QEFont;
class QEProp;
class QEPropDescriptor;
class View;
struct QEIniLine;

// Prop-type bits of a descriptor's type mask ("PROP_" names; ini data
// writes them without the prefix).
enum PropTypeBits : u32 {
    PROP_Prop = 0x2,
    PROP_Friend = 0x4,
    PROP_Enemy = 0x8,
    PROP_Camera = 0x10,
    PROP_Trap = 0x20,
    PROP_CutScene = 0x40,
    PROP_Hook = 0x80,
    PROP_Controllable = 0x100,
    PROP_Hero = 0x200,
    PROP_RaceVehicle = 0x400,
    PROP_Knockable = 0x800,
    PROP_Ignorable = 0x1000,
    PROP_RaradarIgnore = 0x2000,
    PROP_NoPushOut = 0x4000,
    PROP_WaterVolume = 0x8000,
    PROP_RaradarMissile = 0x10000,
    PROP_EnemyVehicle = 0x20000,
    PROP_Projectile = 0x40000,
    PROP_Shatterable = 0x80000,
    PROP_Vehicle = 0x100000,
    PROP_DontGetColour = 0x200000,
    PROP_Vorrath = 0x1000000,
    PROP_ExplodeMsg = 0x2000000,
    PROP_CollectRequestMsg = 0x4000000,
    PROP_Light = 0x8000000,
    PROP_LightDirectional = 0x10000000,
};

// The bit of a prop-type name, with or without "PROP_" (ignoring case); 0
// for an unknown name.
u32 PropTypes_GetMask(const char* name);
// False when the line's field is not field (ignoring case); else ORs the
// bits of every word into *mask and true.
bool PropTypes_LoadLine(QEIniLine* line, const char* field, int* mask);

// Pause owners: 1 the in-game pause menu; the in-game update treats 2
// specially.
enum { PAUSE_OWNER_PAUSE_MENU = 1, PAUSE_OWNER_SPECIAL = 2 };

class GameGlobals {
public:
    // Close combat: whether the hero fights close up, and the health bar
    // drawn above its opponent.
    class CloseCombat {
    public:
        // mode = request and the hero's answer to message 221 (false
        // without a hero).
        void SetCCombatmode(bool request);
        void DrawHealthHud(QEVector3 pos, int current, int max, float width, float height);
        bool mode;
        FloatingHealthBar* pHealthBar;
        // Written by every enemy type as it loads (EnemyDescriptor::Init):
        // a flag, two values read by the hero's close combat (480, 800) and
        // the two upward rag-doll impulses of a juggle (13500, 3000).
        bool bEnemyTuning;
        float enemyTuning[2];
        float juggleImpulse[2];
    };

    GameGlobals();

    // The view, the initial values, the resources, the message box.
    void Init();
    // Clears what belongs to one level (at start-up, when a level starts
    // loading, when play ends).
    void ResetInGameData();

    void SetHero(BaseHeroInterface* hero) { pHeroInterface = hero; }
    QEProp* GetZu() { return pHero; }
    GameCameraBase* GetCamera() { return pCamera; }
    QEProp* GetTimeAttackPlayer(int i) { return i >= 0 && i < 2 ? pPlayerVehicles[i] : nullptr; }

    // Pauses (bPause) or resumes on behalf of owner, with the callbacks
    // that run while paused. A second owner's pause stacks on the first,
    // one deep; its resume brings the first owner's pause back. Nothing
    // while bPauseLocked. Broadcasts 149 on pause and 150 on resume.
    void SetGamePaused(bool bPause, bool (*update)(), void (*draw)(), u32 owner);

    View* pView;
    BaseHeroInterface* pHeroInterface; // per level
    QEProp* pHero;                     // per level
    QEVector4* pZuBodyPos;             // per level: the enabled hero's body position, or null
    CutsceneSystemBase* pCutsceneSystem;   // per level
    InputRegistry* pInputRegistry;     // per level: the global registry while a level runs
    float levelValues[3];              // per level
    float gameTime;                    // seconds of level updates
    float cameraButtonTime;            // starts at -200
    BeepPlayer beeper;
    QEFont* pFont;
    Material* pBlankSquare;
    Material* pPawHealth;
    float timeScale[2];
    u32 warpCameraMask;
    float savedFrameTime;
    CloseCombat closeCombat;
    ChunkInfo* pStartChunk; // the chunk chosen at start-up (Game_ChooseStartChunk); null: none
    ChunkManager* pChunkManager; // made once by Init
    BlockPropManager* pBlockManager; // null until set up
    AttackManager* pAttackManager;   // the one attack manager, once the level has started it
    // The five level-wide spawners (found when the global chunk resolves);
    // each may be null, and one whose chunk has gone is not used.
    enum { SPAWNER_COUNT = 5 };
    QEProp* pSpawners[SPAWNER_COUNT];
    ChunkManager* GetChunkManager() const { return pChunkManager; }

    // Switches.
    bool skipMainMenu;
    bool noFrontEnd;
    int autoLevelSwitchMode;
    bool fastCutscenes;
    bool cutscenesEnabled;
    const char* pActivateName;
    bool rumbleEnabled;
    int language;

    // Inputs (filled by Controls_InitModule) and players.
    PXControlInputs inputs;
    int numPlayers;
    int gameMode;
    // The multiplayer tallies of players 1 and 2: races won, plane battles
    // won, the running battle's scores; and the last race by place.
    int raceWins[2];
    float raceWinTime; // the winning time of the last race won (front-end race modes)
    int raceOver;      // 1 once the last race has ended
    int battleWins[2];
    int battleScore[2];
    struct RaceRecord {
        int racer;
        float time; // seconds
        float extra;
    } raceRecords[8];
    int frontEndPad;
    // The pad whose loss froze the menus, -1 when none.
    int lostControllerDevice;

    bool bShowTrophy;
    bool bTriggerActed;
    // The model names of the two players' planes for a battle.
    char planeModelNames[2][40];
    // The last race: the 0-based finishing places of players 1 and 2, the
    // finished level's index (null when none; the results clear it), and
    // whether its best lap is shown.
    int playerPlaces[2];
    int* raceLevelIndex;
    bool bShowBestLap;
    // The kart or plane each player chose, kept across visits.
    int playerChoice[2];

    bool bPaused;     // per level
    bool bPauseLocked;
    bool bNoPause; // per level: a cutscene preloaded into a chunk plays, the pause menu stays shut
    bool bInShop;
    float pausedFrameTime;
    QEProp* pPlayerVehicles[2]; // per level
    u32 pauseOwner;             // per level
    u32 prevPauseOwner;         // per level
    bool (*pfnPauseUpdate)();   // per level
    void (*pfnPauseDraw)();     // per level
    bool (*pfnSavedPauseUpdate)();
    void (*pfnSavedPauseDraw)();
    QEProp* pMinigame; // per level
    // The one screen mask; pScreenMask points at it (tests may point it
    // at a recording mask).
    ScreenMask screenMask;
    ScreenMask* pScreenMask;
    bool bObjectiveRunning; // per level
    void* pControlTextBox;
    MasterMusicBox* pMusicBox; // the global chunk's "MasterMusicBox" (found when it resolves), or null
    // The level-wide props and descriptors (Level::ResolveGameSpecificProps
    // finds them by name when a chunk set resolves); each may be null.
    QEProp* pFootParticles;
    QEProp* pRadizuFootParticles;
    QEProp* pTimeDistortionPS;
    QEProp* pExclamation;
    QEProp* pDropShadow;
    QEProp* pDeathGhost;
    QEProp* pSootSpawner;
    QEProp* pObjectivePointer;
    QEProp* pRadizuForceField;
    QEProp* pHitFX;
    QEProp* pTimeDistortFX;
    QEPropDescriptor* pWaterSplashDesc;
    QEPropDescriptor* pWoodChunksDesc;
    QEPropDescriptor* pIceCrystalDesc;
    QEPropDescriptor* pIcebergDesc;
    QEPropDescriptor* pExplosionDesc;
    QEPropDescriptor* pLavaRingDesc;
    QEPropDescriptor* pThunderRingDesc;
    QEPropDescriptor* pIceRingDesc;
    QEPropDescriptor* pThunderRing2Desc;

    // Developer options (Cheats_CheckCommandLineParameters).
    int devButton;
    bool bDevButton;
    float devButtonTime;
    bool bDevMenus;
    bool bDevNoDamage;
    bool bAllRangs;
    bool bDevGauntlet;
    bool bShowHeroPos;

    GameCameraBase* pCamera; // the first player's camera (split-screen index 0), or null
    // Broadcast lists of the loaded chunks' descriptors.
    MessagePropList enemyList;   // "EnemyList", 50
    MessagePropList propList;    // "PropList", 100
    MessagePropList collectList; // "CollectList", 30
};

extern GameGlobals gb;
// The registry of the level's input listeners (gb.pInputRegistry while a
// level runs).
extern InputRegistry gInputRegistry;

// The values of the "level" and "chunk" switches, or null.
extern const char* pStartLevelName;
extern const char* pStartChunkName;

// Reads the game's switches into gb and the start-up globals, then the
// developer switches (Cheats_CheckCommandLineParameters).
void Game_CheckCommandLineParameters();
// The language of the "lang" switch (the first available language whose
// code matches, ignoring case; -1 when none does), else 0 on a 60 Hz
// display and the console's default on a 50 Hz one.
int Game_ChooseLanguage();
// gb.pStartChunk from the switches and the level records: with an automatic
// level switch, the "chunk" chunk, else the first chunk of the "level"
// level, else the first chunk of the first level (the next one when that is
// an environment chunk); without, the "chunk" chunk or the "level" level's
// start chunk (either skips the front end), else the first start level's
// start chunk; else none.
void Game_ChooseStartChunk();

extern const float ZU_JUMP_Y_VELOCITY; // sqrt(1285761.625)
extern const float ZU_BOUNCE_Y_SPEED;  // sqrt(2862000)
