/*
 * Shows the map picture of the volume that holds a tracked point, with slot images and prop dots
 * over it. Each Update finds the volume and runs the zoom modes; inside a volume, PlaceInVolume
 * then converts world positions, UpdateMap cuts out the zoom window and UpdateDots places the dots
 * in it. These steps share flags and zoomMode, so their order matters. Init makes the parts, but
 * SetMaxSlots, SetMapName and LoadResources add them as children. Between EnterPauseMap and
 * ExitPauseMap the same map is drawn through CurrentMap.
 */
#include "game/hud/Map.h"

#include <cmath>
#include <cstdio>

#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "framework/input/PXInput.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIShapes.h"
#include "game/props/volumes/MapVolume.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(MapDot, "MapDot", &UIImage::descriptor);
UI_DEFINE_DESCRIPTOR(Map, "Map", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(CurrentMap, "CurrentMap", &UIContainer::descriptor);

// The map last drawn, set by Map::Draw and not owned; Deinit clears it so that CurrentMap is not
// left with a dead pointer.
Map* Map::pCurrentMap = nullptr;
// True only inside CurrentMap::Draw, the one place from which a map in pause mode gets drawn.
bool Map::bDrawingCurrentMap = false;

namespace {

const f32 kTwoPi = 6.28318530718f;
const f32 kPi = 3.14159265359f;
// Window half-widths of the zoom modes (modes 9 and 10 move between the
// closest and the whole picture).
const f32 kModeZoom[] = {0.5f, 0.5f, 0.41667f, 0.27778f, 0.16667f, 0.13889f, 0.11111f, 0.08333f, 0.5f};
const f32 kClosest = 0.08333f;
// Added to kClosest this makes 0.5, so a growing map ends on the whole picture.
const f32 kGrowRange = 0.41667f;
const f32 kPressed = 16.0f / 255.0f;
const u16 kAllFlags = 63;
const u16 kMapFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT; // 59
const u16 kImageFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;               // 51
const int kCentred = UIALIGN_CENTRE | UIALIGN_MIDDLE;

// One set of colours for mapBox, copied as a whole by SetBoxColours.
struct BoxScheme {
    QEVector4 fill, border, glow, glowEdge;
};
const BoxScheme kNormalBox = {
    {0.0f, 0.0f, 0.4f, 0.1f}, {0.2f, 0.2f, 0.66f, 0.7f}, {0.0f, 0.0f, 0.5f, 0.7f}, {0.2f, 0.2f, 0.66f, 0.7f}};
const BoxScheme kPauseBox = {
    {0.0f, 0.4f, 0.0f, 0.1f}, {0.2f, 0.66f, 0.2f, 0.7f}, {0.0f, 0.5f, 0.0f, 0.7f}, {0.2f, 0.66f, 0.2f, 0.7f}};

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A denominator of 0 (a flat volume, a level scale of 0) is taken as 1, said
// once.
f32 SafeExtent(f32 v) {
    static bool bWarned = false;
    if (v != 0.0f) {
        return v;
    }
    if (!bWarned) {
        OSReport("map: warning: a map volume without extent or a map scale of 0; taken as 1\n");
        bWarned = true;
    }
    return 1.0f;
}

// The pad the zoom steps read: the hero's, else the main player's.
PXInput* HeroPad() { return gb.inputs.pHeroInputs[0] ? gb.inputs.pHeroInputs[0] : gb.inputs.pGlobalInput; }

// True only in the frame in which the control crosses the threshold, so a held button steps the
// zoom once.
bool Pressed(const PXInput* pad, int control) {
    return pad && pad->controls[control] >= kPressed && pad->prevControls[control] < kPressed;
}

void SetShown(UIObject* o, bool b) {
    if (o) {
        o->SendScriptMessage(b ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

void Centre(UIObject* o, u16 flags, f32 side) {
    Attributes& a = o->attributes;
    a.flags = flags;
    a.position = {0.0f, 0.0f, 0.0f, 1.0f};
    a.width = a.height = side;
    a.scale = 1.0f;
    a.alignment = kCentred;
    a.colour = {1.0f, 1.0f, 1.0f, 1.0f};
}

// Destroys a part the map made and never took among its children.
template <class T>
void DestroyLoose(T** part) {
    // A part that has a parent is left to that container's teardown; only the pointer is dropped
    // here.
    if (*part && !(*part)->pParent) {
        (*part)->Destroy();
    }
    *part = nullptr;
}

} // namespace

bool Map_MessageBoxOpen() { return controlTextBox.IsOpen(); }

// ------------------------------------------------------------------ dot

void MapDot::Init() {
    UIImage::Init();
    prop = nullptr;
    mission = nullptr;
    bHighlight = false;
}

void MapDot::Draw(const RenderContext& ctx) {
    // With depth off, the order of drawing alone decides what a dot covers.
    EnableZRead(false);
    EnableZWrite(false);
    UIImage::Draw(ctx);
}

// ------------------------------------------------------------------ life

void Map::Init() {
    UIContainer::Init();
    attributes.flags = kMapFlags;
    attributes.position = {520.0f, 410.0f, 0.0f, 1.0f};
    attributes.scale = 1.0f;
    size = 128.0f;
    attributes.width = attributes.height = size;
    attributes.alignment = kCentred;

    // The three parts made here have no parent yet. Until a later call adds them, Deinit has to
    // destroy them itself, through DestroyLoose.
    mapImage = (AlphaEdgedImage*)AlphaEdgedImage::descriptor.CreateInstance();
    mapImage->id = UIStringTable_Add("Map");
    Centre(mapImage, kImageFlags, size);
    mapImage->edgeWidth = mapImage->edgeHeight = 10.0f;

    dotContainer = (UIContainer*)UIContainer::descriptor.CreateInstance();
    dotContainer->id = UIStringTable_Add("DotContainer");
    dotContainer->attributes.flags = UIATTR_ROTATION;

    mapBox = (BorderedBox*)BorderedBox::descriptor.CreateInstance();
    mapBox->id = UIStringTable_Add("MapBox");
    Centre(mapBox, kMapFlags, size - 5.0f);
    mapBox->glowWidth = 5.0f;
    SetBoxColours(false);

    currentVolume = nullptr;
    slots = nullptr;
    trackedPos = nullptr;
    maxSlots = slotCount = 0;
    zoomDirection = 1;
    scaleX = scaleZ = 1.0f;
    originX = originZ = 0.0f;
    offsetX = offsetY = 0.0f;
    flags = FLAG_AT_REST;
    savedMode = restoreMode = pauseMode = zoomMode = MODE_MEDIUM;
    zoom = 1.0f;
    zoomTimer = 0.0f;
    pulse = 0.0f;
    dotScale = 1.0f;
    smallPos = bigPos = attributes.position;
    smallSize = size;
    bigSize = kBigSize;
}

void Map::LoadResources() {
    // The look-up by id lets this run again without adding the box twice.
    if (!FindChild("MapBox")) {
        Add(mapBox);
    }
    UIContainer::LoadResources();
    SetShown(mapImage, false);
    for (int i = 0; i < maxSlots; i++) {
        // Slots stay hidden until the map has been placed in a volume: PlaceInVolume shows them,
        // as UpdateMap shows the picture.
        SetShown(slots[i].image, false);
        slots[i].image->EnableZRead(false);
        slots[i].image->EnableZWrite(false);
    }
    // The position and size at this moment become the small map that zooming returns to, so owners
    // must set theirs before loading.
    smallPos = attributes.position;
    bigPos = {371.5f, 262.0f, 0.0f, 1.0f};
    smallSize = size;
    bigSize = kBigSize;
}

void Map::FreeSlots() {
    for (int i = 0; i < maxSlots; i++) {
        DestroyLoose(&slots[i].image);
    }
    delete[] slots;
    slots = nullptr;
    maxSlots = slotCount = 0;
}

// The parts go before UIContainer::Deinit because DestroyLoose reads each one's pParent, which
// must not happen after the container has destroyed its children.
void Map::Deinit() {
    FreeSlots();
    if (pCurrentMap == this) {
        pCurrentMap = nullptr;
    }
    DestroyLoose(&mapImage);
    DestroyLoose(&mapBox);
    DestroyLoose(&dotContainer);
    currentVolume = nullptr;
    UIContainer::Deinit();
}

// ------------------------------------------------------------------ set-up

void Map::SetMaxSlots(int n) {
    if (!FindChild("DotContainer")) {
        Add(dotContainer);
    }
    if (slots) {
        for (int i = 0; i < maxSlots; i++) {
            // The images leave dotContainer first; with a parent still set, FreeSlots would only
            // drop the pointers and leave the old images among the children.
            dotContainer->Remove(slots[i].image);
        }
        FreeSlots();
    }
    n = n < 0 ? 0 : n;
    maxSlots = slotCount = n;
    slots = n ? new MapSlot[n] : nullptr;
    for (int i = 0; i < n; i++) {
        UIImage* image = (UIImage*)UIImage::descriptor.CreateInstance();
        image->textureName = UIStringTable_Add("FX_149");
        Centre(image, kAllFlags, 24.0f);
        image->attributes.rotation.z = 0.0f;
        image->attributes.colour = {1.0f, 0.0f, 0.0f, 1.0f};
        // A new slot is visible but has no source of position or yaw; until it gets them,
        // PlaceInVolume leaves it at the centre and turns it by pi alone.
        slots[i] = {image, nullptr, nullptr, true};
        dotContainer->Add(image);
    }
}

void Map::SetSlotColour(int i, const QEVector4& c) {
    if (MapSlot* s = GetSlot(i)) {
        s->image->attributes.colour = c;
    }
}

QEVector4 Map::GetSlotColour(int i) const {
    const MapSlot* s = GetSlot(i);
    return s ? s->image->attributes.colour : QEVector4{0.0f, 0.0f, 0.0f, 0.0f};
}

// Keeps the pointers, which PlaceInVolume reads on each pass, so what they point to must live as
// long as the slot uses it, or be replaced by null first.
void Map::SetSlotPosition(const QEVector3* pos, const float* yaw, int i) {
    if (MapSlot* s = GetSlot(i)) {
        s->pos = pos;
        s->yaw = yaw;
    }
}

void Map::SetSlotVisible(int i, bool b) {
    if (MapSlot* s = GetSlot(i)) {
        SetShown(s->image, b);
        // Stored as well as sent: PlaceInVolume shows each slot whose bVisible is set, and would
        // bring back one hidden by the message alone.
        s->bVisible = b;
    }
}

void Map::SetMapName(const char* name) {
    if (!FindChild("Map")) {
        Add(mapImage);
    }
    char file[96];
    snprintf(file, sizeof(file), "%s%s", name ? name : "", ".tex");
    if (name && FileSys_Exists(file, nullptr)) {
        // The old name is given up before the new one is entered. When the file does not exist,
        // the old name stays and only the flag changes.
        UIStringTable_Remove(mapImage->textureName);
        mapImage->textureName = UIStringTable_Add(name);
        flags |= FLAG_DRAWABLE;
    } else {
        flags &= ~FLAG_DRAWABLE;
    }
}

void Map::AddDots(int n, QEVector4 colour) {
    for (int i = 0; i < n; i++) {
        MapDot* dot = (MapDot*)MapDot::descriptor.CreateInstance();
        dot->textureName = UIStringTable_Add("FX_299");
        dot->SetUVs(0.0f, 0.0f, 1.0f, 1.0f);
        Centre(dot, kMapFlags, 16.0f);
        dot->attributes.colour = colour;
        // Each dot loads its own picture here, so dots can be added after the map's resources are
        // loaded.
        dot->LoadResources();
        dotContainer->Add(dot);
    }
}

// The index counts the children of dotContainer, slot images included, not the dots alone; on a
// child that is not a MapDot the call does nothing.
void Map::SetDotProp(int i, QEProp* prop) {
    if (MapDot* dot = ui_cast<MapDot*>(dotContainer->GetChild(i))) {
        dot->prop = prop;
    }
}

void Map::SetDotColour(int i, QEVector4 colour) {
    if (MapDot* dot = ui_cast<MapDot*>(dotContainer->GetChild(i))) {
        dot->attributes.colour = colour;
    }
}

void Map::SetBoxColours(bool bPause) {
    const BoxScheme& s = bPause ? kPauseBox : kNormalBox;
    mapBox->fillColour = s.fill;
    mapBox->borderColour = s.border;
    mapBox->glowColour = s.glow;
    mapBox->glowEdgeColour = s.glowEdge;
}

// Leaves mapBox alone, since the pause methods size it themselves. The world scale depends on
// size, so positions are right again only after the next PlaceInVolume.
void Map::SetSize(float s) {
    size = s;
    attributes.width = attributes.height = s;
    mapImage->attributes.width = mapImage->attributes.height = s;
}

void Map::SetPosition(const QEVector3& p) { attributes.position = p; }

// ------------------------------------------------------------------ placing

void Map::WorldToMap(float x, float z, float* mapX, float* mapY) const {
    const LevelInfo* level = Level::GetCurrentLevel();
    // The level's offsets are measured on a map of bigSize, so they shrink along with a smaller
    // one.
    const f32 f = size / SafeExtent(bigSize);
    const f32 ox = level ? level->raceMapOffsetX : 0.0f;
    const f32 oy = level ? level->raceMapOffsetY : 0.0f;
    *mapX = scaleX * (x + originX) + f * ox;
    *mapY = -scaleZ * (z + originZ) + f * oy;
}

// Needs currentVolume to be set. With size 128, a volume 200 wide and a level scale of 1, scaleX
// is 0.64, so a point 50 beyond the centre in x lands at 32 from the middle of the map. z is
// negated, as map y grows downward.
void Map::PlaceInVolume() {
    const LevelInfo* level = Level::GetCurrentLevel();
    const f32 sx = level ? level->raceMapScaleX : 1.0f;
    const f32 sz = level ? level->raceMapScaleZ : 1.0f;
    scaleX = size / SafeExtent(currentVolume->mapWidth * sx);
    scaleZ = size / SafeExtent(currentVolume->mapDepth * sz);
    const QEVector3 centre = currentVolume->GetVolume()->GetCenterPos();
    originX = -centre.x;
    originZ = -centre.z;
    for (int i = 0; i < maxSlots; i++) {
        MapSlot& s = slots[i];
        if (s.pos) {
            f32 x, y;
            WorldToMap(s.pos->x, s.pos->z, &x, &y);
            s.image->attributes.position = {x, y, 0.1f, 1.0f};
        }
        s.image->attributes.rotation.z = kPi + (s.yaw ? *s.yaw : 0.0f);
        if (s.bVisible) {
            SetShown(s.image, true);
        }
    }
    // UpdateMap centres its window on slot 0, so the slots are placed before it; UpdateDots comes
    // last because it uses the offsets UpdateMap works out.
    UpdateMap();
    UpdateDots();
}

// ------------------------------------------------------------------ frame

void Map::Update() {
    // An open message box freezes the map, zoom and positions alike, except on the pause screen.
    if (Map_MessageBoxOpen() && !(flags & FLAG_PAUSE_MAP)) {
        return;
    }
    UIContainer::Update();
    // No tracked point: no volume holds it.
    currentVolume = trackedPos ? MapVolume::IsWithin(*trackedPos) : nullptr;
    // A map without slots has no point to centre on, so it is not drawn, and a fading one turns
    // transparent at once.
    if (slotCount == 0) {
        if (flags & FLAG_FADE_ZOOM) {
            attributes.colour.w = 0.0f;
        }
        flags &= ~FLAG_DRAWABLE;
        return;
    }
    if (flags & FLAG_HIDDEN) {
        return;
    }
    if (currentVolume) {
        UpdateInsideVolume();
    } else {
        UpdateOutsideVolumes();
    }
}

void Map::UpdateInsideVolume() {
    // The first frame back in a volume takes up the mode saved on leaving, and the map fades in
    // unless that mode was off.
    if (flags & FLAG_OUTSIDE) {
        flags &= ~FLAG_OUTSIDE;
        zoomMode = savedMode;
        if (zoomMode != MODE_OFF) {
            flags &= ~FLAG_FADING_OUT;
        }
        if (zoomMode == MODE_LARGE) {
            zoomMode = MODE_GROW; // grows again, once faded in
            zoomTimer = 0.0f;
        }
    }
    // Raised first because UpdateMap returns early without it. The zoom runs before the placing
    // since it can change size, from which PlaceInVolume derives its scale.
    flags |= FLAG_DRAWABLE;
    UpdateZoom();
    PlaceInVolume();
}

void Map::UpdateOutsideVolumes() {
    if (!(flags & FLAG_OUTSIDE)) {
        // Saved once, on the way out: the frames that follow change zoomMode and would otherwise
        // overwrite the mode to come back to.
        savedMode = zoomMode;
        flags |= FLAG_OUTSIDE;
    }
    if ((flags & FLAG_AT_REST) && zoomMode != MODE_OFF) {
        if (zoomMode == MODE_WHOLE || zoomMode == MODE_MEDIUM || zoomMode == MODE_CLOSE) {
            // A small map goes straight to off. A large one shrinks first, ends in MODE_CLOSE
            // because the direction is -1, and is switched off from there by a later frame.
            zoomMode = MODE_OFF;
        } else {
            zoomMode = MODE_SHRINK;
            zoomDirection = -1;
        }
    }
    // Cleared before UpdateZoom, which reads the zoom buttons only at rest, so the player cannot
    // change the mode outside the volumes.
    flags &= ~FLAG_AT_REST;
    UpdateZoom();
    // Raised just so that UpdateMap does its work, then dropped so that Draw shows nothing here.
    flags |= FLAG_DRAWABLE;
    UpdateMap();
    flags &= ~FLAG_DRAWABLE;
    if (zoomMode == MODE_OFF) {
        flags |= FLAG_FADING_OUT;
    }
}

void Map::UpdateZoom() {
    // Without FLAG_FADE_ZOOM a map reads no buttons and keeps its place, size and alpha.
    if (!(flags & FLAG_FADE_ZOOM)) {
        return;
    }
    f32& alpha = attributes.colour.w;
    if (flags & FLAG_FADING_OUT) {
        // At 8 a second a full fade takes an eighth of a second.
        alpha = alpha - 8.0f * gUpdateTimeDelta < 0.0f ? 0.0f : alpha - 8.0f * gUpdateTimeDelta;
    } else {
        flags |= FLAG_DRAWABLE;
        alpha = alpha + 8.0f * gUpdateTimeDelta > 1.0f ? 1.0f : alpha + 8.0f * gUpdateTimeDelta;
    }
    // Buttons count only at rest, so a zoom under way runs to its end before the next step.
    if (!(flags & FLAG_PAUSE_MAP) && (flags & FLAG_AT_REST)) {
        TakeZoomInput();
    }
    ZoomModeWork();
    mapImage->attributes.width = mapImage->attributes.height = size;
}

// The two controls walk the same ring in opposite directions: upward it goes off, whole, medium,
// close, large and back to off. ZU_EXTRA is tested first and wins when both are pressed in one
// frame.
void Map::TakeZoomInput() {
    PXInput* pad = HeroPad();
    if (Pressed(pad, ZU_EXTRA)) {
        zoomDirection = -1;
        UISound_Play(kZoomSound);
        if (zoomMode == MODE_LARGE) {
            zoomMode = MODE_SHRINK;
            zoomTimer = 0.0f;
        } else {
            zoomMode--;
        }
        if (zoomMode == MODE_OFF) {
            flags |= FLAG_FADING_OUT;
        } else {
            flags &= ~(FLAG_FADING_OUT | FLAG_AT_REST);
        }
        // Stepping down from off leads below it, and the ring closes there: the map fades in and
        // then grows to large.
        if (zoomMode < MODE_OFF) {
            zoomMode = MODE_GROW;
            zoomTimer = 0.0f;
        }
    } else if (Pressed(pad, ZU_EXTRA2)) {
        zoomDirection = 1;
        UISound_Play(kZoomSound);
        // Caught before the increment, which would jump to MODE_LARGE without the growing
        // movement.
        if (zoomMode == MODE_CLOSE) {
            zoomMode = MODE_GROW;
            zoomTimer = 0.0f;
            flags &= ~(FLAG_FADING_OUT | FLAG_AT_REST);
        } else if (++zoomMode > MODE_LARGE) {
            zoomMode = MODE_SHRINK;
            zoomTimer = 0.0f;
            flags &= ~FLAG_AT_REST;
        } else {
            flags &= ~(FLAG_FADING_OUT | FLAG_AT_REST);
        }
    }
}

void Map::ZoomModeWork() {
    const f32 dt = gUpdateTimeDelta;
    switch (zoomMode) {
    case MODE_OFF:
        flags |= FLAG_AT_REST;
        break;
    case MODE_WHOLE:
    case MODE_CLOSE:
        zoom = kModeZoom[zoomMode];
        SetPosition(smallPos);
        SetSize(smallSize);
        flags |= FLAG_AT_REST;
        break;
    case MODE_MEDIUM:
        zoom = kModeZoom[zoomMode];
        flags |= FLAG_AT_REST;
        break;
    case 2:
    case 3:
    case 5:
    case 6:
        // These modes only pass through: each sets its zoom for one frame and moves on by
        // zoomDirection, until a mode that sets FLAG_AT_REST is reached.
        zoom = kModeZoom[zoomMode];
        zoomMode += zoomDirection;
        break;
    case MODE_LARGE:
        // On the pause screen EnterPauseMap has chosen the place and size, and setting the big
        // ones here would undo them.
        if (!(flags & FLAG_PAUSE_MAP)) {
            zoom = 0.5f;
            flags |= FLAG_AT_REST;
            SetPosition(bigPos);
            SetSize(bigSize);
        }
        break;
    case MODE_GROW: {
        if (zoomDirection < 0 && GetAlpha() < 1.0f) {
            break; // grows once faded in
        }
        attributes.scale = 1.0f;
        zoomTimer = zoomTimer + dt > kZoomSeconds ? kZoomSeconds : zoomTimer + dt;
        const f32 t = zoomTimer / kZoomSeconds;
        // Halfway, t is 0.5 and the half-width about 0.29167. Place and size follow the same t,
        // and the clamped timer makes all three arrive together at t = 1.
        zoom = kClosest + kGrowRange * t;
        SetPosition(smallPos + (bigPos - smallPos) * t);
        SetSize(smallSize + t * (bigSize - smallSize));
        if (zoomTimer >= kZoomSeconds) {
            zoomMode = MODE_LARGE;
        }
        break;
    }
    case MODE_SHRINK: {
        zoomTimer = zoomTimer + dt > kZoomSeconds ? kZoomSeconds : zoomTimer + dt;
        const f32 t = zoomTimer / kZoomSeconds;
        zoom = 0.5f - kGrowRange * t;
        SetPosition(bigPos - (bigPos - smallPos) * t);
        SetSize(bigSize - t * (bigSize - smallSize));
        if (zoomTimer >= kZoomSeconds) {
            // A positive direction is the step from large to off, so the map fades out; a negative
            // one stops at the closest small map.
            if (zoomDirection > 0) {
                zoomMode = MODE_OFF;
                flags |= FLAG_FADING_OUT;
            } else {
                zoomMode = MODE_CLOSE;
            }
        }
        break;
    }
    default:
        break;
    }
}

// Reads slot 0's place on the whole picture and replaces it with its place in the zoom window,
// which is why PlaceInVolume writes the former anew before calling this.
void Map::UpdateMap() {
    if (!(flags & FLAG_DRAWABLE)) {
        return;
    }
    SetShown(mapImage, true);
    if (!(flags & FLAG_FADE_ZOOM) || maxSlots == 0 || zoom <= 0.0f) {
        return;
    }
    const QEVector3& p = slots[0].image->attributes.position;
    f32 lo[2], hi[2], shift[2];
    // The place as a part of the picture, 0 to 1. With size 128, a slot 0 at x -48 gives 0.125; at
    // a zoom of 0.16667 the window would start at -0.04167, so it is pushed back to run from 0 to
    // 0.33333.
    const f32 at[2] = {(p.x + size * 0.5f) / SafeExtent(size), (p.y + size * 0.5f) / SafeExtent(size)};
    for (int a = 0; a < 2; a++) {
        lo[a] = at[a] - zoom;
        hi[a] = at[a] + zoom;
        f32 back = 0.0f;
        if (lo[a] < 0.0f) {
            // The window is 2 * zoom wide, at most 1 with the zoom modes' values, so it does not
            // stick out on both sides and one push is enough.
            back = -lo[a];
        } else if (hi[a] > 1.0f) {
            back = 1.0f - hi[a];
        }
        lo[a] += back;
        hi[a] += back;
        // How far the tracked point now sits off the window's centre.
        shift[a] = -back;
    }
    // k is the magnification. In the example it is 3: offsetX becomes -128 and slot 0 moves to 3 *
    // -0.04167 * 128, or -16, left of the middle because the window could not follow it.
    const f32 k = 0.5f / zoom;
    offsetX = k * size * (hi[0] - (0.5f + zoom));
    offsetY = k * size * (hi[1] - (0.5f + zoom));
    slots[0].image->attributes.position.x = k * shift[0] * size;
    slots[0].image->attributes.position.y = k * shift[1] * size;
    mapImage->SetUVs(lo[0], lo[1], hi[0], hi[1]);
}

void Map::UpdateDots() {
    // The wrap keeps the angle small over a long session; the absolute sine makes the dots swell
    // from 1 to 1.15 and back.
    pulse += 4.0f * gUpdateTimeDelta;
    while (pulse >= kTwoPi) {
        pulse -= kTwoPi;
    }
    dotScale = 1.0f + 0.15f * fabsf(sinf(pulse));
    if (zoom <= 0.0f) {
        return;
    }
    const f32 k = 0.5f / zoom;
    const f32 h = size * 0.5f;
    Mission* active = GetMissionData() ? GetMissionData()->GetCurrentMission() : nullptr;
    for (UIObject* c = dotContainer->pChildren; c; c = c->pNext) {
        MapDot* dot = ui_cast<MapDot*>(c);
        if (!dot) {
            continue;
        }
        if (!dot->prop) {
            dot->bVisible = 0;
            continue;
        }
        // The prop is asked on each pass whether it counts, and a dot without a yes is hidden.
        // This uses the raw prop pointer, so a dot must lose its prop before the prop is
        // destroyed.
        GenericQuery query(MSG_GENERIC_QUERY);
        dot->prop->Message(&query);
        if (!query.bAnswer) {
            dot->bVisible = 0;
            continue;
        }
        const QEVector3 pos = dot->prop->GetPos();
        f32 x, y;
        WorldToMap(pos.x, pos.z, &x, &y);
        Attributes& a = dot->attributes;
        a.scale = dotScale;
        // The same window as the picture's. With k at 3, offsetX at -128 and size 128, a prop at
        // map x 40 comes to 248 and is held at the edge, 64, so props outside the window still
        // show on the rim.
        a.position = {Clamp(k * x - offsetX, -h, h), Clamp(k * y - offsetY, -h, h), 0.1f, 1.0f};
        dot->bVisible = 1;
        UpdateMissionHighLight(active, dot);
    }
}

void Map::Draw(const RenderContext& ctx) {
    if (!(flags & FLAG_DRAWABLE) || (flags & FLAG_HIDDEN)) {
        return;
    }
    // In pause mode the ordinary drawing pass is skipped, and pCurrentMap keeps the map that was
    // drawn before.
    if ((flags & FLAG_PAUSE_MAP) && !Map::bDrawingCurrentMap) {
        return;
    }
    pCurrentMap = this;
    UIContainer::Draw(ctx);
}

// ------------------------------------------------------------------ pause map and restore

void Map::EnterPauseMap() {
    // A second call must not go on, or pauseMode would be overwritten with MODE_LARGE.
    if (flags & FLAG_PAUSE_MAP) {
        return;
    }
    flags |= FLAG_PAUSE_MAP;
    // Outside the volumes there is nothing to show, so only the flag is set and no mode is saved.
    if (!currentVolume) {
        return;
    }
    pauseMode = zoomMode;
    zoomMode = MODE_LARGE;
    zoom = 0.5f;
    // The map sits at the origin because CurrentMap::Draw supplies the placement through its own
    // context.
    SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    SetSize(0.7f * bigSize);
    attributes.scale = 1.0f;
    attributes.colour.w = 1.0f;
    flags &= ~FLAG_FADING_OUT;
    flags |= FLAG_DRAWABLE;
    // Moves FLAG_HIDDEN into FLAG_SAVED_HIDDEN, so a hidden map shows during the pause and
    // ExitPauseMap can hide it again.
    flags = (flags & ~(FLAG_SAVED_HIDDEN | FLAG_HIDDEN)) | ((flags & FLAG_HIDDEN) ? FLAG_SAVED_HIDDEN : 0);
    // The size has just changed, so scale, slots, window and dots are worked out anew without
    // waiting for an Update.
    PlaceInVolume();
    SetBoxColours(true);
    Attributes& b = mapBox->attributes;
    b.width = b.height = size - 5.0f;
    b.position = {0.0f, 0.0f, 0.0f, 1.0f};
    b.alignment = kCentred;
    SetShown(mapBox, true);
}

void Map::ExitPauseMap() {
    // Cleared first, so that the Update below treats this as an ordinary map again.
    flags &= ~FLAG_PAUSE_MAP;
    if (currentVolume) {
        zoomMode = pauseMode;
        flags = (flags & ~(FLAG_SAVED_HIDDEN | FLAG_HIDDEN)) | ((flags & FLAG_SAVED_HIDDEN) ? FLAG_HIDDEN : 0);
        // Only off and the small modes are put back here; for large, growing or shrinking maps
        // ZoomModeWork sets place and size.
        if (zoomMode >= MODE_OFF && zoomMode <= MODE_CLOSE) {
            SetPosition(smallPos);
            SetSize(smallSize);
        }
        if (zoomMode == MODE_OFF) {
            attributes.colour.w = 0.0f;
            flags |= FLAG_FADING_OUT;
        }
        Update();
    }
    SetBoxColours(false);
    // Comes after Update, which can still change size.
    mapBox->attributes.width = mapBox->attributes.height = size - 5.0f;
}

// Puts the map away and remembers its mode for RestoreZoomMode. A large map shrinks first, with
// direction 1 so that it ends in off; any other mode goes off at once. A map already shrinking
// with direction -1 is remembered as off.
void Map::SetZoomRestore() {
    restoreMode = (zoomMode == MODE_SHRINK && zoomDirection < 0) ? MODE_OFF : zoomMode;
    if (zoomMode == MODE_LARGE) {
        zoomDirection = 1;
        zoomTimer = 0.0f;
        zoomMode = MODE_SHRINK;
        flags &= ~FLAG_AT_REST;
    } else {
        zoomMode = MODE_OFF;
    }
    flags |= FLAG_FADING_OUT;
}

void Map::RestoreZoomMode() {
    // Acts only once the map has reached off; a call while it is still shrinking does nothing.
    if (zoomMode != MODE_OFF || restoreMode == MODE_OFF) {
        return;
    }
    zoomMode = restoreMode;
    if (restoreMode == MODE_LARGE || restoreMode == MODE_GROW) {
        zoomMode = MODE_GROW;
        zoomDirection = 1;
        zoomTimer = 0.0f;
    }
    // FLAG_OUTSIDE goes too, or UpdateInsideVolume would replace the mode just restored with
    // savedMode.
    flags &= ~(FLAG_FADING_OUT | FLAG_AT_REST | FLAG_OUTSIDE);
}

// Counts and reports the dots whose prop belongs to the given chunk but clears none of them;
// owners do that with SetDotProp and null before the chunk goes.
int Map_CheckDots(Map* map, int chunkIndex) {
    int n = 0;
    if (!map || !map->dotContainer) {
        return 0;
    }
    for (UIObject* c = map->dotContainer->pChildren; c; c = c->pNext) {
        MapDot* dot = ui_cast<MapDot*>(c);
        if (dot && dot->prop && dot->prop->chunkIndex == chunkIndex) {
            OSReport("map: error: the dot of prop %d stays on the map as its chunk goes\n", dot->prop->id);
            n++;
        }
    }
    return n;
}

// ------------------------------------------------------------------ current map

void CurrentMap::Update() {
    if (Map::pCurrentMap) {
        Map::pCurrentMap->Update();
    }
}

void CurrentMap::Draw(const RenderContext& ctx) {
    UIContainer::Draw(ctx);
    if (Map::pCurrentMap) {
        // Carries this widget's attributes, so the pause map, itself at the origin, appears where
        // CurrentMap stands.
        RenderContext local(ctx, attributes);
        Map::bDrawingCurrentMap = true;
        Map::pCurrentMap->Draw(local);
        Map::bDrawingCurrentMap = false;
    }
}
