// A disc of the test's own: a fresh platform whose disc and output folders
// are the test's own (support/TestFolder.h), a main heap, and the file job
// thread, the archive file system and (optionally) packages started as at
// start-up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/types.h"
#include "support/TestFolder.h"
#include "tools/rkv/RkvWriter.h"

class DiscFixture : public testing::Test {
protected:
    void TearDown() override;

    // Starts everything; bOutput gives the platform an output folder;
    // commandLine becomes the developer command line.
    void Start(bool bOutput = false, const char* commandLine = "");

    void WriteDiscFile(const std::string& name, const std::vector<u8>& data);
    // Builds an archive with the archive builder and puts it on the disc.
    void WriteArchive(const std::string& name, const std::vector<RkvInputFile>& files,
                      const std::vector<std::string>& order = {});
    std::string ReadOutputFile(const std::string& name, bool* exists = nullptr);

    TestFolder disc;
    TestFolder output;
    bool bStarted = false;
    u8 consoleLanguage = 0; // the platform's --language
    bool bDemoDisc = false;  // the build's demo disc instead of disc
    bool bRealClock = false; // the host's clock instead of the virtual one (benchmarks)
};

// Bytes i + seed (mod 256), easy to check at any offset.
std::vector<u8> Pattern(size_t size, int seed = 0);
RkvInputFile MakeFile(const std::string& name, const std::vector<u8>& data);
RkvInputFile MakeText(const std::string& name, const std::string& text);
std::vector<u8> BuildArchiveBytes(const std::vector<RkvInputFile>& files,
                                  const std::vector<std::string>& order = {});
