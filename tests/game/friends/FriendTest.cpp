// The friend base: the conversation (take back, give, recap, close, the
// cutscene sets), the rising-edge input rule, the exclamation marker, the
// greeting, the head faces, hit reactions and the bad-data mends.
#include <gtest/gtest.h>

#include "game/friends/FriendWorld.h"
#include "engine/render/material/Material.h"
#include "game/hero/boomerang/Boomerang.h"

namespace {

// The row makes the noting subclass rather than a plain Friend, so the tests can count messages
// and hit actions while the real friend code runs underneath.
typedef PXPropExCreationRow<FriendDescriptor, TestFriend> FriendRow;

// m1 has no cutscenes line, so taking it back sends its event at once. m2 names two cutscenes, so
// its give has a cutscene to wait for. The conversation test depends on this difference.
const char kTwoMissions[] = R"(missionData {
  missions {
    mission {
      id = m1
      status = 4
      titleID = 11
    }
    mission {
      id = m2
      status = 1
      titleID = 12
      cutscenes = firstPassIntro firstPassRecap
    }
  }
}
)";

class FriendTest : public FriendWorld {
protected:
    // The given lines are read over the descriptor's own defaults, so an empty string tests those
    // defaults. The fixture owns the result and deletes it in TearDown.
    FriendDescriptor* FriendType(const std::string& lines = "") {
        return Type<FriendDescriptor>(FriendRow::CreateDescriptor, lines);
    }
    // The friend is enabled by hand once its placement is loaded. A placement given by the caller
    // replaces the default text whole, position included.
    TestFriend* PlaceFriend(FriendDescriptor* d, const std::string& placement = "pos = 0 0 -200\n") {
        TestFriend* f = Place<TestFriend>(FriendRow::CreateProp, d, placement);
        f->flags |= PROPFLAG_ENABLED;
        return f;
    }
    // The hero steps inside the sphere and the friend notices.
    void Arrive(TestFriend* f) {
        // The friend stands at z -200, so this leaves the hero 50 away, well inside the default
        // sphere of 200. The Update that follows is what lets the friend notice him, so it must
        // come before a press.
        SetHero(V(0, 0, -150));
        f->Update();
    }
    // A friend that takes m1 back (FunctionOn to spy 77) and gives m2
    // (FunctionOff).
    TestFriend* MissionFriend() {
        // The missions must be loaded before the friend is placed, because its placement names
        // them and is resolved to Mission pointers.
        LoadMissions(kTwoMissions);
        spy.id = 77;
        // Both events below name target 77, and they find the spy through this registration.
        QESceneManager::PropResolver_Add(&spy, "spy");
        // bUseMissionData stands before the block on purpose: when the block comes first, its
        // mission slots stay null, as BadKeysAreMendedOrIgnored shows.
        TestFriend* f = PlaceFriend(FriendType(), "pos = 0 0 -200\nbUseMissionData = true\nmissionData {\n"
                                                  "  completeMission1 = m1\n  giveMission1 = m2\n"
                                                  "  onCompleteMission1 {\n    event {\n      message = FunctionOn\n      targetID = 77\n    }\n  }\n"
                                                  "  onGiveMission1 {\n    event {\n      message = FunctionOff\n      targetID = 77\n    }\n  }\n" "}\n");
        return f;
    }
    EventSpy spy;
};

TEST_F(FriendTest, DescriptorChangesTheCharacterDefaults) {
    FriendDescriptor* d = FriendType();
    EXPECT_FLOAT_EQ(d->collisionRadius, 40.0f);
    EXPECT_FLOAT_EQ(d->collisionOffsetY, 50.0f);
    EXPECT_FALSE(d->bFreezable);
    // Masking and then comparing with the same two bits demands both of them; a plain non-zero
    // test would pass with one.
    EXPECT_EQ(d->searchMask & (PROP_Friend | PROP_CutScene), (u32)(PROP_Friend | PROP_CutScene));
    EXPECT_FLOAT_EQ(d->colObjDesc.heightOffset, d->colObjDesc.radius);
    TestFriend* f = PlaceFriend(d);
    // The trigger keeps its radius squared, here 40000. The other tests place the hero by this
    // 200.
    EXPECT_FLOAT_EQ(f->trigger.GetRadiusSquared(), 200.0f * 200.0f) << "5 x r with r = 40";
    EXPECT_TRUE(f->trigger.flags & TriggerObject::FLAG_ANSWERS_WITHIN);
    EXPECT_FALSE(f->trigger.IsEnabled()) << "nothing to say";
}

