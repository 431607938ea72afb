// The race clocks' text: minutes and seconds with hundredths, as the race
// HUD and the results screens show them. Main thread only.
#pragma once

// The hundredths of a fraction of a second, 0 to 99: the fraction rounded
// to millionths first, so a float a hair below a hundredth still counts it,
// and never 100 (a fraction just below 1 shows .99, not .00 beside the old
// second).
int RaceTime_Hundredths(float fraction);

// "mm:ss" of t (negative or not a number: 00:00; minutes at most 99) after
// prefix, or without a prefix "mm:ss.hh". With fraction (4 bytes) the
// point and the two decimals go there too. Cut to fit out.
void RaceTime_Format(char* out, int outSize, char* fraction, const char* prefix, float t);
