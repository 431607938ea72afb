// The ice crystal: a pooled cluster that forms where an ice attack lands,
// on the ground, a wall or frozen onto a host prop. It grows for 2 s,
// holds for the lifetime its maker chose, then breaks shard by shard with
// snow; any blow breaks it at once. On a host it follows the host every
// frame until it shatters, and tells the host when it leaves (154).
//
// One descriptor serves the level ("IceCrystal", kept in GameGlobals); its
// pool's instances are made whole at load, so a spawn allocates nothing.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXStateMachine.h"
#include "game/flow/level/PropHandle.h"

class Model;
class PXShatter;
class PXDropShadow;
class SnowFlakePS;

class IceCrystal;

class IceCrystalDescriptor : public QEPropDescriptor {
public:
    enum : u32 { TYPE_BITS = 0x2082002 }; // Prop, RaradarIgnore, Shatterable, ExplodeMsg

    void Init() override;
    // The shadow prop is requested; the type bits are added.
    void LoadDone() override;
    // A free instance of the pool, spawned; null when the pool is empty.
    IceCrystal* Spawn(const QEVector3& pos, const QEVector3& normal, QEProp* host, float lifetime);

    PXDropShadow* pShadow; // "IceEffectDropShadow", filled by the deferred creation
};

class IceCrystal : public QEProp {
public:
    enum { SHARDS = 5 };
    enum State { STATE_FREE = 0, STATE_INTRO = 1, STATE_IDLE = 2, STATE_SHATTER = 3 };
    enum { SND_GROW = 42, SND_SHATTER = 75 };
    enum : u32 { SURFACE_CRYSTAL = 0x20000000, GROUND_STOP = 0x200 };
    static constexpr float kIntroTime = 2.0f;
    static constexpr float kShardStep = 0.08f;
    static constexpr float kSphereRadius = 70.0f;

    struct Shard {
        Model* pModel;
        PXShatter* pShatter;
        float targetScale;
        float growthRate;
        float scale;
        u8 bActive;
        QEVector3 localPos;
        QEVector3 pyr;
    };

    void Init() override;
    // Six models, six shatter records and one collision sphere.
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override {}
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    IceCrystal* Spawn(const QEVector3& pos, const QEVector3& normal, QEProp* host, float lifetime);
    // Leaves the host (one 154) and returns to the pool, from any state.
    void Destroy();
    // False when free, or in Shatter once the fifth shard step is reached.
    bool IsEnabled() const;
    void EnableCollision(bool bOn) { collision.enabled = bOn ? 1 : 0; }
    int GetState() const { return states.GetState(); }
    // The host while it is still there; null once it has gone.
    QEProp* GetHost() const { return host.Get(); }
    IceCrystalDescriptor* GetDescriptor() const { return (IceCrystalDescriptor*)pDescriptor; }

    // The state table's rows.
    void IntroEnter();
    void IntroUpdate();
    void IdleEnter();
    void IdleUpdate();
    void ShatterEnter();
    void ShatterUpdate();

    Model* pMain;
    PXShatter* pMainShatter;
    Matrix orientation;
    QEVector3 localPos;
    QEVector3 anchor;
    QEVector3 spin;
    QEVector3 normal;
    QEVector3 rise;
    QEVector3 sphereCentre;
    Shard shards[SHARDS];
    u8 bShadow;
    int shatterStep;
    float timer;
    float lifetime;
    float scale;
    float shadowSize;
    QECollisionInfo collision;
    PropHandle host;
    QEProp* pLink; // the host's list of its crystals runs through here
    SnowFlakePS* pSnow;
    PXStateMachine<IceCrystal> states;

private:
    // The host while it is still there; a host gone (its chunk freed)
    // ends the following silently: there is no one left to tell.
    QEProp* LiveHost();
    void LeaveHost();
    void ApplyPropTransform(Matrix* m, QEProp* h) const;
    void PlaceModel(Model* model, const QEVector3& pyr, float s, const QEVector3& at, QEProp* h);
    void Move(QEProp* h);
    void ShatterShard(int i);
    void QuickShatter();
    void SpawnSnow(const QEVector3& p);
    void PlayAtAnchor(int sound);
};

// The ice entries of the characters' services and the boomerang's hit
// records; once at start-up.
void IceProps_Install();
