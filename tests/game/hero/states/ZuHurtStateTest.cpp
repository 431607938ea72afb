// The Hurt state on the play rig: the response by kind and medium, the
// knock back off the course's edge into the fall, the flight to safety
// through the floor ending exactly on the safe spot, the harmless flight
// ending in a stand-up the stick cancels, the knock forward along its arc,
// the knock forward while swimming, and a bounce floor under any knock.
#include <gtest/gtest.h>

#include "game/hero/ZuPlayRig.h"
#include "game/hero/states/ZuHurtState.h"

namespace {

// Sends a HurtMessage into a local ZuHurtState and follows the hero until it gets up, falls or is
// launched. Enter picks the response from the message's kind, the hero's medium and whether a
// destination was given; later frames carry the flight and pass it on to a get-up or a stand-up.
// Whatever the response relies on, such as the last safe spot or the knock destination, is set
// before Enter. The tests read the response from GetSub and the way out from the hero's GetState.
class ZuHurtWorld : public ZuPlayWorld {
protected:
    // The message leaves here without a knock destination, and a test that wants one fills it in
    // afterwards. An amount of 0 makes the hurt harmless, which changes the clip and the ending of
    // a flight to safety.
    HurtMessage Hurt(unsigned kind, const QEVector3& knock, float amount = 1.0f) {
        HurtMessage h;
        h.Init(kind, nullptr, knock, false, HurtMessage::RUMBLE_NONE, amount, false, true);
        return h;
    }
    // Frames of the state until the hero leaves Hurt (or n run out).
    int RunOut(Zu* z, ZuHurtState* s, int n) {
        int i = 0;
        for (; i < n && z->GetState() == Zu::STATE_HURT; i++) {
            Frame(z, s);
        }
        return i;
    }
};

TEST_F(ZuHurtWorld, TheResponseFollowsTheKindAndTheMedium) {
    const int L = Zu::MEDIUM_LAND, S = Zu::MEDIUM_WATER_SURFACE, U = Zu::MEDIUM_UNDER_WATER;
    struct Case {
        unsigned kind;
        int medium;
        bool bDestination;
        int sub;
    } cases[] = {
        {2, L, false, ZuHurtState::SUB_KNOCK_BACK},
        {2, S, false, ZuHurtState::SUB_WATER_SURFACE_KNOCK_BACK},
        {2, U, false, ZuHurtState::SUB_UNDER_WATER_KNOCK_BACK},
        {3, L, true, ZuHurtState::SUB_KNOCK_FORWARD},
        // A sender that gave no destination: a plain knock back.
        {3, L, false, ZuHurtState::SUB_KNOCK_BACK},
        {3, S, true, ZuHurtState::SUB_NONE},
        {3, U, true, ZuHurtState::SUB_NONE},
        {4, L, false, ZuHurtState::SUB_KNOCK_TO_SAFE_POS},
        {4, S, false, ZuHurtState::SUB_KNOCK_TO_SAFE_POS},
        {4, U, false, ZuHurtState::SUB_KNOCK_TO_SAFE_POS},
        {1, L, false, ZuHurtState::SUB_NONE},
        {5, L, false, ZuHurtState::SUB_NONE},
    };
    Zu* z = Hero();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " medium " << c.medium);
        Medium(z, c.medium);
        ZuHurtState hurt;
        hurt.Init(z);
        // The knock is the same in each row, so a different response can only come from the kind,
        // the medium or the destination.
        HurtMessage h = Hurt(c.kind, V(0, 300, 600));
        if (c.bDestination) {
            h.knockDestination = V(3100, 0, 0);
        }
        hurt.Enter(&h);
        EXPECT_EQ(hurt.GetSub(), c.sub);
        hurt.Exit();
    }
}

