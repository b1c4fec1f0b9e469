// Start-up failures, reported once on every channel the player may be watching.
#include "game/SFStartupReport.h"

#include "engine/base/PXLog.h"
#include "engine/graphics/PXScreen.h"
#include "game/SFCommandLine.h"
#include "game/SFGame.h"

void SFReportStartupError(const std::string& text, std::FILE* err, SFMessageBoxFunction showBox)
{
    // The log always gets the text; the stream and the message box get it only when given.
    Log(("Startup failed: " + text + "\r\n").c_str());
    if (err != nullptr) {
        std::fprintf(err, "shardfall: %s\n", text.c_str());
        std::fflush(err);
    }
    if (showBox != nullptr) {
        showBox(SFStartupErrorTitle, text);
    }
}

int SFStartGame(SFGame& game, PXScreen& screen, const SFCommandLine& line, const std::string& dataFolder,
                SFMessageBoxFunction showBox)
{
    // Set before Start, so the command line's full-screen choice is in place when Start runs.
    game.SetFullScreenOverride(line.fullScreen);
    LogF("Game data from %s", dataFolder.c_str());
    if (game.Start()) {
        return 0;
    }
    // On failure the screen is destroyed before the report, the text names the data folder, and a
    // quit is requested before SFExitStartFailed is returned.
    screen.Destroy();
    SFReportStartupError(game.GetStartError() + "\nGame data: " + dataFolder, stderr, showBox);
    game.RequestQuit();
    return SFExitStartFailed;
}
