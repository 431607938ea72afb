// The character descriptor: what a type's section gives its characters
// (defaults, keys, flag words, turn rates, the shadow point), the rag-doll
// pool over a model with rag-doll data, and the shadow prop, made through
// the scene manager's deferred creation or taken from the level.
#include "game/actors/CharacterDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "engine/render/ModelFixture.h"
#include "framework/PXDropShadow.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/PropCreation.h"
#include "support/TestPlatform.h"
#include "game/actors/RagDollSkeleton.h"
#include "tools/anm/AnmWriter.h"

namespace {

// Supplies the creation functions for a descriptor and prop type pair. Read and the creation table
// both go through it, so tests build descriptors the way the scene manager does.
typedef PXPropExCreationRow<CharacterDescriptor, PXPropEx> CharacterRow;

const float kPi = 3.14159265f;

// A descriptor read from "[wolf]" and the text's lines after it (compiled
// into ini, which must outlive it: names point into it), on the model (and
// its animation) when one is named; taken down by Free.
template <class Row = CharacterRow>
CharacterDescriptor* Read(CompiledIni* ini, const std::string& lines, const char* model = nullptr,
                          const char* animation = nullptr) {
    // The header is added here, so callers pass only the lines that belong under it; empty text
    // gives a section with no keys.
    ini->Load("[wolf]\n" + lines);
    CharacterDescriptor* d = (CharacterDescriptor*)Row::CreateDescriptor();
    // Init sets the defaults and has to precede parsing, or it would wipe the values just read.
    d->Init();
    d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
    // Set after parsing, so the arguments win over names given by the section, and before
    // CreateGeometry, which loads by these names. With null names the descriptor has no model.
    d->pModelName = model;
    d->pAnimationName = animation;
    d->CreateGeometry();
    d->LoadDone();
    return d;
}

// Deinit does the releasing and is a separate step from the destructor, so deleting alone is not
// enough.
void Free(CharacterDescriptor* d) {
    d->Deinit();
    delete d;
}

class CharacterDescriptors : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_RestartOsHeap(PlatformOptions());
        QEHeap::InitModule();
    }
    // The descriptors go while inis is still alive, since their names point into the compiled
    // text. The global shadow pointer is cleared because a test may have aimed it at a local
    // object.
    void TearDown() override {
        for (CharacterDescriptor* d : made) {
            Free(d);
        }
        gb.pDropShadow = nullptr;
    }
    // Each text gets its own heap object, so growing the vector does not move an ini that an
    // earlier descriptor still points into. The returned pointer belongs to the fixture, which
    // frees it in TearDown.
    CharacterDescriptor* Make(const std::string& lines) {
        inis.push_back(std::make_unique<CompiledIni>());
        made.push_back(Read(inis.back().get(), lines));
        return made.back();
    }
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<CharacterDescriptor*> made;
};

// One value a character reads, whatever the field's type.
struct Value {
    // Both sides become double, so floats, ints, flags and enums can share one list.
    template <class A, class B>
    Value(const char* w, A g, B e) : what(w), got((double)g), want((double)e) {}
    const char* what;
    double got;
    double want;
};

void ExpectValues(const std::vector<Value>& values) {
    // The tolerance absorbs float rounding: 0.8 stored as a float differs from the double 0.8 by
    // about 1e-8. The label names the field that failed.
    for (const Value& v : values) {
        EXPECT_NEAR(v.got, v.want, 1e-6) << v.what;
    }
}

