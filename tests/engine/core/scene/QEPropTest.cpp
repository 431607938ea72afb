// Props and prop descriptors: the base keys, the Type words, geometry
// creation, messages and the pool.
#include "engine/core/scene/QEProp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"

namespace {

// Each test calls StartScene with its own ini text and, where geometry matters, a list of the
// files that count as present. The class table is a member so that every test passes the same one.
class QEPropTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // One class row, then an all-null row. StartScene gets the table without a count, so keep
        // the null row last if rows are added.
        table[0] = Row("CLS_Thing");
        table[1] = {nullptr, nullptr, nullptr};
    }
    // A descriptor of the test class made through the scene from the
    // descriptor ini's section of that name.
    TestDescriptor* Descriptor(const char* name) {
        // The downcast holds because every section in these tests has alias CLS_Thing, the single
        // class in the table.
        return (TestDescriptor*)scene.CreateDescriptor(name, nullptr);
    }
    // A prop of d that is given the lines of ini, as a chunk gives them.
    TestProp* PropWithLines(QEPropDescriptor* d, QEIni* ini, std::vector<bool>* consumed = nullptr) {
        // LoadDone is deliberately left to the caller: a test can still change the prop, for
        // instance give it a model, between its lines and LoadDone. When consumed is passed, it
        // receives one LoadLine result per line, in ini order.
        TestProp* p = QE_NEW TestProp;
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            bool b = p->LoadLine(l);
            if (consumed) {
                consumed->push_back(b);
            }
        }
        return p;
    }

    QEPropCreationTable table[2];
};

TEST_F(QEPropTest, BaseKeysOfAProp) {
    StartScene("[thing]\nalias = CLS_Thing\n", table);
    TestDescriptor* d = Descriptor("thing");
    ASSERT_NE(d, nullptr);
    // The expected groupMask is 1 wherever no line changes it. "zone = 6" stores 6 as the whole
    // mask, not bit 6. "zone = 0" ends at 1, whereas "groupMask = 0" really stores 0. "collide =
    // false" sets its flag although LoadLine returns false, so a false result does not mean that
    // the line had no effect.
    struct Case {
        const char* line;
        bool consumed;
        u32 groupMask;
        u32 noCollision;
        int id;
    } cases[] = {
        {"zone = 0", true, 1, 0, 0},
        {"zone = 6", true, 6, 0, 0},
        {"groupMask = 0", true, 0, 0, 0},
        {"ID = 0", true, 1, 0, 0},
        {"ID = -1", true, 1, 0, -1},
        {"collide = false", false, 1, QEPROP_NO_COLLISION, 0},
        {"pos = 1 2 3", false, 1, 0, 0},
        {"color = 1 2 3", false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CompiledIni ini(c.line);
        std::vector<bool> consumed;
        TestProp* p = PropWithLines(d, &ini.ini, &consumed);
        ASSERT_EQ(consumed.size(), 1u) << c.line;
        EXPECT_EQ(consumed[0], c.consumed) << c.line;
        EXPECT_EQ(p->groupMask, c.groupMask) << c.line;
        EXPECT_EQ(p->flags & QEPROP_NO_COLLISION, c.noCollision) << c.line;
        EXPECT_EQ(p->id, c.id) << c.line;
        EXPECT_EQ(p->lines.size(), 1u) << "derived classes see every line";
    }
    // This has to run before ids 12 and 13 are loaded below, since it expects every slot of the
    // shared table to be free, and a free slot has id -1.
    for (int i = 0; i < QESceneManager::RESOLVER_SIZE; i++) {
        EXPECT_EQ(QESceneManager::PropResolver_GetTable()[i].id, -1) << "ids below 1 register nothing";
    }

    CompiledIni ids("ID = 12\n");
    TestProp* twelve = PropWithLines(d, &ids.ini);
    // A word after the number becomes the registered name; without one, as for id 12, the
    // descriptor's name is used. The second collide line clears the flag that the first one set,
    // so the last line wins.
    CompiledIni named("ID = 13 lamp\ncollide = false\ncollide = on\n");
    TestProp* thirteen = PropWithLines(d, &named.ini);
    EXPECT_EQ(thirteen->flags & QEPROP_NO_COLLISION, 0u);
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(12), twelve);
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(13), thirteen);
    EXPECT_STREQ(QESceneManager::PropResolver_GetTable()[12].name, "thing");
    EXPECT_STREQ(QESceneManager::PropResolver_GetTable()[13].name, "lamp");
    // Deinit must take the prop out of the resolver, or a later lookup of id 12 would return a
    // prop that is already shut down.
    twelve->Deinit();
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(12), nullptr);
}

