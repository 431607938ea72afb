// The flame trap on a nozzle box (jets north and south from 60 up): the
// staggered first lighting and the restart on -3, ice putting the jets
// out while the cycle runs on, a jet switched off while growing keeping
// its tip, the burn only inside the burning part, invincibility ending
// the test, and the two burn tests of one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/TrapWorld.h"
#include "game/enemies/traps/FlameTrap.h"

namespace {

class FlameTrapTest : public TrapTest {
protected:
    FlameTrap* Flames(const std::string& type, const std::string& lines) {
        auto* d = maker.Type<FlameTrapDescriptor, FlameTrap>("Model = P_Nozzle\n" + type);
        return maker.Make<FlameTrapDescriptor, FlameTrap>(d, "pos = 0 0 0\n" + lines);
    }
    // The request of a target at pos, sent to the log.
    AttackRequestMsg At(const QEVector3& pos, bool invincible = false) {
        AttackRequestMsg m = Request(pos, 30.0f, invincible);
        m.pTarget = &target;
        return m;
    }
    // Frames until the nozzle lights (at most n); its lighting time.
    static float FirstLight(FlameTrap* t, int nozzle, int n) {
        for (int i = 0; i < n && t->flames[nozzle].state != FlameTrap::FLAME_ON; i++) {
            Frames(t, 1);
        }
        return gb.gameTime;
    }
    MessageLog target;
};

TEST_F(FlameTrapTest, NozzlesLightOneDelayApartAndMinusThreeRestartsThemTogether) {
    FlameTrap* t = Flames("FlameRefPoints = 4\n", "delay = 0.5\nonTime = 10\n");
    ASSERT_EQ(t->NozzleCount(), 4);
    std::vector<float> lit(4, -1.0f);
    for (int f = 0; f < 60 && lit[3] < 0.0f; f++) {
        Frames(t, 1);
        for (int i = 0; i < 4; i++) {
            if (lit[i] < 0.0f && t->flames[i].state == FlameTrap::FLAME_ON) {
                lit[i] = gb.gameTime;
            }
        }
    }
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(lit[i], 0.5f * (float)i, 1.5f / 30.0f) << i;
    }
    EXPECT_TRUE(t->IsFlameOn());

    FlameTrap* again = Flames("FlameRefPoints = 4\n", "delay = 0.5\nstartOffset = 0.2\n");
    QEMessage on = {QEPROP_MSG_UPDATE_ON};
    again->Message(&on);
    Frames(again, 9); // 0.3 s: past the offset, before nozzle 1's own delay
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(again->flames[i].state, FlameTrap::FLAME_ON) << i;
    }
}

TEST_F(FlameTrapTest, IcePutsTheJetsOutWhileTheirCycleRunsOn) {
    FlameTrap* t = Flames("FlameRefPoints = 2\n", "onTime = 2\noffTime = 1\n");
    Frames(t, 15);
    ASSERT_EQ(t->flames[0].state, FlameTrap::FLAME_ON);
    const float grown = t->flames[0].length;
    ASSERT_GT(grown, 0.0f);
    QEProp crystal;
    t->pIceCrystals = &crystal; // frozen
    const float emitted = t->flames[0].nextEmit;
    Frames(t, 1);
    EXPECT_EQ(t->flames[0].state, FlameTrap::FLAME_OFF);
    EXPECT_LT(t->flames[0].length, grown);
    Frames(t, 90);
    EXPECT_LE(t->flames[0].length, 0.0f);
    EXPECT_EQ(t->flames[0].nextEmit, emitted); // not one particle while frozen
    EXPECT_GT(t->flames[0].timer, gb.gameTime); // the cycle kept its pace
    EXPECT_FALSE(t->IsFlameOn());
    t->pIceCrystals = nullptr;
    Frames(t, 70);
    EXPECT_TRUE(t->IsFlameOn());
}

TEST_F(FlameTrapTest, AJetSwitchedOffWhileGrowingShrinksToItsTipAndBurnsOnlyThere) {
    // 0.3 s on: the jet stops at 81 of its 220 and then shrinks.
    FlameTrap* t = Flames("FlameRefPoints = 1\n", "onTime = 0.3\noffTime = 5\n");
    while (t->flames[0].state != FlameTrap::FLAME_ON) {
        Frames(t, 1);
    }
    while (t->flames[0].state == FlameTrap::FLAME_ON) {
        Frames(t, 1);
    }
    const QEVector3 tip = t->flames[0].end;
    EXPECT_NEAR(tip.z, -60.0f - 0.3f * 270.0f, 270.0f / 15.0f);
    Frames(t, 6);
    const FlameTrap::Flame& f = t->flames[0];
    EXPECT_GT(f.length, 0.0f);
    EXPECT_FLOAT_EQ(f.end.z, tip.z);
    EXPECT_NEAR(f.start.z, tip.z + f.length, 1e-3f);

    const struct {
        QEVector3 at;
        bool bBurnt;
    } cases[] = {
        {P3(0, 60, -70), false},                       // in front of the nozzle, behind the burning part
        {P3(0, 60, tip.z + 0.5f * f.length), true},    // inside it
        {P3(0, 60 + 45 + 30 - 1, f.start.z - 2), true}, // at its side, within 45 + his 30
        {P3(0, 60 + 45 + 30 + 5, f.start.z - 2), false},
    };
    for (const auto& c : cases) {
        target.ids.clear();
        AttackRequestMsg m = At(c.at);
        t->Message(&m);
        EXPECT_EQ(target.Count(FireTouchMsg::MSG_ID), c.bBurnt ? 1 : 0) << c.at.y << " " << c.at.z;
        EXPECT_EQ(m.numAttackers, c.bBurnt ? 0 : 1) << "a burn ends the message";
    }
    // An invincible hero is never burnt, and the request goes no further.
    target.ids.clear();
    AttackRequestMsg safe = At(P3(0, 60, tip.z + 0.5f * f.length), true);
    t->Message(&safe);
    EXPECT_TRUE(target.ids.empty());
    EXPECT_EQ(safe.numAttackers, 0);
}

TEST_F(FlameTrapTest, BothBurnTestsOfAFrameSendTheirFireTouch) {
    FlameTrap* t = Flames("FlameRefPoints = 1\n", "onTime = 10\n");
    target.matrix.SetTranslation(P3(0, 0, -150));
    gAttackManager.AddAttackObject(&target, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, nullptr, 0);
    Frames(t, 30); // the jet fully grown, past the target
    target.ids.clear();
    gAttackManager.UpdateAttackInfo(&target, P3(0, 60, -150), 30.0f, false, P3(0, 0, 1), nullptr, false, false, false,
                                    false, false);
    Frames(t, 1);
    // The inherited per-frame query and the trap's own: one touch each.
    EXPECT_EQ(target.Count(FireTouchMsg::MSG_ID), 2);
    gAttackManager.RemoveAttackObject(&target);
}

} // namespace
