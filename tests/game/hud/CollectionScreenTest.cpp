// The collection screen through the HUD: what it refuses to show (a prop
// that is no collectable, an unknown stone type), which entry a stone
// type shows (8 and 9 trade places), the count going from n - 1 to n, the
// hero's messages in their order, the orb sequence's and the stone
// sequence's timings at 60 frames a second, and the HUD drawing nothing
// else meanwhile.
#include <vector>

#include "HudModelFixture.h"
#include "game/flow/records/MissionData.h"
#include "game/hud/CollectionScreen.h"
#include "game/hud/UITools.h"
#include "game/props/pickups/Collectable.h"

namespace {

// The stone type the stubbed service gives for whatever prop it is asked about.
int gStoneType = 0;

// One hand-made prop serves every test, and its descriptor decides what is collected: type is a
// collectable's, plain is not. The orb count sits in the shared game data, which outlives a test,
// so it is saved and put back along with the hero and the services.
class CollectionScreenTest : public HudModelTest {
protected:
    void SetUp() override {
        HudModelTest::SetUp();
        screen = ui_cast<CollectionScreen*>(pCollectScreen);
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
        savedProps = gPropServices;
        gPropServices.RangStoneGetType = [](QEProp*) { return gStoneType; };
        type.Init();
        prop.pDescriptor = &type;
        plain.Init();
        // All frame counts below rest on this step: 0.4 s is 24 frames, 2 s is 120.
        gUpdateTimeDelta = 1.0f / 60.0f;
        data = GetGameData();
        savedOrbs = data->collectables[CollectionScreen::COLLECT_ORB].collected;
    }
    void TearDown() override {
        data->collectables[CollectionScreen::COLLECT_ORB].collected = savedOrbs;
        type.Deinit();
        plain.Deinit();
        gPropServices = savedProps;
        gb.pHeroInterface = savedHero;
        HudModelTest::TearDown();
    }
    void Collect(int record) {
        // The record is set on the descriptor and not on the prop, and must be there before the
        // screen starts, because the start reads it.
        type.collectableRecord = record;
        Hud_StartCollectorScreen(&prop);
    }
    // Frames until the screen leaves state from (at most limit).
    int FramesIn(int from, int limit = 2000) {
        int n = 0;
        // Gives 0 if the screen is not in the state to begin with. A screen that is stuck gives
        // the limit, so the caller's check fails instead of the test hanging.
        while (screen->IsState(from) && n < limit) {
            Hud_Update();
            n++;
        }
        return n;
    }

    CollectionScreen* screen = nullptr;
    RecordingHero hero;
    BaseHeroInterface* savedHero = nullptr;
    PropServices savedProps = {};
    CollectableDescriptor type{};
    QEPropDescriptor plain{};
    Collectable prop{};
    GameData* data = nullptr;
    s32 savedOrbs = 0;
};

TEST_F(CollectionScreenTest, WhatIsNoStoneOrbOrBerryLeavesTheScreenHiddenAtOnce) {
    ASSERT_NE(screen, nullptr) << "Hud_Init makes the screen";
    EXPECT_FALSE(Hud_CollectionScreenActive());
    // The prop itself stays a Collectable; only its descriptor changes, so the refusal has to come
    // from the descriptor.
    prop.pDescriptor = &plain;
    Hud_StartCollectorScreen(&prop);
    EXPECT_FALSE(Hud_CollectionScreenActive()) << "no collectable";
    prop.pDescriptor = &type;
    Collect(1); // a collectable of another type
    EXPECT_FALSE(Hud_CollectionScreenActive());
    // Stone types run from 0 to 11. -1 and 12 are the nearest values outside, 99 one far out.
    for (int stoneType : {-1, 12, 99}) {
        gStoneType = stoneType;
        Collect(CollectionScreen::COLLECT_RANG_STONE);
        EXPECT_FALSE(Hud_CollectionScreenActive()) << "stone type " << stoneType << " has no entry";
    }
    Hud_StartCollectorScreen(nullptr);
    EXPECT_FALSE(Hud_CollectionScreenActive());
    // A refused start must not send 258 and 250, because no sequence would follow to send the
    // closing 259 and 251.
    EXPECT_TRUE(hero.messages.empty());
}

TEST_F(CollectionScreenTest, StoneTypesEightAndNineShowEachOthersEntriesAndNames) {
    // The index is the stone type, the value the entry shown. Only 8 and 9 differ from their
    // index.
    const int expected[12] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11};
    for (int t = 0; t < 12; t++) {
        EXPECT_EQ(CollectionScreen::KindOfStoneType(t), expected[t]) << t;
    }
    Item item;
    // 2 bought and 1 given make 3 with the new stone already in, so the count opens at 3 - 1 = 2.
    item.numPurchased = 2;
    item.numGiven = 1;
    type.pCollectItem = &item;
    gStoneType = 8;
    Collect(CollectionScreen::COLLECT_RANG_STONE);
    ASSERT_TRUE(Hud_CollectionScreenActive());
    EXPECT_EQ(screen->kind, 9);
    EXPECT_EQ(screen->countShown, 2) << "bought plus given, less the new one";
    // The item is a local and is gone before TearDown deinitialises the descriptor, so the pointer
    // is dropped first.
    type.pCollectItem = nullptr;
}

