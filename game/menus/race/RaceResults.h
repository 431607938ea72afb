// What follows a multiplayer event. RaceResultsScreen lists the eight
// racers of a race with places, names and times and the level's best lap;
// in the front end it also shows the three podium karts turning, while the
// loader's instance (from "RaceResults.ui") shows the rows only.
// TrophyScreen shows a random cup wobbling over a wind-blown cloth, win or
// lose, which player won and the best lap. DadadaResultScreen shows the
// plane battle's winner turning on a stand and both scores. Main thread
// only.
#pragma once

#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "game/flow/states/LoadingScreen.h"

class AliasModel;
class Material;
class PromptGroup;

struct RacerRow {
    enum { MODELS = 19 };

    UIContainer* container;
    UIContainer* modelHolder;
    UIModel* models[MODELS];
    AliasModel* kart;
    UIModel* blueBox; // rows 1 to 3 only
    UIText* nameText;
    UIText* timeText;
};

class RaceResultsScreen : public PausedLoadingScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ROWS = 8, PODIUM = 3 };
    enum { PLACE_SEVENTH, PLACE_EIGHTH, PLACE_FIRST, PLACE_SECOND, PLACE_THIRD, PLACE_TEXTS };
    static constexpr f32 kNoBestLap = 600.0f;
    static const char kNoTime[];
    static const QEVector4 kPlayerColours[2];

    // "mm:ss.hh" of a time (negative or not a number: 0), minutes at most
    // 99, in Str_Printf's rotating buffer.
    static const char* GetTime(float seconds);
    // The players rows 7 and 8 show (-1: hidden) for the places and mode.
    static void ExtraRows(bool bTwoPlayers, const int places[2], int* row7, int* row8);

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void LoadResources() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    bool LoadModels(bool bNoPackage);
    void AbortModels();
    void UpdateText();

    UIText* bestLapText;
    Material* redKartMaterial;
    RacerRow racers[ROWS];
    UIText* placeTexts[PLACE_TEXTS];
    f32 pulseTime;
    s32 nameStringId;
    s32 bestLapStringId;
    bool bWithModels; // false in the loader's instance
    bool bModelsLoaded;
    s32 hPackage;
    // What the texts point at for one draw.
    char placeBuffer[2][12];
    char bestLapBuffer[128];

    static RaceResultsScreen* pCurrent;

private:
    void FillRow(RacerRow& row, int place);
};

class TrophyScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { STRING_LOST = 136, STRING_WON = 137 };
    static const char* const kCups[3];

    static const char* GetTime(float seconds) { return RaceResultsScreen::GetTime(seconds); }
    // A human won: player 1 first with a time, or in a two-player mode
    // player 2 first with a time.
    static bool HumanWon();

    void Init() override;
    void LoadResources() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;

    UIModel* background;
    UIModel* trophy;
    UIModel* wreath;
    UIText* winText;
    UIText* bestLapText;
    UIText* playerText;
    PromptGroup* promptGroup;
    s32 playerStringId;
    s32 bestLapStringId;
    f32 wobble[3];
    bool bHoldInput;
    bool bStartDeviceSeen;
    UIInputTracker input;
    char playerBuffer[64];
    char bestLapBuffer[128];
};

class DadadaResultScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { STRING_WINNER = 537, STRING_DRAW = 538, STRING_SCORE = 539 };

    // 1 or 2, 0 on a draw.
    static int Winner();

    void Init() override;
    void Deinit() override;
    void LoadResources() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    bool LoadModels(bool bNoPackage);

    UIModel* winnerModel;
    s32 hPackage;
    bool bModelsLoaded;
    bool bWithModels;
    char titleBuffer[64];
    char scoreBuffer[2][64];

    static DadadaResultScreen* pCurrent;
};

// The live results screen's LoadModels(false); true when there is none.
bool RaceResultsScreen_LoadModels();
// The loader's screen types, before it reads "RaceResults.ui".
void RaceResults_Register();
