// The game's cutscene events: the creation table, the effect events held
// back while a cutscene is skipped, messages by name, the camera's sway,
// colours that come back exactly, the depth-of-field quirk, the point
// light, the fade, the hero's placement messages, and what the events
// undo at Deinit when no Exit came.
#include <algorithm>
#include <cmath>
#include <new>

#include "ActorFixture.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/sound/Sound.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXMath.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPropEx.h"
#include "game/actors/CharacterServices.h"
#include "game/camera/PXCameraMessages.h"
#include "game/cutscene/CutsceneEvents.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"

namespace cutscene {
namespace {

// What the events asked of the hero, the camera and the effects, in order.
std::vector<std::string>& Sent() {
    // The list is shared by the hero and camera doubles below, so a test can check the order of
    // messages across both. SetUp empties it, as the static outlives each test.
    static std::vector<std::string> sent;
    return sent;
}
std::vector<ExplosionInit> gExplosions;
std::vector<QEVector3> gHits;

// Logs each message it gets as "hero" and the id, and copies a reposition message by value so that
// a test can still read its fields after the sender's own message is gone.
class EventHero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        Sent().push_back("hero " + std::to_string(m->id));
        // The id is the only thing that tells which message class m is, so it has to be checked
        // before the downcast.
        if (m->id == MSG_STABLE_REPOSITION_HERO) {
            last = *static_cast<StableRepositionHero*>(m);
        }
    }
    StableRepositionHero last;
};

// Logs each message except the track's own camera placement, and collects the offsets that the
// sway event sends. Without that exception, a played track would add an entry to the log on each
// step.
class EventCamera : public CameraDouble {
public:
    void Message(QEMessage* m) override {
        if (m->id == PXT_MSG_SET_CAMERA) {
            return; // the track's camera, every step
        }
        Sent().push_back("camera " + std::to_string(m->id));
        if (m->id == MSG_CAMERA_VIEW_OFFSET) {
            offsets.push_back(static_cast<CameraViewOffsetMessage*>(m)->value);
        }
    }
    std::vector<QEVector3> offsets;
};

