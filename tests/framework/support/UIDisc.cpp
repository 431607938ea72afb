/*
 * Keeps compiled screen files in a map and gives a fresh copy of the matching one to each load
 * that brings no buffer of its own.
 */
#include "framework/support/UIDisc.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/core/files/FileSys.h"
#include "tools/ini/IniCompiler.h"

namespace {

std::map<std::string, std::string> sFiles; // "name.bni" -> image

// The ini adopts the block and frees it with operator delete.
void* Serve(const char* name, int* outSize, void* buffer, int, int* reserved) {
    if (buffer) {
        return nullptr;
    }
    // Searched entry by entry because the map's own lookup minds case and this match must not.
    for (const auto& [key, image] : sFiles) {
        if (strcasecmp(key.c_str(), name) == 0) {
            void* block = ::operator new(image.size() + 32);
            memcpy(block, image.data(), image.size());
            // The spare bytes are zeroed but not reported: a 100-byte image sits in a 132-byte
            // block with size 100.
            memset((u8*)block + image.size(), 0, 32);
            if (outSize) {
                *outSize = (int)image.size();
            }
            if (reserved) {
                *reserved = 2;
            }
            return block;
        }
    }
    return nullptr;
}

} // namespace

void UIDisc_Serve(const std::string& name, const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(Ini_Compile(text, name, &image, &error)) << error;
    UIDisc_ServeBytes(name, std::string(image.begin(), image.end()));
}

void UIDisc_ServeBytes(const std::string& name, const std::string& bytes) {
    // The suffix is added here, so callers pass the plain name: "a.ini" is stored as "a.ini.bni".
    sFiles[name + ".bni"] = bytes;
    FileSys_SetLoadInterceptHandler(Serve);
}

void UIDisc_Clear() {
    sFiles.clear();
    FileSys_SetLoadInterceptHandler(nullptr);
}
