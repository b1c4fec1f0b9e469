// One batch of sets on a settings store, committed by Commit or, failing that, when it ends.
#pragma once

#include "engine/settings/PXSettingsManager.h"

class PXSettingsBatch {
public:
    // Begins a batch on `store`; inside a batch that is open already it joins that one, whose
    // own commit then writes its sets.
    explicit PXSettingsBatch(PXSettingsManager& store);
    ~PXSettingsBatch();
    PXSettingsBatch(const PXSettingsBatch&) = delete;
    PXSettingsBatch& operator=(const PXSettingsBatch&) = delete;

    // The store's CommitBatch result (1 for a joined batch); later calls answer 1.
    int Commit();

private:
    PXSettingsManager& m_store;
    bool m_owner;
};
