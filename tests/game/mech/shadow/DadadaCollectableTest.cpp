// The plane-battle pick-ups: the chances normalised by game mode, the draw
// over the kinds a plane may get, the collect exchange with a plane, and a
// shot of the player's; then the nucleon shield's timing.
#include "game/mech/shadow/DadadaCollectable.h"

#include "engine/collision/QECollisionManager.h"
#include "game/actors/CharacterMessages.h"
#include "game/mech/shadow/NucleonShield.h"
#include "game/props/CollectableWorld.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

// A plane that answers the pick-up's three questions and keeps its bonus.
class Plane : public QEProp {
public:
    // The id tells which class the message really has, so each cast follows its own id check.
    // Answers are written into the sender's message, where the pick-up can read them once the call
    // returns.
    void Message(QEMessage* m) override {
        if (m->id == DadadaCollectable::MSG_CAN_COLLECT) {
            ((TestFlagMsg*)m)->bFlag = bTakes;
        } else if (m->id == DadadaCollectable::MSG_CAN_HEAL) {
            ((TestFlagMsg*)m)->bFlag = bDamaged;
        } else if (m->id == DadadaCollectable::MSG_NO_MISSILES) {
            ((TestFlagMsg*)m)->bFlag = bHasMissiles;
        } else if (m->id == DadadaCollectMsg::ID) {
            // Every bonus is appended, so collecting twice would show as a second entry.
            got.push_back(((DadadaCollectMsg*)m)->pickup);
        }
    }
    bool bTakes = true;
    bool bDamaged = true;
    bool bHasMissiles = false;
    std::vector<int> got;
};

// Kept outside the fixture because the hook that raises it is a lambda without captures and cannot
// reach a member.
int gExplosions = 0;

class Pickups : public CollectableWorld {
protected:
    void SetUp() override {
        CollectableWorld::SetUp();
        plane.pDescriptor = nullptr; // Init reads it
        plane.Init();
        gExplosions = 0;
        // The whole table is emptied first, so SpawnExplosion is the one hook this fixture fills
        // in.
        gPropEffectServices = {};
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit&) { gExplosions++; };
        // The counting hook ignores both its arguments, so a zeroed descriptor will do.
        gb.pExplosionDesc = &explosionType;
    }
    void TearDown() override {
        // The hook goes before the base takes its world down, so nothing done there can reach it.
        gPropEffectServices = {};
        CollectableWorld::TearDown();
    }
    // The mode has to be set before the prop is made, because the chances are normalised for the
    // mode in force at that time. It stays set for whatever the test does next.
    DadadaCollectable* Pickup(int mode, const std::string& chances) {
        gb.gameMode = mode;
        DadadaCollectableDescriptor* d = Type<DadadaCollectableDescriptor>("");
        return Make<DadadaCollectable>(d, "pos = 0 100 0\n" + chances);
    }
    // How often each kind is drawn over evenly spread draws.
    std::vector<int> Spread(DadadaCollectable* p, bool canHeal, bool noMissiles) {
        // The extra slot at the end counts results that are no kind at all, such as -1.
        std::vector<int> n(DADADA_KINDS + 1, 0);
        // Both ends are included, 0.0 and 1.0, which makes 1001 draws and not 1000.
        for (int i = 0; i <= 1000; i++) {
            const int k = p->SelectPickupTypeFrom(i / 1000.0f, canHeal, noMissiles);
            n[k >= 0 && k < DADADA_KINDS ? k : DADADA_KINDS]++;
        }
        return n;
    }

    Plane plane;
    QEPropDescriptor explosionType = {};
};

} // namespace

TEST_F(Pickups, TheChancesNormaliseOverTheKindsTheModeCounts) {
    // Row 1: all zero gives equal shares. Row 2: mode 1 counts only the first four kinds, so the
    // warp's 5 is ignored and each of the four gets 1/4. Row 3: -7 counts as 0, so 2 + 2 + 4 = 8
    // gives 0.25, 0.25 and 0.5. Row 4: the plain sum, 6e38, is beyond the range of a float, yet
    // the shares must still come to 1/6.
    const struct {
        int mode;
        const char* lines;
        float expected[DADADA_KINDS];
    } cases[] = {
        {4, "HealthSpawnChance = 0\nShieldsSpawnChance = 0\nTurboLasersSpawnChance = 0\n"
            "GuidedMissilesSpawnChance = 0\nFireBombSpawnChance = 0\nWarpSpawnChance = 0\n",
         {1 / 6.0f, 1 / 6.0f, 1 / 6.0f, 1 / 6.0f, 1 / 6.0f, 1 / 6.0f}},
        {1, "HealthSpawnChance = 0\nShieldsSpawnChance = 0\nTurboLasersSpawnChance = 0\n"
            "GuidedMissilesSpawnChance = 0\nFireBombSpawnChance = 0\nWarpSpawnChance = 5\n",
         {0.25f, 0.25f, 0.25f, 0.25f, 0.0f, 0.0f}},
        {4, "HealthSpawnChance = 2\nShieldsSpawnChance = 2\nTurboLasersSpawnChance = 0\n"
            "GuidedMissilesSpawnChance = -7\nFireBombSpawnChance = 0\nWarpSpawnChance = 4\n",
         {0.25f, 0.25f, 0.0f, 0.0f, 0.0f, 0.5f}},
        {4, "HealthSpawnChance = 1e38\nShieldsSpawnChance = 1e38\nTurboLasersSpawnChance = 1e38\n"
            "GuidedMissilesSpawnChance = 1e38\nFireBombSpawnChance = 1e38\nWarpSpawnChance = 1e38\n",
         {1 / 6.0f, 1 / 6.0f, 1 / 6.0f, 1 / 6.0f, 1 / 6.0f, 1 / 6.0f}},
    };
    for (const auto& c : cases) {
        DadadaCollectable* p = Pickup(c.mode, c.lines);
        for (int i = 0; i < DADADA_KINDS; i++) {
            EXPECT_NEAR(p->chances[i], c.expected[i], 1e-6f) << c.lines << " kind " << i;
        }
    }
}

