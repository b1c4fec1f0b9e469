// The sound manager when its device loses the output and gets it back: the loss is
// noticed, the output is reopened at the manager's pace, the song comes back where it
// would be by then, and what was played or loaded meanwhile is heard after the return.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "engine/sound/PXRecordingAudioDevice.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveBuilder.h"

namespace {

// 8-bit mono at 8 kHz: 8 bytes a millisecond.
constexpr double BytesPerMs = 8.0;

std::vector<uint8_t> Wave(int milliseconds)
{
    return WaveBuilder().Format(1, 8000, 8).Data(std::vector<uint8_t>(milliseconds * 8, 128)).Bytes();
}

class OutputLossTest : public ::testing::Test {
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

    uint32_t Load(int milliseconds)
    {
        std::vector<uint8_t> bytes = Wave(milliseconds);
        uint32_t id = 999;
        EXPECT_EQ(manager->LoadSoundFromMemory(bytes.data(), bytes.size(), id), 1);
        return id;
    }
    uint32_t Play(uint32_t sound, bool loop)
    {
        uint32_t id = 999;
        EXPECT_EQ(manager->CreateChannel(sound, id, loop), 1);
        manager->PlayChannel(id);
        return id;
    }
    // Frames of `step` milliseconds, the device's clock moving with them.
    void Run(double milliseconds, float step = 10.0f)
    {
        for (double done = 0.0; done < milliseconds; done += step) {
            device->Advance(step);
            manager->Update(step);
        }
    }
    size_t Count(const std::string& call) const
    {
        const auto& calls = device->Calls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
    // The voice made last.
    std::shared_ptr<PXRecordedVoice> LatestVoice() const { return device->Voices().back(); }

    TempDir dir;
    FakeSettingsManager settings{dir.Folder()};
    PXRecordingAudioDevice* device = nullptr;
    std::unique_ptr<PXDeviceSoundManager> manager;
};

TEST_F(OutputLossTest, TheLossIsNoticedOnTheNextFrameAndReopeningIsTriedAtItsPace)
{
    uint32_t song = Load(1000);
    Play(song, true);
    Run(100);
    EXPECT_EQ(Count("reopen failed"), 0u);

    device->Disconnect();
    manager->Update(10.0f);
    EXPECT_TRUE(manager->IsOutputLost());
    // Nothing of the dead output is kept.
    EXPECT_EQ(device->LiveVoices(), 0);
    EXPECT_EQ(device->LiveBuffers(), 0);
    EXPECT_EQ(dir.Read("log.txt"), "Sound output lost; trying to reopen it\n");

    Run(1000);
    EXPECT_EQ(Count("reopen failed"), static_cast<size_t>(1000 / PXDeviceSoundManager::ReopenInterval));
    EXPECT_EQ(Count("reopen with live objects"), 0u);
    // Long frames do not bunch the attempts up.
    Run(1000, 500.0f);
    EXPECT_EQ(Count("reopen failed"), 6u);
    EXPECT_EQ(dir.Read("log.txt"), "Sound output lost; trying to reopen it\n");
}

TEST_F(OutputLossTest, TheLoopingSongComesBackWhereItWouldBeAsItWasSet)
{
    uint32_t song = Load(1000);
    uint32_t channel = Play(song, true);
    manager->SetChannelGroup(channel, PXSoundGroup::Music);
    manager->SetChannelVolume(channel, 0.5f);
    manager->SetChannelPan(channel, -0.5f);
    manager->SetChannelFrequency(channel, 2.0f);
    std::shared_ptr<PXRecordedVoice> before = LatestVoice();
    Run(300);

    device->Disconnect();
    manager->Update(10.0f);
    EXPECT_TRUE(manager->IsChannelPlaying(channel));  // the game does not start it again
    Run(990);
    device->Return();
    Run(250);
    ASSERT_FALSE(manager->IsOutputLost());
    EXPECT_EQ(dir.Read("log.txt"), "Sound output lost; trying to reopen it\nSound output back\n");

    // 1550 ms at twice the rate, round the 8000-byte loop; the voice made at the return
    // moved on since with the frames after it.
    std::shared_ptr<PXRecordedVoice> after = LatestVoice();
    ASSERT_NE(after, before);
    EXPECT_TRUE(after->playing);
    EXPECT_TRUE(after->looping);
    EXPECT_EQ(after->gain, before->gain);
    EXPECT_EQ(after->pan, before->pan);
    EXPECT_EQ(after->frequency, 16000u);
    EXPECT_NEAR(after->position, static_cast<int>(1550 * 2 * BytesPerMs) % 8000, 2 * 10 * 2 * BytesPerMs);
    EXPECT_EQ(device->LiveVoices(), 1);
    EXPECT_EQ(device->LiveBuffers(), 1);
}

TEST_F(OutputLossTest, EffectsThatEndedMeanwhileAreGoneAndPausedChannelsStayWhereTheyWere)
{
    uint32_t song = Load(1000);
    uint32_t effect = Load(200);
    uint32_t shortShot = Play(effect, false);
    uint32_t longShot = Play(song, false);
    uint32_t paused = Play(song, true);
    Run(100);
    manager->PauseChannel(paused);

    device->Disconnect();
    Run(300);
    EXPECT_FALSE(manager->HasChannel(shortShot));  // ended 100 ms into the loss
    EXPECT_TRUE(manager->HasChannel(longShot));
    device->Return();
    Run(250);
    ASSERT_FALSE(manager->IsOutputLost());

    EXPECT_TRUE(manager->IsChannelPlaying(longShot));
    EXPECT_FALSE(manager->IsChannelPlaying(paused));
    ASSERT_EQ(device->LiveVoices(), 2);
    std::shared_ptr<PXRecordedVoice> resumed = LatestVoice();
    EXPECT_FALSE(resumed->playing);
    EXPECT_EQ(resumed->position, 100 * BytesPerMs);
    manager->PlayChannel(paused);
    EXPECT_TRUE(resumed->playing);
    EXPECT_EQ(resumed->position, 100 * BytesPerMs);
}

TEST_F(OutputLossTest, WhatIsLoadedAndPlayedMeanwhileIsHeardAfterTheReturnAndNewEffectsPlay)
{
    device->Disconnect();
    manager->Update(10.0f);
    ASSERT_TRUE(manager->IsOutputLost());
    // A scene change during the loss: its sounds load and its song starts, without a device.
    uint32_t song = Load(1000);
    uint32_t channel = 999;
    ASSERT_EQ(manager->CreateChannel(song, channel, true), 1);
    manager->SetChannelVolume(channel, 0.1f);
    ASSERT_EQ(manager->FadeInChannel(channel, 2000.0f), 1);
    EXPECT_TRUE(manager->IsChannelPlaying(channel));
    EXPECT_EQ(device->LiveBuffers(), 0);

    device->Return();
    Run(250);
    ASSERT_FALSE(manager->IsOutputLost());
    EXPECT_TRUE(LatestVoice()->playing);
    EXPECT_TRUE(manager->IsChannelPlaying(channel));
    // The fade went on while nothing was heard.
    EXPECT_NEAR(manager->GetChannelLevel(channel), 0.1f + 0.9f * 250.0f / 2000.0f, 0.001f);

    uint32_t effect = Play(Load(200), false);
    EXPECT_TRUE(manager->IsChannelPlaying(effect));
    EXPECT_TRUE(LatestVoice()->playing);
    EXPECT_EQ(device->LiveVoices(), 2);
}

}  // namespace