class CutsceneEventsTest : public ActorFixture {
protected:
    // The base fixture is set up first. Then the global service tables are saved before their
    // slots are overwritten, since TearDown puts them back from these copies.
    void SetUp() override {
        ActorFixture::SetUp();
        // Lets a played track make its events from the game's table; events made through Make get
        // the same table passed in by hand.
        PXTempraPlayer3::pEventCreationTable = gEventCreationTable;
        Sent().clear();
        gExplosions.clear();
        gHits.clear();
        savedEffects = gPropEffectServices;
        savedCharacters = gCharacterServices;
        // Stores a copy of the request and spawns nothing, so a test counts explosions by the size
        // of the list.
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& r) {
            gExplosions.push_back(r);
        };
        // The kind is checked here, on each hit, so a test that counts hits need not look at it
        // again.
        gPropEffectServices.SpawnHitEffect = [](QEProp*, const QEVector3& at, float, int kind) {
            EXPECT_EQ(kind, 1);
            gHits.push_back(at);
        };
        // The globals point at members of this fixture, so TearDown has to clear them before the
        // members are destroyed.
        gb.pHeroInterface = &hero;
        gb.pCamera = &camera;
        gb.pScreenMask = nullptr;
        // Starts from a known off state, so the fade test can tell that Enter is what switched the
        // flag on.
        gb.screenMask.bFadeOn = false;
        gb.pExplosionDesc = &explosionType;
        gb.pHitFX = &hitFX;
        gb.pMusicBox = nullptr;
        GameLightManager::InitModule();
        // Events built by Make run without a player. The pointer and the shared bar value are
        // static, so what an earlier test left there is wiped.
        PXTempraPlayerEvent::pTempra = nullptr;
        PXTempraPlayerEvent::updateData.value = 0.0f;
    }
    void TearDown() override {
        // The flag is static, and a test that left it set would make the effect events of the next
        // one spawn nothing.
        CutsceneSystem::bIgnoreEvent = false;
        GameLightManager::DeinitModule();
        gb.pHeroInterface = nullptr;
        gb.pCamera = nullptr;
        gb.pExplosionDesc = nullptr;
        gb.pHitFX = nullptr;
        gb.pMusicBox = nullptr;
        gPropEffectServices = savedEffects;
        gCharacterServices = savedCharacters;
        // Null in tests that did not call Guide, since the model is made on first request.
        if (model) {
            model->Destroy();
        }
        ActorFixture::TearDown();
    }
    // The event of that type, its keys read as a track's definition gives
    // them (every line after the section's own).
    PXTempraPlayerEvent* Make(const char* type, const std::string& keys = "") {
        // Takes an event through the steps that come before Enter: creation by name, Init, one
        // LoadLine for each key, then LoadDone. An unknown type fails the test and gives null.
        PXTP_Events table;
        table.Init(nullptr, gEventCreationTable);
        PXTempraPlayerEvent* e = table.CreateEvent(type);
        EXPECT_NE(e, nullptr) << type;
        if (!e) {
            return nullptr;
        }
        // The list takes ownership before anything else is called, so the event gets its Deinit
        // and delete however the test ends.
        events.emplace_back(e);
        e->Init();
        CompiledIni ini("[definition]\n" + keys);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            // LoadLine has no parameter and reads the line from this static, so it must be set
            // before each call.
            PXTempraPlayerEvent::pLine = l;
            e->LoadLine();
        }
        // The lines belong to the local ini, which goes when this function returns. Clearing the
        // static keeps it from pointing at freed lines.
        PXTempraPlayerEvent::pLine = nullptr;
        e->LoadDone();
        return e;
    }
    // Made once and shared by later calls in the same test. It can still be null if creation
    // fails, which is why callers assert on it.
    Model* Guide() {
        if (!model) {
            model = Model::Create("guide");
        }
        EXPECT_NE(model, nullptr);
        return model;
    }
    // Sets the bar value that the events read in Update. It is shared by all events and holds
    // until the next call, so a test sets it just before the Update that needs it.
    static void Value(float v) { PXTempraPlayerEvent::updateData.value = v; }

    // Deinit before delete, as the player does.
    struct Deleter {
        void operator()(PXTempraPlayerEvent* e) const {
            e->Deinit();
            delete e;
        }
    };
    // Clearing this list in mid-test gives each event Deinit and delete with no Exit, which is how
    // the tests below play a cutscene that is cut off.
    std::vector<std::unique_ptr<PXTempraPlayerEvent, Deleter>> events;
    EventHero hero;
    EventCamera camera;
    QEPropDescriptor explosionType;
    QEProp hitFX;
    Model* model = nullptr;
    PropEffectServices savedEffects;
    CharacterServices savedCharacters;
};

// The vtable word: which class an event was made as (the game has no RTTI).
const void* ClassOf(PXTempraPlayerEvent* e) { return *(const void* const*)e; }

