/*
 * Supplies string, checksum, search and time helpers. The Str_ functions that produce text write
 * it at bufferIndex in one rotating buffer, so a result lasts only until later calls come round to
 * its place and must be copied to be kept. QEStringCache packs distinct strings into a single
 * block from the current heap or malloc: Create it, fill it with Add, then trim it with Optimise.
 * The CRC table is built at first use and then shared by later calls.
 */
#include "engine/core/QEString.h"

#include <cassert>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "platform/os.h"

// ------------------------------------------------------ rotating buffer

namespace {

char buffer[STR_BUFFER_SIZE];
int bufferIndex = 0;

// Room for the longest result and its terminator.
const int kResultSpace = STR_MAX_RESULT + 1;

// Where the next result goes. The index never exceeds
// STR_BUFFER_SIZE - kResultSpace, so a bounded write always fits.
char* Str_Begin() { return buffer + bufferIndex; }

// Closes the result of the given length that was written at the index.
const char* Str_End(int length) {
    char* result = buffer + bufferIndex;
    result[length] = '\0';
    // Rounds length + 1 up to a multiple of 16, so the terminator is counted: length 15 moves the
    // index by 16, length 16 by 32.
    bufferIndex += (length + 16) & ~15;
    // Going back to 0 as soon as the longest result might not fit keeps the rule Str_Begin depends
    // on. From then on new results overwrite the oldest ones.
    if (bufferIndex + kResultSpace > STR_BUFFER_SIZE) {
        bufferIndex = 0;
    }
    return result;
}

int ClampLength(size_t length) { return length > (size_t)STR_MAX_RESULT ? STR_MAX_RESULT : (int)length; }

} // namespace

const char* Str_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = vsnprintf(Str_Begin(), kResultSpace, format, args);
    va_end(args);
    if (length < 0) {
        length = 0;
    }
    // vsnprintf reports the length the full text would have had, so a cut result must be clamped
    // or Str_End would put its terminator past the reserved space.
    return Str_End(length > STR_MAX_RESULT ? STR_MAX_RESULT : length);
}

const char* Str_CopyString(const char* s, int n) {
    int length = 0;
    if (n > 0) {
        // strnlen stops at n, so s needs no terminator when it holds at least n characters.
        length = ClampLength(strnlen(s, (size_t)n));
    }
    // memmove: s may be an older result of the buffer.
    memmove(Str_Begin(), s, (size_t)length);
    return Str_End(length);
}

const char* Str_Dup(const char* s) { return Str_CopyString(s, STR_MAX_RESULT); }

const char* Str_Upper(const char* s) {
    char* out = Str_Begin();
    int length = ClampLength(strnlen(s, STR_MAX_RESULT));
    for (int i = 0; i < length; i++) {
        out[i] = (char)toupper((unsigned char)s[i]);
    }
    return Str_End(length);
}

const char* Str_Lower(const char* s) {
    char* out = Str_Begin();
    int length = ClampLength(strnlen(s, STR_MAX_RESULT));
    for (int i = 0; i < length; i++) {
        out[i] = (char)tolower((unsigned char)s[i]);
    }
    return Str_End(length);
}

const char* Str_GetFilenameFromPath(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p++) {
        if (*p == '/' || *p == ':' || *p == '\\') {
            // The last separator wins: "a/b:c" gives "c", and a path ending in a separator gives
            // an empty string.
            name = p + 1;
        }
    }
    return Str_Dup(name);
}

// ------------------------------------------------------- comparisons

const char* Str_FindChar(const char* s, int c) {
    for (; *s; s++) {
        if (*s == (char)c) {
            return s;
        }
    }
    return nullptr;
}

char* Str_FindChar(char* s, int c) { return const_cast<char*>(Str_FindChar((const char*)s, c)); }

