// Effects made by name and from pools: deferred creation of ref-point
// emitters (null in the LoadDone frame, filled at the next loading step,
// unknown names, cancelled on Deinit), the splash pool (the fourth request
// of three, play times at speeds 1 and 2, reuse), wood chunks, leaves and
// notes, and the emitters' switching by group and showing.
#include <gtest/gtest.h>

#include "game/effects/EffectsWorld.h"
#include "engine/render/model/Model.h"
#include "game/effects/particles/LeafEffect.h"
#include "game/effects/particles/RefPointParticle.h"
#include "game/effects/particles/WaterSplash.h"
#include "support/Golden.h"

namespace {

// Plays pooled and deferred effects frame by frame on top of EffectsWorld and checks when they
// start, end and can be used again. StartScene takes the section table below, and LoadChunk then
// fills pools or serves waiting emitter requests, so a scene has to be started before a chunk is
// loaded. Pooled instances stay in their descriptor's list and are told apart by IsDisabled alone,
// which is how the tests find free and playing entries. The leaf and note tests build their
// effects by hand instead, and the last test compares a drawn picture.
const char* const kSections = "[WaterSplash]\nalias = CLS_WaterSplash\n"
                              "[WoodChunks]\nalias = CLS_WoodChunks\nModel = WoodCrate\n"
                              "[Spark]\nalias = CLS_Recorder\n";

class PooledEffectsTest : public EffectsWorld {
protected:
    // Frames of every enabled instance of the type until none is, at most
    // limit; the frames taken.
    int PlayOut(QEPropDescriptor* d, int limit) {
        // The pass that finds nothing enabled is not counted: an effect that ends in its 38th
        // update is noticed in pass 39, and 38 is returned. A result equal to limit therefore
        // can't tell an effect that ended just then from one still playing, so callers choose a
        // limit well above the time they expect.
        for (int frame = 1; frame <= limit; frame++) {
            bool bAny = false;
            for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
                if (!p->IsDisabled()) {
                    p->Update();
                    bAny = true;
                }
            }
            // Stepped once a frame after all instances, not once for each, so the fragments' speed
            // does not depend on how many bursts are playing.
            PXShatter_Update();
            if (!bAny) {
                return frame - 1;
            }
        }
        return limit;
    }
};

TEST_F(PooledEffectsTest, SplashesComeFromTheirPoolAndGoBackWhenPlayed) {
    StartScene(kSections);
    LoadChunk("[WaterSplash] pool 3\n");
    WaterSplashDescriptor* d = (WaterSplashDescriptor*)scene.FindDescriptor("WaterSplash");
    ASSERT_NE(d, nullptr);
    int free = 0;
    for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
        free += p->IsDisabled() ? 1 : 0;
    }
    // Filling the pool leaves all its entries disabled; an enabled one here would make the later
    // counts wrong.
    EXPECT_EQ(free, 3);
    EXPECT_TRUE(d->Spawn(QEVector(0, 0, 0), 1.0f, 1.0f));
    EXPECT_TRUE(d->Spawn(QEVector(0, 0, 0), 1.0f, 1.0f));
    EXPECT_TRUE(d->Spawn(QEVector(0, 0, 0), 1.0f, 1.0f));
    EXPECT_FALSE(d->Spawn(QEVector(0, 0, 0), 1.0f, 1.0f)) << "the fourth of three";
    // (40 - 2) / 60 s at speed 1: 38 frames.
    EXPECT_EQ(PlayOut(d, 200), 38);
    // At speed 2 half as long (0.317 s), and at the place and scale asked.
    ASSERT_TRUE(d->Spawn(QEVector(5, 6, 7), 2.5f, 2.0f));
    WaterSplash* playing = nullptr;
    for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
        // Keeps the last enabled instance. Only one is playing at this point, so the result does
        // not depend on which entry the pool handed out.
        playing = p->IsDisabled() ? playing : (WaterSplash*)p;
    }
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->pModel, nullptr);
    EXPECT_NE(playing->pModel->GetAnimation(), nullptr) << "the splash model's own animation";
    EXPECT_FLOAT_EQ(playing->GetPos().y, 6.0f);
    EXPECT_FLOAT_EQ(playing->pLocalToWorld->m[0], 2.5f);
    EXPECT_EQ(PlayOut(d, 200), 19);
    // Speed 0 holds its entry.
    ASSERT_TRUE(d->Spawn(QEVector(0, 0, 0), 1.0f, 0.0f));
    // The result is the limit and not a play time: at speed 0 the animation never reaches its end,
    // so the entry is not given back.
    EXPECT_EQ(PlayOut(d, 300), 300);
}

