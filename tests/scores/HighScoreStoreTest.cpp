// Where the scores live on disk: a damaged file kept aside and never overwritten, no write
// when nothing changed, and the per-user file that keeps the table while the shared one
// cannot be written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/scores/PXHighScoreStore.h"
#include "game/SFHighScore.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ScoreFile(std::vector<SFHighScore*> entries)
{
    PXHighScoreTable table;
    for (SFHighScore* e : entries)
        table.InsertEntry(*e, false);
    return table.SaveBytes();
}

std::vector<std::string> Names(const PXHighScoreTable& table)
{
    std::vector<std::string> names;
    for (const PXHighScore* e = table.First(); e; e = e->nextEntry.get())
        names.push_back(e->name);
    return names;
}

class HighScoreStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log goes to log.txt in the temporary folder.
        g_settings = &m_settings;
    }
    void TearDown() override { g_settings = nullptr; }

    std::string PathOf(const std::string& name) const { return (m_dir.Path() / name).string(); }
    std::string Shared() const { return PathOf("Scores.sfs"); }
    // The files in the folder whose names start with `prefix`.
    std::vector<std::string> FilesStarting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0)
                found.push_back(name);
        }
        return found;
    }
    std::vector<std::string> Load(PXHighScoreStore& store)
    {
        SFHighScore scratch;
        store.Load(m_table, scratch);
        return Names(m_table);
    }
    std::vector<std::string> NamesIn(const std::string& path) const
    {
        PXHighScoreTable table;
        SFHighScore scratch;
        table.LoadFile(path, scratch);
        return Names(table);
    }
    int Save(PXHighScoreStore& store)
    {
        SFHighScore scratch;
        return store.Save(m_table, scratch);
    }

    TempDir m_dir;
    FakeSettingsManager m_settings{m_dir.Folder()};
    PXHighScoreTable m_table;
    SFHighScore m_zed{500, 9, 1, "Zed"};
    SFHighScore m_amy{70, 2, 3, "Amy"};
};

TEST(HighScoreStoreName, DamagedCopyIsNamedByTheUtcTime)
{
    EXPECT_EQ(PXHighScoreStore::DamagedName("S.sfs", 0), "S.sfs.damaged-19700101-000000");
    EXPECT_EQ(PXHighScoreStore::DamagedName("S.sfs", 1765461912), "S.sfs.damaged-20251211-140512");
    EXPECT_EQ(PXHighScoreStore::DamagedName("S.sfs", 951782400 + 86399), "S.sfs.damaged-20000229-235959");
    EXPECT_EQ(PXHighScoreStore::DamagedName("S.sfs", 4102444799), "S.sfs.damaged-20991231-235959");
}

// A power cut can leave any of these: the file is kept aside byte for byte, the log names the
// copy, what can be trusted stays in the table and is written back at once.
TEST_F(HighScoreStoreTest, ADamagedFileIsKeptAsideAndWhatCanBeReadStays)
{
    const std::string whole = ScoreFile({&m_zed, &m_amy});
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"one stray byte at the end", whole + std::string(1, '\x01'), {"Zed", "Amy"}},
        {"the second entry cut short", whole.substr(0, 15 + 9), {"Zed"}},
        {"not a score file", std::string("\x7f" "ELF and other bytes"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FilesStarting("Scores.sfs"))
            fs::remove(m_dir.Path() / name);
        m_dir.Write("log.txt", "");
        m_dir.Write("Scores.sfs", c.bytes);

        PXHighScoreStore store(Shared(), Shared());
        EXPECT_EQ(Load(store), c.kept);

        const std::vector<std::string> aside = FilesStarting("Scores.sfs.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(m_dir.Read(aside[0]), c.bytes);
        const std::string log = m_dir.Read("log.txt");
        EXPECT_NE(log.find("kept as " + PathOf(aside[0])), std::string::npos) << log;
        EXPECT_EQ(fs::exists(Shared()), !c.kept.empty());
        EXPECT_EQ(NamesIn(Shared()), c.kept);
        EXPECT_FALSE(store.IsSharedRefused());
    }
}

