// The traps on small box models: the collapsing floor's trigger words, its
// safe plank, its timing and collision through the four states; the
// propeller's spin speeds, blade capsule and hurt; the roller's timing on a
// three-point path, its turn-back and its knocks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/enemies/TrapWorld.h"
#include "game/enemies/traps/MovingTraps.h"
#include "game/enemies/traps/Trap.h"

namespace {

// Each case loads a fresh type from the default, which is the foot bit alone, and the words then
// act from left to right: a word sets its bit, the same word with a trailing minus clears it. In
// the last case "RANG" matches despite its capitals and "closeable closeable-" sets and clears the
// same bit, leaving foot and rang. Unknown words and a lone minus change nothing.
TEST_F(TrapTest, CollapseTypeWordsSetAndClearTheirBitsInOrder) {
    const struct {
        const char* line;
        int flags;
    } cases[] = {
        {"", CollapsableTrapDescriptor::COLLAPSE_FOOT},
        {"collapseType = foot rang-\n", CollapsableTrapDescriptor::COLLAPSE_FOOT},
        {"collapseType = explode closeable foot-\n",
         CollapsableTrapDescriptor::COLLAPSE_EXPLODE | CollapsableTrapDescriptor::COLLAPSE_CLOSEABLE},
        {"collapseType = rang wobble foot- - feet\n", CollapsableTrapDescriptor::COLLAPSE_RANG},
        {"collapseType = RANG closeable closeable-\n",
         CollapsableTrapDescriptor::COLLAPSE_FOOT | CollapsableTrapDescriptor::COLLAPSE_RANG},
    };
    for (const auto& c : cases) {
        auto* d = maker.Type<CollapsableTrapDescriptor, CollapsableTrap>(std::string("BadFile = P_Slab\n") + c.line);
        EXPECT_EQ(d->collapseType, c.flags) << c.line;
        // Whatever the words say, both mask bits must be there. Masking first leaves room for
        // further bits in searchMask.
        EXPECT_EQ(d->searchMask & (PROP_Trap | PROP_ExplodeMsg), (u32)(PROP_Trap | PROP_ExplodeMsg)) << c.line;
    }
}

TEST_F(TrapTest, TheSafePlankKeepsFeetAndBoomerangsFromSettingTheFloorOff) {
    // Static, so that the lambda below can read it without a capture and the test can move the
    // hero on and off the plank between messages.
    static bool onPlank;
    gHeroServices.FloorContactOnSubObject = [](QEProp*, int) { return onPlank; };
    CollapsableTrap* t = Slab("collapseType = foot rang\n");
    // A floor whose plank was not found would make the plank checks below meaningless, so the test
    // stops here.
    ASSERT_GE(t->safeSubObject, 0);
    FootStepMessage step;
    onPlank = true;
    t->Message(&step);
    EXPECT_EQ(t->GetState(), CollapsableTrap::CT_RETRACTED);

    QECollisionResult onSafe;
    onSafe.Init();
    onSafe.subObject = t->safeSubObject;
    BoomerangMessage rang;
    // The message holds only a pointer to the collision result, so the result has to stay alive
    // until the message has been handled.
    rang.pResult = &onSafe;
    t->Message(&rang);
    EXPECT_EQ(t->GetState(), CollapsableTrap::CT_RETRACTED);

    // The same floor and the same step message now set off the collapse, which shows that the
    // plank alone held it back before.
    onPlank = false;
    t->Message(&step);
    EXPECT_EQ(t->GetState(), CollapsableTrap::CT_COLLAPSING);

    CollapsableTrap* hit = Slab("collapseType = rang foot-\n");
    QECollisionResult beside = onSafe;
    // Sub-object 0 stands for a part beside the plank. Only subObject differs from the result that
    // was ignored above.
    beside.subObject = 0;
    rang.pResult = &beside;
    hit->Message(&step);
    EXPECT_EQ(hit->GetState(), CollapsableTrap::CT_RETRACTED); // feet not asked for
    hit->Message(&rang);
    EXPECT_EQ(hit->GetState(), CollapsableTrap::CT_COLLAPSING);
}

// The floor is set off once, then driven frame by frame while each state change is noted with its
// time. At 30 Hz the cycle is about 0.5 s to Collapsed, 2 s there and a third of a second back,
// some 85 frames in all.
TEST_F(TrapTest, AClosableFloorRunsItsCycleAndIgnoresTriggersOutsideRetracted) {
    CollapsableTrap* t = Slab("collapseType = explode closeable foot-\nRemainingColName = C_Rest\n"
                              "timeToCollapse = 0.5\ntimeToRetract = 2\n");
    EXPECT_EQ(t->collisionInfo.enabled, 1);
    EXPECT_EQ(t->remainingCol.enabled, 1);
    QEMessage shatter = {};
    shatter.id = CollapsableTrap::MSG_SHATTER;
    t->Message(&shatter);
    ASSERT_EQ(t->GetState(), CollapsableTrap::CT_COLLAPSING);
    const float start = gb.gameTime;
    std::vector<std::pair<int, float>> changes; // state and time it was entered
    int last = t->GetState();
    // The 300 frames are a limit for a floor that gets stuck. The loop must end at the third
    // change, because that one is the return to Retracted, where the next blast would start a new
    // cycle.
    for (int i = 0; i < 300 && changes.size() < 3; i++) {
        ExplodeMsg blast;
        t->Message(&blast); // ignored in every state but Retracted
        Frames(t, 1);
        // Checked only until the first state change: the floor has given way but is still in
        // Collapsing, and the remaining piece alone carries collision.
        if (t->bCollapsed && changes.empty()) {
            EXPECT_EQ(t->collisionInfo.enabled, 0);
            EXPECT_EQ(t->remainingCol.enabled, 1);
        }
        if (t->GetState() != last) {
            last = t->GetState();
            changes.push_back({last, gb.gameTime - start});
        }
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].first, CollapsableTrap::CT_COLLAPSED);
    EXPECT_NEAR(changes[0].second, 0.5f, 0.05f); // the fall is over before the floor gives way
    EXPECT_EQ(changes[1].first, CollapsableTrap::CT_RETRACTING);
    // timeToRetract is the time spent in Collapsed. The way back is measured separately below and
    // takes ten frames.
    EXPECT_NEAR(changes[1].second - changes[0].second, 2.0f, 0.05f);
    EXPECT_EQ(changes[2].first, CollapsableTrap::CT_RETRACTED);
    EXPECT_NEAR(changes[2].second - changes[1].second, 10.0f / 30.0f, 0.05f);
    EXPECT_EQ(t->collisionInfo.enabled, 1);
}

