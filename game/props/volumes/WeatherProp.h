// Level props that switch global settings: the weather prop makes its
// weather type the level's while it is functioning (one at a time) and
// plays the type's rain sound while the camera is above water; the
// environment prop sets the sound layer's acoustic environment by message
// and swaps in the under-water one while the camera is under water.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSoundPlayer.h"

enum {
    WEATHER_RAIN_SOUND_BIT = 1u << 24,
    WEATHER_RAIN_SOUND = 522,
};

class WeatherProp : public QEProp {
public:
    void Init() override;
    // The engine keys, the flag keys, "bWater", "bActive", then "type"
    // (the type name is the line's first word).
    bool LoadLine(QEIniLine* line) override;
    // Registers as a user of its type (a known type only).
    void LoadDone() override;
    void Deinit() override;
    // Active when "bActive" was set, else inactive.
    void Reset() override;
    void Update() override;
    // 133 resets, -4 stops the rain, 267 deactivates, 268 activates; then
    // the engine's and the flag messages.
    void Message(QEMessage* message) override;

    // Only when not functioning: the weather on, at this prop's type, and
    // any other active prop off.
    void Activate();
    // Only when this prop is the active one: the weather off.
    void Deactivate();
    void SetupRainSoundFader();
    void UpdateRainSound();

    // The class statics back to an empty level; as a level loads.
    static void ClearStatics() { activeWeatherProp = nullptr; }

    bool bWater;
    bool bActive;
    // False when "type" named no type: the prop then never touches the
    // weather.
    bool bTypeKnown;
    int weatherType;
    PXSoundFader rainSound;
    int rainSoundEvent;

    static WeatherProp* activeWeatherProp;
};

// Acoustic properties of the sound layer.
enum {
    ACOUSTIC_DEFAULT = 0,
    ACOUSTIC_UNDER_WATER = 1,
    ACOUSTIC_CAVE = 2,
    ACOUSTIC_CITY = 3,
    ACOUSTIC_SEWER_PIPE = 4,
    ACOUSTIC_TUNNEL = 5,
};

class EnvironmentFX : public QEProp {
public:
    enum { MSG_ENVFX_FIRST = 348, MSG_ENVFX_LAST = 353 };

    void Init() override;
    void Deinit() override;
    void Reset() override;
    // Under water: the property in force is kept and the under-water one
    // set; surfacing puts the kept one back.
    void Update() override;
    // 348 to 353 set properties 0 to 5 at once.
    void Message(QEMessage* message) override;

    bool bUnderWater;
    int savedProperty;
};
