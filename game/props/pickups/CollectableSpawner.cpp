/*
 * Keeps a pool of existing collectables and hands them out again on request. ResolvePool gathers
 * the instances and puts them out of play; Spawn just queues requests, and Update passes them to
 * Emit, which takes the next live item, sets its number and owner and launches it. The pool has to
 * be made before requests are emitted, as an empty pool loses them. SpawnOpals links the game's
 * service entry to the spawner in slot 0.
 */
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/mission/ObjectivePointer.h"
#include "game/props/volumes/PropGroupVolume.h"
#include "game/props/shops/ShopProp.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXCutsceneMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/mission/TriggerProp.h"

namespace {

const float kTwoPi = 6.28318531f;

// The level's opal spawner ("OpalSpawner", found by name when the level
// resolves its game props) behind game flow's spawning entry.
void SpawnOpals(const QEVector3& pos, int count, float radius, int itemIndex, QEProp* owner) {
    if (QEProp* spawner = gb.pSpawners[0]) {
        static_cast<CollectableSpawner*>(spawner)->Spawn(pos, count, radius, itemIndex, owner);
    }
}

} // namespace

void Props_Install() {
    gPropServices.CollectableSpawn = SpawnOpals;
    TriggerProp::InstallServices();
    PropGroupVolume::InstallServices();
    ObjectivePointer::InstallServices();
    ShopProp::InstallServices();
}

void CollectableSpawnerDescriptor::Init() {
    QEPropDescriptor::Init();
    strcpy(propName, "Opal");
}

bool CollectableSpawnerDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("propName")) {
        return false;
    }
    // A name that does not fit names no type: the pool stays empty.
    const char* s = line->GetString(0);
    propName[0] = '\0';
    // Strictly less leaves room for the terminator: 31 characters fit, 32 do not.
    if (s && strlen(s) < sizeof propName) {
        strcpy(propName, s);
    }
    return true;
}

void CollectableSpawner::Init() {
    QEProp::Init();
    pPool = nullptr;
    poolSize = 0;
    next = 0;
    queue.Init(QUEUE_LENGTH);
}

// Frees the handles alone; the collectables they refer to are not destroyed here.
void CollectableSpawner::Deinit() {
    queue.Deinit();
    delete[] pPool;
    pPool = nullptr;
    poolSize = 0;
    QEProp::Deinit();
}

void CollectableSpawner::Resolve() {
    QEProp::Resolve();
    QESceneManager* scene = QESceneManager::GetInstance();
    const char* name = GetDescriptor()->propName;
    ResolvePool(scene && name[0] ? scene->FindDescriptor(name) : nullptr);
}

// Counts, allocates, then fills. Both passes must use the same pOwner test, or the fill could run
// past the array. An earlier pool is dropped first, so the call can be repeated.
void CollectableSpawner::ResolvePool(QEPropDescriptor* type) {
    delete[] pPool;
    pPool = nullptr;
    poolSize = next = 0;
    if (!type || !CollectableDescriptor::IsCollectableType(type)) {
        return;
    }
    int n = 0;
    for (QEProp* p = type->pFirstInstance; p; p = p->pNextInstance) {
        n += static_cast<Collectable*>(p)->pOwner ? 0 : 1;
    }
    if (n == 0) {
        return;
    }
    pPool = new PropHandle[n];
    for (QEProp* p = type->pFirstInstance; p; p = p->pNextInstance) {
        Collectable* c = static_cast<Collectable*>(p);
        if (c->pOwner) {
            continue;
        }
        pPool[poolSize++].Set(c);
        // Pooled items wait out of play, without the look of an earlier collection, until Emit
        // launches them.
        c->collectFlags &= ~(u32)CIF_ALREADY_COLLECTED;
        c->SetSpawnable(true);
        c->SetState(COLLECTABLE_GONE);
    }
}

void CollectableSpawner::Reset() {
    QEProp::Reset();
    queue.count = 0;
    queue.start = 0;
}

void CollectableSpawner::Spawn(const QEVector3& pos, int count, float radius, int itemIndex, QEProp* owner) {
    if (count <= 0 || !queue.items) {
        return;
    }
    // One random start is shared by the whole burst and the steps divide the circle: four items
    // get 0, pi/2, pi and 3pi/2 on top of it.
    const float start = QERand_Float(0.0f, kTwoPi);
    for (int i = 0; i < count; i++) {
        SpawnInfo* info = queue.Add();
        info->position = pos;
        info->radius = radius;
        info->startAngle = start;
        info->angleStep = (float)i * kTwoPi / (float)count;
        // From 7, three items get 7, 8 and 9; a negative index is passed on as it is.
        info->itemIndex = itemIndex >= 0 ? itemIndex + i : itemIndex;
        info->pOwner = owner;
    }
}

void CollectableSpawner::Update() {
    QEProp::Update();
    for (int emitted = 0; queue.count > 0 && emitted < EMIT_PER_FRAME; emitted++) {
        // Copied out before the slot is released, since the ring may reuse it. Twelve queued
        // requests leave over three updates: 5, 5 and 2.
        SpawnInfo info = *queue.Get(0);
        queue.start = (queue.start + 1) % queue.capacity;
        queue.count--;
        Emit(&info);
    }
}

Collectable* CollectableSpawner::TakeNext() {
    // Items of a chunk that has gone are passed over.
    for (int tries = 0; tries < poolSize; tries++) {
        // The turn moves on past dead handles too. Nothing here asks whether an item is still in
        // play: when its turn comes round it is taken again.
        QEProp* p = pPool[next].Get();
        next = (next + 1) % poolSize;
        if (p) {
            return static_cast<Collectable*>(p);
        }
    }
    return nullptr;
}

void CollectableSpawner::Emit(SpawnInfo* info) {
    // An empty pool drops the request.
    Collectable* item = poolSize > 0 ? TakeNext() : nullptr;
    if (!item) {
        return;
    }
    item->collectFlags &= ~(u32)CIF_ALREADY_COLLECTED;
    item->SetSpawnable(true);
    item->SetState(COLLECTABLE_GONE);
    item->SetTypeID(info->itemIndex);
    item->pOwner = info->pOwner;
    if (info->radius > 0.0f) {
        float a = info->startAngle + info->angleStep;
        // Neither part exceeds a full turn, so one subtraction is enough: 5.0 + 4.71 = 9.71
        // becomes 3.43.
        while (a > kTwoPi) {
            a -= kTwoPi;
        }
        // A radius of 100 lands items 50 to 150 away; angle 0 points along +z.
        const float d = QERand_Float(0.5f * info->radius, 1.5f * info->radius);
        QEVector3 to = info->position;
        to.x += sinf(a) * d;
        to.z += cosf(a) * d;
        item->Spawn(&info->position, &to, false);
    } else {
        item->Spawn(&info->position, nullptr, false);
    }
}

void CollectableSpawner::Message(QEMessage* message) {
    if (message->id == PXT_MSG_PROP_OFFSET_POS) {
        for (int i = 0; i < poolSize; i++) {
            if (QEProp* p = pPool[i].Get()) {
                p->Message(message);
            }
        }
    }
    QEProp::Message(message);
}
