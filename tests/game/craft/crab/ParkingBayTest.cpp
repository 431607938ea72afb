// Parking bays: which bay is current, the summons and their retry, the pad,
// the claim given up on leaving the updated set, the statics of a level
// gone, and the parking of a ridden crab from `action` to the hero on foot.
#include "game/craft/crab/ParkingBay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "game/craft/crab/CrabWorld.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/HeroDouble.h"

namespace {

using crabworld::V3;

// The hero interface over the fixture's recording hero: on a vehicle while
// the hero rides one; the repositions it is sent are kept. Not the hero on
// foot (type 1), so the crab leaves the targeting reach alone.
class RiderInterface : public HeroDouble {
public:
    explicit RiderInterface(crabworld::HeroRecorder* h) : pRider(h) {}
    int GetHeroType() override { return 1; }
    QEProp* GetProp() override { return pRider; }
    bool IsOnVehicle() override { return pRider->pVehicle != nullptr; }
    // A reposition is copied by value before it is passed on, so a test can still read it once the
    // sender's message is gone. The message then reaches the recording hero as well, which keeps
    // the counts read with hero.Count complete.
    void Message(QEMessage* m) override {
        if (m->id == MSG_STABLE_REPOSITION_HERO) {
            placed.push_back(*static_cast<StableRepositionHero*>(m));
        }
        pRider->Message(m);
    }
    crabworld::HeroRecorder* pRider;
    std::vector<StableRepositionHero> placed;
};

// Both variants share the same deck; only the pad point differs. A bay whose model lacks that
// point parks the crab at its own position, so the pair covers both choices.
MdlModel BayModel(bool bPad) {
    MdlModel m;
    m.materials = {"bay_grey"};
    const uint8_t grey[4] = {120, 120, 120, 255};
    MdlSubObject s;
    s.name = "deck";
    MdlPart p;
    p.material = 0;
    const float size[3] = {400, 20, 400}, at[3] = {0, 10, 0};
    Mdl_AddBox(&p, size, at, grey);
    s.parts.push_back(p);
    m.subObjects.push_back(s);
    if (bPad) {
        MdlRefPoint pad;
        pad.name = "R_CrabPad";
        pad.origin[0] = 50.0f;
        pad.origin[1] = 120.0f;
        pad.origin[2] = -30.0f;
        m.refPoints.push_back(pad);
    }
    return m;
}

// Fixture for a crab, its bays and one target prop. The resolver ties them together: bays name the
// crab as id 7 and the hero's place as id 60, and find nothing until a prop is entered under that
// id.
class ParkingBayTest : public crabworld::CrabWorld {
protected:
    static constexpr int kCrabId = 7;
    static constexpr int kTargetId = 60;

    void SetUp() override {
        AddModel("TestBay", BayModel(true));
        AddModel("TestBayPlain", BayModel(false));
        // Idle loops over frames 0 to 6 and Load runs from 6 to 12 without a cycle line, so a load
        // comes to an end and the tests can wait for it.
        const std::string script = "skeleton none\nanim Idle\n0-6\ncycle loop\nanim Load\n6-12\n";
        AddFile("TestBay.bad.bni", CompileIniText("mesh TestBay\n" + script));
        AddFile("TestBayPlain.bad.bni", CompileIniText("mesh TestBayPlain\n" + script));
        CrabWorld::SetUp();
        QESceneManager::PropResolver_Init();
        gb.pHeroInterface = &rider;
        // The current bay is held in statics that outlive a single test. They start here from the
        // unclaimed state, id -1 at distance kFar, so that the first bay to update can take the
        // claim.
        ParkingBayDescriptor::nearestID = -1;
        ParkingBayDescriptor::distance = ParkingBayDescriptor::kFar;
        // The target is a bare prop, not one read from level text, so its matrix, id and
        // descriptor are set by hand. The matrix belongs to the fixture and must live as long as
        // the prop. The place (-900, 0, 300) is away from the bays, which makes a hero put there
        // easy to tell apart.
        target.pLocalToWorld = &targetMatrix;
        targetMatrix.SetIdentity();
        targetMatrix.SetRotationYaw(1.0f);
        targetMatrix.SetTranslation(V3(-900.0f, 0.0f, 300.0f));
        target.id = kTargetId;
        target.chunkIndex = -1;
        target.pDescriptor = nullptr;
        QESceneManager::PropResolver_Add(&target, "target");
    }
    // The base class tears its world down first and the resolver goes after it. The checks come
    // last, since they hold only once the bay types are gone.
    void TearDown() override {
        CrabWorld::TearDown();
        QESceneManager::PropResolver_Deinit();
        EXPECT_EQ(ParkingBayDescriptor::pFirstDesc, nullptr);
        EXPECT_EQ(ParkingBayDescriptor::nearestID, -1) << "the last type out forgets the current bay";
    }

