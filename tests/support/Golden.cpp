/*
 * Compares what a test produced, as RGB pixels or text, with stored reference files. Each compare
 * either rewrites the reference and returns, or reads it and reports a mismatch as a test failure
 * after saving this run's output; a match deletes the output an earlier run saved. Saving goes
 * through a temporary file and a rename. The EFB compare copies its pixels into an RGB buffer and
 * hands that to the picture compare.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/TestFolder.h"

std::string Golden_Path(const char* name) { return std::string(QE_GOLDEN_DIR) + "/" + name; }

std::string Golden_OutputDir() {
    const char* dir = getenv("QE_TEST_OUTPUT_DIR");
    if (dir && *dir) {
        return dir;
    }
    std::error_code ec;
    // The link names the running program, so this fallback does not depend on the current
    // directory; the relative "output" is used only when the link cannot be read.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("output") : (program.parent_path() / "output").string();
}

std::string Golden_ActualPath(const char* name) {
    std::string test = TestFolder_TestName();
    return Golden_OutputDir() + "/" + (test.empty() ? std::string("none") : test) + "_" + name;
}

std::string Golden_WriteActual(const char* name, const std::function<bool(const std::string& path)>& write) {
    std::string path = Golden_ActualPath(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The same extension, so writers that go by it still do.
    std::filesystem::path part = path;
    // For process 77, S.T_a.png is first written as .S.T_a.png.77.png. It stays in the same
    // folder, so the rename does not cross file systems and replaces an older output in one step.
    part.replace_filename("." + part.filename().string() + "." + std::to_string(getpid()) +
                          part.extension().string());
    if (!write(part.string())) {
        ADD_FAILURE() << "cannot write " << part.string();
        std::filesystem::remove(part, ec);
        return "";
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
        ADD_FAILURE() << "cannot rename " << part.string() << " to " << path << ": " << ec.message();
        std::filesystem::remove(part, ec);
        return "";
    }
    return path;
}

void Golden_RemoveActual(const char* name) {
    std::error_code ec;
    std::filesystem::remove(Golden_ActualPath(name), ec);
}

bool Golden_Update() {
    const char* update = getenv("QE_UPDATE_GOLDEN");
    return update && !strcmp(update, "1");
}

bool Golden_ReadPng(const std::string& path, int* w, int* h, std::vector<u8>* rgb) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    // Set between the two calls, since the first fills in the file's own format. This asks the
    // second to convert to 3 bytes a pixel, and PNG_IMAGE_SIZE depends on it too.
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
    *w = (int)image.width;
    *h = (int)image.height;
    return ok;
}

bool Golden_WritePng(const std::string& path, int w, int h, const std::vector<u8>& rgb) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)w;
    image.height = (png_uint_32)h;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 means packed rows, so rgb must hold w * h * 3 bytes.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

void Golden_ExpectPicture(const char* name, int w, int h, const std::vector<u8>& rgb) {
    std::string path = Golden_Path(name);
    if (Golden_Update()) {
        ASSERT_TRUE(Golden_WritePng(path, w, h, rgb)) << path;
        printf("rewrote %s\n", path.c_str());
        return;
    }
    int gw = 0, gh = 0;
    std::vector<u8> golden;
    ASSERT_TRUE(Golden_ReadPng(path, &gw, &gh, &golden)) << path << " is missing; QE_UPDATE_GOLDEN=1 writes it";
    auto keepActual = [&] {
        return Golden_WriteActual(name, [&](const std::string& to) { return Golden_WritePng(to, w, h, rgb); });
    };
    // The loop below pairs pixels by offset alone, so a 2 x 3 and a 3 x 2 picture would line up
    // without notice.
    if (gw != w || gh != h) {
        std::string actual = keepActual();
        ADD_FAILURE() << path << " is " << gw << " x " << gh << ", this run's picture " << w << " x " << h << ": "
                      << actual;
        return;
    }
    size_t differ = 0;
    // Steps by whole pixels: one that is off in all three channels counts once.
    for (size_t i = 0; i + 2 < rgb.size() && i + 2 < golden.size(); i += 3) {
        differ += memcmp(&rgb[i], &golden[i], 3) != 0;
    }
    if (!differ) {
        Golden_RemoveActual(name);
        return;
    }
    std::string actual = keepActual();
    ADD_FAILURE() << differ << " pixels differ from " << path << "; this run's picture: " << actual;
}

// The clear is a side effect of the copy: it covers the source rectangle and uses the colour and
// depth set beforehand. 0xFFFFFF is the largest 24-bit depth.
void Golden_ClearEfb(GXColor colour) {
    GXSetCopyClear(colour, 0xFFFFFF);
    GXSetTexCopySrc(0, 0, 640, 528);
    GXSetTexCopyDst(320, 264, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(nullptr, GX_TRUE);
}

void Golden_ExpectEfbPicture(const char* name) {
    // Drawing is queued, so wait for it before reading pixels.
    GXDrawDone();
    std::vector<u8> rgb(512 * 448 * 3);
    const u8* efb = plat::GX_Efb().rgba;
    for (int y = 0; y < 448; y++) {
        for (int x = 0; x < 512; x++) {
            // EFB rows are GX_EFB_WIDTH pixels of 4 bytes apart; the fourth byte is left out of
            // the compare. Pixel (2, 1) lands at byte (512 + 2) * 3 = 1542.
            memcpy(&rgb[(y * 512 + x) * 3], &efb[(y * GX_EFB_WIDTH + x) * 4], 3);
        }
    }
    Golden_ExpectPicture(name, 512, 448, rgb);
}

void Golden_ExpectText(const char* name, const std::string& text, const char* what) {
    std::string golden = Golden_Path(name);
    if (Golden_Update()) {
        std::ofstream(golden) << text;
        return;
    }
    std::ifstream in(golden);
    std::stringstream want;
    want << in.rdbuf();
    // A golden that cannot be opened reads as empty text, so any non-empty text then counts as
    // different.
    if (want.str() != text) {
        std::string actual =
            Golden_WriteActual(name, [&](const std::string& path) { return (bool)(std::ofstream(path) << text); });
        ADD_FAILURE() << what << " differ from " << golden << " (this run's: " << actual << ")";
    } else {
        Golden_RemoveActual(name);
    }
}
