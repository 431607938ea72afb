// Opals and their batch, opal bags, and the collectable spawner over a pool
// of opals.
#include <gtest/gtest.h>

#include <cmath>

#include "game/props/CollectableWorld.h"
#include "engine/render/ModelFixture.h"
#include "framework/PXCutsceneMessages.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/pickups/Opal.h"

namespace {

// The tests make opals, bags and spawners in a CollectableWorld, drive them with messages, draws
// and updates, and read back their state. Batch drawing goes through a replaceable function
// pointer, so a recorder takes its place and the tests compare models and counts. Opaque opals
// link themselves into the render prop's list and are drawn when that prop draws, so the order of
// the Draw calls matters. A spawner works in two steps: Spawn queues requests, and each Update
// hands at most five of them to pooled items in rotation.
const float kTwoPi = 6.28318531f;

struct BatchDraw {
    Model* model;
    int count;
};
// RecordBatch is a plain function with no access to the fixture, so it reaches the current test's
// vector through this pointer. It is null outside SetUp and TearDown, so no batch may be drawn
// then.
std::vector<BatchDraw>* gDraws = nullptr;

void RecordBatch(Model* model, int count, Model::Blob*) { gDraws->push_back({model, count}); }

// The opal hook adds this to the count once per opal, so at 3 a single opal counts as three.
int gMultiplier = 1;

class OpalTest : public CollectableWorld {
protected:
    void AddModels() override {
        // The render type holds two models and each opal is drawn with both, which is why the
        // batch tests expect draws in pairs.
        AddModel("P0042_FireOpal", BoxModel({"fx_105"}, {{0}}));
        AddModel("P0042_FireOpalB", BoxModel({"fx_105"}, {{0}}));
    }
    void SetUp() override {
        CollectableWorld::SetUp();
        gDraws = &draws;
        savedDraw = OpalRenderProp::pDrawBatch;
        OpalRenderProp::pDrawBatch = RecordBatch;
        gMultiplier = 1;
        gHudServices.OpalHudCollectedOpal = [](const QEVector3&) {
            GetGameData()->header.opalCount += gMultiplier;
        };
        // The render type is made before the opal type, which takes its model from it.
        renderType = Type<OpalRenderPropDescriptor>("");
        render = Make<OpalRenderProp>(renderType);
        opalType = Type<OpalDescriptor>("");
    }
    void TearDown() override {
        // The real draw function returns before the base class takes the props down, so nothing
        // can record into a vector that is going away.
        OpalRenderProp::pDrawBatch = savedDraw;
        gDraws = nullptr;
        CollectableWorld::TearDown();
    }
    Opal* MakeOpal(float x, float z = 0.0f) {
        return Make<Opal>(opalType, "pos = " + std::to_string(x) + " 0 " + std::to_string(z) + "\n");
    }
    // The opals must exist before ResolvePool, which gathers the pool from the type's instances.
    // They start around x = 2000, away from the origin where most bursts are spawned.
    CollectableSpawner* Spawner(int pooled) {
        for (int i = 0; i < pooled; i++) {
            MakeOpal(2000.0f + (float)i);
        }
        CollectableSpawner* s = Make<CollectableSpawner>(Type<CollectableSpawnerDescriptor>("propName = Opal\n"));
        s->ResolvePool(opalType);
        return s;
    }
    // The pool's items in the order the spawner takes them.
    std::vector<Opal*> Pool(CollectableSpawner* s) {
        std::vector<Opal*> out;
        for (int i = 0; i < s->poolSize; i++) {
            // The cast holds because these pools are resolved from the opal type. Get looks the
            // item up, so callers fetch the pointers while every item can still be found.
            out.push_back(static_cast<Opal*>(s->pPool[i].Get()));
        }
        return out;
    }

