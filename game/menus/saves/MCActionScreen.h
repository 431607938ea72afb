// "MCAction": the one card screen that changes a card. It asks for
// confirmation where the action needs it, starts the operation, keeps the
// working message up at least three seconds, shows a failure, and on
// success moves on (a manual save or load then becomes the autosave
// target). The action is set by the screen that changes to it.
#pragma once

#include "game/menus/saves/MemoryCard.h"

class PromptGroup;

class MCActionScreen : public MemoryCardScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum {
        ACTION_MANAGE_CARD = 1, // reset into the console's card management
        ACTION_PREPARE = 2,
        ACTION_FORMAT_DAMAGED = 3,
        ACTION_FORMAT = 4,
        ACTION_DELETE_CORRUPTED = 5,
        ACTION_SAVE_OR_LOAD = 6,
    };
    enum {
        STATE_ASKING = 0,
        STATE_CONFIRMED = 1,
        STATE_WORKING = 2,
        STATE_FINISHED = 3,
        STATE_FAILED = 4,
        STATE_REREAD = 5,
    };
    enum { STRING_CARD_REMOVED = 108, STRING_SAVE_FAILED = 102, STRING_LOAD_FAILED = 101 };
    // A format that leaves 0 free blocks has the card read again at most
    // this often before the flow goes on.
    enum { MAX_REREADS = 2 };
    static constexpr float MIN_MESSAGE_SECONDS = 3.0f;

    void Init() override;
    // The save-image copy buffer, shared by every action screen (counted).
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    // The player backs out: to the slot list, the query, the card list or
    // out of the flow, by the action and what the cards now hold.
    void Abort();

    UIObject* promptBg;
    PromptGroup* prompt;
    UIObject* moveHint;
    UIObject* forwardHint;
    UIText* message;
    UIButtonGroup* buttons;
    UIText* firstButtonText;
    UIText* secondButtonText;
    f32 timer;
    s32 state;
    s32 rereads;
    u8 bResourcesHeld;

    static int action;
    static u8* pGameDataCopy;
    static int gameDataSize;
    static int bufferUsers;
    // Action 1's reset; null resets the console (System_DoReset), tests
    // record it instead.
    static void (*pResetHook)();

private:
    bool Perform();
    void StartOperation();
    void Finished();
    void ShowFailure();
    bool CardsGone();
    int PerformButton() const;
};
