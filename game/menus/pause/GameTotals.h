// The pause menu's game totals ("GameTotals"): the completion percentage,
// play time, opal count and eight collection counters as figures and as a
// ring of coloured arcs round (320, 260): the inner half of the ring is
// the completion, the outer half eight sectors of 45 degrees, each filled
// in proportion to its counter. Main thread only.
#pragma once

#include "game/menus/pause/PauseScreens.h"

class ImageArc;

class GameTotalsScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { COUNTERS = 8, TEXT_LENGTH = 16 };
    struct CounterInfo {
        s32 type; // 0 to 6 a collectable type; 7 boomerangs, 8 stones, 9 missions
        const char* name;
        char counterText[8];
        char totalText[8];
    };

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void OnEnter() override;
    // Reset refreshes the figures first.
    int Message(UIMessage* msg) override;

    // A counter whose total is 0 shows an empty arc.
    void Refresh();
    // "hh:mm.ss" of a play time in seconds (cut at TEXT_LENGTH - 1).
    static void FormatTime(float seconds, char* out);

    ImageArc* percentArc;
    ImageArc* counterArcs[COUNTERS];
    char gameTimeText[TEXT_LENGTH];
    char percentText[TEXT_LENGTH];
    char opalText[TEXT_LENGTH];

    static CounterInfo counterInfo[COUNTERS];
    static const QEVector4 counterColors[COUNTERS];

private:
    void MakeArcs();
    void ShowCounter(int i, int count, int total);
};