TEST_F(CharacterDescriptors, ASectionWithoutKeysGivesTheDefaults) {
    CharacterDescriptor* d = Make("");
    // Resolve picks the shadow prop. The fixture sets no level shadow, so the pick is null.
    d->Resolve();
    // The node indices of -1 mean that no node was found, as there is no model here. The shadow
    // point's radius of 30 is not a setting of its own but follows the sphere radius.
    ExpectValues({
        {"sphere radius", d->collisionRadius, 30.0},
        {"sphere offset", d->collisionOffsetY, 40.0},
        {"linear turn rate (rad/s)", d->turnRateLinear, 0.0274156},
        {"smooth turn rate", d->turnRateSmooth, 6.0},
        {"blob shadow", d->bNoRayCollideShadow, 0},
        {"drop shadow", d->bEnableDropShadow, 1},
        {"shadow on dynamic props", d->bShadowOnDynamicProp, 0},
        {"find ground colour", d->bFindGroundColour, 0},
        {"store ground colour", d->bStoreGroundColourResult, 1},
        {"quick resolve", d->bQuickResolve, 1},
        {"time-slowable", d->bChronorangable, 1},
        {"opals", d->numOpals, 1},
        {"opals to spawn", d->maxOpalsToSpawn, 5},
        {"hit-by-hero sound", d->sndHitByHero, -2},
        {"sound function", d->bSndFunctionOnOff, 0},
        {"shadow in update", d->bDrawShadowInUpdate, 0},
        {"freezable", d->bFreezable, 1},
        {"character flags", d->characterFlags, 0},
        {"attack priority", d->attackPriority, 1},
        {"shadow point node", d->defaultShadowPoint.nodeIndex, -1},
        {"shadow point radius", d->defaultShadowPoint.radius, 30.0},
        {"pelvis node", d->pelvisNode, -1},
        {"head node", d->headNode, -1},
        {"ghost r", d->ghostColour.x, 1.0},
        {"ghost g", d->ghostColour.y, 1.0},
        {"ghost b", d->ghostColour.z, 1.0},
        {"ghost a", d->ghostColour.w, 1.0},
        {"additive shadow", d->bUseAdditiveShadow, 0},
        {"shadow alpha", d->shadowAlpha, 0.8},
    });
    EXPECT_EQ(d->pCharacterPrefix, nullptr);
    EXPECT_EQ(d->pCollisionBodyNode, nullptr);
    EXPECT_EQ(d->ragDolls.FindRagDoll(), nullptr) << "no pool without the ragdoll flag";
    EXPECT_EQ(d->pShadowProp, nullptr) << "the level has no drop shadow";
}

TEST_F(CharacterDescriptors, EveryKeyReachesItsField) {
    // Every number and switch here differs from its default, so a key that was ignored would show
    // up. The spellings vary on purpose: one key is all capitals, and switches are written as
    // true, on and 1 or false and off.
    CharacterDescriptor* d = Make("charaColRadius = 25\n"
                                  "CHARACOLOFFSETY = 12.5\n"
                                  "defaultRotSpeedSmooth = 3\n"
                                  "bNoRayCollideShadow = true\n"
                                  "bEnableDropShadow = false\n"
                                  "bShadowOnDynamicProp = on\n"
                                  "bFindGroundColour = 1\n"
                                  "bStoreGroundColourResult = off\n"
                                  "bChronorangable = false\n"
                                  "numOpals = 7\n"
                                  "maxOpalsToSpawn = 2\n"
                                  "bSndFunctionOnOff = true\n"
                                  "bDrawShadowInUpdate = true\n"
                                  "bFreezable = false\n"
                                  "movementGravity = -500\n"
                                  "characterPrefix = wolf\n"
                                  "searchMask = Enemy Knockable\n"
                                  "AttackPriority = 3\n"
                                  "ghostColour = 0.5 0.25 0 0.75\n"
                                  "CollisionBodyNode = body\n"
                                  "bUseAdditiveShadow = true\n");
    ExpectValues({
        {"sphere radius", d->collisionRadius, 25.0},
        {"sphere offset", d->collisionOffsetY, 12.5},
        {"smooth turn rate", d->turnRateSmooth, 3.0},
        {"blob shadow", d->bNoRayCollideShadow, 1},
        {"drop shadow", d->bEnableDropShadow, 0},
        {"shadow on dynamic props", d->bShadowOnDynamicProp, 1},
        {"find ground colour", d->bFindGroundColour, 1},
        {"store ground colour", d->bStoreGroundColourResult, 0},
        {"time-slowable", d->bChronorangable, 0},
        {"opals", d->numOpals, 7},
        {"opals to spawn", d->maxOpalsToSpawn, 2},
        {"sound function", d->bSndFunctionOnOff, 1},
        {"shadow in update", d->bDrawShadowInUpdate, 1},
        {"freezable", d->bFreezable, 0},
        {"gravity", d->movementDesc.gravity, -500.0},
        {"attack priority", d->attackPriority, 3},
        {"ghost r", d->ghostColour.x, 0.5},
        {"ghost g", d->ghostColour.y, 0.25},
        {"ghost b", d->ghostColour.z, 0.0},
        {"ghost a", d->ghostColour.w, 0.75},
        {"additive shadow", d->bUseAdditiveShadow, 1},
        {"shadow point radius", d->defaultShadowPoint.radius, 25.0},
    });
    // These strings point into the compiled text and are not owned by the descriptor.
    EXPECT_STREQ(d->pCharacterPrefix, "wolf");
    EXPECT_STREQ(d->pCollisionBodyNode, "body");
    // Only the two named bits are compared, since the mask also holds bits the section did not
    // mention. The key adds to the mask and does not replace it.
    EXPECT_EQ(d->searchMask & (PROP_Enemy | PROP_Knockable), (u32)(PROP_Enemy | PROP_Knockable));
    EXPECT_TRUE(d->searchMask & PXPROPEX_MESSAGE_GROUP) << "the base's group stays";
}

