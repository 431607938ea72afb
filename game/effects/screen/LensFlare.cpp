/*
 * Draws a sun glow and a row of sprites on the line from the sun's screen position through the
 * screen centre. Draw submits the sun to pRequest, Update copies the request into taken, and later
 * draws take their brightness from that copy, smoothed and multiplied by the edge fade of
 * CalcAlpha. The service functions wrap this for a caller that holds only a void pointer. The sun
 * position is kept by pointer and read while drawing, so it must outlive the flare.
 */
#include "game/effects/screen/LensFlare.h"

#include "engine/core/QEHeap.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

namespace {

// Each entry picks a quarter of a 2 x 2 sprite sheet. The scales below multiply a half size of 32
// units, so 0.5 gives 16 and 3.0 gives 96.
const s32 kSpriteIndex[LensFlare::ELEMENTS] = {0, 1, 2, 3, 2, 1, 0};
const f32 kElementScale[LensFlare::ELEMENTS] = {0.5f, 1.7f, 1.0f, 1.0f, 1.3f, 2.0f, 3.0f};

bool WideScreen() {
    GameData* data = GetGameData();
    return data && data->GetGameSettings()->bWideScreen != 0;
}

// The material's modulation times g in red, green and blue (QESetColor
// applies it; alpha 1 when the renderer modulates by alpha).
void SetGlowColour(float g) { QESetColor(g, g, g, 1.0f); }

// A quad of half size h about (x, y) over the texture rectangle.
void DrawQuad(float x, float y, float h, float u0, float v0, float u1, float v1) {
    // Both corners of one y edge come first, then both of the other in the same x order, as a
    // four-vertex triangle strip needs to fill the rectangle.
    QEBegin(4);
    QESetTexCoord1(u0, v0);
    QESetPosition(x - h, y - h, 0.0f);
    QESetTexCoord1(u1, v0);
    QESetPosition(x + h, y - h, 0.0f);
    QESetTexCoord1(u0, v1);
    QESetPosition(x - h, y + h, 0.0f);
    QESetTexCoord1(u1, v1);
    QESetPosition(x + h, y + h, 0.0f);
    QEEnd();
}

} // namespace

void LensFlare::Init(QEVector3* sunPosition) {
    pFlareMaterial = Material::Create("fx_081");
    pSunMaterial = Material::Create("fx_083");
    pSunPosition = sunPosition;
    screenCentre = QEVector(320.0f, 256.0f, 0.0f);
    smoothedVisibility = 1.0f;
    for (int i = 0; i < ELEMENTS; i++) {
        spriteIndex[i] = kSpriteIndex[i];
        elementScaleOf[i] = kElementScale[i];
    }
    elementScale = 1.0f;
    glareScale = 1.0f;
    startDelay = 0;
    bEnabled = true;
    bNoRequestLogged = false;
    taken = {};
    pRequest = QEZRequest_Create();
    if (pRequest) {
        // Starts as hidden: Draw shows nothing while taken.visibility is 0, so no flare appears
        // before a first result has been taken.
        pRequest->visibility = 0.0f;
        taken = *pRequest;
    }
}

void LensFlare::Deinit() {
    if (pFlareMaterial) {
        pFlareMaterial->Destroy();
        pFlareMaterial = nullptr;
    }
    if (pSunMaterial) {
        pSunMaterial->Destroy();
        pSunMaterial = nullptr;
    }
    QEZRequest_Destroy(pRequest);
    pRequest = nullptr;
}

void LensFlare::Update() {
    if (!pRequest) {
        return;
    }
    // While the delay runs, the last result taken stays in use. A draw during a pause sets it to
    // 5, so five updates then pass before the request is read again.
    if (startDelay > 0) {
        startDelay--;
    } else {
        taken = *pRequest;
    }
}

float LensFlare::CalcAlpha(QEVector3* p) {
    const float left = WideScreen() ? -108.0f : 0.0f;
    const float right = WideScreen() ? 748.0f : 640.0f;
    float excess = p->x < left ? left - p->x : (p->x > right ? p->x - right : 0.0f);
    const float beyondY = p->y < 0.0f ? -p->y : (p->y > 512.0f ? p->y - 512.0f : 0.0f);
    // The larger distance counts, not the sum. Without wide screen, (680, 572) is 40 outside in x
    // and 60 in y, so the result is (128 - 60) / 128, about 0.53.
    if (beyondY > excess) {
        excess = beyondY;
    }
    float a = 128.0f - excess;
    a = a < 0.0f ? 0.0f : (a > 128.0f ? 128.0f : a);
    return a / 128.0f;
}

