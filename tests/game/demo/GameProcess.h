// The real program (qegame) started from a test: in a folder of the test's,
// its standard output and error in files there, with a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct GameProcess {
    std::string dir;               // the working folder; out.txt and err.txt are written there
    std::vector<std::string> args; // after the program's name
    // Added to (or replacing) the test's own environment; without
    // XDG_DATA_HOME the game's data folder is dir/data, without
    // XDG_CONFIG_HOME its config folder (the window's settings) dir/config.
    std::vector<std::string> env;
    // False: under the memory-checker run the game runs natively, started
    // through /usr/bin/env, a host program the checker does not follow into.
    // For tables of many short runs that check messages and exit codes; the
    // game's own memory is checked by the runs that leave this true.
    bool bChecked = true;
    pid_t pid = -1;
    int status = -1; // as waitpid gives it; -1 while running, -2 when stopped at the deadline
};

// Starts the game; false when it cannot be started.
bool GameProcess_Start(GameProcess* game);
// Waits until the game ends or the deadline passes (then it is killed, and
// status is -2). True when it ended by itself.
bool GameProcess_Wait(GameProcess* game, std::chrono::steady_clock::time_point deadline);
// The exit code, or -1 when it did not exit by itself.
int GameProcess_ExitCode(const GameProcess& game);
std::string GameProcess_Out(const GameProcess& game);
std::string GameProcess_Err(const GameProcess& game);
// Starts, waits up to the given seconds and returns the exit code.
int GameProcess_Run(GameProcess* game, int seconds);
