#include "game/flow/GameTools.h"

const char* Tools_GetDateString(TimerInfo* time) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = time->month >= 1 && time->month <= 12 ? time->month - 1 : 0;
    return Str_Printf("%d %s %02d", time->day, kMonths[month], time->year - 2000);
}
