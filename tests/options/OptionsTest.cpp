// The player's options: their round trip through the settings store with the play
// bindings, what a damaged stored value falls back to (and the one log line it writes),
// applying them to the sound groups and the key repeat, and the repeat steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "game/SFOptions.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

using Action = PXInputAction;
// Every binding test works in the Play context, except the Menu binding that RestoreDefaults must
// also reset.
constexpr PXInputContext Play = PXInputContext::Play;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reading and logging go through this global. The log lands in the folder of whichever
        // store it points at.
        g_settings = &store;
        // The input map is global, so each test starts from the default bindings.
        g_inputMap.RestoreDefaults();
    }
    void TearDown() override
    {
        g_settings = nullptr;
        g_soundManager = nullptr;
        // The globals are reset so that later tests see the default bindings, a 120 ms repeat
        // delay and no sound manager.
        g_inputMap.RestoreDefaults();
        g_keyRepeatDelay = 120;
        SFOptions::SetMachineKeyRepeatDelay(120);
    }

    // Reads the fixture folder's log. This holds log lines only while g_settings points at the
    // fixture's store.
    std::string Log() const { return dir.Read("log.txt"); }

    void StoreInt(const char* name, int32_t value)
    {
        store.OpenGameKey();
        store.SetInt(name, value);
        store.CloseKey();
    }
    void StoreText(const char* name, const std::string& value)
    {
        store.OpenGameKey();
        store.SetString(name, value);
        store.CloseKey();
    }

    static bool PlayBindingsAreDefaults()
    {
        // A freshly built map carries the default bindings, so this checks that the current map
        // equals the defaults.
        return SFOptions::SameBindings(g_inputMap.Bindings(), PXInputMap().Bindings());
    }

    TempDir dir;
    FakeSettingsManager store{dir.Folder()};
};

TEST_F(OptionsTest, WhatIsWrittenIsReadBackWithTheBindings)
{
    SFOptions written;
    written.musicVolume = 35;
    written.effectsVolume = 0;
    written.keyRepeatDelay = 85;
    // Turn and Drop trade keys: read back one at a time, each would clash with the other.
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::Turn, 0, 0));
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::Turn, 1, 0));
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::Drop, 0, ' '));
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::Turn, 2, KeyArrowDown));
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::MoveLeft, 1, 'a'));
    // A key code above ASCII, to check that it survives the round trip through the stored text.
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::Pause, 0, CharKeyCode(0xE9)));
    ASSERT_TRUE(g_inputMap.BindPad(Play, Action::MoveLeft, 0, PadWest));
    ASSERT_TRUE(g_inputMap.BindPad(Play, Action::ToggleSound, 1, PadNorth));
    const std::vector<PXInputBinding> bindings = g_inputMap.Bindings();
    written.Write(store);

    // The map is reset before reading, so the bindings checked afterwards must come from the
    // store.
    g_inputMap.RestoreDefaults();
    SFOptions read;
    read.Read(store);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.musicVolume, 35);
    EXPECT_EQ(read.effectsVolume, 0);
    EXPECT_EQ(read.keyRepeatDelay, 85);
    EXPECT_TRUE(SFOptions::SameBindings(g_inputMap.Bindings(), bindings));
    EXPECT_EQ(g_inputMap.ForKey(Play, KeyArrowDown), Action::Turn);
    EXPECT_EQ(g_inputMap.ForKey(Play, ' '), Action::Drop);
    EXPECT_EQ(g_inputMap.ForPad(Play, PadWest), Action::MoveLeft);
    // An empty log: a clean round trip writes nothing.
    EXPECT_EQ(Log(), "");
}

