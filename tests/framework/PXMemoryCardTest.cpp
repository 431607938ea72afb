// The card operation machine over the engine's card service and the card
// stand-in: full checks of good and faulty cards, clean-up of damaged saves,
// saves and loads, a card pulled during a save, and the refusal to start
// while the service is busy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/QEMemoryCard.h"
#include "framework/PXMemoryCard.h"
#include "platform/card.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

// Bytes climb by 3 and wrap at 256, so seed 7 starts 7, 10, 13. As 3 is odd, the pattern repeats
// only after 256 bytes, and two different seeds differ at every position, so a mixed-up or shifted
// save can't pass for another.
std::vector<u8> Data(int size, u8 seed) {
    std::vector<u8> d((size_t)size);
    for (int i = 0; i < size; i++) {
        d[(size_t)i] = (u8)(seed + i * 3);
    }
    return d;
}

class PXMemoryCardTest : public testing::Test {
protected:
    // The card goes into slot 0 before the service and the operation machine are initialised, and
    // the machine comes after the service it drives. The record is fetched last, once the machine
    // exists.
    void SetUp() override {
        TestPlatform_Start();
        CARDTest_Reset();
        CARDTest_SetLatency(1);
        dir = folder.File("a");
        Insert(CARDTestCard{});
        QEMemoryCard_InitModule();
        QEMemoryCard_SetAppInfo("game", "QE Test Game", nullptr);
        PXMemoryCard::InitModule();
        card = PXMemoryCard::GetCard(0);
    }
    void TearDown() override {
        CARDTest_Reset();
        CARDTest_SetFolder(0, nullptr);
        CARDTest_SetFolder(1, nullptr);
    }
    void Insert(const CARDTestCard& c) {
        // This ASSERT leaves only Insert, not the test that called it. Each card put in is backed
        // by the same host folder.
        ASSERT_TRUE(CARDTest_SetFolder(0, dir.c_str()));
        CARDTest_SetCard(0, c);
    }
    // A save written straight through the service, as an earlier run left it.
    void ServiceSave(int file, const std::vector<u8>& data) {
        // Goes round PXMemoryCard, so its records don't learn of the save until the next check.
        // The service works on the caller's bytes, and waiting here until it is idle keeps them
        // alive long enough.
        QEMemoryCard_Save(0, file, (void*)data.data(), (int)data.size(), nullptr, nullptr);
        // The bound turns a service that never finishes into a failed status check instead of a
        // hang.
        for (int i = 0; i < 2000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
            QEMemoryCard_Update();
        }
        ASSERT_EQ(QEMemoryCard_GetStatus(0), QEMC_STATUS_OK);
    }
    // Runs the operation as a screen would, a frame at a time: the engine's
    // service, then the poll. The states seen after each poll, without
    // repeats; onState runs once as each state is first seen.
    std::vector<int> Run(void (*onState)(int state) = nullptr) {
        // Starts with the state that SetState or a save or load has already set, so a result lists
        // the starting state even when the first poll leaves it. onState is not called for that
        // one.
        std::vector<int> seen = {PXMemoryCard::state};
        for (int frame = 0; frame < 4000; frame++) {
            QEMemoryCard_Update();
            bool bGoing = PXMemoryCard::Update();
            // Comes before the test of bGoing, so the final state, PXMC_IDLE or PXMC_ERROR, is
            // recorded too.
            if (seen.back() != PXMemoryCard::state) {
                seen.push_back(PXMemoryCard::state);
                if (onState) {
                    // A plain function pointer: lambdas passed in can't capture and have to reach
                    // their values through statics.
                    onState(PXMemoryCard::state);
                }
            }
            if (!bGoing) {
                break;
            }
        }
        return seen;
    }
    std::vector<int> Check() {
        // EXPECT, because ASSERT can't be used in a function that returns a value. If the start is
        // refused, Run still goes ahead and returns the states it finds.
        EXPECT_TRUE(card->SetState(PXMC_CHECKCARD));
        return Run();
    }
    bool HostHas(const char* name) {
        struct stat st;
        // Asks the host's file system directly, so the answer doesn't depend on the records under
        // test.
        return stat((dir + "/" + name).c_str(), &st) == 0;
    }
    TestFolder folder;
    std::string dir;
    PXMemoryCard* card = nullptr;
};

} // namespace

