// The character's parts that need a skeleton or the sound layer: node
// rotation about a node's origin, the rag doll that a subclass borrows from
// its type's pool (position, drawing and shadows following it, and its
// return), and the type's ambient sounds switched by the lifecycle and the
// prop's messages.
#include "game/actors/Character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ActorWorld.h"
#include "RagDollSkeleton.h"
#include "engine/collision/QECharacterDynamics.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXCommonProperties.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "framework/sound/SoundLayerFixture.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/ShadowQueue.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// A character that borrows a rag doll as a subclass does when it dies: the
// doll takes its model and starts from its pose; it goes back to the pool
// with the flags cleared.
class DollCharacter : public Character {
public:
    // Needs a loaded model and a type whose pool exists. When the pool has no doll to lend it
    // returns false before touching the flags or currentPos, with pRagDoll left null, so the
    // character goes on as if nothing had been asked.
    bool TakeRagDoll() {
        CharacterDescriptor* d = GetDescriptor();
        pRagDoll = d->ragDolls.FindRagDoll();
        if (!pRagDoll) {
            return false;
        }
        pRagDoll->Load(pModel);
        stateFlags |= CHARACTER_STATE_RAGDOLL_ACTIVE | CHARACTER_STATE_RAGDOLL_SHADOWS;
        // The pelvis is written to currentPos by hand because the tests compare GetPos with it
        // right after the borrowing, before an Update has had a chance to refresh it.
        currentPos = QEVector(pModel->GetNodeWorldPosition(d->pelvisNode), 1.0f);
        pRagDoll->SetToCurrentPosition();
        return true;
    }
    // Call it only while a doll is held, since the pointer is handed to the pool unchecked.
    // Nulling pRagDoll last is what keeps TearDown from returning the same doll a second time.
    void GiveRagDollBack() {
        // The complement is worked out as an int, so it is narrowed back to a byte before it masks
        // the byte-wide flags; the other state bits stay as they were.
        stateFlags &= (u8) ~(CHARACTER_STATE_RAGDOLL_ACTIVE | CHARACTER_STATE_RAGDOLL_SHADOWS);
        GetDescriptor()->ragDolls.Clear(pRagDoll);
        pRagDoll = nullptr;
    }
};

// One row supplies both creators, so CreateProp yields a DollCharacter for the descriptor that
// CreateDescriptor made. The casts in Place and Type rest on this pairing.
typedef PXPropExCreationRow<CharacterDescriptor, DollCharacter> DollRow;

