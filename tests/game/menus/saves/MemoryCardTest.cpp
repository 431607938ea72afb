// The memory-card module and its screens: the text expansion and its cut,
// the block count, the routing after a card check, what a slot shows, and
// whole save and load flows over the card stand-in with its faults (room,
// overwrite, power cut, removal, the action screen's questions and waits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/menus/MemoryCardFixture.h"
#include "engine/core/files/QEMemoryCard.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "framework/support/Pads.h"
#include "game/flow/records/GameData.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/saves/MCActionScreen.h"
#include "game/menus/saves/MCScreens.h"
#include "game/menus/saves/MemoryCard.h"
#include "game/hud/UIGroups.h"
#include "game/menus/pause/PauseMenu.h"

namespace {

// Serialises the live game record at the moment of the call. The tests use it both as data to put
// on a card and as the expected result, so the record must not change between a save and the
// comparison with it.
std::vector<u8> Image() {
    std::vector<u8> image((size_t)GetGameData()->GetGameDataSize());
    GetGameData()->CopyFromGameData(image.data());
    return image;
}

// Shifts write the most significant byte first whatever the host's byte order: 57 becomes 00 00 00
// 39 in hex.
void PutBE(u8* p, u32 v) {
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}

// A preview of completion, play time and opals, big-endian.
void Preview(u8* preview, s32 percent, float seconds, s32 opals) {
    // The float's bit pattern is copied, not its value: a cast to u32 would turn 1.5 into 1, and
    // has no defined result for the NaN and infinity that the clamping test passes in.
    u32 bits;
    memcpy(&bits, &seconds, sizeof bits);
    // Three four-byte fields at offsets 0, 4 and 8. The cast of a negative count keeps its two's
    // complement bits, so -5 is stored as FFFFFFFB.
    PutBE(preview, (u32)percent);
    PutBE(preview + 4, bits);
    PutBE(preview + 8, (u32)opals);
}

PXMemoryCard* CardA() { return PXMemoryCard::GetCard(0); }

// Reads a slot of the first card straight through the card service, past the screens under test.
// Whatever ends in a status other than OK, a load still busy after the last update included, gives
// an empty vector, which then fails the comparison with a real image.
std::vector<u8> LoadFromCard(int file) {
    std::vector<u8> out((size_t)GetGameData()->GetGameDataSize() + 64);
    QEMemoryCard_Load(0, file, out.data(), (int)out.size());
    // No frames are stepped here, so the loop drives the service itself. The limit of 2000 updates
    // turns a load that hangs into a failed test.
    for (int i = 0; i < 2000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
        QEMemoryCard_Update();
    }
    if (QEMemoryCard_GetStatus(0) != QEMC_STATUS_OK) {
        return {};
    }
    // Drops the 64 spare bytes of the buffer, since vectors of different lengths do not compare
    // equal to Image().
    out.resize((size_t)GetGameData()->GetGameDataSize());
    return out;
}

} // namespace

TEST_F(CardScreenTest, TextsExpandTheirSequencesAndAreCutAtTheBuffer) {
    // Built from the module's own count, so the expected text follows the size of the save data.
    const std::string blocks = std::to_string(MemoryCard_GetSaveGameBlockSize()) + " blocks";
    const struct {
        int id;
        bool bCard;
        std::string want;
    } cases[] = {
        {500, false, "line\nbreak"}, {501, false, "cr\rhere"},   {502, false, "back\\slash"},
        {503, false, "Start!"},      {504, false, "ZU3X"},        {505, false, "card ."},
        {505, true, "card Slot A."}, {506, false, blocks},        {507, false, "1%"},
        {3, false, "Test Game"},     {9999, false, ""},
    };
    for (const auto& c : cases) {
        // The same text 505 is expanded without and with a card: the slot's name becomes nothing
        // in the first case and "Slot A" in the second. The last row has no card, so the loop
        // leaves the pointer null.
        MemoryCardScreen::selectedCard = c.bCard ? CardA() : nullptr;
        char out[MEMORYCARD_TEXT_SIZE];
        const char* returned = MemoryCard_String(out, c.id);
        // The caller's buffer comes back as the result, which lets a call stand directly inside an
        // expression, as in the strlen below.
        EXPECT_EQ(returned, out);
        EXPECT_EQ(std::string(out), c.want) << c.id;
    }
    EXPECT_STREQ(MemoryCard_GetGameName(), "Test Game");
    // 400 characters into 16 bytes: 15 and the terminator, nothing past.
    char guarded[32];
    // Filled with a marker so that an overrun shows: the text may use indexes 0 to 14, the
    // terminator 15, and 16 to 31 must still hold '#'.
    memset(guarded, '#', sizeof guarded);
    MemoryCard_StringN(guarded, 16, 508);
    EXPECT_EQ(std::string(guarded), std::string(15, 'a'));
    for (int i = 16; i < 32; i++) {
        EXPECT_EQ(guarded[i], '#') << i;
    }
    char text[MEMORYCARD_TEXT_SIZE];
    // The call without a length cuts at MEMORYCARD_TEXT_SIZE, so a buffer passed to it must be at
    // least that large.
    EXPECT_EQ(strlen(MemoryCard_String(text, 508)), (size_t)MEMORYCARD_TEXT_SIZE - 1);
}

