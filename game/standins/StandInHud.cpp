// Heads-up display beside game/hud: the map's UI type "MapDot" (an image
// that only remembers its prop), a map that only lists and logs its dots,
// and an opal counter that adds opals and rewards to the game data's opal
// total (at a multiplier that stays 1) and logs what it would show.
#include "framework/UIElements.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

int gOpalMultiplier = 1;

int AddOpals(int n) {
    GameData* data = GetGameData();
    if (!data) {
        return 0;
    }
    data->header.opalCount += n;
    return data->header.opalCount;
}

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

void OpalHud_CollectedMissionReward(int opals, bool) {
    const int total = AddOpals(opals);
    OSReport("hud: %d opals collected as a reward (%d in all)\n", opals, total);
}

void OpalHud_CollectedOpal(const QEVector3&) { AddOpals(gOpalMultiplier); }

void OpalHud_CollectedAward(int amount, const QEVector3& pos, const QEVector4&) {
    OSReport("hud: +%d shown at (%.0f %.0f %.0f)\n", amount, pos.x, pos.y, pos.z);
}

int OpalHud_GetOpalMultiplier() { return gOpalMultiplier; }

} // namespace

void StandInHud_Install() {
    UIObjectDescriptor::Register(&StandInMapDot::descriptor);
    gHudServices.OpalHudCollectedMissionReward = OpalHud_CollectedMissionReward;
    gHudServices.OpalHudCollectedOpal = OpalHud_CollectedOpal;
    gHudServices.OpalHudCollectedAward = OpalHud_CollectedAward;
    gHudServices.OpalHudGetOpalMultiplier = OpalHud_GetOpalMultiplier;
    gHudServices.MapDotSetProp = Map_SetDotProp;
    gHudServices.MapAddDot = Map_AddDot;
    gHudServices.MapRemoveDot = Map_RemoveDot;
}
