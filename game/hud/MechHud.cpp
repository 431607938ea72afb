/*
 * Draws a mech's health meter with an added power bar, and a mortar scope with a radar. The meter
 * keeps a target and a shown power, and each display update slides the shown value toward the
 * target until the two are equal. The scope builds its rings and a fixed pool of hidden blips
 * once. Each draw then fills the pool from the global blip list, empties that list, draws the
 * children, and adds the range and heading lines as one primitive with a vertex count worked out
 * beforehand.
 */
#include "game/hud/MechHud.h"

#include <cmath>
#include <cstdio>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PXMath.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "game/hud/UIModels.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(BattleRadizuHud, "BattleRadizuHud", &SimpleHealthMeter::descriptor);
UI_DEFINE_DESCRIPTOR(MortarScopeHud, "MortarScopeHud", &UIContainer::descriptor);

namespace {

const f32 kHalfPi = 1.5707964f;
const f32 kTick = 0.0436332f; // 2.5 degrees
// Floor for a blip's scale, reached at a distance of about 20000 units.
const f32 kMinScale = 0.3333f;
const u16 kBarFlags = UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;
const u16 kBlipFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
const int kBottomLeft = UIALIGN_LEFT | UIALIGN_BOTTOM;

// T must be the class that the descriptor creates, since the result is simply cast. Both bar
// images get the same place and size, so the full one exactly covers the empty one.
template <class T>
T* MakeBarImage(UIObjectDescriptor* type, const char* texture) {
    T* image = (T*)HudItem_CreateChild(type, kBarFlags, 0.0f, 143.0f, 48.0f, 96.0f, kBottomLeft);
    image->textureName = UIStringTable_Add(texture);
    return image;
}

// Sends two vertices, so it may be called only between QEBegin and QEEnd, and each call must be
// counted in lastVertexCount.
void Line(f32 x0, f32 y0, f32 x1, f32 y1) {
    QESetPosition(x0, y0, 0.0f);
    QESetPosition(x1, y1, 0.0f);
}

} // namespace

// ------------------------------------------------------------------ mech meter

void BattleRadizuHud::Init() {
    SimpleHealthMeter::Init();
    powerBar = MakeBarImage<ProgressBar2>(&ProgressBar2::descriptor, "Fe_025_BHFull");
    powerBar->fullHeight = 96.0f;
    powerBack = MakeBarImage<UIImage>(&UIImage::descriptor, "Fe_025_BHEmpty");
    Add(powerBar);
    Add(powerBack); // added last, drawn first: behind the bar
    // Both start equal, so the bar appears full without sliding up from empty.
    power = shownPower = 1.0f;
    powerBar->SetProgress(BarProgress(shownPower));
    bTurnWithTransition = true;
}

// The exact comparison works because UpdateDisplay assigns power itself on the last step instead
// of stopping near it.
bool BattleRadizuHud::IsDisplayUpToDate() { return power == shownPower && SimpleHealthMeter::IsDisplayUpToDate(); }

void BattleRadizuHud::UpdateDisplay() {
    SimpleHealthMeter::UpdateDisplay();
    // The most the bar may move this frame; both branches clamp, so it cannot overshoot and swing
    // back.
    const f32 step = kPowerSpeed * gUpdateTimeDelta;
    if (shownPower < power) {
        shownPower = shownPower + step > power ? power : shownPower + step;
    } else if (shownPower > power) {
        shownPower = shownPower - step < power ? power : shownPower - step;
    }
    powerBar->SetProgress(BarProgress(shownPower));
}

void BattleRadizuHud::UpdateTransition() {
    // With the flag off the base transition is skipped as well, so transition and the angle stay
    // as they are.
    if (!bTurnWithTransition) {
        return;
    }
    HudItem::UpdateTransition();
    // Read after the base step so that the angle uses this frame's value: a transition of 0.5
    // turns the meter 45 degrees.
    attributes.rotation.z = kHalfPi * transition;
    attributes.flags |= UIATTR_ROTATION;
}

// Sets the target and the shown value together, so the bar jumps instead of sliding.
void BattleRadizuHud::ResetPower(float p) {
    power = shownPower = p;
    powerBar->SetProgress(BarProgress(p));
}

// Switches both images; hiding only the bar would leave the empty one behind it in view.
void BattleRadizuHud::SetPowerBarVisible(bool b) {
    powerBar->bVisible = b ? 1 : 0;
    powerBack->bVisible = b ? 1 : 0;
}

// ------------------------------------------------------------------ mortar scope

