// Fuzzes the reader of "mission.ini": any bytes as a .bni image are refused
// by the ini loader or read into missions, items and shops in one arena.
// Inputs whose first byte is '#' are compiled as ini text first. What is
// read must hold together: the arena within its size, every reference
// found by its id, and every status change, frame update and save of the
// state (written and read back) safe on what was read.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool IsObject(const MissionData* d, const MissionDataObject* o) {
    return o == nullptr || o == d->FindGeneric(o->id);
}

void CheckData(MissionData* d) {
    Check(d->memory.used <= d->memory.size);
    for (int i = 0; i < d->GetMissionCount(); i++) {
        Mission* m = d->GetMission(i);
        Check(m->pOwner == d);
        Check(m->cutscene.missionName[CutsceneObject::MISSION_NAME_SIZE - 1] == 0);
        for (int k = 0; k < m->primary.GetObjectCount(); k++) {
            Check(IsObject(d, m->primary.GetObjectArray()[k]));
        }
    }
    for (int i = 0; i < d->GetShopCount(); i++) {
        Shop* s = d->GetShop(i);
        for (int k = 0; k < s->itemCount; k++) {
            Check(s->items[k] == nullptr || s->items[k] == d->FindItem(s->items[k]->id));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "mission.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("mission.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    MissionData::pfnCreateMaterial = nullptr;
    MissionData::pfnBroadcast = [](MissionChangedMessage*) {};
    MissionData* d = GetMissionData();
    d->InitFromIni(&ini);
    ini.Deinit(); // nothing read may point into the file
    CheckData(d);
    for (int i = 0; i < d->GetMissionCount(); i++) {
        Mission* m = d->GetMission(i);
        for (int s = 0; s <= 9; s++) {
            m->SetStatus(s, true, nullptr);
            d->Update();
        }
        m->MakeCompleted(true, nullptr);
        m->MakeFailed(true, nullptr);
        (void)m->GetSecondsRemaining();
    }
    for (int i = 0; i < d->GetItemCount(); i++) {
        (void)d->GetItem(i)->CanPurchase(1000);
    }
    std::vector<uint8_t> state((size_t)d->GetSaveSize());
    Check(d->SaveState(state.data()) == (int)state.size());
    Check(d->LoadState(state.data()) == (int)state.size());
    d->Reset();
    d->Deinit();
    return 0;
}
