// mkrkv: builds an archive from folders and files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/rkv/RkvWriter.h"

// Inputs from every --dir and --file gather in one list. A name that comes twice, even in another
// letter case, makes Rkv_Build fail; a later --file does not replace a file from a folder. Without
// inputs, the result is an archive with no entries.
int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr,
                "usage: mkrkv OUT.rkv [--order order.txt] [--dir DIR]... [--file PATH NAME]...\n"
                "  --dir DIR        every file below DIR, named by its path inside DIR\n"
                "  --file PATH NAME one file, stored as NAME\n"
                "  --order FILE     lay the data out in this play order (order.txt)\n");
        return 2;
    }
    std::vector<RkvInputFile> files;
    RkvBuildOptions options;
    std::string error;
    for (int i = 2; i < argc; i++) {
        // An option without enough operands after it fails its count test and ends up as an
        // unexpected argument.
        if (!strcmp(argv[i], "--dir") && i + 1 < argc) {
            if (!Rkv_CollectFolder(argv[++i], &files, &error)) {
                fprintf(stderr, "mkrkv: %s\n", error.c_str());
                return 1;
            }
        } else if (!strcmp(argv[i], "--file") && i + 2 < argc) {
            RkvInputFile f;
            if (!Rkv_ReadFile(argv[i + 1], &f.data)) {
                fprintf(stderr, "mkrkv: %s: cannot be read\n", argv[i + 1]);
                return 1;
            }
            f.name = argv[i + 2];
            files.push_back(std::move(f));
            i += 2;
        } else if (!strcmp(argv[i], "--order") && i + 1 < argc) {
            std::vector<uint8_t> text;
            // i moves to the file name here, so the message below names the file and not the
            // option.
            if (!Rkv_ReadFile(argv[++i], &text)) {
                fprintf(stderr, "mkrkv: %s: cannot be read\n", argv[i]);
                return 1;
            }
            // A second --order replaces the first. The option may come before the inputs, because
            // names are matched only in Rkv_Build.
            options.order = Rkv_ParseOrder(std::string(text.begin(), text.end()));
        } else {
            fprintf(stderr, "mkrkv: unexpected argument \"%s\"\n", argv[i]);
            return 2;
        }
    }
    std::vector<uint8_t> archive;
    if (!Rkv_Build(files, options, &archive, &error)) {
        fprintf(stderr, "mkrkv: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // OUT is opened only after a successful build, so bad input leaves an existing archive as it
    // was.
    if (!Rkv_WriteFile(argv[1], archive)) {
        fprintf(stderr, "mkrkv: %s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
