// The texts the asset generator draws into pictures come from the game's string table: the
// table reads without a fault, and every key the generator names is in it (a missing one
// would be drawn as "[key]").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/PXStringTable.h"

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// String literals shaped like table keys ("menu.easy"), file names left out.
std::set<std::string> KeysNamedIn(const std::string& source)
{
    static const std::regex key(R"re("([a-z]+(\.[a-z0-9_]+)+)")re");
    static const std::regex fileName(R"re(\.(wav|bmp|png|ico|ttf|txt|ent)$)re");
    std::set<std::string> keys;
    for (std::sregex_iterator it(source.begin(), source.end(), key), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (!std::regex_search(name, fileName))
            keys.insert(name);
    }
    return keys;
}

TEST(PictureTexts, EveryKeyTheGeneratorDrawsIsInTheStringTable)
{
    PXStringTable table;
    std::vector<std::string> problems;
    const std::string text = ReadFile(SF_SOURCE_DIR "/content/Shardfall/Text/Strings.txt");
    ASSERT_FALSE(text.empty()) << "no content/Shardfall/Text/Strings.txt";
    EXPECT_TRUE(table.Load(text, &problems)) << ::testing::PrintToString(problems);

    size_t named = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SF_SOURCE_DIR "/tools/assetgen")) {
        if (entry.path().extension() != ".cpp")
            continue;
        for (const std::string& key : KeysNamedIn(ReadFile(entry.path()))) {
            ++named;
            EXPECT_TRUE(table.Has(key)) << entry.path().filename().string() << " draws \"" << key
                                        << "\", which Strings.txt does not hold";
        }
    }
    EXPECT_GT(named, 20u) << "the generator's texts were not found";
}

TEST(PictureTexts, KeysAreTakenFromLiteralsButNotFileNames)
{
    const std::set<std::string> keys =
        KeysNamedIn(R"(faces.Text("menu.easy"); {"Quit", "menu.quit"}; Sound("specialcomplete.wav"); "Easy";)");
    EXPECT_EQ(keys, (std::set<std::string>{"menu.easy", "menu.quit"}));
}

}  // namespace
