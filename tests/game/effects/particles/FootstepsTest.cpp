// Footsteps: what each floor's material bits emit and print, the prints'
// limit, life, fade and clearing, and prints on slopes.
#include <gtest/gtest.h>

#include <initializer_list>

#include "game/effects/EffectsWorld.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/particles/LeafEffect.h"
#include "game/flow/messages/GameMessages.h"

namespace {

// Checks how a step is turned into particles and a print on the ground. EmitStep picks a particle
// system from the floor's material bits, and EmitFootStep adds a print to a limited pool that
// Update ages by gb.gameTime. The scene is built from text in which ice shares the dust class and
// goop the mud class, so the tests tell them apart by the descriptor's pointers. The setting for
// using the step's velocity is a global that outlives a call and a test, so the fixture resets it.
const char* const kSections = "[FootParticleSystem]\nalias = CLS_FootParticleSystem\n"
                              "FootPrintMaterialName = footprint\n"
                              "[FootDustPS]\nalias = CLS_FootDustPS\n[FootIcePS]\nalias = CLS_FootDustPS\n"
                              "[FootMudPS]\nalias = CLS_FootMudPS\n[FootGoopPS]\nalias = CLS_FootMudPS\n"
                              "[LeafEffect]\nalias = CLS_LeafEffect\n";

class FootstepsTest : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        StartScene(kSections);
        LoadChunk("[FootParticleSystem] {\n  pos = 0 0 0\n}\n");
        feet = (FootParticleSystem*)SceneProp("FootParticleSystem");
        ASSERT_NE(feet, nullptr);
        d = feet->Descriptor();
        ASSERT_NE(d->pDust, nullptr);
        ASSERT_NE(d->pMud, nullptr);
        // The level switches its systems on as it updates them.
        for (QEProp* ps : {d->pDust, d->pIce, d->pMud, d->pGoop}) {
            ASSERT_NE(ps, nullptr);
            ps->SimpleMessage(QEPROP_MSG_UPDATE_ON);
        }
        // A value left by an earlier test would change the first emission of the next one.
        gFootUseVelocityForStep = false;
    }
    // A null system gives -1, so it can't be mistaken for one that exists and is empty.
    static int Particles(QEProp* ps) { return ps ? ((QEBaseParticleSystem*)ps)->particleCount : -1; }
    // Makes a print that faces +z in white, so a colour other than white in the result comes from
    // the material bits.
    void Print(const QEVector3& at, const QEVector3& normal, unsigned bits, bool shortPrint = false) {
        feet->EmitFootStep(at, normal, QEVector(0.0f, 0.0f, 1.0f), QEVector(1.0f, 1.0f, 1.0f, 1.0f), shortPrint,
                           1.0f, bits);
    }

    FootParticleSystem* feet = nullptr;
    FootParticleSystemDescriptor* d = nullptr;
};

