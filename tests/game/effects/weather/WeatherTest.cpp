// "weather.ini" read from small compiled files (masks without blocks, cut
// and matched names, blocks named by no list, a missing file) and the
// current type: the particle layer above and under water, the mask while
// weather is off, re-setting the current type and the quad material's life
// with its users.
#include <gtest/gtest.h>

#include <string>

#include "game/effects/RibbonCapture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/effects/weather/Weather.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Stands in for the game camera so a test can choose whether the view is under water; the other
// overrides do nothing or give a fixed value.
class FakeCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    bool IsUnderwater() override { return bUnder; }
    bool bUnder = false;
};

class WeatherTest : public ::testing::Test {
protected:
    // The types are global, so they are released after each test to keep them from reaching the
    // next.
    void TearDown() override { WeatherTypes_Deinit(); }
    // The compiled text is kept in the fixture, whose members outlive TearDown, so it is still
    // there when the types are released.
    void Read(const std::string& text) {
        ini.Load(text);
        EXPECT_TRUE(WeatherTypes_InitFromIni(&ini.ini));
    }
    CompiledIni ini;
};

// No character repeats, so cuts at 31, 32 and 40 give three different strings.
const std::string k40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"; // 40 characters

TEST_F(WeatherTest, TheFileReadsIntoTypes) {
    // The envelope and model list stand after the types that name them, and the envelope is asked
    // for as SWAY but defined as sway, so the lookup can depend on neither order nor case.
    Read("weather = Rain {\n"
         "  enableMask = rain rainSound\n"
         "}\n"
         "weather = drizzle {\n"
         "  enableMask = lightning bogus plankton\n"
         "  lightning {\n    modelList = nowhere\n    numFlashes = 3\n  }\n"
         "  particles {\n    type = line\n    envelope = noSuchEnvelope\n    numParticles = 50\n  }\n"
         "}\n"
         "weather = storm {\n"
         "  particles {\n    type = quad\n    material = flake\n    envelope = SWAY\n    color2 = 1 0.5 0.25 0.75\n"
         "    yVel = -300\n  }\n"
         "  lightning {\n    modelList = flashes\n    minColor = 0.1 0.2 0.3 1\n  }\n"
         "  rain {\n    model = sheet\n    material = streak\n    materialScrollSpeed = 2\n  }\n"
         "}\n"
         "weather = " + k40 + " {\n  enableMask = snowEffects\n}\n"
         "envelope = sway {\n  value = 1 2 3\n  value = 4 5 6\n  value = 7 8 9\n}\n"
         "modelList = flashes {\n  model = flashA\n  model = flashB\n}\n");
    // The envelope and modelList blocks are not counted as types.
    ASSERT_EQ(WeatherTypes_GetCount(), 4);
    // A mask joins the words of enableMask with the blocks present. In drizzle, "bogus" adds
    // nothing and the particles block adds its own bit; storm has no enableMask and gets its three
    // bits from its blocks alone.
    struct Case {
        std::string name;
        int type;
        u32 mask;
    } cases[] = {
        {"rain", 0, WEATHER_RAIN | WEATHER_RAIN_SOUND}, // no "rain" block
        {"RAIN", 0, WEATHER_RAIN | WEATHER_RAIN_SOUND},
        {"drizzle", 1, WEATHER_LIGHTNING | WEATHER_PARTICLES | WEATHER_PLANKTON},
        {"storm", 2, WEATHER_LIGHTNING | WEATHER_RAIN | WEATHER_PARTICLES},
        // The 40-character name was cut to 32: any name with those 32 matches.
        {k40, 3, WEATHER_SNOW_EFFECTS},
        {k40.substr(0, 32) + "zz", 3, WEATHER_SNOW_EFFECTS},
        {k40.substr(0, 31), -1, 0},
        {"fog", -1, 0},
    };
    // The expected type also goes into the mask lookup, so the unknown names check that type -1
    // gives an empty mask.
    for (const Case& c : cases) {
        EXPECT_EQ(WeatherTypes_GetWeatherType(c.name.c_str()), c.type) << c.name;
        EXPECT_EQ(WeatherTypes_GetEnableMask(c.type), c.mask) << c.name;
    }
    // Names no block has leave the type without models and envelope.
    const WeatherInit* drizzle = WeatherTypes_Get(1);
    EXPECT_EQ(drizzle->lightning.modelCount, 0);
    EXPECT_EQ(drizzle->lightning.modelNames, nullptr);
    // The rest of the block is still read when its model list isn't found.
    EXPECT_EQ(drizzle->lightning.numFlashes, 3);
    EXPECT_EQ(drizzle->particles.pEnvelope, nullptr);
    EXPECT_EQ(drizzle->particles.envelopeRows, 0.0f);
    EXPECT_EQ(drizzle->particles.kind, QEPARTICLEGEN_LINE);
    EXPECT_EQ(drizzle->particles.numParticles, 50);
    // Names that do, matched ignoring case.
    const WeatherInit* storm = WeatherTypes_Get(2);
    // This has to stop the test on failure, since the next lines index the names.
    ASSERT_EQ(storm->lightning.modelCount, 2);
    EXPECT_STREQ(storm->lightning.modelNames[0], "flashA");
    EXPECT_STREQ(storm->lightning.modelNames[1], "flashB");
    EXPECT_FLOAT_EQ(storm->lightning.minColour.y, 0.2f);
    ASSERT_EQ(storm->particles.envelopeRows, 3.0f);
    // Third row, second column: "value = 7 8 9" gives 8. The row count above is held as a float.
    EXPECT_FLOAT_EQ(storm->particles.pEnvelope[2].value[1], 8.0f);
    EXPECT_STREQ(storm->particles.materialName, "flake");
    EXPECT_EQ(storm->particles.kind, QEPARTICLEGEN_QUAD);
    // The fourth number of color2 lands in w.
    EXPECT_FLOAT_EQ(storm->particles.colours[2].w, 0.75f);
    EXPECT_FLOAT_EQ(storm->particles.velocity[1], -300.0f);
    EXPECT_STREQ(storm->rain.modelName, "sheet");
    EXPECT_STREQ(storm->rain.materialName, "streak");
    EXPECT_FLOAT_EQ(storm->rain.materialScrollSpeed, 2.0f);
}

