// The cannon's beam pool: its 15 entries, killing, the phase, and what a
// beam draws (two ribbons along the live positions and the trail back to
// where the end was last drawn).
#include "game/mech/cannon/RadizuCannonBeam.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "game/effects/RibbonCapture.h"

namespace {

class RadizuCannonBeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        rv.Start();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        QERand_SetSeed(11);
        type.Init();
        beams.pDescriptor = &type;
        beams.Init();
    }
    void TearDown() override {
        beams.Deinit();
        type.Deinit();
        gUpdateTimeDelta = savedDt;
        rv.Stop();
    }
    RadizuCannonBeam::EnergyBeam* Spawn(float width = 1.0f) {
        return beams.SpawnEnergyBeam(start, end, width, &start, &end);
    }
    static float Distance(const QEVector3& a, const QEVector3& b) { return (a - b).Magnitude(); }

    RibbonView rv;
    float savedDt = 0.0f;
    RadizuCannonBeamDescriptor type;
    RadizuCannonBeam beams;
    QEVector3 start = QEVector(0.0f, 0.0f, 0.0f);
    QEVector3 end = QEVector(0.0f, 0.0f, 1000.0f);
};

TEST_F(RadizuCannonBeamTest, FifteenBeamsAreLiveAtMostAndAFreedEntryIsTakenAgain) {
    std::vector<RadizuCannonBeam::EnergyBeam*> live;
    for (int i = 0; i < RadizuCannonBeam::MAX_BEAMS; i++) {
        live.push_back(Spawn());
        ASSERT_NE(live.back(), nullptr) << i;
    }
    EXPECT_EQ(beams.GetLiveCount(), 15);
    EXPECT_EQ(Spawn(), nullptr) << "a sixteenth is refused";
    const size_t drawn = rv.Capture([&] { beams.Draw(); }).vertices.size();
    EXPECT_EQ(drawn, 15u * 90u) << "the refused beam draws nothing";
    beams.KillEnergyBeam(live[3]);
    EXPECT_EQ(Spawn(), live[3]);
    beams.StopBeams();
    EXPECT_EQ(beams.GetLiveCount(), 0);
    EXPECT_TRUE(rv.Capture([&] { beams.Draw(); }).vertices.empty());
}

TEST_F(RadizuCannonBeamTest, KillingTwiceANullOrANeverSpawnedBeamChangesNothing) {
    RadizuCannonBeam::EnergyBeam* a = Spawn();
    RadizuCannonBeam::EnergyBeam* b = Spawn();
    RadizuCannonBeam::EnergyBeam stranger = *a;
    beams.KillEnergyBeam(a);
    beams.KillEnergyBeam(a);
    beams.KillEnergyBeam(nullptr);
    beams.KillEnergyBeam(&stranger);
    EXPECT_EQ(beams.GetLiveCount(), 1);
    EXPECT_TRUE(beams.IsLive(b));
    EXPECT_FALSE(beams.IsLive(a));
}

TEST_F(RadizuCannonBeamTest, SpawnFillsTheEntryAndThePhaseGrowsTenASecond) {
    RadizuCannonBeam::EnergyBeam* b = Spawn(1.5f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->liveStart, &start);
    EXPECT_EQ(b->liveEnd, &end);
    EXPECT_TRUE(b->start.IsZero()) << "a live start leaves the given one zero";
    EXPECT_FLOAT_EQ(b->end.z, 1000.0f);
    EXPECT_NEAR(b->axis.Magnitude(), 1.0f, 1e-5f);
    EXPECT_GT(b->axis.y, 0.0f);
    EXPECT_LE(fabsf(b->phase), 6.2831853f);
    EXPECT_FLOAT_EQ(b->width, 1.5f);
    const float phase = b->phase;
    beams.Update();
    EXPECT_NEAR(b->phase, phase + 10.0f / 60.0f, 1e-5f);
    // Without live positions the beam reads its own copies.
    QEVector3 s = QEVector(5.0f, 0.0f, 0.0f), e = QEVector(5.0f, 0.0f, 50.0f);
    RadizuCannonBeam::EnergyBeam* own = beams.SpawnEnergyBeam(s, e, 1.0f, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->liveStart->x, 5.0f);
    EXPECT_FLOAT_EQ(own->liveEnd->z, 50.0f);
    EXPECT_EQ(rv.Capture([&] { beams.Draw(); }).vertices.size(), 2u * 90u);
}

