// The shared collision records: modes read from ini lines, the result's
// initial values and accessors, the best-contact record and the ground
// hint's copy.
#include "engine/collision/QECollision.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "CollisionWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEProp.h"

namespace {

// The parse is checked as a set of bits: "static dynamic" gives 3, so the two words supply 1 and 2
// between them, "Ground" adds 4 and "all" is the 7 of the three together. Case does not matter in
// the word or in the field name, which is why "MODE" is asked for while the lines say "mode". An
// unknown word or a bare field still counts as found and yields 0.
TEST(QECollision, ModesComeFromTheWordsOfTheirField) {
    CompiledIni ini("mode = static dynamic\nmode = Ground\nmode = all\nmode = foo\nmode\nother = all\n");
    const u32 want[] = {3, 4, 7, 0, 0};
    QEIniLine* line = ini.ini.GetFirstLine();
    for (u32 w : want) {
        ASSERT_NE(line, nullptr);
        // 5 differs from each expected value, so a call that returned true without writing the
        // mode would fail here.
        QECollisionMode mode = (QECollisionMode)5;
        EXPECT_TRUE(QECollision_LoadCollisionMode(line, "MODE", &mode));
        EXPECT_EQ((u32)mode, w);
        line = ini.ini.GetNextLine(line);
    }
    // The loop has consumed the five mode lines, so line now stands on "other = all". A field that
    // does not match must return false and leave the 5 in place, though its value would parse.
    QECollisionMode mode = (QECollisionMode)5;
    EXPECT_FALSE(QECollision_LoadCollisionMode(line, "mode", &mode)) << "another field";
    EXPECT_EQ((u32)mode, 5u);
}

TEST(QECollision, ResultsStartEmptyAndHandOutOnlyHits) {
    QECollisionResult r;
    // The record is filled with a nonzero pattern first, so a checked field that Init forgot to
    // write cannot pass by luck of zeroed memory.
    memset((void*)&r, 0x5A, sizeof(r));
    r.Init();
    EXPECT_EQ(r.dist, FLT_MAX);
    EXPECT_EQ(r.color.x, 0.0f);
    EXPECT_EQ(r.color.w, 1.0f);
    EXPECT_EQ(r.subObject, -1);
    EXPECT_EQ(r.hit, 0);
    EXPECT_EQ(r.triIndex, 0u);
    EXPECT_EQ(r.itemCell, 0);
    EXPECT_EQ(r.manager, nullptr);
    EXPECT_EQ(r.model, nullptr);
    EXPECT_EQ(r.info, nullptr);
    EXPECT_EQ(r.GetInfo(), nullptr);
    EXPECT_EQ(r.GetModel(), nullptr);

    // No chunk slots exist: an info anywhere is handed out, its prop only
    // for a hit.
    QEProp prop;
    // An address to compare with, not a real model; the checks below compare the pointer and do
    // not look through it.
    prop.pModel = (Model*)&prop;
    QECollisionInfo info;
    info.prop = &prop;
    r.info = &info;
    EXPECT_EQ(r.GetInfo(), &info);
    EXPECT_EQ(r.GetProp(), nullptr) << "hit is 0";
    EXPECT_EQ(r.GetModel(), nullptr);
    // Setting hit is the one change between the null answers above and the answers below. GetModel
    // has no model of its own yet, so it goes through the info to the prop's.
    r.hit = 1;
    EXPECT_EQ(r.GetProp(), &prop);
    EXPECT_EQ(r.GetModel(), (Model*)&prop) << "the prop's model";
    // With both present, the record's own model must win over the prop's, so it needs an address
    // that differs from the prop's.
    Model* own = (Model*)&info;
    r.model = own;
    EXPECT_EQ(r.GetModel(), own);
    info.prop = nullptr;
    r.model = nullptr;
    EXPECT_EQ(r.GetProp(), nullptr);
    EXPECT_EQ(r.GetModel(), nullptr);

    // The best-contact record starts at 1, the end of a sweep, where a plain result starts at
    // FLT_MAX.
    QEBestResult best;
    EXPECT_EQ(best.dist, 1.0f);
    EXPECT_EQ(best.planeDist, 0.0f);
    EXPECT_EQ(best.collisionFlags, 0u);
    EXPECT_EQ(best.info, nullptr);
}

// Each field gets a value unlike its neighbours', so one that is skipped or crossed with another
// shows up. The pointers come back as the same addresses: a hint refers to the index array and
// grid data and does not hold copies, so both must outlive it.
TEST(QECollision, AGroundHintCopiesEveryField) {
    QECollisionGroundHint fresh;
    EXPECT_EQ(fresh.normal.y, 1.0f);
    EXPECT_EQ(fresh.pVertexIndex, nullptr);
    unsigned short indices[3] = {1, 2, 3};
    QECollisionGroundHint a;
    a.normal = QEVector(0, 0, 1);
    a.color = QEVector(0.1f, 0.2f, 0.3f, 0.4f);
    a.triIndex = 17;
    a.collisionFlags = 0x80;
    a.pVertexIndex = indices;
    a.pGridData = (ColGridData*)&a;
    QECollisionGroundHint b;
    b.Set(&a);
    EXPECT_EQ(b.normal.z, 1.0f);
    EXPECT_EQ(b.color.w, 0.4f);
    EXPECT_EQ(b.triIndex, 17u);
    EXPECT_EQ(b.collisionFlags, 0x80u);
    EXPECT_EQ(b.pVertexIndex, indices);
    EXPECT_EQ(b.pGridData, (ColGridData*)&a);
}

// ------------------------------------------------------------ front end

TEST(QECollisionTempDisable, ChangesHoldForTheScopeAndComeBackInReverseOrder) {
    QECollisionInfo a, b;
    {
        QECollisionTempDisableHelper off(&a, false);
        EXPECT_EQ(a.enabled, 0);
        // A null info is accepted and does nothing, so callers need not test for one before making
        // the helper.
        QECollisionTempDisableHelper none(nullptr, false);
    }
    EXPECT_EQ(a.enabled, 1);
    QECollisionInfo many[9];
    {
        QECollisionTempDisableHelperVect<8> held;
        EXPECT_TRUE(held.Push(&b, false));
        // This entry remembers b as disabled (0), while the first remembers it as enabled (1).
        // Undoing last to first writes 0 and then 1, leaving b enabled; undoing first to last
        // would end on 0 and leave it disabled for good.
        EXPECT_TRUE(held.Push(&b, true)); // the same info again
        EXPECT_FALSE(held.Push((QECollisionInfo*)nullptr, false));
        EXPECT_EQ(b.enabled, 1);
        // Six more join the two entries for b and fill the eight places; the refused null took
        // none.
        for (int i = 0; i < 6; i++) {
            EXPECT_TRUE(held.Push(&many[i], false));
        }
        EXPECT_FALSE(held.Push(&many[8], false)) << "eight at most";
        // A refused push must not touch the info either, since no entry would exist to restore it.
        EXPECT_EQ(many[8].enabled, 1);
        QECollisionResult r;
        r.Init();
        EXPECT_FALSE(held.Push(&r, false)) << "a hit without an info";
        EXPECT_EQ(held.GetCount(), 8);
    }
    EXPECT_EQ(b.enabled, 1) << "restored last pushed first";
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(many[i].enabled, 1);
    }
}

