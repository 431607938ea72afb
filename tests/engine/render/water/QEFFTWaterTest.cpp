// FFT water: the transform against a plain inverse DFT, the spectrum, the
// texel formulas, the water types a model and "water.ini" make, the
// cross-chunk lists and the visible lists a frame fills.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

#include "WaterFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"

namespace {

using Complex = QEFFTNormalMap::ComplexNumber;

// x_p,q = sum over k, l of X_k,l e^(+2 pi i (p k + q l) / n), unscaled.
std::vector<std::complex<double>> NaiveInverse(const std::vector<Complex>& X, int n) {
    std::vector<std::complex<double>> x((size_t)n * n);
    for (int p = 0; p < n; p++) {
        for (int q = 0; q < n; q++) {
            std::complex<double> sum = 0;
            for (int k = 0; k < n; k++) {
                for (int l = 0; l < n; l++) {
                    const double a = 2.0 * M_PI * (double)(p * k + q * l) / n;
                    sum += std::complex<double>(X[k * n + l].re, X[k * n + l].im) *
                           std::complex<double>(cos(a), sin(a));
                }
            }
            x[p * n + q] = sum;
        }
    }
    return x;
}

TEST(QEFFTNormalMapTest, FFT2DIsTheUnscaledInverseDFT) {
    for (int n : {8, 32}) {
        SCOPED_TRACE(n);
        int seed = 12345;
        std::vector<Complex> data((size_t)n * n);
        for (Complex& c : data) {
            c.re = QERand_Float(&seed, -1.0f, 1.0f);
            c.im = QERand_Float(&seed, -1.0f, 1.0f);
        }
        const auto expected = NaiveInverse(data, n);
        QEFFTNormalMap::FFT2D(n, data.data());
        double largest = 0;
        for (const auto& e : expected) {
            largest = std::max(largest, std::abs(e));
        }
        for (int i = 0; i < n * n; i++) {
            ASSERT_NEAR(data[i].re, expected[i].real(), 1e-3 * largest) << i;
            ASSERT_NEAR(data[i].im, expected[i].imag(), 1e-3 * largest) << i;
        }
    }
}

TEST(QEFFTNormalMapTest, BitReverseOfEightRows) {
    Complex rows[8][8];
    for (int i = 0; i < 8; i++) {
        for (int e = 0; e < 8; e++) {
            rows[i][e] = Complex{(float)i, (float)(i * 8 + e)};
        }
    }
    QEFFTNormalMap::BitReverse(&rows[0][0], 8, 8);
    const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 8; i++) {
        for (int e = 0; e < 8; e++) {
            EXPECT_EQ(rows[i][e].re, order[i]); // whole rows move
            EXPECT_EQ(rows[i][e].im, order[i] * 8 + e);
        }
    }
}

class QEFFTSpectrumTest : public testing::Test {
protected:
    void SetUp() override {
        map.Init();
        map.randomSeed = 77;
        map.LoadDone();
    }
    void TearDown() override { gUpdateTimeDelta = 0.0f; }
    QEFFTNormalMap map;
};

TEST_F(QEFFTSpectrumTest, TheSameSeedGivesTheSameSpectrumAndAnotherSeedAnother) {
    Complex first[32][32];
    memcpy(first, map.h0, sizeof(first));
    QERand_SetSeed(999); // whatever ran in between
    map.LoadDone();
    EXPECT_EQ(memcmp(first, map.h0, sizeof(first)), 0);
    map.randomSeed = 78;
    map.LoadDone();
    EXPECT_NE(memcmp(first, map.h0, sizeof(first)), 0);
}

TEST_F(QEFFTSpectrumTest, TheMeanSlopeIsZeroAndTheClockRunsOnlyInUpdate) {
    EXPECT_EQ(map.h0[0][0].re, 0.0f);
    EXPECT_EQ(map.h0[0][0].im, 0.0f);
    EXPECT_EQ(map.time, 0.0f);
    gUpdateTimeDelta = 0.25f;
    map.Update();
    map.Update();
    EXPECT_FLOAT_EQ(map.time, 0.5f);
    double sx = 0, sz = 0, largest = 0;
    for (auto& row : map.slopes) {
        for (const Complex& c : row) {
            sx += c.re, sz += c.im;
            largest = std::max(largest, (double)fabsf(c.re) + fabsf(c.im));
        }
    }
    ASSERT_GT(largest, 1e-4);
    EXPECT_NEAR(sx, 0.0, 1e-3 * largest);
    EXPECT_NEAR(sz, 0.0, 1e-3 * largest);
}

