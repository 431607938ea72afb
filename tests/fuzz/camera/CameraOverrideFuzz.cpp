// Fuzzes the camera override readers: any bytes as a .bni image are refused
// by the ini loader or read as placements (each run of field lines inside a
// section, and the field lines outside any, one placement) into each of the
// four override classes, as a chunk reads them. Each override is then reset,
// sent its mission, enable and reset messages, entered and left with a hero
// walking over its path or through its control box, moved with its chunk
// and taken down, with a live gameplay camera taking what it sends. Inputs
// whose first byte is '#' are compiled as ini text first. Whatever is read:
// a clamp releases as many bounds as it set, a pitch offset sends one
// message each way, a spline sends at most one place a frame (or ends),
// and a volume's hero is inside exactly while its control box holds him.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXSpline.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/camera/CameraOverride.h"
#include "game/camera/CameraOverrideVolume.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/PXCameraDebug.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/HeroDouble.h"

namespace {

const int kMaxPlacements = 8;
const int kSplineFrames = 6;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// Counts what reaches it from outside, and the last id of it.
class CountingCamera : public GameCamera2 {
public:
    void Message(QEMessage* m) override {
        if (depth == 0) {
            count++;
            lastId = m->id;
        }
        depth++;
        GameCamera2::Message(m);
        depth--;
    }
    int count = 0;
    int lastId = 0;
    int depth = 0;
};

struct Scene {
    CountingCamera* camera = nullptr;
    HeroDouble hero;
    QEPropDescriptor descriptor;
    std::vector<uint32_t> cameraImage;
    QEIni cameraIni;
};

Scene& TheScene() {
    static Scene* scene = [] {
        Scene* s = new Scene;
        const char text[] = "#[GameCamera2]\ndeltaStageType Default\nclosestZDelta = 250\nclosestYDelta = 30\n"
                            "furtherestZDelta = 500\nfurtherestYDelta = 100\n";
        std::vector<uint8_t> image;
        if (!Fuzz_IniImage((const uint8_t*)text, sizeof text - 1, "camera.ini", &image)) {
            abort();
        }
        s->cameraImage = Fuzz_Aligned(image);
        if (!s->cameraIni.InitFromImage("camera.ini", s->cameraImage.data(), (int)image.size(), 0, nullptr)) {
            abort();
        }
        GameCamera2::InitModule();
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 60.0f;
        GameCamera2Descriptor* d = (GameCamera2Descriptor*)GameCamera2_CreateDescriptor();
        d->Init();
        d->ParseGMSection(&s->cameraIni, s->cameraIni.GetFirstLine());
        d->LoadDone();
        gb.pCamera = nullptr;
        s->camera = new CountingCamera;
        s->camera->pDescriptor = d;
        s->camera->Init();
        s->camera->LoadDone();
        if (GameCamera2_FromProp(gb.pCamera) != s->camera) {
            abort();
        }
        s->descriptor.Init();
        return s;
    }();
    return *scene;
}

void PlaceHero(Scene& s, const QEVector3& p) {
    s.camera->GetHeroData()->message.matrix.SetTranslation(p);
    s.hero.matrix.SetTranslation(p);
}

// The camera's count of what f sends it.
template <class F>
int Sends(Scene& s, F f) {
    const int before = s.camera->count;
    f();
    return s.camera->count - before;
}

// The messages every override takes, then a chunk move.
void SendCommon(CameraOverride* p) {
    MissionChangedMessage changed = {MSG_MISSION_CHANGED, p->missionIDs.during, 0, 0};
    p->Message(reinterpret_cast<QEMessage*>(&changed));
    MissionResetMessage reset = {};
    reset.id = MSG_MISSION_RESET;
    reset.missionId = p->missionIDs.during;
    p->Message(&reset);
    p->SimpleMessage(PROPFLAG_MSG_DISABLE);
    p->SimpleMessage(PROPFLAG_MSG_ENABLE);
    p->SimpleMessage(MSG_RESET);
    PXT_Message_PropOffsetPos move;
    move.Init(QEVector(10.0f, -5.0f, 20.0f));
    p->Message(&move);
}

void Exercise(Scene& s, CameraOverrideClampDistance* p) {
    const int bounds = (p->minXZDistance > 0.0f ? 1 : 0) + (p->maxXZDistance > 0.0f ? 1 : 0);
    Check(Sends(s, [p] { p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); }) == bounds);
    Check(Sends(s, [p] { p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF); }) == bounds);
}

