/*
 * Turns a switch-on message into a punch sent straight to the prop whose id the level gives, then
 * passes the same message to the base.
 */
#include "game/standins/StandInMechPunch.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"

void StandInMechPunch::Init() {
    GameProp::Init();
    targetID = 0;
    punchType = 0;
}

bool StandInMechPunch::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("targetID", &targetID) || line->LoadInt("punchType", &punchType);
}

bool StandInMechPunch::Fire() {
    QEProp* target = targetID > 0 ? QESceneManager::PropResolver_Resolve(targetID) : nullptr;
    if (!target || target == this) {
        return false;
    }
    // A local that pHitPos points at, so the receiver may read it only until Message returns. A
    // target without a matrix is struck at the origin.
    QEVector3 at = target->pLocalToWorld ? target->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    RadizuPunchMsg punch;
    punch.weaponType = punchType;
    punch.pPuncher = this;
    punch.pHitPos = &at;
    target->Message(&punch);
    return true;
}

void StandInMechPunch::Message(QEMessage* m) {
    if (m && m->id == PROPFLAG_MSG_FUNCTION_ON) {
        Fire();
    }
    GameProp::Message(m);
}
