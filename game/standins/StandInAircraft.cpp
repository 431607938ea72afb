/*
 * Flies a prop round a closed loop of waypoints while it shoots and bombs on a timer, and polls a
 * boss prop for two stage answers. LoadLine only stores ids; Resolve turns them into pointers, and
 * Update does without a path or boss that did not resolve. The shooter's bomb arrives later by
 * deferred creation, so Fire works with or without it, and Deinit cancels that request and takes
 * the prop off the attack manager's list.
 */
#include "game/standins/StandInAircraft.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXPath.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

namespace {

enum { MSG_STAGE_RESET = 84, MSG_FINAL_STAGE_QUERY = 237, MSG_HOVER_STAGE_QUERY = 238 };

// An id of 0 or below, or a lookup while the resolver has no table, gives null.
QEProp* ResolveId(int id) {
    return id > 0 && QESceneManager::PropResolver_GetTable() ? QESceneManager::PropResolver_Resolve(id) : nullptr;
}

} // namespace

QEPropDescriptor* StandInShooter_CreateDescriptor() {
    return PXPropExCreationRow<GamePropDescriptor, StandInShooter>::CreateDescriptor();
}
QEProp* StandInShooter_Create(QEPropDescriptor* d) {
    return PXPropExCreationRow<GamePropDescriptor, StandInShooter>::CreateProp(d);
}
QEPropDescriptor* StandInPlaneMinigame_CreateDescriptor() {
    return PXPropExCreationRow<GamePropDescriptor, StandInPlaneMinigame>::CreateDescriptor();
}
QEProp* StandInPlaneMinigame_Create(QEPropDescriptor* d) {
    return PXPropExCreationRow<GamePropDescriptor, StandInPlaneMinigame>::CreateProp(d);
}

// ------------------------------------------------------------------ shooter

void StandInShooter::Init() {
    GameProp::Init();
    pathID = 0;
    pPath = nullptr;
    nextPoint = 0;
    speed = 1500.0f;
    fireEvery = 1.0f;
    fireTimer = 0.0f;
    range = 20000.0f;
    bombRadius = 600.0f;
    bListed = false;
    bomb = nullptr;
    shots = 0;
}

bool StandInShooter::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("pathID", &pathID) || line->LoadFloat("speed", &speed) ||
           line->LoadFloat("fireEvery", &fireEvery) || line->LoadFloat("range", &range) ||
           line->LoadFloat("bombRadius", &bombRadius);
}

void StandInShooter::LoadDone() {
    GameProp::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The pointer is filled in later through this address, so it must stay valid until the
        // creation is done or cancelled.
        scene->CreatePropDeferred("FighterBomb2", &bomb);
    }
}

void StandInShooter::Resolve() {
    GameProp::Resolve();
    QEProp* p = ResolveId(pathID);
    PXPathSegment* s = p ? &static_cast<PXPathSegmentProp*>(p)->segment : nullptr;
    // A path needs two points to fly between; with fewer, the shooter stays where it is but still
    // fires.
    pPath = s && s->GetNumPoints() >= 2 ? s : nullptr;
}

void StandInShooter::Reset() {
    GameProp::Reset();
    nextPoint = 0;
    fireTimer = fireEvery;
    // bListed keeps a second reset from listing the prop twice; a refused add leaves it false, so
    // the next reset tries again.
    if (gb.pAttackManager && !bListed) {
        bListed = gb.pAttackManager->AddAttackObject(this, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, nullptr, 0);
    }
}

void StandInShooter::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&bomb);
    }
    if (bListed && gb.pAttackManager) {
        gb.pAttackManager->RemoveAttackObject(this);
    }
    bListed = false;
    bomb = nullptr;
    GameProp::Deinit();
}

