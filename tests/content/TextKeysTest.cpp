// Every "$(key)" a definition file names is in the game's string table, which reads without
// a fault: a missing text would show to the player as "[key]".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/PXStringTable.h"

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(TextKeys, EveryKeyADefinitionNamesIsInTheStringTable)
{
    const std::filesystem::path content = SF_SOURCE_DIR "/content/Shardfall";
    PXStringTable strings;
    std::vector<std::string> problems;
    EXPECT_TRUE(strings.Load(ReadFile(content / "Text/Strings.txt"), &problems))
        << ::testing::PrintToString(problems);
    const std::regex key(R"re(\$\(([A-Za-z0-9_.]+)\))re");
    size_t named = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "Definitions")) {
        if (entry.path().extension() != ".ent")
            continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
            ++named;
            EXPECT_TRUE(strings.Has((*it)[1])) << entry.path().filename().string() << " names $(" << (*it)[1]
                                               << "), which Strings.txt does not hold";
            // A quote would end the quoted value the text stands in.
            EXPECT_EQ(strings.Text((*it)[1]).find('"'), std::string::npos) << (*it)[1] << " holds a quote";
        }
    }
    EXPECT_GT(named, 10u) << "no definition names a text by key";
}

}  // namespace
