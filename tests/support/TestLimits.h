// What ctest tells a test of the run it is in (cmake/QECTestAdd.cmake), for
// tests that start programs of their own and must fit them in their time.
#pragma once

// The seconds this test may run in this kind of run (QE_TEST_TIMEOUT_SECONDS);
// 20 when it is started by hand, outside ctest.
int Test_TimeoutSeconds();

// True in a run under valgrind's memcheck (QE_TEST_MEMCHECK=1, make
// memcheck): a test that starts the game then gives it fewer frames, so
// that the checked run stays within about a minute.
bool Test_UnderMemcheck();
