// Folders of a test's own for the files it writes, so that parallel and
// repeated runs never meet and a passing run leaves nothing behind.
//
// Each folder is new and empty, under the temporary directory ($TEST_TMPDIR
// or $TMPDIR, else /tmp), named after its owner, the process and a counter:
// qe_<Suite>.<Test>_<pid>_<n>_XXXXXX. When its owner is done (the object is
// destroyed, or the process exits for one never destroyed) the folder is
// removed with everything in it if the owner passed; if it failed the folder
// is kept and named in a failure message, so its files can be looked at.
//
// A threadsafe death test's child runs the test again in a new process: the
// folders the test made before the death statement are handed to the child
// (through the environment) instead of made anew, so the child writes where
// the parent looks and leaves nothing when it ends through _exit.
#pragma once

#include <source_location>
#include <string>

#if defined(__cpp_lib_source_location)
using TestFolderWhere = std::source_location;
#else
// clang before 15 over libstdc++ (the fuzz build) has no
// std::source_location; the builtins it has give the same two facts.
struct TestFolderWhere {
    static TestFolderWhere current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return TestFolderWhere{file, line};
    }
    const char* file_name() const { return file; }
    unsigned line() const { return at; }
    const char* file = "";
    unsigned at = 0;
};
#endif

class TestFolder {
public:
    enum Scope {
        kTest,    // the running test; outside any test (benchmarks), as kProcess
        kSuite,   // the running test suite (SetUpTestSuite): kept when any of its tests failed
        kProcess, // the whole program (discs made once): kept when any test failed
    };

    explicit TestFolder(Scope scope = kTest, TestFolderWhere where = TestFolderWhere::current());
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, without a trailing slash. Empty when it could not be made,
    // which is a test failure.
    const std::string& Path() const { return path; }
    const char* c_str() const { return path.c_str(); }
    // Path() + "/" + name.
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
    int entry = -1; // in the list of live folders
};

// The folder of the whole program, made on first use and removed at exit
// unless a test failed: for benchmarks, and for tests that share one disc.
const TestFolder& TestFolder_Process(TestFolderWhere where = TestFolderWhere::current());

// "Suite.Test" of the running test, with what cannot stand in a file name
// ('/' of parameterised names) made '_'; empty outside a test.
std::string TestFolder_TestName();
