// The race tests' track: the vehicle yard's floor (y = 0, so every dropped
// waypoint stands at y = 10), race paths placed as path segment props with
// ids, a race manager loaded from ini text whose route is built on demand,
// and the path manager and prop resolver of the test's own.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "../land/VehicleWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "game/props/PathProps.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/race/RaceProp.h"

class RaceWorld : public VehicleWorld {
protected:
    void SetUp() override {
        VehicleWorld::SetUp();
        QESceneManager::PropResolver_Init();
        PXPathManager::Init(29);
    }
    void TearDown() override {
        maker.Clear();
        for (PXPathSegmentProp* p : paths) {
            p->Deinit();
            ::operator delete(p);
        }
        paths.clear();
        PXPathManager::Deinit();
        QESceneManager::PropResolver_Deinit();
        VehicleWorld::TearDown();
    }
    // A path of the type through the points, as prop id (ids from 100).
    PXPathSegment* Path(int type, const std::vector<QEVector3>& pts) {
        PXPathSegmentProp* p = PathProps_Make(type, pts);
        p->id = 100 + (int)paths.size();
        p->chunkIndex = -1;
        QESceneManager::PropResolver_Add(p, "path");
        paths.push_back(p);
        return &p->segment;
    }
    // A main lap through the ring of points, cut into segments of the
    // given point counts (each shares its last point with the next one's
    // first, the last segment ends on the first point).
    void Lap(const std::vector<QEVector3>& ring, const std::vector<int>& counts) {
        size_t at = 0;
        for (int n : counts) {
            std::vector<QEVector3> pts;
            for (int i = 0; i < n; i++) {
                pts.push_back(ring[(at + i) % ring.size()]);
            }
            Path(RaceProp::PATH_MAIN, pts);
            at += n - 1;
        }
    }
    // n points on a circle of radius r round the origin, clockwise seen
    // from above starting at +Z.
    static std::vector<QEVector3> Circle(int n, float r) {
        std::vector<QEVector3> pts;
        for (int i = 0; i < n; i++) {
            const float a = 6.2831853f * (float)i / (float)n;
            pts.push_back(V3(r * sinf(a), 0.0f, r * cosf(a)));
        }
        return pts;
    }
    // An engine-prop type and a prop of it loaded from its placement
    // lines and resolved, taken down with the test.
    template <class D> D* PlainType() {
        D* d = new D;
        d->Init();
        d->LoadDone();
        maker.Adopt(d);
        return d;
    }
    template <class P> P* PlainProp(QEPropDescriptor* d, const std::string& lines) {
        P* p = QE_NEW P;
        p->pDescriptor = d;
        p->Init();
        QEIni* ini = maker.Ini("[placement]\n" + lines);
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->Resolve();
        maker.Adopt(p);
        return p;
    }
    RaceProp* Race(const std::string& lines = "") {
        return PlainProp<RaceProp>(PlainType<RacePropDescriptor>(), lines);
    }
    // Takes down the race and its paths, for the next case of a table.
    void ClearTrack() {
        maker.Clear();
        for (PXPathSegmentProp* p : paths) {
            p->Deinit();
            ::operator delete(p);
        }
        paths.clear();
    }

    std::vector<PXPathSegmentProp*> paths;
};

#include "game/vehicles/race/RaceVehicle.h"

// A race manager that answers like the real one: the countdown's time left
// (37), the finished reply once the reported lap is past `laps` (43), and
// keeps what its racers report.
class ScriptedRace : public RaceProp {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_GET_COUNT_DOWN) {
            ((GetCountDown*)m)->reply = countdown;
        } else if (m->id == MSG_RACE_FINISH_LINE_PASSED) {
            RaceFinishLinePassed* f = (RaceFinishLinePassed*)m;
            lapsReported.push_back(f->lap);
            f->bFinished = f->lap > laps;
        } else if (m->id == MSG_TIME_ATTACK_POS_UPDATE) {
            lastProgress = ((TimeAttackPosUpdate*)m)->progress;
            lastWaypoint = ((TimeAttackPosUpdate*)m)->pWaypoint;
        }
    }
    std::vector<int> ids;
    std::vector<int> lapsReported;
    float countdown = 5.0f;
    int laps = 3;
    double lastProgress = 0.0;
    TAWayPointData* lastWaypoint = nullptr;
};

