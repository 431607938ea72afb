#include "support/Xvfb.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

pid_t Xvfb_Start(std::string* display, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The server ends with the test, even one stopped at its time limit.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // -displayfd: the server picks a free display and writes its number.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    // The number and its line end come in two writes; the server fails
    // when the pipe is closed before the second, so read up to the end of
    // the line.
    char buf[32] = {};
    size_t n = 0;
    while (n < sizeof(buf) - 1 && !memchr(buf, '\n', n)) {
        ssize_t got = read(fds[0], buf + n, sizeof(buf) - 1 - n);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        n += (size_t)got;
    }
    close(fds[0]);
    if (n == 0 || !memchr(buf, '\n', n)) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    *display = ":" + std::string(buf, strcspn(buf, "\n"));
    return pid;
}

void Xvfb_Stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
