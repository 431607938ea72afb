// The rescue base's voice: impacts only of kind 1, out of water and while
// hooked, at most one pair a second; a put-down and a crash alike; the
// landing sounds once ground is within 50 below, with or without the
// drop reaction.
#include "game/craft/rescue/BaseVehicleRescueProp.h"

#include <gtest/gtest.h>

#include "RescueWorld.h"

namespace {

// Every sound has its own event number, so a count of one id tells exactly which sound was played.
const char kAllSounds[] = "Model = RescueBox\nsndPickupReaction = Event11\nsndImpact = Event12\n"
                          "sndImpactReaction = Event13\nsndSplash = Event14\nsndUnderWater = Event15\n"
                          "sndDropImpact = Event16\nsndDropReaction = Event17\n";
// These repeat the numbers in the text above and must change with them; 11, the pick-up reaction,
// is checked as a literal.
enum { IMPACT = 12, IMPACT_REACTION = 13, SPLASH = 14, UNDER_WATER = 15, DROP_IMPACT = 16, DROP_REACTION = 17 };

} // namespace

// Builds the props and sends them hits and releases; the recorded voices then show what was heard.
class RescueBase : public RescueWorld {
protected:
    // x = 7 and z = -13 stand off the line x = z, where a ray straight down would miss the floor
    // and the prop could never land. The height matters only to the drop tests.
    BaseVehicleRescueProp* Prop(const char* keys = kAllSounds, float y = 0.0f) {
        BaseVehicleRescuePropDescriptor* d =
            maker.Type<BaseVehicleRescuePropDescriptor, BaseVehicleRescueProp>(keys);
        return maker.Make<BaseVehicleRescuePropDescriptor, BaseVehicleRescueProp>(
            d, "pos = 7 " + std::to_string(y) + " -13\n");
    }
    void Hit(BaseVehicleRescueProp* p, int kind) {
        HelicopterHookCollideMessage m(kind);
        p->Message(&m);
    }
    // A crash goes as a bare id and a put-down as its own message type; the tests expect the same
    // result from both.
    void Drop(BaseVehicleRescueProp* p, bool bCrash) {
        if (bCrash) {
            p->SimpleMessage(MSG_HELICOPTER_CRASH);
        } else {
            PutDownMessage m;
            p->Message(&m);
        }
    }
};

TEST_F(RescueBase, ReadsItsSoundsAndAnswersThePickUpWithTheSplash) {
    BaseVehicleRescueProp* p = Prop();
    const BaseVehicleRescuePropDescriptor* d = p->GetDescriptor();
    EXPECT_EQ(d->sndPickupReaction, 11);
    EXPECT_EQ(d->sndDropReaction, DROP_REACTION);
    PickUpMessage m;
    p->Message(&m);
    EXPECT_EQ(m.sound, SPLASH);
    BaseVehicleRescueProp* quiet = Prop("Model = RescueBox\n");
    PickUpMessage none;
    // Filled with a value that is no sound here, so a 0 afterwards shows that the prop wrote it.
    none.sound = 99;
    quiet->Message(&none);
    EXPECT_EQ(none.sound, 0) << "no splash is written as none";
}