TEST_F(FootstepsTest, MaterialBitsChooseTheParticlesAndThePrint) {
    // The tint expected for dark prints; a plain one keeps the white passed in.
    const float kDark[3] = {0.475f, 0.323f, 0.174f};
    // Each row asks for two particles. With 64 the mud system makes 2 x 3 = 6, and the goop flag
    // moves the same six to the other system. With 16 | 64 the dust still comes out, but no print
    // is made because the combined value equals neither 16 nor 64.
    struct Case {
        unsigned bits;
        bool goop;
        int dust, ice, mud, goopParticles, leaves;
        int prints; // 0 none, 1 plain, 2 dark
    } cases[] = {
        {0, false, 0, 0, 0, 0, 0, 0},
        {0x100, false, 0, 0, 0, 0, 0, 0},
        {16, false, 2, 0, 0, 0, 0, 1},
        {16 | 64, false, 2, 0, 0, 0, 0, 0}, // the first match emits; prints need one exact value
        {8, false, 0, 2, 0, 0, 0, 2},
        {128, false, 0, 2, 0, 0, 0, 2},
        {64, false, 0, 0, 6, 0, 0, 2}, // three per requested particle
        {64, true, 0, 0, 0, 6, 0, 2},
        {0x40000, false, 2, 0, 0, 0, 1, 1},
        {0x20000, false, 2, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // Particles from earlier rows may still be alive, so each row is judged by the difference
        // from these counts.
        const int before[5] = {Particles(d->pDust), Particles(d->pIce), Particles(d->pMud), Particles(d->pGoop),
                               ((LeafEffect*)d->pLeaves)->Count()};
        feet->EmitStep(2, 1.0f, QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f),
                       QEVector(1.0f, 1.0f, 1.0f, 1.0f), c.bits, true, false, c.goop);
        EXPECT_EQ(Particles(d->pDust) - before[0], c.dust) << std::hex << c.bits;
        EXPECT_EQ(Particles(d->pIce) - before[1], c.ice) << std::hex << c.bits;
        EXPECT_EQ(Particles(d->pMud) - before[2], c.mud) << std::hex << c.bits;
        EXPECT_EQ(Particles(d->pGoop) - before[3], c.goopParticles) << std::hex << c.bits;
        EXPECT_EQ(((LeafEffect*)d->pLeaves)->Count() - before[4], c.leaves) << std::hex << c.bits;
        // Prints are emptied instead of counted by difference, which leaves the new print as the
        // one firstUsed points to.
        feet->footPrints.DestroyAll();
        Print(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 1.0f, 0.0f), c.bits);
        // This has to be an ASSERT: without a print, firstUsed below would not point to a live
        // entry.
        ASSERT_EQ(feet->footPrints.Count(), c.prints ? 1 : 0) << std::hex << c.bits;
        if (c.prints) {
            const QEVector4& colour = feet->footPrints.prints.firstUsed->colour[0];
            EXPECT_FLOAT_EQ(colour.x, c.prints == 2 ? kDark[0] : 1.0f) << std::hex << c.bits;
            EXPECT_FLOAT_EQ(colour.z, c.prints == 2 ? kDark[2] : 1.0f) << std::hex << c.bits;
        }
    }
}

TEST_F(FootstepsTest, ThirtyPrintsLiveFiveSecondsAndFadeOverTheLastOneAndAHalf) {
    for (int i = 0; i < 31; i++) {
        // All the prints are made at the same game time, so they age together and the count drops
        // from 30 to 0 in one go.
        Print(QEVector(0.0f, 0.0f, -10.0f * (float)i), QEVector(0.0f, 1.0f, 0.0f), 16);
    }
    EXPECT_EQ(feet->footPrints.Count(), 30) << "the 31st is not made";
    // The alpha is the time left over 1.5, at most 1: at 4.0 it is (5 - 4) / 1.5 = 0.6667 and at
    // 4.9 it is 0.1 / 1.5 = 0.06667. The times are absolute, with the prints made at 0.
    struct Step {
        float time;
        int count;
        float alpha;
    } steps[] = {{1.0f, 30, 1.0f}, {4.0f, 30, 0.6667f}, {4.9f, 30, 0.06667f}, {5.01f, 0, 0.0f}};
    for (const Step& s : steps) {
        gb.gameTime = s.time;
        feet->Update();
        ASSERT_EQ(feet->footPrints.Count(), s.count) << s.time;
        if (s.count) {
            for (int k = 0; k < 4; k++) {
                EXPECT_NEAR(feet->footPrints.prints.firstUsed->colour[k].w, s.alpha, 1e-4f) << s.time;
            }
        }
    }
    Print(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 1.0f, 0.0f), 16);
    // The newest print becomes firstUsed, so the two checks below look at this short one and not
    // at the full one before it.
    Print(QEVector(0.0f, 0.0f, 20.0f), QEVector(0.0f, 1.0f, 0.0f), 16, true);
    ASSERT_EQ(feet->footPrints.Count(), 2);
    EXPECT_FLOAT_EQ(feet->footPrints.prints.firstUsed->colour[2].w, 0.65f) << "a short print's back corners";
    EXPECT_FLOAT_EQ(feet->footPrints.prints.firstUsed->uv[2][1], 0.42f);
    QEMessage cutscene = {MSG_CUTSCENE_START};
    feet->Message(&cutscene);
    EXPECT_EQ(feet->footPrints.Count(), 0) << "118 clears every print";
}