// Looks each name up in upper and in lower case and compares the class of the result with that of
// an event made directly by the row. Comparing vtable words shows that the lookup found the right
// row and not merely some row.
TEST_F(CutsceneEventsTest, TheTableMakesEachOfItsThirtyClassesByNameInAnyCase) {
    const char* const names[] = {"attachPropToCritter",
                                 "attach",
                                 "attachActorToRefPoint",
                                 "attachProp",
                                 "attachPropToRefPoint",
                                 "alphaChange",
                                 "cameraShake",
                                 "cameraIdle",
                                 "scale",
                                 "attachScaleOffset",
                                 "explosion",
                                 "explosionNode",
                                 "chomp",
                                 "sendMessage",
                                 "teleport",
                                 "sendHeroLTWToCamera",
                                 "fade",
                                 "dropShadow",
                                 "stencilShadow",
                                 "playMusic",
                                 "deathGhost",
                                 "depthOfField",
                                 "color",
                                 "disableWobbleTech",
                                 "controlTextBox",
                                 "colorToGround",
                                 "resetCloth",
                                 "Ragdoll",
                                 "PointLight",
                                 "Prelit"};
    PXTP_Events table;
    table.Init(nullptr, gEventCreationTable);
    std::vector<const void*> classes;
    for (int i = 0; i < 30; i++) {
        // An assert, because the string comparison below and the building of the spelled variants
        // need a real name.
        ASSERT_NE(gEventCreationTable[i].name, nullptr);
        EXPECT_STREQ(gEventCreationTable[i].name, names[i]);
        std::string upper = names[i], lower = names[i];
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // Made straight from the row's own function, with no name lookup, as the reference for
        // both spellings. These events get no Init, so a plain unique_ptr without the Deinit step
        // is enough.
        std::unique_ptr<PXTempraPlayerEvent> own(gEventCreationTable[i].create());
        for (const std::string& name : {upper, lower}) {
            std::unique_ptr<PXTempraPlayerEvent> e(table.CreateEvent(name.c_str()));
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(ClassOf(e.get()), ClassOf(own.get())) << name;
        }
        classes.push_back(ClassOf(own.get()));
    }
    EXPECT_EQ(gEventCreationTable[30].name, nullptr) << "the table ends with a null name";
    // std::unique finds only equal neighbours, so the pointers are sorted first. It returns the
    // end iterator exactly when no class occurs twice.
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(std::unique(classes.begin(), classes.end()), classes.end()) << "thirty different classes";
    // Two near misses: "explode" shares its start with "explosion", and "attachProps" is
    // "attachProp" with one letter more. Both must give null, so a match on part of a name is not
    // enough.
    EXPECT_EQ(table.CreateEvent("explode"), nullptr);
    EXPECT_EQ(table.CreateEvent("attachProps"), nullptr);
}

TEST_F(CutsceneEventsTest, EffectBreakersFireButSpawnNothingWhileTheCutsceneIsSkipped) {
    TrackBuilder t = PathTrack(0, 40);
    t.Actor("Spot", "", {"Dummy = 1"});
    t.Actor("Guide", "guide.BAD");
    t.EventDef("boom", "explosion", {"pos = Spot", "scale = 2.5"});
    t.EventDef("headBoom", "explosionNode", {"node = Guide:head", "scale = 0.5"});
    t.EventDef("bite", "chomp", {"actor = Spot", "yOffset = 100", "num = 3"});
    for (const char* name : {"boom", "headBoom", "bite"}) {
        // Each event gets one bar at frame 1 and one at frame 10. The first is passed while the
        // skip flag is set and the second after it is cleared, so the counts checked at the end
        // come from the second set alone.
        t.EventBar(0, name, 1, 1, 0, true);
        t.EventBar(1, name, 10, 1, 0, true);
    }
    Play(t);
    CutsceneSystem::bIgnoreEvent = true;
    StepTo(3);
    EXPECT_TRUE(gExplosions.empty());
    EXPECT_TRUE(gHits.empty());
    CutsceneSystem::bIgnoreEvent = false;
    StepTo(12);
    // Two explosions, one from "boom" and one from "headBoom". Had the skipped bars been kept and
    // fired later, there would be four.
    ASSERT_EQ(gExplosions.size(), 2u);
    EXPECT_FLOAT_EQ(gExplosions[0].scale, 2.5f);
    EXPECT_EQ(gExplosions[0].sound, 49);
    EXPECT_EQ(gExplosions[0].pCause, nullptr);
    EXPECT_TRUE(gExplosions[0].flag);
    EXPECT_FLOAT_EQ(gExplosions[1].scale, 0.5f);
    EXPECT_GT(gExplosions[1].position.y, 50.0f) << "at the guide's head";
    ASSERT_EQ(gHits.size(), 3u);
    // The chomp's hits are spread around the actor's position raised by yOffset, here 100 units
    // up, so distances are measured from that point and not from the actor itself.
    const QEVector3 centre =
        *player.GetActorMatrix(player.actorList.GetActorId("Spot"))->Translation3() + QEVector(0.0f, 100.0f, 0.0f);
    for (const QEVector3& at : gHits) {
        const float d = (at - centre).Magnitude();
        // Each hit lies between 30 and 50 units from the centre. The factors leave a tenth of a
        // percent for float rounding, so 29.97 to 50.05 passes.
        EXPECT_GE(d, 30.0f * 0.999f);
        EXPECT_LE(d, 50.0f * 1.001f);
    }
}

