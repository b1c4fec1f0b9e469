// The file-backed settings store: round trips, key folders, sub-keys, atomic replacement,
// damaged files, and the XDG data folders. Every test points XDG_* and HOME at a TempDir.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <ostream>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "game/SFHighScore.h"
#include "platform/posix/PXPosixSettingsManager.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

// The variables SetUp overrides and TearDown restores; the loops that walk it use index 0 to 2, so
// it has to stay in step with m_saved and m_had, which also hold three entries.
const char* const EnvNames[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"};
// The user-root key folder relative to the TempDir: the config folder, "Software", then the two
// names the store is built with. Tests append "values.txt", "values.txt.tmp" or sub-key names to
// it.
const std::string KeyFolder = "config/Software/Quillmoor/Shardfall/";

class SettingsTest : public ::testing::Test {
protected:
    // Saves each variable before overwriting it, so TearDown can restore both its value and
    // whether it was set at all; m_had tells an unset variable from an empty one.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(EnvNames[i]);
            m_saved[i] = value ? value : "";
            m_had[i] = value != nullptr;
        }
        // The members, store included, are built before SetUp runs, so these settings only take
        // effect because the store reads the variables when it works; ConfigFolderFallsBackToHome
        // relies on the same thing when it changes XDG_CONFIG_HOME mid-test.
        setenv("XDG_CONFIG_HOME", (dir.Path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
        setenv("HOME", (dir.Path() / "home").c_str(), 1);
        // logSink writes log.txt in this folder, and LogText reads it back, so the folder must
        // exist before anything logs.
        std::filesystem::create_directories(dir.Path() / "log");
        // Log output goes through the global settings object; pointing it at logSink lets LogText
        // see what the store reported.
        g_settings = &logSink;
    }
    void TearDown() override
    {
        // Cleared before the fixture's members are destroyed, so the global never points at a
        // logSink that no longer exists.
        g_settings = nullptr;
        for (int i = 0; i < 3; ++i) {
            if (m_had[i])
                setenv(EnvNames[i], m_saved[i].c_str(), 1);
            else
                unsetenv(EnvNames[i]);
        }
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(dir.Path() / relative); }
    // Takes a full path, unlike Exists, which is relative to the TempDir.
    bool IsFolder(const std::string& path) const { return std::filesystem::is_directory(path); }
    std::string LogText() const { return dir.Read("log/log.txt"); }

    // Declared first because members are built in declaration order, and logSink's folder comes
    // from dir.Folder().
    TempDir dir;
    // The log goes to its own folder so tests can read what the store reported.
    FakeSettingsManager logSink{dir.Folder() + "log/"};
    PXPosixSettingsManager store{"Quillmoor", "Shardfall"};

private:
    std::string m_saved[3];
    bool m_had[3] = {};
};

// Stored texts cover the empty string, line ends, a tab, a backslash, raw high bytes and 1023
// characters; their value names also contain a tab and a newline.
TEST_F(SettingsTest, ValuesRoundTripThroughTheFile)
{
    const std::vector<std::string> texts = {
        "",
        "Anna Lee",
        "line one\nline two\r\n",
        "tab\tand \\ backslash",
        std::string("\x01\x7f\xff\xc3\xa9", 5),
        std::string(1023, 'x'),
    };
    // Ints and floats round trip in the shared suite (SettingsStoreTest.cpp); here the
    // escaped texts and the file.
    ASSERT_EQ(store.OpenGameKey(), 1);
    // 0xFFFFFFFF is written as unsigned here and read back below through GetInt as -1.
    EXPECT_EQ(store.SetUInt("Big", 0xFFFFFFFFu), 1);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.SetString("Text\t" + std::to_string(i) + "\n", texts[i]), 1);
    EXPECT_TRUE(Exists(KeyFolder + "values.txt"));
    // A finished write leaves no temporary file behind.
    EXPECT_FALSE(Exists(KeyFolder + "values.txt.tmp"));

    // A second instance reads only from the file, so this checks what was written to disk.
    PXPosixSettingsManager again("Quillmoor", "Shardfall");
    ASSERT_EQ(again.OpenGameKey(), 1);
    int32_t i32 = 0;
    uint32_t u32 = 0;
    EXPECT_EQ(again.GetUInt("Big", u32), 1);
    EXPECT_EQ(u32, 0xFFFFFFFFu);
    EXPECT_EQ(again.GetInt("Big", i32), 1);
    EXPECT_EQ(i32, -1) << "all numbers share the same 32 bits";
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string text = "default";
        EXPECT_EQ(again.GetString("Text\t" + std::to_string(i) + "\n", text), 1) << i;
        EXPECT_EQ(text, texts[i]) << i;
    }
    // A clean file produces no log lines.
    EXPECT_EQ(LogText(), "");
}

