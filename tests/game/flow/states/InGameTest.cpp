// The in-game state: pause presses, slow motion and its overlay, drawing
// per split-screen camera, and where the sound listener goes.
#include "game/flow/states/InGame.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/states/SplitScreen.h"
#include "game/flow/services/Tools.h"
#include "platform/gx/GxTestUtil.h"

namespace {

// A ready chunk that records the messages broadcast to its props.
class RecordingChunk : public QEDistanceLevelChunk {
public:
    // Only the id is copied out, so a test can compare the list after the message itself is gone.
    // The vector also keeps order and repeats, which lets one comparison check both what was sent
    // and how often.
    void SendMessage(QEMessage* message, u32, bool, QEVector3*, float, bool) override { ids.push_back(message->id); }
    std::vector<int> ids;
};

// A hero whose dying answer is a plain flag. It is read at each call, so a test can change it
// between two updates.
class DyingHero : public HeroDouble {
public:
    bool IsDieing() override { return bDying; }
    bool bDying = false;
};

// A cutscene system with settable answers that records the frame time its
// updates saw.
class CutscenesDouble : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    // The delta is read at the moment of the call. The in-game update scales this global only
    // while it runs and then puts it back, so a test reading it afterwards would never see the
    // scaled value.
    void Update() override { updateDeltas.push_back(gUpdateTimeDelta); }
    void Draw() override {}
    bool IsPlaying() override { return bPlaying; }
    bool IsRunning() override { return bRunning; }
    int GetState() override { return state; }
    bool IsLoaded() override { return bLoaded; }
    int GetMode() override { return mode; }
    // With everything false the level updates and draws as usual. A test that wants the cutscene
    // path must set the flags itself.
    bool bPlaying = false, bRunning = false, bLoaded = false;
    int state = 0, mode = 0;
    std::vector<float> updateDeltas;
};

// What the services were asked, by the test's service doubles.
struct Calls {
    int pauseUpdates = 0;
    int pauseResets = 0;
    int hudUpdates = 0;
    std::vector<int> kartPlayers; // GetKartListenerMatrix's player, per call
};
// The service lambdas in SetUp capture nothing, so what they count and what they answer has to
// live at namespace scope. SetUp clears the counts for each test.
Calls gCalls;
bool gKartHasMatrix = false;
Matrix gKartMatrix;
int gListenerPlayer = 0;

// Every warp-overlay vertex with the camera being drawn when it was sent.
struct SeenVertex {
    // Used for identity only: it is compared with a test's camera and not followed.
    GameCameraBase* camera;
    float colour[4]; // 0..255
};
std::vector<SeenVertex> gSeen;
// Installed as the vertex tap. It reads gb.pCamera while the vertices are being sent, which is
// what ties an overlay to its split-screen camera; by the end of the draw that pointer is back at
// the first camera.
void RecordVertices(GXPrimitive, const plat::GXVertex* v, u32 count) {
    for (u32 i = 0; i < count; i++) {
        gSeen.push_back({gb.pCamera, {v[i].clr[0][0], v[i].clr[0][1], v[i].clr[0][2], v[i].clr[0][3]}});
    }
}

// A minigame prop answering with its own type.
class Minigame : public QEProp {
public:
    // The answer goes back inside the message, so the sender reads it from its own object. Other
    // ids are left untouched.
    void Message(QEMessage* msg) override {
        if (msg->id == DetermineMiniGameMsg::ID) {
            static_cast<DetermineMiniGameMsg*>(msg)->type = 0;
        }
    }
};

