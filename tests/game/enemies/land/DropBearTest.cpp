// The drop bear: unseen in its tree, one drop per type, the hero lost
// during the fall, the cuddle and its four ways out, the jump off, the
// leap, the climb back and the type's difficulty.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/enemies/land/DropBear.h"
#include "game/enemies/small/SmallEnemyRig.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The bear's clips on the grunt's timeline; the cuddle loops every third
// of a second.
const char* const kBearClips = "anim idle\n0-30\nanim alert\n30-40\nanim walk\n40-60\ncycle loop\n"
                               "anim launch\n60-64\nanim fly\n64-70\nanim grab\n70-76\nanim off\n76-80\n"
                               "anim fall\n80-86\nanim splat\n86-90\nanim cuddle\n90-100\n"
                               "anim climb\n100-104\nanim climbloop\n104-110\n";
const char* const kBearType = "baseIdleAnim = idle\nbaseWalkAnim = walk\nbaseRunAnim = walk\nbaseAlertAnim = alert\n"
                              "baseRangedAnim = launch\nbaseFlinchAnim = alert\n"
                              "JumpAttackLaunchAnim = launch\nJumpAttackFlyingAnim = fly\nJumpAttackGrabAnim = grab\n"
                              "JumpAttackOffAnim = off\nDropFallAnim = fall\nDropSplatAnim = splat\n"
                              "CuddleAnim = cuddle\nJumpUpTreeAnim = climb\nJumpUpTreeLoopAnim = climbloop\n"
                              "damagePerCuddle = 2\nmaxHealth = 5\nabilityDamage = none 1 2 3\n";

int gStickShown = 0;
int gStickHidden = 0;

// The hero on foot with the states that end a cuddle.
class BearHero : public StandingHero {
public:
    bool IsBiting() override { return bBiting; }
    bool IsInWater() override { return bInWater; }
    bool IsInFirstPerson() override { return bFirstPerson; }
    bool bBiting = false;
    bool bInWater = false;
    bool bFirstPerson = false;
};

class DropBears : public SmallEnemyRig {
protected:
    void SetUp() override {
        AddFile("bear.bad.bni", CompileIniText(std::string("mesh grunt\nskeleton grunt\n") + kBearClips));
        SmallEnemyRig::SetUp();
        bearHero.pProp = &victim;
        gb.pHeroInterface = &bearHero;
        gStickShown = gStickHidden = 0;
        gHudServices.HudControlStickShow = [] { gStickShown++; };
        gHudServices.HudControlStickHide = [] { gStickHidden++; };
        savedInput = PXInput::pCurrentInput;
        PXInput::pCurrentInput = &input;
        DropBear::lastStickAngle = 0.0f;
    }
    void TearDown() override {
        PXInput::pCurrentInput = savedInput;
        SmallEnemyRig::TearDown();
    }
    DropBearDescriptor* BearType(const std::string& lines = "") {
        return (DropBearDescriptor*)SmallType("bear", DropBear_CreateDescriptor, kBearType + lines);
    }
    DropBear* Bear(DropBearDescriptor* d, const std::string& placement = "pos = 0 0 0\n") {
        DropBear* b = SmallPlace<DropBear>(d, DropBear_Create, placement);
        return b;
    }
    static Matrix Head(const QEVector3& feet) {
        Matrix m;
        m.SetIdentity();
        m.SetTranslation(feet + V(0, 60, 0));
        return m;
    }
    // One frame with the hero standing at feet, his head 60 above.
    void Frame(DropBear* b, const QEVector3& feet, Who who = HERO) {
        const Matrix head = Head(feet);
        Offer(b, feet, who, &head);
        b->Update();
        b->GetDescriptor()->Update();
    }
    template <class Stop> int Frames(DropBear* b, const QEVector3& feet, int most, Stop stop, Who who = HERO) {
        int f = 0;
        for (; f < most && !stop(); f++) {
            Frame(b, feet, who);
        }
        return f;
    }
    // Dropped onto the hero at feet and cuddling him.
    DropBear* Cuddling(DropBearDescriptor* d, const QEVector3& feet) {
        DropBear* b = Bear(d);
        Frames(b, feet, 300, [&] { return b->IsCuddling(); });
        return b;
    }
    bool OnDeadList(QEProp* p) { return camera.OnDeadList(p); }
    // The leap forced as the attack choice would start it, with this
    // frame's request taken in.
    void Leap(DropBear* b, const QEVector3& feet) {
        const Matrix head = Head(feet);
        Offer(b, feet, HERO, &head);
        b->SetLandSubState(LandEnemy::Attack_Ranged, true);
    }
    void Stick(float x, float y) {
        input.leftStickX = x;
        input.leftStickY = y;
    }

