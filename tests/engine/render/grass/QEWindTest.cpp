// The wind field: the wavelengths, speeds and amplitudes Init gives, the
// base wind at the start, the bound on the speed, the stepped sine for
// negative phases and the clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/grass/QEWind.h"

namespace {

class WindTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSeed = nRndSeed;
        savedDelta = gUpdateTimeDelta;
        QERand_SetSeed((int)0xBABECAFE);
    }
    void TearDown() override {
        wind = QEWind{};
        nRndSeed = savedSeed;
        gUpdateTimeDelta = savedDelta;
    }
    int savedSeed = 0;
    f32 savedDelta = 0;
};

TEST_F(WindTest, TheGamesValuesGiveItsWavelengthsSpeedsAndStrength) {
    QEWind_Set(400, 40000, 1000, 400, QEVector(0, 0, 0), 0.5f);
    const f32 wavelengths[QEWIND_WAVES] = {40000, 22494, 12649, 7113, 4000, 2249, 1265, 711};
    f32 total = 0;
    for (int i = 0; i < QEWIND_WAVES; i++) {
        const QEWind::Wave& w = wind.waves[i];
        const f32 k = w.k.Magnitude();
        EXPECT_NEAR(2 * 3.14159265f / k, wavelengths[i], 1.0f) << i;
        EXPECT_NEAR(w.omega / k, 400.0f, 0.01f) << "waves travel at the wave speed";
        EXPECT_NEAR(w.d.Magnitude(), k, k * 1e-4f);
        EXPECT_EQ(w.d.y, w.k.y);
        // Shear 0.5: d is k turned an eighth of a turn about the vertical.
        const f32 horizontal = w.k.x * w.k.x + w.k.z * w.k.z;
        EXPECT_NEAR(w.d.x * w.k.x + w.d.z * w.k.z, horizontal * 0.7071068f, horizontal * 1e-3f);
        EXPECT_LE(fabsf(w.k.y), k * 0.7072f) << "elevation within an eighth of a turn";
        total += w.amplitude * k;
        if (i > 0) {
            EXPECT_LT(w.amplitude * k, wind.waves[i - 1].amplitude * wind.waves[i - 1].k.Magnitude())
                << "longer waves carry more";
        }
    }
    EXPECT_NEAR(total, 1000.0f, 0.1f);
    EXPECT_EQ(wind.time, 0.0f);
}

TEST_F(WindTest, StartsAtTheBaseWindAndNeverPassesBasePlusStrength) {
    const QEVector3 base = QEVector(30, 0, -40);
    QEWind_Set(400, 40000, 1000, 400, base, 0.5f);
    const QEVector4 v0 = QEWind_GetVelocity(QEVector(0, 0, 0));
    EXPECT_EQ(v0.x, 30.0f);
    EXPECT_EQ(v0.y, 0.0f);
    EXPECT_EQ(v0.z, -40.0f);
    int seed = 12345;
    f32 fastest = 0;
    gUpdateTimeDelta = 0.37f;
    for (int i = 0; i < 2000; i++) {
        QEWind_Update();
        const QEVector3 p = QEVector(QERand_Float(&seed, -1e5f, 1e5f), QERand_Float(&seed, -2e3f, 2e3f),
                                     QERand_Float(&seed, -1e5f, 1e5f));
        const QEVector4 v = QEWind_GetVelocity(p);
        const f32 speed = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
        EXPECT_LE(speed, 50.0f + 1000.0f + 0.01f);
        fastest = speed > fastest ? speed : fastest;
    }
    EXPECT_GT(fastest, 400.0f) << "the waves do blow";
    EXPECT_NEAR(wind.time, 2000 * 0.37f, 0.5f);
}

TEST_F(WindTest, TheSineIsAStepOfTheTableOnBothSidesOfZero) {
    // One wave along x with unit wavenumber, frozen: the velocity is its sine.
    wind = QEWind{};
    wind.waves[0].k = QEVector(1, 0, 0);
    wind.waves[0].d = QEVector(1, 0, 0);
    wind.waves[0].amplitude = 1.0f;
    const f32 phases[] = {0.5f, -0.5f, 2.0f, -2.0f, -4.0f, -7.5f, 100.0f};
    for (f32 ph : phases) {
        EXPECT_NEAR(QEWind_GetVelocity(QEVector(ph, 0, 0)).x, sinf(ph), 0.004f) << ph;
    }
    // No interpolation: every point of one step gives the same value.
    const f32 step = 3.14159265f / 1024;
    EXPECT_EQ(QEWind_GetVelocity(QEVector(100.5f * step, 0, 0)).x, QEWind_GetVelocity(QEVector(100.9f * step, 0, 0)).x);
}

TEST_F(WindTest, WithoutSetTheFieldIsZero) {
    const QEVector4 v = QEWind_GetVelocity(QEVector(123, 4, 5));
    EXPECT_EQ(v.x + v.y + v.z, 0.0f);
}

} // namespace
