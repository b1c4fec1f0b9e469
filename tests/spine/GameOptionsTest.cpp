// The player's options in the game object: read at start over config.cfg's machine
// defaults and applied before the first song, and saved the frame after a change (the
// options and any change of the play bindings), once, and only what changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/PXInputMap.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "engine/sound/PXRecordingAudioDevice.h"
#include "tests/spine/SpineFixture.h"
#include "tests/support/RecordedLevels.h"
#include "tests/support/WaveBuilder.h"

namespace {

using Action = PXInputAction;
constexpr PXInputContext Play = PXInputContext::Play;
// The game's own song and its id.
constexpr const char* SongFile = "shardfall/sounds/SFSong.wav";
// The id that PlaySong asks for before the game has added the song.
constexpr uint32_t SongId = 1;
constexpr size_t SongBytes = 400;

class GameOptionsTest : public SpineTest {
protected:
    void SetUp() override
    {
        SpineTest::SetUp();
        Write("mainmenu.ent", "class = SFMainMenuScene\ntype = mainmenu\n");
        g_inputMap.RestoreDefaults();
        // The manager takes ownership of the device. The raw pointer is kept for inspection and
        // stays valid only while the manager lives.
        auto owned = std::make_unique<PXRecordingAudioDevice>();
        device = owned.get();
        manager = std::make_unique<PXDeviceSoundManager>(std::move(owned));
        g_soundManager = manager.get();
    }
    void TearDown() override
    {
        // Tests that shut down themselves set g_game to null, so TearDown does not shut the game
        // down a second time.
        if (g_game != nullptr) {
            game.Shutdown();
        }
        g_inputMap.RestoreDefaults();
        // The machine repeat delay is set through a static and outlives a test, so it is put back
        // to 120.
        SFOptions::SetMachineKeyRepeatDelay(120);
        SpineTest::TearDown();
    }
    void Start()
    {
        g_game = &game;
        ASSERT_EQ(game.Initialise(), 1);
    }
    void Frame() { Frame(game); }
    void Frame(SFGame& which)
    {
        which.RunFrame(queue, 16.0f);
    }
    void StoreInt(const char* name, int32_t value)
    {
        settings.OpenGameKey();
        settings.SetInt(name, value);
        settings.CloseKey();
    }
    int32_t StoredInt(const char* name)
    {
        // -1 marks a name that is not stored, as the check before the first save relies on.
        int32_t value = -1;
        settings.OpenGameKey();
        settings.GetInt(name, value);
        settings.CloseKey();
        return value;
    }
    std::string StoredText(const char* name)
    {
        std::string value = "(none)";
        settings.OpenGameKey();
        settings.GetString(name, value);
        settings.CloseKey();
        return value;
    }
    std::vector<uint8_t> Wave(size_t bytes) const
    {
        // Mono, 8000 Hz, 8-bit data filled with 128, the midpoint of unsigned 8-bit samples.
        return WaveBuilder().Format(1, 8000, 8).Data(std::vector<uint8_t>(bytes, 128)).Bytes();
    }