TEST_F(OptionsTest, MissingValuesKeepTheDefaultsSilently)
{
    SFOptions options;
    options.Read(store);
    EXPECT_EQ(options, SFOptions());
    EXPECT_TRUE(PlayBindingsAreDefaults());

    // Some values only: the rest stays as it was.
    StoreInt("Effects Volume", 40);
    // Three key codes separated by commas; 100 is 'd'. Only Drop's keys are replaced, so the down
    // arrow loses its Drop binding while Drop's default pad button stays.
    StoreText("Keys Drop", "100,0,0");
    options.Read(store);
    EXPECT_EQ(options.effectsVolume, 40);
    EXPECT_EQ(options.musicVolume, 100);
    // Keeps the default delay of 0, the value damaged delays fall back to.
    EXPECT_EQ(options.keyRepeatDelay, 0);
    EXPECT_EQ(g_inputMap.ForKey(Play, 'd'), Action::Drop);
    EXPECT_EQ(g_inputMap.ForKey(Play, KeyArrowDown), Action::None);
    EXPECT_EQ(g_inputMap.ForKey(Play, KeyArrowLeft), Action::MoveLeft);
    EXPECT_EQ(g_inputMap.ForPad(Play, PadEast), Action::Drop);
    EXPECT_EQ(Log(), "");
}

