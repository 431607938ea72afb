// The level-wide hit flashes, death ghosts and soot marks, made by their
// creation rows in the effects' test scene: the particles a hit or block
// makes in each of the four systems, by kind and scale, and what an empty
// pool leaves out; a ghost's fade over its life and the replacement of the
// oldest; the soot props taken in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/effects/EffectsWorld.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/particles/PXParticleSystem.h"
#include "game/effects/hits/DeathGhost.h"
#include "game/effects/hits/HitFX.h"
#include "game/effects/hits/SootSpawner.h"

namespace {

// Each section name is what CreateProp and LoadChunk look up, and its alias picks the class. The
// four particle sections must stand beside HitFX, whose descriptor needs all four systems. Only
// DeathGhost has a defaultScale, and only DrawnGhost has a model and a material to draw with.
const char* const kSections = "[HitFX]\nalias = CLS_HitFX\n"
                              "[HitFXHitFlashPS]\nalias = CLS_PXEnvParticleSystem\nType = global\nlifetime = 0.2\n"
                              "[HitFXHitEmbersPS]\nalias = CLS_PXEnvParticleSystem\nType = global\nlifetime = 0.6\n"
                              "[HitFXBlockFlashPS]\nalias = CLS_PXEnvParticleSystem\nType = global\nlifetime = 0.2\n"
                              "[HitFXBlockSparksPS]\nalias = CLS_PXEnvParticleSystem\nType = global\nlifetime = 0.4\n"
                              "[DeathGhost]\nalias = CLS_DeathGhost\ndefaultScale = 2\n"
                              "[DrawnGhost]\nalias = CLS_DeathGhost\nModel = P0279_LeafParticle2\n"
                              "material = effect_white\n"
                              "[FX014_Soot]\nalias = CLS_PXRecorder\n"
                              "[SootSpawner]\nalias = CLS_SootSpawner\n";

class HitEffectsTest : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        StartScene(kSections);
    }
    // Checks with EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    // The result may therefore be null, and each caller asserts on it before use.
    HitFX* MakeHitFX() {
        HitFX* fx = (HitFX*)scene.CreateProp("HitFX");
        EXPECT_NE(fx, nullptr);
        // A failed creation leaves d null too, so the next check fails without following a null
        // pointer.
        HitFXDescriptor* d = fx ? fx->GetDescriptor() : nullptr;
        EXPECT_TRUE(d && d->pHitFlash && d->pHitEmbers && d->pBlockFlash && d->pBlockSparks);
        return fx;
    }
    // Takes a snapshot of the live particles. The record keeps the walk's place between the first
    // and next calls, and the pointers are good only until those particles are destroyed.
    static std::vector<QEParticle*> Particles(QEBaseParticleSystem* s) {
        std::vector<QEParticle*> out;
        QEBaseParticleSystem::ParticleRec rec;
        for (QEParticle* p = s->GetFirstParticle(&rec); p; p = s->GetNextParticle(&rec)) {
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(HitEffectsTest, AHitOrABlockFlashesOnceWithTwentyOrTenParticlesPerWholeScale) {
    struct Case {
        float scale;
        int kind;
        int hitFlash, embers, blockFlash, sparks;
    };
    // Kinds 2 and -1 lie on either side of the two known kinds and must make nothing, not even a
    // flash. A NaN scale still flashes but must come out as a count of 0 embers.
    const Case cases[] = {
        {0.9f, HitFX::KIND_HIT, 1, 0, 0, 0},
        {1.0f, HitFX::KIND_HIT, 1, 20, 0, 0},
        {2.7f, HitFX::KIND_HIT, 1, 40, 0, 0},
        {0.9f, HitFX::KIND_BLOCK, 0, 0, 1, 0},
        {2.7f, HitFX::KIND_BLOCK, 0, 0, 1, 20},
        {2.7f, 2, 0, 0, 0, 0},
        {2.7f, -1, 0, 0, 0, 0},
        {NAN, HitFX::KIND_HIT, 1, 0, 0, 0},
    };
    HitFX* fx = MakeHitFX();
    ASSERT_NE(fx, nullptr);
    HitFXDescriptor* d = fx->GetDescriptor();
    for (const Case& c : cases) {
        // All four systems are emptied before each row, as the rows share one HitFX and their
        // lives have not run out. The counts below then belong to this call alone.
        for (PXEnvParticleSystem* s : {d->pHitFlash, d->pHitEmbers, d->pBlockFlash, d->pBlockSparks}) {
            s->DestroyAllParticles();
        }
        fx->SpawnHitEffect(QEVector(10.0f, 20.0f, 30.0f), c.scale, c.kind);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " kind " << c.kind);
        EXPECT_EQ(d->pHitFlash->particleCount, c.hitFlash);
        EXPECT_EQ(d->pHitEmbers->particleCount, c.embers);
        EXPECT_EQ(d->pBlockFlash->particleCount, c.blockFlash);
        EXPECT_EQ(d->pBlockSparks->particleCount, c.sparks);
    }
}

TEST_F(HitEffectsTest, SparksStartUpwardAndEmbersSpreadAroundTheHit) {
    HitFX* fx = MakeHitFX();
    ASSERT_NE(fx, nullptr);
    HitFXDescriptor* d = fx->GetDescriptor();
    // With the clocks past 0, the birth time check can tell a particle stamped with its system's
    // clock from one left at 0.
    Frames(d->pBlockSparks, 3); // the systems' own clocks move on
    Frames(d->pHitEmbers, 3);
    const float scale = 2.7f;
    const QEVector3 at = QEVector(100.0f, 50.0f, -20.0f);
    // Ten calls at 2.7 give 10 x 20 = 200 sparks and 10 x 40 = 400 embers, enough for the means
    // below to say something about direction.
    for (int i = 0; i < 10; i++) {
        fx->SpawnHitEffect(at, scale, HitFX::KIND_HIT);
        fx->SpawnHitEffect(at, scale, HitFX::KIND_BLOCK);
    }
    QEVector3 sparkSum = QEVector(0.0f, 0.0f, 0.0f), emberSum = QEVector(0.0f, 0.0f, 0.0f);
    const std::vector<QEParticle*> sparks = Particles(d->pBlockSparks), embers = Particles(d->pHitEmbers);
    ASSERT_EQ(sparks.size(), 200u);
    ASSERT_EQ(embers.size(), 400u);
    for (QEParticle* p : sparks) {
        const PXParticleData* data = PXParticle_Data(p);
        // Centred on (0, 500, 0) with at most 500 around it, times the scale.
        EXPECT_GE(data->velocity.y, 0.0f);
        // At scale 2.7 the centre is 1350 up and the radius is 1350, so the lowest velocity just
        // touches y = 0, which is why no spark starts downward. The factor 1.001 takes up
        // rounding.
        EXPECT_LE((data->velocity - QEVector(0.0f, 500.0f * scale, 0.0f)).Magnitude(), 500.0f * scale * 1.001f);
        EXPECT_FLOAT_EQ(p->position.x, at.x);
        EXPECT_FLOAT_EQ(data->birthTime, d->pBlockSparks->clock);
        EXPECT_FLOAT_EQ(data->startScale, scale);
        sparkSum += data->velocity;
    }
    for (QEParticle* p : embers) {
        const PXParticleData* data = PXParticle_Data(p);
        // At this scale an ember starts at most 81 units from the hit and moves at up to 1890
        // units a second.
        EXPECT_LE((p->position - at).Magnitude(), 30.0f * scale * 1.001f);
        EXPECT_LE(data->velocity.Magnitude(), 700.0f * scale * 1.001f);
        EXPECT_EQ(data->spin, 0.0f);
        emberSum += data->velocity;
    }
    // The sizes asserted above keep these divisions from being by 0. The limits are on means of
    // random draws, so making fewer particles would let chance push a mean over them.
    const QEVector3 sparkMean = sparkSum * (1.0f / sparks.size()), emberMean = emberSum * (1.0f / embers.size());
    EXPECT_NEAR(sparkMean.y, 500.0f * scale, 120.0f);
    EXPECT_LT(emberMean.Magnitude(), 150.0f) << "embers fly every way";
}

// The chunks come from one pool that all the systems draw on, so chunks held by the test are lost
// to each of them.
TEST_F(HitEffectsTest, AnExhaustedPoolSkipsTheRestOfTheCall) {
    HitFX* fx = MakeHitFX();
    ASSERT_NE(fx, nullptr);
    HitFXDescriptor* d = fx->GetDescriptor();
    // Two chunks of 24 left: one for the flash, one for the embers.
    std::vector<QEParticleChunk*> taken;
    while (QEParticleSystem_FreeChunkCount() > 2) {
        taken.push_back(QEParticleSystem_AllocChunk(0));
    }
    // The flash takes one chunk for its single particle. The embers want 40, fill the 24 places of
    // the last chunk, and the other 16 are dropped.
    fx->SpawnHitEffect(QEVector(0.0f, 0.0f, 0.0f), 2.7f, HitFX::KIND_HIT);
    EXPECT_EQ(d->pHitFlash->particleCount, 1);
    EXPECT_EQ(d->pHitEmbers->particleCount, QEPARTICLE_CHUNK_SIZE);
    // No chunk is left now, and a block's systems hold none of their own, so neither its flash nor
    // its sparks appear.
    fx->SpawnHitEffect(QEVector(0.0f, 0.0f, 0.0f), 2.7f, HitFX::KIND_BLOCK);
    EXPECT_EQ(d->pBlockFlash->particleCount + d->pBlockSparks->particleCount, 0);
    // These chunks were taken by hand and belong to no system, so the test has to give them back
    // itself.
    for (QEParticleChunk* c : taken) {
        QEParticleSystem_FreeChunk(c);
    }
}

TEST_F(HitEffectsTest, AGhostFadesInHoldsAndFadesOutOverItsLife) {
    DeathGhost* ghost = (DeathGhost*)scene.CreateProp("DeathGhost");
    ASSERT_NE(ghost, nullptr);
    // Alpha rises over the first 0.5 s, holds until 1 s and falls to 0 at 1.5 s. At 0.25 it is
    // 0.25 / 0.5 = 0.5, and at 1.45 it is 0.05 / 0.5 = 0.1.
    const std::pair<float, float> alphas[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 1.0f},
                                              {1.0f, 1.0f}, {1.25f, 0.5f}, {1.45f, 0.1f}};
    for (const auto& [age, alpha] : alphas) {
        EXPECT_NEAR(ghost->GetAlpha(age), alpha, 1e-5f) << "at " << age << " s";
    }
    DeathGhost::Ghost* g = ghost->Emit(QEVector(1.0f, 2.0f, 3.0f), 1.5f, QEVector(1.0f, 0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(g->scale, 3.0f) << "times the type's default scale";
    // Quarter seconds add up exactly in floats. Five updates give 1.25 s, still alive, and the
    // sixth gives exactly 1.5 s, where the ghost must go.
    gUpdateTimeDelta = 0.25f;
    for (int i = 0; i < 5; i++) {
        ghost->Update();
    }
    EXPECT_EQ(ghost->CountLive(), 1);
    EXPECT_FLOAT_EQ(g->scroll, 0.3f * 1.25f);
    ghost->Update();
    EXPECT_EQ(ghost->CountLive(), 0) << "freed at its life time";
}

// An update between emits makes each ghost 0.05 s older than the next, so there is one clear
// oldest. The first is about 0.8 s old at the end, well inside its life of 1.5 s, so no place
// comes free by itself.
TEST_F(HitEffectsTest, TheSeventeenthGhostReplacesTheOldest) {
    DeathGhost* ghost = (DeathGhost*)scene.CreateProp("DeathGhost");
    ASSERT_NE(ghost, nullptr);
    gUpdateTimeDelta = 0.05f;
    DeathGhost::Ghost* first = ghost->Emit(QEVector(0.0f, 0.0f, 0.0f), 1.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f));
    for (int i = 1; i < DeathGhost::MAX_GHOSTS; i++) {
        ghost->Update();
        ghost->Emit(QEVector((float)i, 0.0f, 0.0f), 1.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f));
    }
    ASSERT_EQ(ghost->CountLive(), DeathGhost::MAX_GHOSTS);
    ghost->Update();
    DeathGhost::Ghost* seventeenth = ghost->Emit(QEVector(99.0f, 0.0f, 0.0f), 1.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f));
    // The same address means the same place was reused. Age and position must then be written
    // afresh, or the new ghost would take on the old one's fade.
    EXPECT_EQ(seventeenth, first);
    EXPECT_EQ(seventeenth->age, 0.0f);
    EXPECT_FLOAT_EQ(seventeenth->position.x, 99.0f);
    EXPECT_EQ(ghost->CountLive(), DeathGhost::MAX_GHOSTS);
}

