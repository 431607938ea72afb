/*
 * Runs a field of birds. The field creates them once its data is loaded and places them when it
 * resolves; from then on the state machine steers each one. With a usable path a bird loops over
 * its points, otherwise it flies between random points, and from that random flight it may go
 * through dive, underwater and leave before flying again. A state's enter function picks the
 * steering block and target, and its update function moves the bird and acts on arrival.
 */
#include "game/friends/critters/species/CSBird.h"

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Rows are enter, exit and update, indexed by the state numbers, so their order must match the
// enum in CSBird.
const PXStateMachine<CSBird>::State fsmStates[] = {
    {&CSBird::FlyEnter, nullptr, &CSBird::FlyUpdate},
    {&CSBird::FlyWaypointsEnter, nullptr, &CSBird::FlyWaypointsUpdate},
    {&CSBird::WaterDiveEnter, nullptr, &CSBird::WaterDiveUpdate},
    {&CSBird::UnderwaterEnter, nullptr, &CSBird::UnderwaterUpdate},
    {&CSBird::WaterLeaveEnter, nullptr, &CSBird::WaterLeaveUpdate},
};

CSCritter* MakeBird(CSCritterField* field) { return QE_NEW CSBird(field); }

} // namespace

void CSCritterFieldBirdDescriptor::Init() {
    pFlapAnim = pGlideAnim = nullptr;
    movementSettingsFly.Init();
    movementSettingsWaterDive.Init();
    bWaterDive = false;
    CSCritterFieldDescriptor::Init();
}

// The chain stops at the first reader that takes the line, so the base class sees every line
// first.
bool CSCritterFieldBirdDescriptor::LoadLine(QEIniLine* line) {
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsFly.LoadLine("movementSettingsFly", line) ||
           movementSettingsWaterDive.LoadLine("movementSettingsWaterDive", line) ||
           line->LoadBool("bWaterDive", &bWaterDive);
}

void CSCritterFieldBirdDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    pFlapAnim = FindAnim("flap");
    pGlideAnim = FindAnim("glide");
}

void CSCritterFieldBird::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeBird);
}

void CSCritterFieldBird::Resolve() {
    CSCritterField::Resolve();
    InitCritters();
}

// An empty path comes back as null, so callers can take an index modulo the point count without
// dividing by zero.
PXPathSegment* CSBird::Path() const {
    PXPathSegment* path = field->GetPathSegment(0);
    return path && path->GetNumPoints() > 0 ? path : nullptr;
}

void CSBird::Init() {
    CSAnimatedCritter::Init();
    PXPathSegment* path = Path();
    QEVector3 fwd = QERand_UnitVectorXZ();
    if (path) {
        // More birds than points share the points in turn.
        const int n = path->GetNumPoints();
        // With 3 points, bird 4 starts at point 1 and heads for point 2, while bird 2 starts at
        // point 2 and wraps round to point 0.
        const int start = field->GetCritterIndex(this) % n;
        waypointIndex = (start + 1) % n;
        SetPosition(path->GetPoint(start)->GetPos());
        const QEVector3 ahead = path->GetPoint(waypointIndex)->GetPos() - *GetPosition();
        // The squared length is zero when the path has one point or two points coincide; the
        // random heading then stands, as a zero vector gives no direction.
        if (ahead.Dot() > 0.0f) {
            fwd = ahead;
        }
    } else {
        SetPosition(GeneratePosition());
    }
    // The position is copied before the matrix is rebuilt and set again afterwards, so the bird
    // stays where it was placed.
    const QEVector3 at = *GetPosition();
    PXMath_BuildMatrixFromFwd(&matrix, fwd, nullptr);
    SetPosition(at);
    movement.Init(field, &matrix);
    fsm.Init(fsmStates, this, nullptr);
    fsm.SetState(this, path ? STATE_FLY_WAYPOINTS : STATE_FLY, true);
}

