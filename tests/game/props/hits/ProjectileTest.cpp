/*
 * Launches projectiles in a small collision world and checks what comes out of the flight: state,
 * position, velocity, sounds, explosions and messages to the hero or a struck prop. The fixture
 * turns ini text into a type, builds props on it, and steps the game clock together with Update,
 * so results depend on simulated frames and not on real time. Hero hurts and explosions are
 * recorded in objects owned by the fixture, which global state points at between SetUp and
 * TearDown. Some tests skip the flight and hand a made-up collision result straight to the bounce
 * or impact method.
 */
#include "game/props/hits/Projectile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

// A hero standing where the test puts it, recording the hurt messages.
class TestHero : public HeroDouble {
public:
    TestHero() { pos = QEVector(0.0f, 5000.0f, 0.0f); } // far above everything
    int GetHeroType() override { return heroType; }
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            // The record is a copy, so a test can read it after the sender's message object is
            // gone. The cast relies on the id test just above.
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    bool IsInvincible() override { return bInvincible; }
    float GetCollideRadius() override { return 30.0f; }
    QEVector3 GetCollideCentre() override { return pos; }
    QECollisionInfo* GetCollisionInfo() override { return &info; }
    // The 30 must stay equal to GetCollideRadius. A sphere of radius 10 hits when its centre is
    // less than 40 away; at exactly 40 it misses.
    bool CollidingWithSphere(const QEVector3& c, float r) override { return (c - pos).Magnitude() < r + 30.0f; }

    // A reference into the inherited matrix, so assigning hero.pos moves the matrix's translation
    // as well and the two cannot disagree. It is bound before the constructor body runs, which is
    // why the constructor can already assign through it.
    QEVector3& pos = *matrix.Translation3();
    int heroType = 0;
    bool bInvincible = false;
    QECollisionInfo info;
    std::vector<HurtMessage> hurts;
};

struct EffectLog {
    std::vector<ExplosionInit> explosions;
};
// The explosion hook is a lambda without captures, so it reaches the running test's log through
// this pointer. It is null outside SetUp and TearDown.
EffectLog* gEffects = nullptr;

// A prop that records the messages it receives.
class Target : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

const float kDt = 1.0f / 60.0f;

class ProjectileWorld : public ColObjWorld {
protected:
    void SetUp() override {
        ColObjWorld::SetUp();
        // Static, because its address is handed to the module and must stay valid after SetUp
        // returns.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        // The frame time is a global shared with other tests, so the old value is kept here and
        // put back in TearDown.
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.gameTime = 0.0f;
        gb.SetHero(&hero);
        gEffects = &effects;
        gPropEffectServices = {};
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& init) {
            gEffects->explosions.push_back(init);
        };
        gb.pExplosionDesc = &explosionType;
    }
    void TearDown() override {
        // Props go before types, since each prop holds a pointer to its descriptor.
        for (Projectile* p : props) {
            p->Deinit();
            // Make constructs the object inside raw storage that can be larger than the class, so
            // destruction and release are two separate steps that mirror it.
            p->~Projectile();
            ::operator delete((void*)p);
        }
        for (ProjectileDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        // The hero and the explosion type are members of the fixture, so the globals must drop
        // them before the fixture is destroyed.
        gb.SetHero(nullptr);
        gb.pExplosionDesc = nullptr;
        gPropEffectServices = {};
        gEffects = nullptr;
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    // Builds a type from ini lines placed under one section. Init fills in the defaults, so it has
    // to run before the parse, which then overrides just the keys given. A different create
    // function yields a derived descriptor, as the message projectile test does.
    ProjectileDescriptor* Type(const std::string& lines, QEPropDescriptor* (*create)() = Projectile_CreateDescriptor) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[rock]\n" + lines);
        ProjectileDescriptor* d = (ProjectileDescriptor*)create();
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        d->Resolve();
        types.push_back(d);
        return d;
    }
    // Made as the creation rows make them, in the general heap.
    template <class P = Projectile> Projectile* Make(ProjectileDescriptor* d) {
        // Takes the larger of the size the type asks for and the size of P. This lets a derived
        // class be made on a plain descriptor, as with RedaDariruRock, without running past its
        // storage.
        const size_t size = d->propertySet.instanceSize > (s32)sizeof(P) ? (size_t)d->propertySet.instanceSize
                                                                          : sizeof(P);
        Projectile* p = new (::operator new(size, __FILE__, __LINE__)) P();
        // The type is attached before Init, so the set-up calls that follow can reach its data.
        p->pDescriptor = d;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        props.push_back(p);
        return p;
    }
    // Frames of the level clock until the projectile leaves Fire (or n).
    int Fly(Projectile* p, int n) {
        int i = 0;
        // The clock moves before Update, so the projectile sees the new time. The result is the
        // number of frames stepped: 1 if the flight ends in its first frame, 0 if it was not in
        // Fire to begin with.
        for (; i < n && p->state == PROJECTILE_FIRE; i++) {
            gb.gameTime += kDt;
            p->Update();
        }
        return i;
    }

    TestHero hero;
    EffectLog effects;
    QEPropDescriptor explosionType = {};
    float savedDt = 0.0f;
    // Held by pointer so that an ini keeps its address when the vector grows. They are freed with
    // the fixture, after TearDown has deleted the descriptors read from them.
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<ProjectileDescriptor*> types;
    std::vector<Projectile*> props;
};

