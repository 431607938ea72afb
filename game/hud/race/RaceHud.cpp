/*
 * Runs the race display for one player or two: clocks, laps, places, warnings, pick-ups, the
 * countdown and the map. Init builds the children; ShowHud stores laps and time limit, and
 * SetHudMode shows, scales and places what the mode needs. The show message zeroes the clocks and
 * starts the countdown, MSG_RACE_START begins the race, and LapDone counts laps and ends a
 * player's race. Update adds frame time to the clocks and prints them into buffers the texts show.
 * SetRaceStartPosition ties player numbers to the two blocks, which the warning and pick-up calls
 * find through BlockOf.
 */
#include "game/hud/race/RaceHud.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/QEFont.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudTimers.h"
#include "game/hud/Maps.h"
#include "game/hud/UIModels.h"
#include "game/hud/UITools.h"
#include "game/hud/race/RaceTime.h"

UI_DEFINE_DESCRIPTOR(RaceHud, "RaceHud", &UIContainer::descriptor);

namespace {

const u16 kTextFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
const int kMiddleLeft = UIALIGN_LEFT | UIALIGN_MIDDLE;
const int kCentre = UIALIGN_CENTRE | UIALIGN_MIDDLE;
const f32 kWideScale = 856.0f / 640.0f;

struct PickupKind {
    const char* model;
    u32 cullMode;
};
// The index is the kind that ShowPickUp takes, and the name beside icon k is string
// STRING_FIRST_PICKUP + k, so these rows and the translation strings must stay in the same order.
const PickupKind kPickups[RaceHudPlayer::PICKUPS] = {
    {"P1243_FrostyMissile", 2}, {"P1303_FlameIcon", 2}, {"P1297_RaceLockOn", 1},
    {"P1241_DoomSkull", 2},     {"P1240_UltraStone", 2}, {"P1302_StormMineIcon", 2},
};

struct Point {
    f32 x, y;
};
// The places of one mode; block 1's are unused in mode 1.
struct Layout {
    Point map, countdown, totalTime, bestLap, bestLapFraction;
    Point lapTime[2], position[2], warning[2], lapCounter[2], flash[2], icons[2], names[2];
};
// Row 1 serves mode 2 and row 0 any other mode. The points are for a screen 640 wide;
// SetScreenPositions stretches x afterwards.
const Layout kLayouts[2] = {
    {{520, 410}, {320, 196}, {60, 410}, {60, 385}, {152, 386},
     {{60, 450}, {50, 460}}, {{229, 449}, {545, 460}}, {{320, 196}, {320, 356}}, {{401, 425}, {110, 290}},
     {{320, 256}, {320, 384}}, {{540, 90}, {570, 325}}, {{540, 145}, {570, 360}}},
    {{520, 252}, {320, 146}, {265, 253}, {50, 253}, {142, 254},
     {{50, 216}, {50, 460}}, {{545, 50}, {545, 460}}, {{320, 100}, {320, 356}}, {{110, 45}, {110, 290}},
     {{320, 128}, {320, 384}}, {{570, 150}, {570, 325}}, {{570, 185}, {570, 360}}},
};

// Works by message rather than by setting a flag, which matters when the object is the HUD itself:
// its Message then changes clocks, racing state and countdown.
void Show(UIObject* o, bool bShow) {
    if (o) {
        o->SendMessage(bShow ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

void Place(UIObject* o, Point p) {
    o->attributes.position.x = p.x;
    o->attributes.position.y = p.y;
    o->attributes.flags |= UIATTR_POSITION;
}

void SetScale(UIObject* o, float s) {
    o->attributes.scale = s;
    o->attributes.flags |= UIATTR_SCALE;
}

// A null object counts as hidden.
bool IsShown(const UIObject* o) { return o && o->bVisible; }

// The result goes to %s, which must not be given null, so a missing translation becomes an empty
// string.
const char* StringOr(int id) {
    const char* s = Translation_GetString(id);
    return s ? s : "";
}

} // namespace

// Init has already built the counter by the time the instance is returned, so its icon can be
// named here. That is done before LoadResources, so the name is in place when resources are
// loaded. If the counter has no icon texture, SetHudMode keeps it hidden and IncrementCounter does
// not count.
RaceHud* RaceHud::Create(const char* counterIcon) {
    RaceHud* hud = (RaceHud*)descriptor.CreateInstance();
    if (!hud) {
        return nullptr;
    }
    if (counterIcon && counterIcon[0]) {
        hud->counter->icon->textureName = UIStringTable_Add(counterIcon);
    }
    hud->LoadResources();
    hud->HideHud();
    return hud;
}

// Builds one block's children, with positions left at zero for SetScreenPositions to fill in.
// positionText and flashText share positionLine, so the large text at the finish reads the same as
// the small one.
void RaceHud::BuildPlayer(RaceHudPlayer& p) {
    p.lapTimeText = HudItem_CreateText(p.lapTimeLine, kTextFlags, 0, 0, 160, 48, 1.0f, kMiddleLeft);
    Add(p.lapTimeText);
    p.positionText = HudItem_CreateText(p.positionLine, kTextFlags, 0, 0, 160, 48, 1.0f, kMiddleLeft);
    Add(p.positionText);
    p.flashText = HudItem_CreateText(p.positionLine, kTextFlags, 0, 0, 160, 48, 0.01f, kCentre);
    Add(p.flashText);
    Show(p.flashText, false);
    p.lapCounter = (CurrentOfTotalCounter*)HudItem_CreateChild(&CurrentOfTotalCounter::descriptor,
                                                               UIATTR_POSITION | UIATTR_SCALE | UIATTR_ALIGNMENT, 0,
                                                               0, 0, 0, UIALIGN_CENTRE | UIALIGN_BOTTOM);
    p.lapCounter->attributes.scale = 0.75f;
    p.lapCounter->icon->textureName = UIStringTable_Add("fe_999_checkflag");
    Add(p.lapCounter);
    p.warningText = HudItem_CreateText(nullptr, kTextFlags, 0, 0, 260, 48, 2.0f, kCentre);
    p.warningText->stringId = STRING_WRONG_WAY;
    p.warningText->attributes.colour = {1.0f, 0.1f, 0.1f, 1.0f};
    Add(p.warningText);
    Show(p.warningText, false);
    // An icon and a name are made for each kind up front, so showing a pick-up during a race only
    // switches visibility.
    for (int k = 0; k < RaceHudPlayer::PICKUPS; k++) {
        NoZReadModel* icon = (NoZReadModel*)HudItem_CreateChild(&NoZReadModel::descriptor,
                                                                UIATTR_POSITION | UIATTR_SCALE, 0, 0, 0, 0, 0);
        icon->modelName = UIStringTable_Add(kPickups[k].model);
        icon->cullMode = kPickups[k].cullMode;
        Add(icon);
        p.pickupIcons[k] = icon;
        DSText* name = HudItem_CreateText(nullptr, kTextFlags, 0, 0, 80, 30, 1.0f, kCentre);
        name->stringId = STRING_FIRST_PICKUP + k;
        Add(name);
        p.pickupNames[k] = name;
    }
    p.wrongWayTime = 0.0f;
    p.lapTime = 0.0f;
    p.lapTimeLine[0] = p.positionLine[0] = 0;
    p.position = p.finalPosition = 0;
    // Minus one marks the block as free for SetRaceStartPosition to claim.
    p.playerIndex = -1;
    p.positionTimer = 5.0f;
    p.flashTime = 0.0f;
    p.bRacing = false;
}

// Builds the whole display. The three line buffers are emptied before texts are made over them, so
// no stray bytes can appear. LayOut has to come last: it touches every child, so all must exist,
// and it picks its table by hudMode.
void RaceHud::Init() {
    UIContainer::Init();
    timeText[0] = bestLapLine[0] = bestLapFraction[0] = 0;
    bar = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, kTextFlags, 320, 256, 886, 20, kCentre);
    bar->attributes.position.z = 0.1f;
    bar->textureName = UIStringTable_Add("Fe_022_RaceHudBar");
    Add(bar);
    totalTimeText = HudItem_CreateText(timeText, kTextFlags, 60, 410, 350, 48, 0.6f, kMiddleLeft);
    Add(totalTimeText);
    bestLapText = HudItem_CreateText(bestLapLine, kTextFlags, 60, 385, 350, 48, 0.6f, kMiddleLeft);
    Add(bestLapText);
    bestLapFractionText = HudItem_CreateText(bestLapFraction, kTextFlags, 152, 386, 160, 48, 0.45f, kMiddleLeft);
    Add(bestLapFractionText);
    countdown = (RaceCountDownTimer*)HudItem_CreateChild(&RaceCountDownTimer::descriptor, UIATTR_POSITION, 320, 196,
                                                         0, 0, 0);
    countdown->SetCountDownTime((float)COUNTDOWN_SECONDS);
    countdown->SetTextureName("font_arial");
    Add(countdown);
    promptStrip = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, kTextFlags, 320, 460, 876, 30, kCentre);
    promptStrip->textureName = UIStringTable_Add("blank_square");
    promptStrip->attributes.colour = {0.0f, 0.0f, 0.0f, 0.5f};
    Add(promptStrip);
    prompts = (PromptGroup*)HudItem_CreateChild(&PromptGroup::descriptor,
                                                UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT, 320,
                                                460, 726, 36, kCentre);
    prompts->attributes.scale = 0.75f;
    PromptText* forward = (PromptText*)HudItem_CreateChild(&PromptText::descriptor,
                                                           UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT, -65, 0,
                                                           150, 36, kCentre);
    forward->id = UIStringTable_Add("Forward");
    forward->buttonIndex = 1;
    forward->fontName = UIStringTable_Add("font_arial");
    forward->stringId = STRING_FORWARD;
    // The prompt is a child of the group and not of the HUD, so the loop in SetScreenPositions
    // that stretches the HUD's children does not touch its x.
    prompts->Add(forward);
    Add(prompts);
    // The fly-by's prompt shows only while ShowButtonPress asks for it.
    Show(promptStrip, false);
    Show(prompts, false);
    counter = (CurrentOfTotalCounter*)HudItem_CreateChild(&CurrentOfTotalCounter::descriptor,
                                                          UIATTR_POSITION | UIATTR_ALIGNMENT, 174, 70, 0, 0,
                                                          UIALIGN_CENTRE | UIALIGN_BOTTOM);
    Add(counter);
    for (RaceHudPlayer& p : players) {
        BuildPlayer(p);
    }
    map = (RaceMap*)RaceMap::descriptor.CreateInstance();
    Add(map);
    raceTime = 0.0f;
    // A limit of 0 or less means a race decided by laps.
    timeLimit = -1.0f;
    bestLap = kNoBestLap;
    racerCount = 0;
    lapCount = 0;
    hudMode = 1;
    counterValue = 0;
    bWideScreen = false;
    attributes.position = {0.0f, 0.0f, 0.0f, 1.0f};
    attributes.flags |= UIATTR_POSITION;
    LayOut();
}

void RaceHud::Deinit() {
    // The texts show this object's buffers: detached before they go.
    for (DSText* t : {totalTimeText, bestLapText, bestLapFractionText}) {
        if (t) {
            t->UseText(nullptr);
        }
    }
    // The warning and the pick-up names take their words from stringId and have no buffer here, so
    // they need no detaching.
    for (RaceHudPlayer& p : players) {
        for (DSText* t : {p.lapTimeText, p.positionText, p.flashText}) {
            if (t) {
                t->UseText(nullptr);
            }
        }
    }
    UIContainer::Deinit();
}

// The string ids lie in two runs: places 1 to 3 give 335 to 337, and places 4 to 8 give 359 to
// 363. Anything else, such as the starting value 0, falls back to 359, the same string as place 4.
int RaceHud::PositionString(int position) {
    if (position >= 1 && position <= 3) {
        return 334 + position;
    }
    if (position >= 4 && position <= 8) {
        return 355 + position;
    }
    return 359;
}

// Growth of the finishing text, with t the seconds since it began. The sine starts at 1, so the
// scale starts at 0; it rises to 4.8 near t = 0.79 and is back at 4.0 when t reaches 1, where the
// fixed value takes over without a jump. Changing one constant alone breaks that join.
float RaceHud::FlashScale(float t) {
    if (t > 1.0f) {
        return 4.0f;
    }
    return 4.0f * 0.6f * (1.0f - sinf(3.9826f * t + 1.5707963f));
}

// Any player who is not block 0's lands in block 1, even one that was never registered.
int RaceHud::BlockOf(int player) const { return player == players[0].playerIndex ? 0 : 1; }

// hudMode has to be set before this call, since it decides bDrawTwice. Both ShowHud and the show
// message come here, so one ShowHud can start the countdown more than once.
void RaceHud::StartCountdown() {
    countdown->StartTimer((float)COUNTDOWN_SECONDS, 0.0f);
    Show(countdown, true);
    countdown->Show();
    countdown->bDrawTwice = hudMode == 2;
}

// The order matters. For two players ShowLine first clears what was on screen, and timeLimit must
// be stored before SetHudMode, which chooses between lap items and time-limit items by it. The
// StartCountdown at the end runs even while the prompt strip is visible, a case in which the show
// message skips it.
void RaceHud::ShowHud(int laps, int mode, float limit, int counterTotal) {
    if (mode > 1) {
        ShowLine();
    }
    timeLimit = limit;
    SetHudMode(mode);
    Show(this, true);
    for (RaceHudPlayer& p : players) {
        // Laps are counted from 1, because LapDone compares this number with lapCount to find the
        // last lap.
        p.lapCounter->SetCurrent(1);
        p.lapCounter->SetTotal(laps);
        p.positionTimer = 5.0f;
    }
    lapCount = laps;
    map->flags |= Map::FLAG_DRAWABLE;
    counterValue = 0;
    counter->SetCurrent(0);
    counter->SetTotal(counterTotal);
    StartCountdown();
}

// With a time limit the lap counter and the place are hidden and only the lap time stays. The
// warning and the flash start hidden; UpdateTexts and LapDone bring them up when needed.
void RaceHud::ShowPlayerHud(int block) {
    RaceHudPlayer& p = players[block];
    const bool bLimit = timeLimit > 0.0f;
    Show(p.lapCounter, !bLimit);
    Show(p.positionText, !bLimit);
    Show(p.lapTimeText, true);
    Show(p.warningText, false);
    Show(p.flashText, false);
}

// Mode 1 uses block 0 alone and mode 2 uses both. Any other value is stored and the pick-ups are
// hidden, but nothing is shown, scaled or placed. LayOut comes after hudMode is stored because the
// mode selects the table.
void RaceHud::SetHudMode(int mode) {
    for (RaceHudPlayer& p : players) {
        for (int k = 0; k < RaceHudPlayer::PICKUPS; k++) {
            Show(p.pickupIcons[k], false);
            Show(p.pickupNames[k], false);
        }
        p.flashTime = 0.0f;
    }
    hudMode = mode;
    if (mode != 1 && mode != 2) {
        return;
    }
    const bool bLimit = timeLimit > 0.0f;
    Show(map, true);
    Show(countdown, true);
    Show(totalTimeText, true);
    Show(bestLapText, !bLimit);
    Show(bestLapFractionText, !bLimit);
    Show(bar, mode == 2);
    const bool bHasIcon = counter->icon && counter->icon->textureName;
    // IncrementCounter makes the same icon test, so a counter without an icon texture neither
    // shows nor counts.
    Show(counter, mode == 1 && bHasIcon);
    const int blocks = mode == 1 ? 1 : 2;
    for (int b = 0; b < blocks; b++) {
        RaceHudPlayer& p = players[b];
        // Items are smaller when two blocks share the screen: pick-up icons go from 1.5 to 0.75.
        // The flash text is put back to 0.01 in both modes, and UpdatePlayer drives its scale from
        // there.
        const f32 text = mode == 1 ? 1.15f : 1.0f;
        SetScale(p.lapTimeText, text);
        SetScale(p.positionText, text);
        SetScale(p.warningText, mode == 1 ? 2.0f : 1.0f);
        SetScale(p.lapCounter, mode == 1 ? 1.0f : 0.75f);
        SetScale(p.flashText, 0.01f);
        for (int k = 0; k < RaceHudPlayer::PICKUPS; k++) {
            SetScale(p.pickupIcons[k], mode == 1 ? 1.5f : 0.75f);
            SetScale(p.pickupNames[k], mode == 1 ? 1.0f : 0.5f);
        }
        ShowPlayerHud(b);
    }
    // Block 1 may still be on show from an earlier race for two, so its items are hidden here; its
    // pick-ups were already hidden at the top.
    if (mode == 1) {
        RaceHudPlayer& p = players[1];
        for (UIObject* o : {(UIObject*)p.lapCounter, (UIObject*)p.lapTimeText, (UIObject*)p.positionText,
                            (UIObject*)p.warningText, (UIObject*)p.flashText}) {
            Show(o, false);
        }
        p.bRacing = false;
    }
    LayOut();
}

// Without game data the normal width is used.
void RaceHud::LayOut() {
    GameData* data = GetGameData();
    SetScreenPositions(data && data->GetGameSettings()->bWideScreen);
}

// Table values are written first and stretched afterwards, so repeated calls never multiply an x
// that was already stretched. On a wide screen 320 becomes 320 * 1.3375 = 428, and the HUD itself
// moves to x -93. A new direct child must be placed here too, or its x would grow by that factor
// at each wide layout.
void RaceHud::SetScreenPositions(bool bWide) {
    bWideScreen = bWide;
    const Layout& l = kLayouts[hudMode == 2 ? 1 : 0];
    attributes.position.x = 0.0f;
    attributes.position.y = 0.0f;
    Place(map, l.map);
    Place(countdown, l.countdown);
    Place(totalTimeText, l.totalTime);
    Place(bestLapText, l.bestLap);
    Place(bestLapFractionText, l.bestLapFraction);
    for (int b = 0; b < 2; b++) {
        RaceHudPlayer& p = players[b];
        Place(p.lapTimeText, l.lapTime[b]);
        Place(p.positionText, l.position[b]);
        Place(p.warningText, l.warning[b]);
        Place(p.lapCounter, l.lapCounter[b]);
        Place(p.flashText, l.flash[b]);
        for (int k = 0; k < RaceHudPlayer::PICKUPS; k++) {
            Place(p.pickupIcons[k], l.icons[b]);
            Place(p.pickupNames[k], l.names[b]);
        }
    }
    Place(bar, {320, 256});
    Place(promptStrip, {320, 460});
    Place(prompts, {320, 460});
    Place(counter, {174, 70});
    if (!bWide) {
        return;
    }
    for (UIObject* o = pChildren; o; o = o->pNext) {
        o->attributes.position.x *= kWideScale;
    }
    bestLapFractionText->attributes.position.x -= 35.0f;
    attributes.position.x = -93.0f;
    // The map keeps its small place in step with where it now stands.
    map->smallPos = map->attributes.position;
}

// Hiding goes through Message, which resets the countdown and clears the warnings. The racer
// counts are then zeroed so that the next race registers its racers from 0.
void RaceHud::HideHud() {
    Show(this, false);
    ResetTotalRacers();
    HideLine();
}

// Only the counts and timers are reset here; the blocks keep their playerIndex.
void RaceHud::ResetTotalRacers() {
    racerCount = 0;
    map->slotCount = 0;
    map->bFirstPlayerTaken = false;
    for (RaceHudPlayer& p : players) {
        p.positionTimer = 5.0f;
    }
}

// Clears the race items and leaves the bar, without touching the flash text or the counter. Since
// it also shows the HUD, it sets off the show message, which zeroes the clocks and starts the
// countdown unless the prompt strip is visible.
void RaceHud::ShowLine() {
    Show(bar, true);
    Show(this, true);
    for (RaceHudPlayer& p : players) {
        for (int k = 0; k < RaceHudPlayer::PICKUPS; k++) {
            Show(p.pickupIcons[k], false);
            Show(p.pickupNames[k], false);
        }
        for (UIObject* o : {(UIObject*)p.lapCounter, (UIObject*)p.lapTimeText, (UIObject*)p.positionText,
                            (UIObject*)p.warningText}) {
            Show(o, false);
        }
    }
    for (UIObject* o : {(UIObject*)map, (UIObject*)totalTimeText, (UIObject*)bestLapText,
                        (UIObject*)bestLapFractionText}) {
        Show(o, false);
    }
}

void RaceHud::HideLine() { Show(bar, false); }

// The strip has to be shown first: Message starts the countdown on a show only if the strip is
// hidden, and this method sends that message twice, once directly and once through ShowLine.
// ShowLine also turns the bar on, so the bar is hidden after it. Passing false only removes the
// prompt; the race items come back with ShowHud.
void RaceHud::ShowButtonPress(bool bShow) {
    Show(promptStrip, bShow);
    if (!bShow) {
        Show(prompts, false);
        return;
    }
    Show(this, true);
    Show(prompts, true);
    prompts->Reset();
    ShowLine();
    Show(bar, false);
    Show(counter, false);
    Show(countdown, false);
    countdown->Hide();
}

// The map counts each call, but racerCount grows only for slots from 0 up. A player number of 0 or
// more claims the first free block: 2 and then 0 tie block 0 to player 2 and block 1 to player 0,
// and a third player gets none. Pass each player once, as a repeat would claim the second block
// too.
void RaceHud::SetRaceStartPosition(QEVector3* pos, float* dir, int slot, int player) {
    map->SetSlotPosition(pos, dir, slot);
    map->SetSlotVisible(slot, true);
    map->slotCount++;
    if (slot > -1) {
        racerCount++;
    }
    if (player >= 0) {
        if (players[0].playerIndex == -1) {
            players[0].playerIndex = player;
        } else if (players[1].playerIndex == -1) {
            players[1].playerIndex = player;
        }
    }
}

// Ends one lap. With 3 laps the counter starts at 1, so the first two calls move it to 2 and 3,
// and the third finds 3 > 3 false and finishes the race. With a time limit, only the best lap and
// the lap clock change. Block 1 is used only for player 1 in mode 2.
void RaceHud::LapDone(int player) {
    RaceHudPlayer& p = players[hudMode == 2 && player == 1 ? 1 : 0];
    // The best lap is shared by both blocks, and the comparison has to come before lapTime is
    // zeroed.
    if (p.lapTime < bestLap) {
        bestLap = p.lapTime;
    }
    p.lapTime = 0.0f;
    if (timeLimit > 0.0f) {
        return;
    }
    if (lapCount > p.lapCounter->current) {
        p.lapCounter->SetCurrent(p.lapCounter->current + 1);
        return;
    }
    // With bRacing off, UpdatePlayer stops the lap clock and grows the flash text instead; zeroing
    // flashTime makes that growth start from nothing.
    p.bRacing = false;
    p.flashTime = 0.0f;
    Show(p.flashText, true);
    p.position = p.finalPosition;
}

// Only adds up the time; UpdateTexts shows the warning once the total passes one second. Each call
// adds a whole frame's time, so one call per frame keeps the total in real seconds. A player who
// is not racing gathers none.
void RaceHud::ShowWarning(int player) {
    RaceHudPlayer& p = players[BlockOf(player)];
    if (p.bRacing) {
        p.wrongWayTime += gUpdateTimeDelta;
    }
}

// The time runs down in steps: from 2.4, successive calls give 0.75, 0.5, 0.25 and 0. A short
// break therefore leaves some time standing, and the warning returns sooner. The last test catches
// remainders, such as 0.1 - 0.25.
void RaceHud::HideWarning(int player) {
    RaceHudPlayer& p = players[BlockOf(player)];
    if (p.wrongWayTime > 1.0f) {
        p.wrongWayTime = 0.75f;
    } else if (p.wrongWayTime > 0.0f) {
        p.wrongWayTime -= 0.25f;
    }
    if (p.wrongWayTime < 0.0f) {
        p.wrongWayTime = 0.0f;
    }
    Show(p.warningText, false);
}

// A kind out of range is ignored. The icons of one block share a single place, so the old kind has
// to be hidden before another is shown. The name appears only in mode 1.
void RaceHud::ShowPickUp(int kind, int player) {
    if (kind < 0 || kind >= RaceHudPlayer::PICKUPS) {
        return;
    }
    RaceHudPlayer& p = players[BlockOf(player)];
    Show(p.pickupIcons[kind], true);
    Show(p.pickupNames[kind], hudMode == 1);
}

void RaceHud::HidePickUp(int kind, int player) {
    if (kind < 0 || kind >= RaceHudPlayer::PICKUPS) {
        return;
    }
    RaceHudPlayer& p = players[BlockOf(player)];
    Show(p.pickupIcons[kind], false);
    Show(p.pickupNames[kind], false);
}

void RaceHud::IncrementCounter() {
    if (counter->icon && counter->icon->textureName) {
        counterValue++;
        counter->SetCurrent(counterValue);
    }
}

void RaceHud::DisableSlot(int slot) { map->DisableSlot(slot); }

// Hide and race start share the clearing of warnings and flashes, and both set bRacing; the clocks
// still wait until the countdown is hidden. Hide also resets the countdown, while race start
// zeroes the race clock and takes the countdown off the screen. Each message then goes on to the
// container, whose result is returned.
int RaceHud::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_HIDE:
    case MSG_RACE_START:
        if (msg->id == UIMSG_HIDE) {
            countdown->ResetTimer();
        }
        for (RaceHudPlayer& p : players) {
            p.wrongWayTime = 0.0f;
            p.bRacing = true;
            Show(p.flashText, false);
        }
        if (msg->id == MSG_RACE_START) {
            raceTime = 0.0f;
            Show(countdown, false);
            countdown->Hide();
        }
        break;
    case UIMSG_SHOW:
        raceTime = 0.0f;
        for (RaceHudPlayer& p : players) {
            p.lapTime = 0.0f;
            Show(p.flashText, false);
        }
        if (!IsShown(promptStrip)) {
            StartCountdown();
        }
        break;
    default:
        break;
    }
    return UIContainer::Message(msg);
}

