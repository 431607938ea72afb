// The maths hot paths: matrix products, point transforms, the table sine and
// the random generator.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchFrame.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"

namespace {

// Builds one rotated and translated matrix from a single number, so a caller gets repeatable
// input. A seed of 0.4 gives the angles 0.4, 0.28 and -0.52 and the translation (0.4, -0.8, 3).
Matrix MakeMatrix(float seed) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(QEVector(seed, seed * 0.7f, -seed * 1.3f));
    m.SetTranslation(QEVector(seed, -2.0f * seed, 3.0f));
    return m;
}

// Seeds rise by 0.01 per element, from 0 for the first to 10.23 for the last of 1,024. Nothing
// here is random, so two calls with the same n give equal contents in separate storage.
std::vector<Matrix> MakeMatrices(int n) {
    std::vector<Matrix> out(n);
    for (int i = 0; i < n; i++) {
        out[i] = MakeMatrix(0.01f * (float)i);
    }
    return out;
}

// Must stay a power of two: the multiply benchmarks wrap their second index with the mask kBatch -
// 1.
constexpr int kBatch = 1024;

void BM_MatrixMultiply(benchmark::State& state) {
    std::vector<Matrix> a = MakeMatrices(kBatch), b = MakeMatrices(kBatch), out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++) {
            // The step of 7 pairs each a with a b from elsewhere in the array: i = 147 gives 1029,
            // which the mask wraps to 5. As 7 is odd and the batch a power of two, each b is used
            // exactly once per pass.
            out[i].Multiply(&a[i], &b[(i * 7) & (kBatch - 1)]);
        }
        // Letting the pointer escape and then clobbering memory makes the compiler treat the
        // results as read. Without the pair it could drop the stores, and the products with them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixMultiply4x4(benchmark::State& state) {
    std::vector<Matrix> a = MakeMatrices(kBatch), b = MakeMatrices(kBatch), out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++) {
            // Same inputs and index walk as BM_MatrixMultiply, so the two rates differ only by the
            // call.
            out[i].Multiply4x4(&a[i], &b[(i * 7) & (kBatch - 1)]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MatrixMultiply4x4);

// A bone chain: each matrix depends on the one before, so latency counts.
void BM_MatrixMultiplyChain(benchmark::State& state) {
    std::vector<Matrix> local = MakeMatrices(64);
    std::vector<Matrix> world(64);
    for (auto _ : state) {
        // The root is copied, not multiplied, which leaves 63 products for 64 matrices; the item
        // count below uses 63 for that reason.
        world[0] = local[0];
        // Must run upwards from 1, since each step reads the world matrix written by the step
        // before.
        for (int i = 1; i < 64; i++) {
            world[i].Multiply(&local[i], &world[i - 1]);
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 63);
}
BENCHMARK(BM_MatrixMultiplyChain);

void BM_MatrixInverse(benchmark::State& state) {
    std::vector<Matrix> a = MakeMatrices(kBatch), out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++) {
            out[i].Inverse(&a[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MatrixInverse);

// Point i is (i, 0.5i, -i), so point 0 is the origin and point 4 is (4, 2, -4).
std::vector<QEVector3> MakePoints(int n) {
    std::vector<QEVector3> out(n);
    for (int i = 0; i < n; i++) {
        out[i] = QEVector((float)i, 0.5f * (float)i, -(float)i);
    }
    return out;
}

void BM_ApplyMatrix(benchmark::State& state) {
    // The count comes from the Arg values given at registration; items are counted per point, so
    // rates for different sizes compare directly.
    const int n = (int)state.range(0);
    Matrix m = MakeMatrix(0.4f);
    std::vector<QEVector3> in = MakePoints(n), out(n);
    for (auto _ : state) {
        for (int i = 0; i < n; i++) {
            out[i] = ApplyMatrix(in[i], &m);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ApplyMatrix)->Arg(256)->Arg(4096);

void BM_ApplyRotMatrix(benchmark::State& state) {
    const int n = (int)state.range(0);
    // Same matrix and points as BM_ApplyMatrix, whose 4096 run is the one to compare with.
    Matrix m = MakeMatrix(0.4f);
    std::vector<QEVector3> in = MakePoints(n), out(n);
    for (auto _ : state) {
        for (int i = 0; i < n; i++) {
            out[i] = ApplyRotMatrix(in[i], &m);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ApplyRotMatrix)->Arg(4096);

// Evenly spaced angles from -20 up to, but not including, 20. With n = 4096 the middle one, i =
// 2048, is 0 and the last is about 19.99. Read as radians, as std::sin does, they span over six
// full turns and both signs.
std::vector<float> MakeAngles(int n) {
    std::vector<float> out(n);
    for (int i = 0; i < n; i++) {
        out[i] = -20.0f + 40.0f * (float)i / (float)n;
    }
    return out;
}

void BM_TableSin(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::vector<float> angles = MakeAngles(n), out(n);
    for (auto _ : state) {
        for (int i = 0; i < n; i++) {
            out[i] = _table_sinf(angles[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TableSin)->Arg(4096);

void BM_TableSinCos(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::vector<float> angles = MakeAngles(n), s(n), c(n);
    for (auto _ : state) {
        for (int i = 0; i < n; i++) {
            _table_sincosf(angles[i], s[i], c[i]);
        }
        // The two results go to separate arrays, so each pointer has to escape for both sets of
        // stores to be kept.
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    // An item is one angle with both of its results, which matters when setting this rate beside
    // BM_TableSin.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TableSinCos)->Arg(4096);

// The C library's sine for comparison.
void BM_LibSin(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::vector<float> angles = MakeAngles(n), out(n);
    for (auto _ : state) {
        for (int i = 0; i < n; i++) {
            // A float argument picks the float overload, so no double-precision sine is timed
            // here.
            out[i] = std::sin(angles[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LibSin)->Arg(4096);

void BM_SetRotationPYR(benchmark::State& state) {
    std::vector<float> angles = MakeAngles(kBatch);
    // Starts from filled matrices, and each pass sets the rotations again from the same angles, so
    // iterations repeat the same work.
    std::vector<Matrix> out = MakeMatrices(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++) {
            out[i].SetRotationPYR(QEVector(angles[i], -angles[i], 0.5f * angles[i]));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SetRotationPYR);

void BM_RandInt(benchmark::State& state) {
    BenchFrameState frameState; // the shared seed given back
    // Set after frameState is constructed, so the seed given back is the earlier one and not this
    // 1. The fixed value starts each run at the same point of the sequence.
    QERand_SetSeed(1);
    int sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++) {
            sum += QERand_Int(0, 1000);
        }
        // The running sum is the only use of the draws; marking it as used each iteration keeps
        // the loop from being removed. No array is written, so no memory clobber is needed.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RandInt);

void BM_RandFloat(benchmark::State& state) {
    BenchFrameState frameState; // the shared seed given back
    QERand_SetSeed(1);
    float sum = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++) {
            sum += QERand_Float(-1.0f, 1.0f);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RandFloat);

void BM_RandUnitVector(benchmark::State& state) {
    BenchFrameState frameState; // the shared seed given back
    QERand_SetSeed(1);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++) {
            QEVector3 v = QERand_UnitVector();
            // Each vector is marked as used on its own, since nothing adds them up; outside the
            // inner loop there would be no v left to keep.
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RandUnitVector);

} // namespace
