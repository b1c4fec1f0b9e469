// The application shell both platforms run: it builds the engine objects in their fixed
// order, publishes them in the globals, runs frames when they are due (the game's frame with
// its measured length), carries out the window's actions, reports the first frame when
// asked, and shuts down in reverse. A long gap between frames is never played at once: the
// frame is told of a few frames at most, and a gap past a second is announced (EventStall)
// so a running game pauses.
//
// A desktop platform calls Run, which loops over Step and the platform's WaitForEvents. A
// host that calls in once per frame (an animation callback, a test that wants frame N)
// calls Begin once, Step with the time of each call, and End once Step answers that the
// game has ended.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/PXEvent.h"

class PXClock;
class PXFileManager;
class PXFileSystem;
class PXResourceCache;
class PXGame;
class PXInputDelay;
class PXSettingsManager;
class PXSoundManager;
class PXStopwatch;
class PXWindowScreen2D;

// What the window needs besides the engine events an OS event was translated into.
enum class PXWindowAction {
    None,
    Repaint,  // the window was exposed: clear the frame so the next frame redraws it all
    Resized,  // the window changed size: the whole picture is shown again at its new scale
    Close,    // the window was closed or the process was asked to quit
    Frame,    // the window holds the loop (a title-bar drag): run the next frame if it is due
};

class PXApplication;

// What a platform supplies to the shell. The objects it creates are owned by the shell.
class PXApplicationPlatform {
public:
    virtual ~PXApplicationPlatform() = default;

    // Construction, called in this order: game, screen, file manager (for the data folder),
    // sound, settings.
    virtual std::unique_ptr<PXGame> CreateGame() = 0;
    virtual std::unique_ptr<PXWindowScreen2D> CreateScreen(PXGame& game) = 0;
    virtual std::unique_ptr<PXFileManager> CreateFileManager() = 0;
    virtual std::unique_ptr<PXSoundManager> CreateSoundManager() = 0;
    virtual std::unique_ptr<PXSettingsManager> CreateSettingsManager() = 0;

    // Starts the game once every global is published; the OS events go to `queue` from now
    // until Stopped. Returns the process exit code: anything but 0 runs no frame.
    virtual int Start(PXEventQueue& queue) = 0;
    // After the game's Shutdown, before the objects are destroyed.
    virtual void Stopped() {}

    // The clock presents are paced on, and frames measured on when Run drives the loop; it
    // outlives the shell's run.
    virtual PXClock& Clock() = 0;
    // Waits at most `timeoutMs` for OS events and translates every one that is waiting into
    // engine events on `queue`, handing window actions to `application`. False when the
    // operating system asked the process to end.
    virtual bool WaitForEvents(int timeoutMs, PXEventQueue& queue, PXApplication& application) = 0;

    // For the first-frame report: milliseconds since the process started (negative when
    // unknown) and the processor time it has used.
    virtual double MillisecondsSinceProcessStart() = 0;
    virtual double ProcessorMilliseconds() = 0;
};

class PXApplication {
public:
    // Frames run at most this often; the measured length of each is handed to the game.
    static constexpr double FramePeriodMs = 10.0;
    // The shortest time between two pictures shown.
    static constexpr uint32_t PresentIntervalMs = 16;
    // The longest frame the game is told of: a longer gap is cut to it and the rest dropped.
    static constexpr double MaxFrameMs = 50.0;
    // A gap longer than this between two frames is a stall (EventStall comes with the frame
    // after it).
    static constexpr double StallMs = 1000.0;

    // What Step answers.
    struct StepResult {
        // False once the game has quit (or never started): the host calls End.
        bool running = false;
        // While running: milliseconds on the loop's clock until the next frame is due.
        double untilNextFrameMs = 0.0;
    };

    // `platform` is not owned and must outlive the application.
    explicit PXApplication(PXApplicationPlatform& platform);
    // Ends a run that was begun and not ended.
    ~PXApplication();

    PXApplication(const PXApplication&) = delete;
    PXApplication& operator=(const PXApplication&) = delete;

    // After the first frame is presented, prints "startup_ms X cpu_ms Y" to `report`, logs
    // it, and quits.
    void SetExitAfterFirstFrame(bool exit, FILE* report = stdout);
    // True when the environment asks for the first-frame report (SF_EXIT_AFTER_FIRST_FRAME=1).
    static bool ExitAfterFirstFrameRequested();
    // Writes one "input_delay_ms X" line per key press to `report` (see PXInputDelay);
    // nullptr turns the counter off. It is on, to stdout, when SF_INPUT_DELAY_LOG=1.
    void SetInputDelayReport(FILE* report) { m_inputDelayReport = report; }

    // Builds, publishes and starts the game. `dataFolder` is where files are looked for
    // first. Returns the platform's start code: anything but 0 means Step runs no frame; End
    // is still called. A second Begin before End returns 1 and changes nothing.
    int Begin(const std::string& dataFolder);
    // Runs a frame if one is due at `nowMs`, a time in milliseconds on the loop's clock (any
    // origin; it must not go back): the first at once with a zero length, then one at most
    // every FramePeriodMs with the time since the last one began, cut to MaxFrameMs.
    StepResult Step(double nowMs);
    // Shuts the game down (when it started) and destroys everything in reverse order of
    // construction. Returns Begin's code.
    int End();

    // Begin, then Step and the platform's WaitForEvents until the game quits, then End,
    // measuring frames on the platform's clock. Returns the process exit code.
    int Run(const std::string& dataFolder);

    // Carries out a window action the same way on every platform.
    void HandleWindowAction(PXWindowAction action);

private:
    void Construct(const std::string& dataFolder);
    void Destroy();
    // The time on the loop's clock as Run and the window's Frame action read it: when the
    // last frame began plus the platform clock's time since.
    double LoopNowMs();
    // Waits at most `untilNextFrameMs` (at least 1 ms) for the platform's events and stamps
    // the key presses among them for the input-delay counter.
    void WaitForEvents(double untilNextFrameMs);
    // A stall when a frame began `ms` after the one before is one.
    void QueueStall(double ms);
    void RunFrame(float frameMs);
    void ReportFirstFrame();

    PXApplicationPlatform& m_platform;
    bool m_exitAfterFirstFrame = false;
    FILE* m_report = stdout;
    FILE* m_inputDelayReport = nullptr;
    // The engine objects from Begin to End, in order of construction.
    std::unique_ptr<PXGame> m_game;
    std::unique_ptr<PXWindowScreen2D> m_screen;
    std::unique_ptr<PXFileSystem> m_fileSystem;
    std::unique_ptr<PXResourceCache> m_resources;
    std::unique_ptr<PXSoundManager> m_sound;
    std::unique_ptr<PXSettingsManager> m_settings;
    // The loop's state from Begin to End.
    PXEventQueue m_queue;
    std::unique_ptr<PXStopwatch> m_sinceFrame;  // platform clock time since the last frame began
    std::unique_ptr<PXInputDelay> m_inputDelay;
    double m_lastFrameMs = 0.0;  // when the last frame began, on the loop's clock
    int m_code = 0;
    bool m_begun = false;
    bool m_started = false;  // Begin's start succeeded and End has not run
    bool m_firstFrame = true;
    bool m_reportPending = false;
    bool m_inFrame = false;
};
