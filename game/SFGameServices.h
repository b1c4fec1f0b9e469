// What the game hands the scenes it creates: the player's options and the few game
// operations a scene asks for. SFGame implements it; a scene made without a game (a test
// harness) has none and keeps to itself.
#pragma once

class SFOptions;

class SFGameServices {
public:
    // The player's options: a scene edits them here, then calls ApplyOptions.
    virtual SFOptions& Options() = 0;
    // What Restore Defaults goes back to: the table's defaults under config.cfg's.
    virtual const SFOptions& DefaultOptions() const = 0;
    // Applies the options now (sound, key repeat, scaling, full screen); the next frame's
    // settings save writes them, with any change of g_inputMap's play bindings.
    virtual void ApplyOptions() = 0;
    // Switches the screen between window and full screen, excusing the switch's own focus
    // changes.
    virtual void ToggleFullScreen() = 0;

protected:
    ~SFGameServices() = default;
};
