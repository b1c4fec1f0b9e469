// The installed document handler and the program folder it resolves bundled files against.
#include "engine/base/PXOpenDocument.h"

#include "engine/base/PXLog.h"

namespace {

// Null until the platform installs a handler; OpenDocument checks for that before calling it.
PXDocumentHandler s_handler = nullptr;

// A function-local static is built on its first call, so the folder exists even when it is set
// from another file's static initializers.
std::string& ProgramFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace

// Returning the replaced handler lets a caller put it back later.
PXDocumentHandler SetDocumentHandler(PXDocumentHandler handler)
{
    PXDocumentHandler previous = s_handler;
    s_handler = handler;
    return previous;
}

PXDocumentHandler GetDocumentHandler()
{
    return s_handler;
}

void SetProgramFolder(const std::string& folder)
{
    ProgramFolder() = folder;
}

const std::string& GetProgramFolder()
{
    return ProgramFolder();
}

int OpenDocument(const std::string& target)
{
    if (s_handler == nullptr) {
        LogF("OpenDocument: no opener installed for %s", target.c_str());
        return 0;
    }
    return s_handler(target);
}
