// Fuzzes the sync-track player: an input is three files, a little-endian
// u16 length and the bytes of each of the first two, the rest the third:
// the track (ini text when it begins with '#', else a compiled image),
// handed to the player with its files resident; the ".cad" image; and the
// raw ".mcd" bytes. Each input is parsed, primed, played for 60 steps,
// skipped to its end and unloaded, with the engine's sound calls stubbed
// and the game's event table installed (its events find no hero, camera,
// music or effects here, as at a level's edges).
// Whatever is read, the clock stays within the track and the player ends
// unloaded.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/System_GC.h"
#include "game/cutscene/CutsceneEvents.h"
#include "game/cutscene/PXTempraPlayer3.h"
#include "game/flow/lights/GameLightManager.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

std::vector<RkvInputFile> gFiles;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    return Fuzz_HandOutFile(gFiles, name, outSize, reserved);
}

const PXTP_SoundCalls kSilent = {
    [](const void*, int) { return 0; },  [](int) { return 0; },   [] { return 0; },
    [](const char*) { return 1; },       [](int) { return 1; },   [](int) {},
    [](int, float) {},
};

std::vector<uint8_t> Take(const uint8_t*& data, size_t& size) {
    if (size < 2) {
        size = 0;
        return {};
    }
    size_t n = (size_t)data[0] | (size_t)data[1] << 8;
    data += 2;
    size -= 2;
    n = n < size ? n : size;
    std::vector<uint8_t> out(data, data + n);
    data += n;
    size -= n;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        // The archive names the side files; their bytes come per input.
        gFiles = {{"csFuzz.cad.bni", {0}}, {"csFuzz.mcd", {0}}, {"csFuzz.gsb", {0}}};
        Fuzz_StartDisc(gFiles, Load);
        QEPackage_InitModule();
        PXTP_SetSoundCalls(&kSilent);
        PXTempraPlayer3::pEventCreationTable = gEventCreationTable;
        GameLightManager::InitModule(); // the point lights' pool, as the game starts it
        gUpdateTimeDelta = 1.0f / 60.0f;
        bStarted = true;
    }
    const std::vector<uint8_t> trackBytes = Take(data, size);
    const std::vector<uint8_t> cad = Take(data, size);
    gFiles[0].data = cad;
    gFiles[1].data.assign(data, data + size);
    std::vector<uint8_t> image;
    QEIni track;
    std::vector<uint32_t> aligned;
    if (Fuzz_IniImage(trackBytes.data(), trackBytes.size(), "csFuzz.tq2", &image)) {
        aligned = Fuzz_Aligned(image);
        if (!track.InitFromImage("csFuzz.tq2", aligned.data(), (int)image.size(), 0, nullptr)) {
            track.Deinit();
        }
    }
    PXTempraPlayer3 player;
    player.Init("csFuzz.tq2", false, true, &track, false, false);
    for (int i = 0; i < 200 && player.GetState() == PXTempraPlayer3::STATE_PRIMING_SOUND; i++) {
        QEPackage_Update();
        player.Update();
    }
    Check(player.GetState() == PXTempraPlayer3::STATE_READY);
    player.Play(true);
    for (int i = 0; i < 60; i++) {
        player.Update();
        Check(player.frameCount <= 0 || player.frame <= player.frameCount - 1);
    }
    player.SkipToEnd(true);
    player.Update();
    Check(player.IsAtEnd());
    player.Unload();
    for (int i = 0; i < 100000 && player.GetState() != PXTempraPlayer3::STATE_UNLOADED; i++) {
        QEPackage_Update();
        player.Update();
    }
    Check(player.GetState() == PXTempraPlayer3::STATE_UNLOADED);
    player.Deinit();
    track.Deinit();
    Fuzz_FreeHandedOut();
    return 0;
}
