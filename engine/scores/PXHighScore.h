// High-score entries and the ten-place table kept in one binary file with a checksum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class PXFile;

// One result. The base carries only a name and a score; a game derives it to add its own
// fields and to define the binary record and the text line.
class PXHighScore {
public:
    PXHighScore() = default;
    PXHighScore(uint32_t score, const std::string& name) : name(name), score(score) {}
    virtual ~PXHighScore() = default;
    PXHighScore(const PXHighScore&) = delete;
    PXHighScore& operator=(const PXHighScore&) = delete;

    // The entry as one text line; checkOffset salts its check code. Base: empty.
    virtual std::string ToText(uint32_t checkOffset) const;
    // Fills the entry from a text line. Base: false.
    virtual bool FromText(const std::string& line);
    // Reads one binary record, adding its values to sum. length gets the last 32-bit
    // value read, so a failed read at the end of a file leaves the stored checksum there.
    // Base: false.
    virtual bool ReadRecord(PXFile& file, uint32_t& sum, uint32_t& length);
    // Writes one binary record, adding its values to sum. Base: writes nothing, true.
    // False when the stream took fewer bytes than the record.
    virtual bool WriteRecord(PXFile& file, uint32_t& sum) const;
    // Same class, same values; neither the new mark nor the link is copied.
    virtual std::unique_ptr<PXHighScore> Clone() const;
    // True when other records the same result (what a file would store for it).
    virtual bool SameResult(const PXHighScore& other) const;

    std::string name;
    uint32_t score = 0;
    uint8_t isNew = 0;
    // The next lower entry; owned by the table that holds this one.
    std::unique_ptr<PXHighScore> nextEntry;
};

// What reading a score file found.
enum class PXScoreFileState {
    Missing,  // no file: an empty table
    Whole,    // a well-formed file
    Damaged,  // bytes that are not a whole score file (cut short, changed, too long)
    Refused,  // not a regular file, or it cannot be read: it must be left as it is
};

// The ten best results, highest first; equal scores keep their order of arrival.
class PXHighScoreTable {
public:
    static constexpr int MaxEntries = 10;
    // Ten records of the longest names take under 3 KiB: anything much bigger is not ours.
    static constexpr uint32_t MaxFileBytes = 64 * 1024;

    PXHighScoreTable() = default;
    PXHighScoreTable(const PXHighScoreTable&) = delete;
    PXHighScoreTable& operator=(const PXHighScoreTable&) = delete;

    // Stores a copy of entry and returns it, or nullptr when the score did not make the
    // table. The copy carries mark as its new flag; every other entry loses its flag.
    PXHighScore* InsertEntry(const PXHighScore& entry, bool mark);
    void RemoveAll();
    // 0-based place of the first marked entry, or -1.
    int IndexOfNew() const;
    int Count() const;
    // nullptr past the end.
    PXHighScore* EntryAt(int index) const;
    PXHighScore* First() const { return m_first.get(); }

    // Replaces the table with the entries of one score file's bytes, read through scratch.
    // True for a whole file. For a damaged one, false, and the table keeps what can be
    // trusted: the records a checksum in place confirms (bytes were added after it), or every
    // record read in full before the file ends early (a cut changes nothing before it); none
    // when the checksum at the end does not match, since any record may be the changed one.
    bool LoadBytes(const std::string& bytes, PXHighScore& scratch);
    // The same over the rest of an open stream.
    bool LoadStream(PXFile& file, PXHighScore& scratch);
    // Reads the file at path into the table as LoadBytes does. Missing and Refused leave the
    // table empty; `why` (when given) says why a file was refused.
    PXScoreFileState LoadFile(const std::string& path, PXHighScore& scratch, std::string* why = nullptr);
    // The whole file at path into bytes, when it is a regular file that can be read. The
    // type is checked before the file is opened, so a FIFO or a device never blocks. A file
    // over MaxFileBytes gives its first MaxFileBytes and Damaged.
    static PXScoreFileState ReadFileBytes(const std::string& path, std::string& bytes, std::string* why = nullptr);

    // The records and the checksum, as the file holds them.
    std::string SaveBytes() const;
    // The same into a stream; 0 when the stream did not take every byte.
    int SaveStream(PXFile& file) const;
    // Replaces the file at path with the table's bytes through PXReplaceFile: durable, and
    // the old file survives any failure. 1 saved, 0 not (`why` says why).
    int SaveFile(const std::string& path, std::string* why = nullptr) const;

    // Adds the entries of `now` that `known` lacks, matched one for one (a result `known`
    // holds once answers for one equal entry of `now`). The new marks stay where they are.
    // `known` may be this table. Returns how many entries were added.
    int AddMissing(const PXHighScoreTable& now, const PXHighScoreTable& known);
    // Adds the entries the file holds now that this table lacks (another running copy of
    // the game may have written them). Returns how many entries were added.
    int MergeFile(const std::string& path, PXHighScore& scratch);
    // A copy of every entry, marks left out.
    void CopyFrom(const PXHighScoreTable& other);

private:
    // Links an entry into its place; marks on other entries are left alone.
    PXHighScore* Insert(std::unique_ptr<PXHighScore> copy);

    std::unique_ptr<PXHighScore> m_first;
};

// The table the game keeps across runs.
extern PXHighScoreTable g_highScores;
