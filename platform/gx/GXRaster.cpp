// Rasteriser and pixel pipeline: queued draws are decoded, transformed,
// set up and binned into 64 x 64 tiles on worker threads, a run of draws
// per job, then drawn tile by tile on worker threads. Each tile draws its
// triangles in submission order (job after job) on one thread, so the
// picture does not depend on the number of threads.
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
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The usual textured draw has eight-pixel code for hosts with 256-bit
// registers, chosen at run time.
#include <immintrin.h>
#define QE_GX_DIRECT 1
#endif

#include "platform/gx/GXInternal.h"

namespace plat {

namespace {

constexpr int kTile = 64;
constexpr int kTilesX = (GX_EFB_WIDTH + kTile - 1) / kTile;
constexpr int kTilesY = (GX_EFB_HEIGHT + kTile - 1) / kTile;
constexpr int kMaxStates = 1024;
// A batch of queued draws goes to the workers once it makes about this
// many triangles and they are done with the one before, while the caller
// queues the next ones (until then it grows, up to a full batch, rather
// than wait for their slowest tile); without workers too, so that its
// triangles are still in the cache when its tiles are drawn.
constexpr u32 kKickTris = 4096;
constexpr u32 kMaxTris = 16384;
constexpr int kMaxBlocks = 1024;
constexpr u32 kMaxRunCounts = 8192;
constexpr int kMaxXf = 256;
constexpr int kMaxInputs = 1024;
// Transform jobs: runs of blocks of at least this many vertices, at most
// kMaxJobs of them per batch.
constexpr u32 kJobVerts = 256;
constexpr int kMaxJobs = 64;
constexpr int kTiles = kTilesX * kTilesY;
constexpr int kAttrTex = 8;

struct TexBinding {
    const GXDecodedTex* tex;
    u8 wrapS, wrapT, minFilter, magFilter;
    bool bLod; // a level of detail is computed per pixel (the filters differ, or levels)
    f32 lodBias, minLod, maxLod;
};

struct StageProg {
    u8 colorIn[4], alphaIn[4];
    GXTevOpState colorOp, alphaOp;
    s32 konst[4]; // selected constant: r, g, b for colour, [3] for alpha
    s8 coord;     // texture coordinate or -1
    s8 map;       // bound texture or -1
    s8 ras;       // 0, 1: colour channel; -1: zero
    u8 rasSwap[4], texSwap[4];
    s8 ind;       // indirect stage warping the coordinate, or -1
    bool bIndSigned, bIndReplace;
    f32 indMtx[2][3]; // the matrix times 2^scale exponent (zero when off)
};

struct IndProg {
    s8 coord, map; // -1 when the stage has no coordinate or no texture
    f32 scaleS, scaleT;
};

struct Tri;

struct RasterState {
    int numStages;
    u8 regsRead;  // bit per TEV register some stage reads (its start value matters)
    u32 attrUsed; // bit per interpolated attribute some stage reads
    u16 triBytes; // a triangle's record with the planes up to the last of them
    bool bKonst[GX_MAX_TEVSTAGE];
    StageProg stage[GX_MAX_TEVSTAGE];
    s32 regInit[GX_MAX_TEVREG][4];
    TexBinding tex[GX_MAX_TEXMAP];
    bool bZCompare, bZUpdate, bZEarly;
    GXCompare zFunc;
    GXCompare alphaComp[2];
    u8 alphaRef[2];
    GXAlphaOp alphaOp;
    bool bAlphaTest;
    GXBlendMode blendType;
    GXBlendFactor blendSrc, blendDst;
    GXLogicOp logicOp;
    bool bColorUpdate, bAlphaUpdate, bDstAlpha;
    u8 dstAlpha;
    GXPixelFmt pixelFmt;
    GXFogType fogType;
    f32 fog[4];
    s32 fogColor[3];
    int scissor[4]; // x0, y0, x1, y1 (exclusive)
    IndProg ind[GX_MAX_INDTEXSTAGE];
    u8 indUsed;     // bit per indirect stage some TEV stage is warped through
    s8 zTexStage;   // the stage whose texel is the depth texture, or -1
    GXZTexOp zTexOp;
    u32 zTexBias;
    // How tiles gather and shade this state's pixels: whether its one
    // stage modulates a texture by the colour (ModulatePacked), whether a
    // level of detail reads a triangle's plane slopes (its spans hold one
    // triangle each), the texture coordinates it reads, and those whose q
    // is read only where q is not the plane of 1/w (the triangles of a span
    // agree on which of them it is, and q is evaluated for those alone).
    bool bModulate;
    bool bSlopes;
    u8 coords;
    u8 qSkip;
    // Its triangles whose q is 1/w skip the span: DrawTileTri shades them
    // eight pixels at a time in registers (DirectTriangle), its one stage
    // being a modulation (kDirectModulate), the colour alone
    // (kDirectColour) or another plain one (kDirectStage, read through
    // directStage); 0 when they do not. directDraw is the form of
    // DirectTriangle made for the state.
    u8 direct;
    void (*directDraw)(const Tri& t, const RasterState& r, int xa, int ya, int yb, int w);
    struct DirectStage {
        // Per channel (r, g, b, then alpha) where the stage's inputs a, b,
        // c, d come from: 0 ... 3 the colour's channels, 4 ... 7 the
        // texel's, 8 + i the constant value[i].
        u8 src[4][4];
        s32 value[16];
        u8 numValues;
        bool bTex, bRas; // some input is a texel, the colour
    } directStage;
};

// A pixel centre is inside where a x + b y + c >= 0: c is E's constant
// less the fill rule's bias (0 for top-left edges, 1 otherwise).
struct Edge {
    s64 a, b, c; // E(x, y) = a x + b y + c at pixel centres
    double invA; // 1 / |a| (0 when a is), for the rows' covered runs
};

// A set-up triangle. Its record is followed by the planes of its state's
// attributes up to the last one the state reads (Attr; RasterState's
// triBytes long in all): a job's triangles lie one after the other, as
// long as their states need, so that the tiles read as few lines as the
// planes take.
struct Tri {
    Edge e[3];
    int minX, minY, maxX, maxY; // inclusive
    u16 state;                  // beside the bounds: read first, in one line
    u8 nAttr;
    u8 qNotW;                   // the state's texture coordinates whose q is not 1/w
    u16 bytes;                  // the record's length, planes included
    double z[3]; // plane: z = z0 x + z1 y + z2, 24-bit units
    f32 w[3];    // plane of 1/w
    // Attribute k's plane: a x + b y + c.
    const f32* Attr(int k) const { return (const f32*)(const void*)(this + 1) + 3 * k; }
    f32* Attr(int k) { return (f32*)(void*)(this + 1) + 3 * k; }
};

// One queued primitive block and the states it was queued under: a whole
// primitive, a part of a long one, or a run of short ones whose vertex
// counts are runCount[firstRun] on.
struct GeoBlock {
    GXPrimitive prim;
    u32 data, count; // the vertices' bytes in the batch's store
    u16 in, xf, state;
    bool bWhole;     // the whole of one primitive or a run: more may join
    u32 firstRun;
    u32 numPrims;    // more than one: a run
};

// What one transform job set up, in the order of its blocks, and its own
// tile bins: the triangles over tile t are bin[start[t]] to
// bin[start[t + 1] - 1], in the same order.
constexpr int kTileWords = (kTilesX * kTilesY + 63) / 64;
struct GeoJob {
    int firstBlock, endBlock;
    std::vector<u64> tris; // the triangles' records, triEnd bytes
    u32 triEnd = 0;
    std::vector<const Tri*> bin;
    u32 start[kTilesX * kTilesY + 1];
    u64 touched[kTileWords]; // bit per tile with triangles
};

// Queued draws, their states and the triangles set up from them. A batch
// is filled by the caller, then transformed, set up and binned on the
// workers, and drawn on the workers while the next batch is transformed:
// three of them rotate.
struct Batch {
    std::vector<u8> data; // the queued vertices, indexed data copied in
    u32 dataSize = 0;
    u32 numTris = 0; // as counted before culling and clipping
    GXVtxInput* in = nullptr;
    int numIn = 0;
    GeoBlock* blocks = nullptr;
    int numBlocks = 0;
    u16* runCount = nullptr;
    u32 numRunCounts = 0;
    GXXfState* xf = nullptr;
    int numXf = 0;
    RasterState* states = nullptr;
    int numStates = 0;
    GeoJob jobs[kMaxJobs + 1];
    int numJobs = 0;
    // The tiles with triangles, for the workers' job list.
    u16 touched[kTiles];
    int numTouched = 0;
};
Batch gBatch[3];
int gFill = 0;  // being queued by the caller
int gGeo = -1;  // transformed (or being transformed), not binned yet
bool gXfDirty = true;

// ---------------------------------------------------------------- threads

class Pool {
public:
    ~Pool() {
        mbStop.store(true);
        mPosted.fetch_add(1);
        mPosted.notify_all();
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
    // Without workers it runs at once.
    void RunAsync(int numJobs, std::function<void(int)> job) {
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
        const int wake = numJobs < helpers ? numJobs : helpers;
        mSlots.store(wake, std::memory_order_relaxed);
        // The job's number opens it and then posts it (never 0, which
        // stands for closed).
        u32 gen = mPosted.load(std::memory_order_relaxed) + 1;
        gen += gen == 0;
        mOpen.store(gen);
        mPosted.store(gen);
        // Workers still spinning from the last job see it at once. Sleeping
        // ones are woken all at once for a job most of them can help with
        // (one after the other, each a system call's latency behind the
        // one before, the last would come in long after the first); for a
        // few jobs one is, which wakes the next while places are left.
        if (mSleepers.load() > 0) {
            if (wake > 2) {
                mPosted.notify_all();
            } else {
                mPosted.notify_one();
            }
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
        for (int i = 0; i < kSpinChecks && mActive.load(std::memory_order_acquire) != 0; i++) {
            Pause();
        }
        for (int a; (a = mActive.load()) != 0;) {
            mActive.wait(a);
        }
    }
    // Runs job(tile) for every tile; the calling thread joins in.
    template <typename F> void Run(int numJobs, F&& job) {
        if (mCount <= 1 || numJobs <= 1) {
            for (int i = 0; i < numJobs; i++) {
                job(i);
            }
            return;
        }
        RunAsync(numJobs, [&job](int i) { job(i); });
        Wait();
    }

private:
    // A worker looks for the next job this many times (about 100
    // microseconds) before it sleeps: within a frame the batches follow
    // each other closely.
    static constexpr int kSpinChecks = 4096;
    static void Pause() {
#ifdef __SSE2__
        _mm_pause();
#else
        std::this_thread::yield();
#endif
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
            u32 now = mPosted.load(std::memory_order_acquire);
            for (int i = 0; i < kSpinChecks && now == seen; i++) {
                Pause();
                now = mPosted.load(std::memory_order_acquire);
            }
            if (now == seen) {
                // Counted before the wait, which sleeps only while no job
                // has been posted since: a post that saw no sleeper came
                // before this count, so the wait returns at once.
                mSleepers.fetch_add(1);
                mPosted.wait(seen);
                mSleepers.fetch_sub(1);
                continue;
            }
            seen = now;
            if (mbStop.load()) {
                return;
            }
            mActive.fetch_add(1);
            if (mOpen.load() == seen && mSlots.fetch_sub(1) > 0) {
                if (mSlots.load(std::memory_order_relaxed) > 0 && mSleepers.load(std::memory_order_relaxed) > 0) {
                    mPosted.notify_one();
                }
                Work();
            }
            if (mActive.fetch_sub(1) == 1) {
                mActive.notify_one();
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
    std::atomic<int> mActive{0};    // workers inside the job
    std::atomic<int> mSleepers{0};  // workers waiting for a post
    std::atomic<bool> mbStop{false};
};

Pool& ThePool() {
    static Pool pool;
    if (pool.Count() == 0) {
        pool.SetCount(0);
    }
    return pool;
}

// ---------------------------------------------------------------- state

s32 KonstValue(const GXState& s, GXTevKColorSel sel, int channel) {
    static const s32 kFrac[8] = {255, 223, 191, 159, 128, 96, 64, 32};
    if (sel <= GX_TEV_KCSEL_1_8) {
        return kFrac[sel];
    }
    if (sel <= GX_TEV_KCSEL_K3) {
        const u8* k = &s.kColor[sel - GX_TEV_KCSEL_K0].r;
        return k[channel];
    }
    int n = sel - GX_TEV_KCSEL_K0_R;
    return (&s.kColor[n & 3].r)[n >> 2];
}

// The indirect part of the programme: which stages are warped, through
// which matrix, and what each indirect stage samples.
void BuildIndirect(const GXState& s, RasterState& r) {
    r.indUsed = 0;
    for (int i = 0; i < r.numStages; i++) {
        const GXTevStageState& t = s.tev[i];
        StageProg& p = r.stage[i];
        p.ind = -1;
        bool bWarp = t.indMtx != GX_ITM_OFF || t.indReplace;
        if (!bWarp || t.indStage >= s.numIndStages) {
            continue;
        }
        p.ind = (s8)t.indStage;
        p.bIndSigned = t.indSigned;
        p.bIndReplace = t.indReplace;
        memset(p.indMtx, 0, sizeof(p.indMtx));
        if (t.indMtx != GX_ITM_OFF) {
            const GXIndMtxState& m = s.indMtx[t.indMtx - GX_ITM_0];
            f32 scale = ldexpf(1.0f, m.scaleExp);
            for (int row = 0; row < 2; row++) {
                for (int col = 0; col < 3; col++) {
                    p.indMtx[row][col] = m.m[row][col] * scale;
                }
            }
        }
        r.indUsed |= (u8)(1u << t.indStage);
    }
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        const GXIndStageState& is = s.indStage[k];
        IndProg& ip = r.ind[k];
        ip.coord = (is.coord < GX_MAX_TEXCOORD && is.coord < s.numTexGens) ? (s8)is.coord : (s8)-1;
        ip.map = (is.map < GX_MAX_TEXMAP && s.texMap[is.map].bLoaded) ? (s8)is.map : (s8)-1;
        ip.scaleS = ldexpf(1.0f, -(int)is.scaleS);
        ip.scaleT = ldexpf(1.0f, -(int)is.scaleT);
    }
}

// A programme of one stage, with the colour's channels in order, that
// reads these inputs and adds without bias or scale.
bool IsOneStage(const RasterState& r, const u8 (&colorIn)[4], const u8 (&alphaIn)[4]) {
    const StageProg& p = r.stage[0];
    static const u8 kId[4] = {0, 1, 2, 3};
    auto plain = [](const GXTevOpState& o) {
        return o.op == GX_TEV_ADD && o.bias == GX_TB_ZERO && o.scale == GX_CS_SCALE_1;
    };
    return r.numStages == 1 && p.ras >= 0 && p.ind < 0 && memcmp(p.rasSwap, kId, 4) == 0 &&
           memcmp(p.colorIn, colorIn, 4) == 0 && memcmp(p.alphaIn, alphaIn, 4) == 0 && plain(p.colorOp) &&
           plain(p.alphaOp);
}

// A programme of one stage that modulates its texture by the rasterised
// colour (GX_MODULATE, the usual textured draw).
bool IsModulate(const RasterState& r) {
    const StageProg& p = r.stage[0];
    static const u8 kId[4] = {0, 1, 2, 3};
    static const u8 kC[4] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO};
    static const u8 kA[4] = {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO};
    return IsOneStage(r, kC, kA) && p.coord >= 0 && p.map >= 0 && r.tex[p.map].tex &&
           memcmp(p.texSwap, kId, 4) == 0 && r.zTexStage < 0;
}

// A state with a texture whose level of detail is computed reads the
// slopes of a triangle's planes.
bool NeedsSlopes(const RasterState& r) {
    for (int s = 0; s < r.numStages; s++) {
        const StageProg& p = r.stage[s];
        if (p.coord >= 0 && p.map >= 0 && r.tex[p.map].bLod) {
            return true;
        }
    }
    return false;
}

// Whether states may take the direct path (tests compare it with the
// general one); read as states are built, on the caller's thread.
bool gbDirectPixels = true;
#ifdef QE_GX_DIRECT
u8 DirectKind(RasterState& r);
void DirectDrawOf(RasterState& r);
#endif

void BuildState(RasterState& r) {
    const GXState& s = GX_State();
    r.numStages = s.numTevStages < 1 ? 1 : (s.numTevStages > 16 ? 16 : s.numTevStages);
    for (int i = 0; i < r.numStages; i++) {
        const GXTevStageState& t = s.tev[i];
        StageProg& p = r.stage[i];
        memcpy(p.colorIn, t.colorIn, 4);
        memcpy(p.alphaIn, t.alphaIn, 4);
        p.colorOp = t.colorOp;
        p.alphaOp = t.alphaOp;
        for (int c = 0; c < 3; c++) {
            p.konst[c] = KonstValue(s, t.kcsel, c);
        }
        // Alpha selectors name no colour constant: K0..K3 read their alpha.
        GXTevKAlphaSel ka = t.kasel;
        if (ka >= GX_TEV_KCSEL_K0 && ka <= GX_TEV_KCSEL_K3) {
            ka = (GXTevKAlphaSel)(GX_TEV_KCSEL_K0_A + (ka - GX_TEV_KCSEL_K0));
        }
        p.konst[3] = KonstValue(s, ka, 3);
        p.coord = (t.coord < GX_MAX_TEXCOORD && t.coord < s.numTexGens) ? (s8)t.coord : (s8)-1;
        p.map = (t.map < GX_MAX_TEXMAP && s.texMap[t.map].bLoaded) ? (s8)t.map : (s8)-1;
        switch (t.color) {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0: p.ras = 0; break;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1: p.ras = 1; break;
        default: p.ras = -1; break;
        }
        memcpy(p.rasSwap, s.swapTable[t.rasSwap], 4);
        memcpy(p.texSwap, s.swapTable[t.texSwap], 4);
    }
    for (int g = 0; g < GX_MAX_TEVREG; g++) {
        for (int c = 0; c < 4; c++) {
            r.regInit[g][c] = s.tevReg[g][c];
        }
    }
    // Registers that some stage reads before an earlier one wrote that
    // half (colour or alpha) start with their set value; only those need
    // filling per batch (every stage writes both its outputs at every
    // pixel, and the last stage's are the pixel's colour).
    r.regsRead = 0;
    u8 colourSet = 0, alphaSet = 0;
    for (int i = 0; i < r.numStages; i++) {
        const StageProg& p = r.stage[i];
        r.bKonst[i] = false;
        for (int k = 0; k < 4; k++) {
            u8 c = p.colorIn[k], a = p.alphaIn[k];
            if (c <= GX_CC_A2 && !(((c & 1) ? alphaSet : colourSet) & (1u << (c / 2)))) {
                r.regsRead |= (u8)(1u << (c / 2));
            }
            if (a <= GX_CA_A2 && !(alphaSet & (1u << a))) {
                r.regsRead |= (u8)(1u << a);
            }
            r.bKonst[i] |= c == GX_CC_KONST || a == GX_CA_KONST;
        }
        colourSet |= (u8)(1u << p.colorOp.out);
        alphaSet |= (u8)(1u << p.alphaOp.out);
    }
    BuildIndirect(s, r);
    r.attrUsed = 0;
    for (int i = 0; i < r.numStages; i++) {
        const StageProg& p = r.stage[i];
        if (p.ras >= 0) {
            r.attrUsed |= 0xFu << (4 * p.ras);
        }
        if (p.coord >= 0 && p.map >= 0) {
            r.attrUsed |= 0x7u << (kAttrTex + 3 * p.coord);
        }
    }
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        if ((r.indUsed & (1u << k)) && r.ind[k].coord >= 0) {
            r.attrUsed |= 0x7u << (kAttrTex + 3 * r.ind[k].coord);
        }
    }
    for (int m = 0; m < GX_MAX_TEXMAP; m++) {
        TexBinding& b = r.tex[m];
        b.tex = nullptr;
        b.bLod = false;
        bool bUsed = false;
        for (int i = 0; i < r.numStages; i++) {
            bUsed |= r.stage[i].map == m;
        }
        for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
            bUsed |= (r.indUsed & (1u << k)) && r.ind[k].map == m;
        }
        if (!bUsed) {
            continue;
        }
        const GXTexObj& o = s.texMap[m].obj;
        b.tex = GX_DecodeTexture(o);
        b.wrapS = o.wrapS, b.wrapT = o.wrapT;
        b.minFilter = o.minFilter, b.magFilter = o.magFilter;
        b.bLod = b.tex && (b.minFilter != b.magFilter || b.tex->numLevels > 1);
        b.lodBias = o.lodBias / 256.0f;
        b.minLod = o.minLod / 256.0f;
        b.maxLod = o.maxLod / 256.0f;
    }
    r.bZCompare = s.zCompare;
    r.bZUpdate = s.zUpdate;
    // A depth texture is only known after texturing.
    const bool bZTex = (s.zTexOp == GX_ZT_ADD || s.zTexOp == GX_ZT_REPLACE) && s.zTexFmt == GX_TF_Z24X8;
    r.zTexStage = -1;
    if (bZTex && r.stage[r.numStages - 1].coord >= 0 && r.stage[r.numStages - 1].map >= 0) {
        r.zTexStage = (s8)(r.numStages - 1);
    }
    r.zTexOp = s.zTexOp;
    r.zTexBias = s.zTexBias;
    r.bZEarly = s.zCompLoc && !bZTex;
    r.zFunc = s.zFunc;
    r.alphaComp[0] = s.alphaComp[0], r.alphaComp[1] = s.alphaComp[1];
    r.alphaRef[0] = s.alphaRef[0], r.alphaRef[1] = s.alphaRef[1];
    r.alphaOp = s.alphaOp;
    r.bAlphaTest = !(s.alphaComp[0] == GX_ALWAYS && s.alphaComp[1] == GX_ALWAYS &&
                     (s.alphaOp == GX_AOP_AND || s.alphaOp == GX_AOP_OR));
    r.blendType = s.blendType;
    r.blendSrc = s.blendSrc, r.blendDst = s.blendDst;
    r.logicOp = s.logicOp;
    r.bColorUpdate = s.colorUpdate, r.bAlphaUpdate = s.alphaUpdate;
    r.bDstAlpha = s.dstAlphaEnable;
    r.dstAlpha = s.dstAlpha;
    r.pixelFmt = s.pixelFmt;
    r.fogType = s.fogType;
    memcpy(r.fog, s.fog, sizeof(r.fog));
    r.fogColor[0] = s.fogColor.r, r.fogColor[1] = s.fogColor.g, r.fogColor[2] = s.fogColor.b;
    int x0 = (int)s.scissor[0], y0 = (int)s.scissor[1];
    r.scissor[0] = x0 < 0 ? 0 : x0;
    r.scissor[1] = y0 < 0 ? 0 : y0;
    r.scissor[2] =
        (int)(s.scissor[0] + s.scissor[2]) > GX_EFB_WIDTH ? GX_EFB_WIDTH : (int)(s.scissor[0] + s.scissor[2]);
    r.scissor[3] =
        (int)(s.scissor[1] + s.scissor[3]) > GX_EFB_HEIGHT ? GX_EFB_HEIGHT : (int)(s.scissor[1] + s.scissor[3]);
    // Set-up writes planes four attributes at a time: a record has room up
    // to the end of the four that hold the last attribute read.
    const int planes = r.attrUsed ? (32 - __builtin_clz(r.attrUsed) + 3) / 4 * 4 : 0;
    r.triBytes = (u16)(sizeof(Tri) + 3 * sizeof(f32) * planes);
    r.bModulate = IsModulate(r);
    r.bSlopes = NeedsSlopes(r);
    r.coords = 0;
    for (int c = 0; c < 8; c++) {
        if (r.attrUsed & (7u << (kAttrTex + 3 * c))) {
            r.coords |= (u8)(1u << c);
        }
    }
    // Indirect stages and levels of detail read q everywhere.
    r.qSkip = r.bSlopes ? 0 : r.coords;
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        if ((r.indUsed & (1u << k)) && r.ind[k].coord >= 0) {
            r.qSkip &= (u8) ~(1u << r.ind[k].coord);
        }
    }
    r.direct = 0;
    r.directDraw = nullptr;
#ifdef QE_GX_DIRECT
    if (gbDirectPixels && (r.direct = DirectKind(r)) != 0) {
        DirectDrawOf(r);
    }
#endif
}

// ---------------------------------------------------------------- pixels

inline bool Compare(GXCompare f, s32 a, s32 b) {
    switch (f) {
    case GX_NEVER: return false;
    case GX_LESS: return a < b;
    case GX_EQUAL: return a == b;
    case GX_LEQUAL: return a <= b;
    case GX_GREATER: return a > b;
    case GX_NEQUAL: return a != b;
    case GX_GEQUAL: return a >= b;
    case GX_ALWAYS: return true;
    }
    return true;
}

#ifdef __SSE2__
// Compare on four signed lanes: all ones where it holds.
inline __m128i Compare4(GXCompare f, __m128i a, __m128i b) {
    const __m128i ones = _mm_set1_epi32(-1);
    switch (f) {
    case GX_NEVER: return _mm_setzero_si128();
    case GX_LESS: return _mm_cmpgt_epi32(b, a);
    case GX_EQUAL: return _mm_cmpeq_epi32(a, b);
    case GX_LEQUAL: return _mm_xor_si128(_mm_cmpgt_epi32(a, b), ones);
    case GX_GREATER: return _mm_cmpgt_epi32(a, b);
    case GX_NEQUAL: return _mm_xor_si128(_mm_cmpeq_epi32(a, b), ones);
    case GX_GEQUAL: return _mm_xor_si128(_mm_cmpgt_epi32(b, a), ones);
    case GX_ALWAYS: break;
    }
    return ones;
}
#endif

// A batch of covered pixels inside one tile, of one triangle or of several
// in a row with the same state, shaded together so that every stage runs
// over long arrays. Its pixels are distinct (a triangle that covers one
// again starts a new batch), so shading them together is shading them in
// draw order. The planes are evaluated at each triangle's pixels once
// they are added, four at a time: the arrays filled then have room for a
// last group of four beyond the pixels.
constexpr int kBatch = 128;
constexpr int kBatchRoom = kBatch + 4;
struct Span {
    f32 fx[kBatchRoom], fy[kBatchRoom]; // pixel coordinates
    u32 at[kBatchRoom];                 // EFB index
    s32 reg[GX_MAX_TEVREG][4][kBatch];
    s32 ras[2][4][kBatch];
    s32 tex[4][kBatch];
    s32 konst[4][kBatch];
    f32 w[kBatchRoom]; // the plane of 1/w, then w
    f32 u[kBatch], v[kBatch], lod[kBatch];
    u32 z[kBatchRoom];
    u32 src[kBatch]; // the shaded pixels, r in the low byte
    u32 out[kBatch]; // the pixels as written
    u8 mask[kBatchRoom];
    s32 ind[GX_MAX_INDTEXSTAGE][3][kBatch]; // indirect texel: alpha, blue, green
    f32 attr[32][kBatchRoom];               // the attribute planes the stages read
    // What is being gathered: the pixel count, the covered pixels of each
    // row of the tile, the state, the coordinates whose q is not 1/w on
    // some triangle, and the triangle whose plane slopes the level of
    // detail needs (RasterState::bSlopes).
    int n = 0;
    u64 rows[kTile] = {};
    int state = -1;
    u32 qNotW = 0;
    const Tri* tri = nullptr;
};

const s32 kZero[kBatch] = {};
s32 kOne[kBatch];
s32 kHalf[kBatch];
struct ConstInit {
    ConstInit() {
        for (int i = 0; i < kBatch; i++) {
            kOne[i] = 255;
            kHalf[i] = 128;
        }
    }
} gConstInit;

// floor without a library call (the base instruction set has no rounding
// instruction).
// Floor for texel addressing. Coordinates far outside any texture (or NaN)
// are pinned, so the conversion stays defined and x + 1 cannot overflow.
inline int FastFloor(f32 v) {
    const f32 kLimit = 1073741824.0f; // 2^30
    v = v > -kLimit ? v : -kLimit;    // NaN ends here too
    v = v < kLimit ? v : kLimit;
    int i = (int)v;
    return i - (v < (f32)i);
}

inline int WrapCoord(int i, int size, u8 mode) {
    switch (mode) {
    case GX_REPEAT: return (size & (size - 1)) == 0 ? (i & (size - 1)) : ((i % size) + size) % size;
    case GX_MIRROR: {
        int p = ((i % (2 * size)) + 2 * size) % (2 * size);
        return p < size ? p : 2 * size - 1 - p;
    }
    default: return i < 0 ? 0 : (i >= size ? size - 1 : i);
    }
}

// The four texels (top left, top right, bottom left, bottom right) and
// the weights in 1/256 of a bilinear sample.
inline void BilinearTexels(const u32* img, int w, int h, f32 u, f32 v, u8 ws, u8 wt, u32* t, u32* ax, u32* ay) {
    int fu = FastFloor((u * w - 0.5f) * 256.0f);
    int fv = FastFloor((v * h - 0.5f) * 256.0f);
    int x0 = fu >> 8, y0 = fv >> 8;
    *ax = (u32)(fu & 255), *ay = (u32)(fv & 255);
    int xa = WrapCoord(x0, w, ws), xb = WrapCoord(x0 + 1, w, ws);
    int ya = WrapCoord(y0, h, wt), yb = WrapCoord(y0 + 1, h, wt);
    t[0] = img[ya * w + xa], t[1] = img[ya * w + xb], t[2] = img[yb * w + xa], t[3] = img[yb * w + xb];
}

#ifdef __SSE2__
inline u32 BlendTexels(u32 t00, u32 t10, u32 t01, u32 t11, u32 ax, u32 ay);
#endif

inline u32 Bilinear(const u32* img, int w, int h, f32 u, f32 v, u8 ws, u8 wt) {
    u32 t[4], ax, ay;
    BilinearTexels(img, w, h, u, v, ws, wt, t, &ax, &ay);
#ifdef __SSE2__
    return BlendTexels(t[0], t[1], t[2], t[3], ax, ay);
#else
    const u32 t00 = t[0], t10 = t[1], t01 = t[2], t11 = t[3];
    u32 out = 0;
    for (int c = 0; c < 32; c += 8) {
        u32 a = (t00 >> c) & 255, b = (t10 >> c) & 255, d = (t01 >> c) & 255, e = (t11 >> c) & 255;
        u32 top = a * (256 - ax) + b * ax;
        u32 bot = d * (256 - ax) + e * ax;
        u32 val = (top * (256 - ay) + bot * ay + 32768) >> 16;
        out |= val << c;
    }
    return out;
#endif
}

inline u32 Nearest(const u32* img, int w, int h, f32 u, f32 v, u8 ws, u8 wt) {
    int x = WrapCoord(FastFloor(u * w), w, ws);
    int y = WrapCoord(FastFloor(v * h), h, wt);
    return img[y * w + x];
}

u32 SampleLevel(const GXDecodedTex& t, int level, bool bLinear, f32 u, f32 v, u8 ws, u8 wt) {
    const u32* img = t.level[level];
    return bLinear ? Bilinear(img, t.w[level], t.h[level], u, v, ws, wt)
                   : Nearest(img, t.w[level], t.h[level], u, v, ws, wt);
}

u32 Sample(const TexBinding& b, f32 u, f32 v, f32 lod) {
    const GXDecodedTex& t = *b.tex;
    if (!(lod > 0.0f)) { // not a number too: the level conversions below want 0..maxL
        return SampleLevel(t, 0, b.magFilter != GX_NEAR, u, v, b.wrapS, b.wrapT);
    }
    u8 f = b.minFilter;
    bool bLinear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR || f == GX_LINEAR || t.numLevels <= 1) {
        return SampleLevel(t, 0, bLinear, u, v, b.wrapS, b.wrapT);
    }
    f32 maxL = (f32)(t.numLevels - 1);
    if (lod > maxL) {
        lod = maxL;
    }
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
        return SampleLevel(t, (int)(lod + 0.5f), bLinear, u, v, b.wrapS, b.wrapT);
    }
    int l0 = (int)lod;
    int l1 = l0 + 1 < t.numLevels ? l0 + 1 : l0;
    u32 frac = (u32)((lod - (f32)l0) * 256.0f);
    u32 a = SampleLevel(t, l0, bLinear, u, v, b.wrapS, b.wrapT);
    u32 c = SampleLevel(t, l1, bLinear, u, v, b.wrapS, b.wrapT);
    u32 out = 0;
    for (int k = 0; k < 32; k += 8) {
        u32 x = (a >> k) & 255, y = (c >> k) & 255;
        out |= ((x * (256 - frac) + y * frac + 128) >> 8) << k;
    }
    return out;
}

