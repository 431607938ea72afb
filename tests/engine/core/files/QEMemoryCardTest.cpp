// The memory-card service over the card stand-in: the save layout, the
// save/verify/load round trip, every status the service maps, and that a
// failed or interrupted save never loses the old one.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/QEEndian.h"
#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/QEString.h"
#include "platform/card.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

// The card file's bytes as the host holds them (after our 64-byte header).
std::vector<u8> HostFile(const std::string& dir, const char* name) {
    std::vector<u8> bytes;
    FILE* f = fopen((dir + "/" + name).c_str(), "rb");
    if (!f) {
        return bytes;
    }
    u8 buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    fclose(f);
    if (bytes.size() < 64) {
        return {};
    }
    // What remains is the content as the card shows it, so offsets in the result are offsets in
    // the save.
    return std::vector<u8>(bytes.begin() + 64, bytes.end());
}

// Any failure of stat counts as missing, and a folder counts as existing just as a file does.
bool HostExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A folder's mode binds root only without its file capabilities: while this
// lives, the calling thread (where the card calls run) meets folders as
// their owner does. Nothing for other users.
class WithoutRootOverride {
public:
    // Does nothing unless the effective user is root and the present capabilities can be read.
    // bReduced stays false then, and the destructor has nothing to put back.
    WithoutRootOverride() {
        if (geteuid() != 0 || syscall(SYS_capget, &mHeader, mSaved) != 0) {
            return;
        }
        // Version 3 capability sets are 64 bits wide, split over two structs, and these three
        // capabilities lie in the first. Only the effective set is cut: the permitted set keeps
        // them, and that is what lets the destructor raise them again.
        __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        bReduced = syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    ~WithoutRootOverride() {
        if (bReduced) {
            syscall(SYS_capset, &mHeader, mSaved);
        }
    }
    // False for root when its capabilities could not be put down (a
    // container that forbids it): modes then bind nothing.
    bool ModesBind() const { return bReduced || geteuid() != 0; }
    // A copy would put the capabilities back when it ends, while the first object is still meant
    // to hold them down.
    WithoutRootOverride(const WithoutRootOverride&) = delete;
    WithoutRootOverride& operator=(const WithoutRootOverride&) = delete;

private:
    // The 0 is the thread id and means the calling thread, so other threads keep their
    // capabilities.
    __user_cap_header_struct mHeader = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2] = {};
    bool bReduced = false;
};

// Byte i is seed + 7 * i, modulo 256: Data(300, 3) starts 3, 10, 17. Different seeds differ in
// every byte, so a mixture of two saves cannot pass for either.
std::vector<u8> Data(int size, u8 seed) {
    std::vector<u8> d((size_t)size);
    for (int i = 0; i < size; i++) {
        d[(size_t)i] = (u8)(seed + i * 7);
    }
    return d;
}

// Puts a card in slot 0, backed by a host folder, and starts the service on it. Requests only
// begin an operation; Run drives it with updates until the status is no longer busy. Tests change
// mDir and then call InsertCard and PowerOn again to get a new card.
class MemoryCardTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        CARDTest_SetLatency(1);
        // mDir has to be set before InsertCard, which hands it to the card, and the card is in its
        // slot before the service starts.
        mDir = FreshFolder("a");
        InsertCard(CARDTestCard{});
        PowerOn();
    }
    void TearDown() override {
        CARDTest_SetFolder(0, nullptr);
        // Some tests put the folder in slot 1 too, so both slots are emptied.
        CARDTest_SetFolder(1, nullptr);
    }
    // A card folder not used before in this test (the card makes it).
    std::string FreshFolder(const char* tag) { return mFolder.File(tag + std::to_string(mFreshFolders++)); }
    // The folder goes in first and then the card's properties. A failed assert here leaves only
    // this helper, and the test itself goes on.
    void InsertCard(const CARDTestCard& card) {
        ASSERT_TRUE(CARDTest_SetFolder(0, mDir.c_str()));
        CARDTest_SetCard(0, card);
    }
    // Start-up of the service, as after switching the console on.
    void PowerOn() {
        // The module is initialised before the template is filled in. iconData points into the
        // fixture and is not a copy, so mIcon has to live as long as saves are made.
        QEMemoryCard_InitModule();
        QEMemoryCard_SetAppInfo("game", "QE Test Game", nullptr);
        gCardTemplate.iconSize = QEMEMORYCARD_ICON_FRAME_SIZE;
        gCardTemplate.iconData = mIcon;
        gCardTemplate.iconFrameCount = 1;
        gCardTemplate.iconFormats[0] = CARD_STAT_ICON_RGB5A3;
        for (int i = 0; i < QEMEMORYCARD_ICON_FRAME_SIZE; i++) {
            // A pattern without long equal runs, so that the layout test can compare the icon
            // bytes found in the file.
            mIcon[i] = (u8)(i ^ 0x5A);
        }
    }
    // Runs the request to its end; the status.
    int Run(int maxUpdates = 2000) {
        // Stops when the request ends or the updates run out; in the second case the result is
        // still BUSY, which the power-cut test relies on. The status is asked for slot 0 even when
        // a test sent its request to slot 1.
        for (int i = 0; i < maxUpdates && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
            QEMemoryCard_Update();
        }
        return QEMemoryCard_GetStatus(0);
    }
    int Save(int file, const std::vector<u8>& data, const char* comment = nullptr, TimerInfo* time = nullptr) {
        // The service gets a pointer to the caller's bytes. Run is called before returning, so a
        // temporary vector passed in lives until the request has ended.
        QEMemoryCard_Save(0, file, (void*)data.data(), (int)data.size(), comment, time);
        return Run();
    }
    int Load(int file, std::vector<u8>* out, int size) {
        // The buffer is filled with 0xEE first, so a test can see which bytes the load did not
        // touch.
        out->assign((size_t)size, 0xEE);
        QEMemoryCard_Load(0, file, out->data(), size);
        return Run();
    }
    TestFolder mFolder;
    // Numbers the folders over the whole test, so the same tag never gives the same folder twice.
    int mFreshFolders = 0;
    std::string mDir;
    u8 mIcon[QEMEMORYCARD_ICON_FRAME_SIZE];
};

} // namespace

