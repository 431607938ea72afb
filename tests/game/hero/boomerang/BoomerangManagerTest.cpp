// The boomerang manager and its weapons: alternation of the hands,
// two-handed kinds, catching, availability, the safe change of kind, the
// throw and catch timeline with and without the owner's clips, destroyed
// flights, and the boomerang's held states.
#include "game/hero/boomerang/BoomerangManager.h"

#include <gtest/gtest.h>

#include "BoomerangRig.h"
#include "engine/render/model/Model.h"

namespace {

// Unit vector along negative z, the way the hero faces. Tests that throw through the manager pass
// it with no target.
const QEVector3 kAhead = QEVector(0.0f, 0.0f, -1.0f);

// Builds on the rig's world, where a test lists its kinds, starts the manager with them and then
// steps it with Frame. Passing true as StartManager's second argument gives the owner its clips,
// which stretches throws and catches over several frames; without them both are over almost at
// once.
class BoomerangManagerTest : public BoomerangWorld {
protected:
    // Counts the held kind's boomerangs in that hand. The weapon pointer is null when the manager
    // has no kinds, so call this only after starting it with at least one.
    int Loaded(int side) { return manager.GetCurrentWeapon(side)->loadedRangs.GetCount(); }
    // Throws and lets the weapons run until the boomerang leaves.
    bool Throw() {
        // The result is taken before the frame runs, so it tells whether the throw was accepted,
        // not whether the boomerang has left. One frame is enough without clips, because Fire
        // already runs the first of the two updates needed. With clips the boomerang is still in
        // the hand when this returns.
        const bool ok = manager.Fire(kAhead, nullptr);
        Frame();
        return ok;
    }
};

// Runs without clips, so each Throw empties its hand and each StartCatch fills it again before the
// next line checks the count.
TEST_F(BoomerangManagerTest, HandsAlternateFromTheRightAfterAReset) {
    Kinds({{"Rang_Basic", ""}});
    StartManager({"Rang_Basic"});
    EXPECT_EQ(manager.GetNextSide(), 1);
    ASSERT_TRUE(Throw());
    EXPECT_EQ(Loaded(RANG_SIDE_RIGHT), 0) << "the first throw is the right hand's";
    EXPECT_EQ(Loaded(RANG_SIDE_LEFT), 1);
    // With one boomerang per hand, this second throw leaves both hands empty, which is why the
    // third is refused.
    ASSERT_TRUE(Throw());
    EXPECT_EQ(Loaded(RANG_SIDE_LEFT), 0) << "then the left";
    EXPECT_TRUE(manager.HasFired());
    EXPECT_FALSE(Throw()) << "no hand is ready";
    // The right one comes back while the left one is still out.
    manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->StartCatch(manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetRang(0));
    EXPECT_EQ(Loaded(RANG_SIDE_RIGHT), 1);
    ASSERT_TRUE(Throw());
    EXPECT_EQ(Loaded(RANG_SIDE_RIGHT), 0) << "the hand that is not ready is skipped";
    // The right hand has been emptied twice and the left was never caught, so the reset has to
    // recover boomerangs still in flight as well as the turn order.
    manager.Reset();
    EXPECT_EQ(manager.GetNextSide(), 1);
    EXPECT_EQ(Loaded(RANG_SIDE_LEFT), 1) << "a reset puts every boomerang back in the hand";
    EXPECT_FALSE(manager.HasFired());
}

// The pair is treated as one throw: if either hand is not ready, the other keeps its boomerang
// too.
TEST_F(BoomerangManagerTest, ATwoHandedKindThrowsBothOrNone) {
    Stones({{"RANG_DUAL", RANG_DUAL_THROW | 1}});
    Kinds({{"Rang_Dual", ""}});
    StartManager({"Rang_Dual"});
    ASSERT_TRUE(Throw());
    EXPECT_EQ(Loaded(RANG_SIDE_LEFT) + Loaded(RANG_SIDE_RIGHT), 0) << "both hands at once";
    // The count is of boomerangs, not throws: one two-handed throw adds 2, and the left hand's
    // catch below brings it down to 1.
    EXPECT_EQ(manager.numInFlight, 2);
    BoomerangWeapon* left = manager.GetCurrentWeapon(RANG_SIDE_LEFT);
    left->StartCatch(left->GetRang(0));
    EXPECT_FALSE(Throw()) << "one hand still out: nothing is thrown";
    // Still 1 after the refused throw, which shows that the ready left hand was not emptied before
    // the right one was found missing.
    EXPECT_EQ(Loaded(RANG_SIDE_LEFT), 1);
    EXPECT_EQ(manager.numInFlight, 1);
}

// Needs two boomerangs in one hand, hence ammoCount = 2, and clips, since without them the first
// catch would be over before the second began.
TEST_F(BoomerangManagerTest, ASecondCatchWhileCatchingGoesStraightIntoTheHand) {
    Kinds({{"Rang_Two", "ammoCount = 2\n"}});
    StartManager({"Rang_Two"}, true);
    BoomerangWeapon* right = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    Boomerang* first = Fly(RANG_SIDE_RIGHT);
    Boomerang* second = Fly(RANG_SIDE_RIGHT);
    ASSERT_EQ(Loaded(RANG_SIDE_RIGHT), 0);
    right->StartCatch(first);
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_CATCHING);
    EXPECT_EQ(right->pCatching, first);
    right->StartCatch(second);
    // The second is at index 0 because the first is not loaded yet: it waits for the catch event
    // of the clip now playing.
    EXPECT_EQ(right->GetLoaded(0), second) << "caught at once";
    EXPECT_EQ(second->GetState(), Boomerang::STATE_LOADED);
    EXPECT_EQ(owner.statuses, std::vector<int>{3}) << "one catch clip, for the first";
    // Two were out; the second is home and the first still counts as in flight while its catch
    // clip runs, so 2 - 1 = 1.
    EXPECT_EQ(manager.numInFlight, 1);
}

