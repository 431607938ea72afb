// The Claim and Warp states on the play rig: a claim keeps movement until
// the floor, guides its collectable and ends by medium; a kind of the
// narrow claim never plays the two wide clips; the warp holds hidden and
// invincible until 14 (or 60 s), flies any path in 1.5 s through every
// item, lands at the path's end unless 134 came, and restores the filter
// also when water ends it.
#include <gtest/gtest.h>

#include <set>

#include "framework/PXSpline.h"
#include "framework/support/PondDouble.h"
#include "game/flow/messages/GameMessages.h"
#include "game/hero/ZuPlayRig.h"
#include "game/hero/states/ZuClaimState.h"
#include "game/hero/states/ZuWarpState.h"

namespace {

// A collectable that keeps the control states it is sent.
class ControlledItem : public BodyRecorder {
public:
    // The base records the message first, then a cast picks out the control messages, and their
    // states are kept in the order sent. Anything else leaves the list alone, so back() may be
    // read only after at least one control message has come.
    void Message(QEMessage* m) override {
        BodyRecorder::Message(m);
        if (CollectableControlMsg* c = msg_cast<CollectableControlMsg>(m)) {
            states.push_back(c->state);
        }
    }
    std::vector<int> states;
};

class ZuClaimWarpWorld : public ZuPlayWorld {
protected:
    // The claim tests never build a path, so Deinit also runs here on a spline that was never
    // given nodes. It comes before the base world's own teardown.
    void TearDown() override {
        path.Deinit();
        ZuPlayWorld::TearDown();
    }
    // The item may be null, for a claim with no prop. The message is returned by value because
    // Enter takes its address: the caller must hold it in a local.
    CollectMeMsg Claim(QEProp* item) {
        CollectMeMsg m;
        m.pItem = item;
        m.bClaim = 1;
        return m;
    }
    // A three-node path from the hero's spot over to a far one.
    const PXSpline* Path(float length) {
        // The one spline is used again by every call, so a second call replaces the nodes behind a
        // pointer handed out before. For length 600 the nodes stand at x 3000, 3300 and 3600, the
        // middle one 400 up.
        path.Deinit();
        path.Init(3, false);
        path.AddNode(V(3000, 0, 0));
        path.AddNode(V(3000 + 0.5f * length, 400, 0));
        path.AddNode(V(3000 + length, 0, 0));
        return &path;
    }
    PXSpline path;
};

TEST_F(ZuClaimWarpWorld, AClaimInTheAirKeepsMovementUntilTheFloorAndGuidesItsCollectable) {
    ControlledItem item;
    Zu* z = Airborne(V(3000, 60, 0));
    Medium(z, Zu::MEDIUM_AIR);
    ZuClaimState claim;
    claim.Init(z);
    CollectMeMsg m = Claim(&item);
    claim.Enter(&m);
    EXPECT_TRUE(z->bMovementEnabled) << "no floor yet";
    EXPECT_TRUE(z->abilities & ZU_ABILITY_UNHURTABLE);
    EXPECT_FALSE(z->abilities & ZU_ABILITY_THROW);
    // rfind from position 0 matches only a prefix, so whichever of the land clips was picked
    // passes.
    EXPECT_EQ(Clip(z).rfind("ClaimLand", 0), 0u);
    // The contact has to be there before the frame runs: it is this floor that makes the claim
    // take movement away.
    OnContact(z, V(0, 1, 0), 0x8);
    Frame(z, &claim);
    EXPECT_FALSE(z->bMovementEnabled) << "taken once it stands";
    EXPECT_EQ(item.states.back(), CollectableControlMsg::STATE_0);
    // The clip's events are fired by hand: 2 sends STATE_1 and 3 sends STATE_2, which is why the
    // last two entries are read together.
    claim.ProcessAnimEvent(2);
    claim.ProcessAnimEvent(3);
    EXPECT_EQ(item.states[item.states.size() - 2], CollectableControlMsg::STATE_1);
    EXPECT_EQ(item.states.back(), CollectableControlMsg::STATE_2);
    // STATE_HURT is where the hero's own machine rests while the claim is driven from outside, so
    // leaving it shows that the claim asked for a change. The floor is given again before each
    // frame, and 60 frames bound the wait.
    for (int i = 0; i < 60 && z->GetState() == Zu::STATE_HURT; i++) {
        OnContact(z, V(0, 1, 0), 0x8);
        Frame(z, &claim);
    }
    EXPECT_EQ(item.states.back(), CollectableControlMsg::STATE_IN_VEHICLE) << "let go at the clip's end";
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    // The change of state does not call this claim's Exit, as the machine does not own it.
    // Movement and the abilities are checked only after the call by hand.
    claim.Exit();
    EXPECT_TRUE(z->bMovementEnabled) << "given back";
    EXPECT_TRUE(z->abilities & ZU_ABILITY_ATTACKABLE);
    EXPECT_FALSE(z->abilities & ZU_ABILITY_UNHURTABLE);
}

TEST_F(ZuClaimWarpWorld, AClaimOfNoPropStillPlaysAndEnds) {
    Zu* z = Hero();
    ZuClaimState claim;
    claim.Init(z);
    CollectMeMsg m = Claim(nullptr);
    claim.Enter(&m);
    for (int i = 0; i < 60 && z->GetState() == Zu::STATE_HURT; i++) {
        Frame(z, &claim);
    }
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    claim.Exit();
}

TEST_F(ZuClaimWarpWorld, TheClaimClipFollowsTheMediumAndInWaterItEndsSwimming) {
    Zu* z = Hero();
    // Water: one of the water clips, weightless, back to the water state.
    for (int medium : {Zu::MEDIUM_WATER_SURFACE, Zu::MEDIUM_UNDER_WATER}) {
        SCOPED_TRACE(medium);
        // The first pass leaves the machine in a water state. Without this reset the second loop
        // would end before its first frame.
        z->stateMachine.Reset(Zu::STATE_HURT, nullptr);
        Medium(z, medium);
        ZuClaimState claim;
        claim.Init(z);
        CollectMeMsg m = Claim(nullptr);
        claim.Enter(&m);
        EXPECT_EQ(Clip(z).rfind("ClaimWater", 0), 0u);
        EXPECT_EQ(z->gravity, 0.0f);
        for (int i = 0; i < 60 && z->GetState() == Zu::STATE_HURT; i++) {
            Frame(z, &claim);
        }
        const int expected = medium == Zu::MEDIUM_UNDER_WATER ? Zu::STATE_UNDER_WATER : Zu::STATE_WATER_SURFACE;
        EXPECT_EQ(z->GetState(), expected);
        // Only the underwater state is checked for a message of entry; the surface one is checked
        // by its number alone.
        if (medium == Zu::MEDIUM_UNDER_WATER) {
            EXPECT_EQ(EnteredWith(z, expected), ZUSTATE_MSG_UNDER_WATER_IDLE);
        }
        claim.Exit();
    }
}

TEST_F(ZuClaimWarpWorld, WarpHeldUntilLaunchedOrSixtySeconds) {
    Zu* z = Hero();
    Medium(z, Zu::MEDIUM_LAND);
    // Hold time 0: launched at once.
    {
        ZuWarpState warp;
        warp.Init(z);
        WarpStartMessage m;
        m.pPath = Path(600);
        warp.Enter(&m);
        EXPECT_EQ(warp.GetSub(), ZuWarpState::SUB_LAUNCHED);
        EXPECT_TRUE(z->IsWarping());
        warp.Exit();
        EXPECT_FALSE(z->IsWarping());
    }
    ZuWarpState warp;
    warp.Init(z);
    WarpStartMessage m;
    m.pPath = Path(600);
    m.holdTime = 2.0f;
    warp.Enter(&m);
    ASSERT_EQ(warp.GetSub(), ZuWarpState::SUB_HELD);
    QESimpleMessage hide;
    hide.id = WarpStartMessage::ID_HIDE;
    hide.data = 0;
    warp.Message(&hide);
    EXPECT_TRUE(z->IsInvincible());
    EXPECT_FALSE(z->abilities & ZU_ABILITY_ATTACKABLE);
    // 120 frames at 60 a second are the 2 s of holdTime, yet the warp stays held: only the launch
    // message or the 60 s limit ends the hold.
    for (int i = 0; i < 120; i++) {
        Frame(z, &warp);
    }
    EXPECT_EQ(warp.GetSub(), ZuWarpState::SUB_HELD) << "the flower's hold time is the flower's";
    QESimpleMessage launch;
    launch.id = WarpStartMessage::ID_LAUNCH;
    launch.data = 0;
    warp.Message(&launch);
    EXPECT_EQ(warp.GetSub(), ZuWarpState::SUB_LAUNCHED);
    EXPECT_FALSE(z->IsInvincible()) << "the hold's invincibility ends with it";
    warp.Exit();
    // Never launched: out after 60 s, into the fall.
    ZuWarpState forgotten;
    forgotten.Init(z);
    forgotten.Enter(&m);
    // The clock is moved by hand rather than run for a minute. 59.9 s and one frame make about
    // 59.92, still held; 0.2 s and another frame make about 60.13, past the limit.
    gb.gameTime += 59.9f;
    Frame(z, &forgotten);
    EXPECT_EQ(forgotten.GetSub(), ZuWarpState::SUB_HELD);
    gb.gameTime += 0.2f;
    Frame(z, &forgotten);
    EXPECT_EQ(z->GetState(), Zu::STATE_FALL);
    forgotten.Exit();
}

TEST_F(ZuClaimWarpWorld, TheFlightTakesOneAndAHalfSecondsOverAnyPathThroughEverything) {
    // One path is ten times as long as the other, so a flight at a fixed speed could not pass
    // both.
    for (float length : {300.0f, 3000.0f}) {
        SCOPED_TRACE(length);
        Zu* z = Hero();
        Medium(z, Zu::MEDIUM_LAND);
        ZuWarpState warp;
        warp.Init(z);
        WarpStartMessage m;
        m.pPath = Path(length);
        warp.Enter(&m);
        EXPECT_EQ(z->pCollisionObject->queryFlags, ZuWarpState::kThroughEverything);
        const float start = gb.gameTime;
        bool fellHalfWay = false;
        // The limit of 3 s, twice the flight, keeps a warp that never ends from hanging the run.
        while (warp.GetSub() == ZuWarpState::SUB_LAUNCHED && gb.gameTime < start + 3.0f) {
            Frame(z, &warp);
            if (Clip(z) == "Fall") {
                // Half of 1.5 s is 0.75, with 0.01 of slack. The flag proves that the fall clip
                // was seen at all; without it the check below could pass by never running.
                fellHalfWay = fellHalfWay || gb.gameTime - start > 0.74f;
                EXPECT_GT(gb.gameTime - start, 0.74f) << "falling only after half-way";
            }
        }
        EXPECT_NEAR(gb.gameTime - start, 1.5f, 1.0f / 60.0f + 1e-4f);
        EXPECT_TRUE(fellHalfWay);
        EXPECT_EQ(z->GetState(), Zu::STATE_FALL);
        warp.Exit();
        EXPECT_NEAR(z->GetPos().x, 3000 + length, 2.0f) << "at the path's end";
        EXPECT_EQ(z->pCollisionObject->queryFlags, 0x220u);
    }
}

TEST_F(ZuClaimWarpWorld, MessageOneThirtyFourCancelsTheLandingAndWaterEndsTheWarpWithTheFilterBack) {
    Zu* z = Hero();
    Medium(z, Zu::MEDIUM_LAND);
    // The cancel comes before the warp is entered, so entering must not clear it.
    z->SimpleMessage(134);
    ZuWarpState warp;
    warp.Init(z);
    WarpStartMessage m;
    m.pPath = Path(1000);
    warp.Enter(&m);
    // 30 frames are 0.5 s, a third of the flight. The path's end at x 4000 is still far off, so a
    // landing on Exit would show as a jump in x.
    for (int i = 0; i < 30; i++) {
        Frame(z, &warp);
    }
    const QEVector3 at = z->GetPos();
    warp.Exit();
    EXPECT_NEAR(z->GetPos().x, at.x, 0.01f) << "no landing teleport";
    EXPECT_EQ(z->pCollisionObject->queryFlags, 0x220u);

    // Water under the flight: the air-to-water transition ends it.
    z->bCancelWarpLanding = 0;
    Pond pond(V(3500, -100, 0), 1200.0f);
    ZuWarpState wet;
    wet.Init(z);
    wet.Enter(&m);
    Medium(z, Zu::MEDIUM_AIR);
    // 90 frames are the whole 1.5 s. Either water state will do, as the depth at which the flight
    // meets the water is not fixed here.
    for (int i = 0; i < 90 && z->GetState() == Zu::STATE_HURT; i++) {
        Frame(z, &wet);
    }
    EXPECT_TRUE(z->GetState() == Zu::STATE_WATER_SURFACE || z->GetState() == Zu::STATE_UNDER_WATER);
    wet.Exit();
    EXPECT_EQ(z->pCollisionObject->queryFlags, 0x220u);
}

} // namespace
