// The future levels' species: the rock-throwing lizard (its throw and its
// punch, what stops a throw, the difficulty roll, its spheres and the
// camera's item), the robot crab (blocks, taser damage, its explosion and
// rider, its entries) and the skink (the bat's block and burning, the tail
// and the flights, smoke and fire, the pause after a swing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PropFlags.h"
#include "game/actors/PropCreator.h"
#include "game/camera/PXCameraMessages.h"
#include "game/effects/particles/FireParticles.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/future/FutureRedaDariru.h"
#include "game/enemies/future/FutureSkink.h"
#include "game/enemies/future/FutureSpeciesRig.h"
#include "game/enemies/future/RoboCrab.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

// The negative gravity pulls a released rock down, which is why the tests judge a throw by its
// flat speed.
const char* const kRockType = "[RedaDariruRock]\nspeedXZ = 600\ngravity = -980\nlifeTime = 5\n";
const char* const kTaserType = "[TaserBolt]\nspeedXZ = 900\nlifeTime = 2\n";
// Same speed and life as the taser bolt, so a different result on the crab comes from the type
// alone.
const char* const kOtherType = "[Fireball]\nspeedXZ = 900\nlifeTime = 2\n";

// Leaves out y, so a rock that merely falls reads close to 0 while a thrown one shows its flight
// speed.
float FlatSpeed(const Projectile* p) { return std::sqrt(p->velocity.x * p->velocity.x + p->velocity.z * p->velocity.z); }

// ---------------------------------------------------------------- lizard

class Lizards : public FutureRig {
protected:
    // extra is appended to the standard lines and so lands in the same [lizard] section. The rocks
    // are put in by hand according to what the type read: one huge rock, two small ones, or none.
    FutureRedaDariru* Lizard(const std::string& extra = "") {
        FutureRedaDariruDescriptor* d =
            TypeOf<FutureRedaDariruDescriptor, FutureRedaDariru>(std::string(kLizardLines) + extra);
        FutureRedaDariru* l = PlaceOf<FutureRedaDariruDescriptor, FutureRedaDariru>(d, "pos = 0 0 0\n");
        // The rocks the chunk would make for it (no scene here).
        if (d->bThrows && d->hugeRockDescriptor) {
            // The small slots stay empty here, so a lizard with a huge rock has nothing to fall
            // back on.
            l->pHugeRock = Bolt(&rockType, kRockType);
        } else if (d->bThrows) {
            // Both calls pass rockType: the first may build the type, the second reuses it, and
            // the two rocks are separate projectiles.
            l->pRocks[0] = Bolt(&rockType, kRockType);
            l->pRocks[1] = Bolt(&rockType, kRockType);
        }
        // Reset runs once the rocks are in their slots. feet is read after the landing because
        // Hero() measures from it; with several lizards in one test it belongs to the newest.
        l->Reset();
        FallToFloor(l);
        feet = l->GetPos();
        return l;
    }
    // In Alert_Throw with the hero ahead, on screen.
    void StartThrow(FutureRedaDariru* l) {
        // The offer comes first so that the lizard has a target when the states are entered.
        // SetSubState then replaces the sub-state that entering Alert chose. The rock is picked on
        // entry, so pCurrentRock can be checked before a frame has run.
        Offer(l, Hero());
        l->SetState(Enemy::STATE_ALERT, true);
        l->SetSubState(FutureRedaDariru::Alert_Throw, true);
    }
    // Ahead means negative z. The default 300 is inside both the 1500 attack range and the 400
    // melee range.
    QEVector3 Hero(float distance = 300.0f) { return feet + V(0, 0, -distance); }
    // Frames until the held rock has been picked up (at most two seconds).
    void UntilHeld(FutureRedaDariru* l) {
        // The rockPickup event comes four frames into the clip, about 0.13 seconds, so two seconds
        // is ample. The ASSERT below leaves just this helper; the calling test carries on after a
        // failure.
        Fight(l, 2.0f, Hero(), [&] { return l->bHoldingRock; });
        ASSERT_TRUE(l->bHoldingRock);
    }
    ProjectileDescriptor* rockType = nullptr;
    QEVector3 feet = V(0, 0, 0);
};

