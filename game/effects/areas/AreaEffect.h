// Rings that spread from a strike on the ground and affect the props they
// pass: the base AreaEffect gathers its candidates once as it starts
// expanding (the nearest willing props, asked with AOEQuery) and sends
// each the area attack (AOEMessage) when the growing radius reaches it;
// the fire ring (LavaRingEffect) and the freezing ring (IceRingEffect)
// are its pooled members, spawned through their descriptors.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXPropEx.h"
#include "framework/PXStateMachine.h"
#include "game/flow/messages/GameMessages.h"

class AreaEffectDescriptor : public PXPropExDescriptor {};

struct AreaEffectTargetInfo {
    QEProp* pProp;
    f32 boltHeight;
    bool bHit;    // the attack was sent
    bool bZapped; // the prop asked for a bolt
};

class AreaEffect : public PXPropEx {
public:
    enum { MAX_TARGETS = 32, MAX_GATHERED = 60, GATHER_MASK = 0x80428 };
    enum { STATE_IDLE, STATE_PAUSE, STATE_EXPANDING, STATE_SECOND_EXPANDING, STATE_FADEOUT };
    enum { MSG_FUNCTION_OFF = 267, MSG_RACE_END = 276 };
    static constexpr f32 DEFAULT_MAX_RADIUS = 700.0f;
    static constexpr f32 DEFAULT_SPEED = 500.0f; // units a second

    void Init() override;
    void Reset() override;
    void Update() override;
    // 276 resets the ring (state 0, still out of the pool); every message
    // then goes to the base.
    void Message(QEMessage* message) override;
    void Deinit() override;

    virtual void ResetData();
    // Attacks each gathered target not yet hit that lies within the radius.
    virtual void CheckPropsInRadius();
    virtual void SendAttackMessage(AreaEffectTargetInfo*) {}
    // Pause lasts one update, then Expanding.
    virtual void PauseUpdate();
    // Gathers the targets: within 2 x max radius, at most 60 asked, the 32
    // nearest that answer and are enabled in the working chunk kept.
    virtual void ExpandingEnter();
    virtual void ExpandingExit() {}
    virtual void ExpandingUpdate();
    virtual void SecondExpandingEnter() {}
    virtual void SecondExpandingExit() {}
    virtual void SecondExpandingUpdate() {}
    virtual void FadeoutEnter() {}
    virtual void FadeoutExit() {}
    virtual void FadeoutUpdate() {}

    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state, bool force = false) { stateMachine.SetState(this, state, force); }
    int TargetCount() const;

    PXStateMachine<AreaEffect> stateMachine;
    AreaEffectTargetInfo targets[MAX_TARGETS];
    QEVector3 ringRotation; // pitch, yaw, roll
    QEVector3 centre;
    QEProp* pBoomerang; // a Boomerang, may be null
    f32 maxRadius;
    f32 radius;
    f32 speed;

protected:
    void ClearTargets();
    // The model's matrix from up = the surface normal and forward (0, 0, -1),
    // placed at the centre; the ring rotation taken from it.
    void OrientRing(const QEVector3& up);
};

// The fire ring: its model's default animation carries the visible ring,
// sounds 37 and 1112 as it starts, AOEMessage kind 0 to each target.
class LavaRingEffect : public AreaEffect {
public:
    enum { SOUND_START_A = 37, SOUND_START_B = 1112 };

    void Update() override;
    void Draw() override;
    // Starts the ring (state 2, forced); returns it.
    QEProp* Spawn(const QEVector3& at, const QEVector3& up, float maxRange, float growth, QEProp* boomerang);
    void ExpandingEnter() override;
    // Ends as its animation stops; a ring without an animation script ends
    // once its front has passed every gathered target (2 x max radius).
    void ExpandingUpdate() override;
    void SendAttackMessage(AreaEffectTargetInfo* target) override;
    void FadeoutEnter() override { SimpleMessage(MSG_FUNCTION_OFF); }
    void FadeoutUpdate() override { Destroy(); }
    // 267 to itself, then back to the pool.
    void Destroy();
};

// The freezing ring: a disc scaled with the radius, fading from 0.85 x max
// radius at 2 a second; each target gets a fresh copy of the ring's
// SpawnIceMessage (no crystal carried over from the last target), then
// AOEMessage kind 1.
class IceRingEffect : public AreaEffect {
public:
    static constexpr f32 FADE_FROM = 0.85f; // of the max radius
    static constexpr f32 FADE_RATE = 2.0f;  // alpha a second

    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void ResetData() override;
    QEProp* Spawn(const QEVector3& at, const QEVector3& up, float maxRange, float growth, QEProp* boomerang,
                  SpawnIceMessage* request);
    void ExpandingUpdate() override;
    void SendAttackMessage(AreaEffectTargetInfo* target) override;
    void Destroy();

    QECollisionResult result; // the strike's, copied
    SpawnIceMessage iceMessage;
    f32 alpha;
};

class LavaRingEffectDescriptor : public AreaEffectDescriptor {
public:
    // A free ring started, or null when the pool is empty.
    QEProp* Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed, QEProp* boomerang);
};

class IceRingEffectDescriptor : public AreaEffectDescriptor {
public:
    QEProp* Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed, QEProp* boomerang,
                  SpawnIceMessage* request);
};

// The boomerang's strike entries: a ring of the level's "LavaRing" or
// "IceRing" descriptor (GameGlobals), null when the level has none or none
// is free. spawnIce is the strike's SpawnIceMessage.
QEProp* LavaRing_ServiceSpawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed,
                              QEProp* boomerang);
QEProp* IceRing_ServiceSpawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed,
                             QEProp* boomerang, QEMessage* spawnIce);