TEST_F(SettingsTest, MissingMismatchedAndOverlongValuesLeaveDefaults)
{
    ASSERT_EQ(store.OpenGameKey(), 1);
    ASSERT_EQ(store.SetString("Name", "Bo"), 1);
    ASSERT_EQ(store.SetInt("Swap Controls", 1), 1);
    // The write of 1024 characters succeeds, but the read below fails, while 1023 characters round
    // trip in the test above.
    ASSERT_EQ(store.SetString("Long", std::string(1024, 'y')), 1);
    int32_t number = 77;
    std::string text = "default";
    EXPECT_EQ(store.GetInt("Absent", number), 0);
    // The value is a string, so an int read fails; the next line checks the reverse case.
    EXPECT_EQ(store.GetInt("Name", number), 0);
    EXPECT_EQ(store.GetString("Swap Controls", text), 0);
    EXPECT_EQ(store.GetString("Long", text), 0);
    EXPECT_EQ(store.GetInt("swap controls", number), 0) << "value names are exact";
    // Every failed read leaves its output as it was.
    EXPECT_EQ(number, 77);
    EXPECT_EQ(text, "default");
}

TEST_F(SettingsTest, EveryOperationClosesTheKey)
{
    ASSERT_EQ(store.OpenGameKey(), 1);
    EXPECT_EQ(store.CloseKey(), 1);
    // The key is already closed, so a second close returns 0.
    EXPECT_EQ(store.CloseKey(), 0);
    ASSERT_EQ(store.OpenGameKey(), 1);
    int32_t value = 0;
    EXPECT_EQ(store.SetInt("A", 3), 1);
    // SetInt already closed the key, so there is nothing left to close.
    EXPECT_EQ(store.CloseKey(), 0);
    // The key path stays, so later operations reopen it on their own.
    EXPECT_EQ(store.GetInt("A", value), 1);
    EXPECT_EQ(value, 3);
}

TEST_F(SettingsTest, UserAndMachineRootsAreSeparateTrees)
{
    ASSERT_EQ(store.OpenGameKey(), 1);
    ASSERT_EQ(store.SetInt("Where", 1), 1);
    // Switching roots moves later operations to config/Machine/Software/…, so a fresh OpenGameKey
    // finds no "Where" there.
    EXPECT_EQ(store.UseMachineRoot(), 1);
    ASSERT_EQ(store.OpenGameKey(), 1);
    int32_t value = 0;
    EXPECT_EQ(store.GetInt("Where", value), 0);
    ASSERT_EQ(store.SetInt("Where", 2), 1);
    EXPECT_TRUE(Exists("config/Machine/Software/Quillmoor/Shardfall/values.txt"));
    EXPECT_EQ(store.UseUserRoot(), 1);
    ASSERT_EQ(store.OpenGameKey(), 1);
    // Back on the user root, the first value of 1 is still there, untouched by the machine-root
    // write of 2.
    EXPECT_EQ(store.GetInt("Where", value), 1);
    EXPECT_EQ(value, 1);
}

