// UTF-8 to Windows-1252: the reverse of the code page's table.
#include "engine/base/PXCodePage1252.h"

#include "engine/base/PXUnicode.h"

int UnicodeToCodePage1252(uint32_t codePoint)
{
    // ASCII and U+00A0..U+00FF are their own byte; U+0080..U+009F reach the search, where no table
    // entry equals them, so they give -1.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // Searches the 32 bytes the code page assigns itself, e.g. U+20AC stops at 0x80; the
    // unassigned bytes read 0 and are never taken.
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        const uint32_t mapped = CodePage1252ToUnicode(static_cast<unsigned char>(byte));
        if (mapped != 0 && mapped == codePoint)
            return byte;
    }
    return -1;
}

std::string Utf8ToCodePage1252(const char* utf8)
{
    std::string out;
    if (!utf8)
        return out;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text) {
        uint32_t codePoint = 0;
        bool valid = true;
        // Advances by however many bytes PXDecodeUtf8 consumed; an invalid sequence maps to -1 and
        // adds nothing.
        text += PXDecodeUtf8(text, codePoint, valid);
        const int byte = valid ? UnicodeToCodePage1252(codePoint) : -1;
        if (byte >= 0)
            out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::string CodePage1252ToUtf8(const std::string& text)
{
    std::string out;
    // Walks c_str() to the first zero byte, so anything after an embedded zero is not converted.
    for (const char* c = text.c_str(); *c; ++c) {
        const uint32_t codePoint = CodePage1252ToUnicode(static_cast<unsigned char>(*c));
        PXAppendUtf8(out, codePoint == 0 ? PXReplacementCharacter : codePoint);
    }
    return out;
}
