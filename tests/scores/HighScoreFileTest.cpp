// "Scores.sfs": the exact record bytes, round trips, every kind of bad file, and a save
// that must never destroy the file already there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/PXBuffer.h"
#include "game/SFHighScore.h"
#include "tests/support/TempDir.h"

namespace {

// Writes a 32-bit value as four bytes, lowest byte first, which is how the score file stores each
// number.
std::string Word(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// One record as the file stores it; sum collects what the checksum adds.
std::string Record(const std::string& name, uint32_t score, uint32_t packed, uint32_t& sum)
{
    // The checksum adds the name length, score and packed word of each record. It does not add the
    // name's bytes.
    sum += uint32_t(name.size()) + score + packed;
    return Word(uint32_t(name.size())) + name + Word(score) + Word(packed);
}

class ScoresFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_dir.Path() / name).string(); }
    std::string ScoresPath() const { return PathOf("Scores.sfs"); }

    // Loads bytes written as "Scores.sfs" into a table that starts out filled, so a bad
    // file visibly empties it.
    int LoadBytes(const std::string& bytes)
    {
        m_dir.Write("Scores.sfs", bytes);
        // A stale entry is inserted first, so a refused file shows up as a count of zero instead
        // of looking like a file that was never read.
        m_table.InsertEntry(SFHighScore(1, 1, 1, "stale"), false);
        SFHighScore scratch;
        m_table.LoadFile(ScoresPath(), scratch);
        return m_table.Count();
    }

    // A well-formed file of two entries.
    static std::string TwoEntries()
    {
        uint32_t sum = 0;
        // The packed word holds the mode in its top two bits and the level in the low 30 bits. Zed
        // is mode 1, level 9, and Amy is mode 3, level 2.
        std::string bytes = Record("Zed", 500, (1u << 30) | 9, sum);
        bytes += Record("Amy", 70, (3u << 30) | 2, sum);
        return bytes + Word(sum);
    }

    TempDir m_dir;
    PXHighScoreTable m_table;
};

TEST_F(ScoresFileTest, OneEntryFileHasExactBytes)
{
    m_table.InsertEntry(SFHighScore(100, 3, 2, "AB"), false);
    ASSERT_EQ(m_table.SaveFile(ScoresPath()), 1);
    // Mode 2 with level 3 packs to 0x80000003. The checksum is 2 + 100 + 0x80000003 = 0x80000069.
    const std::string expected("\x02\x00\x00\x00"
                               "AB"
                               "\x64\x00\x00\x00"
                               "\x03\x00\x00\x80"
                               "\x69\x00\x00\x80",
                               18);
    EXPECT_EQ(m_dir.Read("Scores.sfs"), expected);
    // A successful save leaves no .tmp file next to the score file.
    EXPECT_FALSE(std::filesystem::exists(ScoresPath() + ".tmp"));
}

TEST_F(ScoresFileTest, EmptyTableIsJustAZeroChecksum)
{
    ASSERT_EQ(m_table.SaveFile(ScoresPath()), 1);
    EXPECT_EQ(m_dir.Read("Scores.sfs"), std::string(4, '\0'));
    EXPECT_EQ(LoadBytes(std::string(4, '\0')), 0);
}

TEST_F(ScoresFileTest, RoundTripKeepsEveryField)
{
    SFHighScore entries[] = {
        SFHighScore(0xFFFFFFFFu, SFHighScore::LevelMask, 3, std::string(255, 'n')),
        SFHighScore(1000, 17, 1, "Bea"),
        SFHighScore(1000, 4, 2, "Cal"),
        SFHighScore(0, 0, 0, "Z"),
    };
    for (const SFHighScore& e : entries)
        m_table.InsertEntry(e, false);
    ASSERT_EQ(m_table.SaveFile(ScoresPath()), 1);

    PXHighScoreTable loaded;
    SFHighScore scratch;
    loaded.LoadFile(ScoresPath(), scratch);
    ASSERT_EQ(loaded.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* got = static_cast<SFHighScore*>(loaded.EntryAt(i));
        SCOPED_TRACE(i);
        EXPECT_EQ(got->name, entries[i].name);
        EXPECT_EQ(got->score, entries[i].score);
        EXPECT_EQ(got->level, entries[i].level);
        EXPECT_EQ(got->mode, entries[i].mode);
        // Loaded entries never count as new, whatever they were when saved.
        EXPECT_EQ(got->isNew, 0);
    }
}