TEST_F(SettingsTest, ConfigFolderFallsBackToHome)
{
    // An empty XDG_CONFIG_HOME and a relative one are both passed over in favour of HOME/.config.
    for (const char* xdg : {"", "relative/path"}) {
        setenv("XDG_CONFIG_HOME", xdg, 1);
        ASSERT_EQ(store.OpenGameKey(), 1) << xdg;
        ASSERT_EQ(store.SetInt("A", 1), 1);
        EXPECT_TRUE(Exists("home/.config/Software/Quillmoor/Shardfall/values.txt")) << xdg;
    }
}

TEST_F(SettingsTest, SubKeysAreFoldersThatCanBeListedAndDeleted)
{
    ASSERT_EQ(store.OpenGameSubKey("Profiles/Zed"), 1);
    ASSERT_EQ(store.SetInt("Level", 4), 1);
    ASSERT_EQ(store.OpenGameSubKey("Profiles/Amy"), 1);
    ASSERT_EQ(store.OpenGameSubKey("Profiles/Amy/Deep"), 1);
    ASSERT_EQ(store.OpenGameSubKey("Profiles"), 1);
    std::vector<std::string> names = {"kept"};
    EXPECT_EQ(store.ListSubKeys(names), 1);
    // ListSubKeys appends to the vector, keeping "kept", and lists only direct children: Deep is
    // left out, and Amy comes before Zed even though Zed was created first.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Amy", "Zed"}));

    // ListSubKeys closed the key, so it is opened again.
    ASSERT_EQ(store.OpenGameSubKey("Profiles"), 1);
    // Amy is removed along with its Deep child.
    EXPECT_EQ(store.DeleteSubKey("Amy"), 1);
    // A second delete of Amy fails because it is gone; empty, dot and dot-dot names are refused,
    // so a delete cannot reach Profiles itself or anything above it.
    for (const char* bad : {"Amy", "", ".", "..", "../Profiles", "Zed/.."})
        EXPECT_EQ(store.DeleteSubKey(bad), 0) << bad;
    EXPECT_FALSE(Exists(KeyFolder + "Profiles/Amy"));
    EXPECT_TRUE(Exists(KeyFolder + "Profiles/Zed/values.txt"));
    EXPECT_TRUE(Exists(KeyFolder + "Profiles"));
}

TEST_F(SettingsTest, KeyPathsCannotLeaveTheirTree)
{
    // Parent references, a doubled separator and a trailing separator are each refused, and so is
    // an empty first part.
    for (const char* part : {"../Escape", "Shardfall/../../x", "Shardfall//x", "Shardfall/"})
        EXPECT_EQ(store.OpenKey("Quillmoor", part), 0) << part;
    EXPECT_EQ(store.OpenKey("", "Shardfall"), 0);
    // A refused path creates nothing on disk.
    EXPECT_FALSE(Exists("config/Software/Escape"));
    EXPECT_FALSE(Exists("config/Software/x"));
}

TEST_F(SettingsTest, LeftoverTemporaryFileIsIgnoredAndReplaced)
{
    ASSERT_EQ(store.OpenGameKey(), 1);
    ASSERT_EQ(store.SetInt("Full Screen", 0), 1);
    // A write that died before its rename leaves a partial temporary file behind.
    dir.Write(KeyFolder + "values.txt.tmp", "PXSettings 1\nu32\tFull Screen\t1");
    int32_t value = 7;
    // The read uses values.txt, not the leftover that says 1.
    EXPECT_EQ(store.GetInt("Full Screen", value), 1);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(store.SetInt("Swap Controls", 1), 1);
    // The next write creates its own temporary file over the leftover and renames it away.
    EXPECT_FALSE(Exists(KeyFolder + "values.txt.tmp"));
    EXPECT_EQ(store.GetInt("Full Screen", value), 1);
    EXPECT_EQ(value, 0);
    // The leftover is not reported in the log.
    EXPECT_EQ(LogText(), "");
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldValues)
{
    ASSERT_EQ(store.OpenGameKey(), 1);
    ASSERT_EQ(store.SetString("LastHighScoreName", "Old"), 1);
    // The temporary file cannot be created: the write fails and the file stays as it was.
    std::filesystem::create_directories(dir.Path() / (KeyFolder + "values.txt.tmp"));
    std::string before = dir.Read(KeyFolder + "values.txt");
    EXPECT_EQ(store.SetString("LastHighScoreName", "New"), 0);
    // The values file is byte for byte what it was before the failed write.
    EXPECT_EQ(dir.Read(KeyFolder + "values.txt"), before);
    std::string name;
    EXPECT_EQ(store.GetString("LastHighScoreName", name), 1);
    EXPECT_EQ(name, "Old");
}

