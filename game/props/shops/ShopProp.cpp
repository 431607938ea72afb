// The shop prop: its type's scene records, the descriptor list, the states
// from the open request to the freeing, the keepers' cutscenes and idles,
// and the scene's drawing. The screen and the purchases are in
// ShopScreen.cpp.
#include "game/props/shops/ShopProp.h"

#include <cstdio>
#include <cstring>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/collision/QECloth.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/CutsceneObject.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/shops/ShopServices.h"
#include "platform/os.h"

// Runs a shop visit as a state machine with two drivers. Update takes the prop from the open
// request through the package load to a built screen and scene, then waits until the screen mask
// is held closed. From there InStoreUpdate makes this shop pShopProp and pauses the game, and the
// pause hooks carry the visit on through UpdateShop and DrawShop. A function-off message sets
// bClosing; UpdateShop then lets the keeper's cutscene run out, counts down, frees the shop and
// resumes the game. Scene objects run parallel to the type's model records, so one index serves
// both.
ShopServices gShopServices;

ShopPropDescriptor* ShopPropDescriptor::pFirstDesc = nullptr;
ShopProp* ShopPropDescriptor::pShopProp = nullptr;
ShopPropDescriptor* ShopPropDescriptor::pShopDesc = nullptr;
View ShopPropDescriptor::view;

namespace {

enum {
    MSG_HERO_CONTROLS_OFF = 256,
    MSG_HERO_CONTROLS_ON = 257,
    MSG_HERO_MOVEMENT_ON = 259,
    MODEL_FLAG_SHOP = 0x10,
    DEFAULT_FLAG_SHOP = 0x20,
    UI_RENDER_TYPE = 3,
    MASK_CLOSE = 1,
    MASK_HELD_CLOSED = 2,
    MASK_OPEN = 3,
    PLAYER_IDLE = 0,
    PLAYER_READY = 4,
    PLAYER_PLAYING = 5,
    PLAYER_UNLOADING_WHILE_LOADING = 6,
    PLAYER_UNLOADING_AFTER_PARSING = 7,
    PLAYER_UNLOADED = 8,
    ANIM_PICKS = 10,
};

// Words of the table: first visit, return, then count-and-list blocks.
enum {
    WORD_FIRST = 0,
    WORD_RETURN = 2,
    WORD_LEAVE = 4,
    WORD_IDLE = 9,
    WORD_ITEM_INFO = 20,
    WORD_PURCHASE = 31,
    WORD_REFUSE = 42,
};

// Pi / 3, or 60 degrees in radians.
const float kShopFieldOfView = 1.0471976f;
// The pause between idle cutscenes is this plus a random part of up to kIdleSpread, so 10 to 30
// seconds.
const float kIdleSeconds = 10.0f;
const float kIdleSpread = 20.0f;

// Offsets of kinds 0 to 3 and 6 (the ones drawn from a list).
int ListWord(int kind) {
    switch (kind) {
    case ShopProp::CS_IDLE: return WORD_IDLE;
    case ShopProp::CS_ITEM_INFO: return WORD_ITEM_INFO;
    case ShopProp::CS_PURCHASE: return WORD_PURCHASE;
    case ShopProp::CS_REFUSE: return WORD_REFUSE;
    case ShopProp::CS_LEAVE: return WORD_LEAVE;
    default: return -1;
    }
}

// The list capacity after each count word.
int ListCapacity(int word) { return word == WORD_LEAVE ? 4 : 10; }

void SendHero(int id) {
    if (gb.pHeroInterface) {
        QESimpleMessage m = {};
        m.id = id;
        gb.pHeroInterface->Message(&m);
    }
}

// A "ModelData" sub-line's words by position. A line written without "="
// has its first word as its field name: that is word 0.
struct ModelLine {
    // With a field name present all positions move by one: a line of 14 words plus its name counts
    // 15, String(0) is the name and String(1) is the line's word 0.
    explicit ModelLine(const QEIniLine* l) : line(l), shift(l->GetFieldName() ? 1 : 0) {
        count = (l->wordCount > 0 ? l->wordCount : 0) + shift;
    }
    const char* String(int n) const {
        const char* s = n < shift ? line->GetFieldName() : line->GetString(n - shift);
        return s ? s : "";
    }
    // A number asked of the position held by the field name reads as 0.
    float Float(int n) const { return n < shift ? 0.0f : line->GetFloat(n - shift); }
    int Int(int n) const { return n < shift ? 0 : line->GetInt(n - shift); }
    const QEIniLine* line;
    int shift;
    int count;
};

// Cuts a name that is too long at NAME_SIZE - 1 characters and keeps it terminated; null becomes
// an empty name.
void CopyName(char* out, const char* s) { snprintf(out, ShopModelData::NAME_SIZE, "%s", s ? s : ""); }

// Builds a record's place in the scene from rotation, scale and position. The translation is set
// last, so the scale does not move the model. BuildScene and DrawShop both use it.
void ModelMatrix(const ShopModelData& d, Matrix* out) {
    Matrix rotation;
    rotation.SetIdentity();
    rotation.SetRotationPYR(d.rotation);
    out->Scale3x3(&rotation, d.scale);
    out->SetTranslation(d.position);
}

void* Player() { return gShopServices.CutscenePlayer ? gShopServices.CutscenePlayer() : nullptr; }

// A missing player or service reads as idle, so callers can treat no player as one that has
// nothing left to play.
int PlayerState(void* player) {
    return player && gShopServices.PlayerState ? gShopServices.PlayerState(player) : PLAYER_IDLE;
}

// The temporary-memory override for the scope: shop memory goes with the
// pause.
struct TempMemScope {
    TempMemScope() { QEHeap::ActivateTempMemOverride(); }
    ~TempMemScope() { QEHeap::DeactivateTempMemOverride(); }
};

} // namespace

#define SHOP_CUTSCENES(first, ret, leave, idle, info, buy, refuse)                                              \
    { first, 0, ret, 0, leave, idle, info, buy, refuse }

