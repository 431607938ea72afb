// The walkers: a compy's creeping (the delay after a scare, stopping 160
// to 300 short, one hero step turning it, a creep point outside the box,
// a hero outside the box), turns skipped within 0.1 radians, a generic
// walker's panic, and a tumbleweed that heeds weapons only.
#include "SpeciesWorld.h"

#include "framework/PXMath.h"
#include "game/friends/critters/species/CSCompy.h"
#include "game/friends/critters/species/CSGeneric.h"
#include "game/friends/critters/species/CSTumbleWeed.h"

namespace {

// Settings shared by every walker type. The scale is fixed at 1 and both reactions are on, so a
// type that ignores the hero does so by its own code and not by its settings.
const std::string kReact = "minimumScale = 1\nmaximumScale = 1\nbReactToHero = true\nbReactToWeapons = true\n"
                           "reactionActivateDistance = 0.5\nreactionMovementDistance = 3\n";

class Walkers : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        Floor(0.0f);
        // Until a test moves him he is 5000 units out along z, far outside the 1200 unit boxes
        // used here.
        CritterSystem_SetHero(&hero);
    }
    CSCritterFieldCompy* Compies(int count) {
        auto* d = Type<CSCritterFieldCompyDescriptor>(
            kReact + Block("movementSettingsWalk", 1) + Block("movementSettingsCreepToward", 1) +
            Block("movementSettingsRun", 3) + Block("movementSettingsTurn", 1) +
            Block("movementSettingsTurnInstantly", 1) + Block("movementSettingsTurnOnTheSpot", 1));
        // All idle slots share the fixture's clip, so it does not matter which idle a compy picks.
        for (QEAnim*& a : d->pIdleAnims) {
            a = &idle;
        }
        auto* f = Place<CSCritterFieldCompy>(d, QEVector(0, 0, 0), QEVector(1200, 400, 1200),
                                             "critterCount = " + std::to_string(count) + "\n");
        f->Resolve();
        f->Update(); // the floor is sampled
        return f;
    }
    // The compy idling at a point facing -z, the hero still (two frames at
    // one place) at another.
    void Still(CSCompy* c, const QEVector3& at, const QEVector3& heroAt) {
        c->matrix.SetIdentity();
        c->SetPosition(at);
        c->SetState(CSCompy::STATE_IDLE);
        // Cleared after SetState, because leaving a run or a creep starts a delay of 2.5 to 5
        // seconds. In the other order a reused compy could be left waiting and would not creep.
        c->creepDelay = 0.0f;
        hero.m.SetTranslation(heroAt);
    }

    HeroStandIn hero{QEVector(0, 0, 5000)};
    QEAnim idle = MakeClip("idle01");
};

TEST_F(Walkers, ACompyCreepsTowardAStillHeroAndStopsShort) {
    auto* f = Compies(1);
    auto* c = static_cast<CSCompy*>(f->GetCritter(0));
    // The stopping distance varies from one creep to the next, so the range is checked over twenty
    // of them.
    for (int round = 0; round < 20; round++) {
        Still(c, QEVector(-400, 0, 0), QEVector(400, 0, 0));
        // The first frame sees the hero arrive at his new place, the second sees him still there;
        // only then does he count as standing still.
        f->Update();
        f->Update();
        // The compy faces -z and the hero is toward +x, so it may have to turn first. A turn whose
        // next state is the creep counts as creeping.
        ASSERT_TRUE(c->GetState() == CSCompy::STATE_CREEP_TOWARD ||
                    (c->GetState() == CSCompy::STATE_TURN && c->GetNextState() == CSCompy::STATE_CREEP_TOWARD))
            << "round " << round;
        // Measured from the hero to the creep point. On the line between them, 160 to 300 short of
        // x 400 is a target between x 100 and 240.
        const float shortOf = (c->movement.target - QEVector(400, 0, 0)).Magnitude();
        EXPECT_GE(shortOf, 160.0f - 1e-2f);
        EXPECT_LE(shortOf, 300.0f + 1e-2f);
    }
    // The hero takes one step: the creeping compy turns away at once.
    ASSERT_GE(RunUntil(f, 60, [&] { return c->GetState() == CSCompy::STATE_CREEP_TOWARD; }), 0);
    // Ten units are enough to count as a step.
    hero.m.SetTranslation(QEVector(410, 0, 0));
    f->Update();
    EXPECT_TRUE(c->GetState() == CSCompy::STATE_WALK ||
                (c->GetState() == CSCompy::STATE_TURN && c->GetNextState() == CSCompy::STATE_WALK));
    EXPECT_GE(c->creepDelay, 2.5f - 1e-4f) << "leaving the creep starts the delay";
    EXPECT_LE(c->creepDelay, 5.0f);
}