#ifdef __SSE2__
// The bilinear weighting of Bilinear on all four channels at once, exact:
// the horizontal sums fit 16 bits (at most 255 * 256), the vertical ones
// are formed in 32 bits from the low and high halves of the products.
inline u32 BlendTexels(u32 t00, u32 t10, u32 t01, u32 t11, u32 ax, u32 ay) {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)t00), _mm_cvtsi32_si128((int)t10)), zero);
    __m128i bot = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)t01), _mm_cvtsi32_si128((int)t11)), zero);
    __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16((short)(256 - ax)), _mm_set1_epi16((short)ax));
    top = _mm_mullo_epi16(top, wx);
    bot = _mm_mullo_epi16(bot, wx);
    top = _mm_add_epi16(top, _mm_srli_si128(top, 8));
    bot = _mm_add_epi16(bot, _mm_srli_si128(bot, 8));
    __m128i tb = _mm_unpacklo_epi64(top, bot);
    __m128i wy = _mm_unpacklo_epi64(_mm_set1_epi16((short)(256 - ay)), _mm_set1_epi16((short)ay));
    __m128i lo = _mm_mullo_epi16(tb, wy), hi = _mm_mulhi_epu16(tb, wy);
    __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32768)), 16);
    sum = _mm_packs_epi32(sum, sum);
    return (u32)_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
}
#endif

#ifdef __SSE2__
// BlendTexels on four pixels at once (a texel of each in t00 ... t11, the
// weights 0 ... 255 in ax and ay), each channel in a 16-bit lane: the
// horizontal sums and the halves of the vertical products are the same
// integers.
inline __m128i BlendTexels4(__m128i t00, __m128i t10, __m128i t01, __m128i t11, __m128i ax, __m128i ay) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), round = _mm_set1_epi32(32768);
    // A pixel's weight in each of its four channels' lanes: pixels 0, 1
    // in the low register, 2, 3 in the high one.
    auto spread = [](__m128i w, __m128i* lo, __m128i* hi) {
        __m128i w16 = _mm_packs_epi32(w, w);
        w16 = _mm_unpacklo_epi16(w16, w16);
        *lo = _mm_unpacklo_epi32(w16, w16);
        *hi = _mm_unpackhi_epi32(w16, w16);
    };
    __m128i wx[2], wy[2];
    spread(ax, &wx[0], &wx[1]);
    spread(ay, &wy[0], &wy[1]);
    __m128i res[2];
    for (int h = 0; h < 2; h++) {
        auto half = [&](__m128i t) { return h ? _mm_unpackhi_epi8(t, zero) : _mm_unpacklo_epi8(t, zero); };
        __m128i iwx = _mm_sub_epi16(k256, wx[h]), iwy = _mm_sub_epi16(k256, wy[h]);
        __m128i top = _mm_add_epi16(_mm_mullo_epi16(half(t00), iwx), _mm_mullo_epi16(half(t10), wx[h]));
        __m128i bot = _mm_add_epi16(_mm_mullo_epi16(half(t01), iwx), _mm_mullo_epi16(half(t11), wx[h]));
        __m128i tl = _mm_mullo_epi16(top, iwy), th = _mm_mulhi_epu16(top, iwy);
        __m128i bl = _mm_mullo_epi16(bot, wy[h]), bh = _mm_mulhi_epu16(bot, wy[h]);
        __m128i s0 = _mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(bl, bh));
        __m128i s1 = _mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(bl, bh));
        s0 = _mm_srli_epi32(_mm_add_epi32(s0, round), 16);
        s1 = _mm_srli_epi32(_mm_add_epi32(s1, round), 16);
        res[h] = _mm_packs_epi32(s0, s1);
    }
    return _mm_packus_epi16(res[0], res[1]);
}
#endif

#ifdef __SSE2__
// A texture of power-of-two sides that repeats, for Pow2Index4.
struct Pow2Tex {
    const u32* img;
    __m128 fw, fh;       // the sides times 256
    __m128i mw, mh;      // the sides - 1
    __m128i rowShift;    // log2 of the width
};

inline Pow2Tex Pow2TexOf(const GXDecodedTex& t) {
    Pow2Tex p;
    p.img = t.level[0];
    p.fw = _mm_set1_ps((f32)t.w[0] * 256.0f), p.fh = _mm_set1_ps((f32)t.h[0] * 256.0f);
    p.mw = _mm_set1_epi32(t.w[0] - 1), p.mh = _mm_set1_epi32(t.h[0] - 1);
    p.rowShift = _mm_cvtsi32_si128(__builtin_ctz((unsigned)t.w[0]));
    return p;
}

