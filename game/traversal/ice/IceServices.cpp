// The ice props' entries in the services of the areas below: the
// characters' crystal entries and the boomerang's hit records.
#include "game/actors/CharacterServices.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/traversal/ice/HotRock.h"
#include "game/traversal/ice/IceCrystal.h"
#include "game/traversal/ice/Iceberg.h"

namespace {

// The cast is not checked, so the entries below that use it may only be given ice crystals;
// IsIceCrystal can tell them apart first.
IceCrystal* Crystal(QEProp* p) { return static_cast<IceCrystal*>(p); }

QEProp* SpawnCrystal(QEPropDescriptor* type, const QEVector3& pos, const QEVector3& normal, QEProp* host,
                     float life) {
    return type ? static_cast<IceCrystalDescriptor*>(type)->Spawn(pos, normal, host, life) : nullptr;
}

} // namespace

void IceProps_Install() {
    gCharacterServices.SpawnIceCrystal = SpawnCrystal;
    gCharacterServices.DestroyIceCrystal = [](QEProp* c) { Crystal(c)->Destroy(); };
    // Hands out the address of the link, not its value, so that the caller can rewrite the chain
    // in place.
    gCharacterServices.IceCrystalLink = [](QEProp* c) { return &Crystal(c)->pLink; };
    gCharacterServices.IceCrystalHost = [](QEProp* c) { return Crystal(c)->GetHost(); };
    gCharacterServices.IceCrystalIsEnabled = [](QEProp* c) { return Crystal(c)->IsEnabled(); };
    gCharacterServices.IceCrystalEnableCollision = [](QEProp* c, bool bOn) { Crystal(c)->EnableCollision(bOn); };
    gHeroRangHits.IceCrystal = [](const QEVector3& pos, const QEVector3& normal, QEProp* on, float life) {
        // The descriptor is read from gb at the call, so it may be loaded after this installation
        // has run; while it is null, no crystal is made.
        return SpawnCrystal(gb.pIceCrystalDesc, pos, normal, on, life);
    };
    // The test for a null gb.pIceCrystalDesc keeps a prop without a descriptor from matching while
    // no crystal type is loaded.
    gHeroRangHits.IsIceCrystal = [](QEProp* p) { return p && gb.pIceCrystalDesc && p->pDescriptor == gb.pIceCrystalDesc; };
    gHeroRangHits.IsHotRock = [](QEProp* p) { return p && HotRock_IsDescriptor(p->pDescriptor); };
    gHeroRangHits.Iceberg = [](const QEVector3& pos, const QEVector3& normal, QECollisionResult* hit,
                               bool bOcean) -> QEProp* {
        IcebergDescriptor* d = static_cast<IcebergDescriptor*>(gb.pIcebergDesc);
        return d ? d->SpawnIceberg(pos, normal, hit, bOcean) : nullptr;
    };
}
