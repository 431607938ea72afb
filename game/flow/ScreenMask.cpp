/*
 * Draws an iris transition as black bars round a shrinking or growing square, with a textured quad
 * over the square itself, and a full-screen colour fade on top. SetState picks the phase and its
 * starting size, Update moves the size and steps closing to held and opening to none, and Draw
 * turns both into rectangles. Held has no timer: it lasts until a caller sets another state.
 * Without a current view nothing is drawn.
 */
#include "game/flow/ScreenMask.h"

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The 2D space the mask covers: 640 by 512, wide enough for wide screens.
constexpr float SCREEN_LEFT = -108.0f;
constexpr float SCREEN_RIGHT = 748.0f;
constexpr float SCREEN_TOP = 0.0f;
constexpr float SCREEN_BOTTOM = 512.0f;
constexpr float CENTRE_X = 320.0f;
constexpr float CENTRE_Y = 256.0f;
// The translation table's entry for the mask's text.
constexpr int MASK_TEXT_STRING = 58;

const QEVector4 kBlack = {0.0f, 0.0f, 0.0f, 1.0f};

// Without game data the answer is normal screen.
bool WideScreen() {
    GameData* data = GetGameData();
    return data && data->GetGameSettings()->bWideScreen != 0;
}

} // namespace

// The corners go top left, top right, bottom left, bottom right, the order in which a four-vertex
// strip makes two triangles that fill the rectangle.
void ScreenMask_DrawRect(float x0, float y0, float x1, float y1, const QEVector4& colour) {
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_NO_MATERIAL | QEPRIM_TRIANGLESTRIP, 0);
    QEBegin(4);
    QESetColor(colour);
    QESetPosition(x0, y0, 0.0f);
    QESetPosition(x1, y0, 0.0f);
    QESetPosition(x0, y1, 0.0f);
    QESetPosition(x1, y1, 0.0f);
    QEEnd();
    QEEndPrimitive();
}

void ScreenMask_DrawTexturedRect(float x0, float y0, float x1, float y1, const QEVector4& colour) {
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    QEBegin(4);
    QESetColor(colour);
    QESetTexCoord1(0.0f, 0.0f);
    QESetPosition(x0, y0, 0.0f);
    QESetTexCoord1(1.0f, 0.0f);
    QESetPosition(x1, y0, 0.0f);
    QESetTexCoord1(0.0f, 1.0f);
    QESetPosition(x0, y1, 0.0f);
    QESetTexCoord1(1.0f, 1.0f);
    QESetPosition(x1, y1, 0.0f);
    QEEnd();
    QEEndPrimitive();
}

ScreenMask::ScreenMask()
    : state(NONE), size(0.0f), minSize(0.0f), maxSize(0.0f), duration(1.0f), bFadeOn(false), bFadeWasOn(false),
      fadeColour{0.0f, 0.0f, 0.0f, 0.0f}, pMaterial(nullptr), text(), pTarget(nullptr) {}

void ScreenMask::Init(const char* materialName, float maximumSize, float duration_) {
    state = NONE;
    size = minSize = 0.0f;
    maxSize = maximumSize;
    duration = duration_;
    pMaterial = Material::Create(materialName);
    bFadeOn = bFadeWasOn = false;
    fadeColour = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    pTarget = nullptr;
    text.Init();
    text.fontName = UIStringTable_Add("font_arial");
    text.stringId = MASK_TEXT_STRING;
    Attributes& a = text.GetAttributes();
    a.position = QEVector(CENTRE_X, CENTRE_Y, 0.0f);
    a.scale = 1.0f;
    a.width = 512.0f;
    a.height = 432.0f;
    a.colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    a.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
    // Or-ed in, so flags already set on the text remain.
    a.flags |= UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_COLOUR | UIATTR_ALIGNMENT;
}

void ScreenMask::Deinit() {
    text.Deinit();
    // Clearing the pointer makes a second Deinit skip the material, and Draw leaves out the
    // textured quad while it is null.
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    pTarget = nullptr;
}

void ScreenMask::SetState(int newState, bool bMusic) {
    // The whole word is compared, so the same phase with other upper bits counts as a new state
    // and sets the size again.
    if ((u32)newState == state) {
        if (newState == CLOSING && bMusic) {
            PXSound_StopMusic(0.5f);
        }
        return;
    }
    state = (u32)newState;
    switch (state & STATE_MASK) {
    case CLOSING:
        size = maxSize;
        if (bMusic && gb.pMusicBox) {
            gb.pMusicBox->StopMusic(1);
        }
        break;
    case HELD:
    case OPENING:
        size = minSize;
        break;
    default:
        break;
    }
}

// With a maximum of 400 this gives 535 in wide screen.
float ScreenMask::GetOpenLimit() const { return WideScreen() ? maxSize * WIDE_SCREEN_SCALE : maxSize; }

