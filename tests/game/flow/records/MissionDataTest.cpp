// Missions, items and shops from "mission.ini": ids, preconditions, status
// changes with their rewards, cutscenes and broadcasts, the pick of the
// next mission, saving, and the gating of props by mission phase.
#include "game/flow/records/MissionData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/ProgressFixture.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/states/Cheats.h"

namespace {

// Works both ways: the hooks append what the code under test did, in order, and the three cutscene
// fields are what the hooks answer when asked. A test can change them between two calls to play
// through a situation.
struct Log {
    std::vector<MissionChangedMessage> messages;
    std::vector<std::string> calls;
    bool bCutsceneActive = false;
    bool bHoldsRequest = false;
    int cutsceneState = 0;
};
// The hooks are plain function pointers and cannot capture the fixture, so they reach the running
// test's log through this pointer.
Log* gLog = nullptr;

class MissionDataTest : public ProgressFixture {
protected:
    // The hooks are installed after the base SetUp, so that nothing it does can replace them.
    void SetUp() override {
        ProgressFixture::SetUp();
        gLog = &log;
        // Stores a copy, because the message belongs to the sender and need not outlive the call.
        MissionData::pfnBroadcast = [](MissionChangedMessage* m) { gLog->messages.push_back(*m); };
        gHudServices.ControlTextBoxShow = [](ControlTextParameters* p, QEProp*) {
            gLog->calls.push_back("textbox " + std::to_string(p->stringId[0]));
        };
        gCutsceneServices.CutscenePlay = [](CutsceneObject* c) {
            // The text holds the mission name and the cutscene number, which is the kind plus one:
            // kind 4 is logged as 5.
            gLog->calls.push_back(std::string("play ") + c->missionName + " " + std::to_string(c->GetNumber()));
        };
        gMenuServices.AutosaveActivate = [] { gLog->calls.push_back("autosave"); };
        gProgressServices.PlayDeathSting = [] { gLog->calls.push_back("death"); };
        gCutsceneServices.CutsceneActive = [] { return gLog->bCutsceneActive; };
        gCutsceneServices.CutsceneHoldsRequest = [] { return gLog->bHoldsRequest; };
        gCutsceneServices.CutsceneState = [] { return gLog->cutsceneState; };
    }
    void TearDown() override {
        // The base goes first, so a hook called during its teardown still finds a log.
        ProgressFixture::TearDown();
        gLog = nullptr;
    }
    Log log;
};

// An id packs the lower-cased letter into the top byte and the number into the low 24 bits, so
// "M52" and "m52" both give 0x6D000034.
TEST(MissionIds, LetterNumberAndNone) {
    const struct {
        const char* text;
        bool ok;
        u32 id;
    } cases[] = {
        {"M52", true, ('m' << 24) | 52}, {"m52", true, ('m' << 24) | 52}, {"i150", true, ('i' << 24) | 150},
        {"S3", true, ('s' << 24) | 3},   {"none", false, 0},              {"NONE", false, 0},
        {"", false, 0},                  {nullptr, false, 0},
        {"m99999999", true, ('m' << 24) | (99999999u & 0xFFFFFFu)}, // the number keeps its low 24 bits
    };
    for (const auto& c : cases) {
        // Starts at -1 to show that the function writes 0 on failure too and does not leave the
        // caller's value alone.
        int id = -1;
        EXPECT_EQ(MissionData_GetMissionIDNumber(c.text, &id), c.ok) << (c.text ? c.text : "(null)");
        EXPECT_EQ((u32)id, c.id) << (c.text ? c.text : "(null)");
    }
}

TEST_F(MissionDataTest, LoadsObjectsKeysAndReferences) {
    Load();
    MissionData* d = GetMissionData();
    ASSERT_EQ(d->GetMissionCount(), 2);
    ASSERT_EQ(d->GetItemCount(), 6);
    ASSERT_EQ(d->GetShopCount(), 1);
    // The parsed objects share one block whose size is worked out beforehand; using more than that
    // would mean an overrun.
    EXPECT_LE(d->memory.used, d->memory.size);
    Mission* m2 = FindMission("m2");
    EXPECT_EQ(d->GetCurrentMission(), m2) << "activeMissionID";
    EXPECT_EQ(m2->primary.GetObjectCount(), 3);
    // numNeeded falls back to the length of the list, so the condition is strict unless the data
    // asks for fewer.
    EXPECT_EQ(m2->primary.numNeeded, 3) << "no numNeeded: all listed";
    EXPECT_EQ(m2->primary.GetObjectArray()[2], FindItem("i3"));
    EXPECT_EQ(m2->secondaryParams.stringId[0], 7);
    EXPECT_STREQ(m2->secondaryParams.avatarName, "Friend");
    Mission* m52 = FindMission("m52");
    EXPECT_EQ(m52->typeFlags, (u32)(Mission::TYPE_RESCUE | Mission::TYPE_ALLOW_RETRY));
    EXPECT_TRUE(m52->HasCutscene(Mission::CS_FIRST_PASS_SUCCESS));
    EXPECT_FALSE(m52->HasCutscene(Mission::CS_REPLAY_INTRO));
    EXPECT_STREQ(m52->cutscene.missionName, "m52");
    Shop* shop = d->FindShop(Id("S1"));
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->itemCount, 2);
    EXPECT_EQ(shop->items[1], FindItem("i2"));
    // The letter of the id selects the kind of object to search; an unknown letter gives null.
    EXPECT_EQ(d->FindGeneric(Id("i4")), FindItem("i4"));
    EXPECT_EQ(d->FindGeneric(Id("x4")), nullptr);
}