TEST_F(PooledEffectsTest, WoodChunksBurstAndReturnWhenTheFragmentsSettle) {
    StartScene(kSections);
    LoadChunk("[WoodChunks] pool 2\n");
    WoodChunksDescriptor* d = (WoodChunksDescriptor*)scene.FindDescriptor("WoodChunks");
    ASSERT_NE(d, nullptr);
    WoodChunks* first = (WoodChunks*)d->pFirstInstance;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->pShatter, nullptr) << "the crate's f_ fragments";
    EXPECT_TRUE(d->Spawn(QEVector(0, 100, 0)));
    // The second burst is placed 50 units away along z, and both take an entry in the same frame,
    // which empties the pool of two.
    EXPECT_TRUE(d->Spawn(QEVector(0, 100, -50)));
    EXPECT_FALSE(d->Spawn(QEVector(0, 100, 0)));
    // The time is not fixed because it depends on how the fragments come to rest, so only bounds
    // are checked: more than half a second, and less than the limit, since PlayOut returns 1200
    // itself if a burst never ends.
    const int frames = PlayOut(d, 1200);
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 1200);
    EXPECT_TRUE(d->Spawn(QEVector(0, 100, 0))) << "reused";
}

// ------------------------------------------------------------- deferred

// A chunk-loading step: the ring is served around its section.
const char* const kStep = "[WaterSplash] pool 1\n";

// One owner model with one descriptor and one set of emitters. The descriptor holds the parsed
// lines, and the emitters are built from it by LoadDone, so a test calls Lines first, then
// LoadDone, then a loading step before it touches a prop.
class RefPointTest : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        StartScene(kSections);
        model = Model::Create("Owner");
        ASSERT_NE(model, nullptr);
        models.push_back(model);
        desc.Init();
        emitters.Init();
    }
    // Undone in the reverse order of SetUp: the emitters go before the descriptor they were built
    // from, and both before the world that holds the props and the model.
    void TearDown() override {
        emitters.Deinit();
        desc.Deinit();
        EffectsWorld::TearDown();
    }
    void Lines(const std::string& text) {
        // The parsed text is kept in a member, so it lives as long as the descriptor that was
        // loaded from it; another call replaces it.
        lines = std::make_unique<CompiledIni>();
        lines->Load(text);
        for (QEIniLine* l = lines->ini.GetFirstLine(); l && !l->IsEndMarker(); l = lines->ini.GetNextLine(l)) {
            EXPECT_TRUE(desc.LoadLine(l)) << l->GetFieldName();
        }
    }
    // The index counts emitters made, not lines read: with a line skipped for its missing
    // reference point, Emitter(1) belongs to the third line. The cast is unchecked and holds only
    // for the Spark section, whose alias is the recorder class. Null until a loading step has
    // served the request.
    RecorderProp* Emitter(int i) { return (RecorderProp*)emitters.pEmitters[i].pProp; }

    Model* model = nullptr;
    RefPointParticleDescriptor desc;
    RefPointParticle emitters;
    std::unique_ptr<CompiledIni> lines;
};

