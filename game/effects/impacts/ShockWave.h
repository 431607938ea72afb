// Up to four expanding ground rings at once from one prop: a dust wave
// whose rim follows the ground, a camera-facing warp disc, optionally the
// engine's screen distortion ring, and a hurt for a hero standing inside
// the ring's front. Callers keep a pointer to the level's "ShockWave" prop.
//
// Main thread only.
#pragma once

#include "engine/render/model/BoundingVolume.h"
#include "framework/PXProp.h"
#include "game/flow/messages/EventMessage.h"

class ShockWave : public PXProp {
public:
    enum { SLOTS = 4, RIM_NODES = 4 };
    static constexpr f32 SPEED = 1200.0f;        // units a second
    static constexpr f32 MODEL_RADIUS = 500.0f;  // the dust wave as built
    static constexpr f32 KNOCK_BACK = 205.0f;

    struct Slot {
        bool bActive;
        f32 maxRadius;
        f32 spin; // radians
        f32 radius;
        Model* pModel;
        s32 rootNode;
        s32 rimNodes[RIM_NODES]; // north, east, south, west
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    // The slot used, -1 when all four are busy. The flags belong to the
    // prop: every running wave takes them.
    int Start(QEVector3 position, float startRadius, float maxRadius, bool shown, bool hurtA, bool hurtB,
              bool distortion);
    // The event sent when a wave hits the hero; the prop is not used.
    void SetMessage(int targetId, int messageId, QEProp* prop);
    // 0 when the slot is not running.
    float GetCurrentShockWaveRadius(int slot) const;
    // The root scaled to the radius and the rim nodes on the ground.
    void UpdateShockWave(int slot);

    Slot slots[SLOTS];
    BoundingVolume modelVolume; // the dust wave's as loaded
    BoundingVolume volume;      // grown with the largest wave
    s32 count;
    EventMessage hitEvent;
    Model* pWarp;
    bool bShown;
    bool bHurtA;
    bool bHurtB;
    bool bDistortion;
    Matrix matrix;

private:
    void HurtHero(const QEVector3& d);
};

// The entry of gPropEffectServices.
void ShockWave_ServiceStart(QEProp* shockWave, const QEVector3& pos, float startRadius, float endRadius, bool shown,
                            bool hurtA, bool hurtB, bool distortion);
