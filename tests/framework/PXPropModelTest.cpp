// Framework props on real models and scripts, made by a scene manager over
// a creation table: the idle anim and its random start, the marker
// sub-objects across swap-out and swap-in, the placement ground colour,
// collision handles on a model without "C_", and the property classes that
// need a model or a script (reference points, anims, anim events, material
// aliases, attached props).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collision/CgrSoup.h"
#include "engine/collision/QECollisionItem.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXPropEx.h"
#include "framework/support/PropertyDouble.h"
#include "platform/gx.h"
#include "support/TexFiles.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

typedef std::vector<std::string> Log;

// Descriptors of both kinds: plain framework props and property props.
const char* kDescriptors = R"(
[prop_marked]
alias = CLS_PXProp
Model = marked
bStoreCollisionHandles = true
[prop_plain]
alias = CLS_PXProp
Model = plain
bStoreCollisionHandles = true
[prop_tinted]
alias = CLS_PXProp
Model = plain
[prop_untinted]
alias = CLS_PXProp
Model = plain
bUseGroundColor = false
[prop_door]
alias = CLS_PXProp
Type = static update-
BadFile = door
[prop_fan]
alias = CLS_PXProp
BadFile = fan
bRandomAnimOffset = true
[prop_empty]
alias = CLS_PXProp
[prop_lamp]
alias = CLS_PXProp
Type = dynamic
Model = plain
[prop_points]
alias = CLS_TestPropEx
Model = marked
*PXRefPoint = hand
*PXRefPoint = grip {
  refPoint = tip
}
*PXRefPoint = nowhere
*PXPropAttachment = lamp {
  type = prop_lamp
  origin = hand
}
*PXPropAttachment = ghost {
  type = prop_empty
}
[prop_animated]
alias = CLS_TestPropEx
BadFile = door
*TestRecord = rec
*PXAnim = open {
  tweenTime = 0.5
}
*PXAnim = shut {
  anim = nosuch
}
*PXAnimEvent = clack {
  script = rec one
}
[prop_aliased]
alias = CLS_TestPropEx
Model = marked
*PXMaterialAlias = ax {
  modelMaterial = A
  aliasMaterial = x
}
*PXMaterialAlias = by {
  modelMaterial = b
  aliasMaterial = y
}
)";

QEPropDescriptor* NewPXDescriptor() { return QE_NEW PXPropDescriptor(); }
QEProp* NewPXProp(QEPropDescriptor*) { return QE_NEW PXProp(); }

AnmNode Node(const char* name, int parent, std::vector<AnmKey> keys) {
    AnmNode n;
    n.name = name;
    n.parent = parent;
    n.keys = keys;
    return n;
}

AnmKey Key(int frame, float y) {
    AnmKey k;
    k.frame = frame;
    k.pos[1] = y;
    return k;
}

MdlSubObject Box(const char* name, int material, float x) {
    MdlSubObject so;
    so.name = name;
    so.parts.resize(1);
    so.parts[0].material = material;
    const float size[3] = {1, 1, 1}, at[3] = {x, 0.5f, 0};
    const u8 colour[4] = {255, 255, 255, 255};
    Mdl_AddBox(&so.parts[0], size, at, colour);
    return so;
}

// The top face of a marker box at x (model space), as its collision.
std::vector<SoupTri> BoxTop(float x) {
    std::vector<SoupTri> t;
    FloorTris(&t, x - 0.5f, -0.5f, x + 0.5f, 0.5f, 1.0f);
    return t;
}

// A floor of one colour, (100, 150, 200), from -20 to 20 at height 0.
std::vector<SoupTri> ColouredFloor() {
    std::vector<SoupTri> t;
    const uint8_t colour[4] = {100, 150, 200, 255};
    FloorTris(&t, -20, -20, 20, 20, 0.0f, colour);
    return t;
}

