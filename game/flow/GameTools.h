// The gameplay toolbox functions game flow needs: the console clock in
// seconds for the random seed, the date text of the save description, and
// the wide-screen switch.
#pragma once

#include "engine/core/QEString.h"

class View;

// month * 2592000 + day * 86400 + hours * 3600 + minutes * 60 + seconds of
// the console clock: 30-day months, year and milliseconds ignored.
int Tools_GetTimeInSeconds();
// The system's and the HUD's wide-screen modes, then the aspect ratio
// (0.75, 1) when on, (1, 1) when off, of the given view, the default view
// and the pause, HUD and message-box views that exist.
void Tools_EnableWideScreen(View* view, bool bOn);
// "5 Mar 04": the day without a leading zero, the month's short name ("_"
// for month 0), the year less 2000 with one. The text lives in the
// rotating print buffer: copy it before the buffer wraps.
const char* Tools_GetDateString(TimerInfo* time);