// ------------------------------------------------------------------ flight

TEST(ProjectileAim, TheMemberLobTakesDistanceOverSpeedSquaredAndTheFreeFormDistanceOverSpeed) {
    // The member times fit (distance / 500) squared: 1000 units take 4 s, while 250 take 0.25 s.
    // At 500 units both formulas give 1 s, so that row alone could not tell them apart.
    struct Case {
        float distance;
        float memberTime;
    } cases[] = {{1000.0f, 4.0f}, {250.0f, 0.25f}, {500.0f, 1.0f}};
    ProjectileDescriptor d{};
    d.Init();
    Projectile p;
    p.pDescriptor = &d;
    for (const Case& c : cases) {
        const QEVector3 from = QEVector(0.0f, 100.0f, 0.0f);
        const QEVector3 to = QEVector(c.distance, 100.0f, 0.0f);
        QEVector3 v;
        ASSERT_TRUE(p.CalculateRequiredVelocity(v, from, to));
        // For 1000 units the member gives 1000 / 4 = 250 a second, half the nominal speed. The
        // free function below keeps 500 at every distance.
        EXPECT_NEAR(v.x * c.memberTime, c.distance, 1e-2f) << c.distance;
        // Level ground: up for half the flight, s = vT + gT^2/2 = 0.
        EXPECT_NEAR(v.y * c.memberTime + 0.5f * d.gravity * c.memberTime * c.memberTime, 0.0f, 1e-2f);
        const float gravity = -980.0f, speed = 500.0f;
        ASSERT_TRUE(CalculateRequiredVelocity(v, from, to, gravity, speed));
        EXPECT_NEAR(v.x, 500.0f, 1e-2f);
    }
    d.speedXZ = 0.0f;
    // Starts non-zero to show that a failed aim writes a zero velocity and does not leave the old
    // one behind.
    QEVector3 v = QEVector(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(p.CalculateRequiredVelocity(v, QEVector(0, 0, 0), QEVector(10, 0, 0)));
    EXPECT_EQ(v.Dot(), 0.0f);
    d.Deinit();
}

TEST_F(ProjectileWorld, ALobFromFireMessagesArrivesAtItsTargetAfterTheMemberFlightTime) {
    // The collision delay and the lifetime both outlast the 4 s flight, so neither the world nor
    // old age can end it early.
    ProjectileDescriptor* d = Type("bCheckHero = false\nenableCollisionDelay = 100\nmaxLifeTime = 100\n");
    Projectile* p = Make(d);
    FireProjectileMessage fire;
    fire.ClearData(FireProjectileMessage::POSITION_TARGET);
    fire.position = QEVector(0.0f, 2000.0f, 0.0f);
    fire.targetPosition = QEVector(1000.0f, 2000.0f, 0.0f);
    p->Message(&fire);
    EXPECT_EQ(fire.result, 1);
    ASSERT_EQ(p->state, PROJECTILE_FIRE);
    Fly(p, 240); // 4 s
    // No force acts sideways, so 250 a second over 240 frames lands within one unit; the height
    // gets a wider margin because gravity is applied in steps.
    EXPECT_NEAR(p->GetPos().x, 1000.0f, 1.0f);
    EXPECT_NEAR(p->GetPos().y, 2000.0f, 40.0f); // one frame's gravity step of error
}

TEST_F(ProjectileWorld, EachFireTypeLaunchesFromWhereItSaysAndAnUnknownTypeDoesNothing) {
    ProjectileDescriptor* d = Type("bCheckHero = false\nenableCollisionDelay = 100\n");
    // Odd types start at the message's position (50) and even ones at the prop's own (7). Types 2
    // and 3 aim at the target position, which is why they are the ones tried again below without a
    // lob speed.
    struct Case {
        u32 type;
        bool bFires;
        float startX; // where the flight starts
    } cases[] = {{0, true, 7.0f}, {1, true, 50.0f}, {2, true, 7.0f}, {3, true, 50.0f}, {4, false, 7.0f}};
    for (const Case& c : cases) {
        Projectile* p = Make(d);
        p->position = QEVector(7.0f, 3000.0f, 0.0f);
        FireProjectileMessage fire;
        fire.ClearData((FireProjectileMessage::FireType)c.type);
        fire.position = QEVector(50.0f, 3000.0f, 0.0f);
        fire.direction = QEVector(100.0f, 0.0f, 0.0f);
        fire.targetPosition = QEVector(500.0f, 3000.0f, 0.0f);
        p->Message(&fire);
        EXPECT_EQ(fire.result, c.bFires ? 1 : -1) << c.type;
        EXPECT_EQ(p->state, c.bFires ? PROJECTILE_FIRE : PROJECTILE_HIDE) << c.type;
        EXPECT_EQ(p->GetPos().x, c.startX) << c.type;
        // One line serves both outcomes: a launched projectile must move towards +x, while for the
        // unknown type a velocity of 0 passes because it is above -1.
        EXPECT_GT(p->velocity.x, c.bFires ? 0.0f : -1.0f) << c.type;
    }
    // A type without a lob speed (a cloud mine's) cannot aim at a target:
    // the message says it did not fire, and it stays where it was.
    ProjectileDescriptor* still = Type("bCheckHero = false\nenableCollisionDelay = 100\nspeedXZ = 0\n");
    for (u32 type : {2u, 3u}) {
        Projectile* p = Make(still);
        p->position = QEVector(7.0f, 3000.0f, 0.0f);
        FireProjectileMessage fire;
        fire.ClearData((FireProjectileMessage::FireType)type);
        fire.position = QEVector(50.0f, 3000.0f, 0.0f);
        fire.targetPosition = QEVector(500.0f, 3000.0f, 0.0f);
        p->Message(&fire);
        EXPECT_EQ(fire.result, -1) << type;
        EXPECT_EQ(p->state, PROJECTILE_HIDE) << type;
    }
}

TEST_F(ProjectileWorld, AFadingProjectileFliesOnWithFallingAlphaHitsNothingAndEndsAtLifePlusFade) {
    ProjectileDescriptor* d = Type("bAlphaFadeOut = true\nalphaFadeOutTime = 2\nmaxLifeTime = 20\ngravity = 0\n");
    Projectile* p = Make(d);
    p->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(10.0f, 0.0f, 0.0f), false, false);
    // 21 s is one second past the lifetime of 20 and halfway through the 2 s fade, so alpha must
    // lie strictly between 0 and 1.
    const int frames = Fly(p, 21 * 60);
    EXPECT_EQ(p->state, PROJECTILE_FIRE);
    const float x20 = p->GetPos().x;
    // Put the hero on the path: a fading projectile no longer tests it.
    hero.pos = p->GetPos() + QEVector(5.0f, 0.0f, 0.0f);
    EXPECT_LT(p->alpha, 1.0f);
    EXPECT_GT(p->alpha, 0.0f);
    // About 60 frames remain; the limit of 130 leaves room, and Fly stops by itself when the
    // projectile hides.
    const int more = Fly(p, 2 * 60 + 10);
    EXPECT_EQ(p->state, PROJECTILE_HIDE);
    EXPECT_GT(p->GetPos().x, x20);
    // The hero was put 5 units ahead, well inside his radius of 30, and this type does not switch
    // off the hero check. An empty list therefore means the fade suppressed the hit.
    EXPECT_TRUE(hero.hurts.empty());
    EXPECT_NEAR((frames + more) * kDt, 22.0f, 2 * kDt);
}