TEST_F(Pickups, TheDrawPassesOverForbiddenKindsAndNeverHandsOutWhatTheModeForbids) {
    DadadaCollectable* only = Pickup(4, "HealthSpawnChance = 1\nShieldsSpawnChance = 0\nTurboLasersSpawnChance = 0\n"
                                        "GuidedMissilesSpawnChance = 0\nFireBombSpawnChance = 0\nWarpSpawnChance = 0\n");
    // Health holds the whole share but this plane cannot heal, so each of the 1001 draws has to
    // move on to another kind.
    std::vector<int> n = Spread(only, false, false);
    EXPECT_EQ(n[DADADA_SHIELDS], 1001) << "a healthy plane gets the shields instead of health";
    EXPECT_EQ(n[DADADA_HEALTH], 0);
    // Outside mode 4, a plane with missiles: their share must not reach
    // the fire bomb, which the mode forbids.
    DadadaCollectable* even = Pickup(1, "");
    // The four counting kinds hold a quarter each. With missiles ruled out their quarter goes back
    // to the turbo lasers, giving about 250 for health, 250 for shields and 500 for turbo lasers.
    n = Spread(even, true, true);
    EXPECT_EQ(n[DADADA_GUIDED_MISSILES], 0);
    // Counts cannot be negative, so a sum of 0 proves that all three are 0.
    EXPECT_EQ(n[DADADA_FIRE_BOMB] + n[DADADA_WARP] + n[DADADA_KINDS], 0);
    // The margin covers the extra draw and draws such as 0.25 that fall right on a border between
    // two shares.
    EXPECT_NEAR(n[DADADA_HEALTH], 250, 2);
    EXPECT_NEAR(n[DADADA_TURBO_LASERS], 500, 2) << "the last kind that counts takes the missiles' share";
    // A draw past every share takes the last counting kind, never -1.
    EXPECT_EQ(even->SelectPickupTypeFrom(1.5f, true, false), DADADA_GUIDED_MISSILES);
    DadadaCollectable* all = Pickup(4, "");
    EXPECT_EQ(all->SelectPickupTypeFrom(1.5f, true, false), DADADA_WARP);
}

TEST_F(Pickups, APlaneThatSaysYesCollectsOnceAndOneThatSaysNoGetsNothing) {
    DadadaCollectable* p = Pickup(4, "");
    plane.bTakes = false;
    // The same request is sent three times, so the refusal must leave its flag at 0 for the later
    // check of 1 to mean anything.
    CollectRequestMsg ask = Request(0.0f, 0.0f, 300.0f, 300.0f);
    ask.pCollector = &plane;
    p->Message(&ask);
    EXPECT_TRUE(plane.got.empty());
    EXPECT_FALSE(p->bCollected);
    EXPECT_EQ(ask.bFlag, 0);
    plane.bTakes = true;
    plane.bDamaged = false;
    p->Message(&ask);
    ASSERT_EQ(plane.got.size(), 1u);
    // The test does not fix which kind is drawn. It can only rule out health, which an undamaged
    // plane may not get, and a negative result.
    EXPECT_NE(plane.got[0], DADADA_HEALTH);
    EXPECT_GE(plane.got[0], 0);
    EXPECT_TRUE(p->bCollected);
    EXPECT_EQ(ask.bFlag, 1);
    EXPECT_EQ(p->GetState(), COLLECTABLE_COLLECTING);
    EXPECT_EQ(p->sphereInfo.enabled, 0);
    // The plane would still say yes, so it is the pick-up itself that must refuse the second time.
    p->Message(&ask);
    EXPECT_EQ(plane.got.size(), 1u) << "once";
    TestFlagMsg gone(DadadaCollectable::MSG_IS_DESTROYED);
    p->Message(&gone);
    EXPECT_EQ(gone.bFlag, 1);
}

