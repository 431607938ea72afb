// The autosave at 60 frames a second over the card stand-in: a request
// without a target, the icon's slide in and out, the target a manual save
// sets and moves, a slot written elsewhere or a card pulled (the target
// forgotten, "AutosaveCardRemoved"), read and write failures
// ("AutosaveError"), and a full card, which the service still writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/MemoryCardFixture.h"
#include "engine/core/files/QEMemoryCard.h"
#include "framework/support/Pads.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/UIGroups.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/saves/MCActionScreen.h"
#include "game/menus/saves/MCScreens.h"
#include "game/menus/saves/MemoryCard.h"
#include "game/menus/pause/PauseMenu.h"

namespace {

class AutosaveTest : public CardScreenTest {
protected:
    void SetUp() override {
        CardScreenTest::SetUp();
        Autosave_LoadResources();
    }
    // A save by hand from the pause menu to the slot, confirmed where it
    // asks, the warning closed.
    void SaveByHand(int slot) {
        if (!gb.bPaused) {
            Open("SaveGameEntry");
        } else {
            PauseMenu_GetSystem()->PushScreen("SaveGameEntry");
        }
        ASSERT_TRUE(RunUntilScreen("MCSelectFile"));
        ASSERT_TRUE(Screen<MCSelectFileScreen>("MCSelectFile")->buttons->SetSelection(slot));
        Press(PAD_BUTTON_A);
        MCActionScreen* action = Screen<MCActionScreen>("MCAction");
        if (action->state == MCActionScreen::STATE_ASKING) {
            ASSERT_TRUE(action->buttons->SetSelection(0));
            Press(PAD_BUTTON_A);
        }
        ASSERT_TRUE(RunUntilScreen("AutosaveWarning"));
        Press(PAD_BUTTON_A);
        ASSERT_EQ(TopId(), "Main");
    }
    // Steps until the autosave is idle again (at most frames); the frames
    // taken.
    int RunAutosave(int frames = 600) {
        int n = 0;
        while (Autosave_IsActive() && n < frames) {
            Step();
            n++;
        }
        return n;
    }
};

} // namespace

TEST_F(AutosaveTest, ARequestWithoutATargetClearsItselfWithoutTheIcon) {
    EXPECT_FALSE(Autosave_Activate());
    EXPECT_TRUE(Autosave_IsActive());
    EXPECT_TRUE(Autosave_Activate()) << "already running";
    Step();
    EXPECT_FALSE(Autosave_IsActive());
    EXPECT_EQ(Autosave_GetIconOffset(), 0.0f);
}

TEST_F(AutosaveTest, TheIconSlidesInInTenFramesWritesTheSlotAndSlidesOutInTwenty) {
    SaveByHand(0);
    ASSERT_EQ(Autosave_GetCard(), PXMemoryCard::GetCard(0));
    GetGameData()->header.opalCount = 246;
    ASSERT_FALSE(Autosave_Activate());
    int in = 0;
    while (Autosave_GetIconOffset() < 1.0f && in < 100) {
        Step();
        in++;
    }
    EXPECT_NEAR(in, 10, 1);
    // Written, the icon finishes its pulse, then slides out.
    int pulse = 0;
    while (Autosave_GetState() != AUTOSAVE_DONE && pulse < 600) {
        Step();
        pulse++;
    }
    ASSERT_EQ(Autosave_GetState(), AUTOSAVE_DONE);
    while (Autosave_GetIconOffset() >= 1.0f && pulse < 600) {
        Step();
        pulse++;
    }
    int out = 1; // the frame that began the slide
    while (Autosave_GetIconOffset() > 0.0f && out < 100) {
        Step();
        out++;
    }
    EXPECT_NEAR(out, 20, 1);
    EXPECT_EQ(Autosave_GetState(), AUTOSAVE_IDLE);
    EXPECT_EQ(TopId(), "Main") << "no message";
    ASSERT_EQ(Autosave_GetCard(), PXMemoryCard::GetCard(0)) << "the target stays";
    EXPECT_TRUE(Autosave_SameTime(Autosave_GetTimeStamp(), PXMemoryCard::GetCard(0)->files[0].time));
    std::vector<u8> image((size_t)GetGameData()->GetGameDataSize());
    GetGameData()->CopyFromGameData(image.data());
    std::vector<u8> loaded(image.size());
    QEMemoryCard_Load(0, 0, loaded.data(), (int)loaded.size());
    for (int i = 0; i < 2000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
        QEMemoryCard_Update();
    }
    EXPECT_EQ(loaded, image);
    GetGameData()->header.opalCount = 0;
}