TEST_F(MemoryCardTest, SaveWritesTheLayoutAndTheStatusRecord) {
    // The fixed part in front of the data: 12 bytes of header, 128 of preview, 32 of title, 32 of
    // comment and 2048 of icon. The sums 140, 172, 204 and 2252 are the offsets checked below.
    EXPECT_EQ(QEMemoryCard_CalculateFileSize(), 2252);
    std::vector<u8> data = Data(300, 3);
    TimerInfo stamp = {};
    ASSERT_EQ(Save(0, data, nullptr, &stamp), QEMC_STATUS_OK);

    std::vector<u8> file = HostFile(mDir, "Data0");
    // 2252 + 300 = 2552 bytes are rounded up to one whole sector of 8192.
    ASSERT_EQ(file.size(), 8192u);
    // The header is three big-endian words: the data length, the offset of the data, and the
    // checksum.
    EXPECT_EQ(BE32(&file[0]), 300u);
    EXPECT_EQ(BE32(&file[4]), 2252u);
    u32 crc = BE32(&file[8]);
    // The checksum covers the whole file with its own field taken as 0, so the field has to be
    // cleared before the sum can be repeated.
    std::vector<u8> zeroed = file;
    StoreBE32(&zeroed[8], 0);
    EXPECT_EQ(crc, Crc_Calculate(zeroed.data(), (int)zeroed.size()));
    EXPECT_EQ(memcmp(&file[12], data.data(), 128), 0) << "preview";
    EXPECT_STREQ((const char*)&file[140], "QE Test Game");
    EXPECT_STREQ((const char*)&file[172], "Description") << "a null comment";
    EXPECT_EQ(memcmp(&file[204], mIcon, 2048), 0);
    EXPECT_EQ(memcmp(&file[2252], data.data(), 300), 0);
    // The rest of the sector is zero. It is part of the checksum, so leftovers from an earlier
    // save would show up here.
    for (size_t i = 2552; i < file.size(); i++) {
        ASSERT_EQ(file[i], 0) << i;
    }
    EXPECT_FALSE(HostExists(mDir + "/Data0.new")) << "the spare file was renamed";

    // The card's own record of the file has to point at the same title and icon offsets as the
    // layout above.
    CARDFileInfo fi;
    CARDStat st;
    ASSERT_EQ(CARDOpen(0, "Data0", &fi), CARD_RESULT_READY);
    ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    EXPECT_EQ(st.commentAddr, 140u);
    EXPECT_EQ(st.iconAddr, 204u);
    EXPECT_EQ(st.bannerFormat, 0);
    EXPECT_EQ(st.iconFormat, 2);
    EXPECT_EQ(st.iconSpeed, 3) << "speed 3 for the frame, 0 after it";
    OSCalendarTime ct;
    // The record keeps seconds; multiplying by the timer clock gives the ticks the calendar
    // function takes. The time handed back by Save must agree with it down to the minute.
    OSTicksToCalendarTime((OSTime)st.time * OS_TIMER_CLOCK, &ct);
    EXPECT_EQ(stamp.year, ct.year);
    EXPECT_EQ(stamp.month, ct.mon) << "month from 0";
    EXPECT_EQ(stamp.day, ct.mday);
    EXPECT_EQ(stamp.hours, ct.hour);
    EXPECT_EQ(stamp.minutes, ct.min);

    // A comment of 40 characters is cut to fit its field.
    ASSERT_EQ(Save(1, data, "0123456789012345678901234567890123456789"), QEMC_STATUS_OK);
    file = HostFile(mDir, "Data1");
    // 31 characters and a terminator fill the 32-byte field. Without a terminator strnlen would
    // give 32.
    EXPECT_EQ(strnlen((const char*)&file[172], 32), 31u);
}

TEST_F(MemoryCardTest, SavesLoadBackReplaceAndShowInTheDirectory) {
    std::vector<u8> a = Data(300, 1), b = Data(5000, 9);
    ASSERT_EQ(Save(0, a), QEMC_STATUS_OK);
    ASSERT_EQ(Save(3, b, "Level 4"), QEMC_STATUS_OK);

    std::vector<u8> out;
    ASSERT_EQ(Load(3, &out, 5000), QEMC_STATUS_OK);
    EXPECT_EQ(out, b);
    // A buffer larger than the save is accepted: 300 bytes arrive and the other 700 keep their
    // 0xEE.
    ASSERT_EQ(Load(0, &out, 1000), QEMC_STATUS_OK);
    EXPECT_EQ(memcmp(out.data(), a.data(), 300), 0);
    EXPECT_EQ(out[300], 0xEE) << "nothing written past the data";

    QEMemoryCardFileInfo dir[QEMEMORYCARD_FILES];
    // Filled with 0xAB, so that fields the service sets can be told from those it leaves.
    memset(dir, 0xAB, sizeof(dir));
    QEMemoryCard_GetDirInfo(0, dir);
    ASSERT_EQ(Run(), QEMC_STATUS_OK);
    for (int i = 0; i < QEMEMORYCARD_FILES; i++) {
        EXPECT_EQ(dir[i].exists, (i == 0 || i == 3) ? 1 : 0) << i;
        EXPECT_EQ(dir[i].corrupt, 0) << i;
    }
    EXPECT_EQ(dir[3].length, 5000);
    // 2252 + 5000 = 7252 bytes still fit in one sector of 8192.
    EXPECT_EQ(dir[3].blocks, 1);
    EXPECT_EQ(memcmp(dir[3].preview, b.data(), 128), 0);
    EXPECT_GE(dir[3].time.year, 2000);
    EXPECT_EQ(dir[5].length, 0);
    EXPECT_EQ(dir[5].preview[0], 0xAB) << "previews of missing files are left";

    // Saving over file 3 replaces it.
    std::vector<u8> c = Data(200, 77);
    ASSERT_EQ(Save(3, c), QEMC_STATUS_OK);
    // The new save is shorter than the one before. A load into exactly 200 bytes succeeds only if
    // the stored length was replaced as well.
    ASSERT_EQ(Load(3, &out, 200), QEMC_STATUS_OK);
    EXPECT_EQ(out, c);

    QEMemoryCard_Delete(0, 3);
    ASSERT_EQ(Run(), QEMC_STATUS_OK);
    // After the delete a load reports a missing file, which is a different status from a damaged
    // one.
    EXPECT_EQ(Load(3, &out, 200), QEMC_STATUS_NOFILE);
    QEMemoryCard_Delete(0, 3);
    EXPECT_EQ(Run(), QEMC_STATUS_OK) << "deleting a missing file is no error";
}

