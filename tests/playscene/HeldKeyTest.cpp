// Held keys in play, through the game object as the platform queues them: a toggle acts once
// however long its key is held, a letter bound to a move lets go on its release, and a stall
// of the frames pauses a running game as a focus loss does.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/PXInputMap.h"
#include "tests/playscene/PlaySceneFixture.h"

namespace playscene {
namespace {

class HeldKeyTest : public GameDrivenTest {
protected:
    void TearDown() override
    {
        g_inputMap.RestoreDefaults();
        GameDrivenTest::TearDown();
    }

    // The press of `key`, then `repeats` auto-repeats of it, in one 10 ms frame.
    void Hold(int32_t key, int repeats)
    {
        std::vector<PXEvent> events{{EventKeyDown, key}};
        events.insert(events.end(), static_cast<size_t>(repeats), PXEvent{EventKeyRepeat, key});
        for (const PXEvent& e : events) {
            queue.Push(e);
        }
        game.RunFrame(queue, 10.0f);
    }
};

TEST_F(HeldKeyTest, TogglesActOncePerPressHoweverLongTheKeyIsHeld)
{
    struct Case {
        const char* what;
        int32_t key;
        std::function<bool(SFEntityMainGameScene&)> toggledOnce;
    };
    const Case cases[] = {
        {"P pauses", 'p', [](SFEntityMainGameScene& play) { return play.IsPaused(); }},
        {"S mutes", 's', [](SFEntityMainGameScene& play) { return !play.IsSoundOn(); }},
        {"C swaps the controls", 'c',
         [this](SFEntityMainGameScene&) { return game.GetSwapControls() == 1; }},
        {"Escape asks once and the question stays", KeyEscape,
         [](SFEntityMainGameScene& play) { return play.GetDialogCount() == 1; }},
        {"F7 switches the screen once", KeyF7,
         [this](SFEntityMainGameScene& play) {
             return !screen.IsFullScreen() && game.GetFullScreen() == 0 && play.IsPaused();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SFEntityMainGameScene* play = Enter();
        ASSERT_NE(play, nullptr);
        ASSERT_FALSE(play->IsPaused());
        ASSERT_TRUE(screen.IsFullScreen());
        // Odd and even counts of repeats: either would undo a toggle that repeats.
        Hold(c.key, 3);
        EXPECT_TRUE(c.toggledOnce(*play));
        Hold(c.key, 0);  // once more: a new press of every toggle but Escape undoes it
        if (c.key != KeyEscape) {
            EXPECT_FALSE(c.toggledOnce(*play));
        }
        // Back to the start for the next case.
        game.SetSwapControls(0);
        if (!play->IsSoundOn()) {
            Frame({{EventKeyDown, 's'}}, 10.0f);
        }
        if (!screen.IsFullScreen()) {
            game.ToggleFullScreen();
        }
    }
}

TEST_F(HeldKeyTest, AHeldKeyRepeatsTheTurnAndKeepsAHeldMoveButIsNoNewPress)
{
    SFEntityMainGameScene* play = Enter();
    ASSERT_NE(play, nullptr);
    const uint8_t rotation = play->Field().Current().rotation;
    Hold(' ', 2);
    EXPECT_EQ(play->Field().Current().rotation, (rotation + 3) % 6);  // the press and two repeats
    Hold(KeyArrowLeft, 4);
    EXPECT_TRUE(play->IsLeftHeld());
    Frame({{EventKeyUp, KeyArrowLeft}}, 10.0f);
    EXPECT_FALSE(play->IsLeftHeld());

    // Paused, a held key does not start the game again: only a new press does.
    Frame({{EventKeyDown, 'p'}}, 10.0f);
    Frame({{EventKeyRepeat, 'x'}, {EventKeyRepeat, ' '}}, 10.0f);
    EXPECT_TRUE(play->IsPaused());
    Frame({{EventKeyDown, 'x'}}, 10.0f);
    EXPECT_FALSE(play->IsPaused());
}

// The key-up of a character key lets go of the move it is bound to, in either case.
TEST_F(HeldKeyTest, ALetterBoundToAMoveStepsOncePerTap)
{
    ASSERT_TRUE(g_inputMap.BindKey(PXInputContext::Play, PXInputAction::MoveLeft, 0, 'a'));
    SFEntityMainGameScene* play = Enter();
    ASSERT_NE(play, nullptr);
    Frame({{EventKeyDown, 'a'}, {EventKeyUp, 'a'}}, 10.0f);
    Frame({{EventKeyDown, 'A'}}, 10.0f);
    Frame({{EventKeyUp, 'A'}}, 10.0f);
    // Longer than a fall interval: the piece may fall, but it steps no further.
    for (int i = 0; i < 8; ++i) {
        Frame({}, 100.0f);
    }
    EXPECT_FALSE(play->IsLeftHeld());
    EXPECT_EQ(play->Field().Current().x, 6);
}

TEST_F(HeldKeyTest, AStallPausesARunningGameAndLetsGoOfHeldMoves)
{
    SFEntityMainGameScene* play = Enter();
    ASSERT_NE(play, nullptr);
    Frame({{EventKeyDown, KeyArrowLeft}}, 10.0f);
    ASSERT_TRUE(play->IsLeftHeld());
    Frame({{EventStall, 40000}}, 50.0f);
    EXPECT_TRUE(play->IsPaused());
    EXPECT_EQ(play->GetStatus1(), "Game Paused");
    EXPECT_FALSE(play->IsLeftHeld());
    EXPECT_FALSE(play->IsGameOver());

    // A game still waiting for its first key keeps its invitation.
    game.ChangeScene("SFGameScene", "maingame", 0);
    for (int i = 0; i < 14; ++i) {
        Frame({}, 100.0f);
    }
    auto* fresh = dynamic_cast<SFEntityMainGameScene*>(game.GetScene());
    ASSERT_NE(fresh, nullptr);
    Frame({{EventStall, 2000}}, 50.0f);
    EXPECT_EQ(fresh->GetStatus1(), "Click Mouse or");
    EXPECT_EQ(fresh->GetStatus2(), "Press Any Key");
}

}  // namespace
}  // namespace playscene
