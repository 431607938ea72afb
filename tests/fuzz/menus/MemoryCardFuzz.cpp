// Fuzzes what the memory-card screens read from a card: a card record made
// of the input (flags, free blocks and files, the three slots' previews,
// lengths, flags and time stamps) routed by ExamineCard, summarised by a
// slot's MCFileInfo and checked by the autosave before it writes; and a
// card text from the input expanded into a small buffer. Routing gives one
// of the known screens, the summary's texts stay terminated within their
// buffers and clamped, the autosave either forgets the target or writes,
// and the expansion never passes its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/files/Translation.h"
#include "framework/PXMemoryCard.h"
#include "game/flow/services/GameGlobals.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/saves/MCActionScreen.h"
#include "game/menus/saves/MCScreens.h"
#include "game/menus/saves/MemoryCard.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// Reads the input front to back; zeros once it runs out.
struct Reader {
    const uint8_t* p;
    size_t left;
    u8 Byte() {
        if (!left) {
            return 0;
        }
        left--;
        return *p++;
    }
    s32 Word() {
        u32 v = 0;
        for (int i = 0; i < 4; i++) {
            v = v << 8 | Byte();
        }
        return (s32)v;
    }
};

void FillCard(Reader& r, PXMemoryCard* c) {
    const u8 flags = r.Byte();
    c->bPresent = flags & 1;
    c->bUnchecked = (flags >> 1) & 1;
    c->bIOError = (flags >> 2) & 1;
    c->bDamaged = (flags >> 3) & 1;
    c->bWrongDevice = (flags >> 4) & 1;
    c->bBadSectorSize = (flags >> 5) & 1;
    c->bFormatted = (flags >> 6) & 1;
    c->bHasGameFile = (flags >> 7) & 1;
    c->freeBlocks = r.Word();
    c->freeFiles = r.Word();
    c->numFiles = r.Word();
    for (QEMemoryCardFileInfo& f : c->files) {
        for (u8& b : f.preview) {
            b = r.Byte();
        }
        s32* t = &f.time.hours;
        for (int i = 0; i < 7; i++) {
            t[i] = r.Word();
        }
        f.length = r.Word();
        const u8 file = r.Byte();
        f.exists = file & 1;
        f.corrupt = (file >> 1) & 1;
    }
}

bool Terminated(const char* s, int size) { return memchr(s, 0, (size_t)size) != nullptr; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r = {data, size};
    PXMemoryCard card;
    FillCard(r, &card);
    MemoryCardScreen::operation = r.Byte() & 1;

    // Routing: the screen is in no UI system, so only the choice is made.
    MCSaveScreen* entry = (MCSaveScreen*)MCSaveScreen::descriptor.CreateInstance();
    MCQueryScreen::query = MCActionScreen::action = 0;
    MemoryCardScreen::selectedCard = &card;
    entry->ExamineCard();
    Check(MCQueryScreen::query == 0 || MCActionScreen::action == 0);
    Check(MCQueryScreen::query >= 0 && MCQueryScreen::query <= 7 && MCQueryScreen::query != 3 &&
          MCQueryScreen::query != 4);
    Check(MCActionScreen::action >= 0 && MCActionScreen::action <= 5 && MCActionScreen::action != 1);
    MCSaveScreen::descriptor.DestroyInstance(entry);

    // A slot's summary, for each slot and one beyond.
    MCFileInfo* info = (MCFileInfo*)MCFileInfo::descriptor.CreateInstance();
    UIText percent, time, opals;
    percent.Init();
    time.Init();
    opals.Init();
    info->percentText = &percent;
    info->timeText = &time;
    info->opalText = &opals;
    for (int slot = -1; slot <= PXMEMORYCARD_FILES; slot++) {
        info->slot = slot;
        info->bVisible = 1;
        info->Refresh();
        Check(Terminated(info->percentBuffer, MCFileInfo::TEXT_SIZE) && Terminated(info->timeBuffer, MCFileInfo::TEXT_SIZE) &&
              Terminated(info->opalBuffer, MCFileInfo::TEXT_SIZE));
        if (slot >= 0 && slot < PXMEMORYCARD_FILES && MemoryCard_IsUsable(&card) && card.files[slot].exists &&
            !card.files[slot].corrupt) {
            const int shown = atoi(info->percentBuffer);
            Check(shown >= 0 && shown <= 100);
            Check(strlen(info->timeBuffer) <= 7); // at most 9999:59
        }
        if (slot < 0 || slot >= PXMEMORYCARD_FILES) {
            Check(!info->bVisible);
        }
    }
    info->percentText = info->timeText = info->opalText = nullptr;
    MCFileInfo::descriptor.DestroyInstance(info);

    // The autosave's check of its target; the pause menu is held as if
    // open, so its messages only note themselves.
    gb.bPaused = true;
    gb.pauseOwner = PAUSE_OWNER_PAUSE_MENU;
    TimerInfo stamp;
    s32* t = &stamp.hours;
    for (int i = 0; i < 7; i++) {
        t[i] = r.Word();
    }
    const int slot = (int)(r.Byte() % 5) - 1;
    Autosave_InitModule();
    Autosave_SetTarget(&card, slot, stamp);
    Autosave_ConfirmCard();
    Check(Autosave_GetCard() == nullptr || Autosave_GetState() == AUTOSAVE_WRITING);
    Autosave_InitModule();

    // A card text from the rest of the input, as translation 0 and 1.
    std::string text((const char*)r.p, r.left);
    const char* strings[3] = {text.c_str(), text.c_str(), gNullStr};
    const char** savedStrings = gpTranslation_StringArray;
    const s32 savedCount = gNmbrOfStrings;
    gpTranslation_StringArray = strings;
    gNmbrOfStrings = 2;
    MemoryCardScreen::selectedCard = &card;
    card.slot = 0;
    char out[24];
    memset(out, 0x55, sizeof out);
    MemoryCard_StringN(out, 16, 1);
    Check(Terminated(out, 16));
    for (size_t i = 16; i < sizeof out; i++) {
        Check(out[i] == 0x55);
    }
    gpTranslation_StringArray = savedStrings;
    gNmbrOfStrings = savedCount;
    MemoryCardScreen::selectedCard = nullptr;
    return 0;
}
