// Gates on a two-door model with its own animation script (one-shot moves
// of ten frames at 30 a second): the transitions and what waits in the
// pending state, timed gates, locks and the twin hand-over (with two
// gates naming each other), hits and punches, the closing knock-back by
// side, autoOpen, and a recorded change kept by a gate that is not updated.
#include "game/props/hits/Gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"

namespace {

// The opening and closing moves are ten frames each, the unlock and the wobble four. With the
// fixture's step of 1/30 s one update advances one frame, which is where the frame counts in the
// tests come from. Just one wobble is defined, so lookups of the others find nothing.
const char* kScript = R"(
mesh gate
skeleton none
anim open
0-10
anim close
10-20
anim opened
20-22
cycle loop
anim closed
22-24
cycle loop
anim locked
24-26
cycle loop
anim unlocked
26-30
anim wobbleOpenL
30-34
)";

// Records every event it receives as its message id.
class Receiver : public QEProp {
public:
    // Keeps just the id and does not pass the message on, so the order of ids is the order in
    // which the gates sent their events.
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

class HurtHero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            // Stored by value: the test reads the hurt after the call that delivered it has
            // returned. The id check makes the cast valid.
            hurts.push_back(*static_cast<HurtMessage*>(m));
        }
    }
    std::vector<HurtMessage> hurts;
};

// Events by message-map name; the receiver tells them apart by id.
std::string Event(const char* field, const char* message, int target) {
    return std::string(field) + " {\n  event {\n    message = " + message + "\n    targetID = " +
           std::to_string(target) + "\n  }\n}\n";
}

// The ids as the receiver hears them. Make ties each event to a different message, such as onOpen
// to FunctionOn, so one receiver can tell the five apart.
enum { EV_CLOSE = 267, EV_OPEN = 268, EV_HIT = 274, EV_UNLOCKED = 277, EV_LOCKED = 278 };

class GateTest : public ModelFixture {
protected:
    void SetUp() override {
        // The order of these three parts fixes the indices used later: 0 for the left door, 1 for
        // the right and 2 for the frame, which is no door.
        MdlModel m = BoxModel({"wood"}, {{0}, {0}, {0}});
        m.subObjects[0].name = "doorL";
        m.subObjects[1].name = "doorR";
        m.subObjects[2].name = "frame";
        MdlRefPoint knock;
        knock.name = "r_knock";
        m.refPoints.push_back(knock);
        AddModel("gate", m);
        // "BadFile = gate" in the types below finds the script under this name, so it has to be in
        // place before the types are made.
        AddFile("gate.bad.bni", CompileIniText(kScript));
        Begin();
        QEAnimScript_InitModule();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb = GameGlobals();
        gb.SetHero(&hero);
        QESceneManager::PropResolver_Init();
        receiver.id = 50;
        receiver.chunkIndex = -1;
        QESceneManager::PropResolver_Add(&receiver, "receiver");
        type = maker.Type<GateDescriptor, Gate>("BadFile = gate\nleftDoor = doorL\nrightDoor = doorR\n"
                                                 "knockBackRefPt = r_knock\nbLockable = true\n"
                                                 "bNoPunchAfterClosing = true\n");
    }
    void TearDown() override {
        // The gates and types go first, while the resolver, the globals and the script templates
        // they were made with still exist.
        maker.Clear();
        QESceneManager::PropResolver_Deinit();
        gb = GameGlobals();
        QEAnimScript::templates.Deinit();
        gUpdateTimeDelta = savedDt;
        ModelFixture::TearDown();
    }
    // Takes the shared lockable type unless given another. All five events go to receiver 50, so
    // counts add up over the gates of one test unless the list is cleared.
    Gate* Make(const std::string& lines = "", GateDescriptor* d = nullptr) {
        const std::string events = Event("onClose", "FunctionOff", 50) + Event("onOpen", "FunctionOn", 50) +
                                   Event("onHit", "Toggle", 50) + Event("onUnlocked", "Enable", 50) +
                                   Event("onLocked", "Disable", 50);
        Gate* g = maker.Make<GateDescriptor, Gate>(d ? d : type, "bFunctioning = true\n" + lines + events);
        // Just gates given an ID are registered, which is what lets a twinID find them.
        if (g->id > 0) {
            QESceneManager::PropResolver_Add(g, "gate");
        }
        return g;
    }
    static void Send(Gate* g, int id) { g->SimpleMessage(id); }
    static void Frames(Gate* g, int n) {
        for (int i = 0; i < n; i++) {
            g->Update();
        }
    }
    // The states of n frames, one a frame.
    static std::vector<int> Trace(Gate* g, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; i++) {
            g->Update();
            out.push_back(g->GetState());
        }
        return out;
    }
    int Count(int ev) const {
        int n = 0;
        for (int id : receiver.ids) {
            // The comparison adds 1 for a match and 0 otherwise.
            n += id == ev;
        }
        return n;
    }

    float savedDt = 0.0f;
    HurtHero hero;
    Receiver receiver;
    PropMaker maker;
    GateDescriptor* type = nullptr;
};

