// The files a run writes on the host (--frame-hashes, --wav, --screenshot,
// the --output folder, the window's screenshots): opened without blocking,
// and every failed write or close remembered so that the run ends with a
// message naming the file instead of reporting success.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/os/Internal.h"

namespace {

// Few outputs exist at once; a failure more is counted, not kept.
const int kMaxFailures = 8;

struct Failure {
    std::string what;
    std::string path;
    int error = 0;
};

std::mutex& gMx = *new std::mutex; // never destroyed: the audio thread may report at exit
Failure gFailures[kMaxFailures];
int gFailureCount = 0;

} // namespace

namespace plat {

int Output_OpenFd(const char* path, int flags) {
    // O_NONBLOCK so that a pipe without a reader is an error here rather
    // than a start-up that never ends; writes block again afterwards.
    int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | flags, 0644);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

FILE* Output_Open(const char* path) {
    int fd = Output_OpenFd(path, O_TRUNC);
    if (fd < 0) {
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
    }
    return f;
}

bool Output_Close(FILE* f, const char* what, const char* path) {
    bool ok = !ferror(f);
    int error = ok ? 0 : EIO;
    if (fclose(f) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        Output_Failed(what, path, error);
    }
    return ok;
}

void Output_Failed(const char* what, const char* path, int error) {
    std::lock_guard<std::mutex> lock(gMx);
    for (int i = 0; i < gFailureCount && i < kMaxFailures; i++) {
        if (gFailures[i].path == path) {
            return;
        }
    }
    if (gFailureCount < kMaxFailures) {
        Failure& f = gFailures[gFailureCount];
        f.what = what;
        f.path = path;
        f.error = error;
    }
    gFailureCount++;
}

bool Output_AnyFailed() {
    std::lock_guard<std::mutex> lock(gMx);
    return gFailureCount > 0;
}

bool Output_ReportFailures() {
    std::lock_guard<std::mutex> lock(gMx);
    for (int i = 0; i < gFailureCount && i < kMaxFailures; i++) {
        const Failure& f = gFailures[i];
        fprintf(stderr, "%s: cannot write \"%s\": %s\n", f.what.c_str(), Printable(f.path.c_str(), f.path.size()).c_str(),
                strerror(f.error ? f.error : EIO));
    }
    if (gFailureCount > kMaxFailures) {
        fprintf(stderr, "and %d more output files that could not be written\n", gFailureCount - kMaxFailures);
    }
    return gFailureCount > 0;
}

} // namespace plat