TEST_F(ProjectileWorld, TheCollisionDelayIgnoresTheWorldButNotTheHero) {
    ProjectileDescriptor* d = Type("enableCollisionDelay = 0.5\nbEnableBounce = false\n");
    // Through the wall at x = 100 within the first half second.
    Projectile* p = Make(d);
    p->StartFire(QEVector(50.0f, 50.0f, 0.0f), QEVector(600.0f, 0.0f, 0.0f), false, false);
    // Ten frames are 1/6 s, or 100 units at 600 a second: x goes from 50 to about 150, past the
    // wall and still inside the half-second delay.
    Fly(p, 10);
    EXPECT_EQ(p->state, PROJECTILE_FIRE);
    EXPECT_GT(p->GetPos().x, 100.0f);
    // The hero in its path is hit on the first frame.
    Projectile* q = Make(d);
    hero.pos = QEVector(-40.0f, 50.0f, 0.0f);
    q->StartFire(QEVector(-50.0f, 50.0f, 0.0f), QEVector(600.0f, 0.0f, 0.0f), false, false);
    EXPECT_EQ(Fly(q, 1), 1);
    EXPECT_EQ(hero.hurts.size(), 1u);
    EXPECT_EQ(q->state, PROJECTILE_HIDE);
}

// ------------------------------------------------------------------ bounces and sounds

