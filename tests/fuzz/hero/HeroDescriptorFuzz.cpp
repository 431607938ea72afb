// Fuzzes the hero's type and placement: any ini (text when the first byte
// is '#', else a compiled image) is read as hero type sections, each
// loaded as a chunk does, on a fixture model ("hero": nodes root, head and
// tip, so "headSubObjectName" may name a node or not) or on one without a
// skeleton ("plain"); a section with sub-lines places a hero by them
// ("pos", "rot", "cameraIndex" among any others), which then runs three
// frames, takes lights and messages, and is taken down. Whatever is read,
// the head is a node of the skeleton or none, the scopes are cosines, at
// most two types are registered and gb never keeps a hero that has gone.
// A section whose name begins "Zu" is read as the player hero's type
// (prefixes, boomerang names, cloth sub-lines, warp shield, item ids over a
// mission table of items a12, b7 and i1): its prefixes stay short strings,
// the name list matches its count, items are found only for ids given, and
// the segment count is 4, 8 or 12.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroDescriptor.h"
#include "game/hero/HeroInterface.h"
#include "game/hero/HeroFixture.h"
#include "game/hero/ZuDescriptor.h"
#include "game/flow/records/MissionData.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mdl/MdlWriter.h"

namespace {

const int kMaxDescriptors = 6;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

std::vector<RkvInputFile> gFiles;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    return Fuzz_HandOutFile(gFiles, name, outSize, reserved);
}

MdlModel Box() {
    MdlModel m;
    m.materials = {"wood"};
    MdlSubObject box;
    box.name = "box";
    MdlPart faces;
    const float size[3] = {1, 1, 1}, at[3] = {0, 0, 0};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddBox(&faces, size, at, white);
    box.parts = {faces};
    m.subObjects = {box};
    return m;
}

// The items a hero type's ids may name; kept for the whole run.
void StartMissions() {
    static std::vector<uint32_t> aligned;
    static QEIni missions;
    std::vector<u8> image;
    std::string error;
    Check(Ini_Compile("missionData {\n items {\n  item {\n   id = a12\n  }\n  item {\n   id = b7\n  }\n"
                      "  item {\n   id = i1\n  }\n }\n}\n",
                      "mission.ini", &image, &error));
    aligned = Fuzz_Aligned(image);
    Check(missions.InitFromImage("mission.ini", aligned.data(), (int)image.size(), 0, nullptr));
    MissionData::pfnCreateMaterial = nullptr;
    MissionData::pfnBroadcast = [](MissionChangedMessage*) {};
    GetMissionData()->InitFromIni(&missions);
}

void Start() {
    const std::vector<AnmNode> nodes = HeroFixture_Skeleton();
    std::vector<u8> mdl, mdg, anm, ang;
    std::string error;
    Check(Mdl_Write(Box(), &mdl, &mdg, &error) && Anm_Write(nodes, &anm, &ang, &error));
    gFiles = {{"hero.mdl", mdl}, {"hero.mdg", mdg}, {"hero.anm", anm}, {"hero.ang", ang},
              {"plain.mdl", mdl}, {"plain.mdg", mdg}};
    Fuzz_StartDisc(gFiles, Load);
    GameLightManager::InitModule();
    StartMissions();
}

bool IsCosine(float c) { return c != c || (c >= -1.001f && c <= 1.001f); }

void Exercise(HeroDescriptor* d) {
    const int nodes = d->pAnimation ? d->pAnimation->GetNmbrOfNodes() : 0;
    Check(d->headNodeIndex == -1 || (d->headNodeIndex >= 0 && d->headNodeIndex < nodes));
    Check(IsCosine(d->biteScope) && IsCosine(d->rangScope) && IsCosine(d->lookScope));
}

bool IsShortString(const char* s) { return memchr(s, '\0', ZuDescriptor::PREFIX_LENGTH) != nullptr; }

void CheckItem(s32 id, const Item* item) {
    Check(id || !item);
    Check(!item || item->GetID() == id);
}

