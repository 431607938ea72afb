// Materials: definitions from global.mad in file order, ids from
// MaterialID.ini, sharing, textures, overlays and the updaters.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "platform/gx/GxTestUtil.h"
#include "engine/core/files/IniFixture.h"
#include "support/TexFiles.h"

namespace {

// Every section is a material that a test below creates by name, and the order of its lines is
// part of the test: keeporder and cullagain, like maskedfirst and areffirst, hold the same lines
// swapped. Sorting or merging lines here would remove what those tests compare.
const char* kGlobalMad = R"(
[keeporder]
cullmode back
blend additive
[cullagain]
blend additive
cullmode back
[maskedfirst]
masked true
aref 0.3
[areffirst]
aref 0.3
masked true
[collide]
nocollide true
nocollide false
ignoremodelcolor on
[envzero]
type prelit
envmap 0
[envnone]
envmap
[envscreen]
envmap screen
[CM_rock]
blend opaque
[aliased]
alias CM_stone
[hidden]
alias brick
[ids12]
id 12
[idnames]
id stone metal
[idunknown]
id stone gravel
[bad]
blend bogus
blend 7
zwrite maybe
color 1 0 0
filter_gc 5
frobnicate 3
[clamped]
clampUV true false
[wrapall]
address true
[maskedtex]
masked on
alias sky
[withoverlay]
overlay shine
[opaque]
blend alpha
blend opaque
zread 0
[scroller]
scroll 0.5 0 2 0
[pulse]
colorpulse 0 0 0 0 1 0.5 1 1 1
[spin]
rotate 0.5 0.5 90
[steps]
animate 0.25 0 1
scroll 0 0.1 0 0
)";

// Only stone and metal are defined, so the word gravel in the idunknown section stays an unknown
// name. MIDBIT31 covers the top bit, which makes the mask negative when it is held in an int.
const char* kMaterialIds = R"(
#define MID_STONE MIDBIT3
#define MID_METAL MIDBIT31
)";

class MaterialTest : public DiscFixture {
protected:
    // The archive has to be registered before Material::InitModule, because the definitions and
    // ids come out of it. The check on the line count stops a test early; with no definitions
    // loaded, materials would simply take their defaults.
    void SetUp() override {
        DiscFixture::SetUp();
        WriteArchive("Data_GC.rkv",
                     {MakeFile("global.mad.bni", CompileIniText(kGlobalMad)),
                      MakeFile("MaterialID.ini.bni", CompileIniText(kMaterialIds)),
                      MakeFile("brick.tex", FlatTexture(8, 8, 200)),
                      MakeFile("plain.tex", FlatTexture(8, 8, 200)),
                      MakeFile("clamped.tex", FlatTexture(8, 8, 200)),
                      MakeFile("wrapall.tex", FlatTexture(8, 8, 200)),
                      MakeFile("CM_rock.tex", FlatTexture(8, 8, 200)),
                      MakeFile("sky.tex", FlatTexture(32, 32, 200, TEX_KIND_CMPR, true))});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        Texture::InitModule();
        Material::InitModule();
        ASSERT_GT(Material::materialIni.GetLineCount(), 0);
        // A fixed step of 0.1 s makes the updater results predictable: a scroll speed of 0.5 moves
        // 0.05 for each Update.
        gUpdateTimeDelta = 0.1f;
    }
    // Many tests leave their materials alive, and those hold texture references, so the material
    // module closes before the texture module. The time step is a global and goes back to 1/60 for
    // whatever test runs next.
    void TearDown() override {
        Material::DeinitModule();
        Texture::DeinitModule();
        gUpdateTimeDelta = 1.0f / 60.0f;
        DiscFixture::TearDown();
    }
    // u, v of a texture coordinate through the material's UV matrix.
    static void Through(Material* m, f32 u, f32 v, f32* ou, f32* ov) {
        // The matrix is applied to a row vector: elements 0, 1 and 4, 5 turn and scale, and
        // elements 12 and 13 hold the offset. The scroll tests read 12 and 13 directly for that
        // reason.
        const f32* x = m->uvMatrix.m;
        *ou = u * x[0] + v * x[4] + x[12];
        *ov = u * x[1] + v * x[5] + x[13];
    }
};

