// The trap props: a gameplay prop that asks the attack manager for the
// nearest target of group 0 (the hero) every frame, so that the target's
// attack request (138) arrives here and the trap can test whether it
// touches it. The collapsing floor gives way under the hero's foot, a
// boomerang or an explosion, as its descriptor allows, and a closeable one
// closes again after a while; only its "C_" sub-objects collide.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXStateMachine.h"
#include "game/props/base/CollisionSubObjects.h"
#include "game/props/base/GameProp.h"

class Trap : public GameProp {
public:
    // The inherited update, then the nearest-target query.
    void PropUpdate() override;
    // 138 counts this trap as one more receiver of the request.
    void Message(QEMessage* message) override;

    // Plain dust of the level's foot particles (ground bits 16: no leaves,
    // no step velocity, no goop); nothing without them.
    static void EmitDust(int count, float size, const QEVector3& pos, const QEVector3& dir, const QEVector4& colour);
    // The model's colour (white without a model).
    QEVector4 ModelColour() const;
};

class CollapsableTrapDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    enum : int { COLLAPSE_FOOT = 1, COLLAPSE_RANG = 2, COLLAPSE_EXPLODE = 4, COLLAPSE_CLOSEABLE = 8 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // "collapseType": each word sets its bit, the same word ending in "-"
    // clears it, in order; other words are ignored. True when the line was
    // that key.
    static bool LoadTypeFlags(int& flags, QEIniLine* line);

    char animNames[4][ANIM_NAME_LENGTH]; // retracted, collapsed, collapsing, retracting
    QEAnim* anims[4];
    char remainingColName[NAME_LENGTH];
    char safeSubObjectName[NAME_LENGTH];
    f32 timeToCollapse;
    f32 timeToRetract;
    int collapseType;
};

class CollapsableTrap : public Trap {
public:
    enum { CT_NONE = 0, CT_RETRACTED = 1, CT_COLLAPSED = 2, CT_COLLAPSING = 3, CT_RETRACTING = 4 };
    enum { MSG_EXPLODE = 2, MSG_SHATTER = 271 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;

    void RetractedEnter();
    void CollapsedEnter();
    void CollapsedUpdate();
    void CollapsingEnter();
    void CollapsingUpdate();
    void RetractingEnter();
    void RetractingUpdate();

    int GetState() const { return stateMachine.GetState(); }
    CollapsableTrapDescriptor* GetDescriptor() const { return (CollapsableTrapDescriptor*)pDescriptor; }

    PXStateMachine<CollapsableTrap> stateMachine;
    f32 timer;
    bool bCollapsed;
    bool bStartCollapsing;
    int safeSubObject;
    // The remaining piece is registered under this record alone, and the
    // record is switched on with the main one while retracted, so the piece
    // stays solid throughout as if it were under both.
    QECollisionInfo remainingCol;
    CollisionSubObjects parts;

private:
    void SetCollision(bool bMain, bool bRemaining);
    bool AnimDone() const;
    // Whether the message may set the floor off: its kind is allowed and
    // the safe sub-object was not what it touched.
    bool SetsOff(QEMessage* message) const;
};
