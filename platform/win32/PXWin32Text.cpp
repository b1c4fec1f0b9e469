// The conversions of engine/base/PXUnicode with Windows' 16-bit wchar_t, and the
// environment read through them.
#include "platform/win32/PXWin32Text.h"

#include <windows.h>

#include <vector>

#include "engine/base/PXCodePage1252.h"
#include "engine/base/PXUnicode.h"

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

std::string PXWin32Environment(const std::string& name)
{
    const std::wstring wideName = PXWin32Wide(name);
    // The size with its terminating zero, or 0 when the variable is not set.
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return "";
    std::vector<wchar_t> value(size);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    return length < size ? PXWin32Utf8(std::wstring(value.data(), length)) : "";
}