class PXPropModelTest : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        std::string error;
        // Markers of every kind among ordinary sub-objects, three materials
        // and two reference points.
        MdlModel marked;
        marked.materials = {"a", "b", "c"};
        marked.subObjects = {Box("F_a", 0, 0), Box("C_b", 1, 1), Box("x", 0, 2), Box("c_c", 2, 3),
                             Box("L_d", 1, 4), Box("body", 2, 5)};
        MdlRefPoint hand, tip;
        hand.name = "hand";
        hand.origin[0] = 1.0f;
        hand.origin[1] = 2.0f;
        tip.name = "tip";
        tip.origin[2] = -3.0f;
        marked.refPoints = {hand, tip};
        MdlModel plain;
        plain.materials = {"a"};
        plain.subObjects = {Box("body", 0, 0)};
        std::vector<u8> markedMdl, markedMdg, plainMdl, plainMdg, anm, ang;
        ASSERT_TRUE(Mdl_Write(marked, &markedMdl, &markedMdg, &error)) << error;
        ASSERT_TRUE(Mdl_Write(plain, &plainMdl, &plainMdg, &error)) << error;
        ASSERT_TRUE(Anm_Write({Node("root", -1, {Key(0, 0), Key(30, 3)})}, &anm, &ang, &error)) << error;
        // "idle" first, so that only a deliberate search finds "idle01".
        const char* door = "mesh marked\nskeleton door\nanim idle\n0-30\ncycle loop\n"
                           "anim open\n0-30\nevent clack 10\n";
        const char* fan = "mesh plain\nskeleton door\nanim idle\n0-10\ncycle loop\n"
                          "anim idle01\n0-30\ncycle loop\n";
        WriteArchive("Data_GC.rkv",
                     {MakeFile("marked.mdl", markedMdl), MakeFile("marked.mdg", markedMdg),
                      MakeFile("plain.mdl", plainMdl), MakeFile("plain.mdg", plainMdg), MakeFile("door.anm", anm),
                      MakeFile("door.ang", ang), MakeFile("door.bad.bni", CompileIniText(door)),
                      MakeFile("fan.bad.bni", CompileIniText(fan)),
                      MakeFile("global.mad.bni", CompileIniText("[a]\n[b]\n[c]\n[x]\n[y]\n")),
                      MakeFile("x.tex", FlatTexture(8, 8, 40)), MakeFile("y.tex", FlatTexture(8, 8, 200)),
                      // Collision: the marked model's two "C_" boxes (sub-objects 1
                      // and 3) and a coloured floor for the ground ray.
                      MakeFile("marked_01.cgr", CgrBytes(BoxTop(1.0f))), MakeFile("marked_03.cgr", CgrBytes(BoxTop(3.0f))),
                      MakeFile("floor_all.cgr", CgrBytes(ColouredFloor()))});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        ModelModules_Start();
        QEAnimScript_InitModule();
        TestProperties_RegisterAll();
        TestProperties_Log().clear();
        PXPropModuleInfo info = {512, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&info);
        gUpdateTimeDelta = 0.1f; // three frames of 30 a second per update
        descriptorIni.Load(kDescriptors);
        QESceneManagerInit init = {};
        init.propDistanceScale = 1.0f;
        init.minPropDistance = 500.0f;
        init.pDescriptorIni = &descriptorIni.ini;
        init.pCreationTable = table;
        init.loadTimeSlice = 2.0f;
        scene.Init(&init);
        QESceneManager::PropResolver_Init();
        bSceneUp = true;
    }
    void TearDown() override {
        if (bSceneUp) {
            for (QEProp* p : scene.props) {
                p->Deinit();
                ::operator delete(p); // built in place: no sized delete
            }
            for (QEPropDescriptor* d : scene.descriptors) {
                d->Deinit();
                ::operator delete(d);
            }
            scene.Deinit();
            QESceneManager::PropResolver_Deinit();
        }
        descriptorIni.ini.Deinit();
        EXPECT_TRUE(QEAnimScript::templates.IsEmpty()) << "every script is released";
        QEAnimScript::templates.Deinit();
        ModelModules_Stop();
        gQEPropGeometry = QEPropGeometry();
        PXPropModuleInfo defaults = {0, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&defaults);
        gUpdateTimeDelta = 1.0f / 60.0f;
        DiscFixture::TearDown();
    }

    // A placed prop as the scene makes one from a chunk section: its lines,
    // then geometry, placement, swap-in and (after the others) Resolve.
    template <class T = PXProp> T* Place(const char* descriptor, const std::string& lines = "") {
        QEPropCreationTable* row = nullptr;
        QEPropDescriptor* d = scene.CreateDescriptor(descriptor, &row);
        EXPECT_TRUE(d && row) << descriptor;
        if (!d || !row) {
            return nullptr;
        }
        QEProp* p = row->pCreateProp(d);
        p->pDescriptor = d;
        TestProp_Place(p, lines);
        scene.AddProp(p);
        p->Resolve();
        return (T*)p;
    }
    // Works off the deferred creations, as the next chunk-load step does
    // around each section (here one that places nothing).
    void DrainDeferred() {
        CompiledIni empty("[prop_empty]\n");
        scene.BeginChunkLoad(&empty.ini);
        for (int i = 0; i < 10 && !scene.LoadChunk(); i++) {
        }
    }
    static std::vector<bool> Shown(Model* m) {
        std::vector<bool> out;
        for (int i = 0; i < m->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
            out.push_back(m->IsSubObjectEnabled(SUBOBJECT_MESH, i));
        }
        return out;
    }
    template <class P> static P* Property(PXPropEx* prop, const char* name) {
        return property_cast<P*>(prop->GetDescriptor()->propertySet.Find(name));
    }
    static Log TakeLog() {
        Log l;
        l.swap(TestProperties_Log());
        return l;
    }

    QEPropCreationTable table[4] = {{"CLS_TestPropEx", &TestPropExRow::CreateDescriptor, &TestPropExRow::CreateProp},
                                    {"CLS_PXProp", &NewPXDescriptor, &NewPXProp},
                                    {nullptr, nullptr, nullptr}};
    CompiledIni descriptorIni;
    TestScene scene;
    bool bSceneUp = false;
};