    std::vector<BatchDraw> draws;
    void (*savedDraw)(Model*, int, Model::Blob*) = nullptr;
    OpalRenderPropDescriptor* renderType = nullptr;
    OpalRenderProp* render = nullptr;
    OpalDescriptor* opalType = nullptr;
};

TEST_F(OpalTest, OpaqueOpalsAreBatchedOnceAndFadingOnesDrawnAlone) {
    ASSERT_NE(renderType->pModels[0], nullptr);
    ASSERT_NE(renderType->pModels[1], nullptr);
    EXPECT_EQ(opalType->pModel, renderType->pModels[0]) << "the type borrows the first model";
    std::vector<Opal*> opals = {MakeOpal(0), MakeOpal(10), MakeOpal(20), MakeOpal(30)};
    // Half faded, so this one can't share the opaque batch and is drawn by its own Draw call.
    opals[3]->fadeAlpha = 0.5f;
    for (Opal* o : opals) {
        o->Draw();
    }
    // Both draws belong to the fading opal, one for each model; the three opaque ones have so far
    // just been listed.
    ASSERT_EQ(draws.size(), 2u) << "the fading one, each model once";
    EXPECT_EQ(draws[0].count, 1);
    EXPECT_EQ(draws[1].model, renderType->pModels[1]);
    EXPECT_EQ(render->ListedCount(), 3);
    // A second view before the render prop draws links none twice.
    for (Opal* o : opals) {
        o->Draw();
    }
    EXPECT_EQ(render->ListedCount(), 3);
    draws.clear();
    render->Draw();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].model, renderType->pModels[0]);
    EXPECT_EQ(draws[0].count, 3);
    EXPECT_EQ(draws[1].model, renderType->pModels[1]);
    EXPECT_EQ(draws[1].count, 3);
    EXPECT_EQ(render->ListedCount(), 0) << "emptied by the draw";
    // One drawn after the render prop waits for its next draw.
    opals[0]->Draw();
    // The list was emptied, yet this opal could join again, so the draw also cleared its mark of
    // being listed.
    EXPECT_EQ(render->ListedCount(), 1);
    draws.clear();
    render->Draw();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].count, 1);
    EXPECT_EQ(opals[0]->pModel, nullptr) << "the scene does not draw it again";
}

TEST_F(OpalTest, AnOpalGoingAwayEmptiesTheList) {
    Opal* a = MakeOpal(0);
    Opal* b = MakeOpal(10);
    a->Draw();
    b->Draw();
    ASSERT_EQ(render->ListedCount(), 2);
    b->Deinit();
    // The whole list goes, not just the opal that left, so no link to it can remain. The other
    // opal's mark is cleared too, which lets it join again at its next draw.
    EXPECT_EQ(render->ListedCount(), 0);
    EXPECT_FALSE(a->bInBatch);
    b->Init(); // the fixture takes it down again
}

TEST_F(OpalTest, AnOpalAddsTheMultiplierAndABagItsWorth) {
    gMultiplier = 3;
    Opal* o = MakeOpal(0);
    EXPECT_TRUE(opalType->bMagnetic) << "opals make their type magnetic";
    CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
    o->Message(&r);
    Frames({o}, 1);
    EXPECT_EQ(o->GetState(), COLLECTABLE_COLLECTED) << "taken at once";
    EXPECT_EQ(GetGameData()->header.opalCount, 3);
    ASSERT_EQ(collector.collected.size(), 1u);
    EXPECT_EQ(collector.collected[0], o);
    o->Draw();
    EXPECT_EQ(render->ListedCount(), 0) << "a collected opal is not drawn";

    // Static so that the hook can reach it without a capture, and set again below because a static
    // is initialised just once even if the test is repeated.
    static int shown = 0;
    shown = 0;
    gHudServices.OpalHudCollectedAward = [](const QEVector3&, int amount, QEVector4) { shown = amount; };
    OpalBag* bag = Make<OpalBag>(Type<OpalBagDescriptor>(""), "pos = 0 0 0\n");
    // The bag pays while handling the message, with no frame run in between, whereas the opal
    // above needed one update.
    bag->Message(&r);
    EXPECT_EQ(hero.awarded, 25) << "the whole worth, whatever the multiplier";
    EXPECT_EQ(shown, 25);
}

