// Props that put a model's secondary behaviour into the level:
// AnimatedProp (named events of its animation script tested each frame,
// optionally carrying riders as a platform that never tilts), ClothProp
// (the model's cloth under the type's gravity and wind) and RagDollTest (a
// development prop that drops its model as a rag doll on player one's up
// and restores it on down, wherever data places it). Rows
// "CLS_AnimatedProp", "CLS_ClothProp", "CLS_RagDollTest". Main thread only.
#pragma once

#include "engine/collision/QECharacterDynamics.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/actors/AnimTables.h"
#include "game/actors/ClothObject.h"
#include "game/actors/PlatformObject.h"
#include "game/props/base/GameProp.h"

class AnimatedPropDescriptor : public GamePropDescriptor {
public:
    // What the platform of a "UsePlatformObject" type is built with: no
    // tilt, a 50-unit weight range with a 5-unit dead zone, smoothing 6.
    static constexpr f32 kWeightRange = 50.0f;
    static constexpr f32 kDeadZone = 5.0f;
    static constexpr f32 kSmoothing = 6.0f;
    enum { MAX_EVENTS = 64 };

    void Init() override;
    // The gameplay keys, then "UsePlatformObject", "bStartCollisionDisabled".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    s32 animEventCount;
    // The distinct code-event names of the first instance's script, shared
    // by every instance of the type (a later script is matched by index).
    AnimEventEntry* animEventTable;
    char* animEventNames; // the table's name text
    PlatformObjectDesc* pPlatformDesc;
    bool bUsePlatformObject;
    bool bStartCollisionDisabled;
    AnimEventDesc animEventDesc;
};

class AnimatedProp : public GameProp {
public:
    // The type's event table from the first instance with events; the
    // events bound to this script; the platform object for its type.
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    // Riders follow the move of the model.
    void Update() override;
    void Message(QEMessage* message) override;

    AnimatedPropDescriptor* GetDescriptor() const { return (AnimatedPropDescriptor*)pDescriptor; }

    PlatformObject* pPlatform = nullptr;
    AnimEventManager animEvents = {};

private:
    void BuildEventTable();
};

class ClothPropDescriptor : public GamePropDescriptor {
public:
    static constexpr f32 kGravityScale = 16.0f;

    // Friction 0.9, wind multiplier 1, 3 passes and gravity 0 (a type
    // without "Gravity" hangs still rather than reading an unset value).
    void Init() override;
    // The gameplay keys, then "Friction", "PassesOnFlag", "WindMultiplier",
    // "Gravity".
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    // Once a frame for the type: the wind.
    void Update() override;

    ClothObjectDescriptor* pClothDesc;
    f32 gravity;
    f32 friction; // kept with the type; the cloth runs at kFriction
    f32 windMultiplier;
    s32 passes;   // kept with the type; the cloth runs kIterations
};

class ClothProp : public GameProp {
public:
    static constexpr f32 kFriction = 0.7f;
    enum { kIterations = 3 };

    void LoadDone() override;
    void Deinit() override;
    // 133 (a level is entered or switched) and -3 (back in its chunk's
    // update set) restart the cloth.
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    ClothPropDescriptor* GetDesc() const { return (ClothPropDescriptor*)pDescriptor; }

    ClothObject cloth;
    f32 windMultiplier = 1.0f;
};

class RagDollTest : public PXPropEx {
public:
    static constexpr f32 kHardnessMultiplier = 0.72f;
    static constexpr f32 kGroundDynamicFriction = 20.0f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    QECharacterDynamics dynamics;
    bool bActive;
    BoundingVolume bounds; // the rag doll's own while active
};
