// The bilby on a model with its own script ("idleA", "idleB" of ten frames
// and a looping ten-frame "rescued" at 30 a second): the rescue distances
// on foot and in the mech, the record and the bag across visits, the
// shrink, the music delay, the map's question, and idleType kept inside the
// type's list.
#include "game/props/pickups/Doduz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/System_GC.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Opal.h"
#include "game/props/PropMaker.h"
#include "game/props/mission/TriggerProp.h"
#include "game/props/pickups/Viduv.h"

namespace {

const char* kScript = R"(
mesh bilby
skeleton none
anim idleA
0-10
anim idleB
10-20
anim rescued
20-30
cycle loop
)";

// The hooks below capture nothing, so what they report lands in these globals, which SetUp clears
// before each test.
int gPaid = 0;
bool gBeeps = false;
int gSaves = 0;

// Lets a test choose the hero type and counts the collect messages; every other message is
// ignored.
class RescueHero : public HeroDouble {
public:
    int GetHeroType() override { return type; }
    void Message(QEMessage* m) override {
        if (m->id == MSG_COLLECT_ME) {
            collectMe++;
        }
    }
    int type = 0;
    int collectMe = 0;
};

class DoduzTest : public ModelFixture {
protected:
    // One update is one frame of the 30 a second script, so the ten frames of "rescued" last ten
    // updates.
    static constexpr float kDt = 1.0f / 30.0f;

    void SetUp() override {
        AddModel("bilby", BoxModel({"fur"}, {{0}}));
        AddFile("bilby.bad.bni", CompileIniText(kScript));
        Begin();
        QEAnimScript_InitModule();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb = GameGlobals();
        gb.SetHero(&hero);
        // Far beyond either rescue distance, so nothing is rescued until a test moves the hero.
        HeroAt(5000.0f);
        GetGameData()->GetCollectableData(DoduzDescriptor::RECORD)->Setup(8);
        gPaid = gSaves = 0;
        gBeeps = false;
        // Payments add up over a whole test, which lets a test tell one payment from two; the beep
        // flag keeps just the last call's value.
        gHudServices.OpalHudCollectedMissionReward = [](int opals, bool bBeeps) {
            gPaid += opals;
            gBeeps = bBeeps;
        };
        gMenuServices.AutosaveActivate = [] { gSaves++; };
        // The type list is static and outlives a fixture, so it is emptied here and checked again
        // in TearDown.
        DoduzDescriptor::ClearStatics();
        bagType.Init();
        bagType.LoadDone();
    }
    // The bilbies hold plain pointers to their bags, so the maker's props and types go first, then
    // the bags, and last the bag type that the bags point at.
    void TearDown() override {
        maker.Clear();
        for (OpalBag* bag : bags) {
            bag->Deinit();
            delete bag;
        }
        bagType.Deinit();
        EXPECT_EQ(DoduzDescriptor::pFirstDesc, nullptr) << "every type left the list";
        GetGameData()->GetCollectableData(DoduzDescriptor::RECORD)->Free();
        gb = GameGlobals();
        gHudServices = HudServices{};
        gMenuServices = MenuServices{};
        QEAnimScript::templates.Deinit();
        gUpdateTimeDelta = savedDt;
        ModelFixture::TearDown();
    }
    // Extra lines go after the defaults. They can't replace the idle list, because the first
    // animsIdle line wins; a test that needs another list calls the maker itself.
    DoduzDescriptor* Type(const std::string& lines = "") {
        return maker.Type<DoduzDescriptor, Doduz>("BadFile = bilby\nanimRescued = rescued\nanimsIdle = idleA idleB\n" +
                                                  lines);
    }
    // With its bag given by hand, as the scene manager gives it.
    Doduz* Make(DoduzDescriptor* d, const std::string& lines) {
        Doduz* b = maker.Load<DoduzDescriptor, Doduz>(d, lines);
        OpalBag* bag = new OpalBag;
        bag->pDescriptor = &bagType;
        bag->Init();
        bag->LoadDone();
        bags.push_back(bag);
        // The fixture's vector owns the bag and the bilby just borrows it. It has to be set before
        // Reset, which chooses whether the bilby or its bag is present.
        b->pBag = bag;
        b->Resolve();
        b->Reset();
        return b;
    }
    void HeroAt(float x) { hero.matrix.SetTranslation(QEVector(x, 0.0f, 0.0f)); }
    // The clock moves before each update, so the first update already sees a time one step later.
    void Frames(Doduz* b, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += kDt;
            b->Update();
        }
    }
    // An empty string means there is no script or no current animation, so callers can compare
    // without a null check.
    static const char* Anim(Doduz* b) {
        return b->animScript && b->animScript->GetCurrentAnim() ? b->animScript->GetCurrentAnimName() : "";
    }
    // The bilby answers by writing into the query, so each call sends a new one.
    bool MapDot(Doduz* b) {
        GenericQuery q;
        b->Message(&q);
        return q.bAnswer != 0;
    }

    RescueHero hero;
    PropMaker maker;
    OpalBagDescriptor bagType;
    std::vector<OpalBag*> bags;
    float savedDt = 0.0f;
};

