// Files held in memory for the sound module's tests, and a fixture that
// starts the module with them and with audio frames under the test's hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/sound/SoundInternal.h"
#include "platform/ai.h"
#include "support/TestPlatform.h"

namespace soundtest {

// Stands in for the disc with a map from names to bytes, reached by the sound module through a
// table of file functions. A read copies its bytes at once but can report itself busy for a set
// number of polls, which lets a test hold a job in flight. The functions share one static state,
// which also logs reads, seeks and opens for the tests to check. The fixture clears that state
// before it starts the module and steps audio frames and updates together.
struct OpenFile {
    std::string name;
    long pos = 0;
    int result = 0;
    int busyPolls = 0; // polls of isBusy before the last job completes
};

struct MemFiles {
    std::map<std::string, std::vector<u8>> files; // lower-case names
    std::map<int, OpenFile> open;
    std::vector<int> reads;  // sizes asked for, in order
    std::vector<long> seeks; // relative offsets
    int nextHandle = 1;
    int latency = 0; // polls each job stays busy
    int opens = 0;
};

inline MemFiles& Files() {
    static MemFiles f;
    return f;
}

inline std::string Lower(const char* s) {
    std::string r(s);
    for (char& c : r) {
        // The cast keeps characters above 127 from reaching tolower as negative values, which is
        // undefined.
        c = (char)tolower((unsigned char)c);
    }
    return r;
}

inline int Open(const char* name, int* size, bool) {
    auto it = Files().files.find(Lower(name));
    if (it == Files().files.end()) {
        return -1;
    }
    Files().opens++;
    int h = Files().nextHandle++;
    // Keeps the lower-case key, so Read can look the data up without converting the name again.
    Files().open[h] = OpenFile{it->first, 0, 0, 0};
    if (size) {
        *size = (int)it->second.size();
    }
    return h;
}

// Returns 0 once the job is accepted; the outcome is fetched with GetResult. A short read still
// copies what is left but results in -1: with 10 bytes left and 20 asked for, 10 are copied and
// the position moves by 10.
inline int Read(int h, void* buffer, int size, int) {
    auto it = Files().open.find(h);
    if (it == Files().open.end()) {
        return -1;
    }
    Files().reads.push_back(size);
    const std::vector<u8>& data = Files().files[it->second.name];
    long avail = (long)data.size() - it->second.pos;
    int n = avail < size ? (int)(avail < 0 ? 0 : avail) : size;
    memcpy(buffer, data.data() + it->second.pos, (size_t)n);
    it->second.pos += n;
    it->second.result = n == size ? size : -1;
    it->second.busyPolls = Files().latency;
    return 0;
}

// Moves the position at once, from the start for whence 0 and from the current position otherwise.
// The return value is -1 in both cases.
inline int Seek(int h, int offset, int whence) {
    auto it = Files().open.find(h);
    if (it != Files().open.end()) {
        Files().seeks.push_back(offset);
        it->second.pos = whence == 0 ? offset : it->second.pos + offset;
    }
    return -1;
}

// Each poll uses up one busy count: with a latency of 4, four polls return 1 and the fifth returns
// 0.
inline int IsBusy(int h) {
    auto it = Files().open.find(h);
    if (it == Files().open.end() || it->second.busyPolls == 0) {
        return 0;
    }
    it->second.busyPolls--;
    return 1;
}

inline int GetResult(int h) {
    auto it = Files().open.find(h);
    return it == Files().open.end() ? -1 : it->second.result;
}

inline void Close(int h) { Files().open.erase(h); }

inline void* Load(const char* name, int* size) {
    auto it = Files().files.find(Lower(name));
    if (it == Files().files.end()) {
        return nullptr;
    }
    // The extra byte keeps the allocation from being zero bytes long for an empty file, where
    // malloc may return null.
    void* p = malloc(it->second.size() + 1);
    memcpy(p, it->second.data(), it->second.size());
    *size = (int)it->second.size();
    return p;
}

inline void Unload(void* p) { free(p); }

inline bool Exists(const char* name, int* size) {
    auto it = Files().files.find(Lower(name));
    if (it == Files().files.end()) {
        return false;
    }
    if (size) {
        *size = (int)it->second.size();
    }
    return true;
}

inline const SoundFileIO kMemIO = {Open, Read, Seek, IsBusy, GetResult, Close, Load, Unload, Exists};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        Files() = MemFiles{};
        AITest_SetManual(true);
        Sound_SetFileIO(&kMemIO);
        Sound_InitModule();
    }
    void TearDown() override {
        Sound_DeinitModule();
        Sound_SetFileIO(nullptr);
        AITest_SetManual(false);
    }
    void AddFile(const char* name, std::vector<u8> bytes) { Files().files[Lower(name)] = std::move(bytes); }
    // Steps the module once per frame with the frames of a 60 Hz field.
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            // An AX frame lasts 5 ms, so three 60 Hz fields take ten of them: 4 + 3 + 3. The count
            // restarts with each call, so Frames(1) runs four frames.
            AITest_RunFrames(i % 3 == 0 ? 4 : 3);
            Sound_Update();
        }
    }
};

} // namespace soundtest
