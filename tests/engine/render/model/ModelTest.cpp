// Model templates and instances: sharing per name and scope, the
// three-frame purge, sub-object flags and names, reference points, and the
// loader's refusal of damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/ModelFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEEndian.h"
#include "engine/render/material/Material.h"
#include "tools/common/Bytes.h"

namespace {

// Creates, queries, destroys and purges models, and checks the two global lists behind them,
// Model_pInstances and Model_pTemplates. Each instance points to a template that holds the loaded
// file and counts its users; Destroy only starts a countdown, and Model::Purge takes the instance
// off the list when it runs out, and the template after its last user. The later part writes a
// good box model, damages a few bytes of one of its two files and checks how Model::Create
// answers. A bad .mdl gives no model at all, a bad .mdg a gutted one without geometry.
class ModelTest : public ModelFixture {};

// Compares addresses and never reads through t, so it may be asked about a template that has
// already been freed.
int Count(ModelTemplate* t) {
    int n = 0;
    for (ModelTemplate* i = Model_pTemplates; i; i = i->pNext) {
        n += i == t;
    }
    return n;
}

// Like Count, this looks only at the address, so m may be an instance that a purge has removed.
bool Listed(Model* m) {
    for (Model* i = Model_pInstances; i; i = i->pNext) {
        if (i == m) {
            return true;
        }
    }
    return false;
}

TEST_F(ModelTest, TemplatesAreSharedPerNameAndScope) {
    AddModel("Crate", BoxModel({"wood"}, {{0}}));
    Begin();
    QEResource::sWorkingChunkID = 3;
    // The extension and the case of the name do not matter: "Crate.mdl" and "CRATE" find the same
    // template, and GetName gives the name without extension.
    Model* a = Model::Create("Crate.mdl");
    Model* b = Model::Create("CRATE");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->pTemplate, b->pTemplate);
    EXPECT_EQ(a->pTemplate->refCount, 2);
    EXPECT_STREQ(a->GetName(), "Crate");
    // Another chunk at work cannot share the first chunk's template.
    QEResource::sWorkingChunkID = 4;
    Model* c = Model::Create("crate");
    ASSERT_TRUE(c);
    EXPECT_NE(c->pTemplate, a->pTemplate);
    EXPECT_EQ(c->pTemplate->chunkId, 4);
    EXPECT_EQ(c->pTemplate->refCount, 1);
    EXPECT_EQ(a->pTemplate->refCount, 2);
}

TEST_F(ModelTest, DestroyedInstancesLeaveOnTheThirdPurgeWithTheirTemplate) {
    AddModel("Crate", BoxModel({"wood"}, {{0}}));
    Begin();
    Model* a = Model::Create("Crate");
    Model* b = Model::Create("Crate");
    ModelTemplate* t = a->pTemplate;
    a->Destroy();
    EXPECT_EQ(Model_pInstances, a); // destroyed instances lead the list
    EXPECT_EQ(a->GetCountdown(), 3);
    // Created in the same frame: behind the instances whose countdown runs.
    Model* c = Model::Create("Crate");
    EXPECT_EQ(a->pNext, c);
    Model::Purge();
    Model::Purge();
    EXPECT_TRUE(Listed(a));
    // The countdown goes 3, 2, 1, 0 over three purges, and the instance leaves with the last one.
    // The template drops from three users to the two that b and c still hold.
    Model::Purge();
    EXPECT_FALSE(Listed(a));
    EXPECT_EQ(t->refCount, 2);
    b->Destroy();
    c->Destroy();
    for (int i = 0; i < 2; i++) {
        Model::Purge();
    }
    // The countdowns of b and c have one purge left, so both still hold the template. The next
    // purge removes them, and the template goes in the same call.
    EXPECT_EQ(Count(t), 1);
    Model::Purge();
    EXPECT_EQ(Model_pInstances, nullptr);
    EXPECT_EQ(Model_pTemplates, nullptr);
}

TEST_F(ModelTest, MissingFilesGiveNullOrAGuttedModel) {
    MdlModel box = BoxModel({"wood"}, {{0}});
    std::vector<u8> mdl, mdg;
    std::string error;
    ASSERT_TRUE(Mdl_Write(box, &mdl, &mdg, &error));
    // Only the .mdl is added. The geometry in mdg is left out, so the model loads without its
    // second file.
    AddFile("NoGeometry.mdl", mdl);
    Begin();
    EXPECT_EQ(Model::Create("Nowhere"), nullptr);
    EXPECT_NE(strstr(Model::GetLoadError(), "Nowhere.mdl"), nullptr);
    Model* m = Model::Create("NoGeometry");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsGutted());
    EXPECT_EQ(m->GetNmbrOfSubObjects(SUBOBJECT_MESH), 1); // the template still answers
    Tap();
    m->Draw();
    EXPECT_EQ(TappedVertexCount(), 0u);
    // A gutted model gives no explorer, unlike an intact model that merely has no faces, so
    // callers of Explore must be ready for null.
    EXPECT_EQ(m->Explore(nullptr, nullptr, nullptr), nullptr);
    // A missing animation leaves the model static.
    Model* still = Model::Create("NoGeometry", "Nowhere.anm");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->GetAnimation(), nullptr);
    EXPECT_EQ(still->pTemplate, m->pTemplate);
}

