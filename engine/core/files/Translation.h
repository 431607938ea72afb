// Translations: all text the game shows comes from one file per language,
// loaded whole into one buffer and cut into strings indexed by number.
//
// File format (8-bit text): carriage returns count as line ends; blanks at a
// line's start are skipped; empty lines and lines starting with '#' are
// skipped. A line starting with '[' selects a block: "[]" common text (the
// state at the start), "[PS2]", "[GCN]", "[XBOX]", "[PC]"; other bracketed
// words leave the block as it is. Text lines count only in the common block
// and in "[GCN]". A text line is a tag, blanks or tabs, then the text up to
// the line's end (trailing blanks and tabs dropped); each gets the next
// index. A tag "name=N" puts its text at index N, filling the indices in
// between with the empty string. A file is read up to the string array's
// capacity (gQEDefaults.maxTranslationStrings); the rest is dropped.
//
// Main thread only.
#pragma once

#include "platform/types.h"

enum TranslationLanguage : int {
    TRANSLATION_ENGLISH = 0,
    TRANSLATION_AMERICAN = 1,
    TRANSLATION_FRENCH = 2,
    TRANSLATION_SPANISH = 3,
    TRANSLATION_GERMAN = 4,
    TRANSLATION_ITALIAN = 5,
    TRANSLATION_DUTCH = 6,
    TRANSLATION_JAPANESE = 7,
    TRANSLATION_DANISH = 8,
    TRANSLATION_SWEDISH = 9,
    TRANSLATION_LANGUAGE_COUNT = 10,
};

struct TranslationLanguageInfo {
    const char* localName;   // in the 8-bit Latin character set
    const char* englishName;
    const char* code;
    const char* fileName;
    s32 fileSize; // found at start-up, 0 when missing
};

extern TranslationLanguageInfo gLanguageInfo[TRANSLATION_LANGUAGE_COUNT];
extern const char** gpTranslation_StringArray; // maxTranslationStrings + 1 entries
extern s32 gNmbrOfStrings;
extern char* gpTranslationBuffer;
extern s32 gCurrentLanguage; // -1 until a language is loaded
extern const char gNullStr[];

void Translation_InitModule();
void Translation_DeInitModule();
bool Translation_IsLanguageAvailable(TranslationLanguage language);
TranslationLanguage Translation_GetDefaultLanguage();
void Translation_SetLanguage(TranslationLanguage language);
int Translation_GetLanguage();
const char* Translation_GetLanguageLocalName(TranslationLanguage language);
const char* Translation_GetLanguageCode(TranslationLanguage language);
// The string of an index; gNullStr outside the loaded strings.
const char* Translation_GetString(int index);

// Cuts a loaded file (size bytes in text, which the parser writes into; one
// byte more must be writable) into at most capacity strings. Returns the
// number of strings. Used by Translation_SetLanguage and the fuzz target.
int Translation_Parse(char* text, int size, const char** strings, int capacity);
