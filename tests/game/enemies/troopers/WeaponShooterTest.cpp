// The weapon shooters and their boxes: who can hurt them, the kinds, the
// one shot a frame, respawning, the box's all-dead event and switches, and
// the shots' flight, fade and landing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/math/QERand.h"
#include "engine/render/View.h"
#include "game/enemies/troopers/ShooterRoom.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/GameMessages.h"

namespace {

// A zero-filled message of any id, with room for what a handler reads.
struct AnyMessage : QEMessage {
    explicit AnyMessage(int messageId) {
        // The memset clears the whole object, base part and body included, so the id has to be
        // written after it or it would be lost.
        memset((void*)this, 0, sizeof(*this));
        id = messageId;
    }
    u8 body[256];
};

class EventTarget : public QEProp {
public:
    // The fields are filled by hand, as no descriptor, model or creator stands behind this prop.
    // The id, 60, is what the all-dead test puts into the event's word1 to name its receiver.
    EventTarget() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        id = 60;
        chunkIndex = -1;
        groupMask = 0;
    }
    // Keeps just the ids, in order of arrival, so one comparison with a list checks both how many
    // messages came and which they were.
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

// Fixture for the shooters proper: it parks the hero far away and replaces the explosion service
// with a recorder, so a test that wants the hero near has to move him itself.
class Shooters : public ShooterRoom {
protected:
    void SetUp() override {
        ShooterRoom::SetUp();
        HeroAt(V(0, 0, 20000)); // out of every box and far from every shooter
        // The counter is static and outlives a test, so it has to start again from zero here.
        recordedExplosions = 0;
        // The lambda captures nothing and so can reach only static members, which is why the
        // counter and the last explosion are static. ExplosionInit is copied, so it can be read
        // after the call has ended.
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& init) {
            recordedExplosions++;
            lastExplosion = init;
        };
    }
    // Sends the shooter one hurting message, built as the type that belongs to its id. The
    // boomerang and area ids get their real message types with a source filled in; the other ids
    // get the zero-filled one. An id whose handler needs more than zeros must have its own branch
    // here.
    void Hurt(WeaponShooter* s, int id) {
        if (id == WeaponShooter::MSG_BOOMERANG) {
            BoomerangMessage m = Hit(1, false);
            s->Message(&m);
        } else if (id == MSG_AOE) {
            AOEMessage m(&boomerang, V(0, 0, 0), AOEMessage::KIND_FIRE);
            s->Message(&m);
        } else {
            AnyMessage m(id);
            s->Message(&m);
        }
    }
    static int recordedExplosions;
    static ExplosionInit lastExplosion;
};
int Shooters::recordedExplosions = 0;
ExplosionInit Shooters::lastExplosion;

// Shared by the enemy-type test and the invincibility test, so an id added here is checked in
// both, provided that Hurt can build its message.
const int kHurtingIds[] = {WeaponShooter::MSG_BITE, WeaponShooter::MSG_EXPLODE, WeaponShooter::MSG_RADIZU_PUNCH,
                           WeaponShooter::MSG_BOOMERANG, WeaponShooter::MSG_JEEP_KILL, MSG_AOE};

// Crosses the two settings of bEnemy with the six hurting ids, then asks for a target. State and
// answers are read straight after the message, with no frame in between, so the reaction has to
// happen inside Message itself.
TEST_F(Shooters, OnlyAnEnemyTypeIsHurtOrTargetedByTheHero) {
    for (const bool bEnemy : {false, true}) {
        WeaponShooterDescriptor* type = ShooterType(bEnemy ? "bEnemy = true\n" : "bEnemy = false\n");
        // The mask test is true if either bit is set, so a type that is not an enemy must have
        // neither of them.
        EXPECT_EQ((type->searchMask & (PROP_Enemy | PROP_ExplodeMsg)) != 0, bEnemy);
        for (int id : kHurtingIds) {
            // A new box for each id: the hit before may have left its shooter in Die, and a hit on
            // that one would prove nothing about the next id.
            WeaponShooter* s = Box(1, "", nullptr, type)->GetShooter(0);
            Hurt(s, id);
            EXPECT_EQ(s->GetState(), bEnemy ? WeaponShooter::Die : WeaponShooter::Idle) << id << " enemy " << bEnemy;
        }
        // Again a fresh shooter, because the one hit last is dying when the type is an enemy.
        WeaponShooter* s = Box(1, "", nullptr, type)->GetShooter(0);
        TargetRequestMsg request;
        s->Message(&request);
        EXPECT_EQ(request.answers.added, bEnemy ? 1 : 0);
    }
}

