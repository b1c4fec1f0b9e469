// Log file writer. The folder comes from the installed folder finder (the settings store's
// per-user data folder); while it finds none nothing is written, and with an empty folder
// the lines go to stderr.
#include "engine/base/PXLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/base/PXHostFiles.h"

namespace {

constexpr size_t LogBufferSize = 4096;

// Written once, before main, by the finder's owner; read by every thread after.
PXLogFolderFinder g_folderFinder = nullptr;

// Both threads of the start log: a line and a rotation must not interleave.
std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Only a regular file (or none yet) is appended to: a FIFO there would block the game.
bool IsRegularOrMissing(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(std::filesystem::u8path(path), ec);
    return status.type() == std::filesystem::file_type::regular ||
           status.type() == std::filesystem::file_type::not_found;
}

// A log that would grow past PXLogMaxBytes becomes "log.txt.old" (the copy before it is
// dropped) and a new one starts.
void RotateWhenFull(const std::string& path, size_t adding)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(std::filesystem::u8path(path), ec);
    if (ec || size == 0 || size + adding <= PXLogMaxBytes)
        return;
    const std::string old = path + PXLogOldSuffix;
    PXRemoveHostFile(old);
    PXRenameHostFile(path, old);
}

void AppendToLogFile(const char* text, size_t length)
{
    std::string folder;
    if (g_folderFinder == nullptr || length == 0 || !g_folderFinder(folder))
        return;
    if (folder.empty()) {
        std::fwrite(text, 1, length, stderr);
        return;
    }
    const std::string path = folder + PXLogFileName;
    std::lock_guard<std::mutex> lock(LogMutex());
    if (!IsRegularOrMissing(path))
        return;
    RotateWhenFull(path, length);
    // Binary append: the CR LF line ends are written as they are on every host.
    std::FILE* file = PXOpenHostFile(path, "ab");
    if (!file)
        return;
    std::fwrite(text, 1, length, file);
    std::fclose(file);
}

}  // namespace

void PXSetLogFolderFinder(PXLogFolderFinder finder)
{
    g_folderFinder = finder;
}

void Log(const char* text)
{
    if (text)
        AppendToLogFile(text, std::strlen(text));
}

void LogF(const char* format, ...)
{
    // On the stack: the game logs from its loading thread too.
    char buffer[LogBufferSize];
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, LogBufferSize - 2, format, args);
    va_end(args);
    size_t length = 0;
    if (written > 0)
        length = std::min(static_cast<size_t>(written), LogBufferSize - 3);
    buffer[length++] = '\r';
    buffer[length++] = '\n';
    buffer[length] = '\0';
    AppendToLogFile(buffer, length);
}
