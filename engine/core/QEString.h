// Small services shared by the whole program: short-lived strings without
// allocation, case-insensitive comparisons, a packed pool of unique strings,
// the CRC-32, a binary search, a wildcard matcher, calendar time records and
// the debug-font holder.
//
// Main thread only (the rotating buffer and the CRC table are unguarded).
#pragma once

#include "platform/types.h"

class QEFont;

// ------------------------------------------------------ rotating buffer
// Results live in one 16 KB rotating buffer, each on a 16-byte boundary. A
// result stays valid until roughly 16 KB of later results have been written;
// copy it to keep it. One result holds at most STR_MAX_RESULT characters:
// longer ones are cut.

enum {
    STR_BUFFER_SIZE = 16384,
    STR_MAX_RESULT = 1023,
};

const char* Str_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The first n characters of s (fewer when s is shorter).
const char* Str_CopyString(const char* s, int n);
const char* Str_Dup(const char* s);
const char* Str_Upper(const char* s);
const char* Str_Lower(const char* s);
// The part after the last '/', ':' or '\\'; the whole path when there is none.
const char* Str_GetFilenameFromPath(const char* path);

// ------------------------------------------------------- comparisons

// The first occurrence of c in s, or null; unlike strchr the terminator is
// never found.
const char* Str_FindChar(const char* s, int c);
char* Str_FindChar(char* s, int c);

// Folds 'A' to 'Z' only, so '[' and '{' stay different. Returns the difference
// of the first two characters that differ (as unsigned bytes), 0 when equal.
// Sorted name tables (archives, sound banks) are ordered by it.
int Str_CompareIgnoreCase(const char* a, const char* b);

// Compares at most n characters after tolower; -1, 0 or 1; 0 when n < 1.
int strnicmp(const char* a, const char* b, int n);

// ------------------------------------------------------- string cache
// A block that is its own data, without a header:
//   byte 0        the empty string
//   from byte 1   the stored strings, each with its terminator
//   then          an empty string that ends the list
//   then          free bytes, each 1
//   last byte     0
// The object is the block: Create returns it, Destroy frees it.

class QEStringCache {
public:
    // size bytes from the current heap, or the general allocator when no heap
    // is pushed; size must be at least 3.
    static QEStringCache* Create(int size);
    void Init(int size);
    void Destroy();

    // The stored string equal to s ignoring case, or null; an empty s gives
    // the empty string at byte 0.
    const char* Find(const char* s) const;
    // The stored copy of s (the first one added when the letter case
    // differs). When s does not fit, or is empty, the empty string at byte 0.
    const char* Add(const char* s);
    // Offset of the empty string that ends the list.
    int GetUsedLength() const;
    // Shrinks the block to the used length + 2 so that nothing more fits.
    // The cache must be the most recent allocation of the heap holding it; a
    // block from the general allocator keeps its size but is closed the same.
    void Optimise();

private:
    QEStringCache() = delete;
    char* Data() { return (char*)this; }
    const char* Data() const { return (const char*)this; }
};

// ---------------------------------------------------------------- CRC
// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320). The table is built
// on first use.

void Crc_MakeTable();
// Runs the table over the bytes without pre- or post-inversion, so calls can
// be chained over consecutive pieces of data.
u32 Crc_Update(u32 crc, const void* data, int length);
// The standard CRC-32 (saved data, name keys).
u32 Crc_Calculate(const void* data, int length);

// ---------------------------------------------------------- utilities

// compare(key, element) is 0 for a hit and positive when the key lies above
// the element. Returns the element or null.
typedef int (*UtilCompareFunction)(const void* key, const void* element);
void* Util_BinarySearch(const void* key, void* base, int count, int size, UtilCompareFunction compare);

// patterns is a ';'-separated list; each pattern is a prefix, optionally
// followed by '*' and a suffix, compared ignoring case. A pattern without '*'
// matches every name that begins with it. A null or empty list matches
// nothing.
bool Util_WildcardPatternMatch(const char* name, const char* patterns);

// ------------------------------------------------------------- timers

struct TimerInfo {
    s32 hours;
    s32 minutes;
    s32 seconds;
    s32 milliseconds;
    s32 day;   // day of the month, or a number of days in a difference
    s32 month; // 1 to 12 (0 in a difference)
    s32 year;
};

// The console's calendar time, month counted from 1.
void Timer_GetSystemTime(TimerInfo* time);
// The calendar time of an OS time (ticks since 2000-01-01), with the month
// counted from firstMonth: 1 for the system time, 0 in the memory card's
// layout.
void Timer_FromTicks(s64 ticks, TimerInfo* time, int firstMonth);
// Days, hours, minutes, seconds and milliseconds as seconds.
float Timer_GetDHMSInSeconds(TimerInfo* time);
// Splits seconds into days, hours, minutes, seconds and milliseconds; month
// and year stay as they are.
void Timer_SetDHMSInSeconds(TimerInfo* time, float seconds);
// later - earlier, with month and year of out cleared. The day of the month
// counts as days, so a difference across a month's end is not exact.
void Timer_GetDifference(TimerInfo* out, TimerInfo* earlier, TimerInfo* later);

// --------------------------------------------------------------- debug

// Font for developer text and some in-game overlays; null until set.
extern QEFont* gpDebugFont;

void Debug_InitModule();
void Debug_SetFont(QEFont* font);
