/*
 * Builds and drives the fighter-plane HUD as one UI container whose texts show line buffers held
 * in this object. Create runs InitHud, which makes the meter, icons, texts and pick-up slots of
 * two player blocks, then the radar. The game's setters mostly store values; Update packs the
 * shown slots into place and, while the HUD is visible, prints the stored numbers into the
 * buffers. SetUpHudPositions does the layout for one or two players, and Draw runs it again when
 * the wide-screen setting has changed. InitHud has to come before the meter setters and the
 * layout, which use the children without a null test.
 */
#include "game/hud/race/FighterPlaneHud.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/core/QEHeap.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudMeters.h"
#include "game/hud/Maps.h"
#include "game/hud/MechHud.h"
#include "game/hud/OpalHud.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(FighterPlaneHud, "FighterPlaneHud", &UIContainer::descriptor);

// GiveOutDots compares the whole descriptor name with this, so a damageable prop whose name merely
// starts with it gets no dot.
const char FighterPlaneHud::kBlockerName[] = "P1446_M21Blocker";
QEPropDescriptor* (*FighterPlaneHud::pNextFortress)(QEPropDescriptor* after) = nullptr;

namespace {

const u16 kTextFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
const u16 kIconFlags = UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;
const int kMiddleLeft = UIALIGN_LEFT | UIALIGN_MIDDLE;
const int kCentre = UIALIGN_CENTRE | UIALIGN_MIDDLE;
const QEVector4 kDefaultDot = {0.2f, 0.3f, 1.0f, 1.0f};

struct SlotKind {
    const char* texture;
    int labelString;
};
// The array index is the slot number that SetPickupHud takes, so reordering rows changes what each
// number shows: slot 2 is the "fe_999_sharky" icon with translation string 9. A missing row would
// leave a null texture name and string 0.
const SlotKind kSlots[FighterPlayerBlock::SLOTS] = {
    {"fe_999_dadadashield", 12}, {"fe_999_turbolaser", 13}, {"fe_999_sharky", 9},
    {"fe_999_firebomb", 10},     {"fe_999_dadadawarp", 15}, {"paw_health", 16},
};

// A null object is skipped, so callers may pass members that have not been built yet; Place, Size
// and Scale below make no such test.
void Show(UIObject* o, bool bShow) {
    if (o) {
        o->SendMessage(bShow ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

// The value and its flag are written together, so the attribute is marked as set even if the
// object was created without that flag. Size and Scale keep the same rule.
void Place(UIObject* o, float x, float y) {
    o->attributes.position.x = x;
    o->attributes.position.y = y;
    o->attributes.flags |= UIATTR_POSITION;
}

void Size(UIObject* o, float w, float h) {
    o->attributes.width = w;
    o->attributes.height = h;
    o->attributes.flags |= UIATTR_SIZE;
}

void Scale(UIObject* o, float s) {
    o->attributes.scale = s;
    o->attributes.flags |= UIATTR_SCALE;
}

// One row of the table in GiveOutDots: a walk over a family of descriptors, the colour of their
// dots, and whether only descriptors named kBlockerName count.
struct DotKind {
    QEPropDescriptor* (*next)(QEPropDescriptor* after); // null: no walk
    QEVector4 colour;
    bool bBlockersOnly;
};

} // namespace

// InitHud sets bInitialised, so it has to run before HideHud, which would otherwise return at
// once. LoadResources follows InitHud because the children and their texture names are set up
// there. The result is null if no instance could be made.
FighterPlaneHud* FighterPlaneHud::Create(const char* iconName) {
    FighterPlaneHud* hud = (FighterPlaneHud*)descriptor.CreateInstance();
    if (!hud) {
        return nullptr;
    }
    hud->InitHud(iconName);
    hud->LoadResources();
    hud->HideHud();
    return hud;
}

// Zeroing the blocks gives their pointers a known null, which Show and Deinit test for.
// bInitialised stays false until InitHud, so ShowHud and HideHud do nothing before that.
// scoreValue needs its value here because InitHud prints it.
void FighterPlaneHud::Init() {
    UIContainer::Init();
    bInitialised = false;
    scoreValue = 0;
    radar = nullptr;
    scoreText = opponentLabel = nullptr;
    scoreLine[0] = 0;
    opponentName[0] = 0;
    memset((void*)players, 0, sizeof players);
    bWideScreen = false;
    playerCount = 1;
}

// Builds one player's children and hands each to the container. The zero positions are
// placeholders that SetUpHudPositions and SetPickupHudPositions replace. The texts are tied to
// buffers inside this object, so the block must stay where it is until Deinit has detached them.
void FighterPlaneHud::BuildBlock(FighterPlayerBlock& b, const char* iconName) {
    b.meter = (BattleRadizuHud*)BattleRadizuHud::descriptor.CreateInstance();
    b.meter->bTurnWithTransition = false;
    b.meter->attributes.flags |= UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE | UIATTR_ALIGNMENT;
    b.meter->attributes.position = {40.0f, 31.0f, 0.0f, 1.0f};
    b.meter->attributes.scale = 0.8f;
    b.meter->attributes.alignment = 0;
    b.meter->pie->textureName = UIStringTable_Add("Fe_025_BHFullTop");
    b.meter->image->textureName = UIStringTable_Add("Fe_025_BHEmptyTop");
    b.meter->image->attributes.colour.w = 1.0f;
    b.meter->image->attributes.flags |= UIATTR_COLOUR;
    Add(b.meter);
    b.icon = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, kIconFlags, 0, 0, 60, 60, kCentre);
    // Both blocks are built with the same icon name; null leaves the icon without a texture.
    b.icon->textureName = iconName ? UIStringTable_Add(iconName) : nullptr;
    Add(b.icon);
    snprintf(b.killLine, sizeof b.killLine, "%d", 0);
    b.kills = 0;
    b.killText = HudItem_CreateText(b.killLine, kTextFlags, 0, 0, 160, 48, 1.0f, kMiddleLeft);
    Add(b.killText);
    b.scoreCounter = (OpalCounter*)OpalCounter::descriptor.CreateInstance();
    b.scoreCounter->attributes.position = {576.0f, 38.4f, 0.0f, 1.0f};
    b.scoreCounter->attributes.alignment = UIALIGN_RIGHT;
    b.scoreCounter->attributes.scale = 0.8f;
    b.scoreCounter->attributes.flags |= UIATTR_POSITION | UIATTR_ALIGNMENT | UIATTR_SCALE;
    b.scoreCounter->AlignChildren();
    b.scoreCounter->ResetCounter(0);
    Add(b.scoreCounter);
    for (int k = 0; k < FighterPlayerBlock::SLOTS; k++) {
        FighterPickupSlot& s = b.slots[k];
        s.bShown = false;
        s.textureName = kSlots[k].texture;
        s.icon = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, kIconFlags, 0, 0, 32, 32, kCentre);
        s.icon->textureName = UIStringTable_Add(s.textureName);
        Add(s.icon);
        const char* label = Translation_GetString(kSlots[k].labelString);
        // A missing translation gives an empty label, since %s must not be given null. The buffer
        // has 20 bytes, so a longer label is cut after 19 and still ends in a zero.
        snprintf(s.labelLine, sizeof s.labelLine, "%s", label ? label : "");
        s.label = HudItem_CreateText(s.labelLine, kTextFlags, 0, 0, 280, 30, 0.6f, kMiddleLeft);
        Add(s.label);
        // These start values keep both numbers hidden even if the slot is shown before
        // SetPickupHud has stored real ones.
        s.count = -1;
        s.charge = -1.0f;
        snprintf(s.countLine, sizeof s.countLine, "%d", -1);
        snprintf(s.chargeLine, sizeof s.chargeLine, "%d", 0);
        s.countText = HudItem_CreateText(s.countLine, kTextFlags, 0, 0, 30, 30, 0.7f, kMiddleLeft);
        Add(s.countText);
        s.chargeText = HudItem_CreateText(s.chargeLine, kTextFlags, 0, 0, 30, 30, 0.7f, kMiddleLeft);
        Add(s.chargeText);
        ShowSlot(s, false);
    }
}

// Builds both blocks even for one player, because the one-player display uses block 1's icon and
// kill text for the opponent.
void FighterPlaneHud::InitHud(const char* iconName) {
    bInitialised = true;
    bWideScreen = false;
    attributes.position = {0.0f, 0.0f, 0.0f, 1.0f};
    attributes.flags |= UIATTR_POSITION;
    for (FighterPlayerBlock& b : players) {
        BuildBlock(b, iconName);
    }
    snprintf(scoreLine, sizeof scoreLine, "%d", scoreValue);
    scoreText = HudItem_CreateText(scoreLine, kTextFlags, 60, 450, 160, 48, 1.0f, kMiddleLeft);
    Add(scoreText);
    // The buffer has 12 bytes: this name takes ten and its end zero, and anything over 11
    // characters would be cut.
    snprintf(opponentName, sizeof opponentName, "%s", "Player Two");
    opponentLabel = HudItem_CreateText(opponentName, kTextFlags, 60, 450, 160, 48, 0.9f, kMiddleLeft);
    Add(opponentLabel);
    radar = (RaceMap*)RaceMap::descriptor.CreateInstance();
    // The dots are made once, here. GiveOutDots only points them at props and recolours them, so
    // its indices 0 to 31 rely on this call.
    radar->AddDots(MAX_DOTS, kDefaultDot);
    radar->SetDrawBorder(true);
    Add(radar);
    playerCount = 1;
    Place(radar, 520, 410);
}

// The texts show buffers that belong to this object, so they are given null before the container's
// own Deinit runs. Clearing bInitialised makes ShowHud and HideHud return early, which matters
// because the meter pointers are null from here on.
void FighterPlaneHud::Deinit() {
    bInitialised = false;
    for (FighterPlayerBlock& b : players) {
        // The meter leaves the container before it is destroyed, so the container does not go on
        // to handle a dead child.
        if (b.meter) {
            Remove(b.meter);
            b.meter->Destroy();
            b.meter = nullptr;
        }
        if (b.killText) {
            b.killText->UseText(nullptr);
        }
        for (FighterPickupSlot& s : b.slots) {
            for (DSText* t : {s.label, s.countText, s.chargeText}) {
                if (t) {
                    t->UseText(nullptr);
                }
            }
        }
    }
    for (DSText* t : {scoreText, opponentLabel}) {
        if (t) {
            t->UseText(nullptr);
        }
    }
    UIContainer::Deinit();
}

// The numbers appear only with real values: a count of 0 is shown, a count of -1 is not. Hiding
// ignores the values and hides all four parts.
void FighterPlaneHud::ShowSlot(FighterPickupSlot& s, bool bShow) {
    Show(s.icon, bShow);
    Show(s.label, bShow);
    Show(s.countText, bShow && s.count > -1);
    Show(s.chargeText, bShow && s.charge > -1.0f);
}

// A false showKills or showScore leaves those items as they are rather than hiding them; HideHud
// is what turns them off. Slots come back according to the bShown that SetPickupHud stored. A
// count above 2 is handled as 2, while 0 shows the container and gives out the dots but shows no
// block.
void FighterPlaneHud::ShowHud(int count, bool showKills, bool showScore) {
    if (!bInitialised) {
        return;
    }
    Show(this, true);
    if (showScore) {
        Show(scoreText, true);
    }
    for (int p = 0; p < count && p < 2; p++) {
        FighterPlayerBlock& b = players[p];
        Show(b.meter, true);
        b.meter->SetAlwaysOnScreen(true, false);
        Show(b.scoreCounter, false);
        if (showKills) {
            // With one player, block 1 stands for the opponent: its icon, kill text and name are
            // shown, but not its meter or slots.
            if (count == 1) {
                Show(opponentLabel, true);
                Show(players[1].icon, true);
                Show(players[1].killText, true);
            }
            Show(b.icon, true);
            Show(b.killText, true);
        }
        for (FighterPickupSlot& s : b.slots) {
            if (s.bShown) {
                ShowSlot(s, true);
            }
        }
    }
    GiveOutDots();
}

// Fills the dots in table order, so earlier rows win when there are more than 32 targets: if the
// first two rows use 30, only 2 turrets get a dot. The instance lists are read as they stand at
// the call. Update does not repeat this, so a prop made later has no dot until the next call.
int FighterPlaneHud::GiveOutDots() {
    // Built on each call because the walk pointers are filled at run time; a static table would
    // keep the values of the first call.
    const DotKind kinds[] = {
        {pNextFortress, kDefaultDot, false},
        {gPropServices.RuzidedereNextDesc, kDefaultDot, false},
        {gPropServices.TurretPropNextDesc, {1.0f, 1.0f, 0.0f, 1.0f}, false},
        {gPropServices.DamageablePropNextDesc, {0.7f, 0.3f, 0.2f, 1.0f}, true},
        {gPropServices.RuzaVezNextDesc, {1.0f, 0.0f, 1.0f, 1.0f}, false},
    };
    int n = 0;
    for (const DotKind& kind : kinds) {
        if (!kind.next) {
            continue;
        }
        for (QEPropDescriptor* d = kind.next(nullptr); d && n < MAX_DOTS; d = kind.next(d)) {
            // The null test has to come before strcmp, which needs two real strings.
            if (kind.bBlockersOnly && (!d->name || strcmp(d->name, kBlockerName) != 0)) {
                continue;
            }
            for (QEProp* prop = d->pFirstInstance; prop && n < MAX_DOTS; prop = prop->pNextInstance) {
                radar->SetDotProp(n, prop);
                radar->SetDotColour(n, kind.colour);
                n++;
            }
        }
    }
    // Dots left from an earlier call with more targets are detached here, or they would stay tied
    // to the old props.
    for (int i = n; i < MAX_DOTS; i++) {
        radar->SetDotProp(i, nullptr);
    }
    return n;
}

// bShown is left alone, so the next ShowHud can bring the same slots back. The bInitialised test
// also covers the meters, which are used without a null test.
void FighterPlaneHud::HideHud() {
    if (!bInitialised) {
        return;
    }
    Show(this, false);
    for (FighterPlayerBlock& b : players) {
        b.meter->SetAlwaysOnScreen(false, false);
        Show(b.meter, false);
        Show(b.icon, false);
        Show(b.killText, false);
        Show(b.scoreCounter, false);
        for (FighterPickupSlot& s : b.slots) {
            Show(s.icon, false);
            Show(s.label, false);
            Show(s.countText, false);
            Show(s.chargeText, false);
        }
    }
    Show(scoreText, false);
    Show(opponentLabel, false);
}

// Without game data the normal width is assumed.
bool FighterPlaneHud::IsWide() const {
    GameData* data = GetGameData();
    return data && data->GetGameSettings()->bWideScreen;
}

// The x values are written for a screen 640 wide, and X maps them on a wide one: 45 becomes 45 *
// 1.3375 - 108 = -47.8, while the centre, 320, stays 320. The score counters' x is not mapped. A
// count below 2, even 0, gives the one-player layout, and a larger one the layout for two.
void FighterPlaneHud::SetUpHudPositions(int count) {
    playerCount = count < 2 ? 1 : 2;
    const bool bWide = IsWide();
    auto X = [bWide](float x) { return bWide ? WideX(x) : x; };
    const f32 w = radar->attributes.width, h = radar->attributes.height;
    FighterPlayerBlock& b0 = players[0];
    FighterPlayerBlock& b1 = players[1];
    if (playerCount == 1) {
        // The radar is placed from its own size, so a different radar size moves it: with w at 128
        // its x is 520 on a normal screen and 587.5 on a wide one.
        Place(radar, X(8 + 640 - w), 8 + 512 - h);
        Place(b0.meter, X(45), 36);
        Scale(b0.meter, 0.8f);
        Place(b0.icon, X(68), 450);
        Size(b0.icon, 60, 60);
        Place(b0.killText, X(98), 450);
        Size(b0.killText, 60, 48);
        Scale(b0.killText, 1.4f);
        Place(b0.scoreCounter, 595, 36);
        Scale(b0.scoreCounter, 1.0f);
        Place(b1.icon, X(540), 68);
        Size(b1.icon, 60, 60);
        Place(b1.killText, X(570), 68);
        Size(b1.killText, 60, 48);
        Scale(b1.killText, 1.4f);
        // The score gets a further 5 to the left on a wide screen: 58 maps to -30.4 and ends at
        // -35.4. The opponent's name is moved 20 the other way.
        Place(scoreText, X(58) - (bWide ? 5.0f : 0.0f), 53);
        Size(scoreText, 32, 32);
        Scale(scoreText, 0.8f);
        Place(opponentLabel, X(495) + (bWide ? 20.0f : 0.0f), 98);
        Size(opponentLabel, 150, 50);
        Scale(opponentLabel, 0.7f);
    } else {
        // The blocks share the 512-high screen: the meters sit 240 apart, at y 36 and 276, on
        // either side of the line that Draw puts at 256.
        Place(radar, X(640 - w), 252);
        Place(b0.meter, X(45), 36);
        Scale(b0.meter, 0.6f);
        Place(b0.icon, X(572), 45);
        Size(b0.icon, 35, 35);
        Place(b0.killText, X(520), 45);
        Size(b0.killText, 160, 48);
        Scale(b0.killText, 1.0f);
        Place(b0.scoreCounter, 595, 31);
        Scale(b0.scoreCounter, 0.8f);
        Place(b1.meter, X(45), 276);
        Scale(b1.meter, 0.6f);
        Place(b1.icon, X(572), 452);
        Size(b1.icon, 35, 35);
        Place(b1.killText, X(520), 452);
        Size(b1.killText, 160, 48);
        Scale(b1.killText, 1.0f);
        Place(b1.scoreCounter, 595, 276);
        Scale(b1.scoreCounter, 0.8f);
    }
    for (FighterPlayerBlock& b : players) {
        b.scoreCounter->attributes.alignment = UIALIGN_RIGHT;
    }
    // The radar keeps its small place in step with where it now stands.
    radar->smallPos = radar->attributes.position;
    // Has to be stored before the call below, which maps its x values by this field. Draw also
    // compares the current setting with it.
    bWideScreen = bWide;
    SetPickupHudPositions();
}

// Packs the shown slots without gaps, because n counts only those with bShown set. With one
// player, if slots 0 and 3 are shown they land at y 190 and 270. The order follows the slot
// number, not the time of pick-up.
void FighterPlaneHud::SetPickupHudPositions() {
    const bool bWide = bWideScreen;
    auto X = [bWide](float x) { return bWide ? WideX(x) : x; };
    for (int p = 0; p < 2; p++) {
        int n = 0;
        for (FighterPickupSlot& s : players[p].slots) {
            if (!s.bShown) {
                continue;
            }
            f32 x, y, side;
            if (playerCount == 2) {
                x = p == 0 ? 65.0f : 70.0f;
                y = p == 0 ? 140.0f + 60.0f * (f32)n : 386.0f + 65.0f * (f32)n;
                side = 32.0f;
            } else {
                x = 70.0f;
                y = 190.0f + 80.0f * (f32)n;
                side = 48.0f;
            }
            n++;
            Place(s.icon, X(x), y);
            Size(s.icon, side, side);
            // The label starts at the icon's left edge, as the icon is centred on x: with one
            // player that is 70 - 24 = 46, and the first label's y is 190 + 48 - 18 = 220.
            Place(s.label, X(x - 0.5f * side), y + side - (playerCount == 2 ? 8.0f : 18.0f));
            Size(s.label, 280, 30);
            Scale(s.label, 0.6f);
            // Count and charge sit left and right of the icon's centre by side / 2.6. For a side
            // of 48 that is 18.5, so an icon at (70, 190) has them at x 51.5 and 88.5, both at y
            // 171.5, before wide mapping.
            Place(s.countText, X(x - side / 2.6f), y - side / 2.6f);
            Size(s.countText, 30, 30);
            Scale(s.countText, 0.7f);
            Place(s.chargeText, X(x + side / 2.6f), y - side / 2.6f);
            Size(s.chargeText, 30, 30);
            Scale(s.chargeText, 0.7f);
        }
    }
}

// Only the low bit of player counts, so any number picks one of the two blocks: 2 gives block 0.
// With atOnce the value goes through the meter's ResetMeter, otherwise only the value field is
// written.
void FighterPlaneHud::SetHealth(int player, float value, bool atOnce) {
    BattleRadizuHud* m = players[player & 1].meter;
    if (atOnce) {
        m->ResetMeter(value);
    } else {
        m->value = value;
    }
}

// Makes the same choice as SetHealth. The meter has to exist, so neither may be called before
// InitHud or after Deinit.
void FighterPlaneHud::SetPower(int player, float value, bool atOnce) {
    BattleRadizuHud* m = players[player & 1].meter;
    if (atOnce) {
        m->ResetPower(value);
    } else {
        m->power = value;
    }
}

// Only stores the number; the text follows at the next Update that finds the HUD visible.
void FighterPlaneHud::SetKillCount(int player, int kills) { players[player & 1].kills = kills; }

// A slot out of range is ignored, while player is folded to 0 or 1. Count and charge are stored
// before ShowSlot, which tests them to decide which numbers appear. Positions follow at the next
// Update, since showing or hiding one slot moves the shown ones after it.
void FighterPlaneHud::SetPickupHud(const int& player, const int& slot, const bool& shown, const int& count,
                                   const float& charge) {
    if (slot < 0 || slot >= FighterPlayerBlock::SLOTS) {
        return;
    }
    FighterPickupSlot& s = players[player & 1].slots[slot];
    s.bShown = shown;
    s.count = count;
    s.charge = charge;
    ShowSlot(s, shown);
}

// Returns the radar's slot count from before this call, so the first call after a count of 0 gives
// 0. The slot made visible is the one passed in, not that count.
int FighterPlaneHud::SetRaceStartPosition(QEVector3* pos, float* dir, int slot) {
    radar->SetSlotPosition(pos, dir, slot);
    radar->SetSlotVisible(slot, true);
    return radar->slotCount++;
}

// scoreValue is kept and only its line is printed again. The kill lines change at the next visible
// Update.
void FighterPlaneHud::Reset() {
    players[0].kills = players[1].kills = 0;
    snprintf(scoreLine, sizeof scoreLine, "%d", scoreValue);
}

// Slots are placed even while the HUD is hidden, so they are ready when it is shown; the printing
// waits until it is visible. The texts show these buffers, so rewriting them in place is enough.
void FighterPlaneHud::Update() {
    UIContainer::Update();
    SetPickupHudPositions();
    if (!bVisible) {
        return;
    }
    snprintf(scoreLine, sizeof scoreLine, "%d", scoreValue);
    for (FighterPlayerBlock& b : players) {
        snprintf(b.killLine, sizeof b.killLine, "%d", b.kills);
        for (FighterPickupSlot& s : b.slots) {
            snprintf(s.countLine, sizeof s.countLine, "%d", s.count);
            // One is added before the fraction is cut off: a charge of -1 prints 0, 0.0 prints 1
            // and 2.5 prints 3.
            snprintf(s.chargeLine, sizeof s.chargeLine, "%d", (int)(1.0f + s.charge));
        }
    }
}

// SetUpHudPositions stores the new setting in bWideScreen, so the layout runs once per change and
// not on each draw.
void FighterPlaneHud::Draw(const RenderContext& ctx) {
    if (IsWide() != bWideScreen) {
        SetUpHudPositions(playerCount);
    }
    // The line is issued before UIContainer::Draw, so ahead of the children. Its ends at -108 and
    // 856 cover the whole wide layout, where x runs from WideX(0) = -108 to WideX(640) = 748.
    if (playerCount == 2 && bVisible) {
        RenderContext local(ctx, attributes);
        Material::UseNone(-1);
        QEPrimitive(QEPRIM_LINES | QEPRIM_NO_MATERIAL, 0);
        QESetMatrix(local.matrix);
        if (QEPrimitive_bAlphaModulate) {
            QESetColor(0.0f, 0.0f, 0.0f, 1.0f);
        } else {
            QESetColor(0.0f, 0.0f, 0.0f, local.colour.w);
        }
        QEBegin(2);
        QESetPosition(-108.0f, 256.0f, 0.0f);
        QESetPosition(856.0f, 256.0f, 0.0f);
        QEEnd();
        QEEndPrimitive();
    }
    UIContainer::Draw(ctx);
}

// The container's own result is dropped; the caller gets 0 whatever it was.
int FighterPlaneHud::Message(UIMessage* msg) {
    UIContainer::Message(msg);
    return 0;
}
