// The lightning rings in a scene of their own: the follow ring's timings
// (1.4 s growing at 700 and 500, 0.5 s held, 1 s shrinking), its loop's
// fade, a bolt every frame for a zapped target and a dragged centre; the
// boomerang ring's 2.25 s and six zaps, one attack and arc per prop, a
// short ground zap spanning its full length and a destroy that stops every
// ring's arcs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects/EffectsWorld.h"
#include "game/effects/RibbonCapture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/math/QERand.h"
#include "game/effects/weather/ElectricRibbons.h"
#include "game/effects/weather/Lightning.h"
#include "game/effects/weather/ThunderRings.h"
#include "game/flow/level/PropCreation.h"

namespace {

// A prop the rings look for, that asks for a bolt 50 above it and counts
// the attacks it gets.
class ZapTarget : public QEProp {
public:
    // The matrix is a member, so the address put in pLocalToWorld stays valid for the prop's life;
    // Place writes through it and the arc test compares pointers into it.
    void Init() override {
        QEProp::Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    // Replies are written into the message itself, so the sender can read them once the call
    // returns. The casts rely on the id naming the message's real type, and the base class still
    // gets every message afterwards.
    void Message(QEMessage* m) override {
        if (m->id == MSG_AOE_QUERY) {
            static_cast<AOEQuery*>(m)->bAnswer = true;
        } else if (m->id == MSG_AOE) {
            AOEMessage* a = static_cast<AOEMessage*>(m);
            // The index wraps while the count goes on: a fifth attack has attacks at 4, and 4 % 4
            // writes slot 0 again instead of running past the array.
            kinds[attacks++ % 4] = a->kind;
            a->bAnswer = true;
            // This height decides where a bolt ends: a target at (100, 0, 0) is hit at (100, 50,
            // 0), which the moving carrier test checks.
            a->boltHeight = 50.0f;
        }
        QEProp::Message(m);
    }
    int attacks = 0;
    int kinds[4] = {};
    Matrix matrix;
};

class ZapTargetDescriptor : public QEPropDescriptor {
public:
    void Init() override {
        QEPropDescriptor::Init();
        // Set after the base Init, so nothing written there can replace it.
        searchMask = 0x8;
    }
};

// The first column has to match the alias lines of the ini text in Load, and the null row ends the
// table.
QEPropCreationTable gRows[] = {
    {"CLS_ThunderRingEffect", ExDescriptorCreatorHelper<ThunderRingEffect, ThunderRingEffectDescriptor>::Create,
     ExPropCreatorHelper<ThunderRingEffect, ThunderRingEffectDescriptor>::Create},
    {"CLS_ThunderRingEffect2", ExDescriptorCreatorHelper<ThunderRingEffect2, ThunderRingEffect2Descriptor>::Create,
     ExPropCreatorHelper<ThunderRingEffect2, ThunderRingEffect2Descriptor>::Create},
    {"CLS_LightningProp", DescriptorCreatorHelper<LightningPropDescriptor>::Create,
     PropCreatorHelper<LightningProp>::Create},
    {"CLS_ElectricArcs", DescriptorCreatorHelper<ElectricArcsDescriptor>::Create,
     PropCreatorHelper<ElectricArcs>::Create},
    {"CLS_ZapTarget", DescriptorCreatorHelper<ZapTargetDescriptor>::Create, PropCreatorHelper<ZapTarget>::Create},
    {nullptr, nullptr, nullptr},
};

const QEVector3 kUp = {0, 1, 0, 0};

class ThunderRingsTest : public EffectsWorld {
protected:
    // Starts the engine, loads a chunk with two pooled rings of each kind and count targets, then
    // finds the descriptors. Tests call it themselves because each needs a different number of
    // targets.
    void Load(int count) {
        // A fixed seed makes the random zaps the same on every run.
        QERand_SetSeed(11);
        descriptorsIni.Load("[ThunderRing]\nalias = CLS_ThunderRingEffect\nType = dynamic\n"
                            "[ThunderRing2]\nalias = CLS_ThunderRingEffect2\nType = dynamic\n"
                            "[LightningEffectProp]\nalias = CLS_LightningProp\nType = dynamic\n"
                            "[ElectricArcs]\nalias = CLS_ElectricArcs\nType = dynamic\n"
                            "[Target]\nalias = CLS_ZapTarget\nType = dynamic\n");
        QESceneManagerInit init = {};
        init.pDescriptorIni = &descriptorsIni.ini;
        init.pCreationTable = gRows;
        init.chunkCount = 2;
        init.loadTimeSlice = -1.0f;
        gQE.Init(&init);
        gQE.SetWorkingChunk(gQE.GetChunkArray()[1]);
        // Raised right after Init, so TearDown shuts the engine down even when a later step of
        // Load gives up.
        bQE = true;
        // Two instances per ring matter to the last test, which has both out at once and then
        // spawns a third time.
        std::string text = "[ThunderRing] pool 2\n[ThunderRing2] pool 2\n";
        for (int i = 0; i < count; i++) {
            text += "[Target] {\n  pos = 0 0 0\n}\n";
        }
        chunk.Load(text);
        gQE.BeginChunkLoad(&chunk.ini);
        // The bound turns a load that never finishes into failed assertions below instead of a
        // hang.
        for (int i = 0; i < 100 && !gQE.LoadChunk(); i++) {
        }
        ring1 = (ThunderRingEffectDescriptor*)gQE.FindDescriptor("ThunderRing");
        ring2 = (ThunderRingEffect2Descriptor*)gQE.FindDescriptor("ThunderRing2");
        ASSERT_NE(ring1, nullptr);
        ASSERT_NE(ring2, nullptr);
        // The test's chunk walk resolves no descriptor; a level's chunk does.
        if (!ring2->pArcs) {
            ring2->Resolve();
        }
        ASSERT_NE(ring2->pArcs, nullptr);
        QEPropDescriptor* target = gQE.FindDescriptorInLocalChunk("Target");
        // Targets are collected in the descriptor's instance order. They are all alike and all at
        // the origin, so an index gets its meaning from the Place call that follows.
        for (QEProp* p = target ? target->pFirstInstance : nullptr; p; p = p->pNextInstance) {
            targets.push_back((ZapTarget*)p);
        }
        ASSERT_EQ((int)targets.size(), count);
        view.Start();
    }
    // Undoes Load in reverse: the view first, then the working chunk is cleared before the engine
    // that owns it goes, and the base fixture last.
    void TearDown() override {
        view.Stop();
        if (bQE) {
            gQE.SetWorkingChunk(nullptr);
            gQE.Deinit();
        }
        EffectsWorld::TearDown();
    }
    void Place(int i, const QEVector3& at) { targets[i]->pLocalToWorld->SetTranslation(at); }
    // Gives 0 when the ring draws no ribbon, which is how the tests see that no bolt is shown.
    size_t DrawnVertices(QEProp* ring) { return view.Capture([&] { ring->Draw(); }).vertices.size(); }

