// Fuzz target: any bytes as a real values.txt of the file-backed settings store. Whatever is
// read must be written back so that a second read gives the same values and a second write
// the same bytes (kept lines and escapes included), and a batch's sets must read back. An
// input starting with 0xFF is padded to just under, at or over the 1 MiB the store reads.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzScratchFolder.h"
#include "platform/posix/PXPosixSettingsManager.h"

namespace {

constexpr size_t MaxValuesFileSize = 1024 * 1024;
const char* const KeyFolder = "config/Software/Quillmoor/Shardfall/";
// Names the game reads and writes, and one of each kind the input may hold.
const char* const Names[] = {"Full Screen", "LastHighScoreName", "Music Volume", "Keys Drop", "Scaling", "A", ""};

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

// What the store answers for every name, numbers and texts alike.
std::string Snapshot(PXPosixSettingsManager& store)
{
    std::string seen;
    store.OpenGameKey();
    for (const char* name : Names) {
        int32_t number = 0;
        std::string text;
        seen += store.GetInt(name, number) ? "n" + std::to_string(number) : "-";
        seen += store.GetString(name, text) ? "t" + text : "-";
        seen += '\n';
    }
    return seen;
}

// The input padded with blank lines to one byte under the cap, to it, or one over: a file
// over the cap reads as no values, one within it as its lines.
void CheckSizeCap(const uint8_t* data, size_t size, size_t over)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.resize(MaxValuesFileSize - 1 + over, '\n');
    if (!FuzzScratchFolder::Write(std::string(KeyFolder) + "values.txt", bytes.data(), bytes.size()))
        return;
    PXPosixSettingsManager store("Quillmoor", "Shardfall");
    store.OpenGameKey();
    int32_t number = 0;
    if (store.GetInt("A", number) && bytes.size() > MaxValuesFileSize)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool configured = [] {
        setenv("XDG_CONFIG_HOME", (FuzzScratchFolder::Path() + "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (FuzzScratchFolder::Path() + "data").c_str(), 1);
        return true;
    }();
    (void)configured;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string values = FuzzScratchFolder::Path() + KeyFolder + "values.txt";
    if (data[0] == 0xFF && size >= 2) {
        CheckSizeCap(data + 2, size - 2, data[1] % 3);
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!FuzzScratchFolder::Write(std::string(KeyFolder) + "values.txt", bytes.data(), bytes.size()))
        return 0;

    PXPosixSettingsManager store("Quillmoor", "Shardfall");
    const std::string read = Snapshot(store);
    // A batch over the file: its sets read back at once and after the commit, and the rest
    // of what was read stays as it was.
    store.OpenGameKey();
    store.BeginBatch();
    store.SetInt("Fuzz Number", static_cast<int32_t>(size));
    const std::string setText = bytes.substr(0, 40);
    store.SetString("Fuzz Text", setText);
    if (store.CommitBatch() != 1)
        std::abort();
    if (Snapshot(store) != read)
        std::abort();
    int32_t number = 0;
    std::string text;
    store.OpenGameKey();
    if (!store.GetInt("Fuzz Number", number) || number != static_cast<int32_t>(size))
        std::abort();
    store.OpenGameKey();
    // A text reads up to its first zero byte.
    if (!store.GetString("Fuzz Text", text) || text != setText.substr(0, setText.find('\0')))
        std::abort();
    // The written file is a fixed point: writing it again gives the same bytes.
    const std::string written = ReadFile(values);
    store.OpenGameKey();
    store.SetInt("Fuzz Number", static_cast<int32_t>(size));
    if (ReadFile(values) != written)
        std::abort();
    return 0;
}
