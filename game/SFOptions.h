// The player's options, all in one record: the music and effects volumes, the key repeat,
// full screen, the swapped mouse buttons, the scaling mode, the landing place, the last
// high-score name, and the play bindings (which live in g_inputMap, where the input is
// read). One table, SFOptions::Rows(), describes every stored value: its key in the
// settings store, its type, its default, its range or its words, and its member. Reading,
// writing (all or only what changed), restoring the defaults and comparing go through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/PXInputMap.h"
#include "engine/graphics/PXScaleLayout.h"

class PXSettingsManager;
class SFOptions;

// How a value is stored and checked: a whole number in a range (0 as well when `zeroToo`),
// a flag (0 or 1; any other number reads as 1), one of a list of words (the member holds
// the word's index), or free text.
enum class SFOptionType { Number, Flag, Choice, Text };

struct SFOptionRow {
    const char* key;
    SFOptionType type;
    // Number, Flag, Choice; none for an option that has no member of its own (its value is
    // kept by key, see Value).
    int32_t SFOptions::*number;
    std::string SFOptions::*text;  // Text
    int32_t defaultNumber;
    const char* defaultText;
    int32_t min, max;
    bool zeroToo;
    std::vector<const char*> words;  // Choice: the stored words; Flag: the words shown for 0 and 1
    // Restore Defaults puts it back (the last high-score name is not a choice it undoes).
    bool restored;
};

class SFOptions {
public:
    // The repeat delays the screen steps through, slowest first (milliseconds).
    static constexpr std::array<int32_t, 5> KeyRepeatDelays = {{220, 160, 120, 85, 60}};
    // The stored delay's limits; 0 stands for the machine default.
    static constexpr int32_t MinKeyRepeatDelay = 30;
    static constexpr int32_t MaxKeyRepeatDelay = 1000;

    // Every member takes its default from the table.
    SFOptions();

    // Percent, 0..100.
    int32_t musicVolume;
    int32_t effectsVolume;
    // Milliseconds between the steps of a held move; 0 follows config.cfg's KeyRepeatDelay.
    int32_t keyRepeatDelay;
    int32_t fullScreen;
    int32_t swapControls;
    // A PXScaleMode.
    int32_t scaling;
    std::string lastHighScoreName;

    // The number of a Number, Flag or Choice row: its member, or its value kept by key.
    int32_t& Number(const SFOptionRow& row);
    int32_t Number(const SFOptionRow& row) const;
    // The number of the row stored under `key`; 0 when there is none.
    int32_t Value(const std::string& key) const;

    // The table of stored values, in the order they are read and written.
    static const std::vector<SFOptionRow>& Rows();
    // The row stored under `key`, or none.
    static const SFOptionRow* FindRow(const std::string& key);
    // What a Flag or Choice row shows: its word for the value ("On", "Smooth"), "" for others.
    std::string Words(const SFOptionRow& row) const;
    // A Flag row switches, a Choice row steps to its next word (after the last, the first).
    void Step(const SFOptionRow& row);

    PXScaleMode ScaleMode() const { return static_cast<PXScaleMode>(scaling); }

    // "Slow", "Relaxed", "Normal", "Quick", "Fast"; "" past the last step.
    static const char* KeyRepeatName(size_t step);
    // The step whose delay is nearest `delayMs` (the slower one of two as near).
    static size_t NearestKeyRepeatStep(int32_t delayMs);

    // The delay a keyRepeatDelay of 0 stands for: what config.cfg gave this machine (the
    // game sets it after reading config.cfg; 120 until then).
    static void SetMachineKeyRepeatDelay(int32_t delayMs);
    static int32_t MachineKeyRepeatDelay();

    // Reads the options and the play bindings (into g_inputMap) under the game key. A missing
    // value keeps what is there; a damaged one does too, with one log line. When any stored
    // binding cannot be taken, every play binding goes back to its default.
    void Read(PXSettingsManager& store);
    // Writes the options and g_inputMap's play bindings under the game key.
    void Write(PXSettingsManager& store) const;
    // Writes under the game key only the options and play bindings that differ from `saved`
    // and `savedBindings` (what was last read or written); nothing when nothing differs.
    void WriteChanges(PXSettingsManager& store, const SFOptions& saved,
                      const std::vector<PXInputBinding>& savedBindings) const;
    // Sets g_soundManager's group gains, g_keyRepeatDelay, g_lastHighScoreName and the
    // screen's scaling mode. Full screen is the game's to switch.
    void Apply() const;
    // The restored rows back to `defaults` (the table's, or the machine's from config.cfg),
    // and every binding of g_inputMap to its default.
    void RestoreDefaults(const SFOptions& defaults);
    void RestoreDefaults() { RestoreDefaults(SFOptions()); }

    // The delay a held move steps at: keyRepeatDelay, or the machine default for 0.
    int32_t EffectiveKeyRepeatDelay() const;

    // The stored names of a play binding's keys and pad buttons ("Keys Left", "Pad Left").
    static std::string KeysName(const PXInputBinding& binding);
    static std::string PadsName(const PXInputBinding& binding);
    // True when both tables bind the same codes to the same actions.
    static bool SameBindings(const std::vector<PXInputBinding>& a, const std::vector<PXInputBinding>& b);

    // Compares every row of the table (the bindings are compared by SameBindings).
    bool operator==(const SFOptions& other) const;
    bool operator!=(const SFOptions& other) const { return !(*this == other); }

private:
    // Writes every value, or with `saved` only those that differ from it.
    void WriteValues(PXSettingsManager& store, const SFOptions* saved,
                     const std::vector<PXInputBinding>* savedBindings) const;

    // The values of the rows without a member, by key.
    std::map<std::string, int32_t> m_values;
};
