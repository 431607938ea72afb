// How a boomerang looks: the spinning, tilted model turned toward the
// camera, its growth with distance, the ribbon trail, its element sparkle
// and bubbles, its colour from the hand, and its shadow.
#include "engine/core/math/QEQuat.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

const float kPi = 3.14159265f;
const float kSpin = 30.0f;
const float kMinCross = 1e-05f;
const float kMinCameraDistSq = 0.001f;
// Beyond this dot product the model's Y axis is within about 26 degrees of the view line, and
// OrientTowardsCamera leaves it alone.
const float kFacing = 0.9f;
const float kGrowth = 0.0004f;
const float kTrailHalfWidth = 0.5f;
const float kBubbleInterval = 0.0333f;

// On false, out is left unset, so callers must test the result before using it.
bool CameraPos(QEVector3* out) {
    GameCameraBase* camera = gb.GetCamera();
    if (!camera) {
        return false;
    }
    *out = camera->GetPosition();
    return true;
}

} // namespace

// Rebuilds the model matrix from spin, tilt and direction of travel. This discards any earlier
// scale, so ScaleRang has to come after it.
void Boomerang::SetOrientation(float tiltAngle, float faceAmount) {
    if (!pLocalToWorld) {
        return;
    }
    BoomerangManager* manager = pWeapon ? pWeapon->pManager : nullptr;
    BoomerangDescriptor* d = GetDescriptor();
    Matrix spin;
    // The phase comes from the manager, so boomerangs under the same manager spin in step.
    spin.SetRotationYaw(kSpin * (manager ? manager->GetSpinPhase() : 0.0f));
    // The two hands' boomerangs lean opposite ways.
    const bool bMirror = GetSide() == RANG_SIDE_RIGHT && !(d && d->HasAbility(RANG_CONTROL));
    Matrix rot;
    rot.RotateRoll(&spin, -kPi / 2.0f + (bMirror ? -tiltAngle : tiltAngle));
    // Points backward along the flight, as dir does when BuildThrowFrame sets it, so dir can stand
    // in when the boomerang has not moved.
    QEVector3 motion = oldPos - pos;
    if (motion.x == 0.0f && motion.y == 0.0f && motion.z == 0.0f) {
        motion = dir;
    }
    motion.w = 0.0f;
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    Matrix frame;
    frame.SetIdentity();
    // Motion straight up or down has no cross product with up, so no frame can be built; the model
    // then keeps only its spin and tilt.
    if (Cross(up, motion).Dot() > kMinCross && PXMath_BuildMatrixFromFwd(&frame, motion, &up)) {
        pLocalToWorld->Multiply3x3(&rot, &frame);
        OrientTowardsCamera(faceAmount);
    } else {
        pLocalToWorld->CopyRotation(&rot);
    }
    pLocalToWorld->ClearWColumn();
    // Overwrites any translation the caller set before this call.
    QEVector3 at = oldPos;
    at.w = 1.0f;
    *pLocalToWorld->Translation3() = at;
}

void Boomerang::OrientTowardsCamera(float amount) {
    QEVector3 camera;
    if (!pLocalToWorld || !CameraPos(&camera)) {
        return;
    }
    QEVector3 v = pos - camera;
    v.w = 0.0f;
    if (v.Dot() < kMinCameraDistSq) {
        return;
    }
    v = Normalise(v);
    const QEVector3 y = *pLocalToWorld->YAxis3();
    const float c = y.Dot(v);
    // Besides being turned enough already, an axis this near the view line gives a short cross
    // product, a poor base for the rotation axis.
    if (c > kFacing || c < -kFacing) {
        return;
    }
    const QEVector3 axis = Normalise(Cross(v, y));
    // Turns whichever face is nearer toward the camera, more the closer it is to edge-on. With
    // amount 1, c = 0.5 turns by 0.5 and c = -0.5 by -0.5.
    const float angle = c > 0.0f ? (1.0f - c) * amount : (-1.0f - c) * amount;
    QuatRotation q;
    q.ConvertNormal(axis, angle);
    // Copied because RotateQ writes to the matrix it would otherwise be reading.
    Matrix src = *pLocalToWorld;
    pLocalToWorld->RotateQ(&src, &q);
}

void Boomerang::ScaleRang() {
    QEVector3 camera;
    if (!(flags & FLAG_SCALE_WITH_DISTANCE) || !pLocalToWorld || !CameraPos(&camera)) {
        return;
    }
    const float d1 = (pos - camera).Magnitude();
    const float d2 = (GetCatchPos() - camera).Magnitude();
    // Grows only when farther from the camera than the hand is: at 1500 against 500 the scale is 1
    // + 0.0004 * 1000 = 1.4. Nearer than the hand it stays 1.
    scale = 1.0f + kGrowth * (d1 > d2 ? d1 - d2 : 0.0f);
    Matrix src = *pLocalToWorld;
    pLocalToWorld->Scale3x3(&src, scale);
}

