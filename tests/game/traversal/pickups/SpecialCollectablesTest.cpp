// The berry, the rang stone and the shadow ring on a scene: the opal bag
// on a later visit, the shared sparkle box, the jingle, the reward, the
// stone's item, colour and collector, and who is magnetic.
#include <gtest/gtest.h>

#include "PickupWorld.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/traversal/pickups/SpecialCollectables.h"

namespace {

// The two rewards are summed apart, so a test can tell that each hook was paid its full amount.
int gRewardOpals = 0;
int gAwardOpals = 0;

class SpecialCollectablesTest : public PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        gRewardOpals = gAwardOpals = 0;
        // The hooks replace two entries of the global service table. The fixture's TearDown resets
        // the whole table, so nothing is saved here.
        gHudServices.OpalHudCollectedMissionReward = [](int opals, bool) { gRewardOpals += opals; };
        gHudServices.OpalHudCollectedAward = [](const QEVector3&, int opals, QEVector4) { gAwardOpals += opals; };
        // The flag is static and would still be set from an earlier test. It is cleared before the
        // scene starts so that the box is built again from this test's own berry model.
        DirIzoBerry::bSharedBoxMade = false;
        StartScene();
    }
    DirIzoBerry* Berry(int i = 0) { return Get<DirIzoBerry>("DirIzoBerry", i); }
    RangStone* Stone(int i = 0) { return Get<RangStone>("RangStone", i); }
};

TEST_F(SpecialCollectablesTest, ABerryCollectedBeforeStaysReplacedByItsBagAndAnUntypedOneNeverIs) {
    // Marked before the chunk is loaded, because the berry looks at its record while being set up.
    // The 1 is the type of the first berry below.
    GetGameData()->GetCollectableData(DirIzoBerryDescriptor::RECORD)->SetCollected(1);
    LoadChunk("[DirIzoBerry] {\n pos = 10 0 -100\n type = 1\n platformID = 3\n}\n"
              "[DirIzoBerry] {\n pos = -10 0 -100\n type = -1\n}\n");
    DirIzoBerry* taken = Berry(0);
    DirIzoBerry* untyped = Berry(1);
    ASSERT_NE(taken->pBag, nullptr);
    ASSERT_NE(untyped->pBag, nullptr);
    EXPECT_TRUE(taken->IsDisabled());
    EXPECT_FALSE(taken->pBag->IsDisabled());
    EXPECT_FLOAT_EQ(taken->pBag->position.x, 10.0f) << "the bag stands where the berry stood";
    EXPECT_TRUE(untyped->pBag->IsDisabled());
    EXPECT_FALSE(untyped->IsDisabled());

    // Enable comes after Reset, so a berry that is still off shows that neither call brings it
    // back.
    taken->Reset();
    taken->Enable();
    EXPECT_TRUE(taken->IsDisabled()) << "a collected berry ignores resets and is switched off again";
    // Zeroed so that the pitch seen afterwards can only come from Reset.
    untyped->rotation.x = 0.0f;
    untyped->Reset();
    EXPECT_NEAR(untyped->rotation.x, DirIzoBerry::kPitch, 1e-6f) << "an untyped berry resets normally";
    EXPECT_FALSE(untyped->GetMagnetic());
}

TEST_F(SpecialCollectablesTest, BerriesShareOneSparkleBoxThatASecondResolveDoesNotGrow) {
    LoadChunk("[DirIzoBerry] {\n pos = 10 0 -100\n type = 2\n}\n[DirIzoBerry] {\n pos = -10 0 -100\n type = 3\n}\n");
    ASSERT_TRUE(DirIzoBerry::bSharedBoxMade);
    ASSERT_NE(Berry(0)->pSparkles, nullptr);
    // Compared by address: both sparkle systems must use the one static box, not equal copies of
    // it.
    EXPECT_EQ(Berry(0)->pSparkles->pDescriptor->pBoundingVolume, &DirIzoBerry::sharedSparkleBox);
    EXPECT_EQ(Berry(1)->pSparkles->pDescriptor->pBoundingVolume, &DirIzoBerry::sharedSparkleBox);
    const BoundingVolume* model = Berry(0)->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
    // A copy by value, as the shared box itself might change in the second Resolve.
    const BoundingVolume once = DirIzoBerry::sharedSparkleBox;
    EXPECT_FLOAT_EQ(once.size.x, 2.0f * model->size.x);
    // Twice the model's height plus 100, so a height of 20 gives 140. The lower edge is only
    // doubled, which puts the extra 100 on top.
    EXPECT_FLOAT_EQ(once.size.y, 2.0f * model->size.y + 100.0f);
    EXPECT_FLOAT_EQ(once.min.y, 2.0f * model->min.y);
    // Each berry was resolved once on loading. If a further Resolve built on the present box, its
    // width would double again.
    Berry(0)->Resolve();
    Berry(1)->Resolve();
    EXPECT_FLOAT_EQ(DirIzoBerry::sharedSparkleBox.size.y, once.size.y);
    EXPECT_FLOAT_EQ(DirIzoBerry::sharedSparkleBox.size.x, once.size.x);
}