// Rows of 53 words: first visit, 0, return, 0, leave (count + 4), idle,
// item info, purchase, refuse (count + 10 each).
const s32 ShopProp::cutsceneData[SHOP_COUNT][CUTSCENE_RECORD] = {
    // Shops 1, 2, 3 and 7 share one set.
    {1, 0, 2, 0, 1, 15, 0, 0, 0, 4, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 4, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 4, 11, 12, 13,
     14, 0, 0, 0, 0, 0, 0, 2, 16, 17, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 2, 0, 1, 15, 0, 0, 0, 4, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 4, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 4, 11, 12, 13,
     14, 0, 0, 0, 0, 0, 0, 2, 16, 17, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 2, 0, 1, 15, 0, 0, 0, 4, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 4, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 4, 11, 12, 13,
     14, 0, 0, 0, 0, 0, 0, 2, 16, 17, 0, 0, 0, 0, 0, 0, 0, 0},
    {3, 0, 4, 0, 1, 17, 0, 0, 0, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 4, 9, 10, 11, 12, 0, 0, 0, 0, 0, 0, 4, 13, 14, 15,
     16, 0, 0, 0, 0, 0, 0, 2, 18, 19, 0, 0, 0, 0, 0, 0, 0, 0},
    // Shop 5: only its first and return cutscenes.
    {1, 0, 2, 0},
    {1, 0, 1, 0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 3},
    {1, 0, 2, 0, 1, 15, 0, 0, 0, 4, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 4, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 4, 11, 12, 13,
     14, 0, 0, 0, 0, 0, 0, 2, 16, 17, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 2, 0, 1, 13, 0, 0, 0, 4, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 3, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 3, 10, 11, 12,
     0, 0, 0, 0, 0, 0, 0, 2, 14, 15, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 0, 1, 9, 0, 0, 0, 4, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 3, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 2, 0, 1, 10, 0, 0, 0, 4, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 3, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0},
};

#undef SHOP_CUTSCENES

// ----------------------------------------------------------- the type

bool ShopModelData::IsKeeper() const { return strnicmp(actorName, "ShopKeeper", KEEPER_PREFIX_LENGTH) == 0; }

void ShopPropDescriptor::Init() {
    GamePropDescriptor::Init();
    flags |= DEFAULT_FLAG_SHOP;
    shopId = 0;
    // The view is static and shared by the shop types; each type's Init sets it up afresh with the
    // same values.
    view.Init();
    view.SetFogPlanes(100000.0f, 1000000.0f);
    view.SetProjection(kShopFieldOfView, 10.0f, 100000.0f);
    shopType = 0;
    cost = 0;
    raceLevel[0] = 0;
    modelData = nullptr;
    modelDataCount = 0;
    pPrev = nullptr;
    // New types go to the front of the list, so a walk from pFirstDesc meets the newest first.
    pNext = pFirstDesc;
    if (pFirstDesc) {
        pFirstDesc->pPrev = this;
    }
    pFirstDesc = this;
    pWorkingChunk = gQE.GetWorkingChunk();
}

bool ShopPropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("RaceLevel")) {
        const char* s = nullptr;
        line->AsString(0, &s);
        // Longer names are cut to the size of raceLevel.
        snprintf(raceLevel, sizeof raceLevel, "%s", s ? s : "");
        return true;
    }
    if (line->LoadInt("ShopType", &shopType) || line->LoadInt("Cost", &cost)) {
        return true;
    }
    if (MissionData_LoadID(line, "ShopID", &shopId)) {
        return true;
    }
    return LoadModelData(line);
}

ShopModelData* ShopPropDescriptor::AddModelData(int count) {
    ShopModelData* records = QEHeap_NewZeroedArray<ShopModelData>(count);
    return records;
}

