/*
 * Loads compiled ini images and gives access to their lines and words. Init fetches the image
 * through the file system, InitFromImage takes one from the caller, and both hand it to Adopt,
 * which checks it, swaps it to host byte order in place and enters the ini in a global slot table.
 * Lines are records inside that image: each carries its ini's slot number and goes through it to
 * find its strings, so line pointers are usable only until Deinit. Callers find a line by section
 * and field or walk along a block with masked lines left out, then read its words as numbers,
 * flags or vectors.
 */
#include "engine/core/files/QEIni.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

namespace {

// Stands for "no reference" in string indices and hash entries.
const u16 kNone = 0xFFFF;

// Loaded inis by owner index: a line record finds its ini through it.
QEIni* gLoaded[QEIni::MAX_LOADED];
// Null after Adopt has accepted an image, otherwise the text of the last refusal. Adopt clears it
// at its start.
const char* gLoadError = nullptr;
char gLoadErrorText[160];

// Returns false in every case so that Adopt can refuse in one statement. The reason is copied into
// a static buffer, and the next refusal overwrites it.
bool Refuse(const char* name, const char* why) {
    snprintf(gLoadErrorText, sizeof(gLoadErrorText), "%s", why);
    gLoadError = gLoadErrorText;
    OSReport("QEIni: \"%s\" refused: %s\n", name, why);
    return false;
}

// Setting bit 32 folds letter case, so "Ab" and "aB" both give 97 * 17 + 98 = 1747. The image's
// hash table has to be built with the same sum; where an entry does not fit, GotoLine falls back
// to the sorted index.
u32 Hash(const char* s) {
    u32 h = 0;
    for (const u8* p = (const u8*)s; *p; p++) {
        h = h * 17 + (*p | 32);
    }
    return h;
}

// A span [at, at + bytes) inside a data area of size bytes.
bool Inside(u64 at, u64 bytes, u64 size) { return at <= size && bytes <= size - at; }

// Spans are half-open, so [0, 32) and [32, 40) only touch. An empty table overlaps nothing,
// wherever its offset points.
bool Overlap(u64 a, u64 aBytes, u64 b, u64 bBytes) {
    return aBytes && bBytes && a < b + bBytes && b < a + aBytes;
}

void Swap16(u8* p, u64 count) {
    for (u64 i = 0; i < count; i++) {
        FlipEndian((u16*)(p + i * 2));
    }
}

} // namespace

// ---------------------------------------------------------------- loading

const char* QEIni::GetLoadError() { return gLoadError; }

// A line whose ini has been released gets null here, and its accessors then answer as for a
// missing word.
QEIni* QEIni::FromOwner(u32 owner) { return owner < MAX_LOADED ? gLoaded[owner] : nullptr; }

void QEIni::SetName(const char* newName) {
    snprintf(name, sizeof(name), "%s", newName);
}

bool QEIni::Init(const char* iniName, int iniFlags, const char* iniMaskName) {
    Deinit();
    flags = iniFlags;
    // Only the pointer is stored, so the mask name must live as long as this ini is in use.
    maskName = iniMaskName;
    if (!iniName) {
        SetName("(NULL).");
        return false;
    }
    SetName(iniName);
    int size = 0;
    void* image = FileSys_Load(Str_Printf("%s%s", iniName, ".bni"), &size, nullptr, 0);
    if (!image) {
        return false;
    }
    if (!Adopt(image, size, true)) {
        ::operator delete(image);
        return false;
    }
    return true;
}

// The caller keeps the memory and must hold it until Deinit. A successful call leaves it
// byte-swapped, so the same bytes cannot be adopted a second time.
bool QEIni::InitFromImage(const char* iniName, void* image, int size, int iniFlags, const char* iniMaskName) {
    Deinit();
    flags = iniFlags;
    maskName = iniMaskName;
    SetName(iniName ? iniName : "(NULL).");
    return image && Adopt(image, size, false);
}

