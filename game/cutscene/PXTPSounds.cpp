/*
 * Plays a cutscene's sound: a static bank, and dialogue lines whose banks are either streamed one
 * ahead through dynamic packages or all read into memory beforehand. HeapAddSize sizes the
 * dialogue table, ParseDynamicSFX fills it from the same heap, and LoadDynamicSoundBankInit with
 * repeated LoadDynamicSoundBankUpdate calls primes it. Update then finds the entry that covers the
 * frame, swaps the dialogue bank and starts the voice. currentEntry, loadingEntry and playingEntry
 * carry the state between those calls, with -1 for none. The banks and voices are driven through
 * the replaceable table gCalls.
 */
#include "game/cutscene/PXTPSounds.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/sound/Sound.h"
#include "framework/sound/PXSound.h"
#include "game/cutscene/PXTempraHeap.h"
#include "game/cutscene/PXTempraParts.h"
#include "game/cutscene/PXTempraTools.h"
#include "platform/os.h"

namespace {

// Sound_CheckBank runs first, so a refused bank never reaches the loader; the 0 returned then
// looks to InstallBank like a failed install.
int EngineLoadBank(const void* bank, int size) {
    const char* why = Sound_CheckBank(bank, size);
    if (why) {
        OSReport("PXTP_Sounds: a bank is refused: %s\n", why);
        return 0;
    }
    return Sound_LoadBankFromMemory(bank, false, -1);
}

const PXTP_SoundCalls kEngineCalls = {
    EngineLoadBank, Sound_UnloadBank, Sound_GetTopBankId, Sound_GetID, Sound_Play, Sound_Stop, PXSound_SetPitch,
};

// Holds a copy, so the table given to PXTP_SetSoundCalls need not outlive that call.
PXTP_SoundCalls gCalls = kEngineCalls;

// Null is harmless here, which Deinit relies on for entries that kept no bank file.
void FreeFile(void* file) { delete[] (u8*)file; }

} // namespace

void PXTP_SetSoundCalls(const PXTP_SoundCalls* calls) { gCalls = calls ? *calls : kEngineCalls; }

int PXTP_SoundGetID(const char* name) { return gCalls.GetID(name); }

void PXTP_Sounds::Init() {
    bSoundOn = System_GetCommandLineParameter("sound", true) != nullptr;
    bPreloadAll = false;
    package = 0;
    pSection = nullptr;
    entryCount = 0;
    pEntries = nullptr;
    // -1 stands for no entry in these three, since 0 is the first dialogue line.
    currentEntry = -1;
    loadingEntry = -1;
    playingEntry = -1;
    dialogueBank = -1;
    voice = -1;
    staticBank = -1;
    pStaticBankFile = nullptr;
    staticBankFileSize = 0;
}

// Folds ids of 0 and below into -1, so the bank fields hold either a positive id or -1.
int PXTP_Sounds::InstallBank(const void* file, int size, const char* what) {
    const int bank = gCalls.LoadBankFromMemory(file, size);
    if (bank <= 0) {
        OSReport("PXTP_Sounds: the %s bank is not installed\n", what);
        return -1;
    }
    return bank;
}

// The id is forgotten even when the bank stays installed, so a second call for the same field does
// nothing.
void PXTP_Sounds::UnloadBank(s32* bank, const char* what) {
    if (*bank > 0) {
        if (gCalls.GetTopBankId() == *bank) {
            gCalls.UnloadBank(*bank);
        } else {
            OSReport("PXTP_Sounds: the %s bank %d is not the newest; it stays installed\n", what, (int)*bank);
        }
    }
    *bank = -1;
}

void PXTP_Sounds::LoadStaticSoundBank(const char* name, bool bDefer) {
    if (!bSoundOn) {
        return;
    }
    // Second half of a deferred load: the first call with bDefer keeps the file, the next one
    // installs it whatever name it passes. A call without bDefer leaves the kept file untouched.
    if (pStaticBankFile) {
        if (bDefer) {
            staticBank = InstallBank(pStaticBankFile, staticBankFileSize, "static");
            // Released whether or not the bank was accepted, and cleared below so that Deinit does
            // not free it again.
            FreeFile(pStaticBankFile);
            pStaticBankFile = nullptr;
            staticBankFileSize = 0;
        }
        return;
    }
    char file[NAME_LENGTH];
    snprintf(file, sizeof file, "%s.gsb", name);
    int size = 0;
    if (!FileSys_Exists(file, &size)) {
        return;
    }
    void* data = FileSys_Load(file, &size, nullptr, -1);
    if (!data) {
        return;
    }
    if (bDefer) {
        pStaticBankFile = data;
        staticBankFileSize = size;
        return;
    }
    staticBank = InstallBank(data, size, "static");
    FreeFile(data);
}

// ------------------------------------------------------- dialogue table