// A kind with no itemID is available from the start, while one with an itemID needs its item
// bought or given. Rang_Missing is listed without a definition: it takes up an index and counts in
// the total of 4, but is not available.
TEST_F(BoomerangManagerTest, AvailabilityFollowsTheKindsItems) {
    Kinds({{"Rang_Basic", ""}, {"Rang_Fire", "itemID = i1\n"}, {"Rang_Aqua", "itemID = i2\n"}});
    StartManager({"Rang_Basic", "Rang_Fire", "Rang_Aqua", "Rang_Missing"});
    EXPECT_EQ(manager.GetTotalRangs(), 4);
    EXPECT_EQ(manager.GetNumberOfAvailableRangs(), 1);
    FindItem(1)->numPurchased = 1;
    EXPECT_EQ(manager.GetEnabledCount(), 2);
    // The wheel needs three enabled kinds: 2 gives false here, and the given item below raises the
    // count to 3.
    EXPECT_FALSE(manager.HasMoreThanOneRang()) << "two kinds are not enough for the wheel";
    FindItem(2)->numGiven = 1;
    EXPECT_EQ(manager.GetEnabledCount(), 3);
    EXPECT_TRUE(manager.HasMoreThanOneRang());
    EXPECT_FALSE(manager.IsAvailable(3)) << "a kind without a boomerang class";
    EXPECT_EQ(manager.GetRangDescriptor(3), nullptr);
    EXPECT_EQ(manager.GetRangDescriptor(9), nullptr);
    // Selecting an unavailable kind is not refused. The change goes through on the next frame, and
    // the hands are then simply not ready.
    manager.SetType(3);
    Frame();
    EXPECT_EQ(manager.GetType(), 3u);
    EXPECT_FALSE(manager.IsReady(RANG_SIDE_LEFT));
    EXPECT_FALSE(Throw()) << "its hands never throw";
}

