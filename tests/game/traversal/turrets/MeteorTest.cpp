// The meteors: the launch meteor chosen at each reset and alone drawn, the
// wait for the hero, the warning frame, the fall and impact hurts, a
// jumping hero spared while the props around still shatter, the growing
// shadow, and a placement without ground.
#include <gtest/gtest.h>

#include <cmath>

#include "HazardWorld.h"
#include "engine/core/math/QERand.h"
#include "framework/PXDropShadow.h"
#include "game/flow/messages/GameMessages.h"
#include "game/traversal/turrets/Meteor.h"

namespace {

// The tests step all meteors of a type together, because the type picks one of them as its launch
// meteor and only that one falls.
class MeteorTest : public HazardWorld {
protected:
    void SetUp() override {
        HazardWorld::SetUp();
        // The types build on each other through alias: EarlyWarning takes its one-second flight
        // and delay from QuickRock, which takes the rest from Rock. The short times keep a fall
        // near 60 frames.
        StartScene("[QuickRock]\nalias = Rock\nflightTime = 1\nspawnDelay = 1\n"
                   "[LowRock]\nalias = Rock\nstartHeight = 300\nflightTime = 1\nspawnDelay = 1\n"
                   "[EarlyWarning]\nalias = QuickRock\nsndWarningStartPoint = 0.5\n");
        LoadChunk("[DropShadow] {\n pos = 0 0 0\n}\n");
        // The meteors queue their shadows through this global, and the shadow test reads the queue
        // back from it.
        gb.pDropShadow = SceneProp("DropShadow");
    }
    // Three meteors of a type along -Z above the floor (off the floor
    // quads' diagonal, which a vertical ray slips through).
    std::vector<Meteor*> Place(const char* type, int n = 3) {
        std::string text;
        for (int i = 0; i < n; i++) {
            // The meteors stand 100 apart along z, so their impact points differ and one of them
            // is closest to the hero.
            text += std::string("[") + type + "] {\n pos = -50 200 " + std::to_string(-100 * i) + "\n}\n";
        }
        LoadChunk(text);
        std::vector<Meteor*> out;
        for (int i = 0; i < n; i++) {
            out.push_back(Get<Meteor>(type, i));
        }
        return out;
    }
    // The choice is read from the type on each call, since a reset can change it. The cast is
    // unchecked, so the name must be that of a meteor type.
    Meteor* Launch(const char* type) { return ((MeteorDescriptor*)Type(type))->pLaunchMeteor; }
    // Frames of every meteor until the launch meteor shatters; the frame count.
    int UntilImpact(const std::vector<Meteor*>& all, int budget = 600) {
        for (int f = 1; f <= budget; f++) {
            // Taken before the frame, so the rock looked at afterwards is the one that was
            // falling, even if the type picks again.
            Meteor* launch = Launch(all[0]->pDescriptor->name);
            Frames(std::vector<QEProp*>(all.begin(), all.end()), 1);
            if (launch->state != Shatterable::STATE_INTACT) {
                return f;
            }
        }
        // Running out of frames gives -1, which the callers catch by asserting a result above
        // zero.
        return -1;
    }
};

TEST_F(MeteorTest, TheClosestMeteorToTheHeroIsChosenAtEachResetAndAloneDrawn) {
    std::vector<Meteor*> all = Place("Rock");
    for (int round = 0; round < 6; round++) {
        PlaceHero(QERand_Float(-800.0f, 800.0f), 0.0f, QERand_Float(-800.0f, 800.0f));
        for (Meteor* m : all) {
            // The hero is moved before the resets because the choice depends on where he is at
            // that time.
            m->Reset();
        }
        Meteor* best = nullptr;
        for (Meteor* m : all) {
            // Dot without an argument is the squared length, which is enough to compare distances.
            // The expected meteor is worked out here independently of the type's own choice.
            if (!best || (m->impactPoint - hero.GetPos()).Dot() < (best->impactPoint - hero.GetPos()).Dot()) {
                best = m;
            }
        }
        ASSERT_EQ(Launch("Rock"), best) << round;
        for (Meteor* m : all) {
            // Cleared by hand, so that a flag left from an earlier round cannot pass for a draw.
            m->bDrawn = false;
            m->Draw();
            EXPECT_EQ(m->bDrawn, m == best) << "only the launch meteor draws";
            // Every meteor, chosen or not, goes back to the default start height above its own
            // impact point.
            EXPECT_NEAR(m->GetPos().y, m->impactPoint.y + 30000.0f, 1e-1f);
        }
    }
}

TEST_F(MeteorTest, TheFallWaitsForTheHeroAndWarnsAtItsPointOfTheFall) {
    std::vector<Meteor*> all = Place("EarlyWarning");
    Meteor* launch = Launch("EarlyWarning");
    ASSERT_NE(launch, nullptr);
    hero.bAttackable = false;
    // Two seconds are twice the whole flight, so a fall that did not wait would have ended by now.
    Frames(std::vector<QEProp*>(all.begin(), all.end()), 120);
    EXPECT_EQ(launch->timer, 0.0f) << "the first half second waits for the hero";
    hero.bAttackable = true;
    int warnedAt = -1, impactAt = -1;
    for (int f = 1; f <= 200 && impactAt < 0; f++) {
        Frames(std::vector<QEProp*>(all.begin(), all.end()), 1);
        // The flag has to be looked at after every frame, because the impact clears it again.
        // Frames are counted from the moment the hero can be attacked: half of a 60-frame fall is
        // frame 30.
        if (launch->bWarned && warnedAt < 0) {
            warnedAt = f;
        }
        if (launch->state != Shatterable::STATE_INTACT) {
            impactAt = f;
        }
    }
    EXPECT_NEAR(impactAt, 61, 1) << "a one-second fall";
    EXPECT_NEAR(warnedAt, 30, 1) << "half way down";
    EXPECT_FALSE(launch->bWarned) << "cleared by the impact for the next fall";
}

TEST_F(MeteorTest, TheDefaultWarningPlaysInTheImpactFrameOrTheOneBefore) {
    std::vector<Meteor*> all = Place("QuickRock");
    Meteor* launch = Launch("QuickRock");
    int warnedAt = -1, impactAt = -1;
    for (int f = 1; f <= 200 && impactAt < 0; f++) {
        Frames(std::vector<QEProp*>(all.begin(), all.end()), 1);
        if (launch->bWarned && warnedAt < 0) {
            warnedAt = f;
        }
        if (launch->state != Shatterable::STATE_INTACT) {
            impactAt = f;
        }
    }
    // This must hold first: a rock that never fell would leave both numbers at -1 and slip through
    // the check below.
    ASSERT_GT(impactAt, 0);
    // Warned and cleared within the impact frame, or warned the frame before.
    EXPECT_TRUE(warnedAt < 0 || warnedAt == impactAt - 1) << warnedAt << " " << impactAt;
}

TEST_F(MeteorTest, TheFallingRockAndTheImpactHurtTheHeroNearThem) {
    // The low start matters. From 30000 a one-second fall covers 500 units a frame on average and
    // could pass the reach of 100 between two frames, while from 300 it covers 5.
    std::vector<Meteor*> all = Place("LowRock");
    Meteor* launch = Launch("LowRock");
    // Under the rock near the end of its fall: within 100 of it.
    PlaceHero(launch->impactPoint.x + 30.0f, 0.0f, launch->impactPoint.z);
    Frames(std::vector<QEProp*>(all.begin(), all.end()), 50);
    ASSERT_FALSE(hero.hurts.empty()) << "struck by the falling rock";
    const HurtMessage fall = hero.hurts.back();
    EXPECT_EQ(fall.knockBack.y, 0.0f);
    // A unit push of 200 from the rock above, its height part dropped.
    EXPECT_GT(std::sqrt(fall.knockBack.Dot()), 0.0f);
    // The push starts as a vector of length 200, and dropping its height can only shorten it.
    EXPECT_LE(std::sqrt(fall.knockBack.Dot()), 200.0f + 1e-3f);
    EXPECT_GT(fall.knockBack.x, 0.0f) << "away from the rock";
    EXPECT_EQ(fall.pSource, launch);
    // Cleared, with the hero moved to 200 on the other side: out of the falling rock's reach of
    // 100 but inside the impact's 250. The single hurt that follows is therefore the impact's.
    hero.hurts.clear();
    PlaceHero(launch->impactPoint.x - 200.0f, 0.0f, launch->impactPoint.z);
    ASSERT_GT(UntilImpact(all), 0);
    ASSERT_EQ(hero.hurts.size(), 1u) << "the impact within 250";
    // Hero and rock are level here, so no height is lost and the push keeps its full length of
    // 400. It points to negative x, away from the rock.
    EXPECT_NEAR(std::sqrt(hero.hurts[0].knockBack.Dot()), 400.0f, 5.0f) << "level with the rock on the ground";
    EXPECT_LT(hero.hurts[0].knockBack.x, 0.0f);
    EXPECT_EQ(hero.hurts[0].rumble, HurtMessage::RUMBLE_NONE);
}

TEST_F(MeteorTest, AJumpingHeroIsSparedButThePropsAroundStillShatter) {
    std::vector<Meteor*> all = Place("QuickRock");
    Meteor* launch = Launch("QuickRock");
    // At 150 a standing hero would be hurt by the impact but not by the falling rock, so only the
    // jump can explain that he is spared.
    PlaceHero(launch->impactPoint.x + 150.0f, 0.0f, launch->impactPoint.z);
    // This stops just short of the impact at about frame 61, so the jump and the cleared records
    // cover the impact alone.
    Frames(std::vector<QEProp*>(all.begin(), all.end()), 58);
    hero.bInAir = true;
    hero.hurts.clear();
    scene.sent.clear();
    ASSERT_GT(UntilImpact(all), 0);
    EXPECT_TRUE(hero.hurts.empty());
    ASSERT_EQ(CountSent(MSG_SHATTER), 1);
    // The last message sent is the shatter only as long as the impact sends nothing after it.
    const RecordingScene::Sent& s = scene.sent.back();
    EXPECT_TRUE(s.bHasPos);
    EXPECT_FLOAT_EQ(s.range, 500.0f);
    EXPECT_FLOAT_EQ(s.pos.x, launch->impactPoint.x);
    EXPECT_FLOAT_EQ(s.pos.z, launch->impactPoint.z);
}

TEST_F(MeteorTest, TheShadowGrowsToTwoHundredAndTheNextFallFollowsTheDelay) {
    std::vector<Meteor*> all = Place("QuickRock");
    PXDropShadow* shadows = (PXDropShadow*)gb.pDropShadow;
    ASSERT_NE(shadows, nullptr);
    Meteor* launch = Launch("QuickRock");
    float last = 0.0f;
    for (int f = 0; f < 60; f++) {
        // Emptying the queue before each frame makes the count that of a single frame: one shadow,
        // from the launch meteor.
        shadows->Reset();
        Frames(std::vector<QEProp*>(all.begin(), all.end()), 1);
        ASSERT_EQ(shadows->GetQueuedCount(), 1) << f;
        const float size = shadows->shadows.firstUsed->size;
        EXPECT_GT(size, last);
        last = size;
        // Element 13 is the height in the matrix's translation, a little above the ground.
        EXPECT_NEAR(shadows->shadows.firstUsed->matrix.m[13], launch->impactPoint.y + 3.0f, 1.5f);
    }
    // The size may lag by one frame of growth, 200 / 60 = 3.3.
    EXPECT_NEAR(last, 200.0f, 200.0f / 60.0f + 1e-2f);
    ASSERT_GT(UntilImpact(all), 0);
    // Shattered: a second later the type picks again and a rock falls.
    Frames(std::vector<QEProp*>(all.begin(), all.end()), 61);
    // Asked for again, as the new choice may be another of the three meteors.
    Meteor* next = Launch("QuickRock");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->state, Shatterable::STATE_INTACT);
}

TEST_F(MeteorTest, APlacementWithoutGroundFallsToTheSearchEnd) {
    // This place is beyond the floor, so the downward search finds nothing: the ground point is
    // set at the search's end and the normal points straight up.
    LoadChunk("[Rock] {\n pos = 5000 200 5000\n}\n");
    Meteor* m = Get<Meteor>("Rock");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->groundPoint.y, 200.0f - Meteor::kGroundSearch);
    EXPECT_FLOAT_EQ(m->groundPoint.x, 5000.0f);
    EXPECT_FLOAT_EQ(m->groundNormal.y, 1.0f);
    LoadChunk("[QuickRock] {\n pos = -50 200 -200\n}\n");
    Meteor* grounded = Get<Meteor>("QuickRock");
    EXPECT_NEAR(grounded->groundPoint.y, 0.0f, 1e-3f) << "the floor below";
}

} // namespace
