// The level objectives' clock and counter (gHudServices' objective
// entries): the HUD kit's clock, "current/total" counter and picture row,
// made where the objectives place them and shown in the HUD's centre.
#include "game/hud/ObjectiveHud.h"

#include "framework/ui/UIElements.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudMeters.h"
#include "game/hud/HudTimers.h"

namespace {

// The kinds of the made items, told apart by their descriptors.
bool IsTimer(const UIObject* o) { return o && o->pDescriptor == &HudTimer::descriptor; }
// Descriptors are compared by address, so an item of a class derived from this one does not match,
// and null gives false.
bool IsNumbers(const UIObject* o) { return o && o->pDescriptor == &CurrentOfTotalCounter::descriptor; }
bool IsPictures(const UIObject* o) { return o && o->pDescriptor == &ImageArrayCounter::descriptor; }

// The item comes back loaded but in no HUD list: ItemShow puts it on screen and ItemDestroy
// releases it.
UIObject* TimerCreate() {
    UIObject* t = HudItem_CreateChild(&HudTimer::descriptor, 2, 230.0f, 60.0f, 0.0f, 0.0f, 0);
    t->LoadResources();
    return t;
}

void TimerStart(UIObject* timer, float seconds) {
    if (IsTimer(timer)) {
        static_cast<HudTimer*>(timer)->StartTimer(seconds, 0.0f);
    }
}

// Steps the clock first and then reads it, so the returned time includes this step. Null or
// another kind of item reads as 0.
float TimerUpdate(UIObject* timer) {
    if (!IsTimer(timer)) {
        return 0.0f;
    }
    timer->Update();
    return static_cast<HudTimer*>(timer)->GetCurrentTime();
}

// Type 1 makes the number counter, type 2 the picture row, and another type gives null, which the
// functions below accept.
UIObject* CounterCreate(int type, const char* material, int goal, bool bCountDown) {
    if (type == 1) {
        CurrentOfTotalCounter* c =
            (CurrentOfTotalCounter*)HudItem_CreateChild(&CurrentOfTotalCounter::descriptor, 35, 320.0f, 442.0f, 0.0f,
                                                        0.0f, 0);
        c->icon->textureName = material;
        // With goal 5, counting down starts at current 5 and total 0, while counting up sets the
        // total to 5 and leaves the current value as created.
        if (bCountDown) {
            c->SetCurrent(goal);
            c->SetTotal(0);
            c->SetSeparator("");
        } else {
            c->SetTotal(goal);
        }
        c->LoadResources();
        return c;
    }
    if (type == 2) {
        ImageArrayCounter* c = (ImageArrayCounter*)ImageArrayCounter::descriptor.CreateInstance();
        c->InitImages(material, goal);
        c->LoadResources();
        return c;
    }
    return nullptr;
}

// The kind decides where the value goes. The Update at the end runs at once for both counters;
// other items are left untouched.
void CounterSet(UIObject* counter, int value) {
    if (IsNumbers(counter)) {
        static_cast<CurrentOfTotalCounter*>(counter)->SetCurrent(value);
    } else if (IsPictures(counter)) {
        static_cast<ImageArrayCounter*>(counter)->count = value;
    } else {
        return;
    }
    counter->Update();
}

void ItemSetAlpha(UIObject* item, float alpha) {
    if (item) {
        item->attributes.colour.w = alpha;
    }
}

// Hiding takes the item off the HUD's list but keeps it alive with its resources, so it can be
// shown again.
void ItemShow(UIObject* item, bool bShow) {
    if (!item) {
        return;
    }
    if (bShow) {
        Hud_AddItem(item, HUD_CENTRE);
    } else {
        Hud_RemoveItem(item);
    }
}

void ItemDestroy(UIObject* item) {
    if (!item) {
        return;
    }
    // Leaves the HUD first, so that its list does not keep a pointer to a destroyed item; the
    // resources go before the object itself.
    Hud_RemoveItem(item);
    item->FreeResources();
    item->Destroy();
}

} // namespace

void ObjectiveHud_InstallServices() {
    gHudServices.ObjectiveTimerCreate = TimerCreate;
    gHudServices.ObjectiveTimerStart = TimerStart;
    gHudServices.ObjectiveTimerUpdate = TimerUpdate;
    gHudServices.ObjectiveCounterCreate = CounterCreate;
    gHudServices.ObjectiveCounterSet = CounterSet;
    gHudServices.ObjectiveItemSetAlpha = ItemSetAlpha;
    gHudServices.ObjectiveItemShow = ItemShow;
    gHudServices.ObjectiveItemDestroy = ItemDestroy;
}
