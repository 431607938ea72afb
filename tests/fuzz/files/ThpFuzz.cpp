// Fuzzes the movie container's reader. Bytes starting with the magic are a
// whole file; any others patch a small sound movie made by the writer (five
// bytes a patch: an offset and a value to XOR there), so that the fuzzer
// reaches the records without a corpus. The header and frame table are
// checked, every record the table names is read from a copy of exactly its
// bytes and its planes unpacked into buffers of exactly the planes' size, so
// that any read or write outside is caught. A file whose header is
// accepted is then played from the disc by the movie player (looping or
// not, one of its tracks) for a few fields; a file the reader refuses must
// not open.
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ai.h"
#include "platform/ax.h"
#include "platform/dvd.h"
#include "platform/platform.h"
#include "platform/thp.h"
#include "platform/thpformat.h"
#include "platform/vi.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/rkv/RkvWriter.h"
#include "tools/thp/ThpWriter.h"

namespace {

std::string gDisc;

void Start() {
    gDisc = TestFolder_Process().Path();
    std::error_code ec;
    if (gDisc.empty() || !std::filesystem::create_directories(gDisc + "/video", ec)) {
        abort();
    }
    PlatformOptions options;
    options.discRoot = gDisc.c_str();
    TestPlatform_Restart(options);
    DVDSetAutoFatalMessaging(FALSE);
    AITest_SetManual(true);
    AIInit(nullptr);
    AXInit();
    if (!THPPlayerInit(TRUE)) {
        abort();
    }
}

// Plays the file for a few fields; choice picks looping and the track.
void Play(const std::vector<uint8_t>& file, bool bHeaderGood, uint8_t choice) {
    if (!Rkv_WriteFile(gDisc + "/video/fuzz.thp", file)) {
        abort();
    }
    if (!THPPlayerOpen("video/fuzz.thp", FALSE)) {
        return;
    }
    if (!bHeaderGood) {
        abort(); // the player opened a file whose header the reader refuses
    }
    u32 need = THPPlayerCalcNeedMemory();
    if (need > (64u << 20)) {
        THPPlayerClose();
        return; // a real size the fuzzer's headers can ask for, but no more to test
    }
    std::vector<u8> memory(need + 32);
    u8* aligned = (u8*)(((uintptr_t)memory.data() + 31) & ~(uintptr_t)31);
    THPVideoInfo video;
    THPAudioInfo audio;
    THPPlayerGetVideoInfo(&video);
    THPPlayerGetAudioInfo(&audio);
    if (THPPlayerSetBuffer(aligned) && THPPlayerPrepare(0, choice & 1 ? THP_PLAY_LOOP : 0, (choice >> 1) & 3)) {
        THPPlayerSetVolume(choice, 0);
        THPPlayerPlay();
        for (int field = 0; field < 6 && THPPlayerGetState() == THP_STATE_PLAY; field++) {
            VIWaitForRetrace();
            AITest_RunFrames(4);
            THPPlayerDrawDone();
        }
        THPPlayerStop();
    }
    THPPlayerClose();
}

std::vector<uint8_t> Template() {
    std::vector<uint8_t> file;
    std::string error;
    Thp_Write(Thp_PatternMovie(32, 16, 30000, 3, 2, 2), &file, &error);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    if (size > (1u << 24)) {
        return 0;
    }
    uint8_t choice = size ? data[size - 1] : 0;
    std::vector<uint8_t> file;
    if (size >= 4 && !memcmp(data, "QMV1", 4)) {
        file.assign(data, data + size);
    } else {
        static const std::vector<uint8_t> kTemplate = Template();
        file = kTemplate;
        for (size_t i = 0; i + 5 <= size && !file.empty(); i += 5) {
            u32 at = ((u32)data[i] << 24 | (u32)data[i + 1] << 16 | (u32)data[i + 2] << 8 | data[i + 3]) % file.size();
            file[at] ^= data[i + 4];
        }
        size = file.size();
    }
    plat::ThpHeader h;
    if (size < plat::THP_HEADER_SIZE || plat::Thp_ReadHeader(file.data(), (u32)size, &h)) {
        Play(file, false, choice);
        return 0;
    }
    for (u32 i = 0; i < h.frameCount && i < 64; i++) {
        u32 offset = 0, length = 0;
        if (plat::Thp_CheckEntry(h, file.data() + h.tableOffset + i * 8, (u32)size, &offset, &length)) {
            continue;
        }
        std::vector<uint8_t> record(file.begin() + offset, file.begin() + offset + length);
        plat::ThpFrame f;
        if (plat::Thp_ReadFrame(h, record.data(), length, &f)) {
            continue;
        }
        std::vector<uint8_t> y(h.width * h.height), u(h.width * h.height / 4), v(h.width * h.height / 4);
        std::vector<uint8_t> video(f.video, f.video + f.videoSize);
        plat::Thp_UnpackPlanes(h, video.data(), f.videoSize, y.data(), u.data(), v.data());
    }
    Play(file, true, choice);
    return 0;
}