// With the UI's glyph remapping on, a button tag becomes the pad's glyph
// once the sequences are expanded, inside the caller's buffer.
TEST_F(CardScreenTest, WithRemappingOnAButtonTagBecomesThePadsGlyphAfterTheExpansion) {
    MemoryCardScreen::selectedCard = CardA();
    char out[MEMORYCARD_TEXT_SIZE];
    EXPECT_STREQ(MemoryCard_String(out, 509), "Press <btn=jump> on Slot A") << "no remapping while it is off";
    // The flag is shared by the whole UI, so it has to be switched off again before the test ends;
    // otherwise later tests would see remapped texts.
    UIText::bRemap = true;
    MemoryCard_String(out, 509);
    // The expected character is looked up through the input mapping, so the test does not depend
    // on which glyph the jump control has.
    const char glyph = UIInput(-1)->MapControlToASCII(ZU_JUMP);
    EXPECT_EQ(std::string(out), std::string("Press ") + glyph + " on Slot A");
    char cut[12];
    memset(cut, '#', sizeof cut);
    // Eight bytes hold "Press <" and the terminator. The tag has lost its end and cannot be
    // mapped, so its remaining "<" goes too and "Press " is left. cut[8] is the first byte beyond
    // the limit.
    MemoryCard_StringN(cut, 8, 509);
    UIText::bRemap = false;
    EXPECT_EQ(std::string(cut), "Press ") << "the tag cut by the buffer is dropped";
    EXPECT_EQ(cut[8], '#');
}

// The count is bytes / 8192 + 1 in whole numbers: 8191 gives 0 + 1, 8192 gives 1 + 1 and 16385
// gives 2 + 1.
TEST_F(CardScreenTest, ASaveCountsWholeBlocksAndOneMoreOnAnExactMultiple) {
    EXPECT_EQ(MemoryCard_BlocksFor(1), 1);
    EXPECT_EQ(MemoryCard_BlocksFor(8191), 1);
    EXPECT_EQ(MemoryCard_BlocksFor(8192), 2) << "an exact multiple counts one block more";
    EXPECT_EQ(MemoryCard_BlocksFor(16385), 3);
    // A save takes more than the game data: the service's own part of the file is added before the
    // division into blocks.
    const int bytes = QEMemoryCard_CalculateFileSize() + GetGameData()->GetGameDataSize();
    EXPECT_EQ(MemoryCard_GetSaveGameBlockSize(), bytes / 8192 + 1);
    const int* table = MemoryCard_GetSlotTable();
    // Entry 0 is the number of slots and the sizes follow from entry 1, so slot i has its size at
    // index i + 1. The three slots are equally large.
    EXPECT_EQ(table[0], 3);
    for (int i = 1; i <= 3; i++) {
        EXPECT_EQ(table[i], GetGameData()->GetGameDataSize());
    }
    EXPECT_TRUE(MemoryCard_SavingEnabled());
}

