// The sound manager on the recording device: ids, mute, volume and pan rules, the groups'
// gains, channel lifetimes, fades and WAV loading with its log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/files/PXBuffer.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "engine/sound/PXRecordingAudioDevice.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/RecordedLevels.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveBuilder.h"

namespace {

// A memory stream holding `bytes`, positioned at the start.
std::unique_ptr<PXBuffer> StreamOf(const std::vector<uint8_t>& bytes)
{
    auto stream = std::make_unique<PXBuffer>();
    // The stream is sized to the bytes. The copy runs only for a non-empty vector, so the
    // empty-stream case writes nothing through the data pointer.
    stream->Allocate(static_cast<uint32_t>(bytes.size()), 0);
    if (!bytes.empty())
        std::copy(bytes.begin(), bytes.end(), stream->GetData());
    return stream;
}

// 8000 samples of 8-bit mono at 8 kHz: one second of sound.
std::vector<uint8_t> OneSecondWave()
{
    // 8000 bytes of the 8-bit midpoint value 128 at 8000 samples a second last exactly one second.
    return WaveBuilder().Format(1, 8000, 8).Data(std::vector<uint8_t>(8000, 128)).Bytes();
}

// Fields are destroyed in reverse order, so the manager goes before the settings and the temporary
// folder it logs into. device stays a borrowed pointer into the manager's device.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_settings = &settings;
        auto owned = std::make_unique<PXRecordingAudioDevice>();
        device = owned.get();
        manager = std::make_unique<PXDeviceSoundManager>(std::move(owned));
        ASSERT_EQ(manager->Init(0), 1);
    }
    void TearDown() override { g_settings = nullptr; }

    uint32_t LoadOneSecond()
    {
        std::vector<uint8_t> bytes = OneSecondWave();
        // The id starts at 999 so that a load which leaves it untouched is not mistaken for the
        // first valid id, 0.
        uint32_t id = 999;
        EXPECT_EQ(manager->LoadSoundFromMemory(bytes.data(), bytes.size(), id), 1);
        return id;
    }
    uint32_t NewChannel(uint32_t sound, bool loop = false)
    {
        uint32_t id = 999;
        EXPECT_EQ(manager->CreateChannel(sound, id, loop), 1);
        return id;
    }
    // The voice the channel plays on: voices are numbered like channels in these tests.
    PXRecordedVoice& Voice(uint32_t channel) { return *device->Voices().at(channel); }

    TempDir dir;
    FakeSettingsManager settings{dir.Folder()};
    PXRecordingAudioDevice* device = nullptr;
    std::unique_ptr<PXDeviceSoundManager> manager;
};

TEST(SoundManagerInit, WithoutADeviceTheManagerStaysSilentAndRefusesEverything)
{
    auto owned = std::make_unique<PXRecordingAudioDevice>();
    // With Open failing, Init returns 0. Every call after that returns 0 or false and leaves its
    // out-parameter alone, as the 77 shows.
    owned->SetOpenFails(true);
    PXDeviceSoundManager manager(std::move(owned));
    EXPECT_EQ(manager.Init(0), 0);
    EXPECT_FALSE(manager.IsInitialised());

    std::vector<uint8_t> bytes = OneSecondWave();
    uint32_t id = 77;
    EXPECT_EQ(manager.LoadSound(StreamOf(bytes).get(), id), 0);
    EXPECT_EQ(manager.LoadSoundFromMemory(bytes.data(), bytes.size(), id), 0);
    EXPECT_EQ(manager.CreateChannel(0, id, false), 0);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(manager.Update(10.0f), 0);
    EXPECT_EQ(manager.UnloadSound(0), 0);
    EXPECT_EQ(manager.PlayChannel(0), 0);
    EXPECT_EQ(manager.SetChannelVolume(0, 1.0f), 0);
    EXPECT_EQ(manager.SetChannelGroup(0, PXSoundGroup::Music), 0);
    EXPECT_EQ(manager.FadeOutAllChannels(10.0f), 0);
    EXPECT_EQ(manager.StopAllChannels(), 0);
    EXPECT_FALSE(manager.IsChannelPlaying(0));
    // The switches work regardless.
    EXPECT_EQ(manager.SetSoundEnabled(false), 1);
    EXPECT_EQ(manager.SetSwappedStereo(true), 1);

    // A manager built on a null device refuses Init in the same way.
    PXDeviceSoundManager noDevice(nullptr);
    EXPECT_EQ(noDevice.Init(0), 0);
}

TEST_F(SoundManagerTest, InitSucceedsOnlyOnce)
{
    // The second Init is refused, but the first one's state stays in force.
    EXPECT_EQ(manager->Init(0), 0);
    EXPECT_TRUE(manager->IsInitialised());
}

