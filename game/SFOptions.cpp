// The player's options: the table of their stored form, the checks on what is read back, and
// applying them to the sound manager, the key repeat, the screen and the input map.
#include "game/SFOptions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/settings/PXSettingsManager.h"
#include "engine/sound/PXSoundManager.h"

namespace {

// Indexed by key repeat step; the static_assert below keeps one name per entry of KeyRepeatDelays,
// so KeyRepeatName can index this array once it has checked the step against that table.
constexpr const char* KeyRepeatNames[] = {"Slow", "Relaxed", "Normal", "Quick", "Fast"};
static_assert(sizeof(KeyRepeatNames) / sizeof(KeyRepeatNames[0]) == SFOptions::KeyRepeatDelays.size(),
              "one name for each repeat step");

// The delay used while the keyRepeatDelay option is 0; it stays 120 until SetMachineKeyRepeatDelay
// replaces it.
int32_t s_machineKeyRepeatDelay = 120;

// A code the platforms send as a key: a character byte (sign-extended), or a special key.
bool IsKeyCode(int32_t code)
{
    // A negative character code such as -3 passes as a sign-extended byte; a code above 255 passes
    // only inside the arrow-to-End or F1-F12 ranges.
    return (code >= -128 && code <= 255) || (code >= KeyArrowUp && code <= KeyEnd) ||
           (code >= KeyF1 && code <= KeyF12);
}

bool IsPadButton(int32_t code)
{
    // Negative codes are refused, so a pad slot holds 0 up to PadRightShoulder.
    return code >= 0 && code <= PadRightShoulder;
}

// Writes the form ParseCodes reads back, with commas between the codes and none at the ends: {32,
// 0, -3} gives "32,0,-3".
template <size_t N> std::string JoinCodes(const std::array<int32_t, N>& codes)
{
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(codes[i]);
    }
    return text;
}

// "a,b,c" with exactly N whole numbers that each pass `valid`; false leaves `codes` alone.
template <size_t N>
bool ParseCodes(const std::string& text, bool (*valid)(int32_t), std::array<int32_t, N>& codes)
{
    // Numbers go into this scratch array, so a failure partway leaves the caller's codes as they
    // were.
    std::array<int32_t, N> parsed{};
    const char* at = text.c_str();
    for (size_t i = 0; i < N; ++i) {
        // Every number after the first must follow a comma; at the end of the text '\0' fails
        // this, so "5" is refused when N is 2.
        if (i > 0 && *at++ != ',') {
            return false;
        }
        // strtol alone would take leading blanks and a '+'.
        if (!(*at == '-' || (*at >= '0' && *at <= '9'))) {
            return false;
        }
        char* end = nullptr;
        // Cleared so that only an ERANGE from this strtol call is seen.
        errno = 0;
        const long value = std::strtol(at, &end, 10);
        // The INT32 bounds matter where long is wider than 32 bits: "3000000000" fits a long but
        // not a code. Trace of "5,-1" with N = 2: 5 is read and at stops on ','; then the comma is
        // passed, -1 is read, and at stops on '\0'.
        if (end == at || errno != 0 || value < INT32_MIN || value > INT32_MAX ||
            !valid(static_cast<int32_t>(value))) {
            return false;
        }
        parsed[i] = static_cast<int32_t>(value);
        at = end;
    }
    // Anything after the Nth number is refused, for example "1,2,3" when N is 2, or a trailing
    // blank.
    if (*at != '\0') {
        return false;
    }
    codes = parsed;
    return true;
}

// The stored codes of one binding's keys or pads. A missing value keeps `codes`; false (with
// the log line) for one that cannot be taken.
template <size_t N>
bool ReadCodes(PXSettingsManager& store, const std::string& name, bool (*valid)(int32_t), const char* what,
               std::array<int32_t, N>& codes)
{
    std::string text;
    // The text form is tried first; a value stored as a number is then treated as damaged rather
    // than missing.
    if (store.GetString(name, text)) {
        if (ParseCodes(text, valid, codes)) {
            return true;
        }
        LogF("Settings: \"%s\" \"%s\" is not %d %s codes; using the default bindings", name.c_str(),
             text.c_str(), static_cast<int>(N), what);
        return false;
    }
    // Only an absent value returns true; a bare number cannot carry N codes, so it is logged and
    // refused.
    int32_t number = 0;
    if (store.GetInt(name, number)) {
        LogF("Settings: \"%s\" %d is not %d %s codes; using the default bindings", name.c_str(), number,
             static_cast<int>(N), what);
        return false;
    }
    return true;
}