TEST_F(FootstepsTest, APrintOnASlopeLiesOnTheGroundLiftedAlongTheNormal) {
    const QEVector3 n = Normalise(QEVector(1.0f, 1.0f, 0.0f)); // the world's ramp, 45 degrees
    // Over the ramp at x = -200 (surface y 100): 10 units above it.
    Print(QEVector(-200.0f, 110.0f, 0.0f), n, 16);
    // On the flat floor the foot's point is kept.
    Print(QEVector(0.0f, 3.0f, -50.0f), QEVector(0.0f, 1.0f, 0.0f), 16);
    ASSERT_EQ(feet->footPrints.Count(), 2);
    // The used entries of the pool run from firstUsed up to end. The two prints are told apart by
    // their x, so their order in the pool doesn't matter.
    for (const FootPrint::Data* p = feet->footPrints.prints.firstUsed; p < feet->footPrints.prints.end; p++) {
        const QEVector3 centre = (p->corner[0] + p->corner[1] + p->corner[2] + p->corner[3]) * 0.25f;
        if (centre.x < -100.0f) {
            // Dividing by n.y makes the lift 2 units when measured straight up. On this slope n is
            // (0.707, 0.707, 0), so the offset is (2, 2, 0) and the centre is expected at (-198,
            // 102, 0).
            const QEVector3 expected = QEVector(-200.0f, 100.0f, 0.0f) + n * (2.0f / n.y);
            EXPECT_NEAR(centre.x, expected.x, 0.05f);
            EXPECT_NEAR(centre.y, expected.y, 0.05f);
            // Laid in the slope's plane.
            EXPECT_NEAR((p->corner[1] - p->corner[0]).Dot(n), 0.0f, 1e-3f);
            EXPECT_NEAR((p->corner[2] - p->corner[0]).Dot(n), 0.0f, 1e-3f);
        } else {
            EXPECT_NEAR(centre.y, 3.0f, 1e-4f);
            EXPECT_NEAR((p->corner[1] - p->corner[0]).Magnitude(), 22.0f, 1e-3f) << "across the foot";
            EXPECT_NEAR((p->corner[0] - p->corner[2]).Magnitude(), 26.0f, 1e-3f) << "along it";
        }
    }
}

TEST_F(FootstepsTest, TheStepVelocityCountsFromTheNextEmission) {
    FootDustPS* dust = (FootDustPS*)d->pDust;
    // How many live particles were pushed along z.
    auto pushed = [&] {
        int n = 0;
        for (QEParticleChunk* c = dust->pChunkHead; c; c = c->pNext) {
            for (u32 i = 0; i < c->count; i++) {
                // The push is 1000, so 900 separates pushed particles from the others while
                // leaving room for a small change of speed.
                n += QEParticleSystem::Data(&c->particles[i])->velocity.z > 900.0f ? 1 : 0;
            }
        }
        return n;
    };
    const QEVector3 push = QEVector(0.0f, 0.0f, 1000.0f);
    const QEVector4 white = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    // The second to last flag is the setting. It is stored for later, so this call still works
    // with the false from SetUp.
    feet->EmitStep(1, 1.0f, QEVector(0.0f, 0.0f, 0.0f), push, white, 16, false, true, false);
    EXPECT_EQ(Particles(dust), 1);
    EXPECT_EQ(pushed(), 0) << "this call used the earlier setting";
    // Now the true stored by the first call takes effect, while the false passed here is left in
    // the global. One of the two live particles is pushed.
    feet->EmitStep(1, 1.0f, QEVector(0.0f, 0.0f, 0.0f), push, white, 16, false, false, false);
    EXPECT_EQ(pushed(), 1);
    EXPECT_FALSE(gFootUseVelocityForStep);
}

} // namespace
