// The character base: its lifecycle as a chunk drives it, cutscene gating
// and collision suspension, falling and glue-to-ground on the movers'
// collision fixture, the move and turn modes, teleporting out of rock,
// riding a platform object, and the message cases of its handler.
#include "game/actors/Character.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ActorWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/ShadowQueue.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/PlatformDouble.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/PropCreation.h"
#include "framework/support/PondDouble.h"
#include "support/TestPlatform.h"

namespace {

const float kPi = 3.14159265f;

// Null switches the noting off. CharacterChunk points it at its own list while a test runs; the
// other fixture leaves it null, so its characters record nothing.
std::vector<std::string>* gCalls = nullptr;

void Note(const std::string& call) {
    if (gCalls) {
        gCalls->push_back(call);
    }
}

// A character that notes its lifecycle calls and counts its shadow
// updates (Update calls them with "bDrawShadowInUpdate", Draw without).
class TestCharacter : public Character {
public:
    // Each override notes its name before it calls the base, so the list shows the order in which
    // the calls were entered, even if one base method were to call another.
    void Init() override {
        Note("Init");
        Character::Init();
    }
    bool LoadLine(QEIniLine* line) override {
        // The field name is noted with the call, so a test can check which placement lines arrived
        // and in what order.
        Note(std::string("LoadLine ") + line->GetFieldName());
        return Character::LoadLine(line);
    }
    void CreateGeometry() override {
        Note("CreateGeometry");
        Character::CreateGeometry();
    }
    void LoadDone() override {
        Note("LoadDone");
        Character::LoadDone();
    }
    void Resolve() override {
        Note("Resolve");
        Character::Resolve();
    }
    void Reset() override {
        Note("Reset");
        Character::Reset();
    }
    void UpdateDropShadow() override {
        // Counted before the base decides whether a shadow is cast. The number tells how often the
        // call was reached and not how many shadows were queued.
        shadowUpdates++;
        Character::UpdateDropShadow();
    }
    int shadowUpdates = 0;
};

// Pairs the type's descriptor with TestCharacter; the casts of created and found props in both
// fixtures depend on it.
typedef PXPropExCreationRow<CharacterDescriptor, TestCharacter> TestRow;

void ExpectNear(const QEVector3& a, const QEVector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void StartFramework() {
    // Static because the module receives its address and may read it long after this function has
    // returned.
    static f32 minAlpha = 0.3f;
    PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
    PXProp_InitModule(&info);
}

// ------------------------------------------------------------------ lifecycle

QEPropCreationTable gTable[] = {
    {"CLS_TestCharacter", TestRow::CreateDescriptor, TestRow::CreateProp},
    {nullptr, nullptr, nullptr},
};

// Runs a real scene manager on its own heap, so that the calls come from a chunk load and not from
// the test. The types come from one text and the placed props from another.
class CharacterChunk : public testing::Test {
protected:
    void SetUp() override {
        // The order is bottom up: the operating system's heap, the heap module, then the main
        // heap, which is pushed so that it is current before the framework and the scene manager
        // allocate.
        TestPlatform_RestartOsHeap(PlatformOptions());
        QEHeap::InitModule();
        // 4 << 20 is 4194304 bytes, that is 4 MiB, for all that a test loads.
        gMainHeap.Init(4 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        StartFramework();
        // The alias names the row of the creation table, so a "[wolf]" section in a chunk is built
        // by TestRow. The table ends with a row of nulls.
        models.Load("[wolf]\nalias = CLS_TestCharacter\n");
        QESceneManagerInit init = {};
        init.pDescriptorIni = &models.ini;
        init.pCreationTable = gTable;
        init.chunkCount = 2;
        init.loadTimeSlice = -1.0f;
        gQE.Init(&init);
        // The second chunk is the one worked on, which is why two are asked for; the tests then
        // look for their type in the local chunk.
        gQE.SetWorkingChunk(gQE.GetChunkArray()[1]);
        // Set last, so that nothing done during the start-up can appear in the list.
        gCalls = &calls;
    }
    void TearDown() override {
        // Noting ends first, because the scene manager's Deinit may still call into the
        // characters.
        gCalls = nullptr;
        gQE.SetWorkingChunk(nullptr);
        gQE.Deinit();
        // Heaps are popped until none is left, which undoes the push in SetUp, and the module is
        // then started afresh for the next test.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
    }
    // Members and not locals: the manager is given pointers to the parsed texts, so they have to
    // live as long as the fixture.
    CompiledIni models, chunk;
    std::vector<std::string> calls;
};

TEST_F(CharacterChunk, AChunkDrivesTheLifecycleInOrderAndThePlacementSurvivesReset) {
    chunk.Load("[wolf] {\n  pos = 10 0 -50\n  bTempraAnimate = true\n  missionID = m7\n"
               "  bDrawDuringCutscenes = true\n}\n");
    gQE.BeginChunkLoad(&chunk.ini);
    // LoadChunk is called until it reports the end. The bound of 100 turns a load that never
    // finishes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 100 && !gQE.LoadChunk(); i++) {
    }
    QEPropDescriptor* d = gQE.FindDescriptorInLocalChunk("wolf");
    ASSERT_NE(d, nullptr);
    TestCharacter* c = (TestCharacter*)d->pFirstInstance;
    ASSERT_NE(c, nullptr);
    // The chunk's resolve and reset states come next.
    c->Resolve();
    c->Reset();
    // The whole list is compared, so a call that is missing, doubled or out of place fails: four
    // lines in the order of the text, each loaded once, between Init and CreateGeometry.
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "LoadLine pos", "LoadLine bTempraAnimate", "LoadLine missionID",
                                                "LoadLine bDrawDuringCutscenes", "CreateGeometry", "LoadDone",
                                                "Resolve", "Reset"}));
    EXPECT_TRUE(c->flags & CHARACTER_PROPFLAG_ANIMATE) << "ORed into the default flags at LoadDone";
    EXPECT_TRUE(c->defaultFlags & CHARACTER_PROPFLAG_ANIMATE);
    // A mission id holds its letter in the top byte and its number below: 'm' is 0x6D, so "m7"
    // becomes 0x6D000007.
    const int m7 = ('m' << 24) | 7;
    EXPECT_EQ(c->missionIDs.during, m7);
    EXPECT_EQ(c->missionIDs.retry, m7) << "\"missionID\" gates during and on retry";
    EXPECT_EQ(c->missionIDs.before, 0);
    EXPECT_EQ(c->missionIDs.after, 0);
    EXPECT_TRUE(c->bDrawDuringCutscenes);
    ExpectNear(c->GetPos(), QEVector(10, 0, -50));
    // The matrix and the movement object each hold a position; after the reset the two have to
    // agree.
    ExpectNear(c->movement.position.ToVector3(), QEVector(10, 0, -50));
    EXPECT_TRUE(c->IsDisabled()) << "gated off: no mission m7 is loaded";
    EXPECT_TRUE(c->AnimFinished()) << "no animation: a finished clip, so no state waits";
    EXPECT_EQ(c->GetCurrentAnim(), nullptr);
    EXPECT_FALSE(c->IsCollisionEnabled());
}