TEST_F(MissionDataTest, ArenaHoldsManyObjectsAndLongNumbers) {
    // Counted with our own object sizes: the console's would overrun here
    // (ASan sees it), and numbers from 100 need more than three characters.
    std::string text = "missionData {\n  missions {\n";
    // The range 95 to 194 gives a hundred missions and crosses from two-digit to three-digit
    // numbers, where the stored name needs one more character.
    for (int n = 95; n < 195; n++) {
        text += "    mission {\n      id = m" + std::to_string(n) +
                "\n      preconPrimary {\n        id = i1\n        id = i2\n      }\n    }\n";
    }
    // This shop has no id, so it is fetched by index below. The listed items do not exist in this
    // data, yet they still take up three entries.
    text += "  }\n  shops {\n    shop {\n      items {\n        id = i1\n        id = i2\n        id = i3\n"
            "      }\n    }\n  }\n}\n";
    Load(kTestLevels, text, "");
    MissionData* d = GetMissionData();
    ASSERT_EQ(d->GetMissionCount(), 100);
    EXPECT_LE(d->memory.used, d->memory.size);
    EXPECT_EQ(d->GetShop(0)->itemCount, 3);
    EXPECT_STREQ(FindMission("m99")->cutscene.missionName, "m99");
    EXPECT_STREQ(FindMission("m194")->cutscene.missionName, "m194");
}

// Becoming available needs the primary list, and activation needs the secondary one as well. A
// refused change returns false and leaves the status, the activation count and the broadcasts
// alone; for the secondary list it also shows the text box.
TEST_F(MissionDataTest, PreconditionsGateAvailableAndActivated) {
    Load();
    Mission* m2 = FindMission("m2");
    EXPECT_FALSE(m2->SetStatus(Mission::AVAILABLE, false, nullptr));
    EXPECT_EQ(m2->status, 0);
    // Bought and given items both count as gained, so the two ways are mixed here.
    FindItem("i1")->numPurchased = 1;
    FindItem("i2")->numGiven = 1;
    EXPECT_FALSE(m2->primary.Met()) << "two of three";
    FindItem("i3")->numGiven = 1;
    EXPECT_TRUE(m2->MakeAvailable(false, nullptr));
    EXPECT_EQ(m2->status, Mission::AVAILABLE);
    EXPECT_FALSE(m2->MakeActivated(false, nullptr));
    EXPECT_EQ(m2->status, Mission::AVAILABLE);
    EXPECT_EQ(m2->activationCount, 0);
    EXPECT_EQ(log.calls, std::vector<std::string>{"textbox 7"}) << "the secondary text box";
    // i4 was the one thing missing from the secondary list, so the same activation now goes
    // through.
    FindItem("i4")->numGiven = 1;
    EXPECT_TRUE(m2->MakeActivated(true, nullptr));
    EXPECT_EQ(m2->status, Mission::ACTIVATED);
    EXPECT_EQ(m2->activationCount, 1);
    // One for Available and one for Activated; the two refused attempts sent nothing.
    ASSERT_EQ(log.messages.size(), 2u) << "one broadcast per change that happened";
    EXPECT_EQ(log.messages[1].id, 189);
    EXPECT_EQ(log.messages[1].missionId, Id("m2"));
    EXPECT_EQ(log.messages[1].newStatus, Mission::ACTIVATED);
    EXPECT_EQ(log.messages[1].bCutsceneStarted, 1);
    // Single-digit missions are padded to two digits in the cutscene name, so m2 plays as "m02".
    EXPECT_EQ(log.calls.back(), "play m02 3") << "firstPassIntro is kind 2";
}

