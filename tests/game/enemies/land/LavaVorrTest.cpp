// The lava enemy: the chase's choice of breath, rocks and melee (chances,
// screen, facing, the two-attacker limit), giving up against a wall, the
// walk and the run with its stop, the five rocks, the loops that end on a
// completed cycle, fire ignored, and the type's attacker count when an
// enemy is released mid-attack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/LandEnemyRig.h"
#include "game/enemies/land/LavaVorr.h"
#include "game/flow/messages/EventMessage.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The grunt's body with the lava enemy's clips (names are found ignoring
// case, so the walk is not called "run").
const char* const kLavaScript = "mesh grunt\nskeleton grunt\n"
                                "anim idle\n0-30\ncycle loop\n"
                                "anim idle02\n30-40\n"
                                "anim walk\n40-60\ncycle loop\n"
                                "anim melee\n60-76\nevent Attack 68-70\n"
                                "anim turn\n80-90\nevent Turn 82-90\n"
                                "anim RunStart\n40-44\n"
                               "anim Run\n40-60\ncycle loop\n"
                               "anim RunEnd\n44-56\nevent RunStop 48-56\n"
                               "anim lrEnter\n0-4\n"
                               "anim lrLoop\n0-10\ncycle loop\n"
                               "anim lrExit\n0-4\n"
                               "anim srEnter\n0-4\n"
                               "anim srLoop\n0-10\ncycle loop\nevent fireStart 0-2\n"
                               "anim srExit\n0-4\n";
const char* const kLavaLines = "BadFile = lava\npatrolChance = 0\nbaseWalkAnim = walk\nbaseRunAnim = walk\nEnemyRegionRadius = 5000\nminStartRunDistance = 200\n"
                               "walkChaseSpeed = 100\nchaseMoveSpeed = 400\nstartAttackRange = 500\n"
                               "startAttackRangeLong = 1500\nextraRunStopDistance = 150\n"
                               "longRangeAttackLoopTime = 1\nshortRangeAttackLoopTime = 0.5\n"
                               "timeBetweenProjectilesLR = 0.1\nlongRangeAttackProjectileVel = 1000\n"
                               "shortRangeAttackLength = 300\nshortRangeAttackDamageVel = 2\n"
                               "LongRangeAnim_Enter = lrEnter\nLongRangeAnim_Loop = lrLoop\nLongRangeAnim_Exit = lrExit\n"
                               "ShortRangeAnim_Enter = srEnter\nShortRangeAnim_Loop = srLoop\n"
                               "ShortRangeAnim_Exit = srExit\n";

// A rock that records how it was thrown.
class Rock : public Projectile {
public:
    void Message(QEMessage* m) override { ons += m->id == 268 ? 1 : 0; }
    int ons = 0;
};

class LavaVorrs : public LandEnemyRig {
protected:
    void SetUp() override {
        AddFile("lava.bad.bni", CompileIniText(kLavaScript));
        LandEnemyRig::SetUp();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
        rockIni.Load("[rock]\nlifeTime = 5\n");
        rockType = (ProjectileDescriptor*)LavaVorrProjectile_CreateDescriptor();
        rockType->Init();
        rockType->ParseGMSection(&rockIni.ini, rockIni.ini.GetFirstLine());
        rockType->CreateGeometry();
        rockType->LoadDone();
        rockType->Resolve();
    }
    void TearDown() override {
        for (Rock* r : rocks) {
            r->Deinit();
            r->~Rock();
            ::operator delete((void*)r);
        }
        LandEnemyRig::TearDown();
        rockType->Deinit();
        delete rockType;
    }
    // The type's ten shared rocks.
    void GiveRocks(LavaVorrDescriptor* d) {
        const size_t size = std::max((size_t)rockType->propertySet.instanceSize, sizeof(Rock));
        for (int i = 0; i < LavaVorrDescriptor::NUM_PROJECTILES; i++) {
            Rock* r = new (::operator new(size, __FILE__, __LINE__)) Rock();
            r->pDescriptor = rockType;
            r->Init();
            r->CreateGeometry();
            r->LoadDone();
            r->Resolve();
            r->Reset();
            rocks.push_back(r);
            d->projectiles[i] = r;
        }
    }
    CompiledIni rockIni;
    ProjectileDescriptor* rockType = nullptr;
    std::vector<Rock*> rocks;
    LavaVorrDescriptor* Type(const std::string& lines = "") {
        return (LavaVorrDescriptor*)LandType(std::string(kLavaLines) + lines, LavaVorr_CreateDescriptor);
    }
    LavaVorr* Lava(LavaVorrDescriptor* d, const char* at = "pos = 0 0 0\n") {
        LavaVorr* e = LandPlace<LavaVorr>(d, at, LavaVorr_Create);
        // The hero far off while it settles, so that it does not turn to
        // where the last case left him.
        Offer(e, V(0, 0, 100000));
        FallToFloor(e);
        return e;
    }
    // One frame of play with the hero at the offset from the enemy's start,
    // the game clock running.
    void Frame(LavaVorr* e, const QEVector3& hero, bool bOnScreen = true) {
        e->bDrawn = bOnScreen;
        Offer(e, hero);
        gb.gameTime += gUpdateTimeDelta;
        e->Update();
        e->GetDescriptor()->Update();
    }
    void Engage(LavaVorr* e, const QEVector3& hero, bool bOnScreen = true) {
        e->bDrawn = bOnScreen;
        Offer(e, hero);
        e->SetState(Enemy::STATE_ATTACK, true);
    }
    static std::string AnimName(LandEnemy* e) { return e->GetCurrentAnim() ? e->GetCurrentAnim()->name : ""; }
    void Release(LavaVorr* e) {
        e->Deinit();
        land.erase(std::find(land.begin(), land.end(), e));
        e->~LavaVorr();
        ::operator delete((void*)e);
    }
};

