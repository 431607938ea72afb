/*
 * Passes the single global input between two mechs, known by their ids and reached only by
 * messages. Resolve tells both which objective they belong to, Activate gives the input to the
 * first, and each switch message takes it from the current mech and gives it to the other.
 * currentPlayer records who holds it.
 */
#include "game/props/mission/RadizuCoopObjective.h"

#include <initializer_list>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

void RadizuCoopObjective::Init() {
    QEProp::Init();
    playerIds[0] = playerIds[1] = 0;
    currentPlayer = 0;
}

bool RadizuCoopObjective::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("player1ID", &playerIds[0]) ||
           line->LoadInt("player2ID", &playerIds[1]);
}

void RadizuCoopObjective::Resolve() {
    QEProp::Resolve();
    for (s32 player : playerIds) {
        // An id of 0 or less means no mech and is skipped.
        if (QEProp* mech = player > 0 ? QESceneManager::PropResolver_Resolve(player) : nullptr) {
            SetObjectiveIDMsg m(id);
            mech->Message(&m);
        }
    }
}

// Looks the mech up afresh at each call, so no pointer to it is kept. The mask keeps the index at
// 0 or 1.
void RadizuCoopObjective::SetPlayerInput(PXInput* input) {
    const int player = playerIds[currentPlayer & 1];
    if (QEProp* mech = player > 0 ? QESceneManager::PropResolver_Resolve(player) : nullptr) {
        SetInputMsg m(input);
        mech->Message(&m);
    }
}

void RadizuCoopObjective::Activate() {
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        for (int m : {MSG_HERO_MOVEMENT_OFF, MSG_HERO_CONTROLS_OFF, MSG_DISABLE, MSG_DRAW_OFF}) {
            QESimpleMessage msg = {};
            msg.id = m;
            hero->Message(&msg);
        }
    }
    // Reset before the input is given out, as SetPlayerInput sends to the current player.
    currentPlayer = 0;
    SetPlayerInput(gb.inputs.pGlobalInput);
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->SimpleMessage(CAMERA_PLAYER_ADJUST_ON);
    }
}

void RadizuCoopObjective::Message(QEMessage* message) {
    if (message->id == MSG_PLAY_STARTS) {
        Activate();
    } else if (message->id == MSG_SWITCH_PLAYER) {
        // The old mech must let go before currentPlayer changes; afterwards it could no longer be
        // addressed here and both would follow the input.
        SetPlayerInput(nullptr);
        currentPlayer = 1 - currentPlayer;
        SetPlayerInput(gb.inputs.pGlobalInput);
    }
    QEProp::Message(message);
}

QEProp* RadizuCoopObjective_Create(QEPropDescriptor*) { return QE_NEW RadizuCoopObjective; }