TEST_F(Walkers, ACompyDoesNotCreepRightAfterAScare) {
    auto* f = Compies(1);
    auto* c = static_cast<CSCompy*>(f->GetCritter(0));
    Still(c, QEVector(-400, 0, 0), QEVector(400, 0, 0));
    c->SetState(CSCompy::STATE_RUN);
    // Leaving the run is what starts the delay, so it is read straight after this change and
    // before a frame can reduce it.
    c->SetState(CSCompy::STATE_IDLE); // the run ends
    const float delay = c->creepDelay;
    EXPECT_GE(delay, 2.5f);
    EXPECT_LE(delay, 5.0f);
    c->SetPosition(QEVector(-400, 0, 0));
    // With its target at its own place, the compy has nowhere left to go from the run.
    c->movement.target = QEVector(-400, 0, 0);
    // Frames finished before the one that starts the creep: if that happens in the third Update,
    // this stays 2. The tolerance of 2.5 frames at the end covers the difference.
    int frames = 0;
    for (; frames < 400; frames++) {
        f->Update();
        if (c->GetState() == CSCompy::STATE_TURN || c->GetState() == CSCompy::STATE_CREEP_TOWARD) {
            if (c->GetNextState() == CSCompy::STATE_CREEP_TOWARD || c->GetState() == CSCompy::STATE_CREEP_TOWARD) {
                break;
            }
        }
        // While it may not creep it idles or wanders; keep it idling.
        if (c->GetState() != CSCompy::STATE_IDLE) {
            // Going back to idle from a walk must leave the delay running, or the creep would come
            // later than the delay read above.
            c->SetState(CSCompy::STATE_IDLE);
        }
    }
    EXPECT_NEAR(frames * kDt, delay, 2.5f * kDt) << "it creeps once the delay has run out";
}

TEST_F(Walkers, ACompyCreepsOnlyForAHeroInsideItsBoxToAPointInsideIt) {
    auto* f = Compies(1);
    auto* c = static_cast<CSCompy*>(f->GetCritter(0));
    // The hero outside the box never draws it.
    Still(c, QEVector(400, 0, 0), QEVector(900, 0, 0));
    for (int frame = 0; frame < 30; frame++) {
        f->Update();
        // The next state is checked as well, so a turn that would lead into a creep is caught
        // before the creep begins.
        EXPECT_NE(c->GetNextState(), CSCompy::STATE_CREEP_TOWARD) << "frame " << frame;
        EXPECT_NE(c->GetState(), CSCompy::STATE_CREEP_TOWARD);
    }
    // A compy outside the box with the hero by its rim: the creep point
    // would lie outside, so it walks to a random point instead.
    Still(c, QEVector(1000, 0, 0), QEVector(550, 0, 0));
    // Any creep point between them would be 160 to 300 short of the hero at 550, so between x 710
    // and 850, while the box ends at 600.
    f->Update();
    f->Update();
    ASSERT_TRUE(c->GetState() == CSCompy::STATE_WALK ||
                (c->GetState() == CSCompy::STATE_TURN && c->GetNextState() == CSCompy::STATE_WALK));
    EXPECT_TRUE(f->IsWithin(c->movement.target)) << "a random point of the field";
}

TEST_F(Walkers, ACompyAtItsCreepPointFacesTheHeroAndCreepsAwayWhenHeMoves) {
    auto* f = Compies(1);
    auto* c = static_cast<CSCompy*>(f->GetCritter(0));
    Still(c, QEVector(-400, 0, 0), QEVector(400, 0, 0));
    ASSERT_GE(RunUntil(f, 600, [&] { return c->GetState() == CSCompy::STATE_CREEP_IDLE; }), 0);
    const QEVector3 fwd = PXMath_GetDirection(&c->matrix);
    // A dot product above 0.99 means within about 8 degrees of the hero.
    EXPECT_GT(fwd.Dot(Normalise(QEVector(400, 0, 0) - *c->GetPosition())), 0.99f) << "it faces the hero";
    for (int frame = 0; frame < 60; frame++) {
        f->Update();
        ASSERT_EQ(c->GetState(), CSCompy::STATE_CREEP_IDLE) << "idles while the hero stands";
    }
    // The step is toward the compy, and it still leaves: it is the move that counts, not its
    // direction.
    hero.m.SetTranslation(QEVector(390, 0, 0));
    f->Update();
    EXPECT_TRUE(c->GetState() == CSCompy::STATE_CREEP_AWAY ||
                (c->GetState() == CSCompy::STATE_TURN && c->GetNextState() == CSCompy::STATE_CREEP_AWAY));
    // The target must be further from the hero's new place than the compy is now, so a sideways
    // walk that ends nearer him fails.
    EXPECT_GT((c->movement.target - QEVector(390, 0, 0)).Magnitude(),
              (*c->GetPosition() - QEVector(390, 0, 0)).Magnitude())
        << "away from the hero";
}

