// What game flow asks of the game areas above it: the objects it holds
// through abstract classes (the current hero, the cutscene systems, the
// screen mask), and one record of functions per neighbouring area (hero,
// props, HUD, menus, effects, cutscenes, critters, mech, racing). Flow never names an
// upper area's function: each area fills its record once at start-up,
// before Game_Init runs. An entry left null does what its comment says.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class Mission;
class Model;
class PXInput;
class QELevelChunk;
class RadizuStoneCollection;
class UIObject;
class GameCameraBase;
struct ChunkInfo;
struct Matrix;
class View;
struct ControlTextParameters;
struct QECollisionInfo;
struct CutsceneInfo;
struct CutsceneObject;
struct RenderContext;

// The current hero as the rest of the game sees it: the hero on foot, or
// the mech it boards, whichever the player controls. Callers expect none
// (gb holds null outside a level and between two heroes). The defaults
// answer as a body that has none of what is asked.
class BaseHeroInterface {
public:
    virtual ~BaseHeroInterface() {}
    virtual int GetHeroType() = 0; // 0 the hero on foot, 1 the boarded mech
    virtual QEProp* GetProp() = 0;
    virtual void Message(QEMessage* message) = 0;
    // One frame of the body (the level's last loading step runs it once).
    virtual void Update() {}
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // The collision sphere (projectiles switch its record off while they
    // move). Defaults: radius 0 at the position, no record.
    virtual float GetCollideRadius() { return 0.0f; }
    virtual QEVector3 GetCollideCentre() { return GetPos(); }
    virtual QEVector3 GetCollisionCentre() { return GetCollideCentre(); }
    // The collision item bits the body's own queries ignore.
    virtual u32 GetCollisionIgnoreMaterials() { return 0; }
    virtual QECollisionInfo* GetCollisionInfo() { return nullptr; }
    virtual int GetMaxHealth() { return 0; }
    virtual int GetCurrentHealth() { return 0; }
    virtual PXInput* GetInput() = 0; // the input the body reads
    // Whether the body takes input, and whether it is active at all (the
    // trigger props hold their events while it is not). Defaults: yes.
    virtual bool IsInputActive() { return true; }
    // The body's camera (it takes camera messages); null: none. Flow cannot
    // see the camera class: the hero's is a PXCamera.
    virtual QEProp* GetCamera() { return nullptr; }
    // Tells the body's camera where the body now is.
    virtual void UpdateCameraInfo(const QEVector3& pos) {}
    virtual bool IsActive() { return true; }
    virtual bool IsAttackable() { return false; }
    virtual bool IsInvincible() = 0;
    virtual bool IsSpawning() { return false; }
    virtual bool IsDieing() = 0;
    // Dying but already coming back.
    virtual bool IsRespawning() { return false; }
    virtual bool IsWarping() { return false; }
    virtual bool IsInFirstPerson() { return false; }
    virtual bool InAir() { return false; }
    virtual bool IsInWater() { return false; }
    virtual bool IsBiting() { return false; }
    virtual bool IsOnVehicle() { return false; }
    // The prop it stands on, or null.
    virtual QEProp* OnProp() { return nullptr; }
    virtual QEVector3 GetHeadPos() { return GetPos(); }
    virtual float GetCollectHeight() { return 0.0f; }
    // Where an exclamation marker shows above it.
    virtual float GetExclamationYOffset() { return 0.0f; }
    virtual bool CollidingWithSphere(const QEVector3& centre, float radius) { return false; }

    // Through GetProp(); without a prop (or its matrix) the origin, a null
    // pointer and +z.
    QEVector3 GetPos() {
        QEProp* p = GetProp();
        return p && p->pLocalToWorld ? p->GetPos() : QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    }
    QEVector3* GetPosPtr() {
        QEProp* p = GetProp();
        return p && p->pLocalToWorld ? p->GetPosPtr() : nullptr;
    }
    Matrix* GetLTW() {
        QEProp* p = GetProp();
        return p ? p->pLocalToWorld : nullptr;
    }
    QEVector3 GetDir() {
        QEProp* p = GetProp();
        return p && p->pLocalToWorld ? p->GetDir() : QEVector3{0.0f, 0.0f, 1.0f, 0.0f};
    }
    void SimpleMessage(int id) {
        if (QEProp* p = GetProp()) {
            p->SimpleMessage(id);
        }
    }
};

