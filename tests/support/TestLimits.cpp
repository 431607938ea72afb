/*
 * Reads the run's limits from the environment at each call; unset, non-numeric or non-positive
 * seconds give 20.
 */
#include "support/TestLimits.h"

#include <cstdlib>
#include <cstring>

int Test_TimeoutSeconds() {
    const char* s = getenv("QE_TEST_TIMEOUT_SECONDS");
    const int seconds = s ? atoi(s) : 0;
    return seconds > 0 ? seconds : 20;
}

bool Test_UnderMemcheck() {
    const char* s = getenv("QE_TEST_MEMCHECK");
    return s && strcmp(s, "1") == 0;
}
