// Fuzzes the save reader with the checksum check off, so that every header
// the fuzzer makes up is read: it must never read or write outside the file
// image or the caller's buffer, and a length it reports must fit both.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/QEMemoryCard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the caller's buffer size; the rest is the file.
    int bufferSize = data[0] * 64;
    std::vector<u8> image(data + 1, data + size);
    std::vector<u8> before = image;
    std::vector<u8> buffer((size_t)bufferSize + 1, 0xCD);
    int n = QEMemoryCard_ReadSaveImage(image.empty() ? nullptr : image.data(), (int)image.size(),
                                       buffer.data(), bufferSize, false);
    if (n < -1 || n > bufferSize || n > (int)image.size() || image != before) {
        abort();
    }
    if (buffer[(size_t)bufferSize] != 0xCD) {
        abort();
    }
    return 0;
}