// The object's radius is 40 whatever "charaColRadius" says (the registered
// sphere uses the key), and only the gravity of the movement settings has
// a key.
TEST_F(CharacterDescriptors, EveryCharacterGetsTheSameCollisionAndMovementSettings) {
    // The same table is checked for an empty section and for one that sets the radius, offset and
    // gravity keys, so any leak of the first two into the object's settings would fail the second
    // pass.
    for (const char* lines : {"", "charaColRadius = 12\ncharaColOffsetY = 5\nmovementGravity = -200\n"}) {
        SCOPED_TRACE(lines);
        CharacterDescriptor* d = Make(lines);
        const ColObjDescriptor& c = d->colObjDesc;
        ExpectValues({
            {"radius", c.radius, 40.0},
            {"height offset", c.heightOffset, 40.0},
            {"mode", c.mode, QECOLLISION_MODE_ALL},
            {"default response", c.defaultResponse, COLOBJ_RESPONSE_SLIDE},
            {"iterations", c.maxIterations, 2},
            {"query flags", c.queryFlags, 0x200},
            {"floor threshold", c.floor.threshold, 0.8},
            {"floor approach", c.floor.approachLimit, -1.0},
            {"floor response", c.floor.response, 1},
            {"floor force mask", c.floor.forceMask, 0x4000},
            {"floor capacity", c.floor.capacity, 4},
            {"wall threshold", c.wall.threshold, 0.0},
            {"wall force mask", c.wall.forceMask, 1},
            {"wall capacity", c.wall.capacity, 4},
            {"roof threshold", c.roof.threshold, -0.8},
            {"roof force mask", c.roof.forceMask, 0},
            {"roof capacity", c.roof.capacity, 4},
            {"movement first float", d->movementDesc.spare0, 550.0},
            {"movement copied float", d->movementDesc.copied, 9.0},
            {"movement flags", d->movementDesc.flags, MovementObjectDescriptor::FLAG_COLLIDE},
            {"movement word", d->movementDesc.spareWord, 0},
        });
    }
    // Entries of made follow the loop's order: 0 is the empty section with the default gravity, 1
    // the one that sets -200.
    EXPECT_EQ(made[0]->movementDesc.gravity, -980.0f);
    EXPECT_EQ(made[1]->movementDesc.gravity, -200.0f);
}

// The key is in degrees per second; the default is converted too although
// it is already pi/2 in radians (kept as the game has it).
TEST_F(CharacterDescriptors, TheLinearTurnRateIsReadInDegrees) {
    // The default goes through the degree conversion as pi/2 * pi/180 = 0.0274. A key of 90
    // becomes pi/2 by the same factor, and a negative rate keeps its sign.
    EXPECT_NEAR(Make("")->turnRateLinear, 0.027416f, 1e-6f);
    EXPECT_NEAR(Make("defaultRotSpeedLinear = 90\n")->turnRateLinear, kPi / 2.0f, 1e-6f);
    EXPECT_NEAR(Make("defaultRotSpeedLinear = -180\n")->turnRateLinear, -kPi, 1e-6f);
}

