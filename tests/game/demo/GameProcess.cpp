/*
 * Runs a program as a child process with its output sent to files, and reports how it ended. The
 * arguments and environment are put together before the fork, so that the child only has to
 * redirect its streams and exec. The pid and status kept in the GameProcess then carry the run
 * from the start to the wait and on to the exit code. The output files are read anew at each call,
 * so a test can look at them while the child still runs.
 */
#include "game/demo/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

bool GameProcess_Start(GameProcess* game) {
    std::vector<std::string> args = game->args;
    args.insert(args.begin(), QE_QEGAME);
    if (!game->bChecked) {
        args.insert(args.begin(), "/usr/bin/env");
    }
    // The game's data folder (its default memory cards) and its config
    // folder (the window's settings) are the run's own, never the user's,
    // unless the test names them.
    std::vector<std::string> given = game->env;
    // The names keep their "=", so one string serves both to compare whole names and to begin the
    // entry that is added.
    static const struct {
        const char* var;
        const char* folder;
    } kOwn[] = {{"XDG_DATA_HOME=", "/data"}, {"XDG_CONFIG_HOME=", "/config"}};
    for (const auto& own : kOwn) {
        bool bNamed = false;
        for (const std::string& mine : given) {
            bNamed = bNamed || mine.compare(0, strlen(own.var), own.var) == 0;
        }
        if (!bNamed && !game->dir.empty()) {
            given.push_back(own.var + game->dir + own.folder);
        }
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        const char* eq = strchr(*e, '=');
        bool bReplaced = false;
        for (const std::string& mine : given) {
            // Compares up to and including the "=": for "PATH=/bin" that is the five characters
            // "PATH=", so "PATHX=1" does not replace it. Replaced entries are left out, as a name
            // given twice would leave it open which value the child sees.
            bReplaced = bReplaced || (eq && mine.compare(0, (size_t)(eq - *e) + 1, *e, (size_t)(eq - *e) + 1) == 0);
        }
        if (!bReplaced) {
            env.push_back(*e);
        }
    }
    env.insert(env.end(), given.begin(), given.end());
    // These point into the strings of args and env, which must stay unchanged until execve.
    std::vector<char*> argv, envp;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string out = game->dir + "/out.txt", err = game->dir + "/err.txt";
    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. A test stopped
        // at its time limit takes the game with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Opened before the chdir below, so a relative dir is still taken from the test's own
        // folder.
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || in < 0 || chdir(game->dir.c_str()) != 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
            dup2(in, 0) < 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. The caller then sees a started game that exits with 127,
        // or 126 for a failed set-up, since the fork itself worked.
        _exit(127);
    }
    game->pid = pid;
    game->status = -1;
    return pid > 0;
}

bool GameProcess_Wait(GameProcess* game, std::chrono::steady_clock::time_point deadline) {
    if (game->pid <= 0) {
        return false;
    }
    while (game->status == -1) {
        if (waitpid(game->pid, &game->status, WNOHANG) == game->pid) {
            return true;
        }
        game->status = -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(game->pid, SIGKILL);
            // Reaps the killed child so that no zombie stays; its status is dropped for the -2
            // mark.
            waitpid(game->pid, nullptr, 0);
            game->status = -2;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A repeated call skips the loop and gives the first call's answer again.
    return game->status >= 0;
}

int GameProcess_ExitCode(const GameProcess& game) {
    // The marks -1 and -2 are ruled out before the macros read the status. A death by signal gives
    // -1 too.
    return game.status >= 0 && WIFEXITED(game.status) ? WEXITSTATUS(game.status) : -1;
}

std::string GameProcess_Out(const GameProcess& game) { return ReadAll(game.dir + "/out.txt"); }
std::string GameProcess_Err(const GameProcess& game) { return ReadAll(game.dir + "/err.txt"); }

int GameProcess_Run(GameProcess* game, int seconds) {
    if (!GameProcess_Start(game)) {
        return -1;
    }
    GameProcess_Wait(game, std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
    return GameProcess_ExitCode(*game);
}