// A racer that keeps the ids it is sent; AiRacer is driven by the AI (the
// flag is inverted at load, as for every plain race vehicle).
class TestRacer : public RaceVehicle {
public:
    void Message(QEMessage* m) override {
        if (m) {
            ids.push_back(m->id);
        }
        RaceVehicle::Message(m);
    }
    std::vector<int> ids;
};
class AiRacer : public TestRacer {
public:
    void Init() override {
        TestRacer::Init();
        bPlayer = true;
    }
};

// The ring of the race tests: 12 waypoints on a circle of radius 2000 in
// segments of 5, 4 and 6 points, clockwise seen from above from +Z.
class RaceTrack : public RaceWorld {
protected:
    static constexpr const char* kRacerKeys = "Model = TestBuggy\nAccelerationRate = 800\nMaxSpeed = 1200\n"
                                              "RotateRate = 0.5\nTurnRadiusFactor = 0.5\nrefPointF = r_buggy_front\n"
                                              "refPointBL = r_buggy_bl\nrefPointBR = r_buggy_br\nObjectRadius = 20\n";
    void SetUp() override {
        RaceWorld::SetUp();
        ring = Circle(12, 2000.0f);
        Lap(ring, {5, 4, 6});
    }
    ScriptedRace* MakeRace(int racers = 1) {
        ScriptedRace* r = PlainProp<ScriptedRace>(PlainType<RacePropDescriptor>(), "");
        r->racerCount = racers;
        EXPECT_TRUE(r->SetupTrack());
        return r;
    }
    RaceVehicleDescriptor* RacerType(const std::string& extra = "") {
        RaceVehicleDescriptor* d = maker.Type<RaceVehicleDescriptor, TestRacer>(kRacerKeys + extra);
        d->Resolve();
        return d;
    }
    // Placed at the race's grid slot (or at (x, 0, z)), bound to the race.
    template <class R = TestRacer> R* Racer(RaceVehicleDescriptor* d, ScriptedRace* r, int slot = 0) {
        char lines[128];
        const QEVector4 at = r && r->gridPositions ? r->gridPositions[slot] : QEVector(0.0f, 0.0f, 0.0f, 0.0f);
        snprintf(lines, sizeof lines, "pos = %g 0 %g\nrot = 0 %g 0\n", at.x, at.z, r ? r->racers[slot].gridHeading : 0.0f);
        R* v = maker.Make<RaceVehicleDescriptor, R>(d, lines);
        v->pInput = &input;
        v->race = r;
        v->racerIndex = slot;
        if (r) {
            r->racers[slot].vehicle = v;
            r->racers[slot].place = slot + 1;
        }
        return v;
    }
    // The countdown (34) and the start (275), as the race manager sends them.
    static void Start(RaceVehicle* v) {
        v->SimpleMessage(34);
        v->SimpleMessage(275);
    }
    // Puts the racer at p without moving it through the world.
    static void Place(RaceVehicle* v, const QEVector3& p) {
        v->pLocalToWorld->SetTranslation(p);
        v->pPhysics->position = QEVector(p, 1.0f);
    }
    // The point at fraction f from main waypoint i to the next.
    QEVector3 Along(RaceProp* r, int i, float f) const {
        const TAWayPointData& w = r->mainWaypoints[i % r->mainWaypointCount];
        return w.position + (w.next->position - w.position) * f;
    }
    void Press(int control, bool down) {
        input.prevControls[control] = input.controls[control];
        input.controls[control] = down ? 1.0f : 0.0f;
    }

    std::vector<QEVector3> ring;
};
