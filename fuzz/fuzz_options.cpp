// Fuzz target: the player's stored option strings ("97,0,0" bindings, volumes, the repeat
// delay, "Scaling") as any bytes. The input's lines are the values in turn (a line starting
// with '#' is stored as the number in its next four bytes instead of as text). What is read
// must be a valid set of options with no key or pad button bound twice in play, and must
// read back the same after it is written; a scaling word that parses names its mode.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/graphics/PXScaleLayout.h"
#include "game/SFOptions.h"
#include "tests/support/FakeSettingsManager.h"

namespace {

std::vector<std::string> StoredNames()
{
    std::vector<std::string> names = {"Music Volume", "Effects Volume", "Key Repeat Delay", "Scaling"};
    const PXInputMap defaults;
    for (const PXInputBinding& row : defaults.Bindings()) {
        if (row.context == PXInputContext::Play) {
            names.push_back(SFOptions::KeysName(row));
            names.push_back(SFOptions::PadsName(row));
        }
    }
    return names;
}

void CheckOptions(const SFOptions& options)
{
    if (options.musicVolume < 0 || options.musicVolume > 100 || options.effectsVolume < 0 ||
        options.effectsVolume > 100)
        std::abort();
    if (options.keyRepeatDelay != 0 && (options.keyRepeatDelay < SFOptions::MinKeyRepeatDelay ||
                                         options.keyRepeatDelay > SFOptions::MaxKeyRepeatDelay))
        std::abort();
}

// No key and no pad button stands for two play actions.
void CheckBindings()
{
    std::set<int32_t> keys;
    std::set<int32_t> pads;
    for (const PXInputBinding& row : g_inputMap.Bindings()) {
        if (row.context != PXInputContext::Play)
            continue;
        for (int32_t key : row.keys) {
            if (key != 0 && !keys.insert(PXInputMap::NormalizeKey(key)).second)
                std::abort();
        }
        for (int32_t pad : row.pads) {
            if (pad != 0 && !pads.insert(pad).second)
                std::abort();
        }
    }
}

void CheckScaling(FakeSettingsManager& store)
{
    std::string text;
    PXScaleMode mode = PXScaleMode::Sharp;
    if (!store.GetString("Scaling", text) || !PXParseScaleMode(text, &mode))
        return;
    PXScaleMode again = PXScaleMode::Sharp;
    if (!PXParseScaleMode(PXScaleModeName(mode), &again) || again != mode)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
        return 0;
    static const std::vector<std::string> names = StoredNames();
    FakeSettingsManager store("/nonexistent-shardfall-fuzz/");
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (size_t i = 0; start <= input.size(); ++i) {
        const size_t end = std::min(input.find('\n', start), input.size());
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const std::string& name = names[i % names.size()];
        if (!line.empty() && line[0] == '#') {
            int32_t number = 0;
            std::memcpy(&number, line.data() + 1, std::min<size_t>(sizeof number, line.size() - 1));
            store.SetInt(name, number);
        } else {
            store.SetString(name, line);
        }
    }

    g_inputMap.RestoreDefaults();
    SFOptions options;
    options.Read(store);
    CheckOptions(options);
    CheckBindings();
    CheckScaling(store);

    const std::vector<PXInputBinding> bindings = g_inputMap.Bindings();
    FakeSettingsManager written("/nonexistent-shardfall-fuzz/");
    options.Write(written);
    g_inputMap.RestoreDefaults();
    SFOptions again;
    again.Read(written);
    if (again != options || !SFOptions::SameBindings(g_inputMap.Bindings(), bindings))
        std::abort();
    g_inputMap.RestoreDefaults();
    return 0;
}
