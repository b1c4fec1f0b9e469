// The application shell against a scripted platform: what it builds and publishes in which
// order, how its loop measures frames and waits, what window actions do, the report of the
// first frame, and a host that steps the frames itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/graphics/PXMemoryScreen2D.h"
#include "engine/shell/PXApplication.h"
#include "tests/spine/SpineFixture.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/HostFileManager.h"
#include "tests/support/TempDir.h"

namespace {

// "name:published globals" lines: which of game, screen, files, resources, sound, settings
// were published (1) or cleared (0) when each object was made, started or destroyed.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> steps;
    return steps;
}

std::string Published()
{
    std::string flags;
    for (const void* global : {static_cast<const void*>(g_game), static_cast<const void*>(g_screen),
                               static_cast<const void*>(g_fileSystem), static_cast<const void*>(g_resources),
                               static_cast<const void*>(g_soundManager), static_cast<const void*>(g_settings)}) {
        flags += global != nullptr ? '1' : '0';
    }
    return flags;
}

void Step(const std::string& name)
{
    Steps().push_back(name + ":" + Published());
}

// A clock that stands still until the platform's waits move it.
class ScriptClock : public PXClock {
public:
    uint32_t Milliseconds() override { return now; }
    uint64_t CounterFrequency() override { return 0; }
    uint64_t Counter() override { return 0; }
    uint32_t now = 1000;
};

// What the game saw, kept past the game's destruction at the end of the run.
struct GameRecord {
    std::vector<float> lengths;   // every frame's length, in milliseconds
    std::vector<int32_t> stalls;  // every stall, in milliseconds
    int frames = 0;
    int quitInFrame = 0;  // when not 0, the game quits in this frame (1 is the first)
    bool quitAtEnd = false;
};

// Records each frame's length, the stalls it pops and whether it was asked to quit.
class TickGame : public PXGame {
public:
    explicit TickGame(GameRecord& record) : m_record(record) {}
    ~TickGame() override
    {
        m_record.quitAtEnd = IsQuitRequested();
        Step("~game");
    }
    int Initialise() override { return 1; }
    void RunFrame(PXEventQueue& queue, float frameMs) override
    {
        m_record.lengths.push_back(frameMs);
        PXEvent event;
        while (queue.Pop(event)) {
            if (event.type == EventStall) {
                m_record.stalls.push_back(event.value);
            }
        }
        if (++m_record.frames == m_record.quitInFrame) {
            RequestQuit();
        }
    }
    void Shutdown() override
    {
        Step("shutdown");
        PXGame::Shutdown();
    }
    void ChangeScene(const std::string&, const std::string&, int) override {}

private:
    GameRecord& m_record;
};

class CountingScreen : public PXMemoryScreen2D {
public:
    explicit CountingScreen(PXGame* owner) : PXMemoryScreen2D(owner) {}
    ~CountingScreen() override { Step("~screen"); }
    uint32_t Clear() override
    {
        ++clears;
        return PXMemoryScreen2D::Clear();
    }
    uint32_t Destroy() override
    {
        ++destroys;
        return PXMemoryScreen2D::Destroy();
    }
    int clears = 0;
    int destroys = 0;
};

class StepSoundManager : public MusicRecordingSoundManager {
public:
    ~StepSoundManager() override { Step("~sound"); }
};

// Its data folders lie in a temporary folder the test removes.
class StepSettingsManager : public FakeSettingsManager {
public:
    explicit StepSettingsManager(const std::string& folder) : FakeSettingsManager(folder) {}
    ~StepSettingsManager() override { Step("~settings"); }
};

// One wait of the loop: how long it lasts on the clock, the window action it delivers, and
// whether the operating system then asks the process to end.
struct Wait {
    uint32_t lastsMs;
    PXWindowAction action;
    bool processEnds;
};