TEST_F(CutsceneEventsTest, EventsWhoseActorsAreMissingDoNothing) {
    // One text serves every row of the table. It has both "actor" and "Actor" because the event
    // types differ in spelling: chomp is given the first elsewhere in these tests, PointLight the
    // second.
    const std::string keys = "actor = Nobody\nActor = Nobody\nprop = 999\nhero = 999\nnode = Nobody:head\n"
                             "pos = Nobody\nrefPoint = Nobody:r_hand\nProp = Nobody:head\nnumNodes = 4\n";
    // Runs to the null name that ends the table, so a row added later is covered without a change
    // here.
    for (const PXTempraPlayerEventCreationTable* row = gEventCreationTable; row->name; row++) {
        PXTempraPlayerEvent* e = Make(row->name, keys);
        ASSERT_NE(e, nullptr);
        Value(0.5f);
        // From here each event goes through Enter, Update, Draw and Exit with nothing to act on.
        // Deinit follows when the fixture's list lets it go.
        e->Enter();
        e->Update();
        // Checked before Exit, because the event's light pointer is null after its bar ends in any
        // case and the check would then prove nothing.
        if (std::string(row->name) == "PointLight") {
            EXPECT_EQ(((PointLightCE*)e)->pLight, nullptr) << "no light without its actor's matrix";
        }
        e->Draw();
        e->Exit();
    }
    // Only the camera events, which need no actor, sent anything.
    for (const std::string& s : Sent()) {
        EXPECT_TRUE(s == "camera 1046" || s == "camera 1047") << s;
    }
    EXPECT_TRUE(gExplosions.empty());
    EXPECT_TRUE(gHits.empty());
}

TEST_F(CutsceneEventsTest, AChompsCountStaysWithinWhatAStepCanSpawn) {
    // Without the key the count is 1. A negative value such as -3 becomes 0, and 2000000000 is
    // brought down to MAX_COUNT, so a bad definition cannot make one step loop for billions of
    // hits.
    const std::pair<const char*, int> cases[] = {
        {"", 1}, {"num = 5\n", 5}, {"num = -3\n", 0}, {"num = 2000000000\n", ChompCE::MAX_COUNT}};
    for (const auto& [keys, count] : cases) {
        EXPECT_EQ(((ChompCE*)Make("chomp", keys))->count, count) << keys;
    }
}

TEST_F(CutsceneEventsTest, SendMessageSendsTheMappedIdOrZeroForAnUnknownName) {
    RecordingProp* gate = AddProp(7);
    RecordingProp* other = AddProp(8);
    // Three senders on two props: one with a known name to prop 7, one with an unknown name to
    // prop 8, and one with no message key, also to prop 8.
    PXTempraPlayerEvent* on = Make("sendMessage", "message = FunctionOn\nprop = 7\n");
    PXTempraPlayerEvent* unknown = Make("sendMessage", "message = NoSuchMessage\nprop = 8\n");
    PXTempraPlayerEvent* silent = Make("sendMessage", "prop = 8\n");
    for (int i = 0; i < 3; i++) {
        on->Update();
        unknown->Update();
        silent->Update();
    }
    // The expected id is looked up in the map, so the test does not depend on its number. It must
    // be above 0, or a known name could not be told from an unknown one.
    const int functionOn = globalMessageMap.GetIdFromString("FunctionOn");
    ASSERT_GT(functionOn, 0);
    EXPECT_EQ(gate->ids, std::vector<int>(3, functionOn));
    // Both other senders aim at this prop and each had three updates. Three zeros mean the bare
    // event stayed silent; if it sent 0 as well, there would be six.
    EXPECT_EQ(other->ids, std::vector<int>(3, 0)) << "the unknown name sends 0 every update, the bare one nothing";
}

