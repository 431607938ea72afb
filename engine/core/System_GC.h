// Start-up and the frame loop: the program's entry, the engine defaults the
// game sizes the engine with, the display record and the frame globals.
#pragma once

#include "platform/os.h"
#include "platform/types.h"

struct GXRenderModeObj;

// The engine defaults record. The game overrides fields in Game_InitSystem,
// before any engine module starts.
enum { QEDEFAULTS_FURTHER_SETTINGS = 8 };

struct QEDefaults {
    u8 bLockTo30Fps;           // present every second retrace
    u8 bAllow30FpsLock;        // cleared by the game while a level loads
    u32 maxTranslationStrings; // translation string capacity
    u32 materialDefaults[4];   // copied into every material before its definition
    f32 maskedAlphaRef;        // alpha reference of masked materials
    f32 mipMapBias;            // texture LOD bias at creation
    u32 maxSubObjectDrawInfos; // model drawing records
    u32 shadowVertexCount;     // stencil-shadow vertices, (n + 1) x 16 bytes
    u32 shadowEdgeCount;       // stencil-shadow edges, n x 8 bytes
    u32 tempBlockCount;        // temporary-block records of the main heap
    u32 maxGrassModels;
    u32 bCullEnabled;          // primitives cull front faces when set
    u32 zRequestCount;         // depth-visibility request pool
    u32 maxDrawStringChars;    // font draw buffers
    u32 soundMemoryTotal;      // default of a world's "sounds.size.total"
    u32 maxSounds;             // sound-record capacity
    u32 chunkTempListSize;     // a chunk's temporary lists while it reads its ini
    // Eight settings the game writes that no engine module reads.
    u32 furtherSettings[QEDEFAULTS_FURTHER_SETTINGS];
};

extern QEDefaults gQEDefaults;

// The display: 60 or 50 Hz, the 512 x 448 render target and the 640 x 512
// orthographic space of the user interface.
struct QEDisplay {
    s32 mode; // 1: 60 Hz, 0: 50 Hz; 2 until System_SetDisplayMode
    f32 refreshRate;
    f32 framePeriod;
    s32 width;
    s32 height;
    f32 orthoWidth;
    f32 orthoHeight;
};

extern QEDisplay gDisplay;

// Seven words read by materials and model drawing.
class Material;
class Texture;
struct QERenderState {
    Material* pOverrideMaterial; // drawn in place of every model material
    s32 fillMode;                // 0 solid
    s32 unused0;
    s32 unused1;
    Texture* pOverrideTexture; // drawn instead of a material's textures
    s32 bAlphaTestOff;
    s32 dstAlphaOverride; // 0..255 write this alpha; -1 none
};

extern QERenderState gRenderState;

extern f32 gUpdateTimeDelta; // seconds of this frame, clamped to four frame periods
extern u32 gFrameCounter;    // updates since start-up
extern u8 gbGoldMaster;      // release flag: developer output off
extern const char* gpBuildVersion; // the game's build string; null until the game sets it
struct OSThread;
extern OSThread* pMainThread;
extern u8 soundInitialised;
extern u8 bWideScreenEnabled;

// The boot image the game supplies (through its QEGameInterface): a 128 x
// 128 Windows bitmap with an 8-bit palette (BGRA palette at byte 54, rows
// bottom-up from byte 1078).
extern const u8* gpLogoImage;

// ---------------------------------------------------------------- start-up
void GPInit(GXRenderModeObj* renderMode);
GXRenderModeObj* GPGetRenderModeObj();
void* GPGetCurrentBuffer();
// Writes the boot image into the embedded frame buffer at x 192..319,
// y 288 up to 161. Returns false when the image is not such a bitmap.
bool GPDrawLogoImage(const u8* bmp);

// The texture-cache layout of the graphics chip (first step of start-up):
// Init_TexCache, in engine/core/TexCache_GC.h.
void System_InitModule(void*, char* commandLine);
void System_SetDisplayMode(int mode, int width, int height, int, int);
void System_SetOrthoSize(int width, int height);
void System_SetScreenOffset(float, float);
// The fixed graphics state that start-up sets.
void System_SetFixedGraphicsState();
// Joins argv[1..] with blanks into line (at most lineSize - 1 characters).
// An argument that does not fit is left out whole. Returns the number of
// arguments left out.
int System_JoinCommandLine(int argc, char** argv, char* line, int lineSize);
// Seconds of console time since start, an OSGetTime value: from the 64-bit
// time base, since the 32-bit tick counter wraps every 106 s.
f64 System_SecondsSince(OSTime start);

// ------------------------------------------------------------- frame loop
[[noreturn]] void System_DoGameLoop();
void System_Update_Normal();
// Forgets the last frame's tick and retrace count, as at start-up.
void System_ResetFrameClock();
void GPDoneRender();
void System_GameDraw();

void System_EnableWideScreenMode(bool bEnable);
bool System_IsWideScreenEnabled();

// The draw-sync callback: tokens 32768 to 42768 belong to the visibility
// tests.
void System_DrawSyncCallback(u16 token);

// Start-up steps in the order they ran, for developer output and tests.
enum { SYSTEM_INIT_TRACE_MAX = 64 };
extern const char* gSystemInitTrace[SYSTEM_INIT_TRACE_MAX];
extern int gSystemInitTraceCount;
void System_TraceInit(const char* step);