// Compares component by component within 0.001, so a failure shows which axis is off; the text
// given is repeated for each of them.
void ExpectNear(const QEVector3& a, const QEVector3& b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// ------------------------------------------------------------------ on a skeleton

// The movers' world, with the type "wolf" on a script of the rag-doll
// skeleton (z_wolf_pelvis, z_wolf_spine, z_wolf_head, origins 10, 14, 18
// up Y).
class CharacterSkeleton : public ColObjWorld {
protected:
    // The model, animation and script files are all added before the base SetUp runs, and the
    // script and prop modules are started after it. The types that the tests load later find their
    // files by the names used here.
    void SetUp() override {
        std::vector<AnmNode> nodes;
        MdlModel wolf = BoxModel({"wood"}, {{0}});
        RagDollSkeleton_Add(&wolf, &nodes);
        std::vector<u8> anm, ang;
        std::string error;
        // A fatal failure here ends SetUp, and the framework then skips the test body, so no test
        // runs on a skeleton that was not written.
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("wolf.anm", anm);
        AddFile("wolf.ang", ang);
        AddModel("wolf", wolf);
        // This script joins the mesh and the skeleton under one name; the "BadFile = wolf" line
        // that Type puts into each section asks for it.
        AddFile("wolf.bad.bni", CompileIniText("mesh wolf\nskeleton wolf\n"));
        ColObjWorld::SetUp();
        QEAnimScript_InitModule();
        // The module is given the address of this value, so it is static: the address stays valid
        // after SetUp has returned.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        savedDt = gUpdateTimeDelta;
        // A fixed step makes the falls repeatable: 20 updates are two thirds of a second. The old
        // step is put back in TearDown.
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb.pCutsceneSystem = nullptr;
        gCharacterServices = {};
    }
    // Characters go before the types, because a borrowed doll is returned to the pool inside its
    // character's descriptor. Deleting the descriptors first would leave GiveRagDollBack reaching
    // into freed memory.
    void TearDown() override {
        for (DollCharacter* c : characters) {
            // Some tests end with dolls still on loan, such as the one that empties the pool, so
            // the return is made here for whoever holds one.
            if (c->pRagDoll) {
                c->GiveRagDollBack();
            }
            c->Deinit();
            // Destruction is split in two: the destructor is called by name and the storage then
            // goes to the global operator delete, which passes by any operator delete a class may
            // declare.
            c->~DollCharacter();
            ::operator delete((void*)c);
        }
        for (CharacterDescriptor* d : descriptors) {
            d->Deinit();
            delete d;
        }
        QEAnimScript::templates.Deinit();
        gUpdateTimeDelta = savedDt;
        // The module's settings outlive a fixture, so they are set back to values without the
        // alpha pointer before the next test starts.
        PXPropModuleInfo defaults = {0, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&defaults);
        ColObjWorld::TearDown();
    }
    // Each type gets a compiled text of its own, held by the fixture because the descriptor's
    // names point into it. Extra lines are appended to the same section. The fixture also owns the
    // returned descriptor and deletes it in TearDown.
    CharacterDescriptor* Type(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        CharacterDescriptor* d = CharacterType_Load(inis.back().get(), DollRow::CreateDescriptor,
                                                    "[wolf]\nBadFile = wolf\ncharacterPrefix = wolf\n" + lines);
        descriptors.push_back(d);
        return d;
    }
    // The character comes back already reset and belongs to the fixture. The model check is an
    // EXPECT because a fatal assertion can't be used in a function that returns a value; a test
    // that goes on without an animation would fail on its first use of it.
    DollCharacter* Place(CharacterDescriptor* d, const std::string& placement) {
        DollCharacter* c = (DollCharacter*)DollRow::CreateProp(d);
        CharacterPlacement_Load(c, d, placement);
        characters.push_back(c);
        EXPECT_TRUE(c->pModel && c->pModel->GetAnimation());
        return c;
    }
    // Where the model's node takes a point given in model space.
    static QEVector3 NodeApplied(Model* m, int node, const QEVector3& p) {
        // The matrix is worked out for a list of one node, and the model's own matrix is passed as
        // the parent, so the result is in world space. Subtracting two such points leaves a
        // direction, free of the model's position.
        Matrix world;
        short n = (short)node;
        m->GetAnimation()->CalculateMatrices(&world, 1, &n, m->GetLocalToWorld());
        return ApplyMatrix(p, &world);
    }
    // Reads the flag on the node's frame instance. The index isn't checked here, so pass an
    // existing node: 0, 1 or 2 on this skeleton.
    static bool HasCustom(Model* m, int node) {
        return (m->GetAnimation()->GetFrameInstance(node)->flags & Animation::FRAME_CUSTOM) != 0;
    }

    float savedDt = 0.0f;
    // Held through pointers so that adding another text moves the pointers and not the texts,
    // which the descriptors point into.
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<CharacterDescriptor*> descriptors;
    std::vector<DollCharacter*> characters;
};

// ------------------------------------------------------------------ node rotation

TEST_F(CharacterSkeleton, ANodeTurnsAboutItsOwnOriginByYawPitchOrAllThree) {
    DollCharacter* c = Place(Type(), "pos = 0 0 -200\nbTempraLookAt = true\n");
    Animation* a = c->pModel->GetAnimation();
    ASSERT_NE(a->pCustomMatrices, nullptr) << "\"bTempraLookAt\" gives the nodes custom matrices";
    // The three rows turn three different nodes of one character. The check at the end of the test
    // needs that: node 1 is turned first and must still hold its yaw after nodes 2 and 0 were
    // turned.
    const struct {
        const char* what;
        int node;
        QEVector3 pyr; // what the node is turned by
    } cases[] = {
        {"yaw", 1, V(0, 0.6f, 0)},
        {"pitch", 2, V(-0.4f, 0, 0)},
        {"pitch, yaw and roll", 0, V(0.3f, -0.5f, 0.2f)},
    };
    for (const auto& k : cases) {
        // The zero components choose the method: (0, 0.6, 0) goes to RotateNodeYaw, (-0.4, 0, 0)
        // to RotateNodePitch, and (0.3, -0.5, 0.2) to RotateNodePYR. A row of zeros would count as
        // a yaw.
        if (k.pyr.x == 0.0f && k.pyr.z == 0.0f) {
            c->RotateNodeYaw(k.node, k.pyr.y);
        } else if (k.pyr.y == 0.0f && k.pyr.z == 0.0f) {
            c->RotateNodePitch(k.node, k.pyr.x);
        } else {
            c->RotateNodePYR(k.node, k.pyr);
        }
        ASSERT_TRUE(HasCustom(c->pModel, k.node)) << k.what;
        const Matrix& m = a->pCustomMatrices[k.node];
        const QEVector3 origin = a->GetNodeOrigin(k.node);
        ExpectNear(ApplyMatrix(origin, &m), origin); // the pivot stays
        Matrix turn;
        turn.SetIdentity();
        turn.SetRotationPYR(k.pyr);
        // The fixed pivot and three offsets along different axes pin down the whole matrix. An
        // offset on the axis of the turn doesn't move: (0, 4, 0) stays put under the yaw, while
        // the other two swing round.
        for (const QEVector3& off : {V(0, 0, -5), V(3, 0, 0), V(0, 4, 0)}) {
            SCOPED_TRACE(k.what);
            ExpectNear(ApplyMatrix(origin + off, &m), origin + ApplyRotMatrix(off, &turn));
        }
    }
    // A leaf turned under unturned parents: its forward axis points along
    // the yaw given.
    DollCharacter* leaf = Place(Type(), "pos = 0 0 -200\nbTempraLookAt = true\n");
    leaf->RotateNodeYaw(2, 0.6f);
    // The origin is read from the first character's animation. That works for the leaf as well, as
    // both types are built from the same skeleton files.
    const QEVector3 eyes = a->GetNodeOrigin(2);
    // Forward is -Z, so a point one unit ahead of the node and the node's origin are both sent
    // through the matrix and subtracted. The length is still one, and the direction gives the yaw
    // and the pitch.
    const QEVector3 f = NodeApplied(leaf->pModel, 2, eyes + V(0, 0, -1)) - NodeApplied(leaf->pModel, 2, eyes);
    EXPECT_NEAR(PXMath_GetYaw(Normalise(f)), 0.6f, 1e-4f);
    EXPECT_NEAR(PXMath_GetPitch(Normalise(f)), 0.0f, 1e-4f);
    // Each turn keeps its node's matrix whatever the others did after it.
    const QEVector3 head = a->GetNodeOrigin(1);
    // Node 1 was the first row's, turned by 0.6; its matrix is compared with a yaw built afresh,
    // not with a copy taken earlier.
    ASSERT_TRUE(HasCustom(c->pModel, 1));
    Matrix yawOnly;
    yawOnly.SetIdentity();
    yawOnly.SetRotationYaw(0.6f);
    ExpectNear(ApplyMatrix(head + V(0, 0, -5), &a->pCustomMatrices[1]), head + ApplyRotMatrix(V(0, 0, -5), &yawOnly));
}

TEST_F(CharacterSkeleton, ANegativeOrUnknownNodeTurnsNothing) {
    DollCharacter* c = Place(Type(), "pos = 0 0 -200\nbTempraLookAt = true\n");
    // The skeleton has nodes 0 to 2, so 3 is the first index past the end and 100 lies well beyond
    // it. Neither may write outside the matrix array.
    for (int node : {-1, -7, 3, 100}) {
        c->RotateNodeYaw(node, 1.0f);
        c->RotateNodePitch(node, 1.0f);
        c->RotateNodePYR(node, V(1, 1, 1));
    }
    // The nodes that do exist are looked at afterwards, so a bad index that was clamped or wrapped
    // onto a real node would show up.
    for (int n = 0; n < 3; n++) {
        EXPECT_FALSE(HasCustom(c->pModel, n)) << n;
    }
    // Without "bTempraLookAt" the nodes have no matrices to turn.
    DollCharacter* plain = Place(Type(), "pos = 0 0 -200\n");
    EXPECT_EQ(plain->pModel->GetAnimation()->pCustomMatrices, nullptr);
}

// ------------------------------------------------------------------ rag doll

// Standing on the floor, a rag-doll type's character lends itself to a doll
// that falls from its pose: the pelvis becomes its position while the
// matrix stays; the doll draws it; given back, the matrix answers again.
TEST_F(CharacterSkeleton, ABorrowedRagDollDrivesPositionBoundsAndDrawingUntilGivenBack) {
    CharacterDescriptor* d = Type("CharacterFlags = ragdoll\n");
    // The heights below rely on this: node 0 has its origin at y 10, hence the 10 units added to
    // the standing position.
    ASSERT_EQ(d->pelvisNode, 0);
    DollCharacter* c = Place(d, "pos = 10 0 -200\n");
    // A few steps of movement let the character settle and gain a floor contact. The standing
    // position is read after them, because the contact may leave it slightly off y 0.
    for (int i = 0; i < 3; i++) {
        c->UpdateMovement();
    }
    ASSERT_TRUE(c->collision.HasHitFloor());
    const QEVector3 standing = c->GetPos();
    c->Update();
    ExpectNear(c->currentPos.ToVector3(), standing, "without a doll: the matrix");

    ASSERT_TRUE(c->TakeRagDoll());
    ASSERT_GT(c->pRagDoll->numBodies, 0);
    EXPECT_EQ(c->pRagDoll->pModel, c->pModel);
    ExpectNear(c->GetPos(), standing + V(0, 10, 0), "the pelvis, 10 up");
    // In each step the position, the pelvis and the bounds have to agree, so a value that lags one
    // update behind the doll fails at once and not just at the end.
    for (int i = 0; i < 20; i++) {
        c->Update();
        const QEVector3 pelvis = c->pModel->GetNodeWorldPosition(d->pelvisNode);
        ExpectNear(c->currentPos.ToVector3(), pelvis);
        ExpectNear(c->GetPos(), pelvis);
        const BoundingVolume v = c->pRagDoll->GetCurrentVolume();
        // The two entries are opposite corners: the second is the volume's minimum plus its size,
        // not the size itself.
        ExpectNear(c->ragDollBounds[0].ToVector3(), v.min);
        ExpectNear(c->ragDollBounds[1].ToVector3(), v.min + v.size);
    }
    // The pelvis starts about 10 up, so the limit of 9 asks for a full unit of fall, far more than
    // rounding could give.
    EXPECT_LT(c->GetPos().y, 9.0f) << "the doll fell from its pose";
    ExpectNear(*c->pLocalToWorld->Translation3(), standing, "the matrix stays where the character stood");
    EXPECT_GT(c->ragDollBounds[1].x, c->ragDollBounds[0].x);

    // The doll draws the model: it takes every node's pose back from any
    // custom matrix, so a turned node is let go of.
    c->pModel->GetAnimation()->EnableCustomMatrices(true);
    c->RotateNodeYaw(1, 1.0f);
    ASSERT_TRUE(HasCustom(c->pModel, 1));
    // The vertex count proves that something was drawn. A cleared custom flag alone could also
    // come from a draw that stopped early.
    Tap();
    c->Draw();
    EXPECT_GT(TappedVertexCount(), 0u);
    EXPECT_FALSE(HasCustom(c->pModel, 1)) << "drawn by the doll";

    // Kept before the return, because GiveRagDollBack nulls the character's own pointer and the
    // last check needs to recognise the doll.
    QECharacterDynamics* doll = c->pRagDoll;
    c->GiveRagDollBack();
    ExpectNear(c->GetPos(), standing, "the matrix once the doll is gone");
    c->Update();
    ExpectNear(c->currentPos.ToVector3(), standing);
    // The same turn and the same draw as before, now without a doll: that the flag survives shows
    // that it was the doll's drawing that cleared it.
    c->RotateNodeYaw(1, 1.0f);
    c->Draw();
    EXPECT_TRUE(HasCustom(c->pModel, 1)) << "drawn as a model again";
    // Back in the pool: the next borrower gets it.
    DollCharacter* other = Place(d, "pos = -10 0 -200\n");
    ASSERT_TRUE(other->TakeRagDoll());
    EXPECT_EQ(other->pRagDoll, doll);
}

TEST_F(CharacterSkeleton, AThreeDollPoolLendsToThreeCharactersOnly) {
    CharacterDescriptor* d = Type("CharacterFlags = ragdoll\n");
    std::vector<QECharacterDynamics*> lent;
    for (int i = 0; i < 3; i++) {
        DollCharacter* c = Place(d, "pos = " + std::to_string(-60 + 30 * i) + " 0 -200\n");
        ASSERT_TRUE(c->TakeRagDoll()) << i;
        // Each new doll is compared with all those lent before it, so the pool can't pass by
        // handing the same doll out twice.
        for (QECharacterDynamics* l : lent) {
            EXPECT_NE(c->pRagDoll, l);
        }
        lent.push_back(c->pRagDoll);
    }
    DollCharacter* fourth = Place(d, "pos = 60 0 -200\n");
    EXPECT_FALSE(fourth->TakeRagDoll());
    EXPECT_EQ(fourth->pRagDoll, nullptr);
    // A refused request returns before currentPos is written, and this character was never moved,
    // so its placement is expected unchanged.
    ExpectNear(fourth->GetPos(), V(60, 0, -200), "without a doll: its own position");
}

// While the doll lies the shadow is cast by ray below the pelvis even on a
// floor; with the doll's flag alone the floor contact is used.
TEST_F(CharacterSkeleton, ALyingDollCastsItsShadowByRayBelowThePelvis) {
    // The heights are the ground found plus the one unit of the frame: the ray finds the floor at
    // 0 and gives 1, while the altered contact at 5 gives 6. The two sources can't be mistaken for
    // each other.
    const struct {
        const char* what;
        u8 flags;
        float shadowY;
    } cases[] = {
        // As queued: the ground frame sits 1 unit above the ground.
        {"rag-doll shadows", CHARACTER_STATE_RAGDOLL_ACTIVE | CHARACTER_STATE_RAGDOLL_SHADOWS, 1.0f},
        {"the doll without its shadow flag", CHARACTER_STATE_RAGDOLL_ACTIVE, 6.0f},
    };
    for (const auto& k : cases) {
        ShadowQueue queue;
        CharacterDescriptor* d = Type("CharacterFlags = ragdoll\nbDrawShadowInUpdate = true\ncharaColOffsetY = 0\n");
        d->pShadowProp = &queue.shadow;
        DollCharacter* c = Place(d, "pos = 10 0 -200\n");
        for (int i = 0; i < 3; i++) {
            c->UpdateMovement();
        }
        // Also a precondition for the edit below, which indexes the last floor result and needs a
        // count of at least one.
        ASSERT_TRUE(c->collision.HasHitFloor()) << k.what;
        ASSERT_TRUE(c->TakeRagDoll()) << k.what;
        // TakeRagDoll has set both rag-doll flags, so they are masked out and replaced by those of
        // the row; the second row thereby keeps the doll but loses its shadow flag.
        c->stateFlags = (u8)((c->stateFlags & ~0xC0) | k.flags);
        // A floor contact the ray cannot have found: 5 up.
        c->collision.floor.results[c->collision.floor.count - 1].pos.y = 5.0f;
        // The queue is restarted just before the update that is measured, so that a shadow queued
        // during the steps above can't be counted with it.
        queue.shadow.Deinit();
        queue.shadow.Init();
        queue.shadow.LoadDone();
        c->Update();
        ASSERT_EQ(queue.shadow.GetQueuedCount(), 1) << k.what;
        const PXDropShadow::ShadowStruct* s = queue.shadow.shadows.firstUsed;
        const QEVector3 at = *s->matrix.Translation3();
        EXPECT_NEAR(at.x, c->currentPos.x, 1e-3f) << k.what << ": under the pelvis";
        EXPECT_NEAR(at.z, c->currentPos.z, 1e-3f) << k.what;
        EXPECT_NEAR(at.y, k.shadowY, 1e-3f) << k.what;
        c->GiveRagDollBack();
    }
}

// ------------------------------------------------------------------ ambient sounds

using soundlayer::Rec;

// The sounds need no special subclass, so this row creates plain Character objects.
typedef PXPropExCreationRow<CharacterDescriptor, Character> SoundRow;

// A type with two ambient sounds, "hum" on by default and "quiet" off, on
// the sound layer's recorder.
class CharacterSounds : public soundlayer::SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        QECollision_InitModule();
        QECollision_Init();
        PXPropModuleInfo info = {512, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&info);
        // The recorder knows the sounds by these ids: a voice with id 4 is "hum" and one with id 5
        // is "quiet". The tests' expected lists are written in them.
        Rec().soundIds = {{"hum", 4}, {"quiet", 5}};
        Start("GroupIndex 1\nSoundEvent Hum\nrange 1000\nmaterial 1\nsound hum\n"
              "SoundEvent Quiet\nrange 1000\nmaterial 1\nsound quiet\n");
        // The sound layer is given a pointer, so the listener is a member that lasts as long as
        // the fixture. It stands at the origin, 5 units from the character and well inside the
        // events' range of 1000.
        PXSound_SetListenerPos(&listener);
        gCharacterServices = {};
        gb.pCutsceneSystem = nullptr;
        d = CharacterType_Load(&ini, SoundRow::CreateDescriptor,
                               "[wolf]\n*PXAmbientSound = hum\n*PXAmbientSound = quiet {\n  bOnByDefault = false\n}\n"
                               "bSndFunctionOnOff = true\n");
        c = (Character*)SoundRow::CreateProp(d);
        CharacterPlacement_Load(c, d, "pos = 5 0 0\n");
    }
    void TearDown() override {
        c->Deinit();
        c->~Character();
        ::operator delete((void*)c);
        d->Deinit();
        delete d;
        PXPropModuleInfo defaults = {0, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&defaults);
        QECollision_Deinit();
        SoundLayerTest::TearDown();
    }
    // The property belongs to the type while its instance data belongs to a character, so the
    // character is made the context for the time of the lookup. The name must be one the type
    // declares, as the found property is used unchecked.
    PXAmbientSoundProperty::Instance* Sound(const char* name) {
        PropertyContextHelper context(c);
        return property_cast<PXAmbientSoundProperty*>(d->propertySet.Find(name))->GetInstanceData();
    }
    bool On(const char* name) { return (Sound(name)->flags & PXAmbientSoundProperty::FLAG_ON) != 0; }
    // The handle is 0 while the sound has no voice, which the tests use to tell a sound that is
    // switched on from one that is heard.
    int Voice(const char* name) { return Sound(name)->fader.player.handle; }
    // The engine ids of the voices that play.
    std::vector<int> Playing() {
        std::vector<int> ids;
        for (const auto& v : Rec().voices) {
            if (v.second.bPlaying && std::find(Rec().stops.begin(), Rec().stops.end(), v.first) == Rec().stops.end()) {
                ids.push_back(v.second.id);
            }
        }
        return ids;
    }
    void Send(int id) {
        QEMessage m = {id};
        c->Message(&m);
    }

    QEVector3 listener = QEVector(0.0f, 0.0f, 0.0f);
    CompiledIni ini;
    CharacterDescriptor* d = nullptr;
    Character* c = nullptr;
};