// Checks what the type takes from its text and what it fills in by itself. The first type gives
// few keys, so most values here are defaults; the second overrides some of them.
TEST_F(Lizards, TheTypeReadsItsKeysPointsAndDefaults) {
    FutureRedaDariruDescriptor* d =
        TypeOf<FutureRedaDariruDescriptor, FutureRedaDariru>(std::string(kLizardLines) + "refPtBody = nowhere\n");
    for (int i = 0; i < FutureRedaDariruAnims::COUNT; i++) {
        EXPECT_NE(nullptr, d->animations.Get(i)) << FutureRedaDariruAnims::kKeys[i];
    }
    EXPECT_STREQ("melee2", d->animations.Get(FutureRedaDariruAnims::MELEE2)->name);
    // Six named points on the model; the body names one it lacks.
    EXPECT_EQ(6, d->refPointCount);
    // A point name that the model lacks gives index -1 and is left out of the count of six;
    // loading still succeeds.
    EXPECT_EQ(-1, d->refIndices[FutureRedaDariruDescriptor::REF_BODY]);
    EXPECT_GE(d->refIndices[FutureRedaDariruDescriptor::REF_RIGHT_FIST], 0);
    EXPECT_EQ(171, d->sndRuzezidirSpin);
    EXPECT_TRUE(d->bThrows);
    EXPECT_TRUE(d->bPunches);
    EXPECT_FLOAT_EQ(55.0f, d->walkSpeed);
    EXPECT_FLOAT_EQ(280.0f, d->runSpeed);
    EXPECT_FLOAT_EQ(55.0f, d->collisionRadius);
    // The collision radius also has to reach the collision object's description, since both must
    // describe the same body.
    EXPECT_FLOAT_EQ(55.0f, d->colObjDesc.radius);
    EXPECT_FLOAT_EQ(0.1f, d->hugeRockThrowProbability);
    EXPECT_EQ(nullptr, d->hugeRockDescriptor);
    EXPECT_NE(0u, d->searchMask & 0x800000u);

    // Naming a huge rock, setting colObjRadius and turning punches off must each replace its
    // default: the radius goes from 55 to 80.
    FutureRedaDariruDescriptor* huge = TypeOf<FutureRedaDariruDescriptor, FutureRedaDariru>(
        std::string(kLizardLines) + "hugeRockDescriptor = BigRock\ncolObjRadius = 80\nbPunches = false\n");
    EXPECT_STREQ("BigRock", huge->hugeRockDescriptor);
    EXPECT_FLOAT_EQ(80.0f, huge->collisionRadius);
    EXPECT_FALSE(huge->bPunches);
}

// Follows one rock through the whole throw: chosen on entry, carried idle in the fist, fired at
// the target, and the lizard back in Idle at the end.
TEST_F(Lizards, ItPicksUpARockAndThrowsItAtTheFrozenTarget) {
    FutureRedaDariru* l = Lizard();
    StartThrow(l);
    ASSERT_EQ(FutureRedaDariru::Alert_Throw, l->GetSubState());
    Projectile* rock = l->pCurrentRock;
    // With both rocks free, the first slot is taken.
    ASSERT_EQ(l->pRocks[0], (QEProp*)rock);
    UntilHeld(l);
    // Carried in the right fist.
    Frame(l, Hero());
    // Read after one more frame, so that the point and the rock have both been updated since the
    // pick-up. refPoints is indexed by the REF_ constant here, unlike meleeRefPoint, which holds
    // an index from refIndices.
    const QEVector3 fist = l->refPoints[FutureRedaDariruDescriptor::REF_RIGHT_FIST].position;
    EXPECT_NEAR(0.0f, (rock->GetPos() - fist).Magnitude(), 0.5f);
    EXPECT_EQ(PROJECTILE_IDLE, rock->state);
    Fight(l, 2.0f, Hero(), [&] { return rock->state == PROJECTILE_FIRE; });
    ASSERT_EQ(PROJECTILE_FIRE, rock->state);
    EXPECT_NEAR(Hero().z, l->throwTarget.z, 0.5f);
    // The hero stands 300 units down negative z, so a proper throw must have a clearly negative z
    // speed; a dropped rock would have almost none.
    EXPECT_LT(rock->velocity.z, -100.0f); // toward the hero
    Fight(l, 2.0f, Hero(), [&] { return l->GetState() != Enemy::STATE_ALERT; });
    EXPECT_EQ(Enemy::STATE_IDLE, l->GetState());
}

// The entry to Alert_Throw finds no rock, leaves pCurrentRock null, and the next frame goes to
// Idle. A probability of 0 makes the roll miss for certain and 1 makes it succeed, so in the
// second case the flight alone prevents the throw.
TEST_F(Lizards, AThrowWithoutAFreeRockEndsInIdleAtOnce) {
    const struct {
        const char* what;
        const char* lines;
        bool bRocksFlying;
    } cases[] = {
        {"a huge rock missing its roll", "hugeRockDescriptor = BigRock\nhugeRockThrowProbability = 0\n", false},
        {"a huge rock in flight", "hugeRockDescriptor = BigRock\nhugeRockThrowProbability = 1\n", true},
        {"both rocks in flight", "", true},
    };
    for (const auto& c : cases) {
        FutureRedaDariru* l = Lizard(c.lines);
        if (l->GetDescriptor()->hugeRockDescriptor) {
            EXPECT_EQ(nullptr, l->pRocks[0]) << c.what;
            EXPECT_EQ(nullptr, l->pRocks[1]) << c.what;
        }
        std::vector<Projectile*> rocks;
        // Collects whichever rocks this lizard has, skipping empty slots, and sends them flying
        // beforehand if the case asks for it.
        for (QEProp* r : {l->pHugeRock, l->pRocks[0], l->pRocks[1]}) {
            if (r) {
                rocks.push_back((Projectile*)r);
                if (c.bRocksFlying) {
                    ((Projectile*)r)->SetState(PROJECTILE_FIRE, true);
                }
            }
        }
        StartThrow(l);
        EXPECT_EQ(nullptr, l->pCurrentRock) << c.what;
        Frame(l, Hero());
        EXPECT_EQ(Enemy::STATE_IDLE, l->GetState()) << c.what;
        for (Projectile* r : rocks) {
            // The failed throw must leave the rocks as they were: flying ones fly on and unused
            // ones stay hidden.
            EXPECT_EQ(c.bRocksFlying ? PROJECTILE_FIRE : PROJECTILE_HIDE, r->state) << c.what;
        }
    }
}

