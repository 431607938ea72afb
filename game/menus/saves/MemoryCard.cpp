/*
 * Sets up the memory-card module and holds what the card screens share: text expansion, block
 * counts, widget helpers and the routing after a card check. Game flow reaches it through the
 * pointers MemoryCard_Install stores, and MemoryCard_InitModule must run before block counts mean
 * anything, since it fills the slot table. A flow starts in MCSaveScreen, which turns its own id
 * into an operation and moves to the card list. ExamineCard later reads the selected card's flags
 * and picks a question, an action or the slot list. Static selection fields carry the choices from
 * screen to screen.
 */
#include "game/menus/saves/MemoryCard.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/QEFont.h"
#include "framework/PXMemoryCard.h"
#include "framework/ui/UIControls.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/saves/MCActionScreen.h"
#include "game/menus/saves/MCScreens.h"
#include "game/menus/pause/PauseMenu.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(MemoryCardScreen, "MemoryCardScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(MCSaveScreen, "MCSaveScreen", &MemoryCardScreen::descriptor);
UI_DEFINE_DESCRIPTOR(MCText, "MCText", &DSText::descriptor);

// Static because each step of a flow is a different screen object, yet all must see the same
// choice. The -1 in selectedFile is no valid index into a card's files.
PXMemoryCard* MemoryCardScreen::selectedCard = nullptr;
int MemoryCardScreen::selectedFile = -1;
int MemoryCardScreen::operation = MemoryCardScreen::OPERATION_NONE;
bool MemoryCardScreen::bNewGame = false;

namespace {

const int kSlotNameBase = 71;
const int kSkipSave = 76;
const int kSkipLoad = 115;

char gameName[MEMORYCARD_GAME_NAME_SIZE];
int slotTable[1 + PXMEMORYCARD_FILES];
bool bSavingEnabled = true;

// A bounded writer: characters past size - 1 are dropped.
struct Out {
    char* p;
    int size;
    int n;
    void Put(char c) {
        // n never passes size - 1, so one byte stays free for the terminator. With a size of 1
        // nothing is stored and the result is an empty string.
        if (n < size - 1) {
            p[n++] = c;
        }
    }
    void Put(const char* s) {
        while (s && *s) {
            Put(*s++);
        }
    }
};

bool InGame() { return gGMState.currState == GAMESTATE_IN_GAME; }

// The id begins with the word, case ignored.
bool StartsWith(const char* id, const char* word) { return strnicmp(id, word, (int)strlen(word)) == 0; }

} // namespace

// ---------------------------------------------------------------- module

int MemoryCard_BlocksFor(int fileBytes) { return fileBytes / QEMEMORYCARD_SECTOR_SIZE + 1; }

// The slots are all the same size, so slotTable[1] stands for any of them; it is 0 until
// MemoryCard_InitModule has run. With 8192-byte blocks, 20000 bytes in total give 2 + 1 = 3.
int MemoryCard_GetSaveGameBlockSize() { return MemoryCard_BlocksFor(QEMemoryCard_CalculateFileSize() + slotTable[1]); }

bool MemoryCard_HasRoomForNewSave(const PXMemoryCard* card) {
    // Blocks and file entries run out separately, so both counts are tested. A null card has no
    // room.
    return card && card->freeBlocks >= MemoryCard_GetSaveGameBlockSize() && card->freeFiles >= 1;
}

const int* MemoryCard_GetSlotTable() { return slotTable; }
const char* MemoryCard_GetGameName() { return gameName; }
bool MemoryCard_SavingEnabled() { return bSavingEnabled; }

// Works in one pass, looking one character ahead. An unknown mark is not dropped: for "%q" the
// last branch copies '%' and the next pass copies 'q'. At the end of the text the look-ahead meets
// the terminator, so a lone trailing backslash is copied too.
char* MemoryCard_StringN(char* out, int size, int id) {
    if (!out || size <= 0) {
        return out;
    }
    Out o = {out, size, 0};
    const char* s = Translation_GetString(id);
    while (s && *s) {
        const char c = *s++;
        if (c == '\\' && (*s == 'n' || *s == 'r' || *s == '\\')) {
            o.Put(*s == 'n' ? '\n' : *s == 'r' ? '\r' : '\\');
            s++;
        } else if (c == '%' && *s == 't') {
            s++;
            // Only a '2' is consumed here. Otherwise s stays on the character after the 't', so
            // "%t5" becomes "ZU35".
            if (*s == '2') {
                o.Put(Translation_GetString(0));
                s++;
            } else {
                o.Put("ZU3"); // the next character is copied as it comes
            }
        } else if (c == '%' && *s == 's') {
            s++;
            // Without a selected card the mark expands to nothing. A card in slot 1 gives
            // translation 71 + 1 = 72.
            if (MemoryCardScreen::selectedCard) {
                o.Put(Translation_GetString(kSlotNameBase + MemoryCardScreen::selectedCard->slot));
            }
        } else if (c == '%' && *s == 'x') {
            s++;
            char digits[16];
            snprintf(digits, sizeof digits, "%d", MemoryCard_GetSaveGameBlockSize());
            o.Put(digits);
        } else if (c == '%' && (*s == 'y' || *s == '%')) {
            o.Put(*s == 'y' ? '1' : '%');
            s++;
        } else {
            o.Put(c);
        }
    }
    out[o.n] = 0;
    // Remapping edits the finished string in place, so it has to follow the terminator, and it
    // gets size as its bound.
    if (UIText::bRemap) {
        if (PXInput* input = UIInput(-1)) {
            input->RemapString(out, size);
        }
    }
    return out;
}

