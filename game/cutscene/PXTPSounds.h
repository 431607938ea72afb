// The sound part of the Tempra player: the cutscene's static sound bank
// "%s.gsb" (for its sound events) and the dialogue of "DYNAMIC_SFX", one
// voice line per line, each in a bank of its own that is streamed through a
// dynamic package while the line before it plays. One dialogue bank is
// installed and one package queued at a time; the player's clock waits when
// the current line's bank is late.
//
// Banks are removed with Sound_UnloadBank, which pops the newest bank
// whatever its argument: a bank of ours that is no longer on top (a chunk
// installed one since) is left installed, logged, rather than popping
// someone else's.
#pragma once

#include "platform/types.h"

class PXTempraHeap;
class PXTP_Actor;
class PXTP_ActorList;
class QEIni;
struct QEIniLine;

// The engine's sound calls the part makes; tests install recorders.
struct PXTP_SoundCalls {
    int (*LoadBankFromMemory)(const void* bank, int size); // bank id, 0 when refused
    int (*UnloadBank)(int bankId);
    int (*GetTopBankId)();
    int (*GetID)(const char* name);
    int (*Play)(int id); // voice handle, 0 when none started
    void (*Stop)(int handle);
    void (*SetPitch)(int handle, float pitch);
};
// Null restores the engine's.
void PXTP_SetSoundCalls(const PXTP_SoundCalls* calls);
// A sound's id in the installed banks through the calls in place.
int PXTP_SoundGetID(const char* name);

struct PXTP_DialogueEntry {
    s32 start;
    s32 length;
    const char* fileName; // the line's field name, in the track
    s32 minusOne;
    s32 unused;
    PXTP_Actor* pActor;   // the voice bar's owner, null when none
    void* pBankFile;      // preload-all mode only
    s32 bankFileSize;
};

class PXTP_Sounds {
public:
    enum { NAME_LENGTH = 64 };

    // Clears the part and reads the switch "sound" ("sound-" turns it off).
    void Init();
    // Only with sound on. Without a kept file: loads "%s.gsb" of name when it
    // exists and holds it (defer) or installs it. With a kept file and
    // defer: installs it. A missing file is skipped.
    void LoadStaticSoundBank(const char* name, bool bDefer);
    void HeapAddSize(PXTempraHeap* heap, QEIni* track);
    // Lines out of start order are kept in file order, logged.
    void ParseDynamicSFX(PXTempraHeap* heap, QEIni* track);
    void ResolveActors(PXTP_ActorList* actors);
    // True when there is something to prime (entry 0's package is queued).
    bool LoadDynamicSoundBankInit(bool bPreloadAll);
    // True once priming is done.
    bool LoadDynamicSoundBankUpdate();
    // One playing step; false while the current line's bank is not ready.
    bool Update(int frame, int frameCount, int* out, float playSpeed);
    bool WaitingForSoundPackage() const;
    // Frees a finished package of an entry that was loading.
    void UnloadPlaying();
    bool IsLoading() const { return loadingEntry >= 0; }
    void StopVoice();
    // Stops the voice, unloads the dialogue bank, then the static bank, and
    // empties the table. A package still loading stays for UnloadPlaying.
    void Deinit(bool bStaticDeferred);

    void GetDynamicBankName(int entry, char* out, int size) const;
    void GetDynamicSoundName(int entry, char* out, int size) const;

    bool bSoundOn;
    bool bPreloadAll;
    s32 package;
    QEIniLine* pSection;
    s32 entryCount;
    PXTP_DialogueEntry* pEntries;
    s32 currentEntry;
    s32 loadingEntry;
    s32 playingEntry;
    s32 dialogueBank;
    s32 voice;
    s32 staticBank;
    void* pStaticBankFile;
    s32 staticBankFileSize;

private:
    PXTP_DialogueEntry* Take(PXTempraHeap* heap, bool bSizing, QEIni* track);
    void QueueEntry(int entry);
    void PlayVoice(int entry, float playSpeed);
    int InstallBank(const void* file, int size, const char* what);
    void UnloadBank(s32* bank, const char* what);
    // Loads the entry's bank file from its package: null when missing.
    void* LoadBankFile(int entry, int* size) const;
};