// With no timeToCollapse line the floor gives way in the first update, and with no collapseType
// line a footstep is enough to start it. Without "closeable" the state never moves on from
// Collapsing, here still after 121 frames, or about 4 s.
TEST_F(TrapTest, TheFloorGivesWayInTheFirstUpdateAndStaysOpenWithoutCloseable) {
    CollapsableTrap* t = Slab("RemainingColName = C_Rest\n");
    FootStepMessage step;
    t->Message(&step);
    Frames(t, 1);
    EXPECT_TRUE(t->bCollapsed);
    EXPECT_EQ(t->collisionInfo.enabled, 0);
    Frames(t, 120);
    EXPECT_EQ(t->GetState(), CollapsableTrap::CT_COLLAPSING);

    // Without a remaining piece the floor stays solid through the collapse.
    CollapsableTrap* plain = Slab("");
    plain->Message(&step);
    Frames(plain, 2);
    EXPECT_TRUE(plain->bCollapsed);
    // bCollapsed turns true all the same; only the switching of the collision depends on there
    // being a remaining piece.
    EXPECT_EQ(plain->collisionInfo.enabled, 1);
}

// The five frames give the floor time to give way, so a false bCollapsed after the second Reset
// shows that the collapse starts over instead of carrying on.
TEST_F(TrapTest, StartCollapsingMakesEveryResetACollapse) {
    CollapsableTrap* t = Slab("", "bStartCollapsing = true\n");
    EXPECT_EQ(t->GetState(), CollapsableTrap::CT_COLLAPSING);
    Frames(t, 5);
    t->Reset();
    EXPECT_EQ(t->GetState(), CollapsableTrap::CT_COLLAPSING);
    EXPECT_FALSE(t->bCollapsed);
}

