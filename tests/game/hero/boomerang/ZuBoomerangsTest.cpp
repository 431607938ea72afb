// The hero's hands: the two hand matrices its boomerangs follow, the
// under-water kind and back, and game flow's questions about the kinds.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoomerangRig.h"
#include "engine/render/model/Animation.h"
#include "framework/input/PXInput.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

// Counter and switch behind the HUD hooks. They are globals so that lambdas without captures can
// reach them, and SetUp clears them because they outlive a test.
int gCaptionsHidden = 0;
bool gWheelOpen = false;

// Puts heroes with real boomerang managers into the rig's world and replaces the HUD hooks they
// call. The HUD and service tables are global, so both are saved before a test and put back after
// it.
class ZuBoomerangsTest : public BoomerangWorld {
protected:
    void SetUp() override {
        BoomerangWorld::SetUp();
        savedHud = gHeroHud;
        savedServices = gHeroServices;
        gCaptionsHidden = 0;
        gWheelOpen = false;
        gHeroHud.BoomerangHudSurpressRangName = [] { gCaptionsHidden++; };
        gHeroHud.BoomerangHudRangSelectionIsEnabled = [] { return gWheelOpen; };
        // A new hero starts from the saved kind, so a number left by an earlier test would change
        // what it holds.
        GetGameData()->SetCurrentHeroBoomerangType(0);
    }
    void TearDown() override {
        // The heroes go before the base class clears the scene, because their managers still refer
        // to the kinds that it deletes.
        for (auto& z : zus) {
            z->Deinit();
        }
        zus.clear();
        gHeroHud = savedHud;
        gHeroServices = savedServices;
        BoomerangWorld::TearDown();
    }
    // A hero holding the kinds; its hands on the rig skeleton's "tip"
    // (left) and "head" (right).
    Zu* Hero(const std::string& rangNames) {
        // The names are separated by spaces and their order gives the kind numbers, from 0. Kinds
        // must have run before this, since the names are looked up among the scene's sections.
        Zu* z = PlaceZu(ZuType("rangNames = " + rangNames + "\n"));
        z->nodeIndex[Zu::NODE_RANG_L] = 2;
        z->nodeIndex[Zu::NODE_RANG_R] = 1;
        return z;
    }
    // The node's animated world matrix, at its world position.
    Matrix NodeMatrix(Zu* z, int node) {
        Matrix m;
        short n = (short)node;
        // Asks for one node through a list of one index. The axes are taken from this result,
        // while the translation is then replaced by the node's world position.
        z->pModel->GetAnimation()->CalculateMatrices(&m, 1, &n, z->pModel->GetLocalToWorld());
        *m.Translation3() = z->pModel->GetNodeWorldPosition(node);
        return m;
    }
    // Compares three components within 1e-4. It serves for positions as well as axes.
    static void ExpectAxis(const QEVector3& a, const QEVector3& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    }
    HeroHudNeighbour savedHud = {};
    HeroServices savedServices = {};
};

