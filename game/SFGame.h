// The game object: owns the current scene, drains the frame's input events into it, runs
// the scene changes with their band transition, the music step, start-up and shut-down.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PXInputMap.h"
#include "engine/base/PXStringTable.h"
#include "engine/graphics/PXGraphicsTypes.h"
#include "engine/shell/PXGame.h"
#include "game/SFOptions.h"
#include "game/SFPlaylist.h"
#include "game/SFTransition.h"

class PXDefinitionBlock;
class PXEntity2DScene;
class PXEntityRegistry;

class SFGame : public PXGame {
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
    int32_t GetFullScreen() const { return m_fullScreen; }
    int32_t GetSwapControls() const { return m_swapControls; }
    void SetSwapControls(int32_t value) { m_swapControls = value; }
    // The mode for this start (0 windowed, 1 full screen) whatever was saved; -1 keeps it.
    void SetFullScreenOverride(int32_t mode) { m_fullScreenOverride = mode; }
    const std::string& GetStartError() const { return m_startError; }
    // Switches the screen between window and full screen (F7 and the play scene's button);
    // the focus changes the switch itself causes do not make the game inactive.
    void ToggleFullScreen();
    // The player's options as read at start (the options screen edits them here).
    SFOptions& GetOptions() { return m_options; }
    // Applies the options now; the next frame's settings save writes them (and any change
    // of g_inputMap's play bindings).
    void ApplyOptions();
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
    // One stored setting: its key, its type, and where its value and the value last read
    // or written live (text or number; the scale mode lives in the screen). Its default is
    // the value's initial value (a member initialiser, the screen's mode).
    struct StoredSetting {
        enum class Type { Text, Number, ScaleMode };
        const char* name;
        Type type;
        std::string* text;
        int32_t* number;
        std::string* savedText;
        int32_t* savedNumber;
    };
    std::array<StoredSetting, 4> StoredSettings();
    // True when the setting differs from what was last read or written (the scale mode only
    // when quitting).
    bool SettingPending(const StoredSetting& setting, bool quitting) const;
    void ReadSettings();
    // Writes, in one batch, the settings and options that differ from what was last read or
    // written: each frame, so a crash forgets nothing the player changed, and when quitting.
    // Nothing changed, nothing is written.
    void SaveSettings(bool quitting);
    void WriteSetting(const StoredSetting& setting);
    // Takes the setting's value as what the store now holds.
    void MarkSettingSaved(const StoredSetting& setting);
    // Ends the excuse of a full-screen switch once its own focus changes have passed.
    void ExpireModeSwitch(float frameMs);
    // 1 when the screen shows full screen; the saved value before the screen exists.
    int32_t ScreenFullScreen() const;
    // config.cfg of the data folder, read before the archives join the file system; false
    // when there is none or it is empty.
    bool ReadConfig(PXDefinitionBlock& block) const;
    void ApplyConfig(const PXDefinitionBlock& block);
    // The player's options from the store, over config.cfg's machine defaults, applied.
    void ReadOptions();
    // True when the options or the play bindings differ from what was last read or written.
    bool OptionsPending() const;
    // "Scaling" of config.cfg, when given, chooses how the screen scales the frame.
    void ApplyScalingConfig(const PXDefinitionBlock& block);
    // Opens the window and starts the sound; false when there is no window.
    bool OpenWindowAndSound();
    int FailStart(const std::string& why);

    std::unique_ptr<PXEntity2DScene> m_scene;
    SFTransition m_transition;
    int32_t m_transitionStyle = 0;
    std::string m_pendingClass;
    std::string m_pendingName;
    bool m_sceneChangePending = false;
    int32_t m_fullScreen = 1;
    int32_t m_swapControls = 0;
    int32_t m_fullScreenOverride = -1;
    std::string m_startError;
    // The values the settings store holds, as last read or written.
    int32_t m_savedFullScreen = 1;
    int32_t m_savedSwapControls = 0;
    std::string m_savedName;
    // "Scaling" as the store held it at start ("" when absent).
    std::string m_savedScaling;
    // A batch failed: frames write no more, the quit tries once more.
    bool m_settingsWriteFailed = false;
    SFOptions m_options;
    SFOptions m_savedOptions;
    std::vector<PXInputBinding> m_savedBindings;
    // Frames and milliseconds since the last full-screen switch, while g_modeSwitching is set.
    int32_t m_modeSwitchFrames = 0;
    float m_modeSwitchMs = 0.0f;
    // Frames run so far, and whether the song has been loaded (after the first frame).
    uint64_t m_framesRun = 0;
    bool m_songAdded = false;
    SFPlaylist m_playlist;
    std::unique_ptr<PXEntityRegistry> m_registry;
    // The texts a player reads, by key (the definitions' "$(key)"s among them).
    PXStringTable m_strings;
};
