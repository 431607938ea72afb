// Melee trails: the data file's sections (keys missing, unknown
// sub-objects, more than twenty), swings without an entry and past five,
// a trail growing from 1x to 2x while it fades to black, and staying where
// its swing began.
#include <gtest/gtest.h>

#include <string>

#include "game/effects/EffectsWorld.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/effects/trails/MeleeTrails.h"

namespace {

// Seven sections of which three become entries, in file order: Slash at index 0, Uppercut at 1,
// Jab at 2. The tests pick their swing by that index in anims, so a section added or moved here
// shifts what anims[0] to anims[2] stand for.
const char* const kTrailFile = "[Anim]\nAnimName = Slash\nSubobject = swing_a\nTrailLife = 0.5\nScrollSpeed = 2\n"
                               "[Anim]\nSubobject = swing_b\nTrailLife = 1\n"            // no animation
                               "[Anim]\nAnimName = Kick\nTrailLife = 1\n"                // no sub-object
                               "[Anim]\nAnimName = Spin\nSubobject = swing_z\nTrailLife = 1\n" // not in the model
                               "[Other]\nAnimName = Nope\nSubobject = swing_a\n"
                               "[Anim]\nAnimName = Uppercut\nSubobject = swing_c\n"      // life and speed 0
                               "[Anim]\nAnimName = Jab\nSubobject = swing_b\nTrailLife = 1\nScrollSpeed = 1\n";

// Runs the prop from a scene built in memory: a three-box model whose sub-objects carry the names
// the trail file asks for, and an owner model whose matrix places each new swing. A test starts
// swings with EnableTrail, steps them with Frames at 60 a second, then reads the live flags, the
// trail records or the shared model after Draw.
class MeleeTrailsTest : public EffectsWorld {
protected:
    // The model and the compiled trail file are registered before the base SetUp, the scene and
    // the chunk, because the prop is created from them. The animations are resolved last, once
    // both the prop and a script with an owner exist.
    void SetUp() override {
        MdlModel m = BoxModel({"fx_swoosh"}, {{0}, {0}, {0}});
        m.subObjects[0].name = "swing_a";
        m.subObjects[1].name = "swing_b";
        m.subObjects[2].name = "swing_c";
        AddModel("ZuMeleeTrails", m);
        AddFile("ZuMeleeTrails.ini.bni", CompileIniText(kTrailFile));
        EffectsWorld::SetUp();
        StartScene("[ZuMeleeTrails]\nalias = CLS_MeleeTrails\nModel = ZuMeleeTrails\nmtdFile = ZuMeleeTrails\n");
        LoadChunk("[ZuMeleeTrails] {\n  pos = 0 0 0\n}\n");
        trails = (MeleeTrails*)SceneProp("ZuMeleeTrails");
        ASSERT_NE(trails, nullptr);
        owner = Model::Create("Owner");
        ASSERT_NE(owner, nullptr);
        script.Init((const char*)nullptr, owner);
        trails->ResolveAnims(&script);
        // The owner's script has no template here: the swings' animations
        // stand in for the ones GetAnim would give.
        for (int i = 0; i < trails->instanceCount; i++) {
            // EnableTrail finds its entry by this pointer. The animations are all zeroed and
            // alike, so their addresses are what tells one swing from another.
            trails->instances[i].pAnim = &anims[i];
        }
    }
    // The script was initialised on the owner, so it is shut down while the owner still exists.
    void TearDown() override {
        script.Deinit();
        owner->Destroy();
        EffectsWorld::TearDown();
    }
    // Writes straight into the owner's matrix, which EnableTrail reads for the place where a swing
    // begins.
    void MoveOwner(const QEVector3& at) { owner->GetLocalToWorld()->SetTranslation(at); }

