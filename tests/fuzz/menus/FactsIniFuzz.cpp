// Fuzzes the science facts page's reader of "facts.ini": any bytes as a
// .bni image (or, when the first byte is '#', the rest compiled as ini
// text) are refused or read into facts, in any sections, lines and ids.
// Paging both ways must stay within the facts read, and a file without
// facts leaves the page's own texts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/menus/pause/PausePages.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "facts.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("facts.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    ScienceFactsScreen* page = (ScienceFactsScreen*)ScienceFactsScreen::descriptor.CreateInstance();
    UIText heading, body;
    heading.stringId = body.stringId = 7;
    page->heading = &heading;
    page->body = &body;
    page->ReadFacts(&ini);
    ini.Deinit();
    Check(page->factCount >= 0 && (page->factCount == 0) == (page->facts == nullptr));
    page->ShowFact();
    for (int i = 0; i < 2 * page->factCount + 2; i++) {
        UIScriptMessage msg(i & 1 ? UIMSG_SELECT_PREVIOUS : UIMSG_SELECT_NEXT, nullptr);
        page->Message(&msg);
        Check(page->factCount == 0 || (page->currentFact >= 0 && page->currentFact < page->factCount));
    }
    if (page->factCount == 0) {
        Check(heading.stringId == 7 && body.stringId == 7);
    }
    page->heading = page->body = nullptr;
    ScienceFactsScreen::descriptor.DestroyInstance(page);
    return 0;
}