    ParkingBayDescriptor* BayType(bool bPad = true) {
        return maker.Type<ParkingBayDescriptor, ParkingBay>(bPad ? "BadFile = TestBay\n" : "BadFile = TestBayPlain\n");
    }
    // Does by hand what a level load would: reads the lines, links the bay at the head of its
    // type's list, then resolves and resets it. The text needs about 100 characters at the
    // longest, within the 160 of the buffer. A vehicle of 0 makes a bay without a crab.
    ParkingBay* Bay(ParkingBayDescriptor* type, int id, float x, float z, int vehicle = kCrabId) {
        char lines[160];
        snprintf(lines, sizeof lines, "pos = %g 0 %g\nID = %d\nVehicleID = %d\nTargetID = %d\n", x, z, id, vehicle,
                 kTargetId);
        ParkingBay* b = maker.Load<ParkingBayDescriptor, ParkingBay>(type, lines);
        b->pNextInstance = type->pFirstInstance;
        type->pFirstInstance = b; // its "ID" line entered it in the resolver
        b->Resolve();
        b->Reset();
        return b;
    }
    // Enabled, as a crab the bays summon is in its chunk; made before the
    // bays, so that its start summons nothing.
    CrabMersible* NamedCrab(float x) {
        // The id is given after the crab is made, so it must be entered in the resolver here;
        // before that a bay with VehicleID = 7 cannot find it.
        CrabMersible* c = Crab(CrabType(), x, 0.0f, 0.0f, true);
        c->id = kCrabId;
        QESceneManager::PropResolver_Add(c, "crab");
        return c;
    }
    // Moves the hero's matrix only. A crab being ridden stays where it is, so a test can set the
    // bay distances apart from the crab's position.
    void HeroAt(float x, float z) { hero.matrix.SetTranslation(V3(x, 0.0f, z)); }
    // Bays update in the order listed, and the order matters: each compares itself with the claim
    // that the bays before it left in the statics.
    void BayFrames(std::initializer_list<ParkingBay*> bays, int n) {
        for (int i = 0; i < n; i++) {
            for (ParkingBay* b : bays) {
                b->Update();
            }
        }
    }

    RiderInterface rider{&hero};
    QEProp target;
    Matrix targetMatrix;
};

TEST_F(ParkingBayTest, TheNearestBayBecomesCurrentAndLeavingTheUpdatedSetGivesUpTheClaim) {
    ParkingBayDescriptor* type = BayType();
    ParkingBay* west = Bay(type, 50, -2000.0f, 0.0f);
    ParkingBay* east = Bay(type, 51, 2000.0f, 0.0f);
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), nullptr) << "nothing scored yet";
    HeroAt(-1500.0f, 0.0f);
    // The hero is 500 from west and 3500 from east. East updates first, so west has to win the
    // claim from it within the same frame.
    BayFrames({east, west}, 1);
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), west);
    EXPECT_EQ(ParkingBayDescriptor::GetCurrentID(), 50);
    // The current bay refreshes its own distance: walking away from it
    // lets the other take over on its next update.
    HeroAt(1500.0f, 0.0f);
    // West had claimed at 500, and east is now 500 away too. Only because west first refreshes its
    // own distance to 3500 does east clearly beat it; against the old value it would merely tie.
    BayFrames({west, east}, 1);
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), east);
    // The hero between them but nearer the west: east keeps its claim
    // until it leaves the updated set.
    HeroAt(-100.0f, 0.0f);
    east->Update();
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), east) << "west has not updated";
    // West is 1900 away and east 2100, so west would win on a plain comparison. Writing 1 into the
    // shared distance makes the held claim nearer than west can offer.
    ParkingBayDescriptor::distance = 1.0f;
    west->Update();
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), east) << "a claim held at a nearer distance stays";
    east->SimpleMessage(QEPROP_MSG_UPDATE_OFF);
    EXPECT_EQ(ParkingBayDescriptor::distance, ParkingBayDescriptor::kFar);
    west->Update();
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), west);
    // ForceUpdate re-scores every bay at once.
    HeroAt(1900.0f, 0.0f);
    // Now east is 100 away and west 3900. Neither bay gets an Update of its own here, so the
    // change of claim comes from ForceUpdate alone.
    ParkingBayDescriptor::ForceUpdate();
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), east);
}

