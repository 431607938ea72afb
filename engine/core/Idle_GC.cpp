/*
 * Watches the reset button and the disc drive from an endless idle loop and, on a drive error,
 * stops the main thread and draws a message straight into the frame buffer. IdlePass does the
 * polling: it moves resetState forward, turns the drive status into nCurrErr, and suspends or
 * resumes the main thread and the sound voices. DiscErr_DrawString breaks the message into lines,
 * and XFONTputString writes them with a built-in font, without the graphics pipeline. XFONTInit
 * and XFONTSetFrameBuffer come first: without a buffer and its size nothing is drawn.
 */
#include "engine/core/Idle_GC.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/files/File.h"
#include "engine/core/Input_GC.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/Video.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "platform/gx.h"
#include "platform/os.h"
#include "platform/vi.h"

// 0: waiting; 1: the button is held down; 2: it was let go and the reset has begun. Nothing here
// leads back from 2.
s32 resetState = 0;
// Keeps suspends and resumes in pairs. OSSuspendThread counts its calls, so a second suspend would
// need a second resume before the main thread ran again.
u8 bMainThreadSuspended = 0;
// Tick count at the start of the latest idle pass; it stands still while other threads keep the
// processor.
u32 gQELastIdleTime = 0;
// Open file whose only use here is to give the probing seek something to work on. It must outlive
// the seek, hence a global.
DVDFileInfo seekHack;
// 0 while a seek on seekHack is under way, as one DVDFileInfo can serve only one request at a
// time. The seek's callback sets it back to 1.
u8 seekFinished = 1;
u8 resetSoundDeinit = 0;
// Column of gGameCubeDiscErrors to show, or DISCERR_NONE.
s32 nCurrErr = DISCERR_NONE;

#define DISCERR_ENGLISH                                                                                              \
    {                                                                                                                \
        "An error has occurred. Turn off the power and refer to the Nintendo GameCube(tm) Instruction Booklet for "  \
        "further instructions.",                                                                                     \
            "Please insert the ZU the Calvarian Zorvel(tm) 3 Game Disc.",                                            \
            "The Disc Cover is open. If you want to continue the game, please close the Disc Cover.",                \
            "The Game Disc could not be read. Please read the Nintendo GameCube(tm) Instruction Booklet for more "   \
            "information.",                                                                                          \
            "This is not the ZU the Calvarian Zorvel(tm) 3 Game Disc. Please insert the ZU the Calvarian "           \
            "Zorvel(tm) 3 Game Disc.",                                                                               \
    }

// One row per text language, one column per error. The null rows are valid: DiscErr_GetErrorString
// replaces a null text with the English one.
const char* gGameCubeDiscErrors[DISCERR_LANGUAGES][DISCERR_COUNT] = {
    DISCERR_ENGLISH, DISCERR_ENGLISH, DISCERR_ENGLISH, DISCERR_ENGLISH,
    DISCERR_ENGLISH, DISCERR_ENGLISH, DISCERR_ENGLISH, DISCERR_ENGLISH,
    {nullptr, nullptr, nullptr, nullptr, nullptr}, // Danish
    {nullptr, nullptr, nullptr, nullptr, nullptr}, // Swedish
};

void* m_xfb = nullptr;
// In bytes; the limit that every write to the frame buffer is checked against.
u32 m_fbSize = 0;
// In pixels. A pixel takes two bytes, so a scan line is twice this long.
u32 XfbWidth = 640;
// The foreground colour as two halves of a pixel pair: cc holds Y and Cb, cc2 holds Y and Cr. Both
// stay 0 until XFONTSetFgColor is called.
u16 cc = 0;
u16 cc2 = 0;

// Each entry is Y, Cb, Cr, the form in which the frame buffer stores colour, so no conversion is
// needed when drawing.
const u8 XFcolor[XFONT_COLOURS][3] = {
    {180, 128, 128}, // white
    {162, 44, 142},  // yellow
    {131, 156, 44},  // cyan
    {112, 72, 58},   // green
    {84, 184, 198},  // magenta
    {65, 100, 212},  // red
    {35, 212, 114},  // blue
    {16, 128, 128},  // black
};