// The bilinear sample's texel indices (top left, top right, bottom left,
// bottom right) and weights of four pixels: the texel positions in 1/256
// are FastFloor's, clamped and truncated and corrected in vector form, and
// a row's start is a shift.
inline void Pow2Index4(const Pow2Tex& p, __m128 u, __m128 v, __m128i idx[4], __m128i* wx, __m128i* wy) {
    const __m128 half = _mm_set1_ps(128.0f), lim = _mm_set1_ps(1073741824.0f), nlim = _mm_set1_ps(-1073741824.0f);
    const __m128i one = _mm_set1_epi32(1), k255 = _mm_set1_epi32(255);
    __m128 x = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(u, p.fw), half), nlim), lim);
    __m128 y = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(v, p.fh), half), nlim), lim);
    __m128i xi = _mm_cvttps_epi32(x), yi = _mm_cvttps_epi32(y);
    xi = _mm_add_epi32(xi, _mm_castps_si128(_mm_cmplt_ps(x, _mm_cvtepi32_ps(xi))));
    yi = _mm_add_epi32(yi, _mm_castps_si128(_mm_cmplt_ps(y, _mm_cvtepi32_ps(yi))));
    __m128i x0 = _mm_srai_epi32(xi, 8), y0 = _mm_srai_epi32(yi, 8);
    __m128i xa = _mm_and_si128(x0, p.mw), xb = _mm_and_si128(_mm_add_epi32(x0, one), p.mw);
    __m128i ya = _mm_sll_epi32(_mm_and_si128(y0, p.mh), p.rowShift);
    __m128i yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), p.mh), p.rowShift);
    idx[0] = _mm_add_epi32(ya, xa);
    idx[1] = _mm_add_epi32(ya, xb);
    idx[2] = _mm_add_epi32(yb, xa);
    idx[3] = _mm_add_epi32(yb, xb);
    *wx = _mm_and_si128(xi, k255);
    *wy = _mm_and_si128(yi, k255);
}

// The four pixels' samples from their indices and weights.
inline __m128i Pow2Texels4(const Pow2Tex& p, const __m128i idx[4], __m128i wx, __m128i wy) {
    __m128i t[4];
    for (int c = 0; c < 4; c++) {
        alignas(16) s32 q[4];
        _mm_store_si128((__m128i*)q, idx[c]);
        t[c] = _mm_set_epi32((int)p.img[q[3]], (int)p.img[q[2]], (int)p.img[q[1]], (int)p.img[q[0]]);
    }
    return BlendTexels4(t[0], t[1], t[2], t[3], wx, wy);
}
#endif

// One level for the whole batch (no level of detail): the common case.
void SampleBatch(const TexBinding& b, const f32* u, const f32* v, int n, u32* out) {
    const GXDecodedTex& t = *b.tex;
    const u32* img = t.level[0];
    int w = t.w[0], h = t.h[0];
    bool bPow2 = b.wrapS == GX_REPEAT && b.wrapT == GX_REPEAT && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    if (b.magFilter == GX_NEAR) {
        for (int i = 0; i < n; i++) {
            out[i] = Nearest(img, w, h, u[i], v[i], b.wrapS, b.wrapT);
        }
        return;
    }
    if (!bPow2) {
        int i = 0;
#ifdef __SSE2__
        // The texels one pixel at a time, weighted four at a time.
        for (; i + 4 <= n; i += 4) {
            alignas(16) u32 t[4][4], ax[4], ay[4];
            for (int k = 0; k < 4; k++) {
                u32 tk[4];
                BilinearTexels(img, w, h, u[i + k], v[i + k], b.wrapS, b.wrapT, tk, &ax[k], &ay[k]);
                t[0][k] = tk[0], t[1][k] = tk[1], t[2][k] = tk[2], t[3][k] = tk[3];
            }
            __m128i blend = BlendTexels4(_mm_load_si128((const __m128i*)t[0]), _mm_load_si128((const __m128i*)t[1]),
                                         _mm_load_si128((const __m128i*)t[2]), _mm_load_si128((const __m128i*)t[3]),
                                         _mm_load_si128((const __m128i*)ax), _mm_load_si128((const __m128i*)ay));
            _mm_storeu_si128((__m128i*)(out + i), blend);
        }
#endif
        for (; i < n; i++) {
            out[i] = Bilinear(img, w, h, u[i], v[i], b.wrapS, b.wrapT);
        }
        return;
    }
    const int mw = w - 1, mh = h - 1;
    const f32 fw = (f32)w * 256.0f, fh = (f32)h * 256.0f;
#ifdef __SSE2__
    // The four texels' indices and the weights four pixels at a time, then
    // the texels.
    const Pow2Tex pt = Pow2TexOf(t);
    __m128i idx[kBatch / 4][4], wx[kBatch / 4], wy[kBatch / 4];
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Pow2Index4(pt, _mm_loadu_ps(u + i), _mm_loadu_ps(v + i), idx[i / 4], &wx[i / 4], &wy[i / 4]);
    }
    for (int k = 0; k < i; k += 4) {
        _mm_storeu_si128((__m128i*)(out + k), Pow2Texels4(pt, idx[k / 4], wx[k / 4], wy[k / 4]));
    }
#else
    int i = 0;
#endif
    for (; i < n; i++) {
        int fu = FastFloor(u[i] * fw - 128.0f);
        int fv = FastFloor(v[i] * fh - 128.0f);
        int x0 = fu >> 8, y0 = fv >> 8;
        u32 ax = (u32)(fu & 255), ay = (u32)(fv & 255);
        int xa = x0 & mw, xb = (x0 + 1) & mw, ya = (y0 & mh) * w, yb = ((y0 + 1) & mh) * w;
        u32 t00 = img[ya + xa], t10 = img[ya + xb], t01 = img[yb + xa], t11 = img[yb + xb];
#ifdef __SSE2__
        out[i] = BlendTexels(t00, t10, t01, t11, ax, ay);
#else
        // Two channels at a time in 16-bit lanes.
        u32 r = 0;
        for (int c = 0; c < 2; c++) {
            u64 m = 0x00FF00FFull;
            u64 a = (t00 >> (8 * c)) & m, bb = (t10 >> (8 * c)) & m, d = (t01 >> (8 * c)) & m, e = (t11 >> (8 * c)) & m;
            u64 top = a * (256 - ax) + bb * ax; // 16.8 per lane
            u64 bot = d * (256 - ax) + e * ax;
            u64 lo = ((top & 0xFFFF) * (256 - ay) + (bot & 0xFFFF) * ay + 32768) >> 16;
            u64 hi = (((top >> 16) & 0xFFFF) * (256 - ay) + ((bot >> 16) & 0xFFFF) * ay + 32768) >> 16;
            r |= (u32)((lo & 255) | ((hi & 255) << 16)) << (8 * c);
        }
        out[i] = r;
#endif
    }
}

#ifdef __SSE2__
// TevArith's pixels four at a time, the same arithmetic: the lerp is one
// multiply-add of 16-bit pairs (a, b) and (256 - c, c). A zero a or d
// (the constant input) is left out, as are the unused scale paths.
// Returns the pixels done.
template <bool bAZero, bool bDZero, bool bNeg, bool bDiv>
int TevArith4(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, s32 bias, int shift, s32 lo,
              s32 hi) {
    const __m128i m255 = _mm_set1_epi32(255), k256 = _mm_set1_epi32(256), k1 = _mm_set1_epi32(1);
    const __m128i vBias = _mm_set1_epi32(bias * 256), vLo = _mm_set1_epi32(lo), vHi = _mm_set1_epi32(hi);
    const __m128i vShift = _mm_cvtsi32_si128(shift);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i vb = _mm_and_si128(_mm_loadu_si128((const __m128i*)(b + i)), m255);
        __m128i vc = _mm_and_si128(_mm_loadu_si128((const __m128i*)(c + i)), m255);
        vc = _mm_add_epi32(vc, _mm_and_si128(_mm_cmpeq_epi32(vc, m255), k1));
        __m128i ab = _mm_slli_epi32(vb, 16);
        if (!bAZero) {
            ab = _mm_or_si128(_mm_and_si128(_mm_loadu_si128((const __m128i*)(a + i)), m255), ab);
        }
        __m128i wc = _mm_or_si128(_mm_sub_epi32(k256, vc), _mm_slli_epi32(vc, 16));
        __m128i lerp = _mm_madd_epi16(ab, wc);
        if (bNeg) {
            lerp = _mm_sub_epi32(_mm_setzero_si128(), lerp);
        }
        __m128i v = _mm_add_epi32(lerp, vBias);
        if (!bDZero) {
            v = _mm_add_epi32(_mm_slli_epi32(_mm_loadu_si128((const __m128i*)(d + i)), 8), v);
        }
        if (bDiv) {
            v = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(256)), 9);
        } else {
            v = _mm_srai_epi32(_mm_add_epi32(_mm_sll_epi32(v, vShift), _mm_set1_epi32(128)), 8);
        }
        __m128i under = _mm_cmpgt_epi32(vLo, v);
        v = _mm_or_si128(_mm_and_si128(under, vLo), _mm_andnot_si128(under, v));
        __m128i over = _mm_cmpgt_epi32(v, vHi);
        v = _mm_or_si128(_mm_and_si128(over, vHi), _mm_andnot_si128(over, v));
        _mm_storeu_si128((__m128i*)(out + i), v);
    }
    return i;
}

template <bool bAZero, bool bDZero>
int TevArith4Op(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, bool bNeg, bool bDiv,
                s32 bias, int shift, s32 lo, s32 hi) {
    if (bNeg) {
        return bDiv ? TevArith4<bAZero, bDZero, true, true>(a, b, c, d, out, n, bias, shift, lo, hi)
                    : TevArith4<bAZero, bDZero, true, false>(a, b, c, d, out, n, bias, shift, lo, hi);
    }
    return bDiv ? TevArith4<bAZero, bDZero, false, true>(a, b, c, d, out, n, bias, shift, lo, hi)
                : TevArith4<bAZero, bDZero, false, false>(a, b, c, d, out, n, bias, shift, lo, hi);
}
#endif

// d +- lerp(a, b, c), with bias and scale, in 1/256 steps; c = 255 is 1.
void TevArith(const s32* a, const s32* b, const s32* c, const s32* d, s32* out, int n, const GXTevOpState& op) {
    s32 sign = op.op == GX_TEV_SUB ? -1 : 1;
    s32 bias = op.bias == GX_TB_ADDHALF ? 128 : (op.bias == GX_TB_SUBHALF ? -128 : 0);
    int shift = op.scale == GX_CS_SCALE_2 ? 1 : (op.scale == GX_CS_SCALE_4 ? 2 : 0);
    bool bDiv = op.scale == GX_CS_DIVIDE_2;
    s32 lo = op.clamp ? 0 : -1024, hi = op.clamp ? 255 : 1023;
    int i = 0;
#ifdef __SSE2__
    {
        const bool bNeg = sign < 0;
        if (a == kZero) {
            i = d == kZero ? TevArith4Op<true, true>(a, b, c, d, out, n, bNeg, bDiv, bias, shift, lo, hi)
                           : TevArith4Op<true, false>(a, b, c, d, out, n, bNeg, bDiv, bias, shift, lo, hi);
        } else {
            i = d == kZero ? TevArith4Op<false, true>(a, b, c, d, out, n, bNeg, bDiv, bias, shift, lo, hi)
                           : TevArith4Op<false, false>(a, b, c, d, out, n, bNeg, bDiv, bias, shift, lo, hi);
        }
    }
#endif
    for (; i < n; i++) {
        s32 ai = a[i] & 255, bi = b[i] & 255, ci = c[i] & 255;
        ci += ci == 255; // 255 is 1.0, 128 exactly one half
        s32 lerp = ai * (256 - ci) + bi * ci;
        s32 v = d[i] * 256 + sign * lerp + bias * 256;
        v = bDiv ? (v + 256) >> 9 : ((v << shift) + 128) >> 8;
        out[i] = v < lo ? lo : (v > hi ? hi : v);
    }
}

// d + (a OP b ? c : 0) with a, b packed by the caller.
void TevCompare(const s32* ka, const s32* kb, bool bEqual, const s32* c, const s32* d, s32* out, int n, bool bClamp) {
    s32 lo = bClamp ? 0 : -1024, hi = bClamp ? 255 : 1023;
    for (int i = 0; i < n; i++) {
        bool t = bEqual ? ka[i] == kb[i] : ka[i] > kb[i];
        s32 v = d[i] + (t ? (c[i] & 255) : 0);
        out[i] = v < lo ? lo : (v > hi ? hi : v);
    }
}

// Depth test and update in one pass (a span covers each pixel once, so
// testing and writing pixel by pixel is the same as two passes), with the
// comparison chosen outside the loop. Returns whether any pixel is left.
template <GXCompare F> bool DepthLoop(bool bUpdate, Span& sp, u32* zbuf, int n) {
    u8 any = 0;
    int i = 0;
#ifdef __SSE2__
    // Four pixels at once; the depths compare as signed words, as below,
    // and the lanes that fail or are masked keep the buffer's value (the
    // span's pixels are distinct and in the tile, so writing that back
    // changes nothing). Pixels side by side in a row (the usual case) are
    // read and written as one.
    const __m128i step = _mm_set_epi32(3, 2, 1, 0), zero = _mm_setzero_si128();
    int anyPass = 0;
    for (; i + 4 <= n; i += 4) {
        const u32* at = sp.at + i;
        __m128i vat = _mm_loadu_si128((const __m128i*)at);
        bool bRow = _mm_movemask_epi8(_mm_cmpeq_epi32(vat, _mm_add_epi32(_mm_set1_epi32((int)at[0]), step))) == 0xFFFF;
        u32 m4;
        memcpy(&m4, sp.mask + i, 4);
        __m128i m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)m4), zero), zero);
        __m128i z = _mm_loadu_si128((const __m128i*)(sp.z + i));
        __m128i zb = bRow ? _mm_loadu_si128((const __m128i*)(zbuf + at[0]))
                          : _mm_set_epi32((int)zbuf[at[3]], (int)zbuf[at[2]], (int)zbuf[at[1]], (int)zbuf[at[0]]);
        __m128i pass = _mm_and_si128(Compare4(F, z, zb), _mm_cmpgt_epi32(m, zero));
        if (bUpdate) {
            __m128i nz = _mm_or_si128(_mm_and_si128(pass, z), _mm_andnot_si128(pass, zb));
            if (bRow) {
                _mm_storeu_si128((__m128i*)(zbuf + at[0]), nz);
            } else {
                alignas(16) u32 w[4];
                _mm_store_si128((__m128i*)w, nz);
                zbuf[at[0]] = w[0], zbuf[at[1]] = w[1], zbuf[at[2]] = w[2], zbuf[at[3]] = w[3];
            }
        }
        __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(pass, pass), zero);
        m4 = (u32)_mm_cvtsi128_si32(bytes) & 0x01010101u;
        memcpy(sp.mask + i, &m4, 4);
        anyPass |= (int)m4;
    }
    any |= anyPass != 0;
#endif
    for (; i < n; i++) {
        if (!sp.mask[i]) {
            continue;
        }
        u32 at = sp.at[i], z = sp.z[i];
        if (!Compare(F, (s32)z, (s32)zbuf[at])) {
            sp.mask[i] = 0;
            continue;
        }
        if (bUpdate) {
            zbuf[at] = z;
        }
        any = 1;
    }
    return any != 0;
}

bool DepthTest(GXCompare f, bool bUpdate, Span& sp, u32* zbuf, int n) {
    switch (f) {
    case GX_NEVER: return DepthLoop<GX_NEVER>(bUpdate, sp, zbuf, n);
    case GX_LESS: return DepthLoop<GX_LESS>(bUpdate, sp, zbuf, n);
    case GX_EQUAL: return DepthLoop<GX_EQUAL>(bUpdate, sp, zbuf, n);
    case GX_LEQUAL: return DepthLoop<GX_LEQUAL>(bUpdate, sp, zbuf, n);
    case GX_GREATER: return DepthLoop<GX_GREATER>(bUpdate, sp, zbuf, n);
    case GX_NEQUAL: return DepthLoop<GX_NEQUAL>(bUpdate, sp, zbuf, n);
    case GX_GEQUAL: return DepthLoop<GX_GEQUAL>(bUpdate, sp, zbuf, n);
    case GX_ALWAYS: break;
    }
    return DepthLoop<GX_ALWAYS>(bUpdate, sp, zbuf, n);
}

// ------------------------------------------- indirect and depth textures

// The texels of every indirect stage that some TEV stage is warped
// through, as the matrices' three inputs (alpha, blue, green). A stage
// without a coordinate or texture reads zeros.
void SampleIndirect(const RasterState& r, Span& sp, int n) {
    for (int k = 0; k < GX_MAX_INDTEXSTAGE; k++) {
        if (!(r.indUsed & (1u << k))) {
            continue;
        }
        const IndProg& ip = r.ind[k];
        s32* in[3] = {sp.ind[k][0], sp.ind[k][1], sp.ind[k][2]};
        if (ip.coord < 0 || ip.map < 0 || !r.tex[ip.map].tex) {
            for (int c = 0; c < 3; c++) {
                memset(in[c], 0, sizeof(s32) * n);
            }
            continue;
        }
        const f32* S = sp.attr[kAttrTex + ip.coord * 3];
        const f32* T = sp.attr[kAttrTex + ip.coord * 3 + 1];
        const f32* Q = sp.attr[kAttrTex + ip.coord * 3 + 2];
        f32 u[kBatch], v[kBatch];
        u32 texels[kBatch];
        for (int i = 0; i < n; i++) {
            f32 iq = Q[i] != 0.0f ? 1.0f / Q[i] : 0.0f;
            u[i] = S[i] * iq * ip.scaleS;
            v[i] = T[i] * iq * ip.scaleT;
        }
        SampleBatch(r.tex[ip.map], u, v, n, texels);
        for (int i = 0; i < n; i++) {
            in[0][i] = (s32)(texels[i] >> 24);
            in[1][i] = (s32)((texels[i] >> 16) & 255);
            in[2][i] = (s32)((texels[i] >> 8) & 255);
        }
    }
}

// Adds a warped stage's offsets, in texels of its map (tw x th), to its
// normalised coordinates (or replaces them).
void WarpCoords(const StageProg& p, const Span& sp, int n, f32 tw, f32 th, f32* u, f32* v) {
    const s32* in[3] = {sp.ind[p.ind][0], sp.ind[p.ind][1], sp.ind[p.ind][2]};
    const s32 bias = p.bIndSigned ? 128 : 0;
    const f32(&m)[2][3] = p.indMtx;
    for (int i = 0; i < n; i++) {
        f32 a = (f32)(in[0][i] - bias), b = (f32)(in[1][i] - bias), c = (f32)(in[2][i] - bias);
        f32 ds = m[0][0] * a + m[0][1] * b + m[0][2] * c;
        f32 dt = m[1][0] * a + m[1][1] * b + m[1][2] * c;
        u[i] = (p.bIndReplace ? 0.0f : u[i]) + ds / tw;
        v[i] = (p.bIndReplace ? 0.0f : v[i]) + dt / th;
    }
}

