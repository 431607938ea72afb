// Enemy spawners over the movers' collision world (a floor, walls at x 100
// and z 100, a rock 40 high at x 20 to 60, z -320 to -280; an enemy's
// sphere of radius 15 sits 30 above a point): the first batch, the spacing of timed spawns, no
// point twice in a row, the camera cone, a blocked point, the spawn limit,
// switching off, members whose chunk has gone, spawners without points or
// enemies, and the hero's masked teleport.
#include "game/props/mission/EnemySpawner.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/math/QERand.h"
#include "framework/PXPropEx.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Character.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/level/ChunkManager.h"
#include "game/props/ObjectiveWorld.h"

namespace {

// Runs spawners with real enemies and spawn points over a fixed collision world. A spawner is
// placed first, points join it through its id 50, enemies are registered switched off, and Reset
// or a wave message then brings the first batch. A spawn switches an enemy on, so calling
// Deactivate on one stands for its death and frees a place. Later spawns need time, which passes
// in Frames by steps of gUpdateTimeDelta. Camera, hero and screen mask are doubles that a test
// puts into the globals when it needs them.
typedef PXPropExCreationRow<CharacterDescriptor, Character> EnemyRow;

// Keeps the order of the states set, so a test can tell a mask that closed and opened from one
// that just ended up open.
class RecordingMask : public ScreenMask {
public:
    void SetState(int s, bool) override { states.push_back(state = s); }
    int GetState() override { return state; }
    std::vector<int> states;
};

// Notes where it is sent without moving, and drops other messages.
class TeleportedHero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        // The id has to be checked before the cast, since it alone tells which message type this
        // is.
        if (m->id == MSG_TELEPORT) {
            arrivals.push_back(static_cast<TeleportMsg*>(m)->position);
        }
    }
    std::vector<QEVector3> arrivals;
};

class EnemySpawnerTest : public ObjectiveWorldOn<ColObjWorld> {
protected:
    void SetUp() override {
        ObjectiveWorldOn<ColObjWorld>::SetUp();
        // Static because info carries its address, which then stays valid after SetUp returns.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        typeIni.Load("[grunt]\ncharaColRadius = 15\ncharaColOffsetY = 28\n");
        // The type is taken through its load steps by hand, in this order, and is shared by the
        // enemies of the test.
        type = (CharacterDescriptor*)EnemyRow::CreateDescriptor();
        type->Init();
        type->ParseGMSection(&typeIni.ini, typeIni.ini.GetFirstLine());
        type->CreateGeometry();
        type->LoadDone();
        // A fixed seed makes the drawn points the same in each run, so the test that expects all
        // three to turn up gives a steady result.
        QERand_SetSeed(7);
        // A static count, which would otherwise carry over from the test before.
        EnemySpawner::sphereTests = 0;
    }
    void TearDown() override {
        // Enemies go first because they point at the type, which is deleted last.
        for (Character* c : enemies) {
            c->Deinit();
            // The destructor is called by hand and the storage goes back through the global
            // operator delete, which bypasses one that the class may define.
            c->~Character();
            ::operator delete((void*)c);
        }
        enemies.clear();
        ObjectiveWorldOn<ColObjWorld>::TearDown();
        type->Deinit();
        delete type;
        // The base TearDown has taken the spawners down, so none may still be registered here.
        EXPECT_EQ(EnemySpawner::pFirstSpawner, nullptr);
    }
    // Left unresolved by the false, so points and enemies can join before the first batch. There
    // is room for four points and six enemies, and the tests stay within three and five.
    EnemySpawner* Spawner(const std::string& lines) {
        return Place<EnemySpawner>(50, "maxSpawnPoints = 4\nmaxSpawnItems = 6\n" + lines, false);
    }
    // Kept in points, in order, each with an id of its own.
    SpawnPoint* Point(float x, float z, const std::string& extra = "bCheckCameraAngle = false\n") {
        points.push_back(Place<SpawnPoint>(60 + (int)points.size(), "spawnerID = 50\npos = " + std::to_string(x) +
                                                                        " 0 " + std::to_string(z) + "\n" + extra));
        return points.back();
    }
    // n enemies registered with the spawner, switched off as an enemy of a
    // spawner waits.
    void Enemies(EnemySpawner* s, int n) {
        for (int i = 0; i < n; i++) {
            Character* c = (Character*)EnemyRow::CreateProp(type);
            c->pDescriptor = type;
            c->Init();
            c->id = 70 + (int)enemies.size();
            c->LoadDone();
            // The spawner finds its members through this registration. Removing it later is how a
            // test makes a member's chunk go away.
            QESceneManager::PropResolver_Add(c, "grunt");
            c->Resolve();
            c->Reset();
            c->Deactivate();
            s->AddSpawnItem(c);
            enemies.push_back(c);
        }
    }
    // Three points on the floor clear of the rock, the spawner resolved and
    // reset with them.
    EnemySpawner* Camp(const std::string& lines, int enemyCount = 5) {
        EnemySpawner* s = Spawner(lines);
        for (float x : {-60.0f, 0.0f, 60.0f}) {
            Point(x, 0.0f);
        }
        Enemies(s, enemyCount);
        // The first batch happens inside this call, so a Camp with maxActive = 3 comes back with
        // three enemies already active.
        s->Reset();
        return s;
    }
    int Active() const {
        int n = 0;
        for (Character* c : enemies) {
            n += c->IsActive();
        }
        return n;
    }
    // The point an enemy stands at, -1 for none.
    int PointOf(const Character* c) const {
        for (size_t i = 0; i < points.size(); i++) {
            const QEVector3 d = c->GetPos() - points[i]->GetPos();
            // Height is left out because an enemy stands above its point. The closest points of a
            // test are 10 apart, so a distance below 1 fits one of them at most.
            if (d.x * d.x + d.z * d.z < 1.0f) {
                return (int)i;
            }
        }
        return -1;
    }
    void Frames(EnemySpawner* s, float seconds) { Run(seconds, {s}); }

