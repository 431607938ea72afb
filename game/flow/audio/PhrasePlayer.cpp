/*
 * Plays numbered voice phrases, each from a sound bank of its own that is loaded for the phrase
 * and unloaded after it. Play picks the language and makes a request, and Update then moves the
 * player through loading, playing and unloading. The players share pCurrent, so one phrase at a
 * time holds a bank, and a request made meanwhile is dropped. The bank's name and the sound's name
 * both come from the descriptor's mask. The property class reads the descriptor from ini lines and
 * turns commands into calls on the player.
 */
#include "game/flow/audio/PhrasePlayer.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/files/Translation.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

// Appends text; false when it does not fit with the terminator.
bool Append(char* out, int size, int* used, const char* text) {
    int n = (int)strlen(text);
    // With size 8 and 5 used, a text of 2 fits with its terminator and one of 3 is refused.
    if (n >= size - *used) {
        return false;
    }
    memcpy(out + *used, text, (size_t)n + 1);
    *used += n;
    return true;
}

// Without a registered callback no cutscene counts as playing.
bool CutscenePlaying() { return gCutsceneServices.CutsceneActive && gCutsceneServices.CutsceneActive(); }

// Replaces *text with a copy of the line's word 0 when the field is key.
bool LoadText(QEIniLine* line, const char* key, char** text) {
    const char* value = nullptr;
    if (!line->LoadString(key, &value)) {
        return false;
    }
    // The old copy is released only once the line has been accepted, so lines with other keys
    // leave it alone.
    PXProperty_FreeName(*text);
    *text = PXProperty_CopyName(value);
    return true;
}

} // namespace

// Accepts the conversions in a fixed order only: first the index as %d or zero-padded, then two %s
// for actor code and language. A mask may use fewer, but anything else, %% included, fails and
// empties the output. "VO_%03d_%s_%s" with 7, "AB" and "en" gives "VO_007_AB_en".
bool PhrasePlayer_FormatName(char* out, int size, const char* mask, int index, const char* actorCode,
                             const char* language) {
    if (size <= 0) {
        return false;
    }
    out[0] = '\0';
    if (!mask) {
        return false;
    }
    // Indexed by the conversion's number; entry 0 is a filler because the index is printed into
    // its own buffer.
    const char* texts[3] = {nullptr, actorCode ? actorCode : "", language ? language : ""};
    int used = 0;
    int conversion = 0;
    for (const char* p = mask; *p; p++) {
        if (*p != '%') {
            if (used + 1 >= size) {
                out[0] = '\0';
                return false;
            }
            out[used++] = *p;
            out[used] = '\0';
            continue;
        }
        char number[128]; // a width of 99 and any s32
        // A mask ending in % puts p on the terminator, which is neither d nor s, so it is refused
        // before the loop could step past the end.
        p++;
        if (conversion == 0) {
            int width = 0;
            if (*p == '0') {
                // One or two digits of width, not zero.
                p++;
                int digits = 0;
                // Reads up to three digits so that a width that is too long shows up: %0123d
                // counts three and is refused, as are %0d with none and %00d with width zero.
                while (*p >= '0' && *p <= '9' && digits < 3) {
                    width = width * 10 + (*p - '0');
                    p++;
                    digits++;
                }
                if (digits == 0 || digits > 2 || width == 0) {
                    out[0] = '\0';
                    return false;
                }
            }
            if (*p != 'd') {
                out[0] = '\0';
                return false;
            }
            snprintf(number, sizeof number, "%0*d", width, index);
        } else if (conversion <= 2 && *p == 's') {
            number[0] = '\0';
        } else {
            out[0] = '\0';
            return false;
        }
        const char* text = conversion == 0 ? number : texts[conversion];
        if (!Append(out, size, &used, text)) {
            out[0] = '\0';
            return false;
        }
        conversion++;
    }
    return true;
}

// ------------------------------------------------------------ descriptor

void PhrasePlayerDescriptor::Init(const char* prefix) {
    mask = nullptr;
    actorCode = nullptr;
    // Overwrites the pointers without freeing them, so a descriptor that already holds names needs
    // Deinit first.
    keyPrefix = PXProperty_CopyName(prefix);
    count = 0;
    baseIndex = 0;
    bPlayRandom = 1;
}

void PhrasePlayerDescriptor::Deinit() {
    PXProperty_FreeName(mask);
    PXProperty_FreeName(actorCode);
    PXProperty_FreeName(keyPrefix);
    mask = actorCode = keyPrefix = nullptr;
}

// The keys must come in the order mask, actor code, count, random flag, base index. One line sets
// at most one field, and true means the line was taken.
bool PhrasePlayerDescriptor::LoadKeys(QEIniLine* line, const char* const keys[5]) {
    bool bRandom = bPlayRandom != 0;
    if (line->LoadBool(keys[3], &bRandom)) {
        bPlayRandom = bRandom ? 1 : 0;
        return true;
    }
    return LoadText(line, keys[0], &mask) || LoadText(line, keys[1], &actorCode) ||
           line->LoadInt(keys[2], &count) || line->LoadInt(keys[4], &baseIndex);
}