// The depth texture: the last stage's texel read as Z24X8 replaces or is
// added to the fragment depth.
void DepthFromTexture(const RasterState& r, Span& sp, int n) {
    for (int i = 0; i < n; i++) {
        u32 tz = ((u32)sp.tex[0][i] << 16) | ((u32)sp.tex[1][i] << 8) | (u32)sp.tex[2][i];
        u32 z = (r.zTexOp == GX_ZT_REPLACE ? tz : sp.z[i] + tz) + r.zTexBias;
        sp.z[i] = z > 0xFFFFFFu ? 0xFFFFFFu : z;
    }
}

// v = clamp(v, 0, 255).
void ClampByte(s32* v, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        __m128i x = _mm_loadu_si128((const __m128i*)(v + i));
        x = _mm_and_si128(x, _mm_cmpgt_epi32(x, zero));
        __m128i over = _mm_cmpgt_epi32(x, top);
        _mm_storeu_si128((__m128i*)(v + i), _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, x)));
    }
#endif
    for (; i < n; i++) {
        v[i] = v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]);
    }
}

#ifdef __SSE2__
// ModulatePacked on four pixels: texels t, the colour's channels (each
// 0 ... 255 in a 32-bit lane) c0 ... c3.
inline __m128i Modulate4(__m128i t, __m128i c0, __m128i c1, __m128i c2, __m128i c3) {
    const __m128i lo8 = _mm_set1_epi32(0x00FF00FF), k255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
    const __m128i k128 = _mm_set1_epi16(128);
    __m128i trb = _mm_and_si128(t, lo8), tga = _mm_srli_epi16(t, 8);
    auto pair = [&](__m128i a, __m128i b) {
        __m128i c = _mm_or_si128(a, _mm_slli_epi32(b, 16));
        return _mm_add_epi16(c, _mm_and_si128(_mm_cmpeq_epi16(c, k255), one));
    };
    __m128i rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(trb, pair(c0, c2)), k128), 8);
    __m128i ga = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tga, pair(c1, c3)), k128), 8);
    return _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
}
#endif

// A modulating stage (IsModulate) straight into packed pixels: per
// channel (t c' + 128) >> 8 with c' = c + (c == 255), which is what
// TevArith gives for 0 + lerp(0, t, c) with neither bias nor scale, and
// what the clamps leave (it is 0 ... 255); two channels of a pixel at once
// in 16-bit lanes.
void ModulatePacked(const u32* texels, const s32* const ras[4], int n, u32* out) {
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        auto ch = [&](int k) { return _mm_loadu_si128((const __m128i*)(ras[k] + i)); };
        _mm_storeu_si128((__m128i*)(out + i),
                         Modulate4(_mm_loadu_si128((const __m128i*)(texels + i)), ch(0), ch(1), ch(2), ch(3)));
    }
#endif
    for (; i < n; i++) {
        u32 v = 0;
        for (int k = 0; k < 4; k++) {
            s32 t = (s32)((texels[i] >> (8 * k)) & 255), c = ras[k][i];
            c += c == 255;
            v |= (u32)((t * c + 128) >> 8) << (8 * k);
        }
        out[i] = v;
    }
}

// How a state's shaded pixels are written, held by value in the pixel
// loops: the blend, logic operation and destination alpha, the format's
// reduction (0 RGB8, 1 RGBA6, 2 RGB565, 3 none) and the bytes the updates
// write.
struct PixelWrite {
    GXBlendMode blendType;
    GXBlendFactor blendSrc, blendDst;
    GXLogicOp logicOp;
    bool bDstAlpha;
    u8 dstAlpha;
    u32 fmt;
    u32 keep;
};

inline PixelWrite PixelWriteOf(const RasterState& r) {
    PixelWrite w;
    w.blendType = r.blendType;
    w.blendSrc = r.blendSrc, w.blendDst = r.blendDst;
    w.logicOp = r.logicOp;
    w.bDstAlpha = r.bDstAlpha;
    w.dstAlpha = r.dstAlpha;
    w.fmt = (u32)r.pixelFmt <= GX_PF_RGB565_Z16 ? (u32)r.pixelFmt : 3;
    w.keep = (r.bColorUpdate ? 0x00FFFFFFu : 0u) | (r.bAlphaUpdate ? 0xFF000000u : 0u);
    return w;
}

#ifdef __SSE2__
// Four shaded pixels v over the EFB's d (read only by a blend or logic
// operation): the blend, the destination alpha and the format's
// reduction, in integers, the arithmetic of ShadeSpan's pixel loop.
inline __m128i BlendReduce4(const PixelWrite& r, __m128i v, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k127 = _mm_set1_epi16(127), k255 = _mm_set1_epi16(255);
    // x / 255 for 0 <= x < 2^16 is (x * 0x8081) >> 23; a sum that
    // saturates at 2^16 - 1 gives 257, clamped to 255 as the exact one is.
    const __m128i kDiv = _mm_set1_epi16((short)0x8081);
    // A blend factor on 16-bit lanes of two pixels (GX_BlendPixel's).
    auto factor = [&](GXBlendFactor f, bool bSource, __m128i s16, __m128i d16, __m128i sa, __m128i da) -> __m128i {
        switch (f) {
        case GX_BL_ZERO: return zero;
        case GX_BL_ONE: return k255;
        case GX_BL_SRCCLR: return bSource ? d16 : s16;
        case GX_BL_INVSRCCLR: return _mm_sub_epi16(k255, bSource ? d16 : s16);
        case GX_BL_SRCALPHA: return sa;
        case GX_BL_INVSRCALPHA: return _mm_sub_epi16(k255, sa);
        case GX_BL_DSTALPHA: return da;
        case GX_BL_INVDSTALPHA: return _mm_sub_epi16(k255, da);
        }
        return zero;
    };
    if (r.blendType == GX_BM_SUBTRACT) {
        v = _mm_subs_epu8(d, v);
    } else if (r.blendType == GX_BM_LOGIC) {
        // Bit by bit, so a whole word at once.
        const __m128i ones = _mm_set1_epi32(-1);
        switch (r.logicOp) {
        case GX_LO_CLEAR: v = zero; break;
        case GX_LO_AND: v = _mm_and_si128(v, d); break;
        case GX_LO_REVAND: v = _mm_andnot_si128(d, v); break;
        case GX_LO_COPY: break;
        case GX_LO_INVAND: v = _mm_andnot_si128(v, d); break;
        case GX_LO_NOOP: v = d; break;
        case GX_LO_XOR: v = _mm_xor_si128(v, d); break;
        case GX_LO_OR: v = _mm_or_si128(v, d); break;
        case GX_LO_NOR: v = _mm_xor_si128(_mm_or_si128(v, d), ones); break;
        case GX_LO_EQUIV: v = _mm_xor_si128(_mm_xor_si128(v, d), ones); break;
        case GX_LO_INV: v = _mm_xor_si128(d, ones); break;
        case GX_LO_REVOR: v = _mm_or_si128(v, _mm_xor_si128(d, ones)); break;
        case GX_LO_INVCOPY: v = _mm_xor_si128(v, ones); break;
        case GX_LO_INVOR: v = _mm_or_si128(_mm_xor_si128(v, ones), d); break;
        case GX_LO_NAND: v = _mm_xor_si128(_mm_and_si128(v, d), ones); break;
        case GX_LO_SET: v = ones; break;
        }
    } else if (r.blendType == GX_BM_BLEND) {
        __m128i out[2];
        for (int h = 0; h < 2; h++) {
            __m128i s16 = h ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero);
            __m128i d16 = h ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
            __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            __m128i da = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d16, 0xFF), 0xFF);
            __m128i fs = factor(r.blendSrc, true, s16, d16, sa, da);
            __m128i fd = factor(r.blendDst, false, s16, d16, sa, da);
            __m128i sum = _mm_adds_epu16(_mm_adds_epu16(_mm_mullo_epi16(s16, fs), _mm_mullo_epi16(d16, fd)), k127);
            out[h] = _mm_srli_epi16(_mm_mulhi_epu16(sum, kDiv), 7);
        }
        v = _mm_packus_epi16(out[0], out[1]);
    }
    if (r.bDstAlpha) {
        v = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32((int)((u32)r.dstAlpha << 24)));
    }
    switch (r.fmt) {
    case 0: v = _mm_or_si128(v, _mm_set1_epi32((int)0xFF000000u)); break;
    case 1:
        v = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32((int)0xFCFCFCFCu)),
                         _mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(0x03030303)));
        break;
    case 2:
        v = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(0x00F8FCF8)),
                                      _mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(0x00070007))),
                         _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(0x00000300)),
                                      _mm_set1_epi32((int)0xFF000000u)));
        break;
    default: break;
    }
    return v;
}
#endif

void ShadeSpan(const RasterState& r, Span& sp, int n) {
    Efb& efb = GX_Efb();
    u8* mask = sp.mask;
    // Every float-to-integer conversion below clamps first, in the float,
    // in the order that sends a value not a number to the low end: a plane
    // of huge or undefined attributes gives defined pixels, and the clamps
    // are min / max instructions in the vector loops.
    // The early depth test (depth was evaluated with the planes).
    u32* zbuf = efb.z;
    if (r.bZCompare && r.bZEarly) {
        if (!DepthTest(r.zFunc, r.bZUpdate, sp, zbuf, n)) {
            return;
        }
    }
    int iw4 = 0;
#ifdef __SSE2__
    // The one division per pixel, four at a time (the compiler leaves the
    // guarded division scalar); 1 / 0 is masked to 0 as below.
    for (; iw4 + 4 <= n; iw4 += 4) {
        __m128 iw = _mm_loadu_ps(sp.w + iw4);
        __m128 rcp = _mm_div_ps(_mm_set1_ps(1.0f), iw);
        _mm_storeu_ps(sp.w + iw4, _mm_and_ps(_mm_cmpneq_ps(iw, _mm_setzero_ps()), rcp));
    }
#endif
    for (int i = iw4; i < n; i++) {
        f32 iw = sp.w[i];
        sp.w[i] = iw != 0.0f ? 1.0f / iw : 0.0f;
    }
    // Rasterised colours of the channels the stages read.
    bool bRas[2] = {false, false};
    for (int s = 0; s < r.numStages; s++) {
        if (r.stage[s].ras >= 0) {
            bRas[r.stage[s].ras] = true;
        }
    }
    for (int c = 0; c < 2; c++) {
        if (!bRas[c]) {
            continue;
        }
        int i0 = 0;
#ifdef __SSE2__
        // The four components in one pass over the pixels, four at a time,
        // with the same operations in the same order as the loop below.
        {
            const __m128 half = _mm_set1_ps(0.5f), top = _mm_set1_ps(255.0f), zero = _mm_setzero_ps();
            for (; i0 + 4 <= n; i0 += 4) {
                __m128 w = _mm_loadu_ps(sp.w + i0);
                for (int k = 0; k < 4; k++) {
                    __m128 v = _mm_loadu_ps(sp.attr[c * 4 + k] + i0);
                    v = _mm_add_ps(_mm_mul_ps(v, w), half);
                    // max and min are a > b ? a : b and a < b ? a : b, as
                    // below (not a number: 0).
                    v = _mm_min_ps(_mm_max_ps(v, zero), top);
                    _mm_storeu_si128((__m128i*)(sp.ras[c][k] + i0), _mm_cvttps_epi32(v));
                }
            }
        }
#endif
        for (int k = 0; k < 4; k++) {
            const f32* pl = sp.attr[c * 4 + k];
            s32* out = sp.ras[c][k];
            for (int i = i0; i < n; i++) {
                f32 v = pl[i] * sp.w[i] + 0.5f;
                v = v > 0.0f ? v : 0.0f;
                v = v < 255.0f ? v : 255.0f;
                out[i] = (s32)v;
            }
        }
    }
    for (int g = 0; g < GX_MAX_TEVREG; g++) {
        if (!(r.regsRead & (1u << g))) {
            continue;
        }
        for (int c = 0; c < 4; c++) {
            s32 v = r.regInit[g][c];
            for (int i = 0; i < n; i++) {
                sp.reg[g][c][i] = v;
            }
        }
    }
    if (r.indUsed) {
        SampleIndirect(r, sp, n);
    }
    bool bDepthTexel = false;
    // The colour is in packed pixels (sp.src), not in the registers.
    bool bPacked = false;
    int lastColour = GX_TEVPREV, lastAlpha = GX_TEVPREV;
    for (int s = 0; s < r.numStages; s++) {
        const StageProg& p = r.stage[s];
        // Texture.
        bool bTex = p.coord >= 0 && p.map >= 0 && r.tex[p.map].tex;
        if (bTex) {
            const TexBinding& b = r.tex[p.map];
            const f32* pS = sp.attr[kAttrTex + p.coord * 3];
            const f32* pT = sp.attr[kAttrTex + p.coord * 3 + 1];
            const f32* pQ = sp.attr[kAttrTex + p.coord * 3 + 2];
            const bool bLod = b.bLod;
            f32 tw = (f32)b.tex->w[0], th = (f32)b.tex->h[0];
            // Affine coordinates (q = 1 at every vertex) divide by w, known:
            // q's plane is then the plane of 1/w, so 1 / q would be w.
            bool bQisW = !(sp.qNotW & (1u << p.coord));
            if (bQisW && !bLod) {
                // The common case on its own, free of branches for the vectoriser.
                for (int i = 0; i < n; i++) {
                    sp.u[i] = pS[i] * sp.w[i];
                    sp.v[i] = pT[i] * sp.w[i];
                }
            } else {
                // The slopes are a single triangle's (see Span::tri).
                const f32* ps = bLod ? sp.tri->Attr(kAttrTex + p.coord * 3) : nullptr;
                const f32* pt = bLod ? sp.tri->Attr(kAttrTex + p.coord * 3 + 1) : nullptr;
                const f32* pq = bLod ? sp.tri->Attr(kAttrTex + p.coord * 3 + 2) : nullptr;
                for (int i = 0; i < n; i++) {
                    f32 S = pS[i], T = pT[i], Q = pQ[i];
                    f32 iq = bQisW ? sp.w[i] : (Q != 0.0f ? 1.0f / Q : 0.0f);
                    sp.u[i] = S * iq;
                    sp.v[i] = T * iq;
                    if (bLod) {
                        f32 iq2 = iq * iq;
                        f32 dudx = (ps[0] * Q - S * pq[0]) * iq2 * tw, dvdx = (pt[0] * Q - T * pq[0]) * iq2 * th;
                        f32 dudy = (ps[1] * Q - S * pq[1]) * iq2 * tw, dvdy = (pt[1] * Q - T * pq[1]) * iq2 * th;
                        f32 rx = dudx * dudx + dvdx * dvdx, ry = dudy * dudy + dvdy * dvdy;
                        f32 rho2 = rx > ry ? rx : ry;
                        f32 lod = 0.5f * log2f(rho2 > 1e-20f ? rho2 : 1e-20f) + b.lodBias;
                        lod = lod > b.minLod ? lod : b.minLod;
                        sp.lod[i] = lod < b.maxLod ? lod : b.maxLod;
                    } else {
                        sp.lod[i] = 0.0f;
                    }
                }
            }
            if (p.ind >= 0) {
                WarpCoords(p, sp, n, tw, th, sp.u, sp.v);
            }
            bDepthTexel = s == r.zTexStage;
            u32* texels = (u32*)sp.lod; // the level of detail is read before it is overwritten
            if (!bLod) {
                SampleBatch(b, sp.u, sp.v, n, texels);
            } else {
                for (int i = 0; i < n; i++) {
                    texels[i] = mask[i] ? Sample(b, sp.u[i], sp.v[i], sp.lod[i]) : 0;
                }
            }
            if (r.bModulate) {
                const s32* const ras[4] = {sp.ras[(int)p.ras][0], sp.ras[(int)p.ras][1], sp.ras[(int)p.ras][2],
                                           sp.ras[(int)p.ras][3]};
                ModulatePacked(texels, ras, n, sp.src);
                bPacked = true;
                lastColour = p.colorOp.out;
                lastAlpha = p.alphaOp.out;
                break;
            }
            for (int i = 0; i < n; i++) {
                u32 texel = texels[i];
                sp.tex[0][i] = (s32)(texel & 255);
                sp.tex[1][i] = (s32)((texel >> 8) & 255);
                sp.tex[2][i] = (s32)((texel >> 16) & 255);
                sp.tex[3][i] = (s32)(texel >> 24);
            }
        }
        const s32* texCh[4];
        const s32* rasCh[4];
        for (int k = 0; k < 4; k++) {
            texCh[k] = bTex ? sp.tex[p.texSwap[k]] : kZero;
            rasCh[k] = p.ras >= 0 ? sp.ras[(int)p.ras][p.rasSwap[k]] : kZero;
            if (r.bKonst[s]) {
                s32 kv = p.konst[k];
                for (int i = 0; i < n; i++) {
                    sp.konst[k][i] = kv;
                }
            }
        }
        auto colourArg = [&](u8 arg, int k) -> const s32* {
            switch (arg) {
            case GX_CC_CPREV: return sp.reg[GX_TEVPREV][k];
            case GX_CC_APREV: return sp.reg[GX_TEVPREV][3];
            case GX_CC_C0: return sp.reg[GX_TEVREG0][k];
            case GX_CC_A0: return sp.reg[GX_TEVREG0][3];
            case GX_CC_C1: return sp.reg[GX_TEVREG1][k];
            case GX_CC_A1: return sp.reg[GX_TEVREG1][3];
            case GX_CC_C2: return sp.reg[GX_TEVREG2][k];
            case GX_CC_A2: return sp.reg[GX_TEVREG2][3];
            case GX_CC_TEXC: return texCh[k];
            case GX_CC_TEXA: return texCh[3];
            case GX_CC_RASC: return rasCh[k];
            case GX_CC_RASA: return rasCh[3];
            case GX_CC_ONE: return kOne;
            case GX_CC_HALF: return kHalf;
            case GX_CC_KONST: return sp.konst[k];
            default: return kZero;
            }
        };
        auto alphaArg = [&](u8 arg) -> const s32* {
            switch (arg) {
            case GX_CA_APREV: return sp.reg[GX_TEVPREV][3];
            case GX_CA_A0: return sp.reg[GX_TEVREG0][3];
            case GX_CA_A1: return sp.reg[GX_TEVREG1][3];
            case GX_CA_A2: return sp.reg[GX_TEVREG2][3];
            case GX_CA_TEXA: return texCh[3];
            case GX_CA_RASA: return rasCh[3];
            case GX_CA_KONST: return sp.konst[3];
            default: return kZero;
            }
        };
        // Both halves read the inputs before either writes its register.
        // Each result depends on its own pixel's inputs alone, so the
        // alpha half (the last to read) and a colour half whose channels
        // read nothing it writes go straight into their registers.
        s32 outCBuf[3][kBatch];
        s32* outC[3] = {outCBuf[0], outCBuf[1], outCBuf[2]};
        s32* outA = sp.reg[p.alphaOp.out][3];
        const GXTevOpState& co = p.colorOp;
        const GXTevOpState& ao = p.alphaOp;
        // The narrower compares combine several channels of the colour
        // inputs (in either half): those must not change channel by channel.
        auto bAcross = [](GXTevOp op) { return op >= GX_TEV_COMP_R8_GT && op <= GX_TEV_COMP_BGR24_EQ; };
        bool bColourDirect = !bAcross(co.op) && !bAcross(ao.op);
        if (!bColourDirect) {
            // Does any colour input read the register written?
            bool bReads = false;
            for (int k = 0; k < 4; k++) {
                u8 arg = p.colorIn[k];
                bReads |= arg <= GX_CC_A2 && (arg >> 1) == co.out;
            }
            bColourDirect = !bReads;
        }
        if (bColourDirect) {
            for (int k = 0; k < 3; k++) {
                outC[k] = sp.reg[co.out][k];
            }
        }
        if (co.op <= GX_TEV_SUB) {
            for (int k = 0; k < 3; k++) {
                TevArith(colourArg(p.colorIn[0], k), colourArg(p.colorIn[1], k), colourArg(p.colorIn[2], k),
                         colourArg(p.colorIn[3], k), outC[k], n, co);
            }
        } else {
            bool bEq = (co.op - GX_TEV_COMP_R8_GT) & 1;
            int kind = (co.op - GX_TEV_COMP_R8_GT) >> 1; // 0 R8, 1 GR16, 2 BGR24, 3 RGB8
            for (int k = 0; k < 3; k++) {
                if (kind == 3) {
                    TevCompare(colourArg(p.colorIn[0], k), colourArg(p.colorIn[1], k), bEq, colourArg(p.colorIn[2], k),
                               colourArg(p.colorIn[3], k), outC[k], n, co.clamp);
                    continue;
                }
                s32 ka[kBatch], kb[kBatch];
                for (int i = 0; i < n; i++) {
                    s32 va = 0, vb = 0;
                    for (int j = kind; j >= 0; j--) {
                        va = (va << 8) | (colourArg(p.colorIn[0], j)[i] & 255);
                        vb = (vb << 8) | (colourArg(p.colorIn[1], j)[i] & 255);
                    }
                    ka[i] = va, kb[i] = vb;
                }
                TevCompare(ka, kb, bEq, colourArg(p.colorIn[2], k), colourArg(p.colorIn[3], k), outC[k], n, co.clamp);
            }
        }
        if (ao.op <= GX_TEV_SUB) {
            TevArith(alphaArg(p.alphaIn[0]), alphaArg(p.alphaIn[1]), alphaArg(p.alphaIn[2]), alphaArg(p.alphaIn[3]),
                     outA, n, ao);
        } else {
            bool bEq = (ao.op - GX_TEV_COMP_R8_GT) & 1;
            int kind = (ao.op - GX_TEV_COMP_R8_GT) >> 1;
            if (kind == 3) {
                TevCompare(alphaArg(p.alphaIn[0]), alphaArg(p.alphaIn[1]), bEq, alphaArg(p.alphaIn[2]),
                           alphaArg(p.alphaIn[3]), outA, n, ao.clamp);
            } else {
                // The wider compares read the colour inputs.
                s32 ka[kBatch], kb[kBatch];
                for (int i = 0; i < n; i++) {
                    s32 va = 0, vb = 0;
                    for (int j = kind; j >= 0; j--) {
                        va = (va << 8) | (colourArg(p.colorIn[0], j)[i] & 255);
                        vb = (vb << 8) | (colourArg(p.colorIn[1], j)[i] & 255);
                    }
                    ka[i] = va, kb[i] = vb;
                }
                TevCompare(ka, kb, bEq, alphaArg(p.alphaIn[2]), alphaArg(p.alphaIn[3]), outA, n, ao.clamp);
            }
        }
        if (!bColourDirect) {
            for (int k = 0; k < 3; k++) {
                memcpy(sp.reg[co.out][k], outC[k], sizeof(s32) * n);
            }
        }
        lastColour = co.out;
        lastAlpha = ao.out;
    }
    s32* outR = sp.reg[lastColour][0];
    s32* outG = sp.reg[lastColour][1];
    s32* outB = sp.reg[lastColour][2];
    s32* outAl = sp.reg[lastAlpha][3];
    if (bPacked && (r.bAlphaTest || r.fogType != GX_FOG_NONE)) {
        // The alpha test and fog read the channels (all 0 ... 255).
        for (int i = 0; i < n; i++) {
            u32 v = sp.src[i];
            outR[i] = (s32)(v & 255), outG[i] = (s32)((v >> 8) & 255);
            outB[i] = (s32)((v >> 16) & 255), outAl[i] = (s32)(v >> 24);
        }
        bPacked = false;
    } else if (!bPacked) {
        for (s32* out : {outR, outG, outB, outAl}) {
            ClampByte(out, n);
        }
    }
    if (r.bAlphaTest) {
        int i = 0;
#ifdef __SSE2__
        // Four at a time, the same comparisons of the same integers.
        {
            const __m128i ones = _mm_set1_epi32(-1), zero = _mm_setzero_si128();
            const __m128i ref0 = _mm_set1_epi32(r.alphaRef[0]), ref1 = _mm_set1_epi32(r.alphaRef[1]);
            for (; i + 4 <= n; i += 4) {
                __m128i a = _mm_loadu_si128((const __m128i*)(outAl + i));
                __m128i a0 = Compare4(r.alphaComp[0], a, ref0), a1 = Compare4(r.alphaComp[1], a, ref1), pass;
                switch (r.alphaOp) {
                case GX_AOP_AND: pass = _mm_and_si128(a0, a1); break;
                case GX_AOP_OR: pass = _mm_or_si128(a0, a1); break;
                case GX_AOP_XOR: pass = _mm_xor_si128(a0, a1); break;
                default: pass = _mm_xor_si128(_mm_xor_si128(a0, a1), ones); break;
                }
                u32 m4;
                memcpy(&m4, mask + i, 4);
                m4 &= (u32)_mm_cvtsi128_si32(_mm_packs_epi16(_mm_packs_epi32(pass, pass), zero));
                memcpy(mask + i, &m4, 4);
            }
        }
#endif
        for (; i < n; i++) {
            bool a0 = Compare(r.alphaComp[0], outAl[i], r.alphaRef[0]);
            bool a1 = Compare(r.alphaComp[1], outAl[i], r.alphaRef[1]);
            bool pass;
            switch (r.alphaOp) {
            case GX_AOP_AND: pass = a0 && a1; break;
            case GX_AOP_OR: pass = a0 || a1; break;
            case GX_AOP_XOR: pass = a0 != a1; break;
            default: pass = a0 == a1; break;
            }
            if (!pass) {
                mask[i] = 0;
            }
        }
    }
    if (bDepthTexel) {
        DepthFromTexture(r, sp, n);
    }
    if (r.bZCompare && !r.bZEarly) {
        DepthTest(r.zFunc, r.bZUpdate, sp, zbuf, n);
    }
    if (r.fogType != GX_FOG_NONE) {
        f32 start = r.fog[0], end = r.fog[1], nz = r.fog[2], fz = r.fog[3];
        f32 range = end - start;
        bool bPersp = r.fogType == GX_FOG_PERSP_LIN;
        int i = 0;
#ifdef __SSE2__
        // Four at a time in the same operations; each channel's blend is
        // one multiply-add of the pairs (c, fog) and (256 - f, f).
        {
            const __m128 scale = _mm_set1_ps(1.0f / 16777215.0f), vnz = _mm_set1_ps(nz), vfz = _mm_set1_ps(fz);
            const __m128 span = _mm_set1_ps(fz - nz), nzfz = _mm_set1_ps(nz * fz), vstart = _mm_set1_ps(start);
            const __m128 vrange = _mm_set1_ps(range), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
            const __m128 k256 = _mm_set1_ps(256.0f), half = _mm_set1_ps(0.5f);
            const __m128i w256 = _mm_set1_epi32(256), round = _mm_set1_epi32(128);
            s32* ch[3] = {outR, outG, outB};
            for (; i + 4 <= n; i += 4) {
                __m128 z = _mm_mul_ps(_mm_cvtepi32_ps(_mm_loadu_si128((const __m128i*)(sp.z + i))), scale);
                __m128 ze = bPersp ? _mm_div_ps(nzfz, _mm_sub_ps(vfz, _mm_mul_ps(z, span)))
                                   : _mm_add_ps(vnz, _mm_mul_ps(z, span));
                __m128 f = range != 0.0f ? _mm_div_ps(_mm_sub_ps(ze, vstart), vrange) : one;
                f = _mm_min_ps(_mm_max_ps(f, zero), one);
                __m128i fi = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(f, k256), half));
                __m128i wts = _mm_or_si128(_mm_sub_epi32(w256, fi), _mm_slli_epi32(fi, 16));
                for (int k = 0; k < 3; k++) {
                    __m128i c = _mm_or_si128(_mm_loadu_si128((const __m128i*)(ch[k] + i)),
                                             _mm_set1_epi32(r.fogColor[k] << 16));
                    __m128i v = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(c, wts), round), 8);
                    _mm_storeu_si128((__m128i*)(ch[k] + i), v);
                }
            }
        }
