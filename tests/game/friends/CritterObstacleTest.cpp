// Critter obstacles and the critter grid: the five message records (a
// sixth farther ignored, a nearer one replacing the farthest, freed when
// gone and when out of reach), the order of the three lists, a critter
// never finding itself, and the grid's cells, neighbours and capacity.
#include "CritterWorld.h"

#include "game/enemies/base/EnemyMessages.h"

namespace {

// Fixture for the obstacle records. The enemies are held by pointer because a record keeps the
// address of an enemy's position: growing the vector moves the pointers, not the props, so the
// addresses stay valid. TearDown deletes the fields while the enemies still exist, since members
// die only with the fixture.
class CritterObstacles : public CritterWorld {
protected:
    // An enemy standing at x along the field's x axis.
    HeroStandIn* Enemy(float x) {
        enemies.push_back(std::make_unique<HeroStandIn>(QEVector(x, 0, 0)));
        return enemies.back().get();
    }
    // With bPresent true the field is asked to track p, with false to let it go. The message lives
    // on the stack, so whatever the field keeps has to be taken from it during the call.
    static void Announce(CSCritterField* f, QEProp* p, bool bPresent) {
        CSObstacleMSG m;
        m.pObstacle = p;
        m.bPresent = bPresent;
        f->Message(&m);
    }
    // Looks for p by the address of its position, not by coordinates, so two enemies at one point
    // stay distinct. It scans every slot, not just the first GetMessageObstacleCount(), and a
    // freed record must no longer hold the address for this to turn false.
    static bool Tracked(CSCritterField* f, QEProp* p) {
        for (int i = 0; i < CS_MESSAGE_OBSTACLES; i++) {
            if (f->GetCollision()->GetMessageObstacle(i)->position == p->GetPosPtr()) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::unique_ptr<HeroStandIn>> enemies;
};

// Half extents of 500, 50 and 500 give the reach: sqrt(250000 + 2500 + 250000) is about 708.9. The
// distances are picked around it: 600 is inside and can lose only against the other five, 800 is
// outside.
TEST_F(CritterObstacles, FiveMessageRecordsKeepTheNearest) {
    Floor(0.0f);
    // 1000 x 100 x 1000: reach about 709 from the centre.
    auto* f = Place(Type("bReactToMessagingObstacles = true\n"), QEVector(0, 0, 0), QEVector(1000, 100, 1000),
                    "critterCount = 1\n");
    f->Resolve();
    HeroStandIn* early = Enemy(10);
    Announce(f, early, true);
    EXPECT_EQ(f->GetCollision()->GetMessageObstacleCount(), 0) << "no obstacles before InitObstacles";

    // Builds the lists with no other field around. The early announcement is lost, not queued:
    // kept at distance 10, it would leave no room for all five below.
    f->GetCollision()->BuildObstacles(nullptr, 0);
    HeroStandIn* five[5];
    for (int i = 0; i < 5; i++) {
        five[i] = Enemy(100.0f * (i + 1));
        Announce(f, five[i], true);
    }
    // Taken as new, a repeat would push out the enemy at 500, as 300 is nearer. The count would
    // still read five, so it is the loop over all five further down that proves nothing was lost.
    Announce(f, five[2], true); // already tracked: left alone
    ASSERT_EQ(f->GetCollision()->GetMessageObstacleCount(), 5);

    HeroStandIn* farther = Enemy(600);
    Announce(f, farther, true);
    EXPECT_FALSE(Tracked(f, farther)) << "a sixth farther than all five is ignored";
    for (HeroStandIn* e : five) {
        EXPECT_TRUE(Tracked(f, e));
    }

    HeroStandIn* nearer = Enemy(50);
    Announce(f, nearer, true);
    EXPECT_TRUE(Tracked(f, nearer));
    EXPECT_FALSE(Tracked(f, five[4])) << "the farthest (500) gives way";
    EXPECT_EQ(f->GetCollision()->GetMessageObstacleCount(), 5);

    Announce(f, five[0], false);
    EXPECT_FALSE(Tracked(f, five[0])) << "gone frees at once";
    EXPECT_EQ(f->GetCollision()->GetMessageObstacleCount(), 4);

    // Four are left (50, 200, 300 and 400) and a slot is free, so this refusal is about reach
    // alone, not about room.
    HeroStandIn* outside = Enemy(800);
    Announce(f, outside, true);
    EXPECT_FALSE(Tracked(f, outside)) << "announced out of reach";

    // Moves the enemy without a message. The record points at the live position, but reach is
    // tested again only in Update, which brings the count from 4 to 3.
    five[1]->m.SetTranslation(QEVector(2000, 0, 0));
    EXPECT_TRUE(Tracked(f, five[1])) << "kept until the next update";
    f->Update();
    EXPECT_FALSE(Tracked(f, five[1])) << "out of reach, freed by the update";
    EXPECT_EQ(f->GetCollision()->GetMessageObstacleCount(), 3);
}

// Obstacles from all three lists are in range at once and are taken away one by one, so each check
// shows which list wins: message records over other fields' critters, and those over the field's
// own. All three stand 50 away, so distance cannot decide.
TEST_F(CritterObstacles, TheLastListSearchedWins) {
    Floor(0.0f);
    const std::string reacts = "bReactToEachOther = true\nbReactToOtherCritters = true\n"
                               "bReactToMessagingObstacles = true\nbIntersectingCFCritterObstacles = true\n"
                               "reactionActivateDistance = 1\n";
    // Four fields share one place. Both a and lone react, b causes reactions in others, and quiet
    // does neither.
    auto* a = Place(Type(reacts), QEVector(0, 0, 0), QEVector(1000, 100, 1000), "critterCount = 2\n");
    auto* b = Place(Type("bCauseOtherCrittersToReact = true\n"), QEVector(0, 0, 0), QEVector(1000, 100, 1000),
                    "critterCount = 1\n");
    auto* quiet = Place(Type(""), QEVector(0, 0, 0), QEVector(1000, 100, 1000), "critterCount = 1\n");
    auto* lone = Place(Type(reacts), QEVector(0, 0, 0), QEVector(1000, 100, 1000), "critterCount = 1\n");
    for (CSCritterField* f : {(CSCritterField*)a, (CSCritterField*)b, (CSCritterField*)quiet, (CSCritterField*)lone}) {
        f->Resolve();
        for (int i = 0; i < f->GetCritterCount(); i++) {
            // With no model the radius is the scale, so 1 replaces the random scale and makes the
            // reach exact: 1 + 1 + 100 = 102, the last part being reactionActivateDistance = 1 in
            // units.
            f->GetCritter(i)->scale = 1.0f;
            f->GetCritter(i)->SetPosition(QEVector(0, 0, 0));
        }
    }
    // The list contains a itself, whose two critters must not count among the others: 1 + 1 + 1
    // makes 3, where 5 would mean that a was not skipped.
    QEProp* found[] = {a, b, quiet, lone};
    a->GetCollision()->BuildObstacles(found, 4);
    QEProp* nearLone[] = {quiet, lone};
    lone->GetCollision()->BuildObstacles(nearLone, 2);
    // a's other list: b's critter (inducing), then quiet's and lone's.
    ASSERT_EQ(a->GetCollision()->GetOtherObstacleCount(), 3);

    // Both quiet's critter and lone's own are at distance 0, so only the rules on flags and on
    // self can make the answer false.
    CSObstacle* o = nullptr;
    EXPECT_FALSE(lone->GetCollision()->IsReactionInducingObstacleNear(lone->GetCritter(0), &o))
        << "a lone critter is not its own obstacle; a field not causing reactions gives none";
    EXPECT_EQ(o, nullptr);

    CSCritter* self = a->GetCritter(0);
    a->GetCritter(1)->SetPosition(QEVector(50, 0, 0));
    b->GetCritter(0)->SetPosition(QEVector(0, 0, 50));
    // Nearest of all to self, yet absent from the answers below because its field does not cause
    // reactions.
    quiet->GetCritter(0)->SetPosition(QEVector(0, 0, 0));
    HeroStandIn* enemy = Enemy(-50);
    Announce(a, enemy, true);
    CSCritterCollision* c = a->GetCollision();
    ASSERT_TRUE(c->IsReactionInducingObstacleNear(self, &o));
    EXPECT_EQ(o->position, enemy->GetPosPtr()) << "the message obstacle is reported";

    Announce(a, enemy, false);
    ASSERT_TRUE(c->IsReactionInducingObstacleNear(self, &o));
    EXPECT_EQ(o->position, b->GetCritter(0)->GetCollisionSpherePosition(0)) << "then the other field's critter";

    b->GetCritter(0)->SetPosition(QEVector(0, 0, 500));
    ASSERT_TRUE(c->IsReactionInducingObstacleNear(self, &o));
    EXPECT_EQ(o, c->GetOwnObstacle(1)) << "then the own neighbour";

    a->GetCritter(1)->SetPosition(QEVector(103, 0, 0)); // reach 1 + 1 + 100
    // The search before left the neighbour in o, so the null that follows shows that a failed
    // search clears it.
    EXPECT_FALSE(c->IsReactionInducingObstacleNear(self, &o));
    EXPECT_EQ(o, nullptr);

    // Away from the neighbour: its radius, the critter's and the movement
    // distance (0 here) along the line between them.
    a->GetCritter(1)->SetPosition(QEVector(50, 0, 0));
    // The neighbour lies toward +x, so away is -x, with a length of 1 + 1 + 0 = 2. It is measured
    // from the critter at 0, giving -2; measured from the neighbour it would be 48.
    const QEVector3 away = c->GeneratePositionAwayFromObstacle(self, c->GetOwnObstacle(1), false, false);
    EXPECT_NEAR(away.x, -2.0f, 1e-4f);
    EXPECT_NEAR(away.z, 0.0f, 1e-4f);
}

// The record names the field as the prop, not the critter, so the critter passed in has to lead to
// the right record. Record 0 is checked as well, to show that the switch touches one critter
// alone.
TEST_F(CritterObstacles, AddedSpheresAreSwitchedThroughTheOwnRecord) {
    Floor(0.0f);
    auto* f = Place(Type("bAddCollisionSpheres = true\ncollisionSphereIndexEnd = 9\n"), QEVector(0, 0, 0),
                    QEVector(1000, 100, 1000), "critterCount = 2\n");
    f->Resolve();
    f->GetCollision()->BuildObstacles(nullptr, 0);
    CSObstacle* o = f->GetCollision()->GetOwnObstacle(1);
    EXPECT_EQ(o->collisionInfo.enabled, 1);
    EXPECT_EQ(o->collisionInfo.prop, f);
    f->GetCollision()->DisableCollisionSpheres(true, f->GetCritter(1));
    EXPECT_EQ(o->collisionInfo.enabled, 0);
    EXPECT_EQ(f->GetCollision()->GetOwnObstacle(0)->collisionInfo.enabled, 1);
    f->GetCollision()->DisableCollisionSpheres(false, f->GetCritter(1));
    EXPECT_EQ(o->collisionInfo.enabled, 1);
}

class CritterGridTest : public CritterWorld {};

// Cells are numbered row by row: cell = row * 4 + column, so 5 is row 1, column 1, and its next
// row is 5 + 4 = 9. A neighbour that does not exist is -1. Sums are held within -1..11: 1 - 4 - 1
// = -4 becomes -1, and 10 + 4 + 1 = 15 becomes 11.
TEST_F(CritterGridTest, NeighboursOnFourByThree) {
    CSCritterGridDescriptor d;
    d.Init();
    d.cellCountWidth = 4;
    d.cellCountLength = 3;
    d.maximumCrittersPerCell = 1;
    CSCritterGrid g;
    // The neighbour lookup works from the cell counts, so the grid gets no field here.
    g.Init(nullptr, &d);
    const struct {
        int cell;
        CSCritterGridDirection dir;
        int expect;
    } cases[] = {
        {3, CS_GRID_NEXT_COLUMN, -1},              // last column
        {0, CS_GRID_PREV_ROW, -1},                 // first row
        {11, CS_GRID_NEXT_ROW_NEXT_COLUMN, -1},    // last column
        {1, CS_GRID_PREV_ROW_PREV_COLUMN, -1},     // -4 clamped
        {10, CS_GRID_NEXT_ROW_NEXT_COLUMN, 11},    // 15 clamped: the diagonals test the column only
        {5, CS_GRID_SELF, 5},
        {5, CS_GRID_PREV_ROW, 1},
        {5, CS_GRID_PREV_COLUMN, 4},
        {5, CS_GRID_NEXT_ROW, 9},
        {5, CS_GRID_NEXT_COLUMN, 6},
        {5, CS_GRID_PREV_ROW_PREV_COLUMN, 0},
        {5, CS_GRID_PREV_ROW_NEXT_COLUMN, 2},
        {5, CS_GRID_NEXT_ROW_PREV_COLUMN, 8},
        {5, CS_GRID_NEXT_ROW_NEXT_COLUMN, 10},
        {8, CS_GRID_NEXT_ROW, -1},                 // last row
        {4, CS_GRID_PREV_COLUMN, -1},              // first column
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g.GetNearestCell(c.cell, c.dir), c.expect) << c.cell << " " << c.dir;
    }
    g.Deinit();
}

// Critters on one point span no area, so the grid takes its smallest size, 4 x 3 cells of 100.
// With two per cell the third critter gets -1, not a neighbouring cell. A zero or negative count,
// or 100000 * 100000 = 1e10 cells, leaves all three at -1.
TEST_F(CritterGridTest, CrittersAtOnePointFillOneCellToCapacity) {
    Floor(0.0f);
    const struct {
        const char* grid;
        int expect[3];
    } cases[] = {
        // Smallest grid 400 x 300 around the point: column 1, row 1.
        {"cellCountWidth = 4\ncellCountLength = 3\nmaximumCrittersPerCell = 2\nsmallestCellDimensions = 1\n",
         {5, 5, -1}},
        {"cellCountWidth = 0\ncellCountLength = 3\nmaximumCrittersPerCell = 2\nsmallestCellDimensions = 1\n",
         {-1, -1, -1}},
        {"cellCountWidth = 4\ncellCountLength = -2\nmaximumCrittersPerCell = 2\nsmallestCellDimensions = 1\n",
         {-1, -1, -1}},
        // More cells than an int counts: no grid at all.
        {"cellCountWidth = 100000\ncellCountLength = 100000\nmaximumCrittersPerCell = 2000000000\n"
         "smallestCellDimensions = 1\n",
         {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        auto* f = Place(Type(std::string("bGridEnabled = true\n") + c.grid), QEVector(0, 0, 0),
                        QEVector(1000, 100, 1000), "critterCount = 3\n");
        f->Resolve();
        for (int i = 0; i < 3; i++) {
            f->GetCritter(i)->SetPosition(QEVector(120, 0, -40));
        }
        // Cells are handed out here in critter order: 0 and 1 fill cell 5, and 2 finds it full.
        f->Update();
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(f->GetCritter(i)->gridCell, c.expect[i]) << c.grid << " critter " << i;
        }
        CSCritterGrid* g = f->GetGrid();
        if (c.expect[0] >= 0) {
            EXPECT_NEAR(g->width, 400.0f, 1e-3f) << "the smallest width around the point";
            EXPECT_NEAR(g->length, 300.0f, 1e-3f);
            ASSERT_EQ(g->GetCount(5), 2);
            EXPECT_EQ(g->GetEntry(5, 1)->critter, f->GetCritter(1));
            // The grid spans x from -80 to 320 and z from -190 to 110. This point is 399 along and
            // 1 down: column 3, row 0.
            EXPECT_EQ(g->GetCell(QEVector(120 + 199, 0, -40 - 149)), 3) << "last column of the first row";
            // The column is not limited on its own: 401 along gives column 4 in row 1, and 4 + 4 =
            // 8.
            EXPECT_EQ(g->GetCell(QEVector(120 + 201, 0, -40)), 8) << "past a row's end is the next row";
            // 301 down is row 3, whose first index, 12, is already past the last cell, 11.
            EXPECT_EQ(g->GetCell(QEVector(120, 0, -40 + 151)), -1) << "beyond the last row";
        }
    }
}

} // namespace
