/*
 * Fits event entries into the screen and purchase flow of ShopProp. UpdateTextItems fills the rows
 * and sets bCanBuy for the selected one, and SellNonStandardItem charges for it and sends the prop
 * a function-off message, which starts the closing. When the shop has closed, the base calls
 * SendRaceMessage, and that sends the chosen row's message. The row is read from topRow at each of
 * these steps, so it has to keep its value from the purchase until the message is sent.
 */
#include "game/props/shops/ArenaShop.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/files/Translation.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "framework/ui/UIElements.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"

namespace {

// Turns a missing translation into an empty string, so the result can go straight to snprintf and
// strstr.
const char* Text(int id) {
    const char* s = Translation_GetString(id);
    return s ? s : "";
}

} // namespace

void ArenaShopPropDescriptor::Init() {
    ShopPropDescriptor::Init();
    // Defaults for a type whose data gives no "RetryCost" or "SecondaryCost".
    retryCost = 250;
    secondaryCost = 500;
}

bool ArenaShopPropDescriptor::LoadLine(QEIniLine* line) {
    return ShopPropDescriptor::LoadLine(line) || line->LoadInt("RetryCost", &retryCost) ||
           line->LoadInt("SecondaryCost", &secondaryCost);
}

// ----------------------------------------------------------- arena shop

void ArenaShopProp::Init() {
    ShopProp::Init();
    for (s32& id : missionIds) {
        id = 0;
    }
    for (EventMessage& m : secondaryMessages) {
        m.Clear();
    }
}

bool ArenaShopProp::LoadLine(QEIniLine* line) {
    if (ShopProp::LoadLine(line)) {
        return true;
    }
    char key[16];
    for (int i = 0; i < MISSIONS; i++) {
        // Keys count from 01 and the array from 0, so "MissionID02" fills missionIds[1].
        snprintf(key, sizeof key, "MissionID%02d", i + 1);
        if (line->IsField(key)) {
            const char* s = nullptr;
            line->AsString(0, &s);
            int letter = s && s[0] ? (unsigned char)s[0] : 0;
            if (letter >= 'A' && letter <= 'Z') {
                letter = tolower(letter);
            }
            // Packs the id as its letter in the top byte and its number in the low 24 bits: "M123"
            // becomes 'm' and 123, or 0x6D00007B. The letter is lowered first so that both
            // spellings match. An empty value gives 0, which FindMission treats as no mission.
            missionIds[i] = letter ? (int)((u32)letter << 24 | ((u32)atoi(s + 1) & 0xFFFFFF)) : 0;
            return true;
        }
    }
    for (int i = 0; i < SECONDARIES; i++) {
        snprintf(key, sizeof key, "Secondary%02d", i + 1);
        if (secondaryMessages[i].LoadLine(line, key)) {
            return true;
        }
    }
    return false;
}

void ArenaShopProp::Resolve() { ShopProp::Resolve(); }

Mission* ArenaShopProp::FindMission(int row) const {
    // Rows count from 1. A row out of range or with an id of 0 gives null without a search.
    return row >= 1 && row <= MISSIONS && missionIds[row - 1] ? GetMissionData()->FindMission(missionIds[row - 1])
                                                               : nullptr;
}

bool ArenaShopProp::FirstCompleted() const {
    const Mission* m = FindMission(1);
    return m && m->completionCount > 0;
}

int ArenaShopProp::FirstPrice() const { return FirstCompleted() ? GetDesc()->retryCost : GetDesc()->cost; }

