// What a racer tells the race manager: its progress every frame (35), the
// countdown's time left (37, asked on the grid) and each crossing of the
// start/finish line (43).
#pragma once

#include "engine/core/scene/QEProp.h"

struct TAWayPointData;

enum RaceMessageId {
    MSG_TIME_ATTACK_POS_UPDATE = 35,
    MSG_GET_COUNT_DOWN = 37,
    MSG_RACE_FINISH_LINE_PASSED = 43,
};

// 35: progress and waypoint (currentWaypoint on the grid, previousWaypoint
// while racing); the manager keeps them in the racer's row.
struct TimeAttackPosUpdate : QEMessage {
    TimeAttackPosUpdate() : word(0), progress(0.0), bPlayer(false), racerIndex(0), pWaypoint(nullptr) {
        id = MSG_TIME_ATTACK_POS_UPDATE;
    }
    s32 word;
    double progress;
    bool bPlayer;
    int racerIndex;
    TAWayPointData* pWaypoint;
};

// 37: the countdown's time left (the manager answers 5 outside its
// countdown).
struct GetCountDown : QEMessage {
    GetCountDown() : word(0), reply(0.0f) { id = MSG_GET_COUNT_DOWN; }
    s32 word;
    float reply;
};

// 43 as a racer fills it (the hero's time-attack form is flow's shorter
// TimeAttackFinishLinePassed, same id, the reply at the same place): the
// lap just begun (1-based), the racer's index and the racer; the manager
// sets bFinished when that lap is past the last.
struct RaceFinishLinePassed : QEMessage {
    RaceFinishLinePassed() : word(0), bFinished(0), bEndRace(0), lap(0), racerIndex(0), pRacer(nullptr) {
        id = MSG_RACE_FINISH_LINE_PASSED;
    }
    s32 word;
    u8 bFinished;
    u8 bEndRace;
    int lap;
    int racerIndex;
    QEProp* pRacer;
};

// 36: is the racer of normal size (the small racer's flatten test).
struct InTimeAttack : QEMessage {
    enum { ID = 36 };
    InTimeAttack() : word(0), bReply(false) { id = ID; }
    s32 word;
    bool bReply;
};

// 152: a slowing surface or hazard scales the racer's velocity.
struct SlowMessage : QEMessage {
    enum { ID = 152 };
    SlowMessage() : word(0), factor(1.0f) { id = ID; }
    s32 word;
    float factor;
};
