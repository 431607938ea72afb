// The font writer: packing glyph cells into a page texture and writing the
// page's glyph table.
#include "tools/fnt/FntWriter.h"

#include "tools/common/Bytes.h"
#include "tools/tex/TexWriter.h"

namespace {

enum { kTableOffset = 0x40, kRecordSize = 32, kPad = 1, kMaxSide = 1024 };

// Cell positions for a texture width; the height needed, or -1.
int Pack(const FntPageSource& page, int width, std::vector<int>* xs, std::vector<int>* ys) {
    int x = kPad, y = kPad;
    xs->clear();
    ys->clear();
    for (const FntGlyph& g : page.glyphs) {
        if (g.width + 2 * kPad > width) {
            return -1;
        }
        if (x + g.width + kPad > width) {
            x = kPad;
            y += page.lineHeight + kPad;
        }
        xs->push_back(x);
        ys->push_back(y);
        x += g.width + kPad;
    }
    // The last row counts in full, even when it is partly filled or the page has no glyphs.
    return y + page.lineHeight + kPad;
}

} // namespace

// Gives 190 codes. The gap from 127 to 159 leaves the pad-button codes free, which
// Fnt_AddPadGlyphs requires, and the space is left to blankWidth.
std::vector<int> Fnt_Latin1Codes() {
    std::vector<int> codes;
    for (int c = 33; c <= 126; c++) {
        codes.push_back(c);
    }
    for (int c = 160; c <= 255; c++) {
        codes.push_back(c);
    }
    return codes;
}

bool Fnt_BuildPage(const FntPageSource& page, std::vector<uint8_t>* fnt, std::vector<uint8_t>* tex,
                   std::string* error) {
    if (page.lineHeight < 1 || page.lineHeight + 2 * kPad > kMaxSide) {
        *error = "line height " + std::to_string(page.lineHeight) + " outside 1.." + std::to_string(kMaxSide - 2);
        return false;
    }
    bool seen[256] = {};
    for (const FntGlyph& g : page.glyphs) {
        // The range test must come first, as it guards the index into seen.
        if (g.code < 0 || g.code > 255 || seen[g.code]) {
            *error = "glyph code " + std::to_string(g.code) + (g.code < 0 || g.code > 255 ? " outside 0..255" : " twice");
            return false;
        }
        seen[g.code] = true;
        // The copy loop below indexes coverage by width and line height without further checks.
        if (g.width < 1 || g.coverage.size() != (size_t)g.width * (size_t)page.lineHeight) {
            *error = "glyph " + std::to_string(g.code) + ": coverage is not width x line height";
            return false;
        }
    }
    std::vector<int> xs, ys;
    int texW = 0, texH = 0;
    // The loop stops at the first width that works, so xs and ys still hold the positions for
    // texW. A needed height of 43 is rounded up to 64, which rules out width 32 and accepts 64.
    for (int w = 8; w <= kMaxSide && !texW; w *= 2) {
        int need = Pack(page, w, &xs, &ys);
        int h = 4;
        while (need > 0 && h < need) {
            h *= 2;
        }
        if (need > 0 && h <= w) {
            texW = w;
            texH = h;
        }
    }
    if (!texW) {
        *error = "the glyphs do not fit a 1024 x 1024 page";
        return false;
    }

    // Every texel starts white with alpha 0; only alpha is written later, so the gaps between
    // cells stay clear.
    std::vector<uint8_t> rgba((size_t)texW * texH * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    }
    fnt->assign(kTableOffset + 256 * kRecordSize, 0);
    PutBEF32(*fnt, 0x08, page.spacing);
    PutBEF32(*fnt, 0x0C, page.blankWidth);
    PutBEF32(*fnt, 0x24, (float)page.lineHeight);
    PutBE32(*fnt, 0x28, kTableOffset);
    for (size_t i = 0; i < page.glyphs.size(); i++) {
        const FntGlyph& g = page.glyphs[i];
        for (int y = 0; y < page.lineHeight; y++) {
            for (int x = 0; x < g.width; x++) {
                rgba[((size_t)(ys[i] + y) * texW + (size_t)(xs[i] + x)) * 4 + 3] = g.coverage[(size_t)y * g.width + x];
            }
        }
        // Records are placed by code, not by glyph order: code 65 goes to 0x40 + 65 * 32 = 0x860.
        // Codes without a glyph keep an all-zero record.
        size_t r = kTableOffset + (size_t)g.code * kRecordSize;
        // Coordinates are fractions of the texture size and span the cell without its padding.
        PutBEF32(*fnt, r + 0x08, (float)xs[i] / (float)texW);
        PutBEF32(*fnt, r + 0x0C, (float)ys[i] / (float)texH);
        PutBEF32(*fnt, r + 0x10, (float)(xs[i] + g.width) / (float)texW);
        PutBEF32(*fnt, r + 0x14, (float)(ys[i] + page.lineHeight) / (float)texH);
        PutBEF32(*fnt, r + 0x18, (float)g.width);
        PutBE32(*fnt, r + 0x1C, 1);
    }
    return Tex_Write(rgba.data(), texW, texH, TEX_KIND_RGB5A3, false, tex, error);
}
