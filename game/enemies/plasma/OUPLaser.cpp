/*
 * Sweeps a beam from a fixed start across the ground, hurting what it touches, until its life time
 * ends. Spawn sets the run's state and casts once; from then on Update moves the end point, casts
 * the ray through it, and builds the ribbons from the resulting hit point. That order matters,
 * since hitPoint and laserMatrix pass from the cast to the sparks, the ribbons and Draw. The model
 * and the materials sit in the descriptor and are shared by its lasers.
 */
#include "game/enemies/plasma/OUPLaser.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/QEShape.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kTwoPi = 6.2831853f;
const float kReachedSq = 25.0f;  // within 5 units the target is reached
const float kTargetStep = 300.0f;
const int kBeamSound = 448;
const int kHumSound = 436;
const int kHeroHitSound = 19;

} // namespace

const float OUPLaser::kRayLength = 3000.0f;
// A step of 300 units takes about 2 s in a straight line, so a life of 10 s gives roughly five
// steps.
const float OUPLaser::kEndSpeed = 150.0f;
// A quarter turn per second. At 150 units a second the sweep therefore bends on a radius of about
// 95 units instead of turning on the spot.
const float OUPLaser::kEndTurnRate = 3.14159265f / 2.0f;
// The square of 1500 units.
const float OUPLaser::kHeroChaseSq = 2250000.0f;
const float OUPLaser::kHeroKnockBack = 220.0f;
// Radians per frame, about 29 degrees, or a full turn in a little over 12 frames.
const float OUPLaser::kBlastSpin = 0.5134f;

// ------------------------------------------------------------------ descriptor

void OUPLaserDescriptor::Init() {
    QEPropDescriptor::Init();
    flags |= 32;
    pBlastModel = nullptr;
    pBeamMaterial = pFlashMaterial = nullptr;
}

void OUPLaserDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    pBlastModel = Model::Create("P0214_LazerBlast");
    pBeamMaterial = Material::Create("P_out_Gradient");
    pFlashMaterial = Material::Create("FX_131");
}

void OUPLaserDescriptor::Deinit() {
    // Cleared after being destroyed, so that a second Deinit finds nothing left to release.
    if (pBlastModel) {
        pBlastModel->Destroy();
        pBlastModel = nullptr;
    }
    for (Material** m : {&pBeamMaterial, &pFlashMaterial}) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
    QEPropDescriptor::Deinit();
}

// ------------------------------------------------------------------ set-up

void OUPLaser::Init() {
    QEProp::Init();
    vertices.Init("Laser", VERTEX_COUNT);
    sound1.handle = sound2.handle = 0;
    laserMatrix.SetIdentity();
    start = hitPoint = QEVector(0.0f, 0.0f, 0.0f);
    bHit = false;
    blastSpin = 0.0f;
    blastSpinDirection = 1.0f;
    collisionMode = QECOLLISION_MODE_GROUND;
    flashSize = flashAngle = 0.0f;
    flashPhase = 0;
    pSparks = nullptr;
    pMarks = nullptr;
    ClearData();
}

void OUPLaser::ClearData() {
    end = direction = target = QEVector(0.0f, 0.0f, 0.0f);
    spawnTime = 0.0f;
    bMarksOn = true;
    bSoundsOn = true;
    pIgnoredCollision = nullptr;
    // Only a default; Spawn puts the caller's life time in its place.
    lifeTime = 15.0f;
}

void OUPLaser::LoadDone() {
    QEProp::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        pSparks = static_cast<SparkPS*>(scene->CreateProp("SparkPS"));
        pMarks = static_cast<OUPLaserMarkList*>(scene->CreateProp("OUPLaserMarkList"));
    }
    if (pSparks) {
        // The sparks use the laser's own matrix, so they follow the hit point without being moved
        // separately.
        pSparks->pLocalToWorld = &laserMatrix;
    }
    // Chosen once per laser, so beams fired together do not show their blasts at the same angle.
    blastSpinDirection = QERand_Int(0, 2) != 0 ? -1.0f : 1.0f;
    blastSpin = QERand_Float(0.0f, kTwoPi);
    // The laser has no placement matrix of its own; laserMatrix and the start and end points take
    // that role.
    pLocalToWorld = nullptr;
}

