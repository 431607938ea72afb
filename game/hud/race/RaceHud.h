// The kart race's display for one player or two in split screen, built in
// code: the 3-2-1 countdown, each player's lap counter, lap time, position
// and blinking wrong-way warning, the picked-up weapon, the race clock or
// the time left, the best lap, the race map, an optional objective counter,
// the bar between the halves and the fly-by's button prompt. The race
// manager creates and drives it; the vehicles report wrong-way driving and
// pick-ups through the Hud_RaceHud_ functions, which ignore a null HUD.
// Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class CurrentOfTotalCounter;
class DSText;
class NoZReadModel;
class PromptGroup;
class RaceCountDownTimer;
class RaceMap;

struct RaceHudPlayer {
    enum { PICKUPS = 6 };

    CurrentOfTotalCounter* lapCounter;
    DSText* lapTimeText;
    DSText* positionText;
    DSText* flashText; // the final position zooming up at the finish
    DSText* warningText;
    f32 wrongWayTime;
    char lapTimeLine[16];
    f32 lapTime;
    char positionLine[16];
    s32 position; // the race code writes both
    s32 finalPosition;
    s32 playerIndex; // -1 while no player has the block
    f32 positionTimer;
    f32 flashTime;
    bool bRacing;
    NoZReadModel* pickupIcons[PICKUPS];
    DSText* pickupNames[PICKUPS];
};

class RaceHud : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { MSG_RACE_START = 275, COUNTDOWN_SECONDS = 3 };
    // Translation ids.
    enum {
        STRING_FORWARD = 8,
        STRING_BEST_LAP = 21,
        STRING_RACE_TIME = 22,
        STRING_TIME_LEFT = 23,
        STRING_WRONG_WAY = 24,
        STRING_FIRST_PICKUP = 1015,
    };
    // A line holds a translation and a time.
    enum { LINE_BUFFER = 128 };
    static constexpr f32 kNoBestLap = 600.0f;

    // Creates one through its type, gives the objective counter its icon
    // (null or empty: none), loads the resources and hides it.
    static RaceHud* Create(const char* counterIcon);

    void Init() override;
    void Deinit() override;
    void Update() override;
    // The wide-screen layout first when the setting changed.
    void Draw(const RenderContext& ctx) override;
    int Message(UIMessage* msg) override;

    void ShowHud(int laps, int mode, float limit, int counterTotal);
    void SetHudMode(int mode);
    void ShowPlayerHud(int block);
    void HideHud();
    void ResetTotalRacers();
    void ShowLine();
    void HideLine();
    void ShowButtonPress(bool bShow);
    void SetRaceStartPosition(QEVector3* pos, float* dir, int slot, int player);
    void LapDone(int player);
    void ShowWarning(int player);
    void HideWarning(int player);
    void ShowPickUp(int kind, int player);
    void HidePickUp(int kind, int player);
    void IncrementCounter();
    void DisableSlot(int slot);
    RaceMap* GetMap() const { return map; }
    // The block of a player number: block 0 when it is block 0's player,
    // else block 1.
    int BlockOf(int player) const;
    // The normal layout of the mode, then for a wide screen every direct
    // child's x scaled by 856/640 and the HUD moved 93 left.
    void SetScreenPositions(bool bWide);

    // The translation id of a race position (1 to 8; any other: 359).
    static int PositionString(int position);
    // The final position's zoom at a time after the finish.
    static float FlashScale(float t);

    CurrentOfTotalCounter* counter;
    RaceCountDownTimer* countdown;
    UIImage* bar;
    UIImage* promptStrip;
    PromptGroup* prompts;
    RaceMap* map;
    RaceHudPlayer players[2];
    DSText* totalTimeText;
    char timeText[LINE_BUFFER];
    DSText* bestLapText;
    char bestLapLine[LINE_BUFFER];
    f32 bestLap;
    DSText* bestLapFractionText;
    char bestLapFraction[4];
    s32 lapCount;
    s32 racerCount;
    s32 hudMode;
    s32 counterValue;
    bool bWideScreen;
    f32 raceTime;
    f32 timeLimit; // 0 or less: none

private:
    void BuildPlayer(RaceHudPlayer& p);
    void StartCountdown();
    void UpdateTexts();
    void UpdatePlayer(RaceHudPlayer& p);
    void LayOut();
};

void Hud_RaceHud_ShowWrongWay(RaceHud* hud, int player);
void Hud_RaceHud_HideWrongWay(RaceHud* hud, int player);
void Hud_RaceHud_ShowPickUp(RaceHud* hud, int kind, int player);
void Hud_RaceHud_HidePickUp(RaceHud* hud, int kind, int player);
