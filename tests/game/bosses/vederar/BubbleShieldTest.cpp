// The brawler's bubble: on, it settles at 0.4; a pulse flashes it fully
// opaque and it settles back; off, it fades out.
#include "game/bosses/vederar/BrawlerArena.h"

namespace {

class BubbleShieldTest : public BrawlerArena {};

} // namespace

TEST_F(BubbleShieldTest, OnItSettlesAPulseFlashesAndSettlesBackOffItFades) {
    BubbleShield* s = PlaceProp<ShieldRow>(Type<ShieldRow>(), "");
    EXPECT_FLOAT_EQ(s->alpha, 1.0f);
    s->TurnOn();
    Frames(s, 30);
    EXPECT_NEAR(s->alpha, 0.4f, 1e-3f);
    s->Pulse();
    float peak = 0.0f;
    int frames = 0;
    while (s->targetAlpha == 1.0f && frames < 60) {
        s->Update();
        peak = s->alpha > peak ? s->alpha : peak;
        frames++;
    }
    EXPECT_GE(peak, 0.99f);
    EXPECT_LT(frames, 30) << "a flash, not a hold";
    Frames(s, 30);
    EXPECT_NEAR(s->alpha, 0.4f, 1e-3f);
    s->TurnOff();
    Frames(s, 30);
    EXPECT_NEAR(s->alpha, 0.0f, 1e-3f);
    // It follows the matrix it is given, rotation and place.
    Matrix m;
    m.SetRotationYaw(1.0f);
    m.SetTranslation(V(10, 20, 30));
    s->SetMatrix(&m);
    EXPECT_EQ(memcmp(s->pLocalToWorld, &m, sizeof m), 0);
}
