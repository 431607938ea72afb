// The lash flight: an aimless throw's 800 out in 0.25 s and its catch, a
// wall met on the way out turning it back at the reach it had, the hooks
// chosen ahead (not behind, too low or too far; a warp hook met first
// ending the search), the lock on the hook (never while the hero is hurt
// or dying, but later in the same throw), and the pool of two ropes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoomerangRig.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/System_GC.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/BoomerangRope.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

// A hook: answers the boomerang's request with its place and itself.
class TestHook : public QEProp {
public:
    TestHook(const QEVector3& at, bool warp) : bWarp(warp) {
        desc.Init();
        desc.searchMask = PROP_Prop | PROP_Hook;
        pDescriptor = &desc;
        desc.pFirstInstance = this;
        pNextInstance = nullptr;
        groupMask = 1;
        flags = 0;
        id = 0;
        chunkIndex = -1; // in no chunk: a handle keeps it
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        if (TargetRequestMsg* r = msg_cast<TargetRequestMsg>(m)) {
            TargetRequestMsg::TargetNode node = {GetPos(), GetPos(), this, {0, 0, 1, 0}};
            r->answers.Add(node);
        }
    }
    QEPropDescriptor desc;
    Matrix matrix;
    bool bWarp;
};

// A prop that owns a collision sphere: a wall in the flight's way.
struct Block {
    explicit Block(const QEVector3& at, float radius) : centre(at), prop(at, false) {
        info.prop = &prop;
        EXPECT_NE(QECollision_GetManager(0)->AddSphere(&centre, radius, 0.0f, QEVector(1, 1, 1, 1),
                                                       QECOLLISION_MODE_STATIC, &info, 0),
                  nullptr);
    }
    QEVector3 centre;
    TestHook prop; // listed nowhere: no hook
    QECollisionInfo info;
};

class BoomerangLashTest : public BoomerangWorld {
protected:
    void SetUp() override {
        BoomerangWorld::SetUp();
        table[0] = {"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create};
        savedDelta = gUpdateTimeDelta;
        savedHooks = gHeroHooks;
        gHeroHooks.IsWarpHook = [](QEProp* p) { return static_cast<TestHook*>(p)->bWarp; };
        gUpdateTimeDelta = 0.01f;
        gb.propList.Init("PropList", 100);
        ownerMatrix.SetIdentity();
    }
    void TearDown() override {
        for (auto& h : hooks) {
            gb.propList.Remove(&h->desc);
        }
        gb.propList.Deinit();
        BoomerangWorld::TearDown();
        gHeroHooks = savedHooks;
        gUpdateTimeDelta = savedDelta;
    }
    void Start(s32 stones) {
        Stones({{"RANG_TEST", stones | 1}});
        Kinds({{"Rang_Test", "Model = rang\n"}});
        StartManager({"Rang_Test"});
        manager.pOwnerMatrix = &ownerMatrix;
        owner.pLocalToWorld = &ownerMatrix;
    }
    // From a hand 50 above the origin, north; the hero at the origin
    // facing north.
    Boomerang* Throw() {
        *manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->handMatrix.Translation3() = QEVector(0.0f, 50.0f, 0.0f, 1.0f);
        Boomerang* b = manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
        if (!hero) {
            hero = PlaceZu(ZuType(), "pos = 0 0 0\n");
        }
        b->pHero = hero;
        QEVector3 d = QEVector(0.0f, 0.0f, -1.0f);
        EXPECT_TRUE(b && b->Fire(&d, nullptr));
        return b;
    }
    TestHook* Hook(const QEVector3& at, bool warp = false) {
        hooks.push_back(std::make_unique<TestHook>(at, warp));
        gb.propList.Add(&hooks.back()->desc);
        return hooks.back().get();
    }

    float savedDelta = 0.0f;
    HeroHookNeighbour savedHooks = {};
    Matrix ownerMatrix;
    Zu* hero = nullptr;
    std::vector<std::unique_ptr<TestHook>> hooks;
};

TEST_F(BoomerangLashTest, AnAimlessThrowFlies800In025SecondsAndIsCaughtFromTheHand) {
    Start(RANG_LASH);
    Boomerang* b = Throw();
    ASSERT_EQ(b->flight, Boomerang::FLIGHT_LASH);
    EXPECT_FLOAT_EQ(b->flightTime, 0.5f);
    EXPECT_NE(b->pRope, nullptr) << "a lash kind takes a rope";
    for (int i = 0; i < 25; i++) {
        b->Update();
    }
    EXPECT_NEAR(b->pos.z, -800.0f, 0.5f);
    EXPECT_NEAR(b->pos.x, 0.0f, 1e-3f);
    // The catch starts 0.17 s before the end: at t 0.66.
    // (No hand clips here: the catch takes it back at once.)
    float tAtCatch = 0.0f;
    for (int i = 0; i < 30 && b->GetState() == Boomerang::STATE_FIRED; i++) {
        tAtCatch = b->t;
        b->Update();
    }
    EXPECT_NEAR(tAtCatch + 0.02f, 0.66f, 0.021f);
    EXPECT_EQ(b->pRope, nullptr) << "the catch gave the rope back";
}

TEST_F(BoomerangLashTest, AWallMetOnTheWayOutTurnsItBackAtTheReachItHad) {
    Start(RANG_LASH);
    // The wall's face 410 ahead: met at t about 0.15, the boomerang goes
    // on as if at 0.85 (at 30 percent it would be 70).
    Block wall(QEVector(0.0f, 50.0f, -450.0f), 40.0f);
    Boomerang* b = Throw();
    // The catch would start at once from 0.85 (0.17 s before the end): the
    // flight is watched to its end without the lead.
    b->pWeapon->catchLeadTime = 0.0f;
    float tBefore = 0.0f;
    for (int i = 0; i < 25 && !(b->flags & Boomerang::FLAG_RETURNING); i++) {
        tBefore = b->t;
        b->Update();
    }
    ASSERT_TRUE(b->flags & Boomerang::FLAG_RETURNING);
    EXPECT_NEAR(b->pos.z, -410.0f, 1.0f) << "stopped on the wall";
    EXPECT_NEAR(b->t, 1.0f - (tBefore + 0.02f), 1e-4f);
    EXPECT_GT(b->t, 0.8f);
    // On the way back it no longer tests the world, and is caught.
    for (int i = 0; i < 20 && b->GetState() == Boomerang::STATE_FIRED; i++) {
        b->Update();
    }
    EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED);
}

