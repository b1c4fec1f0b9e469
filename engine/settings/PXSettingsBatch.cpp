// PXSettingsBatch: begin on construction, commit once.
#include "engine/settings/PXSettingsBatch.h"

// m_owner is only set when BeginBatch returns 1; a batch that is already open is joined, not
// owned.
PXSettingsBatch::PXSettingsBatch(PXSettingsManager& store) : m_store(store), m_owner(store.BeginBatch() == 1)
{
}

PXSettingsBatch::~PXSettingsBatch()
{
    Commit();
}

int PXSettingsBatch::Commit()
{
    if (!m_owner)
        return 1;
    // This is cleared before committing, so the destructor's Commit and any later call return 1.
    m_owner = false;
    return m_store.CommitBatch();
}