// Each row takes a good card, changes what its name says and calls ExamineCard directly. The
// choice is read from the pending transition, and no frame is stepped inside the loop, so none of
// the chosen screens opens.
TEST_F(CardScreenTest, ExaminingACardRoutesItToTheQuestionTheActionOrTheSlots) {
    Open("Main");
    Step();
    PXMemoryCard good;
    good.bPresent = 1;
    good.bUnchecked = 0;
    good.bFormatted = 1;
    good.bHasGameFile = 1;
    good.freeBlocks = 50;
    good.freeFiles = 10;
    const int need = MemoryCard_GetSaveGameBlockSize();
    enum { SAVE = 1, LOAD = 0 };
    const struct {
        const char* name;
        // Lambdas without captures convert to plain function pointers, which lets the table hold
        // them. The block need comes in as an argument for the rows on the limit: one block less
        // than needed leads to the question, exactly the need leads to the slots.
        void (*make)(PXMemoryCard&, int need);
        int operation;
        const char* next;
        int number; // query or action
    } cases[] = {
        {"wrong device", [](PXMemoryCard& c, int) { c.bWrongDevice = 1; }, SAVE, "MCQuery", 5},
        {"bad sectors", [](PXMemoryCard& c, int) { c.bBadSectorSize = 1; }, SAVE, "MCQuery", 1},
        {"I/O error", [](PXMemoryCard& c, int) { c.bIOError = 1; }, SAVE, "MCQuery", 2},
        {"damaged", [](PXMemoryCard& c, int) { c.bDamaged = 1; }, SAVE, "MCAction", 3},
        {"unformatted", [](PXMemoryCard& c, int) { c.bFormatted = 0; }, SAVE, "MCAction", 4},
        {"no game data, saving", [](PXMemoryCard& c, int) { c.bHasGameFile = 0; }, SAVE, "MCAction", 2},
        {"no game data, loading", [](PXMemoryCard& c, int) { c.bHasGameFile = 0; }, LOAD, "MCQuery", 7},
        {"a damaged slot", [](PXMemoryCard& c, int) { c.files[1].exists = c.files[1].corrupt = 1; c.numFiles = 1; },
         SAVE, "MCAction", 5},
        {"no saves, too few blocks", [](PXMemoryCard& c, int n) { c.freeBlocks = n - 1; }, SAVE, "MCQuery", 6},
        {"no saves, no free file", [](PXMemoryCard& c, int) { c.freeFiles = 0; }, SAVE, "MCQuery", 6},
        {"exactly the blocks", [](PXMemoryCard& c, int n) { c.freeBlocks = n; }, SAVE, "MCSelectFile", 0},
        {"full with saves", [](PXMemoryCard& c, int) { c.freeBlocks = 0; c.numFiles = 1; c.files[0].exists = 1; },
         SAVE, "MCSelectFile", 0},
        {"full, loading", [](PXMemoryCard& c, int) { c.freeBlocks = 0; }, LOAD, "MCSelectFile", 0},
        {"good", [](PXMemoryCard&, int) {}, SAVE, "MCSelectFile", 0},
    };
    MCSaveScreen* screen = Screen<MCSaveScreen>("SaveGameEntry");
    ASSERT_TRUE(screen);
    for (const auto& c : cases) {
        // A fresh copy for each row, so that one row's change does not carry over into the next.
        PXMemoryCard card = good;
        c.make(card, need);
        // Cleared first, so that a number left by the previous row cannot pass for this row's
        // result.
        MCQueryScreen::query = MCActionScreen::action = 0;
        MemoryCardScreen::operation = c.operation;
        MemoryCardScreen::selectedCard = &card;
        screen->ExamineCard();
        UISystem* s = PauseMenu_GetSystem();
        ASSERT_TRUE(s->pPending) << c.name;
        EXPECT_STREQ(s->pPending->id, c.next) << c.name;
        // The number counts for questions and actions alone; the rows that lead to the slots carry
        // a 0 that is not compared.
        if (!strcmp(c.next, "MCQuery")) {
            EXPECT_EQ(MCQueryScreen::query, c.number) << c.name;
        } else if (!strcmp(c.next, "MCAction")) {
            EXPECT_EQ(MCActionScreen::action, c.number) << c.name;
        }
        // Withdraws the requested transition by hand. Otherwise a later row that requested nothing
        // would still find this one pending and pass the null check.
        s->pPending = nullptr;
        s->transitionType = UISystem::TRANSITION_NONE;
        s->bExitRequested = 0;
    }
    // The pointer still refers to the loop's last card, which no longer exists.
    MemoryCardScreen::selectedCard = nullptr;
}

