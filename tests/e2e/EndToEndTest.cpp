// Runs the end-to-end scenario scripts against the built game; a script that finds its X
// tools missing exits 77 and the test is skipped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

int RunScript(const std::string& name, const std::string& arguments)
{
    const std::string command =
        "bash '" SF_SOURCE_DIR "/tests/e2e/" + name + "' '" SF_BINARY_DIR "/game' " + arguments + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Passes when the script passes, is skipped when it says its tools are missing.
void ExpectScriptPasses(const std::string& name, const std::string& arguments = "")
{
    const int code = RunScript(name, arguments);
    if (code == 77) {
        GTEST_SKIP() << name << ": Xvfb, openbox, xdotool, x11-utils, ImageMagick or cmake not installed";
    }
    EXPECT_EQ(code, 0) << name;
}

}  // namespace

TEST(EndToEnd, WindowModesAndOrderlyShutdown) { ExpectScriptPasses("window_modes.sh"); }

TEST(EndToEnd, PlayerGoesThroughEveryScreenLosesAGameAndKeepsTheScore) { ExpectScriptPasses("playthrough.sh"); }

TEST(EndToEnd, DamagedScoreFileIsKeptAsideAndItsEntriesStay) { ExpectScriptPasses("damaged_scores.sh"); }

TEST(EndToEnd, ClosingAtTheGameOverBoxKeepsTheResult) { ExpectScriptPasses("close_at_game_over.sh"); }

TEST(EndToEnd, NameWithAnAccentedLetterIsTypedShownAndKept) { ExpectScriptPasses("accented_name.sh"); }

TEST(EndToEnd, KeyboardAloneReachesEveryScreenAndQuits) { ExpectScriptPasses("keyboard_only.sh"); }

TEST(EndToEnd, FocusLossAfterFullScreenSwitchesPausesTheGame) { ExpectScriptPasses("focus_after_fullscreen.sh"); }

TEST(EndToEnd, ATappedLetterMovesOneColumnAndAStoppedGameIsPausedNotLost) { ExpectScriptPasses("held_keys.sh"); }

TEST(EndToEnd, InstalledGameStartsFromAnywhereAndSaysWhenItsDataIsGone) { ExpectScriptPasses("install.sh"); }

// A minute of the long soak (scripts/soak runs ten): only the sanitizer build, where the game
// runs with the leak check and every address and undefined-behaviour check. A minute is too
// short for the soak's growth verdict; the leak check at exit is this test's memory verdict.
#if defined(__SANITIZE_ADDRESS__)
TEST(EndToEnd, SoakMinuteStaysClean) { ExpectScriptPasses("soak.sh", "60"); }
#endif