TEST_F(OptionsTest, ADamagedValueKeepsTheDefaultAndLogsOneLine)
{
    // A value stored as text (`text`) or as a number.
    struct Stored {
        const char* name;
        const char* text;
        int32_t number;
    };
    struct Case {
        const char* what;
        std::vector<Stored> stored;
        // The start of the one log line.
        const char* logged;
    };
    // The rules the cases exercise: volumes must be 0..100 and fall back to 100. The delay must be
    // 0 or 30..1000 and falls back to 0. A key binding needs exactly 3 codes and a pad binding
    // exactly 2, comma-separated with no blanks. No binding may reuse another action's key or
    // button.
    const Case cases[] = {
        {"text in a volume",
         {{"Music Volume", "loud", 0}},
         "Settings: \"Music Volume\" \"loud\" is not a number; using 100"},
        {"a volume above 100",
         {{"Music Volume", nullptr, 250}},
         "Settings: \"Music Volume\" 250 is out of range 0..100; using 100"},
        {"a volume below 0",
         {{"Effects Volume", nullptr, -1}},
         "Settings: \"Effects Volume\" -1 is out of range 0..100; using 100"},
        {"a delay too short",
         {{"Key Repeat Delay", nullptr, 29}},
         "Settings: \"Key Repeat Delay\" 29 is out of range 0 or 30..1000; using 0"},
        {"a delay too long",
         {{"Key Repeat Delay", nullptr, 1001}},
         "Settings: \"Key Repeat Delay\" 1001 is out of range"},
        {"text in the delay",
         {{"Key Repeat Delay", "120ms", 0}},
         "Settings: \"Key Repeat Delay\" \"120ms\" is not a number"},
        {"letters in a binding",
         {{"Keys Left", "a,b,c", 0}},
         "Settings: \"Keys Left\" \"a,b,c\" is not 3 key codes; using the default bindings"},
        {"too many keys",
         {{"Keys Left", "259,0,0,0", 0}},
         "Settings: \"Keys Left\" \"259,0,0,0\" is not 3 key codes"},
        {"too few keys", {{"Keys Turn", "32,0", 0}}, "Settings: \"Keys Turn\" \"32,0\" is not 3 key codes"},
        {"blanks round a code",
         {{"Keys Turn", "32, 0,0", 0}},
         "Settings: \"Keys Turn\" \"32, 0,0\" is not 3 key codes"},
        {"a code that is no key",
         {{"Keys Quit", "27,280,0", 0}},
         "Settings: \"Keys Quit\" \"27,280,0\" is not 3 key codes"},
        {"a code that is no pad button",
         {{"Pad Left", "9,13", 0}},
         "Settings: \"Pad Left\" \"9,13\" is not 2 pad button codes"},
        {"a number where the codes belong",
         {{"Pad Drop", nullptr, 2}},
         "Settings: \"Pad Drop\" 2 is not 2 pad button codes"},
        {"a key another action keeps",
         {{"Keys Right", "259,0,0", 0}},
         "Settings: \"Keys Right\" \"259,0,0\" takes a key of Left; using the default bindings"},
        {"two stored bindings with one key",
         {{"Keys Left", "107,0,0", 0}, {"Keys Right", "107,0,0", 0}},
         "Settings: \"Keys Right\" \"107,0,0\" takes a key of Left"},
        {"a pad button another action keeps",
         {{"Pad Pause", "1,0", 0}},
         "Settings: \"Pad Pause\" \"1,0\" takes a pad button of Turn"},
        // A good binding is not kept beside a damaged one.
        {"a good binding before a damaged one",
         {{"Keys Left", "106,0,0", 0}, {"Pad Quit", "x", 0}},
         "Settings: \"Pad Quit\" \"x\" is not 2 pad button codes"},
    };
    // Each case has its own folder and store, so its log starts empty and its single line can be
    // counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        FakeSettingsManager caseStore{caseDir.Folder()};
        g_settings = &caseStore;
        g_inputMap.RestoreDefaults();
        for (const Stored& value : c.stored) {
            if (value.text != nullptr) {
                // Values are written straight into the case store, without the fixture's
                // OpenGameKey and CloseKey helpers.
                caseStore.SetString(value.name, value.text);
            } else {
                caseStore.SetInt(value.name, value.number);
            }
        }

        SFOptions options;
        options.Read(caseStore);
        // Whatever is damaged, every option and every Play binding stays at its default. One bad
        // binding also drops any good ones stored beside it.
        EXPECT_EQ(options, SFOptions());
        EXPECT_TRUE(PlayBindingsAreDefaults());
        const std::string log = caseDir.Read("log.txt");
        // rfind with position 0 succeeds only at the start, so this is a prefix test.
        EXPECT_EQ(log.rfind(c.logged, 0), 0u) << log;
        // Exactly one newline: one log line per damaged read.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

TEST_F(OptionsTest, ApplySetsTheGroupGainsAndTheKeyRepeat)
{
    struct Case {
        int32_t music, effects, delay, machine;
        float musicGain, effectsGain;
        int32_t repeat;
    };
    // Each group gain is the square of volume/100, so 50 gives 0.5² = 0.25 and 10 gives 0.01. A
    // delay of 0 falls back to the machine's delay: 140 in the first case.
    const Case cases[] = {
        {50, 0, 0, 140, 0.25f, 0.0f, 140},
        {100, 10, 60, 140, 1.0f, 0.01f, 60},
        {0, 100, 220, 90, 0.0f, 1.0f, 220},
    };
    // The manager is built with no device; it only needs to hold the group volumes here.
    PXDeviceSoundManager manager(nullptr);
    g_soundManager = &manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.effects) + " " +
                     std::to_string(c.delay));
        // The machine delay that Apply uses when the options' delay is 0.
        SFOptions::SetMachineKeyRepeatDelay(c.machine);
        SFOptions options;
        options.musicVolume = c.music;
        options.effectsVolume = c.effects;
        options.keyRepeatDelay = c.delay;
        options.Apply();
        EXPECT_FLOAT_EQ(manager.GetGroupVolume(PXSoundGroup::Music), c.musicGain);
        EXPECT_FLOAT_EQ(manager.GetGroupVolume(PXSoundGroup::Effects), c.effectsGain);
        EXPECT_EQ(g_keyRepeatDelay, c.repeat);
    }
    // Without a sound manager only the key repeat is set.
    g_soundManager = nullptr;
    SFOptions options;
    options.keyRepeatDelay = 85;
    options.Apply();
    EXPECT_EQ(g_keyRepeatDelay, 85);
}

