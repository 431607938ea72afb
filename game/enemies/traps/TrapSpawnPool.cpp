/*
 * Releases pooled props one at a time on a timer, each along the pool's waypoint path. LoadDone
 * orders the props into the slots of an array, and Resolve then derives the radius, spline, drop
 * and hop count from the first prop and the waypoints, so it needs both in place. Update asks the
 * slots in order for a free prop and sends that one the spawn message with a pointer to the pool.
 * Messages switch the updating flag, but a pool refused in Resolve stays off through bBroken.
 */
#include "game/enemies/traps/TrapSpawnPool.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"

void TrapSpawnPoolDescriptor::Init() {
    QEPropDescriptor::Init();
    propName[0] = 0;
    bRoll = false;
    defaultVolume.min = QEVector(-1.0f, -1.0f, -1.0f);
    defaultVolume.size = QEVector(2.0f, 2.0f, 2.0f);
    defaultVolume.size.w = 0.0f;
    // The descriptor points at its own member, so the box lives exactly as long as the descriptor.
    pBoundingVolume = &defaultVolume;
}

bool TrapSpawnPoolDescriptor::LoadLine(QEIniLine* line) {
    const char* s = nullptr;
    if (line->LoadString("propName", &s)) {
        // strncpy leaves no terminator when the source fills the buffer, so the last byte is set
        // by hand; names are cut to 31 characters.
        strncpy(propName, s ? s : "", NAME_LENGTH - 1);
        propName[NAME_LENGTH - 1] = 0;
        return true;
    }
    return line->LoadBool("bRoll", &bRoll) || QEPropDescriptor::LoadLine(line);
}

void TrapSpawnPool::Init() {
    QEProp::Init();
    placement.SetIdentity();
    pLocalToWorld = &placement;
    numberInPool = 0;
    nextSpawn = spawnTime = 0.0f;
    pool = nullptr;
    waypoints.Init();
    dropPos = QEVector(0.0f, 0.0f, 0.0f);
    bounceTime = bounceHeight = bounceLength = numBounces = 0.0f;
    scale = 1.0f;
    radius = 0.0f;
    bDrop = false;
    timeComplete = 10;
    bolFallSpeed = 600.0f;
    bounceDropOff = 0.0f;
    propFlags = PROPFLAG_ENABLED;
    bBroken = false;
}

bool TrapSpawnPool::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || PropFlagsLoadLine(&propFlags, line) ||
           line->LoadInt("numberInPool", &numberInPool) || line->LoadFloat("spawnTime", &spawnTime) ||
           waypoints.LoadWaypoints(line, "waypoints") || line->LoadVector3("dropPos", &dropPos) ||
           line->LoadFloat("bounceTime", &bounceTime) || line->LoadFloat("bounceHeight", &bounceHeight) ||
           line->LoadFloat("bounceLength", &bounceLength) || line->LoadFloat("scale", &scale) ||
           line->LoadInt("timeComplete", &timeComplete) || line->LoadFloat("bolFallSpeed", &bolFallSpeed) ||
           line->LoadFloat("bounceDropOff", &bounceDropOff);
}

void TrapSpawnPool::LoadDone() {
    QEProp::LoadDone();
    pLocalToWorld = &placement;
    // A count past the pool's room, or below zero, is held to it.
    numberInPool = numberInPool < 0 ? 0 : (numberInPool > MAX_POOL ? MAX_POOL : numberInPool);
    pool = QEHeap_NewZeroedArray<QEProp*>(numberInPool);
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; pool && scene && i < numberInPool && GetDescriptor()->propName[0]; i++) {
        // The request is tied to the address of the slot, and Deinit cancels by the same address,
        // so the array must neither move nor be freed before then.
        scene->CreatePropDeferred(GetDescriptor()->propName, &pool[i]);
    }
    waypoints.LoadDone();
}

void TrapSpawnPool::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (int i = 0; pool && i < numberInPool; i++) {
            scene->CancelPropDeferred(&pool[i]);
        }
    }
    QEProp::Deinit();
    waypoints.Deinit();
    spline.Deinit();
    ::operator delete((void*)pool);
    pool = nullptr;
}

void TrapSpawnPool::Refuse(const char* why) {
    printf("TrapSpawnPool %d: %s, disabled\n", id, why);
    // The flag alone would not hold, since a later enable message sets PROPFLAG_UPDATING again.
    bBroken = true;
    propFlags &= ~(unsigned)PROPFLAG_UPDATING;
}

