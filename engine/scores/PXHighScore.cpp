// PXHighScore, PXHighScoreTable and the global table: ranking, and the score file with its
// trailing additive checksum, read as far as it can be trusted.
#include "engine/scores/PXHighScore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/base/PXHostFiles.h"
#include "engine/files/PXBuffer.h"
#include "engine/files/PXReplaceFile.h"

PXHighScoreTable g_highScores;

std::string PXHighScore::ToText(uint32_t) const
{
    return std::string();
}

bool PXHighScore::FromText(const std::string&)
{
    return false;
}

bool PXHighScore::ReadRecord(PXFile&, uint32_t&, uint32_t&)
{
    return false;
}

bool PXHighScore::WriteRecord(PXFile&, uint32_t&) const
{
    return true;
}

std::unique_ptr<PXHighScore> PXHighScore::Clone() const
{
    return std::make_unique<PXHighScore>(score, name);
}

bool PXHighScore::SameResult(const PXHighScore& other) const
{
    return score == other.score && name == other.name;
}

PXHighScore* PXHighScoreTable::InsertEntry(const PXHighScore& entry, bool mark)
{
    for (PXHighScore* e = m_first.get(); e; e = e->nextEntry.get())
        e->isNew = 0;

    std::unique_ptr<PXHighScore> copy = entry.Clone();
    copy->isNew = mark ? 1 : 0;
    return Insert(std::move(copy));
}

PXHighScore* PXHighScoreTable::Insert(std::unique_ptr<PXHighScore> copy)
{
    PXHighScore* stored = copy.get();

    // link is the slot the copy would occupy: the head, or some entry's nextEntry.
    std::unique_ptr<PXHighScore>* link = &m_first;
    int place = 1;
    while (*link) {
        PXHighScore* current = link->get();
        if (place == MaxEntries) {
            // A full table: the tenth place goes to a score at least as high as its holder.
            if (copy->score < current->score)
                return nullptr;
            *link = std::move(copy);
            return stored;
        }
        if (current->score < copy->score) {
            copy->nextEntry = std::move(*link);
            *link = std::move(copy);
            // The entry pushed past the tenth place leaves the table.
            PXHighScore* tenth = EntryAt(MaxEntries - 1);
            if (tenth)
                tenth->nextEntry.reset();
            return stored;
        }
        link = &current->nextEntry;
        ++place;
    }
    *link = std::move(copy);
    return stored;
}

void PXHighScoreTable::RemoveAll()
{
    // Unlink one at a time so a long chain never recurses in the destructors.
    while (m_first)
        m_first = std::move(m_first->nextEntry);
}

int PXHighScoreTable::IndexOfNew() const
{
    int index = 0;
    for (const PXHighScore* e = m_first.get(); e; e = e->nextEntry.get(), ++index) {
        if (e->isNew)
            return index;
    }
    return -1;
}

int PXHighScoreTable::Count() const
{
    int count = 0;
    for (const PXHighScore* e = m_first.get(); e; e = e->nextEntry.get())
        ++count;
    return count;
}

PXHighScore* PXHighScoreTable::EntryAt(int index) const
{
    if (index < 0)
        return nullptr;
    PXHighScore* e = m_first.get();
    for (; e && index > 0; --index)
        e = e->nextEntry.get();
    return e;
}

namespace {

// Zeros that follow the bytes of a record cut short, so the record reads as if the file
// went on: no record of any entry class is this long.
constexpr size_t CutPadding = 4096;

uint32_t WordAt(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | (uint32_t(uint8_t(bytes[at + 1])) << 8) |
           (uint32_t(uint8_t(bytes[at + 2])) << 16) | (uint32_t(uint8_t(bytes[at + 3])) << 24);
}

// A buffer holding a copy of bytes, position 0.
void Fill(PXBuffer& buffer, const std::string& bytes)
{
    buffer.Allocate(static_cast<uint32_t>(bytes.size()), 0);
    if (!bytes.empty())
        std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
}

// True when the record that failed at `start` failed only for want of bytes: the file was
// cut short there rather than changed.
bool CutAt(const std::string& bytes, size_t start, PXHighScore& scratch)
{
    if (bytes.size() - start < 4)
        return true;
    PXBuffer padded;
    Fill(padded, bytes.substr(start) + std::string(CutPadding, '\0'));
    uint32_t sum = 0;
    uint32_t length = 0;
    return scratch.ReadRecord(padded, sum, length);
}

}  // namespace

bool PXHighScoreTable::LoadBytes(const std::string& bytes, PXHighScore& scratch)
{
    RemoveAll();
    PXBuffer file;
    Fill(file, bytes);
    std::vector<std::unique_ptr<PXHighScore>> records;
    size_t confirmed = 0;
    uint32_t sum = 0;
    uint32_t length = 0;
    size_t start = 0;
    for (;;) {
        // A checksum could end the file here: the records so far are confirmed.
        if (bytes.size() - start >= 4 && WordAt(bytes, start) == sum)
            confirmed = records.size();
        if (!scratch.ReadRecord(file, sum, length))
            break;
        records.push_back(scratch.Clone());
        start = file.Tell();
    }
    // A well-formed file ends with the checksum and nothing after it, so the read that
    // failed started 4 bytes before the end and took the checksum for a name length.
    const bool whole = length == sum && start + 4 == bytes.size();
    const bool checksumWrong = !whole && start + 4 == bytes.size();
    size_t keep = records.size();
    if (!whole)
        keep = !checksumWrong && CutAt(bytes, start, scratch) ? records.size() : confirmed;
    for (size_t i = 0; i < keep; ++i)
        InsertEntry(*records[i], false);
    return whole;
}

