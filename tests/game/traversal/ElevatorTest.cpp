// The elevator: where it starts, Up and Down taken only where they turn it,
// the move sound let go before the stop and the stop sound on arrival,
// riders of one type carried up and put off by another type, riders
// carried through the overshoot, and a model without the post refused.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <vector>

#include "TraversalWorld.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/traversal/Elevator.h"

namespace {

// Each type sets up one case. Lift sets off by itself after its wait; Called has no wait time and
// stays in WAIT until a message moves it; Loud adds the two sounds and the distance before the
// stop at which the hum ends; Postless uses a model that lacks the post.
const char* const kTypes = "[Lift]\nalias = CLS_Elevator\nModel = Lift\nwaitTime = 1\n"
                           "[Called]\nalias = CLS_Elevator\nModel = Lift\nwaitTime = 0\n"
                           "[Loud]\nalias = CLS_Elevator\nModel = Lift\nwaitTime = 1\nmoveSound = Hum\n"
                           "stopSound = Clunk\nmoveSoundFadeOutTime = 40\n"
                           "[Postless]\nalias = CLS_Elevator\nModel = Slab\nwaitTime = 1\n";

class ElevatorWorld : public TraversalWorld {
protected:
    void SetUp() override {
        TraversalWorld::SetUp();
        StartVoices();
        // These descriptors get no Init here, and Riders links new props in front of
        // pFirstInstance, so the list must start out empty.
        crateType.pFirstInstance = barrelType.pFirstInstance = nullptr;
        StartScene(kTypes);
    }
    void TearDown() override {
        TraversalWorld::TearDown();
        StopVoices();
    }

    // Takes the last prop in the scene as the one just loaded, and the cast is unchecked, so type
    // must name one of the elevator types. Keys must end in a line break, because the closing
    // brace follows them directly.
    Elevator* Place(const char* type, const char* keys = "") {
        LoadChunk(std::string("[") + type + "] {\n pos = 0 0 0\n" + keys + "}\n");
        return static_cast<Elevator*>(scene.props.back());
    }
    // Frames until the lift's state is s (at most n); false when it never is.
    bool RunTo(Elevator* e, int s, int n = 2000) {
        // The state is tested before each frame, so a lift already in state s returns true without
        // being moved.
        for (int i = 0; i < n && e->state != s; i++) {
            Frames(e, 1);
        }
        return e->state == s;
    }
    // Riders that belong to a type of their own, linked as its instances.
    std::vector<RiderProp*> Riders(QEPropDescriptor* type, int n, float y) {
        std::vector<RiderProp*> out;
        for (int i = 0; i < n; i++) {
            // Riders stand 100 apart in x. Each is put at the head of the instance list, so that
            // list runs in the opposite order to the returned vector.
            RiderProp* r = Rider(100.0f * i, y, 0.0f);
            r->pDescriptor = type;
            r->pNextInstance = type->pFirstInstance;
            type->pFirstInstance = r;
            out.push_back(r);
        }
        return out;
    }

