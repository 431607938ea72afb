/*
 * Runs a reticle through its states: off, zooming in, locked and fading out. Start places it and
 * chooses between zoom and immediate lock, Update moves size, roll, alpha and pulse, and Stop
 * fades it or switches it off. Draw builds a camera-facing quad around GetCentre, with earlier
 * positions trailing behind it. The descriptor supplies materials, colour and sound, and holds the
 * target size that Start writes and Update reads. During a zoom Update can also lower the global
 * clock in gb.timeScale, which Stop puts back to 1.
 */
#include "game/effects/screen/LockOnTarget.h"

#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr float kPi = 3.14159265f;
// Unlit triangle strips with the options the reticle is drawn under.
constexpr int kReticleType = QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP;
constexpr int kReticleOptions = 9;
// Paired by index with kUV and ordered for a triangle strip; reordering one table alone would
// twist the picture.
const float kCorner[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
const float kUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};

// Names are cut to 31 characters. Null gives an empty name, for which CreateNamed makes no
// material.
void CopyName(char* out, const char* name) { snprintf(out, LockOnTargetDescriptor::NAME_LENGTH, "%s", name ? name : ""); }

Material* CreateNamed(const char* name) { return name[0] ? Material::Create(name) : nullptr; }

void Destroy(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

} // namespace

// ------------------------------------------------------------ descriptor

void LockOnTargetDescriptor::Init() {
    QEPropDescriptor::Init();
    flags |= QEPROP_HANDLES_MISSING_FILES;
    size = 1.0f;
    colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    bSetRot = true;
    bUseMultipleTrails = true;
    // Silent unless the section names a sound; Start tests for this value before playing.
    sndLockOn = PXSOUND_NO_SOUND;
    pPlayerMaterial = pOtherMaterial = nullptr;
    playerMaterialName[0] = otherMaterialName[0] = '\0';
}

bool LockOnTargetDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("PlayerMaterial")) {
        CopyName(playerMaterialName, line->GetString(0));
        return true;
    }
    if (line->IsField("OtherMaterial")) {
        CopyName(otherMaterialName, line->GetString(0));
        return true;
    }
    if (line->IsField("Colour")) {
        colour = QEVector(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2), line->GetFloat(3));
        return true;
    }
    if (line->IsField("bSetRot")) {
        bSetRot = line->GetBool(0);
        return true;
    }
    if (line->IsField("bUseMultipleTrails")) {
        bUseMultipleTrails = line->GetBool(0);
        return true;
    }
    if (line->IsField("sndLockOn")) {
        PXSound_LoadLine(line, "sndLockOn", &sndLockOn);
        return true;
    }
    return false;
}

void LockOnTargetDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    // Made after the section's lines have been read, so the material keys can come in any order.
    // The descriptor owns both materials until Deinit.
    pPlayerMaterial = CreateNamed(playerMaterialName);
    pOtherMaterial = CreateNamed(otherMaterialName);
}

void LockOnTargetDescriptor::Deinit() {
    Destroy(&pPlayerMaterial);
    Destroy(&pOtherMaterial);
    QEPropDescriptor::Deinit();
}

// ---------------------------------------------------------------- marker

void LockOnTarget::Init() {
    QEProp::Init();
    pTracked = nullptr;
    offset = QEVector(0.0f, 0.0f, 0.0f);
    playerBits = 0;
    state = OFF;
    size = 3.0f * (Descriptor() ? Descriptor()->size : 1.0f);
    cameraPush = 0.0f;
    roll = 0.0f;
    pulsePhase = 0.0f;
    alpha = 1.0f;
    bDrawIn3D = true;
    bUsePlayerMaterial = false;
    bSlowMotion = false;
    for (int k = 0; k < TRAILS; k++) {
        trailCentre[k] = offset;
        trailSize[k] = size;
    }
    Disable();
}

void LockOnTarget::Reset() {
    state = OFF;
    Disable();
    size = 3.0f * (Descriptor() ? Descriptor()->size : 1.0f);
    cameraPush = 0.0f;
    pulsePhase = 0.0f;
    alpha = 1.0f;
    pTracked = nullptr;
    bSlowMotion = false;
}