// The first pair shows that additive blending also turns culling off: a cullmode before it is
// lost, while one after it survives. Additive stops depth writes but leaves the depth test on.
TEST_F(MaterialTest, KeywordsApplyInFileOrder) {
    Material* a = Material::Create("keeporder");
    EXPECT_EQ(a->blend, MATERIAL_BLEND_ADDITIVE);
    EXPECT_TRUE(a->flags & MATERIAL_FLAG_NO_ZWRITE);
    EXPECT_FALSE(a->flags & MATERIAL_FLAG_NO_ZTEST);
    EXPECT_EQ(a->GetCullMode(), MATERIAL_CULL_NONE);
    EXPECT_EQ(Material::Create("cullagain")->GetCullMode(), MATERIAL_CULL_BACK);

    // The masked keyword brings its own reference of 0.5 and marks it as a default. A later aref
    // replaces the value and clears the mark; an earlier aref of 0.3 is overwritten.
    Material* m = Material::Create("maskedfirst");
    EXPECT_FLOAT_EQ(m->alphaRef, 0.3f);
    EXPECT_TRUE(m->flags & MATERIAL_FLAG_MASKED);
    EXPECT_FALSE(m->flags & MATERIAL_FLAG_DEFAULT_AREF);
    EXPECT_EQ(m->GetCullMode(), MATERIAL_CULL_NONE);
    Material* r = Material::Create("areffirst");
    EXPECT_FLOAT_EQ(r->alphaRef, 0.5f);
    EXPECT_TRUE(r->flags & MATERIAL_FLAG_DEFAULT_AREF);

    Material* c = Material::Create("collide");
    EXPECT_FALSE(c->flags & MATERIAL_FLAG_NOCOLLIDE);
    EXPECT_TRUE(c->flags & MATERIAL_FLAG_IGNORE_MODEL_COLOR);

    // An envmap of 0 leaves the prelit type set by the line before, whereas envmap with no word at
    // all means the sphere map.
    EXPECT_EQ(Material::Create("envzero")->type, MATERIAL_TYPE_PRELIT);
    EXPECT_EQ(Material::Create("envnone")->type, MATERIAL_TYPE_ENVMAP_SPHERE);
    EXPECT_EQ(Material::Create("envscreen")->type, MATERIAL_TYPE_ENVMAP_SCREEN);

    // The last blend line decides, so depth writes are on after opaque. The zread 0 line affects
    // the depth test alone.
    Material* o = Material::Create("opaque");
    EXPECT_EQ(o->blend, MATERIAL_BLEND_OPAQUE);
    EXPECT_FALSE(o->flags & MATERIAL_FLAG_NO_ZWRITE);
    EXPECT_TRUE(o->flags & MATERIAL_FLAG_NO_ZTEST);
}

// Each rejected line must leave its field as it was, and reading must go on: the color line stands
// after three bad ones and still applies. The filter stays at 2 because 5 is refused.
TEST_F(MaterialTest, BadLinesAreSkippedAndTheRestApplies) {
    Material* m = Material::Create("bad");
    EXPECT_EQ(m->blend, MATERIAL_BLEND_BLEND); // engine default kept
    EXPECT_FALSE(m->flags & MATERIAL_FLAG_NO_ZWRITE);
    EXPECT_EQ(m->colour[0], 1.0f);
    EXPECT_EQ(m->colour[1], 0.0f);
    EXPECT_EQ(m->colour[3], 1.0f); // three words: alpha 1
    EXPECT_EQ(m->filter, 2);
}