TEST_F(FriendTest, TakesBackTheFulfilledMissionThenGivesTheOtherAfterItsCutscene) {
    TestFriend* f = MissionFriend();
    ASSERT_TRUE(f->pMissionData);
    EXPECT_TRUE(f->trigger.IsEnabled());
    Arrive(f);

    // Talk delivers the press and runs one Update, which is one step of the conversation. Both
    // missions are ready at this point, so a friend that took two steps would also change m2.
    Talk(f);
    EXPECT_EQ(M("m1")->GetStatus(), (int)Mission::COMPLETED);
    EXPECT_EQ(M("m2")->GetStatus(), (int)Mission::AVAILABLE) << "one step per press";
    EXPECT_EQ(spy.ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON})) << "sent at once: no cutscene plays";

    // A frame with the button up separates the two presses. Talk then sets the next rising edge
    // itself.
    Action(false, true);
    f->Update();
    Talk(f);
    EXPECT_EQ(M("m2")->GetStatus(), (int)Mission::ACTIVATED);
    EXPECT_TRUE(cutscenes.bPlaying) << "the status cutscene";
    EXPECT_EQ(spy.ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON})) << "the give waits for the cutscene's stop";

    // The flag is cleared by hand, since no cutscene really runs here. Left set, it would make the
    // friend refuse the third press below.
    cutscenes.bPlaying = false;
    CutsceneStopMsg stop;
    f->Message(&stop);
    EXPECT_EQ(spy.ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON, PROPFLAG_MSG_FUNCTION_OFF}));
    // The stop is repeated, and then reported by the friend's other stop message. The held give
    // event must have been used up by the first one, or the target would be switched twice.
    f->Message(&stop);
    QEMessage stopped;
    stopped.id = Friend::MSG_CUTSCENE_STOPPED;
    f->Message(&stopped);
    EXPECT_EQ(spy.ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON, PROPFLAG_MSG_FUNCTION_OFF})) << "sent once";

    // The third press replays the recap and sends nothing without the
    // recap bit.
    Action(false, true);
    f->Update();
    Talk(f);
    EXPECT_EQ(M("m2")->GetStatus(), (int)Mission::ACTIVATED);
    EXPECT_EQ(spy.ids.size(), 2u);
}

TEST_F(FriendTest, AGiveWhosePreconditionFailsEndsTheConversationSilently) {
    // The item i150 is declared but nothing in the test gains it, so m2 is available by status and
    // still can't be given.
    LoadMissions("missionData {\n  items {\n    item {\n      id = i150\n    }\n  }\n  missions {\n"
                 "    mission {\n      id = m2\n      status = 1\n      preconSecondary {\n        id = i150\n"
                 "      }\n    }\n  }\n}\n");
    spy.id = 77;
    QESceneManager::PropResolver_Add(&spy, "spy");
    // The friend also has a cutscene set to fall back on. That makes the empty gPlayed below
    // meaningful: the failed give uses up the press instead of passing it on to number 40.
    TestFriend* f = PlaceFriend(FriendType("cutsceneSet1 = 40\n"),
                                "pos = 0 0 -200\nbUseMissionData = true\nmissionData {\n  giveMission1 = m2\n"
                                "  onGiveMission1 {\n    event {\n      message = FunctionOff\n      targetID = 77\n    }\n  }\n" "}\n");
    Arrive(f);
    Talk(f);
    EXPECT_EQ(M("m2")->GetStatus(), (int)Mission::AVAILABLE);
    EXPECT_TRUE(spy.ids.empty());
    EXPECT_TRUE(gPlayed.empty()) << "the give acted: the set does not play";
}

