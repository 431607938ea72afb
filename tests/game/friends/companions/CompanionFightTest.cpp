// The fighting companions: the gunner's aim and scatter, "Fire" and
// "DontFire", her firing anim on the upper body only while she moves; the
// fist companion's punch range by state, right fist first, its answers to
// hurts and knocks; the shooter's pace, its silence while flinching and
// its shot from the hand at the target; and an attacking type without an
// "aimNode".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/actors/HurtMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/friends/companions/CompanionWorld.h"
#include "game/friends/companions/MechCompanions.h"
#include "game/friends/companions/NamedCompanions.h"

namespace {

// CompanionRow names its descriptor and prop classes, so CompanionType and Companion can work from
// the row alone. Noting wraps the prop class and stands in for it throughout these tests.
typedef CompanionRow<RuvurozuDiruzoDescriptor, Noting<RuvurozuDiruzo>> DiruzoRow;
typedef CompanionRow<VGDiruzoRadizuDescriptor, Noting<VGDiruzoRadizu>> FistRow;
typedef CompanionRow<VGZidRadizuDescriptor, Noting<VGZidRadizu>> ShooterRow;
typedef CompanionRow<RuvurozuZidDescriptor, Noting<RuvurozuZid>> ZidRow;

class CompanionFightTest : public CompanionWorld {
protected:
    // The caller's lines go after the muzzle and the aim node, so a test adds just the keys it is
    // about. The projectile belongs to the fixture, which deletes it in TearDown after the
    // companions are gone.
    Noting<RuvurozuDiruzo>* Gunner(const std::string& lines) {
        auto* d = CompanionType<DiruzoRow>("projectileOrigin = r_muzzle\naimNode = z_pal_aim\n" + lines);
        Noting<RuvurozuDiruzo>* f = Companion<DiruzoRow>(d, V(0, 0, -100));
        f->pProjectile = Shot();
        return f;
    }
    // The thrower two frames on, a boomerang in each hand.
    Noting<RuvurozuZid>* Thrower() {
        // This has to come before the companion is made: it takes the scene down and sets it up
        // again with the boomerang kind in its creation table.
        ZidRangs();
        Noting<RuvurozuZid>* f = Companion<ZidRow>(CompanionType<ZidRow>(), V(0, 0, -100));
        Frames(f, 2);
        return f;
    }
};

// ------------------------------------------------------------ gunner

TEST_F(CompanionFightTest, WithoutScatterTheGunnerAimsExactly1500AlongTheLineToTheTarget) {
    Noting<RuvurozuDiruzo>* f = Gunner("");
    EnemyStub* e = Enemy(V(200, 80, -700));
    f->pTarget = e;
    f->targetPos = e->GetPos();
    const QEVector3 origin = f->Origin();
    f->Attack();
    // The aim point lies 1500 from the origin, not at the target. The enemy is some 640 from where
    // she stands, so the line runs on well past it.
    const QEVector3 want = origin + Normalise(f->targetPos - origin) * 1500.0f;
    EXPECT_NEAR(f->aimPoint.x, want.x, 1e-2f);
    EXPECT_NEAR(f->aimPoint.y, want.y, 1e-2f);
    EXPECT_NEAR(f->aimPoint.z, want.z, 1e-2f);
    EXPECT_EQ(static_cast<Projectile*>(f->pProjectile)->state, PROJECTILE_FIRE);
    EXPECT_FLOAT_EQ(f->reloadTimer, 1.0f);
}

// With "aimingError = 1" the aim point may move up to 1500 either way in x and z, but in y just
// upwards, by 0 to 200. A centre at y = 90 thus allows 90 to 290; the 1e-3 absorbs rounding.
TEST_F(CompanionFightTest, ScatterOfOneStaysInItsBoxAndNeverAimsLow) {
    Noting<RuvurozuDiruzo>* f = Gunner("aimingError = 1\n");
    f->pTarget = Enemy(V(0, 80, -900));
    f->targetPos = f->pTarget->GetPos();
    const QEVector3 origin = f->Origin();
    const QEVector3 centre = origin + Normalise(f->targetPos - origin) * 1500.0f;
    float widest = 0.0f;
    for (int i = 0; i < 200; i++) {
        // The attack leaves her one projectile in the fire state, so it goes back to idle before
        // the next of the 200 attacks.
        static_cast<Projectile*>(f->pProjectile)->SetState(PROJECTILE_IDLE, true);
        f->Attack();
        const QEVector3 off = f->aimPoint - centre;
        EXPECT_LE(std::fabs(off.x), 1500.0f);
        EXPECT_LE(std::fabs(off.z), 1500.0f);
        EXPECT_GE(off.y, -1e-3f);
        EXPECT_LE(off.y, 200.0f + 1e-3f);
        widest = std::fmax(widest, std::fabs(off.x));
    }
    // Without this check an attack that ignored the scatter would pass too, since an offset of
    // zero lies within the bounds above.
    EXPECT_GT(widest, 500.0f) << "the scatter is used";
}

TEST_F(CompanionFightTest, DontFireStopsTheGunnersShotsAndFireResumesThem) {
    Noting<RuvurozuDiruzo>* f = Gunner("");
    QEMessage m;
    m.id = RuvurozuDiruzo::MSG_DONT_FIRE;
    f->Message(&m);
    EXPECT_FALSE(f->bCanFire);
    m.id = RuvurozuDiruzo::MSG_FIRE;
    f->Message(&m);
    EXPECT_TRUE(f->bCanFire);

    // Ready in every other way, she fires only while she may.
    EnemyStub* e = Enemy(V(0, 80, -600));
    struct Case {
        bool bCanFire;
        bool bFires;
    } cases[] = {{false, false}, {true, true}};
    // Both rows set the same fields and differ in bCanFire alone. The second row, which fires,
    // proves that the setup is enough for a shot, so the silence in the first is due to the flag.
    for (const Case& c : cases) {
        f->bCanFire = c.bCanFire;
        f->bAttacking = false;
        f->pTarget = e;
        f->targetPos = e->GetPos();
        f->reloadTimer = 0.0f;
        // PostUpdate is called by itself, so no other step of a frame comes between the fields set
        // above and the check.
        f->PostUpdate();
        EXPECT_EQ(f->bAttacking, c.bFires) << c.bCanFire;
    }
}

TEST_F(CompanionFightTest, MovingFasterThanOneTheGunnerFiresWithTheUpperBodyOnly) {
    struct Case {
        float speed;
        bool bWholeBody;
    } cases[] = {{0.5f, true}, {200.0f, false}};
    for (const Case& c : cases) {
        Noting<RuvurozuDiruzo>* f = Gunner("");
        // Kept for the moving case, where the body has to go on with the anim it had while the
        // upper body fires.
        QEAnim* before = f->GetCurrentAnim();
        f->pTarget = Enemy(V(0, 80, -600));
        f->targetPos = f->pTarget->GetPos();
        f->moveSpeed = c.speed;
        f->PostUpdate();
        ASSERT_TRUE(f->bAttacking) << c.speed;
        EXPECT_EQ(f->upperBody.GetCurrentAnim(), f->GetDescriptor()->standingFire);
        EXPECT_EQ(f->GetCurrentAnim() == f->GetDescriptor()->standingFire, c.bWholeBody) << c.speed;
        if (!c.bWholeBody) {
            EXPECT_EQ(f->GetCurrentAnim(), before);
        }
        // The shot leaves at the upper body's "Fire" event.
        for (int i = 0; i < 30 && static_cast<Projectile*>(f->pProjectile)->state != PROJECTILE_FIRE; i++) {
            // The firing clip starts at frame 110 and its event at 114: 4 frames at 30 a second,
            // or about 8 updates at 60 Hz. The limit of 30 updates leaves room and still ends the
            // loop if no shot comes.
            f->Update();
        }
        EXPECT_EQ(static_cast<Projectile*>(f->pProjectile)->state, PROJECTILE_FIRE) << c.speed;
    }
}

// ------------------------------------------------------------ thrower

TEST_F(CompanionFightTest, TheThrowerAlternatesHands) {
    Noting<RuvurozuZid>* f = Thrower();
    BoomerangManager& m = f->rangManager;
    ASSERT_TRUE(m.IsReady(0) && m.IsReady(1)) << "both hands hold a boomerang";
    // Thrown by hand: no chosen enemy, so the companion throws no more of its own.
    f->targetPos = V(0, 50, -600);
    // The starting hand is read rather than assumed. Sides are 0 and 1, so 1 - first is the other
    // hand.
    const int first = m.GetNextSide();
    f->Attack();
    Frames(f, 1);
    EXPECT_FALSE(m.IsReady(first)) << "the throwing hand's boomerang left";
    EXPECT_EQ(m.GetNextSide(), 1 - first) << "the other hand throws next";
    ASSERT_TRUE(m.IsReady(1 - first));
    f->Attack();
    Frames(f, 1);
    EXPECT_FALSE(m.IsReady(0) || m.IsReady(1)) << "the second throw from the other hand";
    EXPECT_EQ(m.GetNextSide(), first);
    // Its own throws at a chosen enemy, as the boomerangs come back, for 6 s:
    // hand after hand, never the same one twice running.
    f->pTarget = Enemy(V(0, 50, -600));
    f->targetPos = f->pTarget->GetPos();
    std::vector<int> thrown;
    for (int i = 0; i < 360; i++) {
        // A throw is seen as a hand that was ready before the frame and is not after it. A
        // boomerang coming back changes the other way and is not counted.
        const bool bWasReady[2] = {m.IsReady(0), m.IsReady(1)};
        Frames(f, 1);
        for (int side = 0; side < 2; side++) {
            if (bWasReady[side] && !m.IsReady(side)) {
                thrown.push_back(side);
            }
        }
    }
    // Fatal on purpose, because front() below needs a list that is not empty.
    ASSERT_GE(thrown.size(), 6u) << "the boomerangs come back and go again";
    EXPECT_EQ(thrown.front(), first) << "after the left, the right";
    // adjacent_find returns the end when no two neighbours are equal: 0, 1, 0 passes, while 0, 1,
    // 1 stops at the first 1.
    EXPECT_EQ(std::adjacent_find(thrown.begin(), thrown.end()), thrown.end()) << "the hands alternate";
}

TEST_F(CompanionFightTest, TheThrowerWaitsWhileBothHandsAreOut) {
    Noting<RuvurozuZid>* f = Thrower();
    BoomerangManager& m = f->rangManager;
    f->pTarget = Enemy(V(0, 50, -600));
    f->targetPos = f->pTarget->GetPos();
    const int first = m.GetNextSide();
    f->Attack();
    Frames(f, 1);

    // The other hand's goes too: with both out a throw does nothing.
    m.GetCurrentWeapon(1 - first)->DoFire();
    Frames(f, 1);
    ASSERT_FALSE(m.IsReady(0) || m.IsReady(1));
    // Both values are read once the two hands are empty, so the comparison shows what the refused
    // throw changed and nothing from the earlier ones.
    const bool bFiredBefore = m.HasFired();
    const int nextBefore = m.GetNextSide();
    f->Attack();
    EXPECT_EQ(m.GetNextSide(), nextBefore);
    EXPECT_EQ(m.HasFired(), bFiredBefore);
}

// ------------------------------------------------------------ fist companion

TEST_F(CompanionFightTest, TheFistCompanionPunchesWithin380WhileFollowingRightFistFirst) {
    // 379 and 381 lie either side of the limit of 380. The rows at 379 differ just in state, so a
    // missing punch there comes from the state and not from the distance.
    struct Case {
        const char* name;
        int state;
        float dist;
        bool bPunch;
    } cases[] = {
        {"follow, 379", SmartFriend::STATE_FOLLOW, 379.0f, true},
        {"follow, 381", SmartFriend::STATE_FOLLOW, 381.0f, false},
        {"idle, 379", SmartFriend::STATE_IDLE, 379.0f, true},
        {"jump, 379", SmartFriend::STATE_JUMP, 379.0f, false},
        {"swimming, 379", SmartFriend::STATE_SWIM_FOLLOW, 379.0f, false},
    };
    auto* d = CompanionType<FistRow>("aimNode = z_pal_aim\n");
    for (const Case& c : cases) {
        // A new companion for each row, so that the first punch is looked at afresh and no side
        // carries over from the row before.
        Noting<VGDiruzoRadizu>* f = Companion<FistRow>(d, V(0, 0, -100));
        f->SetState(c.state);
        f->pTarget = Enemy(V(0, 0, 0));
        // The range is set through targetPos, apart from the enemy, which stands 100 away at the
        // origin. For 381 the point is z = -100 - 381 = -481; measured to the enemy itself, that
        // row would punch.
        f->targetPos = f->GetPos() + QEVector(0.0f, 0.0f, -c.dist);
        f->PreUpdate();
        EXPECT_EQ(f->bAttacking, c.bPunch) << c.name;
        if (c.bPunch) {
            EXPECT_EQ(f->punchSide, 1) << c.name << ": the first punch is a right one";
            EXPECT_EQ(f->upperBody.GetCurrentAnim(), d->punchAnim[1]);
        }
    }
    // Two in a row: right, then left.
    Noting<VGDiruzoRadizu>* f = Companion<FistRow>(d, V(0, 0, -100));
    f->Attack();
    // Attack changes the side itself, without waiting for the first punch to end: punchSide goes
    // to 1, then to 0.
    f->Attack();
    EXPECT_EQ(f->punchSide, 0);
    EXPECT_EQ(f->upperBody.GetCurrentAnim(), d->punchAnim[0]);
}

TEST_F(CompanionFightTest, EveryFrameOfAPunchPunchesWhatIsInTheFistAndShattersIceCrystals) {
    Noting<VGDiruzoRadizu>* f = Companion<FistRow>(CompanionType<FistRow>("aimNode = z_pal_aim\n"), V(0, 0, -100));
    Frames(f, 1); // the model stands where the companion does
    const QEVector3 fist = f->pModel->GetRefPointWorldPosition(f->GetDescriptor()->fistPoint[1]);
    EnemyStub* inFist = Solid(Enemy(fist));
    EnemyStub* crystal = Solid(Enemy(fist + V(10, 0, 0)));
    EnemyStub* beside = Solid(Enemy(fist + V(-80, 0, 0))); // in the left fist's sphere only
    f->Attack(); // the right fist
    ASSERT_TRUE(f->bAttacking);
    QEPropDescriptor* savedCrystal = gb.pIceCrystalDesc;
    gb.pIceCrystalDesc = &crystal->type;
    const int frames = 3;
    for (int i = 0; i < frames; i++) {
        f->PreUpdate();
    }
    gb.pIceCrystalDesc = savedCrystal;
    // Kept as written: a prop that stays in the fist is punched each frame.
    EXPECT_EQ(inFist->Count(MSG_RADIZU_PUNCH), frames);
    EXPECT_EQ(crystal->Count(MSG_SHATTER), frames);
    EXPECT_EQ(crystal->Count(MSG_RADIZU_PUNCH), 0) << "a crystal is shattered, not punched";
    EXPECT_EQ(beside->Count(MSG_RADIZU_PUNCH), 0);
}

TEST_F(CompanionFightTest, MechCompanionsAnswerHurtsWith500AndKnocksRestartFlinch) {
    auto* fist = Companion<FistRow>(CompanionType<FistRow>(), V(0, 0, -100));
    auto* shooter = Companion<ShooterRow>(CompanionType<ShooterRow>(), V(0, 0, -300));
    for (SmartFriend* f : {(SmartFriend*)fist, (SmartFriend*)shooter}) {
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_FLINCH, nullptr, QEVector(0, 0, 0), false, HurtMessage::RUMBLE_NONE, 1.0f, false,
                  false);
        f->Message(&hurt);
        // The answer comes back in the message itself: the companion writes the sound into the
        // hurt it was sent.
        EXPECT_EQ(hurt.soundID, 500);
        EXPECT_EQ(f->GetState(), SmartFriend::STATE_FLINCH);
        // Five updates move the state time off zero; otherwise the last check would hold without
        // any restart. The flinch clip lasts 10 frames, about 20 updates, so it is still running.
        Frames(f, 5);
        ASSERT_EQ(f->GetState(), SmartFriend::STATE_FLINCH);
        ASSERT_GT(f->StateTime(), 0.0f);
        KnockMessage knock;
        knock.Init(QEVector(0, 0, 0), nullptr, false, false, false);
        f->Message(&knock);
        EXPECT_EQ(f->GetState(), SmartFriend::STATE_FLINCH);
        EXPECT_EQ(f->StateTime(), 0.0f) << "the knock restarts the flinch";
    }
}

