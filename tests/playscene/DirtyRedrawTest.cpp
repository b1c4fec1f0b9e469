// The play scene draws only what changed: over seeded games of the built-in player, with a
// pause, the quit question, a level banner, the hint shimmer, explosions, the turn score,
// the buttons' hover faces, the landing place (one game) and the mouse wandering over the
// field, every frame drawn through the dirty list equals a full redraw of the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/PXEvent.h"
#include "engine/base/PXRandom.h"
#include "game/SFAutoPlayer.h"
#include "game/SFEntityMainGameScene.h"
#include "game/SFOptions.h"
#include "tests/support/SceneHarness.h"

namespace {

using sceneharness::FrameMs;
using sceneharness::SceneHarness;

// A digest of the frame buffer's pixels (FNV-1a over the rows).
uint64_t FrameDigest(PXMemoryScreen2D& screen)
{
    PXSurfaceDesc s;
    if (screen.LockScreen(&s) != 1)
        return 0;
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t y = 0; y < s.height; ++y) {
        const uint8_t* row = s.pixels + static_cast<size_t>(y) * s.pitch;
        for (uint32_t i = 0; i < s.width * 2; ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }
    screen.UnlockScreen();
    return hash;
}

// What the runs went through, so that a quiet run cannot pass for a covered one.
struct Seen {
    bool banner = false, hint = false, explosion = false, dialog = false, paused = false, turnScore = false;
};

// Scripted moments of a run, by frame number.
void Script(SFEntityMainGameScene& scene, int frame)
{
    auto press = [&](int key) {
        scene.OnKeyDown(key);
        scene.OnKeyUp(key);
    };
    // The mouse crosses the field and the info strip now and then, over the buttons too.
    if (frame % 7 == 0) {
        g_mouseX = (frame * 13) % 640;
        g_mouseY = 380 + (frame / 7) % 100;
    }
    switch (frame) {
    case 300:
    case 420:
        press('p');  // pause, then play on
        break;
    case 600:
        press(KeyEscape);  // the quit question ...
        break;
    case 700:
        press(KeyEscape);  // ... answered no
        break;
    case 900:
        // A level reached: the banner scrolls the new level's look in.
        scene.Field().SetLevel(scene.Field().Level() + 1);
        scene.LevelUp(scene.Field().Level());
        break;
    default:
        break;
    }
}

struct Game {
    uint32_t seed;
    int32_t difficulty;
    int frames;
    bool landingPlace;  // the options show where the piece would land
};

// Plays one seeded game, drawing each frame through the dirty list as the game does, or
// after marking the whole frame dirty; the digest of every frame's picture. A button's
// Draw lets go of its hover until the next Update, so the two ways cannot share a frame:
// the same game is played twice.
std::vector<uint64_t> Play(const Game& run, bool wholeFrames, Seen* seen)
{
    std::vector<uint64_t> digests;
    g_difficulty = run.difficulty;
    const std::string data = SF_BINARY_DIR "/game-loose/";
    SceneHarness harness(data);
    harness.Game().Options().Number(*SFOptions::FindRow("Show Landing Place")) = run.landingPlace ? 1 : 0;
    // After the game object, which seeds the generator from the clock.
    GlobalRandom().Seed(run.seed);
    auto* scene = dynamic_cast<SFEntityMainGameScene*>(harness.Open("SFGameScene", "maingame"));
    EXPECT_NE(scene, nullptr) << "no play scene in " << data << " (build the assets target first)";
    if (scene == nullptr)
        return digests;
    PXMemoryScreen2D& screen = harness.Screen();
    scene->OnKeyDown('x');
    scene->OnKeyUp('x');
    SFAutoPlayer player;
    for (int frame = 0; frame < run.frames && !scene->IsGameOver(); ++frame) {
        Script(*scene, frame);
        if (!scene->IsPaused() && scene->GetDialogCount() == 0)
            player.Act(scene->Field(), FrameMs);
        harness.Update();
        if (wholeFrames)
            screen.InvalidateRect({0, 640, 0, 480}, false);
        scene->Draw();
        screen.Present();
        digests.push_back(FrameDigest(screen));
        seen->banner = seen->banner || scene->GetBannerOffset() < 480;
        seen->hint = seen->hint || scene->IsHintActive();
        seen->explosion = seen->explosion || !scene->GetExplosions().empty();
        seen->dialog = seen->dialog || scene->GetDialogCount() > 0;
        seen->paused = seen->paused || (scene->IsPaused() && frame > 0);
        seen->turnScore = seen->turnScore || scene->Field().TurnActive();
    }
    g_difficulty = 1;
    return digests;
}

TEST(PlaySceneRedraw, DrawingOnlyWhatChangedEqualsAFullRedrawFrameByFrame)
{
    const Game runs[] = {{1, 0, 2500, false}, {2, 1, 1500, false}, {3, 2, 1500, false}, {4, 1, 1500, true}};
    Seen seen, ignored;
    for (const Game& run : runs) {
        SCOPED_TRACE("seed " + std::to_string(run.seed) + " difficulty " + std::to_string(run.difficulty) +
                     (run.landingPlace ? " with the landing place" : ""));
        const std::vector<uint64_t> dirtyOnly = Play(run, false, &seen);
        const std::vector<uint64_t> whole = Play(run, true, &ignored);
        ASSERT_EQ(dirtyOnly.size(), whole.size()) << "the two plays went apart";
        ASSERT_GT(dirtyOnly.size(), 100u);
        for (size_t frame = 0; frame < dirtyOnly.size(); ++frame)
            ASSERT_EQ(dirtyOnly[frame], whole[frame]) << "the pictures differ from frame " << frame;
    }
    EXPECT_TRUE(seen.banner);
    EXPECT_TRUE(seen.hint);
    EXPECT_TRUE(seen.explosion);
    EXPECT_TRUE(seen.dialog);
    EXPECT_TRUE(seen.paused);
    EXPECT_TRUE(seen.turnScore);
}

}  // namespace
