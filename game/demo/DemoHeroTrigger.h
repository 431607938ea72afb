// The demo level's hero-moving triggers, until the game's own exist: a
// trigger sphere round the prop, watching the hero, that as the
// hero comes in sends it to "destination" facing "yaw": by a teleport
// (142), or with "masked" set by a safe reposition behind the closing
// screen mask (63, which also picks the state that suits the spot).
#pragma once

#include "game/props/mission/TriggerProp.h"

class DemoHeroTrigger : public TriggerSphereProp {
public:
    void Init() override;
    // "destination", "yaw" and "masked", then the sphere's keys.
    bool LoadLine(QEIniLine* line) override;
    void OnEnter() override;
    void OnExit() override {}

    QEVector3 destination = {};
    float yaw = 0.0f;
    bool bMasked = false;
};

QEProp* DemoHeroTrigger_Create(QEPropDescriptor* descriptor);