TEST_F(ModelTest, SubObjectFlagsNamesAndPrefixes) {
    MdlModel model = BoxModel({"wood"}, {{0}, {0}, {0}, {0}});
    const char* names[] = {"F_door", "f_door", "fx_door", "s_"};
    for (int i = 0; i < 4; i++) {
        model.subObjects[i].name = names[i];
    }
    AddModel("Door", model);
    Begin();
    Model* m = Model::Create("Door");
    ASSERT_TRUE(m);
    const struct {
        int i;
        bool bF;
    } prefixed[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    // The prefix is a single letter followed by an underscore, in either case. "fx_door" fails for
    // 'f' because its second character is x, while "s_" passes for 'S' with nothing after the
    // underscore.
    for (const auto& p : prefixed) {
        EXPECT_EQ(m->IsSubObjectPrefixed(SUBOBJECT_MESH, p.i, 'f'), p.bF) << names[p.i];
    }
    EXPECT_TRUE(m->IsSubObjectPrefixed(SUBOBJECT_MESH, 3, 'S'));

    // The index is written only when the name is found: 99 becomes 2, and the failed search for
    // "window" leaves the 2 alone.
    int index = 99;
    EXPECT_TRUE(m->SubObjectExists(SUBOBJECT_MESH, "FX_DOOR", &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(m->SubObjectExists(SUBOBJECT_MESH, "window", &index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(m->GetSubObjectIndex("window"), -1);

    u8* flags = m->GetSubObjectFlags();
    flags[1] = 0x04; // another caller's bit
    // A set bit hides. Passing false for sub-object 2 sets bit 0x01 there and clears it on the
    // others; bits outside the mask stay, so sub-object 1 keeps its 0x04 and still counts as
    // disabled.
    m->EnableOnlySubObject(SUBOBJECT_MESH, 2, false, 1);
    const u8 expected[4] = {0x00, 0x04, 0x01, 0x00};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(flags[i], expected[i]) << i;
    }
    EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
    // The reverse: 0x01 is cleared on sub-object 2 and set on the rest, which takes sub-object 1
    // from 0x04 to 0x05.
    m->EnableOnlySubObject(SUBOBJECT_MESH, 2, true, 1);
    EXPECT_EQ(flags[0], 0x01);
    EXPECT_EQ(flags[2], 0x00);
    // Clears only the bit in the mask: 0x05 becomes 0x01.
    m->EnableSubObject(SUBOBJECT_MESH, 1, true, 0x04);
    EXPECT_EQ(flags[1], 0x01);
    flags[3] = 0x40; // not drawn, but still enabled for callers
    EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 3));
}

TEST_F(ModelTest, MaterialsPerSubObjectSkipSlotsWithoutGeometry) {
    AddModel("Two", BoxModel({"wood", "iron", "glass"}, {{0, 2}, {1}}));
    Begin();
    Model* m = Model::Create("Two");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetNmbrOfMaterials(), 3);
    EXPECT_EQ(m->GetNmbrOfSubObjectMaterials(SUBOBJECT_MESH, 0), 2);
    // The second number counts the materials this sub-object uses, not the model's slots: 0 is
    // wood and 1 is glass, because iron in slot 1 has no geometry here.
    EXPECT_STREQ(m->GetSubObjectMaterial(0, 1)->name, "glass");
    EXPECT_EQ(m->GetSubObjectMaterial(0, 2), nullptr);
    EXPECT_STREQ(m->GetSubObjectMaterial(1, 0)->name, "iron");
    // With -1 for the sub-object the number is a slot of the whole model, so 2 is glass and 3 is
    // past the end.
    EXPECT_STREQ(m->GetSubObjectMaterial(SUBOBJECT_MESH, -1, 2)->name, "glass");
    EXPECT_EQ(m->GetSubObjectMaterial(SUBOBJECT_MESH, -1, 3), nullptr);
}

TEST_F(ModelTest, ReferencePointsAnswerPositionsAndMatrices) {
    MdlModel model = BoxModel({"wood"}, {{0}});
    MdlRefPoint plain, turned;
    plain.name = "r_plain";
    plain.origin[0] = 1, plain.origin[1] = 2, plain.origin[2] = 3;
    plain.matrix[0] = 0, plain.matrix[1] = 1, plain.matrix[4] = -1, plain.matrix[5] = 0; // ignored for type 0
    // Copied before the name and type change, so both points have the same origin and matrix and
    // differ in how the type treats them.
    turned = plain;
    turned.name = "r_turned";
    turned.type = 1;
    turned.radius = 0.5f;
    model.refPoints = {plain, turned};
    AddModel("Points", model);
    Begin();
    Model* m = Model::Create("Points");
    ASSERT_TRUE(m);
    m->SetRotation(QEVector(0, 1.5707964f, 0));
    m->SetPosition(QEVector(10, 0, 0));
    QEVector3 p = m->GetRefPointWorldPosition(0);
    QEVector3 expect = ApplyMatrix(QEVector(1, 2, 3), m->GetLocalToWorld());
    EXPECT_NEAR(p.x, expect.x, 1e-5f);
    EXPECT_NEAR(p.y, expect.y, 1e-5f);
    EXPECT_NEAR(p.z, expect.z, 1e-5f);

    Matrix r;
    // False means that the point has no orientation of its own. The matrix is filled in all the
    // same, with identity axes and the origin in the last row, so m[12] is the origin's x of 1.
    EXPECT_FALSE(m->GetRefPointMatrix(0, &r));
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(r.m[i], Matrix::identity.m[i]) << i;
    }
    EXPECT_EQ(r.m[12], 1.0f);
    EXPECT_TRUE(m->GetRefPointMatrix(1, &r));
    EXPECT_EQ(r.m[1], 1.0f);
    EXPECT_EQ(r.m[4], -1.0f);
    EXPECT_FLOAT_EQ(m->GetRefPointRadius(1), 0.5f);

    int index = 7;
    EXPECT_TRUE(m->RefPointExists("R_TURNED", &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(m->RefPointExists("r_none", &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(m->GetRefPointIndex("r_none"), -1);
    EXPECT_EQ(m->GetNmbrOfRefPoints(true), 2);
    EXPECT_EQ(m->GetNmbrOfRefPoints(false), 0);
}

TEST_F(ModelTest, TheCentreIsInModelSpaceAndTheWorldCentreFollowsTheMatrix) {
    // Boxes of size 1 at x 0 and 2: the whole box runs from -0.5 to 2.5.
    AddModel("Pair", BoxModel({"wood"}, {{0}, {0}}));
    Begin();
    Model* m = Model::Create("Pair");
    ASSERT_TRUE(m);
    m->SetRotation(QEVector(0, 1.5707964f, 0));
    m->SetPosition(QEVector(100, 5000, -20));
    // Halfway between -0.5 and 2.5.
    const QEVector3 c = m->GetCentre();
    EXPECT_NEAR(c.x, 1.0f, 1e-5f) << "the placement does not move the model-space centre";
    EXPECT_NEAR(c.y, 0.0f, 1e-5f);
    const QEVector3 w = m->GetWorldCentre();
    const QEVector3 expect = ApplyMatrix(c, m->GetLocalToWorld());
    EXPECT_NEAR(w.x, expect.x, 1e-3f);
    // Near 5000 neighbouring floats are about 0.0005 apart, so the 1e-5 used for the model-space
    // centre would be too strict here.
    EXPECT_NEAR(w.y, 5000.0f, 1e-3f);
    EXPECT_NEAR(w.z, expect.z, 1e-3f);
    // The absolute value accepts z at -19 or -21, so this line does not depend on the direction of
    // the turn.
    EXPECT_NEAR(fabsf(w.z + 20.0f), 1.0f, 1e-3f) << "turned a quarter: the centre's offset lies along z";
}

TEST_F(ModelTest, PlacementClearsTheUntouchedFlag) {
    AddModel("Crate", BoxModel({"wood"}, {{0}}));
    Begin();
    Model* m = Model::Create("Crate");
    // The flag is set on a new instance and cleared by the first placement.
    EXPECT_TRUE(m->flags & MODEL_FLAG_UNTOUCHED);
    m->SetPosition(QEVector(1, 2, 3));
    EXPECT_FALSE(m->flags & MODEL_FLAG_UNTOUCHED);
    EXPECT_EQ(m->GetLocalToWorld()->m[13], 2.0f);
    EXPECT_EQ(m->GetLocalToWorld()->m[15], 1.0f);
}

// ------------------------------------------------------------ damaged files

struct Damage {
    // Also becomes the test's name, so it must stay unique within the table, even after its
    // punctuation is replaced.
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Both files
    // are passed by reference because a damage may change their size as well as their bytes.
    void (*apply)(std::vector<u8>& mdl, std::vector<u8>& mdg);
    bool bGeometry; // the .mdg is damaged: the model loads gutted
};

// The offsets are positions in the files that Mdl_Write produces and must follow any change to
// that layout. Numbers are stored big-endian, and counts are signed 16-bit, so 0xFFFF reads as -1.
// In the .mdg the first chunk starts at 0x20; writing 0x20 into its link makes it its own
// successor.
const Damage kDamages[] = {
    {"shorter than the header", [](std::vector<u8>& mdl, std::vector<u8>&) { mdl.resize(0x40); }, false},
    {"sub-object table beyond the file",
     [](std::vector<u8>& mdl, std::vector<u8>&) { PutBE32(mdl, 0x50, (u32)mdl.size() - 8); }, false},
    {"negative count", [](std::vector<u8>& mdl, std::vector<u8>&) { PutBE16(mdl, 0x06, 0xFFFF); }, false},
    {"table with entries and no offset", [](std::vector<u8>& mdl, std::vector<u8>&) { PutBE32(mdl, 0x58, 0); },
     false},
    {"unterminated name",
     [](std::vector<u8>& mdl, std::vector<u8>&) {
         // The old end of the file is where the new name starts. The two letters pushed there have
         // no zero after them, so reading the name would run out of the file.
         size_t last = mdl.size();
         mdl.push_back('x');
         mdl.push_back('y');
         PutBE32(mdl, BE32(&mdl[0x54]), (u32)last); // material 0's name runs to the end
     },
     false},
    {"two table entries share one record",
     [](std::vector<u8>& mdl, std::vector<u8>&) {
         // The table holds 4-byte offsets, one for each record. Copying the first over the second
         // makes both point to the same record.
         u32 table = BE32(&mdl[0x58]);
         PutBE32(mdl, table + 4, BE32(&mdl[table]));
     },
     false},
    {"a record over the header",
     [](std::vector<u8>& mdl, std::vector<u8>&) { PutBE32(mdl, BE32(&mdl[0x58]), 0x20); }, false},
    {"count beyond the file", [](std::vector<u8>& mdl, std::vector<u8>&) { PutBE16(mdl, 0x04, 0x7000); }, false},
    {"chunk chain loops",
     [](std::vector<u8>&, std::vector<u8>& mdg) { PutBE32(mdg, 0x20 + 0x0C, 0x20); }, true},
    {"strips beyond the display list",
     [](std::vector<u8>&, std::vector<u8>& mdg) { PutBE16(mdg, 0x20 + 0x06, 40); }, true},
    {"vertex index beyond its array",
     [](std::vector<u8>&, std::vector<u8>& mdg) { PutBE16(mdg, 0x20 + 0x20 + 3, 0x1234); }, true},
    {"other commands after the strips",
     [](std::vector<u8>&, std::vector<u8>& mdg) {
         // The display list starts 0x20 into the chunk and its size is at 0x10, so this hits its
         // last byte, after the strips.
         u32 dl = BE32(&mdg[0x20 + 0x10]);
         mdg[0x20 + 0x20 + dl - 1] = 0x98;
     },
     true},
    {"arrays beyond the geometry", [](std::vector<u8>&, std::vector<u8>& mdg) { PutBE32(mdg, 0x20 + 0x18, 1u << 30); },
     true},
};

class ModelDamage : public ModelFixture, public testing::WithParamInterface<Damage> {};

TEST_P(ModelDamage, IsRefusedWithAMessage) {
    MdlModel model = BoxModel({"wood"}, {{0}});
    MdlRefPoint a, b;
    a.name = "r_a";
    b.name = "r_b";
    // Two reference points, because the shared-record damage needs a second entry in the table at
    // 0x58.
    model.refPoints = {a, b};
    std::vector<u8> mdl, mdg;
    std::string error;
    ASSERT_TRUE(Mdl_Write(model, &mdl, &mdg, &error));
    GetParam().apply(mdl, mdg);
    AddFile("Bad.mdl", mdl);
    AddFile("Bad.mdg", mdg);
    Begin();
    Model* m = Model::Create("Bad");
    // The message must name the file that is at fault, not just the model.
    EXPECT_NE(strstr(Model::GetLoadError(), GetParam().bGeometry ? "Bad.mdg" : "Bad.mdl"), nullptr)
        << Model::GetLoadError();
    if (GetParam().bGeometry) {
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->IsGutted());
    } else {
        EXPECT_EQ(m, nullptr);
        // A refused .mdl must not leave a half-loaded template on the list, where a later Create
        // could find it.
        EXPECT_EQ(Model_pTemplates, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ModelDamage, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character of the description becomes an underscore.
                             std::string s = info.param.what;
                             for (char& c : s) {
                                 // isalnum is undefined for negative values, hence the cast.
                                 c = isalnum((unsigned char)c) ? c : '_';
                             }
                             return s;
                         });

} // namespace