// A shop is gained through its own precondition, so the data can make a
// circle of shops; it counts as not gained instead of recursing forever.
TEST_F(MissionDataTest, ShopsWhosePreconditionsCircleAreNotGained) {
    // s1 needs s2, s2 needs either s1 or i1, and s3 needs itself. m1 depends on s1, so the circle
    // is also entered from a mission.
    const std::string text = "missionData {\n  missions {\n"
                             "    mission {\n      id = m1\n      preconPrimary {\n        id = s1\n      }\n    }\n"
                             "  }\n  items {\n    item {\n      id = i1\n    }\n  }\n  shops {\n"
                             "    shop {\n      id = s1\n      preconPrimary {\n        id = s2\n      }\n    }\n"
                             "    shop {\n      id = s2\n      preconPrimary {\n        id = s1\n        id = i1\n"
                             "        numNeeded = 1\n      }\n    }\n"
                             "    shop {\n      id = s3\n      preconPrimary {\n        id = s3\n      }\n    }\n"
                             "  }\n}\n";
    Load(kTestLevels, text, "");
    MissionData* d = GetMissionData();
    ASSERT_EQ(d->GetShopCount(), 3);
    EXPECT_FALSE(d->FindShop(Id("s3"))->ObjectGained()) << "listed in its own";
    EXPECT_FALSE(d->FindShop(Id("s1"))->ObjectGained()) << "through s2";
    EXPECT_FALSE(FindMission("m1")->MakeAvailable(false, nullptr));
    // Out of the circle the usual count holds: s2 needs one of s1 and i1.
    FindItem("i1")->numGiven = 1;
    // i1 alone fills the one needed place of s2, although s1 counts as not gained while it is
    // being asked from inside. s1 then succeeds through s2, and so does m1.
    EXPECT_TRUE(d->FindShop(Id("s2"))->ObjectGained());
    EXPECT_TRUE(d->FindShop(Id("s1"))->ObjectGained());
    EXPECT_TRUE(FindMission("m1")->MakeAvailable(false, nullptr));
}

TEST_F(MissionDataTest, CompletingTwicePaysFirstPassThenRetry) {
    Load();
    GameData* g = GetGameData();
    Mission* m52 = FindMission("m52");
    // Made current first, so the check below can show that completing a mission clears it as the
    // current one.
    g->missionData.SetCurrentMission(m52);
    // One call does the whole chain: it pays the opals, gives the reward item, plays the cutscene,
    // asks for the next mission and an autosave, and then moves the mission on from Completed to
    // waiting for a retry.
    EXPECT_TRUE(m52->MakeCompleted(true, nullptr));
    EXPECT_EQ(g->GetOpalCount(), 100);
    EXPECT_EQ(FindItem("i150")->numGiven, 1);
    EXPECT_EQ(m52->status, Mission::RETRY_WAITING) << "allowRetry: waiting again, as a retry";
    EXPECT_TRUE(g->missionData.bPickNextMission);
    EXPECT_EQ(g->missionData.GetCurrentMission(), nullptr);
    // From now on the retry reward of 10 applies, not the first 100.
    EXPECT_EQ(m52->GetReward(), 10);
    EXPECT_EQ(log.calls, std::vector<std::string>{"play m52 5"}) << "firstPassSuccess is kind 4";
    EXPECT_TRUE(g->missionData.bAutosavePending);
    // The autosave is only noted on completion and runs from the next Update, so it comes after
    // the cutscene in the log.
    g->missionData.Update();
    EXPECT_EQ(log.calls.back(), "autosave");
    EXPECT_FALSE(g->missionData.bAutosavePending);
    m52->MakeCompleted(true, nullptr);
    // 100 from the first pass and 10 from the retry.
    EXPECT_EQ(g->GetOpalCount(), 110);
    EXPECT_EQ(FindItem("i150")->numGiven, 1) << "the reward item comes once";
    EXPECT_EQ(m52->completionCount, 2);
    EXPECT_EQ(m52->status, Mission::RETRY_WAITING);
    EXPECT_EQ(log.calls.back(), "play m52 10") << "replaySuccess";
}

