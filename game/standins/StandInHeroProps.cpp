#include "game/standins/StandInHeroProps.h"

#include <cmath>

#include "engine/core/QEIni.h"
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
    if (!std::isfinite(v)) {
        return fallback;
    }
    return v < lo ? lo : (v > hi ? hi : v);
}

float SquareDistanceToHero(QEProp* prop) {
    QEProp* hero = gb.pHero;
    if (!hero || !hero->pLocalToWorld || !prop->pLocalToWorld) {
        return 1e30f;
    }
    const QEVector3 d = hero->GetPos() - prop->GetPos();
    return d.Dot(d);
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

// ------------------------------------------------------------ the warp flower

void StandInWarpFlower::Init() {
    GameProp::Init();
    pathMid = pathEnd = QEVector(0.0f, 0.0f, 0.0f);
    holdTime = 0.0f;
    radius = 100.0f;
    bHasPath = 0;
    bArmed = 1;
    bHolding = 0;
    launchAt = 0.0f;
}

bool StandInWarpFlower::LoadLine(QEIniLine* line) {
    return line->LoadVector3("pathMid", &pathMid) || line->LoadVector3("pathEnd", &pathEnd) ||
           line->LoadFloat("holdTime", &holdTime) || line->LoadFloat("radius", &radius) || GameProp::LoadLine(line);
}

void StandInWarpFlower::LoadDone() {
    GameProp::LoadDone();
    holdTime = Bounded(holdTime, 0.0f, kMaxHoldTime, 0.0f);
    radius = Bounded(radius, 1.0f, kMaxRadius, 100.0f);
    if (!pLocalToWorld || !Finite(pathMid) || !Finite(pathEnd)) {
        OSReport("WarpFlower: no place or a path point that is not a number: it takes no one\n");
        return;
    }
    path.Init(3, false);
    bHasPath = path.AddNode(GetPos()) && path.AddNode(pathMid) && path.AddNode(pathEnd);
    if (!bHasPath) {
        path.Deinit();
    }
}

void StandInWarpFlower::Deinit() {
    if (bHasPath) {
        path.Deinit();
        bHasPath = 0;
    }
    GameProp::Deinit();
}

void StandInWarpFlower::Update() {
    GameProp::Update();
    QEProp* hero = gb.pHero;
    if (!hero || !bHasPath) {
        return;
    }
    const float d2 = SquareDistanceToHero(this);
    if (bHolding) {
        if (gb.gameTime >= launchAt) {
            bHolding = 0;
            hero->SimpleMessage(WarpStartMessage::ID_LAUNCH);
        }
        return;
    }
    if (!bArmed) {
        bArmed = d2 > 4.0f * radius * radius;
        return;
    }
    if (d2 > radius * radius) {
        return;
    }
    WarpStartMessage warp;
    warp.pPath = &path;
    warp.holdTime = holdTime;
    hero->Message(&warp);
    if (!warp.bAccepted) {
        return;
    }
    bArmed = 0;
    if (holdTime > 0.0f) {
        bHolding = 1;
        launchAt = gb.gameTime + holdTime;
        hero->SimpleMessage(WarpStartMessage::ID_HIDE);
    }
}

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
        if (gb.gameTime >= stopAt) {
            bPlaying = 0;
            CutsceneStopMsg stop;
            hero->Message(&stop);
        }
        return;
    }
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
