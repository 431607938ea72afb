// The weather module is two types, "rain" (with its rain sound) and
// "clear": the demo scenery's rain shows while the weather is on at "rain"
// and hides otherwise; a name no type has answers -1.
#include "engine/core/QEString.h"
#include "game/demo/DemoScenery.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"

namespace {

enum { WEATHER_TYPE_RAIN = 0, WEATHER_TYPE_CLEAR = 1 };

// The demo's rain falls from the start, as the scenery had it before any
// weather prop.
struct StandInWeather {
    bool bOn = true;
    int type = WEATHER_TYPE_RAIN;
} gWeather;

void ShowRain() { gbDemoRainShown = gWeather.bOn && gWeather.type == WEATHER_TYPE_RAIN; }

int Weather_GetTypeByName(const char* name) {
    if (!Str_CompareIgnoreCase(name, "rain")) {
        return WEATHER_TYPE_RAIN;
    }
    return !Str_CompareIgnoreCase(name, "clear") ? WEATHER_TYPE_CLEAR : -1;
}

void Weather_SetType(int type) {
    if (type == WEATHER_TYPE_RAIN || type == WEATHER_TYPE_CLEAR) {
        gWeather.type = type;
        ShowRain();
    }
}

void Weather_Enable(bool bOn) {
    gWeather.bOn = bOn;
    ShowRain();
}

} // namespace

void StandInProps_Install() {
    gWeather = StandInWeather{};
    ShowRain();
    EffectServices& e = gEffectServices;
    e.WeatherGetTypeByName = Weather_GetTypeByName;
    e.WeatherInitType = [](int) {};
    e.WeatherDeinitType = [](int) {};
    e.WeatherGetType = [] { return gWeather.type; };
    e.WeatherSetType = Weather_SetType;
    e.WeatherIsEnabled = [] { return gWeather.bOn; };
    e.WeatherEnable = Weather_Enable;
    e.WeatherGetEnableMask = [](int type) { return type == WEATHER_TYPE_RAIN ? 1u << 24 : 0u; };
}
