// DemoTown's town as "level=DemoTown" plays it: the traffic on the road
// loop (one car turned onto the one-way spur at the junction and parked
// at its end, the other car and the bus going round), the drop ship
// switched on by the hero's arrival in the square, flying in, dropping its
// three troopers and bombing near the hero as it leaves, and brought down
// by three hits into its crash; the second ship blown up where it hovers,
// its wreck thrown. The replay's states are stoturner, with a picture of the
// ship leaving over the square. Then the hero rides the bus's roof and is
// knocked down by the other car from the front.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/files/IniFixture.h"
#include "framework/PXPath.h"
#include "game/craft/dropship/DropShip.h"
#include "game/demo/DemoJunctionTrigger.h"
#include "game/flow/services/GameCamera.h"
#include "game/hero/Zu.h"
#include "game/props/base/PropMessages.h"
#include "game/props/hits/Projectile.h"
#include "game/vehicles/traffic/NPVehicle.h"
#include "support/Golden.h"

namespace {

float DistXZ(const QEVector3& a, const QEVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

class DemoTownRun : public DemoHeroRun {
protected:
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = "town";
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
    }
    QEProp* Prop(int id) const { return QESceneManager::PropResolver_Resolve(id); }
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        turner = static_cast<NPVehicle*>(Prop(1601));
        looper = static_cast<NPVehicle*>(Prop(1602));
        bus = static_cast<NPVehicle*>(Prop(1603));
        ship = static_cast<DropShip*>(Prop(1620));
        ship2 = static_cast<DropShip*>(Prop(1650));
        ASSERT_TRUE(turner && looper && bus && ship && ship2);
        ASSERT_EQ(DemoChunkProps("town", "TownCar").size(), 2u);
        ASSERT_EQ(DemoChunkProps("town", "TownBus").size(), 1u);
        south = PXPath_SegmentOfProp(Prop(1611));
        north = PXPath_SegmentOfProp(Prop(1612));
        spur = PXPath_SegmentOfProp(Prop(1613));
        ASSERT_TRUE(south && north && spur);
    }
    char Road(const NPVehicle* v) const {
        const PXPathSegment* s = v->iterator.pSegment;
        return s == south ? 'S' : s == north ? 'N' : s == spur ? 'X' : '-';
    }
    // Props of a pool of the ship's data manager in flight.
    static int Flying(Tools_PropCreator* pool) {
        int n = 0;
        for (int i = 0; pool && i < pool->GetPropCount(); i++) {
            const Projectile* p = static_cast<const Projectile*>(pool->GetProp(i));
            n += p && p->state == PROJECTILE_FIRE;
        }
        return n;
    }
    // The ship's troopers standing on the ground round its drop point.
    int Landed() const {
        int n = 0;
        for (int i = 0; i < ship->dropPropSlots; i++) {
            const QEProp* p = ship->ppDropProps[i];
            n += p && p->pLocalToWorld && p->GetPos().y < 20.0f &&
                 DistXZ(p->GetPos(), QEVector(-100.0f, 0.0f, 300.0f)) < 400.0f;
        }
        return n;
    }
    // The ship's troopers hanging under it (260 below).
    int Aboard() const {
        int n = 0;
        for (int i = 0; i < ship->dropPropSlots; i++) {
            const QEProp* p = ship->ppDropProps[i];
            n += p && p->pLocalToWorld && (p->GetPos() - ship->position).Magnitude() < 400.0f;
        }
        return n;
    }
    // A frame of the replay: the line of states is added to the trace when
    // it differs from the last one.
    void Step() {
        Frame();
        DropShipDataManager* m = ship->GetDataManager();
        char line[200];
        std::snprintf(line, sizeof line,
                      "%-7s turner %d%c looper %d%c bus %d%c | ship %d health %d aboard %d bombs %d flak %d | ship2 %d "
                      "health %d\n",
                      phase, turner->GetState(), Road(turner), looper->GetState(), Road(looper), bus->GetState(), Road(bus),
                      ship->GetState(), ship->health, Aboard(), Flying(m ? m->GetBombs() : nullptr),
                      m && m->GetFlak() ? m->GetFlak()->creator.nextIndex : -1, ship2->GetState(), ship2->health);
        trace.Add(frame++, line);
    }
    // Three hits of the hero's shots, a frame apart.
    void HitThrice(DropShip* s) {
        for (int i = 0; i < 3; i++) {
            HitByProjectileMessage hit;
            hit.bOwnedByHero = 1;
            s->Message(&hit);
            Step();
        }
    }