    // Outlive the lifts: a lift puts its riders' type off when taken down.
    QEPropDescriptor crateType, barrelType;
};

TEST_F(ElevatorWorld, TheStartHeightIsHeldBetweenTheStopsAndAboveTheTopStartsThere) {
    struct Case {
        const char* keys;
        float height;
        bool bAtTop;
    } cases[] = {
        {" startHeight = 900\n", 400.0f, true},
        {" startHeight = 400\n", 400.0f, true},
        {" startHeight = 10\n", 50.0f, false},
        {" startHeight = 200\n", 200.0f, false},
    };
    // The stops are at 50 and 400: 900 is cut to 400, 10 is raised to 50, and 200 stays as it is
    // but does not count as the top, so that lift first goes up.
    for (const Case& c : cases) {
        Elevator* e = Place("Lift", c.keys);
        EXPECT_FLOAT_EQ(e->height, c.height) << c.keys;
        EXPECT_EQ(e->bAtTop, c.bAtTop) << c.keys;
        // The post hangs 650 below the height: at the top stop its y is 400 - 650 = -250.
        EXPECT_FLOAT_EQ(e->postMatrix.Translation3()->y, c.height - 650.0f) << c.keys;
        // The first move goes the other way from where it stands.
        ASSERT_TRUE(RunTo(e, c.bAtTop ? Elevator::GOING_DOWN : Elevator::GOING_UP)) << c.keys;
    }
}

TEST_F(ElevatorWorld, UpAndDownAreTakenOnlyWhereTheyTurnTheLift) {
    struct Case {
        const char* keys;
        int firstMessage; // 0: none
        int message;
        int state; // after the message
    } cases[] = {
        {"", 0, MSG_ELEVATOR_DOWN, Elevator::WAIT},                       // waiting at the bottom
        {"", 0, MSG_ELEVATOR_UP, Elevator::GOING_UP},
        {" startHeight = 400\n", 0, MSG_ELEVATOR_UP, Elevator::WAIT},     // waiting at the top
        {" startHeight = 400\n", 0, MSG_ELEVATOR_DOWN, Elevator::GOING_DOWN},
        {"", MSG_ELEVATOR_UP, MSG_ELEVATOR_UP, Elevator::GOING_UP},       // already rising
        {"", MSG_ELEVATOR_UP, MSG_ELEVATOR_DOWN, Elevator::GOING_DOWN},
        {" startHeight = 400\n", MSG_ELEVATOR_DOWN, MSG_ELEVATOR_DOWN, Elevator::GOING_DOWN},
        {" startHeight = 400\n", MSG_ELEVATOR_DOWN, MSG_ELEVATOR_UP, Elevator::GOING_UP},
    };
    for (const Case& c : cases) {
        Elevator* e = Place("Called", c.keys);
        // More than three seconds, to show that the lift does not set off by itself before the
        // call.
        Frames(e, 200);
        ASSERT_EQ(e->state, Elevator::WAIT) << "with no wait time it waits for a call";
        if (c.firstMessage) {
            Send(e, c.firstMessage);
            // Lets the lift get under way, so that the speed taken below can tell an ignored call
            // from one that starts the move again.
            Frames(e, 2);
        }
        const float speed = e->speed;
        Send(e, c.message);
        EXPECT_EQ(e->state, c.state) << c.keys << c.firstMessage << " " << c.message;
        // True only for the rows that repeat the call already being carried out, because 0 stands
        // for no first message.
        if (c.firstMessage == c.message) {
            EXPECT_FLOAT_EQ(e->speed, speed) << "an ignored call keeps the speed";
        }
    }
}

TEST_F(ElevatorWorld, TheMoveSoundIsLetGoBeforeTheStopAndTheStopSoundPlaysOnArrival) {
    Elevator* e = Place("Loud");
    ASSERT_TRUE(RunTo(e, Elevator::GOING_UP));
    EXPECT_EQ(std::count(voices.played.begin(), voices.played.end(), 7), 1) << "the hum starts with the move";
    // Stays negative if the move sound is never let go, which then fails the lower bound below.
    float letGo = -1.0f;
    while (e->state == Elevator::GOING_UP) {
        // Compares the flag before and after one frame to catch the moment it drops. If it dropped
        // only on arrival, the height noted would be 400 and the check for less than 400 would
        // fail.
        const bool bWas = e->bMoving;
        Frames(e, 1);
        if (bWas && !e->bMoving) {
            letGo = e->height;
        }
    }
    // The Loud type sets moveSoundFadeOutTime to 40, and the test reads it as a distance: the
    // sound may end no lower than 360.
    EXPECT_GE(letGo, 400.0f - 40.0f);
    EXPECT_LT(letGo, 400.0f) << "let go before the top";
    EXPECT_EQ(e->state, Elevator::SHUDDER);
    ASSERT_FALSE(voices.played.empty());
    EXPECT_EQ(voices.played.back(), 9);
    // Half a second is 30 frames; the limit of 40 leaves a little room.
    EXPECT_TRUE(RunTo(e, Elevator::WAIT, 40)) << "the shudder lasts half a second";
    EXPECT_FLOAT_EQ(e->height, 400.0f);
    EXPECT_FLOAT_EQ(e->speed, 0.0f);
}

TEST_F(ElevatorWorld, CratesOfOneTypeRiseTogetherAndABarrelPutsThemOff) {
    // The crates start at 60 while the lift stands at 50. The ten units between them must survive
    // the ride, so riders are moved by what the lift gains and not set to its height.
    std::vector<RiderProp*> crates = Riders(&crateType, 2, 60.0f);
    Elevator* e = Place("Called");
    for (RiderProp* c : crates) {
        ASSERT_TRUE(c->Board(e));
    }
    EXPECT_EQ(e->riderCount, 2);
    Send(e, MSG_ELEVATOR_UP);
    Frames(e, 30);
    const float risen = e->height - 50.0f;
    ASSERT_GT(risen, 0.0f);
    for (RiderProp* c : crates) {
        EXPECT_NEAR(c->matrix.Translation3()->y, 60.0f + risen, 0.01f);
    }
    // Placed level with the risen crates, so only its type sets it apart from them.
    RiderProp* barrel = Riders(&barrelType, 1, 60.0f + risen)[0];
    ASSERT_TRUE(barrel->Board(e));
    for (RiderProp* c : crates) {
        EXPECT_EQ(c->Count(MSG_PLATFORM_DETACH), 1);
    }
    // The barrel replaces both crates; it is not added to them as a third rider.
    EXPECT_EQ(e->riderCount, 1);
    const float crateY = crates[0]->matrix.Translation3()->y;
    Frames(e, 5);
    EXPECT_FLOAT_EQ(crates[0]->matrix.Translation3()->y, crateY) << "put off, no longer carried";
    // The barrel has gone on rising, so the crates stand still because they were put off and not
    // because the lift stopped.
    EXPECT_GT(barrel->matrix.Translation3()->y, 60.0f + risen);
    barrel->Leave(e);
    // The last rider to leave clears the rider pointer as well as the count.
    EXPECT_EQ(e->rider, nullptr);
    EXPECT_EQ(e->riderCount, 0);
}

TEST_F(ElevatorWorld, RidersFollowTheOvershootOnArrival) {
    // Starts at the lift's own bottom height, so the difference between crate and lift should stay
    // zero all the way.
    RiderProp* crate = Riders(&crateType, 1, 50.0f)[0];
    Elevator* e = Place("Lift");
    ASSERT_TRUE(crate->Board(e));
    ASSERT_TRUE(RunTo(e, Elevator::SHUDDER));
    float highest = 0.0f;
    while (e->state == Elevator::SHUDDER) {
        Frames(e, 1);
        // Starting from zero, this keeps only the swing above the stop and ignores any dip below
        // it.
        highest = fmaxf(highest, e->height - 400.0f);
        EXPECT_NEAR(crate->matrix.Translation3()->y - e->height, 0.0f, 0.01f) << "at " << e->height;
    }
    // Without a real overshoot the following check in the loop would prove nothing.
    EXPECT_GT(highest, 1.0f) << "the lift overshoots its stop";
    EXPECT_FLOAT_EQ(e->height, 400.0f);
}

// A crystal double: the link field the host's list runs through; a
// shattered crystal leaves its host's list, as the real one does.
struct Crystal : RiderProp {
    void Message(QEMessage* m) override {
        // Recorded first, so Count still sees the message once the crystal has left the list.
        RiderProp::Message(m);
        if (m->id == MSG_SHATTER && host) {
            // The crystal takes itself out while the message is being handled, so the host's list
            // shrinks while the lift is still shattering its ice.
            host->RemoveIceCrystal(this);
        }
    }
    QEProp* link = nullptr;
    GameProp* host = nullptr;
};

TEST_F(ElevatorWorld, IceOnTheLiftShattersAsSoonAsItMoves) {
    // The services are global, so the whole table is saved here and put back at the end for the
    // tests that follow.
    const CharacterServices saved = gCharacterServices;
    // Gives the host the address of the link field so that it can chain the crystals. The cast
    // holds only because every crystal added in this test is a Crystal.
    gCharacterServices.IceCrystalLink = [](QEProp* c) { return &static_cast<Crystal*>(c)->link; };
    Elevator* e = Place("Called");
    // These are locals and die before the fixture takes the lift down, so both must have left its
    // list by the end of the test.
    Crystal a, b;
    b.SetPos(300.0f, 0.0f, 0.0f); // apart: a new crystal shatters its close neighbours
    a.host = b.host = e;
    e->AddIceCrystal(&a);
    e->AddIceCrystal(&b);
    Frames(e, 60);
    EXPECT_EQ(e->IceCrystalCount(), 2) << "a waiting lift keeps its ice";
    EXPECT_EQ(a.Count(MSG_SHATTER) + b.Count(MSG_SHATTER), 0);
    Send(e, MSG_ELEVATOR_UP);
    // A single frame of movement has to be enough to clear the ice.
    Frames(e, 1);
    EXPECT_EQ(a.Count(MSG_SHATTER), 1);
    EXPECT_EQ(b.Count(MSG_SHATTER), 1);
    EXPECT_EQ(e->IceCrystalCount(), 0);
    gCharacterServices = saved;
}

TEST_F(ElevatorWorld, ALiftWithoutItsPostStandsStill) {
    Elevator* e = Place("Postless");
    EXPECT_FALSE(e->GetDescriptor()->bUsable);
    Send(e, MSG_ELEVATOR_UP);
    // Five seconds is well past the wait time of one, so neither the call nor the lift's own timer
    // has moved it from the bottom stop.
    Frames(e, 300);
    EXPECT_FLOAT_EQ(e->height, 50.0f);
}

TEST_F(ElevatorWorld, FunctionOffHoldsTheLiftWhereItIs) {
    Elevator* e = Place("Called");
    Send(e, MSG_ELEVATOR_UP);
    Frames(e, 10);
    // Taken while the lift is rising; the exact match after another second shows that it stops at
    // once, without running on.
    const float h = e->height;
    Send(e, PROPFLAG_MSG_FUNCTION_OFF);
    Frames(e, 60);
    EXPECT_FLOAT_EQ(e->height, h);
}

} // namespace
