// mktex: a PNG image to a .tex texture (tools/README.md).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tex/TexWriter.h"

int main(int argc, char** argv) {
    std::string in, out;
    int kind = TEX_KIND_RGB5A3;
    bool bMip = false;
    for (int i = 1; i < argc; i++) {
        // The format options overwrite each other, so the last one given counts.
        if (!strcmp(argv[i], "--cmpr")) {
            kind = TEX_KIND_CMPR;
        } else if (!strcmp(argv[i], "--rgb5a3")) {
            kind = TEX_KIND_RGB5A3;
        } else if (!strcmp(argv[i], "--mipmap")) {
            bMip = true;
        } else if (in.empty()) {
            in = argv[i];
        } else if (out.empty()) {
            out = argv[i];
        } else {
            // A third file name empties in, which leads to the usage message below.
            in.clear();
            break;
        }
    }
    if (in.empty()) {
        fprintf(stderr, "usage: mktex [--rgb5a3 | --cmpr] [--mipmap] IMAGE.png [OUT.tex]\n");
        return 2;
    }
    if (out.empty()) {
        out = in;
        size_t dot = out.rfind('.');
        // A dot counts as an extension only if no '/' follows it: "img/wall.png" becomes
        // "img/wall.tex", while "art.v2/wall" keeps its folder name and becomes "art.v2/wall.tex".
        if (dot != std::string::npos && out.find('/', dot) == std::string::npos) {
            out.resize(dot);
        }
        out += ".tex";
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba, tex;
    std::string error;
    // The || keeps the order: encoding runs only once reading has filled in the size and texels,
    // and error holds the message of the step that failed.
    if (!Tex_ReadPng(in, &w, &h, &rgba, &error) || !Tex_Write(rgba.data(), w, h, kind, bMip, &tex, &error)) {
        fprintf(stderr, "mktex: %s\n", error.c_str());
        return 1;
    }
    // Opening comes after encoding, so a refused image does not truncate an existing texture.
    FILE* f = fopen(out.c_str(), "wb");
    if (!f || fwrite(tex.data(), 1, tex.size(), f) != tex.size()) {
        fprintf(stderr, "mktex: cannot write %s\n", out.c_str());
        if (f) {
            fclose(f);
        }
        return 1;
    }
    fclose(f);
    return 0;
}