TEST_F(CardScreenTest, ASlotShowsItsSaveClampedOrWhyItHasNone) {
    Open("Main");
    Step();
    MCSelectFileScreen* list = Screen<MCSelectFileScreen>("MCSelectFile");
    ASSERT_TRUE(list && list->fileInfo);
    MCFileInfo* info[3];
    for (int i = 0; i < 3; i++) {
        info[i] = ui_cast<MCFileInfo*>(list->fileInfo->GetChild(i));
        ASSERT_TRUE(info[i]);
        EXPECT_EQ(info[i]->slot, i);
    }
    MCFileInfo* noDigits = ui_cast<MCFileInfo*>(list->fileInfo->FindChild("NoDigits"));
    ASSERT_TRUE(noDigits);
    PXMemoryCard card;
    card.bPresent = 1;
    card.bUnchecked = 0;
    // Exactly the room for one save, so slot 2, which is empty, sits on the limit and one block
    // less changes its message.
    card.freeBlocks = MemoryCard_GetSaveGameBlockSize();
    card.freeFiles = 1;
    card.files[0].exists = 1;
    // 2 hours, 5 minutes and 9 seconds are 7509 seconds. The display has hours and minutes, and
    // the 9 seconds are dropped, not rounded.
    Preview(card.files[0].preview, 57, 2.0f * 3600.0f + 5.0f * 60.0f + 9.0f, 321);
    card.files[1].exists = 1;
    card.files[1].corrupt = 1;
    MemoryCardScreen::selectedCard = &card;
    // The slots pick up a change to the card on this message, so it is sent again after each edit
    // below.
    list->fileInfo->SendMessage(UIMSG_RESET);
    EXPECT_STREQ(info[0]->percentText->text, "57%");
    EXPECT_STREQ(info[0]->timeText->text, "02:05");
    EXPECT_STREQ(info[0]->opalText->text, "321");
    EXPECT_FALSE(info[0]->message->bVisible);
    EXPECT_EQ(info[1]->message->stringId, MCFileInfo::MESSAGE_DAMAGED);
    EXPECT_EQ(info[2]->message->stringId, MCFileInfo::MESSAGE_ROOM);
    EXPECT_TRUE(info[2]->message->bVisible);
    EXPECT_FALSE(info[2]->percentText->bVisible);
    EXPECT_FALSE(noDigits->bVisible) << "an id without digits names no slot";
    card.freeBlocks--;
    list->fileInfo->SendMessage(UIMSG_RESET);
    EXPECT_EQ(info[2]->message->stringId, MCFileInfo::MESSAGE_NO_ROOM);
    // The block is given back first, so that the missing file entry alone accounts for the
    // message.
    card.freeBlocks++;
    card.freeFiles = 0;
    list->fileInfo->SendMessage(UIMSG_RESET);
    EXPECT_EQ(info[2]->message->stringId, MCFileInfo::MESSAGE_NO_ROOM);

    // Previews from another program's save: clamped, never past the texts.
    const struct {
        s32 percent;
        float seconds;
        s32 opals;
        const char *wantPercent, *wantTime, *wantOpals;
    } crafted[] = {
        {std::numeric_limits<s32>::min(), std::numeric_limits<float>::quiet_NaN(), 1000000000, "0%", "00:00",
         "1000000000"},
        {1000, 1e30f, std::numeric_limits<s32>::min(), "100%", "9999:59", "-2147483648"},
        {-5, -7200.0f, 0, "0%", "00:00", "0"},
        {100, std::numeric_limits<float>::infinity(), 7, "100%", "00:00", "7"},
    };
    for (const auto& c : crafted) {
        // Percentages are held to 0 to 100 and times to 9999:59, while NaN, infinity and negative
        // times show 00:00. Opals are not limited: the smallest s32 needs 11 characters and a
        // terminator, the longest text the field can be asked to hold.
        Preview(card.files[0].preview, c.percent, c.seconds, c.opals);
        list->fileInfo->SendMessage(UIMSG_RESET);
        EXPECT_STREQ(info[0]->percentText->text, c.wantPercent);
        EXPECT_STREQ(info[0]->timeText->text, c.wantTime);
        EXPECT_STREQ(info[0]->opalText->text, c.wantOpals);
    }
    MemoryCardScreen::selectedCard = nullptr;
}

// ------------------------------------------------------------- flows

namespace {

// The cast result is checked before use, so the condition is simply false while a screen of
// another type is on top. It takes no arguments so that RunUntil can call it after each step.
bool ActionWorking() {
    MCActionScreen* a = ui_cast<MCActionScreen*>(PauseMenu_GetSystem()->GetCurrentScreen());
    return a && a->state == MCActionScreen::STATE_WORKING;
}

} // namespace

