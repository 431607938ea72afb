// A pick-up of the plane battles: a collectable that bobs, turns and
// glows, collected by flying a plane through it, after which it hands the
// plane one of six bonuses drawn by the placement's chances. An undamaged
// plane never gets health, a plane flagged for guided missiles never gets
// missiles, and outside the one-player mode (4) neither the fire bomb nor
// the warp count. The player's auto-targeting sees it, and a shot of the
// player's makes it explode (it stays collectable). Row
// "CLS_DadadaCollectable".
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "game/props/pickups/Collectable.h"

class Material;

enum DadadaPickup {
    DADADA_HEALTH = 0,
    DADADA_SHIELDS = 1,
    DADADA_TURBO_LASERS = 2,
    DADADA_GUIDED_MISSILES = 3,
    DADADA_FIRE_BOMB = 4,
    DADADA_WARP = 5,
    DADADA_KINDS = 6,
};

// 26: the bonus handed to the collecting plane.
struct DadadaCollectMsg : QEMessage {
    enum { ID = 26 };
    DadadaCollectMsg() : word(0), pickup(-1) { id = ID; }
    s32 word;
    s32 pickup;
};

class DadadaCollectableDescriptor : public CollectableDescriptor {
public:
    void Init() override;
    // The base's; bob, rotate, respawning and reset, and flag 8.
    void LoadDone() override;
    void Deinit() override;

    Material* pGlowMaterial; // "fx_007"
};

class DadadaCollectable : public Collectable {
public:
    enum {
        MSG_CAN_COLLECT = 233,
        MSG_CAN_HEAL = 234,
        MSG_IS_DESTROYED = 235,
        MSG_NO_MISSILES = 236,
        SOUND_EXPLODE = 1503,
        SOUND_EVENT_EXPLOSION = 49,
        MODE_ONE_PLAYER = 4,
    };
    static constexpr f32 SPHERE_RADIUS = 200.0f;
    static constexpr f32 GLOW_SIZE = 250.0f;
    static constexpr f32 GLOW_TURN = 0.34906585f; // 20 degrees a second
    static constexpr f32 SHOT_SCALE = 0.4f;
    static const char* const kChanceKeys[DADADA_KINDS];

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The base's, then the chances normalised over the kinds that count.
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void ResetToUncollectedState() override;

    // Draws the kind: health passed over for an undamaged plane, missiles
    // for a flagged one. A passed-over share goes to the next kind that
    // counts; a draw that falls past every share takes the last kind that
    // counts. The kind drawn, also kept in pickup.
    int SelectPickupType(const bool& canHeal, const bool& noMissiles);
    // The same with the draw r in [0, 1] given.
    int SelectPickupTypeFrom(float r, bool canHeal, bool noMissiles);
    void Explode(const QEVector3& position, const float& scale, const bool& withSound);
    void UpdateGlowEffect();
    void DrawGlowEffect();
    // Kind i counts in this game mode (outside mode 4 only the first four).
    bool KindCounts(int i) const;
    DadadaCollectableDescriptor* GetDesc() const { return (DadadaCollectableDescriptor*)pDescriptor; }

    f32 chances[DADADA_KINDS];
    s32 pickup;
    QECollisionInfo sphereInfo;
    bool bCollected;
    bool bSphereAdded;
    f32 glowSize;
    f32 glowAngle;
    f32 glowSpeed;
    bool bAllKinds; // mode 4 when loaded
};

QEPropDescriptor* DadadaCollectableDescriptor_Create();
QEProp* DadadaCollectable_Create(QEPropDescriptor* descriptor);
