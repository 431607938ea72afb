// Fuzzes the compiled ini loader and the line walk: any bytes as a .bni
// image are either refused with a message or loaded, and then every line,
// sub-line block, word and section lookup stays inside the image. Inputs
// whose first byte is '#' are compiled as ini text first, so the compiler
// and the reader meet on well-formed images too.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"

// What the walk read, kept so that no read is optimised away.
extern uintptr_t gSink;
uintptr_t gSink;

namespace {

// Lines visited per input: blocks may share lines, so a nested walk is
// bounded by a budget rather than by the image.
int gBudget;

void Touch(const char* s) {
    if (s) {
        gSink += strlen(s);
    }
}

// Sub-line blocks may point back at their owners in a damaged image, so the
// walk goes only a few levels deep.
void Walk(QEIni* ini, QEIniLine* first, int depth) {
    for (QEIniLine* l = first; l && gBudget > 0; l = ini->GetNextLine(l), gBudget--) {
        Touch(l->GetSectionName());
        Touch(l->GetFieldName());
        Touch(l->GetMaskName());
        for (int i = -1; i <= l->wordCount; i++) {
            Touch(l->GetString(i));
            gSink += (uintptr_t)l->GetInt(i) + (uintptr_t)l->GetFlag(i) + (uintptr_t)(l->GetFloat(i) != 0.0f);
            QEVector4 v;
            gSink += l->AsVector4(i, &v);
        }
        gSink += (uintptr_t)l->GetNmbrOfSubLines();
        gSink += (uintptr_t)ini->GetPrevLine(l);
        if (const char* s = l->GetSectionName()) {
            gSink += (uintptr_t)ini->GotoLine(s, nullptr);
            gSink += (uintptr_t)ini->GotoLine(s, l->GetFieldName() ? l->GetFieldName() : "x");
        }
        if (depth < 4) {
            Walk(ini, ini->GetSubLine(l), depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "fuzz.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    const char* masks[] = {nullptr, "ABCD"};
    for (int pass = 0; pass < 2; pass++) {
        std::vector<uint32_t> copy = aligned;
        QEIni ini;
        if (!ini.InitFromImage("fuzz", copy.data(), (int)image.size(), pass ? QEIni::FLAG_NO_MASKS : 0,
                               masks[pass])) {
            continue;
        }
        gBudget = 20000;
        Walk(&ini, ini.GetFirstLine(), 0);
        gSink += (uintptr_t)ini.GotoLine(nullptr, nullptr) + (uintptr_t)ini.GotoLine(nullptr, "f") +
                 (uintptr_t)ini.GotoLine("missing", nullptr) + (uintptr_t)ini.GotoLine("missing", "f");
        ini.Deinit();
    }
    return 0;
}