    TestGame game;
    PXEventQueue queue;
    PXRecordingAudioDevice* device = nullptr;
    std::unique_ptr<PXDeviceSoundManager> manager;
};

TEST_F(GameOptionsTest, AStoredRepeatDelayOverridesTheMachineDefault)
{
    struct Case {
        const char* config;  // null: no file
        int32_t stored;      // -1: none
        int32_t repeat;
    };
    // A stored 0 and a stored 5 both fall back to config.cfg's 95, as if nothing had been stored.
    const Case cases[] = {
        {nullptr, -1, 120},
        {"KeyRepeatDelay 95\n", -1, 95},
        {"KeyRepeatDelay 95\n", 0, 95},
        {"KeyRepeatDelay 95\n", 220, 220},
        {nullptr, 60, 60},
        // Out of range: the machine default, as if nothing was stored.
        {"KeyRepeatDelay 95\n", 5, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config != nullptr ? c.config : "(no file)") + " stored " +
                     std::to_string(c.stored));
        // Each case gets its own store in the fixture's folder and publishes it as g_settings
        // until the end of the case.
        FakeSettingsManager store{dir.Folder()};
        g_settings = &store;
        if (c.stored >= 0) {
            store.SetInt("Key Repeat Delay", c.stored);
        }
        TempDir data;
        data.Write("mainmenu.ent", "class = SFMainMenuScene\ntype = mainmenu\n");
        if (c.config != nullptr) {
            data.Write("config.cfg", c.config);
        }
        PXFileSystem files;
        files.AddManager(MakeHostFileManager(), data.Folder());
        g_fileSystem = &files;
        g_keyRepeatDelay = 120;
        {
            TestGame local;
            g_game = &local;
            ASSERT_EQ(local.Initialise(), 1);
            EXPECT_EQ(g_keyRepeatDelay, c.repeat);
            local.Shutdown();
        }
        g_game = nullptr;
        g_fileSystem = &fileSystem;
        g_settings = &settings;
    }
}

TEST_F(GameOptionsTest, StoredOptionsAreHeardFromTheFirstSongAndSteerThePlay)
{
    StoreInt("Music Volume", 50);
    StoreInt("Effects Volume", 0);
    settings.OpenGameKey();
    settings.SetString("Keys Left", "106,0,0");
    settings.CloseKey();
    const std::vector<uint8_t> song = Wave(SongBytes);
    Write(SongFile, std::string(song.begin(), song.end()));

    // Asked for before the game adds it (after the first picture): it starts then.
    game.PlaySong(SongId, 0.0f);
    Start();
    EXPECT_EQ(game.Options().musicVolume, 50);
    // 106 is 'j', and the binding answers to both 'j' and 'J'. The default left arrow is no longer
    // bound.
    EXPECT_EQ(g_inputMap.ForKey(Play, 'j'), Action::MoveLeft);
    EXPECT_EQ(g_inputMap.ForKey(Play, 'J'), Action::MoveLeft);
    EXPECT_EQ(g_inputMap.ForKey(Play, KeyArrowLeft), Action::None);

    Frame();
    Frame();
    ASSERT_EQ(device->Voices().size(), 1u);
    const PXRecordedVoice& songVoice = *device->Voices().front();
    ASSERT_TRUE(songVoice.playing);
    // A volume of 50 gives 0.5, squared to 0.25, which is about -12.04 dB. This matches 30 giving
    // 0.09 below.
    EXPECT_EQ(HundredthsOfGain(songVoice.gain), -1204);

    const std::vector<uint8_t> effect = Wave(100);
    uint32_t sound = 0;
    uint32_t channel = 0;
    ASSERT_EQ(manager->LoadSoundFromMemory(effect.data(), effect.size(), sound), 1);
    ASSERT_EQ(manager->CreateChannel(sound, channel, false), 1);
    // An effects volume of 0 gives every new effect channel a gain of 0.
    EXPECT_EQ(device->Voices().back()->gain, 0.0);
}

