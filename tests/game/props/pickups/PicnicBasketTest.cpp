// Picnic baskets on a model of two "f_" pieces, with their type's pools of
// pies made by hand as the scene manager makes them: which pie a hit gives,
// the pools running dry, the default type, the pies' collect rules, the
// hit latch, the regrowth, and the handles between pies and baskets.
#include "game/props/pickups/PicnicBasket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/props/BreakableWorld.h"
#include "framework/physics/PXShatter.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/pickups/Crate.h"
#include "game/props/base/PropMessages.h"

namespace {

// A pie is chosen by comparing these two health numbers, so a test steers the basket by setting
// health alone. Messages are kept as bare ids, because a message object may not outlive the call
// that delivers it.
class HealthHero : public HeroDouble {
public:
    int GetMaxHealth() override { return maxHealth; }
    int GetCurrentHealth() override { return health; }
    QEProp* GetProp() override { return pProp; }
    void Message(QEMessage* m) override { heard.push_back(m->id); }
    int maxHealth = 8;
    int health = 8;
    QEProp* pProp = nullptr;
    std::vector<int> heard;
};

// A collector that keeps the messages it is sent.
class PieCollector : public QEProp {
public:
    void Message(QEMessage* m) override { heard.push_back(m->id); }
    std::vector<int> heard;
};

// Everything hangs on one basket type: its pools are filled once in SetUp, and each basket of a
// test draws from them. A pie taken by one basket is therefore missing for the next, until it is
// collected.
class PicnicBasketTest : public CollectableWorld {
protected:
    void AddModels() override { AddModel("Basket", NamedBoxes({{"body", 0}, {"f_1", -10}, {"f_2", 10}})); }
    void SetUp() override {
        CollectableWorld::SetUp();
        // Both modules come up before the first type or basket is made, and TearDown takes them
        // down in the reverse order.
        PXShatter_Init();
        QESceneManager::PropResolver_Init();
        healthHero.pProp = &collector;
        gb.SetHero(&healthHero);
        // The collector shares the hero's matrix, so moving the hero moves it too.
        pieHolder.pLocalToWorld = &hero.matrix;
        pieHolder.groupMask = 1;
        pieHolder.flags = 0;
        type = maker.Type<PicnicBasketDescriptor, PicnicBasket>("Model = Basket\n");
        MakePools(type);
    }
    void TearDown() override {
        // The baskets go first, while the resolver and the shatter module they were made under are
        // still up.
        maker.Clear();
        QESceneManager::PropResolver_Deinit();
        PXShatter_Deinit();
        CollectableWorld::TearDown();
    }
    // Pool 0 holds quarter pies and pool 1 full ones, and the tests rely on that order when they
    // compare a pie with pieTypes. The pie types are made on the first call only; a later call
    // would reuse them.
    void MakePools(PicnicBasketDescriptor* d) {
        if (!pieTypes[0]) {
            pieTypes[0] = Type<QuarterPieBonusDescriptor>("");
            pieTypes[1] = Type<FullPieBonusDescriptor>("");
        }
        for (int pool = 0; pool < 2; pool++) {
            for (int i = 0; i < PicnicBasketDescriptor::POOL_SIZE; i++) {
                // Both branches are cast to the base class because the conditional operator needs
                // a common type, and the two pie classes are unrelated pointers to it.
                Collectable* pie = pool == 0 ? static_cast<Collectable*>(Make<QuarterPieBonus>(pieTypes[0]))
                                             : static_cast<Collectable*>(Make<FullPieBonus>(pieTypes[1]));
                // Spawnable, gone and disabled together are how a pie waits in its pool. A
                // collected pie goes back to the same gone state.
                pie->SetSpawnable(true);
                pie->SetState(COLLECTABLE_GONE);
                pie->Disable();
                d->pies[pool][i].Set(pie);
            }
        }
    }
    // The given lines follow the position, so a test can replace the type line, or pass an empty
    // string to leave the type out altogether.
    PicnicBasket* Basket(const std::string& lines = "type = 0\n") {
        return maker.Make<PicnicBasketDescriptor, PicnicBasket>(type, "pos = 0 0 0\n" + lines);
    }
    // The pie that the basket's hit took out (none: null).
    BasketBonus* TakenPie(PicnicBasket* b) {
        for (auto& pool : type->pies) {
            for (PropHandle& h : pool) {
                // A handle may resolve to nothing, so the pointer is tested before use. The match
                // is on the pie's own basket handle, which tells this basket's pie from those that
                // other baskets have out.
                BasketBonus* pie = static_cast<BasketBonus*>(h.Get());
                if (pie && pie->basket.Holds(b)) {
                    return pie;
                }
            }
        }
        return nullptr;
    }
    void Step(const std::vector<QEProp*>& ps, float seconds) {
        // Adding a half before the cast rounds to the nearest frame. A quotient of 3.9999 gives 4
        // frames, where plain truncation would lose one.
        const int n = (int)(seconds / kDt + 0.5f);
        Frames(ps, n);
    }
    static void Shatter(QEProp* p) { p->SimpleMessage(MSG_SHATTER); }

