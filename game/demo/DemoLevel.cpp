#include "game/demo/DemoLevel.h"

#include <math.h>

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/render/Material.h"
#include "engine/render/QEDOF.h"
#include "engine/render/QEHeatwave.h"
#include "engine/render/QEWake.h"
#include "engine/render/View.h"
#include "game/demo/DemoProp.h"
#include "game/flow/Level.h"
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

QEPropCreationTable gCreationTable[] = {
    {"CLS_Counter", nullptr, [](QEPropDescriptor*) -> QEProp* { return QE_NEW CounterProp; }},
    {"CLS_DemoProp", DemoProp_CreateDescriptor, DemoProp_Create},
    {nullptr, nullptr, nullptr},
};

QEIni gDescriptorIni;
QEIni gLevelIni;
View gView;
f32 gClock = 0.0f;
bool gbUp = false;
int gChunkCount = 0;
int gLastState[QEChunkSceneManager::MAX_CHUNKS];
u32 gFrame = 0;
bool gbAllReadyReported = false;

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

// The camera sweeps slowly along the three chunks and back, looking ahead
// and down over them.
void PlaceCamera(float seconds) {
    const float x = 34.0f * sinf(0.15f * seconds - 1.2f);
    gView.SetCameraLookAt(QEVector(x, 18.0f, -36.0f), QEVector(x + 6.0f, 0.0f, 2.0f));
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
    const float a = 0.8f * gClock;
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
    gClock = 0.0f;
    gbAllReadyReported = false;
    if (!gDescriptorIni.Init("demoprops.ini", 0, nullptr)) {
        const char* why = QEIni::GetLoadError();
        OSReport("demo level: demoprops.ini.bni not read: %s\n", why ? why : "missing");
        return false;
    }
    // Without it the chunks load without terrain.
    const bool bLevelIni = gLevelIni.Init("demolevel.ini", 0, nullptr);
    if (!bLevelIni) {
        const char* why = QEIni::GetLoadError();
        OSReport("demo level: demolevel.ini.bni not read: %s\n", why ? why : "missing");
    }
    SetUpView();
    StartEffects();
    gChunkCount = 0;
    while (gDemoLevelChunks[gChunkCount] && gChunkCount < QEChunkSceneManager::MAX_CHUNKS) {
        gChunkCount++;
    }
    QESceneManagerInit init = {};
    init.propDistanceScale = 1.0f;
    init.pDescriptorIni = &gDescriptorIni;
    init.pLevelIni = bLevelIni ? &gLevelIni : nullptr;
    init.pCreationTable = gCreationTable;
    init.chunkCount = gChunkCount;
    init.loadTimeSlice = 2.0f;
    for (int i = 0; i < gChunkCount; i++) {
        // Terrain, prop models and their textures live in the slot's heap,
        // which peaks at about 48 KB (qe_game_bench reports it).
        init.chunks[i].heapSize = 128 << 10;
    }
    gQE.Init(&init);
    gbUp = true;
    bool ok = true;
    for (int i = 0; i < gChunkCount; i++) {
        gLastState[i] = gQE.GetChunkArray()[i]->state;
        QEChunkRequest request = {0, gDemoLevelChunks[i], 0, 0, nullptr};
        if (!gQE.QueueChunkLoad("demo", &request, nullptr, 0, nullptr, false, true)) {
            OSReport("demo level: no slot for chunk \"%s\"\n", gDemoLevelChunks[i]);
            ok = false;
        } else {
            OSReport("demo level: chunk \"%s\" queued\n", gDemoLevelChunks[i]);
        }
    }
    return ok;
}

void DemoLevel_Update() {
    if (!gbUp) {
        return;
    }
    gFrame++;
    gClock += gUpdateTimeDelta;
    gQE.UpdateState();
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
    UpdateEffects();
    if (bAllReady && !gbAllReadyReported) {
        gbAllReadyReported = true;
        OSReport("demo level: frame %u: every chunk ready\n", gFrame);
    }
    if (gFrame % 60 == 0) {
        OSReport("demo level: frame %u: %u prop updates so far\n", gFrame, gUpdateCount);
    }
}

void DemoLevel_Stop() {
    StopEffects();
    if (gbUp) {
        gQE.Deinit();
        gbUp = false;
    }
    gDescriptorIni.Deinit();
    gLevelIni.Deinit();
}

void DemoLevel_Draw() {
    if (!gbUp) {
        return;
    }
    View* previous = View::GetCurrent();
    PlaceCamera(gClock);
    gView.Use();
    gView.ClearBuffer(kSky[0], kSky[1], kSky[2], 0);
    Material::SetFogColour(0x80000000u | ((u32)kSky[2] << 16) | ((u32)kSky[1] << 8) | (u32)kSky[0]);
    Level::ApplyViewParameters();
    Level::Draw();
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
