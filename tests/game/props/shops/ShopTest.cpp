// Shops over a screen file served from memory, a shop record of three items
// and doubles of the message box and the sync-track player: visits and
// their cutscenes, leaving and the race message, purchases, currency, the
// sorted list and its top row, row texts, refusals, the dialog, the arena
// and run shops, the race row, death while loading and a broken screen.
#include "game/props/shops/ShopProp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "framework/support/UIDisc.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/records/GameData.h"
#include "game/props/shops/ArenaShop.h"
#include "game/props/ObjectiveWorld.h"
#include "game/props/shops/ShopServices.h"

namespace {

// The HUD's box as the shop sees it: a container with a state.
class TextBoxDouble : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override {
        UIContainer::Init();
        pDescriptor = &descriptor;
        // The state starts at 0 and goes to 8 when the TextBoxActivate double runs. Neither the
        // class nor the doubles in SetUp bring it down again.
        state = 0;
    }
    int state;
};
// The name given here is the block name in kScreen, so once SetUp has registered the descriptor
// the BlueBox block is built as a TextBoxDouble. The casts in the TextBoxState and TextBoxActivate
// doubles depend on that.
UI_DEFINE_DESCRIPTOR(TextBoxDouble, "ControlTextBox", &UIContainer::descriptor);

// The sync-track player walking its states a frame at a time: loading (1),
// ready (4), playing (5) for kPlayFrames, unloading (7), unloaded (8).
struct PlayerDouble {
    static const int kPlayFrames = 3;
    // 0 stands for a player that is not in use: PlayerDeinit returns to it, and the tests wait for
    // it to know that a cutscene is over.
    int state = 0;
    int frames = 0;
    // File names in the order they were started. Tests clear the list before a step so that entry
    // 0 is the cutscene of that step.
    std::vector<std::string> started;
};

// Update and Draw do nothing, so the state changes in SetState alone and a caller that closes the
// mask reads 2 back in the same frame. The list keeps the states as they were asked for, before
// that mapping.
class HoldingMask : public ScreenMask {
public:
    void Update() override {}
    void Draw() override {}
    // Closing reaches "held closed" at once; opening clears it.
    void SetState(int s, bool) override {
        asked.push_back(s);
        state = s == 1 ? 2 : s == 3 ? 0 : s;
    }
    int GetState() override { return state; }
    int state = 0;
    std::vector<int> asked;
};

class ShopHero : public HeroDouble {
public:
    // Keeps the id of each message for Count. The cast to TeleportMsg holds for id 63 alone, and
    // the position is copied so that a test can read it after the call has returned.
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == 63) {
            reposition = static_cast<TeleportMsg*>(m)->position;
        }
    }
    bool IsDieing() override { return bDying; }
    std::vector<int> ids;
    QEVector3 reposition = {0.0f, 0.0f, 0.0f, 0.0f};
    bool bDying = false;
};

// The service lambdas capture nothing, so CutscenePlayer reaches the fixture's player through this
// pointer. It is valid from SetUp to TearDown.
PlayerDouble* sPlayer = nullptr;

// i1 can be bought without limit and its price grows by half each time, i2 sells once, and i3
// waits for m9, which no test completes. By price the list starts as i2 at 50, i1 at 100, i3 at
// 120. There is no m7, which the arena test relies on.
const char kMissions[] = R"(missionData {
  missions {
    mission {
      id = m1
      rewardFirstPass = 40
      rewardRetry = 20
    }
    mission {
      id = m2
      rewardFirstPass = 30
    }
    mission {
      id = m9
    }
  }
  items {
    item {
      id = i1
      cost = 100
      additionalCostMultiplier = 1.5
      maxNumPurchased = -1
      titleID = 1
    }
    item {
      id = i2
      cost = 50
      maxNumPurchased = 1
      titleID = 2
    }
    item {
      id = i3
      cost = 120
      titleID = 3
      preconPrimary {
        id = m9
      }
    }
  }
  shops {
    shop {
      id = s1
      items {
        id = i1
        id = i2
        id = i3
      }
    }
  }
}
)";

// Every widget the shop reads; cut names out of it for the broken screens.
const char kScreen[] = R"(shop01 {
  UIScreen {
    id = "Shop Screen"
    ControlTextBox {
      id = BlueBox
    }
    UIContainer {
      id = Stuff
      UIText {
        id = "Opal Count"
      }
      UIButtonGroup {
        id = ItemsB
        UIButton {
          id = Button1
          UIText {
            id = B1Text
          }
        }
        UIButton {
          id = Button2
          UIText {
            id = B2Text
          }
        }
        UIButton {
          id = Button3
          UIText {
            id = B3Text
          }
        }
        UIButton {
          id = Button4
          UIText {
            id = B4Text
          }
        }
        UIButton {
          id = Button5
          UIText {
            id = B5Text
          }
        }
      }
      UIImage {
        id = UpArrow
      }
      UIImage {
        id = DownArrow
      }
      UIContainer {
        id = PurchaseGroup
        UIButtonGroup {
          id = ButtonGroup
          UIButton {
            id = No
          }
          UIButton {
            id = Yes
          }
        }
        UIText {
          id = PurchaseText
        }
      }
    }
  }
  UIContainer {
    id = Shop
  }
  ShopItemScreen {
    id = ItemInfo
    UIText {
      id = ItemName
    }
    UIText {
      id = ItemDesc
    }
  }
}
)";