    const char* savedChunkName = nullptr;
    NPVehicle *turner = nullptr, *looper = nullptr, *bus = nullptr;
    DropShip *ship = nullptr, *ship2 = nullptr;
    PXPathSegment *south = nullptr, *north = nullptr, *spur = nullptr;
    const char* phase = "start";
    DemoTrace trace;
    int frame = 0;
};

TEST_F(DemoTownRun, TrafficGoesRoundTheShipDropsItsTroopersAndThreeHitsBringEachShipDown) {
    Find();
    for (int i = 0; i < 30; i++) {
        Step();
    }
    EXPECT_EQ(ship->GetState(), DropShip::STATE_HOVER) << "waiting for the hero";
    EXPECT_EQ(ship2->GetState(), DropShip::STATE_HOVER);
    EXPECT_EQ(Road(bus), 'N') << "the bus joined the nearest road, the west side";
    for (NPVehicle* v : {turner, looper, bus}) {
        EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE);
    }

    // North into the square: the ship takes off after its 2 s.
    phase = "arrive";
    pad.leftStickY = 1.0f;
    for (int i = 0; i < 40; i++) {
        Step();
    }
    pad.leftStickY = 0.0f;
    EXPECT_EQ(ship->GetState(), DropShip::STATE_DELAY_FUNCTION_ON);
    phase = "fly";
    bool bDropped = false;
    int bombs = 0, approach = 0;
    for (int i = 0; i < 600 && ship->GetState() != DropShip::STATE_LEAVE_BATTLE_AREA; i++) {
        Step();
        bDropped = bDropped || ship->GetState() == DropShip::STATE_DROP_PAYLOAD;
        // What the player sees: the ship coming in from the north-west over
        // the loop, its troopers under it, the traffic on the roads.
        if (ship->GetState() == DropShip::STATE_APPROACH_BATTLE_AREA && ++approach == 40) {
            Frame(true);
            Golden_ExpectEfbPicture("demo_town_approach.png");
        }
        bombs = std::max(bombs, Flying(ship->GetDataManager()->GetBombs()));
    }
    ASSERT_EQ(ship->GetState(), DropShip::STATE_LEAVE_BATTLE_AREA);
    EXPECT_TRUE(bDropped);
    EXPECT_GE(bombs, 1) << "bombed near the hero";
    phase = "leave";
    for (int i = 0; i < 40; i++) {
        Step();
    }
    EXPECT_EQ(Landed(), 3) << "its three troopers on the square";
    EXPECT_LT(DistXZ(ship->ppDropProps[0]->GetPos(), QEVector(-100.0f, 0.0f, 300.0f)), 300.0f) << "at its drop point";
    phase = "hits";
    const QEVector3 hitAt = ship->position;
    HitThrice(ship);
    EXPECT_EQ(ship->GetState(), DropShip::STATE_CRASH) << "down along its crash path";
    phase = "crash";
    for (int i = 0; i < 300 && ship->GetState() == DropShip::STATE_CRASH; i++) {
        Step();
    }
    EXPECT_EQ(ship->GetState(), DropShip::STATE_NONE);
    ASSERT_NE(ship->pShatterable, nullptr);
    // The heap where it came down: a dive of more than 500 across and 200
    // down from where it was hit.
    EXPECT_LT(ship->pShatterable->GetPos().y, hitAt.y - 200.0f);
    EXPECT_GT(DistXZ(ship->pShatterable->GetPos(), hitAt), 500.0f);

    phase = "ship2";
    const QEVector3 hovering = ship2->position;
    HitThrice(ship2);
    EXPECT_EQ(ship2->GetState(), DropShip::STATE_NONE) << "no crash path: it blows up at once";
    ASSERT_NE(ship2->pFragPiece, nullptr);
    const QEVector3 wreckFrom = ship2->pFragPiece->GetPos();
    for (int i = 0; i < 20; i++) {
        Step();
    }
    const QEVector3 eye = gb.GetCamera()->GetPos();
    EXPECT_LT(DistXZ(ship2->pFragPiece->GetPos(), eye), DistXZ(wreckFrom, eye)) << "thrown toward the camera";
    EXPECT_LT(DistXZ(wreckFrom, hovering), 300.0f);

    // The traffic: the turning car took the spur and parked at its dead end,
    // the others keep to the loop.
    phase = "drive";
    for (int i = 0; i < 300; i++) {
        Step();
    }
    EXPECT_EQ(Road(turner), 'X');
    EXPECT_EQ(turner->GetState(), Vehicle::STATE_IDLE);
    // Switched off at the spur's end, it coasts to a stop short of the
    // town's east wall.
    EXPECT_GT(turner->GetPos().x, 2000.0f);
    EXPECT_LT(turner->GetPos().x, 2950.0f);
    EXPECT_LT(std::fabs(turner->GetPos().z), 100.0f);
    for (NPVehicle* v : {looper, bus}) {
        EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE);
        EXPECT_NE(Road(v), 'X');
    }
    Golden_ExpectText("demo_town.txt", trace.text, "the replay's states");
}

