// The hero hurt: what each kind of hurt costs, the invincibility that
// follows, the close-combat block, the last point of health, the vehicle's
// hand-off, the switches that stop damage, and the battle display's timer.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/properties/AttackManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuBodyRig.h"

namespace {

// The arguments of one HealthSetOnScreen call, kept in call order so that a test can check how
// often the display was switched as well as which way.
struct Shown {
    bool bOn;
    bool bAnimated;
};
// The hooks installed in SetUp are lambdas without captures, so they cannot reach the fixture's
// members and record into these file-level lists instead.
std::vector<Shown> gShown;
std::vector<float> gExits;
std::vector<float> gRainbows; // durations
std::vector<float> gRainbowScales;

class ZuDamageWorld : public ZuBodyWorld {
protected:
    void SetUp() override {
        ZuBodyWorld::SetUp();
        // Whole tables are copied before single entries are replaced, so TearDown can put
        // everything back by plain assignment and no recording hook stays installed for later
        // tests.
        savedHud = gHeroHud;
        savedBody = gHeroBody;
        gHeroHud.HealthSetOnScreen = [](bool bOn, bool bAnimated) { gShown.push_back({bOn, bAnimated}); };
        gHeroHud.HealthForceExit = [](float life) { gExits.push_back(life); };
        gHeroBody.RainbowStartEffect = [](QEProp*, Zu*, float duration, QEVector3*, float scale, const QEVector3&) {
            gRainbows.push_back(duration);
            gRainbowScales.push_back(scale);
        };
        // These lists outlive a test, so without clearing them the size checks would count calls
        // from the test before.
        gShown.clear();
        gExits.clear();
        gRainbows.clear();
        gRainbowScales.clear();
        gb.gameTime = 10.0f;
    }
    void TearDown() override {
        gHeroHud = savedHud;
        gHeroBody = savedBody;
        ZuBodyWorld::TearDown();
    }
    // Builds the type from the keys, stands the hero at x = 3000 and resets the state machine
    // straight to Idle, so each test starts from a hero that can be hurt.
    Zu* Hero(const std::string& keys = "BadFile = zublock\n") {
        heroType = ZuType(keys);
        Zu* z = Stand(V(3000, 0, 0));
        Tell(z);
        z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
        z->pRainbowEffect = &rainbow;
        return z;
    }
    // Builds a fresh message for each hit. Handlers may write into it (the push test reads back
    // bHurt and amount), so a test that needs a full hit makes a new one.
    static HurtMessage Hit(u32 type, float amount, QEProp* from = nullptr, bool bBlockable = true) {
        HurtMessage h;
        h.Init(type, from, V(0, 0, 500), false, HurtMessage::RUMBLE_STRONG, amount, false, bBlockable);
        return h;
    }
    // Counts in units, not segments: a hurt of amount 1 shows here as a drop of unitsPerSegment.
    static int Health(Zu* z) { return z->health.GetInfo()->current; }

    HeroHudNeighbour savedHud = {};
    HeroBodyNeighbour savedBody = {};
    BodyRecorder rainbow;
};

TEST_F(ZuDamageWorld, EachKindOfHurtCostsAndProtectsAsItShould) {
    Zu* z = Hero();
    const int full = Health(z);
    const int unit = z->health.GetInfo()->unitsPerSegment;

    // Amount 0: the knock-back without damage or invincibility.
    HurtMessage h = Hit(HurtMessage::TYPE_KNOCK_BACK, 0.0f);
    EXPECT_TRUE(z->Hurt(&h));
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
    EXPECT_EQ(Health(z), full);
    EXPECT_FALSE(z->IsInvincible());
    EXPECT_TRUE(gRainbows.empty());

    // Type 5 twice in two frames: both cost, no invincibility.
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    for (int i = 0; i < 2; i++) {
        h = Hit(HurtMessage::TYPE_NO_INVINCIBILITY, 1.0f);
        EXPECT_TRUE(z->Hurt(&h));
        gb.gameTime += 1.0f / 30.0f;
    }
    EXPECT_EQ(Health(z), full - 2 * unit);
    EXPECT_FALSE(z->IsInvincible());

    // A knock-back costs and gives 4 s of invincibility, shown by the
    // rainbow; the next hit in those 4 s does nothing.
    h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f);
    EXPECT_TRUE(z->Hurt(&h));
    // Three units in all: two from the pair above and one from this hit. The knock-back of amount
    // 0 is not among them.
    EXPECT_EQ(Health(z), full - 3 * unit);
    // The clock has moved two frames from 10, so the end is about 10.07 + 4 = 14.07.
    EXPECT_FLOAT_EQ(z->invincibleUntil.endTime, gb.gameTime + 4.0f);
    // Exactly one, because the earlier hits gave no invincibility and so started no rainbow. The
    // assert also guards the two reads by index.
    ASSERT_EQ(gRainbows.size(), 1u);
    EXPECT_FLOAT_EQ(gRainbows[0], 4.0f);
    EXPECT_FLOAT_EQ(gRainbowScales[0], 1.4f * 40.0f);
    // 3.9 s leaves 0.1 s of the 4, so both hits that follow still fall inside the protection.
    gb.gameTime += 3.9f;
    h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f);
    EXPECT_FALSE(z->Hurt(&h));
    EXPECT_EQ(Health(z), full - 3 * unit);
    // Unless the hurt ignores invincibility.
    h = Hit(HurtMessage::TYPE_FLINCH, 1.0f);
    h.bIgnoreInvincible = true;
    EXPECT_TRUE(z->Hurt(&h));
    EXPECT_EQ(Health(z), full - 4 * unit);
}

