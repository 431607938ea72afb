/*
 * Brings a fixed pool of enemies into play at spawn points, in waves or at intervals. Spawners
 * link themselves into a static list in Init; points look up their spawner there in Resolve and
 * add themselves to its table, which LoadDone must have allocated by then. Reset places a first
 * batch and Update adds single enemies after it, both through SpawnPoint::Spawn, which may refuse.
 * Enemies are not created here: an inactive one from the pool is reset, moved and switched on
 * again. A spawn point can also teleport the hero to itself, at once or after a cutscene or screen
 * mask.
 */
#include "game/props/mission/EnemySpawner.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterDescriptor.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/ObjectiveSupport.h"

EnemySpawner* EnemySpawner::pFirstSpawner = nullptr;
int EnemySpawner::sphereTests = 0;

namespace {

enum { CAMERA_PLAYER_ADJUST_ON = 1075, CAMERA_SNAP_BEHIND = 1136, COLLISION_FLAGS = 0x200 };

// A size of 0 or less gives no table, and the Add methods then drop what they are given.
PropHandle* NewTable(int n) {
    if (n <= 0) {
        return nullptr;
    }
    PropHandle* t = QE_NEW PropHandle[n];
    for (int i = 0; i < n; i++) {
        t[i].Clear();
    }
    return t;
}

} // namespace

// ---------------------------------------------------------------- spawner

void EnemySpawner::Init() {
    QEProp::Init();
    spawnMessage.Clear();
    bRestartable = false;
    maxSpawnPoints = maxSpawnItems = 0;
    spawnPointCount = spawnItemCount = 0;
    lastPoint = -1;
    maxSpawnAmount = maxActive = spawnedCount = 0;
    spawnDelay = lastSpawnTime = 0.0f;
    pSpawnPoints = pSpawnItems = nullptr;
    PropFlagsInit(&flags, PROPFLAG_FUNCTIONING);
    pNextSpawner = pFirstSpawner;
    // Linked from Init on, so Find knows the spawner before any point resolves against it; Deinit
    // takes it out again.
    pFirstSpawner = this;
}

bool EnemySpawner::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || line->LoadInt("maxSpawnPoints", &maxSpawnPoints) ||
        line->LoadInt("maxSpawnItems", &maxSpawnItems) || line->LoadInt("maxSpawnAmount", &maxSpawnAmount) ||
        line->LoadInt("maxActive", &maxActive) || line->LoadFloat("spawnDelay", &spawnDelay) ||
        spawnMessage.LoadLine(line, "SpawnMessage") || line->LoadBool("bRestartable", &bRestartable)) {
        return true;
    }
    bool bEnabled = true;
    if (line->LoadBool("bEnabled", &bEnabled)) {
        // "bEnabled" only sets the starting value of the functioning flag, which later messages
        // switch on and off.
        if (bEnabled) {
            flags |= PROPFLAG_FUNCTIONING;
        } else {
            flags &= ~PROPFLAG_FUNCTIONING;
        }
        return true;
    }
    return false;
}

void EnemySpawner::LoadDone() {
    QEProp::LoadDone();
    // Allocated after the lines are read, as the sizes come from them.
    pSpawnPoints = NewTable(maxSpawnPoints);
    pSpawnItems = NewTable(maxSpawnItems);
}

void EnemySpawner::Deinit() {
    // Walking the links rather than the nodes lets the head and a later entry be removed the same
    // way.
    for (EnemySpawner** p = &pFirstSpawner; *p; p = &(*p)->pNextSpawner) {
        if (*p == this) {
            *p = pNextSpawner;
            break;
        }
    }
    pNextSpawner = nullptr;
    delete[] pSpawnPoints;
    delete[] pSpawnItems;
    pSpawnPoints = pSpawnItems = nullptr;
    // Zero counts keep the loops below away from the freed tables.
    spawnPointCount = spawnItemCount = 0;
    QEProp::Deinit();
}

EnemySpawner* EnemySpawner::Find(QEProp* prop) {
    for (EnemySpawner* s = pFirstSpawner; s; s = s->pNextSpawner) {
        // Only addresses are compared, so a prop of another type, or null, gives null instead of a
        // bad cast.
        if (s == prop) {
            return s;
        }
    }
    return nullptr;
}

bool EnemySpawner::IsFunctioning() const { return (flags & PROPFLAG_FUNCTIONING) != 0; }

