// The type of a player-controlled body: the collection and targeting
// ranges of its ini section, and the registry of the (at most two) hero
// types whose props Hero_Draw draws. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

class HeroDescriptor : public QEPropDescriptor {
public:
    enum { MAX_HEROES = 2, HEAD_NAME_LENGTH = 32 };

    // The base's, the defaults, flags |= 0x340, and a registry slot when
    // one is free (a third hero type is not registered, so not drawn).
    void Init() override;
    // The base's keys first, then the hero's.
    bool LoadLine(QEIniLine* line) override;
    // The base's; the head node's index; the scopes as cosines.
    void LoadDone() override;
    // Leaves the registry, then the base's.
    void Deinit() override;

    // Which registry slot holds it; -1 when none.
    int GetSlot() const;

    f32 collectionHeight;
    f32 collectionRadius;
    f32 collectionBroadcastRadius;
    f32 collectionFieldStrength;
    f32 attackMsgBroadcastRadius;
    char headSubObjectName[HEAD_NAME_LENGTH]; // "" when none was given
    s32 headNodeIndex;                        // -1 without a head
    f32 headTurnSmooth;                       // stored; no hero operation reads it
    f32 biteRange;
    f32 biteScope; // radians until LoadDone, then the cosine
    f32 rangRange;
    f32 rangScope;
    f32 lookRange;
    f32 lookScope;
    f32 maxTargetHeightDiff;
    f32 closeCombatRange;

    static HeroDescriptor* pDesc[MAX_HEROES];
};
