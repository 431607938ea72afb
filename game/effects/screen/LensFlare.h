// The sun's glare and a chain of flare sprites across the screen while the
// camera looks toward the sun. Whether scenery hides the sun comes from a
// pooled depth request: the flare hands it the sun each draw and takes its
// result in the next update, a frame late. The level owns one (about its
// sun position), updates it after the props and draws it last.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "engine/render/QEVisibilityTest.h"

class Material;

class LensFlare {
public:
    enum { ELEMENTS = 7, PAUSE_DELAY = 5 };

    void Init(QEVector3* sunPosition);
    void Deinit();
    void Update();
    void Draw();
    // 1 on screen, falling to 0 at 128 units outside it (the wider range in
    // wide screen).
    float CalcAlpha(QEVector3* screenPoint);
    void DrawSun(QEVector3 screenPoint, float intensity);
    void SetEnabled(bool bOn) { bEnabled = bOn; }

    Material* pFlareMaterial;
    Material* pSunMaterial;
    QEZRequest* pRequest;
    QEZRequest taken;
    QEVector3* pSunPosition;
    QEVector3 screenCentre;
    float smoothedVisibility;
    s32 spriteIndex[ELEMENTS];
    f32 elementScaleOf[ELEMENTS];
    float elementScale;
    float glareScale;
    s32 startDelay;
    bool bEnabled;
    // Without a free request the flare draws nothing; said once.
    bool bNoRequestLogged;
};

// The gEffectServices entries (the level keeps the flare opaque).
void* LensFlare_ServiceCreate(QEVector3* sun);
void LensFlare_ServiceDestroy(void* flare);
void LensFlare_ServiceUpdate(void* flare);
void LensFlare_ServiceDraw(void* flare);
void LensFlare_ServiceEnable(void* flare, bool bOn);
