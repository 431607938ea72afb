// The leech: whom it goes for, its missed leap, clamped on the head
// (following it, hidden from targeting and lock-on, hurting every 5 s),
// the shake-off by the stick, its burst against its writhe, and riding
// platforms.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/actors/PlatformObject.h"
#include "game/enemies/small/Leech.h"
#include "game/enemies/small/SmallEnemyRig.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// A hero on foot whose stick the test turns; it counts the slowing
// messages it gets.
class StickHero : public StandingHero {
public:
    PXInput* GetInput() override { return &input; }
    bool IsAttackable() override { return bAttackable; }
    bool IsInvincible() override { return bInvincible; }
    void Message(QEMessage* m) override { slowed += m->id == Leech::MSG_HERO_SLOWED ? 1 : 0; }
    void Stick(float x, float y) {
        input.leftStickX = x;
        input.leftStickY = y;
    }
    PXInput input;
    bool bAttackable = true;
    bool bInvincible = false;
    int slowed = 0;
};

// A platform that takes riders, or refuses them, and notes the switches
// of its collision.
class PlatformDouble : public Victim {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_PLATFORM_ATTACH) {
            ((PlatformAttachDetachMsg*)m)->bAccepted = bAccepts;
        }
        suspended += m->id == MSG_COLLISION_SUSPEND ? 1 : 0;
        restored += m->id == MSG_COLLISION_RESTORE ? 1 : 0;
    }
    bool bAccepts = true;
    int suspended = 0;
    int restored = 0;
};

class Leeches : public SmallEnemyRig {
protected:
    void SetUp() override {
        SmallEnemyRig::SetUp();
        stickHero.pProp = &victim;
        gb.pHeroInterface = &stickHero;
    }
    Leech* Make() {
        Leech* l = SmallPlace<Leech>(SmallType("leech", Leech_CreateDescriptor), Leech_Create, "pos = 0 0 -200\n");
        FallToFloor(l);
        return l;
    }
    // The hero's head: at pos, facing yaw.
    static Matrix Head(const QEVector3& pos, float yaw) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationYaw(yaw);
        m.SetTranslation(pos);
        return m;
    }
    // Clamped on and sucking at the hero standing at hero.
    Leech* Clamped(const QEVector3& hero) {
        Leech* l = Make();
        const Matrix head = Head(hero + V(0, 60, 0), 0.0f);
        Offer(l, hero, HERO, &head);
        l->SetState(Enemy::STATE_ATTACK, true);
        l->SetSubState(Leech::Attack_Suck, true);
        return l;
    }
    void Suck(Leech* l, const QEVector3& hero, int frames) {
        const Matrix head = Head(hero + V(0, 60, 0), 0.0f);
        for (int i = 0; i < frames && l->IsOnHead(); i++) {
            Offer(l, hero, HERO, &head);
            l->Update();
        }
    }
    StickHero stickHero;
};

TEST_F(Leeches, GoesOnlyForTheHeroOnFoot) {
    const struct {
        Who who;
        bool bAttacks;
    } cases[] = {{HERO, true}, {MECH, false}, {VEHICLE, false}, {FRIEND, false}};
    for (const auto& c : cases) {
        Leech* l = Make();
        // Ahead of it: the leech looks through its view cone.
        Run(l, l->GetPos() + V(0, 0, -250), 1.0f, [&] { return l->GetState() == Enemy::STATE_ATTACK; }, c.who);
        EXPECT_EQ(l->GetState() == Enemy::STATE_ATTACK, c.bAttacks) << c.who;
        if (c.bAttacks) {
            // Chasing, it lets go once the target is no longer the hero on foot.
            Run(l, l->GetPos() + V(0, 0, -250), 0.1f, MECH);
            EXPECT_EQ(l->GetState(), Enemy::STATE_PATROL);
        }
    }
}

TEST_F(Leeches, ALeapThatMissesTheHeadRestsFiveSeconds) {
    Leech* l = Make();
    const QEVector3 hero = l->GetPos() + V(0, 0, 100);
    Offer(l, hero);
    l->SetState(Enemy::STATE_ATTACK, true);
    l->SetSubState(Leech::Attack_Jump, true);
    Run(l, hero, 1.0f, [&] { return l->bLaunched; });
    ASSERT_TRUE(l->bLaunched);
    EXPECT_EQ(l->collisionInfo.enabled, 0);
    // The hero steps far away: the leech reaches its leap point or runs out
    // of its 0.45 s, and misses.
    const QEVector3 away = hero + V(2000, 0, 0);
    const float flew = Run(l, away, 1.0f, [&] { return l->GetSubState() != Leech::Attack_Jump; });
    EXPECT_EQ(l->GetSubState(), Leech::Attack_Miss);
    EXPECT_LE(flew, 0.5f);
    Run(l, away, 2.0f, [&] { return l->GetState() == Enemy::STATE_IDLE; });
    EXPECT_EQ(l->GetState(), Enemy::STATE_IDLE);
    EXPECT_NEAR(l->noticeCooldown, 5.0f, 0.05f);
}

