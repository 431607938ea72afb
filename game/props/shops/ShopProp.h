// Shops: a gameplay prop that, switched on, loads its package and screen
// file, fades to black, pauses the level (owner 2) and runs its screen over
// a small scene of its own models drawn through the shops' one view, with
// the keepers' cutscenes from the table of shops 1 to 10. An item shop
// (type 0) sells the items of its shop record; the other types sell one
// offer at "Cost" (race shops, arena entries). Leaving plays the farewell,
// fades back, puts the hero at the target prop and, after an item was
// bought, starts an autosave.
//
// Only one shop is open at a time (ShopPropDescriptor::pShopProp). A shop
// whose screen file fails, or lacks a widget its controls need, closes at
// once by its freeing path with a developer message.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/render/View.h"
#include "framework/ui/UIScreen.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/ControlTextParameters.h"
#include "game/props/base/GameProp.h"

class Item;
class Model;
class QEAnimScript;
class QELevelChunk;
class ShopProp;
class UIButtonGroup;
class UIImage;
class UISystem;
class UIText;
struct ChunkInfo;

// One model of the shop scene: one sub-line of "ModelData".
// The names are copies: the type's data is freed after loading.
struct ShopModelData {
    enum { KEEPER_PREFIX_LENGTH = 10, NAME_SIZE = 32 };
    struct Name {
        char s[NAME_SIZE];
    };
    QEVector3 rotation; // pitch, yaw, roll (radians)
    QEVector3 position; // w 1
    f32 scale;
    char actorName[NAME_SIZE]; // empty: none
    char modelName[NAME_SIZE];
    Name* animNames; // idles of an animated model, null for a static one
    s32 animCount;

    bool IsKeeper() const;
};

class ShopPropDescriptor : public GamePropDescriptor {
public:
    enum { SHOP_ID_NUMBER_MASK = 0xFFFF, MAX_KEEPERS = 2, MIN_MODEL_WORDS = 11 };

    void Init() override;
    // The base keys, "RaceLevel", "ShopType", "Cost", "ShopID", "ModelData".
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;

    // "ModelData": a record per sub-line; a sub-line of fewer than 11 words
    // is skipped with a message.
    bool LoadModelData(QEIniLine* line);
    // The shop number of the files and the cutscene table.
    int GetShopNumber() const { return shopId & SHOP_ID_NUMBER_MASK; }

    // The list walk of the pause map: only descriptors whose chunk is
    // enabled (chunk flag 2).
    static ShopPropDescriptor* GetFirstLinkedDesc();
    ShopPropDescriptor* GetNextLinkedDesc();
    // A level loads: no list, no open shop.
    static void ClearStatics();

    s32 shopId;
    s32 shopType;
    s32 cost;
    char raceLevel[32];
    ShopModelData* modelData;
    s32 modelDataCount;
    QELevelChunk* pWorkingChunk;
    ShopPropDescriptor* pPrev;
    ShopPropDescriptor* pNext;

    static ShopPropDescriptor* pFirstDesc;
    static ShopProp* pShopProp; // the shop open now (owns the paused game)
    static ShopPropDescriptor* pShopDesc;
    static View view; // every shop scene is drawn through it

private:
    ShopModelData* AddModelData(int count);
};

// "ShopItemScreen": the selected item's title and description over the
// shop, left with A or B. Its box is the screen's own "BlueBox".
class ShopItemScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    UIObject* pTextBox;
    UIText* pItemName;
    UIText* pItemDesc;
    Item* pItem;                  // set by the shop before the push
    UIContainer* pShopContainer;  // set by the shop as it builds its screen
    UIContainer* pPrompt;
    UIObject* pUpDown;
    UIObject* pCircle;
    ControlTextParameters params;
};

// Pause hooks: UpdateShop and DrawShop of the open shop.
bool ShopUpdateFunc();
void ShopDrawFunc();

class ShopProp : public GameProp {
public:
    enum State {
        STATE_CLOSED = 0,
        STATE_WAIT_FOR_MASK = 1,
        STATE_LOADING = 2,
        STATE_BUILDING = 3,
        STATE_IN_STORE = 4,
        STATE_FREEING = 5,
        STATE_CANCEL_LOAD = 6,
    };
    enum CutsceneKind {
        CS_IDLE = 0,
        CS_ITEM_INFO = 1,
        CS_PURCHASE = 2,
        CS_REFUSE = 3,
        CS_FIRST_VISIT = 4,
        CS_RETURN = 5,
        CS_LEAVE = 6,
    };
    enum {
        ROWS = 5,
        SHOP_COUNT = 10,         // shops 1 to 10 have cutscenes
        CUTSCENE_RECORD = 53,    // ints per shop
        MUSIC_NAME_SIZE = 32,
        CLOSE_FRAMES = 3,
        PACKAGE_CANCEL_POLLS = 600, // Deinit's wait for a cancelled package
        SOUND_MOVE = 122,
        SOUND_OPEN_DIALOG = 123,
        SOUND_REFUSE = 124,
        SOUND_PURCHASE = 788,
        SOUND_ENTER = 1209,
        TEXT_RACE_ENTRY = 188,
        TEXT_TIME_FORMAT = 339,
        TEXT_PURCHASE_TYPE3 = 512,
        TEXT_RACE_SILVER = 535,
        TEXT_RACE_GOLD = 536,
        TEXT_PURCHASE_TYPE1 = 778,
        TEXT_PURCHASE_TYPE2 = 779,
        TEXT_SOLD_OUT = 965,
        FE_ITEM_INFO = 7, // the X button's front-end slot
    };
    static const s32 cutsceneData[SHOP_COUNT][CUTSCENE_RECORD];

