// Fuzzes archive registration: any bytes as a disc archive either register
// (and every entry then loads) or fail with a message, never reading outside
// the archive's bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "platform/os.h"
#include "platform/platform.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

std::string gDisc;

void StartOnce() {
    if (!gDisc.empty()) {
        return;
    }
    // This process's own folder under the temporary directory, removed at
    // exit: runs side by side never share the archive.
    gDisc = TestFolder_Process().Path();
    if (gDisc.empty()) {
        abort();
    }
    PlatformOptions options;
    options.discRoot = gDisc.c_str();
    TestPlatform_RestartOsHeap(options);
    QEHeap::InitModule();
    gMainHeap.Init(32 << 20, 64, "Main", nullptr);
    gMainHeap.Push();
    File_InitModule();
    FileSys_InitModule();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    std::string path = gDisc + "/Fuzz.rkv";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    fwrite(data, 1, size, f);
    fclose(f);
    void* mark = gMainHeap.Mark();
    if (FileSys_RegisterArchive("Fuzz.rkv", false)) {
        RkvTOC* rkv = FileSys_GetArchive(FileSys_GetArchiveCount() - 1);
        for (int i = 0; i < rkv->count && i < 64; i++) {
            int loaded = -1;
            void* p = FileSys_Load(rkv->entries[i].name, &loaded, nullptr, 0);
            if (!p || loaded != rkv->entries[i].size) {
                abort();
            }
        }
        FileSys_DeregisterArchive("Fuzz.rkv");
    }
    gMainHeap.Release(mark);
    return 0;
}
