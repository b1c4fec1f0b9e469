// docs/definitions.md against the sources: every definition key a class reads is listed under
// that class, and every key listed there is read by it.
//
// The scan reads the sources under engine/, game/ and platform/ that mention
// PXDefinitionBlock. The one primitive is PXDefinitionBlock::FindKey; a reader is any
// function whose parameters take a PXDefinitionBlock and a key (a `const char*`, a string or
// an array of them): the one-key readers of PXDefinitionRead.h, the local helpers of a class
// (ReadSize, ReadRgb, ...) and the scene's record readers (AddSlot reads <prefix>Ent,
// <prefix>EntPos and <prefix>EntPriority). What a reader appends to the name it is given is
// worked out from its body. A helper defined in a .cpp is seen only there, unless a header
// declares it.
//
// A key argument is resolved when it is a literal, a string array of the same file
// (SlotPrefixes[i]), a local string built from literals and numbers ("GUIElement" +
// std::to_string(i) becomes GUIElement<n>), a buffer filled by snprintf ("Name%d" becomes
// Name<n>), or the caller's own key parameter inside a reader. Anything else fails the test
// with its file and line, so a key whose name is computed some other way is never skipped.
//
// The class of a read is its source file's name without a trailing "Type". In the document,
// a heading ending in (`Class`) opens that class's keys; the first column of a `| key |`
// table lists keys, of a `| record |` table scene records (each read as <record>Ent,
// <record>EntPos and <record>EntPriority).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const DocPath = "docs/definitions.md";
const char* const RecordSuffixes[] = {"Ent", "EntPos", "EntPriority"};

struct SourceFile {
    std::string path;  // relative to the repository root
    std::string text;  // comments blanked, line breaks kept
};

struct Read {
    std::string cls;
    std::string key;
    std::string where;  // file:line
};

struct Scan {
    std::vector<Read> reads;
    std::vector<std::string> errors;  // key arguments that could not be resolved
};

// Comments become spaces (line breaks stay, so offsets keep their lines); literals stay.
std::string StripComments(const std::string& in)
{
    std::string out = in;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"' || out[i] == '\'') {
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote; ++i)
                if (out[i] == '\\')
                    ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool IsIdent(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Offset of the bracket closing the one at `open`, or npos.
size_t Closing(const std::string& text, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0)
                return i;
        }
    }
    return std::string::npos;
}

