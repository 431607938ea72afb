/*
 * Lets props in the level choose the weather and adjust the acoustics when the camera goes under
 * water. At most one weather prop is active: Activate takes over from the previous holder, and
 * Deactivate acts for the holder alone. The weather is reached through optional service entries,
 * each tested before it is called, so a missing one skips that step. The acoustics prop watches
 * for the camera crossing the surface and changes a setting shared by the whole sound system.
 */
#include "game/props/volumes/WeatherProp.h"

#include "engine/core/files/QEIni.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

// Null when no prop drives the weather. Deinit clears it through Deactivate, so it does not
// outlast its prop.
WeatherProp* WeatherProp::activeWeatherProp = nullptr;

namespace {

bool CameraUnderWater() { return gb.pCamera && gb.pCamera->IsUnderwater(); }

void WeatherEnable(bool bOn) {
    if (gEffectServices.WeatherEnable) {
        gEffectServices.WeatherEnable(bOn);
    }
}

} // namespace

// ------------------------------------------------------------------ weather

void WeatherProp::Init() {
    QEProp::Init();
    bWater = bActive = false;
    bTypeKnown = true;
    // A prop whose ini has no "type" line keeps the type that was current at this moment.
    weatherType = gEffectServices.WeatherGetType ? gEffectServices.WeatherGetType() : -1;
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
    SetupRainSoundFader();
}

void WeatherProp::SetupRainSoundFader() {
    rainSound = PXSoundFader{};
    rainSound.Init(1.0f, 1.0f);
    rainSoundEvent = WEATHER_RAIN_SOUND;
}

bool WeatherProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || PropFlagsLoadLine(&flags, line) || line->LoadBool("bWater", &bWater) ||
        line->LoadBool("bActive", &bActive)) {
        return true;
    }
    if (!line->IsField("type")) {
        return false;
    }
    const char* name = line->GetString(0);
    weatherType = name && gEffectServices.WeatherGetTypeByName ? gEffectServices.WeatherGetTypeByName(name) : -1;
    // Both an unknown name and a missing lookup service give -1. The line still counts as read,
    // and the flag then bars the prop from Activate and the type's setup.
    bTypeKnown = weatherType >= 0;
    if (!bTypeKnown) {
        OSReport("props: weather type \"%s\" is unknown; the weather prop does nothing\n", name ? name : "");
    }
    return true;
}

void WeatherProp::LoadDone() {
    QEProp::LoadDone();
    if (bTypeKnown && weatherType >= 0 && gEffectServices.WeatherInitType) {
        gEffectServices.WeatherInitType(weatherType);
    }
}

void WeatherProp::Activate() {
    if (!bTypeKnown || weatherType < 0 || (flags & PROPFLAG_FUNCTIONING)) {
        return;
    }
    PropFlagsSet(&flags, PROPFLAG_FUNCTIONING);
    // The old holder must go before activeWeatherProp changes, since its Deactivate returns early
    // once it is not the holder. It also switches the weather off, so the enable below has to come
    // later.
    if (activeWeatherProp && activeWeatherProp != this) {
        activeWeatherProp->Deactivate();
    }
    activeWeatherProp = this;
    WeatherEnable(true);
    if (gEffectServices.WeatherSetType) {
        gEffectServices.WeatherSetType(weatherType);
    }
}

void WeatherProp::Deactivate() {
    // Keeps a prop that is not the holder from switching off another prop's weather, for instance
    // when it resets with bActive false.
    if (activeWeatherProp != this) {
        return;
    }
    PropFlagsClear(&flags, PROPFLAG_FUNCTIONING);
    WeatherEnable(false);
    activeWeatherProp = nullptr;
}

void WeatherProp::Reset() {
    QEProp::Reset();
    // bActive is the starting state from the ini. Messages that switch the weather do not change
    // it, so a reset returns to the authored choice.
    if (bActive) {
        Activate();
    } else {
        Deactivate();
    }
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
}

void WeatherProp::Update() {
    QEProp::Update();
    UpdateRainSound();
}

void WeatherProp::UpdateRainSound() {
    const u32 mask = bTypeKnown && gEffectServices.WeatherGetEnableMask
                         ? gEffectServices.WeatherGetEnableMask(weatherType)
                         : 0u;
    if (!(mask & WEATHER_RAIN_SOUND_BIT)) {
        return;
    }
    // The camera is tested separately because CameraUnderWater also answers false when there is
    // none.
    const bool bPlay = (flags & PROPFLAG_FUNCTIONING) && gb.pCamera && !CameraUnderWater();
    QEVector3 pos = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    // Called with bPlay false too, so the fader is told to stop. The sound follows the hero, or
    // sits at the origin without one.
    rainSound.Update(rainSoundEvent, true, bPlay, nullptr, &pos, 0, -1);
}

void WeatherProp::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_PLAY_STARTS:
        Reset();
        break;
    case QEPROP_MSG_UPDATE_OFF:
        rainSound.player.Message(message);
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        Deactivate();
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        Activate();
        break;
    default:
        break;
    }
    QEProp::Message(message);
    // Comes after the switch because Activate returns early if PROPFLAG_FUNCTIONING is already
    // set, and this call may change the flags.
    PropFlagsMessage(&flags, message);
}

void WeatherProp::Deinit() {
    rainSound.Reset();
    // The weather is switched off before its type is taken down below.
    Deactivate();
    if (bTypeKnown && weatherType >= 0 && gEffectServices.WeatherDeinitType) {
        gEffectServices.WeatherDeinitType(weatherType);
    }
    QEProp::Deinit();
}

// ------------------------------------------------------------------ acoustics

void EnvironmentFX::Init() {
    QEProp::Init();
    bUnderWater = false;
    savedProperty = ACOUSTIC_DEFAULT;
}

void EnvironmentFX::Deinit() {
    PXSound_SetAcousticProperty(ACOUSTIC_DEFAULT);
    QEProp::Deinit();
}

void EnvironmentFX::Reset() {
    PXSound_SetAcousticProperty(ACOUSTIC_DEFAULT);
    QEProp::Reset();
}

void EnvironmentFX::Update() {
    QEProp::Update();
    const bool bUnder = CameraUnderWater();
    // Acts on the crossing alone. Saving on each update under water would store the underwater
    // setting over the one to restore.
    if (bUnder && !bUnderWater) {
        bUnderWater = true;
        savedProperty = PXSound_GetAcousticProperty();
        PXSound_SetAcousticProperty(ACOUSTIC_UNDER_WATER);
    } else if (!bUnder && bUnderWater) {
        bUnderWater = false;
        PXSound_SetAcousticProperty(savedProperty);
    }
}

void EnvironmentFX::Message(QEMessage* message) {
    if (message->id >= MSG_ENVFX_FIRST && message->id <= MSG_ENVFX_LAST) {
        // The offset from the first id is the property itself: MSG_ENVFX_FIRST + 2 sets property
        // 2.
        PXSound_SetAcousticProperty(message->id - MSG_ENVFX_FIRST);
    }
    QEProp::Message(message);
}
