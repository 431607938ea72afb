#include "game/demo/DemoScenery.h"

#include <math.h>
#include <string.h>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QESplineTube.h"
#include "engine/render/effects/QEWake.h"
#include "engine/render/View.h"
#include "framework/PXPath.h"
#include "framework/PXPrimitive.h"
#include "framework/PXPropEx.h"
#include "framework/PXWaterVolume.h"
#include "game/demo/DemoBreakable.h"
#include "game/demo/DemoLevel.h"
#include "game/demo/DemoOcean.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/Level.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/messages/MessageMap.h"
#include "platform/os.h"

namespace {

const int kGroveChunk = 1; // in gDemoLevelChunks
const int kRopeNodes = 7;
// The marker hangs where the grove's glider starts each lap (its first
// waypoint, grove.lv3), a little above its path.
const QEVector3 kMarkerAt = {-800.0f, 360.0f, -1000.0f, 0.0f};
const QEVector3 kBrookCentre = {3200.0f, -45.0f, -800.0f, 0.0f};

class DemoScenery : public QEProp {
public:
    void Init() override {
        QEProp::Init();
        // After the level's own layers, where the scenery reads the frame.
        flags |= QEPROP_DRAW_VERY_LAST;
    }
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    u32 frame = 0;

private:
    void StartRope();
    void ReportPathsAndWater();
    bool AllReady() const;