// Renames the id instead of removing the block, so the braces and the other widgets stay as they
// were. A name with a space is searched in quotes, as it stands in the screen text. A name that is
// not found returns the text unchanged.
std::string Without(const std::string& text, const std::string& line) {
    std::string s = text;
    const std::string word = line.find(' ') != std::string::npos ? "\"" + line + "\"" : line;
    const size_t at = s.find("id = " + word + "\n");
    if (at != std::string::npos) {
        // The 5 is the length of "id = ". The newline belongs to the search, where it keeps a name
        // from matching the start of a longer one, but not to the replaced part, so the line break
        // survives.
        s.replace(at, 5 + word.size(), "id = Gone");
    }
    return s;
}

// Puts a shop into the base class's small world and plays the game loop for it. Type makes a
// descriptor, Shop places a prop of it, Open, Press, Buy and Leave drive it through Frame, and
// Row, Shown, Count and Take read what came of it.
class ShopTest : public ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        QEPackage_InitModule();
        UIObject_MenuStringsInit(256);
        loading.chunk.appliedFlags |= QECHUNK_APPLY_UPDATED; // an enabled chunk
        // The text box type has to be known before a shop loads its screen, because kScreen
        // contains a ControlTextBox block.
        UIObjectDescriptor::Register(&TextBoxDouble::descriptor);
        UIControls_Setup();
        // Taken before the services are blanked below, since TearDown restores the global from
        // this copy.
        saved = gShopServices;
        sPlayer = &player;
        ShopServices& s = gShopServices;
        // Starts from an empty set, so no function installed earlier stays behind next to the
        // doubles.
        s = ShopServices{};
        s.TextBoxState = [](UIObject* b) { return static_cast<TextBoxDouble*>(b)->state; };
        s.TextBoxActivate = [](UIObject* b, QEProp*) { static_cast<TextBoxDouble*>(b)->state = 8; };
        s.CutscenePlayer = []() -> void* { return sPlayer; };
        s.PlayerState = [](void* p) { return static_cast<PlayerDouble*>(p)->state; };
        s.PlayerStart = [](void* p, const char* file, ShopActorResolve) {
            static_cast<PlayerDouble*>(p)->state = 1;
            static_cast<PlayerDouble*>(p)->started.push_back(file);
        };
        s.PlayerUpdate = [](void* v) {
            PlayerDouble* p = static_cast<PlayerDouble*>(v);
            // One step per call, judged by the state on entry: 1 becomes 4 and 7 becomes 8. A
            // cutscene therefore spends at least one update loading and one unloading, as a shop
            // that waits for the player must cope with.
            p->state = p->state == 1 ? 4 : p->state == 7 ? 8 : p->state;
            // Frames run down only while playing. PlayerPlay sets 3, so the third update after it
            // reaches 0 and PlayerIsAtEnd turns true.
            p->frames -= p->state == 5 ? 1 : 0;
        };
        s.PlayerPlay = [](void* p) {
            static_cast<PlayerDouble*>(p)->state = 5;
            static_cast<PlayerDouble*>(p)->frames = PlayerDouble::kPlayFrames;
        };
        s.PlayerIsAtEnd = [](void* p) { return static_cast<PlayerDouble*>(p)->frames <= 0; };
        s.PlayerUnload = [](void* p) { static_cast<PlayerDouble*>(p)->state = 7; };
        s.PlayerDeinit = [](void* p) { static_cast<PlayerDouble*>(p)->state = 0; };
        gb.pScreenMask = &mask;
        targetMatrix.SetIdentity();
        // The place where a shop puts the hero on leaving; the farewell test expects its 10 and 30
        // in the teleport message.
        targetMatrix.SetTranslation(QEVector(10.0f, 20.0f, 30.0f));
        receivers[4].pLocalToWorld = &targetMatrix;
        savedAutosave = gMenuServices.AutosaveActivate;
        // The counter is static and outlives the fixture, so each test has to start it at zero.
        sAutosaves = 0;
        gMenuServices.AutosaveActivate = [] { sAutosaves++; };
        gb.SetHero(&hero);
        missionsIni.Load(kMissions);
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        // Cleared before the records are read, so that the installed hook is not called for them.
        // TearDown puts it back.
        MissionData::pfnCreateMaterial = nullptr;
        GetMissionData()->InitFromIni(&missionsIni.ini);
        // Enough for each item in kMissions. Tests about refusals and large prices set their own
        // amount.
        GetGameData()->header.opalCount = 1000;
        GetGameData()->header.shopsVisited = 0;
        // Collectable 3 is the counter that a shop with an orb screen charges; what is available
        // is the collected amount less the used one.
        GetGameData()->collectables[3].collected = GetGameData()->collectables[3].used = 0;
        UIDisc_Serve("shop01.ui", kScreen);
    }
    void TearDown() override {
        ObjectiveWorld::TearDown(); // the shops go first
        // The fixture owns the types made by Type. They are deleted here, after the base class has
        // removed the props that were placed with them.
        for (ShopPropDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        GetMissionData()->Deinit();
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        UIDisc_Clear();
        UIObject_MenuStringsDeinit();
        QEPackage_DeInitModule();
        // The static list links the descriptors just deleted, so it is emptied before another test
        // can walk it.
        ShopPropDescriptor::ClearStatics();
        gShopServices = saved;
        gMenuServices.AutosaveActivate = savedAutosave;
        sPlayer = nullptr;
    }
    // Builds a descriptor the way a level file would: Init first, then one LoadLine for each line
    // of the text. The result belongs to the fixture, so callers must not delete it.
    template <class D = ShopPropDescriptor> D* Type(const std::string& lines) {
        D* d = new D();
        d->Init();
        CompiledIni ini;
        ini.Load(lines);
        for (QEIniLine* l = ini.ini.GetFirstLine(); l; l = ini.ini.GetNextLine(l)) {
            d->LoadLine(l);
        }
        types.push_back(d);
        return d;
    }
    // The shop gets id 30 and a race message to receiver 1, which Take reports as
    // "FunctionOn@1/30". Extra lines follow these, so a test can add missions or further events.
    template <class T = ShopProp> T* Shop(QEPropDescriptor* type, const std::string& lines = "") {
        return Place<T>(30, "TargetID = 5\n" + Events("RaceMessage", {{"FunctionOn", 1}}) + lines, true, type);
    }
    // One frame of the game: the prop while the level runs, the pause hook
    // while the shop holds the game.
    void Frame(ShopProp* shop) {
        // Package loading advances here, once a frame. A test that calls the shop's Update
        // directly leaves a pending load where it is.
        QEPackage_Update();
        for (UIInputTracker& t : allControllers) {
            for (int i = 0; i < PXINPUT_CONTROLS; i++) {
                // The old value moves to prevControls before the new one is written, so a press
                // shows as 0 before and 1 now for a single frame. All trackers get the same input,
                // whichever of them the shop reads.
                t.prevControls[i] = t.controls[i];
                t.controls[i] = pressed == i ? 1.0f : 0.0f;
            }
            for (int d = 0; d < 4; d++) {
                // Controls numbered 0 to 3 are also reported through the separate flags for the
                // four directions.
                t.bPressed[d] = pressed == d ? 1 : 0;
            }
        }
        // A press lasts one frame; the next call writes 0 for it unless a test sets it again.
        pressed = -1;
        // Both conditions matter: once the shop has paused the game its own hook drives it, and a
        // pause held by anything else must not run that hook.
        if (gb.bPaused && gb.pfnPauseUpdate == ShopUpdateFunc) {
            ShopUpdateFunc();
        } else {
            shop->Update();
        }
        // Texts are refreshed after the update, so Row shows the result of this frame's input. A
        // closed shop has no screen to refresh.
        if (ShopPropDescriptor::pShopProp == shop) {
            shop->UpdateText();
        }
    }
    void Frames(ShopProp* shop, int n) {
        for (int i = 0; i < n; i++) {
            Frame(shop);
        }
    }
    // Runs two frames. Without the second, pressing the same control again would find it still
    // held from before and show no new press.
    void Press(ShopProp* shop, int control) {
        pressed = control;
        Frame(shop);
        Frame(shop); // released
    }
    // Open and run until the shop holds the game and its greeting is over.
    void Open(ShopProp* shop) {
        Send(shop, PROPFLAG_MSG_FUNCTION_ON);
        // Waits for two things: the shop has become the current one and the player is back at 0,
        // so the greeting no longer takes the input. The limit of 40 frames turns a shop that
        // never opens into a failure instead of an endless loop.
        for (int i = 0; i < 40 && (ShopPropDescriptor::pShopProp != shop || player.state != 0); i++) {
            Frame(shop);
        }
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_EQ(ShopPropDescriptor::pShopProp, shop);
        Frames(shop, 2); // the screen pushed and the list filled
    }
    // Only lets frames pass. The test must first have pressed B or bought something that closes
    // the shop.
    void Leave(ShopProp* shop) {
        for (int i = 0; i < 40 && shop->state != ShopProp::STATE_CLOSED; i++) {
            Frame(shop);
        }
        ASSERT_EQ(shop->state, ShopProp::STATE_CLOSED);
    }
    // A missing widget and a text without a string both read as empty, so comparing with "" covers
    // either.
    std::string Row(ShopProp* shop, int k) {
        const char* s = shop->pRowTexts[k] ? shop->pRowTexts[k]->GetString() : nullptr;
        return s ? s : "";
    }
    // A null object counts as hidden.
    bool Shown(UIObject* o) { return o && o->bVisible; }
    // An id is its letter in the top byte with the number below it: i2 is 0x69000002.
    Item* FindItem(int n) { return GetMissionData()->FindItem(('i' << 24) | n); }
    int Count(int id) {
        int n = 0;
        for (int i : hero.ids) {
            n += i == id ? 1 : 0;
        }
        return n;
    }
    // Shop s1 loads shop01.ui, the file SetUp serves. A test that uses another ShopID has to serve
    // the file with that number itself.
    ShopPropDescriptor* ItemShop() { return Type("ShopID = s1\nShopType = 0\n"); }
    // Select, then yes in the dialog.
    void Buy(ShopProp* shop) {
        // The dialog opens on no, so one step to the side reaches yes before the second select. If
        // the item is refused no dialog opens, and the two later presses go to the list.
        Press(shop, FE_SELECT);
        Press(shop, FE_RIGHT);
        Press(shop, FE_SELECT);
    }

    // Static because the autosave hook is a plain function pointer, whose lambda cannot capture
    // the fixture.
    static inline int sAutosaves = 0;
    void (*savedAutosave)() = nullptr;
    Matrix targetMatrix;
    ShopServices saved;
    PlayerDouble player;
    HoldingMask mask;
    ShopHero hero;
    CompiledIni missionsIni;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
    std::vector<ShopPropDescriptor*> types;
    // The control to hold down in the next frame, or -1 for none.
    int pressed = -1;
};

