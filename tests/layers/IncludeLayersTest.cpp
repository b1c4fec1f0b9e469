// The engine's folders are floors: a file includes from its own folder or from a floor below,
// never from one above or beside it, and never from the game, a platform, the tools or the
// tests; the game never includes a platform. No two classes include each other, directly or
// round a longer loop (a class is its .h and .cpp pair). The rules are checked over the
// source tree, and on small made-up trees to show that each of them catches what it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Bottom to top. Folders on one floor do not include each other.
const std::map<std::string, int> EngineFloors = {
    {"base", 0},       // log, events, random, clock, text, host files, globals, input maps
    {"files", 1},      // streams, file managers, archives, the file system
    {"graphics", 2},   // screens, pictures, drawing
    {"sound", 2},      // the sound manager and its audio devices
    {"settings", 2},   // the settings store
    {"resources", 3},  // the caches of pictures and sounds read through the file system
    {"scores", 3},     // the high-score table and its file
    {"shell", 4},      // the game base class and the application both platforms run
    {"entity", 5},     // entities, types, the registry, definitions
    {"gui", 6},        // GUI elements, dialogs and the scenes that hold them
};

// Loops kept for now, each with what ends it. The check fails when a listed loop is gone
// as well, so the list only ever shrinks.
const std::vector<std::vector<std::string>> KnownLoops = {};

// Source path (from the repository root) -> the quoted includes it makes.
using IncludeMap = std::map<std::string, std::vector<std::string>>;

IncludeMap ReadTree(const std::filesystem::path& root, const std::vector<std::string>& folders)
{
    IncludeMap includes;
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
            std::vector<std::string>& list = includes[path];
            std::ifstream file(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(file, line)) {
                if (std::regex_search(line, match, include))
                    list.push_back(match[1]);
            }
        }
    }
    return includes;
}

// "engine/gui/X.h" -> "engine/gui"; "game/X.h" -> "game"; "platform/sdl/X.h" -> "platform".
std::string Area(const std::string& path)
{
    const size_t first = path.find('/');
    const std::string top = path.substr(0, first);
    if (top != "engine" || first == std::string::npos)
        return top;
    const size_t second = path.find('/', first + 1);
    return second == std::string::npos ? top : path.substr(0, second);
}

// One line per include that goes up, sideways or out of bounds.
std::vector<std::string> LayerViolations(const IncludeMap& includes)
{
    std::vector<std::string> found;
    auto floorOf = [](const std::string& area) {
        auto it = EngineFloors.find(area.substr(std::string("engine/").size()));
        return it == EngineFloors.end() ? -1 : it->second;
    };
    for (const auto& [path, list] : includes) {
        const std::string from = Area(path);
        const bool inEngine = from.rfind("engine/", 0) == 0;
        if (inEngine && floorOf(from) < 0) {
            found.push_back(path + ": folder " + from + " has no floor (add it to EngineFloors)");
            continue;
        }
        for (const std::string& target : list) {
            const std::string to = Area(target);
            if (to == from)
                continue;
            const bool known = to.rfind("engine/", 0) == 0 || to == "game" || to == "platform" || to == "tools" ||
                               to == "tests";
            if (!known)
                continue;  // a system or library header written with quotes
            if (inEngine && to.rfind("engine/", 0) == 0) {
                if (floorOf(to) < 0)
                    found.push_back(path + " includes " + target + ": folder " + to + " has no floor");
                else if (floorOf(to) >= floorOf(from))
                    found.push_back(path + " includes " + target + ": " + to + " is not below " + from);
            } else if (inEngine) {
                found.push_back(path + " includes " + target + ": the engine never includes " + to);
            } else if (from == "game" && to.rfind("engine/", 0) != 0) {
                found.push_back(path + " includes " + target + ": the game never includes " + to);
            }
        }
    }
    return found;
}

// The loops among classes (a class is a path without its extension), each as its members.
std::vector<std::vector<std::string>> IncludeCycles(const IncludeMap& includes)
{
    std::map<std::string, std::set<std::string>> edges;
    auto stem = [](const std::string& path) { return path.substr(0, path.rfind('.')); };
    for (const auto& [path, list] : includes) {
        std::set<std::string>& out = edges[stem(path)];
        for (const std::string& target : list) {
            if (includes.count(target) != 0 && stem(target) != stem(path))
                out.insert(stem(target));
        }
    }
    // Tarjan's strongly connected components; any with two or more members is a loop.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> cycles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (index.count(w) == 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w) != 0) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v])
            return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            cycles.push_back(component);
        }
    };
    for (const auto& [v, out] : edges) {
        if (index.count(v) == 0)
            visit(v);
    }
    return cycles;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "  " + line + "\n";
    return out;
}

