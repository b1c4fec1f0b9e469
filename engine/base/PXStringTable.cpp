// The string table's reader.
#include "engine/base/PXStringTable.h"

#include "engine/base/PXCodePage1252.h"

namespace {

bool IsKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

std::string Trimmed(const std::string& text)
{
    // A trailing CR is trimmed too, so CR LF files read like LF ones; a line of blanks becomes
    // empty.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "\n" becomes a line break; any other backslash stays as it is.
std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Example: the characters a, \, n, b become a, line break, b; a backslash before any other
        // character, or at the end, is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The game's texts break their lines with CR LF, as its message boxes expect.
std::string WithGameLineBreaks(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Each LF gains a CR before it, so a, LF, b becomes a, CR, LF, b.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

bool PXStringTable::Load(const std::string& utf8, std::vector<std::string>* problems)
{
    bool clean = true;
    auto problem = [&](size_t lineNumber, const std::string& what) {
        clean = false;
        if (problems != nullptr)
            problems->push_back("line " + std::to_string(lineNumber) + ": " + what);
    };
    size_t start = 0;
    // Lines are counted from 1 for the problem messages; a last line without an LF ends at the
    // text's end, and a trailing LF adds no empty line.
    for (size_t lineNumber = 1; start < utf8.size(); ++lineNumber) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        const std::string line = Trimmed(utf8.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        // With no '=' the key is empty, which fails the check below; an '=' at the start of the
        // line also leaves an empty key.
        const std::string key = Trimmed(line.substr(0, equals == std::string::npos ? 0 : equals));
        bool keyValid = !key.empty();
        for (char c : key)
            keyValid = keyValid && IsKeyCharacter(c);
        if (equals == std::string::npos || !keyValid) {
            problem(lineNumber, "not \"key = text\"");
        } else if (m_texts.count(key) != 0) {
            problem(lineNumber, "\"" + key + "\" is named again");
        } else {
            // The text is trimmed before unescaping, so a written \n at either end survives as a
            // line break; both forms are made once here, and lookups only copy them.
            const std::string text = Unescaped(Trimmed(line.substr(equals + 1)));
            m_texts[key] = Entry{text, WithGameLineBreaks(Utf8ToCodePage1252(text.c_str()))};
        }
    }
    return clean;
}

std::string PXStringTable::Text(const std::string& key) const
{
    auto it = m_texts.find(key);
    return it != m_texts.end() ? it->second.codePage : "[" + key + "]";
}

std::string PXStringTable::Utf8(const std::string& key) const
{
    auto it = m_texts.find(key);
    return it != m_texts.end() ? it->second.utf8 : "[" + key + "]";
}
