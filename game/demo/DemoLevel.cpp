#include "game/demo/DemoLevel.h"

#include <math.h>
#include <string.h>

#include "engine/collision/QECollision.h"
#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEDistanceLevelChunk.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEProp.h"
#include "engine/core/SoundVoice.h"
#include "engine/core/System_GC.h"
#include "engine/render/Material.h"
#include "engine/render/QEDOF.h"
#include "engine/render/QEGrass.h"
#include "engine/render/QEHeatwave.h"
#include "engine/render/QEParticleGen.h"
#include "engine/render/QEParticleSystem.h"
#include "engine/render/QESplineTube.h"
#include "engine/render/QEWake.h"
#include "engine/render/QEWind.h"
#include "engine/render/View.h"
#include "framework/PXDropShadow.h"
#include "framework/PXParticleSystem.h"
#include "framework/PXPath.h"
#include "framework/PXPrimitive.h"
#include "framework/PXShatter.h"
#include "framework/PXSoundProp.h"
#include "framework/PXWaterVolume.h"
#include "game/demo/DemoBreakable.h"
#include "game/demo/DemoCamera.h"
#include "game/demo/DemoFountain.h"
#include "game/demo/DemoOcean.h"
#include "game/demo/DemoProp.h"
#include "game/flow/ChunkManager.h"
#include "game/flow/GameGlobals.h"
#include "game/flow/GameProps.h"
#include "game/flow/Level.h"
#include "game/flow/LevelInfo.h"
#include "game/flow/MessageMap.h"
#include "platform/os.h"

const char* const gDemoLevelChunks[] = {"meadow", "grove", "brook", nullptr};

