// Texture files for the tests, written through the texture writer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/types.h"
#include "tools/tex/TexWriter.h"

// A w x h texture file of one grey level in every channel, alpha included.
inline std::vector<u8> FlatTexture(int w, int h, u8 grey, int kind = TEX_KIND_RGB5A3, bool bMip = false) {
    std::vector<u8> rgba((size_t)w * h * 4, grey), out;
    std::string error;
    EXPECT_TRUE(Tex_Write(rgba.data(), w, h, kind, bMip, &out, &error)) << error;
    return out;
}
