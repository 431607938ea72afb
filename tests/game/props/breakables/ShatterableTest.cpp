// Breakable props: which attacks count, health across hits, the shadow
// laser's exposure, the shatterer id, respawn out of view, the hero's
// knock-back, the pieces' spin, breaks without a free piece pool and a
// "Shatter" that comes back while the prop breaks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/props/BreakableWorld.h"
#include "game/actors/CharacterMessages.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/HeroMessages.h"

namespace {

class ShatterableTest : public BreakableWorld {};

TEST_F(ShatterableTest, TypeReadsItsListsAndDefaults) {
    // The trailing "-" takes a name back out: Laser is listed and then removed, so just the punch
    // and shadow laser bits are left. cartIgnore = 0 in turn clears PROP_Ignorable from the search
    // mask.
    ShatterableDescriptor* d = PotType("RadizuPunchFlags = punch Laser ShadowLaser Laser-\ncartIgnore = 0\n");
    EXPECT_EQ(d->rangAbility, 0x42);
    EXPECT_EQ(d->radizuPunchFlags, ShatterableDescriptor::RADIZU_PUNCH | ShatterableDescriptor::RADIZU_SHADOW_LASER);
    EXPECT_EQ(d->searchMask & PROP_Ignorable, 0u);
    EXPECT_NE(d->searchMask & PROP_ExplodeMsg, 0u);
    // The pieces' physics of a type that gives none: the framework's.
    EXPECT_FLOAT_EQ(d->gravity, 2000.0f);
    EXPECT_FLOAT_EQ(d->bounce, 0.35f);
    EXPECT_FLOAT_EQ(d->power, 1250.0f);
    EXPECT_FLOAT_EQ(d->upVel, 0.0f);
    // The model lookup fills in the mesh indices, so the expected lists below follow the model's
    // own order instead of fixed numbers. ASSERT stops the test before an index of -1 could be
    // cast into a list.
    int pot = -1, stump = -1;
    ASSERT_TRUE(d->pModel->SubObjectExists(SUBOBJECT_MESH, "M_Pot", &pot));
    ASSERT_TRUE(d->pModel->SubObjectExists(SUBOBJECT_MESH, "M_Stump", &stump));
    // A list holds its count first, then the mesh indices, then 0xFFFF as the end mark. Just these
    // three entries are compared, so whatever follows the end mark does not matter. Slot 0 is the
    // intact list and slot 2 the shattered one.
    const unsigned short intact[] = {1, (unsigned short)pot, 0xFFFF};
    const unsigned short shattered[] = {1, (unsigned short)stump, 0xFFFF};
    EXPECT_EQ(0, memcmp(d->lists[0].entries, intact, sizeof intact));
    EXPECT_EQ(0, memcmp(d->lists[2].entries, shattered, sizeof shattered));
    EXPECT_FALSE(PotType("bIgnoreExplosion = 1\n")->searchMask & PROP_ExplodeMsg);
}

TEST_F(ShatterableTest, ListsPastThirtyTwoNamesOrWithUnknownNamesSkipThem) {
    std::string lines = "unshattered {\n  unshattered = NoSuchPart\n";
    // With the unknown name in front there are 41 names in all. The limit of 32 applies to names
    // as read, before lookup, so NoSuchPart uses up a place: 1 unknown and 31 M_Pot. The indices
    // fill entries 1 to 31 and the end mark lands in entry 32.
    for (int i = 0; i < 40; i++) {
        lines += "  unshattered = M_Pot\n";
    }
    lines += "}\n";
    ShatterableDescriptor* d = maker.Type<ShatterableDescriptor, Shatterable>("Model = P_Pot\n" + lines);
    EXPECT_EQ(d->lists[0].entries[0], 31); // 32 names kept, the unknown one left out
    EXPECT_EQ(d->lists[0].entries[32], 0xFFFF);
}

// The first four rows use the type's default ability, which admits earth2 but not the weaker
// earth1, nor fire3 in spite of its higher number. The "none" rows replace that default, so the
// plain boomerang counts, and naming the fire rang then shuts earth2 out.
TEST_F(ShatterableTest, BoomerangsNeedTheTypesAbilityAndStoneLevel) {
    struct Row {
        const char* lines;
        FakeRang* rang;
        bool bBreaks;
    } rows[] = {
        {"", &earth2, true},
        {"", &earth1, false},
        {"", &fire3, false},
        {"", &plain, false},
        {"rangAbility = none\n", &plain, true},
        {"rangAbility = none fire rang\n", &fire3, true},
        {"rangAbility = none fire rang\n", &earth2, false},
    };
    for (const Row& r : rows) {
        Shatterable* p = Pot(PotType(r.lines));
        BoomerangMessage m;
        Boomerang(p, r.rang, &m);
        // Compared with STATE_INTACT and not STATE_SHATTERING, because a break that finds no free
        // piece pool goes straight to STATE_SHATTERED and is a break all the same.
        EXPECT_EQ(p->state != Shatterable::STATE_INTACT, r.bBreaks) << r.lines << " " << r.rang->abilities;
        // A hit that does not count is an ordinary prop hit: the type's
        // boomerang sound is given back.
        EXPECT_EQ(m.hitSound == 29, !r.bBreaks) << r.lines;
    }
}

TEST_F(ShatterableTest, ThirdHitOfThreeBreaksThroughItsOwnShatter) {
    // rangAbility = none lets the plain boomerang count. Each counted hit takes 1, so two of them
    // leave 3 - 1 - 1 = 1 and the pot stays intact.
    Shatterable* p = Pot(PotType("health = 3\nrangAbility = none\n"));
    Boomerang(p, &plain);
    Boomerang(p, &plain);
    EXPECT_FLOAT_EQ(p->health, 1.0f);
    EXPECT_EQ(p->state, Shatterable::STATE_INTACT);
    Boomerang(p, &plain);
    // The hit takes it to 0 and the request it sends takes one more.
    EXPECT_FLOAT_EQ(p->health, -1.0f);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERING);
}

