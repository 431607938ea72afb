// The split arena (level Demo03's splitarena chunk) as the game runs it:
// its props find each other, the level's script starts the fight, the body
// walks its loop through the gates firing burrowing shots once the hero
// walks in, the pad closes
// both gates, a gate brought down on the body costs it a hit, and three
// hits end stage 0 (the trace of it stored); stage 1's split is pictured
// while the halves sweep their laser round the centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrGate.h"
#include "game/bosses/HexovorrHalf.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/EventMessage.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/Golden.h"

namespace {

class DemoSplitArenaRun : public DemoHeroRun {
protected:
    // The chunk as "chunk=splitarena" chooses it: played alone, the hero at
    // its level-spawn checkpoint.
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = "splitarena";
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
    }
    template <class T> T* One(const char* type) {
        std::vector<T*> all = DemoChunkPropsAs<T>("splitarena", type);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // The body, its gates (east first) and its halves, all resolved.
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        body = One<Hexovorr>("Hexovorr");
        half = One<HexovorrHalf>("HexovorrHalf");
        other = One<HexovorrOtherHalf>("HexovorrOtherHalf");
        gates = DemoChunkPropsAs<HexovorrGate>("splitarena", "HexovorrGate");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(half, nullptr);
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(gates.size(), 2u);
        if (gates[0]->GetPos().x < gates[1]->GetPos().x) {
            std::swap(gates[0], gates[1]);
        }
    }
    // The hero walks in through the arena's entry: the script starts the
    // fight a second later. Then back to the checkpoint, out of the body's
    // reach, until the body walks its loop.
    bool StartFight() {
        TeleportHero(QEVector(14.3f, -430.0f, 950.0f), 3.14159f, 5);
        TeleportHero(QEVector(14.3f, -430.0f, 700.0f), 3.14159f, 5);
        return RunUntilBody(Hexovorr::STATE_FOLLOW_PATH, 150);
    }
    // Frames until the body's state is that one; false after the limit.
    bool RunUntilBody(int state, int limit) {
        for (int i = 0; i < limit && body->GetState() != state; i++) {
            Frame();
        }
        return body->GetState() == state;
    }
    static float DistXZ(const QEVector3& a, const QEVector3& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }
    const char* savedChunkName = nullptr;
    Hexovorr* body = nullptr;
    HexovorrHalf* half = nullptr;
    HexovorrOtherHalf* other = nullptr;
    std::vector<HexovorrGate*> gates;
};

TEST_F(DemoSplitArenaRun, TheArenasPropsFindEachOtherAndTheHerosEntryStartsTheFight) {
    Find();
    EXPECT_EQ(body->half, half) << "HexovorrHalfID";
    EXPECT_NE(body->triggerProp, nullptr) << "the gate pad, TriggerboxID";
    EXPECT_GT(body->pathIdAttack1, 0) << "stage 0's loop resolved";
    EXPECT_NE(body->shield, nullptr) << "the HexovorrShield section";
    EXPECT_NE(body->shockWave, nullptr);
    for (HexovorrProjectile* p : body->projectiles) {
        ASSERT_NE(p, nullptr) << "three HexovorrProjectile";
        EXPECT_TRUE(p->ReadyToFire());
    }
    EXPECT_GE(body->headNode, 0) << "z_A300_Head";
    EXPECT_GE(body->footNodeFL, 0);
    EXPECT_GE(body->footNodeFR, 0);
    EXPECT_EQ(half->otherHalf, other);
    EXPECT_EQ(half->hexovorr, body);
    EXPECT_NE(half->laser, nullptr) << "the HexovorrHalfLaser section";
    EXPECT_GE(half->heartNode, 0) << "z_A309_Heart_L";
    EXPECT_GE(half->organs, 0) << "M_A309_Organs";
    EXPECT_GE(half->laserRefPoint, 0) << "the shield laser's R_Laser";
    EXPECT_EQ(half->GetState(), HexovorrHalf::STATE_DISABLED);
    for (HexovorrGate* g : gates) {
        EXPECT_EQ(g->strikeTarget, body);
        EXPECT_EQ(g->GetState(), HexovorrGate::STATE_OPEN);
    }
    EXPECT_EQ(body->health, 9);
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_EQ(body->GetState(), Hexovorr::STATE_IDLE) << "waiting for the hero";
    // The entry's FunctionOn through the script: a taunt, then the loop;
    // the entry is switched off.
    ASSERT_TRUE(StartFight());
    EXPECT_EQ(body->triggerProp->flags & PROPFLAG_FUNCTIONING, 0u);
    const QEVector3 from = body->GetPos();
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_GT(DistXZ(body->GetPos(), from), 200.0f) << "walking its loop";
    EXPECT_NEAR(DistXZ(body->GetPos(), HexovorrHalfBase::kCentre), 800.0f, 150.0f) << "on the loop";
}

