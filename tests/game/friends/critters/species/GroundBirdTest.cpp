// Ground birds: only a bird on the ground (or landing) is startled, a
// startled bird goes to its perch when the field has a path and to the sky
// when not, it stays up while the hero is near, and a hop's end is where
// it returns after its next flight.
#include "SpeciesWorld.h"

#include "game/friends/critters/CritterMessages.h"
#include "game/friends/critters/species/CSGroundBird.h"

namespace {

class GroundBirds : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        Floor(0.0f);
        type = Type<CSCritterFieldGroundBirdDescriptor>(
            "minimumScale = 1\nmaximumScale = 1\nbReactToHero = true\nreactionActivateDistance = 1\n" +
            Block("movementSettingsFly", 6) + Block("movementSettingsFlyPanic", 8) +
            Block("movementSettingsFlyReturn", 6) + Block("movementSettingsJump", 2) +
            "movementSettingsJump.jumpDistance = 1\nmovementSettingsJump.jumpHeight = 0.3\n"
            "movementSettingsJump.jumpTurnAngle = 0.5\n");
        for (QEAnim*& a : type->pIdleAnims) {
            a = &idle; // a third of a second of idling
        }
    }
    CSCritterFieldGroundBird* Field(const std::string& lines) {
        auto* f = Place<CSCritterFieldGroundBird>(type, QEVector(0, 300, 0), QEVector(1200, 600, 1200), lines);
        f->Resolve();
        f->Update(); // the floor is sampled
        return f;
    }
    static CSGroundBird* Bird(CSCritterField* f, int i) { return static_cast<CSGroundBird*>(f->GetCritter(i)); }
    // The bird put on the ground at a point, idling.
    static void Ground(CSGroundBird* b, const QEVector3& at) {
        b->SetPosition(at);
        b->groundPosition = at;
        b->SetState(CSGroundBird::STATE_IDLE_GROUND);
    }

    CSCritterFieldGroundBirdDescriptor* type = nullptr;
    QEAnim idle = MakeClip("idle02");
    HeroStandIn hero{QEVector(0, 0, 900)};
};

const char* const kPerches = "embeddedWaypoints {\n  waypoint = 400 500 400\n}\n";

TEST_F(GroundBirds, OnlyTheGroundedAreStartledAndThePathDecidesWhereTheyGo) {
    CritterSystem_SetHero(&hero);
    struct Case {
        std::string lines;
        int flight;
    } cases[] = {{"critterCount = 3\n", CSGroundBird::STATE_FLYING_TO_SKY},
                 {std::string("critterCount = 3\n") + kPerches, CSGroundBird::STATE_FLYING_TO_PERCH}};
    for (const Case& c : cases) {
        auto* f = Field(c.lines);
        CSGroundBird* grounded = Bird(f, 0);
        CSGroundBird* perched = Bird(f, 1);
        Ground(grounded, QEVector(0, 0, 0));
        Ground(perched, QEVector(0, 0, 0));
        perched->SetState(CSGroundBird::STATE_IDLE_PERCH);
        perched->stateEndTime = 1000.0f;
        f->Update();
        EXPECT_EQ(grounded->GetState(), CSGroundBird::STATE_IDLE_GROUND) << "the hero is far";
        hero.m.SetTranslation(QEVector(30, 0, 0));
        f->Update();
        EXPECT_EQ(grounded->GetState(), c.flight);
        EXPECT_EQ(perched->GetState(), CSGroundBird::STATE_IDLE_PERCH) << "a perched bird is not startled";
        hero.m.SetTranslation(QEVector(0, 0, 900));
    }
    // Three birds on one perch point share it.
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(Bird(fields.back(), i)->perchPosition.x, 400.0f, 1e-3f);
    }
}