TEST_F(ShatterableTest, MechPunchOnlyTypesIgnoreEveryPathThroughShatter) {
    struct Path {
        const char* name;
        bool bBreaks;
        // A plain function pointer, so the lambdas below can capture nothing; the fixture and the
        // pot are handed in as arguments instead.
        void (*send)(ShatterableTest*, Shatterable*);
    } paths[] = {
        {"Shatter", false, [](ShatterableTest*, Shatterable* p) { p->SimpleMessage(MSG_SHATTER); }},
        {"explosion", false,
         [](ShatterableTest*, Shatterable* p) {
             ExplodeMsg m;
             p->Message(&m);
         }},
        {"projectile", false,
         [](ShatterableTest*, Shatterable* p) {
             HitByProjectileMessage m;
             p->Message(&m);
         }},
        {"boomerang", false, [](ShatterableTest* t, Shatterable* p) { t->Boomerang(p, &t->earth2); }},
        {"force", false,
         [](ShatterableTest*, Shatterable* p) {
             ApplyForceMsg m(QEVector(0, 0, 0), QEVector(0, 0, 100));
             p->Message(&m);
         }},
        {"fighter plane", false, [](ShatterableTest*, Shatterable* p) { p->SimpleMessage(MSG_FIGHTER_PLANE_HIT); }},
        {"punch", true,
         [](ShatterableTest*, Shatterable* p) {
             RadizuPunchMsg m;
             // Weapon type 0 is the one "punch" admits. Type 4 below is refused because
             // RadizuPunchFlags names nothing else.
             m.weaponType = 0;
             p->Message(&m);
         }},
        {"laser not admitted", false,
         [](ShatterableTest*, Shatterable* p) {
             RadizuPunchMsg m;
             m.weaponType = 4;
             p->Message(&m);
         }},
        {"bite", true,
         [](ShatterableTest*, Shatterable* p) {
             IveBittenYouMsg m;
             p->Message(&m);
         }},
        {"fire", true, [](ShatterableTest*, Shatterable* p) { p->SimpleMessage(MSG_FIRE); }},
        {"ring", true,
         [](ShatterableTest* t, Shatterable* p) {
             AOEMessage m(&t->earth2, QEVector(0, 0, 0), AOEMessage::KIND_FIRE);
             p->Message(&m);
         }},
    };
    // Biting, burning and force are all switched on, so a path that fails to break the pot is
    // stopped by bRadizuPunchOnly and not by its own option being off. The flag does not cover
    // bites, fire or the ring: those still break the pot.
    ShatterableDescriptor* d = PotType("bRadizuPunchOnly = 1\nbBiteable = 1\nbBurnable = 1\nbShatterUnderForce = 1\n"
                                       "RadizuPunchFlags = punch\n");
    for (const Path& path : paths) {
        // A new pot for each path, so health lost or a break made by one row cannot change the
        // result of the next.
        Shatterable* p = Pot(d);
        path.send(this, p);
        EXPECT_EQ(p->state != Shatterable::STATE_INTACT, path.bBreaks) << path.name;
    }
    // Without the flag the same "Shatter" breaks the prop.
    Shatterable* p = Pot(PotType());
    // The control case: it shows that the "Shatter" row above fails because of the flag, and not
    // because the message has no effect on pots in general.
    p->SimpleMessage(MSG_SHATTER);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERING);
}

