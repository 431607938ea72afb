// Idle friends: the weighted idle list (defaults, given lines, shares of
// the unweighted, the count's order), the choice by weight, and the hit
// reactions.
#include <gtest/gtest.h>

#include "game/friends/FriendWorld.h"
#include "game/flow/properties/AttackManager.h"
#include "game/friends/IdleFriend.h"
#include "game/hero/boomerang/Boomerang.h"

namespace {

// The same noting layer as for plain friends, so hitActions and ids work here too.
typedef Noting<IdleFriend> TestIdleFriend;
typedef PXPropExCreationRow<IdleFriendDescriptor, TestIdleFriend> IdleRow;

class IdleFriendTest : public FriendWorld {
protected:
    IdleFriendDescriptor* IdleType(const std::string& lines = "") {
        return Type<IdleFriendDescriptor>(IdleRow::CreateDescriptor, lines);
    }
    // Reads as many entries as idleCount says, so the size of the result checks the count as well.
    static std::vector<float> Weights(const IdleFriendDescriptor* d) {
        std::vector<float> w;
        for (int i = 0; i < d->idleCount; i++) {
            w.push_back(d->idleList[i].weight);
        }
        return w;
    }
};

void ExpectWeights(const std::vector<float>& got, const std::vector<float>& want, const char* name) {
    // The fatal check leaves the function when the sizes differ, which keeps the loop from reading
    // past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_NEAR(got[i], want[i], 1e-5f) << name << " entry " << i;
    }
}

TEST_F(IdleFriendTest, IdleListsAndTheirShares) {
    // Entries without a weight share what the given ones leave of 1. With 0.5 and 0.3 given, 0.2
    // remains for two entries, 0.1 each; with 0.8 and 0.6 the rest is -0.4. The defaults are a
    // plain 0.33, which the tolerance of 1e-5 tells apart from a computed third.
    struct Case {
        const char* name;
        const char* lines;
        std::vector<float> weights;
    } cases[] = {
        {"no line: the three defaults", "", {0.33f, 0.33f, 0.33f}},
        {"two given of two", "idleCount = 2\nidleAnimName = a 0.25\nidleAnimName = b 0.75\n", {0.25f, 0.75f}},
        {"0.5 and 0.3 of four leave 0.1 each",
         "idleCount = 4\nidleAnimName = a 0.5\nidleAnimName = b\nidleAnimName = c 0.3\nidleAnimName = d\n",
         {0.5f, 0.1f, 0.3f, 0.1f}},
        {"lines beyond the count are ignored", "idleCount = 2\nidleAnimName = a\nidleAnimName = b\nidleAnimName = c 0.9\n",
         {0.5f, 0.5f}},
        // Kept as the data is read: the list is sized at its first line.
        {"idleCount after the list is ignored", "idleAnimName = a\nidleCount = 1\n", {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}},
        {"idleCount below 1 is ignored", "idleCount = 0\nidleAnimName = a 0.4\nidleAnimName = b 0.2\n", {0.4f, 0.2f, 0.4f}},
        // Weights above 1 leave a negative share, which is never chosen.
        {"weights above 1", "idleCount = 3\nidleAnimName = a 0.8\nidleAnimName = b 0.6\nidleAnimName = c\n",
         {0.8f, 0.6f, -0.4f}},
    };
    for (const Case& c : cases) {
        IdleFriendDescriptor* d = IdleType(c.lines);
        ExpectWeights(Weights(d), c.weights, c.name);
    }
}

