// The airfield (chunk "airfield" of level Demo02, as "chunk=airfield"
// starts it): the flying fortress cruises its loop, opens its bays and
// launches its missiles at the hero, burns the ground once at the loop's
// end and leaves along its way out; the strafer then knocks out its ports
// until it falls and leaves its wreck. The flying enemy chases the hero and
// fires, the sky enemy laps its square and the cheap fortress hovers. Every
// frame's states are traced, and the field is pictured as the player sees
// it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/scene/QELevelChunk.h"
#include "game/demo/DemoStrafer.h"
#include "game/enemies/air/CheapFortress.h"
#include "game/enemies/air/FlyingEnemy.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/enemies/air/SkyVorr.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/hits/Projectile.h"
#include "game/standins/StandIns.h"
#include "support/Golden.h"

namespace {

class DemoAirfieldRun : public DemoHeroRun {
protected:
    // The chunk the "chunk=airfield" switch starts, with the air enemies'
    // neighbours as start-up installs them (beam, missiles, the attack
    // manager's view of an enemy) and the chunks' message lists.
    void SetUp() override {
        pStartChunkName = "airfield";
        savedHook = ChunkManager::pMessageListHook;
        ChunkManager::pMessageListHook = MessagePropList_ChunkHook;
        gb.enemyList.Init("EnemyList", 50);
        savedAttackers = gAttackerServices;
        Enemies_Install();
        savedEffects = gEffectServices;
        savedEnemies = gEnemyServices;
        savedHeroServices = gHeroServices;
        StandInTraps_Install();
        StandInAir_Install();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gEffectServices = savedEffects;
        gEnemyServices = savedEnemies;
        gHeroServices = savedHeroServices;
        pStartChunkName = nullptr;
        gb.enemyList.Deinit();
        gAttackerServices = savedAttackers;
        ChunkManager::pMessageListHook = savedHook;
    }
    bool RunUntilAirfieldReady() {
        ChunkInfo* air = Level::GetChunkByName("airfield");
        for (int frame = 0; frame < 300 && !(air && air->GetLevelChunk() && air->GetLevelChunk()->IsReady());
             frame++) {
            Frame();
        }
        return air && air->GetLevelChunk() && air->GetLevelChunk()->IsReady();
    }
    template <class T> T* One(const char* type) {
        std::vector<T*> all = DemoChunkPropsAs<T>("airfield", type);
        return all.size() == 1 ? all[0] : nullptr;
    }
    EffectServices savedEffects = {};
    EnemyServices savedEnemies = {};
    HeroServices savedHeroServices = {};
    AttackerServices savedAttackers = {};
    decltype(ChunkManager::pMessageListHook) savedHook = nullptr;
};

// One frame of the field: the fortress's state, its ports standing, a
// missile in flight, its beam on, its height; the flying enemy's super
// state and shots in flight; the sky enemy's place.
struct AirFrame {
    int fortress;
    int ports;
    bool missile;
    bool beam;
    float fortressY;
    int flyer;
    int shots;
    QEVector3 sky;
};

std::string Changes(const std::vector<AirFrame>& trace, int AirFrame::*field) {
    std::string s;
    for (const AirFrame& f : trace) {
        const char c = (char)('0' + f.*field);
        if (s.empty() || s.back() != c) {
            s += c;
        }
    }
    return s;
}

TEST_F(DemoAirfieldRun, TheFortressCruisesLaunchesBurnsLeavesAndFallsToTheStrafer) {
    ASSERT_TRUE(RunUntilAirfieldReady());
    FlyingFortress* fortress = One<FlyingFortress>("air_fortress");
    DemoStrafer* strafer = One<DemoStrafer>("air_strafer");
    CheapFortress* cheap = One<CheapFortress>("air_cheapfortress");
    SkyVorr* sky = One<SkyVorr>("air_skyvorr");
    FlyingEnemy* flyer = One<FlyingEnemy>("air_flyer");
    ASSERT_NE(fortress, nullptr);
    ASSERT_NE(strafer, nullptr);
    ASSERT_NE(cheap, nullptr);
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(flyer, nullptr);
    EXPECT_NE(fortress->laser, nullptr) << "its beam";
    EXPECT_NE(fortress->crashedFortress, nullptr) << "its wreck";
    EXPECT_NE(fortress->bays[0].missile, nullptr) << "its missiles";
    EXPECT_EQ(cheap->numLasers, 2);
    ASSERT_NE(DemoZu(), nullptr);
    QEVector3 start = DemoZu()->GetPos();
    float startYaw = DemoZu()->GetYaw();

    std::vector<AirFrame> trace;
    // Every other frame of the last 25 s drawn, when the flying enemy's
    // chases bring it within range: off screen it would hold its fire.
    for (int i = 0; i < 30 * 75; i++) {
        Frame(i >= 30 * 50 && i % 2 == 0);
        if (i == 60) {
            start = DemoZu()->GetPos(); // landed on the field
            startYaw = DemoZu()->GetYaw();
        }
        AirFrame f;
        f.fortress = fortress->GetState();
        f.ports = 0;
        for (const FlyingFortress::GunPort& p : fortress->ports) {
            f.ports += p.hitPoints > 0;
        }
        f.missile = false;
        for (const FlyingFortress::Bay& b : fortress->bays) {
            f.missile = f.missile || (b.missile && gEffectServices.MissileIsFlying(b.missile));
        }
        f.beam = fortress->bLaserFiring;
        f.fortressY = fortress->GetPos().y;
        f.flyer = flyer->GetState();
        f.shots = 0;
        for (Projectile* p : flyer->projectiles) {
            f.shots += p && p->state == PROJECTILE_FIRE;
        }
        f.sky = sky->GetPos();
        trace.push_back(f);
    }
    const std::string states = Changes(trace, &AirFrame::fortress);
    SCOPED_TRACE("fortress states " + states);
    // Patrol, the launch and back, the burn at the loop's end, the way out;
    // then the strafer's passes take it down.
    const std::string P(1, '0' + FlyingFortress::STATE_PATROL), L(1, '0' + FlyingFortress::STATE_LAUNCH),
        B(1, '0' + FlyingFortress::STATE_LASER), D(1, '0' + FlyingFortress::STATE_DESTROYED);
    EXPECT_EQ(states.find(P + L + P), states.find(P)) << "it patrols, then launches";
    EXPECT_NE(states.find(B + P), std::string::npos) << "a burn, then on its way";
    EXPECT_EQ(states.back(), D[0]) << "destroyed at the end";
    int missiles = 0, beams = 0;
    for (size_t i = 1; i < trace.size(); i++) {
        missiles += trace[i].missile && !trace[i - 1].missile;
        beams += trace[i].beam && !trace[i - 1].beam;
    }
    EXPECT_GE(missiles, 1) << "its missiles flew";
    EXPECT_EQ(beams, 1) << "one burn a life";
    EXPECT_EQ(trace.back().ports, 0) << "every port knocked out";
    EXPECT_GE(strafer->passes, FlyingFortress::NUM_PORTS);
    EXPECT_FALSE(fortress->crashedFortress->IsDisabled()) << "its wreck lies on the field";
    EXPECT_LT(fortress->crashedFortress->GetPos().y, 1000.0f);
    // The flying enemy noticed the hero and fired.
    const std::string flyerStates = Changes(trace, &AirFrame::flyer);
    EXPECT_NE(flyerStates.find('0' + Enemy::STATE_ATTACK), std::string::npos) << flyerStates;
    int volleys = 0;
    for (size_t i = 1; i < trace.size(); i++) {
        volleys += trace[i].shots > trace[i - 1].shots;
    }
    EXPECT_GE(volleys, 1) << "shots from r_shoot";
    // The sky enemy lapped its square; the cheap fortress still hovers.
    float skyTravel = 0.0f;
    for (size_t i = 1; i < trace.size(); i++) {
        skyTravel += (trace[i].sky - trace[i - 1].sky).Magnitude();
    }
    EXPECT_NEAR(skyTravel, 50.0f * (trace.size() - 1) / 30.0f, 200.0f) << "50 units a second";
    EXPECT_GT(cheap->GetPos().y, 1000.0f);
    EXPECT_GT(cheap->hitPoints, 0);
    // As the player sees it: from where the hero landed, looking at the
    // wreck lying across the field in two halves (the flying enemy's shots
    // knock the hero about: it is called off and the hero sent back, facing
    // as it landed, to settle first). The picture is the
    // gcc tree's: after 75 s of flight the clang tree lands the wreck a
    // fraction of a pixel apart (its trace above is the same), so there it
    // is not compared.
    flyer->Disable();
    TeleportHero(start, startYaw, 90);
    Frame(true);
#if !defined(__clang__)
    Golden_ExpectEfbPicture("demo_airfield.png");
#endif
}

// The cheap fortress's beams hang from 600 below it down to where the
// level placed them on the ground: a hero walking under one is burnt.
TEST_F(DemoAirfieldRun, TheCheapFortresssBeamsReachTheGround) {
    ASSERT_TRUE(RunUntilAirfieldReady());
    CheapFortress* cheap = One<CheapFortress>("air_cheapfortress");
    ASSERT_NE(cheap, nullptr);
    for (int i = 0; i < cheap->numLasers; i++) {
        ASSERT_NE(cheap->Laser(i), nullptr) << i;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    ASSERT_NE(hero, nullptr);
    // The first beam runs from the anchor down to where it was placed
    // (9200 0 -300): the hero stands where it crosses his height.
    const QEVector3 foot = QEVector(9200.0f, 0.0f, -300.0f);
    TeleportHero(QEVector(9400.0f, 300.0f, -500.0f), 0.0f, 30);
    const QEVector3 centre = hero->GetCollideCentre();
    const QEVector3 anchor = cheap->laserAnchor;
    ASSERT_GT(anchor.y, centre.y);
    const QEVector3 crossing = anchor + (foot - anchor) * ((anchor.y - centre.y) / (anchor.y - foot.y));
    const int health = hero->GetCurrentHealth();
    TeleportHero(hero->GetPos() + QEVector(crossing.x - centre.x, 0.0f, crossing.z - centre.z), 0.0f);
    for (int i = 0; i < 30 && hero->GetCurrentHealth() >= health; i++) {
        Frame();
    }
    EXPECT_LT(gb.pHeroInterface->GetCurrentHealth(), health) << "the beam burnt the hero under it";
}

} // namespace
