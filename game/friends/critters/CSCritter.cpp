/*
 * Keeps one critter's placement, scale, life state and collision-sphere positions, and draws it as
 * an animated model or a camera-facing sprite. Init picks the random look, Reset places the
 * critter and hands its matrix to the steering, and Update then refreshes the sphere cache, runs
 * the attached effect and decides on a respawn. Draw and Update share bSeen: Draw sets it when the
 * critter is in view, and the next Update reads and clears it. Most tuning comes from the field's
 * descriptor, while floor queries go to the field's collision sampler.
 */
#include "game/friends/critters/CSCritter.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/QEShape.h"
#include "engine/render/View.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/camera/PXCameraMessages.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/friends/critters/CSCritterField.h"

CSCritter::CSCritter(CSCritterField* f)
    : field(f), scale(1.0f), bActive(true), textureMapping(0), pSpherePositions(nullptr), bDead(false), bSeen(false),
      pEffect(nullptr), stateEndTime(0.0f), gridCell(-1), timer(0.0f) {
    matrix.SetIdentity();
}

CSCritterFieldDescriptor* CSCritter::GetFieldDescriptor() const { return field->GetDescriptor(); }

void CSCritter::Init() {
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    if (d->bTextureMappingRandom) {
        textureMapping = QERand_Int(0, d->textureMappingCount);
    }
    scale = QERand_Float(d->minimumScale, d->maximumScale);
    // The array is allocated once and survives a repeated Init. Without a model there is none, and
    // the animated critter's sphere lookup falls back to the critter's position.
    if (d->pModel && !pSpherePositions) {
        pSpherePositions = QEHeap_NewZeroedArray<QEVector3>(d->refSphereCount);
    }
    bSeen = false;
}

void CSCritter::Deinit() {
    delete[] (u8*)pSpherePositions;
    // Cleared so that a second Deinit deletes null and a later Init allocates again. Obstacle
    // records built from this critter hold addresses inside the array, so they must not be used
    // after this point.
    pSpherePositions = nullptr;
}

void CSCritter::Reset() { StartFacingRandomly(true); }

// The steering is initialised last because it is handed the matrix, which must already hold the
// new facing and position.
void CSCritter::StartFacingRandomly(bool bSnap) {
    PXMath_BuildMatrixFromFwd(&matrix, QERand_UnitVectorXZ(), nullptr);
    SetPosition(GenerateInnerPosition(bSnap));
    movement.Init(field, &matrix);
}

QEVector3 CSCritter::GenerateInnerPosition(bool bSnap) {
    return field->GeneratePointInField(this, QEVector(-0.4f, -0.4f, -0.4f), QEVector(0.4f, 0.4f, 0.4f), bSnap);
}

// The critter faces along its negative Z axis, hence both minus signs. A target straight ahead
// gives atan2(0, 1) = 0, one along negative X gives +pi/2 and one along positive X gives -pi/2.
float CSCritter::GetTurnAngleToTarget() const {
    const QEVector3 d = movement.GetDirectionToTarget();
    const QEVector3 x = *matrix.XAxis3();
    const QEVector3 z = *matrix.ZAxis3();
    return std::atan2(-d.Dot(x), -d.Dot(z));
}

void CSCritter::Update() {
    timer += gUpdateTimeDelta;
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    // The results are dropped on purpose: for an animated critter each call rewrites its cache
    // entry. Obstacle records and added collision spheres hold the addresses of these entries, so
    // without this loop they would see stale positions.
    for (int i = 0; i < d->refSphereCount; i++) {
        GetCollisionSpherePosition(i);
    }
    if (pEffect) {
        pEffect->Update();
        if (pEffect->EffectFinished()) {
            // Only the link is dropped. The effect is not deleted here, so whoever created it
            // keeps ownership and may start it again.
            pEffect = nullptr;
        }
    }
    // As written, the delay is measured against the critter's age, not the
    // time since it died: an old critter may come back at once.
    if (bDead && field->DeadCrittersRespawn() && timer >= d->deadCritterRespawnDelay && !bSeen) {
        QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition();
        const float far = d->deadCritterRespawnDistance; // in units: scaled at load
        // Both sides are squared, which saves a root: a distance of 50 is compared as 2500. With
        // no hero position the critter counts as far enough away.
        if (!hero || (*hero - *GetPosition()).Dot() >= far * far) {
            bDead = false;
            bActive = true;
        }
    }
    bSeen = false;
}