void ArenaShopProp::UpdateTextItems() {
    if (pItemsWidget) {
        // topRow runs from -2 to 0, so the widget's selection runs from 0 to 2.
        pItemsWidget->SetSelection(topRow + 2);
    }
    if (!FindMission(1)) {
        return;
    }
    const ArenaShopPropDescriptor* d = GetDesc();
    const int opals = GetGameData()->GetOpalCount();
    char text[64];
    const int price1 = FirstPrice();
    // This holds for row 1. Once the other rows are offered it is overwritten with their price
    // and, if row 1 is selected, put back below.
    bCanBuy = opals >= price1;
    SetRowColour(0, bCanBuy);
    snprintf(text, sizeof text, "%s %d", Text(TEXT_ROW1), price1);
    SetRowText(0, text);
    offerCount = 1;
    ShowArrows(false);
    if (FirstCompleted()) {
        bCanBuy = opals >= d->secondaryCost;
        SetRowColour(1, bCanBuy);
        SetRowColour(2, bCanBuy);
        snprintf(text, sizeof text, "%s %d", Text(TEXT_ROW2), d->secondaryCost);
        SetRowText(1, text);
        snprintf(text, sizeof text, "%s %d", Text(TEXT_ROW3), d->secondaryCost);
        SetRowText(2, text);
        offerCount = 3;
        SetArrow(pDownArrow, topRow < 0);
        SetArrow(pUpArrow, topRow > -2);
        // bCanBuy must end as the answer for the selected row. With 300 opals, a retry cost of 250
        // and a secondary cost of 500, rows 2 and 3 set it to false, and selecting row 1 makes it
        // true again.
        if (topRow == -2) {
            bCanBuy = opals >= price1;
        }
    }
    if (UIText* t = pRowTexts[ROWS - 1]) {
        // The last text row serves as the reward line and is drawn at three quarters of its size.
        t->attributes.flags |= UIATTR_SCALE;
        t->attributes.scale = 0.75f;
    }
    // A row naming no mission record shows no reward line.
    const Mission* m = FindMission(SelectedRow());
    if (!m) {
        SetRowText(ROWS - 1, nullptr);
    } else if (m->completionCount == 0 && m->rewardFirstPass == 0) {
        SetRowText(ROWS - 1, Text(TEXT_NO_REWARD));
    } else {
        const char* format = Text(TEXT_REWARD);
        // The reward text is data: its first "%d" takes the reward.
        const char* slot = strstr(format, "%d");
        if (slot) {
            // The text is cut at "%d" and joined around the number instead of being used as a
            // format, so other percent signs in the data do no harm. "Win %d opals" with a reward
            // of 50 gives "Win 50 opals".
            snprintf(text, sizeof text, "%.*s%d%s", (int)(slot - format), format, m->GetReward(), slot + 2);
        } else {
            snprintf(text, sizeof text, "%s %d", format, m->GetReward());
        }
        SetRowText(ROWS - 1, text);
    }
}

void ArenaShopProp::SellNonStandardItem() {
    const int row = SelectedRow();
    const int price = row == 1 ? FirstPrice() : GetDesc()->secondaryCost;
    PXSound_Play(SOUND_PURCHASE);
    GetGameData()->header.opalCount -= price;
    // Starts the base shop's closing; the event's message is sent when that is over.
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
}

bool ArenaShopProp::SendRaceMessage() {
    const int row = SelectedRow();
    if (row == 1) {
        return ShopProp::SendRaceMessage();
    }
    // Rows 2 and 3 map to secondaryMessages 0 and 1. Nothing is sent when the player just left or
    // the level tour runs, and false then lets the normal level music return.
    if ((row == 2 || row == 3) && !bLeaving && !LevelTourRunning()) {
        secondaryMessages[row - 2].Send(this, 0);
        return true;
    }
    return false;
}

// ----------------------------------------------------------- run shop

void RadizuRunShop::Init() {
    ShopProp::Init();
    secondaryMessage.Clear();
}

bool RadizuRunShop::LoadLine(QEIniLine* line) {
    return ShopProp::LoadLine(line) || secondaryMessage.LoadLine(line, "Secondary");
}

void RadizuRunShop::UpdateTextItems() {
    if (pItemsWidget) {
        pItemsWidget->SetSelection(topRow + 2);
    }
    // Both rows are free, so no opal count is compared and none is taken on the sale.
    bCanBuy = true;
    SetRowText(0, Text(TEXT_ROW1));
    SetRowText(1, Text(TEXT_ROW2));
    offerCount = 2;
    ShowArrows(false);
}

void RadizuRunShop::SellNonStandardItem() {
    PXSound_Play(SOUND_PURCHASE);
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
}

bool RadizuRunShop::SendRaceMessage() {
    // The same mapping as ArenaShopProp::SelectedRow: a topRow of -2 is the first row, whose
    // message is the base shop's.
    if (topRow + 3 == 1) {
        return ShopProp::SendRaceMessage();
    }
    // The second row's run starts however the player left.
    secondaryMessage.Send(this, 0);
    bLeaving = false;
    return true;
}
