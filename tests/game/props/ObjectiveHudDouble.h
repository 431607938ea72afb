// The objective HUD entries of gHudServices over items of the test's own:
// a clock counting down by the frame time, a counter keeping its value, and
// what is shown, its alpha and whether it was destroyed.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/System_GC.h"
#include "framework/ui/UIObject.h"
#include "game/flow/services/GameServices.h"

class ObjectiveHudItem : public UIObject {
public:
    void Draw(const RenderContext&) override {}
    void LoadResources() override {}
    void FreeResources() override {}
    int type = 0; // 0 clock, else the counter type
    float seconds = 0.0f;
    int value = -1;
    float alpha = 1.0f;
    bool bShown = false;
    int made = 0; // the count of items made before it
};

struct ObjectiveHudDouble {
    void Install() {
        saved = gHudServices;
        sHud = this;
        gHudServices.ObjectiveTimerCreate = []() -> UIObject* { return sHud->Make(0); };
        gHudServices.ObjectiveTimerStart = [](UIObject* t, float s) { Item(t)->seconds = s; };
        gHudServices.ObjectiveTimerUpdate = [](UIObject* t) {
            Item(t)->seconds -= gUpdateTimeDelta;
            return Item(t)->seconds;
        };
        gHudServices.ObjectiveCounterCreate = [](int type, const char*, int goal, bool bDown) -> UIObject* {
            ObjectiveHudItem* c = sHud->Make(type);
            c->value = bDown ? goal : 0;
            return c;
        };
        gHudServices.ObjectiveCounterSet = [](UIObject* c, int v) { Item(c)->value = v; };
        gHudServices.ObjectiveItemSetAlpha = [](UIObject* c, float a) { Item(c)->alpha = a; };
        gHudServices.ObjectiveItemShow = [](UIObject* c, bool b) { Item(c)->bShown = b; };
        gHudServices.ObjectiveItemDestroy = [](UIObject* c) {
            for (auto& i : sHud->items) {
                if (i.get() == c) {
                    i.reset();
                }
            }
        };
    }
    void Uninstall() {
        gHudServices = saved;
        sHud = nullptr;
    }
    ObjectiveHudItem* Make(int type) {
        items.push_back(std::make_unique<ObjectiveHudItem>());
        items.back()->type = type;
        items.back()->made = (int)items.size() - 1;
        return items.back().get();
    }
    static ObjectiveHudItem* Item(UIObject* o) { return static_cast<ObjectiveHudItem*>(o); }
    int Live() const {
        int n = 0;
        for (const auto& i : items) {
            n += i != nullptr;
        }
        return n;
    }

    static inline ObjectiveHudDouble* sHud = nullptr;
    std::vector<std::unique_ptr<ObjectiveHudItem>> items;
    HudServices saved = {};
};