// With nothing tracked, the offset itself is the world position.
QEVector3 LockOnTarget::GetCentre() const { return pTracked ? *pTracked + offset : offset; }

void LockOnTarget::Start(QEVector3* tracked, const QEVector3& offset_, float cameraPush_, bool usePlayerMaterial,
                         bool drawIn3D, bool restart, bool snap, float size_) {
    LockOnTargetDescriptor* d = Descriptor();
    // A marker in use ignores Start unless restart is set, so repeated calls neither begin the
    // zoom again nor replay the sound.
    if ((state != OFF && !restart) || !d) {
        return;
    }
    d->size = size_;
    pulsePhase = 0.0f;
    // A random angle within half a turn either way, so successive locks do not all start alike.
    roll = QERand_Float(-kPi, kPi);
    pTracked = tracked;
    offset = offset_;
    if (snap) {
        state = LOCKED;
        size = d->size;
    } else {
        state = ZOOMING_IN;
        size = 3.0f * d->size;
    }
    cameraPush = cameraPush_;
    alpha = 1.0f;
    bDrawIn3D = drawIn3D;
    bUsePlayerMaterial = usePlayerMaterial;
    if (d->sndLockOn != PXSOUND_NO_SOUND) {
        PXSound_Play(d->sndLockOn);
    }
    const QEVector3 centre = GetCentre();
    for (int k = 0; k < TRAILS; k++) {
        // Fills the whole trail with the new place and size; otherwise it would stretch from
        // wherever the reticle was last drawn.
        trailCentre[k] = centre;
        trailSize[k] = size;
    }
    Enable();
}

void LockOnTarget::Stop(bool immediately) {
    // Comes before the OFF test, so the clock is restored and the warp camera bits are cleared
    // even when the reticle is already off. The clock is touched only if this marker has
    // bSlowMotion set.
    if (bSlowMotion) {
        gb.timeScale[0] = gb.timeScale[1] = 1.0f;
    }
    gb.warpCameraMask &= ~playerBits;
    bSlowMotion = false;
    if (state == OFF) {
        return;
    }
    if (immediately) {
        alpha = 0.0f;
        state = OFF;
        Disable();
    } else {
        state = SHRINKING_OUT;
    }
}

void LockOnTarget::Update() {
    const LockOnTargetDescriptor* desc = Descriptor();
    const float D = desc ? desc->size : 1.0f;
    // The marker's frame steps: already shortened by the scale it lowers,
    // so the ramp to the floor takes 0.225 s of steps, about 0.57 s real.
    const float t = gUpdateTimeDelta;
    if (state == ZOOMING_IN) {
        if (bSlowMotion) {
            float scale = gb.timeScale[0] - 4.0f * t;
            // The zoom lasts 0.5 s of steps, and 4 x 0.5 is 2, so without the floor the scale
            // would fall from 1 through 0 and break the reciprocal below. At the floor
            // timeScale[1] is 10.
            scale = scale < MIN_TIME_SCALE ? MIN_TIME_SCALE : scale;
            gb.timeScale[0] = scale;
            gb.timeScale[1] = 1.0f / scale;
        }
        // The speed grows with D, so going from 3D to D takes 0.5 s of steps at any size. The roll
        // turns by 45 degrees in that time.
        size -= 4.0f * t * D;
        roll += 0.5f * kPi * t;
        if (size <= D) {
            state = LOCKED;
            // Removes the overshoot of the last step, so the pulse starts from the exact size.
            size = D;
        }
        return;
    }
    if (state != LOCKED && state != SHRINKING_OUT) {
        return;
    }
    if (state == SHRINKING_OUT) {
        // Here the size changes the duration: the fade takes 0.5 s of steps at size 1 but 0.25 s
        // at size 2.
        alpha -= 2.0f * t * D;
        if (alpha < 0.0f) {
            state = OFF;
            Disable();
        }
    }
    // One pulse takes 2 s of steps, and it goes on during the fade. The wrap keeps the phase small
    // however long the lock lasts.
    pulsePhase += kPi * t;
    if (pulsePhase > 2.0f * kPi) {
        pulsePhase -= 2.0f * kPi;
    }
    // The swing is absolute, not a share of the size: 0.93 to 1.07 at size 1, 1.93 to 2.07 at size
    // 2.
    size = D + 0.07f * sinf(pulsePhase);
}

