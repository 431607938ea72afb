// The game's property classes on property props made from ini text: the
// registration order, timers (random intervals with a fixed seed), camera
// shakes, bobbing, broadcasts, event messages, attachments spoken to by
// message, opal drops, ambient sound ramps, map dots, positional bursts,
// lights, the weighted animation draw, attack targets, collision spheres,
// and the boomerang filters, hits and visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "framework/ui/UIElements.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/records/RadizuStone.h"

namespace {

// Logs every command it is given as "<name> <command>".
class ProbeProperty : public PXProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    // A command starting with x resolves to 7 and others to 0, the value for an unknown command. A
    // script line such as "rec x" therefore shows up in the log as "rec 7".
    int ResolveCommand(const char* c) const override { return c && c[0] == 'x' ? 7 : 0; }
    void Command(int c) override { log.push_back(std::string(name) + " " + std::to_string(c)); }
    static PXPropertyClassInfo classInfo;
    // Shared by all probes, so entries from different props and descriptors mix in call order.
    // SetUp empties it, and tests clear it between rounds.
    static std::vector<std::string> log;
};
PXPropertyClassInfo ProbeProperty::classInfo = {"Probe", &PXPropertyConstructor<ProbeProperty>::Construct, nullptr,
                                                nullptr};
std::vector<std::string> ProbeProperty::log;

// An origin that keeps no position of its own: its position is Where().
class LooseOriginProperty : public PXPositionProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    // With no data per prop, the position is the same for all owners.
    int GetInstanceDataSize() const override { return 0; }
    void InitInstance() override {}
    QEVector3 GetPos() const override { return Where(); }
    // Null tells a user of the origin that there is no stored vector to point at, so it has to
    // copy GetPos and refresh the copy itself.
    QEVector3* GetPosRef() const override { return nullptr; }
    // A static inside a function lets a test move the origin between frames by assigning to the
    // returned reference.
    static QEVector3& Where() {
        static QEVector3 where;
        return where;
    }
    static PXPropertyClassInfo classInfo;
};
PXPropertyClassInfo LooseOriginProperty::classInfo = {
    "LooseOrigin", &PXPropertyConstructor<LooseOriginProperty>::Construct, &PXPositionProperty::classInfo, nullptr};

// A prop that keeps every message it gets (and the attack request's target).
class Listener : public QEProp {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == AttackRequestMsg::MSG_ID) {
            // The request is copied because the message belongs to the sender and may be gone once
            // this call returns.
            request = *static_cast<AttackRequestMsg*>(m);
        }
    }
    std::vector<int> ids;
    AttackRequestMsg request;
};

// The scene's broadcasts.
struct Broadcast {
    int id;
    u32 mask;
    bool bStatic;
    QEVector3 centre;
    float range;
    bool bRange;
};
class BroadcastScene : public TestScene {
public:
    void SendMessage(QEMessage* m, u32 mask, bool bStatic, QEVector3* pos, float range, bool bRange) override {
        // Records the call without delivering it. A null position is stored as (-1, -1, -1), which
        // keeps it distinct from a broadcast at the origin.
        sent.push_back({m->id, mask, bStatic, pos ? *pos : QEVector(-1.0f, -1.0f, -1.0f), range, bRange});
    }
    std::vector<Broadcast> sent;
};

// The hero's messages, with the stones of its current boomerang kind and
// of the kind that hits.
class WatchingHero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_INVISIBLE_OBJECT_NEAR_HERO) {
            // Keeps the prop the message names, so a test can check both who was reported and in
            // what order.
            near.push_back(static_cast<InvisibleObjectNearHeroMsg*>(m)->pProp);
        }
    }
    std::vector<int> ids;
    std::vector<QEProp*> near;
};
// Namespace-scope variables, because the service lambdas in SetUp capture nothing and can reach
// just such state.
RadizuStoneCollection* gStones = nullptr;
bool gFirstPerson = false;

// A map dot type for the HUD services below.
class TestMapDot : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();
};
// The type is registered under the name "MapDot", so a dot the property creates by that name is a
// TestMapDot whose fields can be checked.
UI_DEFINE_DESCRIPTOR(TestMapDot, "MapDot", &UIImage::descriptor);

struct MapLog {
    std::vector<UIObject*> dots; // the map's order
    std::vector<QEProp*> props;  // what each dot follows, in creation order
    int removed = 0;
};
MapLog gMap;

struct Spawned {
    QEVector3 pos;
    int count;
    float radius;
};
std::vector<Spawned> gSpawned;

class GamePropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's classes are registered before the probe, and the registration order test
        // relies on the probe coming after them.
        Vo2Properties_RegisterAll();
        PXPropExDescriptor::propertyClassRegistry.Add(&ProbeProperty::classInfo);
        ProbeProperty::log.clear();
        PXPropExDescriptor::propertyClassRegistry.Add(&LooseOriginProperty::classInfo);
        gSpawned.clear();
        gMap = MapLog();
        gStones = nullptr;
        gFirstPerson = false;
        gAttackManager.Init();
        savedHero = gHeroServices;
        // The current kind and the kind that hits both come from gStones, so a test sets one
        // variable for visibility and for hits.
        gHeroServices.GetCurrentRangStones = [] { return gStones; };
        gHeroServices.GetHitRangStones = [](QEMessage*) { return gStones; };
        gHeroServices.IsInFirstPerson = [] { return gFirstPerson; };
        savedHud = gHudServices;
        gHudServices.MapDotSetProp = [](UIObject*, QEProp* prop) { gMap.props.push_back(prop); };
        gHudServices.MapAddDot = [](UIObject* dot, bool bLast) {
            // bLast puts the dot at the end and otherwise it goes to the front, so the vector
            // mirrors the order the property asked for.
            gMap.dots.insert(bLast ? gMap.dots.end() : gMap.dots.begin(), dot);
        };
        gHudServices.MapRemoveDot = [](UIObject* dot) {
            gMap.removed++;
            for (size_t i = 0; i < gMap.dots.size(); i++) {
                if (gMap.dots[i] == dot) {
                    gMap.dots.erase(gMap.dots.begin() + (long)i);
                    break;
                }
            }
        };
        savedProps = gPropServices;
        gPropServices.CollectableSpawn = [](const QEVector3& pos, int count, float radius, int, QEProp*) {
            gSpawned.push_back({pos, count, radius});
        };
        savedDelta = gUpdateTimeDelta;
        // A frame lasts a quarter of a second, so four make a second. 0.25 is exact in binary, so
        // summed times reach whole seconds without rounding error.
        gUpdateTimeDelta = 0.25f;
        savedSeed = nRndSeed;
    }
    void TearDown() override {
        // Props go first, while the doubles are still installed: destroying a prop with a map dot
        // calls MapRemoveDot, which must not reach the restored services.
        DestroyAll();
        gPropServices = savedProps;
        gHeroServices = savedHero;
        gHudServices = savedHud;
        gb.pHeroInterface = nullptr;
        gAttackManager.Init();
        gUpdateTimeDelta = savedDelta;
        nRndSeed = savedSeed;
        gb.pCamera = nullptr;
    }

    void DestroyAll() {
        // Props are destroyed before descriptors because a prop reaches its properties through its
        // descriptor while it shuts down.
        for (QEProp* p : props) {
            p->Deinit();
            // The destructor is called by hand since the operator delete that takes a file and a
            // line just releases memory.
            p->~QEProp();
            ::operator delete(p, __FILE__, __LINE__);
        }
        for (PXPropExDescriptor* d : descriptors) {
            d->Deinit();
            delete d;
        }
        // Emptying both vectors makes a second call harmless. One test destroys its props early,
        // and TearDown then runs this again.
        props.clear();
        descriptors.clear();
    }
    // Builds a property prop's descriptor the way a level load would: the body is put under a
    // section header, parsed, and finished by LoadDone. The descriptor is owned by the fixture
    // from here on.
    PXPropExDescriptor* Descriptor(const std::string& body) {
        CompiledIni ini("[prop_test]\n" + body);
        PXPropExDescriptor* d = (PXPropExDescriptor*)PXPropExRow::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini.ini, ini->GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        descriptors.push_back(d);
        return d;
    }
    // Creates one placement of the descriptor. The optional lines are per-placement settings,
    // which can override what the descriptor says, such as the spawn type of a bonus spawner.
    PXPropEx* Prop(PXPropExDescriptor* d, const std::string& lines = "") {
        PXPropEx* p = (PXPropEx*)PXPropExRow::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        if (!lines.empty()) {
            CompiledIni ini(lines);
            for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
                p->LoadLine(l);
            }
        }
        p->CreateGeometry();
        // Resolve comes last because it takes values that depend on finished props, such as an
        // origin's position or the matrix's translation.
        p->LoadDone();
        p->OnPropSwapIn();
        p->Resolve();
        props.push_back(p);
        return p;
    }
    // The property found belongs to the descriptor and is shared by its props. property_cast gives
    // null for another class, so callers assert on the result before using it.
    template <class P> static P* Property(PXPropEx* prop, const char* name) {
        return property_cast<P*>(prop->GetDescriptor()->propertySet.Find(name));
    }
    static void Send(PXPropEx* p, const char* property, const char* command) {
        // The property object is shared, so this context tells it whose instance data to work on
        // and has to stay open until Command returns.
        PropertyContextHelper context(p);
        PXProperty* q = p->GetDescriptor()->propertySet.Find(property);
        // A failed ASSERT leaves just this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(q) << property;
        const int c = q->ResolveCommand(command);
        ASSERT_NE(c, 0) << command;
        q->Command(c);
    }
    static void Run(PXPropEx* p, int frames) {
        for (int i = 0; i < frames; i++) {
            p->Update();
        }
    }

    std::vector<PXPropExDescriptor*> descriptors;
    std::vector<QEProp*> props;
    PropServices savedProps;
    HeroServices savedHero;
    HudServices savedHud;
    float savedDelta = 0.0f;
    int savedSeed = 0;
};

TEST_F(GamePropertiesTest, TheGameClassesFollowTheFrameworksInTableOrder) {
    // The table's 21 names, every one present and in this order.
    const char* const kTable[] = {"MessageHandler",   "PropAttachment",  "Timer",          "CameraShake",
                                  "EventMessage",     "MessageBroadcaster", "AttackRequest", "PhrasePlayer",
                                  "Anim",             "CollisionSphere", "RangVisibility", "RangHitHandler",
                                  "RangHitInstance",  "BonusSpawner",    "AmbientSoundEx", "MapDot",
                                  "GameLight",        "GameLight2",      "PositionalParticleEmitter",
                                  "PosOscilate",      "Shadow"};
    const PXPropertyClassRegistry& r = PXPropExDescriptor::propertyClassRegistry;
    bool bFrameworkDone = false;
    size_t next = 0;
    for (const PXPropertyClassInfo* c = r.first; c; c = c->next) {
        // MessageHandler marks the start of the game's classes; what comes before it must have a
        // name beginning with PX.
        if (c == &MessageHandlerProperty::classInfo) {
            bFrameworkDone = true;
        }
        if (!bFrameworkDone) {
            EXPECT_EQ(std::string(c->name).rfind("PX", 0), 0u) << c->name << " before the game's classes";
            continue;
        }
        if (c == &ProbeProperty::classInfo) {
            break; // the test's own, added after
        }
        // next moves forward only, so a class that should have come earlier is never met again and
        // runs the index up to 21.
        while (next < 21 && std::string(kTable[next]) != c->name) {
            next++;
        }
        EXPECT_LT(next, 21u) << c->name << " out of table order";
    }
    EXPECT_TRUE(bFrameworkDone);
    // The index stays on the last match, so 20 means that Shadow, the last of 21 names, closed the
    // walk.
    EXPECT_EQ(next, 20u) << "the last of the table is the last of the game's";
    const PXPropertyClassInfo* const kBuilt[] = {
        &PropAttachmentProperty::classInfo, &TimerProperty::classInfo,          &CameraShakeProperty::classInfo,
        &EventMessageProperty::classInfo,   &MessageBroadcasterProperty::classInfo, &AnimProperty::classInfo,
        &RangHitHandlerProperty::classInfo, &RangHitInstanceProperty::classInfo, &BonusSpawnerProperty::classInfo,
        &AmbientSoundExProperty::classInfo, &MapDotProperty::classInfo,         &GameLightProperty::classInfo,
        &GameLight2Property::classInfo,     &PositionalParticleEmitterProperty::classInfo,
        &PosOscilateProperty::classInfo,    &ShadowProperty::classInfo,         &AttackRequestProperty::classInfo,
        &CollisionSphereProperty::classInfo, &RangVisibilityProperty::classInfo,
    };
    // Looking the names up must give these very objects, which rules out another class registered
    // earlier under the same name.
    for (const PXPropertyClassInfo* c : kBuilt) {
        EXPECT_EQ(r.Find(c->name), c) << c->name;
    }
}

