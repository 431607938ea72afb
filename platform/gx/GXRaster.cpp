// The rasteriser's queue, threads, set-up and binning: queued draws are
// decoded, transformed, set up and binned into 64 x 64 tiles on worker
// threads, a run of draws per job, then drawn tile by tile on worker
// threads (the pixel paths: GXRasterGeneral.cpp, GXRasterDirect.cpp). Each
// tile draws its triangles in submission order (job after job) on one
// thread, so the picture does not depend on the number of threads.
//
// Fill rule: pixel centres at (x + 0.5, y + 0.5), 1/16-pixel vertex
// positions, top-left edges inclusive. Attributes are interpolated
// perspective-correct; depth linearly in screen space.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <thread>
#include <vector>
#ifdef __linux__
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <climits>
#include <cstdint>
#include <ctime>

#include "platform/gx/GXRaster.h"

namespace plat {

using namespace gxr;

namespace {

Batch gBatch[3];
int gFill = 0;  // being queued by the caller
int gGeo = -1;  // transformed (or being transformed), not binned yet
bool gXfDirty = true;


// ---------------------------------------------------------------- threads

// Sleeping and waking on a 32-bit word: the kernel's futex on Linux (the
// standard library's wait yields the processor in a loop first, which is
// the busy idling the workers are to avoid), the standard wait elsewhere.
void WaitWord(std::atomic<u32>& word, u32 old) {
#ifdef __linux__
    syscall(SYS_futex, (u32*)&word, FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
#else
    word.wait(old);
#endif
}
// Wakes up to count sleepers (the standard wait can wake one or all).
void WakeWord(std::atomic<u32>& word, int count) {
#ifdef __linux__
    syscall(SYS_futex, (u32*)&word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
#else
    if (count > 1) {
        word.notify_all();
    } else {
        word.notify_one();
    }
#endif
}

// This thread's CPU time in nanoseconds.
u64 ThreadCpuNs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (u64)t.tv_sec * 1000000000ull + (u64)t.tv_nsec;
}

class Pool {
public:
    ~Pool() {
        mbStop.store(true);
        mPosted.fetch_add(1);
        WakeWord(mPosted, INT32_MAX);
        for (auto& t : mThreads) {
            t.join();
        }
    }
    void SetCount(int n) {
        if (n <= 0) {
            const char* env = getenv("QE_GX_THREADS");
            n = env ? atoi(env) : (int)std::thread::hardware_concurrency();
        }
        mCount = n < 1 ? 1 : (n > 64 ? 64 : n);
    }
    int Count() const { return mCount; }
    // Every job of the last RunAsync has ended (Wait then only waits for
    // the workers to leave).
    bool Finished() const { return mFinished.load(std::memory_order_acquire) >= mNumJobs; }
    // Starts job(i) for i < numJobs on the workers and returns; Wait ends it.
    // Without workers it runs at once. A caller that goes on to wait
    // (bCallerJoins) takes jobs too, so one worker fewer is woken.
    void RunAsync(int numJobs, std::function<void(int)> job, bool bCallerJoins = false) {
        int helpers = mCount - 1;
        if (helpers <= 0) {
            for (int i = 0; i < numJobs; i++) {
                job(i);
            }
            return;
        }
        while ((int)mThreads.size() < helpers) {
            mThreads.emplace_back([this] { Worker(); });
        }
        mJob = std::move(job);
        mNext.store(0, std::memory_order_relaxed);
        mFinished.store(0, std::memory_order_relaxed);
        mNumJobs = numJobs;
        // Only as many workers as there are jobs: a batch that touches a
        // few tiles takes a few threads.
        const int want = bCallerJoins ? numJobs - 1 : numJobs;
        const int wake = want < helpers ? want : helpers;
        mSlots.store(wake, std::memory_order_relaxed);
        // The job's number opens it and then posts it (never 0, which
        // stands for closed).
        u32 gen = mPosted.load(std::memory_order_relaxed) + 1;
        gen += gen == 0;
        mOpen.store(gen);
        mPosted.store(gen);
        // Workers still spinning from the last job see it at once. Sleeping
        // ones are woken in one call (one after the other, each a system
        // call's latency behind the one before, the last would come in
        // long after the first), as many as there are places beyond the
        // spinning ones, but no more: a worker woken for nothing costs a
        // wake and a sleep. A worker counted as spinning looks at the post
        // before it sleeps, so it comes.
        const int more = wake - mSpinners.load();
        if (more > 0 && mSleepers.load() > 0) {
            WakeWord(mPosted, more);
        }
    }
    // Ends the running job: the caller takes the jobs that are left, then
    // waits only for the workers still inside one. Workers that have not
    // come in yet are not waited for: the job is closed, so that they go
    // back to sleep when they do.
    void Wait() {
        if (mCount <= 1) {
            return;
        }
        Work();
        mOpen.store(0);
        // The last jobs end soon after the caller runs out of them.
        Spin([this] { return mActive.load(std::memory_order_acquire) == 0; });
        for (u32 a; (a = mActive.load()) != 0;) {
            mbCallerWaits.store(true);
            if (mActive.load() == a) {
                WaitWord(mActive, a);
            }
        }
        mbCallerWaits.store(false, std::memory_order_relaxed);
    }
    // Runs job(tile) for every tile; the calling thread joins in.
    template <typename F> void Run(int numJobs, F&& job) {
        if (mCount <= 1 || numJobs <= 1) {
            for (int i = 0; i < numJobs; i++) {
                job(i);
            }
            return;
        }
        RunAsync(numJobs, [&job](int i) { job(i); }, true);
        Wait();
    }
    // Benchmarks: while on, each worker sums the CPU time of the jobs it
    // runs. TakeTimes gives the workers' CPU time and the jobs' since the
    // last call (in ns; the first call counts from the workers' start).
    void SetTiming(bool bOn) { mbTiming.store(bOn, std::memory_order_relaxed); }
    void TakeTimes(u64* workerNs, u64* jobNs) {
        u64 total = 0;
        for (auto& t : mThreads) {
            clockid_t clock;
            timespec ts;
            if (pthread_getcpuclockid(t.native_handle(), &clock) == 0 && clock_gettime(clock, &ts) == 0) {
                total += (u64)ts.tv_sec * 1000000000ull + (u64)ts.tv_nsec;
            }
        }
        *workerNs = total - mWorkerNsTaken;
        mWorkerNsTaken = total;
        *jobNs = mJobNs.exchange(0);
    }

private:
    // A worker with nothing to do looks for the next job for this long
    // (5 microseconds) before it sleeps: the jobs of a batch and the tiles
    // that follow come within that, while a longer spin burns a core
    // between batches (measured on the demo level: 20 microseconds cost
    // 6 to 9 % of the frame's CPU, 200 cost 25 to 40 %, 5 cost 3 to 4 %).
    static constexpr u64 kSpinNs = 5000;
    static void Pause() {
#ifdef __SSE2__
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }
    // Spins until done() or the spin's time is up; returns done().
    template <typename Done> static bool Spin(Done&& done) {
        if (done()) {
            return true;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kSpinNs);
        for (;;) {
            for (int i = 0; i < 16; i++) {
                Pause();
                if (done()) {
                    return true;
                }
            }
            if (std::chrono::steady_clock::now() >= end) {
                return done();
            }
        }
    }
    void Work() {
        for (;;) {
            int i = mNext.fetch_add(1);
            if (i >= mNumJobs) {
                return;
            }
            mJob(i);
            mFinished.fetch_add(1, std::memory_order_release);
        }
    }
    // Without a lock: a worker counts itself in (mActive) before it looks
    // whether the job it saw posted is the open one, and the caller closes
    // the job before it waits for mActive to fall to 0. So either the
    // caller waits for the worker, or the worker sees the job closed (or
    // another one open) and leaves it, never touching mJob. The open job's
    // number was stored after the job, so a worker that reads it sees the
    // job.
    void Worker() {
        u32 seen = 0;
        for (;;) {
            u32 now = seen;
            mSpinners.fetch_add(1);
            Spin([&] { return (now = mPosted.load(std::memory_order_acquire)) != seen; });
            if (now == seen) {
                // Counted before the wait, which sleeps only while no job
                // has been posted since: a post that saw no sleeper came
                // before this count, so the wait returns at once.
                mSleepers.fetch_add(1);
                mSpinners.fetch_sub(1);
                WaitWord(mPosted, seen);
                mSleepers.fetch_sub(1);
                continue;
            }
            mSpinners.fetch_sub(1);
            seen = now;
            if (mbStop.load()) {
                return;
            }
            mActive.fetch_add(1);
            if (mOpen.load() == seen && mSlots.fetch_sub(1) > 0) {
                const bool bTime = mbTiming.load(std::memory_order_relaxed);
                const u64 t0 = bTime ? ThreadCpuNs() : 0;
                Work();
                if (bTime) {
                    mJobNs.fetch_add(ThreadCpuNs() - t0, std::memory_order_relaxed);
                }
            }
            // The caller sleeps on mActive only once it has said so, after
            // the count was read: a worker that leaves last wakes it then.
            if (mActive.fetch_sub(1) == 1 && mbCallerWaits.load()) {
                WakeWord(mActive, 1);
            }
        }
    }

    int mCount = 0;
    std::vector<std::thread> mThreads;
    std::function<void(int)> mJob;
    int mNumJobs = 0;
    std::atomic<int> mNext{0};
    std::atomic<int> mFinished{0};
    std::atomic<u32> mPosted{0};    // the last job's number
    std::atomic<u32> mOpen{0};      // the job workers may still come into, or 0
    std::atomic<int> mSlots{0};     // how many more may (threads beyond the count stay idle)
    std::atomic<u32> mActive{0};    // workers inside the job
    std::atomic<int> mSleepers{0};  // workers waiting for a post
    std::atomic<int> mSpinners{0};  // workers looking for one before they sleep
    std::atomic<bool> mbCallerWaits{false}; // the caller sleeps on mActive
    std::atomic<bool> mbStop{false};
    std::atomic<bool> mbTiming{false};
    std::atomic<u64> mJobNs{0};
    u64 mWorkerNsTaken = 0;
};

Pool& ThePool() {
    static Pool pool;
    if (pool.Count() == 0) {
        pool.SetCount(0);
    }
    return pool;
}

#ifdef QE_GX_DIRECT
// The planes of four attributes side by side (the vertices' values in
// v0, v1, v2) with GX_SetupTriangle's arithmetic: the vertices'
// differences in floats, the rest in doubles. g holds x10, x20, y10, y20,
// the determinant's inverse and the first vertex's pixel position. All
// four are stored, as out's twelve floats in a row.
QE_AVX2 void Planes4(__m128 v0, __m128 v1, __m128 v2, const double g[7], f32* out) {
    const __m256d d10 = _mm256_cvtps_pd(_mm_sub_ps(v1, v0)), d20 = _mm256_cvtps_pd(_mm_sub_ps(v2, v0));
    const __m256d x10 = _mm256_set1_pd(g[0]), x20 = _mm256_set1_pd(g[1]);
    const __m256d y10 = _mm256_set1_pd(g[2]), y20 = _mm256_set1_pd(g[3]), inv = _mm256_set1_pd(g[4]);
    const __m256d a = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(d10, y20), _mm256_mul_pd(d20, y10)), inv);
    const __m256d b = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(d20, x10), _mm256_mul_pd(d10, x20)), inv);
    const __m256d c = _mm256_sub_pd(_mm256_sub_pd(_mm256_cvtps_pd(v0), _mm256_mul_pd(a, _mm256_set1_pd(g[5]))),
                                    _mm256_mul_pd(b, _mm256_set1_pd(g[6])));
    const __m128 fa = _mm256_cvtpd_ps(a), fb = _mm256_cvtpd_ps(b), fc = _mm256_cvtpd_ps(c);
    // a0 b0 c0 a1, b1 c1 a2 b2, c2 a3 b3 c3.
    const __m128 ab01 = _mm_unpacklo_ps(fa, fb), ab23 = _mm_unpackhi_ps(fa, fb);
    const __m128 c0a1 = _mm_shuffle_ps(fc, ab01, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 b1c1 = _mm_shuffle_ps(ab01, fc, _MM_SHUFFLE(1, 1, 3, 3));
    const __m128 c2a3b3 = _mm_shuffle_ps(fc, ab23, _MM_SHUFFLE(3, 2, 2, 2));
    const __m128 b3c3 = _mm_shuffle_ps(ab23, fc, _MM_SHUFFLE(3, 3, 3, 3));
    _mm_storeu_ps(out, _mm_shuffle_ps(ab01, c0a1, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(b1c1, ab23, _MM_SHUFFLE(1, 0, 2, 0)));
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(c2a3b3, b3c3, _MM_SHUFFLE(2, 0, 2, 0)));
}
#endif

