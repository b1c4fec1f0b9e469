// The game object's frame, scene changes, band transition, start-up and shut-down.
#include "game/SFGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "engine/base/PXRandom.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/files/PXFile.h"
#include "engine/files/PXFileSystem.h"
#include "engine/graphics/PXBitmap.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXDialogClasses.h"
#include "engine/gui/PXEntity2DScene.h"
#include "engine/gui/PXGuiClasses.h"
#include "engine/resources/PXResourceCache.h"
#include "engine/settings/PXSettingsBatch.h"
#include "engine/settings/PXSettingsManager.h"
#include "engine/sound/PXSoundManager.h"
#include "game/SFEntityHighScoreMenuScene.h"
#include "game/SFEntityInstrMenuScene.h"
#include "game/SFEntityMainGameSceneType.h"
#include "game/SFEntityMainMenuScene.h"
#include "game/SFEntityOptionsMenuScene.h"
#include "game/SFGameDataLoader.h"
#include "game/SFHighScore.h"

namespace {

constexpr const char* GameTitle = "Shardfall";
constexpr const char* SongFileName = "shardfall/sounds/SFSong.wav";
constexpr uint32_t SongId = 1;
constexpr int32_t KeyToggleFullScreen = KeyF7;

}  // namespace

SFGame::SFGame()
    : m_gameScenePrototype(std::make_unique<SFEntityMainGameScenePrototype>(this)),
      m_optionsPrototype(std::make_unique<SFEntityOptionsMenuScenePrototype>(this))
{
}

SFGame::~SFGame()
{
    // Normally Shutdown has released all of this; a game torn down without it still
    // deletes its scene before the registry that owns the scene's type.
    m_scene.reset();
    if (m_registry != nullptr) {
        g_toolTipHostFinder = nullptr;
        if (g_entityRegistry == m_registry.get()) {
            g_entityRegistry = nullptr;
        }
        m_registry->ClearTypes();
        m_registry.reset();
    }
}

void SFGame::ChangeScene(const std::string& className, const std::string& entityName, int style)
{
    m_pendingClass = className;
    m_pendingName = entityName;
    m_sceneChangePending = true;
    m_transitionStyle = style == -1 ? RandomInt(4) : style;
}

void SFGame::RunFrame(PXEventQueue& queue, float frameMs)
{
    PXEvent event;
    while (queue.Pop(event)) {
        HandleEvent(event);
    }
    ExpireModeSwitch(frameMs);
    // The song is the biggest file the menu needs and starts with a long fade-in: it is
    // loaded after the first picture, and starts then if the scene has asked for it.
    if (!m_songAdded && m_framesRun > 0) {
        m_songAdded = true;
        AddSong(SongFileName, SongId);
    }
    if (g_screen != nullptr && g_screen->IsFullScreen() && !m_inactive) {
        ClampMouse();
    }
    MusicStep();
    if (g_soundManager != nullptr) {
        g_soundManager->Update(frameMs);
    }
    if (m_sceneChangePending) {
        PerformSceneChange();
    }
    const bool transitionDrawn = m_transition.IsActive() && m_transition.Frame(*g_screen, frameMs);
    if (m_scene != nullptr && !transitionDrawn) {
        m_scene->Update(frameMs);
        if (!m_inactive && !m_sceneChangePending) {
            m_scene->Draw();
        }
    }
    SaveSettings(false);
    if (!m_inactive && g_screen != nullptr) {
        g_screen->Present();
    }
    ++m_framesRun;
}

void SFGame::HandleEvent(const PXEvent& event)
{
    switch (event.type) {
    case EventMouseMove:
    case EventLeftDown:
    case EventLeftUp:
    case EventRightDown:
    case EventRightUp:
        HandlePointerEvent(event);
        break;
    case EventKeyDown:
    case EventKeyRepeat:
    case EventKeyUp:
    case EventStall:
        HandleKeyEvent(event);
        break;
    case EventPadDown:
    case EventPadUp:
    case EventPadRemoved:
        HandlePadEvent(event);
        break;
    case EventDeactivate:
        Deactivate();
        break;
    case EventActivate:
        Activate();
        break;
    default:
        // Middle button and unknown events are not used.
        break;
    }
}

