// What the hero asks of areas above it or not yet placed (the HUD, the
// critters, the walking mech): one record per area, which that area (or
// its stand-in) fills once at start-up. An entry left null does what its
// comment says. The drop shadow goes through game flow's effect services.
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

class GrindRail;
class PXUniformSpline;
class Model;
struct QEAnim;
class QEAnimScript;
class QEProp;
class QEPropDescriptor;
struct Matrix;
class Zu;
class ZuEffectsProp;
class Radizu; // the boardable mech: a prop of the mech's area, opaque here
struct QECollisionInfo;
struct ContextInfo;
struct QECollisionResult;
struct QEMessage;

// Heads-up display.
struct HeroHudNeighbour {
    // Shows or hides the health display (animated: it slides). Null:
    // nothing.
    void (*HealthSetOnScreen)(bool bOn, bool bAnimated);
    void (*HealthForceExit)(float life);
    // The boomerang HUD learns the hero's kind names. Null: nothing.
    void (*BoomerangHudResolve)(char** names, int count);
    // Opens (closes) the boomerang selection wheel; whether it is open.
    // Null: nothing, and never open.
    void (*BoomerangHudEnableRangSelectionScreen)(bool bOn);
    bool (*BoomerangHudRangSelectionIsEnabled)();
    // Hides the boomerang-name caption. Null: nothing.
    void (*BoomerangHudSurpressRangName)();
    // The map display shown or hidden with the hero. Null: nothing.
    void (*MapShow)();
    void (*MapHide)();
};

// The effect props the hero makes by class name at LoadDone ("ZuBubblePS",
// "ZuRainbowEffect", "ZuWaterDrop", "ZuMeleeTrails", "ZuGeneralParticles",
// "SparkPS"), worked through the effects area. Every entry takes the prop
// the hero made (never null when called). Null entries: nothing.
struct HeroEffectsNeighbour {
    // The effect follows matrix.
    void (*SetMatrix)(QEProp* effect, Matrix* matrix);
    // The spark system: its emission box (min corner, extent), scale, speed
    // and oldest particle age.
    void (*SparkSetup)(QEProp* spark, const QEVector3& boxMin, const QEVector3& boxExtent, float scale,
                       float speed, float maxAge);
    // The melee trails find their nodes through the hero's script.
    void (*MeleeTrailsResolveAnims)(QEProp* trails, QEAnimScript* script);
    // A melee trail along anim in colour.
    void (*MeleeTrailsEnable)(QEProp* trails, QEAnim* anim, const QEVector4& colour);
    // The rainbow (invincibility) effect ends now.
    void (*RainbowStop)(QEProp* rainbow);
    // The exclamation marker at pos stops. Null: nothing.
    void (*ExclamationStop)(const QEVector3& pos);
    // Close combat: a melee trail along anim anchored toward dir; both
    // material trails of the hero's effects prop off (null when the hero
    // has none); a hit flash of the game's hit effects (hitFX may be null).
    void (*MeleeTrailsEnableAnchored)(QEProp* trails, QEAnim* anim, const QEVector4& colour, const QEVector3& dir);
    void (*CombatTrailsOff)(ZuEffectsProp* effects);
    void (*SpawnHitEffect)(QEProp* hitFX, const QEVector3& pos, float scale, int kind);
    // The speed-line overlay of the hero's effects prop fades in (out).
    // Null: nothing.
    void (*SpeedLines)(Zu* hero, bool bOn);
    // One sparkle of the hero's general particles at pos moving at vel;
    // the sparkles' preset colour (0 the warp flower's, 1 the pie bonus's).
    // Null: nothing.
    void (*GeneralParticlesSpawn)(QEProp* particles, const QEVector3& pos, const QEVector3& vel, float size);
    void (*GeneralParticlesSetColour)(QEProp* particles, int preset);
    // One drop of the hero's water-drop system ("ZuWaterDrop") at pos moving
    // at vel. Null: nothing (the demo data's is a stand-in without drops;
    // a splash-system class for it in the data brings the filler).
    void (*WaterDropSpawn)(QEProp* drops, const QEVector3& pos, const QEVector3& vel, float size);
};

// Friendly characters and wildlife.
struct HeroCritterNeighbour {
    // Which prop is the hero. Null: nothing.
    void (*SetHero)(QEProp* hero);
    // A weapon slot switched on for critter reactions within the radius:
    // the slot used, -1 when none. Null: -1.
    int (*EnableWeapon)(int slot, float radius);
    // Where that slot's boomerang is; the slot switched off. Null: nothing.
    void (*SetWeaponPosition)(int slot, const QEVector3& pos);
    void (*DisableWeapon)(int slot);
    // The firefly field (the hero's "CSZuFly") and its critters moved to
    // pos; the field switched on or off. Null: nothing.
    void (*FieldMoveTo)(QEProp* field, const QEVector3& pos);
    void (*FieldEnable)(QEProp* field, bool bOn);
};

// The walking mech, asked about the one the hero rides. Every entry takes
// that mech. Null entries answer as a mech that is not there would: no
// prop, false, 0, its collision info null, its centre the origin.
struct HeroMechNeighbour {
    QEProp* (*GetProp)(Radizu* mech);
    bool (*InAir)(Radizu* mech);
    bool (*IsInvincible)(Radizu* mech);
    bool (*CollidingWithSphere)(Radizu* mech, const QEVector3& centre, float radius);
    float (*GetCollideRadius)(Radizu* mech);
    QEVector3 (*GetCollideCentre)(Radizu* mech);
    QECollisionInfo* (*GetCollisionInfo)(Radizu* mech);
};