// What the chase's first look chooses, by range, chance, screen and facing.
TEST_F(LavaVorrs, TheChaseChoosesBreathOrRocksByChanceScreenAndFacing) {
    const struct {
        const char* what;
        const char* lines;
        QEVector3 hero;
        bool bOnScreen;
        int state;
        int subState;
    } cases[] = {
        {"near: the breath", "rangedChance = 100\n", V(0, 0, -400), true, Enemy::STATE_ATTACK, LandEnemy::Attack_Ranged},
        {"near, chance 0: no breath", "rangedChance = 0\n", V(0, 0, -400), true, Enemy::STATE_ATTACK,
         LandEnemy::Attack_Chase},
        {"near, off screen: a turn", "rangedChance = 100\n", V(0, 0, -400), false, Enemy::STATE_ATTACK,
         LandEnemy::Attack_TurnToTarget},
        {"near, behind it: a turn", "rangedChance = 100\n", V(0, 0, 400), true, Enemy::STATE_ATTACK,
         LandEnemy::Attack_TurnToTarget},
        {"far: the rocks", "rangeLongChance = 100\n", V(0, 0, -1000), true, Enemy::STATE_OTHER, -1},
        {"far, chance 0: no rocks", "rangeLongChance = 0\n", V(0, 0, -1000), true, Enemy::STATE_ATTACK,
         LandEnemy::Attack_Chase},
        {"far, off screen: a turn", "rangeLongChance = 100\n", V(0, 0, -1000), false, Enemy::STATE_ATTACK,
         LandEnemy::Attack_TurnToTarget},
        {"beyond the long range: the chase", "rangeLongChance = 100\n", V(0, 0, -1600), true, Enemy::STATE_ATTACK,
         LandEnemy::Attack_Chase},
    };
    for (const auto& c : cases) {
        LavaVorr* e = Lava(Type(c.lines));
        Engage(e, e->GetPos() + c.hero, c.bOnScreen);
        EXPECT_EQ(e->GetState(), c.state) << c.what;
        if (c.subState >= 0) {
            EXPECT_EQ(e->GetLandSubState(), c.subState) << c.what;
        }
        e->SetState(Enemy::STATE_IDLE, true); // out of the attack list, for the next one to lead
    }
}

TEST_F(LavaVorrs, AtMostTwoOfATypeThrowAndAReleasedThrowerIsNoLongerCounted) {
    LavaVorrDescriptor* d = Type("rangeLongChance = 100\n");
    LavaVorr* first = Lava(d, "pos = 0 0 0\n");
    LavaVorr* second = Lava(d, "pos = 100 0 0\n");
    LavaVorr* third = Lava(d, "pos = -100 0 0\n");
    Engage(first, V(0, 0, -1000));
    Engage(second, V(100, 0, -1000));
    ASSERT_EQ(first->GetState(), Enemy::STATE_OTHER);
    ASSERT_EQ(second->GetState(), Enemy::STATE_OTHER);
    EXPECT_EQ(d->longRangeAttackers, 2);
    Engage(third, V(-100, 0, -1000));
    EXPECT_EQ(third->GetLandSubState(), LandEnemy::Attack_TurnToTarget) << "a third turns instead";

    second->SetState(Enemy::STATE_FLINCH, true);
    EXPECT_EQ(d->longRangeAttackers, 1) << "leaving the attack from outside";
    Release(first);
    EXPECT_EQ(d->longRangeAttackers, 0) << "released in the attack";
    third->SetState(Enemy::STATE_IDLE, true);
    LavaVorr* fourth = Lava(d, "pos = 0 0 200\n");
    Engage(fourth, V(0, 0, -800));
    EXPECT_EQ(fourth->GetState(), Enemy::STATE_OTHER) << "its type throws again";
}