TEST_F(MaterialTest, DefaultsAndTexturesNamedLikeTheMaterial) {
    Material* p = Material::Create("plain"); // no section
    EXPECT_EQ(p->blend, MATERIAL_BLEND_BLEND);
    EXPECT_EQ(p->type, MATERIAL_TYPE_DECAL);
    EXPECT_EQ(p->filter, 2);
    EXPECT_EQ(p->flags, 0u);
    ASSERT_NE(p->pTexture, nullptr);
    EXPECT_EQ(p->GetWidth(), 8);
    // A material whose texture file is missing keeps a null pTexture, unlike Texture::Create,
    // which hands out a fallback. GetWidth has to cope with that null and answers 0.
    Material* none = Material::Create("nosuchtexture");
    EXPECT_EQ(none->pTexture, nullptr);
    EXPECT_EQ(none->GetWidth(), 0);
    Material* h = Material::Create("hidden"); // aliased to brick
    ASSERT_NE(h->pTexture, nullptr);
    EXPECT_STREQ(h->pTexture->name, "brick");

    // Two words set S and T separately, so true false clamps only S. The single word of wrapall
    // sets both.
    Material* cl = Material::Create("clamped");
    EXPECT_EQ(cl->pTexture->texObj.wrapS, GX_CLAMP);
    EXPECT_EQ(cl->pTexture->texObj.wrapT, GX_REPEAT);
    Material* wa = Material::Create("wrapall");
    EXPECT_EQ(wa->pTexture->texObj.wrapS, GX_CLAMP);
    EXPECT_EQ(wa->pTexture->texObj.wrapT, GX_CLAMP);
    // A masked material's texture gets the masked bias; the default is back.
    f32 bias = gQEDefaults.mipMapBias;
    Material* mt = Material::Create("maskedtex");
    ASSERT_NE(mt->pTexture, nullptr);
    // The bias is stored in steps of 1/256, about 0.004, so the tolerance of 0.01 covers the
    // rounding.
    EXPECT_NEAR(mt->pTexture->texObj.lodBias / 256.0f, Material_MaskedMipMapBias, 0.01f);
    EXPECT_EQ(gQEDefaults.mipMapBias, bias);
}

// CM_rock.tex is in the archive on purpose: a null texture here shows that the CM_ prefix
// suppresses the load, not that the file was missing.
TEST_F(MaterialTest, CollisionOnlyMaterialsAreInvisibleWithoutTexture) {
    Material* rock = Material::Create("CM_rock");
    EXPECT_TRUE(rock->flags & MATERIAL_FLAG_INVISIBLE);
    EXPECT_EQ(rock->pTexture, nullptr);
    EXPECT_EQ(rock->blend, MATERIAL_BLEND_OPAQUE); // the section still applies
    // The name itself has no prefix; the alias CM_stone is what makes this material invisible.
    Material* a = Material::Create("aliased");
    EXPECT_TRUE(a->flags & MATERIAL_FLAG_INVISIBLE);
    EXPECT_EQ(Material::Create("cm_rock"), rock); // found by name, ignoring case
    // The prefix test itself keeps its case.
    EXPECT_FALSE(Material::Create("cm_other")->flags & MATERIAL_FLAG_INVISIBLE);
}

// A number is the mask itself, not a bit index: 12 means bits 2 and 3. Names each add their bit,
// and an unknown name is passed over without losing the ones beside it.
TEST_F(MaterialTest, IdMasksFromNumbersAndNames) {
    EXPECT_EQ(Material::Create("ids12")->idMask, 12u);
    EXPECT_EQ(Material::Create("idnames")->idMask, (1u << 3) | (1u << 31));
    EXPECT_EQ(Material::Create("idunknown")->idMask, 1u << 3);
    EXPECT_EQ(Material::GetMaterialIDMask("NONE"), 0);
    EXPECT_EQ(Material::GetMaterialIDMask("metal"), (int)(1u << 31));
    // The value 77 marks the output so that a write would show. The line found holds the key id,
    // so asking it for surface must fail and leave the output alone.
    int out = 77;
    QEIniLine* line = Material::materialIni.GotoLine("ids12", "id");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(Material::LoadMaterialID(line, "surface", &out));
    EXPECT_EQ(out, 77);
}

