// Time-attack rings: a crossing counts only from the positive side and
// strictly inside the radius; the first ring starts the objective, the
// next ones reset its timer, the last reports success; an objective that
// stops switches the ring off; FunctionOn restarts a ring that was off.
#include "game/vehicles/props/TimeAttackRings.h"

#include <gtest/gtest.h>

#include "PropsWorld.h"
#include "framework/PropFlags.h"
#include "game/props/mission/LevelObjective.h"

namespace {

// An objective that keeps what it is told; active while its flag is set.
class ObjectiveDouble : public LevelObjective {
public:
    // The double serves as its own descriptor through the type member. It starts out active
    // because a ring whose objective is not active switches itself off on the next Update.
    ObjectiveDouble() {
        type.Init();
        pDescriptor = &type;
        QEProp::Init();
        chunkIndex = -1;
        typeFlags = STATE_ACTIVE;
    }
    // Members are destroyed before the base class runs its destructor, so the pointer to type is
    // cleared while type still exists.
    ~ObjectiveDouble() override { pDescriptor = nullptr; }
    // The message is not passed to the base, so being started or told of success leaves typeFlags
    // as the test set them.
    void Message(QEMessage* m) override { heard.push_back(m->id); }
    QEPropDescriptor type;
    std::vector<int> heard;
};

} // namespace

class RingsTest : public PropsWorld {
protected:
    void SetUp() override {
        PropsWorld::SetUp();
        objective.id = 40;
        QESceneManager::PropResolver_Add(&objective, "objective");
    }
    void TearDown() override {
        // The rings hold a pointer to the objective, so they go before it leaves the resolver.
        maker.Clear();
        QESceneManager::PropResolver_Remove(&objective);
        PropsWorld::TearDown();
    }
    // Rings at the waypoints (each facing +z, so a pass runs toward -z),
    // functioning.
    TimeAttackRings* Rings(const std::vector<QEVector3>& points, int objectiveId = 40) {
        TimeAttackRingsDescriptor* d = new TimeAttackRingsDescriptor;
        d->Init();
        QEIni* types = maker.Ini("[ring]\nModel = TestRing\n");
        d->ParseGMSection(types, types->GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        maker.Adopt(d);
        std::string lines = "objectiveID = " + std::to_string(objectiveId) + "\nwaypoints {\n";
        for (const QEVector3& p : points) {
            lines += "  waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
        }
        lines += "}\n";
        QEIni* ini = maker.Ini("[placement]\n" + lines);
        TimeAttackRings* r = new TimeAttackRings;
        r->pDescriptor = d;
        r->Init();
        // The first line is the section header, so loading starts at the line after it.
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            r->LoadLine(l);
        }
        r->CreateGeometry();
        r->LoadDone();
        maker.Adopt(r);
        // Looks up the objective by its id, which works because SetUp has already registered it.
        // An id of 0 leaves pObjective null.
        r->Resolve();
        r->Reset();
        // Rings act only while functioning, and this message also puts the chain at its first
        // ring, so it comes last.
        r->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        return r;
    }
    // The hero from a to b in one frame.
    void Run(TimeAttackRings* r, const QEVector3& a, const QEVector3& b) {
        // The first Update gives the ring a starting position and the second makes the move. The
        // ring can also see the jump from the previous run to a, so that jump must not be a valid
        // pass: going from z -4100 back to -3900 crosses the ring at -4000 the wrong way.
        hero.matrix.SetTranslation(a);
        r->Update();
        hero.matrix.SetTranslation(b);
        r->Update();
    }

    ObjectiveDouble objective;
};