TEST_F(PXPropModelTest, MarkersStayHiddenAcrossSwapOutAndSwapIn) {
    PXProp* p = Place("prop_marked");
    ASSERT_TRUE(p && p->pModel);
    // F_a, C_b, x, c_c (either case), L_d, body.
    const std::vector<bool> placed = {false, false, true, false, false, true};
    EXPECT_EQ(Shown(p->pModel), placed);
    EXPECT_EQ(p->pLocalToWorld, p->pModel->GetLocalToWorld());
    EXPECT_EQ(p->bFlag, 1);

    // Whatever showed them meanwhile, a swap-out hides "C_" and "L_" again
    // (an "F_" is left to the swap-in) and takes the prop out of collision.
    for (int i = 0; i < 6; i++) {
        p->pModel->EnableSubObject(SUBOBJECT_MESH, i, true, 1);
    }
    p->OnPropSwapOut();
    EXPECT_EQ(Shown(p->pModel), (std::vector<bool>{true, false, true, false, false, true}));
    EXPECT_EQ(p->collisionInfo.enabled, 0);
    p->pModel->EnableSubObject(SUBOBJECT_MESH, 0, true, 1);
    p->OnPropSwapIn();
    EXPECT_EQ(Shown(p->pModel), placed);

    // Handles: one slot per "C_" sub-object, none yet added.
    PXPropDescriptor* d = p->GetDescriptor();
    EXPECT_NE(d->pxFlags & PXPROP_STORE_COLLISION_HANDLES, 0u);
    EXPECT_EQ(d->collisionHandleCount, 2);
    ASSERT_TRUE(p->collisionHandles);
    EXPECT_EQ(p->collisionHandles[0], nullptr);
    EXPECT_EQ(p->collisionHandles[1], nullptr);

    // A placement that turns collision off still hides its markers.
    PXProp* off = Place("prop_marked", "collide = false\n");
    EXPECT_NE(off->flags & QEPROP_NO_COLLISION, 0u);
    EXPECT_EQ(Shown(off->pModel), placed);

    // On a model without "C_" the flag is cleared and no array is made.
    PXProp* plain = Place("prop_plain");
    EXPECT_EQ(plain->GetDescriptor()->pxFlags & PXPROP_STORE_COLLISION_HANDLES, 0u);
    EXPECT_EQ(plain->GetDescriptor()->collisionHandleCount, 0);
    EXPECT_EQ(plain->collisionHandles, nullptr);
    EXPECT_EQ(Shown(plain->pModel), (std::vector<bool>{true}));

    // Without geometry a framework prop is global and has no matrix.
    PXProp* empty = Place("prop_empty");
    EXPECT_EQ(empty->pModel, nullptr);
    EXPECT_EQ(empty->pLocalToWorld, nullptr);
    EXPECT_EQ(empty->flags & QEPROP_TYPE_MASK, (u32)QEPROP_TYPE_GLOBAL);
}