// A sphere whose sweeps always meet it at one fraction.
class EndItem : public QECollisionSphereItem {
public:
    // The ray is ignored and a contact is reported whatever the fraction, even past the end of the
    // sweep. Whether it counts is thus left to the caller, which is what the sweep test below
    // examines.
    bool SweepSphereCollide(QECollisionRay&, QECollisionResult* r) override {
        r->dist = fraction;
        r->info = info;
        return true;
    }
    float fraction = 1.0f;
};

class QECollisionFrontEnd : public CollisionWorld {
protected:
    void SetUp() override {
        std::vector<SoupTri> floor;
        FloorTris(&floor, 0, 0, 100, 100, 0);
        AddCgr("floor_all", floor, 25);
        BeginWorld();
    }
    // The centre is passed by pointer, so tests keep the vector in a local that lasts as long as
    // the queries do.
    QECollisionHandle Ball(QECollisionManager* m, QEVector3* pos, QECollisionInfo* info, float r = 1.0f) {
        return m->AddSphere(pos, r, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC, info, 0);
    }
};

TEST_F(QECollisionFrontEnd, TheRegistryVisitsNewestFirstAndRefusesASeventeenth) {
    // One more than the registry holds: the last manager is first refused and later takes the
    // place that a removal frees.
    QECollisionManager* m[QECOLLISION_MAX_MANAGERS + 1];
    for (int i = 0; i <= QECOLLISION_MAX_MANAGERS; i++) {
        m[i] = Manager(QEVector(0, 0, 0), QEVector(10, 10, 10), false);
    }
    for (int i = 0; i < QECOLLISION_MAX_MANAGERS; i++) {
        EXPECT_TRUE(QECollision_AddManager(m[i]));
    }
    // The registry is full at this point, yet adding a manager it already holds succeeds: the
    // search for a duplicate has to come before the test for room.
    EXPECT_TRUE(QECollision_AddManager(m[3])) << "held once";
    EXPECT_FALSE(QECollision_AddManager(m[QECOLLISION_MAX_MANAGERS])) << "no seventeenth place";
    EXPECT_EQ(QECollision_GetManagerCount(), QECOLLISION_MAX_MANAGERS);
    // Index 0 is the newest entry, so index i stands for place count - 1 - i.
    EXPECT_EQ(QECollision_GetManager(0), m[15]);
    EXPECT_EQ(QECollision_GetManager(15), m[0]);
    // Removing one moves the newest into its place.
    QECollision_RemoveManager(m[5]);
    EXPECT_EQ(QECollision_GetManager(0), m[14]);
    // With 15 left, index 9 is place 15 - 1 - 9 = 5, the one m[5] gave up. The visiting order is
    // therefore no longer strictly by age after a removal.
    EXPECT_EQ(QECollision_GetManager(10 - 1), m[15]) << "m[5]'s place";
    // Removing a manager that is already gone, or one that was refused, changes nothing; the count
    // stays at 15.
    QECollision_RemoveManager(m[5]);
    QECollision_RemoveManager(m[QECOLLISION_MAX_MANAGERS]);
    EXPECT_EQ(QECollision_GetManagerCount(), QECOLLISION_MAX_MANAGERS - 1);
    EXPECT_TRUE(QECollision_AddManager(m[QECOLLISION_MAX_MANAGERS]));
    EXPECT_EQ(QECollision_GetManager(0), m[QECOLLISION_MAX_MANAGERS]);

    // Update reaches every registered manager.
    QEVector3 pos = QEVector(5, 5, 5);
    QECollisionHandle h = m[0]->AddSphere(&pos, 1, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, nullptr, 0);
    // Only the caller's vector moves. The item's centre follows when the update reads it again
    // through the pointer.
    pos.x = 6;
    QECollision_Update();
    EXPECT_FLOAT_EQ(((QECollisionSphereItem*)h)->centre.x, 6.0f);

    // Without a registry nothing is added and nothing is found.
    QECollision_Deinit();
    EXPECT_FALSE(QECollision_AddManager(m[0]));
    EXPECT_FALSE(QECollision_RayCollide(QEVector(5, 9, 5), QEVector(5, 0, 5), nullptr, QECOLLISION_MODE_ALL, 0));
    // Leaves a registry in place again, as there was when the test began.
    QECollision_Init();
}

