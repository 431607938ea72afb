// The magma boss's rock with its fire trail, and the controller of the
// three enemies the boss calls out of its body.
#include "game/bosses/magma/MagmaVorrRock.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/magma/Magmavorr.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

namespace {
const float kPi = 3.14159265f;
const float kTrailRise = 100.0f;
const float kTrailSize = 2.5f;
const float kMinWaypointDistSq = 40000.0f; // 200 units
const float kSpawnHeight = 150.0f;
} // namespace

QEPropDescriptor* MagmaVorrRockDescriptor_Create() {
    return ExDescriptorCreatorHelper<MagmaVorrRock, MagmaVorrRockDescriptor>::Create();
}

QEProp* MagmaVorrRock_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<MagmaVorrRock, MagmaVorrRockDescriptor>::Create(descriptor);
}

// ---------------------------------------------------------------- rock

void MagmaVorrRock::Init() {
    Projectile::Init();
    LivePropList<MagmaVorrRock>::Add(this);
    pFire = nullptr;
    emissionMin = emissionMax = QEVector(0.0f, 0.0f, 0.0f);
    trailFrames = 0;
    collisionDelay = 0.0f;
}

void MagmaVorrRock::LoadDone() {
    Projectile::LoadDone();
    Boss_CreateDeferred("FireParticleSystem", &pFire);
    trailFrames = 0;
    collisionDelay = 0.0f;
}

void MagmaVorrRock::Deinit() {
    Boss_CancelDeferred(&pFire);
    LivePropList<MagmaVorrRock>::Remove(this);
    Projectile::Deinit();
}

void MagmaVorrRock::Resolve() {
    Projectile::Resolve();
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        emissionMin = box->min * kEmissionScale;
        emissionMax = (box->min + box->size) * kEmissionScale;
    }
    SetFire(pFire);
}

void MagmaVorrRock::SetFire(QEProp* fire) {
    pFire = fire;
    // The trail particles are placed in the world at the rock's position,
    // so the system keeps its own (identity) matrix; the box is the rock's
    // whole bounding volume, five times over, kept for its culling.
    if (QEParticleSystem* ps = (QEParticleSystem*)pFire) {
        ps->bActive = true;
    }
}

void MagmaVorrRock::Update() {
    Projectile::Update();
    if (collisionDelay > 0.0f) {
        collisionDelay -= gUpdateTimeDelta;
    }
    if (state != PROJECTILE_FIRE) {
        return;
    }
    if (++trailFrames < TRAIL_EVERY) {
        return;
    }
    if (QEParticle* p = pFire ? ((QEParticleSystem*)pFire)->CreateParticle() : nullptr) {
        p->position = position;
        p->rotation = QERand_Float(-kPi, kPi);
        QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
        d->velocity = QEVector(0.0f, kTrailRise, 0.0f);
        d->spin = 0.0f;
        d->scaleMultiplier = kTrailSize;
    }
    trailFrames = 0;
}

void MagmaVorrRock::OnCollideWithAnything(QECollisionResult* result) {
    if (collisionDelay > 0.0f) {
        return;
    }
    Projectile::OnCollideWithAnything(result);
}

void MagmaVorrRock::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    if (message->id == MSG_HIT_BY_PROJECTILE) {
        const HitByProjectileMessage* m = (const HitByProjectileMessage*)message;
        if (collisionDelay <= 0.0f && m->bOwnedByHero && state == PROJECTILE_FIRE) {
            SimpleMessage(MSG_SHATTER);
        }
        return;
    }
    Projectile::Message(message);
}

// ---------------------------------------------------------------- summoned enemies

void Magmavorr::SpawnerController::Init() {
    for (int k = 0; k < SPAWNED; k++) {
        enemies[k] = nullptr;
        ids[k] = -1;
    }
    for (QEVector3& w : waypoints) {
        w = QEVector(0.0f, 0.0f, 0.0f);
    }
    waypointCount = 0;
}

bool Magmavorr::SpawnerController::LoadLine(QEIniLine* line) {
    if (line->IsField("SpawnerPoints")) {
        QEIni* ini = line->GetIni();
        const int n = ini ? line->GetNmbrOfSubLines() : 0;
        int read = 0;
        for (QEIniLine* sub = n > 0 ? ini->GetSubLine(line) : nullptr; sub && read < n;
             sub = ini->GetNextLine(sub)) {
            read++;
            QEVector3 at;
            if (!sub->LoadVector3("waypoint", &at)) {
                continue;
            }
            if (waypointCount < WAYPOINTS) {
                waypoints[waypointCount++] = at;
            } else {
                OSReport("Magmavorr: \"SpawnerPoints\" holds ten waypoints; the rest are ignored\n");
            }
        }
        return true;
    }
    for (int k = 0; k < SPAWNED; k++) {
        if (line->LoadInt(Str_Printf("spawnerID%d", k + 1), &ids[k])) {
            return true;
        }
    }
    return false;
}

void Magmavorr::SpawnerController::Resolve() {
    for (int k = 0; k < SPAWNED; k++) {
        // Only an enemy may be called: an id of another prop leaves no
        // enemy in that place.
        QEProp* p = ids[k] >= 0 ? Boss_ResolveId(ids[k]) : nullptr;
        enemies[k] = p && p->pDescriptor && (p->pDescriptor->searchMask & PROP_Enemy) ? (Enemy*)p : nullptr;
        if (ids[k] >= 0 && !enemies[k]) {
            OSReport("Magmavorr: spawnerID%d %d names no enemy\n", k + 1, (int)ids[k]);
        }
    }
    Hold();
}

void Magmavorr::SpawnerController::Hold() {
    for (Enemy* e : enemies) {
        if (e) {
            // The chunk resets every prop after resolving them all: the
            // flag keeps the enemy out of play through its own reset.
            e->bAwaitsCall = true;
            e->Disable();
        }
    }
}

void Magmavorr::SpawnerController::ChooseWaypoints(const QEVector3& from, int chosen[SPAWNED]) const {
    for (int k = 0; k < SPAWNED; k++) {
        chosen[k] = -1;
    }
    // Only the waypoints a line filled take part: an unfilled slot lies at
    // the world's origin, where no enemy belongs.
    for (int k = 0; k < SPAWNED; k++) {
        for (int i = 0; i < waypointCount; i++) {
            if (chosen[k] == -1) {
                chosen[k] = i;
                continue;
            }
            const bool taken = i == chosen[0] || i == chosen[1] || i == chosen[2];
            const float d = (waypoints[i] - from).Dot();
            if (!taken && d < (waypoints[chosen[k]] - from).Dot() && d > kMinWaypointDistSq) {
                chosen[k] = i;
            }
        }
    }
}

void Magmavorr::SpawnerController::Spawn(Magmavorr* boss) {
    int chosen[SPAWNED];
    const QEVector3 from = boss->GetPos();
    ChooseWaypoints(from, chosen);
    for (int k = 0; k < SPAWNED; k++) {
        Enemy* e = enemies[k];
        if (!e) {
            continue;
        }
        // Enable refuses an enemy killed after an earlier call (dead for
        // good); the reset that follows switches it on all the same.
        e->bAwaitsCall = false;
        e->Enable();
        e->Reset();
        SpawnFromEnemyMessage m;
        m.pSender = boss;
        m.Init(from + QEVector(0.0f, kSpawnHeight, 0.0f), chosen[k] >= 0 ? waypoints[chosen[k]] : from);
        e->Message(&m);
    }
}

void Magmavorr::SpawnerController::Message(QEMessage* message) {
    for (Enemy* e : enemies) {
        if (e) {
            e->Message(message);
        }
    }
}
