// The plane minigame's stand-in: it resets its boss with 84 on its timer
// and asks 237 and 238 every frame; without a boss it sends nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/standins/StandInAircraft.h"

namespace {

// Steps the plane minigame against a recording boss that logs every message id and replies to the
// two queries by writing a flag into the message itself. The fixture registers that boss under id
// 52, fixes the frame at a tenth of a second and builds minigames through the descriptor and
// creation functions. It owns what it builds until TearDown, so a test only has to call Update and
// count the ids that arrived.
class BossLog : public QEProp {
public:
    BossLog() {
        desc.Init();
        pDescriptor = &desc;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    // desc is a member, so it dies before the QEProp part of this object; clearing the pointer
    // first leaves the base destructor no dead descriptor to reach.
    ~BossLog() override { pDescriptor = nullptr; }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        // The reply goes back in the sender's own message. The two flags start out different, 237
        // false and 238 true, so swapped answers would show in the test.
        if (m->id == 237 || m->id == 238) {
            ((TestFlagMsg*)m)->bFlag = m->id == 238 ? bHover : bFinal;
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    QEPropDescriptor desc;
    Matrix matrix;
    std::vector<int> ids;
    bool bFinal = false;
    bool bHover = true;
};

class MinigameTest : public ::testing::Test {
protected:
    void SetUp() override {
        QESceneManager::PropResolver_Init();
        boss.id = 52;
        QESceneManager::PropResolver_Add(&boss, "");
        savedDt = gUpdateTimeDelta;
        savedFrame = gb.savedFrameTime;
        gUpdateTimeDelta = gb.savedFrameTime = 0.1f;
    }
    // Props go before the descriptors they point to, and the resolver goes last. Each prop is
    // taken apart by hand: Deinit, destructor, then the raw memory.
    void TearDown() override {
        for (StandInPlaneMinigame* p : made) {
            p->Deinit();
            p->~StandInPlaneMinigame();
            ::operator delete((void*)p);
        }
        for (QEPropDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        gUpdateTimeDelta = savedDt;
        gb.savedFrameTime = savedFrame;
        QESceneManager::PropResolver_Deinit();
    }
    // Follows the load order: Init, the placement lines, LoadDone, then Resolve, by which time the
    // boss must already be registered. Both objects are listed for TearDown as soon as they exist.
    StandInPlaneMinigame* Minigame(const std::string& lines) {
        QEPropDescriptor* d = StandInPlaneMinigame_CreateDescriptor();
        d->Init();
        types.push_back(d);
        auto* p = (StandInPlaneMinigame*)StandInPlaneMinigame_Create(d);
        made.push_back(p);
        CompiledIni ini(lines);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->Resolve();
        return p;
    }
    BossLog boss;
    std::vector<StandInPlaneMinigame*> made;
    std::vector<QEPropDescriptor*> types;
    float savedDt = 0.0f, savedFrame = 0.0f;
};

TEST_F(MinigameTest, ItResetsItsBossOnItsTimerAndAsksBothStageQueriesEveryFrame) {
    StandInPlaneMinigame* m = Minigame("bossID = 52\nresetEvery = 1\n");
    // 25 frames of 0.1 s make 2.5 s, so resets fall near 1 s and 2 s and the third is half a
    // second away, out of reach of rounding.
    for (int i = 0; i < 25; i++) {
        m->Update();
    }
    EXPECT_EQ(boss.Count(84), 2);
    EXPECT_EQ(boss.Count(237), 25);
    EXPECT_EQ(boss.Count(238), 25);
    EXPECT_EQ(m->finalAnswer, 0);
    EXPECT_EQ(m->hoverAnswer, 1);
}

TEST_F(MinigameTest, WithoutABossOrTimerItSendsNoReset) {
    // No prop is registered under 99, while the second minigame finds the boss but is given no
    // resetEvery. Three seconds pass, so a one-second timer would have had time to fire.
    StandInPlaneMinigame* none = Minigame("bossID = 99\nresetEvery = 1\n");
    StandInPlaneMinigame* never = Minigame("bossID = 52\n");
    for (int i = 0; i < 30; i++) {
        none->Update();
        never->Update();
    }
    EXPECT_EQ(boss.Count(84), 0);
    // All 30 come from the minigame that has a boss; the other one adds nothing.
    EXPECT_EQ(boss.Count(237), 30);
}

} // namespace