TEST_F(SpecialCollectablesTest, TheJingleWaitsItsDelayAndTheBerryPaysTwoHundredFifty) {
    const struct {
        const char* delay;
        int framesBefore; // updates after the sound that stay silent
    } cases[] = {{"0", 0}, {"0.1", 5}};
    // A delay of 0.1 s is six frames at 60 Hz: five stay silent and the sixth plays. With a delay
    // of 0 the jingle still waits for the next update and does not play inside PlayCollectSound.
    for (const auto& c : cases) {
        // SetUp has already started a scene, and the delay is read with the type's section, so
        // each case needs a scene of its own.
        StopScene();
        StartScene(std::string("[QuickBerry]\nalias = CLS_DirIzoBerry\nModel = Berry\nmusicPickupDelayTime = ") +
                   c.delay + "\n");
        LoadChunk("[QuickBerry] {\n pos = 0 0 -100\n type = 4\n}\n");
        DirIzoBerry* berry = Get<DirIzoBerry>("QuickBerry");
        ASSERT_NE(berry, nullptr);
        berry->PlayCollectSound();
        EXPECT_TRUE(berry->bJinglePending) << c.delay;
        for (int f = 0; f < c.framesBefore; f++) {
            Frames(berry, 1);
            EXPECT_TRUE(berry->bJinglePending) << c.delay << " frame " << f;
        }
        Frames(berry, 1);
        EXPECT_FALSE(berry->bJinglePending) << c.delay << ": played on the next update";
    }
    // The last case's scene is still running, so this is the berry from that case.
    DirIzoBerry* berry = Get<DirIzoBerry>("QuickBerry");
    berry->CollectingStateInit();
    EXPECT_EQ(gRewardOpals, 250);
    EXPECT_EQ(gAwardOpals, 250);
}

TEST_F(SpecialCollectablesTest, TheStoneReadsTwelveIdsTakesItsAbilitysColourAndRefusesOtherTypes) {
    // Two different numbers: type is the number under which the pick-up is recorded as collected,
    // while RangStoneType is an index into the descriptor's stoneIDs. Index 3 holds i3.
    LoadChunk("[RangStone] {\n pos = 0 0 -100\n type = 5\n RangStoneType = 3\n}\n");
    RangStoneDescriptor* d = static_cast<RangStoneDescriptor*>(Type("RangStone"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->stoneIDs[0], MissionId("i1"));
    EXPECT_EQ(d->stoneIDs[1], 0);
    // Index 11 is the last of the twelve entries. Had the list been read one value too far or
    // shifted, i2 could show up here.
    EXPECT_EQ(d->stoneIDs[11], MissionId("i1")) << "the thirteenth value (i2) is not read";
    RangStone* stone = Stone();
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->GetCollectItem(), GetMissionData()->FindItem(MissionId("i3")));
    EXPECT_FLOAT_EQ(stone->pModel->colour[1], 1.0f) << "i3's ability is green";
    EXPECT_FLOAT_EQ(stone->pModel->colour[0], 0.0f);

    // Just below the first index, just past the last one, and far out. A refused type must leave
    // the old one in place.
    for (int bad : {-1, 12, 1000}) {
        EXPECT_FALSE(stone->SetStoneType(bad)) << bad;
        EXPECT_EQ(stone->GetStoneType(), 3) << bad;
    }
    Item* before = stone->GetCollectItem();
    // Entry 1 of stoneIDs is 0, which names no item. The call still succeeds, and the stone keeps
    // the item of i3 beside its new type.
    EXPECT_TRUE(stone->SetStoneType(1)) << "a type with id 0 only changes the type";
    EXPECT_EQ(stone->GetStoneType(), 1);
    EXPECT_EQ(stone->GetCollectItem(), before);
    EXPECT_FALSE(stone->GetMagnetic());
}

