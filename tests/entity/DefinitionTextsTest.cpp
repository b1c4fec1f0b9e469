// A definition's "$(key)"s become the string table's texts before its keys are read.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/PXStringTable.h"
#include "engine/entity/PXDefinitionBlock.h"

namespace {

// Each case carries a label for failure messages, a one-key definition text, and the Title value
// expected once the table's texts have been put in place of the keys.
struct ReplaceCase {
    const char* what;
    const char* definition;
    const char* title;  // the "Title" value read afterwards
};

TEST(DefinitionTexts, KeysAreReplacedByTheTableTexts)
{
    PXStringTable strings;
    // The name text is UTF-8, and case two expects it as the single byte 0xE9. The box text holds
    // a backslash-n escape, which case five expects as CR LF, while its lone backslash before
    // "games" stays as it is.
    ASSERT_TRUE(strings.Load("score.title = New High Score!\nname = Jos\xC3\xA9\n"
                             "box = Over!\\nC:\\games\n"));
    const ReplaceCase cases[] = {
        {"a quoted key", "Title = \"$(score.title)\"\n", "New High Score!"},
        {"in the game's code page", "Title = \"$(name)\"\n", "Jos\xE9"},
        {"two in one value", "Title = \"$(name): $(score.title)\"\n", "Jos\xE9: New High Score!"},
        {"a key the table lacks", "Title = \"$(nothing)\"\n", "[nothing]"},
        {"a line break and a backslash", "Title = \"$(box)\"\n", "Over!\r\nC:\\games"},
        {"no key between the brackets", "Title = \"$() costs\"\n", "$() costs"},
        {"a space is no key", "Title = \"$(a b)\"\n", "$(a b)"},
        {"never closed", "Title = \"$(score.title\"\n", "$(score.title"},
        {"a plain dollar", "Title = \"5 $ each\"\n", "5 $ each"},
    };
    for (const ReplaceCase& c : cases) {
        PXDefinitionBlock block;
        ASSERT_TRUE(block.LoadFromText(c.definition, std::string(c.definition).size())) << c.what;
        // A lookup before the replacement must not leave a stale key index behind.
        ASSERT_TRUE(block.FindKey("Title")) << c.what;
        // ReplaceTexts runs after a lookup has already been made, so the FindKey below must find
        // the rewritten values.
        block.ReplaceTexts(strings);
        std::string title;
        ASSERT_TRUE(block.FindKey("Title") && block.ReadString(&title)) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
    }
}

}  // namespace