// Being on screen matters at three moments: when the alert picks its next move, when the pick-up
// ends, and when the rock is released. The three parts take them in that order.
TEST_F(Lizards, OffScreenItNeverThrows) {
    // The alert decision at throwing range falls to Attack.
    FutureRedaDariru* l = Lizard();
    // Twenty entries into Alert, so that a choice which picks the throw only now and then would
    // still show up.
    for (int i = 0; i < 20; i++) {
        Offer(l, Hero());
        l->SetState(Enemy::STATE_ALERT, true);
        Fight(l, 1.0f, Hero(), [&] { return l->GetState() != Enemy::STATE_ALERT; }, false);
        EXPECT_EQ(Enemy::STATE_ATTACK, l->GetState());
    }

    // A finished pick-up goes to Idle; the rock only drops from the hand.
    FutureRedaDariru* picker = Lizard();
    StartThrow(picker);
    Projectile* rock = picker->pCurrentRock;
    // Off screen from the first frame, so the pick-up clip runs out and the throw clip is not
    // reached.
    Fight(picker, 2.0f, Hero(), [&] { return picker->GetState() != Enemy::STATE_ALERT; }, false);
    EXPECT_EQ(Enemy::STATE_IDLE, picker->GetState());
    EXPECT_LT(FlatSpeed(rock), 1.0f);

    // Gone off screen after the pick-up, the release does nothing.
    FutureRedaDariru* thrower = Lizard();
    StartThrow(thrower);
    Projectile* held = thrower->pCurrentRock;
    // bThrowing marks the start of the throw, and the release event follows four frames into that
    // clip. Going off screen between the two tests the check at the release itself.
    Fight(thrower, 2.0f, Hero(), [&] { return thrower->bThrowing; });
    ASSERT_TRUE(thrower->bThrowing);
    Fight(thrower, 2.0f, Hero(), [&] { return thrower->GetState() != Enemy::STATE_ALERT; }, false);
    EXPECT_LT(FlatSpeed(held), 1.0f);
}

// With throws off, an alert in range has Attack as its one way on, so twenty entries must all end
// there.
TEST_F(Lizards, WithoutThrowsTheAlertAlwaysAttacks) {
    FutureRedaDariru* l = Lizard("bThrows = false\n");
    EXPECT_EQ(nullptr, l->pRocks[0]);
    for (int i = 0; i < 20; i++) {
        Offer(l, Hero());
        l->SetState(Enemy::STATE_ALERT, true);
        Fight(l, 1.0f, Hero(), [&] { return l->GetState() != Enemy::STATE_ALERT; });
        EXPECT_EQ(Enemy::STATE_ATTACK, l->GetState());
    }
    // Beyond the attack range but inside remainAlertRange it idles on.
    Offer(l, Hero(2000.0f));
    // 2000 lies past startAttackRange (1500) but within remainAlertRange (2500), so the lizard
    // neither attacks nor gives up. The stop condition stays false, so the full three seconds run.
    l->SetState(Enemy::STATE_ALERT, true);
    Fight(l, 3.0f, Hero(2000.0f), [] { return false; });
    EXPECT_EQ(Enemy::STATE_ALERT, l->GetState());
    EXPECT_EQ(FutureRedaDariru::Alert_Alert, l->GetSubState());
}

// At 200 units the hero is inside the melee range of 400, so the attack goes to a punch without a
// long chase.
TEST_F(Lizards, ItPunchesWithAFistAndWithoutPunchesOnlyWaits) {
    FutureRedaDariru* l = Lizard();
    Offer(l, Hero(200.0f));
    l->SetState(Enemy::STATE_ATTACK, true);
    Fight(l, 2.0f, Hero(200.0f), [&] { return l->GetSubState() == FutureRedaDariru::Attack_Melee; });
    ASSERT_EQ(FutureRedaDariru::Attack_Melee, l->GetSubState());
    // Either fist may be picked, so the test accepts both; the value is an index into the model's
    // points.
    const int fist = l->meleeRefPoint;
    EXPECT_TRUE(fist == l->GetDescriptor()->refIndices[FutureRedaDariruDescriptor::REF_LEFT_FIST] ||
                fist == l->GetDescriptor()->refIndices[FutureRedaDariruDescriptor::REF_RIGHT_FIST]);
    // The arms stand aside for the swing.
    EXPECT_EQ(0, l->armCollision.enabled);
    // Fight stops on the frame of the first hurt, so the count of one says that a single frame
    // does not hit twice.
    Fight(l, 1.0f, Hero(200.0f), [&] { return !victim.hurts.empty(); });
    EXPECT_EQ(1u, victim.hurts.size());
    // The arm collision must come back when the melee sub-state ends, or the lizard would walk on
    // without it.
    Fight(l, 1.0f, Hero(200.0f), [&] { return l->GetSubState() != FutureRedaDariru::Attack_Melee; });
    EXPECT_EQ(1, l->armCollision.enabled);

    FutureRedaDariru* idle = Lizard("bPunches = false\n");
    // The victim is shared by both lizards, so the first one's hit has to be cleared before
    // counting again.
    victim.hurts.clear();
    Offer(idle, Hero(200.0f));
    idle->SetState(Enemy::STATE_ATTACK, true);
    bool bPunched = false;
    // The condition doubles as an observer: it notes a punch on each frame and returns false so
    // that the full two seconds run.
    Fight(idle, 2.0f, Hero(200.0f), [&] {
        bPunched = bPunched || idle->GetSubState() == FutureRedaDariru::Attack_Melee;
        return false;
    });
    EXPECT_FALSE(bPunched);
    EXPECT_TRUE(victim.hurts.empty());
    Offer(idle, Hero(200.0f));
    idle->SetState(Enemy::STATE_ATTACK, true);
    // Put into the wait directly, the lizard must still be there after three seconds, with the
    // hero in reach the whole time.
    idle->SetSubState(FutureRedaDariru::Attack_Wait, true);
    Fight(idle, 3.0f, Hero(200.0f), [&] { return idle->GetSubState() != FutureRedaDariru::Attack_Wait; });
    EXPECT_EQ(FutureRedaDariru::Attack_Wait, idle->GetSubState());
}

