// mkbootimage ART OUT.cpp SYMBOL: compiles a boot-image text source into a
// C++ source holding the bitmap bytes as a constant named SYMBOL.
#include <cstdio>
#include <fstream>

#include "tools/common/Text.h"
#include "tools/bmp/BmpWriter.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: mkbootimage ART OUT.cpp SYMBOL\n");
        return 2;
    }
    std::string text;
    if (!Tools_ReadText(argv[1], &text)) {
        fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    BmpImage image;
    std::string error;
    if (!Bmp_ParseArt(text, argv[1], &image, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (image.width != 128 || image.height != 128) {
        fprintf(stderr, "%s: a boot image is 128 x 128, not %d x %d\n", argv[1], image.width, image.height);
        return 1;
    }
    std::vector<uint8_t> bmp = Bmp_Write8(image);
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Made by mkbootimage from " << argv[1] << "; do not edit.\n";
    out << "#include \"platform/types.h\"\n\n";
    out << "alignas(32) extern const u8 " << argv[3] << "[" << bmp.size() << "] = {";
    for (size_t i = 0; i < bmp.size(); i++) {
        out << (i % 24 ? "" : "\n   ") << ' ' << (int)bmp[i] << ',';
    }
    out << "\n};\n";
    if (!out) {
        fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
