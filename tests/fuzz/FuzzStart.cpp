// Start-up shared by every fuzz target. The software rasteriser draws on
// the calling thread alone: with raster threads a fault found while drawing
// fired the sanitizer on several threads at once and libFuzzer wrote an
// empty crash file; on one thread the report names the input that made it.
#include "FuzzStart.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/File.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "framework/PXProp.h"
#include "platform/dvd.h"
#include "platform/gxinspect.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/ini/IniCompiler.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define QE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef QE_POISON
#define QE_POISON(p, n) ((void)(p), (void)(n))
#define QE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct Handed {
    u8* block;
    u32 size;
};
std::vector<Handed> gHanded;
const u32 kGuard = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QE_GX_THREADS", "1", 1); // for a pool made afresh later
    plat::GX_SetRasterThreads(1);
    return 0;
}

void Fuzz_StartDisc(const std::vector<RkvInputFile>& files, FileSysLoadInterceptHandler load) {
    // This process's own folder, removed at exit: runs side by side never
    // share the archive. The options keep a pointer to the name.
    static std::string root = TestFolder_Process().Path();
    std::vector<u8> archive;
    std::string error;
    if (root.empty() || !Rkv_Build(files, RkvBuildOptions(), &archive, &error) ||
        !Rkv_WriteFile(root + "/Data_GC.rkv", archive)) {
        abort();
    }
    PlatformOptions options;
    options.discRoot = root.c_str();
    TestPlatform_RestartOsHeap(options);
    QEHeap::InitModule();
    DVDSetAutoFatalMessaging(FALSE);
    File_InitModule();
    FileSys_InitModule();
    if (!FileSys_RegisterArchive("Data_GC.rkv", false)) {
        abort();
    }
    FileSys_SetLoadInterceptHandler(load);
}

void* Fuzz_HandOut(const u8* data, u32 size, int* outSize, int* reserved) {
    u8* p = (u8*)OSAlloc(size + kGuard);
    if (size) {
        memcpy(p, data, size);
    }
    QE_POISON(p + size, kGuard);
    gHanded.push_back({p, size});
    *outSize = (int)size;
    *reserved = 2;
    return p;
}

void* Fuzz_HandOutFile(const std::vector<RkvInputFile>& files, const char* name, int* outSize, int* reserved) {
    for (const RkvInputFile& f : files) {
        if (Str_CompareIgnoreCase(name, f.name.c_str()) == 0) {
            return Fuzz_HandOut(f.data.data(), (u32)f.data.size(), outSize, reserved);
        }
    }
    return nullptr;
}

int Fuzz_HandedOutCount() { return (int)gHanded.size(); }

void Fuzz_FreeHandedOut() {
    for (const Handed& h : gHanded) {
        QE_UNPOISON(h.block + h.size, kGuard);
        OSFree(h.block);
    }
    gHanded.clear();
}

bool Fuzz_IniImage(const uint8_t* data, size_t size, const char* name, std::vector<uint8_t>* image) {
    if (size > 0 && data[0] == '#') {
        std::string error;
        return Ini_Compile(std::string((const char*)data + 1, size - 1), name, image, &error);
    }
    image->assign(data, data + size);
    return true;
}

std::vector<uint32_t> Fuzz_Aligned(const std::vector<uint8_t>& image) {
    std::vector<uint32_t> aligned((image.size() + 3) / 4 + 1);
    if (!image.empty()) {
        memcpy(aligned.data(), image.data(), image.size());
    }
    return aligned;
}

bool Fuzz_LoadIni(const uint8_t* data, size_t size, const char* name, std::vector<uint32_t>* aligned, QEIni* ini) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, name, &image)) {
        return false;
    }
    *aligned = Fuzz_Aligned(image);
    return ini->InitFromImage(name, aligned->data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr);
}

void Fuzz_StartPropModule() {
    static f32 minAlpha = 0.3f;
    PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
    PXProp_InitModule(&info);
}