    CompiledIni descriptorsIni, chunk;
    bool bQE = false;
    ThunderRingEffectDescriptor* ring1 = nullptr;
    ThunderRingEffect2Descriptor* ring2 = nullptr;
    std::vector<ZapTarget*> targets;
    RibbonView view;
};

TEST_F(ThunderRingsTest, TheFollowRingGrowsHoldsAndShrinksWithABoltEveryFrameForItsTarget) {
    Load(1);
    Place(0, QEVector(350, 0, 0));
    // Spawn gets the address of this local, so it has to outlive the ring's updates.
    QEVector3 carrier = {0, 0, 0, 1};
    ThunderRingEffect* ring = (ThunderRingEffect*)ring1->Spawn(&carrier, kUp, 700.0f, 500.0f, nullptr);
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring1->pSmallBolt, nullptr);
    EXPECT_EQ(ring->GetState(), AreaEffect::STATE_PAUSE);
    // Frames spent in each state, and the frames a bolt was drawn.
    int frames[5] = {}, bolted = 0, zappedFrames = 0;
    bool bPlayAtFade = true;
    // 1 + 84 + 30 + 60 frames make 175, so 400 is reached only if the ring gets stuck.
    for (int i = 0; i < 400 && ring->GetState() != AreaEffect::STATE_IDLE; i++) {
        // Read before Update, so a frame counts for the state it starts in.
        const int state = ring->GetState();
        frames[state]++;
        // Sampled before the first shrinking Update, so a false value means the loop was let go on
        // entering the state and not at its end.
        if (state == AreaEffect::STATE_FADEOUT && frames[state] == 1) {
            bPlayAtFade = ring->bPlay;
        }
        ring->Update();
        if (ring->GetState() == AreaEffect::STATE_IDLE) {
            break;
        }
        const size_t drawn = DrawnVertices(ring);
        if (ring->targets[0].bZapped) {
            zappedFrames++;
            // 10 nodes a ribbon growing; the big bolt's 20 as it shrinks.
            const size_t expect = ring->GetState() == AreaEffect::STATE_FADEOUT ? 80u : 40u;
            // Each node has two vertices and a bolt has two ribbons: 10 x 2 x 2 = 40 while growing
            // or held, 20 x 2 x 2 = 80 while shrinking.
            bolted += drawn == expect ? 1 : 0;
        } else {
            EXPECT_EQ(drawn, 0u);
        }
    }
    EXPECT_EQ(frames[AreaEffect::STATE_PAUSE], 1);
    EXPECT_NEAR(frames[AreaEffect::STATE_EXPANDING], 84, 1); // 1.4 s
    EXPECT_NEAR(frames[AreaEffect::STATE_SECOND_EXPANDING], 30, 1);
    EXPECT_NEAR(frames[AreaEffect::STATE_FADEOUT], 60, 1);
    EXPECT_FALSE(bPlayAtFade) << "the loop fades from the start of the shrink";
    // One attack in all, although the target stays zapped for more than 120 frames.
    EXPECT_EQ(targets[0]->attacks, 1);
    EXPECT_EQ(targets[0]->kinds[0], AOEMessage::KIND_LIGHTNING);
    // Reached at 350: from frame 43 of the growth to the end.
    EXPECT_GT(zappedFrames, 120);
    // At 500 a second, 350 is covered in 0.7 s or 42 frames. That leaves about 42 of growth, 30
    // held and 60 shrinking, some 132 frames, each of which must show a bolt.
    EXPECT_EQ(bolted, zappedFrames);
    EXPECT_TRUE(ring->IsDisabled()) << "back in the pool";
}

TEST_F(ThunderRingsTest, AMovingCarrierDragsTheCentreAndItsBoltsAndAResetLetsItGo) {
    Load(1);
    Place(0, QEVector(100, 0, 0));
    QEVector3 carrier = {0, 0, 0, 1};
    ThunderRingEffect* ring = (ThunderRingEffect*)ring1->Spawn(&carrier, kUp, 700.0f, 500.0f, nullptr);
    // One update leaves the pause and 19 grow the ring by 500 / 60 each, to about 158, well past
    // the target at 100.
    for (int i = 0; i < 20; i++) {
        ring->Update();
    }
    ASSERT_TRUE(ring->targets[0].bZapped);
    // Only the local changes; the ring sees the move through the pointer it kept, on its next
    // Update.
    carrier = QEVector(-300, 20, 40);
    ring->Update();
    EXPECT_FLOAT_EQ(ring->centre.x, -300.0f);
    EXPECT_FLOAT_EQ(ring->centre.z, 40.0f);
    // The small bolt starts at the centre, half its width (60) to each side.
    const RibbonDraw draw = view.Capture([&] { ring->Draw(); });
    ASSERT_EQ(draw.vertices.size(), 40u);
    // The middle of a node's two vertices cancels the ribbon's width and gives the point on the
    // bolt's line.
    const QEVector3 first = (draw.vertices[0].pos + draw.vertices[1].pos) * 0.5f;
    EXPECT_NEAR((first - carrier).Magnitude(), 0.0f, 0.1f);
    // Vertices 18 and 19 are the tenth and last node of the first ribbon. The far end stays on the
    // target although the centre has moved.
    const QEVector3 last = (draw.vertices[18].pos + draw.vertices[19].pos) * 0.5f;
    EXPECT_NEAR((last - QEVector(100, 50, 0)).Magnitude(), 0.0f, 0.1f);
    // The descriptor's reset (276) stops it idle and out of the pool, no
    // longer holding the carrier.
    ring1->Reset();
    EXPECT_EQ(ring->GetState(), AreaEffect::STATE_IDLE);
    EXPECT_EQ(ring->pFollowed, nullptr);
    EXPECT_FALSE(ring->IsDisabled());
}

TEST_F(ThunderRingsTest, TheBoomerangRingLastsTwoAndAQuarterSecondsWithSixZaps) {
    Load(0);
    ASSERT_NE(ring2->pArcs, nullptr);
    ThunderRingEffect2* ring = (ThunderRingEffect2*)ring2->Spawn(QEVector(0, 0, -1000), kUp, 400.0f, nullptr);
    ASSERT_NE(ring, nullptr);
    // The origin is lifted 100 along the given normal: spawned at y = 0 with up as normal, it sits
    // at y = 100.
    EXPECT_FLOAT_EQ(ring->origin.y, 100.0f);
    int frames = 0, zaps = 0, growing = 0;
    while (ring->phase != ThunderRingEffect2::PHASE_IDLE && frames < 400) {
        const int before = ring2->pArcs->arcs.GetSize();
        ring->Update();
        growing += ring->phase == ThunderRingEffect2::PHASE_GROWING ? 1 : 0;
        // With no targets loaded, a new arc can only be a random zap. The arcs update after this
        // count, so one that ends in the same frame can't hide a new one.
        zaps += ring2->pArcs->arcs.GetSize() > before ? 1 : 0;
        ring2->pArcs->Update();
        frames++;
    }
    // 2.25 s: the clamped timers may each take one frame more to reach 0.
    EXPECT_NEAR(frames, 136, 1);
    // Growth takes 2 s of the 2.25, or 120 of about 135 frames.
    EXPECT_NEAR(growing, 120, 1);
    EXPECT_EQ(zaps, 6);
    EXPECT_TRUE(ring->IsDisabled());
    EXPECT_TRUE(ring2->pArcs->arcs.IsEmpty()) << "the destroy stopped the arcs";
}

TEST_F(ThunderRingsTest, EachReachedPropGetsOneAttackAndOneArcThatFollowsIt) {
    Load(2);
    // The ring grows to 400 in 2 s, so 200 a second: this target, 150 from the centre, is reached
    // at 0.75 s and the next, 200 away, at 1 s.
    Place(0, QEVector(150, 0, -1000));
    // Reached at 0.75 and 1 s, while the pool of five still has room beside
    // the random zaps.
    Place(1, QEVector(0, 0, -800));
    ThunderRingEffect2* ring = (ThunderRingEffect2*)ring2->Spawn(QEVector(0, 0, -1000), kUp, 400.0f, nullptr);
    ElectricArcs* arcs = ring2->pArcs;
    // Addresses are kept rather than positions, so an arc that follows a target can be told from a
    // random zap by comparing pointers.
    const QEVector3* followed[2] = {targets[0]->pLocalToWorld->Translation3(), targets[1]->pLocalToWorld->Translation3()};
    int arcsTo[2] = {};
    for (int i = 0; i < 130 && ring->phase != ThunderRingEffect2::PHASE_IDLE; i++) {
        const int before = arcs->arcs.GetSize();
        ring->Update();
        // New arcs are taken first in the pool.
        const int added = arcs->arcs.GetSize() - before;
        // Should the ring's destroy empty the pool, the difference is negative and the loop does
        // nothing.
        for (int k = 0; k < added; k++) {
            for (int t = 0; t < 2; t++) {
                arcsTo[t] += arcs->arcs.Begin()[k]->pFollowedEnd == followed[t] ? 1 : 0;
            }
        }
        arcs->Update();
    }
    for (int t = 0; t < 2; t++) {
        EXPECT_EQ(targets[t]->attacks, 1) << t;
        EXPECT_EQ(arcsTo[t], 1) << t;
    }
}

TEST_F(ThunderRingsTest, AZapHittingTheGroundNearTheOriginKeepsItsFullLength) {
    Load(0);
    // Origin 20 from the room's wall at x = 100: every zap hits it within 200.
    ThunderRingEffect2* ring = (ThunderRingEffect2*)ring2->Spawn(QEVector(-20, 150, -200), QEVector(1, 0, 0),
                                                                 400.0f, nullptr);
    ElectricArcs* arcs = ring2->pArcs;
    int checked = 0;
    // 119 updates keep the ring inside its 120 growing frames, so its destroy doesn't clear the
    // arcs being checked.
    for (int i = 0; i < 119; i++) {
        const int before = arcs->arcs.GetSize();
        ring->Update();
        if (arcs->arcs.GetSize() > before) {
            const ElectricArcs::ZapArc* a = arcs->arcs.Begin()[0];
            QECollisionResult hit;
            hit.Init();
            // A hit between the origin and the arc's end shows that the wall really lies in the
            // zap's way.
            EXPECT_TRUE(QECollision_RayCollide(ring->origin, a->end, &hit, QECOLLISION_MODE_ALL, 0));
            // The bound is 375. A zap cut off at the wall would be at most 200 long and fail here.
            EXPECT_GT((a->end - ring->origin).Magnitude(), 1500.0f * 0.25f);
            EXPECT_GT(a->end.x, 100.0f) << "past the wall";
            checked++;
        }
        arcs->Update();
    }
    // Without this count the test would pass with no zap checked at all.
    EXPECT_EQ(checked, 6);
}

TEST_F(ThunderRingsTest, DestroyingOneRingStopsTheArcsOfEveryRing) {
    Load(0);
    ThunderRingEffect2* a = (ThunderRingEffect2*)ring2->Spawn(QEVector(0, 0, -1000), kUp, 400.0f, nullptr);
    ThunderRingEffect2* b = (ThunderRingEffect2*)ring2->Spawn(QEVector(0, 0, 1000), kUp, 400.0f, nullptr);
    ASSERT_NE(b, nullptr);
    // The arcs themselves are not updated here, so those added by either ring are still listed
    // afterwards.
    for (int i = 0; i < 40; i++) {
        a->Update();
        b->Update();
    }
    EXPECT_GE(ring2->pArcs->arcs.GetSize(), 2);
    // Both rings come from one descriptor and share its pArcs, so this empties b's arcs too, while
    // b itself goes on growing.
    a->Destroy();
    EXPECT_TRUE(ring2->pArcs->arcs.IsEmpty());
    EXPECT_EQ(b->phase, ThunderRingEffect2::PHASE_GROWING);
    EXPECT_EQ(a->phase, ThunderRingEffect2::PHASE_IDLE);
    // With b still out, a is the one free instance of the pool of two, so getting it again proves
    // that Destroy returned it.
    EXPECT_EQ(ring2->Spawn(QEVector(0, 0, 0), kUp, 400.0f, nullptr), a) << "back in the pool";
}

} // namespace