TEST_F(DemoSplitArenaRun, ThePadClosesBothGatesAndTheyRiseAfterTheirTimeDown) {
    Find();
    TeleportHero(QEVector(-1250.0f, -430.0f, 900.0f), 0.0f, 10);
    for (HexovorrGate* g : gates) {
        EXPECT_TRUE(g->GetState() == HexovorrGate::STATE_CLOSING || g->GetState() == HexovorrGate::STATE_CLOSED)
            << g->GetState();
    }
    for (int i = 0; i < 30 && gates[0]->GetState() != HexovorrGate::STATE_CLOSED; i++) {
        Frame();
    }
    EXPECT_EQ(gates[0]->GetState(), HexovorrGate::STATE_CLOSED);
    // "downTime" 3 s, then the rise.
    for (int i = 0; i < 30 * 4 && gates[1]->GetState() != HexovorrGate::STATE_OPEN; i++) {
        Frame();
    }
    EXPECT_EQ(gates[0]->GetState(), HexovorrGate::STATE_OPEN);
    EXPECT_EQ(gates[1]->GetState(), HexovorrGate::STATE_OPEN);
}

// Stage 0 against its stored trace: a gate closes as the body comes within
// 100 of it (as the pad would), each strike a Hurt of its own, until the
// third ends the stage and the body waits for the script's next start.
TEST_F(DemoSplitArenaRun, StageZeroEndsAfterThreeGateStrikesAsStored) {
    Find();
    ASSERT_TRUE(StartFight());
    std::string trace;
    std::string last;
    int hurts = 0;
    int lastState = -1;
    bool bFired = false;
    for (int frame = 0; frame < 30 * 60 && body->stage == 0; frame++) {
        for (HexovorrGate* g : gates) {
            if (g->GetState() == HexovorrGate::STATE_OPEN && DistXZ(body->GetPos(), g->GetPos()) < 100.0f) {
                EventMessage::SendTo(g, BOSS_MSG_CLOSE, nullptr);
            }
        }
        Frame();
        hurts += body->GetState() == Hexovorr::STATE_HURT && lastState != Hexovorr::STATE_HURT;
        lastState = body->GetState();
        for (HexovorrProjectile* p : body->projectiles) {
            bFired = bFired || p->furrows.count > 0;
        }
        char line[160];
        std::snprintf(line, sizeof line, "body %d hp %d gates %d%d lock %d%d shots %d%d%d\n", body->GetState(),
                      body->health, gates[0]->GetState(), gates[1]->GetState(), gates[0]->strikeLockout > 0.0f,
                      gates[1]->strikeLockout > 0.0f, body->projectiles[0]->GetState(),
                      body->projectiles[1]->GetState(), body->projectiles[2]->GetState());
        if (last != line) {
            char at[24];
            std::snprintf(at, sizeof at, "%4d ", frame);
            trace += std::string(at) + line;
            last = line;
        }
    }
    EXPECT_EQ(body->stage, 1);
    EXPECT_EQ(body->health, 6);
    EXPECT_EQ(hurts, 3) << "one Hurt per strike";
    EXPECT_TRUE(bFired) << "burrowing shots on the way";
    Golden_ExpectText("demo_splitarena_stage0.txt", trace, "stage 0's states");
    // The body waits in Idle until the script starts stage 1 a second on.
    EXPECT_EQ(body->GetState(), Hexovorr::STATE_IDLE);
    ASSERT_TRUE(RunUntilBody(Hexovorr::STATE_ATTACK2_MOVE, 120));
}