TEST_F(ShopTest, FirstVisitPlaysItsCutsceneAndSetsTheBitTheNextVisitTheReturn) {
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    // The visits are bits in one number; shop 1 owns the lowest, hence 1.
    EXPECT_EQ(GetGameData()->header.shopsVisited, 1u);
    ASSERT_EQ(player.started.size(), 1u);
    EXPECT_NE(player.started[0].find("S1_01"), std::string::npos) << player.started[0];
    EXPECT_EQ(gb.pauseOwner, (u32)PAUSE_OWNER_SPECIAL);
    Press(shop, FE_CANCEL);
    Leave(shop);
    player.started.clear();
    Open(shop);
    ASSERT_FALSE(player.started.empty());
    EXPECT_NE(player.started[0].find("S1_02"), std::string::npos) << player.started[0];
}

TEST_F(ShopTest, LeavingWithBPlaysTheFarewellThenPlacesTheHeroWithoutTheRaceMessage) {
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    // Drops the greeting, so the single entry expected below can only be the farewell.
    player.started.clear();
    // Take empties the list of sent messages. What the later Take returns was sent after this
    // point.
    Take();
    Press(shop, FE_CANCEL);
    EXPECT_TRUE(shop->bClosing);
    ASSERT_EQ(player.started.size(), 1u);
    EXPECT_NE(player.started[0].find("S1_15"), std::string::npos) << "the farewell";
    // The farewell plays out; then three idle frames before the shop lets go.
    while (player.state != 0) {
        Frame(shop);
    }
    EXPECT_EQ(ShopPropDescriptor::pShopProp, shop);
    Frames(shop, 3);
    EXPECT_EQ(ShopPropDescriptor::pShopProp, shop) << "still counting down";
    Frame(shop);
    EXPECT_EQ(ShopPropDescriptor::pShopProp, nullptr);
    EXPECT_FALSE(gb.bPaused);
    EXPECT_EQ(shop->state, ShopProp::STATE_CLOSED);
    EXPECT_EQ(Count(63), 1) << "placed at the target";
    EXPECT_FLOAT_EQ(hero.reposition.x, 10.0f);
    EXPECT_FLOAT_EQ(hero.reposition.z, 30.0f);
    EXPECT_EQ(Count(257), 1);
    EXPECT_EQ(Count(259), 1);
    EXPECT_TRUE(Take().empty()) << "no race message after B";
    EXPECT_EQ(sAutosaves, 0) << "nothing bought";
}

