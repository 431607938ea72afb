// The homing missile over the movers' room (floor y = 0 for x in -100..100,
// z in -500..100, open toward -Z): launching and the salvo's lead slots and
// sounds, steering, the fall to cruise speed, the player's unscaled time,
// the arc, hitting the hero, the explosion's message and slot, the
// shrink-out flag, the under-water missile held under the surface and
// going off as it leaves the water, and props of an ignored type flown
// through (an enemy among them still hit).
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TraversalWorld.h"
#include "engine/core/System_GC.h"
#include "framework/support/PondDouble.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

const char* const kTypes = "[Missile]\nalias = CLS_ZeveviMissile\nModel = Missile\ncollisionOffTime = 100\n"
                           "[Seeker]\nalias = CLS_ZeveviMissile\nModel = Missile\ncollisionOffTime = 100\n"
                           "AutoSeekTime = 0\nMaxSpeed = 600\nMinSpeed = 400\n"
                           "[Looper]\nalias = CLS_ZeveviMissile\nbLoopingMissile = true\ncollisionOffTime = 100\n"
                           "bNewTargetOffset = true\nAutoSeekTime = 0\n"
                           "[Diver]\nalias = CLS_ZeveviMissile\nbUnderWaterOnly = true\ncollisionOffTime = 100\n"
                           "AutoSeekTime = 0\n"
                           "[Piercer]\nalias = CLS_ZeveviMissile\nModel = Missile\ncollisionOffTime = 0\n"
                           "ignoreMaterial = PROP_Knockable PROP_Ignorable\n"
                           "[ZeveviMissileSmoke]\nalias = CLS_ZeveviMissileSmoke\n"
                           "[ZeveviMissileFlash]\nalias = CLS_ZeveviMissileFlash\n";

std::string Pool(const char* type, int n) {
    std::string s;
    for (int i = 0; i < n; i++) {
        s += std::string("[") + type + "] {\n pos = 0 0 0\n}\n";
    }
    return s;
}

class MissileWorld : public TraversalWorld {
protected:
    void SetUp() override {
        TraversalWorld::SetUp();
        StartScene(kTypes);
        LoadChunk(Pool("Missile", 9) + Pool("Seeker", 1) + Pool("Looper", 1) + Pool("Diver", 1) + Pool("Piercer", 1));
        for (QEProp* p : scene.props) {
            if (p->pDescriptor && p->pDescriptor->searchMask & PROP_ExplodeMsg) {
                static_cast<ZeveviMissile*>(p)->LoadDone(0, 0, nullptr);
            }
        }
    }
    ZeveviMissile* M(int i, const char* type = "Missile") { return Get<ZeveviMissile>(type, i); }
    static void Fire(ZeveviMissile* m, QEVector3 at, QEVector3 dir, bool lead, QEVector3* target = nullptr) {
        m->Launch(at, dir, lead, target, false, 2.0f, QEVector(0, 1, 0));
    }
    void Fly(ZeveviMissile* m, int frames) {
        for (int i = 0; i < frames; i++) {
            m->Update();
            gb.gameTime += kDt;
        }
    }
};