void MortarScopeHud::Init() {
    UIContainer::Init();
    attributes.flags = UIATTR_COLOUR | UIATTR_POSITION;
    // The scope's centre; the rings, blips and scale lines are all placed relative to it.
    attributes.position = {320.0f, 256.0f, 0.0f, 1.0f};
    attributes.colour.w = 0.75f;
    lastVertexCount = 0;

    rings = (UIContainer*)UIContainer::descriptor.CreateInstance();
    Attributes& r = rings->attributes;
    r.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE;
    r.rotation.x = kHalfPi;
    r.scale = 1.9f;
    r.colour = {0.0f, 1.0f, 0.0f, 0.3f};
    // Ring 01 first in the list: added last.
    for (int i = RING_COUNT; i >= 1; i--) {
        char name[16];
        snprintf(name, sizeof(name), "Fe_026_Ring%.2d", i);
        // The name, such as "Fe_026_Ring01", takes 14 bytes with its terminator and so fits the
        // buffer.
        UIModel* ring = (UIModel*)HudItem_CreateChild(&UIModel::descriptor, UIATTR_POSITION | UIATTR_ROTATION, 0.0f,
                                                      0.0f, 0.0f, 0.0f, 0);
        ring->modelName = UIStringTable_Add(name);
        if (i == 3 || i == 4) {
            ring->attributes.colour.w = 0.667f;
            ring->attributes.flags |= UIATTR_COLOUR; // the alpha counts only with its flag
        }
        rings->Add(ring);
    }
    Add(rings);

    blips = (UIContainer*)UIContainer::descriptor.CreateInstance();
    // No flags, so the container adds no offset or colour of its own and blip positions count from
    // the scope's centre.
    blips->attributes.flags = 0;
    for (int i = 0; i < BLIP_COUNT; i++) {
        UIImage* blip = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, kBlipFlags, 0.0f, 0.0f, 32.0f, 32.0f,
                                                      UIALIGN_CENTRE | UIALIGN_MIDDLE);
        blip->textureName = UIStringTable_Add("fe_999_radarmap");
        // Hidden until RefreshRadar gives it a target; blips are reused, not created during play.
        blip->bVisible = 0;
        blips->Add(blip);
    }
    Add(blips);
}

void MortarScopeHud::LoadResources() {
    UIContainer::LoadResources();
    for (UIObject* c = rings->pChildren; c; c = c->pNext) {
        // The cast holds because only UIModel objects are added to rings; another type there would
        // break it.
        static_cast<UIModel*>(c)->DisableZRead();
    }
}

void MortarScopeHud::BlipCell(int type, float* u0, float* v0, float* u1, float* v1) {
    const int cells = ATLAS_COLUMNS * ATLAS_ROWS;
    // Out-of-range types are clamped to the first or last cell, so -1 reads cell 0 and the
    // coordinates stay inside the atlas.
    const int t = type < 0 ? 0 : (type >= cells ? cells - 1 : type);
    const f32 cellU = 1.0f / (f32)ATLAS_COLUMNS;
    const f32 cellV = 1.0f / (f32)ATLAS_ROWS;
    *u0 = (f32)(t % ATLAS_COLUMNS) * cellU;
    *v0 = (f32)(t / ATLAS_COLUMNS) * cellV;
    *u1 = *u0 + cellU;
    *v1 = *v0 + cellV;
}

void MortarScopeHud::RefreshRadar() {
    GameCameraBase* camera = gb.pCamera;
    // Without a camera the radar is centred on the world origin and faces yaw 0.
    const QEVector3 eye = camera ? camera->GetPosition() : QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
    const f32 yaw = camera ? PXMath_GetYaw(&camera->cameraMatrix) : 0.0f;
    UIObject* c = blips->pChildren;
    // Stops at the shorter of the list and the pool: targets beyond BLIP_COUNT are not shown.
    for (int k = 0; k < ghNumBlips && c; k++, c = c->pNext) {
        UIImage* blip = static_cast<UIImage*>(c);
        blip->attributes.width = blip->attributes.height = 32.0f;
        blip->attributes.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        f32 u0, v0, u1, v1;
        BlipCell(ghBlipType[k], &u0, &v0, &u1, &v1);
        blip->SetUVs(u0, v0, u1, v1);
        const QEVector3 d = ghBlipPos[k] - eye;
        const f32 a = yaw - PXMath_GetYaw(d);
        const f32 dist = sqrtf(d.x * d.x + d.z * d.z);
        // Only the bearing sets the place, on an ellipse 240 wide and 187.5 high from the centre.
        // A target dead ahead has angle 0 and sits at the top, (0, -187.5).
        blip->attributes.position = {240.0f * sinf(a), 0.78125f * 240.0f * -cosf(a), 0.0f, 1.0f};
        // Distance shows as size only: 15000 units gives 0.5. Height is ignored.
        const f32 scale = 1.0f - dist / 30000.0f;
        blip->attributes.scale = scale < kMinScale ? kMinScale : scale;
        blip->bVisible = 1;
    }
    // Hides blips left over from a frame that had more targets.
    for (; c; c = c->pNext) {
        c->bVisible = 0;
    }
    // Blips must be added again before every refresh. Without a scope the
    // list stays full and Hud_AddBlip drops new ones; nothing else reads it.
    ghNumBlips = 0;
}