void Exercise(Scene& s, CameraOverridePitchOffset* p) {
    Check(Sends(s, [p] { p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); }) == 1);
    Check(s.camera->lastId == MSG_GC2_PITCH_OFFSET_ON);
    Check(Sends(s, [p] { p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF); }) == 1);
}

void Exercise(Scene& s, CameraOverrideSpline* p) {
    const PXUniformSpline& spline = p->path.spline;
    std::vector<QEVector3> walk = {QEVector(0.0f, 0.0f, 0.0f), QEVector(5000.0f, 0.0f, -5000.0f)};
    for (int i = 0; i < spline.numNodes && (int)walk.size() < kSplineFrames; i += 1 + spline.numNodes / 4) {
        walk.push_back(spline.nodes[i].position + QEVector(0.0f, 0.0f, 100.0f));
    }
    if (spline.numNodes > 0) {
        walk.push_back(spline.nodes[spline.numNodes - 1].position);
    }
    PlaceHero(s, walk[0]);
    Check(Sends(s, [p] { p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); }) >= 1);
    for (const QEVector3& at : walk) {
        PlaceHero(s, at);
        const float t = CameraOverrideSplineBase::GetBestHeroTime(&p->path.spline);
        Check(t == -1.0f || (t >= 0.0f && t <= 1.0f));
        s.camera->cameraMatrix.SetTranslation(at + QEVector(-300.0f, 200.0f, 0.0f));
        const bool bInside = p->bHeroInside != 0;
        const int n = Sends(s, [p] { p->Update(); });
        Check(bInside || n == 0);
        Check(n <= (p->bDisablePlayerAdjust ? 2 : 1));
        if (bInside && !p->bHeroInside) {
            Check(s.camera->lastId == MSG_GC2_SPLINE_OVERRIDE_OFF);
        }
    }
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
}

void Exercise(Scene& s, CameraOverrideVolume* p) {
    const QEVector3 centre = *p->controlVolume.GetPos();
    const QEVector3 walk[] = {centre + QEVector(0.0f, 0.0f, 1e4f), centre, centre + p->controlVolume.volume.min,
                              centre + QEVector(1.0f, 2.0f, 3.0f), centre + QEVector(0.0f, 1e4f, 0.0f)};
    for (const QEVector3& at : walk) {
        PlaceHero(s, at);
        p->Update();
        Check((p->bHeroInside != 0) == p->controlVolume.IsInside());
        p->GetCameraPos(at);
    }
    // From outside too, as an event would.
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    p->Update();
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
}

template <class T>
void Run(Scene& s, const std::vector<QEIniLine*>& lines) {
    T* p = new T;
    p->pDescriptor = &s.descriptor;
    p->Init();
    for (QEIniLine* l : lines) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
    SendCommon(p);
    Exercise(s, p);
    p->Deinit();
    delete p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "override.ini", &aligned, &ini)) {
        return 0;
    }
    Scene& s = TheScene();
    gb.pHeroInterface = &s.hero;
    PXCameraDebug::bEnableCameraOverrides = true;

    // The placements: runs of field lines in each section (a line without a
    // field ends one), and the field lines outside every section.
    std::vector<std::vector<QEIniLine*>> placements(1);
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        if (l->GetSectionName()) {
            placements.emplace_back();
            for (QEIniLine* sub = ini.GetSubLine(l); sub; sub = ini.GetNextLine(sub)) {
                if (sub->GetFieldName()) {
                    placements.back().push_back(sub);
                } else if (!placements.back().empty()) {
                    placements.emplace_back();
                }
            }
        } else if (l->GetFieldName()) {
            placements[0].push_back(l);
        }
    }
    int done = 0;
    for (const std::vector<QEIniLine*>& lines : placements) {
        if (lines.empty()) {
            continue;
        }
        if (done++ == kMaxPlacements) {
            break;
        }
        Run<CameraOverrideClampDistance>(s, lines);
        Run<CameraOverridePitchOffset>(s, lines);
        Run<CameraOverrideSpline>(s, lines);
        Run<CameraOverrideVolume>(s, lines);
    }

    gb.pHeroInterface = nullptr;
    ini.Deinit();
    return 0;
}