TEST_F(MissileWorld, LaunchingFillsTheLeadSlotsAndSpacesTheSalvoSounds) {
    ZeveviMissileDescriptor* d = M(0)->GetDescriptor();
    gb.gameTime = 3.0f;
    Fire(M(0), QEVector(0, 100, 0), QEVector(0, 0, -1), true);
    EXPECT_EQ(M(0)->GetState(), ZEVEVI_FLYING);
    EXPECT_EQ(M(0)->leadSlot, 0);
    EXPECT_TRUE(M(0)->bIsLead);
    // One random factor for the speed and the turn rate.
    const float r = M(0)->speed / d->launchSpeed;
    EXPECT_GE(r, 0.9f);
    EXPECT_LT(r, 1.1f);
    EXPECT_FLOAT_EQ(M(0)->turnRate, r * 2.0f);
    // A flying missile ignores another launch.
    const QEVector3 before = M(0)->position;
    Fire(M(0), QEVector(50, 100, 0), QEVector(0, 0, -1), true);
    EXPECT_FLOAT_EQ(M(0)->position.x, before.x);
    // Followers take the slot filled last, their sounds 0.075 s apart.
    Fire(M(1), QEVector(0, 100, 0), QEVector(0, 0, -1), false);
    Fire(M(2), QEVector(0, 100, 0), QEVector(0, 0, -1), false);
    EXPECT_EQ(M(1)->leadSlot, 0);
    EXPECT_FLOAT_EQ(M(0)->launchSoundTime, 3.0f);
    EXPECT_FLOAT_EQ(M(1)->launchSoundTime, 3.075f);
    EXPECT_FLOAT_EQ(M(2)->launchSoundTime, 3.15f);
    // Six more leads: the seventh of all finds no slot and flies unregistered.
    for (int i = 3; i < 9; i++) {
        Fire(M(i), QEVector(0, 100, 0), QEVector(0, 0, -1), true);
    }
    EXPECT_EQ(M(8)->leadSlot, -1);
    EXPECT_FALSE(M(8)->bIsLead);
    EXPECT_EQ(M(8)->GetState(), ZEVEVI_FLYING);
    EXPECT_EQ(d->lastLeadSlot, 5);
    EXPECT_EQ(d->pLeadMissiles[5], M(7));
    // A lead that explodes leaves its slot.
    M(0)->DoExplode();
    EXPECT_EQ(d->pLeadMissiles[0], nullptr);
    EXPECT_FALSE(M(0)->bIsLead);
    EXPECT_EQ(M(0)->GetState(), ZEVEVI_HIDDEN);
}

TEST_F(MissileWorld, ALeadAndAFollowerOfALostLeadTurnToTheHero) {
    // The hero lies at yaw 45 degrees to the right of -Z.
    hero.centre = QEVector(2000, 100, -2000);
    Fire(M(0), QEVector(0, 100, 0), QEVector(0, 0, -1), true);
    Fire(M(1), QEVector(0, 100, 0), QEVector(0, 0, -1), false);
    // The lead holds its own slot: it homes on the hero, not on itself.
    Fly(M(0), 30);
    EXPECT_NEAR(M(0)->yaw, 0.785f, 0.05f);
    M(0)->DoExplode();
    const float yaw0 = M(1)->yaw;
    Fly(M(1), 30);
    EXPECT_GT(M(1)->yaw, yaw0 + 0.3f);
}

TEST_F(MissileWorld, WithoutSeekingItNosesDownAndSlowsToCruiseOnTheUnscaledClockWhenThePlayerFiredIt) {
    ZeveviMissile* m = M(0, "Seeker");
    hero.centre = QEVector(0, 5000, 0); // far above: a seeking missile would climb
    Fire(m, QEVector(0, 1000, 0), QEVector(0, 0, -1), false);
    const float yaw0 = m->yaw, speed0 = m->speed;
    Fly(m, 60);
    EXPECT_FLOAT_EQ(m->yaw, yaw0);
    EXPECT_NEAR(m->pitch, ZeveviMissile::kNoseDown, 1e-4f);
    EXPECT_NEAR(m->speed, fmaxf(speed0 - 100.0f, 400.0f), 0.5f);
    Fly(m, 180);
    EXPECT_FLOAT_EQ(m->speed, 400.0f);

    // The player's missile runs on the frame time held before the game
    // slowed everything down.
    ZeveviMissile* p = M(0);
    p->bFiredByPlayer = true;
    gb.savedFrameTime = kDt;
    gUpdateTimeDelta = kDt * 0.1f;
    Fire(p, QEVector(0, 1000, 0), QEVector(0, 0, -1), false);
    const float speed = p->speed;
    const QEVector3 from = p->position;
    p->Update();
    EXPECT_NEAR((p->position - from).Magnitude(), speed * kDt, 0.05f);
    EXPECT_FLOAT_EQ(gUpdateTimeDelta, kDt * 0.1f);
    EXPECT_NEAR(p->stateTimer, kDt, 1e-6f);
}