void SFGame::HandlePointerEvent(const PXEvent& event)
{
    PXPoint mouse{g_mouseX, g_mouseY};
    switch (event.type) {
    case EventMouseMove:
        g_mouseX = MouseX(event.value);
        g_mouseY = MouseY(event.value);
        g_mouseSeen = 1;
        break;
    case EventLeftDown:
        g_leftButtonDown = 1;
        if (!m_transition.IsActive() && m_scene != nullptr) {
            m_scene->OnMouseDown(&mouse, 1);
        }
        break;
    case EventLeftUp:
        g_leftButtonDown = 0;
        if (!m_transition.IsActive() && m_scene != nullptr) {
            m_scene->OnMouseUp(&mouse, 1);
        }
        break;
    case EventRightDown:
        // The scene hears only the release of the right button.
        g_rightButtonDown = 1;
        break;
    case EventRightUp:
        g_rightButtonDown = 0;
        if (!m_transition.IsActive() && m_scene != nullptr) {
            m_scene->OnMouseUp(&mouse, 2);
        }
        break;
    default:
        break;
    }
}

void SFGame::HandleKeyEvent(const PXEvent& event)
{
    switch (event.type) {
    case EventKeyDown:
        if (event.value == KeyToggleFullScreen) {
            ToggleFullScreen();
        }
        if (m_scene != nullptr) {
            m_scene->OnKeyDown(event.value);
        }
        break;
    case EventKeyRepeat:
        // F7 switches once per press; the scene decides what else a held key repeats.
        if (m_scene != nullptr) {
            m_scene->OnKeyRepeat(event.value);
        }
        break;
    case EventKeyUp:
        if (m_scene != nullptr) {
            m_scene->OnKeyUp(event.value);
        }
        break;
    case EventStall:
        LogF("The frames stood still for %d ms", event.value);
        if (m_scene != nullptr) {
            m_scene->OnStall();
        }
        break;
    default:
        break;
    }
}

void SFGame::HandlePadEvent(const PXEvent& event)
{
    if (m_scene == nullptr) {
        return;
    }
    if (event.type == EventPadDown) {
        m_scene->OnPadDown(event.value);
    } else if (event.type == EventPadUp) {
        m_scene->OnPadUp(event.value);
    } else if (event.type == EventPadRemoved) {
        m_scene->OnPadRemoved(event.value != 0);
    }
}

void SFGame::Deactivate()
{
    // Releases made while another window has the focus never arrive, so nothing may
    // stay held; this holds also for the focus loss a mode switch causes.
    g_leftButtonDown = 0;
    g_rightButtonDown = 0;
    if (m_scene != nullptr) {
        m_scene->OnDeactivate();
    }
    if (!m_inactive && !g_modeSwitching) {
        m_inactive = true;
        if (g_screen != nullptr) {
            g_screen->SetCursorVisible(true);
            g_screen->Minimize(true);
        }
    }
}

void SFGame::Activate()
{
    if (m_inactive) {
        m_inactive = false;
        g_modeSwitching = 0;
        m_modeSwitchFrames = 0;
        m_modeSwitchMs = 0.0f;
        if (g_screen != nullptr) {
            g_screen->SetCursorVisible(false);
            g_screen->Minimize(false);
            g_screen->ClearDirtyList();
            g_screen->InvalidateRect({0, 640, 0, 480}, true);
        }
    }
}

void SFGame::ToggleFullScreen()
{
    if (g_screen == nullptr) {
        return;
    }
    g_screen->ToggleFullScreen();
    m_options.fullScreen = ScreenFullScreen();
    // The mode change may deactivate the window for a moment; that is not the player leaving.
    g_modeSwitching = 1;
    m_modeSwitchFrames = 0;
    m_modeSwitchMs = 0.0f;
}

void SFGame::ExpireModeSwitch(float frameMs)
{
    if (g_modeSwitching == 0) {
        m_modeSwitchFrames = 0;
        m_modeSwitchMs = 0.0f;
        return;
    }
    // The switch's own focus events arrive with the frames that follow it, some of them
    // only once the window manager has answered; the frame that switched does not count.
    if (m_modeSwitchFrames++ > 0) {
        m_modeSwitchMs += frameMs;
    }
    if (m_modeSwitchFrames > 1 && m_modeSwitchMs >= ModeSwitchGraceMs) {
        g_modeSwitching = 0;
        m_modeSwitchFrames = 0;
        m_modeSwitchMs = 0.0f;
    }
}

int32_t SFGame::ScreenFullScreen() const
{
    if (g_screen == nullptr) {
        return m_options.fullScreen;
    }
    return g_screen->IsFullScreen() ? 1 : 0;
}

