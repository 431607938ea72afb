// The vehicle base in the yard: its state machine and hand-over to the
// player (the hero's ids, the player slots), what it sends to the props it
// touches at each speed, the ground normal under its reference points,
// the speed answer, a drive into the wall and malformed types.
#include "game/vehicles/land/Vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VehicleWorld.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"
#include "game/vehicles/land/VehicleMessages.h"

using VehicleTest = VehicleWorld;

// Takes one vehicle through idle, moving and idle again, comparing the recorded message ids as
// whole lists, so that a missing, extra or reordered message fails.
TEST_F(VehicleTest, FunctionOnStartsAnIdleVehicleOnceAndResetKeepsIdle) {
    CountingVehicle* v = Buggy(BuggyType());
    EXPECT_EQ(v->GetState(), Vehicle::STATE_IDLE);
    EXPECT_EQ(v->idleEnters, 1);
    EXPECT_EQ(v->flags & PROPFLAG_ENABLED, 0u) << "switched off until started";
    v->Reset();
    EXPECT_EQ(v->idleEnters, 1) << "already Idle: no second entry";

    // Forgets what was received during creation and Reset, leaving only what FUNCTION_ON causes.
    v->ids.clear();
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // The vehicle receives FUNCTION_ON first and sends itself the two start messages while
    // handling it.
    EXPECT_EQ(v->ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON, MSG_VEHICLE_START, MSG_RACE_START}));
    // The hero's messages are compared in order too; the list for the way back below has six ids,
    // each one away from its counterpart here.
    EXPECT_EQ(hero.ids, (std::vector<int>{278, 263, 258, 256, 71, 73}));
    EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE);
    EXPECT_EQ(v->flags & PROPFLAG_ENABLED, (u32)PROPFLAG_ENABLED);
    EXPECT_TRUE(v->bControlsSetUp);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), v);

    // While moving, FunctionOn changes nothing.
    v->ids.clear();
    hero.ids.clear();
    // Counted before the second FUNCTION_ON, so that a detour through Idle would show even if the
    // vehicle ended up moving again.
    const int enters = v->idleEnters;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(v->ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON}));
    EXPECT_TRUE(hero.ids.empty());
    EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE);
    EXPECT_EQ(v->idleEnters, enters);

    // FunctionOff gives the hero back.
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_EQ(hero.ids, (std::vector<int>{277, 264, 259, 257, 70, 72}));
    EXPECT_EQ(v->GetState(), Vehicle::STATE_IDLE);
    EXPECT_EQ(v->flags & PROPFLAG_ENABLED, 0u);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), nullptr);
}

// Players are held in slots filled in the order of starting. A vehicle that ends its race may
// empty a slot only if the slot holds that vehicle, or it would take the controls' owner away from
// another.
TEST_F(VehicleTest, EachVehicleClearsOnlyItsOwnPlayerSlot) {
    VehicleDescriptor* type = BuggyType();
    CountingVehicle* first = Buggy(type, 0, 0);
    CountingVehicle* second = Buggy(type, 300, 0);
    CountingVehicle* parked = Buggy(type, -300, 0);
    first->SimpleMessage(MSG_VEHICLE_START);
    second->SimpleMessage(MSG_VEHICLE_START);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), first);
    EXPECT_EQ(gb.GetTimeAttackPlayer(1), second) << "the first slot was taken";

    // A vehicle that holds no slot (the broadcast 276 reaches it too).
    parked->SimpleMessage(MSG_RACE_END);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), first);
    EXPECT_EQ(gb.GetTimeAttackPlayer(1), second);

    // Emptying slot 1 leaves slot 0 as it is, and emptying slot 0 later works the same way:
    // holders aren't moved along.
    second->SimpleMessage(MSG_RACE_END);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), first);
    EXPECT_EQ(gb.GetTimeAttackPlayer(1), nullptr);
    first->SimpleMessage(MSG_RACE_END);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), nullptr);

    // One freed while it is driven gives its slot up too.
    second->SimpleMessage(MSG_VEHICLE_START);
    // Started in the opposite order this time, so second holds slot 0 and first holds slot 1.
    first->SimpleMessage(MSG_VEHICLE_START);
    EXPECT_EQ(gb.GetTimeAttackPlayer(1), first);
    // Freed without MSG_RACE_END, so the clearing of the slot must come from the freeing itself.
    // first must not be used after this.
    maker.Free(first);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), second);
    EXPECT_EQ(gb.GetTimeAttackPlayer(1), nullptr) << "no pointer left to a freed vehicle";
}