// The first collision sphere: blue in an odd grid cell, red in an even one,
// white in none (this field keeps no grid).
void CSCritter::DrawDebug() {
    const QEVector3 at = *GetCollisionSpherePosition(0);
    const QEVector4 sphere = {at.x, at.y, at.z, GetCollisionSphereRadius(0)};
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    if (gridCell >= 0) {
        colour = gridCell & 1 ? QEVector4{0.0f, 0.0f, 1.0f, 1.0f} : QEVector4{1.0f, 0.0f, 0.0f, 1.0f};
    }
    Matrix identity;
    identity.SetIdentity();
    QEShape_DrawSphere(sphere, 5, 7, colour, identity, true);
}

// Without a model or a bounding volume the scale itself serves as the radius, so the result still
// follows the critter's size.
float CSCritter::GetRadius() const {
    Model* m = GetFieldDescriptor()->pModel;
    BoundingVolume* box = m ? m->GetBoundingVolume(-1) : nullptr;
    return box ? scale * box->min.w : scale;
}

// The source depends on the field type: the scale without a model, the indexed reference point's
// radius with reference points, else half the depth of the model's box, whatever the index. An
// index out of range gives 0 in the reference point case. The two model cases leave the critter's
// scale out, and AddCritterSpheres multiplies it in.
float CSCritter::GetCollisionSphereRadius(int i) const {
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    Model* m = d->pModel;
    if (!m) {
        return scale;
    }
    if (d->bUseRefPoints) {
        return d->pRefSphereIndices && i >= 0 && i < d->refSphereCount ? m->GetRefPointRadius(d->pRefSphereIndices[i])
                                                                        : 0.0f;
    }
    BoundingVolume* box = m->GetBoundingVolume(-1);
    return box ? 0.5f * box->size.z : 0.0f;
}

// Zero pitch and yaw keep the point straight ahead of the critter.
QEVector3 CSCritter::GeneratePositionUsingCurrentDirection(float distance, bool bClip, bool bSnap) {
    return GeneratePositionUsingCurrentDirection(distance, 0.0f, 0.0f, bClip, bSnap);
}

QEVector3 CSCritter::GeneratePositionUsingCurrentDirection(float distance, float pitch, float yaw, bool bClip,
                                                           bool bSnap) {
    return field->GeneratePositionUsingDirection(*GetPosition(), PXMath_GetDirection(&matrix), distance, pitch, yaw,
                                                 bClip, bSnap);
}

// ---------------------------------------------------------------------------

void CSParticleCritter::Init() {
    CSCritter::Init();
    float* clock = CSCritterFieldDescriptor::GetGameTime();
    // The random delay of up to one second puts critters created together on different frames.
    // Until it has passed, the elapsed time in GetAnimationFrame is negative.
    startTime = (clock ? *clock : 0.0f) + QERand_Float(0.0f, 1.0f);
}

// The elapsed time is turned into a frame that wraps over the material's frames. At 10 frames a
// second with 8 frames, 1.25 seconds give 12, then 4, so frame 5 is returned.
int CSParticleCritter::GetAnimationFrame() const {
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    if (d->materialFrameCount <= 0) {
        return 1;
    }
    float* clock = CSCritterFieldDescriptor::GetGameTime();
    int frame = (int)(((clock ? *clock : 0.0f) - startTime) * (float)d->materialFPS);
    frame %= d->materialFrameCount;
    // The remainder keeps the sign of its left side in C++. With 8 frames at 10 a second, -0.35
    // seconds give -3, which becomes 5 and returns frame 6.
    if (frame < 0) {
        frame += d->materialFrameCount; // before its start time
    }
    return frame + 1;
}

