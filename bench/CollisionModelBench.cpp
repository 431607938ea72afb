// Collision model queries on generated level-sized models: a 64 x 64 noisy
// grid terrain, a city of boxes filling one file to its limits, and a model
// whose cells hold near 256 records. Queries per second of each kind at
// lengths of 50, 500 and 5,000 units, the work per query from the query
// counters (cells visited, records scanned, triangle tests), the ground
// hint's hit rate along a walk, and a mixed frame of 500 queries. Inputs
// come from a fixed generator; a hash of the answers tells a change of
// speed from a change of result.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionModel.h"
#include "tools/cgr/CgrWriter.h"

namespace {

// Times queries against three generated models, each built through the CGR writer on first use and
// then shared by all benchmarks in the process. BM_Query prepares a fixed set of inputs, runs it
// once untimed for the hash, resets the query counters and then times one query per iteration,
// which Report turns into averages per query. BM_GroundHintAlongAWalk and BM_MixedFrame500 use the
// terrain and the city directly, with loops of their own. The counters are read through a global
// function, so a reset has to follow any setup queries that should not be counted.
struct Lcg {
    u32 s = 2024;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(s >> 8) / 16777216.0f;
    }
};

// Corners are not shared: each triangle appends three vertices of its own, so 8,192 triangles hand
// the writer 24,576 vertices.
void AddTri(CgrSoup* s, const float* a, const float* b, const float* c) {
    CgrTriangle t;
    const float* p[3] = {a, b, c};
    for (int k = 0; k < 3; k++) {
        CgrVertex v;
        memcpy(v.pos, p[k], sizeof(v.pos));
        // The index is the size before the push, so this line must come first.
        t.v[k] = (int)s->vertices.size();
        s->vertices.push_back(v);
    }
    s->triangles.push_back(t);
}

// Fills in the version and material words itself, so callers supply only geometry and cell size. A
// soup the writer refuses gives null and its message is dropped; City relies on that null to try a
// smaller layout.
QECollisionModel* Build(CgrSoup& soup) {
    soup.version = 1;
    soup.materialWords = {1};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Cgr_Write(soup, &bytes, &error)) {
        return nullptr;
    }
    // The vector's storage is freed on return, so the model is given a separate malloc block,
    // which is not freed here.
    void* block = malloc(bytes.size());
    memcpy(block, bytes.data(), bytes.size());
    return QECollisionModel::Create(block, (int)bytes.size());
}

// Stays within 75 units of zero. The terrain's corners and the walker's height both come from this
// formula, which is what keeps the walk close to the ground.
float TerrainHeight(float x, float z) {
    return 60.0f * sinf(x * 0.0021f) * cosf(z * 0.0017f) + 15.0f * sinf(x * 0.013f + z * 0.011f);
}

// 64 x 64 quads of 64 units (8,192 triangles), cells of 256.
QECollisionModel* Terrain() {
    // The lambda runs once, on the first call, and its result is kept for the process, a null from
    // a failed build included.
    static QECollisionModel* model = [] {
        CgrSoup s;
        Lcg g;
        std::vector<float> h(65 * 65);
        for (int i = 0; i <= 64; i++) {
            for (int j = 0; j <= 64; j++) {
                // The noise is drawn once per corner and stored. Drawing it per quad would give
                // neighbours different heights at a shared corner and open cracks between them.
                h[i * 65 + j] = TerrainHeight(64.0f * i, 64.0f * j) + g.Next(-4, 4);
            }
        }
        for (int i = 0; i < 64; i++) {
            for (int j = 0; j < 64; j++) {
                const float a[3] = {64.0f * i, h[i * 65 + j], 64.0f * j};
                const float b[3] = {64.0f * (i + 1), h[(i + 1) * 65 + j], 64.0f * j};
                const float c[3] = {64.0f * (i + 1), h[(i + 1) * 65 + j + 1], 64.0f * (j + 1)};
                const float d[3] = {64.0f * i, h[i * 65 + j + 1], 64.0f * (j + 1)};
                // Both triangles use the diagonal from a to c, so the quad has no gap even when
                // its four corners are not in one plane.
                AddTri(&s, a, b, c);
                AddTri(&s, a, c, d);
            }
        }
        s.cellSize[0] = s.cellSize[2] = 256.0f;
        s.cellSize[1] = 64.0f;
        return Build(s);
    }();
    return model;
}