bool ShopPropDescriptor::LoadModelData(QEIniLine* line) {
    if (!line->IsField("ModelData")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    const int lines = line->GetNmbrOfSubLines();
    if (modelData || lines <= 0) {
        return true; // a second field adds nothing: its records would leak the first's
    }
    // One record per sub-line is the upper bound. modelDataCount grows just for accepted lines, so
    // skipped ones leave unused zeroed records at the end, not gaps.
    modelData = AddModelData(lines);
    if (!modelData) {
        return true;
    }
    int keepers = 0;
    for (QEIniLine* sub = ini->GetSubLine(line); sub && !sub->IsEndMarker(); sub = ini->GetNextLine(sub)) {
        const ModelLine words(sub);
        // Words 2 to 10 are read by position: a short line would read past its end.
        if (words.count < MIN_MODEL_WORDS) {
            OSReport("shop type %d: a ModelData line of %d words (at least %d) is skipped\n", shopId, words.count,
                     (int)MIN_MODEL_WORDS);
            continue;
        }
        ShopModelData& d = modelData[modelDataCount];
        CopyName(d.modelName, words.String(0));
        d.position = QEVector(words.Float(2), words.Float(3), words.Float(4));
        d.position.w = 1.0f;
        d.rotation = QEVector(words.Float(6), words.Float(7), words.Float(8));
        d.scale = words.Float(10);
        if (words.count > MIN_MODEL_WORDS) {
            // Word 12 holds the number of animation names, which start at word 13; the word after
            // them is the actor's name.
            int count = words.count > 12 ? words.Int(12) : 0;
            // The names are the words that follow: no more than the line has.
            const int room = words.count - 13;
            // The count is clamped to 0 and to the words present. With 16 words there is room for
            // 3: a count of 5 becomes 3 and leaves no actor name, while a count of 2 reads words
            // 13 and 14 and takes word 15 as the actor.
            count = count < 0 ? 0 : (count > room ? (room > 0 ? room : 0) : count);
            d.animNames = count ? QEHeap_NewZeroedArray<ShopModelData::Name>(count) : nullptr;
            // If the allocation fails the count is 0, so animCount never promises names that are
            // not there.
            d.animCount = d.animNames ? count : 0;
            for (int i = 0; i < d.animCount; i++) {
                CopyName(d.animNames[i].s, words.String(13 + i));
            }
            if (words.count > 13 + count) {
                CopyName(d.actorName, words.String(13 + count));
            }
        }
        // A further keeper is reported but kept: it is built and animated like the others, but
        // UpdateAnimations does not test whether a cutscene holds it.
        if (d.IsKeeper() && ++keepers > MAX_KEEPERS) {
            OSReport("shop type %d: keeper \"%s\" is past the two a shop has\n", shopId, d.actorName);
        }
        modelDataCount++;
    }
    return true;
}

// Frees each record's names before the records themselves, then closes the gap in the type list.
// The head moves on when this type was the first.
void ShopPropDescriptor::Deinit() {
    for (int i = 0; i < modelDataCount; i++) {
        ::operator delete((void*)modelData[i].animNames);
    }
    ::operator delete((void*)modelData);
    modelData = nullptr;
    modelDataCount = 0;
    if (pPrev) {
        pPrev->pNext = pNext;
    } else if (pFirstDesc == this) {
        pFirstDesc = pNext;
    }
    if (pNext) {
        pNext->pPrev = pPrev;
    }
    pPrev = pNext = nullptr;
    pWorkingChunk = nullptr;
    // Clears the shared pointer if it refers to this type, so that it does not outlive it.
    if (pShopDesc == this) {
        pShopDesc = nullptr;
    }
    GamePropDescriptor::Deinit();
}

namespace {
// A type or shop that was made outside any working chunk counts as enabled.
bool ChunkEnabled(const QELevelChunk* chunk) { return !chunk || (chunk->appliedFlags & QECHUNK_APPLY_UPDATED); }

// Returns the given type itself if its chunk is enabled, otherwise the next one that is, or null
// at the end of the list.
ShopPropDescriptor* FirstEnabled(ShopPropDescriptor* d) {
    while (d && !ChunkEnabled(d->pWorkingChunk)) {
        d = d->pNext;
    }
    return d;
}
} // namespace

ShopPropDescriptor* ShopPropDescriptor::GetFirstLinkedDesc() { return FirstEnabled(pFirstDesc); }

ShopPropDescriptor* ShopPropDescriptor::GetNextLinkedDesc() { return FirstEnabled(pNext); }

void ShopPropDescriptor::ClearStatics() {
    pFirstDesc = nullptr;
    pShopProp = nullptr;
    pShopDesc = nullptr;
}

// ----------------------------------------------------------- pause hooks

bool ShopUpdateFunc() {
    ShopProp* shop = ShopPropDescriptor::pShopProp;
    return shop ? shop->UpdateShop() : false;
}

void ShopDrawFunc() {
    if (ShopProp* shop = ShopPropDescriptor::pShopProp) {
        shop->DrawShop();
    }
}

// ----------------------------------------------------------- the prop

void ShopProp::Init() {
    GameProp::Init();
    // Each shop prop runs this Init, so the screen type is registered just when its name is not
    // yet known.
    if (!UIObjectDescriptor::FindByName("ShopItemScreen")) {
        UIObjectDescriptor::Register(&ShopItemScreen::descriptor);
    }
    if (!UIObjectDescriptor::FindByName("ControlTextBox") && gShopServices.RegisterTextBoxType) {
        gShopServices.RegisterTextBoxType();
    }
    ShopPropDescriptor::pShopDesc = GetDesc();
    sceneMatrix.SetIdentity();
    queuedCutscene = -1;
    currentCutsceneKind = -1;
    bClosing = false;
    closeCountdown = CLOSE_FRAMES;
    bLeaving = false;
    bAutosaveOnExit = false;
    textBoxParams.Init();
    textBoxParams.responseType = 4;
    pSceneObjects = nullptr;
    targetPropId = -1;
    raceMessage.Clear();
    shopMusicName[0] = 0;
    pWorkingChunk = gQE.GetWorkingChunk();
    // The chunk's user data is its slot, which may be missing; pChunkInfo is then null and the
    // ready query answers as if the chunk were ready.
    ChunkSlotInfo* slot = pWorkingChunk ? (ChunkSlotInfo*)pWorkingChunk->pUserData : nullptr;
    pChunkInfo = slot ? slot->pChunk : nullptr;
    pUISystem = nullptr;
    pShopContainer = nullptr;
    pUpArrow = pDownArrow = nullptr;
    pTextBox = nullptr;
    pPurchaseGroup = nullptr;
    pPurchaseButtons = nullptr;
    bConfirmSelected = false;
    pCutscenePlayer = nullptr;
    pItemsWidget = nullptr;
    for (UIText*& t : pRowTexts) {
        t = nullptr;
    }
    pStuff = nullptr;
    topRow = -2;
    offerCount = 0;
    state = STATE_CLOSED;
    // Package handles above 0 are real; -1 marks that none is held.
    packageHandle = -1;
    ClearData();
}

bool ShopProp::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (raceMessage.LoadLine(line, "RaceMessage") || line->LoadInt("TargetID", &targetPropId)) {
        return true;
    }
    if (line->IsField("shopMusicName")) {
        const char* s = nullptr;
        line->AsString(0, &s);
        snprintf(shopMusicName, sizeof shopMusicName, "%s", s ? s : "");
        return true;
    }
    return false;
}

void ShopProp::LoadDone() {
    GameProp::LoadDone();
    ClearData();
}

void ShopProp::Resolve() { GameProp::Resolve(); }

// Brings the visit's data back to its start. It leaves topRow and bLeaving alone, which UpdateShop
// relies on: it sends the race message after this has run, and that message still depends on both.
void ShopProp::ClearData() {
    bPayWithOpals = true;
    // A shop that is closing keeps its state and its screen pointer; any other is marked closed.
    if (!bClosing) {
        state = STATE_CLOSED;
        pUISystem = nullptr;
    }
    idleChatterTimer = 30.0f;
    pCurrencyText = nullptr;
    bCanBuy = false;
    shopItemCount = 0;
    pShopScreen = nullptr;
    pItemScreen = nullptr;
    pItemList = nullptr;
    packageHandle = -1;
    pSelectedItem = nullptr;
    closeCountdown = CLOSE_FRAMES;
    bClosing = false;
}

