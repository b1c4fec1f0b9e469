// The conversions of engine/core/PXUnicode with Windows' 16-bit wchar_t.
#include "platform/win32/PXWin32Text.h"

#include "engine/core/PXUnicode.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

std::wstring PXWin32Wide(const std::string& utf8)
{
    const std::u16string units = Utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string PXWin32Utf8(const std::wstring& wide)
{
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::wstring PXWin32WideFromCodePage(const std::string& codePage1252)
{
    return PXWin32Wide(CodePage1252ToUtf8(codePage1252));
}