TEST_F(ShopTest, BuyingAnItemChargesRaisesThePriceKeepsItInTheMiddleAndAutosavesOnClose) {
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    Item* i1 = FindItem(1);
    Item* i2 = FindItem(2);
    Item* i3 = FindItem(3);
    // By price: 50, 100, 120; the first in the middle row, nothing above.
    EXPECT_EQ(shop->pSelectedItem, i2);
    EXPECT_EQ(Row(shop, 0), "");
    EXPECT_NE(Row(shop, 2).find("$50"), std::string::npos) << Row(shop, 2);
    EXPECT_NE(Row(shop, 3).find("$100"), std::string::npos) << Row(shop, 3);
    EXPECT_EQ(Row(shop, 4), "?????? ????") << "its precondition is not met";
    EXPECT_FALSE(Shown(shop->pUpArrow));
    EXPECT_TRUE(Shown(shop->pDownArrow));
    Press(shop, FE_DOWN);
    EXPECT_EQ(shop->pSelectedItem, i1);
    EXPECT_TRUE(Shown(shop->pUpArrow));
    Buy(shop);
    // 1000 less the old price of 100. The new price, 100 times 1.5, applies from the next purchase
    // on.
    EXPECT_EQ(GetGameData()->GetOpalCount(), 900);
    EXPECT_EQ(i1->numPurchased, 1);
    EXPECT_EQ(i1->GetCost(), 150);
    // 50, 120, 150: the bought item moved to the end and stays in the middle.
    EXPECT_EQ(shop->pSelectedItem, i1);
    // After the new sort i1 is entry 2, so topRow has to move from -1 to 0 to keep it in row 2.
    // Row 1 then shows entry 1, the item still hidden behind its precondition.
    EXPECT_EQ(shop->topRow, 0);
    EXPECT_NE(Row(shop, 2).find("$150"), std::string::npos) << Row(shop, 2);
    EXPECT_EQ(Row(shop, 1), "?????? ????");
    EXPECT_FALSE(Shown(shop->pDownArrow)) << "nothing below the last";
    (void)i3;
    Press(shop, FE_CANCEL);
    Leave(shop);
    EXPECT_EQ(sAutosaves, 1) << "an item was bought";
}

TEST_F(ShopTest, TheTopRowStaysWithinTheListAndAnItemAtItsMaximumShowsSoldOut) {
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    Press(shop, FE_UP);
    // The lower limit is -2, where the first entry is in the middle row; going up from there
    // changes nothing.
    EXPECT_EQ(shop->topRow, -2);
    // Two steps would reach the end of three offers. The other presses check that the list stops
    // there and does not wrap.
    for (int i = 0; i < 5; i++) {
        Press(shop, FE_DOWN);
    }
    EXPECT_EQ(shop->topRow, 0) << "count - 3 with three offers";
    for (int i = 0; i < 5; i++) {
        Press(shop, FE_UP);
    }
    EXPECT_EQ(shop->topRow, -2);
    Buy(shop); // the one of i2
    EXPECT_EQ(FindItem(2)->numPurchased, 1);
    EXPECT_EQ(Row(shop, 2).find("$"), std::string::npos) << "at its maximum: title and text 965";
    const int opals = GetGameData()->GetOpalCount();
    // The whole sequence is pressed again on the sold-out item, and neither the money nor the
    // count may move.
    Buy(shop);
    EXPECT_EQ(GetGameData()->GetOpalCount(), opals) << "no second one";
    EXPECT_EQ(FindItem(2)->numPurchased, 1);
}