TEST_F(CharacterDescriptors, FlagWordsSetAndClearIgnoringCase) {
    // Words act from left to right and add up over lines. In the first case line one sets
    // broadcastAttack, line two adds ragdoll and glueToGround, and the trailing minus then takes
    // broadcastAttack off again, leaving two flags.
    const struct {
        const char* lines;
        u32 flags;
    } cases[] = {
        {"CharacterFlags = broadcastAttack\nCharacterFlags = ragdoll glueToGround broadcastAttack-\n",
         CHARACTER_FLAG_RAGDOLL | CHARACTER_FLAG_GLUE_TO_GROUND},
        {"characterflags = GLUETOGROUND BroadcastAttack\n",
         CHARACTER_FLAG_GLUE_TO_GROUND | CHARACTER_FLAG_BROADCAST_ATTACK},
        {"CharacterFlags = glueToGround glueToGround-\n", 0},
        // Unknown words, a bare "-", a doubled "-" and a prefix of a word
        // change nothing.
        {"CharacterFlags = flying - glueToGround-- glue broadcastAttack\n", CHARACTER_FLAG_BROADCAST_ATTACK},
        {"CharacterFlags =\n", 0},
    };
    for (const auto& c : cases) {
        // Each case builds a new descriptor, so no flag carries over from the one before.
        EXPECT_EQ(Make(c.lines)->characterFlags, c.flags) << c.lines;
    }
}

// A derived type extends the flag words through the virtual; the line
// reaches it only from LoadLine's place for flags.
class WolfDescriptor : public CharacterDescriptor {
public:
    // The base runs first and returns false when the line is not a flags line. Returning at once
    // then keeps a word such as "howls" under some other key from setting the bit.
    bool LoadCharacterFlags(u32* flags, QEIniLine* line) override {
        if (!CharacterDescriptor::LoadCharacterFlags(flags, line)) {
            return false;
        }
        // The base has already skipped "howls" as an unknown word and still accepted the line, so
        // a second pass over the same words can pick it up.
        for (int n = 0; n < line->wordCount; n++) {
            if (Str_CompareIgnoreCase(line->GetString(n), "howls") == 0) {
                *flags |= 0x100;
            }
        }
        return true;
    }
};

TEST_F(CharacterDescriptors, LoadLineTakesTheFlagWordsThroughTheVirtual) {
    CompiledIni ini;
    // Calls Read directly because the fixture's Make builds only the plain type. The descriptor is
    // therefore not in made and is freed by hand at the end, before ini goes out of scope.
    CharacterDescriptor* d =
        Read<PXPropExCreationRow<WolfDescriptor, PXPropEx>>(&ini, "CharacterFlags = howls ragdoll\n");
    EXPECT_EQ(d->characterFlags, 0x100u | CHARACTER_FLAG_RAGDOLL);
    CompiledIni other("notAKey = 1\n");
    // A line with an unknown key is refused by both functions, and the flags passed in stay
    // untouched.
    EXPECT_FALSE(d->LoadLine(other->GetFirstLine()));
    u32 flags = 0;
    EXPECT_FALSE(d->LoadCharacterFlags(&flags, other->GetFirstLine()));
    EXPECT_EQ(flags, 0u);
    Free(d);
}