TEST_F(MemoryCardTest, DamagedTruncatedAndOversizedSavesAreRefused) {
    // Files 0 and 1 get the same data; only file 0 is damaged later, so file 1 shows that the
    // damage stays with its file.
    std::vector<u8> a = Data(3000, 5);
    ASSERT_EQ(Save(0, a), QEMC_STATUS_OK);
    ASSERT_EQ(Save(1, a), QEMC_STATUS_OK);
    std::vector<u8> out;

    // The caller's buffer is shorter than the stored data: nothing copied.
    EXPECT_EQ(Load(0, &out, 2999), QEMC_STATUS_CORRUPT);
    for (u8 v : out) {
        ASSERT_EQ(v, 0xEE);
    }

    // One flipped bit.
    ASSERT_TRUE(CARDTest_FlipBit(0, "Data0", 5000));
    // The buffer is long enough this time, so the refusal comes from the content and not from the
    // size.
    EXPECT_EQ(Load(0, &out, 3000), QEMC_STATUS_CORRUPT);

    // A file longer than the transfer buffer (6 sectors).
    CARDFileInfo fi;
    // Made through the card functions directly, because the service does not write a save of this
    // length: six sectors are 49152 bytes and its buffer takes five, 40960.
    ASSERT_EQ(CARDCreateAsync(0, "Data2", 6 * 8192, &fi, nullptr), CARD_RESULT_READY);
    // No service request is under way, so the card's own result is polled until the create is
    // done.
    while (CARDGetResultCode(0) == CARD_RESULT_BUSY) {
    }
    EXPECT_EQ(Load(2, &out, 3000), QEMC_STATUS_CORRUPT);

    QEMemoryCardFileInfo dir[QEMEMORYCARD_FILES];
    QEMemoryCard_GetDirInfo(0, dir);
    // Damaged files do not fail the directory request; each is listed as existing and corrupt.
    ASSERT_EQ(Run(), QEMC_STATUS_OK);
    EXPECT_EQ(dir[0].exists, 1);
    EXPECT_EQ(dir[0].corrupt, 1);
    EXPECT_EQ(dir[1].corrupt, 0);
    EXPECT_EQ(dir[2].exists, 1);
    EXPECT_EQ(dir[2].corrupt, 1);

    // A save that does not fit the transfer buffer is refused before the card.
    EXPECT_EQ(Save(4, Data(40960 - 2252 + 1, 0)), QEMC_STATUS_FATAL);
    // One byte too many: 2252 + 38709 = 40961, against a limit of 40960. No file may have been
    // created for it.
    EXPECT_FALSE(HostExists(mDir + "/Data4"));
    EXPECT_EQ(Save(4, Data(40960 - 2252, 0)), QEMC_STATUS_OK) << "exactly five sectors";
}

