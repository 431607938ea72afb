// Fuzzes the movie container's reader. Bytes starting with the magic are a
// whole file; any others patch a small sound movie made by the writer (five
// bytes a patch: an offset and a value to XOR there), so that the fuzzer
// reaches the records without a corpus. The header and frame table are
// checked, every record the table names is read from a copy of exactly its
// bytes and its planes unpacked into buffers of exactly the planes' size, so
// that any read or write outside is caught.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/thp/ThpFormat.h"
#include "tools/thp/ThpWriter.h"

namespace {

std::vector<uint8_t> Template() {
    std::vector<uint8_t> file;
    std::string error;
    Thp_Write(Thp_PatternMovie(32, 16, 30000, 3, 2, 2), &file, &error);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) {
        return 0;
    }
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
    return 0;
}