TEST_F(QEFFTSpectrumTest, HalfDirectionalityHalvesThePowerAgainstTheWind) {
    map.directionality = 0.5f;
    map.windAngle = 90.0f; // wind along +x
    const QEVector3 with = QEVector(3.0f, 0, 0), against = QEVector(-3.0f, 0, 0);
    const float a = map.GetAmplitude(with), b = map.GetAmplitude(against);
    ASSERT_GT(a, 0.0f);
    EXPECT_NEAR(b * b / (a * a), 0.5f, 1e-3f);
    EXPECT_EQ(map.GetAmplitude(QEVector(0, 0, 0)), 0.0f);
    // Directionality 2 spreads the power evenly over every direction.
    map.directionality = 2.0f;
    EXPECT_FLOAT_EQ(map.GetDirectionScale(0.0f, 0.0f), 1.0f);
}

// ------------------------------------------------------------ texels

TEST(QEFFTWaterTexelTest, SpecAndIndFormulas) {
    QEFFTWaterType t;
    memset((void*)&t, 0, sizeof(t));
    t.specularVariance = 0.5f;
    t.reflectionVariance = 0.5f;
    t.specularScale = 1.0f;
    t.specularLight[0] = t.specularLight[1] = t.specularLight[2] = 1.0f;
    struct Case {
        int power;
        float dot; // view direction (1, 0) against the slope sx
        u8 rgb, alpha;
    } cases[] = {
        {0, 0.0f, 127, 127},  // v itself: 0.5
        {1, 0.0f, 63, 127},   // 0.25
        {16, 0.0f, 0, 127},   // v^65536 underflows even at 0.99
        {16, -2.0f, 0, 252},  // clamped at 0.99; the reflection at 0.01
        {0, -2.0f, 252, 252}, // 0.99
        {0, 2.0f, 2, 2},      // 0.01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " dot " << c.dot);
        t.specularPower = c.power;
        u8 out[4];
        QEFFTWater_SpecTexel(&t, 1.0f, 0.0f, c.dot, 0.0f, out);
        EXPECT_EQ(out[0], c.rgb);
        EXPECT_EQ(out[2], c.rgb);
        EXPECT_EQ(out[3], c.alpha);
    }
    struct IndCase {
        float sx, sz;
        u8 blue, alpha;
    } ind[] = {
        {0.0f, 0.0f, 127, 127},
        {1.0f, -1.0f, 255, 0},
        {-1.5f, 0.0f, 127, (u8)(int)(255.0f * 1.25f)}, // beyond +-1 the byte wraps
    };
    for (const IndCase& c : ind) {
        u8 out[4];
        QEFFTWater_IndTexel(c.sx, c.sz, out);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(out[2], c.blue);
        EXPECT_EQ(out[3], c.alpha);
    }
}

// ------------------------------------------------------------ systems

// Sub-objects 0 "rock", 1 "brook_a", 2 "pond_b", 3 "Brook_Pond",
// 4 "OCEAN_sea".
MdlModel Scene() {
    return WaterModel({WaterQuad("rock", 0, 0, 1, 1, 0), WaterQuad("brook_a", 2, 0, 3, 1, 0),
                       WaterQuad("pond_b", 4, 0, 5, 1, 0), WaterQuad("Brook_Pond", 6, 0, 7, 1, 0),
                       WaterQuad("OCEAN_sea", 10, 10, 20, 30, -1.5f)});
}

const char kIni[] = "baseColor 1 1 1 1\n" // before any section: ignored
                    "[brook]\nbaseColor 0.1 0.2 0.3\nuseSkyMap sky\nspecularPower 3\nsubTractiveBase 0\n"
                    "[lake]\nbaseColor 0.9 0.9 0.9 0.9\n"
                    "[pond]\nwaterRed 0.5\nrandomSeed 5\n"
                    "[Ocean]\nuseSkyMap sky\nWaveHeight 0.02\n"
                    "[ocean2]\nWaveHeight 9\n"
                    "[OCEAN_s]\nWaveHeight 7\n";