TEST_F(Shooters, SetInvincibleThroughTheBoxHoldsOffEveryHurtUntilUnset) {
    WeaponShooterBox* b = Box(2);
    // The message goes to the box and not to the shooters, so the loop below shows that the
    // setting covers both of them.
    AnyMessage on(WeaponShooter::MSG_SET_INVINCIBLE);
    b->Message(&on);
    EXPECT_TRUE(b->bInvincible);
    for (int id : kHurtingIds) {
        Hurt(b->GetShooter(0), id);
        Hurt(b->GetShooter(1), id);
    }
    EXPECT_EQ(b->GetAliveCount(), 2);
    AnyMessage off(WeaponShooter::MSG_UNSET_INVINCIBLE);
    b->Message(&off);
    // The same kind of hit that did nothing a moment ago now takes the count from 2 to 1, which
    // shows that the box's earlier resistance came from the setting.
    Hurt(b->GetShooter(1), WeaponShooter::MSG_EXPLODE);
    EXPECT_EQ(b->GetAliveCount(), 1);
    // The box's key makes them start invincible at Resolve.
    WeaponShooterBox* armoured = Box(1, "bInvincible = true\n");
    Hurt(armoured->GetShooter(0), WeaponShooter::MSG_EXPLODE);
    EXPECT_TRUE(armoured->GetShooter(0)->IsAlive());
}

// Shooting can be switched off by the box's key or by a message at run time, and both ways must
// leave the shooters in the same round of idles.
TEST_F(Shooters, WithoutShootingTheyCycleIdlesOnly) {
    for (const char* lines : {"bShooting = false\n", ""}) {
        WeaponShooterBox* b = Box(1, lines);
        if (!*lines) {
            AnyMessage off(WeaponShooterBox::MSG_FUNCTION_OFF);
            b->Message(&off);
        }
        std::set<std::string> anims;
        // The callback returns false, so the run is not cut short and the state is checked
        // throughout the five seconds. The set keeps each animation name once.
        Run(5.0f, [&] {
            EXPECT_EQ(b->GetShooter(0)->GetState(), WeaponShooter::Idle);
            anims.insert(AnimName(b->GetShooter(0)));
            return false;
        });
        for (const std::string& a : anims) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: a result of 0 means that the name begins with standidle.
            EXPECT_EQ(a.rfind("standidle", 0), 0u) << a;
        }
        EXPECT_GT(anims.size(), 1u) << "another idle is chosen as each ends";
        EXPECT_EQ(WeaponShooterProjectile::numThisFrame, 0);
        Clear();
    }
}

// Over many volleys: which states each kind reaches.
TEST_F(Shooters, KneelingAndLyingNeverStrafeAndStandingOnlyWithTheHeroOutside) {
    // One row for each kind with the hero far off, then two standing rows in which a single thing
    // differs from the first: the shooter must stay at its spawn point, or the hero is inside the
    // box.
    struct Case {
        const char* lines;
        QEVector3 hero;
        bool bStrafes;
    } cases[] = {
        {"shooterType = 0\n", V(0, 0, 20000), true},
        {"shooterType = 1\n", V(0, 0, 20000), false},
        {"shooterType = 2\n", V(0, 0, 20000), false},
        {"shooterType = 0\nbStayAtSpawnPos = true\n", V(0, 0, 20000), false},
        {"shooterType = 0\n", V(500, 0, 500), false}, // inside the box
    };
    for (const Case& c : cases) {
        HeroAt(c.hero);
        WeaponShooterBox* b = Box(1, c.lines);
        WeaponShooter* s = b->GetShooter(0);
        bool bStrafed = false, bShot = false;
        // States are gathered over the full 30 seconds, since which one follows a volley varies.
        // Requiring a shot in every row keeps a shooter that just idles from passing as one that
        // does not strafe.
        Run(30.0f, [&] {
            bStrafed |= s->GetState() == WeaponShooter::Strafe;
            bShot |= s->GetState() == WeaponShooter::Shoot;
            // A strafe target never leaves the sampling box here.
            if (s->strafeDir != 0) {
                EXPECT_TRUE(b->collision.IsWithin(s->strafeTarget));
            }
            return false;
        });
        EXPECT_EQ(bStrafed, c.bStrafes) << c.lines;
        EXPECT_TRUE(bShot) << c.lines;
        Clear();
    }
}