TEST_F(MissileWorld, ALoopingMissileArcsFiftyUnitsHalfwayAndNotAtAllOverItsLaunchPoint) {
    ZeveviMissile* m = M(0, "Looper");
    QEVector3 target = QEVector(0, 1000, -2000);
    hero.centre = QEVector(0, -5000, 0);
    Fire(m, QEVector(0, 1000, 0), QEVector(0, 0, -1), false, &target);
    m->pitch = 0.0f; // level flight toward the target
    m->GetDescriptor()->autoSeekTime = 100.0f;
    m->turnRate = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 400 && m->position.z > -2000.0f; i++) {
        Fly(m, 1);
        highest = fmaxf(highest, m->arcOffset);
        if (fabsf(m->position.z + 1000.0f) < 8.0f) {
            EXPECT_NEAR(m->position.y, 1050.0f, 1.0f);
        }
    }
    EXPECT_NEAR(highest, ZeveviMissile::kArcHeight, 0.2f);

    // The target on the launch point: no arc, no division by zero.
    ZeveviMissile* n = M(0, "Looper");
    n->SetState(ZEVEVI_HIDDEN);
    QEVector3 here = QEVector(0, 1000, 0);
    Fire(n, here, QEVector(0, 0, -1), false, &here);
    Fly(n, 10);
    EXPECT_FLOAT_EQ(n->arcOffset, 0.0f);
    EXPECT_FALSE(isnan(n->position.y));
}

TEST_F(MissileWorld, TouchingTheHeroHurtsAndExplodesAndTheBlastReachesNeighbours) {
    hero.radius = 30.0f;
    hero.centre = QEVector(0, 100, -100);
    ZeveviMissile* m = M(0);
    // Within radius + 10 (the missile starts 39 away): a hurt and the blast.
    Fire(m, QEVector(0, 100, -61), QEVector(0, 0, 1), true);
    m->speed = 0.0f;
    m->GetDescriptor()->cruiseSpeed = 0.0f;
    Fly(m, 1);
    ASSERT_EQ(hero.hurts.size(), 1u);
    const HurtMessage& h = hero.hurts[0];
    EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
    EXPECT_FLOAT_EQ(h.amount, 1.0f);
    EXPECT_NEAR(h.knockBack.z, -ZeveviMissile::kHeroKnock, 0.01f);
    EXPECT_FLOAT_EQ(h.knockBack.y, 0.0f);
    EXPECT_EQ(m->GetState(), ZEVEVI_HIDDEN);
    // Just outside: nothing.
    hero.hurts.clear();
    Fire(m, QEVector(0, 100, -59), QEVector(0, 0, -1), true);
    m->speed = 0.0f;
    Fly(m, 1);
    EXPECT_TRUE(hero.hurts.empty());
    EXPECT_EQ(m->GetState(), ZEVEVI_FLYING);
    // An invincible hero still sets it off, unhurt.
    hero.bInvincible = true;
    hero.centre = m->position;
    Fly(m, 1);
    EXPECT_TRUE(hero.hurts.empty());
    EXPECT_EQ(m->GetState(), ZEVEVI_HIDDEN);
    hero.bInvincible = false;
    hero.centre = QEVector(0, -100000, 0);

    // The blast goes to the props within 200 that take explosions: a
    // flying neighbour goes off, a far one does not.
    gb.propList.Init("PropList", 4);
    gb.propList.Add(m->pDescriptor);
    Fire(M(1), QEVector(0, 500, -100), QEVector(0, 0, -1), false);
    Fire(M(2), QEVector(0, 500, -250), QEVector(0, 0, -1), false);
    Fire(M(3), QEVector(0, 500, -450), QEVector(0, 0, -1), false);
    M(1)->DoExplode();
    gb.propList.Deinit();
    EXPECT_EQ(M(2)->GetState(), ZEVEVI_HIDDEN);
    EXPECT_EQ(M(3)->GetState(), ZEVEVI_FLYING);
    // Shot down in any state; a blast only while flying.
    HitByProjectileMessage shot;
    M(3)->Message(&shot);
    EXPECT_EQ(M(3)->GetState(), ZEVEVI_HIDDEN);
    TestFlagMsg test(MSG_PROJECTILE_TEST_FLAG);
    M(3)->Message(&test);
    EXPECT_EQ(test.bFlag, 1);
}

