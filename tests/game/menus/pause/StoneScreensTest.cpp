// The pause menu's stone pages over a stone manager of two collections
// ("RANG_A" with three slots, "RANG_B" with two) and four stones: a stone
// fitted elsewhere is greyed but selectable where it sits, leaving the
// stone page without a choice puts the stone back, a choice goes in, slot
// buttons past the count are hidden, and the boomerangs that cannot be
// chosen. The wheel's way in: the slot page for the kind in hand on slot 0;
// and the menu's opening closes the wheel.
#include <gtest/gtest.h>

#include "game/menus/MenusFixture.h"
#include "framework/support/Pads.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/UIGroups.h"
#include "game/menus/pause/PauseMenu.h"
#include "game/menus/pause/StoneScreens.h"

namespace {

// The tests find every part by these ids. The stone buttons i150 to i152 carry the same names from
// which MakeStones makes the item ids of stones 0 to 2, so stone 3 (i153) has no button.
// Rang_Nobody matches neither of the two collections. SlotSelect has three slot buttons, one more
// than the second collection has slots.
const char kStonePauseUi[] = R"(pause {
    RangSelectScreen {
        id = RangSelect
        OnRightPressed {
            target = Buttons
            message = SelectNext
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = Rang_A
                UIModel {
                    id = RangModel
                }
            }
            UIButton {
                id = Rang_B
                UIModel {
                    id = RangModel
                }
            }
            UIButton {
                id = Rang_Nobody
            }
        }
    }
    SlotSelectScreen {
        id = SlotSelect
        OnRightPressed {
            target = Buttons
            message = SelectNext
        }
        OnCancelPressed {
            target = system
            message = PopScreen
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = Slot0
                UIImage {
                    id = StoneIcon
                }
            }
            UIButton {
                id = Slot1
                UIImage {
                    id = StoneIcon
                }
            }
            UIButton {
                id = Slot2
                UIImage {
                    id = StoneIcon
                }
            }
        }
        UIModel {
            id = RangModel
        }
        UIText {
            id = StoneName
        }
    }
    StoneSelectScreen {
        id = StoneSelect
        OnRightPressed {
            target = Buttons
            message = SelectNext
        }
        OnCancelPressed {
            target = system
            message = PopScreen
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = i150
                UIImage {
                    id = BackgroundBox
                }
            }
            UIButton {
                id = i151
                UIImage {
                    id = BackgroundBox
                }
            }
            UIButton {
                id = i152
                UIImage {
                    id = BackgroundBox
                }
            }
        }
        UIButtonGroup {
            id = Labels
        }
    }
}
)";

class StoneScreensTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // A fixed step, so that the twelve frames run after an input or an opening come to 12/64,
        // or 0.1875 seconds.
        gUpdateTimeDelta = 1.0f / 64.0f;
        gGMState.currState = GAMESTATE_IN_GAME;
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        MakeStones();
        // The page text has to be served under this name before the menu is initialised. The
        // system pointer is fetched after that, and the tests depend on it, hence the assertion.
        UIDisc_Serve("pause.ui", kStonePauseUi);
        PauseMenu_Init();
        system = PauseMenu_GetSystem();
        ASSERT_NE(system, nullptr);
        // The hero's manager is a static that outlives the test. One test points it at the
        // fixture's own manager, so TearDown puts this value back.
        savedManager = BoomerangManager::pHeroManager;
    }
    void TearDown() override {
        // The menu goes down before the stones, because its slot page holds a pointer to one of
        // the collections that Deinit clears below.
        PauseMenu_Deinit();
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        BoomerangManager::pHeroManager = savedManager;
        // The fixture's manager must not be destroyed while it still points at a weapon array that
        // lived on a test's stack.
        manager.weapons[0] = manager.weapons[1] = nullptr;
        GetRadizuStoneManager()->Deinit();
        MenusTest::TearDown();
    }
    // Two collections and four stones, one copy of each, none fitted.
    void MakeStones() {
        RadizuStoneManager* st = GetRadizuStoneManager();
        // The stone manager is shared between tests, so whatever it held is dropped before the
        // counts and arrays are overwritten.
        st->Deinit();
        st->collectionCount = 2;
        st->abilityCount = 4;
        // The manager takes over both arrays. Nothing is deleted here or in the tests; releasing
        // them is left to the Deinit in TearDown.
        st->collections = QEHeap_NewZeroedArray<RadizuStoneCollection>(2);
        st->abilities = QEHeap_NewZeroedArray<RadizuStoneAbility>(4);
        for (int i = 0; i < 4; i++) {
            RadizuStoneAbility& a = st->abilities[i];
            a.SetDefaults();
            // One bit for each stone: 0x8, 0x10, 0x20 and 0x40. HasAbility can therefore tell
            // which stone is in effect.
            a.flags = 0x8 << i;
            a.colour = {0.1f * (float)i, 0.5f, 0.5f, 1.0f};
            // With a single copy given, fitting the stone in one slot uses it up for all the
            // others.
            items[i].numGiven = 1;
            items[i].titleId = 300 + i;
            MissionData_GetMissionIDNumber(("i" + std::to_string(150 + i)).c_str(), &items[i].id);
            a.pItem = &items[i];
        }
        const char* names[2] = {"RANG_A", "RANG_B"};
        for (int i = 0; i < 2; i++) {
            RadizuStoneCollection& c = st->collections[i];
            // The defaults come first, as they could otherwise overwrite the name, slot count and
            // descriptor set after them.
            c.SetDefaults(st);
            c.nameCrc = RadizuStoneManager::NameCrc(names[i]);
            // Gives 3 slots for RANG_A and 2 for RANG_B.
            c.slotCount = 3 - i;
            c.pDescriptor = &descriptors[i];
        }
    }
    // The index is not checked: 0 or 1 here, 0 to 3 for Stone. The pointers hold until the
    // manager's next Deinit.
    RadizuStoneCollection* Collection(int i) { return &GetRadizuStoneManager()->collections[i]; }
    RadizuStoneAbility* Stone(int i) { return &GetRadizuStoneManager()->abilities[i]; }
    // Plays the part of the game loop. The pause update runs only while the game is paused and a
    // function is set, so without SetGamePaused the frames leave the menu untouched.
    static void Step() {
        if (gb.bPaused && gb.pfnPauseUpdate) {
            gb.pfnPauseUpdate();
        }
    }
    void Press(u16 buttons) {
        PadState p;
        p.buttons = buttons;
        // The buttons are given to a single frame and the twelve after it get no pad, so two calls
        // in a row count as two separate presses.
        Frame(Step, 0, &p);
        Frames(Step, 12); // the zoom ends
    }
    // The next button: the stick right (the group's OnRightPressed).
    void Right() {
        PadState p;
        // The stick is pushed for one frame and then let go, so one call is meant to move the
        // selection by one button.
        p.x = 58;
        Frame(Step, 0, &p);
        Frames(Step, 12);
    }
    // Opened afresh (a push of the page on top would be ignored).
    void Open(const char* screen) {
        if (system->GetCurrentScreen()) {
            system->ClearStack(nullptr);
            Frames(Step, 12);
        }
        // Without the pause, Step would do nothing and the frames below could not bring the page
        // in.
        gb.SetGamePaused(true, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
        PauseMenu_Reset(screen, true);
        Frames(Step, 12);
    }
    template <class T>
    T* Screen(const char* id) {
        return ui_cast<T*>(system->FindChild(id));
    }
    // Three pages have a group called Buttons, so the search starts at the page and not at the
    // system. The index follows the order in the UI text: on StoneSelect, 0 is i150 and so stone
    // 0.
    UIObject* Button(const char* screen, int i) {
        return ui_cast<UIContainer*>(Screen<UIContainer>(screen)->FindChild("Buttons"))->GetChild(i);
    }
    // The slot page on collection c, as the boomerang page leaves it.
    void OpenSlots(int c) {
        SlotSelectScreen* slots = Screen<SlotSelectScreen>("SlotSelect");
        // The collection and the selection are set before the page is pushed, so that it already
        // finds them when it is entered.
        slots->collection = Collection(c);
        slots->buttons->SetSelection(0);
        Open("SlotSelect");
    }

    NoisySystem* system = nullptr;
    // The stones keep pointers to these items and the collections to the descriptors below. Both
    // belong to the fixture, and TearDown empties the stone manager before they are destroyed.
    Item items[4];
    QEPropDescriptor descriptors[2];
    BoomerangManager manager;
    BoomerangManager* savedManager = nullptr;
};

