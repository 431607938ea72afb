/*
 * Moves a single ring along the nodes of a spline and works out, from the hero's positions at two
 * successive updates, whether the step between them went through it. Update tests that step
 * against the ring's plane and radius and hands a hit to Pass, which advances current, tells the
 * objective and has PlaceOnNode write the next position. The functioning flag gates both the
 * drawing and the crossing test.
 */
#include "game/vehicles/props/TimeAttackRings.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/mission/LevelObjective.h"

namespace {

float Dot(const QEVector3& a, const QEVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

void TimeAttackRingsDescriptor::Init() {
    QEPropDescriptor::Init();
    radius = 200.0f;
}

bool TimeAttackRingsDescriptor::LoadLine(QEIniLine* line) {
    return QEPropDescriptor::LoadLine(line) || line->LoadFloat("radius", &radius);
}

void TimeAttackRings::Init() {
    QEProp::Init();
    waypoints = PXSpline{};
    current = 0;
    objectiveID = 0;
    pObjective = nullptr;
    ownMatrix.SetIdentity();
    pLocalToWorld = &ownMatrix;
    heroPrevious = QEVector(0.0f, 0.0f, 0.0f);
    bHeroPrevious = 0;
}

void TimeAttackRings::CreateGeometry() {
    QEProp::CreateGeometry();
    const Model* shared = pDescriptor ? pDescriptor->pModel : nullptr;
    // The ring needs its own instance because PlaceOnNode writes into the model's matrix. Without
    // a model, crossings are still tested on ownMatrix though nothing is drawn.
    pModel = shared ? Model::Create(shared->GetName()) : nullptr;
    pLocalToWorld = pModel ? pModel->GetLocalToWorld() : &ownMatrix;
}

bool TimeAttackRings::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || line->LoadInt("objectiveID", &objectiveID) || PropFlagsLoadLine(&flags, line)) {
        return true;
    }
    if (!line->IsField("waypoints")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    int count = 0;
    for (QEIniLine* s = ini ? ini->GetSubLine(line) : nullptr; s; s = ini->GetNextLine(s)) {
        count++;
    }
    if (count == 0) {
        return true;
    }
    waypoints.Deinit();
    waypoints.Init(count, false);
    // The first walk counted every sub-line, so count is an upper limit for the nodes added here;
    // above zero it also proves that ini is set.
    for (QEIniLine* s = ini->GetSubLine(line); s; s = ini->GetNextLine(s)) {
        QEVector3 p;
        if (s->LoadVector3("waypoint", &p)) {
            waypoints.AddNode(p);
        }
    }
    return true;
}

void TimeAttackRings::Deinit() {
    QEProp::Deinit();
    waypoints.Deinit();
    pLocalToWorld = nullptr;
}

void TimeAttackRings::Resolve() {
    QEProp::Resolve();
    pObjective = objectiveID ? (LevelObjective*)QESceneManager::PropResolver_Resolve(objectiveID) : nullptr;
}

void TimeAttackRings::Reset() {
    QEProp::Reset();
    current = 0;
    PlaceOnNode(0);
}

bool TimeAttackRings::IsFunctioning() const { return (flags & PROPFLAG_FUNCTIONING) != 0; }

void TimeAttackRings::PlaceOnNode(int i) {
    if (i < 0 || i >= waypoints.numNodes || !pLocalToWorld) {
        return;
    }
    QEVector3 dir = waypoints.nodes[i].GetVelocity();
    const float len = sqrtf(Dot(dir, dir));
    // A zero velocity is left as it is, which avoids a division by zero.
    if (len > 0.0f) {
        dir = dir * (1.0f / len);
    }
    pLocalToWorld->SetIdentity();
    pLocalToWorld->SetRotationYaw(PXMath_GetYaw(dir));
    pLocalToWorld->SetTranslation(waypoints.nodes[i].GetPosition());
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

void TimeAttackRings::Message(QEMessage* message) {
    // Tested before PropFlagsMessage handles the message, while the flag still shows the old
    // state. A ring already on keeps its place in the chain.
    if (message->id == PROPFLAG_MSG_FUNCTION_ON && !IsFunctioning()) {
        Reset();
    }
    PropFlagsMessage(&flags, message);
    QEProp::Message(message);
}

void TimeAttackRings::Draw() {
    if (IsFunctioning() && pModel) {
        pModel->Draw(nullptr);
    }
}

void TimeAttackRings::Update() {
    QEProp::Update();
    QEVector3* heroPos = gb.pHeroInterface ? gb.pHeroInterface->GetPosPtr() : nullptr;
    const QEVector3 previous = heroPrevious;
    const bool bHadPrevious = bHeroPrevious != 0;
    // Recorded even while the ring is off, so that the first test after switching on does not
    // start from a stale position.
    if (heroPos) {
        heroPrevious = *heroPos;
        bHeroPrevious = 1;
    }
    if (!IsFunctioning() || !heroPos) {
        return;
    }
    const QEVector3 n = *pLocalToWorld->ZAxis3();
    const QEVector3 ringPos = *pLocalToWorld->Translation3();
    const float ringSide = Dot(n, ringPos);
    const float heroSide = Dot(n, *heroPos);
    if (pObjective && !pObjective->IsActive()) {
        SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        return;
    }
    // Only a step against the ring's Z axis counts: the hero was on the plane or beyond it and is
    // now behind it.
    if (!bHadPrevious || !(ringSide > heroSide)) {
        return;
    }
    const float prevSide = Dot(n, previous);
    if (!(ringSide <= prevSide)) {
        return;
    }
    // The two tests above give prevSide >= ringSide > heroSide, so the divisor is positive. With
    // sides 110, 100 and 60 the crossing lies 10 / 50 = 0.2 along the step.
    const QEVector3 cross = previous + (*heroPos - previous) * ((prevSide - ringSide) / (prevSide - heroSide));
    const QEVector3 d = cross - ringPos;
    const float r = GetDescriptor()->radius;
    if (Dot(d, d) < r * r) {
        Pass();
    }
}

// With three nodes, passes one and two move the ring and reset the timer, and the third reports
// success. With one node the same call activates the objective and reports success.
void TimeAttackRings::Pass() {
    if (current == 0 && pObjective) {
        pObjective->SimpleMessage(LevelObjective::MSG_OBJECTIVE_ACTIVATE);
    }
    current++;
    if (current >= waypoints.numNodes) {
        if (pObjective) {
            pObjective->SimpleMessage(LevelObjective::MSG_OBJECTIVE_SUCCESS);
        }
        SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        return;
    }
    PlaceOnNode(current);
    if (pObjective) {
        pObjective->SimpleMessage(LevelObjective::MSG_OBJECTIVE_RESET_TIMER);
    }
}
