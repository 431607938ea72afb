// The level's drawing for one camera (the layers around the water pass in
// both orders, the captures between them, what the effect and cutscene
// areas draw), its view parameters, fog blending, plankton and depth of
// field.
#include "game/flow/level/Level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/gx.h"
#include "game/flow/HeroDouble.h"
#include "framework/support/PondDouble.h"
#include "support/TestPlatform.h"

namespace {

std::vector<std::string> gCalls;
// How many of the current drawing's captures are already in gCalls. It is set to 0 together with
// gCalls before a Draw, which works because Level::captureCount starts again with each drawing.
int gSeenCaptures = 0;

// Each capture asked since the last record comes first, so the list shows
// where the captures fall between the layers.
void Record(const std::string& what) {
    // Captures are noticed only at the next recorded call, so one made after the last call of a
    // drawing would not appear in the list.
    for (; gSeenCaptures < Level::captureCount; gSeenCaptures++) {
        gCalls.push_back("capture");
    }
    gCalls.push_back(what);
}

// A ready chunk that records what it is asked to draw.
class RecordingChunk : public QEDistanceLevelChunk {
public:
    // The words tell which value of bUnder reached the chunk, so the list also checks that the
    // camera's underwater state was passed on.
    void CalculateVisibility(bool bUnder) override { Record(bUnder ? "vis under" : "vis"); }
    void DrawTerrain(int group) override { Record("terrain " + std::to_string(group)); }
    void DrawProps(int layer) override { Record("layer " + std::to_string(layer)); }
    void DrawWater(int pass) override { Record("water " + std::to_string(pass)); }
    void PostDrawWater() override { Record("post water"); }
};

// Gives Level the camera values it asks for from plain members that a test sets. Its own field of
// view is a fixed 1.0, different from the values in the tests, so that an override shows.
class CameraDouble : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    bool IsUnderwater() override { return bUnder; }
    float GetFirstPersonFOVZoomLevel() override { return zoom; }
    float GetVideoCameraFOV() override { return videoFov; }
    bool bUnder = false;
    float zoom = 0.0f;
    float videoFov = 0.0f;
};

// Mode is what moves the cutscene's drawing: with 0 it is drawn before layers 3 and 4, with 2
// after them and behind a capture of its own.
class CutsceneDouble : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override { Record("cutscene"); }
    bool IsPlaying() override { return false; }
    bool IsRunning() override { return false; }
    int GetState() override { return 0; }
    int GetMode() override { return mode; }
    int mode = 0;
};

// Adds the one answer the drawing needs beyond the hero double: whether the hero is dying, in
// which case Level does not draw him in the water.
class DyingHero : public HeroDouble {
public:
    bool IsDieing() override { return bDying; }
    bool bDying = false;
};

u32 gWakeFlags = 0;
// Only its address is used, as a lens flare that is not null; the flare service installed in SetUp
// ignores the pointer it is given.
int gFlare = 0;