PXTP_DialogueEntry* PXTP_Sounds::Take(PXTempraHeap* heap, bool bSizing, QEIni* track) {
    // Both passes count the same section, so the filling pass asks for what the sizing pass added.
    return PXTempraHeap_Take<PXTP_DialogueEntry>(heap, bSizing, PXTP_CountLines(track, "DYNAMIC_SFX"), PXTH_ALIGN4);
}

void PXTP_Sounds::HeapAddSize(PXTempraHeap* heap, QEIni* track) { Take(heap, true, track); }

void PXTP_Sounds::ParseDynamicSFX(PXTempraHeap* heap, QEIni* track) {
    pSection = track->GotoLine("DYNAMIC_SFX", nullptr);
    const int n = PXTP_CountLines(track, "DYNAMIC_SFX");
    pEntries = Take(heap, false, track);
    // Without a table entryCount keeps the 0 from Init, and the loops over the entries do nothing.
    if (!pEntries) {
        return;
    }
    int i = 0;
    for (QEIniLine* line = PXTP_FirstLine(track, "DYNAMIC_SFX"); line && i < n; line = PXTP_NextLine(track, line)) {
        PXTP_DialogueEntry& e = pEntries[i];
        const char* name = line->GetFieldName();
        e.fileName = name ? name : "";
        e.start = line->GetInt(0);
        e.length = line->GetInt(1);
        e.minusOne = -1;
        e.unused = 0;
        e.pActor = nullptr;
        e.pBankFile = nullptr;
        e.bankFileSize = 0;
        // Streaming queues the line after the one that plays; a line out of
        // order still plays, through a cancel and a wait of the clock.
        if (i > 0 && e.start < pEntries[i - 1].start) {
            OSReport("PXTP_Sounds: dialogue line %s starts before the line above it\n", e.fileName);
        }
        i++;
    }
    entryCount = i;
}

void PXTP_Sounds::ResolveActors(PXTP_ActorList* actors) {
    for (int i = 0; i < entryCount; i++) {
        pEntries[i].pActor = actors->FindVoiceOwner(pEntries[i].start, pEntries[i].fileName);
    }
}

void PXTP_Sounds::GetDynamicSoundName(int entry, char* out, int size) const {
    const char* name = pEntries[entry].fileName;
    // Cuts at the first dot, not the last: "line01.eng.wav" gives "line01". A name without a dot
    // is used whole.
    const char* dot = strchr(name, '.');
    const int n = dot ? (int)(dot - name) : (int)strlen(name);
    snprintf(out, (size_t)size, "%.*s", n, name);
}

void PXTP_Sounds::GetDynamicBankName(int entry, char* out, int size) const {
    // Room for the extension in the callers' NAME_LENGTH buffers.
    char sound[NAME_LENGTH - 4];
    // 60 bytes hold 59 characters and the terminator; with the 4 characters of ".gsb" that makes
    // 63 and a terminator, which just fits the callers' 64.
    GetDynamicSoundName(entry, sound, sizeof sound);
    snprintf(out, (size_t)size, "%s.gsb", sound);
}

void PXTP_Sounds::QueueEntry(int entry) {
    char bank[NAME_LENGTH];
    GetDynamicBankName(entry, bank, sizeof bank);
    // Tells which entry the one package belongs to; Update and WaitingForSoundPackage compare it
    // with currentEntry.
    loadingEntry = entry;
    package = QEPackage_QLoadDynamic(bank, 0, bank);
}

// Callers run this while they still hold the entry's package and free the package afterwards.
void* PXTP_Sounds::LoadBankFile(int entry, int* size) const {
    char bank[NAME_LENGTH];
    GetDynamicBankName(entry, bank, sizeof bank);
    *size = 0;
    if (!FileSys_Exists(bank, size)) {
        return nullptr;
    }
    return FileSys_Load(bank, size, nullptr, -1);
}

// ------------------------------------------------------------- priming

bool PXTP_Sounds::LoadDynamicSoundBankInit(bool bPreload) {
    bPreloadAll = bPreload;
    // After false the caller must not wait on LoadDynamicSoundBankUpdate: with no package queued
    // it keeps returning false.
    if (entryCount <= 0) {
        return false;
    }
    QueueEntry(0);
    return true;
}

bool PXTP_Sounds::LoadDynamicSoundBankUpdate() {
    if (package == 0 || !QEPackage_QIsLoaded(package, nullptr, nullptr)) {
        return false;
    }
    if (!bPreloadAll) {
        return true; // the package stays held for the first line
    }
    // Preloading takes one package after another. With 3 entries this returns false after entries
    // 0 and 1, each time queueing the next, and true after entry 2.
    PXTP_DialogueEntry& e = pEntries[loadingEntry];
    e.pBankFile = LoadBankFile(loadingEntry, &e.bankFileSize);
    QEPackage_QFree(package);
    package = 0;
    if (loadingEntry + 1 < entryCount) {
        QueueEntry(loadingEntry + 1);
        return false;
    }
    loadingEntry = -1;
    return true;
}

// ----------------------------------------------------------- streaming