// Folds only A to Z, whatever the locale, and returns the difference of the first unequal bytes:
// "a" against "C" gives -2, and a string that ends first sorts lower.
int Str_CompareIgnoreCase(const char* a, const char* b) {
    for (;; a++, b++) {
        int ca = (unsigned char)*a;
        int cb = (unsigned char)*b;
        if (ca >= 'A' && ca <= 'Z') {
            ca += 'a' - 'A';
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb += 'a' - 'A';
        }
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}

// Compares at most n characters. With n at 0 the strings count as equal, which
// Util_WildcardPatternMatch needs for a pattern that starts with a star.
int strnicmp(const char* a, const char* b, int n) {
    for (int i = 0; i < n; i++) {
        int ca = tolower((unsigned char)a[i]);
        int cb = tolower((unsigned char)b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (ca == 0) {
            break;
        }
    }
    return 0;
}

// ------------------------------------------------------- string cache

namespace {

const char kFreeByte = 1;

// The heap whose memory holds p, searched like QEHeap::FreeFromAnyHeap so
// that a nested heap is found before the heap that contains it.
QEHeap* FindHeapHolding(const void* p) {
    for (int i = QEHeap::MAX_HEAPS - 1; i >= 0; i--) {
        QEHeap* heap = QEHeap::heapList[i];
        if (heap && heap->ExistsInHeap(p)) {
            return heap;
        }
    }
    return nullptr;
}

// Without an arena base nothing counts as arena memory, and Destroy then uses free.
bool IsArenaMemory(const void* p) {
    const u8* base = OSGetArenaBase();
    return base && (const u8*)p >= base && (const u8*)p < base + OSGetArenaSize();
}

} // namespace

QEStringCache* QEStringCache::Create(int size) {
    QEHeap* heap = QEHeap::Current();
    // The choice of allocator is not recorded; Destroy works it out from the block's address.
    void* block = heap ? heap->Alloc(size, __FILE__, __LINE__) : malloc((size_t)size);
    QEStringCache* cache = (QEStringCache*)block;
    if (cache) {
        cache->Init(size);
    }
    return cache;
}

// Byte 0 is the shared empty string and byte 1 the closing empty string that ends the list.
// kFreeByte marks the unused space up to the final 0: with size 8 the bytes are 0 0 1 1 1 1 1 0.
void QEStringCache::Init(int size) {
    assert(size >= 3);
    char* data = Data();
    data[0] = '\0';
    data[1] = '\0';
    memset(data + 2, kFreeByte, (size_t)(size - 3));
    data[size - 1] = '\0';
}

void QEStringCache::Destroy() {
    if (IsArenaMemory(this)) {
        QEHeap::FreeFromAnyHeap(this, __FILE__, __LINE__);
    } else {
        free(this);
    }
}

// Strings lie one behind another from byte 1 until an empty one. The match ignores case, so later
// callers get the spelling that was added first.
const char* QEStringCache::Find(const char* s) const {
    const char* data = Data();
    if (*s == '\0') {
        return data;
    }
    size_t length = strlen(s);
    for (const char* p = data + 1; *p; p += strlen(p) + 1) {
        if (strlen(p) == length && Str_CompareIgnoreCase(p, s) == 0) {
            return p;
        }
    }
    return nullptr;
}

// Gives the offset of the closing empty string: 1 in a new cache, 4 once "ab" has been added.
int QEStringCache::GetUsedLength() const {
    const char* data = Data();
    const char* p = data + 1;
    while (*p) {
        p += strlen(p) + 1;
    }
    return (int)(p - data);
}

const char* QEStringCache::Add(const char* s) {
    const char* found = Find(s);
    if (found) {
        return found;
    }
    char* data = Data();
    char* end = data + GetUsedLength();
    // The free bytes run up to the block's last byte, which is 0.
    // The string, its terminator and the new closing empty string replace
    // the old closing terminator and length + 1 free bytes; only those are
    // looked at.
    int length = (int)strlen(s);
    int freeBytes = 0;
    // In a new cache of 8 bytes "ab" needs bytes 2 to 4 free, fills 1 to 3 and closes at 4. "c"
    // then fills 4 and 5 and closes at 6; byte 7 is 0, so nothing more fits.
    while (freeBytes < length + 1 && end[1 + freeBytes] == kFreeByte) {
        freeBytes++;
    }
    if (freeBytes < length + 1) {
        // A full cache answers with the shared empty string, not null.
        return data;
    }
    memcpy(end, s, (size_t)length + 1);
    end[length + 1] = '\0';
    return end;
}

void QEStringCache::Optimise() {
    char* data = Data();
    int used = GetUsedLength();
    // The closing empty string and the block's last byte: no free byte left.
    data[used] = '\0';
    data[used + 1] = '\0';
    QEHeap* heap = FindHeapHolding(this);
    if (heap) {
        // A cache in the bump area must still be its heap's latest allocation here. Only then does
        // ReAlloc shrink it in place; an older block would be copied elsewhere, while pointers
        // handed out by Add still refer to this one.
        void* block = heap->ReAlloc(this, used + 2, __FILE__, __LINE__);
        (void)block;
        assert(block == this);
    }
}

// ---------------------------------------------------------------- CRC

namespace {

u32 crcTable[256];
bool bCrcTableMade = false;

} // namespace

// Entry i is what remains after the eight bits of i are shifted out through the reflected
// polynomial, which lets Crc_Update handle a whole byte with one lookup.
void Crc_MakeTable() {
    for (u32 i = 0; i < 256; i++) {
        u32 c = i;
        for (int k = 0; k < 8; k++) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        crcTable[i] = c;
    }
    bCrcTableMade = true;
}

// Takes and returns the raw register without inverting it, so data can be fed in pieces by passing
// each result to the next call. Start from 0xFFFFFFFF and invert the last result to match
// Crc_Calculate.
u32 Crc_Update(u32 crc, const void* data, int length) {
    if (!bCrcTableMade) {
        Crc_MakeTable();
    }
    const u8* p = (const u8*)data;
#define CRC_STEP() crc = crcTable[(crc ^ *p++) & 0xFF] ^ (crc >> 8)
    for (; length >= 8; length -= 8) {
        CRC_STEP();
        CRC_STEP();
        CRC_STEP();
        CRC_STEP();
        CRC_STEP();
        CRC_STEP();
        CRC_STEP();
        CRC_STEP();
    }
    for (; length > 0; length--) {
        CRC_STEP();
    }
#undef CRC_STEP
    return crc;
}

// This is the common CRC-32: the characters "123456789" give 0xCBF43926, and a length of 0 gives
// 0.
u32 Crc_Calculate(const void* data, int length) { return ~Crc_Update(0xFFFFFFFFu, data, length); }

// ---------------------------------------------------------- utilities

void* Util_BinarySearch(const void* key, void* base, int count, int size, UtilCompareFunction compare) {
    int lo = 0;
    // A count of 0 makes hi -1, so the loop is skipped and null is returned.
    int hi = count - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        u8* element = (u8*)base + (size_t)mid * (size_t)size;
        // The array must be sorted ascending by compare, which gets the key first: a positive
        // result means the key lies behind this element. Among equal elements, whichever is hit
        // first is returned.
        int c = compare(key, element);
        if (c == 0) {
            return element;
        }
        if (c > 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return nullptr;
}

bool Util_WildcardPatternMatch(const char* name, const char* patterns) {
    if (!patterns) {
        return false;
    }
    int nameLength = (int)strlen(name);
    const char* p = patterns;
    while (*p) {
        // Empty entries are skipped; as prefixes of length 0 they would match every name.
        if (*p == ';') {
            p++;
            continue;
        }
        const char* prefix = p;
        while (*p && *p != ';' && *p != '*') {
            p++;
        }
        int prefixLength = (int)(p - prefix);
        const char* suffix = nullptr;
        int suffixLength = 0;
        if (*p == '*') {
            suffix = ++p;
            while (*p && *p != ';') {
                p++;
            }
            suffixLength = (int)(p - suffix);
        }
        // For "lev*.dat" and the name "LEVEL1.DAT" the prefix has 3 characters and the suffix 4,
        // compared from index 6; case is ignored, so it matches.
        bool bMatch = nameLength >= prefixLength && strnicmp(name, prefix, prefixLength) == 0;
        if (bMatch && suffixLength > 0) {
            bMatch = nameLength >= suffixLength &&
                     strnicmp(name + nameLength - suffixLength, suffix, suffixLength) == 0;
        }
        if (bMatch) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------- timers

void Timer_FromTicks(s64 ticks, TimerInfo* time, int firstMonth) {
    OSCalendarTime calendar;
    OSTicksToCalendarTime(ticks, &calendar);
    time->hours = calendar.hour;
    time->minutes = calendar.min;
    time->seconds = calendar.sec;
    time->milliseconds = calendar.msec;
    time->day = calendar.mday;
    time->month = calendar.mon + firstMonth;
    time->year = calendar.year;
}

void Timer_GetSystemTime(TimerInfo* time) { Timer_FromTicks(OSGetTime(), time, 1); }

// Month and year take no part: day 1 at 01:01:01 and 500 milliseconds gives 90061.5.
float Timer_GetDHMSInSeconds(TimerInfo* time) {
    return (float)(time->day * 86400 + time->hours * 3600 + time->minutes * 60 + time->seconds) +
           (float)time->milliseconds / 1000.0f;
}

// Splits 90061.5 into day 1, hour 1, minute 1, second 1 and 500 milliseconds. Month and year keep
// their old values.
void Timer_SetDHMSInSeconds(TimerInfo* time, float seconds) {
    int s = (int)seconds;
    time->milliseconds = (int)(1000.0f * (seconds - (float)s));
    time->seconds = s % 60;
    time->minutes = (s / 60) % 60;
    time->hours = (s / 3600) % 24;
    time->day = s / 86400;
}

void Timer_GetDifference(TimerInfo* out, TimerInfo* earlier, TimerInfo* later) {
    // Timer_SetDHMSInSeconds does not write these two, so they are cleared here.
    out->month = 0;
    out->year = 0;
    Timer_SetDHMSInSeconds(out, Timer_GetDHMSInSeconds(later) - Timer_GetDHMSInSeconds(earlier));
}

// --------------------------------------------------------------- debug

QEFont* gpDebugFont = nullptr;

// Drops the pointer without touching the font object itself.
void Debug_InitModule() { gpDebugFont = nullptr; }

void Debug_SetFont(QEFont* font) { gpDebugFont = font; }
