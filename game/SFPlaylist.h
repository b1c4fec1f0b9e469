// The music of the play scenes: every module file the file system lists (*.mod, *.s3m,
// *.xm), played one after another while a game is on and stopped while the game is not
// showing.
#pragma once

#include <cstdint>
#include <vector>

class PXFileSystem;
class PXSoundManager;

class SFPlaylist {
public:
    // Loads every module the file system lists as music, forgetting an earlier list.
    void Build(PXFileSystem& files, PXSoundManager& sound);
    // Once a frame: stops the music while `silent` (a transition, the window away); else,
    // in a play scene with no music playing, starts the next module.
    void Step(PXSoundManager& sound, bool silent, bool inPlayScene);
    // Gives every module back to the sound manager.
    void Unload(PXSoundManager& sound);
    uint32_t Count() const { return static_cast<uint32_t>(m_ids.size()); }

private:
    std::vector<uint32_t> m_ids;
    uint32_t m_index = 0;
};