    CompiledIni typeIni;
    CharacterDescriptor* type = nullptr;
    std::vector<Character*> enemies;
    std::vector<SpawnPoint*> points;
};

TEST_F(EnemySpawnerTest, TheFirstBatchThenOneEveryDelayAsPlacesFree) {
    // Eight frames make up the delay of 2 s, and 0.25 is exact in floating point.
    gUpdateTimeDelta = 0.25f;
    EnemySpawner* s = Camp("maxActive = 3\nspawnDelay = 2\n");
    EXPECT_EQ(s->spawnPointCount, 3);
    EXPECT_EQ(s->spawnItemCount, 5);
    ASSERT_EQ(Active(), 3) << "three at once";
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(PointOf(enemies[i]), i) << "one per point, in order";
    }
    Frames(s, 5.0f);
    EXPECT_EQ(Active(), 3) << "three alive at most";
    // Two places come free at once, but the delay still has to keep the two spawns apart.
    enemies[0]->Deactivate();
    enemies[1]->Deactivate();
    std::vector<float> spawnTimes;
    for (int frame = 0; frame < 40; frame++) {
        const int before = Active();
        Frames(s, 0.25f);
        // Two spawns in one frame would add a single time, and the size check below would catch
        // that.
        if (Active() > before) {
            spawnTimes.push_back(now);
        }
    }
    ASSERT_EQ(spawnTimes.size(), 2u);
    // The small tolerance covers rounding in the summed clock.
    EXPECT_GE(spawnTimes[1] - spawnTimes[0], 2.0f - 1e-4f) << "at least the delay apart";
    EXPECT_TRUE(enemies[0]->IsActive() && enemies[1]->IsActive()) << "the first free ones first";
    EXPECT_FALSE(enemies[3]->IsActive() || enemies[4]->IsActive());
}

TEST_F(EnemySpawnerTest, TimedSpawnsNeverUseThePointTwiceInARow) {
    // With a single enemy, the place where it stands tells which point was drawn.
    EnemySpawner* s = Camp("maxActive = 1\nspawnDelay = 0.5\n", 1);
    int last = -1; // the first batch is not a timed spawn
    std::set<int> used;
    for (int i = 0; i < 30; i++) {
        enemies[0]->Deactivate();
        // Longer than the delay of 0.5 s, so each round sees a spawn.
        Frames(s, 1.0f);
        ASSERT_TRUE(enemies[0]->IsActive());
        const int at = PointOf(enemies[0]);
        EXPECT_NE(at, last);
        used.insert(at);
        last = at;
    }
    EXPECT_EQ(used.size(), 3u) << "every point drawn";
}