    BearHero bearHero;
    PXInput input;
    PXInput* savedInput = nullptr;
};

TEST_F(DropBears, InTheTreeItIsUnseenUntouchableAndDropsOnAHeroOnFootWithin300) {
    DropBearDescriptor* d = BearType();
    DropBear* b = Bear(d);
    EXPECT_EQ(b->mode, DropBear::MODE_TREE);
    EXPECT_FALSE(b->IsCollisionEnabled());
    EXPECT_TRUE(OnDeadList(b));
    b->bDrawn = false;
    b->Draw();
    EXPECT_FALSE(b->bDrawn) << "not drawn in the tree";
    // Bites, explosions, boomerangs, fire and electrocution do nothing.
    for (int id : {1, 2, 141, 230, 318, 196}) {
        Send(b, id);
    }
    Throw(b, 3);
    EXPECT_EQ(b->health, 5);
    EXPECT_EQ(b->mode, DropBear::MODE_TREE);
    // The mech, a vehicle or a friend never bring it down; nor a hero
    // farther than 300.
    for (Who who : {MECH, VEHICLE, FRIEND}) {
        Frames(b, V(0, 0, -200), 90, [] { return false; }, who);
        EXPECT_EQ(b->mode, DropBear::MODE_TREE) << who;
    }
    Frames(b, V(0, 0, -350), 90, [] { return false; });
    EXPECT_EQ(b->mode, DropBear::MODE_TREE);
    EXPECT_EQ(d->attempts, 0);
    // The hero on foot at 200: it drops from 500 above him.
    Frames(b, V(0, 0, -200), 60, [&] { return b->mode != DropBear::MODE_TREE; });
    ASSERT_EQ(b->mode, DropBear::MODE_DROPPING);
    EXPECT_EQ(d->pActiveBear, b);
    EXPECT_EQ(d->attempts, 1);
    EXPECT_NEAR(b->GetPos().y, 500.0f, 20.0f);
    EXPECT_NEAR(b->GetPos().z, -200.0f, 1.0f);
    EXPECT_FALSE(b->IsCollisionEnabled());
    EXPECT_FALSE(OnDeadList(b)) << "falling it may be locked on to";
}

TEST_F(DropBears, TwoBearsOfATypeDropOneAtATime) {
    DropBearDescriptor* d = BearType();
    DropBear* first = Bear(d, "pos = -40 0 0\n");
    DropBear* second = Bear(d, "pos = 40 0 0\n");
    const QEVector3 hero = V(0, 0, -150);
    for (int f = 0; f < 200 && !first->IsCuddling() && !second->IsCuddling(); f++) {
        Frame(first, hero);
        Frame(second, hero);
    }
    DropBear* on = first->IsCuddling() ? first : second;
    DropBear* other = on == first ? second : first;
    ASSERT_TRUE(on->IsCuddling());
    EXPECT_EQ(other->mode, DropBear::MODE_TREE) << "the other keeps growling";
    EXPECT_EQ(d->pActiveBear, on);
    // Freed, the first one jumps off and lands; then the other may drop.
    bearHero.bInWater = true;
    for (int f = 0; f < 300 && d->pActiveBear == on; f++) {
        Frame(on, hero);
        Frame(other, hero);
    }
    bearHero.bInWater = false;
    EXPECT_NE(d->pActiveBear, on);
    for (int f = 0; f < 120 && other->mode == DropBear::MODE_TREE; f++) {
        Frame(other, hero);
    }
    EXPECT_NE(other->mode, DropBear::MODE_TREE);
}

TEST_F(DropBears, AHeroWhoLeavesTheTreeDuringTheFallIsLostAndTheBearSplats) {
    DropBearDescriptor* d = BearType();
    DropBear* b = Bear(d);
    Frames(b, V(0, 0, -200), 60, [&] { return b->mode != DropBear::MODE_TREE; });
    ASSERT_EQ(b->mode, DropBear::MODE_DROPPING);
    // 400 from the tree: no longer followed.
    Frames(b, V(0, 0, -400), 300, [&] { return b->mode != DropBear::MODE_DROPPING; });
    EXPECT_EQ(b->mode, DropBear::MODE_GROUND);
    EXPECT_FALSE(b->IsCuddling());
    EXPECT_NEAR(b->GetPos().z, -200.0f, 5.0f);
    EXPECT_NEAR(b->GetPos().y, 0.0f, 5.0f);
    EXPECT_STREQ(AnimName(b), "splat");
    EXPECT_TRUE(b->IsCollisionEnabled());
    EXPECT_EQ(d->pActiveBear, nullptr);
    EXPECT_EQ(d->grabs, 0);
    b->bDrawn = false;
    b->Draw();
    EXPECT_TRUE(b->bDrawn);
}