TEST_F(MissionDataTest, RewardOfNoItemAndAlreadyGainedItem) {
    std::string text = kTestMissions;
    // 15 is the length of "rewardID = i150", so just that entry is exchanged for an id that no
    // item has.
    text.replace(text.find("rewardID = i150"), 15, "rewardID = i999");
    Load(kTestLevels, text, "");
    Mission* m52 = FindMission("m52");
    EXPECT_TRUE(m52->SetStatus(Mission::COMPLETED, false, nullptr));
    // The opals are still paid when the reward item cannot be found.
    EXPECT_EQ(GetGameData()->GetOpalCount(), 100);
    ResetRecord();
    Load();
    // A purchase is enough to count the item as owned, so completion must not raise numGiven as
    // well.
    FindItem("i150")->numPurchased = 1;
    FindMission("m52")->SetStatus(Mission::COMPLETED, false, nullptr);
    EXPECT_EQ(FindItem("i150")->numGiven, 0) << "already gained: not given again";
}

TEST_F(MissionDataTest, CutscenesQueueOneAtATimeAndFailuresShowTheTextBox) {
    Load();
    MissionData* d = GetMissionData();
    // With a cutscene running, a new one cannot start and has to go to the single waiting place.
    log.bCutsceneActive = true;
    Mission* m52 = FindMission("m52");
    // Succeeds although nothing plays yet: the status changes at once and only the cutscene waits.
    EXPECT_TRUE(m52->MakeWaiting(true, nullptr));
    EXPECT_EQ(d->pQueuedCutscene, &m52->cutscene);
    EXPECT_TRUE(m52->cutscene.briefing[0]) << "zovuzeIntro";
    CutsceneObject other;
    EXPECT_FALSE(d->QueueCutscene(&other)) << "a second cutscene is refused while one waits";
    // The running cutscene has not reached its unloading state, so the queued one stays where it
    // is.
    d->Update();
    EXPECT_TRUE(log.calls.empty());
    log.cutsceneState = 7; // the playing one unloads
    d->Update();
    EXPECT_EQ(log.calls, std::vector<std::string>{"play m52 1"});
    // Empty again once it has played, so another cutscene can be queued.
    EXPECT_EQ(d->pQueuedCutscene, nullptr);
    // Failure: the failure box and the sting, no cutscene.
    m52->MakeFailed(true, nullptr);
    EXPECT_EQ(log.calls.back(), "death");
    // The mission was never completed, so failing returns it to plain waiting and it can be tried
    // again.
    EXPECT_EQ(m52->status, Mission::WAITING);
    // A held request plays nothing.
    log.bHoldsRequest = true;
    EXPECT_FALSE(m52->PlayCutscene(Mission::CS_ZOVUZE_INTRO, nullptr));
    // The collection screen holds a cutscene back.
    log.bHoldsRequest = false;
    log.bCutsceneActive = false;
    // The other two obstacles are switched off above, so the collection screen is the sole reason
    // for the refusal.
    gHudServices.CollectionScreenActive = [] { return true; };
    EXPECT_FALSE(d->CanCutscenePlay());
}

