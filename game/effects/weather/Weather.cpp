/*
 * Keeps a table of weather types and runs the effects of the one that is current. Weather_Init
 * takes the table, Weather_InitType counts a user and makes the type's particle material, and
 * Weather_SetType starts the effects, handing that material on; so a type needs its InitType
 * before its SetType. Weather_Update and Weather_Draw then serve whichever effects are flagged as
 * running. The state is shared by the whole module, and Weather_Install puts the functions into
 * gEffectServices for the rest of the game.
 */
#include "game/effects/weather/Weather.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

// pTypes and ppNames belong to the caller and are only let go of; pEffects is allocated here, one
// entry per type. current is an index into both arrays, or -1 for no weather.
struct WeatherState {
    WeatherInit* pTypes = nullptr;
    int count = 0;
    const char** ppNames = nullptr;
    WeatherEffect* pEffects = nullptr;
    int current = -1;
    bool bEnabled = true;
};

WeatherState gState;

// The particle layer's reference point: the camera position of the first
// weather draw. It stays for later levels; the generator needs only a
// fixed world point.
QEVector3 gReference;
bool gbReferenceSet = false;

// With count at zero, before Weather_Init and after Weather_Deinit, every index fails, so the
// functions that ask this do nothing then.
bool Valid(int type) { return type >= 0 && type < gState.count; }

void DestroyMaterial(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

// Stops what of the type's effects is running.
void ReleaseEffects(int type) {
    // Only flagged effects are stopped, and the flags are cleared afterwards, so a second call
    // does nothing. The user count isn't touched.
    if (!Valid(type) || !gState.pEffects) {
        return;
    }
    WeatherEffect& e = gState.pEffects[type];
    if (e.bRain) {
        e.rain.Deinit();
    }
    if (e.bParticles) {
        e.particles.Deinit();
    }
    if (e.bLightning) {
        e.lightning.Deinit();
    }
    e.bRain = e.bParticles = e.bLightning = false;
}

} // namespace

// -------------------------------------------------------------- rain layer

void Rain::Init(RainInit* settings) {
    // The settings are copied, but the name strings inside are still the caller's.
    init = *settings;
    pModel = init.modelName ? Model::Create(init.modelName) : nullptr;
    pMaterial = init.materialName ? Material::Create(init.materialName) : nullptr;
    alphaScale = 1.0f;
}

void Rain::Deinit() {
    if (pModel) {
        pModel->Destroy();
        pModel = nullptr;
    }
    DestroyMaterial(&pMaterial);
}

void Rain::Update() {
    if (pMaterial) {
        // Multiplying by the frame's time makes the speed a rate per second: 0.6 moves the texture
        // by 0.01 in a frame of 1/60 s.
        pMaterial->ScrollUVOffset(0.0f, init.materialScrollSpeed * gUpdateTimeDelta);
    }
}

// ------------------------------------------------------------- the module

void Weather_Init(WeatherInit* types, int count, const char** names) {
    gState.pTypes = types;
    // A null table counts as empty, whatever count says, so the loops below never read it.
    gState.count = types ? count : 0;
    gState.ppNames = names;
    gState.current = -1;
    gState.bEnabled = true;
    for (int i = 0; i < gState.count; i++) {
        QEParticleGenType& p = types[i].particles;
        // envelopeRows is a float and is cut to a whole number for the call. Types without
        // particles, or without any rows, are left alone.
        if ((types[i].enableMask & WEATHER_PARTICLES) && p.pEnvelope && p.envelopeRows > 0.0f) {
            p.SetEnvelope(p.pEnvelope, (int)p.envelopeRows);
        }
    }
    // The zeroed memory matters: users must start at 0 and the running flags at false.
    gState.pEffects = QEHeap_NewZeroedArray<WeatherEffect>(gState.count);
}

void Weather_Deinit() {
    // The order counts. The running effects stop first, then each type's users are dropped until
    // its count is zero, and only then is the array freed. The plain delete runs no destructors,
    // so anything an effect holds must be gone by then. count is cleared last because
    // Weather_DeinitType checks against it.
    Weather_SetType(-1);
    for (int i = 0; i < gState.count; i++) {
        while (gState.pEffects && gState.pEffects[i].users > 0) {
            Weather_DeinitType(i);
        }
        DestroyMaterial(&gState.pTypes[i].pParticleMaterial);
    }
    ::operator delete(gState.pEffects);
    gState.pEffects = nullptr;
    gState.pTypes = nullptr;
    gState.ppNames = nullptr;
    gState.count = 0;
    gState.bEnabled = false;
}

void Weather_InitType(int type) {
    if (!Valid(type) || !gState.pEffects) {
        return;
    }
    WeatherInit& t = gState.pTypes[type];
    // The test sees the count before it goes up: the first user finds 0 and does the setup, later
    // ones only add themselves.
    if (gState.pEffects[type].users++ > 0) {
        return;
    }
    t.bInUse = 1;
    if ((t.enableMask & WEATHER_PARTICLES) && t.particles.kind == QEPARTICLEGEN_QUAD && t.particles.materialName &&
        !t.pParticleMaterial) {
        t.pParticleMaterial = Material::Create(t.particles.materialName);
    }
}

