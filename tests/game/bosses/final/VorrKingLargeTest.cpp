// The giant form: the weak point as the only hurtable place, its collision
// from Crouch to CrouchOut, the first crouch, the missile salvo, the three
// hits on the owner's bar with "OnEndGame", and the respawn after the end.
#include "game/bosses/final/FinalBossWorld.h"

namespace {

// Checks the giant by two routes: SetState puts it straight into the state a case needs, while the
// timing tests run Update and count 30 frames to the second. Damage is spread over two objects,
// since a hit lowers the giant's hitsLeft but takes the health, seven at a time from 21, from the
// king that owns it. Fight builds the pair and stores it in king and giant; Arm, WeakPointHit and
// Bar use those pointers unchecked, so they come after it.
class VorrKingLargeTest : public FinalBossWorld {
protected:
    // The man-sized boss handed over at 21, and its giant started.
    VorrKingLarge* Fight() {
        king = King();
        giant = Pair(king);
        // 21 is a third of the type's MaxHealth of 63. The giant is already paired by now, so the
        // king has it in place when SelectState moves on to stage 2.
        king->health = 21;
        king->SelectState();
        EXPECT_EQ(king->stage, 2);
        Start(giant);
        return giant;
    }
    void Arm() {
        QEPropDescriptor* d = Type<MissileRow>("collisionOffTime = 100\n");
        for (VorrKingLarge::Missile& m : giant->missiles) {
            m.missile = PlaceProp<MissileRow>(d, "pos = 0 0 0\n");
        }
        // Comes after the loop so that every slot holds its missile when the giant binds them.
        giant->BindOwned();
    }
    void WeakPointHit() {
        QECollisionResult at;
        at.Init();
        // The record named in the result is what makes this a weak point hit; the same blow with
        // collisionInfo there does no harm.
        at.info = &giant->weakPointInfo;
        Hit(giant, nullptr, true, &at);
    }
    // The bar holds a fraction of maxHealth, so it is scaled back to points: 14 of 63 is stored as
    // about 0.222 and reads as 14 again.
    float Bar() const { return king->healthBar.value * (float)king->maxHealth; }

    VorrKing* king = nullptr;
    VorrKingLarge* giant = nullptr;
};

} // namespace

TEST_F(VorrKingLargeTest, OnlyTheWeakPointDuringTheTauntHurtsAndNoHitIsDeflected) {
    Fight();
    struct Case {
        int state;
        bool bWeakPoint;
        bool hurts;
    };
    // The one case that hurts stands last, because the checks after the loop expect its results:
    // STATE_HURT and 21 - 7 = 14 health.
    const Case cases[] = {
        {VorrKingLarge::STATE_TAUNT, false, false}, {VorrKingLarge::STATE_CROUCH, true, false},
        {VorrKingLarge::STATE_MOVE, true, false},   {VorrKingLarge::STATE_TAUNT, true, true},
    };
    for (const Case& c : cases) {
        giant->SetState(c.state);
        QECollisionResult at;
        at.Init();
        at.info = c.bWeakPoint ? &giant->weakPointInfo : &giant->collisionInfo;
        const int before = giant->hitsLeft;
        Hit(giant, nullptr, true, &at);
        EXPECT_FALSE(lastDeflect);
        EXPECT_EQ(giant->hitsLeft, c.hurts ? before - 1 : before) << "state " << c.state;
    }
    EXPECT_EQ(giant->GetState(), VorrKingLarge::STATE_HURT);
    EXPECT_EQ(king->health, 14);
    EXPECT_FLOAT_EQ(Bar(), 14.0f);
}

TEST_F(VorrKingLargeTest, TheWeakPointIsOffFromCrouchToCrouchOut) {
    Fight();
    EXPECT_TRUE(giant->weakPointInfo.enabled);
    giant->SetState(VorrKingLarge::STATE_CROUCH);
    EXPECT_FALSE(giant->weakPointInfo.enabled);
    giant->SetState(VorrKingLarge::STATE_CROUCH_OUT);
    EXPECT_TRUE(giant->weakPointInfo.enabled);
    // Leaving the crouch winds the timer up again, so the wait for the next crouch runs from the
    // end of this one.
    EXPECT_FLOAT_EQ(giant->attackTimer, VorrKingLarge::QKL_LARGE_ATTACK_TIMER);
    giant->DisableCollision();
    EXPECT_FALSE(giant->weakPointInfo.enabled);
    giant->EnableCollision();
    EXPECT_TRUE(giant->weakPointInfo.enabled);
}

TEST_F(VorrKingLargeTest, TheFirstCrouchFollowsTheOneStompOrSixSecondsOfWalking) {
    // Near: one stomp, then the crouch.
    finalHero.Place(V(0, 0, -1500));
    Fight();
    EXPECT_EQ(giant->GetState(), VorrKingLarge::STATE_FOOT_STOMP);
    // The stomp is taken off the count on entering the state, so 0 here means that no other
    // follows the one under way.
    EXPECT_EQ(giant->stompsLeft, 0);
    giant->Update();
    EXPECT_EQ(giant->GetState(), VorrKingLarge::STATE_CROUCH_IN);

    // Far: it walks, and after six seconds of it crouches.
    finalHero.Place(V(0, 0, 2500));
    // A second Fight makes a new pair, so nothing of the near case carries over. The giant stands
    // at z -2000, which puts the hero 4500 away instead of 500.
    VorrKingLarge* far = Fight();
    ASSERT_EQ(far->GetState(), VorrKingLarge::STATE_MOVE);
    int frames = 0;
    // Six seconds are 180 frames; the cap of 400 only ends the loop if the giant never stops
    // walking.
    for (; frames < 400 && far->IsState(VorrKingLarge::STATE_MOVE); frames++) {
        far->Update();
    }
    EXPECT_NEAR(frames / 30.0f, 6.0f, 0.1f);
    EXPECT_EQ(far->GetState(), VorrKingLarge::STATE_CROUCH_IN);

    // With the crouch timer run out the next choice is the crouch.
    far->attackTimer = 0.0f;
    far->SelectState();
    EXPECT_EQ(far->GetState(), VorrKingLarge::STATE_CROUCH_IN);
}

