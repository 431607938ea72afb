// The level select: a text menu of every level grouped by the levels'
// categories, shown one menu level at a time in a column of twenty
// buttons. Select opens a category or starts a level; back goes up a level
// or leaves the screen. Levels not meant for the menu show only in the
// developer mode; a locked-out level never shows. The screen also offers
// the developer toggle of the hero's position. Main thread only.
#pragma once

#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"

struct LevelInfo;

// One record of the menu tree (all records are one zeroed array, the root
// first).
struct MenuItem {
    enum { NAME_SIZE = 40 };

    // Cut at 39 characters: the column is as wide as the original's names.
    char name[NAME_SIZE]; // empty for the root
    LevelInfo* level;     // null for the root and the categories
    MenuItem* next;
    MenuItem* firstChild;
    MenuItem* parent;
    MenuItem* lastSelected;

    // Appended after this item's last child.
    void AddChild(MenuItem* child);
    // Its own level is available (listed in the menu, or every level in the
    // developer mode, and not locked out), or some descendant is enabled.
    bool Enabled() const;
};

// A button standing for one menu item.
class LevelButton : public ThrobButton {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;

    MenuItem* item;
};

// The column: twenty level buttons, each with a left-aligned text.
class LevelSelectButtons : public MarkerButtonGroup {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { BUTTONS = 20 };

    void Init() override;
};

class LevelSelectScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    // Builds the menu tree from the level list.
    void Init() override;
    void Deinit() override;
    void LoadDone() override;
    void OnEnter() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;

    // The current menu's enabled items on the buttons, the rest hidden.
    void Populate();

    LevelSelectButtons* buttonColumn;
    DSText toggleText;
    MenuItem* menu; // the tree this screen built (pMenuRoot while it is shown)
};

// The tree in use and the menu shown; null without a level select.
MenuItem* LevelSelect_GetRoot();
MenuItem* LevelSelect_GetCurrent();
