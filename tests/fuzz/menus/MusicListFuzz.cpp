// Fuzzes the music player's reader of "music<code>.ini": any bytes as a
// .bni image (or, when the first byte is '#', the rest compiled as ini
// text), masks included, are refused or read into a track list whose
// every name and track is a whole string of the image or null, and whose
// length is never negative.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/menus/frontend/ExtrasScreens.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "musicEN.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("musicEN.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    MusicPlayerScreen::ReadTracks(&ini);
    Check(MusicPlayerScreen::musicCount >= 0);
    Check((MusicPlayerScreen::musicCount == 0) == (MusicPlayerScreen::pMusic == nullptr));
    for (int i = 0; i < MusicPlayerScreen::musicCount; i++) {
        const MusicPlayerScreen::Track& t = MusicPlayerScreen::pMusic[i];
        Check(!t.name || strlen(t.name) < image.size());
        Check(!t.track || strlen(t.track) < image.size());
    }
    ::operator delete(MusicPlayerScreen::pMusic);
    MusicPlayerScreen::pMusic = nullptr;
    MusicPlayerScreen::musicCount = 0;
    ini.Deinit();
    return 0;
}
