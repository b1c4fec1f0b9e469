// Engine side of the game object: random seeding, quit request and the songs.
#include "engine/shell/PXGame.h"

#include <ctime>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXRandom.h"
#include "engine/resources/PXResourceCache.h"
#include "engine/sound/PXSoundManager.h"

// The shared generator is seeded with the calendar time cut to 32 bits, so two runs started within
// the same clock tick draw the same numbers.
PXGame::PXGame()
{
    GlobalRandom().Seed(static_cast<uint32_t>(std::time(nullptr)));
}

PXGame::~PXGame() = default;

void PXGame::Shutdown()
{
    // Each song's channel is stopped before its sound goes back to the cache, so no channel is
    // left playing a released sound.
    for (auto& [id, song] : m_songs) {
        if (song.voice >= 0 && g_soundManager != nullptr) {
            g_soundManager->StopChannel(static_cast<uint32_t>(song.voice));
        }
        if (song.sound != nullptr && g_resources != nullptr) {
            g_resources->ReleaseSound(song.sound);
        }
    }
    m_songs.clear();
    m_currentSong = -1;
}

void PXGame::RequestQuit()
{
    m_quit = true;
}

void PXGame::AddSong(const std::string& path, uint32_t songId)
{
    if (g_resources == nullptr) {
        return;
    }
    // A nullptr from the cache is still stored as the song; PlaySong then makes no channel for it
    // but still makes it the current song.
    PXSoundEntry* sound = g_resources->AcquireSound(path);
    auto found = m_songs.find(songId);
    if (found != m_songs.end()) {
        // The earlier song of this id would otherwise be held until the end of the run.
        if (found->second.voice >= 0 && g_soundManager != nullptr) {
            g_soundManager->StopChannel(static_cast<uint32_t>(found->second.voice));
        }
        if (found->second.sound != nullptr) {
            g_resources->ReleaseSound(found->second.sound);
        }
        m_songs.erase(found);
    }
    m_songs[songId] = Song{sound, -1};
    // The cast keeps the -1 of nothing pending from matching any id. Example: PlaySong(7, 500)
    // before song 7 exists records 7 and 500 ms, and adding song 7 later starts it with that fade.
    if (m_pendingSong == static_cast<int64_t>(songId)) {
        m_pendingSong = -1;
        PlaySong(songId, m_pendingSongFadeMs);
    }
}

void PXGame::PlaySong(uint32_t songId, float fadeTime)
{
    auto found = m_songs.find(songId);
    if (found == m_songs.end()) {
        // Only one request waits: asking for another unknown id replaces it.
        m_pendingSong = songId;
        m_pendingSongFadeMs = fadeTime;
        return;
    }
    m_pendingSong = -1;
    if (g_soundManager == nullptr) {
        return;
    }
    Song& song = found->second;
    // A channel is made only for a song that has none, so playing a playing song again just fades
    // it in again; the volume is set to 0 first so the fade rises from the bottom.
    if (song.voice < 0 && song.sound != nullptr) {
        uint32_t channel = 0;
        if (g_soundManager->CreateChannel(song.sound->soundId, channel, true)) {
            song.voice = channel;
            g_soundManager->SetChannelGroup(channel, PXSoundGroup::Music);
            g_soundManager->SetChannelVolume(channel, 0.0f);
        }
    }
    if (song.voice >= 0) {
        g_soundManager->FadeInChannel(static_cast<uint32_t>(song.voice), fadeTime);
    }
    // The song that was current keeps its channel; StopSong and IsSongPlaying then look only at
    // this id.
    m_currentSong = static_cast<int32_t>(songId);
}

void PXGame::StopSong(float fadeTime)
{
    m_pendingSong = -1;
    // The channel id is dropped at once while the manager fades it out, so IsSongPlaying turns
    // false immediately and the next PlaySong of this song makes a new channel.
    auto found = m_currentSong < 0 ? m_songs.end() : m_songs.find(static_cast<uint32_t>(m_currentSong));
    if (found == m_songs.end()) {
        return;
    }
    if (found->second.voice >= 0 && g_soundManager != nullptr) {
        g_soundManager->FadeOutChannel(static_cast<uint32_t>(found->second.voice), fadeTime);
    }
    found->second.voice = -1;
}

bool PXGame::IsSongPlaying() const
{
    auto found = m_currentSong < 0 ? m_songs.end() : m_songs.find(static_cast<uint32_t>(m_currentSong));
    return found != m_songs.end() && found->second.voice != -1;
}