TEST_F(BoomerangLashTest, TheHookIsChosenAheadWithinReachAndNotTooLow) {
    struct Case {
        const char* what;
        QEVector3 at;
        bool bChosen;
    } cases[] = {
        {"ahead", QEVector(0, 400, -500), true},
        {"behind", QEVector(0, 400, 500), false},
        {"off to the side", QEVector(500, 400, -300), false},
        {"150 below the centre", QEVector(0, -110, -500), false},
        {"beyond 800", QEVector(0, 200, -820), false},
    };
    Start(RANG_LASH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHook* h = Hook(c.at);
        Boomerang* b = Throw();
        EXPECT_EQ(b->pHook.Get(), c.bChosen ? h : nullptr);
        b->Deactivate();
        gb.propList.Remove(&h->desc);
    }
}

TEST_F(BoomerangLashTest, AWarpHookMetFirstEndsAPlainLashBoomerangsSearch) {
    Start(RANG_LASH);
    TestHook* plain = Hook(QEVector(0, 300, -600));
    Hook(QEVector(0, 300, -300), true);
    Boomerang* b = Throw();
    EXPECT_EQ(b->pHook.Get(), nullptr);
    b->Deactivate();
    // Listed the other way round, the plain hook is chosen before the warp
    // hook ends the search.
    gb.propList.Remove(&hooks[0]->desc);
    gb.propList.Add(&hooks[0]->desc);
    b = Throw();
    EXPECT_EQ(b->pHook.Get(), plain);
}

TEST_F(BoomerangLashTest, ReachingTheHookLocksOnIt) {
    Start(RANG_LASH);
    TestHook* h = Hook(QEVector(0, 350, -400));
    Boomerang* b = Throw();
    ASSERT_EQ(b->pHook.Get(), h);
    for (int i = 0; i < 30 && b->lashStage == 0; i++) {
        b->Update();
    }
    EXPECT_EQ(b->lashStage, 1);
    EXPECT_NEAR(b->pos.y, 350.0f, 1e-3f);
    EXPECT_NEAR(b->pos.z, -400.0f, 1e-3f);
    // It hangs there until unhooked, then its catch begins.
    for (int i = 0; i < 100; i++) {
        b->Update();
    }
    EXPECT_EQ(b->GetState(), Boomerang::STATE_FIRED);
    b->Unhook();
    b->Update();
    EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED);
}

TEST_F(BoomerangLashTest, NoHookIsTakenWhileTheHeroIsHurtOrDyingButLaterInTheSameThrow) {
    Start(RANG_LASH);
    TestHook* h = Hook(QEVector(0, 350, -400));
    for (bool bDying : {false, true}) {
        SCOPED_TRACE(bDying ? "dying" : "hurt");
        Boomerang* b = Throw();
        ASSERT_EQ(b->pHook.Get(), h);
        gb.pHero = hero; // the player's hero threw it
        const int state = hero->stateMachine.currentState;
        if (bDying) {
            hero->bDieing = 1;
        } else {
            hero->stateMachine.currentState = Zu::STATE_HURT;
        }
        for (int i = 0; i < 30 && !(b->flags & Boomerang::FLAG_RETURNING); i++) {
            b->Update();
        }
        ASSERT_TRUE(b->flags & Boomerang::FLAG_RETURNING) << "it reached the hook";
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(b->lashStage, 0) << "frame " << i;
            b->Update();
        }
        EXPECT_EQ(b->lashStage, 0);
        EXPECT_EQ(b->GetState(), Boomerang::STATE_FIRED) << "it flies on";
        EXPECT_FALSE(b->flags & Boomerang::FLAG_CATCH_STARTED);
        hero->bDieing = 0;
        hero->stateMachine.currentState = state;
        b->Update();
        EXPECT_EQ(b->lashStage, 1) << "hooked later in the same throw";
        EXPECT_NEAR(b->pos.z, -400.0f, 1e-3f);
        EXPECT_EQ(hero->GetState(), Zu::STATE_RUZEZIDIR) << "the hero swings from it";
        b->Unhook();
        b->Update();
        EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED);
    }
}

TEST_F(BoomerangLashTest, TwoRopesServeAllLashBoomerangs) {
    Boomerang::Ropes pool;
    pool.Init();
    BoomerangRope* a = pool.GetAvailableRope();
    BoomerangRope* c = pool.GetAvailableRope();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a, c);
    EXPECT_EQ(pool.GetAvailableRope(), nullptr) << "a third flies without one";
    pool.ReturnRope(c);
    EXPECT_EQ(pool.GetAvailableRope(), c);
    EXPECT_EQ(a->NumLinks(), 14);
    pool.Deinit();
}

} // namespace