// Each case puts one wall contact with a recording prop on the vehicle and varies only the speed.
// At 1000 the prop is knocked but not shattered, so the threshold is exclusive. Standing still,
// the contact sends nothing and the result is false, whereas having no contact at all gives true;
// the result therefore doesn't say whether something was touched.
TEST_F(VehicleTest, TouchedPropsAreKnockedAndAboveTheShatterSpeedShatteredFirst) {
    CountingVehicle* v = Buggy(BuggyType());
    IdRecorder glass;
    QECollisionInfo info;
    info.prop = &glass;
    QEMessage extra;
    // An id of the test's own, to find the extra message's place in the list: after the knock and
    // before the reaction.
    extra.id = 999;
    const int shatterExtended = MSG_SHATTER_EXTENDED;
    const struct {
        float speed;
        bool wantResult;
        std::vector<int> wantIds;
    } cases[] = {
        {0.0f, false, {}},
        {1000.0f, true, {MSG_KNOCK, 999, CSReactionMSG::kId}},
        {1001.0f, true, {shatterExtended, 271, MSG_KNOCK, 999, CSReactionMSG::kId}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        glass.ids.clear();
        // Without this the contacts of earlier cases would remain, and the prop could be sent its
        // messages more than once.
        v->pBoxCollision->ResetResults();
        QECollisionResult r;
        r.Init();
        r.hit = 1;
        r.info = &info;
        r.normal = V3(-1, 0, 0);
        r.pos = V3(20, 10, 0);
        v->pBoxCollision->wall.Add(&r);
        // Set for each case, so the test doesn't rely on the vehicle keeping the pointer after a
        // call.
        v->pExtraCollisionMessage = &extra;
        // Written directly because no physics update runs here to derive it from the velocity.
        v->pPhysics->horizontalSpeed = c.speed;
        EXPECT_EQ(v->HandleCollisions(), c.wantResult);
        EXPECT_EQ(glass.ids, c.wantIds);
    }
    // Without contacts: true, and nothing is sent.
    v->pBoxCollision->ResetResults();
    glass.ids.clear();
    EXPECT_TRUE(v->HandleCollisions());
    EXPECT_TRUE(glass.ids.empty());
}

TEST_F(VehicleTest, TheKnockCarriesTheSpeedAgainstTheNormal) {
    CountingVehicle* v = Buggy(BuggyType());
    class Crate : public QEProp {
    public:
        void Message(QEMessage* m) override {
            // The id must be checked before the cast: the prop also receives other messages, which
            // aren't KnockMessage objects.
            if (m->id == MSG_KNOCK) {
                knock = *static_cast<KnockMessage*>(m);
            }
        }
        // Held by value, since the message itself needn't outlive the call that delivers it.
        KnockMessage knock;
    } crate;
    QECollisionInfo info;
    info.prop = &crate;
    v->pBoxCollision->ResetResults();
    QECollisionResult r;
    r.Init();
    r.hit = 1;
    r.info = &info;
    r.normal = V3(0, 0, 1);
    // Listed as a floor contact this time, which shows that knocks aren't limited to walls.
    v->pBoxCollision->floor.Add(&r);
    v->pPhysics->horizontalSpeed = 500.0f;
    v->HandleCollisions();
    // The knock is the speed times the reversed normal: 500 * -(0, 0, 1) = (0, 0, -500), away from
    // the vehicle.
    EXPECT_EQ(crate.knock.velocity.z, -500.0f);
    EXPECT_EQ(crate.knock.pSource, v);
    EXPECT_EQ(crate.knock.bFlagC, 1);
}

// Swapping the two back points reverses the winding of the triangle. With the front at z -30 and
// the back points at x 20 and -20, z 30, the cross product of the edges from the front has y -2400
// in one order and +2400 in the other, yet the ground normal must point up for both.
TEST_F(VehicleTest, FlatGroundIsUpForEitherOrderOfTheBackPoints) {
    const struct {
        const char* model;
        float x;
    } cases[] = {{"TestBuggy", 0.0f}, {"TestBuggyFlipped", 500.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        CountingVehicle* v = Buggy(BuggyType("", c.model), c.x, 0.0f);
        v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        Frames(v, 4);
        // An assertion, because the normal and angles below say nothing about the ground before
        // the vehicle has touched it.
        ASSERT_TRUE(v->pBoxCollision->HasHitFloor());
        EXPECT_NEAR(v->groundNormal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(v->pPhysics->rotation.z, 0.0f, 1e-3f) << "no roll on flat ground";
        // Compared as the smallest angle, so a pitch stored just below a full turn also counts as
        // level.
        EXPECT_NEAR(PXMath_GetSmallestAngle(v->pPhysics->rotation.x, 0.0f), 0.0f, 1e-3f) << "no pitch";
        // Gives up the player slot, so the next model's vehicle starts from the same situation.
        v->SimpleMessage(MSG_RACE_END);
    }
}

TEST_F(VehicleTest, APlainVehicleAnswersItsSpeedUnprotected) {
    CountingVehicle* v = Buggy(BuggyType());
    v->pPhysics->velocity = V3(3, 4, 5);
    GetSpeedMsg m;
    // The flag and the mass start with values the answer must not have, so a field left unwritten
    // fails.
    m.bProtected = 1;
    m.mass = 7.0f;
    v->Message(&m);
    EXPECT_EQ(m.velocity.x, 3.0f);
    EXPECT_EQ(m.velocity.z, 5.0f);
    EXPECT_EQ(m.mass, 1.0f);
    EXPECT_EQ(m.bProtected, 0);
}

TEST_F(VehicleTest, FullThrottleDrivesAheadAndBouncesOffTheWall) {
    // Facing +X (yaw pi/2 turns forward (0, 0, -1) to (+1, 0, 0)), 1500
    // units from the wall.
    CountingVehicle* v = Buggy(BuggyType(), 500.0f, 0.0f, 1.5707963f);
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    input.controls[Vehicle::CONTROL_ACCELERATE] = 1.0f;
    float lastX = v->GetPos().x;
    bool bHitWall = false;
    // With no friction, 800 of acceleration reaches the cap of 1200 after 1.5 s and 900 units; the
    // other 600 take 0.5 s. That is about 120 frames of 1/60 s, so 240 leaves room for losses.
    for (int i = 0; i < 240 && !bHitWall; i++) {
        Frames(v, 1);
        // Checked up to and including the frame of the hit; the slack is for rounding only.
        EXPECT_GE(v->GetPos().x, lastX - 1e-3f);
        lastX = v->GetPos().x;
        bHitWall = v->pPhysics->HasFlag(VehiclePhysicsObject::FLAG_HIT_WALL);
    }
    ASSERT_TRUE(bHitWall);
    EXPECT_LT(v->GetPos().x, 2000.0f);
    EXPECT_NEAR(v->GetPos().y, 1.0f, 2.0f) << "on the floor";
    EXPECT_NEAR(v->GetPos().z, 0.0f, 1.0f) << "straight ahead";
}

TEST_F(VehicleTest, TheTypeReadsItsKeysAndRefusesAMaxSpeedOfNoSize) {
    // Only the model is given, so the values that follow are the type's defaults.
    VehicleDescriptor* plain = maker.Type<VehicleDescriptor, Vehicle>("Model = TestBuggy\n");
    EXPECT_EQ(plain->AccelerationRate, 100.0f);
    EXPECT_EQ(plain->pPhysics->maxSpeed, 500.0f);
    EXPECT_EQ(plain->pPhysics->rotateRate, 7.5f) << "1.5 times 5";
    EXPECT_EQ(plain->collision.radius, 50.0f);
    EXPECT_EQ(plain->collision.maxIterations, 10);
    EXPECT_EQ(plain->controlScheme, VehicleDescriptor::SCHEME_BUTTON);
    // Masked, so the type may carry further search bits without failing.
    EXPECT_EQ(plain->searchMask & (PROP_Controllable | PROP_Vehicle | PROP_ExplodeMsg),
              (u32)(PROP_Controllable | PROP_Vehicle | PROP_ExplodeMsg));
    EXPECT_EQ(plain->sounds.sndPowerUp, 378);

    VehicleDescriptor* buggy = BuggyType("BounceOffRate = 0.5\n");
    EXPECT_EQ(buggy->pPhysics->maxSpeed, 1200.0f);
    EXPECT_EQ(buggy->pPhysics->rotateRate, 2.5f);
    EXPECT_EQ(buggy->collision.heightOffset, 20.0f) << "the second radius follows the first";
    EXPECT_STREQ(buggy->refPointBL, "r_buggy_bl");
    CountingVehicle* v = Buggy(buggy);
    // The restitution is 1 plus BounceOffRate: 1 + 0.5 = 1.5.
    EXPECT_EQ(v->pBoxCollision->wallRestitution, 1.5f);
    EXPECT_EQ(v->pBoxCollision->speedThreshold, 1000.0f);
    EXPECT_EQ(v->pBoxCollision->ignoredTypes, (u32)PROP_Knockable);
    EXPECT_EQ(v->pBoxCollision->fastIgnoredTypes, (u32)PROP_Ignorable);
    for (int i = 0; i < 3; i++) {
        // An index of 0 or more means that the reference point's name was found in the model.
        EXPECT_GE(v->refPointIndex[i], 0) << i;
    }

    for (const char* bad : {"MaxSpeed = 0\n", "MaxSpeed = -5\n"}) {
        SCOPED_TRACE(bad);
        VehicleDescriptor* d = maker.Type<VehicleDescriptor, Vehicle>(std::string("Model = TestBuggy\n") + bad);
        EXPECT_EQ(d->pPhysics->maxSpeed, 1.0f) << "a divisor: raised to 1";
    }
}

// Drives types with absent models, unknown keys, keys without values and numbers out of range. The
// values need not be sensible, but velocity and yaw must stay finite in every frame, since a
// single NaN would carry on into the frames after it.
TEST_F(VehicleTest, MalformedTypesStillDriveWithoutNaNs) {
    const char* const types[] = {
        "Model = NoSuchModel\nMaxSpeed = 0\n",
        "Model = TestBuggy\nMaxSpeed = -5\nAccelerationRate = -800\nGravity = 980\nBrakingPower = -1\n",
        "Model = TestBuggy\nrefPointF = nosuch\nrefPointBL\nObjectRadius = 0\nRotateRate = 0\n",
        "Model = TestBuggy\nNoSuchKey = 1\nMaxSpeed = words\nbUpdateRollWithGround = false\n",
    };
    for (const char* lines : types) {
        SCOPED_TRACE(lines);
        VehicleDescriptor* type = maker.Type<VehicleDescriptor, CountingVehicle>(lines);
        // Must hold before driving because the maximum speed is used as a divisor, also where the
        // text isn't a number.
        ASSERT_GT(type->pPhysics->maxSpeed, 0.0f);
        CountingVehicle* v = Buggy(type, 0.0f, 0.0f);
        v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        for (int frame = 0; frame < 30; frame++) {
            // Frames 0 to 19 accelerate and 20 to 29 brake, so both pedals are tried on each type.
            input.controls[Vehicle::CONTROL_ACCELERATE] = frame < 20 ? 1.0f : 0.0f;
            input.controls[Vehicle::CONTROL_BRAKE] = frame >= 20 ? 1.0f : 0.0f;
            // The stick changes sides every frame, 1 on odd and -0.5 on even ones, to work the
            // steering in both directions.
            input.leftStickX = frame % 2 ? 1.0f : -0.5f;
            // Dividing a move by this frame time would give infinity or NaN, which the checks
            // below would catch in the same frame.
            gUpdateTimeDelta = frame == 10 ? 0.0f : kDt; // one frame of no time
            Frames(v, 1);
            const QEVector3 vel = v->pPhysics->velocity;
            ASSERT_TRUE(std::isfinite(vel.x) && std::isfinite(vel.y) && std::isfinite(vel.z)) << frame;
            ASSERT_TRUE(std::isfinite(v->pPhysics->rotation.y)) << frame;
        }
        gUpdateTimeDelta = kDt;
        v->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        // The slot has to be empty again before the next type's vehicle starts.
        EXPECT_EQ(gb.GetTimeAttackPlayer(0), nullptr);
    }
}