// A cutscene system (the main one and the preload one).
class CutsceneSystemBase {
public:
    virtual ~CutsceneSystemBase() {}
    virtual void Init() = 0;
    virtual void Deinit() = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsRunning() = 0; // its running flag
    virtual int GetState() = 0;   // 0 idle
    // Ends the cutscene at once (bSkip: as a skip). Default: nothing.
    virtual void Abort(bool bSkip) {}
    // A cutscene player exists. Default: not.
    virtual bool IsLoaded() { return false; }
    // 0, 1 (the game goes on under it) or 2 (drawn after the level).
    virtual int GetMode() { return 0; }
    virtual void DrawSubtitles() {}
    // The cutscene camera's field of view and clip planes.
    virtual float GetCameraFOV() { return 1.0471976f; }
    virtual float GetCameraNearPlane() { return 50.0f; }
    virtual float GetCameraFarPlane() { return 2000000.0f; }
    // Plays the cutscene of the record (resolve: the actor resolve
    // function, or null). Default: nothing.
    virtual void Play(CutsceneInfo* cutscene, void* resolve, bool flag) {}
    // The automatic level switch preloads into the chunk's level chunk.
    virtual void AutoLevelSwitchSetPreload(QELevelChunk* chunk) {}
    // The cutscene player's actor resolve callback (null: none).
    virtual void SetActorResolveCallback(void* resolve) {}
    // The camera the cutscene player hands back to (split screen index 0).
    virtual void SetCameraProp(GameCameraBase* camera) {}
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
    // The hero draws itself (the in-game overlays draw the dying hero over
    // everything). Null: nothing.
    void (*HeroDraw)();
    // The hero rides a vehicle (the listener rides the kart). Null: not.
    bool (*IsOnVehicle)();
    // The hero's boomerangs while the selection screen is open. Null:
    // nothing.
    void (*UpdateBoomerangs)(bool bFlag);
    // The stone collections of the hero's current boomerang kind and of the
    // kind whose boomerang sent a hit (message 141). Null: none.
    RadizuStoneCollection* (*GetCurrentRangStones)();
    RadizuStoneCollection* (*GetHitRangStones)(QEMessage* boomerangMessage);
    // The hero looks through its own eyes. Null: not.
    bool (*IsInFirstPerson)();
    // The boomerang kind the hero is switching to (Zu::GetNextBoomerangType),
    // and the title string of a kind's mission item (false, and no title,
    // for a kind without descriptor or item). Null: kind 0, no title.
    int (*GetNextBoomerangType)();
    bool (*GetBoomerangTitleId)(int kind, int* titleId);
    // The prop the hero's boomerang aims at (its main opponent in close
    // combat). Null, or a null answer: none.
    QEProp* (*GetRangTargetProp)();
    // The hero's no-damage effect at pos (a hit that did nothing). Null:
    // none.
    void (*EmitNoDamage)(const QEVector3& pos);
    // Whether one of the hero's current floor contacts lies on that
    // sub-object of prop (a trap's safe plank). Null: not.
    bool (*FloorContactOnSubObject)(QEProp* prop, int subObject);
    // A point light on the hero for this frame (a burning blade tip). Null:
    // none.
    void (*ApplyPointLight)(const QEVector3& pos, float radius, const QEVector4& colour);
    // The hero's mech runs on a power stone (Hero::GetPowerRadizu). Null:
    // not.
    bool (*HasPowerRadizu)();
};

