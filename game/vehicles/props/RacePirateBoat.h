// A decorative boat beside a race track that now and then lobs a cannon
// ball in a high arc at a fixed point of the track; the ball explodes there
// and knocks every race vehicle within 700 of the point. Created by the
// class name "CLS_RacePirateBoat"; needs no race manager. Main thread only.
#pragma once

#include "game/props/base/StaticFXProp.h"

class RacePirateBoat : public StaticFXProp {
public:
    enum FireState { FIRE_WAITING = 0, FIRE_FIRING = 1, FIRE_FLYING = 2, FIRE_NEVER = 3 };
    enum { SND_EXPLOSION = 49, SHOT_CHANCE = 50 };
    static constexpr const char* kCannonball = "P0638_Cannonball";
    static constexpr float kFlightSeconds = 2.5f;
    static constexpr float kArcHeight = 250.0f;
    static constexpr float kBlastRange = 700.0f;
    // A target this close to the origin counts as none (a data rule: level
    // designers must not aim a boat at the world's origin).
    static constexpr float kNoTargetSq = 0.01f;

    void Init() override;
    // "Target" { "Waypoint" x y z } (a Target without a Waypoint first is
    // consumed and ignored), then the base's keys.
    bool LoadLine(QEIniLine* line) override;
    // The cannon facing the target; the ball requested, or never firing
    // without a target.
    void LoadDone() override;
    void Resolve() override;
    void Update() override;

    QEVector3 target;
    int fireState;
    float flightTime; // 0 to 1
    QEProp* pCannonball;
    int cannonRefPoints[2]; // "R_Cannon01", "R_Cannon02"; -1 when missing
    QEVector3 muzzle;

private:
    void Explode();
};
