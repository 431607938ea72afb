// Particle systems: the pool's sizes and exhaustion, the chunk bookkeeping
// of create, destroy, iterate and PostUpdate, activation by -3 / -4 and by a
// global type, source systems, the dormant life timer, the quads written to
// the FIFO (vertex order, depth order, sub-textures, the subtractive colour),
// the standard system's motion, envelopes, floor and pause, and a picture of
// sorted textured particles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using Seen = gxtest::SeenVertex;
// The reference binds to the list that the vertex tap fills, so clearing it here empties the
// recorder's own storage and not a copy.
std::vector<Seen>& gSeen = gxtest::SeenVertices();

// A base system that counts its calls and moves nothing.
class CountingSystem : public QEBaseParticleSystem {
public:
    const char* GetName() override { return "CountingSystem"; }
    void EmitParticles() override { emits++; }
    void UpdateParticles() override { updates++; }
    // Counts the call, then either hands over to the base, whose result lets the running update go
    // on, or returns false, which ends that update before particles are emitted.
    bool OnTimeOut() override {
        timeOuts++;
        return bGoOnAfterTimeOut ? QEBaseParticleSystem::OnTimeOut() : false;
    }
    int emits = 0, updates = 0, timeOuts = 0;
    bool bGoOnAfterTimeOut = true;
};

// Fixture shared by the tests: a fresh pool, one view, one descriptor and two systems. A test
// fills in the descriptor, calls Start, creates particles, and then either reads the system's
// fields or draws with the vertex tap on and reads the recorded vertices through Drawn.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        view.Init();
        view.Use();
        // The time step is a global, so the old value is kept and put back in TearDown. Otherwise
        // a test that sets 0.5 would change the motion in whatever runs after it.
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        descriptor.Init();
        // 1400 particles at 24 to a chunk round up to 59 chunks, far more than the tests below use
        // unless they size the pool themselves.
        QEParticleSystem_InitModule(1400);
        gSeen.clear();
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        // Both systems give their chunks back before the pool itself goes away. In the other order
        // they would hand chunks to a pool that no longer exists.
        base.Deinit();
        standard.Deinit();
        QEParticleSystem_DeinitModule();
        // Materials go after the systems, and the current-material pointer is cleared afterwards
        // so that it can't be left pointing at a destroyed one.
        for (Material* m : materials) {
            m->Destroy();
        }
        Material::pCurrent = nullptr;
        View::pCurrentView = nullptr;
        gUpdateTimeDelta = savedDelta;
    }
    template <class S>
    S& Start(S& s) {
        // The descriptor has to be in place before Init. Init leaves the system inactive, and an
        // inactive system refuses to create particles, so the message follows last.
        s.pDescriptor = &descriptor;
        s.Init();
        s.SimpleMessage(QEPROP_MSG_UPDATE_ON);
        return s;
    }
    // A 16 x 16 texture of four 4-wide frames, each its own colour.
    Material* MakeMaterial(int blend) {
        std::vector<MaterialPixel> px(16 * 16);
        // One colour for each frame, picked by x / 4: columns 0 to 3 take the first, 12 to 15 the
        // last. A wrong sub-texture therefore shows up as a wrong colour in the picture.
        const MaterialPixel frame[4] = {{230, 60, 40, 255}, {60, 200, 60, 255}, {50, 90, 230, 255}, {240, 220, 60, 255}};
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++) {
                MaterialPixel p = frame[x / 4];
                // Solid in the middle of each frame, see-through at its edges.
                const bool bEdge = x % 4 == 0 || x % 4 == 3 || y < 3 || y > 12;
                p.a = bEdge ? 90 : 255;
                px[y * 16 + x] = p;
            }
        }
        Material* m = Material::CreateFromRawData("particles", nullptr, TEXTURE_RAW_RGBA8, 16, 16);
        m->SetAllPixels(px.data());
        m->flags |= MATERIAL_FLAG_NOFILTER;
        m->blend = blend;
        // Blended materials leave the depth buffer alone, so a see-through quad does not hide one
        // that is drawn after it.
        if (blend != MATERIAL_BLEND_OPAQUE) {
            m->flags |= MATERIAL_FLAG_NO_ZWRITE;
        }
        // The fixture's list owns the material from here on and TearDown destroys it, so a test
        // may ask for several and drop the pointers.
        materials.push_back(m);
        return m;
    }
    // Waits for the GPU work to finish before handing out the vertices. The result is a reference
    // to gSeen, so a later clear or draw also changes what an earlier caller holds.
    static const std::vector<Seen>& Drawn() {
        GXDrawDone();
        return gSeen;
    }
    static int Count(QEBaseParticleSystem& s) {
        int n = 0;
        // The record is the iteration's cursor, holding the current chunk and particle.
        // GetFirstParticle fills it in and GetNextParticle moves it on, from chunk to chunk.
        QEBaseParticleSystem::ParticleRec c;
        for (QEParticle* p = s.GetFirstParticle(&c); p; p = s.GetNextParticle(&c)) {
            n++;
        }
        return n;
    }
    static int ChunksOf(QEBaseParticleSystem& s) {
        int n = 0;
        for (QEParticleChunk* c = s.pChunkHead; c; c = c->pNext) {
            n++;
        }
        return n;
    }

    View view;
    QEBaseParticleSystemDescriptor descriptor;
    // Value-initialised, as the pool's props start cleared: tear-down ends
    // both, whichever the test started.
    CountingSystem base{};
    QEParticleSystem standard{};
    std::vector<Material*> materials;
    f32 savedDelta = 0;
};

