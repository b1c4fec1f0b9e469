// File-backed settings store: typed value lines per key folder, replaced atomically on write.
#include "platform/posix/PXPosixSettingsManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/PXLog.h"
#include "engine/files/PXReplaceFile.h"

namespace {

constexpr const char* Header = "PXSettings 1";
// What every version's header starts with; a later version's header is taken too.
constexpr const char* HeaderWord = "PXSettings ";
constexpr const char* NumberTag = "u32";
constexpr const char* TextTag = "str";
// A values file bigger than this is not ours: it reads as damaged instead of being loaded.
constexpr size_t MaxValuesFileSize = 1024 * 1024;

// Creates every missing folder of `path`; an existing folder counts as success.
bool MakeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string prefix = path.substr(0, i);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A key path component that stays inside its parent folder.
bool IsSafeComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Backslash, tab, line ends and bytes outside printable ASCII are escaped so that every
// value stays on its own line and round-trips byte for byte; so are trailing spaces, which
// the reader takes for a hand edit's leftovers.
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t trailing = text.find_last_not_of(' ') + 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        unsigned char b = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (b < 0x20 || b >= 0x7F || i >= trailing) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool ParseNumber(const std::string& text, uint32_t& out)
{
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// A name, line or text for a log line: escaped, and cut when long.
std::string Shown(const std::string& text)
{
    constexpr size_t MaxShown = 80;
    std::string shown = Escape(text.substr(0, MaxShown));
    return text.size() > MaxShown ? shown + "..." : shown;
}

// The line without what a hand edit leaves at its end: a CR and spaces.
std::string TrimLineEnd(std::string line)
{
    const size_t keep = line.find_last_not_of(" \r");
    line.erase(keep == std::string::npos ? 0 : keep + 1);
    return line;
}

bool IsHeader(const std::string& line)
{
    return line.compare(0, std::strlen(HeaderWord), HeaderWord) == 0;
}

// A tag a later version may write: a short word of letters and digits.
bool IsTag(const std::string& tag)
{
    if (tag.empty() || tag.size() > 16)
        return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Only a regular file is read: it is opened without blocking and checked before the first
// read, so a FIFO or a device in its place cannot hang the start. `problem` says why a file
// that is there was not read.
bool ReadWholeFile(const std::string& path, std::string& out, bool& exists, const char*& problem)
{
    exists = false;
    problem = "cannot be opened";
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    exists = true;
    out.clear();
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
        ::close(fd);
        return false;
    }
    problem = "is larger than 1 MiB or cannot be read";
    char chunk[4096];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (out.size() + static_cast<size_t>(got) > MaxValuesFileSize) {
            ok = false;
            break;
        }
        out.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}

}  // namespace

std::string PXPosixSettingsManager::AccountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 && size < 1024 * 1024 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/')
        return "";
    return found->pw_dir;
}

std::string PXPosixSettingsManager::HomeFolder() const
{
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return home;
    return AccountHomeFolder();
}

std::string PXPosixSettingsManager::AccountHomeFolder() const
{
    return AccountHome();
}

std::string PXPosixSettingsManager::XdgBase(const char* variable, const char* fallback) const
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    std::string home = HomeFolder();
    return home.empty() ? "" : home + "/" + fallback;
}

PXPosixSettingsManager::PXPosixSettingsManager(std::string company, std::string game)
    : PXKeyedSettingsManager(std::move(company), std::move(game))
{
}

PXPosixSettingsManager::~PXPosixSettingsManager()
{
    if (InBatch())
        CommitBatch();
    CloseKey();
}

int PXPosixSettingsManager::CloseKey()
{
    bool wasOpen = m_keyOpen;
    m_keyOpen = false;
    m_openFolder.clear();
    return wasOpen ? 1 : 0;
}

void PXPosixSettingsManager::SelectRoot(bool machine)
{
    SetRootKey(machine ? Root::Machine : Root::User);
}

PXPosixSettingsManager::Root PXPosixSettingsManager::SetRootKey(Root root)
{
    m_root = root;
    return m_root;
}

