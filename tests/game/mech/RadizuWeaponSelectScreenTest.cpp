// The mech's weapon wheel over a mech that is the game's hero: the slot of
// a stick direction, locked slots, stepping, the release that closes it,
// and the caption a change shows.
#include "game/mech/RadizuWeaponSelectScreen.h"

#include "engine/core/QERumble.h"

#include "game/flow/records/MissionData.h"
#include "game/hud/UITools.h"
#include "game/mech/RadizuWorld.h"

namespace {

class RadizuWheel : public RadizuWorld {
protected:
    void SetUp() override {
        RadizuWorld::SetUp();
        RadizuWeaponHud_Init();
        screen = RadizuWeaponHud_GetScreen();
        caption = RadizuWeaponHud_GetName();
    }
    void TearDown() override {
        RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(false);
        RadizuWeaponHud_Deinit();
        RadizuWorld::TearDown();
    }
    // A mech of three weapons, the game's hero, weapon 2 locked by an item
    // not yet gained (and weapon 1 too when asked).
    Radizu* Hero(bool bLockOne = false) {
        Radizu* m = Place(Type("weaponNames = fx_w0 fx_w1 fx_w2\n"));
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
        m->bBoarded = true;
        m->SetState(Radizu::STATE_IDLE, true);
        m->GetDesc()->pWeapons[2].pItem = &locked;
        if (bLockOne) {
            m->GetDesc()->pWeapons[1].pItem = &locked;
        }
        gb.pHeroInterface = m->GetHeroInterface();
        return m;
    }
    void Frame() { RadizuWeaponHud_Update(); }

    RadizuWeaponSelectScreen* screen = nullptr;
    RadizuWeaponName* caption = nullptr;
    Item locked;
};

} // namespace

TEST(RadizuWheelSlots, TheStickNamesTheSlotOfItsQuarter) {
    const struct {
        float x, y;
        int slot;
    } cases[] = {
        {0.0f, 1.0f, 0},               // straight up
        {0.70710677f, 0.70710677f, 1}, // exactly 45 degrees right: the boundary is the next slot's
        {0.7f, 0.71414286f, 0},        // just short of it
        {1.0f, 0.0f, 1},   {0.0f, -1.0f, 2}, {-1.0f, 0.0f, 3},
        {-0.70710677f, 0.70710677f, 0}, // 45 degrees left belongs to the top
        {0.0f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RadizuWeaponSelectScreen::SlotOf(c.x, c.y), c.slot) << c.x << "," << c.y;
    }
}

TEST_F(RadizuWheel, PointingPicksAnUnlockedSlotAndLetGoOfActionCloses) {
    Radizu* m = Hero();
    Press(ZU_ACTION, true);
    RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(true);
    ASSERT_TRUE(RadizuWeaponHud_RadizuWeaponSelectionIsEnabled());
    EXPECT_EQ(screen->selected, 0);
    EXPECT_TRUE(screen->nodes[1].bAvailable);
    EXPECT_FALSE(screen->nodes[2].bAvailable) << "locked";
    EXPECT_FALSE(screen->nodes[3].bAvailable) << "no fourth weapon";
    EXPECT_EQ(screen->nodes[3].weapon, -1);

    Stick(1.0f, 0.0f); // right
    Frame();
    EXPECT_EQ(screen->selected, 1);
    EXPECT_EQ(m->GetCurrentWeapon(), 1);
    EXPECT_FLOAT_EQ(screen->nodes[0].button->attributes.colour.x, 0.7f) << "the old slot greyed";
    Stick(0.0f, -1.0f); // down: the locked slot
    Frame();
    EXPECT_EQ(screen->selected, 1);
    EXPECT_EQ(m->GetCurrentWeapon(), 1);

    // Let go of action on the frame the stick points up: closed, unchanged.
    Stick(0.0f, 1.0f);
    Press(ZU_ACTION, false);
    Frame();
    EXPECT_FALSE(RadizuWeaponHud_RadizuWeaponSelectionIsEnabled());
    EXPECT_EQ(m->GetCurrentWeapon(), 1);
}