TEST_F(CharacterChunk, APlatformIdRidesThePropItResolvesToAndAnUnknownIdNothing) {
    chunk.Load("[wolf] {\n  platformID = 12\n}\n[wolf] {\n  platformID = 13\n}\n");
    gQE.BeginChunkLoad(&chunk.ini);
    for (int i = 0; i < 100 && !gQE.LoadChunk(); i++) {
    }
    // The lift is registered after the chunk has loaded and before Resolve runs. A platform id is
    // therefore a mere number while loading, and the order in which props are loaded doesn't
    // matter.
    PlatformProp lift;
    lift.id = 12;
    QESceneManager::PropResolver_Add(&lift, "lift");
    QEPropDescriptor* d = gQE.FindDescriptorInLocalChunk("wolf");
    ASSERT_NE(d, nullptr);
    std::vector<TestCharacter*> placed;
    // The type's list starts with the newest instance. Inserting each at the front turns it round
    // to the order of the text, so placed[0] is the one with id 12.
    for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
        placed.insert(placed.begin(), (TestCharacter*)p);
    }
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->platformId, 12) << "held as an id until Resolve";
    for (TestCharacter* c : placed) {
        c->Resolve();
        // The id is cleared whether or not a prop was found, so a failed lookup is not tried again
        // with the old number.
        EXPECT_EQ(c->platformId, 0);
    }
    EXPECT_EQ(placed[0]->GetPlatform(), &lift);
    EXPECT_EQ(placed[1]->GetPlatform(), nullptr) << "13 resolves to nothing";
    EXPECT_EQ(lift.platform.GetNumAttached(), 1);
    // The lift is a local, while the character lives until the chunk is taken down. It has to let
    // go and the resolver has to forget the lift before this function ends.
    placed[0]->PlatformDetach();
    QESceneManager::PropResolver_Remove(&lift);
}

// ------------------------------------------------------------------ world

// A cutscene system whose playing state and mode the test sets.
class FakeCutscenes : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return bPlaying; }
    bool IsRunning() override { return bPlaying; }
    int GetState() override { return state; }
    int GetMode() override { return mode; }
    bool bPlaying = false;
    int mode = 0;
    int state = 0;
};

// What the character asks of the areas above it, recorded.
struct ServiceLog {
    u32 abilities = 0; // every boomerang has these
    int particles = 0, removed = 0, distortions = 0, destroyed = 0;
    // These two stand for the objects a service would create. Their addresses serve as handles
    // that are not null; their values are never read.
    int particleSlot = 0, distortionSlot = 0;
    bool bCrystalEnabled = false;
    std::vector<QEVector3> splashes, steps, ghosts;
    std::vector<float> splashSizes;
    std::vector<u32> stepBits;
    QEVector4 ghostColour = {};
};
// The service lambdas capture nothing, so they reach the log of the running test through this
// pointer. It is set before they are installed and nulled in TearDown.
ServiceLog* gServices = nullptr;

