// Start-up and the frame loop.
#include "engine/core/System_GC.h"

#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/Game.h"
#include "engine/core/Idle_GC.h"
#include "engine/core/Input_GC.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/TexCache_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/core/Video.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/effects/QEShadow.h"
#include "engine/render/QEVisibilityTest.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/ar.h"
#include "platform/dvd.h"
#include "platform/gx.h"
#include "platform/os.h"
#include "platform/pad.h"
#include "platform/platform.h"
#include "platform/thp.h"
#include "platform/vi.h"

// The game's InitSystem hook may change these. tempBlockCount is read straight after that hook to
// size the main heap, so a later write no longer changes the heap.
QEDefaults gQEDefaults = {
    0,          // bLockTo30Fps
    1,          // bAllow30FpsLock
    1024,       // maxTranslationStrings
    {2, 0, 0, 1}, // materialDefaults
    0.5f,       // maskedAlphaRef
    -0.9f,      // mipMapBias
    256,        // maxSubObjectDrawInfos
    500,        // shadowVertexCount
    1400,       // shadowEdgeCount
    128,        // tempBlockCount
    20,         // maxGrassModels
    1,          // bCullEnabled
    0,          // zRequestCount
    256,        // maxDrawStringChars
    0x500000,   // soundMemoryTotal
    512,        // maxSounds
    32,         // chunkTempListSize
    {0x100000, 1, 512, 512, 2500, 256, 0x4000, 0}, // furtherSettings
};

// framePeriod must stay the reciprocal of refreshRate, because the clamp on the update time is
// four times this value.
QEDisplay gDisplay = {2, 60.0f, 1.0f / 60.0f, 512, 448, 640.0f, 512.0f};
QERenderState gRenderState;

f32 gUpdateTimeDelta = 1.0f / 60.0f;
u32 gFrameCounter = 0;
u8 gbGoldMaster = 0;
const char* gpBuildVersion = nullptr;
OSThread* pMainThread = nullptr;
u8 soundInitialised = 0;
u8 bWideScreenEnabled = 0;
const u8* gpLogoImage = nullptr;

// Constant-initialised, so that a game may install its table from its own
// static initialisers in any order.
constinit QEGameInterface gQEGame = {};

// The table is copied, so the caller's struct may go away afterwards. The image is kept as a
// pointer only: it must be installed before GPInit and stay valid until GPInit has drawn it.
void QEGame_Install(const QEGameInterface& game) {
    gQEGame = game;
    gpLogoImage = game.logoImage;
}

void QEDebugMenuSystem::AddOption(const char* menu, const char* label, OptionType type, void* value,
                                  ModifyAmount step, void (*onChange)(void*), void* context) {
    if (gQEGame.DebugMenuAddOption) {
        gQEGame.DebugMenuAddOption(menu, label, type, value, step, onChange, context);
    }
}

// Holds pointers, not copies, so each step name must outlive the trace. String literals do.
const char* gSystemInitTrace[SYSTEM_INIT_TRACE_MAX];
int gSystemInitTraceCount = 0;

namespace {

const u32 kFifoSize = 512 * 1024;
// Room for the tallest copy: 640 x 542 x 2 (PAL).
const u32 kXfbSize = 693760;
const u32 kIdleStackSize = 16 * 1024;

GXRenderModeObj sRenderMode;
GXRenderModeObj* pRenderMode = nullptr;
u8* pFrameBuffer = nullptr;
void* pFifo = nullptr;

OSTick sLastUpdateTick = 0;
u32 sLastRetraceCount = 0;
u8 sIdleStack[kIdleStackSize];

// Takes a block from the bottom of the arena, with start and size both rounded up to 32 bytes, the
// cache line size. A request for 100 bytes at 0x1005 returns 0x1020 and moves the arena start to
// 0x10A0.
u8* TakeFromArenaLo(u32 size) {
    u8* lo = (u8*)(((uintptr_t)OSGetArenaLo() + 31) & ~(uintptr_t)31);
    OSSetArenaLo(lo + ((size + 31) & ~31u));
    return lo;
}

// Black in YCbCr 4:2:2.
void ClearFrameBuffer(u8* fb, u32 size) {
    // Each four bytes are two pixels: luma 16 is black and chroma 128 is neutral. Up to three
    // bytes at the end stay untouched when size is not a multiple of four.
    for (u32 i = 0; i + 4 <= size; i += 4) {
        fb[i + 0] = 16;
        fb[i + 1] = 128;
        fb[i + 2] = 16;
        fb[i + 3] = 128;
    }
    // The video hardware reads main memory, not the CPU cache, so the written lines must be stored
    // before they are shown.
    DCStoreRange(fb, size);
}

} // namespace