TEST_F(DoduzTest, TheRescueReachesOneHundredOnFootAndOneEightyInTheMech) {
    struct Case {
        int heroType;
        float x;
        bool bRescued;
    };
    // Both distances are exclusive: 99.9 rescues on foot and exactly 100 does not, and the same
    // holds at 179.9 and 180 for hero type 1.
    const Case cases[] = {
        {0, 99.9f, true}, {0, 100.0f, false}, {1, 179.9f, true}, {1, 180.0f, false},
    };
    DoduzDescriptor* d = Type();
    for (const Case& c : cases) {
        hero.type = c.heroType;
        Doduz* b = Make(d, "pos = 0 0 0\n");
        HeroAt(c.x);
        Frames(b, 1);
        EXPECT_EQ(b->rescueState != Doduz::WAITING, c.bRescued) << "hero type " << c.heroType << " at " << c.x;
    }
}

TEST_F(DoduzTest, ARescueIsRecordedPaidSavedAndLeavesABagOnTheNextVisit) {
    DoduzDescriptor* d = Type("reward = 300\n");
    Doduz* b = Make(d, "pos = 0 0 0\ntype = 2\n");
    HeroAt(50.0f);
    // The first update sets the record and tells the hero; the money and the autosave follow on
    // the second.
    Frames(b, 1);
    EXPECT_TRUE(GetGameData()->GetCollectableData(DoduzDescriptor::RECORD)->GetCollected(2));
    EXPECT_EQ(hero.collectMe, 1);
    EXPECT_EQ(gPaid, 0) << "paid on the update after the rescue";
    Frames(b, 1);
    EXPECT_EQ(gPaid, 300);
    EXPECT_TRUE(gBeeps);
    EXPECT_EQ(gSaves, 1);
    EXPECT_STREQ(Anim(b), "rescued");
    EXPECT_FALSE(MapDot(b));

    // Reset stands for the next visit: type 2 is now in the record, so the bilby is disabled and
    // its bag enabled.
    b->Reset();
    EXPECT_TRUE(b->IsDisabled());
    EXPECT_FALSE(b->pBag->IsDisabled());
    EXPECT_EQ(b->pBag->GetState(), COLLECTABLE_IDLE) << "the bag takes the bilby's place";

    Doduz* other = Make(d, "pos = 500 0 0\ntype = 3\n");
    EXPECT_FALSE(other->IsDisabled());
    EXPECT_TRUE(other->pBag->IsDisabled()) << "no rescue, no bag";
}

TEST_F(DoduzTest, AnUnrecordedBilbyPaysOnEveryVisitAndNeverLeavesABag) {
    DoduzDescriptor* d = Type();
    // With no type line the rescue isn't remembered, so each Reset brings the bilby back. Two
    // visits at the default reward of 250 make the 500 checked below.
    Doduz* b = Make(d, "pos = 0 0 0\n");
    for (int visit = 0; visit < 2; visit++) {
        b->Reset();
        EXPECT_FALSE(b->IsDisabled()) << "visit " << visit;
        EXPECT_TRUE(b->pBag->IsDisabled()) << "visit " << visit;
        HeroAt(50.0f);
        Frames(b, 2);
    }
    EXPECT_EQ(gPaid, 500);
}

TEST_F(DoduzTest, TheShrinkStartsAtTheFirstLoopAndTakesTwoSeconds) {
    DoduzDescriptor* d = Type();
    Doduz* b = Make(d, "pos = 0 0 0\n");
    HeroAt(50.0f);
    Frames(b, 2);
    // The hero leaves once the rescue is under way, which shows that the animation and the shrink
    // don't need him near.
    HeroAt(5000.0f);
    int frames = 0;
    // The frame limit turns a shrink that never starts into a failed check instead of an endless
    // loop.
    while (!b->bShrinking && frames < 60) {
        Frames(b, 1);
        frames++;
    }
    EXPECT_NEAR(frames, 10, 1) << "the ten-frame rescued animation loops once first";
    int shrinking = 0;
    while (!b->IsDisabled() && shrinking < 200) {
        Frames(b, 1);
        shrinking++;
    }
    // From 1 down to 0 at 0.5 a second is two seconds, or 60 updates; the tolerance of one allows
    // for rounding.
    EXPECT_NEAR(shrinking, 60, 1) << "scale 1 falling by 0.5 a second";
}