// ------------------------------------------------------------------ propeller

class PropellerTest : public TrapTest {
protected:
    FlamingPropeller* Propeller(const std::string& lines) {
        auto* d = maker.Type<GamePropDescriptor, FlamingPropeller>("Model = P_Prop\n");
        return maker.Make<GamePropDescriptor, FlamingPropeller>(d, "pos = 0 100 0\n" + lines);
    }
};

TEST_F(PropellerTest, SlowSpinningSettlesAtThreeQuarterPiAndABurstIsCappedAtThreePi) {
    FlamingPropeller* p = Propeller("fastSpeedTime = 2\ntimeBetweenFastSpins = 3\n");
    // 89 frames at 30 Hz are 2.97 s, one frame short of the 3 s at which the burst is due.
    Frames(p, 89); // just under 3 s: slow all along
    EXPECT_FALSE(p->bFastSpin);
    EXPECT_FLOAT_EQ(p->spinSpeed, FlamingPropeller::MIN_SPIN_SPEED);
    float top = 0.0f;
    // These 120 frames run from 2.97 s to 6.97 s. The burst of 3 s to 5 s lies wholly inside, and
    // the next one is not due before the loop ends.
    for (int i = 0; i < 120; i++) {
        Frames(p, 1);
        top = std::max(top, p->spinSpeed);
    }
    EXPECT_LE(top, FlamingPropeller::MIN_SPIN_SPEED + 10.0f + 1e-3f);
    EXPECT_FLOAT_EQ(top, FlamingPropeller::MAX_SPIN_SPEED);
    EXPECT_FALSE(p->bFastSpin);
    // The speed only has to be below its top here; it need not have dropped back to the slow speed
    // yet.
    EXPECT_LT(p->spinSpeed, FlamingPropeller::MAX_SPIN_SPEED);

    // Without the two time lines there is no burst at all, even after 4 s.
    FlamingPropeller* never = Propeller("");
    Frames(never, 120);
    EXPECT_FALSE(never->bFastSpin);
    EXPECT_FLOAT_EQ(never->spinSpeed, FlamingPropeller::MIN_SPIN_SPEED);
}

// The blade's centre is at y 100. Hits 79 beyond a tip and 70 above the blade, with a miss 90 in
// front of the hub, bracket how far the blade reaches.
TEST_F(PropellerTest, TheBladeLineHurtsAtItsTipsAndHubButNeverAnInvincibleHero) {
    FlamingPropeller* p = Propeller("");
    const struct {
        QEVector3 pos;
        bool invincible;
        bool hit;
    } cases[] = {
        {P3(-200 - 79, 100, 0), false, true},  // at a tip, inside its end cap
        {P3(0, 100, 0), false, true},           // the hub between the tips
        {P3(150, 100 + 70, 0), false, true},    // along the blade
        {P3(0, 100, 90), false, false},         // clear in front
        {P3(0, 100, 0), true, false},           // invincible
    };
    for (const auto& c : cases) {
        breakHero.hurts.clear();
        AttackRequestMsg m = Request(c.pos, 30.0f, c.invincible);
        // The request goes to the hero's prop, which passes hurts on.
        struct Relay : QEProp {
            BreakHero* hero;
            void Message(QEMessage* msg) override { hero->Message(msg); }
        } relay;
        // The relay's hero pointer has no initial value, so it must be set before the propeller
        // sends anything through it.
        relay.hero = &breakHero;
        m.pTarget = &relay;
        p->Message(&m);
        ASSERT_EQ(breakHero.hurts.size(), c.hit ? 1u : 0u) << c.pos.x << " " << c.pos.y << " " << c.pos.z;
        if (c.hit) {
            const HurtMessage& h = breakHero.hurts[0];
            EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
            EXPECT_FLOAT_EQ(h.amount, 1.0f);
            EXPECT_EQ(h.pSource, p);
            EXPECT_TRUE(h.bForce);
            EXPECT_NEAR(h.knockBack.y, 0.2f * FlamingPropeller::kKnockSpeed, 1e-3f);
            // An upper bound only, since the cases put the hero at different offsets from the hub,
            // one of them zero. The upward part checked above is the same for every hit.
            EXPECT_LE(std::hypot(h.knockBack.x, h.knockBack.z), FlamingPropeller::kKnockSpeed + 1e-3f);
        }
    }
}

