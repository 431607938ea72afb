// Fuzzes the movie container's reader: any bytes as a whole file. The
// header and frame table are checked, every record the table names is read
// from a copy of exactly its bytes and its planes unpacked into buffers of
// exactly the planes' size, so that any read or write outside is caught.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/thp/ThpFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) {
        return 0;
    }
    std::vector<uint8_t> file(data, data + size);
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
