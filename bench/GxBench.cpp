// The software GX against Mesa's llvmpipe on the same scene: 15,000
// textured, depth-tested triangles in three full-screen layers (overdraw
// 3) at 512 x 448, the nearest layer's every third quad alpha-blended.
// BM_GxSoftware and BM_GxLlvmpipe use QE_BENCH_THREADS threads (default 8).
// BM_GxRatio prints software time / llvmpipe time (below 1: we are faster)
// with both at 1, 4, 8 and every hardware thread (argument 0). BM_GxScaling
// does the same at QE_BENCH_THREADS threads for finer grids over the same
// pixels (15,000 to 240,000 triangles) and for more layers, with each
// renderer's time per triangle.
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

constexpr int kW = 512, kH = 448;
constexpr int kGrid = 50; // 50 x 50 quads = 5000 triangles per layer
constexpr int kLayers = 3;
constexpr f32 kNear = 1.0f, kFar = 10.0f;

struct Vtx {
    f32 x, y, z;
    u8 r, g, b, a;
    f32 s, t;
};

struct Scene {
    std::vector<Vtx> opaque, blended;
    std::vector<u8> texRGBA;  // 256 x 256, r g b a
    std::vector<u8> texTiled; // the same in the RGBA8 tiled layout
};

int Threads() {
    const char* env = getenv("QE_BENCH_THREADS");
    int n = env ? atoi(env) : 8;
    return n < 1 ? 1 : n;
}

int AllThreads() {
    int n = (int)std::thread::hardware_concurrency();
    return n < 1 ? 1 : n;
}

