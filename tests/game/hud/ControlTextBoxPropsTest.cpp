// The message box's level props: a box prop without groups, one group and
// three (the answer fires the shown group's events; block digits that name
// no group are left out), "ActionOn" only from the requester, "FunctionOff"
// only for the box's own prop; the query box opening only while its chunks
// load, holding until they are in, and keeping the steered boomerang out.
#include "game/hud/ControlTextBoxProps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/WorkingChunkDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hud/ControlTextBox.h"

namespace {

// File-wide because every Receiver appends here. SetUp empties it, and a test that opens the box
// repeatedly clears it itself, so an expected log covers one answer.
std::vector<std::string> gLog;

// Records the named events it receives as "<name>@<id>".
class Receiver : public QEProp {
public:
    void Message(QEMessage* m) override {
        // An id without a name in the map gives null, which std::string must not be built from, so
        // it logs as "?". The number after "@" is the receiver's own id, 1 to 3 as SetUp hands
        // them out.
        const char* name = globalMessageMap.GetString(m->id);
        gLog.push_back(std::string(name ? name : "?") + "@" + std::to_string(id));
    }
};

// Counts the boomerang checks it is sent and keeps the last box.
class Hero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_RANG_POS_CHECK) {
            checks++;
            // Keeps the pointer from the message, not a copy of the volume, so a test must read it
            // while the prop that sent it still exists.
            box = static_cast<CheckDoomerangPosHackMessage*>(m)->pBox;
        }
    }
    int checks = 0;
    const PXVolume* box = nullptr;
};

// Writes an ini event list with one event. Events("OnYes", "FunctionOn", 1) targets id 1, which is
// receivers[0], so the log shows "FunctionOn@1" when that list fires.
std::string Events(const char* field, const char* message, int target) {
    return std::string(field) + " {\n  event {\n    message = " + message + "\n    targetID = " +
           std::to_string(target) + "\n  }\n}\n";
}

// Only an OnYes list is written, so answering "no" to such a group would log nothing. Group(2, 12,
// 2) gives paramGroup2 with heading 12, and its yes reaches receivers[1].
std::string Group(int digit, int heading, int yesTarget) {
    return "  paramGroup" + std::to_string(digit) + " {\n    controlTextParameters {\n      responseType = 2\n" +
           "      heading = " + std::to_string(heading) + "\n    }\n    OnYes {\n      event {\n" +
           "        message = FunctionOn\n        targetID = " + std::to_string(yesTarget) + "\n      }\n    }\n  }\n";
}

// The keys stand at the top level, with no paramGroups block around them, and still make one
// group. Yes and no differ in both message and target, so one log entry tells which list fired.
const std::string kOneGroup = "controlTextParameters {\n  responseType = 2\n  heading = 5\n}\n" +
                              Events("OnYes", "FunctionOn", 1) + Events("OnNo", "FunctionOff", 2);

class ControlTextBoxPropsTest : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        gb = GameGlobals();
        gb.pHeroInterface = &hero;
        gb.inputs.pGlobalInput = &pad;
        gLog.clear();
        // The resolver must be up and hold the three receivers before a test calls Place, because
        // Place resolves the prop's targetIDs at once.
        QESceneManager::PropResolver_Init();
        for (int i = 0; i < 3; i++) {
            receivers[i].id = i + 1;
            receivers[i].chunkIndex = -1;
            QESceneManager::PropResolver_Add(&receivers[i], "receiver");
        }
        loading.Start();
        desc.Init();
        controlTextBox.Init();
    }
    void TearDown() override {
        // The props go first, while the box and the resolver they work with are still up; the
        // remaining steps undo SetUp in reverse.
        for (auto& p : props) {
            p->Deinit();
        }
        props.clear();
        controlTextBox.Deinit();
        loading.Stop();
        QESceneManager::PropResolver_Deinit();
        gb = GameGlobals();
        HudUITest::TearDown();
    }
    // Takes a prop through its whole loading order: Init, the top-level ini lines one by one,
    // LoadDone, then Resolve. The fixture owns the prop and its ini, and the returned pointer is
    // valid until TearDown.
    template <class T> T* Place(const std::string& lines) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(lines);
        auto p = std::make_unique<T>();
        p->pDescriptor = &desc;
        p->Init();
        for (QEIniLine* l = inis.back()->ini.GetFirstLine(); l; l = inis.back()->ini.GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->Resolve();
        T* raw = p.get();
        props.push_back(std::move(p));
        return raw;
    }
    // The event of that name from sender (null: a bare message).
    void Send(QEProp* to, int id, QEProp* sender) {
        // The sender matters: a prop remembers who sent FunctionOn as its requester and compares
        // later ActionOn messages with it.
        if (sender) {
            EventMessage::SendTo(to, id, sender);
        } else {
            to->SimpleMessage(id);
        }
    }
    void OpenFully() {
        for (int i = 0; i < 600 && controlTextBox.state != ControlTextBox::STATE_WAITING; i++) {
            Frame();
        }
        // A failed ASSERT leaves this helper, not the test that called it, so a caller's next
        // lines still run after a box that did not open.
        ASSERT_EQ(controlTextBox.state, ControlTextBox::STATE_WAITING);
    }
    void Frame(int control = -1) {
        // The old values move to prevControls before the new ones are set, so a press counts as
        // rising only if the previous frame lacked it. Pressing the same control twice needs an
        // empty Frame between. The default -1 matches no index and releases everything.
        for (int i = 0; i < PXINPUT_CONTROLS; i++) {
            pad.prevControls[i] = pad.controls[i];
            pad.controls[i] = i == control ? 1.0f : 0.0f;
        }
        controlTextBox.Update();
    }

    Hero hero;
    PXInput pad;
    Receiver receivers[3];
    WorkingChunkDouble loading;
    QEPropDescriptor desc;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<QEProp>> props;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(ControlTextBoxPropsTest, ABoxPropWithoutGroupsIgnoresFunctionOn) {
    ControlTextBoxProp* p = Place<ControlTextBoxProp>("bBlankScreen = true\n");
    EXPECT_EQ(p->GetGroupCount(), 0);
    Send(p, ControlTextBoxProp::MSG_FUNCTION_ON, &receivers[2]);
    EXPECT_FALSE(controlTextBox.IsOpen());
    EXPECT_EQ(p->GetRequester(), nullptr);
}

