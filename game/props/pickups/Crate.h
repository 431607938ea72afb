// The breakable box that holds collectables (opals, an orb, a picture
// frame or an opal bag). Bites, boomerangs, punches, explosions and rings
// break it into its pieces; fire sets it burning and throws the pieces up
// in flames, a lash boomerang spins it until it flies apart. A type can
// bob in the air, show its contents inside, explode with a shock wave and
// come back after a delay once the hero has moved away. It carries riders
// (tilting under them) and answers the hero's look, bite and boomerang
// target requests.
//
// Main thread only.
#pragma once

#include "game/actors/PlatformObject.h"
#include "game/props/base/GameProp.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/props/breakables/ShatterObject.h"

// What the crate asks of the areas above it: the hero's lighting, and the
// effects' fire particles, sparks and shock-wave event. They fill the
// record at start-up; an entry left null does nothing (and gives no
// particle).
struct CrateServices {
    void (*ApplyHeroPointLight)(const QEVector3& pos, float radius, const QEVector4& colour);
    // One fire particle of the fire prop: position, angle, velocity and
    // life in seconds; false when the system gives none.
    bool (*SpawnFire)(QEProp* fire, const QEVector3& pos, float angle, const QEVector3& velocity, float life);
    // The fire prop's emission box and matrix (the owner's, which outlives it).
    void (*SetupFire)(QEProp* fire, Matrix* matrix, const BoundingVolume& box);
    // The event a shock-wave prop sends when its wave catches the hero.
    void (*SetShockWaveMessage)(QEProp* shockWave, int targetId, int messageId);
    // One spark of the spark prop at pos in a random direction; the spark
    // prop's setup (matrix, floor, scale, gravity, age).
    void (*SpawnSpark)(QEProp* sparks, const QEVector3& pos);
    void (*SetupSparks)(QEProp* sparks, Matrix* matrix, float floor, float scale, float gravity, float maxAge);
    // A flying boomerang's velocity (units a frame).
    QEVector3 (*BoomerangVelocity)(QEProp* boomerang);
};
extern CrateServices gCrateServices;

enum CrateMessageId {
    MSG_CRATE_FIRE = 230,
    MSG_HERO_HIT = 355,
};

class CrateDescriptor : public GamePropDescriptor {
public:
    enum : u32 {
        FLAG_LOOK_TARGET = 0x1,
        FLAG_BITE_TARGET = 0x2,
        FLAG_RANG_TARGET = 0x4,
        FLAG_SHATTER = 0x8,
        FLAG_RANG_FILTER = 0x10,
        FLAG_BOB = 0x20,
        FLAG_FALL = 0x40,
        FLAG_BURN = 0x80,
        FLAG_SPIN = 0x100,
        FLAG_BITE = 0x200,
        DEFAULT_FLAGS = 0x8F,
    };
    enum : u32 { PROP_CRATE_SELF = 0x800000 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    bool HasFlag(u32 f) const { return (crateFlags & f) != 0; }
    float BoundsRadius() const { return pModel && pBoundingVolume ? pBoundingVolume->GetRadius() : 0.0f; }

    f32 spinTime;
    f32 burnTime;
    f32 fallTime;
    f32 shatterPower;
    f32 bobAmount;
    f32 bobRate;
    f32 alpha;
    u32 crateFlags;
    u32 rangKinds;
    s32 targetPoint;
    f32 respawnTime;
    PlatformObjectDesc platformDesc;
    bool bSeeSpawnContents;
    ShatterObjectDescriptor shatterDesc;
    bool bExplodable;
    f32 shockwaveStartRadius;
    f32 shockwaveEndRadius;
    f32 explosionScale;
    s32 explodeType;
};

class Crate : public GameProp {
public:
    enum State {
        STATE_OFF = 0,
        STATE_IDLE = 1,
        STATE_BURNING = 2,
        STATE_SPINNING = 3,
        STATE_SHATTERING = 4,
        STATE_GROWING = 6,
        STATE_WAITING = 7,
    };
    enum { MAX_SPAWNED = 64, FIRE_PARTICLES = 5 };
    enum { SOUND_FIRE = 37, SOUND_EXPLOSION = 49 };
    static constexpr f32 kAimHeight = 47.5f;
    static constexpr f32 kFireTrailGap = 0.041f;
    static constexpr f32 kBurstSpeed = 320.0f;
    static constexpr f32 kBurningBurstSpeed = 550.0f;
    static constexpr f32 kMinCollideRadius = 30.0f;
    static constexpr f32 kLightRate = 1.8f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual void Shatter(bool slowSpin);
    virtual void Respawn();

    CrateDescriptor* GetDescriptor() const { return (CrateDescriptor*)pDescriptor; }
    void ClearData();
    void Burn();
    void Spin();
    void Shattering();
    void SpawnContents();
    void UpdateShadow(bool burning);
    // Not burning, shattering or waiting, enabled in the working chunk and
    // with one of the update, visible or collide flags.
    bool IsLive() const;
    // The row of the contents table the crate gives (an orb or frame
    // collected before gives a bag).
    int ContentsRowFor(int item) const;
    static int FindContentsRow(const char* name);
    int GetSpawnedCount() const { return spawnedCount; }

    s32 state;
    f32 growTimer;
    QEVector3 homePosition;
    ShatterObject shatter;
    f32 fireLight;
    f32 spinTimeLeft;
    f32 spinBase; // the yaw when the spin began
    f32 respawnDelay;
    f32 nextFireTime;
    bool bBurning;
    char contentsName[32];
    s32 contents; // the row of the contents table
    s32 count;
    s32 itemIndex;
    Model* pContentsModel;
    PlatformObject platform;
    QEProp* pFireEffect;
    QEProp* pShockWave;
    // Spawned collectables still in play; the newest is the head (last).
    QEProp* spawned[MAX_SPAWNED];
    s32 spawnedCount;

protected:
    void PlaceContentsModel();
    void StartFire();
    void HandleBoomerangHit(QEMessage* message);
    // True when the message is finished with (not passed on).
    bool HandleCrateMessage(QEMessage* message);
    void FireTrail();
    void SpawnFireNear(QEVector3 at, float spread, float drift, float rise, float life);
    void UpdateRespawnDelay();
};
