// The hero's state machine on a placed hero whose 21 states are swapped
// for recording ones (same names, ids and mediums): the change order and
// the refusals of TryChangeState, what every change resets (ability word,
// gravity, terminal velocity, hand animations, camera messages, medium,
// bWasInAir), the frame's Update then Transition, the teardown, and the
// stand-in states of the real table.
#include "game/hero/ZuState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/input/InputRegistry.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/hero/ZuRig.h"

namespace {

// The creators make the states without arguments, so a state reaches the fixture's log through
// this pointer. It must be set whenever a recording state can run, because Log does not test it
// for null.
std::vector<std::string>* gLog = nullptr;

void Log(const std::string& s) { gLog->push_back(s); }

// Ability words are compared as hex text so that a failure prints readable bits. Eight digits and
// the terminator fit well within the 16 characters.
std::string Hex(u32 v) {
    char b[16];
    snprintf(b, sizeof(b), "%x", v);
    return b;
}

// Logs every call; Exit spoils what OnStateChange must reset, so Enter
// shows whether it ran in between.
class RecState : public ZuState {
public:
    void Init(Zu* zu) override {
        ZuState::Init(zu);
        Log("Init" + std::to_string(id));
    }
    void Deinit() override { Log("Deinit" + std::to_string(id)); }
    void Enter(QEMessage* msg) override {
        // The line shows what the new state finds on entry: the previous state, the gravity and
        // the message, if there is one. Gravity reads 2700 when the reset ran after Exit, and
        // would read 5 if it had not.
        Log("Enter" + std::to_string(id) + " from " + std::to_string(pZu->GetPreviousState()) + " gravity " +
            std::to_string((int)pZu->gravity) + (msg ? " msg " + std::to_string(msg->id) : ""));
    }
    void Exit() override {
        Log("Exit" + std::to_string(id));
        pZu->gravity = 5.0f;
    }
    void Update() override {
        Log("Update" + std::to_string(id));
        // Lets a test change state from inside Update. The change is not forced, so a state that
        // is already the wanted one is refused and does not enter itself again.
        if (nextFromUpdate >= 0) {
            pZu->TryChangeState(true, (u32)nextFromUpdate, nullptr, false);
        }
    }
    void Transition() override { Log("Transition" + std::to_string(id)); }
    void Message(QEMessage* msg) override {
        Log("Message" + std::to_string(id) + " " + std::to_string(msg->id));
        // Passed on to the base, which turns an input message into a HandleInput call and writes
        // the answer.
        ZuState::Message(msg);
    }

    // One value for all the states; below zero means no change. Being static it outlives a test,
    // so SetUp puts it back to -1.
    static int nextFromUpdate;
};
int RecState::nextFromUpdate = -1;

// A state that handles input: the base Message answers with HandleInput.
class InputState : public RecState {
public:
    bool HandleInput(InputController*) override { return true; }
};

// The hero is placed with the real table first and its machine is then rebuilt on recording
// states. Each test therefore starts in no state, with an empty log, and the first change has
// nothing to exit.
class ZuStateTest : public ZuWorld {
protected:
    void SetUp() override {
        ZuWorld::SetUp();
        gLog = &log;
        RecState::nextFromUpdate = -1;
        zu = PlaceZu(ZuType());
        // The camera that came with the hero is kept, since it has to be back in place when the
        // hero is taken down.
        placedCamera = zu->pCamera;
        zu->pCamera = &camera;
        // The recording table: the real rows' names, ids and mediums.
        for (int i = 0; i < Zu::NUM_STATES; i++) {
            rows[i] = Zu::stateCreators[i];
            // Move alone gets the state that handles input, which leaves Idle as its counterpart
            // that does not.
            rows[i].Create = i == Zu::STATE_MOVE ? &ZuStateCreator<InputState>::Create
                                                 : &ZuStateCreator<RecState>::Create;
        }
        // The real states are taken down before Init makes the recording ones in their place.
        zu->stateMachine.Deinit();
        zu->stateMachine.Init(zu, rows, Zu::NUM_STATES);
        // Drops the 21 Init lines just logged.
        log.clear();
    }
    void TearDown() override {
        // The hero's own camera goes with it, not the recording one.
        if (zu) {
            zu->pCamera = placedCamera;
        }
        ZuWorld::TearDown();
        // Cleared last, because the base teardown takes the heroes down and their states still
        // log.
        gLog = nullptr;
    }
    // Each entry is followed by a semicolon and a space, the last one too, so the expected strings
    // end in the same way.
    std::string Joined() const {
        std::string s;
        for (const std::string& l : log) {
            s += l + "; ";
        }
        return s;
    }

