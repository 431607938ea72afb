/*
 * Sends the hero elsewhere when the inherited sphere reports an entry. The base class does the
 * watching; this one adds its keys and picks, by bMasked, which of two messages to send.
 */
#include "game/demo/DemoHeroTrigger.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

void DemoHeroTrigger::Init() {
    TriggerSphereProp::Init();
    destination = {};
    yaw = 0.0f;
    bMasked = false;
}

bool DemoHeroTrigger::LoadLine(QEIniLine* line) {
    return line->LoadVector3("destination", &destination) || line->LoadFloat("yaw", &yaw) ||
           line->LoadBool("masked", &bMasked) || TriggerSphereProp::LoadLine(line);
}

void DemoHeroTrigger::OnEnter() {
    QEProp* hero = gb.pHero;
    if (!hero) {
        return;
    }
    OSReport("demo hero trigger %d: to (%.0f, %.0f, %.0f)%s\n", (int)id, destination.x, destination.y,
             destination.z, bMasked ? " behind the mask" : "");
    if (bMasked) {
        StableRepositionHero reposition;
        reposition.Init(destination, yaw, true);
        reposition.bChangeState = 1;
        hero->Message(&reposition);
        // The two moves exclude each other, so the teleport below must not follow.
        return;
    }
    // The empty braces zero the fields not filled in below.
    TeleportMsg teleport = {};
    teleport.id = MSG_TELEPORT;
    teleport.position = destination;
    teleport.yaw = yaw;
    hero->Message(&teleport);
}

QEProp* DemoHeroTrigger_Create(QEPropDescriptor*) { return QE_NEW DemoHeroTrigger; }
