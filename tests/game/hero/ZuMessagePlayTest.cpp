// The hero's message rows of play and cutscenes, on the play rig with
// telling states: what a dying hero still passes on, claims answered now,
// later or never, the warp flower's start, the map's direction, the
// cutscene rows and the depth the hero is set down at after one, the
// mech hand-over with a double of the mech, health, death, the gauntlet.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/PXCutsceneMessages.h"
#include "framework/PXSpline.h"
#include "game/camera/GameCamera2Messages.h"
#include "framework/support/PondDouble.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/records/MissionData.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuPlayRig.h"

namespace {

// Looks for presence only; order, repeats and other ids don't matter. A test that must rule out
// extra messages compares the whole vector instead, as the vehicle claim does.
bool Saw(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// What the battle display was told.
struct HudSeen {
    // Counts only calls with on false and animated true, so showing the display or hiding it
    // without the slide leaves this at 0.
    int offAnimated = 0;
};
// These counters are globals because the hooks that raise them are lambdas without captures. They
// outlive a test, so each is zeroed before it is used.
HudSeen gHudSeen;
int gRainbowStops = 0;

// Swaps the display hook for a counting one around each test. The hero's states record the message
// ids that reach them, which is how a test tells a row that ends in the hero from one that is
// passed on.
class ZuMessageWorld : public ZuPlayWorld {
protected:
    void SetUp() override {
        ZuPlayWorld::SetUp();
        // The copy must be taken before the hook is replaced below, or TearDown would put the
        // counting hook back and leave it in place for later tests.
        savedHud = gHeroHud;
        gHudSeen = HudSeen();
        gHeroHud.HealthSetOnScreen = [](bool on, bool animated) { gHudSeen.offAnimated += !on && animated; };
    }
    void TearDown() override {
        gHeroHud = savedHud;
        ZuPlayWorld::TearDown();
    }
    Zu* In(int state, const QEVector3& at = V(3000, 0, 0)) {
        Zu* z = Hero(at);
        z->stateMachine.Reset(state, nullptr);
        // Drops whatever was recorded while entering the state, so a test sees only the messages
        // it sends itself.
        StateOf(z, state)->messages.clear();
        return z;
    }
    static CollectMeMsg Claim(QEProp* item) {
        CollectMeMsg m;
        m.pItem = item;
        // The claim starts as granted. A refusal therefore shows as 0, while a 1 afterwards can
        // also mean that the hero left the reply alone.
        m.bClaim = 1;
        return m;
    }
    HeroHudNeighbour savedHud = {};
    // A fixture member rather than a local, so it outlives the test body in which a hero holds its
    // address.
    BodyRecorder rainbow;
};

// The hurt must have no effect on the hero itself (health kept, bHurt still false) and yet be
// handed to the state. Dropping it early would fail the last check.
TEST_F(ZuMessageWorld, AHurtToTheDyingHeroChangesNothingAndReachesTheDeathState) {
    Zu* z = In(Zu::STATE_DEATH);
    const int health = z->health.GetInfo()->current;
    HurtMessage h;
    h.Init(2, nullptr, V(0, 0, 500), true, HurtMessage::RUMBLE_NONE, 1.0f, true, false);
    z->Message(&h);
    EXPECT_EQ(z->health.GetInfo()->current, health);
    EXPECT_FALSE(h.bHurt);
    EXPECT_TRUE(Saw(StateOf(z, Zu::STATE_DEATH)->messages, HurtMessage::ID));
}

TEST_F(ZuMessageWorld, AClaimIsTakenNowWaitsInTheAirOrIsRefused) {
    BodyRecorder item;
    struct Case {
        int state;
        bool bPending;
        int bReply;
        int after;
    } cases[] = {
        {Zu::STATE_IDLE, false, 1, Zu::STATE_CLAIM},
        {Zu::STATE_FALL, true, 1, Zu::STATE_FALL},  // the reply left as asked
        {Zu::STATE_JUMP, true, 1, Zu::STATE_JUMP},
        {Zu::STATE_HURT, true, 1, Zu::STATE_HURT},
        {Zu::STATE_CLIMB, false, 0, Zu::STATE_CLIMB},
        {Zu::STATE_RUZEZIDIR, false, 0, Zu::STATE_RUZEZIDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Zu* z = In(c.state);
        CollectMeMsg m = Claim(&item);
        z->Message(&m);
        EXPECT_EQ(z->bClaimPending, c.bPending);
        EXPECT_EQ(m.bClaim, c.bReply);
        EXPECT_EQ(z->GetState(), c.after);
        if (c.bPending) {
            // Landed: the idle state takes it up with the stored copy.
            CollectMeMsg* pending = z->PendingClaim();
            ASSERT_NE(pending, nullptr);
            EXPECT_EQ(pending->pItem, &item);
            // m ends with this pass of the loop, so a claim that waits must live in the hero's own
            // storage and not point back at the sender's message.
            EXPECT_NE(pending, &m);
        }
    }
    // In the vehicle the collectable is told at once and no claim plays.
    Zu* z = In(Zu::STATE_VEHICLE);
    CollectMeMsg m = Claim(&item);
    // The cases above shared this item, so its record is emptied first. The comparison below then
    // demands exactly one message and nothing else.
    item.ids.clear();
    z->Message(&m);
    EXPECT_EQ(item.ids, std::vector<int>{CollectableControlMsg::kId});
    EXPECT_EQ(z->GetState(), Zu::STATE_VEHICLE);
}

TEST_F(ZuMessageWorld, AWaitingClaimWhoseCollectableNoLongerResolvesIsDropped) {
    BodyRecorder item;
    Zu* z = In(Zu::STATE_FALL);
    CollectMeMsg m = Claim(&item);
    z->Message(&m);
    // Without a claim really waiting, the null result below would prove nothing.
    ASSERT_TRUE(z->bClaimPending);
    // As if its chunk went: the handle no longer gives it.
    z->pendingClaimItem.pProp = nullptr;
    // The call itself clears the waiting flag, so it has to come before the check of
    // bClaimPending.
    EXPECT_EQ(z->PendingClaim(), nullptr);
    EXPECT_FALSE(z->bClaimPending);
    // A claim that names no prop still plays.
    CollectMeMsg none = Claim(nullptr);
    // Here too there is no prop to be had when the claim is taken up, yet it must survive. A null
    // prop alone can't be the reason to drop a claim; it must have named one that is gone.
    z->Message(&none);
    EXPECT_NE(z->PendingClaim(), nullptr);
}

TEST_F(ZuMessageWorld, AWarpStartsOnlyWithAPathAndNotWhileWarping) {
    PXSpline path;
    path.Init(3, false);
    path.AddNode(V(3000, 0, 0));
    path.AddNode(V(3100, 300, 0));
    path.AddNode(V(3200, 0, 0));
    Zu* z = In(Zu::STATE_IDLE);
    WarpStartMessage none;
    z->Message(&none);
    EXPECT_FALSE(none.bAccepted) << "no path, nowhere to go";
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    WarpStartMessage warp;
    warp.pPath = &path;
    z->Message(&warp);
    EXPECT_TRUE(warp.bAccepted);
    EXPECT_EQ(z->GetState(), Zu::STATE_WARP);
    // A fresh message, because warp.bAccepted is already true and would hide a refusal that leaves
    // the reply untouched.
    WarpStartMessage again;
    again.pPath = &path;
    z->Message(&again);
    EXPECT_FALSE(again.bAccepted);
    Zu* dying = In(Zu::STATE_DEATH);
    WarpStartMessage late;
    // The path is valid here, so only the dying state can be the cause of the refusal.
    late.pPath = &path;
    dying->Message(&late);
    EXPECT_FALSE(late.bAccepted);
    path.Deinit();
}

TEST_F(ZuMessageWorld, TheMapsDirectionIsTheHerosFacingOrTheVehicleStatesAnswer) {
    Zu* z = In(Zu::STATE_IDLE);
    // A quarter turn from yaw 0 faces +X, hence the expected x of 1.
    Face(z, 1.5707964f);
    GetMapDirMsg ask;
    z->Message(&ask);
    EXPECT_NEAR(ask.dir.x, 1.0f, 1e-5f);
    EXPECT_FALSE(Saw(StateOf(z, Zu::STATE_IDLE)->messages, GetMapDirMsg::kId)) << "the hero's answer ends it";
    Zu* v = In(Zu::STATE_VEHICLE);
    GetMapDirMsg inVehicle;
    v->Message(&inVehicle);
    EXPECT_EQ(inVehicle.dir.x, 0.0f);
    // The hero must not answer for the vehicle: the question has to arrive at the state.
    EXPECT_TRUE(Saw(StateOf(v, Zu::STATE_VEHICLE)->messages, GetMapDirMsg::kId));
}

TEST_F(ZuMessageWorld, ACutsceneTakesTheHeroOutOfCloseCombatAndPutsTheBoomerangsAway) {
    Zu* z = In(Zu::STATE_IDLE);
    CanEnterCloseCombatMessage ask = {{MSG_CAN_ENTER_CLOSE_COMBAT}, 0};
    z->Message(&ask.base);
    EXPECT_TRUE(ask.bReply);
    z->SimpleMessage(117);
    EXPECT_TRUE(z->bInCutscene);
    // The same message is sent again with bReply still true from the first answer, so the hero has
    // to write the refusal and not merely skip the grant.
    z->Message(&ask.base);
    EXPECT_FALSE(ask.bReply) << "221 after 117";
    z->rangManager.bEnabled = 1;
    z->SimpleMessage(MSG_CUTSCENE_START);
    EXPECT_FALSE(z->rangManager.bEnabled);
    CutsceneStopMsg stop;
    z->Message(&stop);
    EXPECT_FALSE(z->bInCutscene);
    EXPECT_TRUE(z->rangManager.bEnabled);
    // Put away (0x4000): the stop leaves them away.
    z->abilities |= ZU_ABILITY_RANGS_AWAY;
    z->SimpleMessage(MSG_CUTSCENE_START);
    z->Message(&stop);
    EXPECT_FALSE(z->rangManager.bEnabled);
}

TEST_F(ZuMessageWorld, AfterACutsceneTheHeroIsSetDownByTheWaterDepth) {
    struct Case {
        float depth;
        int state;
    } cases[] = {
        {30.0f, Zu::STATE_IDLE}, {50.0f, Zu::STATE_UNDER_WATER}, {70.0f, Zu::STATE_WATER_SURFACE},
        {90.0f, Zu::STATE_UNDER_WATER}, {150.0f, Zu::STATE_UNDER_WATER},
    };
    // The states don't follow the depth in one direction: 50 gives under water, 70 the surface and
    // 90 under water again, so a single threshold can't replace these bands.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // On land (no ground ray first), the depths exactly.
        Zu* z = In(Zu::STATE_HURT);
        Medium(z, Zu::MEDIUM_LAND);
        // Sets the height to exactly 0, so that the pond's surface height is also the hero's
        // depth.
        z->SetPos(V(3000, 0, 0));
        // The box is 400 high and its surface lies 200 above its centre: for depth 70 the centre
        // is at -130 and the surface at 70. It ends with each pass, so the air case below has no
        // pond.
        Pond pond(V(3000, c.depth - 200.0f, 0), 400.0f);
        CutsceneStopMsg stop;
        z->Message(&stop);
        EXPECT_EQ(z->GetState(), c.state);
    }
    // In the air the hero is first put on the ground below.
    Zu* z = In(Zu::STATE_FALL, V(3000, 400, 0));
    Medium(z, Zu::MEDIUM_AIR);
    // The collision body and the hero each hold a position, and both are moved so that they agree.
    z->pCollisionObject->UncheckedTeleport(V(3000, 400, 0));
    z->SetPos(V(3000, 400, 0));
    CutsceneStopMsg stop;
    z->Message(&stop);
    EXPECT_LT(z->GetPos().y, 50.0f);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
}

TEST_F(ZuMessageWorld, TheMechHandOverDisablesTheHeroAndGivesItBackInvincible) {
    BodyRecorder mechDouble; // stands in for the mech that sends them
    Zu* z = In(Zu::STATE_IDLE);
    z->rangManager.bEnabled = 1;
    HeroToRadizuMsg boarded(HeroToRadizuMsg::ID_BOARDED, &mechDouble);
    z->Message(&boarded);
    // The double is no real mech, so only the addresses are compared and nothing is called through
    // the pointer.
    EXPECT_EQ((void*)z->GetPowerRadizu(), (void*)&mechDouble);
    EXPECT_FALSE(z->rangManager.bEnabled);
    EXPECT_EQ(gHudSeen.offAnimated, 1) << "the battle display slides out";
    EXPECT_TRUE(Saw(StateOf(z, Zu::STATE_IDLE)->messages, 278));
    // Emptied so that the three ids checked below can only come from the leaving message.
    StateOf(z, Zu::STATE_IDLE)->messages.clear();
    HeroToRadizuMsg left(HeroToRadizuMsg::ID_LEFT, &mechDouble);
    z->Message(&left);
    EXPECT_EQ(z->GetPowerRadizu(), nullptr);
    EXPECT_TRUE(z->rangManager.bEnabled);
    const std::vector<int>& seen = StateOf(z, Zu::STATE_IDLE)->messages;
    EXPECT_TRUE(Saw(seen, 277) && Saw(seen, 264) && Saw(seen, 398));
    // The game clock stands still during the test, so the end time is exactly one second from now.
    EXPECT_FLOAT_EQ(z->invincibleUntil.endTime, gb.gameTime + 1.0f);
    EXPECT_EQ(gb.pZuBodyPos, z->GetBodyPosPtr());
}

TEST_F(ZuMessageWorld, HealthDeathAndTheSelfPropResolve) {
    Zu* z = In(Zu::STATE_IDLE);
    HeroHealthInfo* info = z->health.GetInfo();
    info->current = 1;
    z->SimpleMessage(100);
    EXPECT_EQ(info->current, info->numSegments * info->unitsPerSegment);
    // Lowered again because message 100 has just filled it; otherwise 347 could do nothing and
    // still pass.
    info->current = 1;
    z->SimpleMessage(347);
    EXPECT_EQ(info->current, info->numSegments * info->unitsPerSegment);
    z->SimpleMessage(342);
    EXPECT_EQ(info->current, 0);
    EXPECT_EQ(z->GetState(), Zu::STATE_DEATH);
    PXT_Message_PropResolve resolve;
    resolve.Init();
    // The hero is in its death state by now, and the question of which prop it is must still be
    // answered.
    z->Message(&resolve);
    EXPECT_EQ(resolve.prop, z);
    EXPECT_EQ(resolve.animScript, z->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY));
}

TEST_F(ZuMessageWorld, TheGauntletIsGivenAtMostTwiceAndTakenBack) {
    Zu* z = In(Zu::STATE_IDLE);
    Item item;
    z->GetDesc()->gauntletItem = &item;
    z->SimpleMessage(367);
    EXPECT_EQ(item.numPurchased, 1);
    EXPECT_TRUE(z->GetDesc()->HasGauntlet());
    z->SimpleMessage(368);
    EXPECT_EQ(item.numPurchased, 0);
    EXPECT_FALSE(z->GetDesc()->HasGauntlet());
    // An item that would need many raises to count as gained gets two.
    item.numGiven = -5;
    z->SimpleMessage(367);
    EXPECT_EQ(item.numPurchased, ZuDescriptor::kMaxGauntletRaises);
    // The descriptor points at an item on this test's stack, so the pointer is cleared before the
    // item goes.
    z->GetDesc()->gauntletItem = nullptr;
}

TEST_F(ZuMessageWorld, AChunkConnectionEndsADyingHerosDeathAndItsInvincibility) {
    Zu* z = In(Zu::STATE_DEATH);
    z->bDieing = 1;
    // Four seconds ahead on a clock that doesn't move: the invincibility can't run out by itself,
    // so the message must be what ends it.
    z->invincibleUntil.endTime = gb.gameTime + 4.0f;
    z->pRainbowEffect = &rainbow;
    const HeroEffectsNeighbour savedEffects = gHeroEffects;
    gRainbowStops = 0;
    gHeroEffects.RainbowStop = [](QEProp*) { gRainbowStops++; };
    z->SimpleMessage(MSG_PLAY_STARTS);
    // Put back here because the fixture restores only the display hook.
    gHeroEffects = savedEffects;
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_FALSE(z->IsInvincible());
    EXPECT_EQ(gRainbowStops, 1);
    EXPECT_EQ(gb.pZuBodyPos, z->GetBodyPosPtr());
    // A living hero keeps its state and its invincibility.
    z->bDieing = 0;
    // Set anew since the first message ended it. With bDieing now 0, the same message must leave
    // it alone.
    z->invincibleUntil.endTime = gb.gameTime + 4.0f;
    z->SimpleMessage(MSG_PLAY_STARTS);
    EXPECT_TRUE(z->IsInvincible());
}

TEST_F(ZuMessageWorld, AlphaAndTheShadowRowsEndTheHandlingThere) {
    Zu* z = In(Zu::STATE_IDLE);
    SetAlphaMessage fade;
    fade.Init(0.5f);
    z->Message(&fade);
    EXPECT_FLOAT_EQ(z->alpha, 0.5f);
    EXPECT_FALSE(z->shadow.IsEnabled()) << "no shadow while see-through";
    fade.Init(1.0f);
    z->Message(&fade);
    EXPECT_TRUE(z->shadow.IsEnabled());
    z->SimpleMessage(165);
    EXPECT_FALSE(z->shadow.IsEnabled());
    z->SimpleMessage(164);
    EXPECT_TRUE(z->shadow.IsEnabled());
    // Holds everything since the hero was set up, so one look covers both fades and both shadow
    // messages.
    const std::vector<int>& seen = StateOf(z, Zu::STATE_IDLE)->messages;
    EXPECT_FALSE(Saw(seen, 163) || Saw(seen, 164) || Saw(seen, 165)) << "the rows end there";
}

} // namespace
