#include "game/flow/states/Cheats.h"

#include "engine/core/Input_GC.h"
#include "engine/core/QECommandLine.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/records/MissionData.h"

// Button ids of the input layer (engine/core/Input_GC.h): 4 up, 5 right,
// 6 down, 7 left, 9 Z, 13 X. The sequences were written for a pad with stick
// clicks (id 1), which this console's pad lacks and the input layer always
// reads as 0; X stands in for it, so that both can be entered.
Cheat cheats[CHEAT_COUNT] = {
    {0, 10, Add100KOpals, {7, 13, 9, 7, 13, 9, 4, 5, 4, 5}, "Add 100K Opals", nullptr, 0},
    {0, 10, Cheats_UnlockAllRangs, {7, 13, 9, 7, 13, 9, 4, 6, 4, 6}, "Unlock All Rangs", &gb.bAllRangs, 0},
};
const int cheatCount = CHEAT_COUNT;

void Cheats_CheckCommandLineParameters() {
    gb.devButton = 11;
    gb.devButtonTime = 0.0f;
    const bool bDev = System_GetCommandLineParameter("zudev", false) != nullptr;
    gb.bDevButton = bDev;
    gb.bDevMenus = bDev;
    gb.bDevNoDamage = bDev;
    gb.bAllRangs = bDev;
    gb.bDevGauntlet = bDev;
    if (System_GetCommandLineParameter("allRangs", false)) {
        gb.bAllRangs = true;
    }
    Cheats_CheckValues();
}

void Cheats_CheckValues() {
    for (int i = 0; i < cheatCount; i++) {
        if (cheats[i].flag) {
            cheats[i].stored = *cheats[i].flag;
        }
    }
}

void Cheats_Update() {
    if (!Input_HasAnyButtonChanged()) {
        return;
    }
    InputDevices device = INPUT_PAD0;
    if (gb.pHeroInterface && gb.pHeroInterface->GetInput()) {
        device = gb.pHeroInterface->GetInput()->device;
    }
    for (int i = 0; i < cheatCount; i++) {
        Cheat& c = cheats[i];
        const int expected = c.buttons[c.progress];
        if (Input_WasButtonPressed(device, expected, nullptr)) {
            continue; // the release is awaited
        }
        if (!Input_WasButtonReleased(device, expected, nullptr)) {
            c.progress = 0;
            continue;
        }
        if (++c.progress >= c.length) {
            PXSound_Play(CHEAT_SOUND, 0, -1);
            if (c.callback) {
                c.callback(nullptr);
            }
            c.progress = 0;
        }
    }
}

void Add100KOpals(void*) {
    if (gHudServices.OpalHudCollectedMissionReward) {
        gHudServices.OpalHudCollectedMissionReward(100000, false);
    }
}

// Adds one bought to each of the items i20 to i27; the mission data that
// holds them comes with the game data record, so for now nothing changes.
void Cheats_UnlockAllRangs(void*) {
    for (int n = 20; n <= 27; n++) {
        if (Item* item = GetMissionData()->FindItem(((int)'i' << 24) | n)) {
            item->numPurchased++;
        }
    }
}
