// The automatic re-save: once a slot has been saved to or loaded from by
// hand it is the target, and each request writes the progress back to it
// after checking, by the slot's time stamp, that the card is still the one
// the game wrote. A spinning card icon slides in while it works. A card
// found gone or changed, or a failed write, forgets the target and tells
// the player through the pause menu. Free functions over file statics;
// main thread only.
#pragma once

#include "engine/core/QEString.h"
#include "framework/ui/UIScreen.h"

class PXMemoryCard;

// States of the autosave.
enum {
    AUTOSAVE_IDLE = 0,
    AUTOSAVE_REQUESTED = 1, // the icon slides in
    AUTOSAVE_CHECKING = 2,  // the target card is read
    AUTOSAVE_WRITING = 3,
    AUTOSAVE_DONE = 4, // the icon pulses out
};

void Autosave_InitModule();
// The icon and the copy buffer (when a level's global resources load).
void Autosave_LoadResources();
void Autosave_FreeResources();
// Forgets the target; offset, pulse 0; removal check on.
void Autosave_Reset();
void Autosave_SetTarget(PXMemoryCard* card, int slot, const TimerInfo& stamp);
// Requests an autosave; true when one was already running (ignored).
bool Autosave_Activate();
bool Autosave_IsActive();
void Autosave_EnableRemovalCheck(bool bOn);
// Once a frame (in play and while a level loads), before anything else
// starts a card operation.
void Autosave_Update();
void Autosave_Draw();
// The card screens' selection = the target; target forgotten; the pause
// menu's "AutosaveError" / "AutosaveCardRemoved".
void Autosave_Error();
void Autosave_Abort();
// Checks the freshly read target card and writes, or aborts.
void Autosave_ConfirmCard();

// What the module holds, for the screens and tests.
PXMemoryCard* Autosave_GetCard();
int Autosave_GetFile();
int Autosave_GetState();
float Autosave_GetIconOffset();
const TimerInfo& Autosave_GetTimeStamp();
// The registered target card exists and is not present or not checked.
bool Autosave_CardGone();
// All seven fields equal.
bool Autosave_SameTime(const TimerInfo& a, const TimerInfo& b);

// "AutosaveWarning": confirms a manual save (64) or load (65) in its
// "Success" text; A starts the game in the front end, or closes the menu
// in play.
class AutosaveWarningScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { STRING_SAVED = 64, STRING_LOADED = 65 };

    void OnEnter() override;
    void Update() override;
};