TEST_F(DoduzTest, TheMusicStartsAfterItsDelayOnlyWhileTheBilbyStillUpdates) {
    struct Case {
        const char* delay;
        bool bPending; // still to start once the bilby has gone
    };
    // The bilby lasts about 10 updates of animation and 60 of shrinking, some 2.3 seconds. A delay
    // of 0.5 runs out within that time, one of 5 does not.
    const Case cases[] = {{"musicRescueDelayTime = 0.5\n", false}, {"musicRescueDelayTime = 5\n", true}};
    for (const Case& c : cases) {
        DoduzDescriptor* d = Type(std::string("rescueMusicTrack = Tune\n") + c.delay);
        Doduz* b = Make(d, "pos = 0 0 0\n");
        HeroAt(50.0f);
        Frames(b, 2);
        EXPECT_TRUE(b->bMusicPending);
        // The chunk stops updating a disabled prop.
        while (!b->IsDisabled()) {
            Frames(b, 1);
        }
        EXPECT_EQ(b->bMusicPending, c.bPending) << c.delay;
    }
}

TEST_F(DoduzTest, TheMapShowsOnlyBilbiesStillToRescueOnceTheMapItemIsOwned) {
    Doduz* plain = Make(Type(), "pos = 0 0 0\ntype = 1\n");
    EXPECT_TRUE(MapDot(plain));
    // A map item that cannot be found is never owned.
    Doduz* locked = Make(Type("mapItemID = m99\n"), "pos = 900 0 0\ntype = 4\n");
    EXPECT_FALSE(MapDot(locked));
    HeroAt(50.0f);
    // A single update is enough: the dot goes with the rescue itself, before the reward is paid.
    Frames(plain, 1);
    EXPECT_FALSE(MapDot(plain));
}

TEST_F(DoduzTest, AnIdleTypeOutsideTheListTakesTheLastOrNone) {
    struct Case {
        const char* idles;
        const char* idleType;
        const char* want;
    };
    // Two names give the indices 0 and 1, so 7 is brought down to 1 and -3 up to 0; an empty list
    // leaves nothing to play.
    const Case cases[] = {
        {"animsIdle = idleA idleB\n", "idleType = 1\n", "idleB"},
        {"animsIdle = idleA idleB\n", "idleType = 7\n", "idleB"},
        {"animsIdle = idleA idleB\n", "idleType = -3\n", "idleA"},
        {"animsIdle =\n", "idleType = 0\n", ""},
    };
    for (const Case& c : cases) {
        DoduzDescriptor* d =
            maker.Type<DoduzDescriptor, Doduz>(std::string("BadFile = bilby\nanimRescued = rescued\n") + c.idles);
        Doduz* b = Make(d, std::string("pos = 0 0 0\n") + c.idleType);
        // Forty updates are four lengths of a ten-frame idle, so the choice must also hold when
        // the animation ends and is picked again.
        Frames(b, 40);
        EXPECT_STREQ(Anim(b), c.want) << c.idles << c.idleType;
    }
}

TEST_F(DoduzTest, OnlyTheFirstIdleListIsTaken) {
    DoduzDescriptor* d = maker.Type<DoduzDescriptor, Doduz>("animsIdle = idleA idleB\nanimsIdle = idleB\n");
    // Joining the lists would give 3 names and replacing the first would give 1, so 2 shows that
    // the second line was ignored.
    EXPECT_EQ(d->idleCount, 2);
    EXPECT_STREQ(d->pIdleNames[0], "idleA");
}

TEST_F(DoduzTest, ALevelLoadForgetsTheBilbyAndViduvTypeLists) {
    // InstallServices writes to the global table, which the fixture doesn't restore, so the test
    // keeps a copy and puts it back.
    const PropServices saved = gPropServices;
    TriggerProp::InstallServices();
    Type();
    maker.Type<ViduvDescriptor, Viduv>("");
    ASSERT_NE(DoduzDescriptor::pFirstDesc, nullptr);
    ASSERT_NE(ViduvDescriptor::pFirstDesc, nullptr);
    // This empties the lists but destroys no type: the maker still holds both, and takes them down
    // later when they are no longer linked.
    gPropServices.ClearLevelStatics();
    EXPECT_EQ(DoduzDescriptor::pFirstDesc, nullptr);
    EXPECT_EQ(ViduvDescriptor::pFirstDesc, nullptr);
    gPropServices = saved;
}

} // namespace
