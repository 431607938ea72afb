// The test support's promises about files: a test's folder is gone when it
// passes and kept, and named, when it fails (so are a suite's and the
// program's); a threadsafe death test's child writes into its parent's
// folder and makes none of its own; a picture that differs from its golden
// is left in the output folder under the test's name, and a later match
// clears it. The probes run in a child run of this program.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Golden.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

const char kProbeGolden[] = "view_clear.png";

void Touch(const std::string& path) {
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    fclose(f);
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool ProbeFails() { return getenv("QE_TEST_PROBES_FAIL") != nullptr; }

class Probe : public testing::Test {
protected:
    static void SetUpTestSuite() {
        pSuite = new TestFolder(TestFolder::kSuite);
        Touch(pSuite->File("suite"));
    }
    static void TearDownTestSuite() {
        delete pSuite;
        pSuite = nullptr;
    }
    static TestFolder* pSuite;
};

TestFolder* Probe::pSuite = nullptr;

class ProbePasses : public Probe {
    void TestBody() override {
        TestFolder folder;
        Touch(folder.File("passes"));
        Touch(TestFolder_Process().File("process"));
    }
};

class ProbeFailsWhenAsked : public Probe {
    void TestBody() override {
        TestFolder folder;
        Touch(folder.File("fails"));
        EXPECT_FALSE(ProbeFails()) << "failing on purpose";
    }
};

// The golden itself, or with its first pixel changed when asked to fail.
class ProbeGolden : public Probe {
    void TestBody() override {
        int w = 0, h = 0;
        std::vector<u8> rgb;
        ASSERT_TRUE(Golden_ReadPng(Golden_Path(kProbeGolden), &w, &h, &rgb));
        if (ProbeFails()) {
            rgb[0] ^= 0xFF;
        }
        Golden_ExpectPicture(kProbeGolden, w, h, rgb);
    }
};

// The probes exist only in the child runs below, so no test list shows them.
const bool gProbes = [] {
    if (!getenv("QE_TEST_PROBES")) {
        return false;
    }
    testing::RegisterTest("Probe", "Passes", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> Probe* { return new ProbePasses; });
    testing::RegisterTest("Probe", "FailsWhenAsked", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> Probe* { return new ProbeFailsWhenAsked; });
    testing::RegisterTest("Probe", "Golden", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> Probe* { return new ProbeGolden; });
    return true;
}();

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

// Runs the probes in a child run of this program with its own temporary
// directory and output folder.
ProbeRun RunProbes(const std::string& tmp, const std::string& out, bool bFail) {
    std::error_code ec;
    std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    EXPECT_FALSE(ec) << ec.message();
    std::string cmd = "env -u TEST_TMPDIR -u QE_UPDATE_GOLDEN TMPDIR='" + tmp + "' QE_TEST_OUTPUT_DIR='" + out + "' " +
                      "QE_TEST_PROBES=1 " + (bFail ? "QE_TEST_PROBES_FAIL=1 " : "") + "'" + self + "' --gtest_filter='Probe.*' 2>&1";
    ProbeRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << cmd;
        return run;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0) {
        run.output.append(buffer, n);
    }
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return text;
}

TEST(TestFolder, PassingRunsLeaveNothingAndFailedOnesKeepWhatFailed) {
    TestFolder tmp, out;
    ProbeRun pass = RunProbes(tmp.Path(), out.Path(), false);
    ASSERT_EQ(pass.exitCode, 0) << pass.output;
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{}) << "test, suite and program folders all removed";
    EXPECT_EQ(Names(out.Path()), std::vector<std::string>{}) << "matching goldens write nothing";

    ProbeRun fail = RunProbes(tmp.Path(), out.Path(), true);
    ASSERT_EQ(fail.exitCode, 1) << fail.output;
    // The failed test's folder, its suite's, and the program's (a test of the
    // run failed); the passing test's is gone.
    std::vector<std::string> kept = Names(tmp.Path());
    ASSERT_EQ(kept.size(), 3u) << Join(kept) << fail.output;
    struct Expected {
        std::string prefix;
        const char* file;
    } expected[] = {
        {"qe_Probe.FailsWhenAsked_", "fails"},
        {"qe_Probe_", "suite"},
        // Made while Passes ran, so named after it too.
        {"qe_" + std::string(program_invocation_short_name) + ".Probe.Passes_", "process"},
    };
    for (const Expected& e : expected) {
        auto found = std::find_if(kept.begin(), kept.end(),
                                  [&](const std::string& name) { return name.rfind(e.prefix, 0) == 0; });
        ASSERT_NE(found, kept.end()) << e.prefix << "\n" << Join(kept);
        EXPECT_TRUE(fs::exists(tmp.File(*found + "/" + e.file))) << *found;
        EXPECT_NE(fail.output.find(tmp.File(*found)), std::string::npos) << "the output names " << *found;
    }

    std::string actual = out.File("Probe.Golden_" + std::string(kProbeGolden));
    EXPECT_EQ(Names(out.Path()), std::vector<std::string>{fs::path(actual).filename().string()});
    int w = 0, h = 0, gw = 0, gh = 0;
    std::vector<u8> rgb, golden;
    ASSERT_TRUE(Golden_ReadPng(actual, &w, &h, &rgb));
    ASSERT_TRUE(Golden_ReadPng(Golden_Path(kProbeGolden), &gw, &gh, &golden));
    ASSERT_EQ(rgb.size(), golden.size());
    EXPECT_EQ(rgb[0], golden[0] ^ 0xFF) << "this run's picture, not the golden";
    EXPECT_TRUE(std::equal(rgb.begin() + 1, rgb.end(), golden.begin() + 1));
    EXPECT_NE(fail.output.find(actual), std::string::npos) << "the failure names " << actual;

    ProbeRun again = RunProbes(tmp.Path(), out.Path(), false);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Names(tmp.Path()), kept) << "nothing added, nothing of the earlier run touched";
    EXPECT_EQ(Names(out.Path()), std::vector<std::string>{}) << "the match cleared the earlier picture";
}

TEST(TestFolderDeathTest, AThreadsafeChildWritesIntoItsParentsFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from the start: it is handed both
    // folders, and with them this temporary directory ($TEST_TMPDIR comes
    // before $TMPDIR).
    TestFolder tmp;
    const char* before = getenv("TEST_TMPDIR");
    std::string saved = before ? before : "";
    setenv("TEST_TMPDIR", tmp.c_str(), 1);
    TestFolder folder;
    EXPECT_EXIT(
        {
            FILE* f = fopen(folder.File("child").c_str(), "w");
            _exit(f ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    if (before) {
        setenv("TEST_TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TEST_TMPDIR");
    }
    EXPECT_TRUE(fs::exists(folder.File("child")));
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{fs::path(folder.Path()).filename().string()})
        << "the child made no folder of its own";
}

} // namespace