TEST_F(CollectionScreenTest, AFirstOrbCountsFromNoughtToOneAndTheHeroIsToldInOrder) {
    // The game data already includes the orb just taken, so a total of 1 opens the count at 0.
    data->collectables[CollectionScreen::COLLECT_ORB].collected = 1;
    Collect(CollectionScreen::COLLECT_ORB);
    ASSERT_TRUE(Hud_CollectionScreenActive());
    // Both messages go out from the start call itself, before any update.
    EXPECT_EQ(hero.messages, (std::vector<int>{258, 250}));
    std::vector<std::string> counts;
    while (Hud_CollectionScreenActive() && counts.size() < 5000) {
        Hud_Update();
        // A value is noted only while the text is visible and only when it differs from the last
        // one, so the list does not depend on how many frames each number stays.
        if (screen->countText->bVisible && (counts.empty() || counts.back() != screen->countBuffer)) {
            counts.push_back(screen->countBuffer);
        }
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(hero.messages, (std::vector<int>{258, 250, 245, 259, 251}));
    EXPECT_FALSE(Hud_CollectionScreenActive());
}

TEST_F(CollectionScreenTest, TheOrbSequenceTakesItsTimesAtSixtyFramesASecond) {
    data->collectables[CollectionScreen::COLLECT_ORB].collected = 3;
    Collect(CollectionScreen::COLLECT_ORB);
    // The frames are the seconds times 60: 0.65 s gives 39 and 1/6 s gives 10. The rows stand in
    // the order the states follow one another.
    struct Step {
        int state, frames;
    } steps[] = {
        {CollectionScreen::STATE_WIPE_IN, 39},         // 0.65 s of bars
        {CollectionScreen::STATE_WIPE_DOWN, 24},       // 0.4 s of curtain
        {CollectionScreen::STATE_SHOW_ICON, 30},       // 0.5 s of big icon
        {CollectionScreen::STATE_SHOW_SOLO_ICON, 30},  // 0.5 s of solo icon
        {CollectionScreen::STATE_PLACE_ICON, 120},     // 2 s of placing
        {CollectionScreen::STATE_REMOVE_SOLO_ICON, 30}, // 0.5 s of shrinking
        {CollectionScreen::STATE_WIPE_OUT, 24},        // 0.4 s of curtain
        {CollectionScreen::STATE_BAR_WIPE_OUT, 10},    // 1/6 s of bars
    };
    for (const Step& s : steps) {
        // Each count ends on the frame that enters the next state, so this check finds a state
        // that is skipped or added. Without it FramesIn would just return 0 for the missing one.
        ASSERT_TRUE(screen->IsState(s.state)) << "state " << s.state;
        // One frame either way is allowed, as adding up 1/60 in floats can cross a limit a frame
        // early or late.
        EXPECT_NEAR(FramesIn(s.state), s.frames, 1) << "state " << s.state;
        if (s.state == CollectionScreen::STATE_SHOW_SOLO_ICON) {
            EXPECT_FLOAT_EQ(screen->nameText->attributes.colour.w, 1.0f) << "the name faded in";
        }
    }
    EXPECT_TRUE(screen->IsState(CollectionScreen::STATE_NONE));
    EXPECT_FALSE(Hud_CollectionScreenActive());
}

TEST_F(CollectionScreenTest, TheStoneSequenceSpinsTheStoneToTheTopThenSpinsOut) {
    gStoneType = 3;
    Collect(CollectionScreen::COLLECT_RANG_STONE);
    // The two wipes are only run through here; their lengths are checked in the orb test.
    FramesIn(CollectionScreen::STATE_WIPE_IN);
    FramesIn(CollectionScreen::STATE_WIPE_DOWN);
    ASSERT_TRUE(screen->IsState(CollectionScreen::STATE_SHOW_ICON_CIRCLE));
    EXPECT_TRUE(screen->circle.bVisible);
    EXPECT_FALSE(screen->circle.entries[IconsCircle::ORB].image->bVisible);
    const float angle = screen->circle.entries[3].angle;
    EXPECT_FLOAT_EQ(screen->circle.attributes.rotation.z, angle);
    // The target is a whole number of turns from the start, so the spin ends where it began, with
    // the collected stone at the top.
    EXPECT_FLOAT_EQ(screen->targetRotation, angle - 4.0f * 3.14159265f) << "two turns in";
    const int spin = FramesIn(CollectionScreen::STATE_SHOW_ICON_CIRCLE);
    // The spin has no exact length to check, only bounds: more than half a second and less than
    // about 6.7 s.
    EXPECT_GT(spin, 30);
    EXPECT_LT(spin, 400);
    ASSERT_TRUE(screen->IsState(CollectionScreen::STATE_PLACE_ICON));
    // The rotation ends as the plain angle and not as the target two turns below it.
    EXPECT_FLOAT_EQ(screen->circle.attributes.rotation.z, angle) << "the stone at the top";
    // The icon turns with the circle, so its own rotation has to be the opposite for the two to
    // cancel out.
    EXPECT_NEAR(screen->circle.entries[3].image->attributes.rotation.z, -angle, 1e-3f) << "icons stay upright";
    EXPECT_FLOAT_EQ(screen->iconTarget.x, 320.0f);
    EXPECT_FLOAT_EQ(screen->iconTarget.y, 56.0f);
    EXPECT_NEAR(FramesIn(CollectionScreen::STATE_PLACE_ICON), 120, 1);
    EXPECT_NEAR(screen->bigIcon->attributes.position.y, 56.0f, 0.5f);
    EXPECT_NEAR(screen->bigIcon->attributes.scale, 0.5f, 0.01f) << "settled at half size";
    ASSERT_TRUE(screen->IsState(CollectionScreen::STATE_REMOVE_ICONS));
    EXPECT_NEAR(FramesIn(CollectionScreen::STATE_REMOVE_ICONS), 36, 1) << "0.6 s of spin-out";
    EXPECT_LT(screen->circle.attributes.scale, 0.1f);
    EXPECT_TRUE(screen->IsState(CollectionScreen::STATE_WIPE_OUT));
}

TEST_F(CollectionScreenTest, AStartWhileRunningBeginsAgainAndTellsTheHeroAgain) {
    data->collectables[CollectionScreen::COLLECT_ORB].collected = 1;
    Collect(CollectionScreen::COLLECT_ORB);
    // The wipes take 39 + 24 frames and the big icon 30, 93 in all, so after 100 the solo icon is
    // showing and a return to the wipe-in can be told apart.
    for (int i = 0; i < 100; i++) {
        Hud_Update();
    }
    ASSERT_FALSE(screen->IsState(CollectionScreen::STATE_WIPE_IN));
    Collect(CollectionScreen::COLLECT_BERRY);
    EXPECT_TRUE(screen->IsState(CollectionScreen::STATE_WIPE_IN));
    EXPECT_EQ(screen->kind, CollectionScreen::KIND_BERRY);
    // No 259 or 251 stands between the pairs: they belong to the end of a finished run, and the
    // one broken off sends neither.
    EXPECT_EQ(hero.messages, (std::vector<int>{258, 250, 258, 250}));
}

} // namespace