TEST_F(CharacterDescriptors, MalformedValuesKeepTheirFields) {
    // Keys without a value leave the defaults alone. A colour needs at least three numbers: with
    // two, the whole line is dropped, so red stays 1.0 and does not become 0.2.
    CharacterDescriptor* d = Make("ghostColour = 0.2 0.3\n"
                                  "charaColRadius\n"
                                  "numOpals\n"
                                  "AttackPriority\n"
                                  "movementGravity\n"
                                  "characterPrefix\n"
                                  "CharacterFlags = sideways\n");
    ExpectValues({
        {"ghost r", d->ghostColour.x, 1.0},
        {"ghost g", d->ghostColour.y, 1.0},
        {"ghost a", d->ghostColour.w, 1.0},
        {"sphere radius", d->collisionRadius, 30.0},
        {"opals", d->numOpals, 1},
        {"attack priority", d->attackPriority, 1},
        {"gravity", d->movementDesc.gravity, -980.0},
        {"flags", d->characterFlags, 0},
    });
    EXPECT_EQ(d->pCharacterPrefix, nullptr);
    // A colour without alpha takes alpha 1.
    EXPECT_EQ(Make("ghostColour = 0.1 0.2 0.3\n")->ghostColour.w, 1.0f);
    // A gravity that overflows to infinity is kept out (times a zero step
    // it would make the fall NaN).
    EXPECT_EQ(Make("movementGravity = -9" + std::string(60, '9') + "\n")->movementDesc.gravity, -980.0f);
}

TEST_F(CharacterDescriptors, TheLevelsDropShadowUnlessTheAdditiveOneWasMade) {
    PXDropShadow levelShadow, additive;
    gb.pDropShadow = &levelShadow;
    CharacterDescriptor* plain = Make("");
    plain->Resolve();
    EXPECT_EQ(plain->pShadowProp, &levelShadow);
    EXPECT_EQ(plain->shadowAlpha, 0.8f);
    // Without a scene manager nothing can be made: the level's shadow.
    CharacterDescriptor* asked = Make("bUseAdditiveShadow = true\n");
    // The key asks for an additive shadow, but the pointer stays null until one is delivered, and
    // Resolve then falls back to the level's shadow.
    EXPECT_EQ(asked->pAdditiveShadowProp, nullptr);
    asked->Resolve();
    EXPECT_EQ(asked->pShadowProp, &levelShadow);
    EXPECT_EQ(asked->shadowAlpha, 0.8f);
    asked->pAdditiveShadowProp = &additive; // as the deferred creation delivers it
    // Resolve chooses afresh on each call, so calling it again after delivery switches both prop
    // and alpha. The two go together: 1.0 with the additive shadow, 0.8 with the level's.
    asked->Resolve();
    EXPECT_EQ(asked->pShadowProp, &additive);
    EXPECT_EQ(asked->shadowAlpha, 1.0f);
}

// ---------------------------------------------------------- on a model

// "wolf": nodes z_wolf_pelvis, z_wolf_spine, z_wolf_head in a chain with
// rag-doll records, and a reference point "body" of radius 12; "plain": a
// box without nodes or points.
class CharacterModels : public ModelFixture {
protected:
    // Files and models have to be added before Begin. RagDollSkeleton_Add fills the nodes that
    // Anm_Write then encodes, so the model's rag-doll records and the animation describe the same
    // skeleton.
    void SetUp() override {
        std::vector<AnmNode> nodes(3);
        MdlModel wolf = BoxModel({"wood"}, {{0}});
        RagDollSkeleton_Add(&wolf, &nodes);
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("wolf.anm", anm);
        AddFile("wolf.ang", ang);
        AddModel("wolf", wolf);
        AddModel("plain", BoxModel({"wood"}, {{0}}));
        Begin();
    }
    // Descriptors hold models loaded through the fixture, so they are released before it shuts
    // down.
    void TearDown() override {
        for (CharacterDescriptor* d : made) {
            Free(d);
        }
        ModelFixture::TearDown();
    }
    CharacterDescriptor* Make(const std::string& lines, const char* model) {
        inis.push_back(std::make_unique<CompiledIni>());
        // Only "wolf" has animation files; the other model is loaded with a null animation name.
        made.push_back(Read(inis.back().get(), lines, model, strcmp(model, "wolf") == 0 ? "wolf" : nullptr));
        EXPECT_NE(made.back()->pModel, nullptr) << model;
        return made.back();
    }
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<CharacterDescriptor*> made;
};

