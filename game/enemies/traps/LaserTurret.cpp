/*
 * Turns a turret's head about its yaw axis and keeps a laser prop's two end points on it. Loading
 * resolves the descriptor's names to indices, creates the laser and hands it the addresses of
 * start and end. Reset picks a turning sense and straightens the head, then each Update yaws
 * headMatrix, pushes it to the model and calls Aim, which rewrites start and end in place. Aim
 * reads headMatrix, so it has to run after the matrix changes.
 */
#include "game/enemies/traps/LaserTurret.h"

#include <cmath>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Returns true once the key matched, even if its value was null, which is stored as an empty name.
// strncpy leaves no terminator when the source fills the buffer, hence the explicit zero: a size
// of 32 keeps at most 31 characters.
bool LoadName(QEIniLine* line, const char* key, char* out, size_t size) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    strncpy(out, s ? s : "", size - 1);
    out[size - 1] = 0;
    return true;
}

} // namespace

void LaserTurretDescriptor::Init() {
    GamePropDescriptor::Init();
    subObjectName[0] = refPointName[0] = 0;
    subObject = refPoint = -1;
    laserType = "ShieldTurretLaser";
}

bool LaserTurretDescriptor::LoadLine(QEIniLine* line) {
    // The chain stops at the first reader that takes the line, so the base class has first claim
    // on a key.
    return GamePropDescriptor::LoadLine(line) || LoadName(line, "subObjectName", subObjectName, NAME_LENGTH) ||
           LoadName(line, "refPointName", refPointName, NAME_LENGTH);
}

void LaserTurretDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // An empty name is never looked up; it gives -1 directly, which later switches off head
    // turning here and aiming for the reference point.
    subObject = pModel && subObjectName[0] ? pModel->GetSubObjectIndex(SUBOBJECT_MESH, subObjectName) : -1;
    refPoint = pModel && refPointName[0] ? pModel->GetRefPointIndex(refPointName) : -1;
}

void LaserTurret::Init() {
    GameProp::Init();
    headMatrix.SetIdentity();
    start = dir = end = QEVector(0.0f, 0.0f, 0.0f);
    laser = nullptr;
    laserLength = 1000.0f;
    rotationRate = 3.1415927f;
    changeProbability = 0.25f;
    minRotationTime = 0.8f;
    timer = 0.0f;
    direction = TURN_RANDOM;
    turning = TURN_POSITIVE;
}

bool LaserTurret::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadFloat("laserLength", &laserLength) ||
           line->LoadFloat("rotationRate", &rotationRate) ||
           line->LoadFloat("changeProbability", &changeProbability) ||
           line->LoadFloat("minRotationTime", &minRotationTime) || line->LoadInt("direction", &direction);
}

void LaserTurret::LoadDone() {
    GameProp::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    laser = scene ? scene->CreateProp(GetDescriptor()->laserType) : nullptr;
    if (laser) {
        // The laser stays disabled after creation; Reset starts it once the beam has been aimed.
        laser->Disable();
        if (gEffectServices.LaserSetPosPtr) {
            // A turret without a reference point hands the laser two equal
            // zero points: a beam of no length, which the laser accepts.
            gEffectServices.LaserSetPosPtr(laser, &start, &end, pModel, 0.0f);
        }
    }
}

void LaserTurret::Deinit() {
    // A prop of the chunk, which takes it down (perhaps before this one):
    // it is only forgotten here.
    laser = nullptr;
    GameProp::Deinit();
}

void LaserTurret::Aim() {
    // Without a reference point, model or world matrix, start, dir and end keep their previous
    // values.
    LaserTurretDescriptor* d = GetDescriptor();
    if (d->refPoint < 0 || !pModel || !pLocalToWorld) {
        return;
    }
    // A point without an orientation of its own gives the identity: the
    // beam runs along the head's Z axis.
    Matrix ref;
    pModel->GetRefPointMatrix(d->refPoint, &ref);
    // The point is turned with the head before the prop's position is added. With an identity
    // head, a point at (10, 50, 0), a turret at the origin and a forward axis of (0, 0, 1), a
    // laserLength of 1000 puts end at (10, 50, 1000).
    start = ApplyMatrix(pModel->GetRefPointOrigin(d->refPoint), &headMatrix) + GetPos();
    dir = ApplyRotMatrix(*ref.ZAxis3(), &headMatrix);
    end = start + dir * laserLength;
}

float LaserTurret::HeadYaw() const { return std::atan2(headMatrix.m[2], headMatrix.m[0]); }

void LaserTurret::Reset() {
    GameProp::Reset();
    timer = 0.0f;
    // A fixed direction is copied as it is; TURN_RANDOM is only a mode, so a concrete sense is
    // drawn for turning.
    turning = direction;
    if (direction == TURN_RANDOM) {
        turning = QERand_Int(0, 2);
    }
    LaserTurretDescriptor* d = GetDescriptor();
    if (d->subObject >= 0 && pModel) {
        headMatrix.SetIdentity();
        pModel->SetSubObjectLocalMatrix(d->subObject, &headMatrix);
    }
    // Aiming comes before the start call, so the beam does not begin at the ends left from before
    // the reset.
    Aim();
    if (laser && gEffectServices.LaserStart) {
        gEffectServices.LaserStart(laser);
    }
}

void LaserTurret::Update() {
    GameProp::Update();
    // A still turret leaves before Aim, so its beam keeps the ends computed in Reset.
    if (turning == TURN_NONE) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    if (direction == TURN_RANDOM) {
        timer += dt;
        // One draw is made per elapsed minRotationTime, not per frame. With the defaults, a draw
        // about every 0.8 s at a chance of 0.25 reverses the head roughly every 3.2 s on average.
        if (timer > minRotationTime) {
            if (QERand_Float(0.0f, 1.0f) < changeProbability) {
                turning = turning == TURN_POSITIVE ? TURN_NEGATIVE : TURN_POSITIVE;
            }
            timer = 0.0f;
        }
    }
    LaserTurretDescriptor* d = GetDescriptor();
    if (d->subObject >= 0 && pModel) {
        // Scaling by the frame time keeps the sweep independent of frame rate: the default rate of
        // pi gives about 0.052 radians in a 1/60 s update, a full turn in two seconds.
        const f32 step = rotationRate * dt * (turning == TURN_NEGATIVE ? -1.0f : 1.0f);
        headMatrix.RotateYaw(&headMatrix, step);
        pModel->SetSubObjectLocalMatrix(d->subObject, &headMatrix);
    }
    Aim();
}

void LaserTurret::Message(QEMessage* message) {
    // The messages switch the beam alone; the head goes on turning in Update. Both are still
    // passed on to the base class.
    if (laser && message->id == PROPFLAG_MSG_FUNCTION_ON && gEffectServices.LaserStart) {
        gEffectServices.LaserStart(laser);
    } else if (laser && message->id == PROPFLAG_MSG_FUNCTION_OFF && gEffectServices.LaserEnd) {
        gEffectServices.LaserEnd(laser);
    }
    GameProp::Message(message);
}