TEST_F(ZuDamageWorld, TheLastPointEntersDeathWithoutARainbow) {
    Zu* z = Hero();
    // Exactly one segment is left, so a hurt of amount 1 lands on 0.
    z->health.GetInfo()->current = z->health.GetInfo()->unitsPerSegment;
    HurtMessage h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f);
    EXPECT_TRUE(z->Hurt(&h));
    EXPECT_EQ(Health(z), 0);
    EXPECT_EQ(z->GetState(), Zu::STATE_DEATH);
    // The same type and amount start a rainbow when the hero survives, so an empty list shows that
    // the fatal hit takes another path.
    EXPECT_TRUE(gRainbows.empty());
    // A dying hero is not hurt again.
    h = Hit(HurtMessage::TYPE_NO_INVINCIBILITY, 1.0f);
    EXPECT_FALSE(z->Hurt(&h));
}

TEST_F(ZuDamageWorld, TheCloseCombatBlockStopsOnlyBlockableHurts) {
    Zu* z = Hero("BadFile = zublock\n");
    ASSERT_NE(z->GetQEAnim(120), nullptr) << "the block clip";
    // Playing the clip is enough to make IsBlocking true; the state machine stays in Idle, which
    // lets the check further down show that a blocked hit does not start the Hurt state either.
    z->SetAnim(120, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    ASSERT_TRUE(z->IsBlocking());
    const int full = Health(z);
    HurtMessage h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f);
    EXPECT_FALSE(z->Hurt(&h));
    EXPECT_EQ(Health(z), full);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    // Only the last argument differs from the refused hit, and the block clip was not changed in
    // between, so the flag alone decides.
    h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f, nullptr, false);
    EXPECT_TRUE(z->Hurt(&h)) << "unblockable";
    EXPECT_LT(Health(z), full);
}

TEST_F(ZuDamageWorld, TheVehicleDecidesAndTheSwitchesStopDamage) {
    Zu* z = Hero();
    const int full = Health(z);
    BodyRecorder source;
    z->stateMachine.Reset(Zu::STATE_VEHICLE, nullptr);
    HurtMessage h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f, &source);
    EXPECT_FALSE(z->Hurt(&h));
    EXPECT_EQ(Health(z), full) << "never reaches the meter";
    // The hurt is refused with false, yet the message itself was passed on: the vehicle state
    // recorded its id once.
    const std::vector<int>& passed = StateOf(z, Zu::STATE_VEHICLE)->messages;
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0], HurtMessage::ID);
    EXPECT_EQ(source.ids, std::vector<int>{MSG_HIT_HERO_SND}) << "the hitting prop asked for its sound";

    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    z->abilities |= ZU_ABILITY_UNHURTABLE;
    h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f);
    EXPECT_FALSE(z->Hurt(&h));
    // Each switch is put back before the next is tried, so every refusal has a single cause.
    z->abilities &= ~(u32)ZU_ABILITY_UNHURTABLE;
    gb.autoLevelSwitchMode = 1;
    EXPECT_FALSE(z->Hurt(&h));
    gb.autoLevelSwitchMode = 0;
    z->abilities &= ~(u32)ZU_ABILITY_ATTACKABLE;
    EXPECT_FALSE(z->Hurt(&h)) << "not attackable";
    z->abilities |= ZU_ABILITY_ATTACKABLE;
    EXPECT_EQ(Health(z), full);
    // No damage for the developer: invincible and shown so, no cost.
    gb.bDevNoDamage = true;
    // This case comes last because it leaves the hero invincible; placed earlier, it could have
    // caused the refusals that follow it.
    EXPECT_FALSE(z->Hurt(&h));
    gb.bDevNoDamage = false;
    EXPECT_EQ(Health(z), full);
    EXPECT_TRUE(z->IsInvincible());
    // One rainbow, from the developer switch; the four refusals before it started none.
    EXPECT_EQ(gRainbows.size(), 1u);
}