void LensFlare::DrawSun(QEVector3 p, float intensity) {
    View* view = View::GetCurrent();
    if (!view || !pSunMaterial) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    const float dx = p.x - screenCentre.x, dy = p.y - screenCentre.y;
    const float d2 = dx * dx + dy * dy;
    // Squared reach of the glow around the screen centre: 320 units, or 428 in wide screen. In the
    // normal range a sun 160 units from the centre gives g = 0.75 of the intensity.
    const float r2 = WideScreen() ? 183184.0f : 102400.0f;
    pSunMaterial->Use();
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    float g = 0.0f;
    // The large glare is drawn only within that reach. Outside it g stays 0 and the quad below has
    // its smallest half size, 102.4 units before elementScale.
    if (d2 < r2) {
        g = intensity * (1.0f - d2 / r2);
        SetGlowColour(g);
        DrawQuad(p.x, p.y, 640.0f * glareScale, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    SetGlowColour(g);
    DrawQuad(p.x, p.y, (102.4f + 64.0f * g) * elementScale, 0.0f, 0.0f, 1.0f, 1.0f);
    QEEndPrimitive();
    view->SetOrtho(bWasOrtho);
}

void LensFlare::Draw() {
    if (!pRequest) {
        if (bEnabled && !bNoRequestLogged) {
            bNoRequestLogged = true;
            OSReport("lens flare: no free depth request, no flare\n");
        }
        return;
    }
    View* view = View::GetCurrent();
    if (!bEnabled || !pSunPosition || !view) {
        return;
    }
    const Matrix& camera = gb.pCamera ? gb.pCamera->cameraMatrix : view->cameraMatrix;
    QEVector3 d = *camera.Translation3() - *pSunPosition;
    d.Normalise();
    // d points from the sun to the camera, so a dot product below -0.707 means the sun lies within
    // about 45 degrees of the camera's Z axis.
    if (d.Dot(*camera.ZAxis3()) >= -0.707f) {
        return;
    }
    if (gb.bPaused) {
        startDelay = PAUSE_DELAY;
    }
    // Submitted before the tests below, so results keep coming while the sun is hidden or just off
    // screen and the flare can return.
    pRequest->point = *pSunPosition;
    QEZRequest_CheckRequest(pRequest);

    IntVector screen;
    QEVector3 sun = *pSunPosition;
    view->TransformPoint(&screen, &sun);
    QEVector3 point = QEVector((float)screen.x, (float)screen.y, 0.0f);
    const float edge = CalcAlpha(&point);
    if (screen.x < -128 || screen.x > 768 || screen.y < -128 || screen.y > 638 || taken.visibility == 0.0f) {
        return;
    }
    // Each draw closes a sixth of the gap: from 1.0 toward 0.4 the next value is 0.9. A result of
    // exactly 0 has already returned above, so full cover cuts the flare at once instead of fading
    // it.
    smoothedVisibility += (taken.visibility - smoothedVisibility) / 6.0f;
    const float intensity = smoothedVisibility * edge;
    DrawSun(point, intensity);
    if (!pFlareMaterial) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    pFlareMaterial->Use();
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    // Seven steps of 3/14 reach one and a half times the distance to the centre. With the sun at
    // (40, 256) a step is 60 units and the sprites stand at x = 100 to 460.
    const QEVector3 step = (screenCentre - point) * (3.0f / 14.0f);
    QEVector3 at = point;
    float alpha = intensity;
    for (int i = 0; i < ELEMENTS; i++) {
        at += step;
        // Runs from 13/14 of the intensity at the first sprite to half of it at the last.
        alpha -= intensity / 14.0f;
        // Modulating by alpha this gives rgb times alpha squared at alpha 1,
        // else all four times alpha.
        QESetColor(alpha, alpha, alpha, alpha);
        // Column and row of the sheet: index 2 gives u = 0 and v = 0.5.
        const float u = (float)(spriteIndex[i] % 2) * 0.5f;
        const float v = (float)(spriteIndex[i] / 2) * 0.5f;
        DrawQuad(at.x, at.y, 32.0f * elementScaleOf[i] * elementScale, u, v, u + 0.5f, v + 0.5f);
    }
    QEEndPrimitive();
    view->SetOrtho(bWasOrtho);
}

// ---------------------------------------------------------- the services

void* LensFlare_ServiceCreate(QEVector3* sun) {
    LensFlare* flare = QE_NEW LensFlare();
    if (flare) {
        flare->Init(sun);
    }
    return flare;
}

void LensFlare_ServiceDestroy(void* flare) {
    if (LensFlare* f = static_cast<LensFlare*>(flare)) {
        // LensFlare declares no destructor, so Deinit has to give back the materials and the depth
        // request before the delete.
        f->Deinit();
        delete f;
    }
}

void LensFlare_ServiceUpdate(void* flare) {
    if (flare) {
        static_cast<LensFlare*>(flare)->Update();
    }
}

void LensFlare_ServiceDraw(void* flare) {
    if (flare) {
        static_cast<LensFlare*>(flare)->Draw();
    }
}

void LensFlare_ServiceEnable(void* flare, bool bOn) {
    if (flare) {
        static_cast<LensFlare*>(flare)->SetEnabled(bOn);
    }
}