TEST_F(ProjectileWorld, TwoLaunchesInOneFrameShareOneLaunchSoundGate) {
    // The gate belongs to the type, so both props share it. A launch at 3.0 closes it until 3.05,
    // the one at 3.02 leaves it alone, and the one at 3.06 moves the end to 3.11.
    ProjectileDescriptor* d = Type("sndLaunch = launch\n");
    Projectile* a = Make(d);
    Projectile* b = Make(d);
    gb.gameTime = 3.0f;
    a->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), false, true);
    EXPECT_FLOAT_EQ(d->launchSoundGate.endTime, 3.05f);
    gb.gameTime = 3.02f;
    b->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), false, true);
    EXPECT_FLOAT_EQ(d->launchSoundGate.endTime, 3.05f); // closed: not played, not pushed
    gb.gameTime = 3.06f;
    a->StartIdle();
    a->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), false, true);
    EXPECT_FLOAT_EQ(d->launchSoundGate.endTime, 3.11f);
}

TEST_F(ProjectileWorld, BouncesCountOnlyWhenTheBounceSoundPlays) {
    struct Case {
        const char* lines;
        bool bCounts;
    } cases[] = {{"", false}, {"sndBounce = bonk\n", true}};
    for (const Case& c : cases) {
        ProjectileDescriptor* d = Type(std::string("bCheckHero = false\n") + c.lines);
        Projectile* p = Make(d);
        // At 600 a second the 60 units of height are used up in about 6 frames, so 30 frames
        // include an impact.
        p->StartFire(QEVector(0.0f, 60.0f, -100.0f), QEVector(0.0f, -600.0f, 0.0f), false, false);
        Fly(p, 30);
        EXPECT_EQ(p->bounceCount > 0, c.bCounts) << c.lines;
        EXPECT_EQ(p->state, PROJECTILE_FIRE) << c.lines; // still bouncing
        // Gravity alone would make the fall faster than 600, so a higher value proves that the
        // bounce happened even in the row where the count stays 0.
        EXPECT_GT(p->velocity.y, -600.0f) << c.lines;
    }
}

TEST_F(ProjectileWorld, AFloorBounceReflectsAndDampsAndASlowBounceEndsTheFlightNextFrame) {
    ProjectileDescriptor* d = Type("bCheckHero = false\nbounceReductionFactor = 0.5\n");
    Projectile* p = Make(d);
    // A hand-made hit with an upward normal lets the bounce be checked without the world's own
    // geometry.
    QECollisionResult floor;
    floor.Init();
    floor.normal = QEVector(0.0f, 1.0f, 0.0f);
    p->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(300.0f, -400.0f, 0.0f), false, false);
    p->BounceProjectile(floor);
    // Reflecting (300, -400) in the floor gives (300, 400), and the factor 0.5 halves both parts
    // to (150, 200).
    EXPECT_NEAR(p->velocity.x, 150.0f, 1e-3f);
    EXPECT_NEAR(p->velocity.y, 200.0f, 1e-3f);
    p->velocity = QEVector(30.0f, -40.0f, 0.0f); // 25 after the bounce
    p->BounceProjectile(floor);
    // A bounce that is too slow does not change the state itself. It moves the time in state to
    // the end of the lifetime, and the next Update hides the projectile.
    EXPECT_FLOAT_EQ(p->timeInState, d->maxLifeTime);
    Fly(p, 1);
    EXPECT_EQ(p->state, PROJECTILE_HIDE);
    // A velocity that already points away from the wall is returned undamped: 5 stays 5, not 2.5.
    // A zero velocity must come back as zero.
    EXPECT_EQ(FindVectorBouncedAtWall(QEVector(0, 5, 0), QEVector(0, 1, 0), 0.5f).y, 5.0f); // moving away
    EXPECT_EQ(FindVectorBouncedAtWall(QEVector(0, 0, 0), QEVector(0, 1, 0), 0.5f).Dot(), 0.0f);
}

