/*
 * Holds one controls image in memory and gives each matching load a fresh copy of it, from the
 * time bytes are set until they are cleared.
 */
#include "framework/support/ControlsDisc.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <cstring>

#include "engine/core/files/FileSys.h"
#include "tools/ini/IniCompiler.h"

namespace {

std::vector<u8> sImage;
bool sbServing = false;
// Neither serving new bytes nor clearing resets this, so a test should compare counts before and
// after.
int sLoads = 0;

// The ini adopts the block and frees it with operator delete.
void* Serve(const char* name, int* outSize, void* buffer, int bufferSize, int* reserved) {
    if (!sbServing || strcasecmp(name, "controls.ini.bni") != 0 || buffer) {
        return nullptr;
    }
    void* block = ::operator new(sImage.size() + 32);
    memcpy(block, sImage.data(), sImage.size());
    if (outSize) {
        *outSize = (int)sImage.size();
    }
    if (reserved) {
        *reserved = 2;
    }
    sLoads++;
    return block;
}

} // namespace

void ControlsDisc_Serve(const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    // A failed assert returns from this function only: the image served before stays in place and
    // the caller runs on.
    ASSERT_TRUE(Ini_Compile(text, "controls.ini", &image, &error)) << error;
    ControlsDisc_ServeBytes(std::vector<u8>(image.begin(), image.end()));
}

void ControlsDisc_ServeBytes(const std::vector<u8>& bytes) {
    sImage = bytes;
    sbServing = true;
    FileSys_SetLoadInterceptHandler(Serve);
}

void ControlsDisc_Clear() {
    sbServing = false;
    sImage.clear();
    FileSys_SetLoadInterceptHandler(nullptr);
}

int ControlsDisc_LoadCount() { return sLoads; }