TEST_F(Walkers, ATurnWithinATenthOfARadianIsSkipped) {
    auto* f = Compies(1);
    auto* c = static_cast<CSCompy*>(f->GetCritter(0));
    // The names are all alike, so the clips can be told apart only by address, which is what the
    // last check compares.
    QEAnim walk = MakeClip("walk"), one = MakeClip("walk"), other = MakeClip("walk");
    auto* d = static_cast<CSCritterFieldCompyDescriptor*>(f->GetDescriptor());
    d->pWalkAnim = &walk;
    d->pTurnAnims[0] = &one;
    d->pTurnAnims[1] = &other;
    struct Case {
        // The sign picks the turn clip: 0.3 uses slot 0 and -1.5 uses slot 1, while 0.09 either
        // way is under the limit and needs none.
        float angle; // of the target off the facing (-z), toward +x
        bool bSkipped;
        QEAnim* anim;
    } cases[] = {{0.0f, true, &walk},   {0.09f, true, &walk},   {-0.09f, true, &walk},
                 {0.3f, false, &one}, {-1.5f, false, &other}};
    for (const Case& k : cases) {
        c->matrix.SetIdentity();
        c->SetPosition(QEVector(0, 0, 0));
        // The movement keeps a position of its own, so it is set along with the compy's.
        c->movement.SetPosition(QEVector(0, 0, 0));
        c->SetState(CSCompy::STATE_IDLE);
        // Cleared so that a clip from the row before cannot pass for one started by this turn.
        c->animScript.current.anim = nullptr;
        // 300 units off at the given angle from -z: 0 gives (0, 0, -300) and 0.3 gives about
        // (88.7, 0, -286.6).
        const QEVector3 target = QEVector(300.0f * std::sin(k.angle), 0.0f, -300.0f * std::cos(k.angle));
        c->TurnToDirection(CSCompy::STATE_WALK, &d->movementSettingsTurn, target);
        EXPECT_EQ(c->GetState(), k.bSkipped ? CSCompy::STATE_WALK : CSCompy::STATE_TURN) << k.angle;
        EXPECT_EQ(c->movement.target.x, target.x) << "the turn's target stays the walk's";
        // The settings in use show which movement is running: the walk's after a skipped turn, the
        // turn's otherwise.
        EXPECT_EQ(c->movement.settings, k.bSkipped ? &d->movementSettingsWalk : &d->movementSettingsTurn);
        EXPECT_EQ(c->animScript.GetCurrentAnim(), k.anim) << "the walk at once, or a turn clip by the side";
    }
}

TEST_F(Walkers, AGenericWalkerPanicsAndATumbleweedHeedsOnlyWeapons) {
    auto* g = Type<CSCritterFieldGenericDescriptor>(kReact + Block("movementSettingsWalk", 1) +
                                                    Block("movementSettingsRun", 3) +
                                                    Block("movementSettingsTurn", 1) +
                                                    Block("movementSettingsTurnInstantly", 1));
    auto* t = Type<CSCritterFieldTumbleWeedDescriptor>(kReact + Block("movementSettingsRoll", 1) +
                                                       Block("movementSettingsTurn", 1) +
                                                       Block("movementSettingsTurnInstantly", 1));
    auto* walkers = Place<CSCritterFieldGeneric>(g, QEVector(0, 0, 0), QEVector(1200, 400, 1200), "critterCount = 1\n");
    auto* weeds = Place<CSCritterFieldTumbleWeed>(t, QEVector(0, 0, 0), QEVector(1200, 400, 1200), "critterCount = 1\n");
    walkers->Resolve();
    weeds->Resolve();
    walkers->Update();
    weeds->Update();
    auto* w = static_cast<CSGeneric*>(walkers->GetCritter(0));
    auto* tw = static_cast<CSTumbleWeed*>(weeds->GetCritter(0));
    // A panic may begin with a turn, so a turn whose next state is the panic counts too.
    const auto panicking = [](int state, int next, int panic, int turn) {
        return state == panic || (state == turn && next == panic);
    };
    // The hero walks into both.
    for (int frame = 0; frame < 30; frame++) {
        // Moved before every frame, so he stays on the tumbleweed as it rolls.
        hero.m.SetTranslation(*tw->GetPosition());
        weeds->Update();
        ASSERT_FALSE(panicking(tw->GetState(), tw->nextState, CSTumbleWeed::STATE_RUN_PANIC, CSTumbleWeed::STATE_TURN))
            << "frame " << frame;
    }
    // Placed 20 units to one side, he is close enough to scare the walker within one frame.
    hero.m.SetTranslation(*w->GetPosition() + QEVector(20, 0, 0));
    walkers->Update();
    EXPECT_TRUE(panicking(w->GetState(), w->nextState, CSGeneric::STATE_RUN_PANIC, CSGeneric::STATE_TURN));
    // A weapon thrown through the tumbleweed.
    hero.m.SetTranslation(QEVector(0, 0, 5000));
    const int slot = CritterSystem_EnableWeapon(1, 30.0f);
    ASSERT_GE(slot, 0);
    // Put on the tumbleweed with the hero far away, so the weapon is the only thing left to react
    // to.
    CritterSystem_SetWeaponPosition(slot, *tw->GetPosition());
    weeds->Update();
    EXPECT_TRUE(panicking(tw->GetState(), tw->nextState, CSTumbleWeed::STATE_RUN_PANIC, CSTumbleWeed::STATE_TURN));
    // The slot belongs to the critter system and not to this test, so it is given back.
    CritterSystem_DisableWeapon(slot);
}

} // namespace
