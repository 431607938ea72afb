// The font writer's pad-button glyphs: simple shapes drawn in code into the
// character codes that the game's button glyph map uses (0x7F to 0x90), so
// that texts with button tags show a picture of the button.
#include <cmath>
#include <cstring>

#include "tools/fnt/FntWriter.h"

namespace {

// 5 x 7 letters, rows top first, bit 4 the left column.
struct Letter {
    char c;
    uint8_t rows[7];
};
const Letter kLetters[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

enum Shape {
    SHAPE_LETTER,   // a disc with the letter cut out
    SHAPE_ARROW,    // a triangle pointing in the direction (0 up, 1 right, 2 down, 3 left)
    SHAPE_START,    // a pill with a "play" triangle cut out
    SHAPE_STICK,    // a ring with a dot
    SHAPE_CROSS,    // the d-pad
    SHAPE_RING,     // a button without a picture
};

struct PadGlyph {
    int code;
    Shape shape;
    char letter;   // SHAPE_LETTER
    int direction; // SHAPE_ARROW
};

// The codes of DEFAULT_ASCII_MAP: 0x7F L, 0x80 unused, 0x81 to 0x84 the
// d-pad directions, 0x85 Y, 0x86 X, 0x87 A, 0x88 B, 0x89 R, 0x8A Z, 0x8B
// unused, 0x8C none, 0x8D start, 0x8E main stick, 0x8F C stick, 0x90 d-pad.
const PadGlyph kGlyphs[] = {
    {0x7F, SHAPE_LETTER, 'L', 0}, {0x80, SHAPE_RING, 0, 0},      {0x81, SHAPE_ARROW, 0, 0},
    {0x82, SHAPE_ARROW, 0, 1},    {0x83, SHAPE_ARROW, 0, 2},     {0x84, SHAPE_ARROW, 0, 3},
    {0x85, SHAPE_LETTER, 'Y', 0}, {0x86, SHAPE_LETTER, 'X', 0},  {0x87, SHAPE_LETTER, 'A', 0},
    {0x88, SHAPE_LETTER, 'B', 0}, {0x89, SHAPE_LETTER, 'R', 0},  {0x8A, SHAPE_LETTER, 'Z', 0},
    {0x8B, SHAPE_RING, 0, 0},     {0x8C, SHAPE_RING, 0, 0},      {0x8D, SHAPE_START, 0, 0},
    {0x8E, SHAPE_STICK, 0, 0},    {0x8F, SHAPE_LETTER, 'C', 0},  {0x90, SHAPE_CROSS, 0, 0},
};

// Is (x, y) inside the triangle a, b, c (any winding)?
bool InTriangle(float x, float y, const float* a, const float* b, const float* c) {
    auto side = [](float px, float py, const float* p, const float* q) {
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0]);
    };
    float d1 = side(x, y, a, b), d2 = side(x, y, b, c), d3 = side(x, y, c, a);
    bool bNeg = d1 < 0 || d2 < 0 || d3 < 0, bPos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(bNeg && bPos);
}

bool InLetter(char c, float x, float y) {
    // The letter fills the middle of the disc: 5 x 7 cells over 0.40 x 0.56.
    float lx = (x - 0.30f) / 0.40f * 5.0f, ly = (y - 0.22f) / 0.56f * 7.0f;
    if (lx < 0 || ly < 0 || lx >= 5 || ly >= 7) {
        return false;
    }
    for (const Letter& l : kLetters) {
        if (l.c == c) {
            return (l.rows[(int)ly] >> (4 - (int)lx)) & 1;
        }
    }
    return false;
}

// Coverage of one point of the unit cell (y down).
bool Inside(const PadGlyph& g, float x, float y) {
    float dx = x - 0.5f, dy = y - 0.5f, r = sqrtf(dx * dx + dy * dy);
    switch (g.shape) {
    case SHAPE_LETTER: return r <= 0.46f && !InLetter(g.letter, x, y);
    case SHAPE_RING: return r <= 0.46f && r >= 0.34f;
    case SHAPE_STICK: return (r <= 0.46f && r >= 0.36f) || r <= 0.18f;
    case SHAPE_CROSS: return (fabsf(dx) <= 0.15f && fabsf(dy) <= 0.46f) || (fabsf(dy) <= 0.15f && fabsf(dx) <= 0.46f);
    case SHAPE_START: {
        bool bPill = fabsf(dy) <= 0.24f && (fabsf(dx) <= 0.22f || hypotf(fabsf(dx) - 0.22f, dy) <= 0.24f);
        const float a[] = {0.40f, 0.36f}, b[] = {0.40f, 0.64f}, c[] = {0.64f, 0.5f};
        return bPill && !InTriangle(x, y, a, b, c);
    }
    case SHAPE_ARROW: {
        // Pointing up, then turned by the direction.
        float u = x, v = y;
        for (int i = 0; i < g.direction; i++) {
            float t = u;
            u = v;
            v = 1.0f - t;
        }
        const float a[] = {0.5f, 0.06f}, b[] = {0.94f, 0.86f}, c[] = {0.06f, 0.86f};
        return InTriangle(u, v, a, b, c);
    }
    }
    return false;
}

} // namespace

bool Fnt_AddPadGlyphs(FntPageSource* page, std::string* error) {
    if (page->lineHeight < 4) {
        *error = "the page's line is too low for pad glyphs";
        return false;
    }
    for (const FntGlyph& g : page->glyphs) {
        if (g.code >= FNT_PAD_GLYPH_FIRST && g.code <= FNT_PAD_GLYPH_LAST) {
            *error = "the page already has a glyph at code " + std::to_string(g.code);
            return false;
        }
    }
    // A square a little inside the line, on the cell's vertical centre.
    const int h = page->lineHeight, size = h - 2 > 3 ? h - 2 : h, top = (h - size) / 2;
    const int n = 4; // samples per texel edge
    for (const PadGlyph& pg : kGlyphs) {
        FntGlyph g;
        g.code = pg.code;
        g.width = size + 2;
        g.coverage.assign((size_t)g.width * h, 0);
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                int hits = 0;
                for (int sy = 0; sy < n; sy++) {
                    for (int sx = 0; sx < n; sx++) {
                        hits += Inside(pg, (x + (sx + 0.5f) / n) / size, (y + (sy + 0.5f) / n) / size);
                    }
                }
                g.coverage[(size_t)(y + top) * g.width + x + 1] = (uint8_t)(hits * 255 / (n * n));
            }
        }
        page->glyphs.push_back(std::move(g));
    }
    return true;
}
