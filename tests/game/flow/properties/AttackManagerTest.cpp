/*
 * Checks how AttackManager picks a target for an asker and lines enemies up along line-shaped
 * targets. Targets take slots in the manager, GetNearestAttackTarget compares their measures and
 * sends the asker an AttackRequestMsg for the best one, and AddAttackerToAttackList then links an
 * enemy into that target's ring. The asker's replies, written back into the message, feed the
 * counts kept for the target. The fixture swaps the global gAttackerServices for functions over a
 * plain Enemy record and restores it afterwards. Targets and enemies live on the heap because
 * manager, rings and tests all hold their raw addresses.
 */
#include "game/flow/properties/AttackManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/scene/QESceneManager.h"

// The manager sees an enemy only through gAttackerServices: this one is a
// plain record with no functions of its own.
class Enemy {
public:
    // Holds the enemy's ring links, its target, its interval on the line and its approach offset.
    // The manager writes these through the pointer GetAttackData returns.
    EnemyAttackData attack;
    QEVector3 pos;
    float width;
};

namespace {

void ExpectNear(const QEVector3& a, const QEVector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// A prop with a matrix of its own, outside every chunk until told.
class TargetProp : public QEProp {
public:
    // pLocalToWorld points into the object itself, so a copied or moved TargetProp would still use
    // the old one's matrix.
    TargetProp() : QEProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        chunkIndex = -1;
    }
    void At(float x, float y, float z) { matrix.SetTranslation(QEVector(x, y, z)); }
    void Message(QEMessage* message) override {
        if (message->id == AttackRequestMsg::MSG_ID) {
            AttackRequestMsg* m = static_cast<AttackRequestMsg*>(message);
            // The copy is taken before the replies are written, so a recorded request shows what
            // the manager sent and not the answer to it.
            requests.push_back(*m);
            m->numAttackers = replyAttackers;
            m->numVorrath = replyVorrath;
        }
    }
    Matrix matrix;
    std::vector<AttackRequestMsg> requests;
    int replyAttackers = 0;
    int replyVorrath = 0;
};

class AttackManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = gAttackerServices;
        // The manager gets the address of the record and not a copy, so what it writes to the
        // links and intervals is visible to the tests.
        gAttackerServices.GetAttackData = [](Enemy* e) { return &e->attack; };
        gAttackerServices.GetPos = [](Enemy* e) { return e->pos; };
        gAttackerServices.GetAttackWidth = [](Enemy* e) { return e->width; };
        manager.Init();
    }
    void TearDown() override { gAttackerServices = saved; }

    TargetProp* Prop(float x, float y, float z) {
        // The vector may move its pointers as it grows, but the props stay where they are, so the
        // returned raw pointer lasts for the whole test.
        props.push_back(std::make_unique<TargetProp>());
        props.back()->At(x, y, z);
        return props.back().get();
    }
    Enemy* NewEnemy(float width, QEVector3 pos) {
        enemies.push_back(std::make_unique<Enemy>());
        Enemy* e = enemies.back().get();
        // The links and the target must start out null, since the manager reads them to tell
        // whether an enemy is already in a ring.
        e->attack.Clear();
        e->width = width;
        e->pos = pos;
        return e;
    }
    // The asker's query, then the enemy joins the target found.
    bool Join(Enemy* e, QEProp* target) {
        // The query runs from the enemy's own position in group 0. A test has to make `target` the
        // one it finds, by distance or by switching nearer targets off, so that the join follows a
        // query that chose it.
        EXPECT_TRUE(manager.GetNearestAttackTarget(asker, e->pos, 0));
        return manager.AddAttackerToAttackList(e, target);
    }
    // The ring from the first attacker, in order.
    std::vector<Enemy*> Ring(QEProp* target) {
        std::vector<Enemy*> out;
        for (AttackableObject& o : manager.objects) {
            if (o.pProp == target && o.pFirstAttacker) {
                Enemy* e = o.pFirstAttacker;
                // The ring is circular and a lone attacker is its own neighbour, so the body must
                // run once before the start is compared. The size limit ends the walk if broken
                // links never lead back to the start.
                do {
                    out.push_back(e);
                    EXPECT_EQ(e->attack.pNextAttacker->attack.pPrevAttacker, e);
                    e = e->attack.pNextAttacker;
                } while (e != o.pFirstAttacker && out.size() <= enemies.size());
            }
        }
        return out;
    }

    AttackManager manager;
    AttackerServices saved;
    std::vector<std::unique_ptr<TargetProp>> props;
    std::vector<std::unique_ptr<Enemy>> enemies;
    // This initializer calls Prop, which appends to props. Members are initialised in declaration
    // order, so asker has to stay below props.
    TargetProp* asker = Prop(0, 0, 0);
};