void CSParticleCritter::Draw() {
    if (!bActive) {
        return;
    }
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    if (d->collisionDescriptor.sampleColour) {
        colour = field->GetCollision()->GetFloorColour(*GetPosition(), true);
    }
    colour.w = field->fadeAlpha;
    if (d->pMaterial) {
        d->pMaterial->Use();
    }
    const float h = GetHalfSize();
    // The frames lie side by side along u. A frame width of 0.125 and frame 3 give a range from
    // 0.375 to 0.5.
    const float u0 = d->materialFrameWidth * (float)GetAnimationFrame();
    const float u1 = u0 + d->materialFrameWidth;
    View* view = View::GetCurrent();
    Matrix m;
    m.SetIdentity();
    if (view) {
        // Taking over the camera's rotation turns the quad to the screen. Without a view it stays
        // in the world's XY plane.
        m.CopyRotation(&view->cameraMatrix);
    }
    m.SetTranslation(*GetPosition());
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT | (d->pMaterial ? 0 : QEPRIM_NO_MATERIAL), 0);
    QESetMatrix(m);
    QEBegin(4);
    QESetColor(colour);
    // A triangle strip needs this zigzag order: two corners at -h, then two at +h. Going round the
    // edge instead would fold the quad.
    QESetTexCoord1(u0, 0.0f);
    QESetPosition(-h, -h, 0.0f);
    QESetTexCoord1(u1, 0.0f);
    QESetPosition(h, -h, 0.0f);
    QESetTexCoord1(u0, 1.0f);
    QESetPosition(-h, h, 0.0f);
    QESetTexCoord1(u1, 1.0f);
    QESetPosition(h, h, 0.0f);
    QEEnd();
    QEEndPrimitive();
}

// ---------------------------------------------------------------------------

void CSAnimatedCritter::Init() {
    // The base goes first because it picks the scale applied to the model below.
    CSCritter::Init();
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    if (d->pModel) {
        // Each critter gets a model of its own from the descriptor's model name, so matrix, colour
        // and animation can differ between critters. Deinit destroys it.
        pModel = Model::Create(d->pModel->GetName());
    }
    if (pModel) {
        Matrix* m = pModel->GetLocalToWorld();
        m->Scale3x3(m, scale);
        if (!d->bLighting) {
            pModel->SetRenderTypeOverride(3);
        }
    }
    // Without a script the script holds no template and plays nothing.
    animScript.Init(d->pAnimScript ? d->pAnimScript->GetName() : nullptr, pModel);
    if (pModel) {
        animScript.SetAnimation(pModel->GetAnimation());
    }
}

void CSAnimatedCritter::Update() {
    CSCritter::Update();
    if (animScript.GetCurrentAnim()) {
        animScript.Animate(animScript.pAnimation, -1);
    }
}

void CSAnimatedCritter::SetAnim(QEAnim* anim, bool bRestart, float tween, float speed) {
    animScript.SetAnim(anim, speed, tween, bRestart ? QEAnimScript::RESTART : 0);
}

// A wrapped clip counts as finished too, so a species waiting on a looping clip moves on after its
// first pass.
bool CSAnimatedCritter::AnimFinished() const {
    const u32 ended = QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED;
    return !animScript.GetCurrentAnim() || (animScript.current.flags & ended) != 0;
}

void CSAnimatedCritter::Deinit() {
    // The script goes before the model, since it was given the model and its animation.
    animScript.Deinit();
    if (pModel) {
        pModel->Destroy();
        pModel = nullptr;
    }
    CSCritter::Deinit();
}

// The returned address stays the same from call to call while the array lives, and only its
// contents are refreshed. That lets obstacle records keep the pointer and follow the critter.
QEVector3* CSAnimatedCritter::GetCollisionSpherePosition(int i) {
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    if (!pSpherePositions || i < 0 || i >= d->refSphereCount) {
        return GetPosition();
    }
    if (d->bUseRefPoints && pModel && d->pRefSphereIndices) {
        pSpherePositions[i] = pModel->GetRefPointWorldPosition(d->pRefSphereIndices[i]);
    } else {
        pSpherePositions[i] = *GetPosition();
    }
    return &pSpherePositions[i];
}

// The critter's own index is used when mappings are random, else the one the whole field shares.
// Index 3 of 8 mappings gives 0.375.
float CSAnimatedCritter::GetTextureOffset() const {
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    if (d->textureMappingCount < 1) {
        return 0.0f;
    }
    const int index = d->bTextureMappingRandom ? textureMapping : field->textureMapping;
    return (float)index / (float)d->textureMappingCount;
}

