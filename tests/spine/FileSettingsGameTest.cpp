// The game over the file-backed settings store: what a quit writes beside another running
// copy of the game, and what that costs in file writes.
#include <gtest/gtest.h>

#include <string>

#include "game/SFOptions.h"
#include "platform/posix/PXPosixSettingsManager.h"
#include "tests/spine/SpineFixture.h"
#include "tests/support/ScopedEnv.h"

namespace {

class FileSettingsGameTest : public SpineTest {
protected:
    void SetUp() override
    {
        SpineTest::SetUp();
        Write("mainmenu.ent", "class = SFMainMenuScene\ntype = mainmenu\n");
        g_inputMap.RestoreDefaults();
    }
    void TearDown() override
    {
        g_inputMap.RestoreDefaults();
        SpineTest::TearDown();
    }
    void Start()
    {
        g_game = &game;
        ASSERT_EQ(game.Initialise(), 1);
    }
    void Frame()
    {
        game.RunFrame(queue, 16.0f);
    }

    TestGame game;
    PXEventQueue queue;
};

TEST_F(FileSettingsGameTest, AQuitKeepsWhatAnotherCopyChangedMeanwhile)
{
    // Both copies on one file store, as two running games of one player.
    TempDir home;
    const ScopedEnv config("XDG_CONFIG_HOME", (home.Folder() + "config").c_str());
    const ScopedEnv data("XDG_DATA_HOME", (home.Folder() + "data").c_str());
    PXPosixSettingsManager file("Quillmoor", "Shardfall");
    PXPosixSettingsManager other("Quillmoor", "Shardfall");
    other.OpenGameKey();
    other.SetInt("Effects Volume", 70);
    other.SetInt("Swap Controls", 0);
    g_settings = &file;
    Start();
    game.Options().musicVolume = 40;
    game.ApplyOptions();
    Frame();
    // The other copy changes other values after this one started, and the player edits the
    // file by hand.
    other.OpenGameKey();
    other.SetInt("Effects Volume", 20);
    other.SetInt("Swap Controls", 1);
    other.SetString("Keys Drop", "100,0,0");
    game.Options().keyRepeatDelay = 60;
    game.Shutdown();
    g_game = nullptr;

    int32_t number = -1;
    std::string text;
    other.OpenGameKey();
    EXPECT_EQ(other.GetInt("Music Volume", number), 1);
    EXPECT_EQ(number, 40);
    EXPECT_EQ(other.GetInt("Key Repeat Delay", number), 1);
    EXPECT_EQ(number, 60);
    EXPECT_EQ(other.GetInt("Effects Volume", number), 1);
    EXPECT_EQ(number, 20);
    EXPECT_EQ(other.GetInt("Swap Controls", number), 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(other.GetString("Keys Drop", text), 1);
    EXPECT_EQ(text, "100,0,0");
    EXPECT_EQ(file.GetFilesWritten(), 2u) << "one file write per frame that changed something";
    g_settings = &settings;
}

}  // namespace
