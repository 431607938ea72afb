// The glade, the third demo level ("level=Demo03"): its two firefly fields
// load with their counts, their samplers find the glade's floor as the
// chunk comes in, the sprites drift inside their boxes and blink out of
// step, and a thrown boomerang's slot shows in the field it flies through.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "DemoLevelRun.h"
#include "game/friends/Friends.h"
#include "game/friends/critters/CSFirefly.h"
#include "support/Golden.h"

namespace {

class DemoGladeRun : public DemoHeroRun {
protected:
    void SetUp() override {
        // The start chunk as "level=Demo03" chooses it.
        savedLevelName = pStartLevelName;
        pStartLevelName = "Demo03";
        savedCritters = gCritterServices;
        savedHeroCritters = gHeroCritters;
        // What Game_Init does for the critters: the hooks, then the clock.
        Friends_Install();
        CritterSystem_Init(&gb.gameTime);
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartLevelName = savedLevelName;
        CritterSystem_LevelUnload();
        gCritterServices = savedCritters;
        gHeroCritters = savedHeroCritters;
    }
    static std::vector<CSCritterFieldFirefly*> Fields() {
        return DemoChunkPropsAs<CSCritterFieldFirefly>("glade", "GladeFireflies");
    }
    const char* savedLevelName = nullptr;
    CritterServices savedCritters = {};
    HeroCritterNeighbour savedHeroCritters = {};
};

TEST_F(DemoGladeRun, TheFirefliesDriftAndBlinkOutOfStep) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<CSCritterFieldFirefly*> fields = Fields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->GetCritterCount() + fields[1]->GetCritterCount(), 64);
    std::vector<QEVector3> start;
    for (CSCritterFieldFirefly* f : fields) {
        ASSERT_TRUE(f->GetCollision()->IsReady()) << "the glade's floor under the box";
        for (int i = 0; i < f->GetCritterCount(); i++) {
            start.push_back(*f->GetCritter(i)->GetPosition());
        }
    }
    for (int frame = 0; frame < 30; frame++) {
        Frame();
    }
    std::set<int> frames;
    size_t k = 0;
    int moved = 0;
    for (CSCritterFieldFirefly* f : fields) {
        for (int i = 0; i < f->GetCritterCount(); i++, k++) {
            CSFirefly* c = static_cast<CSFirefly*>(f->GetCritter(i));
            moved += (*c->GetPosition() - start[k]).Magnitude() > 5.0f ? 1 : 0;
            const QEVector3 l = ApplyMatrix(*c->GetPosition(), f->GetLocalToWorldInverse());
            // The wobble may carry a sprite a little past the inner box.
            EXPECT_LE(std::fabs(l.x), 0.5f);
            EXPECT_LE(std::fabs(l.z), 0.5f);
            frames.insert(c->GetAnimationFrame());
        }
    }
    EXPECT_EQ(moved, 64) << "every sprite drifts";
    EXPECT_GT(frames.size(), 2u) << "their glows out of step";
}

TEST_F(DemoGladeRun, AWeaponSlotInsideAFieldSetsItsFlag) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<CSCritterFieldFirefly*> fields = Fields();
    ASSERT_EQ(fields.size(), 2u);
    const int slot = CritterSystem_EnableWeapon(1, 25.0f);
    ASSERT_EQ(slot, 0);
    CritterSystem_SetWeaponPosition(slot, fields[0]->GetPos());
    Frame();
    EXPECT_TRUE(fields[0]->bWeaponInside);
    EXPECT_FALSE(fields[1]->bWeaponInside);
    CritterSystem_DisableWeapon(slot);
    Frame();
    EXPECT_FALSE(fields[0]->bWeaponInside);
}

// The glade at dusk from its spawn point: the low field's sprites over the
// clearing ahead, the high field's beyond.
TEST_F(DemoGladeRun, PictureOfTheGladeAtDusk) {
    ASSERT_TRUE(RunUntilReady());
    for (int frame = 0; frame < 20; frame++) {
        Frame();
    }
    Frame(true);
    Golden_ExpectEfbPicture("demo_glade.png");
}

} // namespace
