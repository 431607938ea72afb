// The laser turret's turning senses, its reversal test (every
// minRotationTime, flipping by changeProbability over a seeded run), the
// beam switched by "FunctionOn"/"FunctionOff" and by a reset, a turret
// without a reference point; the spawn pool's period with free and busy
// boulders, "FunctionOff"/"FunctionOn", and a zero "dropPos".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/TrapWorld.h"
#include "engine/core/math/QERand.h"
#include "framework/PropFlags.h"
#include "game/enemies/traps/LaserTurret.h"
#include "game/enemies/traps/TrapSpawnPool.h"

namespace {

// The beam as the turret drives it: its points and whether it is on.
struct Beam : QEProp {
    QEVector3* pStart = nullptr;
    QEVector3* pEnd = nullptr;
    bool bOn = false;
};

class TurretTest : public TrapTest {
protected:
    void SetUp() override {
        TrapTest::SetUp();
        gEffectServices.LaserSetPosPtr = [](QEProp* l, QEVector3* s, QEVector3* e, Model*, float) {
            static_cast<Beam*>(l)->pStart = s;
            static_cast<Beam*>(l)->pEnd = e;
        };
        gEffectServices.LaserStart = [](QEProp* l) { static_cast<Beam*>(l)->bOn = true; };
        gEffectServices.LaserEnd = [](QEProp* l) { static_cast<Beam*>(l)->bOn = false; };
    }
    void TearDown() override {
        gEffectServices = EffectServices{};
        TrapTest::TearDown();
    }
    // A turret on its beam (the level would make the beam prop).
    LaserTurret* Turret(const std::string& lines, const char* ref = "refPointName = r_beam\n") {
        auto* d = maker.Type<LaserTurretDescriptor, LaserTurret>(std::string("Model = P_Turret\nsubObjectName = M_Head\n") +
                                                                  ref);
        LaserTurret* t = maker.Load<LaserTurretDescriptor, LaserTurret>(d, "pos = 0 0 0\n" + lines);
        t->laser = &beam;
        gEffectServices.LaserSetPosPtr(&beam, &t->start, &t->end, nullptr, 0.0f);
        t->Resolve();
        t->Reset();
        return t;
    }
    Beam beam;
};

TEST_F(TurretTest, FixedSensesTurnOneWayAndThreeHoldsHeadAndBeamStill) {
    const struct {
        int direction;
        float sign;
    } cases[] = {{0, 1.0f}, {1, -1.0f}, {3, 0.0f}};
    for (const auto& c : cases) {
        LaserTurret* t = Turret("direction = " + std::to_string(c.direction) + "\nrotationRate = 1\n");
        const QEVector3 end0 = t->end;
        Frames(t, 15); // half a second
        EXPECT_NEAR(t->HeadYaw(), c.sign * 0.5f, 1e-3f) << c.direction;
        Frames(t, 15);
        EXPECT_NEAR(t->HeadYaw(), c.sign * 1.0f, 1e-3f) << c.direction;
        EXPECT_NEAR(std::sqrt((t->end - t->start).Dot()), 1000.0f, 0.5f) << c.direction;
        EXPECT_EQ((t->end - end0).Dot() < 1e-6f, c.direction == 3) << c.direction;
    }
}

TEST_F(TurretTest, TheSenseIsTestedEveryMinRotationTimeAndFlipsAQuarterOfTheTime) {
    // Certain flips show when the tests happen: once the time since the
    // last one passes 0.8 s, 24 or 25 frames at 30 Hz as the frame times
    // add up.
    LaserTurret* sure = Turret("direction = 2\nchangeProbability = 1\n");
    int last = sure->turning;
    std::vector<int> flips;
    for (int f = 1; f <= 100; f++) {
        Frames(sure, 1);
        if (sure->turning != last) {
            flips.push_back(f);
            last = sure->turning;
        }
    }
    ASSERT_EQ(flips.size(), 4u);
    for (size_t i = 0; i < flips.size(); i++) {
        EXPECT_NEAR(flips[i] - (i ? flips[i - 1] : 0), 24.5, 0.5) << i;
    }

    // A test every frame, 10,000 of them.
    QERand_SetSeed(1234);
    LaserTurret* t = Turret("direction = 2\nminRotationTime = 0\n");
    int changes = 0;
    last = t->turning;
    for (int i = 0; i < 10000; i++) {
        Frames(t, 1);
        changes += t->turning != last;
        last = t->turning;
    }
    EXPECT_NEAR(changes / 10000.0, 0.25, 0.015);
}

TEST_F(TurretTest, FunctionOffStopsTheBeamWhileTheHeadTurnsAndAResetStartsIt) {
    LaserTurret* t = Turret("direction = 0\n");
    EXPECT_TRUE(beam.bOn);
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_FALSE(beam.bOn);
    const float yaw = t->HeadYaw();
    Frames(t, 5);
    EXPECT_GT(t->HeadYaw(), yaw);
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_TRUE(beam.bOn);
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    t->Reset();
    EXPECT_TRUE(beam.bOn);
    EXPECT_EQ(beam.pStart, &t->start);
}

TEST_F(TurretTest, WithoutAReferencePointTheBeamHasNoLength) {
    LaserTurret* t = Turret("direction = 0\n", "");
    Frames(t, 10);
    EXPECT_EQ(t->start.Dot(), 0.0f);
    EXPECT_EQ((t->end - t->start).Dot(), 0.0f);
}

// ------------------------------------------------------------------ pool

// A pooled prop that is free until told it is busy; it counts releases.
class Boulder : public QEProp {
public:
    Boulder() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 1;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_SPAWN_REQUEST) {
            static_cast<SpawnRequestMsg*>(m)->bAccepted = !bBusy;
        } else if (m->id == MSG_SPAWN) {
            released.push_back(gb.gameTime);
            pPool = static_cast<SpawnMsg*>(m)->pPool;
            bBusy = true;
        }
    }
    bool bBusy = false;
    TrapSpawnPool* pPool = nullptr;
    std::vector<float> released;
};

