/*
 * Flies an enemy along a spline built from a path's points and has it lob one reusable projectile
 * when told to fire. Resolve finds the path and builds the spline; each update in the follow state
 * then advances the spline time, places the prop and turns it to its velocity. Messages drive the
 * state machine: switching on starts the flight, firing plays the shoot animation and then returns
 * to the flight, and switching off stops both updating and drawing. The projectile is created
 * deferred, so it may not exist yet when a shot is called for.
 */
#include "game/enemies/air/SkyVorr.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "game/props/hits/Projectile.h"

namespace {

const char* const kEvents[] = {"Attack", nullptr};

} // namespace

// The order must match the ANIM_ values, since LoadDone fills anims by the same index that Play
// reads.
const char* const SkyVorrDescriptor::kAnimNames[NUM_ANIMS] = {"idle", "fly", "shoot"};

void SkyVorrDescriptor::Init() {
    GamePropDescriptor::Init();
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    shootRef = 0;
}

void SkyVorrDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < NUM_ANIMS; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    int index = 0;
    // Reference point 0 stands in when the model or its "r_shoot" point is absent.
    shootRef = pModel && pModel->RefPointExists("r_shoot", &index) ? index : 0;
    searchMask &= ~(u32)PROP_ExplodeMsg;
}

typedef PXStateMachine<SkyVorr> Machine;
// The rows must stay in the order of the STATE_ values, as a state's number picks its row.
const Machine::State SkyVorr::fsmStates[NUM_STATES] = {
    {&SkyVorr::StateDisabledEnter, nullptr, &SkyVorr::StateDisabledUpdate},
    {&SkyVorr::StateIdleEnter, nullptr, &SkyVorr::StateIdleUpdate},
    {&SkyVorr::StateFollowPathEnter, nullptr, &SkyVorr::StateFollowPathUpdate},
    {&SkyVorr::StateShootEnter, nullptr, &SkyVorr::StateShootUpdate},
};

void SkyVorr::Init() {
    GameProp::Init();
    pathIterator.Init();
    stateMachine.Init(fsmStates, this, nullptr);
    // Stands for no path; Resolve looks up only IDs above zero, so 0 means the same.
    pathID = -1;
    pathMoveSpeed = 400.0f;
    shot = nullptr;
    velocity = QEVector(0.0f, 0.0f, -1.0f);
    splineTime = splineLength = speed = timeStep = 0.0f;
}

bool SkyVorr::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("pathID", &pathID) ||
           line->LoadFloat("pathMoveSpeed", &pathMoveSpeed);
}

void SkyVorr::LoadDone() {
    GameProp::LoadDone();
    if (animScript) {
        animScript->InitEvents(const_cast<const char**>(kEvents));
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene is given the address of shot to fill in later, which is why Deinit must cancel
        // the request before this object goes away.
        scene->CreatePropDeferred("SkyVorrShotDropShip", (QEProp**)&shot);
    }
    stateMachine.SetState(this, STATE_IDLE, true);
}

void SkyVorr::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred((QEProp**)&shot);
    }
    shot = nullptr;
    GameProp::Deinit();
    pathIterator.Deinit();
    stateMachine.Deinit();
    spline.Deinit();
}

void SkyVorr::Resolve() {
    GameProp::Resolve();
    QEProp* p = pathID > 0 ? QESceneManager::PropResolver_Resolve(pathID) : nullptr;
    // The cast does not check the prop's type, so pathID must name a path segment prop.
    PXPathSegment* segment = p ? &static_cast<PXPathSegmentProp*>(p)->segment : nullptr;
    if (segment && segment->GetNumPoints() > 0) {
        pathIterator.SetTo(segment, 0);
        pathIterator.bLoop = true;
        pathIterator.bBiDirectional = pathIterator.bBounce = pathIterator.bReversed = false;
        pathIterator.Next();
    } else {
        pathIterator.pSegment = nullptr;
    }
    CreateSpline();
}

void SkyVorr::CreateSpline() {
    // Clears the nodes of an earlier call before the points are added again.
    spline.Deinit();
    splineLength = timeStep = 0.0f;
    speed = kSpeed;
    PXPathSegment* segment = pathIterator.pSegment;
    // Without a path there is no spline: the enemy stays where it was put.
    if (!segment) {
        return;
    }
    const int n = segment->GetNumPoints();
    spline.Init(n, false);
    for (int i = 0; i < n; i++) {
        spline.AddNode(segment->GetPoint(i)->GetPos());
    }
    splineLength = spline.numNodes >= 2 ? Tools_GetSplineLength(&spline, 100) : 0.0f;
    // A spline of no length (one point, or all points together) would give
    // an endless step: the enemy holds the point instead.
    timeStep = splineLength > 0.0f ? kSpeed / splineLength : 0.0f;
}