TEST(IncludeLayers, TheSourceTreeKeepsItsFloorsAndHasNoLoops)
{
    const IncludeMap includes = ReadTree(SF_SOURCE_DIR, {"engine", "game", "platform"});
    ASSERT_GT(includes.size(), 100u) << "the source tree was not found at " SF_SOURCE_DIR;
    // Every engine folder has a floor, and every floor is a folder.
    for (const auto& [folder, floor] : EngineFloors)
        EXPECT_TRUE(std::filesystem::is_directory(SF_SOURCE_DIR "/engine/" + folder)) << folder;

    const std::vector<std::string> violations = LayerViolations(includes);
    EXPECT_TRUE(violations.empty()) << "includes that do not go down:\n" << Joined(violations);
    const auto cycles = IncludeCycles(includes);
    for (const auto& cycle : cycles) {
        if (std::find(KnownLoops.begin(), KnownLoops.end(), cycle) == KnownLoops.end())
            ADD_FAILURE() << "classes that include each other:\n" << Joined(cycle);
    }
    for (const auto& known : KnownLoops) {
        EXPECT_NE(std::find(cycles.begin(), cycles.end(), known), cycles.end())
            << "this loop is gone: take it off KnownLoops\n" << Joined(known);
    }
}

struct LayerCase {
    const char* what;
    IncludeMap tree;
    size_t violations;
};

TEST(IncludeLayers, EachRuleCatchesWhatItShould)
{
    const LayerCase cases[] = {
        {"down a floor and within a folder", {{"engine/gui/A.cpp", {"engine/files/B.h", "engine/gui/C.h", "<vector>"}}}, 0},
        {"up a floor", {{"engine/files/A.cpp", {"engine/gui/B.h"}}}, 1},
        {"sideways on one floor", {{"engine/graphics/A.cpp", {"engine/sound/B.h"}}}, 1},
        {"into a folder with no floor", {{"engine/gui/A.h", {"engine/misc/B.h"}}}, 1},
        {"from a folder with no floor", {{"engine/misc/A.h", {"engine/base/B.h"}}}, 1},
        {"the engine into the game and a platform",
         {{"engine/shell/A.cpp", {"game/SFGame.h", "platform/sdl/PXSDLScreen2D.h"}}},
         2},
        {"the game into a platform", {{"game/A.cpp", {"platform/posix/B.h", "engine/gui/C.h"}}}, 1},
        {"a quoted library header", {{"engine/base/A.cpp", {"SDL.h"}}}, 0},
    };
    for (const LayerCase& c : cases)
        EXPECT_EQ(LayerViolations(c.tree).size(), c.violations) << c.what << "\n" << Joined(LayerViolations(c.tree));
}

TEST(IncludeLayers, LoopsAreFoundWhateverTheirLength)
{
    // Two classes through their sources; three round a loop; a chain that is no loop.
    const IncludeMap tree = {
        {"engine/entity/A.h", {}},
        {"engine/entity/A.cpp", {"engine/entity/A.h", "engine/entity/B.h"}},
        {"engine/entity/B.h", {"engine/entity/A.h"}},
        {"engine/gui/C.h", {"engine/gui/D.h"}},
        {"engine/gui/D.h", {"engine/gui/E.h"}},
        {"engine/gui/E.cpp", {"engine/gui/C.h"}},
        {"engine/gui/E.h", {}},
        {"engine/base/F.h", {"engine/base/G.h"}},
        {"engine/base/G.h", {}},
    };
    const auto cycles = IncludeCycles(tree);
    ASSERT_EQ(cycles.size(), 2u);
    const std::vector<std::vector<std::string>> expected = {
        {"engine/entity/A", "engine/entity/B"},
        {"engine/gui/C", "engine/gui/D", "engine/gui/E"},
    };
    for (const auto& cycle : expected)
        EXPECT_NE(std::find(cycles.begin(), cycles.end(), cycle), cycles.end()) << Joined(cycle);
}

}  // namespace
