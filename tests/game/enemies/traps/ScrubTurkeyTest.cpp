// The scrub turkey on the grunt's body and clips over the enemies' floor,
// on a straight path of four points down the room (junctions at both ends): waiting for
// its mission, startled but never hurt, the alert delay growing with the
// bites it sees, running to the junction and stopping there once the hero
// is out of range, a path type without paths, and its prizes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/enemies/LandEnemyRig.h"
#include "game/enemies/traps/ScrubTurkey.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/base/PropMessages.h"

namespace {

// A hero on foot at the victim's place who bites when told.
class BitingHero : public StandingHero {
public:
    bool IsBiting() override { return bBiting; }
    bool bBiting = false;
};

// A pick-up that keeps the messages it is sent.
class Prize : public Collectable {
public:
    // Filled in by hand, with no descriptor or model behind it. The starting values are chosen so
    // that a change shows: itemIndex -1 turns into the collectID of a placed turkey, and scale 1
    // drops to 0 when an orb is released.
    Prize() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        groupMask = 1;
        id = 0;
        itemIndex = -1;
        scale = fade = 1.0f;
        position = QEVector(0.0f, 0.0f, 0.0f);
        pOwner = nullptr;
    }
    // The id is recorded and the message goes no further, so a test sees what the turkey sent
    // without a pick-up reacting to it.
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    void Enable() override { groupMask &= ~QEPROP_DISABLED; }
    void Disable() override { groupMask |= QEPROP_DISABLED; }
    std::vector<int> ids;
};

// Fixture that owns the path, both prizes and the turkeys and types made during a test. Place and
// Bird add to the lists and TearDown empties them, so a test frees nothing it placed.
class TurkeyTest : public LandEnemyRig {
protected:
    void SetUp() override {
        LandEnemyRig::SetUp();
        biter.pProp = &victim;
        gb.pHeroInterface = &biter;
        PXPathManager::Init(4);
        path.Init();
        // Down the room's floor (x -100 to 100, z -500 to 100), clear of
        // its step.
        pathIni.Load("type = 1\nwaypoints {\n waypoint = -60 0 50\n waypoint = -60 0 -100\n"
                     " waypoint = -60 0 -250\n waypoint = -60 0 -450\n}\n");
        // The path takes its lines one by one. LoadDone follows the last of them and AddPath comes
        // after that, so the manager is handed a finished path before any turkey looks for one.
        for (QEIniLine* l = pathIni->GetFirstLine(); l; l = pathIni->GetNextLine(l)) {
            path.LoadLine(l, "waypoints");
        }
        path.LoadDone();
        PXPathManager::AddPath(&path);
        // The hook below is a lambda without captures and can't reach the fixture's own members,
        // so a static pointer leads it to this test's list.
        stones = &stoneTypes;
        gPropServices.RangStoneSetType = [](QEProp*, int t) { stones->push_back(t); };
    }
    void TearDown() override {
        // Turkeys go before the types they point at. The destructor is called by hand and the
        // memory given back separately, so the two calls belong together in this order.
        for (ScrubTurkey* t : turkeys) {
            t->Deinit();
            t->~ScrubTurkey();
            ::operator delete((void*)t);
        }
        for (ScrubTurkeyDescriptor* d : birdTypes) {
            d->Deinit();
            delete d;
        }
        // The hook outlives the fixture. Left in place, a stone made in a later test would be
        // written through the pointer into a list that is gone.
        gPropServices.RangStoneSetType = nullptr;
        // The path leaves the manager before it is torn down, so the manager does not hold a dead
        // path.
        PXPathManager::RemovePath(&path);
        path.Deinit();
        PXPathManager::Deinit();
        LandEnemyRig::TearDown();
    }
    // The compiled text is kept in inis, so it stays alive after this returns. The numbers here
    // are the ones the tests reckon with: a run speed of 200, and a hero noticed within 800 and
    // fled from within 600.
    ScrubTurkeyDescriptor* Bird(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        auto* d = (ScrubTurkeyDescriptor*)CharacterType_Load(
            inis.back().get(), ScrubTurkey_CreateDescriptor,
            "[bird]\nBadFile = grunt\nanimIdle = idle\nanimAlert = idle02\nanimAlertIdle = idle\nanimRun = run\n"
            "animDeath = land\nanimFlinch = taunt\nanimRunFlinch = taunt\nbUseVisibleAngle = false\n"
            "alertRange = 800\nremainAlertRange = 1500\nstartAttackRange = 600\nrunSpeed = 200\n" +
                lines);
        birdTypes.push_back(d);
        return d;
    }
    // Placed as a chunk places it, the prize and bag its deferred creation
    // would have made; reset unless bReset is false.
    ScrubTurkey* Place(const std::string& placement, bool bReset = true, ScrubTurkeyDescriptor* d = nullptr) {
        d = d ? d : Bird();
        ScrubTurkey* t = (ScrubTurkey*)ScrubTurkey_Create(d);
        CompiledIni lines(placement);
        // The order matters: the type is set before Init and the placement lines, and the prize
        // and bag are in place before Resolve and Reset, as those calls prepare them.
        t->pDescriptor = d;
        t->Init();
        for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
            t->LoadLine(l);
        }
        t->CreateGeometry();
        t->LoadDone();
        // A collectType without a name gets no prize, yet the bag is handed over in any case. Both
        // objects are shared by all turkeys of a test, so clear their ids before reusing them.
        t->pPrize = ScrubTurkey::PrizeTypeName(t->collectType) ? &prize : nullptr;
        t->pOpalBag = &bag;
        t->Resolve();
        if (bReset) {
            t->Reset();
        }
        turkeys.push_back(t);
        return t;
    }
    void HeroAt(float x, float z) { victimMatrix.SetTranslation(QEVector(x, 0.0f, z)); }
    // Time moves on before each update, and only the given turkey is updated; others placed
    // earlier stand still. The tests count 30 steps as a second.
    static void Run(ScrubTurkey* t, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += gUpdateTimeDelta;
            t->Update();
        }
    }

    BitingHero biter;
    PXPathSegment path;
    CompiledIni pathIni;
    Prize prize;
    Prize bag;
    std::vector<ScrubTurkey*> turkeys;
    std::vector<ScrubTurkeyDescriptor*> birdTypes;
    std::vector<int> stoneTypes;
    static std::vector<int>* stones;
};
std::vector<int>* TurkeyTest::stones = nullptr;