// The row of `rows` for the same context and action as `row`, or null.
const PXInputBinding* SavedRow(const std::vector<PXInputBinding>& rows, const PXInputBinding& row)
{
    // The first row with the same context and action wins; the action's name is not compared.
    for (const PXInputBinding& saved : rows) {
        if (saved.context == row.context && saved.action == row.action) {
            return &saved;
        }
    }
    return nullptr;
}

// Copies the Play rows in the map's own order; called on a fresh PXInputMap() it yields the
// default play bindings.
std::vector<PXInputBinding> PlayRows(const PXInputMap& map)
{
    std::vector<PXInputBinding> rows;
    for (const PXInputBinding& binding : map.Bindings()) {
        if (binding.context == PXInputContext::Play) {
            rows.push_back(binding);
        }
    }
    return rows;
}

// Why a set of play bindings could not be taken: the value and the action it clashed with.
struct BindingClash {
    std::string value;
    std::string codes;
    const char* what = "";
    PXInputAction holder = PXInputAction::None;
};

// Replaces the play bindings of `map` by `rows`: every play slot is emptied first, so that
// codes may move between actions. False at the first code another action already holds.
bool SetPlayBindings(PXInputMap& map, const std::vector<PXInputBinding>& rows, BindingClash* clash)
{
    // Binding 0 into every slot first lets a code move from one action to another; without this,
    // the code's old action would still hold it and the move would clash.
    for (const PXInputBinding& row : PlayRows(map)) {
        for (size_t slot = 0; slot < row.keys.size(); ++slot) {
            map.BindKey(PXInputContext::Play, row.action, slot, 0);
        }
        for (size_t slot = 0; slot < row.pads.size(); ++slot) {
            map.BindPad(PXInputContext::Play, row.action, slot, 0);
        }
    }
    // On a clash the map is left partly rebound and the function stops; ReadBindings then puts
    // back every play default.
    for (const PXInputBinding& row : rows) {
        PXInputAction holder = PXInputAction::None;
        for (size_t slot = 0; slot < row.keys.size(); ++slot) {
            // BindKey fills holder with the action that already owns the code; the clash records
            // the whole row's codes and its settings name for the log line.
            if (!map.BindKey(PXInputContext::Play, row.action, slot, row.keys[slot], &holder)) {
                *clash = {SFOptions::KeysName(row), JoinCodes(row.keys), "key", holder};
                return false;
            }
        }
        for (size_t slot = 0; slot < row.pads.size(); ++slot) {
            if (!map.BindPad(PXInputContext::Play, row.action, slot, row.pads[slot], &holder)) {
                *clash = {SFOptions::PadsName(row), JoinCodes(row.pads), "pad button", holder};
                return false;
            }
        }
    }
    return true;
}

// The clash is ignored here, because the defaults come from a fresh map's own rows.
void RestorePlayDefaults()
{
    BindingClash unused;
    SetPlayBindings(g_inputMap, PlayRows(PXInputMap()), &unused);
}

bool InRange(const SFOptionRow& row, int32_t value)
{
    // zeroToo admits 0 beside min..max; for Key Repeat Delay that 0 means the machine's delay, as
    // EffectiveKeyRepeatDelay shows.
    return (row.zeroToo && value == 0) || (value >= row.min && value <= row.max);
}

std::string RangeText(const SFOptionRow& row)
{
    // For the volume rows this gives "0..100"; a zeroToo row gets a "0 or " prefix.
    return std::string(row.zeroToo ? "0 or " : "") + std::to_string(row.min) + ".." + std::to_string(row.max);
}