// Gives each test fresh game globals, one ready chunk and doubles for the services. The engine and
// service globals it replaces are saved in SetUp and put back in TearDown, so a test may change
// them freely.
class InGameTest : public testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        // The vertex mode and the current material outlive a test. Both are dropped after the
        // graphics reset so that the first draw sets its state up again instead of relying on an
        // earlier test's.
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        // Has to come before the gb pointers are filled in further down, since it overwrites the
        // whole structure.
        gb = GameGlobals();
        savedHud = gHudServices;
        savedMenus = gMenuServices;
        savedHero = gHeroServices;
        savedRace = gRaceServices;
        savedCutscenes = gCutsceneServices;
        savedDelta = gUpdateTimeDelta;
        savedChunks[0] = gQE.pChunks;
        savedChunks[1] = gQE.pDrawOrder;
        savedChunkCount = gQE.chunkCount;
        QELevelChunkInit init = {0, nullptr};
        chunk.Init(&init);
        // Set directly, as no load runs here.
        chunk.state = QECHUNK_READY;
        // The chunk list and the draw order share the same one-entry array, so a count of 1 fits
        // both.
        gQE.pChunks = gQE.pDrawOrder = slots;
        gQE.chunkCount = 1;

        gCalls = Calls();
        gKartHasMatrix = false;
        gListenerPlayer = 0;
        gMenuServices.PauseMenuUpdate = [] {
            gCalls.pauseUpdates++;
            return true;
        };
        gMenuServices.PauseMenuReset = [](void*, bool) { gCalls.pauseResets++; };
        gHudServices.HudUpdate = [] { gCalls.hudUpdates++; };
        // The matrix is written even when the answer is false, so only the return value tells
        // whether the kart's matrix counts.
        gRaceServices.GetKartListenerMatrix = [](int player, Matrix* out) {
            gCalls.kartPlayers.push_back(player);
            *out = gKartMatrix;
            return gKartHasMatrix;
        };
        gRaceServices.GetListenerPlayer = [](QEProp*) { return gListenerPlayer; };

        view.Init();
        gb.pView = &view;
        gb.pCamera = &camera;
        gb.pHeroInterface = &hero;
        gb.pCutsceneSystem = &cutscenes;
        gb.pBlankSquare = &blank;
        gb.inputs.pGlobalInput = &pad;
        // The expected times in the tests are worked out from this frame length.
        gUpdateTimeDelta = 1.0f / 60.0f;
        gSeen.clear();
    }
    void TearDown() override {
        // The tap is global. Left in place, it would go on adding later tests' vertices to gSeen.
        plat::GX_SetVertexTap(nullptr);
        gSplitScreen.Deinit();
        gHudServices = savedHud;
        gMenuServices = savedMenus;
        gHeroServices = savedHero;
        gRaceServices = savedRace;
        gCutsceneServices = savedCutscenes;
        gUpdateTimeDelta = savedDelta;
        gQE.pChunks = savedChunks[0];
        gQE.pDrawOrder = savedChunks[1];
        gQE.chunkCount = savedChunkCount;
        PXSound_SetListenerPos(nullptr);
        // The current material and view may be members of this fixture, which is destroyed after
        // each test, so the globals must not keep pointing at them. Resetting gb drops its
        // pointers to the other doubles for the same reason.
        Material::pCurrent = nullptr;
        View::pCurrentView = nullptr;
        gb = GameGlobals();
    }
    // Writes this frame's and the previous frame's value of a control, the pair from which a fresh
    // press is told from a held one. Nothing polls the pad here, so both values stay until they
    // are written again.
    void Press(int control, bool bHeldBefore) {
        pad.controls[control] = 1.0f;
        pad.prevControls[control] = bHeldBefore ? 1.0f : 0.0f;
    }

    HudServices savedHud{};
    MenuServices savedMenus{};
    HeroServices savedHero{};
    RaceServices savedRace{};
    CutsceneServices savedCutscenes{};
    float savedDelta = 0.0f;
    RecordingChunk chunk;
    QELevelChunk* slots[1] = {&chunk};
    QELevelChunk** savedChunks[2] = {};
    int savedChunkCount = 0;

    View view;
    CameraDouble camera;
    DyingHero hero;
    CutscenesDouble cutscenes;
    Material blank{};
    PXInput pad;
};

