// The cheap fortress: the sixth hit sends "OnDeath" once, the fall with no
// ground ends 5000 below, the landing (opals, lasers off, disabled), the
// extra hit at 0; "NumLasers" lines (none, negative, a second, keys before
// it and past its count) and the lasers hung 600 below; bob and shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/enemies/air/AirWorld.h"
#include "game/enemies/air/CheapFortress.h"

namespace {

// Calls and opals are counted apart, so one spawn of five can be told from five spawns of one.
struct Opals {
    int calls = 0;
    int count = 0;
};
Opals* gOpals = nullptr;

class CheapTest : public AirTest {
protected:
    void SetUp() override {
        AirTest::SetUp();
        gOpals = &opals;
        gPropServices.CollectableSpawn = [](const QEVector3&, int count, float, int, QEProp*) {
            gOpals->calls++;
            gOpals->count += count;
        };
        listener.id = 9;
        QESceneManager::PropResolver_Add(&listener, "listener");
        // Both beams share a name and differ by id, 11 and 12, the numbers the LaserProp lines
        // use.
        for (int i = 0; i < 2; i++) {
            beams[i].id = 11 + i;
            beams[i].bIsLaser = true;
            QESceneManager::PropResolver_Add(&beams[i], "beam");
        }
        // An AirProp and not a MessageLog, because LaserIs casts whatever it is given; its
        // bIsLaser stays false.
        notBeam.id = 13;
        QESceneManager::PropResolver_Add(&notBeam, "notBeam");
    }
    void TearDown() override {
        maker.Clear();
        for (QEProp* p : {(QEProp*)&listener, (QEProp*)&beams[0], (QEProp*)&beams[1], (QEProp*)&notBeam}) {
            QESceneManager::PropResolver_Remove(p);
        }
        gPropServices = PropServices{};
        gOpals = nullptr;
        AirTest::TearDown();
    }
    CheapFortress* Cheap(const std::string& lines) {
        auto* d = maker.Type<CheapFortressDescriptor, CheapFortress>("Model = P_Fortress\n");
        CheapFortress* c = maker.Make<CheapFortressDescriptor, CheapFortress>(d, lines);
        // Filled in after Make, which is early enough since the message goes out on the sixth hit:
        // word0 is the message id and word1 the id of the prop that receives it.
        c->onDeath.word0 = PROPFLAG_MSG_FUNCTION_ON;
        c->onDeath.word1 = listener.id;
        return c;
    }
    static void Hit(CheapFortress* c) {
        HitByProjectileMessage m;
        c->Message(&m);
    }
    Opals opals;
    MessageLog listener;
    AirProp beams[2];
    AirProp notBeam;
};

TEST_F(CheapTest, TheSixthHitSendsOnDeathOnceThenItFallsFiveThousandAndLandsOnce) {
    CheapFortress* c = Cheap("pos = 90000 20000 90000\n");
    ASSERT_EQ(c->hitPoints, 6);
    for (int i = 0; i < 5; i++) {
        Hit(c);
    }
    EXPECT_EQ(listener.Count(PROPFLAG_MSG_FUNCTION_ON), 0);
    Hit(c);
    EXPECT_EQ(listener.Count(PROPFLAG_MSG_FUNCTION_ON), 1);
    EXPECT_FLOAT_EQ(c->crashHeight, 20000.0f - 5000.0f);
    // A hit during the fall still explodes, once, and takes it to -1.
    const size_t before = bangs.size();
    // The sixth hit left hitPoints at 0; the next takes it to -1 with one explosion, and the one
    // after changes nothing.
    Hit(c);
    Hit(c);
    EXPECT_EQ(c->hitPoints, -1);
    EXPECT_EQ(bangs.size(), before + 1);
    EXPECT_EQ(listener.Count(PROPFLAG_MSG_FUNCTION_ON), 1);
    // Falling at 980: 5000 take about 3.2 s.
    Seconds(c, 3.0f);
    EXPECT_EQ(opals.calls, 0);
    EXPECT_GT(c->GetPos().y, 15000.0f);
    // After 3.0 s the drop is about 980 * 9 / 2 = 4410, leaving it near 15590; by 3.4 s a free
    // fall would cover about 5660, so the landing lies between the two checks.
    Seconds(c, 0.4f);
    EXPECT_EQ(opals.calls, 1);
    EXPECT_EQ(opals.count, 5);
    EXPECT_TRUE(c->groupMask & QEPROP_DISABLED);
    Seconds(c, 1.0f);
    EXPECT_EQ(opals.calls, 1);
}

TEST_F(CheapTest, LaserListsFollowTheirNumLasersLine) {
    // A negative count becomes 0. In the third case 99 comes before the count and 13 is the third
    // of two, so both are dropped; in the fourth the second NumLasers starts a new list and 40 is
    // gone.
    const struct {
        const char* lines;
        int count;
        int first;
    } cases[] = {
        {"NumLasers = 0\n", 0, 0},
        {"NumLasers = -3\n", 0, 0},
        {"LaserProp01 = 99\nNumLasers = 2\nLaserProp01 = 11\nLaserProp02 = 12\nLaserProp03 = 13\n", 2, 11},
        {"NumLasers = 5\nLaserProp01 = 40\nNumLasers = 1\nLaserProp01 = 12\n", 1, 12},
    };
    for (const auto& c : cases) {
        CheapFortress* f = Cheap(std::string("pos = 0 3000 0\n") + c.lines);
        ASSERT_NE(f->laserIds, nullptr) << c.lines;
        EXPECT_EQ(f->numLasers, c.count) << c.lines;
        if (c.count > 0) {
            EXPECT_EQ(f->laserIds[0], c.first) << c.lines;
        }
    }
    // A laser key before the count is left for other readers.
    CheapFortress* f = Cheap("pos = 0 3000 0\n");
    CompiledIni early("LaserProp01 = 11\n");
    EXPECT_FALSE(f->LoadLine(early.ini.GetFirstLine()));
}

TEST_F(CheapTest, LasersHangSixHundredBelowAndGoOffAtTheLandingButNotOtherProps) {
    // The prop that is no laser stands between the two beams, so the test also shows that skipping
    // it does not end the walk over the list.
    CheapFortress* c = Cheap("pos = 90000 3000 90000\nNumLasers = 3\nLaserProp01 = 11\nLaserProp02 = 13\n"
                             "LaserProp03 = 12\n");
    ASSERT_EQ(beams[0].pStart, &c->laserAnchor);
    EXPECT_EQ(beams[1].pStart, &c->laserAnchor);
    EXPECT_EQ(notBeam.pStart, nullptr);
    EXPECT_NEAR(c->laserAnchor.y, c->GetPos().y - 600.0f, 1e-3f);
    for (int i = 0; i < 6; i++) {
        Hit(c);
    }
    // The fall ends at 3000 - 5000 = -2000, about 3.2 s after the last hit, so 4 s cover the
    // landing.
    Seconds(c, 4.0f);
    EXPECT_EQ(beams[0].Count(PROPFLAG_MSG_FUNCTION_OFF), 1);
    EXPECT_EQ(beams[1].Count(PROPFLAG_MSG_FUNCTION_OFF), 1);
    EXPECT_EQ(notBeam.Count(PROPFLAG_MSG_FUNCTION_OFF), 0);
}

TEST_F(CheapTest, ItBobsAboutHomeUntilKilledAndShakesOnWhileItFalls) {
    CheapFortress* c = Cheap("pos = 90000 3000 90000\n");
    const BoundingVolume* box = c->pModel->GetBoundingVolume(-1);
    ASSERT_NE(box, nullptr);
    float highest = -1e9f, lowest = 1e9f;
    for (int i = 0; i < 100; i++) {
        Seconds(c, gUpdateTimeDelta);
        highest = std::fmax(highest, c->GetPos().y);
        lowest = std::fmin(lowest, c->GetPos().y);
        // The bob is at most one percent of the model's height: a box 200 high would move 2 above
        // and 2 below 3000.
        EXPECT_NEAR(c->GetPos().y, 3000.0f + std::sin(c->bobPhase) * 0.01f * box->size.y, 1e-2f);
    }
    EXPECT_GT(highest, 3000.0f);
    EXPECT_LT(lowest, 3000.0f);
    for (int i = 0; i < 6; i++) {
        Hit(c);
    }
    const float phase = c->bobPhase;
    Seconds(c, 0.5f);
    // Exact equality is right here, as a phase that is no longer advanced keeps its value; half a
    // second of falling drops it about 120, well short of the landing.
    EXPECT_EQ(c->bobPhase, phase);
    EXPECT_GT(c->shakeAmplitude, 0.0f);
    const QEVector3 rot = c->pLocalToWorld->GetRotationPYR();
    EXPECT_TRUE(rot.x != 0.0f || rot.z != 0.0f);
}

} // namespace
