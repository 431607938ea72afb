// Fuzzes the gameplay camera's descriptor and its distance-set blocks: any
// ini (text when the first byte is '#', else a compiled image) is read as
// camera type sections. Each descriptor must end with its seventeen sets
// selectable by their ids (and no others), "Default" as its default set,
// its state-row count the game's table and its jump offset's maximum the
// jump height; each set then drives a delta for a few frames (its time
// stays within [0, 1]) and a camera of the type is made, reset behind a
// hero, run and taken down.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const int kMaxDescriptors = 6;
// The most collision items and stored messages a camera takes: what the
// descriptor lets through.
const int kMaxCapacity = 1024;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void* Load(const char*, int*, void*, int, int*) { return nullptr; }

bool InUnit(float t) { return !(t == t) || (t >= 0.0f && t <= 1.0f); }

void CheckDescriptor(GameCamera2Descriptor* d) {
    for (int i = 0; i < GameCamera2Descriptor::DISTANCE_SET_COUNT; i++) {
        const int id = GameCamera2Descriptor::distanceSets[i].selectId;
        Check(d->GetDeltaStages(id) != nullptr && d->GetDeltaStages(id) == d->GetDeltaStagesAt(i));
    }
    Check(d->GetDeltaStages(1177) == nullptr && d->GetDeltaStages(1195) == nullptr);
    Check(d->pDefaultDeltaStages == d->GetDeltaStagesAt(0));
    int rows = 0;
    GameCamera2::GetMainStateTable(&rows);
    Check(d->maxCameraStates == rows);
    Check(d->jumpTargetAdjustMaxOffset == d->maxHeroJumpHeight);
    Check(d->maxCameraCollisionInfoItems >= 0 && d->maxCameraCollisionInfoItems <= kMaxCapacity);
    Check(d->maxStateMessagesStored >= 0 && d->maxStateMessagesStored <= kMaxCapacity);
}

bool Loaded(const PXCameraDeltaStages& s) {
    const float values[] = {s.closestZDelta,  s.closestYDelta,  s.closestTargetYOffset,
                            s.middleZDelta,   s.middleYDelta,   s.middleTargetYOffset,
                            s.furthestZDelta, s.furthestYDelta, s.furthestTargetYOffset};
    for (float v : values) {
        if (v != 0.0f) {
            return true;
        }
    }
    return s.initialTime != -1.0f || s.bClampTimeMovement;
}

// Each set the input gave as the delta takes it (stick zooms, drag, a
// custom delta and its smooth return), at most three: a time search walks
// a thousand points of the spline.
void DriveDeltas(GameCamera2Descriptor* d) {
    int driven = 0;
    for (int i = 0; i < GameCamera2Descriptor::DISTANCE_SET_COUNT && driven < 3; i++) {
        if (!Loaded(*d->GetDeltaStagesAt(i))) {
            continue;
        }
        driven++;
        PXCameraDelta delta;
        delta.Init(*d->GetDeltaStagesAt(i), 0.2f);
        delta.SetDeltaStages(*d->GetDeltaStagesAt(i), true);
        for (int frame = 0; frame < 4; frame++) {
            delta.Update(frame == 1 ? 0.7f : 0.0f, QEVector(0.0f, 0.0f, -10.0f * (float)frame));
            Check(InUnit(delta.GetTime()));
        }
        delta.EnableCustomDelta(true, 300.0f, 90.0f);
        delta.DisableCustomDelta(true);
        delta.UseDynamicSpline(false, 0.6f, 2.0f);
        for (int frame = 0; frame < 4; frame++) {
            delta.Update(0.0f, QEVector(0.0f, 0.0f, 0.0f));
            Check(InUnit(delta.GetTime()));
        }
        (void)delta.GetTimeAtDelta(delta.GetCurrentDeltaVector().Magnitude());
        delta.Deinit();
    }
}

// A camera of the type behind a hero at the origin, three frames.
void RunCamera(GameCamera2Descriptor* d) {
    GameCamera2* c = (GameCamera2*)GameCamera2_Create(d);
    c->pDescriptor = d;
    c->Init();
    c->LoadDone();
    c->Resolve();
    Matrix m = Matrix::identity;
    for (int frame = 0; frame < 3; frame++) {
        HeroDataMessage hero;
        m.Translation3()->x += 20.0f;
        hero.Init(m);
        c->Message(&hero);
        if (frame == 0) {
            c->ResetCamera();
        }
        c->UpdateCamera();
    }
    c->Deinit();
    delete c;
    Check(gb.pCamera == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Fuzz_StartDisc({}, Load);
        GameCamera2::InitModule();
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "global.model", &aligned, &ini)) {
        return 0;
    }
    ModelModules_Start();
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
    int made = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && made < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        GameCamera2Descriptor* d = (GameCamera2Descriptor*)GameCamera2_CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini, l);
        d->CreateGeometry();
        d->LoadDone();
        made++;
        CheckDescriptor(d);
        DriveDeltas(d);
        RunCamera(d);
        d->Deinit();
        delete d;
    }
    gUpdateTimeDelta = dt;
    ini.Deinit();
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
    return 0;
}
