/*
 * Turns a race time in seconds into clock text. RaceTime_Format splits the time into whole seconds
 * and a fraction, and RaceTime_Hundredths turns the fraction into two digits. Neither function
 * keeps any state.
 */
#include "game/hud/race/RaceTime.h"

#include <cmath>
#include <cstdio>

int RaceTime_Hundredths(float fraction) {
    // Written as a negated test so that a NaN also returns 0 instead of reaching llround.
    if (!(fraction > 0.0f)) {
        return 0;
    }
    // The float 0.29f is stored slightly below 0.29, so plain truncation of fraction * 100 could
    // give 28. Rounding to millionths first gives 290000, and dividing by 10000 gives 29.
    const long long millionths = llround((double)fraction * 1000000.0);
    const long long h = millionths / 10000;
    // A fraction such as 0.9999999f rounds up to 1000000 millionths and so to 100. The cap keeps
    // it at 99, which also keeps the text at two digits.
    return h > 99 ? 99 : (int)h;
}

void RaceTime_Format(char* out, int outSize, char* fraction, const char* prefix, float t) {
    int s = 0;
    float f = 0.0f;
    if (t > 0.0f) { // a NaN fails the test too
        // 2147483520 is the largest float below 2^31. Casting a larger float to int is undefined
        // behaviour, so the time is capped before the cast.
        s = t >= 2147483520.0f ? 2147483520 : (int)t;
        f = t - (float)s;
    }
    int minutes = s / 60;
    // Only the minutes are capped. The seconds below still come from the full s, so 6005 seconds
    // gives 99 minutes and 5 seconds.
    minutes = minutes > 99 ? 99 : minutes;
    const int seconds = s % 60;
    const int h = RaceTime_Hundredths(f);
    if (fraction) {
        // The point, two digits and the terminator fill the 4 bytes exactly, which relies on h
        // never passing 99.
        snprintf(fraction, 4, ".%02d", h);
    }
    // With a prefix the hundredths are left out of this line, so a caller that wants them has to
    // pass fraction and show that text separately.
    if (prefix) {
        snprintf(out, (size_t)outSize, "%s%02d:%02d", prefix, minutes, seconds);
    } else {
        snprintf(out, (size_t)outSize, "%02d:%02d.%02d", minutes, seconds, h);
    }
}
