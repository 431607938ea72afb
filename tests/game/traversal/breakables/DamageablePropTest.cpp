// The damageable prop: its phases in one table (a phase of 0 hit points,
// 2-1-3 in six hits, damage 2.7 as 2 and 0.9 as nothing, "Die" on every
// hit, a type that stays in its last phase), the boomerang target flag at
// one hit left, the data's limits cut at load, and the list of types.
#include <gtest/gtest.h>

#include <string>

#include "BreakWorld.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/breakables/DamageableProp.h"

namespace {

class DamageableTest : public BreakWorld {
protected:
    void SetUp() override {
        BreakWorld::SetUp();
        std::string wide = "[Wide]\nalias = CLS_HeardDamageable\nModel = Statue\nnumOfPhases = 7\nPhase1 {\n";
        for (int i = 0; i < 32; i++) {
            wide += i == 1 ? "  nosuch\n" : "  p1a\n";
        }
        wide += "}\nPhase1Hitpoints = 1\nPhase6Hitpoints = 4\n";
        StartScene("[Statue]\nalias = CLS_HeardDamageable\nModel = Statue\nnumOfPhases = 3\n"
                   "Phase1 {\n  p1a\n  p1b\n}\nPhase1Hitpoints = 2\nPhase2 {\n  p2a\n}\nPhase2Hitpoints = 1\n"
                   "Phase3 {\n  p3a\n  p3b\n  p3c\n}\nPhase3Hitpoints = 3\n"
                   "[Zero]\nalias = CLS_HeardDamageable\nModel = Statue\nnumOfPhases = 2\n"
                   "Phase1Hitpoints = 0\nPhase2Hitpoints = 2\n"
                   "[Stay]\nalias = CLS_HeardDamageable\nModel = Statue\nbTurnToShatter = 0\nPhase1Hitpoints = 1\n" +
                   wide);
        LoadChunk("[Statue] {\n pos = 0 0 -200\n}\n[Zero] {\n pos = 0 0 -300\n}\n[Stay] {\n pos = 0 0 -400\n}\n"
                  "[Wide] {\n pos = 0 0 -100\n}\n");
    }
    static void Hit(QEProp* p, float damage) {
        ShatterExtendedMsg m;
        m.Init();
        m.damage = damage;
        p->Message(&m);
    }
    // Shown by the phase (its own flag bit, 4; the shatterable's lists
    // keep theirs).
    static bool Shown(HeardDamageable* d, const char* name) {
        const int i = d->pModel->GetSubObjectIndex(name);
        return i >= 0 && !(d->pModel->GetSubObjectFlags()[i] & 4);
    }
};

TEST_F(DamageableTest, PhasesTakeTheirHitsAndTheLastBreaksOrStays) {
    struct Row {
        const char* type;
        std::vector<float> hits;
        int phase;     // after the hits
        int hitsLeft;
        bool bShattered;
    } rows[] = {
        {"Statue", {1, 1}, 1, 1, false},             // phase 1's two hits show phase 2
        {"Statue", {1, 1, 1, 1, 1}, 2, 1, false},    // five hits: one left in phase 3
        {"Statue", {1, 1, 1, 1, 1, 1}, 2, 0, true},  // the sixth breaks it
        {"Statue", {2.7f}, 1, 1, false},             // 2.7 takes 2
        {"Statue", {0.9f, 0.9f, 0.9f}, 0, 2, false}, // below 1 takes nothing
        {"Zero", {1}, 1, 2, false},                  // a phase of 0 ends at the first hit
        {"Stay", {1, 1, 1, 1}, 0, -3, false},        // never breaks, keeps counting down
    };
    for (const Row& r : rows) {
        HeardDamageable* d = Get<HeardDamageable>(r.type);
        ASSERT_NE(d, nullptr) << r.type;
        d->Reset();
        d->ids.clear();
        for (float h : r.hits) {
            Hit(d, h);
        }
        EXPECT_EQ(d->phase, r.phase) << r.type << " after " << r.hits.size();
        EXPECT_EQ(d->hitsLeft, r.hitsLeft) << r.type << " after " << r.hits.size();
        EXPECT_EQ(d->damageState == DamageableProp::DAMAGE_SHATTERED, r.bShattered) << r.type;
        EXPECT_EQ(d->state != Shatterable::STATE_INTACT, r.bShattered) << r.type;
        EXPECT_EQ(d->Count(DamageableProp::MSG_DIE), (int)r.hits.size()) << r.type << ": Die on every hit";
        EXPECT_EQ(d->Count(MSG_TOGGLE), r.bShattered ? 1 : 0) << r.type;
        EXPECT_EQ(d->Count(MSG_EMITTER_ON), r.bShattered ? 1 : 0) << r.type;
    }
}

TEST_F(DamageableTest, EachPhaseShowsOnlyItsOwnSubObjects) {
    HeardDamageable* d = Get<HeardDamageable>("Statue");
    EXPECT_TRUE(Shown(d, "p1a") && Shown(d, "p1b"));
    EXPECT_FALSE(Shown(d, "p2a") || Shown(d, "p3a") || Shown(d, "body"));
    Hit(d, 2);
    EXPECT_TRUE(Shown(d, "p2a"));
    EXPECT_FALSE(Shown(d, "p1a") || Shown(d, "p3c"));
    Hit(d, 1);
    EXPECT_TRUE(Shown(d, "p3a") && Shown(d, "p3b") && Shown(d, "p3c"));
    EXPECT_FALSE(Shown(d, "p2a"));
    d->Reset();
    EXPECT_TRUE(Shown(d, "p1a"));
    EXPECT_FALSE(Shown(d, "p3a"));
}

TEST_F(DamageableTest, TheTargetFlagMarksTheLastHitAndBlowsItIgnoresStayOut) {
    HeardDamageable* d = Get<HeardDamageable>("Statue");
    auto flag = [&]() {
        TargetRequestMsg req;
        req.Init(MSG_TARGET_REQUEST_RANG);
        d->Message(&req);
        EXPECT_EQ(req.answers.added, 1);
        return req.answers.added > 0 ? req.answers.GetItem(0).flags[1] : 255;
    };
    EXPECT_EQ(flag(), 0);
    Hit(d, 1);
    EXPECT_EQ(flag(), 1) << "one hit left";
    // A type that ignores explosions takes none from them.
    d->Reset();
    d->GetDescriptor()->bIgnoreExplosion = true;
    ExplodeMsg blast{};
    blast.id = MSG_EXPLODE;
    d->Message(&blast);
    EXPECT_EQ(d->hitsLeft, 2);
    d->GetDescriptor()->bIgnoreExplosion = false;
    d->Message(&blast);
    EXPECT_EQ(d->hitsLeft, 1);
}

TEST_F(DamageableTest, DataBeyondTheLimitsIsCutAndMissingNamesLeftOut) {
    HeardDamageable* d = Get<HeardDamageable>("Wide");
    const DamageablePropDescriptor* t = d->GetDescriptor();
    EXPECT_EQ(t->numOfPhases, DamageablePropDescriptor::MAX_PHASES);
    // 32 names: 30 kept, of which "nosuch" is not in the model.
    EXPECT_EQ(t->phases[0].count, DamageablePropDescriptor::MAX_NAMES - 1);
    EXPECT_EQ(t->phases[0].indices[t->phases[0].count], DamageablePropDescriptor::END);
    EXPECT_EQ(t->phases[0].hitPoints, 1);
    // The hit moves on to the second phase, which has no hit points.
    Hit(d, 1);
    EXPECT_EQ(d->damageState, DamageableProp::DAMAGE_INTACT);
    EXPECT_EQ(d->phase, 1);
}

TEST_F(DamageableTest, TypesStandInTheListNewestFirstUntilTheyGo) {
    int n = 0;
    for (DamageablePropDescriptor* d = DamageablePropDescriptor::GetListHead(); d; d = d->pNext) {
        n++;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(DamageablePropDescriptor::GetFirstLinkedDesc(), nullptr) << "no chunk updates its props here";
    StopScene();
    EXPECT_EQ(DamageablePropDescriptor::GetListHead(), nullptr);
}

} // namespace