void EnemySpawner::AddSpawnPoint(SpawnPoint* point) {
    // Points beyond maxSpawnPoints are dropped without notice; the table does not grow.
    if (point && pSpawnPoints && spawnPointCount < maxSpawnPoints) {
        pSpawnPoints[spawnPointCount++].Set(point);
    }
}

void EnemySpawner::AddSpawnItem(Character* enemy) {
    if (enemy && pSpawnItems && spawnItemCount < maxSpawnItems) {
        pSpawnItems[spawnItemCount++].Set(enemy);
    }
}

// The cast holds because only AddSpawnPoint fills this table. The handle can come back null, so
// callers test the result. The index is not checked.
SpawnPoint* EnemySpawner::PointAt(int i) const { return (SpawnPoint*)pSpawnPoints[i].Get(); }

Character* EnemySpawner::ItemAt(int i) const { return (Character*)pSpawnItems[i].Get(); }

Character* EnemySpawner::FindFreeSpawnItem() const {
    for (int i = 0; i < spawnItemCount; i++) {
        Character* c = ItemAt(i);
        // The first inactive enemy in table order is taken, so one that has been defeated and
        // deactivated is used again.
        if (c && !c->IsActive()) {
            return c;
        }
    }
    return nullptr;
}

int EnemySpawner::GetNumberActive() const {
    int n = 0;
    for (int i = 0; i < spawnItemCount; i++) {
        Character* c = ItemAt(i);
        n += c && c->IsActive();
    }
    return n;
}

void EnemySpawner::ResetSpawnItems() {
    for (int i = 0; i < spawnItemCount; i++) {
        if (Character* c = ItemAt(i)) {
            c->Reset();
            c->Deactivate();
            c->Disable();
        }
    }
}

void EnemySpawner::SendSpawnMessage(Character* enemy) {
    // The configured message goes to the spawned enemy itself.
    EventBlock* events = nullptr;
    const int n = spawnMessage.GetEvents(&events);
    for (int i = 0; i < n; i++) {
        EventMessage::SendTo(enemy, events[i].message, nullptr);
    }
}

void EnemySpawner::Reset() {
    QEProp::Reset();
    spawnedCount = 0;
    // The delay runs from the reset, so the first timed spawn does not follow straight on the
    // batch.
    lastSpawnTime = gb.gameTime;
    lastPoint = -1;
    for (int i = 0; i < spawnItemCount; i++) {
        if (Character* c = ItemAt(i)) {
            c->Deactivate();
            c->Disable();
        }
    }
    // maxActive 0 means no first batch here, while in Update it means no limit on active enemies.
    if (!IsFunctioning() || maxActive < 1) {
        return;
    }
    // The first batch: one enemy per point in order; a refused point is
    // tried again with the next enemy.
    int point = 0;
    // With points A and B and enemies 1, 2 and 3: if A refuses 1, then 2 is tried at A and 3 at B.
    // Enemy 1 stays in the pool for Update.
    for (int i = 0; i < spawnItemCount && spawnedCount < maxActive; i++) {
        while (point < spawnPointCount && !PointAt(point)) {
            point++; // a point whose chunk has gone is passed over
        }
        if (point >= spawnPointCount) {
            break;
        }
        Character* c = ItemAt(i);
        if (c && PointAt(point)->Spawn(c)) {
            SendSpawnMessage(c);
            spawnedCount++;
            point++;
        }
    }
}

void EnemySpawner::Update() {
    QEProp::Update();
    if (!IsFunctioning() || ObjectiveNormalCutscenePlaying()) {
        return;
    }
    // A maxSpawnAmount of 0 sets no total, so spawning goes on for as long as the spawner
    // functions.
    if (maxSpawnAmount != 0 && spawnedCount >= maxSpawnAmount) {
        return;
    }
    // A delay of 0 or less turns timed spawning off, leaving just the batch from Reset. With a
    // delay of 2 and a last spawn at 30, the next can come once the time is past 32.
    if (spawnDelay <= 0.0f || !(gb.gameTime > lastSpawnTime + spawnDelay)) {
        return;
    }
    // Without points or enemies there is nothing to draw from.
    if (spawnPointCount <= 0 || spawnItemCount <= 0) {
        return;
    }
    if (maxActive != 0 && GetNumberActive() >= maxActive) {
        return;
    }
    Character* enemy = FindFreeSpawnItem();
    if (!enemy) {
        return;
    }
    int index = QERand_Int(0, spawnPointCount);
    // Avoids using the same point twice running. With a single point the loop must not run, as no
    // other index could ever come up.
    while (index == lastPoint && spawnPointCount >= 2) {
        index = QERand_Int(0, spawnPointCount);
    }
    // Stored even if the point refuses, so the next attempt goes to another one.
    lastPoint = index;
    SpawnPoint* point = PointAt(index);
    // The time and count change only on success, so after a refusal the next Update tries again
    // without waiting out the delay.
    if (point && point->Spawn(enemy)) {
        SendSpawnMessage(enemy);
        lastSpawnTime = gb.gameTime;
        spawnedCount++;
    }
}

