// An invisible prop that owns a fixed number of trap props of one type
// (boulders) and releases one at a time, every spawnTime seconds, along its
// own waypoint path. A released prop reads the path (as a spline) and the
// drop, bounce and scale parameters back from the pool through SpawnMsg.
// The pool asks each pooled prop in turn whether it is free (140) and
// does not track them further.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PXPath.h"
#include "framework/PXSpline.h"

class TrapSpawnPool;

enum { MSG_SPAWN_REQUEST = 140, MSG_SPAWN = 255 };

// 140: a free prop answers accepted = true.
struct SpawnRequestMsg : QEMessage {
    SpawnRequestMsg() : word(0), pSender(nullptr), bAccepted(false) { id = MSG_SPAWN_REQUEST; }
    s32 word;
    QEProp* pSender;
    bool bAccepted;
};

// 255 ("Spawn"): the chosen prop reads the pool's parameters.
struct SpawnMsg : QEMessage {
    SpawnMsg() : word(0), pSender(nullptr), pPool(nullptr) { id = MSG_SPAWN; }
    s32 word;
    QEProp* pSender;
    TrapSpawnPool* pPool;
};

class TrapSpawnPoolDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    char propName[NAME_LENGTH];
    bool bRoll;
    BoundingVolume defaultVolume;
};

class TrapSpawnPool : public QEProp {
public:
    enum { MAX_POOL = 64 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    TrapSpawnPoolDescriptor* GetDescriptor() const { return (TrapSpawnPoolDescriptor*)pDescriptor; }
    bool Updating() const;

    Matrix placement;
    int numberInPool;
    f32 nextSpawn;
    f32 spawnTime;
    QEProp** pool;
    PXUniformSpline spline;
    PXPathSegment waypoints;
    QEVector3 dropPos;
    f32 bounceTime;
    f32 bounceHeight;
    f32 bounceLength;
    f32 numBounces;
    f32 scale;
    f32 radius;
    bool bDrop;
    int timeComplete;
    f32 bolFallSpeed;
    f32 bounceDropOff;
    unsigned int propFlags;
    // Refused at Resolve (no pooled prop, fewer than two waypoints, or times
    // and hops that a released prop would divide by zero): it releases nothing.
    bool bBroken;

private:
    void Refuse(const char* why);
};