// Entering the flinch must let go of the rock at once; no frame runs between SetState and the
// checks.
TEST_F(Lizards, AHeldRockDropsOnAFlinch) {
    FutureRedaDariru* l = Lizard();
    StartThrow(l);
    Projectile* rock = l->pCurrentRock;
    UntilHeld(l);
    // The flinch takes its direction from this point, so it is set before the state is entered.
    l->knockBackSource = Hero();
    l->SetState(Enemy::STATE_FLINCH, true);
    EXPECT_FALSE(l->bHoldingRock);
    EXPECT_EQ(nullptr, l->pCurrentRock);
    // Falling from where it was, not thrown.
    EXPECT_EQ(PROJECTILE_FIRE, rock->state);
    EXPECT_LT(FlatSpeed(rock), 1.0f);
}

// Brackets the limit on time spent against a wall: 0.9 plus one frame is 0.93 and the chase goes
// on, while 1.1 is past it and the lizard returns to patrol.
TEST_F(Lizards, AChaseIntoAWallGivesUpForFiveSeconds) {
    const struct {
        float wall;
        int superState;
    } cases[] = {{0.9f, Enemy::STATE_ATTACK}, {1.1f, Enemy::STATE_PATROL}};
    for (const auto& c : cases) {
        FutureRedaDariru* l = Lizard();
        // 800 is beyond the melee range of 400 and inside the attack range, so the attack opens
        // with a chase.
        Offer(l, Hero(800.0f));
        l->SetState(Enemy::STATE_ATTACK, true);
        ASSERT_EQ(FutureRedaDariru::Attack_Chase, l->GetSubState());
        // Written directly, so that no real wall or second of running is needed.
        l->wallTime = c.wall;
        Frame(l, Hero(800.0f));
        EXPECT_EQ(c.superState, l->GetState()) << c.wall;
        if (c.superState == Enemy::STATE_PATROL) {
            // The tolerance of 0.05 allows for one frame of countdown, 0.033 seconds. The four
            // seconds that follow stay inside the five, so a return to alert there would be too
            // early.
            EXPECT_NEAR(5.0f, l->noticeCooldown, 0.05f);
            // No notice while it lasts, however near the hero.
            Fight(l, 4.0f, Hero(300.0f), [&] { return l->GetState() != Enemy::STATE_PATROL; });
            EXPECT_EQ(Enemy::STATE_PATROL, l->GetState());
        }
    }
}

// A radius of 0 gives the camera item no sphere, yet it must still be announced exactly once.
TEST_F(Lizards, TheCameraItemIsAnnouncedWithOrWithoutItsSphere) {
    for (float radius : {0.0f, 60.0f}) {
        FutureRedaDariru* l = Lizard("cameraColRadius = " + std::to_string(radius) + "\ncameraColOffset = 40\n");
        EXPECT_FLOAT_EQ(radius, l->GetDescriptor()->cameraColRadius);
        // Only the camera collides with its sphere: the item starts off.
        EXPECT_EQ(0, l->cameraCollision.enabled);
        // Cleared after the lizard is made, so that the count covers just the message sent below.
        camera.ids.clear();
        l->flags |= PROPFLAG_UPDATING;
        QEMessage on = {QEPROP_MSG_UPDATE_ON};
        l->Message(&on);
        ASSERT_EQ(1, (int)std::count(camera.ids.begin(), camera.ids.end(), (int)MSG_CAMERA_ADD_COLLISION_ITEM))
            << radius;
    }
}