TEST(SoundManagerSwitches, MasterVolumeIsKeptWithinRange)
{
    struct Case {
        float given;
        float stored;
    };
    // Master volume is kept in [0.01, 1]. Zero, negative values and NaN all go to the 0.01 floor,
    // so the master is never exactly zero.
    const Case cases[] = {{0.0f, 0.01f},
                          {2.0f, 1.0f},
                          {0.5f, 0.5f},
                          {0.01f, 0.01f},
                          {-3.0f, 0.01f},
                          {1.0f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.01f}};
    // No device and no Init are needed: the volume and group setters work on the manager's own
    // fields.
    PXDeviceSoundManager manager(nullptr);
    EXPECT_EQ(manager.GetVolume(), 1.0f);
    for (const Case& c : cases) {
        manager.SetVolume(c.given);
        EXPECT_EQ(manager.GetVolume(), c.stored) << "given " << c.given;
    }
}

TEST(SoundManagerSwitches, GroupGainsAreKeptWithinRangeAndApart)
{
    struct Case {
        float given;
        float stored;
    };
    // Group gains are kept in [0, 1], where zero is allowed, unlike the master. NaN becomes 0.
    // Changing Music leaves Effects at its initial 1.
    const Case cases[] = {{0.25f, 0.25f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    PXDeviceSoundManager manager(nullptr);
    for (PXSoundGroup group : {PXSoundGroup::Effects, PXSoundGroup::Music})
        EXPECT_EQ(manager.GetGroupVolume(group), 1.0f);
    for (const Case& c : cases) {
        manager.SetGroupVolume(PXSoundGroup::Music, c.given);
        EXPECT_EQ(manager.GetGroupVolume(PXSoundGroup::Music), c.stored) << "given " << c.given;
        EXPECT_EQ(manager.GetGroupVolume(PXSoundGroup::Effects), 1.0f);
    }
}

TEST(SoundManagerSwitches, FlagsReturnWhatTheyStore)
{
    PXDeviceSoundManager manager(nullptr);
    EXPECT_EQ(manager.IsSoundMuted(), 0);
    EXPECT_EQ(manager.SetSoundEnabled(false), 1);
    EXPECT_EQ(manager.SetSoundEnabled(true), 0);
    EXPECT_EQ(manager.SetMusicEnabled(false), 1);
    EXPECT_EQ(manager.IsMusicMuted(), 1);
    EXPECT_EQ(manager.SetSwappedStereo(true), 1);
    EXPECT_EQ(manager.IsStereoSwapped(), 1);
}

TEST(SoundManagerRules, VolumeInHundredthsOfADecibel)
{
    struct Case {
        float master;
        bool muted;
        float level;
        int32_t volume;
    };
    // The expected volume is 10000·log10(master·level), floored at -10000. For example, level 0.75
    // gives -1249, and master 0.5 with level 0.5 gives log10(0.25)·10000 = -6020. Level 0.05 would
    // give -13010, so it is held at -10000. Muted, zero level and the 0.01 master also land on the
    // floor.
    const Case cases[] = {
        {1.0f, false, 1.0f, 0},       {1.0f, false, 0.5f, -3010},  {0.5f, false, 0.5f, -6020},
        {1.0f, false, 0.75f, -1249},  {1.0f, true, 1.0f, -10000},  {0.01f, false, 1.0f, -10000},
        {1.0f, false, 0.05f, -10000}, {1.0f, false, 0.0f, -10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PXDeviceSoundManager::VolumeFor(c.master, c.muted, c.level), c.volume)
            << c.master << " " << c.muted << " " << c.level;
}

TEST(SoundManagerRules, TheSliderCurveIsTheSquareOfItsShare)
{
    struct Case {
        int32_t percent;
        float gain;
    };
    // The gain is (percent/100) squared, with percent held in [0, 100]. For example, 75 gives
    // 0.5625 and 1 gives 0.0001, while -20 and 250 clamp to 0 and 1.
    const Case cases[] = {{-20, 0.0f}, {0, 0.0f},     {1, 0.0001f}, {10, 0.01f},
                          {50, 0.25f}, {75, 0.5625f}, {100, 1.0f},  {250, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PXVolumeGain(c.percent), c.gain) << c.percent << " %";
}

TEST(SoundManagerRules, AGroupGainLowersTheVolumeByItsDecibels)
{
    struct Case {
        float master;
        bool muted;
        float level;
        float group;
        int32_t volume;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The group adds 2000·log10(group) on top of the level's term. A group of 0.25 adds -1204, so
    // level 0.5 gives -3010 - 1204 = -4214. A group of 0.0001 adds -8000, and with level 0.5 that
    // sum, -11010, is floored. A group above 1 adds nothing; 0, NaN, mute and the 0.01 master give
    // -10000.
    const Case cases[] = {
        {1.0f, false, 1.0f, 1.0f, 0},          {1.0f, false, 1.0f, 0.25f, -1204},
        {1.0f, false, 0.5f, 0.25f, -4214},     {1.0f, false, 1.0f, 0.01f, -4000},
        {1.0f, false, 1.0f, 0.0001f, -8000},   {1.0f, false, 0.5f, 0.0001f, -10000},
        {1.0f, false, 1.0f, 0.0f, -10000},     {1.0f, false, 1.0f, nan, -10000},
        {1.0f, false, 1.0f, 3.0f, 0},          {1.0f, true, 1.0f, 1.0f, -10000},
        {1.0f, true, 1.0f, 0.25f, -10000},     {0.01f, false, 1.0f, 0.25f, -10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PXDeviceSoundManager::VolumeFor(c.master, c.muted, c.level, c.group), c.volume)
            << c.master << " " << c.muted << " " << c.level << " " << c.group;
}

TEST(SoundManagerRules, PanFollowsTheLogarithmicLaw)
{
    struct Case {
        float pan;
        bool swapped;
        int32_t result;
    };
    // -1 and 1 map to ±10000 and the centre to 0. Values beyond ±1 clamp and NaN centres. Swapped
    // stereo negates the result, so -0.5 swapped gives +2632.
    const Case cases[] = {
        {-1.0f, false, -10000},
        {-0.95f, false, -8653},
        {-0.5f, false, -2632},
        {-0.25f, false, -1120},
        {0.0f, false, 0},
        {0.25f, false, 1120},
        {0.5f, false, 2632},
        {1.0f, false, 10000},
        {-0.5f, true, 2632},
        {1.0f, true, -10000},
        {3.0f, false, 10000},
        {-3.0f, false, -10000},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PXDeviceSoundManager::PanFor(c.pan, c.swapped), c.result) << c.pan << " " << c.swapped;
}

TEST(SoundManagerRules, TheCurvesReachTheDeviceAsGainAndPan)
{
    // Hundredths of a decibel on the curves, as the amplitude factors the device takes:
    // 2000 of them are a factor of 10, and the floor is silence, not 1e-5.
    struct Case {
        int32_t hundredths;
        double gain;
        double pan;
    };
    // GainOf(h) is 10^(h/2000), so -2000 gives 0.1. It is 0 at -10000 and below, and capped at 1
    // above 0. PanOf(h) is sign(h)·(1 - 10^(-|h|/2000)), so ±2000 gives ±0.9 and -602 gives 1 -
    // 0.50003 = 0.49997 negated; ±10000 and beyond give ±1.
    const Case cases[] = {
        {0, 1.0, 0.0},           {-2000, 0.1, -0.9},       {2000, 1.0, 0.9},
        {-602, 0.50003453, -0.49996547}, {-9999, 1.0011520e-5, -0.9999899885}, {-10000, 0.0, -1.0},
        {10000, 1.0, 1.0},       {-20000, 0.0, -1.0},      {20000, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        // The gain tolerance scales with the expected gain, so the zero cases need exact zeros.
        // The explicit checks below also pin the floor and the ends exactly.
        EXPECT_NEAR(PXDeviceSoundManager::GainOf(c.hundredths), c.gain, 1e-6 * c.gain) << c.hundredths;
        EXPECT_NEAR(PXDeviceSoundManager::PanOf(c.hundredths), c.pan, 1e-8) << c.hundredths;
    }
    EXPECT_EQ(PXDeviceSoundManager::GainOf(-10000), 0.0);
    EXPECT_EQ(PXDeviceSoundManager::PanOf(-10000), -1.0);
    EXPECT_EQ(PXDeviceSoundManager::PanOf(10000), 1.0);
}

TEST_F(SoundManagerTest, ChannelControlsReachTheVoice)
{
    uint32_t channel = NewChannel(LoadOneSecond());
    // A level of 0.5 reaches the voice as gain 10^(-3010/2000). Converting that back gives -3010
    // hundredths.
    EXPECT_EQ(manager->SetChannelVolume(channel, 0.5f), 1);
    EXPECT_EQ(HundredthsOfGain(Voice(channel).gain), -3010);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 0.5f);
    // The level never drops below 0.1 nor rises above 1 through SetChannelVolume.
    manager->SetChannelVolume(channel, 0.01f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 0.1f);
    manager->SetChannelVolume(channel, 5.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 1.0f);

    manager->SetSwappedStereo(true);
    EXPECT_EQ(manager->SetChannelPan(channel, -0.5f), 1);
    // With stereo swapped, a pan of -0.5 reaches the voice on the other side, at +2632.
    EXPECT_EQ(HundredthsOfPan(Voice(channel).pan), 2632);

    EXPECT_EQ(manager->SetChannelFrequency(channel, 1.5f), 1);
    // A factor of 1.5 times the sound's 8000 Hz gives 12000.
    EXPECT_EQ(Voice(channel).frequency, 12000u);
    // Relative to the sound's own rate, not to the last setting.
    manager->SetChannelFrequency(channel, 0.5f);
    EXPECT_EQ(Voice(channel).frequency, 4000u);
    // Rates no device plays, and NaN, leave it unchanged.
    for (float factor : {-1.0f, 0.0f, 1000.0f, std::numeric_limits<float>::quiet_NaN()}) {
        manager->SetChannelFrequency(channel, factor);
        EXPECT_EQ(Voice(channel).frequency, 4000u) << factor;
    }
}

TEST_F(SoundManagerTest, EachGroupGainReachesOnlyItsOwnPlayingChannelsAtOnce)
{
    const uint32_t sound = LoadOneSecond();
    const uint32_t effect = NewChannel(sound, true);
    const uint32_t song = NewChannel(sound, true);
    EXPECT_EQ(manager->SetChannelGroup(song, PXSoundGroup::Music), 1);
    manager->PlayChannel(effect);
    manager->PlayChannel(song);
    manager->SetChannelVolume(effect, 0.5f);
    manager->SetChannelVolume(song, 0.5f);
    ASSERT_EQ(HundredthsOfGain(Voice(effect).gain), -3010);
    ASSERT_EQ(HundredthsOfGain(Voice(song).gain), -3010);

    // No Update in between: the change is heard at once, by its own group only.
    manager->SetGroupVolume(PXSoundGroup::Music, PXVolumeGain(50));
    EXPECT_EQ(HundredthsOfGain(Voice(song).gain), -3010 - 1204);
    EXPECT_EQ(HundredthsOfGain(Voice(effect).gain), -3010);
    manager->SetGroupVolume(PXSoundGroup::Effects, PXVolumeGain(0));
    // A zero group gain floors the volume, and GainOf turns that floor into exactly 0.0.
    EXPECT_EQ(Voice(effect).gain, 0.0);
    EXPECT_EQ(HundredthsOfGain(Voice(song).gain), -3010 - 1204);
    // The frame's Update keeps what the gains made.
    manager->Update(10.0f);
    EXPECT_EQ(Voice(effect).gain, 0.0);
    EXPECT_EQ(HundredthsOfGain(Voice(song).gain), -3010 - 1204);
    // Silent is not stopped: the effect plays on and comes back with its gain.
    EXPECT_TRUE(manager->IsChannelPlaying(effect));
    manager->SetGroupVolume(PXSoundGroup::Effects, 1.0f);
    EXPECT_EQ(HundredthsOfGain(Voice(effect).gain), -3010);

    // Mute wins over every gain, and lifting it brings each group's own volume back.
    manager->SetSoundEnabled(false);
    manager->Update(10.0f);
    EXPECT_EQ(Voice(effect).gain, 0.0);
    EXPECT_EQ(Voice(song).gain, 0.0);
    // While muted, a group change keeps the voice silent; the restored gain waits for sound to be
    // enabled again.
    manager->SetGroupVolume(PXSoundGroup::Music, 1.0f);
    EXPECT_EQ(Voice(song).gain, 0.0);
    manager->SetSoundEnabled(true);
    manager->Update(10.0f);
    EXPECT_EQ(HundredthsOfGain(Voice(effect).gain), -3010);
    EXPECT_EQ(HundredthsOfGain(Voice(song).gain), -3010);
}

TEST_F(SoundManagerTest, ANewChannelIsAtItsGroupsGainBeforeItPlays)
{
    manager->SetGroupVolume(PXSoundGroup::Effects, 0.0f);
    const uint32_t sound = LoadOneSecond();
    // The channel's voice gets the Effects group's zero gain when the channel is created, before
    // any Play.
    const uint32_t effect = NewChannel(sound);
    EXPECT_EQ(Voice(effect).gain, 0.0);
    // Moving it to the music group gives it that group's gain at once.
    manager->SetGroupVolume(PXSoundGroup::Music, 0.25f);
    manager->SetChannelGroup(effect, PXSoundGroup::Music);
    EXPECT_EQ(HundredthsOfGain(Voice(effect).gain), -1204);
    // An unknown channel id is ignored and still reports 1, like the other channel setters.
    EXPECT_EQ(manager->SetChannelGroup(99, PXSoundGroup::Music), 1);
}

TEST_F(SoundManagerTest, UnknownChannelIdsAreIgnored)
{
    EXPECT_EQ(manager->SetChannelVolume(5, 0.5f), 1);
    EXPECT_EQ(manager->SetChannelPan(5, 0.5f), 1);
    EXPECT_EQ(manager->SetChannelFrequency(5, 2.0f), 1);
    EXPECT_EQ(manager->PlayChannel(5), 1);
    EXPECT_EQ(manager->PauseChannel(5), 1);
    EXPECT_EQ(manager->StopChannel(5), 1);
    EXPECT_EQ(manager->FadeInChannel(5, 10.0f), 1);
    EXPECT_EQ(manager->FadeOutChannel(5, 10.0f), 1);
    EXPECT_FALSE(manager->IsChannelPlaying(5));
    // No voice was made, so none of these calls created a channel for id 5.
    EXPECT_TRUE(device->Voices().empty());
}

TEST_F(SoundManagerTest, SoundAndChannelIdsAreNeverReused)
{
    uint32_t first = LoadOneSecond();
    uint32_t second = LoadOneSecond();
    // Sound ids and channel ids are separate counters from 0. Channels a, b and c get 0, 1 and 2,
    // so after c is stopped the next channel is 3, not 2.
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    uint32_t a = NewChannel(first);
    uint32_t b = NewChannel(second);
    uint32_t c = NewChannel(first);
    EXPECT_EQ(manager->StopChannel(c), 1);
    EXPECT_FALSE(manager->HasChannel(c));
    EXPECT_EQ(NewChannel(second), 3u);

    // Unloading a sound ends its channels only.
    EXPECT_EQ(manager->UnloadSound(first), 1);
    EXPECT_FALSE(manager->HasChannel(a));
    EXPECT_TRUE(manager->HasChannel(b));
    EXPECT_TRUE(device->Buffers()[0]->released);
    EXPECT_EQ(manager->UnloadSound(first), 0);
    EXPECT_EQ(LoadOneSecond(), 2u);
    // Creating a channel on the unloaded id fails and leaves a unchanged. The channel counter
    // still moves on, to 4.
    EXPECT_EQ(manager->CreateChannel(first, a, false), 0);
    EXPECT_EQ(NewChannel(second), 4u);
}

TEST_F(SoundManagerTest, MutedSoundsMakeNoChannelsAndDoNotStart)
{
    uint32_t sound = LoadOneSecond();
    uint32_t channel = NewChannel(sound);
    manager->SetSoundEnabled(false);
    uint32_t id = 42;
    // While muted, no channel is created and the out-id keeps 42. The existing channel refuses
    // play, fade-in, pan and frequency, so its voice keeps 0 play calls, centre pan and 8000 Hz.
    EXPECT_EQ(manager->CreateChannel(sound, id, false), 0);
    EXPECT_EQ(id, 42u);
    EXPECT_EQ(manager->PlayChannel(channel), 0);
    EXPECT_EQ(manager->FadeInChannel(channel, 100.0f), 0);
    EXPECT_EQ(manager->SetChannelPan(channel, 1.0f), 0);
    EXPECT_EQ(manager->SetChannelFrequency(channel, 2.0f), 0);
    EXPECT_EQ(Voice(channel).playCalls, 0);
    EXPECT_EQ(HundredthsOfPan(Voice(channel).pan), 0);
    EXPECT_EQ(Voice(channel).frequency, 8000u);
}

TEST_F(SoundManagerTest, FinishedOneShotsGoWhileLoopingPausedAndNewChannelsStay)
{
    uint32_t sound = LoadOneSecond();
    uint32_t once = NewChannel(sound);
    uint32_t looping = NewChannel(sound, true);
    uint32_t paused = NewChannel(sound);
    uint32_t fresh = NewChannel(sound);
    for (uint32_t channel : {once, looping, paused})
        manager->PlayChannel(channel);
    EXPECT_TRUE(manager->IsChannelPlaying(once));
    EXPECT_FALSE(manager->IsChannelPlaying(fresh));

    // After 400 ms the paused channel is at 400 × 8 = 3200 bytes. The further 700 ms takes the
    // one-shot past its 8000-byte end at 1100 ms, while the loop wraps.
    device->Advance(400.0);
    manager->PauseChannel(paused);
    EXPECT_FALSE(manager->IsChannelPlaying(paused));
    device->Advance(700.0);
    EXPECT_EQ(manager->Update(16.0f), 1);

    EXPECT_FALSE(manager->HasChannel(once));
    // Voice states outlive their release because the device keeps them in shared_ptrs, so released
    // can be read after the channel is gone.
    EXPECT_TRUE(Voice(once).released);
    EXPECT_TRUE(manager->HasChannel(looping));
    EXPECT_TRUE(manager->IsChannelPlaying(looping));
    EXPECT_TRUE(manager->HasChannel(paused));
    EXPECT_TRUE(manager->HasChannel(fresh));

    // Play resumes a paused channel where it stopped.
    EXPECT_EQ(manager->PlayChannel(paused), 1);
    EXPECT_EQ(Voice(paused).position, 3200.0);
    EXPECT_TRUE(manager->IsChannelPlaying(paused));
}

TEST_F(SoundManagerTest, LoopFlagReachesTheVoice)
{
    uint32_t sound = LoadOneSecond();
    uint32_t once = NewChannel(sound);
    uint32_t looping = NewChannel(sound, true);
    manager->PlayChannel(once);
    // FadeInChannel also starts the channel, so the loop flag reaches the voice on that path as it
    // does through PlayChannel.
    manager->FadeInChannel(looping, 10.0f);
    EXPECT_FALSE(Voice(once).looping);
    EXPECT_TRUE(Voice(looping).looping);
}

TEST_F(SoundManagerTest, FadeOutHalvesThenEndsTheChannel)
{
    uint32_t channel = NewChannel(LoadOneSecond(), true);
    manager->PlayChannel(channel);
    // Over 2 ms the level falls linearly from 1. After 1 ms it is 0.5, which is -3010. At 2 ms it
    // reaches 0, and the channel is removed and its voice released.
    EXPECT_EQ(manager->FadeOutChannel(channel, 2.0f), 1);
    manager->Update(1.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 0.5f);
    EXPECT_EQ(HundredthsOfGain(Voice(channel).gain), -3010);
    manager->Update(1.0f);
    EXPECT_FALSE(manager->HasChannel(channel));
    EXPECT_TRUE(Voice(channel).released);
}

TEST_F(SoundManagerTest, FadeInRisesToFullAndStops)
{
    uint32_t channel = NewChannel(LoadOneSecond(), true);
    manager->SetChannelVolume(channel, 0.1f);
    // Fading in starts playback at once. The level then rises linearly from the current 0.1 to 1
    // over 900 ms.
    EXPECT_EQ(manager->FadeInChannel(channel, 900.0f), 1);
    EXPECT_TRUE(manager->IsChannelPlaying(channel));
    manager->Update(450.0f);
    // 450 ms is half the fade: 0.1 + 0.9 × 0.5 = 0.55, and 10000·log10(0.55) is -2596.
    EXPECT_NEAR(manager->GetChannelLevel(channel), 0.55f, 1e-5);
    EXPECT_EQ(HundredthsOfGain(Voice(channel).gain), -2596);
    // The 600 ms overshoot is held at a level of 1, and the fade ends there.
    manager->Update(600.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 1.0f);
    EXPECT_EQ(HundredthsOfGain(Voice(channel).gain), 0);
    // The fade is over: a later Update leaves the level alone.
    manager->SetChannelVolume(channel, 0.5f);
    manager->Update(450.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 0.5f);
}

TEST_F(SoundManagerTest, MutingDuringAFadeSilencesButKeepsFading)
{
    uint32_t channel = NewChannel(LoadOneSecond(), true);
    manager->FadeOutChannel(channel, 100.0f);
    manager->Update(25.0f);
    // A quarter of the 100 ms fade-out leaves level 0.75, which is -1249.
    EXPECT_EQ(HundredthsOfGain(Voice(channel).gain), -1249);
    manager->SetSoundEnabled(false);
    manager->Update(25.0f);
    EXPECT_EQ(Voice(channel).gain, 0.0);
    EXPECT_TRUE(manager->HasChannel(channel));
    // While muted the voice is silent, but the level still moves: 50 of 100 ms leaves 0.5. At 100
    // ms the channel is removed.
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 0.5f);
    manager->Update(50.0f);
    EXPECT_FALSE(manager->HasChannel(channel));
}

TEST_F(SoundManagerTest, FadeOutResumesAPausedChannelAndFadeOutAllReachesEveryChannel)
{
    uint32_t sound = LoadOneSecond();
    uint32_t paused = NewChannel(sound);
    uint32_t playing = NewChannel(sound, true);
    manager->PlayChannel(paused);
    manager->PlayChannel(playing);
    manager->PauseChannel(paused);
    // The fade-all restarts the paused channel, and both channels halve at 5 of 10 ms and end at
    // 10.
    EXPECT_EQ(manager->FadeOutAllChannels(10.0f), 1);
    EXPECT_TRUE(manager->IsChannelPlaying(paused));
    manager->Update(5.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(paused), 0.5f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(playing), 0.5f);
    manager->Update(5.0f);
    EXPECT_FALSE(manager->HasChannel(paused));
    EXPECT_FALSE(manager->HasChannel(playing));
}

TEST_F(SoundManagerTest, PausedChannelsStillFade)
{
    uint32_t channel = NewChannel(LoadOneSecond());
    manager->PlayChannel(channel);
    manager->FadeOutChannel(channel, 100.0f);
    // Pausing after the fade has started keeps the fade running: the level follows Update even
    // while the channel is paused.
    manager->PauseChannel(channel);
    manager->Update(50.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(channel), 0.5f);
    manager->Update(50.0f);
    EXPECT_FALSE(manager->HasChannel(channel));
}

TEST_F(SoundManagerTest, FadesWithoutDurationTakeEffectOnTheNextUpdate)
{
    uint32_t sound = LoadOneSecond();
    uint32_t in = NewChannel(sound, true);
    uint32_t out = NewChannel(sound, true);
    manager->SetChannelVolume(in, 0.2f);
    // A duration of zero or less completes on the first Update with elapsed time. An Update of 0
    // ms must leave the level at 0.2, not turn it into the NaN of 0/0.
    manager->FadeInChannel(in, 0.0f);
    manager->FadeOutChannel(out, -5.0f);
    // A zero elapsed time must not turn the level into NaN.
    manager->Update(0.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(in), 0.2f);
    manager->Update(1.0f);
    EXPECT_FLOAT_EQ(manager->GetChannelLevel(in), 1.0f);
    EXPECT_EQ(HundredthsOfGain(Voice(in).gain), 0);
    EXPECT_FALSE(manager->HasChannel(out));
}

TEST_F(SoundManagerTest, StopAllChannelsReleasesEveryVoice)
{
    uint32_t sound = LoadOneSecond();
    for (int i = 0; i < 3; ++i)
        manager->PlayChannel(NewChannel(sound));
    // Every voice is released, but the sound's buffer stays loaded. An Update with no channels
    // left still reports 1.
    EXPECT_EQ(manager->StopAllChannels(), 1);
    EXPECT_EQ(device->LiveVoices(), 0);
    EXPECT_EQ(device->LiveBuffers(), 1);
    EXPECT_EQ(manager->Update(1.0f), 1);
}

TEST_F(SoundManagerTest, LoadingCopiesFormatAndPadsOddData)
{
    // Two 8-bit channels give a blockAlign of 2 bytes.
    std::vector<uint8_t> bytes = WaveBuilder().Format(2, 11025, 8).Data({1, 2, 3, 4, 5}).Bytes();
    bytes.pop_back();  // no pad byte stored in the file
    uint32_t id = 0;
    ASSERT_EQ(manager->LoadSoundFromMemory(bytes.data(), bytes.size(), id), 1);
    const PXRecordedBuffer& buffer = *device->Buffers().at(0);
    // Five data bytes with no pad in the file become a six-byte static buffer whose last byte is
    // 0.
    EXPECT_EQ(buffer.size, 6u);
    EXPECT_TRUE(buffer.isStatic);
    EXPECT_EQ(buffer.data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(buffer.format.channels, 2);
    EXPECT_EQ(buffer.format.samplesPerSec, 11025u);
    EXPECT_EQ(buffer.format.blockAlign, 2);
}

TEST_F(SoundManagerTest, LoadSoundReadsTheRestOfTheStream)
{
    std::vector<uint8_t> bytes{'j', 'u', 'n', 'k'};
    std::vector<uint8_t> wave = OneSecondWave();
    bytes.insert(bytes.end(), wave.begin(), wave.end());
    std::unique_ptr<PXBuffer> stream = StreamOf(bytes);
    // After the seek the load starts at the wave, as the 8000-byte buffer shows: LoadSound reads
    // from the stream's position to its end.
    ASSERT_TRUE(stream->Seek(0, 4));
    uint32_t id = 99;
    EXPECT_EQ(manager->LoadSound(stream.get(), id), 1);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(device->Buffers().at(0)->size, 8000u);

    // A stream cut to 30 bytes, an empty stream and a null stream are each refused. id keeps the 0
    // from the good load.
    EXPECT_EQ(manager->LoadSound(StreamOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30)).get(), id),
              0);
    EXPECT_EQ(manager->LoadSound(StreamOf({}).get(), id), 0);
    EXPECT_EQ(manager->LoadSound(nullptr, id), 0);
    EXPECT_EQ(id, 0u);
    // A refused file writes no log line.
    EXPECT_EQ(dir.Read("log.txt"), "");
}

TEST_F(SoundManagerTest, BufferCreationFallsBackThenFailsWithLogLines)
{
    std::vector<uint8_t> bytes = OneSecondWave();
    uint32_t id = 7;
    // One failure makes the static buffer fail. Loading then falls back to a non-static buffer,
    // succeeds and logs one line.
    device->FailNextBuffers(1);
    ASSERT_EQ(manager->LoadSoundFromMemory(bytes.data(), bytes.size(), id), 1);
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(device->Buffers().at(0)->isStatic);
    EXPECT_EQ(dir.Read("log.txt"), "Failed to create static Sound Buffer\n");

    // With two failures both the static buffer and the fallback fail, adding two lines, and the
    // load returns 0.
    device->FailNextBuffers(2);
    EXPECT_EQ(manager->LoadSoundFromMemory(bytes.data(), bytes.size(), id), 0);
    EXPECT_EQ(dir.Read("log.txt"), "Failed to create static Sound Buffer\n"
                                   "Failed to create static Sound Buffer\n"
                                   "Failed to create Sound Buffer\n");
    // The failure used up no id.
    EXPECT_EQ(LoadOneSecond(), 1u);
}

TEST_F(SoundManagerTest, FillFailuresLogTheirCause)
{
    struct Case {
        PXAudioResult result;
        const char* line;
    };
    // Each fill result logs the same first line followed by its own cause line. The loads fail
    // with the id untouched and no buffer left alive.
    const Case cases[] = {
        {PXAudioResult::Lost, "Buffer Lost\n"},
        {PXAudioResult::NotAllowed, "Priority Level Needed\n"},
        {PXAudioResult::BadArgument, "Invalid Param\n"},
        {PXAudioResult::BadCall, "Invalid Call\n"},
        {PXAudioResult::Failed, "Unknown Error\n"},
    };
    std::vector<uint8_t> bytes = OneSecondWave();
    std::string expected;
    for (const Case& c : cases) {
        device->SetFillResult(c.result);
        uint32_t id = 5;
        EXPECT_EQ(manager->LoadSoundFromMemory(bytes.data(), bytes.size(), id), 0);
        EXPECT_EQ(id, 5u);
        expected += std::string("Failed to lock sound buffer\n") + c.line;
    }
    EXPECT_EQ(dir.Read("log.txt"), expected);
    EXPECT_EQ(device->LiveBuffers(), 0);
}

TEST_F(SoundManagerTest, AChannelWithoutAVoiceIsNotCreated)
{
    uint32_t sound = LoadOneSecond();
    // When voice creation fails, the channel is refused and the id keeps 3. Id 0 is not used up by
    // the failure, so the next channel still gets it.
    device->SetVoicesFail(true);
    uint32_t id = 3;
    EXPECT_EQ(manager->CreateChannel(sound, id, false), 0);
    EXPECT_EQ(id, 3u);
    device->SetVoicesFail(false);
    EXPECT_EQ(NewChannel(sound), 0u);
}

TEST_F(SoundManagerTest, ModuleMusicDoesNothing)
{
    uint32_t music = 12;
    // The module-music calls all report failure and leave the music id at 12.
    EXPECT_EQ(manager->LoadMusic("song.xm", music), 0);
    EXPECT_EQ(music, 12u);
    EXPECT_EQ(manager->PlayMusic(0), 0);
    EXPECT_EQ(manager->StopMusic(), 0);
    EXPECT_EQ(manager->UnloadMusic(0), 0);
    EXPECT_FALSE(manager->IsMusicPlaying());
}

TEST(SoundManagerShutdown, VoicesAreReleasedBeforeTheirBuffers)
{
    auto owned = std::make_unique<PXRecordingAudioDevice>();
    PXRecordingAudioDevice& device = *owned;
    auto manager = std::make_unique<PXDeviceSoundManager>(std::move(owned));
    ASSERT_EQ(manager->Init(0), 1);
    std::vector<uint8_t> bytes = OneSecondWave();
    uint32_t sound = 0, channel = 0;
    ASSERT_EQ(manager->LoadSoundFromMemory(bytes.data(), bytes.size(), sound), 1);
    ASSERT_EQ(manager->CreateChannel(sound, channel, true), 1);
    manager->PlayChannel(channel);
    // The states outlive the device, which dies with the manager.
    std::shared_ptr<PXRecordedVoice> voice = device.Voices().at(0);
    std::shared_ptr<PXRecordedBuffer> buffer = device.Buffers().at(0);
    manager.reset();
    EXPECT_TRUE(voice->released);
    EXPECT_TRUE(buffer->released);
    // releasedAtCall records the order of device calls, so the voice's release comes before its
    // buffer's.
    EXPECT_LT(voice->releasedAtCall, buffer->releasedAtCall);
}

}  // namespace
