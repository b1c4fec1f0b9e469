// The settings store on a POSIX host: every key is a folder under $XDG_CONFIG_HOME (or
// ~/.config), its values one text file of typed lines, its sub-keys sub-folders. The
// machine root is a second tree beside the user's. Data folders live under $XDG_DATA_HOME
// (or ~/.local/share). The home is $HOME, else the password database's; with none, no key
// opens and the data folders are "".
//
// values.txt: the line "PXSettings 1", then one line per value, "u32<TAB>name<TAB>decimal"
// or "str<TAB>name<TAB>text", every line ended by LF. Names and texts escape backslash,
// tab, CR, LF, bytes outside printable ASCII and trailing spaces ("\\", "\t", "\r", "\n",
// "\xHH"). Reading forgives what a hand edit leaves: CR LF line ends, trailing spaces, blank
// lines, a missing header or last LF. A line with a tag of another version
// ("<tag><TAB>name<TAB>...") is kept and written back as it was; any other line that breaks
// the form is skipped with a log line naming it, and the rest of the file counts. Only a
// regular file of at most 1 MiB is read.
//
// Sets inside a batch are kept until the commit, which re-reads the file, applies them and
// replaces the file once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/settings/PXKeyedSettingsManager.h"

class PXPosixSettingsManager : public PXKeyedSettingsManager {
public:
    enum class Root { User, Machine };

    // Name of the values file inside each key folder, and of the file written before the
    // rename that replaces it.
    static constexpr const char* ValuesFileName = "values.txt";
    static constexpr const char* TempFileName = "values.txt.tmp";
    // Longest text value GetString hands out, as the store's readers have always allowed.
    static constexpr size_t MaxStringLength = 1023;

    PXPosixSettingsManager(std::string company, std::string game);
    ~PXPosixSettingsManager() override;

    int CloseKey() override;
    // Writes every key folder the batch set values in, each file once.
    int CommitBatch() override;
    // Sub-key names in byte order; 1 when the key could be opened.
    int ListSubKeys(std::vector<std::string>& out) override;
    // 1 only when the sub-key existed and was removed with everything in it.
    int DeleteSubKey(const std::string& name) override;
    // Both are the same folder under $XDG_DATA_HOME; "" when no home is known.
    std::string GetUserDataFolder(const std::string& sub) override;
    std::string GetSharedDataFolder(const std::string& sub) override;
    virtual Root SetRootKey(Root root);

    // The folder of the current key ("" when no key path is set or no home is known).
    std::string GetKeyFolder() const;
    // How many times a values file was replaced (one per set outside a batch, one per key
    // folder per commit): what a change costs in writes and fsyncs.
    uint64_t GetFilesWritten() const { return m_filesWritten; }
    // This user's home folder in the password database, "" when it has none.
    static std::string AccountHome();

protected:
    // Where the home comes from when $HOME is unset or empty: AccountHome.
    virtual std::string AccountHomeFolder() const;

private:
    struct Value {
        bool isText = false;
        uint32_t number = 0;
        // The text; for a kept line, the whole line as it was read.
        std::string text;
        // A line of a kind this version does not know: neither a number nor a text here.
        bool kept = false;
    };
    using Values = std::map<std::string, Value>;

    // Makes the key's folder when it is missing.
    bool Open() override;
    void SelectRoot(bool machine) override;
    // A text line is not a number, a number line not a text; a text longer than
    // MaxStringLength is not read.
    bool ReadNumber(const std::string& name, int32_t& out) override;
    bool ReadText(const std::string& name, std::string& out) override;
    // Every write replaces the whole values file.
    bool WriteNumber(const std::string& name, int32_t value) override;
    bool WriteText(const std::string& name, const std::string& value) override;

    // $HOME, or AccountHomeFolder when it is unset or empty.
    std::string HomeFolder() const;
    // An absolute folder from the environment, or the home + fallback, or "" with neither.
    std::string XdgBase(const char* variable, const char* fallback) const;
    // The data folder "<XDG data>/<company>/<game>/<sub>/", created when missing.
    std::string DataFolder(const std::string& sub) const;
    // Reads the values file; a missing file is empty, one that cannot be read is logged and
    // empty, a bad line is logged and skipped.
    Values LoadValues() const;
    // The values of a file's bytes; `path` names the file in the log lines.
    static Values ParseValues(const std::string& bytes, const std::string& path);
    // One line of the values file, without its LF.
    static std::string ValueLine(const std::string& name, const Value& value);
    bool SaveValues(const Values& values) const;
    // The value `name` of the open key's file, when it is there.
    bool FindValue(const std::string& name, Value& out) const;
    // Sets one value and saves the file; inside a batch, keeps it for the commit.
    bool StoreValue(const std::string& name, const Value& value);
    // Re-reads the file of `folder`, applies `changes` and saves it.
    bool SaveChanges(const std::string& folder, const Values& changes);

    Root m_root = Root::User;
    std::string m_openFolder;
    // The sets of the open batch by key folder.
    std::map<std::string, Values> m_pending;
    uint64_t m_filesWritten = 0;
};