// ------------------------------------------------------------ shooter

TEST_F(CompanionFightTest, TheShooterFiresOncePerAttackDelayNeverWhileFlinchingAndFromItsHand) {
    auto* d = CompanionType<ShooterRow>("aimNode = z_pal_aim\nattackDelay = 0.5\n");
    Noting<VGZidRadizu>* f = Companion<ShooterRow>(d, V(0, 0, -100));
    for (QEProp*& p : f->projectiles) {
        p = Shot();
    }
    EnemyStub* e = Enemy(V(0, 60, -500));
    int shots = 0;
    // A change of the current slot is what counts as a shot in the loop below.
    int lastSlot = f->currentProjectile;
    // Two seconds of an enemy in sight, at 60 Hz.
    for (int i = 0; i < 120; i++) {
        f->pTarget = e;
        f->targetPos = e->GetPos();
        f->bAttacking = false; // each shooting anim counts as over at once
        f->PreUpdate();
        // The target is written again after PreUpdate as well as before it, so the enemy stays in
        // sight whatever the update does to these fields.
        f->pTarget = e;
        f->targetPos = e->GetPos();
        if (f->currentProjectile != lastSlot) {
            shots++;
            lastSlot = f->currentProjectile;
        }
    }
    // Two seconds at one shot per 0.5 s make 4, with one either way for where the first shot falls
    // and for rounding.
    EXPECT_GE(shots, 3);
    EXPECT_LE(shots, 5) << "at most once per 0.5 s";
    // The right side is 1 and comes first, so an odd count ends on 1 and an even one on 0: after 4
    // shots, 0.
    EXPECT_EQ(f->shootSide, shots % 2 == 1 ? 1 : 0) << "the sides alternate, right first";

    // The first slot's shot flies from the hand toward the enemy.
    Projectile* first = static_cast<Projectile*>(f->projectiles[0]);
    EXPECT_NE(first->state, PROJECTILE_HIDE);
    const QEVector3 toEnemy = e->GetPos() - f->GetPos();
    // A positive dot product says that the shot flies within 90 degrees of the enemy's direction,
    // not that it is aimed exactly.
    EXPECT_GT(first->velocity.Dot(toEnemy), 0.0f);

    // Flinching, it holds its fire.
    f->SetState(SmartFriend::STATE_FLINCH);
    const int slot = f->currentProjectile;
    for (int i = 0; i < 60; i++) {
        f->pTarget = e;
        f->targetPos = e->GetPos();
        f->bAttacking = false;
        // With the timer at zero and no attack running, the flinch is what holds the fire, not the
        // delay. The state is set again after each PreUpdate, so its end cannot let a shot
        // through.
        f->attackTimer = 0.0f;
        f->PreUpdate();
        f->SetState(SmartFriend::STATE_FLINCH);
    }
    EXPECT_EQ(f->currentProjectile, slot);
}

TEST_F(CompanionFightTest, WithoutAnAimNodeTheAttackStillEnds) {
    Noting<VGDiruzoRadizu>* f = Companion<FistRow>(CompanionType<FistRow>(), V(0, 0, -100));
    // The premise of the test: the rig does have an aim node, but the type names none, which
    // leaves the index negative.
    ASSERT_LT(f->GetDescriptor()->aimNode, 0);
    f->Attack();
    ASSERT_TRUE(f->bAttacking);
    // 10 frames at 30 a second are about 20 updates at 60 Hz, so 30 take the punch past its end.
    Frames(f, 30); // the punch is 10 frames long
    EXPECT_FALSE(f->bAttacking) << "the upper body ran unapplied and its end cleared the attack";
    f->Attack();
    EXPECT_TRUE(f->bAttacking) << "so the next punch can start";
}

} // namespace
