// The font writer's rasteriser: glyph cells from a font file through
// FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "tools/fnt/FntWriter.h"

// On failure error is set and false returned, while a single code that cannot be loaded is skipped
// without failing the call. The cells rely on page->lineHeight being set before the loop.
bool Fnt_RasteriseFont(const std::string& path, int pixelSize, const std::vector<int>& codes, FntPageSource* page,
                       std::string* error) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library)) {
        *error = "FreeType does not start";
        return false;
    }
    bool bOk = false;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        *error = path + ": not a font file FreeType reads";
    } else if (pixelSize < 1 || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize)) {
        *error = path + ": cannot be set to " + std::to_string(pixelSize) + " pixels";
    } else {
        // FreeType gives these metrics in 64ths of a pixel, the descender negative below the
        // baseline. Rounding both outwards keeps partial rows: 1200 and -300 become 19 and -5, a
        // line of 24.
        const int ascender = (int)std::ceil(face->size->metrics.ascender / 64.0);
        const int descender = (int)std::floor(face->size->metrics.descender / 64.0);
        page->lineHeight = ascender - descender;
        page->spacing = 0.0f;
        page->glyphs.clear();
        // Adding 32 before the shift rounds to the nearest pixel, so an advance of 650 gives 10.
        page->blankWidth = FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) ? (float)pixelSize / 3.0f
                                                                     : (float)((face->glyph->advance.x + 32) >> 6);
        bOk = true;
        for (int code : codes) {
            FT_UInt index = FT_Get_Char_Index(face, (FT_ULong)code);
            // Index 0 means that the font has no glyph for the code.
            if (!index || FT_Load_Glyph(face, index, FT_LOAD_RENDER)) {
                continue;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            FntGlyph g;
            g.code = code;
            g.width = (int)((slot->advance.x + 32) >> 6);
            // Fnt_BuildPage rejects a cell narrower than 1.
            g.width = g.width < 1 ? 1 : g.width;
            g.coverage.assign((size_t)g.width * page->lineHeight, 0);
            // The bitmap on the baseline, cut to the cell.
            for (int y = 0; y < (int)bm.rows; y++) {
                // bitmap_top counts upwards from the baseline: with ascender 19 and bitmap_top 14
                // the first bitmap row lands on cell row 5.
                int cy = ascender - slot->bitmap_top + y;
                for (int x = 0; x < (int)bm.width; x++) {
                    int cx = slot->bitmap_left + x;
                    if (cx >= 0 && cx < g.width && cy >= 0 && cy < page->lineHeight) {
                        // A mono bitmap holds eight pixels per byte, leftmost in the top bit; each
                        // is widened to 0 or 255.
                        uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                        ? ((bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1) * 255
                                        : bm.buffer[y * bm.pitch + x];
                        g.coverage[(size_t)cy * g.width + cx] = v;
                    }
                }
            }
            page->glyphs.push_back(std::move(g));
        }
    }
    // The face is still null if FT_New_Face failed, and it has to go before the library that owns
    // it.
    if (face) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return bOk;
}
