// The card screens that choose and explain: the card list, the slot list
// with what each slot holds (MCFileInfo), the questions about a card
// problem with their ways out, and the front end's warning that no card
// present can take a new save. Each polls the cards while it waits, so a
// card taken out or put in is seen within a few frames.
#pragma once

#include "game/menus/saves/MemoryCard.h"

class PromptGroup;

// "MCSelectCard": finds the cards; with one card and the flow just
// entered it takes it, otherwise the player picks a slot; then the card is
// read and examined.
class MCSelectCardScreen : public MemoryCardScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { STATE_FIRST_POLL = 0, STATE_POLLING = 1, STATE_POLLED = 2, STATE_CHOOSING = 3, STATE_CHOSEN = 4,
           STATE_CHECKING = 5 };

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    void ClearDisplay();
    void RefreshDisplay();
    // The registered autosave card has gone: it becomes the selection, the
    // target is forgotten and "AutosaveCardRemoved" is pushed.
    void HandleAutosaveCardGone();

    s32 state;
    UIObject* promptBg;
    PromptGroup* prompt;
    UIObject* moveHint;
    UIObject* forwardHint;
    UIButtonGroup* buttons;
    UIText* selectText;
    UIText* noCardText;
    u8 bFromEntry;

private:
    void MissingCard();
};

// "MCSelectFile": the three save slots of the selected card.
class MCSelectFileScreen : public MemoryCardScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    PromptGroup* prompt;
    UIObject* moveHint;
    UIObject* forwardHint;
    UIButtonGroup* buttons;
    UIContainer* fileInfo;
    UIText* selectText;
    UIObject* noFiles;

private:
    void Choose();
};

// "MCQuery": a card problem and the ways out (try again, cancel, format,
// manage the card).
class MCQueryScreen : public MemoryCardScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { BUTTONS = 4 };
    enum { TEXT_TRY_AGAIN = 52, TEXT_CANCEL = 53, TEXT_FORMAT = 67, TEXT_MANAGE = 73 };

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    // The query's message (88 or 89 for query 6, by whether the card holds
    // saves); -1 for an unknown query.
    static int MessageFor(int query, const PXMemoryCard* card);

    s32 state;
    PromptGroup* prompt;
    UIObject* promptBg;
    UIObject* dashPrompt;
    UIText* message;
    UIButtonGroup* buttons;
    UIObject* button[BUTTONS];
    UIText* buttonText[BUTTONS];

    static int query;

private:
    void Back();
};

// A slot's summary inside the slot list: completion, play time and opals
// of a good save, else a message (75 damaged, 66 empty with room, 74 empty
// without). The slot is the decimal digits of the widget's id minus 1; an
// id without digits hides the widget.
class MCFileInfo : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { TEXT_SIZE = 16, MESSAGE_DAMAGED = 75, MESSAGE_ROOM = 66, MESSAGE_NO_ROOM = 74, MAX_HOURS = 9999 };

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    int Message(UIMessage* msg) override;

    // Fills the three texts from a slot's preview (big-endian completion
    // int, play time float, opal int), clamped and bounded.
    void ShowPreview(const u8* preview);
    void Refresh();

    UIImage* icon;
    UIText* percentText;
    UIText* timeText;
    UIText* opalText;
    UIObject* opal;
    UIText* message;
    char percentBuffer[TEXT_SIZE];
    char timeBuffer[TEXT_SIZE];
    char opalBuffer[TEXT_SIZE];
    s32 slot;
};

// The front end's check before a new game: warns when every card present
// is formatted, holds none of the game's data and lacks room.
class MCLoadCheckScreen : public MemoryCardScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { STATE_START = 0, STATE_POLLING = 1, STATE_CHECKING = 2, STATE_WARNING = 3, STATE_DONE = 4 };

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    s32 state;
    UIText* message;
    UIButtonGroup* buttons;
    PromptGroup* prompt;

private:
    void Check();
};
