// Folders named outside the machine's code page, as a player's user name or unpacking folder
// may be: the file manager opens and lists in them, the data-folder check finds the game
// there (also when the environment names it), data folders are made under their real names,
// and the log and the score file land in them.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXHostFiles.h"
#include "engine/base/PXLog.h"
#include "engine/files/PXFile.h"
#include "game/SFDataFolder.h"
#include "game/SFHighScore.h"
#include "platform/win32/PXWin32FileManager.h"
#include "platform/win32/PXWin32SettingsManager.h"
#include "platform/win32/PXWin32Text.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

// "Spiele Ünï" has letters of Windows-1252; "テスト" has none.
const char* const FolderNames[] = {"Spiele \xC3\x9Cn\xC3\xAF", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"};

class Win32UnicodePathTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.Path().empty());
        std::filesystem::create_directories(Real(""));
        PXSetHostFileCalls(PXWin32FileManager::HostFileCalls());
    }
    void TearDown() override { PXSetHostFileCalls(PXNarrowHostFileCalls()); }

    // The path as Windows names it, made from the UTF-8 the engine keeps.
    std::filesystem::path Real(const std::string& relative) const { return std::filesystem::u8path(folder + relative); }
    std::string ReadReal(const std::string& relative) const
    {
        std::ifstream in(Real(relative), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TempDir dir;
    const std::string folder = dir.Folder() + GetParam() + "\\";
};

TEST_P(Win32UnicodePathTest, TheFileManagerOpensListsAndWritesThere)
{
    std::ofstream(Real("Shardfall.pxa"), std::ios::binary) << "PXA";
    EXPECT_TRUE(SFHoldsGameData(folder));

    PXWin32FileManager manager;
    manager.SetRoot(folder);
    PXFile* file = manager.Open("shardfall.PXA", 5);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 3u);
    EXPECT_EQ(manager.Close(file), 1);
    std::vector<std::string> listed;
    manager.ListFiles("*.pxa", "", false, listed);
    EXPECT_EQ(listed, std::vector<std::string>{"Shardfall.pxa"});

    file = manager.Open("new.txt", 6);
    ASSERT_NE(file, nullptr);
    file->WriteUInt32(0x74786574u);
    manager.Close(file);
    EXPECT_EQ(ReadReal("new.txt"), "text");
}

TEST_P(Win32UnicodePathTest, DataFoldersAreMadeUnderTheirRealNames)
{
    EXPECT_TRUE(PXWin32SettingsManager::CreateFolders(folder + "Quillmoor/Shardfall/"));
    EXPECT_TRUE(std::filesystem::is_directory(Real("Quillmoor/Shardfall")));
}

TEST_P(Win32UnicodePathTest, TheLogAndTheScoreFileLandThere)
{
    FakeSettingsManager settings(folder);
    g_settings = &settings;
    Log("first line\n");
    g_settings = nullptr;
    EXPECT_EQ(ReadReal("log.txt"), "first line\n");

    // Saved twice: the second replaces the first through the temporary file.
    for (uint32_t points : {100u, 200u}) {
        PXHighScoreTable table;
        table.InsertEntry(SFHighScore(points, 3, 1, "AB"), false);
        ASSERT_EQ(table.SaveFile(folder + "Scores.sfs"), 1) << points;
    }
    EXPECT_FALSE(std::filesystem::exists(Real("Scores.sfs.tmp")));
    PXHighScoreTable loaded;
    SFHighScore scratch;
    loaded.LoadFile(folder + "Scores.sfs", scratch);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.First()->score, 200u);
}

TEST_P(Win32UnicodePathTest, TheDataFolderMayBeNamedByTheEnvironment)
{
    std::ofstream(Real("Shardfall.pxa"), std::ios::binary) << "PXA";
    SetEnvironmentVariableW(L"SF_TEST_DATA", PXWin32Wide(folder).c_str());
    const std::string named = PXWin32Environment("SF_TEST_DATA");
    SetEnvironmentVariableW(L"SF_TEST_DATA", nullptr);
    EXPECT_EQ(named, folder);
    std::string problem;
    EXPECT_FALSE(SFLocateGameData("", "", "", "", problem, &named).empty()) << problem;
    EXPECT_EQ(PXWin32Environment("SF_TEST_DATA"), "");
}

INSTANTIATE_TEST_SUITE_P(Folders, Win32UnicodePathTest, ::testing::ValuesIn(FolderNames));

}  // namespace
