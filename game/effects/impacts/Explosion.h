// The game's one explosion: a pooled prop that shows for two seconds a
// flash, six billowing clouds, five to eight flame tendrils and a growing
// ring, bangs and shakes the cameras. Callers fill an ExplosionInit and
// spawn it through the level's "Explosion" type (gb.pExplosionDesc); far
// from the camera the type may set off a cheaper low-detail prop instead.
// It deals no damage: callers send their own messages.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/props/base/PropEffects.h"

class Material;
class Model;

// ExplosionInit::flags.
enum : u32 {
    EXPLOSION_SHAKE = 1,
    EXPLOSION_OWNED_VOICE = 2,  // stops the last owned bang, never rate-limited
    EXPLOSION_RANGED = 4,       // full only within lowDetailRange of the camera
    EXPLOSION_LOW_DETAIL = 8,   // the low-detail prop whatever the distance
    EXPLOSION_FULL_DETAIL = 16, // full whatever else is set
};

class ExplosionDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // The engine keys, then "lowDetailPropName" and "lowDetailRange".
    bool LoadLine(QEIniLine* line) override;

    // The first free instance explodes with the request; false (nothing
    // shown or heard) when every instance is busy.
    bool Spawn(ExplosionInit* request);
    // Every instance, busy or free, back to the pool; a global type also
    // stops its owned voice.
    void ResetAll();
    void StopRumble();

    f32 nextSoundTime; // level clock before which a plain bang stays silent
    s32 ownedVoice;
    char lowDetailPropName[NAME_LENGTH]; // "" none
    f32 lowDetailRange;
};

class Explosion : public QEProp {
public:
    enum { CLOUDS = 6, TENDRILS = 10 };
    static constexpr f32 LIFE = 2.0f;
    static constexpr f32 SHAKE_TIME = 0.25f;

    struct Cloud {
        // Random draws: two boxes, then per axis a float and a coin, then
        // two floats (replays depend on the order).
        void Setup(const QEVector3& centre, float s);
        void Update(float s, float brightness);

        QEVector3 rotation;
        QEVector3 angularVelocity; // radians per frame
        QEVector3 position;
        f32 size;
        f32 targetSize;
        Model* pModel;
    };

    struct Tendril {
        void Setup(float yaw, const QEVector3& centre);
        void Update(float s, const QEVector3& centre, float brightness);
        void Place(float s, const QEVector3& centre);

        Model* pModel;
        f32 pitch, yaw, roll;
        f32 size;
        f32 sizeRate;
        f32 targetSize;
        f32 startDelay; // seconds
        f32 rollSpeed;  // radians per frame
    };

    void Init() override;
    // The material, seventeen models, and the low-detail prop asked for.
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    // -4 ends the camera shake.
    void Message(QEMessage* message) override;

    void Explode(ExplosionInit* request);
    void PlayExplosionSound(ExplosionInit* request);
    // Removes the shake from the cameras once per registration.
    void StopRumble();

    ExplosionDescriptor* GetDescriptor() const { return (ExplosionDescriptor*)pDescriptor; }

    Material* pMaterial;
    f32 scale;
    QEVector3 position;
    f32 age;
    Cloud clouds[CLOUDS];
    Model* pRing;
    Tendril tendrils[TENDRILS];
    s32 tendrilCount;
    f32 flashSize;
    f32 flashBrightness;
    f32 ringScale;
    QEVector3 ringRotation;
    bool bDrawRing;
    bool bShakeStopped;
    QEProp* pLowDetail;
    Matrix matrix; // the prop's matrix when the ring model is missing

private:
    void ExplodeFull(ExplosionInit* request);
    void ExplodeLowDetail(ExplosionInit* request);
    bool WantsFullDetail(const ExplosionInit* request) const;
};

// Through the level's type, for the areas below (gPropEffectServices).
void Explosion_ServiceSpawn(QEPropDescriptor* explosionType, const ExplosionInit& request);
// The common request (flags 5 and the extra sound) of that scale through
// the level's type; the instance, null when none was free or the level has
// no type.
QEProp* Explosion_SpawnAt(const QEVector3& pos, QEProp* cause, int sound, float scale);