TEST_F(GameOptionsTest, ChangesAreSavedTheNextFrame)
{
    Start();
    Frame();
    game.Options().musicVolume = 30;
    game.Options().keyRepeatDelay = 85;
    game.ApplyOptions();
    // Heard at once, stored with the next frame.
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(PXSoundGroup::Music), 0.09f);
    EXPECT_EQ(g_keyRepeatDelay, 85);
    EXPECT_EQ(StoredInt("Music Volume"), -1);
    Frame();
    EXPECT_EQ(StoredInt("Music Volume"), 30);
    EXPECT_EQ(StoredInt("Key Repeat Delay"), 85);
    EXPECT_EQ(settings.SetNames(), (std::vector<std::string>{"Music Volume", "Key Repeat Delay"}))
        << "only what changed is written";

    // A binding the screen changes in the map is saved too.
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::Turn, 2, 'k'));
    Frame();
    EXPECT_EQ(StoredText("Keys Turn"), "32,256,107");

    game.Options().RestoreDefaults();
    game.ApplyOptions();
    Frame();
    EXPECT_EQ(StoredInt("Music Volume"), 100);
    // The defaults store 0 for the repeat delay, which means the machine default: the delay in use
    // goes back to 120.
    EXPECT_EQ(StoredInt("Key Repeat Delay"), 0);
    EXPECT_EQ(StoredText("Keys Turn"), "32,256,0");
    EXPECT_EQ(g_keyRepeatDelay, 120);

    // A value this copy changed and put back within the frame is not written: what another
    // writer stored meanwhile stays.
    game.Options().effectsVolume = 10;
    game.ApplyOptions();
    game.Options().effectsVolume = 100;
    // This stands in for another copy writing between this copy's change and the next frame.
    StoreInt("Effects Volume", 55);
    Frame();
    EXPECT_EQ(StoredInt("Effects Volume"), 55);
}

TEST_F(GameOptionsTest, EachChangeIsOneCommitAndAnUnchangedQuitWritesNothing)
{
    Start();
    Frame();
    game.Shutdown();
    g_game = nullptr;
    EXPECT_EQ(settings.Commits(), 0) << "a start that changed nothing writes nothing";

    TestGame second;
    g_game = &second;
    ASSERT_EQ(second.Initialise(), 1);
    // One step of the music slider, as the options screen makes it.
    second.Options().musicVolume = 95;
    second.ApplyOptions();
    Frame(second);
    EXPECT_EQ(settings.Commits(), 1);
    // A drag: several steps within one frame, then frames without a change.
    for (int32_t volume : {90, 85, 80}) {
        second.Options().musicVolume = volume;
        second.ApplyOptions();
    }
    // The binding change made in the same frame as the drag joins the same single commit.
    ASSERT_TRUE(g_inputMap.BindKey(Play, Action::Drop, 2, 'k'));
    Frame(second);
    Frame(second);
    EXPECT_EQ(settings.Commits(), 2);
    EXPECT_EQ(StoredInt("Music Volume"), 80);
    EXPECT_EQ(StoredText("Keys Drop"), "257,0,107");
    second.Shutdown();
    g_game = nullptr;
    EXPECT_EQ(settings.Commits(), 2) << "everything was written already";
}

TEST_F(GameOptionsTest, AFailedWriteIsNotRetriedEachFrameButAgainAtTheQuit)
{
    Start();
    // From here each commit fails until failing is switched off.
    settings.SetFailing(true);
    game.Options().musicVolume = 50;
    game.ApplyOptions();
    Frame();
    EXPECT_EQ(settings.Commits(), 1);
    // The option is changed without ApplyOptions, yet the quit still writes it.
    game.Options().musicVolume = 45;
    Frame();
    Frame();
    EXPECT_EQ(settings.Commits(), 1) << "frames stop writing after a failure";
    settings.SetFailing(false);
    game.Shutdown();
    g_game = nullptr;
    EXPECT_EQ(settings.Commits(), 2);
    EXPECT_EQ(StoredInt("Music Volume"), 45);
}

TEST_F(GameOptionsTest, ShutdownWritesTheOptionsAndBindings)
{
    Start();
    ASSERT_TRUE(g_inputMap.BindPad(Play, Action::Pause, 1, PadNorth));
    // No ApplyOptions and no frame: the quit alone writes this value in its one commit.
    game.Options().effectsVolume = 45;
    game.Shutdown();
    g_game = nullptr;
    EXPECT_EQ(StoredInt("Effects Volume"), 45);
    EXPECT_EQ(StoredText("Pad Pause"), "6,4");
    EXPECT_EQ(StoredText("Keys Left"), "(none)") << "an unchanged binding is not written";
    EXPECT_EQ(settings.Commits(), 1);
}

}  // namespace
