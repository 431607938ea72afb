/*
 * Drops leaves while the hero is near by sending spawn messages to a shared effect prop. Resolve
 * looks that prop up by name, and Update checks the hero's distance and a countdown before each
 * message.
 */
#include "game/demo/DemoLeafBush.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "game/effects/base/BaseEffect.h"
#include "game/flow/services/GameGlobals.h"

void DemoLeafBush::Init() {
    QEProp::Init();
    placement.SetIdentity();
    pLocalToWorld = &placement;
    pLeaves = nullptr;
    shakeRadius = 250.0f;
    untilNext = 0.0f;
    // A fixed start, so the offsets follow the same sequence after each Init.
    seed = 0x1EAF;
}

bool DemoLeafBush::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadFloat("shakeRadius", &shakeRadius);
}

void DemoLeafBush::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
}

void DemoLeafBush::Resolve() {
    QEProp::Resolve();
    if (!pLeaves && QESceneManager::GetInstance()) {
        pLeaves = QESceneManager::GetInstance()->FindProp("LeafEffect");
    }
}

void DemoLeafBush::Update() {
    // Counts down even with nobody near, so a hero who arrives after a long gap shakes a leaf
    // loose at once.
    untilNext -= gUpdateTimeDelta;
    if (!pLeaves || !gb.pHero || !gb.pHero->pLocalToWorld || untilNext > 0.0f) {
        return;
    }
    const QEVector3 crown = GetPos(), hero = gb.pHero->GetPos();
    const f32 dx = hero.x - crown.x, dz = hero.z - crown.z;
    if (dx * dx + dz * dz > shakeRadius * shakeRadius) {
        return;
    }
    // Set afresh, not added to, so the time run below 0 cannot cause a burst.
    untilNext = SHED_INTERVAL;
    BaseEffectMessage spawn;
    // In order: the order of a call's arguments is the compiler's.
    const float x = QERand_Float(&seed, -CROWN_RADIUS, CROWN_RADIUS), y = QERand_Float(&seed, -30.0f, 30.0f),
                z = QERand_Float(&seed, -CROWN_RADIUS, CROWN_RADIUS);
    spawn.Init(crown + QEVector(x, y, z));
    pLeaves->Message(&spawn);
}

QEProp* DemoLeafBush_Create(QEPropDescriptor*) { return QE_NEW DemoLeafBush; }
