// Fuzzes the vehicle and speed-pad readers: every section of any ini (text
// when the first byte is '#', else a compiled image) is read as a vehicle
// type and a boost pad, the section's sub-lines as one placement of each
// (missing or unknown names, zero and negative numbers). Each vehicle is
// switched on, driven with the throttle and the stick, boosted, asked its
// speed and switched off while it updates; each pad is asked about points
// near it. No matrix or velocity may hold a NaN, and the type's MaxSpeed
// stays above 0.
// Seeds: tests/fuzz/FuzzSeedsProps.cpp (VehicleDescriptorSeeds).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/land/SpeedPowerup.h"
#include "game/vehicles/land/Vehicle.h"
#include "game/vehicles/land/VehicleMessages.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckMatrix(const QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Check(!std::isnan(v));
        }
    }
}

void Drive(Vehicle* v) {
    Check(v->GetDescriptor()->pPhysics->maxSpeed > 0.0f);
    PXInput input;
    input.Init(INPUT_PAD0);
    v->pInput = &input;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    for (int frame = 0; frame < 24; frame++) {
        input.controls[Vehicle::CONTROL_ACCELERATE] = frame < 12 ? 1.0f : 0.0f;
        input.controls[Vehicle::CONTROL_BRAKE] = frame >= 16 ? 1.0f : 0.0f;
        input.leftStickX = (frame % 5) * 0.5f - 1.0f;
        input.leftStickMagnitude = std::fabs(input.leftStickX);
        if (frame == 6) {
            SpeedPowerupEffectActive boost;
            boost.Init(0.35f, QEVector(0.0f, 0.0f, -1.0f), 1.0f);
            v->Message(&boost);
        }
        gUpdateTimeDelta = frame == 9 ? 0.0f : 1.0f / 60.0f; // a frame of no time
        gb.gameTime += gUpdateTimeDelta;
        v->Update();
        GetSpeedMsg speed;
        v->Message(&speed);
        Check(!std::isnan(speed.velocity.x) && !std::isnan(speed.velocity.y) && !std::isnan(speed.velocity.z));
        Check(speed.bProtected == 0);
        CheckMatrix(v);
    }
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    Check(v->bControlsSetUp == 0);
    v->pInput = nullptr;
    gUpdateTimeDelta = 1.0f / 60.0f;
}

void Ask(SpeedPowerup* pad) {
    for (int i = 0; i < 4; i++) {
        IsWithInMessage q{};
        q.base.id = MSG_IS_WITHIN;
        q.position = QEVector(i * 10.0f, 0.0f, -i * 10.0f);
        pad->Message(&q.base);
        Check(!q.bAnswer || q.kind == SpeedPowerup::OBSTRUCTION_KIND_SPEED);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "vehicles.ini", 4, [](QEIni* ini, QEIniLine* l) {
        FuzzPropEx_ReadOne<VehicleDescriptor, Vehicle>(ini, l, [](Vehicle* v) { Drive(v); });
        FuzzPropEx_ReadOne<GamePropDescriptor, SpeedPowerup>(ini, l, [](SpeedPowerup* p) { Ask(p); });
        for (int i = 0; i < 2; i++) {
            gb.pPlayerVehicles[i] = nullptr;
        }
    });
}