class PoolTest : public TrapTest {
protected:
    // An engine prop, made as a chunk makes one (its descriptor parsed,
    // its placement lines read), its pool filled with the test's boulders.
    TrapSpawnPool* Pool(const std::string& lines) {
        QEIni* type = maker.Ini("[thing]\npropName = boulder\n");
        auto* d = new TrapSpawnPoolDescriptor;
        d->Init();
        d->ParseGMSection(type, type->GetFirstLine());
        d->LoadDone();
        maker.Adopt(d);
        QEIni* place = maker.Ini("[placement]\nnumberInPool = 3\nwaypoints {\n  waypoint = 0 0 0\n"
                                 "  waypoint = 1200 0 0\n}\n"
                                 "bounceLength = 400\nbounceTime = 1\n" +
                                 lines);
        TrapSpawnPool* p = new (::operator new(sizeof(TrapSpawnPool))) TrapSpawnPool();
        maker.Adopt(p);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = place->GetNextLine(place->GetFirstLine()); l; l = place->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        for (int i = 0; i < 3; i++) {
            p->pool[i] = &boulders[i];
        }
        p->Resolve();
        return p;
    }
    Boulder boulders[3];
};

TEST_F(PoolTest, FreeBouldersGoEveryPeriodAndABusyPoolReleasesTheFirstFreedAtOnce) {
    TrapSpawnPool* p = Pool("spawnTime = 3\n");
    for (Boulder& b : boulders) {
        EXPECT_TRUE(b.IsDisabled());
    }
    Frames(p, 30 * 10);
    ASSERT_EQ(boulders[0].released.size(), 1u);
    ASSERT_EQ(boulders[1].released.size(), 1u);
    ASSERT_EQ(boulders[2].released.size(), 1u);
    // Each period starts at the frame of the last release.
    EXPECT_NEAR(boulders[0].released[0], 3.0f, 0.05f);
    EXPECT_NEAR(boulders[1].released[0] - boulders[0].released[0], 3.0f, 0.05f);
    EXPECT_NEAR(boulders[2].released[0] - boulders[1].released[0], 3.0f, 0.05f);
    EXPECT_FALSE(boulders[0].IsDisabled());
    EXPECT_EQ(boulders[0].pPool, p);
    // All busy since 9 s, the release due at 12 s waits; the second comes
    // free at 13 s and goes in that frame, and the period restarts then.
    Frames(p, 30 * 3);
    EXPECT_EQ(boulders[1].released.size(), 1u);
    boulders[1].bBusy = false;
    Frames(p, 1);
    ASSERT_EQ(boulders[1].released.size(), 2u);
    EXPECT_NEAR(boulders[1].released[1], 13.0f, 0.05f);
    EXPECT_NEAR(p->nextSpawn, boulders[1].released[1] + 3.0f, 1e-4f);
}

TEST_F(PoolTest, FunctionOffHoldsReleasesAndFunctionOnResumesAtOnceWhenDue) {
    TrapSpawnPool* p = Pool("spawnTime = 1\n");
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    Frames(p, 60);
    EXPECT_TRUE(boulders[0].released.empty());
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(p, 1);
    ASSERT_EQ(boulders[0].released.size(), 1u);
    EXPECT_NEAR(boulders[0].released[0], 61.0f / 30.0f, 1e-3f);
}

TEST_F(PoolTest, AZeroDropPosStartsOnTheFirstWaypointWithoutADrop) {
    TrapSpawnPool* p = Pool("bounceLength = 0\n");
    EXPECT_FLOAT_EQ(p->dropPos.x, 0.0f);
    EXPECT_FLOAT_EQ(p->dropPos.y, p->waypoints.GetFirstPoint()->y);
    EXPECT_FALSE(p->bDrop);
    EXPECT_EQ(p->numBounces, 0.0f); // no bounce length, no bounces
    EXPECT_TRUE(p->bBroken) << "and a hopping pool without them is refused";
    EXPECT_FLOAT_EQ(p->GetPos().x, 600.0f); // the pool sits at the path's mean

    TrapSpawnPool* high = Pool("dropPos = 0 500 0\nbounceLength = 400\n");
    EXPECT_TRUE(high->bDrop);
    EXPECT_FLOAT_EQ(high->numBounces, 3.0f);
}

} // namespace
