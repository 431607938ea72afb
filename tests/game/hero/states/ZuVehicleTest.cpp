// The vehicle state on the air rig, with a recording prop for the vehicle
// and a rider script of the nine rider clips: boarding (and its refusal
// without rider data), the ride's seat and clips, what it passes on to the
// vehicle, and leaving, which gives the hero back as it boarded.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/model/Model.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/states/ZuVehicleState.h"

namespace {

// The ride is tested from both ends: the hero's side through what boarding takes from him and
// leaving returns, the vehicle's side through the ids its recorder collects. Offer builds the
// boarding message, which goes either through the hero's own Message or straight to a test's state
// object by Enter. Seat then plays the vehicle's part, sending where the rider sits and how the
// vehicle moves. A directly entered state object is not the one in the hero's state machine, so
// those tests call Exit themselves and set the machine's state where a message depends on it.
const char* const kClips[] = {"Idle", "Slow", "SlowLeft", "SlowRight", "Fast", "FastLeft", "FastRight",
                              "Reverse", "Throw"};

class ZuVehicleWorld : public ZuAirWorld {
protected:
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\n";
        for (const char* clip : kClips) {
            script += std::string("anim ") + clip + "\n0-1\ncycle loop\n";
        }
        AddFile("zurider.bad.bni", CompileIniText(script));
        ZuAirWorld::SetUp();
        // The mask is a member of the fixture while gb outlives it, so the old pointer is kept and
        // put back in TearDown.
        savedMask = gb.pScreenMask;
        gb.pScreenMask = &mask;
    }
    void TearDown() override {
        // The rider script is set up on a hero's model, so it is let go before the base world
        // comes down, and only if some test loaded it.
        if (rider.pTemplate) {
            rider.Deinit();
        }
        // The colour test lends the vehicle a hero's model; the recorder must not keep it past the
        // test.
        vehicle.pModel = nullptr;
        gb.pScreenMask = savedMask;
        ZuAirWorld::TearDown();
    }
    // The vehicle's offer to z: the crab's kind with the rider script on
    // the hero's own animation.
    OnVehicleMsg Offer(Zu* z, bool bScript = true, bool bAnimation = true) {
        // Loaded once per test: later offers reuse the script as it was set up on the first hero's
        // model.
        if (bScript && !rider.pTemplate) {
            rider.Init("zurider", z->pModel);
        }
        OnVehicleMsg board;
        board.pRiderScript = bScript ? &rider : nullptr;
        board.pAnimation = bAnimation && z->pModel ? z->pModel->GetAnimation() : nullptr;
        board.pVehicle = &vehicle;
        board.kind = ZuVehicleState::KIND_CRAB;
        return board;
    }
    // A hero holding kind 0 of one, aboard through s.
    Zu* Aboard(ZuVehicleState* s) {
        // Enter is called directly, so the hero's state machine does not move to STATE_VEHICLE
        // here.
        Zu* z = Hero();
        HandsReady(z);
        s->Init(z);
        OnVehicleMsg board = Offer(z);
        s->Enter(&board);
        return z;
    }
    void Seat(ZuVehicleState* s, const QEVector3& at, int steering, int speed, int direction) {
        // Identity first, since the yaw and the translation are written into it. The half radian
        // of yaw makes a seat whose turn was ignored show up against an unturned hero.
        seat.SetIdentity();
        seat.SetRotationYaw(0.5f);
        *seat.Translation3() = at;
        // The vector assignment above may carry its own w along, so the 1 a position needs is
        // written after it.
        seat.Translation3()->w = 1.0f;
        UpdatedVehicleDataMsg data;
        // The message points at the fixture's matrix, not at a local one, so the seat outlives
        // this call.
        data.pSeat = &seat;
        data.steering = (u8)steering;
        data.speed = (u8)speed;
        data.direction = (u8)direction;
        s->Message(&data);
    }

    QEAnimScript rider;
    BodyRecorder vehicle;
    Matrix seat;
    ScreenMask mask;
    ScreenMask* savedMask = nullptr;
};

