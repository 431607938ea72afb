/*
 * Turns the hero's crossings of a trigger sphere into messages for whatever camera gb.pCamera
 * holds at that moment. The keys read by LoadLine pick one of two modes, and OnEnter and OnExit
 * must follow the same mode so that the messages pair up.
 */
#include "game/demo/DemoCameraTrigger.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "framework/PXCutsceneMessages.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

void DemoCameraTrigger::Init() {
    TriggerSphereProp::Init();
    viewPos = {};
    bStaticView = false;
    enterMessage = leaveMessage = 0;
}

bool DemoCameraTrigger::LoadLine(QEIniLine* line) {
    if (line->LoadVector3("viewPos", &viewPos)) {
        // The key's presence, not its value, selects the static view, so a view point at the
        // origin works too. Once set, both message ids are ignored.
        bStaticView = true;
        return true;
    }
    return line->LoadInt("enterMessage", &enterMessage) || line->LoadInt("leaveMessage", &leaveMessage) ||
           TriggerSphereProp::LoadLine(line);
}

void DemoCameraTrigger::Message(QEMessage* message) {
    if (message->id == PXT_MSG_PROP_OFFSET_POS) {
        viewPos = viewPos + static_cast<PXT_Message_PropOffsetPos*>(message)->offset;
    }
    TriggerSphereProp::Message(message);
}

void DemoCameraTrigger::OnEnter() {
    QEProp* camera = gb.pCamera;
    if (!camera) {
        return;
    }
    if (bStaticView) {
        StaticCameraPosEnterMessage enter;
        enter.Init(viewPos);
        camera->Message(&enter);
    } else if (enterMessage) {
        EventMessage::SendTo(camera, enterMessage, this);
    }
}

void DemoCameraTrigger::OnExit() {
    // Looked up afresh, not kept from OnEnter, as the camera may have gone or changed while the
    // hero was inside.
    QEProp* camera = gb.pCamera;
    if (!camera) {
        return;
    }
    if (bStaticView) {
        StaticCameraPosExitMessage leave;
        leave.Init(true);
        camera->Message(&leave);
    } else if (leaveMessage) {
        EventMessage::SendTo(camera, leaveMessage, this);
    }
}

QEProp* DemoCameraTrigger_Create(QEPropDescriptor*) { return QE_NEW DemoCameraTrigger; }
