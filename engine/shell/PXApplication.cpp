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

PXApplication::~PXApplication() = default;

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
    if (m_game == nullptr || m_screen == nullptr) {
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
        if (m_stopwatch != nullptr && !m_inFrame && !m_game->IsQuitRequested()) {
            RunFrameIfDue();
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

double PXApplication::RunFrameIfDue()
{
    const double ms = m_stopwatch->ElapsedSeconds() * 1000.0;
    // The first frame runs at once, with the start's zero tick: the window shows nothing
    // until it is presented.
    if (!m_firstFrame && ms < FramePeriodMs) {
        return ms;
    }
    m_stopwatch->Reset();
    if (!m_firstFrame) {
        QueueTick(ms);
    }
    m_firstFrame = false;
    RunFrame();
    return 0.0;
}

void PXApplication::QueueTick(double ms)
{
    // The rules never play a stopped machine's gap at once; the time beyond a few frames is
    // dropped.
    m_queue.Push(EventTick, static_cast<int32_t>(std::min(ms, MaxFrameMs) * 10.0));
    if (ms > StallMs) {
        const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
        m_queue.Push(EventStall, static_cast<int32_t>(std::min(ms, limit)));
    }
}

void PXApplication::RunFrame()
{
    m_inFrame = true;
    const uint32_t picturesBefore = m_screen->GetPicturesShown();
    if (m_inputDelay) {
        m_inputDelay->FrameStarted();
    }
    m_game->RunFrame(m_queue);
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

int PXApplication::Run(const std::string& dataFolder)
{
    PXClock& clock = m_platform.Clock();
    // Construction order: game, screen, file system, resource cache, sound, settings.
    std::unique_ptr<PXGame> game = m_platform.CreateGame();
    std::unique_ptr<PXWindowScreen2D> screen = m_platform.CreateScreen(*game);
    auto fileSystem = std::make_unique<PXFileSystem>();
    auto resources = std::make_unique<PXResourceCache>();
    std::unique_ptr<PXSoundManager> sound = m_platform.CreateSoundManager();
    std::unique_ptr<PXSettingsManager> settings = m_platform.CreateSettingsManager();
    g_game = game.get();
    g_resources = resources.get();
    g_screen = screen.get();
    // The data folder is the first place files are looked for, wherever the program was
    // started from.
    fileSystem->AddManager(m_platform.CreateFileManager(), dataFolder);
    g_fileSystem = fileSystem.get();
    g_soundManager = sound.get();
    g_settings = settings.get();
    m_game = game.get();
    m_screen = screen.get();
    // Frames run every 10 ms; a display shows about 60 pictures a second, and without vsync
    // each picture costs a whole scaled copy of the frame.
    screen->SetPresentPacing(&clock, PresentIntervalMs);

    const int code = m_platform.Start(m_queue);

    m_stopwatch = std::make_unique<PXStopwatch>(clock);
    m_stopwatch->Reset();
    m_queue.Push(EventTick, 0);
    m_firstFrame = true;
    m_reportPending = m_exitAfterFirstFrame;
    if (m_inputDelayReport != nullptr) {
        m_inputDelay = std::make_unique<PXInputDelay>(m_inputDelayReport);
    }

    while (code == 0 && !game->IsQuitRequested()) {
        const double ms = RunFrameIfDue();
        if (game->IsQuitRequested()) {
            break;
        }
        // Sleep until an event arrives or the next frame is due, instead of spinning.
        const int waitMs = std::max(1, static_cast<int>(std::ceil(FramePeriodMs - ms)));
        const size_t queued = m_queue.Size();
        if (!m_platform.WaitForEvents(waitMs, m_queue, *this)) {
            game->RequestQuit();
        }
        if (m_inputDelay) {
            const double now = PXInputDelay::NowMs(clock);
            for (size_t i = queued; i < m_queue.Size(); ++i) {
                if (m_queue.At(i).type == EventKeyDown) {
                    m_inputDelay->KeyPressed(now);
                }
            }
        }
    }

    if (code == 0) {
        game->Shutdown();
    }
    m_platform.Stopped();
    m_queue.Clear();
    m_inputDelay.reset();
    m_stopwatch.reset();
    m_game = nullptr;
    m_screen = nullptr;

    // Destroyed in reverse order of construction; the globals never point at a dead object.
    g_settings = nullptr;
    settings.reset();
    g_soundManager = nullptr;
    sound.reset();
    g_resources = nullptr;
    resources.reset();
    g_fileSystem = nullptr;
    fileSystem.reset();
    g_screen = nullptr;
    screen.reset();
    g_game = nullptr;
    game.reset();
    return code;
}