TEST_F(CardScreenTest, ASaveToAnEmptySlotStartsAtOnceAndShowsItsMessageThreeSeconds) {
    Open("SaveGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCSelectFile")) << "one card, just entered: taken without asking";
    EXPECT_EQ(MemoryCardScreen::operation, MemoryCardScreen::OPERATION_SAVE);
    EXPECT_EQ(MemoryCardScreen::selectedCard, CardA());
    EXPECT_EQ(Screen<UIText>("mc_default") ? 0 : 1, 1); // the heading lives in the frame container
    MCSelectFileScreen* list = Screen<MCSelectFileScreen>("MCSelectFile");
    EXPECT_EQ(list->buttons->GetSelection(), 0);
    Press(PAD_BUTTON_A);
    ASSERT_EQ(TopId(), "MCAction");
    MCActionScreen* action = Screen<MCActionScreen>("MCAction");
    EXPECT_EQ(MCActionScreen::action, MCActionScreen::ACTION_SAVE_OR_LOAD);
    ASSERT_TRUE(RunUntil(ActionWorking, 5)) << "an empty slot asks nothing";
    EXPECT_EQ(action->message->stringId, 98);
    // Counting starts once the action is working, so the frames the screen spent before that are
    // not included. Three seconds at 60 frames a second are 180; the upper bound allows 20 more.
    int frames = 0;
    while (TopId() == "MCAction" && frames < 1000) {
        Step();
        frames++;
    }
    EXPECT_GE(frames, 180) << "at least three seconds at 60 Hz";
    EXPECT_LE(frames, 200);
    ASSERT_EQ(TopId(), "AutosaveWarning");
    EXPECT_EQ(Screen<UIScreen>("AutosaveWarning")->FindChild("Success") ? ((UIText*)Screen<UIScreen>("AutosaveWarning")->FindChild("Success"))->stringId : -1,
              AutosaveWarningScreen::STRING_SAVED);
    // A finished manual save also becomes the autosave's target: card, slot and the time of the
    // file on the card. The time has to match, because the autosave compares it later to tell its
    // own save from one written elsewhere.
    EXPECT_EQ(Autosave_GetCard(), CardA());
    EXPECT_EQ(Autosave_GetFile(), 0);
    EXPECT_TRUE(Autosave_SameTime(Autosave_GetTimeStamp(), CardA()->files[0].time));
    // Nothing has changed the record since the save, so its image now is still what the slot must
    // contain.
    EXPECT_EQ(LoadFromCard(0), Image());
    Press(PAD_BUTTON_A);
    EXPECT_EQ(TopId(), "Main") << "the warning closes the flow";
}

TEST_F(CardScreenTest, AnOverwriteAsksWithNoSelectedAndNoGoesBackToTheSlots) {
    // Written through the service before the flow opens, so that the flow's card check already
    // finds slot 1 taken.
    ServiceSave(1, Image());
    Open("SaveGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCSelectFile"));
    MCSelectFileScreen* list = Screen<MCSelectFileScreen>("MCSelectFile");
    ASSERT_TRUE(list->buttons->SetSelection(1));
    Press(PAD_BUTTON_A);
    ASSERT_EQ(TopId(), "MCAction");
    MCActionScreen* action = Screen<MCActionScreen>("MCAction");
    // Ten idle frames show that the question waits for an answer and does not start the write by
    // itself.
    for (int i = 0; i < 10; i++) {
        Step();
    }
    EXPECT_EQ(action->state, MCActionScreen::STATE_ASKING);
    EXPECT_EQ(action->message->stringId, 93);
    // With No preselected, a second press of A declines and the old save stays; overwriting takes
    // a deliberate move to button 0.
    EXPECT_EQ(action->buttons->GetSelection(), 1) << "No";
    EXPECT_EQ(action->firstButtonText->stringId, 44);
    EXPECT_EQ(action->secondButtonText->stringId, 45);
    Press(PAD_BUTTON_A);
    ASSERT_TRUE(RunUntilScreen("MCSelectFile", 5));
    // -1 stands for no slot chosen, so declining leaves no stale choice behind.
    EXPECT_EQ(MemoryCardScreen::selectedFile, -1);
}

TEST_F(CardScreenTest, AFullCardWithoutSavesAsksForRoomAndAnEmptySlotOnAFullCardToo) {
    CARDTestCard none;
    none.blocks = 0;
    Insert(none);
    Open("SaveGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCQuery"));
    EXPECT_EQ(MCQueryScreen::query, 6);
    EXPECT_EQ(Screen<MCQueryScreen>("MCQuery")->message->stringId, 88);
    Press(PAD_BUTTON_B);
    EXPECT_EQ(TopId(), "Main") << "one card: back leaves the flow";

    // Room for exactly one save, taken by slot 0: slot 1 has none.
    CARDTestCard one;
    one.blocks = MemoryCard_GetSaveGameBlockSize();
    Insert(one);
    // Has to follow the insertion, so that the save lands on the small card and uses up its
    // blocks.
    ServiceSave(0, Image());
    Open("SaveGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCSelectFile")) << "a card with saves lists its slots even when full";
    ASSERT_TRUE(Screen<MCSelectFileScreen>("MCSelectFile")->buttons->SetSelection(1));
    Press(PAD_BUTTON_A);
    ASSERT_EQ(TopId(), "MCQuery");
    // A different text from the one for the whole card above: here the card passed its check, and
    // it is the chosen empty slot that lacks room.
    EXPECT_EQ(Screen<MCQueryScreen>("MCQuery")->message->stringId, 89);
    Press(PAD_BUTTON_B);
    EXPECT_EQ(TopId(), "MCSelectFile") << "back to the slots";

    // Over slot 0 the service deletes the old save and writes in place.
    GetGameData()->header.opalCount = 4321;
    // The record now differs from the save in slot 0, so the comparison at the end can succeed
    // only if the new image was written.
    ASSERT_TRUE(Screen<MCSelectFileScreen>("MCSelectFile")->buttons->SetSelection(0));
    Press(PAD_BUTTON_A);
    ASSERT_EQ(TopId(), "MCAction");
    ASSERT_TRUE(Screen<MCActionScreen>("MCAction")->buttons->SetSelection(0));
    Press(PAD_BUTTON_A);
    ASSERT_TRUE(RunUntilScreen("AutosaveWarning"));
    EXPECT_EQ(LoadFromCard(0), Image());
    // The game record is shared by the tests, so the changed count is put back.
    GetGameData()->header.opalCount = 0;
}