// ------------------------------------------------------------------ pool

TEST_F(ParticleTest, PoolSizesRoundUpToChunksAndAnExhaustedPoolGivesNull) {
    const struct {
        // Rounding up at 24 to a chunk: 1 needs one chunk, 25 needs two, and 1400 / 24 = 58.3
        // needs 59. Zero and negative sizes give an empty pool.
        int maxParticles, chunks;
    } cases[] = {{1, 1}, {25, 2}, {1400, 59}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxParticles);
        // The first round sizes the pool anew on top of the one from SetUp, and TearDown deinits
        // once more after the last round, so both module calls are repeated in this test.
        QEParticleSystem_InitModule(c.maxParticles);
        EXPECT_EQ(gTotalNumChunks, c.chunks);
        EXPECT_EQ(QEParticleSystem_FreeChunkCount(), c.chunks);
        Start(base);
        // Uses up each slot of each chunk. For an empty pool the loop does not run, and the very
        // first CreateParticle below is the one that gets null.
        for (int i = 0; i < c.chunks * QEPARTICLE_CHUNK_SIZE; i++) {
            ASSERT_NE(base.CreateParticle(), nullptr) << i;
        }
        EXPECT_EQ(QEParticleSystem_FreeChunkCount(), 0);
        EXPECT_EQ(base.CreateParticle(), nullptr);
        EXPECT_EQ(base.AllocateParticle(), nullptr);
        EXPECT_EQ(base.particleCount, c.chunks * QEPARTICLE_CHUNK_SIZE) << "a refused particle changes nothing";
        EXPECT_EQ(base.chunkCount, c.chunks);
        base.Deinit();
        EXPECT_EQ(QEParticleSystem_FreeChunkCount(), c.chunks) << "Deinit gives every chunk back";
        QEParticleSystem_DeinitModule();
    }
}

TEST_F(ParticleTest, TheTwentyFifthParticleTakesASecondChunkAndTheFullOneMovesBehind) {
    Start(base);
    QEVector4 spawn = {1, 2, 3, 4};
    // The system keeps this address and reads it at each creation, so the local has to outlive the
    // CreateParticle calls that follow.
    base.pSpawnPosition = &spawn;
    for (int i = 0; i < 24; i++) {
        base.CreateParticle();
    }
    // The 24th particle filled this chunk, but with no other chunk in the list there is nothing to
    // move behind, so it is still the head.
    QEParticleChunk* first = base.pChunkHead;
    ASSERT_EQ(base.chunkCount, 1);
    EXPECT_EQ(first->count, 24u);
    // The only chunk is full, so a fresh one is taken from the pool and linked in front. The
    // particle lands in its slot 0.
    QEParticle* p = base.CreateParticle();
    ASSERT_EQ(base.chunkCount, 2);
    QEParticleChunk* second = base.pChunkHead;
    EXPECT_NE(second, first);
    EXPECT_EQ(p, &second->particles[0]);
    EXPECT_EQ(second->count, 1u);
    EXPECT_EQ(second->pNext, first);
    EXPECT_EQ(first->pPrev, second);
    EXPECT_EQ(p->pData, second->data[0]);
    EXPECT_EQ(p->position.x, 1.0f);
    EXPECT_EQ(p->position.w, 4.0f) << "all four words of the spawn position";
    EXPECT_EQ(p->colour.w, 1.0f);
    EXPECT_EQ(p->scale, 1.0f);

    // Filling the head moves it behind the chunk that follows, even a full
    // one: the head is the newest chunk until PostUpdate.
    for (int i = 0; i < 23; i++) {
        base.CreateParticle();
    }
    EXPECT_EQ(base.pChunkHead, first);
    EXPECT_EQ(first->pNext, second);
    // The comma makes the creation run before pChunkHead is read. Both chunks are full, so this
    // 49th particle opens a third one and the list is third, first, second.
    QEParticleChunk* third = (base.CreateParticle(), base.pChunkHead);
    EXPECT_EQ(third->count, 1u);
    // Make the last chunk one short: PostUpdate brings it to the front,
    // behind nothing, since a full chunk lies before it.
    QEBaseParticleSystem::ParticleRec c = {second, &second->particles[23]};
    EXPECT_EQ(base.DestroyParticle(&c), nullptr) << "the last particle of the last chunk ends the iteration";
    base.PostUpdate();
    EXPECT_EQ(base.pChunkHead, second);
    EXPECT_EQ(second->pNext, third);
    EXPECT_EQ(third->pNext, first);
    EXPECT_EQ(first->pNext, nullptr);
    // 23 in the second chunk, 1 in the third and 24 in the first: relinking the chunks lost no
    // particle.
    EXPECT_EQ(Count(base), 48);
}