TEST_F(RingsTest, OnlyAPassFromThePositiveSideInsideTheRadiusCounts) {
    // Three rings, so that one pass advances the chain without ending it. Only the first ring,
    // centred at z -2000, is tested.
    const std::vector<QEVector3> chain = {QEVector(0, 0, -2000), QEVector(0, 0, -4000), QEVector(0, 0, -6000)};
    const struct {
        const char* name;
        QEVector3 from, to;
        bool bCounts;
    } cases[] = {
        {"through the middle, toward -z", QEVector(0, 100, -1900), QEVector(0, 100, -2100), true},
        {"the other way", QEVector(0, 100, -2100), QEVector(0, 100, -1900), false},
        {"just inside the radius", QEVector(199.9f, 0, -1900), QEVector(199.9f, 0, -2100), true},
        {"exactly at the radius", QEVector(200, 0, -1900), QEVector(200, 0, -2100), false},
        {"beside the ring", QEVector(0, 400, -1900), QEVector(0, 400, -2100), false},
        {"short of the plane", QEVector(0, 0, -1900), QEVector(0, 0, -1990), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objective.heard.clear();
        TimeAttackRings* r = Rings(chain);
        Run(r, c.from, c.to);
        EXPECT_EQ(r->current, c.bCounts ? 1 : 0);
        // The first pass sends two messages, since it both starts the objective and leaves rings
        // to go. The radius is 200: a pass at 199.9 counts, one at 200 does not.
        EXPECT_EQ(objective.heard, c.bCounts ? (std::vector<int>{LevelObjective::MSG_OBJECTIVE_ACTIVATE,
                                                                 LevelObjective::MSG_OBJECTIVE_RESET_TIMER})
                                             : std::vector<int>{});
    }
}

TEST_F(RingsTest, TheChainStartsResetsAndSucceeds) {
    TimeAttackRings* r = Rings({QEVector(0, 0, -2000), QEVector(500, 0, -4000), QEVector(0, 0, -6000)});
    Run(r, QEVector(0, 0, -1900), QEVector(0, 0, -2100));
    EXPECT_EQ(r->pLocalToWorld->Translation3()->x, 500.0f) << "the ring moves on";
    // This crosses the plane of the second ring 500 from its centre, outside the radius, so
    // nothing is sent and the chain stays where it is.
    Run(r, QEVector(0, 0, -3900), QEVector(0, 0, -4100));
    EXPECT_EQ(r->current, 1) << "the second ring is at x 500 now";
    Run(r, QEVector(500, 0, -3900), QEVector(500, 0, -4100));
    Run(r, QEVector(0, 0, -5900), QEVector(0, 0, -6100));
    // The first ring sends the activate and the first reset, the second ring the other reset, and
    // the last ring only the success.
    EXPECT_EQ(objective.heard,
              (std::vector<int>{LevelObjective::MSG_OBJECTIVE_ACTIVATE, LevelObjective::MSG_OBJECTIVE_RESET_TIMER,
                                LevelObjective::MSG_OBJECTIVE_RESET_TIMER, LevelObjective::MSG_OBJECTIVE_SUCCESS}));
    EXPECT_FALSE(r->IsFunctioning()) << "off after the last";
    r->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(r->current, 0) << "FunctionOn restarts at the first ring";
    EXPECT_EQ(r->pLocalToWorld->Translation3()->z, -2000.0f);
}

TEST_F(RingsTest, AOneRingChainStartsAndSucceedsInOneFrame) {
    TimeAttackRings* r = Rings({QEVector(0, 0, -2000)});
    Run(r, QEVector(0, 0, -1900), QEVector(0, 0, -2100));
    // The single ring is both first and last, so the start still goes out ahead of the success and
    // no reset is sent between them.
    EXPECT_EQ(objective.heard,
              (std::vector<int>{LevelObjective::MSG_OBJECTIVE_ACTIVATE, LevelObjective::MSG_OBJECTIVE_SUCCESS}));
    EXPECT_FALSE(r->IsFunctioning());
}

TEST_F(RingsTest, AnObjectiveThatStopsSwitchesTheRingOff) {
    TimeAttackRings* r = Rings({QEVector(0, 0, -2000), QEVector(0, 0, -4000)});
    // No longer active. The ring notices in its own Update, without a message from the objective.
    objective.typeFlags = 0;
    r->Update();
    EXPECT_FALSE(r->IsFunctioning());
    // A pass that would count on a functioning ring; switched off, it neither advances nor
    // reports.
    Run(r, QEVector(0, 0, -1900), QEVector(0, 0, -2100));
    EXPECT_EQ(r->current, 0);
    EXPECT_TRUE(objective.heard.empty());

    // A missing objective is not treated like a stopped one: the ring stays on until its chain has
    // been flown through.
    TimeAttackRings* alone = Rings({QEVector(0, 0, -2000)}, 0);
    EXPECT_EQ(alone->pObjective, nullptr);
    Run(alone, QEVector(0, 0, -1900), QEVector(0, 0, -2100));
    EXPECT_FALSE(alone->IsFunctioning()) << "without an objective the chain still ends";
}