TEST_F(HighScoreStoreTest, ASecondDamagedFileInTheSameSecondGetsItsOwnName)
{
    for (int i = 0; i < 2; ++i) {
        m_dir.Write("Scores.sfs", "broken " + std::to_string(i));
        PXHighScoreStore store(Shared(), "");
        Load(store);
    }
    EXPECT_EQ(FilesStarting("Scores.sfs.damaged-").size(), 2u);
}

// Starting and quitting without a new score leaves the file alone; a change is written.
TEST_F(HighScoreStoreTest, ASaveThatChangesNothingDoesNotWrite)
{
    m_dir.Write("Scores.sfs", ScoreFile({&m_zed, &m_amy}));
    fs::last_write_time(Shared(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    // As the file system stores it (Windows keeps 100 ns steps).
    const fs::file_time_type old = fs::last_write_time(Shared());
    PXHighScoreStore store(Shared(), "");
    Load(store);
    EXPECT_EQ(Save(store), 1);
    EXPECT_EQ(fs::last_write_time(Shared()), old);

    m_table.InsertEntry(SFHighScore(300, 4, 2, "New"), true);
    EXPECT_EQ(Save(store), 1);
    EXPECT_NE(fs::last_write_time(Shared()), old);
    EXPECT_EQ(NamesIn(Shared()), (std::vector<std::string>{"Zed", "New", "Amy"}));

    // No file and nothing to keep: none is made.
    PXHighScoreStore empty(PathOf("None.sfs"), "");
    PXHighScoreTable nothing;
    SFHighScore scratch;
    empty.Load(nothing, scratch);
    EXPECT_EQ(empty.Save(nothing, scratch), 1);
    EXPECT_FALSE(fs::exists(PathOf("None.sfs")));
}

// The shared file cannot be written (here: its folder is missing): the per-user file keeps
// the table, the next start merges it in without doubling what both hold, and the first
// save that reaches the shared file again leaves the per-user one behind.
TEST_F(HighScoreStoreTest, ThePerUserFileKeepsWhatTheSharedOneCouldNotTake)
{
    const std::string shared = PathOf("machine/Scores.sfs");
    const std::string user = PathOf("Scores.sfs");
    {
        PXHighScoreStore store(shared, user);
        Load(store);
        m_table.InsertEntry(m_zed, true);
        EXPECT_EQ(Save(store), 1);
        EXPECT_EQ(NamesIn(user), (std::vector<std::string>{"Zed"}));
        EXPECT_NE(m_dir.Read("log.txt").find("kept in " + user), std::string::npos);
    }
    fs::create_directory(PathOf("machine"));
    m_dir.Write("machine/Scores.sfs", ScoreFile({&m_zed, &m_amy}));
    {
        // Both hold Zed and Amy; the per-user file holds one more.
        SFHighScore only(90, 3, 2, "Own");
        m_dir.Write("Scores.sfs", ScoreFile({&m_zed, &only, &m_amy}));
        PXHighScoreStore store(shared, user);
        EXPECT_EQ(Load(store), (std::vector<std::string>{"Zed", "Own", "Amy"}));
        EXPECT_EQ(Save(store), 1);
        EXPECT_EQ(NamesIn(shared), (std::vector<std::string>{"Zed", "Own", "Amy"}));
        EXPECT_FALSE(fs::exists(user));
    }
}

// The pure merge: the entries of one table that another lacks, one for one.
TEST(HighScoreMerge, AddsOnlyWhatTheKnownTableLacks)
{
    PXHighScoreTable table;
    PXHighScoreTable now;
    PXHighScoreTable known;
    for (PXHighScoreTable* t : {&now, &known}) {
        t->InsertEntry(SFHighScore(70, 2, 3, "Amy"), false);
        t->InsertEntry(SFHighScore(70, 2, 3, "Amy"), false);
    }
    now.InsertEntry(SFHighScore(70, 2, 3, "Amy"), false);
    now.InsertEntry(SFHighScore(800, 7, 1, "Other"), false);
    // This table renamed what it knew; only the other copy's additions come in.
    table.InsertEntry(SFHighScore(70, 2, 3, "Bob"), true);
    EXPECT_EQ(table.AddMissing(now, known), 2);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"Other", "Bob", "Amy"}));
    EXPECT_EQ(table.IndexOfNew(), 1);
    EXPECT_EQ(table.AddMissing(table, table), 0);
}

}  // namespace
