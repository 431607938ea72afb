// The font writer: glyph pages for the engine's bitmap fonts. A page is a
// .fnt file and a .tex texture of the same base name:
//
// .fnt (big-endian): spacing f32 at 0x08, blank width f32 at 0x0C, line
// height f32 at 0x24, the offset of the glyph table u32 at 0x28 (always
// 0x40 here); the words the engine does not read (0x00-0x07, 0x10-0x23,
// 0x2C-0x3F) are written as 0. The table holds 256 records of 32 bytes,
// one per byte value: 8 bytes written as 0, then the left, top, right and
// bottom texture coordinates and the width (f32 each), and an i32 that is 1
// when the page has the glyph.
//
// .tex: RGB5A3, white, the glyph coverage as alpha; every glyph is a cell
// as wide as its advance and as high as the line, cells packed in rows with
// a clear texel around each, in the smallest square-or-wider power-of-two
// texture that holds them (at most 1024 x 1024).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One glyph: its advance (the cell's width in texels, at least 1) and the
// coverage of its cell, width x the page's line height bytes, rows top
// first, 0 clear to 255 solid.
struct FntGlyph {
    int code = 0;
    int width = 0;
    std::vector<uint8_t> coverage;
};

struct FntPageSource {
    float spacing = 0.0f;    // added to the advance after every visible glyph
    float blankWidth = 0.0f; // the advance of a blank or a byte without a glyph
    int lineHeight = 0;      // every cell's height
    std::vector<FntGlyph> glyphs;
};

// The .fnt image and the .tex image of one page. False with a message for
// a code outside 0..255 or given twice, a cell of the wrong size, or glyphs
// that do not fit a 1024 x 1024 texture.
bool Fnt_BuildPage(const FntPageSource& page, std::vector<uint8_t>* fnt, std::vector<uint8_t>* tex,
                   std::string* error);

// The byte values of the demo fonts: printable ASCII and the Latin-1
// letters and signs (33..126, 160..255).
std::vector<int> Fnt_Latin1Codes();

// Pad-button glyphs drawn into codes FNT_PAD_GLYPH_FIRST to _LAST of a page
// (the game's button glyph map): the face buttons, L, R and Z as discs with
// their letter cut out, the d-pad directions as arrows, start as a pill,
// the main stick as a ring with a dot, the C stick as a disc with a C, the
// d-pad as a cross and the unused codes as rings; square cells a little
// lower than the line, centred on it. False with a message when the line is
// under 4 texels or the page already has one of those codes.
enum { FNT_PAD_GLYPH_FIRST = 0x7F, FNT_PAD_GLYPH_LAST = 0x90 };
bool Fnt_AddPadGlyphs(FntPageSource* page, std::string* error);

// Rasterises the glyphs of a font file (TrueType or OpenType, through
// FreeType) at pixelSize pixels per em, byte values read as Latin-1 code
// points; codes the font lacks are left out. The line height is the
// ascender plus the descender, the blank width the advance of the space.
bool Fnt_RasteriseFont(const std::string& path, int pixelSize, const std::vector<int>& codes, FntPageSource* page,
                       std::string* error);