void ScreenMask::Update() {
    // A duration of zero or less makes the step the whole range, which ends either phase in one
    // update. Otherwise the step scales with frame time: a limit of 400, a minimum of 0, a
    // duration of 1 and a delta of 0.02 move the size by 8.
    const float limit = GetOpenLimit();
    // A close starts at the maximum, not the wide limit, so in wide screen
    // it takes duration / 1.3375 (0.75 s for the level's second).
    const float step = duration > 0.0f ? gUpdateTimeDelta * (limit - minSize) / duration : limit - minSize;
    switch (state & STATE_MASK) {
    case CLOSING:
        size -= step;
        if (size <= minSize) {
            // Swaps the phase and keeps the upper bits. SetState then puts the size at minSize,
            // which removes any overshoot of the last step. The music flag has no effect here,
            // since the new phase is not closing.
            SetState((int)((state & ~(u32)STATE_MASK) | HELD), true);
        }
        break;
    case OPENING:
        size += step;
        if (size >= limit) {
            SetState(NONE, true);
        }
        break;
    default:
        break;
    }
}

QEVector3 ScreenMask::GetCentre() const {
    QEVector3 centre = QEVector(CENTRE_X, CENTRE_Y, 0.0f);
    View* view = View::GetCurrent();
    // Equal sizes would divide by zero below. An opening iris grows from the screen centre, even
    // when the close before it ended on a target.
    if (!pTarget || state != CLOSING || !view || maxSize == minSize) {
        return centre;
    }
    QEVector3 projected;
    view->TransformPoint3Dto2D(&projected, QEVector(pTarget->x, pTarget->y, pTarget->z));
    // Runs from 0 at the maximum size to 1 at the minimum, so the iris slides from the screen
    // centre to the target as it shrinks. With sizes 0 to 400, size 100 gives 0.75, and a target
    // projected to x = 520 puts the centre at 320 + 200 * 0.75 = 470.
    const float t = (maxSize - size) / (maxSize - minSize);
    centre.x += (projected.x - centre.x) * t;
    centre.y += (projected.y - centre.y) * t;
    return centre;
}

void ScreenMask::Draw() {
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    // Projected while the view still has its camera.
    const QEVector3 centre = GetCentre();
    const bool bWasOrtho = view->SetOrtho(true);
    const u32 low = state & STATE_MASK;
    if (low == CLOSING || low == OPENING) {
        const float left = centre.x - size;
        const float right = centre.x + size;
        const float top = centre.y - size;
        const float bottom = centre.y + size;
        // The side bars take the full height and the top and bottom bars only the span between
        // them, so they don't overlap. A bar is skipped once its edge is off the screen: centred
        // at size 400, left is -80 and leaves a bar 28 wide, while top is -144 and needs none.
        if (left > SCREEN_LEFT) {
            ScreenMask_DrawRect(SCREEN_LEFT, SCREEN_TOP, left, SCREEN_BOTTOM, kBlack);
        }
        if (right < SCREEN_RIGHT) {
            ScreenMask_DrawRect(right, SCREEN_TOP, SCREEN_RIGHT, SCREEN_BOTTOM, kBlack);
        }
        if (top > SCREEN_TOP) {
            ScreenMask_DrawRect(left, SCREEN_TOP, right, top, kBlack);
        }
        if (bottom < SCREEN_BOTTOM) {
            ScreenMask_DrawRect(left, bottom, right, SCREEN_BOTTOM, kBlack);
        }
        if (pMaterial) {
            pMaterial->Use();
            ScreenMask_DrawTexturedRect(left, top, right, bottom, QEVector(1.0f, 1.0f, 1.0f, 1.0f));
        }
    } else if (low == HELD) {
        ScreenMask_DrawRect(SCREEN_LEFT, SCREEN_TOP, SCREEN_RIGHT, SCREEN_BOTTOM, kBlack);
    }
    // A fade switched off is drawn once more.
    if (bFadeOn || bFadeWasOn) {
        ScreenMask_DrawRect(SCREEN_LEFT, SCREEN_TOP, SCREEN_RIGHT, SCREEN_BOTTOM, fadeColour);
    }
    bFadeWasOn = bFadeOn;
    view->SetOrtho(bWasOrtho);
}

void UnderWaterMask_Draw() {
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    const u8 bOldNoDepthWrite = view->bNoDepthWrite;
    // The tint must not write depth over the whole view; the old flag is put back after the
    // rectangle.
    view->bNoDepthWrite = 1;
    float top, left, bottom, right;
    view->GetTopLeftBottomRight(&top, &left, &bottom, &right, false);
    // A modulating primitive layer premultiplies it: (0, 0.03, 0.06) at 1.
    ScreenMask_DrawRect(left, top, right, bottom, QEVector(0.0f, 0.2f, 0.4f, 0.15f));
    view->bNoDepthWrite = bOldNoDepthWrite;
    view->SetOrtho(bWasOrtho);
}
