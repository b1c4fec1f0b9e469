// Durable whole-file replacement on POSIX hosts: temporary file, fsync, rename, fsync of the folder.
#include "engine/files/PXReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int MaxLinkHops = 40;

bool Fail(std::string* why, const char* step, const std::string& path)
{
    if (why != nullptr)
        *why = std::string(step) + " " + path + ": " + std::strerror(errno);
    return false;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a chain of links ends at; a path that is not a link (or does not exist yet) is
// its own end. False for a loop or a link that cannot be read.
bool FollowLinks(std::string path, std::string& end)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            end = path;
            return true;
        }
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            return false;
        const std::string next(target, static_cast<size_t>(length));
        path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The new file keeps the permissions of the one it replaces; a first file is the owner's.
mode_t ModeFor(const std::string& target)
{
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0600;
}

// Writes and flushes the temporary file; it is removed again when any step fails.
bool WriteTemporary(const std::string& temporary, const std::string& bytes, mode_t mode, std::string* why)
{
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return Fail(why, "create", temporary);
    // The creation mode passes through the umask; the old file's own mode is what counts.
    ::fchmod(fd, mode);
    bool ok = WriteAll(fd, bytes) || Fail(why, "write", temporary);
    ok = ok && (::fsync(fd) == 0 || Fail(why, "sync", temporary));
    ok = (::close(fd) == 0 || Fail(why, "close", temporary)) && ok;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

// The rename is only on the disk once the folder that holds the name is.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int PXReplaceFile(const std::string& path, const std::string& bytes, std::string* why)
{
    std::string target;
    if (path.empty())
        errno = ENOENT;
    if (path.empty() || !FollowLinks(path, target)) {
        Fail(why, "follow", path);
        return 0;
    }
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        Fail(why, "replace", target);
        return 0;
    }
    const std::string temporary = target + ".tmp";
    if (!WriteTemporary(temporary, bytes, ModeFor(target), why))
        return 0;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        Fail(why, "rename", temporary);
        ::unlink(temporary.c_str());
        return 0;
    }
    SyncFolder(FolderOf(target));
    return 1;
}