TEST_F(ParticleTest, DestroyingDuringIterationKeepsDataBlocksAndReturnsEmptiedChunks) {
    Start(base);
    for (int i = 0; i < 29; i++) { // head: 5 particles, then one full chunk
        QEParticle* p = base.CreateParticle();
        // Both the record and its data block are tagged with i, so the checks below can tell
        // whether the two moved together.
        p->frame = (f32)i;
        *(int*)p->pData = 1000 + i;
    }
    QEParticleChunk* head = base.pChunkHead;
    ASSERT_EQ(head->count, 5u);
    const int freeBefore = QEParticleSystem_FreeChunkCount();

    // Slot 1 of five: the former last particle moves in with its own block
    // and is the next one visited.
    QEBaseParticleSystem::ParticleRec c;
    base.GetFirstParticle(&c);
    QEParticle* p = base.GetNextParticle(&c);
    void* destroyedBlock = p->pData;
    // The head holds particles 24 to 28 and the cursor stands on 25 in slot 1. Number 28 is moved
    // into that slot and returned, so a loop has to go on with this result; calling
    // GetNextParticle as well would skip it.
    QEParticle* next = base.DestroyParticle(&c);
    EXPECT_EQ(next, &head->particles[1]);
    EXPECT_EQ(next->frame, 28.0f);
    EXPECT_EQ(*(int*)next->pData, 1028);
    // The two block pointers are swapped, not just copied. With a plain copy slots 1 and 4 would
    // share one block, and the next particle created in slot 4 would overwrite the data of the one
    // in slot 1.
    EXPECT_EQ(head->particles[4].pData, destroyedBlock) << "the hole's block parks in the freed slot";
    EXPECT_EQ(head->count, 4u);

    // Emptying the head chunk: it goes back to the pool and the iteration
    // goes on with the next chunk's first particle.
    base.GetFirstParticle(&c);
    QEParticle* q = c.pParticle;
    // Four particles are left. Three destroys at slot 0 each pull the last one into the hole, so
    // the same address comes back each time.
    for (int i = 0; i < 3; i++) {
        q = base.DestroyParticle(&c);
        EXPECT_EQ(q, &head->particles[0]);
    }
    // Read the link now: the next destroy takes the head's last particle and sends the chunk back
    // to the pool, after which its links no longer belong to this list.
    QEParticleChunk* second = head->pNext;
    q = base.DestroyParticle(&c);
    EXPECT_EQ(q, &second->particles[0]);
    EXPECT_EQ(base.pChunkHead, second);
    EXPECT_EQ(second->pPrev, nullptr);
    EXPECT_EQ(QEParticleSystem_FreeChunkCount(), freeBefore + 1);
    EXPECT_EQ(base.chunkCount, 1);

    // Every block of a chunk stays one of its own, whatever moved.
    while (q) {
        q = base.DestroyParticle(&c);
    }
    EXPECT_EQ(base.particleCount, 0);
    EXPECT_EQ(base.pChunkHead, nullptr);
    EXPECT_EQ(base.GetFirstParticle(&c), nullptr);
    EXPECT_EQ(c.pChunk, nullptr);
    EXPECT_EQ(QEParticleSystem_FreeChunkCount(), gTotalNumChunks);
    // The destroys above swapped block pointers between slots, so a chunk can return to the pool
    // with them out of order. This one is taken straight from the pool, belongs to no system, and
    // must be given back by hand below.
    QEParticleChunk* again = QEParticleSystem_AllocChunk(0);
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < QEPARTICLE_CHUNK_SIZE; i++) {
        EXPECT_EQ(again->particles[i].pData, again->data[i]) << "a chunk taken again has its blocks in order";
    }
    QEParticleSystem_FreeChunk(again);
}

// ------------------------------------------------------ activity, sources

