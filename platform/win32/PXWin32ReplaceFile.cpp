// Durable whole-file replacement on Windows: temporary file, FlushFileBuffers, MoveFileEx
// with write-through.
#include "engine/files/PXReplaceFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/win32/PXWin32Text.h"

namespace {

// Records the failed step, the path and the current GetLastError code in `why` when it is given,
// and always returns false, so a caller can chain it after a call with `||`; it must run before
// any other API call overwrites the error code.
bool Fail(std::string* why, const char* step, const std::string& path)
{
    if (why != nullptr) {
        char code[32];
        std::snprintf(code, sizeof code, ": error %lu", static_cast<unsigned long>(GetLastError()));
        *why = std::string(step) + " " + path + code;
    }
    return false;
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // Each WriteFile takes at most 1 GiB so the count fits a DWORD; for example, 3 GiB of
        // bytes takes three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        // A call that writes zero bytes fails the loop rather than spinning on it forever.
        if (!WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

// Writes and flushes the temporary file; it is removed again when any step fails.
bool WriteTemporary(const std::string& temporary, const std::string& bytes, std::string* why)
{
    // No sharing, and CREATE_ALWAYS truncates a temporary left over from an earlier failed
    // replacement.
    HANDLE file = CreateFileW(PXWin32Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(why, "create", temporary);
    bool ok = WriteAll(file, bytes) || Fail(why, "write", temporary);
    ok = ok && (FlushFileBuffers(file) || Fail(why, "flush", temporary));
    // The handle is closed even after a failed write or flush, and `&& ok` keeps that earlier
    // failure.
    ok = (CloseHandle(file) || Fail(why, "close", temporary)) && ok;
    if (!ok)
        DeleteFileW(PXWin32Wide(temporary).c_str());
    return ok;
}

}  // namespace

// Returns 1 once the new contents are in place, or 0 with `why` set; on failure the old file is
// left untouched.
int PXReplaceFile(const std::string& path, const std::string& bytes, std::string* why)
{
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        Fail(why, "replace", path);
        return 0;
    }
    const DWORD attributes = GetFileAttributesW(PXWin32Wide(path).c_str());
    // A missing target is fine, since the move creates it; only a directory at `path` is refused.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        SetLastError(ERROR_DIRECTORY);
        Fail(why, "replace", path);
        return 0;
    }
    const std::string temporary = path + ".tmp";
    if (!WriteTemporary(temporary, bytes, why))
        return 0;
    // The temporary sits beside the target; write-through makes the call return only once the move
    // has reached the disk.
    if (!MoveFileExW(PXWin32Wide(temporary).c_str(), PXWin32Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail(why, "rename", temporary);
        DeleteFileW(PXWin32Wide(temporary).c_str());
        return 0;
    }
    return 1;
}