void MemoryCard_RegisterTypes() {
    UIObjectDescriptor* const types[] = {
        &MCSaveScreen::descriptor,      &MCSelectCardScreen::descriptor, &MCSelectFileScreen::descriptor,
        &MCActionScreen::descriptor,    &MCQueryScreen::descriptor,      &MCText::descriptor,
        &MCFileInfo::descriptor,        &AutosaveWarningScreen::descriptor,
    };
    for (UIObjectDescriptor* d : types) {
        UIObjectDescriptor::Register(d);
    }
}

// The order matters: the game name and the slot table are passed to QEMemoryCard_SetAppInfo, so
// both are filled first. They are file statics, so the pointers stay valid after this function
// returns.
void MemoryCard_InitModule() {
    MemoryCard_String(gameName, MEMORYCARD_STRING_GAME_NAME);
    const int imageSize = GetGameData()->GetGameDataSize();
    slotTable[0] = PXMEMORYCARD_FILES;
    for (int i = 1; i <= PXMEMORYCARD_FILES; i++) {
        slotTable[i] = imageSize;
    }
    const char* code = gDisplay.mode == 1 ? MEMORYCARD_APP_CODE_60HZ : MEMORYCARD_APP_CODE_50HZ;
    QEMemoryCard_SetAppInfo(code, gameName, slotTable);
    PXMemoryCard::InitModule();
    Autosave_InitModule();
    // The whole save file goes through the service's transfer buffer.
    const int fileBytes = imageSize + QEMemoryCard_CalculateFileSize();
    // A file exactly as large as the buffer still fits. When it does not, only this flag and the
    // log change; the card types are registered all the same.
    bSavingEnabled = fileBytes <= QEMEMORYCARD_BUFFER_SIZE;
    if (!bSavingEnabled) {
        OSReport("memory card: error: a save file of %d bytes does not fit the card buffer of %d; saving is off\n",
                 fileBytes, (int)QEMEMORYCARD_BUFFER_SIZE);
    }
    MemoryCard_RegisterTypes();
}

bool MemoryCard_Pressed(int control) { return UIInput(-1)->WasPressed(control); }

bool MemoryCard_PollNextCard() {
    PXMemoryCard* next = PXMemoryCard::GetNextCard();
    if (!next) {
        next = PXMemoryCard::GetCard(0);
    }
    // The result of SetState is passed on, so a caller that gets false has started no poll and
    // must ask again on a later frame.
    return next->SetState(PXMC_ISATTACHED);
}

bool MemoryCard_IsUsable(const PXMemoryCard* card) { return card && card->bPresent && !card->bUnchecked; }

void MemoryCard_Send(UIObject* o, int message) {
    if (o) {
        o->SendMessage(message);
    }
}

void MemoryCard_SendAll(std::initializer_list<UIObject*> objects, int message) {
    for (UIObject* o : objects) {
        MemoryCard_Send(o, message);
    }
}

void MemoryCard_ResetGroup(UIObject* group, int index) {
    if (group) {
        // The message is built by hand because the index must travel with it; MemoryCard_Send
        // passes on a message number alone.
        UIMessage m(UIMSG_RESET, index);
        group->Message(&m);
    }
}

UIText* MemoryCard_FirstText(UIObject* container) {
    // IsContainer is tested first because the C-style cast checks nothing. A null or a plain
    // widget leaves c null, the loop does not run and the result is null.
    UIContainer* c = container && container->IsContainer() ? (UIContainer*)container : nullptr;
    for (UIObject* o = c ? c->GetChildList() : nullptr; o; o = o->pNext) {
        if (UIText* t = ui_cast<UIText*>(o)) {
            return t;
        }
    }
    return nullptr;
}

