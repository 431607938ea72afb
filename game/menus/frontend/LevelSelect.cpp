/*
 * Turns the level list into a menu tree and lets the player walk it one node at a time. Init
 * builds the tree once; Populate then binds the enabled children of the current node to the button
 * column, and Update reads the selected button back to open a category, start a level or go up.
 * Two file-level pointers hold the tree in use and the node shown, so they must be reset whenever
 * the screen owning the tree goes away. The button texts point straight at names inside the tree,
 * which ties their contents to its lifetime.
 */
#include "game/menus/frontend/LevelSelect.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/files/Translation.h"
#include "engine/render/View.h"
#include "framework/ui/UIControls.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"

UI_DEFINE_DESCRIPTOR(LevelButton, "LevelButton", &ThrobButton::descriptor);
UI_DEFINE_DESCRIPTOR(LevelSelectButtons, "LevelSelectButtons", &MarkerButtonGroup::descriptor);
UI_DEFINE_DESCRIPTOR(LevelSelectScreen, "LevelSelectScreen", &UIScreen::descriptor);

namespace {

// The front-end control that flips the hero-position display.
const int kTogglePosControl = 13;

// Borrowed pointers: the tree belongs to the screen's menu field, and Deinit drops these when they
// still refer to it.
MenuItem* pMenuRoot = nullptr;
MenuItem* pMenuCurrent = nullptr;
// The pad glyph 0x8A, then the hint.
const char* const pTogglePosText[2] = {"\x8A Enable pos", "\x8A Disable pos"};

bool SameName(const char* a, const char* b) { return Str_CompareIgnoreCase(a, b) == 0; }

// A null category and an empty one count alike, and such a level ends up directly under the root.
bool HasCategory(const LevelInfo* l) { return l->category && l->category[0]; }

// The number of distinct categories (case ignored), counted before the
// tree is allocated so that it holds every one.
int CountCategories() {
    int n = 0;
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l; l = Level::GetNextLevel(l)) {
        if (!HasCategory(l)) {
            continue;
        }
        bool bSeen = false;
        // The inner scan stops at the level itself, so a category counts only at its first
        // appearance: for "A", "b", "a" the third level finds the first and the result is 2.
        for (LevelInfo* e = Level::GetNextLevel(nullptr); e != l && !bSeen; e = Level::GetNextLevel(e)) {
            bSeen = HasCategory(e) && SameName(e->category, l->category);
        }
        n += bSeen ? 0 : 1;
    }
    return n;
}

int CountLevels() {
    int n = 0;
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l; l = Level::GetNextLevel(l)) {
        n++;
    }
    return n;
}

void SetName(MenuItem* item, const char* text) {
    // strncpy writes no terminator when the source fills the space, hence the explicit zero in the
    // last byte. A null text gives an empty name.
    strncpy(item->name, text ? text : "", MenuItem::NAME_SIZE - 1);
    item->name[MenuItem::NAME_SIZE - 1] = 0;
}

MenuItem* FindChildNamed(MenuItem* parent, const char* name) {
    for (MenuItem* c = parent->firstChild; c; c = c->next) {
        if (SameName(c->name, name)) {
            return c;
        }
    }
    return nullptr;
}

// The tree as one zeroed array: the root, the categories in order of first
// appearance, then every level under its category (or the root).
MenuItem* BuildTree() {
    const int levels = CountLevels();
    const int categories = CountCategories();
    // Room for the root, the categories and the levels: three levels in two categories take 6
    // records. Zeroing leaves the links and level pointers null, which AddChild and Enabled rely
    // on. The root is the first record, so the returned pointer is also the one to free.
    MenuItem* items = QEHeap_NewZeroedArray<MenuItem>(categories + levels + 1);
    if (!items) {
        return nullptr;
    }
    MenuItem* root = &items[0];
    int used = 1;
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l; l = Level::GetNextLevel(l)) {
        if (HasCategory(l) && used < categories + 1) {
            char name[MenuItem::NAME_SIZE];
            // Cut exactly as SetName cuts it, so the search compares against the stored form. With
            // the full text, a category longer than 39 characters would never match its own record
            // and would be added again for each of its levels.
            strncpy(name, l->category, sizeof name - 1);
            name[sizeof name - 1] = 0;
            if (!FindChildNamed(root, name)) {
                SetName(&items[used], l->category);
                root->AddChild(&items[used++]);
            }
        }
    }
    // A second pass, so that all categories precede the levels among the root's children. The
    // search by name therefore meets a category before a level that happens to have the same name.
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l && used < categories + levels + 1; l = Level::GetNextLevel(l)) {
        MenuItem* item = &items[used++];
        const char* title = Translation_GetString(l->titleId);
        SetName(item, Str_Printf("%s %s", l->name ? l->name : "", title ? title : ""));
        item->level = l;
        MenuItem* parent = HasCategory(l) ? FindChildNamed(root, l->category) : nullptr;
        (parent ? parent : root)->AddChild(item);
    }
    return items;
}

