// The collision primitives under every triangle and item test, on fixed
// random sets (the same every run, with a hash of the answers as a counter
// so that a change of speed can be told from a change of result), and the
// load of the largest collision model one file holds.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/QECollisionModel.h"
#include "engine/collision/QECollisionPrims.h"
#include "engine/render/model/BoundingVolume.h"
#include "tools/cgr/CgrWriter.h"

namespace {

// Each primitive benchmark builds kSet inputs outside the timed loop from a newly seeded Lcg, then
// runs the whole set once per iteration. The hash and hit count restart at the top of a pass, so
// Report publishes the last pass alone and its figures don't depend on how many iterations ran.
// BM_LoadLargestCgr works differently: MakeTerrain writes a file into memory at shrinking sizes
// until the writer accepts one, and the loop then times building and destroying a model from a
// copy of it.
constexpr int kSet = 1024;

// A small generator of our own, so that the sets never change.
struct Lcg {
    u32 s = 12345;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, and dividing by 2^24 gives a fraction from 0 to
        // just under 1. With lo -1, hi 3 and s >> 8 equal to 8388608, the result is -1 + 4 * 0.5 =
        // 1.
        return lo + (hi - lo) * (float)(s >> 8) / 16777216.0f;
    }
    QEVector3 Vec(float r) { return QEVector(Next(-r, r), Next(-r, r), Next(-r, r)); }
};

struct Case {
    QECollisionRay ray;
    QEVector3 tri[3];
};

// Sweeps of radius 0.5 toward a triangle of about 4 units near the origin:
// kind 0 ends on its face, 1 passes beside it (edges and vertices), 2 moves
// parallel to its plane, out of reach.
std::vector<Case> MakeCases(int kind) {
    // The generator restarts here, so a set depends on its kind alone. Adding or removing a draw
    // below shifts all later cases and changes the reported hash.
    Lcg g;
    std::vector<Case> out(kSet);
    for (Case& c : out) {
        c.tri[0] = QEVector(0, 0, 0) + g.Vec(0.3f);
        c.tri[1] = QEVector(0, 0, 4) + g.Vec(0.3f);
        c.tri[2] = QEVector(4, 0, 0) + g.Vec(0.3f);
        QEVector3 a, b;
        if (kind == 0) {
            // Before the jitter the face covers x + z <= 4, and x and z are at most 1.5 here, so
            // the sweep comes down well inside the edges. A start at height 3 ends near -3.
            a = QEVector(g.Next(0.5f, 1.5f), g.Next(2, 4), g.Next(0.5f, 1.5f));
            b = a - QEVector(0, 6, 0) + g.Vec(0.2f);
        } else if (kind == 1) {
            // x stays left of the edge along x = 0, by a distance that radius 0.5 can sometimes
            // bridge, so this set mixes touches with near misses.
            a = QEVector(g.Next(-1.0f, -0.2f), g.Next(1, 3), g.Next(-1.0f, 5));
            b = a + QEVector(g.Next(-0.5f, 0.2f), -6, g.Next(-1, 1));
        } else {
            a = QEVector(g.Next(-2, 6), g.Next(2, 3), g.Next(-2, 6));
            // With no change in y the centre stays at height 2 or more. The corners lie below 0.3,
            // so at least 1.2 units remain beyond the radius.
            b = a + QEVector(g.Next(-3, 3), 0, g.Next(-3, 3));
        }
        c.ray.Init(a, b, 0.5f, 0);
    }
    return out;
}

u32 Hash(u32 h, float f) {
    u32 bits;
    // Copying the bits avoids an aliasing violation and makes the hash exact: even a last-bit
    // change in a distance shows. The order of the calls matters too, so cases must be visited in
    // a fixed order.
    memcpy(&bits, &f, 4);
    return (h ^ bits) * 16777619u;
}

void Report(benchmark::State& state, u32 hash, int hits) {
    // Items are single primitive calls, which holds only while a caller makes exactly kSet of them
    // per iteration.
    state.SetItemsProcessed(state.iterations() * kSet);
    state.counters["hash"] = (double)(hash & 0xFFFFFF);
    state.counters["hits"] = hits;
}