TEST_F(ParticleTest, MessagesStartAndStopAndAGlobalTypeStartsAtLoadDone) {
    base.pDescriptor = &descriptor;
    base.Init();
    EXPECT_EQ(base.pLocalToWorld, &base.matrix);
    EXPECT_EQ(base.CreateParticle(), nullptr) << "created inactive";
    base.Update();
    EXPECT_EQ(base.emits, 0);
    base.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    for (int i = 0; i < 30; i++) {
        base.CreateParticle()->position.x = (f32)i;
    }
    base.Update();
    EXPECT_EQ(base.emits, 1);
    EXPECT_EQ(base.updates, 1);
    base.SimpleMessage(QEPROP_MSG_UPDATE_ON); // again: nothing moves or goes
    EXPECT_EQ(base.particleCount, 30);
    // Particles 0 to 23 filled the first chunk and 24 to 29 went into the new head, so its slot 0
    // holds 24. Any other value would mean the second start message had reset or reordered
    // something.
    EXPECT_EQ(base.pChunkHead->particles[0].position.x, 24.0f);
    const int freeBefore = QEParticleSystem_FreeChunkCount();
    // Stopping destroys the particles and does not just freeze them. 30 particles sat in two
    // chunks, so the free count rises by two.
    base.SimpleMessage(QEPROP_MSG_UPDATE_OFF);
    EXPECT_FALSE(base.bActive);
    EXPECT_EQ(base.particleCount, 0);
    EXPECT_EQ(base.chunkCount, 0);
    EXPECT_EQ(QEParticleSystem_FreeChunkCount(), freeBefore + 2);

    const struct {
        u32 type;
        bool bActive;
    } types[] = {{QEPROP_TYPE_STATIC, false}, {QEPROP_TYPE_DYNAMIC, false}, {QEPROP_TYPE_GLOBAL, true}};
    for (const auto& t : types) {
        // Only the type bits are replaced; the other descriptor flags stay as they were.
        descriptor.flags = (descriptor.flags & ~(u32)QEPROP_TYPE_MASK) | t.type;
        base.Init();
        base.LoadDone();
        EXPECT_EQ(base.bActive, t.bActive) << t.type;
    }
}

TEST_F(ParticleTest, ASourceBoundSystemDrawsTheSourcesParticlesAtItsOwnMatrixAndColour) {
    Start(base);
    QEParticle* p = base.CreateParticle();
    p->position = QEVector(1, 2, 3);
    base.halfWidth = base.halfHeight = 1.0f;
    CountingSystem shadow;
    // Init with a source takes over the source's descriptor, which is why none is set here. Such a
    // system owns no particles, so creating and allocating give null and Update neither emits nor
    // moves anything.
    shadow.Init(&base);
    EXPECT_EQ(shadow.pDescriptor, &descriptor);
    EXPECT_EQ(shadow.pSource, &base);
    shadow.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    EXPECT_EQ(shadow.CreateParticle(), nullptr);
    EXPECT_EQ(shadow.AllocateParticle(), nullptr);
    shadow.Update();
    EXPECT_EQ(shadow.emits + shadow.updates, 0);
    shadow.matrix.SetTranslation(QEVector(10, 0, 0));
    shadow.colour = {1, 0.5f, 1, 1};
    shadow.fadeAlpha = 0.5f;
    plat::GX_SetVertexTap(gxtest::RecordVertices);
    shadow.Draw();
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 4u);
    // The particle's x of 1 less the half width 1, plus the shadow's own offset 10, gives 10; the
    // opposite corner is 1 + 1 + 10 = 12. The source's matrix plays no part.
    EXPECT_FLOAT_EQ(s[0].v.pos[0], 10.0f);
    EXPECT_FLOAT_EQ(s[3].v.pos[0], 12.0f);
    EXPECT_FLOAT_EQ(s[0].v.pos[1], 3.0f);
    // 0.5 x 255 = 127.5, and the fraction is cut off, not rounded.
    EXPECT_EQ(s[0].v.clr[0][1], 127.0f);
    EXPECT_EQ(s[0].v.clr[0][3], 127.0f) << "faded by the prop's fade alpha";
    EXPECT_EQ(shadow.drawTicks, 0u) << "the source's draw is not timed as this one's";
    // The shadow is a local that TearDown does not know, so it is ended here, while its source
    // still exists.
    shadow.Deinit();
}

TEST_F(ParticleTest, TheLifeTimerCallsOnTimeOutOnceItRunsOut) {
    Start(base);
    base.bLifeTimerRunning = true;
    // At 1/30 s a step the timer goes 0.05, 0.017, -0.017. An update looks at the time left before
    // it subtracts, so the second one ends below zero without a call and the third one makes it.
    base.timeLeft = 0.05f;
    base.Update();
    base.Update();
    EXPECT_EQ(base.timeOuts, 0);
    EXPECT_LT(base.timeLeft, 0.0f);
    base.Update();
    EXPECT_EQ(base.timeOuts, 1);
    EXPECT_FALSE(base.bLifeTimerRunning);
    EXPECT_EQ(base.timeLeft, 0.0f);
    EXPECT_TRUE(base.IsDisabled()) << "the base disables the prop";
    EXPECT_EQ(base.emits, 3) << "and the update goes on";

    base.bGoOnAfterTimeOut = false;
    base.bLifeTimerRunning = true;
    // Zero already counts as run out, so the very next update calls OnTimeOut.
    base.timeLeft = 0.0f;
    base.Update();
    EXPECT_EQ(base.timeOuts, 2);
    EXPECT_EQ(base.emits, 3) << "false ends that update";
}