TEST_F(InGameTest, EnteringBroadcastsPlayStartsOnceAndUpdatesTheCameraOnce) {
    InGame_Init();
    EXPECT_EQ(chunk.ids, std::vector<int>{133});
    EXPECT_EQ(camera.updates, 1);
    EXPECT_EQ(inGameTime, 0.0f);
    EXPECT_FALSE(gb.bPaused);

    gb.pCamera = nullptr; // a level without a camera plays on
    // With no chunks there is nothing to broadcast to either, so this pass covers a level with
    // neither camera nor chunks.
    gQE.chunkCount = 0;
    InGame_Init();
    InGame_Update();
    InGame_Draw();
    EXPECT_EQ(camera.updates, 1);
}

TEST_F(InGameTest, PausePressesAreJustPressedAndIgnoredWhileTheHeroDiesOrAnAutosaveRuns) {
    // Static so that the lambda can read it without a capture. Each case sets it again before
    // updating.
    static bool bAutosaving = false;
    gMenuServices.AutosaveIsRunning = [] { return bAutosaving; };
    const struct {
        const char* name;
        bool bPaused;
        u32 owner;
        bool bHeldBefore;
        bool bDying;
        float value; // the pause control's value this frame
        u32 wantOwner;
        int wantResets;
        // The default lets the rows that do not involve an autosave leave this field out.
        bool bAutosave = false;
    } cases[] = {
        {"a press pauses", false, 0, false, false, 1.0f, PAUSE_OWNER_PAUSE_MENU, 1},
        // The card is being written: a pause would let the player pull it.
        {"an autosave runs", false, 0, false, false, 1.0f, 0, 0, true},
        {"16/255 is a press", false, 0, false, false, 16.0f / 255.0f, PAUSE_OWNER_PAUSE_MENU, 1},
        {"below 16/255 is none", false, 0, false, false, 15.0f / 255.0f, 0, 0},
        {"a held control is no press", false, 0, true, false, 1.0f, 0, 0},
        {"the hero starts dying", false, 0, false, true, 1.0f, 0, 0},
        {"examined while paused by owner 2", true, PAUSE_OWNER_SPECIAL, false, false, 1.0f, PAUSE_OWNER_PAUSE_MENU, 1},
        {"not examined while the menu pauses", true, PAUSE_OWNER_PAUSE_MENU, false, false, 1.0f,
         PAUSE_OWNER_PAUSE_MENU, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        gCalls = Calls();
        gb.bPaused = t.bPaused;
        gb.pauseOwner = t.owner;
        gb.prevPauseOwner = 0;
        // Cases that start unpaused begin with no pause update installed. The single update
        // counted below therefore shows that the press put the menu's update in place and ran it
        // within the same frame.
        gb.pfnPauseUpdate = t.bPaused ? gMenuServices.PauseMenuUpdate : nullptr;
        hero.bDying = t.bDying;
        bAutosaving = t.bAutosave;
        Press(ZU_START, t.bHeldBefore);
        // Replaces the 1.0 that Press wrote, so the cases can sit on either side of the threshold:
        // 16/255 pauses, 15/255 does not.
        pad.controls[ZU_START] = t.value;
        // Game time carries over from case to case, so each one compares with its own starting
        // value.
        const float before = gb.gameTime;
        InGame_Update();
        EXPECT_EQ(gb.pauseOwner, t.wantOwner);
        EXPECT_EQ(gb.bPaused, t.wantOwner != 0);
        EXPECT_EQ(gCalls.pauseResets, t.wantResets);
        if (t.wantOwner != 0) {
            EXPECT_EQ(gCalls.pauseUpdates, 1) << "the pause runs the menu's update this frame";
            EXPECT_EQ(gb.gameTime, before) << "the level holds still";
            EXPECT_EQ(gCalls.hudUpdates, 0);
        } else {
            EXPECT_GT(gb.gameTime, before);
            EXPECT_EQ(gCalls.hudUpdates, 1);
        }
    }
}

TEST_F(InGameTest, HalfTimeScaleHalvesTheFrameForTheLevelAndDrawsTheOverlayAtHalfAlpha) {
    gb.timeScale[0] = 0.5f;
    gb.timeScale[1] = 1.0f;
    // The game data is a singleton the fixture does not reset, so only the increase can be
    // checked.
    const float playTime = GameData::GetInstance()->header.playTime;
    InGame_Update();
    EXPECT_FLOAT_EQ(gb.gameTime, 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(GameData::GetInstance()->header.playTime - playTime, 1.0f / 120.0f);
    ASSERT_EQ(cutscenes.updateDeltas.size(), 1u);
    EXPECT_FLOAT_EQ(cutscenes.updateDeltas[0], 1.0f / 120.0f);
    EXPECT_EQ(gUpdateTimeDelta, 1.0f / 60.0f) << "the frame time is restored after the update";

    // The overlay is drawn here without InGame_Draw, so the test makes the view current itself.
    view.Use();
    plat::GX_SetVertexTap(RecordVertices);
    InGame_DrawWarpEffect(1);
    ASSERT_EQ(gSeen.size(), 8u) << "two passes of four corners";
    for (size_t i = 0; i < gSeen.size(); i++) {
        const float* c = gSeen[i].colour;
        // 25.5 is a tenth of 255. The tolerance of 1 below allows for colours rounded to whole
        // steps.
        const float green = i < 4 ? 0.0f : 25.5f; // the second pass is tinted
        EXPECT_NEAR(c[0], 0.0f, 1.0f);
        EXPECT_NEAR(c[1], green, 1.0f);
        EXPECT_NEAR(c[2], green, 1.0f);
        EXPECT_NEAR(c[3], 127.5f, 1.0f) << "alpha 1 - 0.5";
    }
    EXPECT_EQ(blank.blend, 0) << "the blend mode is restored";
    EXPECT_FALSE(view.bOrtho);

    gSeen.clear();
    gb.timeScale[0] = 1.0f;
    InGame_DrawWarpEffect(1);
    EXPECT_TRUE(gSeen.empty()) << "no overlay at full speed";
}

TEST_F(InGameTest, SplitScreenDrawsEachCameraAndTheOverlayOnlyWhereTheMaskSaysSo) {
    CameraDouble second;
    gSplitScreen.Init(12);
    gSplitScreen.AddCamera(&camera, 0);
    gSplitScreen.AddCamera(&second, 1);
    gb.timeScale[0] = 0.5f;
    // One bit per player's camera: 2 is binary 10, so player 1's camera gets the overlay and
    // player 0's does not.
    gb.warpCameraMask = 2;
    // A cutscene running in mode 0 keeps the level itself from drawing, so
    // only the overlay reaches the pipeline.
    cutscenes.bLoaded = cutscenes.bRunning = true;
    plat::GX_SetVertexTap(RecordVertices);
    InGame_Draw();
    EXPECT_EQ(camera.draws, 1);
    EXPECT_EQ(second.draws, 1);
    EXPECT_EQ(camera.uses, 2) << "its own draw, then once more before the overlays";
    EXPECT_EQ(second.uses, 1);
    EXPECT_EQ(gb.pCamera, &camera) << "the first player's camera is put back";
    // One overlay of two four-corner passes. Drawing it for both cameras would give 16 vertices.
    ASSERT_EQ(gSeen.size(), 8u);
    for (const SeenVertex& v : gSeen) {
        EXPECT_EQ(v.camera, &second);
    }
    EXPECT_EQ(View::pCurrentView, View::pDefaultView ? View::pDefaultView : &view);

    InGame_Update();
    EXPECT_EQ(camera.updates, 1);
    EXPECT_EQ(second.updates, 1);
}

TEST_F(InGameTest, OutsideMinigamesTheListenerIsTheViewsCamera) {
    view.cameraMatrix.SetIdentity();
    // Elements 12 to 14 hold the matrix's position, which is where the listener is expected.
    view.cameraMatrix.m[12] = 10.0f;
    view.cameraMatrix.m[13] = 20.0f;
    view.cameraMatrix.m[14] = 30.0f;
    UpdateListenerPos(0);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(sndCameraMat.m[i], view.cameraMatrix.m[i]);
    }
    const QEVector3 heard = PXSound_GetListenerPos();
    EXPECT_EQ(heard.x, 10.0f);
    EXPECT_EQ(heard.y, 20.0f);
    EXPECT_EQ(heard.z, 30.0f);
    EXPECT_TRUE(gCalls.kartPlayers.empty());

    // The kart hook still answers false here, so this checks only that the kart is asked for, not
    // where the listener ends up.
    gHeroServices.IsOnVehicle = [] { return true; };
    UpdateListenerPos(0);
    EXPECT_EQ(gCalls.kartPlayers, std::vector<int>{0}) << "a hero on a vehicle is heard from its kart";
}

TEST_F(InGameTest, InMinigamesTheListenerRidesTheKart) {
    Minigame race;
    gb.pMinigame = &race;
    // The kart: axes along x, y and z, at (100, 0, 0).
    gKartMatrix.SetIdentity();
    gKartMatrix.m[12] = 100.0f;
    // The view: rotated a quarter turn, at (0, 0, 50); the camera at (7, 8, 9).
    view.cameraMatrix.SetIdentity();
    // Row 0 becomes (0, 0, 1) and row 2 becomes (-1, 0, 0), while row 1 stays (0, 1, 0). Unlike
    // the kart's axes, these show which matrix was used.
    view.cameraMatrix.m[0] = 0.0f, view.cameraMatrix.m[2] = 1.0f;
    view.cameraMatrix.m[8] = -1.0f, view.cameraMatrix.m[10] = 0.0f;
    view.cameraMatrix.m[14] = 50.0f;
    camera.cameraMatrix.m[12] = 7.0f;
    camera.cameraMatrix.m[13] = 8.0f;
    camera.cameraMatrix.m[14] = 9.0f;

    gKartHasMatrix = true;
    UpdateListenerPos(0);
    EXPECT_EQ(gCalls.kartPlayers, std::vector<int>{0});
    // (100, 0, 0) + (1, 0, 0) + (0, 1, 0) + 150 x (0, 0, 1) = (101, 1, 150).
    EXPECT_EQ(listenerPos.x, 101.0f) << "rows 0 + 1 + 150 x row 2";
    EXPECT_EQ(listenerPos.y, 1.0f);
    EXPECT_EQ(listenerPos.z, 150.0f);
    EXPECT_EQ(PXSound_GetListenerPos().x, 101.0f);
    EXPECT_EQ(sndCameraMat.m[15], 1.0f);

    gKartHasMatrix = false; // another camera distance setting
    UpdateListenerPos(0);
    // Rows 0 (0, 0, 1) and 1 (0, 1, 0) added to (0, 0, 50).
    EXPECT_EQ(sndCameraMat.m[12], 0.0f) << "the view's matrix moved by rows 0 + 1";
    EXPECT_EQ(sndCameraMat.m[13], 1.0f);
    EXPECT_EQ(sndCameraMat.m[14], 51.0f);
    // Matrix and position part ways here: the sound matrix is built from the view, while the
    // position comes from the game camera's own matrix.
    const QEVector3 heard = PXSound_GetListenerPos();
    EXPECT_EQ(heard.x, 7.0f) << "heard at the camera";
    EXPECT_EQ(heard.y, 8.0f);
    EXPECT_EQ(heard.z, 9.0f);

    // Two players: the race's chosen player is heard while the other
    // player's camera is drawn.
    CameraDouble second;
    gSplitScreen.Init(12);
    gSplitScreen.AddCamera(&camera, 0);
    gSplitScreen.AddCamera(&second, 1);
    const struct {
        int chosen, camera;
        std::vector<int> want;
    } cases[] = {{1, 0, {1}}, {1, 1, {}}, {0, 1, {0}}, {0, 0, {}}};
    // The kart is asked for only during the pass of the camera that is not the chosen player's.
    // With player 1 chosen, camera 0 asks for kart 1 and camera 1 asks for nothing, so drawing
    // both cameras places the listener from the kart once.
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "player " << t.chosen << ", camera " << t.camera);
        gCalls.kartPlayers.clear();
        gListenerPlayer = t.chosen;
        UpdateListenerPos(t.camera);
        EXPECT_EQ(gCalls.kartPlayers, t.want);
    }
}

} // namespace
