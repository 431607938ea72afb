/*
 * Plays landing and positional sounds for the air states and forwards their speed-line and camera
 * requests.
 */
#include "game/hero/states/ZuAirTools.h"

#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/hero/HeroNeighbours.h"

namespace {
enum { SOUND_LANDING = 5, LANDING_VOLUME = 255 };
const u32 kWaterMaterial = 0x200;
} // namespace

void ZuAir_SpeedLines(Zu* zu, bool bOn) {
    // Needs both the effects prop and a registered callback; otherwise the request is dropped.
    if (zu->pEffectsProp && gHeroEffects.SpeedLines) {
        gHeroEffects.SpeedLines(zu, bOn);
    }
}

void ZuAir_Sound3d(Zu* zu, int event, u32 material) {
    QEVector3 at = zu->GetPos();
    PXSound_Play3d(event, &at, material);
}

void ZuAir_LandingSound(Zu* zu) {
    // Water takes precedence: inside a volume the floor's ID is not read.
    const u32 material = PXWaterVolume::IsWithin(zu->GetPos(), nullptr, nullptr) ? kWaterMaterial : zu->GetFloorID();
    PXSound_Play(SOUND_LANDING, material, LANDING_VOLUME);
}

void ZuAir_LandedCamera(Zu* zu) {
    ZuAir_Camera(zu, MSG_GC2_LAUNCH_OFF);
    ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_OFF);
}