TEST_F(RadizuWheel, OpeningTheWheelStillsTheDriversPad) {
    Hero();
    const bool bWasOn = QERumble_Enable(true);
    QERumble_Play(INPUT_PAD0, 1.0f, 0.0f, 5.0f, 0, 1.0f);
    ASSERT_EQ(effectsPlaying, 1);
    Press(ZU_ACTION, true);
    RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(true);
    EXPECT_TRUE(RadizuWeaponHud_RadizuWeaponSelectionIsEnabled());
    EXPECT_EQ(effectsPlaying, 0);
    QERumble_Reset();
    QERumble_Enable(bWasOn);
}

TEST_F(RadizuWheel, SteppingWithOnlyTheFirstSlotGreysItAndFindsItAgain) {
    Radizu* m = Hero(true);
    Press(ZU_ACTION, true);
    RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(true);
    ASSERT_EQ(screen->selected, 0);
    EXPECT_FLOAT_EQ(screen->nodes[0].button->attributes.colour.x, 1.0f);
    Press(ZU_RIGHT, true);
    Frame();
    EXPECT_EQ(screen->selected, 0);
    EXPECT_FLOAT_EQ(screen->nodes[0].button->attributes.colour.x, 0.7f) << "greyed, not selected again";
    EXPECT_EQ(m->GetCurrentWeapon(), 0);
}

TEST_F(RadizuWheel, AMechOfOneWeaponNeverOpensIt) {
    Radizu* m = Place(Type("weaponNames = fx_w0\n"));
    gb.pHeroInterface = m->GetHeroInterface();
    RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(true);
    EXPECT_FALSE(RadizuWeaponHud_RadizuWeaponSelectionIsEnabled());
}

TEST_F(RadizuWheel, AChangeShowsTheCaptionForItsTimeThenItFades) {
    Hero();
    Press(ZU_ACTION, true);
    RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(true);
    Stick(1.0f, 0.0f);
    Frame(); // the change, which the caption takes at once
    EXPECT_TRUE(caption->bVisible);
    EXPECT_FLOAT_EQ(caption->timer, 1.5f);
    EXPECT_EQ(caption->weapon, 1);
    Press(ZU_ACTION, false);
    Stick(0.0f, 0.0f);
    int frames = 0;
    while (caption->bVisible && frames < 200) {
        Frame();
        frames++;
    }
    // 1.5 s at 30 frames a second, then a fade of an eighth of a second.
    EXPECT_GE(frames, 45 + 2);
    EXPECT_LE(frames, 45 + 6);
    EXPECT_EQ(caption->attributes.colour.w, 0.0f);
}

TEST_F(RadizuWheel, TheSlotsShowTheFirstFourWeaponsIconsAndALongerTableStopsThere) {
    // Materials only compared, never drawn: distinct addresses will do.
    char marks[6] = {};
    Material* icons[6];
    RadizuWeapons table[6] = {};
    for (int i = 0; i < 6; i++) {
        icons[i] = (Material*)&marks[i];
        table[i].pMaterial = icons[i];
    }
    RadizuWeaponHud_SetModels(table, 6);
    for (int i = 0; i < RadizuWeaponSelectScreen::SLOTS; i++) {
        EXPECT_EQ(screen->nodes[i].pMaterial, icons[i]) << i;
        if (screen->nodes[i].icon) {
            EXPECT_EQ(screen->nodes[i].icon->pMaterial, icons[i]) << i;
        }
    }
    // A null table or none at all leaves the slots as they are.
    RadizuWeaponHud_SetModels(nullptr, 3);
    RadizuWeaponHud_SetModels(table + 2, 0);
    EXPECT_EQ(screen->nodes[0].pMaterial, icons[0]);
    for (int i = 0; i < RadizuWeaponSelectScreen::SLOTS; i++) {
        screen->nodes[i].pMaterial = nullptr;
        if (screen->nodes[i].icon) {
            screen->nodes[i].icon->pMaterial = nullptr;
        }
    }
}
