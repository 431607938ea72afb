/*
 * Watches a short list of vehicles and sends each a turn message as it crosses into the circle.
 * Resolve finds the road once, and without it Update does nothing. The vehicles are looked up by
 * id every frame, and bInside remembers for each slot where it was last seen.
 */
#include "game/demo/DemoJunctionTrigger.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "platform/os.h"
#include "game/vehicles/traffic/TrafficMessages.h"

void DemoJunctionTrigger::Init() {
    QEProp::Init();
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    turnPathID = 0;
    radius = 300.0f;
    vehicleCount = 0;
    for (int i = 0; i < MAX_VEHICLES; i++) {
        vehicleIDs[i] = 0;
        bInside[i] = false;
    }
    pTurn = nullptr;
}

bool DemoJunctionTrigger::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || line->LoadInt("turnPathID", &turnPathID) || line->LoadFloat("radius", &radius)) {
        return true;
    }
    s32 v = 0;
    if (!line->LoadInt("vehicleID", &v)) {
        return false;
    }
    // Each vehicleID line adds a slot instead of replacing a value. A line beyond the limit is
    // reported but still counts as taken.
    if (vehicleCount < MAX_VEHICLES) {
        vehicleIDs[vehicleCount++] = v;
    } else {
        OSReport("junction trigger: more than %d vehicles, vehicle %d ignored\n", MAX_VEHICLES, v);
    }
    return true;
}

void DemoJunctionTrigger::LoadDone() {
    QEProp::LoadDone();
    matrix = loadInfo.matrix;
}

void DemoJunctionTrigger::Resolve() {
    QEProp::Resolve();
    pTurn = PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(turnPathID));
    if (!pTurn) {
        OSReport("junction trigger %d: turnPathID %d names no path, it sends nothing\n", id, turnPathID);
    }
}

void DemoJunctionTrigger::Update() {
    if (!pTurn) {
        return;
    }
    const QEVector3 at = GetPos();
    for (int i = 0; i < vehicleCount; i++) {
        QEProp* v = QESceneManager::PropResolver_Resolve(vehicleIDs[i]);
        if (!v || !v->pLocalToWorld) {
            // bInside keeps its old value while the vehicle cannot be found.
            continue;
        }
        const QEVector3 p = v->GetPos();
        const float dx = p.x - at.x, dz = p.z - at.z;
        const bool inside = dx * dx + dz * dz < radius * radius;
        // Only the change from outside to inside sends. The flags start false, so a vehicle
        // already inside is told on the first update. At radius 300, offsets of 180 and 240 are on
        // the edge and count as outside.
        if (inside && !bInside[i]) {
            ChangeDirectionMsg turn(pTurn);
            v->Message(&turn);
        }
        bInside[i] = inside;
    }
}

QEProp* DemoJunctionTrigger_Create(QEPropDescriptor*) { return QE_NEW DemoJunctionTrigger; }
