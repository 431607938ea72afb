/*
 * Turns a switch-on message into a touch message that carries this prop's position, delivered to
 * the target directly from within Message.
 */
#include "game/standins/StandInCrabReaction.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/messages/GameMessages.h"

void StandInCrabReaction::Init() {
    QEProp::Init();
    targetID = 0;
    matrix.SetIdentity();
}

bool StandInCrabReaction::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("targetID", &targetID);
}

void StandInCrabReaction::LoadDone() {
    QEProp::LoadDone();
    // A prop still without a transform takes its placement's, kept in a member so that the pointer
    // lasts as long as the prop.
    if (!pLocalToWorld) {
        matrix = loadInfo.matrix;
        pLocalToWorld = &matrix;
    }
}

// A target that names no prop is told nothing.
void StandInCrabReaction::Message(QEMessage* message) {
    if (message->id == MSG_FUNCTION_ON) {
        QEProp* target = targetID != 0 ? QESceneManager::PropResolver_Resolve(targetID) : nullptr;
        // A prop that names itself as target is skipped.
        if (target && target != this) {
            CSReactionMSG touch;
            touch.Init(target, *GetPosPtr());
            target->Message(&touch);
        }
    }
    QEProp::Message(message);
}

QEProp* StandInCrabReaction_Create(QEPropDescriptor*) { return QE_NEW StandInCrabReaction(); }