// Builds a prop whose one property refers to a live particle system, lets the event run on it, and
// checks that the particles outlast Update and go at Deinit.
TEST_F(CutsceneEventsTest, SendMessageEndsThePropertyPropsParticlesAtDeinit) {
    QEParticleSystem_InitModule(48);
    PXEnvParticleSystemDescriptor sparksType;
    sparksType.Init();
    PXEnvParticleSystem sparks;
    sparks.pDescriptor = &sparksType;
    sparks.Init();
    sparks.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    for (int i = 0; i < 5; i++) {
        ASSERT_NE(sparks.CreateParticle(), nullptr);
    }
    // A property prop with one particle-system property whose system is
    // the one above.
    PXPropExDescriptor* type =
        (PXPropExDescriptor*)PXPropExCreationRow<PXPropExDescriptor, PXPropEx>::CreateDescriptor();
    type->Init();
    PXParticleSystemProperty* ps = new PXParticleSystemProperty;
    ps->Init("Sparks");
    type->propertySet.Add(ps);
    type->propertySet.LoadDone();
    QEProp* prop = PXPropExCreationRow<PXPropExDescriptor, PXPropEx>::CreateProp(type);
    prop->pDescriptor = type;
    {
        // GetInstanceData takes no prop, so the helper makes this prop the current one for as long
        // as the block lasts. Outside it the call would not refer to this prop's data.
        PropertyContextHelper context(prop);
        *(QEProp**)ps->GetInstanceData() = &sparks;
    }
    SendMessageCE* e = (SendMessageCE*)Make("sendMessage", "message = FunctionOn\n");
    // Set by hand, since this prop is not registered under an id that a "prop" key could name.
    e->pProp = prop;
    e->Update();
    EXPECT_EQ(sparks.particleCount, 5) << "only the end of the cutscene clears them";
    // The event must go first, while the prop and the particle system it reaches are still alive.
    // Their own teardown follows below.
    events.clear(); // Deinit
    EXPECT_EQ(sparks.particleCount, 0);
    sparks.Deinit();
    // The prop goes before its type, because it holds a pointer to it.
    prop->~QEProp();
    ::operator delete(prop);
    type->Deinit();
    type->~PXPropExDescriptor();
    ::operator delete(type);
    sparksType.Deinit();
    QEParticleSystem_DeinitModule();
}

TEST_F(CutsceneEventsTest, CameraIdleSwaysByFrequencyFromStartAnglesInDegrees) {
    PXTempraPlayerEvent* e = Make("cameraIdle", "Amplitude = 10 20 30\nPeriod = 0 2 4\nStartAngle = 90 0 0\n");
    // Half a second per update makes round angles. After one update y has turned 90 degrees and z
    // 45; after two, y has turned 180 and z 90.
    gUpdateTimeDelta = 0.5f;
    Value(1.0f);
    e->Update();
    Value(0.5f);
    e->Update();
    // The first offset already includes one step of turning: y starts at 0 degrees yet shows its
    // full 20, so the angle is advanced before the offset is sent.
    ASSERT_EQ(camera.offsets.size(), 2u);
    // x: period 0 keeps its start angle; y: half a turn a second; z: a
    // quarter.
    EXPECT_NEAR(camera.offsets[0].x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera.offsets[0].y, 20.0f, 1e-4f);
    EXPECT_NEAR(camera.offsets[0].z, 30.0f * sinf(QE_PI / 4.0f), 1e-4f);
    // The bar value scales the whole offset. At 0.5, x is 10 * 0.5 = 5, y is at 180 degrees and so
    // 0, and z is at its peak of 30 * 0.5 = 15.
    EXPECT_NEAR(camera.offsets[1].x, 5.0f, 1e-4f);
    EXPECT_NEAR(camera.offsets[1].y, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.offsets[1].z, 15.0f, 1e-4f);
    // Exactly one message per update, and none to the hero.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"camera 1047", "camera 1047"}));
}