TEST_F(ProjectileWorld, AnExplodingBouncerExplodesAtEveryImpactAndFliesOn) {
    ProjectileDescriptor* d = Type("bCheckHero = false\nbSpawnExplosionOnHit = true\nexplosionScale = 2\n");
    Projectile* p = Make(d);
    QECollisionResult floor;
    floor.Init();
    floor.normal = QEVector(0.0f, 1.0f, 0.0f);
    p->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(0.0f, -400.0f, 0.0f), false, false);
    p->OnCollideWithAnything(&floor);
    // The first impact turned the velocity upwards, so it is aimed at the floor again to make the
    // second one a real impact.
    p->velocity = QEVector(0.0f, -400.0f, 0.0f);
    p->OnCollideWithAnything(&floor);
    ASSERT_EQ(effects.explosions.size(), 2u);
    EXPECT_EQ(effects.explosions[0].scale, 2.0f);
    EXPECT_EQ(effects.explosions[0].flags, 7u);
    EXPECT_EQ(effects.explosions[0].pCause, p);
    EXPECT_EQ(p->state, PROJECTILE_FIRE);
    // Stays 0 after two impacts because this type has no bounce sound, the condition under which
    // bounces are counted.
    EXPECT_EQ(p->bounceCount, 0);
}

// ------------------------------------------------------------------ hero and messages

TEST_F(ProjectileWorld, OneFlightHurtsTheHeroOnceWithDamageByKnockBack) {
    // The first row uses the default knock-back of 220 and hero type 0. The second changes both
    // values together, and the hurt type, rumble and amount change with them.
    struct Case {
        const char* lines;
        int heroType;
        unsigned type;
        HurtMessage::Rumble rumble;
        float amount;
    } cases[] = {{"", 0, 2, HurtMessage::RUMBLE_STRONG, 1.0f},
                 {"knockBackVelocity = 5\n", 1, 1, HurtMessage::RUMBLE_LIGHT, 2.0f}};
    for (const Case& c : cases) {
        hero.hurts.clear();
        hero.heroType = c.heroType;
        hero.pos = QEVector(20.0f, 3000.0f, 0.0f);
        ProjectileDescriptor* d = Type(std::string("gravity = 0\nmaxLifeTime = 1\nbEnableBounce = false\n") + c.lines);
        Projectile* p = Make(d);
        // Through the hero and on: the hit ends this flight.
        p->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(600.0f, 0.0f, 0.0f), false, false);
        // 120 frames are 2 s, twice the lifetime, so a flight that carried on through the hero
        // would have had time to hurt him again.
        Fly(p, 120);
        ASSERT_EQ(hero.hurts.size(), 1u) << c.lines;
        EXPECT_EQ(hero.hurts[0].type, c.type);
        EXPECT_EQ(hero.hurts[0].rumble, c.rumble);
        EXPECT_EQ(hero.hurts[0].amount, c.amount);
        EXPECT_EQ(hero.hurts[0].pSource, p);
        EXPECT_GT(hero.hurts[0].knockBack.x, 0.0f);
    }
    hero.hurts.clear();
    hero.bInvincible = true;
    // Calls DamageHero directly on an unlaunched prop, so the empty list comes from the hero's
    // invincibility and not from a missed collision.
    Projectile* p = Make(types.back());
    p->DamageHero();
    EXPECT_TRUE(hero.hurts.empty());
}