// Triangles a primitive makes before culling and clipping (two per line
// or point).
u32 TriangleCount(GXPrimitive prim, u32 count) {
    switch (prim) {
    case GX_TRIANGLES: return count / 3;
    case GX_QUADS: return count / 4 * 2;
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN: return count > 2 ? count - 2 : 0;
    case GX_LINES: return count / 2 * 2;
    case GX_LINESTRIP: return count > 1 ? (count - 1) * 2 : 0;
    default: return count * 2;
    }
}

// Splits the batch's blocks into transform jobs of a similar size.
void PlanJobs(Batch& b) {
    u32 numVerts = 0;
    for (int k = 0; k < b.numBlocks; k++) {
        numVerts += b.blocks[k].count;
    }
    u32 target = (numVerts + kMaxJobs - 1) / kMaxJobs;
    target = target > kJobVerts ? target : kJobVerts;
    b.numJobs = 0;
    u32 acc = 0;
    int first = 0;
    for (int k = 0; k < b.numBlocks; k++) {
        acc += b.blocks[k].count;
        if (acc >= target || k + 1 == b.numBlocks) {
            GeoJob& j = b.jobs[b.numJobs++];
            j.firstBlock = first;
            j.endBlock = k + 1;
            first = k + 1;
            acc = 0;
        }
    }
}

} // namespace

