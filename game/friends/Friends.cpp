#include "game/friends/Friends.h"

#include "framework/PXDropShadow.h"
#include "game/flow/services/GameServices.h"
#include "game/friends/critters/CSCritterField.h"
#include "game/hero/HeroNeighbours.h"

void Friends_Install() {
    gCritterServices.CritterSystemInit = CritterSystem_Init;
    gCritterServices.CritterSystemSetDropShadow = [](QEProp* shadow) {
        CritterSystem_SetDropShadow(static_cast<PXDropShadow*>(shadow));
    };
    gCritterServices.CSSoundSetCameraMatrix = CSSound_SetCameraMatrix;
    gCritterServices.CritterSystemSendMessage = CritterSystem_SendMessage;
    gCritterServices.CritterSystemLevelUnload = CritterSystem_LevelUnload;
    gHeroCritters.SetHero = CritterSystem_SetHero;
    gHeroCritters.EnableWeapon = CritterSystem_EnableWeapon;
    gHeroCritters.SetWeaponPosition = CritterSystem_SetWeaponPosition;
    gHeroCritters.DisableWeapon = CritterSystem_DisableWeapon;
    gHeroRangHits.CritterSendMessage = CritterSystem_SendMessage;
}