TEST_F(PXPropModelTest, DrawSetsTheScissorBitWithinTheScaledScissorDistance) {
    PXProp* p = Place("prop_plain");
    ASSERT_TRUE(p && p->pModel);
    const PXPropModuleInfo saved = PXProp_GetModuleInfo();
    const f32 two = 2.0f;
    struct Case {
        const char* what;
        f32 maxScissorDist, distance;
        const f32* pScale;
        bool bNear;
    } cases[] = {
        {"no scissor distance", 0.0f, 1.0f, nullptr, false},
        {"within it", 100.0f, 99.0f, nullptr, true},
        {"at it", 100.0f, 100.0f, nullptr, false},
        {"beyond it", 100.0f, 150.0f, nullptr, false},
        {"within it scaled by 2", 100.0f, 150.0f, &two, true},
        {"a negative distance", -100.0f, 1.0f, &two, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PXPropModuleInfo info = saved;
        info.pScissorScale = c.pScale;
        PXProp_InitModule(&info);
        p->pDescriptor->maxScissorDist = c.maxScissorDist;
        p->distanceSq = c.distance * c.distance;
        p->pModel->SetFlag(MODEL_FLAG_NEAR, !c.bNear);
        p->Draw();
        EXPECT_EQ(p->pModel->HasFlag(MODEL_FLAG_NEAR), c.bNear);
    }
    PXProp_InitModule(&saved);
}

TEST_F(PXPropModelTest, ScriptPropsStartOnTheirIdleAnimOnTheirOwnModel) {
    PXProp* door = Place("prop_door", "pos = 4 0 0\n");
    ASSERT_TRUE(door && door->animScript);
    PXPropDescriptor* d = door->GetDescriptor();
    // Its own script and model, not the descriptor's.
    EXPECT_NE(door->animScript, d->pAnimScript);
    EXPECT_EQ(door->pModel, door->animScript->GetModel());
    EXPECT_NE(door->pModel, d->pModel);
    EXPECT_EQ(door->GetPos().x, 4.0f);
    ASSERT_TRUE(door->animScript->GetCurrentAnim());
    EXPECT_STREQ(door->animScript->GetCurrentAnimName(), "idle");
    EXPECT_EQ(door->animScript->current.position, 0.0f);
    // "update-" on the descriptor: a prop with a script updates anyway.
    EXPECT_NE(d->flags & QEPROP_NOT_UPDATED, 0u);
    EXPECT_EQ(door->flags & QEPROP_NOT_UPDATED, 0u);
    // The markers of the script's model are hidden too.
    EXPECT_EQ(Shown(door->pModel), (std::vector<bool>{false, false, true, false, false, true}));
    door->Update();
    EXPECT_NEAR(door->animScript->current.position, 0.1f, 1e-5f); // 3 of 30 frames
    // Custom node matrices follow the descriptor's own animation.
    ASSERT_TRUE(door->animScript->GetAnimation());
    EXPECT_EQ(door->animScript->GetAnimation()->pCustomMatrices, nullptr);
    ASSERT_TRUE(d->pAnimScript->GetAnimation());
    d->pAnimScript->GetAnimation()->EnableCustomMatrices(true);
    PXProp* custom = Place("prop_door");
    EXPECT_NE(custom->animScript->GetAnimation()->pCustomMatrices, nullptr);

    // "idle01" wins over "idle"; "bRandomAnimOffset" starts it somewhere
    // inside, a different place for each prop.
    PXProp* fan = Place("prop_fan");
    PXProp* fan2 = Place("prop_fan");
    ASSERT_TRUE(fan->animScript && fan2->animScript);
    EXPECT_STREQ(fan->animScript->GetCurrentAnimName(), "idle01");
    const f32 a = fan->animScript->current.position, b = fan2->animScript->current.position;
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 1.0f);
    EXPECT_NE(a, b);
}

