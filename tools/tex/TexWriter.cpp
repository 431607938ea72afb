// The .tex writer and the tiled texel encoders.
#include "tools/tex/TexWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "tools/common/Bytes.h"

namespace {

// n-bit value nearest to an 8-bit one.
uint32_t Q(uint32_t v, int bits) { return (v * ((1u << bits) - 1) + 127) / 255; }

// Red takes the top 5 bits, green the middle 6, blue the low 5: (255, 128, 0) gives 31, 32, 0 and
// so 0xFC00.
uint16_t To565(const uint8_t* c) { return (uint16_t)((Q(c[0], 5) << 11) | (Q(c[1], 6) << 5) | Q(c[2], 5)); }

// Bit 15 tells the two forms apart. From alpha 240 up it is set, alpha is dropped and each colour
// gets 5 bits. Below that, 3 bits of alpha and 4 bits per colour follow; alpha 128 becomes 4, and
// the largest value, 7 << 12, still leaves bit 15 clear.
uint16_t To5A3(const uint8_t* c) {
    if (c[3] >= 0xE0 + 0x10) { // nearer to opaque than to alpha 7/7 of the 3-bit form
        return (uint16_t)(0x8000 | (Q(c[0], 5) << 10) | (Q(c[1], 5) << 5) | Q(c[2], 5));
    }
    return (uint16_t)((Q(c[3], 3) << 12) | (Q(c[0], 4) << 8) | (Q(c[1], 4) << 4) | Q(c[2], 4));
}

// The top bits are repeated in the low ones so that the range ends stay exact: 31 becomes 248 | 7
// = 255, and 0 stays 0.
void From565(uint16_t v, int out[3]) {
    uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    out[0] = (int)((r << 3) | (r >> 2));
    out[1] = (int)((g << 2) | (g >> 4));
    out[2] = (int)((b << 3) | (b >> 2));
}

// One 4 x 4 CMPR block (8 bytes) from texels px (16 x rgba).
void EncodeCmprBlock(const uint8_t px[16][4], uint8_t* out) {
    bool bAlpha = false;
    // lo and hi index the darkest and brightest texels with alpha of at least 128, by the weights
    // 3, 6, 1. They become the end colours.
    int lo = -1, hi = -1, loL = 1 << 30, hiL = -1;
    for (int i = 0; i < 16; i++) {
        if (px[i][3] < 128) {
            bAlpha = true;
            continue;
        }
        int l = px[i][0] * 3 + px[i][1] * 6 + px[i][2];
        if (l < loL) {
            loL = l;
            lo = i;
        }
        if (l > hiL) {
            hiL = l;
            hi = i;
        }
    }
    uint16_t c0 = 0, c1 = 0;
    // lo stays -1 when no texel is opaque. Both colours are then 0, which selects the three-colour
    // mode, and every texel takes entry 3.
    if (lo >= 0) {
        c0 = To565(px[hi]);
        c1 = To565(px[lo]);
    }
    // Four colours need c0 > c1, three colours plus transparent c0 <= c1.
    if (bAlpha ? c0 > c1 : c0 < c1) {
        // Brightness and the 16-bit number can disagree: pure green is brighter than pure red
        // (1530 against 765), yet 0x07E0 is less than 0xF800.
        uint16_t t = c0;
        c0 = c1;
        c1 = t;
    }
    // The mode is stored nowhere but in the order of the two colours, so it is read back from
    // them. An opaque block with equal ends also lands in the three-colour mode.
    bool bFour = c0 > c1;
    int pal[4][3];
    From565(c0, pal[0]);
    From565(c1, pal[1]);
    for (int k = 0; k < 3; k++) {
        if (bFour) {
            pal[2][k] = (2 * pal[0][k] + pal[1][k]) / 3;
            pal[3][k] = (pal[0][k] + 2 * pal[1][k]) / 3;
        } else {
            pal[2][k] = (pal[0][k] + pal[1][k]) / 2;
            // This entry is the transparent one. Opaque texels must not get it, so the search
            // below stops after three entries in this mode.
            pal[3][k] = 0;
        }
    }
    out[0] = (uint8_t)(c0 >> 8);
    out[1] = (uint8_t)c0;
    out[2] = (uint8_t)(c1 >> 8);
    out[3] = (uint8_t)c1;
    for (int row = 0; row < 4; row++) {
        uint8_t bits = 0;
        for (int x = 0; x < 4; x++) {
            const uint8_t* c = px[row * 4 + x];
            int best = 0;
            if (!bFour && c[3] < 128) {
                best = 3;
            } else {
                int bestD = 1 << 30;
                for (int e = 0; e < (bFour ? 4 : 3); e++) {
                    int d = 0;
                    for (int k = 0; k < 3; k++) {
                        d += (c[k] - pal[e][k]) * (c[k] - pal[e][k]);
                    }
                    if (d < bestD) {
                        bestD = d;
                        best = e;
                    }
                }
            }
            // The leftmost texel takes the top two bits: entries 1, 0, 0, 3 make 0x43.
            bits = (uint8_t)(bits | (best << (6 - 2 * x)));
        }
        out[4 + row] = bits;
    }
}

// The texel at (x, y), edges repeated into the padding of the last tiles.
const uint8_t* At(const uint8_t* rgba, int w, int h, int x, int y) {
    // Only the upper ends are clamped; callers pass x and y of at least 0 and sizes of at least 1.
    x = x < w ? x : w - 1;
    y = y < h ? y : h - 1;
    return rgba + ((size_t)y * w + x) * 4;
}

std::vector<uint8_t> Halve(const std::vector<uint8_t>& src, int w, int h) {
    // An odd last column or row is dropped: width 5 gives 2, made from columns 0 to 3. A side of 1
    // stays 1, and At then repeats its only texel.
    int nw = w / 2 > 0 ? w / 2 : 1, nh = h / 2 > 0 ? h / 2 : 1;
    std::vector<uint8_t> out((size_t)nw * nh * 4);
    for (int y = 0; y < nh; y++) {
        for (int x = 0; x < nw; x++) {
            for (int k = 0; k < 4; k++) {
                int s = At(src.data(), w, h, 2 * x, 2 * y)[k] + At(src.data(), w, h, 2 * x + 1, 2 * y)[k] +
                        At(src.data(), w, h, 2 * x, 2 * y + 1)[k] + At(src.data(), w, h, 2 * x + 1, 2 * y + 1)[k];
                // Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11.
                out[((size_t)y * nw + x) * 4 + k] = (uint8_t)((s + 2) / 4);
            }
        }
    }
    return out;
}

} // namespace

