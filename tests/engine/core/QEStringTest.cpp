/*
 * Exercises string helpers, the CRC, the string cache, a binary search, wildcard matching and
 * timers, largely through tables of inputs and expected results. Strings that the helpers build
 * come from one rotating buffer, so its tests first drive it round to its start and then predict
 * addresses from there. The string cache hands out pointers into its own block, taken from the
 * current heap or, with none pushed, from the general allocator. Its fixture prepares a heap and
 * leaves it to the tests to push it.
 */
#include "engine/core/QEString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/QEHeap.h"
#include "platform/os.h"
#include "support/TestPlatform.h"

namespace {

// ------------------------------------------------------ rotating buffer

// A 1008-character result advances the index by exactly 1024.
const std::string kStep(1008, 's');

// Writes results until the buffer wraps; returns the buffer's start.
const char* SyncToBufferStart() {
    const char* prev = Str_Printf("%s", kStep.c_str());
    // Results are 1024 bytes apart, so an address below the one before means that the index has
    // wrapped. If the first call lands on the start itself, a whole further round of 16 results is
    // needed; 32 passes cover that and still end if the buffer doesn't wrap. On return the index
    // stands at 1024.
    for (int i = 0; i < 32; i++) {
        const char* r = Str_Printf("%s", kStep.c_str());
        if (r < prev) {
            return r;
        }
        prev = r;
    }
    ADD_FAILURE() << "the rotating buffer never wrapped";
    return prev;
}

TEST(QEStringBuffer, WrapsOnceTheIndexPasses15360AndKeepsTheResultThereWhole) {
    const std::string full(1023, 'y');
    for (const char* tail : {"", full.c_str()}) {
        SCOPED_TRACE(strlen(tail));
        const char* base = SyncToBufferStart();
        for (int k = 1; k < 15; k++) {
            ASSERT_EQ(Str_Printf("%s", kStep.c_str()), base + 1024 * k);
        }
        // Index exactly 15360 does not wrap: a full result still fits there.
        const char* last = Str_Printf("%s", tail);
        EXPECT_EQ(last, base + 15360);
        // Now the index is past 15360, so the next result starts over.
        EXPECT_EQ(Str_Printf("x"), base);
        // last is read after the buffer has started over, so the new result must not have touched
        // it. With 1023 characters and the terminator it runs from 15360 up to 16384.
        EXPECT_EQ(std::string(last), tail);
    }
}

TEST(QEStringBuffer, OverlongResultsAreCutTo1023Characters) {
    const std::string longText(5000, 'L');
    const std::string cut(1023, 'L');
    const char* base = SyncToBufferStart();
    // Sixteen results at 1024-byte steps: the last one, at 15360, would run
    // far past the buffer's end if formatting were not bounded.
    for (int k = 1; k <= 15; k++) {
        const char* r = Str_Printf("%s%d", longText.c_str(), k);
        ASSERT_EQ(r, base + 1024 * k);
        EXPECT_EQ(std::string(r), cut);
    }
    base = SyncToBufferStart();
    // A braced list is evaluated from left to right, so result i lies at 1024 * (i + 1). Four
    // calls end as capital L; only Str_Lower at index 3 differs.
    const char* results[] = {
        Str_Dup(longText.c_str()),
        Str_CopyString(longText.c_str(), 4000),
        Str_Upper(std::string(5000, 'l').c_str()),
        Str_Lower(longText.c_str()),
        Str_GetFilenameFromPath(("dir/" + longText).c_str()),
    };
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i], base + 1024 * (i + 1));
        EXPECT_EQ(std::string(results[i]), i == 3 ? std::string(1023, 'l') : cut);
    }
}

