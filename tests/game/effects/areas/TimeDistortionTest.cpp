// The time-slowing marks: ten pooled clouds on the master (the eleventh
// asked for gets none), a removed cloud shrinking free in 15 frames and
// taken again, a system no record holds changing nothing, -4 keeping the
// master's still cloud, the shell's records of 20 s, and the trail moving
// by its velocity each frame, and the shell drawn in the wobble material.
#include <gtest/gtest.h>

#include <vector>

#include "game/effects/EffectsWorld.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "game/effects/areas/TimeDistortion.h"

namespace {

// Stands up one descriptor with its ten records and one master system, the pair that hands out
// clouds. The tests drive desc.Update themselves, so a cloud's state moves on a frame at a time
// under their control.
class TimeDistortionTest : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        model = Model::Create("Owner");
        ASSERT_NE(model, nullptr);
        model->GetLocalToWorld()->SetIdentity();
        desc.Init();
        desc.LoadDone();
        master.pDescriptor = &desc;
        master.Init();
        master.LoadDone();
        // The global is set before Resolve is called, and TearDown clears it first, so it does not
        // point at the fixture's master once that is being taken down.
        gb.pTimeDistortionPS = &master;
        master.Resolve();
    }
    void TearDown() override {
        gb.pTimeDistortionPS = nullptr;
        desc.Deinit();
        master.Deinit();
        // A failed ASSERT in SetUp leaves just SetUp; TearDown still runs, possibly with no model.
        if (model) {
            model->Destroy();
        }
        EffectsWorld::TearDown();
    }
    int Free() const {
        // Counts the records that can be handed out again; with nothing taken it equals POOL.
        int n = 0;
        for (const auto& r : desc.records) {
            n += r.state == TimeDistortionPSDescriptor::STATE_FREE ? 1 : 0;
        }
        return n;
    }

    Model* model = nullptr;
    TimeDistortionPSDescriptor desc{}; // zeroed: Init leaves the name
    TimeDistortionPS master;
};

TEST_F(TimeDistortionTest, TheMasterHoldsAStillCloudThatMinusFourKeeps) {
    ASSERT_TRUE(desc.bResolved);
    EXPECT_EQ(master.particleCount, TimeDistortionPS::CLOUD_PARTICLES);
    QEBaseParticleSystem::ParticleRec c;
    // The cloud's particles lie in a shell between radius 30 and 60 about the origin; the
    // hundredth on either side is for float rounding.
    for (QEParticle* p = master.GetFirstParticle(&c); p; p = master.GetNextParticle(&c)) {
        const float r = p->position.Magnitude();
        EXPECT_GE(r, 29.99f);
        EXPECT_LE(r, 60.01f);
    }
    // Switching off clears bActive but must leave the particles, because the pooled clouds draw
    // the master's own through pSource.
    master.SimpleMessage(QEPROP_MSG_UPDATE_OFF);
    EXPECT_FALSE(master.bActive);
    EXPECT_EQ(master.particleCount, TimeDistortionPS::CLOUD_PARTICLES);
    master.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    EXPECT_TRUE(master.bActive);
}

TEST_F(TimeDistortionTest, TenCloudsAtOnceTheEleventhGetsNone) {
    std::vector<TimeDistortionPS*> clouds;
    for (int i = 0; i < TimeDistortionPSDescriptor::POOL; i++) {
        clouds.push_back(master.AddInstance(model, nullptr));
        ASSERT_NE(clouds.back(), nullptr) << i;
        EXPECT_FALSE(clouds.back()->IsDisabled());
        EXPECT_EQ(clouds.back()->pSource, &master) << "it draws the master's particles";
    }
    EXPECT_EQ(master.AddInstance(model, nullptr), nullptr);
    // Two updates bring a newly taken record to RUNNING; the tests below that need a running cloud
    // step twice for the same reason.
    desc.Update();
    desc.Update();
    for (const auto& r : desc.records) {
        EXPECT_EQ(r.state, TimeDistortionPSDescriptor::STATE_RUNNING);
    }
}