// Splits at `sep` outside brackets and literals.
std::vector<std::string> SplitTop(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            current += text.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        if (c == ')' || c == ']' || c == '}')
            --depth;
        if (c == sep && depth == 0) {
            parts.push_back(Trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(Trim(current));
    return parts;
}

int LineOf(const std::string& text, size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

std::string ClassOf(const std::string& path)
{
    std::string stem = fs::path(path).stem().string();
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, "Type") == 0)
        stem.resize(stem.size() - 4);
    return stem;
}

// A function taking a PXDefinitionBlock and at least one key.
struct Reader {
    std::string name;
    std::string file;                // where it is declared or defined
    bool global = false;             // declared in a header
    std::vector<std::string> params; // parameter names, in order
    std::set<size_t> keyParams;      // indices of the key parameters
    size_t bodyBegin = 0, bodyEnd = 0;  // its body in `file`, when defined there
    bool defined = false;
};

// The result of reading one key argument: names, or the caller's own key parameter with what
// follows it, or a reason it could not be told.
struct Value {
    std::set<std::string> names;
    std::string param;   // non-empty: the enclosing reader's parameter
    std::string suffix;  // literal text after it
    std::string error;
};

class KeyScanner {
public:
    void Add(const std::string& path, const std::string& text) { m_files.push_back({path, StripComments(text)}); }

    Scan Run()
    {
        FindReaders();
        Scan scan;
        for (const SourceFile& file : m_files)
            ScanCalls(file, &scan);
        return scan;
    }

private:
    // `FindKey` is the primitive: its first argument is the key.
    static bool IsPrimitive(const std::string& name) { return name == "FindKey"; }

    void FindReaders()
    {
        static const std::regex signature(R"((\w+)\s*\(([^()]*PXDefinitionBlock[^()]*)\)\s*(const\s*)?(override\s*)?([{;:]))");
        std::vector<Reader> found;
        for (const SourceFile& file : m_files) {
            const bool header = fs::path(file.path).extension() == ".h";
            for (auto it = std::sregex_iterator(file.text.begin(), file.text.end(), signature);
                 it != std::sregex_iterator(); ++it) {
                const std::smatch& m = *it;
                Reader reader;
                reader.name = m[1].str();
                reader.file = file.path;
                reader.global = header;
                const std::vector<std::string> params = SplitTop(m[2].str(), ',');
                for (size_t i = 0; i < params.size(); ++i) {
                    std::string param = Trim(params[i].substr(0, params[i].find('=')));
                    size_t end = param.size();
                    size_t begin = end;
                    while (begin > 0 && IsIdent(param[begin - 1]))
                        --begin;
                    reader.params.push_back(param.substr(begin, end - begin));
                    const std::string type = param.substr(0, begin);
                    // A key is a const char*, const std::string& or an array of const char*;
                    // a std::string* is where a reader puts the value.
                    if (type.find("PXDefinitionBlock") == std::string::npos && type.find("const") != std::string::npos &&
                        (type.find("char") != std::string::npos || type.find("string") != std::string::npos))
                        reader.keyParams.insert(i);
                }
                if (reader.keyParams.empty())
                    continue;
                if (m[5].str() == "{") {
                    reader.defined = true;
                    reader.bodyBegin = static_cast<size_t>(m.position(5));
                    reader.bodyEnd = Closing(file.text, reader.bodyBegin);
                }
                found.push_back(reader);
            }
        }
        // A name declared in a header is seen everywhere; its definition may be in a .cpp.
        std::set<std::string> declared;
        for (const Reader& r : found)
            if (r.global)
                declared.insert(r.name);
        for (Reader& r : found)
            if (declared.count(r.name))
                r.global = true;
        m_readers = found;
    }

    // The readers a call in `file` may name, the file's own first.
    const Reader* Visible(const std::string& name, const std::string& file) const
    {
        const Reader* global = nullptr;
        for (const Reader& r : m_readers) {
            if (r.name != name)
                continue;
            if (!r.global && r.file == file && r.defined)
                return &r;
            if (r.global && (global == nullptr || (!global->defined && r.defined)))
                global = &r;
        }
        return global;
    }

    // The reader whose body holds `offset` in `file`, if any.
    const Reader* Enclosing(const std::string& file, size_t offset) const
    {
        for (const Reader& r : m_readers)
            if (r.defined && r.file == file && r.bodyBegin < offset && offset < r.bodyEnd)
                return &r;
        return nullptr;
    }

    // What a reader appends to the name it gets in parameter `index`: "" for FindKey.
    std::set<std::string> Suffixes(const Reader* reader, size_t index)
    {
        if (reader == nullptr)
            return {""};
        const std::string memo = reader->file + ":" + reader->name + ":" + std::to_string(index);
        if (auto it = m_suffixes.find(memo); it != m_suffixes.end())
            return it->second;
        const Reader* body = reader;
        if (!body->defined)
            for (const Reader& r : m_readers)
                if (r.name == reader->name && r.defined && r.global)
                    body = &r;
        m_suffixes[memo] = {};  // a reader that calls itself adds nothing
        std::set<std::string> result;
        const SourceFile* file = FileOf(body->file);
        if (!body->defined || file == nullptr)
            return result;
        for (const Call& call : Calls(*file, body->bodyBegin, body->bodyEnd)) {
            for (size_t k : call.keyArgs) {
                const Value v = Evaluate(*file, call.args[k], call.offset, body, 0);
                if (v.param == body->params[index])
                    for (const std::string& s : Suffixes(call.reader, k))
                        result.insert(v.suffix + s);
            }
        }
        m_suffixes[memo] = result;
        return result;
    }

    struct Call {
        const Reader* reader;  // null: FindKey
        std::vector<std::string> args;
        std::vector<size_t> keyArgs;
        size_t offset;
    };

    const SourceFile* FileOf(const std::string& path) const
    {
        for (const SourceFile& f : m_files)
            if (f.path == path)
                return &f;
        return nullptr;
    }

    // The reader calls in [begin, end) of `file`; declarations and definitions are not calls.
    std::vector<Call> Calls(const SourceFile& file, size_t begin, size_t end) const
    {
        static const std::regex name(R"(\b(\w+)\s*\()");
        std::vector<Call> calls;
        const std::string& text = file.text;
        for (auto it = std::sregex_iterator(text.begin() + static_cast<long>(begin),
                                            text.begin() + static_cast<long>(end), name);
             it != std::sregex_iterator(); ++it) {
            const std::string callee = (*it)[1].str();
            const size_t at = begin + static_cast<size_t>(it->position(1));
            const Reader* reader = IsPrimitive(callee) ? nullptr : Visible(callee, file.path);
            if (!IsPrimitive(callee) && reader == nullptr)
                continue;
            // Skip a qualifier, then a name or `*`/`&` before it means a declaration.
            size_t p = at;
            while (p >= 2 && text.compare(p - 2, 2, "::") == 0) {
                p -= 2;
                while (p > 0 && IsIdent(text[p - 1]))
                    --p;
            }
            while (p > 0 && std::isspace(static_cast<unsigned char>(text[p - 1])))
                --p;
            if (p > 0 && (IsIdent(text[p - 1]) || text[p - 1] == '*' || text[p - 1] == '&')) {
                size_t w = p;
                while (w > 0 && IsIdent(text[w - 1]))
                    --w;
                if (text.substr(w, p - w) != "return")
                    continue;
            }
            const size_t open = text.find('(', at);
            const size_t close = Closing(text, open);
            if (close == std::string::npos)
                continue;
            Call call{reader, SplitTop(text.substr(open + 1, close - open - 1), ','), {}, at};
            if (reader == nullptr)
                call.keyArgs.push_back(0);
            else
                call.keyArgs.assign(reader->keyParams.begin(), reader->keyParams.end());
            call.keyArgs.erase(std::remove_if(call.keyArgs.begin(), call.keyArgs.end(),
                                              [&](size_t k) { return k >= call.args.size() || call.args[k].empty(); }),
                               call.keyArgs.end());
            calls.push_back(call);
        }
        return calls;
    }

    // A string array of the file: `name[...] = {"a", "b"}`.
    static bool ArrayLiterals(const std::string& text, const std::string& ident, std::set<std::string>* out)
    {
        const std::regex array("\\b" + ident + R"(\s*\[[^\]]*\]\s*=\s*\{([^}]*)\})");
        std::smatch m;
        if (!std::regex_search(text, m, array))
            return false;
        static const std::regex literal(R"lit("([^"\\]*)")lit");
        const std::string body = m[1].str();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), literal); it != std::sregex_iterator(); ++it)
            out->insert((*it)[1].str());
        return !out->empty();
    }

    Value Evaluate(const SourceFile& file, const std::string& expr, size_t at, const Reader* inside, int depth) const
    {
        static const std::regex literal(R"lit(^"([^"\\]*)"$)lit");
        static const std::regex number(R"(^std::to_string\(.*\)$)");
        static const std::regex ident(R"(^[*&]?(\w+)(\[[^\]]*\])?(\.c_str\(\))?$)");
        Value value;
        value.names = {""};
        const std::vector<std::string> terms = SplitTop(expr, '+');
        for (size_t t = 0; t < terms.size(); ++t) {
            std::smatch m;
            std::set<std::string> parts;
            if (std::regex_match(terms[t], m, literal)) {
                parts = {m[1].str()};
            } else if (std::regex_match(terms[t], m, number)) {
                parts = {"<n>"};
            } else if (std::regex_match(terms[t], m, ident)) {
                const std::string name = m[1].str();
                if (inside != nullptr && t == 0 &&
                    std::find(inside->params.begin(), inside->params.end(), name) != inside->params.end()) {
                    value.param = name;
                    continue;
                }
                if (!Resolve(file, name, at, depth, &parts)) {
                    value.error = "cannot tell which key `" + expr + "` names";
                    return value;
                }
            } else {
                value.error = "cannot tell which key `" + expr + "` names";
                return value;
            }
            std::set<std::string> joined;
            for (const std::string& a : value.names)
                for (const std::string& b : parts)
                    joined.insert(a + b);
            value.names = joined;
        }
        if (!value.param.empty()) {
            if (value.names.size() != 1) {
                value.error = "cannot tell which key `" + expr + "` names";
                return value;
            }
            value.suffix = *value.names.begin();
            value.names.clear();
        }
        return value;
    }

    // A name the file gives `ident` before `at`: a string array, the last assignment, or the
    // last snprintf into it.
    bool Resolve(const SourceFile& file, const std::string& ident, size_t at, int depth, std::set<std::string>* out) const
    {
        if (ArrayLiterals(file.text, ident, out))
            return true;
        if (depth > 3)
            return false;
        const std::string before = file.text.substr(0, at);
        const std::regex assign("\\b" + ident + R"(\s*=(?!=)\s*([^;]+);)");
        const std::regex print("snprintf\\s*\\(\\s*" + ident + R"lit(\s*,[^,]*,\s*"([^"\\]*)")lit");
        size_t assignAt = std::string::npos, printAt = std::string::npos;
        std::string assigned, format;
        for (auto it = std::sregex_iterator(before.begin(), before.end(), assign); it != std::sregex_iterator(); ++it) {
            assignAt = static_cast<size_t>(it->position(0));
            assigned = (*it)[1].str();
        }
        for (auto it = std::sregex_iterator(before.begin(), before.end(), print); it != std::sregex_iterator(); ++it) {
            printAt = static_cast<size_t>(it->position(0));
            format = (*it)[1].str();
        }
        if (printAt != std::string::npos && (assignAt == std::string::npos || printAt > assignAt)) {
            out->insert(std::regex_replace(format, std::regex("%d"), "<n>"));
            return format.find('%') == std::string::npos || format.find("%d") != std::string::npos;
        }
        if (assignAt == std::string::npos)
            return false;
        const Value v = Evaluate(file, Trim(assigned), assignAt, nullptr, depth + 1);
        if (!v.error.empty() || !v.param.empty())
            return false;
        out->insert(v.names.begin(), v.names.end());
        return true;
    }

    void ScanCalls(const SourceFile& file, Scan* scan)
    {
        for (const Call& call : Calls(file, 0, file.text.size())) {
            const Reader* inside = Enclosing(file.path, call.offset);
            const std::string where = file.path + ":" + std::to_string(LineOf(file.text, call.offset));
            for (size_t k : call.keyArgs) {
                const Value v = Evaluate(file, call.args[k], call.offset, inside, 0);
                if (!v.error.empty()) {
                    scan->errors.push_back(where + ": " + v.error);
                    continue;
                }
                if (!v.param.empty())
                    continue;  // the caller's key, counted where the caller is called
                for (const std::string& base : v.names)
                    for (const std::string& suffix : Suffixes(call.reader, k))
                        scan->reads.push_back({ClassOf(file.path), base + suffix, where});
            }
        }
    }

    std::vector<SourceFile> m_files;
    std::vector<Reader> m_readers;
    std::map<std::string, std::set<std::string>> m_suffixes;
};

struct Listed {
    std::string cls;
    std::string key;
    int line;
};

// The keys of the document, each under the class of the heading above it. Errors: keys under
// a heading that names no class.
std::vector<Listed> ListedKeys(std::istream& in, std::vector<std::string>* errors)
{
    static const std::regex heading(R"(^#+ .*\(`(\w+)`\)\s*$)");
    static const std::regex code("`([^`]+)`");
    std::vector<Listed> listed;
    std::string cls, mode, line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line[0] == '#') {
            std::smatch m;
            cls = std::regex_match(line, m, heading) ? m[1].str() : "";
            mode.clear();
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            if (Trim(line).empty())
                mode.clear();
            continue;
        }
        const std::string first = Trim(line.substr(1, line.find('|', 1) - 1));
        if (first == "key" || first == "record") {
            mode = first;
            continue;
        }
        if (mode.empty() || first.rfind("---", 0) == 0)
            continue;
        for (auto it = std::sregex_iterator(first.begin(), first.end(), code); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1].str();
            if (cls.empty()) {
                errors->push_back(std::string(DocPath) + ":" + std::to_string(number) + ": `" + name +
                                  "` is listed under a heading that names no class (`Class`)");
                continue;
            }
            if (mode == "record")
                for (const char* suffix : RecordSuffixes)
                    listed.push_back({cls, name + suffix, number});
            else
                listed.push_back({cls, name, number});
        }
    }
    return listed;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += "  " + l + "\n";
    return out;
}

// Reads missing from the listing and listings no class reads.
void Compare(const std::vector<Read>& reads, const std::vector<Listed>& listed, std::vector<std::string>* missing,
             std::vector<std::string>* extra)
{
    std::set<std::pair<std::string, std::string>> readSet, listedSet;
    for (const Read& r : reads)
        readSet.insert({r.cls, r.key});
    for (const Listed& l : listed)
        listedSet.insert({l.cls, l.key});
    std::set<std::pair<std::string, std::string>> reported;
    for (const Read& r : reads)
        if (!listedSet.count({r.cls, r.key}) && reported.insert({r.cls, r.key}).second)
            missing->push_back(r.cls + " reads `" + r.key + "` (" + r.where + "), which " + DocPath +
                               " does not list under (`" + r.cls + "`)");
    for (const Listed& l : listed)
        if (!readSet.count({l.cls, l.key}))
            extra->push_back(std::string(DocPath) + ":" + std::to_string(l.line) + " lists `" + l.key + "` under `" +
                             l.cls + "`, which " + l.cls + " does not read");
}

// ---- The scanner on small sources ----

struct ScanCase {
    const char* name;
    const char* source;                  // one file, engine/gui/PXEntityThing.cpp
    std::vector<std::string> keys;       // the keys found, sorted
    size_t errors;
};

void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << c.name;
}