TEST_F(DropBears, TheCuddleHurtsOncePerLoopOnTheHead) {
    DropBearDescriptor* d = BearType();
    const QEVector3 hero = V(0, 0, -150);
    DropBear* b = Cuddling(d, hero);
    ASSERT_TRUE(b->IsCuddling());
    EXPECT_EQ(b->GetState(), Enemy::STATE_ATTACK);
    EXPECT_EQ(b->GetLandSubState(), DropBear::Attack_Cuddle);
    EXPECT_EQ(d->grabs, 2) << "a grab from a drop counts twice";
    EXPECT_TRUE(OnDeadList(b));
    EXPECT_LT((b->GetPos() - (hero + V(0, 60, 0))).Magnitude(), 1.0f) << "on the head";
    victim.hurts.clear();
    // 1.3 s: three loops of a third of a second each (and a frame to restart).
    Frames(b, hero, (int)(1.3f / gUpdateTimeDelta), [] { return false; });
    ASSERT_TRUE(b->IsCuddling());
    EXPECT_EQ(victim.hurts.size(), 3u);
    for (const HurtMessage& h : victim.hurts) {
        EXPECT_EQ(h.amount, 2.0f);
        EXPECT_EQ(h.pSource, b);
    }
    EXPECT_GT(gStickShown, 0);
    EXPECT_TRUE(b->bCuddleSoundOn);
    // Not drawn while the hero looks through his own eyes.
    bearHero.bFirstPerson = true;
    b->bDrawn = false;
    b->Draw();
    EXPECT_FALSE(b->bDrawn);
    // Bites and boomerangs do nothing while it sits there.
    Send(b, 1);
    Throw(b, 3);
    EXPECT_EQ(b->health, 5);
    EXPECT_TRUE(b->IsCuddling());
}

TEST_F(DropBears, FourWaysOutOfTheCuddle) {
    enum Way { WIGGLE, BITE, WATER, NO_HEALTH };
    for (Way way : {WIGGLE, BITE, WATER, NO_HEALTH}) {
        DropBearDescriptor* d = BearType();
        const QEVector3 hero = V(0, 0, -150);
        DropBear* b = Cuddling(d, hero);
        ASSERT_TRUE(b->IsCuddling()) << way;
        bearHero.bBiting = way == BITE;
        bearHero.bInWater = way == WATER;
        bearHero.health = way == NO_HEALTH ? 0 : 100;
        // Half a turn every three frames (3.3 turns a second at 60 Hz).
        const float turns[6][2] = {{0, 1}, {0.87f, 0.5f}, {0.87f, -0.5f}, {0, -1}, {-0.87f, -0.5f}, {-0.87f, 0.5f}};
        int f = 0;
        for (; f < 240 && b->IsCuddling(); f++) {
            if (way == WIGGLE) {
                Stick(turns[f % 6][0], turns[f % 6][1]);
            }
            Frame(b, hero);
        }
        EXPECT_FALSE(b->IsCuddling()) << way;
        EXPECT_EQ(b->GetLandSubState(), DropBear::Attack_JumpOff) << way;
        if (way == WIGGLE) {
            EXPECT_GT(f, 20) << "the rate builds up";
        } else {
            EXPECT_EQ(f, 1) << way;
        }
        if (way != BITE) {
            EXPECT_EQ(b->wiggleRate, 0.0f) << "the rate starts again from 0";
        }
        EXPECT_GT(gStickHidden, 0);
        bearHero = BearHero();
        bearHero.pProp = &victim;
        Stick(0, 0);
    }
}