namespace {

u32 gUpdateCount = 0;

// A prop that counts its updates. Trivially destructible, so releasing its
// chunk's heap ends it.
class CounterProp : public QEProp {
public:
    void Update() override {
        updates++;
        gUpdateCount++;
    }
    u32 updates = 0;
};

View gView;
bool gbUp = false;
int gChunkCount = 0;
int gLastState[QEChunkSceneManager::MAX_CHUNKS];
u32 gFrame = 0;
bool gbAllReadyReported = false;
QEVector3 gListener = {};

// Rain about the camera: streaks falling at 16 units a second, drifting
// with the wind, fading towards the edge of their cube.
QEParticleGenType::Envelope gRainSway[2] = {{{0, 0, 0}, {}}, {{0, 0, 0}, {}}};
QEParticleGenType gRainType;
QEParticleGen gRain;
QEVector3 gRainReference;
bool gbRainReferenceSet = false;

// A rope slung between two trees of the grove.
const int kGroveChunk = 1; // in gDemoLevelChunks
const int kRopeNodes = 7;
QESplineTube gRope;
Material* gpRopeMaterial = nullptr;

// A marker, a camera-facing sprite, hangs where the grove's glider starts
// each lap (its first waypoint, grove.lv3), a little above its path.
const QEVector3 kMarkerAt = {-8.0f, 3.6f, -10.0f, 0.0f};
Material* gpMarkerMaterial = nullptr;

void StartRain() {
    gRainType = QEParticleGenType{};
    gRainType.alpha = 0.8f;
    gRainType.radius = 14.0f;
    gRainType.kind = QEPARTICLEGEN_LINE;
    gRainType.halfHeight = 0.35f;
    gRainType.colours[0] = QEVector(0.85f, 0.9f, 1.0f, 0.6f);
    gRainType.colours[1] = QEVector(0.85f, 0.9f, 1.0f, 0.1f);
    gRainType.velocity[1] = -16.0f;
    gRainType.numParticles = 1800;
    gRainType.maxHeight = 60.0f;
    gRainType.minHeight = -20.0f;
    gRainType.windMultiplier = 0.004f; // the game's wind is far stronger than this level is large
    gRainType.SetEnvelope(gRainSway, 2);
    gRain.Init(&gRainType, nullptr);
    gbRainReferenceSet = false;
}

// The rope sags half a unit below the line between the trunks, a little
// below their crowns, as a parabola through its nodes.
void StartRope() {
    const QEVector3 a = QEVector(1.75f, 0.21f + 2.2f, -3.9f), b = QEVector(-5.75f, -1.6f + 2.2f, -0.1f);
    const f32 sag = 0.9f;
    gpRopeMaterial = Material::Create("demo_rope");
    if (!gRope.Init(gpRopeMaterial, kRopeNodes - 1, 6, 0.05f, 4.0f)) {
        return;
    }
    QEVector3 points[kRopeNodes];
    for (int i = 0; i < kRopeNodes; i++) {
        const f32 t = (f32)i / (f32)(kRopeNodes - 1);
        points[i] = Lerp(a, b, t) - QEVector(0.0f, 4.0f * sag * t * (1.0f - t), 0.0f);
    }
    const QEVector4 colour = QEVector(0.9f, 0.8f, 0.6f, 1.0f);
    gRope.AddStartNode({points[0], QEVector(0, 1, 0), colour});
    for (int i = 1; i < kRopeNodes; i++) {
        const QEVector3 before = points[i > 1 ? i - 2 : 0], after = points[i + 1 < kRopeNodes ? i + 1 : i];
        gRope.AddSegment({points[i], QEVector(0, 1, 0), colour}, (points[i] - before) * 0.5f,
                         (after - points[i - 1]) * 0.5f, 1.0f);
    }
}

// The band of the screen the level is drawn in (ortho units), and its sky.
const float kBandTop = 160.0f, kBandBottom = 327.0f;
const int kSky[3] = {132, 168, 206};

void SetUpView() {
    gView.Init(0.0f, kBandTop, 639.0f, kBandBottom);
    // The band is wider than the screen's 4:3: the picture keeps its
    // proportions with the vertical scale raised by screen over band height.
    gView.SetAspectRatio(1.0f, 512.0f / (kBandBottom + 1.0f - kBandTop));
    gView.SetProjection(1.4f, 0.5f, 150.0f);
    gView.SetFogPlanes(50.0f, 130.0f);
    QEVector3 sun = QEVector(0.5f, -1.0f, 0.6f);
    QEVector4 light = QEVector(0.95f, 0.9f, 0.8f, 1.0f), ambient = QEVector(0.35f, 0.38f, 0.45f, 1.0f);
    gView.SetLightDirection(0, &sun);
    gView.SetLightColor(0, &light);
    QEVector4 off = QEVector(0.0f, 0.0f, 0.0f, 1.0f);
    gView.SetLightColor(1, &off);
    gView.SetLightColor(2, &off);
    gView.SetAmbientColor(&ambient);
}

// The camera's eye: the demo camera's (the global chunk's; its start before
// that chunk is in).
QEVector3 CameraEye() {
    DemoCamera* camera = DemoCamera_Get();
    return camera ? camera->eye : DemoCamera_StartEye();
}

void PlaceCamera() { DemoCamera_Place(&gView, CameraEye()); }

// One line on the level's paths and water once every chunk is ready.
void ReportPathsAndWater() {
    int segments = 0, junctions = 0;
    for (PXPathSegment* s = PXPathManager::GetPathList(0); s; s = s->pNext) {
        segments++;
        junctions += s->endNode.numBranches > 0;
    }
    PXSplinePathSegment* camera = DemoCamera_FindPath();
    const QEVector3 brook = QEVector(30.0f, -1.0f, -8.0f);
    float surface = 0.0f;
    const bool bWater = PXWaterVolume::IsWithin(brook, &surface, nullptr);
    OSReport("demo level: paths: %d segments meet at %d junction%s; the camera's spline path is %.0f units, %s; "
             "water at (30, -1, -8): %s, surface %.2f\n",
             segments, junctions, junctions == 1 ? "" : "s", camera ? camera->spline.totalLength : 0.0f,
             camera && camera->bLooped ? "looped" : "open", bWater ? "yes" : "no", bWater ? surface : 0.0f);
}

// The level's effects at the demo's scale: shadows of crates and balls from
// a light above the level, depth of field on the far end, a ripple trail
// circling on the brook's water with a splash each second, and heat haze
// over the meadow. Depth of field and the haze read the whole screen, so
// they go through a full-screen view with the band's camera and planes.
View gEffectView;
QEWake gWake;
QEHeatwave gHaze;
bool gbEffects = false;
float gEffectClock = 0.0f;
float gSplashClock = 0.0f;
const QEVector3 kBrookCentre = {32.0f, -0.45f, -8.0f, 0.0f};

void StartEffects() {
    Level::bShadows = true;
    // High above the level's west end: shadows fall east, across the
    // picture, where the camera sees them.
    Level::shadowLight = QEVector(-70.0f, 45.0f, 0.0f);
    Level::shadowLength = 8.0f;
    QEDOF_InitModule();
    // Game code applies the effect only when all four planes are set: the
    // near pair lies closer than anything the camera sees.
    QEDOF_SetPlanes(0.5f, 1.0f, 35.0f, 70.0f);
    gWake.Init("wake", 20.0f, 1.5f);
    gWake.rippleSpeed = 1.5f;
    gHaze.Init(3.5f, 0.8f, 0.15f, 1.6f);
    gHaze.SetPosition(QEVector(-26.0f, 3.0f, -3.0f));
    gEffectView.Init();
    gEffectView.SetProjection(1.4f, 0.5f, 150.0f);
    gEffectClock = 0.0f;
    gSplashClock = 0.0f;
    gbEffects = true;
}

void StopEffects() {
    if (gbEffects) {
        gWake.Deinit();
        gHaze.Deinit();
        Level::bShadows = false;
        gbEffects = false;
    }
}

void UpdateEffects() {
    gEffectClock += gUpdateTimeDelta;
    const float a = 0.8f * gEffectClock;
    gWake.AddNextPoint(kBrookCentre + QEVector(5.0f * cosf(a), 0.0f, 2.5f * sinf(a)), 0.25f, 1.0f);
    gSplashClock += gUpdateTimeDelta;
    if (gSplashClock >= 1.0f) {
        gSplashClock -= 1.0f;
        gWake.AddSingleRipple(kBrookCentre, 1.0f, 0.6f);
    }
    gWake.Update();
    gHaze.Update();
}

void DrawEffects() {
    // The wake pass leaves out a wake the camera cannot see.
    const float* b = gWake.bounds;
    const float dx = b[2] - b[0], dz = b[3] - b[1];
    const QEVector3 centre = QEVector(0.5f * (b[0] + b[2]), kBrookCentre.y, 0.5f * (b[1] + b[3]));
    if (dx > 0.0f && dz > 0.0f && gView.worldFrustum.IsVisible(centre, 0.5f * sqrtf(dx * dx + dz * dz))) {
        gWake.Draw();
    }
    gEffectView.SetCameraMatrix(&gView.cameraMatrix);
    gEffectView.Use();
    // The haze shows the frame as it is before the haze.
    if (gHaze.pMaterial) {
        gHaze.pMaterial->CaptureDrawBuffer(0, 0, 0, 0);
    }
    gHaze.Draw();
    QEDOF_ApplyEffect();
}

} // namespace

