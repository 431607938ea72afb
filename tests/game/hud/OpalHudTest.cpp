// The opal counter's multiplier on the frame clock, the opal entry points
// (what they add, beep and send flying), the fixed pools of flying opals
// and award texts, a flight's last unit, an award text's fade and rise, and
// a counter without its model.
#include "game/hud/OpalHud.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "HudModelFixture.h"
#include "game/hud/UITools.h"

namespace {

class OpalHud : public HudModelTest {
protected:
    static void Kill(float secondsAfter) {
        Frames((int)(secondsAfter / gUpdateTimeDelta + 0.5f));
        OpalHud_EnemyKilled();
    }
    static int Opals() { return GetGameData()->GetOpalCount(); }
};

} // namespace

TEST_F(OpalHud, KillsWithinASecondRaiseTheMultiplierToTwentyAndItEndsTwoAndAHalfSecondsAfterTheLast) {
    ASSERT_TRUE(pOpalCounter && pOpalCounter->bHasModel);
    OpalCounter* c = pOpalCounter;
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 1);
    Kill(0.0f);
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 1) << "the first kill only opens the window";
    EXPECT_FALSE(c->multiplierText->bVisible);
    for (int i = 0; i < 24; i++) {
        Kill(0.5f);
    }
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 20);
    EXPECT_TRUE(c->multiplierText->bVisible);
    Kill(1.5f);
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 20) << "outside the window: neither raised nor reset";
    Frames(24); // 2.4 s after the last kill
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 20);
    Frames(3); // 2.7 s
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 1);
    EXPECT_FALSE(c->multiplierText->bVisible);

    // A reset gives 1 at once; the line stays until the timer has run 1.5 s
    // below 0.
    Kill(0.0f);
    Kill(0.5f);
    ASSERT_EQ(OpalHud_GetOpalMultiplier(), 2);
    OpalHud_ResetMultiplier();
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 1);
    Frames(14);
    EXPECT_TRUE(c->multiplierText->bVisible);
    Frames(3);
    EXPECT_FALSE(c->multiplierText->bVisible);
}

TEST_F(OpalHud, EntryPointsAddWhatTheySayAndSendTheirOpals) {
    // An opal counts the multiplier and flies.
    OpalHud_EnemyKilled();
    OpalHud_EnemyKilled();
    OpalHud_IncreaseMultiplier();
    ASSERT_EQ(OpalHud_GetOpalMultiplier(), 3);
    OpalHud_CollectedOpal({0, 0, 0, 1});
    EXPECT_EQ(Opals(), 3);
    EXPECT_EQ(opalEffect.ActiveCount(), 1);
    // From where the game camera sees it: the screen's centre.
    EXPECT_EQ(opalEffect.opals[0].model->attributes.position.x, 320.0f);
    EXPECT_EQ(opalEffect.opals[0].model->attributes.position.y, 256.0f);

    // A reward of 0 changes nothing and beeps not; 250 adds and beeps.
    gb.beeper.Init();
    OpalHud_CollectedMissionReward(0, true);
    EXPECT_EQ(Opals(), 3);
    EXPECT_FALSE(gb.beeper.bPlaying);
    OpalHud_CollectedMissionReward(250, false);
    EXPECT_EQ(Opals(), 253);
    EXPECT_FALSE(gb.beeper.bPlaying);
    OpalHud_CollectedMissionReward(250, true);
    EXPECT_EQ(Opals(), 503);
    EXPECT_TRUE(gb.beeper.bPlaying);
    EXPECT_EQ(gb.beeper.sound, (int)BeepPlayer::OPAL_BAG_SOUND);
    gb.beeper.Stop();

    // An award adds nothing and sends five opals: the first in its first
    // update, then one every 0.1 s.
    Frames(30); // the first opal has landed
    ASSERT_EQ(opalEffect.ActiveCount(), 0);
    gUpdateTimeDelta = 0.05f;
    OpalHud_CollectedAward({0, 0, 0, 1}, 250, {1, 1, 0, 1});
    EXPECT_EQ(textEffect.ActiveCount(), 1);
    EXPECT_STREQ(textEffect.texts[0].buffer, "$250");
    const int expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5};
    for (int n : expected) {
        Frames(1);
        EXPECT_EQ(textEffect.texts[0].opalsSpawned, n);
    }
    EXPECT_EQ(Opals(), 503);
}

