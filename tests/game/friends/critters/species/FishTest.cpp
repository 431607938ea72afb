// Fish: without a shoal every fish may panic; in a shoal the followers
// start about the leader (50 to 150 units, flattened), copy its block
// while it flees and never panic themselves.
#include "SpeciesWorld.h"

#include "framework/PXMath.h"
#include "game/friends/critters/species/CSFish.h"

namespace {

// Builds small schools of fish and checks where they start and how they react to a hero brought
// close to them. School places the field with or without a shoal, and fish 0 is the leader when
// there is one. The panic tests run one update before registering the hero, then move him and
// update again, reading the states after each frame. Followers are judged by the settings block
// they point to, as their state stays the same while the leader flees.
class Fish : public CritterWorld {
protected:
    CSCritterFieldFish* School(bool bFlock, int count) {
        // The floor lies far below the field, which reaches only a few hundred units around the
        // origin.
        Floor(-1000.0f);
        auto* d = Type<CSCritterFieldFishDescriptor>(
            "bSampleGround = false\nminimumScale = 1\nmaximumScale = 1\nbReactToHero = true\n"
            "reactionActivateDistance = 1\nreactionMovementDistance = 3\n" +
            Block("movementSettingsSwim", 1) + Block("movementSettingsSwimFast", 4));
        auto* f = Place<CSCritterFieldFish>(d, QEVector(0, 0, 0), QEVector(1500, 600, 1500),
                                            "critterCount = " + std::to_string(count) + "\n" +
                                                (bFlock ? "bFlock = true\n" : ""));
        f->Resolve();
        return f;
    }
    static CSFish* At(CSCritterField* f, int i) { return static_cast<CSFish*>(f->GetCritter(i)); }
};

TEST_F(Fish, FollowersStartAboutTheLeaderFlattened) {
    auto* f = School(true, 12);
    const QEVector3 leader = *At(f, 0)->GetPosition();
    EXPECT_EQ(At(f, 0)->GetState(), CSFish::STATE_LEADER_SWIM);
    for (int i = 1; i < 12; i++) {
        CSFish* fish = At(f, i);
        EXPECT_EQ(fish->GetState(), CSFish::STATE_FOLLOW_SWIM);
        const QEVector3 o = *fish->GetPosition() - leader;
        EXPECT_NEAR(o.x, fish->shoalOffset.x, 1e-3f);
        EXPECT_NEAR(o.z, fish->shoalOffset.z, 1e-3f);
        // Dividing the height by 0.6 undoes the flattening, so the distance can be held against
        // the plain 50 to 150 range. An offset of 150 straight up is stored as 90, which is also
        // the height limit checked below.
        const float unflattened = std::sqrt(o.x * o.x + o.z * o.z + (o.y / 0.6f) * (o.y / 0.6f));
        EXPECT_GE(unflattened, 50.0f - 1e-2f) << "fish " << i;
        EXPECT_LE(unflattened, 150.0f + 1e-2f);
        EXPECT_LE(std::fabs(o.y), 90.0f + 1e-3f);
        EXPECT_GT(PXMath_GetDirection(&fish->matrix).Dot(Normalise(-o)), 0.999f) << "facing the leader";
    }
}

TEST_F(Fish, WithoutAShoalEveryFishPanics) {
    auto* f = School(false, 4);
    f->Update();
    HeroStandIn hero(QEVector(0, 0, 0));
    CritterSystem_SetHero(&hero);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(At(f, i)->GetState(), CSFish::STATE_LEADER_SWIM);
        // Moved to each fish in turn, 10 units off; the check just before shows that this fish was
        // still calm until then.
        hero.m.SetTranslation(*At(f, i)->GetPosition() + QEVector(10, 0, 0));
        f->Update();
        EXPECT_EQ(At(f, i)->GetState(), CSFish::STATE_LEADER_PANIC) << "fish " << i;
    }
}

TEST_F(Fish, FollowersCopyTheFleeingLeaderAndNeverPanic) {
    auto* f = School(true, 5);
    f->Update();
    auto* d = static_cast<CSCritterFieldFishDescriptor*>(f->GetDescriptor());
    // Beside fish 3, a follower, to show that closeness to the hero alone does not set it off.
    HeroStandIn hero(*At(f, 3)->GetPosition() + QEVector(5, 0, 0));
    CritterSystem_SetHero(&hero);
    f->Update();
    EXPECT_EQ(At(f, 3)->GetState(), CSFish::STATE_FOLLOW_SWIM) << "a follower by the hero does not panic";
    hero.m.SetTranslation(*At(f, 0)->GetPosition() + QEVector(5, 0, 0));
    f->Update();
    ASSERT_EQ(At(f, 0)->GetState(), CSFish::STATE_LEADER_PANIC);
    for (int i = 1; i < 5; i++) {
        // Compares addresses, so the follower must use the type's fast block itself and not merely
        // equal values.
        EXPECT_EQ(At(f, i)->movement.GetSettings(), &d->movementSettingsSwimFast) << "fish " << i;
        EXPECT_EQ(At(f, i)->GetState(), CSFish::STATE_FOLLOW_SWIM);
    }
    hero.m.SetTranslation(QEVector(0, 0, 9000));
    // With the hero 9000 units away the leader needs some frames to calm down, at most 600 here.
    ASSERT_GE(RunUntil(f, 600, [&] { return At(f, 0)->GetState() == CSFish::STATE_LEADER_SWIM; }), 0);
    // One more frame, so that the followers have had an update since the leader went back to
    // swimming.
    f->Update();
    for (int i = 1; i < 5; i++) {
        EXPECT_EQ(At(f, i)->movement.GetSettings(), &d->movementSettingsSwim) << "back with the leader";
    }
    // The two blocks share the jitter speed drawn for the type.
    EXPECT_EQ(d->movementSettingsSwim.jitterSpeed.x, d->movementSettingsSwimFast.jitterSpeed.x);
    EXPECT_GE(d->movementSettingsSwim.jitterSpeed.x, 1.5f);
    EXPECT_LE(d->movementSettingsSwim.jitterSpeed.x, 3.0f);
}

} // namespace
