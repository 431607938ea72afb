// Trigger props over a hero stand-in whose state the test sets: events
// queued while the hero is dying and delivered in order, switched-off
// triggers dropping them, once-only entries beside the caption and the
// exclamation, action input (fresh presses only, the action-consumed flag,
// targetID triggers never acting), the active list (exits out of update
// range, one update a frame, no re-link cycle), the time-attack box and the
// accelerator box.
#include "game/props/mission/TriggerProp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "framework/PXPath.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/WorkingChunkDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Answers the triggers' questions about the hero from plain public fields, so a test can change
// one condition between two frames. The defaults describe a live hero with input, and a test names
// just the state it departs from.
class TestHero : public HeroDouble {
public:
    bool IsActive() override { return bActive; }
    bool IsInputActive() override { return bInput; }
    bool IsDieing() override { return bDying; }
    // The 55 returns as the last number of "exclaim 16 55" in the log, which shows that a trigger
    // passes the hero's own offset on to the exclamation.
    float GetExclamationYOffset() override { return 55.0f; }
    bool bActive = true;
    bool bInput = true;
    bool bDying = false;
};

// Records the named events it receives, in order, as "<name>@<id>".
std::vector<std::string> gLog;

// A target for trigger events. Named events go into gLog, the same list the service hooks write
// to, so a test can check the order of events against captions and exclamations. Force messages
// are counted apart from it.
class Receiver : public QEProp {
public:
    void Message(QEMessage* m) override {
        // A push comes every frame while a target is inside, so it returns before the log. Only
        // the latest force and position are kept; pushes tells how many came.
        if (m->id == MSG_APPLY_FORCE) {
            ApplyForceMsg* f = static_cast<ApplyForceMsg*>(m);
            force = f->force;
            at = f->position;
            pushes++;
            return;
        }
        // An id without a name gives null here, and building a std::string from null is undefined,
        // hence the "?".
        const char* name = globalMessageMap.GetString(m->id);
        gLog.push_back(std::string(name ? name : "?") + "@" + std::to_string(id));
    }
    QEVector3 force = {};
    QEVector3 at = {};
    int pushes = 0;
};

// Builds one event block as ini text: Events("Open field", ...) style calls put the field name
// first, then a nested event with its message and target id. The closing newline lets blocks be
// joined with + and appended to kSphere.
std::string Events(const char* field, const char* message, int target) {
    return std::string(field) + " {\n  event {\n    message = " + message + "\n    targetID = " +
           std::to_string(target) + "\n  }\n}\n";
}

// With radius 100 around the origin, HeroAt(0) is inside and HeroAt(-500) well outside. It ends in
// a newline so that further fields can follow directly.
const std::string kSphere = "pos = 0 0 0\nsphere {\n  radius = 100\n}\n";

