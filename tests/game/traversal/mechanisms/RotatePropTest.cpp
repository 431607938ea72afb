// The rotate prop: locking within 0.033 rad, the shorter way round, a
// locked prop deaf to boomerangs but biting, the reactTypes words, the
// water-only requests, riders turned with it and Reset.
#include "game/traversal/mechanisms/RotateProp.h"

#include <math.h>

#include "MechanismWorld.h"
#include "framework/PXMath.h"
#include "framework/support/PondDouble.h"
#include "game/props/hits/Target.h"

namespace {

// Steps a rotate prop through its states by message and by frame, and checks its state, yaw and
// answers after each step. Gate loads one prop into the scene, Hit starts a turn and Ask counts
// the answers to a target request. A hit takes the prop from default to rotating, the frames carry
// it to locked, and Reset returns it to default at its placed yaw. The types below differ in their
// reactTypes words, which decide the requests a prop answers.
const char* const kTypes = "[Gate]\nalias = CLS_RotateProp\nModel = Slab\nreactTypes = RANG bite\nsndRotate = Loop\n"
                           "[Deaf]\nalias = CLS_RotateProp\nModel = Slab\n";

class RotateWorld : public MechanismWorld {
protected:
    // The scene starts on the first call and is kept, so one test can load several props into it.
    // The newest prop is taken from the back of the list by an unchecked cast, so the loaded type
    // must be a CLS_RotateProp that adds no other prop after itself.
    RotateProp* Gate(const char* type, const char* lines) {
        if (!bSceneUp) {
            StartScene(kTypes);
        }
        LoadChunk(std::string("[") + type + "] {\n pos = 0 100 -200\n" + lines + "}\n");
        return static_cast<RotateProp*>(scene.props.back());
    }
    static void Hit(RotateProp* p) {
        BoomerangMessage m;
        p->Message(&m);
    }
    // Returns the number of answers, so 0 means refused. The inner checks don't stop the test on
    // failure, and the caller still gets its count.
    static unsigned Ask(RotateProp* p, int id, bool bWaterOnly = false) {
        TargetRequestMsg m;
        m.Init(id);
        m.bWaterOnly = bWaterOnly ? 1 : 0;
        p->Message(&m);
        if (m.answers.added) {
            EXPECT_EQ(m.answers.GetItem(0).pProp, p);
            EXPECT_EQ(m.answers.GetItem(0).flags[2], 0);
        }
        return m.answers.added;
    }
};

TEST_F(RotateWorld, AHitTurnsItTheShorterWayAndItLocksWithin0033) {
    struct Case {
        const char* lines;
        float start, target;
        int lockFrames; // at most
    } cases[] = {
        {" rot = 0 0.1 0\n targetYaw = 0.12\n", 0.1f, 0.12f, 1},  // within 0.033: locks on the first update
        {" rot = 0 0.1 0\n targetYaw = 6.0\n", 0.1f, 6.0f, 200},  // the short way is down through 0
        {" rot = 0 6.0 0\n targetYaw = 1.0\n", 6.0f, 1.0f, 200},  // and up through 2 pi
    };
    for (const Case& c : cases) {
        RotateProp* p = Gate("Gate", c.lines);
        Frames(p, 5);
        EXPECT_EQ(p->GetState(), RotateProp::STATE_DEFAULT) << "nothing turns before a hit";
        Hit(p);
        ASSERT_EQ(p->GetState(), RotateProp::STATE_ROTATING);
        // Only the sign of this angle matters below. From 0.1 to 6.0 the short way is about 0.383
        // rad across 0, not 5.9; from 6.0 to 1.0 it is about 1.283 across 2 pi.
        const float way = PXMath_GetSmallestAngle(c.start, c.target);
        int frames = 0;
        float last = p->yaw;
        // The cap of 600 frames ends the loop for a prop that never locks, and the state check
        // after it then fails instead of the test hanging.
        while (p->GetState() == RotateProp::STATE_ROTATING && frames < 600) {
            Frames(p, 1);
            frames++;
            // One frame's step times the whole way is negative only when the two run in opposite
            // directions. The small slack admits rounding and a frame without movement.
            EXPECT_GE(PXMath_GetSmallestAngle(last, p->yaw) * way, -1e-5f) << c.lines << " never the long way";
            last = p->yaw;
        }
        EXPECT_EQ(p->GetState(), RotateProp::STATE_LOCKED) << c.lines;
        EXPECT_LE(frames, c.lockFrames) << c.lines;
        EXPECT_LT(fabsf(PXMath_GetSmallestAngle(p->yaw, c.target)), RotateProp::kLockAngle);
        EXPECT_FALSE(p->bTurning);
    }
}

TEST_F(RotateWorld, ALockedPropIgnoresBoomerangsButStillAnswersBites) {
    RotateProp* p = Gate("Gate", " targetYaw = 1.5\n");
    EXPECT_EQ(Ask(p, MSG_TARGET_REQUEST_RANG), 1u);
    Hit(p);
    Frames(p, 30);
    Hit(p); // a hit while turning restarts the turn toward the same yaw
    EXPECT_EQ(p->GetState(), RotateProp::STATE_ROTATING);
    EXPECT_FLOAT_EQ(p->turnTarget, 1.5f);
    Frames(p, 600);
    ASSERT_EQ(p->GetState(), RotateProp::STATE_LOCKED);
    const float yaw = p->yaw;
    Hit(p);
    Frames(p, 10);
    EXPECT_EQ(p->GetState(), RotateProp::STATE_LOCKED);
    // An exact comparison: a locked prop must not drift even by a rounding error after the hit.
    EXPECT_EQ(p->yaw, yaw);
    EXPECT_EQ(Ask(p, MSG_TARGET_REQUEST_RANG), 0u);
    EXPECT_EQ(Ask(p, MSG_TARGET_REQUEST_BITE), 1u);
    RotateProp* deaf = Gate("Deaf", "");
    EXPECT_EQ(Ask(deaf, MSG_TARGET_REQUEST_RANG) + Ask(deaf, MSG_TARGET_REQUEST_BITE), 0u)
        << "without rang or bite it offers itself to nobody";
    Send(p, MSG_RESET);
    EXPECT_EQ(p->GetState(), RotateProp::STATE_DEFAULT);
    EXPECT_FLOAT_EQ(p->yaw, 0.0f) << "back at the placed yaw";
}

TEST_F(RotateWorld, ReactTypesWordsSetAndClearBitsInAnyCase) {
    struct Case {
        const char* words;
        u32 bits;
    } cases[] = {
        {"rang rang-", 0},
        {"radizuPunch", TargetDescriptor::REACT_RADIZU_PUNCH},
        {"Hero/Radizuspin", TargetDescriptor::REACT_RADIZU_PUNCH},
        {"radizuPunch Hero/Radizuspin-", 0},
        {"RANG Bite foot-", TargetDescriptor::REACT_RANG | TargetDescriptor::REACT_BITE},
        {"radizuwater nonsense", TargetDescriptor::REACT_RADIZU_WATER},
        {"", 0},
    };
    std::string types;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        // The words belong to the type, not to the placed prop, so each case gets a type of its
        // own, T0 to T6, all defined before the one scene starts.
        types += "[T" + std::to_string(i) + "]\nalias = CLS_RotateProp\nModel = Slab\nreactTypes = " + cases[i].words +
                 "\n";
    }
    StartScene(types);
    std::string chunk;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        chunk += "[T" + std::to_string(i) + "] {\n pos = 0 100 -200\n}\n";
    }
    LoadChunk(chunk);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const std::string name = "T" + std::to_string(i);
        RotateProp* p = Get<RotateProp>(name.c_str());
        ASSERT_NE(p, nullptr) << name;
        RotatePropDescriptor* d = p->GetDescriptor();
        // Words apply from left to right and a trailing minus clears the bit, so "rang rang-" ends
        // at 0. Two names can share a bit: Hero/Radizuspin- clears what radizuPunch set. Unknown
        // words change nothing.
        EXPECT_EQ(d->reactTypes, cases[i].bits) << cases[i].words;
        // These types have no sndRotate line, so this is the default.
        EXPECT_EQ(d->sndRotate, (s32)RotatePropDescriptor::SOUND_ROTATE);
    }
}

