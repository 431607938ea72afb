// Heads-up display beside game/hud: the map's UI type "MapDot" (an image
// that only remembers its prop) and a map that only lists and logs its
// dots.
#include "framework/UIElements.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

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

} // namespace

void StandInHud_Install() {
    UIObjectDescriptor::Register(&StandInMapDot::descriptor);
    gHudServices.MapDotSetProp = Map_SetDotProp;
    gHudServices.MapAddDot = Map_AddDot;
    gHudServices.MapRemoveDot = Map_RemoveDot;
}