TEST_F(CardScreenTest, APowerCutBeforeTheRenameLeavesTheOldSaveLoadableAndListed) {
    // Kept before the count changes, so that the old and the new image differ and the one found on
    // the card can be identified.
    const std::vector<u8> old = Image();
    ServiceSave(0, old);
    GetGameData()->header.opalCount = 99;
    Open("SaveGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCSelectFile"));
    Press(PAD_BUTTON_A);
    ASSERT_TRUE(Screen<MCActionScreen>("MCAction")->buttons->SetSelection(0));
    // Armed after the first save and just before the confirming press, so that the cut hits this
    // write and not the one that set up the slot.
    CARDTest_PowerCutNextWrite(0);
    Press(PAD_BUTTON_A);
    // 300 frames are five seconds, well beyond the 200 in which a successful save has left this
    // screen.
    for (int i = 0; i < 300; i++) {
        Step();
    }
    EXPECT_EQ(TopId(), "MCAction") << "the write never completes";
    // Switched on again: the card comes back with the old save.
    PauseMenu_Deinit();
    // The restart goes from the bottom up: the card's folder, the card service, the game's module
    // on top of it, and the menu last. The menu was taken down first, so screens are looked up
    // afresh below.
    ASSERT_TRUE(CARDTest_SetFolder(0, dirA.c_str()));
    QEMemoryCard_InitModule();
    MemoryCard_InitModule();
    PauseMenu_Init();
    GetGameData()->header.opalCount = 0;
    EXPECT_EQ(LoadFromCard(0), old);
    Open("LoadGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCSelectFile"));
    MCSelectFileScreen* list = Screen<MCSelectFileScreen>("MCSelectFile");
    // When loading, a slot's button is enabled if it holds a save, so this shows that the card
    // check listed the old one.
    EXPECT_TRUE(list->buttons->GetChild(0)->bEnabled);
    EXPECT_FALSE(list->noFiles->bVisible);
    MCFileInfo* first = ui_cast<MCFileInfo*>(list->fileInfo->GetChild(0));
    EXPECT_FALSE(first->message->bVisible) << "the old save's summary";
}

TEST_F(CardScreenTest, ALoadAppliesOnlyAnImageOfTheDataLengthAndSetsTheTarget) {
    std::vector<u8> saved = Image();
    GetGameData()->header.opalCount = 777;
    ServiceSave(0, Image());
    // One byte too long is enough to be refused. Slot 0 gets the proper length with a count of
    // 777, and the record is then set to 5, so the count alone tells whether a load was applied.
    std::vector<u8> longer = Image();
    longer.push_back(0);
    ServiceSave(1, longer);
    GetGameData()->header.opalCount = 5;
    Open("LoadGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCSelectFile"));
    MCSelectFileScreen* list = Screen<MCSelectFileScreen>("MCSelectFile");
    EXPECT_FALSE(list->buttons->GetChild(2)->bEnabled) << "no save in slot 2";
    ASSERT_TRUE(list->buttons->SetSelection(1));
    Press(PAD_BUTTON_A);
    ASSERT_EQ(TopId(), "MCAction");
    MCActionScreen* action = Screen<MCActionScreen>("MCAction");
    for (int i = 0; i < 400 && action->state != MCActionScreen::STATE_FAILED; i++) {
        Step();
    }
    EXPECT_EQ(action->state, MCActionScreen::STATE_FAILED);
    EXPECT_EQ(action->message->stringId, 101);
    EXPECT_EQ(GetGameData()->header.opalCount, 5) << "the record unchanged";
    // A refused load sets no autosave target either; that happens with the successful load further
    // down.
    EXPECT_EQ(Autosave_GetCard(), nullptr);
    Press(PAD_BUTTON_B);
    ASSERT_EQ(TopId(), "MCSelectFile");
    ASSERT_TRUE(list->buttons->SetSelection(0));
    Press(PAD_BUTTON_A);
    ASSERT_TRUE(RunUntilScreen("AutosaveWarning"));
    EXPECT_EQ(GetGameData()->header.opalCount, 777);
    EXPECT_EQ(Autosave_GetFile(), 0);
    EXPECT_EQ(((UIText*)Screen<UIScreen>("AutosaveWarning")->FindChild("Success"))->stringId,
              AutosaveWarningScreen::STRING_LOADED);
    GetGameData()->header.opalCount = 0;
}