TEST_F(ShatterableTest, ShadowLaserExposureAddsUpAcrossBurstsUntilReset) {
    // Each beam message adds one frame's time. Five give 1.25 s and two more 1.75 s, still short
    // of the 2 s limit; the eighth reaches 2.0 and breaks the pot. A quarter is exact in binary,
    // so the sum meets the limit without rounding error.
    gUpdateTimeDelta = 0.25f;
    Shatterable* p = Pot(PotType("RadizuPunchFlags = ShadowLaser\nshadowBeamTime = 2\n"));
    RadizuPunchMsg beam;
    beam.weaponType = 5;
    for (int i = 0; i < 5; i++) {
        p->Message(&beam);
    }
    p->Update(); // the burst ends; the time gathered stays
    p->Message(&beam);
    p->Message(&beam);
    EXPECT_EQ(p->state, Shatterable::STATE_INTACT);
    EXPECT_FLOAT_EQ(p->beamTime, 1.75f);
    p->Message(&beam);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERING);

    // Seven messages bring this pot to 1.75 s as well. If Reset kept that time, the next message
    // would reach 2 s and break it; instead the count starts again at 0.25.
    Shatterable* q = Pot(PotType("RadizuPunchFlags = ShadowLaser\nshadowBeamTime = 2\n"));
    for (int i = 0; i < 7; i++) {
        q->Message(&beam);
    }
    q->Reset();
    q->Message(&beam);
    EXPECT_EQ(q->state, Shatterable::STATE_INTACT);
    EXPECT_FLOAT_EQ(q->beamTime, 0.25f);
}

TEST_F(ShatterableTest, ShattererIdAdmitsOnlyTheNamedProp) {
    // The type admits plain boomerangs, bites and fire, so when those hits fail below it is the
    // placement's shattererID that refuses them.
    ShatterableDescriptor* d = PotType("health = 2\nrangAbility = none\nbBiteable = 1\nbBurnable = 1\n");
    QEProp named, other;
    named.id = 7;
    named.chunkIndex = -1;
    // The pot's shattererID is matched against this registered prop. The resolver is handed the
    // address of a local, so the test removes it again at the end; the checks in between are
    // EXPECT, which lets a failing run reach that removal too.
    QESceneManager::PropResolver_Add(&named, "Named");
    Shatterable* p = Pot(d, "shattererID = 7\n");
    Boomerang(p, &plain);
    IveBittenYouMsg bite;
    p->Message(&bite);
    p->SimpleMessage(MSG_FIRE);
    AOEMessage ring(&plain, QEVector(0, 0, 0), AOEMessage::KIND_FIRE);
    p->Message(&ring);
    p->SimpleMessage(MSG_FIGHTER_PLANE_HIT);
    // Five hits without the named shatterer leave the health at its full 2: they are refused
    // before any damage is counted.
    EXPECT_FLOAT_EQ(p->health, 2.0f);
    // An explicit request from the wrong prop behaves differently from a plain hit: its damage is
    // taken, 2 - 2 = 0, yet the pot stays whole at zero health. Zero health alone is therefore not
    // enough to break a pot that has a shattererID.
    ShatterExtendedMsg request;
    request.Init();
    request.pShatterer = &other;
    request.damage = 2.0f;
    p->Message(&request);
    EXPECT_FLOAT_EQ(p->health, 0.0f); // taken, but no break
    EXPECT_EQ(p->state, Shatterable::STATE_INTACT);
    EXPECT_FALSE(request.bShattered);
    // The message is reused, so Init runs again before the new shatterer is filled in. This time
    // the named prop asks, and bShattered reports the break back to the sender.
    request.Init();
    request.pShatterer = &named;
    p->Message(&request);
    EXPECT_TRUE(request.bShattered);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERING);
    QESceneManager::PropResolver_Remove(&named);
}

