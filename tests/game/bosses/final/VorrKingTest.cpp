// The final boss's man-sized form: boomerang hits by stage and state, the
// damage and stage table with its stage-1 floor and the hand-over, the
// shield, the respawn, the difficulty, the hints and the giant's link.
#include "game/bosses/final/FinalBossWorld.h"

#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/services/GameServices.h"

namespace {

// Tests the boss through what it is sent and what it shows: Hit and Message deliver boomerangs,
// bites and requests, and the tests read back health, bar, shield, state and the logged camera
// messages. The stage follows from health: 43 and 63 give stage 0, 23 to 42 give stage 1, and 21
// gives stage 2. It is worked out when a state is chosen, not when a hit lands.
class VorrKingTest : public FinalBossWorld {
protected:
    // A fight under way in stage: the flags the first choice sets, the
    // shield down and no block.
    VorrKing* Fighting(int health, const std::string& extra = "") {
        VorrKing* b = King(extra);
        b->health = health;
        // Health has to be set first, since the stage is derived from it.
        b->SetStageOnHealth();
        b->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        b->SetState(VorrKing::STATE_COMBAT_IDLE);
        // A chance of -1 fails whatever is drawn, so hits get through without seeding. A test that
        // wants a block sets 100 afterwards.
        b->blockChance = -1;
        return b;
    }
    // The bar holds a fraction of maxHealth; multiplied out, it can be compared with health in
    // points, including the part that the whole-numbered health drops.
    float Bar(VorrKing* b) const { return b->healthBar.value * (float)b->maxHealth; }
};

// A cutscene system with no content whose three queries all follow the one field state: 0 is idle,
// anything else counts as playing.
class IdleCutscene : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return state != 0; }
    bool IsRunning() override { return state != 0; }
    int GetState() override { return state; }
    int state = 0;
};

} // namespace

TEST_F(VorrKingTest, AThrownBoomerangIsDeflectedInStagesZeroAndOneButIgnoredInKnockBackAndStageTwo) {
    RangKind shadow(RANG_SHADOW);
    struct Case {
        int health, state;
        bool deflected;
    };
    // Health picks the stage: 63 is stage 0, 30 is stage 1, 21 is stage 2. Knock back is listed in
    // both of the first two, because there the throw is ignored and not deflected. Health stays
    // the same in either outcome.
    const Case cases[] = {
        {63, VorrKing::STATE_COMBAT_IDLE, true}, {63, VorrKing::STATE_BLOCK, true},
        {63, VorrKing::STATE_JUMP, true},        {63, VorrKing::STATE_IDLE, true},
        {30, VorrKing::STATE_MOVE, true},        {63, VorrKing::STATE_KNOCK_BACK, false},
        {30, VorrKing::STATE_KNOCK_BACK, false}, {21, VorrKing::STATE_IDLE, false},
    };
    for (const Case& c : cases) {
        VorrKing* b = Fighting(c.health);
        b->stateMachine.SetState(b, c.state, true);
        Hit(b, shadow.rang.get(), false);
        EXPECT_EQ(lastDeflect, c.deflected) << "health " << c.health << " state " << c.state;
        EXPECT_EQ(b->health, c.health);
    }
}