class CharacterWorld : public ColObjWorld {
protected:
    void SetUp() override {
        ColObjWorld::SetUp();
        StartFramework();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb.pCutsceneSystem = nullptr;
        gServices = &services;
        // Emptied before it is filled, so a service that isn't listed here is unset and not left
        // over from an earlier test.
        gCharacterServices = {};
        // Answers yes when at least one of the bits asked for is among the test's abilities.
        gCharacterServices.BoomerangHasAbility = [](QEProp*, u32 a) { return (gServices->abilities & a) != 0; };
        gCharacterServices.AddChronoParticle = [](Model*, const QEVector3*) -> void* {
            gServices->particles++;
            return &gServices->particleSlot;
        };
        gCharacterServices.RemoveChronoParticle = [](void*) { gServices->removed++; };
        gCharacterServices.SpawnTimeDistort = [](Model*) -> void* {
            gServices->distortions++;
            return &gServices->distortionSlot;
        };
        gCharacterServices.DestroyTimeDistort = [](void*) { gServices->destroyed++; };
        gCharacterServices.IceCrystalIsEnabled = [](QEProp*) { return gServices->bCrystalEnabled; };
        gCharacterServices.SpawnWaterSplash = [](const QEVector3& pos, float size, float) {
            gServices->splashes.push_back(pos);
            gServices->splashSizes.push_back(size);
        };
        gCharacterServices.EmitFootStep = [](const QEVector3& pos, float, u32 bits) {
            gServices->steps.push_back(pos);
            gServices->stepBits.push_back(bits);
        };
        gCharacterServices.EmitGhost = [](const QEVector3& pos, float, const QEVector4& colour) {
            gServices->ghosts.push_back(pos);
            gServices->ghostColour = colour;
        };
    }
    void TearDown() override {
        // The characters go first, while the services and the log are still in place: some tests
        // leave a particle or distortion on a character, and its Deinit may ask for them to be
        // removed.
        for (TestCharacter* c : characters) {
            c->Deinit();
            c->~TestCharacter();
            ::operator delete((void*)c);
        }
        for (CharacterDescriptor* d : descriptors) {
            // Types follow their characters, which point to them, and the compiled texts go last,
            // as members of the fixture.
            d->Deinit();
            delete d;
        }
        gCharacterServices = {};
        gServices = nullptr;
        gb.pCutsceneSystem = nullptr;
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    // The text is kept in the fixture because the descriptor's names point into it. Each call
    // makes a separate type, so one test can change a type's fields without touching another's.
    CharacterDescriptor* Type(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        CharacterDescriptor* d = CharacterType_Load(inis.back().get(), TestRow::CreateDescriptor, "[wolf]\n" + lines);
        descriptors.push_back(d);
        return d;
    }
    // A character placed by the lines, through Reset.
    TestCharacter* Place(CharacterDescriptor* d, const std::string& placement) {
        TestCharacter* c = (TestCharacter*)TestRow::CreateProp(d);
        CharacterPlacement_Load(c, d, placement);
        characters.push_back(c);
        return c;
    }
    // Makes a type of its own for each character; use the form above when several characters have
    // to share one.
    TestCharacter* Place(const std::string& placement) { return Place(Type(), placement); }

    float savedDt = 0.0f;
    ServiceLog services;
    FakeCutscenes cutscenes;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<CharacterDescriptor*> descriptors;
    std::vector<TestCharacter*> characters;
};

// ------------------------------------------------------------------ cutscenes

TEST_F(CharacterWorld, ANormalCutsceneHoldsUpdateAndDrawUnlessTheCharacterIsDrawnDuringCutscenes) {
    const struct {
        bool bPlaying;
        int mode;
        bool bDrawDuring;
        bool bRuns;
    } cases[] = {
        {false, 0, false, true},
        {true, 0, false, false},
        {true, 0, true, true},
        {true, 1, false, true}, // asynchronous: the game goes on under it
    };
    gb.pCutsceneSystem = &cutscenes;
    for (const auto& k : cases) {
        TestCharacter* c = Place(std::string("pos = 0 0 0\nbDrawDuringCutscenes = ") +
                                 (k.bDrawDuring ? "true" : "false") + "\n");
        cutscenes.bPlaying = k.bPlaying;
        cutscenes.mode = k.mode;
        // Only the matrix is moved. Update copies it to currentPos, so a currentPos.x of 5
        // afterwards shows that Update went past the cutscene gate.
        c->pLocalToWorld->SetTranslation(QEVector(5, 0, 0));
        c->Update();
        c->Draw();
        const std::string what = std::to_string(k.bPlaying) + " mode " + std::to_string(k.mode);
        EXPECT_EQ(c->currentPos.x == 5.0f, k.bRuns) << what << ": update";
        // This type doesn't set "bDrawShadowInUpdate", so the one shadow update comes from Draw
        // and shows whether that was held.
        EXPECT_EQ(c->shadowUpdates, k.bRuns ? 1 : 0) << what << ": draw";
    }
}

TEST_F(CharacterWorld, CutsceneNoticesSuspendCollisionAndTheStopRestoresWhatWasRemembered) {
    // The last row follows from what is remembered: the first start stores "on" and turns
    // collision off, the second then stores "off", and so the stop restores "off".
    const struct {
        const char* what;
        bool bOnBefore;
        std::vector<int> starts;
        bool bOnAfterStop;
    } cases[] = {
        {"118 then 119", true, {MSG_CUTSCENE_START}, true},
        {"122 is 118", true, {MSG_CUTSCENE_START_ALT}, true},
        {"off before stays off", false, {MSG_CUTSCENE_START}, false},
        {"a second start remembers the suspension", true, {MSG_CUTSCENE_START, MSG_CUTSCENE_START}, false},
    };
    for (const auto& k : cases) {
        TestCharacter* c = Place("pos = 0 0 0\n");
        if (!k.bOnBefore) {
            c->DisableCollision();
        }
        for (int id : k.starts) {
            // The suspension comes with the message alone; no cutscene system is set in this test.
            QEMessage m = {id};
            c->Message(&m);
            EXPECT_FALSE(c->IsCollisionEnabled()) << k.what;
            EXPECT_TRUE(c->stateFlags & CHARACTER_STATE_CUTSCENE_SUSPENDED) << k.what;
        }
        QEMessage stop = {MSG_CUTSCENE_STOP};
        c->Message(&stop);
        EXPECT_EQ(c->IsCollisionEnabled(), k.bOnAfterStop) << k.what;
        EXPECT_FALSE(c->stateFlags & CHARACTER_STATE_CUTSCENE_SUSPENDED) << k.what;
    }
}

TEST_F(CharacterWorld, AMissionChangeDuringACutsceneWaitsForTheStopAndOnlyItsOwnMissionCounts) {
    const int m7 = ('m' << 24) | 7, m8 = ('m' << 24) | 8;
    const struct {
        int missionId;
        bool bGatedAfterStop;
    } cases[] = {{m7, true}, {m8, false}};
    for (const auto& k : cases) {
        TestCharacter* c = Place("pos = 0 0 0\n");
        // The mission is given after the reset, so the gate has not been applied yet and the
        // character starts enabled.
        c->missionIDs.during = m7; // placed ungated, then given its mission
        // No cutscene system is set here either, so it is the content of this message that makes
        // the character wait.
        MissionChangedMessage changed = {MSG_MISSION_CHANGED, k.missionId, 0, 1};
        c->Message(reinterpret_cast<QEMessage*>(&changed));
        EXPECT_FALSE(c->IsDisabled()) << "held while the cutscene plays";
        EXPECT_TRUE(c->bMissionChangePending);
        QEMessage stop = {MSG_CUTSCENE_STOP};
        // The stop applies the change that was held. With id m7 it matches the character's mission
        // and the gate is applied; with m8 it concerns another mission and the character stays
        // enabled.
        c->Message(&stop);
        // No mission is loaded: a gate that is applied turns the character off.
        EXPECT_EQ(c->IsDisabled(), k.bGatedAfterStop) << k.missionId;
        EXPECT_FALSE(c->bMissionChangePending);
        // -1 marks that no mission is pending; 0 is what an unset mission id reads elsewhere.
        EXPECT_EQ(c->pendingMissionID, -1);
    }
}

// ------------------------------------------------------------------ falling and ground

TEST_F(CharacterWorld, AFallIsHeldAt1500UnitsASecondAndStopsOnTheFloorInTheSameStep) {
    TestCharacter* c = Place("pos = 0 2500 -200\n");
    // Despite its name it holds the most negative vertical velocity seen, that is the fastest
    // fall.
    float slowest = 0.0f;
    int step = 0;
    // At the limit a step covers 1500 / 30 = 50 units, so the drop of 2500 leaves room to reach
    // it. The bound of 300 steps is ten seconds.
    for (; step < 300 && !c->collision.HasHitFloor(); step++) {
        c->UpdateMovement();
        // The velocity is judged in the air only, because the step that lands sets it to zero.
        if (!c->collision.HasHitFloor()) {
            EXPECT_GE(c->movement.velocity.y, -1500.0f) << step;
            slowest = std::fmin(slowest, c->movement.velocity.y);
        }
    }
    ASSERT_TRUE(c->collision.HasHitFloor()) << "landed within " << step << " steps";
    // An exact comparison is right here: the velocity is set to the limit and not merely brought
    // near it.
    EXPECT_EQ(slowest, -1500.0f) << "the fall reached the limit";
    EXPECT_EQ(c->movement.velocity.y, 0.0f) << "zeroed in the landing step";
    EXPECT_NEAR(c->GetPos().y, 0.0f, 2.5f) << "resting in the contact skin";
    EXPECT_TRUE(c->IsCollisionEnabled()) << "the sphere is on again after the step";
}

TEST_F(CharacterWorld, GlueToGroundPullsDownTenUnitsAStepOffAValidFloor) {
    const struct {
        const char* what;
        const char* flags;
        QEVector3 start;
        std::vector<float> heights; // after each step
        bool bValidAtEnd;
    } cases[] = {
        // The plain floor carries word 2: never a valid floor.
        {"over the floor", "glueToGround", V(0, 30, -200), {20, 10, 0, 0, 0}, false},
        {"without the flag", "ragdoll-", V(0, 30, -200), {30, 30, 30}, false},
    };
    for (const auto& k : cases) {
        // Without gravity the glue is the one thing that can pull the character down. With it the
        // height goes 30, 20, 10, 0 and then rests; without it the character hangs at 30.
        TestCharacter* c = Place(Type(std::string("movementGravity = 0\nCharacterFlags = ") + k.flags + "\n"),
                                 "pos = " + std::to_string(k.start.x) + " " + std::to_string(k.start.y) + " " +
                                     std::to_string(k.start.z) + "\n");
        for (size_t i = 0; i < k.heights.size(); i++) {
            c->UpdateMovement();
            EXPECT_NEAR(c->GetPos().y, k.heights[i], 2.5f) << k.what << " step " << i;
            // The response is a setting of the type, shared by all its characters, and the pull
            // uses a different one for its own move. If it were left changed, later moves of the
            // whole type would respond differently.
            EXPECT_EQ(c->GetDescriptor()->colObjDesc.defaultResponse, COLOBJ_RESPONSE_SLIDE) << "put back";
        }
        EXPECT_EQ(c->OnValidFloor(), k.bValidAtEnd) << k.what;
    }
    // Onto the ramp (word 0x4000, a valid floor): once it is touched the
    // probe stops.
    TestCharacter* c = Place(Type("movementGravity = 0\nCharacterFlags = glueToGround\n"), "pos = -200 130 -200\n");
    // At 10 units a step, six steps can search 60 units below the start before the assertion
    // fails.
    for (int i = 0; i < 6 && !c->OnValidFloor(); i++) {
        c->UpdateMovement();
    }
    ASSERT_TRUE(c->OnValidFloor());
    EXPECT_NE(c->GetFloorID(), 0u);
    const float landed = c->GetPos().y;
    EXPECT_LT(landed, 130.0f);
    c->UpdateMovement();
    // Compared exactly: a further pull that the collision pushed straight back would still disturb
    // the height slightly.
    EXPECT_EQ(c->GetPos().y, landed) << "no probe on a valid floor";
}

// ------------------------------------------------------------------ modes

TEST_F(CharacterWorld, MoveModesWriteTheHorizontalVelocityAndOnlyThe3DModesTheVertical) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // Yaw pi/2 faces +X; pitch pi/6 looks down; the target lies along +Z
    // and up by pi/6.
    c->movement.rotation = QEVector(kPi / 6, kPi / 2, 0.0f, 0.0f);
    c->UpdateModel();
    c->targetYaw = kPi;
    c->targetPitch = -kPi / 6;
    c->moveSpeed = 100.0f;
    // A speed of 100 at a pitch of pi/6 splits into 100 x cos = 86.6025 along the ground and 100 x
    // sin = 50 vertically.
    const float s = 86.6025f;
    // Modes 3 and 4 are the ones that set the height: 3 goes where the character faces, downward
    // at -50, and 4 toward the target, upward at 50. Modes 6 and 7 add a share of the tilted
    // facing along X, 43.3 and 25.98, to a full 100 along Z. Mode 8 lies past the known modes and
    // gives no horizontal speed.
    const struct {
        int mode;
        QEVector3 v;
    } cases[] = {
        {0, V(0, 7, 0)},        {1, V(100, 7, 0)},      {2, V(0, 7, 100)},        {3, V(s, -50, 0)},
        {4, V(0, 50, s)},       {5, V(0, 7, 100)},      {6, V(s / 2, 7, -100)},   {7, V(0.3f * s, 7, 100)},
        {8, V(0, 7, 0)},
    };
    for (const auto& k : cases) {
        // The start value shows what a mode writes: -1 must vanish from X and Z even in mode 0,
        // and the 7 on Y must survive in the flat modes.
        c->movement.velocity = QEVector(-1.0f, 7.0f, -1.0f, 0.0f);
        c->moveMode = k.mode;
        c->UpdateVelocity();
        SCOPED_TRACE(k.mode);
        ExpectNear(c->movement.velocity.ToVector3(), k.v, 0.01f);
    }
}

