// The gameplay camera's lock-on: the ranges, entry and exit requests,
// props told to be skipped and let back, the set target, the marker and
// props that refuse it, the 128 candidates, the turn toward the target,
// props that go with their chunks while listed, full lists, and targets
// behind walls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameCameraFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/LockOnTarget.h"
#include "game/flow/messages/GameMessages.h"

namespace {

// A prop the camera may lock on to. It can refuse the marker, answer the
// aim question (197) and the position question (205), and it records what
// it is asked.
class Target : public LockOnCandidate {
public:
    explicit Target(const QEVector3& at = QEVector(0, 0, 0)) : LockOnCandidate(at) {}
    void Message(QEMessage* msg) override {
        if (msg->id == MSG_GC2_CAN_DRAW_LOCK_ON_TARGET) {
            CanDrawLockOnTargetMessage* m = (CanDrawLockOnTargetMessage*)msg;
            askedAt.push_back(m->position);
            m->bMayDraw = bRefuseMarker ? 0 : 1;
        } else if (msg->id == MSG_GET_POS && bAnswerPos) {
            ((PosAnswer*)msg)->pPos = &answeredPos;
        }
    }
    // The layout of GetPosMsg (205), as the props that answer it read it.
    struct PosAnswer : QEMessage {
        s32 word;
        QEVector3* pPos;
    };

    bool bRefuseMarker = false;
    bool bAnswerPos = false;
    QEVector3 answeredPos = {};
    std::vector<QEVector3> askedAt;
};

// What the camera asks of its marker.
class RecordingMarker : public LockOnTargetBase {
public:
    RecordingMarker() : LockOnTargetBase() {}
    void Start(QEVector3* base, const QEVector3& offset, float size, bool a, bool b, bool c, bool snap,
               float scale) override {
        pBase = base;
        lastOffset = offset;
        calls.push_back(std::string("start") + (snap ? " snap" : ""));
        EXPECT_EQ(size, 50.0f);
        EXPECT_TRUE(a && b && c);
        EXPECT_EQ(scale, 1.0f);
    }
    void Stop(bool bAtOnce) override { calls.push_back(bAtOnce ? "stop" : "shrink"); }
    QEVector3 Shown() const { return *pBase + lastOffset; }

    QEVector3* pBase = nullptr;
    QEVector3 lastOffset = {};
    std::vector<std::string> calls;
};

bool Near(const QEVector3& a, const QEVector3& b, float tolerance = 1e-3f) {
    return (a - b).MagSquared() <= tolerance * tolerance;
}

// The lock-on's messages, sent as the game sends them.
struct LockOnMessages {
    GameCameraRig& rig;

    void Offer(QEProp* prop, bool add = true) {
        LockOnPropSetOnLockOnListMessage m;
        m.Init(prop, add);
        rig.Send(&m);
    }
    void Skip(QEProp* prop) {
        LockOnPropNextPropMessage m;
        m.Init(prop);
        rig.Send(&m);
    }
    void Dead(QEProp* prop, bool add) {
        LockOnPropSetOnDeadListMessage m;
        m.Init(prop, add);
        rig.Send(&m);
    }
    void Range(float r) {
        LockOnPropRangeMessage m;
        m.Init(r);
        rig.Send(&m);
    }
    void SetTarget(QEProp* prop, const QEVector3& at) {
        LockOnPropSetTargetPosMessage m;
        m.Init(at, prop);
        rig.Send(&m);
    }
    // A fresh choice: out of the lock-on and in again.
    void Reenter() {
        rig.Send(MSG_GC2_LOCK_ON_EXIT);
        rig.Frames();
        rig.Send(MSG_GC2_LOCK_ON_ENTER);
        rig.Frames();
    }
};

// The enemy list of gb for one test, and the prop resolver.
struct EnemyList {
    EnemyList() { gb.enemyList.Init("EnemyList", 50); }
    ~EnemyList() { gb.enemyList.Deinit(); }
};
struct Resolver {
    Resolver() { QESceneManager::PropResolver_Init(); }
    ~Resolver() { QESceneManager::PropResolver_Deinit(); }
};

// A started camera (chase, hero at the origin facing -Z) with a recording
// marker.
class LockOn : public ::testing::Test {
protected:
    explicit LockOn(const std::string& type = kGameCameraType) : rig(type) {}
    void SetUp() override {
        rig.Start();
        cam().lockOn.pMarker = &marker;
    }
    GameCamera2& cam() { return *rig.camera; }
    QEProp* Current() { return cam().GetCurrentLockOnProp(); }

