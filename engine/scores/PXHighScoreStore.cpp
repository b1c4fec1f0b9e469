// PXHighScoreStore: reading, keeping aside, merging and durably writing the score files.
#include "engine/scores/PXHighScoreStore.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/base/PXLog.h"
#include "engine/files/PXReplaceFile.h"

namespace {

// A second damaged file in the same second gets "-2", "-3", … after the time.
constexpr int MaxAsideTries = 100;

// Year, month and day of a count of days since 1970-01-01 (proleptic Gregorian calendar).
void CivilDate(long long days, long long& year, int& month, int& day)
{
    // The day count is first shifted so that it counts from a March 1, which puts each leap day at
    // the end of its year. Worked example: days 0 gives era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306 and monthIndex 10, so the result is day 1, month 1, year 1970.
    days += 719468;
    // This floors the division for negative counts as well, since plain division in C++ truncates
    // toward zero. For example, days -1 after the shift still falls in era 4, and a count below
    // the shifted zero falls in era -1.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // monthIndex counts from March, so 0 to 9 map to March to December and 10 and 11 map to
    // January and February.
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February end the March-based year, so they belong to the next calendar year.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

PXHighScoreStore::PXHighScoreStore(std::string sharedPath, std::string userPath)
    : m_shared(std::move(sharedPath)), m_user(std::move(userPath))
{
}

std::string PXHighScoreStore::DamagedName(const std::string& path, std::time_t when)
{
    const long long seconds = static_cast<long long>(when);
    // Both the quotient and the remainder truncate toward zero, so a time before 1970 gives a
    // negative rest. For example, when -1 gives days 0 and rest -1, which becomes days -1 and rest
    // 86399, that is 1969-12-31 23:59:59.
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    long long year = 0;
    int month = 0;
    int day = 0;
    CivilDate(days, year, month, day);
    char stamp[64];
    // For example, when 0 gives ".damaged-19700101-000000". The hour, minute and second come from
    // rest, which is 0 to 86399.
    std::snprintf(stamp, sizeof stamp, ".damaged-%04lld%02d%02d-%02d%02d%02d", year, month, day,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return path + stamp;
}

bool PXHighScoreStore::MoveAside(const std::string& path) const
{
    // A linked file is kept aside beside the file it names; the link then leads to the next save.
    std::error_code ec;
    // When the path cannot be resolved, the path as given is renamed instead.
    std::filesystem::path real = std::filesystem::canonical(std::filesystem::u8path(path), ec);
    if (ec)
        real = std::filesystem::u8path(path);
    const std::string base = DamagedName(real.u8string(), std::time(nullptr));
    std::string aside = base;
    // The loop tries base, then base-2 up to base-100, and stops at the first name that
    // symlink_status reports as not found.
    for (int n = 2; n <= MaxAsideTries && std::filesystem::symlink_status(std::filesystem::u8path(aside), ec).type() !=
                                              std::filesystem::file_type::not_found;
         ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(real, std::filesystem::u8path(aside), ec);
    if (ec) {
        LogF("High scores: %s is damaged and cannot be moved aside (%s); it is left as it is and not saved over.",
             path.c_str(), ec.message().c_str());
        return false;
    }
    LogF("High scores: %s is damaged; it is kept as %s.", path.c_str(), aside.c_str());
    return true;
}

PXScoreFileState PXHighScoreStore::Read(const std::string& path, PXHighScoreTable& table, PXHighScore& scratch,
                                        std::string& bytes) const
{
    // The table is cleared first so that it only ever holds what this file gave, even on a Missing
    // or Refused result.
    table.RemoveAll();
    std::string why;
    PXScoreFileState state = PXHighScoreTable::ReadFileBytes(path, bytes, &why);
    if (state == PXScoreFileState::Refused) {
        LogF("High scores: %s cannot be read (%s); it is left as it is and not saved over.", path.c_str(),
             why.c_str());
        return state;
    }
    if (state == PXScoreFileState::Missing)
        return state;
    // Entries that LoadBytes took before it stopped stay in the table. A parse that succeeds but
    // did not come from a Whole read still counts as damage.
    if (table.LoadBytes(bytes, scratch) && state == PXScoreFileState::Whole)
        return state;
    if (!MoveAside(path)) {
        // The file stays where it is, so nothing partial from it is used; a Refused result never
        // comes with entries.
        table.RemoveAll();
        return PXScoreFileState::Refused;
    }
    LogF("High scores: %d entries read before the damage are kept.", table.Count());
    return PXScoreFileState::Damaged;
}

void PXHighScoreStore::Load(PXHighScoreTable& table, PXHighScore& scratch)
{
    std::string bytes;
    const PXScoreFileState state = Read(m_shared, table, scratch, bytes);
    // Once this is set, SaveShared returns 0 without touching the shared file.
    m_sharedRefused = state == PXScoreFileState::Refused;
    // A file moved aside or left alone holds nothing this table must not lose again.
    m_known.RemoveAll();
    // m_knownRead is set even when m_known stays empty, so the next SaveShared merges against that
    // empty baseline rather than against the table.
    if (state == PXScoreFileState::Whole)
        m_known.CopyFrom(table);
    m_knownRead = true;
    bool userDamaged = false;
    if (HasUserFile()) {
        PXHighScoreTable user;
        // The same bytes buffer is reused here, because the shared file's bytes are no longer
        // needed. A Refused or Missing per-user file leaves user empty, so nothing is added.
        userDamaged = Read(m_user, user, scratch, bytes) == PXScoreFileState::Damaged;
        table.AddMissing(user, table);
    }
    // Saving at once puts the entries that were kept into a fresh file, since the damaged one has
    // been renamed out of the way.
    if (state == PXScoreFileState::Damaged || userDamaged)
        Save(table, scratch);
}

int PXHighScoreStore::WriteIfChanged(const std::string& path, const std::string& bytes, const std::string& onDisk,
                                     PXScoreFileState state) const
{
    // A damaged or partial read never counts as the same, so it is always rewritten.
    const bool same = state == PXScoreFileState::Whole ? onDisk == bytes
                                                       : state == PXScoreFileState::Missing &&
                                                             bytes == std::string(4, '\0');
    if (same)
        return 1;
    std::string why;
    // PXReplaceFile reports success only with 1; any other result is logged and gives 0.
    if (PXReplaceFile(path, bytes, &why) == 1)
        return 1;
    LogF("High scores: %s cannot be written (%s).", path.c_str(), why.c_str());
    return 0;
}

int PXHighScoreStore::SaveShared(PXHighScoreTable& table, PXHighScore& scratch)
{
    if (m_sharedRefused)
        return 0;
    PXHighScoreTable disk;
    std::string onDisk;
    // The shared file is read again on every save to pick up what other copies wrote. A damaged
    // file is moved aside here as well.
    const PXScoreFileState state = Read(m_shared, disk, scratch, onDisk);
    if (state == PXScoreFileState::Refused) {
        // The refusal lasts for the rest of the run, as Load's does.
        m_sharedRefused = true;
        return 0;
    }
    // Only what another copy added since: an entry renamed or dropped here stays so.
    table.AddMissing(disk, m_knownRead ? m_known : table);
    if (!WriteIfChanged(m_shared, table.SaveBytes(), onDisk, state))
        return 0;
    // This becomes the baseline for the next save, so entries this copy later drops are not taken
    // back in from disk.
    m_known.CopyFrom(table);
    m_knownRead = true;
    return 1;
}

int PXHighScoreStore::SaveUser(const PXHighScoreTable& table, PXHighScore& scratch) const
{
    if (!HasUserFile()) {
        LogF("High scores: the table is not saved.");
        return 0;
    }
    PXHighScoreTable disk;
    std::string onDisk;
    const PXScoreFileState state = Read(m_user, disk, scratch, onDisk);
    // The per-user file is only compared and, if damaged, moved aside. Its entries are not merged
    // in, so the table overwrites it.
    if (state == PXScoreFileState::Refused || !WriteIfChanged(m_user, table.SaveBytes(), onDisk, state)) {
        LogF("High scores: the table is not saved.");
        return 0;
    }
    LogF("High scores: the table is kept in %s.", m_user.c_str());
    return 1;
}

void PXHighScoreStore::RemoveUserFile() const
{
    // The shared file now holds everything the per-user one kept.
    std::error_code ec;
    // Errors are ignored: a per-user file that stays behind is merged again at the next Load.
    if (HasUserFile() && std::filesystem::is_regular_file(std::filesystem::u8path(m_user), ec))
        std::filesystem::remove(std::filesystem::u8path(m_user), ec);
}

int PXHighScoreStore::Save(PXHighScoreTable& table, PXHighScore& scratch)
{
    // The per-user file is only removed after the shared write succeeded, so the table is always
    // in at least one file.
    if (SaveShared(table, scratch)) {
        RemoveUserFile();
        return 1;
    }
    return SaveUser(table, scratch);
}