TEST_F(CutsceneEventsTest, ColourEventsGiveTheExactColourBackAtTheirEnd) {
    Model* m = Guide();
    ASSERT_NE(m, nullptr);
    // The alpha of 0.3 matters here: the event makes the model opaque, so giving back only red,
    // green and blue would be noticed.
    m->SetColour(0.2f, 0.4f, 0.6f, 0.3f);
    ColorCE* colour = (ColorCE*)Make("color", "color = 1 0 0.5\n");
    colour->pActor = m;
    colour->Enter();
    Value(0.25f);
    colour->Update();
    // The value blends from the saved colour to the event's. At 0.25 red is 0.25 * 1 + 0.75 * 0.2
    // = 0.4, green is 0.3 and blue is 0.125 + 0.45 = 0.575.
    EXPECT_FLOAT_EQ(m->colour[0], 0.25f + 0.75f * 0.2f);
    EXPECT_FLOAT_EQ(m->colour[1], 0.75f * 0.4f);
    EXPECT_FLOAT_EQ(m->colour[2], 0.125f + 0.75f * 0.6f);
    EXPECT_EQ(m->colour[3], 1.0f) << "opaque while it runs";
    colour->Exit();
    const float exact[4] = {0.2f, 0.4f, 0.6f, 0.3f};
    // Compared without tolerance, so Exit has to put back a saved copy. Working the old colour out
    // from the blended one could miss by a rounding error.
    EXPECT_TRUE(std::equal(exact, exact + 4, m->colour));
    // The ground colour's event: no ground under the model here, so the
    // colour holds until Exit puts the saved one back.
    ColorToGroundCE* ground = (ColorToGroundCE*)Make("colorToGround");
    ground->pActor = m;
    ground->Enter();
    ground->Update();
    // Painted white between Update and Exit, so the final check passes only if Exit really writes
    // the saved colour.
    m->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    ground->Exit();
    EXPECT_TRUE(std::equal(exact, exact + 4, m->colour));
}

TEST_F(CutsceneEventsTest, OverlappingDepthOfFieldBarsLeaveTheEventsPlanes) {
    // The planes in force before the event. The first Enter saves them, the second Enter replaces
    // that save with 10 20 30 40, and so both Exits put back the event's planes and 1 2 3 4 does
    // not return.
    Level::DOFSetPlanes(1.0f, 2.0f, 3.0f, 4.0f);
    PXTempraPlayerEvent* e = Make("depthOfField", "nearBlur = 10\nnearClear = 20\nfarClear = 30\nfarBlur = 40\n");
    e->Enter();
    e->Update();
    e->Enter(); // the second bar saves the event's own planes
    e->Update();
    e->Exit();
    e->Exit();
    float p[4];
    Level::DOFGetPlanes(&p[0], &p[1], &p[2], &p[3]);
    EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
}

