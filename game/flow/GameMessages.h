// The catalogue of the game's prop messages by id: the engine and the
// framework use ids below 255 for their own, the game's named messages
// run from 255 (game/flow/MessageMap.h), and the game's fixed messages are
// listed here with the records they carry.
#pragma once

#include "engine/core/QEProp.h"

enum GameMessageId {
    // Asks whether a vehicle or a trigger holds its target (IsWithInMessage).
    MSG_IS_WITHIN = 57,
    // Broadcast when the hero dies (the master music box plays "Death").
    MSG_HERO_DEATH = 83,
    // Platform riding (game/actors/PlatformObject.h): the platform moves
    // a rider (126; 129 moves any character, ridden or not), a rider asks
    // to be carried (127) or let go (128; also sent to each rider a
    // platform drops).
    MSG_PLATFORM_MOVE = 126,
    MSG_PLATFORM_ATTACH = 127,
    MSG_PLATFORM_DETACH = 128,
    MSG_PLATFORM_MOVE_ANY = 129,
    // Broadcast to every prop once as play starts, when the level's load
    // has ended (InGame_Init).
    MSG_PLAY_STARTS = 133,
    // Broadcast to every prop of the ready chunks when the game pauses and
    // resumes (GameGlobals::SetGamePaused).
    MSG_GAME_PAUSED = 149,
    MSG_GAME_RESUMED = 150,
    // Asks a prop where it is: it points the reply at its position.
    MSG_GET_POS = 205,
    // Asks the hero whether it may enter close combat.
    MSG_CAN_ENTER_CLOSE_COMBAT = 221,
    // "Shatter" of the message map: an ice crystal a platform lets go of.
    MSG_SHATTER = 271,
};

// MSG_CAN_ENTER_CLOSE_COMBAT: the hero sets the reply byte.
struct CanEnterCloseCombatMessage {
    QEMessage base;
    u8 bReply;
};

// MSG_IS_WITHIN: answerers set bAnswer and never clear an earlier true.
struct IsWithInMessage {
    QEMessage base;
    u8 bAnswer;
};
