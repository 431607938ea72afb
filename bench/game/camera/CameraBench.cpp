// The gameplay camera's frame (UpdateCamera) behind a hero on a collision
// world of the benchmark's own disc: a 60 x 60 grid floor (cells of 50
// units, a gentle swell), a long wall (x = 600, facing -X, 400 high) and a
// closed room (walls 120 units round its centre, 400 high) far from both.
// The camera uses the demo's "Default" distances and a collision radius of
// 50.
//
// BM_CameraUpdate/0: in open ground, the hero walking a circle of 400.
// BM_CameraUpdate/1: along the wall: the hero walks up and down 100 units
//   from it, facing away, and the camera is held on the wall's side (its
//   force direction), so its place lies beyond the wall every frame: the
//   sphere presses on the wall and snap to safety tries its modes.
// BM_CameraUpdate/2: the worst snap frame: the hero and the camera in the
//   room, the view held blocked past one second and the next try the force
//   snap, so every frame runs all nineteen directions, each twice, and fails.
// BM_CameraSplit/N: N cameras (2 or 4), each behind its own hero in open
//   ground, updated each frame as split screen does.
// BM_CameraChaseAdjust: in open ground as /0, with the player's camera
//   control (PlayerAdjust, the camera stick swinging back and forth),
//   auto-centre and the floor pitch of the chase state all running.
// BM_CameraStaticPos: the static-position state (1058): the camera stands
//   still above the open ground and watches the circling hero, taking a
//   custom delta from the geometry every frame.
// BM_CameraTimeAtDelta: one PXCameraDelta::GetTimeAtDelta (the length-to-
//   time search of the distance spline) for lengths across its range.
// us_per_update is per camera update; queries/update counts the camera's
// collision queries (rays, sweeps, sphere tests) per update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchTerrain.h"
#include "bench/game/CameraBenchRig.h"
#include "framework/input/PXInput.h"

namespace {

const QEVector3 kRoom = {-1000.0f, 0.0f, -1000.0f, 0.0f};
const float kWallX = 600.0f;

void AddWall(std::vector<SoupTri>* tris, const QEVector3& a, const QEVector3& b, const QEVector3& normal) {
    BenchTerrain_AddQuad(tris, a, b, b + V(0.0f, 400.0f, 0.0f), a + V(0.0f, 400.0f, 0.0f), normal);
}

// The world of the benchmark's triangles, started for one run.
bool StartWorld(benchmark::State& state, CameraBenchWorld* w) {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, 60, 50.0f);
    AddWall(&tris, V(kWallX, -50.0f, -1500.0f), V(kWallX, -50.0f, 1500.0f), V(-1.0f, 0.0f, 0.0f));
    const float r = 120.0f;
    AddWall(&tris, kRoom + V(-r, -50, -r), kRoom + V(r, -50, -r), V(0, 0, 1));
    AddWall(&tris, kRoom + V(r, -50, -r), kRoom + V(r, -50, r), V(-1, 0, 0));
    AddWall(&tris, kRoom + V(r, -50, r), kRoom + V(-r, -50, r), V(0, 0, -1));
    AddWall(&tris, kRoom + V(-r, -50, r), kRoom + V(-r, -50, -r), V(1, 0, 0));
    BenchTerrain_AddQuad(&tris, kRoom + V(-r, 300, -r), kRoom + V(r, 300, -r), kRoom + V(r, 300, r),
                         kRoom + V(-r, 300, r), V(0, -1, 0));
    return w->Start(state, tris, "benchcamera");
}

// A hero the camera follows: its matrix faces along yaw.
struct Hero {
    Matrix m = Matrix::identity;
    void Place(const QEVector3& at, float yaw) {
        const QEVector3 f = V(sinf(yaw), 0.0f, -cosf(yaw));
        m = Matrix::identity;
        *m.ZAxis3() = -f;
        *m.XAxis3() = V(-f.z, 0.0f, f.x);
        *m.Translation3() = at;
    }
    // Its data as the camera is sent it every frame.
    HeroDataMessage Data() const {
        HeroDataMessage msg;
        msg.Init(m);
        msg.collideRadius = 40.0f;
        return msg;
    }
    void Send(PXCamera* camera) {
        HeroDataMessage msg = Data();
        camera->Message(&msg);
    }
};

struct Cam {
    GameCamera2* camera = nullptr;
    Hero hero;

    void Make(CameraBenchWorld& w, const QEVector3& at, float yaw) {
        hero.Place(at, yaw);
        HeroDataMessage data = hero.Data();
        camera = CameraBench_StartCamera(w.pType, &data);
    }
    ~Cam() {
        if (camera) {
            CameraBench_FreeCamera(camera);
        }
    }
};

enum Case { OPEN = 0, WALL = 1, SNAP = 2 };

// The hero's place in frame f of a case.
void Move(Hero* hero, Case c, int f, const QEVector3& centre) {
    const float t = (float)f / 30.0f;
    if (c == OPEN) {
        const float a = 0.5f * t;
        hero->Place(centre + V(400.0f * cosf(a), 0.0f, 400.0f * sinf(a)), a + 3.14159265f);
    } else if (c == WALL) {
        // Facing away from the wall (-X): backing up to 100 units from it
        // (the camera behind is pressed into it from the tenth frame on),
        // then walking along it.
        const float x = fminf(kWallX - 100.0f, kWallX - 400.0f + 10.0f * (float)f);
        hero->Place(V(x, 0.0f, 150.0f * sinf(0.3f * t)), -1.5707964f);
    } else {
        hero->Place(kRoom, 0.0f);
    }
}

void BM_CameraUpdate(benchmark::State& state) {
    CameraBenchWorld w;
    if (!StartWorld(state, &w)) {
        return;
    }
    const Case c = (Case)state.range(0);
    Cam cam;
    // Reset where the camera's place behind the hero is free.
    const QEVector3 start = c == WALL ? V(kWallX - 400.0f, 0.0f, 0.0f) : c == SNAP ? kRoom : V(0.0f, 0.0f, 0.0f);
    cam.Make(w, start, c == WALL ? -1.5707964f : 0.0f);
    if (c == SNAP) {
        // The reset found no safe place and left the camera where the
        // default distance put it, outside the room: bring it in beside the
        // hero, from where every place it is sent to lies beyond a wall.
        cam.camera->TryTeleport(kRoom + V(0.0f, 100.0f, 60.0f), true);
    }
    int f = 0;
    for (; f < 30; f++) {
        Move(&cam.hero, c, f, V(0.0f, 0.0f, 0.0f));
        cam.hero.Send(cam.camera);
        if (c == WALL) {
            cam.camera->SetForceDirection(V(-1.0f, 0.0f, 0.0f));
        }
        cam.camera->UpdateCamera();
    }
    const int queries = PXCamera::queryCount;
    for (auto _ : state) {
        Move(&cam.hero, c, f++, V(0.0f, 0.0f, 0.0f));
        cam.hero.Send(cam.camera);
        if (c == WALL) {
            // Held on the wall's side of the hero, as a state that turns
            // the camera toward a direction holds it.
            cam.camera->SetForceDirection(V(-1.0f, 0.0f, 0.0f));
        } else if (c == SNAP) {
            // Blocked for more than a second, and the force snap next.
            cam.camera->viewBlockedTime = 1.5f;
            cam.camera->snapMode = 2;
        }
        cam.camera->UpdateCamera();
    }
    CameraBench_ReportPer(state, "update", (double)state.iterations(), queries);
}
BENCHMARK(BM_CameraUpdate)->Arg(OPEN)->Arg(WALL)->Arg(SNAP)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CameraSplit(benchmark::State& state) {
    CameraBenchWorld w;
    if (!StartWorld(state, &w)) {
        return;
    }
    const int count = (int)state.range(0);
    std::vector<Cam> cams(count);
    std::vector<QEVector3> centres;
    for (int i = 0; i < count; i++) {
        centres.push_back(V(-600.0f + 400.0f * (float)(i % 2), 0.0f, 400.0f * (float)(i / 2)));
        cams[i].Make(w, centres[i], 0.0f);
    }
    const int queries = PXCamera::queryCount;
    int f = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; i++) {
            Move(&cams[i].hero, OPEN, f, centres[i]);
            cams[i].hero.Send(cams[i].camera);
            cams[i].camera->UpdateCamera();
        }
        f++;
    }
    CameraBench_ReportPer(state, "update", (double)state.iterations() * count, queries);
}
BENCHMARK(BM_CameraSplit)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CameraChaseAdjust(benchmark::State& state) {
    CameraBenchWorld w;
    if (!StartWorld(state, &w)) {
        return;
    }
    Cam cam;
    cam.Make(w, V(0.0f, 0.0f, 0.0f), 0.0f);
    PXInput pad;
    pad.Init(INPUT_PAD0);
    cam.camera->pAssignedInput = &pad;
    cam.camera->SimpleMessage(MSG_GC2_PLAYER_ADJUST_ON);
    cam.camera->SimpleMessage(MSG_GC2_AUTO_CENTER_ON);
    cam.camera->SimpleMessage(MSG_GC2_CONTROL_AXIS_Y_ON);
    const int queries = PXCamera::queryCount;
    int f = 0;
    for (auto _ : state) {
        Move(&cam.hero, OPEN, f, V(0.0f, 0.0f, 0.0f));
        // Turned for a second, let go for a second (auto-centre's wait).
        pad.rightStickX = (f / 30) % 2 ? 0.0f : 0.6f;
        pad.rightStickY = (f / 30) % 2 ? 0.0f : 0.3f;
        cam.hero.Send(cam.camera);
        cam.camera->UpdateCamera();
        f++;
    }
    CameraBench_ReportPer(state, "update", (double)state.iterations(), queries);
    state.counters["overlays"] = (double)cam.camera->GetEmuStates()->GetActiveStateCount();
}
BENCHMARK(BM_CameraChaseAdjust)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CameraStaticPos(benchmark::State& state) {
    CameraBenchWorld w;
    if (!StartWorld(state, &w)) {
        return;
    }
    Cam cam;
    cam.Make(w, V(0.0f, 0.0f, 0.0f), 0.0f);
    StaticCameraPosEnterMessage enter;
    enter.Init(V(0.0f, 600.0f, 900.0f));
    cam.camera->Message(&enter);
    const int queries = PXCamera::queryCount;
    int f = 0;
    for (auto _ : state) {
        Move(&cam.hero, OPEN, f++, V(0.0f, 0.0f, 0.0f));
        cam.hero.Send(cam.camera);
        cam.camera->UpdateCamera();
    }
    CameraBench_ReportPer(state, "update", (double)state.iterations(), queries);
    state.counters["static"] = cam.camera->GetStateStack()->GetCurrentDescriptor()->id == GC2STATE_STATIC_POS;
}
BENCHMARK(BM_CameraStaticPos)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CameraTimeAtDelta(benchmark::State& state) {
    CameraBenchWorld w;
    if (!StartWorld(state, &w)) {
        return;
    }
    Cam cam;
    cam.Make(w, V(0.0f, 0.0f, 0.0f), 0.0f);
    const PXCameraDelta* delta = cam.camera->GetDelta();
    float sum = 0.0f;
    int i = 0;
    for (auto _ : state) {
        // Lengths from the closest stage's (about 252) to the furthest's.
        sum += delta->GetTimeAtDelta(250.0f + (float)(i++ % 64) * 4.5f);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["us_per_call"] = CameraBench_MicrosPer((double)state.iterations());
}
BENCHMARK(BM_CameraTimeAtDelta)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