void ShopProp::Deinit() {
    // A load still under way must be cancelled and polled to its end before its handle may be
    // freed. In STATE_BUILDING the package is fully loaded and can be freed at once.
    if (state == STATE_LOADING && packageHandle > 0) {
        QEPackage_QCancel(packageHandle);
        // A stalled disc never finishes the cancel: after the polls the
        // handle is the package system's to drop.
        bool bDone = false;
        for (int i = 0; i < PACKAGE_CANCEL_POLLS && !bDone; i++) {
            QEPackage_Update();
            bDone = QEPackage_QIsLoaded(packageHandle, nullptr, nullptr);
        }
        if (bDone) {
            QEPackage_QFree(packageHandle);
        } else {
            OSReport("shop %s: its cancelled package did not finish; left to the package system\n", GetShopID());
        }
        packageHandle = -1;
    } else if (state == STATE_BUILDING && packageHandle > 0) {
        QEPackage_QFree(packageHandle);
        packageHandle = -1;
    }
    FreeUpdate(true);
    textBoxParams.Deinit();
    // If this shop owns the pause, the game is resumed and the pointer cleared, or the pause hooks
    // would call into a prop that is gone.
    if (ShopPropDescriptor::pShopProp == this) {
        Resume();
        ShopPropDescriptor::pShopProp = nullptr;
    }
    if (gHudServices.ControlTextBoxReleaseOwner) {
        gHudServices.ControlTextBoxReleaseOwner(this);
    }
    GameProp::Deinit();
}

const char* ShopProp::GetShopID() const {
    // The buffer is static, so the next call overwrites the last result; copy it if two ids are
    // needed at a time. The id holds a letter in its top byte and a number below: 0x73000005 gives
    // "s5".
    static char text[16];
    const u32 id = (u32)GetDesc()->shopId;
    snprintf(text, sizeof text, "%c%d", (char)(id >> 24), (int)(id & 0xFFFFFF));
    return text;
}

bool ShopProp::LevelTourRunning() const { return gb.autoLevelSwitchMode != 0; }

bool ShopProp::ShopEnabled() const { return ChunkEnabled(pWorkingChunk); }

void ShopProp::Resume() {
    // Ends the pause and names the pause menu's functions and owner again, which the shop had
    // replaced with its own.
    gb.SetGamePaused(false, gMenuServices.PauseMenuUpdate, gMenuServices.PauseMenuDraw, PAUSE_OWNER_PAUSE_MENU);
}

void ShopProp::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_GENERIC_QUERY: {
        // A shop without a level chunk counts as ready. The query is answered here and not passed
        // to the base class.
        const bool bReady = pChunkInfo && pChunkInfo->pLevelChunk ? pChunkInfo->pLevelChunk->IsReady() : true;
        static_cast<GenericQuery*>(message)->bAnswer = ShopEnabled() && bReady ? 1 : 0;
        return;
    }
    case PROPFLAG_MSG_FUNCTION_OFF:
        // Closing is possible just from inside the store. The leave cutscene is asked for first,
        // and UpdateShop does the rest.
        if (state == STATE_IN_STORE) {
            PlayCutscene(CS_LEAVE);
            bClosing = true;
            closeCountdown = CLOSE_FRAMES;
        }
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
    case PROPFLAG_MSG_ENABLE:
        // The level tour may open a shop whose chunk is not enabled.
        if (state == STATE_CLOSED && (ShopEnabled() || LevelTourRunning())) {
            OpenRequest(message);
            if (state == STATE_CLOSED) {
                return; // the package could not be queued
            }
        }
        break;
    default: break;
    }
    GameProp::Message(message);
}

void ShopProp::OpenRequest(QEMessage* message) {
    // While a screen mask is active the request is parked; Update sends the open message again
    // once the low 16 bits of the mask's state are zero.
    if (gb.pScreenMask && (gb.pScreenMask->GetState() & 0xFFFF) != 0) {
        state = STATE_WAIT_FOR_MASK;
        return;
    }
    if (LevelTourRunning()) {
        Enable();
    }
    // A loaded cutscene that is not in state 0 is aborted before the shop's own data is loaded.
    if (gb.pCutsceneSystem && gb.pCutsceneSystem->IsLoaded() && gb.pCutsceneSystem->GetState() != 0) {
        gb.pCutsceneSystem->Abort(true);
    }
    char name[16];
    // The package is named by shop number with two digits: shop 4 loads "shop04".
    snprintf(name, sizeof name, "shop%02d", GetDesc()->GetShopNumber());
    packageHandle = QEPackage_QLoad(name, 0);
    if (packageHandle <= 0) {
        state = STATE_CLOSED;
        packageHandle = -1;
        return;
    }
    if (gShopServices.SetShopByte) {
        gShopServices.SetShopByte(1);
    }
    PhrasePlayer::StopAny();
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(MASK_CLOSE, false);
    }
    // From here the hero has no controls. Each way out, be it death, a failed build or the normal
    // close, has to give them back.
    SendHero(MSG_HERO_CONTROLS_OFF);
    gb.bInShop = true;
    state = STATE_LOADING;
    (void)message;
}