const char* const ReaderHeader = R"(
inline void ReadInt(const PXDefinitionBlock* block, const char* key, int32_t* out)
{
    if (block->FindKey(key))
        block->ReadInts(out, 1);
}
inline void ReadText(const PXDefinitionBlock* block, const char* key, std::string* out)
{
    if (block->FindKey(key))
        block->ReadString(out);
}
)";

const ScanCase ScanCases[] = {
    {"Literals", R"(
PXEntityThingType::PXEntityThingType(const PXDefinitionBlock* block)
{
    ReadInt(block, "Width", &m_width);
    ReadText(block, "image", &m_imageName);
    if (block->FindKey("Face")) {}
    // ReadInt(block, "Commented", &m_x);
    m_file->ReadInt();
})",
     {"Face", "Width", "image"}, 0},
    {"LocalHelper", R"(
namespace {
void ReadRgb(const PXDefinitionBlock* block, const char* key, PXColor* out)
{
    if (!block->FindKey(key))
        return;
}
}
PXEntityThingType::PXEntityThingType(const PXDefinitionBlock* block) { ReadRgb(block, "BoxColor", &m_box); })",
     {"BoxColor"}, 0},
    {"RecordPrefixes", R"(
constexpr const char* SlotPrefixes[2] = {"Start", "Quit"};
void Thing::ReadPlaced(const PXDefinitionBlock& block, const std::string& refKey)
{
    ReadInt(&block, refKey.c_str(), &x);
}
void Thing::AddRecord(const std::string& prefix, const PXDefinitionBlock& block)
{
    ReadPlaced(block, prefix + "Ent");
    ReadPlaced(block, prefix + "EntPos");
}
PXEntityThingType::PXEntityThingType(const PXDefinitionBlock* block)
{
    for (int i = 0; i < 2; ++i)
        AddRecord(SlotPrefixes[i], *block);
})",
     {"QuitEnt", "QuitEntPos", "StartEnt", "StartEntPos"}, 0},
    {"NumberedNames", R"(
PXEntityThingType::PXEntityThingType(const PXDefinitionBlock* block)
{
    for (int i = 1; i <= 3; ++i) {
        const std::string key = "Button" + std::to_string(i) + "Ent";
        ReadInt(block, key.c_str(), &m_x);
        if (!block->FindKey("FontWidth" + std::to_string(i))) continue;
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "Name%d", i);
        ReadInt(block, prefix, &m_y);
    }
})",
     {"Button<n>Ent", "FontWidth<n>", "Name<n>"}, 0},
    {"UnknownName", R"(
PXEntityThingType::PXEntityThingType(const PXDefinitionBlock* block)
{
    ReadInt(block, NameFor(m_kind), &m_x);
    ReadInt(block, m_keyName.c_str(), &m_y);
})",
     {}, 2},
};