TEST_F(CharacterSounds, ResetPlaysTheSoundsOnByDefaultAndTheSwitchesTurnThemOnAndOff) {
    ASSERT_NE(d->propertySet.Find("hum"), nullptr);
    EXPECT_TRUE(On("hum")) << "reset to its default";
    EXPECT_FALSE(On("quiet"));
    // The reset during placement has already set the flags; the voice is looked for after an
    // update, which acts on them.
    c->Update();
    ASSERT_NE(Voice("hum"), 0);
    EXPECT_EQ(Playing(), std::vector<int>{4});
    EXPECT_EQ(Voice("quiet"), 0);

    // Switching on takes both sounds, whatever their defaults, so "quiet" is heard for the first
    // time here.
    c->ActivateAmbientSound(true);
    c->Update();
    EXPECT_EQ(Playing().size(), 2u) << "both on";

    // The handles are read while the voices still play, as there is nothing left to compare the
    // stops with once they are gone.
    const int hum = Voice("hum"), quiet = Voice("quiet");
    c->ActivateAmbientSound(false);
    EXPECT_FALSE(On("hum"));
    EXPECT_FALSE(On("quiet"));
    std::vector<int> stops = Rec().stops;
    // The order in which the two are stopped is left open, so the stops and the expected handles
    // are both put in ascending order.
    std::sort(stops.begin(), stops.end());
    EXPECT_EQ(stops, (std::vector<int>{std::min(hum, quiet), std::max(hum, quiet)})) << "stopped at once";
    EXPECT_TRUE(Playing().empty());
    // Another update shows that the sounds stay off and aren't started again by the character's
    // regular work.
    c->Update();
    EXPECT_TRUE(Playing().empty());

    // The reset goes back to the type's defaults and not to the last state: "hum" returns and
    // "quiet", which had been on, does not.
    c->ResetAmbientSound();
    EXPECT_TRUE(On("hum"));
    EXPECT_FALSE(On("quiet"));
    c->Update();
    EXPECT_EQ(Playing(), std::vector<int>{4});
}

