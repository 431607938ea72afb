// One boomerang prop. Each hand's weapon (BoomerangManager.h) creates its
// kind's ammunition count of them and keeps them queued; a boomerang is
// unloaded (not shown), loaded (held, following the hand) or fired
// (flying, then caught back into the queue). The scene neither updates it
// (layer flag 0x4) nor draws it: its weapon does both. Main thread only.
#pragma once

#include "engine/core/QEProp.h"
#include "framework/PXSoundPlayer.h"
#include "game/flow/services/Tools.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangSounds.h"

class BoomerangWeapon;
class PXInput;
struct BoomerangMessage;

// Messages the boomerang answers besides the engine's.
enum {
    MSG_RANG_UNDER_WATER = 183,      // the hero went under water
    MSG_RANG_LEFT_WATER = 184,       // the hero left the water
    MSG_RANG_CRITTER_COLLIDE = 111,  // RangCritterCollideMessage
};

class Boomerang : public QEProp {
public:
    enum State { STATE_UNLOADED = 0, STATE_LOADED = 1, STATE_FIRED = 2 };
    enum Flags : u32 {
        FLAG_UNHOOK = 0x1,
        FLAG_SCALE_WITH_DISTANCE = 0x2,
        FLAG_CATCH_STARTED = 0x4,
        FLAG_RETURNING = 0x8,
        FLAG_LOCKED = 0x10,
        FLAG_ROPE_SOUND = 0x20,
        FLAG_THROW_SOUND = 0x40,
        FLAG_FROM_WATER = 0x80,
        FLAG_DEFLECT = 0x100,
        FLAG_NEW_THROW_SOUND = 0x200,
        FLAG_TOUCHED_CRITTER = 0x400,
        FLAG_STEER_DEFLECT = 0x800,
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* m) override;

    // Called by the weapon.
    void Setup(BoomerangWeapon* weapon, bool bScaleWithDistance);
    virtual void Load();
    virtual void Unload();
    virtual bool Fire(QEVector3* dir, QEVector3* target);
    // The weapon's catch: Reset.
    virtual void Deactivate();
    virtual void InitLoaded();
    virtual void UpdateLoaded();
    virtual void InitFired();
    virtual void UpdateFired();
    virtual void UpdateParticleEffect();
    void UpdateTrail();
    void UpdateColor();
    void SendOpalCollectMessage();
    void UpdateCameraInfo();
    void ClearData();

    // Sounds (BoomerangSounds.h chooses them).
    void UpdateThrowSound();
    void CatchSound();
    void UpdateRopeSounds();
    void PlayHitSound(BoomerangMessage* m);
    void PlayDeflectSound(int materialFlags);

    // Shadow shown (the weapon's SetShadow, ShowShadow).
    void SetShadow(bool bOn);

    const QEVector3& GetCatchPos() const;
    const QEVector3& GetRopeStartPos() const { return GetCatchPos(); }
    const QEVector3& GetRopeEndPos() const { return pos; }
    int GetSide() const;
    QEProp* GetOwnersQEProp() const;
    BoomerangDescriptor* GetDescriptor() const { return (BoomerangDescriptor*)pDescriptor; }
    bool GetBoolFlag(u32 mask) const { return (flags & mask) != 0; }
    // The last frame's displacement, not per second.
    QEVector3 GetVelocity() const { return pos - oldPos; }
    int GetState() const { return state; }
    // A fired boomerang's position moves with the hero's teleport.
    void Teleport(const QEVector3& offset);
    // Flips the model's Y axis (the left hand's boomerang is drawn
    // mirrored).
    void MirrorModel();

    static BoomerangSounds sounds;

    QEVector3 pos = {};
    QEVector3 oldPos = {};
    QEVector3 startPos = {};
    QEVector3 dir = {};
    QEVector3 centre = {};
    Shadow shadow;
    u8 bShadow = 0;
    PXSoundFader throwSound;
    Tools_Timer hitSoundTimer = {};
    s32 state = STATE_UNLOADED;
    s32 lashStage = 0;
    u32 flags = 0;
    f32 t = 0.0f;
    f32 flightTime = 0.0f;
    f32 steerTimer = 0.0f;
    f32 tilt = 0.0f;
    f32 faceCamera = 0.0f;
    s32 attachRefPoint = -1;
    s32 motionSubObject = -1;
    f32 span = 0.0f;
    f32 scale = 1.0f;
    s32 retargetDelay = 0;
    f32 targetHeight = 0.0f;
    s32 targetsHit = 0;
    f32 orbitAngle = 0.0f;
    f32 orbitRadius = 0.0f;
    s32 critterWeapon = -1;
    f32 particleTime = 0.0f;
    BoomerangWeapon* pWeapon = nullptr;
    PXSoundFader* pRopeSound = nullptr; // owned, lash kinds
    PXInput* pInput = nullptr;
    Boomerang* pPartner = nullptr;
    QEProp* pTarget = nullptr;
    QEProp* pHero = nullptr; // the current hero when LoadDone ran
    QEProp* pBubbles = nullptr;
    QEProp* pHook = nullptr;

private:
    // "a_motion" shown or hidden.
    void ShowMotion(bool bShow);
};

// The creation table's row "CLS_Boomerang".
QEPropDescriptor* Boomerang_CreateDescriptor();
QEProp* Boomerang_Create(QEPropDescriptor* descriptor);