void ShopProp::Update() {
    switch (state) {
    case STATE_WAIT_FOR_MASK:
        if (!gb.pScreenMask || (gb.pScreenMask->GetState() & 0xFFFF) == 0) {
            // The open message is accepted in the closed state alone, so the state goes back
            // before the message is sent again.
            state = STATE_CLOSED;
            SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
        break;
    case STATE_LOADING: LoadUpdate(); break;
    case STATE_BUILDING: DataUpdate(); break;
    case STATE_IN_STORE: InStoreUpdate(); break;
    case STATE_FREEING: FreeUpdate(true); break;
    case STATE_CANCEL_LOAD:
        // The cancelled package is freed when the loader is through with it, not earlier; until
        // then the shop cannot be opened again.
        if (QEPackage_QIsLoaded(packageHandle, nullptr, nullptr)) {
            QEPackage_QFree(packageHandle);
            packageHandle = 0;
            state = STATE_CLOSED;
        }
        break;
    default: break;
    }
}

// Ends the visit when the hero is dying: controls and music come back and the package or scene is
// given up according to the state. True tells the caller to do nothing more in this update.
bool ShopProp::AbortIfDying() {
    if (!gb.pHeroInterface || !gb.pHeroInterface->IsDieing()) {
        return false;
    }
    SendHero(MSG_HERO_MOVEMENT_ON);
    SendHero(MSG_HERO_CONTROLS_ON);
    ShopPropDescriptor::pShopProp = nullptr;
    gb.bInShop = false;
    ChangeToExitMusic(false);
    if (state == STATE_LOADING) {
        // A finished load can be freed at once. One still running is cancelled, and
        // STATE_CANCEL_LOAD waits for its end before freeing the handle.
        if (QEPackage_QIsLoaded(packageHandle, nullptr, nullptr)) {
            QEPackage_QFree(packageHandle);
            packageHandle = -1;
            state = STATE_CLOSED;
        } else {
            QEPackage_QCancel(packageHandle);
            state = STATE_CANCEL_LOAD;
        }
    } else if (state == STATE_BUILDING) {
        QEPackage_QFree(packageHandle);
        packageHandle = -1;
        state = STATE_CLOSED;
    } else {
        // The screen and scene may exist by now, so they are left to FreeUpdate on the next
        // update.
        state = STATE_FREEING;
    }
    if (gShopServices.SetShopByte) {
        gShopServices.SetShopByte(0);
    }
    return true;
}

void ShopProp::LoadUpdate() {
    if (AbortIfDying()) {
        return;
    }
    if (QEPackage_QIsLoaded(packageHandle, nullptr, nullptr)) {
        state = STATE_BUILDING;
    }
}

void ShopProp::DataUpdate() {
    if (AbortIfDying()) {
        return;
    }
    bLeaving = false;
    // Fetched once per visit; a null player means that no cutscene is played and closing does not
    // wait for one.
    pCutscenePlayer = Player();
    bool bBuilt;
    {
        // The braces end the override before the package is freed, so it covers just the building
        // of the screen, items and scene.
        TempMemScope temp;
        bBuilt = BuildScreen();
        BuildItemList();
        BuildScene();
        if (shopMusicName[0] && gb.pMusicBox) {
            gb.pMusicBox->PlayMusic(shopMusicName, this);
        }
        state = STATE_IN_STORE;
    }
    QEPackage_QFree(packageHandle);
    packageHandle = -1;
    if (!bBuilt) {
        // Without its screen the shop has no control the player could
        // leave by: it closes at once, the game resumed and the hero freed.
        OSReport("shop %s: its screen \"shop%02d.ui\" is missing or lacks a widget; the shop closes\n", GetShopID(),
                 GetDesc()->GetShopNumber());
        // With bClosing false, FreeUpdate resumes the game if a screen was made, and ClearData
        // returns the state to closed.
        bClosing = false;
        gb.bInShop = false;
        if (gb.pScreenMask) {
            gb.pScreenMask->SetState(MASK_OPEN, true);
        }
        SendHero(MSG_HERO_MOVEMENT_ON);
        SendHero(MSG_HERO_CONTROLS_ON);
        ChangeToExitMusic(false);
        FreeUpdate(true);
        return;
    }
    if (pTextBox && gShopServices.TextBoxActivate) {
        gShopServices.TextBoxActivate(pTextBox, this);
    }
}

void ShopProp::InStoreUpdate() {
    if (AbortIfDying()) {
        return;
    }
    // The shop takes over when the mask is fully closed, so the player does not see the change. No
    // mask at all counts as closed.
    const bool bMaskHeld = !gb.pScreenMask || gb.pScreenMask->GetState() == MASK_HELD_CLOSED;
    const bool bCutscene = gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying();
    // pShopProp already equal to this means that the visit has begun; without that test each
    // update would pause the game and greet the player again.
    if (bClosing || !bMaskHeld || bCutscene || ShopPropDescriptor::pShopProp == this) {
        return;
    }
    ShopPropDescriptor::pShopProp = this;
    // The pause takes over from the flag, which covered the time from the open request to here.
    gb.bInShop = false;
    gb.SetGamePaused(true, ShopUpdateFunc, ShopDrawFunc, PAUSE_OWNER_SPECIAL);
    PXSound_StopAll();
    PXSound_Play(SOUND_ENTER);
    if (gb.pHeroInterface && gb.pHeroInterface->GetInput()) {
        UIControls_SetDevice(gb.pHeroInterface->GetInput()->device);
    }
    UIInput(-1)->Reset();
    const int n = GetDesc()->GetShopNumber();
    u32& visited = GetGameData()->header.shopsVisited;
    // One bit for each shop, numbers 1 to 32: shop 3 uses bit 2, value 4. A number outside that
    // range gives 0, and the return cutscene is played each time.
    const u32 bit = n >= 1 && n <= 32 ? 1u << (n - 1) : 0u;
    if (bit && !(visited & bit)) {
        PlayCutscene(CS_FIRST_VISIT);
        visited |= bit;
    } else {
        PlayCutscene(CS_RETURN);
    }
}

// One step of the paused visit. Controls and screen run first, then either the closing countdown
// when the player is idle, or the cutscene player's next step. The result tells the pause system
// whether the shop still has something to run.
bool ShopProp::UpdateShop() {
    idleChatterTimer -= gUpdateTimeDelta;
    if (idleChatterTimer < 0.0f) {
        PlayCutscene(CS_IDLE);
        idleChatterTimer = kIdleSeconds + QERand_Float(0.0f, kIdleSpread);
    }
    // A closing shop takes no more input, so a second purchase cannot slip in during the farewell.
    if (!bClosing) {
        UpdateControls();
        UpdateAnimations();
        if (pUISystem) {
            pUISystem->Update();
        }
    }
    if (pShopContainer) {
        pShopContainer->Update();
        if (UIContainer* prompt = ui_cast<UIContainer*>(pShopContainer->FindChild("Prompt"))) {
            // In a shop of type 1 the prompt's "UpDown" hint is hidden.
            if (GetDesc()->shopType == 1) {
                if (UIObject* upDown = prompt->FindChild("UpDown")) {
                    upDown->SendMessage(UIMSG_HIDE);
                }
            }
            prompt->SendMessage(UIMSG_RESET);
        }
    }
    const int playerState = PlayerState(pCutscenePlayer);
    if (playerState == PLAYER_IDLE || LevelTourRunning()) {
        // The countdown starts when no cutscene is running; the level tour does not wait for one.
        // With CLOSE_FRAMES at 2, two calls would pass and the third would close.
        if (bClosing && --closeCountdown < 0) {
            bClosing = false;
            if (gb.pScreenMask) {
                gb.pScreenMask->SetState(MASK_OPEN, true);
            }
            SendHero(MSG_HERO_MOVEMENT_ON);
            SendHero(MSG_HERO_CONTROLS_ON);
            state = STATE_FREEING;
            // Cleared before FreeUpdate and Resume so that the pause hooks no longer find this
            // shop.
            ShopPropDescriptor::pShopProp = nullptr;
            FreeUpdate(true);
            // Sent after the shop's memory is freed and before the game resumes. The result
            // decides the music: a started event gets no normal level music.
            const bool sent = SendRaceMessage();
            Resume();
            ChangeToExitMusic(sent);
            if (bAutosaveOnExit && gMenuServices.AutosaveActivate) {
                gMenuServices.AutosaveActivate();
            }
            bAutosaveOnExit = false;
        }
        return true;
    }
    TempMemScope temp;
    // Restarted on each step of a cutscene, so the idle time counts from the end of the talk.
    idleChatterTimer = kIdleSeconds + QERand_Float(0.0f, kIdleSpread);
    gShopServices.PlayerUpdate(pCutscenePlayer);
    switch (PlayerState(pCutscenePlayer)) {
    // A loaded cutscene waits in the ready state until it is told to play; the states in between
    // need just the PlayerUpdate above.
    case PLAYER_READY: gShopServices.PlayerPlay(pCutscenePlayer); break;
    case PLAYER_PLAYING:
        if (gShopServices.PlayerIsAtEnd(pCutscenePlayer)) {
            // Keepers get an idle of their own as the cutscene lets go of them; an animation equal
            // to the current one is allowed here.
            StartKeeperIdles();
            currentCutsceneKind = -1;
            gShopServices.PlayerUnload(pCutscenePlayer);
        }
        break;
    case PLAYER_UNLOADED:
        gShopServices.PlayerDeinit(pCutscenePlayer);
        // The player can take a new cutscene after its Deinit, so this is where the queued one
        // starts.
        if (queuedCutscene > 0 && !LevelTourRunning()) {
            StartPlayer(queuedCutscene);
            queuedCutscene = -1;
        } else if (bClosing) {
            // The farewell is over. The scene is freed but the state is kept, and the null player
            // reads as idle on the next call, which starts the countdown.
            FreeUpdate(false);
            pCutscenePlayer = nullptr;
        }
        break;
    default: break;
    }
    return pUISystem != nullptr;
}

void ShopProp::StartPlayer(int number) {
    if (!pCutscenePlayer || !gShopServices.PlayerStart) {
        return;
    }
    char level[8];
    snprintf(level, sizeof level, "S%d", GetDesc()->GetShopNumber());
    char file[64];
    CutsceneObject_FormatFileName(file, sizeof file, level, number);
    gShopServices.PlayerStart(pCutscenePlayer, file, ShopActorResolveFunc);
}

// Returns a cutscene number for the kind, or 0 for none. First visit and return have one fixed
// number; the rest draw from a list. Shop 4 has a count of 1 at word 4 for leaving, so it takes
// word 5, which is 17. Shop 5's row ends after four words, its counts are therefore 0 and it stays
// silent.
int ShopProp::PickCutscene(int shopNumber, int kind) {
    // Only shops 1 to 10 have a row.
    if (shopNumber < 1 || shopNumber > SHOP_COUNT) {
        return 0;
    }
    const s32* row = cutsceneData[shopNumber - 1];
    if (kind == CS_FIRST_VISIT) {
        return row[WORD_FIRST];
    }
    if (kind == CS_RETURN) {
        return row[WORD_RETURN];
    }
    const int word = ListWord(kind);
    if (word < 0) {
        return 0;
    }
    int count = row[word];
    // The count is limited to its list's size so that a wrong table entry cannot draw from the
    // next list.
    count = count > ListCapacity(word) ? ListCapacity(word) : count;
    return count > 0 ? row[word + 1 + QERand_Int(0, count)] : 0;
}

void ShopProp::PlayCutscene(int kind) {
    // The same kind is not started again while it is the current one; UpdateShop clears the kind
    // when a cutscene reaches its end.
    if (kind == currentCutsceneKind || LevelTourRunning()) {
        return;
    }
    currentCutsceneKind = kind;
    const int number = PickCutscene(GetDesc()->GetShopNumber(), kind);
    if (number <= 0 || !pCutscenePlayer) {
        return;
    }
    TempMemScope temp;
    if (PlayerState(pCutscenePlayer) == PLAYER_IDLE) {
        StartPlayer(number);
    } else {
        const int s = PlayerState(pCutscenePlayer);
        // A player already unloading is not told to unload twice. The number waits in
        // queuedCutscene, which holds one entry, so a later request replaces an earlier one.
        if (s != PLAYER_UNLOADING_WHILE_LOADING && s != PLAYER_UNLOADING_AFTER_PARSING && s != PLAYER_UNLOADED) {
            gShopServices.PlayerUnload(pCutscenePlayer);
        }
        queuedCutscene = number;
    }
}

void ShopProp::ShopActorResolveFunc(const char* name, Model** model, QEAnimScript** script) {
    ShopProp* shop = ShopPropDescriptor::pShopProp;
    if (!shop || !shop->pSceneObjects || !name) {
        return;
    }
    const ShopPropDescriptor* d = shop->GetDesc();
    // Finds the actor among the scene's records, ignoring case, and hands the cutscene its
    // animation script. If no record matches, the outputs are left as the caller set them.
    for (int i = 0; i < d->modelDataCount; i++) {
        if (Str_CompareIgnoreCase(d->modelData[i].actorName, name) == 0) {
            if (script) {
                *script = shop->pSceneObjects[i].pScript;
            }
            return;
        }
    }
    (void)model;
}

// Draws one of the record's animations and blends to it over half a second. To avoid the current
// one it draws up to ANIM_PICKS times; a record with a single animation simply starts that again.
void ShopProp::StartRandomAnim(int record, bool bAvoidCurrent) {
    const ShopModelData& d = GetDesc()->modelData[record];
    QEAnimScript* script = pSceneObjects[record].pScript;
    if (!script || d.animCount <= 0) {
        return;
    }
    QEAnim* running = script->GetCurrentAnim();
    QEAnim* anim = nullptr;
    for (int pick = 0; pick < ANIM_PICKS; pick++) {
        anim = script->GetAnim(d.animNames[QERand_Int(0, d.animCount)].s);
        if (!bAvoidCurrent || anim != running) {
            break;
        }
    }
    if (anim) {
        script->SetAnim(anim, 1.0f, 0.5f, 0);
    }
}

void ShopProp::StartKeeperIdles() {
    if (!pSceneObjects) {
        return;
    }
    const ShopPropDescriptor* d = GetDesc();
    for (int i = 0; i < d->modelDataCount; i++) {
        if (d->modelData[i].IsKeeper()) {
            StartRandomAnim(i, false);
        }
    }
}

void ShopProp::UpdateAnimations() {
    if (!pSceneObjects) {
        return;
    }
    const ShopPropDescriptor* d = GetDesc();
    // A keeper that the running cutscene animates must not be animated here too, or it would
    // advance twice in a frame.
    bool bHeld[ShopPropDescriptor::MAX_KEEPERS] = {false, false};
    if (PlayerState(pCutscenePlayer) == PLAYER_PLAYING && gShopServices.PlayerHasActor) {
        bHeld[0] = gShopServices.PlayerHasActor(pCutscenePlayer, "ShopKeeper1");
        bHeld[1] = gShopServices.PlayerHasActor(pCutscenePlayer, "ShopKeeper2");
    }
    int keeper = 0;
    for (int i = 0; i < d->modelDataCount; i++) {
        QEAnimScript* script = pSceneObjects[i].pScript;
        const bool bKeeper = d->modelData[i].IsKeeper();
        // Keepers are matched by their order in the records: the first is tested as "ShopKeeper1",
        // the second as "ShopKeeper2". The counter moves on even if a keeper has no script.
        const bool bSkip = bKeeper && keeper < ShopPropDescriptor::MAX_KEEPERS && bHeld[keeper];
        keeper += bKeeper ? 1 : 0;
        if (!script || bSkip) {
            continue;
        }
        if (script->GetCurrentAnim()) {
            script->Animate(script->GetAnimation(), -1);
        }
        const u32 ended = QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED;
        // Looping animations set WRAPPED, so they too give way to another one after a round.
        if (!script->GetCurrentAnim() || (script->current.flags & ended)) {
            StartRandomAnim(i, true);
        }
    }
}

void ShopProp::BuildScene() {
    const ShopPropDescriptor* d = GetDesc();
    if (d->modelDataCount <= 0) {
        return;
    }
    sceneMatrix.SetIdentity();
    pSceneObjects = QEHeap_NewZeroedArray<SceneObject>(d->modelDataCount);
    if (!pSceneObjects) {
        return;
    }
    for (int i = 0; i < d->modelDataCount; i++) {
        const ShopModelData& r = d->modelData[i];
        SceneObject& o = pSceneObjects[i];
        // Records with animation names become animated scripts that bring their own model. The
        // others are plain models, whose meshes with names starting in "C_" are switched off.
        if (r.animNames) {
            o.pScript = QEAnimScript::Create(r.modelName, 0);
            o.pModel = o.pScript ? o.pScript->GetModel() : nullptr;
        } else {
            o.pModel = Model::Create(r.modelName);
            if (o.pModel) {
                o.pModel->SetRenderTypeOverride(UI_RENDER_TYPE);
                for (int s = 0; s < o.pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); s++) {
                    const char* n = o.pModel->GetSubObjectName(SUBOBJECT_MESH, s);
                    if (n && strnicmp(n, "C_", 2) == 0) {
                        o.pModel->EnableSubObject(SUBOBJECT_MESH, s, false, 1);
                    }
                }
            }
        }
        if (!o.pModel) {
            OSReport("shop %s: scene model \"%s\" does not load\n", GetShopID(), r.modelName);
            // A model that fails leaves its slot empty but in place, so the indices still match
            // the records.
            continue;
        }
        o.pModel->flags |= MODEL_FLAG_SHOP;
        ModelMatrix(r, o.pModel->GetLocalToWorld());
        if (r.IsKeeper() && o.pScript && r.animCount > 0) {
            // A keeper starts in its first animation at once, without a blend, so it is not seen
            // in its bind pose.
            if (QEAnim* a = o.pScript->GetAnim(r.animNames[0].s)) {
                o.pScript->SetAnim(a, 1.0f, 0.0f, 0);
            }
        }
        for (int c = 0; c < o.pModel->GetNmbrOfClothObjects(); c++) {
            // The cloth is reset after the model has its place, so it does not swing over from
            // where it was created.
            if (QECloth* cloth = o.pModel->GetClothObject(c)) {
                cloth->Reset();
            }
        }
    }
}