// Appends to out, which lets Tex_Write stack the levels behind its header. Both refusals come
// before the resize, so out is unchanged when the result is false.
bool Tex_EncodeTexels(const uint8_t* rgba, int w, int h, int format, std::vector<uint8_t>* out) {
    int tw, th, bytes;
    switch (format) {
    case TEX_FMT_I8: tw = 8, th = 4, bytes = 32; break;
    case TEX_FMT_IA8:
    case TEX_FMT_RGB565:
    case TEX_FMT_RGB5A3: tw = 4, th = 4, bytes = 32; break;
    case TEX_FMT_RGBA8: tw = 4, th = 4, bytes = 64; break;
    case TEX_FMT_CMPR: tw = 8, th = 8, bytes = 32; break;
    default: return false;
    }
    if (w < 1 || h < 1) {
        return false;
    }
    // Partly covered tiles count whole: a width of 10 with 8-texel tiles takes 2.
    int tilesX = (w + tw - 1) / tw, tilesY = (h + th - 1) / th;
    size_t base = out->size();
    out->resize(base + (size_t)tilesX * tilesY * bytes);
    std::vector<uint8_t>& o = *out;
    for (int ty = 0; ty < tilesY; ty++) {
        for (int tx = 0; tx < tilesX; tx++) {
            size_t t = base + ((size_t)ty * tilesX + tx) * bytes;
            if (format == TEX_FMT_CMPR) {
                // An 8 x 8 tile holds four 4 x 4 blocks: top left, top right, bottom left, bottom
                // right. Block 2 starts at texel (0, 4) of the tile and at byte 16.
                for (int b = 0; b < 4; b++) {
                    uint8_t px[16][4];
                    for (int i = 0; i < 16; i++) {
                        memcpy(px[i], At(rgba, w, h, tx * 8 + (b & 1) * 4 + (i & 3), ty * 8 + (b >> 1) * 4 + i / 4), 4);
                    }
                    EncodeCmprBlock(px, &o[t + (size_t)b * 8]);
                }
                continue;
            }
            for (int i = 0; i < tw * th; i++) {
                const uint8_t* c = At(rgba, w, h, tx * tw + i % tw, ty * th + i / tw);
                switch (format) {
                case TEX_FMT_I8: o[t + i] = c[0]; break;
                case TEX_FMT_IA8:
                    o[t + 2 * i] = c[3];
                    o[t + 2 * i + 1] = c[0];
                    break;
                case TEX_FMT_RGB565: PutBE16(o, t + 2 * i, To565(c)); break;
                case TEX_FMT_RGB5A3: PutBE16(o, t + 2 * i, To5A3(c)); break;
                // The tile is split in two halves of 32 bytes, alpha and red pairs first, then
                // green and blue. Texel 5 has its bytes at 10, 11, 42 and 43.
                case TEX_FMT_RGBA8:
                    o[t + 2 * i] = c[3];
                    o[t + 2 * i + 1] = c[0];
                    o[t + 32 + 2 * i] = c[1];
                    o[t + 32 + 2 * i + 1] = c[2];
                    break;
                }
            }
        }
    }
    return true;
}

