// The software GX against Mesa's llvmpipe on the same scene: 15,000
// textured, depth-tested triangles in three full-screen layers (overdraw
// 3) at 512 x 448, the nearest layer's every third quad alpha-blended.
// BM_GxSoftware and BM_GxLlvmpipe use QE_BENCH_THREADS threads (default 8,
// 0 for every hardware thread).
// BM_GxRatio prints software time / llvmpipe time (below 1: we are faster)
// with both at 1, 4, 8 and every hardware thread (argument 0). BM_GxScaling
// does the same at QE_BENCH_THREADS threads for finer grids over the same
// pixels (15,000 to 240,000 triangles) and for more layers, with each
// renderer's time per triangle. BM_GxRatioTev gives the ratio for the same
// quads drawn with the game's common TEV programmes (see the TEV scene).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchThreads.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/TestPlatform.h"

#ifdef QE_BENCH_GL
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#endif

#if defined(QE_BENCH_GL) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Both renderers draw at this size: it sets the GX viewport, scissor and copy source as well as
// the GL renderbuffers and viewport. Changing it for one side alone would make the time ratios
// meaningless.
constexpr int kW = 512, kH = 448;
constexpr int kGrid = 50; // 50 x 50 quads = 5000 triangles per layer
// Sizes the per-layer arrays of the TEV scene on both the GX and the GL side. MakeScene takes its
// own layer count, so BM_GxScaling can go beyond this without touching those arrays.
constexpr int kLayers = 3;
// Shared by the GX projection, the GL projection and the GX fog call, so that depth means the same
// in both renderers.
constexpr f32 kNear = 1.0f, kFar = 10.0f;

// 24 bytes without padding. GlPointers finds the groups by offsetof but reads each as one run, so
// x y z, r g b a and s t must each stay contiguous. DisplayList writes the fields one by one and
// does not depend on the layout.
struct Vtx {
    f32 x, y, z;
    u8 r, g, b, a;
    f32 s, t;
};

// Triangles are stored unindexed, six vertices to a quad. The blended ones come solely from the
// nearest layer, and both renderers draw them after all the opaque ones.
struct Scene {
    std::vector<Vtx> opaque, blended;
    std::vector<u8> texRGBA;  // 256 x 256, r g b a
    std::vector<u8> texTiled; // the same in the RGBA8 tiled layout
};

int Threads() { return Bench_Threads(); }

int AllThreads() { return Bench_AllThreads(); }

// An image of w x h r g b a bytes in the RGBA8 tiled layout.
std::vector<u8> TileRGBA8(const std::vector<u8>& rgba, int w, int h) {
    // Both sides must be multiples of 4, since w / 4 tiles make a row. A tile is 64 bytes for 4 x
    // 4 pixels: 16 alpha-red pairs, then 16 green-blue pairs. With w = 256, pixel (5, 2) is in
    // tile 1 at i = 9, so alpha and red go to bytes 82 and 83, green and blue to 114 and 115.
    std::vector<u8> out((size_t)w * h * 4);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            u8* tile = &out[(size_t)((y / 4) * (w / 4) + x / 4) * 64];
            int i = (y % 4) * 4 + x % 4;
            const u8* c = &rgba[(size_t)(y * w + x) * 4];
            tile[2 * i] = c[3], tile[2 * i + 1] = c[0], tile[32 + 2 * i] = c[1], tile[33 + 2 * i] = c[2];
        }
    }
    return out;
}

// grid x grid quads in each of layers full-screen layers between depths 4
// and 2, from far to near so that every fragment passes the test.
Scene MakeScene(int grid, int layers) {
    Scene s;
    {
        // The fixed seed makes the scene repeatable: the same grid and layer count give the same
        // vertices on every call, so runs can be compared.
        u32 seed = 12345;
        auto rnd = [&]() {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits over 2^24 give a value from 0 up to but not including 1, and 24 bits
            // fit a float exactly, so nothing rounds up to 1.
            return (f32)(seed >> 8) / (f32)(1 << 24);
        };
        for (int l = 0; l < layers; l++) {
            // Three layers land at -4, -3 and -2. A single layer gets -3 by its own branch, since
            // layers - 1 would divide by zero.
            const f32 depth = layers > 1 ? -4.0f + 2.0f * (f32)l / (f32)(layers - 1) : -3.0f;
            // With P00 = 1 the visible half width at distance d is d itself. The 2% added below
            // pushes the grid's border past the screen edge: at d = 4 it reaches 4.08 where 4 is
            // visible.
            f32 d = -depth;
            // The frustum's width at this depth (P00 = 1, P11 = 1 / 0.75).
            f32 hx = d * 1.02f, hy = d * 0.75f * 1.02f;
            std::vector<Vtx> pts((size_t)(grid + 1) * (grid + 1));
            for (int j = 0; j <= grid; j++) {
                for (int i = 0; i <= grid; i++) {
                    // Inner points move by at most 0.3 of a cell, so neighbours along a row stay
                    // at least 0.4 of a cell apart in x and the quads do not fold over. Border
                    // points stay put to keep the outline straight. They also skip the rnd() call,
                    // so the random sequence depends on the grid size.
                    f32 jx = (i > 0 && i < grid) ? (rnd() - 0.5f) * 0.6f : 0.0f;
                    f32 jy = (j > 0 && j < grid) ? (rnd() - 0.5f) * 0.6f : 0.0f;
                    Vtx& v = pts[j * (grid + 1) + i];
                    v.x = -hx + 2 * hx * (i + jx) / grid;
                    v.y = -hy + 2 * hy * (j + jy) / grid;
                    // Depth varies by up to 0.1 either way, which leaves three layers, 1.0 apart,
                    // with separate depth ranges.
                    v.z = depth + (rnd() - 0.5f) * 0.2f;
                    // Colours run from 128 to 254, so modulation never darkens a texel by more
                    // than about half. MakeTevScene derives its vertex alpha from this green and
                    // relies on the range for its spread.
                    v.r = (u8)(128 + 127 * rnd()), v.g = (u8)(128 + 127 * rnd()), v.b = (u8)(128 + 127 * rnd());
                    v.a = 255;
                    // The texture repeats four times across the screen, and each layer is shifted
                    // by 0.3 of a repeat so that the checks of successive layers do not line up.
                    v.s = 4.0f * i / grid + l * 0.3f;
                    v.t = 4.0f * j / grid;
                }
            }
            for (int j = 0; j < grid; j++) {
                for (int i = 0; i < grid; i++) {
                    // Corners go round the quad, so 0 1 2 and 0 2 3 split it along one diagonal.
                    // They are copies: the alpha set below for a blended quad must not reach the
                    // neighbours that share these points. The shared positions also leave no
                    // cracks between quads.
                    Vtx q[4] = {pts[j * (grid + 1) + i], pts[j * (grid + 1) + i + 1],
                                pts[(j + 1) * (grid + 1) + i + 1], pts[(j + 1) * (grid + 1) + i]};
                    // Picks diagonal stripes of the last layer. On the 50 x 50 grid that is 833
                    // quads, leaving 6,667 of the 7,500 opaque: two full layers of 2,500 and 1,667
                    // of the nearest.
                    bool bBlend = l == layers - 1 && (i + j) % 3 == 0;
                    std::vector<Vtx>& out = bBlend ? s.blended : s.opaque;
                    if (bBlend) {
                        for (Vtx& v : q) {
                            v.a = 128;
                        }
                    }
                    for (int k : {0, 1, 2, 0, 2, 3}) {
                        out.push_back(q[k]);
                    }
                }
            }
        }
        s.texRGBA.resize(256 * 256 * 4);
        for (int y = 0; y < 256; y++) {
            for (int x = 0; x < 256; x++) {
                u8* p = &s.texRGBA[(y * 256 + x) * 4];
                // Checks of 32 pixels: one kind a flat red and green, the other a gradient, with x
                // ^ y in blue for fine detail. Alpha is 255 throughout, so the blend factor comes
                // from the vertex alpha alone.
                bool bCheck = ((x >> 5) + (y >> 5)) & 1;
                p[0] = (u8)(bCheck ? 230 : x);
                p[1] = (u8)(bCheck ? 200 : y);
                p[2] = (u8)((x ^ y) & 0xFF);
                p[3] = 255;
            }
        }
        s.texTiled = TileRGBA8(s.texRGBA, 256, 256);
    }
    return s;
}

