// Property props that follow paths and carry sounds: the polyline and
// spline followers and their commands, the waypoint block each path takes,
// the positional sound that follows its prop and stops with it, the
// ambient sound's fades, and the framework's registration order. Sounds go
// to the recording engine stand-in.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "framework/sound/SoundLayerFixture.h"
#include "framework/support/PropertyDouble.h"

using namespace soundlayer;

namespace {

typedef PXPathFollowerProperty::Instance Follower;

// A, B, C with |AB| = 10: the follower's triangle.
const char* kTriangle = "route {\n  waypoint = 0 0 0\n  waypoint = 10 0 0\n  waypoint = 10 0 10\n}\n";

class PathSoundPropertyTest : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        TestProperties_RegisterAll();
        PXPropModuleInfo info = {512, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&info);
        // Filled before Start, whose sound events name these sounds. "Clang" comes out as id 3 in
        // the attachment test below.
        Rec().soundIds = {{"clang", 3}, {"hum", 4}};
        Start("GroupIndex 1\nSoundEvent Clang\nrange 1000\nmaterial 1\nsound clang\n"
              "SoundEvent Hum\nrange 1000\nmaterial 1\nsound hum\n");
        // Hands over a pointer to the fixture's member, not a fixed position.
        PXSound_SetListenerPos(&listener);
        // With a speed of 10 each update moves a follower 2.5 units, the step behind most
        // distances in these tests.
        gUpdateTimeDelta = 0.25f;
    }
    void TearDown() override {
        // Props go before descriptors, because each prop points to its descriptor. Deinit does the
        // clean-up and the memory is then released with no destructor call.
        for (TestPropEx* p : props) {
            p->Deinit();
            ::operator delete(p); // built in place in its block
        }
        for (PXPropExDescriptor* d : descriptors) {
            d->Deinit();
            ::operator delete(d);
        }
        // The module settings are global, so the block size of 512 from SetUp is taken back here.
        PXPropModuleInfo defaults = {0, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&defaults);
        SoundLayerTest::TearDown();
    }

    // The section's ini is gone once this returns, as a chunk's image is.
    PXPropExDescriptor* Descriptor(const std::string& body) {
        PXPropExDescriptor* d = TestPropEx_LoadDescriptor("[prop_test]\n" + body);
        descriptors.push_back(d);
        return d;
    }
    TestPropEx* Prop(PXPropExDescriptor* d, const std::string& lines = "") {
        TestPropEx* p = (TestPropEx*)TestPropExRow::CreateProp(d);
        // The order counts: the prop needs its descriptor before its lines are placed, and Resolve
        // comes after placing.
        p->pDescriptor = d;
        TestProp_Place(p, lines);
        p->Resolve();
        props.push_back(p);
        return p;
    }
    void Destroy(TestPropEx* p) {
        p->Deinit();
        ::operator delete(p);
        // Takes the prop off the list so that TearDown doesn't free it again. The prop must be on
        // the list, since erasing the end iterator is undefined.
        props.erase(std::find(props.begin(), props.end(), p));
    }
    template <class P> static P* Property(TestPropEx* prop, const char* name) {
        // The cast gives null when the property is of another class.
        return property_cast<P*>(prop->GetDescriptor()->propertySet.Find(name));
    }
    // The state of the follower named "walk" for prop p.
    static Follower* State(TestPropEx* p, const char* name = "walk") {
        // Properties belong to the descriptor and are shared by its props; the context says whose
        // instance data is meant. Tests keep the returned pointer over many updates, so the data
        // must stay where it is as long as the prop lives.
        PropertyContextHelper context(p);
        return Property<PXPathFollowerProperty>(p, name)->GetInstanceData();
    }
    static void Run(TestPropEx* p, int frames) {
        for (int i = 0; i < frames; i++) {
            p->Update();
        }
    }
    static void Send(TestPropEx* p, const char* property, const char* command) {
        PropertyContextHelper context(p);
        PXProperty* q = p->GetDescriptor()->propertySet.Find(property);
        ASSERT_TRUE(q) << property;
        const int c = q->ResolveCommand(command);
        // 0 is what ResolveCommand gives for an unknown name. Tests spell commands in mixed case,
        // as in "SWITCHDIRECTION" and "Start", because case is ignored.
        ASSERT_NE(c, 0) << command;
        q->Command(c);
    }
    static QEVector3 Pos(TestPropEx* p) { return *p->pLocalToWorld->Translation3(); }

    QEVector3 listener = QEVector(0.0f, 0.0f, 0.0f);
    std::vector<PXPropExDescriptor*> descriptors;
    std::vector<TestPropEx*> props;
};