TEST_F(CardScreenTest, TryAgainReadsTheCardAgainAndAFormatWithoutRoomIsReadAtMostTwice) {
    CARDTestCard foreign;
    foreign.bForeignEncoding = true;
    // Without any blocks the card lacks room even after formatting, which is what would keep the
    // flow reading it again.
    foreign.blocks = 0;
    Insert(foreign);
    Open("SaveGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCAction"));
    MCActionScreen* action = Screen<MCActionScreen>("MCAction");
    EXPECT_EQ(MCActionScreen::action, MCActionScreen::ACTION_FORMAT);
    EXPECT_EQ(action->buttons->GetSelection(), 0) << "try again first";
    EXPECT_EQ(action->secondButtonText->stringId, 67);
    Press(PAD_BUTTON_A); // try again: read and examined again, the same offer
    EXPECT_EQ(action->state, MCActionScreen::STATE_REREAD);
    // Formatting has not happened yet, so the second reading finds the same foreign encoding and
    // must return to the same question.
    for (int i = 0; i < 20 && action->state != MCActionScreen::STATE_ASKING; i++) {
        Step();
    }
    EXPECT_EQ(TopId(), "MCAction");
    EXPECT_EQ(action->state, MCActionScreen::STATE_ASKING);
    ASSERT_TRUE(action->buttons->SetSelection(1));
    Press(PAD_BUTTON_A);
    ASSERT_TRUE(RunUntilScreen("MCSelectFile")) << "formatted, the card still has no room: the flow goes on";
    // The card gains no room however often it is read. It is the limit on the count that lets the
    // flow go on to the slots.
    EXPECT_EQ(action->rereads, MCActionScreen::MAX_REREADS);
}

TEST_F(CardScreenTest, APulledCardSendsTheFlowBackAndForgetsTheAutosaveTarget) {
    Open("SaveGameEntry");
    ASSERT_TRUE(RunUntilScreen("MCSelectFile"));
    // An empty time stamp will do, since the target is there only to be seen forgotten.
    Autosave_SetTarget(CardA(), 0, TimerInfo{});
    CARDTest_Remove(0);
    ASSERT_TRUE(RunUntilScreen("AutosaveCardRemoved", 30));
    EXPECT_EQ(Autosave_GetCard(), nullptr);
    // The pulled card stays selected although the autosave has dropped it as its target.
    EXPECT_EQ(MemoryCardScreen::selectedCard, CardA());
    // Without a card the list says so; Y leaves the flow.
    PauseMenu_GetSystem()->PopScreen();
    ASSERT_TRUE(RunUntilScreen("MCSelectCard", 5));
    for (int i = 0; i < 10; i++) {
        Step();
    }
    MCSelectCardScreen* cards = Screen<MCSelectCardScreen>("MCSelectCard");
    EXPECT_EQ(cards->state, MCSelectCardScreen::STATE_CHOOSING);
    EXPECT_TRUE(cards->noCardText->bVisible);
    Press(PAD_BUTTON_Y);
    EXPECT_EQ(TopId(), "Main");
}

TEST_F(CardScreenTest, WithTwoCardsTheListShowsAndTheChosenCardIsRead) {
    // The folder must exist for as long as the second card uses it, so the card is detached at the
    // end of the test, before this object is destroyed.
    TestFolder second;
    ASSERT_TRUE(CARDTest_SetFolder(1, second.File("b").c_str()));
    Open("SaveGameEntry");
    // With a single card the flow would go on to the slots by itself; with two it has to stop at
    // the list, and these frames give it time to settle there.
    for (int i = 0; i < 10; i++) {
        Step();
    }
    ASSERT_EQ(TopId(), "MCSelectCard");
    MCSelectCardScreen* cards = Screen<MCSelectCardScreen>("MCSelectCard");
    EXPECT_EQ(cards->state, MCSelectCardScreen::STATE_CHOOSING);
    EXPECT_TRUE(cards->buttons->bVisible);
    EXPECT_TRUE(cards->buttons->GetChild(1)->bEnabled);
    ASSERT_TRUE(cards->buttons->SetSelection(1));
    Press(PAD_BUTTON_A);
    ASSERT_TRUE(RunUntilScreen("MCSelectFile"));
    EXPECT_EQ(MemoryCardScreen::selectedCard, PXMemoryCard::GetCard(1));
    Press(PAD_BUTTON_B);
    EXPECT_EQ(TopId(), "MCSelectCard") << "two cards: back to the card list";
    CARDTest_SetFolder(1, nullptr);
}

