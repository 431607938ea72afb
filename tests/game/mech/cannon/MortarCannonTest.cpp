// The manned cannon: who may mount it and how, the charge by taps at 60 Hz,
// the damage it takes and its death, the hits its beams send, its beams'
// life and width, and the type's bad health.
#include "game/mech/cannon/CannonRig.h"

#include <cmath>

#include "engine/render/model/Model.h"

namespace {

// The fixture adds nothing to CannonRig; it only gives these tests a suite name of their own
// beside MortarCannonChargeTest, which adds a tap helper.
class MortarCannonTest : public CannonRig {};

TEST_F(MortarCannonTest, ActionMountsOnlyInsideTheSphereWithNoCutsceneAndAHeroFreeToGo) {
    // The first row meets every condition and mounts; each later row spoils exactly one of them,
    // so a failing row points at a single condition.
    struct Case {
        const char* what;
        float heroX;
        bool bCutscene, bDying, bFirstPerson;
        bool bMounts;
    };
    const Case cases[] = {
        {"inside", 100.0f, false, false, false, true},   {"outside the sphere", 300.0f, false, false, false, false},
        {"in a cutscene", 100.0f, true, false, false, false}, {"dying", 100.0f, false, true, false, false},
        {"in first person", 100.0f, false, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HeroAt(k.heroX);
        cutscenes.bPlaying = k.bCutscene;
        hero.bDieing = k.bDying;
        hero.bFirstPerson = k.bFirstPerson;
        // The hero is shared by all the rows. The first row mounts and leaves one MSG_DISABLE in
        // the list, which would break the count of 0 that the later rows expect.
        hero.body.ids.clear();
        MortarCannon* c = Make();
        Mount(c);
        EXPECT_EQ(c->GetState() == MortarCannon::STATE_ATTACHED, k.bMounts);
        EXPECT_EQ(c->IsManned(), k.bMounts);
        EXPECT_EQ(hero.body.Count(MortarCannon::MSG_DISABLE), k.bMounts ? 1 : 0);
        maker.Clear();
    }
}

TEST_F(MortarCannonTest, MountingTakesTheHeroOutOfPlayAndLooksThroughTheSight) {
    MortarCannon* c = Make("yawClamp = 30\npitchClamp = -10\n",
                           Type("cameraFOV = 0.8\nmaxCameraZoom = 2\ncameraZoomSpeed = 1.5\nmaxHealth = 5\n"));
    // The clamps are written in degrees and kept in radians: 30 becomes about 0.5236 and -10 about
    // -0.1745.
    EXPECT_NEAR(c->yawClamp, 30.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(c->pitchClamp, -10.0f * 0.017453292f, 1e-6f) << "a clamp of either sign is stored as given";
    const int base = c->GetDescriptor()->baseSubObject;
    // The base is used as a sub-object index further down, so a negative value has to stop the
    // test here.
    ASSERT_GE(base, 0);
    Mount(c);
    ASSERT_EQ(c->GetState(), MortarCannon::STATE_ATTACHED);
    // Controls off and controls on must both have arrived by the end of the mount. Only their
    // arrival is checked, not their order or exact number.
    for (int id : {MortarCannon::MSG_HERO_CONTROLS_OFF, MortarCannon::MSG_SET_INVINCIBLE, MortarCannon::MSG_DISABLE,
                   MortarCannon::MSG_HERO_CONTROLS_ON}) {
        EXPECT_GE(hero.body.Count(id), 1) << id;
    }
    EXPECT_FALSE(c->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, base)) << "the base hides while manned";
    ASSERT_EQ(camera.enters.size(), 1u);
    const FirstPersonEnterMessage& e = camera.enters[0];
    // The ranges are compared with the stored clamps, so the camera must be given radians and not
    // the degrees of the level lines.
    EXPECT_FLOAT_EQ(e.yawRange, c->yawClamp);
    EXPECT_FLOAT_EQ(e.pitchRange, c->pitchClamp);
    EXPECT_FLOAT_EQ(e.fieldOfView, 0.8f);
    EXPECT_FLOAT_EQ(e.zoomLimit, 2.0f);
    EXPECT_FLOAT_EQ(e.zoomSpeed, 1.5f);
    EXPECT_FLOAT_EQ(e.turnSpeed, -1.0244324f);
    EXPECT_EQ(e.bSmoothInput, 1);
    EXPECT_EQ(e.bUseSettings, 0);
    EXPECT_GE(camera.Count(MSG_CAMERA_HERO_DATA), 1);
    EXPECT_GE(camera.Count(MSG_CAMERA_ADD_COLLISION_ITEM), 2) << "the prop's collision and the sphere";
    // RemoveAttackObject serves as a probe: true means the cannon was registered. The probe also
    // takes the cannon off the list.
    EXPECT_TRUE(attacks.RemoveAttackObject(c)) << "enemies attack the manned cannon";
    // Puts back what the probe removed. Without this the last check of the test would pass even if
    // the cannon never gave up its slot.
    attacks.AddAttackObject(c, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, nullptr, 0);
    // "action" again leaves.
    Frame(c, true);
    // One frame carries the press and a second runs without it; the state is read only after both.
    Frame(c);
    EXPECT_EQ(c->GetState(), MortarCannon::STATE_NONE);
    EXPECT_FALSE(c->IsManned());
    EXPECT_TRUE(c->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, base));
    EXPECT_EQ(hero.body.Count(MortarCannon::MSG_ENABLE), 1);
    EXPECT_EQ(camera.Count(MSG_GC2_FIRST_PERSON_EXIT), 1);
    EXPECT_FALSE(attacks.RemoveAttackObject(c)) << "the attack slot is given back";
}

TEST_F(MortarCannonTest, FunctionOnMountsAnIdleCannonAndObjectiveSuccessSkipsEnter) {
    // 300 is already outside the sphere in the mount table, so from 2000 only the message can be
    // what mounts the cannon.
    HeroAt(2000.0f);
    MortarCannon* c = Make();
    c->SimpleMessage(MortarCannon::MSG_FUNCTION_ON);
    Frame(c);
    Frame(c);
    EXPECT_EQ(c->GetState(), MortarCannon::STATE_ATTACHED) << "no press, far from the sphere";
    EXPECT_TRUE(c->IsManned());
    EXPECT_EQ(hero.body.Count(MortarCannon::MSG_DISABLE), 1);
    maker.Clear();
    // The first cannon has sent its MSG_DISABLE to this same hero; the count of 0 for the second
    // cannon needs an empty list.
    hero.body.ids.clear();

    MortarCannon* won = Make();
    // Success is sent first, while the cannon is still idle. The later switch-on then reaches
    // STATE_ATTACHED without the work of entering: nobody mans it, the hero stays in play and no
    // attack slot is taken.
    won->SimpleMessage(MortarCannon::MSG_OBJECTIVE_SUCCESS);
    won->SimpleMessage(MortarCannon::MSG_FUNCTION_ON);
    Frame(won);
    Frame(won);
    EXPECT_EQ(won->GetState(), MortarCannon::STATE_ATTACHED);
    EXPECT_FALSE(won->IsManned());
    EXPECT_EQ(hero.body.Count(MortarCannon::MSG_DISABLE), 0);
    EXPECT_FALSE(attacks.RemoveAttackObject(won)) << "no attack slot";
}

class MortarCannonChargeTest : public CannonRig {
protected:
    // The highest power level reached by taps (pressed one frame, released
    // the next) the given number of frames apart.
    int HighestLevel(MortarCannon* c, int taps, int apart) {
        int best = 0;
        for (int t = 0; t < taps; t++) {
            // A tap takes up the whole spacing: at 5 frames apart the button is down for frame 0
            // and up for frames 1 to 4.
            for (int f = 0; f < apart; f++) {
                Frame(c, false, f == 0);
                // The level is read after every frame because the charge falls between taps, so
                // the level at the end may be lower than the peak.
                best = c->lasers.powerState > best ? c->lasers.powerState : best;
            }
        }
        return best;
    }
};

TEST_F(MortarCannonChargeTest, TapsChargeThroughTheLevelsByTheirSpacing) {
    // 0.25 s a tap, falling at 0.8 a second (0.6 at level 2): at 5 frames
    // apart 3 taps pass 0.5 and 5 pass 1.0; at 6 frames apart 5 taps stay
    // at level 2 and the sixth passes 1.0.
    struct Case {
        int apart, taps, level;
    };
    // Traced at 5 frames: a gap costs 0.8 x 5 / 60 = 0.067, so two taps reach 0.43 and three 0.62,
    // which is level 2. Gaps then cost 0.05: four taps reach 0.82 and five 1.02. At 6 frames the
    // fifth tap gets only to about 0.97.
    const Case cases[] = {{5, 1, 1}, {5, 2, 1}, {5, 3, 2}, {5, 4, 2}, {5, 5, 3}, {6, 5, 2}, {6, 6, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.taps << " taps " << k.apart << " frames apart");
        // A new cannon for each row starts with no charge, so no row inherits taps from the one
        // before.
        MortarCannon* c = Make();
        Mount(c);
        ASSERT_TRUE(c->IsManned());
        EXPECT_EQ(HighestLevel(c, k.taps, k.apart), k.level);
        maker.Clear();
    }
}

TEST_F(MortarCannonChargeTest, OneTapFiresAtLevelOneForAboutAThirdOfASecond) {
    MortarCannon* c = Make();
    Mount(c);
    Frame(c, false, true);
    ASSERT_EQ(c->lasers.powerState, 1);
    // Level 1 already shows beams but deals no damage; the levels above it do.
    EXPECT_EQ(c->lasers.DamageOf(c->lasers.powerState), 0.0f);
    EXPECT_EQ(beams.GetLiveCount(), 2) << "one beam a gun";
    // Counting starts at 1 because the frame of the tap itself has already run.
    int frames = 1;
    // The limit of 100 ends the loop if the level never drops; the upper bound below then fails
    // instead of the test hanging.
    while (c->lasers.powerState == 1 && frames < 100) {
        Frame(c);
        frames++;
    }
    // 0.25 / 0.8 = 0.3125 s: 18.75 frames.
    EXPECT_GE(frames, 18);
    // 18.75 frames round up to 19, and the band leaves one frame on either side.
    EXPECT_LE(frames, 20);
    EXPECT_EQ(c->lasers.powerState, 0);
    EXPECT_EQ(beams.GetLiveCount(), 0);
}

TEST_F(MortarCannonChargeTest, HoldingThrowKeepsTheBeamsButNeverRaisesTheLevel) {
    MortarCannon* c = Make();
    Mount(c);
    // 180 frames are 3 s, over nine times as long as a single tap lasts, so the hold itself must
    // be keeping the charge up.
    for (int f = 0; f < 180; f++) {
        Frame(c, false, true);
        ASSERT_EQ(c->lasers.powerState, 1) << f;
        // One frame's fall is 0.8 / 60 = 0.013. The margin of 0.02 allows for one such loss but
        // not for two in a row.
        ASSERT_GE(c->lasers.chargeTimer, 0.25f - 0.02f) << f;
    }
    EXPECT_EQ(beams.GetLiveCount(), 2);
    // The width follows twice the intensity, which eases toward 1.
    EXPECT_NEAR(c->lasers.guns[0].pBeam->width, 2.0f, 0.01f);
}

TEST_F(MortarCannonTest, KnocksCountAtMostEveryTwoSecondsAndTheHerosShotsNever) {
    MortarCannon* c = Make("", Type("maxHealth = 5\n"));
    Mount(c);
    ASSERT_EQ(c->GetHealth(), 5);
    KnockMessage knock;
    c->Message(&knock);
    EXPECT_EQ(c->GetHealth(), 4) << "the first knock counts";
    const float counted = gb.gameTime;
    // The clock is set by hand, measured from the knock that counted, so no frames need to run.
    gb.gameTime = counted + 1.9f;
    c->Message(&knock);
    EXPECT_EQ(c->GetHealth(), 4) << "1.9 s after the counted one";
    // This is only 0.2 s after the refused knock. That it counts shows that a refused knock does
    // not start the two seconds again.
    gb.gameTime = counted + 2.1f;
    c->Message(&knock);
    EXPECT_EQ(c->GetHealth(), 3) << "2.1 s after it";
    HitByProjectileMessage shot;
    shot.bOwnedByHero = 1;
    c->Message(&shot);
    EXPECT_EQ(c->GetHealth(), 3) << "the hero's own shot";
    shot.bOwnedByHero = 0;
    // The clock still stands where the last knock counted, so the wait between knocks does not
    // hold back projectiles.
    c->Message(&shot);
    EXPECT_EQ(c->GetHealth(), 2);
}

TEST_F(MortarCannonTest, AtNoHealthTheHeroDiesTheMaskClosesAndTheCannonIsWholeAgain) {
    MortarCannon* c = Make("", Type("maxHealth = 2\n"));
    Mount(c);
    HitByProjectileMessage shot;
    c->Message(&shot);
    // Two shots at the same moment use up the health: 2, 1, 0.
    c->Message(&shot);
    EXPECT_EQ(c->GetState(), MortarCannon::STATE_DEATH);
    EXPECT_EQ(hero.body.Count(MortarCannon::MSG_DIE), 1);
    EXPECT_EQ(hero.body.Count(MortarCannon::MSG_ENABLE), 1) << "the cannon is left once";
    ASSERT_EQ(mask.states.size(), 1u);
    EXPECT_EQ(mask.states[0], ScreenMask::CLOSING);
    EXPECT_FALSE(c->IsManned());
    // A shot during the death must leave the health at 0, not take it to -1.
    c->Message(&shot);
    EXPECT_EQ(c->GetHealth(), 0) << "no damage until it resets";
    Frame(c);
    EXPECT_EQ(c->GetState(), MortarCannon::STATE_DEATH) << "waits for the mask to close";
    // The test plays the mask's part: the cannon resets on the first frame that finds it HELD.
    mask.state = ScreenMask::HELD;
    Frame(c);
    EXPECT_EQ(c->GetState(), MortarCannon::STATE_NONE);
    EXPECT_EQ(c->GetHealth(), 2);
    EXPECT_FLOAT_EQ(c->pMeter->pie->fraction, 1.0f);
}

TEST_F(MortarCannonTest, BeamHitsShareOneCoolDownAndDealDamageByLevel) {
    CannonTarget* target = TargetAt(QEVector(0.0f, 50.0f, 600.0f));
    MortarCannon* c = Make("hitDelayTime = 0.5\n");
    EXPECT_FLOAT_EQ(c->lasers.hitDelayTime, 0.5f);
    Mount(c);
    ASSERT_TRUE(target->hits.empty()) << "no hit while the beams are off";
    Frame(c, false, true);
    EXPECT_TRUE(target->hits.empty()) << "the rays are cast before the tap turns the beams on";
    Frame(c, false, true);
    // The first frame casts its rays with the beams still off and only then reads the tap, so the
    // first hit comes one frame after the press.
    ASSERT_EQ(target->hits.size(), 1u) << "both guns hit; the second is held back by the cool-down";
    const CannonHit& h = target->hits[0];
    EXPECT_EQ(h.pProjectile, c);
    EXPECT_EQ(h.bOwnedByHero, 1);
    EXPECT_EQ(h.bFlag, 0);
    EXPECT_EQ(h.trailing, 0);
    EXPECT_FLOAT_EQ(h.value, 0.0f) << "level 1";
    EXPECT_TRUE(h.bResult);
    EXPECT_NEAR(h.at.z, 560.0f, 5.0f) << "the sphere's near side";
    EXPECT_NEAR(c->lasers.guns[0].visibleEnd.z, 560.0f, 5.0f) << "the drawn beam stops at the hit";
    // Held: the next hit comes once 0.5 s have passed.
    int frames = 0;
    while (target->hits.size() == 1u && frames < 60) {
        Frame(c, false, true);
        frames++;
    }
    EXPECT_EQ(target->hits.size(), 2u);
    // 0.5 s at 60 Hz is 30 frames; one frame either way allows for rounding in the summed time
    // steps.
    EXPECT_NEAR(frames, 30, 1);
    // Damage by level, one frame each with the cool-down run out.
    for (auto [level, damage] : {std::pair{1, 0.0f}, std::pair{2, 1.0f}, std::pair{3, 2.0f}}) {
        // The level is set by hand and UpdateEndPos called directly, so no charge step can change
        // it before the rays are cast. The first gun's hit starts the cool-down again, which is
        // why two guns still give one hit.
        c->lasers.hitCoolDown = 0.0f;
        c->lasers.powerState = level;
        target->hits.clear();
        c->lasers.UpdateEndPos();
        ASSERT_EQ(target->hits.size(), 1u) << level;
        EXPECT_FLOAT_EQ(target->hits[0].value, damage) << level;
        EXPECT_TRUE(c->lasers.bHit);
        EXPECT_EQ(c->lasers.pLastHit, target);
    }
}

TEST_F(MortarCannonTest, HealthBelowOneIsTakenAsOne) {
    for (const char* lines : {"maxHealth = 0\n", "maxHealth = -3\n"}) {
        SCOPED_TRACE(lines);
        MortarCannonDescriptor* type = Type(lines);
        EXPECT_EQ(type->maxHealth, 1);
        MortarCannon* c = Make("", type);
        Mount(c);
        EXPECT_EQ(c->GetHealth(), 1);
        // A share of health taken over a maximum of 0 would be 0 / 0, which is not finite.
        EXPECT_TRUE(std::isfinite(c->pMeter->value));
        KnockMessage knock;
        c->Message(&knock);
        EXPECT_EQ(c->GetState(), MortarCannon::STATE_DEATH);
        maker.Clear();
    }
}

} // namespace
