// Fuzz target: UTF-8 to UTF-16 and Windows-1252 and back over any bytes. What UTF-16 comes
// from UTF-8 survives the trip back to UTF-8 and again, and any UTF-16 keeps its length
// through UTF-8 (an unpaired surrogate becomes one U+FFFD).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/PXCodePage1252.h"
#include "engine/base/PXUnicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::u16string wide = Utf8ToUtf16(bytes);
    if (Utf8ToUtf16(Utf16ToUtf8(wide)) != wide)
        std::abort();

    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    // A zero unit would end the UTF-8 text on the way back.
    const std::u16string cut = units.substr(0, units.find(u'\0'));
    const std::u16string back = Utf8ToUtf16(Utf16ToUtf8(cut));
    if (back.size() != cut.size())
        std::abort();
    for (size_t i = 0; i < cut.size(); ++i) {
        if (back[i] != cut[i] && back[i] != PXReplacementCharacter)
            std::abort();
    }

    const std::string codePage = Utf8ToCodePage1252(bytes.c_str());
    if (Utf8ToCodePage1252(CodePage1252ToUtf8(codePage).c_str()) != codePage)
        std::abort();
    return 0;
}