TEST_F(MissionDataTest, UpdateMakesMissionsAvailableAndPicksTheNext) {
    // The three missions separate the rules of the pick: m3 has the lowest priority number but is
    // elective, and of the two rescue missions m2 with 3 comes before m1 with 5.
    const std::string text = "missionData {\n  missions {\n"
                             "    mission {\n      id = m1\n      type = rescue\n      priority = 5\n"
                             "      cutscenes = zovuzeIntro\n    }\n"
                             "    mission {\n      id = m2\n      type = rescue\n      priority = 3\n"
                             "      cutscenes = zovuzeReminder\n    }\n"
                             "    mission {\n      id = m3\n      type = elective\n      priority = 1\n"
                             "      cutscenes = zovuzeIntro\n    }\n"
                             "  }\n}\n";
    Load(kTestLevels, text, "");
    MissionData* d = GetMissionData();
    d->Update(); // empty preconditions: all three become available
    for (const char* m : {"m1", "m2", "m3"}) {
        EXPECT_EQ(FindMission(m)->status, Mission::AVAILABLE) << m;
    }
    d->bPickNextMission = 1;
    d->Update();
    // m2: rescue, lowest priority; waiting, then its reminder (it has no
    // intro).
    EXPECT_EQ(d->GetCurrentMission(), FindMission("m2"));
    EXPECT_EQ(FindMission("m2")->status, Mission::WAITING);
    // The reminder is kind 1, so it is logged as number 2.
    EXPECT_EQ(log.calls, std::vector<std::string>{"play m02 2"});
    EXPECT_FALSE(d->bPickNextMission);
    // Then among waiting ones only a reminder counts.
    d->bPickNextMission = 1;
    // Written straight to the field to skip the cutscene. m1 has just an intro, so it does not
    // qualify among the waiting missions and m2 stays the choice.
    FindMission("m1")->status = Mission::WAITING;
    d->Update();
    EXPECT_EQ(d->GetCurrentMission(), FindMission("m2"));
}

TEST_F(MissionDataTest, ItemCostsAndPurchase) {
    Load();
    Item* i1 = FindItem("i1");
    EXPECT_EQ(i1->GetCost(), 100);
    i1->numPurchased = 2;
    // The cost grows by a power of the number bought: 100 x 1.5 x 1.5 = 225.
    EXPECT_EQ(i1->GetCost(), 225);
    // Having exactly the price is enough; one opal less is not.
    EXPECT_TRUE(i1->CanPurchase(225));
    EXPECT_FALSE(i1->CanPurchase(224));
    Item* i2 = FindItem("i2");
    EXPECT_TRUE(i2->CanPurchase(0));
    i2->numPurchased = 1;
    EXPECT_FALSE(i2->CanPurchase(1000)) << "at its maximum of 1";
    i1->numPurchased = 2000000; // the power runs out of range: clamped, no overflow
    // Without the clamp, the huge power would be converted to an int that cannot hold it.
    EXPECT_EQ(i1->GetCost(), 2147483647);
}

TEST_F(MissionDataTest, SavedStatusesAndReset) {
    Load();
    Mission* m52 = FindMission("m52");
    // A mission caught in progress is saved as waiting, so it is started anew after loading; the
    // retry statuses go to the retry form of waiting. Settled statuses are saved as they are, and
    // TYPE_SAVE_ACTIVE_ALWAYS keeps even Fulfilled unchanged.
    const struct {
        int status;
        int completions;
        u32 flags;
        int saved;
    } cases[] = {
        {Mission::ACTIVATED, 0, 0, Mission::WAITING},
        {Mission::FULFILLED, 0, 0, Mission::WAITING},
        {Mission::RETRY_FULFILLED, 1, 0, Mission::RETRY_WAITING},
        {Mission::RETRY_ACTIVATED, 1, 0, Mission::RETRY_WAITING},
        {Mission::FULFILLED, 0, Mission::TYPE_SAVE_ACTIVE_ALWAYS, Mission::FULFILLED},
        {Mission::AVAILABLE, 0, 0, Mission::AVAILABLE},
        {Mission::CLOSED, 1, 0, Mission::CLOSED},
    };
    for (const auto& c : cases) {
        m52->status = c.status;
        m52->completionCount = c.completions;
        m52->typeFlags = c.flags;
        u8 record[24];
        m52->SaveState(record);
        // The status is the second word of the 24-byte record, after the id.
        EXPECT_EQ((int)BE32(record + 4), c.saved) << c.status;
    }
    m52->bestTime = 3.0f;
    FindItem("i1")->numPurchased = 4;
    GetMissionData()->Reset();
    EXPECT_EQ(m52->status, 0);
    EXPECT_EQ(m52->completionCount, 0);
    EXPECT_EQ(m52->bestTime, 0.0f);
    EXPECT_EQ(FindItem("i1")->numPurchased, 0);
    // Reset goes back to the mission that the data file names as active, not to none.
    EXPECT_EQ(GetMissionData()->GetCurrentMission(), FindMission("m2"));
}