TEST_F(QEPropTest, PlacementBecomesTheModelsMatrix) {
    StartScene("[tree]\nalias = CLS_Thing\nModel = tree\n", table, {"tree.mdl"});
    // Set before the descriptor is made, because making it already creates its model.
    Geometry().clothModels = {"tree"};
    TestDescriptor* d = Descriptor("tree");
    ASSERT_NE(d->pModel, nullptr);

    // Without a model the prop keeps no matrix of its own.
    CompiledIni scaled("scale = 2 2 2\nrot = 0 0 0\npos = 4 5 6\n");
    TestProp* bare = PropWithLines(d, &scaled.ini);
    bare->LoadDone();
    EXPECT_EQ(bare->pLocalToWorld, nullptr);
    // The lines build their matrix in loadInfo, which all props share, so it is checked before the
    // next prop loads. The scale of 2 lands on the diagonal and the position 4 5 6 in elements 12
    // to 14.
    const Matrix& m = QEProp::loadInfo.matrix;
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 5, 6, 1};
    for (int i = 0; i < 16; i++) {
        EXPECT_FLOAT_EQ(m.m[i], expected[i]) << "element " << i;
    }

    TestProp* p = PropWithLines(d, &scaled.ini);
    // The model has to be in place before LoadDone, which hands the loaded matrix to it and points
    // pLocalToWorld at the model's own matrix. The prop therefore holds no copy of its own.
    p->pModel = gQEPropGeometry.pCreateModel("tree", nullptr);
    p->LoadDone();
    ASSERT_EQ(p->pLocalToWorld, &Fake(p->pModel)->matrix);
    EXPECT_EQ(p->pLocalToWorld->m[0], 2.0f);
    EXPECT_EQ(p->GetPos().y, 5.0f);
    // The direction is the negated third axis with the scale left in: a scale of 2 and no rotation
    // give -2, not -1.
    EXPECT_EQ(p->GetDir().z, -2.0f);
    EXPECT_EQ(Fake(p->pModel)->dirtyMarks, 1);
    EXPECT_EQ(p->pBoundingVolume, (BoundingVolume*)&Fake(p->pModel)->boundingVolume) << "a model with cloth";

    // -3 and -4 switch the cloth; the reflection draws the model.
    p->SimpleMessage(QEPROP_MSG_UPDATE_ON);
    EXPECT_TRUE(Fake(p->pModel)->bClothOn);
    p->SimpleMessage(QEPROP_MSG_UPDATE_OFF);
    EXPECT_FALSE(Fake(p->pModel)->bClothOn);
    p->DrawReflection();
    EXPECT_EQ(Fake(p->pModel)->draws, 1);
    p->Deinit();
    EXPECT_EQ(p->pModel, nullptr);
    EXPECT_EQ(Geometry().destroyed.back(), "model tree");
}