TEST_F(RefPointTest, EmittersArriveAtTheNextLoadingStepAndSwitchByGroup) {
    Lines("particle = Spark r_exhaust 2 true\n"
          "particle = Spark r_missing 2 true\n"
          "particle = Spark r_wing 2 false\n"
          "particle = Nowhere r_wing 5 true\n"
          "particleBias = 0\n");
    // Only the particle lines count; the particleBias line sets a value and adds no entry.
    ASSERT_EQ(desc.lineCount, 4);
    emitters.LoadDone(&desc, model);
    ASSERT_EQ(emitters.emitterCount, 3) << "no emitter for a missing reference point";
    EXPECT_EQ(Emitter(0), nullptr) << "null in the LoadDone frame";
    // Everything before the props arrive is skipped, not dereferenced.
    emitters.Enable(true, -1);
    emitters.Show(true);
    emitters.Update(model);
    // Any chunk will do here: the load itself serves the waiting requests, and the splash pool is
    // just something to load.
    LoadChunk(kStep);
    ASSERT_NE(Emitter(0), nullptr);
    ASSERT_NE(Emitter(1), nullptr);
    EXPECT_EQ(Emitter(2), nullptr) << "a name without a section or class";
    // Resolve gives each emitter the start state of its own line: 277 goes to the one that ends in
    // true, 278 to the one that ends in false. The Enable(true, -1) made while the props were null
    // left no trace, or the second would have started on.
    emitters.Resolve(&desc, model, 0x81);
    EXPECT_EQ(Emitter(0)->ids, (std::vector<int>{277}));
    EXPECT_EQ(Emitter(1)->ids, (std::vector<int>{278}));
    EXPECT_EQ(Emitter(0)->flags, 0x81u);
    // The box reaches one radius to each side of the point: a radius of 12 gives a minimum of -12
    // and a size of 24.
    EXPECT_FLOAT_EQ(Emitter(0)->pBoundingVolume->min.x, -12.0f) << "the reference point's radius";
    EXPECT_FLOAT_EQ(Emitter(0)->pBoundingVolume->size.y, 24.0f);

    model->SetPosition(QEVector(1000, 0, 0));
    emitters.Update(model);
    EXPECT_FLOAT_EQ(Emitter(0)->GetPos().x, 1000.0f);
    // The model moved along x only, so the 30 is the reference point's own height on the model.
    EXPECT_FLOAT_EQ(Emitter(0)->GetPos().y, 30.0f);
    EXPECT_FLOAT_EQ(Emitter(1)->GetPos().x, 0.0f) << "an emitter that is off stays";

    Emitter(0)->ids.clear();
    Emitter(1)->ids.clear();
    // A group number switches one emitter, while -1 switches them all. Both emitters carry group
    // 2, so the second one's empty record shows that it was not addressed.
    emitters.Enable(false, 2); // the first of group 2 only
    EXPECT_EQ(Emitter(0)->ids, (std::vector<int>{278}));
    EXPECT_TRUE(Emitter(1)->ids.empty());
    // All on, then the first of group 2 off again: this leaves emitter 0 off and emitter 1 on, the
    // mixed state that the Show checks below need.
    emitters.Enable(true, -1);
    emitters.Enable(false, 2);
    Emitter(0)->ids.clear();
    Emitter(1)->ids.clear();
    // Hiding sends 278 to both, but showing again sends 277 only to emitter 1. Show has to
    // remember each emitter's own switch, or hiding an owner for a moment would turn on what had
    // been turned off.
    emitters.Show(false);
    emitters.Show(true);
    EXPECT_EQ(Emitter(0)->ids, (std::vector<int>{278, 278}));
    EXPECT_EQ(Emitter(1)->ids, (std::vector<int>{278, 277})) << "back: exactly those that are on";
}

TEST_F(RefPointTest, AnOwnerGoneBeforeTheStepIsNotWrittenInto) {
    Lines("particle = Spark r_exhaust 1 true\n");
    emitters.LoadDone(&desc, model);
    ASSERT_EQ(emitters.emitterCount, 1);
    const size_t before = scene.props.size();
    // Deinit comes while the request still waits. If it stayed queued, the step would create the
    // Spark as well, giving two new props instead of one, and would hand it to an owner that is
    // gone.
    emitters.Deinit();
    LoadChunk(kStep);
    EXPECT_EQ(scene.props.size(), before + 1) << "the step's splash only: the request went with its owner";
}

