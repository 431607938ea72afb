// Fuzzes the parking bays: every section of any ini (text when the first
// byte is '#', else a compiled image) is read as a bay type, its sub-lines
// as two bays' placements (any VehicleID and TargetID, or none). The bays
// compete for the hero, are summoned, told off, leave the updated set and
// place the hero, with a hero on foot and one riding. The ids may name the
// bays themselves or nothing: only a bay is ever current, and the last
// type out forgets it.
#include <cstdint>

#include "FuzzPropSections.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/craft/crab/ParkingBay.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameServices.h"

namespace {

typedef FuzzPlaced<ParkingBayDescriptor, ParkingBay> Bays;

// Riding or on foot; not the hero on foot's type (1), as the bays need
// no more of it.
class FuzzHero : public HeroDouble {
public:
    FuzzHero() {
        prop.id = 0;
        prop.chunkIndex = -1;
        prop.pDescriptor = nullptr;
    }
    int GetHeroType() override { return 1; }
    bool IsOnVehicle() override { return bRiding; }
    bool bRiding = false;
};

void Park(QEIni* ini, QEIniLine* section) {
    Bays bays;
    bays.Read(ini, section);
    FuzzHero hero;
    BaseHeroInterface* savedHero = gb.pHeroInterface;
    gb.pHeroInterface = &hero;
    for (ParkingBay* b : bays.props) {
        b->pNextInstance = bays.d->pFirstInstance;
        bays.d->pFirstInstance = b;
        b->Resolve();
        b->Reset();
    }
    for (int round = 0; round < 2; round++) {
        hero.bRiding = round == 1;
        hero.matrix.SetTranslation(QEVector(round ? 5000.0f : -5000.0f, 0.0f, 0.0f));
        for (int frame = 0; frame < 20; frame++) {
            for (ParkingBay* b : bays.props) {
                b->Update();
            }
            ParkingBay* current = ParkingBayDescriptor::GetCurrent();
            Fuzz_Check(!current || current == bays.props[0] || current == bays.props[1]);
            if (frame == 2) {
                ParkingBayDescriptor::SummonToCurrent();
            } else if (frame == 5 && current) {
                current->TeleportHero();
            } else if (frame == 8) {
                for (ParkingBay* b : bays.props) {
                    b->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
                    b->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
                }
            } else if (frame == 11 && current) {
                current->SimpleMessage(QEPROP_MSG_UPDATE_OFF);
            }
        }
    }
    // Each "ID" line entered its bay in the resolver (a second line under
    // another id too): every entry naming a bay goes with it.
    QEPropResolverEntry* table = QESceneManager::PropResolver_GetTable();
    for (int i = 0; table && i < QESceneManager::RESOLVER_SIZE; i++) {
        if (table[i].pProp == bays.props[0] || table[i].pProp == bays.props[1]) {
            table[i].id = -1;
            table[i].pProp = nullptr;
        }
    }
    // The type goes with its bays.
    bays.Free();
    Fuzz_Check(ParkingBayDescriptor::pFirstDesc == nullptr);
    Fuzz_Check(ParkingBayDescriptor::GetCurrentID() == -1 && ParkingBayDescriptor::GetCurrent() == nullptr);
    gb.pHeroInterface = savedHero;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "bays.ini", 3, Park);
    QESceneManager::PropResolver_Deinit();
    return 0;
}
