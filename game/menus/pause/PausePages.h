// Small pages of the pause menu: a boomerang's name, description and
// turning model, a cutscene's yes/no question, the page that says whether
// saving is possible now, and the science facts read from "facts.ini".
// Main thread only.
#pragma once

#include "framework/ui/UIElements.h"
#include "game/menus/pause/PauseScreens.h"

class PromptGroup;
class UIModel;

// The hero's first boomerang: its name (string 190 + index), its
// description (the description text's own id + index, copied into the
// page's buffer) and its model turning slowly, or by the second stick once
// that has been touched during the visit.
class RangInfoScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { NAME_STRING = 190, DESC_SIZE = 512 };

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;
    // The text and the model are borrowed: let go before the children free.
    void FreeResources() override;
    void Refresh();

    char description[DESC_SIZE];
    s32 descBaseId;
    s32 rangIndex;
    u8 bStickUsed;
    UIText* nameText;
    UIText* descText;
    UIModel* rangModel;
    PromptGroup* prompt;
    UIObject* leftRight;
};

// Asks a cutscene's question (its text is the caller's, shown as is; it
// must outlive the page, which forgets it on exit). The answer: -1 while
// asked, 0 for the first button, 1 for any other or when the menu closes
// without an answer (START).
class CutsceneQuestionScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    void Update() override;
    void OnExit() override;

    UIText* Question() const;

    static int result;
};

// Says whether saving is possible (949 when not, 1005 when it is); A goes
// on to the memory-card pages only when it is.
class SaveLaunchScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { STRING_SAVE = 1005, STRING_BLOCKED = 949 };

    void Init() override;
    void Resolve() override;
    void OnEnter() override;
    void Update() override;

    UIText* message;
    u8 bBlocked;
};

// Pages through the facts of "facts.ini" ("fact" lines, each with a
// "heading" and a "body" string id) with the selection messages.
class ScienceFactsScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    struct Fact {
        s32 heading;
        s32 body;
    };

    void Init() override;
    void Deinit() override;
    void LoadResources() override;
    void Resolve() override;
    void OnEnter() override;
    int Message(UIMessage* msg) override;

    // The facts of an ini already open, in its order; lines other than
    // "fact" and facts without ids are read as they come (missing ids 0).
    void ReadFacts(QEIni* ini);
    void ShowFact();

    Fact* facts;
    s32 factCount;
    s32 currentFact;
    UIText* heading;
    UIText* body;
};