TEST_F(VorrKingTest, DamageFollowsTheStageTableWithTheStageOneFloor) {
    RangKind shadow(RANG_SHADOW), plain(0);
    // Stage 0 has no floor: 43 less 7 is 36, and the next choice is stage 1.
    VorrKing* b = Fighting(43);
    Hit(b, shadow.rang.get(), true);
    EXPECT_FALSE(lastDeflect);
    EXPECT_EQ(b->health, 36);
    // Fighting sets health but not the bar, which is still full at 63. The bar therefore drops to
    // 56 while health drops to 36.
    EXPECT_FLOAT_EQ(Bar(b), 63.0f - 7.0f);
    EXPECT_EQ(b->GetState(), VorrKing::STATE_KNOCK_BACK);
    // Both difficulty counters start at 1, so 2 means one hit was counted.
    EXPECT_EQ(b->difficulty.hitsTaken, 2);
    // The hit left the stage at 0 although 36 already belongs to stage 1; the change waits for the
    // next choice of state.
    b->SelectState();
    EXPECT_EQ(b->stage, 1);

    // Stage 1 at 23: the shadow hit takes 2, to exactly 21.
    VorrKing* c = Fighting(23);
    // Brings the bar down to 23 as well, so that the floor can be checked on bar and health alike.
    c->ResetBossHealth(23.0f);
    Hit(c, shadow.rang.get(), true);
    EXPECT_EQ(c->health, 21);
    EXPECT_FLOAT_EQ(Bar(c), 21.0f);
    // A further hit at the floor changes nothing.
    c->SetState(VorrKing::STATE_COMBAT_IDLE);
    // The boss was first taken out of knock back, where throws and bites are ignored, so it is the
    // floor that keeps the 21 here.
    Hit(c, plain.rang.get(), true);
    EXPECT_EQ(c->health, 21);
    EXPECT_FLOAT_EQ(Bar(c), 21.0f);

    // The next choice hands over: frozen, idle, collision off, the camera let go.
    log.ids.clear();
    c->SelectState();
    EXPECT_EQ(c->stage, 2);
    EXPECT_EQ(c->GetState(), VorrKing::STATE_IDLE);
    EXPECT_FALSE(c->flags & PROPFLAG_UPDATING);
    EXPECT_FALSE(c->IsCollisionEnabled());
    EXPECT_EQ(log.ids, (std::vector<int>{MSG_GC2_LOCK_ON_NEXT_PROP, MSG_GC2_LOCK_ON_EXIT}));
    EXPECT_FLOAT_EQ(Bar(c), 21.0f);

    // The bar takes the fraction, health only its whole part.
    VorrKing* d = Fighting(63);
    d->DecrementHealth(1.5f);
    EXPECT_EQ(d->health, 62);
    EXPECT_FLOAT_EQ(Bar(d), 61.5f);
}

TEST_F(VorrKingTest, ARedShieldBreaksAfterTwoIceHitsOrFiveOthersAndTheBreakingHitGoesOn) {
    RangKind ice(RANG_ICE), fire(RANG_FIRE);
    struct Case {
        RangKind* kind;
        int hitsToBreak;
    };
    // The shield has 5 points. Fire takes one a hit, so four hits leave it up and the fifth breaks
    // it; ice takes more against red, so the second hit is enough.
    for (const Case& c : {Case{&ice, 2}, Case{&fire, 5}}) {
        VorrKing* b = Fighting(42);
        b->RaiseShield();
        // Set after RaiseShield, which chooses a kind itself; the ice count of 2 holds for red.
        b->shieldKind = VorrKing::SHIELD_RED;
        ASSERT_TRUE(b->ShieldEnabled());
        ASSERT_EQ(b->shieldPoints, 5);
        for (int i = 1; i < c.hitsToBreak; i++) {
            Hit(b, c.kind->rang.get(), true);
            EXPECT_TRUE(b->ShieldEnabled());
            EXPECT_EQ(b->health, 42) << "a shielded boss is not hurt";
        }
        Hit(b, c.kind->rang.get(), true);
        EXPECT_FALSE(b->ShieldEnabled());
        EXPECT_EQ(b->health, 41) << "the breaking hit hurts in the same blow";
        EXPECT_EQ(b->GetState(), VorrKing::STATE_KNOCK_BACK);
        EXPECT_FLOAT_EQ(b->shieldRegrowTimer, 0.0f) << "a hurt lets the shield rise at once";
    }
    // Blocked, the breaking hit is deflected and the shield waits 20 s.
    VorrKing* b = Fighting(42);
    b->RaiseShield();
    b->shieldKind = VorrKing::SHIELD_RED;
    Hit(b, ice.rang.get(), true);
    // Raised between the two hits so that the first still wears the shield. The second breaks it
    // and then meets the block, so the boss is not hurt and the 20 s are not cleared as they are
    // above.
    b->blockChance = 100;
    Hit(b, ice.rang.get(), true);
    EXPECT_TRUE(lastDeflect);
    EXPECT_EQ(b->GetState(), VorrKing::STATE_BLOCK);
    EXPECT_EQ(b->health, 42);
    EXPECT_FLOAT_EQ(b->shieldRegrowTimer, 20.0f);
}

