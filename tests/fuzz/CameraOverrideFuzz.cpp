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
//
// Built with QE_FUZZ_SEEDS_ONLY it is instead the writer of its seeds:
//
//   cameraoverrideseeds OUT
#ifdef QE_FUZZ_SEEDS_ONLY

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Placements of each class with their keys, in the form the target reads.
const struct {
    const char* name;
    const char* text;
} kSeeds[] = {
    {"clamp.txt", "#[prop_clamp] {\n"
                  "  minXZDistance = 200\n  maxXZDistance = 600\n  bChangeDistanceQuickly = true\n"
                  "  missionID = m7\n  bEnabled = false\n"
                  "  =\n"
                  "  maxXZDistance = 300\n  beforeMissionID = m2\n  afterMissionID = m3\n"
                  "  retryMissionID = m4\n}\n"},
    {"pitch.txt", "#[prop_pitch] {\n  pitchOffset = 25\n  ID = 12\n}\n"},
    {"spline.txt", "#[prop_spline] {\n"
                   "  type = 2\n  bForceLoop = true\n"
                   "  waypoints {\n    waypoint = -500 0 0\n    waypoint = 0 0 300\n"
                   "    waypoint = 500 0 0\n    waypoint = 1000 50 -200\n  }\n"
                   "  targetZDistance = 400\n  bForceAscend = false\n  bSnapToInitialPos = true\n"
                   "  bSnapOutOfOverride = true\n  bDisablePlayerAdjust = true\n  SmoothSpeed = 2\n"
                   "  OnHeroAtEndOfSpline {\n    event {\n      message = Enable\n      targetID = 3\n"
                   "    }\n  }\n"
                   "  =\n"
                   "  waypoint = 0 0 0\n  waypoint = 100 0 0\n  bForceAscend = true\n}\n"},
    {"volume.txt", "#[prop_volume] {\n"
                   "  ControlVolume {\n    pos = 0 50 0\n    width = 200\n    height = 100\n"
                   "    depth = 400\n    yaw = 30\n  }\n"
                   "  CameraVolume {\n    pos = 0 300 500\n    rot = 0 1.57 0\n    scale = 100 40 80\n"
                   "  }\n"
                   "  SmoothSpeed = 1\n  bSnapToInitialPos = true\n  bSnapOutOfOverride = true\n"
                   "  bDontSnapToSafety = true\n  bDisablePlayerCameraControl = true\n"
                   "  =\n"
                   "  ControlVolume {\n    scale = 0 0 0\n    bUseTrigger = false\n  }\n"
                   "  CameraVolume {\n    scale = 0 0 0\n  }\n}\n"},
    {"loose.txt", "#minXZDistance = 100\npitchOffset = -10\nwaypoint = 0 0 0\nwaypoint = 0 0 0\n"
                  "ControlVolume {\n  height = 0\n}\n"},
};

} // namespace


int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: cameraoverrideseeds OUT\n");
        return 2;
    }
    const std::string out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        fprintf(stderr, "cameraoverrideseeds: cannot make %s\n", out.c_str());
        return 1;
    }
    for (const auto& s : kSeeds) {
        const std::string path = out + "/" + s.name;
        FILE* f = fopen(path.c_str(), "wb");
        const size_t n = std::string(s.text).size();
        if (!f || fwrite(s.text, 1, n, f) != n || fclose(f) != 0) {
            fprintf(stderr, "cameraoverrideseeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

#else

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEProp.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXSpline.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/camera/CameraOverride.h"
#include "game/camera/CameraOverrideVolume.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/PXCameraDebug.h"
#include "game/flow/GameGlobals.h"
#include "game/flow/GameMessages.h"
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
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "override.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("override.ini", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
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

#endif