std::string PXPosixSettingsManager::GetKeyFolder() const
{
    if (m_keyPath.empty())
        return "";
    std::string base = XdgBase("XDG_CONFIG_HOME", ".config");
    if (base.empty())
        return "";
    std::string folder = base + (m_root == Root::Machine ? "/Machine" : "");
    std::string path = m_keyPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string component = path.substr(start, end - start);
        if (!IsSafeComponent(component))
            return "";
        folder += "/" + component;
        start = end + 1;
    }
    return folder;
}

bool PXPosixSettingsManager::Open()
{
    if (m_keyOpen)
        return true;
    std::string folder = GetKeyFolder();
    if (folder.empty() || !MakeFolders(folder))
        return false;
    m_openFolder = folder;
    m_keyOpen = true;
    return true;
}

PXPosixSettingsManager::Values PXPosixSettingsManager::LoadValues() const
{
    std::string path = m_openFolder + "/" + ValuesFileName;
    std::string bytes;
    bool exists = false;
    const char* problem = "";
    bool ok = ReadWholeFile(path, bytes, exists, problem);
    if (ok)
        return exists ? ParseValues(bytes, path) : Values();
    LogF("Settings file %s %s; its values are ignored.", path.c_str(), problem);
    return Values();
}

PXPosixSettingsManager::Values PXPosixSettingsManager::ParseValues(const std::string& bytes,
                                                                   const std::string& path)
{
    // A file of nothing but damage says so in a few lines, not in one per line.
    constexpr int MaxReported = 10;
    Values values;
    int lineNumber = 0;
    int skipped = 0;
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', pos), bytes.size());
        const size_t start = pos;
        pos = end + 1;
        ++lineNumber;
        // An empty line is passed over without a copy: a file of them stays cheap to read.
        if (end == start)
            continue;
        const std::string line = TrimLineEnd(bytes.substr(start, end - start));
        if (line.empty() || (lineNumber == 1 && IsHeader(line)))
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        const std::string tag = line.substr(0, tab1);
        std::string name;
        Value value;
        bool ok = tab2 != std::string::npos && Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), name) &&
                  !values.count(name);
        if (ok && tag == NumberTag) {
            const std::string digits = line.substr(tab2 + 1);
            const size_t first = digits.find_first_not_of(' ');
            ok = first != std::string::npos && ParseNumber(digits.substr(first), value.number);
        } else if (ok && tag == TextTag) {
            value.isText = true;
            ok = Unescape(line.substr(tab2 + 1), value.text);
        } else if (ok) {
            value.kept = IsTag(tag);
            value.text = line;
            ok = value.kept;
        }
        if (ok) {
            values.emplace(std::move(name), std::move(value));
        } else if (++skipped <= MaxReported) {
            LogF("Settings file %s: line %d is not understood and is skipped: %s", path.c_str(), lineNumber,
                 Shown(line).c_str());
        }
    }
    if (skipped > MaxReported)
        LogF("Settings file %s: %d more lines are skipped.", path.c_str(), skipped - MaxReported);
    return values;
}

std::string PXPosixSettingsManager::ValueLine(const std::string& name, const Value& value)
{
    if (value.kept)
        return value.text;
    std::string line = value.isText ? TextTag : NumberTag;
    line += "\t" + Escape(name) + "\t";
    line += value.isText ? Escape(value.text) : std::to_string(value.number);
    return line;
}

bool PXPosixSettingsManager::SaveValues(const Values& values) const
{
    std::string bytes = std::string(Header) + "\n";
    for (const auto& entry : values) {
        const Value& value = entry.second;
        bytes += ValueLine(entry.first, value);
        bytes += "\n";
    }
    // Replaced as a whole, so a crash or a full disk leaves either the old values or the
    // new ones, never a mix; a linked values file keeps its link.
    return PXReplaceFile(m_openFolder + "/" + ValuesFileName, bytes) == 1;
}