TEST_F(ShatterableTest, RespawnsOnlyUnseenWithTheHeroAwayAndTheSphereClear) {
    ShatterableDescriptor* d = PotType("rangAbility = none\nrespawnRadius = 300\n");
    Shatterable* p = Pot(d, "pos = 0 0 0\nbRespawnWhenNotInView = 1\n");
    // Same type, place and treatment as p but without the respawn flag. It goes through each step
    // below beside p, so its state at the end shows that the flag alone makes the difference.
    Shatterable* stays = Pot(d, "pos = 0 0 0\n");
    for (Shatterable* s : {p, stays}) {
        Boomerang(s, &plain);
        QESimpleMessage off;
        off.id = QEPROP_MSG_UPDATE_OFF; // leaving the update set lands the pieces
        s->Message(&off);
        s->Update();
        ASSERT_EQ(s->state, Shatterable::STATE_SHATTERED);
    }
    // Runs n frames for both pots. Draw comes before Update within a frame, so the update that
    // decides on the respawn finds the pot already drawn.
    auto frames = [&](int n, bool bDraw) {
        for (int i = 0; i < n; i++) {
            for (Shatterable* s : {p, stays}) {
                if (bDraw) {
                    s->Draw();
                }
                s->Update();
            }
        }
    };
    breakHero.matrix.SetTranslation(QEVector(100, 0, 0)); // within the radius
    // 60 frames are one second, long enough for two of the half-second respawn tests. Each blocked
    // case gets that long, so a pot that ignored the condition would be back by the check.
    frames(60, false);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERED);
    // 800 is outside the radius of 300, which leaves being drawn as the one thing that holds the
    // pot back.
    breakHero.matrix.SetTranslation(QEVector(800, 0, 0));
    frames(60, true); // drawn every frame
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERED);
    // Something in the dynamic collision inside the sphere.
    QEVector3 blocker = QEVector(0, 50, 0);
    QECollisionInfo info;
    owned[0]->AddSphere(&blocker, 40.0f, 0.0f, QEVector4{1, 1, 1, 1}, QECOLLISION_MODE_DYNAMIC, &info, 0);
    owned[0]->Update();
    frames(60, false);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERED);
    // Switching the sphere off through its info is enough; it need not be removed from the
    // collision.
    info.enabled = 0;
    // Tested every 0.5 s of its own updates: within 31 frames it is back.
    int back = -1;
    // back holds the index of the first frame that finds the pot intact, counted from 0, so at
    // most 30 means within 31 frames. The loop runs to 40 so that a late respawn fails with its
    // frame number instead of a bare -1.
    for (int i = 0; i < 40 && back < 0; i++) {
        frames(1, false);
        back = p->state == Shatterable::STATE_INTACT ? i : -1;
    }
    EXPECT_GE(back, 0);
    EXPECT_LE(back, 30);
    EXPECT_EQ(stays->state, Shatterable::STATE_SHATTERED); // never without the flag
    EXPECT_FLOAT_EQ(p->health, 1.0f);
}