// ---------------------------------------------------------------- drawing

TEST_F(ParticleTest, QuadsFaceTheCameraInStripOrderWithSubTexturesAndTints) {
    descriptor.numSubTextures = 4;
    // The reciprocal is a field of its own and has to match the count: it is the width of one
    // frame in u, here 1 / 4.
    descriptor.recipNumSubTextures = 0.25f;
    descriptor.pMaterial = MakeMaterial(MATERIAL_BLEND_OPAQUE);
    Start(base);
    base.halfWidth = 2.0f;
    base.halfHeight = 1.0f;
    QEParticle* p = base.CreateParticle();
    // The scale of 2 doubles the half sizes 2 and 1, so the corners lie 4 to the side and 2 up or
    // down from (5, 5).
    p->position = QEVector(5, 5, 10);
    p->frame = 5.7f; // frame 1 of 4
    p->scale = 2.0f;
    p->colour = {1, 0.5f, 0.25f, 1};
    // An opaque material is drawn in slot order, so p gives vertices 0 to 3 and q gives 4 to 7.
    QEParticle* q = base.CreateParticle();
    q->position = QEVector(0, 0, 10);
    q->rotation = 3.14159265f / 2; // right and up turned a quarter
    base.frameOffset = 2.0f;     // q: frame 2
    plat::GX_SetVertexTap(gxtest::RecordVertices);
    base.Draw();
    EXPECT_EQ(QE_GetVDMode(), (int)QE_VDMODE_POS_CLR_TEX);
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 8u);
    // The default camera: right +x, up +y. D1 = up h - right w, D2 = up h + right w.
    const f32 corners[4][2] = {{-4, 2}, {4, 2}, {-4, -2}, {4, -2}};
    const f32 uv[4][2] = {{0.75f, 0}, {1.0f, 0}, {0.75f, 1}, {1.0f, 1}}; // 5.7 + 2 = frame 7 & 3 = 3
    // The strip runs D1, D2, -D2, -D1 about the centre: top left, top right, bottom left, bottom
    // right.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(s[i].prim, GX_TRIANGLESTRIP);
        EXPECT_NEAR(s[i].v.pos[0], 5 + corners[i][0], 1e-5f) << i;
        EXPECT_NEAR(s[i].v.pos[1], 5 + corners[i][1], 1e-5f) << i;
        EXPECT_EQ(s[i].v.pos[2], 10.0f);
        EXPECT_EQ(s[i].v.tex[0][0], uv[i][0]) << i;
        EXPECT_EQ(s[i].v.tex[0][1], uv[i][1]) << i;
        EXPECT_EQ(s[i].v.clr[0][0], 255.0f);
        EXPECT_EQ(s[i].v.clr[0][1], 127.0f);
        EXPECT_EQ(s[i].v.clr[0][2], 63.0f);
    }
    // A quarter turn: U = -right, R = up; q's frame is 0 + 2.
    const f32 turned[4][2] = {{-1, -2}, {-1, 2}, {1, -2}, {1, 2}};
    // With half sizes 2 and 1, D1 = (-1, 0) x 1 - (0, 1) x 2 = (-1, -2) and D2 = (-1, 2). The
    // other two corners are their negatives.
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(s[4 + i].v.pos[0], turned[i][0], 1e-4f) << i;
        EXPECT_NEAR(s[4 + i].v.pos[1], turned[i][1], 1e-4f) << i;
    }
    EXPECT_EQ(s[4].v.tex[0][0], 0.5f);
    EXPECT_EQ(s[5].v.tex[0][0], 0.75f);

    // Frame 5.7 alone selects sub-texture 1.
    gSeen.clear();
    base.frameOffset = 0.0f;
    base.Draw();
    // Drawn waits for the draw to finish, so it has to come before the direct read of gSeen in the
    // next check.
    EXPECT_EQ(Drawn()[0].v.tex[0][0], 0.25f);
    EXPECT_EQ(gSeen[1].v.tex[0][0], 0.5f);
}

