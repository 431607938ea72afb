/*
 * Shows a rolling list of missions in which the top row is always the selected one. The rows array
 * holds mission indices, each found by walking on from its neighbour, with -1 for none; OnEnter
 * and Update change it, and Refresh then redraws rows, item boxes and prompts from it. Update
 * accepts a button only while its prompt is visible, so what Refresh shows also decides what can
 * be pressed. Item icons are borrowed from mission objects and are let go before the base class
 * loads, frees or leaves.
 */
#include "game/menus/pause/CallSheet.h"

#include "framework/ui/UIControls.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(CallSheetScreen, "CallSheetScreen", &TransitionScreen::descriptor);

const char* const CallSheetScreen::pImageNames[ITEM_BOXES] = {"Item1", "Item2", "Item3", "Item4", "ActiveMission"};

namespace {

const int kBite = 7; // X, under the start prompt
const u32 kOnCallSheet = 0x1;
const u32 kOverShop = 2;

Mission* MissionAt(int i) {
    MissionData* data = GetMissionData();
    // Any index out of range, -1 included, gives null, so callers can pass a row's value
    // unchecked.
    return i >= 0 && i < data->GetMissionCount() ? data->GetMission(i) : nullptr;
}

bool Listed(int i) {
    Mission* m = MissionAt(i);
    return m && m->IsDuring() && (m->typeFlags & kOnCallSheet);
}

int Walk(int i, int step) {
    const int count = GetMissionData()->GetMissionCount();
    if (count <= 0) {
        return -1; // nothing to step through
    }
    // Steps round a ring of -1 to count - 1 until it meets a listed mission or is back at i. With
    // 5 missions, of which 1 and 3 are listed, Walk(3, 1) passes 4, -1 and 0 and returns 1. If i
    // is the only one listed it returns i itself. The start must lie on the ring, or the loop
    // could not end by coming back to it.
    int j = i;
    do {
        j += step;
        j = j >= count ? -1 : j < -1 ? count - 1 : j;
    } while (j != i && !Listed(j));
    return Listed(j) ? j : -1;
}

bool CutsceneInProgress() {
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    return cs && cs->GetState() != 0;
}

bool OverShop() {
    // A pause menu opened on top of the shop still counts as being over the shop.
    return gb.bPaused && (gb.pauseOwner == kOverShop ||
                          (gb.pauseOwner == PAUSE_OWNER_PAUSE_MENU && gb.prevPauseOwner == kOverShop));
}

bool CollectionScreenActive() {
    return gHudServices.CollectionScreenActive && gHudServices.CollectionScreenActive();
}

// X is held back over the shop, a cutscene or the collection screen.
bool StartHeldBack() { return OverShop() || CutsceneInProgress() || CollectionScreenActive(); }

bool Startable(const Mission* m) {
    const int s = m ? m->status : -1;
    // Needs one of the two call flags and a status that has not yet been activated; a null mission
    // gives false.
    return m && (m->cutsceneFlags & (CallSheetScreen::CALL_ACCEPT | CallSheetScreen::CALL_BRIEFING)) &&
           (s == Mission::AVAILABLE || s == Mission::WAITING || s == Mission::RETRY_WAITING);
}

void Show(UIObject* o, bool bOn) {
    if (o) {
        o->SendMessage(bOn ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

template <class T>
T* In(UIContainer* c, const char* id) {
    // Null in gives null out, so a missing container leaves its children's pointers null instead
    // of failing.
    return c ? ui_cast<T*>(c->FindChild(id)) : nullptr;
}

void SetColour(UIObject* o, const QEVector4& colour) {
    if (o) {
        o->attributes.colour = colour;
        o->attributes.flags |= UIATTR_COLOUR;
    }
}

} // namespace

int CallSheetScreen::GetNextActiveMission(int i) { return Walk(i, 1); }
int CallSheetScreen::GetPrevActiveMission(int i) { return Walk(i, -1); }

void CallSheetScreen::Init() {
    TransitionScreen::Init();
    missionList = prereqs = nullptr;
    for (int i = 0; i < ITEM_BOXES; i++) {
        itemBoxes[i] = nullptr;
        itemImages[i] = nullptr;
    }
    for (UIReference*& b : itemBackgrounds) {
        b = nullptr;
    }
    description = nullptr;
    prompt = nullptr;
    startPrompt = selectPrompt = nullptr;
    for (s32& r : rows) {
        r = -1;
    }
}

void CallSheetScreen::Resolve() {
    UIScreen::Resolve();
    missionList = ui_cast<UIContainer*>(FindChild("CallSheetMissions"));
    prereqs = ui_cast<UIContainer*>(FindChild("Prereqs"));
    for (int i = 0; i < ITEM_BOXES; i++) {
        itemBoxes[i] = In<UIContainer>(prereqs, pImageNames[i]);
        itemImages[i] = In<UIImage>(itemBoxes[i], "ItemImage");
        // The last box, "ActiveMission", is a marker without a background of its own.
        if (i < ITEM_BACKGROUNDS) {
            itemBackgrounds[i] = In<UIReference>(itemBoxes[i], "BackgroundBox");
        }
    }
    description = ui_cast<UIText*>(FindChild("Description"));
    prompt = FindPrompt(this);
    startPrompt = In<UIText>(prompt, "Circle");
    selectPrompt = In<UIText>(prompt, "Forward");
}

void CallSheetScreen::ClearItemImages() {
    // The icons are the missions' objects', set while the sheet shows.
    for (int i = 0; i < ITEM_BACKGROUNDS; i++) {
        if (itemImages[i]) {
            itemImages[i]->ReleaseTextureName();
            // Only the pointer is dropped: the material belongs to the mission's object and must
            // not be destroyed through the image.
            itemImages[i]->pMaterial = nullptr;
        }
    }
}

void CallSheetScreen::LoadResources() {
    ClearItemImages();
    TransitionScreen::LoadResources();
}

void CallSheetScreen::FreeResources() {
    // Must come before the base call, so that it finds no borrowed icon in the images.
    ClearItemImages();
    TransitionScreen::FreeResources();
}

void CallSheetScreen::OnExit() {
    ClearItemImages();
    TransitionScreen::OnExit();
}

void CallSheetScreen::OnEnter() {
    TransitionScreen::OnEnter();
    MissionData* data = GetMissionData();
    Mission* active = data->GetCurrentMission();
    int first = -1;
    for (int i = 0; active && i < data->GetMissionCount(); i++) {
        first = data->GetMission(i) == active ? i : first;
    }
    // The current mission takes the top row without a check that it is listed; with none, the walk
    // from -1 finds the first listed one.
    rows[0] = first >= 0 ? first : GetNextActiveMission(-1);
    for (int r = 1; r < ROWS; r++) {
        rows[r] = GetNextActiveMission(rows[r - 1]);
    }
    Refresh();
}

bool CallSheetScreen::Start(Mission* m) {
    // False means that nothing was started and the caller should redraw; the mission has by then
    // already been made current.
    if (StartHeldBack()) {
        return false;
    }
    if (m->status == Mission::AVAILABLE && (m->cutsceneFlags & CALL_ACCEPT)) {
        // A mission completed before waits as a retry, a new one as a plain wait.
        m->SetStatus(m->completionCount ? Mission::RETRY_WAITING : Mission::WAITING, true, nullptr);
    } else if (Startable(m) && (m->cutsceneFlags & CALL_BRIEFING)) {
        m->PlayCutscene(Mission::CS_ZOVUZE_REMINDER, nullptr);
    }
    return true;
}

void CallSheetScreen::Update() {
    TransitionScreen::Update();
    if (transition != IDLE) {
        return;
    }
    const int before = rows[0];
    if (UIControls_DirectionPressed(FE_UP, -1)) {
        // Going up rebuilds from the bottom row, each row from the one below it. With missions 1,
        // 3, 5, 7 and 9 listed and four rows showing 1, 3, 5, 7, the result is 9, 1, 3, 5.
        rows[ROWS - 1] = GetPrevActiveMission(rows[ROWS - 1]);
        for (int r = ROWS - 2; r >= 0; r--) {
            rows[r] = GetPrevActiveMission(rows[r + 1]);
        }
        Refresh();
    } else if (UIControls_DirectionPressed(FE_DOWN, -1)) {
        rows[0] = GetNextActiveMission(rows[0]);
        for (int r = 1; r < ROWS; r++) {
            rows[r] = GetNextActiveMission(rows[r - 1]);
        }
        Refresh();
    }
    // With a single listed mission the walk returns to it, so there is no move and no sound.
    if (rows[0] != before) {
        UISound_Play(CALL_SHEET_SOUND_MOVE);
    }
    UIInputTracker* in = UIInput(-1);
    const bool bX = startPrompt && startPrompt->bVisible && in->WasPressed(kBite);
    // X wins when both buttons are pressed in the same update.
    const bool bA = !bX && selectPrompt && selectPrompt->bVisible && in->WasPressed(FE_SELECT);
    Mission* m = MissionAt(rows[0]);
    if (!m || !(bX || bA)) {
        return;
    }
    GetMissionData()->SetCurrentMission(m);
    UISound_Play(CALL_SHEET_SOUND_ACCEPT);
    // A started mission's cutscene takes over: the sheet is left as it is.
    if (bA || !Start(m)) {
        Refresh();
    }
}

void CallSheetScreen::ShowItems(Mission* m) {
    MissionDataPrecondition& pre = m->primary;
    MissionDataObject** objects = pre.GetObjectArray();
    for (int k = 0; k < ITEM_BACKGROUNDS; k++) {
        // Slots beyond the object count get null and their boxes are hidden.
        MissionDataObject* o = k < pre.GetObjectCount() && objects ? objects[k] : nullptr;
        Show(itemBoxes[k], o != nullptr);
        if (!o) {
            continue;
        }
        if (itemImages[k]) {
            itemImages[k]->pMaterial = o->GetIcon();
        }
        // An object not yet gained is drawn at half brightness and half alpha.
        const f32 lit = o->ObjectGained() ? 1.0f : 0.5f;
        SetColour(itemBoxes[k], {lit, lit, lit, lit});
        RadizuStoneAbility* stone = GetRadizuStoneManager()->FindAbility(o->GetID());
        SetColour(itemBackgrounds[k], stone ? stone->colour : QEVector4{1.0f, 1.0f, 1.0f, 1.0f});
    }
    Show(itemBoxes[ITEM_BOXES - 1], GetMissionData()->GetCurrentMission() == m);
}

void CallSheetScreen::ShowRow(int r, Mission* m) {
    UIObject* row = missionList ? missionList->GetChild(r) : nullptr;
    if (row) {
        row->SendMessage(m ? UIMSG_ENABLE : UIMSG_DISABLE);
        Show(row, m != nullptr);
    }
    if (m && row) {
        // The cast is unchecked, so IsContainer has to be asked first.
        if (UIText* text = row->IsContainer() ? In<UIText>(static_cast<UIContainer*>(row), "MissionText") : nullptr) {
            text->UseText(nullptr);
            text->stringId = m->GetTitleID();
        }
        const bool bActivated = m->status == Mission::ACTIVATED || m->status == Mission::RETRY_ACTIVATED;
        // Rows below the selected one drop to 0.3: an activated mission is (0.1, 1, 0.1) on top
        // and (0.03, 0.3, 0.03) further down.
        const f32 dim = r == 0 ? 1.0f : 0.3f;
        SetColour(row, bActivated ? QEVector4{0.1f * dim, 1.0f * dim, 0.1f * dim, 1.0f}
                                  : QEVector4{dim, dim, dim, 1.0f});
    }
    // Only the top row drives the description and the item boxes; without a mission there, both
    // are hidden.
    if (r != 0) {
        return;
    }
    Show(description, m != nullptr);
    Show(prereqs, m != nullptr);
    if (m) {
        if (description) {
            description->UseText(nullptr);
            description->stringId = m->GetDescriptionID();
        }
        ShowItems(m);
    }
}

void CallSheetScreen::Refresh() {
    const int count = missionList ? missionList->GetChildCount() : 0;
    bool bWrapped = false;
    for (int r = 0; r < count; r++) {
        const int index = r < ROWS ? rows[r] : -1;
        // Once the top mission turns up again the list has gone full circle, and the remaining
        // rows are hidden. Rows 1, 3, 1, 3 therefore show just the first two.
        bWrapped = bWrapped || (r > 0 && index == rows[0]);
        ShowRow(r, bWrapped ? nullptr : MissionAt(index));
    }
    Mission* m = MissionAt(rows[0]);
    Show(startPrompt, m && Startable(m) && !StartHeldBack());
    // Hidden when the selected mission is already the current one, which also stops the select
    // button from acting.
    Show(selectPrompt, m && GetMissionData()->GetCurrentMission() != m);
    if (prompt) {
        prompt->SendMessage(UIMSG_RESET);
    }
}