#endif
        for (; i < n; i++) {
            f32 z = (f32)sp.z[i] * (1.0f / 16777215.0f);
            f32 ze = bPersp ? nz * fz / (fz - z * (fz - nz)) : nz + z * (fz - nz);
            f32 f = range != 0.0f ? (ze - start) / range : 1.0f;
            f = f > 0.0f ? f : 0.0f;
            f = f < 1.0f ? f : 1.0f;
            s32 fi = (s32)(f * 256.0f + 0.5f);
            outR[i] = (outR[i] * (256 - fi) + r.fogColor[0] * fi + 128) >> 8;
            outG[i] = (outG[i] * (256 - fi) + r.fogColor[1] * fi + 128) >> 8;
            outB[i] = (outB[i] * (256 - fi) + r.fogColor[2] * fi + 128) >> 8;
        }
    }
    // The channels into pixels (the modulating stage made them packed).
    u32* const src = sp.src;
    if (!bPacked) {
        int i = 0;
#ifdef __SSE2__
        for (; i + 4 <= n; i += 4) {
            __m128i v = _mm_loadu_si128((const __m128i*)(outR + i));
            v = _mm_or_si128(v, _mm_slli_epi32(_mm_loadu_si128((const __m128i*)(outG + i)), 8));
            v = _mm_or_si128(v, _mm_slli_epi32(_mm_loadu_si128((const __m128i*)(outB + i)), 16));
            v = _mm_or_si128(v, _mm_slli_epi32(_mm_loadu_si128((const __m128i*)(outAl + i)), 24));
            _mm_storeu_si128((__m128i*)(src + i), v);
        }
#endif
        for (; i < n; i++) {
            src[i] = (u32)outR[i] | ((u32)outG[i] << 8) | ((u32)outB[i] << 16) | ((u32)outAl[i] << 24);
        }
    }
    // The format's precision on a whole pixel (r in the low byte of the
    // host's little-endian word): RGB8 (alpha reads 255), RGBA6, RGB565
    // (alpha reads 255), then the unchanged value for any other number. A
    // channel of b bits keeps its top b bits and repeats its top bits
    // below them.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "EFB pixels are read as little-endian words");
    const u32 fmt = (u32)r.pixelFmt <= GX_PF_RGB565_Z16 ? (u32)r.pixelFmt : 3;
    auto reduce = [fmt](u32 p) -> u32 {
        switch (fmt) {
        case 0: return p | 0xFF000000u;                                  // RGB8
        case 1: return (p & 0xFCFCFCFCu) | ((p >> 6) & 0x03030303u);     // RGBA6
        case 2:                                                          // RGB565
            return (p & 0x00F8FCF8u) | ((p >> 5) & 0x00070007u) | ((p >> 6) & 0x00000300u) | 0xFF000000u;
        default: return p;
        }
    };
    // The bytes of a pixel that the updates write.
    const u32 keep = (r.bColorUpdate ? 0x00FFFFFFu : 0u) | (r.bAlphaUpdate ? 0xFF000000u : 0u);
    if (keep == 0) {
        return;
    }
    bool bSrcAlphaBlend =
        r.blendType == GX_BM_BLEND && r.blendSrc == GX_BL_SRCALPHA && r.blendDst == GX_BL_INVSRCALPHA;
    u8* const rgba = efb.rgba;
    auto load = [rgba](u32 at) -> u32 {
        u32 v;
        memcpy(&v, rgba + at * 4, 4);
        return v;
    };
    u32* val = sp.out;
    int i = 0;
#ifdef __SSE2__
    // Four pixels at a time: the blends, logic operations and the format's
    // reduction in integers, the same arithmetic as the pixel loop below.
    if ((u32)r.blendType <= GX_BM_SUBTRACT) {
        const PixelWrite pw = PixelWriteOf(r);
        for (; i + 4 <= n; i += 4) {
            __m128i d = _mm_setzero_si128();
            if (r.blendType != GX_BM_NONE) {
                d = _mm_set_epi32((int)load(sp.at[i + 3]), (int)load(sp.at[i + 2]), (int)load(sp.at[i + 1]),
                                  (int)load(sp.at[i]));
            }
            _mm_storeu_si128((__m128i*)(val + i),
                             BlendReduce4(pw, _mm_loadu_si128((const __m128i*)(src + i)), d));
        }
    }
#endif
    for (; i < n; i++) {
        if (!mask[i]) {
            continue;
        }
        u8* px = &efb.rgba[sp.at[i] * 4];
        u8 src4[4];
        memcpy(src4, &src[i], 4);
        u8 out[4];
        if (r.blendType == GX_BM_NONE) {
            memcpy(out, src4, 4);
        } else if (bSrcAlphaBlend) {
            // The usual blend inline; the same arithmetic as GX_BlendPixel.
            u32 sa = src4[3], da = 255 - sa;
            for (int c = 0; c < 4; c++) {
                u32 v = (src4[c] * sa + px[c] * da + 127) / 255;
                out[c] = (u8)(v > 255 ? 255 : v);
            }
        } else {
            memcpy(out, px, 4);
            GX_BlendPixel(r.blendType, r.blendSrc, r.blendDst, r.logicOp, src4, out);
        }
        if (r.bDstAlpha) {
            out[3] = r.dstAlpha;
        }
        u32 value = (u32)out[0] | ((u32)out[1] << 8) | ((u32)out[2] << 16) | ((u32)out[3] << 24);
        val[i] = reduce(value);
    }
    // Whole words where both updates are on, four side by side in a row
    // in one store.
    if (keep == 0xFFFFFFFFu) {
        int k = 0;
#ifdef __SSE2__
        const __m128i step = _mm_set_epi32(3, 2, 1, 0);
        for (; k + 4 <= n; k += 4) {
            u32 a0 = sp.at[k], m4;
            memcpy(&m4, mask + k, 4);
            __m128i at = _mm_loadu_si128((const __m128i*)(sp.at + k));
            if (m4 == 0x01010101u) {
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(at, _mm_add_epi32(_mm_set1_epi32((int)a0), step))) == 0xFFFF) {
                    memcpy(rgba + a0 * 4, val + k, 16);
                } else {
                    for (int j = k; j < k + 4; j++) {
                        memcpy(rgba + sp.at[j] * 4, &val[j], 4);
                    }
                }
                continue;
            }
            for (int j = k; j < k + 4; j++) {
                if (mask[j]) {
                    memcpy(rgba + sp.at[j] * 4, &val[j], 4);
                }
            }
        }
#endif
        for (; k < n; k++) {
            if (mask[k]) {
                memcpy(rgba + sp.at[k] * 4, &val[k], 4);
            }
        }
    } else {
        for (int k = 0; k < n; k++) {
            if (mask[k]) {
                u32 v = (load(sp.at[k]) & ~keep) | (val[k] & keep);
                memcpy(rgba + sp.at[k] * 4, &v, 4);
            }
        }
    }
}

// floor(num / d) for 0 < d < 2^30 and |num| < 2^52 (inv = 1 / d rounded),
// without a 64-bit division. A numerator of that size is exact in a
// double and the product lies within a quarter of the quotient (d > 1; 1
// is exact), so the truncation of a non-negative one is the floor or one
// off either way; the checks settle it in integers.
inline s64 FloorDiv(s64 num, s64 d, double inv) {
    bool bNeg = num < 0;
    s64 m = bNeg ? -num + d - 1 : num; // floor(-x / d) = -ceil(x / d)
    s64 q = (s64)((double)m * inv);
    q -= q * d > m;
    q += (q + 1) * d <= m;
    return bNeg ? -q : q;
}

// Shades the pixels gathered and empties the span.
void FlushSpan(const RasterState& r, Span& sp) {
    if (sp.n > 0) {
        ShadeSpan(r, sp, sp.n);
#ifdef __SSE2__
        for (int y = 0; y < kTile; y += 2) {
            _mm_storeu_si128((__m128i*)(sp.rows + y), _mm_setzero_si128());
        }
#else
        memset(sp.rows, 0, sizeof(sp.rows));
#endif
    }
    sp.n = 0;
    sp.qNotW = 0;
}

#ifdef __SSE2__
// N planes at once over the span's pixels from .. to - 1 (see EvalPlanes).
template <int N> void PlaneGroup(const f32* const* pl, f32* const* out, const Span& sp, int from, int to) {
    __m128 a[N], b[N], c[N];
    for (int q = 0; q < N; q++) {
        a[q] = _mm_set1_ps(pl[q][0]), b[q] = _mm_set1_ps(pl[q][1]), c[q] = _mm_set1_ps(pl[q][2]);
    }
    for (int k = from; k < to; k += 4) {
        __m128 fx = _mm_loadu_ps(sp.fx + k), fy = _mm_loadu_ps(sp.fy + k);
        for (int q = 0; q < N; q++) {
            _mm_storeu_ps(out[q] + k, _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[q], fx), _mm_mul_ps(b[q], fy)), c[q]));
        }
    }
}
#endif

