// Model shatter in a small world: a floor at y 0, plain on the left and a
// sinking "mud" material (flag 2) from x 50 on; crates with fragment
// sub-objects. Records: adding, fading, the model whole again or its
// remains, bouncing, sinking, the live list, the sound gap, slow motion and
// paused frames. PXShatter2: the ten pools, the fifty-fragment limit, the
// visible list of each state and bouncing in world space.
#include "framework/physics/PXShatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "ShatterModels.h"
#include "engine/collision/CollisionWorld.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/physics/PXShatter2.h"
#include "framework/sound/PXSoundInternal.h"
#include "support/TexFiles.h"

namespace {

const float kDt = 1.0f / 60.0f;
// These indices follow the order in which CrateModel adds its boxes: body, rubble, then f_0
// onward, so fragment i is sub-object 2 + i.
const int kBody = 0, kRubble = 1, kFirstFragment = 2;

class ShatterWorld : public CollisionWorld {
protected:
    void SetUp() override {
        std::vector<SoupTri> tris;
        // The two floors meet at x 50 and differ only in their last argument, so a crate at x 0
        // lands on one and a crate at x 75 on the other.
        FloorTris(&tris, -100, -100, 50, 100, 0, nullptr, 0);
        FloorTris(&tris, 50, -100, 200, 100, 0, nullptr, 1);
        AddCgr("yard_all", tris, 25);
        AddFile("crate.tex", FlatTexture(8, 8, 200));
        AddModel("Crate", CrateModel(4));
        // Two fragments more than the fifty that may fly, so that fragments 50 and 51 show what
        // happens to the surplus.
        AddModel("Big", CrateModel(52));
        AddModel("Rock", BoxModel({"crate"}, {{0}}));
        BeginWorld();
        ManagerOf({"yard"});
        PXShatter_Init();
        PXShatter2::InitModule();
        gUpdateTimeDelta = kDt;
    }
    // Undone in the reverse order of SetUp: both shatter modules close before the base class takes
    // down the world they were started in.
    void TearDown() override {
        PXShatter2::DeinitModule();
        PXShatter_Deinit();
        gUpdateTimeDelta = 0.0f;
        CollisionWorld::TearDown();
    }
    Model* Crate(float x, float y, const char* name = "Crate") { return Place(name, At(x, y, 0)); }
    // Advances the PXShatter records only. PXShatter2 objects are stepped one at a time through
    // their own Update.
    static void Frames(int n) {
        for (int i = 0; i < n; i++) {
            PXShatter_Update();
        }
    }
    static bool Shown(Model* m, int i) { return m->IsSubObjectEnabled(SUBOBJECT_MESH, i); }
};

TEST_F(ShatterWorld, AddingNeedsFragmentsAndAFreeRecord) {
    EXPECT_EQ(PXShatter_Add(Place("Rock", At(0, 0, 0)), 100, 0.5f, 3, 0), nullptr) << "no \"f_\" sub-object";
    EXPECT_EQ(PXShatter_GetFreeCount(), PXSHATTER_MAX_RECORDS);
    Model* m = Crate(0, 5);
    // Gravity 100, bounce 0.5 and a life of 3 s; the fade, bounce and timing checks in the later
    // tests are worked out from these three values.
    PXShatter* s = PXShatter_Add(m, 100, 0.5f, 3, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetNumberOfFragments(), 4);
    EXPECT_EQ(s->sinkMask, 0u);
    EXPECT_EQ(s->ignoreFlags, 0);
    EXPECT_EQ(s->remainsSubObject, -1);
    EXPECT_EQ(s->bFadeOut, 1);
    EXPECT_TRUE(Shown(m, kBody)) << "the model stays whole";
    for (int i = 0; i < 4; i++) {
        EXPECT_FALSE(Shown(m, kFirstFragment + i));
        // The model holds a pointer to the matrix inside the record, not a copy. Removing the
        // record must therefore clear the pointer, or the model would go on reading a matrix that
        // belongs to a free record.
        EXPECT_EQ(m->ppCustomLocalMatrices[kFirstFragment + i], &s->GetPiece(i)->matrix);
    }
    std::vector<PXShatter*> more;
    // Starts at 1 because s already holds a record. All of them share one model, so what runs out
    // here is records and not models.
    for (int i = 1; i < PXSHATTER_MAX_RECORDS; i++) {
        more.push_back(PXShatter_Add(m, 100, 0.5f, 3, 0));
        ASSERT_NE(more.back(), nullptr) << i;
    }
    EXPECT_EQ(PXShatter_Add(m, 100, 0.5f, 3, 0), nullptr) << "every record taken";
    for (PXShatter* r : more) {
        PXShatter_Remove(r);
    }
    PXShatter_Remove(s);
    EXPECT_EQ(PXShatter_GetFreeCount(), PXSHATTER_MAX_RECORDS);
    EXPECT_EQ(m->ppCustomLocalMatrices[kFirstFragment], nullptr) << "removal unhooks the fragments";
}

TEST_F(ShatterWorld, FadesOverTheLastSecondThenTheModelIsWholeOrShowsItsRemains) {
    // -1 stands for a model without remains, which fades and comes back whole; with kRubble the
    // rubble stays in view for good.
    for (int remains : {-1, kRubble}) {
        Model* m = Crate(remains < 0 ? 0.0f : 20.0f, 5);
        m->EnableSubObject(SUBOBJECT_MESH, kRubble, false, SUBOBJECT_FLAG_HIDDEN); // as its owner keeps it
        PXShatter* s = PXShatter_Add(m, 100, 0.5f, 3, 0);
        ASSERT_NE(s, nullptr);
        // Set before Explode, which already shows the remains in its own call, before any update.
        s->remainsSubObject = remains;
        s->Explode(nullptr, 0, 0, false, 0);
        EXPECT_EQ(PXShatter_GetLiveCount(), 1);
        EXPECT_FALSE(Shown(m, kBody));
        EXPECT_EQ(Shown(m, kRubble), remains >= 0);
        EXPECT_TRUE(Shown(m, kFirstFragment));
        // 150 of the 180 frames of life leave 0.5 s, so the alpha is 0.5; 15 more leave 0.25 s and
        // 0.25. With remains the alpha stays 1, because the colour belongs to the whole model and
        // would fade the rubble too.
        Frames(150); // 2.5 s
        EXPECT_NEAR(m->colour[3], remains < 0 ? 0.5f : 1.0f, 0.03f) << remains;
        Frames(15);
        EXPECT_NEAR(m->colour[3], remains < 0 ? 0.25f : 1.0f, 0.03f);
        // 185 frames in all, or 3.08 s: just past the life of 3 s, so the record has left the live
        // list by itself.
        Frames(20);
        EXPECT_EQ(PXShatter_GetLiveCount(), 0) << remains;
        EXPECT_FALSE(s->IsActive());
        EXPECT_EQ(Shown(m, kBody), remains < 0) << remains;
        EXPECT_EQ(Shown(m, kRubble), remains >= 0);
        EXPECT_FALSE(Shown(m, kFirstFragment));
        if (remains < 0) {
            EXPECT_EQ(m->colour[3], 1.0f);
            EXPECT_EQ(s->GetPiece(0)->offset.y, 0.0f) << "at rest again";
        }
        PXShatter_Remove(s);
    }
}

// The world y of a fragment's centre (the models are not turned).
float FragmentY(Model* m, PXShatter* s, int i) { return m->GetLocalToWorld()->m[13] + s->GetLocalFragmentPosition(i).y; }

TEST_F(ShatterWorld, PiecesBounceOffPlainGroundAndSinkIntoMarkedGround) {
    const struct {
        float x;
        bool bSinks;
    } cases[] = {{0.0f, false}, {75.0f, true}};
    for (const auto& c : cases) {
        Model* m = Crate(c.x, 5);
        PXShatter* s = PXShatter_Add(m, 100, 0.5f, 3, 0);
        ASSERT_NE(s, nullptr);
        s->Explode(nullptr, 0, 0, false, 0);
        // Marked after the start: the ground found on the way down marks the
        // piece (marked from the start, a piece's next ground look-up would
        // give it the far plane at once).
        s->sinkMask = 2;
        PXShatter::PieceStruct* p = s->GetPiece(0);
        float before = 0.0f;
        bool bContact = false;
        // The cap of 120 frames, 2 s, keeps a piece that never meets the ground from hanging the
        // test, and ends well before the record's life does.
        for (int f = 0; f < 120 && !bContact; f++) {
            // The contact step adds its own gravity before it reflects the speed, so the check
            // needs the value from before the update. With -20 here the step reaches -21.67 and
            // leaves +10.83.
            before = p->velocity.y;
            PXShatter_Update();
            bContact = p->velocity.y >= 0.0f;
        }
        ASSERT_TRUE(bContact) << c.x;
        const float radius = 0.25f; // (0.5 + 0.5 + 0.5) / 6
        if (c.bSinks) {
            EXPECT_EQ(p->velocity.y, 0.0f);
            EXPECT_NEAR(FragmentY(m, s, 0), radius - 1.0f, 1e-3f) << "stopped, sunk by 1";
            Frames(30);
            // Half a second later the centre must be at least another 0.5 down: from -0.75 at the
            // contact to below -1.25.
            EXPECT_LT(FragmentY(m, s, 0), radius - 1.5f) << "and sinking on";
        } else {
            // The step's speed along the normal, reflected and scaled.
            EXPECT_NEAR(p->velocity.y, -0.5f * (before - 100.0f * kDt), 1e-2f);
            EXPECT_GE(FragmentY(m, s, 0), radius - 1e-3f);
            // Kept above the ground while more than a second is left...
            float lowest = 1e9f;
            // From rest, a fall of 5 under gravity 100 takes about 19 frames, so 100 more end near
            // 1.98 s, just before the last second begins. A longer loop would run into the time
            // when the ground no longer holds the piece.
            for (int f = 0; f < 100; f++) {
                PXShatter_Update();
                lowest = std::fmin(lowest, FragmentY(m, s, 0));
            }
            EXPECT_GE(lowest, radius - 0.2f);
            // ...and not in the last second.
            while (s->time < s->life - 0.5f) {
                // Halfway through the last second the piece has had 0.5 s without ground, enough
                // to fall well below -1. The record must still be live here, since its position is
                // read next.
                PXShatter_Update();
            }
            EXPECT_LT(FragmentY(m, s, 0), -1.0f);
        }
        PXShatter_Remove(s);
    }
}

TEST_F(ShatterWorld, TheLiveListHoldsSixty) {
    Model* m = Crate(0, 5);
    std::vector<PXShatter*> records;
    // The <= makes one record more than the live list holds, so the last one can be refused for
    // want of a live place and not of a record.
    for (int i = 0; i <= PXSHATTER_MAX_LIVE; i++) {
        records.push_back(PXShatter_Add(m, 100, 0.5f, 3, 0));
        ASSERT_NE(records.back(), nullptr);
    }
    for (int i = 0; i < PXSHATTER_MAX_LIVE; i++) {
        EXPECT_TRUE(records[i]->Activate());
    }
    EXPECT_FALSE(records[PXSHATTER_MAX_LIVE]->Activate()) << "the 61st";
    EXPECT_FALSE(records[PXSHATTER_MAX_LIVE]->IsActive());
    EXPECT_EQ(PXShatter_GetLiveCount(), PXSHATTER_MAX_LIVE);
    EXPECT_TRUE(records[0]->Activate()) << "a flying record again takes no second place";
    EXPECT_EQ(PXShatter_GetLiveCount(), PXSHATTER_MAX_LIVE);
    // Removing a flying record must also give back its live place, or the refused record could not
    // start on the next line.
    PXShatter_Remove(records[3]);
    EXPECT_TRUE(records[PXSHATTER_MAX_LIVE]->Activate());
    for (PXShatter* r : records) {
        PXShatter_Remove(r);
    }
    EXPECT_EQ(PXShatter_GetLiveCount(), 0);
}

TEST_F(ShatterWorld, OneShatterSoundInATenthOfASecond) {
    // The sound layer's effect counter counts every play that reaches it.
    const PXSoundData saved = kdsData;
    kdsData.bEffectLimit = 1;
    // Far above the few plays made here, so a play that is not counted was held back by the
    // shatter gap and not by this limit.
    kdsData.effectLimit = 1000;
    kdsData.effectCount = 0;
    Model* m = Crate(0, 5);
    PXShatter* a = PXShatter_Add(m, 100, 0.5f, 3, 0);
    PXShatter* b = PXShatter_Add(m, 100, 0.5f, 3, 0);
    ASSERT_TRUE(a && b);
    a->Explode(nullptr, 1, 10, false, 7);
    b->Explode(nullptr, 1, 10, false, 7);
    EXPECT_EQ(kdsData.effectCount, 1) << "two explosions in one frame";
    // Five frames are 0.083 s, still inside the gap of 0.1 s; the two added below make 0.117 s,
    // which is past it.
    Frames(5);
    a->Explode(nullptr, 1, 10, false, 7);
    EXPECT_EQ(kdsData.effectCount, 1) << "within 0.1 s";
    Frames(2);
    // Placed right before the explosion that must be heard: a silent explosion may not start a new
    // gap, or b would stay mute.
    a->Explode(nullptr, 1, 10, false, 0);
    EXPECT_EQ(kdsData.effectCount, 1) << "sound 0 plays nothing";
    b->Explode(nullptr, 1, 10, false, 7);
    EXPECT_EQ(kdsData.effectCount, 2) << "the gap is over";
    // The sound layer's data is global, so the whole struct is put back for the tests that follow.
    kdsData = saved;
    PXShatter_Remove(a);
    PXShatter_Remove(b);
}

TEST_F(ShatterWorld, SlowMotionRunsAtAFifthAndAPausedFrameChangesNothing) {
    Model* m = Crate(0, 5);
    PXShatter* s = PXShatter_Add(m, 100, 0.5f, 3, 0);
    ASSERT_NE(s, nullptr);
    s->Explode(nullptr, 2, 10, true, 0);
    PXShatter_Update();
    // One frame advances the record by 0.2 / 60, about 0.0033 s. The slower step is written to the
    // global frame time during the record's update, so it must be restored or everything updated
    // later in the frame would slow down too.
    EXPECT_FLOAT_EQ(s->time, 0.2f * kDt);
    EXPECT_EQ(gUpdateTimeDelta, kDt) << "restored after the record's update";
    const QEVector3 offset = s->GetPiece(0)->offset;
    const Matrix matrix = s->GetPiece(0)->matrix;
    gUpdateTimeDelta = 0.0f;
    Frames(3);
    EXPECT_FLOAT_EQ(s->time, 0.2f * kDt);
    EXPECT_EQ(s->GetPiece(0)->offset.y, offset.y);
    EXPECT_EQ(memcmp(&matrix, &s->GetPiece(0)->matrix, sizeof(Matrix)), 0);
    // A frame time of zero is where a division by the step would turn 0 / 0 into NaN.
    EXPECT_FALSE(std::isnan(s->GetPiece(0)->velocity.y));
    PXShatter_Remove(s);
}

// ------------------------------------------------------------ PXShatter2

class Shatter2World : public ShatterWorld {
protected:
    void TearDown() override {
        // The objects go first, because they may still hold pools and the base TearDown closes the
        // module that owns those.
        for (PXShatter2& s : objects) {
            s.Deinit();
        }
        ShatterWorld::TearDown();
    }
    // The lists are in place before LoadDone, which applies the intact one at once: the tests see
    // the body shown and the rubble hidden without an update.
    PXShatter2* Object(Model* m) {
        objects.emplace_back();
        PXShatter2* s = &objects.back();
        s->Init();
        s->pIntactVisible = intact;
        s->pShatterVisible = shattered;
        s->pFinishedVisible = finished;
        s->LoadDone(m);
        return s;
    }
    // A deque, because emplace_back leaves its existing elements where they are; a vector could
    // move them and break the pointers that Object has handed out.
    std::deque<PXShatter2> objects;
    // The objects keep pointers to these three arrays, so they are members of the fixture and live
    // through its TearDown.
    unsigned short intact[2] = {1, kBody};
    unsigned short shattered[2] = {1, kRubble};
    unsigned short finished[2] = {1, kRubble};
};

TEST_F(Shatter2World, TenPoolsAndAnEleventhShatterFinishesAtOnce) {
    std::vector<PXShatter2*> all;
    for (int i = 0; i <= PXSHATTER2_POOLS; i++) {
        all.push_back(Object(Crate(10.0f * i, 5)));
        all.back()->Shatter(0, nullptr);
    }
    for (int i = 0; i < PXSHATTER2_POOLS; i++) {
        EXPECT_EQ(all[i]->state, 1) << i;
        EXPECT_NE(all[i]->pPool, nullptr);
    }
    // Without a pool the object skips the flight and goes straight to its finished state, so it
    // does not stay intact.
    EXPECT_EQ(all[PXSHATTER2_POOLS]->state, 2) << "no pool left";
    EXPECT_EQ(PXShatter2::GetFreePoolCount(), 0);
    // Reset gives the pool back in the call itself, with no update needed.
    all[0]->Reset();
    EXPECT_EQ(all[0]->state, 0);
    EXPECT_EQ(PXShatter2::GetFreePoolCount(), 1);
    // A finished object can shatter again without a Reset in between, now that a pool is free.
    all[PXSHATTER2_POOLS]->Shatter(0, nullptr);
    EXPECT_EQ(all[PXSHATTER2_POOLS]->state, 1);
}

TEST_F(Shatter2World, EachStateShowsItsListAndOnlyFiftyFragmentsFly) {
    Model* m = Crate(0, 5, "Big");
    PXShatter2* s = Object(m);
    s->power = 0.0f;
    s->gravity = 100.0f;
    EXPECT_EQ(s->GetFragmentCount(), 52);
    EXPECT_TRUE(Shown(m, kBody));
    EXPECT_FALSE(Shown(m, kRubble));
    EXPECT_FALSE(Shown(m, kFirstFragment));
    EXPECT_FALSE(m->HasFlag(MODEL_FLAG_CUSTOM_MATRICES));
    s->Shatter(0, nullptr);
    ASSERT_EQ(s->state, 1);
    EXPECT_TRUE(m->HasFlag(MODEL_FLAG_CUSTOM_MATRICES)) << "the hooked matrices are drawn";
    EXPECT_EQ(s->pPool->count, PXSHATTER2_MAX_FRAGMENTS);
    EXPECT_FALSE(Shown(m, kBody));
    EXPECT_TRUE(Shown(m, kRubble));
    const float y0 = s->GetFragmentPosition(0).y;
    float lowest = 1e9f;
    for (int f = 0; f < 120; f++) {
        s->Update();
        lowest = std::fmin(lowest, s->GetFragmentPosition(0).y);
    }
    // Fragment 49 is the last that flies. It lies in the crate's lowest layer, 0.25 above the
    // origin, and so starts at 5.25; below 5 it has really fallen.
    EXPECT_LT(s->GetFragmentPosition(49).y, 5.0f) << "fell";
    EXPECT_LT(lowest, y0);
    EXPECT_GE(lowest, 0.25f - 0.2f) << "kept above the ground";
    EXPECT_TRUE(Shown(m, kFirstFragment + 49));
    EXPECT_NE(m->ppCustomLocalMatrices[kFirstFragment + 49], nullptr);
    EXPECT_NE(m->ppCustomLocalMatrices[kFirstFragment + 49]->m[13], 0.0f) << "moved";
    EXPECT_FALSE(Shown(m, kFirstFragment + 50)) << "beyond fifty: left out";
    EXPECT_EQ(m->ppCustomLocalMatrices[kFirstFragment + 50], nullptr);
    // 190 frames in all, 3.17 s: the flight must still run after the first 120 and be over by now.
    for (int f = 0; f < 70; f++) {
        s->Update();
    }
    EXPECT_EQ(s->state, 2) << "after its life";
    EXPECT_EQ(s->pPool, nullptr);
    EXPECT_TRUE(Shown(m, kRubble));
    EXPECT_FALSE(Shown(m, kBody));
    EXPECT_EQ(m->ppCustomLocalMatrices[kFirstFragment], nullptr) << "unhooked";
    EXPECT_FALSE(m->HasFlag(MODEL_FLAG_CUSTOM_MATRICES));
    s->Reset();
    EXPECT_EQ(s->state, 0);
    EXPECT_EQ(s->alpha, 1.0f);
    EXPECT_TRUE(Shown(m, kBody));
    EXPECT_FALSE(Shown(m, kRubble));
}

TEST_F(Shatter2World, TheModelIsFlaggedNearWhileTheCameraIsWithinTheNearDistance) {
    Model* m = Crate(0, 5);
    PXShatter2* s = Object(m);
    s->nearDistance = 50.0f;
    const QEVector3 centre = ApplyMatrix(m->GetCentre(), m->GetLocalToWorld());
    struct Case {
        float away;
        bool bNear;
    } cases[] = {{49.0f, true}, {51.0f, false}, {400.0f, false}, {10.0f, true}};
    // The distances go near, far, far, near, so the flag has to be cleared and also set again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        view.SetCameraLookAt(centre + QEVector(0, 0, c.away), centre);
        view.Use();
        s->Draw();
        EXPECT_EQ(m->HasFlag(MODEL_FLAG_NEAR), c.bNear);
    }
    // The last case left the flag on. From 400 away a normal Draw would clear it, so finding it
    // still set shows that Draw stopped before the distance test.
    s->pIntactVisible = nullptr;
    view.SetCameraLookAt(centre + QEVector(0, 0, 400), centre);
    view.Use();
    s->Draw();
    EXPECT_TRUE(m->HasFlag(MODEL_FLAG_NEAR)) << "nothing to draw: left as it was";
}

} // namespace