// A test places triggers from ini text, moves the hero, runs frames and compares gLog. Events
// travel from a trigger through the prop resolver to a receiver, which logs them; captions and
// exclamations arrive through the service hooks.
class TriggerPropTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from fresh globals, then points them at members of this fixture. TearDown
        // replaces them again, since those pointers would otherwise outlive the fixture.
        gb = GameGlobals();
        gb.pHeroInterface = &hero;
        gb.pInputRegistry = &registry;
        gb.pScreenMask = nullptr;
        gTriggerPropServices = {};
        // The hooks capture nothing, so they report through the file-level gLog rather than a
        // fixture member.
        gTriggerPropServices.ExclamationSpawn = [](int kind, QEVector3*, float y) {
            gLog.push_back("exclaim " + std::to_string(kind) + " " + std::to_string((int)y));
        };
        gTriggerPropServices.ExclamationStop = [](QEVector3*, bool fade) {
            gLog.push_back(fade ? "unexclaim fade" : "unexclaim now");
        };
        gTriggerPropServices.LocationSetTextID = [](int t) { gLog.push_back("caption " + std::to_string(t)); };
        gLog.clear();
        QESceneManager::PropResolver_Init();
        for (int i = 0; i < 3; i++) {
            // Ids run from 1 to 3, so target n in an event reaches receivers[n - 1] and shows in
            // the log as "@n".
            receivers[i].id = i + 1;
            receivers[i].chunkIndex = -1;
            QESceneManager::PropResolver_Add(&receivers[i], "receiver");
        }
        loading.Start();
        desc.Init();
        noListDesc.Init();
        input.Init(INPUT_PAD0);
        controller.Init(hero.GetProp(), &input, &registry);
        // Outside kSphere, so a test that runs a first frame here has an outside position to enter
        // from.
        HeroAt(-500.0f);
    }
    void TearDown() override {
        // The trigger lists are static and outlast the objects. Each trigger has to unlink itself
        // before clear() frees it, or a list head would point at freed memory.
        for (auto& t : triggers) {
            t->Deinit();
        }
        triggers.clear();
        EXPECT_EQ(TriggerProp::pFirstTrigger, nullptr) << "every trigger leaves the list at Deinit";
        EXPECT_EQ(TriggerProp::pFirstActiveTrigger, nullptr);
        // Runs after the two checks, so that they see the lists as Deinit left them.
        TriggerProp::ClearStatics();
        loading.Stop();
        QESceneManager::PropResolver_Deinit();
        gTriggerPropServices = {};
        gb = GameGlobals();
    }

    // Builds a trigger in the engine's order: descriptor, Init, each line, LoadDone, Resolve,
    // Reset. The fixture owns both the ini and the trigger; the returned pointer is valid until
    // the trigger is removed from the triggers vector. Without a descriptor argument it uses the
    // shared desc.
    template <class T> T* Place(const std::string& lines, QEPropDescriptor* d = nullptr) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(lines);
        auto t = std::make_unique<T>();
        t->pDescriptor = d ? d : &desc;
        t->Init();
        for (QEIniLine* l = inis.back()->ini.GetFirstLine(); l; l = inis.back()->ini.GetNextLine(l)) {
            t->LoadLine(l);
        }
        t->LoadDone();
        // Targets are looked up while Place runs, so a test that uses an extra prop, such as the
        // glider, adds it to the prop resolver before calling Place.
        t->Resolve();
        t->Reset();
        T* raw = t.get();
        triggers.push_back(std::move(t));
        return raw;
    }
    void HeroAt(float x) { hero.matrix.SetTranslation(QEVector(x, 0.0f, 0.0f)); }
    // One frame: the clock, the input walk, the triggers (all, or those
    // the engine would update), then the active list.
    void Frame(const std::vector<TriggerProp*>& updated) {
        // Time moves before any trigger runs, so each frame has its own time stamp; the active
        // list test compares lastUpdateTime across two frames.
        gb.gameTime += 1.0f / 30.0f;
        // An action taken in one frame must not block the next, so the flag is cleared before the
        // triggers run and can still be read after the frame.
        gb.bTriggerActed = false;
        // The old value is saved before the new one is written. A new press then reads 0 to 1 for
        // one frame and a held one 1 to 1; in the other order the two would be equal and no press
        // would look fresh.
        input.prevControls[4] = input.controls[4];
        input.controls[4] = bPress ? 1.0f : 0.0f;
        registry.Update();
        for (TriggerProp* t : updated) {
            t->Update();
        }
        // Runs after the direct updates, so a trigger in both places has had its update by now and
        // must not get a second one. With an empty vector this is the sole source of updates.
        TriggerProp::UpdateActiveList();
    }
    // Updates the triggers in the order they were placed, which decides who comes first when two
    // want the same action.
    void Frame() {
        std::vector<TriggerProp*> all;
        for (auto& t : triggers) {
            all.push_back(t.get());
        }
        Frame(all);
    }
    // Delivers the message at once, outside any frame, so its effect on a queue shows at the next
    // Frame.
    void Send(QEProp* p, const char* name) {
        QEMessage m = {};
        m.id = globalMessageMap.GetIdFromString(name);
        p->Message(&m);
    }

    TestHero hero;
    InputRegistry registry;
    PXInput input;
    InputController controller;
    bool bPress = false;
    Receiver receivers[3];
    WorkingChunkDouble loading;
    TriggerPropDescriptor desc;
    TriggerNoActiveListDescriptor noListDesc;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<TriggerProp>> triggers;
};

using Log = std::vector<std::string>;

TEST_F(TriggerPropTest, AnEnterAndExitWhileTheHeroIsDyingArriveEnterFirstOnceItIsBack) {
    Place<TriggerSphereProp>(kSphere + Events("OnEnter", "FunctionOn", 1) + Events("OnExit", "FunctionOff", 1));
    Frame();
    // Enter and exit both happen during the dying state, so two events wait together and their
    // order can be checked at delivery.
    hero.bDying = true;
    HeroAt(0.0f);
    Frame();
    HeroAt(-500.0f);
    Frame();
    Frame();
    EXPECT_EQ(gLog, Log{}) << "nothing while the hero is dying";
    hero.bDying = false;
    // Dying ends but inactivity begins in the same step, which shows that either state alone holds
    // the queue back.
    hero.bActive = false;
    Frame();
    EXPECT_EQ(gLog, Log{}) << "nor while it is inactive";
    hero.bActive = true;
    Frame();
    EXPECT_EQ(gLog, (Log{"FunctionOn@1", "FunctionOff@1"}));
    Frame();
    EXPECT_EQ(gLog.size(), 2u) << "delivered once";
}

