// Voice phrases: short spoken lines that live in small sound banks on the
// disc, one bank per phrase and language. A PhrasePlayer plays one phrase at
// a time: it picks the phrase's number, names the bank from its
// descriptor's mask, loads the bank asynchronously, plays the sound of the
// same name, waits for the voice to end and unloads the bank. Only one
// player in the game loads or plays at a time (the current player); a
// request made while another speaks is dropped, and none starts during a
// cutscene. "PhrasePlayer" gives a property prop a player; characters embed
// the descriptor and the player directly.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXProperty.h"
#include "platform/types.h"

struct QEIniLine;

// The bank and sound name of a phrase: the mask with its conversions filled
// by the index, the actor code and the language code, in that order. The
// mask comes from level data, so it is never handed to printf: only "%d" or
// "%0Nd" (N from 1 to 99) for the index, then "%s" for the actor code, then
// "%s" for the language are taken, each at most once and in that order (a
// mask may stop after any of them). Anything else after a '%', a null mask,
// or a name that does not fit size bytes (with its terminator) is refused:
// false, and out holds an empty string when size > 0. Null texts count as
// empty.
bool PhrasePlayer_FormatName(char* out, int size, const char* mask, int index, const char* actorCode,
                             const char* language);

class PhrasePlayerDescriptor {
public:
    // No mask or actor code, count 0, base index 0, random play; keys are
    // read as "<prefix>.mask" and so on (a copy of prefix is kept).
    void Init(const char* prefix);
    // "<prefix>.mask", ".actorCode", ".count", ".playRandom", ".baseIndex".
    bool LoadLine(QEIniLine* line);
    void LoadDone() {}
    // Frees the copied texts.
    void Deinit();
    // The same values under the given keys (mask, actor code, count, play
    // random, base index), as the property reads them.
    bool LoadKeys(QEIniLine* line, const char* const keys[5]);

    char* mask;      // copies: the ini image goes away after loading
    char* actorCode;
    char* keyPrefix;
    s32 count;
    s32 baseIndex;
    u8 bPlayRandom;
};

class PhrasePlayer {
public:
    enum {
        STATE_IDLE = 0,
        STATE_REQUESTED = 1,
        STATE_LOADING = 2,
        STATE_PLAYING = 3,
        STATE_UNLOADING = 4, // unloads once the bank load has finished
        NAME_SIZE = 64,
    };

    // Indices, voice and bank -1, idle.
    void Init(PhrasePlayerDescriptor* newDescriptor);
    // Requests a phrase (kept: position) when the descriptor has phrases,
    // the player is idle and no cutscene plays; the request is handled at
    // once.
    void Play(QEVector3* newPosition);
    void Update();
    // Chooses the phrase and starts loading its bank, or goes idle when
    // the bank is not on the disc or its name is refused.
    void LoadPackage();
    void LoadSound();
    // Stops the voice and lets go of the bank; while the bank still loads
    // it only marks the player to unload once the load has finished.
    void Unload();
    // Waits for a bank load under way (stepping the sound module), then
    // unloads.
    void Deinit();
    void Reset() { Unload(); }
    // Unloads the current player, if any (cutscenes silence phrases).
    static void StopAny();

    // The loading or playing player; null when idle.
    static PhrasePlayer* pCurrent;

    s32 phraseIndex;
    s32 previousIndex;
    s32 voice;
    s32 state;
    s32 bank; // -1 none; 0 while its load is under way (the id comes when it ends)
    s32 language;
    QEVector3* position;
    PhrasePlayerDescriptor* descriptor;
    s32 topBankBefore; // the topmost bank when the load started

private:
    bool FormatName(char* out) const;
    // A finished load: the bank is this player's only when it is a new
    // topmost area (a refused load leaves the last loaded id behind).
    void SettleLoad();
};

// "PhrasePlayer": a property prop's phrase player. Keys "Mask",
// "ActorCode", "Count", "playRandom", "BaseIndex"; commands "Activate" (1:
// plays at the owner's position), "Deactivate" (2: unloads), "Reset" (3).
class PhrasePlayerProperty : public PXProperty {
public:
    enum { CMD_ACTIVATE = 1, CMD_DEACTIVATE = 2, CMD_RESET = 3 };

    void Init(const char* newName) override;
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return (int)sizeof(PhrasePlayer); }
    int GetInstanceDataAlignment() const override { return (int)alignof(PhrasePlayer); }
    void InitInstance() override;
    void DeinitInstance() override;
    void Update() override;
    void Command(int c) override;
    PhrasePlayer* GetPlayer() const { return (PhrasePlayer*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    PhrasePlayerDescriptor descriptor = {};
};
