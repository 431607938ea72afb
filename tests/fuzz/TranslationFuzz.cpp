// Fuzzes the translation parser: every string it returns lies inside the
// text it was given and ends there, and it never writes past its array.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int capacity = 64;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    std::vector<const char*> strings(capacity + 1, nullptr);
    int n = Translation_Parse(text.data(), (int)size, strings.data(), capacity);
    if (n < 0 || n > capacity || strings[capacity] != nullptr) {
        abort();
    }
    const char* lo = text.data();
    const char* hi = text.data() + text.size();
    for (int i = 0; i < n; i++) {
        const char* s = strings[(size_t)i];
        if (s == gNullStr) {
            continue;
        }
        if (s < lo || s >= hi || !memchr(s, 0, (size_t)(hi - s))) {
            abort();
        }
    }
    return 0;
}