// A file a hand edit or another version left: what is read from it and the log lines.
struct HandEditCase {
    const char* name;
    std::string bytes;
    // The test fills -1 before the read, so it only changes when a valid line was read.
    int32_t fullScreen;  // -1: not read
    std::string swap;    // the "Swap Controls" line written back, "" for none
    std::string logged;  // after "Settings file <path>"
};

// Prints only the case name, so a failing case does not dump its raw bytes, such as the 2 MiB of
// the Oversized case.
void PrintTo(const HandEditCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandEditedFileTest : public SettingsTest, public ::testing::WithParamInterface<HandEditCase> {};

TEST_P(HandEditedFileTest, GoodLinesCountBadOnesAreSkippedWithALogLine)
{
    const HandEditCase& c = GetParam();
    dir.Write(KeyFolder + "values.txt", c.bytes);
    ASSERT_EQ(store.OpenGameKey(), 1);
    int32_t fullScreen = -1;
    // The return value is ignored; whether a value was read shows through the -1 sentinel.
    store.GetInt("Full Screen", fullScreen);
    EXPECT_EQ(fullScreen, c.fullScreen);
    const std::string path = (dir.Path() / (KeyFolder + "values.txt")).string();
    // Each case logs at most one line: "Settings file ", the full path, the case's text, then CR
    // LF.
    EXPECT_EQ(LogText(), c.logged.empty() ? "" : "Settings file " + path + c.logged + "\r\n");

    // A write keeps what was read, unknown tags included, and drops only the bad lines.
    ASSERT_EQ(store.SetString("Name", "Bo"), 1);
    const std::string written = dir.Read(KeyFolder + "values.txt");
    // The rewrite always starts with the version-1 header, even when the source had "PXSettings 2"
    // or no header at all.
    std::string expected = "PXSettings 1\n";
    if (c.fullScreen >= 0)
        expected += "u32\tFull Screen\t" + std::to_string(c.fullScreen) + "\n";
    expected += "str\tName\tBo\n";
    if (!c.swap.empty())
        expected += c.swap + "\n";
    EXPECT_EQ(written, expected);
}

// Garbage passes an explicit length of 29 so the leading NUL byte stays in the string; log lines
// show unprintable bytes as \xNN and tabs as \t, and they double a backslash. DuplicateName keeps
// the first line and skips the second. 4294967296 is one past the largest u32. The Oversized file
// is 2 MiB, past the 1 MiB limit, so the whole file is ignored with a single log line.
INSTANTIATE_TEST_SUITE_P(
    Files, HandEditedFileTest,
    ::testing::Values(
        HandEditCase{"Empty", "", -1, "", ""},
        HandEditCase{"CrLfAndTrailingSpaces", "PXSettings 1\r\nu32\tFull Screen\t0  \r\n\r\n", 0, "", ""},
        HandEditCase{"NoHeaderNoLastLineEnd", "u32\tFull Screen\t0", 0, "", ""},
        HandEditCase{"NewerVersionTag", "PXSettings 2\nf64\tSwap Controls\t0.5\nu32\tFull Screen\t0\n", 0,
                     "f64\tSwap Controls\t0.5", ""},
        HandEditCase{"Garbage", std::string("\x00\xff\x13garbage\nu32\tFull Screen\t0\n", 29), 0, "",
                     ": line 1 is not understood and is skipped: \\x00\\xFF\\x13garbage"},
        HandEditCase{"CutShort", "PXSettings 1\nu32\tFull Screen\t0\nu32\tSwap", 0, "",
                     ": line 3 is not understood and is skipped: u32\\tSwap"},
        HandEditCase{"NumberTooBig", "PXSettings 1\nu32\tFull Screen\t4294967296\n", -1, "",
                     ": line 2 is not understood and is skipped: u32\\tFull Screen\\t4294967296"},
        HandEditCase{"NumberNotDigits", "PXSettings 1\nu32\tFull Screen\t-1\n", -1, "",
                     ": line 2 is not understood and is skipped: u32\\tFull Screen\\t-1"},
        HandEditCase{"BadEscape", "PXSettings 1\nstr\tSwap Controls\tA\\q\nu32\tFull Screen\t0\n", 0, "",
                     ": line 2 is not understood and is skipped: str\\tSwap Controls\\tA\\\\q"},
        HandEditCase{"DuplicateName", "PXSettings 1\nu32\tFull Screen\t1\nu32\tFull Screen\t2\n", 1, "",
                     ": line 3 is not understood and is skipped: u32\\tFull Screen\\t2"},
        HandEditCase{"Oversized", "PXSettings 1\n" + std::string(2 * 1024 * 1024, '#') + "\n", -1, "",
                     " is larger than 1 MiB or cannot be read; its values are ignored."}),
    [](const ::testing::TestParamInfo<HandEditCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AFileOfDamageIsReportedInAFewLines)
{
    std::string bytes;
    // Fifty lines, none of them understood.
    for (int i = 0; i < 50; ++i)
        bytes += "junk\n";
    dir.Write(KeyFolder + "values.txt", bytes);
    ASSERT_EQ(store.OpenGameKey(), 1);
    int32_t value = 0;
    EXPECT_EQ(store.GetInt("Full Screen", value), 0);
    const std::string log = LogText();
    // Eleven lines: ten skipped lines are reported one by one, then a single summary for the
    // remaining 50 - 10 = 40.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 11);
    EXPECT_NE(log.find("40 more lines are skipped."), std::string::npos) << log;
}

TEST_F(SettingsTest, TextsWithSpacesAtTheEndRoundTrip)
{
    ASSERT_EQ(store.OpenGameKey(), 1);
    // A number line with trailing spaces is read with the spaces dropped (see
    // CrLfAndTrailingSpaces), yet texts must keep theirs, including one made only of spaces.
    for (const char* text : {"Bo ", "  ", " a b  "}) {
        ASSERT_EQ(store.SetString("Name", text), 1);
        std::string read;
        EXPECT_EQ(store.GetString("Name", read), 1);
        EXPECT_EQ(read, text);
    }
}

TEST_F(SettingsTest, ABatchWritesTheFileOnceOverWhatItHoldsThen)
{
    ASSERT_EQ(store.OpenGameKey(), 1);
    ASSERT_EQ(store.SetInt("Swap Controls", 0), 1);
    // Counts files written so far; the batch checks below compare against it.
    const uint64_t before = store.GetFilesWritten();
    ASSERT_EQ(store.BeginBatch(), 1);
    for (int i = 0; i < 19; ++i)
        ASSERT_EQ(store.SetInt("Value " + std::to_string(i), i), 1);
    EXPECT_EQ(store.GetFilesWritten(), before) << "nothing is written before the commit";
    // Another copy of the game writes meanwhile.
    PXPosixSettingsManager other("Quillmoor", "Shardfall");
    ASSERT_EQ(other.OpenGameKey(), 1);
    // This write lands between BeginBatch and CommitBatch, changing "Swap Controls" from the 0
    // that store last wrote.
    ASSERT_EQ(other.SetInt("Swap Controls", 1), 1);
    // The commit writes its 19 pending values over the file as it is now, so the other copy's 1
    // survives.
    ASSERT_EQ(store.CommitBatch(), 1);
    // One file write for all 19 values.
    EXPECT_EQ(store.GetFilesWritten(), before + 1);

    int32_t value = -1;
    ASSERT_EQ(other.OpenGameKey(), 1);
    EXPECT_EQ(other.GetInt("Swap Controls", value), 1);
    EXPECT_EQ(value, 1) << "the other copy's value was kept";
    EXPECT_EQ(other.GetInt("Value 18", value), 1);
    EXPECT_EQ(value, 18);

    // An empty batch writes nothing; a failed write fails the commit.
    ASSERT_EQ(store.BeginBatch(), 1);
    // Committing an empty batch succeeds and writes no file.
    EXPECT_EQ(store.CommitBatch(), 1);
    EXPECT_EQ(store.GetFilesWritten(), before + 1);
    // A folder in place of the temporary file, as in FailedWriteKeepsTheOldValues, makes the
    // commit's write fail.
    std::filesystem::create_directories(dir.Path() / (KeyFolder + "values.txt.tmp"));
    ASSERT_EQ(store.BeginBatch(), 1);
    ASSERT_EQ(store.SetInt("Lost", 1), 1);
    EXPECT_EQ(store.CommitBatch(), 0);
}

TEST_F(SettingsTest, AFifoInPlaceOfTheValuesFileDoesNotHang)
{
    const std::string path = (dir.Path() / (KeyFolder + "values.txt")).string();
    std::filesystem::create_directories(dir.Path() / KeyFolder);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // On its own thread with a deadline, so that a blocking open fails the test instead of
    // hanging it.
    auto read = std::async(std::launch::async, [this] {
        // The thread gets its own store, so the fixture's store is never used from two threads.
        PXPosixSettingsManager reader("Quillmoor", "Shardfall");
        reader.OpenGameKey();
        int32_t value = 7;
        // True only when the read failed and left the 7 in place.
        return reader.GetInt("Full Screen", value) == 0 && value == 7;
    });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Unblock the open so the thread can end, then fail.
        std::ofstream unblock(path);
        // FAIL returns from the test, but the thread can finish because the ofstream above opened
        // the FIFO's other end.
        FAIL() << "reading the settings blocked on a FIFO";
    }
    EXPECT_TRUE(read.get());
    // The store refuses the FIFO without opening it for reading and logs one line.
    EXPECT_EQ(LogText(), "Settings file " + path + " is not a regular file; its values are ignored.\r\n");
}

TEST_F(SettingsTest, DataFoldersAreCreatedUnderXdgDataHome)
{
    // XDG_DATA_HOME, then the two names, ending with a separator.
    std::string base = (dir.Path() / "data").string() + "/Quillmoor/Shardfall/";
    EXPECT_EQ(store.GetUserDataFolder(""), base);
    EXPECT_TRUE(IsFolder(base));
    EXPECT_EQ(store.GetUserDataFolder("Replays"), base + "Replays/");
    // A trailing separator in the argument is not doubled, and nested folders are created as
    // needed.
    EXPECT_EQ(store.GetUserDataFolder("a/b/"), base + "a/b/");
    EXPECT_TRUE(IsFolder(base + "a/b/"));
    // Here the shared folder resolves to the same place as the user folder.
    EXPECT_EQ(store.GetSharedDataFolder(""), base);

    // A trailing separator in the variable is not doubled either.
    setenv("XDG_DATA_HOME", (dir.Path() / "data").string().append("/").c_str(), 1);
    EXPECT_EQ(store.GetUserDataFolder(""), base) << "no doubled separator";
}

TEST_F(SettingsTest, DataFolderFallbacks)
{
    unsetenv("XDG_DATA_HOME");
    std::string home = (dir.Path() / "home").string() + "/.local/share/Quillmoor/Shardfall/";
    // Without XDG_DATA_HOME, the base is HOME/.local/share.
    EXPECT_EQ(store.GetSharedDataFolder("x"), home + "x/");
    EXPECT_TRUE(IsFolder(home + "x/"));

    // A base that is a file: the path is still returned, the caller's open fails later.
    dir.Write("blocked", "file");
    setenv("XDG_DATA_HOME", (dir.Path() / "blocked").c_str(), 1);
    // The folder cannot be created under a file, but the path is still returned.
    EXPECT_EQ(store.GetUserDataFolder(""), (dir.Path() / "blocked").string() + "/Quillmoor/Shardfall/");

}

// A store whose password-database home the test chooses ("" for none).
class AccountStore : public PXPosixSettingsManager {
public:
    explicit AccountStore(std::string home) : PXPosixSettingsManager("Quillmoor", "Shardfall"), m_home(std::move(home))
    {
    }

protected:
    // Replaces the password-database lookup, so tests decide what home the store falls back to.
    std::string AccountHomeFolder() const override { return m_home; }

private:
    std::string m_home;
};

TEST_F(SettingsTest, WithoutHomeTheHomeComesFromThePasswordDatabase)
{
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    const std::string account = (dir.Path() / "account").string();
    // nullptr unsets HOME and "" sets it empty; both fall back to the account home.
    for (const char* home : {static_cast<const char*>(nullptr), ""}) {
        if (home != nullptr)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        AccountStore homeless(account);
        EXPECT_EQ(homeless.GetUserDataFolder(""), account + "/.local/share/Quillmoor/Shardfall/");
        ASSERT_EQ(homeless.OpenGameKey(), 1);
        EXPECT_EQ(homeless.SetInt("A", 1), 1);
        EXPECT_TRUE(Exists("account/.config/Software/Quillmoor/Shardfall/values.txt"));
    }
    // The real lookup: this user's entry, without touching anything in that folder.
    const struct passwd* entry = ::getpwuid(::getuid());
    // Only checked when the entry exists and its home is an absolute path.
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        EXPECT_EQ(PXPosixSettingsManager::AccountHome(), entry->pw_dir);
    }
}

