// Collision managers: the grid (sizes, cell ranges, link budgets, linking),
// which items a query tests and in what order, gathering, templates shared
// by file name, own models and ground, finding a hit's triangle again, and
// queries that allocate nothing.
#include "engine/collision/QECollisionManager.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "CollisionWorld.h"
#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/SceneFixture.h"

namespace {

// One count serves both axes and is taken from the longer of the x and z extents. The cases run
// from 3 to 31 cells, and extents of a million units or of infinity still give 31.
TEST(QECollisionManager, TheGridOverABoxFollowsItsLongerSideOnXAndZ) {
    struct Case {
        QEVector3 min, max;
        int cells;
    };
    const float nan = NAN;
    const Case cases[] = {
        {{0, 0, 0, 0}, {1000, 10, 50000, 0}, 31},
        {{0, 0, 0, 0}, {1000, 99999, 1000, 0}, 3}, // y plays no part
        {{0, 0, 0, 0}, {1599, 0, 10, 0}, 3},
        {{-2000, 0, 0, 0}, {2000, 0, 100, 0}, 9},
        {{0, 0, 0, 0}, {12800, 0, 0, 0}, 31},
        {{-500000, -500000, -500000, 0}, {500000, 500000, 500000, 0}, 31},
        // Inverted or broken bounds give the fewest cells, not an undefined
        // conversion.
        {{100, 0, 100, 0}, {-5000, 0, -5000, 0}, 3},
        {{nan, 0, 0, 0}, {nan, 0, 0, 0}, 3},
        {{-INFINITY, 0, 0, 0}, {INFINITY, 0, 0, 0}, 31},
    };
    for (const Case& c : cases) {
        QECollisionManager m;
        m.Init(c.min, c.max, 1024, nullptr);
        // On a failure the message prints the x and z extents, the only inputs that the count
        // depends on.
        EXPECT_EQ(m.cellsPerSide, c.cells) << c.max.x - c.min.x << " x " << c.max.z - c.min.z;
        EXPECT_TRUE(m.IsInitialised());
        EXPECT_TRUE(m.IsEnabled());
        EXPECT_EQ(m.GetModelCount(), 0);
        m.Deinit();
    }
    QECollisionManager m;
    m.Init(QEVector3{0, 0, -300, 0}, QEVector3{4000, 90, 300, 0}, 1024, nullptr);
    // The count of 9 comes from the 4000 units on x, and z is then cut into 9 parts as well. The
    // cells are therefore not square: about 444.4 by 66.7.
    EXPECT_FLOAT_EQ(m.cellSize.x, 4000.0f / 9);
    EXPECT_FLOAT_EQ(m.cellSize.z, 600.0f / 9);
    // The reciprocal is stored beside the size, so finding a cell takes a multiplication instead
    // of a division. It has to match cellSize, here 9 / 4000 = 0.00225.
    EXPECT_FLOAT_EQ(m.invCellSize[0], 9.0f / 4000);
    EXPECT_TRUE(m.Enable(false));
    EXPECT_FALSE(m.IsEnabled());
    m.Deinit();
    EXPECT_FALSE(m.IsInitialised());
}

// A sub-object's index is written with two digits, so 3 becomes _03, and -1 stands for the whole
// model and becomes _all. The optional third argument appends b for true and s for false.
TEST(QECollisionManager, CollisionFileNamesCarryTheIndexOrAll) {
    EXPECT_STREQ(QECollision_MangleName("crate", 3), "crate_03");
    EXPECT_STREQ(QECollision_MangleName("crate", -1), "crate_all");
    EXPECT_STREQ(QECollision_MangleName("crate", 3, true), "crate_03b");
    EXPECT_STREQ(QECollision_MangleName("crate", -1, true), "crate_allb");
    EXPECT_STREQ(QECollision_MangleName("crate", -1, false), "crate_alls");
    const std::string thirty(30, 'n');
    // A long name is cut so that the ending survives in full. Both results are 27 characters long:
    // 24 letters with _12, or 23 letters with _all.
    EXPECT_EQ(std::string(QECollision_MangleName(thirty.c_str(), 12)), std::string(24, 'n') + "_12");
    EXPECT_EQ(std::string(QECollision_MangleName(thirty.c_str(), -1)), std::string(23, 'n') + "_all");
}

// A 3 x 3 grid of 400-unit cells over x and z in [0, 1200].
struct Grid {
    QECollisionManager m;
    // The destructor calls Deinit when the test ends, also when a failed ASSERT returns from it
    // early.
    Grid() { m.Init(QEVector(0, -100, 0), QEVector(1200, 100, 1200), 0, nullptr); }
    ~Grid() { m.Deinit(); }
};

QECollisionAABB Box(float x0, float z0, float x1, float z1) { return {QEVector(x0, 0, z0), QEVector(x1, 1, z1)}; }

// Counts the links an item owns, whether in use or not. The spare ones are reached by walking back
// from pFirst to a null entry, and the used ones are the list's size: 3 spare and 1 in use make 4.
int Capacity(const QECollisionItem* item) {
    int n = 0;
    for (QECollisionLink** p = item->links.pFirst - 1; *p; p--) {
        n++;
    }
    return n + item->links.GetSize();
}

// Adds up the links in every list of every cell. Each list is a ring that starts and ends at its
// head, so an empty one adds nothing, and an item over four cells counts four times.
int TotalLinks(QECollisionManager* m) {
    int n = 0;
    for (int i = 0; i < m->cellsPerSide * m->cellsPerSide; i++) {
        for (QECollisionLink& head : m->cells[i].lists) {
            for (QECollisionLink* l = head.next; l != &head; l = l->next) {
                n++;
            }
        }
    }
    return n;
}

// Counts how often the item occurs instead of only looking for it, so a double link in one list
// shows up as 2.
int CountIn(QECollisionLink& head, const QECollisionItem* item) {
    int n = 0;
    for (QECollisionLink* l = head.next; l != &head; l = l->next) {
        n += l->item == item;
    }
    return n;
}

// Follows an item from its box to a cell range, from there to a number of links, and then to its
// place in the lists. A range outside the grid is clamped to the border cells, so distant items
// are still linked somewhere.
TEST(QECollisionManager, BoxesMapToClampedCellRangesAndItemsGetTheirLinks) {
    Grid g;
    const float nan = NAN;
    struct Case {
        QECollisionAABB box;
        int x0, z0, x1, z1;
    } cases[] = {
        {Box(10, 10, 20, 20), 0, 0, 0, 0},
        {Box(10, 10, 400, 20), 0, 0, 1, 0}, // ends on a border: the cell beyond too
        {Box(399, 790, 401, 810), 0, 1, 1, 2},
        {Box(-900, -900, -100, -100), 0, 0, 0, 0}, // outside: the corner cell
        {Box(1500, 500, 9000, 600), 2, 1, 2, 1},   // outside: the border cells
        {Box(-1e30f, -1e30f, 1e30f, 1e30f), 0, 0, 2, 2},
        {Box(nan, nan, nan, nan), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int x0, z0, x1, z1;
        unsigned key;
        // A coordinate divided by the cell size of 400 and rounded down gives the cell: x from 399
        // to 401 covers cells 0 and 1, z from 790 to 810 covers cells 1 and 2.
        g.m.FindGridOverlap(c.box, &x0, &z0, &x1, &z1, &key);
        EXPECT_EQ(x0, c.x0) << c.box.min.x;
        EXPECT_EQ(z0, c.z0) << c.box.min.z;
        EXPECT_EQ(x1, c.x1) << c.box.max.x;
        EXPECT_EQ(z1, c.z1) << c.box.max.z;
        // The four indices share one number with a byte each, enough for the 31 cells a side. The
        // range x 0 to 1, z 1 to 2 gives 0x02010100. Two equal keys therefore mean the same cells.
        EXPECT_EQ(key, (unsigned)(c.z1 << 24 | c.x1 << 16 | c.z0 << 8 | c.x0));
    }
    // Link budgets: the cells covered now for a static item, room to move
    // for a dynamic one (diagonal 173 over cells of 400: (0 + 2) squared),
    // never more than the whole grid.
    Matrix identity;
    identity.SetIdentity();
    const QECollisionAABB cube = {QEVector(350, 0, 350), QEVector(450, 100, 450)};
    // The cube runs from 350 to 450 and so crosses the border at 400 on both axes: two cells by
    // two.
    EXPECT_EQ(g.m.CalcMaxGridOverlap(cube, &identity, QECOLLISION_MODE_STATIC), 4);
    EXPECT_EQ(g.m.CalcMaxGridOverlap(cube, &identity, QECOLLISION_MODE_DYNAMIC), 4);
    const QECollisionAABB long1 = {QEVector(0, 0, 0), QEVector(900, 0, 0)};
    // The length of 900 spans two whole cells of 400, so the sum would be 16 links, but the grid
    // has only 9 cells.
    EXPECT_EQ(g.m.CalcMaxGridOverlap(long1, &identity, QECOLLISION_MODE_DYNAMIC), 9) << "(2 + 2) squared, capped";

    // A static sphere over four cells, linked once into each static list.
    QEVector3 pos = QEVector(400, 0, 400);
    QECollisionInfo info;
    // The sphere spans 390 to 410 on both axes, which puts it in cells 0 and 1 of each.
    QECollisionHandle h = g.m.AddSphere(&pos, 10, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC, &info, 0);
    ASSERT_EQ(h, info.handle) << "the handle is returned and written";
    EXPECT_EQ(h->manager, &g.m);
    // The number of links is fixed by the budget worked out above, so a static item owns just as
    // many as the cells it covers.
    EXPECT_EQ(Capacity(h), 4);
    for (int z = 0; z < 3; z++) {
        for (int x = 0; x < 3; x++) {
            const int want = x < 2 && z < 2;
            EXPECT_EQ(CountIn(g.m.GetCell(x, z)->Static(), h), want) << x << "," << z;
            EXPECT_EQ(CountIn(g.m.GetCell(x, z)->Dynamic(), h), 0);
        }
    }
    EXPECT_EQ(g.m.dynamicItems, nullptr);
    // Forced, it moves to the dynamic lists without joining the per-frame
    // update; a dynamic sphere does join it, at the front.
    ASSERT_TRUE(g.m.ForceUpdate(h));
    // The old links have to go before the new ones count, or the item would stand in the static
    // and the dynamic list of the same cell.
    EXPECT_EQ(CountIn(g.m.GetCell(1, 1)->Static(), h), 0);
    EXPECT_EQ(CountIn(g.m.GetCell(1, 1)->Dynamic(), h), 1);
    EXPECT_EQ(g.m.dynamicItems, nullptr);
    QEVector3 far = QEVector(5000, 0, 5000);
    QECollisionHandle d = g.m.AddSphere(&far, 10, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, nullptr, 0);
    EXPECT_EQ(g.m.dynamicItems, d);
    EXPECT_EQ(CountIn(g.m.GetCell(2, 2)->Dynamic(), d), 1) << "outside: the corner cell";

    // Another manager's item, or none, is refused and both grids stay.
    Grid other;
    EXPECT_FALSE(other.m.ForceUpdate(h));
    EXPECT_FALSE(other.m.UnLoadModel(h, nullptr, 0));
    EXPECT_FALSE(other.m.ReLoadModel(h, nullptr, 0));
    EXPECT_FALSE(g.m.ForceUpdate(nullptr));
    EXPECT_EQ(CountIn(g.m.GetCell(1, 1)->Dynamic(), h), 1);
    // A refused call must not link the foreign item here. Its links belong to the first manager's
    // lists.
    EXPECT_TRUE(other.m.GetCell(1, 1)->Dynamic().IsEmptyHead());
}

// Update refreshes each dynamic item but writes links only when its cell range changes. The
// counter makes the difference visible, since the position is followed in both cases.
TEST(QECollisionManager, StillDynamicItemsAreNotRelinkedAndMovingOnesFollow) {
    if (!kQECollisionCounters) {
        GTEST_SKIP() << "counters are compiled out";
    }
    Grid g;
    QEVector3 pos = QEVector(100, 0, 100);
    QECollisionHandle h = g.m.AddSphere(&pos, 10, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, nullptr, 0);
    // Adding the sphere links it as well, so the counters are cleared afterwards to count only
    // what Update does.
    QECollisionManager_ResetCounters();
    g.m.Update();
    pos.x += 50; // still in the same cell
    g.m.Update();
    EXPECT_EQ(QECollisionManager_GetCounters().linksWritten, 0u);
    // The centre has followed the position although no link was written: staying in the cell saves
    // the relinking, not the update.
    EXPECT_FLOAT_EQ(((QECollisionSphereItem*)h)->centre.x, 150.0f);
    pos.x = 700;
    g.m.Update();
    // At x 700 the sphere spans 690 to 710, which is cell 1 alone, so one link is enough.
    EXPECT_EQ(QECollisionManager_GetCounters().linksWritten, 1u);
    EXPECT_EQ(CountIn(g.m.GetCell(1, 0)->Dynamic(), h), 1);
    EXPECT_EQ(CountIn(g.m.GetCell(0, 0)->Dynamic(), h), 0);
    // Disabled, the manager stops updating but still answers.
    g.m.Enable(false);
    pos.x = 100;
    g.m.Update();
    EXPECT_FLOAT_EQ(((QECollisionSphereItem*)h)->centre.x, 700.0f);
    // The position is back at 100 but the item is still centred at 700, and the query answers from
    // that last updated place.
    EXPECT_TRUE(g.m.RayCollide(QEVector(700, 50, 100), QEVector(700, -50, 100), nullptr, QECOLLISION_MODE_DYNAMIC, 0));
}

// An item that answers every ray and sphere query with a fixed distance
// and counts the tests it ran.
class FixedItem : public QECollisionSphereItem {
public:
    // Answers without looking at the ray, so which items are tested and which of them wins is
    // decided by the manager alone. The normal has length 2 on purpose, to show whether the
    // manager scales the final one to unit length.
    bool RayCollide(QECollisionRay&, QECollisionResult* r) override {
        tests++;
        r->dist = answer;
        r->info = info;
        r->normal = QEVector(0, 2, 0);
        return true;
    }
    // Reports one contact and ignores the room it is given, so keeping within the caller's array
    // is up to the manager.
    int SphereCollide(QECollisionRay&, QECollisionResult* r, int) override {
        tests++;
        r->dist = answer;
        r->info = info;
        return 1;
    }
    // The count runs on over all queries, so the tests compare totals and not the number for the
    // last query.
    int tests = 0;
    float answer = 0.5f;
};

// Does by hand what adding a sphere involves, because the manager cannot create this class itself.
// The link budget has to be worked out before Init, which takes it, and the item has to know its
// manager and its box before it is linked.
FixedItem* AddFixed(QECollisionManager* m, QEVector3* pos, float radius, QECollisionMode mode, QECollisionInfo* info,
                    u32 flags = 0) {
    FixedItem* item = QE_NEW FixedItem;
    Matrix identity;
    identity.SetIdentity();
    // The box matches the sphere only because the height offset passed to Init is 0.
    const QEVector3 r = {radius, radius, radius, 0};
    const QECollisionAABB box = {*pos - r, *pos + r};
    item->Init(pos, radius, 0, QEVector(1, 1, 1, 1), mode, info, m->CalcMaxGridOverlap(box, &identity, mode), flags);
    item->manager = m;
    m->UpdateItemLinks(item, mode);
    return item;
}

class DisablingScene : public TestScene {
public:
    // A prop is off only if it is the one named in disabled. While that is null, a null prop
    // answers false as well.
    bool IsEnabled(QEProp* prop, int) override { return prop != disabled; }
    QEProp* disabled = nullptr;
};

// The first half counts tests to show which items are left out and that none is tested twice. The
// second half gives all contenders the same distance, so that the order of the walk alone decides
// the winner.
TEST(QECollisionManager, EachEligibleItemIsTestedOnceAndTheLaterOfEqualAnswersWins) {
    Grid g;
    DisablingScene scene;
    g.m.sceneManager = &scene;
    // Over four cells; masked; switched off; with a disabled prop.
    QEVector3 p0 = QEVector(400, 0, 400), p1 = QEVector(100, 0, 100), p2 = QEVector(150, 0, 100),
              p3 = QEVector(200, 0, 100);
    QECollisionInfo i0, i1, i2, i3;
    QEProp off;
    i3.prop = &off;
    scene.disabled = &off;
    // With its centre on a corner shared by four cells and a radius of 50, this item is linked
    // four times, and the diagonal ray meets it in more than one cell.
    FixedItem* wide = AddFixed(&g.m, &p0, 50, QECOLLISION_MODE_STATIC, &i0);
    FixedItem* masked = AddFixed(&g.m, &p1, 10, QECOLLISION_MODE_STATIC, &i1, 0x4);
    FixedItem* switched = AddFixed(&g.m, &p2, 10, QECOLLISION_MODE_STATIC, &i2);
    FixedItem* hidden = AddFixed(&g.m, &p3, 10, QECOLLISION_MODE_STATIC, &i3);
    // The switch is changed after the item was added, so it has to be read at query time.
    i2.enabled = 0;
    QECollisionResult r;
    const QEVector3 a = QEVector(0, 0, 0), b = QEVector(1200, 0, 1200);
    // An item is left out if it shares a bit with the mask: 0x4 and 0x6 have the bit 0x4 in
    // common. The other items carry no flags, so no mask can exclude them.
    ASSERT_TRUE(g.m.RayCollide(a, b, &r, QECOLLISION_MODE_ALL, 0x6));
    EXPECT_EQ(wide->tests, 1) << "four cells, one test";
    EXPECT_EQ(masked->tests, 0);
    EXPECT_EQ(switched->tests, 0);
    EXPECT_EQ(hidden->tests, 0);
    EXPECT_EQ(r.hit, 1);
    EXPECT_FLOAT_EQ(r.normal.y, 1.0f) << "finished: unit normal";
    ASSERT_TRUE(g.m.RayCollide(a, b, &r, QECOLLISION_MODE_ALL, 0));
    // An item skipped because of one query's mask must not stay marked as done, or the next query
    // would pass over it.
    EXPECT_EQ(masked->tests, 1) << "the next query's mask allows it";
    EXPECT_EQ(wide->tests, 2);
    EXPECT_FALSE(g.m.RayCollide(a, b, &r, QECOLLISION_MODE_DYNAMIC, 0)) << "only static items here";
    i2.enabled = 1;
    g.m.sceneManager = nullptr;
    // A distance is a fraction of the ray, so 2 lies beyond its end at 1, and the items from the
    // first half cannot win any more.
    wide->answer = masked->answer = switched->answer = hidden->answer = 2.0f; // out of the race

    // Equal answers: the later in walk order wins: higher z, then higher
    // x, dynamic after static, back after front.
    QEVector3 c00 = QEVector(100, 0, 1000), c10 = QEVector(500, 0, 1000), c01 = QEVector(100, 0, 700);
    QECollisionInfo j00, j10, j01, jd, jback;
    // With cells of 400 these two share the row z 2 (1000 / 400) and stand in the columns x 0 and
    // x 1.
    AddFixed(&g.m, &c00, 10, QECOLLISION_MODE_STATIC, &j00);
    AddFixed(&g.m, &c10, 10, QECOLLISION_MODE_STATIC, &j10);
    const QEVector3 lo = QEVector(0, 0, 650), hi = QEVector(1200, 0, 1150);
    ASSERT_TRUE(g.m.RayCollide(lo, hi, &r, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(r.info, &j10) << "higher x";
    // This one stands in row z 1 (700 / 400). It is added last and still loses, so the order of
    // the cells counts before the order of adding.
    AddFixed(&g.m, &c01, 10, QECOLLISION_MODE_STATIC, &j01);
    ASSERT_TRUE(g.m.RayCollide(QEVector(0, 0, 650), QEVector(1200, 0, 1150), &r, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(r.info, &j10) << "z 2 beats z 1 at any x";
    QEVector3 back = QEVector(900, 0, 1010), front = QEVector(910, 0, 1010);
    AddFixed(&g.m, &back, 10, QECOLLISION_MODE_STATIC, &jback);
    // Both items are in the cell x 2, z 2. New links go in at the front, so the first one added is
    // walked last. The front item has a null info, so a win for it would show.
    AddFixed(&g.m, &front, 10, QECOLLISION_MODE_STATIC, nullptr);
    ASSERT_TRUE(g.m.RayCollide(lo, hi, &r, QECOLLISION_MODE_STATIC, 0));
    EXPECT_EQ(r.info, &jback) << "back (linked first) after front";
    EXPECT_EQ(r.itemList, QECOLLISION_LIST_STATIC);
    // The cell index is x + z * cellsPerSide: 2 + 2 * 3 = 8.
    EXPECT_EQ(r.itemCell, 2 + 2 * 3);
    QEVector3 dyn = QEVector(950, 0, 1050);
    // The position (950, 1050) falls in the same cell as the previous winner, so only the list it
    // stands in can decide.
    AddFixed(&g.m, &dyn, 10, QECOLLISION_MODE_DYNAMIC, &jd);
    ASSERT_TRUE(g.m.RayCollide(lo, hi, &r, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(r.info, &jd) << "dynamic after static";
    EXPECT_EQ(r.itemList, QECOLLISION_LIST_DYNAMIC);

    // Gathering stops when the caller's room is full.
    Grid s;
    QEVector3 q[3] = {QEVector(100, 0, 100), QEVector(120, 0, 100), QEVector(140, 0, 100)};
    FixedItem* f[3];
    for (int i = 0; i < 3; i++) {
        f[i] = AddFixed(&s.m, &q[i], 30, QECOLLISION_MODE_STATIC, nullptr);
    }
    QECollisionResult two[2] = {Fresh(), Fresh()};
    EXPECT_EQ(s.m.SphereCollide(QEVector(120, 0, 100), 20, two, 2, QECOLLISION_MODE_ALL, 0), 2);
    // The sum is checked and not each item, since the point is that testing stops at two and not
    // which two were reached.
    EXPECT_EQ(f[0]->tests + f[1]->tests + f[2]->tests, 2) << "no third test";
    EXPECT_EQ(two[1].hit, 1);
}

// ------------------------------------------------------------ with files

class QECollisionManagerFiles : public CollisionWorld {};

// The three props share one loaded model through a template that counts its users. Unloading one
// prop must take it out of the queries without taking the data from the others.
TEST_F(QECollisionManagerFiles, PropsOnOneFileShareItsModelAcrossUnloadAndReload) {
    std::vector<SoupTri> crate;
    FloorTris(&crate, -1, -1, 1, 1, 1);
    AddCgr("Crate_00", crate);
    AddModel("Crate", BoxModel({"wood"}, {{0}}));
    AddModel("Bare", BoxModel({"wood"}, {{0}}));
    BeginWorld();
    QECollisionManager* m = Manager(QEVector(-100, -100, -100), QEVector(100, 100, 100));
    Model* props[3] = {Place("Crate", At(-20, 0, 0)), Place("Crate", At(0, 0, 0)), Place("Crate", At(20, 0, 0))};
    QECollisionInfo infos[3];
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(m->AddModel(props[i], 0, QECOLLISION_MODE_STATIC, &infos[i], 0), nullptr);
    }
    // The file was added as Crate_00 and is looked up in lower case, so a template's name must
    // match regardless of case. Otherwise two spellings would load the file twice.
    QECollisionTemplate* t = m->FindTemplate("crate_00");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->next, nullptr) << "one template";
    EXPECT_EQ(t->refCount, 3);
    QECollisionModel* shared = t->model;
    ASSERT_NE(shared, nullptr);
    // Taken before the unloads, so that comparing it at the end shows whether the model was
    // dropped in between.
    const u32 generation = QECollisionModel::GetUnloadGeneration();
    // The ray runs straight down from y 5 to -5 near the middle of the crate placed at x, whose
    // only floor lies at y 1.
    auto hits = [&](float x) {
        QECollisionResult r;
        // Off the floor's diagonal seam, which belongs to neither triangle.
        return m->RayCollide(QEVector(x + 0.3f, 5, -0.4f), QEVector(x + 0.3f, -5, -0.4f), &r, QECOLLISION_MODE_ALL, 0);
    };
    EXPECT_TRUE(hits(20));
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(m->UnLoadModel(infos[i].handle, props[i], 0));
    }
    EXPECT_TRUE(m->UnLoadModel(infos[2].handle, props[2], 0)) << "one unload too many";
    // A count of -1 would be off by one from then on: the reload below would bring it to 0 instead
    // of 1, and the model would look unused while a prop still needs it.
    EXPECT_EQ(t->refCount, 0) << "never below 0";
    // The items stop answering although the data stays in memory, as the check on pData below
    // shows.
    EXPECT_FALSE(hits(20));
    EXPECT_TRUE(m->ReLoadModel(infos[2].handle, props[2], 0));
    EXPECT_EQ(t->refCount, 1);
    EXPECT_TRUE(hits(20));
    EXPECT_FALSE(hits(0)) << "the others stay unloaded";
    EXPECT_EQ(t->model, shared);
    EXPECT_NE(shared->pData, nullptr);
    EXPECT_EQ(QECollisionModel::GetUnloadGeneration(), generation) << "loaded once, never unloaded";

    // A sub-object without a file adds nothing; its template keeps a null
    // model.
    Model* bare = Place("Bare", At(0, 0, 0));
    // Counted before the attempt, so that a link left behind by the failed add would show as a
    // difference.
    const int links = TotalLinks(m);
    QECollisionInfo none;
    EXPECT_EQ(m->AddModel(bare, 0, QECOLLISION_MODE_STATIC, &none, 0), nullptr);
    EXPECT_EQ(none.handle, nullptr);
    ASSERT_NE(m->FindTemplate("Bare_00"), nullptr);
    EXPECT_EQ(m->FindTemplate("Bare_00")->model, nullptr);
    EXPECT_EQ(TotalLinks(m), links);
}

// Ray queries take the nearest hit from the items and own models that the mode admits. Ground
// queries instead stop at the first own model with an answer. The two floors lie one above the
// other to set these rules apart.
TEST_F(QECollisionManagerFiles, OwnModelsAnswerByModeGroundAndTheirOwnTriangles) {
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    std::vector<SoupTri> low, high;
    // low: a red floor at y 0 with a tall post, so its box holds y 2 too.
    FloorTris(&low, 0, 0, 100, 100, 0, red);
    // A thin upright triangle that reaches y 10. It is far from the ray at (30, 60), so it only
    // stretches the box of the low model.
    SoupTri post;
    post.a = QEVector(90, 0, 90);
    post.b = QEVector(95, 0, 90);
    post.c = QEVector(90, 10, 90);
    low.push_back(post);
    // high: a blue floor at y 2 over the same ground.
    FloorTris(&high, 0, 0, 100, 100, 2, blue);
    AddCgr("low_all", low, 25);
    AddCgr("high_all", high, 25);
    BeginWorld();
    QECollisionManager* m = ManagerOf({"high", "low"}); // low is the front model
    ASSERT_EQ(m->GetModelCount(), 2);
    // The grid's bounds come from the models' own extents, and the top of the post is the highest
    // point of the two.
    EXPECT_EQ(m->max.y, 10.0f);
    // The ball stands right on the vertical ray and above both floors, so any query that admits it
    // must report it first.
    QEVector3 ball = QEVector(30, 5, 60);
    QECollisionInfo ballInfo;
    m->AddSphere(&ball, 1, 0, QEVector(0, 1, 0, 1), QECOLLISION_MODE_STATIC, &ballInfo, 0);

    QECollisionResult r;
    const QEVector3 top = QEVector(30, 20, 60), bottom = QEVector(30, -20, 60);
    ASSERT_TRUE(m->RayCollide(top, bottom, &r, QECOLLISION_MODE_GROUND, 0));
    EXPECT_EQ(r.info, nullptr) << "mode 4: own models only";
    // The ray comes from y 20 and meets the floor at y 2 before the one at y 0, so the nearer
    // model wins even though it is not the front one.
    EXPECT_NEAR(r.pos.y, 2.0f, 1e-4f);
    EXPECT_EQ(r.itemList, QECOLLISION_LIST_OWN_MODEL);
    EXPECT_EQ(r.modelIndex, 1) << "high, behind low";
    EXPECT_EQ(r.color.z, 1.0f) << "blue: its own triangle, though low's box holds the point too";
    EXPECT_EQ(r.color.x, 0.0f);
    QEVector3 v[3];
    // The triangle is found again from the places stored in the result: list, model index and
    // triangle. Searching by position could pick the wrong model, since the boxes overlap.
    ASSERT_TRUE(m->GetTriVerts(r, v));
    EXPECT_EQ(v[0].y, 2.0f);
    // The ball is static, so with the own models left out there is nothing on the ray.
    ASSERT_TRUE(m->RayCollide(top, bottom, &r, QECOLLISION_MODE_DYNAMIC, 0) == false) << "mode 2: no own models";
    ASSERT_TRUE(m->RayCollide(top, bottom, &r, QECOLLISION_MODE_STATIC, 0));
    EXPECT_EQ(r.info, &ballInfo);
    EXPECT_FALSE(m->GetTriVerts(r, v)) << "a sphere has no triangles";
    QECollisionResult stale = r;
    // The rest of the copied result stays valid, so only the slot number can cause the refusal. A
    // result may outlive the list it refers to, so the walk has to check for the end.
    stale.itemSlot = 5;
    EXPECT_FALSE(m->GetTriVerts(stale, v)) << "past the list's end";

    // Ground: the first own model that finds it wins (low, though high
    // lies nearer), items never count, options decide normal and colour.
    QECollisionGroundHint hint;
    ASSERT_TRUE(m->GetGroundPoint(QEVector(30, 8, 60), QEVector(30, -8, 60), &r, 0, 0, &hint, QECOLLISION_MODE_ALL));
    // The search runs from y 8 down and passes the ball and the floor at y 2, yet the front
    // model's floor at y 0 is returned.
    EXPECT_NEAR(r.pos.y, 0.0f, 1e-4f);
    EXPECT_EQ(r.info, nullptr);
    EXPECT_EQ(r.color.x, 0.0f) << "options 0: no colour";
    EXPECT_NE(hint.pVertexIndex, nullptr) << "an own model's triangle";
    // The option values as callers write them: 2 normalises (and keeps the
    // normal in the hint), 4 fills the colour, 6 both.
    struct Option {
        int options;
        bool bUnit, bColour;
    } optionCases[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true}};
    for (const Option& o : optionCases) {
        SCOPED_TRACE(o.options);
        // A new hint for each case, as one kept from the last case would bring its triangle,
        // normal and colour along.
        QECollisionGroundHint fresh;
        // The result is cleared for the same reason: a colour left from the previous case would
        // look like one that was filled in.
        r.Init();
        ASSERT_TRUE(
            m->GetGroundPoint(QEVector(30, 8, 60), QEVector(30, -8, 60), &r, 0, o.options, &fresh, QECOLLISION_MODE_ALL));
        // The raw normal is as long as twice the triangle's area, 100 * 100 = 10000 for half of
        // this floor. The scaled one is exactly (0, 1, 0), so comparing with == holds.
        EXPECT_EQ(sqrtf(r.normal.MagSquared()) == 1.0f, o.bUnit) << "the raw normal is the cross product's length";
        EXPECT_EQ(r.color.x, o.bColour ? 1.0f : 0.0f);
        EXPECT_EQ(fresh.color.x, o.bColour ? 1.0f : 0.0f) << "the hint keeps the colour it was given";
        if (o.bUnit) {
            EXPECT_FLOAT_EQ(fresh.normal.y, 1.0f);
        }
    }
    // The hint still holds a triangle from the earlier query. The mode has to be respected first,
    // or the hint would answer for own models that the mode leaves out.
    EXPECT_FALSE(
        m->GetGroundPoint(QEVector(30, 8, 60), QEVector(30, -8, 60), &r, 0, 0, &hint, QECOLLISION_MODE_DYNAMIC));
}

// A ground hint keeps a triangle so that the next query can try it first. That works for own
// models, whose vertices are already in world space, but a placed item's vertices would be tried
// without its matrix.
TEST_F(QECollisionManagerFiles, AGroundHintFromAPlacedItemKeepsNoTriangle) {
    std::vector<SoupTri> deck;
    FloorTris(&deck, -2, -2, 2, 2, 0);
    AddCgr("Deck_00", deck);
    AddModel("Deck", BoxModel({"wood"}, {{0}}));
    BeginWorld();
    QECollisionManager* m = Manager(QEVector(-100, -100, -100), QEVector(100, 100, 100));
    Model* deckModel = Place("Deck", At(30, 5, 0));
    QECollisionInfo info;
    ASSERT_NE(m->AddModel(deckModel, 0, QECOLLISION_MODE_DYNAMIC, &info, 0), nullptr);
    QECollisionGroundHint hint;
    QECollisionResult r;
    ASSERT_TRUE(QECollision_GetGroundPoint(QEVector(30, 8, 0), 10, &r, 0, 0, &hint, QECOLLISION_MODE_ALL));
    // The deck's floor is at y 0 in the model and the placement lifts it by 5.
    EXPECT_NEAR(r.pos.y, 5.0f, 1e-4f);
    EXPECT_EQ(r.info, &info);
    EXPECT_EQ(r.model, deckModel);
    EXPECT_EQ(hint.pVertexIndex, nullptr) << "its vertices are the unplaced model's";
    // A hint that kept the triangle would answer at the model's own place
    // (the origin); without one the search finds the moved deck.
    *deckModel->GetLocalToWorld() = At(30, 7, 0);
    // The matrix was changed in place, and a dynamic item picks that up only in the update.
    // Without this call the query would still find the deck at y 5.
    QECollision_Update();
    ASSERT_TRUE(QECollision_GetGroundPoint(QEVector(30, 9, 0), 10, &r, 0, 0, &hint, QECOLLISION_MODE_ALL));
    EXPECT_NEAR(r.pos.y, 7.0f, 1e-4f);
}

// Runs each kind of query over an own model, a placed model, a sphere and a capsule, and compares
// the heap's figures before and after.
TEST_F(QECollisionManagerFiles, NoQueryAllocates) {
    std::vector<SoupTri> floor;
    FloorTris(&floor, -500, -500, 500, 500, 0);
    AddCgr("flat_all", floor, 100);
    AddModel("Deck", BoxModel({"wood"}, {{0}}));
    AddCgr("Deck_00", floor, 100);
    BeginWorld();
    QECollisionManager* m = ManagerOf({"flat"});
    Model* deck = Place("Deck", At(0, 10, 0));
    QECollisionInfo deckInfo, ballInfo, railInfo;
    m->AddModel(deck, 0, QECOLLISION_MODE_STATIC, &deckInfo, 0);
    QEVector3 ball = QEVector(5, 3, 5), r0 = QEVector(-20, 2, 0), r1 = QEVector(20, 2, 0);
    m->AddSphere(&ball, 1, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &ballInfo, 0);
    m->AddCapsule(&r0, &r1, 0.5f, QEVector(1, 0, 0, 1), QEVector(0, 0, 1, 1), QECOLLISION_MODE_STATIC, &railInfo, 0);
    ASSERT_NE(QEHeap::Current(), nullptr);
    int used0, temp0, free0;
    // Read after the world is complete, so the memory taken by loading and adding is not counted
    // against the queries.
    QEHeap::Current()->GetMemoryStatistics(&used0, &temp0, &free0);
    QECollisionResult r, many[26];
    // The hint lives through all rounds, so the ground query runs both with an empty hint and with
    // a filled one.
    QECollisionGroundHint hint;
    QECollisionEllipsoid e;
    e.Init(At(5, 0.5f, 5), QEVector(1, 1, 1));
    int found = 0;
    for (int round = 0; round < 3; round++) {
        found += QECollision_RayCollide(QEVector(5, 20, 5), QEVector(5, -20, 5), &r, QECOLLISION_MODE_ALL, 0);
        found +=
            QECollision_SweepSphereCollide(QEVector(-30, 2, 0), QEVector(30, 2, 0), 1, &r, QECOLLISION_MODE_ALL, 0);
        found += QECollision_SphereCollide(QEVector(5, 3, 5), 2, many, 8, QECOLLISION_MODE_ALL, 0);
        found += QECollision_GetGroundPoint(QEVector(7, 5, 7), 10, &r, 0, 6, &hint, QECOLLISION_MODE_ALL);
        found += QECollision_ProtoSweepBoxCollide(QEVector(0, 5, 0), At(0, 0.25f, 0), QEVector(1, 1, 1), many,
                                                  QECOLLISION_MODE_ALL, 0);
        QECollision_CollideEllipsoids(&e, 1, &r, QECOLLISION_MODE_ALL, 0);
        // The ellipsoid query reports through its result and not through a return value, so the
        // hit flag is added by hand.
        found += r.hit;
        found += QECollision_Exists(QEVector(0, 0, 0));
        // The update is part of the loop because it runs every frame as well, and the dynamic ball
        // gives it an item to go over.
        QECollision_Update();
    }
    // Seven results are added in each of three rounds. Without this check, queries that found
    // nothing and did little work could pass the memory comparison.
    EXPECT_GE(found, 3 * 7);
    int used1, temp1, free1;
    QEHeap::Current()->GetMemoryStatistics(&used1, &temp1, &free1);
    // All three figures have to match, so memory that only moved from one kind to another would be
    // noticed too.
    EXPECT_EQ(used1, used0);
    EXPECT_EQ(temp1, temp0);
    EXPECT_EQ(free1, free0);
}

} // namespace
