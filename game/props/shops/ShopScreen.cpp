// The shop's screen: built from "shop%02d.ui", the list of offers sorted by
// price with the selection in the middle row, the yes/no purchase dialog,
// the money shown and paid (opals, or orbs when the screen shows an orb),
// and the item information screen.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/props/shops/ShopProp.h"
#include "game/props/shops/ShopServices.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(ShopItemScreen, "ShopItemScreen", &UIScreen::descriptor);

namespace {

// Rows count from 0, so MIDDLE_ROW is the third row down. The two TEXT_BOX values bound the box
// states in which UpdateText lets the shop's contents fade in.
enum {
    ORB_RECORD = 3,
    TEXT_BOX_WAITING = 8,
    TEXT_BOX_LINES_IN = 4,
    MIDDLE_ROW = 2,
    ROW_TEXT_SCALED = UIATTR_SCALE,
};

const float kBoxWidth = 192.0f;
const float kBoxHeight = 369.0f;
const float kBoxX = 160.0f;
const float kBoxY = -15.0f;
const float kIdleSeconds = 10.0f;
const float kIdleSpread = 20.0f;
const char kUnknownItem[] = "?????? ????";

// A missing box or an unfilled service entry reports the waiting state. Callers test for "not 0"
// or for 4 to 8, so input and fading still work without a real box.
int TextBoxState(UIObject* box) {
    return box && gShopServices.TextBoxState ? gShopServices.TextBoxState(box) : TEXT_BOX_WAITING;
}

// The box's type is registered by name from elsewhere, so it is looked up at run time instead of
// by ui_cast. An unregistered name or a null object gives false.
bool IsTextBox(UIObject* o) {
    const UIObjectDescriptor* d = UIObjectDescriptor::FindByName("ControlTextBox");
    return o && d && d->IsTypeOf(o);
}

// A null parent gives null, so lookups can be chained through containers that may be absent and
// only the last result tested.
template <class T> T* Child(UIContainer* parent, const char* name) {
    return parent ? ui_cast<T*>(parent->FindChild(name)) : nullptr;
}

void Show(UIObject* o, bool bShow) {
    if (o) {
        o->SendMessage(bShow ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

const char* Text(int id) {
    const char* s = Translation_GetString(id);
    return s ? s : "";
}

bool PreconditionMet(const Item* item) { return item->primary.Met(); }

// A negative maximum means no limit. With a maximum of 3, the counts 0 to 2 pass and 3 is sold
// out.
bool BelowMaximum(const Item* item) {
    return item->maxNumPurchased < 0 || item->numPurchased < item->maxNumPurchased;
}

// The top row of a list of count offers: -2 (the first offer in the middle
// row) up to count - 3 (the last in the middle row); -2 for a short list.
int ClampTopRow(int top, int count) { return std::max(-2, std::min(top, count - 3)); }

} // namespace

// ----------------------------------------------------------- building

bool ShopProp::BuildScreen() {
    // Returning false means the screen can't be used, but whatever was created or found by then
    // stays in the members.
    pUISystem = (UISystem*)UISystem::descriptor.CreateInstance();
    if (!pUISystem) {
        return false;
    }
    char file[16];
    snprintf(file, sizeof file, "shop%02d.ui", GetDesc()->GetShopNumber());
    if (pUISystem->Load(file, nullptr)) {
        pShopScreen = ui_cast<UIScreen*>(pUISystem->FindChild("Shop Screen"));
        pShopContainer = ui_cast<UIContainer*>(pUISystem->FindChild("Shop"));
        if (UIObject* prompt = Child<UIContainer>(pShopContainer, "Prompt")) {
            prompt->SendMessage(UIMSG_RESET);
        }
        if (ShopItemScreen* info = ui_cast<ShopItemScreen*>(pUISystem->FindChild("ItemInfo"))) {
            // Has to be set before pUISystem->Resolve() below, because ShopItemScreen::Resolve
            // finds the prompt through this pointer and skips the search when it is null.
            info->pShopContainer = pShopContainer;
            pItemScreen = info;
        }
        pUISystem->Resolve();
        pUISystem->LoadResources();
        if (pShopScreen) {
            pUISystem->PushScreen(pShopScreen);
        }
    }
    if (!pShopScreen) {
        return false;
    }
    const ShopPropDescriptor* d = GetDesc();
    if (UIModel* background = Child<UIModel>(pShopContainer, "Shop BackGround")) {
        if (Model* m = background->GetModel()) {
            m->flags |= 0x10;
        }
        // The current view is a global: it is set just around the cloth reset and cleared straight
        // after.
        View::pCurrentView = &ShopPropDescriptor::view;
        background->ResetCloth();
        View::pCurrentView = nullptr;
        Tools_EnableWideScreen(&ShopPropDescriptor::view, GetGameData()->header.settings.bWideScreen != 0);
    }
    fadeAlpha = 0.0f;
    UIObject* box = pShopScreen->FindChild("BlueBox");
    pTextBox = IsTextBox(box) ? box : nullptr;
    if (pTextBox && gShopServices.TextBoxSetUp) {
        gShopServices.TextBoxSetUp(pTextBox, &textBoxParams, kBoxWidth, kBoxHeight, kBoxX, kBoxY);
    }
    pStuff = Child<UIContainer>(pShopScreen, "Stuff");
    if (!pStuff) {
        return false;
    }
    // The contents start invisible, matching fadeAlpha. UpdateText raises both together once the
    // box has its lines in.
    pStuff->attributes.colour.w = 0.0f;
    if (Child<UIImage>(pStuff, "Orb")) {
        bPayWithOpals = false;
    }
    pCurrencyText = Child<UIText>(pStuff, "Opal Count");
    if (pCurrencyText) {
        pCurrencyText->UseText(nullptr);
    }
    pItemsWidget = Child<UIButtonGroup>(pStuff, "ItemsB");
    bool bRows = pItemsWidget != nullptr;
    // Row i uses "Button(i+1)" and, inside it, "B(i+1)Text", so row 0 is Button1 with B1Text. The
    // loop ends at the first missing text, and bRows then makes the whole build fail.
    for (int i = 0; i < ROWS && bRows; i++) {
        char name[16];
        snprintf(name, sizeof name, "Button%d", i + 1);
        UIContainer* button = Child<UIContainer>(pItemsWidget, name);
        snprintf(name, sizeof name, "B%dText", i + 1);
        pRowTexts[i] = Child<UIText>(button, name);
        bRows = pRowTexts[i] != nullptr;
    }
    pUpArrow = Child<UIImage>(pStuff, "UpArrow");
    pDownArrow = Child<UIImage>(pStuff, "DownArrow");
    if (d->shopType != 0) {
        ShowArrows(false);
    }
    bConfirmSelected = false;
    pPurchaseGroup = Child<UIContainer>(pStuff, "PurchaseGroup");
    // Found through pPurchaseGroup, so a non-null button group proves the purchase group exists
    // too. The final test relies on this, and UpdateControls and UpdateText use pPurchaseGroup
    // without checking it.
    pPurchaseButtons = Child<UIButtonGroup>(pPurchaseGroup, "ButtonGroup");
    if (pPurchaseButtons) {
        // Button 0 is "no" and button 1 is "yes": UpdateControls confirms a purchase only on
        // selection 1.
        pPurchaseButtons->SetSelection(0);
    }
    Show(pPurchaseGroup, false);
    if (UIText* question = Child<UIText>(pPurchaseGroup, "PurchaseText")) {
        const int id = d->shopType == 1 ? TEXT_PURCHASE_TYPE1
                       : d->shopType == 2 ? TEXT_PURCHASE_TYPE2
                       : d->shopType == 3 ? TEXT_PURCHASE_TYPE3
                                          : -1;
        // Other shop types get -1 and keep the question the screen file gave them.
        if (id >= 0) {
            question->UseText(nullptr);
            question->stringId = id;
        }
    }
    // The controls need every one of these: without them the player could
    // not leave.
    return pTextBox && bRows && pUpArrow && pDownArrow && pPurchaseButtons;
}

// Leaves an empty list when the shop has no record. The starting topRow of -2 puts offer 0 in the
// middle row, since the middle row shows offer topRow + 2.
void ShopProp::BuildItemList() {
    bAutosaveOnExit = false;
    offerCount = 0;
    shopItemCount = 0;
    topRow = -2;
    pItemList = nullptr;
    const Shop* shop = GetMissionData()->FindShop(GetDesc()->shopId);
    if (!shop) {
        return;
    }
    shopItemCount = shop->itemCount;
    // Only type 0 sells from a list. For the other types pItemList stays null, which
    // UpdateTextItems treats as no offers.
    if (GetDesc()->shopType == 0 && shopItemCount > 0) {
        pItemList = (Item**)TopAlloc((int)sizeof(Item*) * shopItemCount);
        if (!pItemList) {
            shopItemCount = 0;
            return;
        }
        // Copies the pointers and not the items: a purchase counted through this list changes the
        // same Item the shop's record points to.
        memcpy(pItemList, shop->items, sizeof(Item*) * shopItemCount);
    }
}

// ----------------------------------------------------------- helpers

void* ShopProp::TopAlloc(int bytes) {
    // Without a main heap this falls back to the non-throwing new, so the callers' null tests
    // cover that path as well. Blocks must go back through TopFree, which works out where they
    // came from.
    QEHeap* heap = QEHeap::Main();
    return heap ? heap->TAlloc(bytes, __FILE__, __LINE__, true) : ::operator new((size_t)bytes, std::nothrow);
}

void ShopProp::TopFree(void* block) {
    QEHeap* heap = QEHeap::Main();
    if (!block) {
        return;
    }
    // Asks the heap whether it owns the block instead of assuming so, because TopAlloc may have
    // used operator new.
    if (heap && heap->ExistsInHeap(block)) {
        heap->TFree(block, __FILE__, __LINE__);
    } else {
        ::operator delete(block);
    }
}

int ShopProp::Money() const {
    return bPayWithOpals ? GetGameData()->GetOpalCount() : GetGameData()->GetCollectedAvailable(ORB_RECORD);
}

// Full white for an offer that can be bought, half grey otherwise; alpha stays 1 because the fade
// is applied to the parent pStuff.
void ShopProp::SetRowColour(int row, bool bCan) {
    if (UIText* t = pRowTexts[row]) {
        const float c = bCan ? 1.0f : 0.5f;
        t->attributes.colour = QEVector4{c, c, c, 1.0f};
    }
}

// Null text empties the row. Other text is first copied to the row's own member buffer, because
// UpdateTextItems passes a local array that it reuses for the next row; text longer than the
// buffer is cut.
void ShopProp::SetRowText(int row, const char* text) {
    if (UIText* t = pRowTexts[row]) {
        if (!text) {
            t->UseText(nullptr);
            return;
        }
        snprintf(rowBuffers[row], sizeof rowBuffers[row], "%s", text);
        t->stringId = -1;
        t->UseText(rowBuffers[row]);
    }
}

void ShopProp::ShowRows(bool bShow) {
    for (UIText* t : pRowTexts) {
        Show(t, bShow);
    }
}

void ShopProp::SetArrow(UIImage* arrow, bool bShow) { Show(arrow, bShow); }

void ShopProp::ShowArrows(bool bShow) {
    SetArrow(pUpArrow, bShow);
    SetArrow(pDownArrow, bShow);
}

// Shows both arrows for a type 0 shop. The next UpdateTextItems, which runs again once the dialog
// is hidden, takes away the one that has nowhere to go. bConfirmSelected is left alone, as opening
// the dialog resets it.
void ShopProp::CloseDialog() {
    ShowRows(true);
    if (GetDesc()->shopType == 0) {
        ShowArrows(true);
    }
    Show(pPurchaseGroup, false);
}

// ----------------------------------------------------------- controls

void ShopProp::UpdateControls() {
    // Also stops the controls while the item information screen is on top, since it is then the
    // current screen.
    if (!pUISystem || !pShopScreen || pUISystem->GetCurrentScreen() != pShopScreen || bClosing || bLeaving) {
        return;
    }
    UIInputTracker* input = UIInput(-1);
    const ShopPropDescriptor* d = GetDesc();
    const bool bSelect = input->WasPressed(FE_SELECT);
    const bool bBack = input->WasPressed(FE_CANCEL);
    const bool bInfo = input->WasPressed(FE_ITEM_INFO);
    if (UIControls_AnyButtonPressed()) {
        // Any button puts the idle chatter off by a random 10 to 30 seconds.
        idleChatterTimer = kIdleSeconds + QERand_Float(0.0f, kIdleSpread);
    }
    const bool bDialog = pPurchaseGroup && pPurchaseGroup->bVisible;
    if (!bDialog) {
        const bool bUp = UIControls_DirectionPressed(FE_UP, -1);
        const bool bDown = UIControls_DirectionPressed(FE_DOWN, -1);
        if (bUp) {
            topRow--;
            // With no selected item, UpdateTextItems takes the new one from topRow; otherwise it
            // would scroll back to the old item. Until it runs, a select or info press in this
            // same update finds no item and does nothing in a type 0 shop.
            pSelectedItem = nullptr;
        }
        if (bDown) {
            topRow++;
            pSelectedItem = nullptr;
        }
        const int moved = topRow;
        topRow = ClampTopRow(topRow, offerCount);
        // The sound plays only if the clamp left the step standing. With 5 offers topRow runs from
        // -2 to 2: pressing down at 2 gives 3, which is clamped back to 2 in silence.
        if ((bUp || bDown) && moved == topRow) {
            PXSound_Play(SOUND_MOVE);
        }
    } else {
        if (UIControls_DirectionPressed(FE_LEFT, -1) || UIControls_DirectionPressed(FE_RIGHT, -1)) {
            PXSound_Play(SOUND_MOVE);
            // Flips between buttons 0 and 1, so left and right do the same.
            pPurchaseButtons->SetSelection(1 - pPurchaseButtons->GetSelection());
        } else if (bSelect && pPurchaseButtons->GetSelection() == 0) {
            PXSound_Play(SOUND_REFUSE);
            CloseDialog();
            // Leaves at once: with the dialog now hidden, the same select press would otherwise
            // reach the purchase block below and could open it again.
            return;
        }
        bConfirmSelected = pPurchaseButtons->GetSelection() == 1;
    }
    // Handles select in the order refuse, open, decline, buy. bCanBuy comes from the last
    // UpdateTextItems, which doesn't run while the dialog is open, so the answer applies to the
    // offer the dialog was opened for.
    if (bSelect && (pSelectedItem || d->shopType != 0) && TextBoxState(pTextBox) != 0) {
        const bool bShown = pPurchaseGroup->bVisible;
        if (!bCanBuy) {
            // An item whose precondition isn't met gives no reaction at all. A sold-out one gives
            // only the sound, and one refused for another reason, such as too little money, also
            // gets the keeper's cutscene.
            if (d->shopType != 0 || PreconditionMet(pSelectedItem)) {
                PXSound_Play(SOUND_REFUSE);
                if (d->shopType != 0 || BelowMaximum(pSelectedItem)) {
                    PlayCutscene(CS_REFUSE);
                }
            }
        } else if (!bShown) {
            PXSound_Play(SOUND_OPEN_DIALOG);
            ShowRows(false);
            ShowArrows(false);
            pPurchaseGroup->SendMessage(UIMSG_SHOW);
            pPurchaseGroup->SendMessage(UIMSG_RESET);
            pPurchaseGroup->SendMessage(UIMSG_ENABLE);
            // Every dialog opens on "no", as the first one did.
            pPurchaseButtons->SetSelection(0);
            bConfirmSelected = false;
        } else if (!bConfirmSelected) {
            CloseDialog();
        } else {
            CloseDialog();
            if (d->shopType == 0) {
                PlayCutscene(CS_PURCHASE);
                if (Item* item = pSelectedItem) {
                    bAutosaveOnExit = true;
                    // Read before numPurchased goes up, so the player pays the price the row
                    // showed even if the cost depends on the count.
                    const int price = item->GetCost();
                    if (bPayWithOpals) {
                        GetGameData()->header.opalCount -= price;
                    } else {
                        GetGameData()->AddCollectedUsed(ORB_RECORD, price);
                    }
                    item->numPurchased++;
                    PXSound_Play(SOUND_PURCHASE);
                }
            } else {
                SellNonStandardItem();
            }
        }
    }
    // Runs after the dialog may have opened or closed above, so the hints match its new state:
    // up/down for the list, left/right for the two buttons.
    if (UIContainer* prompt = Child<UIContainer>(pShopContainer, "Prompt")) {
        if (d->shopType != 0 && !pSelectedItem) {
            Show(prompt->FindChild("Circle"), false);
        }
        const bool bDialogNow = pPurchaseGroup->bVisible;
        Show(prompt->FindChild("UpDown"), !bDialogNow);
        Show(prompt->FindChild("LeftRight"), bDialogNow);
        prompt->SendMessage(UIMSG_RESET);
    }
    // The precondition test keeps an item shown as unknown from revealing its name and description
    // here.
    if (bInfo && pItemScreen && pSelectedItem && PreconditionMet(pSelectedItem) && TextBoxState(pTextBox) != 0) {
        PlayCutscene(CS_ITEM_INFO);
        // Set before the push, because ShopItemScreen::OnEnter takes its texts from pItem.
        static_cast<ShopItemScreen*>(pItemScreen)->pItem = pSelectedItem;
        pUISystem->PushScreen(pItemScreen);
    }
    // With the dialog open, back only closes it. Otherwise bLeaving blocks further input and makes
    // UpdateText fade out, while the message starts the switch-off.
    if (bBack) {
        if (!pPurchaseGroup->bVisible) {
            bLeaving = true;
            SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        } else {
            CloseDialog();
        }
    }
}

// ----------------------------------------------------------- texts

void ShopProp::UpdateText() {
    const ShopPropDescriptor* d = GetDesc();
    // A type 0 shop without offers stops here, so its contents never fade in. The other types have
    // no item list and go on.
    if (!pTextBox || (shopItemCount <= 0 && d->shopType == 0)) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    if (bClosing || bLeaving) {
        // fadeAlpha moves by the elapsed time and stays within 0 to 1, so a full fade takes one
        // second. Fading out takes the text box along; fading in leaves the box's alpha alone.
        fadeAlpha = std::max(fadeAlpha - dt, 0.0f);
        pStuff->attributes.colour.w = fadeAlpha;
        pTextBox->attributes.colour.w = fadeAlpha;
    } else {
        const int s = TextBoxState(pTextBox);
        if (s >= TEXT_BOX_LINES_IN && s <= TEXT_BOX_WAITING) {
            fadeAlpha = std::min(fadeAlpha + dt, 1.0f);
            pStuff->attributes.colour.w = fadeAlpha;
        }
    }
    if (pCurrencyText) {
        if (bPayWithOpals) {
            snprintf(currencyBuffer, sizeof currencyBuffer, "$%d", GetGameData()->GetOpalCount());
        } else {
            snprintf(currencyBuffer, sizeof currencyBuffer, "%d", GetGameData()->GetCollectedAvailable(ORB_RECORD));
        }
        pCurrencyText->stringId = -1;
        pCurrencyText->UseText(currencyBuffer);
    }
    // The rows stand still while the dialog is open, which also holds pSelectedItem and bCanBuy
    // steady until the player answers.
    if (!pPurchaseGroup->bVisible) {
        UpdateTextItems();
    }
}

void ShopProp::FormatBestTime(float seconds, char* out, int size) {
    char time[32];
    // Written as a negated "less than" so that a NaN also ends up as dashes, along with
    // NO_RACE_TIME and anything above it.
    if (!(seconds < LevelData::NO_RACE_TIME)) {
        snprintf(time, sizeof time, "-:--.--");
    } else {
        const float t = seconds > 0.0f ? seconds : 0.0f;
        const int whole = (int)t;
        // Minutes stop at 99 while the seconds keep counting: 6065 seconds shows as 99:05.
        const int minutes = std::min(whole / 60, 99);
        char fraction[32];
        // "%02f" prints six decimals, and the copy below takes the point and two digits after the
        // leading 0. For 83.25 seconds the fraction is "0.250000", the copy ".25" and the result
        // "01:23.25"; further digits are dropped, not rounded.
        snprintf(fraction, sizeof fraction, "%02f", t - (float)whole);
        char hundredths[4] = {0};
        memcpy(hundredths, fraction + 1, 3);
        snprintf(time, sizeof time, "%02d:%02d%s", minutes, whole % 60, hundredths);
    }
    // Text 339 is data: its first "%s" takes the time, and nothing else of
    // it is read as a format.
    const char* format = Text(TEXT_TIME_FORMAT);
    const char* slot = strstr(format, "%s");
    if (slot) {
        // Joins the part before the slot, the time and the part after it: "Best %s!" becomes "Best
        // 01:23.25!". Without a slot the time follows the text after a space, or stands alone if
        // the text is empty.
        snprintf(out, size, "%.*s%s%s", (int)(slot - format), format, time, slot + 2);
    } else {
        snprintf(out, size, "%s%s%s", format, format[0] ? " " : "", time);
    }
}

// Refills the rows and with them sets offerCount, bCanBuy and, for a list, pSelectedItem, which
// UpdateControls then works from.
void ShopProp::UpdateTextItems() {
    const ShopPropDescriptor* d = GetDesc();
    char text[64];
    if (d->shopType == 1) {
        if (pItemsWidget) {
            pItemsWidget->SetSelection(0);
        }
        // Compares opals whatever bPayWithOpals says, because SellNonStandardItem takes the fee in
        // opals.
        bCanBuy = GetGameData()->GetOpalCount() >= d->cost;
        SetRowColour(0, bCanBuy);
        snprintf(text, sizeof text, "%s %d", Text(TEXT_RACE_ENTRY), d->cost);
        SetRowText(0, text);
        // One offer makes ClampTopRow hold topRow at -2, so up and down move nothing in this kind
        // of shop.
        offerCount = 1;
        const int medals[2][2] = {{TEXT_RACE_SILVER, 1000}, {TEXT_RACE_GOLD, 1500}};
        for (int k = 0; k < 2; k++) {
            if (UIText* t = pRowTexts[2 + k]) {
                t->attributes.flags |= ROW_TEXT_SCALED;
                t->attributes.scale = 0.75f;
            }
            snprintf(text, sizeof text, "%s %d", Text(medals[k][0]), medals[k][1]);
            SetRowText(2 + k, text);
        }
        if (d->raceLevel[0]) {
            ShowArrows(false);
            LevelInfo* level = Level::GetLevelByName(d->raceLevel);
            LevelData* data = level ? GetGameData()->GetLevelData(level->index) : nullptr;
            // An unknown level or one without data counts as having no race time and shows dashes.
            FormatBestTime(data ? data->bestRaceTime : LevelData::NO_RACE_TIME, text, sizeof text);
            SetRowText(4, text);
        }
        return;
    }
    if (pItemsWidget) {
        // The highlight stays on the middle row and the offers scroll past it.
        pItemsWidget->SetSelection(MIDDLE_ROW);
    }
    const int count = pItemList ? shopItemCount : 0;
    Item** sorted = nullptr;
    if (count > 0) {
        // A scratch array for this one call: pItemList keeps the record's order and the sort sees
        // the current prices. If the allocation fails, offerCount is 0 and the rows are emptied.
        sorted = (Item**)TopAlloc((int)sizeof(Item*) * count);
    }
    offerCount = sorted ? count : 0;
    if (sorted) {
        memcpy(sorted, pItemList, sizeof(Item*) * count);
        // An exchange sort by the current price: few items, and equal prices
        // keep the record's order as the shop always showed them.
        for (int i = 0; i < count; i++) {
            for (int j = i + 1; j < count; j++) {
                if (sorted[j]->GetCost() < sorted[i]->GetCost()) {
                    std::swap(sorted[i], sorted[j]);
                }
            }
        }
    }
    int first = topRow;
    for (int i = 0; i < offerCount; i++) {
        // Keeps the selection on the same item when prices change the order. If it is now at index
        // 4 of 6, first becomes 2 and row 2 shows it again. Since i is a valid index, i - 2
        // already lies in the clamp's range.
        if (sorted[i] == pSelectedItem) {
            topRow = ClampTopRow(i - 2, offerCount);
            first = i - 2;
            break;
        }
    }
    const int money = Money();
    for (int k = 0; k < ROWS; k++) {
        const int j = first + k;
        // The rows above the first offer and below the last are emptied. With topRow -2 those are
        // rows 0 and 1.
        if (j < 0 || j >= offerCount) {
            SetRowText(k, nullptr);
            continue;
        }
        Item* item = sorted[j];
        const bool bCan = item->CanPurchase(money);
        if (k == MIDDLE_ROW) {
            pSelectedItem = item;
            bCanBuy = bCan;
        }
        SetRowColour(k, bCan);
        const char* title = Text(item->GetTitleID());
        // Tested before the sold-out case, so an item with an unmet precondition shows neither its
        // title nor its price.
        if (!PreconditionMet(item)) {
            SetRowText(k, kUnknownItem);
        } else if (!BelowMaximum(item)) {
            snprintf(text, sizeof text, "%s %s", title, Text(TEXT_SOLD_OUT));
            SetRowText(k, text);
        } else {
            snprintf(text, sizeof text, bPayWithOpals ? "%s $%d" : "%s %d", title, item->GetCost());
            SetRowText(k, text);
        }
    }
    TopFree(sorted);
    const int last = first + 5;
    // The down arrow shows while first is at most offerCount - 4, one short of the last position,
    // and the up arrow from first -1 on. With 10 offers first runs from -2 to 7: at -2 only down
    // shows, at 7 only up, and both in between.
    SetArrow(pDownArrow, last >= 2 && last <= offerCount + 1);
    SetArrow(pUpArrow, last >= 4);
}

// Doesn't check the money itself: UpdateControls calls it only when bCanBuy is set and the dialog
// was confirmed. The sale also ends the visit, with the same message that backing out sends.
void ShopProp::SellNonStandardItem() {
    PXSound_Play(SOUND_PURCHASE);
    GetGameData()->header.opalCount -= GetDesc()->cost;
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
}

// ----------------------------------------------------------- item screen

void ShopItemScreen::Init() {
    UIScreen::Init();
    // Set after the base's Init so that this class's descriptor is the one that remains.
    pDescriptor = &descriptor;
    pTextBox = nullptr;
    pItemName = pItemDesc = nullptr;
    pItem = nullptr;
    pShopContainer = nullptr;
    pPrompt = nullptr;
    pUpDown = pCircle = nullptr;
    params.Init();
    params.responseType = 4;
}

void ShopItemScreen::Resolve() {
    UIScreen::Resolve();
    pItemName = ui_cast<UIText*>(FindChild("ItemName"));
    pItemDesc = ui_cast<UIText*>(FindChild("ItemDesc"));
    if (pShopContainer) {
        pPrompt = ui_cast<UIContainer*>(pShopContainer->FindChild("Prompt"));
        pUpDown = pPrompt ? pPrompt->FindChild("UpDown") : nullptr;
        pCircle = pPrompt ? pPrompt->FindChild("Circle") : nullptr;
        if (pPrompt) {
            pPrompt->SendMessage(UIMSG_RESET);
        }
    }
    params.Init();
    // Has to follow params.Init() each time, as it does in Init, so that the value isn't lost to
    // the reset.
    params.responseType = 4;
}

// The texts are set on each entry because one screen serves all items, with UpdateControls
// choosing pItem just before. A null item leaves the texts as they were.
void ShopItemScreen::OnEnter() {
    UIScreen::OnEnter();
    if (pItem) {
        for (UIText* t : {pItemName, pItemDesc}) {
            if (t) {
                t->UseText(nullptr);
                t->stringId = t == pItemName ? pItem->GetTitleID() : pItem->GetDescriptionID();
            }
        }
    }
    // Hides the shop's hints while this screen is up; OnExit shows them again, so the two must
    // stay paired.
    Show(pCircle, false);
    Show(pUpDown, false);
    if (pPrompt) {
        pPrompt->SendMessage(UIMSG_RESET);
    }
    UIObject* box = FindChild("BlueBox");
    pTextBox = IsTextBox(box) ? box : nullptr;
    if (pTextBox) {
        if (gShopServices.TextBoxSetUp) {
            gShopServices.TextBoxSetUp(pTextBox, &params, kBoxWidth, kBoxHeight, kBoxX, kBoxY);
        }
        // Comes after the set-up, so the box goes straight to waiting with its parameters and size
        // in place.
        if (gShopServices.TextBoxShowNow) {
            gShopServices.TextBoxShowNow(pTextBox);
        }
    }
}

void ShopItemScreen::Update() {
    UIScreen::Update();
    if (pTextBox && gShopServices.TextBoxSetWideScreen) {
        gShopServices.TextBoxSetWideScreen(pTextBox, GetGameData()->header.settings.bWideScreen != 0);
    }
    UIInputTracker* input = UIInput(-1);
    if (input->WasPressed(FE_SELECT) || input->WasPressed(FE_CANCEL)) {
        if (UIObject* root = GetRoot()) {
            // The screen doesn't remove itself: it asks the root to pop it, and the shop's
            // controls run again once their screen is current.
            root->SendMessage(UIMSG_POP_SCREEN);
        }
    }
}

// Shows the up/down hint without regard to the dialog; the next UpdateControls that gets as far as
// the prompt corrects it.
void ShopItemScreen::OnExit() {
    UIScreen::OnExit();
    Show(pCircle, true);
    Show(pUpDown, true);
    if (pPrompt) {
        pPrompt->SendMessage(UIMSG_RESET);
    }
}

void ShopItemScreen::Deinit() {
    params.Deinit();
    UIContainer::Deinit();
}