TEST_F(VorrKingTest, BitesWearTheShieldToZeroWithoutBreakingItAndTheNextHitBreaksIt) {
    RangKind plain(0);
    VorrKing* b = Fighting(40);
    b->RaiseShield();
    b->attackChance = -1;
    for (int i = 0; i < 5; i++) {
        IveBittenYouMsg bite;
        b->Message(&bite);
        EXPECT_FALSE(bite.bBitten);
    }
    // Five bites take one point each. At 0 the shield still stands, unlike after the fifth fire
    // hit: a bite wears it down but leaves the breaking to a boomerang.
    EXPECT_EQ(b->shieldPoints, 0);
    EXPECT_TRUE(b->ShieldEnabled());
    EXPECT_EQ(b->health, 40);
    Hit(b, plain.rang.get(), true);
    EXPECT_FALSE(b->ShieldEnabled());
    EXPECT_EQ(b->health, 39);

    // Unshielded and not blocking, the bite lands; knocked back, the next
    // is ignored.
    VorrKing* c = Fighting(50);
    IveBittenYouMsg bite;
    c->Message(&bite);
    EXPECT_TRUE(bite.bBitten);
    EXPECT_EQ(c->health, 49);
    EXPECT_EQ(c->GetState(), VorrKing::STATE_KNOCK_BACK);
    // A fresh message is needed, as the first one already carries bBitten as true.
    IveBittenYouMsg again;
    c->Message(&again);
    EXPECT_FALSE(again.bBitten);
    EXPECT_EQ(c->health, 49);
}

TEST_F(VorrKingTest, ABrokenShieldRisesAgainTwentySecondsLaterInANewColour) {
    VorrKing* b = Fighting(40);
    // Called directly and not through Hit, so that the boss is not hurt; a hurt would set the
    // timer to 0 and the wait could not be measured.
    b->ShieldHit(b->GetPos(), 5);
    ASSERT_FALSE(b->ShieldEnabled());
    finalHero.Place(V(0, 0, -3000)); // far: the boss only runs toward the hero
    int frames = 0;
    for (; frames < 30 * 25 && b->shieldRegrowTimer > 0.0f; frames++) {
        ASSERT_FALSE(b->ShieldEnabled()) << "at " << frames / 30.0f << " s";
        b->Update();
    }
    EXPECT_NEAR(frames / 30.0f, 20.0f, 0.05f);
    // The next choice of state raises it.
    b->SelectState();
    ASSERT_TRUE(b->ShieldEnabled());
    EXPECT_EQ(b->shieldPoints, 5);
    ASSERT_GE(b->shieldKind, 0);
    ASSERT_LT(b->shieldKind, 4);
    // Any of the four kinds will do, but the colour must belong to it: a kind of 2 has to show (1,
    // 1, 0).
    const QEVector4 colours[4] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}};
    EXPECT_EQ(b->shieldColour.x, colours[b->shieldKind].x);
    EXPECT_EQ(b->shieldColour.y, colours[b->shieldKind].y);
    EXPECT_EQ(b->shieldColour.z, colours[b->shieldKind].z);
}

TEST_F(VorrKingTest, TheRespawnRestoresStageZeroAndStageOneAndChangesNothingInStageTwo) {
    struct Case {
        int health;
        int expect;
    };
    // The respawn gives back the top of the current stage, not full health: 50 is stage 0 and
    // returns to 63, 30 is stage 1 and returns to 42. Bar and health must agree afterwards.
    for (const Case& c : {Case{50, 63}, Case{30, 42}, Case{21, 21}}) {
        VorrKing* b = Fighting(c.health);
        b->ResetBossHealth((float)c.health);
        EventMessage::SendTo(b, BOSS_MSG_HERO_RESPAWNED, nullptr);
        EXPECT_EQ(b->health, c.expect);
        EXPECT_FLOAT_EQ(Bar(b), (float)c.expect);
    }
    VorrKing* idle = King();
    idle->health = 50;
    EventMessage::SendTo(idle, BOSS_MSG_HERO_RESPAWNED, nullptr);
    EXPECT_EQ(idle->health, 50) << "ignored before the fight";
}

