// Compiled ini files. All configuration and level data are written as text
// ini and compiled on the host (tools/ini) into a ".bni" image that is
// loaded whole and used in place; nothing parses text at run time.
//
// Image (big-endian on disc, swapped once at load): a header of 17 words
// (lineCount at 9, stringTableOffset at 11, wordTableOffset at 12,
// hashTableOffset at 13, hashSize at 14, sortedIndexOffset at 15,
// sortedIndexCount at 16; offsets count from byte 68), then 16-byte line
// records, a table of 4-byte aligned strings (index = offset / 4), a u16
// word table, a u16 section hash table and a u16 sorted section index.
//
// An image whose counts, offsets or indices reach outside it is refused at
// load with a message (QEIni::GetLoadError); a loaded image is safe to walk.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QEIni;

// One line record, in place in the image. A line's owner field holds the
// index of its QEIni in the table of loaded inis (a 64-bit pointer does not
// fit the record's four bytes).
struct QEIniLine {
    s16 wordCount;    // -1: end of the main sequence or of a sub-line block
    u16 section;      // string index, 0xFFFF when the line opens no section
    u16 field;        // string index, 0xFFFF when none
    u16 firstWord;    // first entry in the word table
    s16 firstSubLine; // first line of the sub-line block, -1 when none
    u16 mask;         // string index of the mask text, 0xFFFF when none
    u32 owner;

    QEIni* GetIni() const;
    bool IsEndMarker() const { return wordCount < 0; }

    // The strings, or null when the line has none.
    const char* GetSectionName() const;
    const char* GetFieldName() const;
    const char* GetMaskName() const;
    // Compare ignoring case; false when the line has no such name.
    bool IsSection(const char* name) const;
    bool IsField(const char* name) const;
    // The sub-lines that GetSubLine and GetNextLine reach.
    int GetNmbrOfSubLines() const;

    // Word n (0-based); a missing word gives the default (null, 0, 0.0,
    // false, the zero vector).
    const char* GetString(int n) const;
    int GetInt(int n) const;
    // 1 for "true" or "on", 0 for "false" or "off" (ignoring case), else
    // the integer value.
    int GetFlag(int n) const;
    bool GetBool(int n) const { return GetFlag(n) != 0; }
    // "#n" gives n / 255 (colour bytes); other words convert as numbers.
    float GetFloat(int n) const;
    QEVector3 GetVector3(int n) const;

    // Write the value and return true only when the words exist. AsFloat
    // does not interpret '#'. The vectors need words n to n + 2 and set
    // w = 1; AsVector4 takes w from word n + 3 when there is one.
    bool AsString(int n, const char** out) const;
    bool AsInt(int n, int* out) const;
    bool AsFlag(int n, int* out) const;
    bool AsBool(int n, bool* out) const;
    bool AsFloat(int n, float* out) const;
    bool AsVector3(int n, QEVector3* out) const;
    bool AsVector4(int n, QEVector4* out) const;

    // When the field name equals key (ignoring case), the matching As...
    // getter for word n; otherwise false with out untouched.
    bool LoadFlag(const char* key, int* out, int n = 0) const;
    bool LoadBool(const char* key, bool* out, int n = 0) const;
    bool LoadInt(const char* key, int* out, int n = 0) const;
    bool LoadFloat(const char* key, float* out, int n = 0) const;
    bool LoadString(const char* key, const char** out, int n = 0) const;
    bool LoadVector3(const char* key, QEVector3* out, int n = 0) const;
    bool LoadVector4(const char* key, QEVector4* out, int n = 0) const;

private:
    const char* String(u16 index) const;
    const char* Word(int n) const;
};

static_assert(sizeof(QEIniLine) == 16, "a line record is 16 bytes of the image");

class QEIni {
public:
    enum {
        HEADER_SIZE = 68,
        NAME_LENGTH = 32,
        FLAG_NO_MASKS = 2, // read every line whatever its mask
        MAX_LOADED = 256,  // inis loaded at one time
    };

    // Loads name + ".bni" through the archives into the current heap. False
    // when the file does not exist (or its image is refused); a null name
    // gives the name "(NULL)." and false.
    bool Init(const char* name, int flags, const char* maskName);
    // The same over an image already in memory: it is swapped in place and
    // used there; the caller keeps it alive until Deinit and frees it.
    bool InitFromImage(const char* name, void* image, int size, int flags, const char* maskName);
    // Frees a loaded image; the ini is empty afterwards.
    void Deinit();
    // The name itself or the name + ".bni" is in the archives.
    static bool Exists(const char* name);

    // Lines that are masked out are skipped by the walk (not by GotoLine).
    QEIniLine* GetFirstLine();
    QEIniLine* GetNextLine(QEIniLine* line);
    // Null at the first record, at an end marker, or at the start of a
    // sub-line block.
    QEIniLine* GetPrevLine(QEIniLine* line);
    QEIniLine* GetSubLine(QEIniLine* line);
    // The section line (through the hash, then the sorted index) or, with a
    // field, the first line of that field in the section; see QEIni.cpp.
    QEIniLine* GotoLine(const char* section, const char* field);
    void Warning(const char*) {}

    bool IsMaskedOut(const QEIniLine* line) const;
    const char* GetName() const { return name; }
    int GetLineCount() const { return lineCount; }
    QEIniLine* GetLines() const { return pLines; }
    const char* GetString(u16 index) const;
    const char* GetWord(const QEIniLine* line, int n) const;

    // Why the last image was refused (null when none was).
    static const char* GetLoadError();
    // The ini that owns the line table entry (null when free).
    static QEIni* FromOwner(u32 owner);

    // Fields in the order the engine documents them.
    const char* pStrings = nullptr;
    const u16* pWords = nullptr;
    const u16* pHash = nullptr;
    s32 hashSize = 0;
    QEIniLine* pLines = nullptr;
    void* pImage = nullptr;
    s32 flags = 0;
    char name[NAME_LENGTH] = {};
    s32 lineCount = 0;
    s32 imageSize = 0;
    const char* maskName = nullptr;
    const u16* pSortedIndex = nullptr;
    s32 sortedIndexCount = 0;

private:
    bool Adopt(void* image, int size, bool bOwned);
    void SetName(const char* newName);
    QEIniLine* Forward(QEIniLine* line);

    s32 ownerIndex = -1;
    u32 stringBytes = 0;
    u32 wordEntries = 0;
    bool bOwnsImage = false;
};