TEST_F(RadizuCannonBeamTest, ABeamDrawsTwoRibbonsBetweenItsLivePositionsAndATrailToItsLastEnd) {
    RadizuCannonBeam::EnergyBeam* b = Spawn(1.0f);
    ASSERT_NE(b, nullptr);
    RibbonDraw d = rv.Capture([&] { beams.Draw(); });
    ASSERT_EQ(d.vertices.size(), 90u);
    // Ribbon 1 (vertices 0..29) is vertical: each pair differs in y only,
    // by 2h with h = 0.1 x width x [50, 70].
    for (int i = 0; i < 15; i++) {
        const RibbonVertex& up = d.vertices[2 * i];
        const RibbonVertex& down = d.vertices[2 * i + 1];
        EXPECT_NEAR(up.pos.x, down.pos.x, 1e-3f);
        EXPECT_NEAR(up.pos.z, down.pos.z, 1e-3f);
        EXPECT_GE(up.pos.y - down.pos.y, 10.0f - 1e-3f);
        EXPECT_LE(up.pos.y - down.pos.y, 14.0f + 1e-3f);
        EXPECT_FLOAT_EQ(up.u, 0.0f);
        EXPECT_FLOAT_EQ(down.u, 1.0f);
        EXPECT_NEAR(up.v, 2.0f * (float)i / 14.0f, 1e-5f);
        const float c = (i == 0 || i == 14) ? 0.0f : 1.0f;
        EXPECT_NEAR(up.colour.x, c, 0.01f) << i;
    }
    // The ribbon runs from the muzzle to the end.
    const QEVector3 first = (d.vertices[0].pos + d.vertices[1].pos) * 0.5f;
    const QEVector3 last = (d.vertices[28].pos + d.vertices[29].pos) * 0.5f;
    EXPECT_LT(Distance(first, start), 0.01f);
    EXPECT_LT(Distance(last, end), 0.01f);
    // Ribbon 2 lies across: its pairs are split in the ground plane.
    EXPECT_GT(fabsf(d.vertices[30 + 10].pos.x - d.vertices[30 + 11].pos.x), 1.0f);
    // The end did not move: the trail is a line on the beam.
    for (int i = 60; i < 90; i += 2) {
        EXPECT_LT(Distance(d.vertices[i].pos, d.vertices[i + 1].pos), 0.01f);
    }
    // The end moves 100 along x: the trail's far vertex reaches back to it.
    end.x += 100.0f;
    b->width = 2.0f;
    d = rv.Capture([&] { beams.Draw(); });
    ASSERT_EQ(d.vertices.size(), 90u);
    const RibbonVertex& tip = d.vertices[60 + 29];
    const RibbonVertex& root = d.vertices[60 + 1];
    EXPECT_NEAR(tip.pos.x, end.x - 200.0f, 0.05f) << "(last end - end) x width";
    EXPECT_NEAR(tip.pos.z, end.z, 0.05f);
    EXPECT_LT(Distance(root.pos, start), 0.01f) << "vanishing at the muzzle";
    EXPECT_NEAR(d.vertices[60].colour.y, 1.0f, 0.01f);
    EXPECT_NEAR(d.vertices[60].colour.x, 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(b->end.x, end.x) << "the drawn end is kept for the next trail";
}

TEST_F(RadizuCannonBeamTest, AWidthOfZeroDrawsNothingVisible) {
    Spawn(0.0f);
    end.x += 300.0f; // a moving end still gives no trail at width 0
    const RibbonDraw d = rv.Capture([&] { beams.Draw(); });
    ASSERT_EQ(d.vertices.size(), 90u);
    for (size_t i = 0; i < d.vertices.size(); i += 2) {
        EXPECT_LT(Distance(d.vertices[i].pos, d.vertices[i + 1].pos), 1e-3f) << i;
    }
}

} // namespace