// Checks the image in its stored order, swaps it, then checks every string
// and line reference, so that nothing read later lies outside the image.
bool QEIni::Adopt(void* image, int size, bool bOwned) {
    gLoadError = nullptr;
    u8* b = (u8*)image;
    if (size < HEADER_SIZE) {
        return Refuse(name, "shorter than its header");
    }
    // The records and tables are later read through u16 and u32 pointers into the image, which
    // need their alignment.
    if ((uintptr_t)b % 4) {
        return Refuse(name, "image not 4-byte aligned");
    }
    // Table offsets in the header count from the end of the header, so they are measured against
    // what follows it.
    const u64 data = (u64)size - HEADER_SIZE;
    u8* base = b + HEADER_SIZE;
    const u64 count = BE32(b + 36);
    const u64 strOff = BE32(b + 44), wordOff = BE32(b + 48), hashOff = BE32(b + 52);
    const u64 hashCount = BE32(b + 56), sortOff = BE32(b + 60), sortCount = BE32(b + 64);
    // Hash and sorted index name lines by u16 with 0xFFFF reserved, so at most 65535 lines can be
    // addressed, the last being 65534.
    if (count > 0xFFFF || !Inside(0, count * 16, data)) {
        return Refuse(name, "line count reaches outside the image");
    }
    // The header gives no length for the strings; they are taken to run to the image's end, and
    // each one that is used is checked further down.
    if (!Inside(strOff, 0, data)) {
        return Refuse(name, "string table outside the image");
    }
    if (wordOff % 2 || hashOff % 2 || sortOff % 2) {
        return Refuse(name, "table offset not 2-byte aligned");
    }
    if (!Inside(wordOff, 0, data)) {
        return Refuse(name, "word table outside the image");
    }
    if (!Inside(hashOff, hashCount * 2, data)) {
        return Refuse(name, "hash table reaches outside the image");
    }
    if (!Inside(sortOff, sortCount * 2, data)) {
        return Refuse(name, "sorted index reaches outside the image");
    }
    // The word table is as long as the lines use it.
    u64 words = 0;
    // The highest end over all lines gives the table's length: a line with 3 words from index 10
    // requires 13 entries. A count of -1 is let through and claims no words.
    for (u64 i = 0; i < count; i++) {
        const u8* r = base + i * 16;
        s16 n = (s16)BE16(r);
        if (n < -1) {
            return Refuse(name, "negative word count");
        }
        if (n > 0) {
            u64 end = (u64)BE16(r + 6) + (u64)n;
            words = end > words ? end : words;
        }
    }
    if (!Inside(wordOff, words * 2, data)) {
        return Refuse(name, "words reach outside the word table");
    }
    // Swapping a table twice would undo it, so the swapped parts must not
    // share bytes.
    const u64 spans[4][2] = {{0, count * 16}, {wordOff, words * 2}, {hashOff, hashCount * 2}, {sortOff, sortCount * 2}};
    for (int i = 0; i < 4; i++) {
        for (int j = i + 1; j < 4; j++) {
            if (Overlap(spans[i][0], spans[i][1], spans[j][0], spans[j][1])) {
                return Refuse(name, "tables overlap");
            }
        }
    }
    // The slot is sought before the first swap, so every refusal up to this point leaves the image
    // exactly as it was.
    int slot = -1;
    for (int i = 0; i < MAX_LOADED && slot < 0; i++) {
        if (!gLoaded[i]) {
            slot = i;
        }
    }
    if (slot < 0) {
        return Refuse(name, "too many inis loaded");
    }

    // 17 words are 68 bytes, which reaches just past the last field read above, at offset 64.
    for (int w = 0; w < 17; w++) {
        FlipEndian((u32*)(b + w * 4));
    }
    for (u64 i = 0; i < count; i++) {
        // A record is six 16-bit fields and one 32-bit field at offset 12, 16 bytes in all; each
        // part must be swapped at its own width.
        Swap16(base + i * 16, 6);
        FlipEndian((u32*)(base + i * 16 + 12));
    }
    Swap16(base + wordOff, words);
    Swap16(base + hashOff, hashCount);
    Swap16(base + sortOff, sortCount);

    // The members are set before the reference checks because GetString works on pStrings and
    // stringBytes.
    pImage = image;
    imageSize = size;
    bOwnsImage = bOwned;
    pLines = (QEIniLine*)base;
    lineCount = (s32)count;
    pStrings = (const char*)base + strOff;
    stringBytes = (u32)(data - strOff);
    pWords = (const u16*)(base + wordOff);
    wordEntries = (u32)words;
    pHash = (const u16*)(base + hashOff);
    hashSize = (s32)hashCount;
    pSortedIndex = (const u16*)(base + sortOff);
    sortedIndexCount = (s32)sortCount;

    // GetString answers null for an index that is not a terminated string of
    // the table, so a reference that fails here is refused.
    const char* why = nullptr;
    for (s32 i = 0; i < lineCount && !why; i++) {
        QEIniLine& l = pLines[i];
        if ((l.section != kNone && !GetString(l.section)) || (l.field != kNone && !GetString(l.field)) ||
            (l.mask != kNone && !GetString(l.mask))) {
            why = "name outside the string table";
        }
        for (s32 w = 0; w < l.wordCount && !why; w++) {
            // The index stays inside the word table because its length was derived from these very
            // lines.
            if (!GetString(pWords[l.firstWord + w])) {
                why = "word outside the string table";
            }
        }
        // -1 means that the line has no sub-lines; any other value must be a valid line number,
        // since GetSubLine uses it without a further test.
        if (l.firstSubLine < -1 || l.firstSubLine >= lineCount) {
            why = "sub-line index outside the lines";
        }
    }
    for (s32 i = 0; i < hashSize && !why; i++) {
        if (pHash[i] != kNone && pHash[i] >= lineCount) {
            why = "hash entry outside the lines";
        }
    }
    for (s32 i = 0; i < sortedIndexCount && !why; i++) {
        if (pSortedIndex[i] >= lineCount) {
            why = "sorted index entry outside the lines";
        }
    }
    if (why) {
        // A refused image stays with the caller. Clearing the pointer first keeps Deinit from
        // freeing it.
        pImage = nullptr;
        Deinit();
        return Refuse(name, why);
    }
    // Entered only after all checks, so FromOwner never returns a half-checked ini. The table
    // keeps this object's address, so the object must not move while loaded.
    ownerIndex = slot;
    gLoaded[slot] = this;
    for (s32 i = 0; i < lineCount; i++) {
        // Whatever the image stored here is replaced by the slot, the link from a line back to its
        // ini.
        pLines[i].owner = (u32)slot;
    }
    return true;
}

