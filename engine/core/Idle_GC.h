// The idle thread: whenever the main thread waits it watches the reset
// button (a press and release restarts the game once the memory card is
// idle) and the disc drive (on a drive error it pauses the sound, suspends
// the main thread and paints the error text straight into the frame buffer
// until the drive is busy again), with its own small frame-buffer printer.
#pragma once

#include "platform/dvd.h"
#include "platform/types.h"

enum {
    DISCERR_NONE = -1,
    DISCERR_FATAL = 0, // has a text, never raised
    DISCERR_NO_DISC = 1,
    DISCERR_COVER_OPEN = 2,
    DISCERR_UNREADABLE = 3,
    DISCERR_WRONG_DISC = 4,
    DISCERR_COUNT = 5,
    DISCERR_LANGUAGES = 10, // one row per TranslationLanguage
    DISCERR_LINE_LENGTH = 27,
};

extern s32 resetState; // 0 waiting for a press, 1 pressed, 2 resetting
extern u8 bMainThreadSuspended;
extern u32 gQELastIdleTime; // tick of the idle thread's latest pass
extern DVDFileInfo seekHack; // "Data_GC.rkv", for the drive probe
extern u8 seekFinished;      // no probe seek pending
extern u8 resetSoundDeinit;  // set before the sound module is shut down for a reset
extern s32 nCurrErr;         // the disc error shown, DISCERR_NONE for none
extern const char* gGameCubeDiscErrors[DISCERR_LANGUAGES][DISCERR_COUNT];

// The idle thread's body; never returns.
void System_IdleFunction(void*);
// Start-up: opens "Data_GC.rkv" for the idle thread's drive probe and marks
// the probe finished.
void System_InitDriveProbe();
// Blanks the video (after waiting for drawing when restarting), waits a
// retrace, shuts the sound module down when bDeinitSound, then restarts the
// program or, with bHotReset, resets the console (bForceMenu: to its menu).
// Never returns.
[[noreturn]] void System_DoReset(bool bHotReset, bool bForceMenu, bool bDeinitSound);
// A memory-card request is running.
bool System_AnyMemCardBusy();
// Completion of the probe seek.
void SeekHackFinished(s32 result, DVDFileInfo* fileInfo);

void DiscErr_SetError(int error);
void DiscErr_ClearError();
bool DiscErr_IsError();
// The text of the error in the current language (the console's language
// before one is loaded; English for the rows without texts); null when
// there is no error.
const char* DiscErr_GetErrorString();
void DiscErr_DrawErrorString();
// Reads the pads, waits a retrace and paints text on black: upper case,
// lines of at most 27 characters broken at a blank or line feed, centred.
void DiscErr_DrawString(const char* text);

// ------------------------------------------------------------- the printer
// Writes straight into the external frame buffer (YCbCr 4:2:2, two bytes
// per pixel). Character cells are 16 pixels wide; rows are 16 lines; a
// glyph is 8 dots of 2 pixels by 10 rows of 2 lines.

enum {
    XFONT_GLYPHS = 71, // characters 32 to 95, then E-acute a-grave a-acute e-acute e-grave o-acute o-umlaut
    XFONT_ROWS = 10,
    XFONT_COLOURS = 8,
};

extern void* m_xfb;
extern u32 m_fbSize;
extern u32 XfbWidth; // pixels per line
extern u16 cc;       // foreground (Y << 8) + Cb
extern u16 cc2;      // foreground (Y << 8) + Cr
// The 75 % colour bars: white, yellow, cyan, green, magenta, red, blue,
// black, as Y, Cb, Cr.
extern const u8 XFcolor[XFONT_COLOURS][3];
extern const u32 XFontBitmap[XFONT_GLYPHS][XFONT_ROWS];

void XFONTInit(u32 width, u32 fbSize);
void XFONTSetFrameBuffer(void* fb);
void XFONTSetFgColor(u32 colour);
void XFONTClearScreen(u32 colour);
void XFONTPrintf(short x, short y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Prints at cell (x, y) and moves x past the text.
void XFONTputString(short* x, short* y, const char* text, const u32* font);