TEST_F(SettingsTest, WithNoHomeAtAllNothingIsWritten)
{
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // An empty account home leaves the store with no home from any source.
    AccountStore homeless("");
    const std::filesystem::path work = dir.Path() / "work";
    std::filesystem::create_directories(work);
    const std::filesystem::path before = std::filesystem::current_path();
    // An empty working folder shows whether anything falls back to a relative path.
    std::filesystem::current_path(work);
    EXPECT_EQ(homeless.OpenGameKey(), 0);
    int32_t value = 9;
    EXPECT_EQ(homeless.SetInt("A", 1), 0);
    EXPECT_EQ(homeless.GetInt("A", value), 0);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(homeless.GetUserDataFolder(""), "");
    EXPECT_EQ(homeless.GetSharedDataFolder("Replays"), "");
    // Routes the high-score code and LogF through the homeless store.
    g_settings = &homeless;
    EXPECT_EQ(HighScoreFilePath(), "");
    EXPECT_EQ(StoreHighScores(), 0);
    ::testing::internal::CaptureStderr();
    // With no folder to log to, LogF writes to stderr, still ending with CR LF.
    LogF("to stderr");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\r\n");
    // Restored before the working folder changes back, so nothing else runs against the homeless
    // store.
    g_settings = &logSink;
    std::filesystem::current_path(before);
    // Nothing was created in the working folder, by the settings calls or the high-score calls.
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing lands in the working folder";
}

}  // namespace