TEST_F(TriggerPropTest, SwitchingTheTriggerOffDropsWhatWasQueued) {
    // Both messages must drop the queue. Each pass places its own trigger and removes it at the
    // end, so the passes do not share one.
    for (const char* off : {"FunctionOff", "Disable"}) {
        gLog.clear();
        TriggerSphereProp* t = Place<TriggerSphereProp>(kSphere + Events("OnEnter", "FunctionOn", 1));
        HeroAt(-500.0f);
        Frame();
        hero.bDying = true;
        HeroAt(0.0f);
        Frame();
        // Proves that an enter was really waiting; without it the zero below would show nothing.
        EXPECT_EQ(t->queuedEvents, TriggerProp::QUEUED_ENTER) << off;
        Send(t, off);
        Frame();
        EXPECT_EQ(t->queuedEvents, 0) << off;
        hero.bDying = false;
        // Switched on again with the hero still at 0, inside the sphere. An enter needs a
        // crossing, so the log stays empty.
        Send(t, "FunctionOn");
        Frame();
        Frame();
        EXPECT_EQ(gLog, Log{}) << off << ": the dropped enter never arrives, the hero never re-entered";
        // Unlinks the trigger before pop_back frees it, and leaves nothing for TearDown to deinit
        // twice.
        t->Deinit();
        triggers.pop_back();
        hero.bDying = false;
    }
}

TEST_F(TriggerPropTest, EnterOnceOnlyFiresOnceButTheCaptionAndExclamationComeEveryTime) {
    TriggerSphereProp* t = Place<TriggerSphereProp>(kSphere + "textID = 7\nbEnterOnceOnly = true\nbExclaim = true\n" +
                                                    Events("OnEnter", "Spawn", 2));
    // Two visits. The first logs four lines and the second three, because just the "Spawn@2" event
    // is used up.
    for (int i = 0; i < 2; i++) {
        HeroAt(0.0f);
        Frame();
        HeroAt(-500.0f);
        Frame();
    }
    EXPECT_EQ(gLog, (Log{"exclaim 16 55", "Spawn@2", "caption 7", "unexclaim fade", "exclaim 16 55", "caption 7",
                         "unexclaim fade"}));
    gLog.clear();
    // The hero is outside at this point, so the next move to 0 is a true entry and the event can
    // fire again.
    t->Reset();
    HeroAt(0.0f);
    Frame();
    EXPECT_EQ(gLog, (Log{"exclaim 16 55", "Spawn@2", "caption 7"})) << "a reset arms it again";
}

TEST_F(TriggerPropTest, OnlyAFreshPressInsideActsAndTheFirstTakerConsumesTheAction) {
    // Both spheres cover the same space and differ only in target, so the log tells which of the
    // two took the action.
    TriggerSphereProp* a = Place<TriggerSphereProp>(kSphere + Events("OnAction", "Open", 1));
    TriggerSphereProp* b = Place<TriggerSphereProp>(kSphere + Events("OnAction", "Open", 2));
    // Held from outside over the boundary: no action.
    bPress = true;
    // The press starts out here. By the time the hero is inside, the control reads 1 in both
    // frames and is no longer fresh.
    Frame();
    HeroAt(0.0f);
    Frame();
    Frame();
    EXPECT_EQ(gLog, Log{}) << "a held press";
    bPress = false;
    Frame();
    bPress = true;
    Frame();
    // The hero stands in both triggers, yet one line is logged: the first to act sets
    // bTriggerActed and the other gives way.
    ASSERT_EQ(gLog.size(), 1u) << "a fresh press acts once";
    EXPECT_TRUE(gb.bTriggerActed);
    // Both asked in the same frame (two controllers): the second sees the
    // flag the first set and does nothing.
    gLog.clear();
    gb.bTriggerActed = false;
    a->flags |= TriggerProp::FLAG_ACTION_REQUESTED;
    b->flags |= TriggerProp::FLAG_ACTION_REQUESTED;
    // Called directly, so neither the input walk nor the flag reset in Frame gets in between.
    // Placement order does not matter here, just the order of these two calls.
    a->Update();
    b->Update();
    EXPECT_EQ(gLog, (Log{"Open@1"}));
    EXPECT_EQ(b->flags & TriggerProp::FLAG_ACTION_REQUESTED, 0u) << "the request lives one frame";
    // A hero whose input is off does not act.
    gLog.clear();
    hero.bInput = false;
    // One released frame first, so the following press is fresh and the hero's input state is all
    // that can stop it.
    bPress = false;
    Frame();
    bPress = true;
    Frame();
    EXPECT_EQ(gLog, Log{});
}

