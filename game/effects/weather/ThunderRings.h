// The lightning rings of the area-effect family. ThunderRingEffect follows
// a moving position (a race weapon): a flat ring grows to its radius,
// holds half a second and shrinks for one, striking the props it reaches
// with the descriptor's two shared bolts while a crackle loops.
// ThunderRingEffect2 is the lightning boomerang's strike: for two seconds a
// camera-facing ring of light grows from 100 above the impact, a flash
// pulses and arcs leap every 0.3 s; each prop reached gets the attack and
// an arc of its own; then it shrinks for a quarter of a second. Its arcs
// are the one shared ElectricArcs prop.
//
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/effects/areas/AreaEffect.h"

class ElectricArcs;
class LightningProp;
class Material;

class ThunderRingEffectDescriptor : public AreaEffectDescriptor {
public:
    enum { MSG_RESET = 276 };

    void Init() override;
    // Makes the two bolts from "LightningEffectProp", shaped and disabled
    // (the rings draw them).
    void LoadDone() override;
    // A free ring following position (which must outlive it), or null.
    QEProp* Spawn(QEVector3* position, const QEVector3& up, float maxRadius, float speed, QEProp* boomerang);
    // 276 to every instance: each stops at once, idle.
    void Reset();

    LightningProp* pSmallBolt;
    LightningProp* pBigBolt;
};

class ThunderRingEffect : public AreaEffect {
public:
    enum { SOUND_BOOMERANG = 60, SOUND_START = 417, SOUND_LOOP = 418, SOUND_CRACK = 1112 };
    static constexpr f32 HOLD_TIME = 0.5f;
    static constexpr f32 FADE_TIME = 1.0f;
    static constexpr f32 BIG_BOLT_HEIGHT = 1000.0f;

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    // -4 stops the loop; 276 also lets go of the followed position (its
    // owner resets with the ring) and of the loop.
    void Message(QEMessage* message) override;
    void ResetData() override;

    QEProp* Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed, QEProp* boomerang,
                  bool pause);
    void ExpandingEnter() override;
    void ExpandingUpdate() override;
    void SecondExpandingEnter() override { timer = HOLD_TIME; }
    void SecondExpandingUpdate() override;
    void FadeoutEnter() override;
    void FadeoutUpdate() override;
    void SendAttackMessage(AreaEffectTargetInfo* target) override;
    void Destroy();

    ThunderRingEffectDescriptor* GetDescriptor() const { return (ThunderRingEffectDescriptor*)pDescriptor; }

    QEVector3* pFollowed;
    PXSoundFader fader;
    bool bPlay;
    f32 timer;

private:
    void PlaceModel();
};

class ThunderRingEffect2Descriptor : public AreaEffectDescriptor {
public:
    void Init() override;
    void Deinit() override;
    // Makes the shared arcs prop from "ElectricArcs".
    void Resolve() override;
    QEProp* Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius, QEProp* boomerang);

    Material* pFlashMaterial;
    Material* pRingMaterial;
    ElectricArcs* pArcs;
};

class ThunderRingEffect2 : public AreaEffect {
public:
    static constexpr f32 MAX_THUNDER_RING2_FLASH_TIME = 0.25f;
    static constexpr f32 MAX_THUNDER_RING2_TIME = 2.0f;
    static constexpr f32 MAX_THUNDER_RING2_ZAP_SPAWN_TIME = 0.3f;
    static constexpr f32 MAX_THUNDER_RING2_SHRINK_TIME = 0.25f;
    static constexpr f32 ORIGIN_HEIGHT = 100.0f;
    static constexpr f32 ZAP_LENGTH = 1500.0f;
    enum { PHASE_IDLE, PHASE_GROWING, PHASE_SHRINKING };

    void Init() override;
    void Update() override;
    void Draw() override;
    void SetDefaults();
    QEProp* Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius, QEProp* boomerang);
    void SendAttackMessage(AreaEffectTargetInfo* target) override;
    void UpdateZapArcs();
    void DrawFlash();
    void DrawRing();
    // Stops the arcs of every ring: they share one arcs prop.
    void Destroy();

    ThunderRingEffect2Descriptor* GetDescriptor() const { return (ThunderRingEffect2Descriptor*)pDescriptor; }

    f32 flashTimer;
    f32 totalTimer;
    f32 zapTimer;
    bool bTargetsGathered;
    QEVector3 origin;
    QEVector3 up;
    QEVector3 flashRotation;
    f32 flashLevel;
    s32 phase;
    s32 loopVoice;
};

// The boomerang's lightning strike: a ring of the level's "ThunderRing2"
// (GameGlobals), null when the level has none or none is free.
QEProp* ThunderRing2_ServiceSpawn(const QEVector3& centre, const QEVector3& up, float radius, QEProp* boomerang);