TEST_F(ShopTest, FreeingTemporaryMemoryUnloadsTheTalkingKeeperAndClosesTheShop) {
    ShopPropDescriptor* type = ItemShop();
    ShopProp* shop = Shop(type);
    type->pFirstInstance = shop; // as its chunk would list it
    shop->pNextInstance = nullptr;
    Send(shop, PROPFLAG_MSG_FUNCTION_ON);
    // Open is not used here because it waits for the greeting to finish, and this test needs the
    // keeper still talking.
    for (int i = 0; i < 40 && ShopPropDescriptor::pShopProp != shop; i++) {
        Frame(shop);
    }
    ASSERT_NE(player.state, 0) << "the greeting plays";
    ShopProp::FreeAllTempMemory();
    EXPECT_EQ(player.state, 0);
    EXPECT_EQ(shop->state, ShopProp::STATE_CLOSED);
    EXPECT_EQ(shop->pUISystem, nullptr);
    EXPECT_EQ(ShopPropDescriptor::pShopProp, nullptr);
    EXPECT_FALSE(gb.bPaused);
    // A second call on a closed shop must change nothing.
    ShopProp::FreeAllTempMemory(); // nothing left to free
    EXPECT_EQ(shop->state, ShopProp::STATE_CLOSED);
    // TearDown removes the prop before its type, so the type must not go on listing it.
    type->pFirstInstance = nullptr;
}

TEST_F(ShopTest, AnUnaffordableItemIsRefusedWithItsCutsceneAndNothingCharged) {
    // Less than the 50 of the cheapest item, which is the one selected when the shop opens.
    GetGameData()->header.opalCount = 10;
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    player.started.clear();
    Press(shop, FE_SELECT);
    EXPECT_FALSE(Shown(shop->pPurchaseGroup));
    EXPECT_EQ(GetGameData()->GetOpalCount(), 10);
    ASSERT_EQ(player.started.size(), 1u);
    const std::string& f = player.started[0];
    // The shop has more than one refusal cutscene, so either of the two is accepted.
    EXPECT_TRUE(f.find("S1_16") != std::string::npos || f.find("S1_17") != std::string::npos) << f;
    // Half brightness marks a row the player cannot pay for; one within reach has 1.0.
    EXPECT_FLOAT_EQ(shop->pRowTexts[2]->attributes.colour.x, 0.5f);
}

TEST_F(ShopTest, TheDialogOpensOnNoDeclinesBuysOnYesAndBClosesIt) {
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    Press(shop, FE_SELECT);
    ASSERT_TRUE(Shown(shop->pPurchaseGroup));
    // The selection counts the buttons in screen order: No is 0 and Yes is 1.
    EXPECT_EQ(shop->pPurchaseButtons->GetSelection(), 0);
    EXPECT_FALSE(Shown(shop->pRowTexts[2]));
    Press(shop, FE_SELECT);
    EXPECT_FALSE(Shown(shop->pPurchaseGroup)) << "no: closed without buying";
    EXPECT_TRUE(Shown(shop->pRowTexts[2]));
    EXPECT_EQ(GetGameData()->GetOpalCount(), 1000);
    Press(shop, FE_SELECT);
    Press(shop, FE_CANCEL);
    EXPECT_FALSE(Shown(shop->pPurchaseGroup)) << "B in the dialog";
    // The dialog uses up the B press. If it also reached the list, closing a dialog would leave
    // the shop.
    EXPECT_FALSE(shop->bLeaving);
    Press(shop, FE_SELECT);
    EXPECT_EQ(shop->pPurchaseButtons->GetSelection(), 0) << "each dialog opens on no";
    Press(shop, FE_LEFT);
    // With two buttons, left from the first wraps round to the second, so left and right both
    // reach yes.
    EXPECT_EQ(shop->pPurchaseButtons->GetSelection(), 1);
    Press(shop, FE_SELECT);
    EXPECT_EQ(GetGameData()->GetOpalCount(), 950);
    Press(shop, FE_CANCEL);
    EXPECT_TRUE(shop->bLeaving) << "B outside the dialog";
}

TEST_F(ShopTest, AnUnlimitedItemBoughtFortyTimesNeverPaysThePlayer) {
    // Doubling from 100 gives 1677721600 after 24 purchases, and the next doubling exceeds
    // INT_MAX. The remaining purchases run with the price held at that limit.
    FindItem(1)->additionalCostMultiplier = 2.0f;
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    Press(shop, FE_DOWN);
    for (int i = 0; i < 40; i++) {
        // Refilled before each purchase so that even a price of INT_MAX can be paid, which leaves
        // exactly 0. A price that overflowed to a negative number would add money instead.
        GetGameData()->header.opalCount = INT_MAX;
        Frame(shop); // the list sees the money
        Buy(shop);
        ASSERT_EQ(shop->pSelectedItem, FindItem(1)) << "it stays in the middle row";
        EXPECT_GE(GetGameData()->GetOpalCount(), 0) << "purchase " << i;
    }
    EXPECT_EQ(FindItem(1)->numPurchased, 40);
    EXPECT_EQ(FindItem(1)->GetCost(), INT_MAX);
}