TEST_F(DropBears, AStillStickLetsTheRateDecayAndAPausedFrameLeavesIt) {
    DropBear* b = Cuddling(BearType(), V(0, 0, -150));
    ASSERT_TRUE(b->IsCuddling());
    b->wiggleRate = 0.8f;
    Stick(0.1f, -0.1f);
    for (int f = 0; f < 60; f++) {
        b->UpdateWiggleRate(0.04f);
    }
    EXPECT_LT(b->wiggleRate, 0.01f);
    // Held over to one side: no turn, the rate falls toward 0.
    b->wiggleRate = 0.5f;
    Stick(1.0f, 0.0f);
    b->UpdateWiggleRate(0.04f);
    const float held = b->wiggleRate;
    b->UpdateWiggleRate(0.04f);
    EXPECT_LT(b->wiggleRate, held);
    // A frame of no time neither divides by it nor moves the rate.
    const float before = b->wiggleRate;
    const float saved = gUpdateTimeDelta;
    gUpdateTimeDelta = 0.0f;
    Stick(-1.0f, 0.0f);
    b->UpdateWiggleRate(0.04f);
    gUpdateTimeDelta = saved;
    EXPECT_FALSE(std::isnan(b->wiggleRate));
    EXPECT_EQ(b->wiggleRate, before);
}

TEST_F(DropBears, TheJumpOffIgnoresABiteLandsAndLeavesTheBearOnTheGround) {
    DropBearDescriptor* d = BearType();
    const QEVector3 hero = V(0, 0, -150);
    DropBear* b = Cuddling(d, hero);
    ASSERT_TRUE(b->IsCuddling());
    bearHero.bInWater = true;
    Frame(b, hero);
    bearHero.bInWater = false;
    ASSERT_EQ(b->GetLandSubState(), DropBear::Attack_JumpOff);
    EXPECT_FALSE(b->IsCollisionEnabled());
    Send(b, 1);
    EXPECT_EQ(b->health, 5) << "a bite during the jump off is ignored";
    EXPECT_EQ(b->GetLandSubState(), DropBear::Attack_JumpOff);
    Frames(b, hero, 300, [&] { return b->GetLandSubState() != DropBear::Attack_JumpOff; });
    EXPECT_EQ(b->GetLandSubState(), DropBear::Attack_Idle);
    EXPECT_EQ(b->mode, DropBear::MODE_GROUND);
    EXPECT_TRUE(b->IsCollisionEnabled());
    EXPECT_FALSE(OnDeadList(b));
    EXPECT_EQ(d->pActiveBear, nullptr);
    EXPECT_GT((b->GetPos() - hero).Magnitude(), 100.0f) << "it jumped away from the hero";
    // On the ground the hero's blows reach it.
    Throw(b, 1);
    EXPECT_LT(b->health, 5);
}

TEST_F(DropBears, ALeapGrabCountsOnceAndAMissedLeapEndsInIdle) {
    DropBearDescriptor* d = BearType();
    DropBear* b = Bear(d);
    // On the ground beside its tree.
    b->mode = DropBear::MODE_GROUND;
    b->HoldCollision(false);
    b->RestoreGravity();
    FallToFloor(b);
    const QEVector3 hero = V(0, 0, -120);
    Frame(b, hero);
    b->SetState(Enemy::STATE_ATTACK, true);
    Leap(b, hero);
    ASSERT_EQ(b->GetLandSubState(), LandEnemy::Attack_Ranged);
    EXPECT_EQ(d->pActiveBear, b);
    EXPECT_EQ(d->attempts, 1);
    Frames(b, hero, 60, [&] { return b->GetLandSubState() != LandEnemy::Attack_Ranged; });
    EXPECT_EQ(b->GetLandSubState(), DropBear::Attack_Cuddle);
    EXPECT_EQ(d->grabs, 1);
    // A second bear of the type may not leap while the first cuddles.
    DropBear* other = Bear(d, "pos = 40 0 0\n");
    other->mode = DropBear::MODE_GROUND;
    other->RestoreGravity();
    FallToFloor(other);
    Frame(other, hero);
    other->SetState(Enemy::STATE_ATTACK, true);
    Leap(other, hero);
    EXPECT_EQ(other->GetLandSubState(), LandEnemy::Attack_Idle);
    EXPECT_EQ(d->attempts, 1);
    // Free again: a leap at a hero who runs 350 off ends on the floor in Idle.
    bearHero.bInWater = true;
    Frames(b, hero, 300, [&] { return d->pActiveBear != b; });
    bearHero.bInWater = false;
    Frame(other, V(0, 0, -100));
    other->SetState(Enemy::STATE_ATTACK, true);
    Leap(other, V(0, 0, -100));
    ASSERT_EQ(other->GetLandSubState(), LandEnemy::Attack_Ranged);
    const int f = Frames(other, V(0, 0, -450), 120, [&] { return other->GetLandSubState() != LandEnemy::Attack_Ranged; });
    EXPECT_EQ(other->GetLandSubState(), LandEnemy::Attack_Idle);
    EXPECT_LE(f, 32) << "a leap lasts half a second";
    EXPECT_EQ(d->pActiveBear, nullptr);
    EXPECT_TRUE(other->IsCollisionEnabled());
    EXPECT_EQ(d->grabs, 1);
    EXPECT_EQ(d->attempts, 2);
}