TEST_F(ParkingBayTest, WithoutABayTheCrabIsReleasedWhereItStands) {
    CrabMersible* c = Ridden(300.0f, 0.0f, 0.0f);
    c->SimpleMessage(335);
    // The position is read only after these frames, so the limit of 5 below covers just the single
    // frame in which the action button ends the ride.
    Frames(c, 30);
    const QEVector3 at = c->body.position;
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), nullptr);
    Press(CrabMersible::CONTROL_ACTION);
    Frames(c, 1);
    EXPECT_FALSE(c->IsActive());
    EXPECT_TRUE(rider.placed.empty()) << "no bay places the hero";
    EXPECT_LT(std::fabs(c->body.position.x - at.x), 5.0f);
    EXPECT_EQ(hero.Count(MSG_OFF_VEHICLE), 1);
}

TEST_F(ParkingBayTest, TheCrabIsParkedOnThePadOrOnTheBayItself) {
    const struct {
        bool bPad;
        QEVector3 expected;
    } cases[] = {{true, V3(-2000.0f + 50.0f, 120.0f - 33.0f, 500.0f - 30.0f)}, {false, V3(-2000.0f, 0.0f, 500.0f)}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bPad ? "pad" : "no pad");
        CrabMersible* c = NamedCrab(600.0f);
        ParkingBay* bay = Bay(BayType(k.bPad), 50, -2000.0f, 500.0f);
        // The turn gives the orientation check something to find: a crab left at its own heading
        // would not line up with the bay's Z axis. It also moves the pad point, which lies off the
        // bay's centre.
        bay->pLocalToWorld->SetRotationYaw(0.5f);
        bay->pLocalToWorld->SetTranslation(V3(-2000.0f, 0.0f, 500.0f));
        // The pad's world position is computed from the model's own matrix, so that has to follow
        // the bay's matrix after the bay is moved by hand.
        if (bay->pModel) {
            *bay->pModel->GetLocalToWorld() = *bay->pLocalToWorld;
        }
        QEVector3 expected = k.expected;
        // The table's pad entry, (-1950, 87, 470), holds for an unturned bay. With the yaw of 0.5
        // the point is taken from the model instead, and the crab stands 33 below it.
        if (k.bPad) {
            expected = bay->pModel->GetRefPointWorldPosition(bay->GetDesc()->padPoint) - V3(0.0f, 33.0f, 0.0f);
        }
        bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        EXPECT_NEAR(c->body.position.x, expected.x, 0.01f);
        EXPECT_NEAR(c->body.position.y, expected.y, 0.01f);
        EXPECT_NEAR(c->body.position.z, expected.z, 0.01f);
        EXPECT_NEAR(c->pLocalToWorld->ZAxis3()->Dot(*bay->pLocalToWorld->ZAxis3()), 1.0f, 1e-4f)
            << "the bay's orientation";
        EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND) << "the hero on foot: no 267";
        EXPECT_TRUE(bay->bLoading) << "the crab is enabled: the load plays";
        // Both passes use ids 7 and 50, so the first pass's props and resolver entries must be
        // gone before the second makes its own.
        maker.Clear();
        QESceneManager::PropResolver_Deinit();
        QESceneManager::PropResolver_Init();
    }
}

TEST_F(ParkingBayTest, WhileTheHeroRidesOnlyTheCurrentBayTakesTheCrab) {
    CrabMersible* c = NamedCrab(-1500.0f);
    ParkingBayDescriptor* type = BayType();
    ParkingBay* near = Bay(type, 50, -2000.0f, 0.0f);
    ParkingBay* far = Bay(type, 51, 4000.0f, 0.0f);
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(c, 1);
    ASSERT_TRUE(c->IsActive());
    HeroAt(-1500.0f, 0.0f);
    // The hero is 500 from the near bay and 5500 from the far one, which settles the claim before
    // either bay is switched on.
    BayFrames({near, far}, 1);
    ASSERT_EQ(ParkingBayDescriptor::GetCurrent(), near);
    far->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // The far bay's pad is at about x = 4050, so an x still below zero shows the crab was not
    // moved there from -1500.
    EXPECT_LT(c->body.position.x, 0.0f) << "the far bay left the crab alone";
    EXPECT_NE(c->GetState(), CrabMersible::STATE_EXITING);
    EXPECT_FALSE(far->bPending);
    near->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_NEAR(c->body.position.x, near->pModel->GetRefPointWorldPosition(type->padPoint).x, 0.01f);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_EXITING) << "267 parks the ridden crab";
}

