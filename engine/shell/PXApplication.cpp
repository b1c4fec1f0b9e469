#include "engine/shell/PXApplication.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputDelay.h"
#include "engine/base/PXLog.h"
#include "engine/base/PXStopwatch.h"
#include "engine/files/PXFileManager.h"
#include "engine/files/PXFileSystem.h"
#include "engine/graphics/PXWindowScreen2D.h"
#include "engine/resources/PXResourceCache.h"
#include "engine/settings/PXSettingsManager.h"
#include "engine/shell/PXGame.h"
#include "engine/sound/PXSoundManager.h"

PXApplication::PXApplication(PXApplicationPlatform& platform)
    : m_platform(platform), m_inputDelayReport(PXInputDelay::Requested() ? stdout : nullptr)
{
}

PXApplication::~PXApplication()
{
    End();
}

void PXApplication::SetExitAfterFirstFrame(bool exit, FILE* report)
{
    m_exitAfterFirstFrame = exit;
    m_report = report;
}

bool PXApplication::ExitAfterFirstFrameRequested()
{
    const char* value = std::getenv("SF_EXIT_AFTER_FIRST_FRAME");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void PXApplication::HandleWindowAction(PXWindowAction action)
{
    if (!m_begun || m_game == nullptr || m_screen == nullptr) {
        return;
    }
    switch (action) {
    case PXWindowAction::Repaint:
    case PXWindowAction::Resized:
        m_screen->Clear();
        break;
    case PXWindowAction::Close:
        m_game->RequestQuit();
        m_screen->Destroy();
        break;
    case PXWindowAction::Frame:
        // From inside the platform's wait: the loop is between frames, never in one.
        if (m_started && !m_inFrame && !m_game->IsQuitRequested()) {
            Step(LoopNowMs());
        }
        break;
    case PXWindowAction::None:
        break;
    }
}

void PXApplication::ReportFirstFrame()
{
    const double startUpMs = m_platform.MillisecondsSinceProcessStart();
    // The processor time spent so far, which a busy machine does not inflate.
    const double cpuMs = m_platform.ProcessorMilliseconds();
    LogF("First frame presented %.1f ms after process start (%.1f ms of processor time)", startUpMs, cpuMs);
    std::fprintf(m_report, "startup_ms %.1f cpu_ms %.1f\n", startUpMs, cpuMs);
    std::fflush(m_report);
}

PXApplication::StepResult PXApplication::Step(double nowMs)
{
    StepResult result;
    if (!m_started || m_game->IsQuitRequested()) {
        return result;
    }
    result.running = true;
    if (m_inFrame) {
        // Called from inside the frame: it is this frame's time.
        result.untilNextFrameMs = FramePeriodMs;
        return result;
    }
    const double ms = nowMs - m_lastFrameMs;
    // The first frame runs at once, with a zero length: the window shows nothing until it
    // is presented.
    if (!m_firstFrame && ms < FramePeriodMs) {
        result.untilNextFrameMs = FramePeriodMs - ms;
        return result;
    }
    m_lastFrameMs = nowMs;
    m_sinceFrame->Reset();
    float frameMs = 0.0f;
    if (!m_firstFrame) {
        // The rules never play a stopped machine's gap at once; the time beyond a few frames
        // is dropped.
        frameMs = static_cast<float>(std::min(ms, MaxFrameMs));
        QueueStall(ms);
    }
    m_firstFrame = false;
    RunFrame(frameMs);
    result.running = !m_game->IsQuitRequested();
    result.untilNextFrameMs = FramePeriodMs;
    return result;
}

double PXApplication::LoopNowMs()
{
    return m_lastFrameMs + m_sinceFrame->ElapsedSeconds() * 1000.0;
}

void PXApplication::QueueStall(double ms)
{
    if (ms > StallMs) {
        const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
        m_queue.Push(EventStall, static_cast<int32_t>(std::min(ms, limit)));
    }
}

void PXApplication::RunFrame(float frameMs)
{
    m_inFrame = true;
    const uint32_t picturesBefore = m_screen->GetPicturesShown();
    if (m_inputDelay) {
        m_inputDelay->FrameStarted();
    }
    m_game->RunFrame(m_queue, frameMs);
    if (m_inputDelay) {
        m_inputDelay->FrameEnded(PXInputDelay::NowMs(m_platform.Clock()),
                                 m_screen->GetPicturesShown() != picturesBefore);
    }
    m_inFrame = false;
    if (m_reportPending) {
        // The frame has been presented.
        m_reportPending = false;
        ReportFirstFrame();
        m_game->RequestQuit();
    }
}

void PXApplication::Construct(const std::string& dataFolder)
{
    // Construction order: game, screen, file system, resource cache, sound, settings.
    m_game = m_platform.CreateGame();
    m_screen = m_platform.CreateScreen(*m_game);
    m_fileSystem = std::make_unique<PXFileSystem>();
    m_resources = std::make_unique<PXResourceCache>();
    m_sound = m_platform.CreateSoundManager();
    m_settings = m_platform.CreateSettingsManager();
    g_game = m_game.get();
    g_resources = m_resources.get();
    g_screen = m_screen.get();
    // The data folder is the first place files are looked for, wherever the program was
    // started from.
    m_fileSystem->AddManager(m_platform.CreateFileManager(), dataFolder);
    g_fileSystem = m_fileSystem.get();
    g_soundManager = m_sound.get();
    g_settings = m_settings.get();
}

int PXApplication::Begin(const std::string& dataFolder)
{
    if (m_begun) {
        // The run that was begun goes on untouched.
        return 1;
    }
    m_begun = true;
    Construct(dataFolder);
    PXClock& clock = m_platform.Clock();
    // Frames run every 10 ms; a display shows about 60 pictures a second, and without vsync
    // each picture costs a whole scaled copy of the frame.
    m_screen->SetPresentPacing(&clock, PresentIntervalMs);

    m_code = m_platform.Start(m_queue);
    m_started = m_code == 0;
    m_sinceFrame = std::make_unique<PXStopwatch>(clock);
    m_lastFrameMs = 0.0;
    m_firstFrame = true;
    m_reportPending = m_exitAfterFirstFrame;
    if (m_inputDelayReport != nullptr) {
        m_inputDelay = std::make_unique<PXInputDelay>(m_inputDelayReport);
    }
    return m_code;
}

void PXApplication::WaitForEvents(double untilNextFrameMs)
{
    // Sleep until an event arrives or the next frame is due, instead of spinning.
    const int waitMs = std::max(1, static_cast<int>(std::ceil(untilNextFrameMs)));
    const size_t queued = m_queue.Size();
    if (!m_platform.WaitForEvents(waitMs, m_queue, *this)) {
        m_game->RequestQuit();
    }
    if (m_inputDelay) {
        const double now = PXInputDelay::NowMs(m_platform.Clock());
        for (size_t i = queued; i < m_queue.Size(); ++i) {
            if (m_queue.At(i).type == EventKeyDown) {
                m_inputDelay->KeyPressed(now);
            }
        }
    }
}

int PXApplication::Run(const std::string& dataFolder)
{
    if (Begin(dataFolder) == 0) {
        for (StepResult step = Step(LoopNowMs()); step.running; step = Step(LoopNowMs())) {
            WaitForEvents(step.untilNextFrameMs);
        }
    }
    return End();
}

int PXApplication::End()
{
    if (!m_begun) {
        return m_code;
    }
    if (m_started) {
        // No frame runs from here on, not even one a window action asks for.
        m_started = false;
        m_game->Shutdown();
    }
    m_platform.Stopped();
    // The window's actions are not carried out from here on.
    m_begun = false;
    m_queue.Clear();
    m_inputDelay.reset();
    m_sinceFrame.reset();
    Destroy();
    return m_code;
}

void PXApplication::Destroy()
{
    // Destroyed in reverse order of construction; the globals never point at a dead object.
    g_settings = nullptr;
    m_settings.reset();
    g_soundManager = nullptr;
    m_sound.reset();
    g_resources = nullptr;
    m_resources.reset();
    g_fileSystem = nullptr;
    m_fileSystem.reset();
    g_screen = nullptr;
    m_screen.reset();
    g_game = nullptr;
    m_game.reset();
}
