// The game reads "Scores.sfs" from the shared data folder at start and writes the table back
// there at shut-down.
#include <gtest/gtest.h>

#include "engine/scores/PXHighScore.h"
#include "game/SFHighScore.h"
#include "tests/spine/SpineFixture.h"

namespace {

// Fixture: the global table is emptied before SpineTest's own teardown runs.
class ScoreFileTest : public SpineTest {
protected:
    void TearDown() override
    {
        g_highScores.RemoveAll();
        SpineTest::TearDown();
    }
};

// "Kept" is written to the file before the game starts, so Initialise must load it. "New" is added
// afterwards, so Shutdown must save it. On reading back, 900 ranks above 700.
TEST_F(ScoreFileTest, StartLoadsAndShutDownSavesTheTable)
{
    const std::string path = dir.Folder() + "Scores.sfs";
    g_highScores.RemoveAll();
    g_highScores.InsertEntry(SFHighScore(700, 6, 2, "Kept"), false);
    ASSERT_EQ(1, g_highScores.SaveFile(path));
    // The table is emptied again so the single entry found after Initialise can only have come
    // from the file.
    g_highScores.RemoveAll();

    TestGame game;
    g_game = &game;
    ASSERT_EQ(1, game.Initialise());
    ASSERT_EQ(1, g_highScores.Count());
    auto* kept = dynamic_cast<SFHighScore*>(g_highScores.EntryAt(0));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ("Kept", kept->name);
    EXPECT_EQ(6u, kept->level);
    EXPECT_EQ(2u, kept->mode);

    g_highScores.InsertEntry(SFHighScore(900, 8, 3, "New"), true);
    game.Shutdown();
    g_game = nullptr;

    PXHighScoreTable reread;
    SFHighScore scratch;
    reread.LoadFile(path, scratch);
    ASSERT_EQ(2, reread.Count());
    EXPECT_EQ("New", reread.EntryAt(0)->name);
    EXPECT_EQ("Kept", reread.EntryAt(1)->name);
}

}  // namespace