// grid x grid quads in each of layers full-screen layers between depths 4
// and 2, from far to near so that every fragment passes the test.
Scene MakeScene(int grid, int layers) {
    Scene s;
    {
        u32 seed = 12345;
        auto rnd = [&]() {
            seed = seed * 1664525u + 1013904223u;
            return (f32)(seed >> 8) / (f32)(1 << 24);
        };
        for (int l = 0; l < layers; l++) {
            const f32 depth = layers > 1 ? -4.0f + 2.0f * (f32)l / (f32)(layers - 1) : -3.0f;
            f32 d = -depth;
            // The frustum's width at this depth (P00 = 1, P11 = 1 / 0.75).
            f32 hx = d * 1.02f, hy = d * 0.75f * 1.02f;
            std::vector<Vtx> pts((size_t)(grid + 1) * (grid + 1));
            for (int j = 0; j <= grid; j++) {
                for (int i = 0; i <= grid; i++) {
                    f32 jx = (i > 0 && i < grid) ? (rnd() - 0.5f) * 0.6f : 0.0f;
                    f32 jy = (j > 0 && j < grid) ? (rnd() - 0.5f) * 0.6f : 0.0f;
                    Vtx& v = pts[j * (grid + 1) + i];
                    v.x = -hx + 2 * hx * (i + jx) / grid;
                    v.y = -hy + 2 * hy * (j + jy) / grid;
                    v.z = depth + (rnd() - 0.5f) * 0.2f;
                    v.r = (u8)(128 + 127 * rnd()), v.g = (u8)(128 + 127 * rnd()), v.b = (u8)(128 + 127 * rnd());
                    v.a = 255;
                    v.s = 4.0f * i / grid + l * 0.3f;
                    v.t = 4.0f * j / grid;
                }
            }
            for (int j = 0; j < grid; j++) {
                for (int i = 0; i < grid; i++) {
                    Vtx q[4] = {pts[j * (grid + 1) + i], pts[j * (grid + 1) + i + 1],
                                pts[(j + 1) * (grid + 1) + i + 1], pts[(j + 1) * (grid + 1) + i]};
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
                bool bCheck = ((x >> 5) + (y >> 5)) & 1;
                p[0] = (u8)(bCheck ? 230 : x);
                p[1] = (u8)(bCheck ? 200 : y);
                p[2] = (u8)((x ^ y) & 0xFF);
                p[3] = 255;
            }
        }
        s.texTiled.resize(256 * 256 * 4);
        for (int y = 0; y < 256; y++) {
            for (int x = 0; x < 256; x++) {
                u8* tile = &s.texTiled[(size_t)((y / 4) * 64 + x / 4) * 64];
                int i = (y % 4) * 4 + x % 4;
                const u8* c = &s.texRGBA[(y * 256 + x) * 4];
                tile[2 * i] = c[3], tile[2 * i + 1] = c[0], tile[32 + 2 * i] = c[1], tile[33 + 2 * i] = c[2];
            }
        }
    }
    return s;
}

const Scene& TheScene() {
    static Scene scene = MakeScene(kGrid, kLayers);
    return scene;
}

// ------------------------------------------------------------ software GX

struct GxScene {
    std::vector<u8> opaqueList, blendedList;
    GXTexObj tex;
};

void PutBE32(std::vector<u8>& b, u32 v) {
    for (int s = 24; s >= 0; s -= 8) {
        b.push_back((u8)(v >> s));
    }
}

std::vector<u8> DisplayList(const std::vector<Vtx>& v) {
    std::vector<u8> b;
    for (size_t at = 0; at < v.size(); at += 60000) {
        size_t n = v.size() - at < 60000 ? v.size() - at : 60000;
        b.push_back((u8)((int)GX_TRIANGLES | (int)GX_VTXFMT1));
        b.push_back((u8)(n >> 8));
        b.push_back((u8)n);
        for (size_t i = at; i < at + n; i++) {
            u32 u;
            for (f32 f : {v[i].x, v[i].y, v[i].z}) {
                memcpy(&u, &f, 4);
                PutBE32(b, u);
            }
            b.push_back(v[i].r), b.push_back(v[i].g), b.push_back(v[i].b), b.push_back(v[i].a);
            for (f32 f : {v[i].s, v[i].t}) {
                memcpy(&u, &f, 4);
                PutBE32(b, u);
            }
        }
    }
    while (b.size() % 32) {
        b.push_back(GX_NOP);
    }
    return b;
}

GxScene MakeGxScene(const Scene& sc) {
    GxScene s;
    s.opaqueList = DisplayList(sc.opaque);
    s.blendedList = DisplayList(sc.blended);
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
    GxRun(int threads, const GxScene& g) : savedThreads(plat::GX_GetRasterThreads()) { SetUp(threads, g); }
    ~GxRun() {
        GXDrawDone();
        plat::GX_SetRasterThreads(savedThreads);
    }

private:
    static void SetUp(int threads, const GxScene& g);
    int savedThreads;
};

void GxRun::SetUp(int threads, const GxScene& g) {
    TestPlatform_Start();
    GXInit(nullptr, 0);
    plat::GX_SetRasterThreads(threads);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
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
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXLoadTexObj(&g.tex, GX_TEXMAP0);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    GXSetTexCopySrc(0, 0, kW, kH);
    GXSetTexCopyDst(kW / 2, kH / 2, GX_TF_RGBA8, GX_TRUE);
}

void GxFrame(const GxScene& g) {
    GXCopyTex(nullptr, GX_TRUE); // clear colour and depth
    auto t0 = std::chrono::steady_clock::now();
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXCallDisplayList(g.opaqueList.data(), (u32)g.opaqueList.size());
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GXCallDisplayList(g.blendedList.data(), (u32)g.blendedList.size());
    auto t1 = std::chrono::steady_clock::now();
    GXDrawDone();
    auto t2 = std::chrono::steady_clock::now();
    if (getenv("QE_BENCH_SPLIT")) {
        fprintf(stderr, "geometry %.2f ms, raster %.2f ms\n", std::chrono::duration<double>(t1 - t0).count() * 1000,
                std::chrono::duration<double>(t2 - t1).count() * 1000);
    }
}

// ------------------------------------------------------------ llvmpipe

#ifdef QE_BENCH_GL
// Mesa keeps blocks of its own past eglTerminate, in a driver it unloads:
// the leak check does not count what GL allocates while one is in scope.
#if defined(__SANITIZE_ADDRESS__)
using MesaBlocks = __lsan::ScopedDisabler;
#else
struct MesaBlocks {
    MesaBlocks() {}
    ~MesaBlocks() {}
};
#endif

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

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// The scene's vertices into the vertex buffer.
void GlLoad(Gl& g, const Scene& sc) {
    MesaBlocks mesa;
    std::vector<Vtx> all = sc.opaque;
    all.insert(all.end(), sc.blended.begin(), sc.blended.end());
    g.opaqueCount = (GLsizei)sc.opaque.size();
    g.blendedCount = (GLsizei)sc.blended.size();
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(all.size() * sizeof(Vtx)), all.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), (void*)offsetof(Vtx, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vtx), (void*)offsetof(Vtx, r));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vtx), (void*)offsetof(Vtx, s));
}

