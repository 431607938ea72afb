// The heat wave: its keys and box, the fades on "FunctionOn" and
// "FunctionOff", nothing drawn or tested at alpha 0, the camera's cut-off
// at 250 units, and the fade while the hero stands behind the haze.
#include <gtest/gtest.h>

#include "game/effects/ImpactWorld.h"
#include "engine/render/View.h"
#include "game/effects/impacts/HeatWave.h"

namespace {

// HeatWave gives each key a value of its own, so a mix-up between them would show. FlatHaze has
// the one length that must be replaced, and Eye is a recorder that serves as the hero's camera.
const char* const kSections = "[HeatWave]\nalias = CLS_HeatWave\nradius = 100\nfrequency = 2\n"
                              "amplitude = 0.05\nlength = 40\n"
                              "[FlatHaze]\nalias = CLS_HeatWave\nlength = 0\n"
                              "[Eye]\nalias = CLS_Recorder\n";

class HeatWaveTest : public ImpactWorld {
protected:
    void SetUp() override {
        ImpactWorld::SetUp();
        StartScene(kSections);
        LoadChunk("[HeatWave] {\n  pos = 0 0 -1000\n}\n[FlatHaze] {\n  pos = 0 0 3000\n}\n[Eye] {\n  ID = 3\n}\n");
        haze = (HeatWave*)SceneProp("HeatWave");
        heroCamera = (RecorderProp*)SceneProp("Eye");
        ASSERT_NE(haze, nullptr);
        ASSERT_NE(heroCamera, nullptr);
        haze->Reset();
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, -1000.0f));
        view.Use();
        // Three viewpoints are placed apart: this camera for the 250 unit cut-off, the view for
        // drawing, and the hero's camera for the test of the hero behind the haze. Each test moves
        // only those it needs.
        MoveCamera(QEVector(2000, 0, 0));
        // The hero and its camera well aside of the haze.
        PlaceHero(QEVector(500, 0, 0));
        heroCamera->matrix.SetTranslation(QEVector(500, 0, 300));
        hero.pCamera = heroCamera;
    }
    void TearDown() override {
        // The current view is a member of this fixture, so the global pointer is cleared before
        // that member is destroyed.
        View::pCurrentView = nullptr;
        ImpactWorld::TearDown();
    }
    void MoveCamera(const QEVector3& p) { camera.cameraMatrix.SetTranslation(p); }
    // Update moves alpha and Draw then brings visibility up to it. The other way round, visibility
    // would lag a frame behind alpha.
    void Frame() {
        haze->Update();
        haze->Draw();
    }

    HeatWave* haze = nullptr;
    RecorderProp* heroCamera = nullptr;
    View view;
};

TEST_F(HeatWaveTest, KeysBoxAndLastLayer) {
    HeatWaveDescriptor* d = haze->GetDescriptor();
    EXPECT_EQ(d->radius, 100.0f);
    EXPECT_EQ(haze->heatwave.radius, 100.0f);
    EXPECT_FLOAT_EQ(haze->heatwave.period1, 0.5f) << "frequency 2";
    EXPECT_EQ(haze->heatwave.amplitude, 0.05f);
    EXPECT_EQ(haze->heatwave.length, 40.0f);
    // A radius of 100 gives a box from -100 with a size of 200, and its depth is 10 to each side.
    // Moved to z = -1000, its near limit becomes -1010.
    EXPECT_EQ(d->box.min.x, -100.0f);
    EXPECT_EQ(d->box.min.z, -10.0f);
    EXPECT_EQ(d->box.size.y, 200.0f);
    EXPECT_EQ(d->box.size.z, 20.0f);
    EXPECT_EQ(d->pBoundingVolume, &d->box);
    EXPECT_TRUE(haze->flags & QEPROP_DRAW_VERY_LAST);
    EXPECT_FLOAT_EQ(haze->boxMin.z, -1010.0f) << "the box moved to the prop at Reset";
    // The height given is that of the lower edge, so the centre comes out one radius higher: 0 +
    // 100.
    haze->SetPos(QEVector(0, 0, -1000));
    EXPECT_FLOAT_EQ(haze->GetPos().y, 100.0f) << "the square's lower edge on the ground";
    // A wave length of 0 has no waves to draw: the default's.
    HeatWave* flat = (HeatWave*)SceneProp("FlatHaze");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetDescriptor()->length, 100.0f);
}