TEST_F(ZuBoomerangsTest, TheHandsFollowTheirNodesTurnedAndTheLeftRolledOver) {
    Kinds({{"Rang_Basic", "Model = rang\n"}});
    Zu* z = Hero("Rang_Basic");
    ASSERT_NE(z->pModel->GetAnimation(), nullptr);
    Matrix turned;
    // A turned and shifted hero, so that axes taken in the wrong frame or a lost translation
    // cannot pass by chance.
    turned.SetIdentity();
    turned.SetRotationYaw(0.7f);
    *turned.Translation3() = QEVector(30.0f, 5.0f, -12.0f);
    turned.m[15] = 1.0f;
    *z->pLocalToWorld = turned;
    // Lifts the hands by 15 along world Y. The nodes themselves do not move, so the expected
    // matrices below are without the lift.
    z->shockWaveHeight = 15.0f;
    z->UpdateBoomerangs(true);
    const Matrix tip = NodeMatrix(z, 2), head = NodeMatrix(z, 1);
    // References into the weapons, not copies: the second update further down writes to the same
    // matrices, so the axis checks have to come before it.
    const Matrix& left = z->rangManager.GetCurrentWeapon(RANG_SIDE_LEFT)->handMatrix;
    const Matrix& right = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->handMatrix;
    // A yaw of pi/2 in the hand's frame; the left then rolled by pi.
    ExpectAxis(*right.XAxis3(), *head.ZAxis3(), "right X");
    // The yaw turns about Y and so leaves it alone, while X takes the node's Z and Z the node's
    // negated X.
    ExpectAxis(*right.YAxis3(), *head.YAxis3(), "right Y");
    ExpectAxis(*right.ZAxis3(), -*head.XAxis3(), "right Z");
    // The roll is about the hand's own X axis, so X stays as on the right hand, and Y and Z change
    // sign.
    ExpectAxis(*left.XAxis3(), *tip.ZAxis3(), "left X");
    ExpectAxis(*left.YAxis3(), -*tip.YAxis3(), "left Y");
    ExpectAxis(*left.ZAxis3(), *tip.XAxis3(), "left Z");
    ExpectAxis(*left.Translation3(), *tip.Translation3() + QEVector(0.0f, 15.0f, 0.0f), "raised by the shock wave");
    // The held boomerang hangs from the hand by its attach point.
    Boomerang* b = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
    ASSERT_NE(b->pModel, nullptr);
    // The rig's model has its attach point at z = 10, so a boomerang placed by its origin would be
    // 10 units off here.
    ExpectAxis(b->pModel->GetRefPointWorldPosition(b->attachRefPoint), *right.Translation3(), "attach point");
    gWheelOpen = true;
    z->UpdateBoomerangs(true);
    ExpectAxis(*z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->handMatrix.Translation3(),
               *head.Translation3(), "no lift while the selection wheel is open");
}

TEST_F(ZuBoomerangsTest, WaterSwapsInTheFirstUnderWaterKindAndBack) {
    // A collection belongs to the kind of the same name, whatever the case. Rang_Basic has none
    // and so no abilities, and two kinds carry the under-water bit to show that the lower number
    // is taken.
    Stones({{"RANG_FIRE", RANG_FIRE | 2}, {"RANG_AQUA", RANG_UNDER_WATER | 1}, {"RANG_AQUA2", RANG_UNDER_WATER | 1}});
    Kinds({{"Rang_Basic", ""}, {"Rang_Fire", ""}, {"Rang_Aqua", ""}, {"Rang_Aqua2", ""}});
    Zu* z = Hero("Rang_Basic Rang_Fire Rang_Aqua Rang_Aqua2");
    // SetType only asks for the kind; the update after it makes the change. That is why the next
    // kind and the held kind are checked separately below.
    z->rangManager.SetType(1);
    z->UpdateBoomerangs(true);
    ASSERT_EQ(z->rangManager.GetType(), 1u);
    z->SwitchToAquaRang();
    EXPECT_EQ(z->GetNextBoomerangType(), 2) << "the first kind for under water";
    // The way back is stored at the switch, before the water kind is in the hands.
    EXPECT_EQ(z->rangTypeBeforeAqua, 1);
    EXPECT_EQ(gCaptionsHidden, 1);
    z->UpdateBoomerangs(true);
    EXPECT_EQ(z->rangManager.GetType(), 2u);
    // Were the kind stored again here, it would be 2, and leaving the water would bring the water
    // kind back instead of kind 1.
    z->SwitchToAquaRang();
    EXPECT_EQ(z->rangTypeBeforeAqua, 1) << "already under-water: nothing changes";
    z->SwitchBackFromAquaRang();
    EXPECT_EQ(z->GetNextBoomerangType(), 1);
    EXPECT_EQ(gCaptionsHidden, 2);
}

// Wading: the water-surface state's medium swaps the water kind in, and
// back on land the kind held before returns.
TEST_F(ZuBoomerangsTest, WadingSwapsInTheWaterKindThroughTheMedium) {
    Stones({{"RANG_FIRE", RANG_FIRE | 2}, {"RANG_AQUA", RANG_UNDER_WATER | 1}});
    Kinds({{"Rang_Basic", ""}, {"Rang_Fire", ""}, {"Rang_Aqua", ""}});
    Zu* z = Hero("Rang_Basic Rang_Fire Rang_Aqua");
    z->rangManager.SetType(1);
    z->UpdateBoomerangs(true);
    // Starts from a known state on land, so that the change of medium below is a real one.
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    ASSERT_EQ(z->GetMedium(), Zu::MEDIUM_LAND);
    z->TryChangeState(true, Zu::STATE_WATER_SURFACE, nullptr, false);
    EXPECT_EQ(z->GetMedium(), Zu::MEDIUM_WATER_SURFACE);
    // The state change alone asks for the kind; no boomerang update has run since.
    EXPECT_EQ(z->GetNextBoomerangType(), 2) << "the water kind while wading";
    z->TryChangeState(true, Zu::STATE_IDLE, nullptr, false);
    EXPECT_EQ(z->GetMedium(), Zu::MEDIUM_LAND);
    EXPECT_EQ(z->GetNextBoomerangType(), 1) << "the kind held before, back on land";
}