// The planes at the span's pixels from .. to - 1 (of one triangle), in
// the order of operations of the plane itself: (a x + b y) + c.
void EvalPlanes(const Tri& t, u32 used, Span& sp, int from, int to) {
    int i = from;
    if (t.z[0] == 0.0 && t.z[1] == 0.0) {
        // Depth parallel to the screen (flat draws): the products are
        // zeros, so every pixel's sum is z2, then z2 + 0.5.
        double zv = t.z[2] + 0.5;
        zv = zv > 0.0 ? zv : 0.0;
        zv = zv < 16777215.0 ? zv : 16777215.0;
        for (u32 z = (u32)zv; i < to; i++) {
            sp.z[i] = z;
        }
    }
#ifdef __SSE2__
    {
        const __m128d z0 = _mm_set1_pd(t.z[0]), z1 = _mm_set1_pd(t.z[1]), z2 = _mm_set1_pd(t.z[2]);
        const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd(), top = _mm_set1_pd(16777215.0);
        for (; i < to; i += 2) {
            // Two floats by an unaligned 64-bit load (a pair need not sit on
            // an 8-byte boundary).
            __m128d fx = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)(sp.fx + i))));
            __m128d fy = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)(sp.fy + i))));
            __m128d zv = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(z0, fx), _mm_mul_pd(z1, fy)), z2), half);
            zv = _mm_min_pd(_mm_max_pd(zv, zero), top); // not a number: 0
            _mm_storel_epi64((__m128i*)(sp.z + i), _mm_cvttpd_epi32(zv));
        }
    }
#endif
    for (; i < to; i++) {
        double zv = t.z[0] * sp.fx[i] + t.z[1] * sp.fy[i] + t.z[2] + 0.5;
        zv = zv > 0.0 ? zv : 0.0;
        zv = zv < 16777215.0 ? zv : 16777215.0;
        sp.z[i] = (u32)zv;
    }
    // The planes four at a time over the pixels, their factors held in
    // registers.
    const f32* pl[33];
    f32* out[33];
    int np = 0;
    pl[np] = t.w, out[np++] = sp.w;
    for (u32 m = used; m; m &= m - 1) {
        int k = __builtin_ctz(m);
        pl[np] = t.Attr(k), out[np++] = sp.attr[k];
    }
    for (int p = 0; p < np; p += 4) {
        int count = np - p < 4 ? np - p : 4;
#ifdef __SSE2__
        switch (count) {
        case 1: PlaneGroup<1>(pl + p, out + p, sp, from, to); break;
        case 2: PlaneGroup<2>(pl + p, out + p, sp, from, to); break;
        case 3: PlaneGroup<3>(pl + p, out + p, sp, from, to); break;
        default: PlaneGroup<4>(pl + p, out + p, sp, from, to); break;
        }
#else
        for (int q = p; q < p + count; q++) {
            for (int k = from; k < to; k++) {
                out[q][k] = pl[q][0] * sp.fx[k] + pl[q][1] * sp.fy[k] + pl[q][2];
            }
        }
#endif
    }
}

// Calls row(y, x, count) for each row of the triangle's pixels inside
// the columns xa ... xa + w - 1 and rows ya ... yb, top to bottom: the
// covered run of a row is where every edge e + a i >= 0 (i from 0 at
// column xa). An edge with a = 0 covers a whole row or none: it narrows
// the rows, once. Any other bounds the run at floor(e / |a|) (from below:
// -floor(e / a) for a > 0; from above for a < 0), which is kept with its
// remainder as the rows step e by b: exact, in integers, with no division
// per row, and no branch on the carry. Edges far outside the guard band
// are dropped at set-up, so every value here is below 2^51.
inline void FlatEdgeRows(const Tri& t, int& ya, int& yb) {
    for (int k = 0; k < 3; k++) {
        const Edge& e = t.e[k];
        if (e.a != 0) {
            continue;
        }
        s64 v = e.b * ya + e.c; // the rows from ya: v + b j >= 0
        if (e.b > 0 && v < 0) {
            s64 j = FloorDiv(-v + e.b - 1, e.b, 1.0 / (double)e.b);
            ya = j < yb - ya + 1 ? ya + (int)j : yb + 1;
        } else if (e.b < 0) {
            s64 j = v < 0 ? -1 : FloorDiv(v, -e.b, 1.0 / (double)-e.b);
            yb = j < yb - ya ? ya + (int)j : yb;
        } else if (e.b == 0 && v < 0) {
            yb = ya - 1;
        }
    }
}

template <typename Row> inline void CoveredRows(const Tri& t, int xa, int ya, int yb, int w, Row&& row) {
    FlatEdgeRows(t, ya, yb);
    s64 q[3], rem[3], dq[3], dr[3], d[3];
    for (int k = 0; k < 3; k++) {
        const Edge& e = t.e[k];
        q[k] = (s64)1 << 40, rem[k] = 0, dq[k] = 0, dr[k] = 0, d[k] = 1; // bounds nothing
        if (e.a != 0) {
            s64 v = e.a * xa + e.b * ya + e.c;
            d[k] = e.a < 0 ? -e.a : e.a;
            q[k] = FloorDiv(v, d[k], e.invA);
            rem[k] = v - q[k] * d[k];
            dq[k] = FloorDiv(e.b, d[k], e.invA);
            dr[k] = e.b - dq[k] * d[k];
        }
    }
    for (int y = ya; y <= yb; y++) {
        s64 lo64 = 0, hi64 = w - 1;
        for (int k = 0; k < 3; k++) {
            if (t.e[k].a > 0) {
                lo64 = -q[k] > lo64 ? -q[k] : lo64;
            } else {
                hi64 = q[k] < hi64 ? q[k] : hi64;
            }
            s64 r2 = rem[k] + dr[k];
            s64 carry = r2 >= d[k];
            rem[k] = r2 - (d[k] & -carry);
            q[k] += dq[k] + carry;
        }
        if (lo64 <= hi64) {
            row(y, xa + (int)lo64, (int)(hi64 - lo64) + 1);
        }
    }
}

#ifdef QE_GX_DIRECT
// The direct path: the usual textured draw (IsDirect) shaded eight pixels
// at a time in 256-bit registers, where the host has them. Every function
// here is the four-pixel code of the general path on each 128-bit half
// (the unpacks, packs and shuffles of these instructions work within
// halves), or the same operation on eight lanes; no multiply-add is
// fused.
#define QE_AVX2 __attribute__((target("avx2")))
// The eight-pixel helpers, always in their caller's loop.
#define QE_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

bool HostHasAvx2() {
    static const bool bYes = __builtin_cpu_supports("avx2");
    return bYes;
}

enum { kDirectModulate = 1, kDirectColour = 2, kDirectStage = 3 };

// A stage that passes the rasterised colour and alpha on unchanged (0 + d
// with d the colour, neither bias nor scale): TevArith gives d itself.
bool IsPassColour(const RasterState& r) {
    static const u8 kC[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    static const u8 kA[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    return IsOneStage(r, kC, kA);
}

// A texture the direct path samples as the general path does: bilinear at
// its first level, each axis clamping, or repeating with a power-of-two
// size.
bool IsDirectTexture(const TexBinding& b) {
    auto axis = [](u8 mode, int size) {
        return size > 0 && (mode == GX_CLAMP || (mode == GX_REPEAT && (size & (size - 1)) == 0));
    };
    return b.tex && b.magFilter != GX_NEAR && !b.bLod && axis(b.wrapS, b.tex->w[0]) && axis(b.wrapT, b.tex->h[0]);
}

// A plain stage (one, adding without bias or scale, no indirect warp) as
// RasterState::DirectStage, with the general path's inputs: colourArg and
// alphaArg of ShadeSpan, a register being its starting value. False when
// it samples a texture the direct path cannot.
bool BuildDirectStage(RasterState& r) {
    const StageProg& p = r.stage[0];
    auto plain = [](const GXTevOpState& o) {
        return o.op == GX_TEV_ADD && o.bias == GX_TB_ZERO && o.scale == GX_CS_SCALE_1;
    };
    if (r.numStages != 1 || p.ind >= 0 || !plain(p.colorOp) || !plain(p.alphaOp)) {
        return false;
    }
    RasterState::DirectStage& d = r.directStage;
    d.numValues = 0;
    d.bTex = d.bRas = false;
    const bool bTexBound = p.coord >= 0 && p.map >= 0 && r.tex[p.map].tex;
    auto value = [&](s32 v) {
        for (int i = 0; i < d.numValues; i++) {
            if (d.value[i] == v) {
                return (u8)(8 + i);
            }
        }
        d.value[d.numValues] = v;
        return (u8)(8 + d.numValues++);
    };
    auto texel = [&](int k) {
        d.bTex |= bTexBound;
        return bTexBound ? (u8)(4 + p.texSwap[k]) : value(0);
    };
    auto colour = [&](int k) {
        d.bRas |= p.ras >= 0;
        return p.ras >= 0 ? (u8)p.rasSwap[k] : value(0);
    };
    for (int k = 0; k < 4; k++) {
        for (int i = 0; i < 4; i++) {
            u8 src;
            if (k < 3) {
                const u8 arg = p.colorIn[i];
                switch (arg) {
                case GX_CC_TEXC: src = texel(k); break;
                case GX_CC_TEXA: src = texel(3); break;
                case GX_CC_RASC: src = colour(k); break;
                case GX_CC_RASA: src = colour(3); break;
                case GX_CC_ONE: src = value(255); break;
                case GX_CC_HALF: src = value(128); break;
                case GX_CC_KONST: src = value(p.konst[k]); break;
                default:
                    // The registers: CPREV, APREV, C0, A0 ... A2.
                    src = arg <= GX_CC_A2 ? value(r.regInit[arg >> 1][(arg & 1) ? 3 : k]) : value(0);
                    break;
                }
            } else {
                const u8 arg = p.alphaIn[i];
                switch (arg) {
                case GX_CA_TEXA: src = texel(3); break;
                case GX_CA_RASA: src = colour(3); break;
                case GX_CA_KONST: src = value(p.konst[3]); break;
                default: src = arg <= GX_CA_A2 ? value(r.regInit[arg][3]) : value(0); break;
                }
            }
            d.src[k][i] = src;
        }
    }
    return !d.bTex || IsDirectTexture(r.tex[p.map]);
}

// The kind of a state the direct path shades, or 0: one stage that
// modulates a bilinear texture (IsDirectTexture) by the colour, that
// passes the colour on, or another plain one; no level of detail, indirect
// or depth texture; a blend of the four-pixel form; fog and the alpha test
// or none.
u8 DirectKind(RasterState& r) {
    if (!HostHasAvx2() || r.bSlopes || r.indUsed || r.zTexStage >= 0 || (u32)r.blendType > GX_BM_SUBTRACT) {
        return 0;
    }
    if (IsPassColour(r)) {
        return kDirectColour;
    }
    if (r.bModulate && IsDirectTexture(r.tex[r.stage[0].map])) {
        return kDirectModulate;
    }
    return BuildDirectStage(r) ? kDirectStage : 0;
}

// Compare4 on eight lanes.
QE_AVX2_INLINE __m256i Compare8(GXCompare f, __m256i a, __m256i b) {
    const __m256i ones = _mm256_set1_epi32(-1);
    switch (f) {
    case GX_NEVER: return _mm256_setzero_si256();
    case GX_LESS: return _mm256_cmpgt_epi32(b, a);
    case GX_EQUAL: return _mm256_cmpeq_epi32(a, b);
    case GX_LEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(a, b), ones);
    case GX_GREATER: return _mm256_cmpgt_epi32(a, b);
    case GX_NEQUAL: return _mm256_xor_si256(_mm256_cmpeq_epi32(a, b), ones);
    case GX_GEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(b, a), ones);
    case GX_ALWAYS: break;
    }
    return ones;
}

// (The code of this path has no lambdas: they would not take the
// functions' instruction set.)

// A pixel's weight in each of its four channels' lanes: pixels 0, 1 of
// each half in lo, 2, 3 in hi.
QE_AVX2_INLINE void Spread8(__m256i w, __m256i* lo, __m256i* hi) {
    __m256i w16 = _mm256_packs_epi32(w, w);
    w16 = _mm256_unpacklo_epi16(w16, w16);
    *lo = _mm256_unpacklo_epi32(w16, w16);
    *hi = _mm256_unpackhi_epi32(w16, w16);
}

// The bytes of pixels 0, 1 (h = 0) or 2, 3 (h = 1) of each half in 16-bit
// lanes.
QE_AVX2_INLINE __m256i Widen8(__m256i t, int h) {
    const __m256i zero = _mm256_setzero_si256();
    return h ? _mm256_unpackhi_epi8(t, zero) : _mm256_unpacklo_epi8(t, zero);
}

// BlendTexels4 on eight pixels.
QE_AVX2_INLINE __m256i BlendTexels8(__m256i t00, __m256i t10, __m256i t01, __m256i t11, __m256i ax, __m256i ay) {
    const __m256i k256 = _mm256_set1_epi16(256), round = _mm256_set1_epi32(32768);
    __m256i wx[2], wy[2];
    Spread8(ax, &wx[0], &wx[1]);
    Spread8(ay, &wy[0], &wy[1]);
    __m256i res[2];
    for (int h = 0; h < 2; h++) {
        __m256i iwx = _mm256_sub_epi16(k256, wx[h]), iwy = _mm256_sub_epi16(k256, wy[h]);
        __m256i top =
            _mm256_add_epi16(_mm256_mullo_epi16(Widen8(t00, h), iwx), _mm256_mullo_epi16(Widen8(t10, h), wx[h]));
        __m256i bot =
            _mm256_add_epi16(_mm256_mullo_epi16(Widen8(t01, h), iwx), _mm256_mullo_epi16(Widen8(t11, h), wx[h]));
        __m256i tl = _mm256_mullo_epi16(top, iwy), th = _mm256_mulhi_epu16(top, iwy);
        __m256i bl = _mm256_mullo_epi16(bot, wy[h]), bh = _mm256_mulhi_epu16(bot, wy[h]);
        __m256i s0 = _mm256_add_epi32(_mm256_unpacklo_epi16(tl, th), _mm256_unpacklo_epi16(bl, bh));
        __m256i s1 = _mm256_add_epi32(_mm256_unpackhi_epi16(tl, th), _mm256_unpackhi_epi16(bl, bh));
        s0 = _mm256_srli_epi32(_mm256_add_epi32(s0, round), 16);
        s1 = _mm256_srli_epi32(_mm256_add_epi32(s1, round), 16);
        res[h] = _mm256_packs_epi32(s0, s1);
    }
    return _mm256_packus_epi16(res[0], res[1]);
}

// buf at eight indices, one by one: faster here than a gather.
QE_AVX2_INLINE __m256i Load8(const u32* buf, const u32* at) {
    __m128i lo = _mm_cvtsi32_si128((int)buf[at[0]]), hi = _mm_cvtsi32_si128((int)buf[at[4]]);
    lo = _mm_insert_epi32(lo, (int)buf[at[1]], 1), hi = _mm_insert_epi32(hi, (int)buf[at[5]], 1);
    lo = _mm_insert_epi32(lo, (int)buf[at[2]], 2), hi = _mm_insert_epi32(hi, (int)buf[at[6]], 2);
    lo = _mm_insert_epi32(lo, (int)buf[at[3]], 3), hi = _mm_insert_epi32(hi, (int)buf[at[7]], 3);
    return _mm256_set_m128i(hi, lo);
}

// buf at the eight indices of idx.
QE_AVX2_INLINE __m256i Load8(const u32* buf, __m256i idx) {
    alignas(32) u32 at[8];
    _mm256_store_si256((__m256i*)at, idx);
    return Load8(buf, at);
}

// The texels at i and i + 1 (lanes 0, 1), and at j and j + 1 (lanes 2, 3).
// (A texel pair need not sit on an 8-byte boundary: both loads are
// unaligned ones.)
QE_AVX2_INLINE __m128i TexelPairs2(const u32* img, u32 i, u32 j) {
    const __m128d lo = _mm_castsi128_pd(_mm_loadl_epi64((const __m128i*)(const void*)(img + i)));
    return _mm_castpd_si128(_mm_loadh_pd(lo, (const double*)(const void*)(img + j)));
}

// The texels at idx and idx + 1 of eight pixels, in 64-bit loads (faster
// here than gathers).
QE_AVX2_INLINE void TexelPairs8(const u32* img, __m256i idx, __m256i* left, __m256i* right) {
    alignas(32) u32 ix[8];
    _mm256_store_si256((__m256i*)ix, idx);
    // Pixels 0, 1 and 4, 5 in one, 2, 3 and 6, 7 in the other: each
    // half's left and right texels are then in order.
    const __m256 a = _mm256_castsi256_ps(
        _mm256_set_m128i(TexelPairs2(img, ix[4], ix[5]), TexelPairs2(img, ix[0], ix[1])));
    const __m256 b = _mm256_castsi256_ps(
        _mm256_set_m128i(TexelPairs2(img, ix[6], ix[7]), TexelPairs2(img, ix[2], ix[3])));
    *left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    *right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Pow2Index4 and Pow2Texels4 on eight pixels, the texels read (every
// index lies inside the texture).
QE_AVX2_INLINE __m256i Sample8(const GXDecodedTex& t, __m256 u, __m256 v) {
    const __m256 half = _mm256_set1_ps(128.0f), lim = _mm256_set1_ps(1073741824.0f);
    const __m256 nlim = _mm256_set1_ps(-1073741824.0f);
    const __m256i one = _mm256_set1_epi32(1), k255 = _mm256_set1_epi32(255);
    const __m256 fw = _mm256_set1_ps((f32)t.w[0] * 256.0f), fh = _mm256_set1_ps((f32)t.h[0] * 256.0f);
    const __m256i mw = _mm256_set1_epi32(t.w[0] - 1), mh = _mm256_set1_epi32(t.h[0] - 1);
    const __m128i rowShift = _mm_cvtsi32_si128(__builtin_ctz((unsigned)t.w[0]));
    __m256 x = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(u, fw), half), nlim), lim);
    __m256 y = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(v, fh), half), nlim), lim);
    __m256i xi = _mm256_cvttps_epi32(x), yi = _mm256_cvttps_epi32(y);
    xi = _mm256_add_epi32(xi, _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_cvtepi32_ps(xi), _CMP_LT_OS)));
    yi = _mm256_add_epi32(yi, _mm256_castps_si256(_mm256_cmp_ps(y, _mm256_cvtepi32_ps(yi), _CMP_LT_OS)));
    __m256i x0 = _mm256_srai_epi32(xi, 8), y0 = _mm256_srai_epi32(yi, 8);
    __m256i xa = _mm256_and_si256(x0, mw), xb = _mm256_and_si256(_mm256_add_epi32(x0, one), mw);
    __m256i ya = _mm256_sll_epi32(_mm256_and_si256(y0, mh), rowShift);
    __m256i yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), mh), rowShift);
    const __m256i ax = _mm256_and_si256(xi, k255), ay = _mm256_and_si256(yi, k255);
    if (_mm256_testz_si256(_mm256_cmpeq_epi32(xa, mw), _mm256_set1_epi32(-1))) {
        // No pixel's right texel wraps to the row's start: each row's two
        // texels side by side are one 64-bit load.
        __m256i t00, t10, t01, t11;
        TexelPairs8(t.level[0], _mm256_add_epi32(ya, xa), &t00, &t10);
        TexelPairs8(t.level[0], _mm256_add_epi32(yb, xa), &t01, &t11);
        return BlendTexels8(t00, t10, t01, t11, ax, ay);
    }
    const u32* img = t.level[0];
    return BlendTexels8(Load8(img, _mm256_add_epi32(ya, xa)), Load8(img, _mm256_add_epi32(ya, xb)),
                        Load8(img, _mm256_add_epi32(yb, xa)), Load8(img, _mm256_add_epi32(yb, xb)), ax, ay);
}

