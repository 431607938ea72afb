// Translations: the language table, the default language and the parser.
#include "engine/core/files/Translation.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/FileSysInternal.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "platform/os.h"

// Keeps the table of languages and turns the text file of the chosen one into an array of strings
// looked up by index. Translation_InitModule has to run first: it measures the files and allocates
// one array and one buffer that fit the largest. Translation_SetLanguage then loads a file into
// that buffer and Translation_Parse cuts it up in place, so the array points into the buffer.
// Changing the language overwrites both, and pointers fetched before must not be kept.
TranslationLanguageInfo gLanguageInfo[TRANSLATION_LANGUAGE_COUNT] = {
    {"English (UK)", "English", "EN", "Translations.English.txt", 0},
    {"English (US)", "American", "EN", "Translations.American.txt", 0},
    {"Fran\xE7" "ais", "French", "FR", "Translations.French.txt", 0},
    {"Espa\xF1" "ol", "Spanish", "ES", "Translations.Spanish.txt", 0},
    {"Deutsch", "German", "DE", "Translations.German.txt", 0},
    {"Italiano", "Italian", "IT", "Translations.Italian.txt", 0},
    {"Nederlands", "Dutch", "NL", "Translations.Dutch.txt", 0},
    {"Japanese", "Japanese", "JA", "Translations.Japanese.txt", 0},
    {"Dansk", "Danish", "DA", "Translations.Danish.txt", 0},
    {"Svenska", "Swedish", "SV", "Translations.Swedish.txt", 0},
};

const char** gpTranslation_StringArray = nullptr;
s32 gNmbrOfStrings = 0;
char* gpTranslationBuffer = nullptr;
s32 gCurrentLanguage = -1;
const char gNullStr[] = "";

namespace {

// The string array has one slot more than this; the parser never fills it, so it stays gNullStr.
int sCapacity = 0;
// Size of the largest language file. The buffer is one byte longer, for the terminator that
// Translation_Parse writes at text[size].
int sBufferSize = 0;

enum Block { BLOCK_COMMON, BLOCK_GCN, BLOCK_OTHER };

bool ValidLanguage(int language) { return language >= 0 && language < TRANSLATION_LANGUAGE_COUNT; }

// Blanks: everything at or below ' ' except the line feed.
bool IsBlank(char c) { return (u8)c <= ' ' && c != '\n'; }

} // namespace

// Tags are thrown away; a string's index comes from its position or from a number after '='.
// Example: "A Hello", then "B=5 World" puts Hello at 0, gNullStr at 1 to 4 and World at 5, and
// returns 6. The caller provides size + 1 writable bytes and keeps the text alive as long as the
// strings.
int Translation_Parse(char* text, int size, const char** strings, int capacity) {
    int count = 0;
    text[size] = 0;
    for (int i = 0; i < size; i++) {
        // Leaves one kind of line end to test for; CR LF becomes an additional empty line.
        if (text[i] == '\r') {
            text[i] = '\n';
        }
    }
    Block block = BLOCK_COMMON;
    int pos = 0;
    while (pos < size && count < capacity) {
        while (pos < size && IsBlank(text[pos])) {
            pos++;
        }
        if (pos >= size) {
            break;
        }
        if (text[pos] == '\n') {
            pos++;
            continue;
        }
        if (text[pos] == '#') {
            while (pos < size && text[pos] != '\n') {
                pos++;
            }
            continue;
        }
        // The tag runs up to the first character at or below the blank, which
        // becomes its terminator (a line feed there joins the next line on).
        char* tag = text + pos;
        while (pos < size && (u8)text[pos] > ' ') {
            pos++;
        }
        text[pos] = 0;
        if (pos < size) {
            pos++;
        }
        if (tag[0] == '[') {
            if (!strcmp(tag, "[]")) {
                block = BLOCK_COMMON;
            } else if (!strcmp(tag, "[GCN]")) {
                block = BLOCK_GCN;
            } else if (!strcmp(tag, "[PS2]") || !strcmp(tag, "[XBOX]") || !strcmp(tag, "[PC]")) {
                block = BLOCK_OTHER;
            }
            // Any other bracketed word ("[gcn]" too) leaves the block as it is.
            while (pos < size && text[pos] != '\n') {
                pos++;
            }
            continue;
        }
        // Strings for other platforms are not counted either, so the numbering goes on as if they
        // weren't in the file.
        if (block == BLOCK_OTHER) {
            continue;
        }
        if (char* equals = Str_FindChar(tag, '=')) {
            // A number below the current count fills nothing, and the string simply takes the next
            // index; the numbering can move forward but not back.
            long wanted = strtol(equals + 1, nullptr, 10);
            // An index from data never reaches past the string array.
            if (wanted > capacity) {
                wanted = capacity;
            }
            while (count < wanted) {
                strings[count++] = gNullStr;
            }
            *equals = 0;
            if (count >= capacity) {
                break;
            }
        }
        while (pos < size && (text[pos] == ' ' || text[pos] == '\t')) {
            pos++;
        }
        // A tag without text still takes an index. This is also where a tag directly followed by
        // CR LF ends up: the first line end became its terminator and the second is found here.
        if (pos >= size || text[pos] == '\n') {
            strings[count++] = gNullStr;
            continue;
        }
        char* start = text + pos;
        while (pos < size && text[pos] != '\n') {
            pos++;
        }
        int end = pos;
        text[end] = 0;
        if (pos < size) {
            pos++;
        }
        // Trailing blanks are cut, but never past the start of the string.
        while (end > start - text && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
            text[--end] = 0;
        }
        strings[count++] = start;
    }
    return count;
}

