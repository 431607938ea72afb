/*
 * Defines the records of hooks the hero calls through, with every entry null until its area fills
 * it, and wraps the effect services' drop shadow in a handle that copes with those services being
 * absent.
 */
#include "game/hero/HeroNeighbours.h"

#include "game/flow/services/GameServices.h"

HeroHudNeighbour gHeroHud = {};
HeroEffectsNeighbour gHeroEffects = {};
HeroTraversalNeighbour gHeroTraversal = {};
HeroHookNeighbour gHeroHooks = {};
HeroCritterNeighbour gHeroCritters = {};
HeroRangHitNeighbour gHeroRangHits = {};
HeroMechNeighbour gHeroMech = {};
HeroBodyNeighbour gHeroBody = {};
HeroBayNeighbour gHeroBays = {};

void Shadow::Init(Model* model, float size, QEVector3* lightDir, float fadeDistance, QEProp* owner) {
    // The old shadow goes first, since the assignment below would overwrite its handle.
    Deinit();
    if (gEffectServices.ShadowInit) {
        pShadow = gEffectServices.ShadowInit(model, size, lightDir, fadeDistance, owner);
    }
    SetEnabled(true);
}

void Shadow::Deinit() {
    if (pShadow && gEffectServices.ShadowDeinit) {
        gEffectServices.ShadowDeinit(pShadow);
    }
    pShadow = nullptr;
    bEnabled = false;
}

void Shadow::SetEnabled(bool bOn) {
    bEnabled = bOn;
    if (pShadow && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(pShadow, bOn);
    }
}
