// The cloth property on a model whose cloth records come from the model
// writer: tuning from the descriptor section (every cloth object, one named
// one, an unknown name), the wind force each frame, and the cloth moving in
// the wind.
#include <gtest/gtest.h>

#include <string>

#include "engine/collision/QECloth.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/grass/QEWind.h"
#include "framework/physics/PXCloth.h"
#include "framework/PXPropEx.h"
#include "framework/support/PropertyDouble.h"
#include "platform/gx.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Drives real props from descriptor text to simulated cloth and checks the state left in their
// cloth objects. The fixture packs one model with two cloths into a test archive, and each section
// below names that model, so cases differ only in their *PXCloth block. Place turns a section name
// into a resolved prop held by the scene; the tests then read the prop's cloth objects directly or
// after Update. Wind, frame delta and the module settings are globals, so SetUp and TearDown have
// to set and reset them around each test.
const char* kDescriptors = R"(
[prop_all]
alias = CLS_TestPropEx
Model = caped
*PXCloth = all {
  gravity = 500
  friction = 0.25
  iterations = 7
  lit = 0
  windMultiplier = 0.5
}
[prop_defaults]
alias = CLS_TestPropEx
Model = caped
*PXCloth = plain
[prop_one]
alias = CLS_TestPropEx
Model = caped
*PXCloth = one {
  clothSubObject = CAPE_B
  gravity = 100
  lit = 1
}
[prop_unknown]
alias = CLS_TestPropEx
Model = caped
*PXCloth = bad {
  clothSubObject = nosuch
  gravity = 100
}
[prop_calm]
alias = CLS_TestPropEx
Model = caped
*PXCloth = calm {
  windMultiplier = 0
}
[prop_sail]
alias = CLS_TestPropEx
Model = caped
*PXCloth = sail {
  gravity = 0
}
)";

class PXClothTest : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        // Two 3 x 3 grids hanging from y = 0, top rows pinned.
        MdlModel caped = BoxModel({"wood", "cloth"}, {{0}});
        MdlCustom cloth;
        cloth.type = 2;
        const float top[3] = {0, 0, 0};
        // Nodes 0 to 2 are the pinned top row and 6 to 8 the bottom row, which the last test
        // relies on. The names are lower case while prop_one asks for CAPE_B, so that case also
        // covers a match that ignores case.
        cloth.cloths = {Mdl_GridCloth("cape_a", 3, 3, 1.0f, top, 1, true, -1),
                        Mdl_GridCloth("cape_b", 3, 3, 1.0f, top, 1, true, -1)};
        caped.custom = {cloth};
        std::vector<u8> mdl, mdg;
        std::string error;
        ASSERT_TRUE(Mdl_Write(caped, &mdl, &mdg, &error)) << error;
        WriteArchive("Data_GC.rkv", {MakeFile("caped.mdl", mdl), MakeFile("caped.mdg", mdg),
                                     MakeFile("global.mad.bni", CompileIniText("[wood]\n[cloth]\n"))});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        ModelModules_Start();
        TestProperties_RegisterAll();
        PXPropModuleInfo info = {512, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&info);
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        wind = QEWind{};
        // The scene gets a pointer to this ini, not a text of its own, so the ini is loaded before
        // scene.Init and released only after scene.Deinit.
        descriptorIni.Load(kDescriptors);
        QESceneManagerInit init = {};
        init.propDistanceScale = 1.0f;
        init.minPropDistance = 500.0f;
        init.pDescriptorIni = &descriptorIni.ini;
        init.pCreationTable = table;
        init.loadTimeSlice = 2.0f;
        scene.Init(&init);
        QESceneManager::PropResolver_Init();
        // Set last: a failed ASSERT above leaves SetUp early, yet gtest still runs TearDown, which
        // must then not touch a scene that was never initialised.
        bSceneUp = true;
    }
    void TearDown() override {
        if (bSceneUp) {
            // Props go before descriptors because each prop points at its descriptor. The raw
            // delete frees storage without running a destructor, so Deinit has to come first.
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
        ModelModules_Stop();
        gQEPropGeometry = QEPropGeometry();
        PXPropModuleInfo defaults = {0, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&defaults);
        wind = QEWind{};
        gUpdateTimeDelta = savedDelta;
        DiscFixture::TearDown();
    }

    // A placed prop as the scene makes one from a chunk section.
    PXPropEx* Place(const char* descriptor) {
        // One call yields both the descriptor and the creation table row for its alias; the row
        // then supplies the matching prop factory.
        QEPropCreationTable* row = nullptr;
        QEPropDescriptor* d = scene.CreateDescriptor(descriptor, &row);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and this function
        // returns a pointer. Callers check for null themselves.
        EXPECT_TRUE(d && row) << descriptor;
        if (!d || !row) {
            return nullptr;
        }
        QEProp* p = row->pCreateProp(d);
        p->pDescriptor = d;
        TestProp_Place(p, "");
        // From here the prop is in scene.props, which is how TearDown finds and frees it.
        scene.AddProp(p);
        p->Resolve();
        return (PXPropEx*)p;
    }
    static PXClothProperty* Cloth(PXPropEx* p) {
        // Taking the first property is enough because each section declares exactly one.
        PXProperty* first = p->GetDescriptor()->propertySet.first;
        return property_cast<PXClothProperty*>(first);
    }

    // The all-null row ends the table; no count is passed along with it.
    QEPropCreationTable table[2] = {{"CLS_TestPropEx", &TestPropExRow::CreateDescriptor, &TestPropExRow::CreateProp},
                                    {nullptr, nullptr, nullptr}};
    CompiledIni descriptorIni;
    TestScene scene;
    bool bSceneUp = false;
    f32 savedDelta = 0;
};

