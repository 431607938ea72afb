// The breakable model a crate embeds: the framework's sub-object shatter
// with the type's shatter settings, three visibility lists of the type's
// model, a collision sub-object that stays solid once the model has
// broken, the placement's shatter events and the type's shatter script.
// The owner keeps its own collision; it switches that off itself.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/physics/PXShatter2.h"
#include "game/flow/messages/EventMessage.h"

class Model;
class PXPropEx;
class PXPropExDescriptor;
class PXScriptProperty;
struct QEIniLine;

class ShatterObjectDescriptor {
public:
    enum { MAX_NAMES = 16, END_MARK = 0xFFFF, NAME_LENGTH = 32 };
    enum { LIST_INTACT, LIST_FLYING, LIST_SHATTERED, LIST_COUNT };

    // A visibility list in the framework shatter's form: count, indices,
    // end mark.
    struct SubObjectList {
        unsigned short entries[MAX_NAMES + 2];
    };

    void Init(PXPropExDescriptor* owner);
    // True when the line is one of the shatter's keys.
    bool LoadLine(QEIniLine* line);
    // The gathered names become indices of the model's mesh sub-objects;
    // the owner type's "OnShatter" script property is looked up.
    void LoadDone(Model* model, const char* unused);

    SubObjectList lists[LIST_COUNT];
    PXScriptProperty* pScript;
    f32 upVel;
    f32 power;
    f32 spinRate;
    f32 bounce;
    f32 gravity;
    f32 life;
    f32 airResistance;
    PXPropExDescriptor* pOwnerType;
    s32 sndShatter; // 0: none
    char remainingCollision[NAME_LENGTH];
    // The names gathered while a type loads, resolved at its LoadDone: one
    // scratch for every crate type (types load one at a time).
    static char sNames[LIST_COUNT][MAX_NAMES][NAME_LENGTH];
    static s32 sNameCounts[LIST_COUNT];
};

class ShatterObject : public PXShatter2 {
public:
    static constexpr f32 kSlowSpin = 0.2f;

    void Init(ShatterObjectDescriptor* type, PXPropEx* owner);
    void Deinit();
    // "onShatter": the placement's shatter events.
    bool LoadLine(QEIniLine* line);
    // Settings into the shatter, the owner's model bound; the remaining
    // collision sub-object found.
    void LoadDone();
    // After the owner's swap-in: the remaining-collision sub-object gets an
    // item of its own record, solid only after a break. Before the owner's
    // swap-out: that item is unloaded.
    void SwapIn();
    void SwapOut();
    void Reset();
    void Update() { PXShatter2::Update(); }
    void Draw() { PXShatter2::Draw(); }
    // True when the break started (a break without a free piece pool
    // finishes at once and still counts). sound -1: the type's.
    bool Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push);
    bool IsShattering() const { return state == 1; }

    QECollisionInfo remainingInfo;
    EventMessage onShatter;
    ShatterObjectDescriptor* pType;
    PXPropEx* pOwner;
    s32 remainingSubObject; // -1: none
    bool bRemainingAdded;
};