TEST_F(OpalTest, ABagTakesItsWorthFromItsBagTypeOrItsPlacement) {
    OpalBagDescriptor* d = Type<OpalBagDescriptor>("numOpals = 5 10 20 40 80 160\n");
    EXPECT_EQ(d->boomerangLevel, 2);
    EXPECT_TRUE(d->HasFlag(CF_BOB | CF_ROTATE));
    struct Case {
        const char* lines;
        int worth;
        QEVector4 colour;
    };
    // A bagType indexes the type's six values from zero, so 2 gives 20 and 3 gives 40, and it also
    // sets the colour. It wins over the placement's own numOpals of 50, which counts just when
    // there is no bagType; with neither, the worth is 25 and the colour white.
    const Case cases[] = {
        {"bagType = 2\nnumOpals = 50\n", 20, {1, 1, 0, 1}},
        {"bagType = 3\n", 40, {1, 0.625f, 0, 1}},
        {"color = 0.25 0.5 0.75\nnumOpals = 50\n", 50, {0.25f, 0.5f, 0.75f, 1}},
        {"", 25, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        OpalBag* bag = Make<OpalBag>(d, c.lines);
        EXPECT_EQ(bag->worth, c.worth) << c.lines;
        EXPECT_FLOAT_EQ(bag->colour.x, c.colour.x) << c.lines;
        EXPECT_FLOAT_EQ(bag->colour.y, c.colour.y) << c.lines;
        EXPECT_FLOAT_EQ(bag->colour.z, c.colour.z) << c.lines;
        EXPECT_EQ(bag->GetState(), COLLECTABLE_IDLE) << c.lines;
    }
}

TEST_F(OpalTest, ACutsceneHidesEveryOpalAndShowsOnlyThoseShownBefore) {
    Opal* shown = MakeOpal(0);
    Opal* hidden = MakeOpal(10);
    // Already hidden before the cutscene, so the stop message must not bring it back.
    PropFlagsClear(&hidden->flags, PROPFLAG_VISIBLE);
    QEMessage start{MSG_CUTSCENE_START};
    shown->Message(&start);
    hidden->Message(&start);
    EXPECT_FALSE(shown->flags & PROPFLAG_VISIBLE);
    EXPECT_FALSE(hidden->flags & PROPFLAG_VISIBLE);
    QEMessage stop{MSG_CUTSCENE_STOP};
    shown->Message(&stop);
    hidden->Message(&stop);
    EXPECT_TRUE(shown->flags & PROPFLAG_VISIBLE);
    EXPECT_FALSE(hidden->flags & PROPFLAG_VISIBLE);
    // The mark records that the cutscene did the hiding; it has to be cleared on stop, or a later
    // cutscene would start from a stale one.
    EXPECT_FALSE(shown->bCutsceneHidden);
}

TEST_F(OpalTest, APoolItemIsGoneUntilSpawnedAndEightSpreadAtFortyFiveDegrees) {
    CollectableSpawner* s = Spawner(30);
    ASSERT_EQ(s->GetPoolSize(), 30);
    std::vector<Opal*> pool = Pool(s);
    for (Opal* o : pool) {
        ASSERT_EQ(o->GetState(), COLLECTABLE_GONE);
        ASSERT_TRUE(o->HasFlag(CIF_SPAWNABLE));
    }
    // Eight requests at five an update need the two updates below, five and then three.
    s->Spawn(P3(0, 0, 0), 8, 100.0f, -1, nullptr);
    s->Update();
    s->Update();
    float first = 0.0f;
    for (int i = 0; i < 8; i++) {
        Opal* o = pool[i];
        ASSERT_EQ(o->GetState(), COLLECTABLE_SPAWNING) << i;
        const float dist = std::sqrt(o->target.x * o->target.x + o->target.z * o->target.z);
        // A radius of 100 scatters the items between half and one and a half times that distance,
        // and only their angles are evenly spaced.
        EXPECT_GE(dist, 50.0f) << i;
        EXPECT_LT(dist, 150.0f) << i;
        float a = std::atan2(o->target.x, o->target.z);
        if (i == 0) {
            first = a;
        }
        // Angles are taken relative to the first item, whose direction is not fixed. Adding two
        // full turns keeps the value positive for fmod: with the first at 170 degrees and the next
        // read as -145, the difference of -315 becomes 405 and then 45.
        float step = std::fmod(a - first + 2.0f * kTwoPi, kTwoPi);
        EXPECT_NEAR(step, (float)i * kTwoPi / 8.0f, 1e-3f) << i;
    }
    EXPECT_EQ(pool[8]->GetState(), COLLECTABLE_GONE);
}

TEST_F(OpalTest, TheSpawnerEmitsFiveAFrameAndRecyclesItsPoolInRotation) {
    CollectableSpawner* s = Spawner(30);
    std::vector<Opal*> pool = Pool(s);
    s->Spawn(P3(0, 0, 0), 12, 100.0f, -1, nullptr);
    // Twelve requests fall by five an update to 7 and 2, and the last update takes the remaining
    // two. This uses pool items 0 to 11, so the next burst starts at item 12.
    for (int want : {7, 2, 0}) {
        s->Update();
        EXPECT_EQ(s->GetQueued(), want);
    }
    // Index runs: 5, 6, 7 and all -1.
    s->Spawn(P3(0, 0, 0), 3, 100.0f, 5, nullptr);
    s->Update();
    EXPECT_EQ(pool[12]->GetTypeID(), 5);
    EXPECT_EQ(pool[13]->GetTypeID(), 6);
    EXPECT_EQ(pool[14]->GetTypeID(), 7);
    // A start index of -1 means no index and is not counted up, so all three items get -1.
    s->Spawn(P3(0, 0, 0), 3, 100.0f, -1, nullptr);
    s->Update();
    for (int i = 15; i < 18; i++) {
        EXPECT_EQ(pool[i]->GetTypeID(), -1) << i;
    }
    // A pool of 30 asked for 40 takes its ten oldest again.
    s->Spawn(P3(500, 0, 500), 40, 0.0f, 100, nullptr);
    // Eight updates at five each empty the queue of 40.
    for (int i = 0; i < 8; i++) {
        s->Update();
    }
    for (int i = 0; i < 30; i++) {
        // Eighteen items were used before the burst, so it starts at item 18. That item has k = 0
        // and is used again as request 30, ending with 130; item 28 has k = 10, is used once and
        // keeps 110; item 0 has k = 12 and keeps 112.
        const int k = (i + 30 - 18) % 30;   // this item's first use in the burst
        const int last = k < 10 ? k + 30 : k; // the ten oldest of the burst were used again
        EXPECT_EQ(pool[i]->GetTypeID(), 100 + last) << i;
    }
}

TEST_F(OpalTest, AFullRingDropsItsOldestRequests) {
    CollectableSpawner* s = Spawner(30);
    std::vector<Opal*> pool = Pool(s);
    s->Spawn(P3(0, 0, 0), 60, 100.0f, 0, nullptr);
    // The ring holds 50, so of the requests numbered 0 to 59 the newest 50 stay, and the first one
    // emitted carries 10.
    EXPECT_EQ(s->GetQueued(), 50);
    s->Update();
    EXPECT_EQ(pool[0]->GetTypeID(), 10) << "the first ten were dropped";
}

TEST_F(OpalTest, ACutsceneOffsetMovesEveryPooledItem) {
    CollectableSpawner* s = Spawner(4);
    std::vector<Opal*> pool = Pool(s);
    // Just one of the four is spawned; the other three are still gone, and the offset must move
    // them as well.
    s->Spawn(P3(0, 0, 0), 1, 100.0f, -1, nullptr);
    s->Update();
    std::vector<float> before;
    for (Opal* o : pool) {
        before.push_back(o->position.z);
    }
    PXT_Message_PropOffsetPos offset;
    offset.Init(P3(0, 0, 100));
    s->Message(&offset);
    for (size_t i = 0; i < pool.size(); i++) {
        EXPECT_FLOAT_EQ(pool[i]->position.z, before[i] + 100.0f) << i;
    }
}

TEST_F(OpalTest, APoolPassesOverAnItemThatHasGone) {
    QESceneManager::PropResolver_Init();
    std::vector<Opal*> placed;
    for (int i = 0; i < 3; i++) {
        placed.push_back(MakeOpal(3000.0f + (float)i));
        // The pool finds its items by id through the resolver, so the ids and entries are in place
        // before the pool is resolved.
        placed.back()->id = 100 + i;
        QESceneManager::PropResolver_Add(placed.back(), "opal");
    }
    CollectableSpawner* s = Make<CollectableSpawner>(Type<CollectableSpawnerDescriptor>("propName = Opal\n"));
    s->ResolvePool(opalType);
    // These pointers are taken before the removal, so the test can still look at the item that the
    // pool can no longer find.
    std::vector<Opal*> pool = Pool(s);
    ASSERT_EQ(pool.size(), 3u);
    // The middle one's chunk went: the resolver no longer knows its id.
    QESceneManager::PropResolver_Remove(pool[1]);
    s->Spawn(P3(0, 0, 0), 2, 100.0f, 0, nullptr);
    s->Update();
    EXPECT_EQ(pool[0]->GetTypeID(), 0);
    EXPECT_EQ(pool[1]->GetState(), COLLECTABLE_GONE) << "passed over";
    // Passing over an item uses up no request: the second one, with index 1, goes to the next item
    // that is found.
    EXPECT_EQ(pool[2]->GetTypeID(), 1);
    for (Opal* o : placed) {
        QESceneManager::PropResolver_Remove(o);
        o->id = 0;
    }
    QESceneManager::PropResolver_Deinit();
}

TEST_F(OpalTest, ASpawnerWithoutAPoolDropsItsRequests) {
    CollectableSpawner* s = Make<CollectableSpawner>(Type<CollectableSpawnerDescriptor>("propName = Nothing\n"));
    s->ResolvePool(nullptr);
    s->Spawn(P3(0, 0, 0), 7, 100.0f, -1, nullptr);
    // Seven requests would need two updates even with a pool, so the queue empties at the usual
    // pace or faster.
    s->Update();
    s->Update();
    EXPECT_EQ(s->GetQueued(), 0);
    // A type that is no collectable makes no pool either.
    s->ResolvePool(renderType);
    EXPECT_EQ(s->GetPoolSize(), 0);
}

} // namespace