bool PhrasePlayerDescriptor::LoadLine(QEIniLine* line) {
    static const char* const kNames[5] = {"mask", "actorCode", "count", "playRandom", "baseIndex"};
    const char* prefix = keyPrefix ? keyPrefix : "";
    char keys[5][96];
    const char* keyList[5];
    for (int i = 0; i < 5; i++) {
        // With the prefix "taunt" the first key is "taunt.mask". A key longer than 95 characters
        // is cut off.
        snprintf(keys[i], sizeof keys[i], "%s.%s", prefix, kNames[i]);
        keyList[i] = keys[i];
    }
    return LoadKeys(line, keyList);
}

// ---------------------------------------------------------------- player

PhrasePlayer* PhrasePlayer::pCurrent = nullptr;

void PhrasePlayer::Init(PhrasePlayerDescriptor* newDescriptor) {
    phraseIndex = -1;
    previousIndex = -1;
    voice = -1;
    state = STATE_IDLE;
    // -1 means no bank, 0 a load whose result is not known yet, and a positive value the id of the
    // loaded bank.
    bank = -1;
    language = 0;
    position = nullptr;
    descriptor = newDescriptor;
    topBankBefore = 0;
}

bool PhrasePlayer::FormatName(char* out) const {
    return PhrasePlayer_FormatName(out, NAME_SIZE, descriptor->mask, phraseIndex, descriptor->actorCode,
                                   Translation_GetLanguageCode((TranslationLanguage)language));
}

void PhrasePlayer::Play(QEVector3* newPosition) {
    if (!descriptor || state != STATE_IDLE || CutscenePlaying()) {
        return;
    }
    // A count below 1, or a range of indices past the largest s32, has no
    // phrase to choose (the draw would need an empty or wrapped range).
    if (descriptor->count < 1 || (long long)descriptor->baseIndex + descriptor->count - 1 > INT_MAX) {
        return;
    }
    // Kept in the player for the whole phrase, because the name is built once for the bank and
    // again for the sound and must come out the same.
    language = Translation_GetLanguage();
    // The two Scandinavian languages have no voice recordings of their own.
    if (language == TRANSLATION_DANISH || language == TRANSLATION_SWEDISH) {
        language = TRANSLATION_ENGLISH;
    }
    position = newPosition;
    state = STATE_REQUESTED;
    // Settles the request at once: it becomes a load, or the player is idle again before Play
    // returns.
    Update();
}

void PhrasePlayer::Update() {
    switch (state) {
    case STATE_REQUESTED:
        if (!pCurrent && !CutscenePlaying() && !Sound_IsBankLoading()) {
            LoadPackage();
        } else {
            Unload(); // dropped, not queued
        }
        break;
    case STATE_LOADING:
        if (!Sound_IsBankLoading()) {
            SettleLoad();
            if (bank > 0) {
                LoadSound();
            } else {
                Unload(); // the load was refused: idle, without sound
            }
        }
        break;
    case STATE_PLAYING:
        // The bank has to stay loaded until the voice has ended, so unloading waits for this.
        if (!PXSound_IsVoicePlaying(voice)) {
            Unload();
        }
        break;
    case STATE_UNLOADING:
        if (!Sound_IsBankLoading()) {
            SettleLoad();
            Unload();
        }
        break;
    default:
        break;
    }
}

