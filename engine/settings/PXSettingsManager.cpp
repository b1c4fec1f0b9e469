// The store-independent part of the settings manager: the game's own key paths.
#include "engine/settings/PXSettingsManager.h"

#include <cstring>
#include <utility>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"

namespace {

// The log's folder is the published store's per-user data folder.
bool LogFolderOfPublishedStore(std::string& folder)
{
    // There is no folder before a store is published.
    if (g_settings == nullptr)
        return false;
    // The result may be "" when the host has no such folder.
    folder = g_settings->GetUserDataFolder("");
    return true;
}

// Any program that can publish a store links this file, so the log finds its folder there.
[[maybe_unused]] const bool g_logFolderFinderInstalled = (PXSetLogFolderFinder(&LogFolderOfPublishedStore), true);

}  // namespace

PXSettingsManager::PXSettingsManager(std::string company, std::string game)
    : m_company(std::move(company)), m_game(std::move(game))
{
}

PXSettingsManager::~PXSettingsManager() = default;

int PXSettingsManager::OpenGameKey()
{
    return OpenKey(m_company, m_game);
}

int PXSettingsManager::OpenGameSubKey(const std::string& sub)
{
    return OpenKey(m_company, m_game + "/" + sub);
}

int PXSettingsManager::GetUInt(const std::string& name, uint32_t& out)
{
    // On failure out is left unchanged.
    int32_t bits = 0;
    int result = GetInt(name, bits);
    // The 32 bits are copied as they are; for example, a stored -1 reads back as 4294967295.
    if (result)
        std::memcpy(&out, &bits, sizeof out);
    return result;
}

int PXSettingsManager::GetFloat(const std::string& name, float& out)
{
    int32_t bits = 0;
    int result = GetInt(name, bits);
    if (result)
        std::memcpy(&out, &bits, sizeof out);
    return result;
}

int PXSettingsManager::SetUInt(const std::string& name, uint32_t value)
{
    int32_t bits = 0;
    // memcpy reinterprets the bits without a conversion, so the store keeps the exact value.
    std::memcpy(&bits, &value, sizeof bits);
    return SetInt(name, bits);
}

int PXSettingsManager::SetFloat(const std::string& name, float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return SetInt(name, bits);
}

int PXSettingsManager::BeginBatch()
{
    // A nested begin changes nothing: the failure flag of the open batch is kept.
    if (m_inBatch)
        return 0;
    m_inBatch = true;
    m_batchFailed = false;
    return 1;
}

int PXSettingsManager::CommitBatch()
{
    if (!m_inBatch)
        return 0;
    // The batch ends whether or not a set failed.
    m_inBatch = false;
    return m_batchFailed ? 0 : 1;
}

int PXSettingsManager::NoteSet(int result)
{
    // Only failed sets inside a batch are remembered; outside a batch the result is simply
    // returned.
    if (m_inBatch && !result)
        m_batchFailed = true;
    return result;
}

int PXSettingsManager::Finish(bool ok)
{
    // CloseKey runs even when the operation failed, so no key stays open.
    int closed = CloseKey();
    return ok ? closed : 0;
}

bool PXSettingsManager::EndsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string PXSettingsManager::DataFolderPath(std::string base, const std::string& sub) const
{
    // Company and game are only added under a base. For example, base "/data" and sub "scores"
    // give "/data/Co/Game/scores/" for company "Co" and game "Game".
    if (!base.empty()) {
        if (!EndsWithSeparator(base))
            base += "/";
        base += m_company + "/" + m_game + "/";
    }
    base += sub;
    // An empty base and an empty sub give "".
    if (!sub.empty() && !EndsWithSeparator(sub))
        base += "/";
    return base;
}