void StandInShooter::Update() {
    GameProp::Update();
    const float dt = gUpdateTimeDelta;
    if (pPath && pLocalToWorld) {
        const int n = pPath->GetNumPoints();
        const QEVector3 at = GetPos();
        const QEVector3 goal = pPath->GetPoint(nextPoint % n)->GetPos();
        QEVector3 to = goal - at;
        const float len = sqrtf(to.Dot());
        // Within one frame's step of the waypoint only the index moves on: at speed 1500 and a
        // 0.02 s frame, closer than 30 units. The second test keeps a zero length from the
        // division below when dt is 0.
        if (len < speed * dt || len <= 0.0f) {
            nextPoint = (nextPoint + 1) % n; // round and round
        } else {
            to = to * (1.0f / len);
            Matrix m;
            m.SetIdentity();
            // Yaw only: the nose is the negative Z axis, so flying toward -Z gives atan2f(0, 1) =
            // 0 and toward -X a quarter turn. Height still follows the path, but the nose stays
            // level.
            m.SetRotationPYR(QEVector(0.0f, atan2f(-to.x, -to.z), 0.0f));
            m.SetTranslation(at + to * (speed * dt));
            *pLocalToWorld = m;
        }
    }
    if (fireEvery > 0.0f) {
        fireTimer -= gb.savedFrameTime;
        if (fireTimer <= 0.0f) {
            // The overshoot is dropped, so at most one shot falls in a frame: with fireEvery 1 and
            // frames of 0.3 s, shots come 1.2 s apart.
            fireTimer = fireEvery;
            Fire();
        }
    }
}

void StandInShooter::Fire() {
    if (!pLocalToWorld) {
        return;
    }
    shots++;
    const QEVector3 from = GetPos();
    const QEVector3 nose = -*pLocalToWorld->ZAxis3();
    // Held to the end of the function, so that neither the nose ray nor the one straight down
    // stops at the shooter's own collision.
    QECollisionTempDisableHelper off(&collisionInfo, false);
    QECollisionResult hit;
    hit.Init();
    if (QECollision_RayCollide(from, from + nose * range, &hit, QECOLLISION_MODE_ALL, 0)) {
        if (QEProp* prop = hit.GetProp()) {
            HitByProjectileMessage m;
            m.pProjectile = this;
            m.pResult = &hit;
            m.bOwnedByHero = 1;
            m.bFlag = 0;
            m.value = 1.0f;
            prop->Message(&m);
        }
    }
    ExplodeMsg blast;
    blast.pExploding = bomb ? bomb : this;
    blast.pSource = this;
    gb.enemyList.SendMessage(&blast, PROP_ExplodeMsg, from, bombRadius);
    gb.propList.SendMessage(&blast, PROP_ExplodeMsg, from, bombRadius);
    QECollisionResult under;
    under.Init();
    // Reaches down as far as the blast radius, and is skipped without a bomb because the message
    // names the bomb as its projectile.
    if (bomb && QECollision_RayCollide(from, from - QEVector(0.0f, bombRadius, 0.0f), &under, QECOLLISION_MODE_ALL, 0)) {
        if (QEProp* prop = under.GetProp()) {
            HitByProjectileMessage m;
            m.pProjectile = bomb;
            m.pResult = &under;
            m.bOwnedByHero = 1;
            prop->Message(&m);
        }
    }
}

// ------------------------------------------------------------------ minigame

void StandInPlaneMinigame::Init() {
    GameProp::Init();
    bossID = 0;
    boss = nullptr;
    resetEvery = 0.0f;
    resetTimer = 0.0f;
    // -1 matches neither 0 nor 1, so the first such answers count as a change and are logged.
    finalAnswer = hoverAnswer = -1;
}

bool StandInPlaneMinigame::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("bossID", &bossID) || line->LoadFloat("resetEvery", &resetEvery);
}

void StandInPlaneMinigame::Resolve() {
    GameProp::Resolve();
    boss = ResolveId(bossID);
    resetTimer = resetEvery;
}

void StandInPlaneMinigame::Update() {
    GameProp::Update();
    if (!boss) {
        return;
    }
    if (resetEvery > 0.0f) {
        resetTimer -= gb.savedFrameTime;
        if (resetTimer <= 0.0f) {
            resetTimer = resetEvery;
            // Sent before the two queries, so this frame's answers already follow the reset.
            boss->SimpleMessage(MSG_STAGE_RESET);
        }
    }
    TestFlagMsg final(MSG_FINAL_STAGE_QUERY), hover(MSG_HOVER_STAGE_QUERY);
    boss->Message(&final);
    boss->Message(&hover);
    if (final.bFlag != finalAnswer || hover.bFlag != hoverAnswer) {
        finalAnswer = final.bFlag;
        hoverAnswer = hover.bFlag;
        OSReport("StandInPlaneMinigame: final stage %d, hover stage %d\n", finalAnswer, hoverAnswer);
    }
}