TEST_F(QEPropTest, TypeWordsSetTheTypeAndTheLayerFlags) {
    StartScene("[thing]\nalias = CLS_Thing\n", table);
    TestDescriptor* d = Descriptor("thing");
    // set lists bits that must be on, clear lists bits that must be off, and type is the value
    // under the type mask: 0 static, 1 dynamic, 2 global. Bits in neither mask go unchecked. A
    // trailing minus switches a word off, so "update-" turns QEPROP_NOT_UPDATED on. Words add up
    // over several Type lines: a later "static" keeps that flag, while a later "dynamic" clears
    // it. An unknown word such as "nonsense" is skipped and its line still counts as consumed.
    struct Case {
        const char* lines;
        u32 set;
        u32 clear;
        u32 type;
    } cases[] = {
        {"Type = dynamic alpha drawlast-", QEPROP_ALPHA, QEPROP_DRAW_LAST | QEPROP_NOT_UPDATED, 1},
        {"Type = dynamic update-\nType = static", QEPROP_NOT_UPDATED, 0, 0},
        {"Type = dynamic update-\nType = static\nType = dynamic", 0, QEPROP_NOT_UPDATED, 1},
        {"Type = global draw- alpha+ nonsense", QEPROP_NOT_DRAWN | QEPROP_ALPHA, 0, 2},
        {"Type = prelit- capture belowwater sortableGlobal drawbeforewater",
         QEPROP_CAPTURE | QEPROP_BELOW_WATER | QEPROP_SORTABLE_GLOBAL | QEPROP_DRAW_BEFORE_WATER, QEPROP_PRELIT, 0},
        {"Type = DontCreateDescModelMatrices", QEPROP_NO_DESC_MODEL_MATRICES, 0, 0},
        {"Type = CreateDescModelMatrices-", QEPROP_NO_DESC_MODEL_MATRICES, 0, 0},
        {"Type = descCreateModelMatrices-\nType = descCreateModelMatrices+", 0, QEPROP_NO_DESC_MODEL_MATRICES, 0},
        {"Type = DontCreateDescModelMatrices\nType = DontCreateDescModelMatrices-", 0,
         QEPROP_NO_DESC_MODEL_MATRICES, 0},
        {"Type = update- draw-\nType = update draw+", 0, QEPROP_NOT_UPDATED | QEPROP_NOT_DRAWN, 0},
    };
    for (const Case& c : cases) {
        CompiledIni ini(c.lines);
        // All cases share one descriptor, so Init puts its flags back to the defaults. Without it,
        // bits from one case would leak into the next.
        d->Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            EXPECT_TRUE(d->LoadLine(l)) << c.lines;
        }
        EXPECT_EQ(d->flags & c.set, c.set) << c.lines;
        EXPECT_EQ(d->flags & c.clear, 0u) << c.lines;
        EXPECT_EQ(d->flags & QEPROP_TYPE_MASK, c.type) << c.lines;
    }
}