// What the grind state reads of a rail: its waypoint spline and its keys
// "radius" (feet above the spline), "leanAmount", "doubleDirection" and
// "bLooping".
struct HeroGrindRailInfo {
    PXUniformSpline* pSpline;
    float radius;
    float leanAmount;
    bool bDoubleDirection;
    bool bLooping;
};

// Traversal props the hero rides.
struct HeroTraversalNeighbour {
    // The rail's collision off while the hero grinds it, on again after.
    // Null: nothing.
    void (*GrindRailSetCollision)(GrindRail* rail, bool bOn);
    // The rail among the contacts of list, or null; whether a rail may be
    // ridden now. Null: never a rail.
    GrindRail* (*GrindRailTestHit)(ContextInfo* list);
    bool (*GrindRailIsUsable)(GrindRail* rail);
    // The rail's spline and keys. Null (or a null answer): not a rail the
    // hero can ride.
    const HeroGrindRailInfo* (*GrindRailGetInfo)(GrindRail* rail);
};

// What a boomerang's hits spawn and ask of the effects, props and
// critters (the level's descriptors are theirs). Spawns answer the prop
// made, null when none was free; null entries make nothing, answer false
// and send nothing.
struct HeroRangHitNeighbour {
    void (*WaterSplash)(const QEVector3& pos, float size, float height);
    // One spark of the hero's spark system.
    void (*Spark)(const QEVector3& pos, const QEVector3& velocity);
    void (*FootDust)(const QEVector3& pos, const QEVector4& colour, int materialFlags);
    QEProp* (*LavaRing)(const QEVector3& centre, const QEVector3& up, float radius, float speed, QEProp* source);
    QEProp* (*ThunderRing)(const QEVector3& centre, const QEVector3& normal, float radius, QEProp* source);
    QEProp* (*IceRing)(const QEVector3& centre, const QEVector3& up, float radius, float speed, QEProp* source,
                       QEMessage* spawnIce);
    QEProp* (*Explosion)(const QEVector3& pos, QEProp* source, int kind, float scale);
    QEProp* (*IceCrystal)(const QEVector3& pos, const QEVector3& normal, QEProp* on, float life);
    QEProp* (*Iceberg)(const QEVector3& pos, const QEVector3& normal, QECollisionResult* result, bool bOcean);
    // Whether the prop is a hot rock (takes no ice), an ice crystal of the
    // level (flown through once shattered).
    bool (*IsHotRock)(QEProp* prop);
    bool (*IsIceCrystal)(QEProp* prop);
    void (*CritterSendMessage)(QEMessage* msg, const QEVector3& pos, float radius);
    // One particle of a kind's shared element system (none when it has
    // none free): its position, spin angle, motion factor and velocity.
    void (*ElementParticle)(QEProp* system, const QEVector3& pos, float angle, float factor, const QEVector3& velocity);
};

extern HeroHudNeighbour gHeroHud;
extern HeroRangHitNeighbour gHeroRangHits;
extern HeroTraversalNeighbour gHeroTraversal;
extern HeroEffectsNeighbour gHeroEffects;
extern HeroCritterNeighbour gHeroCritters;
extern HeroMechNeighbour gHeroMech;

// The drop shadow of a model, through flow's effect services (none when
// they make none). Its enable flag decides whether it is drawn.
class Shadow {
public:
    void Init(Model* model, float size, QEVector3* lightDir, float fadeDistance, QEProp* owner);
    void Deinit();
    void SetEnabled(bool bOn);
    bool IsEnabled() const { return bEnabled; }

private:
    void* pShadow = nullptr;
    bool bEnabled = false;
};

// What the hero's body asks of traversal and effects: the rope bridge
// test, the rainbow (invincibility) effect and the breath bubbles. Null
// entries: never a bridge, nothing shown.
struct HeroBodyNeighbour {
    bool (*RopeBridgeIsDescriptor)(QEPropDescriptor* descriptor);
    // The effect on hero runs until the game clock plus duration,
    // following *followed (rainbow may be null when none was made).
    void (*RainbowStartEffect)(QEProp* rainbow, Zu* hero, float duration, QEVector3* followed, float scale,
                               const QEVector3& offset);
    // One bubble (none when the pool is empty), and its sound.
    void (*BubbleSpawn)(QEProp* bubbles, const QEVector3& pos, float size, float surface, float life, float spin);
    void (*BubblePlaySound)(QEProp* bubbles, QEVector3* pos);
    // Whether a descriptor is a mobile platform's (the climb lets go when
    // one drops the hero). Null: never.
    bool (*MobilePlatformIsDescriptor)(QEPropDescriptor* descriptor);
};

extern HeroBodyNeighbour gHeroBody;

// The lash hooks (RuzezidirHook), whose area fills this: whether a hook is
// a warp hook, and its free flag, cleared while the hero swings from it.
// Null entries: a plain hook, nothing marked.
struct HeroHookNeighbour {
    bool (*IsWarpHook)(QEProp* hook);
    void (*SetFree)(QEProp* hook, bool bFree);
};

extern HeroHookNeighbour gHeroHooks;

// The crab's parking bays, whose area fills this: when the hero respawns
// the bays are re-scored and the nearest one summons its crab. Null:
// nothing is summoned.
struct HeroBayNeighbour {
    void (*SummonCrab)();
};

extern HeroBayNeighbour gHeroBays;