void EnemySpawner::DisableActive() {
    for (int i = 0; i < spawnItemCount; i++) {
        Character* c = ItemAt(i);
        if (c && c->IsActive()) {
            c->Deactivate();
            c->Disable();
        }
    }
}

void EnemySpawner::Message(QEMessage* message) {
    switch (message->id) {
    case StartWaveMsg::ID: {
        const StartWaveMsg* m = static_cast<const StartWaveMsg*>(message);
        maxSpawnAmount = m->maxSpawnAmount;
        maxActive = m->maxActive;
        // Must come before Reset, which places nothing while the spawner is not functioning.
        flags |= PROPFLAG_FUNCTIONING;
        ResetSpawnItems();
        SpawnPoint* first = spawnPointCount > 0 ? PointAt(0) : nullptr;
        if (!first) {
            Reset();
            break;
        }
        // The wave's first batch is placed in view.
        const bool bCheck = first->bCheckCameraAngle;
        for (int i = 0; i < spawnPointCount; i++) {
            if (SpawnPoint* p = PointAt(i)) {
                p->bCheckCameraAngle = false;
            }
        }
        // Spawn reads the flag as the batch is placed, so the camera check has to be off just for
        // this call.
        Reset();
        for (int i = 0; i < spawnPointCount; i++) {
            if (SpawnPoint* p = PointAt(i)) {
                p->bCheckCameraAngle = bCheck;
            }
        }
        break;
    }
    case MSG_FUNCTION_OFF:
        flags &= ~PROPFLAG_FUNCTIONING;
        DisableActive();
        break;
    case MSG_FUNCTION_ON:
        flags |= PROPFLAG_FUNCTIONING;
        ResetSpawnItems();
        // The pool is put away in either case, but only a restartable spawner gets a new count and
        // first batch. One that has used up 5 of 5 and is not restartable stays finished after
        // FunctionOn.
        if (bRestartable) {
            Reset();
        }
        break;
    default:
        break;
    }
    QEProp::Message(message);
}

// ---------------------------------------------------------------- point

void SpawnPoint::Init() {
    QEProp::Init();
    bCheckCameraAngle = true;
    matrix.SetIdentity();
    pSpawner = nullptr;
    spawnerId = 0;
    spawnZone = 0;
    bCutsceneWaitForHero = bScreenMaskWithHero = false;
    bWaitingForCutscene = bMaskPending = false;
}

bool SpawnPoint::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("spawnerID", &spawnerId) ||
           line->LoadBool("bCutsceneWaitForHero", &bCutsceneWaitForHero) ||
           line->LoadBool("bScreenMaskWithHero", &bScreenMaskWithHero) ||
           line->LoadBool("bCheckCameraAngle", &bCheckCameraAngle) || line->LoadInt("spawnZone", &spawnZone);
}

void SpawnPoint::LoadDone() {
    QEProp::LoadDone();
    matrix = loadInfo.matrix;
    // The point keeps its own copy of the placement, and GetPos and GetDir read it through this
    // pointer.
    pLocalToWorld = &matrix;
}

void SpawnPoint::Resolve() {
    QEProp::Resolve();
    // Ids of 0 or less mean no spawner; such a point can still serve as a teleport target for the
    // hero.
    pSpawner = spawnerId > 0 ? EnemySpawner::Find(QESceneManager::PropResolver_Resolve(spawnerId)) : nullptr;
    if (pSpawner) {
        pSpawner->AddSpawnPoint(this);
    }
}

