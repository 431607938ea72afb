// The demo's rock launcher ("CLS_DemoRockLauncher"): a property prop that,
// whenever "Fire" (340) reaches it, lobs the first of its rocks that is
// ready (168) from its own position at the hero, while the hero is within
// "range" of it. An event message carries no aim, so the level data sends
// the launcher a plain "Fire" (a "Timer" with an "EventMessage") and the
// launcher fills in the aim of the rock's fire request (169), as a turret
// fills its projectile's.
// Placement keys: "rock" (a projectile's prop id, up to MAX_ROCKS lines),
// "range" (default 1500), "launchHeight" (above the prop, default 100) and
// "throwSpeed": above 0, the round is thrown level toward the hero at that
// speed instead of lobbed at him (for rounds whose flight follows their own
// rules, such as the cloud mine's fall and drift, which no lob can time).
#pragma once

#include "framework/PXPropEx.h"

class DemoRockLauncher : public PXPropEx {
public:
    enum { MAX_ROCKS = 4 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Message(QEMessage* message) override;
    // The rock that took the shot, or null (no hero in range, none ready).
    QEProp* Fire();

    // Rocks are looked up by id at each shot, so one streamed out is
    // simply skipped.
    s32 rockIds[MAX_ROCKS] = {};
    s32 rockCount = 0;
    f32 range = 1500.0f;
    f32 launchHeight = 100.0f;
    f32 throwSpeed = 0.0f;
};