TEST_F(WeatherTest, NamesKeepThirtyTwoCharacters) {
    const std::string k31 = k40.substr(0, 31), k32 = k40.substr(0, 32);
    // Four types are read: the 31-character name is 0, the 32-character one 1, the 40-character
    // one 2 and "a" 3.
    Read("weather = " + k31 + "\nweather = " + k32 + "\nweather = " + k40 + "\n"
         "weather = a {\n  particles {\n    type = quad\n    material = " + k40 + "\n  }\n}\n");
    // Whole names are compared: if the 31-character name matched as a prefix, the 32-character
    // lookup below would give 0 instead of 1.
    EXPECT_EQ(WeatherTypes_GetWeatherType(k31.c_str()), 0);
    // The 32- and 40-character names are the same once cut: the first wins.
    EXPECT_EQ(WeatherTypes_GetWeatherType(k32.c_str()), 1);
    EXPECT_EQ(WeatherTypes_GetWeatherType(k40.c_str()), 1);
    // Material names are cut to the same length. The index 3 also shows that a type whose name
    // repeats an earlier one keeps its own slot.
    EXPECT_EQ(std::string(WeatherTypes_Get(3)->particles.materialName), k32);
}

TEST_F(WeatherTest, AMissingFileGivesNoTypes) {
    WeatherTypes_Init();
    EXPECT_EQ(WeatherTypes_GetCount(), 0);
    EXPECT_EQ(WeatherTypes_GetWeatherType("rain"), -1);
    EXPECT_EQ(WeatherTypes_GetEnableMask(0), 0u);
    // With no types, 0 is out of range too, so both calls must leave the current type at -1.
    Weather_InitType(0);
    Weather_SetType(0);
    EXPECT_EQ(Weather_GetType(), -1);
    EXPECT_EQ(Weather_GetCurrentEnableMask(), 0u);
    // Updating and drawing have to cope with no current type: nothing moves and no vertices come
    // out.
    Weather_Update();
    RibbonView view;
    view.Start();
    EXPECT_TRUE(view.Capture([&] { Weather_Draw(&view.view); }).vertices.empty());
    view.Stop();
}

