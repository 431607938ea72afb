// What game flow asks of the game areas above it: the objects it holds
// through abstract classes (the current hero, the cutscene systems, the
// screen mask), and one record of functions per neighbouring area (hero,
// props, HUD, menus, effects, cutscenes, critters). Flow never names an
// upper area's function: each area fills its record once at start-up,
// before Game_Init runs. An entry left null does what its comment says.
//
// Main thread only.
#pragma once

#include "engine/core/QEProp.h"
#include "engine/core/QEVector.h"

class PXInput;
class QELevelChunk;
class PXCamera;
class View;
struct ControlTextParameters;
struct CutsceneObject;

// The current hero as the rest of the game sees it (the hero, or the mech
// it boards).
class BaseHeroInterface {
public:
    virtual ~BaseHeroInterface() {}
    virtual int GetHeroType() = 0; // 1 for the boarded mech
    virtual QEProp* GetProp() = 0;
    virtual void Message(QEMessage* message) = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual PXInput* GetInput() = 0; // the input the hero reads
    virtual bool IsInvincible() = 0;
    virtual bool IsDieing() = 0;
    virtual QEVector3 GetPos() = 0;
    // The direction the hero faces (a unit vector); +z by default.
    virtual QEVector3 GetDir() { return QEVector3{0.0f, 0.0f, 1.0f, 0.0f}; }
    // The hero's camera (it takes camera messages); null: none.
    virtual QEProp* GetCamera() { return nullptr; }
    // Tells the hero's camera where the hero now is. Default: nothing.
    virtual void UpdateCameraInfo(const QEVector3& pos) {}
};

// A cutscene system (the main one and the preload one).
class CutsceneSystem {
public:
    virtual ~CutsceneSystem() {}
    virtual void Init() = 0;
    virtual void Deinit() = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsRunning() = 0; // its running flag
    virtual int GetState() = 0;   // 0 idle
};

// The screen mask drawn over the game (fades, overlays).
class ScreenMask {
public:
    virtual ~ScreenMask() {}
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual void SetState(int state, bool bAtOnce) = 0;
};

// Hero and boomerangs.
struct HeroServices {
    // Boomerang sounds at start-up. Null: none.
    void (*BoomerangSoundsInit)();
    // Whether a hero exists. Null: none.
    bool (*HeroExists)();
    // The hero's boomerang kinds in all, and those it owns. Null: 0.
    int (*GetTotalRangs)();
    int (*GetNumberOfAvailableRangs)();
};

// Gameplay props.
struct PropServices {
    // Frees the shops' temporary memory (leaving a pause). Null: nothing.
    void (*ShopFreeAllTempMemory)();
    // Culls the prop-group volumes at a camera position. Null: nothing.
    void (*CullPropGroups)(const QEVector3& pos, bool bFlag);
};

// Heads-up display.
struct HudServices {
    // Registers the game's UI object types. Null: none.
    void (*UIToolsRegisterAll)();
    // The opal counter collects a reward. Null: nothing.
    void (*OpalHudCollectedMissionReward)(int opals, bool bFlag);
    // Moves the HUD's edge containers for wide or normal screens. Null:
    // nothing.
    void (*HudSetWideScreenMode)(bool bWide);
    // The global message box, as an opaque object, and its view. Null:
    // none.
    void* (*GetControlTextBox)();
    View* (*GetControlTextBoxView)();
    View* (*GetHudView)();
    // The global message box takes the parameter block and opens (for the
    // prop, or none). Null: nothing.
    void (*ControlTextBoxShow)(ControlTextParameters* params, QEProp* prop);
    // The collection screen shows. Null: false.
    bool (*CollectionScreenActive)();
};

// The four functions of a game state.
struct GameStateFunctions {
    void (*Init)();
    void (*Update)();
    void (*Draw)();
    void (*Deinit)();
};

// Menus and screens.
struct MenuServices {
    GameStateFunctions language;  // game state 1
    GameStateFunctions frontEnd;  // game state 3
    void (*MemoryCardInitModule)(); // null: nothing
    void (*PauseMenuEnter)();       // null: nothing
    void (*PauseMenuExit)();        // null: nothing
    // Back to the main menu from anywhere. Null: nothing.
    void (*FrontEndGotoMainMenu)();
    View* (*GetPauseView)(); // null: none
    // Starts an autosave unless one runs. Null: nothing.
    void (*AutosaveActivate)();
    // The game is in the load-level state coming straight from the front
    // end. Null: false.
    bool (*LoadingFromFrontEnd)();
};

// Visual effects and weather.
struct EffectServices {
    // The global screen mask. Null: none.
    ScreenMask* (*GetScreenMask)();
};

// Cutscenes.
struct CutsceneServices {
    // The main cutscene system, made once. Null: none.
    CutsceneSystem* (*GetMainSystem)();
    // A cutscene is playing. Null: false.
    bool (*CutsceneActive)();
    // The cutscene system holds a request. Null: false.
    bool (*CutsceneHoldsRequest)();
    // The cutscene system's state (0 idle, 7 unloading). Null: 0.
    int (*CutsceneState)();
    // Plays a mission cutscene. Null: nothing.
    void (*CutscenePlay)(CutsceneObject* cutscene);
    // Whether the preloading cutscene system lets go of the chunk. Null:
    // it always does.
    bool (*PreloadUnload)(QELevelChunk* chunk);
};

// Friendly characters and wildlife.
struct CritterServices {
    // Keeps a pointer to the game clock. Null: nothing.
    void (*CritterSystemInit)(float* clock);
};

extern HeroServices gHeroServices;
extern PropServices gPropServices;
extern HudServices gHudServices;
extern MenuServices gMenuServices;
extern EffectServices gEffectServices;
extern CutsceneServices gCutsceneServices;
extern CritterServices gCritterServices;
