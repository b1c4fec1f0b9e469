// Where a high-score table is kept on disk, so that no result is ever lost: the shared file
// every account of the machine reads, and a per-user file that holds the table while the
// shared one cannot be written (another account's file, a folder the player may not write).
//
// A file that cannot be read whole is moved aside ("<file>.damaged-YYYYMMDD-HHMMSS", the
// time in UTC), never overwritten, and what could be trusted of it stays in the table. A file
// that cannot be read at all (no permission, a FIFO or a device in its place) is left as it
// is and never saved over for the rest of the run. Every such case is logged.
#pragma once

#include <ctime>
#include <string>

#include "engine/scores/PXHighScore.h"

class PXHighScoreStore {
public:
    // userPath may be empty or the shared path itself: then there is no per-user file.
    PXHighScoreStore(std::string sharedPath, std::string userPath);
    PXHighScoreStore(const PXHighScoreStore&) = delete;
    PXHighScoreStore& operator=(const PXHighScoreStore&) = delete;

    // Fills table from the shared file, then adds what the per-user file holds beyond it.
    // What a damaged file gave is written back at once, so the next start finds it.
    void Load(PXHighScoreTable& table, PXHighScore& scratch);
    // Takes in what another running copy added to the shared file since it was last read or
    // written here, then writes the table there unless the file already holds exactly it
    // (an empty table and no file count as the same). When the shared file cannot be
    // written, the per-user file keeps the table. 1 when the table is on disk.
    int Save(PXHighScoreTable& table, PXHighScore& scratch);

    const std::string& GetSharedPath() const { return m_shared; }
    const std::string& GetUserPath() const { return m_user; }
    // The shared file was found unreadable: it is not written while this store lives.
    bool IsSharedRefused() const { return m_sharedRefused; }

    // "<path>.damaged-YYYYMMDD-HHMMSS" for the UTC time `when`.
    static std::string DamagedName(const std::string& path, std::time_t when);

private:
    bool HasUserFile() const { return !m_user.empty() && m_user != m_shared; }
    // Reads the file at path into table; a damaged file is moved aside (Refused when it
    // cannot be). `bytes` gets what the file held.
    PXScoreFileState Read(const std::string& path, PXHighScoreTable& table, PXHighScore& scratch,
                          std::string& bytes) const;
    // Renames a damaged file out of the way of the next save; false when it stays.
    bool MoveAside(const std::string& path) const;
    // Writes bytes to path unless the file holds them already (or, for none, is absent).
    int WriteIfChanged(const std::string& path, const std::string& bytes, const std::string& onDisk,
                       PXScoreFileState state) const;
    int SaveShared(PXHighScoreTable& table, PXHighScore& scratch);
    int SaveUser(const PXHighScoreTable& table, PXHighScore& scratch) const;
    void RemoveUserFile() const;

    std::string m_shared;
    std::string m_user;
    // What the shared file held when it was last read or written here; before that (a save
    // without a load) every entry of the file that the table lacks is taken in.
    PXHighScoreTable m_known;
    bool m_knownRead = false;
    bool m_sharedRefused = false;
};
