// The gameplay toolbox: curves, the timer, angles and vectors, the date
// string, the clock in seconds and the wide-screen switch, node and
// reference-point lookups on a model, and the game-state queries.
#include "game/flow/services/Tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/View.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/SplitScreen.h"
#include "tools/anm/AnmWriter.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

TEST(Tools, CurvesTimerAnglesAndVectors) {
    // The curve values fit 4x(1 - x): 0.75 at 0.25, a peak of 1 at 0.5, and -3 at 1.5, since input
    // outside 0 to 1 isn't clamped. The respawn scale overshoots full size, reaching 1.2 at about
    // 0.789. The first clamped angle works across the wrap: 3 and -3 lie only 2π - 6, about 0.28,
    // apart, within the 0.5 allowed, so 3 is kept where a plain difference of 6 would be clamped.
    const struct {
        const char* name;
        float got, want;
    } cases[] = {
        {"curve at 0.25", Tools_GetCurve(0.25f), 0.75f},
        {"curve at 0.5", Tools_GetPointOnCurve(0.5f), 1.0f},
        {"curve outside", Tools_GetCurve(1.5f), -3.0f},
        {"respawn at 0", Tools_GetRespawnScale(0.0f), 0.0f},
        {"respawn peak", Tools_GetRespawnScale(3.14159265f / 3.9826f), 1.2f},
        {"clamped inside the range", Tools_GetClampedAngle(3.0f, -3.0f, 0.5f), 3.0f},
        {"clamped above", Tools_GetClampedAngle(1.0f, 0.0f, 0.5f), 0.5f},
        {"clamped below", Tools_GetClampedAngle(-1.0f, 0.0f, 0.5f), -0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got, c.want, 1e-4f) << c.name;
    }

    // The result is 1 - (endTime - now) / duration, held between 0 and 1. With an end at 10 and a
    // duration of 4, time 9 gives 1 - 1/4 = 0.75, and time 2 gives -1, held at 0. A fresh timer
    // ends at 0, so a later time counts as passed, and a duration of 0 gives 1.
    Tools_Timer timer;
    timer.Init();
    EXPECT_EQ(timer.endTime, 0.0f);
    EXPECT_EQ(timer.GetNormalised(5.0f, 2.0f), 1.0f) << "never started";
    timer.endTime = 10.0f;
    EXPECT_FLOAT_EQ(timer.GetNormalised(9.0f, 4.0f), 0.75f);
    EXPECT_EQ(timer.GetNormalised(11.0f, 4.0f), 1.0f) << "passed";
    EXPECT_EQ(timer.GetNormalised(2.0f, 4.0f), 0.0f);
    EXPECT_EQ(timer.GetNormalised(10.0f, 0.0f), 1.0f) << "no duration";

    // A floor that faces straight up has no downhill direction, so the result is the zero vector
    // and not a unit vector.
    QEVector3 g = Tools_GetGradient(V(0, 1, 0));
    EXPECT_EQ(g.MagSquared(), 0.0f);
    g = Tools_GetGradient(Normalise(V(1, 1, 0))); // a floor falling toward +X
    EXPECT_NEAR(g.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(g.y, -0.7071f, 1e-3f);
    // Height is dropped before normalising: 3 and 4 have length 5, so x is 3/5 = 0.6. Normalising
    // with the 7 included would give about 0.35.
    const QEVector3 xz = Tools_GetXZVectorN(V(3, 7, 4));
    EXPECT_FLOAT_EQ(xz.x, 0.6f);
    EXPECT_EQ(xz.y, 0.0f);

    Matrix m;
    m.SetIdentity();
    // The matrix begins at scale 2 and ends at 3, not 6: the call sets the scale and doesn't
    // multiply by it.
    m.Scale3x3(&m, 2.0f);
    m.SetTranslation(V(5, 6, 7));
    Tools_SetMatrixScale(&m, 3.0f);
    EXPECT_FLOAT_EQ(m.m[0], 3.0f);
    EXPECT_FLOAT_EQ(m.m[5], 3.0f);
    EXPECT_FLOAT_EQ(m.m[12], 5.0f) << "translation kept";
    // Axes of length zero have no direction to scale along, so the call must leave them as they
    // are.
    Matrix zero;
    memset((void*)&zero, 0, sizeof(zero));
    Tools_SetMatrixScale(&zero, 3.0f);
    EXPECT_EQ(zero.m[0], 0.0f) << "a degenerate matrix is left alone";
}

TEST(Tools, DateStrings) {
    // The day has no leading zero, but the two-digit year does: 2004 becomes "04". Months run from
    // 1 to 12; those just outside, 0 and 13, give "_" in place of a name.
    const struct {
        int day, month, year;
        const char* want;
    } cases[] = {{5, 3, 2004, "5 Mar 04"}, {17, 12, 2026, "17 Dec 26"}, {1, 0, 2010, "1 _ 10"}, {1, 13, 2010, "1 _ 10"}};
    for (const auto& c : cases) {
        TimerInfo t = {};
        t.day = c.day;
        t.month = c.month;
        t.year = c.year;
        EXPECT_STREQ(Tools_GetDateString(&t), c.want);
    }
}

TEST(Tools, TimeInSecondsCountsThirtyDayMonths) {
    // The clock is read before and after the call because a second may pass in between; the result
    // has to match one of the two readings.
    TimerInfo t;
    Timer_GetSystemTime(&t);
    const int seconds = Tools_GetTimeInSeconds();
    TimerInfo after;
    Timer_GetSystemTime(&after);
    // A month counts as 30 * 86400 = 2592000 seconds whatever its real length, and the year is
    // left out, so the value drops when December turns to January.
    const int expected = t.month * 2592000 + t.day * 86400 + t.hours * 3600 + t.minutes * 60 + t.seconds;
    const int expectedAfter =
        after.month * 2592000 + after.day * 86400 + after.hours * 3600 + after.minutes * 60 + after.seconds;
    EXPECT_TRUE(seconds == expected || seconds == expectedAfter) << seconds;
}

// At namespace scope, so the lambdas below can use both without a capture.
View gPause;
bool gbHudWide = false;

TEST(Tools, WideScreenSetsTheSystemTheHudAndEveryViewThatExists) {
    const HudServices savedHud = gHudServices;
    const MenuServices savedMenus = gMenuServices;
    View* const savedDefault = View::pDefaultView;
    View given, fallback;
    given.Init();
    fallback.Init();
    gPause.Init();
    // The default view is a global pointer that now leads to a local, so it must be put back
    // before the test ends.
    View::pDefaultView = &fallback;
    gHudServices.HudSetWideScreenMode = [](bool b) { gbHudWide = b; };
    gMenuServices.GetPauseView = [] { return &gPause; };
    Tools_EnableWideScreen(&given, true);
    EXPECT_TRUE(System_IsWideScreenEnabled());
    EXPECT_TRUE(gbHudWide);
    for (View* v : {&given, &fallback, &gPause}) {
        EXPECT_EQ(v->horizontalScale, 0.75f);
        EXPECT_EQ(v->verticalScale, 1.0f);
    }
    // Without a view of its own to change, the call still switches the system, the HUD, the
    // default view and the pause view. Only the view given earlier keeps its wide scale.
    Tools_EnableWideScreen(nullptr, false);
    EXPECT_FALSE(System_IsWideScreenEnabled());
    EXPECT_FALSE(gbHudWide);
    EXPECT_EQ(given.horizontalScale, 0.75f) << "no view given, none changed";
    EXPECT_EQ(gPause.horizontalScale, 1.0f);
    View::pDefaultView = savedDefault;
    gHudServices = savedHud;
    gMenuServices = savedMenus;
}

// A minigame prop answering with its own type.
class Minigame : public QEProp {
public:
    // Replies by writing into the message and ignores other ids, whose messages have no such type
    // field.
    void Message(QEMessage* msg) override {
        if (msg->id == DetermineMiniGameMsg::ID) {
            static_cast<DetermineMiniGameMsg*>(msg)->type = type;
        }
    }
    int type = 3;
};

class ResetCounter : public QEProp {
public:
    void Reset() override { resets++; }
    int resets = 0;
};

TEST(Tools, GameStateQueries) {
    EXPECT_FALSE(Tools_IsMinigameActive(1)) << "no minigame prop";
    Minigame game;
    // The prop is asked for its type, 3, and only that number counts as active. The pointer is
    // cleared below because the prop is a local.
    gb.pMinigame = &game;
    EXPECT_TRUE(Tools_IsMinigameActive(3));
    EXPECT_FALSE(Tools_IsMinigameActive(1));
    gb.pMinigame = nullptr;

    EXPECT_FALSE(Tools_IsMultiplayerActive());
    CameraDouble first, second;
    // Cameras are added one at a time to show that a split screen with one camera is not yet
    // multiplayer; it takes the second.
    gSplitScreen.Init(12);
    gSplitScreen.AddCamera(&first, 0);
    EXPECT_FALSE(Tools_IsMultiplayerActive()) << "one camera";
    gSplitScreen.AddCamera(&second, 1);
    EXPECT_TRUE(Tools_IsMultiplayerActive());
    gSplitScreen.Deinit();
    // The cameras are locals, so gb must not keep a pointer to one after this test.
    gb.pCamera = nullptr;
    EXPECT_FALSE(Tools_IsMultiplayerActive());

    QEPropDescriptor d;
    d.Init();
    ResetCounter a, b;
    // Builds the instance list by hand: the descriptor leads to a, a to b, and null ends it. The
    // reset follows these links once, and a null descriptor resets nothing, so both counters stop
    // at 1.
    d.pFirstInstance = &a;
    a.pNextInstance = &b;
    b.pNextInstance = nullptr;
    Tools_ResetEachInstance(&d);
    Tools_ResetEachInstance(nullptr);
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(b.resets, 1);
}

// One default key is enough, as only names and the hierarchy matter here. The parent is the index
// of another node, or -1 for the root.
AnmNode Node(const char* name, int parent) {
    AnmNode n;
    n.name = name;
    n.parent = parent;
    n.keys.resize(1);
    return n;
}

// A model of sub-objects "f_leg", "body", "F_Arm", reference points
// "r_sphere_02", "R_SPHERE_10", "r_spot", and a skeleton.
class ToolsModel : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // Each of the three lists makes one sub-object, which is then renamed to suit the frag
        // test.
        MdlModel model = BoxModel({"wood"}, {{0}, {0}, {0}});
        model.subObjects[0].name = "f_leg";
        model.subObjects[1].name = "body";
        model.subObjects[2].name = "F_Arm";
        const char* names[] = {"r_sphere_02", "R_SPHERE_10", "r_spot"};
        const float radii[] = {1.5f, 2.5f, 9.0f};
        for (int i = 0; i < 3; i++) {
            MdlRefPoint p;
            p.name = names[i];
            p.radius = radii[i];
            model.refPoints.push_back(p);
        }
        AddModel("Thing", model);
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write({Node("z_abc_head", -1), Node("hips", 0), Node("a_b_Hand", 0), Node("x_y_head", 0)},
                              &anm, &ang, &error))
            << error;
        AddFile("thing.anm", anm);
        AddFile("thing.ang", ang);
        // The model and the animation files are all added before this call, and both are created
        // by name after it.
        Begin();
        m = Model::Create("Thing");
        ASSERT_NE(m, nullptr);
        anim = Animation::Create("thing.anm", 0);
        ASSERT_NE(anim, nullptr);
        // The node names that the lookups search come from this animation, so it has to be set
        // before a test asks for them.
        m->SetAnimation(anim);
    }
    void TearDown() override {
        // Either pointer is still null if SetUp stopped early. The model lets go of its animation
        // first, so neither is destroyed while the model still uses it.
        if (m) {
            m->SetAnimation(nullptr);
            m->Destroy();
        }
        if (anim) {
            anim->Destroy();
        }
        ModelFixture::TearDown();
    }
    Model* m = nullptr;
    Animation* anim = nullptr;
};