// A block either runs its clocks or grows its flash text, never both in one frame. The lap time
// also needs lapCount to reach the current lap, so with a lapCount of 0 it stays at 0.
void RaceHud::UpdatePlayer(RaceHudPlayer& p) {
    if (p.bRacing && !IsShown(countdown)) {
        p.positionTimer += gUpdateTimeDelta;
        if (lapCount >= p.lapCounter->current) {
            p.lapTime += gUpdateTimeDelta;
        }
    } else if (IsShown(p.flashText)) {
        p.flashTime += gUpdateTimeDelta;
        SetScale(p.flashText, FlashScale(p.flashTime));
    }
}

// Prints the lines of both blocks, even a hidden one. The texts show these buffers, so nothing
// more is needed to update them.
void RaceHud::UpdateTexts() {
    char prefix[LINE_BUFFER];
    if (timeLimit <= 0.0f) {
        snprintf(prefix, sizeof prefix, "%s ", StringOr(STRING_RACE_TIME));
        RaceTime_Format(timeText, sizeof timeText, nullptr, prefix, raceTime);
        snprintf(prefix, sizeof prefix, "%s ", StringOr(STRING_BEST_LAP));
        RaceTime_Format(bestLapLine, sizeof bestLapLine, bestLapFraction, prefix, bestLap);
        QEFont* font = bestLapText->pFont;
        const f32 width = font ? font->CalcLength(bestLapLine) : 0.0f;
        // The fraction follows directly after the printed best lap, whose length varies: with that
        // text at x 60, scale 0.6 and length 200, it goes to 60 + 120 + 2 = 182. This replaces the
        // x set by SetScreenPositions and leaves y alone. Without a font the length counts as 0.
        bestLapFractionText->attributes.position.x =
            bestLapText->attributes.position.x + bestLapText->attributes.scale * width + 2.0f;
    } else {
        SetScale(totalTimeText, 1.0f);
        // The clock still counts up and only the display is turned round: a limit of 60 with 12.5
        // seconds gone prints 47.5.
        snprintf(prefix, sizeof prefix, "%s ", StringOr(STRING_TIME_LEFT));
        RaceTime_Format(timeText, sizeof timeText, nullptr, prefix, timeLimit - raceTime);
    }
    for (RaceHudPlayer& p : players) {
        RaceTime_Format(p.lapTimeLine, sizeof p.lapTimeLine, nullptr, nullptr, p.lapTime);
        snprintf(p.positionLine, sizeof p.positionLine, "%s", StringOr(PositionString(p.position)));
        // Blinks by the fraction of the time: shown at 1.3, hidden at 1.7, so 0.6 seconds on and
        // 0.4 off. At 1 or less nothing is changed here, and HideWarning does the hiding.
        if (p.wrongWayTime > 1.0f) {
            Show(p.warningText, p.wrongWayTime - floorf(p.wrongWayTime) < 0.6f);
        }
    }
}