TEST_F(HitEffectsTest, AGhostDrawsFacingTheCameraAndGivesItsMaterialBack) {
    DeathGhost* ghost = (DeathGhost*)scene.CreateProp("DrawnGhost");
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(ghost->pModel, nullptr);
    Material* material = ghost->GetDescriptor()->pMaterial;
    ASSERT_NE(material, nullptr);
    View view;
    view.cameraMatrix.SetIdentity();
    view.cameraMatrix.SetTranslation(QEVector(100.0f, 0.0f, 0.0f)); // due +x of the ghost
    // Draw finds the camera through this global, and the view is a local of the test. No fatal
    // check may stand between the swap and the restore, since its early return would leave the
    // global pointing at a dead view.
    View* savedView = gb.pView;
    gb.pView = &view;
    // The material hangs on the descriptor, so it is shared by the ghosts of this type. Its state
    // is copied before Draw changes it for one of them.
    const Matrix savedUV = material->uvMatrix;
    const std::vector<float> savedColour(material->colour, material->colour + 4);
    // A scroll other than 0 and a colour other than white make sure that Draw has something to put
    // back.
    ghost->Emit(QEVector(0.0f, 10.0f, 0.0f), 1.5f, QEVector(1.0f, 0.0f, 0.0f, 0.5f))->scroll = 0.25f;
    ghost->Draw();
    gb.pView = savedView;
    const Matrix* m = ghost->pLocalToWorld;
    EXPECT_FLOAT_EQ(m->Translation3()->y, 10.0f);
    // This type sets no defaultScale, so the scale of 1.5 arrives unchanged.
    EXPECT_NEAR(m->XAxis3()->Magnitude(), 1.5f, 1e-5f);
    // Turned by pi - atan2(100, 0) = pi / 2 about the vertical.
    Matrix expected;
    expected.SetIdentity();
    expected.SetRotationYaw(QE_PI / 2.0f);
    // The expected matrix is a pure rotation with axes of length 1, so it is multiplied by the
    // ghost's scale before comparing.
    EXPECT_NEAR(m->ZAxis3()->x, expected.ZAxis3()->x * 1.5f, 1e-4f);
    EXPECT_NEAR(m->ZAxis3()->z, expected.ZAxis3()->z * 1.5f, 1e-4f);
    EXPECT_EQ(std::vector<float>(material->colour, material->colour + 4), savedColour);
    // Compared byte for byte, so taking the scroll off again by arithmetic, with its rounding,
    // might not pass.
    EXPECT_EQ(memcmp(&material->uvMatrix, &savedUV, sizeof savedUV), 0) << "the scroll is put back";
    EXPECT_EQ(ghost->fadeAlpha, 1.0f);
}

