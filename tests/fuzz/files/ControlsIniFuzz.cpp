// Fuzzes the controls module's reader of "controls.ini": any bytes as a .bni
// image are refused by the ini loader or read into the control maps, and
// every map entry then binds a command slot (0 to 15) or nothing (-1).
// Inputs whose first byte is '#' are compiled as ini text first, so the
// reader meets well-formed files with odd sections, keys and words too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "framework/input/Controls.h"

namespace {

void CheckMaps(const PXInputMapping* maps) {
    for (int n = 0; n < CONTROLS_CONFIGS; n++) {
        for (int b = 0; b < PXINPUT_BUTTONS; b++) {
            s32 c = maps[n].command[b];
            if (c < -1 || c >= ZU_COUNT) {
                abort();
            }
            // Only the file's commands may differ from the defaults.
            if (c != defaultControllerMap.command[b] && (c < ZU_ACTION || c > ZU_ENEMYCAMERA)) {
                abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "controls.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (ini.InitFromImage("controls.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        Controls_LoadMaps(&ini);
        ini.Deinit();
    } else {
        Controls_LoadMaps(nullptr);
    }
    CheckMaps(zuInputMaps);
    CheckMaps(cartInputMaps);
    CheckMaps(planeInputMaps);
    for (int kind = -1; kind <= 5; kind++) {
        for (const char* name : zuButtonStrings) {
            int c = Controls_GetMappedCommand(kind & 3, name, kind);
            if (c < -1 || c >= ZU_COUNT) {
                abort();
            }
        }
    }
    return 0;
}