// What QECloth::Init leaves: gravity 981 (the descriptor's default is 980),
// friction 1, 3 iterations, light mode as the model says.
struct Tuning {
    // Gravity is held as a positive downward amount; the test compares its negative with the y of
    // force slot 0.
    f32 gravity, friction;
    int iterations, lit;
};
// 981 against the descriptor's 980 is what tells an object never tuned from one tuned with default
// values.
const Tuning kUntuned = {981, 1, 3, -1};

TEST_F(PXClothTest, TheSectionTunesEveryClothObjectOrTheNamedOneAndAnUnknownNameNone) {
    const struct {
        const char* descriptor;
        Tuning expected[2];
        const char* warning; // in the output, or null for none
    } cases[] = {
        {"prop_all", {{500, 0.25f, 7, 0}, {500, 0.25f, 7, 0}}, nullptr},
        {"prop_defaults", {{980, 1, 3, -1}, {980, 1, 3, -1}}, nullptr},
        {"prop_one", {kUntuned, {100, 1, 3, 1}}, nullptr},
        {"prop_unknown", {kUntuned, kUntuned}, "no cloth sub-object \"nosuch\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        // Captures only what Place prints, so the unknown name must be reported while the prop is
        // being created or resolved, not in a later frame.
        testing::internal::CaptureStderr();
        PXPropEx* p = Place(c.descriptor);
        const std::string output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(p && p->pModel);
        ASSERT_EQ(p->pModel->GetNmbrOfClothObjects(), 2);
        if (c.warning) {
            EXPECT_NE(output.find(c.warning), std::string::npos) << output;
        } else {
            // Without an expected warning, any mention of PXCloth in the output fails the case.
            EXPECT_EQ(output.find("PXCloth"), std::string::npos) << output;
        }
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(i);
            const QECloth* cloth = p->pModel->GetClothObject(i);
            const Tuning& t = c.expected[i];
            EXPECT_EQ(cloth->forces[0].value.x, 0.0f);
            EXPECT_EQ(cloth->forces[0].value.y, -t.gravity);
            EXPECT_EQ(cloth->forces[0].value.z, 0.0f);
            EXPECT_EQ(cloth->forces[0].kind, CLOTH_FORCE_ACCELERATION);
            EXPECT_EQ(cloth->friction, t.friction);
            EXPECT_EQ(cloth->iterations, t.iterations);
            EXPECT_EQ(cloth->lit, t.lit);
        }
    }
    // The descriptor's shared model has no cloth objects of its own: the
    // name is found among its cloth records.
    PXPropEx* one = Place("prop_one");
    EXPECT_EQ(one->GetDescriptor()->pModel->GetNmbrOfClothObjects(), 0);
    // Index 1 is cape_b, the second record.
    EXPECT_EQ(Cloth(one)->descriptor.clothSubObject, 1);
}

