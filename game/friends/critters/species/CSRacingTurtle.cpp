/*
 * Walks turtles round the points of the field's first path segment and handles the messages that
 * disturb them. The field makes and initialises them in LoadDone, then places them on the track in
 * Resolve. Its Message finds the closest turtle, checks the distance where the message calls for
 * it, and triggers a reaction. Hits and shrinking are accepted only from a walking turtle, and
 * each reaction leads through its own states back to walking. shellTimer and scale carry the
 * progress of a reaction between frames.
 */
#include "game/friends/critters/species/CSRacingTurtle.h"

#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

namespace {

// The rows follow the order of the STATE_ values. A turtle without a track is given state -1,
// which has no row.
const PXStateMachine<CSRacingTurtle>::State fsmStates[] = {
    {&CSRacingTurtle::WalkEnter, nullptr, &CSRacingTurtle::WalkUpdate},
    {&CSRacingTurtle::HitEnter, nullptr, &CSRacingTurtle::HitUpdate},
    {&CSRacingTurtle::ShrinkEnter, nullptr, &CSRacingTurtle::ShrinkUpdate},
    {&CSRacingTurtle::UnShrinkEnter, nullptr, &CSRacingTurtle::UnShrinkUpdate},
    {&CSRacingTurtle::FlipEnter, nullptr, &CSRacingTurtle::FlipUpdate},
    {&CSRacingTurtle::ComeOutEnter, nullptr, &CSRacingTurtle::ComeOutUpdate},
};

CSCritter* MakeTurtle(CSCritterField* field) { return QE_NEW CSRacingTurtle(field); }

const float kTween = 0.15f;
// The shell query: a sphere of 130 about the point 65 above the turtle.
const float kShellQueryRadius = 130.0f;
const float kShellQueryHeight = 65.0f;
const int kShellQueryResults = 16;
// A flip is over once the turtle is this near where it started.
const float kFlipHomeReach = 10.0f;

} // namespace

void CSCritterFieldRacingTurtleDescriptor::Init() {
    pWalkAnim = pRetractAnim = pComeOutAnim = nullptr;
    movementSettingsWalk.Init();
    movementSettingsJump.Init();
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldRacingTurtleDescriptor::LoadLine(QEIniLine* line) {
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsWalk.LoadLine("movementSettingsWalk", line) ||
           movementSettingsJump.LoadLine("movementSettingsJump", line);
}

void CSCritterFieldRacingTurtleDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    pWalkAnim = FindAnim("walk");
    pRetractAnim = FindAnim("retract");
    pComeOutAnim = FindAnim("comeout");
    // Replaces the flags as a whole, so anything the base class loaded into them is dropped. It
    // therefore has to come after the base LoadDone.
    flags = TURTLE_FLAGS;
}

void CSCritterFieldRacingTurtle::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeTurtle);
    // Init sets up the shell and needs no track. The part that reads the track is in InitPosition,
    // called from Resolve.
    InitCritters();
}

bool CSCritterFieldRacingTurtle::HasTrack() const {
    PXPathSegment* track = GetPathSegment(0);
    // Two points are the least that InitPosition can use: one to stand on and one to face.
    return track && track->GetNumPoints() >= 2;
}

void CSCritterFieldRacingTurtle::Resolve() {
    CSCritterField::Resolve();
    if (!HasTrack() && critterCount > 0) {
        OSReport("Racing turtle field %d: no track of two points; its turtles stay still\n", id);
    }
    for (int i = 0; i < critterCount; i++) {
        // Called with or without a track, because InitPosition also initialises the state machine
        // and the movement.
        static_cast<CSRacingTurtle*>(ppCritters[i])->InitPosition();
    }
    collision.InitObstacles();
}

// Can give null, so the callers test the result before using it.
CSRacingTurtle* CSCritterFieldRacingTurtle::Closest(const QEVector3& point) {
    return static_cast<CSRacingTurtle*>(GetClosestCritter(point, true, true));
}

