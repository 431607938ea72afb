// Cutscene actors: the list, resolving, position, body, head and lips,
// look-at and subtitles, through tracks the player parses.
#include <cmath>
#include <cstring>

#include "ActorFixture.h"
#include "framework/input/PXInput.h"

namespace cutscene {
namespace {

const float kPi = 3.14159265f;

// Tests read results straight from the animation: each node has its own playing frame, so the body
// on node 0, the head anims node and the lips node can be checked apart while all three run in one
// script.
class PXTP_ActorTest : public ActorFixture {
protected:
    // A guide with its own anim script, a camera bar so that it loads it.
    TrackBuilder GuideTrack(const std::vector<std::string>& keys = {}) {
        // At 200 frames the track outlasts every step taken by the tests built on it; the furthest
        // goes to frame 100, so none of them meets the end of the track.
        TrackBuilder t = PathTrack(0, 200);
        t.Actor("Guide", "guide.BAD", keys);
        t.Path("Guide", "stand", {{0, 0, 0}});
        // The bar covers the whole track and its path is the single point at the origin, so the
        // guide never moves and look directions can be worked out from fixed positions.
        t.Bar("Guide", "Pos", "stand", "", 0, 200);
        return t;
    }
    // Reads through pAnimScript without a check, so it may be called only once Play has resolved
    // the guide's script.
    Animation* GuideAnimation() { return Actor("Guide")->pAnimScript->GetAnimation(); }
    float NodeFrame(int node) { return GuideAnimation()->GetFrameInstance(node)->frame; }
};

TEST_F(PXTP_ActorTest, ListFindsActorsByNameIgnoringCase) {
    TrackBuilder headerOnly;
    headerOnly.ActorsRaw("Nobody", "");
    Play(headerOnly);
    EXPECT_EQ(player.actorList.count, 0) << "the header line is no actor";
    player.Unload();

    TrackBuilder t;
    t.Actor("Guide", "");
    t.Actor("GUIDE", "");
    t.Path("GUIDE", "p", {{0, 0, 0}});
    // Were this bar counted, the frame count below would be 0 + 500 = 500. No other bar is in the
    // track, so 0 shows it was dropped.
    t.Bar("Ghost", "Pos", "p", "", 0, 500); // no such actor: skipped
    Play(t);
    ASSERT_EQ(player.actorList.count, 2);
    EXPECT_EQ(player.actorList.GetActorId("guide"), 0) << "the first in ACTOR_DATA order wins";
    EXPECT_EQ(player.actorList.FindActor("gUiDe"), &player.actorList.pActors[0]);
    EXPECT_EQ(player.actorList.GetActorId("nobody"), -1);
    EXPECT_EQ(player.frameCount, 0) << "the unknown actor's bars extend nothing";
}

TEST_F(PXTP_ActorTest, ResolvesDummiesOwnFilesCallbacksAndProps) {
    QEAnimScript* supplied = QEAnimScript::Create("guide", 0);
    ASSERT_NE(supplied, nullptr);
    scripts.push_back(supplied);
    // Callback hands out this script. Guide asks for guide.BAD and the script was created as
    // "guide", so the extension plays no part in the match.
    gCallbackScript = supplied;
    RecordingProp* ignoring = AddProp(5);
    TrackBuilder t = PathTrack(0, 60);
    t.Actor("Spot", "", {"Dummy = 1"});
    t.Bar("Spot", "Look", "Guide:head", "", 0, 10);
    t.Actor("Guide", "guide.BAD");
    // Only prop 5 was added, so 77 finds nothing and the actor has to fall back on its own file.
    t.Actor("Lost", "guide.BAD", {"PropID = 77"});
    t.Actor("Deaf", "guide.BAD", {"PropID = 5"});
    player.Init("test.tq2", true, true, Given(t), false, false); // resolved by Play
    // Has to sit between Init and Play: this Init leaves resolving to Play, and a callback set
    // after that would come too late for Guide.
    player.SetActorResolveCallback(Callback);
    player.Play(true);

    PXTP_Actor* spot = Actor("Spot");
    // A dummy has a place but nothing to draw: it offers a matrix for others to aim at or sit on,
    // while its model stays null.
    EXPECT_NE(spot->GetMatrix(), nullptr);
    EXPECT_EQ(spot->GetModel(), nullptr);
    EXPECT_EQ(spot->lookBarCount, 0) << "a Dummy ignores its look bars";

    PXTP_Actor* guide = Actor("Guide");
    EXPECT_EQ(guide->pAnimScript, supplied) << "the callback's script of the same base name";
    EXPECT_EQ(guide->pOwnAnimScript, nullptr);

    PXTP_Actor* lost = Actor("Lost");
    EXPECT_EQ(lost->pProp, nullptr) << "a prop that is not loaded";
    ASSERT_NE(lost->pOwnAnimScript, nullptr) << "resolved like an actor without prop";
    EXPECT_TRUE(lost->flags & PXTP_Actor::FLAG_OWNS_ANIM_SCRIPT);
    Model* own = lost->GetModel();
    EXPECT_TRUE(own->HasFlag(MODEL_FLAG_CUSTOM_MATRICES));
    // The model the actor loads for itself shows one level of detail: the LOD1 mesh is switched
    // off and the full mesh stays on, otherwise both would be drawn over each other.
    EXPECT_FALSE(own->IsSubObjectEnabled(SUBOBJECT_MESH, own->GetSubObjectIndex("guide_LOD1")));
    EXPECT_TRUE(own->IsSubObjectEnabled(SUBOBJECT_MESH, own->GetSubObjectIndex("guide")));

    PXTP_Actor* deaf = Actor("Deaf");
    EXPECT_EQ(deaf->pProp, ignoring) << "a prop that ignores 2049 stays the actor's prop";
    EXPECT_NE(deaf->pOwnAnimScript, nullptr) << "and keeps the actor's own script";
    // The resolve message is sent once and not repeated when the prop leaves it unanswered, and
    // the start message still follows.
    EXPECT_EQ(ignoring->Count(PXT_MSG_PROP_RESOLVE), 1);
    EXPECT_EQ(ignoring->Count(PXT_MSG_PROP_START), 1);
}

TEST_F(PXTP_ActorTest, SkipOwnFilesLoadsNothingAndEndMessagesCarryTheFlags) {
    // Added before prop 9 so that it is props[0], which is how the test gets hold of it further
    // down.
    AddProp(8);
    RecordingProp* staying = AddProp(9);
    TrackBuilder t; // no camera bars: own files are skipped
    t.Actor("Guide", "guide.BAD");
    t.Actor("Box", "guide.MDL");
    t.Actor("Hero", "", {"PropID = 8"});
    t.Actor("Friend", "", {"PropID = 9", "RemainActive = 1"});
    t.Path("Hero", "p", {{0, 0, 0}});
    // The only bar in the track. It gives the cutscene its 30 frames, so there is something left
    // to skip after the first update.
    t.Bar("Hero", "Pos", "p", "", 0, 30);
    Play(t);
    EXPECT_EQ(Actor("Guide")->pAnimScript, nullptr);
    EXPECT_EQ(Actor("Box")->GetModel(), nullptr);
    RecordingProp* hero = props[0].get();
    player.Update();
    player.SkipToEnd(false);
    player.Update();
    player.Unload();
    // Exactly one end message, although the prop lived through the skip, the update after it and
    // the unload.
    ASSERT_EQ(hero->Count(PXT_MSG_PROP_END), 1);
    EXPECT_TRUE(hero->end.bDeactivate);
    EXPECT_TRUE(hero->end.bSkipped);
    ASSERT_EQ(staying->Count(PXT_MSG_PROP_END), 1);
    EXPECT_FALSE(staying->end.bDeactivate) << "RemainActive";
    EXPECT_TRUE(staying->end.bSkipped);
}

TEST_F(PXTP_ActorTest, PositionBarsPlaceDummiesAndProps) {
    RecordingProp* climber = AddProp(3);
    RecordingProp* idle = AddProp(4);
    TrackBuilder t;
    t.Actor("Spot", "", {"Dummy = 1"});
    t.Path("Spot", "a", {{0, 0, 0}});
    t.Path("Spot", "b", {{100, 0, 0}});
    t.Bar("Spot", "Pos", "a", "", 0, 60);
    // Covers frames 10 to 30 inside the 0 to 60 of the bar before it. Frame 20 lies in both and
    // takes b's x of 100; frame 40 lies only in the first and falls back to a's 0.
    t.Bar("Spot", "Pos", "b", "", 10, 20);
    t.Actor("Climber", "", {"PropID = 3"});
    // The path climbs 100 units along y with no sideways part. The pitch is therefore a full
    // quarter turn, and since no heading can be derived from the direction, the yaw is expected to
    // be 0.
    t.Path("Climber", "up", {{0, 0, 0}, {0, 100, 0}}, {}, false, true);
    t.Bar("Climber", "Pos", "up", "", 0, 60);
    t.Actor("Idle", "", {"PropID = 4"});
    // No path called "nowhere" is defined. The prop must get no position message at all, rather
    // than one that puts it at the origin.
    t.Bar("Idle", "Pos", "nowhere", "", 0, 60);
    Play(t);
    StepTo(20);
    EXPECT_FLOAT_EQ(Actor("Spot")->GetMatrix()->Translation3()->x, 100.0f) << "the later bar wins the overlap";
    StepTo(40);
    EXPECT_FLOAT_EQ(Actor("Spot")->GetMatrix()->Translation3()->x, 0.0f);
    ASSERT_GT(climber->Count(PXT_MSG_PROP_SET_POS_ROT), 0);
    EXPECT_NEAR(climber->posRot.rotation.x, -kPi / 2, 1e-4) << "straight up: pitch -90 degrees";
    EXPECT_NEAR(climber->posRot.rotation.y, 0.0f, 1e-6);
    EXPECT_EQ(idle->Count(PXT_MSG_PROP_SET_POS_ROT), 0) << "a bar without a path places nothing";
}

TEST_F(PXTP_ActorTest, BodyAnimsBlendAndStretchOverTheirBars) {
    TrackBuilder t = GuideTrack();
    t.Bar("Guide", "Body", "b0", "Talk", 0, 40);
    t.Bar("Guide", "Body", "b1", "Wave", 40, 40);
    t.Bar("Guide", "Body", "b2", "Idle", 80, 40, 0, true);
    Play(t);
    PXTP_Actor* guide = Actor("Guide");
    StepTo(10);
    // Talk (frames 20 to 40) over 40 frames: half an anim frame a frame.
    EXPECT_FLOAT_EQ(NodeFrame(0), 20.0f + 0.5f * player.frameTime);
    // Called directly with time 11, where the stretched anim would stand at 20 + 0.5 * 11 = 25.5.
    // On a cut the fraction is dropped, giving 25.
    guide->UpdateBodyAnim(11.0f, false, true);
    EXPECT_FLOAT_EQ(NodeFrame(0), 25.0f) << "a cut frame takes a whole anim frame";
    StepTo(40);
    // The blend takes 0.4 s, which is 24 steps of 1/60 s, so one step adds 1/24 = 2.5/60. Reaching
    // frame 40 is the first step of Wave and leaves exactly one such share.
    EXPECT_NEAR(guide->bodyWeight, 2.5f / 60.0f, 1e-5) << "Wave blends in";
    // One step is already done, so 22 more make 23/24, about 0.958 and still short of 1. The two
    // updates after the check reach 24 steps plus one spare for rounding, and the weight must stop
    // at 1.
    for (int i = 0; i < 22; i++) player.Update();
    EXPECT_LT(guide->bodyWeight, 1.0f);
    player.Update();
    player.Update();
    EXPECT_FLOAT_EQ(guide->bodyWeight, 1.0f) << "0.4 s at 60 steps a second";
    StepTo(80);
    // Without the breaker the weight would be back at 1/24 here, as it was when Wave began.
    EXPECT_FLOAT_EQ(guide->bodyWeight, 1.0f) << "a breaker switches at once";
    EXPECT_EQ(guide->pAnimScript->GetCurrentAnim(), guide->pAnimScript->GetAnim("Idle"));
}

TEST_F(PXTP_ActorTest, BodyAnimsOfOddRangesAndSelfAnimatingProps) {
    RecordingProp* self = AddProp(6);
    self->bAnimatesItself = true;
    TrackBuilder t = GuideTrack();
    t.Bar("Guide", "Body", "b0", "Still", 0, 20);
    t.Bar("Guide", "Body", "b1", "Back", 20, 40);
    t.Actor("Self", "guide.BAD", {"PropID = 6"});
    t.Bar("Self", "Body", "b0", "Talk", 0, 60);
    Play(t);
    StepTo(5);
    EXPECT_FLOAT_EQ(NodeFrame(0), 5.0f) << "an anim of one frame holds it";
    StepTo(30);
    // 50 back to 30: fmod over the negative range stays within the anim.
    const float f = NodeFrame(0);
    EXPECT_LE(f, 50.0f);
    EXPECT_GE(f, 30.0f);
    // Frame 30 is 10 frames into a bar of 40, a quarter of the way, so the anim has run down from
    // 50 by a quarter of 20 and stands at 45.
    EXPECT_FLOAT_EQ(f, 50.0f - 20.0f * (player.frameTime - 20.0f) / 40.0f);
    ASSERT_GT(self->Count(PXT_MSG_PROP_BODY_ANIM_UPDATE), 0);
    // The prop is handed the script to drive, so it must be the one the actor loaded from its own
    // guide.BAD.
    EXPECT_EQ(self->body.animScript, Actor("Self")->pOwnAnimScript);
    EXPECT_EQ(Actor("Self")->pOwnAnimScript->GetCurrentAnim(), nullptr) << "apply cleared: the actor sets nothing";
}

TEST_F(PXTP_ActorTest, LipsFollowTheVoiceAmplitudesAndHeadsLoop) {
    TrackBuilder t = GuideTrack();
    t.Bar("Guide", "Lips", "l0", "Mouth", 0, 100);
    t.Bar("Guide", "Head", "h0", "Nod", 0, 100);
    t.Bar("Guide", "Voice", "Hello", "hello", 10, 30);
    t.Bar("Guide", "Voice", "Silent", "quiet", 50, 20);
    // One amplitude for each frame from the start of the voice at 10: frame 10 takes 0, frame 11
    // takes 255, frame 12 takes 128. Mouth runs from 80 to 100, so an amplitude a gives 80 + a *
    // 20 / 255, which is about 90.04 for 128.
    t.Awfs("Guide", {0, 255, 128});
    Play(t);
    PXTP_Actor* guide = Actor("Guide");
    const int lips = guide->lipAnimsNode;
    // NodeFrame passes the index on unchecked, so a missing lips node has to end the test here.
    ASSERT_GE(lips, 0);
    StepTo(5);
    EXPECT_FLOAT_EQ(NodeFrame(lips), 80.0f) << "no voice: the mouth at rest";
    EXPECT_FLOAT_EQ(NodeFrame(guide->headAnimsNode), 60.0f + std::fmod(player.frameTime, 10.0f));
    StepTo(11);
    EXPECT_FLOAT_EQ(NodeFrame(lips), 100.0f) << "255: wide open";
    StepTo(12);
    EXPECT_NEAR(NodeFrame(lips), 80.0f + 128.0f * 20.0f / 255.0f, 1e-4) << "128: about the middle";
    // 25 frames into the voice, far past the three amplitudes but still before the bar ends at 40,
    // so the last value is kept instead of closing the mouth.
    StepTo(35);
    EXPECT_NEAR(NodeFrame(lips), 80.0f + 128.0f * 20.0f / 255.0f, 1e-4) << "the last amplitude holds";
    EXPECT_EQ(guide->lipAmplitude, 128);
    StepTo(55);
    EXPECT_FLOAT_EQ(NodeFrame(lips), 80.0f) << "a voice bar without AWFS keeps the mouth at rest";
    StepTo(85);
    // Nod starts at 60 and repeats every 10 frames: at frame 85 the remainder is 5, so the head is
    // at 65.
    EXPECT_FLOAT_EQ(NodeFrame(guide->headAnimsNode), 60.0f + std::fmod(player.frameTime, 10.0f))
        << "one head anim frame per cutscene frame, looping";
}

TEST_F(PXTP_ActorTest, HeadsTurnAFifthTowardTheirTargetAndBackWhenBehind) {
    RecordingProp* turner = AddProp(7);
    turner->bTurnsHead = true;
    TrackBuilder t = GuideTrack();
    t.Actor("Spot", "", {"Dummy = 1"});
    t.Path("Spot", "side", {{500, 100, 500}});
    t.Path("Spot", "behind", {{0, 100, -500}});
    t.Bar("Spot", "Pos", "side", "", 0, 20);
    t.Bar("Spot", "Pos", "behind", "", 20, 100);
    // Nothing follows the colon, so the guide aims at the dummy itself and not at one of its
    // nodes.
    t.Bar("Guide", "Look", "Spot:", "", 0, 100);
    t.Actor("Other", "guide.BAD", {"PropID = 7"});
    t.Bar("Other", "Look", "Guide:Hand", "", 0, 100);
    Play(t);
    PXTP_Actor* guide = Actor("Guide");
    ASSERT_GE(guide->headNode, 0);
    StepTo(5);
    // Copied before the step, because the update replaces lookDirection with the blended result.
    const QEVector3 before = guide->lookDirection;
    player.Update();
    Model* model = guide->GetModel();
    QEVector3 d = Normalise(QEVector(500, 100, 500) - model->GetNodeWorldPosition(guide->headNode));
    // One step keeps 0.8 of the old direction and adds 0.2 of the new one, then normalises, since
    // a mix of two unit vectors is shorter than 1 unless they agree.
    const QEVector3 expected = Normalise(before * 0.8f + d * 0.2f);
    EXPECT_NEAR(guide->lookDirection.x, expected.x, 1e-4) << "a fifth of the way";
    EXPECT_NEAR(guide->lookDirection.z, expected.z, 1e-4);
    EXPECT_GT(guide->lookDirection.x, 0.0f);
    // The target goes behind at frame 20. The 80 frames since then are 160 steps, and 0.8 to the
    // power of 160 leaves practically nothing of the sideways look.
    StepTo(100);
    EXPECT_LT(guide->lookDirection.x, 1e-3) << "a target behind: back to straight ahead";
    EXPECT_GT(guide->lookDirection.z, 0.999f);

    PXTP_Actor* other = Actor("Other");
    EXPECT_EQ(other->pLookBars[0].node, 4) << "the first node ending with the text";
    EXPECT_FLOAT_EQ(other->lookDirection.z, 1.0f) << "handled by the prop: the head is left alone";
    EXPECT_GT(turner->Count(PXT_MSG_PROP_LOOK_UPDATE), 0);
}

TEST_F(PXTP_ActorTest, SubtitlesTakeThreeSlotsInTurn) {
    TrackBuilder t;
    t.Actor("A", "");
    t.Bar("A", "Voice", "one", "s1", 0, 10);
    t.Bar("A", "Voice", "two", "s2", 0, 30);
    t.Bar("A", "Voice", "three", "s3", 0, 30);
    // Starts at 5 while the first three still run, so the turn wraps round to slot 0 although
    // "one" is there until frame 10.
    t.Bar("A", "Voice", "four", "s4", 5, 25);
    t.Bar("A", "Voice", "five", "s5", 40, 10);
    t.Actor("B", "");
    t.Path("B", "p", {{0, 0, 0}});
    // Makes the track at least 60 frames long, so the clock gets to the line at 40.
    t.Bar("B", "Pos", "p", "", 0, 60);
    Play(t);
    StepTo(1);
    const PXTP_Subtitles& s = player.subtitles;
    EXPECT_STREQ(s.slots[0], "one");
    EXPECT_STREQ(s.slots[2], "three");
    EXPECT_EQ(s.lineCount, 3);
    StepTo(6);
    EXPECT_STREQ(s.slots[0], "four") << "the fourth takes the first's slot";
    StepTo(11);
    EXPECT_EQ(s.slots[0], nullptr) << "the first, ending, clears it anyway";
    // Four lines have started and one has ended. The count follows the lines that are running, not
    // the slots that hold text: slot 0 is empty while "four" still counts.
    EXPECT_EQ(s.lineCount, 3);
    StepTo(31);
    EXPECT_EQ(s.lineCount, 0);
    StepTo(41);
    // Simply carrying on after "four" would give slot 1. Once no line was left the turn started
    // over.
    EXPECT_STREQ(s.slots[0], "five") << "back to slot 0";
    EXPECT_EQ(s.lineCount, 1);
}

TEST_F(PXTP_ActorTest, SubtitleRemappingLeavesTheTrackImageAlone) {
    // The table ends with a null entry and does not know "nosuch", so the tag is taken out and
    // nothing is put in its place.
    static const char* names[] = {"action", nullptr};
    PXInput::SetRemapTable(names);
    TrackBuilder t;
    t.Actor("A", "");
    t.Actor("B", "");
    t.Bar("A", "Voice", "Press <btn=nosuch>now", "s", 0, 10);
    // The same text as for the first actor, so each of the two parses has to find the tag and
    // strip it for itself.
    t.Bar("B", "Voice", "Press <btn=nosuch>now", "s", 0, 10);
    QEIni* ini = Given(t);
    PXTempraHeap heap;
    heap.Init();
    PXTP_ActorList list;
    list.Init();
    // The order matters: the list first adds up what it needs, Create then makes the heap of that
    // size, and only then can Parse take memory from it. The Failed check at the end shows that
    // the sum was enough, including the rewritten texts.
    list.HeapAddSize(&heap, ini);
    heap.Create();
    PXInput input;
    int frames = 0;
    list.Parse(&heap, ini, frames, &input);
    // The table is shared by all of PXInput, so it is reset before the first ASSERT, which could
    // leave the test early and let the table leak into the next one.
    PXInput::SetRemapTable(nullptr);
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.pActors[0].pVoiceBars[0].text, "Press now");
    EXPECT_STREQ(list.pActors[1].pVoiceBars[0].text, "Press now");
    bool bFound = false;
    // Searches the raw bytes of the compiled track, so the tag is found wherever it is stored.
    // Finding it proves that the stripped text was written somewhere else.
    for (size_t i = 0; i + 5 < image.size(); i++) {
        bFound = bFound || memcmp(&image[i], "<btn=", 5) == 0;
    }
    EXPECT_TRUE(bFound) << "the image keeps its text";
    EXPECT_FALSE(heap.Failed());
    // The list was parsed into the heap, so it is shut down while that memory still exists.
    list.Deinit(false);
    heap.Deinit();
}

} // namespace
} // namespace cutscene