    PropMaker maker;
    HealthHero healthHero;
    PieCollector pieHolder;
    PicnicBasketDescriptor* type = nullptr;
    CollectableDescriptor* pieTypes[2] = {};
};

// The boundary belongs to the quarter pie: 4 of 8 is exactly half and gives the small one, 3 of 8
// is below half and gives the full one.
TEST_F(PicnicBasketTest, HalfHealthGivesAQuarterPieAndLessAFullOne) {
    struct Case {
        int health;
        const QEPropDescriptor* want;
    };
    for (const Case& c : {Case{4, pieTypes[0]}, Case{3, pieTypes[1]}}) {
        healthHero.health = c.health;
        PicnicBasket* b = Basket();
        Shatter(b);
        BasketBonus* pie = TakenPie(b);
        ASSERT_NE(pie, nullptr) << c.health;
        // Comparing descriptor pointers is enough to tell the pools apart, since all pies of a
        // pool share one type.
        EXPECT_EQ(pie->pDescriptor, c.want) << "health " << c.health << " of 8";
        EXPECT_TRUE(b->bPieProduced);
    }
}

TEST_F(PicnicBasketTest, WithEveryFullPieOutAQuarterComesAndWithAllOutNothing) {
    healthHero.health = 1;
    // A health of 1 asks for full pies, and nobody collects them, so POOL_SIZE broken baskets
    // leave that pool empty.
    for (int i = 0; i < PicnicBasketDescriptor::POOL_SIZE; i++) {
        Shatter(Basket());
    }
    PicnicBasket* eleventh = Basket();
    Shatter(eleventh);
    ASSERT_NE(TakenPie(eleventh), nullptr);
    EXPECT_EQ(TakenPie(eleventh)->pDescriptor, pieTypes[0]);
    // The count starts at 1 because the basket above has already used one quarter pie. After this
    // loop both pools are dry.
    for (int i = 1; i < PicnicBasketDescriptor::POOL_SIZE; i++) {
        Shatter(Basket());
    }
    PicnicBasket* last = Basket();
    Shatter(last);
    EXPECT_EQ(TakenPie(last), nullptr);
    EXPECT_FALSE(last->bPieProduced);
    EXPECT_EQ(last->state, PicnicBasket::BASKET_BROKEN) << "it breaks all the same";
}

TEST_F(PicnicBasketTest, APoolWhoseChunkHasGoneGivesNothing) {
    for (auto& pool : type->pies) {
        for (PropHandle& h : pool) {
            // The pies themselves are untouched and still waiting; only the way to them is cut.
            // The basket must then treat a handle that gives null like a pool with nothing left,
            // and still break.
            h.chunkIndex = 3; // a slot that is not loaded
        }
    }
    PicnicBasket* b = Basket();
    Shatter(b);
    EXPECT_FALSE(b->bPieProduced);
    EXPECT_EQ(b->state, PicnicBasket::BASKET_BROKEN);
}

TEST_F(PicnicBasketTest, TheDefaultTypeSitsAtItsHeightAndNeverComesBack) {
    struct Case {
        const char* lines;
        float height; // above the placement, less the bob
        bool bBack;
    };
    // A missing type and the unknown type 7 must behave alike: no extra height and no regrowth.
    // Type 0 is the contrast, raised by 20 and coming back.
    const Case cases[] = {{"", 0.0f, false}, {"type = 7\n", 0.0f, false}, {"type = 0\n", 20.0f, true}};
    for (const Case& c : cases) {
        PicnicBasket* b = Basket(c.lines);
        Frames({b}, 3);
        // The bob moves the basket a little each frame, so its offset is taken out before the
        // height is compared.
        EXPECT_NEAR(b->position.y - b->bobOffset, c.height, 1e-3f) << c.lines;
        Shatter(b);
        // The pie is taken at once: the basket is free to come back.
        b->SimpleMessage(MSG_BASKET_PIE_TAKEN);
        // The hero at 900 is beyond the 500 that holds a regrowth back, and 125 seconds is past
        // the two minutes. With the pie taken as well, the type is the one thing left that can
        // keep the basket broken.
        hero.matrix.SetTranslation(P3(900, 0, 0));
        Step({b}, 125.0f);
        EXPECT_EQ(b->state != PicnicBasket::BASKET_BROKEN, c.bBack) << c.lines;
    }
}

TEST_F(PicnicBasketTest, APieIgnoresRequestsWhileArcingOrBeingTaken) {
    PicnicBasket* b = Basket();
    Shatter(b);
    BasketBonus* pie = TakenPie(b);
    ASSERT_NE(pie, nullptr);
    for (CollectableState s : {COLLECTABLE_SPAWNING, COLLECTABLE_COLLECTING, COLLECTABLE_PRESENTING,
                               COLLECTABLE_COLLECTED}) {
        // The state is written directly rather than through SetState, so that no transition runs
        // and only the answer to the request is tested.
        pie->state = s;
        pie->position = P3(0, 0, 0);
        // The request is centred on the pie, well within both radii, so a refusal can come only
        // from the state.
        CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 500.0f);
        r.pCollector = &pieHolder;
        pieHolder.heard.clear();
        pie->Message(&r);
        EXPECT_EQ(pie->GetState(), s) << s;
        EXPECT_TRUE(pieHolder.heard.empty()) << s;
        // Collecting clears this handle when the basket is told, so a handle that still holds
        // shows that no word was sent.
        EXPECT_TRUE(pie->basket.Holds(b)) << "the basket is not told in state " << s;
    }
}