// Each row puts one card error into one operation of one request and names the status the service
// must end with. The card starts out sound and holds one save, so nothing else can cause the
// status.
TEST_F(MemoryCardTest, EveryMappedCardResultGivesItsStatus) {
    // The request to send; a switch below turns each into its call.
    enum Kind { SAVE, LOAD, FORMAT, INFO, DIR, PREPARE, ATTACHED, DEL };
    // The same card result can give different statuses. LIMIT on a read is -1 in a load but -16 in
    // a save, where the read checks what was just written. NOFILE is -9 on a read but -1 on a
    // write. A status of 0 means that the request carries on: a mount that reports BROKEN or
    // ENCODING is still followed by the check.
    const struct {
        Kind kind;
        CARDOperation op;
        s32 result;
        int status;
    } cases[] = {
        {PREPARE, CARD_OP_PROBE, CARD_RESULT_WRONGDEVICE, -4},
        {PREPARE, CARD_OP_PROBE, CARD_RESULT_NOCARD, -2},
        {PREPARE, CARD_OP_PROBE, CARD_RESULT_FATAL_ERROR, -2},
        {ATTACHED, CARD_OP_PROBE, CARD_RESULT_WRONGDEVICE, -4},
        {ATTACHED, CARD_OP_PROBE, CARD_RESULT_NOCARD, -2},
        {ATTACHED, CARD_OP_PROBE, CARD_RESULT_FATAL_ERROR, -2},
        {ATTACHED, CARD_OP_PROBE, CARD_RESULT_BUSY, 0}, // probes again
        {PREPARE, CARD_OP_UNMOUNT, CARD_RESULT_FATAL_ERROR, -1},
        {PREPARE, CARD_OP_MOUNT, CARD_RESULT_WRONGDEVICE, -4},
        {PREPARE, CARD_OP_MOUNT, CARD_RESULT_NOCARD, -2},
        {PREPARE, CARD_OP_MOUNT, CARD_RESULT_IOERROR, -18},
        {PREPARE, CARD_OP_MOUNT, CARD_RESULT_FATAL_ERROR, -18},
        {PREPARE, CARD_OP_MOUNT, CARD_RESULT_BROKEN, 0},
        {PREPARE, CARD_OP_MOUNT, CARD_RESULT_ENCODING, 0},
        {PREPARE, CARD_OP_CHECK, CARD_RESULT_NOCARD, -2},
        {PREPARE, CARD_OP_CHECK, CARD_RESULT_IOERROR, -18},
        {PREPARE, CARD_OP_CHECK, CARD_RESULT_FATAL_ERROR, -18},
        {PREPARE, CARD_OP_CHECK, CARD_RESULT_BROKEN, -7},
        {PREPARE, CARD_OP_CHECK, CARD_RESULT_ENCODING, -6},
        {FORMAT, CARD_OP_FORMAT, CARD_RESULT_NOCARD, -2},
        {FORMAT, CARD_OP_FORMAT, CARD_RESULT_IOERROR, -18},
        {FORMAT, CARD_OP_FORMAT, CARD_RESULT_FATAL_ERROR, -1},
        {INFO, CARD_OP_CHECK, CARD_RESULT_BROKEN, -7},
        {INFO, CARD_OP_CHECK, CARD_RESULT_NOCARD, -2},
        {INFO, CARD_OP_CHECK, CARD_RESULT_IOERROR, -18},
        {INFO, CARD_OP_CHECK, CARD_RESULT_FATAL_ERROR, -18},
        {INFO, CARD_OP_FREEBLOCKS, CARD_RESULT_NOCARD, -2},
        {INFO, CARD_OP_FREEBLOCKS, CARD_RESULT_BROKEN, -7},
        {INFO, CARD_OP_FREEBLOCKS, CARD_RESULT_FATAL_ERROR, -1},
        {DEL, CARD_OP_DELETE, CARD_RESULT_NOCARD, -2},
        {DEL, CARD_OP_DELETE, CARD_RESULT_IOERROR, -18},
        {DEL, CARD_OP_DELETE, CARD_RESULT_NOPERM, -1},
        {DEL, CARD_OP_DELETE, CARD_RESULT_FATAL_ERROR, -1},
        {LOAD, CARD_OP_OPEN, CARD_RESULT_NOCARD, -2},
        {LOAD, CARD_OP_OPEN, CARD_RESULT_NOFILE, -9},
        {LOAD, CARD_OP_OPEN, CARD_RESULT_BROKEN, -7},
        {LOAD, CARD_OP_OPEN, CARD_RESULT_IOERROR, -18},
        {LOAD, CARD_OP_OPEN, CARD_RESULT_NOPERM, -1},
        {LOAD, CARD_OP_OPEN, CARD_RESULT_FATAL_ERROR, -1},
        {LOAD, CARD_OP_GETSTATUS, CARD_RESULT_NOCARD, -2},
        {LOAD, CARD_OP_GETSTATUS, CARD_RESULT_NOFILE, -9},
        {LOAD, CARD_OP_GETSTATUS, CARD_RESULT_NOPERM, -1},
        {LOAD, CARD_OP_GETSTATUS, CARD_RESULT_FATAL_ERROR, -1},
        {LOAD, CARD_OP_READ, CARD_RESULT_NOCARD, -2},
        {LOAD, CARD_OP_READ, CARD_RESULT_NOFILE, -9},
        {LOAD, CARD_OP_READ, CARD_RESULT_NOPERM, -1},
        {LOAD, CARD_OP_READ, CARD_RESULT_LIMIT, -1},
        {LOAD, CARD_OP_READ, CARD_RESULT_CANCELED, -1},
        {LOAD, CARD_OP_READ, CARD_RESULT_FATAL_ERROR, -1},
        {LOAD, CARD_OP_CLOSE, CARD_RESULT_NOCARD, -2},
        {LOAD, CARD_OP_CLOSE, CARD_RESULT_FATAL_ERROR, -1},
        {SAVE, CARD_OP_CREATE, CARD_RESULT_NOCARD, -2},
        {SAVE, CARD_OP_CREATE, CARD_RESULT_IOERROR, -18},
        {SAVE, CARD_OP_CREATE, CARD_RESULT_EXIST, -8},
        // The create's NOENT and INSSPACE: the full-card test below.
        {SAVE, CARD_OP_CREATE, CARD_RESULT_FATAL_ERROR, -1},
        {SAVE, CARD_OP_GETSTATUS, CARD_RESULT_NOCARD, -2},
        {SAVE, CARD_OP_GETSTATUS, CARD_RESULT_NOFILE, -9},
        {SAVE, CARD_OP_GETSTATUS, CARD_RESULT_NOPERM, -1},
        {SAVE, CARD_OP_GETSTATUS, CARD_RESULT_FATAL_ERROR, -1},
        {SAVE, CARD_OP_WRITE, CARD_RESULT_NOCARD, -2},
        {SAVE, CARD_OP_WRITE, CARD_RESULT_IOERROR, -18},
        {SAVE, CARD_OP_WRITE, CARD_RESULT_NOFILE, -1},
        {SAVE, CARD_OP_WRITE, CARD_RESULT_NOPERM, -1},
        {SAVE, CARD_OP_WRITE, CARD_RESULT_LIMIT, -1},
        {SAVE, CARD_OP_WRITE, CARD_RESULT_CANCELED, -1},
        {SAVE, CARD_OP_WRITE, CARD_RESULT_FATAL_ERROR, -1},
        {SAVE, CARD_OP_SETSTATUS, CARD_RESULT_NOCARD, -2},
        {SAVE, CARD_OP_SETSTATUS, CARD_RESULT_NOFILE, -9},
        {SAVE, CARD_OP_SETSTATUS, CARD_RESULT_IOERROR, -18},
        {SAVE, CARD_OP_SETSTATUS, CARD_RESULT_NOPERM, -1},
        {SAVE, CARD_OP_SETSTATUS, CARD_RESULT_FATAL_ERROR, -1},
        {SAVE, CARD_OP_READ, CARD_RESULT_NOCARD, -2},
        {SAVE, CARD_OP_READ, CARD_RESULT_NOFILE, -9},
        {SAVE, CARD_OP_READ, CARD_RESULT_LIMIT, -16},
        {SAVE, CARD_OP_READ, CARD_RESULT_NOPERM, -1},
        {SAVE, CARD_OP_READ, CARD_RESULT_CANCELED, -1},
        {SAVE, CARD_OP_READ, CARD_RESULT_FATAL_ERROR, -1},
        {SAVE, CARD_OP_RENAME, CARD_RESULT_NOCARD, -2},
        {SAVE, CARD_OP_RENAME, CARD_RESULT_NOFILE, -9},
        {SAVE, CARD_OP_RENAME, CARD_RESULT_IOERROR, -18},
        {SAVE, CARD_OP_RENAME, CARD_RESULT_NOPERM, -1},
        {SAVE, CARD_OP_RENAME, CARD_RESULT_FATAL_ERROR, -1},
        {SAVE, CARD_OP_CLOSE, CARD_RESULT_NOCARD, -2},
        {SAVE, CARD_OP_CLOSE, CARD_RESULT_FATAL_ERROR, -1},
        {DIR, CARD_OP_OPEN, CARD_RESULT_NOCARD, -2},
        {DIR, CARD_OP_OPEN, CARD_RESULT_BROKEN, -7},
        {DIR, CARD_OP_OPEN, CARD_RESULT_IOERROR, -18},
        {DIR, CARD_OP_OPEN, CARD_RESULT_NOPERM, -1},
        {DIR, CARD_OP_OPEN, CARD_RESULT_FATAL_ERROR, -1},
        {DIR, CARD_OP_GETSTATUS, CARD_RESULT_NOCARD, -2},
        {DIR, CARD_OP_GETSTATUS, CARD_RESULT_NOPERM, -1},
        {DIR, CARD_OP_GETSTATUS, CARD_RESULT_FATAL_ERROR, -1},
        {DIR, CARD_OP_READ, CARD_RESULT_NOCARD, -2},
        {DIR, CARD_OP_READ, CARD_RESULT_NOPERM, -1},
        {DIR, CARD_OP_READ, CARD_RESULT_CANCELED, -1},
        {DIR, CARD_OP_READ, CARD_RESULT_FATAL_ERROR, -1},
        {DIR, CARD_OP_CLOSE, CARD_RESULT_NOCARD, -2},
        {DIR, CARD_OP_CLOSE, CARD_RESULT_FATAL_ERROR, -1},
    };
    // The two saves differ in length as well as in content, so the one that loads back can be told
    // by both.
    std::vector<u8> old = Data(1000, 42), fresh = Data(1200, 99);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " op " << c.op << " result " << c.result);
        // Every row gets its own folder, so files left by one failure do not reach the next row.
        mDir = FreshFolder("map");
        InsertCard(CARDTestCard{});
        PowerOn();
        // This save is made before the fault is set, so the fault can only strike the request
        // under test.
        ASSERT_EQ(Save(0, old), QEMC_STATUS_OK);
        // The mount unmounts the other slot first.
        s32 faultSlot = c.op == CARD_OP_UNMOUNT ? 1 : 0;
        CARDTest_InjectFault(faultSlot, c.op, c.result);
        std::vector<u8> out(2000);
        QEMemoryCardFileInfo dir[QEMEMORYCARD_FILES];
        int freeBlocks = -1;
        switch (c.kind) {
        case SAVE: QEMemoryCard_Save(0, 0, fresh.data(), (int)fresh.size(), nullptr, nullptr); break;
        case LOAD: QEMemoryCard_Load(0, 0, out.data(), (int)out.size()); break;
        case FORMAT: QEMemoryCard_Format(0); break;
        case INFO: QEMemoryCard_GetInfo(0, &freeBlocks, nullptr, nullptr, nullptr); break;
        case DIR: QEMemoryCard_GetDirInfo(0, dir); break;
        case PREPARE: QEMemoryCard_Prepare(0); break;
        case ATTACHED: QEMemoryCard_IsAttached(0); break;
        case DEL: QEMemoryCard_Delete(0, 0); break;
        }
        EXPECT_EQ(Run(), c.status);
        // Takes the fault away before the loads and saves below.
        CARDTest_InjectFault(faultSlot, c.op, 0, 0);
        if (c.kind == SAVE) {
            // Whatever failed before the new save was in place, the old one
            // is still there; the close comes after the replacement.
            std::vector<u8> back;
            ASSERT_EQ(Load(0, &back, 2000), QEMC_STATUS_OK);
            // The load went into 2000 bytes, more than either save has. The tail is cut off here
            // so that the comparison covers just the expected length.
            back.resize(c.op == CARD_OP_CLOSE ? fresh.size() : old.size());
            EXPECT_EQ(back, c.op == CARD_OP_CLOSE ? fresh : old);
            ASSERT_EQ(Save(0, fresh), QEMC_STATUS_OK) << "a leftover spare file does not block the next save";
            ASSERT_EQ(Load(0, &back, 1200), QEMC_STATUS_OK);
            EXPECT_EQ(back, fresh);
        }
    }
}

