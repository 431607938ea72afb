// The base of every pick-up: placed or spawned on an arc, bobbing and
// turning while it waits, pulled toward a collector inside its field,
// taken, recorded in the game data, optionally grown back or timed out.
// Collectors broadcast CollectRequestMsg (21) each frame; an item answers
// with CollectMeMsg (22) and a claimed one is steered by
// CollectableControlMsg (23). Collectable.cpp holds the life and the
// protocol, CollectableDraw.cpp the presentation.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/audio/BeepPlayer.h"
#include "game/flow/level/PropHandle.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/MissionData.h"

class Item;
class Material;
class UIObject;
struct CollectRequestMsg;

// The item's state, a small integer.
enum CollectableState : s32 {
    COLLECTABLE_GONE = 0,
    COLLECTABLE_DISABLED = 1,
    COLLECTABLE_SPAWNING = 2,
    COLLECTABLE_JUST_SPAWNED = 3,
    COLLECTABLE_IDLE = 4,
    COLLECTABLE_MAGNETISED = 5,
    COLLECTABLE_COLLECTING = 6,
    COLLECTABLE_PRESENTING = 7,
    COLLECTABLE_COLLECTED = 8,
};

// Words of "collectableFlags".
enum CollectableTypeFlag : u32 {
    CF_BOB = 0x1,
    CF_ROTATE = 0x2,
    CF_FRONT_FACING = 0x4,
    CF_CLASS_MODEL = 0x8,
    CF_LOCATOR = 0x10,
    CF_BLITTER_LOD = 0x20,
    CF_PITCH = 0x40,
    CF_MUSIC_DUCK = 0x80,
    CF_TRANSPARENT = 0x100,
    CF_LOOK_TARGET = 0x200,
    CF_COLLECT_IMMEDIATELY = 0x400,
    CF_AUTOSAVE = 0x800,
    CF_RESPAWNING = 0x1000,
    CF_RESET = 0x2000,
    CF_NO_SPAWN_COLLISION = 0x4000,
};

// The instance's own flag word. 0x4 and 0x20 are read by name elsewhere
// (a spawned item is "collectable"; 0x20 is set for an item collected on
// an earlier visit), so those two values are fixed.
enum CollectableInstanceFlag : u32 {
    CIF_CLAIM_HELD = 0x1,
    CIF_FAR_DROP = 0x2,
    CIF_COLLECTABLE = 0x4,
    CIF_SPAWNABLE = 0x8,
    CIF_RANG_MAGNETISABLE = 0x10,
    CIF_ALREADY_COLLECTED = 0x20,
};

enum CollectableMessageId {
    MSG_COLLECTABLE_SPAWNED = 206, // {206, item} to the owner
    MSG_COLLECTABLE_GONE = 207,    // {207, item} to the owner
    MSG_COLLECTABLE_REMOVE = 208,
    MSG_AWARD_ITEM = 109,
};

// 206 and 207: the item that spawned or went.
struct CollectableOwnerMsg : QEMessage {
    QEProp* pItem;
};

// 109: {id, -, kind (0 opals), amount}, to the current hero.
struct AwardItemMsg : QEMessage {
    AwardItemMsg() : word(0), kind(0), amount(0) { id = MSG_AWARD_ITEM; }
    s32 word;
    s32 kind;
    s32 amount;
};

struct MapDotData {
    QEVector4 colour;
    char material[32];
    f32 upperUV[2];
    f32 lowerUV[2];
};

class CollectableDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    static constexpr f32 kCollectSoundGap = 0.05f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The magnet range squared, the model's draw flags and colour, the
    // mission items, the locator and glow materials.
    void LoadDone() override;
    void Deinit() override;
    // The beeper, once a frame for the whole type: run from each item's
    // update, a sequence would go as many times faster as there are items.
    void Update() override;

    bool HasFlag(u32 f) const { return (collectableFlags & f) != 0; }
    // The model's bounding radius (0 without a model or volume).
    float BoundingRadius() const;
    // Whether the descriptor is a collectable type (spawners pool only
    // those): types join a list at Init and leave it at Deinit.
    static bool IsCollectableType(const QEPropDescriptor* d);

    s32 sndCollect;
    bool bClaim;
    bool bChangeModelColor;
    bool bShadow;
    bool bMagnetic;
    bool bUseParticleSystem;
    f32 rotateSpeed;
    f32 pitchAngle;
    f32 bobHeight;
    f32 bobSpeed;
    f32 respawnTime;
    f32 timeout;
    QEVector4 particleColour;
    s32 collectableRecord; // -1 none
    u32 collectableFlags;
    f32 collectSoundHoldBack; // level clock
    f32 magRange;            // squared after LoadDone
    BeepPlayer beeper;       // played in place of a collect sound of 0
    s32 boomerangLevel;
    s32 mapItemId;
    s32 collectItemId;
    Item* pMapItem;
    Item* pCollectItem;
    MapDotData* pMapDotData;
    char locatorMaterialName[NAME_LENGTH];
    Material* pLocatorMaterial;
    QEVector4 locatorColour;
    u32 locatorRangFlags;
    f32 locatorHeight;
    char glowMaterialName[NAME_LENGTH];
    Material* pGlowMaterial;

