/*
 * Polls the hero's distance each update and, on the first one within range, resolves the sign by
 * id and messages it.
 */
#include "game/demo/DemoSignKnocker.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/SignPost.h"
#include "platform/os.h"

void DemoSignKnocker::Init() {
    QEProp::Init();
    placement.SetIdentity();
    pLocalToWorld = &placement;
    signId = -1;
    range = 300.0f;
    bSent = false;
}

bool DemoSignKnocker::LoadLine(QEIniLine* line) {
    // The || stops at the first loader that accepts the line, so the base sees only what neither
    // key took.
    return line->LoadInt("signID", &signId) || line->LoadFloat("range", &range) || QEProp::LoadLine(line);
}

void DemoSignKnocker::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
}

void DemoSignKnocker::Update() {
    QEProp::Update();
    BaseHeroInterface* hero = gb.pHeroInterface;
    // Squares spare a root: with range 300 the limit is 90000, and exactly 300 away still
    // triggers.
    if (bSent || !hero || SquareDistance(hero->GetPos(), GetPos()) > range * range) {
        return;
    }
    // Latched before the lookup, so an id that resolves to nothing is reported once and not
    // retried.
    bSent = true;
    QEProp* sign = QESceneManager::PropResolver_Resolve(signId);
    if (!sign) {
        OSReport("demo sign knocker: no sign %d\n", (int)signId);
        return;
    }
    SignKillMessage kill;
    kill.pSender = this;
    kill.position = GetPos();
    sign->Message(&kill);
}

QEProp* DemoSignKnocker_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<DemoSignKnocker>::Create(descriptor);
}