class QEFFTWaterTest : public WaterFixture {
protected:
    void SetUp() override {
        AddModel("Water", Scene());
        AddFile("sky.tex", PlainTexture(8, 200, 30, 30));
        BeginWater(kIni);
    }
};

TEST_F(QEFFTWaterTest, SectionsMakeTypesByNameAndOneOcean) {
    QEFFTWater* w = MakeWater("Water", 3);
    ASSERT_EQ(w->numTypes, 2);
    QEFFTWaterType& brook = w->pTypes[0];
    QEFFTWaterType& pond = w->pTypes[1];
    EXPECT_STREQ(brook.typeName, "brook");
    EXPECT_STREQ(brook.displayName, "brook3");
    EXPECT_STREQ(pond.typeName, "pond");
    // "Brook_Pond" belongs to both; the match ignores case.
    const u8 brookFlags[5] = {0, 1, 0, 1, 0}, pondFlags[5] = {0, 0, 1, 1, 0};
    EXPECT_EQ(memcmp(brook.pSubObjectFlags, brookFlags, 5), 0);
    EXPECT_EQ(memcmp(pond.pSubObjectFlags, pondFlags, 5), 0);
    // Three colour words give alpha 1; keys of the type and of the base.
    EXPECT_FLOAT_EQ(brook.baseColor[2], 0.3f);
    EXPECT_FLOAT_EQ(brook.baseColor[3], 1.0f);
    EXPECT_EQ(brook.specularPower, 3);
    EXPECT_FALSE(brook.bSubtractiveBase);
    EXPECT_FLOAT_EQ(pond.baseColor[0], 0.5f);
    EXPECT_FLOAT_EQ(pond.baseColor[3], 0.8f);
    EXPECT_EQ(pond.normalMap.randomSeed, 5);
    // The sky map of one type does not carry over to the next.
    ASSERT_TRUE(brook.pSkyMat);
    EXPECT_FALSE(pond.pSkyMat);
    // The first ocean section makes the ocean; the second ("OCEAN_s") is
    // skipped, and "ocean2" matches nothing.
    ASSERT_TRUE(w->pOcean);
    EXPECT_FLOAT_EQ(w->pOcean->waveHeight, 0.02f);
    EXPECT_FLOAT_EQ(w->pOcean->surfaceY, -1.5f);
    EXPECT_TRUE(w->pOcean->pSkyMat);
    // The capture brightness, which no key sets, is the reflection's.
    EXPECT_FLOAT_EQ(brook.capture.brightness, brook.reflectionBrightness);
    EXPECT_TRUE(w->WaterTypeExistsInMesh("POND"));
    EXPECT_FALSE(w->WaterTypeExistsInMesh(nullptr));
    EXPECT_FALSE(w->WaterTypeExistsInMesh("lake"));
}

TEST_F(QEFFTWaterTest, DrawCopiesTheTypesEntriesWithTheirTopBit) {
    QEFFTWater* w = MakeWater("Water");
    u16 list[] = {4, 0x8003, 1, 0, 4, 0xFFFF};
    w->Draw(list, 0);
    const u16 brook[] = {2, 0x8003, 1, 0xFFFF}, pond[] = {1, 0x8003, 0xFFFF};
    EXPECT_EQ(memcmp(w->pTypes[0].pVisibleList, brook, sizeof(brook)), 0);
    EXPECT_EQ(memcmp(w->pTypes[1].pVisibleList, pond, sizeof(pond)), 0);
    QEFFTWater::BuildVisibleTypesList();
    EXPECT_EQ(QEFFTWater::numTypesVisible, 2);

    // Switched off: the lists stay and the managed pass draws nothing.
    QEFFTWater::bWaterEnabled = false;
    u16 other[] = {1, 2, 0xFFFF};
    w->Draw(other, 1);
    EXPECT_EQ(memcmp(w->pTypes[0].pVisibleList, brook, sizeof(brook)), 0);
    const u32 captures = QEFFTWater::captureCount;
    gUpdateTimeDelta = 0.1f;
    Tap();
    QEFFTWater::ManagedDraw();
    EXPECT_EQ(TappedVertexCount(), 0u);
    EXPECT_EQ(QEFFTWater::captureCount, captures);
    EXPECT_EQ(w->pTypes[0].normalMap.time, 0.0f);

    // On: both types are drawn twice (stencil and final pass), then emptied.
    QEFFTWater::bWaterEnabled = true;
    QEFFTWater::ManagedDraw();
    EXPECT_EQ(TappedVertexCount(), (size_t)(2 * 4 * (2 + 1)));
    EXPECT_EQ(QEFFTWater::captureCount, captures + 1);
    EXPECT_EQ(w->pTypes[0].pVisibleList[0], 0);
    EXPECT_EQ(w->pTypes[1].pVisibleList[0], 0);
    // Nothing visible: no drawing, but the frame is still captured.
    Tap();
    QEFFTWater::ManagedDraw();
    EXPECT_EQ(TappedVertexCount(), 0u);
    EXPECT_EQ(QEFFTWater::captureCount, captures + 2);
}

