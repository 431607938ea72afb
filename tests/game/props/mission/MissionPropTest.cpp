// Mission props over mission m1 of a small table: the status script that
// starts (once, held over a normal-mode cutscene), the status messages and
// the increment, changes made elsewhere, a mission id naming none and the
// closed end of the statuses. Receivers 1 to 7 stand for the status
// scripts.
#include "game/props/mission/MissionProp.h"

#include <gtest/gtest.h>

#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/ObjectiveWorld.h"

namespace {

using Log = std::vector<std::string>;

// Each script has its own receiver, so the number after the @ in the log tells which status script
// was started.
const char* kScripts = "UnavailableScript = 1\nAvailableScript = 2\nWaitingScript = 3\nActiveScript = 4\n"
                       "FulfilledScript = 5\nCompletedScript = 6\nClosedScript = 7\n";

// A cutscene whose state and mode the test sets directly. Any state but 0 counts as playing; mode
// 0 is the normal mode that holds a script back, mode 1 plays over the game and does not.
class PlayingCutscene : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return state != 0; }
    bool IsRunning() override { return state != 0; }
    int GetState() override { return state; }
    bool IsLoaded() override { return true; }
    int GetMode() override { return mode; }
    int state = 3;
    int mode = 0;
};

class MissionPropTest : public ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        LoadMissions();
    }
    MissionProp* Prop(const std::string& extra = "") {
        return Place<MissionProp>(20, std::string(kScripts) + "missionID = m1\n" + extra);
    }
    void Frame(MissionProp* p) { Run(gUpdateTimeDelta, {p}); }
};

TEST_F(MissionPropTest, TheStatusScriptStartsOnceAfterResolve) {
    // Ten raw statuses share seven scripts: the retry statuses 5, 6 and 7 use those of 2, 3 and 4,
    // and the two after them close the gap. So 7 folds to 4 and starts script 5, while 9 folds to
    // 6 and starts script 7.
    const struct {
        int status;
        int completions;
        const char* script;
    } cases[] = {{0, 0, "FunctionOn@1"}, {1, 0, "FunctionOn@2"}, {2, 0, "FunctionOn@3"}, {5, 1, "FunctionOn@3"},
                 {6, 1, "FunctionOn@4"}, {7, 1, "FunctionOn@5"}, {8, 1, "FunctionOn@6"}, {9, 1, "FunctionOn@7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        m1->status = c.status;
        m1->completionCount = c.completions;
        MissionProp* p = Prop();
        EXPECT_TRUE(log.empty()) << "not before the first update";
        Frame(p);
        // The second update must add nothing, or the log would hold the script twice.
        Frame(p);
        EXPECT_EQ(Take(), Log({c.script}));
        // An explicit start repeats the script although it already ran for this status, and does
        // so inside the handler.
        Send(p, "FunctionOn");
        EXPECT_EQ(Take(), Log({c.script})) << "a start asked for";
    }
}

TEST_F(MissionPropTest, StatusMessagesMoveTheMission) {
    // A null script means the message must start nothing. The completion count is set along with
    // the status so that retry rows describe a mission that was finished before.
    const struct {
        int from;
        int completions;
        const char* message;
        int to;
        const char* script;
    } cases[] = {
        {6, 1, "MissionSuccess", 7, "FunctionOn@5"},    // fulfilled on retry
        {1, 0, "MissionActivate", 1, nullptr},          // only available: nothing
        {2, 0, "MissionActivate", 3, "FunctionOn@4"},
        {3, 0, "MissionActivate", 3, nullptr},          // not waiting: nothing at all
        {4, 0, "MissionFinished", 5, "FunctionOn@3"},   // completed, then waiting on retry (m1 allows it)
        {8, 1, "MissionClosed", 9, "FunctionOn@7"},
        {4, 0, "ObjectiveIncrement", 5, "FunctionOn@3"}, // the raw status plus one
        {9, 1, "ObjectiveIncrement", 9, nullptr},        // closed is the last status
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " from " + std::to_string(c.from));
        m1->status = c.from;
        m1->completionCount = c.completions;
        MissionProp* p = Prop();
        Frame(p);
        // Drops the script started for the initial status, so that only the effect of the message
        // is compared below.
        Take();
        Send(p, c.message);
        EXPECT_EQ(m1->GetStatus(), c.to);
        // The prop reports the folded status, which ends at 6 even when the mission itself stands
        // at 9.
        EXPECT_LE(p->GetMissionStatus(), 6);
        Frame(p);
        EXPECT_EQ(Take(), c.script ? Log({c.script}) : Log());
    }
}