TEST_F(SpecialCollectablesTest, TakingAStoneFillsTheFirstEmptySlotOfItsCollectorUntilItIsFull) {
    RadizuStoneManager* st = GetRadizuStoneManager();
    ASSERT_EQ(st->collectionCount, 1);
    RadizuStoneCollection* belt = &st->collections[0];
    // Types 2 and 0 give the abilities of i2 and i1, and chassis entries 0 and 2 both name the
    // belt. Three stones for its two slots make the last one find it full.
    LoadChunk("[RangStone] {\n pos = 0 0 -100\n type = 1\n RangStoneType = 2\n}\n"
              "[RangStone] {\n pos = 0 0 -150\n type = 2\n RangStoneType = 0\n}\n"
              "[RangStone] {\n pos = 0 0 -200\n type = 3\n RangStoneType = 0\n}\n");
    RangStoneDescriptor* d = static_cast<RangStoneDescriptor*>(Type("RangStone"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pChassis[0], belt) << "the name is matched without regard to case";
    // The word "none" in the list leaves its entry empty without shifting those after it.
    EXPECT_EQ(d->pChassis[1], nullptr);
    EXPECT_EQ(d->pChassis[2], belt);
    RadizuStoneAbility* i2 = st->FindAbility(MissionId("i2"));
    RadizuStoneAbility* i1 = st->FindAbility(MissionId("i1"));
    // Slots fill in the order of taking, not by type: the stone of type 2 comes first and gets
    // slot 0.
    Stone(0)->CollectingStateInit();
    EXPECT_EQ(belt->GetAbility(0), i2);
    Stone(1)->CollectingStateInit();
    EXPECT_EQ(belt->GetAbility(1), i1);
    // This stone carries i1, so slot 0 would change from i2 if a full collector were overwritten
    // from the start.
    Stone(2)->CollectingStateInit();
    EXPECT_EQ(belt->GetAbility(0), i2) << "a full collector is left as it was";
    EXPECT_EQ(belt->GetAbility(1), i1);
}

TEST_F(SpecialCollectablesTest, AStoneCollectedBeforeHandsBeCollectedToItsBagAndSwitchesOff) {
    // The 4 matches the type of the first stone below and has to be recorded before the chunk
    // loads. The second stone, with type 5, is the control.
    GetGameData()->GetCollectableData(RangStoneDescriptor::RECORD)->SetCollected(4);
    LoadChunk("[RangStone] {\n pos = 30 0 -100\n type = 4\n}\n[RangStone] {\n pos = -30 0 -100\n type = 5\n}\n");
    RangStone* taken = Stone(0);
    RangStone* fresh = Stone(1);
    ASSERT_NE(taken->pBag, nullptr);
    EXPECT_TRUE(taken->IsDisabled()) << "replaced at reset";
    EXPECT_FLOAT_EQ(taken->pBag->position.x, 30.0f) << "the bag stands where the stone stood";
    // Calls for the stone to be switched back on after its reset, before the message is sent to
    // it.
    taken->Enable();
    QEMessage m;
    m.id = RangStone::MSG_BE_COLLECTED;
    taken->Message(&m);
    EXPECT_TRUE(taken->IsDisabled());
    // The stone passes the message on and goes away, so the bag is what is left standing.
    EXPECT_FALSE(taken->pBag->IsDisabled()) << "the bag took the message";
    EXPECT_TRUE(fresh->pBag->IsDisabled()) << "an uncollected stone keeps its bag away";
}

TEST_F(SpecialCollectablesTest, OnlyTheRingIsMagneticYetAllTakeDirectCollects) {
    LoadChunk("[ShadowRingPickup] {\n pos = 0 0 -100\n}\n[DirIzoBerry] {\n pos = 0 0 -150\n type = 6\n}\n"
              "[RangStone] {\n pos = 0 0 -200\n type = 7\n}\n");
    // Held through the common base class, so the same calls are made on all three kinds.
    Collectable* ring = Get<Collectable>("ShadowRingPickup");
    Collectable* berry = Berry();
    Collectable* stone = Stone();
    EXPECT_TRUE(ring->GetMagnetic());
    EXPECT_FALSE(berry->GetMagnetic());
    EXPECT_FALSE(stone->GetMagnetic());
    // The flag and GetMagnetic are separate answers: the berry and the stone carry the flag
    // although neither reports itself magnetic.
    EXPECT_TRUE(berry->HasFlag(CIF_RANG_MAGNETISABLE));
    EXPECT_TRUE(stone->HasFlag(CIF_RANG_MAGNETISABLE));
    // Any value but 0 would do. It makes sure that the 0 checked below was written by
    // CollectingStateInit.
    ring->clipCode = 7;
    ring->CollectingStateInit();
    EXPECT_EQ(ring->clipCode, 0) << "taken out of its draw list";
}

} // namespace