TEST_F(CharacterWorld, TurnModesTurnLinearlySmoothlyOrSnapTowardTheTarget) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // Linear: 3 rad/s over 1/30 s is 0.1. Smooth: 6 / 30 is 0.2, split into two steps of 0.1, so
    // 0.9 x 0.9 = 0.81 of the way remains and 0.19 is turned. Mode 3 takes the target at once,
    // while 0 and the unknown 4 leave the angle alone.
    const struct {
        int mode;
        float angle; // after one step from 0 toward 1 rad
    } cases[] = {{0, 0.0f}, {1, 0.1f}, {2, 0.19f}, {3, 1.0f}, {4, 0.0f}};
    for (const auto& k : cases) {
        // Both angles go back to zero for each row, since the previous one has turned them.
        c->movement.rotation = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
        c->targetYaw = c->targetPitch = 1.0f;
        c->turnRateLinear = 3.0f; // 0.1 rad in a 1/30 s step
        c->turnRateSmooth = 6.0f; // two half steps of 10%
        c->yawMode = c->pitchMode = k.mode;
        c->moveMode = 0;
        c->UpdateVelocity();
        EXPECT_NEAR(c->movement.rotation.y, k.angle, 1e-4f) << "yaw, mode " << k.mode;
        EXPECT_NEAR(c->movement.rotation.x, k.angle, 1e-4f) << "pitch, mode " << k.mode;
    }
}

TEST_F(CharacterWorld, StopMovementKeepsTheVerticalVelocityAndTakesTheTypesTurnRates) {
    // The linear rate is written in degrees and held in radians, 90 becoming pi/2; the smooth rate
    // is a plain factor and stays 4.
    TestCharacter* c = Place(Type("defaultRotSpeedLinear = 90\ndefaultRotSpeedSmooth = 4\n"), "pos = 0 0 -200\n");
    QEVector3 target = V(0, 0, 0);
    // The distance and the yaw are worked out in this call, without an update. The character keeps
    // the pointer to the local target, and StopMovement drops it before the function ends.
    c->SetTargetPosPtr(&target);
    EXPECT_NEAR(c->targetDistSqXZ, 200.0f * 200.0f, 0.1f);
    EXPECT_NEAR(c->targetYaw, kPi, 1e-4f) << "the target lies along +Z";
    // Each field is given a value that StopMovement should not leave behind, so one that it
    // forgets is noticed.
    c->moveMode = 1;
    c->yawMode = 2;
    c->moveSpeed = 50;
    c->turnRateLinear = 9;
    c->movement.velocity = QEVector(3.0f, -4.0f, 5.0f, 0.0f);
    c->StopMovement();
    ExpectNear(c->movement.velocity.ToVector3(), V(0, -4, 0));
    EXPECT_EQ(c->pTargetPos, nullptr);
    EXPECT_EQ(c->moveMode, 0);
    EXPECT_EQ(c->yawMode, 0);
    EXPECT_EQ(c->moveSpeed, 0.0f);
    EXPECT_NEAR(c->turnRateLinear, kPi / 2, 1e-5f);
    EXPECT_EQ(c->turnRateSmooth, 4.0f);
}

