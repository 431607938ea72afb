// Trigger volumes of every shape: inside tests with their bounds, the
// entered/inside/left bits over updates, the crossing tests of the plane
// shapes, the messages, the ini blocks and a failed heap block.
#include "game/flow/level/TriggerObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXCutsceneMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/HeroDouble.h"

namespace {

QEVector3 V(float x, float y, float z) { return {x, y, z, 0.0f}; }

// The hero stand-in: a prop whose matrix the test moves and turns.
class Hero : public HeroDouble {
public:
    // Writes the translation and leaves the axes alone, so a facing set with Face holds through
    // later moves. The plane group test turns the hero first and moves it afterwards.
    void MoveTo(float x, float y, float z) { matrix.SetTranslation(V(x, y, z)); }
    // Faces (the prop's -Z axis) along dir.
    void Face(const QEVector3& dir) { *matrix.ZAxis3() = -dir; }
};

// Puts the test's own hero into the global hero pointer that the triggers read, and restores the
// old pointer afterwards because the global outlives the test. A fresh fixture is built for each
// test, so changes to the hero or its prop need no undoing.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
    }
    void TearDown() override { gb.pHeroInterface = saved; }

    // The first line of text, compiled.
    QEIniLine* Line(const std::string& text) {
        // Each call loads into the same ini member, and the returned line comes out of it. Pass
        // the line to LoadLine before calling Line again.
        ini.Load(text);
        return ini->GetFirstLine();
    }

    Hero hero;
    BaseHeroInterface* saved = nullptr;
    CompiledIni ini;
};

