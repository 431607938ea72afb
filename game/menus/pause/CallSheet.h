// The pause menu's call sheet ("CallSheet"): the missions under way (those
// listed on the sheet, the "rescue" type), the highlighted one's
// description and the items it needs, and the prompts to make it the
// active mission (A) or, with X, to accept it (its "zovuzeIntro" cutscene
// kind) or replay its briefing ("zovuzeReminder"). X does nothing over the
// shop's pause, a cutscene or the collection screen. Main thread only.
#pragma once

#include "game/menus/pause/PauseScreens.h"

class Mission;
class PromptGroup;
class UIReference;

class CallSheetScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ROWS = 4, ITEM_BOXES = 5, ITEM_BACKGROUNDS = 4 };
    // The call-sheet bits of a mission's cutscene kinds.
    enum { CALL_ACCEPT = 0x1, CALL_BRIEFING = 0x2 };

    void Init() override;
    void Resolve() override;
    void LoadResources() override;
    void FreeResources() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;

    // The index of the next (previous) mission under way on the sheet
    // after i, wrapping through -1; -1 when none, also with no missions.
    static int GetNextActiveMission(int i);
    static int GetPrevActiveMission(int i);
    void Refresh();

    UIContainer* missionList;
    UIContainer* prereqs;
    UIContainer* itemBoxes[ITEM_BOXES];
    UIImage* itemImages[ITEM_BOXES];
    UIReference* itemBackgrounds[ITEM_BACKGROUNDS];
    UIText* description;
    PromptGroup* prompt;
    UIText* startPrompt;
    UIText* selectPrompt;
    s32 rows[ROWS];

    static const char* const pImageNames[ITEM_BOXES];

private:
    void ShowRow(int r, Mission* m);
    void ShowItems(Mission* m);
    void ClearItemImages();
    // X's action; false when it was held back.
    bool Start(Mission* m);
};

// The call sheet's sounds: a move of the highlight, an accept.
enum { CALL_SHEET_SOUND_MOVE = 122, CALL_SHEET_SOUND_ACCEPT = 123 };
