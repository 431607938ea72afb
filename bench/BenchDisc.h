// The engine a drawing or collision benchmark stands on, started for one
// run and stopped again before the run returns: its files on a disc of
// the benchmark process's own (or the demo disc), the platform on it with a
// fresh OS heap, a 32 MB main heap pushed, the file system with that
// archive registered, the software pipeline with the engine's pixel and
// vertex formats, the modules models stand on and, when asked, the
// collision front end with the run's managers. Stopping undoes each step
// in the reverse order, so that the next benchmark finds the engine as the
// process began: no heap pushed, no module started, no collision registry,
// no view current, the vertex mode forgotten and the frame's values
// (BenchFrame.h) as they were when the scene was made. Whatever the run
// made in the heaps (models, collision items, the scene's own objects) must
// be done with before the scene stops.
#pragma once

#include <string>
#include <vector>

#include "bench/BenchFrame.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/rkv/RkvWriter.h"

class BenchScene {
public:
    BenchScene() = default;
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;
    ~BenchScene() { Stop(); }

    // On the disc the options name (the default: the demo's); false when
    // it has no archive (the scene is started all the same).
    bool StartOn(const PlatformOptions& platform) {
        Stop();
        bStarted = true;
        TestPlatform_RestartOsHeap(platform);
        QEHeap::InitModule();
        gMainHeap.Init(32 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        File_InitModule();
        FileSys_InitModule();
        const bool bArchive = FileSys_RegisterArchive("Data_GC.rkv", false);
        GXInit(nullptr, 0);
        // The pipeline forgot the vertex descriptor the engine set last.
        QE_InvalidateVDMode();
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gxtest::SetEngineVertexFormats();
        ModelModules_Start();
        return bArchive;
    }

    // On a disc of the process's own that holds these files.
    bool Start(const std::vector<RkvInputFile>& files) {
        const std::string& dir = TestFolder_Process().Path();
        std::vector<u8> archive;
        RkvBuildOptions options;
        std::string error;
        const bool bWritten =
            Rkv_Build(files, options, &archive, &error) && Rkv_WriteFile(dir + "/Data_GC.rkv", archive);
        PlatformOptions platform;
        platform.discRoot = dir.c_str();
        return StartOn(platform) && bWritten;
    }

    // The collision front end with an empty registry, freed on Stop.
    void StartCollision() {
        QECollision_InitModule();
        QECollision_Init();
        bCollision = true;
    }

    // The manager over the collision file of name (name_all.cgr, or
    // name_allb.cgr), registered in the front end unless bRegister is
    // false; taken out and ended on Stop. Needs StartCollision first. False
    // when it found no collision file.
    bool AddManager(QECollisionManager* manager, const char* name, int flags = 0, bool bRegister = true) {
        manager->Init(&name, -1, flags, nullptr, 1);
        managers.push_back(manager);
        return manager->models != nullptr && (!bRegister || QECollision_AddManager(manager));
    }

    void Stop() {
        if (!bStarted) {
            return;
        }
        bStarted = false;
        // The pipeline's workers may still read textures in the heaps.
        GXDrawDone();
        for (QECollisionManager* m : managers) {
            QECollision_RemoveManager(m);
            m->Deinit();
        }
        managers.clear();
        if (bCollision) {
            QECollision_Deinit();
            bCollision = false;
        }
        ModelModules_Stop();
        FileSys_DeInitModule();
        File_DeInitModule();
        while (QEHeap::Pop()) {
        }
        gMainHeap.DeInit();
        QEHeap::InitModule();
        View::pCurrentView = nullptr;
        QE_InvalidateVDMode();
    }

private:
    bool bStarted = false;
    bool bCollision = false;
    std::vector<QECollisionManager*> managers;
    BenchFrameState frameState; // given back after Stop, as the scene goes
};