// May be called repeatedly or on an empty ini, and Init relies on that. Lines kept from before
// must not be used: their slot may soon belong to another ini.
void QEIni::Deinit() {
    if (ownerIndex >= 0 && gLoaded[ownerIndex] == this) {
        gLoaded[ownerIndex] = nullptr;
    }
    if (pImage && bOwnsImage) {
        ::operator delete(pImage);
    }
    ownerIndex = -1;
    pImage = nullptr;
    bOwnsImage = false;
    pLines = nullptr;
    lineCount = 0;
    imageSize = 0;
    pStrings = nullptr;
    stringBytes = 0;
    pWords = nullptr;
    wordEntries = 0;
    pHash = nullptr;
    hashSize = 0;
    pSortedIndex = nullptr;
    sortedIndexCount = 0;
}

bool QEIni::Exists(const char* iniName) {
    if (!iniName) {
        return false;
    }
    // Accepts the name as given or with ".bni" added, whereas Init always adds the extension.
    return FileSys_Exists(iniName, nullptr) || FileSys_Exists(Str_Printf("%s%s", iniName, ".bni"), nullptr);
}

const char* QEIni::GetString(u16 index) const {
    // An index counts steps of 4 bytes, so 3 means byte 12; this lets 16 bits reach about 256 KB
    // of strings.
    u64 at = (u64)index * 4;
    if (index == kNone || at >= stringBytes) {
        return nullptr;
    }
    const char* s = pStrings + at;
    // A string without a terminator before the image's end counts as missing, so callers never
    // read past it.
    return memchr(s, 0, stringBytes - at) ? s : nullptr;
}