// Rolls 4000 times per difficulty and counts how often Alert comes out. Up to 0.5 the outcome is
// certain; at 1.0 about half the rolls go there. For a chance of one half the expected count is
// 2000 with a deviation of about 32, so the band of 150 either way is wide.
TEST_F(Lizards, TheDifficultyRollSendsAShareToAlert) {
    FutureRedaDariru* l = Lizard();
    const struct {
        float difficulty;
        int minAlert, maxAlert; // of 4000 seeded rolls
    } cases[] = {{0.0f, 4000, 4000}, {0.5f, 4000, 4000}, {1.0f, 1850, 2150}};
    // A fixed seed makes the counts the same on each run.
    QERand_SetSeed(1234);
    for (const auto& c : cases) {
        SetDifficulty(c.difficulty);
        int alert = 0;
        for (int i = 0; i < 4000; i++) {
            // Back to Idle before each roll, so that the state read afterwards comes from that
            // roll and not from the one before.
            l->SetState(Enemy::STATE_IDLE, true);
            l->DecisionRoll(true);
            alert += l->GetState() == Enemy::STATE_ALERT ? 1 : 0;
        }
        EXPECT_GE(alert, c.minAlert) << c.difficulty;
        EXPECT_LE(alert, c.maxAlert) << c.difficulty;
    }
}

// ---------------------------------------------------------------- crab

class RoboCrabs : public FutureRig {
protected:
    // Builds a crab with its rider and taser type. With bCreated the creator's message goes in
    // before Reset, and the crab stays asleep where it is; otherwise it is dropped to the floor,
    // ready to act.
    RoboCrab* Crab(const std::string& placement = "pos = 0 0 0\n", bool bCreated = false) {
        RoboCrabDescriptor* d = TypeOf<RoboCrabDescriptor, RoboCrab>(kCrabLines);
        RoboCrab* c = PlaceOf<RoboCrabDescriptor, RoboCrab>(d, placement);
        FutureFrillDescriptor* rt = TypeOf<FutureFrillDescriptor, FutureFrill>("[rider]\nBadFile = skink\n");
        FutureFrill* rider = PlaceOf<FutureFrillDescriptor, FutureFrill>(rt, "pos = 0 0 0\n");
        // The rider and the taser type as the level would give them.
        c->pRider = rider;
        c->Resolve();
        // Called for the type it stores in taserType; the bolt itself is not used. Zap's later
        // bolts share this type, which is how the crab recognises them.
        Bolt(&taserType, kTaserType);
        c->pTaserDescriptor = taserType;
        if (bCreated) {
            QEMessage made = {TOOLS_MSG_PROP_CREATOR_RESOLVE};
            c->Message(&made);
        }
        c->Reset();
        c->flags |= PROPFLAG_UPDATING;
        if (!bCreated) {
            FallToFloor(c);
        }
        return c;
    }
    // Delivers the hit straight as a message, so no flight or collision is involved. A new bolt is
    // made each time, of the type that the pointer holds.
    void Zap(RoboCrab* c, ProjectileDescriptor** type, const char* lines) {
        Projectile* bolt = Bolt(type, lines);
        HitByProjectileMessage hit;
        hit.pProjectile = bolt;
        c->Message(&hit);
    }
    ProjectileDescriptor* taserType = nullptr;
    ProjectileDescriptor* otherType = nullptr;
};

// The 0.1 seconds between throws is less than the block clip's third of a second, so the second
// and third boomerangs arrive during a block and must be blocked as well.
TEST_F(RoboCrabs, BoomerangsAndBitesAreAlwaysBlocked) {
    RoboCrab* c = Crab();
    const int full = c->health;
    for (int i = 0; i < 3; i++) {
        Throw(c);
        EXPECT_EQ(Enemy::STATE_OTHER, c->GetState());
        EXPECT_EQ(RoboCrab::Other_Block, c->GetSubState());
        EXPECT_STREQ("block", AnimName(c));
        IveBittenYouMsg bite;
        c->Message(&bite);
        // The bite is answered as taken even though it costs no health.
        EXPECT_TRUE(bite.bBitten);
        EXPECT_EQ(RoboCrab::Other_Block, c->GetSubState());
        Play(c, 0.1f);
    }
    EXPECT_EQ(full, c->health);
}

// Each taser bolt takes 17: 50, 33, 16, -1. Health is not held at 0, so the last value shows that
// the full damage was applied. The first two bolts cause no flinch.
TEST_F(RoboCrabs, OnlyTaserBoltsHurtItAndTheLastOneKillsAtOnce) {
    RoboCrab* c = Crab();
    ASSERT_EQ(50, c->health);
    Zap(c, &otherType, kOtherType);
    EXPECT_EQ(50, c->health);
    const int expected[] = {33, 16};
    for (int h : expected) {
        Zap(c, &taserType, kTaserType);
        EXPECT_EQ(h, c->health);
        EXPECT_NE(Enemy::STATE_FLINCH, c->GetState());
        EXPECT_NE(Enemy::STATE_DEATH, c->GetState());
    }
    // Read just before the fatal bolt, so that the later comparison counts this one death.
    const int kills = Kills();
    Zap(c, &taserType, kTaserType);
    EXPECT_EQ(-1, c->health);
    EXPECT_EQ(Enemy::STATE_DEATH, c->GetState());
    EXPECT_EQ(kills + 1, Kills());
    // Dying, it takes no more.
    Zap(c, &taserType, kTaserType);
    EXPECT_EQ(-1, c->health);
}

// At file scope because the explosion hook is a lambda without captures. It outlives a test, so
// the test using it clears it first.
std::vector<ExplosionInit> gExplosions;

