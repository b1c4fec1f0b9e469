// config.cfg, the tuning file beside the data: a definition block read at start-up. Its
// KeyRepeatDelay and Scaling are this machine's defaults, under the player's stored options;
// ShowFPS, SoundLevel, SwappedStereo and HighPriorityClass set the engine directly.
#pragma once

#include "engine/entity/PXDefinitionBlock.h"

class PXFileSystem;
class SFOptions;

class SFConfig {
public:
    // Reads config.cfg of `files`; false when there is none or it is empty.
    bool Read(PXFileSystem* files);
    // Scaling over `defaults` (another word keeps the default, with a log line).
    void ApplyDefaults(SFOptions& defaults) const;
    // g_showFps, g_keyRepeatDelay (and the options' machine repeat delay), the sound
    // manager's level and stereo and the screen's priority. Without a file, only the machine
    // repeat delay is set (from g_keyRepeatDelay).
    void ApplyMachine() const;

private:
    PXDefinitionBlock m_block;
    bool m_loaded = false;
};
