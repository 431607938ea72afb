/*
 * Drives one jet through growing, active, fading and off, with a single timer that counts down and
 * is measured against a different length in each timed state. The owner calls Trigger once,
 * UpdateOrientation in each frame of the attack and FadeAndDie at its end, while Update moves the
 * timer on and tests for hits. The array of placements links them: UpdateOrientation pushes new
 * ones in, Update widens them, HitTest reads the newest and Draw shows all four with the same
 * model.
 */
#include "game/bosses/crab/HermitCrabAttack.h"

#include <math.h>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// The scale of a grown jet along X, Y and Z. HitTest takes its radius and length from the scaled
// axes, so changing these changes the hit area along with the look.
const float kFullScale[3] = {8.0f, 8.0f, 25.0f};

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

QEProp* HermitCrabAttack_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<HermitCrabAttack>::Create(descriptor);
}

void HermitCrabAttack::Init() {
    PXProp::Init();
    state = STATE_OFF;
    timer = 0.0f;
    direction = origin = QEVector(0.0f, 0.0f, 0.0f);
    for (Matrix& m : segments) {
        m.SetIdentity();
    }
    material = Material::Create("fx_hermitattack1");
}

void HermitCrabAttack::LoadDone() {
    PXProp::LoadDone();
    if (pModel) {
        pModel->SetFlag(MODEL_FLAG_NEAR, true);
    }
}

void HermitCrabAttack::Deinit() {
    if (material) {
        material->Destroy();
        material = nullptr;
    }
    PXProp::Deinit();
}

Matrix HermitCrabAttack::Placement(const QEVector3& at, const QEVector3& dir) const {
    Matrix m;
    m.SetIdentity();
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // A zero or vertical direction leaves the rotation as it was (identity).
    PXMath_BuildMatrixFromFwd(&m, dir, &up);
    m.SetTranslation(at);
    return m;
}

void HermitCrabAttack::Trigger(const QEVector3& at, const QEVector3& dir) {
    state = STATE_GROWING;
    timer = GROW_TIME;
    const Matrix m = Placement(at, dir);
    // Filling the whole trail keeps placements of an earlier jet from being drawn behind the new
    // one.
    for (Matrix& s : segments) {
        s = m;
    }
    direction = dir;
    origin = at;
}

// With 0.125 seconds left of 0.5 this gives 0.75. While active the timer rests at 0 and the result
// stays 1. In the fading state the timer means something else, so the value is of no use there.
float HermitCrabAttack::GrowFraction() const { return 1.0f - timer / GROW_TIME; }

void HermitCrabAttack::UpdateOrientation(const QEVector3& at, const QEVector3& dir) {
    direction = dir;
    origin = at;
    Matrix m = Placement(at, dir);
    if (state == STATE_GROWING || state == STATE_ACTIVE) {
        const float t = GrowFraction();
        // The unscaled copy is the source of the scaling while m receives the result.
        Matrix rotation = m;
        m.Scale3x3(&rotation, QEVector(kFullScale[0] * t, kFullScale[1] * t, kFullScale[2] * t));
        m.SetTranslation(at);
    }
    // Runs from the oldest entry down, so that a placement is copied on before it is overwritten;
    // the other direction would fill the trail with the newest one.
    for (int i = SEGMENTS - 1; i > 0; i--) {
        segments[i] = segments[i - 1];
    }
    segments[0] = m;
}

void HermitCrabAttack::FadeAndDie() {
    state = STATE_FADING;
    timer = FADE_TIME;
}

void HermitCrabAttack::HitTest() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* heroProp = hero ? hero->GetProp() : nullptr;
    if (!heroProp) {
        return;
    }
    const QEVector3 start = *segments[0].Translation3();
    // The jet points along minus Z. At full size the Z axis is 25 long, so the capsule reaches 100
    // times 25, or 2500 units. Only the newest placement hurts, not the trail.
    const QEVector3 end = start - *segments[0].ZAxis3() * REACH;
    const float jetRadius = sqrtf(segments[0].YAxis3()->Dot());
    if (!Tools_CapsuleTest(start, end, jetRadius, hero->GetCollideRadius(), hero->GetCollideCentre())) {
        return;
    }
    QEVector3 knock = end - start;
    knock.y = 0.0f;
    const float len = sqrtf(knock.Dot());
    // A jet that points straight up or down has no horizontal part; the hero is then hurt without
    // a push, and the division by a zero length is avoided.
    knock = len > 0.0001f ? knock * (KNOCK_BACK / len) : QEVector(0.0f, 0.0f, 0.0f);
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, true, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    heroProp->Message(&hurt);
}

void HermitCrabAttack::Update() {
    PXProp::Update();
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case STATE_GROWING:
        // Clamped so that the timer ends at exactly 0 and GrowFraction at exactly 1.
        timer = Clamp(timer - dt, 0.0f, GROW_TIME);
        if (timer <= 0.0f) {
            state = STATE_ACTIVE;
        }
        break;
    case STATE_ACTIVE:
        HitTest();
        break;
    case STATE_FADING:
        timer = Clamp(timer - dt, 0.0f, FADE_TIME);
        if (timer <= 0.0f) {
            state = STATE_OFF;
        }
        break;
    default:
        break;
    }
    // Z is left alone, so the trail gets wider but not longer. After three updates a placement is
    // 1.06 cubed, about 1.19 times as wide as it began.
    for (Matrix& s : segments) {
        *s.XAxis3() = *s.XAxis3() * WIDEN;
        *s.YAxis3() = *s.YAxis3() * WIDEN;
    }
}

void HermitCrabAttack::Draw() {
    if (state == STATE_OFF || !pModel) {
        return;
    }
    for (int i = 0; i < SEGMENTS; i++) {
        *pModel->GetLocalToWorld() = segments[i];
        pModel->SetLocalToWorldDirty();
        // From newest to oldest the brightness is 1, 0.75, 0.5 and 0.25. Halfway through the fade
        // it is half of that; the alpha stays 1.
        float b = 1.0f - 0.25f * (float)i;
        if (state == STATE_FADING) {
            b *= timer / FADE_TIME;
        }
        pModel->SetColour(b, b, b, 1.0f);
        pModel->Draw();
    }
}
