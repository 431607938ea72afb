// mkpkg: writes a package's list and, with --bpk, its archive.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pkg/PkgWriter.h"

// Returns 2 for too few arguments, 1 for a failure and 0 for success. FILES_DIR must be given even
// without --bpk, though it is not read then.
int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr,
                "usage: mkpkg LIST.txt FILES_DIR OUT_BASE [--bpk]\n"
                "  writes OUT_BASE.pkg (the list) and with --bpk OUT_BASE.bpk, an archive of\n"
                "  the listed files (taken from FILES_DIR by name) in list order\n");
        return 2;
    }
    bool bBpk = argc > 4 && !strcmp(argv[4], "--bpk");
    std::vector<uint8_t> text;
    if (!Rkv_ReadFile(argv[1], &text)) {
        fprintf(stderr, "mkpkg: %s: cannot be read\n", argv[1]);
        return 1;
    }
    std::vector<PkgItem> items = Pkg_ParseList(std::string(text.begin(), text.end()));
    // The list goes out in normalised form, not as a copy of LIST.txt: repeats and empty lines are
    // gone and each line ends in CR LF.
    std::string list = Pkg_WriteList(items);
    std::string base = argv[3];
    if (!Rkv_WriteFile(base + ".pkg", std::vector<uint8_t>(list.begin(), list.end()))) {
        fprintf(stderr, "mkpkg: %s.pkg: cannot be written\n", base.c_str());
        return 1;
    }
    if (bBpk) {
        std::vector<RkvInputFile> files;
        std::vector<uint8_t> archive;
        std::string error;
        // The archive is built in memory first, so a missing listed file leaves no new .bpk; the
        // .pkg is already written by then.
        if (!Rkv_CollectFolder(argv[2], &files, &error) || !Pkg_BuildArchive(items, files, &archive, &error)) {
            fprintf(stderr, "mkpkg: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        if (!Rkv_WriteFile(base + ".bpk", archive)) {
            fprintf(stderr, "mkpkg: %s.bpk: cannot be written\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
