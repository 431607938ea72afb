// Fuzzes the sound-bank reader: any bytes as "fuzz.gsb", loaded
// synchronously and asynchronously, either load (and then every sound plays
// for a frame and is found by its name) or fail with a message, never
// reading outside the bank's bytes or writing outside the sound table.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/sound/SoundVoice.h"
#include "platform/ai.h"
#include "support/TestPlatform.h"

namespace {

std::vector<u8> gFile;
long gPos = 0;
int gResult = 0;

int Open(const char* name, int* size, bool) {
    if (Str_CompareIgnoreCase(name, "fuzz.gsb") != 0) {
        return -1;
    }
    gPos = 0;
    *size = (int)gFile.size();
    return 3;
}
int Read(int, void* buffer, int size, int) {
    long avail = (long)gFile.size() - gPos;
    int n = avail < size ? (int)(avail < 0 ? 0 : avail) : size;
    if (n > 0) {
        memcpy(buffer, gFile.data() + gPos, (size_t)n);
    }
    gPos += n;
    gResult = n == size ? size : -1;
    return 0;
}
int Seek(int, int offset, int whence) {
    gPos = whence == 0 ? offset : gPos + offset;
    return -1;
}
int IsBusy(int) { return 0; }
int GetResult(int) { return gResult; }
void Close(int) {}
void* Load(const char* name, int* size) {
    if (Str_CompareIgnoreCase(name, "fuzz.gsb") != 0) {
        return nullptr;
    }
    // Exactly the file's bytes, so that any read past them is caught.
    void* p = malloc(gFile.size() ? gFile.size() : 1);
    if (!gFile.empty()) {
        memcpy(p, gFile.data(), gFile.size());
    }
    *size = (int)gFile.size();
    return p;
}
void Unload(void* p) { free(p); }
bool Exists(const char*, int*) { return false; }

const SoundFileIO kIO = {Open, Read, Seek, IsBusy, GetResult, Close, Load, Unload, Exists};

// The bank's sounds are its header's count of ids from bankId on, named by
// their records (32 + 96 i, 32 bytes).
void PlayAll(int bankId) {
    u32 count = gFile.size() >= 8 ? BE32(gFile.data() + 4) : 0;
    for (u32 i = 0; i < count && i < 4096; i++) {
        Sound_Play(bankId + (int)i);
        char name[33] = {};
        if (32 + 96 * (size_t)i + 32 <= gFile.size()) {
            memcpy(name, gFile.data() + 32 + 96 * (size_t)i, 32);
        }
        Sound_GetID(name);
    }
    Sound_Play(bankId + (int)(count < 4096 ? count : 4096)); // past the bank
    AITest_RunFrames(1);
    Sound_Update();
    Sound_StopAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        TestPlatform_Start();
        AITest_SetManual(true);
        Sound_SetFileIO(&kIO);
        bStarted = true;
    }
    gFile.assign(data, data + size);
    Sound_InitModule();
    int id = Sound_LoadBank("fuzz", false, -1);
    if (id) {
        PlayAll(id);
    }
    Sound_InitModule();
    Sound_ReserveMemory(8, 4096); // an area the bank may or may not fit
    Sound_LoadBank("fuzz", true, -1);
    for (int i = 0; i < 400 && Sound_IsBankLoading(); i++) {
        Sound_Update();
    }
    if (Sound_IsBankLoaded(&id) && id > 0) {
        PlayAll(id);
    }
    Sound_DeinitModule();
    return 0;
}