TEST_F(ZuBoomerangsTest, WithoutAnUnderWaterKindTheHandsArePutAway) {
    Kinds({{"Rang_Basic", ""}, {"Rang_Fire", ""}});
    Zu* z = Hero("Rang_Basic Rang_Fire");
    // One hand is hidden beforehand, so that the return from the water can be seen to show both
    // again and not just to restore what was there.
    z->rangManager.DrawOff(RANG_SIDE_LEFT);
    z->SwitchToAquaRang();
    EXPECT_FALSE(z->rangManager.bEnabled);
    EXPECT_FALSE(z->rangManager.Fire(QEVector(0.0f, 0.0f, -1.0f), nullptr)) << "nothing thrown in water";
    // No kind was swapped, so there is no name caption to hide.
    EXPECT_EQ(gCaptionsHidden, 0);
    z->SwitchBackFromAquaRang();
    EXPECT_TRUE(z->rangManager.bEnabled);
    EXPECT_TRUE(z->rangManager.bDrawSide[RANG_SIDE_LEFT]) << "both hands shown again";
    EXPECT_TRUE(z->rangManager.GetCurrentWeapon(RANG_SIDE_LEFT)->bEnabled);
    EXPECT_TRUE(z->rangManager.Fire(QEVector(0.0f, 0.0f, -1.0f), nullptr));
}

TEST_F(ZuBoomerangsTest, GameFlowAsksThePlayersHeroAboutItsKinds) {
    Stones({{"RANG_AQUA", RANG_UNDER_WATER | 1}});
    // The kind needs item i1, which the hero does not have here. It counts in the total of 2 but
    // not among the available, which leaves 1.
    Kinds({{"Rang_Basic", ""}, {"Rang_Aqua", "itemID = i1\n"}});
    // Set before the hero is made, because the saved kind is read as its manager starts.
    GetGameData()->SetCurrentHeroBoomerangType(1);
    // Fills the global service table, which TearDown puts back.
    ZuBoomerangs_InstallServices();
    Zu* z = Hero("Rang_Basic Rang_Aqua");
    EXPECT_EQ(z->rangManager.GetType(), 0u) << "a saved under-water kind falls back to kind 0";
    // The fallback is also written to the game data, so the refused kind is not asked for again.
    EXPECT_EQ(GetGameData()->GetCurrentHeroBoomerangType(), 0);
    EXPECT_EQ(gHeroServices.GetTotalRangs(), 2);
    EXPECT_EQ(gHeroServices.GetNumberOfAvailableRangs(), 1);
    EXPECT_EQ(gHeroServices.GetCurrentRangStones(), nullptr) << "the basic kind has no stones";
    z->rangManager.SetType(1);
    z->UpdateBoomerangs(true);
    EXPECT_EQ(gHeroServices.GetCurrentRangStones(), z->rangManager.GetRangDescriptor(1)->GetCollection());
    // The services look up the current hero at the time of the call, so clearing the pointer is
    // enough to get the answer for no hero.
    gb.pHero = nullptr;
    EXPECT_EQ(gHeroServices.GetTotalRangs(), 0) << "no hero";
}

} // namespace

