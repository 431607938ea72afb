// The plane's damage, death and messages: crashes at a third of the health,
// harmless props and pick-ups flown into, the kill an own crash costs, hits
// of its own team, dying on contact and coming back, pause and resume, and
// the questions other props ask it.
#include <gtest/gtest.h>

#include <cmath>

#include "PlaneTargets.h"
#include "game/flow/messages/HeroMessages.h"

namespace {

// The turn a plane makes away from a harmless prop, an eighth of a circle.
constexpr float kQuarterPi = 0.785398163f;

} // namespace

// Fixture that hands the plane contacts and hits directly instead of flying it into things, so
// each test decides exactly what happens in a frame.
class FighterDamageTest : public PlaneTargetWorld {
protected:
    // One contact this frame: on the ground below (floor), or a wall
    // contact on prop with the given normal.
    void Crash(FighterPlane* p, SphereTarget* prop = nullptr, QEVector3 normal = V3(0, 1, 0)) {
        ContextInfo& list = prop ? p->collision.wall : p->collision.floor;
        // The contact is written straight into the first slot, so the list must have room. A
        // failed assert leaves only this helper; the test that called it goes on.
        ASSERT_GT(list.capacity, 0);
        QECollisionResult& r = list.results[0];
        r.Init();
        r.normal = normal;
        r.pos = p->GetPos();
        if (prop) {
            r.hit = 1;
            r.info = &prop->info;
        }
        list.count = 1;
        p->HandleCollision();
        // Clears the contact again, or a later frame could handle the same crash once more.
        p->collision.ResetResults();
    }
    void Hit(FighterPlane* p, float damage, int team) {
        HitByProjectileMessage m;
        m.value = damage;
        // The shooter's team travels in trailing, and the plane answers in bFlag whether this hit
        // killed it. lastKilled is overwritten by each hit, so it speaks for the latest one only.
        m.trailing = team;
        p->Message(&m);
        lastKilled = m.bFlag != 0;
    }
    bool lastKilled = false;
};

TEST_F(FighterDamageTest, ThreeCrashesKillAPlayerAtFullHealthAndTwoADrone) {
    for (const bool player : {true, false}) {
        FighterPlane* p = Flying(PlaneType(), player);
        int crashes = 0;
        // A crash costs 4, a third of a player's 12, for both kinds: a player goes 8, 4, 0, while
        // a drone with 6 goes to 2 and dies on the second.
        while (p->GetState() != FighterPlane::STATE_DIEING && crashes < 10) {
            p->pickup.shieldTime = 0.0f; // past the hit shield
            Crash(p);
            crashes++;
            if (crashes == 1) {
                EXPECT_FLOAT_EQ(p->health, (player ? 12.0f : 6.0f) - 4.0f);
                EXPECT_EQ(p->pickup.shieldTime > 0.0f, player) << "a player gets a short shield";
            }
        }
        EXPECT_EQ(crashes, player ? 3 : 2);
    }
}

TEST_F(FighterDamageTest, AHarmlessPropTurnsThePlaneWithoutDamageAndAPickUpDoesNeither) {
    FighterPlane* p = Flying(PlaneType());
    SphereTarget* harmless = Target(V3(0, 90000, 0));
    harmless->bHarmless = true;
    const float yaw = p->yaw;
    Crash(p, harmless, V3(-1, 0, 0));
    EXPECT_FLOAT_EQ(p->health, 12.0f);
    // remainderf brings the difference into -pi to pi, so a yaw that wrapped round still compares;
    // fabsf allows a turn to either side.
    EXPECT_NEAR(fabsf(remainderf(p->yaw - yaw, 6.28318531f)), kQuarterPi, 1e-4f);
    EXPECT_EQ(harmless->Count(96), 1) << "told of the contact";
    EXPECT_EQ(harmless->Count(MSG_COLLECT_REQUEST), 1);

    SphereTarget* pickUp = Target(V3(0, 90000, 0));
    // This prop accepts the collect request, which settles the contact before it can count as a
    // crash: no turn, no damage and no message 96.
    pickUp->bTakesCollect = true;
    // Read again because the contact with the harmless prop has already turned the plane.
    const float before = p->yaw;
    Crash(p, pickUp, V3(-1, 0, 0));
    EXPECT_FLOAT_EQ(p->health, 12.0f);
    EXPECT_FLOAT_EQ(p->yaw, before) << "flown into a pick-up: no crash";
    EXPECT_EQ(pickUp->Count(96), 0);

    // A plain prop, neither harmless nor collectable, costs the usual 4: 12 - 4 = 8.
    SphereTarget* rock = Target(V3(0, 90000, 0));
    Crash(p, rock, V3(-1, 0, 0));
    EXPECT_FLOAT_EQ(p->health, 8.0f);
}

TEST_F(FighterDamageTest, AKillByItsOwnCrashCostsAKillButNeverBelowZero) {
    for (const int kills : {2, 0}) {
        FighterPlane* p = Flying(PlaneType(), false);
        p->kills = kills;
        // With 1 health left a single crash kills. The count then goes from 2 to 1, while 0 stays
        // 0.
        p->health = 1.0f;
        Crash(p);
        EXPECT_EQ(p->GetState(), FighterPlane::STATE_DIEING);
        EXPECT_EQ(p->kills, kills > 0 ? kills - 1 : 0);
    }
    // In the middle of a stunt turn a crash is always fatal.
    FighterPlane* s = Flying(PlaneType(), false);
    // This drone has its full 6 health, which an ordinary crash would only bring down to 2.
    s->SetState(FighterPlane::STATE_STURN);
    Crash(s);
    EXPECT_EQ(s->GetState(), FighterPlane::STATE_DIEING);
}