TEST_F(CutsceneEventsTest, PointLightLightsThreeHundredFollowsItsActorAndGoes) {
    TrackBuilder t = PathTrack(0, 40);
    t.Actor("Spot", "", {"Dummy = 1"});
    // The definition asks for a radius of 50, yet the checks below expect 300 on both the event
    // and its light, so the key does not decide the result.
    t.EventDef("lamp", "PointLight", {"Actor = Spot", "radius = 50", "color = 1 0.5 0"});
    // The bar starts at frame 2 and runs for five frames. Steps 3 and 4 fall inside it, and step 8
    // is past its end.
    t.EventBar(0, "lamp", 2, 5);
    Play(t);
    StepTo(3);
    PointLightCE* lamp = (PointLightCE*)player.events.FindEvent("lamp")->pObject;
    ASSERT_NE(lamp, nullptr);
    // Kept in a local, because the event's own pointer is null after the bar and the light's state
    // still has to be read then.
    GameLight* light = lamp->pLight;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->radius, 300.0f);
    EXPECT_EQ(lamp->radius, 300.0f);
    EXPECT_FLOAT_EQ(light->colour.y, 0.5f);
    Matrix* spot = player.GetActorMatrix(player.actorList.GetActorId("Spot"));
    // Moves the actor by writing its matrix directly. One more step must carry the new position
    // over to the light, which shows that it follows and is not placed once at Enter.
    spot->SetTranslation(QEVector(120.0f, 40.0f, -60.0f));
    StepTo(4);
    EXPECT_FLOAT_EQ(light->GetPos().x, 120.0f);
    EXPECT_FLOAT_EQ(light->GetPos().z, -60.0f);
    StepTo(8);
    EXPECT_EQ(lamp->pLight, nullptr);
    EXPECT_FALSE(light->IsActive()) << "back in the pool";
}

TEST_F(CutsceneEventsTest, FadeHoldsTheMaskFadeWithTheBarsValueAsAlpha) {
    PXTempraPlayerEvent* e = Make("fade", "color = 0.1 0.2 0.3\n");
    e->Enter();
    EXPECT_TRUE(gb.screenMask.bFadeOn);
    // The three numbers of the key become x, y and z of the mask's colour, and w comes from the
    // bar value. A value of 0.4 therefore gives an alpha of 0.4.
    Value(0.4f);
    e->Update();
    EXPECT_FLOAT_EQ(gb.screenMask.fadeColour.x, 0.1f);
    EXPECT_FLOAT_EQ(gb.screenMask.fadeColour.z, 0.3f);
    EXPECT_FLOAT_EQ(gb.screenMask.fadeColour.w, 0.4f);
    e->Exit();
    EXPECT_FALSE(gb.screenMask.bFadeOn);
}

TEST_F(CutsceneEventsTest, HeroMessagesCarryTheirIdsAndFlagBytes) {
    StableRepositionHero stable;
    // A junk value that Init has to overwrite; without it the zero checked below could come from
    // the constructor.
    stable.word = 99;
    stable.Init(QEVector(1.0f, 2.0f, 3.0f), 0.5f, true);
    EXPECT_EQ(stable.id, 63);
    EXPECT_EQ(stable.word, 0);
    EXPECT_EQ(stable.bTeleport, 0);
    EXPECT_EQ(std::vector<int>({stable.bChangeState, stable.bMasked, stable.bResetCamera, stable.bMusic}),
              std::vector<int>({0, 1, 1, 1}));
    TeleportMsg teleport;
    EXPECT_EQ(teleport.word, 0);
    teleport.Init(QEVector(4.0f, 5.0f, 6.0f), 1.0f);
    EXPECT_EQ(teleport.id, 142);
    EXPECT_EQ(teleport.bTeleport, 0);
    EXPECT_FLOAT_EQ(teleport.yaw, 1.0f);

    Model* m = Guide();
    ASSERT_NE(m, nullptr);
    Matrix* ltw = m->GetLocalToWorld();
    // The identity comes first, because it would wipe a rotation or translation set before it.
    ltw->SetIdentity();
    ltw->SetRotationYaw(0.75f);
    ltw->SetTranslation(QEVector(50.0f, 10.0f, -20.0f));
    SendHeroLTWToCameraCE* e = (SendHeroLTWToCameraCE*)Make("sendHeroLTWToCamera");
    e->pActor = m;
    e->Update();
    // The order counts: the hero is placed first, then the camera gets its message.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"hero 63", "camera 1066"}));
    EXPECT_FLOAT_EQ(hero.last.position.x, 50.0f);
    EXPECT_FLOAT_EQ(hero.last.position.z, -20.0f);
    // The expected yaw is read back from the matrix's direction instead of being written as 0.75,
    // so the test does not rest on the sign or zero angle of the helper.
    EXPECT_NEAR(hero.last.yaw, PXMath_GetYaw(PXMath_GetDirection(ltw)), 1e-6f);
    EXPECT_EQ(std::vector<int>({hero.last.bChangeState, hero.last.bMasked, hero.last.bResetCamera, hero.last.bMusic}),
              std::vector<int>({0, 0, 0, 1}))
        << "no freeze, and 1066 places the camera instead of a reset";
}