TEST_F(TimeDistortionTest, ARemovedCloudShrinksFreeInFifteenFramesAndIsTakenAgain) {
    TimeDistortionPS* cloud = master.AddInstance(model, nullptr);
    ASSERT_NE(cloud, nullptr);
    // A new cloud's X axis has length 1, so the shrinking measured below starts from full size.
    ASSERT_NEAR(cloud->matrix.XAxis3()->Magnitude(), 1.0f, 1e-6f);
    master.RemoveInstance(cloud);
    // Removal is not immediate: the system stays enabled through 14 updates, and the fifteenth
    // disables it and frees its record. At 60 Hz that is a quarter of a second.
    for (int frame = 1; frame <= 14; frame++) {
        desc.Update();
        EXPECT_FALSE(cloud->IsDisabled()) << "frame " << frame;
    }
    desc.Update();
    EXPECT_TRUE(cloud->IsDisabled());
    EXPECT_EQ(Free(), TimeDistortionPSDescriptor::POOL);
    // With the whole pool free again, the same system comes back, so the search for a free record
    // starts from the same place and the cloud is fit for reuse.
    EXPECT_EQ(master.AddInstance(model, nullptr), cloud);
}

TEST_F(TimeDistortionTest, RemovingASystemNoRecordHoldsChangesNothing) {
    TimeDistortionPS* cloud = master.AddInstance(model, nullptr);
    // This system was never initialised or pooled, so RemoveInstance has to look it up among the
    // records by address and ignore it when there is no match, as it does null.
    TimeDistortionPS stranger;
    master.RemoveInstance(&stranger);
    master.RemoveInstance(nullptr);
    desc.Update();
    desc.Update();
    int running = 0;
    for (const auto& r : desc.records) {
        running += r.state == TimeDistortionPSDescriptor::STATE_RUNNING ? 1 : 0;
    }
    EXPECT_EQ(running, 1);
    EXPECT_FALSE(cloud->IsDisabled());
}

TEST_F(TimeDistortionTest, ARunningCloudFollowsItsVictimRaisedByTheOffset) {
    const QEVector3 offset = {0, 25, 0, 0};
    TimeDistortionPS* cloud = master.AddInstance(model, &offset);
    // The victim moves after the cloud was attached, so a cloud placed just once in AddInstance
    // would fail here.
    model->GetLocalToWorld()->SetTranslation(QEVector(100.0f, 0.0f, -50.0f));
    desc.Update();
    desc.Update();
    // The expected place is the model's world centre, not its origin, with the offset's 25 added
    // to y.
    const QEVector3 expected = model->GetWorldCentre() + offset;
    EXPECT_NEAR(cloud->matrix.Translation3()->x, expected.x, 1e-3f);
    EXPECT_NEAR(cloud->matrix.Translation3()->y, expected.y, 1e-3f);
    EXPECT_NEAR(cloud->matrix.Translation3()->z, expected.z, 1e-3f);
}

// Covers the shell effect, which keeps its own records of victims and counts down the time left in
// each. The model made here is a victim; the shell's own model is fx.pModel, which the drawing
// test supplies.
class TimeDistortFXTest : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        model = Model::Create("Owner");
        ASSERT_NE(model, nullptr);
        fx.pDescriptor = &desc;
        fx.Init();
    }
    void TearDown() override {
        fx.Deinit();
        model->Destroy();
        EffectsWorld::TearDown();
    }
    Model* model = nullptr;
    PXPropDescriptor desc{};
    TimeDistortFX fx;
};

TEST_F(TimeDistortFXTest, TenRecordsOfTwentySecondsEach) {
    std::vector<TimeDistortFX::DistortFX*> records;
    for (int i = 0; i < TimeDistortFX::MAX_RECORDS; i++) {
        records.push_back(fx.SpawnTimeDistort(model));
        ASSERT_NE(records.back(), nullptr);
    }
    EXPECT_EQ(fx.SpawnTimeDistort(model), nullptr);
    fx.DestroyTimeDistort(records[3]);
    // The stranger names the same model as the live records, so a match by victim instead of by
    // record address would wrongly remove one. Ten records less records[3] leaves 9.
    TimeDistortFX::DistortFX stranger = {model, 1.0f};
    fx.DestroyTimeDistort(&stranger);
    EXPECT_EQ(fx.RecordCount(), 9);
    for (int i = 0; i < 1199; i++) {
        fx.Update();
    }
    EXPECT_EQ(fx.RecordCount(), 9) << "19.98 s";
    // Frame 1200 is 20 s exactly on paper; the second update absorbs the rounding of 1200 small
    // subtractions, so the records are surely gone by frame 1201.
    fx.Update();
    fx.Update();
    EXPECT_EQ(fx.RecordCount(), 0);
}