// Built on first use and kept for the whole run. That lifetime matters, because the texture
// objects of both GX scenes point into its tiled pixels.
const Scene& TheScene() {
    static Scene scene = MakeScene(kGrid, kLayers);
    return scene;
}

// ------------------------------------------------------------ software GX

struct GxScene {
    std::vector<u8> opaqueList, blendedList;
    GXTexObj tex;
};

// The GX command stream is big-endian, so the bytes are written from the top whatever the host's
// order: 1.0f, bits 0x3F800000, becomes 3F 80 00 00.
void PutBE32(std::vector<u8>& b, u32 v) {
    for (int s = 24; s >= 0; s -= 8) {
        b.push_back((u8)(v >> s));
    }
}

void PutF32(std::vector<u8>& b, f32 f) {
    u32 u;
    memcpy(&u, &f, 4);
    PutBE32(b, u);
}

// A vertex's position and colour, as both formats begin.
template <class V> void PutPosColour(std::vector<u8>& b, const V& x) {
    for (f32 f : {x.x, x.y, x.z}) {
        PutF32(b, f);
    }
    // The bytes must follow the order that SetVertexFormat enables: position, colour, then texture
    // coordinates. The stream has no separators, so one extra or missing byte would shift every
    // later vertex.
    b.push_back(x.r), b.push_back(x.g), b.push_back(x.b), b.push_back(x.a);
}

// Triangles in vertex format fmt, put(list, vertex) writing each vertex.
template <class V, class Put> std::vector<u8> TriangleList(const std::vector<V>& v, GXVtxFmt fmt, Put&& put) {
    // A primitive starts with an opcode byte holding the vertex format, then a 16-bit vertex
    // count, so long lists are cut up. 60,000 fits in 16 bits and divides by 3, so no triangle
    // straddles two primitives. The 200 x 200 grid with 3 layers has 640,002 opaque vertices: ten
    // full primitives and one of 40,002. An empty input gives an empty list.
    std::vector<u8> b;
    for (size_t at = 0; at < v.size(); at += 60000) {
        size_t n = v.size() - at < 60000 ? v.size() - at : 60000;
        b.push_back((u8)((int)GX_TRIANGLES | (int)fmt));
        b.push_back((u8)(n >> 8));
        b.push_back((u8)n);
        for (size_t i = at; i < at + n; i++) {
            put(b, v[i]);
        }
    }
    // GXCallDisplayList takes a size that is a multiple of 32 bytes. The no-op bytes fill the rest
    // without drawing anything.
    while (b.size() % 32) {
        b.push_back(GX_NOP);
    }
    return b;
}

std::vector<u8> DisplayList(const std::vector<Vtx>& v) {
    return TriangleList(v, GX_VTXFMT1, [](std::vector<u8>& b, const Vtx& x) {
        PutPosColour(b, x);
        for (f32 f : {x.s, x.t}) {
            PutF32(b, f);
        }
    });
}