TEST_F(PXMemoryCardTest, AGoodCardIsCheckedThroughToItsFiles) {
    // Files 0 and 2 leave a gap at 1, so a count of 2 can't be mistaken for the highest file
    // number.
    ServiceSave(0, Data(300, 1));
    ServiceSave(2, Data(500, 2));
    EXPECT_EQ(PXMemoryCard::GetNextCard(), nullptr) << "no operation yet";
    EXPECT_EQ(PXMemoryCard::GetFirstAvailable(), nullptr);

    ASSERT_TRUE(card->SetState(PXMC_ISATTACHED));
    EXPECT_EQ(Run(), (std::vector<int>{PXMC_ISATTACHED, PXMC_IDLE}));
    EXPECT_EQ(card->bPresent, 1);
    EXPECT_EQ(card->bUnchecked, 1) << "a newly found card is unchecked";
    EXPECT_EQ(PXMemoryCard::numCardsPresent, 1);
    EXPECT_EQ(PXMemoryCard::GetFirstAvailable(), card);
    // Steps to the record after the current card whether or not a card is in that slot; slot 1 is
    // empty here.
    EXPECT_EQ(PXMemoryCard::GetNextCard(), PXMemoryCard::GetCard(1));

    // PXMC_ISATTACHED settles only presence; the check moves on by itself through preparation to
    // the directory, and the fields below are filled along the way.
    EXPECT_EQ(Check(), (std::vector<int>{PXMC_CHECKCARD, PXMC_CHECKISPREPARED, PXMC_CHECKFILESEXIST, PXMC_IDLE}));
    EXPECT_EQ(card->bUnchecked, 0);
    EXPECT_EQ(card->bFormatted, 1);
    EXPECT_EQ(card->bHasGameFile, 1);
    EXPECT_EQ(card->numFiles, 2);
    EXPECT_EQ(card->files[0].exists, 1);
    EXPECT_EQ(card->files[1].exists, 0);
    EXPECT_EQ(card->files[2].exists, 1);
    EXPECT_EQ(card->files[2].length, 500);
    EXPECT_EQ(card->freeBlocks, 57);
    EXPECT_EQ(card->bIOError + card->bDamaged + card->bWrongDevice + card->bBadSectorSize, 0);
    EXPECT_FALSE(PXMemoryCard::WasErrorDuringLast());

    // Asked again, a known card keeps what was found.
    ASSERT_TRUE(card->SetState(PXMC_ISATTACHED));
    Run();
    EXPECT_EQ(card->bUnchecked, 0);
    EXPECT_EQ(card->numFiles, 2);
    EXPECT_EQ(PXMemoryCard::numCardsPresent, 1);

    // Slot B is empty: its check ends at once with no card.
    PXMemoryCard* b = PXMemoryCard::GetCard(1);
    ASSERT_TRUE(b->SetState(PXMC_CHECKCARD));
    EXPECT_EQ(Run(), (std::vector<int>{PXMC_CHECKCARD, PXMC_IDLE}));
    EXPECT_EQ(b->bPresent, 0);
    // An empty slot B takes nothing off the count that slot A's card holds.
    EXPECT_EQ(PXMemoryCard::numCardsPresent, 1);
    EXPECT_EQ(PXMemoryCard::GetNextCard(), nullptr) << "after the last record";
    EXPECT_EQ(PXMemoryCard::GetCard(2), nullptr);
}