// Opening the stone page takes stone 0 out of slot 1, which frees its one copy and enables its
// button. Stone 1 stays in the other collection with its copy used, so its button is disabled.
// Cancelling has to undo the removal.
TEST_F(StoneScreensTest, AStoneFittedElsewhereIsGreyedButSelectableWhereItSits) {
    Collection(1)->AddAbility(Stone(1), 0); // the only copy, in the other boomerang
    Collection(0)->AddAbility(Stone(0), 1);
    OpenSlots(0);
    Right(); // slot 1, holding stone 0
    Press(PAD_BUTTON_A);
    StoneSelectScreen* stones = Screen<StoneSelectScreen>("StoneSelect");
    ASSERT_EQ(system->GetCurrentScreen(), stones);
    EXPECT_EQ(Collection(0)->GetAbility(1), nullptr) << "emptied while choosing";
    EXPECT_TRUE(Button("StoneSelect", 0)->bEnabled) << "its own stone, free once the slot is empty";
    EXPECT_FALSE(Button("StoneSelect", 1)->bEnabled) << "used up in the other boomerang";
    UIObject* box = ui_cast<UIContainer*>(Button("StoneSelect", 1))->FindChild("BackgroundBox");
    // Stone 1's own red is 0.1, so a box that was merely tinted in the stone's colour would fail
    // here.
    EXPECT_FLOAT_EQ(box->attributes.colour.x, 0.5f);
    EXPECT_EQ(stones->buttons->GetSelection(), 0) << "the slot's stone selected";
    Press(PAD_BUTTON_B);
    EXPECT_EQ(Collection(0)->GetAbility(1), Stone(0)) << "leaving without a choice puts it back";
    // Taking the stone out and putting it back must balance: a count of 0 would let it be fitted
    // twice, a count of 2 would use up a copy that does not exist.
    EXPECT_EQ(Stone(0)->useCount, 1);
}

// Slot 0 is empty, so the stone page starts on button 0 and two moves right reach i152. That is
// stone 2, with flag 0x20 and title 302, and choosing it leads back to the slot page.
TEST_F(StoneScreensTest, AChosenStoneGoesIntoTheSlotAndShowsInEffect) {
    OpenSlots(0);
    Press(PAD_BUTTON_A);
    Right();
    Right();
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Collection(0)->GetAbility(0), Stone(2));
    EXPECT_TRUE(Collection(0)->HasAbility(Stone(2)->flags));
    SlotSelectScreen* slots = Screen<SlotSelectScreen>("SlotSelect");
    ASSERT_EQ(system->GetCurrentScreen(), slots);
    UIImage* icon = ui_cast<UIImage*>(ui_cast<UIContainer*>(Button("SlotSelect", 0))->FindChild("StoneIcon"));
    EXPECT_TRUE(icon->bVisible);
    // The green of the stone's own colour is 0.5, so 1.0 tells the tint for a stone in effect from
    // the plain stone colour.
    EXPECT_FLOAT_EQ(icon->attributes.colour.y, 1.0f) << "green: in effect";
    EXPECT_EQ(slots->stoneName->stringId, 302);
}

