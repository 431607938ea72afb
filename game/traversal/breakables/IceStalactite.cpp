/*
 * Drops a hanging piece of ice when a heavy punch hits it, lets it sink where it lands and then
 * puts it back at home, ready to fall again. The punch message starts the fall, MoveDownEnter
 * looks up the landing point once, and the two moving states run down to heights measured from it.
 * Update wraps all this in the platform's begin and end calls, which carry riders.
 */
#include "game/traversal/breakables/IceStalactite.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const PXStateMachine<IceStalactite>::State kStates[] = {
    {&IceStalactite::IdleEnter, nullptr, &IceStalactite::IdleUpdate},
    {&IceStalactite::MoveDownEnter, nullptr, &IceStalactite::MoveDownUpdate},
    {&IceStalactite::SinkingEnter, nullptr, &IceStalactite::SinkingUpdate},
};

bool HeavyPunch(int type) { return type == 5 || type == 7 || type == 11; }

} // namespace

void IceStalactiteDescriptor::Init() {
    GamePropDescriptor::Init();
    platformDesc.maxTiltAngle = 0.5f;
    platformDesc.fullTiltDistance = platformDesc.levelDistance = 0.0f;
    platformDesc.tiltSpeed = 6.0f;
    platformDesc.flag = 0;
    platformDesc.collisionModelCount = 0;
    searchMask |= PROP_CutScene;
}

void IceStalactiteDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        // Without a box, or with a corner that is not finite, the tilt distances are 0.
        const float r = QEVector(box->min.x, box->min.y, box->min.z).Magnitude();
        platformDesc.fullTiltDistance = std::isfinite(r) ? r : 0.0f;
        platformDesc.levelDistance = 0.1f * platformDesc.fullTiltDistance;
    }
}

void IceStalactite::Init() {
    GameProp::Init();
    platform.Init(pDescriptor ? &GetDescriptor()->platformDesc : nullptr, &collisionInfo);
    states.Init(kStates, this, nullptr);
    states.SetState(this, IDLE, true);
    home = landing = QEVector(0.0f, 0.0f, 0.0f);
}

void IceStalactite::LoadDone() {
    GameProp::LoadDone();
    platform.LoadDone(pLocalToWorld, collisionHandles, nullptr);
    home = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    // Before any ground has been found the fall ends 5,000 below home, so
    // a drop with nothing below still ends.
    landing = home - QEVector(0.0f, kGroundDepth, 0.0f);
}

void IceStalactite::Deinit() {
    states.Deinit();
    platform.DetachAll();
    platform.Deinit();
    GameProp::Deinit();
}

void IceStalactite::Update() {
    platform.BeginUpdate();
    GameProp::Update();
    states.Update(this);
    platform.UpdateTilt();
    platform.EndUpdate();
}

void IceStalactite::MoveTo(const QEVector3& p) {
    if (!pLocalToWorld) {
        return;
    }
    pLocalToWorld->SetTranslation(p);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

// Without ground within reach the landing point stays as it was.
void IceStalactite::MoveDownEnter() {
    if (!pLocalToWorld) {
        return;
    }
    QECollisionResult ground;
    ground.Init();
    bool bFound = false;
    {
        // Keeps the search, which starts at the prop's own position, from finding the prop itself.
        QECollisionTempDisableHelper self(&collisionInfo, false);
        bFound = QECollision_GetGroundPoint(GetPos(), kGroundDepth, &ground, 0, 0, nullptr,
                                            (QECollisionMode)(QECOLLISION_MODE_DYNAMIC | QECOLLISION_MODE_GROUND));
    }
    if (!bFound) {
        return;
    }
    landing = ground.pos;
    float surface = 0.0f;
    int types = 0;
    // In water of type 1 the fall ends at the surface, not the bed: ground at 0 under a surface at
    // 120 gives a landing height of 120. Other types leave the ground point.
    if (PXWaterVolume::IsWithin(landing, &surface, &types) && types == 1) {
        landing.y = surface;
    }
}

void IceStalactite::MoveDownUpdate() {
    if (!pLocalToWorld) {
        return;
    }
    QEVector3 p = GetPos();
    // Moves first and tests after, without pulling back, so the fall can end up to one step under
    // landing; SINKING goes on from there.
    p.y -= kFallSpeed * gUpdateTimeDelta;
    MoveTo(p);
    if (p.y <= landing.y) {
        states.SetState(this, SINKING, true);
    }
}

void IceStalactite::SinkingUpdate() {
    if (!pLocalToWorld) {
        return;
    }
    QEVector3 p = GetPos();
    p.y -= kSinkSpeed * gUpdateTimeDelta;
    MoveTo(p);
    // Measured from landing and not from where the fall stopped, so an overshoot does not deepen
    // the sink. The jump home comes before IDLE, so the next punch starts from there.
    if (p.y <= landing.y - kSinkDepth) {
        MoveTo(home);
        states.SetState(this, IDLE, true);
    }
}

void IceStalactite::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    if (m->id == MSG_RADIZU_PUNCH) {
        // Only an idle prop falls, so punches during the fall or the sink can't restart it. Other
        // punch types are dropped without reaching GameProp, though the platform gets them all.
        if (HeavyPunch(static_cast<RadizuPunchMsg*>(m)->GetType()) && GetState() == IDLE) {
            states.SetState(this, MOVE_DOWN, false);
        }
    } else {
        GameProp::Message(m);
    }
    platform.Message(m);
}