void GlStop(Gl& g) {
    MesaBlocks mesa;
    if (g.dpy == EGL_NO_DISPLAY) {
        return;
    }
    if (g.ctx != EGL_NO_CONTEXT) {
        eglMakeCurrent(g.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(g.dpy, g.ctx);
    }
    eglTerminate(g.dpy);
    g = Gl();
}

// llvmpipe with a number of threads, the standard scene loaded. The thread
// count is read when the display starts, so another count starts it anew.
Gl& GlFor(int threads) {
    static Gl gl;
    if (gl.threads == threads) {
        return gl;
    }
    GlStop(gl);
    MesaBlocks mesa;
    Gl& g = gl;
    g.threads = threads;
    std::string n = std::to_string(threads);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The same projection in the GL depth convention (column-major).
    const f32 q = -(kFar + kNear) / (kFar - kNear), r = -2 * kFar * kNear / (kFar - kNear);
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
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, g.opaqueCount);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, g.opaqueCount, g.blendedCount);
    glFinish();
}
#endif

void BM_GxSoftware(benchmark::State& state) {
    GxRun run(Threads(), TheGxScene());
    GxFrame(TheGxScene());
    for (auto _ : state) {
        GxFrame(TheGxScene());
    }
    state.counters["threads"] = Threads();
    state.counters["triangles"] = (double)(TheScene().opaque.size() + TheScene().blended.size()) / 3;
}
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
// way. Returns the seconds per frame of each.
void TimeBoth(Gl& gl, const GxScene& gx, double* soft, double* hard) {
    constexpr int kRounds = 6, kFrames = 20;
    auto perFrame = [](auto&& frame) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; i++) {
            frame();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    };
    *soft = *hard = 1e9;
    GxFrame(gx);
    GlFrame(gl);
    for (int r = 0; r < kRounds; r++) {
        *soft = std::min(*soft, perFrame([&] { GxFrame(gx); }));
        *hard = std::min(*hard, perFrame([&] { GlFrame(gl); }));
    }
}

// Software time / llvmpipe time per frame, both with the argument's number
// of threads (0: every hardware thread).
void BM_GxRatio(benchmark::State& state) {
    const int threads = state.range(0) > 0 ? (int)state.range(0) : AllThreads();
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
BENCHMARK(BM_GxRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Arg(1)->Arg(4)->Arg(8)->Arg(0);

// The ratio and each renderer's time per triangle as the scene grows:
// arguments grid (quads per layer side) and layers.
void BM_GxScaling(benchmark::State& state) {
    const int threads = Threads();
    Gl& gl = GlFor(threads);
    if (!gl.bOk) {
        state.SkipWithError("no llvmpipe through EGL");
        return;
    }
    const Scene sc = MakeScene((int)state.range(0), (int)state.range(1));
    const GxScene gx = MakeGxScene(sc);
    GlLoad(gl, sc);
    GxRun run(threads, gx);
    double soft = 0, hard = 0;
    for (auto _ : state) {
        TimeBoth(gl, gx, &soft, &hard);
    }
    GlLoad(gl, TheScene());
    const double tris = (double)(sc.opaque.size() + sc.blended.size()) / 3;
    state.counters["threads"] = threads;
    state.counters["triangles"] = tris;
    state.counters["gx_ms"] = 1000 * soft;
    state.counters["llvmpipe_ms"] = 1000 * hard;
    state.counters["ratio"] = hard > 0 ? soft / hard : 0;
    state.counters["gx_ns_per_tri"] = 1e9 * soft / tris;
    state.counters["llvmpipe_ns_per_tri"] = 1e9 * hard / tris;
    printf("GX/llvmpipe with %d threads, %.0f triangles in %d layers: %.3f (%.2f ms / %.2f ms)\n", threads, tris,
           (int)state.range(1), hard > 0 ? soft / hard : 0, 1000 * soft, 1000 * hard);
}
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