TEST_F(HitEffectsTest, SootPropsAreTakenInTurnAndSizedByTheLatestBurn) {
    LoadChunk("[FX014_Soot] pool 3\n");
    SootSpawner* spawner = (SootSpawner*)scene.CreateProp("SootSpawner");
    ASSERT_NE(spawner, nullptr);
    // Resolve gathers the pooled props into ppSoot, so it must run after the chunk is loaded and
    // before the first Spawn.
    spawner->Resolve();
    ASSERT_EQ(spawner->sootCount, 3);
    // Four burns on three props: the turn goes 0, 1, 2 and back to 0, so prop 0 is toggled twice
    // and the others once.
    const float scales[] = {1.0f, 2.0f, 3.0f, 0.5f};
    for (int i = 0; i < 4; i++) {
        spawner->Spawn(QEVector(10.0f * i, 5.0f, 0.0f), scales[i]);
    }
    const int toggles[] = {2, 1, 1};
    for (int i = 0; i < 3; i++) {
        // The cast holds because the FX014_Soot section is aliased to the recorder class, which
        // keeps the ids of the messages it receives.
        PXRecorderProp* soot = (PXRecorderProp*)spawner->ppSoot[i];
        EXPECT_EQ((int)std::count(soot->ids.begin(), soot->ids.end(), (int)SootSpawner::MSG_TOGGLE), toggles[i]);
    }
    QEProp* first = spawner->ppSoot[0];
    EXPECT_FLOAT_EQ(first->GetPos().x, 30.0f) << "the fourth burn reuses the first prop";
    EXPECT_NEAR(first->pLocalToWorld->XAxis3()->Magnitude(), 0.5f, 1e-5f) << "not 1 x 0.5";
}

// No soot chunk is loaded here, so Resolve finds nothing. Spawn must leave before it touches the
// empty array or steps the turn, which has no valid place among 0 props.
TEST_F(HitEffectsTest, ASpawnerWithoutSootPropsDoesNothing) {
    SootSpawner* spawner = (SootSpawner*)scene.CreateProp("SootSpawner");
    ASSERT_NE(spawner, nullptr);
    spawner->Resolve();
    EXPECT_EQ(spawner->sootCount, 0);
    spawner->Spawn(QEVector(0.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(spawner->next, 0);
}

} // namespace