// Gameplay props.
struct PropServices {
    // A rang stone pick-up's stone type (0 to 11), and its setting. Null:
    // -1 (no type), nothing.
    int (*RangStoneGetType)(QEProp* stone);
    void (*RangStoneSetType)(QEProp* stone, int stoneType);
    // Frees the shops' temporary memory (leaving a pause). Null: nothing.
    void (*ShopFreeAllTempMemory)();
    // Culls the prop-group volumes at a camera position. Null: nothing.
    void (*CullPropGroups)(const QEVector3& pos, bool bFlag);
    // The trigger props' active list, once a level update. Null: nothing.
    void (*TriggerPropUpdateActiveList)();
    // The weapon shooters' count of shots started this frame back to 0,
    // before the props update. Null: nothing.
    void (*WeaponShooterNewFrame)();
    // What the gameplay props keep across levels (the trigger lists, the
    // connectors' loading-screen flag) is cleared as a level starts. Null:
    // nothing.
    void (*ClearLevelStatics)();
    // The current control-command prop draws. Null: nothing.
    void (*ControlCommandDraw)();
    // Shops, for the automatic level switch (opaque props): the next shop
    // of the chunk after after (null: the first), its state, its id text
    // ("%c%d"), the shop in use (ShopPropDescriptor::pShopProp) and its
    // clearing, the actor resolve function of shop cutscenes. Null: no
    // shops.
    QEProp* (*GetNextShop)(QEProp* after, ChunkInfo* chunk);
    int (*ShopGetState)(QEProp* shop);
    const char* (*ShopGetId)(QEProp* shop);
    QEProp* (*ShopInUse)();
    void (*ShopClearDesc)();
    void* (*ShopActorResolveFunc)();
    // The level's opal spawner queues count opals around a point. Null:
    // nothing.
    void (*CollectableSpawn)(const QEVector3& pos, int count, float radius, int flags, QEProp* owner);
    // The opal renderer's two opal models
    // (OpalRenderPropDescriptor::pBaseOpalModelName, pOverlayOpalModelName).
    // Null, or a null answer: "P0042_FireOpal" and "P0042_FireOpalB".
    const char* (*OpalBaseModelName)();
    const char* (*OpalOverlayModelName)();
    // The linked walks of the turret, damageable-prop and two boss
    // descriptor kinds over the active chunks: the one after after (null:
    // the first), null at the end. Null: empty walks.
    QEPropDescriptor* (*TurretPropNextDesc)(QEPropDescriptor* after);
    QEPropDescriptor* (*DamageablePropNextDesc)(QEPropDescriptor* after);
    QEPropDescriptor* (*RuzidedereNextDesc)(QEPropDescriptor* after);
    QEPropDescriptor* (*RuzaVezNextDesc)(QEPropDescriptor* after);
};

