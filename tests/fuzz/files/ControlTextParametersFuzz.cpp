// Fuzzes the message box's parameter block: every line of the input ini
// goes to LoadLine twice, once as the owner's named block and once as plain
// keys, then LoadDone and Deinit. Inputs whose first byte is '#' are
// compiled as ini text first. What is read must hold together: the music
// track and the avatar name stay terminated inside their fields, and Deinit
// leaves no lines and no material.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/material/Material.h"
#include "game/flow/records/ControlTextParameters.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void Read(QEIni* ini, QEIniLine* first, const char* blockName) {
    ControlTextParameters p;
    p.Init();
    for (QEIniLine* l = first; l; l = ini->GetNextLine(l)) {
        p.LoadLine(l, blockName);
        for (QEIniLine* sub = ini->GetSubLine(l); sub; sub = ini->GetNextLine(sub)) {
            p.LoadLine(sub, blockName);
        }
    }
    Check(memchr(p.musicTrack, 0, sizeof p.musicTrack) != nullptr);
    Check(memchr(p.avatarName, 0, sizeof p.avatarName) != nullptr);
    p.LoadDone();
    p.LoadDone(); // a second call keeps the one material
    p.Deinit();
    Check(p.avatar == nullptr);
    for (s32 id : p.stringId) {
        Check(id == -1);
    }
    p.Deinit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Fuzz_StartDisc({}, nullptr);
        Material::InitModule();
        bStarted = true;
    }
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "params.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("params.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    Read(&ini, ini.GetFirstLine(), nullptr);
    Read(&ini, ini.GetFirstLine(), "briefingParams");
    ini.Deinit();
    return 0;
}