    Zu* zu = nullptr;
    PXCamera* placedCamera = nullptr;
    RigCamera camera;
    // A copy of the real rows with Create replaced, so names, ids and mediums stay those of the
    // game.
    ZuStateCreatorTableEntry rows[Zu::NUM_STATES];
    std::vector<std::string> log;
};

TEST_F(ZuStateTest, InitMakesEveryStateInRowOrderAndEntersNone) {
    // A second hero is placed because zu no longer has the real table. It shares the type and gets
    // its states from its own Init.
    Zu* fresh = PlaceZu(zu->GetDesc());
    EXPECT_EQ(fresh->GetState(), -1);
    EXPECT_EQ(fresh->GetPreviousState(), -1);
    ASSERT_EQ(fresh->stateMachine.numStates, 21);
    for (int i = 0; i < Zu::NUM_STATES; i++) {
        const ZuState* s = fresh->stateMachine.GetStateObject(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->id, (u32)i);
        EXPECT_EQ(s->pZu, fresh);
        EXPECT_STREQ(s->name, Zu::stateCreators[i].name);
    }
    // Names checked at literal numbers, so that a reordered table fails here even though it still
    // agrees with itself.
    EXPECT_STREQ(fresh->stateMachine.GetStateObject(14)->name, "Death");
    EXPECT_STREQ(fresh->stateMachine.GetStateObject(18)->name, "Ruzezidir");
    // 21 is one past the last id and yields null.
    EXPECT_EQ(fresh->stateMachine.GetStateObject(21), nullptr);
}

// The condition is tested before force, so a false one refuses even a forced change. A refused
// change leaves no trace: neither Exit nor Enter is logged.
TEST_F(ZuStateTest, TryChangeStateRefusesTheSameIdUnlessForced) {
    QEMessage msg;
    msg.id = 77;
    EXPECT_FALSE(zu->TryChangeState(false, Zu::STATE_IDLE, nullptr, true)) << "condition false";
    EXPECT_EQ(zu->GetState(), -1);
    EXPECT_TRUE(zu->TryChangeState(true, Zu::STATE_IDLE, &msg, false));
    // There is no Exit line, since no state was current.
    EXPECT_EQ(Joined(), "Enter1 from -1 gravity 2700 msg 77; ");
    log.clear();
    EXPECT_FALSE(zu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false));
    EXPECT_TRUE(log.empty()) << Joined();
    EXPECT_TRUE(zu->TryChangeState(true, Zu::STATE_IDLE, nullptr, true));
    EXPECT_EQ(Joined(), "Exit1; Enter1 from 1 gravity 2700; ") << "Exit, the reset, Enter";
    log.clear();
    EXPECT_TRUE(zu->TryChangeState(true, Zu::STATE_JUMP, nullptr, false));
    EXPECT_EQ(Joined(), "Exit1; Enter2 from 1 gravity 2700; ");
    EXPECT_EQ(zu->GetState(), Zu::STATE_JUMP);
    EXPECT_EQ(zu->GetPreviousState(), Zu::STATE_IDLE);
}

// Reset exits the current state and then forgets it. Death is therefore entered from -1, where an
// ordinary change would have logged Move's id 0.
TEST_F(ZuStateTest, ResetExitsOnceAndChangesFromNoState) {
    zu->stateMachine.SetState(Zu::STATE_MOVE, nullptr);
    log.clear();
    zu->stateMachine.Reset(Zu::STATE_DEATH, nullptr);
    EXPECT_EQ(Joined(), "Exit0; Enter14 from -1 gravity 2700; ");
}

