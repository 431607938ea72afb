// Saving and loading: the memory-card module set up at start-up (game
// name, save slots, application code), the expansion of the card texts,
// the selection state every card screen shares, the routing after a card
// check, the entry screen of a save, new-game or load flow, and the text
// widget that shows expanded card texts. The screens drive PXMemoryCard one
// operation at a time and act only on frames where none runs. Main thread
// only.
#pragma once

#include <initializer_list>

#include "framework/ui/UIElements.h"
#include "game/hud/UITools.h"

class PXMemoryCard;

// The application code handed to the card service, by display mode.
#define MEMORYCARD_APP_CODE_60HZ "BASLUS-64082ZU3"
#define MEMORYCARD_APP_CODE_50HZ "BESLES-19745ZU3"

enum {
    MEMORYCARD_GAME_NAME_SIZE = 32,
    MEMORYCARD_TEXT_SIZE = 336, // MCText's expansion buffer
    MEMORYCARD_STRING_GAME_NAME = 3,
    MEMORYCARD_SOUND_ACCEPT = 123,
    MEMORYCARD_SOUND_BACK = 124,
};

// Once at start-up: the game name (translation 3), the slot table (three
// slots of the save image's size), the application code, the card
// service's and the operation machine's start, the autosave's, and the
// eight card types registered. A save image that, with the file's overhead,
// does not fit the service's transfer buffer disables saving (logged).
void MemoryCard_InitModule();
// False once MemoryCard_InitModule found the save image too large.
bool MemoryCard_SavingEnabled();
// Expands translation id into out (size bytes, always terminated, cut at
// size - 1): "\n", "\r", "\\", "%t2" (translation 0), "%t" + another
// character ("ZU3", the character kept), "%s" (the selected card's slot
// name, translation 71 + slot), "%x" (blocks a save needs), "%y" ("1"),
// "%%". A missing translation gives "". Button tags are remapped through
// the current input when UIText::bRemap is on. Returns out.
char* MemoryCard_StringN(char* out, int size, int id);
template <int N>
char* MemoryCard_String(char (&out)[N], int id) {
    return MemoryCard_StringN(out, N, id);
}
// Blocks a save of that many file bytes takes: truncated quotient by 8192
// plus 1 (an exact multiple counts one block more).
int MemoryCard_BlocksFor(int fileBytes);
// Blocks one save needs: the service's overhead plus the slot size.
int MemoryCard_GetSaveGameBlockSize();
// Room for a new save: enough free blocks and a free file.
bool MemoryCard_HasRoomForNewSave(const PXMemoryCard* card);
// The slot table handed to the card service: count 3, then the sizes.
const int* MemoryCard_GetSlotTable();
const char* MemoryCard_GetGameName();

// The pad as every card screen reads it: a press is the UI command's value
// reaching 16/255 from below. Y is the skip command.
enum { MEMORYCARD_CONTROL_SKIP = 6 };
bool MemoryCard_Pressed(int control);
// Starts an IsAttached poll on the card after the current one (card 0
// after the last or without a current card). False when the service was
// busy.
bool MemoryCard_PollNextCard();
// The card is there and its state is known.
bool MemoryCard_IsUsable(const PXMemoryCard* card);
// Null-safe widget steps: a message, a group's Reset selecting index, the
// first UIText among a container's direct children.
void MemoryCard_Send(UIObject* o, int message);
void MemoryCard_SendAll(std::initializer_list<UIObject*> objects, int message);
void MemoryCard_ResetGroup(UIObject* group, int index);
UIText* MemoryCard_FirstText(UIObject* container);

// The base of every card screen, with the selection of the whole flow.
class MemoryCardScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { OPERATION_NONE = -1, OPERATION_LOAD = 0, OPERATION_SAVE = 1 };

    void Init() override;
    void Resolve() override;
    // The skip prompt's text: 76 in a save flow, else 115.
    void OnEnter() override;
    // Leaving the flow (a pop or a clear) turns the autosave's removal
    // check back on and, in play, lets Start close the menu again.
    void OnExit() override;

    // Routes the flow after a check of selectedCard (query, action or the
    // slot list).
    void ExamineCard();
    void PopScreen();
    // Y: in a new-game flow the game starts unsaved; otherwise the flow is
    // left.
    void Skip();
    void ChangeTo(const char* id);
    // The root UI system, or null.
    UISystem* System() const;
    // The screen the system left for this one, or null.
    UIScreen* PreviousScreen() const;

    UIContainer* skipPrompt;

    static PXMemoryCard* selectedCard;
    static int selectedFile;
    static int operation;
    static bool bNewGame;
};

// The entry screen: its id ("Save...", "New...", "Load...", case ignored)
// chooses the operation and the heading of "mc_default"; on its first
// update without a running card operation it changes to "MCSelectCard".
class MCSaveScreen : public MemoryCardScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { HEADING_LOAD = 129, HEADING_NEW = 130, HEADING_SAVE = 131 };

    void OnEnter() override;
    void Update() override;
};

// A drop-shadowed text showing its translation expanded by
// MemoryCard_StringN (336 bytes).
class MCText : public DSText {
public:
    UI_DECLARE_DESCRIPTOR();
    void Draw(const RenderContext& ctx) override;
};

// Switches to the load-level state for the record's current chunk (a new
// or loaded game starts).
void MemoryCard_StartGame();
// The card types, appended to the UI type list once.
void MemoryCard_RegisterTypes();
// Fills game flow's menu entries of the module and the autosave.
void MemoryCard_Install();
