// mkfnt: font files to the engine's font pages (tools/README.md).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/fnt/FntWriter.h"
#include "tools/rkv/RkvWriter.h"

// Returns 2 for wrong usage, 1 at the first font that fails and 0 when all pages are written.
// Pages finished before a failure stay on disk.
int main(int argc, char** argv) {
    int size = 20;
    float spacing = 0.0f;
    bool bPadGlyphs = false;
    std::string base;
    std::vector<std::string> fonts;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--size") && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, and Fnt_RasteriseFont then refuses the
            // size.
            size = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--spacing") && i + 1 < argc) {
            spacing = (float)atof(argv[++i]);
        } else if (!strcmp(argv[i], "--pad-glyphs")) {
            // Options may stand anywhere; of the remaining arguments the first is the output base
            // and the others are fonts.
            bPadGlyphs = true;
        } else if (base.empty()) {
            base = argv[i];
        } else {
            fonts.push_back(argv[i]);
        }
    }
    if (base.empty() || fonts.empty()) {
        fprintf(stderr, "usage: mkfnt [--size PIXELS] [--spacing N] [--pad-glyphs] OUT_BASE FONT_FILE...\n");
        return 2;
    }
    // The position of a font on the command line numbers its page: base "menu" with two fonts
    // gives menu0 and menu1, each as .fnt and .tex.
    for (size_t i = 0; i < fonts.size(); i++) {
        FntPageSource page;
        std::vector<uint8_t> fnt, tex;
        std::string error;
        if (!Fnt_RasteriseFont(fonts[i], size, Fnt_Latin1Codes(), &page, &error)) {
            fprintf(stderr, "mkfnt: %s\n", error.c_str());
            return 1;
        }
        // This has to follow Fnt_RasteriseFont, which resets the spacing to 0.
        page.spacing = spacing;
        // The pad-button glyphs go on the first page only.
        if (bPadGlyphs && i == 0 && !Fnt_AddPadGlyphs(&page, &error)) {
            fprintf(stderr, "mkfnt: %s: %s\n", fonts[i].c_str(), error.c_str());
            return 1;
        }
        if (!Fnt_BuildPage(page, &fnt, &tex, &error)) {
            fprintf(stderr, "mkfnt: %s: %s\n", fonts[i].c_str(), error.c_str());
            return 1;
        }
        std::string out = base + std::to_string(i);
        if (!Rkv_WriteFile(out + ".fnt", fnt) || !Rkv_WriteFile(out + ".tex", tex)) {
            fprintf(stderr, "mkfnt: cannot write %s.fnt or %s.tex\n", out.c_str(), out.c_str());
            return 1;
        }
    }
    return 0;
}
