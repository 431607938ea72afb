// The arena's orb field (level Demo02's orb chunk) as the game runs it:
// each hurt of the laser orb strips a crust fragment and fans six ground
// lasers that sweep the ground and leave marks; the spider turret volleys
// plasma at the hero; the static cloud mines bob, the launcher throws free
// ones that fall, bounce and blow up; the ground mine blows up under a
// knock and hurts the hero beside it. Every prop's state is traced frame
// by frame, and the field is pictured as the player sees it with the
// lasers out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/scene/QELevelChunk.h"
#include "game/actors/HurtMessage.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/enemies/plasma/CloudMine.h"
#include "game/enemies/plasma/OUP.h"
#include "game/enemies/plasma/OUPLaser.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/enemies/plasma/Spidervorr.h"
#include "game/enemies/plasma/VorrathMine.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "support/Golden.h"

namespace {

class DemoOrbRun : public DemoHeroRun {
protected:
    // The arena as "level=Demo02" starts it; the orb chunk is streamed in
    // beside the traps and the hero sent to its start.
    void SetUp() override {
        savedLevelName = pStartLevelName;
        pStartLevelName = "Demo02";
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartLevelName = savedLevelName;
    }
    bool RunUntilOrbReady() {
        if (!StreamInBeside("traps", "orb")) {
            return false;
        }
        TeleportHero(kStart, 3.14159f, 30);
        return true;
    }
    template <class T> std::vector<T*> All(const char* type) { return DemoChunkPropsAs<T>("orb", type); }
    static void Hurt(QEProp* p) {
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, nullptr, QEVector(0.0f, 0.0f, 0.0f), false, HurtMessage::RUMBLE_NONE,
                  1.0f, false, true);
        p->Message(&hurt);
    }
    static int LasersOn(OUP* orb) {
        int n = 0;
        for (QEProp* l = orb->lasers; l; l = l->pNextInstance) {
            n += !l->IsDisabled();
        }
        return n;
    }
    const char* savedLevelName = nullptr;
    // The hero's start in the field, facing north at the orb.
    const QEVector3 kStart = QEVector(6000.0f, 100.0f, -1100.0f);
};

// One frame of the field: the orb's health and lasers out, the spider's
// state and blasts in flight, the static mines' heights, the free mines in
// flight, the ground mine's state and the hero's height.
struct OrbFrame {
    int health;
    int lasers;
    int spider;
    int blasts;
    std::vector<float> bob;
    int freeMines;
    int mine;
    float heroY;
};

