// Enemy spawners and their spawn points. A spawner brings a fixed set of
// placed enemies into play over time: the enemies name it ("spawnerID"),
// register as they resolve and wait switched off; the spawner then picks a
// switched-off enemy and a random spawn point out of the camera's view and
// free of collision, and places the enemy there, within its limits of
// enemies alive at once and spawned in all. A spawn point also takes the
// hero when told ("TeleportHeroToHere").
//
// Members are held as prop handles: one of another chunk is skipped (not
// picked, not counted alive) once its chunk has gone.
//
// Creation table rows "CLS_EnemySpawner" and "CLS_SpawnPoint". Main thread
// only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/level/PropHandle.h"
#include "game/flow/messages/EventMessage.h"
#include "platform/types.h"

class Character;
class SpawnPoint;

// MSG_START_WAVE: a wave's limits for a spawner.
struct StartWaveMsg : QEMessage {
    enum { ID = 220 };
    StartWaveMsg() : word(0), maxSpawnAmount(0), maxActive(0) { id = ID; }
    StartWaveMsg(int amount, int active) : word(0), maxSpawnAmount(amount), maxActive(active) { id = ID; }
    s32 word;
    s32 maxSpawnAmount;
    s32 maxActive;
};

class EnemySpawner : public QEProp {
public:
    enum { MSG_FUNCTION_OFF = 267, MSG_FUNCTION_ON = 268 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // Beyond the table's capacity a registration is ignored.
    void AddSpawnPoint(SpawnPoint* point);
    void AddSpawnItem(Character* enemy);
    // The first registered enemy still there that is not active, or null.
    Character* FindFreeSpawnItem() const;
    int GetNumberActive() const;
    void ResetSpawnItems();
    bool IsFunctioning() const;

    // The live spawner at that address, or null (any other prop).
    static EnemySpawner* Find(QEProp* prop);
    static void ClearStatics() { pFirstSpawner = nullptr; sphereTests = 0; }
    static EnemySpawner* pFirstSpawner;
    // Sphere tests of the spawn points since the count was last cleared.
    static int sphereTests;

    EventMessage spawnMessage;
    bool bRestartable;
    s32 maxSpawnPoints;
    s32 maxSpawnItems;
    s32 spawnPointCount;
    s32 spawnItemCount;
    s32 lastPoint;
    s32 maxSpawnAmount;
    s32 maxActive;
    s32 spawnedCount;
    f32 spawnDelay;
    f32 lastSpawnTime;
    PropHandle* pSpawnPoints;
    PropHandle* pSpawnItems;
    EnemySpawner* pNextSpawner;

private:
    SpawnPoint* PointAt(int i) const;
    Character* ItemAt(int i) const;
    void SendSpawnMessage(Character* enemy);
    void DisableActive();
};

class SpawnPoint : public QEProp {
public:
    enum { MSG_TELEPORT_HERO_TO_HERE = 260 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;

    bool Spawn(Character* enemy);
    void TeleportHero();
    // Whether the point lies inside the camera's view cone.
    bool InCameraView() const;

    bool bCheckCameraAngle;
    alignas(16) Matrix matrix;
    EnemySpawner* pSpawner;
    s32 spawnerId;
    s32 spawnZone;
    bool bCutsceneWaitForHero;
    bool bScreenMaskWithHero;
    bool bWaitingForCutscene;
    bool bMaskPending;
};

QEProp* EnemySpawner_Create(QEPropDescriptor* descriptor);
QEProp* SpawnPoint_Create(QEPropDescriptor* descriptor);