TEST_F(ToolsModel, NodesMatchAfterTheirSecondUnderscore) {
    // "z_abc_head" counts as "head". Node 3, "x_y_head", would match too, but the lowest index
    // wins.
    EXPECT_EQ(Tools_GetMatchingNodeIndex(m, "HEAD"), 0) << "the first match";
    EXPECT_EQ(Tools_GetMatchingNodeIndex(m, "hand"), 2);
    EXPECT_EQ(Tools_GetMatchingNodeIndex(m, "hips"), TOOLS_NO_NODE) << "no second underscore: compared as empty";
    EXPECT_EQ(Tools_GetMatchingNodeIndex(m, ""), 1);
    EXPECT_EQ(Tools_GetMatchingNodeIndex(nullptr, "head"), TOOLS_NO_NODE);

    // The list holds a count, one entry per name and a closing 0xFFFF, so it needs room for max +
    // 2 values.
    unsigned short list[8];
    const char* none[] = {nullptr};
    Tools_BuildNodeList(m, none, list, 4);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 0xFFFF);
    const char* names[] = {"hand", "tail", "head", nullptr};
    // Three names with a max of 2: "head" is cut off and the list becomes 2, 2, 0xFFFF, 0xFFFF.
    // The third value stands for the missing "tail" and the fourth closes the list, so a reader
    // has to go by the count and not stop at the first 0xFFFF.
    Tools_BuildNodeList(m, names, list, 2);
    EXPECT_EQ(list[0], 2) << "at most max";
    EXPECT_EQ(list[1], 2);
    EXPECT_EQ(list[2], 0xFFFF) << "tail has no node";
    EXPECT_EQ(list[3], 0xFFFF);
}

