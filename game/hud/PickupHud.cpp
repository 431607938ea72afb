/*
 * Carries a model from a projected world point to a target in the container's own space while
 * small quads circle it, separately for each kind. Collect places and shows the model, and from
 * then on its visible flag alone says that a flight is running. Update moves the visible models
 * and works out the quads' corners and colours, which Draw only reads. Hiding the model close to
 * the target ends both until the next Collect.
 */
#include "game/hud/PickupHud.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "game/hud/HudItem.h"
#include "game/hud/OpalHud.h"

UI_DEFINE_DESCRIPTOR(PickupHud, "PickupHud", &UIContainer::descriptor);

namespace {

// Indexed by the kind given to Collect, so the order here is part of the interface.
const char* const kModelNames[PickupHud::KINDS] = {"P0926_PawPrint", "P0276_LifeUp"};
const u16 kModelFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_ALIGNMENT; // 43
const f32 kTwoPi = 6.2831853f;
const f32 kHalfPi = 1.5707964f;
const f32 kFlyRate = 6.0f;
const f32 kSparkSpin = 9.0f;    // radians a second
const f32 kSparkSpread = 60.0f; // units a second over the last 20
const f32 kSparkSize = 22.0f;

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

} // namespace

void PickupHud::Init() {
    UIContainer::Init();
    for (int k = 0; k < KINDS; k++) {
        models[k] = (UIModel*)HudItem_CreateChild(&UIModel::descriptor, kModelFlags, 0.0f, 0.0f, 0.0f, 0.0f, 0);
        models[k]->modelName = kModelNames[k];
        Add(models[k]);
        for (int i = 0; i < SPARKS; i++) {
            sparkPos[k][i] = sparkEnd[k][i] = {-10.0f, -10.0f, 0.0f, 1.0f};
            sparkColour[k][i] = {1.0f, 1.0f, 1.0f, 1.0f};
            spark[k][i] = {0.0f, 0.0f};
        }
    }
    target = {0.0f, 0.0f, 0.0f, 1.0f};
    view = nullptr;
    sparkMaterial = Material::Create("fx_005");
}

void PickupHud::Deinit() {
    // The material is made in Init and owned here; clearing the pointer keeps a second call from
    // destroying it twice.
    if (sparkMaterial) {
        sparkMaterial->Destroy();
        sparkMaterial = nullptr;
    }
    UIContainer::Deinit();
}

void PickupHud::LoadResources() {
    UIContainer::LoadResources();
    for (UIModel* m : models) {
        m->SendScriptMessage(UIMSG_HIDE);
    }
    // The shift adds up over calls: with an own x of 100, a target of (500, 40) becomes (430, 60),
    // and another load would make it (360, 80).
    target.x -= attributes.position.x - 30.0f;
    target.y += 20.0f;
}

void PickupHud::Collect(const QEVector3& worldPos, const QEVector3& rotation, int kind) {
    if (kind < 0 || kind >= KINDS) {
        return;
    }
    UIModel* m = models[kind];
    Attributes& a = m->attributes;
    QEVector3 screen = {0.0f, 0.0f, 0.0f, 1.0f};
    // Without a view the screen point stays at (0, 0) and the flight starts from there.
    if (view) {
        Hud_PlaceViewAtGameCamera(view);
        view->TransformPoint3Dto2D(&screen, worldPos);
    }
    // Into the display's own space.
    RenderContext context;
    GetContext(&context);
    Matrix inverse;
    // The model's position is relative to this container, so the container's transform has to be
    // taken out of the screen point. If that were a plain shift by (100, 50), screen (300, 200)
    // would become (200, 150).
    inverse.Inverse(&context.matrix);
    QEVector3 local = ApplyMatrix({screen.x, screen.y, 0.0f, 1.0f}, &inverse);
    a.position = {local.x, local.y, -0.5f, 1.0f};
    a.rotation = rotation;
    // Scale and colour still hold the shrink and fade of the last flight, so both start afresh.
    a.scale = 1.0f;
    a.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    m->SendScriptMessage(UIMSG_SHOW);
    for (int i = 0; i < SPARKS; i++) {
        spark[kind][i].angle = QERand_Float(0.0f, kTwoPi);
        spark[kind][i].radius = QERand_Float(5.0f, 15.0f);
        sparkColour[kind][i] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Both corners coincide, so a spark has no area until the next Update places it.
        sparkPos[kind][i] = sparkEnd[kind][i] = {-10.0f, -10.0f, 0.0f, 1.0f};
    }
}