TEST_F(TurkeyTest, ItWaitsUntilItsOwnMissionChanges) {
    HeroAt(100.0f, 0.0f);
    ScrubTurkey* t = Place("pos = 0 0 0\nmissionID = M07\n", false);
    const int mission = t->missionIDs.during;
    ASSERT_NE(mission, 0);
    Run(t, 60);
    EXPECT_LE(t->GetState(), Enemy::STATE_NONE);
    // The neighbouring id shows that the turkey compares the mission and doesn't wake on just any
    // change.
    MissionChangedMessage other = {MSG_MISSION_CHANGED, mission + 1, 1, 0};
    t->Message((QEMessage*)&other);
    EXPECT_LE(t->GetState(), Enemy::STATE_NONE);
    // The last state is checked too, as a switch into a state and straight out again would not
    // show in GetState alone.
    EXPECT_LE(t->stateMachine.GetLastState(), Enemy::STATE_NONE);
    MissionChangedMessage own = {MSG_MISSION_CHANGED, mission, 1, 0};
    t->Message((QEMessage*)&own);
    // Idle first; the mission gating that follows then switches it by the
    // mission's status, which this room leaves unset.
    EXPECT_TRUE(t->GetState() == Enemy::STATE_IDLE || t->stateMachine.GetLastState() == Enemy::STATE_IDLE);
}

TEST_F(TurkeyTest, BoomerangsAndBlastsStartleItOncePerFlinchAndNeverHurtIt) {
    // 5000 away is far beyond the alert range of 800, so the turkey stays idle and the standing
    // flinch is played, not the running one.
    HeroAt(5000.0f, 0.0f);
    ScrubTurkey* t = Place("pos = 0 0 0\n");
    const int health = t->health;
    BoomerangMessage rang;
    t->Message(&rang);
    EXPECT_EQ(t->health, health);
    // Startled, it runs 10 % faster: 200 * 1.1 = 220.
    EXPECT_FLOAT_EQ(t->runSpeed, 220.0f);
    EXPECT_TRUE(t->bHurried);
    EXPECT_EQ(t->GetCurrentAnim(), t->GetDescriptor()->anims[ScrubTurkeyDescriptor::ANIM_FLINCH]);
    // A marker value: a second startle would write 220 over it, so finding 1 afterwards proves
    // that the blast was ignored.
    t->runSpeed = 1.0f;
    ExplodeMsg blast;
    t->Message(&blast);
    EXPECT_EQ(t->runSpeed, 1.0f) << "the flinch still plays";
    Run(t, 30 * 2);
    t->Message(&blast);
    EXPECT_FLOAT_EQ(t->runSpeed, 220.0f);
    EXPECT_EQ(t->health, health);
    EXPECT_FALSE(t->IsDead());
}