TEST_F(ParticleTest, AlphaMaterialsDrawEachChunkFarthestFirstAndOthersInSlotOrder) {
    const struct {
        int blend;
        bool bSorted;
    } cases[] = {{MATERIAL_BLEND_ALPHA, true}, {MATERIAL_BLEND_ADDITIVE, false}, {MATERIAL_BLEND_OPAQUE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        descriptor.pMaterial = MakeMaterial(c.blend);
        Start(base);
        base.halfWidth = base.halfHeight = 0.1f;
        // Chunk A (full, behind) holds depths 10 + (i * 7) % 24; chunk B,
        // the head, three particles nearer than all of them.
        for (int i = 0; i < 24; i++) {
            QEParticle* p = base.CreateParticle();
            // 7 and 24 have no common factor, so i x 7 % 24 takes each value from 0 to 23 once.
            // The depths cover 10 to 33 without a tie and in a mixed order: 10, 17, 24, 31, 14 and
            // so on.
            p->position = QEVector(0, 0, 10.0f + (f32)((i * 7) % 24));
            *(int*)p->pData = i;
        }
        const f32 near[3] = {3, 5, 4};
        for (f32 z : near) {
            // Chunk A is full, so the first of these opens chunk B in front of it.
            base.CreateParticle()->position = QEVector(0, 0, z);
        }
        gSeen.clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
        base.Draw();
        const auto& s = Drawn();
        ASSERT_EQ(s.size(), 27u * 4);
        std::vector<f32> depths;
        // The quads face the camera along z, so their four corners share one depth and the first
        // vertex is enough.
        for (size_t i = 0; i < s.size(); i += 4) {
            depths.push_back(s[i].v.pos[2]);
        }
        if (c.bSorted) {
            // Sorting works inside one chunk at a time. The head is drawn first although its
            // particles are nearer than all those in the full chunk, so the order over the whole
            // system is not farthest first.
            const f32 headOrder[3] = {5, 4, 3};
            for (int i = 0; i < 3; i++) {
                EXPECT_EQ(depths[i], headOrder[i]);
            }
            for (int i = 3; i < 27; i++) {
                EXPECT_EQ(depths[i], 33.0f - (f32)(i - 3)) << "the full chunk after the head, farthest first";
            }
            // Whole records move: each particle keeps its block.
            for (QEParticleChunk* k = base.pChunkHead->pNext; k; k = k->pNext) {
                for (u32 i = 0; i < k->count; i++) {
                    const int original = *(int*)k->particles[i].pData;
                    // The block still holds the creation number i, from which the depth can be
                    // worked out again. A sort that moved positions without their blocks would
                    // fail here.
                    EXPECT_EQ(k->particles[i].position.z, 10.0f + (f32)((original * 7) % 24));
                }
            }
        } else {
            for (int i = 0; i < 3; i++) {
                EXPECT_EQ(depths[i], near[i]);
            }
            EXPECT_EQ(depths[3], 10.0f);
            EXPECT_EQ(depths[4], 17.0f);
        }
        base.Deinit();
        plat::GX_SetVertexTap(nullptr);
    }
}

TEST_F(ParticleTest, SubtractiveQuadsCarryTheFadeInTheirColourWithAlpha255) {
    Material* m = MakeMaterial(MATERIAL_BLEND_SUBTRACTIVE);
    m->colour[3] = 0.5f; // the material's alpha scales its colour
    descriptor.pMaterial = m;
    Start(base);
    base.colour = {1, 1, 1, 0.8f};
    base.CreateParticle()->colour = {1, 0.5f, 0.25f, 0.5f};
    plat::GX_SetVertexTap(gxtest::RecordVertices);
    base.Draw();
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 4u);
    // Draw tints by the descriptor material's colour, then each channel is
    // system x particle x material (times its alpha) x the tinted alpha:
    // the tinted alpha is 0.8 x 0.5 (material alpha) x 0.5 (particle).
    const f32 a = 0.8f * 0.5f * 0.5f;
    // With a = 0.2 the red channel is 255 x 0.5 x 0.2 = 25.5, cut to 25; green gives 12 and blue
    // 6. The material's alpha counts twice, once in its colour and once in a.
    EXPECT_EQ(s[0].v.clr[0][0], std::floor(255.0f * 0.5f * a));
    EXPECT_EQ(s[0].v.clr[0][1], std::floor(255.0f * 0.5f * 0.5f * a));
    EXPECT_EQ(s[0].v.clr[0][2], std::floor(255.0f * 0.25f * 0.5f * a));
    EXPECT_EQ(s[0].v.clr[0][3], 255.0f);
}

TEST_F(ParticleTest, NothingIsDrawnWhileInactiveOrEmpty) {
    descriptor.pMaterial = MakeMaterial(MATERIAL_BLEND_ALPHA);
    Start(base);
    plat::GX_SetVertexTap(gxtest::RecordVertices);
    base.Draw();
    base.CreateParticle();
    // The flag is cleared directly because the stop message would also destroy the particle, and
    // then the second draw would only test the empty case again.
    base.bActive = false;
    base.Draw();
    EXPECT_TRUE(Drawn().empty());
}

// -------------------------------------------------------- standard system

