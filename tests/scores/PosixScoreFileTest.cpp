// Score and settings files on a POSIX host: a FIFO or an unreadable file in the score file's
// place is left alone without blocking the start, and a linked file is written through.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/scores/PXHighScoreStore.h"
#include "game/SFHighScore.h"
#include "platform/posix/PXPosixSettingsManager.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Root reads any file: while this lives, the calling thread's permission checks apply to
// root too (the capabilities that bypass them leave its effective set).
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

class PosixScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override { g_settings = &m_settings; }
    void TearDown() override { g_settings = nullptr; }

    std::string PathOf(const std::string& name) const { return (m_dir.Path() / name).string(); }
    std::string Log() const { return m_dir.Read("log.txt"); }
    static std::string TwoEntries()
    {
        PXHighScoreTable table;
        table.InsertEntry(SFHighScore(500, 9, 1, "Zed"), false);
        table.InsertEntry(SFHighScore(70, 2, 3, "Amy"), false);
        return table.SaveBytes();
    }

    TempDir m_dir;
    FakeSettingsManager m_settings{m_dir.Folder()};
    PXHighScoreTable m_table;
    SFHighScore m_scratch;
};

// Opening a FIFO for reading waits for a writer: a start that did so would never come up.
TEST_F(PosixScoreFileTest, AFifoIsRefusedWithoutBlocking)
{
    const std::string path = PathOf("Scores.sfs");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    PXHighScoreStore store(path, "");
    std::future<void> load = std::async(std::launch::async, [&] { store.Load(m_table, m_scratch); });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let every blocked open go so the test can end, and fail.
        while (load.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        FAIL() << "loading the scores blocked on the FIFO";
    }
    EXPECT_EQ(m_table.Count(), 0);
    EXPECT_TRUE(store.IsSharedRefused());
    m_table.InsertEntry(SFHighScore(5, 1, 1, "New"), true);
    EXPECT_EQ(store.Save(m_table, m_scratch), 0);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_NE(Log().find(path + " cannot be read (it is not a regular file)"), std::string::npos) << Log();
}

// A file the player may not read is left as it is, and the table is not saved over it.
TEST_F(PosixScoreFileTest, AnUnreadableFileIsLeftAloneAndNotSavedOver)
{
    const std::string path = PathOf("Scores.sfs");
    m_dir.Write("Scores.sfs", TwoEntries());
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    WithoutPermissionOverride asPlayer;
    const int probe = ::open(path.c_str(), O_RDONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "this process reads files without permission";
    }

    PXHighScoreStore store(path, "");
    store.Load(m_table, m_scratch);
    EXPECT_EQ(m_table.Count(), 0);
    m_table.InsertEntry(SFHighScore(5, 1, 1, "New"), true);
    EXPECT_EQ(store.Save(m_table, m_scratch), 0);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0u);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(m_dir.Read("Scores.sfs"), TwoEntries());
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos);
    EXPECT_NE(Log().find(path + " cannot be read (Permission denied); it is left as it is"), std::string::npos)
        << Log();
}

// Scores.sfs linked to a file elsewhere: the save goes into that file and the link stays.
TEST_F(PosixScoreFileTest, ALinkedScoreFileIsWrittenThrough)
{
    m_dir.Write("real/Scores.sfs", TwoEntries());
    const std::string link = PathOf("Scores.sfs");
    fs::create_symlink("real/Scores.sfs", link);
    PXHighScoreStore store(link, "");
    store.Load(m_table, m_scratch);
    ASSERT_EQ(m_table.Count(), 2);
    m_table.InsertEntry(SFHighScore(300, 4, 2, "New"), true);
    EXPECT_EQ(store.Save(m_table, m_scratch), 1);

    EXPECT_TRUE(fs::is_symlink(link));
    PXHighScoreTable reread;
    reread.LoadFile(PathOf("real/Scores.sfs"), m_scratch);
    EXPECT_EQ(reread.Count(), 3);
    EXPECT_FALSE(fs::exists(PathOf("real/Scores.sfs.tmp")));
    EXPECT_FALSE(fs::exists(PathOf("Scores.sfs.tmp")));
}

// The settings store writes through the same replacement: its values file keeps its link.
TEST_F(PosixScoreFileTest, ALinkedSettingsFileIsWrittenThrough)
{
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("XDG_CONFIG_HOME", PathOf("config").c_str(), 1);
    const std::string keyFolder = PathOf("config/Software/Quillmoor/Shardfall");
    fs::create_directories(keyFolder);
    m_dir.Write("dotfiles/values.txt", "PXSettings 1\n");
    fs::create_symlink(PathOf("dotfiles/values.txt"), keyFolder + "/values.txt");
    {
        PXPosixSettingsManager settings("Quillmoor", "Shardfall");
        ASSERT_EQ(settings.OpenGameKey(), 1);
        EXPECT_EQ(settings.SetInt("Full Screen", 1), 1);
        settings.CloseKey();
    }
    if (previous != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(fs::is_symlink(keyFolder + "/values.txt"));
    EXPECT_NE(m_dir.Read("dotfiles/values.txt").find("Full Screen\t1"), std::string::npos);
}

}  // namespace