bool PXHighScoreTable::LoadStream(PXFile& file, PXHighScore& scratch)
{
    const uint32_t size = file.GetSize();
    const uint32_t at = file.Tell();
    const uint32_t left = size > at ? size - at : 0;
    if (left > MaxFileBytes) {
        RemoveAll();
        return false;
    }
    std::string bytes(left, '\0');
    if (left > 0 && file.ReadBytes(left, &bytes[0]) != left) {
        RemoveAll();
        return false;
    }
    return LoadBytes(bytes, scratch);
}

PXScoreFileState PXHighScoreTable::ReadFileBytes(const std::string& path, std::string& bytes, std::string* why)
{
    bytes.clear();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(std::filesystem::u8path(path), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return PXScoreFileState::Missing;
    if (ec || status.type() != std::filesystem::file_type::regular) {
        if (why != nullptr)
            *why = ec ? ec.message() : "it is not a regular file";
        return PXScoreFileState::Refused;
    }
    errno = 0;
    std::FILE* handle = PXOpenHostFile(path, "rb");
    if (handle == nullptr) {
        if (errno == ENOENT)
            return PXScoreFileState::Missing;
        if (why != nullptr)
            *why = std::strerror(errno);
        return PXScoreFileState::Refused;
    }
    char chunk[4096];
    size_t got = 0;
    while (bytes.size() <= MaxFileBytes && (got = std::fread(chunk, 1, sizeof chunk, handle)) > 0)
        bytes.append(chunk, got);
    const bool failed = std::ferror(handle) != 0;
    std::fclose(handle);
    if (failed) {
        bytes.clear();
        if (why != nullptr)
            *why = "it cannot be read";
        return PXScoreFileState::Refused;
    }
    if (bytes.size() > MaxFileBytes) {
        bytes.resize(MaxFileBytes);
        return PXScoreFileState::Damaged;
    }
    return PXScoreFileState::Whole;
}

PXScoreFileState PXHighScoreTable::LoadFile(const std::string& path, PXHighScore& scratch, std::string* why)
{
    RemoveAll();
    if (path.empty())
        return PXScoreFileState::Missing;
    std::string bytes;
    const PXScoreFileState state = ReadFileBytes(path, bytes, why);
    if (state == PXScoreFileState::Missing || state == PXScoreFileState::Refused)
        return state;
    const bool whole = LoadBytes(bytes, scratch);
    return whole && state == PXScoreFileState::Whole ? PXScoreFileState::Whole : PXScoreFileState::Damaged;
}

int PXHighScoreTable::SaveStream(PXFile& file) const
{
    uint32_t sum = 0;
    for (const PXHighScore* e = m_first.get(); e; e = e->nextEntry.get()) {
        if (!e->WriteRecord(file, sum))
            return 0;
    }
    return file.WriteUInt32(sum) == 4 ? 1 : 0;
}

std::string PXHighScoreTable::SaveBytes() const
{
    PXBuffer buffer;
    if (!SaveStream(buffer))
        return std::string();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.Tell());
}

int PXHighScoreTable::SaveFile(const std::string& path, std::string* why) const
{
    const std::string bytes = SaveBytes();
    if (bytes.empty()) {
        if (why != nullptr)
            *why = "the table could not be written out";
        return 0;
    }
    return PXReplaceFile(path, bytes, why);
}

int PXHighScoreTable::AddMissing(const PXHighScoreTable& now, const PXHighScoreTable& known)
{
    // Each known entry answers for at most one equal entry of `now`, so a result both hold
    // once stays once and a result `now` holds twice stays twice.
    std::vector<const PXHighScore*> unmatched;
    for (const PXHighScore* e = known.First(); e; e = e->nextEntry.get())
        unmatched.push_back(e);
    std::vector<std::unique_ptr<PXHighScore>> missing;
    for (const PXHighScore* d = now.First(); d; d = d->nextEntry.get()) {
        auto match = std::find_if(unmatched.begin(), unmatched.end(),
                                  [d](const PXHighScore* e) { return e->SameResult(*d); });
        if (match != unmatched.end())
            unmatched.erase(match);
        else
            missing.push_back(d->Clone());
    }
    int added = 0;
    for (std::unique_ptr<PXHighScore>& entry : missing) {
        if (Insert(std::move(entry)))
            ++added;
    }
    return added;
}

int PXHighScoreTable::MergeFile(const std::string& path, PXHighScore& scratch)
{
    PXHighScoreTable disk;
    disk.LoadFile(path, scratch);
    return AddMissing(disk, *this);
}

void PXHighScoreTable::CopyFrom(const PXHighScoreTable& other)
{
    RemoveAll();
    for (const PXHighScore* e = other.First(); e; e = e->nextEntry.get())
        InsertEntry(*e, false);
}
