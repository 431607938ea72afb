// Fuzzes translations. The parser: every string it returns lies inside the
// text it was given and ends there, and it never writes past its array.
// Then the game's own path: the input is the English file and its first
// half the German one on a disc archive; the module sizes its buffer at
// start-up, loads each language into it and must give exactly the strings
// the parser gives for that file, and nothing past them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/rkv/RkvWriter.h"

namespace {

std::string gDisc;

void Start() {
    gDisc = TestFolder_Process().Path();
    if (gDisc.empty()) {
        abort();
    }
    PlatformOptions options;
    options.discRoot = gDisc.c_str();
    TestPlatform_RestartOsHeap(options);
    QEHeap::InitModule();
    gMainHeap.Init(8 << 20, 64, "Main", nullptr);
    gMainHeap.Push();
    DVDSetAutoFatalMessaging(FALSE);
    File_InitModule();
    FileSys_InitModule();
}

// The parser's strings for one file, as copies.
std::vector<std::string> Parsed(const std::vector<char>& file, int capacity) {
    std::vector<char> text = file;
    text.push_back(0);
    std::vector<const char*> strings((size_t)capacity + 1, nullptr);
    int n = Translation_Parse(text.data(), (int)file.size(), strings.data(), capacity);
    if (n < 0 || n > capacity || strings[(size_t)capacity] != nullptr) {
        abort();
    }
    const char* lo = text.data();
    const char* hi = text.data() + text.size();
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) {
        const char* s = strings[(size_t)i];
        if (s != gNullStr && (s < lo || s >= hi || !memchr(s, 0, (size_t)(hi - s)))) {
            abort();
        }
        out.push_back(s);
    }
    return out;
}

void Expect(TranslationLanguage language, const std::vector<std::string>& want) {
    Translation_SetLanguage(language);
    if (Translation_GetLanguage() != (int)language || gNmbrOfStrings != (int)want.size()) {
        abort();
    }
    for (int i = -1; i <= (int)want.size(); i++) {
        const char* s = Translation_GetString(i);
        if (i < 0 || i == (int)want.size() ? s != gNullStr : want[(size_t)i] != s) {
            abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    std::vector<char> english(data, data + size), german(data, data + size / 2);
    Parsed(english, 64); // a small array: the parser stops at its capacity
    int capacity = (int)gQEDefaults.maxTranslationStrings;
    std::vector<std::string> wantEnglish = Parsed(english, capacity), wantGerman = Parsed(german, capacity);

    std::vector<RkvInputFile> files(2);
    files[0].name = "Translations.English.txt";
    files[0].data.assign(english.begin(), english.end());
    files[1].name = "Translations.German.txt";
    files[1].data.assign(german.begin(), german.end());
    std::vector<u8> archive;
    std::string error;
    if (!Rkv_Build(files, RkvBuildOptions(), &archive, &error) || !Rkv_WriteFile(gDisc + "/Data_GC.rkv", archive) ||
        !FileSys_RegisterArchive("Data_GC.rkv", false)) {
        abort();
    }
    void* mark = gMainHeap.Mark();
    Translation_InitModule();
    // An empty file is no language.
    if (Translation_IsLanguageAvailable(TRANSLATION_ENGLISH) != (size > 0) ||
        Translation_IsLanguageAvailable(TRANSLATION_GERMAN) != (size / 2 > 0) ||
        Translation_IsLanguageAvailable(TRANSLATION_FRENCH)) {
        abort();
    }
    if (size > 0) {
        Expect(TRANSLATION_ENGLISH, wantEnglish);
    }
    if (size / 2 > 0) {
        Expect(TRANSLATION_GERMAN, wantGerman);
    }
    Translation_SetLanguage(TRANSLATION_FRENCH); // missing: keeps the language
    Translation_GetDefaultLanguage();
    Translation_DeInitModule();
    gMainHeap.Release(mark);
    FileSys_DeregisterArchive("Data_GC.rkv");
    return 0;
}
