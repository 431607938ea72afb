/*
 * Connects the cutscene system and the critter system to code that reaches them through tables of
 * function pointers. Friends_Install fills the tables; until it runs gFriendServices holds null,
 * and Townie::PreUpdate tests the pointer before it calls.
 */
#include "game/friends/Friends.h"

#include "framework/PXDropShadow.h"
#include "game/flow/services/GameServices.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/friends/FriendServices.h"
#include "game/friends/critters/CSCritterField.h"
#include "game/hero/HeroNeighbours.h"

FriendServices gFriendServices = {};

namespace {

bool PlayFriendCutscene(int number, QEProp* requester) {
    CutsceneSystem* system = CutsceneSystem::GetMain();
    if (!system || !system->Play(number, nullptr)) {
        return false;
    }
    // Written only after Play succeeds, so a refused start leaves the present requester in place.
    system->pRequestingProp = requester;
    return true;
}

} // namespace

void Friends_Install() {
    gFriendServices.PlayCutscene = PlayFriendCutscene;
    gCritterServices.CritterSystemInit = CritterSystem_Init;
    // The table passes a plain QEProp and the cast is unchecked: the caller must hand in a
    // PXDropShadow.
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
