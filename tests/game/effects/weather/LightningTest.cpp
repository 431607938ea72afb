// The bolt: its side directions and nodes (vertical, two nodes, straight
// with no arc or jitter), its drawn ribbons, its opposite texture phases
// and a second Create; the weather flashes: a burst of flashes then a
// delay in frames, a type without models, and the second model drawn only
// for an index above 0.
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/RibbonCapture.h"
#include "engine/render/ModelFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "game/effects/weather/Lightning.h"

namespace {

float DistanceToLine(const QEVector3& p, const QEVector3& a, const QEVector3& b) {
    const QEVector3 d = Normalise(b - a);
    const QEVector3 v = p - a;
    return (v - d * v.Dot(d)).Magnitude();
}

class BoltTest : public ::testing::Test {
protected:
    void SetUp() override {
        QERand_SetSeed(7);
        bolt.pDescriptor = nullptr; // no material: the ribbons draw untextured
        bolt.Init();
        savedDt = gUpdateTimeDelta;
    }
    void TearDown() override {
        bolt.Deinit();
        gUpdateTimeDelta = savedDt;
    }
    LightningProp bolt;
    float savedDt = 0.0f;
};

TEST_F(BoltTest, NodesFollowTheShapeParameters) {
    struct Case {
        const char* name;
        QEVector3 start, end;
        int nodes;
        float arc, jitter;
        bool bStraight;
    } cases[] = {
        {"vertical, jittered", {0, 0, 0, 1}, {0, 500, 0, 1}, 8, 40.0f, 30.0f, false},
        {"two nodes, arc and jitter have no node", {0, 0, 0, 1}, {300, 100, 50, 1}, 2, 80.0f, 60.0f, true},
        {"no arc, no jitter", {-100, 20, 0, 1}, {400, 60, 300, 1}, 12, 0.0f, 0.0f, true},
        {"arc only bows the middle", {0, 0, 0, 1}, {1000, 0, 0, 1}, 11, 100.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        bolt.Create(c.nodes);
        bolt.SetParameters(20.0f, 50.0f, 300.0f, c.arc, c.jitter);
        bolt.SetPositions(c.start, c.end);
        bolt.BuildNodes();
        const LightningProp::Node* n = bolt.pNodes;
        EXPECT_EQ(bolt.nodeCount, c.nodes) << c.name;
        EXPECT_NEAR((n[0].position - c.start).Magnitude(), 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR((n[c.nodes - 1].position - c.end).Magnitude(), 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR(bolt.side[0].Magnitude(), 1.0f, 1e-4f) << c.name;
        EXPECT_NEAR(bolt.side[1].Magnitude(), 1.0f, 1e-4f) << c.name;
        EXPECT_NEAR(bolt.side[0].Dot(bolt.side[1]), 0.0f, 1e-4f) << c.name;
        float maxOff = 0.0f;
        for (int i = 0; i < c.nodes; i++) {
            EXPECT_TRUE(std::isfinite(n[i].position.x + n[i].position.y + n[i].position.z)) << c.name;
            maxOff = std::fmax(maxOff, DistanceToLine(n[i].position, c.start, c.end));
            if (i > 0) {
                EXPECT_GT(n[i].u, n[i - 1].u) << c.name << " node " << i;
            }
        }
        if (c.bStraight) {
            EXPECT_LT(maxOff, 1e-2f) << c.name;
        } else {
            EXPECT_GT(maxOff, 1.0f) << c.name;
        }
    }
    // A vertical bolt has no horizontal part to turn from: the fixed sides.
    bolt.Create(4);
    bolt.SetPositions(QEVector(5, 0, 5), QEVector(5, 300, 5));
    bolt.BuildNodes();
    EXPECT_FLOAT_EQ(bolt.side[0].x, 1.0f);
    EXPECT_FLOAT_EQ(bolt.side[1].z, 1.0f);
    // With only an arc the middle node lies arc away along the first side.
    bolt.Create(3);
    bolt.SetParameters(20.0f, 50.0f, 300.0f, 100.0f, 0.0f);
    bolt.SetPositions(QEVector(0, 0, 0), QEVector(1000, 0, 0));
    bolt.BuildNodes();
    const QEVector3 bow = bolt.pNodes[1].position - QEVector(500, 0, 0);
    EXPECT_NEAR(bow.Dot(bolt.side[0]), 100.0f, 1e-2f);
    EXPECT_NEAR(bow.Dot(bolt.side[1]), 0.0f, 1e-2f);
}

TEST_F(BoltTest, DrawsTwoCrossedStripsAcrossBothSides) {
    RibbonView view;
    view.Start();
    bolt.Create(5);
    bolt.SetParameters(40.0f, 100.0f, 300.0f, 0.0f, 0.0f);
    bolt.SetPositions(QEVector(-200, 50, 0), QEVector(200, 50, 0));
    const RibbonDraw draw = view.Capture([&] { bolt.Draw(); });
    view.Stop();
    ASSERT_EQ(draw.vertices.size(), 2u * 2u * 5u);
    for (int s = 0; s < 2; s++) {
        for (int i = 0; i < 5; i++) {
            const RibbonVertex& a = draw.vertices[s * 10 + 2 * i];
            const RibbonVertex& b = draw.vertices[s * 10 + 2 * i + 1];
            // The pair straddles its node, the full width apart across this side.
            EXPECT_NEAR((a.pos - b.pos).Magnitude(), 40.0f, 0.05f);
            EXPECT_NEAR(std::fabs(Normalise(a.pos - b.pos).Dot(bolt.side[s])), 1.0f, 1e-3f);
            EXPECT_NEAR(a.pos.x, -200.0f + 100.0f * (float)i, 0.05f);
            EXPECT_FLOAT_EQ(a.v, 0.0f);
            EXPECT_FLOAT_EQ(b.v, 1.0f);
            EXPECT_NEAR(a.colour.w, 0.9f, 0.01f);
        }
    }
}

TEST_F(BoltTest, TheTwoTexturesRunInOppositeDirectionsAtScrollOverLength) {
    bolt.Create(3);
    bolt.SetParameters(20.0f, 100.0f, 300.0f, 0.0f, 0.0f); // 3 repeats a second
    gUpdateTimeDelta = 0.1f;
    bolt.Update();
    EXPECT_NEAR(bolt.phase[0], 0.3f, 1e-5f);
    EXPECT_NEAR(bolt.phase[1], 0.7f, 1e-5f);
    for (int i = 0; i < 3; i++) {
        bolt.Update();
    }
    // 1.2 and -1.2 repeats, wrapped into [0, 1).
    EXPECT_NEAR(bolt.phase[0], 0.2f, 1e-4f);
    EXPECT_NEAR(bolt.phase[1], 0.8f, 1e-4f);
    bolt.Reset();
    EXPECT_EQ(bolt.phase[0], 0.0f);
    EXPECT_EQ(bolt.phase[1], 0.0f);
}

TEST_F(BoltTest, ASecondCreateReplacesTheNodeListAndABoltBeforeCreateIsInert) {
    RibbonView view;
    view.Start();
    EXPECT_TRUE(view.Capture([&] { bolt.Draw(); }).vertices.empty());
    bolt.Create(0); // too few for a segment
    EXPECT_EQ(bolt.nodeCount, 2);
    bolt.Create(10);
    bolt.Create(20);
    bolt.Create(20);
    bolt.SetPositions(QEVector(0, 0, 0), QEVector(0, 0, 500));
    EXPECT_EQ(view.Capture([&] { bolt.Draw(); }).vertices.size(), 2u * 2u * 20u);
    view.Stop();
}

// ---------------------------------------------------------------- flashes

class FlashTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDisplay = gDisplay;
        savedFrame = gFrameCounter;
        gDisplay.refreshRate = 60.0f;
        gFrameCounter = 1000;
    }
    void TearDown() override {
        gDisplay = savedDisplay;
        gFrameCounter = savedFrame;
    }
    QEDisplay savedDisplay;
    u32 savedFrame = 0;
};

TEST_F(FlashTest, ABurstShowsItsFlashesThenWaitsItsDelayInFrames) {
    LightningInit init = {};
    init.numFlashes = 3;
    init.minSpawnDelay = 1.0f; // 60 to 120 frames
    init.maxSpawnDelay = 2.0f;
    init.flashOffTime = 0.1f; // lit for 6 frames
    init.flashOnTime = 0.2f;  // 12 dark frames between flashes
    Lightning flash;
    flash.Init(&init);
    EXPECT_EQ(flash.offTime, 6);
    EXPECT_EQ(flash.onTime, 12);
    // Frames at which a flash lights, and how long each stays lit.
    std::vector<u32> lit;
    std::vector<int> lengths;
    const u32 first = gFrameCounter;
    bool wasOn = false;
    for (int i = 0; i < 600; i++, gFrameCounter++) {
        flash.Update();
        if (flash.bOn && !wasOn) {
            lit.push_back(gFrameCounter);
            lengths.push_back(0);
        }
        if (flash.bOn) {
            lengths.back()++;
        }
        wasOn = flash.bOn;
    }
    ASSERT_GE(lit.size(), 6u);
    EXPECT_GE(lit[0] - first, 60u);
    EXPECT_LT(lit[0] - first, 120u);
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(lengths[i], 6) << "flash " << i;
    }
    // Within a burst a flash follows 6 lit and 12 dark frames after the last.
    EXPECT_EQ(lit[1] - lit[0], 18u);
    EXPECT_EQ(lit[2] - lit[1], 18u);
    // After the third, the next burst: its delay of 60 to 119 frames.
    EXPECT_GE(lit[3] - (lit[2] + 6), 60u);
    EXPECT_LT(lit[3] - (lit[2] + 6), 120u);
    EXPECT_EQ(lit[4] - lit[3], 18u);
    flash.Deinit();
}

TEST_F(FlashTest, ATypeWithoutModelsLightsButPlacesAndDrawsNothing) {
    LightningInit init = {};
    init.numFlashes = 2;
    init.flashOffTime = init.flashOnTime = 0.05f;
    Lightning flash;
    flash.Init(&init);
    EXPECT_EQ(flash.model, -1);
    EXPECT_EQ(flash.secondModel, -1);
    RibbonView view;
    view.Start();
    int lit = 0;
    for (int i = 0; i < 60; i++, gFrameCounter++) {
        flash.Update();
        lit += flash.bOn ? 1 : 0;
        EXPECT_TRUE(view.Capture([&] { flash.Draw(&view.view); }).vertices.empty());
    }
    view.Stop();
    EXPECT_GT(lit, 0);
    flash.Deinit();
}

// Two flash models of different sizes (one box and two boxes).
class FlashModelTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        AddModel("FlashOne", BoxModel({"flash"}, {{0}}));
        AddModel("FlashTwo", BoxModel({"flash"}, {{0}, {0}}));
        Begin();
        savedDisplay = gDisplay;
        gDisplay.refreshRate = 60.0f;
    }
    void TearDown() override {
        gDisplay = savedDisplay;
        ModelFixture::TearDown();
    }
    // The vertices one lit draw sends with these two choices.
    size_t Drawn(Lightning& flash, int model, int secondModel) {
        flash.bOn = true;
        flash.model = model;
        flash.secondModel = secondModel;
        Tap();
        flash.Draw(nullptr);
        GXDrawDone();
        return TappedVertexCount();
    }
    QEDisplay savedDisplay;
};