TEST_F(FighterDamageTest, ADyingPlaneThatTouchesTheGroundIsDeadAtOnceAndFliesAgainLater) {
    // From 30000 up the spin lasts its full 3 seconds; from 400 the ground ends it sooner. A
    // player is then dead for 1 second, a drone for 10.
    const struct {
        bool player;
        float height;
        float dieing; // seconds of Dieing at most
        float dead;   // seconds of Dead
    } cases[] = {
        {true, 30000.0f, 3.0f, 1.0f},
        {true, 400.0f, 1.0f, 1.0f},
        {false, 30000.0f, 3.0f, 10.0f},
    };
    for (const auto& c : cases) {
        FighterPlane* p = Flying(PlaneType(), c.player, c.height);
        p->SetState(FighterPlane::STATE_DIEING);
        int frames = 0;
        while (p->GetState() == FighterPlane::STATE_DIEING && frames < 400) {
            Frames(p, 1);
            frames++;
        }
        EXPECT_EQ(p->GetState(), FighterPlane::STATE_DEAD) << c.height;
        EXPECT_LE(frames * kDt, c.dieing + 1.5f * kDt) << c.height;
        if (c.dieing < 3.0f) {
            EXPECT_LT(frames * kDt, 2.0f) << "the ground ends the spin early";
        }
        EXPECT_FALSE(p->flags & PROPFLAG_VISIBLE);
        if (c.height < 1000.0f) {
            continue; // back at the ground it would crash again at once
        }
        frames = 0;
        // Coming back is timed by the plane's own updates, so frames are run until it leaves the
        // dead state; the cap of 1000 ends a wait that never would.
        while (p->GetState() == FighterPlane::STATE_DEAD && frames < 1000) {
            Frames(p, 1);
            frames++;
        }
        EXPECT_EQ(p->GetState(), FighterPlane::STATE_ACTIVE);
        EXPECT_NEAR(frames * kDt, c.dead, 1.5f * kDt);
    }
}

TEST_F(FighterDamageTest, HitsOfItsOwnTeamAreIgnoredAndAKillingHitIsReported) {
    FighterPlane* p = Flying(PlaneType(), false);
    p->team = 2;
    Hit(p, 1.0f, 2);
    EXPECT_FLOAT_EQ(p->health, 6.0f) << "friendly fire";
    Hit(p, 1.0f, 0);
    EXPECT_FLOAT_EQ(p->health, 5.0f);
    EXPECT_FALSE(lastKilled);
    // Exactly the 5 health that is left, so reaching zero already counts as a kill.
    Hit(p, 5.0f, 0);
    EXPECT_TRUE(lastKilled);
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_DIEING);
    Hit(p, 5.0f, 0);
    EXPECT_FALSE(lastKilled) << "a dying plane is not hit again";

    FighterPlane* shielded = Flying(PlaneType());
    // A player has 12 health. The first hit takes 1 and raises the shield, so the second, with no
    // frame in between, takes nothing.
    Hit(shielded, 1.0f, 5);
    EXPECT_FLOAT_EQ(shielded->health, 11.0f);
    Hit(shielded, 1.0f, 5);
    EXPECT_FLOAT_EQ(shielded->health, 11.0f) << "the hit shield holds off the next";
}

TEST_F(FighterDamageTest, PauseKeepsTheTimeScaleAndAResumeWithoutAPauseGivesOne) {
    FighterPlane* p = Flying(PlaneType());
    // The pause stores this 0.3 and sets 1, and the first resume puts 0.3 back and uses up the
    // stored value. The second resume finds nothing stored and gives 1.
    gb.timeScale[0] = 0.3f;
    p->SimpleMessage(149);
    EXPECT_FLOAT_EQ(gb.timeScale[0], 1.0f);
    p->SimpleMessage(150);
    EXPECT_FLOAT_EQ(gb.timeScale[0], 0.3f);
    p->SimpleMessage(150);
    EXPECT_FLOAT_EQ(gb.timeScale[0], 1.0f);
}

TEST_F(FighterDamageTest, TargetRequestsAreAnsweredOnlyByLiveEnemyPlanes) {
    FighterPlane* live = Flying(PlaneType(), false);
    FighterPlane* dying = Flying(PlaneType(), false);
    dying->SetState(FighterPlane::STATE_DIEING);
    FighterPlane* friendly = Flying(PlaneType(), false);
    friendly->bFriendly = true;
    // The three differ only in state and side: the dying and the friendly plane must leave the
    // request without an answer.
    for (FighterPlane* p : {live, dying, friendly}) {
        TargetRequestMsg m;
        m.Init(TargetRequestMsg::kIdAlt);
        p->Message(&m);
        EXPECT_EQ(m.answers.GetCount(), p == live ? 1u : 0u);
    }
    TargetPositionRequest aim;
    aim.Init();
    live->Message(&aim);
    EXPECT_TRUE(aim.bAnswered);
    // The position given may lie up to 200 from the plane's own; the small extra is for rounding.
    EXPECT_LE(sqrtf((aim.position - live->GetPos()).MagSquared()), 200.0f + 1e-3f);

    FighterPlane* idle = Plane(PlaneType());
    // Without an input there is nothing to fly the plane, so the message must leave it idle rather
    // than start it.
    idle->pInput = nullptr;
    idle->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(idle->GetState(), FighterPlane::STATE_IDLE) << "FunctionOn without an input";
}
