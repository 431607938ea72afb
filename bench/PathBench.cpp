// The framework's movement hot paths: spline sampling by search against the
// cached forward sampling, the path search on a grid network (its worst
// case is exponential in the depth), the nearest-point scan and water
// volume queries.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/QEHeap.h"
#include "framework/PXPath.h"
#include "framework/PXSpline.h"
#include "framework/PXWaterVolume.h"

namespace {

constexpr int kSamples = 100000;

struct BenchSpline {
    PXUniformSpline s;
    BenchSpline() {
        s.Init(32, true);
        for (int i = 0; i < 32; i++) {
            const float a = 0.4f * (float)i;
            s.AddNode(QEVector(100.0f * std::cos(a), 5.0f * (float)(i % 3), 100.0f * std::sin(a) + 20.0f * i));
        }
        s.Smooth();
        s.RegulateSpeed();
    }
    ~BenchSpline() { s.Deinit(); }
};

void BM_SplineGetPosition(benchmark::State& state) {
    BenchSpline spline;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; i++) {
            benchmark::DoNotOptimize(spline.s.GetPosition((float)i / (float)kSamples));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SplineGetPosition)->Unit(benchmark::kMillisecond);

void BM_SplineGetNextPositionFast(benchmark::State& state) {
    BenchSpline spline;
    for (auto _ : state) {
        Matrix cache;
        int segment = 0;
        float segmentEnd = 0.0f;
        for (int i = 0; i < kSamples; i++) {
            benchmark::DoNotOptimize(
                spline.s.GetNextPositionFast((float)i / (float)kSamples, &cache, &segment, &segmentEnd));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SplineGetNextPositionFast)->Unit(benchmark::kMillisecond);

// A network of type 0: a grid of n x n junctions 1000 apart, each joined to
// its right and upper neighbours by a two-point segment.
struct Grid {
    std::deque<PXPathSegment> segments;
    int n;
    explicit Grid(int size) : n(size) {
        PXPathManager::Init(29);
        for (int y = 0; y < n; y++) {
            for (int x = 0; x < n; x++) {
                if (x + 1 < n) {
                    Add(x, y, x + 1, y);
                }
                if (y + 1 < n) {
                    Add(x, y, x, y + 1);
                }
            }
        }
    }
    ~Grid() {
        for (PXPathSegment& s : segments) {
            PXPathManager::RemovePath(&s);
            s.Deinit();
        }
        PXPathManager::Deinit();
    }
    void Add(int x0, int y0, int x1, int y1) {
        PXPathSegment& s = segments.emplace_back();
        s.Init();
        s.type = 0;
        s.numPoints = 2;
        s.points = (PXPathPoint*)QE_NEW u8[2 * sizeof(PXPathPoint)];
        s.points[0] = {1000.0f * (float)x0, 0.0f, 1000.0f * (float)y0, 0.0f};
        s.points[1] = {1000.0f * (float)x1, 0.0f, 1000.0f * (float)y1, 0.0f};
        s.LoadDone();
        PXPathManager::AddPath(&s);
    }
    // The segment leaving junction (x, y) to the right (the upper one on the
    // last column).
    PXPathSegment* From(int x, int y) {
        for (PXPathSegment& s : segments) {
            if (s.points[0].x == 1000.0f * (float)x && s.points[0].z == 1000.0f * (float)y) {
                return &s;
            }
        }
        return nullptr;
    }
};

// From the middle of the 20 x 20 grid, bi-directional (both directions are
// searched): range 0 a target 9 junctions away (found), range 1 one out of
// reach of the 10 junctions, which visits every route of that depth.
void BM_PathSetTargetGrid(benchmark::State& state) {
    Grid grid(20);
    PXPathIterator target;
    target.Init();
    target.SetTo(state.range(0) ? grid.From(18, 19) : grid.From(14, 14), 1);
    PXPathSegment* start = grid.From(10, 10);
    bool bFound = false;
    for (auto _ : state) {
        PXPathFindingIterator f;
        f.Init();
        f.SetTo(start, 0);
        bFound = f.SetTarget(target);
        benchmark::DoNotOptimize(f.numChoices);
    }
    state.SetLabel(bFound ? "found" : "not found");
}
BENCHMARK(BM_PathSetTargetGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PathNearestPoint(benchmark::State& state) {
    PXPathManager::Init(29);
    std::deque<PXPathSegment> segments;
    for (int k = 0; k < 50; k++) {
        PXPathSegment& s = segments.emplace_back();
        s.Init();
        s.type = 3;
        s.numPoints = 100;
        s.points = (PXPathPoint*)QE_NEW u8[100 * sizeof(PXPathPoint)];
        for (int i = 0; i < 100; i++) {
            s.points[i] = {1000.0f * (float)k + 5.0f * (float)i, 0.0f, 300.0f * (float)(k % 7), 0.0f};
        }
        s.LoadDone();
        PXPathManager::AddPath(&s);
    }
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 50000.0f ? 0.0f : x + 777.0f;
        benchmark::DoNotOptimize(PXPathManager::NearestPoint(3, QEVector(x, 10.0f, 500.0f)));
    }
    state.SetItemsProcessed(state.iterations() * 5000);
    for (PXPathSegment& s : segments) {
        PXPathManager::RemovePath(&s);
        s.Deinit();
    }
    PXPathManager::Deinit();
}
BENCHMARK(BM_PathNearestPoint);

// 1000 point queries against 50 water volumes (of 5 descriptors), turned
// about Y, spread over a 1000-unit square.
void BM_WaterIsWithin(benchmark::State& state) {
    std::deque<PXWaterVolumeDescriptor> descriptors(5);
    std::deque<PXWaterVolume> volumes(50);
    for (PXWaterVolumeDescriptor& d : descriptors) {
        d.Init();
    }
    for (int i = 0; i < 50; i++) {
        PXWaterVolume& w = volumes[(size_t)i];
        PXWaterVolumeDescriptor& d = descriptors[(size_t)(i % 5)];
        w.pDescriptor = &d;
        w.Init();
        QEProp::loadInfo.pos = QEVector(100.0f * (float)(i % 10), 0.0f, 200.0f * (float)(i / 10));
        QEProp::loadInfo.rot = QEVector(0.0f, 0.3f * (float)i, 0.0f);
        QEProp::loadInfo.scale = QEVector(80.0f, 10.0f, 120.0f);
        w.LoadDone();
        w.pNextInstance = d.pFirstInstance;
        d.pFirstInstance = &w;
    }
    std::vector<QEVector3> points(1000);
    for (int i = 0; i < 1000; i++) {
        points[(size_t)i] = QEVector((float)((i * 37) % 1000), (float)(i % 13) - 6.0f, (float)((i * 91) % 1000));
    }
    int inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (const QEVector3& p : points) {
            float surface;
            int types;
            inside += PXWaterVolume::IsWithin(p, &surface, &types);
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["inside"] = inside;
    for (PXWaterVolume& w : volumes) {
        w.Deinit();
    }
    for (PXWaterVolumeDescriptor& d : descriptors) {
        d.Deinit();
    }
}
BENCHMARK(BM_WaterIsWithin);

} // namespace