void PickupHud::Update() {
    UIContainer::Update();
    const f32 dt = gUpdateTimeDelta;
    for (int k = 0; k < KINDS; k++) {
        UIModel* m = models[k];
        if (!m->bVisible) {
            continue;
        }
        Attributes& a = m->attributes;
        a.position.x = PXMath_Smooth(a.position.x, target.x, kFlyRate, dt);
        a.position.y = PXMath_Smooth(a.position.y, target.y, kFlyRate, dt);
        a.scale = PXMath_Smooth(a.scale, 0.6f, 1.0f, dt);
        // As with the opals, the flight ends on its x distance alone.
        const f32 d = fabsf(a.position.x - target.x);
        // Within one unit the distance itself is the colour and alpha: 0.4 units away gives 0.4 in
        // all four channels.
        if (d < 1.0f) {
            a.colour = {d, d, d, d};
            if (d < 0.05f) {
                m->SendScriptMessage(UIMSG_HIDE);
            }
        }
        for (int i = 0; i < SPARKS; i++) {
            Spark& s = spark[k][i];
            QEVector3& p = sparkPos[k][i];
            // Sparks are drawn without the container's matrix, so its position is added by hand.
            // The quarter-turn offset makes the second sine a cosine: radius 10 at angle 0 gives
            // an offset of (0, 10). The 11 is half of kSparkSize and centres the quad in x.
            p = {attributes.position.x + a.position.x - 11.0f + s.radius * sinf(s.angle),
                 attributes.position.y + a.position.y - 20.0f + s.radius * sinf(s.angle + kHalfPi), 0.0f, 1.0f};
            sparkEnd[k][i] = {p.x + kSparkSize, p.y + kSparkSize, 0.0f, 1.0f};
            // One turn takes about 0.7 seconds (6.28 / 9).
            s.angle += kSparkSpin * dt;
            // Spreading starts 20 units out but fading only at 5: a distance of 10 clamps to alpha
            // 1, and 2.5 gives 0.5.
            if (d < 20.0f) {
                const f32 alpha = Clamp01(d / 5.0f);
                sparkColour[k][i] = {alpha, alpha, alpha, alpha};
                s.radius += kSparkSpread * dt;
            }
        }
    }
}

void PickupHud::Draw(const RenderContext& ctx) {
    UIContainer::Draw(ctx);
    View* current = View::GetCurrent();
    if (sparkMaterial) {
        sparkMaterial->Use();
    }
    for (int k = 0; k < KINDS; k++) {
        models[k]->EnableZRead();
        if (!models[k]->bVisible || !current) {
            continue;
        }
        // The corners are already final, so neither the view nor the primitive may add a
        // transform. The earlier ortho setting is put back after the loop for whatever draws next.
        current->SetLocalToWorldMatrix(nullptr);
        const bool bWasOrtho = current->SetOrtho(true);
        for (int i = 0; i < SPARKS; i++) {
            const QEVector3& p = sparkPos[k][i];
            const QEVector3& e = sparkEnd[k][i];
            const QEVector4& c = sparkColour[k][i];
            QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT | (sparkMaterial ? 0 : QEPRIM_NO_MATERIAL), 0);
            QESetMatrix(Matrix::identity);
            QEBegin(4);
            QESetColor(c);
            QESetTexCoord1(0.0f, 0.0f);
            QESetPosition(p.x, p.y, 0.0f);
            QESetColor(c);
            QESetTexCoord1(0.0f, 1.0f);
            QESetPosition(p.x, e.y, 0.0f);
            QESetColor(c);
            QESetTexCoord1(1.0f, 0.0f);
            QESetPosition(e.x, p.y, 0.0f);
            QESetColor(c);
            QESetTexCoord1(1.0f, 1.0f);
            QESetPosition(e.x, e.y, 0.0f);
            QEEnd();
            QEEndPrimitive();
        }
        current->SetOrtho(bWasOrtho);
    }
}