// Counts the base level too and goes by the smaller side: 64 x 32 gives 3 (32, 16, 8), and a side
// below 8 gives 0.
int Tex_MipLevelCount(int w, int h) {
    int m = w < h ? w : h, n = 0;
    while (m >= 8) {
        n++;
        m >>= 1;
    }
    return n;
}

bool Tex_Write(const uint8_t* rgba, int w, int h, int kind, bool mipmap, std::vector<uint8_t>* out,
               std::string* error) {
    if (kind != TEX_KIND_RGB5A3 && kind != TEX_KIND_CMPR) {
        *error = "unknown kind " + std::to_string(kind) + " (0 RGB5A3, 2 CMPR)";
        return false;
    }
    if (w < 1 || h < 1) {
        *error = "empty image";
        return false;
    }
    if (w > 1024 || h > 1024) {
        *error = "the pipeline takes at most 1024 texels a side";
        return false;
    }
    if (mipmap && kind != TEX_KIND_CMPR) {
        *error = "only CMPR textures carry mip maps";
        return false;
    }
    if (mipmap && Tex_MipLevelCount(w, h) < 1) {
        *error = "a mip-mapped texture needs sides of at least 8 texels";
        return false;
    }
    // Earlier content of out is discarded only here, after the checks, so a refused image leaves
    // it as it was.
    out->assign(TEX_HEADER_SIZE, 0);
    PutBE32(*out, 0, (uint32_t)kind);
    PutBE32(*out, 4, (uint32_t)w);
    PutBE32(*out, 8, (uint32_t)h);
    PutBE32(*out, 20, mipmap ? 1u : 0u);
    int format = kind == TEX_KIND_CMPR ? TEX_FMT_CMPR : TEX_FMT_RGB5A3;
    std::vector<uint8_t> level(rgba, rgba + (size_t)w * h * 4);
    // Fixed before the loop, because w and h shrink inside it.
    int levels = mipmap ? Tex_MipLevelCount(w, h) : 1;
    for (int l = 0; l < levels; l++) {
        // The result needs no test: format is one of two known codes and the sides stay at least
        // 1. A mip-mapped 64 x 32 image adds 1024, 256 and 64 bytes, 1376 with the header.
        Tex_EncodeTexels(level.data(), w, h, format, out);
        if (l + 1 < levels) {
            level = Halve(level, w, h);
            w /= 2;
            h /= 2;
        }
    }
    return true;
}

bool Tex_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba, std::string* error) {
    // libpng's simplified API needs the structure zeroed and its version set before the first
    // call.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = path + ": " + image.message;
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it. It
    // also makes libpng convert grey, palette and 16-bit images to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means tightly packed rows, top first, as the encoders index them.
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        // The message is copied above, before the image is released.
        png_image_free(&image);
        return false;
    }
    *width = (int)image.width;
    *height = (int)image.height;
    return true;
}