TEST_F(TriggerPropTest, ATargetIDTriggerFiresWhateverTheHeroDoesAndNeverActs) {
    Receiver glider;
    Matrix m;
    m.SetIdentity();
    // The glider's place is read through this pointer, so writing to m moves it.
    glider.pLocalToWorld = &m;
    glider.id = 9;
    glider.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&glider, "glider");
    Place<TriggerSphereProp>(kSphere + std::string("targetID = 9\n") + Events("OnEnter", "Spawn", 1) +
                             Events("OnAction", "Open", 1) + Events("OnExit", "Open", 2));
    // The hero stays dying and far outside for the whole test, so whatever is logged comes from
    // the glider's movement.
    hero.bDying = true;
    m.SetTranslation(QEVector(-500.0f, 0.0f, 0.0f));
    Frame();
    m.SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    // The glider now holds the controller and gets fresh presses while inside. An action would log
    // "Open@1"; the "Open@2" at the end belongs to the exit.
    controller.prop = &glider;
    bPress = true;
    Frame();
    bPress = false;
    Frame();
    bPress = true;
    Frame();
    m.SetTranslation(QEVector(-500.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(gLog, (Log{"Spawn@1", "Open@2"}));
}

TEST_F(TriggerPropTest, TheActiveListDeliversExitsOutOfRangeOnceAFrameWithoutACycle) {
    TriggerSphereProp* t = Place<TriggerSphereProp>(kSphere + Events("OnEnter", "Spawn", 1) +
                                                    Events("OnExit", "Open", 1));
    TriggerSphereProp* u = Place<TriggerSphereProp>(kSphere);
    HeroAt(0.0f);
    Frame();
    EXPECT_TRUE(t->IsActiveLinked());
    EXPECT_TRUE(u->IsActiveLinked());
    // The engine updates the trigger this frame as well: once only.
    const float before = t->lastUpdateTime;
    Frame({t});
    EXPECT_GT(t->lastUpdateTime, before);
    // Out of the engine's range: the list keeps it testing.
    HeroAt(-500.0f);
    // No trigger is updated directly, so the exit event can come from the active list alone.
    Frame({});
    EXPECT_EQ(gLog, (Log{"Spawn@1", "Open@1"}));
    EXPECT_FALSE(t->IsActiveLinked());
    EXPECT_EQ(TriggerProp::pFirstActiveTrigger, nullptr);
    // Off and on with the hero inside enters again without leaving: it is
    // not linked a second time.
    HeroAt(0.0f);
    Frame();
    Send(t, "FunctionOff");
    // Clearing the inside flag by hand makes the next update see a new entry while the trigger is
    // still linked, the case in which a second link would close the list into a ring.
    t->sphere.flags &= ~(u32)TriggerObject::FLAG_INSIDE;
    Send(t, "FunctionOn");
    Frame();
    int n = 0;
    // The limit of 10 ends the walk if the list has a cycle, so a failure shows as a wrong count
    // instead of a hang.
    for (TriggerProp* p = TriggerProp::pFirstActiveTrigger; p && n < 10; p = p->pNextActive) {
        n++;
    }
    EXPECT_EQ(n, 2) << "both triggers once, no cycle";
    // The plane groups never join.
    TriggerPlaneGroupProp* g = Place<TriggerPlaneGroupProp>("pos = 0 0 0\n", &noListDesc);
    TriggerProp::AddToActiveList(g);
    EXPECT_FALSE(g->IsActiveLinked());
}

TEST_F(TriggerPropTest, ATimeAttackBoxStaysOffAndAnswersTheWithinQuery) {
    TATriggerBox* t = Place<TATriggerBox>("pos = 0 0 0\nbox {\n  width = 200\n  height = 200\n  depth = 200\n}\n" +
                                          Events("OnEnter", "Spawn", 1));
    EXPECT_EQ(desc.pBoundingVolume, &TATriggerBox::sharedBox);
    // Each of the messages that would switch an ordinary trigger on is tried before the hero steps
    // in.
    for (const char* on : {"FunctionOn", "Enable", "UpdateOn"}) {
        Send(t, on);
    }
    HeroAt(0.0f);
    Frame();
    EXPECT_EQ(gLog, Log{}) << "switched off for good";
    // The box is 200 wide around the origin, so it reaches 100 to either side: x 90 is inside and
    // x 150 is not.
    const struct {
        float x;
        bool inside;
    } cases[] = {{0.0f, true}, {90.0f, true}, {150.0f, false}};
    for (const auto& c : cases) {
        // Zeroed for each case, so the outside case shows that the box left both answer and kind
        // untouched.
        IsWithInMessage m = {};
        m.base.id = MSG_IS_WITHIN;
        m.position = QEVector(c.x, 50.0f, 0.0f);
        t->Message(&m.base);
        EXPECT_EQ(m.bAnswer != 0, c.inside) << c.x;
        EXPECT_EQ(m.kind, c.inside ? (int)TATriggerBox::WITHIN_KIND : 0) << c.x;
    }
}

TEST_F(TriggerPropTest, AnAcceleratorPushesItsTargetByItsAccelerationAtItsPosition) {
    Receiver car;
    Matrix m;
    m.SetIdentity();
    car.pLocalToWorld = &m;
    car.id = 12;
    car.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&car, "car");
    Place<AccelleratorTriggerBoxProp>("pos = 40 0 0\ntargetID = 12\naccelleration = 0 0 900\n"
                                      "box {\n  width = 200\n  height = 200\n  depth = 200\n}\n");
    m.SetTranslation(QEVector(-900.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(car.pushes, 0);
    m.SetTranslation(QEVector(40.0f, 50.0f, 0.0f));
    Frame();
    Frame();
    // Two frames inside give two pushes, so the push follows from being inside and not from the
    // moment of entry.
    EXPECT_EQ(car.pushes, 2) << "every frame inside";
    EXPECT_FLOAT_EQ(car.force.z, 900.0f);
    EXPECT_FLOAT_EQ(car.at.x, 40.0f);
}

// The override answers kind 5 with the race's point nearest its segment's
// "Point" once the race registers it; without a "Point", or with one past
// the segment, it is refused and answers point 0.
TEST_F(TriggerPropTest, ATimeAttackOverrideAnswersKindFiveWithTheRacePointOfItsSegmentPoint) {
    PXPathManager::Init(4);
    inis.push_back(std::make_unique<CompiledIni>());
    inis.back()->Load("type = 1\nwaypoints {\n  waypoint = 0 0 0\n  waypoint = 500 0 0\n  waypoint = 900 0 300\n}\n");
    PXPathSegmentProp segment;
    segment.pDescriptor = nullptr;
    segment.Init();
    for (QEIniLine* l = inis.back()->ini.GetFirstLine(); l; l = inis.back()->ini.GetNextLine(l)) {
        segment.LoadLine(l);
    }
    segment.LoadDone();
    segment.id = 40;
    segment.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&segment, "segment");
    Receiver race;
    race.id = 41;
    race.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&race, "race");
    // Returns the x of the point it is asked about, so the answer tells which waypoint the
    // override used.
    gTriggerPropServices.RaceNearestPoint = [](QEProp*, const QEVector3& p) { return (int)p.x; };
    const std::string box = "pos = 0 0 0\ntargetID = 41\npathSegmentID = 40\nbox {\n  width = 200\n  height = 200\n"
                            "  depth = 200\n}\n";
    // Points count from 1: 2 is the waypoint at x 500 and 3 the one at x 900. Point 1 lies at x 0
    // and its answer would look the same as a refusal, so it is not among the cases.
    const struct {
        const char* point;
        int value;
    } cases[] = {{"Point = 2\n", 500}, {"Point = 3\n", 900}, {"", 0}, {"Point = 4\n", 0}, {"Point = 0\n", 0}};
    for (const auto& c : cases) {
        TAOverrideProp* t = Place<TAOverrideProp>(box + c.point);
        QEMessage registered = {};
        registered.id = 54;
        t->Message(&registered);
        IsWithInMessage m = {};
        m.base.id = MSG_IS_WITHIN;
        m.position = QEVector(10.0f, 50.0f, 0.0f);
        t->Message(&m.base);
        EXPECT_TRUE(m.bAnswer) << c.point;
        EXPECT_EQ(m.kind, (int)TAOverrideProp::WITHIN_KIND) << c.point;
        EXPECT_EQ(m.value, c.value) << c.point;
        // A refused point also leaves pPathSegment null, which separates a refusal from a real
        // answer of 0.
        EXPECT_EQ(t->pPathSegment != nullptr, c.value != 0) << c.point;
    }
    // The segment goes before the path manager it was set up under.
    segment.Deinit();
    PXPathManager::Deinit();
}

} // namespace