void SweepSphere(benchmark::State& state, int kind) {
    std::vector<Case> cases = MakeCases(kind);
    u32 hash = 2166136261u;
    int hits = 0;
    for (auto _ : state) {
        hash = 2166136261u;
        hits = 0;
        for (Case& c : cases) {
            // A new result for each case keeps one hit's distance out of the next test.
            QECollisionResult r;
            r.Init();
            r.dist = 1.0f;
            if (QECollision_SweepSphereTest(c.ray, c.tri, &r, 3, QECOLLISION_DIRECTION_REVERSED)) {
                hits++;
                hash = Hash(hash, r.dist);
            }
        }
        benchmark::DoNotOptimize(hash);
    }
    Report(state, hash, hits);
}

void BM_SweepSphereTestFace(benchmark::State& state) { SweepSphere(state, 0); }
void BM_SweepSphereTestEdgesAndVertices(benchmark::State& state) { SweepSphere(state, 1); }
void BM_SweepSphereTestPlaneReject(benchmark::State& state) { SweepSphere(state, 2); }
BENCHMARK(BM_SweepSphereTestFace);
BENCHMARK(BM_SweepSphereTestEdgesAndVertices);
BENCHMARK(BM_SweepSphereTestPlaneReject);

void BM_SphereTest(benchmark::State& state) {
    std::vector<Case> cases = MakeCases(0);
    Lcg g;
    for (Case& c : cases) {
        const QEVector3 at = QEVector(g.Next(-1, 5), g.Next(-1, 1), g.Next(-1, 5));
        // Only the triangles of kind 0 are kept. Start and end are the same point, so the sphere
        // stands still; heights up to 1 against radius 0.8 let some cases miss.
        c.ray.Init(at, at, 0.8f, 0);
    }
    u32 hash = 0;
    int hits = 0;
    for (auto _ : state) {
        hash = 2166136261u;
        hits = 0;
        for (Case& c : cases) {
            QECollisionResult r;
            r.Init();
            if (QECollision_SphereTest(c.ray, c.tri, &r, 3, QECOLLISION_DIRECTION_REVERSED)) {
                hits++;
                hash = Hash(hash, r.dist);
            }
        }
        benchmark::DoNotOptimize(hash);
    }
    Report(state, hash, hits);
}
BENCHMARK(BM_SphereTest);

void BM_RayToSphere(benchmark::State& state) {
    Lcg g;
    std::vector<QECollisionRay> rays(kSet);
    std::vector<QEVector3> centres(kSet);
    for (int i = 0; i < kSet; i++) {
        rays[(size_t)i].Init(g.Vec(10), g.Vec(10), g.Next(0, 1), 0);
        centres[(size_t)i] = g.Vec(3);
    }
    u32 hash = 0;
    int hits = 0;
    for (auto _ : state) {
        hash = 2166136261u;
        hits = 0;
        for (int i = 0; i < kSet; i++) {
            QECollisionResult r;
            if (QECollision_RayToSphere(rays[(size_t)i], centres[(size_t)i], 2.0f, &r)) {
                hits++;
                hash = Hash(hash, r.dist);
            }
        }
        benchmark::DoNotOptimize(hash);
    }
    Report(state, hash, hits);
}
BENCHMARK(BM_RayToSphere);

void BM_SweptBoxInit(benchmark::State& state) {
    Lcg g;
    std::vector<Matrix> poses(kSet);
    for (Matrix& m : poses) {
        m.SetIdentity();
        m.SetRotationPYR(g.Vec(3));
        m.SetTranslation(g.Vec(100));
    }
    QESweptBox box;
    u32 hash = 0;
    for (auto _ : state) {
        hash = 2166136261u;
        for (const Matrix& m : poses) {
            box.Init(QEVector(0, 0, 0), m, QEVector(1, 2, 3), 0.5f);
            // Two numbers stand in for the whole box, so a change in its other fields doesn't show
            // in the hash.
            hash = Hash(hash, box.faceEdgeNormals[5][3].x + box.min.y);
        }
        benchmark::DoNotOptimize(hash);
    }
    Report(state, hash, 0);
}
BENCHMARK(BM_SweptBoxInit);