TEST_F(RotateWorld, AWaterOnlyRequestIsAnsweredOnlyInsideWater) {
    RotateProp* p = Gate("Gate", "");
    EXPECT_EQ(Ask(p, MSG_TARGET_REQUEST_BITE, true), 0u);
    EXPECT_EQ(Ask(p, MSG_TARGET_REQUEST_BITE, false), 1u);
    // The pond comes after the first two requests, which show that the dry prop refuses because of
    // the water-only flag and not because of its type.
    Pond pond(QEVector(0, 100, -200), 400.0f);
    EXPECT_EQ(Ask(p, MSG_TARGET_REQUEST_BITE, true), 1u);
    EXPECT_EQ(Ask(p, MSG_TARGET_REQUEST_RANG, true), 1u);
}

TEST_F(RotateWorld, ARiderTurnsWithTheGateAndTheLoopPlaysWhileItTurns) {
    RotateProp* p = Gate("Gate", " targetYaw = 1.5707963\n");
    RiderProp* rider = Rider(50, 120, -200);
    ASSERT_TRUE(rider->Board(p));
    Hit(p);
    Frames(p, 2);
    // Two frames have passed but the count is 1: the loop starts once per turn, not once per
    // frame.
    EXPECT_EQ(Played(7), 1);
    Frames(p, 600);
    ASSERT_EQ(p->GetState(), RotateProp::STATE_LOCKED);
    const QEVector3 at = *rider->matrix.Translation3();
    // A quarter turn of positive yaw takes +x to +z.
    EXPECT_NEAR(at.x, 0.0f, 2.0f);
    // The rider starts 50 along +x from the gate and ends 50 along +z, at -200 + 50 = -150. The
    // gate may lock up to 0.033 rad short, which shifts a rider at radius 50 by up to 1.65, hence
    // the tolerance of 2.
    EXPECT_NEAR(at.z, -150.0f, 2.0f);
}

} // namespace
