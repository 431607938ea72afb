// Writes Windows bitmaps with an 8-bit palette: the boot image's format
// (BGRA palette at byte 54, pixel rows bottom-up from byte 1078).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpImage {
    int width = 0;
    int height = 0;
    uint32_t palette[256] = {}; // 0xRRGGBB
    std::vector<uint8_t> pixels; // width x height indices, top row first
};

// The complete file: 54-byte header, 256-entry palette, rows bottom-up,
// each row padded to 4 bytes.
std::vector<uint8_t> Bmp_Write8(const BmpImage& image);

// Reads the text source of a boot image (see tools/README.md). On failure
// returns false with "file:line: what was expected" in error.
bool Bmp_ParseArt(const std::string& text, const std::string& fileName, BmpImage* out, std::string* error);
