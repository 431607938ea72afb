// The wall-climbing ground enemy: which walls it takes, a boomerang that
// knocks it off unhurt, no fall death, and a wall that ends under it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/LandEnemyRig.h"
#include "game/enemies/land/Vorrith.h"

namespace {

// Puts the climbing enemy into its wall states without a real wall and checks what takes it in and
// out of them. Climber builds it on the floor, Touch writes one contact into its collision
// results, and EnemyPostUpdate decides on the climb from that contact. The order is fixed: patrol
// state, contact, post update, and only then a forced wall sub-state. The fall test needs none of
// this and simply updates an enemy dropped from 1500.
QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

class Vorriths : public LandEnemyRig {
protected:
    Vorrith* Climber(bool bAttackWall, const std::string& lines = "") {
        Vorrith* e = LandPlace<Vorrith>(LandType(lines, Vorrith_CreateDescriptor),
                                        bAttackWall ? "pos = 0 0 0\nAttackWall = true\n" : "pos = 0 0 0\n",
                                        Vorrith_Create);
        FallToFloor(e);
        return e;
    }
    // One wall contact ahead of it, as its mover would have stored it.
    static void Touch(Vorrith* e, const QEVector3& normal, u32 flags, QECollisionInfo* on) {
        QECollisionResult r = {};
        r.pos = e->GetPos() + V(0, 40, -40);
        r.normal = normal;
        r.collisionFlags = flags;
        r.info = on;
        // The first slot is overwritten and the count set to 1, so earlier contacts drop out. The
        // results array must already exist, which the first test asserts.
        e->collision.wall.results[0] = r;
        e->collision.wall.count = 1;
    }
};

// The later rows each change one condition of the first, which climbs. The limit on the normal's y
// lies between 0.19, still taken, and 0.2, refused.
TEST_F(Vorriths, OnlyAnUprightStaticWallOfTheClimbableFlagIsTaken) {
    Victim crate;
    QECollisionInfo onCrate;
    onCrate.prop = &crate;
    const struct {
        const char* what;
        bool bAttackWall;
        QEVector3 normal;
        u32 flags;
        QECollisionInfo* on;
        bool bClimbs;
    } cases[] = {
        {"a climbable wall", true, V(0, 0, 1), 0x1, nullptr, true},
        {"not marked AttackWall", false, V(0, 0, 1), 0x1, nullptr, false},
        {"without the flag", true, V(0, 0, 1), 0x2, nullptr, false},
        {"a slope (|n.y| 0.2)", true, V(0, 0.2f, 0.9798f), 0x1, nullptr, false},
        {"nearly upright (|n.y| 0.19)", true, V(0, 0.19f, 0.9818f), 0x1, nullptr, true},
        {"a prop's face", true, V(0, 0, 1), 0x1, &onCrate, false},
    };
    for (const auto& c : cases) {
        Vorrith* e = Climber(c.bAttackWall);
        ASSERT_TRUE(e->collision.wall.results);
        e->SetState(Enemy::STATE_PATROL, true);
        Touch(e, c.normal, c.flags, c.on);
        // Called directly and not through Update, so what it reads is the contact just written by
        // hand.
        e->EnemyPostUpdate();
        EXPECT_EQ(e->GetState() == Enemy::STATE_OTHER, c.bClimbs) << c.what;
        if (c.bClimbs) {
            EXPECT_EQ(e->GetLandSubState(), Vorrith::AttachToWall) << c.what;
            // The contact is 40 up and 40 ahead. For the normal (0, 0, 1) the distance is 40 and
            // the offset 75; for the tilted one it is |7.6 - 39.27| = 31.67, so 66.67.
            const float plane = std::fabs(V(0, 40, -40).Dot(c.normal));
            EXPECT_NEAR(e->wallOffset, plane + 35.0f, 0.5f) << c.what << ": the wall plane's distance plus 35";
        }
    }
}

TEST_F(Vorriths, AThrowKnocksItOffTheWallUnhurtButHurtsItOnTheGround) {
    const struct {
        const char* what;
        int subState;
        int after;
    } cases[] = {
        {"turning onto the wall", Vorrith::AttachToWall, Vorrith::JumpLand},
        {"climbing", Vorrith::ClimbWall, Vorrith::JumpFromWall},
        {"punching at the top", Vorrith::AttackWall, Vorrith::JumpFromWall},
    };
    for (const auto& c : cases) {
        Vorrith* e = Climber(true);
        e->SetState(Enemy::STATE_PATROL, true);
        Touch(e, V(0, 0, 1), 0x1, nullptr);
        e->EnemyPostUpdate();
        ASSERT_EQ(e->GetState(), Enemy::STATE_OTHER);
        // Forced only after a real attach, so what the attach stores, such as wallOffset, is there
        // for the later sub-states too.
        e->SetLandSubState(c.subState, true);
        // Taken just before the throw, so nothing earlier can pass for its damage.
        const int health = e->health;
        Throw(e);
        EXPECT_EQ(e->GetLandSubState(), c.after) << c.what;
        EXPECT_EQ(e->health, health) << c.what << ": no damage on the wall";
    }
    // The counter-case: the same throw at an enemy with no wall contact, whose type gives damage
    // values, has to cost health.
    Vorrith* ground = Climber(true, "abilityDamage = none 10 20 30\n");
    const int health = ground->health;
    Throw(ground);
    EXPECT_LT(ground->health, health) << "on the ground a throw hurts as for any enemy";
}

// Both enemies fall from the same height under the same limit. The unmarked one has to die, which
// proves the fall deadly and gives the climber's survival a meaning.
TEST_F(Vorriths, AClimberNeverDiesOfAFall) {
    const struct {
        const char* placement;
        bool bDies;
    } cases[] = {{"pos = 0 1500 0\nAttackWall = true\n", false}, {"pos = 0 1500 80\n", true}};
    for (const auto& c : cases) {
        Vorrith* e = LandPlace<Vorrith>(LandType("fallDeathHeight = -100\n", Vorrith_CreateDescriptor), c.placement,
                                        Vorrith_Create);
        bool bDied = false;
        for (int i = 0; i < 600 && !bDied; i++) {
            e->Update();
            bDied = e->GetState() == Enemy::STATE_DEATH;
        }
        EXPECT_EQ(bDied, c.bDies) << c.placement;
        // The limit belongs to the type and not to the one enemy, so it has to read -100 again
        // once the fall is over.
        EXPECT_FLOAT_EQ(e->GetDescriptor()->fallDeathHeight, -100.0f) << "the type's value restored";
    }
}

// Climbing with nothing in reach (the wall has ended): it lets go rather
// than rising for ever with its collision off.
TEST_F(Vorriths, AWallThatEndsLetsTheClimberGo) {
    Vorrith* e = Climber(true);
    e->SetState(Enemy::STATE_PATROL, true);
    Touch(e, V(0, 0, 1), 0x1, nullptr);
    e->EnemyPostUpdate();
    ASSERT_EQ(e->GetState(), Enemy::STATE_OTHER);
    e->SetLandSubState(Vorrith::ClimbWall, true);
    const float y = e->GetPos().y;
    // The position is kept in the movement and in the matrix; both are moved, or the two would
    // disagree during the update.
    e->movement.position.y = e->pLocalToWorld->Translation3()->y = y + 400.0f; // in the air above it all
    e->Update();
    // Checked after a single update: it must let go at once, with its collision back on for the
    // fall.
    EXPECT_EQ(e->GetLandSubState(), Vorrith::JumpFromWall);
    EXPECT_TRUE(e->IsCollisionEnabled());
    // Leaves as soon as the enemy is out of STATE_OTHER. The 300 updates bound a fall that never
    // lands, which the next check reports.
    for (int i = 0; i < 300 && e->GetState() == Enemy::STATE_OTHER; i++) {
        e->Update();
    }
    EXPECT_NE(e->GetState(), Enemy::STATE_OTHER) << "landed and back to the ground's states";
    EXPECT_FLOAT_EQ(e->movement.rotation.x, 0.0f) << "upright again";
}

} // namespace
