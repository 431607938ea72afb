// The swimmers: a hero outside the liquid is left alone, a swimmer out of
// every volume sinks, the sighting's difficulty roll, fire ignored, and
// the two melees (the lava one steering at the hero, the underwater one
// lunging by whole steps and striking on every event).
#include <gtest/gtest.h>

#include <cmath>

#include "framework/support/PondDouble.h"
#include "game/enemies/LandEnemyRig.h"
#include "game/enemies/land/LavaVorrUnderLava.h"
#include "game/flow/messages/EventMessage.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The standing hero who is, or is not, in the liquid.
class WadingHero : public StandingHero {
public:
    // Answers from bIn at the moment of the call, so a test can move the hero in or out of the
    // liquid between cases without moving him.
    bool IsInWater() override { return bIn; }
    bool bIn = true;
};

// One row per kind of swimmer, so one test body can run over both. Swimmer() hands each one back
// as a LavaVorr_UnderLava, so create has to make that class or one derived from it.
struct Species {
    const char* name;
    QEPropDescriptor* (*createType)();
    QEProp* (*create)(QEPropDescriptor*);
};
// The order matters: the later tests take the lava swimmer by index 0 and the underwater one by
// index 1, and cast the latter to Vorrath_UnderWater.
const Species kSwimmers[] = {
    {"lava swimmer", LavaVorr_UnderLava_CreateDescriptor, LavaVorr_UnderLava_Create},
    {"underwater swimmer", Vorrath_UnderWater_CreateDescriptor, Vorrath_UnderWater_Create},
};

class Swimmers : public LandEnemyRig {
protected:
    // The wading hero takes over the hero interface after the rig's own set-up, and its pProp is
    // the same victim that the attack manager knows, so the hero who is sighted and the one who is
    // struck are one prop.
    void SetUp() override {
        LandEnemyRig::SetUp();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
        wader.pProp = &victim;
        gb.pHeroInterface = &wader;
    }
    // The caller's lines follow the alert clip in the type's text, while "at" belongs to the
    // single placed enemy.
    LavaVorr_UnderLava* Swimmer(const Species& s, const std::string& lines = "", const char* at = "pos = 0 0 0\n") {
        return LandPlace<LavaVorr_UnderLava>(LandType("baseAlertAnim = idle02\n" + lines, s.createType), at,
                                             s.create);
    }
    WadingHero wader;
};

TEST_F(Swimmers, AHeroOutsideTheLiquidIsNeverAttacked) {
    // Both the swimmer at the origin and the hero 600 away are well inside this pond, so only
    // wader.bIn differs between the two passes.
    Pond lava(V(0, 0, 0), 6000.0f);
    const QEVector3 hero = V(0, 0, -600);
    for (const Species& s : kSwimmers) {
        for (bool bIn : {true, false}) {
            wader.bIn = bIn;
            LavaVorr_UnderLava* idle = Swimmer(s);
            idle->SetState(Enemy::STATE_IDLE, true);
            // With no cooldown left, the single IdleUpdate below is enough to decide whether the
            // hero is noticed.
            idle->noticeCooldown = 0.0f;
            Offer(idle, hero);
            idle->IdleUpdate();
            // Leaving the idle is all that is asked here, since the difficulty roll may send a
            // sighting either to the alert or straight to the attack.
            EXPECT_EQ(idle->GetState() != Enemy::STATE_IDLE, bIn) << s.name << (bIn ? " in" : " out");

            LavaVorr_UnderLava* alert = Swimmer(s);
            alert->SetState(Enemy::STATE_ALERT, true);
            // Ends on the first change of state, so the check sees where the alert led and not
            // what followed it.
            Fight(alert, hero, 2.0f, [&] { return alert->GetState() != Enemy::STATE_ALERT; });
            EXPECT_EQ(alert->GetState(), bIn ? Enemy::STATE_ATTACK : Enemy::STATE_IDLE) << s.name;

            LavaVorr_UnderLava* chase = Swimmer(s);
            Offer(chase, hero);
            chase->SetState(Enemy::STATE_ATTACK, true);
            chase->SetLandSubState(LandEnemy::Attack_Chase, true);
            EXPECT_EQ(chase->moveMode, CHARACTER_MOVE_TARGET_3D) << s.name << ": it swims straight at the target";
            // A tenth of a second is enough for the chase to be given up when the hero is out;
            // with him in, the swimmer must still be attacking at the end of it.
            Fight(chase, hero, 0.1f, [&] { return chase->GetState() != Enemy::STATE_ATTACK; });
            EXPECT_EQ(chase->GetState(), bIn ? Enemy::STATE_ATTACK : Enemy::STATE_PATROL) << s.name;
        }
    }
}