TEST_F(FriendTest, CutsceneSetPlaysInTurnAndResolveChoosesTheSet) {
    LoadMissions("missionData {\n  missions {\n    mission {\n      id = m1\n      status = 8\n    }\n"
                 "    mission {\n      id = m2\n      status = 1\n    }\n  }\n}\n");
    // The count is set before the friend is placed, because the choice of set is checked straight
    // after placing, with no Update between.
    M("m1")->completionCount = 1;
    // Set 1's own entry (m2, never gained) does not matter; set 2 follows m1.
    FriendDescriptor* d = FriendType("cutscenes1AfterMission = m2\ncutscenes2AfterMission = m1\n"
                                     "cutscenes3AfterMission = m2\ncutsceneSet1 = 5\n"
                                     "cutsceneSet2 = 11 12 13\ncutsceneSet3 = 99\n");
    TestFriend* f = PlaceFriend(d);
    // Sets are numbered from 1 in the data and from 0 here, so index 1 is cutsceneSet2.
    EXPECT_EQ(f->cutsceneSetIndex, 1);
    EXPECT_TRUE(f->trigger.IsEnabled());
    Arrive(f);
    // Four presses on a set of three show the wrap: 11, 12, 13, then 11 again. The stubbed
    // PlayCutscene notes the number without setting bPlaying, so no stop is needed between rounds.
    for (int i = 0; i < 4; i++) {
        Action(false, true);
        f->Update();
        Talk(f);
    }
    EXPECT_EQ(gPlayed, (std::vector<int>{11, 12, 13, 11}));
    // The pointer is shared by all friends and names the one whose cutscene was last asked for,
    // until the stop message clears it.
    EXPECT_EQ(Friend::pPlayingCutscene, f);
    QEMessage stopped;
    stopped.id = Friend::MSG_CUTSCENE_STOPPED;
    f->Message(&stopped);
    EXPECT_EQ(Friend::pPlayingCutscene, nullptr);
}

TEST_F(FriendTest, HandleInputTakesOnlyARisingPressInsideTheSphere) {
    // Each refused row spoils one condition of the accepted press. 16/255 counts as pressed for
    // both frames: it is enough now, and as the earlier value it makes the press a held one. For
    // the edge of the sphere the hero stands at z -1 or z 1, which is 199 or 201 from the friend.
    struct Case {
        const char* name;
        float now, before;
        float heroZ;
        bool bCutscene, bDisabled, bFar;
        bool expected;
    } cases[] = {
        {"rising edge inside", 1.0f, 0.0f, -150.0f, false, false, false, true},
        {"exactly 16/255 now", 16.0f / 255.0f, 0.0f, -150.0f, false, false, false, true},
        {"just below the threshold", 15.0f / 255.0f, 0.0f, -150.0f, false, false, false, false},
        {"held since last frame", 1.0f, 16.0f / 255.0f, -150.0f, false, false, false, false},
        {"just inside 200", 1.0f, 0.0f, -200.0f + 199.0f, false, false, false, true},
        {"outside 200", 1.0f, 0.0f, -200.0f + 201.0f, false, false, false, false},
        {"cutscene playing", 1.0f, 0.0f, -150.0f, true, false, false, false},
        {"not updating", 1.0f, 0.0f, -150.0f, false, true, false, false},
        {"beyond MaxUpdateDist", 1.0f, 0.0f, -150.0f, false, false, true, false},
    };
    // The cutscene set gives the friend something to say; without it the trigger would be off and
    // no row could be accepted.
    TestFriend* f = PlaceFriend(FriendType("MaxUpdateDist = 3000\ncutsceneSet1 = 7\n"));
    for (const Case& c : cases) {
        f->trigger.Reset();
        f->flags |= PROPFLAG_ENABLED;
        f->distanceSq = 0.0f;
        SetHero(V(0, 0, c.heroZ));
        // The friend sees the hero under good conditions first. The cutscene, the flag and the
        // distance are spoiled after this Update, so the message handler itself has to refuse the
        // press.
        f->Update();
        cutscenes.bPlaying = c.bCutscene;
        if (c.bDisabled) {
            f->flags &= ~PROPFLAG_UPDATING;
        }
        if (c.bFar) {
            // The distance is stored squared, so 3001 squared lies just beyond the limit of 3000.
            f->distanceSq = 3001.0f * 3001.0f;
        }
        input.controls[ZU_ACTION] = c.now;
        input.prevControls[ZU_ACTION] = c.before;
        InputMessage m(&controller);
        f->Message(&m);
        EXPECT_EQ(m.bHandled != 0, c.expected) << c.name;
        EXPECT_EQ(f->bConversationRequested, c.expected) << c.name;
        // An accepted press leaves a request that the next Update would turn into a conversation,
        // so it is dropped before the Update at the end of the row.
        f->bConversationRequested = false;
        cutscenes.bPlaying = false;
        // The hero is moved out and a frame is run, so the next row starts with him outside and
        // has to bring him in again.
        SetHero(V(0, 0, 1000));
        f->flags |= PROPFLAG_ENABLED;
        f->Update();
    }
    // This controller shares the hero's input, and the hero stands inside with a rising press. The
    // prop it belongs to is the one thing that differs.
    InputController other;
    other.prop = &spy;
    other.input = &input;
    SetHero(V(0, 0, -150));
    f->Update();
    Action(true, false);
    InputMessage m(&other);
    f->Message(&m);
    EXPECT_FALSE(m.bHandled) << "a controller that is not the hero's";
}