QEProp* DemoLevel_CreateCounter(QEPropDescriptor*) { return QE_NEW CounterProp; }

const char* DemoLevel_StateName(int state) {
    static const char* const kNames[] = {"None",     "Unloaded", "LoadingIni", "LoadSound", "Loading",
                                         "Init",     "Resolve",  "Optimise",   "Reset",     "Ready",
                                         "Deinit",   "Release",  "AppLocked"};
    return state >= 0 && state < (int)(sizeof(kNames) / sizeof(kNames[0])) ? kNames[state] : "?";
}

bool DemoLevel_Start() {
    if (gbUp) {
        return true;
    }
    gUpdateCount = 0;
    gFrame = 0;
    gbAllReadyReported = false;
    // The game's level records ("levels.ini", "global.model") and the
    // start chunk chosen from them at start-up.
    ChunkManager* manager = gb.GetChunkManager();
    LevelInfo* level = gb.pStartChunk ? gb.pStartChunk->pLevel : nullptr;
    WorldInfo* world = Level::GetWorldInfo();
    if (!manager || !level || !world || !world->pGlobalChunk || !Level::pGlobalModelIni ||
        Level::pGlobalModelIni->GetLineCount() == 0) {
        OSReport("demo level: no start level in levels.ini.bni, or no descriptors in global.model.bni\n");
        return false;
    }
    SetUpView();
    // What the game does as a level starts: the wind, and the particle
    // pool for the level's systems (before any chunk makes one).
    QEWind_Set(400.0f, 40000.0f, 1000.0f, 400.0f, QEVector(0.0f, 0.0f, 0.0f), 0.5f);
    QEParticleSystem_InitModule(1400);
    StartRain();
    StartRope();
    gpMarkerMaterial = Material::Create("demo_blob");
    StartEffects();
    DemoOcean_Start();
    PXPathManager::Init(29);
    PXShatter_Init();
    DemoBreakable_Start();
    // The level's collision: each chunk registers its manager as it loads.
    QECollision_Init();
    QECollision_SetDefaultBoundingBox(QEVector(-10000.0f, -10000.0f, -10000.0f),
                                      QEVector(10000.0f, 10000.0f, 10000.0f));
    // As the level's start: the slots for the level, then the global chunk,
    // the start chunks and (with more than one level slot) the environment
    // chunk, one load at a time; the current chunk is set once nothing is
    // queued any more (DemoLevel_Update).
    manager->pLevelToLoad = level;
    gbUp = true; // DemoLevel_Stop takes down what started
    if (!manager->Init()) {
        return false;
    }
    gChunkCount = gQE.GetChunkCount();
    for (int i = 0; i < gChunkCount; i++) {
        gLastState[i] = gQE.GetChunkArray()[i]->state;
    }
    ChunkInfo* wanted[2 + LevelInfo::MAX_START_CHUNKS] = {world->pGlobalChunk};
    int n = 1;
    for (ChunkInfo* start : level->pStartChunks) {
        if (start) {
            wanted[n++] = start;
        }
    }
    if (level->chunkCount > 1 && level->pEnvChunk) {
        wanted[n++] = level->pEnvChunk;
    }
    for (int i = 0; i < n; i++) {
        if (manager->QueueChunk(wanted[i], nullptr)) {
            OSReport("demo level: chunk \"%s\" queued\n", wanted[i]->name);
        }
    }
    return true;
}

