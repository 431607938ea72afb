// Fuzzes the music manager's reading of "Global.music": any image the ini
// loader accepts becomes a track list (or none) whose texts live in the
// manager's own block, and playing, stopping, sting updates, ducking and
// volumes over every track (and the queue's limit) stay safe on what was
// read. Inputs whose first byte is '#' are compiled as ini text first. The
// engine's music calls are stubbed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "game/flow/audio/MusicManager.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

PXSoundEngine Engine() {
    PXSoundEngine e = PXSound_GetEngine();
    e.SetMasterVolume = [](f32, f32) {};
    e.MusicPlay = [](const char*, bool) { return true; };
    e.MusicStop = [] {};
    e.MusicPause = [](bool) {};
    e.MusicIsPlaying = [] { return false; };
    e.MusicIsStarting = [] { return false; };
    e.FileExists = [](const char*) { return true; };
    return e;
}

// Null, or a string inside the manager's block.
void CheckText(const char* s) {
    if (!s) {
        return;
    }
    Check(MusicManager::pMemory != nullptr);
    Check((const u8*)s >= MusicManager::pMemory);
    (void)strlen(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PXSoundEngine kEngine = Engine();
    PXSound_SetEngine(&kEngine);
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "Global.music", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("Global.music", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    MusicManager::ReadInMusicData(&ini);
    ini.Deinit(); // nothing read may point into the file
    const int count = MusicManager::GetTrackCount();
    for (int i = 0; i < count; i++) {
        MusicBoxData* t = MusicManager::GetTrack(i);
        Check(t->name != nullptr);
        CheckText(t->name);
        CheckText(t->fileName);
        CheckText(t->trackFullName);
        Check(MusicManager::FindMusicData(t->name) != nullptr);
    }
    gUpdateTimeDelta = 0.25f;
    int owners[3];
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < count; i++) {
            MusicBoxData* t = MusicManager::GetTrack(i);
            MusicManager::PlayMusic(t->name, (QEProp*)&owners[(i + round) % 3]);
            MusicManager::Update();
            MusicManager::DuckMusic();
            MusicManager::UnDuckMusic();
            Check(MusicManager::GetQueue()->GetCount() <= MusicPriorityQueue::MAX_TRACKS);
        }
        for (int i = 0; i < count; i += 2) {
            MusicManager::StopMusic(MusicManager::GetTrack(i)->name, round ? nullptr : (QEProp*)&owners[0]);
        }
        for (int frame = 0; frame < 8; frame++) {
            MusicManager::Update();
        }
        MusicManager::PauseMusic();
        MusicManager::UnPauseMusic();
        MusicManager::SetMasterMusicVolume(0.5f);
        MusicManager::StopGameMusic(round == 0);
        if (round) {
            MusicManager::ClearAllMusic();
        }
    }
    MusicManager::ReadInMusicData(nullptr);
    PXSound_StopMusic(0.0f);
    return 0;
}
