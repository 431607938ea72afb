// The .tex writer: RGBA images (from PNG through libpng) to the engine's
// textures. A .tex is a 32-byte big-endian header (kind at 0: 0 RGB5A3,
// 2 CMPR; width at 4; height at 8; mip-map flag at 20; the other words 0)
// and the texels in the graphics chip's tiled big-endian layout, for a
// mip-mapped CMPR image every level after the base, each padded to whole
// tiles, down to a smallest side of 8 texels.
//
// The texel encoders also write the raw formats the engine lays textures
// over (RGBA8, I8, RGB565, RGB5A3, IA8) and CMPR, by their chip codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TexKind {
    TEX_KIND_RGB5A3 = 0,
    TEX_KIND_CMPR = 2,
};

// The chip's texel format codes that the encoder writes.
enum TexFormat {
    TEX_FMT_I8 = 0x1,
    TEX_FMT_IA8 = 0x3,
    TEX_FMT_RGB565 = 0x4,
    TEX_FMT_RGB5A3 = 0x5,
    TEX_FMT_RGBA8 = 0x6,
    TEX_FMT_CMPR = 0xE,
};

enum { TEX_HEADER_SIZE = 32 };

// Tiled bytes of one image level: rgba holds r, g, b, a per texel, rows top
// first. I8 and IA8 take the intensity from the red channel. CMPR is lossy
// (two 16-bit end colours per 4 x 4 block; a block with alpha below 128
// anywhere uses the three-colour mode, whose fourth entry is transparent).
// False for an unknown format or a size below 1.
bool Tex_EncodeTexels(const uint8_t* rgba, int width, int height, int format, std::vector<uint8_t>* out);

// The number of mip levels a mip-mapped CMPR image of this size carries.
int Tex_MipLevelCount(int width, int height);

// A whole .tex image. mipmap is only for CMPR (each smaller level by a
// 2 x 2 box filter). False with a message for a kind other than 0 or 2,
// a mip-mapped RGB5A3, a side below 1 or above 1024, or a side below 8
// for mip maps.
bool Tex_Write(const uint8_t* rgba, int width, int height, int kind, bool mipmap, std::vector<uint8_t>* out,
               std::string* error);

// Reads a PNG file into RGBA bytes.
bool Tex_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba, std::string* error);