// The new word is 0x197f7 plus whatever was set of 0x80000000 and 0x4000. When 0x4000 is among
// them, bit 0 is cleared as well: 0x197f7 with 0x4000 is 0x1d7f7, and without bit 0 it is 0x1d7f6.
// All other old bits are lost, as the row of all ones shows.
TEST_F(ZuStateTest, EveryChangeResetsTheAbilityWordKeepingTheTopBitAndPutAway) {
    const struct {
        u32 before, want;
    } cases[] = {
        {0x0, 0x197f7},
        {0x197f7, 0x197f7},
        {0x2000 | 0x8 | 0x800, 0x197f7},      // the clear-after-reset bits are cleared
        {0x4000, 0x1d7f6},                    // put away stays, no throwing
        {0x4000 | 0x1, 0x1d7f6},
        {0x80000000u, 0x800197f7u},           // the top bit is kept
        {0x80004000u, 0x8001d7f6u},
        {0xffffffffu, 0x8001d7f6u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.before));
        zu->abilities = c.before;
        // Forced, so that the change runs for every row although Idle is already current after the
        // first.
        zu->TryChangeState(true, Zu::STATE_IDLE, nullptr, true);
        EXPECT_EQ(Hex(zu->abilities), Hex(c.want));
    }
}

TEST_F(ZuStateTest, EveryChangeResetsGravityTerminalVelocityRollAndHandAnimations) {
    QEAnim fake[5] = {};
    AnimEntry entries[Zu::NUM_ANIMS] = {};
    for (int i = 0; i < 5; i++) {
        // The five hand animations sit in entries 29 to 33: the throw with both hands, the two
        // single throws, then the two catches.
        entries[29 + i].anim = &fake[i];
    }
    zu->animManager.entries = entries;
    zu->animManager.count = Zu::NUM_ANIMS;
    // A set that differs from the expected one in every field but the last catch, so an untouched
    // set cannot pass.
    BoomerangManagerAnims swim = {0, &fake[4], {&fake[4], &fake[4]}, {&fake[4], &fake[4]}};
    zu->rangManager.SetAnims(&swim);
    zu->velocity = QEVector(10.0f, -5000.0f, 0.0f);
    // Far below the standard value. Had the speed been clamped before this was reset, the fall
    // would end at -100 and not at -3800.
    zu->terminalVelocity = 100.0f;
    zu->targetRoll = 0.7f;
    zu->TryChangeState(true, Zu::STATE_FALL, nullptr, false);
    EXPECT_EQ(zu->gravity, 2700.0f);
    EXPECT_EQ(zu->terminalVelocity, 3800.0f);
    EXPECT_EQ(zu->velocity.y, -3800.0f) << "clamped at once";
    EXPECT_EQ(zu->velocity.x, 10.0f);
    EXPECT_EQ(zu->targetRoll, 0.0f);
    const BoomerangManagerAnims& a = zu->rangManager.GetAnims();
    EXPECT_TRUE(a.bCatchFromWaist);
    EXPECT_EQ(a.pBothThrowAnim, &fake[0]);
    EXPECT_EQ(a.pThrowAnim[0], &fake[1]);
    EXPECT_EQ(a.pThrowAnim[1], &fake[2]);
    EXPECT_EQ(a.pCatchAnim[0], &fake[3]);
    EXPECT_EQ(a.pCatchAnim[1], &fake[4]);
    // The entries are locals of this test, so the manager lets go of them before they vanish.
    zu->animManager = {};
}

// The two messages go out in this order when the camera follows the hero and is not locked; either
// flag alone is enough to silence both.
TEST_F(ZuStateTest, CameraOverlayOnEveryChangeUnlessLockedOrNotFollowing) {
    const struct {
        u8 follow, locked;
        std::vector<int> want;
    } cases[] = {
        {1, 0, {MSG_GC2_PLAYER_ADJUST_ON, MSG_CAMERA_JUMP_OFFSET_SUSPEND}},
        {1, 1, {}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.follow) + std::to_string(c.locked));
        zu->bCameraFollow = c.follow;
        zu->bCameraLocked = c.locked;
        camera.ids.clear();
        zu->TryChangeState(true, Zu::STATE_IDLE, nullptr, true);
        EXPECT_EQ(camera.ids, c.want);
    }
}

