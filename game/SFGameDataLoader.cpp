// The start's data loading, on a second thread while the window opens.
#include "game/SFGameDataLoader.h"

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "engine/base/PXStringTable.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/files/PXArchiveManager.h"
#include "engine/files/PXFile.h"
#include "engine/files/PXFileSystem.h"
#include "engine/gui/PXEntity2DGUISprite.h"
#include "engine/gui/PXEntity2DScene.h"
#include "engine/resources/PXResourceCache.h"
#include "game/SFHighScore.h"

namespace {

constexpr const char* IconFileName = "Shardfall/Images/Icon.bmp";

// Runs a job on a second thread, or at once where no thread can be started; the job has
// finished when the object is gone.
class ConcurrentJob {
public:
    // The job is copied into the thread. If no thread can be started, std::thread throws
    // std::system_error and the job runs here at once, so the constructor returns only after it
    // has finished.
    explicit ConcurrentJob(const std::function<void()>& job)
    {
        try {
            m_thread = std::thread(job);
        } catch (const std::system_error&) {
            job();
        }
    }
    // Joining here means the job has finished once the object's scope ends, whether it ran on the
    // thread or inline.
    ~ConcurrentJob()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    ConcurrentJob(const ConcurrentJob&) = delete;
    ConcurrentJob& operator=(const ConcurrentJob&) = delete;

private:
    std::thread m_thread;
};

}  // namespace

// Only a reference to `strings` is kept, so the table must outlive the loader; the registry later
// points at it.
SFGameDataLoader::SFGameDataLoader(std::function<void(PXEntityRegistry&)> registerClasses, PXStringTable& strings)
    : m_registerClasses(std::move(registerClasses)), m_strings(strings)
{
}

bool SFGameDataLoader::ReadStrings(PXFileSystem& files, PXStringTable& strings)
{
    PXFile* file = files.Open(StringsFileName, FileModeRead | FileModeBinary);
    if (file == nullptr) {
        LogF("Unable to open the string table %s", StringsFileName);
        return false;
    }
    std::string text(file->GetSize(), '\0');
    const uint32_t read = text.empty() ? 0 : file->ReadBytes(static_cast<uint32_t>(text.size()), text.data());
    files.Close(file);
    // Shrinks the text to the bytes actually read. A count larger than the buffer leaves the text
    // empty.
    text.resize(read <= text.size() ? read : 0);
    std::vector<std::string> problems;
    // Problems in the table are only logged, and the function still returns true; false means only
    // that the file could not be opened.
    if (!strings.Load(text, &problems)) {
        for (const std::string& problem : problems)
            LogF("%s, %s", StringsFileName, problem.c_str());
    }
    return true;
}

SFGameDataLoader::~SFGameDataLoader() = default;

void SFGameDataLoader::LoadAlongside(const std::function<void()>& alongside)
{
    // Load runs on the second thread while `alongside` runs on this one. The job's destructor
    // joins at the end of this function, so both are done when it returns.
    ConcurrentJob loading([this] { Load(); });
    alongside();
}

std::unique_ptr<PXEntityRegistry> SFGameDataLoader::TakeRegistry()
{
    // Moves the registry out; a second call, or a load stopped at the archives, yields none.
    return std::move(m_registry);
}

void SFGameDataLoader::Load()
{
    // Archives are mounted before anything is read, so packed files are found. A damaged archive
    // is the only case that marks the load as not intact.
    if (!MountArchives()) {
        m_intact = false;
        return;
    }
    if (g_screen != nullptr) {
        ReadWindowIcon();
    }
    if (g_fileSystem != nullptr) {
        ReadStrings(*g_fileSystem, m_strings);
    }
    m_registry = std::make_unique<PXEntityRegistry>();
    // The registry becomes the global one and gets the strings before the classes register and the
    // definition files are read.
    g_entityRegistry = m_registry.get();
    m_registry->SetStrings(&m_strings);
    m_registerClasses(*m_registry);
    m_registry->LoadDefinitionFiles();
    ReadFirstPicturesAhead();
    if (g_settings != nullptr) {
        LoadHighScores();
    }
}

bool SFGameDataLoader::MountArchives()
{
    if (g_fileSystem == nullptr) {
        // Without a file system there is nothing to mount, and this counts as intact.
        return true;
    }
    std::vector<std::string> names;
    g_fileSystem->ListFiles("*.pxa", "", false, names);
    std::string damaged;
    for (const std::string& name : names) {
        auto archive = std::make_unique<PXArchiveManager>(g_fileSystem, name);
        if (!archive->IsIntact()) {
            LogF("Archive %s is damaged, cut short or not an archive", name.c_str());
            // Names are joined by ", ", e.g. "a.pxa, b.pxa". Every archive is still added, damaged
            // or not.
            damaged += (damaged.empty() ? "" : ", ") + name;
        }
        g_fileSystem->AddManager(std::move(archive), "");
    }
    if (!damaged.empty()) {
        m_error = "The game data is damaged: " + damaged +
                  " could not be read whole (cut short or not a game archive). Reinstall the game.";
        return false;
    }
    return true;
}

bool SFGameDataLoader::ReadWindowIcon()
{
    // Read through the file system, so the packed game has its icon too.
    PXFile* file = g_fileSystem != nullptr ? g_fileSystem->Open(IconFileName, FileModeRead | FileModeBinary)
                                           : nullptr;
    const bool read = file != nullptr && ReadBitmapFile(m_icon, file, 0) == 1;
    if (file != nullptr) {
        g_fileSystem->Close(file);
    }
    // Only a 32-bit image is kept; a wrong depth logs the same line as a failed open.
    if (!read || m_icon.bitsPerPixel != 32) {
        LogF("Unable to open image: %s", IconFileName);
        return false;
    }
    return true;
}

void SFGameDataLoader::ReadFirstPicturesAhead() const
{
    auto* scene = dynamic_cast<PXEntity2DSceneType*>(m_registry->FindType(FirstSceneClass, FirstSceneType));
    if (scene == nullptr || g_resources == nullptr || g_screen == nullptr) {
        return;
    }
    std::vector<const PXEntityRef*> refs;
    for (const PXSceneElement& element : scene->GetElements()) {
        refs.push_back(&element.ref);
    }
    // The first scene's cursor is read ahead along with its elements.
    if (const PXSceneElement* cursor = scene->GetCursor()) {
        refs.push_back(&cursor->ref);
    }
    for (const PXEntityRef* ref : refs) {
        auto* sprite = dynamic_cast<PXEntity2DGUISpriteType*>(m_registry->FindType(ref->className, ref->typeName));
        if (sprite != nullptr && !sprite->GetImageName().empty()) {
            g_resources->ReadImageAhead(sprite->GetImageName(), sprite->GetImageLoadFlags());
        }
    }
}