TEST_F(VorrKingLargeTest, TheCrouchLaunchesAMissileEveryFifthOfASecondWhileAnyIsIdle) {
    Fight();
    Arm();
    giant->SetState(VorrKingLarge::STATE_CROUCH);
    std::vector<int> launches;
    // Twenty launches 0.2 seconds apart span 19 gaps, or 3.8 seconds, so five seconds leave room
    // to see a launch too many.
    for (int frame = 0; frame < 30 * 5; frame++) {
        const int before = giant->MissilesInFlight();
        giant->Update();
        if (giant->MissilesInFlight() > before) {
            launches.push_back(frame);
        }
        if (!giant->IsState(VorrKingLarge::STATE_CROUCH)) {
            break;
        }
    }
    ASSERT_GE(launches.size(), 20u);
    EXPECT_EQ(launches.size(), 20u) << "the pool is spent: no more launches";
    EXPECT_EQ(giant->MissilesInFlight(), VorrKingLarge::MISSILES);
    for (size_t i = 1; i < launches.size(); i++) {
        // 0.2 seconds are six frames; one frame either way is allowed for rounding to whole
        // frames.
        EXPECT_NEAR((launches[i] - launches[i - 1]) / 30.0f, 0.2f, 1.0f / 30.0f) << "launch " << i;
    }
    EXPECT_FLOAT_EQ(giant->missiles[0].missile->lifetime, VorrKingLarge::MISSILE_FLIGHT);
    EXPECT_EQ(giant->missiles[0].missile->pIgnoredCollision, &giant->collisionInfo);
}

TEST_F(VorrKingLargeTest, ThreeHitsTakeTheBarToZeroEndTheGameAndARespawnAfterwardsChangesNothing) {
    Fight();
    // A respawn during the fight restores the three hits and the bar.
    giant->SetState(VorrKingLarge::STATE_TAUNT);
    WeakPointHit();
    EXPECT_FLOAT_EQ(Bar(), 14.0f);
    EventMessage::SendTo(giant, BOSS_MSG_HERO_RESPAWNED, nullptr);
    EXPECT_EQ(giant->hitsLeft, 3);
    EXPECT_FLOAT_EQ(Bar(), 21.0f);

    // Set by hand so that three hits of seven end at exactly 0.
    king->health = 21;
    log.ids.clear();
    for (int hit = 0; hit < 3; hit++) {
        // A hit leaves the giant in STATE_HURT, so the taunt is entered anew before each one.
        giant->SetState(VorrKingLarge::STATE_TAUNT);
        WeakPointHit();
        // With hitsLeft at 2, 1 and 0 after the hits, this gives 2, 3 and 4 stomps.
        EXPECT_EQ(giant->stompsLeft, 4 - giant->hitsLeft) << "more stomps between salvos";
    }
    EXPECT_EQ(giant->hitsLeft, 0);
    EXPECT_EQ(king->health, 0);
    EXPECT_FLOAT_EQ(Bar(), 0.0f);
    EXPECT_EQ(log.Count(MSG_GC2_LOCK_ON_EXIT), 1) << "the third hit lets the camera go";

    giant->SetState(VorrKingLarge::STATE_TAUNT);
    WeakPointHit();
    EXPECT_EQ(king->health, 0) << "further hits do nothing";
    EventMessage::SendTo(giant, BOSS_MSG_HERO_RESPAWNED, nullptr);
    EXPECT_EQ(giant->hitsLeft, 0);
    EXPECT_FLOAT_EQ(Bar(), 0.0f) << "the end stays the end";
}

TEST_F(VorrKingLargeTest, ItWaitsDisabledAndAnswersTargetingOnlyWhileUpdating) {
    king = King();
    giant = Pair(king);
    giant->Reset(); // the chunk resets its props after resolving them
    EXPECT_FALSE(giant->flags & PROPFLAG_UPDATING);
    EXPECT_FALSE(giant->IsActive()) << "it waits unseen until its stage";
    TargetRequestMsg request;
    request.Init(MSG_TARGET_REQUEST_RANG);
    giant->Message(&request);
    EXPECT_EQ(request.answers.added, 0);
    log.ids.clear();
    giant->Update();
    EXPECT_TRUE(log.ids.empty()) << "no camera lock before its stage";
    Start(giant);
    // The same request is sent again: it still held 0 answers, so the 1 comes from the started
    // giant.
    giant->Message(&request);
    EXPECT_EQ(request.answers.added, 1);
    TargetRequestMsg bite;
    bite.Init(MSG_TARGET_REQUEST_BITE);
    giant->Message(&bite);
    EXPECT_EQ(bite.answers.added, 0) << "it cannot be bitten";
    // No Update has run since the start, so the timer still shows its full first value.
    EXPECT_FLOAT_EQ(giant->attackTimer, VorrKingLarge::FIRST_CROUCH);
}
