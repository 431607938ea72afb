// The hot rock and its rock crystal: landing hurts the hero on foot by 4
// only while hot and never the mech; the cold and warm-up times by ice
// level and punch type (a ring without a boomerang gives none); the type
// test; steam every other frame while cold; a warm-up melting the crystal
// away over 6 s; ice swallowed.
#include <gtest/gtest.h>

#include "IceWorld.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/PlatformObject.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/breakables/Shatterable.h"
#include "game/traversal/ice/HotRock.h"

namespace {

// Fixture that puts one hot rock at z -200 with a pool of two rock crystals. The crystals and the
// rock go into one list, so a test can step them together and see a crystal grow, melt and return
// to its pool. The helpers drive the rock only through messages: Land, IceHit and Punch each build
// one and hand it to Message.
class HotRockTest : public IceWorld {
protected:
    void SetUp() override {
        IceWorld::SetUp();
        // Both service tables are copied before the doubles go in, and TearDown puts the copies
        // back, so later tests do not run with these lambdas.
        savedCharacter = gCharacterServices;
        savedShatterable = gShatterableServices;
        // The boomerang double: its address is the key, its level the test's.
        gCharacterServices.BoomerangHasAbility = [](QEProp* rang, u32 bit) { return rang && bit == 0x10; };
        // The lambda captures nothing, so it can read the level only because iceLevel is static.
        gShatterableServices.BoomerangStoneLevel = [](QEProp*, u32) { return iceLevel; };
        StartScene();
        LoadChunk("[RockCrystal] pool 2\n[HotRock] {\n pos = 0 0 -200\n}\n");
        rock = Get<HotRock>("HotRock");
        ASSERT_NE(rock, nullptr);
        // Walks the type's instance list, so crystals that are still free get stepped as well once
        // the rock grows one.
        for (QEProp* p = Type("RockCrystal")->pFirstInstance; p; p = p->pNextInstance) {
            all.push_back(p);
        }
        all.push_back(rock);
        hero.prop = &heroProp;
    }
    void TearDown() override {
        IceWorld::TearDown();
        gCharacterServices = savedCharacter;
        gShatterableServices = savedShatterable;
    }
    void Land() {
        PlatformAttachDetachMsg land;
        land.Init(MSG_PLATFORM_ATTACH, &heroProp, nullptr, false);
        rock->Message(&land);
    }
    void IceHit() {
        // The message carries a non-null boomerang, which the ability double requires; the level
        // double then gives whatever iceLevel holds at that moment.
        BoomerangMessage hit;
        hit.pBoomerang = &rang;
        rock->Message(&hit);
    }
    void Punch(int type) {
        RadizuPunchMsg punch;
        punch.weaponType = type;
        rock->Message(&punch);
    }