TEST_F(RefPointTest, BiasDrawsEachInstancesShare) {
    std::string text = "particleBias = 0.5\n";
    for (int i = 0; i < 40; i++) {
        text += "particle = Spark r_wing 1 true\n";
    }
    Lines(text);
    emitters.LoadDone(&desc, model);
    RefPointParticle other;
    other.Init();
    other.LoadDone(&desc, model);
    // At a bias of 0.5 about 20 of the 40 lines are kept, with a deviation of about 3, so these
    // bounds leave room for chance but still catch a bias that keeps all or none.
    EXPECT_GT(emitters.emitterCount, 8);
    EXPECT_LT(emitters.emitterCount, 32);
    bool bDiffer = false;
    for (int i = 0; i < 40; i++) {
        // pKept has an entry for each line, also for lines that got no emitter, so it is indexed
        // by line up to 40 and not by emitterCount.
        bDiffer = bDiffer || emitters.pKept[i] != other.pKept[i];
    }
    EXPECT_TRUE(bDiffer) << "drawn anew for each instance";
    // A local set that TearDown does not know of, so its waiting requests have to be cancelled
    // here.
    other.Deinit();
}

// ------------------------------------------------------- leaves and notes

class LeafTest : public EffectsWorld {
protected:
    // Takes an effect through the steps of a loaded prop in their order, with the descriptor set
    // before Init. The effects list owns the result, so the pointer is good until TearDown, and E
    // has to derive from LeafEffect.
    template <class E> E* Make() {
        E* e = new E();
        type.Init();
        e->pDescriptor = &type;
        e->Init();
        e->CreateGeometry();
        e->LoadDone();
        e->Resolve();
        effects.emplace_back(e);
        return e;
    }
    void TearDown() override {
        for (auto& e : effects) {
            e->Deinit();
        }
        effects.clear();
        EffectsWorld::TearDown();
    }
    // Frames until the effect has no record left (at most limit).
    static int Live(LeafEffect* e, int limit) {
        int frames = 0;
        while (e->Count() > 0 && frames < limit) {
            e->Update();
            frames++;
        }
        return frames;
    }
    QEPropDescriptor type;
    std::vector<std::unique_ptr<LeafEffect>> effects;
};

TEST_F(LeafTest, LeavesLiveUntilTheGroundOrTwentyAndAHalfSeconds) {
    LeafEffect* leaves = Make<LeafEffect>();
    ASSERT_NE(leaves->pModel, nullptr);
    EXPECT_TRUE(leaves->Spawn(QEVector(0, 100, 0), false, 0.0f)); // 100 above the floor
    EXPECT_NEAR(leaves->chunks.firstUsed->timeLeft, 1.57143f, 1e-4f);
    // 1.57143 s is 94.3 frames, so with one frame of tolerance only 94 or 95 updates pass.
    EXPECT_NEAR(Live(leaves, 2000) / 60.0f, 1.57143f, 1.0f / 60.0f);
    EXPECT_TRUE(leaves->Spawn(QEVector(3000, 100, 0), false, 0.0f)); // over a void
    EXPECT_FLOAT_EQ(leaves->chunks.firstUsed->timeLeft, 20.5f);
    leaves->Reset();
    EXPECT_TRUE(leaves->Spawn(QEVector(0, 100, 0), false, 10.0f));
    EXPECT_FLOAT_EQ(leaves->chunks.firstUsed->timeLeft, 10.0f) << "a life in seconds";
    // Darker every frame of its last second.
    leaves->chunks.firstUsed->timeLeft = 0.9f;
    // Starts above any alpha, so the first comparison cannot fail for want of an earlier value.
    float last = 2.0f;
    for (int i = 0; i < 20; i++) {
        leaves->Update();
        EXPECT_LT(leaves->chunks.firstUsed->colour.w, last);
        last = leaves->chunks.firstUsed->colour.w;
    }
    // "Spawn" 255 drops one at the message's point.
    leaves->Reset();
    BaseEffectMessage m;
    m.Init(QEVector(7, 50, 8));
    leaves->Message(&m);
    ASSERT_EQ(leaves->Count(), 1);
    EXPECT_FLOAT_EQ(leaves->chunks.firstUsed->position.x, 7.0f);
}

