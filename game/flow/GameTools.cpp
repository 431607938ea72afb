/*
 * Clock, date text and wide-screen helpers for game flow. The HUD and menu functions are reached
 * through service records whose entries may be null, so each is tested before its call.
 */
#include "game/flow/GameTools.h"

#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/GameServices.h"

int Tools_GetTimeInSeconds() {
    TimerInfo t;
    Timer_GetSystemTime(&t);
    // Day 5 of month 3 at 00:00:01 gives 7776000 + 432000 + 1 = 8208001.
    return t.month * 2592000 + t.day * 86400 + t.hours * 3600 + t.minutes * 60 + t.seconds;
}

void Tools_EnableWideScreen(View* view, bool bOn) {
    System_EnableWideScreenMode(bOn);
    if (gHudServices.HudSetWideScreenMode) {
        gHudServices.HudSetWideScreenMode(bOn);
    }
    // The loading screens' view comes with the loading screens.
    View* views[] = {
        view,
        View::pDefaultView,
        gMenuServices.GetPauseView ? gMenuServices.GetPauseView() : nullptr,
        gHudServices.GetHudView ? gHudServices.GetHudView() : nullptr,
        gHudServices.GetControlTextBoxView ? gHudServices.GetControlTextBoxView() : nullptr,
    };
    for (View* v : views) {
        if (v) {
            v->SetAspectRatio(bOn ? 0.75f : 1.0f, 1.0f);
        }
    }
}

const char* Tools_GetDateString(TimerInfo* time) {
    static const char* const kMonths[13] = {"_",   "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 0 to 12 becomes 0 and prints as "_", which keeps the index inside the table.
    const int month = time->month >= 0 && time->month <= 12 ? time->month : 0;
    // 2004 prints as "04".
    return Str_Printf("%d %s %02d", time->day, kMonths[month], time->year - 2000);
}