void ShopProp::FreeScene() {
    if (!pSceneObjects) {
        return;
    }
    // Walks as many records as BuildScene did, so the type's record count must not change while a
    // scene exists.
    for (int i = 0; i < GetDesc()->modelDataCount; i++) {
        SceneObject& o = pSceneObjects[i];
        if (o.pScript) {
            o.pScript->Destroy(); // with its own model
        } else if (o.pModel) {
            o.pModel->Destroy();
        }
        o.pScript = nullptr;
        o.pModel = nullptr;
    }
    ::operator delete((void*)pSceneObjects);
    pSceneObjects = nullptr;
}

// Frees the screen, the item list and the scene, in that order. With reposition true it also
// resets the visit's data and moves the hero; with false the shop is still in its closing
// countdown and does both later.
void ShopProp::FreeUpdate(bool reposition) {
    // A closed shop that holds nothing has no work here, so repeated calls do no harm.
    if (state == STATE_CLOSED && !pUISystem && !pItemList) {
        return;
    }
    if (pUISystem) {
        if (pCurrencyText) {
            pCurrencyText->UseText(nullptr);
        }
        for (UIText* t : pRowTexts) {
            if (t) {
                t->UseText(nullptr);
            }
        }
        pUISystem->FreeResources();
        pUISystem->Destroy();
        pUISystem = nullptr;
        pShopScreen = nullptr;
        pShopContainer = nullptr;
        pItemScreen = nullptr;
        pTextBox = nullptr;
        pStuff = nullptr;
        pItemsWidget = nullptr;
        pPurchaseGroup = nullptr;
        pPurchaseButtons = nullptr;
        pUpArrow = pDownArrow = nullptr;
        pCurrencyText = nullptr;
        for (UIText*& t : pRowTexts) {
            t = nullptr;
        }
        // A normal close sends the race message first and then resumes by itself; in other cases
        // the pause has to end here.
        if (!bClosing) {
            if (ShopPropDescriptor::pShopProp == this) {
                ShopPropDescriptor::pShopProp = nullptr;
            }
            Resume();
        }
    }
    if (gShopServices.SetShopByte) {
        gShopServices.SetShopByte(0);
    }
    TopFree(pItemList);
    pItemList = nullptr;
    FreeScene();
    if (reposition) {
        ClearData();
        RepositionHero();
    }
}

