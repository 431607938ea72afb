// The zombie frill: a ground enemy that may lie hidden under the ground
// and rise when the hero comes near (or only once summoned by "ActionOn"),
// breaking a breakable prop above it as it comes out; and the pool that
// keeps a few of them, disabled, to take the place of weapon shooters the
// hero comes close to. A swapped-in zombie gives its shooter back when it
// dies. Main thread only.
#pragma once

#include "game/actors/PropCreator.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/enemies/land/LandEnemyDescriptor.h"
#include "game/enemies/base/LivePropList.h"

class WeaponShooter;

class ZombieFrillDescriptor : public LandEnemyDescriptor {
public:
    void Init() override;
    // The ground enemy's keys, then "zombieAriseAnim".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    const char* zombieAriseAnimName; // into the type's ini
    QEAnim* ariseAnim;
};

class ZombieFrill : public LandEnemy {
public:
    enum Stage { UNDER_GROUND = 0, RISING = 1, UP = 2 };
    enum : int { MSG_SHATTER = 271, MSG_ACTION_ON = 343, MSG_EMITTER_OFF = 371 };
    static constexpr float NEAR_DISTANCE_SQ = 22500.0f; // 150 units, flat
    static constexpr float BREAK_RADIUS = 1.75f;         // x the collision radius
    enum { BREAK_RESULTS = 20 };

    void Init() override;
    // The enemy's keys, then "bOutOfGround" and "bSummonZombie".
    bool LoadLine(QEIniLine* line) override;
    void Reset() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;
    void Activate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void PatrolEnter() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void AlertExit() override;
    void DeathExit() override;

    // Takes the shooter's place; false when already standing for one. The
    // zombie is an ordinary ground enemy from then on: the out-of-ground
    // and summon flags are cleared for good.
    bool ChangeFromShooter(const QEVector3& pos, const QEVector3& rotation, WeaponShooter* who);
    bool IsUnderGround() const { return bOutOfGround && stage == UNDER_GROUND; }
    ZombieFrillDescriptor* GetDescriptor() const { return (ZombieFrillDescriptor*)pDescriptor; }

    WeaponShooter* shooter;
    bool bOutOfGround;
    bool bSummon;
    bool bSummoned;
    s32 stage;

private:
    void Hide(bool bHidden);
    void ShowUnlessUnderGround();
    bool HeroNear() const;
    bool Ignores(int id) const;
};

class ZombieFrillPool : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    // The first zombie in creation order that takes the place; false when
    // every one is out.
    bool Spawn(const QEVector3& pos, const QEVector3& rotation, WeaponShooter* who, int zone);
    ZombieFrill* GetZombie(int i) const { return (ZombieFrill*)creator.GetProp(i); }

    Tools_PropCreatorObject creator;
    s32 createCount;
    LivePropList<ZombieFrillPool> live;
};

QEPropDescriptor* ZombieFrill_CreateDescriptor();
QEProp* ZombieFrill_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* ZombieFrillPool_CreateDescriptor();
QEProp* ZombieFrillPool_Create(QEPropDescriptor* descriptor);