// Puts one recording chunk into the engine and replaces the drawing services by ones that write to
// gCalls, so that a whole Level::Draw can be compared as a list. The engine's lists, the services
// and gb are global; TearDown puts them back or clears them.
class LevelDrawTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        gCalls.clear();
        gSeenCaptures = 0;
        QELevelChunkInit init = {0, nullptr};
        chunk.Init(&init);
        // Set by hand, since no streaming runs here that would bring the chunk to this state.
        chunk.state = QECHUNK_READY;
        saved[0] = gQE.pChunks;
        saved[1] = gQE.pDrawOrder;
        savedCount = gQE.chunkCount;
        // Both lists share the one-element array. The old pointers and the count are saved just
        // above, because slots goes away with the fixture.
        gQE.pChunks = gQE.pDrawOrder = slots;
        gQE.chunkCount = 1;
        // The service tables are copied whole, so TearDown restores them in one step, including
        // entries that this fixture does not replace.
        savedEffects = gEffectServices;
        savedProps = gPropServices;
        gEffectServices.ShadowDraw = [] { Record("shadows"); };
        gEffectServices.WakeListDraw = [] { Record("wakes"); };
        gEffectServices.WakeListReset = [] { Record("wake reset"); };
        // Answers with the global, so a table row can choose the flags without installing another
        // function.
        gEffectServices.WakeListFlags = [] { return gWakeFlags; };
        gEffectServices.WeatherDraw = [](View*) { Record("weather"); };
        gEffectServices.LensFlareDraw = [](void*) { Record("flare"); };
        gPropServices.CullPropGroups = [](const QEVector3&, bool) { Record("cull"); };
        gPropServices.ControlCommandDraw = [] { Record("control command"); };
        view.Init();
        gb.pView = &view;
        gb.pCamera = &camera;
        gb.pHeroInterface = &hero;
        gb.pCutsceneSystem = &cutscene;
        Level::pLensFlare = &gFlare;
        savedDelta = gUpdateTimeDelta;
    }
    void TearDown() override {
        gQE.pChunks = saved[0];
        gQE.pDrawOrder = saved[1];
        gQE.chunkCount = savedCount;
        gEffectServices = savedEffects;
        gPropServices = savedProps;
        // From here on the pointers to the view, camera, hero and cutscene doubles are cleared:
        // these are members of the fixture and do not outlive it.
        gb.pView = nullptr;
        gb.pCamera = nullptr;
        gb.pHeroInterface = nullptr;
        gb.pCutsceneSystem = nullptr;
        Level::pLensFlare = nullptr;
        Level::bSwitchPending = false;
        Level::propDistanceScale = 1.0f;
        Level::SetTargetFog(0.0f, 0.0f, QEVector4{}, 0.0f);
        View::pCurrentView = nullptr;
        gWakeFlags = 0;
        gUpdateTimeDelta = savedDelta;
    }
    RecordingChunk chunk;
    QELevelChunk* slots[1] = {&chunk};
    QELevelChunk** saved[2] = {};
    int savedCount = 0;
    EffectServices savedEffects{};
    PropServices savedProps{};
    View view{};
    CameraDouble camera;
    DyingHero hero;
    CutsceneDouble cutscene;
    float savedDelta = 0.0f;
};

// A pond the hero can stand in: x and z -50..50, y -100..0.
const QEVector3 kPondAt = {0.0f, -50.0f, 0.0f, 0.0f};
const float kPondSize = 100.0f;

using Calls = std::vector<std::string>;

// The frame's end in both orders: cutscene actors, the last layers, the
// control-command prop, then wakes, weather and the lens flare.
Calls Tail(Calls body, const char* wakes = "wakes") {
    // This part does not depend on the side of the water the camera is on, so the rows list just
    // what comes before it. The parameter wakes becomes "wake reset" in the row where the wakes
    // were already drawn earlier.
    for (const char* s : {"capture", "cutscene", "layer 3", "layer 4", "control command"}) {
        body.push_back(s);
    }
    body.push_back(wakes);
    body.push_back("weather");
    body.push_back("flare");
    return body;
}