void PXTP_Sounds::StopVoice() {
    if (voice > 0) {
        gCalls.Stop(voice);
    }
    voice = -1;
}

void PXTP_Sounds::PlayVoice(int entry, float playSpeed) {
    if (!bSoundOn) {
        return;
    }
    char sound[NAME_LENGTH];
    GetDynamicSoundName(entry, sound, sizeof sound);
    // The name is looked up in the installed banks, so the entry's bank has to be installed before
    // this call. An unknown name leaves the line silent.
    const int id = gCalls.GetID(sound);
    if (id <= 0) {
        return;
    }
    const int handle = gCalls.Play(id);
    voice = handle > 0 ? handle : -1;
    if (playSpeed != 1.0f && handle > 0) {
        gCalls.SetPitch(handle, playSpeed);
    }
}

bool PXTP_Sounds::Update(int frame, int frameCount, int* out, float playSpeed) {
    (void)frameCount;
    *out = -1;
    currentEntry = -1;
    for (int i = 0; i < entryCount; i++) {
        // The end is exclusive: start 100 and length 50 cover frames 100 to 149. Where entries
        // overlap, the first in the table wins.
        if (pEntries[i].start <= frame && frame < pEntries[i].start + pEntries[i].length) {
            currentEntry = i;
            break;
        }
    }
    if (bPreloadAll) {
        // The files were read during priming, so the swap is finished within this call and the
        // clock never has to wait.
        if (currentEntry >= 0 && currentEntry != playingEntry) {
            StopVoice();
            UnloadBank(&dialogueBank, "dialogue");
            const PXTP_DialogueEntry& e = pEntries[currentEntry];
            if (e.pBankFile) {
                dialogueBank = InstallBank(e.pBankFile, e.bankFileSize, "dialogue");
            }
            PlayVoice(currentEntry, playSpeed);
            playingEntry = currentEntry;
        }
        return true;
    }
    // In a gap between lines playingEntry stays as it is and the voice is not stopped, so a voice
    // may run on past its range until the next entry starts.
    if (currentEntry < 0 || currentEntry == playingEntry) {
        return true;
    }
    // Another entry's package, or none, is under way. A cancelled package is freed only once it
    // reports loaded, which may take several steps; true lets the clock run on meanwhile.
    if (loadingEntry != currentEntry) {
        if (loadingEntry < 0) {
            QueueEntry(currentEntry);
        } else {
            QEPackage_QCancel(package);
            if (QEPackage_QIsLoaded(package, nullptr, nullptr)) {
                QEPackage_QFree(package);
                package = 0;
                QueueEntry(currentEntry);
            }
        }
        return true;
    }
    if (!QEPackage_QIsLoaded(package, nullptr, nullptr)) {
        return false;
    }
    // The voice stops before its bank goes, and the old bank goes before the new one is installed,
    // because UnloadBank removes a bank only while it is the newest.
    StopVoice();
    UnloadBank(&dialogueBank, "dialogue");
    int size = 0;
    if (void* file = LoadBankFile(currentEntry, &size)) {
        dialogueBank = InstallBank(file, size, "dialogue");
        FreeFile(file);
    }
    QEPackage_QFree(package);
    package = 0;
    PlayVoice(currentEntry, playSpeed);
    playingEntry = currentEntry;
    loadingEntry = -1;
    // After the last entry nothing is queued and loadingEntry stays -1.
    if (playingEntry + 1 < entryCount) {
        QueueEntry(playingEntry + 1);
    }
    return true;
}

bool PXTP_Sounds::WaitingForSoundPackage() const {
    // Judged by the currentEntry of the last Update. A package that is loading ahead for a later
    // line does not count as waiting.
    return currentEntry >= 0 && currentEntry == loadingEntry && package != 0 &&
           !QEPackage_QIsLoaded(package, nullptr, nullptr);
}

void PXTP_Sounds::UnloadPlaying() {
    // An unfinished package is left alone, so the caller repeats this until IsLoading turns false.
    // It also works after Deinit, which leaves loadingEntry and package as they are.
    if (loadingEntry >= 0 && QEPackage_QIsLoaded(package, nullptr, nullptr)) {
        QEPackage_QFree(package);
        package = 0;
        loadingEntry = -1;
    }
}

void PXTP_Sounds::Deinit(bool bStaticDeferred) {
    (void)bStaticDeferred;
    if (bSoundOn) {
        StopVoice();
    }
    // The newest first: the dialogue bank was installed after the static one.
    UnloadBank(&dialogueBank, "dialogue");
    UnloadBank(&staticBank, "static");
    for (int i = 0; i < entryCount; i++) {
        FreeFile(pEntries[i].pBankFile);
        pEntries[i].pBankFile = nullptr;
    }
    entryCount = 0;
    pEntries = nullptr;
    currentEntry = -1;
    playingEntry = -1;
    FreeFile(pStaticBankFile);
    pStaticBankFile = nullptr;
    staticBankFileSize = 0;
}