// A Shoot decision is refused in a frame in which a shot has started: with
// the count held at one from each frame's start, a volley is never
// followed by another, while Idle still leads into Shoot.
TEST_F(Shooters, AShootDecisionWaitsForAFrameWithoutAShotButIdleEntersShootFreely) {
    // Runs the same box with and without a shot already counted in the frame. The run without one
    // is the control: it shows that volleys do follow each other when nothing holds them back.
    for (const bool bShotThisFrame : {false, true}) {
        WeaponShooterBox* b = Box(3, "shooterType = 1\n");
        int again = 0, fromIdle = 0;
        for (int frame = 0; frame < 600; frame++) {
            // The count is set after the new-frame call so that this call cannot overwrite it. The
            // shooters are updated by hand, not through Run, because their state and clip position
            // are needed just before and just after each Update.
            WeaponShooter_NewFrame();
            if (bShotThisFrame) {
                WeaponShooterProjectile::numThisFrame = 1;
            }
            for (int i = 0; i < 3; i++) {
                WeaponShooter* s = b->GetShooter(i);
                const int before = s->GetState();
                const float clip = s->GetAnimScript()->current.position;
                s->Update();
                fromIdle += before == WeaponShooter::Idle && s->GetState() == WeaponShooter::Shoot ? 1 : 0;
                // Shoot entered anew: its clip starts over.
                again += before == WeaponShooter::Shoot && s->GetState() == WeaponShooter::Shoot &&
                                 s->GetAnimScript()->current.position < clip
                             ? 1
                             : 0;
            }
        }
        // With three shooters, more than 3 entries means that at least one of them went from Idle
        // to Shoot more than once.
        EXPECT_GT(fromIdle, 3) << bShotThisFrame;
        if (bShotThisFrame) {
            EXPECT_EQ(again, 0);
        } else {
            EXPECT_GT(again, 0);
        }
        Clear();
    }
}

TEST_F(Shooters, TheDeadComeBackOnlyWhenAllowedFarFromTheHeroAndOutOfView) {
    View view;
    view.Init();
    // The camera stands about 2000 from the origin and looks at it, so a shooter at the origin is
    // well inside the 10 to 10000 depth range when this view is the current one.
    view.SetCameraLookAt(V(0, 100, 2000), V(0, 0, 0));
    view.SetProjection(1.4f, 10.0f, 10000.0f);
    view.CalcMatrices();
    // The first three rows each break one condition for coming back: permission, distance from the
    // hero, or being out of view. The last meets all three, so it shows that the others fail for
    // their own reason.
    struct Case {
        const char* lines;
        QEVector3 hero;
        bool bView;
        bool bBack;
    } cases[] = {
        {"bRespawnDead = false\n", V(0, 0, 20000), false, false},
        {"", V(0, 0, 3000), false, false}, // within 3500
        {"", V(0, 0, 20000), true, false}, // on screen
        {"", V(0, 0, 20000), false, true},
    };
    for (const Case& c : cases) {
        HeroAt(c.hero);
        // With a null current view nothing counts as on screen. That lets the last row come back.
        View::pCurrentView = c.bView ? &view : nullptr;
        WeaponShooterBox* b = Box(1, c.lines + std::string("shooterType = 1\n"));
        WeaponShooter* s = b->GetShooter(0);
        Hurt(s, WeaponShooter::MSG_EXPLODE);
        Run(2.0f, [&] { return s->GetState() == WeaponShooter::Dead; });
        ASSERT_EQ(s->GetState(), WeaponShooter::Dead);
        EXPECT_FLOAT_EQ(s->GetPos().x, 0.0f);
        // Run gives back the seconds it took, so the same call tells whether the shooter returned
        // and when. Eight seconds leave room for a delay of more than five.
        const float back = Run(8.0f, [&] { return s->IsAlive(); });
        EXPECT_EQ(s->IsAlive(), c.bBack) << c.lines;
        if (c.bBack) {
            EXPECT_GT(back, 5.0f) << "not before the delay";
        }
        // Reset skips the conditions in the table, so even the row that forbids respawning ends
        // with a living shooter.
        s->Reset();
        EXPECT_TRUE(s->IsAlive()) << "a reset brings any shooter back";
        Clear();
    }
    // The view is a local of this test, so the global pointer must be cleared before it goes out
    // of scope.
    View::pCurrentView = nullptr;
}