void CSAnimatedCritter::Draw() {
    bSeen = false;
    View* view = View::GetCurrent();
    if (!bActive) {
        if (bDead && field->DeadCrittersRespawn() && pModel && view) {
            // A dead critter is not drawn, but the place where its model stands is still tested,
            // so that Update does not bring it back in plain view.
            bSeen = view->worldFrustum.IsVisible(pModel->GetLocalToWorld(), pModel->GetBoundingVolume(-1));
        }
        return;
    }
    if (pEffect) {
        pEffect->Draw();
    }
    if (!pModel) {
        return;
    }
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    PXPreCalcResult floor;
    field->GetCollision()->GetGroundDetails(*GetPosition(), 7, &floor);
    Matrix* m = pModel->GetLocalToWorld();
    // The rotation is copied afresh before scaling. Scaling the matrix left from the last frame
    // would make the size compound.
    m->CopyRotation(&matrix);
    if (scale != 1.0f) {
        m->Scale3x3(m, scale);
    }
    m->SetTranslation(*GetPosition());
    pModel->SetLocalToWorldDirty();
    BoundingVolume* box = pModel->GetBoundingVolume(-1);
    if (view && box && !view->worldFrustum.IsVisible(m, box)) {
        bVisible = false;
        return;
    }
    bVisible = bSeen = true;
    if (d->collisionDescriptor.sampleColour) {
        pModel->SetColour(floor.colour.x, floor.colour.y, floor.colour.z, field->fadeAlpha);
    }
    if (d->bAnimateUsingSubObjects) {
        const int count = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
        unsigned short list[2] = {1, subObjectFrame};
        lastSubObject = subObjectFrame;
        pModel->Draw(list);
        // The flip-book moves one mesh per visible draw, so it pauses while the critter is culled.
        // With 4 meshes the order is 0, 1, 2, 3, 0.
        subObjectFrame = (u16)(subObjectFrame + 1 >= count ? 0 : subObjectFrame + 1);
    } else if (!d->bDrawUsingBlobs) {
        pModel->Draw();
    } else if (Model::Blob* b = field->NextBlob()) {
        b->localToWorld = *m;
        for (int i = 0; i < 4; i++) {
            b->colour[i] = pModel->colour[i];
        }
        b->geometryIndex = 0;
    }
    if (d->bDrawDropShadow && box) {
        if (PXDropShadow* shadow = CSCritterFieldDescriptor::GetDropShadow()) {
            // The shadow lies at the sampled floor height and tilts with its normal, so it stays
            // on the ground under a flying critter.
            shadow->Add(QEVector(GetPosition()->x, floor.height, GetPosition()->z), floor.normal,
                        0.65f * box->size.x, 0.35f);
        }
    }
}

// ---------------------------------------------------------------------------

void CSCritterEffect::EffectStart(CSCritter* critter) {
    pCritter = critter;
    critter->pEffect = this;
    bFinished = false;
}

void CSCritterEffectFootStep::EffectStart(CSCritter* critter, const QEVector3& pos, float size, bool bShake,
                                          float shake) {
    CSCritterEffect::EffectStart(critter);
    CSCritterCollision* floor = critter->GetCritterField()->GetCollision();
    QEVector3 at = pos;
    if (PXWaterVolume::IsWithin(pos, nullptr, nullptr)) {
        // The water height is read from the field's own sampler, whereas the floor queries below
        // may be answered by another field's.
        at.y = floor->waterHeight;
        if (gb.pWaterSplashDesc) {
            static_cast<WaterSplashDescriptor*>(gb.pWaterSplashDesc)->Spawn(at, size, 1.0f);
        }
    } else {
        at.y = floor->GetFloor(pos, true);
        if (gb.pFootParticles) {
            static_cast<FootParticleSystem*>(gb.pFootParticles)
                ->EmitStep(1, size, at, QEVector(0.0f, 20.0f, 0.0f), floor->GetFloorColour(pos, true),
                           floor->GetFloorMaterialID(pos, true), false, false, false);
        }
    }
    if (bShake && gb.pCamera) {
        ShakeCameraMessage m;
        m.Init(QEVector(0.0f, shake, 0.0f), false);
        gb.pCamera->Message(&m);
    }
    // All the work is done at the start, so the effect stops at once. The critter's next Update
    // then drops it.
    EffectStop();
}

void CSCritterSound::PlaySound(CSCritter* critter, int sound) {
    PXSound_Play3d(sound, critter->GetPosition(), 0, -1, 0.0f);
}