// ------------------------------------------------------------------ roller

class RollerTest : public TrapTest {
protected:
    // The path manager and the resolver have to be up before LoadPath, which registers the path
    // with the resolver. Both legs of the path are 600 long.
    void SetUp() override {
        TrapTest::SetUp();
        PXPathManager::Init(4);
        QESceneManager::PropResolver_Init();
        path = std::make_unique<PXPathSegmentProp>();
        LoadPath("type = 1\nwaypoints {\n  waypoint = 0 0 0\n  waypoint = 600 0 0\n  waypoint = 600 0 600\n}\n");
    }
    // The props made by the maker go first, while the path they follow still exists; then the
    // path, the resolver and the manager, in the reverse of their setup.
    void TearDown() override {
        maker.Clear();
        path->Deinit();
        QESceneManager::PropResolver_Deinit();
        PXPathManager::Deinit();
        TrapTest::TearDown();
    }
    void LoadPath(const std::string& text) {
        QEIni* ini = maker.Ini(text);
        path->pDescriptor = nullptr;
        path->Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            path->LoadLine(l);
        }
        path->LoadDone();
        // This id is the one that the placement line "pathSegment = 60" in Roller refers to. The
        // two must agree or the roller finds no path.
        path->id = 60;
        path->chunkIndex = -1;
        QESceneManager::PropResolver_Add(path.get(), "path");
    }
    TempleRoller* Roller(const std::string& lines) {
        auto* d = maker.Type<TempleRollerDescriptor, TempleRoller>("Model = P_Drum\nrollTime = 2\n");
        return maker.Make<TempleRollerDescriptor, TempleRoller>(d, "pos = 10 0 0\npathSegment = 60\n" + lines);
    }
    std::unique_ptr<PXPathSegmentProp> path;
};

TEST_F(RollerTest, ItMovesForMoveTimePausesAndTurnsBackAtTheLastPoint) {
    TempleRoller* r = Roller("MoveTime = 2\nPauseTime = 0.5\n");
    EXPECT_FLOAT_EQ(r->position.x, 0.0f); // on the nearest point
    // Arrivals at points, and how long each stop lasted.
    std::vector<QEVector3> stops;
    int still = 0, moving = 0;
    for (int i = 0; i < 30 * 9; i++) {
        const QEVector3 before = r->position;
        Frames(r, 1);
        // The length is squared, so a frame that moves the roller by less than 0.001 counts as
        // still.
        const bool bStill = (r->position - before).Dot() < 1e-6f;
        if (bStill) {
            if (still == 0) {
                stops.push_back(r->position);
            }
            still++;
        } else {
            // A stop is measured when movement resumes, so one that is still going on as the loop
            // ends goes unmeasured.
            if (still > 0) {
                EXPECT_NEAR(still, 30, 1); // 0.5 x 2 s of pause
                still = 0;
            }
            moving++;
        }
    }
    // Each leg takes 2 s and each stop 1 s, so the 9 s hold three legs and three stops: the
    // corner, the end, and the corner again.
    ASSERT_GE(stops.size(), 3u);
    EXPECT_NEAR(stops[0].x, 600.0f, 1e-2f);
    EXPECT_NEAR(stops[1].z, 600.0f, 1e-2f);
    EXPECT_NEAR(stops[2].x, 600.0f, 1e-2f); // back from the end
    EXPECT_NEAR(stops[2].z, 0.0f, 1e-2f);
    EXPECT_NEAR(moving, 3 * 60 + 1, 3); // three moves of 2 s
    // A turn takes 2 s and goes on through the pauses: 9 s give 9 pi, which wraps to pi.
    EXPECT_NEAR(r->rollAngle, std::fmod(9.0f * 3.1415927f, 2.0f * 3.1415927f), 1e-2f);
}

