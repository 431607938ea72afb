// The moray eel: a missed lunge reaching 0.9 after about 1.9 s and sliding
// home without a snap, the snap within radius + biteRange and the hurt in
// reach while it retracts, a kill without opals, boomerangs and explosions
// passing it by while a bite hurts, one retract sound per attack, and a
// chain segment of no length.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/water/WaterEnemyRig.h"
#include "game/props/base/PropMessages.h"

namespace {

class MorayEelTest : public WaterEnemyRig {
protected:
    // The eel attacking the victim at hero (relative to the eel).
    MorayEel* Lunging(const QEVector3& hero, const std::string& lines = "") {
        MorayEel* e = PlaceEel("pos = 0 500 -3000\n", lines);
        e->noticeCooldown = 0.0f;
        Offer(e, e->GetPos() + hero);
        e->IdleUpdate();
        return e;
    }
    // Frames until stop, the request renewed at hero each frame.
    template <class Stop> int Run(MorayEel* e, const QEVector3& hero, int limit, Stop stop) {
        int frames = 0;
        while (frames < limit && !stop()) {
            Offer(e, e->GetPos() + hero);
            e->Update();
            frames++;
        }
        return frames;
    }
};

TEST_F(MorayEelTest, AMissedLungeReachesNineTenthsAfterAboutTwoSecondsAndSlidesHome) {
    MorayEel* e = Lunging(W(0, 0, -8000));
    ASSERT_EQ(e->GetState(), Enemy::STATE_ATTACK);
    ASSERT_TRUE(e->bLunging);
    const MorayEelDescriptor* d = e->GetDescriptor();
    ASSERT_GE(d->nodes[MorayEelDescriptor::HEAD], 0) << "z_eelHead";
    ASSERT_GE(d->nodes[MorayEelDescriptor::ROOT], 0) << "z_eelRoot";
    EXPECT_FLOAT_EQ(d->segmentLengths[0], 100.0f);
    EXPECT_EQ(Played(MorayEel::LUNGE_SOUND), 1);
    const int out = Run(e, W(0, 0, -8000), 200, [&] { return !e->bLunging; });
    EXPECT_NEAR(out / 30.0f, 1.9f, 0.07f);
    EXPECT_GE(e->extension, 0.9f);
    EXPECT_NE(e->GetCurrentAnim(), d->pBiteAnim) << "no snap";
    EXPECT_FLOAT_EQ(e->noticeCooldown, 3.0f);
    Run(e, W(0, 0, -8000), 400, [&] { return e->GetState() != Enemy::STATE_ATTACK; });
    EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE);
    EXPECT_FLOAT_EQ(e->extension, 0.0f);
    EXPECT_EQ(Played(MorayEel::RETRACT_SOUND), 1) << "once, near home";
    EXPECT_TRUE(victim.hurts.empty());
}

// The jaw runs along -Z from 3000 behind its rest place; a hero 1500 out
// meets it about half way.
TEST_F(MorayEelTest, ItSnapsWithinBiteRangeAndHurtsWhatStaysInReachAsItRetracts) {
    const QEVector3 hero = W(0, -10, -620 + 1500);
    MorayEel* e = Lunging(hero);
    const MorayEelDescriptor* d = e->GetDescriptor();
    Run(e, hero, 200, [&] { return !e->bLunging; });
    const float reach = 30.0f + d->biteRange;
    EXPECT_LE((e->GetMeleePos() - (e->GetPos() + hero)).MagSquared(), reach * reach);
    EXPECT_LT(e->extension, 0.6f) << "snapped before full extension";
    EXPECT_EQ(e->GetCurrentAnim(), d->pBiteAnim);
    // Retracting, the hero stays in reach for some frames and is hurt each.
    int inReach = 0;
    Run(e, hero, 400, [&] {
        const float hit = 30.0f + d->meleeHitRange;
        inReach += (e->GetMeleePos() - (e->GetPos() + hero)).MagSquared() < hit * hit ? 1 : 0;
        return e->GetState() != Enemy::STATE_ATTACK;
    });
    EXPECT_GE(inReach, 2);
    EXPECT_GE((int)victim.hurts.size(), inReach - 1);
    ASSERT_FALSE(victim.hurts.empty());
    EXPECT_EQ(victim.hurts[0].type, (u32)HurtMessage::TYPE_KNOCK_BACK);
    EXPECT_FLOAT_EQ(victim.hurts[0].amount, 1.0f);
}

TEST_F(MorayEelTest, WithoutOpalsItStillCountsAsAKill) {
    for (bool bOpals : {false, true}) {
        gRec.enemyKilled = 0;
        const int before = opals.GetQueued();
        MorayEel* e = PlaceEel("pos = 0 500 -3000\n" + std::string(bOpals ? "bSpawnsOpals = true\n" : "bSpawnsOpals = false\n"),
                               "numOpals = 3\n");
        e->SetState(Enemy::STATE_DEATH, true);
        EXPECT_EQ(gRec.enemyKilled, 1);
        EXPECT_EQ(opals.GetQueued() - before, bOpals ? 3 : 0);
        Play(e, 3.5f);
        EXPECT_FALSE(e->IsActive()) << "gone after 3 s without respawnTime";
    }
}

TEST_F(MorayEelTest, OnlyABiteHurtsIt) {
    MorayEel* e = PlaceEel("pos = 0 500 -3000\n", "biteDamage = 1\nexplodeDamage = 1\n");
    e->flags |= PROPFLAG_UPDATING;
    const int health = e->health;
    Throw(e, 3);
    ExplodeMsg blast;
    blast.pSource = &boomerang;
    e->Message(&blast);
    HitByProjectileMessage shot;
    shot.bOwnedByHero = 1;
    e->Message(&shot);
    TargetRequestMsg aim;
    aim.Init(MSG_TARGET_REQUEST_RANG);
    aim.bFlag = 1;
    e->Message(&aim);
    EXPECT_EQ(e->health, health);
    EXPECT_EQ(aim.answers.added, 0) << "no boomerang locks on";
    IveBittenYouMsg bite;
    e->Message(&bite);
    EXPECT_LT(e->health, health) << "a bite hurts";
    EXPECT_EQ(e->GetDescriptor()->searchMask & PROP_ExplodeMsg, 0u) << "out of explosion broadcasts";
}

// Two chain nodes at one pivot: the bend crosses that segment not at all,
// and nothing turns to NaN.
TEST_F(MorayEelTest, AChainSegmentOfNoLengthIsSkipped) {
    MorayEel* e = Lunging(W(0, 0, -8000));
    MorayEelDescriptor* d = e->GetDescriptor();
    d->segmentLengths[2] = 0.0f;
    e->lookAt[2].yaw = 0.3f;
    e->lookAt[3].yaw = 0.0f;
    Run(e, W(300, 0, -3000), 60, [] { return false; });
    for (const NodeLookAtIK& l : e->lookAt) {
        EXPECT_TRUE(std::isfinite(l.yaw) && std::isfinite(l.pitch));
    }
    for (const QEVector3& c : e->sphereCentres) {
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    }
}

} // namespace
