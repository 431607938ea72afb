// mkcgr: a collision model (.cgr) from a triangle soup or from a model
// source's sub-objects (tools/README.md).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cgr/CgrWriter.h"
#include "tools/common/Text.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/rkv/RkvWriter.h"

int main(int argc, char** argv) {
    std::string out, soupFile, modelFile;
    std::vector<std::string> subObjects;
    float cell = 0.0f;
    // The shortest valid call has four arguments, the program name included: OUT.cgr and one
    // option with its value.
    bool bUsage = argc < 4;
    // Options come in pairs, so a last option without a value is a usage error. --subobject
    // collects its values; for the others the last one given wins.
    for (int i = 2; i < argc && !bUsage; i += 2) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) {
            bUsage = true;
        } else if (opt == "--soup") {
            soupFile = argv[i + 1];
        } else if (opt == "--model") {
            modelFile = argv[i + 1];
        } else if (opt == "--subobject") {
            subObjects.push_back(argv[i + 1]);
        } else if (opt == "--cell") {
            cell = strtof(argv[i + 1], nullptr);
        } else {
            bUsage = true;
        }
    }
    // Equal emptiness means that both sources or neither were given. The negated comparison also
    // refuses a NaN cell size.
    if (bUsage || soupFile.empty() == modelFile.empty() || !(cell >= 0.0f)) {
        fprintf(stderr, "usage: mkcgr OUT.cgr (--soup SOURCE | --model SOURCE [--subobject NAME]...) [--cell SIZE]\n");
        return 2;
    }
    out = argv[1];
    const std::string& source = soupFile.empty() ? modelFile : soupFile;
    std::string text, error;
    if (!Tools_ReadText(source.c_str(), &text)) {
        fprintf(stderr, "mkcgr: cannot read %s\n", source.c_str());
        return 1;
    }
    CgrSoup soup;
    if (soupFile.empty()) {
        MdlModel model;
        // These messages are printed as they come, while the ones from Cgr_Write below name no
        // file and get the source path added.
        if (!Mdl_ParseSource(text, source, &model, &error) || !Cgr_AddModel(model, subObjects, &soup, &error)) {
            fprintf(stderr, "mkcgr: %s\n", error.c_str());
            return 1;
        }
    } else if (!Cgr_ParseSoup(text, source, &soup, &error)) {
        fprintf(stderr, "mkcgr: %s\n", error.c_str());
        return 1;
    }
    // Applied after parsing so that the option overrides a cell line in the soup. At 0 the soup
    // keeps its own sizes.
    if (cell > 0.0f) {
        soup.cellSize[0] = soup.cellSize[1] = soup.cellSize[2] = cell;
    }
    std::vector<uint8_t> bytes;
    std::vector<std::string> warnings;
    if (!Cgr_Write(soup, &bytes, &error, &warnings)) {
        fprintf(stderr, "mkcgr: %s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    // Warnings do not change the exit status, and the file is still written.
    for (const std::string& w : warnings) {
        fprintf(stderr, "mkcgr: warning: %s: %s\n", source.c_str(), w.c_str());
    }
    if (!Rkv_WriteFile(out, bytes)) {
        fprintf(stderr, "mkcgr: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
