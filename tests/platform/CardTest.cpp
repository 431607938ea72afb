// The memory-card stand-in: polls before results, host files replaced in
// one step, removal with its detach callback, and whole-sector transfers.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/card.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

// Polls slot chan until its operation stops being busy and gives back that result. polls receives
// the number of busy answers, so a latency of 3 counts 3 and the fourth query brings the result.
// After 100 busy answers it gives up and returns CARD_RESULT_BUSY, which is how the power-cut test
// sees an operation that never ends.
s32 Finish(s32 chan, int* polls = nullptr) {
    int n = 0;
    s32 r;
    while ((r = CARDGetResultCode(chan)) == CARD_RESULT_BUSY && n < 100) {
        n++;
    }
    if (polls) {
        *polls = n;
    }
    return r;
}

// Lists a host folder without its two dot entries. readdir promises no order, so the names are
// sorted to compare with a fixed list; a folder that can't be opened gives an empty list.
std::vector<std::string> HostNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return names;
    }
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) {
            names.push_back(e->d_name);
        }
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Holds slot and result in one number: slot 0 leaves the bare result code, slot 1 would add 1000.
// Tests set it to -1 beforehand to mean that no callback has come.
int gDetached = -1;
void OnDetach(s32 chan, s32 result) { gDetached = chan * 1000 + result; }

} // namespace

