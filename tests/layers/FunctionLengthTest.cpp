// No function in the engine, the game or the platforms runs over 60 lines, counted from the
// first line of its signature to its closing brace. The sources are clang-formatted, so a
// function body opens with a brace alone on its line: at column 0 in a .cpp, indented for a
// definition inside a class. The body ends at the brace that matches it, found by counting
// the braces of the code between them (not those in strings, characters or comments), so
// lambdas and braced initialisers inside a body do not end it early.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t MaxLines = 60;

struct FunctionBody {
    std::string name;  // as written before the parameters: "PXScreen2D::Clear", "Width"
    size_t firstLine;  // 1-based, the signature's first line
    size_t lines;      // from the signature's first line to the closing brace
};

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether the R at `at` begins a raw string literal: R"( on its own or after an encoding
// prefix (LR, uR, UR, u8R), not the end of a longer name.
bool StartsRawString(const std::string& text, size_t at)
{
    size_t start = at;
    while (start > 0 && IsIdentifierChar(text[start - 1]))
        --start;
    const std::string prefix = text.substr(start, at - start);
    return prefix.empty() || prefix == "L" || prefix == "u" || prefix == "U" || prefix == "u8";
}

// Whether the quote at `at` separates digits (1'000, 0xFF'FF) rather than opening a
// character literal.
bool IsDigitSeparator(const std::string& text, size_t at)
{
    return at > 0 && at + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at - 1])) != 0 &&
           std::isxdigit(static_cast<unsigned char>(text[at + 1])) != 0;
}

// The source with the contents of comments, string and character literals (raw ones too)
// blanked out; line ends stay where they were.
std::string CodeOnly(const std::string& text)
{
    std::string out = text;
    size_t i = 0;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k) {
            if (out[k] != '\n')
                out[k] = ' ';
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            const size_t end = text.find('\n', i);
            const size_t stop = end == std::string::npos ? text.size() : end;
            blank(i, stop);
            i = stop;
        } else if (c == '/' && next == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? text.size() : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == 'R' && next == '"' && StartsRawString(text, i)) {
            const size_t open = text.find('(', i + 2);
            const std::string close = ")" + text.substr(i + 2, open - (i + 2)) + "\"";
            const size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
            const size_t stop = end == std::string::npos ? text.size() : end + close.size();
            blank(i, stop);
            i = stop;
        } else if (c == '"' || (c == '\'' && !IsDigitSeparator(text, i))) {
            size_t k = i + 1;
            while (k < text.size() && text[k] != c && text[k] != '\n')
                k += text[k] == '\\' ? 2 : 1;
            const size_t stop = std::min(k + 1, text.size());
            blank(i, stop);
            i = stop;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool EndsWithAny(const std::string& line, const std::string& ends)
{
    return !line.empty() && ends.find(line.back()) != std::string::npos;
}

// Whether line k ends what comes before a signature: it is blank or a preprocessor line, or
// ends a statement, a block or an access label. A braced member initialiser ("m_x{x}") ends
// with a brace too, but it stands in a constructor's initialiser list and belongs to it.
bool EndsDeclaration(const std::vector<std::string>& lines, size_t k)
{
    const std::string& line = lines[k];
    const size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos || line[text] == '#' || EndsWithAny(line, ";{:"))
        return true;
    if (line.back() != '}')
        return false;
    const bool balanced =
        std::count(line.begin(), line.end(), '{') == std::count(line.begin(), line.end(), '}');
    const bool initialiserList =
        line[text] == ':' || line[text] == ',' || (k > 0 && EndsWithAny(lines[k - 1], ","));
    return !(balanced && initialiserList);
}

// The index of the line holding the brace that closes the one opened on line `open`, or
// lines.size() when none does.
size_t MatchingLine(const std::vector<std::string>& lines, size_t open)
{
    int depth = 0;
    for (size_t k = open; k < lines.size(); ++k) {
        for (const char c : lines[k]) {
            if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                return k;
            }
        }
    }
    return lines.size();
}