    // SetUp does not reset this, so the value carries over from test to test: a test that depends
    // on the level must set it before IceHit.
    static inline int iceLevel = 2;
    CharacterServices savedCharacter;
    ShatterableServices savedShatterable;
    HotRock* rock = nullptr;
    std::vector<QEProp*> all;
    HostProp heroProp{PROP_Hero};
    HostProp rang{PROP_Projectile};
};

TEST_F(HotRockTest, LandingHurtsTheHeroOnFootByFourOnlyWhileHot) {
    struct Case {
        int heroType;
        bool bCooled;
        size_t hurts;
    } cases[] = {{0, false, 1}, {0, true, 0}, {1, false, 0}, {1, true, 0}};
    // Each row starts from a reset rock forced to hot, so the cooling of one row cannot carry into
    // the next.
    for (const Case& c : cases) {
        rock->Reset();
        rock->states.SetState(rock, HotRock::STATE_HOT, true);
        if (c.bCooled) {
            IceHit();
            // 30 frames are 0.5 s, longer than the 0.4-s fade, so the rock is fully cold when the
            // hero lands.
            Frames(all, 30);
        }
        hero.type = c.heroType;
        // Cleared after the cooling, so the count covers this landing alone.
        hero.hurts.clear();
        Land();
        ASSERT_EQ(hero.hurts.size(), c.hurts) << "hero type " << c.heroType << (c.bCooled ? " cooled" : " hot");
        if (c.hurts) {
            EXPECT_EQ(hero.hurts[0].type, 4u);
            EXPECT_EQ(hero.hurts[0].pSource, rock);
        }
    }
}

TEST_F(HotRockTest, ColdAndWarmUpTimesByIceLevelAndPunch) {
    struct Case {
        const char* what;
        int level;
        int punch; // -1: the boomerang
        float seconds;
        bool bCools;
    } cases[] = {
        {"ice level 2", 2, -1, 10.0f, true},
        {"ice level 1", 1, -1, 5.0f, true},
        {"freezing punch", 0, 3, 5.0f, true},
        {"flame punch", 0, 5, 5.0f, false},
    };
    for (const Case& c : cases) {
        rock->states.SetState(rock, HotRock::STATE_HOT, true);
        // 1 s matches none of the expected times, so a 5 or 10 found afterwards must have been
        // written by the hit.
        rock->coolDownTime = rock->warmUpTime = 1.0f;
        iceLevel = c.level;
        if (c.punch < 0) {
            IceHit();
        } else {
            Punch(c.punch);
        }
        EXPECT_FLOAT_EQ(rock->coolDownTime, c.seconds) << c.what;
        EXPECT_FLOAT_EQ(rock->warmUpTime, c.seconds) << c.what;
        // The flame punch sets both times to 5 s like the freezing one but does not start the
        // cooling, so the times alone cannot tell the two apart.
        EXPECT_EQ(rock->GetState() == HotRock::STATE_RANG_HIT, c.bCools) << c.what;
    }
    // A ring of a race weapon names no boomerang: no ice.
    rock->states.SetState(rock, HotRock::STATE_HOT, true);
    // Centred on the rock's own position, so distance cannot be the reason it stays hot; only the
    // null boomerang is left.
    AOEMessage ring(nullptr, QEVector(0.0f, 0.0f, -200.0f), AOEMessage::KIND_ICE);
    rock->Message(&ring);
    EXPECT_EQ(rock->GetState(), HotRock::STATE_HOT);
    // The 0.4-s fade to cold counts into the cold time; then it warms for
    // its time back to hot.
    iceLevel = 2;
    IceHit();
    int frames = 0;
    // At level 2 the full cycle is 10 s cold and 10 s warming, 1200 frames. The cap of 3000 ends
    // the loop if the rock gets stuck. The tolerance is 4 frames, so a 0.4-s fade (24 frames)
    // added on top of the cold time would fail.
    while (rock->GetState() != HotRock::STATE_HOT && frames < 3000) {
        Frames(all, 1);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 10.0f + 10.0f, 4 * kDt);
}

TEST_F(HotRockTest, OnlyHotRockTypesAreHotRocks) {
    EXPECT_TRUE(HotRock_IsDescriptor(rock->pDescriptor));
    EXPECT_FALSE(HotRock_IsDescriptor(Type("RockCrystal")));
    EXPECT_FALSE(HotRock_IsDescriptor(Type("IceCrystal")));
    EXPECT_FALSE(HotRock_IsDescriptor(nullptr));
}

TEST_F(HotRockTest, SteamsThirtyPuffsEveryOtherFrameWhileCold) {
    ASSERT_NE(rock->pSteam, nullptr);
    rock->pSteam->SimpleMessage(QEPROP_MSG_UPDATE_ON);
    IceHit();
    while (rock->GetState() != HotRock::STATE_COLD) {
        Frames(all, 1);
    }
    std::vector<int> added;
    for (int i = 0; i < 8; i++) {
        // The steam is not in the stepped list, so the difference across one frame is what the
        // rock itself added.
        const int before = rock->pSteam->particleCount;
        Frames(all, 1);
        added.push_back(rock->pSteam->particleCount - before);
    }
    int puffs = 0, frames = 0;
    for (int n : added) {
        EXPECT_TRUE(n == 0 || n == HotRock::STEAM_PUFFS) << n;
        puffs += n;
        frames += n ? 1 : 0;
    }
    // Eight frames hold four puffing ones whichever of the two frames the sampling starts on.
    EXPECT_EQ(frames, 4) << "every other frame";
    EXPECT_EQ(puffs, 4 * HotRock::STEAM_PUFFS);
}

TEST_F(HotRockTest, AWarmUpMeltsTheCrystalAwayOverSixSeconds) {
    QEPropDescriptor* crystals = Type("RockCrystal");
    iceLevel = 1;
    IceHit();
    Frames(all, 1);
    ASSERT_NE(rock->pCrystal, nullptr) << "grown by the ice hit";
    // Kept apart because the rock drops its own pointer when the warm-up starts, while the crystal
    // is still melting.
    RockCrystal* ring = rock->pCrystal;
    EXPECT_GE(ring->pieceCount, 10);
    EXPECT_LE(ring->pieceCount, 14);
    IceHit(); // a second hit keeps the standing crystal
    Frames(all, 1);
    // The pool holds two, so a second crystal could have been taken; one in use shows that the
    // standing one was kept.
    EXPECT_EQ(InUse(crystals), 1);
    while (rock->GetState() != HotRock::STATE_WARM_UP) {
        Frames(all, 1);
    }
    Frames(all, 1);
    EXPECT_EQ(ring->GetState(), RockCrystal::STATE_MELT);
    EXPECT_EQ(rock->pCrystal, nullptr);
    const float topBefore = ring->pieces[0].pos.y;
    // With the frame above this makes 301 of the 360 frames of the melt, so the crystal is still
    // there. The 61 below bring it to 362, just past the end.
    Frames(all, 5 * 60);
    EXPECT_LT(ring->pieces[0].pos.y, topBefore) << "sinking";
    EXPECT_FALSE(ring->IsDisabled());
    Frames(all, 61);
    EXPECT_TRUE(ring->IsDisabled()) << "back in the pool after 6 s";
}

TEST_F(HotRockTest, SpawnIceIsSwallowed) {
    // Static so that the captureless lambda can count in it, and zeroed by hand because a static
    // is initialised only once, even if the test is repeated.
    static int spawned;
    spawned = 0;
    gCharacterServices.SpawnIceCrystal = [](QEPropDescriptor*, const QEVector3&, const QEVector3&, QEProp*,
                                            float) -> QEProp* {
        spawned++;
        return nullptr;
    };
    QECollisionResult hit;
    hit.Init();
    hit.hit = 1;
    // The hit result names the rock through its collision info, whose prop is set just below, so
    // the message describes ice landing on this very rock.
    hit.info = &rock->collisionInfo;
    rock->collisionInfo.prop = rock;
    SpawnIceMessage ice;
    ice.pResult = &hit;
    rock->Message(&ice);
    EXPECT_EQ(spawned, 0);
    EXPECT_EQ(ice.pSpawned, nullptr);
}

} // namespace
