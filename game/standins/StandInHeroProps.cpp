/*
 * Two props measure on each update how far gb's hero is and message it when it is near. Both
 * compare squared distances, so no root is taken, and both bound the level's numbers as they load.
 * The trigger runs on two flags, armed and playing; the pick-up on one, which Init clears and the
 * first touch sets.
 */
#include "game/standins/StandInHeroProps.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

namespace {

enum { MSG_CUTSCENE_LOADING = 117 };
// Bounds for the placement's numbers: a hold past the hero's own 60 s
// limit, or radii past a level's size, are the data's mistakes.
const float kMaxHoldTime = 120.0f;
const float kMaxRadius = 100000.0f;

float Bounded(float v, float lo, float hi, float fallback) {
    // NaN fails both comparisons below and would pass through unchanged, so it takes the fallback,
    // as infinities do; a finite radius of 0.2 becomes 1.
    if (!std::isfinite(v)) {
        return fallback;
    }
    return v < lo ? lo : (v > hi ? hi : v);
}

float SquareDistanceToHero(QEProp* prop) {
    QEProp* hero = gb.pHero;
    if (!hero || !hero->pLocalToWorld || !prop->pLocalToWorld) {
        // Beyond the largest squared radius, 1e10, so a missing hero or matrix counts as outside.
        return 1e30f;
    }
    const QEVector3 d = hero->GetPos() - prop->GetPos();
    return d.Dot(d);
}

} // namespace

// ------------------------------------------------------------ the cutscene trigger

void StandInCutsceneTrigger::Init() {
    GameProp::Init();
    radius = 150.0f;
    duration = 2.0f;
    bPlaying = 0;
    bArmed = 1;
    stopAt = 0.0f;
}

bool StandInCutsceneTrigger::LoadLine(QEIniLine* line) {
    if (line->LoadFloat("radius", &radius) || line->LoadFloat("duration", &duration)) {
        radius = Bounded(radius, 1.0f, kMaxRadius, 150.0f);
        duration = Bounded(duration, 0.0f, kMaxHoldTime, 2.0f);
        return true;
    }
    return GameProp::LoadLine(line);
}

void StandInCutsceneTrigger::Update() {
    GameProp::Update();
    QEProp* hero = gb.pHero;
    if (!hero) {
        return;
    }
    const bool inside = SquareDistanceToHero(this) <= radius * radius;
    if (bPlaying) {
        // Entered at time 10 with a duration of 2, it stops on the first update at 12 or later;
        // with 0, on the next update.
        if (gb.gameTime >= stopAt) {
            bPlaying = 0;
            CutsceneStopMsg stop;
            hero->Message(&stop);
        }
        return;
    }
    // After a stop the hero must be seen outside once; otherwise standing in the radius would
    // start it again.
    if (!bArmed) {
        bArmed = !inside;
        return;
    }
    if (inside) {
        bArmed = 0;
        bPlaying = 1;
        stopAt = gb.gameTime + duration;
        hero->SimpleMessage(MSG_CUTSCENE_LOADING);
        hero->SimpleMessage(MSG_CUTSCENE_START);
    }
}

// ------------------------------------------------------------ the gauntlet pick-up

void StandInGauntletPickup::Init() {
    GameProp::Init();
    radius = 80.0f;
    bTaken = 0;
}

bool StandInGauntletPickup::LoadLine(QEIniLine* line) {
    if (line->LoadFloat("radius", &radius)) {
        radius = Bounded(radius, 1.0f, kMaxRadius, 80.0f);
        return true;
    }
    return GameProp::LoadLine(line);
}

void StandInGauntletPickup::Update() {
    GameProp::Update();
    QEProp* hero = gb.pHero;
    if (bTaken || !hero || SquareDistanceToHero(this) > radius * radius) {
        return;
    }
    bTaken = 1;
    hero->SimpleMessage(MSG_GET_GAUNTLET);
}