TEST_F(CharacterModels, AZeroRadiusTakesTheShadowRadiusFromTheBodyNode) {
    // The body point is consulted only when the key gives a radius of 0. It supplies 12, and its
    // name is matched without regard to case. No name, an unknown name or a model without points
    // leaves 0, and a radius of 20 is used as it is.
    const struct {
        const char* lines;
        const char* model;
        float radius;
    } cases[] = {
        {"charaColRadius = 0\nCollisionBodyNode = body\n", "wolf", 12.0f},
        {"charaColRadius = 0\nCollisionBodyNode = BODY\n", "wolf", 12.0f},
        {"charaColRadius = 0\n", "wolf", 0.0f},
        {"charaColRadius = 0\nCollisionBodyNode = tail\n", "wolf", 0.0f},
        {"charaColRadius = 0\nCollisionBodyNode = body\n", "plain", 0.0f},
        {"charaColRadius = 20\nCollisionBodyNode = body\n", "wolf", 20.0f},
    };
    for (const auto& c : cases) {
        CharacterDescriptor* d = Make(c.lines, c.model);
        EXPECT_EQ(d->defaultShadowPoint.radius, c.radius) << c.model << ": " << c.lines;
        // Only the radius is taken from the body point: the node index stays -1 even when the
        // point was found.
        EXPECT_EQ(d->defaultShadowPoint.nodeIndex, -1);
    }
}

TEST_F(CharacterModels, TheRagDollPoolLendsThreeAndTakesThemBack) {
    CharacterDescriptor* d = Make("characterPrefix = wolf\nCharacterFlags = ragdoll\n", "wolf");
    // Nodes are found by the name z_, prefix, _pelvis or _head. In the wolf's chain of three that
    // gives index 0 for the pelvis and 2 for the head.
    EXPECT_EQ(d->pelvisNode, 0);
    EXPECT_EQ(d->headNode, 2);
    // These three are static members, shared by the dolls of every type and not kept per
    // descriptor.
    EXPECT_EQ(QECharacterDynamics::hardnessMultiplier, 0.8f);
    EXPECT_EQ(QECharacterDynamics::groundDynamicFriction, 60.0f);
    EXPECT_EQ(QECharacterDynamics::terminalVelocity, 1000.0f);
    QECharacterDynamics* lent[3];
    // The pool holds three dolls. The inner loop compares each one with those lent before it, so
    // handing out the same doll twice would fail.
    for (int i = 0; i < 3; i++) {
        lent[i] = d->ragDolls.FindRagDoll();
        ASSERT_NE(lent[i], nullptr);
        EXPECT_EQ(lent[i]->gravity, 980.0f);
        EXPECT_EQ(lent[i]->numBodies, 3) << "loaded with the type's model";
        for (int j = 0; j < i; j++) {
            EXPECT_NE(lent[i], lent[j]);
        }
    }
    EXPECT_EQ(d->ragDolls.FindRagDoll(), nullptr) << "a fourth while three are lent";
    // Returning the middle doll leaves it as the only free one, so the next request has to yield
    // that very pointer, and the request after that finds the pool empty again.
    d->ragDolls.Clear(lent[1]);
    EXPECT_EQ(d->ragDolls.FindRagDoll(), lent[1]);
    EXPECT_EQ(d->ragDolls.FindRagDoll(), nullptr);
    d->ragDolls.Clear(nullptr); // not one of the pool's: nothing is freed
    EXPECT_EQ(d->ragDolls.FindRagDoll(), nullptr);
}

TEST_F(CharacterModels, ARagDollTypeWithoutItsNodesStillHasAPool) {
    // The prefix names no node, and the plain model has no rag-doll data:
    // dolls without bodies, lent all the same.
    for (const char* model : {"wolf", "plain"}) {
        // The flag alone creates the pool. "fox" matches no node in either model, so both indices
        // stay -1, yet a doll can still be borrowed.
        CharacterDescriptor* d = Make("characterPrefix = fox\nCharacterFlags = ragdoll\n", model);
        EXPECT_EQ(d->pelvisNode, -1) << model;
        EXPECT_EQ(d->headNode, -1) << model;
        QECharacterDynamics* doll = d->ragDolls.FindRagDoll();
        ASSERT_NE(doll, nullptr) << model;
    }
    EXPECT_EQ(Make("CharacterFlags = ragdoll\n", "wolf")->pelvisNode, -1) << "no prefix: z__pelvis";
}

// ---------------------------------------------------------- deferred shadow