TEST_F(GateTest, TypeFindsDoorsAnimsAndPoint) {
    EXPECT_EQ(type->leftDoor, 0);
    EXPECT_EQ(type->rightDoor, 1);
    EXPECT_EQ(type->middleDoor, -1);
    EXPECT_EQ(type->knockBackRefPt, 0);
    EXPECT_NE(type->pOpen, nullptr);
    EXPECT_NE(type->pUnlocked, nullptr) << "looked up with bLockable";
    // An animation the script lacks leaves a null pointer; the type is still usable.
    EXPECT_EQ(type->pWobbleClosedLR, nullptr);
    EXPECT_EQ(type->flags & 0x4002u, 0x4002u);
}

TEST_F(GateTest, OpenWhileClosingAndCloseWhileOpening) {
    Gate* g = Make("bStartsAsOpen = true\n");
    ASSERT_EQ(g->GetState(), Gate::STATE_OPEN);
    Send(g, MSG_GATE_CLOSE);
    // Three of the ten closing frames have run, so the open request comes in mid-move and is held
    // in pending instead of turning the doors round.
    Frames(g, 3);
    ASSERT_EQ(g->GetState(), Gate::STATE_CLOSING);
    Send(g, MSG_GATE_OPEN);
    EXPECT_EQ(g->pending, Gate::STATE_OPENING);
    // Enough for the roughly seven frames left of the closing and the ten of the opening that
    // follows it.
    Frames(g, 20);
    EXPECT_EQ(Count(EV_CLOSE), 1) << "it finishes closing first";
    EXPECT_EQ(Count(EV_OPEN), 1) << "then opens at once";
    EXPECT_EQ(g->GetState(), Gate::STATE_OPEN);
    EXPECT_EQ(receiver.ids.front(), EV_CLOSE);

    receiver.ids.clear();
    Send(g, MSG_GATE_CLOSE);
    Frames(g, 12);
    Frames(g, 10);
    ASSERT_EQ(g->GetState(), Gate::STATE_CLOSED);
    receiver.ids.clear();
    Send(g, MSG_GATE_OPEN);
    Frames(g, 3);
    ASSERT_EQ(g->GetState(), Gate::STATE_OPENING);
    // The mirror case: the close request waits until the doors are fully open. onOpen is therefore
    // sent although the gate closes straight away.
    Send(g, MSG_GATE_CLOSE);
    EXPECT_EQ(g->pending, Gate::STATE_CLOSING);
    const std::vector<int> t = Trace(g, 20);
    EXPECT_EQ(receiver.ids, (std::vector<int>{EV_OPEN, EV_CLOSE})) << "onOpen, then Closing";
    EXPECT_EQ(t.back(), Gate::STATE_CLOSED);
}

TEST_F(GateTest, TimedGateClosesByItself) {
    // A positive openTime is enough to make the gate timed; closeTime 0 switches off just the
    // opening by itself.
    Gate* g = Make("openTime = 3\ncloseTime = 0\n");
    EXPECT_TRUE(g->timed);
    Frames(g, 200);
    EXPECT_EQ(g->GetState(), Gate::STATE_CLOSED) << "closeTime 0: stays closed until opened";
    Send(g, MSG_GATE_OPEN);
    Frames(g, 12);
    ASSERT_EQ(g->GetState(), Gate::STATE_OPEN);
    // Three seconds are 90 frames. The gate has been open for a frame or two of the 12 already
    // run, so 85 more stay below 90 and the next 10 go past it.
    Frames(g, 85);
    EXPECT_EQ(g->GetState(), Gate::STATE_OPEN);
    Frames(g, 10);
    EXPECT_EQ(g->GetState(), Gate::STATE_CLOSING) << "after 3 s open";

    // Negative times do not count as times: the gate is untimed and openTime is stored as 0.
    Gate* negative = Make("openTime = -2\ncloseTime = -1\n");
    EXPECT_FALSE(negative->timed);
    EXPECT_EQ(negative->openTime, 0.0f);
}