TEST_F(ShatterableTest, BreakKnocksTheHeroAwayUnlessInvincible) {
    // Only the horizontal direction counts. From (300, 80, 400) the distance in x and z is 500,
    // the direction (0.6, 0.8), and a strength of 220 gives (132, 176). Straight above the pot
    // there is no direction, so the hero flinches with no knock-back. Hero type 1 takes 3 damage
    // where type 0 takes 1, and 1001 is out of reach.
    struct Row {
        QEVector3 hero;
        int heroType;
        bool bInvincible;
        size_t hurts;
        u32 kind;
        float damage;
        QEVector3 knock;
    } rows[] = {
        {QEVector(300, 80, 400), 0, false, 1, HurtMessage::TYPE_KNOCK_BACK, 1.0f, QEVector(132, 0, 176)},
        {QEVector(-500, 0, 0), 1, false, 1, HurtMessage::TYPE_KNOCK_BACK, 3.0f, QEVector(-220, 0, 0)},
        {QEVector(0, 300, 0), 0, false, 1, HurtMessage::TYPE_FLINCH, 1.0f, QEVector(0, 0, 0)},
        {QEVector(300, 0, 0), 0, true, 0, 0, 0.0f, QEVector(0, 0, 0)},
        {QEVector(1001, 0, 0), 0, false, 0, 0, 0.0f, QEVector(0, 0, 0)},
    };
    ShatterableDescriptor* d = PotType("bDamageTyOnShatter = 1\n");
    for (const Row& r : rows) {
        // The hero is shared by the rows, so hurts from the row before must go before the count is
        // checked.
        breakHero.hurts.clear();
        breakHero.matrix.SetTranslation(r.hero);
        breakHero.heroType = r.heroType;
        breakHero.bInvincible = r.bInvincible;
        Shatterable* p = Pot(d);
        // Called directly, so the break needs no message, health or ability check and the hero's
        // response is tested by itself.
        p->Shatter(false, nullptr, -1, nullptr);
        ASSERT_EQ(breakHero.hurts.size(), r.hurts) << r.hero.x;
        if (r.hurts) {
            const HurtMessage& h = breakHero.hurts[0];
            EXPECT_EQ(h.type, r.kind);
            EXPECT_FLOAT_EQ(h.amount, r.damage);
            EXPECT_NEAR(h.knockBack.x, r.knock.x, 0.01f);
            EXPECT_NEAR(h.knockBack.z, r.knock.z, 0.01f);
            // A zero horizontal offset divided by its own length would give NaN; the row with the
            // hero straight above exercises that.
            EXPECT_FALSE(std::isnan(h.knockBack.x));
            EXPECT_EQ(h.knockBack.y, 0.0f);
        }
    }
}

TEST_F(ShatterableTest, ChronoRingSpinsThePiecesSlowly) {
    ShatterableDescriptor* d = PotType("spinRate = 5\n");
    Shatterable* p = Pot(d);
    // Both rings are of the same kind and hit pots of one type, so just the boomerang behind the
    // ring differs. The chrono one brings the spin down to 1, the other keeps the type's 5.
    AOEMessage ring(&chrono, QEVector(0, 0, 0), AOEMessage::KIND_ICE);
    p->Message(&ring);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERING);
    EXPECT_FLOAT_EQ(p->shatter.spinRate, 1.0f);
    Shatterable* q = Pot(d);
    AOEMessage plainRing(&earth2, QEVector(0, 0, 0), AOEMessage::KIND_ICE);
    q->Message(&plainRing);
    EXPECT_FLOAT_EQ(q->shatter.spinRate, 5.0f);
}

TEST_F(ShatterableTest, BreakWithoutAFreePoolGoesStraightToShattered) {
    ShatterableDescriptor* d = PotType("rangAbility = none\n");
    std::vector<Shatterable*> pots;
    // Each breaking pot holds one pool while its pieces move, so as many breaks as there are pools
    // leave none for the next pot.
    for (int i = 0; i < PXSHATTER2_POOLS; i++) {
        pots.push_back(Pot(d));
        Boomerang(pots.back(), &plain);
        EXPECT_EQ(pots.back()->state, Shatterable::STATE_SHATTERING);
    }
    ASSERT_EQ(PXShatter2::GetFreePoolCount(), 0);
    Shatterable* last = Pot(d);
    // Switched on by hand, so that the 0 checked below must come from the break and not from a
    // collision that was off to begin with.
    last->collisionInfo.enabled = 1;
    Boomerang(last, &plain);
    EXPECT_EQ(last->state, Shatterable::STATE_SHATTERED);
    EXPECT_EQ(last->shatter.state, 2);
    EXPECT_EQ(last->collisionInfo.enabled, 0);
    // Without pieces the pot still changes over completely: the intact collision goes off and that
    // of the remains comes on within the same hit.
    EXPECT_EQ(last->remainingCollision.enabled, 1);
    // Pieces done: the pools come back and the props are shattered.
    for (int f = 0; f < 240; f++) {
        for (Shatterable* p : pots) {
            p->Update();
        }
    }
    EXPECT_EQ(PXShatter2::GetFreePoolCount(), PXSHATTER2_POOLS);
    EXPECT_EQ(pots[0]->state, Shatterable::STATE_SHATTERED);
}