void System_TraceInit(const char* step) {
    // Once the table is full, further names are dropped, while the steps themselves still run.
    if (gSystemInitTraceCount < SYSTEM_INIT_TRACE_MAX) {
        gSystemInitTrace[gSystemInitTraceCount++] = step;
    }
}

// Records each start-up step as it runs.
#define QE_INIT_STEP(call)    \
    do {                      \
        System_TraceInit(#call); \
        call;                 \
    } while (0)

// ------------------------------------------------------------------- GPInit

bool GPDrawLogoImage(const u8* bmp) {
    // The null test comes first because the others read through the pointer. Offsets 18, 22 and 28
    // hold width, height and bits per pixel, in little-endian order. A top-down bitmap stores a
    // negative height and is refused here.
    if (!bmp || bmp[0] != 'B' || bmp[1] != 'M' || LE32(bmp + 18) != 128 || LE32(bmp + 22) != 128 ||
        LE16(bmp + 28) != 8) {
        return false;
    }
    const u8* palette = bmp + 54;
    // The 256 palette entries of four bytes follow the 54 header bytes: 54 + 1024 = 1078.
    const u8* pixels = bmp + 1078;
    for (int row = 0; row < 128; row++) {
        for (int col = 0; col < 128; col++) {
            const u8* entry = palette + pixels[row * 128 + col] * 4;
            u32 argb = 0xFF000000u | ((u32)entry[2] << 16) | ((u32)entry[1] << 8) | entry[0];
            // Row 0 is the bottom of the picture, hence the subtraction: row 0 lands on y 288 and
            // row 127 on y 161. The alpha byte of the palette is ignored and 255 is used.
            GXPokeARGB((u16)(192 + col), (u16)(288 - row), argb);
        }
    }
    return true;
}

// Brings up the hardware in a fixed order. The FIFO and the frame buffer come out of the arena
// first, since the heap created afterwards takes everything that is left.
void GPInit(GXRenderModeObj* renderMode) {
    LCEnable();
    DVDInit();
    VIInit();
    PADInit();

    pFifo = TakeFromArenaLo(kFifoSize);
    memset(pFifo, 0, kFifoSize);
    // The graphics processor reads the FIFO from main memory, so the zeros must leave the CPU
    // cache before GXInit takes the block over.
    DCFlushRange(pFifo, kFifoSize);
    GXInit(pFifo, kFifoSize);

    if (renderMode) {
        sRenderMode = *renderMode;
        GXSetDispCopySrc(0, 0, sRenderMode.fbWidth, sRenderMode.efbHeight);
        GXSetDispCopyYScale(GXGetYScaleFactor(sRenderMode.efbHeight, sRenderMode.xfbHeight));
    } else {
        // Number of TV lines to centre the picture in; 32 of them are kept free, 16 above and 16
        // below when the copy fills the rest.
        u32 lines = 0;
        switch (VIGetTvFormat()) {
        case VI_NTSC:
            sRenderMode = GXNtsc480Int;
            lines = 480;
            break;
        case VI_PAL:
            sRenderMode = GXPal528Int;
            lines = 574;
            break;
        case VI_MPAL:
            sRenderMode = GXMpal480Int;
            lines = 480;
            break;
        default: OSFatal(OSColor{255, 255, 255, 255}, OSColor{0, 0, 0, 255}, "GPInit: invalid TV format\n");
        }
        // A 640 x 448 render, shown stretched from a 512-wide window to 660
        // pixels on the TV.
        sRenderMode.fbWidth = 640;
        sRenderMode.efbHeight = 448;
        sRenderMode.viWidth = 640 + 20;
        // Centres the 660-pixel picture on the 720-pixel line: 40 - 10 = 30 pixels stay free on
        // either side.
        sRenderMode.viXOrigin = (720 - 640) / 2 - 10;
        GXSetDispCopySrc(0, 0, 640, 448);
        f32 yScale = GXGetYScaleFactor(448, (u16)(lines - 32));
        // The returned line count is what the copy really writes, so both heights below use it and
        // not the requested one. For NTSC 448 lines are scaled to 448, and the picture starts at
        // line (480 - 448) / 2 = 16.
        u16 copyHeight = (u16)GXSetDispCopyYScale(yScale);
        sRenderMode.xfbHeight = copyHeight;
        sRenderMode.viHeight = copyHeight;
        sRenderMode.viYOrigin = (u16)((lines - copyHeight) / 2);
    }
    pRenderMode = &sRenderMode;

    OSReport("memory: %u bytes simulated, %u bytes physical\n", OSGetConsoleSimulatedMemSize(),
             OSGetPhysicalMemSize());
    pFrameBuffer = TakeFromArenaLo(kXfbSize);
    // The last argument allows one heap. OSInitAlloc puts its own table at the arena start and
    // returns the address after it, which is why lo is taken from its result.
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    lo = (void*)(((uintptr_t)lo + 31) & ~(uintptr_t)31);
    void* hi = (void*)((uintptr_t)OSGetArenaHi() & ~(uintptr_t)31);
    OSSetCurrentHeap(OSCreateHeap(lo, hi));
    // Closes the arena: the heap now owns this range, and a later arena allocation would overlap
    // it.
    OSSetArenaLo(hi);
    ClearFrameBuffer(pFrameBuffer, kXfbSize);

    VIConfigure(pRenderMode);
    VIConfigurePan(0, 0, 512, pRenderMode->viHeight);

    GXSetViewport(0.0f, 0.0f, 512.0f, 448.0f, 0.0f, 1.0f);
    GXSetScissor(0, 0, 512, 448);
    GXSetCopyFilter(pRenderMode->aa, pRenderMode->sample_pattern, GX_TRUE, pRenderMode->vfilter);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    // Antialiasing works only with the 16-bit RGB565 format, which has no alpha channel. The other
    // format keeps six bits of alpha in the frame buffer.
    if (!pRenderMode->aa) {
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    } else {
        GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
    }
    GXSetDispCopyDst(pRenderMode->fbWidth, pRenderMode->xfbHeight);
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetDrawSyncCallback(System_DrawSyncCallback);

    // Video settings take effect at a retrace after VIFlush, so the screen stays black while the
    // new mode and buffer come into force.
    VISetBlack(TRUE);
    VISetNextFrameBuffer(pFrameBuffer);
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
    VISetBlack(FALSE);
    VIFlush();
    GXDrawDone();

    // The image is poked into the embedded frame buffer and becomes visible only through the copy
    // below, which then clears that buffer. Without a usable image, start-up goes on.
    if (!GPDrawLogoImage(gpLogoImage)) {
        OSReport("GPInit: no boot image\n");
    }
    VIWaitForRetrace();
    GXCopyDisp(pFrameBuffer, GX_TRUE);
}

GXRenderModeObj* GPGetRenderModeObj() { return pRenderMode; }
void* GPGetCurrentBuffer() { return pFrameBuffer; }

void System_DrawSyncCallback(u16 token) {
    if (token >= 32768 && token <= 42768) {
        QEVisibilityTest_HandleDrawSync(token);
    }
}

// ------------------------------------------------------ display and state

void System_SetDisplayMode(int mode, int width, int height, int, int) {
    // A PAL console is held at mode 0 whatever the caller asks. Each mode other than 1 also gives
    // 50 Hz, a period of 0.02 s.
    if (VIGetTvFormat() == VI_PAL) {
        mode = 0;
    }
    gDisplay.mode = mode;
    gDisplay.refreshRate = mode == 1 ? 60.0f : 50.0f;
    gDisplay.framePeriod = 1.0f / gDisplay.refreshRate;
    gDisplay.width = width;
    gDisplay.height = height;
}

void System_SetOrthoSize(int width, int height) {
    gDisplay.orthoWidth = (f32)width;
    gDisplay.orthoHeight = (f32)height;
}

void System_SetScreenOffset(float, float) {}

void System_EnableWideScreenMode(bool bEnable) {
    bWideScreenEnabled = bEnable ? 1 : 0;
    // The TV stretches the picture to 16:9; the window does the same.
    Platform_SetWidescreen(bEnable);
}
bool System_IsWideScreenEnabled() { return bWideScreenEnabled != 0; }

void System_SetFixedGraphicsState() {
    // Slot 1 holds the identity while slot 0 stays current, so a draw that selects slot 1 leaves
    // its positions and normals untransformed.
    Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX1);
    GXLoadNrmMtxImm(identity, GX_PNMTX1);
    // Line and point sizes count in sixths of a pixel: 6 is one pixel, 4 is two thirds.
    GXSetLineWidth(6, 0);
    GXSetPointSize(4, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetDstAlpha(GX_TRUE, 63);
    GXPokeZMode(GX_FALSE, GX_ALWAYS, GX_TRUE);
    GXPokeBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);

    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    // Twelve fraction bits: 4096 stands for 1.0 and 2048 for 0.5, so coordinates reach from -8 to
    // just under 8. Format 1 below takes floats for normals and texture coordinates instead.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    // The ocean grid's fresnel and colour-copy coordinates (vertex mode 7).
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX2, GX_TEX_ST, GX_F32, 0);

    const GXColor black = {0, 0, 0, 0};
    const GXColor white = {255, 255, 255, 255};
    GXSetNumChans(2);
    // With lighting off a channel outputs its material colour: constant white for channel 1, the
    // vertex colour for channel 0. The single TEV stage multiplies that vertex colour by the
    // texture.
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR1A1, black);
    GXSetChanMatColor(GX_COLOR1A1, white);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, black);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetNumTexGens(1);
}

