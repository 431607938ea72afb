// The toolbox functions game flow needs at start-up: the console clock in
// seconds for the random seed, and the wide-screen switch.
#pragma once

class View;

// month * 2592000 + day * 86400 + hours * 3600 + minutes * 60 + seconds of
// the console clock: 30-day months, year and milliseconds ignored.
int Tools_GetTimeInSeconds();
// The system's and the HUD's wide-screen modes, then the aspect ratio
// (0.75, 1) when on, (1, 1) when off, of the given view, the default view
// and the pause, HUD and message-box views that exist.
void Tools_EnableWideScreen(View* view, bool bOn);