TEST_F(ParticleTest, DefaultsFallAt4000AndDieOnTheFirstUpdatePastTenSeconds) {
    Start(standard);
    gUpdateTimeDelta = 0.5f;
    QEParticle* p = standard.CreateParticle();
    EXPECT_EQ(p->colour.w, 1.0f);
    // The index names the row the particle is heading for, so a new one starts at 1, not 0.
    EXPECT_EQ(QEParticleSystem::Data(p)->envelopeIndex, 1);
    f32 v = 0, y = 0;
    for (int i = 0; i < 20; i++) {
        standard.Update();
        // The position moves with the velocity from before this step, and only then is the
        // velocity damped and accelerated. The first update therefore leaves y at 0 and the second
        // takes it to -1000.
        y += v * 0.5f;
        v = v * 0.99999f - 4000.0f * 0.5f;
    }
    ASSERT_EQ(standard.particleCount, 1) << "age 10 is not past 10";
    EXPECT_FLOAT_EQ(p->position.y, y);
    EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->velocity.y, v);
    EXPECT_EQ(p->colour.w, 1.0f);
    EXPECT_EQ(p->scale, 1.0f);
    // The 21st step makes the age 10.5, the first value past the limit of 10.
    standard.Update();
    EXPECT_EQ(standard.particleCount, 0);
}

TEST_F(ParticleTest, EnvelopesInterpolateOneRowAtATimeAndHoldTheirLastRow) {
    gUpdateTimeDelta = 0.25f;
    QEParticleSystem::Envelope threeRows[3] = {{0, 0, 1, 0, 0}, {0.5f, 1, 2, 0, 0}, {1, 0, 1, 0, 0}};
    Start(standard);
    standard.SetEnvelope(threeRows, 3);
    standard.SetMaxParticleAge(2.0f);
    EXPECT_EQ(threeRows[0].alphaDelta, 1.0f) << "deltas written into the caller's table";
    EXPECT_EQ(threeRows[2].scaleDelta, 0.0f);
    QEParticle* p = standard.CreateParticle();
    EXPECT_EQ(p->colour.w, 0.0f);
    // A step of 0.25 s in a life of 2 s moves t by 0.125, a quarter of the way between two rows.
    // The fourth update lands exactly on the middle row, and the later ones head for the third.
    const struct {
        f32 alpha, scale;
    } expected[] = {{0.25f, 1.25f}, {0.5f, 1.5f}, {0.75f, 1.75f}, {1, 2}, {0.75f, 1.75f}, {0.5f, 1.5f}};
    for (const auto& e : expected) {
        standard.Update();
        EXPECT_FLOAT_EQ(p->colour.w, e.alpha);
        EXPECT_FLOAT_EQ(p->scale, e.scale);
    }

    // One step across two rows moves the index on by one: t passes 1, the
    // alpha is clamped and the scale is not.
    QEParticleSystem::Envelope fourRows[4] = {{0, 0, 1, 0, 0}, {0.25f, 0.5f, 2, 0, 0}, {0.5f, 1, 3, 0, 0},
                                              {1, 0, 1, 0, 0}};
    // Each particle carries its own row index, so the old ones are removed before the table
    // changes under them.
    standard.DestroyAllParticles();
    standard.SetEnvelope(fourRows, 4);
    standard.SetMaxParticleAge(1.0f);
    gUpdateTimeDelta = 0.6f;
    p = standard.CreateParticle();
    // t goes from 0 to 0.6, past the rows at 0.25 and 0.5, yet the index only moves from 1 to 2.
    // The values run on from row 1 by (0.6 - 0.25) / 0.25 = 1.4 spans: alpha 0.5 + 0.7 = 1.2,
    // clamped to 1, and scale 2 + 1.4.
    standard.Update();
    EXPECT_EQ(QEParticleSystem::Data(p)->envelopeIndex, 2);
    EXPECT_EQ(p->colour.w, 1.0f);
    EXPECT_FLOAT_EQ(p->scale, 2.0f + 1.4f);

    // A table that ends early holds its last row, and so does one of a
    // single row; the index never passes the last row.
    struct {
        // The single-row case leaves the second row zeroed, so reading past the count would pull
        // alpha and scale towards 0 and fail the checks.
        QEParticleSystem::Envelope rows[2];
        int count;
        f32 alpha, scale;
    } short_[] = {{{{0, 1, 1, 0, 0}, {0.5f, 0.2f, 3, 0, 0}}, 2, 0.2f, 3.0f},
                  {{{0, 0.3f, 2, 0, 0}, {}}, 1, 0.3f, 2.0f}};
    gUpdateTimeDelta = 0.25f;
    for (auto& c : short_) {
        SCOPED_TRACE(c.count);
        standard.DestroyAllParticles();
        standard.SetEnvelope(c.rows, c.count);
        standard.SetMaxParticleAge(2.0f);
        p = standard.CreateParticle();
        QEParticleSystem::Data(p)->alphaMultiplier = 0.5f;
        // Seven steps make 1.75 s, so the particle is still alive at t = 0.875, well past the last
        // row at 0.5.
        for (int i = 0; i < 7; i++) {
            standard.Update();
            // A new particle starts at index 1 even when the table has one row, so the bound is
            // then 1 and not count - 1 = 0.
            EXPECT_LE(QEParticleSystem::Data(p)->envelopeIndex, c.count - 1 > 0 ? c.count - 1 : 1);
        }
        // The particle's multiplier scales the alpha alone, giving 0.1 and 0.15; the scale comes
        // straight from the last row.
        EXPECT_FLOAT_EQ(p->colour.w, 0.5f * c.alpha);
        EXPECT_FLOAT_EQ(p->scale, c.scale);
    }
}