// BilinearTexels and BlendTexels4 on eight pixels of a texture that clamps
// or repeats (with power-of-two sides) on each axis.
// A texel position in 1/256 as BilinearTexels makes it: FastFloor of
// (c size - 1/2) 256.
QE_AVX2_INLINE __m256i Floor256(__m256 c, int size) {
    __m256 x = _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(c, _mm256_set1_ps((f32)size)), _mm256_set1_ps(0.5f)),
                             _mm256_set1_ps(256.0f));
    x = _mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(-1073741824.0f)), _mm256_set1_ps(1073741824.0f));
    const __m256i xi = _mm256_cvttps_epi32(x);
    return _mm256_add_epi32(xi, _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_cvtepi32_ps(xi), _CMP_LT_OS)));
}

// WrapCoord for a clamping axis, or a repeating one of a power-of-two size.
QE_AVX2_INLINE __m256i Wrap8(__m256i i, int size, u8 mode) {
    const __m256i top = _mm256_set1_epi32(size - 1);
    return mode == GX_REPEAT ? _mm256_and_si256(i, top)
                             : _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), top);
}

QE_AVX2_INLINE __m256i SampleWrap8(const GXDecodedTex& t, u8 ws, u8 wt, __m256 u, __m256 v) {
    const __m256i one = _mm256_set1_epi32(1), k255 = _mm256_set1_epi32(255);
    const int w = t.w[0], h = t.h[0];
    const __m256i fu = Floor256(u, w), fv = Floor256(v, h);
    const __m256i x0 = _mm256_srai_epi32(fu, 8), y0 = _mm256_srai_epi32(fv, 8);
    const __m256i xa = Wrap8(x0, w, ws), xb = Wrap8(_mm256_add_epi32(x0, one), w, ws);
    const __m256i vw = _mm256_set1_epi32(w);
    const __m256i ya = _mm256_mullo_epi32(Wrap8(y0, h, wt), vw);
    const __m256i yb = _mm256_mullo_epi32(Wrap8(_mm256_add_epi32(y0, one), h, wt), vw);
    const u32* img = t.level[0];
    return BlendTexels8(Load8(img, _mm256_add_epi32(ya, xa)), Load8(img, _mm256_add_epi32(ya, xb)),
                        Load8(img, _mm256_add_epi32(yb, xa)), Load8(img, _mm256_add_epi32(yb, xb)),
                        _mm256_and_si256(fu, k255), _mm256_and_si256(fv, k255));
}

// Two colour channels in the 16-bit halves of each lane, 255 made 256.
QE_AVX2_INLINE __m256i Pair8(__m256i a, __m256i b) {
    const __m256i k255 = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1);
    __m256i p = _mm256_or_si256(a, _mm256_slli_epi32(b, 16));
    return _mm256_add_epi16(p, _mm256_and_si256(_mm256_cmpeq_epi16(p, k255), one));
}

// Modulate4 on eight pixels.
QE_AVX2_INLINE __m256i Modulate8(__m256i t, const __m256i c[4]) {
    const __m256i lo8 = _mm256_set1_epi32(0x00FF00FF), k128 = _mm256_set1_epi16(128);
    __m256i trb = _mm256_and_si256(t, lo8), tga = _mm256_srli_epi16(t, 8);
    __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(trb, Pair8(c[0], c[2])), k128), 8);
    __m256i ga = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(tga, Pair8(c[1], c[3])), k128), 8);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

// A blend factor on 16-bit lanes (BlendReduce4's).
QE_AVX2_INLINE __m256i Factor8(GXBlendFactor f, bool bSource, __m256i s16, __m256i d16, __m256i sa, __m256i da) {
    const __m256i k255 = _mm256_set1_epi16(255);
    switch (f) {
    case GX_BL_ZERO: return _mm256_setzero_si256();
    case GX_BL_ONE: return k255;
    case GX_BL_SRCCLR: return bSource ? d16 : s16;
    case GX_BL_INVSRCCLR: return _mm256_sub_epi16(k255, bSource ? d16 : s16);
    case GX_BL_SRCALPHA: return sa;
    case GX_BL_INVSRCALPHA: return _mm256_sub_epi16(k255, sa);
    case GX_BL_DSTALPHA: return da;
    case GX_BL_INVDSTALPHA: return _mm256_sub_epi16(k255, da);
    }
    return _mm256_setzero_si256();
}

// BlendReduce4 on eight pixels.
QE_AVX2_INLINE __m256i BlendReduce8(const PixelWrite& r, __m256i v, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1);
    const __m256i k127 = _mm256_set1_epi16(127);
    const __m256i kDiv = _mm256_set1_epi16((short)0x8081);
    if (r.blendType == GX_BM_SUBTRACT) {
        v = _mm256_subs_epu8(d, v);
    } else if (r.blendType == GX_BM_LOGIC) {
        switch (r.logicOp) {
        case GX_LO_CLEAR: v = zero; break;
        case GX_LO_AND: v = _mm256_and_si256(v, d); break;
        case GX_LO_REVAND: v = _mm256_andnot_si256(d, v); break;
        case GX_LO_COPY: break;
        case GX_LO_INVAND: v = _mm256_andnot_si256(v, d); break;
        case GX_LO_NOOP: v = d; break;
        case GX_LO_XOR: v = _mm256_xor_si256(v, d); break;
        case GX_LO_OR: v = _mm256_or_si256(v, d); break;
        case GX_LO_NOR: v = _mm256_xor_si256(_mm256_or_si256(v, d), ones); break;
        case GX_LO_EQUIV: v = _mm256_xor_si256(_mm256_xor_si256(v, d), ones); break;
        case GX_LO_INV: v = _mm256_xor_si256(d, ones); break;
        case GX_LO_REVOR: v = _mm256_or_si256(v, _mm256_xor_si256(d, ones)); break;
        case GX_LO_INVCOPY: v = _mm256_xor_si256(v, ones); break;
        case GX_LO_INVOR: v = _mm256_or_si256(_mm256_xor_si256(v, ones), d); break;
        case GX_LO_NAND: v = _mm256_xor_si256(_mm256_and_si256(v, d), ones); break;
        case GX_LO_SET: v = ones; break;
        }
    } else if (r.blendType == GX_BM_BLEND) {
        __m256i out[2];
        for (int h = 0; h < 2; h++) {
            __m256i s16 = h ? _mm256_unpackhi_epi8(v, zero) : _mm256_unpacklo_epi8(v, zero);
            __m256i d16 = h ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
            __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
            __m256i da = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(d16, 0xFF), 0xFF);
            __m256i fs = Factor8(r.blendSrc, true, s16, d16, sa, da);
            __m256i fd = Factor8(r.blendDst, false, s16, d16, sa, da);
            __m256i sum = _mm256_adds_epu16(
                _mm256_adds_epu16(_mm256_mullo_epi16(s16, fs), _mm256_mullo_epi16(d16, fd)), k127);
            out[h] = _mm256_srli_epi16(_mm256_mulhi_epu16(sum, kDiv), 7);
        }
        v = _mm256_packus_epi16(out[0], out[1]);
    }
    if (r.bDstAlpha) {
        v = _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32(0x00FFFFFF)),
                            _mm256_set1_epi32((int)((u32)r.dstAlpha << 24)));
    }
    switch (r.fmt) {
    case 0: v = _mm256_or_si256(v, _mm256_set1_epi32((int)0xFF000000u)); break;
    case 1:
        v = _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32((int)0xFCFCFCFCu)),
                            _mm256_and_si256(_mm256_srli_epi32(v, 6), _mm256_set1_epi32(0x03030303)));
        break;
    case 2:
        v = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32(0x00F8FCF8)),
                                            _mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(0x00070007))),
                            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 6), _mm256_set1_epi32(0x00000300)),
                                            _mm256_set1_epi32((int)0xFF000000u)));
        break;
    default: break;
    }
    return v;
}

// A state's fog in every lane (ShadeSpan's terms).
struct FogParams {
    bool bPersp, bRange;
    __m256 start, range, nz, fz, span, nzfz;
    __m256i colour[3]; // the fog colour's channels in the high 16 bits
};

QE_AVX2_INLINE FogParams FogParamsOf(const RasterState& r) {
    FogParams f;
    const f32 start = r.fog[0], end = r.fog[1], nz = r.fog[2], fz = r.fog[3];
    f.bPersp = r.fogType == GX_FOG_PERSP_LIN;
    f.bRange = end - start != 0.0f;
    f.start = _mm256_set1_ps(start), f.range = _mm256_set1_ps(end - start);
    f.nz = _mm256_set1_ps(nz), f.fz = _mm256_set1_ps(fz);
    f.span = _mm256_set1_ps(fz - nz), f.nzfz = _mm256_set1_ps(nz * fz);
    for (int k = 0; k < 3; k++) {
        f.colour[k] = _mm256_set1_epi32(r.fogColor[k] << 16);
    }
    return f;
}

// ShadeSpan's fog on eight packed pixels at depths z: each colour channel
// is one multiply-add of the pairs (c, fog) and (256 - f, f); alpha stays.
QE_AVX2_INLINE __m256i Fog8(const FogParams& p, __m256i z, __m256i src) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 zf = _mm256_mul_ps(_mm256_cvtepi32_ps(z), _mm256_set1_ps(1.0f / 16777215.0f));
    const __m256 ze = p.bPersp ? _mm256_div_ps(p.nzfz, _mm256_sub_ps(p.fz, _mm256_mul_ps(zf, p.span)))
                               : _mm256_add_ps(p.nz, _mm256_mul_ps(zf, p.span));
    __m256 f = p.bRange ? _mm256_div_ps(_mm256_sub_ps(ze, p.start), p.range) : one;
    f = _mm256_min_ps(_mm256_max_ps(f, zero), one);
    const __m256i fi = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(f, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
    const __m256i wts = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fi), _mm256_slli_epi32(fi, 16));
    const __m256i k255 = _mm256_set1_epi32(255), round = _mm256_set1_epi32(128);
    __m256i out = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), src);
    for (int k = 0; k < 3; k++) {
        const __m256i c = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(src, 8 * k), k255), p.colour[k]);
        const __m256i v = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(c, wts), round), 8);
        out = _mm256_or_si256(out, _mm256_slli_epi32(v, 8 * k));
    }
    return out;
}

// A plane's three factors in every lane.
QE_AVX2_INLINE void Broadcast3(const f32* pl, __m256* o) {
    o[0] = _mm256_set1_ps(pl[0]), o[1] = _mm256_set1_ps(pl[1]), o[2] = _mm256_set1_ps(pl[2]);
}

// A plane at eight pixels: (a x + b y) + c, as EvalPlanes.
QE_AVX2_INLINE __m256 Plane8(const __m256* pl, __m256 fx, __m256 fy) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(pl[0], fx), _mm256_mul_ps(pl[1], fy)), pl[2]);
}

// The depth plane at four pixels, in doubles, clamped and truncated to 24
// bits as EvalPlanes does (not a number: 0).
QE_AVX2_INLINE __m128i Depth4(__m256d z0, __m256d z1, __m256d z2, __m128 x, __m128 y) {
    const __m256d zv = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(z0, _mm256_cvtps_pd(x)), _mm256_mul_pd(z1, _mm256_cvtps_pd(y))), z2),
        _mm256_set1_pd(0.5));
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(zv, _mm256_setzero_pd()), _mm256_set1_pd(16777215.0)));
}

// Eight pixels of buf at the EFB indices at: one load where they lie side
// by side in a row (the indices past a triangle's last pixel repeat it).
QE_AVX2_INLINE __m256i LoadPixels8(const u32* buf, const u32* at, bool bRow) {
    return bRow ? _mm256_loadu_si256((const __m256i*)(buf + at[0])) : Load8(buf, at);
}

// The lanes of v where m is set into buf at at.
QE_AVX2_INLINE void StorePixels8(u32* buf, const u32* at, bool bRow, __m256i v, __m256i m) {
    const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(m));
    if (bRow && bits == 255) {
        _mm256_storeu_si256((__m256i*)(buf + at[0]), v);
        return;
    }
    alignas(32) u32 w[8];
    _mm256_store_si256((__m256i*)w, v);
    if (bits == 255) {
        for (int j = 0; j < 8; j++) {
            buf[at[j]] = w[j];
        }
        return;
    }
    for (int left = bits; left; left &= left - 1) {
        const int j = __builtin_ctz((unsigned)left);
        buf[at[j]] = w[j];
    }
}

// TevArith of a plain stage (RasterState::DirectStage) on eight pixels,
// each channel 0 + lerp(a, b, c) + d in 1/256 steps with c = 255 as 1,
// then clamped to a byte as ShadeSpan does: the packed pixels.
QE_AVX2_INLINE __m256i Stage8(const RasterState::DirectStage& ds, const __m256i* in) {
    const __m256i k255 = _mm256_set1_epi32(255), k256 = _mm256_set1_epi32(256), one = _mm256_set1_epi32(1);
    const __m256i round = _mm256_set1_epi32(128), zero = _mm256_setzero_si256();
    __m256i out = zero;
    for (int k = 0; k < 4; k++) {
        const u8* src = ds.src[k];
        const __m256i a = _mm256_and_si256(in[src[0]], k255), b = _mm256_and_si256(in[src[1]], k255);
        __m256i c = _mm256_and_si256(in[src[2]], k255);
        c = _mm256_add_epi32(c, _mm256_and_si256(_mm256_cmpeq_epi32(c, k255), one));
        const __m256i lerp = _mm256_madd_epi16(_mm256_or_si256(a, _mm256_slli_epi32(b, 16)),
                                               _mm256_or_si256(_mm256_sub_epi32(k256, c), _mm256_slli_epi32(c, 16)));
        __m256i v = _mm256_add_epi32(_mm256_slli_epi32(in[src[3]], 8), lerp);
        v = _mm256_srai_epi32(_mm256_add_epi32(v, round), 8);
        v = _mm256_min_epi32(_mm256_max_epi32(v, zero), k255);
        out = _mm256_or_si256(out, _mm256_slli_epi32(v, 8 * k));
    }
    return out;
}

// DepthLoop on a group: the lanes of pass whose depth z passes against
// the buffer's, which an update writes.
QE_AVX2_INLINE __m256i DepthTest8(u32* zbuf, const u32* at, bool bRow, GXCompare f, bool bUpdate,
                                  __m256i z, __m256i pass) {
    pass = _mm256_and_si256(pass, Compare8(f, z, LoadPixels8(zbuf, at, bRow)));
    if (bUpdate && !_mm256_testz_si256(pass, pass)) {
        StorePixels8(zbuf, at, bRow, z, pass);
    }
    return pass;
}