namespace {

TEST_F(ZuBoomerangsTest, TriggersPutTheBoomerangsAwayAndBack) {
    Kinds({{"Rang_Basic", ""}});
    Zu* z = Hero("Rang_Basic");
    // Taken before the throw, since afterwards this boomerang is no longer among the loaded ones.
    Boomerang* out = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
    z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->DoFire();
    z->SimpleMessage(362); // DisableAllRangs
    EXPECT_FALSE(z->rangManager.bEnabled);
    EXPECT_FALSE(z->rangManager.GetCurrentWeapon(RANG_SIDE_LEFT)->bShowParticles);
    EXPECT_EQ(out->GetState(), Boomerang::STATE_LOADED) << "a reset brings every boomerang back";
    // Putting the boomerangs away sets one ability bit and takes the throw bit; message 363 has to
    // undo both.
    EXPECT_TRUE(z->abilities & ZU_ABILITY_RANGS_AWAY);
    EXPECT_FALSE(z->abilities & ZU_ABILITY_THROW);
    z->SimpleMessage(363); // EnableAllRangs
    EXPECT_TRUE(z->rangManager.bEnabled);
    EXPECT_TRUE(z->rangManager.GetCurrentWeapon(RANG_SIDE_LEFT)->bShowParticles);
    EXPECT_FALSE(z->abilities & ZU_ABILITY_RANGS_AWAY);
    EXPECT_TRUE(z->abilities & ZU_ABILITY_THROW);
    // The boomerangs were enabled again just above, so this message must put them away by itself.
    z->SimpleMessage(118); // a cutscene starts
    EXPECT_FALSE(z->rangManager.bEnabled);
}

} // namespace

namespace {

TEST_F(ZuBoomerangsTest, NoShadowsWhileTheHeroIsHidden) {
    Kinds({{"Rang_Basic", "Model = rang\n"}});
    Zu* z = Hero("Rang_Basic");
    Boomerang* b = z->rangManager.GetCurrentWeapon(RANG_SIDE_LEFT)->GetRang(0);
    EXPECT_TRUE(b->bShadow);
    z->Hide();
    EXPECT_FALSE(b->bShadow);
    // A request for shadows made while the hero is hidden must not show them; they come back with
    // Show.
    z->rangManager.SetShadow(true);
    EXPECT_FALSE(b->bShadow) << "the current hero is hidden";
    z->Show();
    EXPECT_TRUE(b->bShadow);
}

} // namespace

namespace {

// Counts the thrown-boomerang broadcasts that reach it.
class ThrowListener : public QEProp {
public:
    // The cast relies on the id check before it. The thrower is kept for each message, so both the
    // count and the sender can be compared.
    void Message(QEMessage* m) override {
        if (m->id == MSG_BOOMERANG_THROWN) {
            heard.push_back(((BoomerangThrownMsg*)m)->thrower);
        }
    }
    std::vector<QEProp*> heard;
};

TEST_F(ZuBoomerangsTest, AThrowPressFiresAlongTheFacingAndIsAlwaysBroadcast) {
    Kinds({{"Rang_Basic", "Model = rang\n"}});
    Zu* z = Hero("Rang_Basic");
    // A throw needs an active hero that may move and has the throw ability, so these are set by
    // hand.
    z->bActive = 1;
    z->bMovementEnabled = 1;
    z->abilities |= ZU_ABILITY_THROW;
    PXInput pad;
    z->pInput = &pad;
    Matrix facing;
    facing.SetIdentity();
    facing.SetRotationYaw(0.5f);
    facing.SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    *z->pLocalToWorld = facing;
    // A listener of the enemies' mask beside the hero.
    gb.enemyList.Init("EnemyList", 50);
    QEPropDescriptor listenerType;
    listenerType.name = nullptr;
    listenerType.Init();
    // The mask the hero's search below asks for; without it the listener would not be gathered.
    listenerType.searchMask = PROP_Enemy;
    ThrowListener listener;
    listener.pDescriptor = &listenerType;
    listener.Init();
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(QEVector(100.0f, 0.0f, 0.0f));
    listener.pLocalToWorld = &at;
    // The list holds descriptors and reaches props through their first instance, so the listener
    // is linked in by hand.
    listenerType.pFirstInstance = &listener;
    gb.enemyList.Add(&listenerType);
    // Gathers the listener, 100 units away and well within the 2000 radius. This has to follow its
    // placing and listing, since the broadcast goes to the props stored here.
    z->GetSendMessageHelper()->StoreClosestProps(z->GetPos(), 2000.0f, PROP_Enemy);
    // A press is a control that was 0 and is now 1. The second update has 1 in both, so it must
    // neither throw nor broadcast.
    auto press = [&] {
        pad.prevControls[ZU_THROW] = 0.0f;
        pad.controls[ZU_THROW] = 1.0f;
        z->UpdateBoomerangs(true);
        pad.prevControls[ZU_THROW] = 1.0f;
        z->UpdateBoomerangs(true); // held: no second throw
    };
    press();
    BoomerangWeapon* right = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    EXPECT_EQ(right->GetRang(0)->GetState(), Boomerang::STATE_FIRED) << "the right hand first";
    // Forward is the negative Z axis, so with a yaw of 0.5 the direction has both an X and a Z
    // part.
    const QEVector3 ahead = -*facing.ZAxis3();
    EXPECT_NEAR(right->fireDir.x, ahead.x, 1e-5f) << "the facing";
    EXPECT_NEAR(right->fireDir.z, ahead.z, 1e-5f);
    EXPECT_EQ(right->fireDir.y, 0.0f) << "level";
    // The right boomerang is still out, so this press falls to the left hand.
    press();
    EXPECT_EQ(z->rangManager.GetCurrentWeapon(RANG_SIDE_LEFT)->GetRang(0)->GetState(), Boomerang::STATE_FIRED);
    press(); // no hand ready
    // Three presses make six updates but three messages: the held frames add none, and the last
    // press is told although both hands are empty.
    EXPECT_EQ(listener.heard, std::vector<QEProp*>(3, z)) << "each press is told, thrown or not";
    // The listener and its descriptor are locals, so they are unlinked and the global list is
    // emptied before either is closed down.
    listenerType.pFirstInstance = nullptr;
    gb.enemyList.Deinit();
    listener.Deinit();
    listenerType.Deinit();
}

} // namespace