TEST_F(MissionDataTest, PropGatingByMissionPhase) {
    Load();
    QEProp prop;
    prop.groupMask = 1;
    // The four ids stand for phases: before the mission, during its first pass, after it, and
    // during a retry. A zero means that phase is not used.
    PropMissionID none = {0, 0, 0, 0};
    EXPECT_TRUE(MissionData_UpdatePropFromStatus(&prop, &none)) << "no ids: the prop's own state";
    prop.Disable();
    EXPECT_FALSE(MissionData_UpdatePropFromStatus(&prop, &none));
    EXPECT_TRUE(prop.groupMask & QEPROP_DISABLED);

    const int m52 = Id("m52"), m2 = Id("m2");
    Mission* mission = FindMission("m52");
    // The prop is enabled as soon as one of its ids matches the phase of its mission. Status alone
    // does not decide: Activated with one completion is a retry, so the "during" id no longer
    // matches. An id of no known mission matches nothing.
    const struct {
        PropMissionID ids;
        int status;
        int completions;
        bool expected;
    } cases[] = {
        {{m52, 0, 0, 0}, Mission::UNAVAILABLE, 0, true},
        {{m52, 0, 0, 0}, Mission::AVAILABLE, 0, false},
        {{0, m52, 0, 0}, Mission::ACTIVATED, 0, true},
        {{0, m52, 0, 0}, Mission::ACTIVATED, 1, false}, // that is a retry
        {{0, 0, 0, m52}, Mission::RETRY_ACTIVATED, 1, true},
        {{0, 0, m52, 0}, Mission::CLOSED, 1, true},
        {{0, 0, m52, 0}, Mission::WAITING, 0, false},
        {{m2, m52, 0, 0}, Mission::WAITING, 0, true}, // m2 is not before, m52 is during
        {{Id("m77"), 0, 0, 0}, Mission::UNAVAILABLE, 0, false}, // no such mission
    };
    for (const auto& c : cases) {
        mission->status = c.status;
        mission->completionCount = c.completions;
        // Set again in every round so that m2 is past its "before" phase and cannot enable the
        // prop itself.
        FindMission("m2")->status = Mission::AVAILABLE;
        PropMissionID ids = c.ids;
        EXPECT_EQ(MissionData_UpdatePropFromStatus(&prop, &ids), c.expected) << c.status << " " << c.completions;
        // All cases share one prop, which starts out disabled from the check above, so the
        // function has to clear the flag as well as set it.
        EXPECT_EQ((prop.groupMask & QEPROP_DISABLED) == 0, c.expected);
    }
}

TEST_F(MissionDataTest, TheRangsCheatBuysEachBoomerangItemOncePerEntry) {
    std::string text = "missionData {\n  items {\n";
    // One item more on both sides of the range 20 to 27, to catch a bound that is off by one.
    for (int n = 19; n <= 28; n++) {
        text += "    item {\n      id = i" + std::to_string(n) + "\n    }\n";
    }
    text += "  }\n}\n";
    Load(kTestLevels, text, "");
    Cheats_UnlockAllRangs(nullptr);
    // The second entry buys everything again, hence a count of 2 for the items in range and 0 for
    // 19 and 28.
    Cheats_UnlockAllRangs(nullptr);
    for (int n = 19; n <= 28; n++) {
        EXPECT_EQ(FindItem(("i" + std::to_string(n)).c_str())->numPurchased, n >= 20 && n <= 27 ? 2 : 0) << n;
    }
}

} // namespace