TEST_F(MemoryCardTest, CardKindsAndStatesGiveTheirStatus) {
    std::vector<u8> save = Data(100, 1);
    // 4096-byte sectors fail every request but "attached".
    CARDTestCard small;
    small.sectorSize = 4096;
    InsertCard(small);
    // Kinds 0 to 6 expect SECTORSIZE. Kind 7 only asks whether a card is there, and a card with
    // small sectors is one.
    for (int kind = 0; kind < 8; kind++) {
        QEMemoryCardFileInfo dir[QEMEMORYCARD_FILES];
        std::vector<u8> out(100);
        switch (kind) {
        case 0: QEMemoryCard_Prepare(0); break;
        case 1: QEMemoryCard_Format(0); break;
        case 2: QEMemoryCard_GetInfo(0, nullptr, nullptr, nullptr, nullptr); break;
        case 3: QEMemoryCard_GetDirInfo(0, dir); break;
        case 4: QEMemoryCard_Save(0, 1, save.data(), 100, nullptr, nullptr); break;
        case 5: QEMemoryCard_Load(0, 1, out.data(), 100); break;
        case 6: QEMemoryCard_Delete(0, 1); break;
        default: QEMemoryCard_IsAttached(0); break;
        }
        EXPECT_EQ(Run(), kind == 7 ? QEMC_STATUS_OK : QEMC_STATUS_SECTORSIZE) << kind;
    }

    // Another encoding: information reports an unformatted card; prepare fails.
    CARDTestCard foreign;
    foreign.bForeignEncoding = true;
    InsertCard(foreign);
    // Each start value differs from the one expected, so an output that was not written is
    // noticed.
    int freeBlocks = 7, freeFiles = 7, present = 0, formatted = 7;
    QEMemoryCard_GetInfo(0, &freeBlocks, &freeFiles, &present, &formatted);
    EXPECT_EQ(Run(), QEMC_STATUS_OK);
    EXPECT_EQ(freeBlocks, 0);
    EXPECT_EQ(freeFiles, 0);
    EXPECT_EQ(formatted, 0);
    EXPECT_EQ(present, 1);
    // GetInfo succeeds on such a card so that the player can be told about it, but Prepare does
    // not. A format is accepted without a successful Prepare and makes the card usable.
    QEMemoryCard_Prepare(0);
    EXPECT_EQ(Run(), QEMC_STATUS_ENCODING);
    QEMemoryCard_Format(0);
    EXPECT_EQ(Run(), QEMC_STATUS_OK);
    QEMemoryCard_GetInfo(0, &freeBlocks, &freeFiles, &present, &formatted);
    EXPECT_EQ(Run(), QEMC_STATUS_OK);
    EXPECT_EQ(freeBlocks, 59);
    EXPECT_EQ(freeFiles, 127);
    EXPECT_EQ(formatted, 1);

    CARDTestCard broken;
    broken.bBroken = true;
    InsertCard(broken);
    QEMemoryCard_Prepare(0);
    EXPECT_EQ(Run(), QEMC_STATUS_DAMAGED);

    // A full card and a full directory, for a save to a new file.
    CARDTestCard full;
    // One save of 2252 + 100 bytes takes the only block, so a second file finds no room.
    full.blocks = 1;
    InsertCard(full);
    ASSERT_EQ(Save(0, save), QEMC_STATUS_OK);
    EXPECT_EQ(Save(1, save), QEMC_STATUS_NOSPACE);
    CARDTestCard fewEntries;
    // The folder is the same one and still holds file 0 from the card before. That file takes the
    // single entry, so file 1 fails for want of an entry and not of blocks.
    fewEntries.entries = 1;
    InsertCard(fewEntries);
    EXPECT_EQ(Save(1, save), QEMC_STATUS_NOENTRY);

    CARDTestCard other;
    other.bIsCard = false;
    InsertCard(other);
    QEMemoryCard_IsAttached(0);
    EXPECT_EQ(Run(), QEMC_STATUS_WRONGDEVICE);
    QEMemoryCard_Prepare(0);
    EXPECT_EQ(Run(), QEMC_STATUS_WRONGDEVICE);

    CARDTest_SetFolder(0, nullptr);
    QEMemoryCard_IsAttached(0);
    EXPECT_EQ(Run(), QEMC_STATUS_NOCARD);
    // The outputs of GetInfo may all be null; the status alone then carries the answer.
    QEMemoryCard_GetInfo(0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Run(), QEMC_STATUS_NOCARD);
}