void BM_RayBoxTest(benchmark::State& state) {
    Lcg g;
    std::vector<Matrix> boxes(kSet);
    std::vector<QECollisionRay> rays(kSet);
    for (int i = 0; i < kSet; i++) {
        boxes[(size_t)i].SetIdentity();
        boxes[(size_t)i].SetRotationPYR(g.Vec(3));
        boxes[(size_t)i].SetTranslation(g.Vec(2));
        // Indices 0, 3, 6 and so on get radius zero, 342 of the 1,024, so thin and thick rays are
        // timed together.
        rays[(size_t)i].Init(g.Vec(8), g.Vec(8), i % 3 == 0 ? 0.0f : g.Next(0, 1), 0);
    }
    BoundingVolume bv;
    bv.min = QEVector(-1, -0.5f, -2);
    // This is the full extent, not half of it: the box runs from (-1, -0.5, -2) to (1, 0.5, 2)
    // around the matrix's origin.
    bv.size = QEVector(2, 1, 4);
    u32 hash = 0;
    int hits = 0;
    for (auto _ : state) {
        hash = 2166136261u;
        hits = 0;
        for (int i = 0; i < kSet; i++) {
            QECollisionResult r;
            r.Init();
            if (QECollision_RayBoxTest(rays[(size_t)i], &boxes[(size_t)i], &bv, &r)) {
                hits++;
                hash = Hash(hash, r.dist);
            }
        }
        benchmark::DoNotOptimize(hash);
    }
    Report(state, hash, hits);
}
BENCHMARK(BM_RayBoxTest);

// A square terrain with cells of 8 x 8 quads, the widest whose file the
// format still holds (every cell's first record below 65,536): about as much
// as one file can carry.
bool MakeTerrain(int n, std::vector<u8>* file, std::string* error) {
    CgrSoup soup;
    soup.version = 1;
    soup.materialWords = {1};
    for (int z = 0; z < n; z++) {
        for (int x = 0; x < n; x++) {
            CgrVertex v;
            v.pos[0] = (float)x;
            // Heights step through 0 to 1.2 in an uneven pattern, so the quads are not one flat
            // sheet, yet they stay far below the cell height of 4.
            v.pos[1] = 0.3f * (float)((x * 7 + z * 13) % 5);
            v.pos[2] = (float)z;
            soup.vertices.push_back(v);
        }
    }
    for (int z = 0; z + 1 < n; z++) {
        for (int x = 0; x + 1 < n; x++) {
            // The index relies on the push order above, x fastest. For n = 4, x = 1, z = 2, a is 9
            // and the triangles are 9, 13, 10 and 10, 13, 14, both wound the same way.
            const int a = z * n + x;
            soup.triangles.push_back({{a, a + n, a + 1}, 0});
            soup.triangles.push_back({{a + 1, a + n, a + n + 1}, 0});
        }
    }
    soup.cellSize[0] = soup.cellSize[2] = 8.0f;
    soup.cellSize[1] = 4.0f;
    return Cgr_Write(soup, file, error);
}

void BM_LoadLargestCgr(benchmark::State& state) {
    std::vector<u8> file;
    std::string error;
    int n = 256;
    // The first size accepted going down from 256 in steps of 4 is kept, and file holds its bytes.
    // If none is, n reaches 0 and error holds the last refusal.
    while (n > 2 && !MakeTerrain(n, &file, &error)) {
        n -= 4;
    }
    if (n <= 2) {
        state.SkipWithError(error.c_str());
        return;
    }
    u32 records = 0;
    for (auto _ : state) {
        // Create gets its own copy each pass, so file stays intact for the next one. The
        // allocation and copy are inside the loop and count toward the measured time.
        void* block = malloc(file.size());
        memcpy(block, file.data(), file.size());
        QECollisionModel* m = QECollisionModel::Create(block, (int)file.size());
        if (!m) {
            state.SkipWithError("refused");
            return;
        }
        records = m->GetRecordCount();
        m->Deinit();
        delete m;
    }
    state.counters["records"] = records;
    state.counters["side"] = n;
    state.counters["bytes"] = (double)file.size();
    state.SetBytesProcessed(state.iterations() * (int64_t)file.size());
}
BENCHMARK(BM_LoadLargestCgr)->Unit(benchmark::kMillisecond);

} // namespace