TEST_F(MissionPropTest, AStartDuringANormalCutsceneWaitsForItsEnd) {
    PlayingCutscene cutscene;
    gb.pCutsceneSystem = &cutscene;
    m1->status = Mission::ACTIVATED;
    MissionProp* p = Prop();
    Frame(p);
    EXPECT_TRUE(log.empty()) << "held while the cutscene plays";
    // Only the mode changes here; the state is still 3, so it is the mode that lets the waiting
    // script go.
    cutscene.mode = 1;
    Frame(p);
    EXPECT_EQ(Take(), Log({"FunctionOn@4"})) << "a cutscene over play does not hold it";

    cutscene.mode = 0;
    // The mission moves from activated to fulfilled at once, but its script stays pending through
    // both updates.
    Send(p, "MissionSuccess");
    Frame(p);
    Frame(p);
    EXPECT_TRUE(log.empty());
    // The state still says playing at this point, so the notice alone releases the script, without
    // an update.
    Send(p, MissionProp::MSG_CUTSCENE_STOP);
    EXPECT_EQ(Take(), Log({"FunctionOn@5"})) << "the stop notice starts it";
    // Neither a second notice nor the cutscene's real end finds anything left to start.
    Send(p, MissionProp::MSG_CUTSCENE_STOP);
    cutscene.state = 0;
    Frame(p);
    EXPECT_TRUE(log.empty()) << "started once";
}

TEST_F(MissionPropTest, AChangeMadeElsewhereRestartsOnlyWhenAsked) {
    m1->status = Mission::WAITING;
    MissionProp* deaf = Prop();
    // Both props use the same receivers, so the log cannot tell them apart; the number of entries
    // does. Two are expected at the start and just one after the change, from the prop that
    // responds.
    MissionProp* listening = Place<MissionProp>(21, std::string(kScripts) + "missionID = m1\nbRespondToMissionChanged = true\n");
    Run(gUpdateTimeDelta, {deaf, listening});
    EXPECT_EQ(Take(), Log({"FunctionOn@3", "FunctionOn@3"}));
    m2->SetStatus(Mission::AVAILABLE, false, nullptr);
    Run(gUpdateTimeDelta, {deaf, listening});
    EXPECT_TRUE(log.empty()) << "another mission";
    m1->SetStatus(Mission::ACTIVATED, false, nullptr);
    Run(gUpdateTimeDelta, {deaf, listening});
    EXPECT_EQ(Take(), Log({"FunctionOn@4"}));
}

TEST_F(MissionPropTest, AMissionIdNamingNoneDoesNothing) {
    MissionProp* p = Place<MissionProp>(20, std::string(kScripts) + "missionID = m9\n");
    EXPECT_EQ(p->pMission, nullptr);
    Frame(p);
    for (const char* m : {"FunctionOn", "MissionActivate", "MissionSuccess", "MissionFinished", "MissionClosed",
                          "ObjectiveIncrement"}) {
        Send(p, m);
        Frame(p);
    }
    Send(p, MissionProp::MSG_CUTSCENE_STOP);
    EXPECT_TRUE(log.empty());
    // Without a mission the status reads 0, the same value as an unavailable one, so callers that
    // need the difference must look at pMission.
    EXPECT_EQ(p->GetMissionStatus(), 0);
}

} // namespace