TEST_F(OptionsTest, RestoreDefaultsPutsBackTheOptionsAndEveryBinding)
{
    SFOptions options;
    options.musicVolume = 5;
    options.effectsVolume = 6;
    options.keyRepeatDelay = 300;
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::MoveLeft, 0, 'j'));
    // A Menu binding is changed too, so the check covers every context and not only Play.
    ASSERT_TRUE(g_inputMap.BindKey(PXInputContext::Menu, Action::FocusUp, 1, 'w'));
    options.RestoreDefaults();
    EXPECT_EQ(options, SFOptions());
    EXPECT_TRUE(SFOptions::SameBindings(g_inputMap.Bindings(), PXInputMap().Bindings()));
}

TEST_F(OptionsTest, EqualityTellsEachFieldApart)
{
    // Each lambda changes one field, and both == and != are checked, so neither operator can skip
    // a field.
    const std::vector<std::function<void(SFOptions&)>> changes = {
        [](SFOptions& o) { o.musicVolume = 99; },
        [](SFOptions& o) { o.effectsVolume = 99; },
        [](SFOptions& o) { o.keyRepeatDelay = 99; },
    };
    // The index appears in the failure message to show which field the operators missed.
    for (size_t i = 0; i < changes.size(); ++i) {
        SFOptions changed;
        changes[i](changed);
        EXPECT_NE(changed, SFOptions()) << "field " << i;
        EXPECT_FALSE(changed == SFOptions()) << "field " << i;
    }
}

TEST(OptionsKeyRepeat, StepsHaveNamesAndTheNearestStepIsFound)
{
    const char* names[] = {"Slow", "Relaxed", "Normal", "Quick", "Fast"};
    // Delays are listed from slowest to fastest, and each exact delay maps back to its own step.
    for (size_t step = 0; step < SFOptions::KeyRepeatDelays.size(); ++step) {
        EXPECT_STREQ(SFOptions::KeyRepeatName(step), names[step]);
        EXPECT_EQ(SFOptions::NearestKeyRepeatStep(SFOptions::KeyRepeatDelays[step]), step);
    }
    // An index past the last step gives an empty name rather than failing.
    EXPECT_STREQ(SFOptions::KeyRepeatName(SFOptions::KeyRepeatDelays.size()), "");

    struct Case {
        int32_t delay;
        size_t step;
    };
    // 190 lies as near 220 as 160: the slower step wins.
    const Case cases[] = {{1000, 0}, {191, 0}, {190, 0}, {189, 1}, {140, 1}, {139, 2},
                          {100, 3},  {72, 4},  {30, 4},  {0, 4},   {-50, 4}};
    // Delays beyond either end, from 1000 down to -50, fall to the nearest end step.
    for (const Case& c : cases)
        EXPECT_EQ(SFOptions::NearestKeyRepeatStep(c.delay), c.step) << c.delay << " ms";
}

}  // namespace