void SFGame::ClampMouse()
{
    const int32_t x = std::clamp(g_mouseX, 0, g_screen->GetWidth());
    const int32_t y = std::clamp(g_mouseY, 0, g_screen->GetHeight());
    if (x != g_mouseX || y != g_mouseY) {
        g_mouseX = x;
        g_mouseY = y;
        g_screen->SetCursorPosition({x, y});
    }
}

void SFGame::MusicStep()
{
    if (g_soundManager == nullptr) {
        return;
    }
    const bool inPlayScene =
        m_scene != nullptr && m_scene->GetType() != nullptr && m_scene->GetType()->IsA(PXKind::GameScene);
    m_playlist.Step(*g_soundManager, m_transition.IsActive() || m_inactive, inPlayScene);
}

void SFGame::PerformSceneChange()
{
    if (!m_transition.CaptureOld(*g_screen)) {
        // Without the old picture there is nothing to roll from: the request is dropped.
        m_sceneChangePending = false;
        return;
    }
    g_screen->Clear();

    std::unique_ptr<PXEntityBase> created;
    if (g_entityRegistry != nullptr) {
        created = g_entityRegistry->CreateEntity(m_pendingClass, m_pendingName, PXKind::Scene);
    }
    auto* newScene = dynamic_cast<PXEntity2DScene*>(created.get());
    if (newScene != nullptr) {
        created.release();
        std::unique_ptr<PXEntity2DScene> next(newScene);
        next->GetType()->Load(false);
        if (m_scene != nullptr) {
            m_scene->GetType()->Unload();
        }
        m_scene = std::move(next);
    }
    if (m_scene != nullptr) {
        m_scene->Update(0.0f);
        m_scene->Draw();
    }
    m_transition.Start(*g_screen, m_transitionStyle);
    m_sceneChangePending = false;
}

void SFGame::SaveSettings(bool quitting)
{
    // Whichever control switched the screen, its mode now is what the next start opens in;
    // the high-score scene names the player in the engine's global.
    m_options.fullScreen = ScreenFullScreen();
    m_options.lastHighScoreName = g_lastHighScoreName;
    // A store that failed is not retried every frame; the quit tries once more.
    if (g_settings == nullptr || (m_settingsWriteFailed && !quitting) || !OptionsPending()) {
        return;
    }
    // One batch: the store writes once, over what it holds now, so a value another copy of
    // the game changed and this one did not is kept.
    PXSettingsBatch batch(*g_settings);
    m_options.WriteChanges(*g_settings, m_savedOptions, m_savedBindings);
    if (!batch.Commit()) {
        m_settingsWriteFailed = true;
        return;
    }
    m_savedOptions = m_options;
    m_savedBindings = g_inputMap.Bindings();
}

bool SFGame::OptionsPending() const
{
    return m_options != m_savedOptions || !SFOptions::SameBindings(g_inputMap.Bindings(), m_savedBindings);
}

void SFGame::ReadOptions()
{
    m_defaultOptions = SFOptions();
    m_config.ApplyDefaults(m_defaultOptions);
    m_options = m_defaultOptions;
    // The engine's name (none before the first high score) until the store gives one.
    m_options.lastHighScoreName = g_lastHighScoreName;
    if (g_settings != nullptr) {
        m_options.Read(*g_settings);
    }
    m_savedOptions = m_options;
    m_savedBindings = g_inputMap.Bindings();
}

void SFGame::ApplyOptions()
{
    m_options.lastHighScoreName = g_lastHighScoreName;
    m_options.Apply();
    if (g_screen != nullptr && (m_options.fullScreen != 0) != g_screen->IsFullScreen()) {
        ToggleFullScreen();
    }
}

int SFGame::Start()
{
    if (!Initialise()) {
        return 0;
    }
    std::string missing;
    if (m_registry == nullptr || m_registry->GetTypeCount() == 0) {
        missing = "The game data holds no definitions (no *.ent files were read).";
    } else if (m_scene == nullptr) {
        missing = "The game data has no main menu (scene \"mainmenu\" could not be created).";
    }
    if (missing.empty()) {
        return 1;
    }
    // Nothing is saved from a start that failed; only the song handles are given back.
    PXGame::Shutdown();
    return FailStart(missing + " Reinstall the game.");
}

int SFGame::FailStart(const std::string& why)
{
    m_startError = why;
    return 0;
}