TEST_F(OpalHud, TheSixteenthOpalAndTextAreDroppedAndHugeAwardsFitTheirText) {
    for (int i = 0; i < 16; i++) {
        opalEffect.OpalCollected({0, 0, 0, 1});
        textEffect.CollectAward({0, 0, 0, 1}, i, {1, 1, 1, 1});
    }
    EXPECT_EQ(opalEffect.ActiveCount(), 15);
    EXPECT_EQ(textEffect.ActiveCount(), 15);
    textEffect.texts[0].bActive = false;
    for (int amount : {1000000, INT_MAX, INT_MIN}) {
        textEffect.CollectAward({0, 0, 0, 1}, amount, {1, 1, 1, 1});
        EXPECT_EQ(std::string(textEffect.texts[0].buffer), "$" + std::to_string(amount));
        textEffect.texts[0].bActive = false;
    }
}

TEST_F(OpalHud, AFlyingOpalFadesOverItsLastUnitAndEndsWithinAFiftiethOfIt) {
    opalEffect.OpalCollected({0, 0, 0, 1});
    OpalModelStruct& o = opalEffect.opals[0];
    ASSERT_TRUE(o.bActive);
    o.model->attributes.position = {opalEffect.targetX - 300.0f, 400.0f, 0.0f, 1.0f};
    gUpdateTimeDelta = 0.02f;
    float lastD = 1e9f;
    int frames = 0;
    while (o.bActive && frames++ < 1000) {
        opalEffect.Update();
        const float d = fabsf(o.model->attributes.position.x - opalEffect.targetX);
        ASSERT_LT(d, lastD);
        lastD = d;
        const float alpha = o.model->attributes.colour.w;
        if (d >= 1.0f) {
            EXPECT_EQ(alpha, 1.0f) << "opaque until the last unit, at " << d;
        } else {
            EXPECT_FLOAT_EQ(alpha, d);
        }
    }
    EXPECT_FALSE(o.bActive);
    EXPECT_LT(lastD, 0.05f);
}

TEST_F(OpalHud, AnAwardTextFadesInRisingHoldsAndFadesOut) {
    gUpdateTimeDelta = 0.05f;
    textEffect.CollectAward({0, 0, 0, 1}, 25, {0.5f, 1, 1, 1});
    TextStruct& t = textEffect.texts[0];
    Attributes& a = t.text->attributes;
    EXPECT_EQ(a.scale, 0.0f);
    EXPECT_EQ(a.colour.w, 0.0f);
    EXPECT_EQ(a.colour.x, 0.5f);
    const float y0 = a.position.y;
    int frames = 0;
    std::vector<int> phaseStart(4, -1);
    while (t.bActive && frames < 200) {
        textEffect.Update();
        frames++;
        if (phaseStart[t.phase] < 0) {
            phaseStart[t.phase] = frames;
        }
        EXPECT_NEAR(a.position.y, y0 - 120.0f * 0.05f * frames, 1e-2f) << "rises 120 a second, frame " << frames;
        if (t.phase == 1) {
            EXPECT_FLOAT_EQ(a.scale, 1.5f * a.colour.w);
        }
    }
    // In at 2 a second (0.5 s), a hold of 0.75 s, out at 2 a second.
    EXPECT_NEAR(phaseStart[2], 10, 1);
    EXPECT_NEAR(phaseStart[3] - phaseStart[2], 15, 1);
    EXPECT_NEAR(phaseStart[0] - phaseStart[3], 10, 1);
    EXPECT_FALSE(t.bActive);
}

TEST(OpalHudFormat, TheMultiplierFormatTakesOneIntegerAndNothingElse) {
    const struct {
        const char* format;
        const char* shown;
    } cases[] = {{"x%d", "x20"},          {"%d times", "20 times"}, {"%s and %d", "%s and 20"},
                 {"%d%d", "20%d"},        {"100%% x%d", "100% x20"}, {"no number", "no number"},
                 {"trailing %", "trailing %"}, {"", ""}};
    for (const auto& c : cases) {
        char out[32];
        OpalHud_FormatMultiplier(c.format, 20, out, sizeof out);
        EXPECT_STREQ(out, c.shown) << c.format;
    }
    char small[6];
    OpalHud_FormatMultiplier("multiplier x%d", 20, small, sizeof small);
    EXPECT_STREQ(small, "multi") << "cut to its buffer";
}

// Without a model file the counter keeps its number but nothing flies.
class OpalHudWithoutModels : public HudUITest {};

TEST_F(OpalHudWithoutModels, NoOpalModelMeansNoFlyingOpals) {
    GetGameData()->header.opalCount = 0;
    Hud_Init();
    ASSERT_TRUE(pOpalCounter);
    EXPECT_EQ(opalEffect.model, nullptr);
    OpalHud_CollectedOpal({0, 0, 0, 1});
    EXPECT_EQ(GetGameData()->GetOpalCount(), 1) << "the count still grows";
    EXPECT_EQ(opalEffect.ActiveCount(), 0);
    Hud_Deinit();
    GetGameData()->header.opalCount = 0;
}