// The name before the parameter list of a signature: "uint32_t A::B(int x) const" -> "A::B".
std::string NameOf(const std::string& signature)
{
    const std::string head = signature.substr(0, signature.find('('));
    const size_t end = head.find_last_not_of(" \t");
    if (end == std::string::npos)
        return head;
    const size_t start = head.find_last_of(" \t*&", end);
    return head.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Every function body in a clang-formatted source: a line that is only "{" (at any
// indentation) after a signature, which is the run of lines just above it back to the end
// of a declaration (EndsDeclaration). Bodies inside a body (a local class's functions, a
// bare block) belong to it and are not listed.
std::vector<FunctionBody> FunctionBodies(const std::string& source)
{
    const std::vector<std::string> lines = Lines(CodeOnly(source));
    std::vector<FunctionBody> bodies;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line.compare(indent, std::string::npos, "{") != 0)
            continue;
        // Not a function: an initialiser or a bare block after a statement.
        if (EndsDeclaration(lines, i - 1) || EndsWithAny(lines[i - 1], ",="))
            continue;
        size_t first = i - 1;
        while (first > 0 && !EndsDeclaration(lines, first - 1))
            --first;
        const size_t close = MatchingLine(lines, i);
        if (close == lines.size())
            break;
        std::string signature;
        for (size_t k = first; k < i; ++k)
            signature += lines[k] + " ";
        bodies.push_back({NameOf(signature), first + 1, close - first + 1});
        i = close;
    }
    return bodies;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct BodyCase {
    const char* what;
    const char* source;
    std::vector<std::pair<std::string, size_t>> bodies;  // name, lines
};

TEST(FunctionLength, BodiesAreFoundAndCountedFromSignatureToClosingBrace)
{
    const BodyCase cases[] = {
        {"a one-line signature",
         R"(
int A::F(int x)
{
    return x;
}
)",
         {{"A::F", 4}}},
        {"a signature over two lines, after a comment and a preprocessor line",
         R"(
#include "a.h"
// Adds.
static int Add(int a,
               int b)
{
    return a + b;
}
)",
         {{"Add", 5}}},
        {"a template and a pointer result",
         R"(
template <typename T>
const T* Find(T* p)
{
    return p;
}
)",
         {{"Find", 5}}},
        {"constructors with initialiser lists, braced members last",
         R"(
A::A(int x)
    : m_x(x), m_y{x}
{
    Start();
}
B::B(int x)
    : m_x(x),
      m_y{x}
{
}
)",
         {{"A::A", 5}, {"B::B", 5}}},
        {"lambdas, braced initialisers and a bare block inside",
         R"(
void F()
{
    auto f = [&](int x) {
        return x;
    };
    const int t[] = {
        1,
    };
    {
        Step();
    }
}
)",
         {{"F", 12}}},
        {"braces in strings, characters and comments",
         R"src(
void G()
{
    Log("}\"{");
    char c = '}';
    // }
    /* {
}
 */
    const char* r = R"x(
}
)x";
    int n = 1'000;
}
)src",
         {{"G", 13}}},
        {"two functions and what is not one",
         R"(
namespace {
const int Table[] = {1, 2};
struct S {
    int x;
};
}  // namespace

void A()
{
}

bool S::B() const
{
    return true;
}
)",
         {{"A", 3}, {"S::B", 4}}},
        {"definitions inside a class, on one line and on their own lines",
         R"(
class C {
public:
    int W() const { return m_w; }
    int H() const
    {
        if (m_h) {
            return m_h;
        }
        return 0;
    }

private:
    int m_w;
};
)",
         {{"H", 7}}},
    };
    for (const BodyCase& c : cases) {
        const std::vector<FunctionBody> found = FunctionBodies(c.source);
        std::vector<std::pair<std::string, size_t>> got;
        for (const FunctionBody& body : found)
            got.emplace_back(body.name, body.lines);
        EXPECT_EQ(got, c.bodies) << c.what;
    }
}

// A function of `lines` lines from its signature to its closing brace, with a lambda in it.
std::string FunctionOf(size_t lines)
{
    std::string text = "void Long()\n{\n    auto f = [] {\n    };\n";
    for (size_t k = 6; k <= lines; ++k)
        text += "    f();\n";
    return text + "}\n";
}

TEST(FunctionLength, OneLineOverTheLimitIsTooLong)
{
    for (const size_t lines : {MaxLines - 1, MaxLines, MaxLines + 1, MaxLines + 40}) {
        const std::vector<FunctionBody> found = FunctionBodies(FunctionOf(lines));
        ASSERT_EQ(found.size(), 1u) << lines;
        EXPECT_EQ(found[0].lines, lines);
        EXPECT_EQ(found[0].lines > MaxLines, lines > MaxLines) << lines;
    }
}

TEST(FunctionLength, NoFunctionInTheSourceTreeRunsOverSixtyLines)
{
    const std::filesystem::path root = SF_SOURCE_DIR;
    size_t files = 0;
    for (const char* folder : {"engine", "game", "platform"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            ++files;
            const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
            for (const FunctionBody& body : FunctionBodies(ReadFile(entry.path()))) {
                if (body.lines <= MaxLines)
                    continue;
                ADD_FAILURE() << path << ":" << body.firstLine << ": " << body.name << " runs " << body.lines
                              << " lines (at most " << MaxLines << "): split it into steps";
            }
        }
    }
    ASSERT_GT(files, 100u) << "the source tree was not found at " SF_SOURCE_DIR;
}

}  // namespace