TEST(QEStringBuffer, Results) {
    // The table is filled before the first comparison, so its fifteen results have to exist side
    // by side; a call that overwrote an earlier result would show up here. A file name starts
    // behind the last '/', '\' or ':', whichever comes latest, and is empty if nothing follows.
    struct Case {
        const char* got;
        const char* want;
    };
    const Case cases[] = {
        {Str_Printf("%s_%03d.%s", "level", 7, "lv3"), "level_007.lv3"},
        {Str_CopyString("abcdef", 3), "abc"},
        {Str_CopyString("ab", 5), "ab"},
        {Str_CopyString("abc", 0), ""},
        {Str_CopyString("abc", -2), ""},
        {Str_Dup("Hello"), "Hello"},
        {Str_Upper("aBc1[{"), "ABC1[{"},
        {Str_Lower("AbC1[{"), "abc1[{"},
        {Str_GetFilenameFromPath("a/b/"), ""},
        {Str_GetFilenameFromPath("name"), "name"},
        {Str_GetFilenameFromPath("dir/file.mdl"), "file.mdl"},
        {Str_GetFilenameFromPath("dvd:file.mdl"), "file.mdl"},
        {Str_GetFilenameFromPath("a\\b\\c.tex"), "c.tex"},
        {Str_GetFilenameFromPath("a\\b:c/d"), "d"},
        {Str_GetFilenameFromPath(""), ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.got, c.want);
    }
}

// ------------------------------------------------------- comparisons

TEST(QEStringCompare, FindChar) {
    const char* s = "a.b.c";
    EXPECT_EQ(Str_FindChar(s, '.'), s + 1);
    EXPECT_EQ(Str_FindChar(s, 'c'), s + 4);
    EXPECT_EQ(Str_FindChar(s, 'z'), nullptr);
    // Unlike with strchr, the terminator doesn't count as a character to be found.
    EXPECT_EQ(Str_FindChar(s, 0), nullptr);
}

