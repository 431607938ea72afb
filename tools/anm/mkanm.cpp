// mkanm: a text description of a skeleton and its keys to NAME.anm and
// NAME.ang (tools/README.md).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/anm/AnmWriter.h"
#include "tools/common/Text.h"
#include "tools/rkv/RkvWriter.h"

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage; 1 means that reading, converting or writing failed.
    if (argc != 3) {
        fprintf(stderr, "usage: mkanm SOURCE.txt OUT_BASE  (writes OUT_BASE.anm and OUT_BASE.ang)\n");
        return 2;
    }
    std::string text, error;
    std::vector<AnmNode> nodes;
    std::vector<uint8_t> anm, ang;
    if (!Tools_ReadText(argv[1], &text)) {
        fprintf(stderr, "mkanm: cannot read %s\n", argv[1]);
        return 1;
    }
    // Anm_Write runs only on a list that parsed, and both report through the same error string. No
    // file is touched until both have succeeded.
    if (!Anm_Parse(text, &nodes, &error) || !Anm_Write(nodes, &anm, &ang, &error)) {
        fprintf(stderr, "mkanm: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string base = argv[2];
    // The .anm is written first, and the .ang only if that worked.
    if (!Rkv_WriteFile(base + ".anm", anm) || !Rkv_WriteFile(base + ".ang", ang)) {
        fprintf(stderr, "mkanm: cannot write %s.anm/.ang\n", base.c_str());
        return 1;
    }
    return 0;
}
