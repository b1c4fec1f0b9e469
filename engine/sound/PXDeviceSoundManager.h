// The sound manager on an audio device: one device buffer per sound, one voice on it
// per channel; the device mixes the channels. When the device loses its output, the
// channels live on without voices (their play positions keep moving with the frames) and
// the output is reopened a few times a second; once it is back, every sound and channel is
// given to it again and the song goes on where it would be by then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/sound/PXAudioDevice.h"
#include "engine/sound/PXSoundManager.h"

class PXDeviceSoundManager : public PXSoundManager {
public:
    // The manager owns the device; Init opens it.
    explicit PXDeviceSoundManager(std::unique_ptr<PXAudioDevice> device);
    ~PXDeviceSoundManager() override;

    int Init(int32_t unused) override;
    int Update(float elapsed) override;

    // Reads the rest of the stream and loads it as a WAV file.
    int LoadSound(PXFile* stream, uint32_t& soundId) override;
    // Loads WAV file bytes; LoadSound ends here.
    int LoadSoundFromMemory(const uint8_t* bytes, size_t size, uint32_t& soundId);
    int UnloadSound(uint32_t soundId) override;
    int CreateChannel(uint32_t soundId, uint32_t& channelId, bool loop) override;
    int SetChannelVolume(uint32_t channelId, float level) override;
    int SetChannelGroup(uint32_t channelId, PXSoundGroup group) override;
    void SetGroupVolume(PXSoundGroup group, float gain) override;
    int SetChannelPan(uint32_t channelId, float pan) override;
    int SetChannelFrequency(uint32_t channelId, float factor) override;
    int StopChannel(uint32_t channelId) override;
    int StopAllChannels() override;
    int PlayChannel(uint32_t channelId) override;
    int PauseChannel(uint32_t channelId) override;
    int FadeInChannel(uint32_t channelId, float duration) override;
    int FadeOutChannel(uint32_t channelId, float duration) override;
    int FadeOutAllChannels(float duration) override;
    bool IsChannelPlaying(uint32_t channelId) override;

    int LoadMusic(const std::string& name, uint32_t& musicId) override;
    int UnloadMusic(uint32_t musicId) override;
    int PlayMusic(uint32_t musicId) override;
    int StopMusic() override;
    bool IsMusicPlaying() override;

    bool IsInitialised() const { return m_initialised; }
    // True from the frame that found the output gone to the frame that got it back.
    bool IsOutputLost() const { return m_outputLost; }
    bool HasSound(uint32_t soundId) const { return m_sounds.count(soundId) != 0; }
    bool HasChannel(uint32_t channelId) const { return m_channels.count(channelId) != 0; }
    // The channel's fade level, or a negative value for an unknown channel.
    float GetChannelLevel(uint32_t channelId) const;

    // The manager's loudness curve: a channel at `level`, in hundredths of a decibel,
    // -10000 (the floor, silent) .. 0. The device is given GainOf it.
    static int32_t VolumeFor(float masterVolume, bool muted, float level);
    // The same for a channel of a group at `groupGain` (0..1, an amplitude factor): the
    // group's gain lowers it by its true decibels (0.25 by 12.04 dB), down to silence.
    static int32_t VolumeFor(float masterVolume, bool muted, float level, float groupGain);
    // The manager's pan curve for a pan of -1 (left) .. 1 (right): the quieter side's
    // attenuation in hundredths of a decibel, negative when the right is the quieter side,
    // -10000 .. 10000 (the right or left silent). The device is given PanOf it.
    static int32_t PanFor(float pan, bool swapped);
    // The amplitude gain of `hundredthsOfDb` (at most 0): 10^(h / 2000), and 0 at the floor.
    static double GainOf(int32_t hundredthsOfDb);
    // The device pan whose quieter side is `hundredthsOfDb` down (negative: the right): the
    // quieter side's factor 1 - |pan| is 10^(-|h| / 2000), and 0 at the floor (pan -1 or 1).
    static double PanOf(int32_t hundredthsOfDb);

    // Milliseconds between two attempts to reopen a lost output.
    static constexpr float ReopenInterval = 250.0f;

private:
    struct Sound {
        PXWaveFormat format;
        uint32_t bytes = 0;
        // Kept to fill a new buffer when a lost output comes back.
        std::vector<uint8_t> samples;
        // None while the output is lost.
        std::unique_ptr<PXAudioBuffer> buffer;
    };
    struct Channel {
        uint32_t savedPosition = 0;
        uint32_t soundId = 0;
        // None while the output is lost.
        std::unique_ptr<PXAudioVoice> voice;
        uint32_t baseFrequency = 0;
        uint32_t frequency = 0;
        // The device pan.
        double pan = 0.0;
        uint16_t blockAlign = 1;
        uint32_t bufferBytes = 0;
        // Where a playing channel was at the manager's clock `anchorClock`: its position now
        // follows from the time since, without asking the device.
        double anchorPosition = 0.0;
        double anchorClock = 0.0;
        uint8_t stopped = 1;
        uint8_t loop = 0;
        PXSoundGroup group = PXSoundGroup::Effects;
        float level = 1.0f;
        // Level change per millisecond while fading.
        float step = 0.0f;
    };
    using ChannelMap = std::map<uint32_t, Channel>;

    Channel* FindChannel(uint32_t channelId);
    std::unique_ptr<PXAudioBuffer> CreateDeviceBuffer(const PXWaveFormat& format, uint32_t size);
    // A device buffer holding the sound's samples; false with a log line when none is made.
    bool FillDeviceBuffer(Sound& sound);
    // Where a playing channel is by now; false once a one-shot channel has played out.
    bool EstimatePosition(const Channel& channel, uint32_t& position) const;
    void Anchor(Channel& channel, uint32_t position);
    // Notices a lost output, or tries to reopen it when the time has come.
    void WatchOutput(float elapsed);
    void LoseOutput();
    void RestoreOutput();
    // A new voice for the channel, set up as the lost one was; false when none is made.
    bool RestoreVoice(Channel& channel);
    void StartFade(Channel& channel, float target, float duration);
    void ApplyVolume(Channel& channel);
    // Stops the channel's voice and forgets it; returns the next channel in id order.
    ChannelMap::iterator RemoveChannel(ChannelMap::iterator it);

    // Declared first so that it is destroyed after every buffer and voice.
    std::unique_ptr<PXAudioDevice> m_device;
    bool m_initialised = false;
    uint32_t m_nextSoundId = 0;
    std::map<uint32_t, Sound> m_sounds;
    uint32_t m_nextChannelId = 0;
    ChannelMap m_channels;
    // Milliseconds of Update since Init.
    double m_clock = 0.0;
    bool m_outputLost = false;
    float m_sinceReopen = 0.0f;
};