namespace {

// What the held kind changes beyond the hands: steered flights end on a hurt
// and a reposition, a teleport out of the water gives back the kind held
// before it, the warp kind's shield from level 3, and the camera's zoom and
// lock-on reach.
TEST_F(ZuBoomerangsTest, SteeredFlightsEndWhenTheHeroIsHurtOrRepositioned) {
    Stones({{"RANG_STEER", RANG_CONTROL | 1}});
    Kinds({{"Rang_Steer", ""}});
    struct Case {
        const char* what;
        bool bHurt;
    };
    for (const Case& c : {Case{"hurt", true}, Case{"repositioned", false}}) {
        SCOPED_TRACE(c.what);
        Zu* z = Hero("Rang_Steer");
        z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
        BoomerangWeapon* w = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT);
        Boomerang* b = w->GetLoaded(0);
        w->DoFire();
        // Without a flight under way the check at the end would pass for nothing.
        ASSERT_EQ(b->GetState(), Boomerang::STATE_FIRED);
        if (c.bHurt) {
            HurtMessage h;
            h.Init(HurtMessage::TYPE_FLINCH, nullptr, QEVector(0.0f, 0.0f, 0.0f), false, HurtMessage::RUMBLE_LIGHT,
                   1.0f, false, true);
            z->Message(&h);
            // Makes sure the hurt was accepted; a refused one would say nothing about the flight.
            ASSERT_TRUE(h.bHurt);
        } else {
            StableRepositionHero r;
            r.Init(QEVector(100.0f, 0.0f, 0.0f), 0.0f, false);
            z->Message(&r);
        }
        // No update runs between the message and this check, so handling the message must itself
        // have ended the flight.
        EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED);
    }
}

TEST_F(ZuBoomerangsTest, ATeleportOutOfTheWaterGivesBackTheKindHeldBeforeAtOnce) {
    Stones({{"RANG_AQUA", RANG_UNDER_WATER | 1}});
    Kinds({{"Rang_Basic", ""}, {"Rang_Fire", ""}, {"Rang_Aqua", ""}});
    Zu* z = Hero("Rang_Basic Rang_Fire Rang_Aqua");
    // Kind 1 and not 0, so that going back to the kind held before can be told from falling back
    // to the first.
    z->rangManager.SetType(1);
    z->UpdateBoomerangs(true);
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    z->TryChangeState(true, Zu::STATE_WATER_SURFACE, nullptr, false);
    // Puts the water kind in the hands; the state change only asked for it.
    z->UpdateBoomerangs(true);
    ASSERT_EQ(z->rangManager.GetType(), 2u) << "wading with the water kind";
    BoomerangWeapon* w = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    Boomerang* b = w->GetLoaded(0);
    w->DoFire();
    TeleportMsg t = {};
    t.id = MSG_TELEPORT;
    t.position = QEVector(500.0f, 0.0f, 0.0f); // no water volume anywhere in the rig
    z->Message(&t);
    EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED) << "the water kind's flight ends";
    // GetType is the held kind, not the one asked for, and no boomerang update is called after the
    // message.
    EXPECT_EQ(z->rangManager.GetType(), 1u) << "held again within the teleport, not a frame later";
}

