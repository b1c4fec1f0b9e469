// The play scenes' music list.
#include "game/SFPlaylist.h"

#include <string>

#include "engine/files/PXFileSystem.h"
#include "engine/sound/PXSoundManager.h"

void SFPlaylist::Build(PXFileSystem& files, PXSoundManager& sound)
{
    m_ids.clear();
    m_index = 0;
    std::vector<std::string> names;
    // The three patterns append to one list, so every .mod comes before any .s3m and every .s3m
    // before any .xm.
    for (const char* pattern : {"*.mod", "*.s3m", "*.xm"}) {
        files.ListFiles(pattern, "", true, names);
    }
    for (const std::string& name : names) {
        uint32_t id = 0;
        sound.LoadMusic(name, id);
        m_ids.push_back(id);
    }
}

void SFPlaylist::Step(PXSoundManager& sound, bool silent, bool inPlayScene)
{
    if (silent) {
        sound.StopMusic();
        return;
    }
    // A module that ends is followed on the next Step; outside a play scene nothing starts, though
    // playing music is not stopped.
    if (!sound.IsMusicPlaying() && !m_ids.empty() && inPlayScene) {
        // Advanced before the first start too, as the playlist has always done.
        m_index = (m_index + 1) % static_cast<uint32_t>(m_ids.size());
        sound.PlayMusic(m_ids[m_index]);
    }
}

void SFPlaylist::Unload(PXSoundManager& sound)
{
    for (uint32_t id : m_ids) {
        sound.UnloadMusic(id);
    }
    m_ids.clear();
}