TEST_F(CharacterWorld, PitchAndRollFollowTheFloorNormalWithinTheLimit) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // The normal leans 45 degrees, so the full tilt is pi/4 = 0.785. Facing the slope it appears
    // as pitch, across it as roll, and the limits of 0.5 and 0.3 cut it short.
    const QEVector3 ramp = Normalise(V(1, 1, 0)); // rising toward -X
    const struct {
        float yaw;
        float limit;
        float pitch, roll;
    } cases[] = {
        {-kPi / 2, 1.0f, -kPi / 4, 0.0f}, // facing uphill: looks up
        {-kPi / 2, 0.5f, -0.5f, 0.0f},    // held at the limit
        {kPi / 2, 1.0f, kPi / 4, 0.0f},   // downhill
        {0.0f, 1.0f, 0.0f, kPi / 4},      // across the slope: rolled
        {0.0f, 0.3f, 0.0f, 0.3f},
    };
    for (const auto& k : cases) {
        c->movement.rotation = QEVector(0.0f, k.yaw, 0.0f, 0.0f);
        // 1000 rad/s over 1/30 s is more than 33 rad, more than any of these turns, so the result
        // doesn't depend on the step.
        c->UpdatePitchAndRollAccordingToFloorNormal(ramp, k.limit, 1000.0f); // the whole turn in one step
        // Measured as the smallest angle between the two, so that -pi/4 and 7 pi/4, which are the
        // same tilt, are taken as equal.
        EXPECT_NEAR(PXMath_GetSmallestAngle(k.pitch, c->movement.rotation.x), 0.0f, 1e-4f) << k.yaw << " " << k.limit;
        EXPECT_NEAR(PXMath_GetSmallestAngle(k.roll, c->movement.rotation.z), 0.0f, 1e-4f) << k.yaw << " " << k.limit;
    }
}

// ------------------------------------------------------------------ teleport

TEST_F(CharacterWorld, ATeleportIntoRockEndsPushedOutWithTheRotationGiven) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    QEVector3 rot = V(0, 1.0f, 0);
    c->TeleportPos(V(40, 0, -300), &rot);
    const QEVector3 pos = c->GetPos();
    // The rock's top is at 40; half a unit is allowed for how the contact settles.
    EXPECT_GE(pos.y, 40.0f - 0.5f) << "risen onto the rock";
    // The probe sits 40 above the feet with a radius of 39, one less than the character's own, so
    // resting against the rock doesn't count as being inside it.
    EXPECT_EQ(Contacts(pos + V(0, 40, 0), 39.0f), 0) << "no longer inside it";
    // Both copies of the position have to take the corrected place, or the next movement step
    // would start from inside the rock.
    ExpectNear(c->movement.position.ToVector3(), pos);
    EXPECT_FLOAT_EQ(c->movement.rotation.y, 1.0f);
    // Yaw 0 faces -Z, so a yaw of 1 gives (sin 1, 0, -cos 1), about (0.84, 0, -0.54).
    ExpectNear(c->GetDir(), V(std::sin(1.0f), 0, -std::cos(1.0f)));
    EXPECT_TRUE(c->IsCollisionEnabled()) << "as it was";
}

TEST_F(CharacterWorld, ResetWhileTimeSlowedRemovesTheParticleAndTheDistortion) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // Asked for twice on purpose: the second call finds the handles already set and creates
    // nothing more.
    c->ActivateChronoParticle(true);
    c->ActivateChronoParticle(true);
    EXPECT_EQ(services.particles, 1) << "one instance";
    EXPECT_EQ(services.distortions, 1) << "one record";
    // The time is set by hand, so that the reset finds a character that is still slowed.
    c->chronoTime = 5.0f;
    c->Reset();
    EXPECT_EQ(services.removed, 1);
    EXPECT_EQ(services.destroyed, 1);
    EXPECT_EQ(c->pChronoParticle, nullptr);
    EXPECT_EQ(c->pChronoDistortion, nullptr);
    EXPECT_EQ(c->chronoTime, 0.0f);
}

// ------------------------------------------------------------------ platforms

TEST_F(CharacterWorld, ARiderMovesAndTurnsWithItsPlatformUntilItIsLetGo) {
    PlatformProp p;
    TestCharacter* c = Place("pos = 50 0 -200\n");
    c->PlatformAttach(&p, nullptr);
    ASSERT_EQ(c->GetPlatform(), &p);
    EXPECT_EQ(p.platform.GetNumAttached(), 1);
    p.Move(V(0, 0, 0), kPi / 2); // a quarter turn about the platform's origin
    // The quarter turn takes forward, -Z, to +X and +X to +Z. The 200 units ahead become X 200 and
    // the 50 units to the side become Z 50.
    ExpectNear(c->GetPos(), V(200, 0, 50), 0.05f);
    // The collision object has a position of its own, which must be carried along as well.
    ExpectNear(c->collision.GetPos(), V(200, 0, 50), 0.05f);
    EXPECT_NEAR(c->movement.rotation.y, kPi / 2, 1e-4f) << "turned with it";
    // Move takes a step and not a place: a yaw of 0 keeps the quarter turn made before, and X goes
    // from 200 to 210.
    p.Move(V(10, 0, 0), 0.0f);
    ExpectNear(c->GetPos(), V(210, 0, 50), 0.05f);
    p.platform.DetachAll(); // 128 to the rider
    EXPECT_EQ(c->GetPlatform(), nullptr);
    EXPECT_EQ(p.platform.GetNumAttached(), 0);
    // The same step once more; the rider stays at 210, as it is no longer on the platform's list.
    p.Move(V(10, 0, 0), 0.0f);
    ExpectNear(c->GetPos(), V(210, 0, 50), 0.05f); // no longer carried
}

TEST_F(CharacterWorld, ASeventhRiderIsRefusedAndRidesNothing) {
    PlatformProp p;
    std::vector<TestCharacter*> riders;
    CharacterDescriptor* d = Type();
    for (int i = 0; i < 7; i++) {
        riders.push_back(Place(d, "pos = " + std::to_string(i * 10) + " 0 -200\n"));
        riders.back()->PlatformAttach(&p, nullptr);
    }
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(riders[i]->GetPlatform(), &p) << i;
    }
    // The platform holds six riders. The refused one must not remember the platform either, or it
    // would later let go of something it was never attached to.
    EXPECT_EQ(riders[6]->GetPlatform(), nullptr);
    EXPECT_EQ(p.platform.GetNumAttached(), 6);
    riders[0]->Deinit(); // lets go as it goes
    EXPECT_EQ(p.platform.GetNumAttached(), 5);
    // The seven riders were the last to be placed, so the first of them sits seven from the end.
    // It is taken off the list because it is destroyed here, and TearDown would otherwise destroy
    // it again.
    characters.erase(characters.begin() + (characters.size() - 7));
    riders[0]->~TestCharacter();
    ::operator delete((void*)riders[0]);
}

