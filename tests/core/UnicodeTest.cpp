// UTF-8 to UTF-16 and back, as the host's wide calls take paths and titles, and the game's
// Windows-1252 bytes shown as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/PXCodePage1252.h"
#include "engine/base/PXUnicode.h"

namespace {

// Each malformed sequence becomes one U+FFFD, and decoding resumes at the next byte that can start
// a sequence. That is why the "cut short" case keeps its trailing z and the stray byte keeps the b
// after it.
TEST(Unicode, Utf8ToUtf16)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string expected;
    };
    // The "ends at the first zero" input is built with an explicit length of 5, so the zero byte
    // really is in the string and the expected result stops before it.
    const Case cases[] = {
        {"ASCII path", "C:\\Games\\a.txt", u"C:\\Games\\a.txt"},
        {"Latin letters", "Spiele \xC3\x9Cn\xC3\xAF", u"Spiele \u00DCn\u00EF"},
        {"Japanese", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", u"\u30C6\u30B9\u30C8"},
        {"outside the basic plane: a surrogate pair", "x\xF0\x9F\x98\x80y", u"x\xD83D\xDE00y"},
        {"truncated at the end", "ab\xC3", u"ab\uFFFD"},
        {"cut short by an ASCII byte", "\xE2\x82z", u"\uFFFDz"},
        {"stray continuation byte", "a\x80" "b", u"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"ends at the first zero", std::string("ab\0cd", 5), u"ab"},
        {"empty", "", u""},
    };
    // The case name is streamed into the failure message, so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Utf8ToUtf16(c.utf8)) << c.name;
}

TEST(Unicode, Utf16ToUtf8)
{
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string expected;
    };
    // In the row case, the first high surrogate is not followed by a low one, so only it is
    // replaced and the second pairs normally.
    const Case cases[] = {
        {"Latin letters", u"Spiele \u00DCn\u00EF", "Spiele \xC3\x9Cn\xC3\xAF"},
        {"Japanese", u"\u30C6\u30B9\u30C8", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},
        {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"the last code point", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {"lone high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"lone low surrogate", u"\xDE00z", "\xEF\xBF\xBDz"},
        {"high surrogates in a row", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Utf16ToUtf8(c.utf16)) << c.name;
}

TEST(Unicode, CodePage1252ToUtf8)
{
    // Every byte but zero, through UTF-8 and back to the code page, is itself; the five
    // unassigned bytes show as U+FFFD.
    for (int byte = 1; byte < 256; ++byte) {
        // The loop starts at 1 because the converted text goes back through c_str(), which would
        // end at a zero byte.
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = CodePage1252ToUtf8(one);
        const bool unassigned = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        // The ternaries pick the pair to compare: the UTF-8 output against the replacement for an
        // unassigned byte, otherwise the original byte against the round trip.
        EXPECT_EQ(unassigned ? "\xEF\xBF\xBD" : one, unassigned ? utf8 : Utf8ToCodePage1252(utf8.c_str()))
            << "byte " << byte;
    }
    // The multi-byte mapping of byte 0x80 expands to three UTF-8 bytes, and the ASCII after it
    // passes through unchanged.
    EXPECT_EQ("\xE2\x82\xAC 5", CodePage1252ToUtf8("\x80 5"));
}

}  // namespace
