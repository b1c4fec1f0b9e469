// The data-folder search.
#include "game/SFDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// An empty folder stays empty so callers can still tell there is no folder. A folder ending in '/'
// or '\' is kept as it is; otherwise '/' is added, so "data" becomes "data/".
std::string WithSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
        return folder;
    }
    return folder + "/";
}

// A place as a person reads it: "bin/../share/shardfall/" becomes "share/shardfall/". The
// tidying can take the separator off ("./" is ".", "data/.." too): it is put back.
std::string Readable(const std::string& folder)
{
    return WithSeparator(std::filesystem::u8path(folder).lexically_normal().generic_u8string());
}

}  // namespace

// Places come in priority order: --data, SHARDFALL_DATA, the program folder, the installed folder
// relative to it, then the absolute installed folder. Empty sources are skipped, and a folder
// equal to an earlier one after tidying keeps only its first label.
std::vector<SFDataPlace> SFDataPlaces(const SFDataSources& sources)
{
    std::vector<SFDataPlace> places;
    auto add = [&places](const std::string& folder, const std::string& what) {
        if (folder.empty()) {
            return;
        }
        // The separator is added before tidying so that "a" and "a/" compare equal as "a/".
        const std::string normal = Readable(WithSeparator(folder));
        for (const SFDataPlace& place : places) {
            if (place.folder == normal) {
                return;
            }
        }
        places.push_back({normal, what});
    };
    add(sources.optionFolder, "named by --data");
    add(sources.environmentFolder, "named by SHARDFALL_DATA");
    add(sources.programFolder, "beside the program");
    // A relative installed folder only has meaning against the program folder. For example, "bin/"
    // + "../share/shardfall" tidies to "share/shardfall/".
    if (!sources.programFolder.empty() && !sources.installedRelative.empty()) {
        add(WithSeparator(sources.programFolder) + sources.installedRelative, "installed data folder");
    }
    add(sources.installedAbsolute, "installed data folder");
    return places;
}

bool SFHoldsGameData(const std::string& folder)
{
    // The error_code overloads turn a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    // UTF-8 on every host: Windows would read a narrow path in its own code page.
    const std::filesystem::path base = std::filesystem::u8path(folder);
    return std::filesystem::is_regular_file(base / "Shardfall.pxa", error) ||
           std::filesystem::is_directory(base / "Shardfall", error);
}

// The first place in order that holds the data wins. On 0, `found` is left as it was.
int SFFindDataFolder(const std::vector<SFDataPlace>& places, std::string& found)
{
    for (const SFDataPlace& place : places) {
        if (SFHoldsGameData(place.folder)) {
            found = place.folder;
            return 1;
        }
    }
    return 0;
}

std::string SFNoDataMessage(const std::vector<SFDataPlace>& places)
{
    std::string text = "The game data (Shardfall.pxa or a Shardfall folder) was not found. Looked in:";
    for (const SFDataPlace& place : places) {
        text += "\n  " + place.folder + " (" + place.what + ")";
    }
    if (places.empty()) {
        text += "\n  (no folder: the program's own location is unknown)";
    }
    text += "\nReinstall the game, or name the data folder with --data DIR.";
    return text;
}

// A non-null environmentFolder is used instead of reading SHARDFALL_DATA; when that variable is
// unset it counts as empty.
std::string SFLocateGameData(const std::string& optionFolder, const std::string& programFolder,
                             const std::string& installedRelative, const std::string& installedAbsolute,
                             std::string& problem, const std::string* environmentFolder)
{
    SFDataSources sources;
    sources.optionFolder = optionFolder;
    if (environmentFolder != nullptr) {
        sources.environmentFolder = *environmentFolder;
    } else {
        const char* environment = std::getenv("SHARDFALL_DATA");
        sources.environmentFolder = environment != nullptr ? environment : "";
    }
    sources.programFolder = programFolder;
    sources.installedRelative = installedRelative;
    sources.installedAbsolute = installedAbsolute;
    const std::vector<SFDataPlace> places = SFDataPlaces(sources);
    std::string folder;
    // On failure the returned folder is empty and `problem` holds the message. On success
    // `problem` is not touched.
    if (!SFFindDataFolder(places, folder)) {
        problem = SFNoDataMessage(places);
    }
    return folder;
}
