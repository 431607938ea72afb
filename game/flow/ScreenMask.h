// The full-screen transition every area drives: an iris that closes to
// black, stays black and opens again, and apart from it a full-screen
// colour fade. GameGlobals holds the one instance (gb.screenMask, reached
// through gb.pScreenMask); in-game play updates it after the letterbox and
// draws it after the HUD. Also the blue tint over an under-water camera.
//
// The operations are virtual only so that tests can watch what callers
// ask of the mask; the game has this one class.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/ui/UIElements.h"
#include "platform/types.h"

class Material;

class ScreenMask {
public:
    // The low 16 bits of the state word.
    enum { NONE = 0, CLOSING = 1, HELD = 2, OPENING = 3, STATE_MASK = 0xffff };
    // The open size limit in wide screen, times the maximum.
    static constexpr float WIDE_SCREEN_SCALE = 1.3375f;

    ScreenMask();
    virtual ~ScreenMask() {}

    // State none, size 0, no target, fade off in (0, 0, 0, 0); the iris
    // material found or made by name.
    void Init(const char* materialName, float maximumSize, float duration);
    void Deinit();

    // A repeated state only fades the music out (closing, with bMusic);
    // a new one sets the size by its low bits (closing: the maximum,
    // held and opening: the minimum) and a close with bMusic stops the
    // game music. The upper 16 bits are kept as given.
    virtual void SetState(int newState, bool bMusic);
    virtual int GetState() { return state; }
    // The world point the closing iris closes on (only x, y and z are
    // read); null: the screen centre. The hero gives its live position.
    virtual void SetTarget(const QEVector4* target) { pTarget = target; }
    void SetFadeColor(const QEVector4* colour) { fadeColour = *colour; }

    // Closing and opening run over the duration; in wide screen the open
    // limit grows by WIDE_SCREEN_SCALE.
    virtual void Update();
    // Into the current view's 2D space; the view's mode is restored.
    virtual void Draw();

    // The open limit of the current settings.
    float GetOpenLimit() const;
    // The iris's centre this frame in 640 x 512 space (the target is
    // projected through the current view).
    QEVector3 GetCentre() const;

    u32 state;
    f32 size;
    f32 minSize;
    f32 maxSize;
    f32 duration;
    bool bFadeOn;
    bool bFadeWasOn;
    QEVector4 fadeColour;
    Material* pMaterial;
    // String 58, never drawn.
    UIText text;
    const QEVector4* pTarget;
};

// The blue tint over the current view while its camera is under water.
void UnderWaterMask_Draw();

// One untextured rectangle in the current 2D space (x0, y0 top left).
void ScreenMask_DrawRect(float x0, float y0, float x1, float y1, const QEVector4& colour);
// The same rectangle with the current material's texture stretched over it
// (u from x0 to x1, v from y0 to y1), unlit, in the colour.
void ScreenMask_DrawTexturedRect(float x0, float y0, float x1, float y1, const QEVector4& colour);