TEST_F(PXPropModelTest, PlacementGroundColourTintsTheModelOnce) {
    struct {
        const char* descriptor;
        const char* lines;
        u8 groundColor; // the module setting
        f32 expected[4];
        u8 bColorToGround;
    } cases[] = {
        // (0.9, 0.5, 0, 1) + 0.2, clamped, times the placement colour.
        {"prop_tinted", "groundColor = 0.9 0.5 0 1\ncolor = 0.5 1 1 0.5\n", 1, {0.5f, 0.7f, 0.2f, 0.5f}, 0},
        // No placement colour: the default tint is white, and the ground
        // is still to be taken at a later swap-in.
        {"prop_tinted", "color = 0.5 1 1 1\n", 1, {0.5f, 1.0f, 1.0f, 1.0f}, 1},
        // The previous prop's colour is not carried over to this one.
        {"prop_tinted", "", 1, {1.0f, 1.0f, 1.0f, 1.0f}, 1},
        {"prop_untinted", "groundColor = 0.9 0.5 0 1\ncolor = 0.5 1 1 1\n", 1, {0.5f, 1.0f, 1.0f, 1.0f}, 0},
        {"prop_tinted", "groundColor = 0.9 0.5 0 1\ncolor = 0.5 1 1 1\n", 0, {0.5f, 1.0f, 1.0f, 1.0f}, 1},
    };
    for (const auto& c : cases) {
        PXPropModuleInfo info = {512, nullptr, nullptr, 1, c.groundColor};
        PXProp_InitModule(&info);
        PXProp* p = Place(c.descriptor, c.lines);
        ASSERT_TRUE(p && p->pModel) << c.lines;
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(p->pModel->colour[i], c.expected[i], 1e-6f) << c.lines << " component " << i;
        }
        EXPECT_EQ(p->bColorToGround, c.bColorToGround) << c.lines;
    }
}