// A macro, so that a failure names the line of the test. It checks m[15] as well because path
// points keep a distance in w: a point copied whole into the matrix would leave that distance
// where 1 belongs.
#define EXPECT_AT(p, X, Y, Z)                                                                                         \
    do {                                                                                                              \
        const QEVector3 at_ = Pos(p);                                                                                 \
        EXPECT_NEAR(at_.x, X, 1e-4f);                                                                                 \
        EXPECT_NEAR(at_.y, Y, 1e-4f);                                                                                 \
        EXPECT_NEAR(at_.z, Z, 1e-4f);                                                                                 \
        EXPECT_EQ(p->pLocalToWorld->m[15], 1.0f);                                                                     \
    } while (0)

const char* kWalker = "*PXPath = route\n*PXPathFollower = walk {\n  path = route\n}\n";

TEST_F(PathSoundPropertyTest, PolylineFollowerReachesBAndEndsItsLapAtA) {
    PXPropExDescriptor* d = Descriptor(kWalker);
    PXPathFollowerProperty* walk = property_cast<PXPathFollowerProperty*>(d->propertySet.Find("walk"));
    ASSERT_TRUE(walk && walk->path);
    EXPECT_EQ(walk->bSpline, 0u);
    // The block names no target, so the follower moves the prop's own matrix.
    EXPECT_EQ(walk->target, property_cast<PXMatrixProperty*>(d->propertySet.Find("localToWorld")));

    TestPropEx* once = Prop(d, std::string(kTriangle) + "bFunctioning = true\npathSpeed = 10\nbLooping = false\n");
    // Shares the descriptor with the prop above but leaves out bLooping, which makes it loop. Each
    // prop must keep its own state.
    TestPropEx* loops = Prop(d, std::string(kTriangle) + "bFunctioning = true\npathSpeed = 10\n");
    Follower* f = State(once);
    EXPECT_TRUE(f->bMoving);
    EXPECT_FALSE(f->bLooping);
    EXPECT_EQ(f->segmentLength, 10.0f);

    // 4 * 2.5 = 10 is exactly the length of A to B. The same update that arrives also moves the
    // indices on to the next leg.
    Run(once, 4); // 1 s
    EXPECT_AT(once, 10.0f, 0.0f, 0.0f);
    EXPECT_EQ(f->fromIndex, 1);
    EXPECT_EQ(f->toIndex, 2) << "heading for C";
    EXPECT_TRUE(f->bMoving);

    // The lap is 10 + 10 + 14.14 long: it ends in the 14th frame, just past A
    // on the way to B, and the prop stays there.
    int frames = 4;
    while (f->bMoving && frames < 40) {
        once->Update();
        frames++;
    }
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(f->fromIndex, 0);
    EXPECT_EQ(f->toIndex, 1);
    const QEVector3 end = Pos(once);
    EXPECT_GE(end.x, 0.0f);
    // 14 updates cover 35 of 34.14 units, about 0.86 past A. Any place within one step is
    // accepted.
    EXPECT_LT(end.x, 2.5f);
    EXPECT_EQ(end.z, 0.0f);
    Run(once, 4);
    EXPECT_EQ(Pos(once).x, end.x);

    Run(loops, 14);
    EXPECT_TRUE(State(loops)->bMoving) << "a looping follower goes round again";
    Run(loops, 4);
    // 18 updates cover 45 units, a lap and 10.86, so the second round has just passed B.
    EXPECT_EQ(State(loops)->fromIndex, 1);
}

