// Fuzzes the sound layer's reading of "global.sound": any image the ini
// loader accepts becomes an event table (or none) whose ids, materials and
// sounds stay inside their tables, and playing every id and resolving every
// name stays inside them too.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/files/QEIni.h"
#include "framework/sound/PXSound.h"

namespace {

int gNextHandle = 1;
int Start(int, u8, u8) { return gNextHandle++; }
int Start3d(int, u8, QEVector3*, f32, f32) { return gNextHandle++; }
bool Playing(int) { return false; }
int Lookup(const char* name) { return name && *name ? (int)(strlen(name) % 7) : 0; }

PXSoundEngine Engine() {
    PXSoundEngine e = PXSound_GetEngine();
    e.PlayV = Start;
    e.Play3d = Start3d;
    e.IsVoicePlaying = Playing;
    e.SetPitch = [](int, f32) {};
    e.SetPitch3d = [](int, f32) {};
    e.GetID = Lookup;
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PXSoundEngine kEngine = Engine();
    PXSound_SetEngine(&kEngine);
    // The loader swaps in place and wants a 4-byte aligned image.
    std::vector<uint32_t> aligned((size + 3) / 4 + 1);
    if (size > 0) {
        memcpy(aligned.data(), data, size);
    }
    QEIni ini;
    if (ini.InitFromImage("global.sound", aligned.data(), (int)size, 0, nullptr)) {
        PXSound_LoadEvents(&ini, 4096);
        ini.Deinit();
        QEVector3 pos = {};
        for (int id = -2; id < 300; id++) {
            PXSound_Play(id, (unsigned)id, -1);
            PXSound_Play3d(id, &pos, 0xFFFFFFFFu, 300, 0.0f, false);
        }
        for (const char* name : {"A", "B", "", "Skipped", "chime"}) {
            PXSound_ResolveSound(name);
        }
    }
    PXSound_DeinitModule();
    return 0;
}