TEST_F(MissileWorld, AnUnderWaterMissileIsHeldUnderTheSurfaceAndGoesOffAsItLeavesTheWater) {
    Pond pond(QEVector(0, 0, -300), 400.0f); // x and y -200 to 200, z -500 to -100
    ZeveviMissile* diver = M(0, "Diver");
    ZeveviMissile* plain = M(1);
    // Both straight across the pond: the plain one flies on past its side.
    Fire(diver, QEVector(0, 50, -300), QEVector(1, 0, 0), false);
    Fire(plain, QEVector(0, 50, -300), QEVector(1, 0, 0), false);
    EXPECT_TRUE(diver->bUnderWater);
    EXPECT_FALSE(plain->bUnderWater) << "only the under-water type swims";
    int frames = 0;
    while (diver->GetState() == ZEVEVI_FLYING && frames < 300) {
        Fly(diver, 1);
        Fly(plain, 1);
        frames++;
    }
    EXPECT_EQ(diver->GetState(), ZEVEVI_HIDDEN) << "it went off leaving the water";
    EXPECT_GT(diver->position.x, 150.0f) << "not before the side";
    EXPECT_LT(diver->position.x, 250.0f);
    EXPECT_EQ(plain->GetState(), ZEVEVI_FLYING);
    // Climbing, it never rises past the surface.
    Fire(diver, QEVector(0, 50, -300), QEVector(0, 1, 0), false);
    float highest = diver->position.y;
    for (int i = 0; i < 120 && diver->GetState() == ZEVEVI_FLYING; i++) {
        Fly(diver, 1);
        highest = std::max(highest, diver->position.y);
    }
    EXPECT_LE(highest, 200.0f);
}

TEST_F(MissileWorld, TheShrinkOutFlagScalesTheModelOverTheLastHalfSecond) {
    ZeveviMissile* m = M(0);
    Fire(m, QEVector(0, 1000, 0), QEVector(0, 0, -1), false);
    m->lifetime = 1.0f;
    struct Case {
        bool bShrink;
        float timer, scale;
    } cases[] = {{false, 0.75f, 1.0f}, {true, 0.25f, 1.0f}, {true, 0.75f, 0.5f}, {true, 0.9f, 0.2f}};
    for (const Case& c : cases) {
        m->GetDescriptor()->bShrinkOut = c.bShrink;
        m->stateTimer = c.timer;
        m->UpdateMatrix();
        EXPECT_NEAR(m->pLocalToWorld->XAxis3()->Magnitude(), c.scale, 1e-4f) << c.bShrink << " " << c.timer;
    }
    EXPECT_FLOAT_EQ(m->GetDescriptor()->baseType, 0.0f);
}

TEST_F(MissileWorld, PropsOfAnIgnoredTypeAreFlownThroughAndOthersAreHit) {
    struct Case {
        u32 types;
        bool bThrough;
    } cases[] = {
        {PROP_Knockable, true},
        {PROP_Ignorable | PROP_Prop, true}, // one ignored type is enough
        {PROP_Shatterable, false},
        {PROP_Knockable | PROP_Enemy, false}, // an enemy is hit whatever its other types
    };
    float lane = -75.0f; // each case a lane of its own beside the last
    std::vector<std::unique_ptr<SphereHost>> walls; // the collision items keep their records till the end
    for (const Case& c : cases) {
        hero.centre = QEVector(lane, 100, -5000); // dead ahead: it flies straight
        walls.push_back(std::make_unique<SphereHost>(c.types, QEVector(lane, 100, -250), 30.0f));
        SphereHost& wall = *walls.back();
        ZeveviMissile* m = M(0, "Piercer");
        ASSERT_NE(m, nullptr);
        m->SetState(ZEVEVI_HIDDEN);
        Fire(m, QEVector(lane, 100, 0), QEVector(0, 0, -1), false);
        ASSERT_TRUE(m->bCollisionArmed);
        for (int i = 0; i < 90 && m->GetState() == ZEVEVI_FLYING && m->position.z > -450.0f; i++) {
            Fly(m, 1);
        }
        if (c.bThrough) {
            EXPECT_EQ(m->GetState(), ZEVEVI_FLYING) << c.types;
            EXPECT_LT(m->position.z, -450.0f) << c.types << ": out the far side";
            EXPECT_NEAR(m->position.x, lane, 1.0f) << c.types << ": not pushed aside";
            EXPECT_EQ(wall.Count(MSG_HIT_BY_PROJECTILE), 0) << c.types;
            EXPECT_EQ(wall.Count(MSG_SHATTER), 0) << c.types;
        } else {
            EXPECT_EQ(m->GetState(), ZEVEVI_HIDDEN) << c.types;
            EXPECT_GT(m->position.z, -250.0f) << c.types << ": stopped at the near side";
            EXPECT_EQ(wall.Count(MSG_HIT_BY_PROJECTILE), 1) << c.types;
            EXPECT_EQ(wall.Count(MSG_SHATTER), 1) << c.types;
        }
        wall.info.enabled = 0; // out of the later lanes' way
        lane += 50.0f;
    }
}

} // namespace