TEST_F(ScoresFileTest, NamesThatCouldNotBeReadBackAreStoredReadably)
{
    // An empty name would end the file early and a 300-byte one would be refused; either
    // would lose every other entry on the next start.
    m_table.InsertEntry(SFHighScore(30, 1, 1, ""), false);
    m_table.InsertEntry(SFHighScore(20, 1, 1, std::string(300, 'x')), false);
    m_table.InsertEntry(SFHighScore(10, 1, 1, "Kim"), false);
    ASSERT_EQ(m_table.SaveFile(ScoresPath()), 1);

    PXHighScoreTable loaded;
    SFHighScore scratch;
    loaded.LoadFile(ScoresPath(), scratch);
    ASSERT_EQ(loaded.Count(), 3);
    // On save, an empty name becomes "QMS" and a 300-byte name is cut to 255 bytes. The file then
    // loads back with all three entries.
    EXPECT_EQ(loaded.EntryAt(0)->name, "QMS");
    EXPECT_EQ(loaded.EntryAt(1)->name, std::string(255, 'x'));
    EXPECT_EQ(loaded.EntryAt(2)->name, "Kim");
}

TEST_F(ScoresFileTest, LevelBeyondThirtyBitsCannotChangeTheMode)
{
    m_table.InsertEntry(SFHighScore(5, 0xC0000001u, 1, "Lu"), false);
    ASSERT_EQ(m_table.SaveFile(ScoresPath()), 1);
    const std::string bytes = m_dir.Read("Scores.sfs");
    ASSERT_EQ(bytes.size(), 18u);
    // Bytes 10 to 13 are the packed word. Level bits above bit 29 are masked off, so mode 1 stays
    // mode 1.
    EXPECT_EQ(bytes.substr(10, 4), Word((1u << 30) | 1));
}

TEST_F(ScoresFileTest, LoadSortsRecordsAndKeepsTheTenBest)
{
    uint32_t sum = 0;
    std::string bytes;
    for (uint32_t s = 1; s <= 12; ++s)
        bytes += Record("p" + std::to_string(s), s * 10, s, sum);
    bytes += Word(sum);
    // Twelve valid records load sorted by score, and only the ten best are kept. Scores 10 and 20
    // drop out.
    ASSERT_EQ(LoadBytes(bytes), 10);
    EXPECT_EQ(m_table.EntryAt(0)->score, 120u);
    EXPECT_EQ(m_table.EntryAt(9)->score, 30u);
    EXPECT_EQ(m_table.IndexOfNew(), -1);
}

TEST_F(ScoresFileTest, NameEndsAtAZeroByteButTheChecksumCountsTheStoredLength)
{
    uint32_t sum = 0;
    // The stored length of 5 goes into the checksum. The name read back stops at the zero byte.
    std::string bytes = Record(std::string("Al\0xx", 5), 9, 1, sum);
    bytes += Word(sum);
    ASSERT_EQ(LoadBytes(bytes), 1);
    EXPECT_EQ(m_table.EntryAt(0)->name, "Al");
}

TEST_F(ScoresFileTest, LongestNameIsAccepted)
{
    uint32_t sum = 0;
    std::string bytes = Record(std::string(255, 'q'), 9, 1, sum);
    bytes += Word(sum);
    ASSERT_EQ(LoadBytes(bytes), 1);
    EXPECT_EQ(m_table.EntryAt(0)->name.size(), 255u);
}

// A cut changes nothing before it: every record read in full stays, and the file counts as
// damaged. A cut just after a name length cannot be told from a wrong checksum at the end,
// which may have any record changed: nothing stays then.
TEST_F(ScoresFileTest, ATruncatedFileKeepsTheRecordsBeforeTheCut)
{
    const std::string good = TwoEntries();
    ASSERT_EQ(LoadBytes(good), 2);
    // The first record ends at byte 15 (4 + 3 + 8) and the second at byte 30. The checksum takes
    // bytes 30 to 33.
    const size_t firstEnd = 4 + 3 + 8;
    const size_t secondEnd = firstEnd + 4 + 3 + 8;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A cut before byte 15 keeps nothing. So does a cut at byte 19, just after the second
        // name's length. Any other cut before 30 keeps one record, and a cut inside the checksum
        // keeps both.
        const int expected = cut < firstEnd || cut == firstEnd + 4 ? 0 : cut < secondEnd ? 1 : 2;
        EXPECT_EQ(LoadBytes(good.substr(0, cut)), expected);
        SFHighScore scratch;
        // LoadBytes reports false for every cut, even when it keeps some records.
        EXPECT_FALSE(m_table.LoadBytes(good.substr(0, cut), scratch));
    }
}