// Heads-up display.
struct HudServices {
    // Registers the game's UI object types. Null: none.
    void (*UIToolsRegisterAll)();
    // The opal counter collects a reward. Null: nothing.
    void (*OpalHudCollectedMissionReward)(int opals, bool bFlag);
    // The opal counter's other entries: a kill (or a bite) for the
    // multiplier, its reset, an opal picked up at a world point (the count
    // grows by the multiplier), an award's rising "$" text sending five
    // opals (adds nothing), the multiplier. Null: nothing, multiplier 1.
    void (*OpalHudEnemyKilled)();
    void (*OpalHudIncreaseMultiplier)();
    void (*OpalHudResetMultiplier)();
    void (*OpalHudCollectedOpal)(const QEVector3& pos);
    void (*OpalHudCollectedAward)(const QEVector3& pos, int amount, QEVector4 colour);
    int (*OpalHudGetOpalMultiplier)();
    // A health pick-up (0 paw print, 1 extra life) flies from the world to
    // the health paw. Null: nothing.
    void (*PickupHudCollected)(const QEVector3& worldPos, const QEVector3& rotation, int kind);
    // A collected orb's place, turn and scale for the orb display (which
    // shows nothing of it yet). Null: nothing.
    void (*OrbHudCollectLetter)(const QEVector3& pos, const QEVector3& rotation, float scale);
    // The boomerang display: the first-person sight, its infrared tint,
    // the name caption hidden at once, the selection wheel opened or
    // closed and its state. Null: nothing, closed.
    void (*BoomerangHudEnableSight)(bool bOn);
    void (*BoomerangHudEnableInfrarangDisplay)(bool bOn);
    void (*BoomerangHudSurpressRangName)();
    void (*BoomerangHudEnableRangSelectionScreen)(bool bOn);
    bool (*BoomerangHudRangSelectionIsEnabled)();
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
    // The HUD's life and frame. Null: nothing.
    void (*HudInit)();
    void (*HudDeinit)();
    void (*HudUpdate)();
    void (*HudDraw)();
    // The boomerang selection screen: open, and its frame. Null: closed.
    bool (*BoomerangHudIsOpen)();
    void (*BoomerangHudUpdate)();
    // The global message box: set up and taken down with the level's
    // global resources, active, its frame and drawing. Null: never active.
    void (*ControlTextBoxInit)();
    void (*ControlTextBoxDeinit)();
    bool (*ControlTextBoxIsActive)();
    void (*ControlTextBoxUpdate)();
    void (*ControlTextBoxDraw)();
    // An owner of the message box that goes away lets go of it (the box
    // answers its owner through a raw pointer). Null: nothing.
    void (*ControlTextBoxReleaseOwner)(QEProp* owner);
    // Map dots (UI objects of the registered type "MapDot"): the prop a dot
    // follows, and the map's list of dots (last: after the others). Null:
    // nothing.
    void (*MapDotSetProp)(UIObject* dot, QEProp* prop);
    void (*MapAddDot)(UIObject* dot, bool bAddLast);
    void (*MapRemoveDot)(UIObject* dot);
    // A mission position's dot: bound to its mission for the highlight, or
    // (null) marked as having none.
    void (*MapDotSetMission)(UIObject* dot, Mission* mission);
    // What props, enemies and the hero put on the HUD: a radar blip, the
    // control-stick picture, the health paw kept on screen (or not) and sent
    // away showing value, the collection screen for a claimed prop. Null:
    // nothing.
    void (*HudAddBlip)(const QEVector3& pos, int type);
    void (*HudControlStickShow)();
    void (*HudControlStickHide)();
    bool (*HudHealthSetOnScreen)(bool bOn, bool bAnimate);
    bool (*HudHealthForceExit)(float value);
    void (*HudStartCollectorScreen)(QEProp* collected);
    // A level objective's clock and counter: the clock counting down from
    // its start, the counter numbers ("current/total", type 1) or a row of
    // pictures (type 2); made with their resources, shown in the HUD's
    // centre and taken out, faded and destroyed by their owner. The clock's
    // frame counts it down and gives the seconds left. Null: no items.
    UIObject* (*ObjectiveTimerCreate)();
    void (*ObjectiveTimerStart)(UIObject* timer, float seconds);
    float (*ObjectiveTimerUpdate)(UIObject* timer);
    UIObject* (*ObjectiveCounterCreate)(int type, const char* material, int goal, bool bCountDown);
    void (*ObjectiveCounterSet)(UIObject* counter, int value);
    void (*ObjectiveItemSetAlpha)(UIObject* item, float alpha);
    void (*ObjectiveItemShow)(UIObject* item, bool bShow);
    void (*ObjectiveItemDestroy)(UIObject* item);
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
    // The pause menu: set up and taken down with the level, the callbacks
    // gb's pause runs, its reset and the screens a pause press opens. Null:
    // nothing (a null update keeps the pause until something resumes).
    void (*PauseMenuInit)();
    void (*PauseMenuDeinit)();
    bool (*PauseMenuUpdate)();
    void (*PauseMenuDraw)();
    void (*PauseMenuReset)(void* screen, bool bFlag);
    void (*PauseMenuShowCartConfigurationScreen)(int player);
    void (*PauseMenuShowDadadaConfigurationScreen)(int player);
    void (*PauseMenuShowGameInfoScreen)();
    // Screens other areas open over play: the boomerang slot choice, a
    // cutscene's yes/no question (the answer: -1 until given, then 0 for
    // the first button, 1 otherwise) and the radio briefing. Null: nothing
    // (an unanswered question reads 1).
    void (*PauseMenuShowSlotSelectScreen)();
    void (*PauseMenuShowCutsceneQuestionScreen)(const char* question);
    int (*PauseMenuCutsceneQuestionResult)();
    void (*PauseMenuBriefingStart)();
    void (*PauseMenuBriefingEnd)();
    // Autosaves: the frame, drawing, running, resources. Null: never
    // running.
    void (*AutosaveUpdate)();
    void (*AutosaveDraw)();
    bool (*AutosaveIsRunning)();
    void (*AutosaveLoadResources)();
    void (*AutosaveFreeResources)();
    // The front end: its set-up once its package is in, the race results
    // it goes to. Null: nothing, not going there.
    void (*FrontEndInit)();
    void (*FrontEndGotoRaceResults)();
    bool (*FrontEndIsGoingToRaceResults)();
    // The race results screen's models are loaded. Null: at once.
    bool (*RaceResultsScreenLoadModels)();
    // The front end's global error box, made with the loading screens'
    // resident resources and taken down with them. Null: nothing.
    void (*ErrorMessageLoadResources)();
    void (*ErrorMessageFreeResources)();
};