// The camera's side of the surface decides what is drawn first. From above, terrain 2 and layer 1
// come before the water and terrain 1 and layer 2 after it; from below the two pairs change
// places. The side seen through the surface is thus already there when the water is drawn.
TEST_F(LevelDrawTest, EachCaseDrawsTheLayersAndCapturesInItsWaterOrder) {
    const Calls aboveHeroDry = Tail({"cull", "vis", "terrain 0", "layer 0", "shadows", "capture", "terrain 2",
                                     "layer 1", "water 0", "water 3", "terrain 3", "post water", "capture",
                                     "capture", "terrain 1", "layer 2"});
    const struct {
        const char* name;
        bool bUnder;
        bool bHeroInWater;
        bool bHeroDying;
        u32 wakeFlags;
        bool bNoCamera;
        Calls expected;
    } cases[] = {
        {"above water, hero out of water", false, false, false, 0, false, aboveHeroDry},
        // The hero in water is drawn after a capture of its own, before the
        // surface; wakes under bit 2 go before the water, and are reset at
        // the end instead of drawn.
        {"above water, hero in water",
         false,
         true,
         false,
         4,
         false,
         Tail({"cull", "vis", "terrain 0", "layer 0", "shadows", "capture", "wakes", "capture", "terrain 2",
               "layer 1", "water 0", "water 3", "terrain 3", "post water", "capture", "capture", "terrain 1",
               "layer 2"},
              "wake reset")},
        // A dying hero is not drawn, so its capture goes too.
        {"above water, dying hero in water", false, true, true, 0, false, aboveHeroDry},
        {"under water",
         true,
         false,
         false,
         0,
         false,
         Tail({"cull", "vis under", "terrain 0", "layer 0", "shadows", "capture", "terrain 1", "layer 2", "water 0",
               "water 3", "terrain 3", "post water", "capture", "terrain 2", "layer 1"})},
        // Without a camera: the origin, above water, logged once.
        {"no camera", false, false, false, 0, true, aboveHeroDry},
    };
    for (const auto& c : cases) {
        // The pond is not handed to Level; it counts by existing. It is deleted at the end of the
        // pass, so a row finds no water but its own.
        Pond* pond = c.bHeroInWater ? new Pond(kPondAt, kPondSize) : nullptr;
        // A height of -10 lies inside the pond's range of -100 to 0, while 500 is far above it.
        hero.matrix.Translation3()->y = c.bHeroInWater ? -10.0f : 500.0f;
        hero.bDying = c.bHeroDying;
        camera.bUnder = c.bUnder;
        gWakeFlags = c.wakeFlags;
        gb.pCamera = c.bNoCamera ? nullptr : &camera;
        // Each row is compared with its own drawing alone. The list and the capture count must be
        // cleared together, or captures would be missed or listed twice.
        gCalls.clear();
        gSeenCaptures = 0;
        Level::Draw();
        EXPECT_EQ(gCalls, c.expected) << c.name;
        delete pond;
    }
}

TEST_F(LevelDrawTest, ACutsceneDrawnAfterTheLevelComesLastWithItsOwnCapture) {
    cutscene.mode = 2;
    Level::Draw();
    // Stops the test if the list is too short, since the step back by nine below would otherwise
    // leave the vector.
    ASSERT_GE(gCalls.size(), 9u);
    const Calls tail(gCalls.end() - 9, gCalls.end());
    EXPECT_EQ(tail, (Calls{"capture", "layer 3", "layer 4", "capture", "cutscene", "control command", "wakes",
                           "weather", "flare"}));
}

TEST_F(LevelDrawTest, APendingSwitchDrawsNothingButTheCulling) {
    // Set directly, because the drawing looks at the flag and no chunk is needed. The culling
    // still runs while a switch is pending.
    Level::bSwitchPending = true;
    Level::Draw();
    EXPECT_EQ(gCalls, (Calls{"cull"}));
}

TEST_F(LevelDrawTest, TheViewTakesTheFogInUseAndThePropDistanceFollowsTheZoom) {
    // The engine's scale and Level::fov are not restored by TearDown, so the test puts both back
    // at its end.
    const float savedScale = gQE.propDistanceScale;
    Level::propDistanceScale = 0.5f;
    camera.zoom = -25.0f;    // 1 + 2 x -25 / -50 = 2
    camera.videoFov = 0.7f;  // the video camera's field of view wins
    // Time 0 puts this fog in use at once. In the view's colour word red is the highest byte and
    // each part is cut down: 0.5 x 255 = 127.5 gives 7F and 0.25 x 255 = 63.75 gives 3F. The alpha
    // of 1 is dropped and reads 00.
    Level::SetTargetFog(100.0f, 900.0f, QEVector4{1.0f, 0.5f, 0.25f, 1.0f}, 0.0f);
    Level::ApplyViewParameters();
    EXPECT_FLOAT_EQ(Level::fov, 0.7f);
    EXPECT_FLOAT_EQ(view.fieldOfView, 0.7f);
    EXPECT_EQ(view.fogStart, 100.0f);
    EXPECT_EQ(view.fogEnd, 900.0f);
    // The view's fog colour carries no alpha.
    EXPECT_EQ(Material::currentFogColour, 0xFF7F3F00u);
    // Level's scale of 0.5 times the zoom factor of 2 worked out above.
    EXPECT_FLOAT_EQ(gQE.propDistanceScale, 1.0f);
    // While blending, the blended fog is the one in use.
    Level::SetTargetFog(300.0f, 1300.0f, QEVector4{}, 2.0f);
    // One second of a two-second blend is half the way: near is (100 + 300) / 2 = 200 and far is
    // (900 + 1300) / 2 = 1100.
    gUpdateTimeDelta = 1.0f;
    Level::UpdateFog();
    Level::ApplyViewParameters();
    EXPECT_EQ(view.fogStart, 200.0f);
    EXPECT_EQ(view.fogEnd, 1100.0f);
    gQE.propDistanceScale = savedScale;
    Level::fov = 1.0471976f;
}

