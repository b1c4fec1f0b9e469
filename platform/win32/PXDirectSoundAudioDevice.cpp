// DirectSound secondary buffers and their duplicates behind the audio-device interface.
// Voice semantics the manager relies on: Stop pauses (the position stays), Play resumes or,
// while playing, only changes the loop flag.
#include "platform/win32/PXDirectSoundAudioDevice.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Maps a DirectSound result to the engine's result; any code not listed here becomes Failed.
PXAudioResult ResultOf(HRESULT result)
{
    switch (result) {
    case DS_OK:
        return PXAudioResult::Ok;
    case DSERR_BUFFERLOST:
        return PXAudioResult::Lost;
    case DSERR_PRIOLEVELNEEDED:
        return PXAudioResult::NotAllowed;
    case DSERR_INVALIDPARAM:
        return PXAudioResult::BadArgument;
    case DSERR_INVALIDCALL:
        return PXAudioResult::BadCall;
    default:
        return PXAudioResult::Failed;
    }
}

// Hundredths of a decibel for an amplitude factor of 0..1: 2000 * log10(factor), to the
// nearest hundredth, and `floor` for 0 and anything at or below the floor.
LONG HundredthsOfDb(double factor, LONG floor)
{
    // Written so that a NaN lands on the floor.
    if (!(factor > 0.0))
        return floor;
    // Full gain or more means no attenuation, so a gain above 1 never yields a positive volume.
    if (factor >= 1.0)
        return 0;
    // For example, factor 0.5 gives 2000 * -0.30103 = -602.06, so -602. Factor 0.00001 already
    // reaches -10000, and anything smaller is clamped to the floor.
    return std::max<LONG>(floor, std::lround(2000.0 * std::log10(factor)));
}

}  // namespace

int32_t PXDirectSoundAudioDevice::VolumeOf(double gain)
{
    // Gain 0.5 becomes -602, about 6 dB down. Gains at or below 0.00001 are silent.
    return HundredthsOfDb(gain, DSBVOLUME_MIN);
}

int32_t PXDirectSoundAudioDevice::PanOf(double pan)
{
    // A NaN pan plays centred rather than reaching the clamp.
    if (std::isnan(pan))
        return DSBPAN_CENTER;
    pan = std::clamp(pan, -1.0, 1.0);
    // DirectSound's pan is the quieter side's attenuation, negative when that is the right.
    LONG quieter = HundredthsOfDb(1.0 - std::abs(pan), DSBPAN_LEFT);
    return pan < 0.0 ? quieter : -quieter;
}

namespace {

// Owns one duplicate buffer reference. It shares the sound's samples but has its own position,
// volume, pan and frequency. The destructor stops it before releasing it.
class DirectSoundVoice : public PXAudioVoice {
public:
    DirectSoundVoice(IDirectSoundBuffer* buffer, uint32_t size) : m_buffer(buffer), m_size(size) {}
    ~DirectSoundVoice() override
    {
        m_buffer->Stop();
        m_buffer->Release();
    }

    void Play(bool loop) override { m_buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0); }
    void Stop() override { m_buffer->Stop(); }
    bool IsPlaying() override
    {
        DWORD status = 0;
        if (FAILED(m_buffer->GetStatus(&status)))
            return false;
        // A looping buffer also counts as playing.
        return (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) != 0;
    }
    uint32_t GetPosition() override
    {
        DWORD play = 0, write = 0;
        // The play cursor in bytes from the buffer start. 0 when it cannot be read.
        if (FAILED(m_buffer->GetCurrentPosition(&play, &write)))
            return 0;
        return play;
    }
    void SetPosition(uint32_t bytes) override
    {
        // A position at or past the end is ignored, and the current position stays.
        if (bytes < m_size)
            m_buffer->SetCurrentPosition(bytes);
    }
    void SetGain(double gain) override { m_buffer->SetVolume(PXDirectSoundAudioDevice::VolumeOf(gain)); }
    void SetPan(double pan) override { m_buffer->SetPan(PXDirectSoundAudioDevice::PanOf(pan)); }
    uint32_t GetFrequency() override
    {
        DWORD frequency = 0;
        // 0 when the frequency cannot be read.
        return SUCCEEDED(m_buffer->GetFrequency(&frequency)) ? frequency : 0;
    }
    void SetFrequency(uint32_t hz) override
    {
        // Out-of-range rates are clamped to DirectSound's limits instead of being rejected.
        m_buffer->SetFrequency(std::clamp<DWORD>(hz, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX));
    }

private:
    IDirectSoundBuffer* m_buffer;
    // The buffer's length in bytes, which bounds SetPosition.
    uint32_t m_size;
};

// Holds the original buffer that voices are duplicated from. It also holds its own reference to
// the IDirectSound, so CreateVoice can still duplicate after the device object is gone.
class DirectSoundBuffer : public PXAudioBuffer {
public:
    DirectSoundBuffer(IDirectSound* sound, IDirectSoundBuffer* buffer, uint32_t size)
        : m_sound(sound), m_buffer(buffer), m_size(size)
    {
        m_sound->AddRef();
    }
    ~DirectSoundBuffer() override
    {
        // The buffer is released before the IDirectSound it was created on.
        m_buffer->Release();
        m_sound->Release();
    }

