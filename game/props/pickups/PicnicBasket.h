// The picnic basket: a bobbing breakable that a boomerang, bite, explosion,
// mech punch, area attack or fire breaks into fragments (flaming after a
// fire hit) and a pie: a quarter pie, or a full pie when the hero's health
// is below half. Each basket type owns two pools of ten pies made as the
// type loads, shared by its baskets. Types 0 and 1 grow back with a springy
// scale at least 120 s later once the hero is 500 away; type 2 stays
// broken.
//
// Main thread only.
#pragma once

#include "game/props/pickups/Collectable.h"
#include "game/props/base/GameProp.h"

class PXShatter;

enum BasketMessageId {
    MSG_BASKET_BONUS_SPAWNED = 24, // BasketBonusSpawnedMsg, to the pie a basket spawns
    MSG_BASKET_PIE_TAKEN = 25,     // {25}: a pie tells its basket it is taken
    MSG_RACE_VEHICLE_COLLECT = 45, // RaceVehicleCollectMsg, to the collector
    MSG_QUARTER_PIE = 64,          // to the current hero: a quarter pie's health
    MSG_FULL_PIE = 65,             // to the current hero: a full pie's health
    MSG_ARE_U_HEALTH = 178,        // AreUHealth: answered true by pies
};

// 24: the basket that produced the pie.
struct BasketBonusSpawnedMsg : QEMessage {
    BasketBonusSpawnedMsg() : word(0), pBasket(nullptr) { id = MSG_BASKET_BONUS_SPAWNED; }
    s32 word;
    QEProp* pBasket;
};

// 45: {id, the pie, -1}.
struct RaceVehicleCollectMsg : QEMessage {
    explicit RaceVehicleCollectMsg(QEProp* pie) : pItem(pie), value(-1) { id = MSG_RACE_VEHICLE_COLLECT; }
    QEProp* pItem;
    s32 value;
};

// 178: the answer byte.
struct AreUHealthMsg : QEMessage {
    AreUHealthMsg() : word(0), bAnswer(0) { id = MSG_ARE_U_HEALTH; }
    s32 word;
    u8 bAnswer;
};

class BasketBonusDescriptor : public CollectableDescriptor {
public:
    void Init() override;
};

class QuarterPieBonusDescriptor : public BasketBonusDescriptor {
public:
    enum { SND_COLLECT = 127 };
    void Init() override;
};
class FullPieBonusDescriptor : public QuarterPieBonusDescriptor {};

class BasketBonus : public Collectable {
public:
    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void ClearData();
    // Lets go of the basket when it is this one (it is going away).
    void ForgetBasket(const QEProp* basket);

    // A basket lives in a streamed chunk: held by handle, and cleared by
    // the basket's Deinit.
    PropHandle basket;

protected:
    // {id} to the basket, then forgotten.
    void TellBasket();
    // The health pie's collect (kind 0 quarter, 1 full; message to the
    // hero), after the base has seen the message in the state before.
    void HealthMessage(QEMessage* message, CollectableState before, int kind, int heroMessage);
};

class QuarterPieBonus : public BasketBonus {
public:
    void Message(QEMessage* message) override;
};

class FullPieBonus : public BasketBonus {
public:
    void Message(QEMessage* message) override;
};

class PicnicBasketDescriptor : public GamePropDescriptor {
public:
    enum { POOLS = 2, POOL_SIZE = 10, NAME_LENGTH = 32, SND_HIT = 128 };
    static const char* const BONUS_PROP_NAME[POOLS];

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    bool ProduceBonus(int pool, QEVector3 pos, QEProp* basket);
    bool IsThereColAboveBonus(const QEVector3& pos, float height);
    bool ValidateBonus(int& pool, int& index);
    // The pool's pie, or null when it was never made or its chunk has gone
    // (said once per type).
    BasketBonus* Pie(int pool, int index);

    PropHandle pies[POOLS][POOL_SIZE];
    char noBonusPassProp[NAME_LENGTH];
    bool bLostPoolLogged;
};

class PicnicBasket : public GameProp {
public:
    enum BasketState {
        BASKET_IDLE = 0,
        BASKET_SHATTERING = 1,
        BASKET_BROKEN = 2,
        BASKET_WAITING = 3,
        BASKET_SPAWNING = 4,
        BASKET_INACTIVE = 5,
        BASKET_UNLOADED = 6,
    };
    static constexpr f32 RESPAWN_SECONDS = 120.0f;
    static constexpr f32 FLAME_PARTICLE_STEP = 0.041f;
    // After a long pause the flames catch up by at most this many batches.
    static constexpr int FLAME_CATCH_UP = 4;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    PicnicBasketDescriptor* GetDescriptor() const { return (PicnicBasketDescriptor*)pDescriptor; }
    void SetState(BasketState s);
    void Idle();
    void Shattering();
    void Disabled();
    void WaitingToSpawn();
    void Spawning();
    void Hit(bool bChrono);
    void Shatter(bool bChrono);
    void SpawnPickup();
    void BasketHitByRang(QEMessage* message);
    void UpdateFlameParticles();
    void DetermineBobAdjustment();
    void DetermineState();
    void ValidateBasketType();
    bool HeroIsNear();
    // The grow-back scale t seconds into its 1 s.
    static float GrowScale(float t);

    QEVector3 position;
    QEVector3 rotation;
    s32 type;
    BasketState state;
    f32 respawnTime;
    f32 spawnEndTime;
    f32 flameEndTime;
    f32 flameParticleTime;
    f32 nearDistanceSq;
    f32 scale;
    bool bBurning;
    bool bReady;
    bool bHitLatched;
    f32 baseHeight;
    f32 bobOffset;
    f32 bobPhase;
    bool bPieProduced;
    QEProp* pFireEffect;
    PXShatter* pShatter;
    // The fire effect draws from this copy of the matrix taken at Resolve.
    alignas(16) Matrix fireMatrix;

private:
    void StartBurning();
    bool Targetable() const { return state == BASKET_IDLE && !bBurning; }
    void PlaceModel();
    void HeldFlame();
};