private:
    bool LoadMapDotLine(QEIniLine* line);
    void LeaveTypeList();
    bool bInMapDotBlock;
    CollectableDescriptor* pNextType;
    static CollectableDescriptor* pFirstType;
};

class Collectable : public QEProp {
public:
    static constexpr f32 kArcHeight = 150.0f;
    static constexpr f32 kMagnetTimeout = 50.0f;
    static constexpr f32 kJustSpawnedTime = 0.5f;

    void Init() override;
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual void DrawLocator();
    virtual void Spawn(const QEVector3* pos, const QEVector3* target, bool bImmediate);
    virtual QEVector3 GetPos() { return position; }
    virtual void SetPos(const QEVector3& p) { position = p; }
    virtual int GetTypeID() { return itemIndex; }
    virtual void SetTypeID(int i) { itemIndex = i; }
    virtual Item* GetCollectItem() { return GetDescriptor()->pCollectItem; }
    virtual void SetSpawnable(bool b);
    virtual void SetState(CollectableState s);
    virtual void SetPlatformId(int i) { platformId = i; }
    virtual void ResetToUncollectedState();
    virtual void UpdateShadow();
    virtual void CalcShadowPos();
    virtual void SpawningState();
    virtual void JustSpawnedState();
    virtual void IdleState();
    virtual void MagnetisedState();
    virtual void CollectingStateInit();
    virtual void CollectingState();
    virtual void PresentingState();
    virtual void CollectedState();
    virtual void RotateCameraFacing();
    virtual int PlayCollectSound();

    CollectableDescriptor* GetDescriptor() const { return (CollectableDescriptor*)pDescriptor; }
    bool GetHasShadow() const { return GetDescriptor()->bShadow; }
    bool GetMagnetic() const { return GetDescriptor()->bMagnetic; }
    // The TYPE's flag: every instance of the type changes with it.
    void SetMagnetic(bool b) { GetDescriptor()->bMagnetic = b; }
    void ClearData();
    bool ShowMapDot();
    void SpawnStatic(const QEVector3& pos, const QEVector3& target);
    void SpawnDynamic(const QEVector3& pos);
    void DrawGlow();

    // The locator shows for a boomerang kind with these abilities at this
    // level (the low three bits of the flags are the level needed).
    static bool LocatorRevealed(u32 locatorRangFlags, u32 abilities, int level);
    CollectableState GetState() const { return state; }
    bool HasFlag(u32 f) const { return (collectFlags & f) != 0; }
    // The matrix translation = position (w 1), dirty for the renderer.
    void PlaceMatrix();

    QEVector3 position;
    QEVector3 rotation;
    QEVector3 startPoint;
    QEVector3 shadowNormal;
    Matrix ownMatrix;
    QEVector3 target;
    QEProp* pSparkleSystem;
    QEProp* pCollector;
    QEProp* pPlatform;
    QEProp* pOwner;
    s32 itemIndex;
    CollectableState state;
    f32 collectHeight;
    f32 shadowHeight;
    f32 scale;
    f32 presentDirection;
    f32 fade;
    f32 bobPhase;
    f32 fieldStrength;
    f32 bobOffset;
    f32 stateTimer;
    f32 progress;
    f32 lifetime;
    f32 sparkleTimer;
    s32 platformId;
    PropMissionID missionIds;
    UIObject* pMapDot;
    EventMessage onCollected;
    u32 collectFlags;
    f32 drawAlpha; // this frame's alpha after the already-collected fade

protected:
    void Bob();
    void Rotate();
    bool HandleCollectRequest(CollectRequestMsg* m);
    void ApplyGating();
    void SetOn();
    void RecomputeGround();
    void SendOwner(int id);
    void SendCollectMe();
    void BecomeCollectedBy(QEProp* hero, float height);
    bool MessageControl(QEMessage* m);
    void AutoCollect();
    void UpdateSparkles();
    // The sparkle effect placed, the map dot put on the map.
    void ResolvePresentation();
};

// A "MapDot" of the HUD following the prop (null without that UI type).
UIObject* UIObject_CreateMapDot(const MapDotData* data, QEProp* prop);
void UIObject_DestroyMapDot(UIObject* dot);

// Whether the prop is enabled in the working chunk (its own disabled bit
// when no scene manager is up).
bool Collectable_EnabledInWorkingChunk(QEProp* prop);
