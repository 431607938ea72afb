// mkmcd SOURCE OUT.mcd: tool camera keys from text (tools/README.md).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/mcd/McdWriter.h"

// Exit status 2 marks wrong usage, 1 a failed read, parse or write.
int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: mkmcd SOURCE OUT.mcd\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "mkmcd: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<McdKey> keys;
    std::string error;
    if (!Mcd_ParseText(text.str(), argv[1], &keys, &error)) {
        // The message already names the file and line, so it gets no program prefix.
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The output is opened after parsing succeeds, so a bad source does not overwrite an older
    // file.
    const std::vector<uint8_t> bytes = Mcd_Write(keys);
    std::ofstream out(argv[2], std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    if (!out) {
        fprintf(stderr, "mkmcd: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