// Runs the crab's death to its end: the explosion is recorded instead of spawned, the crab goes to
// STATE_NONE, and the rider, inactive until then, starts in Idle at the crab's place.
TEST_F(RoboCrabs, ItExplodesAfterThreeSecondsAndItsRiderFightsOn) {
    gExplosions.clear();
    gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& e) { gExplosions.push_back(e); };
    QEPropDescriptor* savedExplosion = gb.pExplosionDesc;
    RoboCrab* c = Crab();
    // The hook merely receives this pointer, so another projectile type will do as a non-null
    // value; the old one is put back at the end.
    gb.pExplosionDesc = otherType = (ProjectileDescriptor*)Bolt(&otherType, kOtherType)->pDescriptor; // only passed on
    Enemy* rider = c->GetRider();
    EXPECT_EQ(Enemy::STATE_NONE, rider->GetState());
    EXPECT_FALSE(c->IsDead());
    for (int i = 0; i < 3; i++) {
        Zap(c, &taserType, kTaserType);
    }
    ASSERT_EQ(Enemy::STATE_DEATH, c->GetState());
    // Noted before the explosion, to compare with where the rider appears.
    const QEVector3 at = c->GetPos();
    // The death clip runs 3.3 s; the crab goes at 3.
    const float t = Play(c, 5.0f, [&] { return c->GetState() != Enemy::STATE_DEATH; });
    // The clip itself ends at 3.33 seconds, so a limit of 3.1 shows that the timer, not the end of
    // the clip, set off the explosion.
    EXPECT_LE(t, 3.1f);
    ASSERT_EQ(1u, gExplosions.size());
    EXPECT_FLOAT_EQ(0.4f, gExplosions[0].scale);
    EXPECT_EQ(RoboCrab::SND_EXPLODE, gExplosions[0].sound);
    EXPECT_EQ(c, gExplosions[0].pCause);
    EXPECT_EQ(Enemy::STATE_NONE, c->GetState());
    EXPECT_EQ(Enemy::STATE_IDLE, rider->GetState());
    EXPECT_NEAR(at.x, rider->GetPos().x, 1.0f);
    // Not dead for the drop ship while the rider lives.
    EXPECT_FALSE(c->IsDead());
    CanPropBeDroppedMessage ask;
    c->Message(&ask);
    EXPECT_FALSE(ask.bCanDrop);
    // Crab and rider count as one for the drop ship: IsDead and the drop answer both turn true
    // once the rider is gone too.
    rider->Deactivate();
    EXPECT_TRUE(c->IsDead());
    c->Message(&ask);
    EXPECT_TRUE(ask.bCanDrop);
    gb.pExplosionDesc = savedExplosion;
}

// This placement starts the crab in Wait. A hero 300 units away, well inside alertRange, does not
// wake it in two seconds; the function message does, at once.
TEST_F(RoboCrabs, ABurstingCrabWaitsForFunctionOn) {
    RoboCrab* c = Crab("pos = 0 0 0\nenemyType = 3\n");
    ASSERT_EQ(Enemy::STATE_WAIT, c->GetState());
    Fight(c, 2.0f, V(0, 0, -300), [] { return false; });
    EXPECT_EQ(Enemy::STATE_WAIT, c->GetState());
    QEMessage on = {PROPFLAG_MSG_FUNCTION_ON};
    c->Message(&on);
    EXPECT_EQ(Enemy::STATE_OTHER, c->GetState());
    EXPECT_EQ(RoboCrab::Other_SuddenAppearance, c->GetSubState());
}

// Takes a created crab through its cycle: asleep and hidden, placed, dropped, awake on patrol,
// then dead and put back to sleep for another drop.
TEST_F(RoboCrabs, ACreatedCrabSleepsUnseenAndIsMovedOnlyAsleep) {
    RoboCrab* c = Crab("pos = 0 0 0\n", true);
    ASSERT_TRUE(c->IsSleeping());
    EXPECT_EQ(0u, c->flags & PROPFLAG_VISIBLE);
    EXPECT_FALSE(c->IsCollisionEnabled());
    // An update while asleep must not switch the collision back on.
    c->Update();
    EXPECT_FALSE(c->IsCollisionEnabled());
    SetPosAndRotMessage place;
    place.position = V(40, 200, -50);
    place.rotation = V(0, 1.0f, 0);
    c->Message(&place);
    EXPECT_NEAR(40.0f, c->GetPos().x, 0.01f);
    EXPECT_NEAR(1.0f, c->movement.rotation.y, 0.001f);
    DropFromDropShipMessage drop;
    c->Message(&drop);
    ASSERT_EQ(RoboCrab::Other_Fall, c->GetSubState());
    EXPECT_NE(0u, c->flags & PROPFLAG_VISIBLE);
    // Six seconds cover the fall from 200 units up, the landing and the opening before the crab
    // leaves Other for patrol.
    Play(c, 6.0f, [&] { return c->GetState() != Enemy::STATE_OTHER; });
    EXPECT_EQ(Enemy::STATE_PATROL, c->GetState());
    // Awake, the drop ship's placing no longer moves it.
    const QEVector3 landed = c->GetPos();
    place.position = V(-60, 300, 0);
    c->Message(&place);
    EXPECT_NEAR(landed.x, c->GetPos().x, 0.01f);

    // A dead crab is put back to sleep with full health first.
    c->health = 0;
    // The crab counts as dead only when its rider is down as well, so both are deactivated before
    // the placing message is sent again. That message still holds x = -60, which the awake crab
    // ignored.
    c->Deactivate();
    c->GetRider()->Deactivate();
    c->Message(&place);
    EXPECT_TRUE(c->IsSleeping());
    EXPECT_EQ(50, c->health);
    EXPECT_NEAR(-60.0f, c->GetPos().x, 0.01f);
}