TEST_F(IdleFriendTest, ChoosesByTheRunningSumOfWeights) {
    // The weights are 0.8, 0.6 and -0.4, so the running sums are 0.8, 1.4 and 1.0.
    IdleFriendDescriptor* d = IdleType("idleCount = 3\nidleAnimName = a 0.8\nidleAnimName = b 0.6\nidleAnimName = c\n");
    const struct {
        float r;
        int chosen;
    } picks[] = {{0.0f, 0}, {0.8f, 0}, {0.81f, 1}, {1.0f, 1}};
    // The first entry whose sum reaches r wins, and equality is enough: 0.8 still gives entry 0,
    // 0.81 gives entry 1. Entry 1 covers everything up to 1.4, so the negative entry is never
    // reached.
    for (const auto& p : picks) {
        EXPECT_EQ(d->ChooseIdle(p.r), p.chosen) << "r " << p.r;
    }
    IdleFriendDescriptor* two = IdleType("idleCount = 2\nidleAnimName = a 0.25\nidleAnimName = b 0.75\n");
    EXPECT_EQ(two->ChooseIdle(0.2f), 0);
    EXPECT_EQ(two->ChooseIdle(0.3f), 1);
    // The sums end at 1.0, below 1.5, so the choice falls back to the last entry instead of
    // running off the list.
    EXPECT_EQ(two->ChooseIdle(1.5f), 1) << "none reaches r: the last";
}

TEST_F(IdleFriendTest, StartsIdleOnTheGroundAndFlinchesOnAnyBoomerang) {
    IdleFriendDescriptor* d = IdleType("idleCount = 2\nidleAnimName = a 0.25\nidleAnimName = b 0.75\n");
    // Off the floor's diagonal: a ray down a triangle edge finds nothing.
    TestIdleFriend* f = Place<TestIdleFriend>(IdleRow::CreateProp, d, "pos = 30 50 -250\n");
    f->flags |= PROPFLAG_ENABLED;
    // No Update has run yet, so placing alone must have entered the idle state, found the floor
    // and chosen an idle.
    EXPECT_EQ(f->GetState(), (int)IdleFriend::STATE_IDLE);
    EXPECT_TRUE(f->collision.HasHitFloor()) << "the ray found the floor 50 below";
    EXPECT_GE(f->lastIdle, 0);
    EXPECT_TRUE(d->bNoRayCollideShadow);
    alignas(16) unsigned char storage[sizeof(Boomerang)] = {};
    BoomerangMessage hit;
    hit.pBoomerang = (QEProp*)storage;
    // Not being the hero's hit doesn't spare the friend: the hit action below still runs.
    EXPECT_FALSE(Friend_IsHeroHit(&hit)) << "a boomerang without the hero as owner";
    f->Message(&hit);
    EXPECT_EQ(f->hitActions, 1);
    RadizuPunchMsg punch;
    EXPECT_TRUE(Friend_IsHeroHit(&punch));
}

} // namespace

namespace {

TEST_F(IdleFriendTest, CowersWhileAttackedAndGoesBackToIdle) {
    // The manager is global, so it is emptied before the test and again at the end.
    gAttackManager.Init();
    IdleFriendDescriptor* d = IdleType("attackBroadcastRadius = 400\n");
    TestIdleFriend* f = Place<TestIdleFriend>(IdleRow::CreateProp, d, "pos = 0 0 -200\n");
    f->flags |= PROPFLAG_ENABLED;
    // Static because the manager is given its address.
    static float priority = 1.0f;
    ASSERT_TRUE(gAttackManager.AddAttackObject(f, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, &priority, 0));
    // The friend's entry is looked up so that the test can set the number of attackers directly,
    // without any enemies.
    AttackableObject* slot = nullptr;
    for (AttackableObject& o : gAttackManager.objects) {
        if (o.pProp == f) {
            slot = &o;
        }
    }
    ASSERT_NE(slot, nullptr);
    // The steps build on each other, since the state carries over. Going from two attackers to one
    // must not end the cowering; only the last one leaving does.
    const struct {
        int attackers;
        int state;
    } steps[] = {{0, IdleFriend::STATE_IDLE}, {2, IdleFriend::STATE_COWER}, {1, IdleFriend::STATE_COWER},
                 {0, IdleFriend::STATE_IDLE}};
    for (const auto& s : steps) {
        slot->info.numAttackers = s.attackers;
        f->Update();
        EXPECT_EQ(f->GetState(), s.state) << s.attackers << " attackers";
    }
    // The entry points at the friend, so it is removed before TearDown deletes him.
    gAttackManager.RemoveAttackObject(f);
    gAttackManager.Init();
}

} // namespace