    GameCameraRig rig;
    LockOnMessages send{rig};
    RecordingMarker marker;
};

// ------------------------------------------------------------ ranges

TEST_F(LockOn, ARangeOf150ChoosesNothingAndLetsGoBeyond50) {
    const struct {
        float range, activation, deactivation;
    } cases[] = {{150, 0, 50}, {50, 0, 0}, {1000, 800, 900}, {1500, 1300, 1400}};
    for (const auto& c : cases) {
        send.Range(c.range);
        EXPECT_EQ(cam().lockOn.activationRange, c.activation) << c.range;
        EXPECT_EQ(cam().lockOn.deactivationRange, c.deactivation) << c.range;
    }

    Target a(QEVector(0, 0, -40));
    send.Offer(&a);
    send.Range(150);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    EXPECT_EQ(Current(), nullptr) << "nothing lies within 0";
    EXPECT_EQ(cam().lockOn.bActive, 1);

    send.Range(1000);
    send.Reenter();
    ASSERT_EQ(Current(), &a);
    send.Range(150);
    rig.Frames(3);
    EXPECT_EQ(Current(), &a) << "40 away: kept within 50";
    a.At(QEVector(0, 0, -60));
    rig.Frames();
    EXPECT_EQ(Current(), nullptr) << "60 away: let go, and nothing new is taken";
    EXPECT_EQ(marker.calls.back(), "shrink");
}

// ------------------------------------------------------------ entry and exit

TEST_F(LockOn, EntryTakesTheNearestTargetAndExitLetsItGo) {
    QEPropDescriptor type{};
    char name[] = "Crate";
    type.name = name;
    Target nearer(QEVector(150, 0, -150)), farther(QEVector(0, 0, -500));
    nearer.pDescriptor = &type;
    send.Offer(&farther);
    send.Offer(&nearer);
    EXPECT_STREQ(cam().GetMiscDebugString(), "");

    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    EXPECT_EQ(Current(), nullptr) << "the request waits for the update";
    rig.Frames();
    ASSERT_EQ(Current(), &nearer);
    EXPECT_EQ(marker.calls, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(Near(marker.Shown(), nearer.GetPos()));
    EXPECT_TRUE(Near(cam().lockOn.targetPos, nearer.GetPos()));
    EXPECT_STREQ(cam().GetMiscDebugString(), "LockOnProp: Crate");

    // The marker follows the target as it moves, through the camera's own
    // copy of its place.
    nearer.At(QEVector(100, 0, -100));
    rig.Frames();
    EXPECT_TRUE(Near(marker.Shown(), nearer.GetPos()));
    EXPECT_TRUE(Near(cam().lockOn.targetPos, nearer.GetPos()));

    rig.Send(MSG_GC2_LOCK_ON_EXIT);
    rig.Frames();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(cam().lockOn.bActive, 0);
    EXPECT_EQ(marker.calls.back(), "shrink");
    EXPECT_STREQ(cam().GetMiscDebugString(), "");

    // Both in one frame: in, then out.
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Send(MSG_GC2_LOCK_ON_EXIT);
    rig.Frames();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(cam().lockOn.bActive, 0);

    // A state without the lock-on update (the cutscene) leaves the request
    // waiting until one with it runs.
    rig.Send(1026);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames(2);
    ASSERT_STREQ(cam().GetStateStack()->GetStateName(), "State_CutScene");
    EXPECT_EQ(Current(), nullptr);
    rig.Send(1027);
    rig.Frames();
    EXPECT_EQ(Current(), &nearer);
}

// ------------------------------------------------------------ skipping

TEST_F(LockOn, ASkippedPropIsNeverChosenAgainUntilTakenOffTheDeadList) {
    Target a(QEVector(0, 0, -100)), b(QEVector(0, 0, -300));
    send.Offer(&a);
    send.Offer(&b);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    ASSERT_EQ(Current(), &a);

    cam().closeCombatBlend = 12.0f;
    send.Skip(&a);
    EXPECT_EQ(Current(), nullptr) << "told to move on: no target for the rest of the frame";
    EXPECT_EQ(cam().lockOn.pCurrent, &a);
    EXPECT_EQ(cam().closeCombatBlend, 0.0f) << "close combat turns afresh";
    rig.Frames();
    EXPECT_EQ(Current(), &b) << "moved on to the next";
    for (int i = 0; i < 2; i++) {
        send.Reenter();
        EXPECT_EQ(Current(), &b) << "the nearer one stays skipped";
    }

    send.Dead(&a, false);
    send.Reenter();
    EXPECT_EQ(Current(), &a) << "off the dead list, it is chosen again";

    // Put on the dead list while it is the target: it is moved on from.
    send.Dead(&a, true);
    EXPECT_EQ(Current(), nullptr);
    rig.Frames();
    EXPECT_EQ(Current(), &b);

    // Taken off the extra list while it is the target: the same, and it is
    // no candidate any more.
    send.Offer(&b, false);
    EXPECT_EQ(Current(), nullptr);
    rig.Frames();
    EXPECT_EQ(Current(), nullptr);
    send.Reenter();
    EXPECT_EQ(Current(), nullptr) << "a is dead, b is not offered";

    // Offered again, a prop on the dead list is let back.
    send.Offer(&a);
    send.Reenter();
    EXPECT_EQ(Current(), &a);
}

// ------------------------------------------------------------ the set target

TEST_F(LockOn, ASetTargetIsKeptHoweverFarTheHeroGoes) {
    Target far(QEVector(0, 0, -5000)), near(QEVector(0, 0, -200));
    send.Offer(&near);
    const QEVector3 look = QEVector(30, 80, -5000);
    send.SetTarget(&far, look);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    ASSERT_EQ(Current(), &far) << "the set target comes before the nearest";
    for (int i = 0; i < 60; i++) {
        send.SetTarget(&far, look);
        rig.MoveHero(QEVector(0, 0, 50));
        rig.Frames();
        ASSERT_EQ(Current(), &far) << i;
    }
    EXPECT_TRUE(Near(cam().lockOn.targetPos, look)) << "looked at where the message says";
    EXPECT_TRUE(Near(marker.Shown(), look));
    EXPECT_EQ(cam().lockOn.pSetTarget, nullptr) << "forgotten after every update";

    // No longer sent: 8000 away, it is let go.
    rig.Frames();
    EXPECT_EQ(Current(), nullptr);
}

// ------------------------------------------------------------ the marker

TEST_F(LockOn, APropThatRefusesTheMarkerIsTargetedWithoutOne) {
    Target shy(QEVector(0, 0, -100)), plain(QEVector(0, 0, -200));
    shy.bRefuseMarker = true;
    send.Offer(&shy);
    send.Offer(&plain);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    ASSERT_EQ(Current(), &shy);
    ASSERT_EQ(shy.askedAt.size(), 1u);
    EXPECT_TRUE(Near(shy.askedAt[0], shy.GetPos()));
    for (const std::string& call : marker.calls) {
        EXPECT_NE(call, "start");
    }

    // Moving on to a prop that takes it: the marker starts there.
    send.Skip(&shy);
    rig.Frames();
    ASSERT_EQ(Current(), &plain);
    EXPECT_EQ(marker.calls.back(), "start");

    // Close combat hides it at once and shows it again, locked at once.
    rig.Send(MSG_GC2_CLOSE_COMBAT_ENTER);
    rig.Frames();
    EXPECT_EQ(marker.calls.back(), "stop");
    EXPECT_EQ(Current(), &plain) << "close combat holds the target";
    rig.Send(MSG_GC2_CLOSE_COMBAT_EXIT);
    rig.Frames();
    EXPECT_EQ(marker.calls.back(), "start snap");
    // The refusing prop, chosen while the marker shows elsewhere, leaves
    // none behind on the last target.
    send.Dead(&shy, false);
    send.Skip(&plain);
    rig.Frames();
    ASSERT_EQ(Current(), &shy);
    EXPECT_EQ(marker.calls.back(), "stop");
}

TEST_F(LockOn, APropIsLookedAtUpItsBoxFromWhereItSaysItIs) {
    BoundingVolume box = {};
    box.size = QEVector(40, 100, 40);
    Target t(QEVector(0, 0, -300));
    t.pBoundingVolume = &box;
    const float raise = 0.67f * 0.67f * 100.0f;
    send.Offer(&t);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    ASSERT_EQ(Current(), &t);
    EXPECT_TRUE(Near(cam().lockOn.targetPos, t.GetPos() + QEVector(0, raise, 0)));
    EXPECT_TRUE(Near(marker.lastOffset, QEVector(0, raise, 0)));
    EXPECT_TRUE(Near(marker.Shown(), t.GetPos() + QEVector(0, raise, 0)));

    // A prop that answers 205 is looked at from there; the marker stays on
    // its matrix.
    t.bAnswerPos = true;
    t.answeredPos = QEVector(20, 10, -310);
    rig.Frames();
    EXPECT_TRUE(Near(cam().lockOn.targetPos, t.answeredPos + QEVector(0, raise, 0)));
    EXPECT_TRUE(Near(marker.Shown(), t.GetPos() + QEVector(0, raise, 0)));
}

// ------------------------------------------------------------ candidates

// 130 enemies of one type in range, and a nearer prop on the extra list:
// only the first 128 enemies met are weighed.
TEST_F(LockOn, OnlyTheFirst128CandidatesGatheredAreWeighed) {
    EnemyList list;
    QEPropDescriptor enemy{};
    std::vector<std::unique_ptr<Target>> enemies;
    for (int i = 0; i < 130; i++) {
        // The last two met are the nearest.
        const float d = i < 128 ? 900.0f - 5.0f * (float)i : 100.0f - 10.0f * (float)(i - 128);
        enemies.push_back(std::make_unique<Target>(QEVector(0, 0, -d)));
    }
    for (int i = 0; i < 130; i++) {
        enemies[i]->pNextInstance = i + 1 < 130 ? enemies[i + 1].get() : nullptr;
    }
    enemy.pFirstInstance = enemies[0].get();
    gb.enemyList.Add(&enemy);
    Target extra(QEVector(0, 0, -50));
    send.Offer(&extra);

    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    EXPECT_EQ(Current(), enemies[127].get()) << "the nearest of the first 128";

    // With room left (two fewer enemies met), the extra prop, the nearest,
    // is weighed too.
    enemies[125]->pNextInstance = nullptr;
    send.Reenter();
    EXPECT_EQ(Current(), &extra);
}

// ------------------------------------------------------------ the turn

TEST_F(LockOn, TheChaseTurnsToLookPastTheHeroAtTheTarget) {
    Target t(QEVector(600, 0, 0));
    send.Offer(&t);
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    ASSERT_EQ(Current(), &t);
    EXPECT_TRUE(cam().statusBits2 & GC2STATUS2_STICK_MOVED_CAMERA) << "counted as a turn by the player";
    rig.Frames(180);
    const QEVector3 view = cam().GetXZDir();
    EXPECT_NEAR(view.x, 1.0f, 1e-2f) << "looking from the hero toward the target";
    EXPECT_NEAR(view.z, 0.0f, 0.1f);

    // In the air it still turns, but not as the player's turn.
    rig.SetHero(QEVector(0, 0, 0), 0.0f, true);
    rig.Frames();
    EXPECT_FALSE(cam().statusBits2 & GC2STATUS2_STICK_MOVED_CAMERA);
}

// ------------------------------------------------------------ streaming

// A prop whose chunk went: its id no longer resolves and its matrix is no
// longer there to be read.
void Free(Target* t) {
    QESceneManager::PropResolver_Remove(t);
    t->pLocalToWorld = reinterpret_cast<Matrix*>(16);
}

TEST_F(LockOn, PropsThatWentWithTheirChunksAreLetGoUnread) {
    Resolver resolver;
    EnemyList enemies;
    QEPropDescriptor enemy{};
    Target g(QEVector(0, 0, -100)), stays(QEVector(0, 0, -400));
    g.id = 41;
    QESceneManager::PropResolver_Add(&g, "g");
    enemy.pFirstInstance = &g;
    gb.enemyList.Add(&enemy);
    send.Offer(&stays);

    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    ASSERT_EQ(Current(), &g);
    // The target goes: let go, and the next choice does not read it.
    gb.enemyList.Remove(&enemy);
    Free(&g);
    EXPECT_EQ(Current(), nullptr);
    rig.Frames();
    EXPECT_EQ(cam().lockOn.pCurrent, nullptr);
    EXPECT_EQ(marker.calls.back(), "shrink");
    send.Reenter();
    EXPECT_EQ(Current(), &stays);

    // Skipped while on the extra list, then gone: neither entry is read.
    Target h(QEVector(0, 0, -200));
    h.id = 43;
    QESceneManager::PropResolver_Add(&h, "h");
    send.Offer(&h);
    send.Skip(&h);
    Free(&h);
    send.Reenter();
    EXPECT_EQ(Current(), &stays);

    // Back on the dead list, g goes again, and another prop comes to its
    // address (a new chunk, a new id), listed as an enemy: g's dead-list
    // entry does not hold the newcomer back.
    send.Skip(&stays);
    g.pLocalToWorld = &g.matrix;
    g.id = 42;
    QESceneManager::PropResolver_Add(&g, "g again");
    gb.enemyList.Add(&enemy);
    send.Dead(&g, true);
    Free(&g);
    g.pLocalToWorld = &g.matrix;
    g.id = 44;
    QESceneManager::PropResolver_Add(&g, "g once more");
    send.Reenter();
    EXPECT_EQ(Current(), &g);
}

// ------------------------------------------------------------ full lists

class LockOnSmallDeadList : public LockOn {
protected:
    LockOnSmallDeadList() : LockOn(std::string(kGameCameraType) + "lockOnPropDeadListMax = 2\n") {}
};

TEST_F(LockOnSmallDeadList, FullListsIgnoreFurtherProps) {
    // The dead list holds two.
    Target a(QEVector(0, 0, -100)), b(QEVector(0, 0, -200)), c(QEVector(0, 0, -300)), d(QEVector(0, 0, -400));
    for (Target* t : {&a, &b, &c, &d}) {
        send.Offer(t);
    }
    for (Target* t : {&a, &b, &c}) {
        send.Skip(t);
    }
    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    EXPECT_EQ(Current(), &c) << "the third skip found no room";
    send.Dead(&a, false);
    send.Skip(&d);
    send.Reenter();
    EXPECT_EQ(Current(), &a) << "a freed slot takes the next";

    // The extra list holds 128: the 129th offered is not listed.
    for (Target* t : {&a, &b, &c, &d}) {
        send.Offer(t, false);
    }
    std::vector<std::unique_ptr<Target>> far;
    for (int i = 0; i < 128; i++) {
        far.push_back(std::make_unique<Target>(QEVector(0, 0, -500.0f - (float)i)));
        send.Offer(far.back().get());
    }
    Target late(QEVector(0, 0, -100));
    send.Offer(&late);
    send.Reenter();
    EXPECT_EQ(Current(), far[0].get());
    send.Offer(far[5].get(), false);
    send.Offer(&late);
    send.Reenter();
    EXPECT_EQ(Current(), &late);
}

// ------------------------------------------------------------ walls

// The hero at the origin facing -Z, the camera behind it at +Z, on a floor;
// a short wall hides a target to the right from the hero but not from the
// camera, a long one on the left hides one from both.
class LockOnWalls : public GameCameraWorldTest {
protected:
    void SetUp() override {
        GameCameraWorldTest::SetUp();
        std::vector<SoupTri> tris;
        Quad(&tris, V(-3000, 0, -3000), V(3000, 0, -3000), V(3000, 0, 3000), V(-3000, 0, 3000), V(0, 1, 0));
        Quad(&tris, V(200, 0, -100), V(200, 0, 20), V(200, 400, 20), V(200, 400, -100), V(-1, 0, 0));
        Quad(&tris, V(-200, 0, -1500), V(-200, 0, 1500), V(-200, 1000, 1500), V(-200, 1000, -1500), V(1, 0, 0));
        BuildWorld(tris);
        rig.Start();
    }
    QEProp* Current() { return cam().GetCurrentLockOnProp(); }
    LockOnMessages send{rig};
};

TEST_F(LockOnWalls, ATargetHiddenFromTheHeroIsTakenWhenTheCameraSeesIt) {
    Target seen(QEVector(400, 50, -100)), hidden(QEVector(-350, 50, -100));
    send.Offer(&seen);
    send.Offer(&hidden);
    rig.Frames();
    ASSERT_GT(cam().GetPosition().z, 200.0f) << "the camera stands behind the hero";

    rig.Send(MSG_GC2_LOCK_ON_ENTER);
    rig.Frames();
    EXPECT_EQ(Current(), &seen) << "the nearer one is hidden from both";

    send.Offer(&seen, false);
    send.Reenter();
    EXPECT_EQ(Current(), nullptr);

    // In the open the hidden one's wall is out of the way of the hero.
    hidden.At(QEVector(-150, 50, -100));
    send.Reenter();
    EXPECT_EQ(Current(), &hidden);
}

} // namespace