void CSCritterFieldRacingTurtle::Message(QEMessage* message) {
    CSCritterField::Message(message);
    switch (message->id) {
    case MSG_IS_WITHIN: {
        IsWithInMessage* m = (IsWithInMessage*)message;
        CSRacingTurtle* t = Closest(m->position);
        if (!t) {
            return;
        }
        // Distances are compared squared, which saves the root: 160000 is a reach of 400 and
        // 100000 one of about 316. A turtle 350 away (122500) answers the message but is not hit,
        // and one 300 away (90000) does both.
        const float d2 = (*t->GetPosition() - m->position).MagSquared();
        if (d2 < kWithinReach2) {
            m->bAnswer = 1;
            m->kind = 1;
            // Overwrites the asker's point with the turtle's. d2 was taken before, so the hit test
            // below still uses the right distance.
            m->position = *t->GetPosition();
        }
        if (d2 < kWithinHit2) {
            t->TriggerHitReaction(false);
        }
        return;
    }
    case MSG_EXPLODE:
    case MSG_SHRINK: {
        // Both laid out as an explosion: the sender's position, and the
        // hit flag (the second flag byte) set for it.
        ExplodeMsg* m = (ExplodeMsg*)message;
        QEProp* sender = m->GetOrigin();
        // Without a sender there is no position to measure from, and the message is dropped.
        if (!sender) {
            return;
        }
        const QEVector3 at = sender->GetPos();
        CSRacingTurtle* t = Closest(at);
        if (!t || (*t->GetPosition() - at).MagSquared() >= kExplodeReach2) {
            return;
        }
        // Set for a turtle in reach even when its state makes it ignore the trigger below.
        m->bFlag1 = 1;
        if (message->id == MSG_EXPLODE) {
            t->TriggerHitReaction(true);
        } else {
            t->TriggerShrinkReaction();
        }
        return;
    }
    case CSReactionMSG::kId: {
        CSReactionMSG* m = (CSReactionMSG*)message;
        // The message names the prop it concerns, and one that names another prop is ignored.
        if (m->pProp != this) {
            return;
        }
        if (CSRacingTurtle* t = Closest(m->position)) {
            // Only STATE_SHRINK leads to a flip. A turtle that is already growing back takes the
            // other branch, where the hit is ignored because it is not walking.
            if (t->GetState() == CSRacingTurtle::STATE_SHRINK) {
                t->TriggerFlipReaction();
            } else {
                t->TriggerHitReaction(false);
            }
        }
        return;
    }
    default:
        return;
    }
}

void CSRacingTurtle::Init() {
    CSAnimatedCritter::Init();
    shellCollisionInfo.enabled = 1;
    // Collision results on the shell lead to the field, since the field is the prop that receives
    // messages for its turtles.
    shellCollisionInfo.prop = field;
    if (!pModel) {
        return;
    }
    // A model without this mesh leaves the turtle without a shell to collide with, but it still
    // walks.
    const int shell = pModel->GetSubObjectIndex("C_Collide");
    if (shell < 0) {
        return;
    }
    pModel->EnableSubObject(SUBOBJECT_MESH, shell, false, SUBOBJECT_FLAG_HIDDEN);
    if (QECollisionManager* cm = CSCritterFieldDescriptor::GetCollisionManager()) {
        // The manager is given the address of the turtle's own shellCollisionInfo, so
        // CollidingWithObject can switch the shell through its enabled flag. The mode is the one
        // that query asks for.
        cm->AddModel(pModel, shell, QECOLLISION_MODE_DYNAMIC, &shellCollisionInfo, 0);
    }
}

void CSRacingTurtle::InitPosition() {
    // Done before the track test, so that the state machine has its table even for a turtle that
    // stays still.
    fsm.Init(fsmStates, this, nullptr);
    if (!Track()->HasTrack()) {
        movement.Init(field, &matrix);
        return; // no track to walk: it stays where it is, without a state
    }
    PXPathSegment* track = field->GetPathSegment(0);
    // Every turtle of a field starts on the same point, as the data places
    // them.
    const QEVector3 start = track->GetPoint(0)->GetPos();
    // Faces the turtle from the first point to the second, which is also its first waypoint.
    PXMath_BuildMatrixFromFwd(&matrix, track->GetPoint(1)->GetPos() - start, nullptr);
    SetPosition(start);
    waypointIndex = 1;
    movement.Init(field, &matrix);
    fsm.SetState(this, STATE_WALK, true);
}

