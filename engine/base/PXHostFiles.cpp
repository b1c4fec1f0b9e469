// The installed host file calls, the C library's by default.
#include "engine/base/PXHostFiles.h"

namespace {

std::FILE* NarrowOpen(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

bool NarrowRename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool NarrowRemove(const std::string& path)
{
    return std::remove(path.c_str()) == 0;
}

// Constant-initialised, so a call during another file's static initialisation finds it.
constexpr PXHostFileCalls NarrowCalls{&NarrowOpen, &NarrowRename, &NarrowRemove};
PXHostFileCalls g_hostFileCalls = NarrowCalls;

}  // namespace

const PXHostFileCalls& PXNarrowHostFileCalls()
{
    return NarrowCalls;
}

void PXSetHostFileCalls(const PXHostFileCalls& calls)
{
    g_hostFileCalls = calls;
}

std::FILE* PXOpenHostFile(const std::string& path, const char* mode)
{
    return g_hostFileCalls.open(path, mode);
}

bool PXRenameHostFile(const std::string& from, const std::string& to)
{
    return g_hostFileCalls.rename(from, to);
}

bool PXRemoveHostFile(const std::string& path)
{
    return g_hostFileCalls.remove(path);
}