void ExerciseZu(ZuDescriptor* d) {
    Check((d->flags & 0x40) != 0);
    Check(IsShortString(d->nodePrefix) && IsShortString(d->subObjectPrefix) && IsShortString(d->refPtPrefix));
    Check(d->numRangNames >= 0 && (d->rangNames != nullptr) == (d->numRangNames > 0));
    for (int i = 0; i < d->numRangNames; i++) {
        Check(d->rangNames[i] != nullptr);
    }
    for (int i = 0; i < ZuDescriptor::NUM_HEALTH_PAWS; i++) {
        CheckItem(d->healthPawItemIds[i], d->healthPawItems[i]);
    }
    CheckItem(d->gauntletItemId, d->gauntletItem);
    Check(d->maxHealthSegments == 4 || d->maxHealthSegments == 8 || d->maxHealthSegments == 12);
    Check(d->warpShieldModelName == nullptr);
    d->HasGauntlet();
    // Twice: the second hero of a type applies the settings found by the first.
    d->SetClothProperties(d->pModel);
    d->SetClothProperties(d->pModel);
}

void Place(HeroDescriptor* d, QEIni* ini, QEIniLine* section) {
    StandingHero* h = new StandingHero;
    h->pDescriptor = d;
    h->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        h->LoadLine(l);
    }
    h->CreateGeometry();
    h->LoadDone();
    Check(h->pLocalToWorld != nullptr);
    h->pNextInstance = d->pFirstInstance;
    d->pFirstInstance = h;
    h->Resolve();
    h->Reset();
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    const QEVector4 orange = {1.0f, 0.5f, 0.0f, 1.0f};
    for (int frame = 0; frame < 3; frame++) {
        h->Update();
        Hero_ApplyPointLight(h->GetPos(), 300.0f, orange);
        Check(h->lighting.numLights <= HeroLighting::MAX_LIGHTS);
        h->SetLighting();
        Hero_Draw();
        h->ResetLighting();
        for (int id : {64, 65, 70, 71, 263, 264, 277, 278}) {
            h->SimpleMessage(id);
        }
    }
    gUpdateTimeDelta = dt;
    d->pFirstInstance = h->pNextInstance;
    h->Deinit();
    Check(!gb.pHeroInterface || gb.pHeroInterface->GetProp() != h);
    delete h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "global.model", &aligned, &ini)) {
        return 0;
    }
    ModelModules_Start();
    gb.pHeroInterface = nullptr;
    std::vector<HeroDescriptor*> descriptors;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        const char* name = l->GetSectionName();
        const bool bZu = (name[0] | 0x20) == 'z' && name[0] && (name[1] | 0x20) == 'u';
        // Value-initialised, as the creation table makes it.
        HeroDescriptor* d = bZu ? new ZuDescriptor() : new HeroDescriptor();
        d->Init();
        d->ParseGMSection(&ini, l);
        // The type's script would give the fixture model its animation.
        const bool bSkeleton = d->pModelName && Str_CompareIgnoreCase(d->pModelName, "hero") == 0;
        d->CreateGeometry();
        if (bSkeleton) {
            HeroFixture_UseSkeleton(d);
        }
        d->LoadDone();
        d->Resolve();
        descriptors.push_back(d);
        Exercise(d);
        if (bZu) {
            ExerciseZu(static_cast<ZuDescriptor*>(d));
        }
        if (l->GetNmbrOfSubLines() > 0) {
            Place(d, &ini, l);
        }
    }
    int registered = 0;
    for (HeroDescriptor* d : descriptors) {
        registered += d->GetSlot() >= 0 ? 1 : 0;
    }
    Check(registered == (descriptors.size() < 2 ? (int)descriptors.size() : 2));
    for (HeroDescriptor* d : descriptors) {
        d->Deinit();
        delete d;
    }
    Check(!HeroDescriptor::pDesc[0] && !HeroDescriptor::pDesc[1]);
    gb.pHeroInterface = nullptr;
    ini.Deinit();
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
    return 0;
}