void SkyVorr::UpdateSplineMovement() {
    if (spline.numNodes < 1) {
        return;
    }
    splineTime += gUpdateTimeDelta * timeStep;
    if (splineTime >= 1.0f) {
        // The overshoot is dropped: 1.01 becomes 0, not 0.01. The prop goes straight to the first
        // node, so the loop is seamless only where the path's ends meet.
        splineTime = 0.0f;
    }
    // Holds the first node and leaves velocity alone, so the heading does not change either.
    if (spline.numNodes < 2 || timeStep <= 0.0f) {
        SetPos(spline.nodes[0].GetPosition());
        return;
    }
    SetPos(spline.GetPosition(splineTime));
    velocity = spline.GetVelocity(splineTime);
}

void SkyVorr::UpdateRotation() {
    // The prop's matrix is its model's: rebuilt whole from the heading, so
    // nothing of the last frame's turn is left in it.
    const QEVector3 at = GetPos();
    // A zero velocity has no heading to build from, so the previous orientation stays.
    if (velocity.MagSquared() > 0.0f) {
        PXMath_BuildMatrixFromFwd(pLocalToWorld, velocity, nullptr);
    }
    SetPos(at);
}

void SkyVorr::ShootProjectile() {
    // The animation's attack event times the shot. There is a single projectile, so while it is
    // still in flight the event passes without a new one.
    if (!animScript || !animScript->CheckEvent(EVENT_ATTACK) || !shot || shot->state == PROJECTILE_FIRE) {
        return;
    }
    const QEVector3 start = pModel ? pModel->GetRefPointWorldPosition(GetDescriptor()->shootRef) : GetPos();
    // Forward and upward speed are equal, so a level enemy launches at 45 degrees with about 1.41
    // times kShotSpeed.
    const QEVector3 v = -*pLocalToWorld->ZAxis3() * kShotSpeed + QEVector(0.0f, kShotSpeed, 0.0f);
    shot->StartFire(start, v, true, true);
}

void SkyVorr::Play(int anim) {
    QEAnim* a = GetDescriptor()->anims[anim];
    if (animScript && a) {
        animScript->SetAnim(a, 1.0f, 0.15f, 0);
    }
}

void SkyVorr::StateIdleEnter() { Play(SkyVorrDescriptor::ANIM_IDLE); }

void SkyVorr::StateFollowPathEnter() { Play(SkyVorrDescriptor::ANIM_FLY); }

void SkyVorr::StateFollowPathUpdate() {
    UpdateSplineMovement();
    UpdateRotation();
}

void SkyVorr::StateShootEnter() { Play(SkyVorrDescriptor::ANIM_SHOOT); }

void SkyVorr::StateShootUpdate() {
    // Runs before the end test so that an event on the animation's last frame still fires. The
    // spline is not advanced in this state, so the enemy halts to shoot and resumes from the same
    // spline time. Without an animation script the state ends on its first update.
    ShootProjectile();
    if (!animScript ||
        (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED))) {
        stateMachine.SetState(this, STATE_FOLLOW_PATH, true);
    }
}

void SkyVorr::Update() {
    // Skips the base class as well as the state machine, so only a message can bring the enemy
    // back.
    if (GetState() == STATE_DISABLED) {
        return;
    }
    GameProp::Update();
    stateMachine.Update(this);
}

void SkyVorr::Draw() {
    if (GetState() == STATE_DISABLED) {
        return;
    }
    GameProp::Draw();
}

void SkyVorr::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON:
        stateMachine.SetState(this, STATE_FOLLOW_PATH, true);
        return;
    case PROPFLAG_MSG_FUNCTION_OFF:
        stateMachine.SetState(this, STATE_DISABLED, true);
        return;
    case MSG_FIRE_MISSILE:
    case MSG_FIRE:
        // Accepted in any state: an idle or disabled enemy shoots too, and then goes on to follow
        // its path.
        stateMachine.SetState(this, STATE_SHOOT, true);
        return;
    case MSG_HIT_BY_PROJECTILE:
    case MSG_EXPLODE:
        // Hits and explosions stop here and never reach GameProp, so they have no effect on this
        // enemy.
        return;
    default:
        GameProp::Message(message);
    }
}