QELevelChunk* DemoLevel_GetChunk(int i) {
    ChunkInfo* chunk = i >= 0 && i < 3 ? Level::GetChunkByName(gDemoLevelChunks[i]) : nullptr;
    return chunk ? chunk->GetLevelChunk() : nullptr;
}

void DemoLevel_Update() {
    if (!gbUp) {
        return;
    }
    gFrame++;
    QEWind_Update();
    gRain.Update();
    // The scene manager's state and the chunk manager were stepped by the
    // game's update before its states ran.
    ChunkManager* manager = gb.GetChunkManager();
    if (!manager->GetCurrentChunk() && manager->GetQueuedChunkCount() == 0) {
        manager->SetCurrentChunk(gb.pStartChunk);
        OSReport("demo level: frame %u: current chunk %s\n", gFrame, gb.pStartChunk->name);
    }
    bool bAllReady = true;
    for (int i = 0; i < gChunkCount; i++) {
        QELevelChunk* chunk = gQE.GetChunkArray()[i];
        if (chunk->state != gLastState[i]) {
            gLastState[i] = chunk->state;
            const char* name = chunk->GetChunkName();
            OSReport("demo level: frame %u: slot %d (%s): %s\n", gFrame, i, name ? name : "",
                     DemoLevel_StateName(chunk->state));
        }
        bAllReady = bAllReady && chunk->IsReady();
    }
    gQE.Update();
    QECollision_Update();
    // The level is live once its start chunk is current: the chunks are
    // enabled then, and the box and the camera start.
    const bool bLive = manager->GetCurrentChunk() != nullptr;
    if (bLive) {
        DemoBreakable_Update();
    }
    PXShatter_Update();
    QEGrass_Update();
    if (bLive) {
        if (DemoCamera* camera = DemoCamera_Get()) {
            camera->UpdateCamera();
        }
    }
    UpdateEffects();
    DemoOcean_Update();
    if (bAllReady && !gbAllReadyReported) {
        gbAllReadyReported = true;
        OSReport("demo level: frame %u: every chunk ready\n", gFrame);
        ReportPathsAndWater();
    }
    if (gFrame % 60 == 0) {
        OSReport("demo level: frame %u: %u prop updates so far\n", gFrame, gUpdateCount);
        // Every two seconds the property props are told to switch their
        // material aliases on or off (the grove's arm changes its skin).
        QEMessage skin = {globalMessageMap.GetIdFromString((gFrame / 60) % 2 ? "Open" : "Close")};
        gQE.SendMessage(&skin, PXPROPEX_MESSAGE_GROUP, true, nullptr, 0.0f, false);
    }
}