void ShopProp::RepositionHero() {
    // No target, or one that is not found, leaves the hero where the shop was entered.
    QEProp* target = targetPropId >= 0 ? QESceneManager::PropResolver_Resolve(targetPropId) : nullptr;
    if (!target || !target->pLocalToWorld || !gb.pHeroInterface) {
        return;
    }
    const Matrix* m = target->pLocalToWorld;
    StableRepositionHero msg;
    // The hero takes the target's position and just its turn about the vertical axis.
    msg.Init(target->GetPos(), m->GetRotationPYR().y, true);
    gb.pHeroInterface->Message(&msg);
}

void ShopProp::ChangeToExitMusic(bool raceStarted) {
    if (!gb.pMusicBox) {
        return;
    }
    // The shop's own music stops in either case; the level's music comes back unless an event was
    // started.
    gb.pMusicBox->StopMusic(shopMusicName, nullptr);
    if (!raceStarted) {
        gb.pMusicBox->PlayMusic(1);
    }
}

bool ShopProp::SendRaceMessage() {
    // Leaving without a purchase, or the level tour, starts no event.
    if (bLeaving || LevelTourRunning()) {
        return false;
    }
    raceMessage.Send(this, 0);
    return true;
}

void ShopProp::FreeTempMemory() {
    // Only a shop whose keeper is still talking holds temporary memory.
    void* player = pCutscenePlayer;
    const int s = PlayerState(player);
    if (state != STATE_IN_STORE || s == PLAYER_IDLE) {
        return;
    }
    // Asks for the unload unless one is under way, then drives the player by hand, since the
    // paused update is not going to do it.
    if (s != PLAYER_UNLOADING_WHILE_LOADING && s != PLAYER_UNLOADING_AFTER_PARSING) {
        gShopServices.PlayerUnload(player);
    }
    // Bounded: a player that never finishes unloading is let go all the same.
    for (int polls = 0; polls < PACKAGE_CANCEL_POLLS; polls++) {
        const int now = PlayerState(player);
        if (now != PLAYER_UNLOADING_WHILE_LOADING && now != PLAYER_UNLOADING_AFTER_PARSING) {
            break;
        }
        gShopServices.PlayerUpdate(player);
    }
    // The player is let go before the scene, because it may still be using the keepers' scripts.
    gShopServices.PlayerDeinit(player);
    FreeUpdate(true);
}

