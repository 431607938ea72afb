// The zombie frill under the ground, rising and summoned; its pool; and
// the shooters' hand-over to pooled enemies and back.
#include <gtest/gtest.h>

#include <cstring>

#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/troopers/ShooterRoom.h"

namespace {

// Supplies the two creation functions that the fixture hands to the room, one for the type and one
// for the placed zombie.
typedef PXPropExCreationRow<ZombieFrillDescriptor, ZombieFrill> ZombieRow;

struct AnyMessage : QEMessage {
    explicit AnyMessage(int messageId) {
        // Clears base and body together, so the id can only be set afterwards.
        memset((void*)this, 0, sizeof(*this));
        id = messageId;
    }
    u8 body[256];
};

// Fixture that places zombies in the shooters' room and can put them into a pool without a level
// file behind it.
class Zombies : public ShooterRoom {
protected:
    // The default placement starts under the ground. The type is made on the first call and shared
    // by later ones, so zombies placed in one test have the same descriptor and a maxHealth of 3.
    ZombieFrill* Zombie(const std::string& placement = "pos = 0 0 0\nbOutOfGround = true\n") {
        if (!zombieType) {
            zombieType = LandType("zombieAriseAnim = land\nmaxHealth = 3\n", ZombieRow::CreateDescriptor);
        }
        return LandPlace<ZombieFrill>(zombieType, placement, ZombieRow::CreateProp);
    }
    // The hero offered at a flat distance down the room (-z), for seconds.
    float Watch(ZombieFrill* z, float distance, float seconds) {
        // The stop condition is never true, so the whole time is played even if the zombie changes
        // its stage on the way.
        return Fight(z, V(0, 0, -distance), seconds, [] { return false; });
    }
    // A pool of the zombies given, as its creator would have made them.
    void Fill(ZombieFrillPool* pool, std::vector<ZombieFrill*> zombies) {
        pool->pDescriptor = nullptr;
        pool->Init();
        // The pool's creator points straight into this vector, so it must stay unchanged while the
        // pool is in use. A second Fill would pull the array from under the first pool.
        slots.assign(zombies.begin(), zombies.end());
        pool->creator.count = (int)slots.size();
        pool->creator.ppProps = slots.data();
        // Resolve comes after the list is in place, since this is where the pool takes over its
        // zombies: they are disabled afterwards and createCount matches the list.
        pool->Resolve();
    }
    // Takes the borrowed array away before Deinit, as the array belongs to the fixture's vector
    // and not to the pool.
    void Empty(ZombieFrillPool* pool) {
        pool->creator.count = 0;
        pool->creator.ppProps = nullptr;
        pool->Deinit();
    }
    bool OnDeadList(QEProp* p) { return camera.OnDeadList(p); }