void CSRacingTurtle::Deinit() {
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

QEVector3 CSRacingTurtle::GetWaypointPosition(int i) {
    PXPathSegment* track = field->GetPathSegment(0);
    QEVector3 p = track->GetPoint(i)->GetPos();
    // The height of the track point only serves the search for the floor. The turtle walks to the
    // floor's height there.
    p.y = field->GetCollision()->GetFloor(p, true);
    return p;
}

void CSRacingTurtle::Update() {
    CSAnimatedCritter::Update();
    if (fsm.GetState() == STATE_WALK && field->GetCollision()->IsReactionInducingObstacleNear(this, nullptr)) {
        fsm.SetState(this, STATE_HIT);
        return;
    }
    fsm.Update(this);
}

// A hit on a turtle in its shell changes nothing, so repeated hits do not restart the six seconds.
void CSRacingTurtle::TriggerHitReaction(bool) {
    if (fsm.GetState() == STATE_WALK) {
        fsm.SetState(this, STATE_HIT);
    }
}

void CSRacingTurtle::TriggerShrinkReaction() {
    if (fsm.GetState() == STATE_WALK) {
        fsm.SetState(this, STATE_SHRINK);
    }
}

// Does not test the state itself. The field's Message calls it only for a turtle in STATE_SHRINK.
void CSRacingTurtle::TriggerFlipReaction() { fsm.SetState(this, STATE_FLIP, true); }

bool CSRacingTurtle::CollidingWithObject() {
    // Its own shell and the shells of the field's other retracted turtles
    // are left out: turtles retracted together (all start on one point)
    // would otherwise wait on each other for ever.
    const int n = field->GetCritterCount();
    for (int i = 0; i < n; i++) {
        CSRacingTurtle* t = static_cast<CSRacingTurtle*>(field->GetCritter(i));
        // Each flag is saved before it may be cleared, so the loop after the query can restore
        // exactly what was there. Shells of walking turtles stay in the query and can hold this
        // one back.
        t->shellSaved = t->shellCollisionInfo.enabled;
        if (t == this || t->IsRetracted()) {
            t->shellCollisionInfo.enabled = 0;
        }
    }
    QECollisionResult results[kShellQueryResults];
    for (QECollisionResult& r : results) {
        r.Init();
    }
    const QEVector3 centre = *GetPosition() + QEVector(0.0f, kShellQueryHeight, 0.0f);
    const int hits =
        QECollision_SphereCollide(centre, kShellQueryRadius, results, kShellQueryResults, QECOLLISION_MODE_DYNAMIC, 0);
    // All shells are restored before messages go out, so the props that receive them find the
    // shells as they were.
    for (int i = 0; i < n; i++) {
        CSRacingTurtle* t = static_cast<CSRacingTurtle*>(field->GetCritter(i));
        t->shellCollisionInfo.enabled = t->shellSaved;
    }
    // The second bound keeps the loop inside the array of 16, whatever count the query reports.
    for (int i = 0; i < hits && i < kShellQueryResults; i++) {
        if (QEProp* prop = results[i].GetProp()) {
            prop->SimpleMessage(MSG_SHATTER);
        }
    }
    // True even when the objects were just told to shatter, so the turtle stays in its shell and
    // asks again on the next frame.
    return hits > 0;
}

void CSRacingTurtle::WalkEnter() {
    movement.SetSettings(&Desc()->movementSettingsWalk);
    // waypointIndex is kept through a reaction, so the turtle goes on to the point it was heading
    // for.
    movement.SetTarget(GetWaypointPosition(waypointIndex));
    SetAnim(Desc()->pWalkAnim, false, kTween, 1.0f);
}

void CSRacingTurtle::WalkUpdate() {
    if (movement.Update(this, &matrix)) {
        // Wraps round to close the loop: on 4 points, 3 is followed by 0.
        waypointIndex = (waypointIndex + 1) % field->GetPathSegment(0)->GetNumPoints();
        movement.SetTarget(GetWaypointPosition(waypointIndex));
    }
}

void CSRacingTurtle::HitEnter() {
    SetAnim(Desc()->pRetractAnim, false, kTween, 1.0f);
    // Stays in force through STATE_HIT and STATE_COME_OUT, and ComeOutUpdate undoes it. Leaving by
    // another way would keep the spheres disabled.
    field->GetCollision()->DisableCollisionSpheres(true, this);
    shellTimer = kShellTime;
}

void CSRacingTurtle::HitUpdate() {
    // The surroundings are not queried while time remains, so objects nearby are sent the shatter
    // message only once the turtle wants to come out.
    if (shellTimer > 0.0f) {
        shellTimer -= gUpdateTimeDelta;
        return;
    }
    if (!CollidingWithObject()) {
        shellTimer = 0.0f;
        fsm.SetState(this, STATE_COME_OUT);
    }
}

void CSRacingTurtle::ShrinkEnter() {
    SetAnim(Desc()->pRetractAnim, false, kTween, 1.0f);
    scale = 1.0f;
    // Zero until the shrinking is done, as ShrinkUpdate starts the wait itself.
    shellTimer = 0.0f;
}

void CSRacingTurtle::ShrinkUpdate() {
    if (scale > kShrunkScale) {
        // At 5 per second the way from 1.0 to 0.1 takes 0.9 / 5 = 0.18 seconds. The last step may
        // overshoot, so the scale is set to kShrunkScale and the six seconds start there.
        scale -= 5.0f * gUpdateTimeDelta;
        if (scale <= kShrunkScale) {
            scale = kShrunkScale;
            shellTimer = kShellTime;
        }
        return;
    }
    if (shellTimer > 0.0f) {
        shellTimer -= gUpdateTimeDelta;
        if (shellTimer <= 0.0f) {
            fsm.SetState(this, STATE_UNSHRINK);
        }
    }
}

void CSRacingTurtle::UnShrinkEnter() {
    scale = kShrunkScale;
    shellTimer = 0.0f;
}

void CSRacingTurtle::UnShrinkUpdate() {
    // Grows at the rate of the shrinking, so it is also over in about 0.18 seconds, and the scale
    // ends at exactly 1.
    scale += 5.0f * gUpdateTimeDelta;
    if (scale >= 1.0f) {
        scale = 1.0f;
        // A turtle without a track has nowhere to walk.
        fsm.SetState(this, Track()->HasTrack() ? STATE_WALK : -1);
    }
}

void CSRacingTurtle::FlipEnter() {
    movement.SetSettings(&Desc()->movementSettingsJump);
    // Remembered because the flip has two legs, up to kFlipHeight above this point and back, and
    // FlipUpdate needs it for both.
    flipHome = *GetPosition();
    movement.SetTarget(flipHome + QEVector(0.0f, kFlipHeight, 0.0f));
    SetAnim(Desc()->pRetractAnim, false, kTween, 1.0f);
}

void CSRacingTurtle::FlipUpdate() {
    if (!movement.UpdateJumping(this, &matrix)) {
        return;
    }
    // Tells the two arrivals apart without a further state. At the top the turtle is about 400
    // from home, so it is sent back; at home the distance is near 0 and it starts to grow.
    if ((*GetPosition() - flipHome).Magnitude() > kFlipHomeReach) {
        movement.SetTarget(flipHome); // back down
        return;
    }
    fsm.SetState(this, STATE_UNSHRINK);
}

void CSRacingTurtle::ComeOutEnter() { SetAnim(Desc()->pComeOutAnim, false, kTween, 1.0f); }

void CSRacingTurtle::ComeOutUpdate() {
    if (AnimFinished()) {
        // Undoes what HitEnter did, before the turtle walks again.
        field->GetCollision()->DisableCollisionSpheres(false, this);
        fsm.SetState(this, Track()->HasTrack() ? STATE_WALK : -1);
    }
}

// The field made below relies on this type, as Desc() casts to it without a check.
QEPropDescriptor* CSCritterFieldRacingTurtle_CreateDescriptor() { return QE_NEW CSCritterFieldRacingTurtleDescriptor; }

QEProp* CSCritterFieldRacingTurtle_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldRacingTurtle; }