TEST(Card, AsyncCallsTakeTheirPollsAndFilesSurviveAPowerCycle) {
    TestPlatform_Start();
    TestFolder dir;
    ASSERT_TRUE(CARDTest_SetFolder(0, dir.c_str()));
    CARDTest_SetLatency(3);
    // The return value only says that the operation was accepted; its outcome comes from polling.
    // The checks below therefore come in pairs, the call first and Finish after it.
    ASSERT_EQ(CARDMountAsync(0, nullptr, OnDetach, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(CARDCheckAsync(0, nullptr), CARD_RESULT_BUSY) << "one operation at a time";
    int polls = 0;
    EXPECT_EQ(Finish(0, &polls), CARD_RESULT_READY);
    // The refused check above neither replaced the mount nor used up one of its polls.
    EXPECT_EQ(polls, 3);

    CARDFileInfo fi;
    ASSERT_EQ(CARDCreateAsync(0, "Save", 16384, &fi, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    EXPECT_EQ(fi.length, 16384u);
    std::vector<u8> out(16384), in(16384);
    for (size_t i = 0; i < out.size(); i++) {
        // The cast keeps the low byte: i = 20 gives 260, stored as 4. As 13 is odd, each run of
        // 256 bytes holds every byte value once.
        out[i] = (u8)(i * 13);
    }
    ASSERT_EQ(CARDWriteAsync(&fi, out.data(), 16384, 0, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    CARDStat st = {};
    st.commentAddr = 140;
    st.iconFormat = 2;
    ASSERT_EQ(CARDSetStatusAsync(0, fi.fileNo, &st, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    EXPECT_EQ(HostNames(dir.Path()), std::vector<std::string>{"Save"}) << "no temporary files stay";

    // Switched off and on: the card reads back from its folder.
    ASSERT_TRUE(CARDTest_SetFolder(0, dir.c_str()));
    // The mount and the open are done again, so the checks that follow work on a fresh fi and not
    // on the one from before the power cycle.
    CARDTest_SetLatency(1);
    ASSERT_EQ(CARDMountAsync(0, nullptr, OnDetach, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    ASSERT_EQ(CARDOpen(0, "Save", &fi), CARD_RESULT_READY);
    ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &st), CARD_RESULT_READY);
    EXPECT_EQ(st.commentAddr, 140u);
    EXPECT_EQ(st.iconFormat, 2);
    // The status handed to CARDSetStatusAsync had a length of zero; the length reported here is
    // the file's own.
    EXPECT_EQ(st.length, 16384u);
    ASSERT_EQ(CARDReadAsync(&fi, in.data(), 16384, 0, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    EXPECT_EQ(in, out);

    // Transfers must be whole sectors of the file.
    EXPECT_EQ(CARDReadAsync(&fi, in.data(), 100, 0, nullptr), CARD_RESULT_READY);
    // A bad length is not refused by the call itself but by the result, and the slot takes further
    // operations afterwards.
    EXPECT_EQ(Finish(0), CARD_RESULT_FATAL_ERROR);
    // This one is a whole sector, but the 16384-byte file has sectors only at 0 and 8192, so
    // offset 16384 is already its end.
    EXPECT_EQ(CARDReadAsync(&fi, in.data(), 8192, 16384, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_FATAL_ERROR);

    // A rename replaces a file of the new name in one step.
    CARDFileInfo other;
    // Half the size of "Save", so that the length read after the rename tells which of the two
    // files now bears the name.
    ASSERT_EQ(CARDCreateAsync(0, "Spare", 8192, &other, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    ASSERT_EQ(CARDRenameAsync(0, "Spare", "Save", nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    EXPECT_EQ(CARDOpen(0, "Spare", &fi), CARD_RESULT_NOFILE);
    ASSERT_EQ(CARDOpen(0, "Save", &fi), CARD_RESULT_READY);
    EXPECT_EQ(fi.length, 8192u);
    EXPECT_EQ(HostNames(dir.Path()), std::vector<std::string>{"Save"});
    // Unlike a rename, a create doesn't replace a file that already has the name.
    ASSERT_EQ(CARDCreateAsync(0, "Save", 8192, &other, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_EXIST);
    ASSERT_EQ(CARDCreateAsync(0, "A-name-of-thirty-three-characters", 8192, &other, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_NAMETOOLONG);
    // Parts the slot from the folder before dir goes out of scope.
    CARDTest_SetFolder(0, nullptr);
}

TEST(Card, RemovalEndsTheOperationAndCallsTheDetachCallbackOnce) {
    TestPlatform_Start();
    TestFolder dir;
    ASSERT_TRUE(CARDTest_SetFolder(0, dir.c_str()));
    // Long enough that the check started below is still busy at its first poll, so the removal
    // hits an operation under way.
    CARDTest_SetLatency(5);
    ASSERT_EQ(CARDMountAsync(0, nullptr, OnDetach, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    ASSERT_EQ(CARDCheckAsync(0, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
    gDetached = -1;
    CARDTest_Remove(0);
    EXPECT_EQ(gDetached, -1) << "delivered at the next call on the slot";
    // This one call both ends the pending check with CARD_RESULT_NOCARD and delivers the callback.
    // For slot 0 the recorded number is 0 * 1000 + result, the bare code.
    EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_NOCARD);
    EXPECT_EQ(gDetached, CARD_RESULT_NOCARD);
    // Set back so that a second delivery would show; the probe is another call on the slot, and
    // the card is still out.
    gDetached = -1;
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_NOCARD);
    EXPECT_EQ(gDetached, -1) << "once";
    EXPECT_EQ(CARDProbeEx(1, nullptr, nullptr), CARD_RESULT_NOCARD) << "slot B is empty";
    CARDTest_Insert(0);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_READY);
    // The probe only tells that a card is present. An operation needs a new mount, and without one
    // it is refused by the call itself, with nothing to poll for.
    EXPECT_EQ(CARDCheckAsync(0, nullptr), CARD_RESULT_NOCARD) << "not mounted after the removal";
    CARDTest_SetFolder(0, nullptr);
    CARDTest_SetLatency(1);
}

TEST(Card, PowerCutLeavesOnlyTheOldHostFileAndOtherHostFilesShowAsDamaged) {
    TestPlatform_Start();
    TestFolder dir;
    ASSERT_TRUE(CARDTest_SetFolder(0, dir.c_str()));
    CARDTest_SetLatency(1);
    ASSERT_EQ(CARDMountAsync(0, nullptr, nullptr, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    CARDFileInfo fi;
    ASSERT_EQ(CARDCreateAsync(0, "F", 8192, &fi, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    // Two different fills, so the read after the power cut shows which write the host file holds.
    std::vector<u8> a(8192, 0xAA), b(8192, 0xBB), in(8192);
    ASSERT_EQ(CARDWriteAsync(&fi, a.data(), 8192, 0, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    // Armed only after the first write has finished, so that a complete old version exists to fall
    // back on.
    CARDTest_PowerCutNextWrite(0);
    ASSERT_EQ(CARDWriteAsync(&fi, b.data(), 8192, 0, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_BUSY) << "never completes";
    // New contents go to a temporary host file that is then renamed over the old one. The cut
    // falls between the two steps, so "F" still holds the 0xAA bytes.
    EXPECT_EQ(HostNames(dir.Path()).size(), 2u) << "the old file and the unrenamed temporary one";

    // Setting the folder again stands for the next power-on and is also what removes the leftover,
    // before any mount.
    ASSERT_TRUE(CARDTest_SetFolder(0, dir.c_str()));
    EXPECT_EQ(HostNames(dir.Path()), std::vector<std::string>{"F"}) << "the leftover is cleared away";
    ASSERT_EQ(CARDMountAsync(0, nullptr, nullptr, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    ASSERT_EQ(CARDOpen(0, "F", &fi), CARD_RESULT_READY);
    ASSERT_EQ(CARDReadAsync(&fi, in.data(), 8192, 0, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    EXPECT_EQ(in, a);

    // A host file that is not one of ours is listed as a damaged file that
    // reads as zeros, and nothing but a delete takes its bytes away.
    FILE* f = fopen(dir.File("Foreign").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("hello", f);
    fclose(f);
    ASSERT_TRUE(CARDTest_SetFolder(0, dir.c_str()));
    ASSERT_EQ(CARDMountAsync(0, nullptr, nullptr, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    ASSERT_EQ(CARDOpen(0, "Foreign", &fi), CARD_RESULT_READY);
    // The five bytes of "hello" round up to one sector of 8192.
    EXPECT_EQ(fi.length, 8192u) << "the sector the host file would fill";
    ASSERT_EQ(CARDReadAsync(&fi, in.data(), 8192, 0, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Finish(0), CARD_RESULT_READY);
    EXPECT_EQ(in, std::vector<u8>(8192, 0));
    ASSERT_EQ(CARDWriteAsync(&fi, a.data(), 8192, 0, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_NOPERM);
    // The same call replaced "Save" in the first test; here the target is a damaged file, so both
    // files must stay.
    ASSERT_EQ(CARDRenameAsync(0, "F", "Foreign", nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_NOPERM) << "no file replaces it";
    ASSERT_EQ(CARDRenameAsync(0, "Foreign", "G", nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_NOPERM);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(HostNames(dir.Path()), (std::vector<std::string>{"F", "Foreign"}));
    f = fopen(dir.File("Foreign").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // fread adds no terminator; the zeroed array supplies it for the string comparison.
    char text[16] = {};
    EXPECT_EQ(fread(text, 1, sizeof(text), f), 5u);
    fclose(f);
    EXPECT_STREQ(text, "hello");
    ASSERT_EQ(CARDDeleteAsync(0, "Foreign", nullptr), CARD_RESULT_READY);
    EXPECT_EQ(Finish(0), CARD_RESULT_READY);
    EXPECT_EQ(HostNames(dir.Path()), std::vector<std::string>{"F"});
    CARDTest_SetFolder(0, nullptr);
}
