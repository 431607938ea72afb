// The per-type half of every character: one descriptor per character type,
// read once from the type's ini section and shared by all its placements.
// It holds the collision sphere's size, the turn rates, the shadow and
// ground-colour switches, opal counts, the character flags, the attack
// priority, the ghost colour, the collision and movement settings that each
// character builds its movers from, the default shadow point and a pool of
// three rag dolls that the type's characters borrow. Enemy, friend, boss
// and mech descriptors derive from it and read their own keys around its
// LoadLine.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXPropEx.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/MovementObject.h"
#include "platform/types.h"

class PXDropShadow;
class QECharacterDynamics;
struct QEIniLine;

// Bits of CharacterDescriptor::characterFlags ("CharacterFlags" words).
enum : u32 {
    CHARACTER_FLAG_GLUE_TO_GROUND = 0x1,    // "glueToGround": probe down to the ground off a valid floor
    CHARACTER_FLAG_BROADCAST_ATTACK = 0x2,  // "broadcastAttack": an attack object of the attack manager
    CHARACTER_FLAG_RAGDOLL = 0x4,           // "ragdoll": a rag-doll pool, pelvis and head nodes
};

class CharacterDescriptor : public PXPropExDescriptor {
public:
    // The rag dolls that one type lends to its characters, at most three at
    // once.
    class RagDollPool {
    public:
        enum { SIZE = 3 };
        // Three rag dolls made on the current heap, each loaded with the
        // descriptor's model (a model without rag-doll data gives a doll
        // without bodies, which does nothing); the engine-wide rag-doll
        // settings and each doll's gravity are set. All slots free.
        void Init(CharacterDescriptor* descriptor);
        // No dolls, all slots free.
        void InitData();
        // The first free doll, now lent; null when all three are lent.
        QECharacterDynamics* FindRagDoll();
        // Gives a lent doll back (every slot holding it is freed).
        void Clear(QECharacterDynamics* ragDoll);
        // Takes the dolls down and frees them; all slots free.
        void Deinit();

        QECharacterDynamics* pRagDolls[SIZE];
        bool bInUse[SIZE];
    };

    // The base's, then the defaults, the collision and movement settings
    // of every character and an empty pool.
    void Init() override;
    // The base's keys, then the character's; true when one consumed the
    // line. A malformed value keeps the field as it was, with a message.
    bool LoadLine(QEIniLine* line) override;
    // The base's, then the default shadow point, the turn rate in radians,
    // the rag-doll nodes and pool, the body-node shadow radius and the
    // request for an additive shadow prop.
    void LoadDone() override;
    // The base's, then the pool (with the ragdoll flag). A pending request
    // for the additive shadow prop is dropped.
    void Deinit() override;
    // The base's, then the shadow prop: the additive one (alpha 1) when it
    // was made, else the level's default drop shadow (alpha 0.8).
    void Resolve() override;
    // False unless the line's field is "CharacterFlags"; else applies each
    // word ("glueToGround", "broadcastAttack", "ragdoll", ignoring case; a
    // trailing "-" clears the bit; other words are ignored with a message)
    // and true. Derived descriptors add flag words of their own here.
    virtual bool LoadCharacterFlags(u32* flags, QEIniLine* line);

    bool HasFlag(u32 flag) const { return (characterFlags & flag) != 0; }

    // Fields in the order the game documents them, with their ini keys.
    f32 collisionRadius;         // "charaColRadius": the registered sphere and the shadows
    f32 collisionOffsetY;        // "charaColOffsetY": the sphere centre above the position
    // "defaultRotSpeedLinear", degrees per second; radians per second after
    // LoadDone. The default 1.5707964 is converted too (flagged, see LoadDone).
    f32 turnRateLinear;
    f32 turnRateSmooth;          // "defaultRotSpeedSmooth"
    bool bNoRayCollideShadow;    // "bNoRayCollideShadow": a blob shadow instead of sphere shadows
    bool bEnableDropShadow;      // "bEnableDropShadow"
    bool bShadowOnDynamicProp;   // "bShadowOnDynamicProp"
    bool bFindGroundColour;      // "bFindGroundColour"
    bool bStoreGroundColourResult; // "bStoreGroundColourResult"
    bool bQuickResolve;          // no key; the mech descriptor clears it
    bool bChronorangable;        // "bChronorangable": time-slowing hits take effect
    s32 numOpals;                // "numOpals"
    s32 maxOpalsToSpawn;         // "maxOpalsToSpawn"
    ColObjDescriptor colObjDesc; // every character's collision object
    MovementObjectDescriptor movementDesc; // every character's movement object ("movementGravity")
    s32 sndHitByHero;            // sound event; -2: the boomerang's own hit sound (read by the enemy descriptor)
    bool bSndFunctionOnOff;      // "bSndFunctionOnOff"
    bool bDrawShadowInUpdate;    // "bDrawShadowInUpdate"
    bool bFreezable;             // "bFreezable"
    u32 characterFlags;          // "CharacterFlags" (CHARACTER_FLAG_...)
    s32 attackPriority;          // "AttackPriority"
    CharacterRefPoint defaultShadowPoint; // set at LoadDone
    s32 pelvisNode;              // animation node "z_<prefix>_pelvis", -1 none (ragdoll flag)
    s32 headNode;                // animation node "z_<prefix>_head", -1 none (ragdoll flag)
    // The two names point into the descriptor ini: valid while it is loaded
    // (LoadDone reads them).
    const char* pCharacterPrefix;   // "characterPrefix"
    QEVector4 ghostColour;          // "ghostColour" (r g b [a])
    const char* pCollisionBodyNode; // "CollisionBodyNode": reference point giving the shadow radius
    RagDollPool ragDolls;           // built at LoadDone with the ragdoll flag
    bool bUseAdditiveShadow;        // "bUseAdditiveShadow"
    f32 shadowAlpha;                // 0.8, 1.0 with the additive shadow
    PXDropShadow* pShadowProp;      // null until Resolve (and when the level has none)
    QEProp* pAdditiveShadowProp;    // "AdditiveDropShadow", made by the deferred creation
};

// The collision and movement settings every walker starts from: a sphere
// of 40 centred 40 up that slides, floors up to about 37 degrees, gravity
// -980 through the collision object.
void CharacterDescriptor_InitWalker(ColObjDescriptor* colObj, MovementObjectDescriptor* movement);
