// The player hero's creation-table functions and the hero services game
// flow asks of it.
#include "game/hero/ZuServices.h"

#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuEffectsProp.h"

namespace {

// Every hero the creation table makes is a Zu.
Zu* CurrentZu() { return (Zu*)Hero_Find(gb.pHero); }

// Checks just the pointer, without the Hero_Find lookup that the services below go through.
bool HeroExists() { return gb.pHero != nullptr; }

bool OnVehicle() {
    // With no hero the answer is false, so game flow may ask at any time, even between levels.
    Zu* zu = CurrentZu();
    return zu && zu->IsOnVehicle();
}

bool InFirstPerson() {
    Zu* zu = CurrentZu();
    return zu && zu->IsInFirstPerson();
}

void UpdateBoomerangs(bool updateRangProps) {
    // Without a hero the call does nothing.
    if (Zu* zu = CurrentZu()) {
        zu->UpdateBoomerangs(updateRangProps);
    }
}

QEProp* RangTargetProp() {
    Zu* zu = CurrentZu();
    // Null means either no hero or no target, and the caller cannot tell which.
    return zu ? zu->GetRangTargetProp() : nullptr;
}

bool HasPowerRadizu() {
    Zu* zu = CurrentZu();
    return zu && zu->GetPowerRadizu() != nullptr;
}

void EmitNoDamage(const QEVector3& pos) {
    if (Zu* zu = CurrentZu()) {
        zu->EmitNoDamage(pos);
    }
}

// The effects prop is the hero's own: the hero's states reach it here.
void ShowSpeedLines(Zu* zu, bool bOn) {
    // Asking for speed lines before the effects prop exists is ignored, not remembered.
    if (zu->pEffectsProp && bOn) {
        zu->pEffectsProp->speedLines.Enable();
    } else if (zu->pEffectsProp) {
        zu->pEffectsProp->speedLines.Disable();
    }
}

void CombatTrailsOff(ZuEffectsProp* effects) {
    // Unlike ShowSpeedLines this has no null test, so the caller must pass an existing effects
    // prop.
    effects->SetMaterialTrail(ZuEffectsProp::LEFT, false);
    effects->SetMaterialTrail(ZuEffectsProp::RIGHT, false);
}

} // namespace

QEPropDescriptor* Zu_CreateDescriptor() { return DescriptorCreatorHelper<ZuDescriptor>::Create(); }

QEProp* Zu_Create(QEPropDescriptor* descriptor) { return PropCreatorHelper<Zu>::Create(descriptor); }

// Fills the tables through which other code reaches the hero, so it must run before they are used.
// The gHeroServices queries look up the current hero on each call, so a new hero needs no second
// install.
void Zu_InstallServices() {
    gHeroServices.HeroExists = HeroExists;
    gHeroServices.HeroDraw = Hero_Draw;
    gHeroServices.IsOnVehicle = OnVehicle;
    gHeroServices.IsInFirstPerson = InFirstPerson;
    gHeroServices.UpdateBoomerangs = UpdateBoomerangs;
    gHeroServices.GetRangTargetProp = RangTargetProp;
    gHeroServices.EmitNoDamage = EmitNoDamage;
    gHeroServices.HasPowerRadizu = HasPowerRadizu;
    // The effects entries are handed their target by the caller instead of looking up the current
    // hero.
    gHeroEffects.SpeedLines = ShowSpeedLines;
    gHeroEffects.CombatTrailsOff = CombatTrailsOff;
    ZuBoomerangs_InstallServices();
}