TEST_F(GateTest, LockedGateIgnoresOpenAndHitsDoNotWobble) {
    Gate* g = Make("bStartLocked = true\n");
    ASSERT_EQ(g->GetState(), Gate::STATE_LOCKED);
    EXPECT_EQ(Count(EV_LOCKED), 0) << "no onLocked while resetting";
    Send(g, MSG_GATE_OPEN);
    Frames(g, 20);
    EXPECT_EQ(g->GetState(), Gate::STATE_LOCKED);
    QECollisionResult door;
    door.Init();
    door.subObject = type->leftDoor;
    door.hit = 1;
    BoomerangMessage rang;
    // The message points at door and does not copy it, so changing door.subObject further down
    // also changes what the same boomerang reports as hit.
    rang.pResult = &door;
    g->Message(&rang);
    Frames(g, 1);
    EXPECT_EQ(g->GetState(), Gate::STATE_LOCKED) << "no wobble";
    EXPECT_EQ(Count(EV_HIT), 1) << "but onHit";

    Gate* open = Make("bStartsAsOpen = true\n");
    door.subObject = 2; // the frame: no door
    open->Message(&rang);
    // Still the one hit of the locked gate: striking the frame sends no onHit and starts no
    // wobble.
    EXPECT_EQ(Count(EV_HIT), 1);
    door.subObject = type->leftDoor;
    open->Message(&rang);
    // The wobble is just requested by the hit and begins with the next update.
    Frames(open, 1);
    EXPECT_EQ(open->GetState(), Gate::STATE_WOBBLE);
    EXPECT_EQ(Count(EV_HIT), 2);
    // More than the four frames of the wobble, after which the gate returns to the state it was
    // hit in.
    Frames(open, 10);
    EXPECT_EQ(open->GetState(), Gate::STATE_OPEN) << "back where it came from";
}

TEST_F(GateTest, PunchesOpenUntilTheFirstClose) {
    Gate* g = Make();
    RadizuPunchMsg punch;
    g->Message(&punch);
    Frames(g, 12);
    ASSERT_EQ(g->GetState(), Gate::STATE_OPEN) << "a punch opens a closed gate";
    Send(g, MSG_GATE_CLOSE);
    Frames(g, 22);
    ASSERT_EQ(g->GetState(), Gate::STATE_CLOSED);
    // The same punch that opened the gate before is now ignored. Starting out closed does not
    // count as a closing, otherwise the first punch would have failed too.
    g->Message(&punch);
    Frames(g, 12);
    EXPECT_EQ(g->GetState(), Gate::STATE_CLOSED) << "bNoPunchAfterClosing";
}

TEST_F(GateTest, UnlockHandsTheTwinItsStateOnceEvenWhenTheyNameEachOther) {
    // This gate names 61 before that gate exists, so the twin has to be looked up later than at
    // creation.
    Gate* a = Make("ID = 60\ntwinID = 61\nbStartLocked = true\n");
    Gate* b = Make("ID = 61\ntwinID = 60\nbStartLocked = true\n");
    Send(a, MSG_GATE_UNLOCK);
    std::vector<int> ta;
    bool bHandedOver = false;
    for (int i = 0; i < 30; i++) {
        a->Update();
        // Looks between the two updates: a has recorded the change in its twin, but b has not
        // acted on it yet. After b's update the recorded state would be gone.
        if (b->machine.next == Gate::STATE_UNLOCKING) {
            EXPECT_EQ(a->GetState(), Gate::STATE_UNLOCKING) << "handed over before a closes";
            EXPECT_EQ(b->pending, Gate::STATE_CLOSED);
            bHandedOver = true;
        }
        b->Update();
        ta.push_back(a->GetState());
    }
    EXPECT_TRUE(bHandedOver);
    EXPECT_EQ(a->GetState(), Gate::STATE_CLOSED);
    EXPECT_EQ(b->GetState(), Gate::STATE_CLOSED);
    EXPECT_EQ(Count(EV_UNLOCKED), 2);
    int reentered = 0;
    // Looks for a going from closed back to unlocking, which is what would happen if b handed the
    // unlock on to a, since each names the other.
    for (size_t i = 1; i < ta.size(); i++) {
        reentered += ta[i] == Gate::STATE_UNLOCKING && ta[i - 1] == Gate::STATE_CLOSED;
    }
    EXPECT_EQ(reentered, 0) << "the twin's unlock does not sync back";

    // A level's own "SyncProp" event, sent as the unlock starts, hands the
    // twin the unlock before the pending close: the twin still must not
    // hand it back.
    receiver.ids.clear();
    Send(a, MSG_GATE_LOCK);
    Send(b, MSG_GATE_LOCK);
    Frames(a, 1);
    Frames(b, 1);
    ASSERT_EQ(a->GetState(), Gate::STATE_LOCKED);
    Send(a, MSG_GATE_UNLOCK);
    // Sent before a has had an update, so the hand-over request arrives while the unlock is merely
    // recorded. The two events counted below show that each gate still unlocks once.
    Send(a, MSG_GATE_SYNC_PROP);
    ta.clear();
    for (int i = 0; i < 30; i++) {
        a->Update();
        b->Update();
        ta.push_back(a->GetState());
    }
    EXPECT_EQ(Count(EV_UNLOCKED), 2) << "once each";
    EXPECT_EQ(a->GetState(), Gate::STATE_CLOSED);
    EXPECT_EQ(b->GetState(), Gate::STATE_CLOSED);
}