GxScene MakeGxScene(const Scene& sc) {
    GxScene s;
    s.opaqueList = DisplayList(sc.opaque);
    s.blendedList = DisplayList(sc.blended);
    // The texture object keeps a pointer to the pixels, not a copy, so sc must outlive the
    // returned GxScene and its texTiled must not be resized.
    GXInitTexObj(&s.tex, (void*)sc.texTiled.data(), 256, 256, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    return s;
}

GxScene& TheGxScene() {
    static GxScene g = MakeGxScene(TheScene());
    return g;
}

// The pipeline set up for the scene with a number of raster threads, the
// count the pipeline had given back when the run ends.
class GxRun {
public:
    // The initialiser reads the old thread count before SetUp changes it. The scene itself is not
    // kept, but its texture is loaded, so it has to stay alive for as long as the run draws.
    GxRun(int threads, const GxScene& g) : savedThreads(plat::GX_GetRasterThreads()) { SetUp(threads, g); }
    ~GxRun() {
        // Drawing is brought to an end before the thread count changes back. A run declared after
        // its scene is destroyed first, so this wait also happens while the scene's lists and
        // pixels still exist.
        GXDrawDone();
        plat::GX_SetRasterThreads(savedThreads);
    }

private:
    static void SetUp(int threads, const GxScene& g);
    int savedThreads;
};

// Direct float positions, RGBA8 colours and coords float coordinates in fmt.
void SetVertexFormat(GXVtxFmt fmt, int coords) {
    GXSetVtxAttrFmt(fmt, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(fmt, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    // Drops whatever attributes an earlier run enabled. Without it, the second coordinate of the
    // TEV scene would still be expected in the standard scene's 24-byte vertices. With coords = 2
    // a vertex takes 32 bytes.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    for (int c = 0; c < coords; c++) {
        GXSetVtxAttrFmt(fmt, (GXAttr)(GX_VA_TEX0 + c), GX_TEX_ST, GX_F32, 0);
        GXSetVtxDesc((GXAttr)(GX_VA_TEX0 + c), GX_DIRECT);
    }
}

void GxRun::SetUp(int threads, const GxScene& g) {
    TestPlatform_Start();
    GXInit(nullptr, 0);
    plat::GX_SetRasterThreads(threads);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    SetVertexFormat(GX_VTXFMT1, 1);
    // GX clips depth to -w..0. With near 1 and far 10, z = -1 gives -1 / 1 = -1 and z = -10 gives
    // 0 / 10 = 0. The GL matrices need other depth terms because GL's range is -w..w.
    Mtx44 p = {{1, 0, 0, 0},
               {0, 1 / 0.75f, 0, 0},
               {0, 0, -kNear / (kFar - kNear), -kFar * kNear / (kFar - kNear)},
               {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0, 0, kW, kH, 0, 1);
    GXSetScissor(0, 0, kW, kH);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    // Lighting is off and the material source is the vertex, so the vertex colour and alpha reach
    // the TEV unchanged.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXLoadTexObj(&g.tex, GX_TEXMAP0);
    // The clear depth is the largest 24-bit value, the far end, so the first layer drawn passes
    // the LEQUAL test everywhere. The clear happens as part of the GXCopyTex call that begins each
    // frame.
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    GXSetTexCopySrc(0, 0, kW, kH);
    GXSetTexCopyDst(kW / 2, kH / 2, GX_TF_RGBA8, GX_TRUE);
}

void GxFrame(const GxScene& g) {
    GXCopyTex(nullptr, GX_TRUE); // clear colour and depth
    auto t0 = std::chrono::steady_clock::now();
    // The opaque quads must come first and write depth. The blended ones then mix with the
    // finished picture, tested against depth but not writing it, at a vertex alpha of 128, about
    // half. GlFrame keeps the same order and states.
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXCallDisplayList(g.opaqueList.data(), (u32)g.opaqueList.size());
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GXCallDisplayList(g.blendedList.data(), (u32)g.blendedList.size());
    auto t1 = std::chrono::steady_clock::now();
    // Waits for the drawing to finish, so the caller's clock covers the whole frame and nothing
    // runs on into the other renderer's turn.
    GXDrawDone();
    auto t2 = std::chrono::steady_clock::now();
    // An optional split on stderr: the time to submit both lists, and the wait in GXDrawDone after
    // it. The clear comes before t0 and is in neither figure.
    if (getenv("QE_BENCH_SPLIT")) {
        fprintf(stderr, "geometry %.2f ms, raster %.2f ms\n", std::chrono::duration<double>(t1 - t0).count() * 1000,
                std::chrono::duration<double>(t2 - t1).count() * 1000);
    }
}

// ------------------------------------------------------------ TEV scene
//
// BM_GxRatioTev: the scene's opaque quads drawn with the game's common
// programmes instead of one modulated texture, a fifth of each layer's
// quads (far to near) each:
//   0  two textures blended by the vertex alpha (two stages),
//   1  a texture times a register colour plus a constant,
//   2  the modulated texture under linear fog,
//   3  the modulated texture of a second map with the alpha test,
//   4  the modulated texture warped by one indirect stage (heat haze).
// llvmpipe runs the same arithmetic in GLSL.

constexpr int kTevMaterials = 5;
// Sides of the two extra square textures. They must stay multiples of 4 for TileRGBA8 and powers
// of two for repeat wrapping.
constexpr int kTexB = 128, kTexInd = 64;
// Eye distances. The layers sit near 4, 3 and 2, so linear fog covers about 0.67, 0.33 and 0 of
// them in turn.
constexpr f32 kFogStart = 2.0f, kFogEnd = 5.0f;
constexpr u8 kAlphaRef = 96;
const GXColor kTevReg = {200, 160, 120, 255}, kTevKonst = {24, 32, 48, 255}, kFogColour = {90, 110, 140, 255};
// The warp: 2^kIndExp x kIndMtx x (A - 128, B - 128, G - 128) texels.
const f32 kIndMtx[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
// The matrix entry 0.5 times 2^-3 is 1/16 texel per unit, so a map value 100 above the middle
// shifts the lookup by 6.25 texels.
constexpr s8 kIndExp = -3;

// 32 bytes without padding. As in Vtx, the colour bytes and each coordinate pair must stay
// contiguous, because GlTevFrame reads them as groups.
struct TevVtx {
    f32 x, y, z;
    u8 r, g, b, a;
    f32 s, t, s1, t1;
};

// The first index is the layer from far to near, the second the material. The same pair of indices
// selects the GX display lists and the GL vertex ranges.
struct TevScene {
    std::vector<TevVtx> part[kLayers][kTevMaterials];
    int layers = 0;
    std::vector<u8> texB, texInd;           // r g b a
    std::vector<u8> texBTiled, texIndTiled; // RGBA8 tiled
};

// The standard scene's opaque quads, each layer's split among the
// materials; the vertex alpha varies for the blend of two textures, and the
// second coordinate is the first scaled.
TevScene MakeTevScene(const Scene& sc) {
    TevScene t;
    // Layers are recovered from the position in the opaque list, which works only for the standard
    // scene: MakeScene appends layer by layer, and all but the last layer are complete. Quads 0 to
    // 2,499 are layer 0, 2,500 to 4,999 layer 1 and the remaining 1,667 layer 2.
    const size_t perLayer = (size_t)kGrid * kGrid;
    const size_t quads = sc.opaque.size() / 6;
    for (size_t q = 0; q < quads; q++) {
        const int layer = (int)std::min(q / perLayer, (size_t)kLayers - 1);
        t.layers = std::max(t.layers, layer + 1);
        // Rows are 50 quads and 50 divides by 5, so in the two full layers the materials form
        // vertical stripes of 500 quads each. In the nearest layer, where the blended quads are
        // left out, the pattern shifts from row to row.
        std::vector<TevVtx>& out = t.part[layer][q % kTevMaterials];
        for (int k = 0; k < 6; k++) {
            const Vtx& v = sc.opaque[q * 6 + k];
            // Green runs from 128 to 254, so alpha runs from 127 down to 1. Material 0 uses it as
            // the weight of its second texture, at most about half, and material 3 multiplies it
            // into the alpha it tests.
            out.push_back(TevVtx{v.x, v.y, v.z, v.r, v.g, v.b, (u8)(255 - v.g), v.s, v.t, v.s * 0.7f + 0.1f,
                                 v.t * 0.7f});
        }
    }
    t.texB.resize((size_t)kTexB * kTexB * 4);
    for (int y = 0; y < kTexB; y++) {
        for (int x = 0; x < kTexB; x++) {
            u8* p = &t.texB[(size_t)(y * kTexB + x) * 4];
            p[0] = (u8)(x * 2), p[1] = (u8)(255 - y * 2), p[2] = 160;
            // Rings of alpha around the centre: the test cuts holes.
            int dx = x - kTexB / 2, dy = y - kTexB / 2;
            // The cast wraps at 256, which makes the rings: 40 pixels from the centre gives 1600 /
            // 8 = 200, while 50 pixels gives 312, stored as 56.
            p[3] = (u8)((dx * dx + dy * dy) / 8);
        }
    }
    t.texInd.resize((size_t)kTexInd * kTexInd * 4);
    for (int y = 0; y < kTexInd; y++) {
        for (int x = 0; x < kTexInd; x++) {
            u8* p = &t.texInd[(size_t)(y * kTexInd + x) * 4];
            // Both angles go through one full turn across the map, so its edges meet when it
            // repeats.
            const f32 a = 6.2831853f * (f32)x / kTexInd, b = 6.2831853f * (f32)y / kTexInd;
            // The warp reads alpha, blue and green as its three offsets, each around 128. Alpha
            // swings from 28 to 228, up to 6.25 texels to either side. Blue stays at 128, and the
            // second matrix row uses blue alone, so the shift is horizontal.
            p[0] = 0, p[1] = (u8)(128 + 100 * sinf(b)), p[2] = 128, p[3] = (u8)(128 + 100 * sinf(a + b));
        }
    }
    t.texBTiled = TileRGBA8(t.texB, kTexB, kTexB);
    t.texIndTiled = TileRGBA8(t.texInd, kTexInd, kTexInd);
    return t;
}

const TevScene& TheTevScene() {
    static TevScene t = MakeTevScene(TheScene());
    return t;
}

// Triangles of TEV vertices in GX_VTXFMT2 (position, colour, two coordinates).
std::vector<u8> TevDisplayList(const std::vector<TevVtx>& v) {
    return TriangleList(v, GX_VTXFMT2, [](std::vector<u8>& b, const TevVtx& x) {
        PutPosColour(b, x);
        for (f32 f : {x.s, x.t, x.s1, x.t1}) {
            PutF32(b, f);
        }
    });
}

struct GxTevScene {
    std::vector<u8> list[kLayers][kTevMaterials];
    int layers = 0;
    GXTexObj texA, texB, texInd;
};

GxTevScene& TheGxTevScene() {
    static GxTevScene g = [] {
        GxTevScene s;
        const TevScene& t = TheTevScene();
        s.layers = t.layers;
        for (int l = 0; l < t.layers; l++) {
            for (int m = 0; m < kTevMaterials; m++) {
                s.list[l][m] = TevDisplayList(t.part[l][m]);
            }
        }
        // The first texture is the standard scene's own, shared rather than copied. All three
        // objects point into pixels owned by the function-level statics, which stay in place for
        // the whole run.
        GXInitTexObj(&s.texA, (void*)TheScene().texTiled.data(), 256, 256, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT,
                     GX_FALSE);
        GXInitTexObj(&s.texB, (void*)t.texBTiled.data(), kTexB, kTexB, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObj(&s.texInd, (void*)t.texIndTiled.data(), kTexInd, kTexInd, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT,
                     GX_FALSE);
        return s;
    }();
    return g;
}

// The vertex format and texture coordinates every material reads.
void GxTevSetUp(const GxTevScene& g) {
    // Must run after a GxRun is constructed: that sets the projection, viewport and copy clear,
    // but also the one-coordinate format and single texture coordinate that this replaces.
    SetVertexFormat(GX_VTXFMT2, 2);
    GXSetNumTexGens(2);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
    GXLoadTexObj(&g.texA, GX_TEXMAP0);
    GXLoadTexObj(&g.texB, GX_TEXMAP1);
    GXLoadTexObj(&g.texInd, GX_TEXMAP2);
    GXSetTevColor(GX_TEVREG0, kTevReg);
    GXSetTevKColor(GX_KCOLOR0, kTevKonst);
    GXSetIndTexMtx(GX_ITM_0, kIndMtx, kIndExp);
    // The indirect lookup shares the second coordinate with material 0's second texture, so two
    // generated coordinates are enough for all five materials.
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD1, GX_TEXMAP2);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
}

// Material m's programme, tests and fog.
void GxTevMaterial(int m) {
    // The calls before the switch undo what any other material may have set (warp, alpha test,
    // fog, second stage, map), so the materials can be drawn in any order. A new case that changes
    // further state needs its reset here too.
    GXSetNumIndStages(m == 4 ? 1 : 0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, kFogColour);
    GXSetNumTevStages(m == 0 ? 2 : 1);
    const GXTexMapID map = m == 3 ? GX_TEXMAP1 : GX_TEXMAP0;
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, map, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    switch (m) {
    case 0:
        // Stage 0 passes the first texture through without the vertex colour. Stage 1 then
        // computes prev x (1 - A) + texture x A with the vertex alpha A, and outputs A as the
        // alpha, as the first GLSL programme does.
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        break;
    case 1:
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
        // The inputs give texture x register + constant, with no vertex colour. A red texel of 230
        // becomes 230 x 200 / 255 + 24, about 204. Alpha is the texel's own.
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_KONST);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        break;
    case 2: GXSetFog(GX_FOG_PERSP_LIN, kFogStart, kFogEnd, kNear, kFar, kFogColour); break;
    // Fragments pass with alpha above 96. The vertex alpha is at most 127, so just the brighter
    // parts of the rings can pass: texel alpha 200 with vertex alpha 127 gives about 100 and
    // stays, while with 120 it gives 94 and is cut.
    case 3: GXSetAlphaCompare(GX_GREATER, kAlphaRef, GX_AOP_AND, GX_ALWAYS, 0); break;
    // The first flag makes the offsets signed, taking 128 off each. The second, being false, adds
    // them to the ordinary coordinate instead of replacing it.
    default: GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_0); break;
    }
}

void GxTevFrame(const GxTevScene& g) {
    GXCopyTex(nullptr, GX_TRUE); // clear colour and depth
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    // Layers go from far to near, so nearer fragments pass the depth test over what is already
    // there and the overdraw is really paid for. The state changes between lists are part of the
    // measured time.
    for (int l = 0; l < g.layers; l++) {
        for (int m = 0; m < kTevMaterials; m++) {
            GxTevMaterial(m);
            GXCallDisplayList(g.list[l][m].data(), (u32)g.list[l][m].size());
        }
    }
    GXDrawDone();
}

// ------------------------------------------------------------ llvmpipe

#ifdef QE_BENCH_GL
// Mesa keeps blocks of its own past eglTerminate, in a driver it unloads:
// the leak check does not count what GL allocates while one is in scope.
#if defined(__SANITIZE_ADDRESS__)
using MesaBlocks = __lsan::ScopedDisabler;
#else
// The empty constructor and destructor written out here make the type non-trivial, so a guard that
// is declared but never used draws no unused-variable warning.
struct MesaBlocks {
    MesaBlocks() {}
    ~MesaBlocks() {}
};
#endif

// Holds one context and everything made in it. bOk turns true only at the very end of GlFor, so
// any early return leaves it false and the benchmarks skip themselves.
struct Gl {
    bool bOk = false;
    int threads = 0;
    std::string renderer;
    EGLDisplay dpy = EGL_NO_DISPLAY;
    EGLContext ctx = EGL_NO_CONTEXT;
    GLuint prog = 0, vbo = 0, tex = 0, fbo = 0, rb[2] = {0, 0};
    GLint locProj = -1;
    GLsizei opaqueCount = 0, blendedCount = 0;
};

// Returns 0 when the shader does not compile. 0 is never a valid shader name, so callers test the
// result directly.
GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// The standard scene's vertex layout in the bound buffer.
void GlPointers() {
    // Each pointer is tied to the buffer bound at the time of the call, so the right vertex buffer
    // must be bound first. Slots 0, 1 and 2 match the names bound before linking, and GL_TRUE
    // scales the colour bytes to 0..1.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), (void*)offsetof(Vtx, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vtx), (void*)offsetof(Vtx, r));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vtx), (void*)offsetof(Vtx, s));
}

// The scene's vertices into the vertex buffer.
void GlLoad(Gl& g, const Scene& sc) {
    MesaBlocks mesa;
    // One buffer holds the opaque vertices followed by the blended ones, so a frame is two ranges:
    // in the standard scene 40,002 vertices from 0, then 4,998 from 40,002. Loading another scene
    // replaces the contents and counts, which is how BM_GxScaling borrows the buffer.
    std::vector<Vtx> all = sc.opaque;
    all.insert(all.end(), sc.blended.begin(), sc.blended.end());
    g.opaqueCount = (GLsizei)sc.opaque.size();
    g.blendedCount = (GLsizei)sc.blended.size();
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(all.size() * sizeof(Vtx)), all.data(), GL_STATIC_DRAW);
    GlPointers();
}

// The standard scene's programme, buffer and texture bound again (after the
// TEV scene).
void GlRestore(Gl& g) {
    glUseProgram(g.prog);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    GlPointers();
    // The TEV scene turns on a fourth attribute that the standard programme does not have. The
    // active unit goes back to 0, where that programme samples.
    glDisableVertexAttribArray(3);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.tex);
}

