// The orb and the picture frame: their records across visits, who may pull
// them, the orb's payment and its letters.
#include <gtest/gtest.h>

#include "game/props/CollectableWorld.h"
#include "framework/PropFlags.h"
#include "game/props/base/PropEffects.h"
#include "game/props/pickups/SpecialPickups.h"

namespace {

// The service hooks below are lambdas without captures, so what they record has to live in
// globals. SetUp resets them for each test.
int gRewardOpals = 0;
int gRewardCalls = 0;
// It starts true, so finding it false proves that the orb's own call passed false.
bool gRewardBeeps = true;
int gLetters = 0;

class SpecialPickupsTest : public CollectableWorld {
protected:
    void SetUp() override {
        CollectableWorld::SetUp();
        // The orb's type number is its index in this record, so the size must exceed the highest
        // type used here, which is 4.
        GetGameData()->GetCollectableData(NuvexiumOrbDescriptor::RECORD)->Setup(8);
        gRewardOpals = gRewardCalls = gLetters = 0;
        gRewardBeeps = true;
        letters.pDescriptor = nullptr;
        letters.Init();
        gHudServices.OpalHudCollectedMissionReward = [](int opals, bool bBeeps) {
            gRewardOpals += opals;
            gRewardCalls++;
            gRewardBeeps = bBeeps;
        };
        // A multiplier that the orb must not apply.
        gHudServices.OpalHudGetOpalMultiplier = [] { return 3; };
        savedEffects = gPropEffectServices;
        gPropEffectServices.SpawnLetter = [](QEProp*, const QEVector3&, float) { gLetters++; };
    }
    void TearDown() override {
        gPropEffectServices = savedEffects;
        GetGameData()->GetCollectableData(NuvexiumOrbDescriptor::RECORD)->Free();
        CollectableWorld::TearDown();
    }
    // An orb whose deferred bag and letters are given by hand, as the scene
    // manager gives them before Resolve.
    NuvexiumOrb* MakeOrb(const std::string& lines) {
        // Both types are made on the first call and shared by later orbs of the same test.
        if (!orbType) {
            orbType = Type<NuvexiumOrbDescriptor>("");
            bagType = Type<OpalBagDescriptor>("");
        }
        // Each ini is held by its own pointer, so its address stays valid when the vector grows
        // with the next orb.
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[placement]\n" + lines);
        NuvexiumOrb* orb = new NuvexiumOrb;
        orb->pDescriptor = orbType;
        orb->Init();
        QEIni* ini = &inis.back()->ini;
        // The walk begins after the first line, which is the section header and not a setting.
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            orb->LoadLine(l);
        }
        orb->CreateGeometry();
        orb->LoadDone();
        // The bag starts far from every orb used here, so a bag found at its orb's place must have
        // been moved there.
        orb->pBag = Make<OpalBag>(bagType, "pos = 900 0 900\n");
        orb->pLetters = &letters;
        // The bag and letters are in place before this, because Resolve and Reset settle whether
        // the orb or its bag is shown.
        orb->Resolve();
        orb->Reset();
        props.push_back(orb);
        return orb;
    }

    NuvexiumOrbDescriptor* orbType = nullptr;
    OpalBagDescriptor* bagType = nullptr;
    QEProp letters;
    PropEffectServices savedEffects{};
};

TEST_F(SpecialPickupsTest, AnOrbCollectedBeforeLeavesItsBagOnTheSamePlatform) {
    // The record is marked before the orb is made, as on a later visit; the orb reads it while it
    // is being set up.
    GetGameData()->GetCollectableData(NuvexiumOrbDescriptor::RECORD)->SetCollected(1);
    NuvexiumOrb* taken = MakeOrb("type = 1\npos = 100 0 50\nplatformID = 7\n");
    NuvexiumOrb* fresh = MakeOrb("type = 2\npos = -100 0 50\n");

    EXPECT_TRUE(taken->IsDisabled());
    EXPECT_FALSE(taken->pBag->IsDisabled());
    EXPECT_FLOAT_EQ(taken->pBag->position.x, 100.0f);
    EXPECT_FLOAT_EQ(taken->pBag->position.z, 50.0f);
    EXPECT_EQ(taken->pBag->platformId, 7);
    EXPECT_TRUE(taken->pBag->flags & PROPFLAG_VISIBLE);

    // The orb still to be found is the mirror case: it stays, and its bag waits disabled, with the
    // orb as owner.
    EXPECT_FALSE(fresh->IsDisabled());
    EXPECT_TRUE(fresh->pBag->IsDisabled());
    EXPECT_EQ(fresh->pBag->pOwner, fresh);
}

