// The hero's sound player on recorded engine calls: slots outside 0..4 are
// ignored, a positional slot plays where its own hero is, and the two
// pitch rules (grinding and the low-air warning).
#include <string>

#include "engine/core/scene/QEProp.h"
#include "framework/sound/SoundLayerFixture.h"
#include "game/hero/Zu.h"

using namespace soundlayer;

namespace {

class ZuSounds : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        // Events 0..142 on one engine sound, within a long range of the
        // listener at the origin.
        Rec().soundIds = {{"loop", 3}};
        std::string text = "GroupIndex 1\n";
        for (int i = 0; i <= 142; i++) {
            text += "SoundEvent E" + std::to_string(i) + "\nrange 100000\nmaterial 1\nsound loop\n";
        }
        Start(text);
        listener = QEVector(0.0f, 0.0f, 0.0f);
        PXSound_SetListenerPos(&listener);
        matrix.SetIdentity();
        hero.pLocalToWorld = &matrix;
        hero.pDescriptor = nullptr;
        player.pOwner = &hero;
        player.Init();
    }
    void TearDown() override {
        player.Deinit();
        SoundLayerTest::TearDown();
    }
    QEVector3 listener;
    Matrix matrix;
    QEProp hero;
    ZuSoundPlayer player;
};

TEST_F(ZuSounds, SlotsOutsideTheFiveChangeNothing) {
    player.FadeIn(5);
    player.FadeOut(-1);
    player.SetSpeed(7, 1.0f);
    for (int i = 0; i < ZuSoundPlayer::NUM_SLOTS; i++) {
        EXPECT_FALSE(player.SoundIsPlaying(i)) << i;
    }
    EXPECT_FALSE(player.SoundIsPlaying(5));
    player.Update();
    EXPECT_TRUE(Rec().started.empty());
    // In range: fading in, then out, both count as playing.
    player.FadeIn(3);
    EXPECT_TRUE(player.SoundIsFadingIn(3));
    player.FadeOut(3);
    EXPECT_TRUE(player.SoundIsFadingOut(3));
    EXPECT_TRUE(player.SoundIsPlaying(3));
}

TEST_F(ZuSounds, APositionalSlotFollowsItsOwnHero) {
    *matrix.Translation3() = QEVector(100.0f, 0.0f, 50.0f);
    player.FadeIn(3);
    player.Update();
    ASSERT_FALSE(Rec().started.empty());
    EXPECT_EQ(player.slots[3].position.x, 100.0f);
    // The owner moving moves it (not the current hero of the game).
    *matrix.Translation3() = QEVector(300.0f, 0.0f, -20.0f);
    player.Update();
    EXPECT_EQ(player.slots[3].position.x, 300.0f);
    EXPECT_EQ(player.slots[3].position.z, -20.0f);
    // Faded out it is still updated (its play flag off).
    player.FadeOut(3);
    *matrix.Translation3() = QEVector(310.0f, 0.0f, -20.0f);
    player.Update();
    EXPECT_EQ(player.slots[3].position.x, 310.0f);
}

TEST_F(ZuSounds, GrindingAndTheAirWarningPitchWithSpeed) {
    struct Case {
        int slot;
        float speed;
        float pitch;
    } cases[] = {{1, -450.0f, 0.75f}, {1, 900.0f, 1.0f}, {4, 0.4f, 1.0f}, {4, 0.0f, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        player.FadeIn(c.slot);
        player.Update();
        const int handle = player.slots[c.slot].fader.player.handle;
        ASSERT_GT(handle, 0);
        player.SetSpeed(c.slot, c.speed);
        player.Update();
        EXPECT_NEAR(Rec().voices[handle].pitch, c.pitch, 1e-5f);
        EXPECT_FALSE(player.slots[c.slot].bSpeedChanged);
    }
    // A slot without a rule keeps its pitch.
    player.FadeIn(0);
    player.Update();
    const int handle = player.slots[0].fader.player.handle;
    ASSERT_GT(handle, 0);
    player.SetSpeed(0, 500.0f);
    player.Update();
    EXPECT_EQ(Rec().voices[handle].pitch, 1.0f);
}

} // namespace
