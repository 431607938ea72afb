// Start-up the drawing benchmarks share: their files on a disc of the
// benchmark process's own, the platform on it with a fresh OS heap, a 32 MB
// main heap pushed, the file system with that archive registered, the
// software pipeline with the engine's pixel and vertex formats, and the
// modules models stand on. Each benchmark file builds one such scene when
// its first benchmark runs; a scene started before (another file's, run
// earlier in the same process) is stopped first, because its modules still
// point into the OS heap that the restart takes back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/render/ModelModules.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/rkv/RkvWriter.h"

// The same start on the disc the options name (the default: the demo's);
// false when it has no archive.
inline bool& Bench_SceneStarted() {
    static bool bStarted = false;
    return bStarted;
}

// Stops the scene started last, if any: before anything restarts the OS
// heap its modules point into.
inline void Bench_StopScene() {
    if (Bench_SceneStarted()) {
        ModelModules_Stop();
        QEHeap::Pop();
        Bench_SceneStarted() = false;
    }
}

inline bool Bench_StartOn(const PlatformOptions& platform) {
    Bench_StopScene();
    Bench_SceneStarted() = true;
    TestPlatform_RestartOsHeap(platform);
    QEHeap::InitModule();
    gMainHeap.Init(32 << 20, 128, "Main", nullptr);
    gMainHeap.Push();
    File_InitModule();
    FileSys_InitModule();
    const bool bArchive = FileSys_RegisterArchive("Data_GC.rkv", false);
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    gxtest::SetEngineVertexFormats();
    ModelModules_Start();
    return bArchive;
}

inline void Bench_StartDisc(const std::vector<RkvInputFile>& files) {
    const std::string& dir = TestFolder_Process().Path();
    std::vector<u8> archive;
    RkvBuildOptions options;
    std::string error;
    Rkv_Build(files, options, &archive, &error);
    Rkv_WriteFile(dir + "/Data_GC.rkv", archive);
    PlatformOptions platform;
    platform.discRoot = dir.c_str();
    Bench_StartOn(platform);
}
