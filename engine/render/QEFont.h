// Bitmap fonts and text drawing.
//
// A font is one or more pages. Page i of font "name" is the file
// "name<i>.fnt" (big-endian, used in place and read through accessors: the
// spacing at 0x08, the blank width at 0x0C, the line height at 0x24 and the
// offset of a table of 256 glyph records at 0x28) and the material
// "name<i>", whose texture holds the glyphs. Pages are checked at load: a
// page shorter than its 44-byte header, or whose glyph table is not wholly
// inside the file, past the header and on a 4-byte boundary, is refused
// with a message, and the font keeps only the pages before it. A font
// without pages measures 0 and draws nothing.
//
// Text is laid out in a box (wrapped at blanks, optionally shrunk by 0.9
// until it fits, at most 100 times), justified and drawn as one textured
// quad per glyph, one pass per page. Tokens in angle brackets:
//   <FONT=name:page> ... </FONT>   another loaded font and page, and back
//   <Pn>                           page n of the current font
//   <COLOUR=r,g,b,a> ... </COLOUR> a colour range (1 = full)
// other tokens are skipped. "<<" and ">>" give '<' and '>'; a backslash
// and n break the line, two backslashes give one.
//
// Limits: 30 lines, 20 font-stack entries (switches beyond them are
// ignored), 12 colour ranges (further ranges are ignored), text cut to
// maxDrawStringChars - 1 bytes, names of 31 characters, 7 fonts in use (an
// 8th is refused with a message). Characters whose range has no font, or
// a page the font does not have, take no space and draw nothing.
//
// Main thread only; one DrawString at a time.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Material;
class QEFont;

enum {
    FONT_NAME_LENGTH = 32,
    FONT_POOL_SIZE = 7,
    FONT_STACK_SIZE = 20,
    FONT_COLOUR_RANGES = 12,
    FONT_MAX_LINES = 30,
    FONT_MAX_SHRINKS = 100,
    FONT_PAGE_HEADER_SIZE = 0x2C,
    FONT_GLYPH_COUNT = 256,
    FONT_GLYPH_SIZE = 32,
};

// Horizontal = value mod 4, vertical = value / 4.
enum FontJustify {
    FONT_JUSTIFY_LEFT = 0,
    FONT_JUSTIFY_CENTRE = 1,
    FONT_JUSTIFY_RIGHT = 2,
    FONT_JUSTIFY_FULL = 3, // blanks stretched so that each line fills the width
    FONT_JUSTIFY_TOP = 0,
    FONT_JUSTIFY_MIDDLE = 4,
    FONT_JUSTIFY_BOTTOM = 8,
};

// One glyph record of a page, read in place (big-endian).
struct CharInfo {
    u8 raw[FONT_GLYPH_SIZE];
    f32 Left() const { return BEF32(raw + 0x08); }
    f32 Top() const { return BEF32(raw + 0x0C); }
    f32 Right() const { return BEF32(raw + 0x10); }
    f32 Bottom() const { return BEF32(raw + 0x14); }
    f32 Width() const { return BEF32(raw + 0x18); }
    bool IsPresent() const { return BE32(raw + 0x1C) != 0; }
};

// One entry of the font stack: the characters first..last (inclusive,
// indices into the working text) are drawn in this font and page. Entries
// with the same key share one draw pass; -1 = none.
struct FontPage {
    QEFont* pFont;
    u32 page;
    u32 first;
    u32 last;
    s32 key;
};

// Characters start .. end - 1 (end -1 while open) in colour.
struct FontColourRange {
    QEVector4 colour;
    s32 start;
    s32 end;
};

struct TextLine {
    const char* pStart;
    const char* pEnd; // exclusive
    f32 width;
};

struct TextLineData {
    TextLine lines[FONT_MAX_LINES];
    s32 lineCount;
    f32 scale;       // the scale the text was laid out at
    f32 totalHeight; // of the lines
};

struct TextCharVertex {
    f32 x, y, z;
    f32 unused;
    f32 u, v;
};

// One glyph ready to draw; vertices top-left, top-right, bottom-left,
// bottom-right.
struct TextCharStrip {
    TextCharVertex vertex[4];
    FontPage* pEntry;
    QEVector4 colour;
};

