// The game's property classes for property props (framework/PXPropEx.h):
// timers, camera shakes, event messages, broadcasts and bobbing; bonus
// drops, ambient sounds with ramps, map dots, model shadows, positional
// particle bursts and point lights; weighted random animations; attack
// targets and collision spheres; and the boomerang reactions.
// Vo2Properties_RegisterAll (GameProps.h) registers them. Each class's
// per-prop state is its instance data, reached through the current prop
// (PXProperty::pInstanceMem).
//
// What the classes need of the areas above game flow (the hero's
// boomerangs, opal spawning, the HUD map, shadows) goes through the
// service records of GameServices.h. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXCommonProperties.h"
#include "framework/particles/PXParticleEffects.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/lights/LightProps.h"

class UIObject;
class LightRegionProp;
struct AttackLineData;
struct QECollisionInfo;
class RadizuStoneCollection;
struct QEAnim;

enum {
    // The gameplay camera's tracked shakes (the camera reads both).
    MSG_ADD_CAMERA_TRACKED_SHAKE_PROP = 1170,
    MSG_REMOVE_CAMERA_TRACKED_SHAKE_PROP = 1171,
};

// MSG_ADD_CAMERA_TRACKED_SHAKE_PROP: shakes the camera while it is near the prop.
struct AddCameraTrackedShakePropMessage : QEMessage {
    void Init(QEProp* prop, float range, float strength, bool always, float rumble);
    QEProp* pProp;
    f32 range;
    f32 strength;
    u8 bAlways;
    f32 rumble;
};

// MSG_REMOVE_CAMERA_TRACKED_SHAKE_PROP: the prop whose shake ends.
struct RemoveCameraTrackedShakePropMessage : QEMessage {
    QEProp* pProp;
};

// Whether a boomerang kind, by its stone collection (null: none), has an
// ability filter: any of the filter's abilities, at a combined level of at
// least the filter's level.
bool RangKind_HasFilter(const RadizuStoneCollection* stones, s32 filter);

// ------------------------------------------------------------ messaging and timing

// "PropAttachment": its command names are message names; a command sends
// the attached prop that message.
class PropAttachmentProperty : public PXPropAttachmentProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    void Command(int id) override;
    static PXPropertyClassInfo classInfo;
};

