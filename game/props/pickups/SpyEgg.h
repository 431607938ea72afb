// A hovering surveillance camera built on the crate: it sways and bobs,
// blinks its eye, puffs smoke from its propeller and turns its camera head
// toward a hero within 400 units. Boomerangs without the earth ability
// knock it about (sparks, a spin) before the crate decides whether it
// breaks. While it is in play the game camera may lock on to it.
//
// Main thread only.
#pragma once

#include "game/props/pickups/Crate.h"

class Material;

class SpyEggDescriptor : public CrateDescriptor {
public:
    enum { NAME_LENGTH = 32, HIT_SOUND = 29, EARTH_HIT_SOUND = 12 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    char eyeMaterial[NAME_LENGTH];
};

class SpyEgg : public Crate {
public:
    static constexpr f32 kTrackRange = 400.0f;
    static constexpr f32 kSparkSeconds = 1.333f;
    static constexpr f32 kSpinDecayPerFrame = 0.97f;
    static constexpr f32 kGrowRate = 1.5f;
    static constexpr f32 kSmokeGap = 0.5f;

    void Init() override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Shatter(bool slowSpin) override;
    void Respawn() override;

    SpyEggDescriptor* GetDescriptor() const { return (SpyEggDescriptor*)pDescriptor; }
    // The eye's texture offset on that frame count: a double blink every
    // 120 frames.
    static float EyeOffset(int frame);

    QEProp* pSmoke;
    Material* pEyeMaterial;
    QEProp* pSparks;
    Matrix cameraMatrix;
    QEVector3 cameraOrigin;
    QEVector3 rotation;
    QEVector3 cameraAngles;
    QEVector3 propellerOrigin;
    f32 sparkTime;
    f32 spinSpeed; // radians per frame
    f32 smokeTimer;
    f32 targetYaw;
    f32 targetPitch;
    s32 frameCounter;
    bool bTargetChosen;
    s32 cameraSubObject;

private:
    void SendLockOn(bool bAdd);
    void UpdateLook();
    void UpdateEye();
    void HitByBoomerang(QEMessage* message);
};