// What an owner retunes of its missiles' type.
struct MissileTuning {
    float scale;
    float modelScale;
    float explosionScale;
    float maxSpeed;
    float minSpeed;
    float collisionOffTime;
    float smokeGrowth; // the smoke puffs' width and height times this
};

// Visual effects and weather.
struct EffectServices {
    // Every explosion's pad rumble stops. Null: nothing.
    void (*StopRumble)();
    // The letter box. Null: nothing.
    void (*LetterBoxInit)(float speed, float minimumSize, float maximumSize);
    void (*LetterBoxDeinit)();
    void (*LetterBoxActivate)(bool bIn, bool bSnap);
    void (*LetterBoxUpdate)();
    void (*LetterBoxDraw)();
    // The cutscene bars are in. Null: they are out.
    bool (*LetterBoxIsIn)();
    // Under water: the view's wobble. Null: nothing.
    void (*UWWobbleView)();
    void (*UWDisableWobble)();
    // The stencil shadows of the frame. Null: nothing.
    void (*ShadowDraw)();
    // Wakes: set-up, drawing, the list's reset, its water-volume flags.
    // Null: nothing, flags 0.
    void (*WakeListInit)();
    void (*WakeListDraw)();
    void (*WakeListReset)();
    u32 (*WakeListFlags)();
    // The lens flare (opaque), made per level about a sun point. Null:
    // none.
    void* (*LensFlareCreate)(QEVector3* sun);
    void (*LensFlareDestroy)(void* flare);
    void (*LensFlareUpdate)(void* flare);
    void (*LensFlareDraw)(void* flare);
    void (*LensFlareEnable)(void* flare, bool bOn);
    // Weather: the type table, a type by name (-1: none), a type's own
    // set-up, the frame, drawing, and the current type and its switch.
    // Null: no weather.
    void (*WeatherTypesInit)();
    void (*WeatherTypesDeinit)();
    int (*WeatherGetTypeByName)(const char* name);
    void (*WeatherInitType)(int type);
    void (*WeatherDeinitType)(int type);
    void (*WeatherUpdate)();
    void (*WeatherDraw)(View* view);
    int (*WeatherGetType)();
    void (*WeatherSetType)(int type);
    bool (*WeatherIsEnabled)();
    void (*WeatherEnable)(bool bOn);
    // A type's enable mask (bit 24: the type has a rain sound); 0 for -1.
    u32 (*WeatherGetEnableMask)(int type);
    // A model's stencil shadow (opaque): made (the volume's length, the
    // light's direction, null for straight down, and its distance from the
    // model's centre), its on flag, gone. Null: no shadow.
    void* (*ShadowInit)(Model* model, float volumeLength, QEVector3* lightDirection, float lightDistance,
                        QEProp* prop);
    void (*ShadowSetVisible)(void* shadow, bool bVisible);
    void (*ShadowDeinit)(void* shadow);
    // A beam prop ("ShieldTurretLaser"): the points it reads each frame
    // (kept by the caller; start may equal end; no end: the beam keeps its
    // own, where it was placed), the model it belongs to
    // and where along it collision starts (0..1); switched on and off.
    // Null: no beam.
    void (*LaserSetPosPtr)(QEProp* laser, QEVector3* start, QEVector3* end, Model* model, float collisionStart);
    void (*LaserStart)(QEProp* laser);
    void (*LaserEnd)(QEProp* laser);
    // The beam of an owner that keeps its model and collision (the flying
    // fortress's): its owner, the record its tests skip and its on-hit
    // flags; whether it has grown to its full length. Null: nothing, and a
    // beam at full length at once.
    void (*LaserSetOwner)(QEProp* laser, QEProp* owner, QECollisionInfo* ignored);
    // Whether a prop is a beam these entries drive. Null: none is.
    bool (*LaserIs)(QEProp* prop);
    bool (*LaserFullyExtended)(QEProp* laser);
    // A homing missile prop ("DrillvorrMissile"), opaque: tied to its owner
    // (the message it reports, smoke from its model's point, moved to the
    // owner), its type retuned, put back, whether it flies, launched from a
    // point along a direction at a live target with its damage, lifetime
    // and the record it ignores while leaving. Null: no missiles.
    void (*MissileAttach)(QEProp* missile, QEProp* owner, int messageId);
    void (*MissileTuneType)(QEProp* missile, const MissileTuning& tuning);
    void (*MissileReset)(QEProp* missile);
    bool (*MissileIsFlying)(QEProp* missile);
    void (*MissileLaunch)(QEProp* missile, const QEVector3& pos, const QEVector3& dir, QEVector3* target,
                          float damage, float lifetime, QECollisionInfo* ignored);
};