void Boomerang::UpdateTrail() {
    if ((flags & FLAG_RETURNING) || !pLocalToWorld) {
        return;
    }
    const QEVector3 m = pos - oldPos;
    // Lies across both the motion and the model's Y axis. It is zero when the boomerang has not
    // moved, and then no edge is added, which also keeps Normalise from a zero vector.
    QEVector3 w = Cross(*pLocalToWorld->YAxis3(), m);
    if (w.Dot() <= 0.0f) {
        return;
    }
    w = Normalise(w) * (scale * span * kTrailHalfWidth);
    trailEdges[0] = pos + w;
    trailEdges[1] = pos - w;
    trail.Update(trailEdges[0], trailEdges[1]);
}

void Boomerang::UpdateColor() {
    if (pModel && pWeapon) {
        // Alpha is left alone; InitFired sets it when the boomerang is thrown.
        pModel->colour[0] = pWeapon->colour.x;
        pModel->colour[1] = pWeapon->colour.y;
        pModel->colour[2] = pWeapon->colour.z;
    }
}

void Boomerang::UpdateParticleEffect() {
    BoomerangDescriptor* d = GetDescriptor();
    if (!d || gb.gameTime < particleTime || (state != STATE_LOADED && state != STATE_FIRED) || lashStage == 1) {
        return;
    }
    const bool bHeld = state == STATE_LOADED;
    if (d->HasAbility(RANG_ICE) && (flags & FLAG_FROM_WATER) && !bHeld) {
        // Paces the bubbles of kinds without a particle system; for the others, the interval set
        // further down replaces it.
        particleTime = gb.gameTime + kBubbleInterval;
        const QEVector3 p = pos + QERand_Box(15.0f);
        const float size = QERand_Float(1.0f, 3.0f);
        float surface = 0.0f;
        if (PXWaterVolume::IsWithin(pos, &surface, nullptr) && pBubbles && gHeroBody.BubbleSpawn) {
            gHeroBody.BubbleSpawn(pBubbles, p, size, surface, 5.0f, 0.0f);
        }
    }
    QEProp* system = d->GetParticleSystem();
    if (!system) {
        return;
    }
    const bool bFire = d->HasAbility(RANG_FIRE);
    // In flight a particle comes every 0.01; in the hand every 0.048 for fire, and at random gaps
    // of 0.43 to 0.62 for the rest.
    particleTime = gb.gameTime + (!bHeld ? 0.01f : bFire ? 0.048f : QERand_Float(0.43f, 0.62f));
    QEVector3 at = pos;
    const int tip = pModel ? pModel->GetRefPointIndex("r_rang01") : -1;
    // Particles leave from the model's reference point where it has one, and otherwise from pos.
    if (tip >= 0) {
        at = pModel->GetRefPointWorldPosition(tip);
    }
    at.x += QERand_Float(-5.0f, 5.0f);
    at.z += QERand_Float(-5.0f, 5.0f);
    const float angle = QERand_Float(-kPi, kPi);
    QEVector3 velocity = QEVector(0.0f, 0.0f, 0.0f);
    if (!d->HasAbility(RANG_CHRONO)) {
        // In order: the order of a call's arguments is the compiler's.
        const float vx = QERand_Float(-10.0f, 10.0f), vz = QERand_Float(-10.0f, 10.0f);
        velocity = QEVector(vx, 50.0f, vz);
    }
    if (gHeroRangHits.ElementParticle) {
        gHeroRangHits.ElementParticle(system, at, angle, bFire ? 0.5f : 1.0f, velocity);
    }
}

void Boomerang::ShowShadow(bool bOn) {
    BoomerangManager* manager = pWeapon ? pWeapon->pManager : nullptr;
    // Only the type the manager currently reports may cast a shadow; boomerangs of other types
    // have theirs switched off.
    if (!manager || pWeapon->typeIndex != (int)manager->GetType()) {
        SetShadow(false);
        return;
    }
    const bool bShadows = manager->ShadowsEnabled();
    switch (state) {
    // In flight bOn has no say, only the manager's setting; in the hand both must be on.
    case STATE_FIRED: SetShadow(bShadows); break;
    case STATE_LOADED: SetShadow(bOn && bShadows); break;
    default:
        if (bOn) {
            SetShadow(false);
        }
        break;
    }
}

void Boomerang::SetShadowDir(const QEVector3& lightDir) {
    // The direction is kept up only while a shadow is on, so it can be out of date when one is
    // switched back on.
    if (bShadow) {
        shadowDir = lightDir;
    }
}