TEST_F(Swimmers, OutOfEveryVolumeItStopsAndSinksAtAHundred) {
    Pond lava(V(0, 500, 0), 400.0f);
    wader.bIn = false; // no sighting to swim after
    const struct {
        const char* what;
        const char* at;
        // Sinking at 100 units a second for 0.5 s gives 50; a floating swimmer stays at its
        // height.
        float drop; // over half a second
    } cases[] = {
        {"inside the volume: it floats", "pos = 0 500 0\n", 0.0f},
        {"outside it", "pos = 2000 500 0\n", 50.0f},
    };
    for (const Species& s : kSwimmers) {
        for (const auto& c : cases) {
            // These three values are set only to be overruled: the checks below want a radius of
            // 150, not 40, an offset of 0, not 50, and no gravity instead of -980. Left in force,
            // the gravity would also spoil the steady sinking speed.
            LavaVorr_UnderLava* e = Swimmer(s, "charaColRadius = 40\ncharaColOffsetY = 50\nmovementGravity = -980\n",
                                            c.at);
            const float y = e->GetPos().y;
            Play(e, 0.5f);
            // The first frames are spent settling (outside, two frames).
            EXPECT_NEAR(y - e->GetPos().y, c.drop, 4.0f) << s.name << ", " << c.what;
            EXPECT_FLOAT_EQ(e->movement.velocity.y, c.drop > 0.0f ? -100.0f : 0.0f) << s.name << ", " << c.what;
            EXPECT_FLOAT_EQ(e->GetDescriptor()->collisionRadius, 150.0f) << s.name << ": the type's radius replaced";
            EXPECT_FLOAT_EQ(e->GetDescriptor()->colObjDesc.radius, 150.0f) << s.name;
            EXPECT_FLOAT_EQ(e->GetDescriptor()->collisionOffsetY, 0.0f) << s.name;
            EXPECT_FLOAT_EQ(e->GetDescriptor()->movementDesc.gravity, 0.0f) << s.name;
        }
    }
}

// At difficulty d the roll sends a sighting straight to the attack for the
// draws of 0..1000 from 1000 x min(1, 1.5 - d) up.
TEST_F(Swimmers, TheSightingGoesStraightToTheAttackByTheDifficulty) {
    Pond lava(V(0, 0, 0), 6000.0f);
    const struct {
        // The share of sightings that attack at once. At 0.75 the threshold is 1000 x 0.75 = 750,
        // which leaves a quarter of the draws; at 1.0 it is 500, which leaves half. At 0.5 and
        // below, the min holds it at 1000, so practically none are left.
        float dda;
        float attacks;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.25f}, {1.0f, 0.5f}};
    for (const auto& c : cases) {
        GetGameData()->header.dda.value[GameDDA::DDA_INGAME] = c.dda;
        // A fixed seed gives the same draws on every run. Over 400 rolls at one half the share has
        // a standard deviation of 0.025, so the 0.06 allowed below is a little over two of them.
        QERand_SetSeed(5);
        LavaVorr_UnderLava* e = Swimmer(kSwimmers[0]);
        int attacks = 0;
        const int n = 400;
        for (int i = 0; i < n; i++) {
            // Back to idle with the cooldown cleared, so that each pass is one fresh sighting and
            // one roll.
            e->SetState(Enemy::STATE_IDLE, true);
            e->noticeCooldown = 0.0f;
            Offer(e, V(0, 0, -300));
            e->IdleUpdate();
            ASSERT_TRUE(e->GetState() == Enemy::STATE_ALERT || e->GetState() == Enemy::STATE_ATTACK);
            attacks += e->GetState() == Enemy::STATE_ATTACK ? 1 : 0;
        }
        EXPECT_NEAR(attacks / (float)n, c.attacks, 0.06f) << "difficulty " << c.dda;
    }
}