TEST_F(AttackManagerTest, EqualMeasuresGoToTheLowerSlot) {
    // Both targets lie 100 from the origin with the same priority, so their measures are equal and
    // the slot order alone decides.
    TargetProp* a = Prop(100, 0, 0);
    TargetProp* b = Prop(-100, 0, 0);
    ASSERT_TRUE(manager.AddAttackObject(a, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.AddAttackObject(b, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    ASSERT_EQ(asker->requests.size(), 1u);
    EXPECT_EQ(asker->requests[0].pTarget, a);

    // The other way round, b holds the lower slot.
    manager.Init();
    ASSERT_TRUE(manager.AddAttackObject(b, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.AddAttackObject(a, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    EXPECT_EQ(asker->requests.back().pTarget, b);
}

TEST_F(AttackManagerTest, AnAskerNeverGetsItselfNorOtherGroupsNorUnattackableTargets) {
    TargetProp* far = Prop(500, 0, 0);
    TargetProp* otherGroup = Prop(10, 0, 0);
    TargetProp* hidden = Prop(20, 0, 0);
    // The asker registers itself at distance 0 with the preferred priority, so it would win if it
    // were not skipped. The nearer props at 10 and 20 are ruled out by group and by the attackable
    // switch.
    ASSERT_TRUE(manager.AddAttackObject(asker, 3, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.AddAttackObject(otherGroup, 2, ATTACK_AREA_POINT, nullptr, 1));
    ASSERT_TRUE(manager.AddAttackObject(hidden, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.SetAttackable(hidden, false));
    EXPECT_FALSE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0)) << "only itself is left";
    EXPECT_TRUE(asker->requests.empty());

    ASSERT_TRUE(manager.AddAttackObject(far, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    EXPECT_EQ(asker->requests.back().pTarget, far);
    ASSERT_TRUE(manager.SetAttackable(hidden, true));
    // Once attackable again, the prop at 20 beats the one at 500, so switching a target off did
    // not cost it its slot.
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    EXPECT_EQ(asker->requests.back().pTarget, hidden);
    EXPECT_FALSE(manager.SetAttackable(Prop(0, 0, 0), true)) << "no slot";
}

// Priority 2 is the plain squared distance; 3 is preferred, 1 and 0 are
// handicapped, on points and lines alike.
TEST_F(AttackManagerTest, PriorityShiftsThePointMeasure) {
    TargetProp* p = Prop(30, 0, 40); // 2500 from the origin
    // 30² + 40² = 2500, and a step of priority moves the measure by 0.4: 3 takes 0.4 off, 1 adds
    // 0.4 and 0 adds 0.8. The shift is small, so it decides only between targets at nearly the
    // same distance.
    struct Case {
        AttackPriority priority;
        float measure;
    } cases[] = {{3, 2499.6f}, {2, 2500.0f}, {1, 2500.4f}, {0, 2500.8f}};
    for (const Case& c : cases) {
        AttackPriority priority = c.priority;
        EXPECT_NEAR(AttackManager::GetDistFromCircle(p, &priority, QEVector(0, 0, 0)), c.measure, 1e-3f)
            << "priority " << c.priority;
    }

    // The same squared distance: the priority-2 target wins over the
    // priority-1 one in the lower slot.
    TargetProp* one = Prop(0, 0, 50);
    // This target also lies at 2500, but priority 1 raises its measure to 2500.4. It sits in the
    // lower slot, so a win for p can't come from the tie rule.
    ASSERT_TRUE(manager.AddAttackObject(one, 1, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.AddAttackObject(p, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    EXPECT_EQ(asker->requests.back().pTarget, p);
    EXPECT_EQ(asker->requests.back().priority, 2);
    EXPECT_FLOAT_EQ(manager.GetClosestAttackerDistSq(p), 2500.0f);
}

TEST_F(AttackManagerTest, TheRequestCarriesTheOwnersFrameAndCountsTheReplies) {
    TargetProp* t = Prop(0, 0, 100);
    ASSERT_TRUE(manager.AddAttackObject(t, 2, ATTACK_AREA_POINT, nullptr, 0));
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(QEVector(1, 2, 3));
    // The reported position is 50 above the prop's own, which lets the checks below tell the two
    // apart.
    ASSERT_TRUE(manager.UpdateAttackInfo(t, QEVector(0, 50, 100), 80.0f, true, QEVector(0, 0, 1), &m, false, true,
                                         false, true, true));
    asker->replyAttackers = 1;
    asker->replyVorrath = 1;
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 10), 0));
    // The second asker replies with 2 attackers and leaves the other count at 0, so the totals
    // become 1 + 2 = 3 and 1 + 0 = 1.
    TargetProp* second = Prop(0, 0, 0);
    second->replyAttackers = 2;
    ASSERT_TRUE(manager.GetNearestAttackTarget(second, QEVector(0, 0, 40), 0));

    const AttackRequestMsg& r = asker->requests.back();
    EXPECT_EQ(r.pTarget, t);
    EXPECT_EQ(r.word, 0);
    ExpectNear(r.pos, QEVector(0, 50, 100));
    ExpectNear(r.dir, QEVector(0, 0, 1));
    EXPECT_FLOAT_EQ(r.radius, 80.0f);
    EXPECT_TRUE(r.bFlag);
    // The 2 is the y of the translation given to the matrix above.
    EXPECT_FLOAT_EQ(r.matrix.m[13], 2.0f);
    const bool flags[5] = {false, true, false, true, true};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(r.flags[i], flags[i]) << i;
    }
    EXPECT_EQ(manager.GetNumOfAttackers(t), 3);
    EXPECT_EQ(manager.GetNumOfVorrath(t), 1);
    // The distance runs to the prop at (0, 0, 100) and not to the reported y = 50: (100 - 40)² =
    // 3600, against 90² = 8100 for the first asker. Measured to the reported position it would be
    // 6100.
    EXPECT_FLOAT_EQ(manager.GetClosestAttackerDistSq(t), 3600.0f) << "the nearer asker's";

    // The owner's next frame starts the counts again; no matrix: identity.
    ASSERT_TRUE(manager.UpdateAttackInfo(t, QEVector(0, 0, 100), 80.0f, false, QEVector(0, 0, 1), nullptr, false,
                                         false, false, false, false));
    EXPECT_EQ(manager.GetNumOfAttackers(t), 0);
    EXPECT_EQ(manager.GetNumOfVorrath(t), 0);
    // FLT_MAX stands for nobody having asked since the owner's last update, so the first asker's
    // distance is always the smaller one.
    EXPECT_EQ(manager.GetClosestAttackerDistSq(t), FLT_MAX);
    EXPECT_EQ(manager.objects[0].info.matrix.m[13], 0.0f);

    // A prop without a slot is refused, and the getters answer with the same values as for a
    // target nobody asked about.
    TargetProp* stranger = Prop(0, 0, 0);
    EXPECT_FALSE(manager.UpdateAttackInfo(stranger, QEVector(0, 0, 0), 1.0f, false, QEVector(0, 0, 0), nullptr,
                                          false, false, false, false, false));
    EXPECT_EQ(manager.GetNumOfAttackers(stranger), 0);
    EXPECT_EQ(manager.GetClosestAttackerDistSq(stranger), FLT_MAX);
}

// A line of length 200 along the prop's X axis through (0, 0, 100).
TEST_F(AttackManagerTest, TheLineMeasureUsesTheClosestPointOfTheLine) {
    TargetProp* t = Prop(0, 0, 100);
    AttackLineData line = {};
    line.bUseXAxis = 1;
    line.length = 200.0f;
    ASSERT_TRUE(manager.AddAttackObject(t, 1, ATTACK_AREA_LINE, &line, 0));
    // Adding the target copies its priority into the line data, where the line measure reads it.
    EXPECT_FLOAT_EQ(line.priority, 1.0f);
    // The line runs from x = -100 to 100 at z = 100. From x = 50 the fraction is (50 + 100) / 200
    // = 0.75. From x = 150 it is 1.25, past the end, so the offset stops at 100 and the distance
    // is 50² + 30² = 3400. The fraction itself is not clamped.
    struct Case {
        QEVector3 from;
        float t;
        QEVector3 offset;
        float distSq; // before the priority weight
    } cases[] = {
        {QEVector(50, 0, 0), 0.75f, QEVector(50, 0, 0), 10000.0f},
        {QEVector(-300, 0, 100), -1.0f, QEVector(-100, 0, 0), 40000.0f},
        {QEVector(150, 0, 130), 1.25f, QEVector(100, 0, 0), 3400.0f},
    };
    for (const Case& c : cases) {
        // Priority 2 leaves a line's measure as it is, and priority 1 multiplies it by 1.4, where
        // a point gets an added 0.4.
        line.priority = 2.0f;
        EXPECT_NEAR(AttackManager::GetDistFromLine(t, &line, c.from), c.distSq, 0.01f);
        line.priority = 1.0f;
        EXPECT_NEAR(AttackManager::GetDistFromLine(t, &line, c.from), 1.4f * c.distSq, 0.01f);
        // tempPropData is static and holds the result of the latest measure, so it has to be read
        // before the next call overwrites it.
        EXPECT_EQ(AttackManager::tempPropData.areaType, ATTACK_AREA_LINE);
        EXPECT_FLOAT_EQ(AttackManager::tempPropData.t, c.t);
        ExpectNear(AttackManager::tempPropData.offset, c.offset);
    }
    // Measuring also writes the line's two ends into the data, half the length either way from the
    // prop.
    ExpectNear(line.start, QEVector(-100, 0, 100));
    ExpectNear(line.end, QEVector(100, 0, 100));

    // A line of no length is its middle point, not a division by zero.
    line.length = 0.0f;
    // Priority is still 1 from the loop. The middle point is 100 away, so the result is 1.4 times
    // 10000.
    EXPECT_FLOAT_EQ(AttackManager::GetDistFromLine(t, &line, QEVector(0, 0, 0)), 1.4f * 10000.0f);
}

// Enemies of width 40 from the same point of a line of length 1000: the
// first keeps the closest point, each next one touches the last.
class AttackLineTest : public AttackManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AttackLineTest, EnemiesFromOnePointLineUpTouchingAndApproachWhatTheyOwn) {
    bool bXAxis = GetParam();
    TargetProp* t = Prop(0, 0, 0);
    AttackLineData line = {};
    line.bUseXAxis = bXAxis;
    line.length = 1000.0f;
    // The slot keeps working with this line data by pointer, so it is a local that lives as long
    // as the target does in this test.
    ASSERT_TRUE(manager.AddAttackObject(t, 2, ATTACK_AREA_LINE, &line, 0));
    QEVector3 axis = bXAxis ? QEVector(1, 0, 0) : QEVector(0, 0, 1);
    // 0.6 of the way along, 200 off the line.
    QEVector3 from = axis * 100.0f + QEVector(0, 200, 0);

    Enemy* e[3];
    for (Enemy*& x : e) {
        x = NewEnemy(40.0f, from);
        ASSERT_TRUE(Join(x, t));
        EXPECT_EQ(x->attack.pAttackTarget, t);
    }
    ExpectNear(e[0]->attack.approachOffset, axis * 100.0f); // the exact closest point
    // The line starts at -500, so the closest point at 100 lies 600 along it, and a width of 40
    // gives 580 to 620. The next two enemies take 540 to 580 and 500 to 540.
    EXPECT_FLOAT_EQ(e[0]->attack.intervalStart, 580.0f);
    EXPECT_FLOAT_EQ(e[0]->attack.intervalEnd, 620.0f);
    EXPECT_FLOAT_EQ(e[1]->attack.intervalEnd, e[0]->attack.intervalStart);
    EXPECT_FLOAT_EQ(e[2]->attack.intervalEnd, e[1]->attack.intervalStart);
    for (Enemy* x : e) {
        // Each approaches the middle of the interval it owns.
        float mid = 0.5f * (x->attack.intervalStart + x->attack.intervalEnd);
        QEVector3 approach = t->GetPos() + x->attack.approachOffset;
        // For the second enemy the middle is 560, which is 60 from the prop's centre along the
        // axis, although all three came from the same point.
        ExpectNear(approach, line.start + axis * mid);
    }
    EXPECT_EQ(Ring(t), (std::vector<Enemy*>{e[2], e[1], e[0]})) << "in order along the line";
    // Adding an enemy again reports success without linking it a second time, so the ring still
    // has three members.
    EXPECT_TRUE(manager.AddAttackerToAttackList(e[1], t)) << "already in the ring";
    EXPECT_EQ(Ring(t).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Axes, AttackLineTest, ::testing::Bool());

// A line of length 100 holds three enemies of width 40 (each may reach
// half a width past an end); a fourth is refused and keeps no target.
TEST_F(AttackManagerTest, AFullLineRefuses) {
    TargetProp* t = Prop(0, 0, 0);
    AttackLineData line = {};
    line.bUseXAxis = 1;
    // With half a width allowed past both ends, intervals may lie between -20 and 120. The first
    // takes 30 to 70 and the others -10 to 30 and 70 to 110, which leaves 10 free at either end,
    // too little for a width of 40.
    line.length = 100.0f;
    ASSERT_TRUE(manager.AddAttackObject(t, 2, ATTACK_AREA_LINE, &line, 0));
    Enemy* e[4];
    for (int i = 0; i < 3; i++) {
        e[i] = NewEnemy(40.0f, QEVector(0, 0, 50));
        ASSERT_TRUE(Join(e[i], t)) << i;
    }
    e[3] = NewEnemy(40.0f, QEVector(0, 0, 50));
    EXPECT_FALSE(Join(e[3], t));
    // A refused enemy must keep no links, or a later removal would unlink it from a ring it never
    // joined.
    EXPECT_EQ(e[3]->attack.pAttackTarget, nullptr);
    EXPECT_EQ(e[3]->attack.pNextAttacker, nullptr);
    std::vector<Enemy*> ring = Ring(t);
    ASSERT_EQ(ring.size(), 3u);
    for (size_t i = 1; i < ring.size(); i++) {
        EXPECT_FLOAT_EQ(ring[i]->attack.intervalStart, ring[i - 1]->attack.intervalEnd) << i;
    }

    // One leaves: the gap takes the next one.
    manager.RemoveAttackerFromAttackList(e[1]);
    EXPECT_TRUE(Join(e[3], t));
    EXPECT_EQ(Ring(t).size(), 3u);
}

TEST_F(AttackManagerTest, LeavingARingRelinksItAndAPointTargetIsKept) {
    TargetProp* t = Prop(0, 0, 0);
    AttackLineData line = {};
    line.bUseXAxis = 1;
    line.length = 1000.0f;
    ASSERT_TRUE(manager.AddAttackObject(t, 2, ATTACK_AREA_LINE, &line, 0));
    Enemy* e[3];
    for (Enemy*& x : e) {
        x = NewEnemy(40.0f, QEVector(0, 0, 50));
        ASSERT_TRUE(Join(x, t));
    }
    ASSERT_EQ(Ring(t), (std::vector<Enemy*>{e[2], e[1], e[0]}));
    manager.RemoveAttackerFromAttackList(e[1]);
    EXPECT_EQ(Ring(t), (std::vector<Enemy*>{e[2], e[0]}));
    EXPECT_EQ(e[1]->attack.pAttackTarget, nullptr);
    ExpectNear(e[1]->attack.approachOffset, QEVector(0, 0, 0));
    EXPECT_EQ(e[1]->attack.intervalEnd, 0.0f);
    // e[2] heads the ring, so its removal must also move the target's first pointer on, not just
    // join the neighbours.
    manager.RemoveAttackerFromAttackList(e[2]);
    EXPECT_EQ(Ring(t), (std::vector<Enemy*>{e[0]})) << "the first passes to the next";
    manager.RemoveAttackerFromAttackList(e[0]);
    EXPECT_TRUE(Ring(t).empty());

    // A point target keeps no ring: the enemy keeps its target on leaving.
    TargetProp* point = Prop(0, 0, 10);
    ASSERT_TRUE(manager.AddAttackObject(point, 3, ATTACK_AREA_POINT, nullptr, 0));
    // From z = 50 the point at z = 10 is 40 away and the line at z = 0 is 50 away, so the query
    // finds the point without switching the line off.
    ASSERT_TRUE(Join(e[0], point));
    manager.RemoveAttackerFromAttackList(e[0]);
    EXPECT_EQ(e[0]->attack.pAttackTarget, point);

    // Joining a line while in another line's ring leaves that ring first.
    TargetProp* other = Prop(0, 0, 0);
    // The ends and the priority are written into the data, so a second target needs a block of its
    // own.
    AttackLineData otherLine = line;
    ASSERT_TRUE(manager.AddAttackObject(other, 2, ATTACK_AREA_LINE, &otherLine, 0));
    ASSERT_TRUE(manager.SetAttackable(point, false));
    ASSERT_TRUE(Join(e[1], t));
    ASSERT_TRUE(Join(e[2], t));
    // Both lines lie in the same place with the same priority, so the tie would go to the lower
    // slot of t. With t off, the query finds the other one.
    ASSERT_TRUE(manager.SetAttackable(t, false));
    ASSERT_TRUE(Join(e[1], other));
    EXPECT_EQ(Ring(t), (std::vector<Enemy*>{e[2]}));
    EXPECT_EQ(Ring(other), (std::vector<Enemy*>{e[1]}));
    EXPECT_FALSE(manager.AddAttackerToAttackList(e[2], t)) << "not attackable";
}

TEST_F(AttackManagerTest, RemovingATargetClearsItsWholeRing) {
    TargetProp* t = Prop(0, 0, 0);
    AttackLineData line = {};
    line.length = 1000.0f;
    ASSERT_TRUE(manager.AddAttackObject(t, 2, ATTACK_AREA_LINE, &line, 0));
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(Join(NewEnemy(40.0f, QEVector(0, 0, 50)), t));
    }
    ASSERT_TRUE(manager.RemoveAttackObject(t));
    for (auto& e : enemies) {
        // The enemies outlive the target, so a pointer left in one of them would lead to a prop
        // the manager no longer knows.
        EXPECT_EQ(e->attack.pAttackTarget, nullptr);
        EXPECT_EQ(e->attack.pNextAttacker, nullptr);
        EXPECT_EQ(e->attack.pPrevAttacker, nullptr);
    }
    EXPECT_FALSE(manager.RemoveAttackObject(t));
    EXPECT_FALSE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    EXPECT_FALSE(manager.AddAttackerToAttackList(enemies[0].get(), t));
    // A freed slot has group -1, so a query for a real group passes it by.
    EXPECT_EQ(manager.objects[0].group, -1);
}

TEST_F(AttackManagerTest, APropGetsOneSlotEvenBehindAFreedOneAndSixteenFill) {
    TargetProp* a = Prop(0, 0, 0);
    TargetProp* b = Prop(0, 0, 0);
    ASSERT_TRUE(manager.AddAttackObject(a, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.AddAttackObject(b, 2, ATTACK_AREA_POINT, nullptr, 0));
    ASSERT_TRUE(manager.RemoveAttackObject(a));
    // The duplicate check has to look through the slots beyond the first free one; stopping at
    // slot 0 would list b twice.
    EXPECT_FALSE(manager.AddAttackObject(b, 2, ATTACK_AREA_POINT, nullptr, 0)) << "b sits behind the freed slot";
    EXPECT_TRUE(manager.RemoveAttackObject(b));
    EXPECT_FALSE(manager.RemoveAttackObject(b)) << "b was in only one slot";

    for (int i = 0; i < AttackManager::MAX_SLOTS; i++) {
        EXPECT_TRUE(manager.AddAttackObject(Prop(0, 0, 0), 2, ATTACK_AREA_POINT, nullptr, 0)) << i;
    }
    EXPECT_FALSE(manager.AddAttackObject(a, 2, ATTACK_AREA_POINT, nullptr, 0)) << "no slot free";
    EXPECT_FALSE(manager.AddAttackObject(Prop(0, 0, 0), 2, ATTACK_AREA_LINE, nullptr, 0)) << "a line needs its data";
}

// A target whose chunk went is released unread: its slot is free again and
// its ring's enemies lose it.
TEST_F(AttackManagerTest, ATargetWhoseChunkWentIsReleasedUnread) {
    QESceneManager::PropResolver_Init();
    TargetProp* gone = Prop(0, 0, 10);
    TargetProp* stays = Prop(0, 0, 500);
    gone->id = 41;
    QESceneManager::PropResolver_Add(gone, "gone");
    AttackLineData line = {};
    line.bUseXAxis = 1;
    line.length = 1000.0f;
    ASSERT_TRUE(manager.AddAttackObject(gone, 3, ATTACK_AREA_LINE, &line, 0));
    ASSERT_TRUE(manager.AddAttackObject(stays, 2, ATTACK_AREA_POINT, nullptr, 0));
    Enemy* e = NewEnemy(40.0f, QEVector(0, 0, 0));
    ASSERT_TRUE(Join(e, gone));

    // Its chunk went: the id no longer resolves, and the prop's matrix is
    // no longer there to be read.
    QESceneManager::PropResolver_Remove(gone);
    // Address 16 is not readable, so a single read through this matrix would crash the test.
    // Passing shows that the target was dropped by its id alone.
    gone->pLocalToWorld = reinterpret_cast<Matrix*>(16);
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    EXPECT_EQ(asker->requests.back().pTarget, stays);
    // The query itself does the release: it unlinks the enemy and frees the slot, which is why the
    // explicit removal below finds nothing.
    EXPECT_EQ(e->attack.pAttackTarget, nullptr);
    EXPECT_EQ(e->attack.pNextAttacker, nullptr);
    EXPECT_EQ(manager.GetNumOfAttackers(gone), 0);
    EXPECT_FALSE(manager.RemoveAttackObject(gone));

    // A prop of a chunk slot that is not ready (here: no scene at all) is
    // never read either; a new prop may take the address's slot again.
    TargetProp* elsewhere = Prop(0, 0, 20);
    // The chunk index is what rules this prop out here: it was never given to the resolver, and
    // its matrix is made unreadable as well.
    elsewhere->chunkIndex = 3;
    ASSERT_TRUE(manager.AddAttackObject(elsewhere, 3, ATTACK_AREA_POINT, nullptr, 0));
    elsewhere->pLocalToWorld = reinterpret_cast<Matrix*>(16);
    ASSERT_TRUE(manager.GetNearestAttackTarget(asker, QEVector(0, 0, 0), 0));
    EXPECT_EQ(asker->requests.back().pTarget, stays);
    // The matrix must be readable again before the prop takes a slot, because from then on it is a
    // live target whose position may be read.
    gone->pLocalToWorld = &gone->matrix;
    gone->id = 0;
    EXPECT_TRUE(manager.AddAttackObject(gone, 2, ATTACK_AREA_POINT, nullptr, 0));
    QESceneManager::PropResolver_Deinit();
}

} // namespace
