// Fuzzes the credits screen's walk of "credits<code>.ini": any bytes as a
// .bni image (or, when the first byte is '#', the rest compiled as ini
// text), read with the platform's mask, are refused or laid out at scroll
// positions from the bottom until the end has passed the top. Every line
// handed out lies inside the band at one of the three scales, and the walk
// always ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/menus/frontend/Credits.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void Visit(void* user, const char* text, float y, float scale) {
    Check(text && strlen(text) < 1u << 20);
    Check(y > CreditsScreen::BAND_TOP && y < CreditsScreen::BAND_BOTTOM);
    Check(scale == 1.0f || scale == 1.25f || scale == 1.5f);
    ++*(int*)user;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "creditsEN.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("creditsEN.ini", aligned.data(), (int)image.size(), 0, "GC")) {
        return 0;
    }
    // Only the walk's own fields: no font, wall or pictures.
    CreditsScreen page{};
    page.pIni = &ini;
    // Each step moves the text a band's height up; a file of n lines
    // ends within n + 2 steps.
    const int limit = ini.GetLineCount() + 2;
    bool bEnd = false;
    float y = 0.0f;
    int step = 0;
    for (; step <= limit; step++) {
        page.scroll = step * (CreditsScreen::BAND_BOTTOM - CreditsScreen::BAND_TOP);
        int visited = 0;
        y = page.Layout(Visit, &visited, nullptr, &bEnd);
        if (bEnd && y < CreditsScreen::BAND_TOP) {
            break;
        }
    }
    Check(step <= limit);
    page.pIni = nullptr;
    ini.Deinit();
    return 0;
}