TEST_F(QEFFTWaterTest, OneTypeNameAcrossChunksHasOneSimulatedHead) {
    QEFFTWater* a = MakeWater("Water", 1);
    QEFFTWater* b = MakeWater("Water", 2);
    QEFFTWaterType* brookA = &a->pTypes[0];
    QEFFTWaterType* brookB = &b->pTypes[0];
    ASSERT_EQ(QEFFTWater::pWaterTypes[0], brookA);
    EXPECT_EQ(brookA->pNext, brookB);
    EXPECT_EQ(QEFFTWater::pWaterTypes[1], &a->pTypes[1]);
    EXPECT_FALSE(QEFFTWater::pWaterTypes[2]);

    // Only b's brook is in view: the head still advances and both are drawn.
    u16 none[] = {0, 0xFFFF}, one[] = {1, 1, 0xFFFF};
    a->Draw(none, 0);
    b->Draw(one, 0);
    gUpdateTimeDelta = 0.1f;
    Tap();
    QEFFTWater::ManagedDraw();
    EXPECT_FLOAT_EQ(brookA->normalMap.time, 0.1f);
    EXPECT_EQ(brookB->normalMap.time, 0.0f);
    EXPECT_EQ(TappedVertexCount(), 2u * 4u);

    // a's chunk goes: b's brook heads the list and runs from its own time.
    FreeWater(a);
    EXPECT_EQ(QEFFTWater::pWaterTypes[0], brookB);
    EXPECT_EQ(QEFFTWater::pWaterTypes[1], &b->pTypes[1]);
    EXPECT_FALSE(brookB->pNext);
    b->Draw(one, 0);
    QEFFTWater::ManagedDraw();
    EXPECT_FLOAT_EQ(brookB->normalMap.time, 0.1f);
}

class QEFFTWaterLimitsTest : public WaterFixture {};

TEST_F(QEFFTWaterLimitsTest, AnEleventhNameIsLeftOutAndLongNamesAreCut) {
    std::vector<MdlSubObject> quads;
    std::string ini;
    const std::string longName(45, 'w');
    for (int i = 0; i < 11; i++) {
        const std::string name = i == 10 ? longName : "type" + std::to_string(i) + "_";
        quads.push_back(WaterQuad("sub_" + name, (float)i, 0, i + 1.0f, 1, 0));
        ini += "[" + name + "]\n";
    }
    AddModel("Many", WaterModel(quads));
    BeginWater(ini);
    QEFFTWater* w = MakeWater("Many", 12345);
    ASSERT_EQ(w->numTypes, 11);
    EXPECT_EQ(strlen(w->pTypes[10].typeName), 39u);
    EXPECT_EQ(strlen(w->pTypes[10].displayName), 39u);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(QEFFTWater::pWaterTypes[i], &w->pTypes[i]);
    }
    // Drawn, the 11th is never listed; freed, it takes no other's slot.
    u16 list[] = {1, 10, 0xFFFF};
    w->Draw(list, 0);
    QEFFTWater::BuildVisibleTypesList();
    EXPECT_EQ(QEFFTWater::numTypesVisible, 0);
    w->pTypes[10].Deinit();
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(QEFFTWater::pWaterTypes[i], &w->pTypes[i]);
    }
    w->pTypes[10].FixUpLinkedList(); // so that the system's Deinit finds it as it was
}

} // namespace