TEST_F(Pickups, APlayersShotExplodesItButItStaysCollectable) {
    DadadaCollectable* p = Pickup(4, "");
    HitByProjectileMessage enemyShot;
    enemyShot.bOwnedByHero = 0;
    // The enemy's shot goes first, while the count is still 0, so the single explosion counted
    // later belongs to the player's shot.
    p->Message(&enemyShot);
    EXPECT_EQ(gExplosions, 0) << "shots not the player's pass";
    HitByProjectileMessage shot;
    shot.bOwnedByHero = 1;
    p->Message(&shot);
    EXPECT_EQ(gExplosions, 1);
    EXPECT_EQ(p->sphereInfo.enabled, 0);
    TestFlagMsg gone(DadadaCollectable::MSG_IS_DESTROYED);
    p->Message(&gone);
    EXPECT_EQ(gone.bFlag, 0) << "still there to collect";
    // The shot has switched the sphere off, but the request arrives as a message and still has to
    // be honoured.
    CollectRequestMsg ask = Request(0.0f, 0.0f, 300.0f, 300.0f);
    ask.pCollector = &plane;
    p->Message(&ask);
    EXPECT_EQ(plane.got.size(), 1u);
}

namespace {

class Punched : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_RADIZU_PUNCH) {
            RadizuPunchMsg* p = (RadizuPunchMsg*)m;
            // The game time of each punch is kept so that the gap between two punches can be
            // measured.
            times.push_back(gb.gameTime);
            types.push_back(p->GetType());
            senders.push_back(p->pPuncher);
        }
    }
    std::vector<float> times;
    std::vector<int> types;
    std::vector<QEProp*> senders;
};

} // namespace

TEST_F(Pickups, TheShieldPunchesEveryQuarterSecondForFiveSecondsThenSwitchesOff) {
    typedef PXPropExCreationRow<NucleonShieldDescriptor, NucleonShield> Row;
    NucleonShieldDescriptor* d = (NucleonShieldDescriptor*)Row::CreateDescriptor();
    // The descriptor goes through Init and LoadDone before a shield is made from it.
    d->Init();
    d->LoadDone();
    NucleonShield* s = (NucleonShield*)Row::CreateProp(d);
    s->pDescriptor = d;
    s->Init();
    s->LoadDone();
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(QEVector(0.0f, 100.0f, 0.0f));
    // The shield keeps a pointer to this local matrix, so the matrix has to outlive it.
    s->pLocalToWorld = &at;
    Punched near, far;
    QECollisionInfo nearInfo, farInfo;
    nearInfo.prop = &near;
    farInfo.prop = &far;
    // The shield stands at (0, 100, 0), so the centres are 200 and 600 away. Even the near edge of
    // the far sphere, 600 - 20 = 580, is well beyond 250. The positions are handed over by address
    // and must stay in scope.
    QEVector3 nearPos = QEVector(200.0f, 100.0f, 0.0f), farPos = QEVector(600.0f, 100.0f, 0.0f);
    QECollision_GetManager(0)->AddSphere(&nearPos, 20.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC,
                                         &nearInfo, 0);
    QECollision_GetManager(0)->AddSphere(&farPos, 20.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC,
                                         &farInfo, 0);
    s->SimpleMessage(NucleonShield::MSG_FUNCTION_ON);
    // Six seconds of frames are run, one more than the duration, so the switch-off has to happen
    // inside the loop.
    for (int i = 0; i < 6 * 60; i++) {
        // The update comes before the clock moves, so the first one runs at the very time of
        // switching on.
        s->Update();
        gb.gameTime += kDt;
    }
    EXPECT_FALSE(s->IsOn()) << "off after its duration";
    EXPECT_EQ(near.times.size(), 20u) << "5 s at one punch per 0.25 s";
    EXPECT_TRUE(far.times.empty()) << "outside the radius of 250";
    ASSERT_GE(near.times.size(), 2u);
    EXPECT_NEAR(near.times[1] - near.times[0], 0.25f, 1e-3f);
    EXPECT_EQ(near.types[0], NucleonShield::PUNCH_SHIELD);
    EXPECT_EQ(near.senders[0], s) << "the shield names itself";
    s->SimpleMessage(NucleonShield::MSG_FUNCTION_ON);
    s->Update();
    s->SimpleMessage(NucleonShield::MSG_FUNCTION_OFF);
    // The count is taken after the switch-off, so punches from the second switch-on are already in
    // it and the next update must add none.
    const size_t before = near.times.size();
    s->Update();
    EXPECT_EQ(near.times.size(), before);
    // The shield is taken apart by hand: Deinit, then the destructor, then its raw storage. Its
    // descriptor goes last because the shield points to it.
    s->Deinit();
    s->~NucleonShield();
    ::operator delete((void*)s);
    d->Deinit();
    delete d;
}
