/*
 * Runs a four-state fade cycle for a spinning model pinned to a point its owner keeps. Init leaves
 * it idle; Start supplies the point, size and hold time, and each Update then moves alpha, the
 * state and the model's matrix on. Draw applies the resulting alpha. When the fade-out reaches
 * zero the ball is idle again until the next Start.
 */
#include "game/effects/weather/ElectricBall.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kTwoPi = 6.2831853f;

// fmod keeps the sign of its input, so a negative remainder gets a full turn added: -1 becomes
// about 5.28.
float Wrap(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

} // namespace

void ElectricBall::Init() {
    PXProp::Init();
    state = STATE_IDLE;
    pPosition = nullptr;
    targetScale = scale = 1.0f;
    holdTime = holdEnd = 0.0f;
    angles = QEVector(0.0f, 0.0f, 0.0f);
    rates = QEVector(QERand_Float(-1.0f, 1.0f), QERand_Float(-1.0f, 1.0f), QERand_Float(-1.0f, 1.0f));
    nextChange = 0.0f;
    alpha = 0.0f;
}

// Alpha is left as it is, so a restart during a fade carries on from the current brightness. A
// null pos stops the ball.
void ElectricBall::Start(QEVector3* pos, float newScale, float hold) {
    pPosition = pos;
    targetScale = newScale;
    holdTime = hold;
    state = pos ? STATE_FADE_IN : STATE_IDLE;
}

bool ElectricBall::Frozen() const { return gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying(); }

void ElectricBall::Update() {
    if (state == STATE_IDLE || Frozen()) {
        return;
    }
    PXProp::Update();
    const float dt = gUpdateTimeDelta;
    if (state == STATE_FADE_IN) {
        alpha = std::fmin(alpha + FADE_RATE * dt, 1.0f);
        if (alpha >= 1.0f) {
            scale = targetScale;
            holdEnd = holdTime + gb.gameTime;
            state = STATE_HOLD;
        }
    } else if (state == STATE_HOLD) {
        if (holdEnd < gb.gameTime) {
            state = STATE_FADE_OUT;
        }
    } else if (state == STATE_FADE_OUT) {
        alpha = std::fmax(alpha - FADE_RATE * dt, 0.0f);
        if (alpha <= 0.0f) {
            scale = 0.01f;
            state = STATE_IDLE;
        }
    }
    if (gb.gameTime > nextChange) {
        nextChange += 0.1f;
        rates = QEVector(-0.11f, 0.23f, 0.02f);
    }
    angles = QEVector(Wrap(angles.x + rates.x), Wrap(angles.y + rates.y), Wrap(angles.z + rates.z));
    if (pModel && pPosition) {
        Matrix* m = pModel->GetLocalToWorld();
        m->SetRotationPYR(angles);
        m->Scale3x3(m, targetScale);
        // Works on a copy so that the owner's w is not changed.
        QEVector3 at = *pPosition;
        at.w = 1.0f;
        m->SetTranslation(at);
        pModel->SetInverseScaleValue(0, 1.0f);
        pModel->SetLocalToWorldDirty();
    }
}

void ElectricBall::Draw() {
    if (state == STATE_IDLE || Frozen() || !pModel) {
        return;
    }
    pModel->SetColour(1.0f, 1.0f, 1.0f, alpha * cameraAlpha);
    pModel->Draw();
}
