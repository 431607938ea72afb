/*
 * Ties a sphere trigger to a prop: loading places the sphere, and each update polls it and turns
 * its flags into enter and leave events.
 */
#include "game/demo/DemoTrigger.h"

#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "platform/os.h"

void DemoTriggerSphere::Init() {
    QEProp::Init();
    placement.SetIdentity();
    pLocalToWorld = &placement;
    sphere.Init(0.0f);
    onEnter.Clear();
    onLeave.Clear();
    bLoaded = false;
}

bool DemoTriggerSphere::LoadLine(QEIniLine* line) {
    // The base has first claim on a line; a key it accepts never reaches the sphere or the events.
    if (QEProp::LoadLine(line)) {
        return true;
    }
    return sphere.LoadLine("sphere", line) || onEnter.LoadLine(line, "onEnter") || onLeave.LoadLine(line, "onLeave");
}

void DemoTriggerSphere::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
    bLoaded = sphere.LoadDone();
    if (!bLoaded) {
        OSReport("demo trigger sphere %d: its sphere did not load; it never triggers\n", (int)id);
        return;
    }
    // Reads the matrix copied above, so placement must be assigned first.
    sphere.SetPos(*placement.Translation3());
}

void DemoTriggerSphere::Update() {
    if (!bLoaded) {
        return;
    }
    const u32 f = sphere.Update();
    // Tested separately, so an update that reports both flags sends enter before leave.
    if (f & TriggerObject::FLAG_ENTERED) {
        OnEnter();
    }
    if (f & TriggerObject::FLAG_LEFT) {
        OnLeave();
    }
}

void DemoTriggerSphere::Message(QEMessage* message) {
    sphere.Message(message);
    QEProp::Message(message);
}

QEProp* DemoTrigger_Create(QEPropDescriptor*) { return QE_NEW DemoTriggerSphere; }
