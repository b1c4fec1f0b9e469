// PXWin32FileManager: _wfsopen and FindFirstFileW behind the engine's file manager, and the
// wide calls behind the engine's own files; every path is UTF-8 inside, UTF-16 at the calls.
#include "platform/win32/PXWin32FileManager.h"

#include <windows.h>
#include <share.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/files/PXFileLE.h"
#include "platform/win32/PXWin32Text.h"

namespace {

bool IsDirectory(const std::string& path)
{
    DWORD attributes = GetFileAttributesW(PXWin32Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::FILE* WideOpen(const std::string& path, const char* mode)
{
    return _wfopen(PXWin32Wide(path).c_str(), PXWin32Wide(mode).c_str());
}

// Replaces an existing file in one step, as rename does on other hosts.
bool WideRename(const std::string& from, const std::string& to)
{
    return MoveFileExW(PXWin32Wide(from).c_str(), PXWin32Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool WideRemove(const std::string& path)
{
    return DeleteFileW(PXWin32Wide(path).c_str()) != 0;
}

}  // namespace

std::string PXWin32FileManager::HostPath(const std::string& name) const
{
    return m_root + name;
}

bool PXWin32FileManager::IsHostFolder(const std::string& path) const
{
    return IsDirectory(path);
}

std::FILE* PXWin32FileManager::OpenHostFile(const std::string& path, const std::string& mode) const
{
    return _wfsopen(PXWin32Wide(path).c_str(), PXWin32Wide(mode).c_str(), _SH_DENYNO);
}

const PXHostFileCalls& PXWin32FileManager::HostFileCalls()
{
    static const PXHostFileCalls calls{&WideOpen, &WideRename, &WideRemove};
    return calls;
}

std::vector<PXFolderEntry> PXWin32FileManager::Search(const std::string& search)
{
    std::vector<PXFolderEntry> found;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(PXWin32Wide(search).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do {
        std::string name = PXWin32Utf8(data.cFileName);
        if (name == "." || name == "..")
            continue;
        // A link to a folder is not followed, so a recursive listing cannot loop.
        bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                         (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        found.push_back({name, directory});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Listings (and so the order archives mount in) never depend on the file system's order.
    PXSortFolderEntries(found);
    return found;
}

void PXWin32FileManager::ListFiles(const std::string& pattern, const std::string& prefix, bool recursive,
                                   std::vector<std::string>& out)
{
    PXListMatchingFiles(&Search, m_root, pattern, prefix, recursive, '\\', out);
}

int PXWin32FileManager::ListDirectories(const std::string& path, std::vector<std::string>& out)
{
    for (const PXFolderEntry& entry : Search(path + "\\*.*")) {
        if (entry.directory)
            out.push_back(entry.name);
    }
    return 1;
}