TEST_F(CharacterWorld, OnlyARiderTakes126While129MovesAnyCharacter) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    QEVector3 to = V(30, 0, -200), turn = V(0, 0.5f, 0);
    PlatformMoveMsg m;
    // The same message is sent twice and only its id differs, so the difference in effect can't
    // come from the position or the turn.
    m.Init(MSG_PLATFORM_MOVE, &to, &turn, nullptr, nullptr, 0);
    c->Message(&m);
    ExpectNear(c->GetPos(), V(0, 0, -200));
    m.id = MSG_PLATFORM_MOVE_ANY;
    c->Message(&m);
    ExpectNear(c->GetPos(), to);
    EXPECT_NEAR(c->movement.rotation.y, 0.5f, 1e-5f);
}

TEST_F(CharacterWorld, PlatformUpdateRidesTheFloorsPropAndLetsGoOffIt) {
    PlatformProp p;
    TestCharacter* c = Place("pos = 0 0 -200\n");
    QECollisionInfo info;
    info.prop = &p;
    QECollisionResult r;
    r.Init();
    r.hit = 1;
    r.normal = V(0, 1, 0);
    r.info = &info;
    // The contacts are emptied first, so the one made by hand, with its normal straight up, is the
    // floor that PlatformUpdate sees.
    c->collision.floor.count = 0;
    c->collision.floor.Add(&r);
    c->PlatformUpdate();
    EXPECT_EQ(c->GetPlatform(), &p);
    EXPECT_EQ(p.platform.GetNumAttached(), 1);
    c->PlatformUpdate();
    EXPECT_EQ(p.platform.GetNumAttached(), 1) << "the same floor: no second attach";
    // Clearing the contacts stands for stepping off. It also drops the pointer to the local info
    // before that goes out of scope.
    c->collision.ResetResults();
    c->PlatformUpdate();
    EXPECT_EQ(c->GetPlatform(), nullptr);
    EXPECT_EQ(p.platform.GetNumAttached(), 0);
}

// ------------------------------------------------------------------ messages

TEST_F(CharacterWorld, CollideOffAndOnDecideWhateverTheCollisionWasBefore) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // Both messages are tried from both starting states, which rules out a handler that merely
    // toggles the collision or skips the change.
    for (bool bBefore : {false, true}) {
        for (int id : {PROPFLAG_MSG_COLLIDE_OFF, PROPFLAG_MSG_COLLIDE_ON}) {
            bBefore ? c->EnableCollision() : c->DisableCollision();
            QEMessage m = {id};
            c->Message(&m);
            EXPECT_EQ(c->IsCollisionEnabled(), id == PROPFLAG_MSG_COLLIDE_ON) << bBefore << " " << id;
            // The prop flag is checked along with the collision itself, as the two are kept in
            // step.
            EXPECT_EQ((c->flags & PROPFLAG_COLLIDE_ON) != 0, id == PROPFLAG_MSG_COLLIDE_ON);
        }
    }
}

TEST_F(CharacterWorld, NamedFlagAndMissionMessagesSwitchTheCharacter) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // The steps build on each other. A plain disable leaves the default flags on, while the
    // mission's disable clears them too, so the reset after it keeps the character off. After the
    // mission's enable the same reset keeps it on.
    const struct {
        int id;
        bool bActive;
        bool bDefaultEnabled;
    } steps[] = {
        {PROPFLAG_MSG_DISABLE, false, true},
        {PROPFLAG_MSG_ENABLE, true, true},
        {MSG_MISSION_DISABLE, false, false},
        {MSG_RESET, false, false}, // Reset returns to the default flags
        {MSG_MISSION_ENABLE, true, true},
        {MSG_RESET, true, true},
    };
    for (const auto& s : steps) {
        QEMessage m = {s.id};
        c->Message(&m);
        EXPECT_EQ(c->IsActive(), s.bActive) << s.id;
        EXPECT_EQ(c->IsCollisionEnabled(), s.bActive) << s.id;
        // The whole mask is compared, so each bit of it has to be set for the character to count
        // as enabled by default.
        EXPECT_EQ((c->defaultFlags & PROPFLAG_ENABLED) == PROPFLAG_ENABLED, s.bDefaultEnabled) << s.id;
    }
}

TEST_F(CharacterWorld, TheGenericQueryAnswersForAnEnabledUpdatingVisibleCharacterOnly) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // The messages add up on one character: updating is turned on again before drawing is turned
    // off, so each false answer has a single cause.
    const struct {
        int flagMessage; // 0: none
        bool bAnswer;
    } cases[] = {{0, true}, {PROPFLAG_MSG_UPDATE_OFF, false}, {PROPFLAG_MSG_UPDATE_ON, true}, {PROPFLAG_MSG_DRAW_OFF, false}};
    for (const auto& k : cases) {
        if (k.flagMessage) {
            QEMessage f = {k.flagMessage};
            c->Message(&f);
        }
        GenericQuery q;
        // 7 is neither answer, so the check also shows that the handler writes a 0 and doesn't
        // simply leave the field alone.
        q.bAnswer = 7;
        c->Message(&q);
        EXPECT_EQ(q.bAnswer, k.bAnswer ? 1 : 0) << k.flagMessage;
    }
}

TEST_F(CharacterWorld, TheCutscenePlayersMovesTeleportAndGoNoFurther) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // Into the rock: a plain prop's handling would leave it there.
    PXT_Message_PropSetPosRot setPos;
    setPos.Init(V(40, 0, -300), V(0, 0.25f, 0));
    c->Message(&setPos);
    EXPECT_GE(c->GetPos().y, 39.5f);
    EXPECT_FLOAT_EQ(c->movement.rotation.y, 0.25f);
    // Back to a known place first: from here the offset of (40, 0, -100) leads to (40, 0, -300),
    // the same spot in the rock as before.
    c->TeleportPos(V(0, 0, -200), nullptr);
    PXT_Message_PropOffsetPos offset;
    offset.Init(V(40, 0, -100));
    c->Message(&offset);
    const QEVector3 pos = c->GetPos();
    // Were the message also handled by the plain prop's code, the offset would be added twice and
    // X would end near 80.
    EXPECT_NEAR(pos.x, 40.0f, 0.5f) << "offset once";
    EXPECT_GE(pos.y, 39.5f) << "pushed out of the rock";
}