TEST_F(CutsceneEventsTest, ShadowDepthOfFieldAndMusicAreUndoneAtDeinitWithoutExit) {
    Model* m = Guide();
    ASSERT_NE(m, nullptr);
    // The list is seen through its links: a shadow made later points at the
    // head it found.
    StencilShadow first = {}, probe = {};
    // Puts a known shadow at the head of the list, so the event's shadow must link to it on Enter.
    first.Init(m, 500.0f, nullptr, 500.0f, nullptr);
    StencilShadowCE* shadow = (StencilShadowCE*)Make("stencilShadow");
    shadow->pActor = m;
    shadow->Enter();
    EXPECT_EQ(shadow->shadow.pNext, &first);

    Level::DOFSetPlanes(1.0f, 2.0f, 3.0f, 4.0f);
    PXTempraPlayerEvent* dof = Make("depthOfField", "nearBlur = 10\nnearClear = 20\nfarClear = 30\nfarBlur = 40\n");
    dof->Enter();
    dof->Update();

    CompiledIni music("Cue {\n  fileName = music_cue\n  priority = 1\n}\n");
    ASSERT_TRUE(MusicManager::ReadInMusicData(&music.ini));
    // No tune on this disc: the stream does not start, the queue still holds
    // the request.
    static const SoundFileIO kNoFiles = {nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr,
                                         nullptr, nullptr, [](const char*, int*) { return false; }};
    // The table is static because the sound code may use it until the end of the test, where it is
    // taken out again.
    Sound_SetFileIO(&kNoFiles);
    MasterMusicBox box;
    gb.pMusicBox = &box;
    PXTempraPlayerEvent* tune = Make("playMusic", "MusicName = Cue\n");
    tune->Enter();
    EXPECT_EQ(MusicManager::GetQueue()->GetCount(), 1);

    events.clear(); // the player's Deinit: no Exit
    // If the event's shadow were still in the list, the probe would link to that one and not to
    // the first.
    probe.Init(m, 500.0f, nullptr, 500.0f, nullptr);
    EXPECT_EQ(probe.pNext, &first) << "the event's shadow left the list";
    probe.Deinit();
    first.Deinit();
    float p[4];
    Level::DOFGetPlanes(&p[0], &p[1], &p[2], &p[3]);
    // One Enter saved the original planes and Deinit put them back, in contrast to the overlapping
    // bars above, where a second Enter replaced them.
    EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(MusicManager::GetQueue()->GetCount(), 0);
    // Drops the music data before the local ini that it was read from goes out of scope.
    MusicManager::ReadInMusicData(nullptr);
    Sound_SetFileIO(nullptr);
}

TEST_F(CutsceneEventsTest, TheMusicNameIsCutToItsBuffer) {
    // Sixty letters must stay at least as many as NAME_SIZE, or nothing would be cut. The stored
    // length is one less than the buffer, which leaves room for the terminator.
    PlayMusicCE* e = (PlayMusicCE*)Make("playMusic", "MusicName = " + std::string(60, 'm') + "\n");
    EXPECT_EQ(strlen(e->name), (size_t)PlayMusicCE::NAME_SIZE - 1);
}

} // namespace
} // namespace cutscene