TEST_F(QEPropTest, DescriptorKeysAndDefaults) {
    StartScene("[thing]\nalias = CLS_Thing\n", table);
    TestDescriptor* d = Descriptor("thing");
    EXPECT_EQ(d->maxDrawDist, 1000.0f);
    EXPECT_EQ(d->maxUpdateDist, 1000.0f);
    // Compares the whole flag word, so this also proves that the default type is 0 and that no
    // other flag starts set.
    EXPECT_EQ(d->flags, (u32)QEPROP_PRELIT) << "no geometry named: nothing to miss";
    CompiledIni ini("UpdatePriority = 3\nMaxDrawDist = 50\nMaxUpdateDist = 60\nmaxScissorDist = 7\n"
                    "CanHandleMissingFiles = true\nBadFile = s\nModel = m\nMaterial = mat\nunknown = 1\n");
    std::vector<bool> consumed;
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        consumed.push_back(d->LoadLine(l));
    }
    // The last three entries are Model, Material and the unknown key. Model and Material are
    // stored all the same, as the checks below show, so their false result only leaves the line
    // open to others.
    EXPECT_EQ(consumed, (std::vector<bool>{true, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(d->updatePriority, 3);
    EXPECT_EQ(d->maxDrawDist, 50.0f);
    EXPECT_EQ(d->maxUpdateDist, 60.0f);
    EXPECT_EQ(d->maxScissorDist, 7.0f);
    EXPECT_NE(d->flags & QEPROP_HANDLES_MISSING_FILES, 0u);
    EXPECT_STREQ(d->pAnimScriptName, "s");
    EXPECT_STREQ(d->pModelName, "m");
    EXPECT_STREQ(d->pMaterialName, "mat");
}

TEST_F(QEPropTest, CreateGeometryFormatsNamesAndChecksTheArchives) {
    StartScene("[prop_staticTree]\nalias = CLS_Thing\nModel = %s_lod\nMaterial = prop_staticBark\n"
               "[walker]\nalias = CLS_Thing\nBadFile = %s\nModel = ignored\ncacheWorldspace = 1\n"
               "[lost]\nalias = CLS_Thing\nBadFile = nowhere\nType = dynamic\n"
               "[missing]\nalias = CLS_Thing\nModel = absent\nType = dynamic\n"
               "[mirror]\nalias = CLS_Thing\nModel = mirror\n"
               "[sneaky]\nalias = CLS_Thing\nModel = %n%x%s%%\n",
               table, {"prop_Tree_lod.mdl", "walker.bbi", "mirror.mdl", "%n%xsneaky%.mdl"});
    Geometry().captureModels = {"mirror"};

    TestDescriptor* tree = Descriptor("prop_staticTree");
    ASSERT_NE(tree->pModel, nullptr);
    // The section name fills %s first, giving "prop_staticTree_lod", and then the static prefix is
    // shortened to "prop_". The result is the name that must match the file list.
    EXPECT_EQ(Fake(tree->pModel)->name, "prop_Tree_lod");
    EXPECT_TRUE(Fake(tree->pModel)->bClothDisabledAtCreate);
    EXPECT_FALSE(QECloth::clothCreateDisabled) << "switched on again afterwards";
    EXPECT_EQ(tree->pBoundingVolume, (BoundingVolume*)&Fake(tree->pModel)->boundingVolume);
    EXPECT_EQ(tree->flags & QEPROP_TYPE_MASK, 0u);
    ASSERT_NE(tree->pMaterial, nullptr);
    // No file for this material is in the list, yet it is created: only the scripts, models and
    // animations here depend on the list.
    EXPECT_EQ(Fake(tree->pMaterial)->name, "prop_Bark");
    EXPECT_EQ(tree->flags & QEPROP_CAPTURE, 0u);

    TestDescriptor* walker = Descriptor("walker");
    ASSERT_NE(walker->pAnimScript, nullptr);
    EXPECT_EQ(Fake(walker->pAnimScript)->name, "walker");
    EXPECT_TRUE(Fake(walker->pAnimScript)->bCacheWorldspace);
    // With a script present the Model key is not used: the descriptor takes the script's model,
    // and "ignored" never needs a file.
    EXPECT_EQ(walker->pModel, (Model*)Fake(walker->pAnimScript)->model);

    TestDescriptor* lost = Descriptor("lost");
    EXPECT_EQ(lost->pAnimScript, nullptr);
    EXPECT_EQ(lost->pModel, nullptr);
    EXPECT_EQ(lost->flags & QEPROP_TYPE_MASK, 1u) << "a missing script keeps the type";

    TestDescriptor* missing = Descriptor("missing");
    EXPECT_EQ(missing->pModel, nullptr);
    // The section asks for dynamic, which is 1, so the 2 can only come from the failed model
    // lookup.
    EXPECT_EQ(missing->flags & QEPROP_TYPE_MASK, 2u) << "a missing model makes it global";

    EXPECT_NE(Descriptor("mirror")->flags & QEPROP_CAPTURE, 0u);

    // A value with other conversions is taken as text.
    TestDescriptor* sneaky = Descriptor("sneaky");
    ASSERT_NE(sneaky->pModel, nullptr);
    // Only %s and %% are converted: "%n%x" is copied as it stands, %s becomes "sneaky" and %%
    // becomes a single percent sign.
    EXPECT_EQ(Fake(sneaky->pModel)->name, "%n%xsneaky%");

    // A script owns its model; the material goes as well.
    size_t before = Geometry().destroyed.size();
    walker->Deinit();
    tree->Deinit();
    std::vector<std::string> gone(Geometry().destroyed.begin() + (long)before, Geometry().destroyed.end());
    EXPECT_EQ(gone, (std::vector<std::string>{"script walker", "model prop_Tree_lod", "material prop_Bark"}));
    EXPECT_EQ(tree->name, nullptr);
}

TEST_F(QEPropTest, AnimationOnlyDescriptors) {
    StartScene("[bird]\nalias = CLS_Thing\n[fish]\nalias = CLS_Thing\n", table, {"prop_flap.anm"});
    TestDescriptor* bird = Descriptor("bird");
    // Derived descriptors set the animation name before CreateGeometry.
    bird->pAnimationName = "prop_staticflap";
    // The section names no geometry, so nothing exists yet from the descriptor's creation, and
    // this call makes the animation. The prefix is shortened for animations too: "prop_staticflap"
    // finds prop_flap.anm.
    bird->CreateGeometry();
    ASSERT_NE(bird->pAnimation, nullptr);
    EXPECT_EQ(Fake(bird->pAnimation)->name, "prop_flap");
    TestDescriptor* fish = Descriptor("fish");
    // Clears the type bits first, so that the global type checked below must come from the missing
    // swim.anm.
    fish->flags &= ~QEPROP_TYPE_MASK;
    fish->pAnimationName = "swim";
    fish->CreateGeometry();
    EXPECT_EQ(fish->pAnimation, nullptr);
    EXPECT_EQ(fish->flags & QEPROP_TYPE_MASK, 2u);
}

TEST_F(QEPropTest, DisabledInstancesFormAPool) {
    StartScene("[thing]\nalias = CLS_Thing\n", table);
    TestDescriptor* d = Descriptor("thing");
    TestProp* a = QE_NEW TestProp;
    TestProp* b = QE_NEW TestProp;
    for (TestProp* p : {a, b}) {
        p->pDescriptor = d;
        p->Init();
        scene.AddProp(p);
        // Disabling is what puts a prop into the pool: CreateInstance hands out disabled props of
        // its descriptor and enables them again.
        p->Disable();
    }
    QEProp* first = d->CreateInstance();
    QEProp* second = d->CreateInstance();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    // Which of the two comes first is left open; the test only requires that one prop is never
    // handed out twice.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsDisabled());
    // With both props in use the pool does not grow, so callers must be ready for null.
    EXPECT_EQ(d->CreateInstance(), nullptr);
    // DestroyInstance only disables the prop, so the same object comes back from the next
    // CreateInstance.
    d->DestroyInstance(second);
    EXPECT_TRUE(second->IsDisabled());
    EXPECT_EQ(d->CreateInstance(), second);
}

TEST(QEPropNames, StaticPrefixAndFormatting) {
    EXPECT_STREQ(RemStaticPrefix("prop_staticTree"), "prop_Tree");
    // The prefix matches in any letter case, but the result always starts with a lower-case
    // "prop_". The next case differs from the prefix in its last letter alone and stays unchanged.
    EXPECT_STREQ(RemStaticPrefix("PROP_STATICrock"), "prop_rock");
    EXPECT_STREQ(RemStaticPrefix("prop_statiX"), "prop_statiX");
    EXPECT_STREQ(RemStaticPrefix("tree"), "tree");
    // Formatting leaves the static prefix in place; shortening it is a separate step.
    EXPECT_STREQ(QEProp_FormatName("%s_lod", "prop_staticTree"), "prop_staticTree_lod");
    // Every %s receives the same name, %d stays as text and %% shrinks to one percent sign. A lone
    // percent sign at the end, as in the next case, is kept.
    EXPECT_STREQ(QEProp_FormatName("a%s%sb%d%%", "N"), "aNNb%d%");
    EXPECT_STREQ(QEProp_FormatName("trail%", "N"), "trail%");
}

} // namespace
