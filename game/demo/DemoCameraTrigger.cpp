#include "game/demo/DemoCameraTrigger.h"

#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "game/camera/GameCamera2Messages.h"
#include "framework/PXCutsceneMessages.h"
#include "game/flow/GameCamera.h"
#include "game/flow/GameGlobals.h"
#include "platform/os.h"

void DemoCameraTrigger::Init() {
    QEProp::Init();
    placement.SetIdentity();
    pLocalToWorld = &placement;
    sphere.Init(0.0f);
    viewPos = {};
    bStaticView = false;
    enterMessage = leaveMessage = 0;
    bLoaded = false;
}

bool DemoCameraTrigger::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    if (line->LoadVector3("viewPos", &viewPos)) {
        bStaticView = true;
        return true;
    }
    return sphere.LoadLine("sphere", line) || line->LoadInt("enterMessage", &enterMessage) ||
           line->LoadInt("leaveMessage", &leaveMessage);
}

void DemoCameraTrigger::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
    bLoaded = sphere.LoadDone();
    if (!bLoaded) {
        OSReport("demo camera trigger %d: its sphere did not load; it never triggers\n", (int)id);
        return;
    }
    sphere.SetPos(*placement.Translation3());
}

void DemoCameraTrigger::Update() {
    QEProp* camera = gb.pCamera;
    if (!bLoaded || !camera) {
        return;
    }
    const u32 f = sphere.Update();
    if (f & TriggerObject::FLAG_ENTERED) {
        if (bStaticView) {
            StaticCameraPosEnterMessage enter;
            enter.Init(viewPos);
            camera->Message(&enter);
        } else if (enterMessage) {
            camera->SimpleMessage(enterMessage);
        }
    }
    if (f & TriggerObject::FLAG_LEFT) {
        if (bStaticView) {
            StaticCameraPosExitMessage leave;
            leave.Init(true);
            camera->Message(&leave);
        } else if (leaveMessage) {
            camera->SimpleMessage(leaveMessage);
        }
    }
}

void DemoCameraTrigger::Message(QEMessage* message) {
    if (message->id == PXT_MSG_PROP_OFFSET_POS) {
        viewPos = viewPos + static_cast<PXT_Message_PropOffsetPos*>(message)->offset;
    }
    sphere.Message(message);
    QEProp::Message(message);
}

QEProp* DemoCameraTrigger_Create(QEPropDescriptor*) { return QE_NEW DemoCameraTrigger; }
