// The string table: "key = text" lines, the texts in the game's code page and as written, and
// the lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/PXStringTable.h"

namespace {

// One input line, the key it should define, and the text Text should then return.
struct TextCase {
    const char* what;
    const char* line;
    const char* key;
    const char* text;  // Windows-1252
};

TEST(StringTable, ReadsEachLineAsKeyAndText)
{
    // Key and text are split at the first '=', each trimmed of surrounding spaces and a trailing
    // CR; a written \n becomes CR LF, while a backslash before anything else stays.
    const TextCase cases[] = {
        {"plain", "menu.easy = Easy", "menu.easy", "Easy"},
        {"spaces round both trimmed, inside kept", "  a_b.c   =   Two  words  \r", "a_b.c", "Two  words"},
        {"an equals sign in the text", "sum = 1 + 1 = 2", "sum", "1 + 1 = 2"},
        {"a line break, CR LF as the game's texts break", "box = Game Over!\\n\\nClick OK", "box",
         "Game Over!\r\n\r\nClick OK"},
        {"a backslash that is no break", "path = C:\\games", "path", "C:\\games"},
        {"an empty text", "blank =", "blank", ""},
        {"letters beyond ASCII in the code page", "name = Jos\xC3\xA9 \xE2\x82\xAC", "name", "Jos\xE9 \x80"},
        {"a letter the code page lacks is dropped", "kana = a\xE3\x83\x86z", "kana", "az"},
    };
    for (const TextCase& c : cases) {
        PXStringTable table;
        std::vector<std::string> problems;
        EXPECT_TRUE(table.Load(c.line, &problems)) << c.what;
        EXPECT_TRUE(problems.empty()) << c.what;
        EXPECT_EQ(table.Text(c.key), c.text) << c.what;
    }
}

TEST(StringTable, KeepsTheTextAsWrittenForPictures)
{
    PXStringTable table;
    // Utf8 returns the text as written, Text the code-page form: é is C3 A9 in UTF-8 and E9 in
    // Windows-1252.
    ASSERT_TRUE(table.Load("name = Jos\xC3\xA9\n"));
    EXPECT_EQ(table.Utf8("name"), "Jos\xC3\xA9");
    EXPECT_EQ(table.Text("name"), "Jos\xE9");
}

TEST(StringTable, AMissingKeyShowsItself)
{
    PXStringTable table;
    ASSERT_TRUE(table.Load("a = A"));
    EXPECT_FALSE(table.Has("b"));
    // A key not in the table comes back from both Text and Utf8 as the key in brackets.
    EXPECT_EQ(table.Text("b"), "[b]");
    EXPECT_EQ(table.Utf8("b"), "[b]");
}

TEST(StringTable, RefusedLinesAreNamedAndTheRestKept)
{
    const std::string text =
        "# comment = not a key\n"
        "\n"
        "good = Good\n"
        "no equals sign\n"
        "= no key\n"
        "bad key = spaces in it\n"
        "good = Again\n"
        "last = Last";
    PXStringTable table;
    std::vector<std::string> problems;
    // Load returns false when any line is refused, yet keeps the good ones; each problem names its
    // line by number counted from 1.
    EXPECT_FALSE(table.Load(text, &problems));
    const std::vector<std::string> expected = {
        "line 4: not \"key = text\"",
        "line 5: not \"key = text\"",
        "line 6: not \"key = text\"",
        "line 7: \"good\" is named again",
    };
    // A line starting with # and a blank line are skipped with no problem; a space inside the key
    // refuses the line, and a repeated key is refused.
    EXPECT_EQ(problems, expected);
    // Two keys remain, good and last, and the refused repeat did not replace Good.
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_EQ(table.Text("good"), "Good");
    EXPECT_EQ(table.Text("last"), "Last");
}

}  // namespace