const char* QEIni::GetWord(const QEIniLine* line, int n) const {
    if (n < 0 || n >= line->wordCount) {
        return nullptr;
    }
    return GetString(pWords[line->firstWord + n]);
}

// ------------------------------------------------------------------ masks

bool QEIni::IsMaskedOut(const QEIniLine* line) const {
    if (line->mask == kNone || (flags & FLAG_NO_MASKS)) {
        return false;
    }
    const char* text = GetString(line->mask);
    if (!text) {
        return false;
    }
    int platforms = 0;
    bool hasName = false, named = false;
    const char* token = text;
    while (true) {
        const char* colon = strchr(token, ':');
        int length = colon ? (int)(colon - token) : (int)strlen(token);
        // Only the token's length is compared, so a token also matches when maskName merely begins
        // with it. A match is taken before the platform test and sets no platform bit.
        if (maskName && strnicmp(token, maskName, length) == 0) {
            named = true;
        } else if (length == 2) {
            if (!strnicmp(token, "P2", 2)) {
                platforms |= 1;
            } else if (!strnicmp(token, "XB", 2)) {
                platforms |= 2;
            } else if (!strnicmp(token, "GC", 2)) {
                platforms |= 4;
            } else if (!strnicmp(token, "PC", 2) || !strnicmp(token, "ED", 2)) {
                platforms |= 8;
            }
        } else {
            hasName = true;
        }
        if (!colon) {
            break;
        }
        token = colon + 1;
    }
    // Platforms outrank names, so "GC:demo" is read whatever maskName is. An unknown two-letter
    // token sets nothing and does not hide the line.
    if (platforms) {
        return !(platforms & 4);
    }
    return hasName && !named;
}

// ------------------------------------------------------------------- walk

// The line itself when it is read, else the next one that is.
QEIniLine* QEIni::Forward(QEIniLine* line) {
    if (!line || line->IsEndMarker()) {
        return nullptr;
    }
    return IsMaskedOut(line) ? GetNextLine(line) : line;
}

QEIniLine* QEIni::GetFirstLine() { return lineCount > 0 ? Forward(&pLines[0]) : nullptr; }

// Blocks lie one after another in the same array, and the end marker is what keeps a walk from
// running into the next one.
QEIniLine* QEIni::GetNextLine(QEIniLine* line) {
    if (!line || !pLines) {
        return nullptr;
    }
    for (QEIniLine* next = line + 1; next < pLines + lineCount; next++) {
        if (next->IsEndMarker()) {
            return nullptr;
        }
        if (!IsMaskedOut(next)) {
            return next;
        }
    }
    return nullptr;
}

QEIniLine* QEIni::GetPrevLine(QEIniLine* line) {
    if (!line || !pLines || line->IsEndMarker()) {
        return nullptr;
    }
    for (QEIniLine* prev = line - 1; prev >= pLines; prev--) {
        // Before a block lies the end marker of another; stop there.
        if (prev->IsEndMarker()) {
            return nullptr;
        }
        if (!IsMaskedOut(prev)) {
            return prev;
        }
    }
    return nullptr;
}

QEIniLine* QEIni::GetSubLine(QEIniLine* line) {
    if (!line || !pLines || line->firstSubLine < 0) {
        return nullptr;
    }
    // The first sub-line may be masked out, in which case Forward moves on to the first one that
    // is read.
    return Forward(&pLines[line->firstSubLine]);
}