TEST_F(FriendTest, MarkerShowsItsKindAtRadiusAboveAndStops) {
    TestFriend* talker = PlaceFriend(FriendType("cutsceneSet1 = 7\n"));
    Arrive(talker);
    Exclamation::Slot& s = exclamation.slots[0];
    // The slot tracks the friend's own position field by address, not a copy of it.
    EXPECT_EQ(s.pTracked, &talker->markerPos);
    EXPECT_EQ(s.kind, (int)Friend::MARKER_TALK);
    EXPECT_FLOAT_EQ(s.heightOffset, 3.0f * 40.0f) << "no head node: 3 x r above the position";
    SetHero(V(0, 0, 1000));
    talker->Update();
    // Leaving the sphere doesn't empty the slot at once: it is marked as stopping and given an end
    // time.
    EXPECT_TRUE(s.bStopping);
    EXPECT_NEAR(s.endTime, gb.gameTime + Exclamation::STOP_FADE, 1e-4f) << "faded";

    // The slots are emptied so that the second friend's marker lands in slot 0 again. The first
    // friend gets no further Update, so it can't ask for a marker.
    exclamation.Init();
    TestFriend* giver = MissionFriend();
    Arrive(giver);
    EXPECT_EQ(exclamation.slots[0].kind, (int)Friend::MARKER_MISSION);
    Talk(giver);
    EXPECT_TRUE(exclamation.slots[0].bStopping) << "a conversation that acts stops it";
}