TEST_F(HeatWaveTest, AtAlphaZeroNothingIsDrawnOrTested) {
    haze->SetAlpha(0.0f);
    MoveCamera(QEVector(0, 0, -1000)); // inside the box: would hide it
    // A value that neither hiding (0) nor a full fade (1) would leave, so any work done by Draw
    // shows as a change.
    haze->visibility = 0.7f;
    haze->Draw();
    EXPECT_EQ(haze->visibility, 0.7f);
    EXPECT_EQ(haze->pLocalToWorld->m[0], 1.0f) << "not even turned to the camera";
}

TEST_F(HeatWaveTest, TheCameraCutOffAndTheFadeBackAsFarAsAlphaAllows) {
    MoveCamera(QEVector(249, 0, -1000));
    Frame();
    EXPECT_EQ(haze->alpha, 0.0f) << "249 units: hidden at once";
    EXPECT_EQ(haze->visibility, 0.0f);
    EXPECT_EQ(haze->heatwave.alpha, 0.0f);
    MoveCamera(QEVector(251, 0, -1000));
    Frame();
    EXPECT_EQ(haze->alpha, 0.0f) << "251 units: nothing brings it back by itself";
    // Message 268 starts the fade in, at one unit of alpha a second: after ten frames alpha is
    // 10/60, or about 0.17.
    QEMessage on = {268};
    haze->Message(&on);
    for (int i = 1; i <= 10; i++) {
        Frame();
        EXPECT_NEAR(haze->alpha, i * kDt, 1e-5f);
        EXPECT_NEAR(haze->visibility, haze->alpha, 1e-6f) << "the fade follows alpha, at most";
    }
    // 100 units aside on both axes is a distance of about 141, inside the cut-off, so the haze
    // must vanish even in the middle of its fade in.
    MoveCamera(QEVector(100, 0, -1100));
    Frame();
    EXPECT_EQ(haze->alpha, 0.0f);
}

TEST_F(HeatWaveTest, TheHeroBehindTheHazeFadesItAtTwoASecond) {
    haze->visibility = 1.0f;
    // Camera at z = -700, haze at -1000 and hero at -1300 put the haze right between the two.
    heroCamera->matrix.SetTranslation(QEVector(0, 20, -700));
    PlaceHero(QEVector(0, 20, -1300));
    view.SetCameraLookAt(QEVector(0.0f, 20.0f, -700.0f), QEVector(0.0f, 20.0f, -1000.0f));
    view.Use();
    // The comma runs Draw first, so IsSafe answers for this very frame. It counts as the first of
    // the 15 draws: 1 - 15 x 2 / 60 = 0.5.
    EXPECT_FALSE((haze->Draw(), haze->IsSafe()));
    for (int i = 1; i < 15; i++) {
        haze->Draw();
    }
    EXPECT_NEAR(haze->visibility, 1.0f - 15.0f * 2.0f * kDt, 1e-4f);
    EXPECT_NEAR(haze->alpha, haze->visibility, 1e-6f);
    // Aside again: it comes back only as far as alpha has stayed.
    PlaceHero(QEVector(500, 0, 0));
    // The fade took alpha down to about 0.5 as well, and visibility may not rise above alpha, so
    // stepping aside alone does not bring the full haze back.
    const float alpha = haze->alpha;
    haze->Draw();
    EXPECT_NEAR(haze->visibility, alpha, 1e-6f);
}

TEST_F(HeatWaveTest, FunctionOffAtThreeTenthsTakesThreeTenthsOfASecond) {
    haze->SetAlpha(0.3f);
    QEMessage off = {267};
    haze->Message(&off);
    int frames = 0;
    // The limit of 100 frames turns a fade that does not settle into a failed check instead of an
    // endless loop.
    while (haze->fadeState != HeatWave::FADE_STEADY && frames < 100) {
        haze->Update();
        frames++;
    }
    // 18 frames of 1/60 s bring it to nothing; the next one settles it.
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 20);
    EXPECT_EQ(haze->alpha, 0.0f);
    // Only Update has run, and it fades alpha alone. Visibility changes in Draw, so it is still at
    // 1.
    EXPECT_EQ(haze->visibility, 1.0f);
}

} // namespace