bool SpawnPoint::InCameraView() const {
    GameCameraBase* camera = gb.GetCamera();
    if (!camera) {
        return false;
    }
    // The sine of half the angle plus a quarter turn is the cosine of half the angle. For a field
    // of view of 60 degrees (1.047 radians) the threshold is 0.866, so a point 20 degrees off the
    // axis (0.940) is in view and one 40 degrees off (0.766) is not. This tests a cone only:
    // distance and walls in between play no part.
    const float threshold = _table_sinf(0.5f * camera->GetFieldOfView() + 1.5707964f);
    QEVector3 to = GetPos() - camera->GetPosition();
    const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (length <= 0.0f) {
        return true; // at the camera itself
    }
    const QEVector3& axis = *camera->cameraMatrix.ZAxis3();
    const float dot = (axis.x * to.x + axis.y * to.y + axis.z * to.z) / length;
    return dot >= threshold;
}

bool SpawnPoint::Spawn(Character* enemy) {
    if (!enemy || !enemy->pLocalToWorld) {
        return false;
    }
    // The cheap test comes first. Both tests run before the enemy is touched, so a refusal leaves
    // it as it was, still free for another point.
    if (bCheckCameraAngle && InCameraView()) {
        return false;
    }
    const CharacterDescriptor* type = enemy->GetDescriptor();
    const float offset = type ? type->collisionOffsetY : 0.0f;
    const float radius = type ? type->collisionRadius : 0.0f;
    QEVector3 centre = GetPos();
    // The sphere sits where the enemy's own would be, 2 higher. For a point at y 100 and an offset
    // of 50, the centre is at 152.
    centre.y += 2.0f + offset;
    EnemySpawner::sphereTests++;
    QECollisionResult result;
    if (QECollision_SphereCollide(centre, radius, &result, 1, QECOLLISION_MODE_ALL, COLLISION_FLAGS) > 0) {
        return false;
    }
    // Reset comes first so that it cannot undo the new position or the activation after it.
    enemy->Reset();
    enemy->TeleportPos(GetPos(), nullptr);
    enemy->Activate();
    enemy->Enable();
    return true;
}

void SpawnPoint::TeleportHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (hero) {
        const float yaw = PXMath_GetYaw(GetDir());
        // Type 1 is moved with its own reposition message and gets none of the camera handling
        // below.
        if (hero->GetHeroType() == 1) {
            StableRepositionHero reposition;
            reposition.Init(GetPos(), yaw, false);
            hero->Message(&reposition);
        } else {
            TeleportMsg teleport = {};
            teleport.id = MSG_TELEPORT;
            teleport.position = GetPos();
            teleport.yaw = yaw;
            hero->Message(&teleport);
            hero->UpdateCameraInfo(hero->GetPos());
            if (QEProp* camera = hero->GetCamera()) {
                camera->SimpleMessage(CAMERA_PLAYER_ADJUST_ON);
                camera->SimpleMessage(CAMERA_SNAP_BEHIND);
            }
        }
    }
    // Outside the hero test, so the mask opens even when there is no hero to move. It is left
    // alone unless this point asked for it, which is why callers clear bMaskPending only
    // afterwards.
    if (bMaskPending && gb.pScreenMask) {
        gb.pScreenMask->SetState(ScreenMask::OPENING, false);
    }
}

void SpawnPoint::Update() {
    QEProp::Update();
    if (bWaitingForCutscene) {
        if (!ObjectiveCutsceneInProgress()) {
            TeleportHero();
            bWaitingForCutscene = bMaskPending = false;
        }
    } else if (bMaskPending && gb.pScreenMask && gb.pScreenMask->GetState() == ScreenMask::HELD) {
        TeleportHero();
        bWaitingForCutscene = bMaskPending = false;
    }
}

void SpawnPoint::Message(QEMessage* message) {
    if (message->id == MSG_TELEPORT_HERO_TO_HERE) {
        // Waiting for a cutscene goes before the mask: with both flags set and a cutscene running,
        // no mask is requested. If no cutscene is running, the mask is used, and failing that the
        // hero moves at once.
        if (bCutsceneWaitForHero && ObjectiveCutsceneInProgress()) {
            bWaitingForCutscene = true;
        } else if (bScreenMaskWithHero && gb.pScreenMask) {
            gb.pScreenMask->SetState(ScreenMask::HELD, false);
            bMaskPending = true;
        } else {
            TeleportHero();
        }
    }
    QEProp::Message(message);
}

QEProp* EnemySpawner_Create(QEPropDescriptor*) { return QE_NEW EnemySpawner; }
QEProp* SpawnPoint_Create(QEPropDescriptor*) { return QE_NEW SpawnPoint; }