TEST_F(ToolsModel, FragsHideAndReferenceSpheresBind) {
    // Hides the sub-objects whose names begin with "f_" in either case, so "f_leg" and "F_Arm" go
    // and "body" stays.
    Tools_RemoveFrags(m);
    EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 0));
    EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
    EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 2));

    RefSphereManager spheres;
    // Takes only reference points named "r_sphere_" plus a number, in either case, so "r_spot" is
    // left out and its radius of 9 appears nowhere. The number is read as decimal, "02" as 2 and
    // "10" as 10, and is kept apart from the point's own index in the model.
    spheres.Init(m, 0.5f);
    ASSERT_EQ(spheres.count, 2);
    EXPECT_EQ(spheres.scale, 0.5f);
    EXPECT_EQ(spheres.entries[0].refPoint, 0);
    EXPECT_EQ(spheres.entries[0].sphere, 2);
    EXPECT_FLOAT_EQ(spheres.entries[0].radius, 1.5f);
    EXPECT_EQ(spheres.entries[1].sphere, 10);
    EXPECT_FLOAT_EQ(spheres.entries[1].radius, 2.5f);
    spheres.Deinit();
    EXPECT_EQ(spheres.count, 0);
    EXPECT_EQ(spheres.scale, 0.0f);
    EXPECT_EQ(spheres.entries, nullptr);
}

} // namespace