// CoveredRows' runs, with each covered pixel's position and EFB index
// written to fx, fy and at one run after the other (each array has room
// for sixteen past the last; the eight indices past it repeat the last
// one, so that a group's lanes past the end read a pixel of the
// triangle): their count. Four rows at a time, each edge's
// bound floor(v / |a|) in doubles, where every value is an integer below
// 2^53 and so exact, the estimate from the inverse corrected as FloorDiv
// does (it is one off at most either way): no carry kept per row.
QE_AVX2_INLINE int CoveredPixels(const Tri& t, int xa, int ya, int yb, int w, f32* fx, f32* fy, u32* at) {
    FlatEdgeRows(t, ya, yb);
    int n = 0;
    const __m256i step = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256d one = _mm256_set1_pd(1.0), sign = _mm256_set1_pd(-0.0);
    const __m256d below = _mm256_set1_pd(-1.0), past = _mm256_set1_pd((double)w);
    __m256d v[3], b4[3], d[3], inv[3], lower[3], upper[3];
    for (int k = 0; k < 3; k++) {
        const Edge& e = t.e[k];
        const s64 v0 = e.a * xa + e.b * ya + e.c;
        v[k] = _mm256_add_pd(_mm256_set1_pd((double)v0),
                             _mm256_mul_pd(_mm256_set1_pd((double)e.b), _mm256_set_pd(3.0, 2.0, 1.0, 0.0)));
        b4[k] = _mm256_set1_pd(4.0 * (double)e.b);
        d[k] = _mm256_set1_pd((double)(e.a < 0 ? -e.a : e.a));
        inv[k] = _mm256_set1_pd(e.invA);
        // Which bound the edge sets: none where a = 0.
        lower[k] = _mm256_castsi256_pd(_mm256_set1_epi64x(e.a > 0 ? -1 : 0));
        upper[k] = _mm256_castsi256_pd(_mm256_set1_epi64x(e.a < 0 ? -1 : 0));
    }
    for (int y = ya; y <= yb; y += 4) {
        __m256d lo = _mm256_setzero_pd(), hi = _mm256_set1_pd((double)(w - 1));
        for (int k = 0; k < 3; k++) {
            __m256d q = _mm256_round_pd(_mm256_mul_pd(v[k], inv[k]), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
            q = _mm256_sub_pd(q, _mm256_and_pd(_mm256_cmp_pd(_mm256_mul_pd(q, d[k]), v[k], _CMP_GT_OQ), one));
            q = _mm256_add_pd(
                q, _mm256_and_pd(_mm256_cmp_pd(_mm256_mul_pd(_mm256_add_pd(q, one), d[k]), v[k], _CMP_LE_OQ), one));
            lo = _mm256_blendv_pd(lo, _mm256_max_pd(lo, _mm256_xor_pd(q, sign)), lower[k]);
            hi = _mm256_blendv_pd(hi, _mm256_min_pd(hi, q), upper[k]);
            v[k] = _mm256_add_pd(v[k], b4[k]);
        }
        // Kept within -1 ... w, so that they convert; rows past yb cover
        // nothing.
        const __m128i l4 = _mm256_cvttpd_epi32(_mm256_min_pd(lo, past));
        const __m128i h4 = _mm256_cvttpd_epi32(_mm256_max_pd(hi, below));
        __m128i c4 = _mm_max_epi32(_mm_sub_epi32(_mm_add_epi32(h4, _mm_set1_epi32(1)), l4), _mm_setzero_si128());
        c4 = _mm_and_si128(c4, _mm_cmpgt_epi32(_mm_set1_epi32(yb - y + 1), _mm_set_epi32(3, 2, 1, 0)));
        alignas(16) s32 l[4], c[4];
        _mm_store_si128((__m128i*)l, l4);
        _mm_store_si128((__m128i*)c, c4);
        for (int j = 0; j < 4; j++) {
            const int x = xa + l[j], count = c[j];
            const __m256 vfy = _mm256_set1_ps((f32)(y + j));
            const __m256i vx = _mm256_add_epi32(_mm256_set1_epi32(x), step);
            const __m256i vat = _mm256_add_epi32(_mm256_set1_epi32((y + j) * GX_EFB_WIDTH + x), step);
            // Two groups of eight whatever the run's length (an empty
            // run's are written over by the next), more for a long one.
            const __m256i eight = _mm256_set1_epi32(8);
            _mm256_storeu_ps(fx + n, _mm256_cvtepi32_ps(vx));
            _mm256_storeu_ps(fx + n + 8, _mm256_cvtepi32_ps(_mm256_add_epi32(vx, eight)));
            _mm256_storeu_ps(fy + n, vfy);
            _mm256_storeu_ps(fy + n + 8, vfy);
            _mm256_storeu_si256((__m256i*)(at + n), vat);
            _mm256_storeu_si256((__m256i*)(at + n + 8), _mm256_add_epi32(vat, eight));
            for (int i = 16; i < count; i += 8) {
                const __m256i vi = _mm256_set1_epi32(i);
                _mm256_storeu_ps(fx + n + i, _mm256_cvtepi32_ps(_mm256_add_epi32(vx, vi)));
                _mm256_storeu_ps(fy + n + i, vfy);
                _mm256_storeu_si256((__m256i*)(at + n + i), _mm256_add_epi32(vat, vi));
            }
            n += count;
        }
    }
    if (n > 0) {
        _mm256_storeu_si256((__m256i*)(at + n), _mm256_set1_epi32((int)at[n - 1]));
    }
    return n;
}

// A direct state's triangle inside one tile: its pixels gathered as a
// span's, then shaded eight at a time with the general path's arithmetic:
// its planes (EvalPlanes), the early depth test (DepthLoop), 1 / w, the
// colour and the texture coordinates (ShadeSpan), the sample
// (SampleBatch), the modulation (ModulatePacked), the blend and the
// format (BlendReduce4) and the masked writes. The pixels are distinct, so
// this is the general path's result. Made for each kind of state, for
// textures repeating on both axes or not (kRepeat), and for states with
// fog or the alpha test (kExtra) or neither.
template <u8 kKind, bool kRepeat, bool kExtra>
QE_AVX2 void DirectTriangle(const Tri& t, const RasterState& r, int xa, int ya, int yb, int w) {
    struct Pixels {
        f32 fx[kTile * kTile + 16], fy[kTile * kTile + 16];
        u32 at[kTile * kTile + 16];
    };
    static thread_local Pixels px;
    // Before any register is set up: the call would clobber them all.
    Efb& efb = GX_Efb();
    const int n = CoveredPixels(t, xa, ya, yb, w, px.fx, px.fy, px.at);
    const PixelWrite pw = PixelWriteOf(r);
    const bool bZCompare = r.bZCompare, bZUpdate = r.bZUpdate;
    const GXCompare zFunc = r.zFunc;
    if (n == 0 || (pw.keep == 0 && !(bZCompare && bZUpdate))) {
        return;
    }
    const StageProg& p = r.stage[0];
    const RasterState::DirectStage& ds = r.directStage;
    constexpr bool bStage = kKind == kDirectStage;
    const bool bTexture = kKind == kDirectModulate || (bStage && ds.bTex);
    const TexBinding* binding = bTexture ? &r.tex[p.map] : nullptr;
    // Both axes repeating (with power-of-two sides): the sample of the
    // general path's power-of-two form.
    constexpr bool bRepeat = kRepeat;
    // The stage's inputs: the colour's and the texel's channels, then its
    // constants.
    __m256i in[8 + 16];
    for (int i = 0; bStage && i < ds.numValues; i++) {
        in[8 + i] = _mm256_set1_epi32(ds.value[i]);
    }
    // Depth is tested before shading unless the alpha test (before it in
    // the general path's late order) can drop a pixel.
    const bool bAlphaTest = kExtra && r.bAlphaTest, bEarly = r.bZEarly || !bAlphaTest;
    const GXCompare alphaComp0 = r.alphaComp[0], alphaComp1 = r.alphaComp[1];
    const GXAlphaOp alphaOp = r.alphaOp;
    const __m256i alphaRef0 = _mm256_set1_epi32(r.alphaRef[0]), alphaRef1 = _mm256_set1_epi32(r.alphaRef[1]);
    __m256 pw3[3], ps3[3] = {}, pt3[3] = {}, pc3[4][3] = {};
    Broadcast3(t.w, pw3);
    if (bTexture) {
        Broadcast3(t.Attr(kAttrTex + p.coord * 3), ps3);
        Broadcast3(t.Attr(kAttrTex + p.coord * 3 + 1), pt3);
    }
    // The colour's planes (a plain stage may read no colour channel).
    const bool bColour = !bStage || ds.bRas;
    for (int k = 0; bColour && k < 4; k++) {
        Broadcast3(t.Attr(p.ras * 4 + k), pc3[k]);
    }
    // Depth parallel to the screen (flat draws): every pixel's sum is z2.
    const bool bFlatZ = t.z[0] == 0.0 && t.z[1] == 0.0;
    double flat = t.z[2] + 0.5;
    flat = flat > 0.0 ? flat : 0.0;
    flat = flat < 16777215.0 ? flat : 16777215.0;
    const __m256i flatZ = _mm256_set1_epi32(bFlatZ ? (int)(u32)flat : 0);
    const __m256d z0 = _mm256_set1_pd(t.z[0]), z1 = _mm256_set1_pd(t.z[1]), z2 = _mm256_set1_pd(t.z[2]);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 half = _mm256_set1_ps(0.5f), top = _mm256_set1_ps(255.0f);
    const __m256i step = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const bool bReadsDst = pw.blendType != GX_BM_NONE || pw.keep != 0xFFFFFFFFu;
    const bool bFog = kExtra && r.fogType != GX_FOG_NONE;
    const FogParams fog = bFog ? FogParamsOf(r) : FogParams{};
    u32* const zbuf = efb.z;
    u32* const cbuf = (u32*)(void*)efb.rgba;
    for (int i = 0; i < n; i += 8) {
        const u32* at = px.at + i;
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), step);
        // The eight in one row (a tile is far narrower than the EFB).
        const bool bRow = n - i >= 8 && at[7] == at[0] + 7;
        const __m256 fx = _mm256_loadu_ps(px.fx + i), fy = _mm256_loadu_ps(px.fy + i);
        __m256i pass = live;
        __m256i z = flatZ;
        if (!bFlatZ && (bZCompare || bFog)) {
            z = _mm256_set_m128i(Depth4(z0, z1, z2, _mm256_extractf128_ps(fx, 1), _mm256_extractf128_ps(fy, 1)),
                                 Depth4(z0, z1, z2, _mm256_castps256_ps128(fx), _mm256_castps256_ps128(fy)));
        }
        if (bZCompare && bEarly) {
            pass = DepthTest8(zbuf, at, bRow, zFunc, bZUpdate, z, pass);
            if (_mm256_testz_si256(pass, pass)) {
                continue;
            }
        }
        if (pw.keep == 0 && bEarly) {
            continue;
        }
        const __m256 iw = Plane8(pw3, fx, fy);
        const __m256 wv = _mm256_and_ps(_mm256_cmp_ps(iw, zero, _CMP_NEQ_UQ), _mm256_div_ps(one, iw));
        __m256i c[4];
        for (int ch = 0; ch < 4; ch++) {
            const __m256 v = bColour ? _mm256_add_ps(_mm256_mul_ps(Plane8(pc3[ch], fx, fy), wv), half) : zero;
            c[ch] = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, zero), top));
        }
        __m256i src, texel = _mm256_setzero_si256();
        if (bTexture) {
            const __m256 u = _mm256_mul_ps(Plane8(ps3, fx, fy), wv), v = _mm256_mul_ps(Plane8(pt3, fx, fy), wv);
            texel = bRepeat ? Sample8(*binding->tex, u, v)
                            : SampleWrap8(*binding->tex, binding->wrapS, binding->wrapT, u, v);
        }
        if constexpr (kKind == kDirectModulate) {
            src = Modulate8(texel, c);
        } else if constexpr (bStage) {
            for (int k = 0; k < 4; k++) {
                in[k] = c[k];
                if (ds.bTex) {
                    in[4 + k] = _mm256_and_si256(_mm256_srli_epi32(texel, 8 * k), _mm256_set1_epi32(255));
                }
            }
            src = Stage8(ds, in);
        } else {
            src = _mm256_or_si256(_mm256_or_si256(c[0], _mm256_slli_epi32(c[1], 8)),
                                  _mm256_or_si256(_mm256_slli_epi32(c[2], 16), _mm256_slli_epi32(c[3], 24)));
        }
        if (bAlphaTest) {
            const __m256i a = _mm256_srli_epi32(src, 24);
            const __m256i a0 = Compare8(alphaComp0, a, alphaRef0), a1 = Compare8(alphaComp1, a, alphaRef1);
            __m256i ok;
            switch (alphaOp) {
            case GX_AOP_AND: ok = _mm256_and_si256(a0, a1); break;
            case GX_AOP_OR: ok = _mm256_or_si256(a0, a1); break;
            case GX_AOP_XOR: ok = _mm256_xor_si256(a0, a1); break;
            default: ok = _mm256_xor_si256(_mm256_xor_si256(a0, a1), _mm256_set1_epi32(-1)); break;
            }
            pass = _mm256_and_si256(pass, ok);
            if (_mm256_testz_si256(pass, pass)) {
                continue;
            }
        }
        if (bZCompare && !bEarly) {
            pass = DepthTest8(zbuf, at, bRow, zFunc, bZUpdate, z, pass);
            if (_mm256_testz_si256(pass, pass)) {
                continue;
            }
        }
        if (pw.keep == 0) {
            continue;
        }
        if (bFog) {
            src = Fog8(fog, z, src);
        }
        const __m256i dst = bReadsDst ? LoadPixels8(cbuf, at, bRow) : _mm256_setzero_si256();
        __m256i v = BlendReduce8(pw, src, dst);
        if (pw.keep != 0xFFFFFFFFu) {
            const __m256i vk = _mm256_set1_epi32((int)pw.keep);
            v = _mm256_or_si256(_mm256_andnot_si256(vk, dst), _mm256_and_si256(v, vk));
        }
        StorePixels8(cbuf, at, bRow, v, pass);
    }
}
// The form of DirectTriangle for a direct state.
void DirectDrawOf(RasterState& r) {
    const bool bTex = r.direct == kDirectModulate || (r.direct == kDirectStage && r.directStage.bTex);
    // Without a texture the stage's map may be none (-1).
    const TexBinding* b = bTex ? &r.tex[r.stage[0].map] : nullptr;
    const bool bRepeat = b && b->wrapS == GX_REPEAT && b->wrapT == GX_REPEAT;
    const bool bExtra = r.bAlphaTest || r.fogType != GX_FOG_NONE;
    using Draw = void (*)(const Tri&, const RasterState&, int, int, int, int);
    static const Draw kModulate[2][2] = {
        {&DirectTriangle<kDirectModulate, false, false>, &DirectTriangle<kDirectModulate, false, true>},
        {&DirectTriangle<kDirectModulate, true, false>, &DirectTriangle<kDirectModulate, true, true>}};
    static const Draw kStage[2][2] = {
        {&DirectTriangle<kDirectStage, false, false>, &DirectTriangle<kDirectStage, false, true>},
        {&DirectTriangle<kDirectStage, true, false>, &DirectTriangle<kDirectStage, true, true>}};
    static const Draw kColour[2] = {&DirectTriangle<kDirectColour, false, false>,
                                    &DirectTriangle<kDirectColour, false, true>};
    r.directDraw = r.direct == kDirectModulate ? kModulate[bRepeat][bExtra]
                   : r.direct == kDirectStage  ? kStage[bRepeat][bExtra]
                                               : kColour[bExtra];
}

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
#undef QE_AVX2
#undef QE_AVX2_INLINE
#endif

// Adds a triangle's pixels inside one tile to the span (of its state),
// shading what it holds first where it is full or holds a pixel again; a
// direct state's triangle whose q is 1/w is drawn at once, row by row.
void DrawTileTri(const Tri& t, const RasterState& r, int tx, int ty, Span& sp) {
    int x0 = tx * kTile, y0 = ty * kTile;
    int xa = t.minX > x0 ? t.minX : x0;
    int xb = t.maxX < x0 + kTile - 1 ? t.maxX : x0 + kTile - 1;
    int ya = t.minY > y0 ? t.minY : y0;
    int yb = t.maxY < y0 + kTile - 1 ? t.maxY : y0 + kTile - 1;
    if (xa > xb || ya > yb) {
        return;
    }
    int w = xb - xa + 1;
    const u32 qNotW = t.qNotW;
#ifdef QE_GX_DIRECT
    if (r.direct && qNotW == 0) {
        // The pixels gathered before this triangle's come first.
        FlushSpan(r, sp);
        r.directDraw(t, r, xa, ya, yb, w);
        return;
    }
#endif
    if (sp.n > 0 && ((sp.qNotW ^ qNotW) & r.qSkip)) {
        FlushSpan(r, sp);
    }
    u32 used = r.attrUsed;
    for (u32 m = r.qSkip & ~qNotW; m; m &= m - 1) {
        used &= ~(1u << (kAttrTex + 3 * __builtin_ctz(m) + 2));
    }
    int n = sp.n, first = n; // this triangle's pixels from first on
    CoveredRows(t, xa, ya, yb, w, [&](int y, int x, int count) {
        u64 bits = ((2ull << (count - 1)) - 1) << (x - x0);
        u64& covered = sp.rows[y - y0];
        if (n + count > kBatch || (covered & bits)) {
            EvalPlanes(t, used, sp, first, n);
            sp.n = n;
            FlushSpan(r, sp);
            n = first = 0;
        }
        covered |= bits;
        sp.qNotW |= qNotW;
        u32 row = (u32)(y * GX_EFB_WIDTH + x);
        f32 fy = (f32)y;
        int i = 0;
#ifdef __SSE2__
        {
            const __m128i step = _mm_set_epi32(3, 2, 1, 0);
            const __m128 vfy = _mm_set1_ps(fy);
            // Groups of four, the last one reaching past the run.
            for (int m = n; i < count; i += 4, m += 4) {
                __m128i vi = _mm_add_epi32(_mm_set1_epi32(i), step);
                _mm_storeu_ps(sp.fx + m, _mm_cvtepi32_ps(_mm_add_epi32(vi, _mm_set1_epi32(x))));
                _mm_storeu_ps(sp.fy + m, vfy);
                _mm_storeu_si128((__m128i*)(sp.at + m), _mm_add_epi32(vi, _mm_set1_epi32((int)row)));
                const u32 ones = 0x01010101u;
                memcpy(sp.mask + m, &ones, 4);
            }
            n += count;
        }
#endif
        for (; i < count; i++) {
            sp.fx[n] = (f32)(x + i);
            sp.fy[n] = fy;
            sp.at[n] = row + (u32)i;
            sp.mask[n] = 1;
            n++;
        }
    });
    EvalPlanes(t, used, sp, first, n);
    sp.n = n;
}

// A tile's triangles, job by job: in draw order. Triangles in a row with
// the same state share spans.
void DrawTile(Batch& b, int tile) {
    static thread_local Span sp;
    int tx = tile % kTilesX, ty = tile / kTilesX;
    // The tile's colour and depth rows were last touched a batch ago:
    // ask for them all while the first triangles are set up.
    {
        Efb& efb = GX_Efb();
        int y1 = (ty + 1) * kTile < GX_EFB_HEIGHT ? (ty + 1) * kTile : GX_EFB_HEIGHT;
        for (int y = ty * kTile; y < y1; y++) {
            const u8* c = efb.rgba + (y * GX_EFB_WIDTH + tx * kTile) * 4;
            const u32* z = efb.z + y * GX_EFB_WIDTH + tx * kTile;
            for (int l = 0; l < kTile * 4; l += 64) {
                __builtin_prefetch(c + l);
                __builtin_prefetch((const u8*)z + l);
            }
        }
    }
    for (int k = 0; k < b.numJobs; k++) {
        const GeoJob& j = b.jobs[k];
        // The triangles' edges, bounds and planes come from far away in
        // the job's store: ask for them (up to the colour and first texture
        // coordinate planes) two triangles ahead.
        auto prefetch = [](const Tri* t) {
            for (int line = 0; line < 6; line++) {
                __builtin_prefetch((const char*)t + 64 * line);
            }
        };
        for (u32 i = j.start[tile], end = j.start[tile + 1]; i < end && i < j.start[tile] + 2; i++) {
            prefetch(j.bin[i]);
        }
        for (u32 i = j.start[tile], end = j.start[tile + 1]; i < end; i++) {
            if (i + 2 < end) {
                prefetch(j.bin[i + 2]);
            }
            const Tri& t = *j.bin[i];
            const RasterState& r = b.states[t.state];
            if (t.state != sp.state) {
                if (sp.state >= 0) {
                    FlushSpan(b.states[sp.state], sp);
                }
                sp.state = t.state;
            }
            sp.tri = &t;
            DrawTileTri(t, r, tx, ty, sp);
            if (r.bSlopes) {
                FlushSpan(r, sp);
            }
        }
    }
    if (sp.state >= 0) {
        FlushSpan(b.states[sp.state], sp);
    }
    sp.state = -1;
}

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

void GX_SetDirectPixels(bool bOn) {
    GX_RasterFlush();
    gbDirectPixels = bOn;
    GX_State().bRasterDirty = true;
}

void GX_SetStageTiming(bool bOn) { gbStageTiming.store(bOn); }

void GX_TakeStageTimes(f64* geometryMs, f64* rasterMs) {
    *geometryMs = (f64)gStageNs[0].exchange(0) * 1e-6;
    *rasterMs = (f64)gStageNs[1].exchange(0) * 1e-6;
}

void GX_TransformStateChanged() { gXfDirty = true; }

void GX_RasterFlush() {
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
    if (bNewXf) {
        GX_SnapshotXf(s, B->xf[B->numXf++]);
        gXfDirty = false;
    }
    if (bNewState) {
        BuildState(B->states[B->numStates++]);
        s.bRasterDirty = false;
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