// Stage 1 as the player sees it: from the south, the halves each side of
// the centre with the laser swept between them.
TEST_F(DemoSplitArenaRun, TheHalvesSweepTheirLaserRoundTheCentre) {
    Find();
    ASSERT_TRUE(StartFight());
    // Stage 0 won, as three strikes leave it.
    body->stage = 1;
    body->health = 6;
    body->SetState(Hexovorr::STATE_IDLE, true);
    EventMessage::SendTo(body, BOSS_MSG_FUNCTION_ON, nullptr);
    ASSERT_TRUE(RunUntilBody(Hexovorr::STATE_ATTACK2_SPLIT, 30 * 30));
    for (int i = 0; i < 30 * 20 && half->GetState() != HexovorrHalf::STATE_LASER_ATTACK; i++) {
        Frame();
    }
    ASSERT_EQ(half->GetState(), HexovorrHalf::STATE_LASER_ATTACK);
    EXPECT_GE(other->laserRefPoint, 0) << "the other half's R_Laser";
    // From the checkpoint, outside the circle the beam sweeps, looking
    // north across it: the camera brought behind the hero as a reposition
    // that resets it does (the fight's knock-downs have turned it away, and
    // a teleport alone keeps its heading).
    TeleportHero(QEVector(14.3f, -430.0f, 700.0f), 3.14159f);
    DemoZu()->GetCamera()->SimpleMessage(MSG_GC2_FORCE_BEHIND);
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    // The picture once the beam lies across the view (the halves east and
    // west of the centre), when neither half's light reaches the hero.
    for (int i = 0; i < 60 && std::fabs(half->GetPos().z - HexovorrHalfBase::kCentre.z) > 150.0f; i++) {
        Frame();
    }
    ASSERT_LT(std::fabs(half->GetPos().z - HexovorrHalfBase::kCentre.z), 150.0f);
    ASSERT_EQ(half->GetState(), HexovorrHalf::STATE_LASER_ATTACK);
    EXPECT_NEAR(DistXZ(half->GetPos(), HexovorrHalfBase::kCentre), DistXZ(other->GetPos(), HexovorrHalfBase::kCentre),
                100.0f)
        << "both on the circle";
    Frame(true);
    // The beam is not cut by the half that fires it: it runs on across the
    // circle to the other half (2200 apart, less the other's sphere).
    GenericLaser* beam = half->laser;
    EXPECT_NE(beam->pPropHit, half);
    const float reach = beam->bHit ? DistXZ(half->laserStart, beam->impactPoint) : DistXZ(half->laserStart, half->laserEnd);
    EXPECT_GT(reach, 1500.0f) << "the beam stops short of the other half";
    // The picture shows it: where the middle of each of the brightest bands
    // (a ninth of the beam each) falls on the screen, a pixel within a few
    // rows is the beam's red, where the dusk behind it is grey-blue.
    GXDrawDone();
    PXCamera* camera = DemoZu()->GetCamera();
    const float halfWidth = std::tan(camera->GetFieldOfView() * 0.5f);
    const QEVector3 end = beam->bHit ? beam->impactPoint : half->laserEnd;
    const plat::Efb& efb = plat::GX_Efb();
    for (int band = 3; band <= 6; band++) {
        const QEVector3 at = half->laserStart + (end - half->laserStart) * ((band + 0.5f) / 9.0f);
        const QEVector3 d = at - camera->GetPosition();
        const float depth = d.Dot(*camera->cameraMatrix.ZAxis3());
        ASSERT_GT(depth, 0.0f) << "band " << band << " behind the camera";
        const float x = d.Dot(*camera->cameraMatrix.XAxis3()) / (depth * halfWidth);
        const float y = d.Dot(*camera->cameraMatrix.YAxis3()) / (depth * halfWidth * 0.75f);
        ASSERT_LT(std::fabs(x), 1.0f) << "band " << band << " out of the view";
        const int px = (int)((x + 1.0f) * 0.5f * 512.0f);
        const int py = (int)((1.0f - y) * 0.5f * 448.0f);
        int redder = -255;
        for (int row = py - 6; row <= py + 6; row++) {
            if (row >= 0 && row < 448) {
                const u8* c = &efb.rgba[(row * GX_EFB_WIDTH + px) * 4];
                redder = std::max(redder, (int)c[0] - (int)c[2]);
            }
        }
        EXPECT_GT(redder, 32) << "band " << band << " at (" << px << ", " << py << ")";
    }
    Golden_ExpectEfbPicture("demo_splitarena_sweep.png");
}

} // namespace