TEST(QEStringCompare, CompareIgnoreCaseFoldsLettersOnly) {
    // '[' and '{' differ just by the bit that separates capitals from small letters, so folding by
    // that bit alone would make them equal. '_' lies between the two alphabets and comes before
    // 'a' only if letters are folded to lower case. 0xE9 has to compare as an unsigned value,
    // since it is negative as a signed char.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"[", "{", -1},  {"@", "`", -1},       {"abc", "ABC", 0}, {"Data_GC", "data_gc", 0},
        {"a", "B", -1},  {"abc", "ab", 1},     {"", "", 0},       {"", "a", -1},
        {"_", "a", -1},  {"\xE9", "z", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        int r = Str_CompareIgnoreCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    // The difference of the first differing characters.
    EXPECT_EQ(Str_CompareIgnoreCase("aB", "Ad"), 'b' - 'd');
}

TEST(QEStringCompare, Strnicmp) {
    // The results are exactly -1, 0 or 1, and a length of zero or less gives 0. With a length of
    // 10 the comparison ends at the common terminator.
    struct Case {
        const char* a;
        const char* b;
        int n;
        int want;
    };
    const Case cases[] = {
        {"abc", "ABD", 2, 0}, {"abc", "ABD", 3, -1}, {"b", "A", 1, 1},  {"abc", "xyz", 0, 0},
        {"abc", "xyz", -5, 0}, {"ab", "AB", 10, 0},  {"ab", "abc", 3, -1}, {"abc", "ab", 3, 1},
        {"[", "{", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b + " | " + std::to_string(c.n));
        EXPECT_EQ(strnicmp(c.a, c.b, c.n), c.want);
    }
}

// ---------------------------------------------------------------- CRC

TEST(QECrc, StandardCheckValuesAndChaining) {
    EXPECT_EQ(Crc_Calculate("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc_Calculate("", 0), 0u);
    const char* fox = "The quick brown fox jumps over the lazy dog";
    const int length = (int)strlen(fox);
    EXPECT_EQ(Crc_Calculate(fox, length), 0x414FA339u);
    // Split at every point, so that both pieces take every remainder of the
    // eight-byte loop.
    for (int split = 0; split <= length; split++) {
        SCOPED_TRACE(split);
        // Crc_Update carries the raw register: it starts at all ones, goes unchanged from one
        // piece to the next and is inverted once at the end. Splits 0 and 43 also feed it an empty
        // piece.
        u32 crc = Crc_Update(0xFFFFFFFFu, fox, split);
        EXPECT_EQ(~Crc_Update(crc, fox + split, length - split), 0x414FA339u);
    }
}

// ------------------------------------------------------- string cache

class QEStringCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestPlatform_StartOsHeap();
        QEHeap::InitModule();
        heap.Init(64 * 1024, 0, "Test", nullptr);
    }
    void TearDown() override {
        // An assertion that ends a test early may leave the heap pushed, so the stack is emptied
        // before the heap is given up.
        while (QEHeap::Current()) {
            QEHeap::Pop();
        }
        heap.DeInit();
    }

    QEHeap heap;
};

TEST_F(QEStringCacheTest, AddReturnsTheFirstCopyIgnoringCase) {
    for (bool bHeap : {false, true}) {
        SCOPED_TRACE(bHeap ? "heap" : "general allocator");
        if (bHeap) {
            heap.Push();
        }
        QEStringCache* cache = QEStringCache::Create(64);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(heap.ExistsInHeap(cache), bHeap);
        // The block begins with the text itself: offset 0 holds a lone terminator, which serves as
        // the empty string, and the first real string follows at offset 1. The used length counts
        // that byte too: 1 + 5 + 6 = 12.
        const char* empty = (const char*)cache;

        const char* name = cache->Add("Name");
        EXPECT_STREQ(name, "Name");
        EXPECT_EQ(name, empty + 1);
        EXPECT_EQ(cache->Add("NAME"), name);
        EXPECT_EQ(cache->Find("nAmE"), name);
        const char* other = cache->Add("Names");
        EXPECT_STREQ(other, "Names");
        EXPECT_EQ(cache->Find("names"), other);
        EXPECT_EQ(cache->Find("Nam"), nullptr);
        EXPECT_EQ(cache->Find(""), empty);
        EXPECT_EQ(cache->Add(""), empty);
        EXPECT_EQ(cache->GetUsedLength(), 1 + 5 + 6);
        cache->Destroy();
        if (bHeap) {
            QEHeap::Pop();
        }
    }
}

TEST_F(QEStringCacheTest, FullCacheGivesTheEmptyStringAndKeepsItsLastByte) {
    // A 16-byte block with guard bytes behind it.
    alignas(16) char memory[32];
    memset(memory, 0x5A, sizeof(memory));
    QEStringCache* cache = (QEStringCache*)memory;
    // Sixteen bytes hold the empty string at 0 and two bytes at the end that stay zero, which
    // leaves offsets 1 to 13 for text: 1 to 4, 5 to 10 and 11 to 13 in this test. A string that
    // doesn't fit yields the empty string and not null.
    cache->Init(16);

    // 13 free bytes: "abc" takes 4 of them, "defgh" 6, leaving 3.
    const char* abc = cache->Add("abc");
    const char* defgh = cache->Add("defgh");
    EXPECT_STREQ(abc, "abc");
    EXPECT_STREQ(defgh, "defgh");
    // A string needs its length + 1 free bytes: 3 are not enough for "ijk".
    EXPECT_EQ(cache->Add("ijk"), memory);
    EXPECT_STREQ(cache->Add("ij"), "ij");
    // Now no free byte is left.
    EXPECT_EQ(cache->Add("k"), memory);
    EXPECT_EQ(cache->Add("ABC"), abc);
    EXPECT_EQ(cache->Find("DefGH"), defgh);
    EXPECT_EQ(cache->GetUsedLength(), 14);
    EXPECT_EQ(memory[14], 0);
    EXPECT_EQ(memory[15], 0);
    for (size_t i = 16; i < sizeof(memory); i++) {
        EXPECT_EQ(memory[i], 0x5A) << i;
    }
}

TEST_F(QEStringCacheTest, OptimiseShrinksTheBlockSoThatNothingMoreFits) {
    for (bool bHeap : {false, true}) {
        SCOPED_TRACE(bHeap ? "heap" : "general allocator");
        if (bHeap) {
            heap.Push();
        }
        QEStringCache* cache = QEStringCache::Create(256);
        ASSERT_NE(cache, nullptr);
        const char* alpha = cache->Add("alpha");
        cache->Add("beta");
        const int used = cache->GetUsedLength();
        EXPECT_EQ(used, 1 + 6 + 5);
        cache->Optimise();
        if (bHeap) {
            // Two bytes are kept behind the 12 used ones, so the block shrinks to 14. As the
            // heap's latest allocation it can be cut in place, and the pointer alpha stays valid.
            EXPECT_EQ(heap.GetTop(), (u8*)cache + used + 2);
        }
        EXPECT_EQ(cache->GetUsedLength(), used);
        EXPECT_EQ(cache->Add("c"), (const char*)cache);
        EXPECT_EQ(cache->Add("ALPHA"), alpha);
        EXPECT_STREQ(cache->Find("BETA"), "beta");
        cache->Destroy();
        if (bHeap) {
            QEHeap::Pop();
        }
    }
}

// ---------------------------------------------------------- utilities

int CompareInts(const void* key, const void* element) { return *(const int*)key - *(const int*)element; }

TEST(QEUtil, BinarySearch) {
    int values[] = {1, 3, 5, 7, 9, 11};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(Util_BinarySearch(&values[i], values, 6, sizeof(int), CompareInts), &values[i]);
    }
    for (int miss : {0, 4, 12}) {
        EXPECT_EQ(Util_BinarySearch(&miss, values, 6, sizeof(int), CompareInts), nullptr) << miss;
    }
    EXPECT_EQ(Util_BinarySearch(&values[0], values, 0, sizeof(int), CompareInts), nullptr);
}

