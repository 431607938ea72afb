/*
 * Runs a chain of three pages in which the player picks a boomerang, then one of its slots, then a
 * stone for that slot. Each page hands its choice on before pushing the next: the boomerang page
 * writes the collection and model straight into the slot page, which passes both on with the slot
 * index through SetCurrentCollection. The next page's OnEnter reads these fields, so they have to
 * be filled before the push. The stone page empties the slot on entry and writes it again on exit,
 * so the collection lacks that stone while the page is open. The model shown is one borrowed
 * pointer shared along the chain, and the two later pages drop it from their views when they exit.
 */
#include "game/menus/pause/StoneScreens.h"

#include "engine/render/model/Model.h"
#include "framework/ui/UIControls.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hud/UIGroups.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(StoneSelectScreen, "StoneSelectScreen", &TransitionScreen::descriptor);
UI_DEFINE_DESCRIPTOR(SlotSelectScreen, "SlotSelectScreen", &TransitionScreen::descriptor);
UI_DEFINE_DESCRIPTOR(RangSelectScreen, "RangSelectScreen", &TransitionScreen::descriptor);

namespace {

const QEVector4 kInEffect = {0.0f, 1.0f, 0.0f, 1.0f};
const QEVector4 kNotInEffect = {1.0f, 0.0f, 0.0f, 1.0f};
const QEVector4 kUsedUp = {0.5f, 0.5f, 0.5f, 1.0f};

// Null when o is null, is no container or has no such child, so callers can chain it on list
// children of unknown kind and test only the result.
template <class T>
T* ChildOf(const UIObject* o, const char* id) {
    const UIContainer* c = o && o->IsContainer() ? static_cast<const UIContainer*>(o) : nullptr;
    return c ? ui_cast<T*>(c->FindChild(id)) : nullptr;
}

// Looks the other page up among the root's children, since the pages are not nested in each other.
// Resolve keeps the result so that one page can fill another's fields.
template <class T>
T* RootChild(const UIObject* screen, const char* id) {
    UIObject* root = screen->GetRoot();
    return root && root->IsContainer() ? ui_cast<T*>(static_cast<UIContainer*>(root)->FindChild(id)) : nullptr;
}

bool AcceptPressed() { return UIInput(-1)->WasPressed(FE_SELECT); }

// The group's selected child when it is enabled.
UIObject* EnabledSelection(UIButtonGroup* group) {
    // A disabled selection yields null like a missing one, so the Update methods ignore an accept
    // press on a greyed button.
    UIObject* b = group ? group->GetChild(group->GetSelection()) : nullptr;
    return b && b->bEnabled ? b : nullptr;
}

void ResetGroup(UIButtonGroup* group, int selection) {
    if (group) {
        UIMessage m(UIMSG_RESET, selection);
        group->Message(&m);
    }
}

void Show(UIObject* o, bool bOn) {
    if (o) {
        o->SendMessage(bOn ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

void Enable(UIObject* o, bool bOn) {
    if (o) {
        o->SendMessage(bOn ? UIMSG_ENABLE : UIMSG_DISABLE);
    }
}

void ShowModel(UIModel* view, Model* model) {
    if (view) {
        view->pModel = model; // borrowed: FreeResources must clear it
    }
}

void Push(const UIObject* screen, const char* id) {
    // Nothing is pushed when the root is not a UISystem.
    if (UISystem* system = ui_cast<UISystem*>(screen->GetRoot())) {
        system->PushScreen(id);
    }
}

void HideMotion(Model* model) {
    // A null model takes the same path as a model without that sub-object: the index is negative
    // and nothing is changed.
    const int i = model ? model->GetSubObjectIndex("a_motion") : -1;
    if (i >= 0) {
        model->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
    }
}

} // namespace

// ---------------------------------------------------------------- stones

void StoneSelectScreen::Init() {
    TransitionScreen::Init();
    buttons = labels = nullptr;
    collection = nullptr;
    chosenAbility = nullptr;
    rangModel = nullptr;
    model = nullptr;
    slot = 0;
}

void StoneSelectScreen::Resolve() {
    TransitionScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    labels = ui_cast<UIButtonGroup*>(FindChild("Labels"));
    rangModel = ui_cast<UIModel*>(FindChild("RangModel"));
}

void StoneSelectScreen::LoadResources() {
    if (rangModel) {
        rangModel->ReleaseModelName(); // it shows the boomerang's own model
    }
    // Comes after the name is released, so the base class no longer finds a model name on this
    // view when it loads.
    TransitionScreen::LoadResources();
}

void StoneSelectScreen::FreeResources() {
    ShowModel(rangModel, nullptr);
    TransitionScreen::FreeResources();
}

void StoneSelectScreen::SetCurrentCollection(RadizuStoneCollection* c, Model* m, int slotIndex) {
    collection = c;
    model = m;
    slot = slotIndex;
    // The slot's present stone has to be remembered here, because OnEnter empties the slot before
    // anything else reads it.
    chosenAbility = c ? c->GetAbility(slotIndex) : nullptr;
}

RadizuStoneAbility* StoneSelectScreen::AbilityOf(const UIObject* button) {
    int itemId = 0;
    if (!button || !button->id || !MissionData_GetMissionIDNumber(button->id, &itemId)) {
        return nullptr;
    }
    return GetRadizuStoneManager()->FindAbility(itemId);
}

void StoneSelectScreen::OnEnter() {
    if (collection) {
        // Has to precede the loop: IsAvailable is asked there, and a stone still sitting in this
        // slot could count as used up and be greyed on its own page.
        collection->AddAbility(nullptr, slot);
    }
    int select = 0;
    int i = 0;
    for (UIObject* b = buttons ? buttons->GetChildList() : nullptr; b; b = b->pNext, i++) {
        RadizuStoneAbility* a = AbilityOf(b);
        // A button whose id names no stone keeps its enabled state and colours. It still counts in
        // i: with such a button at index 1 and the chosen stone at index 2, select becomes 2.
        if (!a) {
            continue;
        }
        UIObject* box = b->IsContainer() ? static_cast<UIContainer*>(b)->FindChild("BackgroundBox") : nullptr;
        const bool bFree = a->IsAvailable();
        Enable(b, bFree);
        if (box) {
            box->attributes.colour = bFree ? a->colour : kUsedUp;
            box->attributes.flags |= UIATTR_COLOUR;
        }
        // With no earlier stone, chosenAbility is null and matches nothing, so the selection falls
        // to index 0.
        if (bFree && a == chosenAbility) {
            select = i;
        }
    }
    ResetGroup(buttons, select);
    if (labels) {
        labels->SetSelection(select);
    }
    ShowModel(rangModel, model);
    TransitionScreen::OnEnter();
}

void StoneSelectScreen::Update() {
    TransitionScreen::Update();
    UIObject* b = EnabledSelection(buttons);
    if (b && AcceptPressed()) {
        // Only records the choice; OnExit writes it into the slot. An enabled button that names no
        // stone gives null here, which leaves the slot empty.
        chosenAbility = AbilityOf(b);
        UISound_Play(STONE_SCREEN_SOUND_ACCEPT);
        if (UISystem* system = ui_cast<UISystem*>(GetRoot())) {
            system->PopScreen();
        }
    }
}

void StoneSelectScreen::OnExit() {
    if (collection) {
        collection->AddAbility(chosenAbility, slot);
    }
    ShowModel(rangModel, nullptr);
    TransitionScreen::OnExit();
}

// ---------------------------------------------------------------- slots

void SlotSelectScreen::Init() {
    TransitionScreen::Init();
    stoneSelect = nullptr;
    buttons = nullptr;
    rangModel = nullptr;
    model = nullptr;
    collection = nullptr;
    stoneName = nullptr;
    lastSelection = 0;
}

void SlotSelectScreen::Resolve() {
    TransitionScreen::Resolve();
    stoneSelect = RootChild<StoneSelectScreen>(this, "StoneSelect");
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    rangModel = ui_cast<UIModel*>(FindChild("RangModel"));
    stoneName = ui_cast<UIText*>(FindChild("StoneName"));
}

void SlotSelectScreen::LoadResources() {
    if (rangModel) {
        rangModel->ReleaseModelName();
    }
    for (UIObject* b = buttons ? buttons->GetChildList() : nullptr; b; b = b->pNext) {
        if (UIImage* icon = ChildOf<UIImage>(b, "StoneIcon")) {
            icon->ReleaseTextureName(); // the stones' own icons
        }
    }
    TransitionScreen::LoadResources();
}

void SlotSelectScreen::FreeResources() {
    ShowModel(rangModel, nullptr);
    for (UIObject* b = buttons ? buttons->GetChildList() : nullptr; b; b = b->pNext) {
        if (UIImage* icon = ChildOf<UIImage>(b, "StoneIcon")) {
            // The material came from the stone's item in OnEnter, so the icon lets go of it before
            // the base class frees its resources.
            icon->pMaterial = nullptr;
        }
    }
    TransitionScreen::FreeResources();
}

void SlotSelectScreen::ShowStoneName() {
    if (!stoneName) {
        return;
    }
    RadizuStoneAbility* a = collection && buttons ? collection->GetAbility(buttons->GetSelection()) : nullptr;
    stoneName->UseText(nullptr);
    // An empty slot, a missing collection and a stone without an item all show the same empty-slot
    // text.
    stoneName->stringId = a && a->pItem ? a->pItem->GetTitleID() : STONE_SCREEN_EMPTY_SLOT_TEXT;
}

void SlotSelectScreen::OnEnter() {
    const int slots = collection ? collection->slotCount : 0;
    int i = 0;
    for (UIObject* b = buttons ? buttons->GetChildList() : nullptr; b; b = b->pNext, i++) {
        // Button order is slot order. With slotCount 2 and four buttons, indices 0 and 1 are shown
        // and 2 and 3 are disabled and hidden; with no collection, slots is 0 and none can be
        // accepted.
        const bool bSlot = i < slots;
        Enable(b, bSlot);
        Show(b, bSlot);
        UIImage* icon = ChildOf<UIImage>(b, "StoneIcon");
        RadizuStoneAbility* a = bSlot ? collection->GetAbility(i) : nullptr;
        if (!icon || !bSlot) {
            continue;
        }
        Show(icon, a != nullptr);
        if (a) {
            icon->pMaterial = a->pItem ? a->pItem->GetIcon() : nullptr;
            const s32 bits = a->flags & STONE_ABILITY_MASK;
            // Every bit of the stone has to be present. With bits 6 and currentAbilities 2, the
            // AND gives 2, not 6, and the icon is red; with currentAbilities 7 it gives 6 and the
            // icon is green.
            icon->attributes.colour = (collection->currentAbilities & bits) == bits ? kInEffect : kNotInEffect;
            icon->attributes.flags |= UIATTR_COLOUR;
        }
    }
    lastSelection = buttons ? buttons->GetSelection() : 0;
    // Resetting to the current index keeps the player's slot on return from the stone page. A
    // newly picked boomerang starts at slot 0 because RangSelectScreen::Update resets this group
    // beforehand.
    ResetGroup(buttons, lastSelection);
    ShowStoneName();
    ShowModel(rangModel, model);
    TransitionScreen::OnEnter();
}

void SlotSelectScreen::Update() {
    TransitionScreen::Update();
    if (!buttons) {
        return;
    }
    // The name is looked up again only when the selection moves; OnEnter has already shown the one
    // for lastSelection.
    if (buttons->GetSelection() != lastSelection) {
        ShowStoneName();
        lastSelection = buttons->GetSelection();
    }
    if (EnabledSelection(buttons) && AcceptPressed()) {
        if (stoneSelect) {
            // Must come before the push, since the stone page's OnEnter empties the slot given
            // here.
            stoneSelect->SetCurrentCollection(collection, model, buttons->GetSelection());
        }
        UISound_Play(STONE_SCREEN_SOUND_ACCEPT);
        Push(this, "StoneSelect");
    }
}

void SlotSelectScreen::OnExit() {
    ShowModel(rangModel, nullptr);
    TransitionScreen::OnExit();
}

// ---------------------------------------------------------------- boomerangs

void RangSelectScreen::Init() {
    TransitionScreen::Init();
    slotSelect = nullptr;
    buttons = labels = nullptr;
}

RadizuStoneCollection* RangSelectScreen::CollectionOf(const UIObject* button) {
    RadizuStoneManager* stones = GetRadizuStoneManager();
    if (!button || !button->id) {
        // A button without an id has no collection, so OnEnter disables it.
        return nullptr;
    }
    const u32 crc = RadizuStoneManager::NameCrc(button->id);
    RadizuStoneCollection* found = nullptr;
    for (int i = 0; i < stones->collectionCount; i++) {
        if (stones->collections[i].nameCrc == crc) {
            found = &stones->collections[i];
        }
    }
    return found;
}

void RangSelectScreen::Resolve() {
    TransitionScreen::Resolve();
    slotSelect = RootChild<SlotSelectScreen>(this, "SlotSelect");
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    labels = ui_cast<UIButtonGroup*>(FindChild("Labels"));
    for (UIObject* b = buttons ? buttons->GetChildList() : nullptr; b; b = b->pNext) {
        for (UIObject* later = b->pNext; later; later = later->pNext) {
            // Compares each button with those after it, so a pair is reported once; a name listed
            // three times gives three reports.
            if (b->id && later->id && RadizuStoneManager::NameCrc(b->id) == RadizuStoneManager::NameCrc(later->id)) {
                OSReport("rang select: collector \"%s\" is listed twice; the last one counts\n", b->id);
            }
        }
    }
}

void RangSelectScreen::OnEnter() {
    TransitionScreen::OnEnter();
    for (UIObject* b = buttons ? buttons->GetChildList() : nullptr; b; b = b->pNext) {
        RadizuStoneCollection* c = CollectionOf(b);
        // A collection without an unlock item passes that test; ObjectGained is asked only when
        // there is one.
        const bool bOpen = c && c->pDescriptor && (!c->pObject || c->pObject->ObjectGained()) && c->reserved == 0;
        Enable(b, bOpen);
        if (UIModel* view = ChildOf<UIModel>(b, "RangModel")) {
            HideMotion(view->pModel);
        }
    }
    if (buttons) {
        ResetGroup(buttons, buttons->GetSelection());
    }
}

void RangSelectScreen::Update() {
    TransitionScreen::Update();
    UIObject* b = EnabledSelection(buttons);
    // A null b gives a null collection, so one test covers both a disabled selection and an
    // unknown name.
    RadizuStoneCollection* c = CollectionOf(b);
    if (!c || !AcceptPressed()) {
        return;
    }
    if (slotSelect) {
        slotSelect->collection = c;
        UIModel* view = ChildOf<UIModel>(b, "RangModel");
        slotSelect->model = view ? view->pModel : nullptr;
        // Slot indices belong to one collection, so the selection left from the previous boomerang
        // is dropped; it might lie past this one's slot count.
        ResetGroup(slotSelect->buttons, 0);
    }
    UISound_Play(STONE_SCREEN_SOUND_ACCEPT);
    Push(this, "SlotSelect");
}
