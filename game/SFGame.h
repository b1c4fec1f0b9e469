// The game object: owns the current scene, drains the frame's input events into it, runs
// the scene changes with their band transition, the music step, start-up and shut-down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PXInputMap.h"
#include "engine/base/PXStringTable.h"
#include "engine/graphics/PXGraphicsTypes.h"
#include "engine/shell/PXGame.h"
#include "game/SFConfig.h"
#include "game/SFGameServices.h"
#include "game/SFOptions.h"
#include "game/SFPlaylist.h"
#include "game/SFTransition.h"

class PXEntity2DScene;
class PXEntityRegistry;
class SFEntityMainGameScenePrototype;
class SFEntityOptionsMenuScenePrototype;

class SFGame : public PXGame, public SFGameServices {
public:
    // How long after a full-screen switch a focus loss still counts as the switch's own.
    static constexpr float ModeSwitchGraceMs = 250.0f;

    SFGame();
    ~SFGame() override;

    // 0 when there is no window or an archive is damaged (GetStartError says why).
    int Initialise() override;
    // What the process entry calls: Initialise, then 0 also when the data holds no
    // definitions or no main menu. GetStartError then says why in words for the player;
    // the caller then neither runs frames nor calls Shutdown, so nothing is saved.
    int Start();
    void RunFrame(PXEventQueue& queue, float frameMs) override;
    void Shutdown() override;
    // Records the request; the next frame performs it. A style of -1 picks one at random.
    void ChangeScene(const std::string& className, const std::string& entityName, int style) override;
    PXEntity2DScene* GetScene() const override { return m_scene.get(); }

    bool IsTransitionActive() const { return m_transition.IsActive(); }
    bool IsSceneChangePending() const { return m_sceneChangePending; }
    int32_t GetTransitionStyle() const { return m_transitionStyle; }
    int32_t GetFullScreen() const { return m_options.fullScreen; }
    int32_t GetSwapControls() const { return m_options.swapControls; }
    void SetSwapControls(int32_t value) { m_options.swapControls = value; }
    // The mode for this start (0 windowed, 1 full screen) whatever was saved; -1 keeps it.
    void SetFullScreenOverride(int32_t mode) { m_fullScreenOverride = mode; }
    const std::string& GetStartError() const { return m_startError; }
    // Switches the screen between window and full screen (F7 and the play scene's button);
    // the focus changes the switch itself causes do not make the game inactive.
    void ToggleFullScreen() override;
    // The player's options as read at start (the options screen edits them here).
    SFOptions& Options() override { return m_options; }
    // Applies the options now, switching the screen when their full screen differs from it;
    // the next frame's settings save writes them (and any change of g_inputMap's play
    // bindings).
    void ApplyOptions() override;
    const SFOptions& DefaultOptions() const override { return m_defaultOptions; }
    uint32_t GetPlaylistCount() const { return m_playlist.Count(); }

protected:
    // Registers every class prototype the game knows, in its fixed order.
    virtual void RegisterPrototypes(PXEntityRegistry& registry);

private:
    void HandleEvent(const PXEvent& event);
    // The pointer's moves and buttons (the scene hears none while a transition rolls).
    void HandlePointerEvent(const PXEvent& event);
    // Keys (F7 switches the screen as well) and a stall of the frames.
    void HandleKeyEvent(const PXEvent& event);
    void HandlePadEvent(const PXEvent& event);
    // The window lost or got back the focus.
    void Deactivate();
    void Activate();
    void ClampMouse();
    void MusicStep();
    void PerformSceneChange();
    // Writes, in one batch, the options and play bindings that differ from what was last
    // read or written: each frame, so a crash forgets nothing the player changed, and when
    // quitting. Nothing changed, nothing is written.
    void SaveSettings(bool quitting);
    // Ends the excuse of a full-screen switch once its own focus changes have passed.
    void ExpireModeSwitch(float frameMs);
    // 1 when the screen shows full screen; the saved value before the screen exists.
    int32_t ScreenFullScreen() const;
    // The player's options from the store, over config.cfg's machine defaults; applied once
    // the window and the sound are there.
    void ReadOptions();
    // True when the options or the play bindings differ from what was last read or written.
    bool OptionsPending() const;
    // Opens the window and starts the sound; false when there is no window.
    bool OpenWindowAndSound();
    int FailStart(const std::string& why);

    std::unique_ptr<PXEntity2DScene> m_scene;
    SFTransition m_transition;
    int32_t m_transitionStyle = 0;
    std::string m_pendingClass;
    std::string m_pendingName;
    bool m_sceneChangePending = false;
    int32_t m_fullScreenOverride = -1;
    std::string m_startError;
    // A batch failed: frames write no more, the quit tries once more.
    bool m_settingsWriteFailed = false;
    SFConfig m_config;
    SFOptions m_options;
    SFOptions m_defaultOptions;
    // What the settings store holds, as last read or written.
    SFOptions m_savedOptions;
    std::vector<PXInputBinding> m_savedBindings;
    // Frames and milliseconds since the last full-screen switch, while g_modeSwitching is set.
    int32_t m_modeSwitchFrames = 0;
    float m_modeSwitchMs = 0.0f;
    // Frames run so far, and whether the song has been loaded (after the first frame).
    uint64_t m_framesRun = 0;
    bool m_songAdded = false;
    SFPlaylist m_playlist;
    // The scene classes that reach the game through SFGameServices (they outlive the registry).
    std::unique_ptr<SFEntityMainGameScenePrototype> m_gameScenePrototype;
    std::unique_ptr<SFEntityOptionsMenuScenePrototype> m_optionsPrototype;
    std::unique_ptr<PXEntityRegistry> m_registry;
    // The texts a player reads, by key (the definitions' "$(key)"s among them).
    PXStringTable m_strings;
};