TEST_F(SpecialPickupsTest, OnlyABoomerangOfLevelThreePullsAnOrbButTouchTakesIt) {
    struct Case {
        int collector; // 0 the hero's field, 1 a boomerang
        int level;
        float x;
        CollectableState want;
    };
    // The request collects within 50 and pulls within 500. An orb at 200 is therefore only in pull
    // range, where collector and level decide. At 10 it is touched, and even level 0 takes it.
    const Case cases[] = {
        {0, 0, 200, COLLECTABLE_IDLE},        // the type is not magnetic
        {1, 2, 200, COLLECTABLE_IDLE},        // below the orb's level
        {1, 3, 200, COLLECTABLE_MAGNETISED},  // at it
        {0, 0, 10, COLLECTABLE_COLLECTING},   // inside the collect radius
    };
    for (const Case& c : cases) {
        NuvexiumOrb* orb = MakeOrb("type = 0\npos = " + std::to_string(c.x) + " 0 0\n");
        CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 500.0f, c.collector, c.level);
        orb->Message(&r);
        EXPECT_EQ(orb->GetState(), c.want) << "collector " << c.collector << " level " << c.level << " at " << c.x;
    }
}

TEST_F(SpecialPickupsTest, AnOrbPaysTwoHundredFiftyWithoutMultiplierAndCountsOnce) {
    NuvexiumOrb* orb = MakeOrb("type = 3\npos = 10 0 0\n");
    CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
    orb->Message(&r);
    ASSERT_EQ(orb->GetState(), COLLECTABLE_COLLECTING);
    // The sum and the call count are checked together, so one payment of 250 passes but several
    // smaller ones do not.
    EXPECT_EQ(gRewardOpals, 250);
    EXPECT_EQ(gRewardCalls, 1);
    EXPECT_FALSE(gRewardBeeps);
    CollectableData* orbs = GetGameData()->GetCollectableData(NuvexiumOrbDescriptor::RECORD);
    EXPECT_TRUE(orbs->GetCollected(3));
    EXPECT_EQ(GetGameData()->GetCollectedCount(NuvexiumOrbDescriptor::RECORD), 1);
}

TEST_F(SpecialPickupsTest, LettersRiseOnlyWhileTheOrbIsVisible) {
    NuvexiumOrb* orb = MakeOrb("type = 0\npos = 300 0 0\n");
    Frames({orb}, 60);
    // One every 8 to 11 frames.
    EXPECT_GE(gLetters, 5);
    EXPECT_LE(gLetters, 8);
    PropFlagsClear(&orb->flags, PROPFLAG_VISIBLE);
    gLetters = 0;
    Frames({orb}, 60);
    EXPECT_EQ(gLetters, 0);
}

TEST_F(SpecialPickupsTest, EnableCannotBringBackACollectedOrb) {
    NuvexiumOrb* orb = MakeOrb("type = 4\npos = 300 0 0\n");
    orb->Disable();
    orb->Enable();
    EXPECT_FALSE(orb->IsDisabled()) << "an orb still to be found comes back";
    // The record changes behind the orb's back while the orb is enabled. The next Enable must
    // therefore look at the record and turn the orb off, not merely leave it as it was.
    GetGameData()->GetCollectableData(NuvexiumOrbDescriptor::RECORD)->SetCollected(4);
    orb->Enable();
    EXPECT_TRUE(orb->IsDisabled());
}

TEST_F(SpecialPickupsTest, AFrameIsPulledByTheFieldAndBoomerangsOfLevelTwo) {
    PickupFrameDescriptor* type = Type<PickupFrameDescriptor>("");
    struct Case {
        int collector;
        int level;
        CollectableState want;
    };
    // At 200 the frame is again within pull range only. Unlike the orb it yields to the hero's
    // field at level 0, while a boomerang needs level 2.
    const Case cases[] = {
        {0, 0, COLLECTABLE_MAGNETISED},
        {1, 1, COLLECTABLE_IDLE},
        {1, 2, COLLECTABLE_MAGNETISED},
    };
    for (const Case& c : cases) {
        PickupFrame* frame = Make<PickupFrame>(type, "type = 0\npos = 200 0 0\n");
        CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 500.0f, c.collector, c.level);
        frame->Message(&r);
        EXPECT_EQ(frame->GetState(), c.want) << "collector " << c.collector << " level " << c.level;
    }
}

TEST_F(SpecialPickupsTest, AFrameCollectedBeforeIsAbsent) {
    GetGameData()->GetCollectableData(PickupFrameDescriptor::RECORD)->SetCollected(5);
    PickupFrameDescriptor* type = Type<PickupFrameDescriptor>("");
    PickupFrame* taken = Make<PickupFrame>(type, "type = 5\npos = 0 0 0\n");
    PickupFrame* fresh = Make<PickupFrame>(type, "type = 6\npos = 0 0 0\n");
    EXPECT_TRUE(taken->IsDisabled());
    // Being disabled is not enough: the state must also read as collected, so the frame does not
    // pass for one merely switched off.
    EXPECT_EQ(taken->GetState(), COLLECTABLE_COLLECTED);
    EXPECT_FALSE(fresh->IsDisabled());
}

} // namespace