TEST_F(TurkeyTest, TheAlertDelayGrowsWithTheBitesItSeesTowardTwoSeconds) {
    HeroAt(5000.0f, 0.0f);
    ScrubTurkey* t = Place("pos = 0 0 0\n");
    // One frame biting and one frame not, so each round is a bite of its own and n bites take 2n
    // frames.
    auto Bites = [&](int n) {
        for (int i = 0; i < n; i++) {
            biter.bBiting = true;
            Run(t, 1);
            biter.bBiting = false;
            Run(t, 1);
        }
    };
    t->SetState(Enemy::STATE_ALERT, true);
    EXPECT_FLOAT_EQ(t->alertTimer, 1.0f);
    Bites(4); // out of sight: nothing learnt
    EXPECT_EQ(t->wariness, 0.0f);
    HeroAt(300.0f, 0.0f);
    Bites(32);
    // Entering the state anew works the delay out again from the present wariness; the bites alone
    // don't change a timer already set.
    t->SetState(Enemy::STATE_ALERT, true);
    // Each bite seen closes 1/32 of the gap to 1. After 32 bites the gap is (31/32)^32, about
    // 0.362, so wariness is about 0.638 and the delay about 1.638 s.
    EXPECT_NEAR(t->alertTimer, 1.0f + (1.0f - std::pow(31.0f / 32.0f, 32.0f)), 1e-3f);
    // After 432 bites in all the gap is about a millionth: the delay nears two seconds but must
    // not pass them.
    Bites(400);
    t->SetState(Enemy::STATE_ALERT, true);
    EXPECT_GT(t->alertTimer, 1.99f);
    EXPECT_LE(t->alertTimer, 2.0f);
}

TEST_F(TurkeyTest, ItRunsToTheNextJunctionAndStopsThereOnceTheHeroIsOutOfRange) {
    // The hero 350 away, inside the start-attack range of 600. The second
    // run is startled on its way: 10 % faster until the junction, where it
    // takes its own speed again rather than ambling.
    for (bool bStartled : {false, true}) {
        HeroAt(-60.0f, 400.0f);
        ScrubTurkey* t = Place("pos = -60 0 50\nPathType = 1\n");
        ASSERT_TRUE(t->HasPath());
        std::vector<int> states;
        float minZ = 50.0f;
        bool bRanOutOfRange = false;
        // Up to 12 seconds, ending early once the turkey is alert again after its run.
        for (int i = 0; i < 30 * 12 && (states.size() < 3 || states.back() != Enemy::STATE_ALERT); i++) {
            Run(t, 1);
            // A state is noted when it changes, so the list holds the order of states and not one
            // entry per frame.
            if (states.empty() || states.back() != t->GetState()) {
                states.push_back(t->GetState());
                if (bStartled && t->GetState() == Enemy::STATE_RUN) {
                    BoomerangMessage rang;
                    t->Message(&rang);
                    EXPECT_EQ(t->GetCurrentAnim(), t->GetDescriptor()->anims[ScrubTurkeyDescriptor::ANIM_RUN_FLINCH]);
                }
            }
            if (bStartled && t->GetState() == Enemy::STATE_RUN) {
                EXPECT_FLOAT_EQ(t->runSpeed, 220.0f) << "hurried all the way to the junction";
            }
            minZ = std::min(minZ, t->GetPos().z);
            // Past the middle point the hero is over 600 away; only a
            // junction makes it look.
            bRanOutOfRange |= t->GetState() == Enemy::STATE_RUN && t->GetPos().z < -220.0f;
        }
        ASSERT_EQ(states.size(), 3u) << bStartled;
        EXPECT_EQ(states[0], Enemy::STATE_ALERT);
        EXPECT_EQ(states[1], Enemy::STATE_RUN);
        EXPECT_EQ(states[2], Enemy::STATE_ALERT);
        EXPECT_TRUE(bRanOutOfRange) << bStartled;
        EXPECT_LT(minZ, -350.0f) << "it stopped at the far junction";
        // An undisturbed run ends in the slower pace, 0.9 * 200 = 180; a startled one drops from
        // 220 to 200.
        EXPECT_FLOAT_EQ(t->runSpeed, bStartled ? 200.0f : 0.9f * 200.0f) << bStartled;
        EXPECT_FALSE(t->bHurried);
    }
}