TEST_F(AutosaveTest, ASaveByHandToAnotherSlotMovesTheTarget) {
    SaveByHand(2);
    EXPECT_EQ(Autosave_GetFile(), 2);
    SaveByHand(1);
    EXPECT_EQ(Autosave_GetFile(), 1);
}

TEST_F(AutosaveTest, ASlotWrittenElsewhereOrACardPulledAbortsAndForgetsTheTarget) {
    SaveByHand(0);
    const std::string before = ReadCardFile("Data0");
    ASSERT_FALSE(before.empty());
    // The same day and time a month later: another save, not ours.
    TimerInfo later = Autosave_GetTimeStamp();
    later.month = later.month % 12 + 1;
    Autosave_SetTarget(PXMemoryCard::GetCard(0), 0, later);
    Autosave_Activate();
    RunAutosave();
    EXPECT_EQ(TopId(), "AutosaveCardRemoved");
    EXPECT_EQ(Autosave_GetCard(), nullptr);
    EXPECT_EQ(MemoryCardScreen::selectedCard, PXMemoryCard::GetCard(0)) << "a manual save starts from it";
    EXPECT_EQ(ReadCardFile("Data0"), before) << "not overwritten";
    PauseMenu_GetSystem()->PopScreen();
    Step();

    // Pulled while idle in play: found at the next idle frame; not while
    // the card screens have the check off.
    SaveByHand(0);
    CARDTest_Remove(0);
    Autosave_EnableRemovalCheck(false);
    for (int i = 0; i < 10; i++) {
        Step();
    }
    EXPECT_EQ(TopId(), "Main");
    EXPECT_EQ(Autosave_GetCard(), PXMemoryCard::GetCard(0));
    Autosave_EnableRemovalCheck(true);
    for (int i = 0; i < 10 && TopId() == "Main"; i++) {
        Step();
    }
    EXPECT_EQ(TopId(), "AutosaveCardRemoved");
    EXPECT_EQ(Autosave_GetCard(), nullptr);
}

TEST_F(AutosaveTest, AReadOrWriteFailureShowsTheErrorPage) {
    const struct {
        const char* name;
        CARDOperation op;
    } cases[] = {{"I/O error on the check", CARD_OP_CHECK}, {"the write fails", CARD_OP_WRITE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveByHand(0);
        Autosave_Activate();
        for (int i = 0; i < 100 && Autosave_GetIconOffset() < 1.0f; i++) {
            Step();
        }
        CARDTest_InjectFault(0, c.op, CARD_RESULT_IOERROR);
        RunAutosave();
        CARDTest_InjectFault(0, c.op, 0, 0);
        EXPECT_EQ(TopId(), "AutosaveError");
        EXPECT_EQ(Autosave_GetCard(), nullptr);
        PauseMenu_GetSystem()->PopScreen();
        Step();
    }
}

TEST_F(AutosaveTest, AnAutosaveToAFullCardReplacesItsSave) {
    CARDTestCard one;
    one.blocks = MemoryCard_GetSaveGameBlockSize();
    Insert(one);
    SaveByHand(0);
    GetGameData()->header.opalCount = 808;
    Autosave_Activate();
    RunAutosave();
    EXPECT_EQ(TopId(), "Main");
    EXPECT_EQ(Autosave_GetCard(), PXMemoryCard::GetCard(0));
    std::vector<u8> image((size_t)GetGameData()->GetGameDataSize());
    GetGameData()->CopyFromGameData(image.data());
    std::vector<u8> loaded(image.size());
    QEMemoryCard_Load(0, 0, loaded.data(), (int)loaded.size());
    for (int i = 0; i < 2000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
        QEMemoryCard_Update();
    }
    EXPECT_EQ(QEMemoryCard_GetStatus(0), QEMC_STATUS_OK);
    EXPECT_EQ(loaded, image);
    GetGameData()->header.opalCount = 0;
}