TEST_F(Shooters, AllDeadIsSentOnceBetweenResetsAndAtOnceForAnEmptyBox) {
    EventTarget target;
    QESceneManager::PropResolver_Add(&target, "AllDeadTarget");
    // A box without waypoints has no shooters and so counts as all dead from the start: its event
    // goes out on the first frame.
    WeaponShooterBox* empty = BoxOf("shooterWaypoints {\n}\n");
    // The event is put together by hand: word0 is the id that the target receives, and word1 is
    // the id of the prop it goes to.
    empty->onAllDead.word0 = 268;
    empty->onAllDead.word1 = target.id;
    EXPECT_EQ(empty->GetWeaponShooterCount(), 0);
    Frame();
    EXPECT_EQ(target.ids, std::vector<int>{268});
    Frame();
    EXPECT_EQ(target.ids.size(), 1u);

    target.ids.clear();
    WeaponShooterBox* b = Box(2, "shooterType = 1\n");
    b->onAllDead = empty->onAllDead;
    // The empty box gives up its event once it is copied, so whatever arrives from here on can
    // come only from the second box.
    empty->onAllDead.Clear();
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 2; i++) {
            Hurt(b->GetShooter(i), WeaponShooter::MSG_EXPLODE);
        }
        // Ten seconds cover the death, the delay of more than five seconds and the return, so the
        // second round kills living shooters again.
        Run(10.0f); // dead, then back far from the hero and unseen
        EXPECT_EQ(b->GetAliveCount(), 2) << round;
    }
    EXPECT_EQ(target.ids, std::vector<int>{268}) << "once, though they came back and died again";
    // Reset arms the event once more. The two deaths then bring the list from one id to two.
    b->Reset();
    Hurt(b->GetShooter(0), WeaponShooter::MSG_EXPLODE);
    Hurt(b->GetShooter(1), WeaponShooter::MSG_EXPLODE);
    Frame();
    EXPECT_EQ(target.ids.size(), 2u) << "again after a reset";
}

TEST_F(Shooters, AShorterTargetPathGivesTheExtraShootersItsLastPoint) {
    WeaponShooterBox* b = BoxOf("shooterWaypoints {\n waypoint = 0 0 0\n waypoint = 100 0 0\n waypoint = 200 0 0\n}\n"
                                "targetWaypoints {\n waypoint = 0 0 -1000\n}\n");
    ASSERT_EQ(b->GetWeaponShooterCount(), 3);
    for (int i = 0; i < 3; i++) {
        // This compares addresses, not coordinates: shooters 1 and 2 must point at the very target
        // point that shooter 0 uses.
        EXPECT_EQ(b->GetShooter(i)->targetPos, b->TargetPoint(0)) << i;
    }
    // No target at all: the shooters stand and never fire.
    WeaponShooterBox* blind = BoxOf("shooterWaypoints {\n waypoint = 0 0 0\n}\nshooterType = 1\n");
    EXPECT_EQ(blind->GetShooter(0)->targetPos, nullptr);
    Run(5.0f);
    for (const WeaponShooterProjectile& p : blind->GetShooter(0)->projectiles) {
        EXPECT_FALSE(p.bActive);
    }
}

// ---------------------------------------------------------------- shots

class Shots : public Shooters {
protected:
    // Gives a projectile of the test's own, bound to the first shooter of a new box, so a test can
    // fire and update it by hand without the shooter's states taking part.
    WeaponShooterProjectile Shot() {
        WeaponShooterProjectile p;
        p.Init(Box(1)->GetShooter(0), 0);
        return p;
    }
};

TEST_F(Shots, AboutOneInSixLandsAndEveryOneFliesAtItsSpeed) {
    // A fixed seed makes the 10000 draws the same on each run, so the proportion checked at the
    // end cannot vary by chance.
    QERand_SetSeed(1234);
    WeaponShooterProjectile p = Shot();
    int explodes = 0;
    const int n = 10000;
    for (int i = 0; i < n; i++) {
        // A projectile in flight ignores a new shot, so it is marked as landed before each one.
        p.bActive = false;
        p.FireProjectile(V(0, 0, 0), V(0, 0, -3000));
        explodes += p.bExplodes ? 1 : 0;
        EXPECT_EQ(p.bExplodes, p.target.y < 50.0f);
        // Flight time is distance over a speed of 3000. A target 400 to the side and 3000 away is
        // about 3026.5 distant and takes about 1.009 seconds.
        ASSERT_NEAR(p.flightTime, std::sqrt(p.totalDistSq) / 3000.0f, 1e-5f);
        ASSERT_GE(p.target.x, -500.0f);
        ASSERT_LT(p.target.x, 500.0f);
        ASSERT_EQ(p.target.z, -3000.0f);
    }
    // Heights below 50 out of a spread of 300 give about 0.167. Over 10000 shots the standard
    // deviation is about 0.0037, so the tolerance is some four times that.
    EXPECT_NEAR(explodes / (float)n, 50.0f / 300.0f, 0.015f);
    // In flight a second shot does nothing.
    const QEVector3 target = p.target;
    // The loop leaves its last shot in flight. The target's z is taken over unchanged, so an
    // accepted shot would show 5000 here.
    p.FireProjectile(V(0, 0, 0), V(0, 0, 5000));
    EXPECT_EQ(p.target.z, target.z);
}