// Boxes on a lattice over 4,096 units, as many as one file holds (record
// and vertex limits), cells of 128.
QECollisionModel* City() {
    static QECollisionModel* model = [] {
        // Starts with 64 x 64 boxes, 49,154 triangles with the floor, and drops two boxes per side
        // until the writer accepts the soup; 10 is the last size tried. Soup and generator are new
        // for each attempt, so the layout depends only on the n that succeeded.
        for (int n = 64; n > 8; n -= 2) {
            CgrSoup s;
            Lcg g;
            const float pitch = 4096.0f / (float)n;
            for (int i = 0; i < n; i++) {
                for (int j = 0; j < n; j++) {
                    const float x0 = pitch * i + 4, z0 = pitch * j + 4;
                    // A box fills at most 0.9 of its pitch after a margin of 4. At n = 64 the
                    // pitch is 64 and the far side lies at 61.6 or less, so neighbours never
                    // touch.
                    const float x1 = x0 + g.Next(0.3f, 0.9f) * pitch, z1 = z0 + g.Next(0.3f, 0.9f) * pitch;
                    const float y1 = g.Next(20, 400);
                    const float p[8][3] = {{x0, 0, z0},  {x1, 0, z0},  {x1, 0, z1},  {x0, 0, z1},
                                           {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
                    // In right-handed axes all six faces wind clockwise seen from outside, the
                    // same sense as the floor and the terrain seen from above. A new face has to
                    // keep that sense to match them.
                    const int faces[6][4] = {{4, 5, 6, 7}, {0, 3, 2, 1}, {0, 1, 5, 4},
                                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
                    for (const auto& f : faces) {
                        AddTri(&s, p[f[0]], p[f[1]], p[f[2]]);
                        AddTri(&s, p[f[0]], p[f[2]], p[f[3]]);
                    }
                }
            }
            // Two triangles span the whole city, 32 cells of 128 along each side, so small boxes
            // share their cells with very large triangles.
            const float floor0[3] = {0, 0, 0}, floor1[3] = {4096, 0, 0}, floor2[3] = {4096, 0, 4096},
                        floor3[3] = {0, 0, 4096};
            AddTri(&s, floor0, floor1, floor2);
            AddTri(&s, floor0, floor2, floor3);
            s.cellSize[0] = s.cellSize[2] = 128.0f;
            s.cellSize[1] = 100.0f;
            if (QECollisionModel* m = Build(s)) {
                return m;
            }
        }
        return (QECollisionModel*)nullptr;
    }();
    return model;
}

// A 512-unit cube of cells of 256, each cell listing about 250 small
// triangles (a dense prop pile).
QECollisionModel* Dense() {
    static QECollisionModel* model = [] {
        CgrSoup s;
        Lcg g;
        for (int c = 0; c < 8; c++) {
            // The three bits of c choose the cell on x, y and z: c = 5 is binary 101 and gives
            // (256, 0, 256).
            const float cx = 256.0f * (c & 1), cy = 256.0f * ((c >> 1) & 1), cz = 256.0f * (c >> 2);
            for (int i = 0; i < 250; i++) {
                // A first corner between 8 and 240 with offsets of at most 8 keeps the triangle
                // between 0 and 248 of its own 256-unit block, so it does not spill into the next
                // one.
                const float a[3] = {cx + g.Next(8, 240), cy + g.Next(8, 240), cz + g.Next(8, 240)};
                const float b[3] = {a[0] + g.Next(-8, 8), a[1] + g.Next(-8, 8), a[2] + g.Next(-8, 8)};
                const float d[3] = {a[0] + g.Next(-8, 8), a[1] + g.Next(-8, 8), a[2] + g.Next(-8, 8)};
                AddTri(&s, a, b, d);
            }
        }
        s.cellSize[0] = s.cellSize[1] = s.cellSize[2] = 256.0f;
        return Build(s);
    }();
    return model;
}

// The numbering has to agree with kModelNames and with the model arguments that Lengths and
// Stationary pass. City can return null, so callers must check.
QECollisionModel* ModelOf(int which) { return which == 0 ? Terrain() : (which == 1 ? City() : Dense()); }
const char* kModelNames[3] = {"terrain", "city", "dense"};

QEVector3 Extent(QECollisionModel* m) { return m->boundsMax - m->boundsMin; }

QEVector3 RandomPoint(Lcg& g, QECollisionModel* m) {
    const QEVector3 e = Extent(m);
    // The extra 100 units let some queries start above the highest geometry. Nothing keeps a point
    // out of a building.
    return m->boundsMin + QEVector(g.Next(0, e.x), g.Next(0, e.y + 100), g.Next(0, e.z));
}

QEVector3 RandomDirection(Lcg& g) {
    // The range for y leans downward, with about three draws in four below zero, so more queries
    // head for the ground than for the sky. Normalising lets callers multiply by a length in
    // units.
    QEVector3 d = QEVector(g.Next(-1, 1), g.Next(-1, 0.3f), g.Next(-1, 1));
    d.Normalise();
    return d;
}

u64 Mix(u64 h, float f) {
    u32 b;
    memcpy(&b, &f, 4);
    return (h ^ b) * 1099511628211ull;
}

// Divides by the iteration count, so it fits only loops that make one query per iteration. The
// label needs the model number as the benchmark's first argument.
void Report(benchmark::State& state, u64 hash, double hits) {
    const double n = (double)state.iterations();
    const QECollisionModelCounters& c = QECollisionModel_GetCounters();
    state.counters["queries/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["hit%"] = 100.0 * hits / n;
    if (kQECollisionCounters) {
        state.counters["cells/q"] = (double)c.cellsVisited / n;
        state.counters["records/q"] = (double)c.recordsScanned / n;
        state.counters["byteRejects/q"] = (double)c.byteRejects / n;
        state.counters["triTests/q"] = (double)c.triTests / n;
        state.counters["overflows/q"] = (double)c.candidateOverflows / n;
    }
    state.counters["hash"] = (double)(hash & 0xFFFFFF);
    state.SetLabel(kModelNames[state.range(0)]);
}

constexpr int kSet = 1024;

// Query kinds.
enum Kind { RAY, SWEEP, SPHERE, BOX, SWEPT_BOX, ELLIPSOIDS, GROUND, GROUND_HINT };

void BM_Query(benchmark::State& state, Kind kind) {
    QECollisionModel* m = ModelOf((int)state.range(0));
    if (!m) {
        state.SkipWithError("model not built");
        return;
    }
    const float length = (float)state.range(1);
    Lcg g;
    // All shapes are prepared whatever the kind, and the draws are the same for each. On one
    // model, every kind therefore queries from the same points, and adding a draw for just one
    // kind would end that.
    struct Input {
        QECollisionRay ray;
        QECollisionBox box;
        QESweptBox swept;
        QECollisionEllipsoid e[3];
        QECollisionAABB total;
    };
    std::vector<Input> in(kSet);
    for (Input& q : in) {
        const QEVector3 a = RandomPoint(g, m);
        const float r = g.Next(30, 60);
        const QEVector3 b = a + RandomDirection(g) * length;
        if (kind == GROUND || kind == GROUND_HINT) {
            // The ground kinds drop straight down by the length and ignore the random direction,
            // though b was still computed from it.
            q.ray.Init(a, a - QEVector(0, length, 0), 0, 0);
        } else if (kind == SPHERE) {
            q.ray.Init(a, a, r, 0);
        } else {
            q.ray.Init(a, b, kind == RAY ? 0.0f : r, 0);
        }
        Matrix mat = Matrix::identity;
        mat.SetRotationYaw(g.Next(0, 6.28f));
        mat.SetTranslation(a);
        q.box.Init(mat, QEVector(r, r * 0.7f, r * 0.5f), 0);
        Matrix end = mat;
        end.SetTranslation(b);
        // The end matrix keeps the start's yaw and changes only the position, so the box slides
        // from a to b without turning.
        q.swept.Init(a, end, QEVector(r * 0.5f, r * 0.5f, r * 0.5f), 1.0f);
        for (int k = 0; k < 3; k++) {
            Matrix em = Matrix::identity;
            em.SetTranslation(a + QEVector(0, 25.0f * k, 0));
            q.e[k].Init(em, QEVector(20, 30, 20));
        }
        // The total box must come after the loop, once all three ellipsoids, stacked 25 units
        // apart, are set.
        q.total = QECollisionEllipsoid::GetTotalAABB(q.e, 3);
    }
    // Hints filled once, as a character that stood still would hold them.
    std::vector<QECollisionGroundHint> hints(kSet);
    if (kind == GROUND_HINT) {
        for (int i = 0; i < kSet; i++) {
            QECollisionResult r;
            r.Init();
            // Each hint is filled by the same ray that is replayed later, so this kind shows the
            // best case for hints; the walk below shows a moving one.
            m->GetGroundPoint(in[(size_t)i].ray, &r, &hints[(size_t)i]);
        }
    }
    // One pass over the set hashes the answers (the same whatever the
    // iteration count); the timed loop repeats it.
    u64 hash = 14695981039346656037ull;
    double hits = 0;
    size_t i = 0;
    bool bHashing = true;
    // Runs the query for input i and steps i round the set. The hashing pass makes exactly kSet
    // calls, so i is back at 0 when timing starts.
    auto run = [&]() {
        Input& q = in[i];
        QECollisionResult r;
        r.Init();
        bool bHit = false;
        switch (kind) {
        case RAY:
            bHit = m->RayTest(q.ray, &r);
            break;
        case SWEEP:
            bHit = m->SweepSphereTest(q.ray, &r);
            break;
        case SPHERE: {
            QECollisionResult slots[8];
            for (QECollisionResult& s : slots) {
                s.Init();
            }
            const int n = m->SphereTest(q.ray, slots, 8);
            bHit = n > 0;
            // Only the first slot reaches the hash, so a change confined to the later slots
            // doesn't show there.
            r = slots[0];
            break;
        }
        case BOX: {
            QECollisionResult slots[8];
            for (QECollisionResult& s : slots) {
                s.Init();
            }
            bHit = m->BoxTest(q.box, slots, 8) > 0;
            r = slots[0];
            break;
        }
        case SWEPT_BOX: {
            QEBestResult c[8], e[12], f[6];
            m->SweepBoxTest(q.swept, c, e, f, 0, nullptr);
            // A distance below 1.0 in any entry of c counts as a hit, and the smallest one is
            // hashed. The results in e and f affect neither.
            for (const QEBestResult& x : c) {
                bHit = bHit || x.dist < 1.0f;
                r.dist = x.dist < r.dist ? x.dist : r.dist;
            }
            break;
        }
        case ELLIPSOIDS: {
            QECollisionResult res[3];
            for (QECollisionResult& s : res) {
                s.Init();
            }
            m->EllipsoidsTest(q.e, 3, q.total, res);
            // A touch on any of the three counts as a hit, but the distance always comes from the
            // first, even when only another one touched.
            bHit = res[0].hit || res[1].hit || res[2].hit;
            r = res[0];
            break;
        }
        case GROUND:
            bHit = m->GetGroundPoint(q.ray, &r, nullptr);
            break;
        case GROUND_HINT:
            // The full ground query runs only when the hint cannot answer, and it is given the
            // same hint again. Swapping the two operands would leave the hint unused whenever the
            // query hits.
            bHit = hints[i].Update(q.ray, &r, 0) || m->GetGroundPoint(q.ray, &r, &hints[i]);
            break;
        }
        if (bHashing) {
            // A miss is mixed in as -1, so a hit turning into a miss changes the hash. Hits are
            // counted only in the timed phase, as Report divides them by the timed iterations.
            hash = Mix(hash, bHit ? r.dist : -1.0f);
        } else {
            hits += bHit ? 1 : 0;
        }
        benchmark::DoNotOptimize(r);
        i = (i + 1) % kSet;
    };
    for (int k = 0; k < kSet; k++) {
        run();
    }
    bHashing = false;
    // Without this reset the per-query averages would include the hashing pass and the filling of
    // the hints.
    QECollisionModel_ResetCounters();
    for (auto _ : state) {
        run();
    }
    Report(state, hash, hits);
}

// Gives nine runs for each kind, three models by three lengths, read back as range(0) and
// range(1).
void Lengths(benchmark::internal::Benchmark* b) {
    for (int model = 0; model < 3; model++) {
        for (int length : {50, 500, 5000}) {
            b->Args({model, length});
        }
    }
}

void Stationary(benchmark::internal::Benchmark* b) {
    for (int model = 0; model < 3; model++) {
        // These kinds don't travel, but BM_Query always reads a second argument, so a zero length
        // is passed.
        b->Args({model, 0});
    }
}

BENCHMARK_CAPTURE(BM_Query, Ray, RAY)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Query, SweepSphere, SWEEP)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Query, SweptBox, SWEPT_BOX)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Query, Ground, GROUND)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Query, GroundWithHint, GROUND_HINT)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Query, Sphere, SPHERE)->Apply(Stationary);
BENCHMARK_CAPTURE(BM_Query, Box, BOX)->Apply(Stationary);
BENCHMARK_CAPTURE(BM_Query, Ellipsoids, ELLIPSOIDS)->Apply(Stationary);