// Colour parts are multiplied by 255 and alpha by 128, so a full alpha is 0x80 and not 0xFF.
// Cutting shows at 0.999: 254.745 becomes 0xFE. The order is the reverse of the view's fog colour,
// which has red on top.
TEST(LevelFog, TheColourWordPacksRedLowestAndAlphaTimes128OnTop) {
    const struct {
        QEVector4 colour;
        u32 word;
    } cases[] = {
        {{1.0f, 0.5f, 0.25f, 1.0f}, 0x803F7FFFu},
        {{0.0f, 0.0f, 0.0f, 0.5f}, 0x40000000u},
        {{0.999f, 0.0f, 1.0f, 0.0f}, 0x00FF00FEu}, // truncated, not rounded
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Level::FogColourWord(c.colour), c.word) << std::hex << c.word;
    }
}

// Fog is static state of Level, so each test starts from a settled one: planes 0 and 1000, colour
// red. With these round numbers the blended values can be worked out by hand and compared exactly.
class LevelFogTest : public testing::Test {
protected:
    void SetUp() override {
        savedDelta = gUpdateTimeDelta;
        Level::SetTargetFog(0.0f, 1000.0f, a, 0.0f);
    }
    void TearDown() override {
        Level::SetTargetFog(0.0f, 0.0f, QEVector4{}, 0.0f);
        gUpdateTimeDelta = savedDelta;
    }
    const QEVector4 a{1.0f, 0.0f, 0.0f, 1.0f};
    const QEVector4 b{0.0f, 1.0f, 0.0f, 1.0f};
    float savedDelta = 0.0f;
};

TEST_F(LevelFogTest, TheSameTargetKeepsTheBlendAndANewOneRestartsFromWhereItStands) {
    Level::SetTargetFog(100.0f, 2000.0f, b, 2.0f);
    gUpdateTimeDelta = 0.5f;
    // The blend moves by 0.5 / 2 = 0.25. Far is then 1000 + 0.25 x 1000 = 1250, and red falls from
    // 1 to 0.75.
    Level::UpdateFog();
    EXPECT_EQ(Level::fogBlend, 0.25f);
    EXPECT_EQ(Level::fogCurrent.farPlane, 1250.0f);
    EXPECT_EQ(Level::fogCurrent.colour.x, 0.75f);
    // A caller may ask for the same target again and again without holding the blend at its start.
    Level::SetTargetFog(100.0f, 2000.0f, b, 2.0f);
    EXPECT_EQ(Level::fogBlend, 0.25f) << "the same target again changes nothing";
    // A new target takes the fog as blended so far for its starting point, so the picture does not
    // jump: near is 0.25 x 100 = 25 and far 1250, and the blend counts from 0 again.
    Level::SetTargetFog(100.0f, 3000.0f, b, 1.0f);
    EXPECT_TRUE(Level::bFogBlending);
    EXPECT_EQ(Level::fogBlend, 0.0f);
    EXPECT_EQ(Level::fog.farPlane, 1250.0f) << "from the blended fog";
    EXPECT_EQ(Level::fog.nearPlane, 25.0f);
    EXPECT_EQ(Level::fogTarget.farPlane, 3000.0f);
    // Settled fog asked again: nothing starts.
    Level::SetTargetFog(7.0f, 8.0f, a, 0.0f);
    // Differs from the call before in the time alone. As the fog already has these values, the
    // three seconds are not started.
    Level::SetTargetFog(7.0f, 8.0f, a, 3.0f);
    EXPECT_FALSE(Level::bFogBlending);
}

