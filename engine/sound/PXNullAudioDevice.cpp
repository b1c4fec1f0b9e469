// The null device's buffers and voices: formats, sizes and play positions, no samples.
#include "engine/sound/PXNullAudioDevice.h"

#include <algorithm>

namespace {

// Keeps only what a voice needs, the format and the byte size, and never stores the samples passed
// to Fill.
class NullBuffer : public PXAudioBuffer {
public:
    NullBuffer(PXNullAudioDevice& device, const PXWaveFormat& format, uint32_t size)
        : m_device(device), m_format(format), m_size(size)
    {
    }

    PXAudioResult Fill(const uint8_t* data, uint32_t size) override
    {
        // Checks the arguments and copies nothing: 8 bytes into an 8-byte buffer gives Ok, while 9
        // bytes or a null pointer gives BadArgument.
        return data != nullptr && size <= m_size ? PXAudioResult::Ok : PXAudioResult::BadArgument;
    }

    std::unique_ptr<PXAudioVoice> CreateVoice() override
    {
        // Each call makes a separate voice, and that voice registers itself with the device in its
        // constructor.
        return std::make_unique<PXNullAudioVoice>(m_device, m_format, m_size);
    }

private:
    PXNullAudioDevice& m_device;
    PXWaveFormat m_format;
    uint32_t m_size;
};

}  // namespace

PXNullAudioDevice::PXNullAudioDevice() = default;
PXNullAudioDevice::~PXNullAudioDevice() = default;

std::unique_ptr<PXAudioBuffer> PXNullAudioDevice::CreateBuffer(const PXWaveFormat& format, uint32_t size, bool)
{
    return std::make_unique<NullBuffer>(*this, format, size);
}

void PXNullAudioDevice::Leave(PXNullAudioVoice* voice)
{
    // Erase-remove drops every entry equal to the pointer, so a destroyed voice is gone from the
    // list before Advance can reach it again.
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

void PXNullAudioDevice::Advance(double milliseconds)
{
    for (PXNullAudioVoice* voice : m_voices)
        voice->Advance(milliseconds);
}

PXNullAudioVoice::PXNullAudioVoice(PXNullAudioDevice& device, const PXWaveFormat& format, uint32_t bufferSize)
    : m_device(device), m_blockAlign(format.blockAlign), m_bufferSize(bufferSize), m_frequency(format.samplesPerSec)
{
    // The voice holds the device by reference and is listed in it, so the device must outlive
    // every voice made from its buffers.
    m_device.Join(this);
}

PXNullAudioVoice::~PXNullAudioVoice()
{
    m_device.Leave(this);
}

void PXNullAudioVoice::Advance(double milliseconds)
{
    // A stopped voice keeps its position, and the helper's result becomes the playing flag, so a
    // voice it reports as finished stops here.
    if (m_playing)
        m_playing = PXAdvancePlayPosition(m_position, milliseconds, m_frequency, m_blockAlign, m_bufferSize, m_looping);
}
