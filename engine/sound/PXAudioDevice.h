// The audio back end the sound manager plays through: PCM buffers, one per sound, and
// voices that play a buffer on a channel. A voice refers to its buffer, so every voice
// of a buffer is destroyed before the buffer, and every buffer before its device.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

// The 16 bytes of a WAV "fmt " chunk.
struct PXWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

// Why a buffer could not be filled. Each back end maps its own error codes to these.
enum class PXAudioResult {
    Ok,
    // The buffer's memory was taken back by the system: fill it again.
    Lost,
    // The back end does not allow the call at the application's level of access.
    NotAllowed,
    // An argument was out of range or does not suit the buffer (its size, its format).
    BadArgument,
    // The buffer or the device is in no state to take the call.
    BadCall,
    // Any other failure.
    Failed,
};

// One channel's playing copy of a buffer.
class PXAudioVoice {
public:
    virtual ~PXAudioVoice() = default;

    // Starts from the current position, or keeps playing and only changes the loop flag.
    virtual void Play(bool loop) = 0;
    // Halts and keeps the position, so a later Play resumes.
    virtual void Stop() = 0;
    // True while playing once or looping.
    virtual bool IsPlaying() = 0;
    // Play position in bytes from the start of the buffer.
    virtual uint32_t GetPosition() = 0;
    virtual void SetPosition(uint32_t bytes) = 0;
    // The amplitude factor the samples are played at: 0 is silent, 1 as recorded. Values
    // outside 0..1 (and NaN, taken as 0) are clamped.
    virtual void SetGain(double gain) = 0;
    // Where between the speakers a sound plays, -1 .. 1: at a pan p the side p points to
    // plays at full gain and the other at 1 - |p|. 0 is centred, -1 leaves only the left
    // speaker, 1 only the right. Values outside -1..1 are clamped, NaN is 0. A back end
    // that cannot pan a buffer (a stereo one) may ignore it. A double, since near the ends
    // the quieter side's small factor needs more than a float's precision around 1.
    virtual void SetPan(double pan) = 0;
    // Playback rate in samples per second; starts at the buffer's sample rate.
    virtual uint32_t GetFrequency() = 0;
    virtual void SetFrequency(uint32_t hz) = 0;
};

class PXAudioBuffer {
public:
    virtual ~PXAudioBuffer() = default;

    // Copies `size` bytes (the buffer's whole size) of samples in.
    virtual PXAudioResult Fill(const uint8_t* data, uint32_t size) = 0;
    // A new voice on this buffer, or nullptr when the back end has none left.
    virtual std::unique_ptr<PXAudioVoice> CreateVoice() = 0;
};

class PXAudioDevice {
public:
    virtual ~PXAudioDevice() = default;

    // Opens the output; false when there is none (the game then runs silent).
    virtual bool Open() = 0;
    // A buffer of `size` bytes in `format`, or nullptr. `preferStatic` asks for memory
    // that suits sounds loaded once and played often; a back end may ignore it.
    virtual std::unique_ptr<PXAudioBuffer> CreateBuffer(const PXWaveFormat& format, uint32_t size,
                                                        bool preferStatic) = 0;

    // False once the output went away (a headset unplugged, the sound server gone). Asked
    // every frame, so it must be cheap.
    virtual bool IsConnected() { return true; }
    // Tries to bring a lost output back. Every buffer and voice of the lost output is gone
    // before the call; true when the device plays again and takes new buffers.
    virtual bool Reopen() { return false; }
};

// How a voice that plays nothing keeps time: moves `position` (bytes from the start of a
// buffer of `size` bytes) on by `milliseconds` at `frequency` blocks of `blockAlign` bytes
// a second. A looping voice wraps; a one-shot voice that reaches the end goes back to 0
// and the answer is false (it stopped).
inline bool PXAdvancePlayPosition(double& position, double milliseconds, uint32_t frequency, uint16_t blockAlign,
                                  double size, bool looping)
{
    position += milliseconds / 1000.0 * frequency * blockAlign;
    if (position < size)
        return true;
    if (looping && size > 0) {
        position = std::fmod(position, size);
        return true;
    }
    position = 0.0;
    return false;
}