// A transform job's output: triangles are appended to its list with the
// raster state of the block being transformed.
struct GXTriSink {
    GeoJob* job;
    const RasterState* r;
    u16 state;
    int nAttr;
};

namespace {

// visit(tile, t) for each of the job's triangles t and each tile it
// falls on, in set-up order.
template <typename Visit> void ForEachTriTile(const GeoJob& j, Visit&& visit) {
    const u8* const tris = (const u8*)j.tris.data();
    for (u32 at = 0; at < j.triEnd;) {
        const Tri& t = *(const Tri*)(const void*)(tris + at);
        at += t.bytes;
        for (int ty = t.minY / kTile; ty <= t.maxY / kTile; ty++) {
            for (int tx = t.minX / kTile; tx <= t.maxX / kTile; tx++) {
                visit(ty * kTilesX + tx, t);
            }
        }
    }
}

// The job's triangles into its tile bins (a counting sort, so that the
// order within a tile stays the order of set-up).
void BinJob(GeoJob& j) {
    u32* start = j.start;
    memset(start, 0, sizeof(j.start));
    memset(j.touched, 0, sizeof(j.touched));
    u32 total = 0;
    ForEachTriTile(j, [&](int tile, const Tri&) { start[tile + 1]++; });
    for (int tile = 0; tile < kTiles; tile++) {
        if (start[tile + 1]) {
            j.touched[tile / 64] |= 1ull << (tile % 64);
        }
        u32 n = start[tile + 1];
        start[tile + 1] = total;
        total += n;
    }
    // start[t + 1] is now where tile t begins; filling moves it to its end.
    if (j.bin.size() < total) {
        j.bin.resize(total);
    }
    ForEachTriTile(j, [&](int tile, const Tri& t) { j.bin[start[tile + 1]++] = &t; });
}

void RunJob(Batch& b, int jobIndex) {
    GeoJob& j = b.jobs[jobIndex];
    j.triEnd = 0;
    for (int k = j.firstBlock; k < j.endBlock; k++) {
        const GeoBlock& g = b.blocks[k];
        const GXXfState& xf = b.xf[g.xf];
        GXTriSink sink{&j, &b.states[g.state], g.state, xf.nAttr};
        const u16* counts = g.numPrims > 1 ? b.runCount + g.firstRun : nullptr;
        GX_DecodeAndTransform(b.in[g.in], xf, g.prim, b.data.data() + g.data, g.count, counts, g.numPrims, sink);
    }
    BinJob(j);
}

// The tiles that some job put triangles on, those with many first: the
// batch ends with its slowest tile, which should not start last.
void TouchedTiles(Batch& b) {
    u64 any[kTileWords] = {};
    for (int k = 0; k < b.numJobs; k++) {
        for (int w = 0; w < kTileWords; w++) {
            any[w] |= b.jobs[k].touched[w];
        }
    }
    u32 tris[kTiles];
    u32 total = 0;
    b.numTouched = 0;
    for (int tile = 0; tile < kTiles; tile++) {
        if (any[tile / 64] & (1ull << (tile % 64))) {
            u32 n = 0;
            for (int k = 0; k < b.numJobs; k++) {
                n += b.jobs[k].start[tile + 1] - b.jobs[k].start[tile];
            }
            tris[b.numTouched] = n;
            total += n;
            b.touched[b.numTouched++] = (u16)tile;
        }
    }
    // Twice the mean or more goes to the front.
    u32 heavy = b.numTouched > 0 ? 2 * total / (u32)b.numTouched : 0;
    int front = 0;
    for (int i = 0; i < b.numTouched; i++) {
        if (tris[i] >= heavy) {
            std::swap(b.touched[i], b.touched[front]);
            std::swap(tris[i], tris[front]);
            front++;
        }
    }
}

// Empties a batch for queueing; the states it held are to be built again.
void StartFill(int index) {
    gFill = index;
    Batch& b = gBatch[gFill];
    b.dataSize = 0;
    b.numTris = 0;
    b.numIn = 0;
    b.numBlocks = 0;
    b.numRunCounts = 0;
    b.numXf = 0;
    b.numStates = 0;
    b.numJobs = 0;
    gXfDirty = true;
    GX_State().bRasterDirty = true;
}

// One job list for the workers: the transform jobs of one batch, then the
// tiles of the batch before it (either may be missing).
// Benchmarks' stage times (nanoseconds inside geometry and tile jobs,
// summed over threads), kept only while asked for.
std::atomic<bool> gbStageTiming{false};
std::atomic<u64> gStageNs[2];

inline u64 NowNs() {
    return (u64)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Launch(Batch* geo, Batch* tiles, bool bWait) {
    int numGeo = geo ? geo->numJobs : 0;
    int numTiles = tiles ? tiles->numTouched : 0;
    Pool& pool = ThePool();
    auto job = [geo, tiles, numGeo](int i) {
        const bool bTime = gbStageTiming.load(std::memory_order_relaxed);
        const u64 t0 = bTime ? NowNs() : 0;
        if (i < numGeo) {
            RunJob(*geo, i);
        } else {
            DrawTile(*tiles, tiles->touched[i - numGeo]);
        }
        if (bTime) {
            gStageNs[i < numGeo ? 0 : 1].fetch_add(NowNs() - t0, std::memory_order_relaxed);
        }
    };
    if (bWait) {
        pool.Run(numGeo + numTiles, job);
    } else {
        pool.RunAsync(numGeo + numTiles, job);
    }
}

// Hands the filled batch to the workers for its transform, with the tiles
// of the batch transformed before it, and starts filling the third.
void Kick() {
    Pool& pool = ThePool();
    // The caller joins in the running jobs rather than idle while they end.
    pool.Wait();
    Batch* tiles = nullptr;
    int free = (gFill + 1) % 3;
    if (gGeo >= 0) {
        tiles = &gBatch[gGeo];
        TouchedTiles(*tiles);
        free = 3 - gFill - gGeo;
    }
    Batch* geo = &gBatch[gFill];
    PlanJobs(*geo);
    Launch(geo, tiles, false);
    gGeo = gFill;
    StartFill(free);
}

// Rounded to the nearest, ties to even, as llrintf in the default mode (the
// library call is not inlined).
inline s64 Snap(f32 v) {
#if defined(__SSE2__) && defined(__x86_64__)
    return _mm_cvtss_si64(_mm_set_ss(v * 16.0f));
#else
    return (s64)llrintf(v * 16.0f);
#endif
}

// Far beyond the guard band; edge products of snapped positions this large
// stay well inside 64 bits.
constexpr f32 kMaxScreenCoord = 1 << 20;

} // namespace

void GX_SetRasterThreads(int count) {
    GX_RasterFlush();
    ThePool().SetCount(count);
}

int GX_GetRasterThreads() { return ThePool().Count(); }

void GX_RunJobs(int numJobs, void (*fn)(void* ctx, int job), void* ctx) {
    ThePool().Wait();
    ThePool().Run(numJobs, [fn, ctx](int job) { fn(ctx, job); });
}

void GX_SetDirectPixels(bool bOn) {
    GX_RasterFlush();
    gbDirectPixels = bOn;
    GX_State().bRasterDirty = true;
}

void GX_SetStageTiming(bool bOn) {
    gbStageTiming.store(bOn);
    ThePool().SetTiming(bOn);
}

void GX_TakeStageTimes(f64* geometryMs, f64* rasterMs) {
    *geometryMs = (f64)gStageNs[0].exchange(0) * 1e-6;
    *rasterMs = (f64)gStageNs[1].exchange(0) * 1e-6;
}

void GX_TakeWorkerTimes(f64* workerMs, f64* jobMs) {
    u64 worker = 0, job = 0;
    ThePool().TakeTimes(&worker, &job);
    *workerMs = (f64)worker * 1e-6;
    *jobMs = (f64)job * 1e-6;
}

void GX_TransformStateChanged() { gXfDirty = true; }

void GX_RasterFlush() {
    GX_RasterFlushDraws();
    if (gbCopiesWaiting) {
        GX_RunCopies();
    }
}

void GX_RasterFlushDraws() {
    ThePool().Wait();
    Batch* tiles = gGeo >= 0 ? &gBatch[gGeo] : nullptr;
    Batch* geo = gBatch[gFill].numBlocks > 0 ? &gBatch[gFill] : nullptr;
    if (tiles) {
        TouchedTiles(*tiles);
    }
    if (geo) {
        PlanJobs(*geo);
    }
    if (geo || tiles) {
        Launch(geo, tiles, true);
    }
    if (geo) {
        TouchedTiles(*geo);
        Launch(nullptr, geo, true);
    }
    gGeo = -1;
    StartFill(gFill);
}

// The same vertex input as the last one queued (the same loads in use).
inline bool SameInput(const GXVtxInput& a, const GXVtxInput& b) {
    return a.size == b.size && a.currentMtx == b.currentMtx && a.count == b.count &&
           memcmp(a.load, b.load, a.count * sizeof(GXAttrLoad)) == 0;
}

u8* GX_QueuePrimitive(GXPrimitive prim, const GXVtxInput& in, u32 count) {
    if (gbCopiesWaiting) {
        GX_RunCopies(); // they read the EFB this draws into
    }
    if (!gBatch[0].blocks) {
        for (Batch& b : gBatch) {
            b.data.resize(64 * 1024);
            b.in = new GXVtxInput[kMaxInputs];
            b.blocks = new GeoBlock[kMaxBlocks];
            b.runCount = new u16[kMaxRunCounts];
            b.xf = new GXXfState[kMaxXf];
            b.states = new RasterState[kMaxStates];
        }
    }
    // The blocks this primitive is transformed in.
    const u32 overlap = prim == GX_TRIANGLESTRIP ? 2 : (prim == GX_LINESTRIP ? 1 : 0);
    const bool bSplit = prim != GX_TRIANGLEFAN && count > kGXBlockVerts + overlap;
    const int numNew = bSplit ? (int)((count + kGXBlockVerts - 1) / kGXBlockVerts) : 1;
    GXState& s = GX_State();
    Batch* B = &gBatch[gFill];
    bool bNewIn = B->numIn == 0 || !SameInput(in, B->in[B->numIn - 1]);
    bool bNewXf = gXfDirty || B->numXf == 0;
    bool bNewState = s.bRasterDirty || B->numStates == 0;
    if (B->numBlocks > 0) {
        bool bFull = B->numBlocks + numNew > kMaxBlocks || B->numTris >= kMaxTris ||
                     (bNewIn && B->numIn == kMaxInputs) || (bNewXf && B->numXf == kMaxXf) ||
                     (bNewState && B->numStates == kMaxStates);
        // With workers, a batch goes as soon as they are free, so that its
        // tiles are drawn while the next is queued; without, only when full
        // (each batch walks every tile it touches).
        const bool bEarly = ThePool().Count() > 1 && B->numTris >= kKickTris && ThePool().Finished();
        if (bFull || bEarly) {
            Kick();
            B = &gBatch[gFill];
            bNewIn = bNewXf = bNewState = true;
        }
    }
    u32 bytes = count * in.size;
    if (B->data.size() < B->dataSize + bytes) {
        B->data.resize((B->dataSize + bytes) * 2);
    }
    if (bNewIn) {
        GXVtxInput& d = B->in[B->numIn++];
        d.size = in.size;
        d.currentMtx = in.currentMtx;
        d.count = in.count;
        d.decoder = in.decoder;
        memcpy(d.load, in.load, in.count * sizeof(GXAttrLoad));
    }
    const GXXfRows rows = GX_XfRowsOf(s, in);
    if (bNewXf) {
        GX_SnapshotXf(s, B->xf[B->numXf++], rows);
        gXfDirty = false;
    } else {
        GX_AddXfRows(s, B->xf[B->numXf - 1], rows);
    }
    if (bNewState) {
        // A state set again as it was keeps its place, so that the draw may
        // join the last one's run and the tiles switch states less.
        const RasterState& built = BuildState();
        s.bRasterDirty = false;
        if (B->numStates > 0 && SameState(built, B->states[B->numStates - 1])) {
            bNewState = false;
        } else {
            CopyState(B->states[B->numStates++], built);
        }
    }
    GeoBlock* last = B->numBlocks > 0 ? &B->blocks[B->numBlocks - 1] : nullptr;
    if (!bNewIn && !bNewXf && !bNewState && last && last->bWhole && last->prim == prim &&
        last->count + count <= kGXBlockVerts && B->numRunCounts + 2 <= kMaxRunCounts) {
        // Joins the run the last block is (or starts one with it).
        if (last->numPrims == 1) {
            last->firstRun = B->numRunCounts;
            B->runCount[B->numRunCounts++] = (u16)last->count;
        }
        B->runCount[B->numRunCounts++] = (u16)count;
        last->numPrims++;
        last->count += count;
        u8* room = B->data.data() + B->dataSize;
        B->dataSize += bytes;
        B->numTris += TriangleCount(prim, count);
        return room;
    }
    for (int k = 0; k < numNew; k++) {
        // A block after the first starts with the vertices it repeats.
        u32 first = bSplit ? k * kGXBlockVerts : 0;
        u32 from = k > 0 ? first - overlap : first;
        u32 end = bSplit && count - first > kGXBlockVerts ? first + kGXBlockVerts : count;
        GeoBlock& g = B->blocks[B->numBlocks++];
        g.prim = prim;
        g.data = B->dataSize + from * in.size;
        g.count = end - from;
        g.in = (u16)(B->numIn - 1);
        g.xf = (u16)(B->numXf - 1);
        g.state = (u16)(B->numStates - 1);
        g.bWhole = !bSplit;
        g.firstRun = 0;
        g.numPrims = 1;
    }
    u8* room = B->data.data() + B->dataSize;
    B->dataSize += bytes;
    B->numTris += TriangleCount(prim, count);
    return room;
}

void GX_SetupTriangle(GXTriSink& sink, const GXScreenVtx& va, const GXScreenVtx& vb, const GXScreenVtx& vc) {
    // Clipping keeps positions within the guard band; one that is not a
    // number, or that clipping of huge coordinates left far outside, would
    // overflow the fixed-point edge arithmetic: the triangle is dropped.
    for (const GXScreenVtx* p : {&va, &vb, &vc}) {
        if (!(fabsf(p->x) < kMaxScreenCoord && fabsf(p->y) < kMaxScreenCoord)) {
            return;
        }
    }
    const RasterState& r = *sink.r;
    const GXScreenVtx* v[3] = {&va, &vb, &vc};
    s64 X[3], Y[3];
    for (int i = 0; i < 3; i++) {
        X[i] = Snap(v[i]->x);
        Y[i] = Snap(v[i]->y);
    }
    // Make the inside positive: area in y-down pixels.
    s64 area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    s64 minX = X[0] < X[1] ? (X[0] < X[2] ? X[0] : X[2]) : (X[1] < X[2] ? X[1] : X[2]);
    s64 maxX = X[0] > X[1] ? (X[0] > X[2] ? X[0] : X[2]) : (X[1] > X[2] ? X[1] : X[2]);
    s64 minY = Y[0] < Y[1] ? (Y[0] < Y[2] ? Y[0] : Y[2]) : (Y[1] < Y[2] ? Y[1] : Y[2]);
    s64 maxY = Y[0] > Y[1] ? (Y[0] > Y[2] ? Y[0] : Y[2]) : (Y[1] > Y[2] ? Y[1] : Y[2]);
    // Pixels whose centres may be inside.
    int px0 = (int)((minX - 8 + 15) >> 4), px1 = (int)((maxX - 8) >> 4);
    int py0 = (int)((minY - 8 + 15) >> 4), py1 = (int)((maxY - 8) >> 4);
    px0 = px0 < r.scissor[0] ? r.scissor[0] : px0;
    py0 = py0 < r.scissor[1] ? r.scissor[1] : py0;
    px1 = px1 > r.scissor[2] - 1 ? r.scissor[2] - 1 : px1;
    py1 = py1 > r.scissor[3] - 1 ? r.scissor[3] - 1 : py1;
    if (px0 > px1 || py0 > py1) {
        return;
    }
    GeoJob& job = *sink.job;
    const u32 bytes = r.triBytes;
    if (job.triEnd + bytes > job.tris.size() * sizeof(u64)) {
        job.tris.resize(job.tris.size() < 4096 ? 4096 : job.tris.size() * 2);
    }
    Tri& t = *new ((u8*)job.tris.data() + job.triEnd) Tri;
    t.minX = px0, t.maxX = px1, t.minY = py0, t.maxY = py1;
    t.state = sink.state;
    t.bytes = (u16)bytes;
    for (int i = 0; i < 3; i++) {
        int j = (i + 1) % 3;
        // E = (Xj - Xi)(py - Yi) - (Yj - Yi)(px - Xi), px = 16 x + 8.
        s64 dx = X[j] - X[i], dy = Y[j] - Y[i];
        Edge& e = t.e[i];
        e.a = -dy * 16;
        e.b = dx * 16;
        e.c = dx * (8 - Y[i]) - dy * (8 - X[i]);
        // With the inside positive, a top edge runs to the right and a left
        // edge runs up the screen.
        bool bTop = dy == 0 && dx > 0;
        bool bLeft = dy < 0;
        e.c -= (bTop || bLeft) ? 0 : 1;
        e.invA = e.a != 0 ? 1.0 / (double)(e.a < 0 ? -e.a : e.a) : 0.0;
    }
    // Attribute planes over pixel coordinates (centre offset folded in).
    f32 fx[3], fyv[3];
    for (int i = 0; i < 3; i++) {
        fx[i] = (f32)X[i] / 16.0f - 0.5f;
        fyv[i] = (f32)Y[i] / 16.0f - 0.5f;
    }
    double invDet = 256.0 / (double)area;
    double x10 = fx[1] - fx[0], x20 = fx[2] - fx[0], y10 = fyv[1] - fyv[0], y20 = fyv[2] - fyv[0];
    {
        double z0 = v[0]->z * 16777215.0, z1 = v[1]->z * 16777215.0, z2 = v[2]->z * 16777215.0;
        double a = ((z1 - z0) * y20 - (z2 - z0) * y10) * invDet;
        double b = ((z2 - z0) * x10 - (z1 - z0) * x20) * invDet;
        t.z[0] = a, t.z[1] = b, t.z[2] = z0 - a * fx[0] - b * fyv[0];
    }
    auto plane = [&](f32 a0, f32 a1, f32 a2, f32* out) {
        double a = ((a1 - a0) * y20 - (a2 - a0) * y10) * invDet;
        double b = ((a2 - a0) * x10 - (a1 - a0) * x20) * invDet;
        out[0] = (f32)a, out[1] = (f32)b, out[2] = (f32)(a0 - a * fx[0] - b * fyv[0]);
    };
    plane(v[0]->invW, v[1]->invW, v[2]->invW, t.w);
    int nAttr = sink.nAttr;
    t.nAttr = (u8)nAttr;
    int k = 0;
#ifdef QE_GX_DIRECT
    if (HostHasAvx2()) {
        const double g[7] = {x10, x20, y10, y20, invDet, fx[0], fyv[0]};
        for (; k + 4 <= nAttr; k += 4) {
            if ((r.attrUsed >> k) & 0xF) {
                Planes4(_mm_loadu_ps(v[0]->attr + k), _mm_loadu_ps(v[1]->attr + k), _mm_loadu_ps(v[2]->attr + k), g,
                        t.Attr(k));
            }
        }
        // The last one to three (a texture coordinate's s, t and q), padded
        // with zeros. Read one by one: the transform stored them so, and a
        // wider load would wait for the stores to land.
        const int left = nAttr - k;
        if (left > 0 && ((r.attrUsed >> k) & ((1u << left) - 1))) {
            __m128 tail[3];
            for (int i = 0; i < 3; i++) {
                const f32* a = v[i]->attr + k;
                tail[i] = _mm_setr_ps(a[0], left > 1 ? a[1] : 0.0f, left > 2 ? a[2] : 0.0f, 0.0f);
            }
            Planes4(tail[0], tail[1], tail[2], g, t.Attr(k));
        }
        k = nAttr;
    }
#endif
    for (; k < nAttr; k++) {
        if (r.attrUsed & (1u << k)) {
            plane(v[0]->attr[k], v[1]->attr[k], v[2]->attr[k], t.Attr(k));
        }
    }
    // The texture coordinates whose q is not the triangle's 1/w: the planes
    // the stages read at its pixels then include q.
    u32 qNotW = 0;
    for (u32 m = r.coords; m; m &= m - 1) {
        int c = __builtin_ctz(m);
        const f32* pq = t.Attr(kAttrTex + 3 * c + 2);
        if (!(pq[0] == t.w[0] && pq[1] == t.w[1] && pq[2] == t.w[2])) {
            qNotW |= 1u << c;
        }
    }
    t.qNotW = (u8)qNotW;
    job.triEnd += bytes;
}

} // namespace plat