    PXAudioResult Fill(const uint8_t* data, uint32_t size) override
    {
        void* first = nullptr;
        void* second = nullptr;
        DWORD firstBytes = 0, secondBytes = 0;
        // Data longer than the buffer is cut to its length. Shorter data leaves the rest of the
        // buffer untouched.
        size = std::min(size, m_size);
        HRESULT result = m_buffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, DSBLOCK_FROMWRITECURSOR);
        // A lost buffer is restored once and locked again. If restoring fails, the Lost result is
        // returned.
        if (result == DSERR_BUFFERLOST && SUCCEEDED(m_buffer->Restore()))
            result = m_buffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, DSBLOCK_FROMWRITECURSOR);
        if (FAILED(result))
            return ResultOf(result);
        // A fresh buffer's write cursor is at 0, so the first region is the whole buffer;
        // a wrapped lock fills the second region with the rest.
        const DWORD head = std::min<DWORD>(firstBytes, size);
        std::memcpy(first, data, head);
        if (second != nullptr && head < size)
            std::memcpy(second, data + head, std::min<DWORD>(secondBytes, size - head));
        // Unlock takes the region sizes Lock reported, not the copied byte count.
        m_buffer->Unlock(first, firstBytes, second, secondBytes);
        return PXAudioResult::Ok;
    }

    std::unique_ptr<PXAudioVoice> CreateVoice() override
    {
        IDirectSoundBuffer* duplicate = nullptr;
        // Any failure gives no voice, and the caller gets nullptr.
        if (FAILED(m_sound->DuplicateSoundBuffer(m_buffer, &duplicate)) || duplicate == nullptr)
            return nullptr;
        return std::make_unique<DirectSoundVoice>(duplicate, m_size);
    }

private:
    IDirectSound* m_sound;
    IDirectSoundBuffer* m_buffer;
    uint32_t m_size;
};

}  // namespace

PXDirectSoundAudioDevice::PXDirectSoundAudioDevice() = default;

PXDirectSoundAudioDevice::~PXDirectSoundAudioDevice()
{
    if (m_sound != nullptr)
        m_sound->Release();
}

bool PXDirectSoundAudioDevice::Open()
{
    // Opening an already open device fails and leaves it as it was.
    if (m_sound != nullptr)
        return false;
    if (FAILED(DirectSoundCreate(nullptr, &m_sound, nullptr)) || m_sound == nullptr) {
        // Keeps m_sound null after a failed create, so the destructor releases nothing.
        m_sound = nullptr;
        return false;
    }
    HWND window = m_window;
    if (window == nullptr)
        window = GetForegroundWindow();
    if (window == nullptr)
        window = GetDesktopWindow();
    // When no window is found at all, no cooperative level is set and Open still succeeds, with no
    // bound window.
    if (window != nullptr && FAILED(m_sound->SetCooperativeLevel(window, DSSCL_NORMAL))) {
        m_sound->Release();
        m_sound = nullptr;
        return false;
    }
    m_boundWindow = window;
    return true;
}

void PXDirectSoundAudioDevice::SetWindow(HWND__* window)
{
    // Stored even while closed, so a later Open uses this window.
    m_window = window;
    // The game's window exists only after the device opened; sound focus follows it.
    if (m_sound != nullptr && window != nullptr && window != m_boundWindow &&
        SUCCEEDED(m_sound->SetCooperativeLevel(window, DSSCL_NORMAL)))
        m_boundWindow = window;
}

std::unique_ptr<PXAudioBuffer> PXDirectSoundAudioDevice::CreateBuffer(const PXWaveFormat& format, uint32_t size,
                                                                      bool preferStatic)
{
    // Without an open device, or for a zero size, there is no buffer.
    if (m_sound == nullptr || size == 0)
        return nullptr;
    WAVEFORMATEX wave{};
    wave.wFormatTag = format.formatTag;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.samplesPerSec;
    wave.nAvgBytesPerSec = format.avgBytesPerSec;
    wave.nBlockAlign = format.blockAlign;
    wave.wBitsPerSample = format.bitsPerSample;
    // No extra format bytes follow the structure.
    wave.cbSize = 0;
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    // Voices need the frequency, pan and volume controls. GETCURRENTPOSITION2 gives the more
    // accurate play cursor that GetPosition reports.
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 |
                          (preferStatic ? DSBCAPS_STATIC : 0);
    description.dwBufferBytes = size;
    description.lpwfxFormat = &wave;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(m_sound->CreateSoundBuffer(&description, &buffer, nullptr)) || buffer == nullptr)
        return nullptr;
    // The new buffer's reference passes to the wrapper, which releases it.
    return std::make_unique<DirectSoundBuffer>(m_sound, buffer, size);
}