TEST_F(MemoryCardTest, RemovingTheCardDuringASaveEndsItWithRemoved) {
    std::vector<u8> old = Data(800, 2);
    ASSERT_EQ(Save(0, old), QEMC_STATUS_OK);
    // A longer latency keeps the save running through the twelve updates below, so the card is
    // pulled in the middle of it.
    CARDTest_SetLatency(3);
    std::vector<u8> fresh = Data(900, 3);
    QEMemoryCard_Save(0, 0, fresh.data(), 900, nullptr, nullptr);
    for (int i = 0; i < 12; i++) {
        QEMemoryCard_Update();
    }
    // If the save were already over, the removal would test nothing; the assert stops the test in
    // that case.
    ASSERT_EQ(QEMemoryCard_GetStatus(0), QEMC_STATUS_BUSY);
    EXPECT_EQ(gCardTemplate.request, QEMC_REQUEST_SAVE);
    CARDTest_Remove(0);
    // A card that goes during a request gives REMOVED. A request started with no card in the slot
    // gives NOCARD, as the Prepare shows.
    EXPECT_EQ(Run(), QEMC_STATUS_REMOVED);
    QEMemoryCard_Prepare(0);
    EXPECT_EQ(Run(), QEMC_STATUS_NOCARD);

    CARDTest_Insert(0);
    std::vector<u8> back;
    // The same card is back, and the save that was to be replaced still loads whole.
    ASSERT_EQ(Load(0, &back, 800), QEMC_STATUS_OK);
    EXPECT_EQ(back, old);
}

TEST_F(MemoryCardTest, PowerCutDuringTheWriteLeavesTheOldSaveLoadable) {
    std::vector<u8> old = Data(2000, 11);
    ASSERT_EQ(Save(5, old), QEMC_STATUS_OK);
    CARDTest_PowerCutNextWrite(0);
    std::vector<u8> fresh = Data(2100, 12);
    QEMemoryCard_Save(0, 5, fresh.data(), 2100, nullptr, nullptr);
    // The write is never answered, so Run uses up its 200 updates and returns while the request is
    // still busy.
    EXPECT_EQ(Run(200), QEMC_STATUS_BUSY) << "the write never finishes";

    // Switched on again: the card is read from its folder afresh. The spare
    // holds its blocks until the card is checked.
    InsertCard(CARDTestCard{});
    PowerOn();
    // A save is first written under the file's name with .new added, and takes over the real name
    // only at the end.
    std::string spare = mDir + "/" + slotName[5] + ".new";
    ASSERT_TRUE(HostExists(spare)) << "the interrupted save's spare";
    int freeBlocks = 0;
    QEMemoryCard_GetInfo(0, &freeBlocks, nullptr, nullptr, nullptr);
    ASSERT_EQ(Run(), QEMC_STATUS_OK);
    // The old save (2252 + 2000 bytes) and the spare (2252 + 2100) take one sector each, which
    // leaves 57. GetInfo counts the spare and does not remove it.
    EXPECT_EQ(freeBlocks, 59 - 2 * 1);
    // Prepare is what clears away a spare left by an interrupted save, and its block comes back:
    // 58 are free.
    QEMemoryCard_Prepare(0);
    ASSERT_EQ(Run(), QEMC_STATUS_OK);
    EXPECT_FALSE(HostExists(spare));
    QEMemoryCard_GetInfo(0, &freeBlocks, nullptr, nullptr, nullptr);
    ASSERT_EQ(Run(), QEMC_STATUS_OK);
    EXPECT_EQ(freeBlocks, 59 - 1) << "only the old save's block is used";
    std::vector<u8> back;
    ASSERT_EQ(Load(5, &back, 2000), QEMC_STATUS_OK);
    EXPECT_EQ(back, old);
    ASSERT_EQ(Save(5, fresh), QEMC_STATUS_OK);
    ASSERT_EQ(Load(5, &back, 2100), QEMC_STATUS_OK);
    EXPECT_EQ(back, fresh);

    // A read-back that differs from what was written: -16, old save kept.
    CARDTest_CorruptNextRead(0, 100);
    // A save reads its spare back before the old file is replaced. A difference found there ends
    // the save while the old one is still in place.
    EXPECT_EQ(Save(5, old), QEMC_STATUS_CORRUPT);
    ASSERT_EQ(Load(5, &back, 2100), QEMC_STATUS_OK);
    EXPECT_EQ(back, fresh);
}