void PhrasePlayer::LoadPackage() {
    const s32 base = descriptor->baseIndex;
    const s32 count = descriptor->count;
    if (descriptor->bPlayRandom) {
        // Draws again while the phrase would repeat the previous one. With a count of 1 there is
        // no other phrase, and without the count test the loop would not end.
        do {
            phraseIndex = base + QERand_Int(0, count);
        } while (count >= 2 && phraseIndex == previousIndex);
    } else {
        // In order from the base index, starting over after the last one.
        const long long next = previousIndex >= base ? (long long)previousIndex + 1 : base;
        // With base 5 and count 3 the order is 5, 6, 7, 5. The sum is made in 64 bits because the
        // step past the last index may not fit an s32.
        phraseIndex = next < (long long)base + count ? (s32)next : base;
    }
    // Recorded even if the bank turns out to be missing, so the next play in order moves on
    // instead of trying the same phrase again.
    previousIndex = phraseIndex;

    char name[NAME_SIZE];
    if (!FormatName(name)) {
        OSReport("PhrasePlayer: bank name mask \"%s\" refused\n", descriptor->mask ? descriptor->mask : "(none)");
    } else if (PXSound_GetEngine().FileExists(Str_Printf("%s%s", name, ".gsb"))) {
        // The top bank must be noted before the load starts, as SettleLoad compares against it to
        // tell a new bank from the old one.
        topBankBefore = Sound_GetTopBankId();
        bank = 0;
        Sound_LoadBank(name, true, -1);
        state = STATE_LOADING;
        pCurrent = this;
        return;
    }
    state = STATE_IDLE;
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

void PhrasePlayer::SettleLoad() {
    // Does nothing unless a load is pending, so several paths can call it before they use the
    // bank.
    if (bank != 0) {
        return;
    }
    int loaded = 0;
    Sound_IsBankLoaded(&loaded);
    const int top = Sound_GetTopBankId();
    // The bank counts as ours only if it is on top and was not there before. With 4 on top before,
    // a loaded and topmost 5 is taken; if 4 is still on top the load was refused and the bank
    // becomes -1.
    bank = loaded > 0 && loaded == top && top != topBankBefore ? loaded : -1;
}

void PhrasePlayer::LoadSound() {
    char name[NAME_SIZE];
    // LoadPackage has already built this name with success, and the descriptor must not change in
    // between.
    FormatName(name);
    voice = Sound_Play(Sound_GetID(name));
    state = STATE_PLAYING;
}

void PhrasePlayer::Unload() {
    // The voice is stopped before its bank is unloaded.
    PXSound_Stop(&voice);
    if (bank != -1) {
        // A load under way cannot be undone here. The player waits in STATE_UNLOADING and keeps
        // pCurrent, so no other player starts a load until Update has finished this one.
        if (state == STATE_LOADING || (bank == 0 && Sound_IsBankLoading())) {
            state = STATE_UNLOADING;
            return;
        }
        SettleLoad();
        // Unloading pops the topmost area whatever its id: a bank pushed
        // above this one since (a chunk's) must not go in its place.
        if (bank > 0 && Sound_GetTopBankId() == bank) {
            Sound_UnloadBank(bank);
        } else if (bank > 0) {
            OSReport("PhrasePlayer: bank %d is no longer the topmost; left loaded\n", bank);
        }
        bank = -1;
    }
    // A player whose request was dropped also comes through here and must not release the phrase
    // of another.
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
    state = STATE_IDLE;
}

void PhrasePlayer::Deinit() {
    if (state == STATE_LOADING) {
        // Waits here until the load has ended and the player is idle, because afterwards no Update
        // may come to unload the bank and clear pCurrent.
        state = STATE_UNLOADING;
        while (state != STATE_IDLE) {
            // The load only moves on with the sound step.
            if (Sound_IsBankLoading()) {
                Sound_Update();
            }
            Update();
        }
    } else {
        Unload();
    }
}

void PhrasePlayer::StopAny() {
    if (pCurrent) {
        pCurrent->Unload();
    }
}

// -------------------------------------------------------------- property

PXPropertyClassInfo PhrasePlayerProperty::classInfo = {
    "PhrasePlayer", &PXPropertyConstructor<PhrasePlayerProperty>::Construct, nullptr, nullptr};

void PhrasePlayerProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    // Frees the names of an earlier Init, which descriptor.Init would overwrite.
    descriptor.Deinit();
    descriptor.Init(name);
}

void PhrasePlayerProperty::Deinit() {
    descriptor.Deinit();
    PXProperty::Deinit();
}

bool PhrasePlayerProperty::LoadLine(QEIniLine* line) {
    // The same fields in the order LoadKeys expects, here without a prefix.
    static const char* const kKeys[5] = {"Mask", "ActorCode", "Count", "playRandom", "BaseIndex"};
    return descriptor.LoadKeys(line, kKeys);
}

int PhrasePlayerProperty::ResolveCommand(const char* command) const {
    static const char* const kCommands[3] = {"Activate", "Deactivate", "Reset"};
    for (int i = 0; i < 3; i++) {
        if (command && Str_CompareIgnoreCase(command, kCommands[i]) == 0) {
            // The result is the position plus one, so "Reset" gives 3 and 0 is left for a null or
            // unknown command. The order must agree with the CMD_ values that Command tests.
            return i + 1;
        }
    }
    return 0;
}

// The player keeps a pointer to the property's descriptor, which must therefore outlive it.
void PhrasePlayerProperty::InitInstance() { GetPlayer()->Init(&descriptor); }

void PhrasePlayerProperty::DeinitInstance() { GetPlayer()->Deinit(); }

void PhrasePlayerProperty::Update() { GetPlayer()->Update(); }

void PhrasePlayerProperty::Command(int c) {
    PhrasePlayer* player = GetPlayer();
    if (c == CMD_ACTIVATE) {
        QEProp* owner = GetOwnerProp();
        // An owner without a world matrix has no position to point at, so the player gets null.
        player->Play(owner && owner->pLocalToWorld ? owner->GetPosPtr() : nullptr);
    } else if (c == CMD_DEACTIVATE) {
        // During a load this only marks the player for unloading; later updates finish the work.
        player->Unload();
    } else if (c == CMD_RESET) {
        player->Reset();
    }
}
