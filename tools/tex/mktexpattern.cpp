// mktexpattern: a procedural checker texture as a .tex (tools/README.md),
// for demo data that needs no image files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/rkv/RkvWriter.h"
#include "tools/tex/TexWriter.h"

// Paints the checker into an RGBA buffer, encodes it and writes the file. Bad arguments return 2,
// a failed encode or write returns 1.
int main(int argc, char** argv) {
    if (argc != 10) {
        fprintf(stderr, "usage: mktexpattern OUT.tex SIZE CELL R G B R G B   (a SIZE x SIZE checker of CELL texels)\n");
        return 2;
    }
    int size = atoi(argv[2]), cell = atoi(argv[3]), c[6];
    for (int i = 0; i < 6; i++) {
        c[i] = atoi(argv[4 + i]);
        if (c[i] < 0 || c[i] > 255) {
            fprintf(stderr, "mktexpattern: colour values are 0 to 255\n");
            return 2;
        }
    }
    // A cell of 0 would divide by zero below; atoi also gives 0 for text that is not a number.
    if (cell < 1) {
        fprintf(stderr, "mktexpattern: the cell is at least 1 texel\n");
        return 2;
    }
    // A negative SIZE counts as 0 here, so the product cannot turn into a huge allocation.
    std::vector<uint8_t> rgba((size_t)(size > 0 ? size : 0) * (size > 0 ? size : 0) * 4), tex;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // Odd cells take the second colour: with CELL 8, texel (9, 3) has 1 + 0 = 1, and (9,
            // 12) has 1 + 1 = 2, the first colour.
            const int* k = ((x / cell + y / cell) & 1) ? c + 3 : c;
            uint8_t* p = &rgba[((size_t)y * size + x) * 4];
            p[0] = (uint8_t)k[0], p[1] = (uint8_t)k[1], p[2] = (uint8_t)k[2], p[3] = 255;
        }
    }
    std::string error;
    if (!Tex_Write(rgba.data(), size, size, TEX_KIND_RGB5A3, false, &tex, &error)) {
        fprintf(stderr, "mktexpattern: %s\n", error.c_str());
        return 1;
    }
    if (!Rkv_WriteFile(argv[1], tex)) {
        fprintf(stderr, "mktexpattern: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