// Both Create calls return one material, which holds a single reference on its texture; hence the
// counts of 2 and 1.
TEST_F(MaterialTest, SharedPerScopeAndReferenceCounted) {
    Material* a = Material::Create("plain");
    EXPECT_EQ(Material::Create("PLAIN"), a);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(a->pTexture->refCount, 1);
    // A material of a level chunk is not shared with global code.
    a->chunkId = 3;
    Material* b = Material::Create("plain");
    EXPECT_NE(b, a);
    EXPECT_EQ(b->pTexture, a->pTexture); // the texture is global, so shared
    EXPECT_EQ(a->pTexture->refCount, 2);
    // The number of Destroy calls matches the Create calls: one for b, and two for a, which was
    // asked for twice.
    b->Destroy();
    a->Destroy();
    a->Destroy();
    EXPECT_EQ(Material::Find("plain"), nullptr);

    // The overlay is a material of its own, found by name. Its owner holds the only reference, so
    // destroying the owner removes both.
    Material* w = Material::Create("withoverlay");
    ASSERT_NE(w->pOverlay, nullptr);
    EXPECT_STREQ(w->pOverlay->name, "shine");
    w->Destroy();
    EXPECT_EQ(Material::Find("shine"), nullptr);
}

// Given a material, the call aliases that material's texture and takes a reference, raising the
// count from 1 to 2. Clearing the alias must give that reference back.
TEST_F(MaterialTest, TextureAliasReplacesAndReleases) {
    Material* a = Material::Create("plain");
    Material* b = Material::Create("hidden");
    a->SetTextureAlias(b);
    EXPECT_EQ(a->pAlias, b->pTexture);
    EXPECT_EQ(b->pTexture->refCount, 2);
    EXPECT_TRUE(a->flags & MATERIAL_FLAG_SETUP_PENDING);
    a->SetTextureAlias(a->pTexture); // its own texture: no alias
    EXPECT_EQ(a->pAlias, nullptr);
    EXPECT_EQ(b->pTexture->refCount, 1);
}

TEST_F(MaterialTest, ScrollWrapsAndPausesAfterEachWrap) {
    Material* m = Material::Create("scroller");
    f32 u = 0;
    // 0.05 a step; the wrap comes at step 20, then 2 s (20 steps) of rest.
    for (int step = 1; step <= 19; step++) {
        Material::Update();
        u = m->uvMatrix.m[12];
        ASSERT_NEAR(u, 0.05f * step, 1e-4) << step;
    }
    Material::Update();
    // Rounding can leave a small remainder after the wrap, so the checks that follow compare with
    // this stored value and not with zero.
    f32 wrapped = m->uvMatrix.m[12];
    EXPECT_LT(wrapped, 0.01f);
    for (int step = 0; step < 20; step++) {
        Material::Update();
        ASSERT_EQ(m->uvMatrix.m[12], wrapped) << step;
    }
    Material::Update();
    EXPECT_NEAR(m->uvMatrix.m[12], wrapped + 0.05f, 1e-4);

    // Offsets wrap into the range from 0 to 1 in both directions: 0.2 + 1.5 = 1.7 becomes 0.7, and
    // 0 - 0.25 becomes 0.75.
    Material* p = Material::Create("plain");
    p->uvMatrix.m[12] = 0.2f;
    p->ScrollUVOffset(1.5f, -0.25f);
    EXPECT_NEAR(p->uvMatrix.m[12], 0.7f, 1e-6);
    EXPECT_NEAR(p->uvMatrix.m[13], 0.75f, 1e-6);
}