    bool bStarted = false;
    bool bAllReadyReported = false;
    bool bMusicStarted = false;
    bool bPeriodicLog = false; // the "demolog" switch
    QESplineTube rope;
    Material* pRopeMaterial = nullptr;
    Material* pMarkerMaterial = nullptr;
    QEWake wake;
    float effectClock = 0.0f;
    float splashClock = 0.0f;
};

DemoScenery* gpScenery = nullptr;

// The rope sags below the line between the trunks, a little below their
// crowns, as a parabola through its nodes.
void DemoScenery::StartRope() {
    const QEVector3 a = QEVector(175.0f, 21.0f + 220.0f, -390.0f), b = QEVector(-575.0f, -160.0f + 220.0f, -10.0f);
    const f32 sag = 90.0f;
    pRopeMaterial = Material::Create("demo_rope");
    if (!rope.Init(pRopeMaterial, kRopeNodes - 1, 6, 5.0f, 0.04f)) {
        return;
    }
    QEVector3 points[kRopeNodes];
    for (int i = 0; i < kRopeNodes; i++) {
        const f32 t = (f32)i / (f32)(kRopeNodes - 1);
        points[i] = Lerp(a, b, t) - QEVector(0.0f, 4.0f * sag * t * (1.0f - t), 0.0f);
    }
    const QEVector4 colour = QEVector(0.9f, 0.8f, 0.6f, 1.0f);
    rope.AddStartNode({points[0], QEVector(0, 1, 0), colour});
    for (int i = 1; i < kRopeNodes; i++) {
        const QEVector3 before = points[i > 1 ? i - 2 : 0], after = points[i + 1 < kRopeNodes ? i + 1 : i];
        rope.AddSegment({points[i], QEVector(0, 1, 0), colour}, (points[i] - before) * 0.5f,
                        (after - points[i - 1]) * 0.5f, 1.0f);
    }
}

void DemoScenery::LoadDone() {
    QEProp::LoadDone();
    if (gpScenery) {
        OSReport("demo scenery: a second one is left out\n");
        return;
    }
    gpScenery = this;
    bStarted = true;
    frame = 0;
    bAllReadyReported = false;
    bMusicStarted = false;
    bPeriodicLog = System_GetCommandLineParameter("demolog", false) != nullptr;
    StartRope();
    pMarkerMaterial = Material::Create("demo_blob");
    // Shadows of crates and balls from high above the level's west end:
    // they fall east, across the picture, where the camera sees them.
    Level::bShadows = true;
    Level::shadowLight = QEVector(-7000.0f, 4500.0f, 0.0f);
    Level::shadowLength = 800.0f;
    // The overlays apply depth of field only with all four planes set: the
    // near pair lies closer than anything the camera sees.
    Level::DOFSetPlanes(50.0f, 100.0f, 3500.0f, 7000.0f);
    wake.Init("wake", 2000.0f, 1.5f);
    wake.rippleSpeed = 150.0f;
    effectClock = 0.0f;
    splashClock = 0.0f;
    DemoOcean_Start();
    DemoBreakable_Start();
}

void DemoScenery::Deinit() {
    if (bStarted) {
        bStarted = false;
        DemoBreakable_Stop();
        DemoOcean_Stop();
        wake.Deinit();
        Level::DOFSetPlanes(0.0f, 0.0f, 0.0f, 0.0f);
        Level::bShadows = false;
        rope.Deinit();
        if (pRopeMaterial) {
            pRopeMaterial->Destroy();
            pRopeMaterial = nullptr;
        }
        if (pMarkerMaterial) {
            pMarkerMaterial->Destroy();
            pMarkerMaterial = nullptr;
        }
        gpScenery = nullptr;
    }
    QEProp::Deinit();
}

bool DemoScenery::AllReady() const {
    for (int i = 0; i < gQE.GetChunkCount(); i++) {
        if (!gQE.GetChunkArray()[i]->IsReady()) {
            return false;
        }
    }
    return true;
}

// The grove's spline path (prop ID 100) once its chunk is ready and it has
// a length; else null.
PXSplinePathSegment* GroveSplinePath() {
    QEProp* p = QESceneManager::PropResolver_Resolve(100);
    if (!p || !p->pDescriptor || !p->pDescriptor->name || strcmp(p->pDescriptor->name, "prop_camerapath") != 0 ||
        !gQE.IsChunkReadyOrAppLocked(p->chunkIndex)) {
        return nullptr;
    }
    PXSplinePathSegment* path = &static_cast<PXSplinePathSegmentProp*>(p)->segment;
    return path->spline.totalLength > 0.0f ? path : nullptr;
}

// One line on the level's paths and water once every chunk is ready.
void DemoScenery::ReportPathsAndWater() {
    int segments = 0, junctions = 0;
    for (PXPathSegment* s = PXPathManager::GetPathList(0); s; s = s->pNext) {
        segments++;
        junctions += s->endNode.numBranches > 0;
    }
    PXSplinePathSegment* camera = GroveSplinePath();
    const QEVector3 brook = QEVector(3000.0f, -100.0f, -800.0f);
    float surface = 0.0f;
    const bool bWater = PXWaterVolume::IsWithin(brook, &surface, nullptr);
    OSReport("demo level: paths: %d segments meet at %d junction%s; the grove's spline path is %.0f units, %s; "
             "water at (3000, -100, -800): %s, surface %.2f\n",
             segments, junctions, junctions == 1 ? "" : "s", camera ? camera->spline.totalLength : 0.0f,
             camera && camera->bLooped ? "looped" : "open", bWater ? "yes" : "no", bWater ? surface : 0.0f);
}

void DemoScenery::Update() {
    ChunkManager* manager = gb.GetChunkManager();
    if (!bStarted || !manager || !manager->GetCurrentChunk()) {
        return;
    }
    frame++;
    // The level's track ("DemoTrack" of Global.music), through the master
    // music box of the global chunk.
    if (!bMusicStarted && gb.pMusicBox) {
        bMusicStarted = true;
        gb.pMusicBox->PlayMusic("DemoTrack", nullptr);
    }
    DemoBreakable_Update();
    effectClock += gUpdateTimeDelta;
    const float a = 0.8f * effectClock;
    wake.AddNextPoint(kBrookCentre + QEVector(500.0f * cosf(a), 0.0f, 250.0f * sinf(a)), 0.25f, 100.0f);
    splashClock += gUpdateTimeDelta;
    if (splashClock >= 1.0f) {
        splashClock -= 1.0f;
        wake.AddSingleRipple(kBrookCentre, 1.0f, 60.0f);
    }
    wake.Update();
    DemoOcean_Update();
    if (!bAllReadyReported && AllReady()) {
        bAllReadyReported = true;
        OSReport("demo level: frame %u: every chunk ready\n", frame);
        ReportPathsAndWater();
    }
    if (frame % 60 == 0) {
        // Every two seconds for as long as the level runs: only when asked.
        if (bPeriodicLog) {
            OSReport("demo level: frame %u: %u prop updates, %u play starts so far\n", frame,
                     DemoLevel_GetUpdateCount(), DemoLevel_GetPlayStartCount());
        }
        // The grove's arm changes its skin on these; sent within the grove
        // only, so that the doors and gates of other chunks keep to their
        // own triggers.
        QELevelChunk* grove = DemoLevel_GetChunk(kGroveChunk);
        if (grove && grove->IsReady()) {
            QEMessage skin = {globalMessageMap.GetIdFromString((frame / 60) % 2 ? "Open" : "Close")};
            grove->SendMessage(&skin, PXPROPEX_MESSAGE_GROUP, true, nullptr, 0.0f, false);
        }
    }
}

void DemoScenery::Draw() {
    View* view = View::GetCurrent();
    if (!bStarted || !view) {
        return;
    }
    DemoBreakable_Draw();
    DemoOcean_Draw();
    QELevelChunk* grove = DemoLevel_GetChunk(kGroveChunk);
    if (grove && grove->IsReady()) {
        rope.Draw();
        if (pMarkerMaterial) {
            pMarkerMaterial->Use();
            PXPrimitive_DrawCameraFacingSprite(kMarkerAt, QEVector(110.0f, 110.0f, 0.0f), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                                               QEVector(1.0f, 0.85f, 0.2f, 1.0f));
        }
    }
    // While chunks still stream in there is no wake to draw.
    if (bAllReadyReported) {
        // The wake pass leaves out a wake the camera cannot see.
        const float* b = wake.bounds;
        const float dx = b[2] - b[0], dz = b[3] - b[1];
        const QEVector3 centre = QEVector(0.5f * (b[0] + b[2]), kBrookCentre.y, 0.5f * (b[1] + b[3]));
        if (dx > 0.0f && dz > 0.0f && view->worldFrustum.IsVisible(centre, 0.5f * sqrtf(dx * dx + dz * dz))) {
            wake.Draw();
        }
    }
    Material::UseNone(-1);
    view->Use();
}

} // namespace

QEProp* DemoScenery_Create(QEPropDescriptor*) { return QE_NEW DemoScenery; }

unsigned DemoScenery_GetFrame() { return gpScenery ? gpScenery->frame : 0u; }