TEST_F(ZuHurtWorld, AKnockBackOffTheEdgeFallsOnce250BelowItsStart) {
    // Close enough to the edge for a knock of 600 along +X to carry the hero over it.
    Zu* z = Hero(V(3180, 0, 0));
    ZuHurtState hurt;
    hurt.Init(z);
    HurtMessage h = Hurt(2, V(600, 200, 0));
    hurt.Enter(&h);
    ASSERT_EQ(hurt.GetSub(), ZuHurtState::SUB_KNOCK_BACK);
    EXPECT_EQ(Clip(z), "KnockDown");
    float lastY = z->GetPos().y;
    RunOut(z, &hurt, 120);
    ASSERT_EQ(z->GetState(), Zu::STATE_FALL);
    // Together with the checks below this puts the hand-over between 250 and 500 under the start:
    // late enough to count as a fall, but before the lower floor is reached.
    EXPECT_LT(z->GetPos().y, -250.0f);
    EXPECT_GT(lastY - 250.0f, -500.0f) << "handed over before the lower floor";
    EXPECT_GT(z->GetPos().y, -500.0f);
    hurt.Exit();
}

TEST_F(ZuHurtWorld, TheFlightToSafetyPassesThroughTheFloorAndEndsExactlyThere) {
    Zu* z = Hero(V(3000, 0, 0));
    // Below the course's floor: only a flight through it gets there.
    const QEVector3 safe = V(3100, -300, 40);
    z->SetLastSafePos(safe);
    // Set so that the check after Enter can see the flight clear it.
    z->bOnLava = 1;
    ZuHurtState hurt;
    hurt.Init(z);
    HurtMessage h = Hurt(4, V(0, 0, 0));
    hurt.Enter(&h);
    ASSERT_EQ(hurt.GetSub(), ZuHurtState::SUB_KNOCK_TO_SAFE_POS);
    EXPECT_EQ(Clip(z), "KnockDown") << "it was hurt";
    EXPECT_EQ(z->pCollisionObject->queryFlags, ZuHurtState::kThroughEverything);
    EXPECT_EQ(z->bOnLava, 0);
    float peak = 0.0f;
    // The clip (1 s) outlasts the arc (0.55555 s): the hero waits there.
    for (int i = 0; i < 45; i++) {
        Frame(z, &hurt);
        peak = std::max(peak, z->GetPos().y);
    }
    EXPECT_GT(peak, 250.0f) << "an arc, not a line";
    EXPECT_EQ(hurt.GetSub(), ZuHurtState::SUB_KNOCK_TO_SAFE_POS);
    EXPECT_NEAR(z->GetPos().x, safe.x, 0.01f);
    EXPECT_NEAR(z->GetPos().y, safe.y, 0.01f);
    EXPECT_NEAR(z->GetPos().z, safe.z, 0.01f);
    // With the 45 above this allows 1.25 s in all, enough for the 1 s clip to end.
    for (int i = 0; i < 30 && hurt.GetSub() == ZuHurtState::SUB_KNOCK_TO_SAFE_POS; i++) {
        Frame(z, &hurt);
    }
    EXPECT_EQ(hurt.GetSub(), ZuHurtState::SUB_GET_UP);
    EXPECT_EQ(z->pCollisionObject->queryFlags, 0x220u) << "restored on leaving the flight";
    EXPECT_FLOAT_EQ(z->gravity, 2700.0f);
    hurt.Exit();
}

TEST_F(ZuHurtWorld, AHarmlessFlightToSafetyStandsUpUntilTheStickMoves) {
    Zu* z = Hero(V(3000, 0, 0));
    z->SetLastSafePos(V(3050, 0, 0));
    ZuHurtState hurt;
    hurt.Init(z);
    HurtMessage h = Hurt(4, V(0, 0, 0), 0.0f);
    hurt.Enter(&h);
    EXPECT_EQ(Clip(z), "HeroKnockBack");
    for (int i = 0; i < 80 && hurt.GetSub() == ZuHurtState::SUB_KNOCK_TO_SAFE_POS; i++) {
        Frame(z, &hurt);
    }
    ASSERT_EQ(hurt.GetSub(), ZuHurtState::SUB_STAND_UP);
    EXPECT_EQ(Clip(z), "HeroKnockBackIdle");
    // One frame with the stick at rest shows that the stand-up doesn't end by itself straight
    // away, so the change after the next frame is down to the stick.
    Frame(z, &hurt);
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "standing while the stick rests";
    Stick(0.0f, 1.0f);
    Frame(z, &hurt);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE) << "the stick cancels the stand-up";
    Stick(0.0f, 0.0f);
    hurt.Exit();
}