class ScriptPlatform : public PXApplicationPlatform {
public:
    std::unique_ptr<PXGame> CreateGame() override
    {
        Step("game");
        auto made = std::make_unique<TickGame>(record);
        game = made.get();
        return made;
    }
    std::unique_ptr<PXWindowScreen2D> CreateScreen(PXGame& owner) override
    {
        Step("screen");
        auto made = std::make_unique<CountingScreen>(&owner);
        screen = made.get();
        return made;
    }
    std::unique_ptr<PXFileManager> CreateFileManager() override
    {
        Step("files");
        return MakeHostFileManager();
    }
    std::unique_ptr<PXSoundManager> CreateSoundManager() override
    {
        Step("sound");
        return std::make_unique<StepSoundManager>();
    }
    std::unique_ptr<PXSettingsManager> CreateSettingsManager() override
    {
        Step("settings");
        return std::make_unique<StepSettingsManager>(folder.Folder());
    }
    int Start(PXEventQueue&) override
    {
        Step("start");
        return startCode;
    }
    void Stopped() override { Step("stopped"); }
    PXClock& Clock() override { return clock; }
    bool WaitForEvents(int timeoutMs, PXEventQueue&, PXApplication& application) override
    {
        timeouts.push_back(timeoutMs);
        if (next >= waits.size()) {
            // The script ran out: the window is closed.
            application.HandleWindowAction(PXWindowAction::Close);
            return true;
        }
        const Wait& wait = waits[next++];
        clock.now += wait.lastsMs;
        const int framesBefore = record.frames;
        application.HandleWindowAction(wait.action);
        framesInWaits += record.frames - framesBefore;
        clearsAfterWait = screen->clears;
        destroysAfterWait = screen->destroys;
        quitAfterWait = game->IsQuitRequested();
        return !wait.processEnds;
    }
    double MillisecondsSinceProcessStart() override { return 123.4; }
    double ProcessorMilliseconds() override { return 67.8; }

    TempDir folder;
    ScriptClock clock;
    std::vector<Wait> waits;
    size_t next = 0;
    std::vector<int> timeouts;
    int startCode = 0;
    int clearsAfterWait = -1;
    int destroysAfterWait = -1;
    bool quitAfterWait = false;
    int framesInWaits = 0;
    GameRecord record;
    // Valid only while the shell runs.
    TickGame* game = nullptr;
    CountingScreen* screen = nullptr;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Steps().clear(); }

    int Run(bool exitAfterFirstFrame = false, FILE* report = stdout)
    {
        PXApplication application(platform);
        application.SetExitAfterFirstFrame(exitAfterFirstFrame, report);
        return application.Run(".");
    }

    ScriptPlatform platform;
};

TEST_F(ApplicationTest, BuildsAndPublishesInOrderThenDestroysInReverse)
{
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> expected = {
        "game:000000",      "screen:000000",    "sound:000000",   "settings:000000",
        "files:110100",     "start:111111",     "shutdown:111111", "stopped:111111",
        "~settings:111110", "~sound:111100",    "~screen:100000", "~game:000000",
    };
    EXPECT_EQ(Steps(), expected);
}

TEST_F(ApplicationTest, FailedStartSkipsTheLoopAndTheShutdown)
{
    platform.startCode = 3;
    EXPECT_EQ(Run(), 3);
    EXPECT_TRUE(platform.timeouts.empty());
    const std::vector<std::string> expected = {
        "game:000000",      "screen:000000", "sound:000000",  "settings:000000", "files:110100", "start:111111",
        "stopped:111111",   "~settings:111110", "~sound:111100", "~screen:100000", "~game:000000",
    };
    EXPECT_EQ(Steps(), expected);
}

TEST_F(ApplicationTest, FramesCarryTheirMeasuredLengthAndWaitsEndAtTheDeadline)
{
    // The first frame at once; 4 ms, then 7 more: the second is due after 11 ms; then 10 ms
    // at once, then 3 + 12.
    platform.waits = {{4, PXWindowAction::None, false},
                      {7, PXWindowAction::None, false},
                      {10, PXWindowAction::None, false},
                      {3, PXWindowAction::None, false},
                      {12, PXWindowAction::None, true}};
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(platform.timeouts, (std::vector<int>{10, 6, 10, 10, 7}));
    // The first frame has no length; the last wait ended the process.
    EXPECT_EQ(platform.record.lengths, (std::vector<float>{0, 11, 10}));
    EXPECT_EQ(platform.record.frames, 3);
}