TEST_F(ProjectileWorld, RequestsAreAnsweredOnlyInFlightAndTheRockAnswersNoBoomerangTarget) {
    ProjectileDescriptor* d = Type("");
    Projectile* p = Make(d);
    // Built on the same descriptor as the plain projectile, so any difference in the answers comes
    // from the class.
    Projectile* rock = Make<RedaDariruRock>(d);
    for (Projectile* q : {p, rock}) {
        ProjectileReadyForFireMessage ready;
        q->Message(&ready);
        EXPECT_EQ(ready.bReady, 1);
        TargetRequestMsg target;
        target.Init(MSG_TARGET_REQUEST_RANG);
        q->Message(&target);
        EXPECT_EQ(target.answers.GetCount(), 0u); // hidden
        q->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), false, false);
        ProjectileReadyForFireMessage busy;
        q->Message(&busy);
        EXPECT_EQ(busy.bReady, 0);
        // The same request object is sent a second time. It gathered nothing while the projectile
        // was hidden, so its count now shows the answers given in flight.
        q->Message(&target);
        LookRequestMsg look;
        look.Init(false);
        q->Message(&look);
        EXPECT_EQ(look.answers.GetCount(), 1u);
        EXPECT_EQ(target.answers.GetCount(), q == rock ? 0u : 1u);
        // A boomerang hit in flight shatters it (no fragments: it hides).
        BoomerangMessage rang;
        q->Message(&rang);
        EXPECT_EQ(q->state, PROJECTILE_HIDE);
    }
    p->StartIdle();
    QEMessage toIdle = {MSG_RETURN_TO_IDLE};
    p->Message(&toIdle);
    EXPECT_EQ(p->state, PROJECTILE_IDLE);
    TestFlagMsg flag(MSG_PROJECTILE_TEST_FLAG);
    p->Message(&flag);
    EXPECT_EQ(flag.bFlag, 1);
}

TEST_F(ProjectileWorld, AMessageProjectileTellsTheStruckPropItsMessageAndTheHitRecord) {
    ProjectileDescriptor* d = Type("collisionMessage = Shatter\n", MessageProjectile_CreateDescriptor);
    EXPECT_EQ(((MessageProjectileDescriptor*)d)->collisionMessage, 271);
    Projectile* p = Make<MessageProjectile>(d);
    Target target;
    QECollisionInfo info;
    info.prop = &target;
    QECollisionResult hit;
    hit.Init();
    hit.hit = 1;
    // The projectile reaches the struck prop through this record's prop pointer.
    hit.info = &info;
    hit.normal = QEVector(0.0f, 1.0f, 0.0f);
    p->StartFire(QEVector(0.0f, 3000.0f, 0.0f), QEVector(0.0f, -400.0f, 0.0f), false, false);
    p->OnCollideWithAnything(&hit);
    // Order matters here: the general hit message arrives first, then the one named in the ini,
    // which was parsed to 271.
    EXPECT_EQ(target.ids, (std::vector<int>{MSG_HIT_BY_PROJECTILE, 271}));
}

TEST_F(ProjectileWorld, AnOwnerWhoseChunkWentIsLetGoOf) {
    Projectile* p = Make(Type(""));
    Target shooter;
    shooter.id = 0;
    shooter.chunkIndex = 3; // a slot that is not loaded
    QECollisionInfo info;
    info.prop = &shooter;
    p->SetOwnerCollision(&info);
    // The owner is looked up through its prop's chunk, so a shooter in an unloaded chunk yields
    // null even though the record was set just before.
    EXPECT_EQ(p->GetOwnerCollision(), nullptr);
    shooter.chunkIndex = -1; // in no chunk: kept
    p->SetOwnerCollision(&info);
    EXPECT_EQ(p->GetOwnerCollision(), &info);
}

TEST(ProjectileDescriptorRead, DefaultsAndTheProjectileSearchMask) {
    ProjectileDescriptor d{};
    d.Init();
    // Read straight after Init with no ini parsed, so these are the values a type has for keys it
    // leaves out.
    EXPECT_EQ(d.searchMask, (u32)(PROP_Projectile | PROP_Prop));
    EXPECT_EQ(d.bounceLimit, 100);
    EXPECT_FLOAT_EQ(d.knockBackVelocity, 220.0f);
    EXPECT_EQ(d.fragmentRecord[1], 0xFFFF);
    d.Deinit();
}

} // namespace
