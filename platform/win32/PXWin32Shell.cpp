// ShellExecuteW behind OpenDocument: the document's UTF-8 path as UTF-16.
#include "platform/win32/PXWin32Shell.h"

#include <windows.h>
#include <shellapi.h>

#include "engine/base/PXLog.h"
#include "platform/win32/PXWin32Text.h"

int PXWin32Shell::OpenDocument(const std::string& path)
{
    if (path.empty())
        return 0;
    // ShellExecuteW answers a value above 32 on success.
    HINSTANCE result = ShellExecuteW(nullptr, L"open", PXWin32Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<intptr_t>(result) <= 32) {
        LogF("OpenDocument - could not open %s", path.c_str());
        return 0;
    }
    return 1;
}