void CSBird::Deinit() {
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

void CSBird::Update() {
    CSAnimatedCritter::Update();
    fsm.Update(this);
}

QEVector3 CSBird::GeneratePosition() {
    return field->GeneratePointInField(this, QEVector(-0.4f, -0.2f, -0.4f), QEVector(0.4f, 0.5f, 0.4f), false);
}

// A bird at height 350 with its target at 240 is 110 above it and glides; with the target at 300
// it is only 50 above and flaps.
void CSBird::SetCorrectAnimation() {
    const bool bGlide = GetPosition()->y - movement.target.y >= kGlideHeight;
    SetAnim(bGlide ? Desc()->pGlideAnim : Desc()->pFlapAnim, false, 0.2f, 1.0f);
}

void CSBird::FlyEnter() {
    movement.SetSettings(&Desc()->movementSettingsFly);
    movement.SetTarget(GeneratePosition());
    if (Desc()->bWaterDive) {
        // The earliest time for a dive. With timer at 30 and a draw of 12, the bird dives at the
        // first target it reaches from 42 on, not in mid-flight.
        stateEndTime = timer + QERand_Float(10.0f, 20.0f);
    }
}

void CSBird::FlyUpdate() {
    SetCorrectAnimation();
    if (!movement.Update(this, &matrix)) {
        return;
    }
    if (Desc()->bWaterDive && timer >= stateEndTime) {
        fsm.SetState(this, STATE_WATER_DIVE);
        return;
    }
    movement.SetTarget(GeneratePosition());
}

void CSBird::FlyWaypointsEnter() {
    movement.SetSettings(&Desc()->movementSettingsFly);
    if (PXPathSegment* path = Path()) {
        movement.SetTarget(path->GetPoint(waypointIndex % path->GetNumPoints())->GetPos());
    }
}

void CSBird::FlyWaypointsUpdate() {
    SetCorrectAnimation();
    PXPathSegment* path = Path();
    // The move comes first in the condition, so the bird keeps flying to its old target even if
    // the path is gone.
    if (!movement.Update(this, &matrix) || !path) {
        return;
    }
    waypointIndex = (waypointIndex + 1) % path->GetNumPoints();
    movement.SetTarget(path->GetPoint(waypointIndex)->GetPos());
}

// Serves both the dive and the climb out, so both use the dive steering block and cover ground
// along the current facing.
void CSBird::TargetWaterSurface() {
    movement.SetSettings(&Desc()->movementSettingsWaterDive);
    QEVector3 target = GeneratePositionUsingCurrentDirection(100.0f, true, false);
    target.y = field->GetCollision()->waterHeight;
    movement.SetTarget(target);
}

void CSBird::Splash() {
    if (gb.pWaterSplashDesc) {
        static_cast<WaterSplashDescriptor*>(gb.pWaterSplashDesc)->Spawn(*GetPosition(), 0.1f * scale, 1.0f);
    }
}

void CSBird::WaterDiveEnter() {
    TargetWaterSurface();
    SetAnim(Desc()->pGlideAnim, false, 0.2f, 1.0f);
}

void CSBird::WaterDiveUpdate() {
    if (movement.Update(this, &matrix)) {
        Splash();
        fsm.SetState(this, STATE_UNDERWATER);
    }
}

// Reuses stateEndTime, which is free because FlyEnter draws a new dive time on return. The bird
// doesn't move in this state, and bActive stays false until the leaving move has arrived.
void CSBird::UnderwaterEnter() {
    stateEndTime = timer + QERand_Float(2.5f, 5.0f);
    bActive = false;
}

void CSBird::UnderwaterUpdate() {
    if (timer >= stateEndTime) {
        fsm.SetState(this, STATE_WATER_LEAVE);
    }
}

void CSBird::WaterLeaveEnter() {
    TargetWaterSurface();
    SetAnim(Desc()->pFlapAnim, false, 0.2f, 1.0f);
}

void CSBird::WaterLeaveUpdate() {
    if (movement.Update(this, &matrix)) {
        bActive = true;
        Splash();
        fsm.SetState(this, STATE_FLY);
    }
}

QEPropDescriptor* CSCritterFieldBird_CreateDescriptor() { return QE_NEW CSCritterFieldBirdDescriptor; }

QEProp* CSCritterFieldBird_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldBird; }