TEST_F(LeafTest, FullListsDropTheNextAndNotesRiseAtMostTwoHundred) {
    LeafEffect* leaves = Make<LeafEffect>();
    for (int i = 0; i < 200; i++) {
        EXPECT_TRUE(leaves->Spawn(QEVector(0, 100, 0), true, 5.0f));
    }
    EXPECT_FALSE(leaves->Spawn(QEVector(0, 100, 0), true, 5.0f)) << "the 201st";
    EXPECT_EQ(leaves->Count(), 200);

    MusicalNoteEffect* notes = Make<MusicalNoteEffect>();
    EXPECT_GE(notes->song1, 0);
    EXPECT_GE(notes->song2, 0);
    for (int i = 0; i < 41; i++) {
        notes->Spawn(QEVector(0, 0, 0), QEVector(0, 10, 0), QEVector(1, 1, 1, 1));
    }
    EXPECT_EQ(notes->Count(), 40) << "the 41st";
    notes->Update();
    for (LeafChunkStruct* c = notes->chunks.firstUsed; c < notes->chunks.end; c++) {
        EXPECT_LE(c->velocity.y, 200.0f);
        EXPECT_GT(c->velocity.y, 199.0f);
        // The kind is kept as a float and cut to a whole number, so 2.9 still counts as kind 2.
        EXPECT_LT((int)c->noteKind, 3);
    }
    notes->Draw(); // each kind shows its sub-objects
    // One update already ran above, so the notes go in their 211th update in all.
    EXPECT_EQ(Live(notes, 1000), 210) << "3.5 s";
}

} // namespace

// ---------------------------------------------------------------- picture

namespace {

// Takes Make, the shared type and the clean-up from LeafTest; the splash is not in that list, so
// the test ends it itself.
class EffectModelsPicture : public LeafTest {};

// Left to right: a splash at frame 20 of its animation (spread wide and
// flattened), three leaves turned as they tumble, and three notes, one of
// each kind (the first sub-object, the second beside it, both).
TEST_F(EffectModelsPicture, SplashLeavesAndNotesDrawTheirModels) {
    view.SetCameraLookAt(QEVector(0, 3, -12), QEVector(0, 0.5f, 0));
    view.Use();
    WaterSplash splash;
    type.Init();
    splash.pDescriptor = &type;
    splash.Init();
    splash.Spawn(QEVector(-4, 0, 0), 1.0f, 1.0f);
    Frames(&splash, 18); // frame 2 + 18
    ASSERT_NE(splash.pModel, nullptr);

    LeafEffect* leaves = Make<LeafEffect>();
    for (int i = 0; i < 3; i++) {
        leaves->Spawn(QEVector(-0.5f + 0.9f * (float)i, 1.5f + 0.6f * (float)i, 0), false, 5.0f);
    }
    // Two frames: leaves fall at up to 100 units a second, far in this
    // world of unit boxes.
    Frames(leaves, 2);
    MusicalNoteEffect* notes = Make<MusicalNoteEffect>();
    for (int kind = 0; kind < 3; kind++) {
        notes->Spawn(QEVector(2.5f + 0.3f * (float)kind, 2.5f - 1.8f * (float)kind, 0), QEVector(0, 0, 0),
                     QEVector(1, 1, 1, 1));
        // The newest record sits at firstUsed, so this has to follow its own Spawn directly.
        // Fixing the kind and stopping the spin keeps the picture free of what Spawn chose; the
        // notes get no update before the draw and stand where they were placed.
        notes->chunks.firstUsed->noteKind = (float)kind;
        notes->chunks.firstUsed->angularVelocity[0] = notes->chunks.firstUsed->angularVelocity[1] =
            notes->chunks.firstUsed->angularVelocity[2] = 0.0f;
    }
    splash.Draw();
    leaves->Draw();
    notes->Draw();
    Golden_ExpectEfbPicture("effects_models.png");
    splash.Deinit();
}

} // namespace