// The difference is made floating point before the division, so half a second gives 0.5 and not 0.
f64 System_SecondsSince(OSTime start) { return (f64)(OSGetTime() - start) / OS_TIMER_CLOCK; }

int System_JoinCommandLine(int argc, char** argv, char* line, int lineSize) {
    int length = 0;
    int dropped = 0;
    // lineSize must be at least 1 for this terminator. With lineSize 8 and the arguments abc,
    // defgh and xyz, the second would need 3 + 6 characters and is left out, the third fits
    // exactly, and the line becomes "abc xyz" with 1 returned.
    line[0] = 0;
    for (int i = 1; i < argc; i++) {
        int n = (int)strlen(argv[i]);
        int need = n + (length ? 1 : 0);
        // A cut argument could change its meaning (a shorter level name),
        // so one that does not fit is left out whole.
        if (length + need > lineSize - 1) {
            OSReport("command line: \"%s\" does not fit in %d bytes; left out\n", argv[i], lineSize);
            dropped++;
            continue;
        }
        if (length) {
            line[length++] = ' ';
        }
        memcpy(line + length, argv[i], n);
        length += n;
        line[length] = 0;
    }
    return dropped;
}

// ---------------------------------------------------------------- start-up

void System_InitModule(void*, char* commandLine) {
    gSystemInitTraceCount = 0;
    QE_INIT_STEP(Init_TexCache());
    QE_INIT_STEP(ARInit(nullptr, 0));

    pMainThread = OSGetCurrentThread();
    // The stack grows downwards, so its upper end is passed.
    QE_INIT_STEP(OSSetIdleFunction(System_IdleFunction, nullptr, sIdleStack + kIdleStackSize, kIdleStackSize));

    memset(&gRenderState, 0, sizeof(gRenderState));
    // Zero would be a real alpha value to write; only -1 means no override.
    gRenderState.dstAlphaOverride = -1;

    // Runs before the heap is sized so that the game's changes to gQEDefaults still count. The
    // step is traced even when there is no hook.
    System_TraceInit("Game_InitSystem()");
    if (gQEGame.InitSystem) {
        gQEGame.InitSystem();
    }
    QE_INIT_STEP(QEHeap::InitModule());
    if (commandLine) {
        QE_INIT_STEP(System_InitCommandLineArgs(commandLine));
    }

    long freeBytes = OSCheckHeap(OSGetCurrentHeap());
    // Leaves room in the OS heap beside the main heap, including one record for each temporary
    // block, so raising tempBlockCount makes the main heap smaller.
    long size = freeBytes - (long)(gQEDefaults.tempBlockCount * sizeof(QEHeapTempRecord) + 256) - 0x860;
    QE_INIT_STEP(gMainHeap.Init((int)size, (int)gQEDefaults.tempBlockCount, "Main", nullptr));
    // From here on the main heap is the current heap, which the modules started below find in
    // place.
    QE_INIT_STEP(gMainHeap.Push());

    QE_INIT_STEP(Debug_InitModule());
    QE_INIT_STEP(Input_InitModule());
    QE_INIT_STEP(Input_Update(true));
    QE_INIT_STEP(File_InitModule());
    QE_INIT_STEP(System_InitDriveProbe());
    QE_INIT_STEP(FileSys_InitModule());
    QE_INIT_STEP(FileSys_RegisterArchive("Data_GC.rkv", false));
    QE_INIT_STEP(QEPackage_InitModule());
    QE_INIT_STEP(QEFont::InitModule());
    QE_INIT_STEP(View::InitModule());
    QE_INIT_STEP(Texture::InitModule());
    QE_INIT_STEP(Material::InitModule());
    QE_INIT_STEP(QEMemoryCard_InitModule());
    QE_INIT_STEP(Model_InitModule());
    QE_INIT_STEP(Animation_InitModule());
    QE_INIT_STEP(QEAnimScript_InitModule());
    QE_INIT_STEP(Translation_InitModule());
    QE_INIT_STEP(QECollision_InitModule());
    QE_INIT_STEP(Sound_InitModule());
    soundInitialised = 1;
    QE_INIT_STEP(QEVisibilityTest_InitModule());
    QE_INIT_STEP(Video_InitModule());

    gFrameCounter = 0;
    QE_INIT_STEP(Debug_SetFont(QEFont::Create("DebugFont1")));

    QE_INIT_STEP(QEShadow_InitModule());
    QE_INIT_STEP(QEGrass_InitModule());
    QE_INIT_STEP(OmniLight_InitModule());
    QE_INIT_STEP(SoftBody_Init());
    QE_INIT_STEP(gDynamicBones.Init());
    QE_INIT_STEP(gClothManager.Init());
}

