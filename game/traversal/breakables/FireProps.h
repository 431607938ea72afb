// The fire props.
//
// The burnable prop is scenery that fire burns away: a fire boomerang, an
// ability-0x40 boomerang from stone level 2, or a fire ring. It stops
// colliding at once and fades over two seconds while flames rise from its
// whole box, and is then gone for the rest of the level.
//
// The torch flickers, lights the hero while it burns and crackles. Hits
// make it wobble through four swings; ice (or the mech's freezing punch)
// near the flame puts it out for 300 frames, fire near a dark flame
// relights it.
//
// The fire wall blocks a way until the mech's freezing weapon wears its
// strength out (it regrows over 6 s); it then fades over a second, sends
// OnExtinguish and disables itself. Activated, it fades back in.
//
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/flow/messages/EventMessage.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/props/base/GameProp.h"

class Material;


class BurnableProp : public GameProp {
public:
    enum { SND_IGNITE = 37, SND_BURNING = 228, MSG_STOP_SOUNDS = -4 };
    static constexpr float kBurnTime = 2.0f;
    static constexpr float kFlamesPer200 = 30.0f; // a second, per 200 units of box corner
    static constexpr float kBoxSpread = 0.65f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    bool IsLit() const { return burnEnd > 0.0f; }

    QEProp* pFire;
    f32 burnEnd;
    f32 emitInterval;
    f32 nextEmit;
    u8 bVisible;
    PXSoundFader burning;

private:
    void Ignite();
    void Emit();
    QEVector3 BoxCentre();
};

class TorchDescriptor : public GamePropDescriptor {
public:
    enum { RANG_HIT_SOUND = 229 };
    void Init() override;
};

class Torch : public GameProp {
public:
    enum TorchState { STILL = 1, WOBBLING = 2 };
    enum { PUNCH_FREEZE = 3, OUT_FRAMES = 300, SND_CRACKLE = 227, MSG_STOP_SOUNDS = -4 };
    static constexpr float kReach = 70.0f;
    static constexpr float kEmitInterval = 0.148f;
    static constexpr float kLightRadius = 500.0f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    void SetState(TorchState s, int force);
    void Hit();
    void EmitFire();
    void UpdateSound();

    QEVector3 baseRot;
    QEVector3 curRot;
    QEVector3 flamePos;
    f32 swingSpeed;
    s32 swingPhase;
    s32 swingCount;
    f32 nextEmit;
    s32 extinguished; // frames
    s32 torchState;
    u8 bBurning;
    QEProp* pFire;
    s32 flameRef;
    Material* pMaterial;
    PXSoundPlayer crackle;

private:
    void StartSwing();
    void TakeFlamePos();
    void ApplyRotation();
    bool NearFlame(const QEVector3* at) const;
};

class FireWallPropDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    int sndExtinguish;
};

class FireWallProp : public GameProp {
public:
    enum { PUNCH_FREEZE = 3, BURNING = 0, FADING = 1 };
    static constexpr float kWear = 0.3f;    // strength a second of steady freezing
    static constexpr float kRegrow = 6.0f;  // seconds from nothing to full

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Reset() override;
    void PropUpdate() override;
    void Activate() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    FireWallPropDescriptor* GetDescriptor() const { return (FireWallPropDescriptor*)pDescriptor; }

    s32 fadeState;
    f32 strength;
    f32 alpha;
    f32 targetAlpha;
    EventMessage onExtinguish;

private:
    void GoOut();
};