void TrapSpawnPool::Resolve() {
    QEProp* first = pool && numberInPool > 0 ? pool[0] : nullptr;
    const int n = waypoints.GetNumPoints();
    if (!first || n < 2) {
        // Nothing to read the size from, or no path to travel: a released
        // prop reads the first and the last waypoint.
        Refuse(first ? "fewer than two waypoints" : "no pooled prop");
        QEProp::Resolve();
        return;
    }
    BoundingVolume* box =
        first->pModel && gQEPropGeometry.pGetModelBoundingVolume ? gQEPropGeometry.pGetModelBoundingVolume(first->pModel)
                                                                 : nullptr;
    // Only the first prop is measured, which stands for all because every slot is created from the
    // same propName. A box 50 wide at scale 2 gives a radius of 50.
    radius = box ? 0.5f * scale * box->size.x : 0.0f;
    QEVector3 mean = QEVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < n; i++) {
        // The waypoints are raised in place, so the mean, the drop test, the spline and the span
        // below all use the raised points.
        waypoints.GetPoint(i)->y += radius;
        mean = mean + waypoints.GetPoint(i)->GetPos();
    }
    mean = mean * (1.0f / (float)n);
    placement.SetTranslation(mean);
    const QEVector3 firstPos = waypoints.GetFirstPoint()->GetPos();
    // A dropPos within about 0.32 units of the origin (squared length below 0.1) counts as not
    // set.
    if (dropPos.Dot() < 0.1f) {
        dropPos = firstPos;
    }
    // The drop must exceed a full diameter: with radius 50, dropPos has to lie more than 100 above
    // the first point.
    bDrop = dropPos.y - firstPos.y > 2.0f * radius && bolFallSpeed > 0.0f;
    spline.Deinit();
    spline.Init(n, false);
    for (int i = 0; i < n; i++) {
        spline.AddNode(waypoints.GetPoint(i)->GetPos());
    }
    Reset();
    QEProp::Resolve();
    for (int i = 0; i < numberInPool; i++) {
        if (pool[i]) {
            pool[i]->Disable();
        }
    }
    // Without a bounce length there is no number of bounces.
    const f32 span = std::sqrt((waypoints.GetLastPoint()->GetPos() - firstPos).Dot());
    // The span is the straight line from first to last point, not the path length: 1000 with a
    // bounceLength of 250 gives 4 hops.
    numBounces = bounceLength > 0.0f ? span / bounceLength : 0.0f;
    // A released prop divides by these times and by the hop count each
    // frame; such a pool would send it nowhere (0/0 passes any clamp).
    if (GetDescriptor()->bRoll) {
        if (timeComplete <= 0) {
            Refuse("a rolling pool needs a timeComplete above 0");
        }
    } else if (bounceLength <= 0.0f || bounceTime <= 0.0f || numBounces < 1.0f) {
        Refuse("a hopping pool needs a bounceLength and a bounceTime above 0 and at least one hop");
    }
    if (!bBroken && n == 2 && !bDrop) {
        printf("TrapSpawnPool %d: two waypoints and no drop, its props burst where they start\n", id);
    }
}

void TrapSpawnPool::Reset() {
    QEProp::Reset();
    nextSpawn = gb.gameTime + spawnTime;
}

bool TrapSpawnPool::Updating() const { return (propFlags & PROPFLAG_UPDATING) != 0 && !bBroken; }

void TrapSpawnPool::Update() {
    QEProp::Update();
    if (!Updating() || nextSpawn > gb.gameTime || !pool) {
        return;
    }
    for (int i = 0; i < numberInPool; i++) {
        QEProp* p = pool[i];
        if (!p) {
            continue;
        }
        // A fresh request starts with bAccepted false, so a prop that does not answer counts as
        // busy. When none accepts, nextSpawn stays in the past and the next Update asks again.
        SpawnRequestMsg ask;
        p->Message(&ask);
        if (!ask.bAccepted) {
            continue;
        }
        p->Enable();
        SpawnMsg spawn;
        spawn.pPool = this;
        p->Message(&spawn);
        // Counted from the actual release, so a late one is not followed by a burst.
        nextSpawn = gb.gameTime + spawnTime;
        return;
    }
}

void TrapSpawnPool::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_ENABLE:
    case PROPFLAG_MSG_FUNCTION_ON:
        propFlags |= PROPFLAG_UPDATING;
        break;
    case PROPFLAG_MSG_DISABLE:
    case PROPFLAG_MSG_FUNCTION_OFF:
        propFlags &= ~(unsigned)PROPFLAG_UPDATING;
        break;
    default:
        break;
    }
    QEProp::Message(message);
}
