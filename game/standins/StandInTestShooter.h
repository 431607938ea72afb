// A stand-in for the fighter plane of the plane battles until the aircraft
// area lands: it flies a circle ("speed", "turnRate") and collects the
// battle pick-ups within "collectRadius" (each frame a collect request to
// the collectables' list), answering their questions with settable values
// ("canCollect" 233, "canHeal" 234, "noMissiles" 236) and keeping the
// bonuses it is handed (26). Every "fireInterval" seconds (0: never) it
// shoots straight ahead: the prop its ray hits gets a hit from the
// player's shot (170).
#pragma once

#include <vector>

#include "game/props/base/GameProp.h"

class StandInTestShooter : public GameProp {
public:
    enum { MSG_CAN_COLLECT = 233, MSG_CAN_HEAL = 234, MSG_NO_MISSILES = 236, MAX_BONUSES = 16 };
    static constexpr f32 SHOT_RANGE = 3000.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;
    void Message(QEMessage* message) override;

    // The collect request to the pick-ups near it.
    void Collect();
    // One shot ahead; the prop hit, or null.
    QEProp* Shoot();

    bool bCanCollect;
    bool bCanHeal;
    bool bNoMissiles;
    f32 speed;
    f32 turnRate;
    f32 collectRadius;
    f32 fireInterval;
    f32 fireTimer;
    s32 bonusCount;           // bonuses handed over
    s32 bonuses[MAX_BONUSES]; // the first MAX_BONUSES of them
};