// The pulse follows a sine over one second, with colour B weighted 0.5 + 0.5 sin(2 pi t). That
// gives 1 at a quarter, 0.5 at the half and 0 at three quarters.
TEST_F(MaterialTest, ColourPulseRotationAndChainedUpdaters) {
    Material* c = Material::Create("pulse");
    gUpdateTimeDelta = 0.25f;
    Material::Update(); // t = 0.25: colour B
    EXPECT_NEAR(c->colour[0], 1.0f, 1e-4);
    EXPECT_NEAR(c->colour[1], 0.5f, 1e-4);
    Material::Update(); // t = 0.5: halfway
    EXPECT_NEAR(c->colour[0], 0.5f, 1e-4);
    EXPECT_NEAR(c->colour[3], 0.5f, 1e-4);
    Material::Update(); // t = 0.75: colour A
    EXPECT_NEAR(c->colour[0], 0.0f, 1e-4);

    Material* s = Material::Create("spin");
    gUpdateTimeDelta = 1.0f; // 90 degrees
    Material::Update();
    f32 u, v;
    Through(s, 0.5f, 0.5f, &u, &v);
    EXPECT_NEAR(u, 0.5f, 1e-5);
    EXPECT_NEAR(v, 0.5f, 1e-5);
    // The centre must stay put, while a point 0.5 to its right must land 0.5 above or below it.
    // The absolute value accepts either direction of turning.
    Through(s, 1.0f, 0.5f, &u, &v);
    EXPECT_NEAR(std::fabs(u - 0.5f), 0.0f, 1e-5);
    EXPECT_NEAR(std::fabs(v - 0.5f), 0.5f, 1e-5);

    // Updaters run in keyword order on a matrix reset each frame.
    Material* st = Material::Create("steps");
    // With steps of 0.6 s the animate timer reads 0.6 and then 1.2, so its u offset of 0.25
    // appears only on the second update. The v scroll grows by 0.1 x 0.6 = 0.06 each time.
    gUpdateTimeDelta = 0.6f;
    Material::Update();
    EXPECT_NEAR(st->uvMatrix.m[12], 0.0f, 1e-6);
    EXPECT_NEAR(st->uvMatrix.m[13], 0.06f, 1e-5);
    Material::Update(); // the animate timer passes its period
    EXPECT_NEAR(st->uvMatrix.m[12], 0.25f, 1e-6);
    EXPECT_NEAR(st->uvMatrix.m[13], 0.12f, 1e-5);
    // With updates disabled v must stay at 0.12 instead of reaching 0.18. The switch is static, so
    // it is set back at once.
    Material::updateEnabled = 0;
    Material::Update();
    EXPECT_NEAR(st->uvMatrix.m[13], 0.12f, 1e-5);
    Material::updateEnabled = 1;
    // Destroying the material must unlink both of its updaters, which leaves the one for spin at
    // the head of the list.
    st->Destroy();
    EXPECT_EQ(Material::pUpdaterList->pMaterial, s);
}

} // namespace

// A descriptor's "Material" (a particle system's, a shadow's) is made
// through the prop geometry hooks that the material module fills, and
// given back with the descriptor.
TEST_F(MaterialTest, ADescriptorMakesTheMaterialItNamesAndGivesItBack) {
    QEPropDescriptor d{}; // cleared, as the scene manager's descriptors start
    d.Init();
    d.pMaterialName = "brick";
    d.CreateGeometry();
    ASSERT_NE(d.pMaterial, nullptr) << "the descriptor drew without its material";
    EXPECT_STREQ(d.pMaterial->name, "brick");
    EXPECT_NE(d.pMaterial->pTexture, nullptr);
    EXPECT_EQ(Material::Find("brick"), d.pMaterial);
    // The descriptor holds the only reference, so the name can no longer be found once Deinit has
    // released it.
    d.Deinit();
    EXPECT_EQ(Material::Find("brick"), nullptr);
}