TEST_F(DropBears, TheTypeAdjustsItsPaceAfterFiveAttempts) {
    const struct {
        int attempts, grabs;
        float delayBefore;
        int chanceBefore;
        float delayAfter;
        int chanceAfter;
        bool bReset;
    } cases[] = {
        {4, 4, 3.0f, 50, 3.0f, 50, false},   // too few attempts
        {5, 4, 3.0f, 50, 5.0f, 46, true},    // mostly grabbed: slower, fewer leaps
        {8, 6, 3.0f, 50, 5.0f, 46, true},    // exactly three quarters
        {5, 1, 3.0f, 50, 1.0f, 54, true},    // mostly missed: faster, more leaps
        {5, 2, 3.0f, 50, 3.0f, 50, false},   // between: unchanged and counting on
        {5, 5, 9.0f, 12, 10.0f, 10, true},   // clamped at 10 s and 10
        {5, 0, 1.5f, 98, 1.0f, 100, true},   // clamped at 1 s and 100
    };
    for (const auto& c : cases) {
        DropBearDescriptor* d = BearType();
        EXPECT_EQ(d->ddaModifier, 2);
        d->attempts = c.attempts;
        d->grabs = c.grabs;
        d->attackDelay = c.delayBefore;
        d->rangedChance = c.chanceBefore;
        d->UpdateBearDDA();
        EXPECT_FLOAT_EQ(d->attackDelay, c.delayAfter) << c.attempts << "/" << c.grabs;
        EXPECT_EQ(d->rangedChance, c.chanceAfter) << c.attempts << "/" << c.grabs;
        EXPECT_EQ(d->attempts == 0 && d->grabs == 0, c.bReset) << c.attempts << "/" << c.grabs;
    }
    EXPECT_EQ(BearType("ddaModifier = 3\n")->ddaModifier, 3);
}

TEST_F(DropBears, PatrollingNearItsTreeItClimbsBackOnARollEveryTenSeconds) {
    DropBearDescriptor* d = BearType();
    int climbed = 0;
    const int tries = 200;
    const std::string path = "pos = 0 0 0\ntype = 1\nwaypoints {\n waypoint = 0 0 0\n waypoint = 0 0 -250\n}\n";
    for (int i = 0; i < tries; i++) {
        DropBear* b = Bear(d, path);
        b->mode = DropBear::MODE_GROUND;
        b->HoldCollision(false);
        b->RestoreGravity();
        FallToFloor(b);
        b->SetState(Enemy::STATE_PATROL, true);
        b->progress = 9.99f;
        Frame(b, V(0, 0, 100000));
        if (b->GetState() == Enemy::STATE_ATTACK) {
            EXPECT_EQ(b->GetLandSubState(), DropBear::Attack_UpTree);
            climbed++;
            if (climbed == 1) {
                // It climbs 500 up and is back in the tree, at its place.
                Frames(b, V(0, 0, 100000), 120, [&] { return b->mode == DropBear::MODE_TREE; });
                EXPECT_EQ(b->mode, DropBear::MODE_TREE);
                EXPECT_TRUE(OnDeadList(b));
                EXPECT_FALSE(b->IsCollisionEnabled());
                EXPECT_LT(b->GetPos().Magnitude(), 5.0f);
            }
        } else {
            EXPECT_EQ(b->progress, 0.0f) << "the next roll is ten seconds on";
        }
    }
    EXPECT_GT(climbed, tries * 40 / 100);
    EXPECT_LT(climbed, tries * 62 / 100);
    // Far from its tree it never climbs.
    DropBear* far = Bear(d, "pos = 0 0 -450\n");
    far->mode = DropBear::MODE_GROUND;
    far->movement.startPosition = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    far->HoldCollision(false);
    far->RestoreGravity();
    FallToFloor(far);
    for (int i = 0; i < 20; i++) {
        far->SetState(Enemy::STATE_PATROL, true);
        far->progress = 10.0f;
        Frame(far, V(0, 0, 100000));
        EXPECT_NE(far->GetState(), Enemy::STATE_ATTACK);
    }
}

} // namespace