// Collection 1 has two slots, so buttons 0 and 1 stay and button 2 goes. Hidden and disabled are
// checked separately, since one does not prove the other.
TEST_F(StoneScreensTest, SlotButtonsPastTheCountAreHiddenAndAnEmptySlotSaysSo) {
    OpenSlots(1);
    EXPECT_TRUE(Button("SlotSelect", 1)->bVisible);
    EXPECT_FALSE(Button("SlotSelect", 2)->bVisible);
    EXPECT_FALSE(Button("SlotSelect", 2)->bEnabled);
    EXPECT_EQ(Screen<SlotSelectScreen>("SlotSelect")->stoneName->stringId, (int)STONE_SCREEN_EMPTY_SLOT_TEXT);
}

TEST_F(StoneScreensTest, BoomerangsWithoutADescriptorAnUnlockItemNotGainedOrNoCollectionCannotBeChosen) {
    Item unlock;
    // Collection 0 is given no unlock item and is still expected to be open to choice, so the item
    // is a condition only where one is set.
    Collection(1)->pObject = &unlock;
    Open("RangSelect");
    EXPECT_TRUE(Button("RangSelect", 0)->bEnabled);
    EXPECT_FALSE(Button("RangSelect", 1)->bEnabled) << "its unlock item is not gained";
    EXPECT_FALSE(Button("RangSelect", 2)->bEnabled) << "no collection of that name";
    Collection(0)->pDescriptor = nullptr;
    // The page is opened afresh after a change to the data, so that its buttons are worked out
    // again.
    Open("RangSelect");
    EXPECT_FALSE(Button("RangSelect", 0)->bEnabled) << "no boomerang registered";
    Collection(0)->pDescriptor = &descriptors[0];
    unlock.numGiven = 1;
    Open("RangSelect");
    // With both conditions met again, one move right from Rang_A lands on Rang_B, and confirming
    // must hand collection 1 to the slot page.
    Right();
    Press(PAD_BUTTON_A);
    ASSERT_EQ(system->GetCurrentScreen(), Screen<SlotSelectScreen>("SlotSelect"));
    EXPECT_EQ(Screen<SlotSelectScreen>("SlotSelect")->collection, Collection(1));
}

TEST_F(StoneScreensTest, TheWheelsWayInOpensTheSlotPageOfTheKindInHandOnSlotZero) {
    BoomerangDescriptor kind{};
    kind.collection = Collection(1);
    BoomerangWeapon weapons[1];
    weapons[0].pDescriptor = &kind;
    manager.numTypes = 1;
    // Both entries share one array, so the same kind is found whichever of the two is read.
    manager.weapons[0] = manager.weapons[1] = weapons;
    BoomerangManager::pHeroManager = &manager;
    SlotSelectScreen* slots = Screen<SlotSelectScreen>("SlotSelect");
    // The selection starts on slot 1, so that finding slot 0 later proves it was reset.
    slots->buttons->SetSelection(1);
    // Open is not used, because the call below is itself the way in being tested. No frame runs
    // before the checks, so the page must be current at once.
    gb.SetGamePaused(true, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
    PauseMenu_ShowSlotSelectScreen();
    EXPECT_EQ(system->GetCurrentScreen(), slots);
    EXPECT_EQ(slots->collection, Collection(1));
    EXPECT_EQ(slots->buttons->GetSelection(), 0);
    // The weapon array is local and ends with this test, while the manager lives on into TearDown.
    manager.weapons[0] = manager.weapons[1] = nullptr;
}

// Kept outside the test so that the lambda can write to it without a capture.
bool gWheelClosed = false;

TEST_F(StoneScreensTest, OpeningTheMenuClosesTheBoomerangWheel) {
    // The whole table of services is saved and put back, so later tests do not call the lambda.
    HudServices saved = gHudServices;
    gWheelClosed = false;
    // The flag follows the latest call: a switch-off sets it, and a later switch-on would clear it
    // again.
    gHudServices.BoomerangHudEnableRangSelectionScreen = [](bool bOn) { gWheelClosed = !bOn; };
    Open("RangSelect");
    EXPECT_TRUE(gWheelClosed);
    gHudServices = saved;
}

} // namespace
