// Signposts: the wobble and what restarts it, the look point, the knockable
// sign's topple side, its board fading and hidden once fallen, and Reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "game/props/BreakableWorld.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "game/props/base/SignPost.h"

namespace {

class SignPostTest : public BreakableWorld {
protected:
    void AddModels() override {
        BreakableWorld::AddModels();
        // A post 100 high, its board above, the board's collision first.
        MdlModel sign = NamedBoxes({{"C_Board", 0}, {"C_Post", 0}, {"M_Post", 0}, {"M_Board", 0}}, 100.0f);
        AddModel("P_Sign", sign);
        MdlModel looking = sign;
        MdlRefPoint look;
        look.name = "r_look_pos";
        look.origin[1] = 60.0f;
        looking.refPoints.push_back(look);
        AddModel("P_LookSign", looking);
    }
    void SetUp() override {
        BreakableWorld::SetUp();
        gCharacterServices.EmitFootStep = [](const QEVector3&, float, u32 bits) { gDust.push_back(bits); };
        gDust.clear();
    }
    SignPost* Sign(const char* model = "P_Sign", const std::string& lines = "") {
        SignPostDescriptor* d = maker.Type<SignPostDescriptor, SignPost>(std::string("Model = ") + model + "\n");
        return maker.Make<SignPostDescriptor, SignPost>(d, lines);
    }
    KnockableSign* Knockable(const std::string& lines = "pos = 0 0 0\n") {
        KnockableSignDescriptor* d = maker.Type<KnockableSignDescriptor, KnockableSign>(
            "Model = P_Sign\nSubObject = M_Board\nCollisionSubObject = C_Board\n");
        KnockableSign* s = maker.Make<KnockableSignDescriptor, KnockableSign>(d, lines);
        s->OnPropSwapIn();
        return s;
    }
    static float Pitch(BaseSignPost* s) { return s->rotation.x; }
    static std::vector<u32> gDust;
};
std::vector<u32> SignPostTest::gDust;

TEST_F(SignPostTest, WobbleSwingsAtMostSixDegreesAndEndsAtHomeAfterOnePointTwo) {
    SignPost* s = Sign();
    ExplodeMsg blast;
    s->Message(&blast);
    ASSERT_EQ(s->state, BaseSignPost::STATE_WOBBLING);
    EXPECT_EQ(gDust, std::vector<u32>{16});
    float largest = 0.0f;
    int frames = 0;
    while (s->state == BaseSignPost::STATE_WOBBLING && frames < 200) {
        s->Update();
        largest = std::max(largest, std::fabs(Pitch(s)));
        frames++;
    }
    EXPECT_NEAR(frames, 72, 1); // 1.2 s at 60 Hz, give or take the float sum
    EXPECT_FLOAT_EQ(s->wobbleTime, BaseSignPost::kWobbleTime);
    EXPECT_LE(largest, BaseSignPost::WOBBLE_MAX_ANGLE);
    EXPECT_GT(largest, 0.8f * BaseSignPost::WOBBLE_MAX_ANGLE);
    EXPECT_EQ(Pitch(s), 0.0f);
}

TEST_F(SignPostTest, ExplosionsKeepAWobbleWhileBoomerangsRestartIt) {
    SignPost* s = Sign();
    ExplodeMsg blast;
    s->Message(&blast);
    for (int i = 0; i < 30; i++) {
        s->Update();
    }
    s->Message(&blast);
    EXPECT_FLOAT_EQ(s->wobbleTime, 30 * kDt);
    EXPECT_EQ(gDust.size(), 1u);
    BoomerangMessage rang;
    s->Message(&rang);
    EXPECT_EQ(s->wobbleTime, 0.0f);
    EXPECT_EQ(gDust.size(), 2u);
    EXPECT_EQ(rang.hitSound, BaseSignPostDescriptor::SND_HIT);
}

TEST_F(SignPostTest, LookPointIsTheReferencePointOrEightyAbove) {
    SignPost* plainSign = Sign("P_Sign", "pos = 10 0 0\n");
    SignPost* looking = Sign("P_LookSign", "pos = 10 0 0\n");
    LookRequestMsg m;
    plainSign->Message(&m);
    looking->Message(&m);
    ASSERT_EQ(m.answers.GetCount(), 2u);
    EXPECT_FLOAT_EQ(m.answers.GetItem(0).pos.y, 80.0f);
    EXPECT_FLOAT_EQ(m.answers.GetItem(0).pos.x, 10.0f);
    EXPECT_NEAR(m.answers.GetItem(1).pos.y, 60.0f, 0.01f);
    EXPECT_EQ(m.answers.GetItem(1).pProp, looking);
}

TEST_F(SignPostTest, SnapToPostChangesNothing) {
    SignPost* s = Sign();
    const float before = Pitch(s);
    const int state = s->state;
    s->SnapZovuzeToPost();
    EXPECT_EQ(Pitch(s), before);
    EXPECT_EQ(s->state, state);
}

TEST_F(SignPostTest, KillMessageTopplesAwayFromItsSender) {
    struct Row {
        float fromZ;
        float direction;
    } rows[] = {{-200.0f, -1.0f}, {200.0f, 1.0f}};
    for (const Row& r : rows) {
        KnockableSign* s = Knockable();
        SignKillMessage kill;
        kill.position = QEVector(0, 0, r.fromZ);
        s->Message(&kill);
        EXPECT_EQ(s->state, BaseSignPost::STATE_TOPPLING);
        EXPECT_EQ(s->toppleDirection, r.direction) << r.fromZ;
        EXPECT_EQ(s->boardCollision.enabled, 0);
        // On open flat ground both ray ends lie on the floor: it falls flat.
        EXPECT_NEAR(s->toppleAngle, 1.5707964f, 1e-4f);
        // Bites, blasts and boomerangs no longer reach a falling sign.
        BoomerangMessage rang;
        s->Message(&rang);
        EXPECT_EQ(rang.hitSound, HIT_SOUND_DEFAULT);
    }
}

TEST_F(SignPostTest, SignFallingAgainstAWallStopsWhereItsBoardMeetsIt) {
    // Turned so that its +Z faces the wall 30 away; knocked from behind.
    KnockableSign* s = Knockable("pos = 470 0 0\nrot = 0 -1.5707964 0\n");
    const Matrix* m = s->pModel->GetLocalToWorld();
    ASSERT_NEAR(m->m[8], 1.0f, 1e-4f);
    SignKillMessage kill;
    kill.position = QEVector(300, 0, 0);
    s->Message(&kill);
    EXPECT_EQ(s->toppleDirection, -1.0f);
    // The higher of the two ray ends (on the wall), not the lower.
    EXPECT_GT(s->toppleAngle, 0.3f);
    EXPECT_LT(s->toppleAngle, 0.8f);
}

TEST_F(SignPostTest, BoardFadesWithThePitchAndIsHiddenOnceFallen) {
    KnockableSign* s = Knockable();
    SignKillMessage kill;
    kill.position = QEVector(0, 0, -200);
    s->Message(&kill);
    float lastFade = 1.0f;
    int frames = 0;
    while (s->state == BaseSignPost::STATE_TOPPLING && frames < 600) {
        s->Update();
        if (s->state == BaseSignPost::STATE_TOPPLING) {
            EXPECT_NEAR(s->fade, 1.0f - std::fabs(Pitch(s)) / s->toppleAngle, 1e-5f);
            EXPECT_LT(s->fade, lastFade);
            lastFade = s->fade;
        }
        frames++;
    }
    ASSERT_EQ(s->state, BaseSignPost::STATE_FALLEN);
    EXPECT_EQ(s->fade, 0.0f);
    EXPECT_FLOAT_EQ(Pitch(s), -s->toppleAngle);
    // The board is left hidden by the draw; the post shows.
    s->Draw();
    Model* m = s->pModel;
    const KnockableSignDescriptor* d = s->GetDesc();
    EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, d->board));
    EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, d->firstVisible));
    // A second kill does nothing; Reset stands it up again without its board.
    s->Message(&kill);
    EXPECT_EQ(s->state, BaseSignPost::STATE_FALLEN);
    s->Reset();
    EXPECT_EQ(s->state, BaseSignPost::STATE_STANDING);
    EXPECT_EQ(Pitch(s), 0.0f);
    EXPECT_EQ(s->fade, 0.0f);
    EXPECT_EQ(s->boardCollision.enabled, 0);
}

TEST_F(SignPostTest, ToppleWithNowhereToLandFallsFlat) {
    // A sign of no size has both ray ends at its own foot.
    KnockableSign* s = Knockable();
    BoundingVolume* bv = s->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
    bv->size.x = bv->size.y = bv->size.z = 0.0f;
    bv->min.x = bv->min.y = bv->min.z = 0.0f;
    s->StartTopple(QEVector(0, 0, -100));
    EXPECT_FLOAT_EQ(s->toppleAngle, 1.5707964f);
    s->Update();
    EXPECT_FALSE(std::isnan(s->fade));
}

} // namespace