// Saving over a save on a nearly full card. The spare is written beside the
// old save whenever it fits; where it does not, the old save is deleted
// first if that makes room (the one case where a failed write loses it),
// and kept where even that would not be enough.
TEST_F(MemoryCardTest, ASaveWhoseSpareDoesNotFitReplacesTheOldSaveWhereThereIsRoom) {
    const int kFixed = QEMemoryCard_CalculateFileSize();
    // The data size that, with the fixed part, fills exactly n sectors: for 2 it is 16384 - 2252 =
    // 14132 bytes.
    auto sectors = [&](int n) { return n * QEMEMORYCARD_SECTOR_SIZE - kFixed; };
    enum After { OLD, NEW, NONE, DAMAGED }; // what file 1 holds afterwards
    // Room is decided by these numbers. With 5 blocks, an old save of 2 and another of 1, the
    // spare of 4 finds only 2 free; without the old save there are 4, just enough. With another
    // save of 2, deleting would free only 3 of the 4 needed, so the old one stays.
    const struct {
        const char* name;
        s32 blocks, entries;
        int oldSectors, otherSectors, newSectors; // 0: no such save
        bool bFailWrite;
        int status;
        After after;
        bool bOldDamaged = false; // file 1 on the host is not a card file
    } cases[] = {
        {"room for the spare", 59, 127, 2, 0, 3, false, QEMC_STATUS_OK, NEW},
        {"room for the spare, the write fails", 59, 127, 2, 0, 2, true, QEMC_STATUS_IOERROR, OLD},
        {"no blocks for the spare", 3, 127, 2, 0, 2, false, QEMC_STATUS_OK, NEW},
        {"no blocks for the spare, a larger save", 5, 127, 2, 1, 4, false, QEMC_STATUS_OK, NEW},
        {"no directory entry for the spare", 59, 1, 1, 0, 1, false, QEMC_STATUS_OK, NEW},
        {"no blocks for the spare, the write fails", 3, 127, 2, 0, 2, true, QEMC_STATUS_IOERROR, DAMAGED},
        {"no room even without the old save", 5, 127, 2, 2, 4, false, QEMC_STATUS_NOSPACE, OLD},
        {"no room and no old save", 4, 127, 0, 3, 2, false, QEMC_STATUS_NOSPACE, NONE},
        {"no directory entry and no old save", 59, 1, 0, 1, 1, false, QEMC_STATUS_NOENTRY, NONE},
        // Deleting it first would make room, but it is not the player's to lose.
        {"no blocks for the spare, the old file damaged", 3, 127, 2, 0, 2, false, QEMC_STATUS_FATAL, DAMAGED, true},
        {"room for the spare, the old file damaged", 59, 127, 2, 0, 2, false, QEMC_STATUS_FATAL, DAMAGED, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        mDir = FreshFolder("full");
        CARDTestCard card;
        card.blocks = t.blocks;
        card.entries = t.entries;
        InsertCard(card);
        PowerOn();
        // In rows without an old save this vector is never saved; it only gives the later load a
        // buffer size, and so it must not be empty.
        std::vector<u8> old = Data(sectors(t.oldSectors > 0 ? t.oldSectors : 1), 21);
        std::vector<u8> fresh = Data(sectors(t.newSectors), 22);
        // The other save goes into file 2 and only takes up room.
        if (t.otherSectors > 0) {
            ASSERT_EQ(Save(2, Data(sectors(t.otherSectors), 23)), QEMC_STATUS_OK);
        }
        if (t.oldSectors > 0) {
            ASSERT_EQ(Save(1, old), QEMC_STATUS_OK);
        }
        std::string file1 = mDir + "/" + slotName[1];
        if (t.bOldDamaged) {
            // Cuts one byte off the end: a whole file is the 64-byte header and its full sectors.
            // This is done on the host, behind the card's back, so the card is inserted and the
            // service started again to read the folder anew.
            ASSERT_EQ(truncate(file1.c_str(), 64 + (off_t)t.oldSectors * QEMEMORYCARD_SECTOR_SIZE - 1), 0);
            InsertCard(card);
            PowerOn();
        }
        std::vector<u8> host1 = HostFile(mDir, slotName[1]);
        if (t.bFailWrite) {
            // Set only now, so that the saves that prepare the row are not hit.
            CARDTest_InjectFault(0, CARD_OP_WRITE, CARD_RESULT_IOERROR);
        }
        EXPECT_EQ(Save(1, fresh), t.status);
        // Takes the fault away again, so that it does not reach the next row.
        CARDTest_InjectFault(0, CARD_OP_WRITE, CARD_RESULT_IOERROR, 0);

        // For NONE and DAMAGED only its size matters, as the load is expected to fail.
        const std::vector<u8>& expected = t.after == NEW ? fresh : old;
        std::vector<u8> back;
        int load = Load(1, &back, (int)expected.size());
        switch (t.after) {
        case OLD:
        case NEW:
            ASSERT_EQ(load, QEMC_STATUS_OK);
            EXPECT_EQ(back, expected);
            break;
        case NONE: EXPECT_EQ(load, QEMC_STATUS_NOFILE); break;
        // Here the old save had been deleted to make room and the write then failed, or the file
        // was cut short beforehand. In both cases file 1 exists but does not load.
        case DAMAGED: EXPECT_EQ(load, QEMC_STATUS_CORRUPT); break;
        }
        if (t.bOldDamaged) {
            EXPECT_EQ(HostFile(mDir, slotName[1]), host1) << "the damaged file is left as it was";
        }
        if (t.status == QEMC_STATUS_OK) {
            EXPECT_FALSE(HostExists(mDir + "/" + slotName[1] + ".new")) << "no spare left behind";
        }
    }
}

// What the host folder does not give is never shown as room to save in. For
// each fault of a card folder: the answer the service gives to the player's
// requests, and that the save already there is still whole once the fault
// is gone (nothing the player did not choose is lost).
TEST_F(MemoryCardTest, CardFolderFaultsAreReportedAndLoseNoSave) {
    // The first two concern the whole folder, the next two file 0 alone, and the last has slot 1
    // ask for a folder that slot 0 already holds.
    enum Fault { UNREADABLE, UNWRITABLE, DAMAGED, FOREIGN, SECOND_OWNER };
    const struct {
        const char* name;
        Fault fault;
        int prepare, directory, load, save; // statuses; file 0 is the one the fault touches
        bool bListedDamaged;                 // the directory shows file 0 as there and corrupt
    } cases[] = {
        {"a folder that cannot be read", UNREADABLE, QEMC_STATUS_DAMAGED, QEMC_STATUS_DAMAGED, QEMC_STATUS_DAMAGED,
         QEMC_STATUS_DAMAGED, false},
        {"a folder that cannot be written", UNWRITABLE, QEMC_STATUS_DAMAGED, QEMC_STATUS_DAMAGED,
         QEMC_STATUS_DAMAGED, QEMC_STATUS_DAMAGED, false},
        {"a save cut short", DAMAGED, QEMC_STATUS_OK, QEMC_STATUS_OK, QEMC_STATUS_CORRUPT, QEMC_STATUS_FATAL, true},
        {"a file that is not a card file", FOREIGN, QEMC_STATUS_OK, QEMC_STATUS_OK, QEMC_STATUS_CORRUPT,
         QEMC_STATUS_FATAL, true},
        {"a folder another game holds", SECOND_OWNER, QEMC_STATUS_NOCARD, QEMC_STATUS_NOCARD, QEMC_STATUS_NOCARD,
         QEMC_STATUS_NOCARD, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        mDir = FreshFolder("fault");
        InsertCard(CARDTestCard{});
        PowerOn();
        // File 2 gets kept and is not touched by any fault. File 0 gets first and is the one that
        // is cut or overwritten. All three sizes differ.
        std::vector<u8> kept = Data(3000, 31), first = Data(2000, 32), fresh = Data(2500, 33);
        ASSERT_EQ(Save(2, kept), QEMC_STATUS_OK);
        ASSERT_EQ(Save(0, first), QEMC_STATUS_OK);
        std::string file0 = mDir + "/" + slotName[0];
        int slot = 0;
        switch (t.fault) {
        // Mode 0333 lets files be made and opened by name but not listed; 0555 lets them be listed
        // and read but not created or removed.
        case UNREADABLE: ASSERT_EQ(chmod(mDir.c_str(), 0333), 0); break;
        case UNWRITABLE: ASSERT_EQ(chmod(mDir.c_str(), 0555), 0); break;
        // Leaves the host header and 100 bytes of the save.
        case DAMAGED: ASSERT_EQ(truncate(file0.c_str(), 64 + 100), 0); break;
        case FOREIGN: {
            FILE* f = fopen(file0.c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs("notes of another program\n", f);
            fclose(f);
            break;
        }
        case SECOND_OWNER:
            // Slot B holds the same folder as slot A, as a second game would.
            ASSERT_TRUE(CARDTest_SetFolder(1, mDir.c_str()));
            slot = 1;
            break;
        }
        std::vector<u8> host0 = HostFile(mDir, slotName[0]);
        {
            // This has to come before the folder is given to the card below, so that the folder is
            // first read with its mode in force. It ends with the block, and the later steps run
            // with the usual rights.
            WithoutRootOverride asOwner;
            if ((t.fault == UNREADABLE || t.fault == UNWRITABLE) && !asOwner.ModesBind()) {
                // The row is skipped, but the folder gets a usable mode back before the loop goes
                // on.
                chmod(mDir.c_str(), 0755);
                printf("%s: left out, folder modes do not bind this root user\n", t.name);
                continue;
            }
            if (t.fault != SECOND_OWNER) {
                // Gives the folder to the card again, so that it is read with the fault in it. For
                // the second owner slot 0 must keep its hold, so that row leaves it alone.
                ASSERT_TRUE(CARDTest_SetFolder(0, mDir.c_str()));
            }
            QEMemoryCard_Prepare(slot);
            EXPECT_EQ(Run(), t.prepare);
            QEMemoryCardFileInfo dir[QEMEMORYCARD_FILES] = {};
            QEMemoryCard_GetDirInfo(slot, dir);
            EXPECT_EQ(Run(), t.directory);
            // When the directory request fails there are no entries to check. When it succeeds,
            // only file 0 is marked; the sound file 2 beside it is listed as usual.
            if (t.directory == QEMC_STATUS_OK) {
                EXPECT_EQ(dir[0].exists, t.bListedDamaged ? 1 : 0);
                EXPECT_EQ(dir[0].corrupt, t.bListedDamaged ? 1 : 0);
                EXPECT_EQ(dir[2].exists, 1);
                EXPECT_EQ(dir[2].corrupt, 0);
            }
            std::vector<u8> back(2000);
            QEMemoryCard_Load(slot, 0, back.data(), (int)back.size());
            EXPECT_EQ(Run(), t.load);
            QEMemoryCard_Save(slot, 0, fresh.data(), (int)fresh.size(), nullptr, nullptr);
            // A damaged file is not saved over: the answer is FATAL, and the file stays until it
            // is deleted on request.
            EXPECT_EQ(Run(), t.save);
            QEMemoryCard_Save(slot, 2, fresh.data(), (int)fresh.size(), nullptr, nullptr);
            // A damaged file 0 does not block the rest of the card, so this save replaces what
            // file 2 held. A fault of the whole folder refuses it with the same status as before.
            EXPECT_EQ(Run(), t.bListedDamaged ? QEMC_STATUS_OK : t.save) << "a save elsewhere on the card";
            if (t.bListedDamaged) {
                // The player's choice: the damaged file deleted, the save goes in.
                EXPECT_EQ(HostFile(mDir, slotName[0]), host0) << "left as it was until then";
                QEMemoryCard_Delete(slot, 0);
                EXPECT_EQ(Run(), QEMC_STATUS_OK);
                // The helper saves to slot 0, which is the slot in use in both rows that come
                // here.
                EXPECT_EQ(Save(0, fresh), QEMC_STATUS_OK);
            }
        }

        // The fault gone: what the card held is there.
        chmod(mDir.c_str(), 0755);
        // Slot 1 lets go of the folder before slot 0 reads it again.
        CARDTest_SetFolder(1, nullptr);
        InsertCard(CARDTestCard{});
        PowerOn();
        // In the rows with a damaged file both files were saved anew above, so both hold fresh. In
        // the others every save was refused, and the first contents must still be there.
        const std::vector<u8>& expected2 = t.bListedDamaged ? fresh : kept;
        const std::vector<u8>& expected0 = t.bListedDamaged ? fresh : first;
        std::vector<u8> back;
        ASSERT_EQ(Load(2, &back, (int)expected2.size()), QEMC_STATUS_OK);
        EXPECT_EQ(back, expected2) << "the other save";
        ASSERT_EQ(Load(0, &back, (int)expected0.size()), QEMC_STATUS_OK);
        EXPECT_EQ(back, expected0);
    }
}

// A card folder taken by another game goes to the one waiting once it is let
// go, with what was saved meanwhile.
TEST_F(MemoryCardTest, ACardHeldByAnotherGameGoesInOnceItIsLetGo) {
    // Slot 0 holds the folder already. Slot 1 accepts it too, but shows no card as long as the
    // other has it.
    ASSERT_TRUE(CARDTest_SetFolder(1, mDir.c_str()));
    QEMemoryCard_IsAttached(1);
    EXPECT_EQ(Run(), QEMC_STATUS_NOCARD);
    std::vector<u8> save = Data(1000, 41);
    ASSERT_EQ(Save(4, save), QEMC_STATUS_OK);
    // Only slot 0 is told anything here. The next request on slot 1 finds the card by itself,
    // together with the save made while it waited.
    CARDTest_SetFolder(0, nullptr);
    std::vector<u8> back(1000);
    QEMemoryCard_Load(1, 4, back.data(), 1000);
    ASSERT_EQ(Run(), QEMC_STATUS_OK);
    EXPECT_EQ(back, save);
    QEMemoryCard_IsAttached(0);
    // The card has changed hands, so slot 0 is now the empty one.
    EXPECT_EQ(Run(), QEMC_STATUS_NOCARD);
}

// Calls the reader of a save's bytes directly, with no card, on an image that is zero but for the
// length and the offset.
TEST(SaveImage, HeaderFieldsOutsideTheFileAreRefused) {
    u8 image[8192] = {};
    u8 out[64];
    // The result is the length, or -1 when refused. 64 bytes at 8128 end exactly at 8192 and pass,
    // as does an empty save at 8192, but 1 byte there does not. 65 bytes at 8000 lie inside the
    // image and are refused because out holds 64. The very large values must not pass by wrapping
    // round or turning negative.
    const struct {
        u32 length, offset;
        int want;
    } cases[] = {{10, 100, 10},          {0, 8192, 0},        {1, 8192, -1},      {64, 8128, 64},
                 {65, 8000, -1},         {0x80000000u, 0, -1}, {0, 0xFFFFFFF0u, -1}, {100, 100, -1}};
    for (const auto& c : cases) {
        StoreBE32(image + 0, c.length);
        StoreBE32(image + 4, c.offset);
        EXPECT_EQ(QEMemoryCard_ReadSaveImage(image, 8192, out, sizeof(out), false), c.want)
            << c.length << " at " << c.offset;
    }
    EXPECT_EQ(QEMemoryCard_ReadSaveImage(image, 40, out, sizeof(out), false), -1) << "shorter than a header";
}