// -------------------------------------------------------------- frame loop

void System_ResetFrameClock() {
    // After a reset the next update normally measures a huge interval, which the clamp cuts to
    // four frame periods.
    sLastUpdateTick = 0;
    sLastRetraceCount = 0;
}

void System_Update_Normal() {
    OSTick now = OSGetTick();
    // Unsigned difference: right across the wrap of the 32-bit counter.
    u32 ticks = now - sLastUpdateTick;
    // Whole milliseconds only: a frame of 16.68 ms counts as 16, giving a dt of 0.016.
    u32 ms = ticks / (OS_TIMER_CLOCK / 1000);
    f32 dt = (f32)ms * 0.001f;
    // At 60 Hz the limit is about 0.067 s, at 50 Hz 0.08 s. A stall of two seconds thus moves the
    // game on by no more than that.
    f32 maxDt = 4.0f * gDisplay.framePeriod;
    gUpdateTimeDelta = dt > maxDt ? maxDt : dt;
    sLastUpdateTick = now;

    Material::Update();
    if (gQEGame.Update) {
        gQEGame.Update();
    }
    // Comes after the game hook and before bones and cloth, so that the simulation follows what
    // the game did in this update.
    QECloth::UpdateGlobalCollisionPrims();
    gDynamicBones.Update();
    gClothManager.Update();
    gFrameCounter++;
}