// Gives null for a missing button, one that cannot hold children, or one whose first child is no
// text; callers test for it.
UIText* ButtonText(UIObject* button) {
    return button && button->IsContainer() ? ui_cast<UIText*>(((UIContainer*)button)->GetChild(0)) : nullptr;
}

} // namespace

MenuItem* LevelSelect_GetRoot() { return pMenuRoot; }
MenuItem* LevelSelect_GetCurrent() { return pMenuCurrent; }

// ------------------------------------------------------------------ items

void MenuItem::AddChild(MenuItem* child) {
    // Walking the address of each link makes an empty list and a filled one the same case, and
    // keeps children in the order they were added.
    MenuItem** tail = &firstChild;
    while (*tail) {
        tail = &(*tail)->next;
    }
    *tail = child;
    child->next = nullptr;
    child->parent = this;
}

bool MenuItem::Enabled() const {
    // The developer mode lists hidden levels, but a locked-out one never.
    if (level && (level->bShowInLevelMenu || gb.bDevMenus) && !level->bLockedOut) {
        return true;
    }
    // Reached for categories and for levels that are unavailable themselves. A category whose
    // levels are all locked out is thus disabled and gets no button.
    for (const MenuItem* c = firstChild; c; c = c->next) {
        if (c->Enabled()) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- buttons

void LevelButton::Init() {
    ThrobButton::Init();
    item = nullptr;
}

void LevelSelectButtons::Init() {
    MarkerButtonGroup::Init();
    for (int i = 0; i < BUTTONS; i++) {
        LevelButton* button = (LevelButton*)LevelButton::descriptor.CreateInstance();
        if (!button) {
            continue;
        }
        Attributes& a = button->attributes;
        // Rows are 28 units apart: the first lies at 40, the twentieth at 40 + 28 * 19 = 572.
        a.position = {0.0f, 40.0f + 28.0f * (f32)i, 0.0f, 1.0f};
        a.alignment = UIALIGN_LEFT | UIALIGN_MIDDLE;
        a.flags |= UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ALIGNMENT;
        button->LoadDone();
        Add(button);
        // The text has to be the button's first child, since ButtonText looks only there.
        if (DSText* text = (DSText*)DSText::descriptor.CreateInstance()) {
            text->fontName = UIStringTable_Add("font_arial");
            Attributes& t = text->attributes;
            t.scale = 1.5f;
            t.width = 450.0f;
            t.height = 20.0f;
            t.alignment = UIALIGN_LEFT | UIALIGN_MIDDLE;
            t.flags |= UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
            button->Add(text);
        }
    }
}

// ----------------------------------------------------------------- screen

void LevelSelectScreen::Init() {
    UIScreen::Init();
    buttonColumn = nullptr;
    // This text is a member outside the screen's child list, so its set-up, drawing and Deinit are
    // all called by hand.
    toggleText.Init();
    toggleText.pDescriptor = &DSText::descriptor;
    toggleText.fontName = UIStringTable_Add("font_arial");
    Attributes& a = toggleText.attributes;
    a.position = {320.0f, 472.0f, 0.0f, 1.0f};
    a.scale = 1.5f;
    a.width = 512.0f;
    a.height = 20.0f;
    a.alignment = UIALIGN_LEFT | UIALIGN_BOTTOM;
    a.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    a.flags |= UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
    toggleText.LoadResources();
    // If the allocation failed, the menu is null, and Populate and Update return early.
    menu = BuildTree();
    pMenuRoot = pMenuCurrent = menu;
}

void LevelSelectScreen::Deinit() {
    // Another screen's tree may be in use by now; its pointers must stay.
    if (pMenuRoot == menu) {
        pMenuRoot = pMenuCurrent = nullptr;
    }
    ::operator delete((void*)menu);
    menu = nullptr;
    // The texts pointed into the freed names.
    for (int i = 0; buttonColumn && i < buttonColumn->GetChildCount(); i++) {
        if (UIText* text = ButtonText(buttonColumn->GetChild(i))) {
            text->UseText(nullptr);
        }
    }
    buttonColumn = nullptr;
    toggleText.UseText(nullptr);
    toggleText.Deinit();
    UIScreen::Deinit();
}

void LevelSelectScreen::LoadDone() {
    UIScreen::LoadDone();
    buttonColumn = ui_cast<LevelSelectButtons*>(FindChild("LevelButtons"));
}

void LevelSelectScreen::OnEnter() {
    UIScreen::OnEnter();
    // Entering starts at the root again, but each node keeps its lastSelected, so the cursor can
    // return to the category opened last.
    pMenuRoot = pMenuCurrent = menu;
    Populate();
}

void LevelSelectScreen::Populate() {
    if (!buttonColumn || !pMenuCurrent) {
        return;
    }
    int b = 0;
    int chosen = 0;
    const int buttons = buttonColumn->GetChildCount();
    // Enabled items fill the buttons from the top without gaps; those beyond the last button are
    // not shown.
    for (MenuItem* c = pMenuCurrent->firstChild; c && b < buttons; c = c->next) {
        if (!c->Enabled()) {
            continue;
        }
        UIObject* o = buttonColumn->GetChild(b);
        if (LevelButton* button = ui_cast<LevelButton*>(o)) {
            button->item = c;
        }
        if (UIText* text = ButtonText(o)) {
            text->UseText(c->name);
        }
        o->SendMessage(UIMSG_ENABLE);
        o->SendMessage(UIMSG_SHOW);
        // Without a match, because nothing was remembered or the item is no longer enabled, the
        // first row is chosen.
        if (c == pMenuCurrent->lastSelected) {
            chosen = b;
        }
        b++;
    }
    for (; b < buttons; b++) {
        UIObject* o = buttonColumn->GetChild(b);
        if (LevelButton* button = ui_cast<LevelButton*>(o)) {
            button->item = nullptr; // a hidden button stands for nothing
        }
        o->SendMessage(UIMSG_DISABLE);
        o->SendMessage(UIMSG_HIDE);
    }
    // Sent after the rows are bound, as the chosen index counts shown rows, not children of the
    // node.
    UIMessage reset(UIMSG_RESET, chosen);
    buttonColumn->Message(&reset);
}

void LevelSelectScreen::Update() {
    UIScreen::Update();
    if (!buttonColumn || !pMenuCurrent) {
        return;
    }
    LevelButton* selected = ui_cast<LevelButton*>(buttonColumn->GetChild(buttonColumn->GetSelection()));
    MenuItem* item = selected && selected->bEnabled ? selected->item : nullptr;
    // Recorded on each update before the input is handled, so opening a category leaves it
    // remembered in its parent for the way back.
    pMenuCurrent->lastSelected = item;
    UIInputTracker* input = UIInput(-1);
    // One action per update: select wins over cancel, and the position toggle is looked at only
    // when neither was pressed.
    if (input->WasPressed(FE_SELECT)) {
        // An empty menu has no item to take.
        if (item && !item->level) {
            pMenuCurrent = item;
            Populate();
        } else if (item) {
            Level::SwitchTo(item->level, 0);
        }
    } else if (input->WasPressed(FE_CANCEL)) {
        // Only the root has no parent; there, back asks the parent object to pop this screen.
        if (pMenuCurrent->parent) {
            pMenuCurrent = pMenuCurrent->parent;
            Populate();
        } else if (pParent) {
            pParent->SendMessage(UIMSG_POP_SCREEN);
        }
    } else {
        WorldInfo* world = Level::GetWorldInfo();
        if (world && world->bShowPosButton && input->WasPressed(kTogglePosControl)) {
            gb.bShowHeroPos = !gb.bShowHeroPos;
        }
    }
}

void LevelSelectScreen::Draw(const RenderContext& ctx) {
    UIScreen::Draw(ctx);
    WorldInfo* world = Level::GetWorldInfo();
    if (!world || !world->bShowPosButton) {
        return;
    }
    View* view = View::GetCurrent() ? View::GetCurrent() : View::pDefaultView;
    const bool bWasOrtho = view ? view->SetOrtho(true) : false;
    // A fresh context keeps the hint independent of the one the screen was drawn with.
    RenderContext plain;
    // The hint names what a press would do, so "Disable" stands while the position is shown.
    toggleText.UseText(pTogglePosText[gb.bShowHeroPos ? 1 : 0]);
    toggleText.Draw(plain);
    if (view) {
        view->SetOrtho(bWasOrtho);
    }
}