// A row's eight nibbles are its dots from left to right; a dot is set when
// the high bit of its nibble is.
const u32 XFontBitmap[XFONT_GLYPHS][XFONT_ROWS] = {
    {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000}, // space
    {0x00000000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x00000000, 0x000F0000, 0x00000000, 0x00000000}, // !
    {0x00000000, 0x00F0F000, 0x00F0F000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000}, // "
    {0x00000000, 0x00F0F000, 0x0FFFFF00, 0x00F0F000, 0x00F0F000, 0x00F0F000, 0x0FFFFF00, 0x00F0F000, 0x00000000, 0x00000000}, // #
    {0x00000000, 0x000F0000, 0x00FFFF00, 0x0F0F0000, 0x00FFF000, 0x000F0F00, 0x0FFFF000, 0x000F0000, 0x00000000, 0x00000000}, // $
    {0x00000000, 0x0FF00000, 0x0FF00F00, 0x0000F000, 0x000F0000, 0x00F00000, 0x0F00FF00, 0x0000FF00, 0x00000000, 0x00000000}, // %
    {0x00000000, 0x00FF0000, 0x0F00F000, 0x0F0F0000, 0x00F00000, 0x0F0F0F00, 0x0F00F000, 0x00FF0F00, 0x00000000, 0x00000000}, // &
    {0x00000000, 0x000F0000, 0x000F0000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000}, // quote
    {0x00000000, 0x0000F000, 0x000F0000, 0x00F00000, 0x00F00000, 0x00F00000, 0x000F0000, 0x0000F000, 0x00000000, 0x00000000}, // (
    {0x00000000, 0x00F00000, 0x000F0000, 0x0000F000, 0x0000F000, 0x0000F000, 0x000F0000, 0x00F00000, 0x00000000, 0x00000000}, // )
    {0x00000000, 0x00000000, 0x000F0000, 0x0F0F0F00, 0x00FFF000, 0x0F0F0F00, 0x000F0000, 0x00000000, 0x00000000, 0x00000000}, // *
    {0x00000000, 0x00000000, 0x000F0000, 0x000F0000, 0x0FFFFF00, 0x000F0000, 0x000F0000, 0x00000000, 0x00000000, 0x00000000}, // +
    {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x000FF000, 0x000F0000, 0x00F00000, 0x00000000, 0x00000000}, // ,
    {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x0FFFFF00, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000}, // -
    {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00FF0000, 0x00FF0000, 0x00000000, 0x00000000}, // .
    {0x00000000, 0x00000000, 0x00000F00, 0x0000F000, 0x000F0000, 0x00F00000, 0x0F000000, 0x00000000, 0x00000000, 0x00000000}, // /
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F00FF00, 0x0F0F0F00, 0x0FF00F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // 0
    {0x00000000, 0x000F0000, 0x00FF0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x00FFF000, 0x00000000, 0x00000000}, // 1
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x00000F00, 0x0000F000, 0x000F0000, 0x00F00000, 0x0FFFFF00, 0x00000000, 0x00000000}, // 2
    {0x00000000, 0x0FFFFF00, 0x0000F000, 0x000F0000, 0x0000F000, 0x00000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // 3
    {0x00000000, 0x0000F000, 0x000FF000, 0x00F0F000, 0x0F00F000, 0x0FFFFF00, 0x0000F000, 0x0000F000, 0x00000000, 0x00000000}, // 4
    {0x00000000, 0x0FFFFF00, 0x0F000000, 0x0FFFF000, 0x00000F00, 0x00000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // 5
    {0x00000000, 0x000FF000, 0x00F00000, 0x0F000000, 0x0FFFF000, 0x0F000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // 6
    {0x00000000, 0x0FFFFF00, 0x00000F00, 0x0000F000, 0x000F0000, 0x00F00000, 0x00F00000, 0x00F00000, 0x00000000, 0x00000000}, // 7
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // 8
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x00FFFF00, 0x00000F00, 0x0000F000, 0x00FF0000, 0x00000000, 0x00000000}, // 9
    {0x00000000, 0x00000000, 0x00FF0000, 0x00FF0000, 0x00000000, 0x00FF0000, 0x00FF0000, 0x00000000, 0x00000000, 0x00000000}, // :
    {0x00000000, 0x00000000, 0x00FF0000, 0x00FF0000, 0x00000000, 0x00FF0000, 0x000F0000, 0x00F00000, 0x00000000, 0x00000000}, // ;
    {0x00000000, 0x0000F000, 0x000F0000, 0x00F00000, 0x0F000000, 0x00F00000, 0x000F0000, 0x0000F000, 0x00000000, 0x00000000}, // <
    {0x00000000, 0x00000000, 0x00000000, 0x0FFFFF00, 0x00000000, 0x0FFFFF00, 0x00000000, 0x00000000, 0x00000000, 0x00000000}, // =
    {0x00000000, 0x00F00000, 0x000F0000, 0x0000F000, 0x00000F00, 0x0000F000, 0x000F0000, 0x00F00000, 0x00000000, 0x00000000}, // >
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x00000F00, 0x0000F000, 0x000F0000, 0x00000000, 0x000F0000, 0x00000000, 0x00000000}, // ?
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x00000F00, 0x00FF0F00, 0x0F0F0F00, 0x0F0F0F00, 0x00FFF000, 0x00000000, 0x00000000}, // @
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x0FFFFF00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00000000, 0x00000000}, // A
    {0x00000000, 0x0FFFF000, 0x0F000F00, 0x0F000F00, 0x0FFFF000, 0x0F000F00, 0x0F000F00, 0x0FFFF000, 0x00000000, 0x00000000}, // B
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000000, 0x0F000000, 0x0F000000, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // C
    {0x00000000, 0x0FFF0000, 0x0F00F000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F00F000, 0x0FFF0000, 0x00000000, 0x00000000}, // D
    {0x00000000, 0x0FFFFF00, 0x0F000000, 0x0F000000, 0x0FFFF000, 0x0F000000, 0x0F000000, 0x0FFFFF00, 0x00000000, 0x00000000}, // E
    {0x00000000, 0x0FFFFF00, 0x0F000000, 0x0F000000, 0x0FFFF000, 0x0F000000, 0x0F000000, 0x0F000000, 0x00000000, 0x00000000}, // F
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000000, 0x0F0FFF00, 0x0F000F00, 0x0F000F00, 0x00FFFF00, 0x00000000, 0x00000000}, // G
    {0x00000000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0FFFFF00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00000000, 0x00000000}, // H
    {0x00000000, 0x00FFF000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x00FFF000, 0x00000000, 0x00000000}, // I
    {0x00000000, 0x000FFF00, 0x0000F000, 0x0000F000, 0x0000F000, 0x0000F000, 0x0F00F000, 0x00FF0000, 0x00000000, 0x00000000}, // J
    {0x00000000, 0x0F000F00, 0x0F00F000, 0x0F0F0000, 0x0FF00000, 0x0F0F0000, 0x0F00F000, 0x0F000F00, 0x00000000, 0x00000000}, // K
    {0x00000000, 0x0F000000, 0x0F000000, 0x0F000000, 0x0F000000, 0x0F000000, 0x0F000000, 0x0FFFFF00, 0x00000000, 0x00000000}, // L
    {0x00000000, 0x0F000F00, 0x0FF0FF00, 0x0F0F0F00, 0x0F0F0F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00000000, 0x00000000}, // M
    {0x00000000, 0x0F000F00, 0x0F000F00, 0x0FF00F00, 0x0F0F0F00, 0x0F00FF00, 0x0F000F00, 0x0F000F00, 0x00000000, 0x00000000}, // N
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // O
    {0x00000000, 0x0FFFF000, 0x0F000F00, 0x0F000F00, 0x0FFFF000, 0x0F000000, 0x0F000000, 0x0F000000, 0x00000000, 0x00000000}, // P
    {0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F0F0F00, 0x0F00F000, 0x00FF0F00, 0x00000000, 0x00000000}, // Q
    {0x00000000, 0x0FFFF000, 0x0F000F00, 0x0F000F00, 0x0FFFF000, 0x0F0F0000, 0x0F00F000, 0x0F000F00, 0x00000000, 0x00000000}, // R
    {0x00000000, 0x00FFFF00, 0x0F000000, 0x0F000000, 0x00FFF000, 0x00000F00, 0x00000F00, 0x0FFFF000, 0x00000000, 0x00000000}, // S
    {0x00000000, 0x0FFFFF00, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x00000000, 0x00000000}, // T
    {0x00000000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // U
    {0x00000000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00F0F000, 0x000F0000, 0x00000000, 0x00000000}, // V
    {0x00000000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x0F0F0F00, 0x0F0F0F00, 0x0F0F0F00, 0x00F0F000, 0x00000000, 0x00000000}, // W
    {0x00000000, 0x0F000F00, 0x0F000F00, 0x00F0F000, 0x000F0000, 0x00F0F000, 0x0F000F00, 0x0F000F00, 0x00000000, 0x00000000}, // X
    {0x00000000, 0x0F000F00, 0x0F000F00, 0x00F0F000, 0x000F0000, 0x000F0000, 0x000F0000, 0x000F0000, 0x00000000, 0x00000000}, // Y
    {0x00000000, 0x0FFFFF00, 0x00000F00, 0x0000F000, 0x000F0000, 0x00F00000, 0x0F000000, 0x0FFFFF00, 0x00000000, 0x00000000}, // Z
    {0x00000000, 0x00FFF000, 0x00F00000, 0x00F00000, 0x00F00000, 0x00F00000, 0x00F00000, 0x00FFF000, 0x00000000, 0x00000000}, // [
    {0x00000000, 0x00000000, 0x0F000000, 0x00F00000, 0x000F0000, 0x0000F000, 0x00000F00, 0x00000000, 0x00000000, 0x00000000}, // backslash
    {0x00000000, 0x00FFF000, 0x0000F000, 0x0000F000, 0x0000F000, 0x0000F000, 0x0000F000, 0x00FFF000, 0x00000000, 0x00000000}, // ]
    {0x00000000, 0x000F0000, 0x00F0F000, 0x0F000F00, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000}, // ^
    {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x0FFFFF00, 0x00000000, 0x00000000}, // _
    {0x0000F000, 0x000F0000, 0x0FFFFF00, 0x0F000000, 0x0F000000, 0x0FFFF000, 0x0F000000, 0x0F000000, 0x0FFFFF00, 0x00000000}, // Eacute
    {0x00F00000, 0x000F0000, 0x00000000, 0x00FFF000, 0x00000F00, 0x00FFFF00, 0x0F000F00, 0x00FFFF00, 0x00000000, 0x00000000}, // agrave
    {0x0000F000, 0x000F0000, 0x00000000, 0x00FFF000, 0x00000F00, 0x00FFFF00, 0x0F000F00, 0x00FFFF00, 0x00000000, 0x00000000}, // aacute
    {0x0000F000, 0x000F0000, 0x00000000, 0x00FFF000, 0x0F000F00, 0x0FFFFF00, 0x0F000000, 0x00FFF000, 0x00000000, 0x00000000}, // eacute
    {0x00F00000, 0x000F0000, 0x00000000, 0x00FFF000, 0x0F000F00, 0x0FFFFF00, 0x0F000000, 0x00FFF000, 0x00000000, 0x00000000}, // egrave
    {0x0000F000, 0x000F0000, 0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // oacute
    {0x00F0F000, 0x00000000, 0x00000000, 0x00FFF000, 0x0F000F00, 0x0F000F00, 0x0F000F00, 0x00FFF000, 0x00000000, 0x00000000}, // ouml
};

namespace {

const u32 kWriteBackSize = 540672;
// Passes the reset path waits for the memory card, a retrace apart, before
// it resets anyway: a card request that never ends must not keep the
// console from resetting.
const int kResetCardWaitFields = 600;

// The console's language setting as a text row, as for the default
// language: English, German, French, Spanish, Italian, Dutch.
int ConsoleLanguageRow() {
    // Indexed by the value of OSGetLanguage, so the order must stay that of the console's
    // settings, whatever the values of the text rows are.
    static const int kRows[] = {TRANSLATION_ENGLISH, TRANSLATION_GERMAN,  TRANSLATION_FRENCH,
                                TRANSLATION_SPANISH, TRANSLATION_ITALIAN, TRANSLATION_DUTCH};
    u8 setting = OSGetLanguage();
    return setting < 6 ? kRows[setting] : TRANSLATION_ENGLISH;
}

// A character at which a long line may break: none of letter, digit,
// punctuation or the accented letters from 193 up.
bool IsBreak(unsigned char c) { return !(isalnum(c) || ispunct(c) || c >= 193); }

// Undoes what IdlePass did on a drive error. The voices go first, while the main thread still
// stands, so that it finds the sound running again. Without a suspension it does nothing, so each
// busy pass may call it.
void ResumeMain() {
    if (bMainThreadSuspended) {
        if (soundInitialised) {
            Sound_SysResumeVoices();
        }
        OSResumeThread(pMainThread);
        bMainThreadSuspended = 0;
    }
}

// One poll of button and drive. Opening the cover, for example, sets the error, pauses the voices,
// suspends the main thread and draws the text, which later passes redraw. Once the drive is busy
// again, the error is cleared and the main thread goes on.
void IdlePass() {
    gQELastIdleTime = OSGetTick();

    bool bPressed = OSGetResetButtonState() != FALSE;
    // The reset fires on release, not on the press: a press takes 0 to 1, and only a later pass
    // that finds the button up takes 1 to 2.
    if (resetState == 0 && bPressed) {
        resetState = 1;
    } else if (resetState == 1 && !bPressed) {
        resetState = 2;
        // The main thread has to stand still before the hardware is shut down under it. It may
        // already be suspended by a drive error.
        if (!bMainThreadSuspended) {
            OSSuspendThread(pMainThread);
            bMainThreadSuspended = 1;
        }
        // The main thread can no longer drive the card requests, so they are advanced from here.
        // The retrace is waited for only while a card is still busy; 600 passes are about 10
        // seconds at 60 fields a second.
        for (int i = 0; System_AnyMemCardBusy() && i < kResetCardWaitFields; i++) {
            QEMemoryCard_Update();
            if (System_AnyMemCardBusy()) {
                VIWaitForRetrace();
            }
        }
        // Without a usable disc there is nothing to restart from, so a hot reset is asked for
        // instead.
        System_DoReset(!DVDCheckDisk(), false, soundInitialised != 0);
    }
    // Once the reset has begun, the drive status no longer matters and no message may be drawn.
    if (resetState == 2) {
        return;
    }

    s32 state = DVDGetDriveStatus();
    switch (state) {
    case DVD_STATE_END:
        if (!DVDCheckDisk()) {
            // With no request pending, the status stays at END even when the disc is gone. A seek
            // makes the drive notice, and a later pass then sees the real error state.
            if (seekFinished) {
                seekFinished = 0;
                if (!DVDSeekAsyncPrio(&seekHack, 0, SeekHackFinished, 2)) {
                    // A seek that was not accepted brings no callback; with the flag left at 0 no
                    // later pass would try again.
                    seekFinished = 1;
                }
            }
        } else if (DiscErr_IsError()) {
            // The disc is back but the error stays set, because in this function only the busy
            // state clears it. The message therefore remains until the drive works on a request
            // again.
            OSYieldThread();
        }
        break;
    case DVD_STATE_BUSY:
        // A drive at work on a request has a disc it can read, so the error is over.
        DiscErr_ClearError();
        ResumeMain();
        break;
    case DVD_STATE_NO_DISK:
    case DVD_STATE_COVER_OPEN:
    case DVD_STATE_WRONG_DISK:
    case DVD_STATE_RETRY:
        // The last arm of the chain stands for DVD_STATE_RETRY, the one case label not tested by
        // name.
        DiscErr_SetError(state == DVD_STATE_NO_DISK      ? DISCERR_NO_DISC
                         : state == DVD_STATE_COVER_OPEN ? DISCERR_COVER_OPEN
                         : state == DVD_STATE_WRONG_DISK ? DISCERR_WRONG_DISC
                                                         : DISCERR_UNREADABLE);
        if (soundInitialised) {
            Sound_SysPauseVoices();
        }
        // The error states come back on each pass, but the thread may be suspended only once.
        if (!bMainThreadSuspended) {
            OSSuspendThread(pMainThread);
            bMainThreadSuspended = 1;
        }
        break;
    default: break;
    }

    if (DiscErr_IsError()) {
        // The main thread is stopped and cannot end a rumble it has started.
        Input_StopAllVibration();
        DiscErr_DrawErrorString();
    }
}

} // namespace

// Body of the idle thread; it never returns. A wait inside IdlePass delays the next poll of button
// and drive.
void System_IdleFunction(void*) {
    for (;;) {
        IdlePass();
        OSIdleYield();
    }
}

// Fills seekHack for the seek in IdlePass, so it belongs before the idle loop starts. A missing
// file is reported and does not stop start-up.
void System_InitDriveProbe() {
    if (!DVDOpen(File_FileServerFilename("Data_GC.rkv"), &seekHack)) {
        OSReport("System_InitDriveProbe: \"Data_GC.rkv\" is not on the disc; no drive probe\n");
    }
    seekFinished = 1;
}

// The result is ignored: even a failed seek frees the handle for the next one, and IdlePass learns
// of the failure from the drive status.
void SeekHackFinished(s32, DVDFileInfo*) { seekFinished = 1; }

// Shuts the console down in a fixed order: drawing, picture, video, sound, then the reset itself.
// A hot reset skips the drawing wait and the video shutdown. OSResetSystem does not return, so
// nothing may be placed after it.
void System_DoReset(bool bHotReset, bool bForceMenu, bool bDeinitSound) {
    // The drawing the main thread queued; its FIFO is left alone, as the
    // main thread stopped at a wait and may be mid-frame.
    if (!bHotReset) {
        GXWaitDrawDone();
    }
    // The black setting takes effect only after a flush and the next retrace, so the three calls
    // belong together. They hide the picture before video and sound are taken down.
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    if (!bHotReset) {
        Video_DeinitModule();
    }
    if (bDeinitSound) {
        // Raised before the call, so that code running during the sound shutdown can already see
        // it.
        resetSoundDeinit = 1;
        Sound_DeinitModule();
    }
    OSResetSystem(bHotReset ? OS_RESET_HOTRESET : OS_RESET_RESTART, 0, bForceMenu ? TRUE : FALSE);
}

// Either of the two card slots is enough. IdlePass asks this twice per wait step, since the update
// in between may have finished the request.
bool System_AnyMemCardBusy() {
    return QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY || QEMemoryCard_GetStatus(1) == QEMC_STATUS_BUSY;
}

// ---------------------------------------------------------------- errors

void DiscErr_SetError(int error) { nCurrErr = error; }
void DiscErr_ClearError() { nCurrErr = DISCERR_NONE; }
bool DiscErr_IsError() { return nCurrErr != DISCERR_NONE; }

// Returns null when nCurrErr is no column of the table, and the caller then draws nothing. The row
// is the current text language, or the console's own language when that has no row here.
const char* DiscErr_GetErrorString() {
    if (nCurrErr < 0 || nCurrErr >= DISCERR_COUNT) {
        return nullptr;
    }
    int row = Translation_GetLanguage();
    if (row < 0 || row >= DISCERR_LANGUAGES) {
        row = ConsoleLanguageRow();
    }
    // Danish and Swedish have no texts of their own.
    const char* text = gGameCubeDiscErrors[row][nCurrErr];
    return text ? text : gGameCubeDiscErrors[TRANSLATION_ENGLISH][nCurrErr];
}

void DiscErr_DrawErrorString() {
    const char* text = DiscErr_GetErrorString();
    if (text) {
        DiscErr_DrawString(text);
    }
}

// Draws a whole error screen, one wrapped line at a time, and waits for a retrace on each call.
// Null leaves just the cleared screen.
void DiscErr_DrawString(const char* text) {
    // During a drive error the main thread is suspended, so input is updated from here.
    Input_Update(true);
    VIWaitForRetrace();
    // Colour 7 is black.
    XFONTClearScreen(7);
    if (!text) {
        return;
    }
    int length = (int)strlen(text);
    int start = 0;
    for (int line = 0; start < length; line++) {
        int end = length; // one past the line's last character
        int next = length;
        // The range includes the position just behind a full line, so a line of exactly
        // DISCERR_LINE_LENGTH characters may still end in a newline without being wrapped first.
        for (int i = start; i < length && i <= start + DISCERR_LINE_LENGTH; i++) {
            if (text[i] == '\n') {
                end = i;
                next = i + 1;
                break;
            }
        }
        // True only when no newline was found and the rest is too long for one line; start +
        // DISCERR_LINE_LENGTH is then still inside the text.
        if (end == length && length - start > DISCERR_LINE_LENGTH) {
            int at = -1;
            // Searches backwards for the last break that fits. The break character is dropped, so
            // it may sit just behind a full line: if the limit were 10, "INSERT THE DISC" would
            // break at index 10 into "INSERT THE" and "DISC".
            for (int i = start + DISCERR_LINE_LENGTH; i >= start; i--) {
                if (IsBreak((unsigned char)text[i])) {
                    at = i;
                    break;
                }
            }
            if (at >= 0) {
                end = at;
                next = at + 1;
            } else {
                // A word longer than a line: cut it rather than loop.
                end = next = start + DISCERR_LINE_LENGTH;
            }
        }
        char buffer[DISCERR_LINE_LENGTH + 2];
        int n = end - start;
        // Keeps the copy and its closing zero within the buffer.
        if (n > DISCERR_LINE_LENGTH + 1) {
            n = DISCERR_LINE_LENGTH + 1;
        }
        for (int i = 0; i < n; i++) {
            unsigned char c = (unsigned char)text[start + i];
            // The font has no lower case: 'a' (97) would pick the glyph of agrave. Codes from 128
            // up pass unchanged, because XFONTputString looks up the accented letters by them.
            buffer[i] = (char)(c < 128 ? toupper(c) : c);
        }
        buffer[n] = 0;
        // Balances each line around column 16: 20 characters start at column 6 and end at column
        // 25.
        short x = (short)(16 - n / 2);
        // Longer texts start higher, by one row per 54 characters: a text of 119 starts at row 11
        // and goes on at 13 and 15. Lines lie two rows apart because a glyph is 20 scan lines high
        // and a row only 16.
        short y = (short)(13 - length / 54 + 2 * line);
        XFONTputString(&x, &y, buffer, &XFontBitmap[0][0]);
        start = next;
    }
    // The video hardware reads main memory, so the drawn text must leave the data cache. The
    // smaller size keeps the range inside the buffer.
    DCStoreRange(m_xfb, kWriteBackSize < m_fbSize ? kWriteBackSize : m_fbSize);
}

// ---------------------------------------------------------------- printer

void XFONTInit(u32 width, u32 fbSize) {
    XfbWidth = width;
    m_fbSize = fbSize;
}

void XFONTSetFrameBuffer(void* fb) { m_xfb = fb; }

// An unknown colour keeps the previous one. Yellow (162, 44, 142) gives cc = 0xA22C and cc2 =
// 0xA28E.
void XFONTSetFgColor(u32 colour) {
    if (colour >= XFONT_COLOURS) {
        return;
    }
    cc = (u16)((XFcolor[colour][0] << 8) + XFcolor[colour][1]);
    cc2 = (u16)((XFcolor[colour][0] << 8) + XFcolor[colour][2]);
}

void XFONTClearScreen(u32 colour) {
    if (!m_xfb || colour >= XFONT_COLOURS) {
        return;
    }
    const u8* c = XFcolor[colour];
    // Four bytes hold two neighbouring pixels as Y Cb Y Cr, with one colour pair for both; black
    // becomes 0x10801080.
    u32 word = ((u32)c[0] << 24) + ((u32)c[1] << 16) + ((u32)c[0] << 8) + c[2];
    u8* fb = (u8*)m_xfb;
    // Stops before a last incomplete word, so a size that is no multiple of 4 is not overrun.
    for (u32 i = 0; i + 4 <= m_fbSize; i += 4) {
        StoreBE32(fb + i, word);
    }
    DCStoreRange(m_xfb, m_fbSize);
}

void XFONTPrintf(short x, short y, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 255 characters and still ends in a zero.
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Moves only this function's copies of x and y. The cache is not written back here, nor in
    // XFONTputString.
    XFONTputString(&x, &y, buffer, &XFontBitmap[0][0]);
}

// Draws text from character cell (*x, *y) and leaves *x behind the last character, counting those
// that have no glyph. There is no wrapping, and a newline is just an empty column. Only set dots
// are written, so the background shows through.
void XFONTputString(short* x, short* y, const char* text, const u32* font) {
    if (!m_xfb || !text || !font) {
        return;
    }
    static const unsigned char kAccented[] = {201, 224, 225, 233, 232, 243, 246};
    // Both pixels of a word: Y Cb Y Cr of the foreground.
    u32 word = ((u32)cc << 16) | cc2;
    u8* fb = (u8*)m_xfb;
    u32 lineBytes = XfbWidth * 2;
    for (const char* p = text; *p; p++, (*x)++) {
        int code = (unsigned char)*p;
        for (int k = 0; k < 7; k++) {
            // The accented letters sit behind the 64 glyphs for codes 32 to 95, so the k-th one
            // gets code 96 + k: 233 is entry 3, code 99, glyph 67.
            if (code == kAccented[k]) {
                code = 96 + k;
            }
        }
        int glyph = code - 32;
        // Negative positions must be dropped here, as the unsigned arithmetic below would turn
        // them into huge offsets.
        if (glyph < 0 || glyph >= XFONT_GLYPHS || *x < 0 || *y < 0) {
            continue;
        }
        u32 cell = (u32)*x * 32 + (u32)*y * 32 * XfbWidth;
        for (int row = 0; row < XFONT_ROWS; row++) {
            u32 bits = font[glyph * XFONT_ROWS + row];
            for (int dot = 0; dot < 8; dot++) {
                // Dot 0, the leftmost, is tested with bit 31, dot 1 with bit 27, and so on.
                if (!(bits & (0x80000000u >> (4 * dot)))) {
                    continue;
                }
                // A dot is one word wide, which is two pixels, and two scan lines high.
                for (int l = 0; l < 2; l++) {
                    u32 at = cell + (u32)(2 * row + l) * lineBytes + (u32)dot * 4;
                    // The first test guards the end of the buffer, the second the right edge. At a
                    // width of 640, column 40 would begin at byte 1280 and reappear at the left of
                    // the next scan line.
                    if (at + 4 <= m_fbSize && (u32)*x * 32 + (u32)dot * 4 < lineBytes) {
                        StoreBE32(fb + at, word);
                    }
                }
            }
        }
    }
}