void GlStop(Gl& g) {
    MesaBlocks mesa;
    // Nothing was started yet, as on the first call from GlFor.
    if (g.dpy == EGL_NO_DISPLAY) {
        return;
    }
    if (g.ctx != EGL_NO_CONTEXT) {
        // The context is released first, because EGL puts off destroying one that is still
        // current.
        eglMakeCurrent(g.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(g.dpy, g.ctx);
    }
    eglTerminate(g.dpy);
    // Clears every handle and the thread count, so nothing refers to the ended context.
    g = Gl();
}

// llvmpipe with a number of threads, the standard scene loaded. The thread
// count is read when the display starts, so another count starts it anew.
Gl& GlFor(int threads) {
    static Gl gl;
    // One context is reused for as long as the count stays the same. A failed start is kept as
    // well, so asking again with that count returns the failure without another try. BM_GxRatio
    // and BM_GxRatioTev turn argument 0 into a real count first, since 0 is the value of a Gl that
    // was never started.
    if (gl.threads == threads) {
        return gl;
    }
    GlStop(gl);
    MesaBlocks mesa;
    Gl& g = gl;
    g.threads = threads;
    std::string n = std::to_string(threads);
    // These must be set before eglInitialize, where the driver is chosen and started.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", n.c_str(), 1);
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    if (getPlatformDisplay) {
        g.dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (g.dpy == EGL_NO_DISPLAY || !eglInitialize(g.dpy, nullptr, nullptr)) {
        fprintf(stderr, "EGL: no surfaceless display (0x%X)\n", eglGetError());
        return g;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // No surface type is asked for, because no window or pbuffer exists: the context is made
    // current without a surface, and drawing goes to the frame buffer object below.
    const EGLint cfgAttr[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig cfg;
    EGLint num = 0;
    if (!eglChooseConfig(g.dpy, cfgAttr, &cfg, 1, &num) || num < 1) {
        fprintf(stderr, "EGL: no configuration\n");
        return g;
    }
    const EGLint ctxAttr[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    g.ctx = eglCreateContext(g.dpy, cfg, EGL_NO_CONTEXT, ctxAttr);
    if (g.ctx == EGL_NO_CONTEXT || !eglMakeCurrent(g.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, g.ctx)) {
        fprintf(stderr, "EGL: no context (0x%X)\n", eglGetError());
        return g;
    }
    g.renderer = (const char*)glGetString(GL_RENDERER);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glGenRenderbuffers(2, g.rb);
    glBindRenderbuffer(GL_RENDERBUFFER, g.rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, kW, kH);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.rb[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, g.rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, 0x81A6 /* GL_DEPTH_COMPONENT24_OES */, kW, kH);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.rb[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fprintf(stderr, "GL: incomplete frame buffer\n");
        return g;
    }
    GLuint vs =
        Compile(GL_VERTEX_SHADER, "attribute vec3 pos; attribute vec4 clr; attribute vec2 uv; uniform mat4 proj;"
                                  "varying vec4 vClr; varying vec2 vUv;"
                                  "void main() { vClr = clr; vUv = uv; gl_Position = proj * vec4(pos, 1.0); }");
    GLuint fs = Compile(GL_FRAGMENT_SHADER,
                        "precision mediump float; varying vec4 vClr; varying vec2 vUv; uniform sampler2D tex;"
                        "void main() { gl_FragColor = texture2D(tex, vUv) * vClr; }");
    if (!vs || !fs) {
        fprintf(stderr, "GL: shaders do not compile\n");
        return g;
    }
    g.prog = glCreateProgram();
    glAttachShader(g.prog, vs);
    glAttachShader(g.prog, fs);
    // Attribute slots take effect only at link time, so they are bound before glLinkProgram.
    glBindAttribLocation(g.prog, 0, "pos");
    glBindAttribLocation(g.prog, 1, "clr");
    glBindAttribLocation(g.prog, 2, "uv");
    glLinkProgram(g.prog);
    glUseProgram(g.prog);
    g.locProj = glGetUniformLocation(g.prog, "proj");
    const Scene& sc = TheScene();
    glGenBuffers(1, &g.vbo);
    GlLoad(g, sc);
    for (int a = 0; a < 3; a++) {
        glEnableVertexAttribArray(a);
    }
    glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, sc.texRGBA.data());
    // The default minifying filter needs mipmaps, and without them the texture would count as
    // incomplete and sample black. Only one level is loaded, so the filter has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The same projection in the GL depth convention (column-major).
    const f32 q = -(kFar + kNear) / (kFar - kNear), r = -2 * kFar * kNear / (kFar - kNear);
    // Column by column, the third being (0, 0, q, -1) and the fourth (0, 0, r, 0). With q = -11/9
    // and r = -20/9, z = -1 maps to -1 and z = -10 to 10 / 10 = 1.
    const f32 proj[16] = {1, 0, 0, 0, 0, 1 / 0.75f, 0, 0, 0, 0, q, -1, 0, 0, r, 0};
    glUniformMatrix4fv(g.locProj, 1, GL_FALSE, proj);
    glViewport(0, 0, kW, kH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        fprintf(stderr, "GL: error 0x%X during set-up\n", err);
    }
    g.bOk = err == GL_NO_ERROR;
    return g;
}

void GlFrame(Gl& g) {
    MesaBlocks mesa;
    // glClear obeys the depth mask, and the previous frame left it off for its blended quads.
    // Without this line the depth buffer would keep its old contents from the second frame on.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, g.opaqueCount);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, g.opaqueCount, g.blendedCount);
    // Waits until the picture is complete, the counterpart of GXDrawDone in GxFrame, so both
    // clocks stop at the same point.
    glFinish();
}
#endif

#ifdef QE_BENCH_GL
// The TEV scene's programmes in GLSL, on GlFor's context.
struct TevGl {
    // The context these objects were made in. When GlFor has started another one, the comparison
    // in TevGlFor fails and everything is built again.
    EGLContext ctx = EGL_NO_CONTEXT;
    bool bOk = false;
    GLuint prog[kTevMaterials] = {};
    GLuint vbo = 0, tex[2] = {0, 0};
    GLint first[kLayers][kTevMaterials] = {}, count[kLayers][kTevMaterials] = {};
};

// What every material's vertex stage passes on: the colour, both
// coordinates and the eye distance for the fog.
const char* const kTevVertex =
    "attribute vec3 pos; attribute vec4 clr; attribute vec2 uv0; attribute vec2 uv1; uniform mat4 proj;"
    "varying vec4 vClr; varying vec2 vUv0; varying vec2 vUv1; varying float vEye;"
    "void main() { vClr = clr; vUv0 = uv0; vUv1 = uv1; vEye = -pos.z; gl_Position = proj * vec4(pos, 1.0); }";

// The order must match the cases of GxTevMaterial, since one material number selects both. In the
// last programme .abg yields the offsets in GX's order, x 255 - 128 turns them back into signed
// byte values, and / 256 turns texels of the first texture into coordinates.
const char* const kTevFragment[kTevMaterials] = {
    "precision mediump float; varying vec4 vClr; varying vec2 vUv0; varying vec2 vUv1;"
    "uniform sampler2D t0; uniform sampler2D t1;"
    "void main() { vec3 a = texture2D(t0, vUv0).rgb; vec3 b = texture2D(t1, vUv1).rgb;"
    " gl_FragColor = vec4(mix(a, b, vClr.a), vClr.a); }",
    "precision mediump float; varying vec2 vUv0; uniform sampler2D t0; uniform vec4 c0; uniform vec4 k0;"
    "void main() { vec4 t = texture2D(t0, vUv0); gl_FragColor = vec4(t.rgb * c0.rgb + k0.rgb, t.a); }",
    "precision mediump float; varying vec4 vClr; varying vec2 vUv0; varying float vEye; uniform sampler2D t0;"
    "uniform vec4 fogColour; uniform vec2 fogRange;"
    "void main() { vec4 c = texture2D(t0, vUv0) * vClr;"
    " float f = clamp((vEye - fogRange.x) / (fogRange.y - fogRange.x), 0.0, 1.0);"
    " gl_FragColor = vec4(mix(c.rgb, fogColour.rgb, f), c.a); }",
    "precision mediump float; varying vec4 vClr; varying vec2 vUv0; uniform sampler2D t1; uniform float ref;"
    "void main() { vec4 c = texture2D(t1, vUv0) * vClr; if (c.a <= ref) discard; gl_FragColor = c; }",
    "precision mediump float; varying vec4 vClr; varying vec2 vUv0; varying vec2 vUv1;"
    "uniform sampler2D t0; uniform sampler2D t2; uniform vec3 ind0; uniform vec3 ind1;"
    "void main() { vec3 o = texture2D(t2, vUv1).abg * 255.0 - 128.0;"
    " vec2 d = vec2(dot(ind0, o), dot(ind1, o)) / 256.0;"
    " gl_FragColor = texture2D(t0, vUv0 + d) * vClr; }",
};

GLuint GlTexture(const std::vector<u8>& rgba, int size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// The programmes, vertices and textures, made once per context.
TevGl& TevGlFor(Gl& g) {
    static TevGl tg;
    if (tg.ctx == g.ctx) {
        return tg;
    }
    MesaBlocks mesa;
    // The old object names are simply dropped, as they went with their context.
    tg = TevGl();
    tg.ctx = g.ctx;
    const TevScene& t = TheTevScene();
    GLuint vs = Compile(GL_VERTEX_SHADER, kTevVertex);
    const f32 q = -(kFar + kNear) / (kFar - kNear), r = -2 * kFar * kNear / (kFar - kNear);
    const f32 proj[16] = {1, 0, 0, 0, 0, 1 / 0.75f, 0, 0, 0, 0, q, -1, 0, 0, r, 0};
    // The warp is in texels of the warped map (256 wide): the shader
    // divides by its size.
    const f32 indScale = ldexpf(1.0f, kIndExp);
    for (int m = 0; m < kTevMaterials; m++) {
        GLuint fs = Compile(GL_FRAGMENT_SHADER, kTevFragment[m]);
        if (!vs || !fs) {
            fprintf(stderr, "GL: the TEV scene's shaders do not compile\n");
            return tg;
        }
        GLuint p = tg.prog[m] = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        const char* const attrs[4] = {"pos", "clr", "uv0", "uv1"};
        for (int a = 0; a < 4; a++) {
            glBindAttribLocation(p, a, attrs[a]);
        }
        glLinkProgram(p);
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "proj"), 1, GL_FALSE, proj);
        // Every programme gets every uniform, though none uses all of them. A missing name gives
        // location -1, which glUniform ignores. The samplers t0, t1 and t2 read units 0, 1 and 2.
        for (int u = 0; u < 3; u++) {
            const char name[3] = {'t', (char)('0' + u), 0};
            glUniform1i(glGetUniformLocation(p, name), u);
        }
        glUniform4f(glGetUniformLocation(p, "c0"), kTevReg.r / 255.0f, kTevReg.g / 255.0f, kTevReg.b / 255.0f, 1);
        glUniform4f(glGetUniformLocation(p, "k0"), kTevKonst.r / 255.0f, kTevKonst.g / 255.0f, kTevKonst.b / 255.0f,
                    1);
        glUniform4f(glGetUniformLocation(p, "fogColour"), kFogColour.r / 255.0f, kFogColour.g / 255.0f,
                    kFogColour.b / 255.0f, 1);
        glUniform2f(glGetUniformLocation(p, "fogRange"), kFogStart, kFogEnd);
        // The shader discards at alpha <= 96 / 255, the exact opposite of the GX_GREATER test.
        glUniform1f(glGetUniformLocation(p, "ref"), kAlphaRef / 255.0f);
        glUniform3f(glGetUniformLocation(p, "ind0"), kIndMtx[0][0] * indScale, kIndMtx[0][1] * indScale,
                    kIndMtx[0][2] * indScale);
        glUniform3f(glGetUniformLocation(p, "ind1"), kIndMtx[1][0] * indScale, kIndMtx[1][1] * indScale,
                    kIndMtx[1][2] * indScale);
    }
    std::vector<TevVtx> all;
    for (int l = 0; l < t.layers; l++) {
        for (int m = 0; m < kTevMaterials; m++) {
            // Ranges count vertices, not bytes. Each material of the two full layers has 500
            // quads, 3,000 vertices, so layer 0 starts its materials at 0, 3,000, 6,000 and so on,
            // and layer 1 begins at 15,000.
            tg.first[l][m] = (GLint)all.size();
            tg.count[l][m] = (GLint)t.part[l][m].size();
            all.insert(all.end(), t.part[l][m].begin(), t.part[l][m].end());
        }
    }
    glGenBuffers(1, &tg.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, tg.vbo);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(all.size() * sizeof(TevVtx)), all.data(), GL_STATIC_DRAW);
    tg.tex[0] = GlTexture(t.texB, kTexB);
    tg.tex[1] = GlTexture(t.texInd, kTexInd);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        fprintf(stderr, "GL: error 0x%X during the TEV scene's set-up\n", err);
    }
    tg.bOk = err == GL_NO_ERROR;
    // Building the scene left its own programme, buffer and textures bound, and GlFrame binds
    // nothing itself, so the standard state is put back here.
    GlRestore(g);
    return tg;
}

void GlTevFrame(Gl& g, const TevGl& tg) {
    MesaBlocks mesa;
    glBindBuffer(GL_ARRAY_BUFFER, tg.vbo);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TevVtx), (void*)offsetof(TevVtx, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TevVtx), (void*)offsetof(TevVtx, r));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TevVtx), (void*)offsetof(TevVtx, s));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(TevVtx), (void*)offsetof(TevVtx, s1));
    glEnableVertexAttribArray(3);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tg.tex[0]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, tg.tex[1]);
    // Unit 0 is not bound here: it still holds the standard scene's texture, which is t0 for these
    // programmes.
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    for (int l = 0; l < kLayers; l++) {
        for (int m = 0; m < kTevMaterials; m++) {
            glUseProgram(tg.prog[m]);
            glDrawArrays(GL_TRIANGLES, tg.first[l][m], tg.count[l][m]);
        }
    }
    glFinish();
    // Puts the standard state back after each frame, so GlFrame can follow at any time. The cost
    // falls within the measured frame.
    GlRestore(g);
}
#endif