TEST_F(VorrKingTest, TheDifficultyScalesTheChancesByTheRatioOfHitsTakenToStrikesLanded) {
    struct Case {
        int taken, landed;
        float ratio;
        int jump, evade, attack, step, block, taunt;
    };
    // The ratio is twice taken over landed, held at 1: 3 of 12 gives 0.5, and 1 of 1 gives 1, not
    // 2. Jump, evade, attack and block shrink with it down to a least value: at 0.1 evade would be
    // 2 but stays 4, and jump would be 1 but stays 5. Taunt grows instead, 30 x 1.5 = 45 at 0.5.
    // The last two rows match, so nothing moves further below 0.1.
    const Case cases[] = {
        {1, 1, 1.0f, 10, 20, 50, 50, 25, 30},
        {3, 12, 0.5f, 5, 10, 25, 50, 12, 45}, // 12.5 and 25 x 0.5 truncate
        {1, 20, 0.1f, 5, 4, 5, 50, 2, 57},
        {1, 80, 0.025f, 5, 4, 5, 50, 2, 57},
    };
    for (const Case& c : cases) {
        VorrKing* b = King();
        b->difficulty.hitsTaken = c.taken;
        b->difficulty.hitsLanded = c.landed;
        // Update works out the ratio that UpdateAttackVariables reads, so the order matters.
        b->difficulty.Update();
        b->UpdateAttackVariables();
        EXPECT_FLOAT_EQ(b->difficulty.ratio, c.ratio);
        EXPECT_EQ((std::vector<int>{b->jumpChance, b->evadeChance, b->attackChance, b->stepAroundChance,
                                    b->blockChance, b->tauntChance}),
                  (std::vector<int>{c.jump, c.evade, c.attack, c.step, c.block, c.taunt}))
            << c.taken << " taken, " << c.landed << " landed";
        EXPECT_EQ(b->unblockableChance, 30);
    }
}

TEST_F(VorrKingTest, HintsComeTenSecondsAfterResetThenEveryTwentyAndAtTheGiantInStageTwo) {
    VorrKing* b = King(kPhrase);
    ASSERT_NE(b->GetDesc()->hintPhrase, nullptr);
    PhrasePlayer* player;
    {
        PropertyContextHelper context(b);
        player = b->GetDesc()->hintPhrase->GetPlayer();
    }
    // The frames, counted from the reset, on which a phrase was asked for.
    int frame = 0;
    std::vector<int> plays;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; i++, frame++) {
            // Cleared before every update, so a position found afterwards means that a phrase was
            // asked for in this very frame.
            player->position = nullptr;
            b->Update();
            if (player->position) {
                plays.push_back(frame);
            }
        }
    };
    // At 30 frames a second 299 frames end just short of 10 s; the next three cross it.
    run(299);
    EXPECT_TRUE(plays.empty());
    run(3);
    ASSERT_EQ(plays.size(), 1u) << "the first hint 10 s after the reset";
    run(620);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR((plays[1] - plays[0]) / 30.0f, 20.0f, 0.05f);
    auto played = [&](int frames) {
        const size_t before = plays.size();
        run(frames);
        return plays.size() == before ? -1 : plays[before];
    };
    // No hint while a cutscene runs, however long.
    IdleCutscene cutscene;
    cutscene.state = 1;
    gb.pCutsceneSystem = &cutscene;
    // About 922 frames have run and the next hint would fall near frame 1500, well inside these
    // 900, so it is the cutscene that holds it back.
    EXPECT_EQ(played(900), -1);
    gb.pCutsceneSystem = nullptr;

    // In stage 2 the phrase comes from the giant.
    VorrKingLarge* g = Pair(b);
    b->stage = 2;
    b->flags &= ~(u32)PROPFLAG_UPDATING;
    // Less than one frame of 1/30 s, so the hint falls due in the next update. The cleared
    // updating flag shows that hints go on while the boss itself is frozen.
    b->hintTimer = 0.01f;
    player->position = nullptr;
    b->Update();
    EXPECT_EQ(player->position, g->GetPosPtr());
}