// SetType only records the wanted kind. An update makes the switch, once no boomerang of the held
// kind is out, so a flight can still return to the weapon that threw it.
TEST_F(BoomerangManagerTest, AKindChangeWaitsForTheLastCatch) {
    Kinds({{"Rang_Basic", ""}, {"Rang_Fire", ""}});
    StartManager({"Rang_Basic", "Rang_Fire"});
    Boomerang* out = Fly(RANG_SIDE_RIGHT);
    manager.SetType(1);
    EXPECT_FALSE(manager.Fire(kAhead, nullptr)) << "no throw while a change is pending";
    Frame();
    EXPECT_EQ(manager.GetType(), 0u) << "a boomerang of the held kind is out";
    // Hidden while the change is pending, to check that the new kind's weapon takes over the
    // hidden state instead of showing its boomerang.
    manager.DrawOff(RANG_SIDE_LEFT);
    manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->StartCatch(out);
    // Without clips the catch is complete here, yet the kind is unchanged: StartCatch does not
    // switch kinds itself.
    EXPECT_EQ(manager.GetType(), 0u);
    Frame();
    ASSERT_EQ(manager.GetType(), 1u) << "the first update after the catch";
    EXPECT_EQ(out->GetState(), Boomerang::STATE_UNLOADED) << "the old kind put away";
    EXPECT_EQ(manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0)->GetState(), Boomerang::STATE_LOADED);
    EXPECT_FALSE(manager.GetCurrentWeapon(RANG_SIDE_LEFT)->bEnabled) << "the hidden hand";
    EXPECT_EQ(manager.GetCurrentWeapon(RANG_SIDE_LEFT)->GetLoaded(0)->GetState(), Boomerang::STATE_UNLOADED);
}

// The shortest timeline: the update inside Fire takes the weapon to FIRING with the boomerang
// still held, and the next one releases it and returns the weapon to IDLE.
TEST_F(BoomerangManagerTest, WithoutClipsTheBoomerangLeavesOnTheSecondUpdate) {
    Kinds({{"Rang_Basic", ""}});
    StartManager({"Rang_Basic"});
    BoomerangWeapon* right = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    Boomerang* b = right->GetLoaded(0);
    ASSERT_TRUE(manager.Fire(kAhead, nullptr));
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_FIRING) << "the update inside Fire";
    EXPECT_EQ(b->GetState(), Boomerang::STATE_LOADED);
    Frame();
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_IDLE);
    EXPECT_EQ(b->GetState(), Boomerang::STATE_FIRED);
    EXPECT_EQ(b->GetDescriptor()->LockAbilities(), 0) << "no collection, nothing locked";
    right->StartCatch(b);
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_IDLE) << "caught and done within the call";
    EXPECT_EQ(right->GetLoaded(0), b);
    EXPECT_TRUE(owner.statuses.empty()) << "no clips, no catch clip to announce";
}

// The full timeline: WAITING_FOR_FIRE until the clip's event sets bFireNow, FIRING one update
// later, and the boomerang released one update after that. The catch likewise loads the boomerang
// at its event, but the weapon stays busy until the clip ends.
TEST_F(BoomerangManagerTest, WithClipsTheThrowEventFiresAndTheCatchEventCatches) {
    Kinds({{"Rang_Basic", ""}});
    StartManager({"Rang_Basic"}, true);
    // If the clip had not loaded, the weapon would take the path without clips, and the checks
    // below would fail for a misleading reason.
    ASSERT_NE(manager.GetAnims().pThrowAnim[1], nullptr);
    BoomerangWeapon* right = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    Boomerang* b = right->GetLoaded(0);
    ASSERT_TRUE(manager.Fire(kAhead, nullptr));
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_WAITING_FOR_FIRE);
    EXPECT_EQ(manager.GetWaistSide(), RANG_SIDE_RIGHT) << "the throwing hand takes the waist";
    EXPECT_EQ(manager.rootNode[RANG_SIDE_RIGHT], 0);
    int frames = 0;
    // The limit of 10 frames turns a lost event into a failed assertion instead of an endless
    // loop.
    while (!right->bFireNow && frames < 10) {
        Frame();
        frames++;
    }
    ASSERT_TRUE(right->bFireNow) << "the clip's throw event";
    EXPECT_EQ(b->GetState(), Boomerang::STATE_LOADED);
    Frame();
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_FIRING);
    EXPECT_EQ(b->GetState(), Boomerang::STATE_LOADED);
    Frame();
    EXPECT_EQ(b->GetState(), Boomerang::STATE_FIRED) << "the second update after the event";
    EXPECT_EQ(manager.GetWaistSide(), 2) << "the waist let go";

    right->StartCatch(b);
    EXPECT_EQ(owner.statuses, std::vector<int>{3}) << "status 3 for the right hand";
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_CATCHING);
    EXPECT_EQ(Loaded(RANG_SIDE_RIGHT), 0) << "not before the catch event";
    // The boomerang is loaded before the weapon is idle, so the event and the clip's end are
    // waited for separately.
    for (frames = 0; Loaded(RANG_SIDE_RIGHT) == 0 && frames < 10; frames++) {
        Frame();
    }
    EXPECT_EQ(Loaded(RANG_SIDE_RIGHT), 1);
    for (frames = 0; right->GetState() != BoomerangWeapon::STATE_IDLE && frames < 10; frames++) {
        Frame();
    }
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_IDLE) << "the clip's end";
    EXPECT_FALSE(manager.HasFired());
}