TEST_F(DemoOrbRun, TheOrbFansLasersTheSpiderVolleysTheMinesBobAndTheGroundMineBlows) {
    ASSERT_TRUE(RunUntilOrbReady());
    std::vector<OUP*> orbs = All<OUP>("PlasmaOrb");
    std::vector<Spidervorr*> spiders = All<Spidervorr>("PlasmaSpider");
    std::vector<CloudMine*> still = All<CloudMine>("CloudMineStatic");
    std::vector<CloudMine*> free = All<CloudMine>("CloudMineFree");
    std::vector<VorrathMine*> mines = All<VorrathMine>("VorrathMine");
    ASSERT_EQ(orbs.size(), 1u);
    ASSERT_EQ(spiders.size(), 1u);
    ASSERT_EQ(still.size(), 2u);
    ASSERT_EQ(free.size(), 3u);
    ASSERT_EQ(mines.size(), 1u);
    OUP* orb = orbs[0];
    Spidervorr* spider = spiders[0];
    VorrathMine* mine = mines[0];
    // What the chunk's data gives them: the orb's 17 sub-objects and its six
    // lasers, the spider's muzzle, waist, clips, blasts and death prop.
    for (int i = 0; i < OUP::PIECE_COUNT; i++) {
        EXPECT_GE(orb->pieces[i].mesh, 0) << OUP::kPieceNames[i];
    }
    EXPECT_EQ(orb->health, 4);
    int lasers = 0;
    for (QEProp* l = orb->lasers; l; l = l->pNextInstance) {
        lasers++;
        EXPECT_NE(static_cast<OUPLaser*>(l)->pMarks, nullptr) << "its marks";
        EXPECT_NE(static_cast<OUPLaser*>(l)->pSparks, nullptr) << "its sparks";
    }
    EXPECT_EQ(lasers, 6);
    EXPECT_EQ(LasersOn(orb), 0);
    SpidervorrDescriptor* sd = spider->GetDescriptor();
    EXPECT_GE(sd->plasmaRefPoint, 0) << "r_A323_Plasma";
    EXPECT_GE(sd->waistNode, 0) << "z_A323_waist";
    for (QEAnim* a : sd->anims) {
        EXPECT_NE(a, nullptr);
    }
    for (QEProp* b : spider->blasts) {
        EXPECT_NE(b, nullptr) << "its PlasmaBlast";
    }
    ASSERT_NE(spider->pDeathProp, nullptr) << "its DemoPot";

    // Eight seconds: the orb hurt at 1 s and at 4 s, the hero standing at his
    // start in the spider's and the launcher's reach.
    std::vector<OrbFrame> trace;
    int marks = 0;
    for (int i = 0; i < 30 * 8; i++) {
        if (i == 30 || i == 120) {
            Hurt(orb);
        }
        Frame();
        OrbFrame f;
        f.health = orb->health;
        f.lasers = LasersOn(orb);
        f.spider = spider->fsm.GetState();
        f.blasts = 0;
        for (QEProp* b : spider->blasts) {
            f.blasts += b && static_cast<PlasmaBlast*>(b)->state == PROJECTILE_FIRE;
        }
        for (CloudMine* m : still) {
            f.bob.push_back(m->GetPos().y);
        }
        f.freeMines = 0;
        for (CloudMine* m : free) {
            f.freeMines += m->state == PROJECTILE_FIRE;
        }
        f.mine = mine->GetState();
        f.heroY = DemoZu() ? DemoZu()->GetPos().y : 0.0f;
        trace.push_back(f);
        if (OUPLaser* l = orb->lasers; l && l->pMarks) {
            marks = l->pMarks->marks.count > marks ? l->pMarks->marks.count : marks;
        }
    }
    // Each hurt strips one fragment and fans all six lasers.
    EXPECT_EQ(trace[29].health, 4);
    EXPECT_EQ(trace[30].health, 3);
    EXPECT_EQ(trace[31].lasers, 6);
    EXPECT_EQ(trace[120].health, 2);
    EXPECT_EQ(trace[121].lasers, 6);
    EXPECT_GT(marks, 0) << "the beams marked the ground";
    // The spider fired at the hero.
    int most = 0;
    std::string states;
    for (const OrbFrame& f : trace) {
        most = f.blasts > most ? f.blasts : most;
        if (states.empty() || states.back() != '0' + f.spider) {
            states += (char)('0' + f.spider);
        }
    }
    EXPECT_GE(most, 1) << "states " << states;
    EXPECT_NE(states.find('3'), std::string::npos) << "it launched: " << states;
    // The static mines bob about their spots.
    for (size_t m = 0; m < still.size(); m++) {
        float lo = 1e9f, hi = -1e9f;
        for (const OrbFrame& f : trace) {
            lo = f.bob[m] < lo ? f.bob[m] : lo;
            hi = f.bob[m] > hi ? f.bob[m] : hi;
        }
        EXPECT_GT(hi - lo, 1.0f) << m;
        EXPECT_LT(hi - lo, 200.0f) << m;
    }
    // The launcher threw free mines, and they ended (on the hero, a wall or
    // when stuck) before their 30 s life.
    int thrown = 0, ended = 0;
    for (size_t i = 1; i < trace.size(); i++) {
        thrown += trace[i].freeMines > trace[i - 1].freeMines;
        ended += trace[i].freeMines < trace[i - 1].freeMines;
    }
    EXPECT_GE(thrown, 2);
    EXPECT_GE(ended, 1);
    // The ground mine: knocked with the hero beside it, it blows and hurts
    // him (he blinks).
    ASSERT_EQ(trace.back().mine, VorrathMine::STATE_IDLE);
    TeleportHero(mine->GetPos() + QEVector(0.0f, 60.0f, -150.0f), 0.0f, 30);
    for (int i = 0; i < 300 && DemoZu()->IsInvincible(); i++) {
        Frame();
    }
    ASSERT_FALSE(DemoZu()->IsInvincible()) << "blinking from an earlier hurt";
    ASSERT_EQ(mine->GetState(), VorrathMine::STATE_IDLE);
    KnockMessage knock;
    knock.Init(QEVector(0.0f, 100.0f, 0.0f), nullptr, false, false, true);
    mine->Message(&knock);
    Frame();
    EXPECT_TRUE(DemoZu()->IsInvincible()) << "hurt by the blast";
    EXPECT_EQ(mine->GetState(), VorrathMine::STATE_DISABLED) << "gone until unseen";
    // As the player sees it: from the field's south edge, the orb hurt once
    // more, its lasers out over the field.
    TeleportHero(QEVector(6000.0f, 100.0f, -1500.0f), 3.14159f, 30);
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    Hurt(orb);
    for (int i = 0; i < 20; i++) {
        Frame();
    }
    EXPECT_EQ(LasersOn(orb), 6);
    Frame(true);
    Golden_ExpectEfbPicture("demo_orb_field.png");
}

} // namespace