// The first row is the one that is heard, and each other row changes a single condition of it.
TEST_F(RescueBase, ImpactsSoundOnlyOfKindOneOutOfWaterWhileHooked) {
    const struct {
        const char* name;
        int kind;
        bool bInWater;
        bool bHooked;
        bool bHeard;
    } cases[] = {
        {"struck while hooked", 1, false, true, true},  {"another kind", 0, false, true, false},
        {"kind 2", 2, false, true, false},              {"in water", 1, true, true, false},
        {"not hooked", 1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new prop has no earlier impact, so the one-second spacing cannot silence a row.
        BaseVehicleRescueProp* p = Prop();
        voices.played.clear();
        p->bHooked = c.bHooked;
        if (c.bInWater) {
            p->SimpleMessage(MSG_HOOK_ENTER_WATER);
        }
        Hit(p, c.kind);
        EXPECT_EQ(Played(IMPACT), c.bHeard ? 1 : 0);
        EXPECT_EQ(Played(IMPACT_REACTION), c.bHeard ? 1 : 0);
    }
}

TEST_F(RescueBase, ImpactsAreSpacedASecondApartAndWaterComesAndGoes) {
    BaseVehicleRescueProp* p = Prop();
    p->bHooked = 1;
    Hit(p, 1);
    Frames(p, 24); // 0.4 s
    Hit(p, 1);
    EXPECT_EQ(Played(IMPACT), 1) << "the second, 0.4 s later, is silent";
    // 24 + 37 = 61 frames, or 1.02 s after the first impact but only 0.62 s after the silent one.
    // The third is heard because a silent hit does not restart the wait.
    Frames(p, 37);
    Hit(p, 1);
    EXPECT_EQ(Played(IMPACT), 2) << "a second after the first";
    EXPECT_EQ(Played(IMPACT_REACTION), 2);

    p->SimpleMessage(MSG_HOOK_ENTER_WATER);
    // 70 frames are 1.17 s, so the spacing has run out and water alone explains the silence.
    Frames(p, 70);
    Hit(p, 1);
    EXPECT_EQ(Played(IMPACT), 2) << "silent under water";
    EXPECT_EQ(Played(UNDER_WATER), 1) << "the loop starts";
    p->SimpleMessage(MSG_HOOK_EXIT_WATER);
    // Heard at once on leaving the water: the hit made under water started no new wait either.
    Hit(p, 1);
    EXPECT_EQ(Played(IMPACT), 3);
}

TEST_F(RescueBase, PutDownAndCrashLetGoAlikeAndLandWithinFifty) {
    for (bool bCrash : {false, true}) {
        SCOPED_TRACE(bCrash ? "crash" : "put-down");
        // The floor is at y = 0, so this height is also the distance to the ground.
        BaseVehicleRescueProp* p = Prop(kAllSounds, 120.0f);
        voices.played.clear();
        voices.playing.clear();
        p->bHooked = 1;
        p->SimpleMessage(MSG_HOOK_ENTER_WATER);
        Frames(p, 2);
        ASSERT_EQ(voices.playing.size(), 1u) << "the under-water loop";
        Drop(p, bCrash);
        EXPECT_TRUE(voices.playing.empty()) << "the loop stops at once";
        EXPECT_TRUE(p->bReleased && p->bFalling && !p->bHooked);
        Frames(p, 10);
        EXPECT_TRUE(p->bFalling) << "ground 120 below is too far";
        EXPECT_EQ(Played(DROP_IMPACT), 0);
        EXPECT_EQ(Played(UNDER_WATER), 1) << "a released prop starts no loop";
        // Moved by hand to just inside the limit of 50; the next update finds the ground and lands
        // the prop.
        p->pLocalToWorld->Translation3()->y = 49.0f;
        Frames(p, 1);
        EXPECT_FALSE(p->bFalling);
        EXPECT_EQ(Played(DROP_IMPACT), 1);
        // The delay runs from the landing frame: 29 frames later is 0.48 s, and two more make 0.52
        // s, past the half second.
        Frames(p, 29);
        EXPECT_EQ(Played(DROP_REACTION), 0) << "not before 0.5 s";
        Frames(p, 2);
        EXPECT_EQ(Played(DROP_REACTION), 1);
        Frames(p, 60);
        EXPECT_EQ(Played(DROP_REACTION), 1) << "once";
    }
}

TEST_F(RescueBase, WithoutADropReactionOnlyTheImpactPlays) {
    BaseVehicleRescueProp* p = Prop("Model = RescueBox\nsndDropImpact = Event16\n", 30.0f);
    p->SimpleMessage(MSG_PUT_DOWN);
    // 1.5 s, well past the reaction's delay. The whole list is compared, so an unexpected sound of
    // another kind would fail too.
    Frames(p, 90);
    EXPECT_EQ(voices.played, std::vector<int>{DROP_IMPACT});
}

TEST_F(RescueBase, ResetMakesItReleasableAndUnrescued) {
    BaseVehicleRescueProp* p = Prop();
    p->bRescued = 1;
    p->SimpleMessage(MSG_HOOK_ENTER_WATER);
    // The put-down sets both released and falling, which gives Reset one flag to clear and one to
    // leave alone.
    p->SimpleMessage(MSG_PUT_DOWN);
    p->Reset();
    EXPECT_FALSE(p->bRescued || p->bReleased || p->bInWater);
    EXPECT_TRUE(p->bFalling) << "falling keeps its value";
}
