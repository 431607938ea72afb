/*
 * Two specialisations of Map: each picks the point to follow, hands it to Map::Update for the
 * common work, then adjusts the look. The race map takes its picture from the current chunk's name
 * and gives out coloured slots. The overworld map takes its picture from the volume the hero is
 * in, and lays out its corner and large forms from the size, alpha and zoom mode that Map keeps.
 * Its pulsing rings are hidden each frame and claimed again by a qualifying dot, while their fade
 * runs on regardless. Pause entry and exit run the base step first, then restyle from the state it
 * leaves.
 */
#include "game/hud/Maps.h"

#include <cstdio>
#include <cstring>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "framework/PXMath.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/UIShapes.h"
#include "game/props/volumes/MapVolume.h"

UI_DEFINE_DESCRIPTOR(RaceMap, "RaceMap", &Map::descriptor);
UI_DEFINE_DESCRIPTOR(OverworldMap, "OverworldMap", &Map::descriptor);

namespace {

const u16 kShapeFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT; // 59
const u16 kImageFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;               // 51
const int kCentred = UIALIGN_CENTRE | UIALIGN_MIDDLE;
const int kRightBottom = UIALIGN_RIGHT | UIALIGN_BOTTOM;
// Resting place of the small overworld map; Layout offsets from here while the map fades.
const QEVector3 kCorner = {501.0f, 386.0f, 0.0f, 1.0f};

// Only the colour channels are scaled down from 0..255; the alpha is passed through and must
// already be 0..1.
QEVector4 Rgb255(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Goes through the object's own message handling instead of setting bVisible, and accepts null.
void SetShown(UIObject* o, bool b) {
    if (o) {
        o->SendScriptMessage(b ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

// Replaces the whole flag set. Colour and scale are not written, so a caller that passes those
// flags sets the values afterwards.
void Place(UIObject* o, u16 flags, float x, float y, float w, float h, int alignment) {
    Attributes& a = o->attributes;
    a.flags = flags;
    a.position = {x, y, 0.0f, 1.0f};
    a.width = w;
    a.height = h;
    a.alignment = alignment;
}

// Moves v by at most step and lands exactly on the target: 0.95 toward 1 with a step of 0.1 gives
// 1, not 1.05. The step must not be negative.
f32 Toward(f32 v, f32 target, f32 step) {
    if (v < target) {
        return v + step > target ? target : v + step;
    }
    return v - step < target ? target : v - step;
}

// The service hooks are optional: one that is not set counts as "not open" or "not in".
bool WheelOpen() { return gHudServices.BoomerangHudIsOpen && gHudServices.BoomerangHudIsOpen(); }
bool LetterBoxIn() { return gEffectServices.LetterBoxIsIn && gEffectServices.LetterBoxIsIn(); }

} // namespace

// ------------------------------------------------------------------ race map

const QEVector4 RaceMap::kSlotColours[MAX_RACERS] = {
    Rgb255(244, 19, 19, 0.7f),  Rgb255(44, 44, 244, 0.7f),  Rgb255(17, 208, 22, 0.7f), Rgb255(251, 253, 44, 0.7f),
    Rgb255(255, 92, 230, 0.7f), Rgb255(57, 164, 255, 0.7f), Rgb255(255, 138, 0, 0.7f), Rgb255(142, 58, 200, 0.7f),
};

// A chunk name such as "m05_x" gives the characters "05_", then "05" and the picture
// "Fe_000_05_Race". The zeroed fourth element of digits keeps three characters terminated. A null
// or one-character name leaves digits empty and still yields a well-formed string.
void RaceMap::PictureName(const char* chunkName, char* out, int outSize) {
    char digits[4] = {};
    const size_t length = chunkName ? strlen(chunkName) : 0;
    int n = 0;
    for (size_t i = 1; i < 4 && i < length; i++) {
        digits[n++] = chunkName[i];
    }
    if (n == 3 && digits[2] == '_') {
        digits[2] = 0;
    }
    snprintf(out, (size_t)outSize, "Fe_000_%s_Race", digits);
}

void RaceMap::Init() {
    Map::Init();
    // The slots must exist before the loop below colours them.
    SetMaxSlots(MAX_RACERS);
    slotCount = 0; // the race registers its racers
    const ChunkInfo* chunk = Level::GetCurrentChunk();
    char picture[32];
    PictureName(chunk ? chunk->name : nullptr, picture, sizeof(picture));
    SetMapName(picture);
    bFirstPlayerTaken = false;
    for (int i = 0; i < MAX_RACERS; i++) {
        SetSlotColour(i, kSlotColours[i]);
    }
    zoom = 0.5f;
    SetDrawBorder(false);
    // ExitPauseMap puts the map back here, so code that moves the map after Init must update
    // savedPos as well.
    savedPos = attributes.position;
}

void RaceMap::Update() {
    // A time-attack player wins over the hero, and does so without asking whether the level has a
    // race map.
    if (QEProp* player = gb.GetTimeAttackPlayer(0)) {
        trackedPos = player->GetPosPtr();
        Map::Update();
        return;
    }
    const LevelInfo* level = Level::GetCurrentLevel();
    if (level && level->bHasRaceMap && gb.pHeroInterface) {
        trackedPos = gb.pHeroInterface->GetPosPtr();
        Map::Update();
        return;
    }
    // With nothing to follow, Map::Update is skipped and trackedPos keeps its last value.
    SetShownPicture(false);
}

void RaceMap::SetShownPicture(bool b) {
    SetShown(mapImage, b);
    for (int i = 0; i < maxSlots; i++) {
        SetShown(slots[i].image, b);
    }
}

// Slot 0 stays reserved until the first player has asked. With slotCount 2 and no first player
// yet, slots 1 and 2 are in use and the answer is 3; once the first player is counted in
// slotCount, the count itself is the next index. slotCount is not advanced here, so the caller
// must do that.
int RaceMap::GetNextFreeSlot(bool bPlayer, int player) {
    if (bPlayer && player == 0) {
        bFirstPlayerTaken = true;
        return 0;
    }
    const int slot = bFirstPlayerTaken ? slotCount : slotCount + 1;
    if (slot >= MAX_RACERS) {
        return -1;
    }
    // Swaps colours, not slots: a second player given slot 4 takes slot 1's blue, and slot 1 takes
    // the pink that slot 4 had. Whoever already holds slot 1 therefore changes colour.
    if (bPlayer && slot != 1) {
        const QEVector4 blue = GetSlotColour(1);
        SetSlotColour(1, GetSlotColour(slot));
        SetSlotColour(slot, blue);
    }
    return slot;
}

void RaceMap::DisableSlot(int i) {
    // An index out of range, including the -1 from GetNextFreeSlot, gives a null slot and is
    // ignored.
    if (MapSlot* s = GetSlot(i)) {
        s->bVisible = false;
        SetShown(s->image, false);
    }
}

void RaceMap::SetDrawBorder(bool b) {
    SetShown(mapBox, b);
    // Remembered so that ExitPauseMap can take the border away again after the pause map.
    bDrawBorder = b;
}

void RaceMap::ExitPauseMap() {
    Map::ExitPauseMap();
    // The large, growing and shrinking modes (8 to 10) keep the position the base call left.
    if (zoomMode < MODE_LARGE) {
        attributes.position = savedPos;
    }
    if (!bDrawBorder) {
        SetShown(mapBox, false);
    }
}

// ------------------------------------------------------------------ overworld map

void OverworldMap::Init() {
    // Must come first: the lines below use mapImage, mapBox and dotContainer straight away.
    Map::Init();
    mapImage->attributes.colour = {1.0f, 1.0f, 1.0f, 0.65f};
    SetSize(kSmallSize);
    mapImage->edgeWidth = mapImage->edgeHeight = 10.0f;
    attributes.position = kCorner;

    // The hint is never added as a child of the map, so this class loads, updates, draws, frees
    // and destroys it by hand. Its position is therefore in the map's parent space, and it stays
    // put while the map slides.
    hintContainer = (UIContainer*)UIContainer::descriptor.CreateInstance();
    Place(hintContainer, UIATTR_POSITION, 551.0f, 457.0f, 0.0f, 0.0f, 0);
    hintIcon = (UIImage*)UIImage::descriptor.CreateInstance();
    hintIcon->textureName = UIStringTable_Add("Fe_999_Magnify");
    Place(hintIcon, kImageFlags, 0.0f, 0.0f, 64.0f, 32.0f, kCentred);
    hintIcon->attributes.colour = {1.0f, 1.0f, 1.0f, 0.0f};
    hintBox = (BorderedBox*)BorderedBox::descriptor.CreateInstance();
    Place(hintBox, kShapeFlags, 1.0f, 0.0f, 100.0f, 29.0f, kCentred);
    hintBox->attributes.scale = 0.5f;
    hintBox->attributes.colour = {1.0f, 1.0f, 1.0f, 0.0f};
    hintBox->fillColour = {0.0f, 0.0f, 0.4f, 0.3f};
    hintBox->borderColour = {0.0f, 0.0f, 0.4f, 0.75f};
    hintBox->glowColour = {0.0f, 0.0f, 0.4f, 0.75f};
    hintBox->glowEdgeColour = {0.2f, 0.2f, 0.66f, 0.75f};
    hintContainer->Add(hintIcon);
    hintContainer->Add(hintBox);
    hintContainer->LoadResources();

    mapBox->attributes.alignment = kRightBottom;
    mapBox->attributes.position = {76.0f, 77.0f, 0.0f, 1.0f};
    flags |= FLAG_FADE_ZOOM;
    SetMaxSlots(1);
    SetSlotColour(0, Rgb255(255, 140, 0, 0.7f));

    frameRing = (AlphaEdgedImage*)AlphaEdgedImage::descriptor.CreateInstance();
    frameRing->textureName = UIStringTable_Add("FX_297");
    // Relies on SetSize above having set size.
    Place(frameRing, kImageFlags, 0.0f, 0.0f, size, size, kCentred);
    frameRing->attributes.position = mapImage->attributes.position;
    frameRing->SetUVs(0.0f, 0.0f, 1.5f, 1.5f);
    frameRing->attributes.colour = {1.0f, 1.0f, 1.0f, 0.5f};
    frameRing->edgeWidth = frameRing->edgeHeight = 10.0f;
    Add(frameRing);

    MapDot** rings[2] = {&highlight1, &highlight2};
    for (MapDot** ring : rings) {
        *ring = (MapDot*)MapDot::descriptor.CreateInstance();
        (*ring)->textureName = UIStringTable_Add("fe_999_select");
        (*ring)->bVisible = 0;
        Attributes& a = (*ring)->attributes;
        a.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE;
        a.scale = 0.0f;
        a.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    // highlight1 has to be in the list before it can serve as the anchor for highlight2.
    AddBefore(dotContainer, highlight1);
    AddBefore(highlight1, highlight2);

    // Stays off until Update finds a volume with a picture.
    flags &= ~FLAG_DRAWABLE;
    // Later additions are drawn earlier, so the picture and its box end up beneath the frame ring
    // added above.
    Add(mapImage);
    Add(mapBox);
    bHighlighting = false;
    heading = 0.0f;
}

void OverworldMap::LoadResources() {
    Map::LoadResources();
    // The threshold is set on the material itself, so anything else drawn with that material gets
    // it too.
    if (Material* m = Material::Find("fe_999_select")) {
        m->alphaRef = 0.01f;
    }
}

void OverworldMap::FreeResources() {
    if (mapImage) {
        mapImage->pMaterial = nullptr; // the volume's, not the map's
    }
    if (hintContainer) {
        hintContainer->FreeResources();
    }
    Map::FreeResources();
}

void OverworldMap::Deinit() {
    // Destroyed here because no parent owns it; the null pointer makes a later FreeResources skip
    // it.
    if (hintContainer) {
        hintContainer->Destroy();
        hintContainer = nullptr;
    }
    if (mapImage) {
        // Must be cleared before Map::Deinit, for the same reason as in FreeResources.
        mapImage->pMaterial = nullptr;
    }
    Map::Deinit();
}

// One flag serves both pairs of messages, so the last of the four to arrive decides FLAG_HIDDEN.
// The base handler is not called.
int OverworldMap::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_ENABLE:
        bEnabled = 1;
        flags &= ~FLAG_HIDDEN;
        break;
    case UIMSG_DISABLE:
        bEnabled = 0;
        flags |= FLAG_HIDDEN;
        break;
    case UIMSG_SHOW:
        bVisible = 1;
        flags &= ~FLAG_HIDDEN;
        break;
    case UIMSG_HIDE:
        bVisible = 0;
        flags |= FLAG_HIDDEN;
        break;
    default:
        break;
    }
    return 0;
}

void OverworldMap::SetArrowScale() {
    if (maxSlots > 0 && zoom > 0.0f) {
        // The arrow shrinks as zoom rises: 1.2 at zoom 0.25, 1.0 at 0.5 and 0.9 at 1.0. The test
        // above keeps zoom 0 out of the division.
        slots[0].image->attributes.scale = 0.8f + 0.2f * (0.5f / zoom);
    }
}

// Chooses between the corner form (fading, or a mode below MODE_LARGE) and the large form. Each
// branch writes back the values the other changes, so switching leaves nothing behind. At alpha
// 0.5 the corner map sits at (543, 431.5) at half scale.
void OverworldMap::Layout() {
    mapBox->attributes.width = mapBox->attributes.height = size - 5.0f;
    frameRing->attributes.width = frameRing->attributes.height = size;
    const f32 a = GetAlpha();
    if (a < 1.0f || zoomMode < MODE_LARGE) {
        if (a < 1.0f) {
            // The map slides to and from the corner as it fades.
            attributes.position = {kCorner.x + 84.0f * (1.0f - a), kCorner.y + 91.0f * (1.0f - a), 0.0f, 1.0f};
        } else {
            attributes.position = kCorner;
            mapBox->attributes.position = {76.0f, 77.0f, 0.0f, 1.0f};
            mapBox->attributes.alignment = kRightBottom;
        }
        attributes.scale = a;
        mapImage->attributes.colour.w = 1.0f;
        frameRing->attributes.colour.w = 0.5f;
        frameRing->SetUVs(0.0f, 0.0f, 1.5f, 1.5f);
        return;
    }
    // Large form: the picture and ring turn faint so the game shows through, and the ring's
    // texture repeats more often as the side grows, for example 2.5 times at 288. Position and
    // scale are not touched here.
    mapBox->attributes.position = {0.0f, -5.0f, 0.0f, 1.0f};
    mapBox->attributes.alignment = kCentred;
    const f32 k = FrameRingRepeat(size);
    frameRing->SetUVs(0.0f, 0.0f, k, k);
    mapImage->attributes.colour.w = 0.3f;
    frameRing->attributes.colour.w = 0.15f;
}

void OverworldMap::UpdateHint() {
    // Four units of alpha per second: a full fade takes a quarter of a second.
    const f32 step = 4.0f * gUpdateTimeDelta;
    f32& box = hintBox->attributes.colour.w;
    box = Toward(box, zoomMode == MODE_OFF ? 1.0f : 0.0f, step);
    f32& icon = hintIcon->attributes.colour.w;
    // The icon chases the box's alpha, so it shows only while the box does, and fades out alone
    // when the hero is outside every volume.
    icon = Toward(icon, currentVolume ? box : 0.0f, step);
}

// Alpha falls from 1 to 0 in two seconds while the scale grows from 0 to 1.25; at alpha 0.6 the
// scale is 0.5.
void OverworldMap::UpdatePulse() {
    const f32 fade = 0.5f * gUpdateTimeDelta;
    f32& a1 = highlight1->attributes.colour.w;
    f32& a2 = highlight2->attributes.colour.w;
    a1 -= fade;
    highlight1->attributes.scale = 1.25f * (1.0f - a1);
    // Exactly 1.0 marks the second ring as parked. Setting it to 0.99 releases it, and the block
    // below starts fading it in this same call. Parking it again after each cycle keeps it in step
    // with the first ring.
    if (a2 == 1.0f && a1 < 0.5f) {
        a2 = 0.99f; // the second ring starts a second behind the first
    }
    if (a1 < 0.0f) {
        a1 = 1.0f;
        highlight1->attributes.scale = 0.0f;
    }
    if (a2 <= 0.99f) {
        a2 -= fade;
        highlight2->attributes.scale = 1.25f * (1.0f - a2);
        if (a2 < 0.0f) {
            a2 = 1.0f;
            highlight2->attributes.scale = 0.0f;
        }
    }
}

void OverworldMap::Update() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || !hero->GetPosPtr()) {
        // Nothing to follow: hidden until a hero comes.
        trackedPos = nullptr;
        SetSlotPosition(nullptr, nullptr, 0);
        flags &= ~FLAG_DRAWABLE;
        return;
    }
    GetMapDirMsg dir;
    hero->Message(&dir);
    // Kept in a member because the slot stores its address; a local would be gone by the time the
    // arrow is placed.
    heading = PXMath_GetYaw(dir.dir);
    SetSlotPosition(hero->GetPosPtr(), &heading, 0);
    trackedPos = hero->GetPosPtr();
    // Cleared before Map::Update, so that a highlight claimed during it is not wiped.
    SetShown(highlight1, false);
    SetShown(highlight2, false);
    bHighlighting = false;
    Map::Update();
    // Layout would pull the pause map back to the corner or dim it.
    if (!(flags & FLAG_PAUSE_MAP)) {
        Layout();
    }
    UpdateHint();
    SetArrowScale();
    Material* picture = currentVolume ? currentVolume->GetMapMaterial() : nullptr;
    // When the mode is off neither branch runs, so the last picture stays in place while the map
    // fades out.
    if (picture && zoomMode != MODE_OFF) {
        flags |= FLAG_DRAWABLE;
        mapImage->pMaterial = picture;
    } else if (zoomMode != MODE_OFF) {
        mapImage->pMaterial = nullptr;
    }
    UpdatePulse();
    hintContainer->Update();
}

void OverworldMap::UpdateMissionHighLight(Mission* active, MapDot* dot) {
    // The first dot of the active mission keeps the rings. Rings held by an always-highlighted dot
    // can still be taken over by a later dot. Without an active mission no dot gets them, not even
    // an always-highlighted one.
    if ((highlight1->bVisible && !bHighlighting) || !active) {
        return;
    }
    if (dot->mission != active && !dot->bHighlight) {
        return;
    }
    bHighlighting = dot->bHighlight;
    MapDot* rings[2] = {highlight1, highlight2};
    for (MapDot* ring : rings) {
        // The whole attribute block is copied from the dot, so the pulse's alpha and scale are
        // saved and put back; otherwise the animation would jump to the dot's values.
        const f32 alpha = ring->attributes.colour.w;
        const f32 scale = ring->attributes.scale;
        ring->attributes = dot->attributes;
        ring->attributes.colour = {1.0f, 1.0f, 1.0f, alpha};
        ring->attributes.scale = scale;
        ring->attributes.width = ring->attributes.height = 32.0f;
        ring->bVisible = 1;
    }
}

void OverworldMap::Draw(const RenderContext& ctx) {
    if (!trackedPos) {
        return; // no hero: hidden
    }
    const LevelInfo* level = Level::GetCurrentLevel();
    const bool bRace = level && level->bRaceLevel;
    // Pausing overrides the letterbox, message box and race tests, but not the open wheel.
    if (((LetterBoxIn() || Map_MessageBoxOpen() || bRace) && !gb.bPaused) || WheelOpen()) {
        return;
    }
    if (currentVolume && MapVolume::pCurrMap && (flags & FLAG_DRAWABLE)) {
        mapImage->pMaterial = MapVolume::pCurrMap;
        Map::Draw(ctx);
    } else {
        mapImage->pMaterial = nullptr;
        if (Map::bDrawingCurrentMap) {
            return; // the pause page shows no frame without a map
        }
        // Map::Draw is not run here, so the map's own transform is applied by hand to put the
        // empty box where the map would be.
        RenderContext local(ctx, attributes);
        mapBox->Draw(local);
    }
    if (!Map::bDrawingCurrentMap) {
        hintContainer->Draw(ctx);
    }
}

void OverworldMap::EnterPauseMap() {
    // A second call would repeat the base entry step, so it is ignored.
    if (flags & FLAG_PAUSE_MAP) {
        return;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* prop = hero ? hero->GetProp() : nullptr;
    // Without a prop or its matrix the arrow keeps the heading from the last Update.
    if (prop && prop->pLocalToWorld) {
        heading = PXMath_GetYaw(prop->pLocalToWorld);
        SetSlotPosition(hero->GetPosPtr(), &heading, 0);
    }
    Map::EnterPauseMap();
    SetShown(hintContainer, false);
    SetShown(hintBox, false);
    SetShown(hintIcon, false);
    mapImage->attributes.colour.w = 1.0f;
    frameRing->attributes.colour.w = 0.5f;
    // Read after the base call, so the ring matches whatever size the pause map has.
    frameRing->attributes.width = frameRing->attributes.height = size;
    const f32 k = FrameRingRepeat(size);
    frameRing->SetUVs(0.0f, 0.0f, k, k);
    SetArrowScale();
}

void OverworldMap::ExitPauseMap() {
    Map::ExitPauseMap();
    SetShown(hintContainer, true);
    SetShown(hintIcon, true);
    SetShown(hintBox, true);
    // Comes after the base call because it reads the restored size, alpha and zoom mode.
    Layout();
    SetArrowScale();
}
