// The weather: a level's ambient falling particles about the camera (rain,
// snow, plankton under water), the rain layer's scrolling material and the
// distant lightning flashes. The types are read once per level from
// "weather.ini" into one block (WeatherTypes_*); one type at a time is
// current (Weather_*). Weather zone props count users of the types they
// name and switch the current one; the hero's effects read the current
// enable mask.
//
// Main thread only.
#pragma once

#include "engine/render/effects/QEParticleGen.h"
#include "game/effects/weather/Lightning.h"

class Material;
class Model;
class QEIni;
class View;

enum {
    WEATHER_LIGHTNING = 1u << 0,
    WEATHER_RAIN = 1u << 1,
    WEATHER_PARTICLES = 1u << 2,
    WEATHER_RAIN_SOUND = 1u << 24,
    WEATHER_SNOW_EFFECTS = 1u << 25,
    WEATHER_PLANKTON = 1u << 26,
};

// Names in the table are cut to this many characters (plus a terminator).
enum { WEATHER_NAME_LENGTH = 32 };

struct RainInit {
    f32 alpha;
    const char* modelName;
    QEVector4 colour;
    const char* materialName;
    f32 materialScrollSpeed; // V a second
};

struct WeatherInit {
    u32 enableMask;
    QEParticleGenType particles;
    RainInit rain;
    LightningInit lightning;
    u8 bInUse;
    Material* pParticleMaterial; // quad particles, while the type has users
    // The block names the second pass read, resolved afterwards.
    char modelListName[WEATHER_NAME_LENGTH + 1];
    char envelopeName[WEATHER_NAME_LENGTH + 1];
};

// The rain layer: its model is loaded but never drawn (the particles are the
// visible rain); only its material's scroll runs.
class Rain {
public:
    void Init(RainInit* settings);
    void Deinit();
    void Update();
    void Draw(View*, bool) {}

    RainInit init;
    Model* pModel;
    Material* pMaterial;
    f32 alphaScale;
};

// Reads "weather.ini" (no file: no types) and starts the module over it.
void WeatherTypes_Init();
// The same over an ini already open (the file's reader and the tests').
// False when the two passes disagree (a data fault, reported); the types
// read up to there are kept.
bool WeatherTypes_InitFromIni(QEIni* ini);
void WeatherTypes_Deinit();
// Case-insensitive, on the first 32 characters; -1 when none.
int WeatherTypes_GetWeatherType(const char* name);
// 0 for a type that is not in the table.
u32 WeatherTypes_GetEnableMask(int type);
int WeatherTypes_GetCount();
WeatherInit* WeatherTypes_Get(int type);

void Weather_Init(WeatherInit* types, int count, const char** names);
void Weather_Deinit();
void Weather_InitType(int type);
void Weather_DeinitType(int type);
void Weather_SetType(int type);
int Weather_GetType();
u32 Weather_GetCurrentEnableMask();
void Weather_Enable(bool bOn);
bool Weather_GetEnabled();
void Weather_Update();
void Weather_Draw(View* view);

// A type's running effects, for the tests and the benchmark (null for a
// type not in the table).
struct WeatherEffect {
    s32 users;
    QEParticleGen particles;
    Rain rain;
    Lightning lightning;
    // Which of the three are running.
    bool bParticles, bRain, bLightning;
};
WeatherEffect* Weather_GetEffect(int type);

// Fills the weather entries of gEffectServices.
void Weather_Install();
// Forgets the particle layer's reference point: the next weather draw takes
// its camera position again, as the first draw of a fresh process does.
void Weather_ForgetReference();