// A toggle whose handling sends "Shatter" straight back, as a toggled
// trigger's events may.
class TogglingPot : public Shatterable {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_TOGGLE) {
            toggles++;
            // Sent before the base class sees the toggle, so this "Shatter" arrives nested inside
            // the break that caused the toggle.
            SimpleMessage(MSG_SHATTER);
        }
        Shatterable::Message(m);
    }
    void Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push) override {
        // Counts the calls themselves. A second break would show here even if the state looked
        // right afterwards.
        shatters++;
        Shatterable::Shatter(slowSpin, soundPos, sound, push);
    }
    int toggles = 0;
    int shatters = 0;
};

TEST_F(ShatterableTest, ShatterThatComesBackFindsThePropBreaking) {
    int explosions = 0;
    // The spawn hook is a plain function pointer and cannot capture the local counter, so it goes
    // through this static. The address is assigned separately because a static's initialiser runs
    // just once, while the local is new on each run.
    static int* gExplosions = nullptr;
    gExplosions = &explosions;
    gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit&) { (*gExplosions)++; };
    QEPropDescriptor explosionType{};
    gb.pExplosionDesc = &explosionType;
    TogglingPot* p = Pot<TogglingPot>(PotType("bToggleOnShatter = 1\nbSpawnExplosionOnShatter = 1\n"));
    // The break toggles the pot, the toggle sends "Shatter" again, and that second request must
    // find the pot already breaking. If the state were set later than the toggle, the break would
    // start over, with a second explosion and a second pool taken.
    p->SimpleMessage(MSG_SHATTER);
    EXPECT_EQ(p->toggles, 1);
    EXPECT_EQ(p->shatters, 1);
    EXPECT_EQ(explosions, 1);
    EXPECT_EQ(p->state, Shatterable::STATE_SHATTERING);
    EXPECT_EQ(PXShatter2::GetFreePoolCount(), PXSHATTER2_POOLS - 1);
    // explosionType is a local, so the global must not keep pointing at it after the test.
    gb.pExplosionDesc = nullptr;
}

// A prop that keeps the ids it hears.
class Listener : public QEProp {
public:
    void Message(QEMessage* m) override { heard.push_back(m->id); }
    std::vector<int> heard;
};

TEST_F(ShatterableTest, BreakSendsThePlacementsEventsEvenWithoutAPool) {
    Listener target;
    target.id = 12;
    target.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&target, "listener");
    ShatterableDescriptor* d = PotType("rangAbility = none\n");
    // The targetID matches the listener's id, which is how the event finds it through the
    // resolver.
    const std::string events = "onShatter {\n  event {\n    message = FunctionOn\n    targetID = 12\n  }\n}\n";
    Shatterable* p = Pot(d, events);
    Boomerang(p, &plain);
    EXPECT_EQ(target.heard, std::vector<int>{PROPFLAG_MSG_FUNCTION_ON});
    // Every pool taken: the break still counts and still sends.
    std::vector<Shatterable*> holders;
    // Loops until none is free rather than a fixed number of times, because p's break already
    // holds a pool. The holders have no events, so they add nothing to what the listener hears.
    while (PXShatter2::GetFreePoolCount() > 0) {
        holders.push_back(Pot(d));
        Boomerang(holders.back(), &plain);
    }
    Shatterable* q = Pot(d, events);
    Boomerang(q, &plain);
    EXPECT_EQ(q->state, Shatterable::STATE_SHATTERED);
    // One message from p and one from q.
    EXPECT_EQ(target.heard.size(), 2u);
    QESceneManager::PropResolver_Remove(&target);
}

TEST_F(ShatterableTest, AutoTargetTypesAnswerHalfTheirHeightUp) {
    Shatterable* p = Pot(PotType("bRangAutoTarget = 1\n"), "pos = 10 0 0\n");
    // Stands in the same place but lacks bRangAutoTarget. Both get the same request, so a single
    // answer proves that the flag decides who replies.
    Shatterable* q = Pot(PotType(), "pos = 10 0 0\n");
    TargetRequestMsg m;
    m.Init(MSG_TARGET_REQUEST_RANG);
    p->Message(&m);
    q->Message(&m);
    ASSERT_EQ(m.answers.added, 1);
    EXPECT_EQ(m.answers.items[0].pProp, p);
    // The pot stands at height 0, so the answer lies above its position and not at its base. The
    // tolerance allows for the model's exact bounds.
    EXPECT_NEAR(m.answers.items[0].pos.y, 10.0f, 0.5f);
    p->Deactivate();
    EXPECT_TRUE(p->IsDisabled());
}

} // namespace