TEST_F(FriendTest, HeadIndexMovesTheSharedFaceOnlyDuringTheDraw) {
    Material head;
    memset((void*)&head, 0, sizeof(head));
    // The identity leaves elements 12 and 13, the ones Check reads, at zero.
    head.uvMatrix.SetIdentity();
    FriendDescriptor* d = FriendType();
    d->headMaterial = &head;
    TestFriend* f = PlaceFriend(d, "pos = 0 0 -200\nheadIndex = 3\n");
    EXPECT_EQ(f->headIndex, 3);
    // The material's offset seen from inside the draw.
    struct Seen {
        static void Check(Material* m, float* u, float* v) {
            *u = m->uvMatrix.m[12];
            *v = m->uvMatrix.m[13];
        }
    };
    // Scrolling by a half and back proves that Check reads the elements ScrollUVOffset moves. A
    // half is exact in binary, so the offset returns to exactly zero before the draw.
    head.ScrollUVOffset(0.5f, 0.5f);
    float u = 0, v = 0;
    Seen::Check(&head, &u, &v);
    head.ScrollUVOffset(-0.5f, -0.5f);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    f->Draw();
    // The material hangs on the descriptor, which friends of one type share, so an offset left
    // behind by this head would show on the others.
    Seen::Check(&head, &u, &v);
    EXPECT_FLOAT_EQ(u, 0.0f) << "moved back after the draw";
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(FriendTest, GreetsOncePerTenSecondsAndOnlyAfterTheHeroLeft) {
    TestFriend* f = PlaceFriend(FriendType("sayGreetingChance = 100\ngreetingRadius = 500\n"));
    // The hero is 200 from the friend, inside the greeting radius of 500, and a chance of 100
    // takes the luck out of the test.
    SetHero(V(0, 0, 0));
    f->Update();
    EXPECT_EQ(f->Count(Friend::MSG_SAY_PHRASE1), 1);
    // 720 frames of 1/60 s make 12 s. The ten seconds have passed, so what holds the greeting back
    // is that the hero stayed.
    for (int i = 0; i < 60 * 12; i++) {
        f->Update();
    }
    EXPECT_EQ(f->Count(Friend::MSG_SAY_PHRASE1), 1) << "the hero never left";
    // At 1200 from the friend the hero is outside the radius, and one frame there is enough to
    // count as leaving.
    SetHero(V(0, 0, 1000));
    f->Update();
    SetHero(V(0, 0, 0));
    f->Update();
    EXPECT_EQ(f->Count(Friend::MSG_SAY_PHRASE1), 2);
    SetHero(V(0, 0, 1000));
    // 300 frames make 5 s. The hero did leave this time, so the time limit alone blocks the
    // greeting.
    for (int i = 0; i < 60 * 5; i++) {
        f->Update();
    }
    SetHero(V(0, 0, 0));
    f->Update();
    EXPECT_EQ(f->Count(Friend::MSG_SAY_PHRASE1), 2) << "within 10 s of the last greeting";
}

TEST_F(FriendTest, BoomerangNotThrownByTheHeroRunsOnlyTheHitAction) {
    TestFriend* f = PlaceFriend(FriendType());
    // Zeroed, aligned memory stands in for a boomerang without running its constructor; the friend
    // reads its null weapon and finds no owner.
    alignas(16) unsigned char storage[sizeof(Boomerang)] = {};
    BoomerangMessage hit;
    hit.pBoomerang = (QEProp*)storage; // no weapon: no owner
    f->Message(&hit);
    EXPECT_EQ(f->Count(Friend::MSG_SAY_PHRASE0), 0);
    EXPECT_EQ(f->hitActions, 1);
    // The flag is shared by the whole game and marks this frame's action as used. No frame loop
    // clears it here, so the test sets and clears it itself.
    gb.bTriggerActed = true;
    f->Message(&hit);
    EXPECT_EQ(f->hitActions, 1) << "the action of this frame was used";
    gb.bTriggerActed = false;
    RadizuPunchMsg punch;
    f->Message(&punch);
    // The punch counts as the hero's own hit, so it brings the phrase as well as the action. The
    // phrase reaches the friend as a message, which is how Count sees it.
    EXPECT_EQ(f->Count(Friend::MSG_SAY_PHRASE0), 1);
    EXPECT_EQ(f->hitActions, 2);
}

TEST_F(FriendTest, LevelLeftKeepsMissionDataOffUntilEnabled) {
    TestFriend* f = MissionFriend();
    EXPECT_TRUE(f->CanGiveOrCompleteMissions());
    QEMessage m;
    m.id = Friend::MSG_LEVEL_LEFT;
    f->Message(&m);
    EXPECT_FALSE(f->CanGiveOrCompleteMissions());
    // The missions are still loaded with their old status; the friend merely stops offering them
    // until the enabling message arrives.
    EXPECT_FALSE(f->MissionsInWaiting());
    m.id = Friend::MSG_ENABLE_MISSION_DATA;
    f->Message(&m);
    EXPECT_TRUE(f->MissionsInWaiting());
}

TEST_F(FriendTest, BadKeysAreMendedOrIgnored) {
    // Twelve numbers are cut to the first ten, so the last one kept is 10 at index 9. Sets 0 and 6
    // lie outside the range and must not spill into a neighbouring set.
    FriendDescriptor* d = FriendType("cutsceneSet1 = 1 2 3 4 5 6 7 8 9 10 11 12\ncutsceneSet0 = 5\n"
                                     "cutsceneSet6 = 5\ncutscenes9AfterMission = m1\n");
    EXPECT_EQ(d->cutsceneSetCount[0], 10);
    EXPECT_EQ(d->cutsceneSets[0][9], 10);
    for (int i = 1; i < FriendDescriptor::SETS; i++) {
        EXPECT_EQ(d->cutsceneSetCount[i], 0);
    }
    LoadMissions(kTwoMissions);
    // The same keys in the wrong order: the block is read while mission data is still off, so
    // pMissionData exists but its slot stays null.
    TestFriend* early = PlaceFriend(d, "missionData {\n  giveMission1 = m2\n}\nbUseMissionData = true\n");
    ASSERT_TRUE(early->pMissionData);
    EXPECT_EQ(early->pMissionData->giveMission[0], nullptr) << "the block came first";
    TestFriend* f = PlaceFriend(d, "bUseMissionData = true\nmissionData {\n  giveMission0 = m2\n"
                                   "  giveMission6 = m2\n  completeMission5 = m1\n}\n");
    for (int i = 0; i < Friend::SLOTS; i++) {
        EXPECT_EQ(f->pMissionData->giveMission[i], nullptr);
    }
    // Slots also count from 1 in the data, so number 5 is valid and fills index 4, while 0 and 6
    // above are dropped.
    EXPECT_EQ(f->pMissionData->completeMission[4], M("m1"));
}

} // namespace
