// The store-independent frame around each value: open the key, do the one operation,
// close the key.
#include "engine/settings/PXKeyedSettingsManager.h"

int PXKeyedSettingsManager::OpenKey(const std::string& company, const std::string& part)
{
    // Any key that is still open is closed before the path changes.
    CloseKey();
    m_keyPath = "Software/" + company + "/" + part;
    // Only the path is kept; every Get and Set below opens it again and closes it afterwards.
    return Open() ? 1 : 0;
}

int PXKeyedSettingsManager::UseMachineRoot()
{
    // The key is closed before the root changes.
    CloseKey();
    SelectRoot(true);
    return 1;
}

int PXKeyedSettingsManager::UseUserRoot()
{
    CloseKey();
    SelectRoot(false);
    return 1;
}

int PXKeyedSettingsManager::GetInt(const std::string& name, int32_t& out)
{
    // Because of the short-circuit, ReadNumber is skipped when Open fails. Finish closes the key
    // in either case.
    return Finish(Open() && ReadNumber(name, out));
}

int PXKeyedSettingsManager::GetString(const std::string& name, std::string& out)
{
    return Finish(Open() && ReadText(name, out));
}

int PXKeyedSettingsManager::SetInt(const std::string& name, int32_t value)
{
    // NoteSet marks an open batch as failed when this set gives 0.
    return NoteSet(Finish(Open() && WriteNumber(name, value)));
}

int PXKeyedSettingsManager::SetString(const std::string& name, const std::string& value)
{
    return NoteSet(Finish(Open() && WriteText(name, value)));
}