// A hand waiting for an event that does not come would stay in WAITING_FOR_FIRE for good, so the
// end of the clip has to release the boomerang as well.
TEST_F(BoomerangManagerTest, AThrowClipWithoutItsEventDoesNotStrandTheHand) {
    Kinds({{"Rang_Basic", ""}});
    StartManager({"Rang_Basic"}, true);
    // Starts from the current set and replaces just the right hand's throw clip, leaving the other
    // clips as they were.
    BoomerangManagerAnims set = manager.GetAnims();
    set.pThrowAnim[1] = owner.script->GetAnim("noEvent");
    ASSERT_NE(set.pThrowAnim[1], nullptr);
    manager.SetAnims(&set);
    BoomerangWeapon* right = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    ASSERT_TRUE(manager.Fire(kAhead, nullptr));
    for (int frames = 0; right->GetState() != BoomerangWeapon::STATE_IDLE && frames < 30; frames++) {
        Frame();
    }
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_IDLE);
    // Idle alone would not prove a throw, as the weapon could have given up with the boomerang
    // still in the hand.
    EXPECT_EQ(Loaded(RANG_SIDE_RIGHT), 0) << "thrown at the clip's end";
}

// DestroyRangsInFlight picks flights by ability flag: RANG_CONTROL leaves this fire boomerang
// flying, and RANG_FIRE brings it home without a StartCatch from the test.
TEST_F(BoomerangManagerTest, DestroyedFlightsComeBackToTheHand) {
    Stones({{"RANG_FIRE", RANG_FIRE | 2}});
    Kinds({{"Rang_Fire", ""}});
    StartManager({"Rang_Fire"});
    Boomerang* b = Fly(RANG_SIDE_RIGHT);
    EXPECT_EQ(b->GetDescriptor()->GetCollection()->reserved, 1) << "locked while out";
    manager.DestroyRangsInFlight(RANG_CONTROL);
    EXPECT_EQ(b->GetState(), Boomerang::STATE_FIRED) << "not a steered kind";
    manager.DestroyRangsInFlight(RANG_FIRE);
    EXPECT_EQ(manager.numInFlight, 0);
    EXPECT_EQ(manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0), b);
    EXPECT_EQ(b->GetState(), Boomerang::STATE_LOADED);
    // The lock taken at the throw must be given back on this path too, or the count would stay at
    // 1 with nothing in flight.
    EXPECT_EQ(b->GetDescriptor()->GetCollection()->reserved, 0);
    EXPECT_FALSE(manager.HasFired());
    EXPECT_TRUE(Throw()) << "the hand throws again";
}

