// Fuzz target: the command line and the data-folder search. The input's zero-separated parts
// are the arguments; the last five also name the search's places, where "@p" and "@l" stand
// for real folders holding packed and loose data. A line is either played or refused with a
// reason; every place ends in a separator, appears once, and the folder found is the first
// place that holds the data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzScratchFolder.h"
#include "game/SFCommandLine.h"
#include "game/SFDataFolder.h"

namespace {

std::vector<std::string> Split(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    return parts;
}

// "@p" and "@l" at the start become the scratch folders with packed and loose data.
std::string Place(const std::string& part)
{
    if (part.compare(0, 2, "@p") == 0)
        return FuzzScratchFolder::Path() + "packed" + part.substr(2);
    if (part.compare(0, 2, "@l") == 0)
        return FuzzScratchFolder::Path() + "loose" + part.substr(2);
    return part;
}

void CheckLine(const std::vector<std::string>& args)
{
    const SFCommandLine line = SFParseCommandLine(args);
    if ((line.action == SFCommandLine::Action::Usage) != !line.problem.empty())
        std::abort();
    if (line.fullScreen < -1 || line.fullScreen > 1)
        std::abort();
    static std::FILE* sink = std::fopen("/dev/null", "w");
    const int code = SFAnswerCommandLine(line, sink, sink);
    if ((code == -1) != (line.action == SFCommandLine::Action::Play))
        std::abort();
}

void CheckSearch(const std::vector<std::string>& parts)
{
    SFDataSources sources;
    std::string* fields[] = {&sources.optionFolder, &sources.environmentFolder, &sources.programFolder,
                             &sources.installedRelative, &sources.installedAbsolute};
    for (size_t i = 0; i < 5 && i < parts.size(); ++i)
        *fields[i] = Place(parts[parts.size() - 1 - i]);
    const std::vector<SFDataPlace> places = SFDataPlaces(sources);
    for (size_t i = 0; i < places.size(); ++i) {
        const std::string& folder = places[i].folder;
        if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
            std::abort();
        for (size_t j = 0; j < i; ++j) {
            if (places[j].folder == folder)
                std::abort();
        }
    }
    std::string found;
    const int result = SFFindDataFolder(places, found);
    if (result == 1 && !SFHoldsGameData(found))
        std::abort();
    for (const SFDataPlace& place : places) {
        if (place.folder == found)
            break;
        if (SFHoldsGameData(place.folder))
            std::abort();
    }
    if (result == 0 && SFNoDataMessage(places).empty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool made = [] {
        FuzzScratchFolder::Write("packed/Shardfall.pxa", "PXA0", 4);
        FuzzScratchFolder::Write("loose/Shardfall/Data/a.ent", "", 0);
        return true;
    }();
    (void)made;
    if (size > 4096)
        return 0;
    const std::vector<std::string> parts = Split(data, size);
    CheckLine(parts);
    CheckSearch(parts);
    return 0;
}
