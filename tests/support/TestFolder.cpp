#include "support/TestFolder.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct Entry {
    std::string path;
    std::string env; // the variable that hands the folder to a death test's child
    TestFolder::Scope scope;
    pid_t owner; // 0: handed down by the parent, which removes it
    const testing::TestInfo* test;
    const testing::TestSuite* suite;
    TestFolderWhere where;
    bool bLive;
};

// Never destroyed: folders still live at exit are finished by the exit
// handler, after static destructors that may still use the list.
struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;
    std::map<std::string, int> made; // per owner, in order, for the names handed to a child
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// text with every character but letters, digits and those of keep made '_',
// cut to limit characters.
std::string Replaced(const std::string& text, const char* keep, size_t limit) {
    std::string out;
    for (char c : text) {
        if (out.size() == limit) {
            break;
        }
        bool bKeep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     (c && strchr(keep, c));
        out += bKeep ? c : '_';
    }
    return out;
}

std::string FileNamePart(const std::string& text) { return Replaced(text, ".-_", 120); }

std::string EnvName(const std::string& owner, int n) {
    return "QE_TEST_FOLDER_" + Replaced(owner, "", owner.size()) + "_" + std::to_string(n);
}

bool InDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

bool OwnerFailed(const Entry& e) {
    if (e.scope == TestFolder::kTest && e.test) {
        return e.test->result()->Failed();
    }
    if (e.scope == TestFolder::kSuite && e.suite) {
        return e.suite->Failed();
    }
    return testing::UnitTest::GetInstance()->Failed();
}

// Removes the folder, or keeps it and says where when its owner failed.
void Finish(Entry& e) {
    if (!e.bLive) {
        return;
    }
    e.bLive = false;
    if (e.owner != getpid()) {
        return; // handed down, or a forked death test child's copy of the parent's list
    }
    unsetenv(e.env.c_str());
    if (!OwnerFailed(e)) {
        std::error_code ec;
        std::filesystem::remove_all(e.path, ec);
        return;
    }
    // Within the failed test, one more failure message; a suite's or the
    // program's folder is only named, so it is not counted as a failure of
    // its own.
    if (e.test && e.test == testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE_AT(e.where.file_name(), (int)e.where.line()) << "the files of this failure are kept in " << e.path;
    } else {
        fflush(stdout);
        fprintf(stderr, "%s:%u: the files of the failed %s are kept in %s\n", e.where.file_name(), e.where.line(),
                e.scope == TestFolder::kSuite ? "suite" : e.test ? "test" : "run", e.path.c_str());
    }
}

void FinishAtExit() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (Entry& e : r.entries) {
        Finish(e);
    }
}

} // namespace

std::string TestFolder_TestName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) {
        return "";
    }
    return FileNamePart(std::string(test->test_suite_name()) + "." + test->name());
}

TestFolder::TestFolder(Scope scope, TestFolderWhere where) {
    testing::UnitTest* unit = testing::UnitTest::GetInstance();
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    static bool bAtExit = false;
    if (!bAtExit) {
        // After the UnitTest above is made, so it is still there when this runs.
        atexit(FinishAtExit);
        bAtExit = true;
    }

    Entry e;
    e.scope = scope;
    e.test = scope == kTest ? unit->current_test_info() : nullptr;
    e.suite = scope == kSuite ? unit->current_test_suite() : nullptr;
    e.where = where;
    e.bLive = true;
    std::string owner;
    if (e.test) {
        owner = TestFolder_TestName();
    } else if (e.suite) {
        owner = FileNamePart(e.suite->name());
    } else {
        // A process folder made while a test runs is named after that test,
        // so that a death test's child, which runs only that test, finds it.
        std::string running = TestFolder_TestName();
        owner = FileNamePart(program_invocation_short_name) + (running.empty() ? "" : "." + running);
    }
    int n = r.made[owner]++;
    e.env = EnvName(owner, n);

    const char* handed = InDeathTestChild() ? getenv(e.env.c_str()) : nullptr;
    if (handed) {
        e.path = handed;
        e.owner = 0;
    } else {
        std::string templ = testing::TempDir() + "qe_" + owner + "_" + std::to_string(getpid()) + "_" +
                            std::to_string(n) + "_XXXXXX";
        if (mkdtemp(templ.data())) {
            e.path = templ;
            e.owner = getpid();
            setenv(e.env.c_str(), e.path.c_str(), 1);
        } else {
            ADD_FAILURE_AT(where.file_name(), (int)where.line())
                << "cannot make a folder " << templ << ": " << strerror(errno);
            e.owner = 0;
            e.bLive = false;
        }
    }
    path = e.path;
    entry = (int)r.entries.size();
    r.entries.push_back(std::move(e));
}

TestFolder::~TestFolder() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    Finish(r.entries[(size_t)entry]);
}

const TestFolder& TestFolder_Process(TestFolderWhere where) {
    static TestFolder* folder = new TestFolder(TestFolder::kProcess, where);
    return *folder;
}