void ShopProp::FreeAllTempMemory() {
    // Walks the types in enabled chunks and each of their shops; those that hold nothing return at
    // once.
    for (ShopPropDescriptor* d = ShopPropDescriptor::GetFirstLinkedDesc(); d; d = d->GetNextLinkedDesc()) {
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            static_cast<ShopProp*>(p)->FreeTempMemory();
        }
    }
}

void ShopProp::DrawShop() {
    if (!pUISystem) {
        return;
    }
    const bool bWide = GetGameData()->header.settings.bWideScreen != 0;
    Tools_EnableWideScreen(&ShopPropDescriptor::view, bWide);
    if (pTextBox && gShopServices.TextBoxSetWideScreen) {
        gShopServices.TextBoxSetWideScreen(pTextBox, bWide);
    }
    UpdateText();
    // The view in use is remembered and put back at the end, so the shop's camera does not leak
    // into later drawing.
    View* previous = View::GetCurrent();
    View& view = ShopPropDescriptor::view;
    view.SetCameraRot(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f));
    view.Use();
    sceneMatrix.SetIdentity();
    if (pSceneObjects) {
        const ShopPropDescriptor* d = GetDesc();
        for (int i = 0; i < d->modelDataCount; i++) {
            Model* model = pSceneObjects[i].pModel;
            if (!model) {
                continue;
            }
            Matrix local;
            ModelMatrix(d->modelData[i], &local);
            // Placed again from its record in each frame, and then marked dirty so that the model
            // works with the new matrix.
            model->GetLocalToWorld()->Multiply(&local, &sceneMatrix);
            model->SetLocalToWorldDirty();
            model->Draw();
        }
    }
    // The models are drawn in perspective and the screen flat on top; the old projection mode is
    // restored because the view is shared.
    const bool bWasOrtho = view.SetOrtho(true);
    RenderContext ctx;
    pUISystem->Draw(ctx);
    view.SetOrtho(bWasOrtho);
    if (previous) {
        previous->Use();
    }
}

// ----------------------------------------------------------- services

void ShopProp::InstallServices() {
    PropServices& s = gPropServices;
    s.ShopFreeAllTempMemory = FreeAllTempMemory;
    s.GetNextShop = [](QEProp* after, ChunkInfo* chunk) -> QEProp* {
        // Newest type first, each type's instances in order; the tour
        // walks the chunk's shops one after the other.
        bool bPassed = after == nullptr;
        // Passing null gives the first shop; otherwise the one after the given shop. bPassed is
        // set after the test, so a shop does not return itself: with A, B and C in order, asking
        // after A gives B, and after C gives null. A null chunk accepts shops of any chunk.
        for (ShopPropDescriptor* d = ShopPropDescriptor::pFirstDesc; d; d = d->pNext) {
            for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
                if (bPassed && (!chunk || static_cast<ShopProp*>(p)->pChunkInfo == chunk)) {
                    return p;
                }
                bPassed = bPassed || p == after;
            }
        }
        return nullptr;
    };
    // A null shop gives 0 here and an empty id below, so callers need no test of their own.
    s.ShopGetState = [](QEProp* shop) { return shop ? static_cast<ShopProp*>(shop)->state : 0; };
    s.ShopGetId = [](QEProp* shop) { return shop ? static_cast<ShopProp*>(shop)->GetShopID() : ""; };
    s.ShopInUse = []() -> QEProp* { return ShopPropDescriptor::pShopProp; };
    s.ShopClearDesc = [] { ShopPropDescriptor::pShopProp = nullptr; };
    s.ShopActorResolveFunc = []() -> void* { return (void*)&ShopProp::ShopActorResolveFunc; };
}