TEST_F(ZuHurtWorld, AKnockForwardArcsToItsDestinationAndGetsUpThere) {
    Zu* z = Hero(V(3000, 0, 0));
    ZuHurtState hurt;
    hurt.Init(z);
    HurtMessage h = Hurt(3, V(0, 0, 0));
    h.knockDestination = V(3150, 0, 60);
    hurt.Enter(&h);
    ASSERT_EQ(hurt.GetSub(), ZuHurtState::SUB_KNOCK_FORWARD);
    // Gravity is off during the arc and back at 2700 after the landing, as checked below.
    EXPECT_FLOAT_EQ(z->gravity, 0.0f);
    for (int i = 0; i < 40 && hurt.GetSub() == ZuHurtState::SUB_KNOCK_FORWARD; i++) {
        Frame(z, &hurt);
    }
    EXPECT_EQ(hurt.GetSub(), ZuHurtState::SUB_GET_UP);
    // The room allowed is a tenth of the way travelled on each axis: 15 of 150 here and 6 of 60
    // below.
    EXPECT_NEAR(z->GetPos().x, 3150.0f, 15.0f);
    EXPECT_NEAR(z->GetPos().z, 60.0f, 6.0f);
    EXPECT_FLOAT_EQ(z->gravity, 2700.0f);
    RunOut(z, &hurt, 60);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    hurt.Exit();
}

TEST_F(ZuHurtWorld, AKnockForwardWhileSwimmingOnlyLeavesTheState) {
    Zu* z = Hero();
    Medium(z, Zu::MEDIUM_WATER_SURFACE);
    ZuHurtState hurt;
    hurt.Init(z);
    HurtMessage h = Hurt(3, V(0, 0, 500));
    h.knockDestination = V(3100, 0, 0);
    // Taken before Enter, so a shift made by Enter itself would be noticed too.
    const QEVector3 at = z->GetPos();
    hurt.Enter(&h);
    hurt.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_WATER_SURFACE);
    // The difference multiplied by itself is the squared distance. It must be exactly 0, although
    // the message carries both a knock and a destination.
    EXPECT_EQ((z->GetPos() - at).Dot(z->GetPos() - at), 0.0f);
    hurt.Exit();
}

TEST_F(ZuHurtWorld, ABounceFloorLaunchesTheHeroFromAnyKnock) {
    for (unsigned kind : {2u, 3u, 4u}) {
        SCOPED_TRACE(kind);
        Zu* z = Hero();
        // The safe spot and the destination are given for all three kinds, so that each kind finds
        // what it needs and one loop can serve them.
        z->SetLastSafePos(V(3050, 0, 0));
        ZuHurtState hurt;
        hurt.Init(z);
        HurtMessage h = Hurt(kind, V(300, 0, 0));
        h.knockDestination = V(3100, 0, 0);
        hurt.Enter(&h);
        // The contact comes after Enter, so the bounce has to break off a knock that is already
        // under way.
        OnContact(z, V(0, 1, 0), 0x200000);
        hurt.Transition();
        ASSERT_EQ(z->GetState(), Zu::STATE_LAUNCH);
        // The floor is level, so the whole bounce speed goes into y.
        EXPECT_NEAR(StateOf(z, Zu::STATE_LAUNCH)->launches.back().y, ZU_BOUNCE_Y_SPEED, 0.01f);
        hurt.Exit();
    }
}

} // namespace