TEST_F(TurkeyTest, APathTypeWithoutPathsLeavesItAlert) {
    HeroAt(300.0f, 0.0f);
    ScrubTurkey* t = Place("pos = 0 0 0\nPathType = 3\n");
    EXPECT_FALSE(t->HasPath());
    // The hero at 300 is well inside 600 and five seconds outlast the longest alert delay of two,
    // so the missing path is what keeps it from running.
    Run(t, 30 * 5);
    EXPECT_EQ(t->GetState(), Enemy::STATE_ALERT);
}

TEST_F(TurkeyTest, ItDropsItsPrizeOrTheBagWhenThePrizeWasCollected) {
    HeroAt(5000.0f, 0.0f);
    GameData* data = GetGameData();
    // Record 3 holds the collected marks for collectType 1, and it must be set up before item 2
    // can be marked below.
    data->GetCollectableData(3)->Setup(8);
    ScrubTurkey* t = Place("pos = 40 0 0\ncollectType = 1\ncollectID = 2\n");
    EXPECT_EQ(prize.itemIndex, 2);
    EXPECT_TRUE(prize.IsDisabled());
    EXPECT_EQ(bag.pOwner, t);
    t->SetState(Enemy::STATE_DEATH, true);
    ASSERT_EQ(prize.ids.size(), 1u);
    EXPECT_EQ(prize.ids[0], ScrubTurkey::MSG_BE_COLLECTED);
    EXPECT_FALSE(prize.IsDisabled());
    EXPECT_EQ(prize.scale, 0.0f) << "an orb grows into view";
    EXPECT_FLOAT_EQ(prize.position.x, 40.0f);
    EXPECT_TRUE(bag.ids.empty());

    prize.ids.clear();
    // Marked before the next turkey is placed, which then has the same prize but must give the bag
    // instead. Its other position shows that the bag was moved to this turkey.
    data->GetCollectableData(3)->SetCollected(2);
    ScrubTurkey* again = Place("pos = -60 0 -200\ncollectType = 1\ncollectID = 2\n");
    again->SetState(Enemy::STATE_DEATH, true);
    EXPECT_TRUE(prize.ids.empty());
    ASSERT_EQ(bag.ids.size(), 1u);
    EXPECT_EQ(bag.ids[0], ScrubTurkey::MSG_BE_COLLECTED);
    EXPECT_FLOAT_EQ(bag.position.z, -200.0f);
    EXPECT_EQ(bag.flags & PROPFLAG_ENABLED, (u32)PROPFLAG_ENABLED);
    data->GetCollectableData(3)->Free();
}

TEST_F(TurkeyTest, PrizeKindsNameTheirTypesAndStonesAndNothingOutside) {
    const struct {
        int type;
        const char* name;
        int stone; // -1: none
    } cases[] = {{0, "PickupFrame", -1}, {1, "NuvexiumOrb", -1}, {2, "DirizoBerry", -1}, {3, "RangStone", 0},
                 {14, "RangStone", 11},  {15, nullptr, -1},     {-1, nullptr, -1}};
    for (const auto& c : cases) {
        stoneTypes.clear();
        prize.ids.clear();
        bag.ids.clear();
        ScrubTurkey* t = Place("pos = 0 0 0\ncollectType = " + std::to_string(c.type) + "\n");
        EXPECT_STREQ(ScrubTurkey::PrizeTypeName(c.type), c.name) << c.type;
        EXPECT_EQ(stoneTypes.size(), c.stone < 0 ? 0u : 1u) << c.type;
        if (c.stone >= 0 && !stoneTypes.empty()) {
            EXPECT_EQ(stoneTypes[0], c.stone);
        }
        t->SetState(Enemy::STATE_DEATH, true);
        // A named type sends one message in total, to the prize or the bag. A type outside sends
        // none, even though the turkey holds a bag.
        EXPECT_EQ(prize.ids.size() + bag.ids.size(), c.name ? 1u : 0u) << c.type;
    }
}

} // namespace