// A character walking the terrain in steps of 4 units, turning now and
// then: how often its hint answers, and the cost per step.
void BM_GroundHintAlongAWalk(benchmark::State& state) {
    QECollisionModel* m = Terrain();
    QECollisionGroundHint hint;
    Lcg g;
    QEVector3 p = QEVector(100, 0, 100);
    float heading = 0.6f;
    double hinted = 0, steps = 0;
    QECollisionModel_ResetCounters();
    for (auto _ : state) {
        // A turn comes on about one step in 50, or roughly every 200 units walked.
        if (g.Next(0, 1) < 0.02f) {
            heading += g.Next(-1.5f, 1.5f);
        }
        p = p + QEVector(cosf(heading), 0, sinf(heading)) * 4.0f;
        // Turns the walker round 50 units before the terrain's edge. Heading along x from 4044, a
        // step lands on 4048, and the 8 units back put it at 4040, inside the limit again.
        if (p.x < 50 || p.x > 4046 || p.z < 50 || p.z > 4046) {
            heading += 3.14159f;
            p = p + QEVector(cosf(heading), 0, sinf(heading)) * 8.0f;
        }
        // Starting 40 units above the smooth formula leaves room for the noise of up to 4 and for
        // the flat triangles between corners. The ray of 100 then reaches well below the surface.
        p.y = TerrainHeight(p.x, p.z) + 40.0f;
        QECollisionRay ray;
        ray.Init(p, p - QEVector(0, 100, 0), 0, 0);
        QECollisionResult r;
        const bool bHint = hint.Update(ray, &r, 0);
        // Only a failed hint pays for the full query, which receives the hint for the steps that
        // follow.
        if (!bHint) {
            m->GetGroundPoint(ray, &r, &hint);
        }
        hinted += bHint ? 1 : 0;
        steps++;
        benchmark::DoNotOptimize(r);
    }
    state.counters["hintHit%"] = 100.0 * hinted / steps;
    state.counters["steps/s"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    if (kQECollisionCounters) {
        state.counters["triTests/step"] = (double)QECollisionModel_GetCounters().triTests / steps;
    }
}
BENCHMARK(BM_GroundHintAlongAWalk);

// One frame's worth of queries on the city: 200 hinted ground probes, 150
// movement sweeps (radius 30 to 60, 50 units), 100 rays (500 units), 30
// spheres, 10 boxes and 10 swept boxes.
void BM_MixedFrame500(benchmark::State& state) {
    QECollisionModel* m = City();
    if (!m) {
        state.SkipWithError("model not built");
        return;
    }
    Lcg g;
    std::vector<QECollisionRay> ground(200), sweeps(150), rays(100), spheres(30);
    std::vector<QECollisionGroundHint> hints(200);
    std::vector<QECollisionBox> boxes(10);
    std::vector<QESweptBox> swept(10);
    for (size_t i = 0; i < ground.size(); i++) {
        const QEVector3 a = RandomPoint(g, m);
        ground[i].Init(a, a - QEVector(0, 500, 0), 0, 0);
        QECollisionResult r;
        r.Init();
        // Fills the hints before timing. The frames replay the same rays, so these probes stand
        // for characters at rest.
        m->GetGroundPoint(ground[i], &r, &hints[i]);
    }
    for (QECollisionRay& s : sweeps) {
        const QEVector3 a = RandomPoint(g, m);
        s.Init(a, a + RandomDirection(g) * 50.0f, g.Next(30, 60), 0);
    }
    for (QECollisionRay& s : rays) {
        const QEVector3 a = RandomPoint(g, m);
        s.Init(a, a + RandomDirection(g) * 500.0f, 0, 0);
    }
    for (QECollisionRay& s : spheres) {
        const QEVector3 a = RandomPoint(g, m);
        s.Init(a, a, g.Next(30, 60), 0);
    }
    for (size_t i = 0; i < boxes.size(); i++) {
        Matrix mat = Matrix::identity;
        mat.SetRotationYaw(g.Next(0, 6.28f));
        mat.SetTranslation(RandomPoint(g, m));
        boxes[i].Init(mat, QEVector(40, 30, 20), 0);
        Matrix end = mat;
        // Takes the point 50 units along the box's own z axis into the world, so each box sweeps
        // in the direction it faces, not along a world axis.
        end.SetTranslation(ApplyMatrix(QEVector(0, 0, 50), &mat));
        swept[i].Init(QEVector(mat.m[12], mat.m[13], mat.m[14]), end, QEVector(20, 20, 20), 1.0f);
    }
    u64 hash = 14695981039346656037ull;
    u64 first = 0;
    for (auto _ : state) {
        // The hash runs on from frame to frame, so the first frame's value is picked up at the top
        // of the second. With a single iteration first stays 0 and the final hash, which is then
        // the same value, is reported.
        if (!first && hash != 14695981039346656037ull) {
            first = hash; // the first frame's answers
        }
        for (size_t i = 0; i < ground.size(); i++) {
            QECollisionResult r;
            // A hint that answers skips the model query. Only probes that find ground are mixed
            // in.
            if (hints[i].Update(ground[i], &r, 0) || m->GetGroundPoint(ground[i], &r, &hints[i])) {
                hash = Mix(hash, r.dist);
            }
        }
        for (const QECollisionRay& s : sweeps) {
            QECollisionResult r;
            hash = Mix(hash, m->SweepSphereTest(s, &r) ? r.dist : -1.0f);
        }
        for (const QECollisionRay& s : rays) {
            QECollisionResult r;
            hash = Mix(hash, m->RayTest(s, &r) ? r.dist : -1.0f);
        }
        for (const QECollisionRay& s : spheres) {
            QECollisionResult slots[4];
            for (QECollisionResult& x : slots) {
                x.Init();
            }
            // Only the number of results is hashed for spheres, and likewise for the boxes below;
            // where the contacts lie is left out.
            hash = Mix(hash, (float)m->SphereTest(s, slots, 4));
        }
        for (size_t i = 0; i < boxes.size(); i++) {
            QECollisionResult slots[4];
            for (QECollisionResult& x : slots) {
                x.Init();
            }
            hash = Mix(hash, (float)m->BoxTest(boxes[i], slots, 4));
            QEBestResult c[8], e[12], f[6];
            m->SweepBoxTest(swept[i], c, e, f, 0, nullptr);
            // The first entry of c represents the whole sweep in the hash.
            hash = Mix(hash, c[0].dist);
        }
    }
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["hash"] = (double)((first ? first : hash) & 0xFFFFFF);
    state.counters["records"] = (double)m->GetRecordCount();
    state.SetLabel("city");
}
BENCHMARK(BM_MixedFrame500)->Unit(benchmark::kMicrosecond);

} // namespace