void BM_GxSoftware(benchmark::State& state) {
    GxRun run(Threads(), TheGxScene());
    // One frame before the timed loop, so that building the static scene and other first-use work
    // is not measured.
    GxFrame(TheGxScene());
    for (auto _ : state) {
        GxFrame(TheGxScene());
    }
    state.counters["threads"] = Threads();
    state.counters["triangles"] = (double)(TheScene().opaque.size() + TheScene().blended.size()) / 3;
}
// Wall-clock time, because the raster threads' work would not show in the CPU time of the main
// thread.
BENCHMARK(BM_GxSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QE_BENCH_GL
void BM_GxLlvmpipe(benchmark::State& state) {
    Gl& gl = GlFor(Threads());
    if (!gl.bOk) {
        state.SkipWithError("no llvmpipe through EGL");
        return;
    }
    GlFrame(gl);
    for (auto _ : state) {
        GlFrame(gl);
    }
    state.SetLabel(gl.renderer);
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_GxLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in one run, one after the other (interleaving them lets each
// renderer's threads get in the other's way): the best of 6 rounds of 20
// frames each, so that other work on the machine disturbs both the same
// way. Gives the seconds per frame of each.
template <class Soft, class Hard> void TimeFrames(Soft&& softFrame, Hard&& hardFrame, double* soft, double* hard) {
    // 120 timed frames for each renderer. Taking the lowest round average drops rounds slowed by
    // other work, and the two minima may come from different rounds.
    constexpr int kRounds = 6, kFrames = 20;
    auto perFrame = [](auto&& frame) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; i++) {
            frame();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    };
    *soft = *hard = 1e9;
    // An untimed frame each, to keep first-use costs out of the first round.
    softFrame();
    hardFrame();
    for (int r = 0; r < kRounds; r++) {
        *soft = std::min(*soft, perFrame(softFrame));
        *hard = std::min(*hard, perFrame(hardFrame));
    }
}

void TimeBoth(Gl& gl, const GxScene& gx, double* soft, double* hard) {
    TimeFrames([&] { GxFrame(gx); }, [&] { GlFrame(gl); }, soft, hard);
}

// Software time / llvmpipe time per frame, both with the argument's number
// of threads (0: every hardware thread).
void BM_GxRatio(benchmark::State& state) {
    const int threads = state.range(0) > 0 ? (int)state.range(0) : AllThreads();
    // GL is checked before the GX run is set up, so a skipped benchmark leaves the GX state and
    // thread count untouched.
    Gl& gl = GlFor(threads);
    if (!gl.bOk) {
        state.SkipWithError("no llvmpipe through EGL");
        return;
    }
    GxRun run(threads, TheGxScene());
    double soft = 0, hard = 0;
    for (auto _ : state) {
        TimeBoth(gl, TheGxScene(), &soft, &hard);
    }
    double ratio = hard > 0 ? soft / hard : 0;
    state.counters["threads"] = threads;
    state.counters["gx_ms"] = 1000 * soft;
    state.counters["llvmpipe_ms"] = 1000 * hard;
    state.counters["ratio"] = ratio;
    printf("GX/llvmpipe time ratio with %d threads: %.3f (%.2f ms / %.2f ms, %s)\n", threads, ratio, 1000 * soft,
           1000 * hard, gl.renderer.c_str());
}
// One iteration, because TimeFrames does its own repeating and each further pass would simply
// overwrite soft and hard.
BENCHMARK(BM_GxRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Arg(1)->Arg(4)->Arg(8)->Arg(0);

// Software time / llvmpipe time per frame of the TEV scene, as BM_GxRatio.
void BM_GxRatioTev(benchmark::State& state) {
    const int threads = state.range(0) > 0 ? (int)state.range(0) : AllThreads();
    Gl& gl = GlFor(threads);
    if (!gl.bOk) {
        state.SkipWithError("no llvmpipe through EGL");
        return;
    }
    TevGl& tg = TevGlFor(gl);
    if (!tg.bOk) {
        state.SkipWithError("the TEV scene does not set up in GL");
        return;
    }
    GxRun run(threads, TheGxScene());
    const GxTevScene& gx = TheGxTevScene();
    // Must follow the GxRun above, whose SetUp chooses the standard vertex format and one texture
    // coordinate.
    GxTevSetUp(gx);
    double soft = 0, hard = 0;
    for (auto _ : state) {
        TimeFrames([&] { GxTevFrame(gx); }, [&] { GlTevFrame(gl, tg); }, &soft, &hard);
    }
    double ratio = hard > 0 ? soft / hard : 0;
    state.counters["threads"] = threads;
    state.counters["gx_ms"] = 1000 * soft;
    state.counters["llvmpipe_ms"] = 1000 * hard;
    state.counters["ratio"] = ratio;
    printf("GX/llvmpipe time ratio of the TEV scene with %d threads: %.3f (%.2f ms / %.2f ms)\n", threads, ratio,
           1000 * soft, 1000 * hard);
}
BENCHMARK(BM_GxRatioTev)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Arg(1)->Arg(4)->Arg(8)->Arg(0);

// The ratio and each renderer's time per triangle as the scene grows:
// arguments grid (quads per layer side) and layers.
void BM_GxScaling(benchmark::State& state) {
    const int threads = Threads();
    Gl& gl = GlFor(threads);
    if (!gl.bOk) {
        state.SkipWithError("no llvmpipe through EGL");
        return;
    }
    // The order of these locals matters. gx points into the pixels of sc, and run may still be
    // drawing from gx, so they are destroyed in reverse: run waits for the drawing, then gx goes,
    // then sc.
    const Scene sc = MakeScene((int)state.range(0), (int)state.range(1));
    const GxScene gx = MakeGxScene(sc);
    // Only the vertices are replaced. The GL texture stays, since MakeScene fills in the same
    // image for every grid and layer count.
    GlLoad(gl, sc);
    GxRun run(threads, gx);
    double soft = 0, hard = 0;
    for (auto _ : state) {
        TimeBoth(gl, gx, &soft, &hard);
    }
    // The context is cached by thread count and shared with the other benchmarks, which expect the
    // standard scene in its buffer.
    GlLoad(gl, TheScene());
    const double tris = (double)(sc.opaque.size() + sc.blended.size()) / 3;
    state.counters["threads"] = threads;
    state.counters["triangles"] = tris;
    state.counters["gx_ms"] = 1000 * soft;
    state.counters["llvmpipe_ms"] = 1000 * hard;
    state.counters["ratio"] = hard > 0 ? soft / hard : 0;
    // Nanoseconds per triangle: 6 ms for 15,000 triangles would give 400. A falling figure on
    // finer grids shows how much of the time goes to pixels rather than triangles.
    state.counters["gx_ns_per_tri"] = 1e9 * soft / tris;
    state.counters["llvmpipe_ns_per_tri"] = 1e9 * hard / tris;
    printf("GX/llvmpipe with %d threads, %.0f triangles in %d layers: %.3f (%.2f ms / %.2f ms)\n", threads, tris,
           (int)state.range(1), hard > 0 ? soft / hard : 0, 1000 * soft, 1000 * hard);
}
// The first three runs refine the grid over the same pixels, from 15,000 to 60,000 and 240,000
// triangles. The last two keep the grid and add overdraw instead, with 30,000 triangles in 6
// layers and 60,000 in 12.
BENCHMARK(BM_GxScaling)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Args({50, 3})
    ->Args({100, 3})
    ->Args({200, 3})
    ->Args({50, 6})
    ->Args({50, 12});
#endif

} // namespace
