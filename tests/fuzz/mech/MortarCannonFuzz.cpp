// Fuzzes the manned cannon's type and placement: any ini (text when the
// first byte is '#', else a compiled image) is read as cannon type
// sections (clamps of any sign, "maxHealth" of any value, absent models,
// nodes and points, the control-text block, the mortar keys), and each
// section's sub-lines place one cannon (the once-flags, the events,
// "hitDelayTime"). Each cannon is manned by "FunctionOn", fired by taps
// and holds of "throw", knocked and shot, told of cutscenes, left and
// manned again, killed and taken down. Whatever is read, "maxHealth" is at
// least 1, health stays within 0 and "maxHealth", the meter is a number,
// the power state is 0 to 3, the charge never falls below 0 and at most
// two beams live.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/HudMeters.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/props/base/PropMessages.h"

namespace {

PXInput gPad;

void CheckCannon(MortarCannon* c) {
    const int most = c->GetDescriptor()->maxHealth;
    Fuzz_Check(most >= 1);
    const int h = c->GetHealth();
    Fuzz_Check(h >= 0 && h <= most);
    Fuzz_Check(!c->pMeter || std::isfinite(c->pMeter->value));
    Fuzz_Check(c->lasers.powerState >= 0 && c->lasers.powerState <= 3);
    Fuzz_Check(c->lasers.chargeTimer >= 0.0f);
    Fuzz_Check(!c->lasers.pBeams || c->lasers.pBeams->GetLiveCount() <= 2);
}

void Frame(MortarCannon* c, bool bThrow) {
    gPad.prevControls[ZU_THROW] = gPad.controls[ZU_THROW];
    gPad.controls[ZU_THROW] = bThrow ? 1.0f : 0.0f;
    gb.gameTime += gUpdateTimeDelta;
    c->Update();
    CheckCannon(c);
}

void Play(MortarCannon* c) {
    const int messages[] = {MSG_CUTSCENE_START_ALT, MSG_CUTSCENE_START, MSG_CUTSCENE_STOP, MSG_KNOCK,
                            MortarCannon::MSG_FUNCTION_OFF, MortarCannon::MSG_FUNCTION_ON, MortarCannon::MSG_DIE};
    for (int round = 0; round < 3; round++) {
        c->SimpleMessage(MortarCannon::MSG_FUNCTION_ON);
        for (int frame = 0; frame < 40; frame++) {
            // Taps, then a hold.
            Frame(c, frame < 20 ? frame % 4 == 0 : true);
            if (frame % 8 == 7) {
                HitByProjectileMessage shot;
                shot.bOwnedByHero = (u8)(frame & 1);
                c->Message(&shot);
                KnockMessage knock;
                gb.gameTime += 2.5f;
                c->Message(&knock);
                CheckCannon(c);
            }
        }
        c->SimpleMessage(messages[round * 2 % 7]);
        c->SimpleMessage(messages[(round * 2 + 1) % 7]);
        Frame(c, false);
    }
    c->SimpleMessage(MortarCannon::MSG_DIE);
    for (int frame = 0; frame < 3; frame++) {
        Frame(c, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "cannon.ini", 4, [](QEIni* ini, QEIniLine* l) {
        gPad.Init(INPUT_PAD0);
        gb.inputs.pGlobalInput = &gPad;
        FuzzPropEx_ReadOne<MortarCannonDescriptor, MortarCannon>(ini, l, [](MortarCannon* c) { Play(c); });
        gb.inputs.pGlobalInput = nullptr;
    });
}
