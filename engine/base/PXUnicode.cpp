// A strict UTF-8 decoder and encoder, and the UTF-8 and UTF-16 conversions built on them.
#include "engine/base/PXUnicode.h"


namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

bool IsSurrogate(uint32_t codePoint)
{
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

}  // namespace

void PXAppendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
        return;
    }
    int length = codePoint < 0x800 ? 2 : (codePoint < 0x10000 ? 3 : 4);
    static constexpr unsigned char Lead[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Example: U+00E9 needs 2 bytes; the lead is 0xC0 | (0xE9 >> 6) = 0xC3, and the loop adds 0x80
    // | 0x29 = 0xA9.
    out.push_back(static_cast<char>(Lead[length] | (codePoint >> (6 * (length - 1)))));
    for (int i = length - 2; i >= 0; --i)
        out.push_back(static_cast<char>(0x80 | ((codePoint >> (6 * i)) & 0x3F)));
}

int PXDecodeUtf8(const unsigned char* text, uint32_t& codePoint, bool& valid)
{
    const unsigned char lead = text[0];
    int length = 0;
    uint32_t smallest = 0;  // below this the sequence is overlong
    valid = true;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        smallest = 0x10000;
    } else {
        valid = false;
        codePoint = PXReplacementCharacter;
        return 1;
    }
    // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    codePoint = lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(text[i])) {
            valid = false;
            codePoint = PXReplacementCharacter;
            // Returning i leaves the offending byte, including a terminating zero, unread, so
            // decoding never steps past the string's end.
            return i;
        }
        codePoint = (codePoint << 6) | (text[i] & 0x3Fu);
    }
    // Example: C0 80 decodes to 0, which is below 0x80, so it is overlong and becomes U+FFFD,
    // though both bytes are used.
    if (codePoint < smallest || codePoint > 0x10FFFF || IsSurrogate(codePoint)) {
        valid = false;
        codePoint = PXReplacementCharacter;
    }
    return length;
}

std::u16string Utf8ToUtf16(const std::string& utf8)
{
    std::u16string out;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.c_str());
    // A zero byte ends the loop, and the decoder never consumes one, so text after an embedded
    // zero is dropped.
    while (*text) {
        uint32_t codePoint = 0;
        bool valid = true;
        text += PXDecodeUtf8(text, codePoint, valid);
        if (codePoint < 0x10000) {
            out.push_back(static_cast<char16_t>(codePoint));
        } else {
            // Example: U+1F600 less 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 +
            // 0x200 = 0xDE00.
            codePoint -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16)
{
    std::string out;
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            PXAppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u));
            ++i;
        } else {
            // A lone half of a pair, high or low, lands here.
            PXAppendUtf8(out, IsSurrogate(unit) ? PXReplacementCharacter : unit);
        }
    }
    return out;
}