TEST_F(ZuStateTest, MediumFollowsTheStateExceptForTheSevenThatKeepIt) {
    // Written out by hand and not read from the table, so a row whose medium changes is noticed.
    const std::vector<int> keepers = {Zu::STATE_BITE,  Zu::STATE_FIRST_PERSON, Zu::STATE_HURT,
                                      Zu::STATE_CLAIM, Zu::STATE_DEATH,        Zu::STATE_RUZEZIDIR,
                                      Zu::STATE_CLOSE_COMBAT};
    for (int id = 0; id < Zu::NUM_STATES; id++) {
        SCOPED_TRACE(Zu::stateCreators[id].name);
        // Puts the hero on the water surface before each state, a medium that a state with its own
        // medium replaces and a keeper leaves as it is.
        zu->TryChangeState(true, Zu::STATE_WATER_SURFACE, nullptr, false);
        ASSERT_EQ(zu->GetMedium(), Zu::MEDIUM_WATER_SURFACE);
        zu->TryChangeState(true, (u32)id, nullptr, true);
        const bool keeps = std::find(keepers.begin(), keepers.end(), id) != keepers.end();
        EXPECT_EQ(zu->stateMachine.GetMedium(id) == Zu::MEDIUM_NONE, keeps);
        EXPECT_EQ(zu->GetMedium(), keeps ? (int)Zu::MEDIUM_WATER_SURFACE : (int)zu->stateMachine.GetMedium(id));
    }
    // Ids on either side of the table are answered with 0 and do not read past its ends.
    EXPECT_EQ(zu->stateMachine.GetMedium(-1), 0u);
    EXPECT_EQ(zu->stateMachine.GetMedium(21), 0u);
    EXPECT_EQ(zu->stateMachine.GetMedium(Zu::STATE_CLIMB), (u32)Zu::MEDIUM_AIR);
    EXPECT_EQ(zu->stateMachine.GetMedium(Zu::STATE_UNDER_WATER), (u32)Zu::MEDIUM_UNDER_WATER);
}

// The answer comes from the table's medium of the state left, not from the medium the hero has.
// The third row ends in Jump, so Bite then keeps the air medium, and leaving Bite still counts as
// not having been in the air.
TEST_F(ZuStateTest, WasInAirTellsWhetherTheStateLeftWasAnAirOne) {
    const struct {
        int from, to;
        bool want;
    } cases[] = {
        {Zu::STATE_JUMP, Zu::STATE_IDLE, true},
        {Zu::STATE_CLIMB, Zu::STATE_HURT, true},
        {Zu::STATE_MOVE, Zu::STATE_JUMP, false},
        {Zu::STATE_BITE, Zu::STATE_IDLE, false}, // medium none, even while in the air
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        zu->TryChangeState(true, (u32)c.from, nullptr, true);
        zu->TryChangeState(true, (u32)c.to, nullptr, true);
        EXPECT_EQ(zu->bWasInAir != 0, c.want);
    }
}

TEST_F(ZuStateTest, UpdateRunsTheStateThenTheTransitionOfTheStateCurrentAfterIt) {
    zu->stateMachine.Update();
    zu->stateMachine.Draw();
    EXPECT_TRUE(log.empty()) << "no state: nothing";
    zu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false);
    log.clear();
    zu->stateMachine.Update();
    EXPECT_EQ(Joined(), "Update1; Transition1; ");
    log.clear();
    // Idle's Update now changes to Move. The machine must look up the current state again before
    // the transition: Transition0 follows, not Transition1, and Move's own Update waits for the
    // next frame.
    RecState::nextFromUpdate = Zu::STATE_MOVE;
    zu->stateMachine.Update();
    EXPECT_EQ(Joined(), "Update1; Exit1; Enter0 from 1 gravity 2700; Transition0; ");
}