TEST_F(TriggerTest, SphereBoundsAndBlock) {
    TriggerSphereObject s;
    s.Init(0.0f);
    // Init starts the radius at 0, so the squared radius of 4 can come only from the first key.
    // Had 0 or -3 been taken as well, the last one would have replaced the 2.
    ASSERT_TRUE(s.LoadLine("sphere", Line("sphere {\n radius = 2\n radius = 0\n radius = -3\n pos = 10 0 0\n}\n")));
    ASSERT_TRUE(s.LoadDone());
    EXPECT_FLOAT_EQ(s.GetRadiusSquared(), 4.0f) << "a block radius of 0 or less is ignored";
    // The volume is relative to the trigger's position: it starts at -2 although pos is at x = 10.
    EXPECT_FLOAT_EQ(s.volume.min.x, -2.0f);
    EXPECT_FLOAT_EQ(s.volume.size.y, 4.0f);
    // The comparison is strict: at x = 12 the squared distance is 4, equal to the squared radius,
    // and the point is outside. The point (10, 1, 1) has 1 + 1 = 2 and is inside.
    const struct {
        QEVector3 p;
        bool inside;
    } cases[] = {{V(10, 0, 0), true}, {V(11.99f, 0, 0), true}, {V(12, 0, 0), false} /* at the radius */,
                 {V(10, -2, 0), false}, {V(10, 1, 1), true}, {V(0, 0, 0), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(s.CheckPos(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
    // The world box adds the position to the volume: 10 - 2 = 8 for the minimum, while the size
    // stays 4.
    BoundingVolume box = s.GetAABB();
    EXPECT_FLOAT_EQ(box.min.x, 8.0f);
    EXPECT_FLOAT_EQ(box.size.x, 4.0f);
}

TEST_F(TriggerTest, SphereUseTriggerDirectAndInBlock) {
    // direct tells which LoadLine overload gets the line: the one that reads the key itself, or
    // the one that looks for a block of the given name and reads the keys inside it.
    const struct {
        const char* text;
        bool direct;
        bool enabled;
    } cases[] = {{"bUseTrigger = false\n", true, false},
                 {"bUseTrigger = true\n", true, true},
                 {"sphere {\n bUseTrigger = false\n}\n", false, false},
                 {"sphere {\n bUseTrigger = true\n}\n", false, true},
                 {"radius = -1\n", true, true}};
    for (const auto& c : cases) {
        TriggerSphereObject s;
        s.Init(1.0f);
        QEIniLine* line = Line(c.text);
        EXPECT_TRUE(c.direct ? s.LoadLine(line) : s.LoadLine("sphere", line)) << c.text;
        s.LoadDone();
        EXPECT_EQ(s.IsEnabled(), c.enabled) << c.text;
    }
    TriggerSphereObject s;
    s.Init(1.0f);
    EXPECT_TRUE(s.LoadLine(Line("radius = -1\n"))) << "a direct radius takes any value";
    EXPECT_FALSE(s.LoadLine(Line("other = 1\n")));
    EXPECT_TRUE(s.LoadLine(Line("targetID = 7\n")));
    EXPECT_EQ(s.targetID, 7);
}

TEST_F(TriggerTest, UpdateReportsEnterAndLeaveForOneUpdate) {
    TriggerSphereObject s;
    s.Init(1.0f);
    s.LoadDone();
    hero.MoveTo(5, 0, 0);
    // position, expected low flag bits after Update
    const struct {
        // Bits seen here: 0x01 enabled, 0x02 entered, 0x04 left, 0x08 inside. Moving from 5 to 0
        // gives 0x01 + 0x02 + 0x08 = 0x0B, staying in gives 0x09, and going out gives 0x05 once,
        // then 0x01.
        float x;
        u32 flags;
    } steps[] = {{5, 0x01}, {0, 0x0B}, {0.5f, 0x09}, {5, 0x05}, {5, 0x01}, {0, 0x0B}};
    for (const auto& st : steps) {
        hero.MoveTo(st.x, 0, 0);
        EXPECT_EQ(s.Update(), st.flags) << "at x = " << st.x;
    }
    // Disabled: Update returns 0 and the inside bit stays as it was.
    s.flags &= ~(u32)TriggerObject::FLAG_ENABLED;
    hero.MoveTo(5, 0, 0);
    EXPECT_EQ(s.Update(), 0u);
    // The last enabled update saw the hero at x = 0. The disabled one does not look at the
    // position, so the answer is stale while the hero stands at 5.
    EXPECT_TRUE(s.IsInside());
    // Reset clears the enabled bit along with the rest, so it has to be set again before the next
    // Update can report anything.
    s.Reset();
    EXPECT_EQ(s.flags, 0u);

    // Without a hero a trigger is never inside.
    s.flags = TriggerObject::FLAG_ENABLED;
    // The hero stands at the sphere's centre, so only the null pointer can make the result
    // "outside".
    hero.MoveTo(0, 0, 0);
    gb.pHeroInterface = nullptr;
    EXPECT_EQ(s.Update(), 0x01u);
    EXPECT_EQ(s.GetTarget(), nullptr);
}

TEST_F(TriggerTest, BoxRotatedWithInclusiveFaces) {
    TriggerBoxObject b;
    b.Init();
    EXPECT_FALSE(b.LoadLine("box", Line("pos = 1 2 3\n"))) << "only the named block";
    // An unknown key inside the block is skipped and does not fail the load.
    ASSERT_TRUE(b.LoadLine("box", Line("box {\n pos = 10 0 0\n width = 4\n height = 2\n depth = 6\n yaw = 90\n"
                                       " unknown = 5\n}\n")));
    ASSERT_TRUE(b.LoadDone());
    // The volume is kept in the box's own space, before the yaw: half the width of 4 on X and half
    // the depth of 6 on Z.
    EXPECT_FLOAT_EQ(b.volume.min.x, -2.0f);
    EXPECT_FLOAT_EQ(b.volume.min.z, -3.0f);
    // Turned by 90 degrees about Y, the box's 6-unit depth lies along world X.
    const struct {
        QEVector3 p;
        bool inside;
    } cases[] = {{V(10, 0, 0), true},     {V(13, 0, 0), true} /* on a face */, {V(13.01f, 0, 0), false},
                 {V(10, 0, 2), true},     {V(10, 0, 2.01f), false},           {V(10, 1, 0), true},
                 {V(10, -1.01f, 0), false}, {V(7, 1, -2), true} /* a corner */};
    for (const auto& c : cases) {
        EXPECT_EQ(b.CheckPos(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
    // Moving keeps the inverse in step.
    b.SetPos(V(0, 0, 0));
    // The point is on the moved box's face, and 7 units from the old centre, so a stale inverse
    // would put it outside.
    EXPECT_TRUE(b.CheckPos(V(3, 0, 0)));
    EXPECT_FALSE(b.CheckPos(V(10, 0, 0)));

    TriggerBoxObject c;
    c.Init();
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(V(0, 5, 0));
    // This overload takes the full size and the placement directly, without ini lines. A size of 2
    // around y = 5 covers 4 to 6, so (1, 6, -1) is a corner and y = 3.9 is below the box.
    c.LoadDone(V(2, 2, 2), m);
    EXPECT_TRUE(c.CheckPos(V(1, 6, -1)));
    EXPECT_FALSE(c.CheckPos(V(0, 3.9f, 0)));
    hero.MoveTo(0, 5, 0);
    EXPECT_TRUE(c.CheckTarget());
}

TEST_F(TriggerTest, BoxRotAndScaleKeys) {
    TriggerBoxObject b;
    b.Init();
    // scale gives width, height and depth in one key, and rot gives angles in degrees with the
    // pitch first. The half depth of 5 reaches y = 4.9 once pitched, while Z is left with a half
    // extent of 1.
    b.LoadLine("box", Line("box {\n scale = 2 2 10\n rot = 90 0 0\n bUseTrigger = false\n}\n"));
    b.LoadDone();
    EXPECT_FALSE(b.IsEnabled());
    // Pitched by 90 degrees, the long Z extent stands along Y.
    EXPECT_TRUE(b.CheckPos(V(0, 4.9f, 0)));
    EXPECT_FALSE(b.CheckPos(V(0, 0, 4.9f)));
    // The shared angles start over with the next box.
    TriggerBoxObject next;
    next.Init();
    next.LoadDone();
    EXPECT_TRUE(next.CheckPos(V(0, 0, 1)));
}

TEST_F(TriggerTest, PolygonPrism) {
    TriggerPolyObject flat;
    flat.Init();
    EXPECT_TRUE(flat.LoadLine("waypoints",
                              Line("waypoints {\n waypoint = 0 0 0\n waypoint = 4 0 0\n waypoint = 4 0 4\n"
                                   " waypoint = 0 0 4\n}\n")));
    ASSERT_TRUE(flat.LoadDone());
    EXPECT_EQ(flat.cornerCount, 4);
    // All corners have y = 0, so the height range is a single value and a point 0.01 above or
    // below it is outside. The outline's edge at x = 0 is outside too, unlike a box face.
    const struct {
        QEVector3 p;
        bool inside;
    } flatCases[] = {{V(2, 0, 2), true}, {V(2, 0.01f, 2), false}, {V(2, -0.01f, 2), false},
                     {V(0, 0, 2), false} /* on the rectangle's edge */, {V(5, 0, 2), false}};
    for (const auto& c : flatCases) {
        EXPECT_EQ(flat.CheckPos(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
    flat.Deinit();

    // An L shape from 0 to 10 high: the notch is outside.
    TriggerPolyObject l;
    l.Init();
    EXPECT_FALSE(l.LoadLine("waypoints", Line("pos = 1 1 1\n")));
    EXPECT_FLOAT_EQ(l.GetPos()->x, 1.0f) << "the base keys apply to every line";
    // The corners' heights only widen the range, here 0 to 10 from a single raised corner, and the
    // outline is judged in X and Z. The notch is where both X and Z exceed 2.
    l.LoadLine("waypoints", Line("waypoints {\n waypoint = 0 0 0\n waypoint = 4 0 0\n waypoint = 4 10 2\n"
                                 " waypoint = 2 0 2\n waypoint = 2 0 4\n waypoint = 0 0 4\n}\n"));
    l.LoadDone();
    EXPECT_FLOAT_EQ(l.maxY, 10.0f);
    hero.MoveTo(1, 5, 3);
    EXPECT_TRUE(l.CheckTarget());
    hero.MoveTo(3, 5, 3);
    EXPECT_FALSE(l.CheckTarget()) << "in the notch";
    hero.MoveTo(3, 5, 1);
    EXPECT_TRUE(l.CheckTarget());
    // The position is still (1, 1, 1) from the earlier pos key, but corners are world coordinates:
    // measured from the position, this height would be 9.5 and pass.
    hero.MoveTo(1, 10.5f, 3);
    EXPECT_FALSE(l.CheckTarget());
    l.Deinit();

    TriggerPolyObject none;
    none.Init();
    none.LoadDone();
    EXPECT_FALSE(none.CheckPos(V(0, 0, 0))) << "no corners contain nothing";
}

TEST_F(TriggerTest, ComboMembersAndOffset) {
    TriggerComboObject c;
    c.Init();
    ASSERT_TRUE(c.LoadLine(Line("Trigger {\n box {\n pos = 10 0 0\n scale = 2 2 2\n }\n sphere {\n radius = 1\n"
                                " }\n other = 1\n}\n")));
    ASSERT_TRUE(c.LoadDone());
    int members = 0;
    // The member list ends with a null pointer, which is what stops this loop. The unknown key
    // adds no entry.
    for (TriggerObject** m = c.ppMembers; *m; m++) {
        members++;
    }
    EXPECT_EQ(members, 2);
    // A point is inside when at least one member holds it: 0.5 is in the sphere, 11 is on the
    // box's face, and 5 is in neither.
    EXPECT_TRUE(c.CheckPos(V(0.5f, 0, 0)));
    EXPECT_TRUE(c.CheckPos(V(11, 0, 0)));
    EXPECT_FALSE(c.CheckPos(V(5, 0, 0)));

    PXT_Message_PropOffsetPos move;
    move.Init(V(0, 100, 0));
    // The offset has to reach the members as well as the combo's own position, since they do the
    // inside tests. The old place at y = 0 must then be empty.
    c.Message(&move);
    EXPECT_FLOAT_EQ(c.GetPos()->y, 100.0f);
    EXPECT_TRUE(c.CheckPos(V(0.5f, 100, 0)));
    EXPECT_TRUE(c.CheckPos(V(11, 100, 0)));
    EXPECT_FALSE(c.CheckPos(V(11, 0, 0)));
    hero.MoveTo(10, 100, 0);
    EXPECT_EQ(c.Update(), 0x0Bu);
    c.Deinit();
    EXPECT_EQ(c.ppMembers, nullptr);
}

// A set of planes with one plane box at the origin facing -Z (its -Z axis),
// 2 deep; the hero walks along Z.
TEST_F(TriggerTest, PlanesJudgeByMovement) {
    // The box spans z = -1 to 1. With the path 5, 0, -5 the crossing is reported on leaving, at
    // step 2, so the mask is 1 << 2 = 0x4. In the last case the hero leaves at step 4, giving
    // 0x10.
    const struct {
        const char* what;
        std::vector<float> path; // z positions, one per update
        u32 entered, left;       // updates (bit per step) that report them
    } cases[] = {
        {"through along the facing", {5, 0, -5}, 0x4, 0},
        {"through against the facing", {-5, 0, 5}, 0, 0x4},
        {"in and back out the same way", {5, 0, 5}, 0, 0},
        {"in, stays, out the far side", {5, 0.5f, 0, -0.5f, -5}, 0x10, 0},
    };
    for (const auto& c : cases) {
        // The hero takes its starting place before the load, and step 0 updates at the same place,
        // so the first update sees no movement.
        hero.MoveTo(0, 0, c.path[0]);
        TriggerPlanesObject p;
        p.Init();
        ASSERT_TRUE(p.LoadLine(Line("Trigger {\n box {\n scale = 4 4 2\n }\n}\n")));
        ASSERT_TRUE(p.LoadDone());
        ASSERT_EQ(p.planeCount, 1);
        u32 entered = 0, left = 0;
        for (size_t i = 0; i < c.path.size(); i++) {
            hero.MoveTo(0, 0, c.path[i]);
            u32 f = p.Update();
            entered |= (f & TriggerObject::FLAG_ENTERED) ? 1u << i : 0;
            left |= (f & TriggerObject::FLAG_LEFT) ? 1u << i : 0;
            // The inside bit stays clear even at z = 0, where the hero stands in the plane's box.
            EXPECT_FALSE(f & TriggerObject::FLAG_INSIDE) << c.what;
        }
        EXPECT_EQ(entered, c.entered) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
        p.Deinit();
    }
}

TEST_F(TriggerTest, PlanesMoveWithOffset) {
    TriggerPlanesObject p;
    p.Init();
    p.LoadLine(Line("Trigger {\n box {\n scale = 2 2 2\n }\n box {\n pos = 10 0 0\n scale = 2 2 2\n }\n}\n"));
    p.LoadDone();
    PXT_Message_PropOffsetPos move;
    move.Init(V(0, 0, 50));
    p.Message(&move);
    ASSERT_EQ(p.planeCount, 2);
    EXPECT_TRUE(p.pPlanes[0].CheckPos(V(0, 0, 50)));
    EXPECT_TRUE(p.pPlanes[1].CheckPos(V(10, 0, 50)));
    EXPECT_FALSE(p.pPlanes[1].CheckPos(V(10, 0, 0)));
    p.Deinit();
}

// A plane group judges by the way the hero faces when it enters and leaves.
TEST_F(TriggerTest, PlaneGroupJudgesByFacing) {
    // The hero enters from z = 5 and leaves to z = 5 in each case, a path for which a set of
    // planes reports nothing. Here the facing decides: -1 is along the plane's facing, and a bit
    // is reported only if entry and exit agree.
    const struct {
        const char* what;
        float faceIn, faceOut; // z of the facing direction on entering / leaving
        u32 expect;            // bit reported on leaving
    } cases[] = {
        {"enters facing the plane and backs out still facing it", -1, -1, TriggerObject::FLAG_ENTERED},
        {"enters against and leaves against", 1, 1, TriggerObject::FLAG_LEFT},
        {"enters facing, turns and leaves against", -1, 1, 0},
    };
    for (const auto& c : cases) {
        TriggerPlaneObject plane;
        plane.Init();
        plane.LoadLine("box", Line("box {\n scale = 4 4 2\n}\n"));
        plane.LoadDone();
        TriggerPlaneGroupObject group;
        group.Init();
        EXPECT_FALSE(group.AddPlane(&plane)) << "no list before LoadDone";
        group.LoadDone();
        plane.targetID = 0;
        ASSERT_TRUE(group.AddPlane(&plane));
        EXPECT_FALSE(group.AddPlane(&plane)) << "listed already";

        hero.MoveTo(0, 0, 5);
        EXPECT_EQ(group.Update(), 0x01u);
        hero.Face(V(0, 0, c.faceIn));
        hero.MoveTo(0, 0, 0);
        // On entry the group stores whether the hero faces along the plane in FLAG_PLANE_DIR and
        // reports no crossing yet.
        EXPECT_EQ(group.Update(), 0x01u | (c.faceIn < 0 ? TriggerObject::FLAG_PLANE_DIR : 0)) << c.what;
        hero.Face(V(0, 0, c.faceOut));
        hero.MoveTo(0, 0, 5);
        EXPECT_EQ(group.Update() & (TriggerObject::FLAG_ENTERED | TriggerObject::FLAG_LEFT), c.expect) << c.what;
        // A crossing is reported for one update; the next one, with the hero still outside, has
        // both bits clear.
        EXPECT_EQ(group.Update() & (TriggerObject::FLAG_ENTERED | TriggerObject::FLAG_LEFT), 0u) << c.what;
        group.Deinit();
    }
}

TEST_F(TriggerTest, PlaneGroupHoldsAtMost32) {
    // Sized once up front, so the elements keep their addresses while the group is handed pointers
    // to them.
    std::vector<TriggerPlaneObject> planes(33);
    TriggerPlaneGroupObject group;
    group.Init();
    group.LoadDone();
    for (int i = 0; i < 33; i++) {
        planes[i].Init();
        planes[i].targetID = i + 1;
        planes[i].LoadDone();
        // The plane at index 32 is refused. Its target of 33 must not reach the group, which keeps
        // the 32 taken from index 31.
        EXPECT_EQ(group.AddPlane(&planes[i]), i < 32) << i;
    }
    EXPECT_EQ(group.targetID, 32) << "the target of the last plane added";
    EXPECT_EQ(group.planes.GetSize(), 32);
    group.Deinit();
}

TEST_F(TriggerTest, IsWithInAnswersInsideAndFlagAndNeverClears) {
    // The answer becomes true when both bits are set and is otherwise left as it came. One message
    // can therefore pass through several triggers and end up true if one of them answered.
    const struct {
        bool inside, answers, before, after;
    } cases[] = {{true, true, false, true},  {true, false, false, false}, {false, true, false, false},
                 {false, false, true, true}, {true, true, true, true}};
    for (const auto& c : cases) {
        TriggerSphereObject s;
        s.Init(1.0f);
        s.LoadDone();
        s.flags |= (c.inside ? TriggerObject::FLAG_INSIDE : 0) | (c.answers ? TriggerObject::FLAG_ANSWERS_WITHIN : 0);
        IsWithInMessage m = {};
        m.base.id = MSG_IS_WITHIN;
        m.bAnswer = c.before;
        s.Message(&m.base);
        EXPECT_EQ(m.bAnswer != 0, c.after) << c.inside << c.answers << c.before;
    }
}

TEST_F(TriggerTest, TargetWithoutMatrixIsNeverInside) {
    TriggerBoxObject b;
    b.Init();
    b.LoadDone();
    // The hero still exists here, but its prop has no matrix to take a position from. The trigger
    // treats that as outside and keeps its enabled bit.
    hero.prop.pLocalToWorld = nullptr;
    EXPECT_FALSE(b.CheckTarget());
    EXPECT_EQ(b.Update(), 0x01u);
}

// A block the current heap cannot give fails the load instead of stopping.
TEST_F(TriggerTest, HeapBlockThatFailsFailsTheLoad) {
    alignas(16) static u8 memory[512];
    QEHeap heap;
    heap.Init(sizeof(memory), 1, "tinyTrigger", memory);
    // Makes the 512-byte heap the current one for both loads. The results are stored and judged
    // after Pop, so the expectations run with the previous heap back in place.
    heap.Push();
    std::string corners = "waypoints {\n";
    for (int i = 0; i < 40; i++) {
        corners += " waypoint = " + std::to_string(i) + " 0 " + std::to_string(i % 3) + "\n";
    }
    corners += "}\n";
    TriggerPolyObject poly;
    poly.Init();
    poly.LoadLine("waypoints", Line(corners));
    bool polyOk = poly.LoadDone();
    TriggerComboObject combo;
    combo.Init();
    std::string members = "Trigger {\n";
    for (int i = 0; i < 10; i++) {
        members += " box {\n scale = 1 1 1\n }\n";
    }
    members += "}\n";
    combo.LoadLine(Line(members));
    bool comboOk = combo.LoadDone();
    QEHeap::Pop();
    EXPECT_FALSE(polyOk);
    // The corner count has to go back to 0 when the list could not be had, because CheckPos is
    // still called on the object and must find no corners to walk.
    EXPECT_EQ(poly.cornerCount, 0);
    EXPECT_FALSE(poly.CheckPos(V(0, 0, 0)));
    EXPECT_FALSE(comboOk);
    EXPECT_EQ(combo.ppMembers, nullptr);
    EXPECT_FALSE(combo.CheckPos(V(0, 0, 0)));
    // Deinit must also accept an object whose load failed and which has no list. Both objects are
    // closed before the heap they loaded from.
    poly.Deinit();
    combo.Deinit();
    heap.DeInit();
}

} // namespace