TEST_F(QECollisionFrontEnd, TheNearestAnswerWinsAndTheOlderOfEqualOnes) {
    QECollisionManager* older = Manager(QEVector(0, 0, 0), QEVector(100, 100, 100));
    QECollisionManager* newer = Manager(QEVector(0, 0, 0), QEVector(100, 100, 100));
    QECollisionManager* beside = Manager(QEVector(100, 0, 0), QEVector(200, 100, 100));
    QEVector3 p = QEVector(50, 50, 50), q = QEVector(50, 50, 50), near = QEVector(50, 80, 50);
    QECollisionInfo io, in, inear;
    // Both balls sit at the same point, so their fractions tie. The older manager is visited last
    // and still wins, so an equal fraction must replace the one held; a strict less-than would
    // keep the newer.
    Ball(older, &p, &io);
    Ball(newer, &q, &in);
    QECollisionResult r;
    const QEVector3 top = QEVector(50, 99, 50), bottom = QEVector(50, 1, 50);
    ASSERT_TRUE(QECollision_RayCollide(top, bottom, &r, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(r.info, &io) << "visited later";
    EXPECT_EQ(r.manager, older);
    EXPECT_EQ(r.hit, 1);
    // From y = 99 down to 1, this ball is met at y = 81, fraction 18 / 98 or about 0.18, against
    // 48 / 98 or about 0.49 for the pair at y = 51. Nearness now beats the visiting order.
    Ball(newer, &near, &inear);
    ASSERT_TRUE(QECollision_RayCollide(top, bottom, &r, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(r.info, &inear);
    if (kQECollisionCounters) {
        // A ray whose box only touches a manager's face does not visit it.
        QECollisionManager_ResetCounters();
        QECollision_RayCollide(QEVector(10, 50, 50), QEVector(100, 50, 50), nullptr, QECOLLISION_MODE_ALL, 0);
        EXPECT_EQ(QECollisionManager_GetCounters().managersVisited, 2u);
        EXPECT_EQ(QECollisionManager_GetCounters().managersRejected, 1u);
    }
    (void)beside;
    // A miss leaves the caller's record alone.
    QECollisionResult untouched;
    untouched.Init();
    untouched.dist = 7.0f;
    EXPECT_FALSE(QECollision_RayCollide(QEVector(5, 99, 5), QEVector(5, 90, 5), &untouched, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(untouched.dist, 7.0f);
}

TEST_F(QECollisionFrontEnd, SweepsGatherAndBoxSweepsKeepTheirLimits) {
    QECollisionManager* m = Manager(QEVector(-100, -100, -100), QEVector(100, 100, 100));
    // A contact at fraction 1 counts, one just past it does not.
    QEVector3 end = QEVector(0, 0, 10);
    QECollisionInfo endInfo;
    // Ball adds plain spheres, so this subclass is set up by hand: initialised, given its manager,
    // then linked into it so that queries can find it.
    EndItem* item = QE_NEW EndItem;
    item->Init(&end, 1, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC, &endInfo, 4, 0);
    item->manager = m;
    m->UpdateItemLinks(item, QECOLLISION_MODE_STATIC);
    QECollisionResult r;
    ASSERT_TRUE(QECollision_SweepSphereCollide(QEVector(0, 0, 0), QEVector(0, 0, 10), 2, &r, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(r.dist, 1.0f);
    EXPECT_EQ(r.info, &endInfo);
    // The item still returns true here, so the rejection comes from the front end's own limit on
    // the fraction.
    item->fraction = 1.0001f;
    EXPECT_FALSE(QECollision_SweepSphereCollide(QEVector(0, 0, 0), QEVector(0, 0, 10), 2, &r, QECOLLISION_MODE_ALL, 0));
    QEVector3 at = QEVector(0, 0, 40);
    QECollisionInfo info;
    Ball(m, &at, &info);

    // Gathering without room: one local record at most.
    EXPECT_EQ(QECollision_SphereCollide(QEVector(0, 0, 40), 0.5f, nullptr, 0, QECOLLISION_MODE_ALL, 0), 1);
    QECollisionResult one[2];
    one[1].Init();
    one[1].dist = 3.0f;
    // A capacity of 0 does not protect the array: a non-null pointer must have room for one
    // record.
    EXPECT_EQ(QECollision_SphereCollide(QEVector(0, 0, 40), 0.5f, one, 0, QECOLLISION_MODE_ALL, 0), 1);
    EXPECT_EQ(one[1].dist, 3.0f) << "only the first record is written";
    EXPECT_EQ(one[0].info, &info);

    // A box sweep finds the sphere below its end pose; nothing comes out of
    // the records no contact claimed (fraction 1).
    QECollisionResult box[QECOLLISION_MAX_BOX_SWEEP_RESULTS];
    // The sphere's top is at y = 1. The box ends centred at 1.5 with half extents of 1, so its
    // underside reaches 0.5 and the depth checked below is 1 - 0.5 = 0.5.
    const int n = QECollision_ProtoSweepBoxCollide(QEVector(0, 10, 40), At(0, 1.5f, 40), QEVector(1, 1, 1), box,
                                                   QECOLLISION_MODE_ALL, 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(box[0].info, &info);
    EXPECT_EQ(box[0].hit, 1);
    EXPECT_LT(box[0].dist, 1.0f);
    EXPECT_NEAR(box[0].normal.w, 0.5f, 1e-4f) << "the depth as the plane term";
    EXPECT_EQ(QECollision_ProtoSweepBoxCollide(QEVector(50, 10, 50), At(50, 5, 50), QEVector(1, 1, 1), box,
                                               QECOLLISION_MODE_ALL, 0),
              0);
}

TEST_F(QECollisionFrontEnd, GroundExistenceAndEllipsoidsComeFromTheWorld) {
    QECollisionManager* level = ManagerOf({"floor"});
    QECollisionManager* props = Manager(QEVector(-500, -100, -500), QEVector(-200, 100, -200));
    QEVector3 crate = QEVector(-300, 0, -300);
    Ball(props, &crate, nullptr, 5);
    EXPECT_TRUE(QECollision_Exists(QEVector(30, 5, 60)));
    EXPECT_FALSE(QECollision_Exists(QEVector(-300, 20, -300))) << "an item but no level geometry";

    QECollisionGroundHint hint;
    QECollisionResult r;
    // This query also fills the hint with the triangle it found, which the next query relies on.
    ASSERT_TRUE(QECollision_GetGroundPoint(QEVector(30, 5, 60), 10, &r, 0, QECOLLISION_GROUND_OPTION_NORMAL, &hint,
                                           QECOLLISION_MODE_ALL));
    EXPECT_NEAR(r.pos.y, 0.0f, 1e-5f);
    EXPECT_EQ(r.manager, level);
    ASSERT_NE(hint.pVertexIndex, nullptr);
    if (kQECollisionCounters) {
        QECollisionManager_ResetCounters();
        QECollisionResult again;
        // One unit away on the same flat floor, the hinted triangle still answers, so no manager
        // is visited or even rejected.
        ASSERT_TRUE(QECollision_GetGroundPoint(QEVector(31, 5, 61), 10, &again, 0, 0, &hint, QECOLLISION_MODE_ALL));
        EXPECT_EQ(QECollisionManager_GetCounters().managersVisited + QECollisionManager_GetCounters().managersRejected,
                  0u)
            << "a valid hint answers alone";
        EXPECT_EQ(again.hit, 1);
        EXPECT_NEAR(again.pos.y, 0.0f, 1e-5f);
    }
    // A miss: a hint that fails its retest clears the record; without a hint
    // the record stays as the caller left it.
    const struct {
        QECollisionGroundHint* hint;
        float dist;
        float normalY;
    } kMisses[] = {{&hint, FLT_MAX, 0.0f}, {nullptr, 5.0f, 1.0f}};
    // The point lies off the floor, and the crate's top at y = 5 is 15 below it, beyond the reach
    // of 10, so both rows miss. They differ in whether the retest of the hint has reset the
    // caller's record.
    for (const auto& m : kMisses) {
        QECollisionResult kept;
        kept.Init();
        kept.dist = 5.0f;
        kept.normal = QEVector(0, 1, 0);
        EXPECT_FALSE(
            QECollision_GetGroundPoint(QEVector(-300, 20, -300), 10, &kept, 0, 0, m.hint, QECOLLISION_MODE_ALL));
        EXPECT_EQ(kept.dist, m.dist) << (m.hint ? "with a hint" : "without a hint");
        EXPECT_EQ(kept.normal.y, m.normalY) << (m.hint ? "with a hint" : "without a hint");
    }

    // An ellipsoid turned and stretched, sunk into the floor: its contact
    // comes back in world space.
    Matrix turn = At(40, 0.5f, 40, 0.7f);
    QECollisionEllipsoid e;
    // The centre is 0.5 above the floor and the upright half axis is 1, so the lowest point sinks
    // 0.5 below it. The long axis lies flat, so the turn does not change that depth.
    e.Init(turn, QEVector(2, 1, 1));
    QECollisionResult er;
    QECollision_CollideEllipsoids(&e, 1, &er, QECOLLISION_MODE_ALL, 0);
    ASSERT_EQ(er.hit, 1);
    EXPECT_NEAR(er.pos.y, 0.0f, 0.05f);
    EXPECT_NEAR(er.pos.x, 40.0f, 0.05f);
    // Undoing an uneven stretch changes a normal's length, so it has to be made unit length again
    // on the way back to world space.
    EXPECT_NEAR(sqrtf(er.normal.MagSquared()), 1.0f, 1e-4f);
    EXPECT_GT(er.normal.y, 0.99f);
    // Here w is the plane's offset, the contact point dotted with the normal, unlike the box
    // sweep, where w carries the depth.
    EXPECT_NEAR(er.normal.w, er.pos.x * er.normal.x + er.pos.y * er.normal.y + er.pos.z * er.normal.z, 1e-4f);
}

} // namespace
