// Fuzzes the boomerang kinds: any ini (text when the first byte is '#',
// else a compiled image) is read as kind sections, each loaded as a chunk
// loads a descriptor, over a fixed stone file whose collectors are the
// kinds "Rang_Fire" (fire 2), "Rang_Aqua" (under water), "Rang_Lash" and
// "Rang_Many" (distance, speed, multi-target and chrono at level 7) and a
// mission table of items i1 and i2 (i1 gained). Whatever is read, the
// ammunition is 1..4, the speed at least 1 so a flight time exists, the
// item is found only for an id given, a kind has abilities only through a
// collector of its name, locks pair up, and the shared element systems go
// with the last kind.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "tools/ini/IniCompiler.h"

namespace {

const int kMaxKinds = 8;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void Open(const char* text, const char* name, std::vector<uint32_t>* aligned, QEIni* ini) {
    std::vector<uint8_t> image;
    std::string error;
    Check(Ini_Compile(text, name, &image, &error));
    *aligned = Fuzz_Aligned(image);
    Check(ini->InitFromImage(name, aligned->data(), (int)image.size(), 0, nullptr));
}

void Start() {
    static std::vector<uint32_t> missionImage, stoneImage;
    static QEIni missions, stones;
    Open("missionData {\n items {\n  item {\n   id = i1\n   numPurchased = 1\n  }\n  item {\n   id = i2\n  }\n"
         "  item {\n   id = i3\n  }\n  item {\n   id = i4\n  }\n  item {\n   id = i5\n  }\n  item {\n   id = i6\n  }\n"
         " }\n}\n",
         "mission.ini", &missionImage, &missions);
    MissionData::pfnCreateMaterial = nullptr;
    MissionData::pfnBroadcast = [](MissionChangedMessage*) {};
    GetMissionData()->InitFromIni(&missions);
    Open("stones {\n"
         "  ability {\n    itemID = i3\n    flags = fire level2\n  }\n"
         "  ability {\n    itemID = i4\n    flags = underWater level1\n  }\n"
         "  ability {\n    itemID = i5\n    flags = lash level1\n  }\n"
         "  ability {\n    itemID = i6\n    flags = distance speed multiTarget chrono level7\n  }\n"
         "}\ncollectors {\n"
         "  collector RANG_FIRE {\n    numSlots = 3\n    basicAbility = i3\n  }\n"
         "  collector RANG_AQUA {\n    numSlots = 1\n    basicAbility = i4\n  }\n"
         "  collector RANG_LASH {\n    basicAbility = i5\n  }\n"
         "  collector RANG_MANY {\n    basicAbility = i6\n  }\n"
         "}\n",
         "stoneabilities.ini", &stoneImage, &stones);
    GetRadizuStoneManager()->InitFromIni(&stones, GetMissionData());
}

bool Finite(float f) { return f == f && f - f == 0.0f; }

void Exercise(BoomerangDescriptor* d) {
    Check(d->ammoCount >= 1 && d->ammoCount <= BoomerangDescriptor::MAX_AMMO);
    Check(!(d->speed < 1.0f));
    Check(d->itemId || !d->GetItem());
    Check(!d->GetItem() || ((Item*)d->GetItem())->GetID() == d->itemId);
    Check(memchr(d->trailMatName, '\0', sizeof(d->trailMatName)) != nullptr);
    RadizuStoneCollection* c = d->GetCollection();
    Check(!c || c->nameCrc == RadizuStoneManager::NameCrc(d->name));
    Check(c || (!d->HasAbility(-1) && d->GetLevel(-1) == 0 && d->GetMaxNumHits() == 1));
    const float range = d->GetRange(), speed = d->GetSpeed();
    Check(speed >= 1.0f || !Finite(speed) || d->HasAbility(RANG_LASH_OR_WARP));
    if (Finite(range) && Finite(speed)) {
        Check(Finite(range / speed));
    }
    const int hits = d->GetMaxNumHits();
    Check(hits == 1 || hits == 2 || hits == 4 || hits == 6);
    const float chrono = d->GetChronoMultiplier();
    Check(chrono >= 0.0f && chrono <= 1.0f);
    d->GetAOERadius();
    d->GetAOESpeed();
    d->GetParticleSystem();
    for (int s = -1; s <= RadizuStoneCollection::MAX_SLOTS; s++) {
        d->GetAbility(s);
    }
    const int locked = d->LockAbilities();
    Check(d->UnlockAbilities() == (c ? locked - 1 : 0));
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
    std::vector<BoomerangDescriptor*> kinds;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)kinds.size() < kMaxKinds; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        BoomerangDescriptor* d = new BoomerangDescriptor();
        d->name = new char[QEPropDescriptor::NAME_LENGTH];
        snprintf(d->name, QEPropDescriptor::NAME_LENGTH, "%s", l->GetSectionName());
        d->Init();
        d->ParseGMSection(&ini, l);
        d->CreateGeometry();
        d->LoadDone();
        d->Resolve();
        kinds.push_back(d);
        Exercise(d);
    }
    Check(BoomerangDescriptor::particleRefCount == (int)kinds.size());
    for (BoomerangDescriptor* d : kinds) {
        d->Deinit();
        delete d;
    }
    Check(BoomerangDescriptor::particleRefCount == 0);
    for (int i = 0; i < BoomerangDescriptor::NUM_PARTICLE_SYSTEMS; i++) {
        Check(!BoomerangDescriptor::GetSharedParticleSystem(i));
    }
    for (int i = 0; i < GetRadizuStoneManager()->collectionCount; i++) {
        Check(GetRadizuStoneManager()->collections[i].reserved == 0);
        Check(!GetRadizuStoneManager()->collections[i].pDescriptor);
    }
    ini.Deinit();
    return 0;
}