TEST_F(ZuDamageWorld, TheBodysHurtRowsAndThePush) {
    Zu* z = Hero();
    const int full = Health(z);
    // 11, a push: a knock-back that costs nothing.
    HurtMessage push = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f);
    // Apart from its id and bForce this is the ordinary hit of amount 1. The body's handler writes
    // 0 into the caller's message, which is why the amount is read back below.
    push.id = HurtMessage::ID_PUSH;
    push.bForce = true;
    z->BodyMessage(&push);
    EXPECT_TRUE(push.bHurt);
    EXPECT_FLOAT_EQ(push.amount, 0.0f);
    EXPECT_EQ(Health(z), full);
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
    // 10 while a masked reposition waits: ignored.
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    z->bRepositionPending = 1;
    z->bMovementEnabled = 0;
    HurtMessage h = Hit(HurtMessage::TYPE_KNOCK_BACK, 1.0f);
    z->BodyMessage(&h);
    EXPECT_FALSE(h.bHurt);
    z->bRepositionPending = 0;
    z->bMovementEnabled = 1;
    // The same message is sent again once the reposition is over, so the waiting reposition was
    // the only reason it was ignored.
    z->BodyMessage(&h);
    EXPECT_TRUE(h.bHurt);
    EXPECT_LT(Health(z), full);
    // Dying: nothing.
    z->stateMachine.Reset(Zu::STATE_DEATH, nullptr);
    HurtMessage late = Hit(HurtMessage::TYPE_NO_INVINCIBILITY, 1.0f);
    // Read after the hit above has already cost health, so the comparison covers the late message
    // alone.
    const int now = Health(z);
    z->BodyMessage(&late);
    EXPECT_FALSE(late.bHurt);
    EXPECT_EQ(Health(z), now);
}

TEST_F(ZuDamageWorld, TheBattleDisplayShowsWhileItsTimeLasts) {
    Zu* z = Hero();
    gUpdateTimeDelta = 0.25f;
    // With steps of 0.25 the timer runs 0.6, 0.35, 0.1 and then stops at 0 instead of -0.15: the
    // first update shows the display, the second changes nothing and the third hides it.
    z->battleHudTimer = 0.6f;
    z->UpdateBattleHud();
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_TRUE(gShown[0].bOn);
    EXPECT_TRUE(gShown[0].bAnimated);
    EXPECT_TRUE(z->bBattleHudOn);
    z->UpdateBattleHud();
    EXPECT_EQ(gShown.size(), 1u) << "still on";
    z->UpdateBattleHud();
    ASSERT_EQ(gShown.size(), 2u);
    EXPECT_FALSE(gShown[1].bOn);
    ASSERT_EQ(gExits.size(), 1u);
    EXPECT_FLOAT_EQ(gExits[0], z->health.GetLife());
    EXPECT_FALSE(z->bBattleHudOn);
    EXPECT_FLOAT_EQ(z->battleHudTimer, 0.0f);
    z->UpdateBattleHud();
    EXPECT_EQ(gShown.size(), 2u) << "nothing without time";
    // The glow's timer runs out to exactly 0.
    z->vorrachGlowTimer = 0.3f;
    z->UpdateVorrachGlow();
    z->UpdateVorrachGlow();
    EXPECT_FLOAT_EQ(z->vorrachGlowTimer, 0.0f);
}

// Enemies lead their shots by the direction the hero hands the attack
// manager: it is the hero's velocity, wherever the hero stands.
TEST_F(ZuDamageWorld, TheAttackRequestCarriesTheHerosVelocityNotItsPlace) {
    Zu* z = Hero();
    AttackManager manager;
    manager.Init();
    // The global points at a local manager for the length of this test, so the hero is removed and
    // the old pointer restored before the local one is taken down.
    AttackManager* saved = gb.pAttackManager;
    gb.pAttackManager = &manager;
    ASSERT_TRUE(manager.AddAttackObject(z, (AttackPriority)2, (AttackAreaType)0, nullptr, 0));
    // Velocity and place differ in every component, so a direction filled from the place could not
    // pass.
    z->velocity = V(250, -40, 90);
    z->bodyPos = QEVector(3000, 60, 0, 1);
    z->UpdateAttackRequest();
    const AttackRequestInfo* info = nullptr;
    for (int i = 0; i < AttackManager::MAX_SLOTS; i++) {
        // The slot the hero got is not known here, so it is looked up by key; pKeys and objects
        // share their index.
        if (manager.pKeys[i] == z) {
            info = &manager.objects[i].info;
        }
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dir.x, 250.0f);
    EXPECT_EQ(info->dir.y, -40.0f);
    EXPECT_EQ(info->dir.z, 90.0f);
    EXPECT_NEAR(info->pos.x, 3000.0f, 1.0f) << "the place is the collide centre";
    manager.RemoveAttackObject(z);
    gb.pAttackManager = saved;
    manager.Deinit();
}

} // namespace