TEST_F(EnemySpawnerTest, APointInTheCameraConeRefusesUntilAWavesFirstBatch) {
    CameraDouble camera;
    // The angle is the full one, so half of it, 0.5, bounds the cone.
    camera.fieldOfView = 1.0f; // cos(0.5) = 0.878: the cone around +Z
    camera.cameraMatrix.SetTranslation(QEVector(-50.0f, 0.0f, -100.0f));
    gb.pCamera = &camera;
    EnemySpawner* s = Spawner("maxActive = 2\nspawnDelay = 0.5\n");
    // The third argument replaces the default line of Point, which would switch the camera check
    // off.
    SpawnPoint* seen = Point(-50.0f, 0.0f, "");     // straight ahead
    SpawnPoint* aside = Point(30.0f, -90.0f, "");   // 83 degrees off the axis
    // It lies 10 aside at a distance of 100, about 6 degrees off the axis, so it would be refused
    // if its check were on.
    SpawnPoint* unchecked = Point(-60.0f, 0.0f);    // ahead, the check off
    Enemies(s, 3);
    EXPECT_TRUE(seen->InCameraView());
    EXPECT_FALSE(aside->InCameraView());
    EXPECT_FALSE(seen->Spawn(enemies[0]));
    EXPECT_TRUE(aside->Spawn(enemies[0]));
    EXPECT_TRUE(unchecked->Spawn(enemies[1]));

    StartWaveMsg wave(0, 2);
    // Enemy 0 was just placed at the second point. Finding it at the first one shows that a wave
    // takes the living enemies away before its batch.
    s->Message(&wave);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(PointOf(enemies[0]), 0) << "the first batch ignores the camera";
    for (SpawnPoint* p : {seen, aside, unchecked}) {
        EXPECT_TRUE(p->bCheckCameraAngle) << "every point's flag is the first point's";
    }
    gb.pCamera = nullptr;
}

TEST_F(EnemySpawnerTest, ABlockedPointIsTriedEveryFrame) {
    EnemySpawner* s = Spawner("maxActive = 1\nspawnDelay = 0.5\n");
    // The middle of the rock. The enemy's sphere would reach from 15 to 45 in height, and the rock
    // is 40 high.
    SpawnPoint* rock = Point(40.0f, -300.0f);
    Enemies(s, 1);
    s->Reset();
    EXPECT_EQ(Active(), 0) << "inside the rock";
    Frames(s, 0.5f);
    const int tests = EnemySpawner::sphereTests;
    Frames(s, 2.0f);
    // Four tests in 2 s, since a frame is 0.5 s here.
    EXPECT_EQ(EnemySpawner::sphereTests - tests, 4) << "one test a frame";
    EXPECT_EQ(Active(), 0);
    // The point is moved in place, and the next attempt has to use its new position. The sphere
    // then ends at x -25, clear of the rock, which begins at 20.
    rock->matrix.SetTranslation(QEVector(-40.0f, 0.0f, -300.0f));
    Frames(s, 0.5f);
    EXPECT_EQ(Active(), 1) << "placed once the point is clear";
}

TEST_F(EnemySpawnerTest, LimitsAndSwitching) {
    EnemySpawner* s = Camp("maxActive = 1\nspawnDelay = 0.5\nmaxSpawnAmount = 4\n");
    // Eight rounds offer twice as many chances as the limit of four allows.
    for (int i = 0; i < 8; i++) {
        for (Character* c : enemies) {
            c->Deactivate();
        }
        Frames(s, 1.0f);
    }
    EXPECT_EQ(s->spawnedCount, 4) << "nothing after the fourth";
    EXPECT_EQ(Active(), 0);

    // The first number limits the total and the second the enemies alive. Three appear under a
    // total of 0, so 0 does not limit.
    StartWaveMsg wave(0, 3);
    s->Message(&wave);
    EXPECT_EQ(Active(), 3) << "a wave resets the count";
    Send(s, "FunctionOff");
    EXPECT_EQ(Active(), 0) << "every living enemy taken away at once";
    Frames(s, 3.0f);
    EXPECT_EQ(Active(), 0) << "switched off";
    Send(s, "FunctionOn");
    // Time for one timed spawn. A fresh batch would have brought three.
    Frames(s, 0.5f);
    EXPECT_EQ(Active(), 1) << "timed spawns again, no fresh batch without bRestartable";
}