void OUPLaser::Reset() {
    QEProp::Reset();
    if (pMarks) {
        pMarks->Reset();
    }
    ClearData();
}

void OUPLaser::Deinit() {
    vertices.Deinit();
    StopSounds();
    // The sparks and the marks are props of the chunk, which takes them
    // down.
    pSparks = nullptr;
    pMarks = nullptr;
    QEProp::Deinit();
}

void OUPLaser::Message(QEMessage* message) {
    if (message->id == -4) {
        sound1.Message(message);
        sound2.Message(message);
    }
    QEProp::Message(message);
}

// Clears just the disabled bit and does not call the base class.
void OUPLaser::Enable() { groupMask &= ~QEPROP_DISABLED; }

// ------------------------------------------------------------------ the beam

void OUPLaser::Spawn(const QEVector3& from, const QEVector3& to, QECollisionInfo* ignore, float life,
                     QECollisionMode mode, bool marks) {
    start = from;
    end = to;
    // Needs end to be set, and direction on the next line needs the target it picks.
    SetRandomTargetEndPos();
    direction = target - end;
    spawnTime = gb.gameTime;
    pIgnoredCollision = ignore;
    lifeTime = life;
    collisionMode = mode;
    bMarksOn = marks;
    flashSize = QERand_Float(30.0f, 40.0f);
    flashAngle = QERand_Float(0.0f, kTwoPi);
    flashPhase = 0;
    // Reads the ignored collision, the mode and the marks flag, so those are stored before it. The
    // true tells the mark list that this is the first point of a new trail.
    UpdateCollisionAndScale(true);
    Enable();
    if (pSparks) {
        // Takes back the 10 units by which a hit point is raised: ground at 40 puts the matrix at
        // 50 and the spark floor at 40 again.
        pSparks->floorHeight = laserMatrix.Translation3()->y - 10.0f;
    }
    bSoundsOn = true;
}

void OUPLaser::SetRandomTargetEndPos() { target = end + QERand_UnitVectorXZ() * kTargetStep; }

void OUPLaser::UpdateEndPos() { UpdateEndPos(0); }

void OUPLaser::UpdateEndPos(int depth) {
    // A new target is picked only when the old one is reached. The hero's position is copied at
    // that moment, so the beam heads for where the hero was and looks again on arrival. If the end
    // is already there, or the hero is out of reach or not attackable, it wanders 300 units in a
    // random direction.
    if ((end - target).Dot() < kReachedSq) {
        BaseHeroInterface* hero = gb.pHeroInterface;
        if (hero && (hero->GetPos() - target).Dot() < kHeroChaseSq && hero->IsAttackable()) {
            target = hero->GetPos();
            if ((end - target).Dot() < kReachedSq) {
                SetRandomTargetEndPos();
            }
        } else {
            SetRandomTargetEndPos();
        }
        // A new target 300 away is never reached at once; the depth keeps a
        // degenerate one (a zero random direction) from recursing further.
        if (depth == 0) {
            UpdateEndPos(1);
        }
        return;
    }
    const float dt = gUpdateTimeDelta;
    const QEVector3 toTarget = target - end;
    const float turn = PXMath_GetSmallestAngle(PXMath_GetYaw(direction), PXMath_GetYaw(toTarget));
    // At 60 frames a second this is about 0.026 radians, or 1.5 degrees. A smaller difference is
    // closed at once by taking the direction to the target.
    const float maxTurn = kEndTurnRate * dt;
    if (std::fabs(turn) > maxTurn) {
        // A positive yaw of the rotation turns toward a larger heading.
        direction = PXMath_RotateVectorByYaw(direction, turn > 0.0f ? maxTurn : -maxTurn);
    } else {
        direction = toTarget;
    }
    // At 60 frames a second the end moves 2.5 units per frame, less than the 5 units that count as
    // reached, so it does not step over its target.
    end = end + Normalise(direction) * (kEndSpeed * dt);
}