void Weather_DeinitType(int type) {
    if (!Valid(type) || !gState.pEffects || gState.pEffects[type].users <= 0) {
        return;
    }
    // Only the last user gets past this. With two users the first call leaves 1 and returns; the
    // second reaches 0 and releases.
    if (--gState.pEffects[type].users > 0) {
        return;
    }
    WeatherInit& t = gState.pTypes[type];
    t.bInUse = 0;
    // The effects go before the material, since the particles were given it in Weather_SetType.
    // current isn't changed, but with the flags cleared there is nothing to update or draw until
    // the next Weather_SetType.
    ReleaseEffects(type);
    DestroyMaterial(&t.pParticleMaterial);
}

void Weather_SetType(int type) {
    // Runs even when the same type is set again, so that restarts its effects from their settings.
    ReleaseEffects(gState.current);
    gState.current = Valid(type) ? type : -1;
    if (gState.current < 0 || !gState.pEffects) {
        return;
    }
    WeatherInit& t = gState.pTypes[type];
    WeatherEffect& e = gState.pEffects[type];
    if (t.enableMask & WEATHER_RAIN) {
        e.rain.Init(&t.rain);
        e.bRain = true;
    }
    if (t.enableMask & WEATHER_PARTICLES) {
        e.particles.Init(&t.particles, t.pParticleMaterial);
        e.bParticles = true;
    }
    if (t.enableMask & WEATHER_LIGHTNING) {
        e.lightning.Init(&t.lightning);
        e.bLightning = true;
    }
}

int Weather_GetType() { return gState.current; }

u32 Weather_GetCurrentEnableMask() {
    return gState.bEnabled && Valid(gState.current) ? gState.pTypes[gState.current].enableMask : 0u;
}

// Only pauses updating and drawing. The current type and its effects are kept and carry on when it
// is switched back on.
void Weather_Enable(bool bOn) { gState.bEnabled = bOn; }

bool Weather_GetEnabled() { return gState.bEnabled; }

WeatherEffect* Weather_GetEffect(int type) { return Valid(type) && gState.pEffects ? &gState.pEffects[type] : nullptr; }

void Weather_Update() {
    WeatherEffect* e = gState.bEnabled ? Weather_GetEffect(gState.current) : nullptr;
    if (!e) {
        return;
    }
    if (e->bRain) {
        e->rain.Update();
    }
    if (e->bParticles) {
        e->particles.Update();
    }
    if (e->bLightning) {
        e->lightning.Update();
    }
}

void Weather_Draw(View* view) {
    WeatherEffect* e = gState.bEnabled && view ? Weather_GetEffect(gState.current) : nullptr;
    if (!e) {
        return;
    }
    // The game's camera sets the view's matrix, leaving the look-at
    // position behind: its translation is where the camera is.
    const QEVector3 camera = *view->cameraMatrix.Translation3();
    if (!gbReferenceSet) {
        gReference = camera;
        gbReferenceSet = true;
    }
    // The rain layer draws nothing.
    GameCameraBase* gameCamera = gb.GetCamera();
    if (e->bParticles && gameCamera) {
        const bool bPlankton = (gState.pTypes[gState.current].enableMask & WEATHER_PLANKTON) != 0;
        // Plankton particles show only while the camera is underwater, all other kinds only while
        // it is above: the two flags have to agree.
        if (gameCamera->IsUnderwater() == bPlankton) {
            e->particles.Draw(view, camera, gReference);
        }
    }
    if (e->bLightning) {
        e->lightning.Draw(view);
    }
}

// The next draw with weather running takes the camera's position then as the new reference.
void Weather_ForgetReference() { gbReferenceSet = false; }

void Weather_Install() {
    EffectServices& s = gEffectServices;
    // Setup, teardown, lookup by name and the mask go to the WeatherTypes functions; the rest are
    // this module's own. The mask entry is thus not Weather_GetCurrentEnableMask.
    s.WeatherTypesInit = WeatherTypes_Init;
    s.WeatherTypesDeinit = WeatherTypes_Deinit;
    s.WeatherGetTypeByName = WeatherTypes_GetWeatherType;
    s.WeatherInitType = Weather_InitType;
    s.WeatherDeinitType = Weather_DeinitType;
    s.WeatherUpdate = Weather_Update;
    s.WeatherDraw = Weather_Draw;
    s.WeatherGetType = Weather_GetType;
    s.WeatherSetType = Weather_SetType;
    s.WeatherIsEnabled = Weather_GetEnabled;
    s.WeatherEnable = Weather_Enable;
    s.WeatherGetEnableMask = WeatherTypes_GetEnableMask;
}