    LandEnemyDescriptor* zombieType = nullptr;
    std::vector<QEProp*> slots;
};

// Follows the stages in order, from UNDER_GROUND through RISING to UP. While it is down the zombie
// has no collision and is on the camera's dead list; it leaves that list as it starts to rise.
TEST_F(Zombies, UnderGroundItHidesWhileTheHeroIsNearAndRisesWhenHeIsFartherInRange) {
    ZombieFrill* z = Zombie();
    EXPECT_TRUE(z->IsUnderGround());
    EXPECT_FALSE(z->IsCollisionEnabled());
    EXPECT_TRUE(OnDeadList(z));
    // Two full seconds at 100, closer than the 150 limit. At 400, below, the same span is enough
    // for it to start rising.
    Watch(z, 100.0f, 2.0f);
    EXPECT_EQ(z->stage, ZombieFrill::UNDER_GROUND) << "within 150 it stays down";
    EXPECT_NE(z->GetState(), Enemy::STATE_ALERT);
    EXPECT_FALSE(z->IsCollisionEnabled());
    Fight(z, V(0, 0, -400), 2.0f, [&] { return z->stage != ZombieFrill::UNDER_GROUND; });
    EXPECT_EQ(z->stage, ZombieFrill::RISING);
    EXPECT_FALSE(OnDeadList(z));
    Fight(z, V(0, 0, -400), 3.0f, [&] { return z->stage == ZombieFrill::UP; });
    EXPECT_EQ(z->stage, ZombieFrill::UP);
    // A zombie placed on the ground is up from the start.
    ZombieFrill* plain = Zombie("pos = 0 0 0\n");
    EXPECT_FALSE(plain->IsUnderGround());
    EXPECT_TRUE(plain->IsCollisionEnabled());
}

TEST_F(Zombies, ASummonedOneRisesOnlyAfterActionOnAndAtOnceWhenTheHeroIsFar) {
    ZombieFrill* z = Zombie("pos = 0 0 0\nbOutOfGround = true\nbSummonZombie = true\n");
    // At 400 an ordinary buried zombie rises within two seconds, so three seconds without a change
    // show that this one waits for its order.
    Watch(z, 400.0f, 3.0f);
    EXPECT_EQ(z->stage, ZombieFrill::UNDER_GROUND);
    AnyMessage summon(ZombieFrill::MSG_ACTION_ON);
    // State and stage are checked with no frame in between, so the rise has to begin inside the
    // message call.
    z->Message(&summon);
    EXPECT_EQ(z->GetState(), Enemy::STATE_ALERT);
    EXPECT_EQ(z->stage, ZombieFrill::RISING);

    // Summoned with the hero close: it waits until he moves away.
    ZombieFrill* near = Zombie("pos = 0 0 0\nbOutOfGround = true\nbSummonZombie = true\n");
    Watch(near, 100.0f, 0.5f);
    near->Message(&summon);
    // The order is remembered in bSummoned. That is why moving the hero away is enough below, with
    // no second message.
    EXPECT_TRUE(near->bSummoned);
    EXPECT_EQ(near->stage, ZombieFrill::UNDER_GROUND);
    Fight(near, V(0, 0, -400), 3.0f, [&] { return near->stage != ZombieFrill::UNDER_GROUND; });
    EXPECT_EQ(near->stage, ZombieFrill::RISING);
}

// A crate over the zombie: counts the shatter orders it gets.
class Crate : public Victim {
public:
    // Only counts, and the crate stays where it is, so the same two crates can be broken again on
    // later frames.
    void Message(QEMessage* m) override { shattered += m->id == ZombieFrill::MSG_SHATTER ? 1 : 0; }
    int shattered = 0;
};

TEST_F(Zombies, ARisingZombieBreaksOneBreakableAFrame) {
    ZombieFrill* z = Zombie();
    QEPropDescriptor breakable = {};
    // The search mask is the one difference between crates and rock, so it alone must decide what
    // gets broken.
    breakable.searchMask = PROP_Shatterable;
    QEPropDescriptor solid = {};
    // Two crates and a rock inside the zombie's reach (1.75 x its radius).
    Crate crates[2];
    Crate rock;
    QEVector3 at[3] = {V(0, 30, 0), V(5, 30, 5), V(-5, 30, 0)};
    QECollisionInfo infos[3] = {};
    QECollisionManager* m = QECollision_GetManager(0);
    ASSERT_NE(m, nullptr);
    Crate* props[3] = {&crates[0], &crates[1], &rock};
    // The collision info ties each sphere back to its prop. The first two props get the breakable
    // descriptor and the third, the rock, gets the plain one.
    for (int i = 0; i < 3; i++) {
        props[i]->pDescriptor = i < 2 ? &breakable : &solid;
        infos[i].prop = props[i];
        m->AddSphere(&at[i], 20.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &infos[i], 0);
    }
    m->Update();
    Watch(z, 100.0f, 0.5f);
    EXPECT_EQ(crates[0].shattered + crates[1].shattered, 0) << "nothing breaks while it stays down";
    int frames = 0;
    for (; frames < 200 && z->stage != ZombieFrill::UP; frames++) {
        const int before = crates[0].shattered + crates[1].shattered;
        // Read before the frame is played, so the frame in which the rise begins is not judged,
        // while the one in which it ends still is.
        const bool bWasRising = z->stage == ZombieFrill::RISING;
        // Half a frame's time makes Fight play a single frame, so the count can be compared frame
        // by frame.
        Fight(z, V(0, 0, -400), gUpdateTimeDelta * 0.5f, [] { return false; });
        if (bWasRising) {
            // Both crates are in reach the whole time, so a rise of exactly one shows that the
            // limit is per frame and not a lack of targets.
            EXPECT_EQ(crates[0].shattered + crates[1].shattered, before + 1) << "frame " << frames;
        }
    }
    EXPECT_EQ(z->stage, ZombieFrill::UP);
    EXPECT_GT(crates[0].shattered + crates[1].shattered, 1);
    EXPECT_EQ(rock.shattered, 0) << "only breakables are broken";
    const int up = crates[0].shattered + crates[1].shattered;
    Fight(z, V(0, 0, -400), 0.5f, [] { return false; });
    EXPECT_EQ(crates[0].shattered + crates[1].shattered, up) << "once up it breaks nothing";
}

TEST_F(Zombies, UnderGroundHitsAndAimsDoNothingButARisingOneIsATarget) {
    ZombieFrill* z = Zombie();
    Watch(z, 100.0f, 0.5f);
    const int health = z->health;
    // Three throws against a maxHealth of 3: damage that got through would show in the health
    // compared below.
    for (int i = 0; i < 3; i++) {
        Throw(z);
    }
    AnyMessage fire(230);
    z->Message(&fire);
    EXPECT_EQ(z->health, health);
    EXPECT_TRUE(z->IsUnderGround());
    TargetRequestMsg request;
    z->Message(&request);
    EXPECT_EQ(request.answers.added, 0) << "nothing to lock on to under the ground";

    Fight(z, V(0, 0, -400), 2.0f, [&] { return z->stage == ZombieFrill::RISING; });
    ASSERT_EQ(z->stage, ZombieFrill::RISING);
    // A new request starts with no answers, so the count of 1 comes from the rising zombie alone.
    TargetRequestMsg rising;
    z->Message(&rising);
    EXPECT_EQ(rising.answers.added, 1) << "a rising zombie can be aimed at";
}

TEST_F(Zombies, APoolOfThreeServesThreeAndAZombieStandsForOneShooterOnly) {
    ZombieFrillPool pool;
    std::vector<ZombieFrill*> zs = {Zombie(), Zombie(), Zombie()};
    Fill(&pool, zs);
    EXPECT_EQ(pool.createCount, 3);
    for (ZombieFrill* z : zs) {
        EXPECT_TRUE(z->IsDisabled());
    }
    WeaponShooterBox* b = Box(4);
    for (int i = 0; i < 3; i++) {
        // The pool hands out its zombies in list order, so the i-th spawn has to fill the i-th
        // slot.
        EXPECT_TRUE(pool.Spawn(V(100.0f * i, 0, 0), V(0, 0, 0), b->GetShooter(i), 5)) << i;
        EXPECT_EQ(zs[i]->shooter, b->GetShooter(i));
        EXPECT_FALSE(zs[i]->IsDisabled());
        // The group number is in the low 24 bits of the mask; the upper 8 are left out of the
        // comparison.
        EXPECT_EQ(zs[i]->groupMask & 0xFFFFFFu, 5u);
        EXPECT_FALSE(zs[i]->bOutOfGround) << "an ordinary land enemy from its first hand-over";
        EXPECT_EQ(zs[i]->stage, ZombieFrill::UP);
    }
    // With three zombies all in use, a fourth shooter is turned away. Asking a busy zombie
    // directly fails as well, and it keeps the shooter it already has.
    EXPECT_FALSE(pool.Spawn(V(0, 0, 0), V(0, 0, 0), b->GetShooter(3), 5));
    EXPECT_FALSE(zs[0]->ChangeFromShooter(V(0, 0, 0), V(0, 0, 0), b->GetShooter(3)));
    EXPECT_EQ(zs[0]->shooter, b->GetShooter(0));

    // Its death hands the place back: the shooter is dead, waiting to return.
    b->GetShooter(0)->SetState(WeaponShooter::PretendToBeEnemy);
    zs[0]->SetState(Enemy::STATE_DEATH, true);
    // Forces the zombie out of its death state. After that the shooter is Dead, the link is null
    // and the slot can be used again.
    zs[0]->SetState(Enemy::STATE_NONE, true);
    EXPECT_EQ(b->GetShooter(0)->GetState(), WeaponShooter::Dead);
    EXPECT_EQ(zs[0]->shooter, nullptr);
    EXPECT_TRUE(pool.Spawn(V(0, 0, 0), V(0, 0, 0), b->GetShooter(3), 5)) << "free again";
    Empty(&pool);
}

// The hero walks up to a box of each kind; only a lying group keeps its
// place, and a pool of the other kind than the box type names is none.
TEST_F(Zombies, ShootersNearTheHeroHandOverUnlessLyingOrThePoolIsTheWrongKind) {
    ZombieFrillPool pool;
    Fill(&pool, {Zombie(), Zombie(), Zombie()});
    // A trooper pool with nothing in it; it is here to be offered to a box whose type asks for
    // zombies.
    FutureFrillPool troopers;
    troopers.pDescriptor = nullptr;
    troopers.Init();
    struct Case {
        const char* typeLines;
        const char* boxLines;
        // In the fourth and fifth rows the pool's kind and the type's zombie key disagree. In the
        // last the change distance is 0, which turns the hand-over off.
        QEProp* pool;
        bool bHandsOver;
    } cases[] = {
        {"changeToEnemyMag = 500\nzombie = true\n", "shooterType = 0\n", &pool, true},
        {"changeToEnemyMag = 500\nzombie = true\n", "shooterType = 1\n", &pool, true},
        {"changeToEnemyMag = 500\nzombie = true\n", "shooterType = 2\n", &pool, false},
        {"changeToEnemyMag = 500\n", "shooterType = 0\n", &pool, false},            // a zombie pool, not troopers
        {"changeToEnemyMag = 500\nzombie = true\n", "shooterType = 0\n", &troopers, false},
        {"changeToEnemyMag = 0\nzombie = true\n", "shooterType = 0\n", &pool, false},
    };
    for (const Case& c : cases) {
        // Frees the zombie that an earlier row may have taken, so that each row starts with the
        // full pool.
        pool.Reset();
        WeaponShooterBox* b = Box(1, c.boxLines, BoxType(c.typeLines));
        b->pool.pProp = c.pool;
        // The hero is 300 from the shooter at the origin, inside the change distance of 500.
        HeroAt(V(300, 0, 0));
        Run(1.0f, [&] { return b->GetShooter(0)->GetState() == WeaponShooter::PretendToBeEnemy; });
        EXPECT_EQ(b->GetShooter(0)->GetState() == WeaponShooter::PretendToBeEnemy, c.bHandsOver)
            << c.typeLines << c.boxLines;
        if (c.bHandsOver) {
            EXPECT_EQ(pool.GetZombie(0)->shooter, b->GetShooter(0));
            // The zombie must appear where the shooter stood, at x = 0, and not near the hero.
            EXPECT_FLOAT_EQ(pool.GetZombie(0)->GetPos().x, 0.0f);
            EXPECT_TRUE(b->GetShooter(0)->IsAlive()) << "pretending is not dead";
            EXPECT_EQ(b->GetAliveCount(), 1);
        }
        Clear();
    }
    troopers.Deinit();
    Empty(&pool);
}

// Calls the hook directly in place of a trooper's death. The shooter must end in the same Dead
// state that a zombie's death leaves it in.
TEST_F(Zombies, APooledTrooperReturnsItsShooterThroughTheEnemiesHook) {
    WeaponShooterBox* b = Box(1);
    b->GetShooter(0)->SetState(WeaponShooter::PretendToBeEnemy);
    ASSERT_NE(gEnemyServices.ShooterExitSwappedState, nullptr);
    gEnemyServices.ShooterExitSwappedState(b->GetShooter(0));
    EXPECT_EQ(b->GetShooter(0)->GetState(), WeaponShooter::Dead);
}

} // namespace