TEST(QEUtil, WildcardPatternMatch) {
    // A pattern without a star matches as a prefix, while text after a star has to end the name,
    // so x.gsbx fails. The parts on both sides of a star may share characters: abc matches ab*bc
    // with a single b. Empty patterns between semicolons match nothing.
    struct Case {
        const char* name;
        const char* patterns;
        bool want;
    };
    const Case cases[] = {
        {"x.gsb", "*.gsb;*.qsm", true},
        {"SFX_LEVEL.QSM", "*.gsb;*.qsm", true},
        {"x.gsbx", "*.gsb;*.qsm", false},
        {"gsb", "*.gsb", false},
        {"a.qsm", ";;*.gsb;;;*.qsm;", true},
        {"a", ";;;", false},
        {"data/file.txt", "data/", true},
        {"DATA1", "data", true},
        {"dat", "data", false},
        {"abc", "ab*bc", true},
        {"abbc", "ab*bc", true},
        {"abd", "ab*bc", false},
        {"bc", "ab*bc", false},
        {"abz", "ab*", true},
        {"anything", "*", true},
        {"x", "", false},
        {"x", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " | " + (c.patterns ? c.patterns : "null"));
        EXPECT_EQ(Util_WildcardPatternMatch(c.name, c.patterns), c.want);
    }
}

// ------------------------------------------------------------- timers

TEST(QETimer, SetDHMSInSecondsSplitsAndKeepsMonthAndYear) {
    TimerInfo t = {9, 9, 9, 9, 9, 7, 2004};
    // 90061.5 = 86400 + 3600 + 60 + 1 + 0.5, one of each unit and half a second. A float holds the
    // value exactly.
    Timer_SetDHMSInSeconds(&t, 90061.5f);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 1);
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.milliseconds, 500);
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.year, 2004);
    EXPECT_FLOAT_EQ(Timer_GetDHMSInSeconds(&t), 90061.5f);
}

TEST(QETimer, Difference) {
    TimerInfo earlier = {10, 0, 0, 0, 3, 5, 2004};
    TimerInfo later = {12, 30, 15, 250, 4, 5, 2004};
    TimerInfo out = {0, 0, 0, 0, 0, 9, 1999};
    // Unlike Timer_SetDHMSInSeconds, this clears month and year, so the 9 and 1999 put there
    // beforehand have to go.
    Timer_GetDifference(&out, &earlier, &later);
    EXPECT_EQ(out.day, 1);
    EXPECT_EQ(out.hours, 2);
    EXPECT_EQ(out.minutes, 30);
    EXPECT_EQ(out.seconds, 15);
    EXPECT_EQ(out.milliseconds, 250);
    EXPECT_EQ(out.month, 0);
    EXPECT_EQ(out.year, 0);
}

TEST(QETimer, SystemTimeCountsTheMonthFromOne) {
    TestPlatform_Start();
    // The headless clock only moves on retraces, so both reads see one time.
    OSCalendarTime calendar;
    OSTicksToCalendarTime(OSGetTime(), &calendar);
    TimerInfo t;
    Timer_GetSystemTime(&t);
    EXPECT_EQ(t.month, calendar.mon + 1);
    EXPECT_EQ(t.year, calendar.year);
    EXPECT_EQ(t.day, calendar.mday);
    EXPECT_EQ(t.hours, calendar.hour);
    EXPECT_EQ(t.minutes, calendar.min);
    EXPECT_EQ(t.seconds, calendar.sec);
    EXPECT_EQ(t.milliseconds, calendar.msec);
}

} // namespace
