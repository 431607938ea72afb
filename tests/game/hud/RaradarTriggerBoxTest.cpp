// The vehicle fence's prompt: raised once a stay while the hero is inside on
// a vehicle, dismissed by the action command (no event sent) or by leaving,
// even while still appearing, and raised again on the next stay; and no
// walls for a fence without two waypoints or one whose ends are level.
// (The walls themselves are tested on the demo disc, in the demo tests.)
#include "game/hud/RaradarTriggerBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HudFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/WorkingChunkDouble.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Stands in for the hero, with the on-vehicle answer under the test's control. It starts out
// driving, so a test touches bDriving only to put him on foot.
class Driver : public HeroDouble {
public:
    bool IsOnVehicle() override { return bDriving; }
    bool bDriving = true;
};

// Four corners of a square 1000 a side in x and z. The first waypoint is at height 0 and the last
// at 300, so the ends are not level, and HeroAt's fixed height of 100 falls between them.
const std::string kFence = "waypoints {\n  waypoint = 0 0 0\n  waypoint = 1000 0 0\n  waypoint = 1000 0 1000\n"
                           "  waypoint = 0 300 1000\n}\n";

class FenceTest : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        gb = GameGlobals();
        gb.pHeroInterface = &hero;
        loading.Start();
        desc.Init();
        gUpdateTimeDelta = 1.0f / 30.0f;
    }
    // Fences get their Deinit while the descriptor, globals and ini they were placed with still
    // exist. Resetting the globals after that drops gb's pointer to hero before the fixture that
    // holds him goes.
    void TearDown() override {
        for (auto& f : fences) {
            f->Deinit();
        }
        fences.clear();
        TriggerProp::ClearStatics();
        loading.Stop();
        gb = GameGlobals();
        HudUITest::TearDown();
    }
    // Takes a fence through Init, its ini lines in order, LoadDone, Resolve and Reset, so it comes
    // back ready for Update. The fixture owns both the ini and the fence until TearDown; the
    // caller must not delete the result.
    RaradarTriggerBox* Place(const std::string& lines) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(lines);
        auto f = std::make_unique<RaradarTriggerBox>();
        f->pDescriptor = &desc;
        f->Init();
        for (QEIniLine* l = inis.back()->ini.GetFirstLine(); l; l = inis.back()->ini.GetNextLine(l)) {
            f->LoadLine(l);
        }
        f->LoadDone();
        f->Resolve();
        f->Reset();
        RaradarTriggerBox* raw = f.get();
        fences.push_back(std::move(f));
        return raw;
    }
    void HeroAt(float x, float z) { hero.matrix.SetTranslation(QEVector(x, 100.0f, z)); }
    void Frames(RaradarTriggerBox* f, int n) {
        for (int i = 0; i < n; i++) {
            // The clock moves by the same 1/30 s that SetUp puts in gUpdateTimeDelta, so 60 frames
            // are 2 s by either measure.
            gb.gameTime += 1.0f / 30.0f;
            f->Update();
        }
    }

    Driver hero;
    WorkingChunkDouble loading;
    RaradarTriggerBoxDescriptor desc;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<RaradarTriggerBox>> fences;
};

} // namespace

TEST_F(FenceTest, ThePromptShowsOnceAStayOnAVehicleAndTheActionOrLeavingDismissesIt) {
    EXPECT_TRUE(desc.flags & RaradarTriggerBoxDescriptor::FLAG_VEHICLE_WALLS);
    RaradarTriggerBox* f = Place(kFence + "stayOnTime = 100\n");
    EXPECT_FALSE(f->flags & QEPROP_NOT_DRAWN) << "the prompt is drawn";
    EXPECT_EQ(f->prompt.stringId, RaradarTriggerBox::PROMPT_STRING);
    EXPECT_FLOAT_EQ(f->prompt.normalX, 230.0f);
    HeroAt(-500.0f, 500.0f);
    Frames(f, 1);
    EXPECT_EQ(f->prompt.GetState(), ControlTextObject::STATE_HIDDEN);

    HeroAt(500.0f, 500.0f);
    Frames(f, 1);
    EXPECT_EQ(f->prompt.GetState(), ControlTextObject::STATE_FADING_IN);
    Frames(f, 60);
    EXPECT_EQ(f->prompt.GetState(), ControlTextObject::STATE_SHOWN);
    // Cleared first, so that the true expected below has to come from OnAction.
    gb.bTriggerActed = false;
    f->OnAction();
    EXPECT_TRUE(gb.bTriggerActed) << "the action is taken, and no event goes out";
    EXPECT_EQ(f->prompt.GetState(), ControlTextObject::STATE_FADING_OUT);
    Frames(f, 60);
    EXPECT_EQ(f->prompt.GetState(), ControlTextObject::STATE_HIDDEN) << "not raised again in the same stay";

    // Out, back in, and out again while it is still appearing.
    HeroAt(-500.0f, 500.0f);
    Frames(f, 1);
    HeroAt(500.0f, 500.0f);
    Frames(f, 3);
    // The steps below mean nothing unless the fade-in is cut short, hence the ASSERT after only a
    // tenth of a second.
    ASSERT_EQ(f->prompt.GetState(), ControlTextObject::STATE_FADING_IN);
    const float alpha = f->prompt.attributes.colour.w;
    HeroAt(-500.0f, 500.0f);
    Frames(f, 1);
    EXPECT_EQ(f->prompt.GetState(), ControlTextObject::STATE_FADING_OUT);
    // A fade-out that began from full opacity would show up here as a jump above alpha.
    EXPECT_LE(f->prompt.attributes.colour.w, alpha + 0.001f) << "it fades from where it had come to";

    // On foot the prompt never comes.
    Frames(f, 60);
    // He goes back to the spot that raised the prompt before, so being on foot is the only
    // difference.
    hero.bDriving = false;
    HeroAt(500.0f, 500.0f);
    Frames(f, 5);
    EXPECT_EQ(f->prompt.GetState(), ControlTextObject::STATE_HIDDEN);
}

TEST_F(FenceTest, AFenceWithoutTwoWaypointsOrWithLevelEndsRaisesNoWalls) {
    // In turn: a single waypoint; three whose first and last heights are both 50, where the middle
    // one's 80 does not help; and no waypoints block at all.
    const char* cases[] = {
        "waypoints {\n  waypoint = 0 0 0\n}\n",
        "waypoints {\n  waypoint = 0 50 0\n  waypoint = 1000 80 0\n  waypoint = 1000 50 1000\n}\n",
        "stayOnTime = 2\n",
    };
    for (const char* c : cases) {
        RaradarTriggerBox* f = Place(c);
        EXPECT_EQ(f->GetWallCount(), 0) << c;
    }
}