TEST_F(PicnicBasketTest, ATakenPieHealsTheHeroAndTellsItsBasketAndCollector) {
    struct Case {
        int health;
        int heroMessage;
    };
    for (const Case& c : {Case{8, MSG_QUARTER_PIE}, Case{2, MSG_FULL_PIE}}) {
        healthHero.health = c.health;
        healthHero.heard.clear();
        PicnicBasket* b = Basket();
        Shatter(b);
        BasketBonus* pie = TakenPie(b);
        ASSERT_NE(pie, nullptr);
        // A fresh pie is still arcing and would ignore the request, so it is put to rest first.
        pie->SetState(COLLECTABLE_IDLE);
        pie->position = P3(0, 0, 0);
        // Readiness is forced off so that finding it on afterwards proves the collection set it.
        b->bReady = false; // as after a break that followed one with a pie
        AreUHealthMsg q;
        pie->Message(&q);
        EXPECT_TRUE(q.bAnswer);
        CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 500.0f);
        r.pCollector = &pieHolder;
        pieHolder.heard.clear();
        // No frame runs after this call: the heal, the word to the basket and the return to the
        // pool all happen inside the one message.
        pie->Message(&r);
        EXPECT_EQ(pie->GetState(), COLLECTABLE_GONE) << "back in its pool";
        EXPECT_TRUE(b->bReady) << "its basket may come back";
        EXPECT_FALSE(pie->basket.Get());
        // Exactly one matching message is counted, rather than comparing the whole list, so other
        // messages to the hero do no harm.
        EXPECT_EQ(std::count(healthHero.heard.begin(), healthHero.heard.end(), c.heroMessage), 1);
        EXPECT_EQ(std::count(pieHolder.heard.begin(), pieHolder.heard.end(), (int)MSG_RACE_VEHICLE_COLLECT), 1);
    }
}

TEST_F(PicnicBasketTest, ASecondBlowBeforeTheRegrowthIsSilentAndDoesNothing) {
    PicnicBasket* b = Basket();
    // The casts give the braced list a single element type, whichever enums the ids come from.
    for (int id : {(int)MSG_IVE_BITTEN_YOU, (int)MSG_EXPLODE, (int)MSG_RADIZU_PUNCH, (int)MSG_SHATTER}) {
        SCOPED_TRACE(id);
        // Latch and state are both reset, so that the first blow of each round lands whatever the
        // last round left behind.
        b->bHitLatched = false;
        b->SetState(PicnicBasket::BASKET_IDLE);
        b->SimpleMessage(MSG_SHATTER);
        ASSERT_TRUE(b->bHitLatched);
        const float respawn = b->respawnTime;
        // The clock moves on so that a respawn time taken afresh by a second blow would differ
        // from the one kept above.
        gb.gameTime += 1.0f;
        b->SetState(PicnicBasket::BASKET_IDLE); // as if it had grown back but for the latch
        if (id == MSG_IVE_BITTEN_YOU) {
            IveBittenYouMsg bite;
            b->Message(&bite);
        } else {
            b->SimpleMessage(id);
        }
        EXPECT_EQ(b->state, PicnicBasket::BASKET_IDLE) << "no hit while latched";
        EXPECT_FLOAT_EQ(b->respawnTime, respawn);
    }
}