TEST_F(CharacterWorld, ABoomerangHitSetsTheHitSoundAndTimeSlowsAChronorangableType) {
    // The type's own sound, 55, replaces the default marker only; the other sounds stay as sent. A
    // slowed character hit again goes from 3 to 12, so the time starts over and is not added up to
    // 15.
    const struct {
        const char* what;
        const char* type;
        u32 abilities;
        int hitSound;
        int expectedSound;
        float chronoBefore;
        float chronoAfter;
    } cases[] = {
        {"default sound", "", 0, HIT_SOUND_DEFAULT, 55, 0.0f, 0.0f},
        {"the boomerang's own", "", 0, HIT_SOUND_OWN, HIT_SOUND_OWN, 0.0f, 0.0f},
        {"a kind with its own", "", BOOMERANG_ABILITY_OWN_HIT_SOUND, 9, 9, 0.0f, 0.0f},
        {"time-slowing", "", BOOMERANG_ABILITY_CHRONO, HIT_SOUND_DEFAULT, 55, 0.0f, 12.0f},
        {"time-slowing again", "", BOOMERANG_ABILITY_CHRONO, HIT_SOUND_DEFAULT, 55, 3.0f, 12.0f},
        {"not chronorangable", "bChronorangable = false\n", BOOMERANG_ABILITY_CHRONO, HIT_SOUND_DEFAULT, 55, 0.0f,
         0.0f},
    };
    PlatformProp boomerang; // any prop stands for the boomerang
    for (const auto& k : cases) {
        CharacterDescriptor* d = Type(k.type);
        d->sndHitByHero = 55;
        TestCharacter* c = Place(d, "pos = 0 0 -200\n");
        services.abilities = k.abilities;
        c->chronoTime = k.chronoBefore;
        BoomerangMessage m;
        m.pBoomerang = &boomerang;
        m.hitSound = k.hitSound;
        c->Message(&m);
        // The answer is written into the message itself, where its sender can read it after the
        // call.
        EXPECT_EQ(m.hitSound, k.expectedSound) << k.what;
        EXPECT_EQ(c->chronoTime, k.chronoAfter) << k.what;
        // The particle has to be there exactly when time is left, including for the type that
        // can't be slowed.
        EXPECT_EQ(c->pChronoParticle != nullptr, k.chronoAfter > 0.0f) << k.what;
    }
    RadizuPunchMsg punch;
    characters.back()->Message(&punch);
    EXPECT_EQ(punch.hitSound, 467);
}

TEST_F(CharacterWorld, GetPosPointsAtTheCharactersPosition) {
    TestCharacter* c = Place("pos = 5 0 -200\n");
    GetPosMsg m;
    m.Init();
    c->Message(&m);
    // The pointer has to be the matrix's own translation and not the address of a copy, so whoever
    // keeps it follows the character as it moves.
    ASSERT_EQ(m.pPos, c->pLocalToWorld->Translation3());
    ExpectNear(*m.pPos, V(5, 0, -200));
}

// An asker of the attack manager: keeps the request it is sent.
class Asker : public QEProp {
public:
    // The request is copied, because the message belongs to its sender and may be gone once the
    // call returns. The id is checked before the cast.
    void Message(QEMessage* m) override {
        if (m->id == AttackRequestMsg::MSG_ID) {
            requests.push_back(*static_cast<AttackRequestMsg*>(m));
        }
    }
    std::vector<AttackRequestMsg> requests;
};

TEST_F(CharacterWorld, ABroadcastAttackCharacterIsATargetFromItsUpdateOnToItsUpdateOffOrDeinit) {
    // The manager is global, so it is started afresh; the checks on its first slots need it to be
    // empty.
    gAttackManager.Init();
    TestCharacter* plain = Place("pos = 0 0 -200\n");
    TestCharacter* c = Place(Type("CharacterFlags = broadcastAttack\nAttackPriority = 3\n"), "pos = 5 0 -200\n");
    EXPECT_EQ(gAttackManager.GetClosestAttackerDistSq(c), FLT_MAX) << "no entry before the update-on notice";
    QEMessage on = {QEPROP_MSG_UPDATE_ON}, off = {QEPROP_MSG_UPDATE_OFF};
    // The plain character is told first. If it registered as well, it would take slot 0 and the
    // check below would find it there.
    plain->Message(&on);
    c->Message(&on);
    ASSERT_EQ(gAttackManager.pKeys[0], c) << "only the broadcastAttack type registers";
    EXPECT_EQ(gAttackManager.pKeys[1], nullptr);
    EXPECT_EQ(gAttackManager.objects[0].priority, 3) << "its AttackPriority";
    EXPECT_EQ(gAttackManager.objects[0].group, 0);

    // Each update refreshes the entry from the movement object.
    c->movement.velocity = QEVector(3, 0, 4, 0);
    c->Update();
    const AttackRequestInfo& info = gAttackManager.objects[0].info;
    ExpectNear(info.pos, c->movement.position.ToVector3());
    ExpectNear(info.dir, V(3, 0, 4));
    EXPECT_FLOAT_EQ(info.radius, 40.0f) << "the collision settings' radius, not charaColRadius";
    const bool flags[5] = {false, false, false, true, true};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(info.flags[i], flags[i]) << i;
    }

    // An asker of group 0 is sent it as its target.
    Asker asker;
    ASSERT_TRUE(gAttackManager.GetNearestAttackTarget(&asker, V(0, 0, 0), 0));
    ASSERT_EQ(asker.requests.size(), 1u);
    EXPECT_EQ(asker.requests[0].pTarget, c);
    EXPECT_EQ(asker.requests[0].priority, 3);

    c->Message(&off);
    EXPECT_EQ(gAttackManager.pKeys[0], nullptr) << "the update-off notice removes it";
    // With its only entry gone the manager reports that there is no target, and the asker is sent
    // nothing.
    EXPECT_FALSE(gAttackManager.GetNearestAttackTarget(&asker, V(0, 0, 0), 0));
    c->Message(&on);
    ASSERT_EQ(gAttackManager.pKeys[0], c);
    // It was placed last, so it is the one at the end of the list.
    characters.pop_back(); // taken down here, not by TearDown
    c->Deinit();
    EXPECT_EQ(gAttackManager.pKeys[0], nullptr) << "and so does Deinit";
    c->~TestCharacter();
    ::operator delete((void*)c);
}

// ------------------------------------------------------------------ shadows and effects

TEST_F(CharacterWorld, SphereShadowsFadeWithHeightAndTheBlobCastsNoRay) {
    // The strength falls off from 200 units up over the next 600. At 500 it is 0.8 x (1 - 300 /
    // 600) = 0.4, halved to 0.2 when queued; at 700 it is about 0.067. The size is 1.4 times the
    // radius: 42 for 30 and 28 for 20.
    const struct {
        const char* type;
        float height;
        int queued;
        float alpha; // as queued: half the shadow's
        float size;
    } cases[] = {
        {"", 100, 1, 0.4f, 42.0f}, // 1.4 x the default point's radius, "charaColRadius" 30
        {"", 500, 1, 0.2f, 42.0f},
        {"", 700, 1, 0.8f * (1.0f - 500.0f / 600.0f) * 0.5f, 42.0f},
        {"", 900, 0, 0.0f, 0.0f}, // beyond the ray
        {"bNoRayCollideShadow = true\ncharaColRadius = 20\n", 900, 1, 0.4f, 28.0f}, // no ray: any height
    };
    for (const auto& k : cases) {
        ShadowQueue queue;
        CharacterDescriptor* d = Type(std::string("bDrawShadowInUpdate = true\ncharaColOffsetY = 0\n") + k.type);
        d->pShadowProp = &queue.shadow;
        // Off the floor's diagonal seam, where a vertical ray finds neither triangle.
        TestCharacter* c = Place(d, "pos = 10 " + std::to_string(k.height) + " -200\n");
        c->Update();
        const std::string what = std::string(k.type) + std::to_string(k.height);
        ASSERT_EQ(queue.shadow.GetQueuedCount(), k.queued) << what;
        // The queue has no first entry to look at when nothing was cast, so the values are read
        // only where a shadow is expected.
        if (k.queued) {
            const PXDropShadow::ShadowStruct* s = queue.shadow.shadows.firstUsed;
            EXPECT_NEAR(s->alpha, k.alpha, 1e-4f) << what;
            EXPECT_NEAR(s->size, k.size, 1e-4f) << what;
        }
    }
}

