// The gameplay toolbox's date text.
#pragma once

#include "engine/core/QEString.h"

// "5 Mar 04": the day without a leading zero, the month's short name, the
// year less 2000 with one. The text lives in the rotating print buffer:
// copy it before the buffer wraps.
const char* Tools_GetDateString(TimerInfo* time);