void MemoryCard_StartGame() {
    ChunkInfo* chunk = GetGameData()->GetCurrentChunk();
    // A record without a current chunk starts at the global start chunk.
    if (!chunk) {
        chunk = gb.pStartChunk;
    }
    OSReport("memory card: the game starts in chunk %s\n", chunk ? chunk->name : "(none)");
    Level::SwitchTo(chunk, 0);
}

// ------------------------------------------------------------ base screen

void MemoryCardScreen::Init() {
    UIScreen::Init();
    skipPrompt = nullptr;
}

void MemoryCardScreen::Resolve() {
    UIScreen::Resolve();
    skipPrompt = ui_cast<UIContainer*>(FindChild("skipPrompt"));
}

void MemoryCardScreen::OnEnter() {
    UIScreen::OnEnter();
    if (UIText* t = MemoryCard_FirstText(skipPrompt)) {
        // Any operation but a save, OPERATION_NONE included, gets the load text.
        // MCSaveScreen::Update sets the operation before it changes screen, so the screens after
        // it see the right value.
        t->stringId = operation == OPERATION_SAVE ? kSkipSave : kSkipLoad;
    }
}

void MemoryCardScreen::OnExit() {
    UISystem* system = System();
    const int kind = system ? system->transitionType : UISystem::TRANSITION_NONE;
    // Undoes MCSaveScreen::OnEnter. Going from one card screen to the next through ChangeTo is
    // neither a pop nor a clear, so the removal check stays off until the flow ends. Without a
    // system nothing is restored.
    if (kind == UISystem::TRANSITION_POP || kind == UISystem::TRANSITION_CLEAR) {
        Autosave_EnableRemovalCheck(true);
        if (InGame()) {
            PauseMenu_AllowStartToQuit(true);
        }
    }
    UIScreen::OnExit();
}

UISystem* MemoryCardScreen::System() const { return ui_cast<UISystem*>(GetRoot()); }

UIScreen* MemoryCardScreen::PreviousScreen() const {
    UISystem* system = System();
    return system ? system->pPrevious : nullptr;
}

void MemoryCardScreen::PopScreen() {
    if (UISystem* system = System()) {
        system->PopScreen();
    }
}

void MemoryCardScreen::ChangeTo(const char* id) {
    if (UISystem* system = System()) {
        system->ChangeScreen(id);
    }
}

void MemoryCardScreen::Skip() {
    if (bNewGame) {
        UISound_Play(MEMORYCARD_SOUND_ACCEPT);
        MemoryCard_StartGame();
    } else {
        PopScreen();
    }
}

// The tests form one chain and the first match wins, so at most one of query and action is set.
// The order counts: a card with an I/O error gets query 2 even if it is also marked damaged or
// unformatted, since the later flags are not looked at. If nothing matches, the slot list opens.
void MemoryCardScreen::ExamineCard() {
    const PXMemoryCard* c = selectedCard;
    if (!c) {
        ChangeTo("MCSelectCard");
        return;
    }
    const bool bSaving = operation == OPERATION_SAVE;
    int query = 0;
    int action = 0;
    if (c->bWrongDevice) {
        query = 5;
    } else if (c->bBadSectorSize) {
        query = 1;
    } else if (c->bIOError) {
        query = 2;
    } else if (c->bDamaged) {
        action = 3;
    } else if (!c->bFormatted) {
        action = 4;
    } else if (!c->bHasGameFile) {
        // A formatted card without the game's file is no obstacle to saving, which goes on to
        // action 2, but leaves nothing to load, hence query 7.
        if (bSaving) {
            action = 2;
        } else {
            query = 7;
        }
    } else if (c->files[0].corrupt || c->files[1].corrupt || c->files[2].corrupt) {
        // One corrupt slot of the three is enough, for loading as well as saving, and it comes
        // before the test for room.
        action = 5;
    } else if (bSaving && c->numFiles == 0 && !MemoryCard_HasRoomForNewSave(c)) {
        // Room is tested only while the card holds no saves. A full card with numFiles at 1 still
        // reaches the slot list.
        query = 6;
    }
    if (query) {
        // Set before ChangeTo, so that the value is in place when the next screen starts; the same
        // goes for the action below.
        MCQueryScreen::query = query;
        ChangeTo("MCQuery");
    } else if (action) {
        MCActionScreen::action = action;
        ChangeTo("MCAction");
    } else {
        ChangeTo("MCSelectFile");
    }
}

// ----------------------------------------------------------- entry screen

void MCSaveScreen::OnEnter() {
    MemoryCardScreen::OnEnter();
    Autosave_EnableRemovalCheck(false); // the player works with the cards by hand
    if (InGame()) {
        PauseMenu_AllowStartToQuit(false);
    }
}