void OUPLaser::UpdateCollisionAndScale(bool first) {
    // Lives until the function returns, which keeps the ignored collision out of the ray cast
    // below.
    QECollisionTempDisableHelper ignoreOff(pIgnoredCollision, false);
    const QEVector3 beam = Normalise(end - start);
    QECollisionResult result;
    // The ray runs through the end point and beyond it, up to 3000 units from the start, so it can
    // hit ground lying behind the end.
    bHit = QECollision_RayCollide(start, start + beam * kRayLength, &result, collisionMode, 0);
    // Without a hit the beam stops at the end point and makes no sound, mark or hurt.
    hitPoint = end;
    if (bHit) {
        UpdateSounds(result);
        // Raised 10 units so that the ribbons, sparks and flash end above the surface.
        hitPoint = result.pos + QEVector(0.0f, 10.0f, 0.0f);
        if (bMarksOn && pMarks) {
            pMarks->Add(&result, direction, first);
        }
        if (QEProp* prop = result.GetProp()) {
            // A full hurt record that does no harm: a prop that reads the
            // fields of id 10 gets valid ones (the orb reads only the id).
            HurtMessage touch;
            touch.Init(HurtMessage::TYPE_KNOCK_BACK, this, QEVector(0.0f, 0.0f, 0.0f), false, HurtMessage::RUMBLE_NONE,
                       0.0f, false, true);
            prop->Message(&touch);
        }
        BaseHeroInterface* hero = gb.pHeroInterface;
        // The hero is tested against the beam up to the hit, not against the prop the ray found,
        // so whatever stopped the ray also shields a hero behind it. The extra 5 units equal half
        // the width of the drawn ribbons.
        if (hero && Tools_CylinderTest(start, result.pos, hero->GetCollideRadius() + 5.0f, hero->GetCollideCentre()) >= 0.0f) {
            QEVector3 knock = hero->GetPos() - start;
            // Pushes the hero level and away from the beam's start, whatever the beam's slope.
            knock.y = 0.0f;
            knock = Normalise(knock) * kHeroKnockBack;
            PXSound_Play3d(kHeroHitSound, &end);
            HurtMessage hurt;
            hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
            hero->Message(&hurt);
        }
    }
    // Built even without a hit, because the sparks and Draw read their position from it.
    PXMath_BuildMatrixFromFwd(&laserMatrix, beam, nullptr);
    laserMatrix.SetTranslation(hitPoint);
}

void OUPLaser::Update() {
    QEProp::Update();
    UpdateEndPos();
    UpdateCollisionAndScale(false);
    if (pSparks) {
        pSparks->Spawn(*laserMatrix.Translation3(), nullptr);
    }
    UpdateLaser();
    // Per frame, as the effect was tuned.
    blastSpin += kBlastSpin * blastSpinDirection;
    // One correction is enough, as a step is far smaller than a full turn.
    if (blastSpin >= kTwoPi) {
        blastSpin -= kTwoPi;
    } else if (blastSpin < 0.0f) {
        blastSpin += kTwoPi;
    }
    if (gb.gameTime - spawnTime > lifeTime) {
        StopSounds();
        // Emptying the vertices makes Draw return early, so no old beam is left behind.
        vertices.firstUsed = vertices.end;
        Disable();
    }
}

