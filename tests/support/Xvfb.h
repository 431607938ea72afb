// A private virtual X server for window tests, so that no test opens
// windows on a desktop.
#pragma once

#include <sys/types.h>

#include <string>

// Starts Xvfb on a free display of the given screen size; returns its
// process id and sets display (":N"), or returns -1 when it cannot start.
pid_t Xvfb_Start(std::string* display, int width = 1024, int height = 768);
// Stops a server Xvfb_Start started.
void Xvfb_Stop(pid_t pid);