TEST_F(LavaVorrs, AChaseAgainstAWallForTwoSecondsGivesUp) {
    const struct {
        float wallTime;
        int state;
    } cases[] = {{2.0f, Enemy::STATE_ATTACK}, {2.1f, Enemy::STATE_PATROL}};
    for (const auto& c : cases) {
        LavaVorr* e = Lava(Type());
        const QEVector3 hero = e->GetPos() + V(0, 0, -100);
        Engage(e, e->GetPos() + V(0, 0, -150));
        ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Chase);
        ASSERT_EQ(AnimName(e), "walk") << "it walks inside minStartRunDistance";
        EXPECT_FLOAT_EQ(e->moveSpeed, 100.0f);
        e->wallTime = c.wallTime;
        e->bDrawn = true;
        Offer(e, hero);
        e->subFSM.Update(e);
        EXPECT_EQ(e->GetState(), c.state) << c.wallTime;
        e->SetState(Enemy::STATE_IDLE, true);
    }
}

// Walking at a near hero, it re-enters the chase and runs once he is
// beyond minStartRunDistance: start, loop, then the stop whose "RunStop"
// halts it, then the melee (reached early by extraRunStopDistance).
TEST_F(LavaVorrs, ItWalksNearAndRunsFarWithAStartALoopAndAStop) {
    LavaVorr* e = Lava(Type());
    const QEVector3 start = e->GetPos();
    Engage(e, start + V(0, 0, -150));
    ASSERT_EQ(AnimName(e), "walk");
    std::vector<std::string> clips = {AnimName(e)};
    float stopAt = 0.0f;
    bool bStopped = false;
    const QEVector3 hero = start + V(0, 0, -900);
    for (int i = 0; i < 600 && e->GetLandSubState() == LandEnemy::Attack_Chase; i++) {
        Frame(e, hero);
        if (clips.back() != AnimName(e)) {
            clips.push_back(AnimName(e));
            stopAt = AnimName(e) == "RunEnd" ? e->GetPos().z - hero.z : stopAt;
        }
        if (AnimName(e) == "RunEnd" && e->GetAnimScript()->CheckEvent(LavaVorrDescriptor::EV_RUN_STOP)) {
            bStopped = e->moveSpeed == 0.0f;
        }
        if (AnimName(e) == "Run") {
            EXPECT_FLOAT_EQ(e->moveSpeed, 400.0f);
        }
    }
    const std::vector<std::string> expected = {"walk", "RunStart", "Run", "RunEnd", "melee"};
    EXPECT_EQ(clips, expected);
    EXPECT_TRUE(bStopped) << "RunStop halts it";
    EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_Melee);
    // sqrt(100^2 + 150^2): the melee range widened while running.
    EXPECT_GT(stopAt, 150.0f) << "the stop begins beyond the melee range";
    EXPECT_LE(stopAt, 180.3f);
}