// Receives a draw pass's glyphs in text order instead of RenderChars.
typedef void (*QEFontDrawCallback)(TextCharStrip** chars, int count, const Matrix& matrix);

class QEFont {
public:
    // Allocates the draw buffers and the pool of 7 fonts (current heap).
    static void InitModule();
    // Destroys every font and frees the buffers (tests restart).
    static void DeinitModule();
    // Shares the font in use of that name (one more reference) or loads its
    // pages. Null, with a message, when 7 fonts are in use.
    static QEFont* Create(const char* name);
    // The font in use of that name (first 31 characters, any case), or null.
    static QEFont* Find(const char* name);
    // Drops one reference; the last frees the pages and their materials.
    void Destroy();

    // The first page's line height (0 without pages).
    f32 GetHeight();
    // Width of the text at scale 1; tokens take none and are not applied.
    f32 CalcLength(const char* text);
    // Lays out and draws text in a width x height box centred on matrix's
    // origin (identity when null). colour: red in bits 0-7 ... alpha in
    // 24-31, 128 = 1. Returns the total height of the lines.
    f32 DrawString(const char* text, float width, float height, Matrix* matrix, int justify, unsigned int colour,
                   float scaleX, float scaleY, QEFontDrawCallback callback, bool shrink);
    // In the 640 x 512 interface space, box centred at (x, y), shrinking;
    // 0 and nothing drawn without a current view.
    f32 DrawString2dWrapped(const char* text, float x, float y, float width, float height, float scale, int justify,
                            unsigned int colour);
    // A 640 x 512 box anchored at (x, y) by the justification.
    f32 DrawText(const char* text, float x, float y, float scaleA, float scaleB, FontJustify justify, int colour);
    static void RenderChars(TextCharStrip** chars, int count, const Matrix& matrix);

    // The steps of DrawString, on the working text.
    void BuildMaterialList(const char* text);
    // 1, or the length of the font or page token at index after recording it.
    u32 ScanForToken(const char* text, unsigned int index);
    static void ResetFontStack(QEFont* font, unsigned int unused);
    // Takes the colour tokens out of text, recording their ranges.
    static void ParseFontColours(char* text);
    static const QEVector4* GetFontColour(int index);
    // The glyph at *index after skipping tokens there (*index moves past
    // them, and to the second of "<<" or ">>"); null at the end of the text,
    // inside an unfinished token (*index then at the end) or where no font
    // holds the character.
    static const CharInfo* GetCharacter(const char* text, int* index, FontPage** entry);
    static FontPage* GetCharacterFontPage(unsigned int index);
    static f32 GetWidthOfCharacter(char c, const CharInfo* glyph, const FontPage* entry);
    static bool IsToken(const char* text, unsigned int index);
    void BuildLines(char* text, float maxWidth, float maxHeight, TextLineData* lines, float scaleX, float scaleY,
                    bool shrink);

    // The page's glyph of a byte, or null when the font has no such page.
    const CharInfo* GetGlyph(u32 page, u8 c) const;
    f32 GetSpacing(u32 page) const;
    f32 GetBlankWidth(u32 page) const;

    u8** pages;           // the loaded page files
    Material** materials; // one per page
    u32 pageCount;
    char name[FONT_NAME_LENGTH];
    s32 refCount;

    static PtrListDL<QEFont> fontList;
    static FontPage currentFontStack[FONT_STACK_SIZE];
    static s32 currentFont; // the last entry in use
    static FontColourRange fontColours[FONT_COLOUR_RANGES];
    static s32 currentColour; // closed ranges
    static TextCharStrip* drawStringChars;
    static TextCharStrip** pDrawStringList;
    static char* pWorkingText;
    static u8 bInitialised;
    static const char* pEndToken;
    static const char* pStartToken;
    static const char* pColourToken;
    static const char* pPageToken;

private:
    bool LoadPage(u32 index);
    // BuildLines on a text whose backslash pairs are already collapsed.
    void LayOutLines(const char* text, float maxWidth, float maxHeight, TextLineData* lines, float scaleX, float scaleY,
                     bool shrink);
    void PushEntry(QEFont* font, u32 page, u32 start, s32 largestKey);
};

// Why a page image is refused, or null when it can be used.
const char* QEFont_CheckPage(const u8* image, int size);