void OUPLaser::UpdateLaser() {
    vertices.firstUsed = vertices.end;
    const float length = (hitPoint - start).Magnitude();
    const QEVector3 d = Normalise(hitPoint - start);
    // The last pair must land on the hit point, hence the minus one. With 40 vertices a ribbon
    // would have 10 pairs, and a beam 900 long would get steps of 100.
    const float step = length / (0.25f * (float)VERTEX_COUNT - 1.0f);
    // Two ribbons cross along the beam, one spread sideways and one upright, so it keeps some
    // width from the side as well as from above.
    const QEVector3 across[2] = {Normalise(QEVector(-d.z, 0.0f, d.x)), QEVector(0.0f, 1.0f, 0.0f)};
    for (const QEVector3& p : across) {
        for (int k = 0; k < VERTEX_COUNT / 4; k++) {
            const QEVector3 q = start + d * (k * step);
            for (int side = 0; side < 2; side++) {
                LaserData* v = vertices.Take();
                // A full buffer ends the build early and keeps the vertices already written.
                if (!v) {
                    return;
                }
                v->position = side == 0 ? q + p * 5.0f : q - p * 5.0f;
                v->colour = QEVector(1.0f, 0.0f, 0.0f, 1.0f);
                v->u = (float)side;
                v->v = 0.5f * (float)k;
            }
        }
    }
}

void OUPLaser::UpdateSounds(const QECollisionResult& result) {
    if (!bSoundsOn) {
        return;
    }
    // Places both sounds 200 units back along the beam from the hit, toward its start.
    QEVector3 at = result.pos + Normalise(start - result.pos) * 200.0f;
    sound1.Update(kBeamSound, true, true, nullptr, &at, 0, -1);
    sound2.Update(kHumSound, true, true, nullptr, &at, 0, -1);
}

void OUPLaser::StopSounds() {
    sound1.Stop();
    sound2.Stop();
}

// ------------------------------------------------------------------ drawing

void OUPLaser::Draw() {
    const int count = vertices.Count();
    // Also skips the flash and the blast, so an expired laser draws nothing at all.
    if (count < 3) {
        return;
    }
    OUPLaserDescriptor* d = GetDescriptor();
    Matrix identity;
    identity.SetIdentity();
    if (d->pBeamMaterial) {
        d->pBeamMaterial->Use();
    }
    // UpdateLaser writes the two ribbons one after the other with equal numbers of vertices, so
    // the middle separates them. Drawn as one strip they would be joined by stray triangles.
    const int half = count / 2;
    for (int strip = 0; strip < 2; strip++) {
        QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
        QESetMatrix(identity);
        QEBegin(half);
        for (const LaserData* v = vertices.firstUsed + strip * half; v < vertices.firstUsed + (strip + 1) * half; v++) {
            QESetColor(v->colour);
            QESetTexCoord1(v->u, v->v);
            QESetPosition(v->position);
        }
        QEEnd();
        QEEndPrimitive();
    }
    const QEVector3 at = *laserMatrix.Translation3();
    // The flash flickers: one call draws it, the next draws none and picks a new size and angle.
    // The first flash after Spawn is 30 to 40 in size, the later ones 100 to 120.
    if (flashPhase == 0) {
        if (d->pFlashMaterial) {
            d->pFlashMaterial->Use();
        }
        QEShape_DrawParticle(at, QEVector(1.0f, 1.0f, 1.0f, 1.0f), flashSize, flashAngle);
        flashPhase = 1;
    } else {
        flashSize = QERand_Float(100.0f, 120.0f);
        flashAngle = QERand_Float(0.0f, kTwoPi);
        flashPhase = 0;
    }
    if (Model* blast = d->pBlastModel) {
        Matrix spin, facing;
        spin.SetIdentity();
        spin.SetRotationRoll(blastSpin);
        facing = spin;
        if (GameCameraBase* camera = gb.GetCamera(); camera && camera->pLocalToWorld) {
            // Adds the camera's rotation to the roll so that the blast faces the viewer. Without a
            // camera only the roll is applied.
            facing.Multiply3x3(&spin, camera->pLocalToWorld);
        }
        // The model is shared by the type's lasers, so its matrix is written anew and marked dirty
        // right before each draw.
        Matrix* m = blast->GetLocalToWorld();
        m->Scale3x3(&facing, 0.25f);
        m->SetTranslation(at);
        blast->SetLocalToWorldDirty();
        blast->Draw();
    }
}
