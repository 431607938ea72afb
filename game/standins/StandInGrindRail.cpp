/*
 * Turns level-file waypoints into a spline and offers it to the hero. Lines are gathered first,
 * then LoadDone bounds the values and builds the spline; from then on Update watches the hero and
 * sends it a start message when it comes within reach. The hero reads the rail back through the
 * function pointers set by Install. bHasSpline gates both paths, so a rail that failed to build is
 * neither offered nor described.
 */
#include "game/standins/StandInGrindRail.h"

#include <cmath>

#include "engine/core/QEIni.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

const float kReach = 60.0f;
const float kRearm = 0.5f;
const float kMaxLean = 10000.0f;
const float kMaxRadius = 1000.0f;

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN and infinities give the fallback, not a limit; the test comes first because NaN would pass
// both comparisons.
float Bounded(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) {
        return fallback;
    }
    return v < lo ? lo : (v > hi ? hi : v);
}

const HeroGrindRailInfo* GetInfo(GrindRail* rail) { return rail->bHasSpline ? &rail->info : nullptr; }
bool IsUsable(GrindRail* rail) { return rail->bUsable != 0; }
void SetCollision(GrindRail* rail, bool bOn) { rail->bCollision = bOn ? 1 : 0; }

} // namespace

void StandInGrindRail_Install() { GrindRail::Install(); }

void GrindRail::Install() {
    gHeroTraversal.GrindRailGetInfo = GetInfo;
    gHeroTraversal.GrindRailIsUsable = IsUsable;
    gHeroTraversal.GrindRailSetCollision = SetCollision;
}

void GrindRail::Init() {
    GameProp::Init();
    numWaypoints = 0;
    // info points at this object's own spline, so it is good only while the rail lives.
    info = {&spline, 0.0f, 400.0f, false, false};
    bHasSpline = 0;
    bUsable = 1;
    bCollision = 1;
    armedAt = 0.0f;
}

bool GrindRail::LoadLine(QEIniLine* line) {
    QEVector3 p;
    if (line->LoadVector3("waypoint", &p)) {
        if (numWaypoints < MAX_WAYPOINTS && Finite(p)) {
            waypoints[numWaypoints++] = p;
        } else {
            OSReport("GrindRail: a waypoint past the 16th or not a number is left out\n");
        }
        // A rejected waypoint still counts as handled, so it isn't passed on to GameProp.
        return true;
    }
    bool bFlag = false;
    if (line->LoadBool("doubleDirection", &bFlag)) {
        info.bDoubleDirection = bFlag;
        return true;
    }
    if (line->LoadBool("bLooping", &bFlag)) {
        info.bLooping = bFlag;
        return true;
    }
    if (line->LoadBool("usable", &bFlag)) {
        bUsable = bFlag ? 1 : 0;
        return true;
    }
    return line->LoadFloat("radius", &info.radius) || line->LoadFloat("leanAmount", &info.leanAmount) ||
           GameProp::LoadLine(line);
}

void GrindRail::LoadDone() {
    GameProp::LoadDone();
    info.radius = Bounded(info.radius, -kMaxRadius, kMaxRadius, 0.0f);
    info.leanAmount = Bounded(info.leanAmount, -kMaxLean, kMaxLean, 400.0f);
    // A loop ends on its first waypoint again.
    const int count = numWaypoints > 0 ? numWaypoints + (info.bLooping ? 1 : 0) : 0;
    spline.Init(count, true);
    for (int i = 0; i < count; i++) {
        // The modulo closes a loop: with 4 waypoints count is 5, and index 4 wraps to waypoint 0.
        // With no waypoints count is 0, so nothing is divided by zero.
        spline.AddNode(waypoints[i % numWaypoints]);
    }
    if (info.bLooping && !spline.MergeEnds()) {
        info.bLooping = false;
    }
    bHasSpline = spline.numNodes >= 2 && spline.totalLength > 0.0f;
    if (!bHasSpline) {
        OSReport("GrindRail: fewer than two waypoints or no length: it cannot be ridden\n");
    }
}

void GrindRail::Deinit() {
    spline.Deinit();
    bHasSpline = 0;
    GameProp::Deinit();
}

void GrindRail::Update() {
    GameProp::Update();
    Zu* hero = (Zu*)gb.pHero;
    if (!hero || !hero->pLocalToWorld || !bHasSpline || !bUsable) {
        return;
    }
    if (hero->GetState() == Zu::STATE_GRIND_RAIL) {
        // Pushed on every frame of the ride, so the wait runs from the last one: riding until 10.0
        // re-arms at 10.5.
        armedAt = gb.gameTime + kRearm;
        return;
    }
    // A rising hero is passed over, so a jump up through the rail doesn't catch; zero vertical
    // speed does.
    if (gb.gameTime < armedAt || hero->velocity.y > 0.0f) {
        return;
    }
    const QEVector3 at = hero->GetPos();
    float t = 0.0f;
    const QEVector3 onRail = PathTools_GetClosestPointOnSpline(&spline, at, &t);
    // Squared to spare a root: 30 across and 50 up gives 3400, inside 3600.
    if ((at - onRail).MagSquared() > kReach * kReach) {
        return;
    }
    GrindStartMessage start(this);
    hero->Message(&start);
}