void SFGame::RegisterPrototypes(PXEntityRegistry& registry)
{
    PXRegisterGuiClasses(registry);
    registry.RegisterPrototype(&g_2DScenePrototype, "2DScene");
    registry.RegisterPrototype(m_gameScenePrototype.get(), "SFGameScene");
    registry.RegisterPrototype(&g_mainMenuScenePrototype, "SFMainMenuScene");
    registry.RegisterPrototype(&g_instrMenuScenePrototype, "SFInstrMenuScene");
    registry.RegisterPrototype(&g_highScoreMenuScenePrototype, "SFHighScoreMenuScene");
    registry.RegisterPrototype(m_optionsPrototype.get(), "SFOptionsMenuScene");
    PXRegisterDialogClasses(registry);
}

namespace {

PXToolTipHost* CurrentSceneAsToolTipHost()
{
    return g_game != nullptr ? g_game->GetScene() : nullptr;
}

}  // namespace

bool SFGame::OpenWindowAndSound()
{
    if (g_screen != nullptr) {
        PXScreenDesc desc;
        desc.width = 640;
        desc.height = 480;
        desc.pixelFormat.bitsPerPixel = 16;
        desc.fullScreen = m_options.fullScreen != 0;
        if (g_screen->Create(&desc, GameTitle) == 0) {
            return false;
        }
    }
    if (g_soundManager != nullptr) {
        g_soundManager->Init(8);
        g_soundManager->SetSoundEnabled(true);
        g_soundManager->SetVolume(1.0f);
        g_soundManager->SetSwappedStereo(false);
    }
    return true;
}

int SFGame::Initialise()
{
    m_startError.clear();
    m_config.Read(g_fileSystem);
    ReadOptions();
    if (m_fullScreenOverride >= 0) {
        m_options.fullScreen = m_fullScreenOverride;
    }
    if (g_screen != nullptr) {
        g_screen->SetScaleMode(m_options.ScaleMode());
    }

    // Opening the window is mostly waiting for the display server and the window manager,
    // so the data is read meanwhile on a second thread; this one touches only the screen and
    // the sound until the loader is done (the screen's fields are read by neither).
    SFGameDataLoader data([this](PXEntityRegistry& registry) { RegisterPrototypes(registry); }, m_strings);
    bool windowOpen = true;
    data.LoadAlongside([this, &windowOpen] { windowOpen = OpenWindowAndSound(); });
    m_registry = data.TakeRegistry();
    if (!data.IsIntact()) {
        m_startError = data.Error();
    }
    if (!windowOpen) {
        // Without a window the player would see nothing and the process would run on.
        return FailStart("The game window could not be created (see log.txt for the reason).");
    }
    m_config.ApplyMachine();
    m_options.Apply();
    if (!data.IsIntact()) {
        return 0;
    }
    if (g_screen != nullptr && data.Icon().bitsPerPixel == 32) {
        g_screen->SetIcon(data.Icon());
    }
    g_toolTipHostFinder = CurrentSceneAsToolTipHost;

    std::unique_ptr<PXEntityBase> first = m_registry->CreateEntity(
        SFGameDataLoader::FirstSceneClass, SFGameDataLoader::FirstSceneType, PXKind::Scene);
    if (auto* scene = dynamic_cast<PXEntity2DScene*>(first.get())) {
        first.release();
        m_scene.reset(scene);
    }
    if (g_resources != nullptr) {
        g_resources->DropImagesReadAhead();
    }
    if (g_screen != nullptr) {
        g_screen->SetCursorVisible(false);
    }
    m_playlist = SFPlaylist();
    if (g_fileSystem != nullptr && g_soundManager != nullptr) {
        m_playlist.Build(*g_fileSystem, *g_soundManager);
    }
    return 1;
}

void SFGame::Shutdown()
{
    StoreHighScores();
    SaveSettings(true);
    if (g_screen != nullptr) {
        g_screen->SetCursorVisible(true);
    }
    m_transition.End();
    if (m_scene != nullptr) {
        m_scene->GetType()->Unload();
        m_scene.reset();
    }
    PXGame::Shutdown();
    g_toolTipHostFinder = nullptr;
    if (m_registry != nullptr) {
        m_registry->ClearTypes();
        if (g_entityRegistry == m_registry.get()) {
            g_entityRegistry = nullptr;
        }
        m_registry.reset();
    }
    if (g_soundManager != nullptr) {
        m_playlist.Unload(*g_soundManager);
    }
    m_playlist = SFPlaylist();
}
