/*
 * Waits for the hero and then throws one prop, once. Update measures the distance each frame and
 * calls Throw, which finds the target and sends it the start and landing points. bThrown stops
 * both until Reset clears it.
 */
#include "game/demo/DemoGruntThrower.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

const float DemoGruntThrower::kThrowHeight = 150.0f;

void DemoGruntThrower::Init() {
    QEProp::Init();
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    // Names no target: Throw resolves only ids above 0.
    targetID = 0;
    landing = QEVector(0.0f, 0.0f, 0.0f);
    range = 500.0f;
    bThrown = false;
}

bool DemoGruntThrower::LoadLine(QEIniLine* line) {
    int id = 0;
    if (line->LoadInt("targetID", &id)) {
        targetID = id;
        return true;
    }
    if (line->LoadVector3("landing", &landing) || line->LoadFloat("range", &range)) {
        return true;
    }
    return QEProp::LoadLine(line);
}

void DemoGruntThrower::LoadDone() {
    QEProp::LoadDone();
    matrix = loadInfo.matrix;
}

void DemoGruntThrower::Reset() { bThrown = false; }

void DemoGruntThrower::Throw() {
    QEProp* grunt = targetID > 0 ? QESceneManager::PropResolver_Resolve(targetID) : nullptr;
    if (bThrown || !grunt) {
        // bThrown is still false when the target is not found, so Update tries again each frame
        // while the hero is near.
        return;
    }
    bThrown = true;
    SpawnFromEnemyMessage thrown;
    thrown.pSender = this;
    thrown.Init(GetPos() + QEVector(0.0f, kThrowHeight, 0.0f), landing);
    grunt->Message(&thrown);
}

void DemoGruntThrower::Update() {
    QEProp* hero = gb.GetZu();
    if (bThrown || !hero || !hero->pLocalToWorld) {
        return;
    }
    const QEVector3 d = hero->GetPos() - GetPos();
    // Height is ignored. At range 500 a hero 300 and 400 away on the two axes is exactly on the
    // edge and does not count.
    if (d.x * d.x + d.z * d.z < range * range) {
        Throw();
    }
}

QEProp* DemoGruntThrower_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<DemoGruntThrower>::Create(descriptor);
}
