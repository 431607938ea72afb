// The shield turret.
#include "game/traversal/turrets/ShieldTurret.h"

#include <math.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/GenericLaser.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
// RefPoint slots are filled by index from this table, so its order must match REF_FRILL,
// REF_MUZZLE and REF_MUZZLE_TARGET.
const char* const kRefNames[ShieldTurret::REF_COUNT] = {"r_frill", "r_muzzle", "r_muzzle_target"};

// Unchecked downcast: the prop handed in must really be a ShieldTurret.
ShieldTurret* AsTurret(QEProp* p) { return static_cast<ShieldTurret*>(p); }

} // namespace

void ShieldTurretDescriptor::Init() {
    GamePropDescriptor::Init();
    searchMask = PROP_Prop;
    laserProp[0] = '\0';
}

bool ShieldTurretDescriptor::LoadLine(QEIniLine* line) {
    // The base gets the first look at each line, so a key it accepts never reaches the test below.
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* s = nullptr;
    if (!line->LoadString("LaserProp", &s)) {
        return false;
    }
    laserProp[0] = '\0';
    if (s) {
        // strncpy writes no terminator when the name fills the count, hence the explicit one: a
        // 40-character name is cut to 31 plus the zero.
        strncpy(laserProp, s, NAME_LENGTH - 1);
        laserProp[NAME_LENGTH - 1] = '\0';
    }
    return true;
}

void ShieldTurret::Init() {
    GameProp::Init();
    bStarted = false;
    turretNode = -1;
    turretOrigin = laserStart = laserEnd = turretTarget = QEVector(0.0f, 0.0f, 0.0f);
    frillYaw = yaw = pitch = yawSpeed = pitchSpeed = 0.0f;
    for (RefPoint& r : refs) {
        // An index of -1 marks a point the model lacks; UpdateLaserPositions then leaves its
        // position at zero.
        r.index = -1;
        r.position = QEVector(0.0f, 0.0f, 0.0f);
    }
    pLaser = nullptr;
    turretMatrix.SetIdentity();
}

void ShieldTurret::LoadDone() {
    GameProp::LoadDone();
    // The seat's yaw is the placement's yaw and does not follow the gun; PropUpdate measures the
    // wanted yaw from it.
    frillYaw = loadInfo.rot.y;
    for (int i = 0; i < REF_COUNT; i++) {
        refs[i].index = pModel ? pModel->GetRefPointIndex(kRefNames[i]) : -1;
    }
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    turretNode = anim ? anim->GetNodeIndex("z_turret") : -1;
    if (turretNode >= 0) {
        turretOrigin = anim->GetNodeOrigin(turretNode);
    }
    ShieldTurretDescriptor* d = GetDescriptor();
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && d->laserProp[0]) {
        // The scene gets the address of pLaser and fills it later, so the member must stay in
        // place and can still be null in Resolve.
        scene->CreatePropDeferred(d->laserProp, (QEProp**)&pLaser);
    }
    // The beam reaches far beyond the model: the box keeps it drawn.
    if (BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr) {
        bv->min = QEVector(-800.0f, 0.0f, -800.0f, bv->min.w);
        bv->size = QEVector(1600.0f, 800.0f, 1600.0f, bv->size.w);
    }
    if (anim) {
        anim->EnableCustomMatrices(true);
    }
}

void ShieldTurret::Resolve() {
    GameProp::Resolve();
    if (!pLaser) {
        return;
    }
    // The beam borrows the turret's transform, bounding volume and model, so all three must stay
    // alive as long as it uses them.
    pLaser->pLocalToWorld = pLocalToWorld;
    if (pModel && pLaser->pDescriptor) {
        pLaser->pDescriptor->pBoundingVolume = pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
    }
    pLaser->Disable();
    // The beam is given the addresses of the two end points, so UpdateLaserPositions moves it just
    // by writing the members.
    pLaser->SetPosPtr(&laserStart, &laserEnd);
    pLaser->SetModel(pModel);
    pLaser->SetParameters(0.0f);
}

void ShieldTurret::Reset() {
    GameProp::Reset();
    bStarted = false;
    yaw = 0.0f;
    // The rest pitch is 45 degrees, inside the 20 to 85 degree range that PropUpdate enforces.
    pitch = kRestPitch;
    yawSpeed = pitchSpeed = 0.0f;
    laserStart = laserEnd = turretTarget = QEVector(0.0f, 0.0f, 0.0f);
    // Pose first, then read the reference points, so the seat position is already filled in before
    // the first Start.
    RotateTurret();
    UpdateLaserPositions();
}

void ShieldTurret::Start() {
    if (bStarted) {
        return; // already firing: the fire sound is not played again
    }
    bStarted = true;
    if (pLaser) {
        pLaser->Start();
    }
}

// Only the beam and the updates stop. The angles and speeds keep their values, so the gun freezes
// in place and a later Start carries on from there.
void ShieldTurret::Stop() {
    if (!bStarted) {
        return;
    }
    bStarted = false;
    if (pLaser) {
        pLaser->End();
    }
}