TEST_F(GamePropertiesTest, TimerWaitsItsIntervalAndDisablingOrRetriggeringCounts) {
    PXPropExDescriptor* d = Descriptor("*Probe = rec\n*Timer = t {\n  interval = 1\n  script = rec x\n}\n");
    PXPropEx* p = Prop(d);
    // Eight frames are two seconds, twice the interval, so a timer that ran without being started
    // would have fired by now.
    Run(p, 8);
    EXPECT_TRUE(ProbeProperty::log.empty()) << "inactive until started";

    Send(p, "t", "Trigger");
    Run(p, 3);
    EXPECT_TRUE(ProbeProperty::log.empty());
    Run(p, 1); // 1 s: time >= interval
    EXPECT_EQ(ProbeProperty::log, std::vector<std::string>{"rec 7"});
    Run(p, 8);
    EXPECT_EQ(ProbeProperty::log.size(), 1u) << "once per start";

    // Disabled before expiry: no script; "Trigger" starts again from 0.
    Send(p, "t", "Enable");
    // Three frames bring the clock to 0.75 s. The eight frames after Disable would carry it well
    // past 1 s if it were still running.
    Run(p, 3);
    Send(p, "t", "Disable");
    Run(p, 8);
    EXPECT_EQ(ProbeProperty::log.size(), 1u);
    Send(p, "t", "Trigger");
    // Half a second has passed when the second Trigger arrives. Three more frames would make 1.25
    // s on the old clock but make 0.75 s on the new one.
    Run(p, 2);
    Send(p, "t", "Trigger");
    Run(p, 3);
    EXPECT_EQ(ProbeProperty::log.size(), 1u) << "the retrigger restarted the wait";
    Run(p, 1);
    EXPECT_EQ(ProbeProperty::log.size(), 2u);
}

TEST_F(GamePropertiesTest, TimerWithMaxIntervalDrawsItsWaitAtEachStartForTheWholeDescriptor) {
    PXPropExDescriptor* d =
        Descriptor("*Probe = rec\n*Timer = t {\n  minInterval = 2\n  maxInterval = 5\n  script = rec x\n"
                   "  bActive = true\n}\n");
    PXPropEx* a = Prop(d);
    PXPropEx* b = Prop(d);
    TimerProperty* t = Property<TimerProperty>(a, "t");
    ASSERT_TRUE(t);
    // A finer step than the fixture's, so that the measured wait can be compared with the drawn
    // one to within a frame.
    gUpdateTimeDelta = 0.01f;
    for (int seed : {1, 77, 4242}) {
        QERand_SetSeed(seed);
        // The same generator runs on a private seed, which predicts the value the timer will draw
        // from the global one.
        int copy = seed;
        const float expected = QERand_Float(&copy, 2.0f, 5.0f);
        Send(a, "t", "Trigger");
        EXPECT_EQ(t->interval, expected) << seed;
        EXPECT_GE(t->interval, 2.0f);
        EXPECT_LT(t->interval, 5.0f);
        ProbeProperty::log.clear();
        // The interval lives in the property that a and b share, so this draw replaces the one
        // made for a. The expected wait is therefore read afterwards.
        Send(b, "t", "Enable"); // draws again: both wait the last value
        const float wait = t->interval;
        int frames = 0;
        // 1000 frames are 10 s, twice the longest possible wait, so a timer that never fires ends
        // the loop instead of hanging the test.
        while (ProbeProperty::log.empty() && frames < 1000) {
            b->Update();
            frames++;
        }
        EXPECT_NEAR(frames * 0.01f, wait, 0.011f) << seed;
    }
}

TEST_F(GamePropertiesTest, CameraShakeEndsAfterItsTimeOrLastsUntilEnd) {
    CameraDouble camera;
    gb.pCamera = &camera;
    PXPropExDescriptor* d = Descriptor("*CameraShake = timed {\n  timeLength = 3\n}\n*CameraShake = held\n");
    PXPropEx* p = Prop(d);
    Send(p, "timed", "start");
    EXPECT_EQ(camera.messages, std::vector<int>{MSG_ADD_CAMERA_TRACKED_SHAKE_PROP});
    // Eleven frames are 2.75 s, the last moment before the shake's 3 s are up.
    Run(p, 11);
    EXPECT_EQ(camera.messages.size(), 1u);
    Run(p, 1); // 3 s
    EXPECT_EQ(camera.messages, (std::vector<int>{MSG_ADD_CAMERA_TRACKED_SHAKE_PROP,
                                                 MSG_REMOVE_CAMERA_TRACKED_SHAKE_PROP}));
    camera.messages.clear();
    Send(p, "held", "start");
    // 400 frames are 100 s; a length of 0 must mean no time limit and not an immediate end.
    Run(p, 400);
    EXPECT_EQ(camera.messages.size(), 1u) << "timeLength 0 lasts";
    Send(p, "held", "end");
    EXPECT_EQ(camera.messages.back(), MSG_REMOVE_CAMERA_TRACKED_SHAKE_PROP);
}

TEST_F(GamePropertiesTest, PosOscilateSwingsAboutItsStartAndAPropAtTheOriginRedrawsItsPhase) {
    PXPropExDescriptor* d = Descriptor("*PosOscilate = bob {\n  sinVec = 0 10 0\n  cosVec = 5 0 0\n  speed = -2\n}\n");
    PXPropEx* placed = Prop(d, "pos = 100 0 0\n");
    PXPropEx* origin = Prop(d);
    PosOscilateProperty* bob = Property<PosOscilateProperty>(placed, "bob");
    // Seeded after both props exist and right before the first Update, because the phase is drawn
    // there.
    QERand_SetSeed(9);
    int seed = 9;
    // This local seed goes on mirroring the global generator. The placed prop draws once, so the
    // two draws predicted in the loop further down belong to the other prop.
    const float phase0 = QERand_Float(&seed, 0.0f, QE_TWO_PI);
    placed->Update();
    {
        PropertyContextHelper c(placed);
        EXPECT_EQ(bob->GetInstance()->start.x, 100.0f);
        EXPECT_EQ(bob->GetInstance()->phase, phase0);
    }
    const QEVector3 at = placed->GetPos();
    // The first frame uses the drawn phase before advancing it: cosVec scales the cosine along x
    // and sinVec the sine along y.
    EXPECT_NEAR(at.x, 100.0f + 5.0f * cosf(phase0), 0.01f);
    EXPECT_NEAR(at.y, 10.0f * sinf(phase0), 0.01f);
    placed->Update();
    {
        PropertyContextHelper c(placed);
        // A frame adds |-2| * 0.25 = 0.5, so the sign of the speed does not turn the swing round,
        // and fmodf keeps the phase within one turn.
        EXPECT_NEAR(bob->GetInstance()->phase, fmodf(phase0 + 0.5f, QE_TWO_PI), 1e-5f) << "|speed| per second";
    }
    // At the origin a zero start means "not started": the first frame draws
    // a phase and takes the origin again, the second draws once more and
    // takes the swung place, and from then on the phase only advances.
    for (int i = 0; i < 2; i++) {
        const float phase = QERand_Float(&seed, 0.0f, QE_TWO_PI);
        const QEVector3 before = origin->GetPos();
        origin->Update();
        PropertyContextHelper c(origin);
        EXPECT_EQ(bob->GetInstance()->phase, phase) << i;
        // On the first pass the start is the origin, on the second the x reached by the first
        // swing. That nonzero start is what stops further draws.
        EXPECT_EQ(bob->GetInstance()->start.x, before.x) << i;
    }
    EXPECT_NE(origin->GetPos().x, 0.0f);
    {
        PropertyContextHelper c(origin);
        const float phase = bob->GetInstance()->phase;
        const QEVector3 start = bob->GetInstance()->start;
        origin->Update();
        EXPECT_NEAR(bob->GetInstance()->phase, fmodf(phase + 0.5f, QE_TWO_PI), 1e-5f);
        EXPECT_EQ(bob->GetInstance()->start.x, start.x);
    }
    Send(placed, "bob", "Disable");
    // Disabling leaves the prop at the point it had reached and does not return it to its start.
    const QEVector3 still = placed->GetPos();
    placed->Update();
    EXPECT_EQ(placed->GetPos().x, still.x);
}

