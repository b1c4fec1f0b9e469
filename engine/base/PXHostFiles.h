// The engine's own files on the host (the log, the score table), named by UTF-8 paths. The
// C library's narrow calls serve hosts whose paths are UTF-8 bytes; a host whose narrow calls
// read another code page (Windows) installs calls that take the UTF-8 path to its wide ones.
#pragma once

#include <cstdio>
#include <string>

struct PXHostFileCalls {
    std::FILE* (*open)(const std::string& path, const char* mode);
    // Both answer true on success; a rename onto an existing file may fail.
    bool (*rename)(const std::string& from, const std::string& to);
    bool (*remove)(const std::string& path);
};

// The C library's fopen, rename and remove.
const PXHostFileCalls& PXNarrowHostFileCalls();
// Installs `calls` for every later call below; done once at start-up, before any thread.
void PXSetHostFileCalls(const PXHostFileCalls& calls);

std::FILE* PXOpenHostFile(const std::string& path, const char* mode);
bool PXRenameHostFile(const std::string& from, const std::string& to);
bool PXRemoveHostFile(const std::string& path);
