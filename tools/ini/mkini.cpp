// mkini SOURCE [OUTPUT]: compiles a text ini into its .bni image; OUTPUT
// defaults to SOURCE with ".bni" appended (x.lv3 becomes x.lv3.bni).
#include <cstdio>
#include <fstream>

#include "tools/common/Text.h"
#include "tools/ini/IniCompiler.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: mkini SOURCE [OUTPUT]\n");
        return 2;
    }
    std::string text;
    if (!Tools_ReadText(argv[1], &text)) {
        fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> image;
    std::string error;
    if (!Ini_Compile(text, argv[1], &image, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string outName = argc == 3 ? argv[2] : std::string(argv[1]) + ".bni";
    std::ofstream out(outName, std::ios::binary);
    out.write((const char*)image.data(), (std::streamsize)image.size());
    if (!out) {
        fprintf(stderr, "%s: cannot write\n", outName.c_str());
        return 1;
    }
    return 0;
}
