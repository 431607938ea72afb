/*
 * Defines the service records as zero-initialised globals, so entries read null until an area
 * fills them.
 */
#include "game/flow/services/GameServices.h"

HeroServices gHeroServices;
PropServices gPropServices;
HudServices gHudServices;
MenuServices gMenuServices;
EffectServices gEffectServices;
CutsceneServices gCutsceneServices;
CritterServices gCritterServices;
MechServices gMechServices;
RaceServices gRaceServices;
