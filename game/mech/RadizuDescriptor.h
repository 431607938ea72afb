// The per-type half of the boardable walking mech: the keys of one mech
// section, the weapon table, the 28-slot animation table (filled only by
// the derived mechs' descriptors), the two node-name formats (likewise),
// and the fixed tuning values the mech reads. Creation table row
// "CLS_Radizu" (with Radizu).
//
// Main thread only.
#pragma once

#include "game/actors/CharacterDescriptor.h"
#include "game/flow/records/ControlTextParameters.h"
#include "platform/types.h"

class Animation;
class Item;
class Material;
struct QEAnim;

// One weapon of "weaponNames".
struct RadizuWeapons {
    // The unlocking item: an id while loading (0 none), the mission data's
    // record after LoadDone (null when none).
    union {
        s32 itemId;
        Item* pItem;
    };
    const char* name;    // the word as read; also the icon's material name
    Material* pMaterial; // made in CreateGeometry
    u8 bUnlockOverride;
};

// The animation handles the mech plays, by slot (see RadizuAnims::Slot).
struct RadizuAnims {
    enum Slot {
        BOARD = 0,
        LEAVE = 1,
        PARKED = 2,
        IDLE = 3,
        IDLE2 = 4,
        WALK1 = 5, // 5 to 8: gears 1 to 4
        JUMP = 9,
        FALL = 10,
        GLIDE = 11,
        GLIDE_LOW = 12,
        HURT = 13,
        SURFACE_IDLE = 14,
        SURFACE_SWIM = 15,
        UNDERWATER_DRIFT = 16,
        STROKE_SLOW = 17,
        STROKE_FAST = 18,
        DIVE_START = 19,
        DIVE_LOOP = 20,
        PUNCH1 = 22,
        PUNCH2 = 23,
        PUNCH_RECOVER1 = 24,
        PUNCH_RECOVER2 = 25,
        PUNCH_QUEUED1 = 26,
        PUNCH_QUEUED2 = 27,
        COUNT = 28,
    };
    // Slot 3 four times in five, slot 4 otherwise.
    QEAnim* GetRandomIdle() const;

    QEAnim* anims[COUNT];
};

// The events the mech's scripts report, by index.
enum {
    RADIZU_EVENT_GROUND_HIT_LEFT = 0,
    RADIZU_EVENT_GROUND_HIT_RIGHT = 1,
    RADIZU_EVENT_GROUND_HIT = 2,
    RADIZU_EVENT_COUNT = 9,
};

class RadizuDescriptor : public CharacterDescriptor {
public:
    // The base's, then the mech's defaults (collision, gravity, tuning).
    void Init() override;
    // The base's keys, then the mech's, "weaponNames" and the three weapon
    // ids. A weapon id whose record lies beyond the table is consumed and
    // ignored with a message.
    bool LoadLine(QEIniLine* line) override;
    // The base's, then one material per weapon.
    void CreateGeometry() override;
    // Events, the driver animation, the attack cosine, the head node, the
    // weapon items and the glow material.
    void LoadDone() override;
    void Deinit() override;

    int GetWeaponCount() const { return weaponCount; }

    // Sounds (-1 none).
    bool bWaterSurfaceSound;
    s32 sndWaterSurface;
    s32 sndLand;
    f32 sndWaterSurfaceMinPitch;
    f32 sndWaterSurfaceAdditionalPitch;
    f32 sndWaterSurfaceFadeInTime;
    f32 sndWaterSurfaceFadeOutTime;
    bool bGlideSound;
    s32 sndGlide;
    f32 sndGlideFadeInTime;
    f32 sndGlideFadeOutTime;
    s32 sndWeaponRecharge;
    s32 sndHurtByLava;
    f32 collectionHeight;
    // The names point into the section's ini (loaded while the type is).
    const char* pNodePrefix;
    const char* pRefPtPrefix;
    const char* pSubObjectPrefix;
    const char* pLowPolyModelName;
    f32 maxPitch;
    f32 minPitch;
    ControlTextParameters controlText;
    const char* pBayDescriptorName;
    bool bUseEnergyMeter;
    // The name until LoadDone, the loaded animation after (null: none).
    union {
        const char* pDriverAnimName;
        Animation* pDriverAnim;
    };
    bool bDriverAnimLoaded;
    bool bCanSwimSurface;
    bool bCanSwimUnderWater;
    bool bCanSwimLava;
    f32 damageUnit;
    f32 swimWaterDepth;
    f32 maxAttackAngle; // radians while loading, its cosine after LoadDone
    RadizuWeapons* pWeapons;
    s32 weaponCount;

    RadizuAnims anims;
    // printf formats taking "nodePrefix"; null in the plain mech.
    const char* pWaistNodeFormat;
    const char* pPunchPivotNodeFormat;

    // Tuning without a key.
    f32 moveSpeedScale;
    f32 jumpScale;
    f32 walkSpeeds[4];
    f32 surfaceIdleSpeed;
    f32 surfaceSwimSpeed;
    f32 footprintSize;
    f32 firstPersonZoom;
    f32 firstPersonAngle;
    f32 lavaDamage;
    f32 lavaInterval;
    bool bGlideAllowed;
    bool bGlideCamera;
    f32 groundTurnRate;
    f32 jumpTurnRate;
    f32 airTurnRate;
    f32 glideTerminalSpeed;
    f32 maxGroundRoll;
    f32 punchTargetRange;
    u32 targetSearchMask; // prop types the punch target search asks
    s32 headNodeIndex; // "%sHead", -1 none
    Material* pGlowMaterial;

    static const char* const kEventNames[RADIZU_EVENT_COUNT + 1];
};

QEPropDescriptor* RadizuDescriptor_Create();