float ShieldTurret::LimitAngleWithinRange(float angle, float min, float max) {
    angle = PXMath_NormaliseAngle(angle);
    // An angle that normalises to 350 degrees becomes -10 here, so it clamps to the 20 degree
    // minimum and not to the 85 degree maximum.
    if (angle > kPi) {
        angle -= kTwoPi;
    }
    return angle < min ? min : (angle > max ? max : angle);
}

void ShieldTurret::Accelerate(float* angle, float* speed, float wanted, float accel, float limit, float dt) {
    // The sign of the shortest turn picks the direction, so the gun takes the short way round. In
    // yaw, full speed from rest takes 25 / 30 = 0.83 seconds.
    if (PXMath_GetSmallestAngle(*angle, wanted) < 0.0f) {
        *speed -= accel * dt;
        *speed = *speed < -limit ? -limit : *speed;
    } else {
        *speed += accel * dt;
        *speed = *speed > limit ? limit : *speed;
    }
    *angle += *speed * dt;
}

void ShieldTurret::PropUpdate() {
    if (!bStarted || !pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    // The pivot is a fixed height above the prop's position, not the node's own origin.
    const QEVector3 pivot = GetPos() + QEVector(0.0f, kPivotHeight, 0.0f);
    const QEVector3 d = turretTarget - pivot;
    const float wantedPitch = LimitAngleWithinRange(PXMath_GetPitch(d), LASER_MIN_PITCH, LASER_MAX_PITCH);
    // The node turns relative to the prop, so the world yaw to the target is made relative to
    // frillYaw: a target at 120 degrees from a seat at 90 gives 30.
    const float wantedYaw = PXMath_GetSmallestAngle(frillYaw, PXMath_GetYaw(d));
    Accelerate(&yaw, &yawSpeed, wantedYaw, LASER_ROTACCEL_YAW, LASER_ROTSPEED_YAW, dt);
    Accelerate(&pitch, &pitchSpeed, wantedPitch, LASER_ROTACCEL_PITCH, LASER_ROTSPEED_PITCH, dt);
    // Accelerate can overshoot the goal, so the result is clamped too. pitchSpeed is left alone:
    // the gun leaves a limit only once its speed points back into the range.
    pitch = LimitAngleWithinRange(pitch, LASER_MIN_PITCH, LASER_MAX_PITCH);
    RotateTurret();
    UpdateLaserPositions();
}

void ShieldTurret::RotateTurret() {
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (turretNode < 0 || !anim) {
        return;
    }
    Matrix step;
    turretMatrix.SetIdentity();
    // Move the node's origin to zero, pitch, yaw, then move it back. Pitching before yawing keeps
    // the yaw about the upright axis; without the two moves the gun would swing about the model's
    // origin.
    turretMatrix.SetTranslation(QEVector(-turretOrigin.x, -turretOrigin.y, -turretOrigin.z));
    step.SetIdentity();
    step.SetRotationPitch(pitch);
    turretMatrix.Multiply(&turretMatrix, &step);
    step.SetIdentity();
    step.SetRotationYaw(yaw);
    turretMatrix.Multiply(&turretMatrix, &step);
    step.SetIdentity();
    step.SetTranslation(turretOrigin);
    turretMatrix.Multiply(&turretMatrix, &step);
    anim->SetNodeMatrix(turretNode, &turretMatrix, false);
}

void ShieldTurret::UpdateLaserPositions() {
    if (!pModel || !pLocalToWorld) {
        return;
    }
    for (RefPoint& r : refs) {
        if (r.index >= 0) {
            r.position = pModel->GetRefPointWorldPosition(r.index);
        }
    }
    // The second point gives the direction only. The beam has a fixed length from the muzzle,
    // whatever the distance to the aimed point.
    const QEVector3 dir = Normalise(refs[REF_MUZZLE_TARGET].position - refs[REF_MUZZLE].position);
    laserStart = refs[REF_MUZZLE].position;
    laserEnd = laserStart + dir * MAX_LASER_LENGTH;
}

// Fills the service table through which enemies drive a turret without including this class. It
// must run before a rider uses these entries.
void ShieldTurret_InstallEnemyEntries() {
    gEnemyServices.TurretStart = [](QEProp* t) { AsTurret(t)->Start(); };
    gEnemyServices.TurretStop = [](QEProp* t) { AsTurret(t)->Stop(); };
    gEnemyServices.TurretIsStarted = [](QEProp* t) { return AsTurret(t)->IsStarted(); };
    gEnemyServices.TurretSetTarget = [](QEProp* t, const QEVector3& p) { AsTurret(t)->SetTurretTarget(p); };
    gEnemyServices.TurretGetFrillPos = [](QEProp* t) { return AsTurret(t)->GetFrillPos(); };
    gEnemyServices.TurretGetFrillYaw = [](QEProp* t) { return AsTurret(t)->GetFrillYaw(); };
}
