// config.cfg: reading the file and handing its values to the engine and the options.
#include "game/SFConfig.h"

#include <algorithm>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "engine/files/PXFile.h"
#include "engine/files/PXFileSystem.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/sound/PXSoundManager.h"
#include "game/SFOptions.h"

namespace {

constexpr const char* ConfigFileName = "config.cfg";

}  // namespace

bool SFConfig::Read(PXFileSystem* files)
{
    m_loaded = false;
    PXFile* file = files != nullptr ? files->Open(ConfigFileName, FileModeRead) : nullptr;
    if (file == nullptr) {
        return false;
    }
    m_loaded = m_block.LoadFromFile(*file);
    files->Close(file);
    return m_loaded;
}

void SFConfig::ApplyDefaults(SFOptions& defaults) const
{
    const PXDefinitionBlock& block = m_block;
    std::string text;
    if (!m_loaded || !block.FindKey("Scaling") || !block.ReadString(&text)) {
        return;
    }
    PXScaleMode mode = PXScaleMode::Sharp;
    if (PXParseScaleMode(text, &mode)) {
        defaults.scaling = static_cast<int32_t>(mode);
    } else {
        LogF("config.cfg: Scaling \"%s\" is not sharp, pixel or smooth; keeping %s", text.c_str(),
             PXScaleModeName(defaults.ScaleMode()));
    }
}

void SFConfig::ApplyMachine() const
{
    const PXDefinitionBlock& block = m_block;
    int value = 0;
    if (m_loaded && block.FindKey("ShowFPS") && block.ReadInts(&value, 1)) {
        g_showFps = value;
    }
    // The play scene steps a held key once per delay in a loop: a delay below 1 ms would
    // never end that loop, so such a value keeps the default.
    if (m_loaded && block.FindKey("KeyRepeatDelay") && block.ReadInts(&value, 1) && value >= 1) {
        g_keyRepeatDelay = value;
    }
    // Whatever config.cfg gave (or the built-in delay) is what "machine default" means.
    SFOptions::SetMachineKeyRepeatDelay(g_keyRepeatDelay);
    if (!m_loaded) {
        return;
    }
    float level = 1.0f;
    if (block.FindKey("SoundLevel") && block.ReadFloats(&level, 1) && g_soundManager != nullptr) {
        g_soundManager->SetVolume(std::min(level, 1.0f));
    }
    if (block.FindKey("SwappedStereo") && block.ReadInts(&value, 1) && g_soundManager != nullptr) {
        g_soundManager->SetSwappedStereo(value != 0);
    }
    if (block.FindKey("HighPriorityClass") && block.ReadInts(&value, 1) && g_screen != nullptr) {
        g_screen->SetHighPriority(value != 0);
    }
}