    MeleeTrails* trails = nullptr;
    Model* owner = nullptr;
    QEAnimScript script;
    QEAnim anims[MeleeTrails::MAX_INSTANCES] = {};
};

TEST_F(MeleeTrailsTest, EntriesWithoutAnAnimationOrAKnownSubObjectAreSkipped) {
    MeleeTrailsDescriptor* d = trails->Descriptor();
    ASSERT_EQ(d->trailDataCount, 3);
    EXPECT_STREQ(d->trailData[0].animName, "Slash");
    EXPECT_EQ(d->trailData[0].subObject, 0);
    EXPECT_FLOAT_EQ(d->trailData[0].trailLife, 0.5f);
    EXPECT_FLOAT_EQ(d->trailData[0].scrollSpeed, 2.0f);
    EXPECT_STREQ(d->trailData[1].animName, "Uppercut");
    EXPECT_EQ(d->trailData[1].subObject, 2);
    // Sections before this one set a life of 0.5 and of 1, the skipped ones included, so any value
    // carried over would show here.
    EXPECT_FLOAT_EQ(d->trailData[1].trailLife, 0.0f) << "cleared, not the last entry's";
    EXPECT_FLOAT_EQ(d->trailData[1].scrollSpeed, 0.0f);
    EXPECT_STREQ(d->trailData[2].animName, "Jab");
    EXPECT_EQ(d->trailData[2].subObject, 1);
    EXPECT_EQ(trails->instanceCount, 3);
    EXPECT_EQ(trails->pTrailMaterial, trails->pModel->GetSubObjectMaterial(0, 0)) << "sub-object 0's material";
    // More than twenty sections keep twenty.
    std::string many;
    for (int i = 0; i < 25; i++) {
        many += "[Anim]\nAnimName = A" + std::to_string(i) + "\nSubobject = swing_b\nTrailLife = 1\n";
    }
    CompiledIni ini(many);
    // Reads into a descriptor that already holds three entries. The new list replaces them: had it
    // been appended, index 19 would hold A16 instead of A19.
    d->ReadMeleeTrailData(&ini.ini);
    EXPECT_EQ(d->trailDataCount, 20);
    EXPECT_STREQ(d->trailData[19].animName, "A19");
}

TEST_F(MeleeTrailsTest, NoEntryStartsNothingAndASixthSwingWaits) {
    // Zeroed like the fixture's own animations, but at an address no entry holds.
    QEAnim other = {};
    trails->EnableTrail(&other, QEVector(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    trails->EnableTrail(nullptr, QEVector(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(trails->LiveCount(), 0);
    for (int i = 0; i < 6; i++) {
        // The same swing six times over: a repeat takes a trail of its own instead of restarting
        // the one already live.
        trails->EnableTrail(&anims[2], QEVector(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    }
    EXPECT_EQ(trails->LiveCount(), 5) << "five live trails";
    // Jab's life of 1 s is 60 frames; the extra frame absorbs the rounding of the summed time
    // steps.
    Frames(trails, 61);
    EXPECT_EQ(trails->LiveCount(), 0) << "each lived its 1 s";
    // Uppercut has no TrailLife, so its life is 0. It still counts as live until an update looks
    // at it.
    trails->EnableTrail(&anims[1], QEVector(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(trails->LiveCount(), 1);
    trails->Update();
    EXPECT_EQ(trails->LiveCount(), 0) << "a life of 0 ends on the next update";
}

TEST_F(MeleeTrailsTest, ATrailGrowsToTwiceItsSizeFadesToBlackAndStaysWhereTheSwingBegan) {
    MoveOwner(QEVector(100.0f, 0.0f, 50.0f));
    trails->EnableTrail(&anims[2], QEVector(0.8f, 0.6f, 0.4f, 1.0f), nullptr);
    const QEVector3 dir = Normalise(QEVector(1.0f, 0.0f, 1.0f));
    // A second live trail, Slash, with a life of 0.5 s. It shows that Jab has to be found by its
    // animation and not by a fixed slot.
    trails->EnableTrail(&anims[0], QEVector(1.0f, 1.0f, 1.0f, 1.0f), &dir);
    // Moved after both swings began: a trail that followed its owner would be drawn at x = 900
    // instead of 100.
    MoveOwner(QEVector(900.0f, 0.0f, -400.0f));
    // Jab lives 1 s: after 0.25 s, f = 0.75.
    Frames(trails, 15);
    int jab = -1;
    for (int i = 0; i < MeleeTrails::MAX_TRAILS; i++) {
        jab = trails->bLive[i] && trails->trails[i].pInstance->pAnim == &anims[2] ? i : jab;
    }
    ASSERT_GE(jab, 0);
    EXPECT_NEAR(trails->trails[jab].scroll, 0.25f, 1e-4f) << "1 u a second";
    // Draw the one trail and read what it left on the model.
    for (int i = 0; i < MeleeTrails::MAX_TRAILS; i++) {
        // Trails share one model, so after Draw its matrix, colour and enabled sub-objects are
        // those of the last trail drawn. Leaving just Jab live makes the values below Jab's.
        trails->bLive[i] = i == jab;
    }
    trails->Draw();
    const Matrix* m = trails->pModel->GetLocalToWorld();
    // The first row is a unit axis times the scale, so its length is the scale: 2 - 0.75 = 1.25.
    EXPECT_NEAR(QEVector(m->m[0], m->m[1], m->m[2]).Magnitude(), 1.25f, 1e-3f) << "2 - f";
    EXPECT_NEAR(m->m[12], 100.0f, 1e-4f) << "where the swing began";
    EXPECT_NEAR(m->m[14], 50.0f, 1e-4f);
    // Red, green and blue are multiplied by f, giving 0.8 * 0.75 = 0.6 here, while alpha stays at
    // 1: the trail fades by darkening.
    EXPECT_NEAR(trails->pModel->colour[0], 0.8f * 0.75f, 1e-4f);
    EXPECT_NEAR(trails->pModel->colour[2], 0.4f * 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(trails->pModel->colour[3], 1.0f);
    // Jab names swing_b, which is sub-object 1; the other swings' meshes must be switched off for
    // its draw.
    EXPECT_TRUE(trails->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
    EXPECT_FALSE(trails->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, 0));
    if (trails->pTrailMaterial) {
        EXPECT_NEAR(trails->pTrailMaterial->uvMatrix.m[12], 0.25f, 1e-4f) << "the texture scrolls";
    }
    // Near its end it is twice the size and all but black.
    Frames(trails, 44);
    trails->Draw();
    EXPECT_NEAR(QEVector(m->m[0], m->m[1], m->m[2]).Magnitude(), 2.0f, 0.02f);
    EXPECT_LT(trails->pModel->colour[0], 0.02f);
}

TEST_F(MeleeTrailsTest, AnAnchoredSwingFacesItsDirection) {
    MoveOwner(QEVector(10.0f, 20.0f, 30.0f));
    const QEVector3 dir = QEVector(1.0f, 0.0f, 0.0f);
    trails->EnableTrail(&anims[2], QEVector(1.0f, 1.0f, 1.0f, 1.0f), &dir);
    Matrix expected;
    expected.SetIdentity();
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // Builds the expected axes with the same helper from the direction and a world up, so the
    // check is on what the trail does with the direction and not on the helper's convention.
    ASSERT_TRUE(PXMath_BuildMatrixFromFwd(&expected, dir, &up));
    int live = -1;
    for (int i = 0; i < MeleeTrails::MAX_TRAILS; i++) {
        live = trails->bLive[i] ? i : live;
    }
    ASSERT_GE(live, 0);
    // Elements 0 to 10 span the three axes. The translation starts at 12 and is checked apart,
    // since it comes from the owner and not from the direction.
    for (int k = 0; k < 11; k++) {
        EXPECT_NEAR(trails->trails[live].matrix.m[k], expected.m[k], 1e-5f) << k;
    }
    EXPECT_FLOAT_EQ(trails->trails[live].matrix.m[13], 20.0f);
}

} // namespace