TEST_F(ParticleTest, TheFloorBouncesParticlesBelowItAndRestsThoseOnIt) {
    Start(standard);
    // Without acceleration and damping the speed stays exactly as set, so the floor alone decides
    // the results.
    standard.acceleration = QEVector(0, 0, 0);
    standard.damping = 1.0f;
    standard.floorHeight = 100.0f;
    // At this step a speed of -800 moves a particle down by exactly 10.
    gUpdateTimeDelta = 1.0f / 80.0f;
    const struct {
        f32 y, vy;
        f32 margin;
        f32 expectY, expectVy;
    } cases[] = {
        {100.0f, -800.0f, 0.0f, 110.0f, 600.0f}, // moves 10 below: bounces 10 above
        {110.0f, -800.0f, 0.0f, 100.0f, 0.0f},   // lands exactly on the floor: rests
        {104.0f, -800.0f, 6.0f, 100.0f, 0.0f},   // 6 below, within the margin: rests
    };
    for (const auto& c : cases) {
        standard.floorRestMargin = c.margin;
        QEParticle* p = standard.CreateParticle();
        p->position.y = c.y;
        QEParticleSystem::Data(p)->velocity.y = c.vy;
        // The first case ends at 90 and is mirrored to 110, with its speed turned round and cut to
        // three quarters, 600. In the last case 104 becomes 94, and a depth equal to the margin of
        // 6 still counts as resting.
        standard.Update();
        EXPECT_FLOAT_EQ(p->position.y, c.expectY) << c.y;
        EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->velocity.y, c.expectVy) << c.y;
        standard.DestroyAllParticles();
    }
}

TEST_F(ParticleTest, PausedParticlesStayAndDoNotAgeOutButTheClockRuns) {
    Start(standard);
    gUpdateTimeDelta = 0.5f;
    standard.SetMaxParticleAge(1.0f);
    QEParticle* p = standard.CreateParticle();
    p->position.y = 7.0f;
    // A pause stops the motion and the removal of old particles, but systemTime still grows by 0.5
    // each update. A pause longer than the maximum age therefore costs the particle its life on
    // the first update after it: it is 2.5 s old then, and the limit is 1.
    standard.bPaused = true;
    for (int i = 0; i < 4; i++) {
        standard.Update();
    }
    EXPECT_EQ(standard.particleCount, 1);
    EXPECT_EQ(p->position.y, 7.0f);
    EXPECT_EQ(standard.systemTime, 2.0f);
    standard.bPaused = false;
    standard.Update();
    EXPECT_EQ(standard.particleCount, 0) << "older than the maximum at once";
}

// ----------------------------------------------------------------- picture

TEST_F(ParticleTest, SortedTexturedParticlesPicture) {
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX1);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    view.SetCameraLookAt(QEVector(0, 1.5f, -8), QEVector(0, 0.5f, 0));
    view.SetProjection(1.2f, 0.5f, 40.0f);
    view.SetFogPlanes(6.0f, 16.0f);
    // SetUp used the view with its default settings, so it is used again once camera, projection
    // and fog are set and before anything is cleared or drawn.
    view.Use();
    view.ClearBuffer(40, 50, 70, 0);
    Material::SetFogColour(0x80463228u);
    descriptor.numSubTextures = 4;
    descriptor.recipNumSubTextures = 0.25f;
    descriptor.pMaterial = MakeMaterial(MATERIAL_BLEND_ALPHA);
    QEMaterial_MixedColor = 0x80808080;
    Start(base);
    base.halfWidth = base.halfHeight = 0.6f;
    // Two chunks of overlapping particles in a ring, nearer ones crossing
    // farther ones, every frame and a spread of turns; the far ones fog.
    for (int i = 0; i < 40; i++) {
        QEParticle* p = base.CreateParticle();
        const f32 a = (f32)i * 0.55f;
        // The 0.25 x i term draws the ring out into a spiral, with z from about 0 to 14. Seen from
        // z = -8 that is a depth of roughly 8 to 22, which reaches beyond the fog plane at 16.
        p->position = QEVector(2.6f * sinf(a), 0.2f * (f32)(i % 7) - 0.2f, 2.0f + 3.5f * cosf(a) + 0.25f * (f32)i);
        p->frame = (f32)(i % 4);
        p->rotation = 0.3f * (f32)i;
        p->scale = 0.7f + 0.05f * (f32)(i % 5);
        p->colour = {1, 1, 1, 0.55f + 0.1f * (f32)(i % 5)};
    }
    // No vertex tap is set here: the test compares the pixels in the frame buffer with a stored
    // picture, not the vertices.
    base.Draw();
    Golden_ExpectEfbPicture("particles_sorted.png");
}

} // namespace
