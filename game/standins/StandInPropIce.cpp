// Gameplay props' neighbours until their areas land: a pool of 8 ice
// crystals (not drawn; each lasts its life and tells its host, 154, when
// it leaves: shattered, destroyed or taken again once its life is over),
// the boomerang kinds' chrono and ice abilities read from the boomerang's
// descriptor, and the wood chips and leaves of the real effects.
#include "game/actors/CharacterServices.h"
#include "game/effects/LeafEffect.h"
#include "game/effects/WaterSplash.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/props/base/GameProp.h"
#include "game/props/base/PropEffects.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

class StandInIceCrystal : public QEProp {
public:
    StandInIceCrystal() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_SHATTER) {
            OSReport("props: ice crystal shattered\n");
            Leave();
        }
    }
    // Off its host, which hears 154 and unlinks it.
    void Leave() {
        QEProp* h = pHost;
        pHost = nullptr;
        if (h) {
            RemoveIceMessage remove;
            remove.pCrystal = this;
            h->Message(&remove);
        }
        pLink = nullptr;
    }
    bool InUse() const { return pHost != nullptr; }

    Matrix matrix;
    QEProp* pLink = nullptr;
    QEProp* pHost = nullptr;
    float endTime = 0.0f;
};

StandInIceCrystal gCrystals[8];

QEProp* SpawnIceCrystal(QEPropDescriptor*, const QEVector3& pos, const QEVector3&, QEProp* host, float life) {
    StandInIceCrystal* free = nullptr;
    for (StandInIceCrystal& c : gCrystals) {
        if (c.InUse() && gb.gameTime >= c.endTime) {
            c.Leave(); // its life is over
        }
        if (!c.InUse() && !free) {
            free = &c;
        }
    }
    if (!free || !host) {
        return nullptr;
    }
    free->pHost = host;
    free->pLink = nullptr;
    free->endTime = gb.gameTime + life;
    free->matrix.SetTranslation(pos);
    OSReport("props: ice crystal at (%.0f %.0f %.0f)\n", pos.x, pos.y, pos.z);
    return free;
}

void DestroyIceCrystal(QEProp* crystal) { static_cast<StandInIceCrystal*>(crystal)->Leave(); }

QEProp** IceCrystalLink(QEProp* crystal) { return &static_cast<StandInIceCrystal*>(crystal)->pLink; }

QEProp* IceCrystalHost(QEProp* crystal) { return static_cast<StandInIceCrystal*>(crystal)->pHost; }

bool IceCrystalIsEnabled(QEProp* crystal) { return static_cast<StandInIceCrystal*>(crystal)->InUse(); }

// Only boomerangs send a boomerang message naming a boomerang.
bool BoomerangHasAbility(QEProp* boomerang, u32 ability) {
    return boomerang && static_cast<Boomerang*>(boomerang)->GetDescriptor()->HasAbility((int)ability);
}

float BoomerangChronoMultiplier(QEProp* boomerang) {
    return static_cast<Boomerang*>(boomerang)->GetDescriptor()->GetChronoMultiplier();
}

void SpawnWoodChips(QEPropDescriptor* chipsType, const QEVector3& pos) {
    if (chipsType) {
        static_cast<WoodChunksDescriptor*>(chipsType)->Spawn(pos);
    }
}

void SpawnLeaf(QEProp* leafEffect, const QEVector3& pos, bool bScatter, float life) {
    if (leafEffect) {
        static_cast<LeafEffect*>(leafEffect)->Spawn(pos, bScatter, life);
    }
}

} // namespace

void StandInPropIce_Install() {
    gCharacterServices.SpawnIceCrystal = SpawnIceCrystal;
    gCharacterServices.DestroyIceCrystal = DestroyIceCrystal;
    gCharacterServices.IceCrystalLink = IceCrystalLink;
    gCharacterServices.IceCrystalHost = IceCrystalHost;
    if (!gCharacterServices.IceCrystalIsEnabled) {
        gCharacterServices.IceCrystalIsEnabled = IceCrystalIsEnabled;
    }
    if (!gCharacterServices.BoomerangHasAbility) {
        gCharacterServices.BoomerangHasAbility = BoomerangHasAbility;
        gCharacterServices.BoomerangChronoMultiplier = BoomerangChronoMultiplier;
    }
    gPropEffectServices.SpawnWoodChips = SpawnWoodChips;
    gPropEffectServices.SpawnLeaf = SpawnLeaf;
}
