// The fire props. The burnable (which boomerangs light it, no target once
// lit, 30 flames a second at a box corner of 200 and a corner at the
// origin counted as 200, collision off at once, gone after 2 s); the torch
// (far ice only wobbling, 300 frames dark, punches mid-wobble, a flame
// every 0.148 s, four swings of falling speed); the fire wall (about 7.5 s
// of freezing and a second of fade, hits during the fade, other punches,
// no event or sound, the fade-in).
#include <gtest/gtest.h>

#include <map>

#include "BreakWorld.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/props/breakables/Shatterable.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/traversal/breakables/FireProps.h"

namespace {

// Boomerangs with the abilities and stone levels the tests give them.
struct RangKinds {
    // The map is a function's static so that Has and Level can be plain static functions, which
    // fit the service pointers. It outlives the fixture, so TearDown has to clear it.
    static std::map<QEProp*, std::pair<u32, int>>& Map() {
        static std::map<QEProp*, std::pair<u32, int>> m;
        return m;
    }
    // The count check comes first because indexing the map with an unknown prop would add an entry
    // for it. One matching bit is enough for a yes.
    static bool Has(QEProp* p, u32 bits) { return Map().count(p) && (Map()[p].first & bits); }
    // The ability argument is ignored: a boomerang has one level whatever is asked, and an unknown
    // one has 0.
    static int Level(QEProp* p, u32) { return Map().count(p) ? Map()[p].second : 0; }
};

// Replaces three global service pointers for the length of a test, so the fire props ask RangKinds
// about their boomerangs and their light calls are counted. The base world is set up first and the
// scene starts last, with the replacements already in place.
class FireWorld : public BreakWorld {
protected:
    void SetUp() override {
        BreakWorld::SetUp();
        savedHas = gCharacterServices.BoomerangHasAbility;
        savedLevel = gShatterableServices.BoomerangStoneLevel;
        savedLight = gHeroServices.ApplyPointLight;
        gCharacterServices.BoomerangHasAbility = RangKinds::Has;
        gShatterableServices.BoomerangStoneLevel = RangKinds::Level;
        // The counter is static and would otherwise start with the last test's total.
        Lights() = 0;
        // A lambda without captures converts to the plain function pointer the service holds,
        // which is why the counter is reached through a static function.
        gHeroServices.ApplyPointLight = [](const QEVector3&, float, const QEVector4&) { Lights()++; };
        StartScene();
    }
    void TearDown() override {
        gCharacterServices.BoomerangHasAbility = savedHas;
        gShatterableServices.BoomerangStoneLevel = savedLevel;
        gHeroServices.ApplyPointLight = savedLight;
        // The keys point at props held in rangs, which die with this fixture; a later prop at the
        // same address would inherit their abilities.
        RangKinds::Map().clear();
        BreakWorld::TearDown();
    }
    static int& Lights() {
        static int n = 0;
        return n;
    }
    // A boomerang hit of these abilities at that point.
    void Rang(QEProp* p, u32 abilities, int level, const QEVector3& at) {
        // Each hit gets a boomerang of its own. The fixture keeps it alive after the message, and
        // its address stays the same when the vector grows, so the map key holds.
        HostProp* r = rangs.emplace_back(std::make_unique<HostProp>(0)).get();
        RangKinds::Map()[r] = {abilities, level};
        QECollisionResult hit;
        hit.Init();
        hit.pos = at;
        BoomerangMessage m;
        m.pBoomerang = r;
        m.pResult = &hit;
        p->Message(&m);
    }
    // A missing particle system gives -1, which can't be mistaken for one with no particles.
    static int Live(QEProp* ps) { return ps ? static_cast<QEParticleSystem*>(ps)->particleCount : -1; }