TEST_F(ScoresFileTest, ChangingAnyScoreOrLevelByteEmptiesTheTable)
{
    const std::string good = TwoEntries();
    // First record: score at 7..10, packed at 11..14; second: score at 22..25, packed 26..29.
    for (size_t at : {7u, 8u, 10u, 11u, 14u, 22u, 25u, 26u, 29u}) {
        for (int delta : {1, 0x80}) {
            std::string bad = good;
            // A delta of 0x80 on a top byte changes the packed word's mode bits. A delta of 1
            // changes a low bit. Either way the checksum no longer matches.
            bad[at] = char(bad[at] + delta);
            SCOPED_TRACE(testing::Message() << "byte " << at << " delta " << delta);
            EXPECT_EQ(LoadBytes(bad), 0);
        }
    }
}

struct BadFileCase {
    const char* label;
    std::string bytes;
};

class BadScoresFileTest : public ScoresFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadScoresFileTest, LeavesTheTableEmpty)
{
    EXPECT_EQ(LoadBytes(GetParam().bytes), 0);
}

std::string WithChecksum(const std::string& records, uint32_t checksum)
{
    return records + Word(checksum);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadScoresFileTest,
    ::testing::Values(
        BadFileCase{"WrongChecksum", WithChecksum(Word(2) + "AB" + Word(100) + Word(3), 106)},
        BadFileCase{"ChecksumOfZeroAfterRecords", WithChecksum(Word(2) + "AB" + Word(0) + Word(0), 0)},
        // 256 and more: refused without reading; the remaining bytes would pass as a name.
        BadFileCase{"NameLength256", Word(256) + std::string(256, 'a') + Word(0) + Word(0) + Word(256)},
        BadFileCase{"AbsurdNameLength", Word(0xFFFFFFFFu) + std::string(16, 'a')},
        BadFileCase{"EmptyNameRecordMidFile", Word(2) + "AB" + Word(1) + Word(1) + Word(0) + Word(2) + "CD" +
                                                  Word(1) + Word(1) + Word(8)},
        BadFileCase{"Garbage", std::string("not a score file at all")}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.label); });

struct DamagedFileCase {
    const char* label;
    std::string bytes;
    int kept;
};

class DamagedScoresFileTest : public ScoresFileTest, public ::testing::WithParamInterface<DamagedFileCase> {};

// Damage after a checksum that matches leaves every record it confirms; a cut leaves the
// records before it; anything else leaves nothing.
TEST_P(DamagedScoresFileTest, KeepsWhatCanBeTrusted)
{
    // Each case is checked twice: through LoadBytes on the bytes, and through LoadFile, which
    // reads the same bytes from the file LoadBytes wrote.
    EXPECT_EQ(LoadBytes(GetParam().bytes), GetParam().kept);
    SFHighScore scratch;
    EXPECT_FALSE(m_table.LoadBytes(GetParam().bytes, scratch));
    EXPECT_EQ(m_table.LoadFile(ScoresPath(), scratch), PXScoreFileState::Damaged);
    EXPECT_EQ(m_table.Count(), GetParam().kept);
}