// A stopped process, a sleeping machine or a window held by the system is never played at
// once: the frame after the gap is told of a few frames at most, and a gap over a second is
// a stall the game hears of.
TEST_F(ApplicationTest, LongGapsAreCutToAFewFramesAndAStallIsAnnounced)
{
    platform.waits = {{50, PXWindowAction::None, false},    // at the cap: kept
                      {51, PXWindowAction::None, false},    // cut
                      {1000, PXWindowAction::None, false},  // cut, not yet a stall
                      {1001, PXWindowAction::None, false},  // a stall
                      {40000, PXWindowAction::None, false},
                      {10, PXWindowAction::None, true}};
    // About 35 days: past what a signed 32-bit count of milliseconds holds.
    platform.waits.insert(platform.waits.begin() + 5, Wait{3000000000u, PXWindowAction::None, false});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(platform.record.lengths, (std::vector<float>{0, 50, 50, 50, 50, 50, 50}));
    EXPECT_EQ(platform.record.stalls, (std::vector<int32_t>{1001, 40000, INT32_MAX}));
}

// While the window holds the loop (a title bar dragged on Windows) it asks for frames; they
// run when due, as the loop's own would.
TEST_F(ApplicationTest, FramesAskedForByTheWindowRunWhenDue)
{
    // 4 ms: not due; 4 + 8: due in the wait; then 20 ms: due in the next wait.
    platform.waits = {{4, PXWindowAction::Frame, false},
                      {8, PXWindowAction::Frame, false},
                      {20, PXWindowAction::Frame, false},
                      {10, PXWindowAction::None, true}};
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(platform.framesInWaits, 2);
    // The process ended with the last wait, before its frame.
    EXPECT_EQ(platform.record.lengths, (std::vector<float>{0, 12, 20}));
}

TEST_F(ApplicationTest, WindowActionsAreCarriedOutAlike)
{
    struct Case {
        PXWindowAction action;
        int clears;
        int destroys;
        bool quits;
    };
    const Case cases[] = {
        {PXWindowAction::None, 0, 0, false},
        {PXWindowAction::Repaint, 1, 0, false},
        {PXWindowAction::Resized, 1, 0, false},
        {PXWindowAction::Close, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        ScriptPlatform script;
        // The action, then the operating system ends the process so nothing else happens.
        script.waits = {{1, c.action, true}};
        PXApplication application(script);
        ASSERT_EQ(application.Run("."), 0);
        EXPECT_EQ(script.clearsAfterWait, c.clears);
        EXPECT_EQ(script.destroysAfterWait, c.destroys);
        EXPECT_EQ(script.quitAfterWait, c.quits);
        // Only the first frame, which runs before any wait.
        EXPECT_EQ(script.record.frames, 1);
    }
}

TEST_F(ApplicationTest, CloseEndsTheLoopAfterTheFrameInProgress)
{
    platform.waits = {{10, PXWindowAction::None, false}, {2, PXWindowAction::Close, false}};
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(platform.timeouts.size(), 2u);
    EXPECT_EQ(platform.record.frames, 2);
}

TEST_F(ApplicationTest, FirstFrameIsReportedOnceThenTheGameQuits)
{
    platform.waits = {{10, PXWindowAction::None, false}, {10, PXWindowAction::None, false}};
    FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(Run(true, report), 0);
    std::rewind(report);
    char text[128] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, report);
    std::fclose(report);
    EXPECT_EQ(std::string(text, length), "startup_ms 123.4 cpu_ms 67.8\n");
    // No wait before the reported frame, none after it: the game quit at once.
    EXPECT_EQ(platform.record.frames, 1);
    EXPECT_EQ(platform.timeouts.size(), 0u);
    EXPECT_TRUE(platform.record.quitAtEnd);
}

TEST_F(ApplicationTest, WithoutTheReportTheGameRunsOn)
{
    platform.waits = {{10, PXWindowAction::None, false}, {10, PXWindowAction::None, false}};
    FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(Run(false, report), 0);
    EXPECT_EQ(std::ftell(report), 0L);
    std::fclose(report);
    EXPECT_EQ(platform.record.frames, 3);
}

