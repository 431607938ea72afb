// Throws pick-ups out of a point (a defeated enemy's opals, a crate's
// contents). It makes no props: its pool is every placed instance of one
// collectable type without an owner, recycled in strict rotation, and its
// requests wait in a ring of 50 and go out at most five a frame.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXCircularQueue.h"
#include "game/flow/level/PropHandle.h"

class Collectable;

class CollectableSpawnerDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    // "propName": the collectable type whose instances form the pool.
    bool LoadLine(QEIniLine* line) override;

    char propName[NAME_LENGTH];
};

class CollectableSpawner : public QEProp {
public:
    enum { QUEUE_LENGTH = 50, EMIT_PER_FRAME = 5 };

    struct SpawnInfo {
        QEVector3 position;
        f32 radius;
        f32 startAngle;
        f32 angleStep;
        s32 itemIndex;
        QEProp* pOwner;
    };

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    CollectableSpawnerDescriptor* GetDescriptor() const { return (CollectableSpawnerDescriptor*)pDescriptor; }
    // Queues count items about pos; itemIndex 0 or more numbers them from it.
    void Spawn(const QEVector3& pos, int count, float radius, int itemIndex, QEProp* owner);
    void Emit(SpawnInfo* info);
    // The pool made over the type's unowned instances (Resolve finds the
    // type by its name).
    void ResolvePool(QEPropDescriptor* type);
    int GetPoolSize() const { return poolSize; }
    int GetQueued() const { return queue.count; }

    // Pool items are held by handle: the pool spans the chunks loaded at
    // Resolve, and an item whose chunk has gone is skipped.
    PropHandle* pPool;
    s32 poolSize;
    s32 next;
    PXCircularQueue<SpawnInfo> queue;

private:
    Collectable* TakeNext();
};

// Fills the props' record of game flow's services (the level's "OpalSpawner"
// behind CollectableSpawn), once at start-up.
void Props_Install();