// Finds a section, a field in a section, or with both null the first record. Masks are not
// applied, so a result may be a line that the walking functions would skip.
QEIniLine* QEIni::GotoLine(const char* section, const char* field) {
    if (lineCount == 0) {
        return nullptr;
    }
    QEIniLine* first = &pLines[0];
    if (!section && !field) {
        return first->IsEndMarker() ? nullptr : first;
    }
    s32 start = 0; // where a field search begins
    QEIniLine* sectionLine = nullptr;
    if (section) {
        if (hashSize > 0 && sortedIndexCount > 0) {
            // A single probe. On a collision or an empty entry the binary search decides, so the
            // hash only saves time and never makes a section unfindable.
            u16 index = pHash[Hash(section) % (u32)hashSize];
            if (index != kNone && pLines[index].IsSection(section)) {
                sectionLine = &pLines[index];
            } else {
                s32 lo = 0, hi = sortedIndexCount - 1;
                // Needs the sorted index in the order of Str_CompareIgnoreCase. A line without a
                // section name compares as an empty string.
                while (lo <= hi && !sectionLine) {
                    s32 mid = (lo + hi) / 2;
                    QEIniLine* l = &pLines[pSortedIndex[mid]];
                    const char* s = l->GetSectionName();
                    int c = Str_CompareIgnoreCase(section, s ? s : "");
                    if (c == 0) {
                        sectionLine = l;
                    } else if (c < 0) {
                        hi = mid - 1;
                    } else {
                        lo = mid + 1;
                    }
                }
                if (!sectionLine) {
                    return nullptr;
                }
            }
            start = (s32)(sectionLine - pLines) + 1;
        } else {
            // Without tables the name is not looked up: the first record
            // stands in for the section and the search starts at it.
            sectionLine = first;
            start = 0;
        }
        if (!field) {
            return sectionLine->IsEndMarker() ? nullptr : sectionLine;
        }
    } else {
        // Without a section name the search covers the leading fields. If the file opens with a
        // section line, that line is stepped over and its fields are searched.
        start = first->section != kNone ? 1 : 0;
    }
    for (s32 i = start; i < lineCount; i++) {
        QEIniLine* l = &pLines[i];
        // The next section line or the end marker closes the search, so a field of the same name
        // in a later section is not returned.
        if (l->IsEndMarker() || l->section != kNone) {
            return nullptr;
        }
        if (l->IsField(field)) {
            return l;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ lines

QEIni* QEIniLine::GetIni() const { return QEIni::FromOwner(owner); }

// A line holds only indices; the text belongs to the ini, so without a loaded owner there is no
// string.
const char* QEIniLine::String(u16 index) const {
    QEIni* ini = GetIni();
    return ini && index != kNone ? ini->GetString(index) : nullptr;
}

const char* QEIniLine::Word(int n) const {
    QEIni* ini = GetIni();
    return ini ? ini->GetWord(this, n) : nullptr;
}

const char* QEIniLine::GetSectionName() const { return String(section); }
const char* QEIniLine::GetFieldName() const { return String(field); }
const char* QEIniLine::GetMaskName() const { return String(mask); }

bool QEIniLine::IsSection(const char* name) const {
    const char* s = GetSectionName();
    return s && name && Str_CompareIgnoreCase(s, name) == 0;
}

bool QEIniLine::IsField(const char* name) const {
    const char* s = GetFieldName();
    return s && name && Str_CompareIgnoreCase(s, name) == 0;
}

int QEIniLine::GetNmbrOfSubLines() const {
    QEIni* ini = GetIni();
    if (!ini) {
        return 0;
    }
    int n = 0;
    // Uses the masked walk, so the count equals what a caller meets when stepping through the
    // sub-lines, not the number stored.
    for (QEIniLine* l = ini->GetSubLine(const_cast<QEIniLine*>(this)); l; l = ini->GetNextLine(l)) {
        n++;
    }
    return n;
}

const char* QEIniLine::GetString(int n) const { return Word(n); }

int QEIniLine::GetInt(int n) const {
    const char* w = Word(n);
    // strtol reads up to the first character that does not fit: "12abc" gives 12 and "abc" gives
    // 0. A result of 0 can also mean that the word is missing, which AsInt reports separately.
    return w ? (int)strtol(w, nullptr, 10) : 0;
}

int QEIniLine::GetFlag(int n) const {
    const char* w = Word(n);
    if (!w) {
        return 0;
    }
    if (!Str_CompareIgnoreCase(w, "true") || !Str_CompareIgnoreCase(w, "on")) {
        return 1;
    }
    if (!Str_CompareIgnoreCase(w, "false") || !Str_CompareIgnoreCase(w, "off")) {
        return 0;
    }
    // Other words are read as numbers and not reduced to 0 or 1, so "2" returns 2.
    return (int)strtol(w, nullptr, 10);
}

namespace {

// A word's number as a float; 0 for one past a float's range, "inf" or
// "nan" (an infinite or NaN value would spread into whatever reads it).
float FiniteFloat(const char* w) {
    const float f = (float)strtod(w, nullptr);
    return std::isfinite(f) ? f : 0.0f;
}

} // namespace

float QEIniLine::GetFloat(int n) const {
    const char* w = Word(n);
    if (!w) {
        return 0.0f;
    }
    // A leading "#" marks a value from 0 to 255 that is scaled to 0 to 1: "#128" gives 128 / 255,
    // about 0.502.
    if (w[0] == '#') {
        return (float)strtol(w + 1, nullptr, 10) / 255.0f;
    }
    return FiniteFloat(w);
}

QEVector3 QEIniLine::GetVector3(int n) const {
    // The fourth component shows the outcome: it stays 0 when the vector could not be read and is
    // 1 when it was.
    QEVector3 v = {0.0f, 0.0f, 0.0f, 0.0f};
    AsVector3(n, &v);
    return v;
}

bool QEIniLine::AsString(int n, const char** out) const {
    const char* w = Word(n);
    if (!w) {
        return false;
    }
    *out = w;
    return true;
}

// Like the other As functions, leaves out alone when the word is missing, so a caller can put its
// default there beforehand.
bool QEIniLine::AsInt(int n, int* out) const {
    if (!Word(n)) {
        return false;
    }
    *out = GetInt(n);
    return true;
}

bool QEIniLine::AsFlag(int n, int* out) const {
    if (!Word(n)) {
        return false;
    }
    *out = GetFlag(n);
    return true;
}

bool QEIniLine::AsBool(int n, bool* out) const {
    if (!Word(n)) {
        return false;
    }
    *out = GetBool(n);
    return true;
}

bool QEIniLine::AsFloat(int n, float* out) const {
    const char* w = Word(n);
    if (!w) {
        return false;
    }
    const float f = (float)strtod(w, nullptr);
    if (!std::isfinite(f)) {
        // Past a float's range ("1e60") or "inf" / "nan": refused as a
        // missing word, so the field keeps its value.
        return false;
    }
    *out = f;
    return true;
}

bool QEIniLine::AsVector3(int n, QEVector3* out) const {
    float x, y, z;
    // The components go to locals first, so a bad third number does not leave out half changed.
    if (!Word(n + 2) || !AsFloat(n, &x) || !AsFloat(n + 1, &y) || !AsFloat(n + 2, &z)) {
        return false;
    }
    *out = {x, y, z, 1.0f};
    return true;
}

bool QEIniLine::AsVector4(int n, QEVector4* out) const {
    float x, y, z, w = 1.0f;
    if (!Word(n + 2) || !AsFloat(n, &x) || !AsFloat(n + 1, &y) || !AsFloat(n + 2, &z)) {
        return false;
    }
    // The fourth word is optional. If it is missing or not finite, AsFloat does not write, and w
    // keeps 1.
    AsFloat(n + 3, &w);
    *out = {x, y, z, w};
    return true;
}

// The Load functions join the field test and the conversion, so a caller can try a line against
// several keys in turn. False means either another field or an unusable word, and out is unchanged
// in both cases.
bool QEIniLine::LoadFlag(const char* key, int* out, int n) const { return IsField(key) && AsFlag(n, out); }
bool QEIniLine::LoadBool(const char* key, bool* out, int n) const { return IsField(key) && AsBool(n, out); }
bool QEIniLine::LoadInt(const char* key, int* out, int n) const { return IsField(key) && AsInt(n, out); }
bool QEIniLine::LoadFloat(const char* key, float* out, int n) const { return IsField(key) && AsFloat(n, out); }
bool QEIniLine::LoadString(const char* key, const char** out, int n) const {
    return IsField(key) && AsString(n, out);
}
bool QEIniLine::LoadVector3(const char* key, QEVector3* out, int n) const {
    return IsField(key) && AsVector3(n, out);
}
bool QEIniLine::LoadVector4(const char* key, QEVector4* out, int n) const {
    return IsField(key) && AsVector4(n, out);
}