TEST_F(ControlTextBoxPropsTest, OneGroupOpensTheBoxForItsPropAndTheAnswerSendsItsList) {
    ControlTextBoxProp* p = Place<ControlTextBoxProp>(kOneGroup + "bBlankScreen = true\n");
    ASSERT_EQ(p->GetGroupCount(), 1);
    Send(p, ControlTextBoxProp::MSG_FUNCTION_ON, &receivers[2]);
    EXPECT_TRUE(controlTextBox.IsOpen());
    EXPECT_EQ(controlTextBox.owner, p);
    EXPECT_TRUE(controlTextBox.bBlankScreen);
    EXPECT_EQ(controlTextBox.params->stringId[0], 5);
    // The requester is the sender of FunctionOn, not the prop that owns the box; the answer below
    // clears it again.
    EXPECT_EQ(p->GetRequester(), &receivers[2]);
    OpenFully();
    Frame(ZU_RIGHT); // to "no"
    Frame();
    Frame(ZU_JUMP);
    EXPECT_EQ(gLog, (Log{"FunctionOff@2"}));
    EXPECT_EQ(p->GetRequester(), nullptr);
}

TEST_F(ControlTextBoxPropsTest, AmongThreeGroupsTheShownOneAnswersAndDigitsNamingNoGroupAreLeftOut) {
    // Block 0 and block 7 name no group of the three blocks' count: the
    // first would index before the array, the second past it.
    const std::string lines = "paramGroups {\n" + Group(1, 11, 1) + Group(2, 12, 2) + Group(7, 17, 3) + "}\n";
    ControlTextBoxProp* p = Place<ControlTextBoxProp>(lines);
    // The count comes from the number of blocks, not from their digits: 1, 2 and 7 make three
    // groups. Block 7 fills none of them, so the third keeps its heading of -1 and has no events.
    ASSERT_EQ(p->GetGroupCount(), 3);
    EXPECT_EQ(p->pGroups[2].parameters.stringId[0], -1) << "the seventh block went nowhere";
    // The shown group is drawn at random. A fixed seed makes the 30 draws the same on each run, so
    // the check that all three groups turned up cannot fail by chance.
    QERand_SetSeed(7);
    bool seen[3] = {};
    for (int round = 0; round < 30; round++) {
        gLog.clear();
        Send(p, ControlTextBoxProp::MSG_FUNCTION_ON, nullptr);
        ASSERT_TRUE(controlTextBox.IsOpen());
        const int shown = p->GetCurrentGroup();
        ASSERT_GE(shown, 0);
        ASSERT_LT(shown, 3);
        seen[shown] = true;
        EXPECT_EQ(controlTextBox.params, &p->pGroups[shown].parameters);
        OpenFully();
        Frame(ZU_JUMP); // "yes"
        // Groups 0 and 1 answer to receivers 1 and 2. Group 2 was left empty, so its yes must log
        // nothing.
        EXPECT_EQ(gLog, shown < 2 ? Log{"FunctionOn@" + std::to_string(shown + 1)} : Log{});
        // A yes leaves the box fading out. Closing it outright lets the next round's FunctionOn
        // find it closed.
        controlTextBox.Close(false);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(ControlTextBoxPropsTest, ActionOnEndsTheWaitOnlyFromTheRequesterAndFunctionOffOnlyClosesItsOwnBox) {
    ControlTextBoxProp* p = Place<ControlTextBoxProp>(kOneGroup);
    ControlTextBoxProp* other = Place<ControlTextBoxProp>(kOneGroup);
    Send(p, ControlTextBoxProp::MSG_FUNCTION_ON, &receivers[0]);
    // Puts the box into its wait by hand, since kOneGroup does not ask for one. The next three
    // sends are the right prop with the wrong sender, the wrong prop with the right sender, and
    // then the pair that ends the wait.
    controlTextBox.bActionReady = false;
    Send(p, ControlTextBoxProp::MSG_ACTION_ON, &receivers[1]);
    EXPECT_FALSE(controlTextBox.bActionReady);
    Send(other, ControlTextBoxProp::MSG_ACTION_ON, &receivers[0]);
    EXPECT_FALSE(controlTextBox.bActionReady) << "not the box's owner";
    Send(p, ControlTextBoxProp::MSG_ACTION_ON, &receivers[0]);
    EXPECT_TRUE(controlTextBox.bActionReady);
    Send(other, ControlTextBoxProp::MSG_FUNCTION_OFF, nullptr);
    EXPECT_TRUE(controlTextBox.IsOpen());
    Send(p, ControlTextBoxProp::MSG_FUNCTION_OFF, nullptr);
    EXPECT_FALSE(controlTextBox.IsOpen());
}

TEST_F(ControlTextBoxPropsTest, TheQueryBoxOpensOnlyWhileItsChunksLoadAndHoldsUntilTheyAreIn) {
    QEDistanceLevelChunk slotA, slotB;
    ChunkInfo camp, gate;
    camp.Init();
    gate.Init();
    camp.name = "camp";
    gate.name = "gate";
    camp.pLevelChunk = &slotA;
    camp.pLink = &gate; // the camp comes with the chunk linked behind it
    gate.pLevelChunk = &slotB;
    slotA.state = QECHUNK_READY;
    slotB.state = QECHUNK_READY;
    const std::string box = "box {\n  pos = 0 0 0\n  width = 200\n  height = 200\n  depth = 200\n}\n";
    QueryChunkBoxProp* q = Place<QueryChunkBoxProp>(kOneGroup + box + "chunk2 = none\n");
    // Set after Place, because Place has already run Resolve by the time it returns.
    q->pChunks[0] = &camp; // no level here to name it
    // The box is 200 wide and deep around the origin, so x and z run from -100 to 100 and the hero
    // stands inside. That is also why 90 is within it and 110 is not in the checks below.
    hero.matrix.SetTranslation(QEVector(0.0f, 50.0f, 0.0f));
    q->Update();
    EXPECT_FALSE(controlTextBox.IsOpen()) << "every chunk in: nothing to wait for";
    EXPECT_EQ(hero.checks, 1) << "the steered boomerang is kept out of the box each frame";
    ASSERT_NE(hero.box, nullptr);
    EXPECT_TRUE(hero.box->IsWithin(QEVector(90.0f, 50.0f, -90.0f), nullptr));
    EXPECT_FALSE(hero.box->IsWithin(QEVector(110.0f, 50.0f, 0.0f), nullptr));

    // Out and in again, with the linked chunk still loading.
    hero.matrix.SetTranslation(QEVector(500.0f, 50.0f, 0.0f));
    q->Update();
    // The camp's own slot stays ready and just the linked gate goes missing, so the box opening
    // proves that the link is followed.
    slotB.state = QECHUNK_NONE;
    hero.matrix.SetTranslation(QEVector(0.0f, 50.0f, 0.0f));
    q->Update();
    ASSERT_TRUE(controlTextBox.IsOpen());
    EXPECT_EQ(controlTextBox.owner, q);
    for (int i = 0; i < 600; i++) {
        // Jump goes down on odd frames and up on even ones, which makes 300 fresh presses, and
        // none may be taken as an answer.
        Frame(i % 2 ? ZU_JUMP : -1);
    }
    EXPECT_EQ(controlTextBox.state, ControlTextBox::STATE_ACTION_IN) << "held before its answer while the chunk loads";
    EXPECT_TRUE(gLog.empty());
    slotB.state = QECHUNK_READY;
    // Frame updates the box alone and q->Update is not run again, so the box has to learn within
    // its own Update that the chunk has arrived.
    OpenFully();
    Frame(ZU_JUMP);
    EXPECT_NE(controlTextBox.state, ControlTextBox::STATE_WAITING);
    EXPECT_EQ(gLog, (Log{"FunctionOn@1"}));
}