// ---------------------------------------------------------------- switching

class WeatherSwitchTest : public WeatherTest {
protected:
    // The camera and the time step are globals, so the old values are kept for TearDown. The fixed
    // step of 1/60 s makes the movement the same on every run.
    void SetUp() override {
        savedCamera = gb.pCamera;
        gb.pCamera = &camera;
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        // The order of the blocks matters, because the tests below use the indices directly: rain
        // is 0, plankton 1 and snow 2. Snow is the one with a quad material.
        Read("weather = rain {\n  particles {\n    type = line\n    numParticles = 20\n    yVel = -1000\n"
             "    radius = 500\n    halfHeight = 20\n    color0 = 1 1 1 1\n    color1 = 1 1 1 1\n    alpha = 1\n"
             "    minY = -10000\n    maxY = 10000\n  }\n  enableMask = rainSound\n}\n"
             "weather = plankton {\n  particles {\n    type = line\n    numParticles = 20\n    radius = 500\n"
             "    halfHeight = 20\n    color0 = 1 1 1 1\n    minY = -10000\n    maxY = 10000\n  }\n"
             "  enableMask = plankton\n}\n"
             "weather = snow {\n  particles {\n    type = quad\n    material = snowflake\n    numParticles = 10\n"
             "  }\n}\n");
        view.Start();
    }
    // The types are released while the fake camera is still in place, and the saved globals come
    // back after that.
    void TearDown() override {
        view.Stop();
        WeatherTest::TearDown();
        gb.pCamera = savedCamera;
        gUpdateTimeDelta = savedDt;
    }
    // Whether the particle layer was drawn: its generator keeps the camera
    // position of every draw.
    bool ParticlesDrawn(int type) {
        WeatherEffect* e = Weather_GetEffect(type);
        // A marker no camera here uses. If the layer is skipped the field keeps exactly this
        // value, so comparing floats for equality is sound.
        e->particles.cameraPosition[0] = -12345.0f;
        Weather_Draw(&view.view);
        return e->particles.cameraPosition[0] != -12345.0f;
    }
    FakeCamera camera;
    GameCameraBase* savedCamera = nullptr;
    float savedDt = 0.0f;
    RibbonView view;
};

TEST_F(WeatherSwitchTest, PlanktonDrawsOnlyUnderWaterAndOtherParticlesOnlyAbove) {
    struct Case {
        const char* type;
        bool bUnder, bDrawn;
    } cases[] = {
        {"rain", false, true}, {"rain", true, false}, {"plankton", false, false}, {"plankton", true, true}};
    // Each case takes the type into use, makes it current and releases it again, so no running
    // effect carries over into the next case.
    for (const Case& c : cases) {
        const int t = WeatherTypes_GetWeatherType(c.type);
        Weather_InitType(t);
        Weather_SetType(t);
        camera.bUnder = c.bUnder;
        EXPECT_EQ(ParticlesDrawn(t), c.bDrawn) << c.type << (c.bUnder ? " under water" : " above water");
        Weather_DeinitType(t);
    }
    // No game camera: no particle layer.
    gb.pCamera = nullptr;
    // Rain is drawn above water in the cases above, so the missing camera alone accounts for the
    // layer being skipped here.
    Weather_SetType(0);
    EXPECT_FALSE(ParticlesDrawn(0));
}