TEST_F(EnemySpawnerTest, MembersWhoseChunkHasGoneAreSkipped) {
    EnemySpawner* s = Camp("maxActive = 3\nspawnDelay = 0.5\n", 3);
    EXPECT_EQ(s->GetNumberActive(), 3);
    // The enemy itself is still active, but the spawner can no longer look it up.
    QESceneManager::PropResolver_Remove(enemies[1]);
    EXPECT_EQ(s->GetNumberActive(), 2) << "not counted";
    enemies[0]->Deactivate();
    enemies[2]->Deactivate();
    // Switched off as well, so it would be a free one by its state and is passed over just because
    // it is gone.
    enemies[1]->Deactivate();
    EXPECT_EQ(s->FindFreeSpawnItem(), enemies[0]);
    s->Reset();
    EXPECT_FALSE(enemies[1]->IsActive()) << "never picked";
    EXPECT_EQ(Active(), 2);
}

TEST_F(EnemySpawnerTest, WithoutPointsOrEnemiesNothingSpawns) {
    EnemySpawner* lonely = Spawner("maxActive = 2\nspawnDelay = 0.5\n");
    Enemies(lonely, 2);
    lonely->Reset();
    Frames(lonely, 3.0f);
    EXPECT_EQ(Active(), 0);
    // A wave of three in total and one alive, which still has no point to use.
    StartWaveMsg wave(3, 1);
    lonely->Message(&wave);
    EXPECT_EQ(lonely->maxSpawnAmount, 3) << "the wave's limits are taken";
    EXPECT_EQ(Active(), 0);
    EnemySpawner* empty = Place<EnemySpawner>(51, "maxSpawnPoints = 2\nmaxActive = 2\nspawnDelay = 0.5\n");
    Frames(empty, 3.0f);
    EXPECT_EQ(empty->spawnedCount, 0);
}

TEST_F(EnemySpawnerTest, AMaskedTeleportMovesTheHeroBehindTheClosedMask) {
    TeleportedHero hero;
    RecordingMask mask;
    gb.pHeroInterface = &hero;
    gb.pScreenMask = &mask;
    SpawnPoint* plain = Point(5.0f, 6.0f);
    SpawnPoint* masked = Point(-5.0f, 7.0f, "bScreenMaskWithHero = true\n");
    // Without the mask the hero is moved inside the call.
    Send(plain, SpawnPoint::MSG_TELEPORT_HERO_TO_HERE);
    ASSERT_EQ(hero.arrivals.size(), 1u);
    EXPECT_EQ(hero.arrivals[0].z, 6.0f);
    EXPECT_TRUE(mask.states.empty());
    // With the mask the call only closes it. The move waits for the next update, so the jump is
    // not seen.
    Send(masked, SpawnPoint::MSG_TELEPORT_HERO_TO_HERE);
    EXPECT_EQ(mask.states, std::vector<int>({ScreenMask::HELD})) << "closed at once";
    EXPECT_EQ(hero.arrivals.size(), 1u) << "not moved yet";
    // Moves the hero first, then lets the mask open again.
    masked->Update();
    ASSERT_EQ(hero.arrivals.size(), 2u);
    EXPECT_EQ(hero.arrivals[1].x, -5.0f);
    EXPECT_EQ(mask.states, std::vector<int>({ScreenMask::HELD, ScreenMask::OPENING}));
    // The request is spent, so a further update must not send the hero again.
    masked->Update();
    EXPECT_EQ(hero.arrivals.size(), 2u) << "once";
}

} // namespace