namespace {

// Compares the screens themselves, so it holds whichever screen follows and the callers need not
// name it.
bool LoadCheckLeft() {
    UISystem* s = PauseMenu_GetSystem();
    return s->GetCurrentScreen() != ui_cast<UIScreen*>(s->FindChild("LoadCheck"));
}

} // namespace

TEST_F(CardScreenTest, TheFrontEndWarnsOnlyWhenNoCardPresentCanTakeANewSave) {
    Open("LoadCheck");
    Step();
    ASSERT_EQ(TopId(), "LoadCheck");
    MCLoadCheckScreen* check = Screen<MCLoadCheckScreen>("LoadCheck");
    ASSERT_TRUE(RunUntil(LoadCheckLeft, 100)) << "a usable card: on at once";
    EXPECT_FALSE(check->message->bVisible);

    // Formatted, without the game's data, without room: the warning.
    PXMemoryCard* a = CardA();
    // The check fills in the card's fields, so the edits below have to come after it or they would
    // be overwritten.
    CheckCardA();
    a->bHasGameFile = 0;
    // One block short of a save. Together with the missing game data this leaves no way to store a
    // new one, and there is no second card to fall back on.
    a->freeBlocks = MemoryCard_GetSaveGameBlockSize() - 1;
    ASSERT_EQ(TopId(), "Main");
    PauseMenu_GetSystem()->PushScreen("LoadCheck");
    Step();
    ASSERT_EQ(TopId(), "LoadCheck");
    for (int i = 0; i < 20 && check->state != MCLoadCheckScreen::STATE_WARNING; i++) {
        Step();
    }
    EXPECT_EQ(check->state, MCLoadCheckScreen::STATE_WARNING);
    EXPECT_TRUE(check->message->bVisible);
    EXPECT_EQ(check->buttons->GetSelection(), 1) << "check again";
    for (int i = 0; i < 30; i++) { // the card is read again meanwhile; A waits for it
        Step();
    }
    EXPECT_EQ(check->state, MCLoadCheckScreen::STATE_WARNING);
    // Button 1 checks again and is preselected; button 0 goes on without saving and has to be
    // chosen.
    ASSERT_TRUE(check->buttons->SetSelection(0));
    Press(PAD_BUTTON_A);
    EXPECT_TRUE(RunUntil(LoadCheckLeft, 10)) << "go on without a save";
}

TEST_F(CardScreenTest, TwoActionScreensShareTheCopyBufferUntilTheLastLetsGo) {
    // The pause menu's action screen holds it already.
    ASSERT_EQ(MCActionScreen::bufferUsers, 1);
    u8* shared = MCActionScreen::pGameDataCopy;
    ASSERT_TRUE(shared);
    // Created through the descriptor, so it must also be destroyed through it below.
    MCActionScreen* second = (MCActionScreen*)MCActionScreen::descriptor.CreateInstance();
    second->LoadResources();
    // The second call must not count again: the screen lets go once, and a count of 3 would never
    // return to 0, keeping the buffer alive after its last user.
    second->LoadResources(); // once per screen however often it is asked
    EXPECT_EQ(MCActionScreen::bufferUsers, 2);
    EXPECT_EQ(MCActionScreen::pGameDataCopy, shared);
    // The count goes from 2 to 1, so pointer and size stay valid for the pause menu's screen.
    // Taking the menu down brings it to 0 and releases the buffer.
    second->FreeResources();
    EXPECT_EQ(MCActionScreen::pGameDataCopy, shared) << "still the pause menu's";
    EXPECT_EQ(MCActionScreen::gameDataSize, GetGameData()->GetGameDataSize());
    MCActionScreen::descriptor.DestroyInstance(second);
    PauseMenu_Deinit();
    EXPECT_EQ(MCActionScreen::bufferUsers, 0);
    EXPECT_EQ(MCActionScreen::pGameDataCopy, nullptr);
    // Builds the menu again, so that the test ends with it in place as it was at the start.
    PauseMenu_Init();
}