TEST_F(ZuBoomerangsTest, TheWarpKindShieldsFromLevelThree) {
    // Levels 2 and 3 lie on the two sides of the limit, with the same ability bit in both.
    Stones({{"RANG_WARP2", RANG_WARP | 2}, {"RANG_WARP3", RANG_WARP | 3}});
    Kinds({{"Rang_Warp2", ""}, {"Rang_Warp3", ""}});
    struct Case {
        u32 kind;
        bool bShielded;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.kind);
        Zu* z = Hero("Rang_Warp2 Rang_Warp3");
        z->rangManager.SetType(c.kind);
        z->UpdateBoomerangs(true);
        z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
        const int before = z->health.GetInfo()->current;
        const float energy = z->shieldEnergy;
        // Leaves enough energy to pay for the hit, so that the loss of exactly 1 can be measured.
        ASSERT_GT(energy, 1.0f);
        HurtMessage h;
        h.Init(HurtMessage::TYPE_FLINCH, nullptr, QEVector(0.0f, 0.0f, 0.0f), false, HurtMessage::RUMBLE_LIGHT, 1.0f,
               false, true);
        z->Message(&h);
        if (c.bShielded) {
            EXPECT_EQ(z->health.GetInfo()->current, before);
            // The shield takes the hit in place of the health, at a cost of 1 energy; in the other
            // case the energy stays untouched.
            EXPECT_FLOAT_EQ(z->shieldEnergy, energy - 1.0f);
        } else {
            EXPECT_LT(z->health.GetInfo()->current, before);
            EXPECT_FLOAT_EQ(z->shieldEnergy, energy);
        }
    }
}

TEST_F(ZuBoomerangsTest, TheCameraZoomsAndReachesAsTheHeldKindDoes) {
    // Keeps the lock-on reaches it is sent; the base camera handles the message first and records
    // the ids counted below.
    struct Reach : RigCamera {
        void Message(QEMessage* m) override {
            RigCamera::Message(m);
            if (m->id == MSG_GC2_LOCK_ON_RANGE) {
                reaches.push_back(((LockOnPropRangeMessage*)m)->value);
            }
        }
        std::vector<float> reaches;
    } camera;
    Zu* z = PlaceZu(ZuType());
    // The recording camera is a local, so the hero's own one is kept and put back before the test
    // ends.
    PXCamera* placed = z->pCamera;
    z->pCamera = &camera;
    z->UpdateCameraInfo();
    EXPECT_TRUE(camera.reaches.empty()) << "no kinds: the camera keeps its reach";

    Stones({{"RANG_FAR", RANG_DISTANCE | 1}});
    // Both kinds have the same range in their descriptors, so a difference in reach can only come
    // from the distance ability.
    Kinds({{"Rang_Plain", "range = 1200\n"}, {"Rang_Far", "range = 1200\n"}});
    // The first hero gets its camera back before z is pointed at the second.
    z->pCamera = placed;
    z = Hero("Rang_Plain Rang_Far");
    z->pCamera = &camera;
    z->abilities &= ~(u32)ZU_ABILITY_CAMERA_INFO; // sent even when the camera is taken elsewhere
    for (u32 kind : {0u, 1u}) {
        z->rangManager.SetType(kind);
        z->UpdateBoomerangs(true);
        // Cleared for each kind, so the count covers one update of the camera. The reaches are not
        // cleared and end up with one entry per kind.
        camera.ids.clear();
        z->UpdateCameraInfo();
        // The plain kind must send zoom off, and the distance kind zoom on, exactly once.
        EXPECT_EQ(std::count(camera.ids.begin(), camera.ids.end(),
                             kind ? (int)MSG_GC2_FIRST_PERSON_ZOOM_ON : (int)MSG_GC2_FIRST_PERSON_ZOOM_OFF),
                  1);
    }
    z->pCamera = placed;
    ASSERT_EQ(camera.reaches.size(), 2u);
    EXPECT_FLOAT_EQ(camera.reaches[0], 1200.0f);
    EXPECT_FLOAT_EQ(camera.reaches[1], z->rangManager.GetRangDescriptor(1)->GetRange());
    // The reach is the range after the ability is applied, not the 1200 written in the descriptor.
    EXPECT_GT(camera.reaches[1], 1200.0f);
}

} // namespace
