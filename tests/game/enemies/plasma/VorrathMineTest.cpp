// The respawning mine: its hurt (type 6, damage 5, 900 up), the strict 300,
// knocks ignored while it is gone, and the respawn only out of a known
// camera's view and with the hero away (or never without a camera).
#include <gtest/gtest.h>

#include "PlasmaRig.h"
#include "game/enemies/plasma/VorrathMine.h"
#include "game/flow/messages/GameMessages.h"

namespace {

class VorrathMineTest : public PlasmaRig {
protected:
    void SetUp() override {
        PlasmaRig::SetUp();
        hero.pCamera = &camera;
    }
    VorrathMine* Mine() {
        auto* d = maker.Type<VorrathMineDescriptor, VorrathMine>("");
        return maker.Make<VorrathMineDescriptor, VorrathMine>(d, "pos = 0 0 0\n");
    }
    static void Knock(VorrathMine* m) {
        KnockMessage k;
        k.Init(QEVector(0.0f, 100.0f, 0.0f), nullptr, false, false, true);
        m->Message(&k);
    }
    KnownCamera camera;
};

TEST_F(VorrathMineTest, AKnockOrAShatterThrowsAHeroStrictlyInside300UpAndAway) {
    struct Case {
        float distance;
        bool bShatter;
        bool bHurt;
    } cases[] = {{100.0f, false, true}, {299.0f, true, true}, {300.0f, false, false}, {2000.0f, true, false}};
    for (const Case& c : cases) {
        hero.hurts.clear();
        effects.explosions.clear();
        hero.Place(QEVector(c.distance, 0.0f, 0.0f));
        VorrathMine* m = Mine();
        ASSERT_EQ(m->GetState(), VorrathMine::STATE_IDLE);
        if (c.bShatter) {
            m->SimpleMessage(MSG_SHATTER);
        } else {
            Knock(m);
        }
        EXPECT_EQ(m->GetState(), VorrathMine::STATE_EXPLODE);
        ASSERT_EQ(effects.explosions.size(), 1u);
        EXPECT_EQ(effects.explosions[0].pCause, nullptr);
        EXPECT_EQ(effects.explosions[0].scale, 1.5f);
        ASSERT_EQ(hero.hurts.size(), c.bHurt ? 1u : 0u) << c.distance;
        if (c.bHurt) {
            const HurtMessage& h = hero.hurts[0];
            EXPECT_EQ(h.type, 6u);
            EXPECT_EQ(h.amount, 5.0f);
            EXPECT_NEAR(h.knockBack.x, 220.0f, 1e-3f);
            EXPECT_EQ(h.knockBack.y, 900.0f);
        }
        Frames(m, 1);
        EXPECT_EQ(m->GetState(), VorrathMine::STATE_DISABLED);
        EXPECT_EQ(m->collisionInfo.enabled, 0);
        Knock(m); // gone: ignored
        EXPECT_EQ(effects.explosions.size(), 1u);
    }
}

TEST_F(VorrathMineTest, ItComesBackAfterThreeSecondsOnlyUnseenAndWithTheHeroAway) {
    struct Case {
        QEVector3 cameraAt;
        QEVector3 lookAt;
        float heroDistance;
        bool bBack;
    } cases[] = {
        {QEVector(0.0f, 500.0f, 3000.0f), QEVector(0.0f, 0.0f, 0.0f), 2000.0f, false},    // looking at it
        {QEVector(0.0f, 500.0f, 3000.0f), QEVector(0.0f, 500.0f, 6000.0f), 2000.0f, true}, // looking away
        {QEVector(0.0f, 500.0f, 3000.0f), QEVector(3000.0f, 500.0f, 3000.0f), 2000.0f, true}, // 90 degrees off
        {QEVector(0.0f, 500.0f, 3000.0f), QEVector(0.0f, 500.0f, 6000.0f), 700.0f, false},   // the hero near
    };
    for (const Case& c : cases) {
        camera.Look(c.cameraAt, c.lookAt);
        hero.Place(QEVector(c.heroDistance, 0.0f, 0.0f));
        VorrathMine* m = Mine();
        Knock(m);
        Frames(m, 1);
        Frames(m, 179); // just short of 3 s
        EXPECT_EQ(m->GetState(), VorrathMine::STATE_DISABLED);
        Frames(m, 600);
        EXPECT_EQ(m->GetState(), c.bBack ? VorrathMine::STATE_IDLE : VorrathMine::STATE_DISABLED) << c.lookAt.x;
        EXPECT_EQ(m->collisionInfo.enabled, c.bBack ? 1 : 0);
    }
}

TEST_F(VorrathMineTest, WithoutACameraItStaysHidden) {
    hero.pCamera = nullptr;
    hero.Place(QEVector(5000.0f, 0.0f, 0.0f));
    VorrathMine* m = Mine();
    Knock(m);
    Frames(m, 600);
    EXPECT_EQ(m->GetState(), VorrathMine::STATE_DISABLED);
    gb.SetHero(nullptr);
    Frames(m, 10);
    EXPECT_EQ(m->GetState(), VorrathMine::STATE_DISABLED);
}

} // namespace
