/*
 * Plays one sound repeatedly at listed intervals and pitches, and draws a health bar that faces
 * the camera. A beep sequence is filled in from ini lines or by a SetValues call, started, and
 * then advanced by Update, which plays at most one beep per call. The bars share one material,
 * counted by Init and Deinit, so those two calls must be paired.
 */
#include "game/flow/audio/BeepPlayer.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

void BeepPlayer::InitValues() {
    for (int i = 0; i < MAX_BEEPS; i++) {
        // A negative interval marks the end of the sequence, so unused places must hold one.
        intervals[i] = -1.0f;
        pitches[i] = -1.0f;
    }
    sound = 0;
    bStopPrevious = false;
    bWaitInCutscenes = false;
    bPlaying = false;
    timer = 0.0f;
    index = 0;
    voice = 0;
}

namespace {

bool LoadFloats(QEIniLine* line, const char* key, float* out) {
    if (!line->IsField(key)) {
        return false;
    }
    float v;
    int n = 0;
    // Stops at the first value that does not read as a float. Places past it keep what they had,
    // so InitValues has to run before loading for the end mark to be there.
    while (n < BeepPlayer::MAX_BEEPS && line->AsFloat(n, &v)) {
        out[n++] = v;
    }
    return n > 0;
}

} // namespace

bool BeepPlayer::LoadLine(QEIniLine* line) {
    // The first reader that accepts the line ends the chain.
    return PXSound_LoadLine(line, "sndBeep", &sound) || line->LoadBool("bCrazyGorvanSFX", &bStopPrevious) ||
           LoadFloats(line, "beepInterval", intervals) || LoadFloats(line, "beepPitch", pitches);
}

void BeepPlayer::SetValues(int newSound, float* newIntervals, float* newPitches, bool stopPrevious) {
    InitValues();
    // Copies MAX_BEEPS values from each array, so both must be that long even for a short
    // sequence.
    for (int i = 0; i < MAX_BEEPS; i++) {
        intervals[i] = newIntervals[i];
        pitches[i] = newPitches[i];
    }
    sound = newSound;
    bStopPrevious = stopPrevious;
}

void BeepPlayer::SetValuesOpalBag() {
    InitValues();
    sound = OPAL_BAG_SOUND;
    for (int i = 0; i < 5; i++) {
        // Each interval counts from the beep before, so the gaps 0, 0.03, 0.06, 0.09 and 0.12 slow
        // down: the beeps fall at about 0, 0.03, 0.09, 0.18 and 0.30 seconds.
        intervals[i] = 0.03f * (float)i;
        pitches[i] = 1.0f;
    }
}

void BeepPlayer::StartPlayingBeepSequence(bool waitInCutscenes) {
    if (!sound) {
        return;
    }
    bWaitInCutscenes = waitInCutscenes;
    bPlaying = true;
    timer = 0.0f;
    index = 0;
}

void BeepPlayer::Update() {
    if (!bPlaying) {
        return;
    }
    CutsceneSystemBase* cutscene = gb.pCutsceneSystem;
    // The timer stands still while waiting, so the sequence resumes where it paused.
    if (bWaitInCutscenes && cutscene && cutscene->IsRunning() && cutscene->GetState() != 0) {
        return;
    }
    timer += gUpdateTimeDelta;
    if (timer > intervals[index]) {
        if (bStopPrevious) {
            PXSound_Stop(&voice);
        }
        voice = PXSound_Play(sound, 0, -1);
        PXSound_SetPitch(voice, pitches[index]);
        // Time past the interval is dropped, not carried over, so a sequence runs slightly long at
        // low frame rates.
        timer = 0.0f;
        index++;
        if (index >= MAX_BEEPS || intervals[index] < 0.0f) {
            bPlaying = false;
        }
    }
}

void BeepPlayer::Stop() {
    // After the sequence has run out this does nothing, and the last beep rings to its end.
    if (sound && bPlaying) {
        PXSound_Stop(&voice);
        bPlaying = false;
    }
}

// ------------------------------------------------------------ health bar

namespace {
Material* gpTension = nullptr;
int gBarCount = 0;
} // namespace

void FloatingHealthBar::Init(int newMaximum, float newWidth, float newHeight) {
    value = maximum = (float)newMaximum;
    width = newWidth;
    height = newHeight;
    if (gBarCount++ == 0) {
        gpTension = Material::Create("tension");
    }
}

void FloatingHealthBar::Deinit() {
    if (gBarCount > 0 && --gBarCount == 0) {
        gpTension = nullptr; // materials are kept by their module
    }
}

void FloatingHealthBar::DrawBar(const Matrix& m, const QEVector3& topLeft, const QEVector3& bottomRight,
                                float uLeft, float vTop, float uRight, float vBottom) {
    QESetMatrix(m);
    QEBegin(4);
    QESetColor(1.0f, 1.0f, 1.0f, 1.0f);
    QESetTexCoord1(uLeft, vTop);
    QESetPosition(topLeft.x, topLeft.y, topLeft.z);
    QESetTexCoord1(uRight, vTop);
    QESetPosition(bottomRight.x, topLeft.y, topLeft.z);
    QESetTexCoord1(uLeft, vBottom);
    QESetPosition(topLeft.x, bottomRight.y, bottomRight.z);
    QESetTexCoord1(uRight, vBottom);
    QESetPosition(bottomRight.x, bottomRight.y, bottomRight.z);
    QEEnd();
}

void FloatingHealthBar::Draw(const QEVector3& pos) {
    if (gpTension) {
        gpTension->Use();
    }
    Matrix m = Matrix::identity;
    View* view = View::GetCurrent();
    if (view) {
        // The camera's axes turn the bar towards the view; the translation must be set after this
        // copy, which overwrites the whole matrix.
        m = view->cameraMatrix;
    }
    m.SetTranslation(pos);
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    QEPrimitive(QEPRIM_TRIANGLESTRIP, 0);
    // The frame uses the upper half of the texture and the fill below uses the lower half.
    DrawBar(m, QEVector3{-hw, hh, 0.0f, 0.0f}, QEVector3{hw, -hh, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f, 0.5f);
    // A bar without a maximum has nothing to fill (and no ratio).
    if (maximum != 0.0f) {
        const float r = value / maximum; // not clamped: above the maximum the fill runs past the edge
        const float iw = 0.95f * hw;
        // The texture is cropped with the fill, not squeezed. For width 100 and value 25 of 100,
        // hw is 50, iw 47.5 and r 0.25, so the fill runs from -47.5 to -23.75 and u from 0 to
        // 0.25.
        DrawBar(m, QEVector3{-iw, hh, -2.0f, 0.0f}, QEVector3{-iw + 2.0f * iw * r, -hh, -2.0f, 0.0f}, 0.0f, 0.5f, r,
                1.0f);
    }
    QEEndPrimitive();
}