TEST_F(Leeches, ClampedItFollowsTheHeadAndHidesFromTargeting) {
    const QEVector3 hero = V(0, 0, 0);
    TargetRequestMsg free;
    free.Init(MSG_TARGET_REQUEST_BITE);
    Make()->Message(&free);
    EXPECT_EQ(free.answers.added, 1) << "a free leech is a target";
    Leech* l = Clamped(hero);
    ASSERT_TRUE(l->IsOnHead());
    ASSERT_FALSE(camera.dead.empty());
    EXPECT_TRUE(camera.dead.back().bAdd) << "the lock-on skips it";
    EXPECT_EQ(camera.dead.back().prop, l);
    for (float yaw : {0.0f, 1.0f, -2.0f}) {
        const QEVector3 at = V(-40, 80, -100);
        const Matrix head = Head(at, yaw);
        Offer(l, hero, HERO, &head);
        const QEVector3 goal = at + V(0, 20, 0) + PXMath_GetDirection(yaw + l->attachYawOffset) * 15.0f;
        EXPECT_LT((l->GetPos() - goal).MagSquared(), 1.0f) << yaw;
    }
    // Bite and boomerang target requests find nothing while it is clamped.
    for (int id : {(int)MSG_TARGET_REQUEST_BITE, (int)MSG_TARGET_REQUEST_RANG}) {
        TargetRequestMsg m;
        m.Init(id);
        l->Message(&m);
        EXPECT_EQ(m.answers.added, 0) << id;
    }
    // Let go: the lock-on may take it again.
    stickHero.bInvincible = true;
    Suck(l, hero, 1);
    EXPECT_EQ(l->GetSubState(), Leech::Attack_Finish);
    EXPECT_FALSE(camera.dead.back().bAdd);
}

TEST_F(Leeches, HeldOnItHurtsEveryFiveSecondsAndSlowsTheHero) {
    const QEVector3 hero = V(0, 0, 0);
    Leech* l = Clamped(hero);
    stickHero.Stick(1.0f, 0.0f); // held in one direction
    const int frames = (int)(10.1f / gUpdateTimeDelta);
    Suck(l, hero, frames);
    EXPECT_TRUE(l->IsOnHead());
    EXPECT_EQ(victim.hurts.size(), 2u);
    EXPECT_EQ(stickHero.slowed, frames);
}

TEST_F(Leeches, OnlyASpinningStickShakesItOff) {
    // The controls' round dead zone reads a resting stick's noise as 0.
    float x = 1.0f, y = 1.0f;
    PXInput::ShapeStick(SphericalDeadZone, 0.01f, -0.01f, &x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    const struct {
        const char* what;
        float x[2];
        float y[2];
        int most; // frames until free; 0: never
    } cases[] = {
        {"centred", {0, 0}, {0, 0}, 0},
        {"held", {0.7f, 0.7f}, {0.7f, 0.7f}, 0},
        {"half a turn a frame", {1, -1}, {0, 0}, 10},
    };
    const QEVector3 hero = V(0, 0, 0);
    for (const auto& c : cases) {
        Leech* l = Clamped(hero);
        const Matrix head = Head(hero + V(0, 60, 0), 0.0f);
        int f = 0;
        for (; f < 300 && l->GetSubState() == Leech::Attack_Suck; f++) {
            stickHero.Stick(c.x[f % 2], c.y[f % 2]);
            Offer(l, hero, HERO, &head);
            l->Update();
        }
        if (c.most) {
            EXPECT_EQ(l->GetSubState(), Leech::Attack_Finish) << c.what;
            EXPECT_LE(f, c.most) << c.what;
        } else {
            EXPECT_EQ(l->GetSubState(), Leech::Attack_Suck) << c.what;
        }
        stickHero.Stick(0, 0);
    }
}

TEST_F(Leeches, BurstsAtOnceOrWrithes) {
    for (bool bBurst : {true, false}) {
        Leech* l = Make();
        l->bHitToBurst = bBurst;
        l->health = 0;
        l->SetState(Enemy::STATE_DEATH, true);
        l->Update();
        EXPECT_EQ(l->IsActive(), !bBurst);
        if (!bBurst) {
            EXPECT_STREQ(AnimName(l), "Writhe");
        }
    }
}

TEST_F(Leeches, RidesOnlyAPlatformThatTakesItAndFollowsItsMoves) {
    for (bool bAccepts : {false, true}) {
        PlatformDouble platform;
        platform.bAccepts = bAccepts;
        Leech* l = Make();
        l->PlatformAttach(&platform, nullptr);
        EXPECT_EQ(l->GetPlatform() != nullptr, bAccepts);
        if (!bAccepts) {
            continue;
        }
        QEVector3 to = l->GetPos() + V(30, 0, -20);
        PlatformMoveMsg move;
        move.Init(MSG_PLATFORM_MOVE, &to, nullptr, nullptr, nullptr, 0);
        l->Message(&move);
        EXPECT_LT((l->GetPos() - to).MagSquared(), 1.0f);
        EXPECT_EQ(platform.suspended, 1) << "its collision off for the step";
        EXPECT_EQ(platform.restored, 1);
        PlatformAttachDetachMsg detach;
        detach.Init(MSG_PLATFORM_DETACH, l, nullptr, false);
        l->Message(&detach);
        EXPECT_EQ(l->GetPlatform(), nullptr);
        EXPECT_EQ(l->collision.floor.count, 0);
    }
}

} // namespace

namespace {

// A paused frame (a step of 0) while clamped leaves the leech where it is:
// no velocity from a division by the step.
TEST_F(Leeches, APausedFrameLeavesAClampedLeechInPlace) {
    const QEVector3 hero = V(0, 0, 0);
    Leech* l = Clamped(hero);
    const QEVector3 before = l->GetPos();
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = 0.0f;
    const Matrix head = Head(V(30, 90, -60), 0.5f);
    Offer(l, hero, HERO, &head);
    gUpdateTimeDelta = dt;
    const QEVector3 after = l->GetPos();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_LT((after - before).MagSquared(), 1e-6f);
}

} // namespace