// The shell round a victim draws in "FX_ChronoWobble" in place of its own
// materials; afterwards the override is gone and the wobble's texture
// offset is where it was (the passes' moves do not pile up).
TEST_F(TimeDistortFXTest, TheShellDrawsInTheWobbleMaterialAndPutsItBack) {
    ASSERT_NE(fx.pWobble, nullptr);
    fx.pModel = Model::Create("Owner");
    ASSERT_NE(fx.pModel, nullptr);
    View view;
    view.Init();
    view.SetCameraLookAt(QEVector(0.0f, 0.0f, 500.0f), QEVector(0.0f, 0.0f, 0.0f));
    view.Use();
    ASSERT_NE(fx.SpawnTimeDistort(model), nullptr);
    // The wobble needs a picture to be drawn with.
    Material* white = Material::CreateFromRawData("wobble_picture", nullptr, TEXTURE_RAW_RGBA8, 8, 8);
    ASSERT_NE(white, nullptr);
    fx.pWobble->SetTextureAlias(white);
    // The offset starts away from zero, so a Draw that cleared it instead of restoring it would
    // fail the checks below. The angle is set to 1 so that the wobble is not at its starting
    // position either.
    fx.pWobble->uvMatrix.m[12] = 0.25f;
    fx.pWobble->uvMatrix.m[13] = 0.5f;
    fx.wobbleAngle = 1.0f;
    // Cleared so that finding the wobble here after Draw proves that Draw itself selected it.
    Material::pCurrent = nullptr;
    fx.Draw();
    EXPECT_EQ(Material::pCurrent, fx.pWobble) << "the shell's passes used the wobble";
    EXPECT_EQ(gRenderState.pOverrideMaterial, nullptr);
    EXPECT_FLOAT_EQ(fx.pWobble->uvMatrix.m[12], 0.25f);
    EXPECT_FLOAT_EQ(fx.pWobble->uvMatrix.m[13], 0.5f);
    fx.Draw();
    EXPECT_FLOAT_EQ(fx.pWobble->uvMatrix.m[12], 0.25f) << "a second frame starts from the same place";
    // The view is a local, so the global must let go of it before the test returns.
    View::pCurrentView = nullptr;
    white->Destroy();
    fx.pModel->Destroy();
    // Left null so that fx.Deinit in TearDown does not meet a destroyed model.
    fx.pModel = nullptr;
}

TEST_F(EffectsWorld, ChronoRangParticlesMoveByTheirVelocityEachFrame) {
    ChronoRangPS* ps = Start<ChronoRangPS>();
    QEParticle* p = ps->CreateParticle();
    ASSERT_NE(p, nullptr);
    p->colour.w = 1.0f;
    QEParticleSystem::Data(p)->velocity = QEVector(3.0f, 0.0f, 0.0f);
    ps->Update();
    // The velocity is added whole, without kDt: 3 units in one frame, not 3/60. The rise of 10 and
    // the fade of 0.2 are per second, so one frame gives y = 0.1667 and an alpha of 0.9967.
    EXPECT_FLOAT_EQ(p->position.x, 3.0f) << "a displacement per frame";
    EXPECT_NEAR(p->position.y, 10.0f * kDt, 1e-6f);
    EXPECT_NEAR(p->colour.w, 1.0f - 0.2f * kDt, 1e-6f);
    ps->Update();
    // The velocity is damped by 0.98 after each move: the second step is 2.94, which takes x from
    // 3 to 5.94.
    EXPECT_NEAR(p->position.x, 3.0f + 3.0f * 0.98f, 1e-5f);
}

} // namespace
