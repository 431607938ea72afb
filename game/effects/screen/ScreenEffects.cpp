/*
 * Runs three screen effects that share no state with each other. The letterbox keeps one static
 * record: activating it picks a direction, the update moves the size, and drawing takes both bars
 * and their alpha from that size. The speed lines are a four-state machine whose alpha lives in
 * the model's colour. The wobble bends the current view's matrices ahead of the level draw, and
 * UWDisableWobble must follow to rebuild them.
 */
#include "game/effects/screen/ScreenEffects.h"

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/services/GameGlobals.h"

namespace {

enum { LETTERBOX_IDLE = 0, LETTERBOX_IN = 1, LETTERBOX_OUT = 2 };

struct LetterBox {
    float size;
    float speed;
    float minSize;
    float maxSize;
    int state;
};
LetterBox gLetterBox = {0.0f, 76.0f, 0.0f, 76.0f, LETTERBOX_IDLE};

bool gbWobbling = false;

constexpr float kDepthForFullSway = 200.0f;
constexpr float kQuarterTurn = 1.5707964f;

void RestoreProjection(View* view) {
    view->SetProjection(view->fieldOfView, view->nearPlane, view->farPlane);
    view->CalcMatrices();
}

} // namespace

// ------------------------------------------------------------ letterbox

void LetterBox_Init(float speed, float minimumSize, float maximumSize) {
    gLetterBox = {minimumSize, speed, minimumSize, maximumSize, LETTERBOX_IDLE};
}

void LetterBox_Deinit() {
    gLetterBox.size = gLetterBox.minSize;
    gLetterBox.state = LETTERBOX_IDLE;
}

void LetterBox_Activate(bool in, bool snap) {
    gLetterBox.state = in ? LETTERBOX_IN : LETTERBOX_OUT;
    // The state is set to moving even for a snap, so the next update steps past the limit, clamps
    // and does the usual end work, such as turning the mask's fade off.
    if (snap) {
        gLetterBox.size = in ? gLetterBox.maxSize : gLetterBox.minSize;
    }
}

// Exact comparison works because a finished or snapped slide is assigned maxSize itself, not a sum
// close to it.
bool LetterBox_IsIn() { return gLetterBox.size == gLetterBox.maxSize; }

float LetterBox_GetSize() { return gLetterBox.size; }

float LetterBox_GetAlpha() {
    const float range = gLetterBox.maxSize - gLetterBox.minSize;
    // Bars that cannot move are simply there (no 0 / 0).
    if (range == 0.0f) {
        return 1.0f;
    }
    // With limits 0 and 76, a size of 19 gives 0.25.
    return (gLetterBox.size - gLetterBox.minSize) / range;
}

void LetterBox_Update() {
    LetterBox& b = gLetterBox;
    ScreenMask* mask = gb.pScreenMask;
    if (b.state == LETTERBOX_IN) {
        b.size += b.speed * gUpdateTimeDelta;
        if (b.size > b.maxSize) {
            b.size = b.maxSize;
            b.state = LETTERBOX_IDLE;
        }
    } else if (b.state == LETTERBOX_OUT) {
        b.size -= b.speed * gUpdateTimeDelta;
        if (b.size < b.minSize) {
            b.size = b.minSize;
            b.state = LETTERBOX_IDLE;
            if (mask) {
                mask->bFadeOn = false;
            }
        }
        // The flag is read again because the branch above may just have ended the fade.
        if (mask && mask->bFadeOn) {
            mask->fadeColour.w = LetterBox_GetAlpha();
        }
    }
}

void LetterBox_Draw() {
    const LetterBox& b = gLetterBox;
    View* view = View::GetCurrent();
    // Written as a negation so that a size that is not a number is turned away too.
    if (!(b.size > 0.0f) || b.size < b.minSize || !view) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    const QEVector4 colour = QEVector(0.0f, 0.0f, 0.0f, LetterBox_GetAlpha());
    // Both bars reach 108 units past each side of the 640 width. At size 76 they cover 0 to 76 and
    // 436 to 512.
    ScreenMask_DrawRect(-108.0f, 0.0f, 748.0f, b.size, colour);
    ScreenMask_DrawRect(-108.0f, 512.0f - b.size, 748.0f, 512.0f, colour);
    view->SetOrtho(bWasOrtho);
}

// ---------------------------------------------------------- speed lines

void SpeedLines::Init() {
    state = OFF;
    pModel = Model::Create("prop_0154_speedlines");
    pMaterial = Material::Find("prop_0154_speedlines");
    if (pModel) {
        pModel->SetColour(0.5f, 0.5f, 0.5f, 0.0f);
        pModel->SetFlag(MODEL_FLAG_NEAR, true);
    }
}

