// mkmdl: a model's text source to its .mdl template and .mdg geometry
// (tools/README.md).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/Text.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/rkv/RkvWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: mkmdl SOURCE OUT_BASE   (writes OUT_BASE.mdl and OUT_BASE.mdg)\n");
        return 2;
    }
    std::string text, error;
    if (!Tools_ReadText(argv[1], &text)) {
        fprintf(stderr, "mkmdl: cannot read %s\n", argv[1]);
        return 1;
    }
    MdlModel model;
    std::vector<uint8_t> mdl, mdg;
    // The || stops at the first failure, so Mdl_Write sees only a model that parsed, and error
    // holds the message of whichever step failed. Both images are complete in memory before either
    // output file is opened.
    if (!Mdl_ParseSource(text, argv[1], &model, &error) || !Mdl_Write(model, &mdl, &mdg, &error)) {
        fprintf(stderr, "mkmdl: %s\n", error.c_str());
        return 1;
    }
    std::string base = argv[2];
    // The template is written first; if that fails, the geometry is not attempted.
    if (!Rkv_WriteFile(base + ".mdl", mdl) || !Rkv_WriteFile(base + ".mdg", mdg)) {
        fprintf(stderr, "mkmdl: cannot write %s.mdl / .mdg\n", base.c_str());
        return 1;
    }
    return 0;
}