// The second pick's range reaches below 0 so that most flashes are single;
// index 0 is the first model's, placed with the flash but never drawn
// twice over it or beside another.
TEST_F(FlashModelTest, TheSecondModelIsDrawnOnlyForAnIndexAboveZero) {
    const char* names[2] = {"FlashOne", "FlashTwo"};
    LightningInit init = {};
    init.modelNames = names;
    init.modelCount = 2;
    init.numFlashes = 1;
    init.flashOffTime = init.flashOnTime = 0.05f;
    Lightning flash;
    flash.Init(&init);
    ASSERT_NE(flash.ppModels[0], nullptr);
    ASSERT_NE(flash.ppModels[1], nullptr);
    const size_t one = Drawn(flash, 0, -1);
    const size_t two = Drawn(flash, 1, -1);
    EXPECT_GT(one, 0u);
    EXPECT_GT(two, one);
    EXPECT_EQ(Drawn(flash, 0, 1), one + two) << "a second model of index 1 is drawn";
    EXPECT_EQ(Drawn(flash, 1, 0), two) << "index 0 as the second model is not drawn";
    EXPECT_EQ(Drawn(flash, 0, 0), one) << "nor doubled over the first";
    EXPECT_EQ(Drawn(flash, 1, -3), two);
    flash.Deinit();
}

} // namespace
