// The game's global object: what the running level shares with every actor
// and prop (the game clock, the minigame prop, the broadcast prop lists).
// One instance, gb, for the whole run. Main thread only.
#pragma once

#include "game/flow/MessagePropList.h"

class QEProp;

class GameGlobals {
public:
    // Seconds of level updates since start-up; grows by the frame time
    // whenever the level is updated. The time base of Tools_Timer values.
    float gameTime = 0.0f;
    // The prop running the current minigame or race, or null; per level.
    QEProp* pMinigame = nullptr;
    // Broadcast lists of the loaded chunks' descriptors: "EnemyList" and
    // "PropList".
    MessagePropList enemyList;
    MessagePropList propList;
};

extern GameGlobals gb;
