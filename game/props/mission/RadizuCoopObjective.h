// The two-mech co-operative objective: when play starts it takes the hero
// out of play and hands the player's controller to the first mech; on a
// switch request it moves the controller to the other mech. The mechs learn
// the objective's id as it resolves.
//
// Creation table row "CLS_RadizuCoopObjective". Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "platform/types.h"

class PXInput;

// MSG_SET_INPUT: the input a mech follows (null: none).
struct SetInputMsg : QEMessage {
    enum { ID = 213 };
    explicit SetInputMsg(PXInput* in = nullptr) : word(0), pInput(in) { id = ID; }
    s32 word;
    PXInput* pInput;
};

// MSG_SET_OBJECTIVE_ID: the objective a mech reports back to.
struct SetObjectiveIDMsg : QEMessage {
    enum { ID = 215 };
    explicit SetObjectiveIDMsg(int objective = 0) : word(0), objectiveId(objective) { id = ID; }
    s32 word;
    s32 objectiveId;
};

class RadizuCoopObjective : public QEProp {
public:
    enum {
        MSG_PLAY_STARTS = 133,
        MSG_SWITCH_PLAYER = 214,
        MSG_HERO_CONTROLS_OFF = 256,
        MSG_HERO_MOVEMENT_OFF = 258,
        MSG_DRAW_OFF = 263,
        MSG_DISABLE = 278,
        CAMERA_PLAYER_ADJUST_ON = 1075,
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve() override;
    void Message(QEMessage* message) override;

    void Activate();
    void SetPlayerInput(PXInput* input);

    s32 playerIds[2];
    s32 currentPlayer;
};

QEProp* RadizuCoopObjective_Create(QEPropDescriptor* descriptor);
