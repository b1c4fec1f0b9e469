// The null audio device: voices keep time like real ones without holding any samples, and
// the sound manager runs on it as on any device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "engine/sound/PXNullAudioDevice.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveBuilder.h"

namespace {

// 8-bit mono at 8 kHz: 8 bytes a millisecond.
PXWaveFormat EightKiloHertzMono()
{
    // One byte per sample at 8000 samples a second, so avgBytesPerSec is 8000 and every position
    // in these tests is milliseconds times 8.
    PXWaveFormat format;
    format.formatTag = 1;
    format.channels = 1;
    format.samplesPerSec = 8000;
    format.avgBytesPerSec = 8000;
    format.blockAlign = 1;
    format.bitsPerSample = 8;
    return format;
}

// Each case traces rate times time in bytes against the 8000-byte buffer. For example, looping at
// 8000 Hz for 1250 ms covers 10000 bytes, which wraps once to 2000. At 16000 Hz, 250 ms covers
// 4000 bytes. A one-shot reaching its end stops and reports position 0.
TEST(NullAudioDevice, VoicesKeepTimeWithTheirFrequencyAndLoopFlag)
{
    struct Case {
        const char* name;
        bool play;
        bool loop;
        uint32_t frequency;
        double advanceMs;
        bool playingAfter;
        uint32_t positionAfter;
    };
    // A one-second buffer of 8000 bytes.
    const Case cases[] = {
        {"halfway", true, false, 8000, 500.0, true, 4000},
        {"one-shot at its end stops at the start", true, false, 8000, 1000.0, false, 0},
        {"looping wraps", true, true, 8000, 1250.0, true, 2000},
        {"double rate is twice as far", true, false, 16000, 250.0, true, 4000},
        {"not playing does not move", false, false, 8000, 500.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own device, so voices from earlier cases cannot move with this case's
        // Advance.
        PXNullAudioDevice device;
        ASSERT_TRUE(device.Open());
        std::unique_ptr<PXAudioBuffer> buffer = device.CreateBuffer(EightKiloHertzMono(), 8000, true);
        ASSERT_NE(buffer, nullptr);
        std::vector<uint8_t> samples(8000, 128);
        EXPECT_EQ(buffer->Fill(samples.data(), 8000), PXAudioResult::Ok);
        std::unique_ptr<PXAudioVoice> voice = buffer->CreateVoice();
        ASSERT_NE(voice, nullptr);
        // A new voice starts at the buffer format's own rate; SetFrequency then replaces it before
        // any time passes.
        EXPECT_EQ(voice->GetFrequency(), 8000u);
        voice->SetFrequency(c.frequency);
        if (c.play)
            voice->Play(c.loop);
        device.Advance(c.advanceMs);
        EXPECT_EQ(voice->IsPlaying(), c.playingAfter);
        EXPECT_EQ(voice->GetPosition(), c.positionAfter);
    }
}

TEST(NullAudioDevice, StoppedVoicesHoldTheirPlaceAndDestroyedOnesLeave)
{
    PXNullAudioDevice device;
    std::unique_ptr<PXAudioBuffer> buffer = device.CreateBuffer(EightKiloHertzMono(), 8000, false);
    std::unique_ptr<PXAudioVoice> kept = buffer->CreateVoice();
    std::unique_ptr<PXAudioVoice> dropped = buffer->CreateVoice();
    EXPECT_EQ(device.LiveVoices(), 2u);

    kept->Play(false);
    device.Advance(100.0);
    kept->Stop();
    device.Advance(100.0);
    // 100 ms of play is 800 bytes, and the 100 ms while stopped adds nothing, so Stop keeps the
    // place instead of rewinding. Playing again continues from 800 to 1600.
    EXPECT_EQ(kept->GetPosition(), 800u);
    kept->Play(false);
    device.Advance(100.0);
    EXPECT_EQ(kept->GetPosition(), 1600u);

    dropped.reset();
    // LiveVoices counts voices not yet destroyed, so destroying a voice through its unique_ptr
    // takes it off the device's count.
    EXPECT_EQ(device.LiveVoices(), 1u);
    kept.reset();
    EXPECT_EQ(device.LiveVoices(), 0u);
    // Nothing is left to move.
    device.Advance(100.0);
}

TEST(NullAudioDevice, FillRefusesMoreThanTheBufferHolds)
{
    PXNullAudioDevice device;
    std::unique_ptr<PXAudioBuffer> buffer = device.CreateBuffer(EightKiloHertzMono(), 4, true);
    const uint8_t samples[8] = {};
    EXPECT_EQ(buffer->Fill(samples, 4), PXAudioResult::Ok);
    // A fill of exactly the buffer's size is accepted; eight bytes into four are refused with
    // BadArgument.
    EXPECT_EQ(buffer->Fill(samples, 8), PXAudioResult::BadArgument);
}

TEST(NullAudioDevice, TheSoundManagerDropsFinishedOneShotsAndKeepsLoops)
{
    TempDir dir;
    FakeSettingsManager settings{dir.Folder()};
    // The global points at the local fake and is cleared only after the inner block closes, so the
    // manager is destroyed while the settings are still alive.
    g_settings = &settings;
    auto owned = std::make_unique<PXNullAudioDevice>();
    // The raw pointer is taken before ownership moves into the manager. It is only used inside the
    // block, where the manager, and with it the device, is alive.
    PXNullAudioDevice* device = owned.get();
    {
        PXDeviceSoundManager manager(std::move(owned));
        ASSERT_EQ(manager.Init(0), 1);
        const std::vector<uint8_t> wave =
            WaveBuilder().Format(1, 8000, 8).Data(std::vector<uint8_t>(8000, 128)).Bytes();
        uint32_t sound = 0;
        ASSERT_EQ(manager.LoadSoundFromMemory(wave.data(), wave.size(), sound), 1);
        uint32_t once = 0, looping = 0;
        ASSERT_EQ(manager.CreateChannel(sound, once, false), 1);
        ASSERT_EQ(manager.CreateChannel(sound, looping, true), 1);
        manager.PlayChannel(once);
        manager.PlayChannel(looping);

        // 1100 ms is past the one-second sound, so the one-shot has ended while the loop has
        // wrapped. Update removes the finished channel and its voice, which leaves one live voice.
        device->Advance(1100.0);
        EXPECT_EQ(manager.Update(10.0f), 1);
        EXPECT_FALSE(manager.HasChannel(once));
        EXPECT_TRUE(manager.IsChannelPlaying(looping));
        EXPECT_EQ(device->LiveVoices(), 1u);
    }
    g_settings = nullptr;
}

}  // namespace