void DemoLevel_Stop() {
    StopEffects();
    DemoOcean_Stop();
    if (gbUp) {
        // The chunks' particle systems go with gQE, before their pool; their
        // path props leave the path manager as they go.
        gb.GetChunkManager()->Deinit();
        QECollision_Deinit();
        DemoBreakable_Stop();
        PXShatter_Deinit();
        PXPathManager::Deinit();
        QEParticleSystem_DeinitModule();
        gRain.Deinit();
        gRope.Deinit();
        if (gpRopeMaterial) {
            gpRopeMaterial->Destroy();
            gpRopeMaterial = nullptr;
        }
        if (gpMarkerMaterial) {
            gpMarkerMaterial->Destroy();
            gpMarkerMaterial = nullptr;
        }
        gbUp = false;
    }
}

// The demo's own pass over the ready chunks (it does not run through the
// in-game state): visibility, the solid layer with its shadow casters, then
// the halves below and above the water surface around the water pass, and
// the last layers.
static void DrawChunks() {
    gQE.CalculateVisibility(false);
    gQE.DrawTerrain(0);
    Level::BeginShadowCasters();
    gQE.DrawProps(QECHUNK_LAYER_SOLID);
    Level::EndShadowCasters();
    gQE.DrawTerrain(2);
    gQE.DrawProps(QECHUNK_LAYER_BELOW_WATER);
    gQE.DrawWater();
    gQE.DrawTerrain(3);
    gQE.PostDrawWater();
    gQE.DrawTerrain(1);
    gQE.DrawProps(QECHUNK_LAYER_ABOVE_WATER);
    gQE.DrawProps(QECHUNK_LAYER_DRAW_LAST);
    gQE.DrawProps(QECHUNK_LAYER_VERY_LAST);
}

void DemoLevel_Draw() {
    if (!gbUp) {
        return;
    }
    View* previous = View::GetCurrent();
    PlaceCamera();
    // Sounds are heard from the camera: range tests, and the engine's panning.
    gListener = gView.cameraPosition;
    Sound_SetListener(&gView.cameraMatrix);
    gView.Use();
    gView.ClearBuffer(kSky[0], kSky[1], kSky[2], 0);
    Material::SetFogColour(0x80000000u | ((u32)kSky[2] << 16) | ((u32)kSky[1] << 8) | (u32)kSky[0]);
    gQE.propDistanceScale = Level::propDistanceScale;
    DrawChunks();
    PXShatter_Draw();
    DemoBreakable_Draw();
    DemoOcean_Draw();
    QELevelChunk* grove = DemoLevel_GetChunk(kGroveChunk);
    if (grove && grove->IsReady()) {
        gRope.Draw();
        if (gpMarkerMaterial) {
            gpMarkerMaterial->Use();
            PXPrimitive_DrawCameraFacingSprite(kMarkerAt, QEVector(1.1f, 1.1f, 0.0f), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                                               QEVector(1.0f, 0.85f, 0.2f, 1.0f));
        }
    }
    // The weather pass: the rain keeps the place it first saw the camera.
    if (!gbRainReferenceSet) {
        gRainReference = gView.cameraPosition;
        gbRainReferenceSet = true;
    }
    gRain.Draw(&gView, gView.cameraPosition, gRainReference);
    // While chunks still stream in there is no scene to blur or shimmer.
    if (gbAllReadyReported) {
        DrawEffects();
    }
    Material::UseNone(-1);
    if (previous) {
        previous->Use();
    }
}

u32 DemoLevel_GetUpdateCount() { return gUpdateCount; }

QEVector3* DemoLevel_GetListener() { return &gListener; }

QEVector3 DemoLevel_GetCameraEye() { return CameraEye(); }