// Drops blanks and tabs anywhere in the text, not only at the ends: " Pix el " becomes "pixel".
std::string Lowered(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t') {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// The index of the row's word `text` names (any case, blanks ignored), or -1.
int32_t WordIndex(const SFOptionRow& row, const std::string& text)
{
    // The row's words are compared exactly as written, so only a lowercase word in the table can
    // ever match.
    for (size_t i = 0; i < row.words.size(); ++i) {
        if (Lowered(text) == row.words[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::string WordList(const SFOptionRow& row)
{
    std::string list;
    for (size_t i = 0; i < row.words.size(); ++i) {
        // {"sharp", "pixel", "smooth"} gives "sharp, pixel or smooth".
        list += (i == 0 ? "" : i + 1 == row.words.size() ? " or " : ", ") + std::string(row.words[i]);
    }
    return list;
}

// A stored number (or flag) that passes the row's check; a missing one keeps `value` silently,
// a damaged one (out of range, or text) keeps it with a log line.
void ReadNumber(PXSettingsManager& store, const SFOptionRow& row, int32_t& value)
{
    // A Flag takes any nonzero number as 1 (a stored 7 reads as On) and is never range-checked.
    int32_t stored = 0;
    if (store.GetInt(row.key, stored)) {
        if (row.type == SFOptionType::Flag) {
            value = stored != 0 ? 1 : 0;
        } else if (InRange(row, stored)) {
            value = stored;
        } else {
            // The log shows the value that is kept, which is still the default or the earlier
            // value.
            LogF("Settings: \"%s\" %d is out of range %s; using %d", row.key, stored, RangeText(row).c_str(), value);
        }
        return;
    }
    std::string text;
    // Reached only when the value is not an integer; a missing key logs nothing.
    if (store.GetString(row.key, text)) {
        LogF("Settings: \"%s\" \"%s\" is not a number; using %d", row.key, text.c_str(), value);
    }
}

// A stored word of the row's list; another one keeps `value` with a log line.
void ReadChoice(PXSettingsManager& store, const SFOptionRow& row, int32_t& value)
{
    std::string text;
    if (!store.GetString(row.key, text)) {
        return;
    }
    const int32_t index = WordIndex(row, text);
    if (index >= 0) {
        value = index;
    } else {
        // value is still a valid index here (the default or an earlier accepted choice), so it
        // names the word kept.
        LogF("Settings: \"%s\" \"%s\" is not %s; using %s", row.key, text.c_str(), WordList(row).c_str(),
             row.words[static_cast<size_t>(value)]);
    }
}

void ReadRow(PXSettingsManager& store, const SFOptionRow& row, SFOptions& options)
{
    switch (row.type) {
    case SFOptionType::Number:
    case SFOptionType::Flag:
        ReadNumber(store, row, options.Number(row));
        break;
    case SFOptionType::Choice:
        ReadChoice(store, row, options.Number(row));
        break;
    case SFOptionType::Text:
        // Text rows take the stored string as it is, with no check.
        store.GetString(row.key, options.*row.text);
        break;
    }
}

void WriteRow(PXSettingsManager& store, const SFOptionRow& row, const SFOptions& options)
{
    switch (row.type) {
    case SFOptionType::Number:
    case SFOptionType::Flag:
        store.SetInt(row.key, options.Number(row));
        break;
    case SFOptionType::Choice:
        // A Choice is stored as its word, not its index: scaling 2 is written as "smooth".
        store.SetString(row.key, row.words[static_cast<size_t>(options.Number(row))]);
        break;
    case SFOptionType::Text:
        store.SetString(row.key, options.*row.text);
        break;
    }
}

bool SameValue(const SFOptionRow& row, const SFOptions& a, const SFOptions& b)
{
    return row.type == SFOptionType::Text ? a.*row.text == b.*row.text : a.Number(row) == b.Number(row);
}

void CopyValue(const SFOptionRow& row, const SFOptions& from, SFOptions& to)
{
    if (row.type == SFOptionType::Text) {
        to.*row.text = from.*row.text;
    } else {
        to.Number(row) = from.Number(row);
    }
}

// The play bindings into g_inputMap: missing values keep the map's, and anything that cannot
// be taken puts back every play default, so the player never gets half a keyboard.
void ReadBindings(PXSettingsManager& store)
{
    // Starts from the current map, so a binding with no stored value keeps its present codes.
    std::vector<PXInputBinding> rows = PlayRows(g_inputMap);
    for (PXInputBinding& row : rows) {
        // One unreadable value restores the defaults of every play binding, not just this row's.
        if (!ReadCodes(store, SFOptions::KeysName(row), IsKeyCode, "key", row.keys) ||
            !ReadCodes(store, SFOptions::PadsName(row), IsPadButton, "pad button", row.pads)) {
            RestorePlayDefaults();
            return;
        }
    }
    BindingClash clash;
    // The log names the action that already held the code, falling back to "another action" when
    // the map has no row for it.
    if (!SetPlayBindings(g_inputMap, rows, &clash)) {
        const PXInputBinding* holder = g_inputMap.Find(PXInputContext::Play, clash.holder);
        LogF("Settings: \"%s\" \"%s\" takes a %s of %s; using the default bindings", clash.value.c_str(),
             clash.codes.c_str(), clash.what, holder != nullptr ? holder->name : "another action");
        RestorePlayDefaults();
    }
}

}  // namespace

// The stored values, in the order they are read and written. A row without a member keeps
// its value by key (Value reads it); the options screen shows a Flag or Choice row by its key.
const std::vector<SFOptionRow>& SFOptions::Rows()
{
    using T = SFOptionType;
    using O = SFOptions;
    // Copied into each Flag row's words when the static table is built on the first call.
    const std::vector<const char*> onOff = {"Off", "On"};
    // Built once and never changed, so the row pointers FindRow and callers keep stay valid.
    // "LastHighScoreName" has restored false, so Restore Defaults keeps the last name used. "Show
    // Landing Place" has no member and lives in m_values.
    static const std::vector<SFOptionRow> rows = {
        {"Music Volume", T::Number, &O::musicVolume, nullptr, 100, "", 0, 100, false, {}, true},
        {"Effects Volume", T::Number, &O::effectsVolume, nullptr, 100, "", 0, 100, false, {}, true},
        {"Key Repeat Delay", T::Number, &O::keyRepeatDelay, nullptr, 0, "", MinKeyRepeatDelay, MaxKeyRepeatDelay,
         true, {}, true},
        {"LastHighScoreName", T::Text, nullptr, &O::lastHighScoreName, 0, "", 0, 0, false, {}, false},
        {"Full Screen", T::Flag, &O::fullScreen, nullptr, 1, "", 0, 1, false, onOff, true},
        {"Swap Controls", T::Flag, &O::swapControls, nullptr, 0, "", 0, 1, false, onOff, true},
        {"Scaling", T::Choice, &O::scaling, nullptr, static_cast<int32_t>(PXScaleMode::Sharp), "", 0, 2, false,
         {"sharp", "pixel", "smooth"}, true},
        {"Show Landing Place", T::Flag, nullptr, nullptr, 0, "", 0, 1, false, onOff, true},
    };
    return rows;
}

SFOptions::SFOptions()
{
    // Every row starts at its table default, including the member-less rows, which gain an entry
    // in m_values here.
    for (const SFOptionRow& row : Rows()) {
        if (row.type == SFOptionType::Text) {
            this->*row.text = row.defaultText;
        } else {
            Number(row) = row.defaultNumber;
        }
    }
}

int32_t& SFOptions::Number(const SFOptionRow& row)
{
    // The non-const overload inserts a map entry for a member-less key on first use; the const one
    // below never inserts and falls back to the row's default.
    return row.number != nullptr ? this->*row.number : m_values[row.key];
}

int32_t SFOptions::Number(const SFOptionRow& row) const
{
    if (row.number != nullptr) {
        return this->*row.number;
    }
    const auto found = m_values.find(row.key);
    return found != m_values.end() ? found->second : row.defaultNumber;
}

int32_t SFOptions::Value(const std::string& key) const
{
    const SFOptionRow* row = FindRow(key);
    // An unknown key or a Text row reads as 0.
    return row != nullptr && row->type != SFOptionType::Text ? Number(*row) : 0;
}

const SFOptionRow* SFOptions::FindRow(const std::string& key)
{
    for (const SFOptionRow& row : Rows()) {
        if (key == row.key) {
            return &row;
        }
    }
    return nullptr;
}

std::string SFOptions::Words(const SFOptionRow& row) const
{
    if (row.type != SFOptionType::Flag && row.type != SFOptionType::Choice) {
        return "";
    }
    // A negative value cast to size_t becomes huge and is caught by the bound check below.
    const size_t index = static_cast<size_t>(Number(row));
    if (index >= row.words.size()) {
        return "";
    }
    std::string words = row.words[index];
    // Only the first letter is raised: "smooth" shows as "Smooth".
    words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    return words;
}

void SFOptions::Step(const SFOptionRow& row)
{
    if (row.type == SFOptionType::Flag) {
        // A Flag toggles and a Choice wraps, so with three words 2 steps to 0; Number and Text
        // rows are left alone.
        Number(row) = Number(row) != 0 ? 0 : 1;
    } else if (row.type == SFOptionType::Choice && !row.words.empty()) {
        Number(row) = (Number(row) + 1) % static_cast<int32_t>(row.words.size());
    }
}

const char* SFOptions::KeyRepeatName(size_t step)
{
    return step < KeyRepeatDelays.size() ? KeyRepeatNames[step] : "";
}

// The distance uses 64 bits so delays near the int32 limits cannot overflow; on a tie the strict <
// keeps the earlier, slower step.
size_t SFOptions::NearestKeyRepeatStep(int32_t delayMs)
{
    size_t nearest = 0;
    int64_t best = INT64_MAX;
    for (size_t step = 0; step < KeyRepeatDelays.size(); ++step) {
        const int64_t distance = std::llabs(static_cast<int64_t>(delayMs) - KeyRepeatDelays[step]);
        if (distance < best) {
            best = distance;
            nearest = step;
        }
    }
    return nearest;
}

void SFOptions::SetMachineKeyRepeatDelay(int32_t delayMs)
{
    s_machineKeyRepeatDelay = delayMs;
}

int32_t SFOptions::MachineKeyRepeatDelay()
{
    return s_machineKeyRepeatDelay;
}

int32_t SFOptions::EffectiveKeyRepeatDelay() const
{
    // 0 stands for the machine's delay.
    return keyRepeatDelay != 0 ? keyRepeatDelay : s_machineKeyRepeatDelay;
}

std::string SFOptions::KeysName(const PXInputBinding& binding)
{
    // A binding's stored values are "Keys <name>" and "Pad <name>", so renaming a binding leaves
    // its saved codes unread.
    return std::string("Keys ") + binding.name;
}

std::string SFOptions::PadsName(const PXInputBinding& binding)
{
    return std::string("Pad ") + binding.name;
}

bool SFOptions::SameBindings(const std::vector<PXInputBinding>& a, const std::vector<PXInputBinding>& b)
{
    // Order-sensitive: the same rows in another order compare unequal, and names are not compared.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].context != b[i].context || a[i].action != b[i].action || a[i].keys != b[i].keys ||
            a[i].pads != b[i].pads) {
            return false;
        }
    }
    return true;
}

bool SFOptions::operator==(const SFOptions& other) const
{
    // Member-less rows go through the const Number, so a missing entry compares as its default.
    for (const SFOptionRow& row : Rows()) {
        if (!SameValue(row, *this, other)) {
            return false;
        }
    }
    return true;
}

void SFOptions::Read(PXSettingsManager& store)
{
    // Every read, bindings included, happens between OpenGameKey and CloseKey.
    store.OpenGameKey();
    for (const SFOptionRow& row : Rows()) {
        ReadRow(store, row, *this);
    }
    ReadBindings(store);
    store.CloseKey();
}

void SFOptions::Write(PXSettingsManager& store) const
{
    // Null comparisons mean every row and every play binding is written.
    WriteValues(store, nullptr, nullptr);
}

void SFOptions::WriteChanges(PXSettingsManager& store, const SFOptions& saved,
                             const std::vector<PXInputBinding>& savedBindings) const
{
    WriteValues(store, &saved, &savedBindings);
}

void SFOptions::WriteValues(PXSettingsManager& store, const SFOptions* saved,
                            const std::vector<PXInputBinding>* savedBindings) const
{
    // The key is opened only for a write, so that writing nothing touches nothing.
    bool opened = false;
    auto open = [&store, &opened] {
        if (!opened) {
            store.OpenGameKey();
            opened = true;
        }
    };
    for (const SFOptionRow& row : Rows()) {
        if (saved == nullptr || !SameValue(row, *saved, *this)) {
            open();
            WriteRow(store, row, *this);
        }
    }
    // Bindings are always taken from g_inputMap, not from this object, and compared per action
    // with the saved rows.
    for (const PXInputBinding& row : PlayRows(g_inputMap)) {
        const PXInputBinding* before = savedBindings != nullptr ? SavedRow(*savedBindings, row) : nullptr;
        // A binding the saved rows lack is written in full, both keys and pads.
        if (savedBindings == nullptr || before == nullptr || before->keys != row.keys) {
            open();
            store.SetString(KeysName(row), JoinCodes(row.keys));
        }
        if (savedBindings == nullptr || before == nullptr || before->pads != row.pads) {
            open();
            store.SetString(PadsName(row), JoinCodes(row.pads));
        }
    }
    if (opened) {
        store.CloseKey();
    }
}

void SFOptions::Apply() const
{
    // Without a sound manager the volumes are not applied, though the other settings still are.
    if (g_soundManager != nullptr) {
        g_soundManager->SetGroupVolume(PXSoundGroup::Music, PXVolumeGain(musicVolume));
        g_soundManager->SetGroupVolume(PXSoundGroup::Effects, PXVolumeGain(effectsVolume));
    }
    g_keyRepeatDelay = EffectiveKeyRepeatDelay();
    g_lastHighScoreName = lastHighScoreName;
    // The scale mode is set only when it differs from the screen's current mode.
    if (g_screen != nullptr && g_screen->GetScaleMode() != ScaleMode()) {
        g_screen->SetScaleMode(ScaleMode());
    }
}

// Rows marked restored false keep their value; every binding goes back through g_inputMap's own
// defaults, not through this options object.
void SFOptions::RestoreDefaults(const SFOptions& defaults)
{
    for (const SFOptionRow& row : Rows()) {
        if (row.restored) {
            CopyValue(row, defaults, *this);
        }
    }
    g_inputMap.RestoreDefaults();
}