TEST_F(GroundBirds, ABirdInTheSkyStaysUpWhileTheHeroIsNear) {
    CritterSystem_SetHero(&hero);
    auto* f = Field("critterCount = 1\n");
    CSGroundBird* b = Bird(f, 0);
    b->SetState(CSGroundBird::STATE_FLYING_SKY);
    b->stateEndTime = b->timer; // its time up there is over
    hero.m.SetTranslation(*b->GetPosition());
    for (int frame = 0; frame < 240; frame++) {
        hero.m.SetTranslation(*b->GetPosition()); // the hero keeps by it
        f->Update();
        ASSERT_EQ(b->GetState(), CSGroundBird::STATE_FLYING_SKY) << "frame " << frame;
    }
    hero.m.SetTranslation(QEVector(0, 0, 5000));
    f->Update();
    EXPECT_EQ(b->GetState(), CSGroundBird::STATE_FLYING_TO_GROUND) << "safe again: it comes down";
    EXPECT_NEAR(b->movement.target.x, b->groundPosition.x, 1e-3f);
    EXPECT_NEAR(b->movement.target.z, b->groundPosition.z, 1e-3f);
}

TEST_F(GroundBirds, ALandingKeepsTheHopsEndForTheNextReturn) {
    auto* f = Field("critterCount = 1\n");
    CSGroundBird* b = Bird(f, 0);
    Ground(b, QEVector(0, 0, 0));
    b->SetState(CSGroundBird::STATE_GROUND_JUMP);
    const QEVector3 hopEnd = b->groundPosition;
    EXPECT_GT((hopEnd - QEVector(0, 0, 0)).Magnitude(), 50.0f) << "the hop goes somewhere";
    ASSERT_GE(RunUntil(f, 300, [&] { return b->GetState() == CSGroundBird::STATE_IDLE_GROUND; }), 0);
    EXPECT_NEAR(b->GetPosition()->y, 0.0f, 1.0f) << "landed on the floor";
    EXPECT_NEAR(b->matrix.m[0], 1.0f, 1e-5f) << "no rotation after landing";
    EXPECT_NEAR(b->matrix.m[10], 1.0f, 1e-5f);
    b->Fly();
    ASSERT_EQ(b->GetState(), CSGroundBird::STATE_FLYING_TO_SKY);
    b->SetState(CSGroundBird::STATE_FLYING_TO_GROUND);
    EXPECT_NEAR(b->movement.target.x, hopEnd.x, 1e-3f) << "it returns to the hop's end";
    EXPECT_NEAR(b->movement.target.z, hopEnd.z, 1e-3f);
}

// An enemy announcing itself by a grounded bird startles it as the hero
// does; one announced gone no longer keeps it up.
TEST_F(GroundBirds, AnAnnouncedEnemyStartlesAGroundedBird) {
    type->bReactToMessagingObstacles = true;
    type->bReactToOtherCritters = true; // obstacles, not the hero, keep it up
    // The enemy follows the bird a frame behind, and a fleeing bird covers
    // hundreds of units a frame: it counts as near anywhere in the field.
    type->reactionActivateDistance = 2000.0f;
    auto* f = Field("critterCount = 1\n");
    CSGroundBird* b = Bird(f, 0);
    Ground(b, QEVector(0, 0, 0));
    HeroStandIn enemy(QEVector(10, 0, 0));
    CSObstacleMSG there;
    there.pObstacle = &enemy;
    there.bPresent = true;
    f->Message(&there);
    ASSERT_EQ(f->GetCollision()->GetMessageObstacleCount(), 1);
    f->Update();
    EXPECT_EQ(b->GetState(), CSGroundBird::STATE_FLYING_TO_SKY);
    b->SetState(CSGroundBird::STATE_FLYING_SKY);
    b->stateEndTime = b->timer;
    for (int frame = 0; frame < 30; frame++) {
        enemy.m.SetTranslation(*b->GetPosition()); // it keeps under the bird
        f->Update();
        ASSERT_EQ(b->GetState(), CSGroundBird::STATE_FLYING_SKY) << "frame " << frame;
    }
    CSObstacleMSG gone;
    gone.pObstacle = &enemy;
    gone.bPresent = false;
    f->Message(&gone);
    f->Update();
    EXPECT_EQ(b->GetState(), CSGroundBird::STATE_FLYING_TO_GROUND);
}

} // namespace