// Five rocks a throw, timeBetweenProjectilesLR apart, the first along the
// aim and the others scattered; a rock still flying is passed over and
// its turn counts. The loop ends only on a completed cycle after its time.
TEST_F(LavaVorrs, AThrowLobsFiveRocksApartTheFirstStraight) {
    LavaVorrDescriptor* d = Type("rangeLongChance = 100\n");
    GiveRocks(d);
    rocks[2]->state = PROJECTILE_FIRE; // still flying from an earlier throw
    LavaVorr* e = Lava(d);
    const QEVector3 hero = e->GetPos() + V(0, 0, -1000);
    Engage(e, hero);
    ASSERT_EQ(e->GetState(), Enemy::STATE_OTHER);
    std::vector<float> firedAt(LavaVorrDescriptor::NUM_PROJECTILES, -1.0f);
    const float t0 = gb.gameTime;
    float loopSeen = -1.0f, exitSeen = -1.0f;
    for (int i = 0; i < 300 && e->GetState() == Enemy::STATE_OTHER; i++) {
        Frame(e, hero);
        for (int r = 0; r < LavaVorrDescriptor::NUM_PROJECTILES; r++) {
            if (firedAt[r] < 0.0f && rocks[r]->ons > 0) {
                firedAt[r] = gb.gameTime - t0;
            }
        }
        if (loopSeen < 0.0f && AnimName(e) == "lrLoop") {
            loopSeen = gb.gameTime - t0;
        }
        if (exitSeen < 0.0f && AnimName(e) == "lrExit") {
            exitSeen = gb.gameTime - t0;
        }
    }
    EXPECT_EQ(e->GetState(), Enemy::STATE_ATTACK) << "the attack is chosen again after the throw";
    for (int r : {0, 1, 3, 4}) {
        EXPECT_GE(firedAt[r], 0.0f) << "rock " << r;
    }
    EXPECT_LT(firedAt[2], 0.0f) << "the flying rock is passed over";
    for (int r = 5; r < LavaVorrDescriptor::NUM_PROJECTILES; r++) {
        EXPECT_LT(firedAt[r], 0.0f) << "at most five a throw: rock " << r;
    }
    EXPECT_NEAR(firedAt[3] - firedAt[1], 0.2f, 0.02f) << "two intervals, the skipped turn between";
    EXPECT_NEAR(firedAt[4] - firedAt[3], 0.1f, 0.02f);
    // The first along the aim: straight ahead (no head point on this body)
    // plus the start offset; the rest scattered about it.
    const QEVector3 straight = (V(0, 0, -1) + LavaVorr::LONG_RANGE_PROJECTILE_START_DIR_OFFSET) * 1000.0f;
    const QEVector3 v0 = rocks[0]->velocity;
    EXPECT_NEAR(v0.x, straight.x, 1.0f);
    EXPECT_NEAR(v0.y, straight.y, 1.0f);
    EXPECT_NEAR(v0.z, straight.z, 1.0f);
    for (int r : {1, 3, 4}) {
        const QEVector3 v = rocks[r]->velocity;
        EXPECT_LE(std::fabs(v.x - straight.x), 200.0f + 0.5f) << r;
        EXPECT_LE(std::fabs(v.y - straight.y), 150.0f + 0.5f) << r;
        EXPECT_NEAR(v.z, straight.z, 1.0f) << r << ": z is not scattered";
        EXPECT_TRUE(std::fabs(v.x - straight.x) > 0.01f || std::fabs(v.y - straight.y) > 0.01f) << r;
    }
    ASSERT_GE(exitSeen, 0.0f);
    // Cycles of 1/3 s: the one running when the second has passed ends it.
    EXPECT_NEAR(exitSeen - loopSeen, 4.0f / 3.0f, 0.05f) << "on the first completed cycle after the loop time";
}

TEST_F(LavaVorrs, TheBreathHurtsInFrontOfTheHeadUntilACycleEndsAfterItsTime) {
    LavaVorr* e = Lava(Type("rangedChance = 100\n"));
    const QEVector3 hero = e->GetPos() + V(0, 0, -200);
    Engage(e, hero);
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Ranged);
    const float t0 = gb.gameTime;
    float exitAt = -1.0f;
    for (int i = 0; i < 300 && e->GetState() == Enemy::STATE_ATTACK &&
                    e->GetLandSubState() == LandEnemy::Attack_Ranged;
         i++) {
        Frame(e, hero);
        if (exitAt < 0.0f && AnimName(e) == "srExit") {
            exitAt = gb.gameTime - t0;
            EXPECT_FALSE(e->bBreathingFire) << "the breath stops with the exit";
        }
    }
    EXPECT_GT(exitAt, 0.5f) << "after the loop time";
    EXPECT_FALSE(victim.hurts.empty()) << "the hero in the cylinder is hurt";
    for (const HurtMessage& h : victim.hurts) {
        EXPECT_EQ(h.pSource, (QEProp*)e);
    }
}

TEST_F(LavaVorrs, FireHasNoEffect) {
    LavaVorr* e = Lava(Type());
    const int health = e->health;
    EventMessage::SendTo(e, 230, &boomerang);
    EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE);
    EXPECT_EQ(e->health, health);
}

// A type whose script lacks the named clips: each wait counts as done, so
// the breath and the throw still end.
TEST_F(LavaVorrs, MissingClipsDoNotHoldItInAnAttack) {
    const struct {
        const char* what;
        const char* lines;
        QEVector3 hero;
    } cases[] = {
        {"breath", "rangedChance = 100\nShortRangeAnim_Enter = none\nShortRangeAnim_Loop = none\n"
                   "ShortRangeAnim_Exit = none\n", V(0, 0, -300)},
        {"throw", "rangeLongChance = 100\nLongRangeAnim_Enter = none\nLongRangeAnim_Loop = none\n"
                  "LongRangeAnim_Exit = none\n", V(0, 0, -1000)},
    };
    for (const auto& c : cases) {
        LavaVorr* e = Lava(Type(c.lines));
        const QEVector3 hero = e->GetPos() + c.hero;
        Engage(e, hero);
        const int state = e->GetState();
        const int sub = e->GetLandSubState();
        ASSERT_TRUE(state == Enemy::STATE_OTHER || sub == LandEnemy::Attack_Ranged) << c.what;
        float t = 0.0f;
        while (t < 3.0f && e->GetState() == state && e->GetLandSubState() == sub) {
            Frame(e, hero);
            t += gUpdateTimeDelta;
        }
        EXPECT_LT(t, 3.0f) << c.what << ": the attack ended";
    }
}

} // namespace
