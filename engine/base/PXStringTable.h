// The texts a player reads, by key, from the game's data: "key = text" lines in UTF-8. The
// game asks for them in its own text (Windows-1252, lines broken with CR LF); the asset
// generator, which draws some of them into pictures, in UTF-8 as written. A missing key shows as "[key]", so a forgotten text is seen
// and not silently blank.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class PXStringTable {
public:
    // Adds the lines of `utf8`: "key = text", blank lines and lines starting with "#" passed
    // over. Keys are letters, digits, "." and "_"; the text is the rest of the line with the
    // spaces round it trimmed, "\n" in it standing for a line break. A line that is none of
    // these, or names a key again, is left out and described in `problems`; the answer is
    // false when there was any.
    bool Load(const std::string& utf8, std::vector<std::string>* problems = nullptr);

    // The text for the game (Windows-1252, CR LF line breaks), or "[key]".
    std::string Text(const std::string& key) const;
    // The text as written (UTF-8), or "[key]".
    std::string Utf8(const std::string& key) const;
    bool Has(const std::string& key) const { return m_texts.count(key) != 0; }
    size_t Size() const { return m_texts.size(); }

private:
    struct Entry {
        std::string utf8;
        std::string codePage;
    };
    std::map<std::string, Entry> m_texts;
};
