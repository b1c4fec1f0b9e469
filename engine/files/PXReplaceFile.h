// Replacing a whole file so that a crash, a full disk or a power cut leaves either the old
// bytes or the new ones, never a mix or nothing. The engine only declares it: each platform
// library defines it (platform/posix/PXPosixReplaceFile.cpp, platform/win32/PXWin32ReplaceFile.cpp).
#pragma once

#include <string>

// Writes `bytes` to a temporary file in the target's folder, forces it to the disk and moves
// it over `path` (a link is followed, so the link stays and its file gets the bytes). Only a
// regular file or nothing is replaced. 1 replaced; 0 not, with the old file as it was and
// `why` (when given) saying which step failed.
int PXReplaceFile(const std::string& path, const std::string& bytes, std::string* why = nullptr);
