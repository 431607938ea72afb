/*
 * Gives one test a platform, main heap and file system of its own, fed from a disc folder the test
 * fills through the write helpers. Start brings the layers up from the bottom: platform, heap,
 * command line, then the file modules. TearDown undoes this from the top down, and only when Start
 * ran to its end, since bStarted is set last. The write helpers do not depend on Start.
 */
#include "DiscFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEPackage.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "support/TestPlatform.h"

namespace {
// The command line is parsed in place and must outlive the test.
char gCommandLine[256];
} // namespace

std::vector<u8> Pattern(size_t size, int seed) {
    std::vector<u8> v(size);
    for (size_t i = 0; i < size; i++) {
        v[i] = (u8)(i + (size_t)seed);
    }
    return v;
}

RkvInputFile MakeFile(const std::string& name, const std::vector<u8>& data) {
    RkvInputFile f;
    f.name = name;
    f.data = data;
    return f;
}

RkvInputFile MakeText(const std::string& name, const std::string& text) {
    return MakeFile(name, std::vector<u8>(text.begin(), text.end()));
}

// A failed build is reported with its error text but does not stop the test; the caller still gets
// whatever bytes there are.
std::vector<u8> BuildArchiveBytes(const std::vector<RkvInputFile>& files, const std::vector<std::string>& order) {
    RkvBuildOptions options;
    options.order = order;
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(Rkv_Build(files, options, &bytes, &error)) << error;
    return bytes;
}

void DiscFixture::Start(bool bOutput, const char* commandLine) {
    PlatformOptions options;
    options.discRoot = bDemoDisc ? nullptr : disc.c_str();
    options.outputRoot = bOutput ? output.c_str() : nullptr;
    options.language = consoleLanguage;
    options.bVirtualClock = !bRealClock;
    TestPlatform_RestartOsHeap(options);
    QEHeap::InitModule();
    QEHeap::SetTempMemOverrideStatus(false);
    gMainHeap.Init(16 << 20, 128, "Main", nullptr);
    gMainHeap.Push();
    // Text beyond 255 characters is cut off.
    snprintf(gCommandLine, sizeof(gCommandLine), "%s", commandLine);
    System_InitCommandLineArgs(gCommandLine);
    DVDSetAutoFatalMessaging(FALSE);
    DVDTest_ResetCounters();
    File_InitModule();
    FileSys_InitModule();
    bStarted = true;
}

void DiscFixture::TearDown() {
    if (bStarted) {
        // Set first, so that a drive state the test left behind is not in force while the modules
        // shut down.
        DVDTest_SetDriveState(DVD_STATE_END);
        QEPackage_DeInitModule();
        FileSys_DeInitModule();
        File_DeInitModule();
        QEHeap::SetTempMemOverrideStatus(false);
        // Pops until none is left, so heaps the test pushed itself go too.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
        gCommandLine[0] = 0;
        System_InitCommandLineArgs(gCommandLine);
    }
}

void DiscFixture::WriteDiscFile(const std::string& name, const std::vector<u8>& data) {
    std::filesystem::path path = std::filesystem::path(disc.Path()) / name;
    std::filesystem::create_directories(path.parent_path());
    // ASSERT leaves only this helper; the calling test runs on after a failed write.
    ASSERT_TRUE(Rkv_WriteFile(path.string(), data));
}

void DiscFixture::WriteArchive(const std::string& name, const std::vector<RkvInputFile>& files,
                               const std::vector<std::string>& order) {
    WriteDiscFile(name, BuildArchiveBytes(files, order));
}

std::string DiscFixture::ReadOutputFile(const std::string& name, bool* exists) {
    std::vector<u8> data;
    bool ok = Rkv_ReadFile(output.File(name), &data);
    if (exists) {
        *exists = ok;
    }
    return std::string(data.begin(), data.end());
}