TEST_F(GamePropertiesTest, BonusSpawnerDropsByBehaviourOnlyOpals) {
    // Behaviour 1 gives one opal per command until spawnAmount is used up. Behaviour 2 gives the
    // whole amount on the first command and nothing later.
    PXPropExDescriptor* d = Descriptor("*BonusSpawner = bonus {\n  spawnType = 1\n  spawnAmount = 3\n"
                                       "  spawnBehaviour = 1\n}\n");
    PXPropEx* one = Prop(d, "pos = 0 0 50\n");
    PXPropEx* all = Prop(d, "spawnBehaviour = 2\n");
    PXPropEx* gems = Prop(d, "spawnType = 2\n");
    // Five commands against an amount of 3, so the last two must spawn nothing.
    for (int i = 0; i < 5; i++) {
        Send(one, "bonus", "spawn");
    }
    ASSERT_EQ(gSpawned.size(), 3u) << "one per spawn, none after the third";
    EXPECT_EQ(gSpawned[0].count, 1);
    EXPECT_EQ(gSpawned[0].pos.z, 50.0f);
    EXPECT_EQ(gSpawned[0].radius, 100.0f);
    // The first command yields a single spawn with a count of 3, and the second adds none, so the
    // total goes from 3 to 4.
    Send(all, "bonus", "spawn");
    Send(all, "bonus", "spawn");
    ASSERT_EQ(gSpawned.size(), 4u);
    EXPECT_EQ(gSpawned[3].count, 3);
    Send(gems, "bonus", "spawn");
    EXPECT_EQ(gSpawned.size(), 4u) << "spawnType 2 never spawns";
}

TEST_F(GamePropertiesTest, AmbientSoundExRampsAndIgnoresACommandWhileARampRuns) {
    PXPropExDescriptor* d = Descriptor("*AmbientSoundEx = hum {\n  volumeLower = 0.2\n  volumeAdjustTime = 1\n"
                                       "  pitchUpper = 2\n  pitchLower = 1\n  pitchAdjustTime = 0.5\n}\n");
    PXPropEx* p = Prop(d);
    AmbientSoundExProperty* hum = Property<AmbientSoundExProperty>(p, "hum");
    ASSERT_TRUE(hum);
    // Opened once for the whole test, since Command, Update and GetInstance are called on the
    // property directly and not through Send.
    PropertyContextHelper c(p);
    AmbientSoundExProperty::Instance* in = hum->GetInstance();
    EXPECT_EQ(in->volume, 1.0f);
    EXPECT_EQ(in->pitch, 2.0f);

    hum->Command(hum->ResolveCommand("raiseVolume"));
    // The two lowest flag bits tell of a running volume ramp and the next two, mask 12, of a pitch
    // ramp. With neither volume bit set, the command started nothing.
    EXPECT_EQ(in->base.flags & 3u, 0u) << "already at its upper value";
    // From 1 to 0.2 in 1 s is 0.8 * 0.25 = 0.2 a frame, which gives 0.6 after two frames and 0.2
    // after four.
    hum->Command(hum->ResolveCommand("lowerVolume"));
    hum->Update();
    hum->Update();
    EXPECT_NEAR(in->volume, 0.6f, 1e-5f) << "half way down";
    hum->Command(hum->ResolveCommand("raiseVolume"));
    EXPECT_EQ(in->base.flags & 3u, (u32)AmbientSoundExProperty::VOLUME_FALLING) << "ignored while falling";
    hum->Update();
    hum->Update();
    EXPECT_NEAR(in->volume, 0.2f, 1e-6f);
    EXPECT_EQ(in->base.flags & 3u, 0u) << "the ramp ended";
    hum->Command(hum->ResolveCommand("raiseVolume"));
    for (int i = 0; i < 4; i++) {
        hum->Update();
    }
    // The exact comparison requires the ramp to finish on its bound and not merely near it.
    EXPECT_EQ(in->volume, 1.0f);
    EXPECT_EQ(in->base.flags & 3u, 0u);

    hum->Command(hum->ResolveCommand("lowerPitch"));
    hum->Update();
    // Pitch falls from 2 to 1 in 0.5 s, so a frame takes off 0.5 and two frames complete the ramp.
    EXPECT_NEAR(in->pitch, 1.5f, 1e-6f);
    hum->Update();
    EXPECT_EQ(in->pitch, 1.0f);
    EXPECT_EQ(in->base.flags & 12u, 0u);
}

