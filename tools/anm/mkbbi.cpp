// mkbbi: a text description of an animation script to a .bbi
// (tools/README.md).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/anm/BbiWriter.h"
#include "tools/common/Text.h"
#include "tools/rkv/RkvWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: mkbbi SOURCE.txt OUT.bbi\n");
        return 2;
    }
    std::string text, error;
    BbiScript script;
    std::vector<uint8_t> bbi;
    if (!Tools_ReadText(argv[1], &text)) {
        fprintf(stderr, "mkbbi: cannot read %s\n", argv[1]);
        return 1;
    }
    // The || stops at the first failure, so Bbi_Write sees only a script that parsed, and one
    // message serves both steps.
    if (!Bbi_Parse(text, &script, &error) || !Bbi_Write(script, &bbi, &error)) {
        fprintf(stderr, "mkbbi: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Reached only once the whole .bbi is in memory, so a source that fails above never gets as
    // far as the output path.
    if (!Rkv_WriteFile(argv[2], bbi)) {
        fprintf(stderr, "mkbbi: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