TEST_F(ZuVehicleWorld, BoardingNeedsTheRiderScriptAndAnimation) {
    struct Case {
        const char* what;
        bool bScript, bAnimation;
        bool bBoards;
    } cases[] = {
        {"both: boards", true, true, true},
        {"no script: refused", false, true, false},
        {"no animation: refused", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Hero();
        OnVehicleMsg board = Offer(z, c.bScript, c.bAnimation);
        // Sent to the hero and not to a state, as the refusal shows in two places: the answer
        // written back into the offer and the state the hero is left in.
        z->Message(&board);
        EXPECT_EQ(board.bAccepted != 0, c.bBoards);
        EXPECT_EQ(z->GetState() == Zu::STATE_VEHICLE, c.bBoards);
    }
}

TEST_F(ZuVehicleWorld, LeavingGivesBackTheKindTheTargetingAndTheHerosAnimation) {
    Zu* z = Hero();
    HandsReady(z);
    Animation* own = z->pModel->GetAnimation();
    // All four values differ from the ones the ride sets (3000, 0.5, 1000 and 3000), so getting
    // them back proves that they were saved and not reset to some default.
    z->SetRangTargetRange(1200.0f);
    z->SetRangTargetScope(0.8f);
    z->SetMaxTargetHeightDifference(300.0f);
    z->SetClosestPropsDist(1500.0f);
    ZuVehicleState s;
    s.Init(z);
    OnVehicleMsg board = Offer(z);
    board.pAnimation = nullptr;
    board.pAnimation = z->pModel->GetAnimation();
    s.Enter(&board);
    EXPECT_EQ(z->abilities, (u32)ZU_ABILITY_ATTACKABLE) << "nothing but attackable while riding";
    EXPECT_FALSE(z->rangManager.bEnabled);
    EXPECT_EQ(z->rangManager.pAnimScript, nullptr);
    EXPECT_FLOAT_EQ(z->GetRangTargetRange(), 3000.0f);
    EXPECT_FLOAT_EQ(z->GetRangTargetScope(), 0.5f);
    EXPECT_FLOAT_EQ(z->GetMaxTargetHeightDifference(), 1000.0f);
    EXPECT_FLOAT_EQ(z->GetClosestPropsDist(), 3000.0f);
    EXPECT_EQ(s.riderScript.GetCurrentAnim(), s.rideIdle);
    ASSERT_NE(s.rideIdle, nullptr);
    EXPECT_FALSE(z->shadow.IsEnabled());
    // The vehicle lets the hero off.
    z->stateMachine.Reset(Zu::STATE_VEHICLE, nullptr);
    QEMessage off = {MSG_OFF_VEHICLE};
    s.Message(&off);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    // The message only moves the hero on to idle. What he had before boarding is given back by
    // Exit, which the test runs itself.
    s.Exit();
    EXPECT_EQ(z->pModel->GetAnimation(), own);
    EXPECT_TRUE(z->rangManager.bEnabled);
    EXPECT_EQ(z->rangManager.pAnimScript, &z->animScript[Zu::ANIM_SCRIPT_WHOLE_BODY]);
    EXPECT_EQ(z->rangManager.GetRequestedType(), 0u);
    EXPECT_FLOAT_EQ(z->GetRangTargetRange(), 1200.0f);
    EXPECT_FLOAT_EQ(z->GetRangTargetScope(), 0.8f);
    EXPECT_FLOAT_EQ(z->GetMaxTargetHeightDifference(), 300.0f);
    EXPECT_FLOAT_EQ(z->GetClosestPropsDist(), 1500.0f);
    EXPECT_TRUE(z->shadow.IsEnabled());
    EXPECT_TRUE(z->bMovementEnabled);
    ASSERT_FALSE(vehicle.ids.empty());
    EXPECT_EQ(vehicle.ids.back(), 267) << "the crab is told to stop";
    // A second 29 after leaving changes nothing.
    z->stateMachine.Reset(Zu::STATE_HURT, nullptr);
    s.Message(&off);
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
}

TEST_F(ZuVehicleWorld, BoomerangsPutAwayBeforeBoardingStayAway) {
    Zu* z = Hero();
    HandsReady(z);
    // The flag and the disabled manager go together, as for a hero who had put the boomerangs away
    // before he met the vehicle. Exit then has to tell this from the disabling done by the ride
    // itself.
    z->abilities |= ZU_ABILITY_RANGS_AWAY;
    z->rangManager.Disable();
    ZuVehicleState s;
    s.Init(z);
    OnVehicleMsg board = Offer(z);
    s.Enter(&board);
    EXPECT_TRUE(z->abilities & ZU_ABILITY_RANGS_AWAY);
    s.Exit();
    EXPECT_TRUE(z->abilities & ZU_ABILITY_RANGS_AWAY);
    EXPECT_FALSE(z->abilities & ZU_ABILITY_THROW);
    EXPECT_FALSE(z->rangManager.bEnabled) << "not brought out by the ride";
}

TEST_F(ZuVehicleWorld, TheRiderClipFollowsTheVehiclesMotion) {
    enum { NONE = 0, LEFT = 1, RIGHT = 2, STILL = 0, SLOW = 1, FAST = 2, FORWARD = 1, REVERSE = 2 };
    // Reverse wins over speed and steering, and standing still wins over steering; only a vehicle
    // moving forward has left and right clips. So left, fast and reverse gives Reverse, and left
    // and still gives Idle.
    struct Case {
        int steering, speed, direction;
        const char* clip;
    } cases[] = {
        {NONE, STILL, FORWARD, "Idle"},      {LEFT, STILL, FORWARD, "Idle"},      {RIGHT, STILL, FORWARD, "Idle"},
        {NONE, SLOW, FORWARD, "Slow"},       {NONE, FAST, FORWARD, "Fast"},       {LEFT, SLOW, FORWARD, "SlowLeft"},
        {LEFT, FAST, FORWARD, "FastLeft"},   {RIGHT, SLOW, FORWARD, "SlowRight"}, {RIGHT, FAST, FORWARD, "FastRight"},
        {LEFT, FAST, REVERSE, "Reverse"},    {NONE, STILL, REVERSE, "Reverse"},
    };
    ZuVehicleState s;
    Zu* z = Aboard(&s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Seat(&s, V(3000, 50, 0), c.steering, c.speed, c.direction);
        // Stops the test before the name is read through a null clip.
        ASSERT_NE(s.riderScript.GetCurrentAnim(), nullptr);
        EXPECT_STREQ(s.riderScript.GetCurrentAnim()->name, c.clip);
    }
    // The hero sits on the seat, turned as it is.
    EXPECT_NEAR((z->GetPos() - V(3000, 50, 0)).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR((*z->pLocalToWorld->ZAxis3() - *seat.ZAxis3()).Magnitude(), 0.0f, 1e-5f);
    s.Exit();
}

TEST_F(ZuVehicleWorld, TheVehicleTakesTheHitsAndTheMaskedRepositions) {
    ZuVehicleState s;
    Zu* z = Aboard(&s);
    for (int id : {10, 250, 251, 336}) {
        vehicle.ids.clear();
        // A hurt is a whole hurt message: the vehicle reads it as one.
        HurtMessage hurt;
        hurt.Init(2, nullptr, V(0, 0, 0), false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
        QEMessage m = {id};
        // Both arms need one pointer type, hence the cast. A bare message under the hurt id would
        // be read beyond its end by a vehicle expecting the whole hurt.
        s.Message(id == HurtMessage::ID ? static_cast<QEMessage*>(&hurt) : &m);
        EXPECT_EQ(vehicle.ids, std::vector<int>{id});
    }
    QEMessage enable = {335};
    vehicle.ids.clear();
    s.Message(&enable);
    EXPECT_TRUE(vehicle.ids.empty()) << "EnableExit is not passed on";
    // A reposition goes on to the vehicle if it comes with the fade and either none is pending or
    // the mask is fully closed. With one pending and the mask still closing it is held back, so
    // the jump is not seen.
    struct Case {
        const char* what;
        bool bMasked, bPending;
        int mask;
        bool bPassed;
    } cases[] = {
        {"without the fade: kept", false, false, ScreenMask::HELD, false},
        {"faded, none pending: passed", true, false, ScreenMask::NONE, true},
        {"faded, pending, mask closing: kept", true, true, ScreenMask::CLOSING, false},
        {"faded, pending, mask closed: passed", true, true, ScreenMask::HELD, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vehicle.ids.clear();
        StableRepositionHero r;
        r.Init(V(0, 0, 0), 0.0f, c.bMasked);
        z->bRepositionPending = c.bPending;
        mask.state = c.mask;
        s.Message(&r);
        EXPECT_EQ(!vehicle.ids.empty(), c.bPassed);
    }
    // The last case leaves both set; they are cleared before the map message and the exit.
    z->bRepositionPending = 0;
    mask.state = ScreenMask::NONE;
    // The map arrow points the vehicle's way.
    vehicle.matrix.SetRotationYaw(1.0f);
    GetMapDirMsg dir;
    s.Message(&dir);
    // The sum is zero because the arrow is the opposite of the Z axis: the vehicle's forward is
    // minus Z.
    EXPECT_NEAR((dir.dir + *vehicle.matrix.ZAxis3()).Magnitude(), 0.0f, 1e-5f);
    s.Exit();
}

TEST_F(ZuVehicleWorld, TheRiderTakesTheVehiclesColourAndAlpha) {
    ZuVehicleState s;
    Zu* z = Aboard(&s);
    // Set 100 to the side, a second hero supplies a model distinct from the rider's, so the colour
    // has to be copied across to pass.
    Zu* crabBody = Hero(V(2900, 0, 0)); // its model stands for the vehicle's
    vehicle.pModel = crabBody->pModel;
    vehicle.pModel->colour[0] = 0.2f;
    vehicle.pModel->colour[3] = 0.5f;
    // The colour is taken over in Update, without any message from the vehicle. The fourth
    // component goes to the hero's alpha and the first to his model's colour.
    s.Update();
    EXPECT_FLOAT_EQ(z->alpha, 0.5f);
    EXPECT_FLOAT_EQ(z->pModel->colour[0], 0.2f);
    s.Exit();
}

} // namespace