TEST_F(LevelFogTest, ATimeOfZeroAppliesAtOnceAndEndsTheBlend) {
    Level::SetTargetFog(100.0f, 2000.0f, b, 2.0f);
    gUpdateTimeDelta = 0.5f;
    Level::UpdateFog();
    Level::SetTargetFog(5.0f, 50.0f, b, 0.0f);
    EXPECT_FALSE(Level::bFogBlending);
    // Settled fog reads as a finished blend: the flag is off and the value is 1.
    EXPECT_EQ(Level::fogBlend, 1.0f);
    EXPECT_EQ(Level::fog.farPlane, 50.0f);
    Level::UpdateFog();
    EXPECT_EQ(Level::fog.farPlane, 50.0f) << "no blend left to run";
}

TEST_F(LevelFogTest, ATwoSecondBlendIsDoneAfterOneSecondOfLevelUpdates) {
    Level::SetTargetFog(100.0f, 2000.0f, b, 2.0f);
    gUpdateTimeDelta = 1.0f / 60.0f;
    for (int frame = 1; frame <= 60; frame++) {
        // One fog step moves the blend by (1 / 60) / 2 = 1 / 120, so 60 single steps would reach
        // just one half. Being done at frame 60 means that each level update moves the blend by
        // two such steps.
        Level::Update();
        ASSERT_EQ(Level::bFogBlending, frame < 60) << "frame " << frame;
    }
    // When the blend ends, the fog in use holds the target's values themselves.
    EXPECT_EQ(Level::fog.farPlane, 2000.0f);
    EXPECT_EQ(Level::fog.colour.y, 1.0f);
}

// The weather as the effect area would keep it.
struct FakeWeather {
    int type = -1;
    bool bOn = false;
} gWeather;

// Level remembers the weather of the moment of diving between calls. Each row therefore dives and
// surfaces again, so that the next one starts above water with nothing remembered.
TEST(LevelPlankton, DivingSwapsInThePlanktonAndSurfacingBringsBackTheWeatherBefore) {
    const EffectServices saved = gEffectServices;
    gEffectServices.WeatherGetType = [] { return gWeather.type; };
    gEffectServices.WeatherSetType = [](int t) { gWeather.type = t; };
    gEffectServices.WeatherIsEnabled = [] { return gWeather.bOn; };
    gEffectServices.WeatherEnable = [](bool b) { gWeather.bOn = b; };
    CameraDouble camera;
    gb.pCamera = &camera;
    Level::plankonType = 7;
    const int kRain = 2;
    const struct {
        const char* name;
        FakeWeather before;
    } cases[] = {
        {"weather off", {-1, false}},
        {"rain", {kRain, true}},
        {"rain set but off", {kRain, false}},
    };
    for (const auto& c : cases) {
        gWeather = c.before;
        camera.bUnder = true;
        Level::UpdatePlankton();
        EXPECT_EQ(gWeather.type, 7) << c.name;
        EXPECT_TRUE(gWeather.bOn) << c.name;
        // The second call under water must not save again. It would take the plankton, type 7, for
        // the weather to bring back.
        Level::UpdatePlankton(); // still under: stays
        EXPECT_EQ(gWeather.type, 7) << c.name;
        camera.bUnder = false;
        Level::UpdatePlankton();
        EXPECT_EQ(gWeather.bOn, c.before.bOn) << c.name;
        // The type is compared only when the weather was on. When it was off, bringing it back
        // means just that it is off again.
        if (c.before.bOn) {
            EXPECT_EQ(gWeather.type, c.before.type) << c.name;
        }
    }
    // The camera is a local of this test and the weather services write to a fake, so the pointer
    // and the table are put back before the test ends.
    gb.pCamera = nullptr;
    Level::plankonType = -1;
    gEffectServices = saved;
}

TEST(LevelDOF, APlaneOfZeroKeepsTheOthersAndNullOutputsAreSkipped) {
    // A zero for the second plane must not keep the other three values from being stored.
    Level::DOFSetPlanes(10.0f, 0.0f, 30.0f, 40.0f);
    // The outputs start at -1, which is none of the planes, so a value that was not written shows.
    float a = -1, c = -1, d = -1;
    Level::DOFGetPlanes(&a, nullptr, &c, &d);
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(c, 30.0f);
    EXPECT_EQ(d, 40.0f);
    EXPECT_EQ(Level::dofPlanes[1], 0.0f);
    Level::DOFSetPlanes(0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace
