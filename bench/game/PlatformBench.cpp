// One move of a platform carrying six riders: BeginUpdate (six position
// queries), a turn and a step, the tilt, EndUpdate (the matrix rebuilt and
// six move messages), as a moving platform runs it every frame. The riders
// follow the platform as characters do.
#include <benchmark/benchmark.h>

#include "bench/BenchFrame.h"
#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"
#include "engine/core/System_GC.h"
#include "game/actors/PlatformObject.h"

namespace {

class BenchRider : public QEProp {
public:
    void Start(const QEVector3& at) {
        pDescriptor = nullptr;
        QEProp::Init();
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_POS) {
            static_cast<GetPosMsg*>(m)->pPos = GetPosPtr();
        } else if (m->id == MSG_PLATFORM_MOVE) {
            PlatformMoveMsg* move = static_cast<PlatformMoveMsg*>(m);
            matrix.SetTranslation(*move->pNewPos);
            yaw += move->pAngleChange->y;
        }
    }

    Matrix matrix;
    float yaw = 0.0f;
};

void BM_PlatformMoveSixRiders(benchmark::State& state) {
    BenchFrameState frameState;
    gUpdateTimeDelta = 1.0f / 30.0f;
    PlatformObjectDesc desc = {};
    desc.maxTiltAngle = 0.15f;
    desc.fullTiltDistance = 200.0f;
    desc.levelDistance = 10.0f;
    desc.tiltSpeed = 3.0f;
    Matrix matrix;
    matrix.SetIdentity();
    PlatformObject platform;
    platform.Init(&desc, nullptr);
    platform.LoadDone(&matrix, nullptr, nullptr);
    BenchRider riders[PlatformObject::MAX_RIDERS];
    for (int i = 0; i < PlatformObject::MAX_RIDERS; i++) {
        riders[i].Start(QEVector(40.0f * (float)i - 100.0f, 10.0f, 30.0f * (float)(i % 3)));
        platform.Attach(&riders[i]);
    }
    int frame = 0;
    for (auto _ : state) {
        platform.BeginUpdate();
        QEVector3 pyr = platform.GetPYR();
        pyr.y += 0.01f;
        platform.SetPYR(pyr);
        const float x = (float)(frame++ % 600) * 0.5f;
        matrix.SetTranslation(QEVector(x, 0.0f, 0.0f));
        platform.UpdateTilt();
        platform.EndUpdate();
        benchmark::DoNotOptimize(riders[0].yaw);
    }
    state.counters["us_per_move"] =
        benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    platform.Deinit();
}
BENCHMARK(BM_PlatformMoveSixRiders);

} // namespace