void SpeedLines::Deinit() {
    if (pModel) {
        pModel->Destroy();
        pModel = nullptr;
    }
    // The material was only looked up, not created here, so the pointer is dropped and nothing is
    // destroyed.
    pMaterial = nullptr;
}

// The depth flags are set here and not in Init, so a new object needs a Reset before its first
// draw.
void SpeedLines::Reset() {
    state = OFF;
    if (pModel) {
        pModel->SetColour(0.5f, 0.5f, 0.5f, 0.0f);
    }
    if (pMaterial) {
        // Drawn over everything near it: no depth test, no depth write.
        pMaterial->flags |= MATERIAL_FLAG_NO_ZTEST | MATERIAL_FLAG_NO_ZWRITE | MATERIAL_FLAG_SETUP_PENDING;
    }
}

void SpeedLines::Enable() {
    // Only the direction changes: a fade caught halfway turns round from the alpha it has.
    if (state == OFF || state == FADING_OUT) {
        state = FADING_IN;
    }
}

void SpeedLines::Disable() {
    if (state == FADING_IN || state == ON) {
        state = FADING_OUT;
    }
}

float SpeedLines::GetAlpha() const { return pModel ? pModel->colour[3] : 0.0f; }

void SpeedLines::Update(const QEVector3& position, const QEVector3& rotation) {
    if (state == OFF || !pModel) {
        return;
    }
    float alpha = pModel->colour[3];
    if (state == FADING_IN) {
        // At 60 frames a second each step is 0.0998, so the eleventh step reaches the end and is
        // clamped.
        alpha += FADE_RATE * gUpdateTimeDelta;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            state = ON;
        }
    } else if (state == FADING_OUT) {
        alpha -= FADE_RATE * gUpdateTimeDelta;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            state = OFF;
        }
    }
    pModel->colour[3] = alpha;
    if (pMaterial) {
        pMaterial->ScrollUVOffset(0.0f, 2.0f * gUpdateTimeDelta);
    }
    if (state != FADING_OUT) {
        Matrix* m = pModel->GetLocalToWorld();
        m->SetRotationPYR(rotation);
        m->SetTranslation(position);
        pModel->SetLocalToWorldDirty();
    }
}

void SpeedLines::Draw() {
    if (state != OFF && pModel) {
        pModel->Draw();
    }
}

// ------------------------------------------------------ under-water wobble

bool UWIsWobbling() { return gbWobbling; }

void UWWobbleView() {
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    const float t = 1.8f * gb.gameTime;
    const QEVector3 eye = *view->cameraMatrix.Translation3();
    float surface = 0.0f;
    if (!PXWaterVolume::IsWithin(eye, &surface, nullptr)) {
        if (gbWobbling) {
            gbWobbling = false;
            RestoreProjection(view);
        }
        return;
    }
    gbWobbling = true;
    // The fraction of full sway: an eye 50 units down gives 0.25, and anything past 200 gives 1.
    float d = (surface - eye.y) / kDepthForFullSway;
    d = d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d);
    // The sway is multiplied into the view matrix, so the matrices are rebuilt first; otherwise a
    // second call would sway an already swayed view.
    view->CalcMatrices();
    Matrix sway = Matrix::identity;
    // Entries 0 and 5 stretch, 1 and 4 shear. The two rates, 1 and 0.73, keep the movements out of
    // step. At full depth the width runs between 0.97 and 1.03.
    sway.m[0] = 1.0f + 0.03f * d * _table_sinf(t);
    sway.m[1] = 0.02f * d * _table_sinf(0.73f * t + kQuarterTurn);
    sway.m[4] = 0.045f * d * _table_sinf(t + kQuarterTurn);
    sway.m[5] = 1.0f - 0.01f * d * _table_sinf(0.73f * t);
    Matrix swayed;
    // The sway comes second in the product, so it acts in the camera's space whichever way the
    // camera faces.
    swayed.Multiply4x4(&view->viewMatrix, &sway);
    view->viewMatrix = swayed;
    // Drawing goes through the combined matrix: it takes the sway too.
    view->viewProjectionMatrix.Multiply4x4(&view->viewMatrix, &view->projectionMatrix);
}

// gbWobbling is left alone, so UWIsWobbling still answers for the last UWWobbleView after the
// matrices are restored.
void UWDisableWobble() {
    if (View* view = View::GetCurrent()) {
        RestoreProjection(view);
    }
}
