// The settings store: named 32-bit and text values under a key path made of
// "Software", the company and the game, plus the per-user and shared data folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PXSettingsManager {
public:
    PXSettingsManager(std::string company, std::string game);
    virtual ~PXSettingsManager();

    // Opens "Software/<company>/<game>".
    virtual int OpenGameKey();
    // Opens "Software/<company>/<game>/<sub>".
    virtual int OpenGameSubKey(const std::string& sub);

    virtual int OpenKey(const std::string& company, const std::string& part) = 0;
    virtual int CloseKey() = 0;
    virtual int UseMachineRoot() = 0;
    virtual int UseUserRoot() = 0;
    // Unsigned and float values are stored as the 32 bits of an int; a store that keeps
    // them apart overrides these.
    virtual int GetFloat(const std::string& name, float& out);
    virtual int GetUInt(const std::string& name, uint32_t& out);
    virtual int GetInt(const std::string& name, int32_t& out) = 0;
    virtual int GetString(const std::string& name, std::string& out) = 0;
    virtual int SetFloat(const std::string& name, float value);
    virtual int SetUInt(const std::string& name, uint32_t value);
    virtual int SetInt(const std::string& name, int32_t value) = 0;
    virtual int SetString(const std::string& name, const std::string& value) = 0;
    // A batch: the sets between BeginBatch and CommitBatch reach storage together. A file
    // store writes its file once, at the commit, over what the file holds then (values that
    // another writer changed meanwhile and this batch did not set stay as they are); a store
    // that writes each value at once (the registry) keeps doing so, and its commit only
    // reports. Reads inside a batch see its sets. BeginBatch: 0 when a batch is open already.
    virtual int BeginBatch();
    // 1 when every set of the batch reached storage; the batch ends either way. 0 without one.
    virtual int CommitBatch();
    bool InBatch() const { return m_inBatch; }
    virtual int ListSubKeys(std::vector<std::string>& out) = 0;
    virtual int DeleteSubKey(const std::string& name) = 0;
    // Folder paths end in a separator; the folders are created when missing. "" when the
    // host has no such folder (no home): nothing is to be written then.
    virtual std::string GetUserDataFolder(const std::string& sub) = 0;
    virtual std::string GetSharedDataFolder(const std::string& sub) = 0;

    const std::string& GetCompanyName() const { return m_company; }
    const std::string& GetGameName() const { return m_game; }

    static bool EndsWithSeparator(const std::string& path);

protected:
    // Closes the key after an operation: CloseKey's result when the operation succeeded,
    // else 0.
    int Finish(bool ok);
    // A set's result, remembered for the commit of the batch it belongs to; returns it.
    int NoteSet(int result);
    // "<base>/<company>/<game>/<sub>/" (base may end in a separator; an empty base gives
    // just "<sub>/", an empty sub no trailing part).
    std::string DataFolderPath(std::string base, const std::string& sub) const;

    bool m_keyOpen = false;
    bool m_inBatch = false;
    bool m_batchFailed = false;
    std::string m_company;
    std::string m_game;
};