void Translation_InitModule() {
    sCapacity = (int)gQEDefaults.maxTranslationStrings;
    gpTranslation_StringArray = (const char**)filesys::AllocCurrent((int)sizeof(char*) * (sCapacity + 1));
    for (int i = 0; i <= sCapacity; i++) {
        gpTranslation_StringArray[i] = gNullStr;
    }
    gNmbrOfStrings = 0;
    int largest = 0;
    for (TranslationLanguageInfo& info : gLanguageInfo) {
        int size = 0;
        // A size of 0 marks a language as missing, which is what Translation_IsLanguageAvailable
        // tests; an empty file counts as missing too.
        info.fileSize = FileSys_Exists(info.fileName, &size) ? size : 0;
        if (info.fileSize > largest) {
            largest = info.fileSize;
        }
    }
    sBufferSize = largest;
    gpTranslationBuffer = (char*)filesys::AllocCurrent(largest + 1);
    gpTranslationBuffer[0] = 0;
    gCurrentLanguage = -1;
}

void Translation_DeInitModule() {
    filesys::FreeBlock(gpTranslation_StringArray);
    filesys::FreeBlock(gpTranslationBuffer);
    // With both pointers null, Translation_GetString returns gNullStr and Translation_SetLanguage
    // refuses to load.
    gpTranslation_StringArray = nullptr;
    gpTranslationBuffer = nullptr;
    gNmbrOfStrings = 0;
    gCurrentLanguage = -1;
    sCapacity = 0;
    sBufferSize = 0;
}

bool Translation_IsLanguageAvailable(TranslationLanguage language) {
    return ValidLanguage(language) && gLanguageInfo[language].fileSize > 0;
}

// Example: console setting 1 asks for German. Without a German file the choice falls to American
// if the display mode is 1 and that file exists, otherwise to English, which is returned without
// checking for its file.
TranslationLanguage Translation_GetDefaultLanguage() {
    static const TranslationLanguage kFromConsole[] = {TRANSLATION_ENGLISH, TRANSLATION_GERMAN,  TRANSLATION_FRENCH,
                                                       TRANSLATION_SPANISH, TRANSLATION_ITALIAN, TRANSLATION_DUTCH};
    u8 setting = OSGetLanguage();
    TranslationLanguage language = setting < 6 ? kFromConsole[setting] : TRANSLATION_ENGLISH;
    if (language != TRANSLATION_ENGLISH && Translation_IsLanguageAvailable(language)) {
        return language;
    }
    if (gDisplay.mode == 1 && Translation_IsLanguageAvailable(TRANSLATION_AMERICAN)) {
        return TRANSLATION_AMERICAN;
    }
    return TRANSLATION_ENGLISH;
}

// If the language has no file or the load fails, the count and the current language stay as they
// were.
void Translation_SetLanguage(TranslationLanguage language) {
    if (!gpTranslationBuffer || !Translation_IsLanguageAvailable(language)) {
        OSReport("Translation_SetLanguage: no file for language %d\n", (int)language);
        return;
    }
    int size = 0;
    if (!FileSys_Load(gLanguageInfo[language].fileName, &size, gpTranslationBuffer, sBufferSize)) {
        OSReport("Translation_SetLanguage: \"%s\" could not be loaded\n", gLanguageInfo[language].fileName);
        return;
    }
    gNmbrOfStrings = Translation_Parse(gpTranslationBuffer, size, gpTranslation_StringArray, sCapacity);
    // Clears the slots behind the new strings, which may still hold pointers from a language with
    // more of them.
    for (int i = gNmbrOfStrings; i <= sCapacity; i++) {
        gpTranslation_StringArray[i] = gNullStr;
    }
    gCurrentLanguage = language;
}

int Translation_GetLanguage() { return gCurrentLanguage; }

const char* Translation_GetLanguageLocalName(TranslationLanguage language) {
    return ValidLanguage(language) ? gLanguageInfo[language].localName : gNullStr;
}

const char* Translation_GetLanguageCode(TranslationLanguage language) {
    return ValidLanguage(language) ? gLanguageInfo[language].code : gNullStr;
}

// Returns gNullStr and not null for an index outside the loaded strings, also before a language is
// set. Other results point into the shared buffer and hold until the next Translation_SetLanguage.
const char* Translation_GetString(int index) {
    if (!gpTranslation_StringArray || index < 0 || index >= gNmbrOfStrings) {
        return gNullStr;
    }
    return gpTranslation_StringArray[index];
}