TEST_F(BoomerangManagerTest, TheHeldBoomerangFollowsTheHandByItsAttachPoint) {
    Kinds({{"Rang_Basic", "Model = rang\nammoCount = 9\n"}});
    StartManager({"Rang_Basic"});
    BoomerangWeapon* left = manager.GetCurrentWeapon(RANG_SIDE_LEFT);
    EXPECT_EQ(left->allRangs.GetCount(), 4) << "ammoCount clamped";
    Boomerang* b = left->GetLoaded(0);
    ASSERT_NE(b->pModel, nullptr);
    EXPECT_NE(b->pModel, b->GetDescriptor()->pModel) << "an instance of its own";
    EXPECT_FLOAT_EQ(b->span, 40.0f);
    EXPECT_TRUE(b->QEProp::flags & QEPROP_NOT_UPDATED) << "its weapon updates it";
    Matrix hand;
    hand.SetIdentity();
    *hand.Translation3() = QEVector(100.0f, 50.0f, 0.0f);
    // The last element must be 1 for the matrix to carry its translation over to points.
    hand.m[15] = 1.0f;
    QEVector4 colour = {1, 1, 1, 1};
    // The second pass catches build-up between frames: a mirror applied on top of the last frame's
    // matrix would turn the boomerang upright again, and an added offset would move it off the
    // hand.
    for (int frame = 0; frame < 2; frame++) {
        // Both hands get the same matrix, so the right boomerang checked below differs from the
        // left by the mirroring alone.
        manager.Update(&hand, &hand, &colour, false, true);
        const QEVector3 attach = b->pModel->GetRefPointWorldPosition(b->attachRefPoint);
        EXPECT_NEAR(attach.x, 100.0f, 1e-3f);
        EXPECT_NEAR(attach.y, 50.0f, 1e-3f);
        EXPECT_NEAR(attach.z, 0.0f, 1e-3f);
        EXPECT_LT(b->pLocalToWorld->YAxis3()->y, 0.0f) << "the left hand's boomerang is drawn mirrored";
    }
    // pos is the boomerang's own origin, not its attach point: it sits 10 back along z so that the
    // attach point lands on the hand at z = 0.
    EXPECT_NEAR(b->pos.z, -10.0f, 1e-3f);
    Boomerang* r = manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
    EXPECT_GT(r->pLocalToWorld->YAxis3()->y, 0.0f);
    // 183 and 184 move it between the draw-last and the water layers.
    b->QEProp::flags |= QEPROP_DRAW_LAST;
    QEMessage under = {MSG_RANG_UNDER_WATER}, out = {MSG_RANG_LEFT_WATER};
    manager.Message(&under);
    EXPECT_TRUE(b->QEProp::flags & QEPROP_DRAW_BEFORE_WATER);
    EXPECT_FALSE(b->QEProp::flags & QEPROP_DRAW_LAST);
    manager.Message(&out);
    EXPECT_TRUE(b->QEProp::flags & QEPROP_DRAW_LAST);
}

// A shadow needs three things: the held kind, the first boomerang of its hand, and a manager that
// is not disabled. SetShadow(true) does not override the first two.
TEST_F(BoomerangManagerTest, ShadowsOnlyUnderTheHeldKind) {
    Kinds({{"Rang_Basic", "Model = rang\nammoCount = 2\n"}, {"Rang_Other", "Model = rang\n"}});
    StartManager({"Rang_Basic", "Rang_Other"});
    EXPECT_TRUE(manager.GetWeapon(RANG_SIDE_LEFT, 0)->GetRang(0)->bShadow);
    EXPECT_FALSE(manager.GetWeapon(RANG_SIDE_LEFT, 1)->GetRang(0)->bShadow);
    manager.SetShadow(true);
    EXPECT_TRUE(manager.GetWeapon(RANG_SIDE_RIGHT, 0)->GetRang(0)->bShadow);
    EXPECT_FALSE(manager.GetWeapon(RANG_SIDE_RIGHT, 0)->GetRang(1)->bShadow) << "one shadow per hand";
    manager.Disable();
    EXPECT_FALSE(manager.GetWeapon(RANG_SIDE_RIGHT, 0)->GetRang(0)->bShadow);
    EXPECT_FALSE(Throw());
}

} // namespace