// "Timer": runs its script once when the interval has passed after
// "Trigger" or "Enable".
class TimerProperty : public PXScriptProperty {
public:
    enum { CMD_TRIGGER = 1, CMD_ENABLE = 2, CMD_DISABLE = 3 };
    struct Instance {
        f32 time;
        u8 bActive;
    };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    void Update() override;
    void Command(int c) override;
    Instance* GetInstance() const { return (Instance*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    // Shared by every prop of the descriptor: a random draw at one prop's
    // start sets the interval all the others wait too.
    f32 interval = 1.0f;
    f32 minInterval = 0.0f;
    f32 maxInterval = 0.0f;
    bool bActive = false;
};

// "CameraShake": a tracked shake of the gameplay camera about the prop,
// for "timeLength" seconds (0: until "end").
class CameraShakeProperty : public PXProperty {
public:
    enum { CMD_START = 1, CMD_END = 2 };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(f32); }
    void InitInstance() override { *GetCountdown() = 0.0f; }
    void Update() override;
    void Command(int c) override;
    f32* GetCountdown() const { return (f32*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    f32 range = 2000.0f;
    f32 shake = 10.0f;
    f32 vibrate = 0.5f;
    f32 timeLength = 0.0f;
};

// "EventMessage": one per-placement event message, sent by "Send".
class EventMessageProperty : public PXProperty {
public:
    enum { CMD_SEND = 1 };
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(EventMessage); }
    int GetInstanceDataAlignment() const override { return alignof(EventMessage); }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void Command(int c) override;
    EventMessage* GetMessage() const { return (EventMessage*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
};

// "MessageBroadcaster": a plain message to the props of a type mask
// within a radius, every frame while active (never with radius 0) and on
// "Send".
class MessageBroadcasterProperty : public PXProperty {
public:
    enum { CMD_ACTIVATE = 1, CMD_DEACTIVATE = 2, CMD_SEND = 3 };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return 1; }
    int GetInstanceDataAlignment() const override { return 1; }
    void InitInstance() override { *GetInstanceData() = 1; }
    void Update() override;
    void Command(int c) override;
    void Broadcast();

    static PXPropertyClassInfo classInfo;
    s32 messageMask = 0;
    f32 radius = 0.0f;
    s32 messageId = -1;
};

// "PosOscilate": moves the prop about its start on sinVec sin(phase) +
// cosVec cos(phase).
class PosOscilateProperty : public PXProperty {
public:
    enum { CMD_ENABLE = 2, CMD_DISABLE = 3 };
    struct Instance {
        QEVector3 start;
        f32 phase;
        u8 bActive;
    };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    void Update() override;
    void Command(int c) override;
    Instance* GetInstance() const { return (Instance*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    QEVector3 sinVec = {0.0f, 0.0f, 0.0f, 0.0f};
    QEVector3 cosVec = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 speed = 1.0f;
};

// ------------------------------------------------------------ combat

// "AttackRequest": makes the prop an attack target enemies can claim
// (game/flow/properties/AttackManager.h), a point or a line along one of its axes.
// Every request (216) is answered, registered or not.
class AttackRequestProperty : public MessageHandlerProperty {
public:
    enum { CMD_ACTIVATE = 1, CMD_DEACTIVATE = 2 };
    void Init(const char* name) override;
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    void DeinitInstance() override { Command(CMD_DEACTIVATE); }
    void Update() override;
    void Command(int c) override;
    void Message(QEMessage* message) override;

    static PXPropertyClassInfo classInfo;
    f32 radius = 100.0f;
    s32 priority = 0;
    s32 areaType = 1; // a line
    // Made (zeroed) when "AttackAreaType" 1 is read; shared by every prop
    // of the descriptor and with the attack manager.
    AttackLineData* line = nullptr;
};

// "CollisionSphere": a collision sphere about the prop's "origin", with
// "Activate" and "Deactivate" switching the prop's collision info.
class CollisionSphereProperty : public PXProperty {
public:
    enum { CMD_ACTIVATE = 1, CMD_DEACTIVATE = 2 };
    struct Instance {
        QECollisionInfo* info;
        // The sphere's centre when the origin keeps no position of its own.
        QEVector3 pos;
    };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    void ResolveInstance() override;
    void Update() override;
    void Command(int c) override;
    Instance* GetInstance() const { return (Instance*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    const char* originName = nullptr; // until Resolve
    PXPositionProperty* origin = nullptr;
    f32 radius = 0.0f;
    f32 yOffset = 0.0f;
    s32 materialId = 0;
};

// ------------------------------------------------------------ boomerang reactions

// "RangVisibility": a prop hidden (its material alias off) but near the
// hero, shown while the hero's current boomerang kind has the filter of
// one of its "set" blocks (first-person-only sets: while the hero is in
// first person).
class RangVisibilityProperty : public PXProperty {
public:
    struct Set {
        s32 filter;
        u8 bFirstPersonOnly;
    };
    void Init(const char* name) override;
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int GetInstanceDataSize() const override { return 1; }
    int GetInstanceDataAlignment() const override { return 1; }
    void InitInstance() override { *GetInstanceData() = 0; }
    void ResolveInstance() override;
    void Update() override;
    bool IsShownToHero() const;

    static PXPropertyClassInfo classInfo;
    Set* sets = nullptr;
    s32 setCount = 0;
    s32 setsFilled = 0;
    bool bCounted = false;
    const char* aliasName = nullptr; // until Resolve
    PXMaterialAliasProperty* alias = nullptr;
};

// "RangHitHandler": the message handler's script on a boomerang hit (141)
// by a kind that has "rangType" (0: any kind).
class RangHitHandlerProperty : public PXMessageHandlerProperty {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    void Message(QEMessage* message) override;
    void HandleRangHit(QEMessage* message);

    static PXPropertyClassInfo classInfo;
    s32 filter = 0;
};

// "RangHitInstance": per placement, up to four filters ("rangType1" to
// "rangType4" blocks of "ability" and "level") and the "onBoomerangHit"
// event message sent on a hit that passes one (or any hit without filters).
class RangHitInstanceProperty : public PXMessageHandlerProperty {
public:
    struct Instance {
        s32 filters[4];
        EventMessage onHit;
    };
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void Message(QEMessage* message) override;
    void HandleRangHit(QEMessage* message);
    Instance* GetInstance() const { return (Instance*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
};

// ------------------------------------------------------------ presentation

// "BonusSpawner": drops opals on "spawn".
class BonusSpawnerProperty : public PXProperty {
public:
    enum { CMD_SPAWN = 1 };
    enum { TYPE_OPAL = 1, BEHAVIOUR_NONE = 0, BEHAVIOUR_ALL_AT_ONCE = 2 };
    struct Values {
        s32 type;
        s32 amount;
        s32 behaviour;
    };
    bool LoadLine(QEIniLine* line) override { return LoadValues(line, &values); }
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Values); }
    int GetInstanceDataAlignment() const override { return alignof(Values); }
    void InitInstance() override { *GetInstance() = values; }
    bool LoadLineInstance(QEIniLine* line) override { return LoadValues(line, GetInstance()); }
    void Command(int c) override;
    void Spawn();
    Values* GetInstance() const { return (Values*)GetInstanceData(); }
    static bool LoadValues(QEIniLine* line, Values* v);

    static PXPropertyClassInfo classInfo;
    Values values = {0, 0, 0};
};

// "AmbientSoundEx": the framework's ambient sound with pitch and volume
// ramps between a lower and an upper value.
class AmbientSoundExProperty : public PXAmbientSoundProperty {
public:
    enum { CMD_RAISE_PITCH = 3, CMD_LOWER_PITCH = 4, CMD_RAISE_VOLUME = 5, CMD_LOWER_VOLUME = 6 };
    enum : u32 { VOLUME_RISING = 1, VOLUME_FALLING = 2, PITCH_RISING = 4, PITCH_FALLING = 8 };
    struct Instance {
        PXAmbientSoundProperty::Instance base;
        f32 volumeTimer;
        f32 volume;
        f32 pitchTimer;
        f32 pitch;
    };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    void Update() override;
    void Command(int c) override;
    Instance* GetInstance() const { return (Instance*)PXProperty::GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    f32 pitchUpper = 1.0f;
    f32 pitchLower = 1.0f;
    f32 pitchAdjustTime = 0.5f;
    f32 volumeUpper = 1.0f;
    f32 volumeLower = 1.0f;
    f32 volumeAdjustTime = 0.5f;
};

// "MapDot": the prop's dot on the HUD map, a UI object of the HUD's
// registered type "MapDot" (an image).
class MapDotProperty : public PXProperty {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(UIObject*); }
    int GetInstanceDataAlignment() const override { return alignof(UIObject*); }
    void InitInstance() override;
    void ResolveInstance() override;
    void DeinitInstance() override;
    UIObject* GetDot() const { return *(UIObject**)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    const char* material = nullptr; // interned in the UI string table
    bool bAddLast = false;
    f32 upperUV[2] = {0.0f, 0.0f};
    f32 lowerUV[2] = {1.0f, 1.0f};
};

// "Shadow": a model shadow of the effects area under the prop, shown by
// "Show" and hidden by "Hide". The shadow object is the effects area's;
// the instance keeps its handle.
class ShadowProperty : public PXProperty {
public:
    enum { CMD_SHOW = 1, CMD_HIDE = 2 };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(void*); }
    int GetInstanceDataAlignment() const override { return 16; }
    void InitInstance() override { *GetShadowRef() = nullptr; }
    void LoadDoneInstance() override;
    void DeinitInstance() override;
    void Command(int c) override;
    void** GetShadowRef() const { return (void**)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    const char* modelName = nullptr; // until Resolve
    PXModelProperty* model = nullptr;
    f32 projectedDistanceDown = 500.0f;
};

// "PositionalParticleEmitter": the framework emitter bursting at a spawn
// position shared by every prop of the descriptor.
class PositionalParticleEmitterProperty : public PXParticleEmitterProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    void ResolveInstance() override;
    void Command(int c) override;
    void SetSpawnPostion(const QEVector3& pos) { spawnPosition = pos; }

    static PXPropertyClassInfo classInfo;
    QEVector3 spawnPosition = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Per placement of both light classes.
struct GameLightInstance {
    s32 regionId;
    LightRegionProp* pRegion;
    GameLight* pParent;
};

// "GameLight": colour and radius per descriptor, position from "origin".
// A light without "radius" has 0 and gives no light.
class GameLightProperty : public GameLightPropertyBase {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(GameLightInstance); }
    int GetInstanceDataAlignment() const override { return alignof(GameLightInstance); }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void ResolveInstance() override;
    float GetRadius() override { return radius; }
    QEVector4 GetColor() override { return colour; }
    QEVector3 GetPos() override;
    LightRegionProp* GetRegionProp() override { return GetInstance()->pRegion; }
    void SetParent(GameLight* light) override { GetInstance()->pParent = light; }
    GameLight* GetParent() override { return GetInstance()->pParent; }
    void* GetLightData() override { return GetInstance(); }
    GameLightInstance* GetInstance() const { return (GameLightInstance*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 radius = 0.0f;
    const char* originName = nullptr; // until Resolve
    PXPositionProperty* origin = nullptr;
};

// "GameLight2": position, colour and radius all per placement.
class GameLight2Property : public GameLightPropertyBase {
public:
    struct Instance {
        GameLightInstance light;
        QEVector3 pos;
        QEVector3 colour;
        f32 radius;
    };
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void ResolveInstance() override;
    float GetRadius() override { return GetInstance()->radius; }
    QEVector4 GetColor() override;
    QEVector3 GetPos() override { return GetInstance()->pos; }
    LightRegionProp* GetRegionProp() override { return GetInstance()->light.pRegion; }
    void SetParent(GameLight* light) override { GetInstance()->light.pParent = light; }
    GameLight* GetParent() override { return GetInstance()->light.pParent; }
    void* GetLightData() override { return GetInstance(); }
    Instance* GetInstance() const { return (Instance*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
};

// ------------------------------------------------------------ animation

// "Anim": each time the prop's animation finishes or wraps, the next one
// is drawn from "AnimNames" by weight, never repeating at once except the
// heaviest.
class AnimProperty : public PXProperty {
public:
    enum { CMD_ACTIVATE = 1, CMD_DEACTIVATE = 2, CMD_RESET = 3 };
    struct Entry {
        QEAnim* anim;
        const char* name; // until Resolve
        f32 weight;
    };
    struct Instance {
        u8 bActive;
        s32 current;
    };
    void Init(const char* name) override;
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    void Update() override;
    void Command(int c) override;
    // The next entry after current (one draw per try).
    int Draw(int current) const;
    Instance* GetInstance() const { return (Instance*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    PXAnimScriptProperty* animScript = nullptr;
    Entry* entries = nullptr;
    s32 count = 0;
    s32 heaviest = 0;
    f32 weightSum = 0.0f;
};