void MortarScopeHud::ScaleCounts(float zoomLevel, float fov, int* rungs, int* ticks) {
    const f32 z = zoomLevel > 0.0f ? zoomLevel : 0.0f;
    const f32 step = 64.0f * (1.0f + z) / 4.0f;
    // At the limit, rungs and ticks use 4 * limit vertices, which with the 4 for the two fixed
    // lines stays within MAX_SCALE_VERTICES.
    const int limit = (MAX_SCALE_VERTICES - 4) / 4; // rungs and ticks each take up to half
    // Zoom spreads the rungs over a fixed 128-unit height: level 0 gives a step of 16 and 8 rungs,
    // level 1 a step of 32 and 4 rungs.
    const f32 r = ceilf(128.0f / step);
    // Enough ticks for half the field of view: 1.0 radian gives 11.46, rounded up to 12. A field
    // of zero or less gives none and avoids the division.
    const f32 t = fov > 0.0f ? ceilf(fov / 2.0f / kTick) : 0.0f;
    *rungs = r > (f32)limit ? limit : (int)r;
    *ticks = !(t < (f32)limit) ? limit : (int)t;
}

void MortarScopeHud::Draw(const RenderContext& ctx) {
    GameCameraBase* camera = gb.pCamera;
    f32 z = camera ? camera->GetFirstPersonFOVZoomLevel() : 0.0f;
    z = z > 0.0f ? z : 0.0f;
    const f32 fov = camera ? camera->GetFieldOfView() : 1.0471976f;
    const f32 yaw = camera ? PXMath_GetYaw(&camera->cameraMatrix) : 0.0f;
    // Children 3 and 4 are rings 04 and 05 only because Init leaves ring 01 first in the list.
    // They turn in opposite directions as the zoom changes.
    UIObject* ring4 = rings->GetChild(3);
    UIObject* ring5 = rings->GetChild(4);
    if (ring4 && ring5) {
        ring4->attributes.rotation.y = 4.0f * z;
        ring5->attributes.rotation.y = -4.0f * z;
    }
    // Must come before the container draws, or the blips would lag a frame. It also consumes the
    // list, so a second draw without new blips shows none.
    RefreshRadar();
    UIContainer::Draw(ctx);

    RenderContext local(ctx, attributes);
    int rungs, ticks;
    ScaleCounts(z, fov, &rungs, &ticks);
    const f32 s = 64.0f * (1.0f + z);
    const f32 step = s / 4.0f;
    // Must match the Line calls below exactly: two vertices per rung and per tick, plus four for
    // the two closing lines. With 8 rungs and 12 ticks that is 44.
    lastVertexCount = 2 * rungs + 2 * ticks + 4;
    Material::UseNone(-1);
    QEPrimitive(QEPRIM_LINES | QEPRIM_NO_MATERIAL, 0);
    QESetMatrix(local.matrix);
    // In this mode the alpha is multiplied into the green and 1 is sent as alpha: green 1 at alpha
    // 0.75 becomes 0.75.
    if (QEPrimitive_bAlphaModulate) {
        QESetColor(0.0f, local.colour.y * local.colour.w, 0.0f, 1.0f);
    } else {
        QESetColor(0.0f, local.colour.y, 0.0f, local.colour.w);
    }
    QEBegin(lastVertexCount);
    for (int i = 0; i < rungs; i++) {
        // Rungs narrow going down: at zoom 0 the half widths are 32, 16, 10.7 and so on.
        const f32 half = s * 0.5f / (f32)(i + 1);
        Line(-half, (f32)i * step, half, (f32)i * step);
    }
    // The part of a tick the view has turned through. It wraps after each 2.5 degrees, just as the
    // next tick reaches the same place, so the strip seems to scroll without end.
    const f32 phase = fmodf(yaw / kTick, 1.0f) - 0.5f;
    const f32 spacing = fov > 0.0f ? 640.0f * (kTick / fov) : 0.0f;
    // Runs exactly ticks times for odd and even counts alike: 12 gives -6 to 5, and 5 gives -2 to
    // 2.
    for (int j = -(ticks / 2); j <= ticks - ticks / 2 - 1; j++) {
        const f32 x = spacing * ((f32)j + phase);
        Line(x, -10.0f, x, -30.0f);
    }
    // The foot of the ladder and its upright, always drawn at full height whatever the zoom.
    Line(-10.0f, 128.0f, 10.0f, 128.0f);
    Line(0.0f, 0.0f, 0.0f, 128.0f);
    QEEnd();
    QEEndPrimitive();
}