TEST_F(PathSoundPropertyTest, FollowerCommandsSwitchStopStartAndReset) {
    PXPropExDescriptor* d = Descriptor(kWalker);
    TestPropEx* p = Prop(d, std::string(kTriangle) + "pathSpeed = 10\nbFunctioning = true\n");
    Follower* f = State(p);

    Run(p, 2);
    EXPECT_AT(p, 5.0f, 0.0f, 0.0f);
    Send(p, "walk", "SWITCHDIRECTION");
    EXPECT_TRUE(f->bReverse);
    EXPECT_EQ(f->fromIndex, 1);
    EXPECT_EQ(f->toIndex, 0);
    // Turning swaps the ends and mirrors t to 1 - t, which keeps the prop where it is.
    EXPECT_EQ(f->t, 0.5f) << "halfway along B to A";
    Run(p, 2);
    EXPECT_AT(p, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(f->fromIndex, 0);
    // Backwards from point 0 the index wraps to the last point, 2.
    EXPECT_EQ(f->toIndex, 2) << "on from A towards C";
    EXPECT_TRUE(f->bMoving);

    Send(p, "walk", "stop");
    Run(p, 3);
    EXPECT_AT(p, 0.0f, 0.0f, 0.0f);
    Send(p, "walk", "Start");
    p->Update();
    // Stopping and starting keep the direction and the leg: the prop heads for C, the only point
    // with a z above 0.
    EXPECT_GT(Pos(p).z, 0.0f);

    // "reset" goes back to A, moving again only for a functioning follower.
    Send(p, "walk", "reset");
    // The command itself puts the prop back; no update has run since.
    EXPECT_AT(p, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(f->bReverse);
    EXPECT_EQ(f->fromIndex, 0);
    EXPECT_EQ(f->toIndex, 1);
    EXPECT_EQ(f->t, 0.0f);
    EXPECT_TRUE(f->bMoving);
    Run(p, 1);
    EXPECT_AT(p, 2.5f, 0.0f, 0.0f);

    TestPropEx* idle = Prop(d, std::string(kTriangle) + "pathSpeed = 10\n");
    Run(idle, 2);
    EXPECT_AT(idle, 0.0f, 0.0f, 0.0f); // created still
    // Starting by command doesn't make the follower a functioning one, so the reset below leaves
    // it standing.
    Send(idle, "walk", "start");
    Run(idle, 2);
    Send(idle, "walk", "reset");
    Run(idle, 2);
    EXPECT_FALSE(State(idle)->bMoving);
    EXPECT_AT(idle, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Property<PXPathFollowerProperty>(idle, "walk")->ResolveCommand("jump"), 0);
}

TEST_F(PathSoundPropertyTest, FollowerPassesPointsThatCoincide) {
    PXPropExDescriptor* d = Descriptor(kWalker);
    const struct {
        const char* what;
        const char* points;
        // Six updates make 15 units: 10 to B and 5 on towards C, with nothing lost at the doubled
        // point. With a doubled A three updates make only 5, because the first is spent on the
        // empty step.
        int frames;
        QEVector3 at;
    } cases[] = {
        // B twice: the step B to B is passed over on reaching B.
        {"doubled B", "0 0 0|10 0 0|10 0 0|10 0 10", 6, QEVector(10.0f, 0.0f, 5.0f)},
        // A twice at the start: the first update passes the step of no length.
        {"doubled A", "0 0 0|0 0 0|10 0 0", 3, QEVector(5.0f, 0.0f, 0.0f)},
        // Nothing to go to: the prop stays, with no division by zero.
        {"all one point", "3 4 5|3 4 5|3 4 5", 5, QEVector(3.0f, 4.0f, 5.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string block = "route {\n";
        std::string points = c.points;
        for (size_t start = 0; start <= points.size();) {
            size_t bar = points.find('|', start);
            // The last point has no bar after it; using the length instead puts start past the end
            // and finishes the loop.
            bar = bar == std::string::npos ? points.size() : bar;
            block += "  waypoint = " + points.substr(start, bar - start) + "\n";
            start = bar + 1;
        }
        TestPropEx* p = Prop(d, block + "}\npathSpeed = 10\nbFunctioning = true\n");
        Run(p, c.frames);
        EXPECT_AT(p, c.at.x, c.at.y, c.at.z);
    }
}

TEST_F(PathSoundPropertyTest, FollowerWithoutAPathOrPointsDoesNothing) {
    PXPropExDescriptor* lost = Descriptor("*PXPathFollower = walk {\n  path = nowhere\n}\n");
    EXPECT_EQ(property_cast<PXPathFollowerProperty*>(lost->propertySet.Find("walk"))->path, nullptr);
    TestPropEx* a = Prop(lost, "pathSpeed = 10\nbFunctioning = true\n");
    // The reset has to cope with a null path just as the updates do.
    Send(a, "walk", "reset");
    Run(a, 4);
    EXPECT_AT(a, 0.0f, 0.0f, 0.0f);

    // One point is no path to follow.
    TestPropEx* b = Prop(Descriptor(kWalker), "route {\n  waypoint = 5 0 0\n}\npathSpeed = 10\nbFunctioning = true\n");
    Send(b, "walk", "reset");
    Run(b, 4);
    // The prop isn't even moved to the single point at x = 5.
    EXPECT_AT(b, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(State(b)->segment, nullptr);
}

TEST_F(PathSoundPropertyTest, EachPathTakesOnlyTheBlockKeyedByItsName) {
    PXPropExDescriptor* d = Descriptor("*PXPath = a\n*PXPath = b\n*PXSplinePath = c\n");
    EXPECT_NE(property_cast<PXSplinePathProperty*>(d->propertySet.Find("c")), nullptr);
    EXPECT_NE(property_cast<PXPathProperty*>(d->propertySet.Find("c")), nullptr) << "a spline path is a path";
    // The cast goes from a spline path to its base class but not from a plain path to the spline
    // class.
    EXPECT_EQ(property_cast<PXSplinePathProperty*>(d->propertySet.Find("a")), nullptr);
    TestPropEx* p = Prop(d, "waypoint = 7 7 7\n"
                            "A {\n  waypoint = 1 0 0\n  waypoint = 2 0 0\n}\n"
                            "waypoint = 8 8 8\n"
                            "b {\n  waypoint = 0 0 1\n  other = 5\n  waypoint = 0 0 2\n  waypoint = 0 0 4\n}\n"
                            "c {\n  waypoint = 0 0 0\n  waypoint = 0 100 0\n  waypoint = 0 200 0\n}\n");
    PropertyContextHelper context(p);
    PXPathSegment* a = Property<PXPathProperty>(p, "a")->GetPath();
    PXPathSegment* b = Property<PXPathProperty>(p, "b")->GetPath();
    PXSplinePathSegment* c = Property<PXSplinePathProperty>(p, "c")->GetSplinePath();
    ASSERT_EQ(a->GetNumPoints(), 2) << "case is ignored; the lone waypoint lines are not taken";
    EXPECT_EQ((*a)[1].x, 2.0f);
    EXPECT_EQ((*a)[0].w, 1.0f) << "distances filled at load";
    ASSERT_EQ(b->GetNumPoints(), 3);
    EXPECT_EQ((*b)[2].z, 4.0f);
    // The points lie at z 1, 2 and 4, so point 0 holds 3, not the 1 to its next point. The
    // unrelated line between the waypoints is skipped.
    EXPECT_EQ((*b)[0].w, 3.0f);
    ASSERT_EQ(c->GetNumPoints(), 3);
    EXPECT_NEAR(c->spline.totalLength, 200.0f, 1e-3f);
    EXPECT_EQ(b->type, -1) << "a prop's own path joins no network";

    // A prop without a block has empty paths.
    TestPropEx* bare = Prop(d, "waypoint = 1 1 1\nwaypoint = 2 2 2\n");
    PropertyContextHelper bareContext(bare);
    // An empty path is still an object: GetPath gives one with no points, not null.
    EXPECT_EQ(Property<PXPathProperty>(bare, "a")->GetPath()->GetNumPoints(), 0);
    EXPECT_EQ(Property<PXSplinePathProperty>(bare, "c")->GetSplinePath()->GetNumPoints(), 0);
}

TEST_F(PathSoundPropertyTest, SplineFollowerLapsInFiveSecondsAndTurnsWhereItIs) {
    gUpdateTimeDelta = 1.0f / 60.0f;
    PXPropExDescriptor* d = Descriptor("*PXSplinePath = curve\n*PXPathFollower = walk {\n  path = curve\n}\n");
    ASSERT_EQ(property_cast<PXPathFollowerProperty*>(d->propertySet.Find("walk"))->bSpline, 1u);
    const std::string curve = "curve {\n  waypoint = 0 0 0\n  waypoint = 100 0 0\n}\n";
    TestPropEx* once = Prop(d, curve + "pathSpeed = 20\nbFunctioning = true\nbLooping = false\n");
    {
        PropertyContextHelper context(once);
        ASSERT_NEAR(Property<PXSplinePathProperty>(once, "curve")->GetSplinePath()->spline.totalLength, 100.0f, 1e-3f);
    }
    // 20 units per second over a length of 100 is 0.2, so a lap takes 5 seconds, or 300 updates of
    // 1/60. The count below may be off by one because t adds up rounded steps.
    EXPECT_NEAR(State(once)->pathSpeed, 0.2f, 1e-6f) << "a share of the length per second";
    int frames = 0;
    while (State(once)->bMoving && frames < 400) {
        once->Update();
        frames++;
    }
    EXPECT_NEAR(frames, 300, 1);

    TestPropEx* p = Prop(d, curve + "pathSpeed = 20\nbFunctioning = true\n");
    Run(p, 60);
    EXPECT_NEAR(Pos(p).x, 20.0f, 0.05f);
    // Turning keeps the place on the spline: the prop comes back from there.
    const float t = State(p)->t;
    Send(p, "walk", "switchDirection");
    // On a spline t runs over the whole curve, so turning leaves it alone; a polyline follower
    // mirrors t within its leg instead.
    EXPECT_EQ(State(p)->t, t);
    p->Update();
    EXPECT_NEAR(Pos(p).x, 20.0f - 1.0f / 3.0f, 0.05f);
    // Below the start it wraps to the end and, looping, goes on.
    Run(p, 60);
    EXPECT_TRUE(State(p)->bMoving);
    EXPECT_GT(State(p)->t, 0.9f);
    // One update after the turn the prop is at 19.67. Sixty more take off 20 units, to -0.33,
    // which wraps to 99.67.
    EXPECT_NEAR(Pos(p).x, 100.0f - 1.0f / 3.0f, 0.1f);
}

TEST_F(PathSoundPropertyTest, SoundAttachmentFollowsItsPropAndStopsWithIt) {
    PXPropExDescriptor* d =
        Descriptor("*PXSoundAttachment = Clang\n*PXSoundAttachment = lost {\n  origin = nowhere\n}\n");
    PXSoundAttachmentProperty* clang = property_cast<PXSoundAttachmentProperty*>(d->propertySet.Find("clang"));
    ASSERT_TRUE(clang);
    // With no sound named in a block, the property's own name picks the sound event.
    EXPECT_EQ(clang->sound, PXSound_ResolveSound("Clang"));
    EXPECT_EQ(property_cast<PXSoundAttachmentProperty*>(d->propertySet.Find("lost"))->sound, 0) << "no such event";
    EXPECT_EQ(clang->ResolveCommand("jump"), 0);

    TestPropEx* p = Prop(d);
    Send(p, "lost", "play");
    EXPECT_TRUE(Rec().started.empty()) << "an origin that names nothing never plays";

    p->pLocalToWorld->SetTranslation(QEVector(5.0f, 0.0f, 0.0f));
    Send(p, "clang", "PLAY");
    ASSERT_EQ(Rec().started.size(), 1u);
    const int first = Rec().started[0];
    EXPECT_TRUE(Last().b3D);
    EXPECT_EQ(Last().id, 3);
    EXPECT_EQ(Last().pos.x, 5.0f);
    p->pLocalToWorld->SetTranslation(QEVector(9.0f, 0.0f, 2.0f));
    // The prop isn't updated here, only its matrix has changed; the sound layer picks up the new
    // position by itself.
    Frame();
    EXPECT_EQ(Rec().voices[first].pos.x, 9.0f) << "the voice follows the prop";
    EXPECT_EQ(Rec().voices[first].pos.z, 2.0f);

    // Playing again stops the voice before; "stop" stops the current one.
    Send(p, "clang", "play");
    ASSERT_EQ(Rec().started.size(), 2u);
    EXPECT_EQ(Rec().stops, std::vector<int>{first});
    const int second = Rec().started[1];
    Send(p, "clang", "stop");
    EXPECT_EQ(Rec().stops, (std::vector<int>{first, second}));

    // Taking the prop away stops its voice, and the layer no longer moves it.
    Send(p, "clang", "play");
    const int third = Rec().started.back();
    Destroy(p);
    EXPECT_EQ(Rec().stops.back(), third);
    // Cleared first, so the list can only hold updates made after the prop was destroyed.
    Rec().update3d.clear();
    Frame();
    EXPECT_TRUE(Rec().update3d.empty());
}

TEST_F(PathSoundPropertyTest, AmbientSoundFadesInStopsAtOnceAndFadesInAgain) {
    gUpdateTimeDelta = 0.125f;
    PXPropExDescriptor* d = Descriptor("*PXAmbientSound = hum\n*PXAmbientSound = quiet {\n  bOnByDefault = false\n}\n");
    PXAmbientSoundProperty* hum = property_cast<PXAmbientSoundProperty*>(d->propertySet.Find("hum"));
    ASSERT_TRUE(hum);
    EXPECT_TRUE(hum->IsOfType(&PXSoundAttachmentProperty::classInfo));
    TestPropEx* p = Prop(d);
    // Lives for the whole test, because GetInstanceData and SetSoundFaderPitch below act on the
    // prop of the current context.
    PropertyContextHelper context(p);
    PXAmbientSoundProperty::Instance* in = hum->GetInstanceData();
    EXPECT_NE(in->flags & PXAmbientSoundProperty::FLAG_ON, 0u) << "on by default";
    EXPECT_EQ(Property<PXAmbientSoundProperty>(p, "quiet")->GetInstanceData()->flags, 0u);

    // Each update: the voice starts silent and reaches full volume in 0.25 s.
    std::vector<int> volumes;
    for (int i = 0; i < 4; i++) {
        p->Update();
        // A handle of 0 means no voice, so this guards the lookup by handle on the next line.
        ASSERT_GT(in->fader.player.handle, 0);
        volumes.push_back(Rec().voices[in->fader.player.handle].volume);
    }
    // Each update of 0.125 s is half the fade. Half of 255 is 127.5, which is cut to 127, and the
    // volume then stays at 255.
    EXPECT_EQ(volumes, (std::vector<int>{0, 127, 255, 255}));
    EXPECT_EQ(Rec().started.size(), 1u) << "only hum plays";
    const int first = in->fader.player.handle;

    Send(p, "hum", "stop");
    EXPECT_EQ(Rec().stops, std::vector<int>{first}) << "stopped at once, with no fade";
    EXPECT_EQ(in->fader.player.handle, 0);
    p->Update();
    // The stop lasts: an update doesn't start the voice again although the sound is on by default.
    EXPECT_EQ(Rec().started.size(), 1u);

    Send(p, "hum", "play");
    volumes.clear();
    for (int i = 0; i < 3; i++) {
        p->Update();
        volumes.push_back(Rec().voices[in->fader.player.handle].volume);
    }
    // The fade begins at 0 again and doesn't go on from the 255 reached before the stop.
    EXPECT_EQ(volumes, (std::vector<int>{0, 127, 255})) << "faded in again";
    hum->SetSoundFaderPitch(1.5f);
    EXPECT_EQ(Rec().voices[in->fader.player.handle].pitch, 1.5f);

    // The prop's end stops the voice.
    const int second = in->fader.player.handle;
    // The handle is read beforehand because the instance data goes with the prop.
    Destroy(p);
    EXPECT_EQ(Rec().stops.back(), second);
}

// The framework's classes in the documented order. Two rows belong to other
// work: "PXCloth" (the cloth property) and the four particle classes; a row
// marked so may be missing here, but whatever is registered keeps the order.
TEST_F(PathSoundPropertyTest, PathAndSoundClassesRegisterWithTheirBases) {
    // The order of the whole table is checked with the property system.
    PXPropertyClassRegistry& r = PXPropExDescriptor::propertyClassRegistry;
    EXPECT_EQ(r.Find("PXMessageHandler"), nullptr);
    // Bases are compared by address, so each class must point at its parent's one classInfo and
    // not at a copy.
    EXPECT_EQ(r.Find("PXSplinePath")->base, &PXPathProperty::classInfo);
    EXPECT_EQ(r.Find("PXAmbientSound")->base, &PXSoundAttachmentProperty::classInfo);
}

} // namespace