TEST_F(PXMemoryCardTest, FaultyCardsEndTheCheckWithTheirFlag) {
    struct Case {
        const char* name;
        CARDTestCard card;
        // CARD_OP_COUNT marks rows with no injected fault, where the card itself is at fault. The
        // other rows use a good card and make one operation fail.
        CARDOperation faultOp;
        s32 fault;
        std::vector<int> states;
        int damaged, ioError, wrongDevice, badSector, formatted, present;
    };
    CARDTestCard good, broken, other, sectors, foreign;
    broken.bBroken = true;
    other.bIsCard = false;
    sectors.sectorSize = 4096;
    foreign.bForeignEncoding = true;
    const std::vector<int> ended = {PXMC_CHECKCARD, PXMC_IDLE};
    const Case cases[] = {
        {"damaged", broken, CARD_OP_COUNT, 0, ended, 1, 0, 0, 0, 0, 1},
        {"wrong device", other, CARD_OP_COUNT, 0, ended, 0, 0, 1, 0, 0, 1},
        {"4096-byte sectors", sectors, CARD_OP_COUNT, 0, ended, 0, 0, 0, 1, 0, 1},
        {"foreign encoding", foreign, CARD_OP_COUNT, 0, ended, 0, 0, 0, 0, 0, 1},
        {"I/O error", good, CARD_OP_CHECK, CARD_RESULT_IOERROR, ended, 0, 1, 0, 0, 0, 1},
        {"mount fails", good, CARD_OP_MOUNT, CARD_RESULT_FATAL_ERROR, ended, 0, 1, 0, 0, 0, 1},
        {"no card", good, CARD_OP_PROBE, CARD_RESULT_NOCARD, ended, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Insert(c.card);
        // Set by hand so that the check has something to clear; every row ends before the game
        // file is looked for.
        card->bHasGameFile = 1; // from an earlier look at the slot
        if (c.faultOp != CARD_OP_COUNT) {
            CARDTest_InjectFault(0, c.faultOp, c.fault);
        }
        EXPECT_EQ(Check(), c.states);
        // Overwrites the row's injection with zeros so that it can't reach the next row. Rows
        // without a fault use CARD_OP_CHECK here, because CARD_OP_COUNT names no operation.
        CARDTest_InjectFault(0, c.faultOp == CARD_OP_COUNT ? CARD_OP_CHECK : c.faultOp, 0, 0);
        EXPECT_EQ(card->bDamaged, c.damaged);
        EXPECT_EQ(card->bIOError, c.ioError);
        EXPECT_EQ(card->bWrongDevice, c.wrongDevice);
        EXPECT_EQ(card->bBadSectorSize, c.badSector);
        EXPECT_EQ(card->bFormatted, c.formatted);
        EXPECT_EQ(card->bHasGameFile, 0);
        EXPECT_EQ(card->bPresent, c.present);
        EXPECT_EQ(card->bUnchecked, c.present ? 0 : 1) << "concluded, unless the card went away";
        EXPECT_EQ(PXMemoryCard::numCardsPresent, c.present);
        EXPECT_EQ(PXMemoryCard::state, PXMC_IDLE) << "checks end in 0";
    }
    // A format makes the damaged card usable.
    Insert(broken);
    ASSERT_TRUE(card->SetState(PXMC_FORMAT));
    EXPECT_EQ(Run(), (std::vector<int>{PXMC_FORMAT, PXMC_IDLE}));
    EXPECT_EQ(card->bFormatted, 1);
    EXPECT_EQ(Check().back(), PXMC_IDLE);
    EXPECT_EQ(card->bDamaged, 0);
    EXPECT_EQ(card->bHasGameFile, 1);
    // A format that fails is an error.
    CARDTest_InjectFault(0, CARD_OP_FORMAT, CARD_RESULT_IOERROR);
    ASSERT_TRUE(card->SetState(PXMC_FORMAT));
    // A check reports a bad card through its flags and ends in PXMC_IDLE, but a format that fails
    // ends in PXMC_ERROR.
    EXPECT_EQ(Run().back(), PXMC_ERROR);
    EXPECT_TRUE(PXMemoryCard::WasErrorDuringLast());
    EXPECT_EQ(card->bIOError, 1);
}

TEST_F(PXMemoryCardTest, AUsableCardThatIsNotPreparedReadsNoDirectory) {
    const struct {
        s32 fault;
        int damaged, ioError;
    } cases[] = {{CARD_RESULT_IOERROR, 0, 1}, {CARD_RESULT_BROKEN, 1, 0}, {CARD_RESULT_ENCODING, 1, 0}};
    // Static so that the lambda below can read it without a capture.
    static s32 sFault;
    for (const auto& c : cases) {
        sFault = c.fault;
        ASSERT_TRUE(card->SetState(PXMC_CHECKCARD));
        // The prepared check's own file-system check fails.
        std::vector<int> states = Run([](int state) {
            if (state == PXMC_CHECKISPREPARED) {
                // Injected only on entering this state. Any earlier and the fault would hit
                // PXMC_CHECKCARD's own check and end the run there, as the I/O error row of the
                // faulty cards does. The callback runs after the poll and before the service's
                // next update.
                CARDTest_InjectFault(0, CARD_OP_CHECK, sFault);
            }
        });
        EXPECT_EQ(states, (std::vector<int>{PXMC_CHECKCARD, PXMC_CHECKISPREPARED, PXMC_IDLE})) << c.fault;
        // Formatted was settled by the first state and stays; only the later finding goes into the
        // damaged or I/O flag.
        EXPECT_EQ(card->bFormatted, 1);
        EXPECT_EQ(card->bHasGameFile, 0);
        EXPECT_EQ(card->bDamaged, c.damaged);
        EXPECT_EQ(card->bIOError, c.ioError);
        EXPECT_EQ(card->bUnchecked, 0);
    }
}

TEST_F(PXMemoryCardTest, DamagedSavesAreDeletedInOrder) {
    for (int f = 0; f < 3; f++) {
        ServiceSave(f, Data(400, (u8)f));
    }
    ASSERT_TRUE(CARDTest_FlipBit(0, "Data0", 3000));
    ASSERT_TRUE(CARDTest_FlipBit(0, "Data2", 3000));
    Check();
    ASSERT_EQ(card->numFiles, 3);
    // Packs three flags into one number, 1, 2 and 4 for files 0, 1 and 2; 5 means that 0 and 2 are
    // damaged and 1 is not.
    ASSERT_EQ(card->files[0].corrupt + card->files[1].corrupt * 2 + card->files[2].corrupt * 4, 1 + 4);

    static std::vector<int> sDeleted;
    sDeleted.clear();
    ASSERT_TRUE(card->SetState(PXMC_DELETECORRUPTED));
    // SetState has already picked the first file, so it is noted before the loop, which only sees
    // changes. The qualified name reaches the module's array, as plain card is the fixture's
    // pointer.
    sDeleted.push_back(PXMemoryCard::card[0].fileIndex);
    for (int frame = 0; frame < 4000; frame++) {
        QEMemoryCard_Update();
        int before = card->fileIndex;
        bool bGoing = PXMemoryCard::Update();
        // Run records only states, and one state covers all the deletes, so this loop watches the
        // file index instead. The final drop to -1 is no file and is left out.
        if (card->fileIndex != before && card->fileIndex >= 0) {
            sDeleted.push_back(card->fileIndex);
        }
        if (!bGoing) {
            break;
        }
    }
    EXPECT_EQ(sDeleted, (std::vector<int>{0, 2}));
    EXPECT_EQ(PXMemoryCard::state, PXMC_IDLE);
    EXPECT_EQ(card->fileIndex, -1);
    // Unlike a save, the clean-up leaves the count up to date without another directory read.
    EXPECT_EQ(card->numFiles, 1);
    EXPECT_FALSE(HostHas("Data0"));
    EXPECT_TRUE(HostHas("Data1"));
    EXPECT_FALSE(HostHas("Data2"));
    EXPECT_EQ(card->files[0].exists + card->files[2].exists, 0);

    // A delete that fails is an error, and the next clean-up starts again
    // from the first file, the failed one included.
    ServiceSave(0, Data(400, 9));
    ASSERT_TRUE(CARDTest_FlipBit(0, "Data0", 3000));
    Check();
    ASSERT_EQ(card->files[0].corrupt, 1);
    CARDTest_InjectFault(0, CARD_OP_DELETE, CARD_RESULT_IOERROR);
    ASSERT_TRUE(card->SetState(PXMC_DELETECORRUPTED));
    EXPECT_EQ(Run().back(), PXMC_ERROR);
    EXPECT_TRUE(HostHas("Data0"));
    EXPECT_EQ(card->fileIndex, -1);
    ASSERT_TRUE(card->SetState(PXMC_DELETECORRUPTED));
    // Succeeds with nothing reset in between, so the injected fault spoils one delete only.
    EXPECT_EQ(Run().back(), PXMC_IDLE);
    EXPECT_FALSE(HostHas("Data0"));
}

TEST_F(PXMemoryCardTest, SavesAndLoadsRoundTripAndRefuseOtherFiles) {
    Check();
    std::vector<u8> save = Data(1200, 7);
    // Only starts the save; the buffer has to stay alive and unchanged until Run has finished it.
    ASSERT_TRUE(card->SaveData(1, save.data(), (int)save.size(), "Level 2"));
    EXPECT_EQ(card->fileIndex, 1);
    EXPECT_EQ(Run(), (std::vector<int>{PXMC_SAVEDATA, PXMC_IDLE}));
    EXPECT_EQ(card->fileIndex, -1);
    EXPECT_EQ(card->files[1].exists, 1);
    EXPECT_GE(card->files[1].time.year, 2000) << "the stamp the card recorded";
    // The file's own entry is updated by the save, but the count isn't: exists is 1 while numFiles
    // is still 0.
    EXPECT_EQ(card->numFiles, 0) << "brought up to date by the next directory read";
    Check();
    EXPECT_EQ(card->numFiles, 1);

    // Zero-filled, so a load that ends well without delivering data fails the comparison.
    std::vector<u8> back(1200, 0);
    ASSERT_TRUE(card->LoadData(1, back.data(), (int)back.size()));
    EXPECT_EQ(Run(), (std::vector<int>{PXMC_LOADDATA, PXMC_IDLE}));
    EXPECT_EQ(back, save);
    EXPECT_EQ(card->fileIndex, -1);
    // A missing save doesn't refuse the start; it shows up while the operation runs and ends it in
    // PXMC_ERROR.
    ASSERT_TRUE(card->LoadData(2, back.data(), (int)back.size()));
    EXPECT_EQ(Run().back(), PXMC_ERROR) << "no such save";
    EXPECT_EQ(card->fileIndex, -1);

    // Only the game's three files.
    for (int file : {-1, 3, 13}) {
        EXPECT_FALSE(card->SaveData(file, save.data(), (int)save.size(), nullptr)) << file;
        EXPECT_FALSE(card->LoadData(file, back.data(), (int)back.size())) << file;
        EXPECT_EQ(card->GetFile(file), nullptr) << file;
    }
    EXPECT_EQ(card->GetFile(2), &card->files[2]);
    EXPECT_EQ(PXMemoryCard::state, PXMC_ERROR) << "refusals start nothing";

    // Saving over a damaged save clears its damaged mark, so a clean-up
    // before the next directory read cannot delete the new save.
    ASSERT_TRUE(CARDTest_FlipBit(0, "Data1", 3000));
    Check();
    ASSERT_EQ(card->files[1].corrupt, 1);
    ASSERT_TRUE(card->SaveData(1, save.data(), (int)save.size(), nullptr));
    EXPECT_EQ(Run().back(), PXMC_IDLE);
    EXPECT_EQ(card->files[1].corrupt, 0);
    // Accepted although no file is marked as damaged.
    ASSERT_TRUE(card->SetState(PXMC_DELETECORRUPTED));
    Run();
    EXPECT_TRUE(HostHas("Data1"));
}

TEST_F(PXMemoryCardTest, ACardPulledDuringASaveResetsTheRecord) {
    std::vector<u8> old = Data(800, 3);
    ServiceSave(0, old);
    Check();
    ASSERT_EQ(PXMemoryCard::numCardsPresent, 1);
    std::vector<u8> fresh = Data(900, 4);
    ASSERT_TRUE(card->SaveData(0, fresh.data(), (int)fresh.size(), nullptr));
    // Carries the save part of the way. The ASSERT proves that it is still running, so the pull
    // below lands inside it; a save that finished sooner would fail here instead of testing
    // nothing.
    for (int i = 0; i < 12; i++) {
        QEMemoryCard_Update();
        ASSERT_TRUE(PXMemoryCard::Update()) << "busy: the operation goes on";
    }
    CARDTest_Remove(0);
    EXPECT_EQ(Run().back(), PXMC_ERROR);
    EXPECT_EQ(card->bPresent, 0);
    EXPECT_EQ(card->bUnchecked, 1);
    EXPECT_EQ(card->numFiles, 0);
    EXPECT_EQ(card->fileIndex, -1);
    EXPECT_EQ(PXMemoryCard::numCardsPresent, 0);
    EXPECT_FALSE(PXMemoryCard::Update()) << "nothing runs any more";

    CARDTest_Insert(0);
    std::vector<u8> back(800, 0);
    // Loads without a check first: the record still says that no card is present, and that doesn't
    // stop the start.
    ASSERT_TRUE(card->LoadData(0, back.data(), (int)back.size()));
    EXPECT_EQ(Run().back(), PXMC_IDLE);
    EXPECT_EQ(back, old) << "the old save survived";
}

TEST_F(PXMemoryCardTest, ASaveWithoutRoomEndsInErrorAndKeepsTheOtherSaves) {
    CARDTestCard small;
    // The first save takes the only block, so the second has nowhere to go.
    small.blocks = 1;
    Insert(small);
    std::vector<u8> first = Data(500, 5);
    ServiceSave(0, first);
    Check();
    std::vector<u8> second = Data(500, 6);
    ASSERT_TRUE(card->SaveData(1, second.data(), (int)second.size(), nullptr));
    EXPECT_EQ(Run().back(), PXMC_ERROR);
    EXPECT_EQ(card->bIOError, 0) << "no room is not a card fault";
    EXPECT_EQ(card->files[1].exists, 0);
    std::vector<u8> back(500, 0);
    ASSERT_TRUE(card->LoadData(0, back.data(), (int)back.size()));
    EXPECT_EQ(Run().back(), PXMC_IDLE);
    EXPECT_EQ(back, first);
}

TEST_F(PXMemoryCardTest, NothingStartsWhileTheServiceIsBusy) {
    Check();
    std::vector<u8> save = Data(700, 8);
    ASSERT_TRUE(card->SaveData(2, save.data(), (int)save.size(), nullptr));
    ASSERT_EQ(QEMemoryCard_GetStatus(0), QEMC_STATUS_BUSY);
    PXMemoryCard* b = PXMemoryCard::GetCard(1);
    // Slot 1 is idle itself; the save on slot 0 is enough to refuse it, as one operation runs at a
    // time for both cards.
    EXPECT_FALSE(b->SetState(PXMC_CHECKCARD));
    EXPECT_FALSE(card->SetState(PXMC_FORMAT));
    // Asks for file 0 while file 2 is being saved, so writing the index before testing for busy
    // would show up in fileIndex below.
    EXPECT_FALSE(card->SaveData(0, save.data(), (int)save.size(), nullptr));
    std::vector<u8> back(700, 0);
    EXPECT_FALSE(card->LoadData(1, back.data(), (int)back.size()));
    EXPECT_EQ(PXMemoryCard::state, PXMC_SAVEDATA);
    EXPECT_EQ(PXMemoryCard::currentCard, card);
    EXPECT_EQ(card->fileIndex, 2);
    EXPECT_EQ(gCardTemplate.request, QEMC_REQUEST_SAVE) << "the running save was not overwritten";
    EXPECT_EQ(Run().back(), PXMC_IDLE);
    ASSERT_TRUE(card->LoadData(2, back.data(), (int)back.size()));
    EXPECT_EQ(Run().back(), PXMC_IDLE);
    EXPECT_EQ(back, save);
}

TEST_F(PXMemoryCardTest, TheDirectoryRequestFillsAllItsEntries) {
    // The service reads 14 files into the buffer; the game keeps 3.
    ServiceSave(1, Data(100, 1));
    ServiceSave(13, Data(100, 2));
    EXPECT_EQ(Check().back(), PXMC_IDLE);
    // The last of the 14 entries is filled, so the buffer needs room for all of them even though
    // only three are copied into the record.
    EXPECT_EQ(PXMemoryCard::tmpfileInfo[13].exists, 1);
    EXPECT_EQ(card->numFiles, 1) << "only files 0 to 2 count";
    EXPECT_EQ(card->files[1].exists, 1);

    // A directory request that fails shows no files, never the buffer's old
    // contents.
    ServiceSave(0, Data(100, 3));
    ASSERT_TRUE(card->SetState(PXMC_CHECKCARD));
    Run([](int state) {
        if (state == PXMC_CHECKFILESEXIST) {
            // Only the directory read fails. The check before it left file 1 in the buffer, and
            // the card holds files 0 and 1, so a count other than 0 would come from stale entries.
            CARDTest_InjectFault(0, CARD_OP_MOUNT, CARD_RESULT_FATAL_ERROR);
        }
    });
    EXPECT_EQ(PXMemoryCard::state, PXMC_IDLE);
    EXPECT_EQ(card->numFiles, 0);
}

TEST_F(PXMemoryCardTest, PrepareAndUpdateWithoutAnOperation) {
    EXPECT_FALSE(PXMemoryCard::Update()) << "no current card";
    ASSERT_TRUE(card->SetState(PXMC_PREPARE));
    bool bBusySeen = false;
    for (int frame = 0; frame < 100; frame++) {
        // The status is read before the poll and the service is updated after it, the reverse of
        // Run. This lets each poll's answer be compared with the status it saw: it goes on exactly
        // while the service is busy.
        bool bBusy = QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY;
        bool bGoing = PXMemoryCard::Update();
        EXPECT_EQ(bGoing, bBusy);
        bBusySeen |= bBusy;
        if (!bGoing) {
            break;
        }
        QEMemoryCard_Update();
    }
    EXPECT_TRUE(bBusySeen);
    EXPECT_EQ(PXMemoryCard::state, PXMC_IDLE);
    EXPECT_EQ(card->bHasGameFile, 1);
    EXPECT_FALSE(PXMemoryCard::Update()) << "ended";
    // A prepare without a card is an error like any other: the record stays.
    card->bPresent = 1;
    CARDTest_SetFolder(0, nullptr);
    ASSERT_TRUE(card->SetState(PXMC_PREPARE));
    EXPECT_EQ(Run().back(), PXMC_ERROR);
    EXPECT_EQ(card->bPresent, 1);
}