// Cutscenes.
struct CutsceneServices {
    // The main cutscene system, made once. Null: none.
    CutsceneSystemBase* (*GetMainSystem)();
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
    // The preload cutscene system, made once. Null: none.
    CutsceneSystemBase* (*GetPreloadSystem)();
    // The cutscene now playing (or just ending) is the cutscene prop's own.
    // Null: it never is.
    bool (*IsCurrentCutsceneProp)(QEProp* cutsceneProp);
};

// Friendly characters and wildlife.
struct CritterServices {
    // Keeps a pointer to the game clock. Null: nothing.
    void (*CritterSystemInit)(float* clock);
    // The level's drop shadow prop for the critters. Null: nothing.
    void (*CritterSystemSetDropShadow)(QEProp* shadow);
    // The critter sounds' listener. Null: nothing.
    void (*CSSoundSetCameraMatrix)(const Matrix* matrix);
    // Delivers the message to the ambient critters within radius of centre
    // (enemies tell them where they stand, 4096). Null: nothing.
    void (*CritterSystemSendMessage)(QEMessage* message, const QEVector3& centre, float radius);
    // The level goes: the critters forget its hero and drop shadow. Null:
    // nothing.
    void (*CritterSystemLevelUnload)();
};

// Walking mech.
struct MechServices {
    // The mech's weapon selection: open, and its frame. Null: closed.
    bool (*WeaponHudIsOpen)();
    void (*WeaponHudUpdate)();
    // The mech's weapon display, set up, taken down and drawn by the HUD.
    // Null: nothing.
    void (*WeaponHudInit)();
    void (*WeaponHudDeinit)();
    void (*WeaponHudDraw)(const RenderContext& ctx);
    // The mech bay that becomes current with a checkpoint (its prop id, 0
    // none), the current bay (null when none or not loaded) and bringing
    // the mech to a bay (true on a checkpoint's activation, false on a
    // respawn). Null: no bay.
    void (*SetCurrentBayID)(int bayID);
    QEProp* (*GetCurrentBay)();
    void (*MoveRadizuToHere)(QEProp* bay, bool bActivating);
    // The level goes: the current bay is forgotten. Null: nothing.
    void (*LevelUnload)();
};

// Land vehicles and racing (race props and karts as opaque props).
struct RaceServices {
    // Player p's race kart's model matrix when its camera distance
    // setting is 0 (the listener rides the kart); false otherwise. Null:
    // false.
    bool (*GetKartListenerMatrix)(int player, Matrix* out);
    // The player the race prop wants heard in a two-player race: 1 when
    // its first race value is at least its second, else 0. Null: 0.
    int (*GetListenerPlayer)(QEProp* race);
    // The race prop's carts, its chunk slot, its racer data (true when
    // done), its line-of-sight set-up and whether that is done. Null: no
    // carts.
    int (*GetCartCount)(QEProp* race);
    int (*GetChunkIndex)(QEProp* race);
    bool (*LoadRacerData)(QEProp* race);
    void (*InitLOSSetup)(QEProp* race);
    void (*UpdateLOSSetup)(QEProp* race);
    void (*DeinitLOSSetup)(QEProp* race);
    bool (*IsLOSDone)(QEProp* race);
};

extern HeroServices gHeroServices;
extern PropServices gPropServices;
extern HudServices gHudServices;
extern MenuServices gMenuServices;
extern EffectServices gEffectServices;
extern CutsceneServices gCutsceneServices;
extern CritterServices gCritterServices;
extern MechServices gMechServices;
extern RaceServices gRaceServices;