TEST_F(ZuStateTest, InputMessagesAreAnsweredByHandleInput) {
    for (int id : {Zu::STATE_MOVE, Zu::STATE_IDLE}) {
        SCOPED_TRACE(id);
        zu->TryChangeState(true, (u32)id, nullptr, false);
        InputMessage input(nullptr);
        // 7 is neither answer, so both the 1 from Move and the 0 from Idle prove that the field
        // was written.
        input.bHandled = 7;
        zu->stateMachine.Message(&input);
        EXPECT_EQ(input.bHandled, id == Zu::STATE_MOVE ? 1 : 0);
    }
}

TEST_F(ZuStateTest, DeinitTellsTheCurrentStateThenExitsAndTakesEveryStateDown) {
    zu->TryChangeState(true, Zu::STATE_CLIMB, nullptr, false);
    log.clear();
    // The hero's own camera goes back before Deinit, as the fixture's TearDown does for the other
    // tests.
    zu->pCamera = placedCamera;
    zu->Deinit();
    // The current state, Climb with id 16, gets message 249 while it is still current, then its
    // Exit, and only then are the states taken down in id order.
    std::string want = "Message16 249; Exit16; ";
    for (int i = 0; i < Zu::NUM_STATES; i++) {
        want += "Deinit" + std::to_string(i) + "; ";
    }
    EXPECT_EQ(Joined(), want);
    EXPECT_EQ(zu->stateMachine.states, nullptr);
    // Removed from the list so that the base teardown does not take it down a second time. This
    // relies on zu being the last hero placed. With zu null the fixture's TearDown leaves the
    // destroyed hero alone.
    zus.pop_back(); // taken down here
    zu = nullptr;
}

TEST_F(ZuStateTest, InitCallsEachStateInIdOrder) {
    zu->stateMachine.Deinit();
    log.clear();
    zu->stateMachine.Init(zu, rows, Zu::NUM_STATES);
    // Exactly one line for each state, so Init enters none of them.
    ASSERT_EQ(log.size(), 21u);
    EXPECT_EQ(log.front(), "Init0");
    EXPECT_EQ(log.back(), "Init20");
}

// A state id outside the table stops a developer build; otherwise nothing
// changes.
TEST_F(ZuStateTest, BadStateIdAssertsOrIsIgnored) {
    zu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false);
    log.clear();
    // In a debug build the statement runs in a child process that must die with this text, so the
    // hero here is untouched. In a release build it runs in place, and the checks below show that
    // it changed nothing.
    EXPECT_DEBUG_DEATH(zu->stateMachine.SetState(21, nullptr), "outside the creator table");
    // The largest unsigned value is -1 when read as a signed id, so this covers the other side of
    // the table.
    EXPECT_DEBUG_DEATH(zu->TryChangeState(true, 0xffffffffu, nullptr, false), "outside the creator table");
    EXPECT_EQ(zu->GetState(), Zu::STATE_IDLE);
    EXPECT_TRUE(log.empty()) << Joined();
}

// The real table: the spawn waits for a checkpoint (there is none here);
// Move with the stick at rest and the water ones out of water hand over to
// Idle in their first frame; the ride waits for its vehicle's word (last:
// boarding empties the contact lists).
TEST_F(ZuStateTest, StandInStatesOfTheRealTable) {
    // Needs the real states, so a new hero is placed and zu, with its recording ones, is left
    // aside.
    Zu* real = PlaceZu(zu->GetDesc());
    const struct {
        int from, want;
    } cases[] = {
        {Zu::STATE_DEATH, Zu::STATE_DEATH},     {Zu::STATE_MOVE, Zu::STATE_IDLE},
        {Zu::STATE_IDLE, Zu::STATE_IDLE},       {Zu::STATE_UNDER_WATER, Zu::STATE_IDLE},
        {Zu::STATE_VEHICLE, Zu::STATE_VEHICLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Zu::stateCreators[c.from].name);
        // Reset enters each state from none, so a case does not depend on where the one before it
        // ended.
        real->stateMachine.Reset(c.from, nullptr);
        // A single frame: a state that hands over has to do so in this one update.
        real->stateMachine.Update();
        EXPECT_EQ(real->GetState(), c.want);
    }
}

} // namespace