std::string TwoEntriesThen(const std::string& extra)
{
    uint32_t sum = 0;
    std::string bytes = Record("Zed", 500, (1u << 30) | 9, sum);
    bytes += Record("Amy", 70, (3u << 30) | 2, sum);
    return bytes + Word(sum) + extra;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, DamagedScoresFileTest,
    ::testing::Values(
        DamagedFileCase{"OneStrayByte", TwoEntriesThen(std::string(1, '\0')), 2},
        DamagedFileCase{"BytesAfterTheChecksum",
                        WithChecksum(Word(2) + "AB" + Word(100) + Word(3), 105) + "junk", 1},
        DamagedFileCase{"ShortChecksum", Word(2) + "AB" + Word(100) + Word(3) + std::string("\x6b\x00", 2), 1},
        DamagedFileCase{"TruncatedEntry", TwoEntriesThen("").substr(0, 15 + 9), 1},
        DamagedFileCase{"NotAScoreFile", std::string("PK\x03\x04 an archive, not scores"), 0},
        DamagedFileCase{"WrongChecksumAfterRecords", TwoEntriesThen("").substr(0, 30) + Word(7), 0},
        DamagedFileCase{"Empty", std::string(), 0},
        DamagedFileCase{"LargerThanAnyScoreFile", TwoEntriesThen(std::string(70000, 'x')), 2}),
    [](const ::testing::TestParamInfo<DamagedFileCase>& info) { return std::string(info.param.label); });

TEST_F(ScoresFileTest, MissingDirectoryOrEmptyPathGivesAnEmptyTable)
{
    SFHighScore scratch;
    const std::string directory = PathOf("Scores.sfs");
    std::filesystem::create_directory(directory);
    // A missing file, a directory in the file's place and an empty path each clear the table,
    // stale entry included.
    for (const std::string& path : {PathOf("absent.sfs"), directory, std::string()}) {
        SCOPED_TRACE(path);
        m_table.InsertEntry(SFHighScore(1, 1, 1, "stale"), false);
        m_table.LoadFile(path, scratch);
        EXPECT_EQ(m_table.Count(), 0);
    }
}

class AtomicSaveTest : public ScoresFileTest {
protected:
    void SetUp() override
    {
        // Each test starts with the two-entry file on disk and one newer entry in the table, so a
        // failed save can be checked against the old bytes.
        m_old = TwoEntries();
        m_dir.Write("Scores.sfs", m_old);
        m_table.InsertEntry(SFHighScore(42, 1, 1, "Newer"), false);
    }
    std::string m_old;
};

TEST_F(AtomicSaveTest, ReplacesTheOldFileAndLeavesNoTemporary)
{
    ASSERT_EQ(m_table.SaveFile(ScoresPath()), 1);
    PXHighScoreTable loaded;
    SFHighScore scratch;
    loaded.LoadFile(ScoresPath(), scratch);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.EntryAt(0)->name, "Newer");
    EXPECT_FALSE(std::filesystem::exists(ScoresPath() + ".tmp"));
}

TEST_F(AtomicSaveTest, TemporaryThatCannotBeCreatedLeavesTheOldFile)
{
    // A directory where the temporary file should go stops the save before the real file is
    // touched.
    std::filesystem::create_directory(ScoresPath() + ".tmp");
    EXPECT_EQ(m_table.SaveFile(ScoresPath()), 0);
    EXPECT_EQ(m_dir.Read("Scores.sfs"), m_old);
}

TEST_F(AtomicSaveTest, FullDiskLeavesTheOldFile)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this host";
    // Every write into the temporary fails with "no space left".
    std::filesystem::create_symlink("/dev/full", ScoresPath() + ".tmp");
    EXPECT_EQ(m_table.SaveFile(ScoresPath()), 0);
    EXPECT_EQ(m_dir.Read("Scores.sfs"), m_old);
    EXPECT_FALSE(std::filesystem::is_symlink(ScoresPath() + ".tmp"));
}