TEST_F(Shots, AMissFadesOverTheLastFifthAndALandingOneExplodesOnceInView) {
    View view;
    view.Init();
    view.SetCameraLookAt(V(0, 0, 1000), V(0, 0, 0));
    view.SetProjection(1.4f, 10.0f, 10000.0f);
    view.CalcMatrices();
    View::pCurrentView = &view;
    gUpdateTimeDelta = 1.0f / 60.0f;
    WeaponShooterProjectile p = Shot();
    p.bActive = false;
    // The flight is set up by hand to avoid the random spread: 3000 units in one second at 60
    // updates a second. The squared distance has to agree with start and target, as the fade is
    // measured against it.
    p.start = p.position = V(0, 0, 0);
    p.target = V(0, 0, -3000);
    p.totalDistSq = 3000.0f * 3000.0f;
    p.flightTime = 1.0f;
    p.elapsed = 0.0f;
    p.bActive = true;
    p.bExplodes = false;
    float lastAlpha = 1.0f;
    while (p.bActive) {
        p.Update();
        // A ratio of squared distances, so the fade begins with about 0.447 of the way left, 1342
        // units here. With 600 left, t is 0.04 and the alpha 0.2.
        const float t = (p.target - p.position).MagSquared() / p.totalDistSq;
        if (p.bActive) {
            EXPECT_NEAR(p.colour.w, t < 0.2f ? 5.0f * t : 1.0f, 1e-4f);
            EXPECT_LE(p.colour.w, lastAlpha + 1e-6f);
            lastAlpha = p.colour.w;
        }
    }
    EXPECT_LT(lastAlpha, 0.1f);
    EXPECT_EQ(recordedExplosions, 0);

    // Landing in view: one explosion of the shooter type's sound at the end.
    for (const bool bSeen : {true, false}) {
        p.bActive = true;
        p.bExplodes = true;
        p.elapsed = 0.0f;
        p.target = bSeen ? V(0, 0, -3000) : V(0, 0, 9000); // behind the camera
        p.Draw(nullptr);
        // Cleared after Draw, so the count holds only what the flight's updates set off.
        recordedExplosions = 0;
        while (p.bActive) {
            p.Update();
        }
        EXPECT_EQ(recordedExplosions, bSeen ? 1 : 0);
    }
    // The unseen pass spawns nothing, so these values still come from the explosion of the seen
    // one.
    EXPECT_FLOAT_EQ(lastExplosion.scale, 0.1f);
    EXPECT_EQ(lastExplosion.flags, 12u);
    View::pCurrentView = nullptr;
}

TEST_F(Shots, AShotFromItsOwnEndPointStillFliesAFrame) {
    WeaponShooterProjectile p = Shot();
    QERand_SetSeed(5);
    p.FireProjectile(V(0, 0, 0), V(0, 0, 0));
    const QEVector3 end = p.target;
    p.bActive = false;
    // The same seed repeats the same spread, so firing from the recorded end point gives a
    // distance of exactly zero.
    QERand_SetSeed(5);
    p.FireProjectile(end, V(0, 0, 0)); // the same draws: it starts where it ends
    ASSERT_EQ(p.totalDistSq, 0.0f);
    // By distance over speed the flight would last 0 seconds, and dividing by a zero time or
    // distance can give NaN. The time must therefore stay above zero, and the checks below look
    // for NaN in position and colour.
    EXPECT_GT(p.flightTime, 0.0f);
    p.Update();
    EXPECT_FALSE(std::isnan(p.position.x));
    EXPECT_FALSE(std::isnan(p.colour.w));
    EXPECT_FALSE(p.bActive) << "it ends on its first frame";
}

} // namespace