TEST_F(ParkingBayTest, ASummonBeforeTheCrabExistsIsRetriedEveryFrame) {
    ParkingBay* bay = Bay(BayType(), 50, -2000.0f, 0.0f);
    bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_TRUE(bay->bPending);
    BayFrames({bay}, 3);
    EXPECT_TRUE(bay->bPending) << "still no crab";
    // Made after the bay on purpose: the summons is already pending, and the next Update must find
    // the crab through the resolver without a second message.
    CrabMersible* c = NamedCrab(800.0f);
    bay->Update();
    EXPECT_FALSE(bay->bPending);
    EXPECT_NEAR(c->body.position.x, bay->pModel->GetRefPointWorldPosition(bay->GetDesc()->padPoint).x, 0.01f);
    // A bay with no crab of its own does nothing and waits for nothing.
    ParkingBay* empty = Bay(BayType(), 52, 0.0f, 3000.0f, 0);
    empty->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_FALSE(empty->bPending);
    // An id that names some other prop is no crab.
    ParkingBay* wrong = Bay(BayType(), 53, 0.0f, -2000.0f, kTargetId);
    // Id 60 does resolve, but to a prop that is not a crab. The bay treats this like a missing
    // crab and keeps waiting, rather than using the prop as one.
    wrong->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_TRUE(wrong->bPending);
}

TEST_F(ParkingBayTest, TheCurrentBayIsForgottenWithTheLastBayTypeAndAnIdOfAnotherPropIsNoBay) {
    ParkingBayDescriptor* type = BayType();
    ParkingBay* bay = Bay(type, 50, -2000.0f, 0.0f);
    bay->Update();
    ASSERT_EQ(ParkingBayDescriptor::GetCurrentID(), 50);
    maker.Clear();
    EXPECT_EQ(ParkingBayDescriptor::GetCurrentID(), -1);
    EXPECT_EQ(ParkingBayDescriptor::distance, ParkingBayDescriptor::kFar);
    // The next level: a far bay may take over, and an old id naming the
    // target prop resolves to no bay.
    ParkingBay* next = Bay(BayType(), 51, 90000.0f, 0.0f);
    next->Update();
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), next);
    // GetCurrent starts from the stored id and checks what it resolves to, so an id that now
    // belongs to another kind of prop gives null and not a wrongly typed pointer.
    ParkingBayDescriptor::nearestID = kTargetId;
    EXPECT_EQ(ParkingBayDescriptor::GetCurrent(), nullptr);
}

TEST_F(ParkingBayTest, ActionAtABayParksTheCrabPlacesTheHeroAndGivesControlBackOnce) {
    CrabMersible* c = NamedCrab(-1600.0f);
    ParkingBayDescriptor* type = BayType();
    ParkingBay* bay = Bay(type, 50, -2000.0f, 0.0f);
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(c, 1);
    ASSERT_TRUE(c->IsActive());
    c->SimpleMessage(335);
    HeroAt(-1600.0f, 0.0f);
    // The crab and the bay are stepped together, so that by the time of the button press the crab
    // is on the ground and the bay holds the claim. The ride ends differently without a current
    // bay.
    for (int i = 0; i < 30; i++) {
        Frames(c, 1);
        bay->Update();
    }
    ASSERT_EQ(ParkingBayDescriptor::GetCurrent(), bay);
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    Press(CrabMersible::CONTROL_ACTION);
    Frames(c, 1);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_EXITING);
    EXPECT_TRUE(c->IsActive()) << "still ridden while the bay loads";
    EXPECT_NEAR(c->body.position.x, bay->pModel->GetRefPointWorldPosition(type->padPoint).x, 0.01f);
    // An assertion, since the next lines index the first entry. Its x of -900 is the target
    // prop's, not the pad's.
    ASSERT_EQ(rider.placed.size(), 1u);
    EXPECT_NEAR(rider.placed[0].position.x, -900.0f, 1e-3f);
    EXPECT_EQ(rider.placed[0].bMasked, 1);
    EXPECT_EQ(rider.placed[0].bResetCamera, 1);
    EXPECT_EQ(rider.placed[0].bMusic, 0);
    EXPECT_TRUE(bay->bLoading);
    // The summons only sets bLoading; the load animation is running after the bay's next update.
    bay->Update();
    EXPECT_EQ(bay->animScript->GetCurrentAnim(), type->pLoadAnim);
    int frames = 0;
    // The ride ends when the load does. The limit of 120 frames keeps the loop finite if the bay
    // never finishes, and the check after it then fails.
    while (bay->bLoading && frames < 120) {
        Frames(c, 1);
        bay->Update();
        frames++;
    }
    EXPECT_FALSE(bay->bLoading);
    EXPECT_FALSE(c->IsActive());
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    EXPECT_EQ(hero.Count(MSG_OFF_VEHICLE), 1) << "exactly one ExitVehicle";
    EXPECT_GE(rider.placed.size(), 2u) << "the exit places the hero once more";
}

} // namespace