TEST_F(GateTest, ClosingGateKnocksTheHeroAwayBySide) {
    struct Row {
        float z;
        u32 type;
        float knockZ;
    };
    // The knock has the opposite sign to the hero's z: -400 for a hero at +100 and 400 for one at
    // -100. The hurt type changes with the side as well. A type of 0 marks the row where no hurt
    // is expected.
    const Row rows[] = {{100.0f, HurtMessage::TYPE_KNOCK_BACK, -400.0f},
                        {-100.0f, HurtMessage::TYPE_KNOCK_FORWARD, 400.0f},
                        {200.0f, 0, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.z);
        // The gate stands away from the origin with the hero at the same x, so the side has to
        // come from the position relative to the gate.
        Gate* g = Make("pos = 500 0 0\nbStartsAsOpen = true\n");
        hero.hurts.clear();
        // Resetting the matrix gives the hero the same facing in each row, so just the position
        // differs.
        hero.matrix.SetIdentity();
        hero.matrix.SetTranslation(QEVector(500.0f, 0.0f, r.z));
        Send(g, MSG_GATE_CLOSE);
        Frames(g, 2);
        if (r.type == 0) {
            EXPECT_TRUE(hero.hurts.empty()) << "beyond 150";
            continue;
        }
        ASSERT_FALSE(hero.hurts.empty());
        const HurtMessage& h = hero.hurts.front();
        EXPECT_EQ(h.type, r.type);
        EXPECT_NEAR(h.knockBack.z, r.knockZ, 1e-3f);
        EXPECT_EQ(h.knockBack.y, 0.0f);
        // The closing doors push the hero but take no health.
        EXPECT_EQ(h.amount, 0.0f);
        EXPECT_EQ(h.pSource, nullptr);
        EXPECT_TRUE(h.bBlockable);
    }
}

TEST_F(GateTest, AutoOpenFollowsTheHero) {
    // A type of its own with autoOpen; no message is sent to this gate, so the hero's distance
    // alone moves it.
    GateDescriptor* d = maker.Type<GateDescriptor, Gate>("BadFile = gate\nautoOpen = 1\nactivateDist = 300\n");
    Gate* g = Make("", d);
    hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, 1000.0f));
    Frames(g, 5);
    EXPECT_EQ(g->GetState(), Gate::STATE_CLOSED);
    hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, 200.0f));
    // 14 frames cover the change of state and the ten frames of the move, with a few to spare.
    Frames(g, 14);
    EXPECT_EQ(g->GetState(), Gate::STATE_OPEN) << "in the sphere";
    // 400 is beyond the activation distance of 300, so the gate closes again without any openTime.
    hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, 400.0f));
    Frames(g, 14);
    EXPECT_EQ(g->GetState(), Gate::STATE_CLOSED) << "out again";
}

TEST_F(GateTest, ChangeIsRecordedAndMadeAtTheNextUpdate) {
    Gate* g = Make();
    Send(g, MSG_GATE_OPEN);
    EXPECT_EQ(g->GetState(), Gate::STATE_CLOSED);
    // Sending the message just fills in machine.next. GetState keeps giving the old state until
    // Update makes the change and moves that old state to machine.last.
    EXPECT_EQ(g->machine.next, Gate::STATE_OPENING) << "kept while the gate is not updated";
    g->Update();
    EXPECT_EQ(g->GetState(), Gate::STATE_OPENING);
    EXPECT_EQ(g->machine.last, Gate::STATE_CLOSED);
}

} // namespace
