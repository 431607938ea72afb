// The magma boss's rock (its first second at the cannon, shattering by the
// hero's beams, the fire trail) and the three enemies it calls for help
// (the waypoint choice, the launch out of its body, the call itself).
#include <vector>

#include "engine/render/effects/QEParticleSystem.h"
#include "game/bosses/magma/MagmaArena.h"
#include "game/props/base/PropMessages.h"

namespace {

// Builds on the arena's boss and rock type. The rock tests drive a rock by hand, counting frames
// of 1/30 s; the summoning tests register Grunts before making the boss, because Boss resolves the
// spawner ids at once and an enemy added later would not be found.
class MagmaRocks : public MagmaArena {
protected:
    // Three land enemies 300 apart, ids 21 to 23, registered by name; the
    // test takes them out of the resolver.
    std::vector<LandEnemy*> Grunts() {
        LandEnemyDescriptor* grunt = LandType();
        std::vector<LandEnemy*> grunts;
        for (int i = 0; i < 3; i++) {
            grunts.push_back(LandPlace(grunt, "pos = " + std::to_string(300 * i) + " 0 2000\nID = " +
                                                  std::to_string(21 + i) + "\n"));
            QESceneManager::PropResolver_Add(grunts.back(), "grunt");
        }
        return grunts;
    }
};

// A fire system that hands out one particle record and counts the asks.
class CountingFire : public QEParticleSystem {
public:
    CountingFire() {
        particle.pData = data;
        pLocalToWorld = nullptr;
    }
    // The same record is handed out on every ask, so after a run it holds what the last emission
    // wrote.
    QEParticle* CreateParticle() override {
        asks++;
        return &particle;
    }
    QEParticle particle{};
    // The rock writes its ParticleData through pData into these 64 bytes, so that struct must not
    // outgrow them.
    alignas(16) u8 data[64] = {};
    int asks = 0;
};

QEVector3 V3(float x, float y, float z) { return QEVector(x, y, z); }

HitByProjectileMessage Beam(bool bHero) {
    HitByProjectileMessage m;
    m.bOwnedByHero = bHero ? 1 : 0;
    m.value = 1.0f;
    return m;
}

TEST_F(MagmaRocks, AVolleyRockIgnoresBeamsForItsFirstSecondThenAHeroBeamShattersIt) {
    // The cannon has to exist before the boss, whose Resolve looks up mortarCannonID.
    Cannon(V3(0.0f, 0.0f, -6000.0f), 70, true);
    Magmavorr* b = Boss("m24 = true\n", "mortarCannonID = 70\n");
    b->ThrowRockM24();
    MagmaVorrRock* rock = MagmaVorrRock::Find(b->rocks[0]);
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(rock->state, PROJECTILE_FIRE);
    EXPECT_FLOAT_EQ(rock->collisionDelay, 1.0f);
    HitByProjectileMessage hero = Beam(true);
    // 27 frames are 0.9 s, inside the delay of 1 s. The four further down make 31 frames, about
    // 1.03 s, and so just pass it.
    for (int i = 0; i < 27; i++) {
        rock->Update();
    }
    rock->Message(&hero);
    EXPECT_EQ(rock->state, PROJECTILE_FIRE) << "within its first second";
    rock->OnCollideWithAnything(nullptr);
    EXPECT_EQ(rock->state, PROJECTILE_FIRE) << "collisions are ignored too";
    for (int i = 0; i < 4; i++) {
        rock->Update();
    }
    // Sent after the delay has run out, so that nothing but the owner of the shot can be what
    // spares the rock.
    HitByProjectileMessage other = Beam(false);
    rock->Message(&other);
    EXPECT_EQ(rock->state, PROJECTILE_FIRE) << "a shot not the hero's";
    rock->Message(&hero);
    EXPECT_NE(rock->state, PROJECTILE_FIRE) << "shattered";
}

TEST_F(MagmaRocks, AHeldRockIsNotShatteredByABeam) {
    MagmaVorrRock* rock = maker.Make<MagmaVorrRockDescriptor, MagmaVorrRock>(rockType, "pos = 0 0 0\n");
    rock->SimpleMessage(MSG_RETURN_TO_IDLE);
    ASSERT_EQ(rock->state, PROJECTILE_IDLE);
    HitByProjectileMessage hero = Beam(true);
    rock->Message(&hero);
    EXPECT_EQ(rock->state, PROJECTILE_IDLE);
}

TEST_F(MagmaRocks, ARockTrailsFireEveryFourthFrameOfFlightAndNoneWhileHeld) {
    CountingFire fire;
    MagmaVorrRock* rock = maker.Make<MagmaVorrRockDescriptor, MagmaVorrRock>(rockType, "pos = 0 0 0\n");
    rock->SetFire(&fire);
    rock->SimpleMessage(MSG_RETURN_TO_IDLE);
    // Twelve frames would give three asks at one in four, so a rock that trailed fire while held
    // would show here.
    for (int i = 0; i < 12; i++) {
        rock->Update();
    }
    EXPECT_EQ(fire.asks, 0) << "held";
    ASSERT_TRUE(rock->StartFireAtTarget(V3(0.0f, 100.0f, 0.0f), V3(0.0f, 0.0f, -3000.0f), false));
    std::vector<int> frames;
    for (int i = 1; i <= 12; i++) {
        const int before = fire.asks;
        rock->Update();
        if (fire.asks > before) {
            frames.push_back(i);
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{4, 8, 12}));
    const QEParticleSystem::ParticleData* d = QEParticleSystem::Data(&fire.particle);
    EXPECT_FLOAT_EQ(d->velocity.y, 100.0f);
    EXPECT_FLOAT_EQ(d->scaleMultiplier, 2.5f);
    // The last ask came on the twelfth and final update, so the particle lies where the rock is
    // now.
    EXPECT_NEAR(fire.particle.position.z, rock->GetPos().z, 1e-3f);
    EXPECT_LE(fabsf(fire.particle.rotation), 3.1416f);
}

// ---------------------------------------------------------------- summoned enemies

std::string Points(const std::vector<QEVector3>& points) {
    // The order of the list matters: the first point becomes waypoint 0, the one an enemy falls
    // back on when no other qualifies.
    std::string s = "SpawnerPoints {\n";
    for (const QEVector3& p : points) {
        s += " waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    }
    return s + "}\n";
}

// The boss at (1000, 0, 0); d is the distance along x from it.
TEST_F(MagmaRocks, EachEnemyTakesTheNearestFreeLoadedWaypointBeyond200NearerThanWaypointZero) {
    struct Row {
        const char* what;
        std::vector<float> xs; // waypoints at (1000 + x, 0, 0)
        std::vector<int> chosen;
    };
    // In the first row 150 is too near; 400, 600 and 900 are the three nearest of the rest, at
    // indices 2, 4 and 1. In the second nothing is nearer than the 250 of waypoint 0. In the third
    // 500 is used up by the first enemy, and the others share waypoint 0, which is not taken out
    // of the choice when used.
    const Row rows[] = {
        {"waypoint 0 farthest: the three nearest beyond 200, nearest first", {3000, 900, 400, 150, 600, 2000},
         {2, 4, 1}},
        {"waypoint 0 the nearest of all: every enemy keeps it", {250, 900, 400, 600}, {0, 0, 0}},
        {"one nearer than waypoint 0: the others keep waypoint 0", {2000, 500}, {1, 0, 0}},
        // The world's origin lies 1000 off, nearer than waypoint 0: the
        // unfilled slots there take no part.
        {"unfilled slots at the origin", {2000, 1500}, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        std::vector<QEVector3> points;
        for (float x : r.xs) {
            points.push_back(V3(1000.0f + x, 0.0f, 0.0f));
        }
        // This pos line takes effect over the 0 0 0 that Boss writes before it. The offset from
        // the origin is what lets the last row tell unfilled slots from loaded ones.
        Magmavorr* b = Boss("", "pos = 1000 0 0\n" + Points(points));
        int chosen[Magmavorr::SPAWNED];
        b->spawner.ChooseWaypoints(b->GetPos(), chosen);
        EXPECT_EQ(std::vector<int>(chosen, chosen + 3), r.chosen) << r.what;
    }
}

TEST_F(MagmaRocks, AnEleventhWaypointIsIgnored) {
    std::vector<QEVector3> points;
    for (int i = 0; i < 11; i++) {
        points.push_back(V3(500.0f * (float)(i + 1), 0.0f, 0.0f));
    }
    // The points run from 500 to 5500, so the tenth, at index 9, is 5000 and the eleventh is
    // dropped.
    Magmavorr* b = Boss("", Points(points));
    EXPECT_EQ(b->spawner.waypointCount, 10);
    EXPECT_FLOAT_EQ(b->spawner.waypoints[9].x, 5000.0f);
}

TEST_F(MagmaRocks, TheRoarThrowsTheThreeEnemiesFromItsBodyToTheirPoints) {
    std::vector<LandEnemy*> grunts = Grunts();
    // The third id names the victim, which is no enemy: no enemy there.
    victim.id = 23;
    Magmavorr* b = Boss("", "spawnerID1 = 21\nspawnerID2 = 22\nspawnerID3 = 29\n" +
                                Points({V3(0, 0, -1000), V3(800, 0, 0), V3(-800, 0, 0)}));
    EXPECT_EQ(b->spawner.enemies[0], grunts[0]);
    EXPECT_EQ(b->spawner.enemies[1], grunts[1]);
    EXPECT_EQ(b->spawner.enemies[2], nullptr) << "an id that does not resolve";
    EXPECT_FALSE(grunts[0]->IsActive()) << "out of play until called";
    // The chunk's reset pass follows the resolves: they stay out of play.
    for (LandEnemy* g : grunts) {
        g->Reset();
    }
    EXPECT_FALSE(grunts[0]->IsActive()) << "after its reset";
    EXPECT_FALSE(grunts[1]->IsActive()) << "after its reset";
    EXPECT_TRUE(grunts[2]->IsActive()) << "never named: its own";
    // A chance of 100 and a timer at 0 make the call due at once, so the attack choice below has
    // to settle on it without seeding.
    b->helpChance = 100;
    b->helpTimer = 0.0f;
    Attacking(b, V3(0.0f, 0.0f, -1500.0f), -1);
    ASSERT_EQ(b->GetSubState(), Magmavorr::AttackCallHelp);
    Fight(b, V3(0.0f, 0.0f, -1500.0f), 8);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(grunts[i]->IsActive()) << i;
        EXPECT_EQ(grunts[i]->GetState(), Enemy::STATE_ATTACK) << i;
        EXPECT_EQ(grunts[i]->GetLandSubState(), LandEnemy::Attack_SpawnFromEnemy) << i;
        EXPECT_NEAR(grunts[i]->GetPos().x, 0.0f, 5.0f) << "from the body";
        EXPECT_NEAR(grunts[i]->GetPos().y, 150.0f, 5.0f) << "150 up";
    }
    // Waypoint 0 is 1000 away and both others 800. Of the two equal distances the earlier in the
    // list goes first, so enemy 0 heads for 800 and enemy 1 for -800.
    EXPECT_FLOAT_EQ(grunts[0]->goalPos.x, 800.0f) << "the nearest beyond 200 first";
    EXPECT_FLOAT_EQ(grunts[1]->goalPos.x, -800.0f);
    EXPECT_NE(grunts[2]->GetLandSubState(), LandEnemy::Attack_SpawnFromEnemy) << "never named";
    for (LandEnemy* g : grunts) {
        QESceneManager::PropResolver_Remove(g);
    }
}

// A second call launches the three again, also those killed since the
// first (dead for good, which Enable alone refuses).
TEST_F(MagmaRocks, ASecondCallBringsBackTheKilledEnemies) {
    std::vector<LandEnemy*> grunts = Grunts();
    Magmavorr* b = Boss("", "spawnerID1 = 21\nspawnerID2 = 22\nspawnerID3 = 23\n" +
                                Points({V3(0, 0, -1000), V3(800, 0, 0), V3(-800, 0, 0)}));
    // Called directly, without the roar, as the launch itself is what is tested here.
    b->spawner.Spawn(b);
    // Switched off as a death without a respawn leaves it: dead for good.
    grunts[0]->Disable();
    // Passing through Death to None leaves Death as the last state, which is the mark of an enemy
    // dead for good. The two asserts below make sure that this is set up before the second call.
    grunts[0]->SetState(Enemy::STATE_DEATH, true);
    grunts[0]->SetState(Enemy::STATE_NONE, true);
    ASSERT_FALSE(grunts[0]->IsActive());
    ASSERT_EQ(grunts[0]->stateMachine.GetLastState(), Enemy::STATE_DEATH);
    b->spawner.Spawn(b);
    // Enemy 0 has to come back from death; 1 and 2 are still out from the first call and must be
    // in their launch after the second as well.
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(grunts[i]->IsActive()) << i;
        EXPECT_EQ(grunts[i]->GetState(), Enemy::STATE_ATTACK) << i;
        EXPECT_EQ(grunts[i]->GetLandSubState(), LandEnemy::Attack_SpawnFromEnemy) << i;
    }
    for (LandEnemy* g : grunts) {
        QESceneManager::PropResolver_Remove(g);
    }
}

} // namespace