TEST_F(GamePropertiesTest, LightsMarkTheirDescriptorAndGiveNoLightWithoutRadius) {
    PXPropExDescriptor* d = Descriptor("*GameLight = lights {\n  color = 1 0.5 0\n}\n");
    PXPropEx* p = Prop(d, "lightRegionID = 0\npos = 1 2 3\n");
    // The property adds this bit to the descriptor's mask, so a search for lights can find the
    // descriptor without reading its properties.
    EXPECT_NE(d->searchMask & PROP_Light, 0u);
    GameLightProperty* light = property_cast<GameLightProperty*>(GameLightPropertyBase::FindFor(d));
    ASSERT_TRUE(light);
    PropertyContextHelper c(p);
    EXPECT_EQ(light->GetRadius(), 0.0f) << "no radius, no light";
    EXPECT_EQ(light->GetColor().y, 0.5f);
    // The ini gives three components, and the fourth is filled in as 1.
    EXPECT_EQ(light->GetColor().w, 1.0f);
    EXPECT_EQ(light->GetPos().z, 3.0f) << "from localToWorld";
    EXPECT_EQ(light->GetRegionProp(), nullptr) << "region 0 is none";

    PXPropExDescriptor* d2 = Descriptor("*GameLight2 = lights\n");
    // Here the colour, radius and position all come from the placement, while the first light took
    // its colour from the descriptor.
    PXPropEx* p2 = Prop(d2, "pos = 4 5 6\ncolor = 0 1 0\nradius = 300\nlightRegionID = 0\n");
    GameLight2Property* l2 = property_cast<GameLight2Property*>(GameLightPropertyBase::FindFor(d2));
    ASSERT_TRUE(l2);
    // Opened inside the scope of the first context, so from here the property calls concern p2.
    PropertyContextHelper c2(p2);
    EXPECT_EQ(l2->GetRadius(), 300.0f);
    EXPECT_EQ(l2->GetPos().y, 5.0f);
    EXPECT_EQ(l2->GetColor().y, 1.0f);
    EXPECT_EQ(l2->GetRegionProp(), nullptr);
}

TEST_F(GamePropertiesTest, AnimDrawFollowsTheWeightsAndRepeatsOnlyTheHeaviest) {
    PXPropExDescriptor* d = Descriptor("*Anim = idle {\n  AnimNames {\n    look = 1\n    stand = 3\n  }\n}\n");
    AnimProperty* anim = property_cast<AnimProperty*>(d->propertySet.Find("idle"));
    ASSERT_TRUE(anim);
    ASSERT_EQ(anim->count, 2);
    // "stand" has the larger weight and index 1. The weights add up to 1 + 3 = 4, which is the
    // upper end of the draw.
    EXPECT_EQ(anim->heaviest, 1);
    EXPECT_EQ(anim->weightSum, 4.0f);
    // The draw by hand: the first entry whose weight is at least r.
    auto pick = [](float r) { return r <= 1.0f ? 0 : 1; };
    for (int seed = 1; seed < 40; seed++) {
        int s = seed;
        // Two numbers are taken ahead from a private seed, because the draw may need a second one
        // when the first repeats the lighter entry.
        const int first = pick(QERand_Float(&s, 0.0f, 4.0f));
        const int second = pick(QERand_Float(&s, 0.0f, 4.0f));
        QERand_SetSeed(seed);
        EXPECT_EQ(anim->Draw(1), first) << "the heaviest may repeat at once; seed " << seed;
        // The seed is set again so that this call starts from the same numbers as the one above.
        QERand_SetSeed(seed);
        // The argument is the entry played last. If 0 comes up again after 0, a second number is
        // drawn and its result stands, even when that is 0 once more.
        EXPECT_EQ(anim->Draw(0), first == 0 ? second : 1) << "the lighter one draws again; seed " << seed;
    }
}

TEST_F(GamePropertiesTest, RangFiltersNeedTheAbilityAtTheLevel) {
    RadizuStoneAbility fire1 = {}, fire2 = {}, ice = {};
    // A stone's flags hold the ability bit and, in the low bits, its level: 0x8 | 2 is ability 0x8
    // at level 2.
    fire1.flags = 0x8 | 1;
    fire2.flags = 0x8 | 2;
    ice.flags = 0x10 | 3;
    RadizuStoneCollection kind = {};
    kind.slotCount = 1;
    kind.slots[0] = &fire1;
    // The kind also keeps a summary of ability bits. It stays 0x8 for both fire stones, so the
    // level has to come from the stone itself.
    kind.currentAbilities = 0x8;
    const s32 fireAtTwo = 0x8 | 2;
    EXPECT_FALSE(RangKind_HasFilter(&kind, fireAtTwo)) << "fire level 1";
    kind.slots[0] = &fire2;
    EXPECT_TRUE(RangKind_HasFilter(&kind, fireAtTwo));
    kind.slots[0] = &ice;
    // The summary must follow the stone in the slot. This stone's level is 3, but a high level
    // does not make up for the wrong ability.
    kind.currentAbilities = 0x10;
    EXPECT_FALSE(RangKind_HasFilter(&kind, fireAtTwo));
    EXPECT_FALSE(RangKind_HasFilter(nullptr, 0x8));
}

TEST_F(GamePropertiesTest, MessageHandlerWithoutMessageAnswersTheMessageNamedLikeItself) {
    PXPropExDescriptor* d = Descriptor("*Probe = rec\n*MessageHandler = FunctionOn {\n  script = rec x\n}\n");
    PXPropEx* p = Prop(d);
    const int functionOn = globalMessageMap.GetIdFromString("FunctionOn");
    ASSERT_NE(functionOn, 0);
    // The neighbouring id is sent first to show that the handler compares the id and does not
    // answer every message.
    p->SimpleMessage(functionOn + 1);
    EXPECT_TRUE(ProbeProperty::log.empty());
    p->SimpleMessage(functionOn);
    EXPECT_EQ(ProbeProperty::log, std::vector<std::string>{"rec 7"});
}

TEST_F(GamePropertiesTest, BroadcasterSendsEveryFrameOnlyWithARadiusAndOnSendAlways) {
    BroadcastScene scene;
    QESceneManagerInit init = {};
    // The scene is set up before the prop runs, so that the property's broadcasts arrive in this
    // recording object.
    scene.Init(&init);
    PXPropExDescriptor* d = Descriptor("*MessageBroadcaster = near {\n  MessageID = FunctionOn\n  Radius = 300\n"
                                       "  MessageMask = Hero\n}\n*MessageBroadcaster = still {\n"
                                       "  MessageID = FunctionOff\n}\n");
    PXPropEx* p = Prop(d, "pos = 10 20 30\n");
    Run(p, 3);
    // Three frames give three messages, all from "near". "still" has no radius, so it waits for an
    // explicit command.
    ASSERT_EQ(scene.sent.size(), 3u) << "one a frame with a radius; none without";
    const Broadcast& b = scene.sent[0];
    EXPECT_EQ(b.id, globalMessageMap.GetIdFromString("FunctionOn"));
    EXPECT_EQ(b.mask, (u32)PROP_Hero);
    EXPECT_FALSE(b.bStatic);
    EXPECT_EQ(b.centre.z, 30.0f);
    EXPECT_EQ(b.range, 300.0f);
    EXPECT_TRUE(b.bRange);

    Send(p, "near", "Deactivate");
    Send(p, "still", "Deactivate");
    Run(p, 3);
    EXPECT_EQ(scene.sent.size(), 3u);
    // Send works although the property was deactivated just above; the active flag governs the
    // broadcasts made frame by frame.
    Send(p, "still", "Send"); // whatever the active flag
    ASSERT_EQ(scene.sent.size(), 4u);
    EXPECT_EQ(scene.sent[3].id, globalMessageMap.GetIdFromString("FunctionOff"));
    EXPECT_EQ(scene.sent[3].range, 0.0f);
    Send(p, "near", "Activate");
    Run(p, 1);
    // Three from the first frames, one from Send and one from the frame after Activate make five.
    EXPECT_EQ(scene.sent.size(), 5u);
    scene.Deinit();
}