QEPropCreationTable gTable[] = {
    {"CLS_Character", CharacterRow::CreateDescriptor, CharacterRow::CreateProp},
    {"CLS_AdditiveDropShadow", PXDropShadowDescriptor::Create, PXDropShadow::Create},
    {nullptr, nullptr, nullptr},
};

class CharacterShadows : public testing::Test {
protected:
    // The descriptor text is loaded before gQE.Init because the manager is given a pointer to it,
    // and models is a member so that it outlives the manager. Chunk 1 is made the working chunk,
    // and a level shadow is set so that choosing the additive one is a real choice.
    void SetUp() override {
        TestPlatform_RestartOsHeap(PlatformOptions());
        QEHeap::InitModule();
        gMainHeap.Init(4 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        models.Load("[wolf]\nalias = CLS_Character\nbUseAdditiveShadow = true\n"
                    "[AdditiveDropShadow]\nalias = CLS_AdditiveDropShadow\nlistSize = 4\n");
        QESceneManagerInit init = {};
        init.pDescriptorIni = &models.ini;
        init.pCreationTable = gTable;
        init.chunkCount = 2;
        init.loadTimeSlice = -1.0f;
        gQE.Init(&init);
        gQE.SetWorkingChunk(gQE.GetChunkArray()[1]);
        gb.pDropShadow = &levelShadow;
    }
    // The working chunk is dropped before the manager that owns it is taken down. The heaps go
    // last, since the manager's memory may come from them.
    void TearDown() override {
        gb.pDropShadow = nullptr;
        gQE.SetWorkingChunk(nullptr);
        gQE.Deinit();
        // Pop does the work in the condition, and the loop ends once no pushed heap is left.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
    }
    // Serves the deferred ring as a chunk load does (around the props of a
    // section that names a descriptor).
    void Drain() {
        chunk.Load("[AdditiveDropShadow]\n");
        gQE.BeginChunkLoad(&chunk.ini);
        // LoadChunk returns true when the load is complete. The limit of 100 calls keeps a load
        // that never completes from hanging the test; the checks after it fail instead.
        for (int i = 0; i < 100 && !gQE.LoadChunk(); i++) {
        }
    }
    CharacterDescriptor* Wolf() {
        CharacterDescriptor* d = (CharacterDescriptor*)CharacterRow::CreateDescriptor();
        d->Init();
        // The first line belongs to the wolf section because that section comes first in models.
        // No model is named and CreateGeometry is not called, as the shadow request does not need
        // one. The caller has to free the result.
        d->ParseGMSection(&models.ini, models->GetFirstLine());
        d->LoadDone();
        return d;
    }
    CompiledIni models, chunk;
    PXDropShadow levelShadow;
};

TEST_F(CharacterShadows, TheAdditiveShadowArrivesFromTheDeferredRing) {
    CharacterDescriptor* d = Wolf();
    EXPECT_EQ(d->pAdditiveShadowProp, nullptr) << "only once the ring is served";
    Drain();
    ASSERT_NE(d->pAdditiveShadowProp, nullptr);
    // The list size of 4 comes from the shadow's own section, which shows that the prop was built
    // from that descriptor and not from defaults.
    EXPECT_EQ(((PXDropShadow*)d->pAdditiveShadowProp)->GetDescriptor()->listSize, 4);
    d->Resolve();
    // The level's shadow is set as well, so this also checks that the delivered one takes
    // precedence.
    EXPECT_EQ(d->pShadowProp, (PXDropShadow*)d->pAdditiveShadowProp);
    EXPECT_EQ(d->shadowAlpha, 1.0f);
    Free(d);
}

TEST_F(CharacterShadows, ADescriptorTakenDownFirstGetsNothingLater) {
    CharacterDescriptor* d = Wolf();
    // Deinit without delete: the object's memory stays valid, so its field can still be read after
    // the ring has been served.
    d->Deinit();
    Drain();
    EXPECT_EQ(d->pAdditiveShadowProp, nullptr) << "the request went with the descriptor";
    // Deinit has already run, so a plain delete is used here and not Free, which would run it
    // again.
    delete d;
}

} // namespace