    void Init() override;
    // The base keys, "RaceMessage", "TargetID", "shopMusicName".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    // The state's step; the base update does not run.
    void Update() override;
    void Message(QEMessage* message) override;

    virtual void SellNonStandardItem();
    virtual void UpdateTextItems();
    // The message due on leaving; true when one was sent.
    virtual bool SendRaceMessage();

    ShopPropDescriptor* GetDesc() const { return (ShopPropDescriptor*)pDescriptor; }
    // "%c%d": the id's letter and number (the level tour's cutscene key).
    const char* GetShopID() const;
    bool UpdateShop();
    void DrawShop();
    void FreeUpdate(bool reposition);
    void PlayCutscene(int kind);
    void UpdateControls();
    void UpdateText();
    void UpdateAnimations();
    void ClearData();
    void ChangeToExitMusic(bool raceStarted);
    void FreeTempMemory();
    static void FreeAllTempMemory();
    static void ShopActorResolveFunc(const char* name, Model** model, QEAnimScript** script);
    // Fills the shop entries of gPropServices.
    static void InstallServices();

    // The cutscene number of a kind for shop number n (1 to 10), or 0 when
    // it has none; kinds 0 to 3 and 6 draw from their list.
    static int PickCutscene(int shopNumber, int kind);
    // "-:--.--" from 600 s up, else "mm:ss.hh" through text 339's format.
    static void FormatBestTime(float seconds, char* out, int size);

    QELevelChunk* pWorkingChunk;
    Matrix sceneMatrix;
    UISystem* pUISystem;
    UIScreen* pShopScreen;
    UIContainer* pShopContainer;
    UIImage* pUpArrow;
    UIImage* pDownArrow;
    ControlTextParameters textBoxParams;
    UIObject* pTextBox;
    struct SceneObject {
        Model* pModel;
        QEAnimScript* pScript;
    };
    SceneObject* pSceneObjects;
    UIContainer* pPurchaseGroup;
    UIButtonGroup* pPurchaseButtons;
    bool bConfirmSelected;
    void* pCutscenePlayer;
    UIScreen* pItemScreen;
    UIText* pCurrencyText;
    Item** pItemList;
    UIButtonGroup* pItemsWidget;
    UIText* pRowTexts[ROWS];
    UIContainer* pStuff;
    s32 shopItemCount;
    s32 topRow;
    Item* pSelectedItem;
    s32 offerCount;
    s32 targetPropId;
    f32 idleChatterTimer;
    s32 packageHandle;
    EventMessage raceMessage;
    bool bCanBuy;
    bool bPayWithOpals;
    bool bLeaving;
    bool bAutosaveOnExit;
    char shopMusicName[MUSIC_NAME_SIZE];
    s32 state;
    s32 queuedCutscene;
    s32 currentCutsceneKind;
    bool bClosing;
    s32 closeCountdown;
    ChunkInfo* pChunkInfo;
    char rowBuffers[ROWS][64]; // the rows' formatted texts
    char currencyBuffer[16];

protected:
    // Short-lived blocks from the top of the main heap (the general
    // allocator without one), and their release.
    static void* TopAlloc(int bytes);
    static void TopFree(void* block);
    // The opals or the available orbs the shop is paid in.
    int Money() const;
    void SetRowColour(int row, bool bCan);
    void ShowRows(bool bShow);
    void ShowArrows(bool bShow);
    void SetArrow(UIImage* arrow, bool bShow);
    void SetRowText(int row, const char* text);
    bool LevelTourRunning() const;

private:
    void OpenRequest(QEMessage* message);
    bool ShopEnabled() const;
    void LoadUpdate();
    void DataUpdate();
    void InStoreUpdate();
    bool AbortIfDying();
    bool BuildScreen();
    void BuildItemList();
    void BuildScene();
    void FreeScene();
    void CloseDialog();
    void StartPlayer(int number);
    void Resume();
    void RepositionHero();
    void StartKeeperIdles();
    void StartRandomAnim(int record, bool bAvoidCurrent);
};