TEST_F(PXPropModelTest, RefPointsFollowTheirPropsModel) {
    TestPropEx* p = Place<TestPropEx>("prop_points", "pos = 10 0 0\n");
    TestPropEx* q = Place<TestPropEx>("prop_points", "pos = 0 0 20\n");
    ASSERT_TRUE(p && q);
    PXRefPointProperty* hand = Property<PXRefPointProperty>(p, "hand");
    PXRefPointProperty* grip = Property<PXRefPointProperty>(p, "grip");
    PXRefPointProperty* nowhere = Property<PXRefPointProperty>(p, "nowhere");
    ASSERT_TRUE(hand && grip && nowhere);
    EXPECT_EQ(hand->refPoint, 0); // named like the property
    EXPECT_EQ(grip->refPoint, 1); // its "refPoint"
    EXPECT_EQ(nowhere->refPoint, -1);
    EXPECT_EQ(hand->GetMatrixRef(), nullptr);
    EXPECT_EQ(hand->GetPosRef(), nullptr);
    struct {
        TestPropEx* prop;
        PXRefPointProperty* point;
        f32 x, y, z;
    } cases[] = {
        {p, hand, 11.0f, 2.0f, 0.0f}, {p, grip, 10.0f, 0.0f, -3.0f}, {q, hand, 1.0f, 2.0f, 20.0f},
        {q, nowhere, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        PropertyContextHelper context(c.prop);
        QEVector3 at = c.point->GetPos();
        EXPECT_NEAR(at.x, c.x, 1e-5f) << c.point->name;
        EXPECT_NEAR(at.y, c.y, 1e-5f) << c.point->name;
        EXPECT_NEAR(at.z, c.z, 1e-5f) << c.point->name;
        Matrix m;
        m.SetIdentity();
        c.point->GetMatrix(&m);
        EXPECT_NEAR(m.m[12], c.x, 1e-5f) << c.point->name;
        EXPECT_NEAR(m.m[14], c.z, 1e-5f) << c.point->name;
    }
}

TEST_F(PXPropModelTest, AttachedPropFollowsItsOriginAndAGoneOwnerCancelsIt) {
    TestPropEx* p = Place<TestPropEx>("prop_points", "pos = 10 0 0\n");
    PXPropAttachmentProperty* lamp = Property<PXPropAttachmentProperty>(p, "lamp");
    PXPropAttachmentProperty* ghost = Property<PXPropAttachmentProperty>(p, "ghost");
    ASSERT_TRUE(lamp && ghost);
    {
        PropertyContextHelper context(p);
        EXPECT_EQ(lamp->GetProp(), nullptr);
    }
    // Until the ring is worked off there is nothing to move.
    p->Update();
    // An owner that goes first takes its requests with it.
    TestPropEx* gone = Place<TestPropEx>("prop_points");
    scene.props.pop_back();
    gone->Deinit();
    ::operator delete(gone);
    const size_t before = scene.props.size();
    DrainDeferred();
    EXPECT_EQ(scene.props.size(), before + 2) << "the lamp and the ghost of the prop that stayed";

    PropertyContextHelper context(p);
    QEProp* attached = lamp->GetProp();
    ASSERT_TRUE(attached);
    EXPECT_STREQ(attached->pDescriptor->name, "prop_lamp");
    ASSERT_TRUE(ghost->GetProp());
    EXPECT_EQ(ghost->GetProp()->pLocalToWorld, nullptr);
    p->Update(); // the ghost has no matrix to move, and is left alone
    EXPECT_NEAR(attached->GetPos().x, 11.0f, 1e-5f);
    EXPECT_NEAR(attached->GetPos().y, 2.0f, 1e-5f);
    p->SetPos(QEVector(0.0f, 5.0f, 0.0f));
    p->Update();
    EXPECT_NEAR(attached->GetPos().x, 1.0f, 1e-5f);
    EXPECT_NEAR(attached->GetPos().y, 7.0f, 1e-5f);
}

TEST_F(PXPropModelTest, PlayAndAnimEventsActOnTheirOwnPropOnly) {
    TestPropEx* a = Place<TestPropEx>("prop_animated");
    TestPropEx* b = Place<TestPropEx>("prop_animated");
    ASSERT_TRUE(a && b && a->animScript && b->animScript);
    a->index = 1;
    b->index = 2;
    PXAnimProperty* open = Property<PXAnimProperty>(a, "open");
    PXAnimProperty* shut = Property<PXAnimProperty>(a, "shut");
    ASSERT_TRUE(open && shut);
    EXPECT_EQ(open->ResolveCommand("PLAY"), 1);
    EXPECT_TRUE(open->anim);
    EXPECT_EQ(shut->anim, nullptr);
    TakeLog();

    {
        PropertyContextHelper context(a);
        // A missing anim plays nothing: the idle anim goes on.
        shut->Command(PXAnimProperty::CMD_PLAY);
        EXPECT_STREQ(a->animScript->GetCurrentAnimName(), "idle");
        open->Command(PXAnimProperty::CMD_PLAY);
    }
    EXPECT_STREQ(a->animScript->GetCurrentAnimName(), "open");
    EXPECT_NE(a->animScript->current.flags & QEAnimScript_AnimInfo::TWEENING, 0u);
    EXPECT_STREQ(b->animScript->GetCurrentAnimName(), "idle");
    // Frame 10 passes in a's fourth update; the callback on the shared
    // script fires for a only, inside a's own update.
    for (int i = 0; i < 5; i++) {
        a->Update();
        b->Update();
    }
    EXPECT_EQ(TakeLog(), (Log{"rec.Command 1 1"}));
    {
        PropertyContextHelper context(b);
        open->Command(PXAnimProperty::CMD_PLAY);
    }
    for (int i = 0; i < 5; i++) {
        a->Update();
        b->Update();
    }
    EXPECT_EQ(TakeLog(), (Log{"rec.Command 1 2"}));
}

TEST_F(PXPropModelTest, MaterialAliasesShareOneTableAndSwitchPerProp) {
    TestPropEx* p = Place<TestPropEx>("prop_aliased");
    TestPropEx* q = Place<TestPropEx>("prop_aliased");
    ASSERT_TRUE(p && q);
    PXMaterialAliasProperty* ax = Property<PXMaterialAliasProperty>(p, "ax");
    PXMaterialAliasProperty* by = Property<PXMaterialAliasProperty>(p, "by");
    ASSERT_TRUE(ax && by);
    // One table, owned by the first alias of the list, with both replaced.
    ASSERT_TRUE(ax->table);
    EXPECT_EQ(ax->table, by->table);
    EXPECT_NE(ax->bOwnsTable, by->bOwnsTable);
    PXMaterialAliasProperty* owner = ax->bOwnsTable ? ax : by;
    Model* m = p->pModel;
    ASSERT_EQ(owner->tableCount, 3);
    EXPECT_STREQ(owner->table[0]->name, "x");
    EXPECT_STREQ(owner->table[1]->name, "y");
    EXPECT_EQ(owner->table[2], m->GetTemplateMaterial(2));
    EXPECT_EQ(m->ppMaterials, owner->table) << "active from the start";
    EXPECT_EQ(q->pModel->ppMaterials, owner->table);

    // q's model had a table of its own before it was aliased: switching q
    // back installs that one, and p is left alone.
    Material* qOwn[3] = {m->GetTemplateMaterial(2), m->GetTemplateMaterial(1), m->GetTemplateMaterial(0)};
    q->pModel->ppMaterials = qOwn;
    {
        PropertyContextHelper context(q);
        ax->LoadDoneInstance();
        EXPECT_EQ(q->pModel->ppMaterials, owner->table);
        ax->Command(ax->ResolveCommand("deactivate"));
        EXPECT_FALSE(ax->CheckFlag(PXMaterialAliasProperty::FLAG_ACTIVE));
    }
    EXPECT_EQ(q->pModel->ppMaterials, qOwn);
    EXPECT_EQ(p->pModel->ppMaterials, owner->table);

    struct {
        const char* command;
        bool bAliased;
    } steps[] = {
        {"deactivate", false}, {"ACTIVATE", true}, {"permanantActivate", true}, {"deactivate", true},
    };
    PropertyContextHelper context(p);
    for (const auto& s : steps) {
        by->Command(by->ResolveCommand(s.command));
        EXPECT_EQ(p->pModel->ppMaterials == owner->table, s.bAliased) << s.command;
    }
    EXPECT_TRUE(by->CheckFlag(PXMaterialAliasProperty::FLAG_PERMANENT));

    // The table's owner releases only the aliases it made: the model's own
    // materials keep their references.
    p->pModel->ppMaterials = q->pModel->ppMaterials = m->pTemplate->ppMaterials;
    s32 ownRefs[3];
    for (int i = 0; i < 3; i++) {
        ownRefs[i] = m->GetTemplateMaterial(i)->refCount;
    }
    ASSERT_TRUE(Material::Find("x") && Material::Find("y"));
    owner->Deinit();
    EXPECT_EQ(owner->table, nullptr);
    EXPECT_EQ(Material::Find("x"), nullptr);
    EXPECT_EQ(Material::Find("y"), nullptr);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(m->GetTemplateMaterial(i)->refCount, ownRefs[i]) << i;
    }
}

