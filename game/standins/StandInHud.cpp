// Heads-up display: one game UI type (the map's "MapDot", an image that
// only remembers its prop), a map that only lists and logs its dots, a
// message box that is never active (none is made) and only logs the string
// ids it would show, no collection screen ever open, and an opal count that
// only adds up rewards.
#include "framework/UIElements.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/records/MissionData.h"
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

int gOpals = 0;

// A map dot: the image the map would draw at its prop's place.
class StandInMapDot : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();
    QEProp* pProp = nullptr;
    StandInMapDot* pNextDot = nullptr;
};
UI_DEFINE_DESCRIPTOR(StandInMapDot, "MapDot", &UIImage::descriptor);

StandInMapDot* gFirstDot = nullptr;

int PropIdOf(const StandInMapDot* dot) { return dot->pProp ? dot->pProp->id : 0; }

int CountDots() {
    int n = 0;
    for (StandInMapDot* d = gFirstDot; d; d = d->pNextDot) {
        n++;
    }
    return n;
}

bool IsMapDot(UIObject* dot) { return dot && StandInMapDot::descriptor.IsTypeOf(dot); }

void Map_SetDotProp(UIObject* dot, QEProp* prop) {
    if (IsMapDot(dot)) {
        static_cast<StandInMapDot*>(dot)->pProp = prop;
    }
}

void Map_AddDot(UIObject* object, bool bAddLast) {
    if (!IsMapDot(object)) {
        return;
    }
    StandInMapDot* dot = static_cast<StandInMapDot*>(object);
    StandInMapDot** at = &gFirstDot;
    while (bAddLast && *at) {
        at = &(*at)->pNextDot;
    }
    dot->pNextDot = *at;
    *at = dot;
    OSReport("hud: map dot for prop %d added %s (%d dots)\n", PropIdOf(dot), bAddLast ? "last" : "first",
             CountDots());
}

void Map_RemoveDot(UIObject* object) {
    for (StandInMapDot** at = &gFirstDot; *at; at = &(*at)->pNextDot) {
        if (*at == object) {
            StandInMapDot* dot = *at;
            *at = dot->pNextDot;
            dot->pNextDot = nullptr;
            OSReport("hud: map dot for prop %d removed (%d dots)\n", PropIdOf(dot), CountDots());
            return;
        }
    }
}

void UITools_RegisterAll() { UIObjectDescriptor::Register(&StandInMapDot::descriptor); }

void OpalHud_CollectedMissionReward(int opals, bool) {
    gOpals += opals;
    OSReport("hud: %d opals collected as a reward (%d in all)\n", opals, gOpals);
}

void ControlTextBoxShow(ControlTextParameters* params, QEProp*) {
    OSReport("hud: text box %d %d %d (%s)\n", (int)params->stringIds[0], (int)params->stringIds[1],
             (int)params->stringIds[2], params->avatar[0] ? params->avatar : "no avatar");
}

bool CollectionScreenActive() { return false; }

} // namespace

void StandInHud_Install() {
    gHudServices.UIToolsRegisterAll = UITools_RegisterAll;
    gHudServices.OpalHudCollectedMissionReward = OpalHud_CollectedMissionReward;
    gHudServices.ControlTextBoxShow = ControlTextBoxShow;
    gHudServices.CollectionScreenActive = CollectionScreenActive;
    gHudServices.MapDotSetProp = Map_SetDotProp;
    gHudServices.MapAddDot = Map_AddDot;
    gHudServices.MapRemoveDot = Map_RemoveDot;
}
