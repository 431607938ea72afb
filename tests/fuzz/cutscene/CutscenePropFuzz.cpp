// Fuzzes the cutscene prop with a compiled placement: every line (and its
// sub-lines) goes to a cutscene prop's LoadLine (its own keys, the camera
// and cutscene blocks, then QEProp's), then it is resolved and sent the
// level intro, 125, 134, 202, 341 and "CutscenePreload", "CutsceneBegin",
// "CutsceneEnd" between updates of both cutscene systems; no track exists,
// so every start ends at the missing-track prompt. Inputs whose first byte
// is '#' are compiled as ini text first. The mission name stays terminated
// within its eight bytes, the file name within its 32, the systems' states
// within 0..7, and no system keeps the prop's object once it is gone.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/System_GC.h"
#include "game/cutscene/CutsceneProp.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckSystems() {
    for (CutsceneSystem* cs : {CutsceneSystem::GetMain(), CutsceneSystem::GetPreload()}) {
        Check(cs->GetState() >= 0 && cs->GetState() < CutsceneSystem::STATE_COUNT);
        Check(memchr(cs->name, 0, sizeof cs->name) != nullptr);
    }
}

void Send(CutsceneProp* prop, int id) {
    if (id == MSG_QUERY_CHUNK_LOADED_SILENT) {
        QueryChunkLoadedSilentMsg query;
        prop->Message(&query);
        Check(query.bLoaded <= 1);
        return;
    }
    QESimpleMessage m;
    m.id = id;
    m.data = 0;
    prop->Message(&m);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Fuzz_StartDisc({}, nullptr);
        QEPackage_InitModule();
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.cutscenesEnabled = true;
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "cutscene.ini", &aligned, &ini)) {
        return 0;
    }
    CutsceneSystem::GetMain()->Init();
    CutsceneSystem::GetPreload()->Init();
    gb.pCutsceneSystem = CutsceneSystem::GetMain();
    CutsceneProp* prop = new CutsceneProp();
    prop->Init();
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        prop->LoadLine(l);
        for (QEIniLine* sub = ini.GetSubLine(l); sub; sub = ini.GetNextLine(sub)) {
            prop->LoadLine(sub);
        }
    }
    Check(memchr(prop->object.missionName, 0, sizeof prop->object.missionName) != nullptr);
    char file[CutsceneObject::FILE_NAME_SIZE];
    prop->object.GetFileName(file);
    Check(memchr(file, 0, sizeof file) != nullptr);
    prop->Resolve();
    const int messages[] = {MSG_CUTSCENE_PRELOAD,    MSG_CUTSCENE_BEGIN, MSG_LEVEL_INTRO,
                            MSG_QUERY_CHUNK_LOADED_SILENT, MSG_CUTSCENE_END,   MSG_QUERY_CHUNK_LOADED,
                            MSG_CUTSCENE_BEGIN,      MSG_CUTSCENE_EVENTS_OFF, MSG_CUTSCENE_PROP_DISABLE};
    for (int id : messages) {
        Send(prop, id);
        for (int i = 0; i < 3; i++) {
            prop->Update();
            CutsceneSystem::GetMain()->Update();
            CutsceneSystem::GetPreload()->Update();
            CheckSystems();
        }
    }
    prop->Deinit();
    Check(CutsceneSystem::GetMain()->GetCurrentObject() != &prop->object);
    Check(CutsceneSystem::GetPreload()->GetCurrentObject() != &prop->object);
    delete prop;
    CutsceneSystem::GetPreload()->Deinit();
    CutsceneSystem::GetMain()->Deinit();
    gb.pCutsceneSystem = nullptr;
    ini.Deinit();
    return 0;
}