// With a collision manager in the working chunk: one item per "C_"
// sub-object, added once and then unloaded and reloaded by its own handle,
// moved with the prop by a cutscene offset; none for a placement that does
// not collide; and the ground below tints a prop that asks for it.
TEST_F(PXPropModelTest, CollisionItemsFollowTheirSubObjectsAndTheGroundTintsTheProp) {
    QECollision_InitModule();
    QECollision_Init();
    QECollisionManager world;
    const char* names[] = {"floor"};
    world.Init(names, -1, 0, nullptr, 1);
    ASSERT_TRUE(QECollision_AddManager(&world));
    QEDistanceLevelChunk chunk;
    chunk.pCollisionManager = &world;
    gQE.pWorkingChunk = &chunk;
    auto topAt = [](float x, QEProp** prop) {
        QECollisionResult r;
        r.Init();
        // Off the boxes' diagonals, which a ray straight down meets on no
        // triangle.
        const bool bHit = QECollision_RayCollide(QEVector(x + 0.1f, 10, -0.2f), QEVector(x + 0.1f, -10, -0.2f), &r,
                                                 QECOLLISION_MODE_ALL, 0);
        *prop = bHit ? r.GetProp() : nullptr;
        return bHit ? r.pos.y : -1.0f; // 0: the floor under the boxes
    };

    PXProp* p = Place("prop_marked");
    ASSERT_TRUE(p && p->collisionHandles);
    QECollisionHandle b = p->collisionHandles[0], c = p->collisionHandles[1];
    ASSERT_TRUE(b && c);
    EXPECT_NE(b, c);
    EXPECT_EQ(p->collisionInfo.handle, c) << "the last one added";
    EXPECT_EQ(b->manager, &world);
    QEProp* hit = nullptr;
    EXPECT_FLOAT_EQ(topAt(1.0f, &hit), 1.0f);
    EXPECT_EQ(hit, p);
    EXPECT_FLOAT_EQ(topAt(3.0f, &hit), 1.0f);
    EXPECT_FLOAT_EQ(topAt(2.0f, &hit), 0.0f) << "an ordinary sub-object has no item";

    p->OnPropSwapOut();
    EXPECT_FLOAT_EQ(topAt(1.0f, &hit), 0.0f) << "unloaded";
    EXPECT_FLOAT_EQ(topAt(3.0f, &hit), 0.0f);
    p->OnPropSwapIn();
    EXPECT_EQ(p->collisionHandles[0], b) << "reloaded, not added again";
    EXPECT_EQ(p->collisionHandles[1], c);
    EXPECT_EQ(p->collisionInfo.handle, c);
    EXPECT_FLOAT_EQ(topAt(1.0f, &hit), 1.0f);
    EXPECT_FLOAT_EQ(topAt(3.0f, &hit), 1.0f);

    PXT_Message_PropOffsetPos offset;
    offset.Init(QEVector(10, 0, 0));
    p->Message(&offset);
    EXPECT_FLOAT_EQ(topAt(11.0f, &hit), 1.0f) << "both items follow the cutscene, not only the last";
    EXPECT_FLOAT_EQ(topAt(13.0f, &hit), 1.0f);
    EXPECT_FLOAT_EQ(topAt(1.0f, &hit), 0.0f);

    PXProp* off = Place("prop_marked", "collide = false\n");
    ASSERT_TRUE(off && off->collisionHandles);
    EXPECT_EQ(off->collisionHandles[0], nullptr);
    EXPECT_EQ(off->collisionInfo.handle, nullptr);

    // The floor's colour plus 0.2 (its hit has no render model; clamped at
    // 1), times the placement colour; off the floor nothing is hit and the colour waits
    // for the next swap-in.
    PXProp* tinted = Place("prop_tinted", "pos = 5 2 -3\n");
    ASSERT_TRUE(tinted && tinted->pModel);
    EXPECT_EQ(tinted->bColorToGround, 0);
    EXPECT_NEAR(tinted->pModel->colour[0], 100.0f / 255 + 0.2f, 1e-3f);
    EXPECT_NEAR(tinted->pModel->colour[1], 150.0f / 255 + 0.2f, 1e-3f);
    EXPECT_NEAR(tinted->pModel->colour[2], 200.0f / 255 + 0.2f, 1e-3f);
    PXProp* away = Place("prop_tinted", "pos = 50 2 50\n");
    ASSERT_TRUE(away);
    EXPECT_EQ(away->bColorToGround, 1);
    // The ray starts at the model's centre height in the world: 10000 down
    // from a prop placed 10002 up ends above the floor, and one placed
    // under the floor starts beneath it.
    for (const char* pos : {"pos = 5 10002 -3\n", "pos = 5 -3 -3\n"}) {
        PXProp* placed = Place("prop_tinted", pos);
        ASSERT_TRUE(placed && placed->pModel);
        EXPECT_EQ(placed->bColorToGround, 1) << pos;
        EXPECT_FLOAT_EQ(placed->pModel->colour[0], 1.0f) << pos;
    }
    PXProp* untinted = Place("prop_untinted", "pos = 5 2 -3\n");
    ASSERT_TRUE(untinted && untinted->pModel);
    EXPECT_EQ(untinted->bColorToGround, 0);
    EXPECT_FLOAT_EQ(untinted->pModel->colour[0], 1.0f);

    gQE.pWorkingChunk = nullptr;
    QECollision_RemoveManager(&world);
    world.Deinit();
    QECollision_Deinit();
}

} // namespace