TEST_F(PicnicBasketTest, ItComesBackAfterTwoMinutesOnceTheHeroIsFarAndGrowsSpringily) {
    PicnicBasket* b = Basket();
    Shatter(b);
    b->SimpleMessage(MSG_BASKET_PIE_TAKEN);
    hero.matrix.SetTranslation(P3(400, 0, 0));
    // The two minutes are over after 130 seconds, but at 400 the hero is too near, so the basket
    // waits. Moving to 600 lets the very next frame start the growth.
    Step({b}, 130.0f);
    EXPECT_EQ(b->state, PicnicBasket::BASKET_WAITING) << "the hero is within 500";
    hero.matrix.SetTranslation(P3(600, 0, 0));
    Frames({b}, 1);
    ASSERT_EQ(b->state, PicnicBasket::BASKET_SPAWNING);
    float peak = 0.0f;
    while (b->state == PicnicBasket::BASKET_SPAWNING) {
        Frames({b}, 1);
        peak = std::max(peak, b->scale);
    }
    // The scale is seen only once a frame, so the highest sample may fall slightly short of the
    // curve's true peak; hence the wide tolerance.
    EXPECT_NEAR(peak, 1.2f, 0.01f);
    EXPECT_FLOAT_EQ(b->scale, 1.0f);
    // The regrowth must release the latch, or the basket that came back could not be broken again.
    EXPECT_FALSE(b->bHitLatched);
}

TEST_F(PicnicBasketTest, TheGrowCurveRisesThroughAPeakToOne) {
    // The curve overshoots: it passes 1, reaches 1.2 at about 0.789 of the time and settles back
    // to exactly full size at the end.
    const std::pair<float, float> points[] = {{0.0f, 0.0f}, {0.789f, 1.2f}, {1.0f, 1.0f}};
    for (const auto& [t, want] : points) {
        EXPECT_NEAR(PicnicBasket::GrowScale(t), want, 2e-3f) << t;
    }
}

TEST_F(PicnicBasketTest, ABurningBasketBreaksIntoFlamesAndTheFlamesCatchUpBoundedly) {
    PicnicBasket* b = Basket();
    b->SimpleMessage(MSG_CRATE_FIRE);
    ASSERT_TRUE(b->bBurning);
    // The fire message only marks the basket; the break itself follows in its next update, which
    // also clears the mark.
    Frames({b}, 1);
    ASSERT_EQ(b->state, PicnicBasket::BASKET_SHATTERING);
    EXPECT_FALSE(b->bBurning);
    // A static can be used in the lambda without a capture. Its initialiser runs once per process,
    // so it is zeroed by hand for repeated runs.
    static int fires = 0;
    fires = 0;
    gCrateServices.SpawnFire = [](QEProp*, const QEVector3&, float, const QEVector3&, float) {
        fires++;
        return true;
    };
    QEProp effect;
    effect.pDescriptor = nullptr;
    effect.Init();
    b->pFireEffect = &effect;
    // After such a gap, flames owed for the whole minute would come in one burst. The cap limits
    // them to FLAME_CATCH_UP for each fragment.
    gb.gameTime += 60.0f; // a minute out of update
    b->Shattering();
    EXPECT_LE(fires, PicnicBasket::FLAME_CATCH_UP * b->pShatter->GetNumberOfFragments());
    EXPECT_GT(fires, 0);
    // The effect is a local, so the basket, which lives until TearDown, must let go of it here.
    b->pFireEffect = nullptr;
    gCrateServices = {};
}

TEST_F(PicnicBasketTest, ABasketGoingAwayLeavesNoPieNamingIt) {
    PicnicBasket* b = Basket();
    PicnicBasket* other = Basket();
    Shatter(b);
    Shatter(other);
    BasketBonus* mine = TakenPie(b);
    BasketBonus* theirs = TakenPie(other);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    // Only the handles naming this basket may be cleared. The second basket and its pie check that
    // the sweep does not empty the others.
    b->Deinit();
    EXPECT_FALSE(mine->basket.Get());
    EXPECT_TRUE(theirs->basket.Holds(other));
    // A collect request now reaches no basket.
    mine->SetState(COLLECTABLE_IDLE);
    CollectRequestMsg r = Request(2000.0f, 0.0f, 10.0f, 0.0f);
    mine->Message(&r);
    b->Init(); // the maker takes it down again
    b->pDescriptor = type;
}

TEST_F(PicnicBasketTest, UnderOpenSkyThePieArcsOut) {
    // With no collision overhead the pie has room to fly, so the break must leave it in the
    // spawning state, its arc.
    EXPECT_FALSE(type->IsThereColAboveBonus(P3(0, 40, 0), 100.0f));
    PicnicBasket* b = Basket();
    Shatter(b);
    ASSERT_NE(TakenPie(b), nullptr);
    EXPECT_EQ(TakenPie(b)->GetState(), COLLECTABLE_SPAWNING);
}

} // namespace