TEST_F(GamePropertiesTest, EventMessageSendsThePlacementsEventWithTheOwnerAsSender) {
    QESceneManager::PropResolver_Init();
    Listener target;
    target.id = 2;
    target.chunkIndex = -1;
    // The event names its target by id, so the listener has to be known to the resolver before the
    // message is sent.
    QESceneManager::PropResolver_Add(&target, "target");
    PXPropExDescriptor* d = Descriptor("*EventMessage = go\n");
    // The block in the placement bears the property's own name, which is how the property
    // recognises the line as its event.
    PXPropEx* p = Prop(d, "go {\n  event {\n    message = FunctionOn\n    targetID = 2\n  }\n}\n");
    PXPropEx* silent = Prop(d);
    Send(silent, "go", "Send");
    EXPECT_TRUE(target.ids.empty()) << "a placement without the line sends nothing";
    Send(p, "go", "Send");
    Send(p, "go", "Send");
    EXPECT_EQ(target.ids, (std::vector<int>{268, 268}));
    QESceneManager::PropResolver_Deinit();
}

TEST_F(GamePropertiesTest, PropAttachmentCommandsAreMessagesToTheAttachedProp) {
    PXPropExDescriptor* d = Descriptor("*PropAttachment = lid\n");
    PXPropEx* p = Prop(d);
    PropAttachmentProperty* lid = Property<PropAttachmentProperty>(p, "lid");
    ASSERT_TRUE(lid);
    // Commands are looked up among the message names, so the resolved command is the message id
    // itself and an unknown name gives 0.
    EXPECT_EQ(lid->ResolveCommand("FunctionOff"), 267);
    EXPECT_EQ(lid->ResolveCommand("NoSuchMessage"), 0);
    PropertyContextHelper c(p);
    lid->Command(267); // nothing attached yet
    // The instance data begins with the attached prop's pointer, so the test writes it directly
    // instead of loading an attachment. It is set back to null at the end because this listener is
    // a local, gone before TearDown destroys the prop.
    Listener attached;
    *(QEProp**)lid->GetInstanceData() = &attached;
    lid->Command(267);
    // Command 0 comes from an unknown name and must not be passed on, so the listener ends up with
    // a single message.
    lid->Command(0);
    EXPECT_EQ(attached.ids, std::vector<int>{267});
    *(QEProp**)lid->GetInstanceData() = nullptr;
}

TEST_F(GamePropertiesTest, MapDotsFollowTheirPropAndJoinTheMapFirstOrLast) {
    // The dot type has to be registered before the first prop is made, because the property
    // creates its dot while the prop is loading.
    UIObjectDescriptor::Register(&TestMapDot::descriptor);
    UIObject_MenuStringsInit(256); // the dots' texture names are interned
    PXPropExDescriptor* first = Descriptor("*MapDot = dot {\n  colour = 1 0 0 0.5\n  material = dotmat\n"
                                           "  upperUV = 0.25 0.5\n}\n");
    PXPropExDescriptor* last = Descriptor("*MapDot = dot {\n  bAddLast = true\n}\n");
    // The first dot gives {a}, b goes to the end for {a, b}, and c goes to the front for {c, a,
    // b}.
    PXPropEx* a = Prop(first);
    PXPropEx* b = Prop(last);
    PXPropEx* c = Prop(first);
    ASSERT_EQ(gMap.props, (std::vector<QEProp*>{a, b, c}));
    MapDotProperty* dot = Property<MapDotProperty>(a, "dot");
    UIObject* da;
    UIObject* db;
    UIObject* dc;
    {
        // a and c share one property, so the context alone decides whose dot GetDot returns. The
        // scope closes it before the next prop's is opened.
        PropertyContextHelper h(a);
        da = dot->GetDot();
    }
    {
        PropertyContextHelper h(b);
        db = Property<MapDotProperty>(b, "dot")->GetDot();
    }
    {
        PropertyContextHelper h(c);
        dc = dot->GetDot();
    }
    EXPECT_EQ(gMap.dots, (std::vector<UIObject*>{dc, da, db})) << "the last-added one stays at the end";
    ASSERT_TRUE(TestMapDot::descriptor.IsTypeOf(da));
    const TestMapDot* image = static_cast<const TestMapDot*>(da);
    EXPECT_STREQ(image->textureName, "dotmat");
    // upperUV sets the left and top texture coordinates; the right edge keeps its default of 1.
    EXPECT_EQ(image->uLeft, 0.25f);
    EXPECT_EQ(image->vTop, 0.5f);
    EXPECT_EQ(image->uRight, 1.0f);
    EXPECT_EQ(da->attributes.width, 16.0f);
    EXPECT_EQ(da->attributes.flags, 59u);
    EXPECT_EQ(da->attributes.alignment, 5);
    EXPECT_EQ(da->attributes.colour.w, 0.5f);

    // One prop is destroyed by hand to see its dot leave the map while the other two stay in
    // order.
    a->Deinit();
    a->PXPropEx::~PXPropEx();
    ::operator delete(a, __FILE__, __LINE__);
    // The prop is already gone, so its pointer, the first in the vector, must not be left for
    // DestroyAll to destroy again.
    props.erase(props.begin());
    EXPECT_EQ(gMap.dots, (std::vector<UIObject*>{dc, db}));
    EXPECT_EQ(gMap.removed, 1);
    DestroyAll(); // the props before their strings
    UIObject_MenuStringsDeinit();
}

TEST_F(GamePropertiesTest, PositionalEmitterBurstsAtTheSharedSpawnPosition) {
    PXPropExDescriptor* d = Descriptor("*PositionalParticleEmitter = sparks\n");
    PXPropEx* p = Prop(d, "pos = 5 6 7\n");
    PositionalParticleEmitterProperty* sparks = Property<PositionalParticleEmitterProperty>(p, "sparks");
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->spawnPosition.y, 6.0f) << "the matrix's translation at resolve";
    // The position is a member of the shared property, so setting it replaces the one taken from
    // the prop's matrix at resolve.
    sparks->SetSpawnPostion(QEVector(1.0f, 2.0f, 3.0f));
    Send(p, "sparks", "Burst");
    PropertyContextHelper c(p);
    PXParticleEmitter* e = sparks->GetEmitter();
    // The emitter holds the address of the shared position and not a copy, so a later change of
    // the position reaches it too.
    EXPECT_EQ(e->pPosition, &sparks->spawnPosition);
    EXPECT_EQ(e->pMatrix, p->pLocalToWorld);
}