TEST_F(ShopTest, AnOrbScreenShowsAndChargesOrbsOthersOpals) {
    ShopProp* opals = Shop(ItemShop());
    Open(opals);
    EXPECT_STREQ(opals->pCurrencyText->GetString(), "$1000");
    Press(opals, FE_CANCEL);
    Leave(opals);
    // An image named Orb is the only difference from the normal screen, and its presence makes the
    // shop charge orbs.
    std::string orbScreen = kScreen;
    orbScreen.insert(orbScreen.find("      UIText {\n        id = \"Opal Count\""),
                     "      UIImage {\n        id = Orb\n      }\n");
    UIDisc_Serve("shop01.ui", orbScreen);
    GetGameData()->collectables[3].collected = 70;
    ShopProp* orbs = Shop(ItemShop());
    Open(orbs);
    EXPECT_FALSE(orbs->bPayWithOpals);
    EXPECT_STREQ(orbs->pCurrencyText->GetString(), "70");
    Buy(orbs);
    // 70 orbs less the 50 of i2, the item in the middle row.
    EXPECT_EQ(GetGameData()->GetCollectedAvailable(3), 20);
    EXPECT_EQ(GetGameData()->GetOpalCount(), 1000);
}

TEST_F(ShopTest, ADisabledShopOpensOnlyForTheLevelTourWhichPlaysNoCutscene) {
    ShopProp* shop = Shop(ItemShop());
    // Takes back the flag SetUp gave the chunk, so the shop counts as disabled.
    loading.chunk.appliedFlags &= ~(u32)QECHUNK_APPLY_UPDATED;
    Send(shop, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(shop->state, ShopProp::STATE_CLOSED) << "its chunk is disabled";
    gb.autoLevelSwitchMode = 1;
    Open(shop);
    EXPECT_TRUE(player.started.empty());
    EXPECT_STREQ(shop->GetShopID(), "s1");
    gb.autoLevelSwitchMode = 0;
}

TEST_F(ShopTest, ArenaShopSellsTheFirstMissionThenTheSecondaries) {
    auto* type = Type<ArenaShopPropDescriptor>("ShopID = s2\nShopType = 2\nCost = 100\nRetryCost = 60\n"
                                               "SecondaryCost = 300\n");
    // The ids cover three cases: a capital letter, a mission with a first-pass reward of 30, and
    // one without a record in kMissions.
    const std::string lines = "MissionID01 = M1\nMissionID02 = m2\nMissionID03 = m7\n" +
                              Events("Secondary01", {{"FunctionOn", 2}}) + Events("Secondary02", {{"FunctionOn", 3}});
    UIDisc_Serve("shop02.ui", kScreen);
    ArenaShopProp* shop = Shop<ArenaShopProp>(type, lines);
    // The unary plus gives EXPECT_EQ, which takes its arguments by reference, a temporary value
    // instead of kM1 itself.
    EXPECT_EQ(shop->missionIds[0], +kM1) << "the letter lower-cased";
    Open(shop);
    // The secondaries stay off the list until the first mission has been completed.
    EXPECT_EQ(shop->offerCount, 1);
    EXPECT_NE(Row(shop, 0).find("100"), std::string::npos) << Row(shop, 0);
    EXPECT_EQ(Row(shop, 1), "");
    Take();
    Press(shop, FE_CANCEL);
    Leave(shop);
    EXPECT_TRUE(Take().empty()) << "B sends nothing";
    // One completion brings in both secondaries and changes the first row from Cost, 100, to
    // RetryCost, 60.
    GetMissionData()->FindMission(kM1)->completionCount = 1;
    // Lies between the two prices: 60 can be paid and 300 cannot, so the row colours must differ.
    GetGameData()->header.opalCount = 200;
    Open(shop);
    EXPECT_EQ(shop->offerCount, 3);
    EXPECT_NE(Row(shop, 0).find("60"), std::string::npos) << Row(shop, 0);
    EXPECT_NE(Row(shop, 1).find("300"), std::string::npos) << Row(shop, 1);
    EXPECT_FLOAT_EQ(shop->pRowTexts[1]->attributes.colour.x, 0.5f) << "300 is out of reach";
    EXPECT_FLOAT_EQ(shop->pRowTexts[0]->attributes.colour.x, 1.0f);
    // Two steps select the third mission, since row 4 describes the selected mission and not a
    // fixed one.
    Press(shop, FE_DOWN);
    Press(shop, FE_DOWN);
    EXPECT_EQ(Row(shop, 4), "") << "m7 has no record: no reward line";
    Press(shop, FE_UP);
    EXPECT_NE(Row(shop, 4).find("30"), std::string::npos) << "m2's first-pass reward: " << Row(shop, 4);
    Press(shop, FE_SELECT);
    EXPECT_FALSE(Shown(shop->pPurchaseGroup)) << "refused";
    GetGameData()->header.opalCount = 400;
    Frame(shop);
    Buy(shop);
    EXPECT_EQ(GetGameData()->GetOpalCount(), 100);
    Take();
    // No B press is needed: buying a mission closes the shop by itself.
    Leave(shop);
    // The second row is the first secondary, so it sends Secondary01, whose receiver is 2, and not
    // the race message.
    EXPECT_EQ(Take(), std::vector<std::string>({"FunctionOn@2/30"})) << "the first secondary";
    EXPECT_EQ(sAutosaves, 0) << "no item";
}

TEST_F(ShopTest, ArenaRowOneSendsTheRaceMessage) {
    auto* type = Type<ArenaShopPropDescriptor>("ShopID = s2\nShopType = 2\nCost = 100\n");
    UIDisc_Serve("shop02.ui", kScreen);
    ArenaShopProp* shop = Shop<ArenaShopProp>(type, "MissionID01 = m1\n");
    Open(shop);
    Buy(shop);
    EXPECT_EQ(GetGameData()->GetOpalCount(), 900);
    Take();
    Leave(shop);
    EXPECT_EQ(Take(), std::vector<std::string>({"FunctionOn@1/30"}));
}

TEST_F(ShopTest, RadizuRunShopIsFreeAndItsSecondRowSendsSecondaryEvenAfterB) {
    // A price is given on purpose: the check for 1000 opals below shows that this shop does not
    // charge it.
    ShopPropDescriptor* type = Type("ShopID = s3\nShopType = 3\nCost = 100\n");
    UIDisc_Serve("shop03.ui", kScreen);
    RadizuRunShop* shop =
        Shop<RadizuRunShop>(type, Events("Secondary", {{"FunctionOn", 4}}));
    Open(shop);
    EXPECT_EQ(shop->offerCount, 2);
    Buy(shop);
    EXPECT_EQ(GetGameData()->GetOpalCount(), 1000) << "free";
    Take();
    Leave(shop);
    EXPECT_EQ(Take(), std::vector<std::string>({"FunctionOn@1/30"})) << "row 1: the race message";
    Open(shop);
    Press(shop, FE_DOWN);
    // In the other shops B sends nothing. Here the selected row decides, so leaving on the second
    // one still sends its message to receiver 4.
    Press(shop, FE_CANCEL);
    Take();
    Leave(shop);
    EXPECT_EQ(Take(), std::vector<std::string>({"FunctionOn@4/30"}));
}

TEST_F(ShopTest, XOpensTheItemScreenOfAKnownItemAndAOrBLeavesIt) {
    ShopProp* shop = Shop(ItemShop());
    Open(shop);
    ASSERT_NE(shop->pItemScreen, nullptr);
    Press(shop, ShopProp::FE_ITEM_INFO);
    EXPECT_EQ(shop->pUISystem->GetCurrentScreen(), shop->pItemScreen);
    // The item screen is given the item that was in the middle row, i2, whose titleID is 2.
    EXPECT_EQ(static_cast<ShopItemScreen*>(shop->pItemScreen)->pItem, FindItem(2));
    EXPECT_EQ(static_cast<ShopItemScreen*>(shop->pItemScreen)->pItemName->stringId, 2) << "its title";
    const int opals = GetGameData()->GetOpalCount();
    // The item screen reads the trackers after the UI system refreshed them
    // from the pad: A is given to it directly.
    UIInputTracker* input = UIInput(-1);
    // Was up, is now down: together the two values make a fresh press of A.
    input->prevControls[FE_SELECT] = 0.0f;
    input->controls[FE_SELECT] = 1.0f;
    shop->pItemScreen->Update();
    Frames(shop, 2);
    EXPECT_EQ(shop->pUISystem->GetCurrentScreen(), shop->pShopScreen);
    // The same A must not carry over to the list, where it would open the purchase dialog.
    EXPECT_EQ(GetGameData()->GetOpalCount(), opals) << "A on the item screen buys nothing";
    Press(shop, FE_DOWN);
    Press(shop, FE_DOWN); // the item whose precondition is unmet
    EXPECT_EQ(shop->pSelectedItem, FindItem(3));
    Press(shop, ShopProp::FE_ITEM_INFO);
    EXPECT_EQ(shop->pUISystem->GetCurrentScreen(), shop->pShopScreen) << "not opened";
}

TEST_F(ShopTest, ARaceShopSellsItsEntryAndShowsTheMedalsAndTheBestTime) {
    ShopPropDescriptor* type = Type("ShopID = s4\nShopType = 1\nCost = 100\nRaceLevel = nolevel\n");
    UIDisc_Serve("shop04.ui", kScreen);
    ShopProp* shop = Shop(type);
    Open(shop);
    EXPECT_EQ(shop->offerCount, 1);
    EXPECT_NE(Row(shop, 0).find("100"), std::string::npos) << Row(shop, 0);
    // The first row is the entry on sale. Rows 2 and 3 hold medal lines and row 4 the best time,
    // so none of them count as offers.
    EXPECT_NE(Row(shop, 2).find("1000"), std::string::npos) << Row(shop, 2);
    EXPECT_NE(Row(shop, 3).find("1500"), std::string::npos) << Row(shop, 3);
    EXPECT_FLOAT_EQ(shop->pRowTexts[3]->attributes.scale, 0.75f);
    EXPECT_NE(Row(shop, 4).find("-:--.--"), std::string::npos) << "a level without a time: " << Row(shop, 4);
    EXPECT_FALSE(Shown(shop->pUpArrow));
    Buy(shop);
    EXPECT_EQ(GetGameData()->GetOpalCount(), 900);
    Take();
    Leave(shop);
    EXPECT_EQ(Take(), std::vector<std::string>({"FunctionOn@1/30"}));
    EXPECT_EQ(sAutosaves, 0) << "a race entry is no item";
}

TEST_F(ShopTest, TheRaceRowShowsTheBestTime) {
    char text[64];
    // 600 seconds prints as dashes, just as a level without a time does.
    ShopProp::FormatBestTime(600.0f, text, sizeof text);
    EXPECT_NE(strstr(text, "-:--.--"), nullptr) << text;
    ShopProp::FormatBestTime(65.25f, text, sizeof text);
    // 65.25 seconds are 1 minute and 5.25 seconds, with the minutes padded to two digits. The
    // search allows for other text around the time.
    EXPECT_NE(strstr(text, "01:05.25"), nullptr) << text;
    ShopProp::FormatBestTime(7000.0f, text, sizeof text);
    EXPECT_NE(strstr(text, "-:--.--"), nullptr) << text;
}

TEST_F(ShopTest, DyingWhileLoadingCancelsThePackageAndCloses) {
    ShopProp* shop = Shop(ItemShop());
    Send(shop, PROPFLAG_MSG_FUNCTION_ON);
    ASSERT_EQ(shop->state, ShopProp::STATE_LOADING);
    hero.bDying = true;
    // Calls Update directly, without Frame, so the package makes no progress between the request
    // and the hero's death and the load is still open.
    shop->Update();
    // Cancelling may need further frames, so either state is accepted here; three frames later the
    // shop has to be closed.
    EXPECT_TRUE(shop->state == ShopProp::STATE_CANCEL_LOAD || shop->state == ShopProp::STATE_CLOSED);
    Frames(shop, 3);
    EXPECT_EQ(shop->state, ShopProp::STATE_CLOSED);
    EXPECT_EQ(Count(257), 1);
    EXPECT_FALSE(gb.bPaused);
}

TEST_F(ShopTest, AScreenLackingAWidgetTheControlsNeedClosesAtOnce) {
    for (const char* widget : {"Shop Screen", "BlueBox", "Stuff", "ItemsB", "B3Text", "UpArrow", "DownArrow",
                               "PurchaseGroup", "ButtonGroup"}) {
        SCOPED_TRACE(widget);
        UIDisc_Serve("shop01.ui", Without(kScreen, widget));
        // One hero serves all rounds, so the ids are cleared to let Count see only the messages of
        // this shop.
        hero.ids.clear();
        ShopProp* shop = Shop(ItemShop());
        Send(shop, PROPFLAG_MSG_FUNCTION_ON);
        // Open would fail here, as it expects the shop to take over the game. A fixed number of
        // frames is enough for the load and the refusal.
        Frames(shop, 6);
        EXPECT_EQ(shop->state, ShopProp::STATE_CLOSED);
        EXPECT_EQ(ShopPropDescriptor::pShopProp, nullptr);
        EXPECT_FALSE(gb.bPaused);
        EXPECT_EQ(Count(257), 1) << "the controls are back";
        EXPECT_EQ(shop->pUISystem, nullptr);
    }
}

TEST_F(ShopTest, ModelDataLinesAreBoundedToTheirWords) {
    ShopPropDescriptor* d = Type("ShopID = s1\nModelData {\n"
                                 " Counter 0 1 2 3 0 0.5 0 0 0 2\n"       // 11 words: static
                                 " Short 0 1 2\n"                          // skipped
                                 " Keeper 0 0 0 0 0 0 0 0 0 1 x 2 idle1 idle2 ShopKeeper1\n"
                                 " Greedy 0 0 0 0 0 0 0 0 0 1 x 9 a b\n"     // 9 names, 2 words
                                 "}\n");
    // Four lines go in and Short is dropped, so the entries are Counter, Keeper and Greedy at 0, 1
    // and 2.
    ASSERT_EQ(d->modelDataCount, 3);
    EXPECT_STREQ(d->modelData[0].modelName, "Counter");
    // The checked position, rotation and scale are the 4th, 7th and 11th words, counting the name
    // as the first.
    EXPECT_FLOAT_EQ(d->modelData[0].position.y, 2.0f);
    EXPECT_FLOAT_EQ(d->modelData[0].rotation.x, 0.5f);
    EXPECT_FLOAT_EQ(d->modelData[0].scale, 2.0f);
    EXPECT_EQ(d->modelData[0].animNames, nullptr);
    EXPECT_EQ(d->modelData[1].animCount, 2);
    EXPECT_STREQ(d->modelData[1].animNames[1].s, "idle2");
    EXPECT_TRUE(d->modelData[1].IsKeeper());
    // The line claims 9 names but only 2 words follow, so the count is cut to 2 and no word is
    // left for the actor name.
    EXPECT_EQ(d->modelData[2].animCount, 2);
    EXPECT_STREQ(d->modelData[2].actorName, "");
}

TEST_F(ShopTest, TheCutsceneTableIsBoundedToShopsOneToTen) {
    // 0 means no cutscene. It is the answer for shop numbers outside the table and for occasions a
    // shop has none for.
    EXPECT_EQ(ShopProp::PickCutscene(0, ShopProp::CS_FIRST_VISIT), 0);
    EXPECT_EQ(ShopProp::PickCutscene(11, ShopProp::CS_LEAVE), 0);
    EXPECT_EQ(ShopProp::PickCutscene(4, ShopProp::CS_FIRST_VISIT), 3);
    EXPECT_EQ(ShopProp::PickCutscene(5, ShopProp::CS_LEAVE), 0) << "shop 5 has no farewell";
    EXPECT_EQ(ShopProp::PickCutscene(6, ShopProp::CS_RETURN), 1);
    // The refusal is picked from several, so it is drawn repeatedly and only the range, 6 to 8, is
    // checked.
    for (int i = 0; i < 20; i++) {
        const int c = ShopProp::PickCutscene(9, ShopProp::CS_REFUSE);
        EXPECT_TRUE(c >= 6 && c <= 8) << c;
    }
}

TEST_F(ShopTest, TheDescriptorListWalksEnabledTypesAndClearsAsALevelLoads) {
    ShopPropDescriptor* a = ItemShop();
    ShopPropDescriptor* b = Type("ShopID = s2\n");
    // A new type goes to the front of the list, so the walk meets the latest one first and ends
    // with null after the oldest.
    EXPECT_EQ(ShopPropDescriptor::GetFirstLinkedDesc(), b);
    EXPECT_EQ(b->GetNextLinkedDesc(), a);
    EXPECT_EQ(a->GetNextLinkedDesc(), nullptr);
    // Clearing only empties the list. Both descriptors still belong to the fixture, which deletes
    // them in TearDown.
    ShopPropDescriptor::ClearStatics();
    EXPECT_EQ(ShopPropDescriptor::GetFirstLinkedDesc(), nullptr);
    EXPECT_EQ(ShopPropDescriptor::pShopProp, nullptr);
}

} // namespace