TEST_F(VorrKingTest, ResolveOwnsAndDisablesTheGiantOrRunsTheFightWithoutOne) {
    QESceneManager::PropResolver_Init();
    VorrKingLarge* g = Giant();
    g->id = 7;
    g->chunkIndex = -1;
    // The giant must be registered under id 7 before King runs, since that is where
    // vorrKingLargeID is looked up.
    QESceneManager::PropResolver_Add(g, "giant");
    g->flags |= PROPFLAG_UPDATING;
    VorrKing* b = King(kPhrase, "pos = 0 0 0\nvorrKingLargeID = 7\n");
    EXPECT_EQ(b->vorrKingLarge, g);
    EXPECT_EQ(g->owner, b);
    EXPECT_FALSE(g->flags & PROPFLAG_UPDATING) << "it waits, disabled, for its stage";
    QESceneManager::PropResolver_Deinit();

    // Unresolved: no giant is messaged, and stage 1 still ends on 21.
    RangKind shadow(RANG_SHADOW);
    VorrKing* alone = King(kPhrase, "pos = 0 0 0\nvorrKingLargeID = 9\n");
    EXPECT_EQ(alone->vorrKingLarge, nullptr);
    alone->health = 23;
    alone->SetStageOnHealth();
    alone->flags |= PROPFLAG_UPDATING;
    alone->blockChance = -1;
    alone->SetState(VorrKing::STATE_MOVE);
    Hit(alone, shadow.rang.get(), true);
    alone->SelectState();
    EXPECT_EQ(alone->stage, 2);
    EXPECT_EQ(alone->health, 21);
    alone->hintTimer = 0.01f;
    PropertyContextHelper context(alone);
    PhrasePlayer* player = alone->GetDesc()->hintPhrase->GetPlayer();
    player->position = nullptr;
    alone->Update();
    EXPECT_EQ(player->position, alone->GetPosPtr()) << "the hint player was bound by the base resolve";
}

TEST_F(VorrKingTest, TheMessagesOfTheFightAnswerByStage) {
    VorrKing* b = Fighting(63);
    TargetPositionRequest aim;
    aim.Init();
    b->Message(&aim);
    EXPECT_TRUE(aim.bAnswered);
    EXPECT_FLOAT_EQ(aim.position.y, 50.0f);
    TargetRequestMsg request;
    request.Init(MSG_TARGET_REQUEST_RANG);
    b->Message(&request);
    EXPECT_EQ(request.answers.added, 1);
    CanDrawLockOnTargetMessage draw;
    draw.Init(b, b->GetPos());
    b->Message(&draw);
    EXPECT_FALSE(draw.bMayDraw);

    // The hero's announced strike in front is blocked; behind, it is not.
    AttackIntentMessage behind;
    behind.Init(V(0, 0, 100), true, 0);
    b->Message(&behind);
    EXPECT_EQ(b->GetState(), VorrKing::STATE_COMBAT_IDLE);
    AttackIntentMessage front;
    front.Init(V(0, 0, -50), true, 0);
    // Sent second because the strike from behind leaves the state alone. The boss faces -Z, and it
    // blocks although Fighting set blockChance to -1, so this block does not hang on that chance.
    b->Message(&front);
    EXPECT_EQ(b->GetState(), VorrKing::STATE_BLOCK);

    VorrKing* frozen = Fighting(21);
    TargetPositionRequest none;
    none.Init();
    frozen->Message(&none);
    EXPECT_FALSE(none.bAnswered);
}

TEST_F(VorrKingTest, FunctionOnLocksTheCameraShowsTheBarAndStartsTheFight) {
    VorrKing* b = King();
    EXPECT_EQ(b->GetState(), VorrKing::STATE_IDLE);
    log.ids.clear();
    Start(b);
    ASSERT_GE(log.ids.size(), 2u);
    EXPECT_EQ(log.ids[0], MSG_GC2_LOCK_ON_SET_TARGET_POS);
    EXPECT_EQ(log.ids[1], MSG_GC2_LOCK_ON_ENTER);
    EXPECT_TRUE(b->flags & PROPFLAG_UPDATING);
    EXPECT_TRUE(b->flags & PROPFLAG_VISIBLE);
    EXPECT_NE(b->GetState(), VorrKing::STATE_IDLE);
    log.ids.clear();
    // While the fight runs, an update renews the lock-on with one message of each kind.
    b->Update();
    EXPECT_EQ(log.Count(MSG_GC2_LOCK_ON_ENTER), 1);
    EXPECT_EQ(log.Count(MSG_GC2_LOCK_ON_SET_TARGET_POS), 1);
}

TEST_F(VorrKingTest, AMaxHealthBelowTheStageRuleIsReportedAtLoad) {
    for (int max : {63, 43, 42, 10}) {
        testing::internal::CaptureStderr();
        Type<KingRow>("MaxHealth = " + std::to_string(max) + "\n");
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("MaxHealth " + std::to_string(max) + " is below 43") != std::string::npos, max < 43)
            << max << ": " << out;
    }
    // The fight then starts past stage 0, as the rule gives.
    VorrKing* b = Place<KingRow>(Type<KingRow>("MaxHealth = 30\n"), "pos = 0 0 0\n");
    Start(b);
    EXPECT_EQ(b->stage, 1);
}