TEST_F(WeatherSwitchTest, TheMaskIsZeroWhileWeatherIsOffOrNoTypeIsCurrent) {
    EXPECT_EQ(Weather_GetCurrentEnableMask(), 0u);
    // The particles bit comes from the type's block, the rain sound bit from its enableMask line.
    Weather_SetType(0);
    EXPECT_EQ(Weather_GetCurrentEnableMask(), WEATHER_PARTICLES | WEATHER_RAIN_SOUND);
    // Turning weather off hides the mask but keeps the current type, which is why the later
    // Enable(true) needs no new SetType.
    Weather_Enable(false);
    EXPECT_EQ(Weather_GetCurrentEnableMask(), 0u);
    EXPECT_EQ(Weather_GetType(), 0);
    // Off, nothing moves or draws.
    const QEVector3 before = Weather_GetEffect(0)->particles.offset;
    // Rain has a yVel of -1000, so an update that ran in spite of the switch would show in the
    // offset.
    Weather_Update();
    EXPECT_EQ(Weather_GetEffect(0)->particles.offset.y, before.y);
    EXPECT_FALSE(ParticlesDrawn(0));
    Weather_Enable(true);
    EXPECT_EQ(Weather_GetCurrentEnableMask(), WEATHER_PARTICLES | WEATHER_RAIN_SOUND);
    // Here the type is cleared while weather stays on, the other way for the mask to become 0.
    Weather_SetType(-1);
    EXPECT_EQ(Weather_GetCurrentEnableMask(), 0u);
}

TEST_F(WeatherSwitchTest, SettingTheCurrentTypeAgainStartsItsEffectsAfresh) {
    Weather_SetType(0);
    for (int i = 0; i < 10; i++) {
        Weather_Update();
    }
    // The effect belongs to the type and stays the same object across SetType, so this pointer is
    // good for the whole test.
    WeatherEffect* e = Weather_GetEffect(0);
    EXPECT_LT(e->particles.offset.y, 0.0f); // falling
    Weather_SetType(0);
    EXPECT_TRUE(e->bParticles);
    // No update runs after the second SetType, so the offset is exactly 0 if the effect restarted
    // and still negative if it merely went on.
    EXPECT_EQ(e->particles.offset.y, 0.0f);
    // Another type stops this one's.
    Weather_SetType(1);
    EXPECT_FALSE(e->bParticles);
    EXPECT_TRUE(Weather_GetEffect(1)->bParticles);
}

TEST_F(WeatherSwitchTest, TheQuadMaterialLivesWhileTheTypeHasUsers) {
    const int snow = WeatherTypes_GetWeatherType("snow");
    // The same record is read throughout, so the material pointer can be followed from null to
    // made and back to null.
    WeatherInit* t = WeatherTypes_Get(snow);
    EXPECT_EQ(t->pParticleMaterial, nullptr);
    // Two calls make two users of one material, so it takes two releases to free it.
    Weather_InitType(snow);
    Weather_InitType(snow);
    ASSERT_NE(t->pParticleMaterial, nullptr);
    // bInUse is a flag and stays 1 with two users; the count itself is in the effect's users.
    EXPECT_EQ(t->bInUse, 1);
    Weather_SetType(snow);
    // The running generator holds the type's own pointer, so the material must not go while the
    // effect still draws with it.
    EXPECT_EQ(Weather_GetEffect(snow)->particles.pMaterial, t->pParticleMaterial);
    Weather_DeinitType(snow);
    // One user is left, so the material has to survive the first release.
    EXPECT_NE(t->pParticleMaterial, nullptr);
    Weather_DeinitType(snow);
    EXPECT_EQ(t->pParticleMaterial, nullptr);
    EXPECT_EQ(t->bInUse, 0);
    // The last user took the running effects with it; a stray release is ignored.
    EXPECT_FALSE(Weather_GetEffect(snow)->bParticles);
    Weather_DeinitType(snow);
    // The count stops at 0. At -1, the next InitType would just bring it back to 0, as if the type
    // had no user.
    EXPECT_EQ(Weather_GetEffect(snow)->users, 0);
    // Line particles make no material of their own.
    Weather_InitType(0);
    // The type is in use here, so the null pointer comes from its kind and not from a lack of
    // users.
    EXPECT_EQ(WeatherTypes_Get(0)->pParticleMaterial, nullptr);
    Weather_DeinitType(0);
}

} // namespace
