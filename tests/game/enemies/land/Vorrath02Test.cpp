// The heavy ground enemy: the difficulty roll of its idle, the stationary
// guard's orb choice, the orb charged at its point and fired at the
// target, the orb put away when the attack is left early, and the two
// follow-ups of its large melee.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "game/enemies/LandEnemyRig.h"
#include "game/enemies/land/Vorrath02.h"
#include "game/props/hits/Projectile.h"

namespace {

// Builds one heavy ground enemy at a time, pushes it through state changes and frames, and reads
// back its sub-state, its orb and the hurts that reached the victim. Guard makes the enemy from
// ini lines, lets it fall to the floor and offers it the hero; Frame repeats that offer before an
// update. Both place the hero relative to feet, which Guard records after the fall, so Guard has
// to run before Frame. The orb type is made in SetUp and outlives the orbs built from it.
QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

class Vorraths : public LandEnemyRig {
protected:
    void SetUp() override {
        LandEnemyRig::SetUp();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
        orbIni.Load("[orb]\nspeedXZ = 900\nlifeTime = 5\n");
        orbType = (ProjectileDescriptor*)Projectile_CreateDescriptor();
        orbType->Init();
        orbType->ParseGMSection(&orbIni.ini, orbIni.ini.GetFirstLine());
        orbType->CreateGeometry();
        orbType->LoadDone();
        orbType->Resolve();
    }
    void TearDown() override {
        // The orbs were built by placement new on raw storage in Guard, so they are undone in
        // matching steps: Deinit, the destructor by hand, then the storage itself.
        for (Projectile* p : orbs) {
            p->Deinit();
            p->~Projectile();
            ::operator delete((void*)p);
        }
        LandEnemyRig::TearDown();
        // The type goes last, as the orbs point at it through pDescriptor.
        orbType->Deinit();
        delete orbType;
    }
    // With bOrb set, the enemy also gets a projectile taken through its whole setup before the
    // pointer is handed over. The enemy is then resolved with pOrb in place; the fixture keeps
    // ownership through orbs.
    Vorrath02* Guard(const std::string& lines, const QEVector3& heroOffset, bool bOrb = false) {
        Vorrath02* e = LandPlace<Vorrath02>(LandType(lines, Vorrath02_CreateDescriptor), "pos = 0 0 0\n",
                                            Vorrath02_Create);
        FallToFloor(e);
        feet = e->GetPos();
        if (bOrb) {
            // The type may ask for more room than a bare Projectile. The larger size is taken, so
            // an instanceSize of 0 still leaves the constructor sizeof(Projectile) bytes.
            const size_t size = orbType->propertySet.instanceSize > (s32)sizeof(Projectile)
                                    ? (size_t)orbType->propertySet.instanceSize
                                    : sizeof(Projectile);
            Projectile* orb = new (::operator new(size, __FILE__, __LINE__)) Projectile();
            orb->pDescriptor = orbType;
            orb->Init();
            orb->CreateGeometry();
            orb->LoadDone();
            orb->Resolve();
            orb->Reset();
            orbs.push_back(orb);
            e->pOrb = orb;
            e->Resolve();
        }
        // Nothing in these tests draws the enemy, so the flag is set by hand, here and before each
        // update in Frame.
        e->bDrawn = true;
        Offer(e, feet + heroOffset);
        return e;
    }
    void Frame(LandEnemy* e, const QEVector3& heroOffset) {
        e->bDrawn = true;
        Offer(e, feet + heroOffset);
        e->Update();
        e->GetDescriptor()->Update();
    }
    CompiledIni orbIni;
    ProjectileDescriptor* orbType = nullptr;
    std::vector<Projectile*> orbs;
    // Where the latest guard came to rest. Another Guard call overwrites it, so Frame fits only
    // the newest enemy.
    QEVector3 feet = V(0, 0, 0);
};

const char* const kOrbGuard = "patrolChance = 0\nbaseRangedAnim = melee\nattackPatternRanged {\n refNode = r_fist\n}\n";

// Counts how many of 400 forced idles end in an alert instead of an attack. At difficulty 1 the
// expected half, give or take 0.06, means roughly 176 to 224 alerts.
TEST_F(Vorraths, ANoticingIdleAlertsByTheDifficultyRoll) {
    const struct {
        float dda;
        float alerts;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    for (const auto& c : cases) {
        GetGameData()->header.dda.value[GameDDA::DDA_INGAME] = c.dda;
        // Seeded again for each case, so the rolls repeat from run to run and do not depend on the
        // case before.
        QERand_SetSeed(5);
        Vorrath02* e = Guard("alertRange = 800\n", V(0, 0, -300));
        int alerts = 0;
        const int n = 400;
        for (int i = 0; i < n; i++) {
            e->SetState(Enemy::STATE_IDLE, true);
            // Cleared on each pass, so a cooldown left by the previous one cannot affect this
            // roll.
            e->noticeCooldown = 0.0f;
            e->IdleUpdate();
            ASSERT_TRUE(e->GetState() == Enemy::STATE_ALERT || e->GetState() == Enemy::STATE_ATTACK);
            alerts += e->GetState() == Enemy::STATE_ALERT ? 1 : 0;
        }
        EXPECT_NEAR(alerts / (float)n, c.alerts, 0.06f) << "difficulty " << c.dda;
    }
}

TEST_F(Vorraths, AStationaryGuardAnswersWithTheOrbOutsideItsRegionAndBeyondMeleeReach) {
    const struct {
        const char* what;
        // Offset from the guard's feet. Ahead is negative z, so -400 can be shot at while +400
        // calls for a turn first.
        QEVector3 hero;
        bool bInRegion;
        std::set<int> states;
    } cases[] = {
        {"outside its region, even in melee reach", V(0, 0, -50), false, {LandEnemy::Attack_Ranged}},
        {"beyond melee reach, facing", V(0, 0, -400), true, {LandEnemy::Attack_Ranged}},
        {"beyond melee reach, behind it", V(0, 0, 400), true, {LandEnemy::Attack_TurnToTarget}},
        {"in melee reach", V(0, 0, -50), true, {LandEnemy::Attack_Melee, LandEnemy::Attack_MeleeLarge}},
    };
    for (const auto& c : cases) {
        Vorrath02* e = Guard(kOrbGuard, c.hero);
        std::set<int> seen;
        for (int i = 0; i < 50; i++) {
            Offer(e, feet + c.hero);
            // Set after Offer and before the state change, so the case's value is in place when
            // the attack picks its sub-state.
            e->attackRequest.bInRegion = c.bInRegion;
            e->SetState(Enemy::STATE_ATTACK, true);
            seen.insert(e->GetLandSubState());
        }
        // Tests that seen is a subset of the allowed states. The last case passes whether the
        // fifty entries gave the melee, the large melee or both.
        EXPECT_TRUE(std::includes(c.states.begin(), c.states.end(), seen.begin(), seen.end())) << c.what;
    }
}

TEST_F(Vorraths, TheOrbChargesAtItsPointThroughTheEventAndIsFiredAtTheTarget) {
    Vorrath02* e = Guard(kOrbGuard, V(0, 60, -400), true);
    Projectile* orb = e->GetOrb();
    e->SetState(Enemy::STATE_ATTACK, true);
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Ranged);
    // One counter bounds both loops: a charge that begins after 12 frames leaves the second loop
    // at most 48.
    int frames = 0;
    while (!e->bOrbCharging && frames++ < 30) {
        Frame(e, V(0, 60, -400));
    }
    ASSERT_TRUE(e->bOrbCharging) << "switched on by the Attack event";
    EXPECT_EQ(orb->state, PROJECTILE_IDLE);
    Frame(e, V(0, 60, -400));
    // The frame just run may already have fired the orb, and then there is no held position to
    // compare.
    if (e->bOrbCharging) {
        const QEVector3 fist = e->pModel->GetRefPointWorldPosition(e->orbRefPoint);
        EXPECT_NEAR(orb->GetPos().z, fist.z, 1e-3f) << "held at the point while charging";
    }
    while (e->bOrbCharging && frames++ < 60) {
        Frame(e, V(0, 60, -400));
    }
    ASSERT_EQ(orb->state, PROJECTILE_FIRE);
    const QEVector3 v = orb->velocity;
    EXPECT_NEAR(std::sqrt(v.Dot(v)), 900.0f, 1.0f) << "at speedXZ";
    // At a speed of 900, a z below -800 leaves at most about 412 for the sideways and vertical
    // parts of the aim.
    EXPECT_LT(v.z, -800.0f) << "toward the hero ahead";
    // Read straight after the frame that fired, before a later update can count the cooldown down.
    EXPECT_FLOAT_EQ(e->noticeCooldown, e->GetDescriptor()->attackDelay);
}

TEST_F(Vorraths, LeavingTheOrbAttackBeforeTheShotPutsTheOrbAway) {
    Vorrath02* e = Guard(kOrbGuard, V(0, 60, -400), true);
    e->SetState(Enemy::STATE_ATTACK, true);
    for (int i = 0; i < 30 && !e->bOrbCharging; i++) {
        Frame(e, V(0, 60, -400));
    }
    ASSERT_TRUE(e->bOrbCharging);
    // No update follows this call, so the orb has to be put away by the state change itself.
    e->SetState(Enemy::STATE_FLINCH, true);
    EXPECT_FALSE(e->bOrbCharging);
    EXPECT_TRUE(e->GetOrb()->groupMask & QEPROP_DISABLED) << "switched off and hidden";
    EXPECT_EQ(e->chargeSound, 0) << "the charge sound stopped";
    EXPECT_NE(e->GetOrb()->state, PROJECTILE_FIRE);
}

// A hit plays the success follow-up, a miss the fail one; either then waits
// attackDelay. The follow-ups' lunges are their value over the frames.
TEST_F(Vorraths, TheLargeMeleeFollowsUpOnAHitAndOnAMiss) {
    // Shared by the three cases. The miss lunges 30 over frames 0 to 6, which gives the 5 expected
    // below (30 / 6); no lunge is set for the hit, hence its 0.
    const std::string large = "meleeLargeAnim = melee\nmeleeLargeSucess = taunt\nattackPatternMeleeLarge {\n"
                              " refNode = r_fist\n}\nlargeMoveFail_Distance = 30\nlargeMoveFail_FrameStart = 0\n"
                              "largeMoveFail_FrameEnd = 6\n";
    const struct {
        const char* what;
        std::string lines;
        QEVector3 hero;
        const char* followUp;
        float lungeSpeed;
    } cases[] = {
        {"a hit", large + "meleeLargeFail = turn\n", V(0, 60, -70), "taunt", 0.0f},
        {"a miss", large + "meleeLargeFail = turn\n", V(0, 60, -900), "turn", 5.0f},
        {"a miss without a fail clip", large, V(0, 60, -900), nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        victim.hurts.clear();
        Vorrath02* e = Guard(c.lines, c.hero);
        e->SetState(Enemy::STATE_ATTACK, true);
        // Entering the attack picks a sub-state of its own, so the large melee is forced
        // afterwards, even with the hero 900 away.
        e->SetLandSubState(LandEnemy::Attack_MeleeLarge, true);
        bool bFollowed = false;
        int frames = 0;
        // The 80 frames bound a clip that never lets go; the sub-state would then still be the
        // large melee and the Attack_Idle check would fail.
        while (e->GetLandSubState() == LandEnemy::Attack_MeleeLarge && frames++ < 80) {
            Frame(e, c.hero);
            QEAnim* a = e->GetCurrentAnim();
            // The lunge is read once, on the first frame the follow-up is the current clip.
            // Testing followUp first keeps a null name out of strcmp.
            if (c.followUp && a && !strcmp(a->name, c.followUp) && !bFollowed) {
                bFollowed = true;
                EXPECT_FLOAT_EQ(e->lungeSpeed, c.lungeSpeed) << c.what;
            }
        }
        EXPECT_EQ(bFollowed, c.followUp != nullptr) << c.what;
        EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_Idle) << c.what << ": never held on an ended clip";
        EXPECT_FLOAT_EQ(e->noticeCooldown, e->GetDescriptor()->attackDelay) << c.what;
        // Splits the cases by distance: the hero at -70 must have been hurt, the ones at -900 must
        // not.
        EXPECT_EQ(victim.hurts.empty(), c.hero.z < -100.0f) << c.what;
        if (!victim.hurts.empty()) {
            EXPECT_FALSE(victim.hurts[0].bBlockable) << "the large melee is never blockable";
        }
    }
}

} // namespace