TEST_F(CharacterWorld, GroundColourComesFromTheGroundBelowOrTurnsWhiteOverNothing) {
    TestCharacter* c = Place("pos = 10 500 -200\n"); // off the floor's diagonal seam
    // Black and clear, a value that neither the floor nor the white fallback gives, so a later
    // change is seen.
    c->groundColour = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    c->SetGroundColour(false, true);
    EXPECT_EQ(c->groundColour.x, 0.0f) << "no search without find";
    c->SetGroundColour(true, true);
    EXPECT_NE(c->groundColour.w, 0.0f);
    // The search doubles as a ground contact: a character 500 up now has a floor, and its floor id
    // is the word of the plain floor.
    ASSERT_EQ(c->collision.floor.count, 1) << "stored as the floor contact";
    EXPECT_EQ(c->GetFloorID(), 2u);
    EXPECT_TRUE(c->IsCollisionEnabled());
    c->collision.ResetResults();
    // The matrix alone is moved, out beyond the floor's edge. The old contact was cleared just
    // before, so the count of 0 at the end shows that nothing new was stored.
    c->pLocalToWorld->SetTranslation(V(1000, 500, 0)); // nothing below
    c->groundColour = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    c->SetGroundColour(true, true);
    EXPECT_EQ(c->groundColour.x, 1.0f);
    EXPECT_EQ(c->groundColour.w, 1.0f);
    EXPECT_EQ(c->collision.floor.count, 0);
}

// The stored hit keeps every field but its owner: a character in the air is
// not carried by a prop it merely sees below.
TEST_F(CharacterWorld, AStoredGroundColourHitNamesNoOwner) {
    PlatformProp below(nullptr, V(0, 100, -100));
    QEVector3 centre = V(0, 100, -100); // over the room's floor
    QECollisionInfo owner;
    owner.prop = &below;
    // The sphere reaches from y 50 to y 150, so a ray from the character at 900 meets its top
    // before the floor. The owner is handed over as a pointer to a local that lives to the end of
    // the test.
    QECollision_GetManager(0)->AddSphere(&centre, 50.0f, 0.0f, QEVector(0.5f, 0.5f, 0.5f, 1.0f),
                                         QECOLLISION_MODE_STATIC, &owner, 0);
    TestCharacter* c = Place("pos = 0 900 -100\n");
    c->SetGroundColour(true, true);
    ASSERT_EQ(c->collision.floor.count, 1);
    const QECollisionResult& stored = c->collision.floor.results[0];
    EXPECT_TRUE(stored.hit);
    EXPECT_NEAR(stored.pos.y, 150.0f, 0.5f) << "the sphere's top";
    EXPECT_GT(stored.normal.y, 0.99f);
    EXPECT_NE(stored.manager, nullptr);
    // The record of the owner is dropped while position, normal and manager remain. Code that
    // looks up the prop under the character, as PlatformUpdate does, therefore finds none.
    EXPECT_EQ(stored.info, nullptr);
    EXPECT_EQ(stored.GetProp(), nullptr);
}

TEST_F(CharacterWorld, FeetSplashInShallowWaterOnlyAndStepOnLand) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    // Set by hand because the character hasn't moved and has no contact of its own; the step
    // passes this word on as its surface bits.
    c->floorID = 0x30;
    c->AddFootEffect(true, 10.0f, 2.0f);
    ASSERT_EQ(services.steps.size(), 1u);
    // The first argument picks the side: true puts the foot 10 units toward +X for a character
    // facing -Z, and false puts it toward -X.
    ExpectNear(services.steps[0], V(10, 0, -200));
    EXPECT_EQ(services.stepBits[0], 0x30u);
    Pond pond(QEVector(0, 0, -200), 400.0f); // over the room
    const float surface = PXWaterVolume::GetWaterSurface(V(0, 0, -200));
    // Without water the surface is reported as a hugely negative height, so this makes sure that
    // the pond is really above the character.
    ASSERT_GT(surface, -1e10f);
    for (float depth : {30.0f, 31.0f}) {
        // The feet are placed by depth below the surface. The splash is expected at the surface
        // and not at the feet.
        c->pLocalToWorld->SetTranslation(V(0, surface - depth, -200));
        c->AddFootEffect(false, 10.0f, 2.0f);
    }
    ASSERT_EQ(services.splashes.size(), 1u) << "30 units deep splashes, 31 does not";
    ExpectNear(services.splashes[0], V(-10, surface, -200));
    EXPECT_FLOAT_EQ(services.splashSizes[0], 0.5f);
    // Still the one from dry land: at 31 units deep there is neither a splash nor a step.
    EXPECT_EQ(services.steps.size(), 1u) << "no step in water";
}

TEST_F(CharacterWorld, AnIceCrystalShattersOnceAndOnlyWhileEnabled) {
    TestCharacter* c = Place("pos = 0 0 -200\n");
    struct Crystal : QEProp {
        // The comparison yields 0 or 1, so other messages add nothing to the count.
        void Message(QEMessage* m) override { shatters += m->id == MSG_SHATTER; }
        int shatters = 0;
    } crystal;
    c->pIceCrystal = &crystal;
    // While the crystal isn't enabled the call sends nothing and keeps the pointer, so a later
    // call can still shatter it.
    c->ShatterIceCrystal();
    EXPECT_EQ(crystal.shatters, 0);
    EXPECT_EQ(c->pIceCrystal, &crystal) << "no longer enabled: still referenced";
    services.bCrystalEnabled = true;
    c->ShatterIceCrystal();
    // The first call has nulled the pointer, which makes this one do nothing; the count stays at
    // one.
    c->ShatterIceCrystal();
    EXPECT_EQ(crystal.shatters, 1);
    EXPECT_EQ(c->pIceCrystal, nullptr);
}

TEST_F(CharacterWorld, TheGhostRisesFromTheCharacterInItsTypesColour) {
    TestCharacter* c = Place(Type("ghostColour = 0.5 0.25 1 0.75\n"), "pos = 20 0 -200\n");
    c->SpawnGhost();
    ASSERT_EQ(services.ghosts.size(), 1u);
    ExpectNear(services.ghosts[0], c->GetPos());
    // The four components all differ, so a swapped or shifted one would show in these two.
    EXPECT_EQ(services.ghostColour.y, 0.25f);
    EXPECT_EQ(services.ghostColour.w, 0.75f);
}

} // namespace