bool PXPosixSettingsManager::FindValue(const std::string& name, Value& out) const
{
    // A set of the open batch is what this copy will write: it stands over the file.
    auto pending = m_pending.find(m_openFolder);
    if (pending != m_pending.end()) {
        auto set = pending->second.find(name);
        if (set != pending->second.end()) {
            out = set->second;
            return true;
        }
    }
    Values values = LoadValues();
    auto found = values.find(name);
    if (found == values.end())
        return false;
    out = found->second;
    return true;
}

bool PXPosixSettingsManager::StoreValue(const std::string& name, const Value& value)
{
    if (InBatch()) {
        m_pending[m_openFolder][name] = value;
        return true;
    }
    return SaveChanges(m_openFolder, Values{{name, value}});
}

bool PXPosixSettingsManager::SaveChanges(const std::string& folder, const Values& changes)
{
    // The file is read again right before it is replaced, so that values another copy of
    // the game wrote meanwhile, and this one did not set, are kept.
    const std::string open = m_openFolder;
    m_openFolder = folder;
    Values values = LoadValues();
    for (const auto& change : changes)
        values[change.first] = change.second;
    const bool saved = SaveValues(values);
    m_openFolder = open;
    if (saved)
        ++m_filesWritten;
    return saved;
}

int PXPosixSettingsManager::CommitBatch()
{
    bool saved = true;
    for (const auto& folder : m_pending)
        saved = SaveChanges(folder.first, folder.second) && saved;
    m_pending.clear();
    const int committed = PXKeyedSettingsManager::CommitBatch();
    return committed && saved ? 1 : 0;
}

bool PXPosixSettingsManager::ReadNumber(const std::string& name, int32_t& out)
{
    Value value;
    if (!FindValue(name, value) || value.isText)
        return false;
    out = static_cast<int32_t>(value.number);
    return true;
}

bool PXPosixSettingsManager::ReadText(const std::string& name, std::string& out)
{
    Value value;
    if (!FindValue(name, value) || !value.isText || value.text.size() > MaxStringLength)
        return false;
    // Text ends at its first zero byte, as a stored C string would.
    out = value.text.substr(0, value.text.find('\0'));
    return true;
}

bool PXPosixSettingsManager::WriteNumber(const std::string& name, int32_t value)
{
    Value stored;
    stored.number = static_cast<uint32_t>(value);
    return StoreValue(name, stored);
}

bool PXPosixSettingsManager::WriteText(const std::string& name, const std::string& value)
{
    Value stored;
    stored.isText = true;
    stored.text = value;
    return StoreValue(name, stored);
}

int PXPosixSettingsManager::ListSubKeys(std::vector<std::string>& out)
{
    if (!Open())
        return Finish(false);
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_openFolder, ec)) {
        std::error_code typeError;
        if (entry.is_directory(typeError))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    out.insert(out.end(), names.begin(), names.end());
    return Finish(!ec);
}

int PXPosixSettingsManager::DeleteSubKey(const std::string& name)
{
    if (!Open())
        return Finish(false);
    bool ok = false;
    if (IsSafeComponent(name) && name.find('\\') == std::string::npos) {
        std::filesystem::path sub = std::filesystem::path(m_openFolder) / name;
        std::error_code ec;
        ok = std::filesystem::is_directory(std::filesystem::symlink_status(sub, ec)) &&
             std::filesystem::remove_all(sub, ec) > 0 && !ec;
    }
    return Finish(ok);
}

std::string PXPosixSettingsManager::DataFolder(const std::string& sub) const
{
    // Without a home there is no data folder: nothing is written into the working folder.
    const std::string base = XdgBase("XDG_DATA_HOME", ".local/share");
    if (base.empty())
        return "";
    std::string path = DataFolderPath(base, sub);
    // A folder that cannot be made is still returned; the caller's open fails there.
    MakeFolders(path);
    return path;
}

std::string PXPosixSettingsManager::GetUserDataFolder(const std::string& sub)
{
    return DataFolder(sub);
}

// A normal user cannot write a machine-wide folder here, so shared data sits beside the
// user's own.
std::string PXPosixSettingsManager::GetSharedDataFolder(const std::string& sub)
{
    return DataFolder(sub);
}
