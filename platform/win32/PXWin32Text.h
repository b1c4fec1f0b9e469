// Text across the Windows boundary: the engine's UTF-8 paths and the game's Windows-1252
// text as the UTF-16 of the wide calls, and wide answers back as UTF-8. The wide calls take
// any name, where the ANSI ones know only the characters of the machine's code page.
#pragma once

#include <string>

std::wstring PXWin32Wide(const std::string& utf8);
std::string PXWin32Utf8(const std::wstring& wide);
// The game's own bytes (window title, typed names) for a wide call that shows them.
std::wstring PXWin32WideFromCodePage(const std::string& codePage1252);
// The environment variable `name` as UTF-8; "" when it is not set.
std::string PXWin32Environment(const std::string& name);