void GPDoneRender() {
    bool bMovie = Video_IsMovieActive();
    if (!bMovie) {
        GXSetDrawDone();
    }
    // Retraces since the last copy. Under the 30 fps lock, 0 leads to two waits and 1 to a single
    // one; either way the copy comes two retraces after the last.
    u32 retraces = VIGetRetraceCount() - sLastRetraceCount;
    if (!bMovie && gQEDefaults.bAllow30FpsLock && gQEDefaults.bLockTo30Fps && retraces == 0) {
        VIWaitForRetrace();
    }
    GXWaitDrawDone();
    VIWaitForRetrace();
    // There is one frame buffer, so the copy starts right after a retrace. It also clears the
    // embedded buffer for the next draw, which must therefore not begin earlier.
    GXCopyDisp(pFrameBuffer, GX_TRUE);
    sLastRetraceCount = VIGetRetraceCount();
    // The CPU may have rewritten vertices or textures at the same addresses, so the graphics
    // processor must not go on using its cached copies.
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
}

void System_GameDraw() {
    if (View::pDefaultView) {
        View::pDefaultView->Use();
    }
    if (gQEGame.Draw) {
        gQEGame.Draw();
    }
    Material::UseNone(-1);
    QECollision_Draw();
}

void System_DoGameLoop() {
    // Read once before the loop and applied again in each pass, so a change made during a pass
    // lasts only until the next one reaches that call.
    bool bKeyMapping = Input_IsKeyMappingEnabled();
    for (;;) {
        Model::Purge();
        Input_Update(true);
        FileSys_Update();
        Sound_Update();
        QEPackage_Update();
        QEMemoryCard_Update();
        Input_EnableKeyMapping(bKeyMapping);
        System_Update_Normal();
        // Finishes and shows the frame drawn in the previous pass; the draw below fills the next.
        // The graphics processor can thus work through its commands while the CPU runs the
        // updates.
        GPDoneRender();
        System_GameDraw();
        THPPlayerDrawDone();
    }
}

// ------------------------------------------------------------- byte order

void FlipEndian(u16* p) { *p = (u16)((*p >> 8) | (*p << 8)); }

void FlipEndian(u32* p) {
    // Works on a copy because the result overwrites the source: 0x11223344 becomes 0x44332211.
    u32 v = *p;
    *p = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

void FlipEndian(int* p) { FlipEndian((u32*)p); }

void FlipEndian(float* p) {
    u32 v;
    // The bytes are swapped as an integer, since a reversed pattern need not be a valid float and
    // could change when handled as one.
    memcpy(&v, p, 4);
    FlipEndian(&v);
    memcpy(p, &v, 4);
}
