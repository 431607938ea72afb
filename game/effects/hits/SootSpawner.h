// The level-wide soot spawner ("SootSpawner", kept in gb.pSootSpawner):
// where an enemy burnt, the next of the level's "FX014_Soot" props is
// placed, sized and started ("Toggle"), in turn.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

// Creation table row "CLS_SootSpawner" (a plain descriptor).
class SootSpawner : public QEProp {
public:
    enum { MSG_TOGGLE = 274 };

    void Init() override;
    // Collects the "FX014_Soot" instances in their type's order.
    void Resolve() override;
    void Deinit() override;

    // The next soot prop moves to pos, is sized by scale and toggled;
    // nothing when the level has none.
    void Spawn(QEVector3 pos, float scale);

    QEProp** ppSoot;
    s32 sootCount;
    s32 next;
};

// For the areas below (gPropEffectServices): on the level's spawner,
// nothing without one.
void SootSpawner_ServiceSpawn(QEProp* spawner, const QEVector3& pos, float scale);