// The clocks and the children all stand still while a cutscene plays. The race clock waits for the
// countdown to be hidden and runs while either block is racing, so it goes on after the first of
// two players finishes. The texts are printed last so that they show this frame's times.
void RaceHud::Update() {
    if (gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying()) {
        return;
    }
    UIContainer::Update();
    if (!IsShown(countdown) && (players[0].bRacing || players[1].bRacing)) {
        raceTime += gUpdateTimeDelta;
    }
    for (RaceHudPlayer& p : players) {
        UpdatePlayer(p);
    }
    UpdateTexts();
}

// Comparing with the stored setting means the layout is redone only after a change, and before the
// children are drawn in that frame.
void RaceHud::Draw(const RenderContext& ctx) {
    GameData* data = GetGameData();
    const bool bWide = data && data->GetGameSettings()->bWideScreen;
    if (bWide != bWideScreen) {
        SetScreenPositions(bWide);
    }
    UIContainer::Draw(ctx);
}

// This and the three functions after it do nothing when hud is null, so they can be called when
// there is no race HUD.
void Hud_RaceHud_ShowWrongWay(RaceHud* hud, int player) {
    if (hud) {
        hud->ShowWarning(player);
    }
}

void Hud_RaceHud_HideWrongWay(RaceHud* hud, int player) {
    if (hud) {
        hud->HideWarning(player);
    }
}

void Hud_RaceHud_ShowPickUp(RaceHud* hud, int kind, int player) {
    if (hud) {
        hud->ShowPickUp(kind, player);
    }
}

void Hud_RaceHud_HidePickUp(RaceHud* hud, int kind, int player) {
    if (hud) {
        hud->HidePickUp(kind, player);
    }
}