// ---------------------------------------------------------------- skink

class Skinks : public FutureRig {
protected:
    // The particle module has to be running before the smoke and fire are set up on it. Both
    // systems are switched on by message so that they accept and run particles.
    void SetUp() override {
        FutureRig::SetUp();
        QEParticleSystem_InitModule(480);
        for (QEBaseParticleSystemDescriptor* d : {&smokeType, &fireType}) {
            d->Init();
        }
        smoke.pDescriptor = &smokeType;
        smoke.Init();
        smoke.SimpleMessage(QEPROP_MSG_UPDATE_ON);
        fire.pDescriptor = &fireType;
        fire.Init();
        fire.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    }
    // The skinks point at the smoke and fire, so the base releases them first; then go the
    // systems, their types and finally the module.
    void TearDown() override {
        FutureRig::TearDown();
        smoke.Deinit();
        fire.Deinit();
        smokeType.Deinit();
        fireType.Deinit();
        QEParticleSystem_DeinitModule();
    }
    // Sets the two particle systems by hand. Skinks in one test share them, so particle counts
    // belong to all of them together.
    FutureSkink* Skink(const std::string& placement = "pos = 0 0 0\n") {
        FutureSkinkDescriptor* d = TypeOf<FutureSkinkDescriptor, FutureSkink>(kSkinkLines);
        FutureSkink* s = PlaceOf<FutureSkinkDescriptor, FutureSkink>(d, placement);
        s->pSmoke = &smoke;
        s->pFire = &fire;
        s->flags |= PROPFLAG_UPDATING;
        FallToFloor(s);
        return s;
    }
    // For bites that must land. A bite expected to be refused needs its own message, because this
    // helper fails the test when bBitten stays false.
    void Bite(FutureSkink* s) {
        IveBittenYouMsg bite;
        s->Message(&bite);
        EXPECT_TRUE(bite.bBitten);
    }
    QEBaseParticleSystemDescriptor smokeType;
    QEBaseParticleSystemDescriptor fireType;
    BlackSmokePS smoke;
    FireParticleSystem fire;
};

// Each block is played out to Idle before the next throw, so three separate blocks are tested,
// none of them costing health or the bat.
TEST_F(Skinks, OrdinaryBoomerangsAreBlockedByTheBat) {
    FutureSkink* s = Skink();
    const int full = s->health;
    for (int i = 0; i < 3; i++) {
        Throw(s);
        EXPECT_EQ(Enemy::STATE_OTHER, s->GetState());
        EXPECT_EQ(FutureSkink::Other_Block, s->GetSubState());
        Play(s, 2.0f, [&] { return s->GetState() != Enemy::STATE_OTHER; });
        EXPECT_EQ(Enemy::STATE_IDLE, s->GetState());
    }
    EXPECT_EQ(full, s->health);
    EXPECT_FALSE(s->bBatLost);
}

// The fire throw costs the bat and no health; with the bat gone, the next ordinary boomerang kills
// instead of being blocked.
TEST_F(Skinks, AFireBoomerangBurnsTheBatThenAnyOtherKills) {
    FutureSkink* s = Skink();
    const int full = s->health;
    Stones fireStones({{0x08, 0x1}});
    Hold(&fireStones);
    Throw(s);
    // The stones are taken away again so that the later throws are ordinary ones.
    Hold(nullptr);
    EXPECT_TRUE(s->bBatLost);
    EXPECT_EQ(FutureSkink::Other_BatOnFire, s->GetSubState());
    EXPECT_EQ(full, s->health);
    // Block, the burning, then the flight with the charred bat.
    Play(s, 2.0f, [&] { return s->GetSubState() != FutureSkink::Other_BatOnFire; });
    EXPECT_EQ(FutureSkink::Other_LostBat, s->GetSubState());
    // The two bats are separate sub-objects, and exactly one of them shows: the charred one
    // replaces the whole one when the flight starts.
    EXPECT_FALSE(s->IsSubObjectShown(FutureSkink::SUB_BAT));
    EXPECT_TRUE(s->IsSubObjectShown(FutureSkink::SUB_CRISPY_BAT));
    const int kills = Kills();
    Throw(s);
    EXPECT_EQ(Enemy::STATE_DEATH, s->GetState());
    EXPECT_EQ(kills + 1, Kills());
    // Dying, it ignores boomerangs and bites.
    Throw(s);
    IveBittenYouMsg bite;
    s->Message(&bite);
    EXPECT_FALSE(bite.bBitten);
    EXPECT_EQ(kills + 1, Kills());
}

// The skink's own block must not catch this boomerang, so the state is not Other and the bat is
// kept.
TEST_F(Skinks, AChronoBoomerangGoesToTheEnemysHandling) {
    FutureSkink* s = Skink();
    Stones chrono({{0x80, 0x1}});
    Hold(&chrono);
    Throw(s);
    Hold(nullptr);
    EXPECT_NE(Enemy::STATE_OTHER, s->GetState());
    EXPECT_FALSE(s->bBatLost);
}