TEST_F(DemoTownRun, TheHeroRidesTheBusRoofAndACarKnocksHimDownFromTheFront) {
    Find();
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    TeleportHero(bus->GetPos() + QEVector(0.0f, 300.0f, 0.0f), 0.0f, 45);
    const QEVector3 from = bus->GetPos();
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    EXPECT_GT(DistXZ(bus->GetPos(), from), 200.0f) << "the bus drove on";
    EXPECT_LT(DistXZ(DemoZu()->GetPos(), bus->GetPos()), 320.0f) << "with the hero on its roof";
    EXPECT_NEAR(DemoZu()->GetPos().y, 245.0f, 20.0f);

    // Ahead of the looping car on a straight of its road: it hits him from
    // the front.
    for (int i = 0; i < 600 && !(std::fabs(looper->GetPos().x) < 300.0f && std::fabs(looper->GetPos().z) > 1100.0f); i++) {
        Frame();
    }
    const QEVector3 was = looper->GetPos();
    Frame();
    const float ahead = looper->GetPos().x > was.x ? 500.0f : -500.0f;
    ASSERT_GT(std::fabs(looper->GetPos().z), 1100.0f) << "on the loop's north or south road";
    TeleportHero(QEVector(looper->GetPos().x + ahead, 0.0f, looper->GetPos().z), 0.0f);
    bool bHurt = false;
    for (int i = 0; i < 90 && !bHurt; i++) {
        Frame();
        bHurt = DemoZu()->GetState() == Zu::STATE_HURT;
    }
    ASSERT_TRUE(bHurt) << "knocked down";
    const float hitAt = DemoZu()->GetPos().x;
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_GT((DemoZu()->GetPos().x - hitAt) * ahead, 0.0f) << "knocked the way the car drives";
}

// A junction trigger of the test's own over the looping car: it tells a
// car once a visit, again after it has left the circle; a road it cannot
// find sends nothing, and vehicles past the fourth are left out.
TEST_F(DemoTownRun, TheJunctionTriggerTurnsACarOnceAVisitAndOnlyOntoARoadItFound) {
    Find();
    const struct {
        const char* lines;
        int count;
        bool bTurns;
    } cases[] = {
        {"turnPathID = 1613\nradius = 300\nvehicleID = 1602\n", 1, true},
        {"turnPathID = 9999\nradius = 300\nvehicleID = 1602\n", 1, false},
        {"turnPathID = 1613\nradius = 300\nvehicleID = 1\nvehicleID = 2\nvehicleID = 3\nvehicleID = 1602\n"
         "vehicleID = 5\n",
         4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        CompiledIni ini(c.lines);
        QEPropDescriptor type;
        type.Init();
        DemoJunctionTrigger trigger;
        trigger.pDescriptor = &type;
        trigger.Init();
        for (QEIniLine* l = ini.ini.GetFirstLine(); l; l = ini.ini.GetNextLine(l)) {
            trigger.LoadLine(l);
        }
        trigger.LoadDone();
        trigger.Resolve();
        EXPECT_EQ(trigger.vehicleCount, c.count);
        trigger.matrix.SetTranslation(looper->GetPos());
        looper->pJunction = nullptr;
        trigger.Update();
        EXPECT_EQ(looper->pJunction, c.bTurns ? spur : nullptr);
        looper->pJunction = nullptr;
        trigger.Update();
        EXPECT_EQ(looper->pJunction, nullptr) << "told once a visit";
        trigger.matrix.SetTranslation(looper->GetPos() + QEVector(0.0f, 0.0f, 2000.0f));
        trigger.Update();
        trigger.matrix.SetTranslation(looper->GetPos());
        trigger.Update();
        EXPECT_EQ(looper->pJunction, c.bTurns ? spur : nullptr) << "told again after it left";
        looper->pJunction = nullptr;
        trigger.Deinit();
        type.Deinit();
    }
}

} // namespace
