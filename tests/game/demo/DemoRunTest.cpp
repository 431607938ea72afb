// The real game, headless on the demo disc under the virtual clock: six runs
// at once, each with its own number of raster threads, while this process
// keeps host threads busy, show the same frames, play the same sound, log
// the same lines and end at the same game time, bit for bit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestFolder.h"
#include "support/TestLimits.h"

namespace {

const int kRuns = 6;
const int kFrames = 45;
// Under memcheck two runs of a few frames of play check the game's memory
// within about a minute; that they agree still shows.
const int kCheckedRuns = 2;
const int kCheckedFrames = 24;
// Raster threads of each run (QE_GX_THREADS): the picture must not depend
// on how the tiles are shared out.
const char* const kRasterThreads[kRuns] = {"1", "2", "3", "4", "6", "8"};
const int kBusyThreads = 4;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line in which two texts differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; line++) {
        bool ga = (bool)std::getline(sa, la), gb = (bool)std::getline(sb, lb);
        if (!ga && !gb) {
            return "none";
        }
        if (!ga || !gb || la != lb) {
            return "line " + std::to_string(line) + ": \"" + (ga ? la : "(end)") + "\" against \"" +
                   (gb ? lb : "(end)") + "\"";
        }
    }
}

struct GameRun {
    std::string dir;
    std::vector<std::string> args;
    std::vector<std::string> env;
    pid_t pid = -1;
    int status = -1;
};

// Starts the game in its folder, its output and log in files there.
pid_t Start(GameRun& run) {
    std::vector<char*> argv, envp;
    for (std::string& a : run.args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    for (std::string& e : run.env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string out = run.dir + "/stdout.txt", err = run.dir + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || chdir(run.dir.c_str()) != 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

} // namespace

TEST(DemoRun, SixRunsAtOnceOnABusyHostAreTheSameBitForBit) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::vector<std::string> inherited;
    for (char** e = environ; *e; e++) {
        if (strncmp(*e, "QE_GX_THREADS=", 14) != 0 && strncmp(*e, "XDG_DATA_HOME=", 14) != 0) {
            inherited.push_back(*e);
        }
    }
    const bool bShort = Test_UnderMemcheck();
    const int runCount = bShort ? kCheckedRuns : kRuns;
    const std::string frames = std::to_string(bShort ? kCheckedFrames : kFrames);
    // Far above what the runs take on a loaded machine, and a little below
    // the test's own limit, so that a run that hangs is stopped and named.
    const auto deadlineAfter = std::chrono::seconds(Test_TimeoutSeconds() - 4);
    std::vector<GameRun> runs(runCount);
    for (int i = 0; i < runCount; i++) {
        GameRun& r = runs[i];
        r.dir = folder.File("run" + std::to_string(i));
        ASSERT_EQ(mkdir(r.dir.c_str(), 0755), 0) << r.dir;
        r.args = {QE_QEGAME,      "--headless", "--frames",     frames,           "--disc", QE_DEMO_DISC,
                  "--frame-hashes", r.dir + "/hashes.txt", "--wav", r.dir + "/audio.wav"};
        r.env = inherited;
        r.env.push_back(std::string("QE_GX_THREADS=") + kRasterThreads[i]);
        // The default memory cards go to the run's own folder.
        r.env.push_back("XDG_DATA_HOME=" + r.dir + "/data");
    }

    std::atomic<bool> bStop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < kBusyThreads; i++) {
        busy.emplace_back([&bStop] {
            volatile unsigned long spin = 0;
            while (!bStop.load(std::memory_order_relaxed)) {
                spin = spin + 1;
            }
        });
    }
    for (GameRun& r : runs) {
        r.pid = Start(r);
    }
    auto deadline = std::chrono::steady_clock::now() + deadlineAfter;
    int running = 0;
    for (GameRun& r : runs) {
        running += r.pid > 0;
    }
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        for (GameRun& r : runs) {
            if (r.pid > 0 && r.status == -1 && waitpid(r.pid, &r.status, WNOHANG) == r.pid) {
                running--;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A run still going is stopped, so that nothing outlives the test.
    for (GameRun& r : runs) {
        if (r.pid > 0 && r.status == -1) {
            kill(r.pid, SIGKILL);
            waitpid(r.pid, &r.status, 0);
            ADD_FAILURE() << r.dir << ": still running after " << deadlineAfter.count() << " s";
            r.status = -2;
        }
    }
    bStop = true;
    for (std::thread& t : busy) {
        t.join();
    }

    std::string want[4];
    const char* const kFiles[4] = {"hashes.txt", "audio.wav", "stdout.txt", "stderr.txt"};
    for (int i = 0; i < runCount; i++) {
        GameRun& r = runs[i];
        ASSERT_GT(r.pid, 0) << "the game could not be started";
        ASSERT_TRUE(r.status >= 0 && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0)
            << r.dir << ": the run did not end well (status " << r.status << "); its log is stderr.txt there";
        for (int f = 0; f < 4; f++) {
            std::string got = ReadFile(r.dir + "/" + kFiles[f]);
            if (i == 0) {
                want[f] = got;
                continue;
            }
            if (f == 1) {
                EXPECT_TRUE(got == want[f]) << r.dir << ": the WAV differs from run0's (" << got.size() << " against "
                                            << want[f].size() << " bytes)";
            } else {
                EXPECT_TRUE(got == want[f]) << r.dir << "/" << kFiles[f] << " differs from run0's at "
                                            << FirstDifference(got, want[f]);
            }
        }
    }
    // What the runs agree on is a whole run.
    int lines = 0;
    for (char c : want[0]) {
        lines += c == '\n';
    }
    EXPECT_EQ(lines, atoi(frames.c_str())) << "a hash line per presented frame";
    if (bShort) {
        return;
    }
    EXPECT_GT(want[1].size(), 44u + 32000u * 4) << "over a second of 32 kHz stereo after the header";
    // 30 frames a second: the language state passes straight to the front
    // end, which loads its package itself, on the legal notice.
    std::string summary = " frames updated, " + frames + " presented, 1.500 s of game time at 60 Hz";
    EXPECT_NE(want[2].find(summary), std::string::npos) << want[2];
}