TEST_F(AtomicSaveTest, FailedRenameKeepsWhatIsThereAndRemovesTheTemporary)
{
    // A directory with contents in the file's place cannot be replaced by a rename.
    const std::string target = PathOf("Blocked.sfs");
    // A directory that is not empty cannot be replaced by a rename. Its contents must survive, and
    // the temporary must be removed.
    m_dir.Write("Blocked.sfs/keep", "kept");
    EXPECT_EQ(m_table.SaveFile(target), 0);
    EXPECT_EQ(m_dir.Read("Blocked.sfs/keep"), "kept");
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST_F(AtomicSaveTest, MissingFolderSavesNothing)
{
    EXPECT_EQ(m_table.SaveFile(PathOf("no/such/Scores.sfs")), 0);
    // An empty path fails like a missing folder, and the existing file in the test directory stays
    // as it was.
    EXPECT_EQ(m_table.SaveFile(std::string()), 0);
    EXPECT_EQ(m_dir.Read("Scores.sfs"), m_old);
}

// Two copies of the game running at once: each saves after merging with the file, so
// neither overwrites the other's new entry.
TEST_F(ScoresFileTest, TwoRunningCopiesKeepEachOthersEntries)
{
    m_dir.Write("Scores.sfs", TwoEntries());
    SFHighScore scratch;
    PXHighScoreTable first;
    PXHighScoreTable second;
    first.LoadFile(ScoresPath(), scratch);
    second.LoadFile(ScoresPath(), scratch);
    first.InsertEntry(SFHighScore(300, 4, 2, "First"), true);
    second.InsertEntry(SFHighScore(200, 3, 1, "Second"), true);

    for (PXHighScoreTable* view : {&first, &second}) {
        // Each copy merges the file's current entries before saving. So the second copy picks up
        // First, which the first copy saved, and keeps its own Second.
        view->MergeFile(ScoresPath(), scratch);
        ASSERT_EQ(view->SaveFile(ScoresPath()), 1);
    }
    // The later saver also holds the earlier one's entry and still marks its own.
    EXPECT_EQ(second.IndexOfNew(), 2);
    m_table.LoadFile(ScoresPath(), scratch);
    std::vector<std::string> names;
    for (const PXHighScore* e = m_table.First(); e; e = e->nextEntry.get())
        names.push_back(e->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zed", "First", "Second", "Amy"}));
}

TEST_F(ScoresFileTest, MergeMatchesEqualResultsOneForOne)
{
    // The file holds one result twice and one that differs from ours only in its level.
    uint32_t sum = 0;
    std::string bytes = Record("Amy", 70, (3u << 30) | 2, sum);
    bytes += Record("Amy", 70, (3u << 30) | 2, sum);
    bytes += Record("Amy", 70, (3u << 30) | 5, sum);
    m_dir.Write("Scores.sfs", bytes + Word(sum));
    m_table.InsertEntry(SFHighScore(70, 2, 3, "Amy"), false);
    SFHighScore scratch;

    // The table's one entry matches one of the two identical records, so the other one and the
    // record with level 5 are added: 2 in all.
    EXPECT_EQ(m_table.MergeFile(ScoresPath(), scratch), 2);
    EXPECT_EQ(m_table.Count(), 3);
    // A second merge finds every file record already matched and adds nothing. A missing file also
    // adds nothing.
    EXPECT_EQ(m_table.MergeFile(ScoresPath(), scratch), 0);
    EXPECT_EQ(m_table.MergeFile(PathOf("absent.sfs"), scratch), 0);
    EXPECT_EQ(m_table.Count(), 3);
}

TEST(HighScoreStream, SaveAndLoadOverABufferMatchTheFile)
{
    PXHighScoreTable table;
    table.InsertEntry(SFHighScore(100, 3, 2, "AB"), false);
    PXBuffer buffer;
    ASSERT_EQ(table.SaveStream(buffer), 1);
    const uint32_t size = buffer.Tell();
    ASSERT_EQ(size, 18u);

    PXBuffer exact;
    // A buffer of exactly the 18 written bytes means the load sees only the record and its
    // checksum.
    exact.Allocate(size, 0);
    std::memcpy(exact.GetData(), buffer.GetData(), size);
    PXHighScoreTable loaded;
    SFHighScore scratch;
    loaded.LoadStream(exact, scratch);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(static_cast<SFHighScore*>(loaded.First())->level, 3u);
}

TEST(HighScoreBase, BaseEntryHasNoRecordOrText)
{
    PXHighScore base(5, "x");
    PXBuffer buffer;
    uint32_t sum = 7;
    uint32_t length = 9;
    // The base class writes no record and leaves the sum unchanged. Reading a record and parsing
    // text both fail.
    EXPECT_TRUE(base.WriteRecord(buffer, sum));
    EXPECT_EQ(buffer.Tell(), 0u);
    EXPECT_EQ(sum, 7u);
    EXPECT_FALSE(base.ReadRecord(buffer, sum, length));
    EXPECT_EQ(base.ToText(0), "");
    EXPECT_FALSE(base.FromText(std::string(80, '1')));
    // Clone still copies the score and name held by the base class.
    std::unique_ptr<PXHighScore> copy = base.Clone();
    EXPECT_EQ(copy->score, 5u);
    EXPECT_EQ(copy->name, "x");
}

}  // namespace
