/*
 * Translates between message names and numeric ids through one table, where a name's place plus
 * the first id gives its id. Loading code passes an ini line to MessageMap_LoadLine, which reads
 * the string and has globalMessageMap look it up. The lookup is a linear scan, and nothing here
 * changes the table or the map after start-up.
 */
#include "game/flow/messages/MessageMap.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"

// The order is the numbering: "UpdateOff" stands at place 6, so its id is 255 + 6 = 261. A name
// put in the middle shifts the id of each later one. More names than MESSAGEMAP_COUNT do not
// compile, while fewer leave null pointers at the end.
const char* const globalMessageStrings[MESSAGEMAP_COUNT] = {
    "Spawn", "HeroControlsOff", "HeroControlsOn", "HeroMovementOff", "HeroMovementOn", "TeleportHeroToHere",
    "UpdateOff", "UpdateOn", "DrawOff", "DrawOn",
    "CollideOff", "CollideOn", "FunctionOff", "FunctionOn", "AutoCollect", "BeCollected", "Shatter", "Open",
    "Close", "Toggle",
    "RaceStart", "RaceEnd", "Enable", "Disable", "MissionActivate", "MissionSuccess", "MissionFinished",
    "MissionClosed", "ObjectiveActivate", "ObjectiveDeactivate",
    "ObjectiveAbort", "ObjectiveIncrement", "ObjectiveDecrement", "ObjectiveFailure", "ObjectiveMissIncrement",
    "ObjectiveSuccess", "ObjectiveReset", "ObjectiveResetTimer", "ConversationRequest", "StartTimeAttack",
    "Fall", "CutscenePreload", "CutsceneBegin", "CutsceneEnd", "MoveForward", "MoveToStart", "MoveHome",
    "FireMissile", "ActivatePath0", "ActivatePath1",
    "SayPhrase0", "SayPhrase1", "SayPhrase2", "SayPhrase3", "SayPhrase4", "SayPhrase5", "DemonFluffyDefeated",
    "QueueChunk", "EnableChunk", "DisableChunk",
    "QueueChunkEnv", "QueueChunkClear", "ThrowNearestCar", "Electrocute", "BattleStart", "RockHitYou",
    "FlameRangOmniOn", "FlameRangOmniOff", "MissionEnable", "MissionDisable",
    "FlakSpawnStart", "FlakSpawnEnd", "WaitForHero", "StopDroppingMines", "StartCrash", "Reset",
    "RadizuExitBattleMortar", "GainObjectivePointer", "LoseObjectivePointer", "CameraShake",
    "EnableExit", "DisableExit", "Lock", "Unlock", "Unlocked", "Fire", "QueryChunkLoaded", "Die", "ActionOn",
    "GrindStart",
    "PauseScript", "ResumeScript", "ResetHealth", "EnvFX_Default", "EnvFX_UnderWater", "EnvFX_Cave",
    "EnvFX_City", "EnvFX_SewerPipe", "EnvFX_Tunnel", "SyncProp",
    "HeroHit", "DisableMissionData", "EnableMissionData", "FastForward", "ImmunityOn", "ImmunityOff",
    "ResetEachInstance", "DisableAllRangs", "EnableAllRangs", "StopMoving",
    "IncreaseSpeed", "NormalSpeed", "GetGauntlet", "TakeGauntlet", "BuyShadowBeamTemp", "SellShadowBeamTemp",
    "EmitterOff", "EmitterOn", "Wait", "Resume",
    "PlayMusic", "StopMusic", "RevertToGameMusic", "SetToZone0", "SetToZone1", "SetToZone2", "SetToZone3",
    "SetToZone4", "SetToZone5", "WaitForPlatform",
    "LeavePlatform", "PlatformArrive", "PlatformDepart", "Particles1On", "Particles1Off", "Particles2On",
    "Particles2Off", "TeleportToStart", "TeleportToEnd", "OpenBack",
    "CloseBack", "WaitForSpecialRider", "SpecialRiderWaiting", "SetInvincible", "UnsetInvincible", "Up", "Down",
    "Trigger", "DontFire", "DestroyDoomerang",
};

const MessageMap globalMessageMap = {MESSAGEMAP_FIRST_ID, MESSAGEMAP_COUNT, globalMessageStrings};

int MessageMap::GetIdFromString(const char* name) const {
    // A null name fails the condition at once and falls through to 0. If two names matched, the
    // lower id would win.
    for (int i = 0; name && i < count; i++) {
        if (Str_CompareIgnoreCase(names[i], name) == 0) {
            return firstId + i;
        }
    }
    return 0;
}

const char* MessageMap::GetString(int id) const {
    // Turns the id back into a table place: 255 gives 0, while 405 gives 150, which is outside,
    // and 0 gives -255.
    const int i = id - firstId;
    return i >= 0 && i < count ? names[i] : nullptr;
}

bool MessageMap_LoadLine(QEIniLine* line, const char* key, int* id) {
    const char* value = nullptr;
    // Returning here keeps the caller's id, so a default set before the call survives a line with
    // another key.
    if (!line->LoadString(key, &value)) {
        return false;
    }
    *id = globalMessageMap.GetIdFromString(value);
    return true;
}