namespace {

TEST_F(BoomerangManagerTest, AHeldBoomerangStaysInTheHandThroughThePropsReset) {
    Kinds({{"Rang_Basic", "ammoCount = 2\n"}, {"Rang_Other", ""}});
    StartManager({"Rang_Basic", "Rang_Other"});
    // The chunk's reset pass: every prop, in the scene's order.
    for (QEProp* p : scene.props) {
        p->Reset();
    }
    BoomerangWeapon* left = manager.GetCurrentWeapon(RANG_SIDE_LEFT);
    // The reset pass reaches boomerangs directly, not through their weapons, so a held one must
    // come out of its own Reset still loaded or the hand would look empty.
    EXPECT_EQ(left->GetLoaded(0)->GetState(), Boomerang::STATE_LOADED);
    // Being in the weapon's loaded list is not the same as STATE_LOADED: both boomerangs are in
    // the list, but just the one at index 0 is shown in the hand.
    EXPECT_EQ(left->GetLoaded(1)->GetState(), Boomerang::STATE_UNLOADED) << "the one behind it stays put away";
    EXPECT_EQ(manager.GetWeapon(RANG_SIDE_LEFT, 1)->GetLoaded(0)->GetState(), Boomerang::STATE_UNLOADED)
        << "another kind's stays put away";
    // Takes effect within the call; no frame is run before the check.
    manager.DrawOff(RANG_SIDE_LEFT);
    EXPECT_EQ(left->GetLoaded(0)->GetState(), Boomerang::STATE_UNLOADED) << "a hidden hand shows nothing";
}

} // namespace

namespace {

TEST_F(BoomerangManagerTest, AKindOutsideTheKindsIsHeldAsKindZeroAndNoKindsThrowNothing) {
    Kinds({{"Rang_Basic", ""}});
    // Starts with kind 5 when index 0 is the sole kind, so the manager has to fall back to 0
    // instead of indexing past its list.
    StartManager({"Rang_Basic"}, false, 5);
    EXPECT_EQ(manager.GetType(), 0u);
    EXPECT_NE(manager.GetCurrentRangDescriptor(), nullptr);
    manager.Deinit();
    // With an empty list there is no descriptor and no weapon, so the update and the queries below
    // must all cope with null weapons.
    StartManager({});
    EXPECT_EQ(manager.GetCurrentRangDescriptor(), nullptr);
    EXPECT_EQ(manager.GetCurrentWeapon(RANG_SIDE_LEFT), nullptr);
    Frame();
    EXPECT_FALSE(manager.Fire(kAhead, nullptr));
    EXPECT_FALSE(manager.IsReady(RANG_SIDE_RIGHT));
    EXPECT_FALSE(manager.HasFired());
    EXPECT_EQ(manager.GetEnabledCount(), 0);
}

} // namespace

namespace {

// Unlike the fire boomerang destroyed without clips, which is back in the hand at once, this one
// goes through the catch clip and is loaded at its event.
TEST_F(BoomerangManagerTest, ASteeredBoomerangDestroyedInFlightComesHomeThroughItsOwnCatch) {
    Stones({{"RANG_CONTROL", RANG_CONTROL | 1}});
    Kinds({{"Rang_Control", "deathTime = 2\n"}});
    StartManager({"Rang_Control"}, true);
    Boomerang* b = Fly(RANG_SIDE_RIGHT);
    b->Teleport(QEVector(0.0f, 100.0f, 0.0f));
    EXPECT_FLOAT_EQ(b->pos.y, 100.0f) << "a flying boomerang moves with the hero's teleport";
    Boomerang* held = manager.GetCurrentWeapon(RANG_SIDE_LEFT)->GetLoaded(0);
    held->Teleport(QEVector(0.0f, 100.0f, 0.0f));
    EXPECT_FLOAT_EQ(held->pos.y, 0.0f) << "a held one does not";
    manager.DestroyRangsInFlight(RANG_CONTROL);
    BoomerangWeapon* right = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    // Checked before any frame runs: the catch has already started inside DestroyRangsInFlight.
    EXPECT_EQ(right->GetState(), BoomerangWeapon::STATE_CATCHING) << "its reset starts the catch clip";
    EXPECT_EQ(owner.statuses, std::vector<int>{3});
    for (int frames = 0; right->GetState() != BoomerangWeapon::STATE_IDLE && frames < 10; frames++) {
        Frame();
    }
    EXPECT_EQ(right->GetLoaded(0), b);
    EXPECT_EQ(manager.numInFlight, 0);
    // Destroying and catching both belong to this one return, so the lock must be released once
    // between them: 1 goes to 0, not to -1.
    EXPECT_EQ(b->GetDescriptor()->GetCollection()->reserved, 0) << "unlocked once";
}

} // namespace