TEST_F(GamePropertiesTest, AttackTargetsRegisterByAreaAndAnswerEveryRequest) {
    PXPropExDescriptor* circle = Descriptor("*Probe = rec\n*AttackRequest = target {\n  AttackAreaType = 0\n"
                                            "  Radius = 40\n  Priority = 3\n  script = rec x\n}\n");
    // UseXAxis stands on both sides of AttackAreaType = 1, the setting that gives the property its
    // line data. The flag has to end up as 1 in that data.
    PXPropExDescriptor* line = Descriptor("*AttackRequest = wall {\n  UseXAxis = true\n  AttackAreaType = 1\n"
                                          "  UseXAxis = true\n  LengthOfLine = 250\n}\n");
    PXPropEx* c = Prop(circle, "pos = 0 0 100\n");
    PXPropEx* l = Prop(line);
    AttackRequestProperty* target = Property<AttackRequestProperty>(c, "target");
    AttackRequestProperty* wall = Property<AttackRequestProperty>(l, "wall");
    ASSERT_TRUE(target && wall);
    EXPECT_EQ(target->line, nullptr) << "a circle has no line data";
    ASSERT_TRUE(wall->line);
    EXPECT_EQ(wall->line->bUseXAxis, 1);
    EXPECT_EQ(wall->line->length, 250.0f);

    // A request is answered before activation too; the script runs each time.
    Listener asker;
    // The message carries the prop that asks, and the target sends its reply straight to that prop
    // without going through the manager.
    SendAttackRequestMsg ask;
    ask.id = MSG_SEND_ATTACK_REQUEST;
    ask.word = 0;
    ask.pProp = &asker;
    c->Message(&ask);
    ASSERT_EQ(asker.ids, std::vector<int>{AttackRequestMsg::MSG_ID});
    EXPECT_EQ(asker.request.pTarget, c);
    EXPECT_EQ(asker.request.pos.y, 20.0f) << "half the radius up";
    EXPECT_EQ(asker.request.pos.z, 100.0f);
    EXPECT_EQ(asker.request.radius, 40.0f);
    EXPECT_EQ(asker.request.priority, 3);
    EXPECT_EQ(ProbeProperty::log, std::vector<std::string>{"rec 7"});

    Send(c, "target", "Activate");
    Send(l, "wall", "Activate");
    EXPECT_EQ(ProbeProperty::log.size(), 2u) << "activation runs the script";
    // pKeys and objects share their indexes, so the slot found by the prop's address gives access
    // to the matching object.
    int slotC = -1, slotL = -1;
    for (int i = 0; i < AttackManager::MAX_SLOTS; i++) {
        slotC = gAttackManager.pKeys[i] == c ? i : slotC;
        slotL = gAttackManager.pKeys[i] == l ? i : slotL;
    }
    ASSERT_GE(slotC, 0);
    ASSERT_GE(slotL, 0);
    // A point target's slot refers to its own copy of the priority, but a line target's slot
    // points into the property. The property must therefore give up the slot before it goes away.
    EXPECT_EQ(gAttackManager.objects[slotC].pData, &gAttackManager.objects[slotC].priority);
    EXPECT_EQ(gAttackManager.objects[slotC].priority, 3);
    EXPECT_EQ(gAttackManager.objects[slotL].pData, wall->line);
    EXPECT_EQ(wall->line->length, 250.0f) << "the data's length stands";

    // Every frame the target tells the manager where it is.
    c->Update();
    const AttackRequestInfo& info = gAttackManager.objects[slotC].info;
    EXPECT_EQ(info.pos.z, 100.0f);
    // The manager is told 80, twice the configured radius, while the direct reply above carried
    // the plain 40.
    EXPECT_EQ(info.radius, 80.0f);
    EXPECT_FALSE(info.flags[0] || info.flags[1] || info.flags[2]);
    EXPECT_TRUE(info.flags[3] && info.flags[4]);

    Send(c, "target", "Deactivate");
    EXPECT_EQ(gAttackManager.pKeys[slotC], nullptr);
    // Deactivation frees the slot but does not silence the property; it still answers a direct
    // request.
    c->Message(&ask);
    EXPECT_EQ(asker.ids.size(), 2u);
    // Going away deactivates.
    l->Deinit();
    EXPECT_EQ(gAttackManager.pKeys[slotL], nullptr);
    l->PXPropEx::~PXPropEx();
    ::operator delete(l, __FILE__, __LINE__);
    // The line's prop was created second, so index 1 is its entry, which has to go now that the
    // prop is destroyed.
    props.erase(props.begin() + 1);
}

TEST_F(GamePropertiesTest, CollisionSphereSwitchesTheCollisionInfoAndFollowsALooseOrigin) {
    PXPropExDescriptor* d = Descriptor("*LooseOrigin = spot\n*CollisionSphere = ball {\n  origin = spot\n"
                                       "  YOffset = 5\n}\n*CollisionSphere = body {\n  CollisionRadius = 0\n}\n");
    LooseOriginProperty::Where() = QEVector(1.0f, 2.0f, 3.0f);
    PXPropEx* p = Prop(d);
    CollisionSphereProperty* ball = Property<CollisionSphereProperty>(p, "ball");
    CollisionSphereProperty* body = Property<CollisionSphereProperty>(p, "body");
    ASSERT_TRUE(ball && body);
    EXPECT_EQ(p->collisionInfo.handle, nullptr) << "radius 0 adds no sphere";
    {
        PropertyContextHelper c(p);
        EXPECT_EQ(ball->GetInstance()->info, &p->collisionInfo);
        EXPECT_EQ(ball->GetInstance()->pos.z, 3.0f) << "taken at resolve";
        // A sphere on the matrix does not use the copied position, so it stays at zero.
        EXPECT_EQ(body->GetInstance()->pos.z, 0.0f) << "localToWorld keeps its own position";
    }
    // The origin offers no reference to follow, so the sphere has to copy the new place again in
    // Update.
    LooseOriginProperty::Where() = QEVector(-4.0f, 0.0f, 9.0f);
    p->Update();
    {
        PropertyContextHelper c(p);
        EXPECT_EQ(ball->GetInstance()->pos.x, -4.0f);
        EXPECT_EQ(ball->GetInstance()->pos.z, 9.0f);
    }
    // Both spheres switch the collision info of the same prop, so one can turn off what the other
    // turns on, and the last command counts.
    Send(p, "ball", "Deactivate");
    EXPECT_EQ(p->collisionInfo.enabled, 0);
    Send(p, "body", "Activate");
    EXPECT_EQ(p->collisionInfo.enabled, 1);
}

