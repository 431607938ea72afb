// The six-legged walker: the legs lost in order to the player's hits, the
// gaits, the end of the fight, what a destroyed walker ignores, the bar
// after Reset, and the radar's walk of the walker types.
#include "game/bosses/walker/RuzaVez.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "framework/support/PondDouble.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/ui/UIElements.h"
#include "game/actors/CharacterMessages.h"
#include "game/enemies/air/AirWorld.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/props/base/PropMessages.h"

namespace {

// The walker's clips on the fortress mesh: six gaits and the fall.
const char* const kWalkerScript = "mesh P_Fortress\nskeleton none\n"
                                  "anim walk06\n0-10\nanim walk05\n10-20\nanim walk04\n20-30\n"
                                  "anim walk03\n30-40\nanim walk02\n40-50\nanim walk01\n50-60\n"
                                  "anim death\n60-80\n";

class WalkerTest : public AirTest {
protected:
    // The clip script is added under the name that WalkerType's BadFile key gives, so a type made
    // by these tests finds its gaits. The base's files go in first.
    void AddModels() override {
        AirTest::AddModels();
        AddFile("P_Walker.bad.bni", CompileIniText(kWalkerScript));
    }
    void SetUp() override {
        AirTest::SetUp();
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        Hud_RegisterTypes();
        // The radar test installs its own walk into this global hook, so the old one is kept here
        // for TearDown to put back.
        savedWalk = gPropServices.RuzaVezNextDesc;
    }
    void TearDown() override {
        // The walkers and their types go first, while the menu strings and the base fixture's
        // world still stand. The rest is undone in the reverse order of SetUp.
        maker.Clear();
        gPropServices.RuzaVezNextDesc = savedWalk;
        UIObject_MenuStringsDeinit();
        AirTest::TearDown();
    }
    RuzaVezDescriptor* WalkerType(const std::string& lines = "") {
        // Extra lines follow the two fixed keys, so a test can add one such as "LegHitpoints = 1".
        // Without it a leg takes ten hits.
        return maker.Type<RuzaVezDescriptor, RuzaVez>("Model = P_Fortress\nBadFile = P_Walker\n" + lines);
    }
    RuzaVez* Walker(RuzaVezDescriptor* d = nullptr) {
        // With no type given, a new default one is made for each call, so two walkers made this
        // way share no descriptor.
        return maker.Make<RuzaVezDescriptor, RuzaVez>(d ? d : WalkerType(), "pos = 0 0 0\n");
    }
    // A plane bullet: the owned-by-hero flag set, as the player's are.
    static HitByProjectileMessage Hit(RuzaVez* w, QECollisionResult* r) {
        // The message keeps only a pointer to r, which is why the caller owns it: r must outlive
        // the returned message. The message comes back after the walker has handled it, so the
        // caller can read the bFlag written there.
        r->Init();
        r->hit = 1;
        r->pos = w->GetPos() + QEVector(0.0f, 500.0f, 0.0f);
        HitByProjectileMessage m;
        m.pResult = r;
        m.bOwnedByHero = 1;
        w->Message(&m);
        return m;
    }
    static bool Playing(RuzaVez* w, const char* name) {
        // Clips are compared by identity with the one looked up by name. A walker without a script
        // plays nothing.
        return w->animScript && w->animScript->GetCurrentAnim() == w->animScript->GetAnim(name);
    }
    QEPropDescriptor* (*savedWalk)(QEPropDescriptor*) = nullptr;
};

TEST_F(WalkerTest, SixtyPlayerHitsTakeTheLegsInOrderChangingTheGaitThenEndTheFight) {
    RuzaVez* w = Walker();
    ASSERT_TRUE(w->bHealthBarSetUp);
    // Six legs of ten hits each: the bar counts the hits of the whole walker, not of the current
    // leg.
    EXPECT_FLOAT_EQ(w->healthBar.maximum, 60.0f);
    EXPECT_EQ(w->GetState(), RuzaVez::STATE_PATROL);
    EXPECT_TRUE(Playing(w, "walk06"));
    EXPECT_NE(gBlockPropManager.Find(w), nullptr);
    QECollisionResult r;
    for (int hit = 1; hit <= 60; hit++) {
        bangs.clear();
        const HitByProjectileMessage m = Hit(w, &r);
        // Hits count from 1, so hit 10 still belongs to leg 0 and hit 11 is the first on leg 1. At
        // hit 20 the leg is 1, its hit points are 10 - (19 % 10 + 1) = 0 and legsLost is 20 / 10 =
        // 2.
        const int leg = (hit - 1) / 10;
        const bool legGoes = hit % 10 == 0;
        ASSERT_EQ(w->legsLost, hit / 10) << hit;
        EXPECT_EQ(w->legs[leg].hitPoints, 10 - ((hit - 1) % 10 + 1)) << hit;
        // On the last leg, index 5, there is no next one to look at, and leg + 1 would run past
        // the array.
        if (leg + 1 < RuzaVez::LEGS) {
            EXPECT_EQ(w->legs[leg + 1].hitPoints, 10) << "only the current leg wears down, hit " << hit;
        }
        // A fatal check, because the blasts are indexed below. An ordinary hit makes two, and the
        // hit that takes a leg makes three, with a larger second one.
        ASSERT_EQ(bangs.size(), legGoes ? 3u : 2u) << hit;
        EXPECT_NEAR(bangs[0].scale, 1.6666666f, 1e-5f);
        EXPECT_NEAR(bangs[0].pos.y, 500.0f, 1e-3f) << "the first blast is where the shot struck";
        EXPECT_NEAR(bangs[1].scale, legGoes ? 3.3333333f : 1.0f, 1e-5f);
        // The walker sets the flag in the shooter's message on the killing hit alone.
        EXPECT_EQ(m.bFlag != 0, hit == 60) << hit;
        if (legGoes && hit < 60) {
            // The clip is named for the legs left: hit 10 gives walk05 and hit 50 gives walk01.
            // Hit 60 is left out, since no walk00 exists and the death clip plays instead.
            const std::string gait = "walk0" + std::to_string(6 - hit / 10);
            EXPECT_TRUE(Playing(w, gait.c_str())) << gait;
        }
    }
    EXPECT_EQ(w->GetState(), RuzaVez::STATE_DESTROYED);
    EXPECT_TRUE(Playing(w, "death"));
    EXPECT_EQ(gBlockPropManager.Find(w), nullptr) << "a wreck no longer blocks the plane";
    EXPECT_NEAR(w->healthBar.value, 0.0f, 1e-6f);
}

TEST_F(WalkerTest, ADestroyedWalkerIgnoresHitsAttackAndAimRequests) {
    RuzaVez* w = Walker(WalkerType("LegHitpoints = 1\n"));
    QECollisionResult r;
    // An attack request and an aim request, and whether each was answered.
    auto ask = [w](TargetPositionRequest* aim) {
        AttackRequestMsg attack;
        // The count starts at zero, so what is returned is the walker's own answer: 1 alive, 0
        // destroyed.
        attack.numAttackers = 0;
        attack.id = AttackRequestMsg::MSG_ID;
        w->Message(&attack);
        aim->Init();
        w->Message(aim);
        return attack.numAttackers;
    };
    TargetPositionRequest aim;
    EXPECT_EQ(ask(&aim), 1);
    ASSERT_TRUE(aim.bAnswered);
    EXPECT_GE(aim.position.y, 1500.0f);
    EXPECT_LE(aim.position.y, 3500.0f);
    // One hit point a leg, so six hits take all six legs and end the fight.
    for (int i = 0; i < 6; i++) {
        Hit(w, &r);
    }
    ASSERT_EQ(w->GetState(), RuzaVez::STATE_DESTROYED);
    // The blasts of the six hits are dropped, so anything found here would come from the seventh.
    bangs.clear();
    const HitByProjectileMessage m = Hit(w, &r);
    EXPECT_TRUE(bangs.empty());
    EXPECT_FALSE(m.bFlag);
    TargetPositionRequest lateAim;
    EXPECT_EQ(ask(&lateAim), 0);
    EXPECT_FALSE(lateAim.bAnswered);
    GenericQuery q;
    w->Message(&q);
    EXPECT_FALSE(q.bAnswer);
}

TEST_F(WalkerTest, ResetRefillsTheLegsLeftAndTheBarToWhatTheyCanTakeKeepingTheLostLegsAndGait) {
    RuzaVez* w = Walker();
    QECollisionResult r;
    // Twenty hits take legs 0 and 1, and the other four leave leg 2 at 6 of 10, which gives the
    // reset something to refill.
    for (int i = 0; i < 24; i++) {
        Hit(w, &r);
    }
    ASSERT_EQ(w->legsLost, 2);
    w->Reset();
    EXPECT_EQ(w->legsLost, 2);
    EXPECT_EQ(w->legs[2].hitPoints, 10);
    EXPECT_EQ(w->GetState(), RuzaVez::STATE_PATROL);
    EXPECT_TRUE(Playing(w, "walk04"));
    // Four legs of ten hits left: the bar must show 40 of 60, and the 40th
    // hit after the reset empties it just as the last leg goes.
    EXPECT_NEAR(w->healthBar.value, 40.0f / 60.0f, 1e-5f);
    for (int i = 0; i < 40; i++) {
        Hit(w, &r);
    }
    EXPECT_EQ(w->GetState(), RuzaVez::STATE_DESTROYED);
    EXPECT_NEAR(w->healthBar.value, 0.0f, 1e-6f);
}

TEST_F(WalkerTest, ItWadesTheNearestType25PathToItsEndAndStopsThere) {
    Path(24, {QEVector(0, 0, 0), QEVector(0, 0, -90000)}); // another type: never taken
    Path(RuzaVez::PATH_TYPE, {QEVector(0, 0, 400), QEVector(0, 0, -6000), QEVector(5000, 0, -6000)});
    RuzaVez* w = Walker();
    // The other path starts right at the walker and this one 400 away, so a choice by distance
    // alone would pick the wrong one.
    ASSERT_EQ(w->pathIterator.pSegment, &paths.back()->segment);
    float lastZ = w->GetPos().z;
    int frames = 0;
    // The frame limit makes a walker that never arrives fail the state check below instead of
    // hanging the test.
    while (w->GetState() == RuzaVez::STATE_PATROL && frames++ < 900) {
        w->Update();
        // Z must fall only on the way to the second waypoint. After that the path turns along X
        // and the slow turn may swing Z either way.
        if (w->pathIterator.index == 1) {
            EXPECT_LE(w->GetPos().z, lastZ + 1e-3f) << "heading down the first leg";
            lastZ = w->GetPos().z;
        }
    }
    EXPECT_EQ(w->GetState(), RuzaVez::STATE_IDLE);
    EXPECT_EQ(w->pathIterator.index, 2);
    // Within 500 of it, or past it on the slow turn.
    EXPECT_LT((w->GetPos() - QEVector(5000, 0, -6000)).MagSquared(), 1000.0f * 1000.0f);
    // A finished path: Idle walks on again but stops at once.
    const QEVector3 at = w->GetPos();
    Frames(w, 10);
    EXPECT_LT((w->GetPos() - at).MagSquared(), 100.0f * 100.0f);
}

// Ripples still spreading on a wake.
int Live(const QEWake& w) {
    int n = 0;
    for (const QEWake::Ripple& r : w.ripples) {
        // A faded ripple keeps its slot, so age against maxAge, not the number of slots, tells
        // what is still visible.
        n += r.age < w.maxAge;
    }
    return n;
}

// The ripples each leg's wake (6 the body's) gets over n frames.
std::vector<int> RipplesOver(RuzaVez* w, int n) {
    std::vector<int> added(RuzaVez::LEGS + 1, 0);
    // The return type is spelled out as a reference, since a plain auto would copy the whole wake
    // at each look.
    auto wake = [w](int i) -> const QEWake& { return i < RuzaVez::LEGS ? w->legs[i].wake : w->bodyWake; };
    for (int f = 0; f < n; f++) {
        std::vector<int> before;
        for (int i = 0; i <= RuzaVez::LEGS; i++) {
            before.push_back(wake(i).newest);
        }
        w->Update();
        for (int i = 0; i <= RuzaVez::LEGS; i++) {
            // A new ripple shows as a change of newest, so a wake counts at most once a frame,
            // even if it got more.
            added[i] += wake(i).newest != before[i];
        }
    }
    return added;
}

TEST_F(WalkerTest, InWaterTheLegsLeftRippleAndTheBodyDragsOnceFourAreGoneOutOfWaterTheWakesOnlyFade) {
    RuzaVez* w = Walker(WalkerType("LegHitpoints = 1\n"));
    w->SetState(RuzaVez::STATE_IDLE, true);
    // Held by pointer so that the water can be taken away in mid-test while the walker stays.
    auto pond = std::make_unique<Pond>(QEVector(0.0f, -150.0f, 0.0f), 400.0f);
    std::vector<int> added = RipplesOver(w, 150);
    for (int i = 0; i < RuzaVez::LEGS; i++) {
        EXPECT_GT(added[i], 0) << "leg " << i;
    }
    EXPECT_EQ(added[RuzaVez::LEGS], 0) << "six legs hold the body up";
    QECollisionResult r;
    for (int i = 0; i < 4; i++) {
        Hit(w, &r);
    }
    added = RipplesOver(w, 150);
    for (int i = 0; i < RuzaVez::LEGS; i++) {
        // The four hits took legs 0 to 3, which leaves 4 and 5 to make ripples.
        EXPECT_EQ(added[i] > 0, i >= 4) << "a lost leg leaves no ripples, leg " << i;
    }
    EXPECT_GT(added[RuzaVez::LEGS], 0) << "the body drags";
    pond.reset();
    added = RipplesOver(w, 60); // longer than a ripple lives
    for (int i = 0; i <= RuzaVez::LEGS; i++) {
        EXPECT_EQ(added[i], 0) << i;
        EXPECT_EQ(Live(i < RuzaVez::LEGS ? w->legs[i].wake : w->bodyWake), 0) << "faded, " << i;
    }
}

TEST_F(WalkerTest, TheRadarWalkSkipsTypesOfChunksOutOfPlayAndSurvivesHeadAndMiddleUnlinking) {
    RuzaVez_InstallServices();
    RuzaVezDescriptor* a = WalkerType();
    RuzaVezDescriptor* b = WalkerType();
    RuzaVezDescriptor* c = WalkerType();
    auto walk = [] {
        std::vector<QEPropDescriptor*> seen;
        for (QEPropDescriptor* d = gPropServices.RuzaVezNextDesc(nullptr); d; d = gPropServices.RuzaVezNextDesc(d)) {
            seen.push_back(d);
        }
        return seen;
    };
    // A new type is linked in at the head, so the walk meets the last one made first.
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{c, b, a}));
    auto away = std::make_unique<QEDistanceLevelChunk>(); // not ready
    b->pChunk = away.get();
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{c, a}));
    // The types outlive this test's chunk, which goes at the end of the body, so b must not keep
    // pointing at it.
    b->pChunk = nullptr;
    b->Deinit(); // the middle one
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{c, a}));
    // Both directions are checked, as the walk follows only the forward links and would not notice
    // a stale back link.
    EXPECT_EQ(c->pNextDesc, a);
    EXPECT_EQ(a->pPrevDesc, c);
    c->Deinit(); // the head
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{a}));
    // Removing the head has to move the static list start as well, or the next walk would begin at
    // a type already gone.
    EXPECT_EQ(RuzaVezDescriptor::pFirstDesc, a);
    EXPECT_EQ(a->pPrevDesc, nullptr);
    // Deinit again on teardown must find them out of the list already.
    b->pPrevDesc = b->pNextDesc = c->pPrevDesc = c->pNextDesc = nullptr;
}

} // namespace
