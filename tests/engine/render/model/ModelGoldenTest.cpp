// Reference pictures of models through a view: a lit, fogged terrain with a
// turned textured crate on it, and a skinned arm bent by its animation with
// its black outline, and a cloth banner hanging from a post after fixed
// steps, pushed aside by a capsule. Compared with tests/golden/; QE_UPDATE_GOLDEN=1
// rewrites them (look at them before keeping them).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ModelFixture.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "support/Golden.h"
#include "tools/anm/AnmWriter.h"
#include "tools/tex/TexWriter.h"

namespace {

// Draws three small scenes into the frame buffer and compares each with a stored picture. Each
// test adds its textures and models before Begin, whose text defines the materials, then sets up
// the camera and lights, calls view.Use, and creates and draws its models. A material's name ties
// together the .tex file, the section in that text and the entry in the model. Poses come from
// direct placement, a one-key animation or a fixed number of steps, so nothing depends on the time
// a run takes.
std::vector<u8> Checker(int size, const u8 a[3], const u8 b[3], int cell) {
    std::vector<u8> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // Cells with an odd index sum take colour a, so the first cell, 0 + 0, is b.
            const u8* c = ((x / cell + y / cell) & 1) ? a : b;
            u8* p = &rgba[((size_t)y * size + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    }
    std::vector<u8> out;
    std::string error;
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a failure the test
    // goes on with whatever out holds.
    EXPECT_TRUE(Tex_Write(rgba.data(), size, size, TEX_KIND_RGB5A3, false, &out, &error)) << error;
    return out;
}

class ModelGolden : public ModelFixture {};

TEST_F(ModelGolden, LitFoggedTerrainWithATurnedCrate) {
    const u8 grass[3] = {80, 150, 60}, moss[3] = {60, 110, 50}, wood[3] = {170, 110, 50}, dark[3] = {110, 70, 30};
    AddFile("meadow.tex", Checker(32, grass, moss, 4));
    AddFile("crate.tex", Checker(32, wood, dark, 8));
    AddModel("Terrain", GroundModel("meadow", 24, 24, 2.0f, 1.2f, 0.35f, 4));
    MdlModel crate = BoxModel({"crate"}, {{0}});
    AddModel("Crate", crate);
    Begin("[meadow]\ntype decal\n[crate]\ntype decal\ncullmode back\n");
    ClearFrame(GXColor{120, 140, 170, 255});
    view.SetCameraLookAt(QEVector(-6, 7, -16), QEVector(2, 0, 4));
    view.SetProjection(1.3f, 0.5f, 80.0f);
    view.SetFogPlanes(12.0f, 45.0f);
    QEVector3 sun = QEVector(0.4f, -1.0f, 0.5f);
    QEVector4 warm = QEVector(0.95f, 0.85f, 0.7f, 1), sky = QEVector(0.3f, 0.32f, 0.38f, 1);
    view.SetLightDirection(0, &sun);
    view.SetLightColor(0, &warm);
    view.SetAmbientColor(&sky);
    view.Use();
    // Red is in the lowest byte: 0x78, 0x8C, 0xAA are 120, 140, 170. Sharing the background's
    // colour lets the far ground fade towards it.
    Material::SetFogColour(0x80AA8C78); // the clear colour, alpha 128
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);

    Model* t = Model::Create("Terrain");
    Model* c = Model::Create("Crate");
    ASSERT_TRUE(t && c);
    c->SetRotation(QEVector(0.2f, 0.7f, 0.0f));
    c->SetPosition(QEVector(0, 2.2f, 0));
    // The scale works on the matrix that the rotation and position have already been written to,
    // so it comes after both.
    Matrix scale;
    scale.Scale3x3(c->GetLocalToWorld(), 2.5f);
    *c->GetLocalToWorld() = scale;
    t->Draw();
    c->Draw();
    Golden_ExpectEfbPicture("model_static.png");
}

TEST_F(ModelGolden, SkinnedArmBentByItsAnimationWithAnOutline) {
    const u8 skin[3] = {210, 160, 120}, band[3] = {90, 60, 140};
    AddFile("skin.tex", Checker(16, skin, band, 4));
    // Three nodes along y; the elbow bends a third of a turn about z.
    std::vector<AnmNode> nodes(3);
    const char* names[] = {"shoulder", "elbow", "wrist"};
    for (int i = 0; i < 3; i++) {
        nodes[i].name = names[i];
        // The previous node is the parent: -1 makes the shoulder the root, the elbow hangs on 0
        // and the wrist on 1.
        nodes[i].parent = i - 1;
        nodes[i].origin[1] = i ? 2.0f : 0.0f;
        nodes[i].keys.resize(1);
    }
    // 1.0471976 is 60 degrees. A quaternion holds the sine and cosine of half the angle, so the
    // elbow gets sin 30 = 0.5 and cos 30 = 0.866; the wrist, with half of that again, turns by 30
    // degrees.
    const float half = 0.5f * 1.0471976f;
    nodes[1].keys[0].rot[2] = std::sin(half), nodes[1].keys[0].rot[3] = std::cos(half);
    nodes[2].keys[0].rot[2] = std::sin(half * 0.5f), nodes[2].keys[0].rot[3] = std::cos(half * 0.5f);
    std::vector<u8> anm, ang;
    std::string error;
    ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("bend.anm", anm);
    AddFile("bend.ang", ang);

    MdlModel arm = ModelFixture_SkinnedArm();
    AddModel("Arm", arm);
    Begin("[skin]\ntype decal\ncullmode back\n");
    ClearFrame(GXColor{150, 170, 190, 255});
    view.SetCameraLookAt(QEVector(0, 2.5f, -9), QEVector(-0.8f, 2.3f, 0));
    view.SetProjection(1.1f, 0.5f, 60.0f);
    QEVector3 key = QEVector(0.5f, -0.6f, 1.0f);
    QEVector4 light = QEVector(0.9f, 0.9f, 0.85f, 1), ambient = QEVector(0.35f, 0.35f, 0.4f, 1);
    view.SetLightDirection(0, &key);
    view.SetLightColor(0, &light);
    view.SetAmbientColor(&ambient);
    view.Use();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Model* m = Model::Create("Arm", "bend");
    // A model whose animation is missing is still created, only static, so checking m alone would
    // let an unbent arm reach the picture.
    ASSERT_TRUE(m && m->GetAnimation());
    m->SetPosition(QEVector(0, 0, 0));
    m->SetToonOutline(true);
    m->Draw();
    Golden_ExpectEfbPicture("model_skinned.png");
}

TEST_F(ModelGolden, ClothBannerAfterFixedStepsPushedByACapsule) {
    const u8 red[3] = {190, 40, 40}, gold[3] = {220, 180, 60}, wood[3] = {140, 100, 60};
    AddFile("banner.tex", Checker(16, red, gold, 4));
    AddFile("post.tex", Checker(16, wood, wood, 4));
    // The box uses material 0 alone; material 1 has no box geometry and is there for the cloth.
    MdlModel post = BoxModel({"post", "banner"}, {{0}});
    MdlRefPoint rod;
    rod.name = "r_p_g_rod";
    rod.type = 3;
    rod.origin[0] = 0.2f;
    rod.origin[1] = -0.8f;
    rod.origin[2] = -0.5f; // in front of the banner: the breeze blows it onto the rod
    // The Y row along +x: the rod lies across the banner.
    rod.matrix[0] = 0.0f, rod.matrix[1] = -1.0f;
    // With the X row (0, -1) this makes a quarter turn about z.
    rod.matrix[4] = 1.0f, rod.matrix[5] = 0.0f;
    rod.sizes[0] = 2.0f;
    rod.sizes[1] = 0.45f;
    post.refPoints = {rod};
    MdlCustom cloth, run;
    cloth.type = 2;
    const float top[3] = {-0.5f, 0.5f, 0.0f};
    cloth.cloths = {Mdl_GridCloth("banner", 6, 4, 0.6f, top, 1, true, -1)};
    run.type = 5;
    run.count = 1;
    post.custom = {cloth, run};
    AddModel("Post", post);
    Begin("[post]\ntype decal\n[banner]\ntype decal\ncullmode back\n");
    // Comes before Model::Create, because the model's cloth must already exist when that returns.
    SoftBody_Init();
    gClothManager.Init();
    ClearFrame(GXColor{150, 170, 190, 255});
    view.SetCameraLookAt(QEVector(6.5f, 0.5f, -5.0f), QEVector(1.0f, -0.6f, 0));
    view.SetProjection(1.0f, 0.5f, 60.0f);
    QEVector3 key = QEVector(0.3f, -0.5f, 1.0f);
    QEVector4 light = QEVector(0.9f, 0.9f, 0.85f, 1), ambient = QEVector(0.4f, 0.4f, 0.45f, 1);
    view.SetLightDirection(0, &key);
    view.SetLightColor(0, &light);
    view.SetAmbientColor(&ambient);
    view.Use();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Model* m = Model::Create("Post");
    ASSERT_TRUE(m && m->pCloth);
    m->GetClothObject(0)->SetForce(0, QEVector(0, -40.0f, 0), -1);
    m->GetClothObject(0)->SetForce(1, QEVector(6.0f, 0, -12.0f), -1); // a breeze towards the camera
    // The time step is global, so it is put back after the loop, and nothing in between leaves the
    // test early. 90 steps of 1/60 s make 1.5 seconds of motion.
    f32 savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    for (int i = 0; i < 90; i++) {
        // The collision shapes are refreshed first, so that the cloth step after it meets the
        // capsule where it is now.
        QECloth::UpdateGlobalCollisionPrims();
        gClothManager.Update();
    }
    gUpdateTimeDelta = savedDt;
    m->SetClothManualUpdate(true); // drawn as stepped, not reset onto the pose
    m->Draw();
    Golden_ExpectEfbPicture("cloth_banner.png");
}

} // namespace