TEST_F(PXClothTest, EachFrameTheWindAtTheModelIsTheAirVelocityOfTheTunedObjects) {
    wind.base = QEVector(40.0f, 0.0f, -10.0f, 0.0f);
    // A value the wind never produces here, so a slot left alone differs from one written with
    // zero. prop_calm needs this: its slot must become zero and of the air kind, not keep the
    // mark.
    const QEVector3 kMark = QEVector(7, 7, 7);
    const struct {
        const char* descriptor;
        // The factor is 2 x windMultiplier. For prop_all, 2 x 0.5 = 1 gives (40, 0, -10);
        // prop_defaults gives (80, 0, -20).
        f32 scale[2]; // of the wind; negative: slot 1 left alone
    } cases[] = {
        {"prop_all", {1.0f, 1.0f}},     // 2 x 0.5
        {"prop_defaults", {2.0f, 2.0f}}, // 2 x 1
        {"prop_one", {-1.0f, 2.0f}},
        {"prop_unknown", {-1.0f, -1.0f}},
        {"prop_calm", {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        // Swallows the warning prop_unknown prints; the text is checked in the test above.
        testing::internal::CaptureStderr();
        PXPropEx* p = Place(c.descriptor);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(p && p->pModel);
        for (int i = 0; i < 2; i++) {
            // Marked after Place and before Update, so a changed slot can only come from that one
            // Update.
            p->pModel->GetClothObject(i)->SetForce(1, kMark, CLOTH_FORCE_ACCELERATION);
        }
        p->Update();
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(i);
            const ClothForce& f = p->pModel->GetClothObject(i)->forces[1];
            if (c.scale[i] < 0) {
                EXPECT_EQ(f.value.x, kMark.x);
                EXPECT_EQ(f.kind, CLOTH_FORCE_ACCELERATION);
                continue;
            }
            EXPECT_EQ(f.value.x, 40.0f * c.scale[i]);
            EXPECT_EQ(f.value.y, 0.0f);
            EXPECT_EQ(f.value.z, -10.0f * c.scale[i]);
            EXPECT_EQ(f.kind, CLOTH_FORCE_AIR);
        }
    }
}

TEST_F(PXClothTest, TheClothMovesDownwindAndStaysWithoutWind) {
    // The bottom row's mean x after a second of frames, with and without a
    // wind along +x; no gravity, so only the wind moves it.
    const auto bottomX = [](Model* m) {
        const QECloth* c = m->GetClothObject(0);
        return (c->pNodes[6].pos.x + c->pNodes[7].pos.x + c->pNodes[8].pos.x) / 3.0f;
    };
    f32 moved[2] = {};
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        // Clears whatever the previous run left in the wind before setting its base. With the
        // default multiplier of 1, the second run's 300 becomes an air velocity of 600.
        wind = QEWind{};
        wind.base = QEVector(run ? 300.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        PXPropEx* p = Place("prop_sail");
        ASSERT_TRUE(p && p->pModel);
        const f32 before = bottomX(p->pModel);
        // 60 frames of 1/60 s make the one second.
        for (int frame = 0; frame < 60; frame++) {
            // The prop writes this frame's wind into its cloths before the manager updates them;
            // the other way round, the first update would run without it.
            p->Update();
            QECloth::UpdateGlobalCollisionPrims();
            gClothManager.Update();
            gFrameCounter++;
        }
        moved[run] = bottomX(p->pModel) - before;
        // The pinned top row stays where the model holds it.
        EXPECT_NEAR(p->pModel->GetClothObject(0)->pNodes[0].pos.x, 0.0f, 1e-4f);
    }
    // With neither gravity nor wind the cloth must stay at rest. The windy run is held only to a
    // lower bound, so it checks direction and a visible size, not an exact shape.
    EXPECT_NEAR(moved[0], 0.0f, 1e-4f);
    EXPECT_GT(moved[1], 0.2f);
}

} // namespace
