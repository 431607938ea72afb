// The pause menu's stone pages: "RangSelect" lists the boomerangs (each
// button's id a collector name), "SlotSelect" shows the slots of one
// boomerang's stone collection with the stone in each, and "StoneSelect"
// offers the stones for one slot (each button's id the stone's shop item,
// such as "i150"). The boomerang wheel opens "SlotSelect" for the kind in
// hand (PauseMenu_ShowSlotSelectScreen). Each acts on A for an enabled
// selected button with sound 123; going back is the screen file's cancel
// event. Main thread only.
#pragma once

#include "game/menus/pause/PauseScreens.h"

class Model;
class RadizuStoneAbility;
class RadizuStoneCollection;

class StoneSelectScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    void LoadResources() override;
    void FreeResources() override;
    // Empties the slot, so that its own stone counts as free to choose;
    // stones used up elsewhere are greyed.
    void OnEnter() override;
    // Every exit puts chosenAbility back into the slot: leaving without a
    // choice restores the stone the slot had.
    void OnExit() override;
    void Update() override;

    // The slot's stone becomes the one chosen unless another is picked.
    void SetCurrentCollection(RadizuStoneCollection* c, Model* m, int slotIndex);
    // The stone of a button's item id; null when the id names none.
    static RadizuStoneAbility* AbilityOf(const UIObject* button);

    UIButtonGroup* buttons;
    UIButtonGroup* labels;
    RadizuStoneCollection* collection;
    RadizuStoneAbility* chosenAbility;
    UIModel* rangModel;
    Model* model;
    s32 slot;
};

class SlotSelectScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    void LoadResources() override;
    void FreeResources() override;
    // Slot buttons past the collection's slot count are hidden.
    void OnEnter() override;
    void OnExit() override;
    void Update() override;

    void ShowStoneName();

    StoneSelectScreen* stoneSelect;
    UIButtonGroup* buttons;
    UIModel* rangModel;
    Model* model;
    RadizuStoneCollection* collection;
    UIText* stoneName;
    s32 lastSelection;
};

class RangSelectScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    // A collector name given twice is logged; the last match wins.
    void Resolve() override;
    // A boomerang without a registered descriptor, with an unlock item not
    // gained, or blocked, cannot be chosen.
    void OnEnter() override;
    void Update() override;

    // The collection whose name CRC matches the button's id (upper case);
    // the last match wins.
    static RadizuStoneCollection* CollectionOf(const UIObject* button);

    SlotSelectScreen* slotSelect;
    UIButtonGroup* buttons;
    UIButtonGroup* labels;
};

// The pause menu's accept sound.
enum { STONE_SCREEN_SOUND_ACCEPT = 123 };
// The text of an empty slot.
enum { STONE_SCREEN_EMPTY_SLOT_TEXT = 940 };
