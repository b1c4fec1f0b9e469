// The log file: CR LF lines in the per-user data folder, nothing without a settings manager,
// stderr without a data folder; kept short by one rotation.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { g_settings = &settings; }
    void TearDown() override { g_settings = nullptr; }

    TempDir dir;
    FakeSettingsManager settings{dir.Folder()};
};

TEST_F(LogTest, FormattedLinesEndInCrLfAndAppend)
{
    LogF("Unable to open %s", "Shardfall/Images/x.img");
    LogF("%d items", 3);
    Log("raw text");
    EXPECT_EQ(dir.Read("log.txt"), "Unable to open Shardfall/Images/x.img\r\n3 items\r\nraw text");
}

TEST_F(LogTest, OverlongLineIsCutNotOverflowed)
{
    std::string huge(20000, 'x');
    LogF("%s", huge.c_str());
    std::string written = dir.Read("log.txt");
    ASSERT_GE(written.size(), 2u);
    EXPECT_LT(written.size(), huge.size());
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    EXPECT_EQ(written.find_first_not_of('x'), written.size() - 2);
}

TEST_F(LogTest, NothingWithoutSettingsOrFolder)
{
    g_settings = nullptr;
    LogF("lost");
    EXPECT_EQ(dir.Read("log.txt"), "");

    FakeSettingsManager missing(dir.Folder() + "no/such/folder/");
    g_settings = &missing;
    LogF("also lost");  // the folder does not exist: silently nothing
    EXPECT_EQ(dir.Read("log.txt"), "");
}

TEST_F(LogTest, PastOneMebibyteTheLogStartsAgainAndKeepsOneOldCopy)
{
    const std::string full(PXLogMaxBytes - 4, 'a');
    dir.Write("log.txt", full);
    LogF("ok");  // just fits: 4 bytes
    EXPECT_EQ(dir.Read("log.txt"), full + "ok\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "log.txt.old"));

    LogF("next");
    EXPECT_EQ(dir.Read("log.txt"), "next\r\n");
    EXPECT_EQ(dir.Read("log.txt.old"), full + "ok\r\n");

    // The next rotation replaces the old copy: there is only ever one.
    dir.Write("log.txt", std::string(PXLogMaxBytes, 'b'));
    Log("x");
    EXPECT_EQ(dir.Read("log.txt"), "x");
    EXPECT_EQ(dir.Read("log.txt.old"), std::string(PXLogMaxBytes, 'b'));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST_F(LogTest, WithoutADataFolderTheLinesGoToStderr)
{
    FakeSettingsManager homeless("");
    g_settings = &homeless;
    const bool hadLog = std::filesystem::exists("log.txt");
    ::testing::internal::CaptureStderr();
    LogF("no home for %s", "the log");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no home for the log\r\n");
    EXPECT_EQ(std::filesystem::exists("log.txt"), hadLog) << "nothing is written into the working folder";
}

#ifndef _WIN32
TEST_F(LogTest, AFifoInPlaceOfTheLogIsLeftAlone)
{
    const std::string fifo = dir.Folder() + "log.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With a deadline, so that a blocking open fails the test instead of hanging it.
    auto logged = std::async(std::launch::async, [] { LogF("into a pipe?"); });
    if (logged.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::ifstream unblock(fifo);
        FAIL() << "logging blocked on a FIFO";
    }
}
#endif

}  // namespace