    std::vector<std::unique_ptr<HostProp>> rangs;
    bool (*savedHas)(QEProp*, u32) = nullptr;
    int (*savedLevel)(QEProp*, u32) = nullptr;
    void (*savedLight)(const QEVector3&, float, const QEVector4&) = nullptr;
};

// ------------------------------------------------------------ burnable

TEST_F(FireWorld, OnlyFireAndAStrongEarthRangFromLevelTwoLightABush) {
    LoadChunk("[Bush] {\n pos = 0 0 -200\n}\n");
    BurnableProp* bush = Get<BurnableProp>("Bush");
    ASSERT_NE(bush, nullptr);
    const QEVector3 at = bush->GetPos();
    struct Row {
        u32 abilities;
        int level;
        bool bLights;
    } rows[] = {{0, 3, false}, {RANG_ICE, 3, false}, {RANG_EARTH, 1, false},
                {RANG_EARTH, 2, true}, {RANG_FIRE, 0, true}};
    for (const Row& r : rows) {
        // Clearing the end time makes the bush unlit, so a row is not answered by the fire of the
        // row before.
        bush->burnEnd = 0.0f;
        Rang(bush, r.abilities, r.level, at);
        EXPECT_EQ(bush->IsLit(), r.bLights) << std::hex << r.abilities << " level " << r.level;
    }
    // An ice ring leaves it; a fire ring lights it, and is dropped once lit.
    bush->burnEnd = 0.0f;
    AOEMessage ice(nullptr, at, AOEMessage::KIND_ICE);
    bush->Message(&ice);
    EXPECT_FALSE(bush->IsLit());
    AOEMessage fire(nullptr, at, AOEMessage::KIND_FIRE);
    bush->Message(&fire);
    EXPECT_TRUE(bush->IsLit());
}

TEST_F(FireWorld, ABurningBushStopsCollidingFlamesThirtyASecondAndIsGoneAfterTwoSeconds) {
    LoadChunk("[Bush] {\n pos = 0 0 -200\n}\n[Pile] {\n pos = 0 0 -400\n}\n");
    BurnableProp* bush = Get<BurnableProp>("Bush");
    BurnableProp* pile = Get<BurnableProp>("Pile");
    ASSERT_TRUE(bush && pile && bush->pFire);
    EXPECT_NEAR(bush->emitInterval, 1.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(pile->emitInterval, 1.0f / 30.0f, 1e-5f) << "a corner at the origin counts as 200";
    // A fresh request each time keeps earlier answers out of the count.
    auto answers = [&]() {
        TargetRequestMsg req;
        req.Init(MSG_TARGET_REQUEST_RANG);
        bush->Message(&req);
        return req.answers.added;
    };
    EXPECT_EQ(answers(), 1);
    Rang(bush, RANG_FIRE, 1, bush->GetPos());
    EXPECT_EQ(bush->collisionInfo.enabled, 0);
    EXPECT_EQ(answers(), 0) << "auto-aim skips it once lit";
    EXPECT_EQ(Played(BurnableProp::SND_IGNITE), 1);
    Frames(bush, 60);
    // Sixty frames are one second, so 30 flames at 1/30 s apart; the tolerance of one covers an
    // emission that falls on either side of a frame.
    EXPECT_NEAR(Live(bush->pFire), 30, 1);
    EXPECT_TRUE(bush->bVisible);
    // These frames bring the burning time to 120 frames, or 2 s, when the bush disappears.
    Frames(bush, 60);
    EXPECT_FALSE(bush->bVisible);
    const int flames = Live(bush->pFire);
    Frames(bush, 30);
    // Flames already in the air may die in this half second, so the count may fall but must not
    // rise.
    EXPECT_LE(Live(bush->pFire), flames) << "no flames once burnt";
    EXPECT_FALSE(bush->bVisible);
}

// --------------------------------------------------------------- torch

class TorchTest : public FireWorld {
protected:
    void SetUp() override {
        FireWorld::SetUp();
        LoadChunk("[Torch] {\n pos = 0 0 -200\n}\n");
        torch = Get<Torch>("Torch");
        ASSERT_NE(torch, nullptr);
        // One frame runs before the flame position is read; the tests place their hits relative to
        // that reading.
        Frames(torch, 1);
        flame = torch->flamePos;
    }
    // Counts the frames that end with the torch dark. A result of 300 means the 301st frame ended
    // with it burning. The limit of 1,000 ends the loop if the torch never relights.
    int DarkFrames() {
        int n = 0;
        for (Frames(torch, 1); !torch->bBurning && n < 1000; Frames(torch, 1)) {
            n++;
        }
        return n;
    }
    Torch* torch = nullptr;
    QEVector3 flame;
};

TEST_F(TorchTest, FarIceOnlyWobblesNearIceDarkensItForThreeHundredFrames) {
    EXPECT_NEAR(flame.y, 100.0f, 1e-3f) << "R_Flame, 100 up";
    Rang(torch, RANG_ICE, 1, flame - QEVector(0.0f, 71.0f, 0.0f));
    EXPECT_EQ(torch->torchState, Torch::WOBBLING);
    EXPECT_EQ(torch->extinguished, 0) << "the pole, 71 below the flame";
    // No frame has passed since the far hit, so this one lands on a torch that is already
    // wobbling. The reach lies between 69 and 71 units.
    Rang(torch, RANG_ICE, 1, flame - QEVector(0.0f, 69.0f, 0.0f));
    EXPECT_EQ(DarkFrames(), Torch::OUT_FRAMES);
    // Fire near a dark flame relights it at once.
    Rang(torch, RANG_ICE, 1, flame);
    // Ten frames are far short of the 300 dark ones, so the flame seen below must come from the
    // fire hit and not from the timer.
    Frames(torch, 10);
    Rang(torch, RANG_FIRE, 1, flame);
    Frames(torch, 1);
    EXPECT_TRUE(torch->bBurning);
    const int lit = Lights();
    Frames(torch, 5);
    EXPECT_EQ(Lights(), lit + 5) << "the hero is lit while it burns";
}

TEST_F(TorchTest, APunchMidWobbleKeepsTheSwingButAFreezingOneNearTheFlameStillDarkens) {
    Punch(torch, 0);
    // A few frames move the swing on from its start, so a punch that restarted it would show in
    // the phase or speed.
    Frames(torch, 5);
    const int phase = torch->swingPhase;
    const float speed = torch->swingSpeed;
    Punch(torch, Torch::PUNCH_FREEZE, &flame);
    EXPECT_EQ(torch->swingPhase, phase);
    EXPECT_FLOAT_EQ(torch->swingSpeed, speed);
    // No frame runs after the punch, so the dark counter still holds its full value.
    EXPECT_EQ(torch->extinguished, Torch::OUT_FRAMES);
}

TEST_F(TorchTest, TheWobbleRunsFourSwingsOfFallingSpeedAndTheFlameEmitsEvery148ms) {
    Punch(torch, 0);
    const float start = torch->swingSpeed;
    float speeds[5] = {};
    int frames = 0;
    while (torch->torchState == Torch::WOBBLING && frames < 2000) {
        // Each swing overwrites its own slot until it ends, leaving its last speed there. The
        // index stops at 4, the last slot, whatever the count does. Swing 2 runs at half the
        // starting speed and swing 3 at two thirds of that, about a third of the start.
        speeds[std::min(torch->swingCount, 4)] = torch->swingSpeed;
        Frames(torch, 1);
        frames++;
    }
    EXPECT_EQ(torch->swingCount, 4);
    EXPECT_FLOAT_EQ(speeds[0], start);
    EXPECT_FLOAT_EQ(speeds[2], start * 0.5f);
    EXPECT_FLOAT_EQ(speeds[3], start * 0.5f * 0.6667f);
    EXPECT_FLOAT_EQ(torch->curRot.x, torch->baseRot.x) << "back at rest";
    // Flames: one per 0.148 s of level time.
    const int before = Live(torch->pFire);
    const float t0 = gb.gameTime;
    Frames(torch, 60);
    const int made = Live(torch->pFire) - before;
    // One second of level time holds about 6.8 intervals of 0.148 s, so 6 or 7 flames appear,
    // depending on where the last emission fell.
    EXPECT_NEAR(made, (gb.gameTime - t0) / Torch::kEmitInterval, 1.0f);
}

// ------------------------------------------------------------ fire wall

class FireWallTest : public FireWorld {
protected:
    void SetUp() override {
        FireWorld::SetUp();
        LoadChunk("[FireWall] {\n pos = 0 0 -200\n}\n[FireWall] {\n pos = 0 0 -400\n}\n");
        wall = Get<FireWallProp>("FireWall");
        bare = Get<FireWallProp>("FireWall", 1);
        ASSERT_TRUE(wall && bare);
        door.id = 77;
        QESceneManager::PropResolver_Add(&door, "");
        // Event 300 goes to the prop with id 77, the door, which counts it. The second wall keeps
        // its event unset for the test without one.
        wall->onExtinguish.word0 = 300;
        wall->onExtinguish.word1 = 77;
    }
    // One freezing punch per frame, so the result is both the number of hits and the burning time
    // in frames. It stops at the limit if the wall never goes out.
    int Freeze(FireWallProp* w, int limit) {
        int n = 0;
        while (w->fadeState == FireWallProp::BURNING && n < limit) {
            Punch(w, FireWallProp::PUNCH_FREEZE);
            Frames(w, 1);
            n++;
        }
        return n;
    }
    FireWallProp* wall = nullptr;
    FireWallProp* bare = nullptr;
    HostProp door{PROP_Prop};
};

TEST_F(FireWallTest, SteadyFreezingPutsItOutInAboutSevenAndAHalfSecondsThenItFades) {
    for (int type : {0, 4, 5, 7}) {
        Punch(wall, type);
    }
    EXPECT_FLOAT_EQ(wall->strength, 1.0f) << "other punches";
    // About 450 punches, one a frame, within 6 frames either way.
    EXPECT_NEAR(Freeze(wall, 2000) * kDt, 7.5f, 0.1f);
    // Freezing hits during the fade lower the strength only.
    const float s = wall->strength;
    Punch(wall, FireWallProp::PUNCH_FREEZE);
    EXPECT_LT(wall->strength, s);
    EXPECT_EQ(wall->fadeState, FireWallProp::FADING);
    int frames = 0;
    while (!wall->IsDisabled() && frames < 200) {
        Frames(wall, 1);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 1.0f, 1.5f * kDt);
    // The freezing hit during the fade must not send the event a second time.
    EXPECT_EQ(door.Count(300), 1);
}

TEST_F(FireWallTest, WithoutEventOrSoundItStillGoesOutAndActivatedItFadesBackIn) {
    bare->SimpleMessage(267); // "FunctionOff"
    // One second of fade is 60 frames; the extra one covers rounding in the summed time steps.
    Frames(bare, 61);
    EXPECT_TRUE(bare->IsDisabled());
    EXPECT_EQ(voices.played.size(), 0u);
    bare->Enable();
    bare->Activate();
    EXPECT_EQ(bare->alpha, 0.0f);
    // Half of the one-second fade-in, so alpha should be near 0.5. The 31 frames that follow pass
    // the end, where alpha must stop at exactly 1.
    Frames(bare, 30);
    EXPECT_GT(bare->alpha, 0.4f);
    EXPECT_LT(bare->alpha, 0.6f);
    Frames(bare, 31);
    EXPECT_EQ(bare->alpha, 1.0f);
    EXPECT_EQ(bare->fadeState, FireWallProp::BURNING);
}

} // namespace
