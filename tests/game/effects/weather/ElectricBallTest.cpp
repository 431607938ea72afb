// The electric ball: half a second in, its hold on the level clock, half a
// second out, and nothing at all while a cutscene plays.
#include <gtest/gtest.h>

#include "game/effects/EffectsWorld.h"
#include "game/effects/RibbonCapture.h"
#include "engine/render/model/Model.h"
#include "game/effects/weather/ElectricBall.h"
#include "game/flow/CutsceneSystemDouble.h"
#include "game/flow/services/GameServices.h"

namespace {

// Drives the ball by hand: the fixture gives it a descriptor and a model, swaps the global
// cutscene system for a double whose bPlaying the tests set, and starts the level clock at 10 s.
class ElectricBallTest : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        savedCutscenes = gb.pCutsceneSystem;
        gb.pCutsceneSystem = &cutscenes;
        gb.gameTime = 10.0f;
        ball.pDescriptor = &desc;
        ball.Init();
        ball.pModel = Model::Create("P0122_splash");
        ASSERT_NE(ball.pModel, nullptr);
        view.Start();
    }
    void TearDown() override {
        view.Stop();
        if (ball.pModel) {
            // The model is destroyed here and its pointer cleared first, so that Deinit does not
            // meet a model that is already gone. The check covers a SetUp that stopped at its
            // assertion.
            ball.pModel->Destroy();
            ball.pModel = nullptr;
        }
        ball.Deinit();
        gb.pCutsceneSystem = savedCutscenes;
        EffectsWorld::TearDown();
    }
    bool Drawn() { return !view.Capture([&] { ball.Draw(); }).vertices.empty(); }

    CutsceneSystemDouble cutscenes;
    CutsceneSystemBase* savedCutscenes = nullptr;
    PXPropDescriptor desc{};
    ElectricBall ball;
    RibbonView view;
};

TEST_F(ElectricBallTest, FadesInForHalfASecondHoldsAndFadesOut) {
    QEVector3 at = {100, 200, 300, 1};
    EXPECT_FALSE(Drawn()) << "idle";
    ball.Start(&at, 2.0f, 1.5f);
    EXPECT_EQ(ball.state, ElectricBall::STATE_FADE_IN);
    // The fade takes 0.5 s, 30 frames: 29 leave it unfinished and one more completes it.
    Frames(&ball, 29);
    EXPECT_EQ(ball.state, ElectricBall::STATE_FADE_IN);
    EXPECT_TRUE(Drawn());
    Frames(&ball, 1);
    EXPECT_EQ(ball.state, ElectricBall::STATE_HOLD); // 0.5 s
    EXPECT_FLOAT_EQ(ball.alpha, 1.0f);
    EXPECT_FLOAT_EQ(ball.scale, 2.0f);
    // Placed on its point at its scale.
    const Matrix* m = ball.pModel->GetLocalToWorld();
    EXPECT_FLOAT_EQ(m->Translation3()->y, 200.0f);
    // The length of the x axis is the scale passed to Start.
    EXPECT_NEAR(m->XAxis3()->Magnitude(), 2.0f, 1e-4f);
    Frames(&ball, 89);
    EXPECT_EQ(ball.state, ElectricBall::STATE_HOLD);
    // 1.5 s is 90 frames. The hold is measured on the level clock, so the change is bracketed
    // between 89 and 91 frames to allow for rounding.
    Frames(&ball, 2);
    EXPECT_EQ(ball.state, ElectricBall::STATE_FADE_OUT); // 1.5 s of level time
    Frames(&ball, 29);
    EXPECT_EQ(ball.state, ElectricBall::STATE_FADE_OUT);
    Frames(&ball, 1);
    EXPECT_EQ(ball.state, ElectricBall::STATE_IDLE);
    EXPECT_FLOAT_EQ(ball.scale, 0.01f);
    EXPECT_FALSE(Drawn());
}

TEST_F(ElectricBallTest, ACutsceneFreezesAndHidesIt) {
    QEVector3 at = {0, 0, 0, 1};
    ball.Start(&at, 1.0f, 1.5f);
    Frames(&ball, 10);
    // Ten frames in, the fade is about a third done, so both a jump forward and a reset would
    // show.
    const float alpha = ball.alpha;
    const QEVector3 angles = ball.angles;
    cutscenes.bPlaying = true;
    // Far longer than the 30 frames of the fade: if time still counted, the ball would have left
    // this state.
    Frames(&ball, 100);
    EXPECT_EQ(ball.alpha, alpha);
    EXPECT_EQ(ball.angles.y, angles.y);
    EXPECT_EQ(ball.state, ElectricBall::STATE_FADE_IN);
    EXPECT_FALSE(Drawn());
    cutscenes.bPlaying = false;
    // Visible again before any update, so Draw asks the cutscene system itself.
    EXPECT_TRUE(Drawn());
    Frames(&ball, 1);
    EXPECT_GT(ball.alpha, alpha);
}

} // namespace