// The first bite leads through a flinch to the LostTail flight. A second bite during that flight
// is fatal, while one after it is again met with a flinch, although the tail is still missing.
TEST_F(Skinks, ABiteCostsTheTailAndABiteInTheFlightKills) {
    FutureSkink* s = Skink();
    Bite(s);
    EXPECT_EQ(Enemy::STATE_FLINCH, s->GetState());
    Play(s, 2.0f, [&] { return s->GetState() != Enemy::STATE_FLINCH; });
    ASSERT_EQ(FutureSkink::Other_LostTail, s->GetSubState());
    EXPECT_FALSE(s->IsSubObjectShown(FutureSkink::SUB_TAIL));
    Bite(s);
    EXPECT_EQ(Enemy::STATE_DEATH, s->GetState());

    // After the ten seconds of flight a bite is survived again.
    FutureSkink* other = Skink("pos = 40 0 -100\n");
    Bite(other);
    Play(other, 2.0f, [&] { return other->GetState() != Enemy::STATE_FLINCH; });
    ASSERT_EQ(FutureSkink::Other_LostTail, other->GetSubState());
    // Timed from the end of the flinch, so this measures the flight alone. The limit of 12 leaves
    // room for a flight that runs too long to fail the check.
    const float t = Play(other, 12.0f, [&] { return other->GetState() != Enemy::STATE_OTHER; });
    EXPECT_NEAR(10.0f, t, 0.1f);
    EXPECT_EQ(Enemy::STATE_PATROL, other->GetState());
    // The tail stays off until Reset.
    EXPECT_FALSE(other->IsSubObjectShown(FutureSkink::SUB_TAIL));
    Bite(other);
    EXPECT_EQ(Enemy::STATE_FLINCH, other->GetState());
}

// Follows the smoke and the flames over the whole time after a lost bat. The flames stop with the
// burning, but the smoke goes on even when the whole bat is shown again.
TEST_F(Skinks, ALostBatSmokesForLifeAndBurnsOnlyWhileOnFire) {
    FutureSkink* s = Skink();
    Stones fireStones({{0x08, 0x1}});
    Hold(&fireStones);
    Throw(s);
    Hold(nullptr);
    Play(s, 0.1f);
    EXPECT_EQ(0, fire.particleCount); // the first flames after 0.2 s
    Play(s, 0.3f);
    EXPECT_GT(fire.particleCount, 2);
    EXPECT_GT(smoke.particleCount, 0);
    // The whole flight, past the bat's return at 30 s.
    Play(s, 35.0f, [&] { return s->GetState() != Enemy::STATE_OTHER; });
    EXPECT_EQ(Enemy::STATE_PATROL, s->GetState());
    EXPECT_TRUE(s->IsSubObjectShown(FutureSkink::SUB_BAT));
    // bBatLost stays set after the bat returns, so the picture and the flag differ on purpose from
    // here on.
    EXPECT_TRUE(s->bBatLost);
    // Counts are taken first and EnemyPostUpdate is then called directly, so the change comes from
    // what the skink itself emits.
    const int flames = fire.particleCount;
    const int puffs = smoke.particleCount;
    s->EnemyPostUpdate();
    s->EnemyPostUpdate();
    // A long frame gives several puffs at once, and no flames now.
    const float saved = gUpdateTimeDelta;
    // With the two short calls this makes about 0.72 seconds. At least three puffs must come of
    // it, so the emission catches up on a long frame instead of giving one puff per call.
    gUpdateTimeDelta = 0.65f;
    s->EnemyPostUpdate();
    gUpdateTimeDelta = saved;
    EXPECT_GE(smoke.particleCount - puffs, 3);
    EXPECT_LE(fire.particleCount, flames);
}

// A swing ends in a patrol with a notice cooldown of six seconds, even though the hero stands
// within reach at 150 units.
TEST_F(Skinks, AfterASwingItSensesNothingForSixSeconds) {
    FutureSkink* s = Skink();
    const QEVector3 near = s->GetPos() + V(0, 0, -150);
    Offer(s, near);
    s->SetState(Enemy::STATE_ATTACK, true);
    Fight(s, 3.0f, near, [&] { return s->GetSubState() == FutureSkink::Attack_PostMelee; });
    ASSERT_EQ(FutureSkink::Attack_PostMelee, s->GetSubState());
    Fight(s, 2.0f, near, [&] { return s->GetState() != Enemy::STATE_ATTACK; });
    ASSERT_EQ(Enemy::STATE_PATROL, s->GetState());
    // Read on the frame that enters patrol, so at most a frame's countdown is gone from the six.
    EXPECT_NEAR(6.0f, s->noticeCooldown, 0.05f);
    // The hero is offered on each of these frames, so the cooldown is what holds the skink back;
    // 5.9 allows for the frame already counted.
    const float t = Fight(s, 8.0f, near, [&] { return s->GetState() == Enemy::STATE_ALERT ||
                                                     s->GetState() == Enemy::STATE_ATTACK; });
    EXPECT_GE(t, 5.9f);
}

} // namespace