namespace {

// The rows beyond the numbers: flags, a choice of words and text, read as stored and
// damaged, and stepped as the options screen steps them.
class OptionRowsTest : public OptionsTest {};

TEST_F(OptionRowsTest, FlagsChoicesAndTextReadTheirStoredForms)
{
    struct Case {
        const char* name;
        const char* text;  // null: stored as the number
        int32_t number;
        // A pointer to the SFOptions field that the stored name feeds, so one loop can check
        // different fields.
        int32_t SFOptions::*field;
        int32_t expected;
        bool logged;
    };
    // Any nonzero number reads as on (5 gives 1). Scaling words ignore case and leading blanks. An
    // unknown word, or a word stored for a flag, is logged and keeps the default: Sharp for
    // Scaling, 0 for Swap Controls.
    const Case cases[] = {
        {"Swap Controls", nullptr, 1, &SFOptions::swapControls, 1, false},
        {"Full Screen", nullptr, 5, &SFOptions::fullScreen, 1, false},
        {"Full Screen", nullptr, 0, &SFOptions::fullScreen, 0, false},
        {"Scaling", " SMOOTH", 0, &SFOptions::scaling, static_cast<int32_t>(PXScaleMode::Smooth), false},
        {"Scaling", "pixel", 0, &SFOptions::scaling, static_cast<int32_t>(PXScaleMode::Pixel), false},
        {"Scaling", "blurry", 0, &SFOptions::scaling, static_cast<int32_t>(PXScaleMode::Sharp), true},
        {"Swap Controls", "yes", 0, &SFOptions::swapControls, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.text != nullptr ? c.text : std::to_string(c.number)));
        TempDir caseDir;
        FakeSettingsManager caseStore{caseDir.Folder()};
        caseStore.OpenGameKey();
        if (c.text != nullptr) {
            caseStore.SetString(c.name, c.text);
        } else {
            caseStore.SetInt(c.name, c.number);
        }
        caseStore.CloseKey();
        // g_settings still points at the fixture's store, so log lines land in the fixture's
        // folder. The size taken before reading shows whether this read added any.
        const size_t logged = Log().size();
        SFOptions options;
        options.Read(caseStore);
        EXPECT_EQ(options.*c.field, c.expected);
        EXPECT_EQ(Log().size() > logged, c.logged) << Log();
    }
}

TEST_F(OptionRowsTest, EveryRowRoundTripsAndOnlyChangedRowsAreWritten)
{
    SFOptions written;
    written.scaling = static_cast<int32_t>(PXScaleMode::Pixel);
    written.lastHighScoreName = "Ann";
    // Stepping a flag turns it from 0 to 1.
    written.Step(*SFOptions::FindRow("Swap Controls"));
    written.Write(store);
    SFOptions read;
    read.Read(store);
    EXPECT_EQ(read, written);
    std::string scaling;
    store.OpenGameKey();
    EXPECT_TRUE(store.GetString("Scaling", scaling));
    store.CloseKey();
    // Scaling is stored as a lower-case word, not as a number.
    EXPECT_EQ(scaling, "pixel");

    // Only the changed row reaches a fresh store.
    TempDir otherDir;
    FakeSettingsManager other{otherDir.Folder()};
    SFOptions changed = written;
    // Stepping from Pixel gives Smooth.
    changed.Step(*SFOptions::FindRow("Scaling"));
    // Rows are compared with `written`, so only Scaling differs. Music Volume and Swap Controls
    // equal their counterparts and must not appear in the fresh store.
    changed.WriteChanges(other, written, g_inputMap.Bindings());
    other.OpenGameKey();
    EXPECT_TRUE(other.GetString("Scaling", scaling));
    int32_t number = 0;
    EXPECT_FALSE(other.GetInt("Swap Controls", number));
    EXPECT_FALSE(other.GetInt("Music Volume", number));
    other.CloseKey();
    EXPECT_EQ(scaling, "smooth");
}

TEST_F(OptionRowsTest, StepWrapsAndRestoreKeepsTheName)
{
    SFOptions options;
    const SFOptionRow& scaling = *SFOptions::FindRow("Scaling");
    const char* shown[] = {"Pixel", "Smooth", "Sharp"};
    for (const char* words : shown) {
        // Starting from the default Sharp, steps go Pixel, Smooth, then back to Sharp.
        options.Step(scaling);
        EXPECT_EQ(options.Words(scaling), words);
    }
    options.lastHighScoreName = "Bo";
    options.swapControls = 1;
    SFOptions defaults;
    defaults.scaling = static_cast<int32_t>(PXScaleMode::Smooth);
    // The given defaults replace every option except the high-score name, and Swap Controls goes
    // back to 0.
    options.RestoreDefaults(defaults);
    EXPECT_EQ(options.lastHighScoreName, "Bo");
    EXPECT_EQ(options.swapControls, 0);
    EXPECT_EQ(options.ScaleMode(), PXScaleMode::Smooth);
}

}  // namespace