TEST_F(GamePropertiesTest, RangHitsPassTheFiltersOfHandlerAndPlacement) {
    RadizuStoneAbility fire1 = {}, fire2 = {}, ice = {};
    fire1.flags = 0x8 | 1;
    fire2.flags = 0x8 | 2;
    ice.flags = 0x10 | 1;
    RadizuStoneCollection kind = {};
    kind.slotCount = 1;
    // The scripts "x" and "xx" both log 7, so the test counts the entries and does not tell the
    // handlers apart by text.
    PXPropExDescriptor* d = Descriptor("*Probe = rec\n*RangHitHandler = any {\n  script = rec x\n}\n"
                                       "*RangHitHandler = hot {\n  rangType = fire level2\n  script = rec xx\n}\n"
                                       "*RangHitInstance = hit\n");
    QESceneManager::PropResolver_Init();
    Listener target;
    target.id = 3;
    target.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&target, "target");
    const std::string onHit = "  onBoomerangHit {\n    event {\n      message = FunctionOn\n      targetID = 3\n"
                              "    }\n  }\n";
    PXPropEx* open = Prop(d, "hit {\n" + onHit + "}\n");
    // Filters sit in places 2 and 4 with 1 and 3 left out, so gaps must be allowed. One match is
    // enough: ice at level 1 passes by the first filter, fire at level 2 by the second, and fire
    // at level 1 by neither.
    PXPropEx* picky = Prop(d, "hit {\n" + onHit + "  rangType2 {\n    ability = ice\n    level = level1\n  }\n"
                                  "  rangType4 {\n    ability = fire\n    level = level2\n  }\n}\n");
    const struct {
        RadizuStoneAbility* stone; // null: a kind without stones
        int handlerRuns;           // "any" always, "hot" only with fire at level 2
        bool bPickyHit;
    } kCases[] = {
        {nullptr, 1, false},
        {&fire1, 1, false},
        {&fire2, 2, true},
        {&ice, 1, true},
    };
    for (const auto& k : kCases) {
        kind.slots[0] = k.stone;
        // The summary bits are kept in step with the stone in the slot, because the filter check
        // reads both.
        kind.currentAbilities = k.stone ? k.stone->flags & STONE_ABILITY_MASK : 0;
        gStones = k.stone ? &kind : nullptr;
        ProbeProperty::log.clear();
        target.ids.clear();
        QEMessage hit = {MSG_BOOMERANG};
        open->Message(&hit);
        // Checked before the second prop gets the message, since its handlers write to the same
        // log.
        EXPECT_EQ((int)ProbeProperty::log.size(), k.handlerRuns) << (k.stone ? k.stone->flags : 0);
        EXPECT_EQ(target.ids.size(), 1u) << "a placement without filters takes every boomerang";
        picky->Message(&hit);
        // The first prop's event has already added one id, so a hit on the second brings the count
        // to 2.
        EXPECT_EQ(target.ids.size(), k.bPickyHit ? 2u : 1u) << (k.stone ? k.stone->flags : 0);
    }
    QESceneManager::PropResolver_Deinit();
}

TEST_F(GamePropertiesTest, RangVisibilityShowsThePropOnlyToAKindWithASetsFilter) {
    WatchingHero hero;
    gb.pHeroInterface = &hero;
    RadizuStoneAbility fire = {}, ice = {};
    fire.flags = 0x8 | 1;
    ice.flags = 0x10 | 2;
    RadizuStoneCollection kind = {};
    kind.slotCount = 1;
    // The first set accepts fire in either view. The second asks for ice at level 2 and leaves the
    // view setting out, which makes it first person only.
    const char* const kSets = "*PXMaterialAlias = look\n*RangVisibility = seen {\n  aliasMatName = look\n"
                              "  set {\n    rangType = fire\n    bFirstPerson = false\n  }\n"
                              "  set {\n    rangType = ice level2\n  }\n}\n";
    PXPropExDescriptor* withSets = Descriptor(kSets);
    PXPropExDescriptor* none = Descriptor("*PXMaterialAlias = look\n*RangVisibility = seen {\n"
                                          "  aliasMatName = look\n}\n");
    RangVisibilityProperty* seen = property_cast<RangVisibilityProperty*>(withSets->propertySet.Find("seen"));
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->setCount, 2);
    EXPECT_EQ(seen->sets[0].bFirstPersonOnly, 0);
    EXPECT_EQ(seen->sets[1].bFirstPersonOnly, 1) << "first person only by default";
    PXPropEx* p = Prop(withSets);
    PXPropEx* q = Prop(none);
    PXMaterialAliasProperty* look = property_cast<PXMaterialAliasProperty*>(withSets->propertySet.Find("look"));
    // Reads the shown state from the instance data and checks that the material alias is switched
    // along with it. Both properties belong to withSets, so the helper is meant for p alone.
    auto shown = [&](PXPropEx* prop) {
        PropertyContextHelper c(prop);
        EXPECT_EQ(look->CheckFlag(PXMaterialAliasProperty::FLAG_ACTIVE), *seen->GetInstanceData() != 0);
        return *seen->GetInstanceData() != 0;
    };
    EXPECT_FALSE(shown(p)) << "hidden from the start";
    const struct {
        RadizuStoneAbility* stone;
        bool bFirstPerson;
        bool bShown;
    } kCases[] = {
        {nullptr, true, false}, {&fire, false, true}, {&ice, false, false},
        {&ice, true, true},     {nullptr, false, false}, {&fire, true, true},
    };
    for (const auto& k : kCases) {
        kind.slots[0] = k.stone;
        kind.currentAbilities = k.stone ? k.stone->flags & STONE_ABILITY_MASK : 0;
        gStones = k.stone ? &kind : nullptr;
        gFirstPerson = k.bFirstPerson;
        hero.near.clear();
        p->Update();
        q->Update();
        EXPECT_EQ(shown(p), k.bShown) << (k.stone ? k.stone->flags : 0) << " " << k.bFirstPerson;
        // The hero is told about both props even when they are hidden, and about q although it has
        // no sets at all.
        EXPECT_EQ(hero.near, (std::vector<QEProp*>{p, q})) << "the hero hears of both every frame";
        // q comes from the other descriptor, so its state is read through that descriptor's own
        // property and not through `seen`.
        PropertyContextHelper c(q);
        EXPECT_EQ(*property_cast<RangVisibilityProperty*>(none->propertySet.Find("seen"))->GetInstanceData(), 0)
            << "no sets: never shown";
    }
}

} // namespace