void LockOnTarget::DrawQuad(const Matrix& rotation, const QEVector3& centre, float quadSize, float quadAlpha,
                            const QEVector3& toward) {
    const LockOnTargetDescriptor* d = Descriptor();
    QEBegin(4);
    QESetColor(d->colour.x, d->colour.y, d->colour.z, quadAlpha);
    for (int i = 0; i < 4; i++) {
        // Half the width is 35 units at size 1, so a zoom toward size 1 begins at 105.
        const QEVector3 corner = QEVector(35.0f * kCorner[i][0] * quadSize, 35.0f * kCorner[i][1] * quadSize, 0.0f);
        QESetTexCoord1(kUV[i][0], kUV[i][1]);
        // The push is added after the rotation, along the line to the camera, so a positive
        // cameraPush draws the quad nearer than the target's centre.
        QESetPosition(ApplyRotMatrix(corner, &rotation) + centre + toward * cameraPush);
    }
    QEEnd();
}

void LockOnTarget::Draw() {
    const LockOnTargetDescriptor* d = Descriptor();
    View* view = View::GetCurrent();
    // With bDrawIn3D false, Update still runs the states but nothing is drawn here.
    if (state == OFF || !bDrawIn3D || !d || !view) {
        return;
    }
    const QEVector3 centre = GetCentre();
    Matrix rolled = Matrix::identity;
    if (d->bSetRot) {
        rolled.SetRotationPYR(QEVector(0.0f, 0.0f, roll));
    }
    Matrix cameraRotation = view->cameraMatrix;
    // Only the camera's orientation is wanted; the position comes from each quad's centre in
    // DrawQuad.
    cameraRotation.SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    Matrix rotation;
    rotation.Multiply3x3(&rolled, &cameraRotation);
    QEVector3 toward = *view->cameraMatrix.Translation3() - centre;
    toward.Normalise();
    Material* material = bUsePlayerMaterial ? d->pPlayerMaterial : d->pOtherMaterial;
    if (material) {
        material->Use();
    }
    QEPrimitive(kReticleType, kReticleOptions);
    if (!d->bUseMultipleTrails) {
        DrawQuad(rotation, centre, size, alpha, toward);
    } else {
        // Shifts from the oldest entry backward, so none is overwritten before it has been copied.
        // The trail moves one entry per draw, so its length in time depends on the drawing rate.
        for (int k = TRAILS - 1; k > 0; k--) {
            trailCentre[k] = trailCentre[k - 1];
            trailSize[k] = trailSize[k - 1];
        }
        trailCentre[0] = centre;
        trailSize[0] = size;
        for (int k = 0; k < TRAILS; k++) {
            // Alpha drops by a sixth per entry: full for the current place, 5/6 for the one
            // before, 1/6 for the oldest.
            DrawQuad(rotation, trailCentre[k], trailSize[k], alpha * (1.0f - (float)k / (float)TRAILS), toward);
        }
    }
    QEEndPrimitive();
}

// Ignores state, size, colour and roll, so it draws even while the marker is OFF: a white quad 100
// units wide with the other material. The view's earlier projection mode is put back afterwards.
void LockOnTarget::Draw(QEVector3* screenPos) {
    const LockOnTargetDescriptor* d = Descriptor();
    View* view = View::GetCurrent();
    if (!view || !screenPos) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    if (d && d->pOtherMaterial) {
        d->pOtherMaterial->Use();
    }
    QEPrimitive(kReticleType, kReticleOptions);
    QEBegin(4);
    QESetColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; i++) {
        QESetTexCoord1(kUV[i][0], kUV[i][1]);
        QESetPosition(screenPos->x + 50.0f * kCorner[i][0], screenPos->y + 50.0f * kCorner[i][1], screenPos->z);
    }
    QEEnd();
    QEEndPrimitive();
    view->SetOrtho(bWasOrtho);
}

QEPropDescriptor* LockOnTarget_CreateDescriptor() { return DescriptorCreatorHelper<LockOnTargetDescriptor>::Create(); }

QEProp* LockOnTarget_Create(QEPropDescriptor*) { return PropCreatorHelper<LockOnTarget>::Create(nullptr); }
