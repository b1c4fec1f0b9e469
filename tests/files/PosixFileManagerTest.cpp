// The POSIX file manager's own name matching, which stands in for the case-insensitive
// search a Windows host does itself, and what it agrees to open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>

#include "engine/files/PXFile.h"
#include "platform/posix/PXPosixFileManager.h"
#include "tests/support/TempDir.h"

namespace {

TEST(PosixFileManagerTest, PatternsMatchWholeNamesWithoutCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.pxa", "Data.PXA", true}, {"*.pxa", "data.pxa.bak", false},
        {"*.*", "README", true},     {"*", "anything", true},
        {"a?c", "abc", true},        {"a?c", "ac", false},
        {"*.ent", ".ent", true},     {"x*y*z", "xaaybbz", true},
        {"x*y*z", "xaaybb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PXPosixFileManager::MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(PosixFileManagerTest, OnlyRegularFilesOpenAndAFifoDoesNotBlock)
{
    TempDir dir;
    dir.Write("plain.txt", "abc");
    const std::string fifo = dir.Folder() + "Shardfall.pxa";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PXPosixFileManager manager;
    manager.SetRoot(dir.Folder());
    // Each mode on its own thread with a deadline, so that a blocking open fails the test
    // instead of hanging it.
    for (uint32_t mode : {FileModeRead | FileModeBinary, FileModeRead | FileModeWrite, uint32_t(FileModeWrite),
                          uint32_t(FileModeAppend)}) {
        auto open = std::async(std::launch::async, [&manager, mode] { return manager.Open("Shardfall.pxa", mode); });
        if (open.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Give the blocked open its other end so the thread can finish, then fail.
            std::fstream unblock(fifo, std::ios::in | std::ios::out);
            FAIL() << "opening a FIFO blocked, mode " << mode;
        }
        EXPECT_EQ(open.get(), nullptr) << "mode " << mode;
    }
    PXFile* plain = manager.Open("plain.txt", FileModeRead | FileModeWrite);
    ASSERT_NE(plain, nullptr);
    char bytes[3] = {};
    EXPECT_EQ(plain->ReadBytes(3, bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    EXPECT_EQ(manager.Close(plain), 1);
}

}  // namespace