TEST_F(CharacterSounds, ThePropsMessagesSwitchTheSounds) {
    // All rows act on one character in turn, and on and off alternate. Each row that turns a sound
    // on therefore starts from silence, apart from the first, where "hum" is already on from the
    // reset.
    const struct {
        const char* what;
        int id;
        bool bHum;
        bool bQuiet;
    } cases[] = {
        {"FunctionOn", PROPFLAG_MSG_FUNCTION_ON, true, true},
        {"FunctionOff", PROPFLAG_MSG_FUNCTION_OFF, false, false},
        {"Enable resets", PROPFLAG_MSG_ENABLE, true, false},
        {"Disable", PROPFLAG_MSG_DISABLE, false, false},
        {"the chunk's update on resets", QEPROP_MSG_UPDATE_ON, true, false},
        {"the chunk's update off", QEPROP_MSG_UPDATE_OFF, false, false},
    };
    for (const auto& k : cases) {
        Send(k.id);
        EXPECT_EQ(On("hum"), k.bHum) << k.what;
        EXPECT_EQ(On("quiet"), k.bQuiet) << k.what;
    }
    // Without "bSndFunctionOnOff" the function messages leave them alone.
    d->bSndFunctionOnOff = 0;
    Send(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_FALSE(On("hum"));
    EXPECT_FALSE(On("quiet"));
}

TEST_F(CharacterSounds, LeavingTheChunksUpdateSetStopsTheVoiceAndDisableKeepsItOff) {
    c->Update();
    const int hum = Voice("hum");
    ASSERT_NE(hum, 0);
    Send(QEPROP_MSG_UPDATE_OFF);
    EXPECT_EQ(Rec().stops, std::vector<int>{hum});
    EXPECT_EQ(Voice("hum"), 0);

    // Coming back sets the flag again, and the following update gives the sound a voice, so that
    // Disable has something to stop.
    Send(QEPROP_MSG_UPDATE_ON);
    c->Update();
    ASSERT_NE(Voice("hum"), 0);
    c->Disable();
    EXPECT_FALSE(On("hum"));
    EXPECT_EQ(Voice("hum"), 0) << "stopped with the character";
    c->Enable();
    EXPECT_TRUE(On("hum")) << "Enable resets it";
    c->Update();
    // The list of stops still holds the two earlier handles; the sound that plays now has to be a
    // third voice.
    EXPECT_EQ(Playing(), std::vector<int>{4});
}

} // namespace