TEST_F(RollerTest, AOnePointPathLeavesTheRollerSpinningInPlace) {
    // The path prop is reused, so it is taken down and unregistered before it is loaded and
    // registered again with one point.
    path->Deinit();
    QESceneManager::PropResolver_Remove(path.get());
    LoadPath("type = 1\nwaypoints {\n  waypoint = 300 0 0\n}\n");
    TempleRoller* r = Roller("");
    // At 60 frames a turn, 200 frames make three turns and a third, so the angle cannot happen to
    // be back at zero.
    Frames(r, 200);
    EXPECT_FLOAT_EQ(r->position.x, 300.0f);
    EXPECT_NE(r->rollAngle, 0.0f);
}

TEST_F(RollerTest, InsideTheDrumTheHeroIsKnockedEvenWhenInvincible) {
    const struct {
        const char* lines;
        bool invincible;
        QEVector3 at;
        int id;
        u32 type;
    } cases[] = {
        {"", false, P3(0, 100, 200), HurtMessage::ID, HurtMessage::TYPE_KNOCK_BACK},
        {"bKnockToSafePos = true\n", false, P3(0, 10, -250), HurtMessage::ID, HurtMessage::TYPE_KNOCK_TO_SAFETY},
        {"", true, P3(0, 100, 0), HurtMessage::ID_PUSH, HurtMessage::TYPE_KNOCK_BACK},
        {"", false, P3(0, 200, 0), -1, 0},    // above the drum
        {"", false, P3(0, 0, 300), -1, 0},    // past its end
    };
    struct Recorder : BaseHeroInterface {
        int GetHeroType() override { return 0; }
        QEProp* GetProp() override { return nullptr; }
        void Message(QEMessage* m) override {
            if (m->id == HurtMessage::ID || m->id == HurtMessage::ID_PUSH) {
                // A copy is kept, as the message belongs to its sender. IsInvincible below answers
                // false throughout, so the invincible case rests on the request alone.
                got.push_back(*static_cast<HurtMessage*>(m));
            }
        }
        void Enable() override {}
        void Disable() override {}
        PXInput* GetInput() override { return nullptr; }
        bool IsInvincible() override { return false; }
        bool IsDieing() override { return false; }
        std::vector<HurtMessage> got;
    } hero;
    gb.SetHero(&hero);
    for (const auto& c : cases) {
        // A new roller for each case, because a knock leaves the collision of the one that gave it
        // switched off.
        TempleRoller* r = Roller(c.lines);
        hero.got.clear();
        AttackRequestMsg m = Request(c.at, 40.0f, c.invincible);
        r->Message(&m);
        if (c.id < 0) {
            EXPECT_TRUE(hero.got.empty()) << c.at.y << " " << c.at.z;
            EXPECT_EQ(r->collisionInfo.enabled, 1);
            continue;
        }
        ASSERT_EQ(hero.got.size(), 1u) << c.lines;
        EXPECT_EQ(hero.got[0].id, c.id);
        EXPECT_EQ(hero.got[0].type, c.type);
        // The knock grows with the hero's distance along z from the roller's centre and points
        // away from it: at z 200 it is 200 times the factor, at -250 it is negative, at the centre
        // zero.
        EXPECT_FLOAT_EQ(hero.got[0].knockBack.z, (c.at.z - r->position.z) * TempleRoller::kKnockFactor);
        EXPECT_EQ(r->collisionInfo.enabled, 0); // off until the next request
        EXPECT_EQ(m.numAttackers, c.invincible ? 0 : 1); // an invincible push is not passed on
    }
}

} // namespace