// A host that calls in once per frame with its own times: a frame runs exactly when one is
// due, with the time since the last one began, and the answer says whether to go on and how
// long until the next.
TEST_F(ApplicationTest, AHostSteppingTheFramesGetsThemWhenDue)
{
    constexpr float NoFrame = -1.0f;
    struct Call {
        double nowMs;
        PXWindowAction before;  // what the window did since the last call
        float frameMs;          // the length of the frame this call ran, or NoFrame
        bool running;
        double untilNextFrameMs;  // checked while running
    };
    const PXWindowAction none = PXWindowAction::None;
    struct Case {
        const char* what;
        int startCode;
        int quitInFrame;
        std::vector<Call> calls;
        std::vector<int32_t> stalls;
    };
    const Case cases[] = {
        {"the first frame at once, with no length",
         0, 0, {{5000, none, 0, true, 10}, {5000, none, NoFrame, true, 10}}, {}},
        {"a step before the period runs nothing",
         0, 0,
         {{0, none, 0, true, 10}, {4, none, NoFrame, true, 6}, {9.5, none, NoFrame, true, 0.5},
          {10, none, 10, true, 10}, {25, none, 15, true, 10}},
         {}},
        {"a long gap is cut to a few frames, and past a second it is a stall too",
         0, 0,
         {{0, none, 0, true, 10}, {60, none, 50, true, 10}, {1060, none, 50, true, 10},
          {3061, none, 50, true, 10}, {3071, none, 10, true, 10}},
         {2001}},
        {"a quit in a frame ends the stepping with that frame",
         0, 2, {{0, none, 0, true, 10}, {10, none, 10, false, 0}, {30, none, NoFrame, false, 0}}, {}},
        {"a closed window ends the stepping before the next frame",
         0, 0, {{0, none, 0, true, 10}, {20, PXWindowAction::Close, NoFrame, false, 0}}, {}},
        {"a failed start runs no frame", 3, 0, {{0, none, NoFrame, false, 0}, {100, none, NoFrame, false, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Steps().clear();
        ScriptPlatform script;
        script.startCode = c.startCode;
        script.record.quitInFrame = c.quitInFrame;
        PXApplication application(script);
        ASSERT_EQ(application.Begin("."), c.startCode);
        for (const Call& call : c.calls) {
            SCOPED_TRACE(call.nowMs);
            application.HandleWindowAction(call.before);
            const size_t framesBefore = script.record.lengths.size();
            const PXApplication::StepResult step = application.Step(call.nowMs);
            if (call.frameMs == NoFrame) {
                EXPECT_EQ(script.record.lengths.size(), framesBefore);
            } else {
                ASSERT_EQ(script.record.lengths.size(), framesBefore + 1);
                EXPECT_EQ(script.record.lengths.back(), call.frameMs);
            }
            EXPECT_EQ(step.running, call.running);
            if (call.running) {
                EXPECT_DOUBLE_EQ(step.untilNextFrameMs, call.untilNextFrameMs);
            }
        }
        EXPECT_EQ(script.record.stalls, c.stalls);
        EXPECT_EQ(application.End(), c.startCode);
        // Shut down only when it started, and nothing is left published.
        const bool shutDown = std::find(Steps().begin(), Steps().end(), "shutdown:111111") != Steps().end();
        EXPECT_EQ(shutDown, c.startCode == 0);
        EXPECT_EQ(Published(), "000000");
        EXPECT_TRUE(script.timeouts.empty()) << "the host waits, not the platform";
    }
}

// A host that lets go of the application without End still gets the shutdown and the
// destruction in reverse, and a second Begin does not build a second game.
TEST_F(ApplicationTest, ABegunRunEndsWhenTheApplicationGoes)
{
    {
        PXApplication application(platform);
        ASSERT_EQ(application.Begin("."), 0);
        EXPECT_EQ(application.Begin("."), 1);
        EXPECT_TRUE(application.Step(0).running);
    }
    const std::vector<std::string> expected = {
        "game:000000",      "screen:000000",    "sound:000000",   "settings:000000",
        "files:110100",     "start:111111",     "shutdown:111111", "stopped:111111",
        "~settings:111110", "~sound:111100",    "~screen:100000", "~game:000000",
    };
    EXPECT_EQ(Steps(), expected);
    EXPECT_EQ(platform.record.frames, 1);
}

}  // namespace
