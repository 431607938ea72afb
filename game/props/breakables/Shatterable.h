// The breakable prop: a model of "f_" pieces that flies apart (PXShatter2)
// once the attacks its type admits take its health to zero, then shows its
// "shattered" sub-objects with one "C_" collision sub-object left solid.
// A break can spawn an explosion, hurt and knock back a hero close by,
// toggle the prop, switch its emitters off, send the placement's events
// and run the type's "OnShatter" script. A broken prop may come back when
// the hero is away and it is out of view.
//
// The base of the flame mine (FlameMine.h) and of other areas' breakables.
// Main thread only.
#pragma once

#include "framework/physics/PXShatter2.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/CollisionSubObjects.h"
#include "game/props/base/GameProp.h"
#include "game/props/base/PropMessages.h"

class PXScriptProperty;

// What the breakables ask of the hero area: the stone level of a
// boomerang kind's ability (0 without a collection). Filled at start-up;
// left null, every boomerang counts as level 0.
struct ShatterableServices {
    int (*BoomerangStoneLevel)(QEProp* boomerang, u32 abilityBit);
};
extern ShatterableServices gShatterableServices;

// Message ids the breakables use that no lower header names.
enum ShatterableMessageId {
    MSG_FIGHTER_PLANE_HIT = 85,
    MSG_FIRE = 230,
    MSG_TOGGLE = 274,
    MSG_RACE_END = 276,
    MSG_EMITTER_OFF = 371,
    MSG_EMITTER_ON = 372,
};

// A visibility list of the framework shatter: a count, the sub-object
// indices, the end mark 0xFFFF; kept per type. The names are gathered
// while the type's lines are read, in a scratch list that types loading
// one after another share, and become indices at the type's LoadDone.
struct ShatterSubObjectList {
    enum { MAX_NAMES = 32, NAME_LENGTH = 32, END = 0xFFFF };
    void Clear();
    // A name beyond the 32nd, or too long, is skipped with a message.
    void AddName(const char* name, const char* typeName);
    // Each gathered name the model has becomes its index; the others are
    // skipped with a message. The scratch is emptied.
    void Resolve(Model* model, const char* typeName);

    unsigned short entries[MAX_NAMES + 2];
    s32 slot; // which scratch list gathers its names
};

class ShatterableDescriptor : public GamePropDescriptor {
public:
    enum { INTACT = 0, SHATTERING = 1, SHATTERED = 2, STATE_ANIMS = 3 };
    // The mech weapon bits of "RadizuPunchFlags".
    enum : u32 {
        RADIZU_PUNCH = 0x1,
        RADIZU_LASER = 0x2,
        RADIZU_SHIELD = 0x4,
        RADIZU_SHADOW_LASER = 0x8,
        RADIZU_GRAV_GRENADE = 0x10,
        RADIZU_LEFT_HOOK = 0x20,
        RADIZU_SATELLITE_STRIKE = 0x40,
        RADIZU_HYDRO_CANNON = 0x80,
        RADIZU_ORBIDRILLS = 0x100,
    };
    static constexpr s32 kDefaultRangAbility = 0x42; // earth at stone level 2

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    virtual bool CanBeDamagedByRang(QEProp* boomerang) const;
    virtual bool CanBeDamagedByRadizu(int weaponType) const;
    // True when the line was "RadizuPunchFlags" (words, "-" clearing).
    bool LoadRadizuFlags(QEIniLine* line);

    s32 rangAbility;
    bool bShatterUnderForce;
    bool bIgnoreProjectile;
    // The piece physics. A type that leaves them out gets the framework
    // shatter's own defaults, with no upward launch.
    f32 upVel;
    f32 power;
    f32 spinRate;
    f32 bounce;
    f32 gravity;
    f32 life;
    f32 airResistance;
    ShatterSubObjectList lists[STATE_ANIMS]; // intact, flying, shattered
    char animNames[STATE_ANIMS][ANIM_NAME_LENGTH];
    QEAnim* pStateAnims[STATE_ANIMS];
    int sndShatter;
    bool bBiteable;
    bool bBurnable;
    bool bDisableParticlesOnShatter;
    bool bRadizuPunchOnly;
    bool bNoRadizuPunch;
    bool bIgnoreExplosion;
    bool bSpawnExplosionOnShatter;
    bool bDamageTyOnShatter;
    bool bToggleOnShatter;
    bool bRangAutoTarget;
    f32 health;
    u32 radizuPunchFlags;
    f32 shadowBeamTime;
    f32 respawnRadius;
    PXScriptProperty* pShatterScript;
    char remainingCollision[ShatterSubObjectList::NAME_LENGTH];

private:
    bool LoadBools(QEIniLine* line);
    bool LoadSubObjectList(QEIniLine* line);
};

class Shatterable : public GameProp {
public:
    enum State { STATE_SHATTERED = 0, STATE_INACTIVE = 1, STATE_INTACT = 2, STATE_SHATTERING = 3 };
    static constexpr f32 kRespawnInterval = 0.5f;
    static constexpr f32 kHurtRange = 1000.0f;
    static constexpr f32 kKnockBackSpeed = 220.0f;
    static constexpr f32 kSlowSpin = 0.2f;
    enum { EXPLOSION_SOUND = 49 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Deactivate() override;

    virtual Model* GetShatterableModel() { return pModel; }
    virtual void Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push);

    bool AbleToRespawn();
    void SetStateAnim(int state);
    ShatterableDescriptor* GetDescriptor() const { return (ShatterableDescriptor*)pDescriptor; }

    f32 loadHeight;
    s32 state;
    PXShatter2 shatter;
    QECollisionInfo remainingCollision;
    s32 shattererID;
    bool bRespawnWhenNotInView;
    bool bDrawn;
    bool bStartActive;
    EventMessage onShatter;
    f32 respawnTimer;
    f32 health;
    f32 beamTime;
    CollisionSubObjects parts; // the "C_" sub-objects' items

protected:
    // "Shatter" and the punch paths: an explicit request to itself, then
    // the ambient sounds off.
    void RequestShatter();
    void TakeDamage(float amount);
    bool Intact() const { return state == STATE_INTACT; }

private:
    void HurtHero();
    void SpawnExplosion();
    bool HandleAttack(QEMessage* message);
    bool HandleRequest(QEMessage* message);
    void HandleExtended(ShatterExtendedMsg* m);
    void HandlePunch(QEMessage* message);
    void HandleTargetRequest(QEMessage* message);
};