TEST_F(Swimmers, FireHasNoEffect) {
    Pond lava(V(0, 0, 0), 6000.0f);
    for (const Species& s : kSwimmers) {
        LavaVorr_UnderLava* e = Swimmer(s);
        const int health = e->health;
        EventMessage::SendTo(e, 230, &boomerang);
        EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE) << s.name;
        EXPECT_EQ(e->health, health) << s.name;
    }
    // The control case: the same message does burn an ordinary land enemy, so the swimmers'
    // unchanged state is their own doing and not a message without effect.
    LandEnemy* grunt = LandPlace(LandType());
    EventMessage::SendTo(grunt, 230, &boomerang);
    EXPECT_EQ(grunt->GetState(), Enemy::STATE_BURNT) << "a ground enemy burns";
}

// The lava swimmer's lunge keeps heading for where the hero is now; the
// underwater one's moves a whole lunge step each update in the window.
TEST_F(Swimmers, TheMeleesLunge) {
    Pond lava(V(0, 0, 0), 6000.0f);
    LavaVorr_UnderLava* lavaOne = Swimmer(kSwimmers[0], kFistPattern);
    Offer(lavaOne, V(0, 0, -300));
    lavaOne->SetState(Enemy::STATE_ATTACK, true);
    lavaOne->SetLandSubState(LandEnemy::Attack_Melee, true);
    // The hero is moved after the melee has begun. An aim kept from the start would still point
    // along -z; the present one is (300, 400, 0) / 500 = (0.6, 0.8, 0), which at a speed of 50
    // gives (30, 40, 0).
    victimMatrix.SetTranslation(V(300, 400, 0));
    lavaOne->Attack_MeleeUpdate();
    const QEVector3 v = lavaOne->movement.velocity.ToVector3();
    EXPECT_NEAR(v.x, 30.0f, 0.01f) << "toward the hero's present place at 50";
    EXPECT_NEAR(v.y, 40.0f, 0.01f);
    EXPECT_NEAR(v.z, 0.0f, 0.01f);

    Vorrath_UnderWater* water = (Vorrath_UnderWater*)Swimmer(kSwimmers[1], kFistPattern);
    // So far off that the lunge cannot reach him, and its full step can be measured.
    Offer(water, V(0, 0, -3000));
    water->SetState(Enemy::STATE_ATTACK, true);
    water->SetLandSubState(LandEnemy::Attack_Melee, true);
    const float step = water->GetDescriptor()->attackPatternMelee.lungeSpeed;
    float fastest = 0.0f;
    for (int i = 0; i < 40 && water->GetLandSubState() == LandEnemy::Attack_Melee; i++) {
        const QEVector3 at = water->GetPos();
        Offer(water, V(0, 0, -3000));
        water->Update();
        // The largest move of any update is kept, because those outside the lunge window do not
        // cover a whole step.
        fastest = std::fmax(fastest, std::sqrt((water->GetPos() - at).MagSquared()));
    }
    // The ground enemy's lunge moves step x dt a frame (5 units here).
    EXPECT_NEAR(fastest, step, 0.1f * step) << "the pattern's speed taken as a step a frame";
}

TEST_F(Swimmers, TheUnderwaterMeleeStrikesOnEveryEventAndKeepsLunging) {
    Pond lava(V(0, 0, 0), 6000.0f);
    Vorrath_UnderWater* e = (Vorrath_UnderWater*)Swimmer(kSwimmers[1], kFistPattern);
    const QEVector3 hero = V(0, 60, -70);
    Offer(e, hero);
    e->SetState(Enemy::STATE_ATTACK, true);
    e->SetLandSubState(LandEnemy::Attack_Melee, true);
    int eventFrames = 0;
    for (int i = 0; i < 60 && e->GetLandSubState() == LandEnemy::Attack_Melee; i++) {
        // Sampled before the update, since that update may end the melee and with it the loop.
        eventFrames += e->GetAnimScript()->CheckEvent(LandEnemyDescriptor::EVENT_ATTACK) ? 1 : 0;
        // The hero follows the lunge, so the fist stays in reach.
        Offer(e, e->GetPos() + V(0, 60, -70));
        e->Update();
    }
    // With a single event frame, a melee that strikes only once would pass the next check too; two
    // or more tell them apart.
    EXPECT_GE(eventFrames, 2);
    EXPECT_EQ((int)victim.hurts.size(), eventFrames) << "a blow each update of the event";
    EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_Idle) << "back to the attack idle as the clip ends";
    // The cooldown is full again, so the next attack is not chosen at once.
    EXPECT_FLOAT_EQ(e->noticeCooldown, e->GetDescriptor()->attackDelay);
}

} // namespace