void MCSaveScreen::Update() {
    UIScreen::Update();
    // True while a card operation runs. Waiting here means the flow leaves this screen only once
    // the service is idle.
    if (PXMemoryCard::Update()) {
        return;
    }
    // Clears what an earlier flow left behind. An id matching none of the words goes on with
    // OPERATION_NONE, which ExamineCard routes like a load.
    operation = OPERATION_NONE;
    bNewGame = false;
    UISystem* system = System();
    UIContainer* frame = system ? ui_cast<UIContainer*>(system->FindChild("mc_default")) : nullptr;
    UIText* heading = frame ? ui_cast<UIText*>(frame->FindChild("Heading")) : nullptr;
    int headingId = -1;
    const char* name = id ? id : "";
    if (StartsWith(name, "Save")) {
        operation = OPERATION_SAVE;
        headingId = HEADING_SAVE;
    } else if (StartsWith(name, "New")) {
        // A new game is a save with bNewGame set: the id "newgame" gives OPERATION_SAVE and
        // heading 130, and Skip then starts the game instead of leaving the flow.
        operation = OPERATION_SAVE;
        bNewGame = true;
        headingId = HEADING_NEW;
    } else if (StartsWith(name, "Load")) {
        operation = OPERATION_LOAD;
        headingId = HEADING_LOAD;
    }
    // The heading is found from the system, not below this screen. An unknown id leaves its text
    // as it was.
    if (heading && headingId >= 0) {
        heading->stringId = headingId;
    }
    ChangeTo("MCSelectCard");
}

// ---------------------------------------------------------------- MCText

void MCText::Draw(const RenderContext& ctx) {
    // Written as !(x > 0) so that a NaN size also returns here.
    if (stringId < 0 || !pFont || !(attributes.width > 0.0f) || !(attributes.height > 0.0f)) {
        return;
    }
    const char* source = Translation_GetString(stringId);
    if (!source || !*source) {
        return;
    }
    char buffer[MEMORYCARD_TEXT_SIZE];
    // Expanded again on each draw, so the slot name and button tags follow the selected card and
    // the current input.
    MemoryCard_String(buffer, stringId);
    RenderContext local(ctx, attributes);
    const int h = attributes.alignment & UIALIGN_HMASK;
    const int v = attributes.alignment & UIALIGN_VMASK;
    // Moves the origin by half the box, by alignment. A text 200 wide shifts by +100 in x when
    // left-aligned, by -100 when right-aligned and by 0 otherwise; height works the same way.
    QEVector3 shift = {h == UIALIGN_LEFT ? attributes.width / 2.0f : h == UIALIGN_RIGHT ? attributes.width / -2.0f : 0.0f,
                       v == UIALIGN_TOP ? attributes.height / 2.0f
                                        : v == UIALIGN_BOTTOM ? attributes.height / -2.0f : 0.0f,
                       0.0f, 1.0f};
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(shift);
    Matrix placed;
    placed.Multiply(&m, &local.matrix);
    const QEVector4 own = (attributes.flags & UIATTR_COLOUR) ? attributes.colour : QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    if (shadowOffsetX != 0.0f || shadowOffsetY != 0.0f) {
        // The offset is added to the combined matrix, so the widget's own scale or rotation does
        // not alter it. The shadow is drawn first to lie under the text.
        Matrix shadow = placed;
        shadow.m[12] += shadowOffsetX;
        shadow.m[13] += shadowOffsetY;
        pFont->DrawString(buffer, attributes.width, attributes.height, &shadow, attributes.alignment, 0x80000000u, 1.0f,
                          1.0f, nullptr, true);
    }
    pFont->DrawString(buffer, attributes.width, attributes.height, &placed, attributes.alignment, UIText::PackColour(own),
                      1.0f, 1.0f, nullptr, true);
}

// ---------------------------------------------------------------- install

namespace {

void ActivateFromFlow() { Autosave_Activate(); }

} // namespace

// Only stores pointers; no card work happens until game flow calls through them.
void MemoryCard_Install() {
    gMenuServices.MemoryCardInitModule = MemoryCard_InitModule;
    gMenuServices.AutosaveActivate = ActivateFromFlow;
    gMenuServices.AutosaveUpdate = Autosave_Update;
    gMenuServices.AutosaveDraw = Autosave_Draw;
    gMenuServices.AutosaveIsRunning = Autosave_IsActive;
    gMenuServices.AutosaveLoadResources = Autosave_LoadResources;
    gMenuServices.AutosaveFreeResources = Autosave_FreeResources;
}