class DefinitionKeysScanner : public testing::TestWithParam<ScanCase> {};

TEST_P(DefinitionKeysScanner, FindsTheKeysAndRefusesWhatItCannotName)
{
    KeyScanner scanner;
    scanner.Add("engine/entity/PXDefinitionRead.h", ReaderHeader);
    scanner.Add("engine/gui/PXEntityThing.cpp", GetParam().source);
    const Scan scan = scanner.Run();
    std::vector<std::string> keys;
    for (const Read& r : scan.reads) {
        EXPECT_EQ(r.cls, "PXEntityThing") << r.key;
        keys.push_back(r.key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(keys, GetParam().keys);
    EXPECT_EQ(scan.errors.size(), GetParam().errors) << Joined(scan.errors);
}

INSTANTIATE_TEST_SUITE_P(Sources, DefinitionKeysScanner, testing::ValuesIn(ScanCases),
                         [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(DefinitionKeysDocument, ListsKeysAndRecordsUnderTheirClass)
{
    std::istringstream doc(R"(# Keys
## `slider` (`PXEntity2DGUISlider`)
| key | type |
|---|---|
| `Range` | int, int |
| `TrackCol`, `FillCol` | colour |

Prose with `NotAKey` in it.
## Main menu (`SFEntityMainMenuScene`)
| record | meaning |
|---|---|
| `Quit` | leaves |
## Orientation
| key | type |
|---|---|
| `Stray` | int |
)");
    std::vector<std::string> errors;
    std::vector<std::string> listed;
    for (const Listed& l : ListedKeys(doc, &errors))
        listed.push_back(l.cls + " " + l.key);
    const std::vector<std::string> expected = {
        "PXEntity2DGUISlider Range", "PXEntity2DGUISlider TrackCol", "PXEntity2DGUISlider FillCol",
        "SFEntityMainMenuScene QuitEnt", "SFEntityMainMenuScene QuitEntPos", "SFEntityMainMenuScene QuitEntPriority"};
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("`Stray`"), std::string::npos) << errors[0];
}

// ---- The repository ----

class DefinitionKeys : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path root = SF_SOURCE_DIR;
        KeyScanner scanner;
        for (const char* folder : {"engine", "game", "platform"}) {
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                    continue;
                const std::string path = entry.path().lexically_relative(root).generic_string();
                // The block itself: FindKey is the primitive the scan starts from.
                if (path.rfind("engine/entity/PXDefinitionBlock.", 0) == 0)
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (text.find("PXDefinitionBlock") != std::string::npos)
                    scanner.Add(path, text);
            }
        }
        m_scan = scanner.Run();
        std::ifstream doc(root / DocPath);
        ASSERT_TRUE(doc) << DocPath << " is missing";
        m_listed = ListedKeys(doc, &m_docErrors);
    }

    Scan m_scan;
    std::vector<Listed> m_listed;
    std::vector<std::string> m_docErrors;
};

TEST_F(DefinitionKeys, EveryKeyNameInTheSourcesIsResolved)
{
    EXPECT_TRUE(m_scan.errors.empty()) << "Key names the scan cannot resolve (spell the key out, or teach "
                                          "tests/docs/DefinitionKeysTest.cpp how it is built):\n"
                                       << Joined(m_scan.errors);
    // The scan reaches the readers at all: the registry's own keys are always there.
    const bool sawClass = std::any_of(m_scan.reads.begin(), m_scan.reads.end(),
                                      [](const Read& r) { return r.cls == "PXEntityRegistry" && r.key == "class"; });
    EXPECT_TRUE(sawClass);
}

TEST_F(DefinitionKeys, EveryKeyReadIsListedAndEveryKeyListedIsRead)
{
    EXPECT_TRUE(m_docErrors.empty()) << Joined(m_docErrors);
    std::vector<std::string> missing, extra;
    Compare(m_scan.reads, m_listed, &missing, &extra);
    EXPECT_TRUE(missing.empty()) << "Keys read but not listed:\n" << Joined(missing);
    EXPECT_TRUE(extra.empty()) << "Keys listed but not read:\n" << Joined(extra);
}

}  // namespace
