// The recording device's buffers and voices: plain state and a call log.
#include "engine/sound/PXRecordingAudioDevice.h"

#include <cstring>

namespace {

// Forwards every call to a PXRecordedVoice that the device's list also holds, so tests can still
// read the state after this object is destroyed.
class RecordingVoice : public PXAudioVoice {
public:
    RecordingVoice(PXRecordingAudioDevice& device, std::shared_ptr<PXRecordedVoice> state)
        : m_device(device), m_state(std::move(state))
    {
    }
    ~RecordingVoice() override
    {
        // Marking the state released is what LiveVoices counts and Advance skips, and
        // releasedAtCall lets tests order the release against the other logged calls.
        m_state->playing = false;
        m_state->released = true;
        m_state->releasedAtCall = Record("release");
    }

    void Play(bool loop) override
    {
        m_state->playing = true;
        m_state->looping = loop;
        ++m_state->playCalls;
        // For voice 3 with looping on, the log line is "play 3 loop".
        Record("play", loop ? " loop" : "");
    }
    void Stop() override
    {
        m_state->playing = false;
        ++m_state->stopCalls;
        Record("stop");
    }
    bool IsPlaying() override { return m_state->playing; }
    uint32_t GetPosition() override { return static_cast<uint32_t>(m_state->position); }
    void SetPosition(uint32_t bytes) override
    {
        m_state->position = bytes;
        Record("position", " " + std::to_string(bytes));
    }
    void SetGain(double gain) override
    {
        m_state->gain = gain;
        // Formatting a double is slow, and long runs keep no call log.
        Record("gain", m_device.KeepsCalls() ? " " + std::to_string(gain) : std::string());
    }
    void SetPan(double pan) override
    {
        m_state->pan = pan;
        Record("pan", m_device.KeepsCalls() ? " " + std::to_string(pan) : std::string());
    }
    uint32_t GetFrequency() override { return m_state->frequency; }
    void SetFrequency(uint32_t hz) override
    {
        m_state->frequency = hz;
        Record("frequency", " " + std::to_string(hz));
    }

private:
    // Puts the voice id after the call name, so Record("stop") on voice 2 logs "stop 2", and
    // returns the device's running call number.
    size_t Record(const std::string& what, const std::string& detail = "")
    {
        return m_device.Record(what + " " + std::to_string(m_state->id) + detail);
    }

    PXRecordingAudioDevice& m_device;
    std::shared_ptr<PXRecordedVoice> m_state;
};

// Shares its state with the device's m_buffers, so Advance can still look up a buffer's format and
// size by id after this object is gone.
class RecordingBuffer : public PXAudioBuffer {
public:
    RecordingBuffer(PXRecordingAudioDevice& device, std::shared_ptr<PXRecordedBuffer> state)
        : m_device(device), m_state(std::move(state))
    {
    }
    ~RecordingBuffer() override
    {
        m_state->released = true;
        m_state->releasedAtCall = m_device.Record("release buffer " + std::to_string(m_state->id));
    }

    PXAudioResult Fill(const uint8_t* data, uint32_t size) override
    {
        m_device.Record("fill " + std::to_string(m_state->id) + " " + std::to_string(size));
        // The answer is whatever SetFillResult set; bytes are copied only when that answer is Ok
        // and they fit the buffer, and the set answer is returned either way.
        PXAudioResult result = m_device.FillResult();
        if (result == PXAudioResult::Ok && size <= m_state->size)
            std::memcpy(m_state->data.data(), data, size);
        return result;
    }

    std::unique_ptr<PXAudioVoice> CreateVoice() override
    {
        std::shared_ptr<PXRecordedVoice> voice = m_device.NewVoice(*m_state);
        // NewVoice has already logged the failure when SetVoicesFail is on.
        if (!voice)
            return nullptr;
        return std::make_unique<RecordingVoice>(m_device, std::move(voice));
    }

private:
    PXRecordingAudioDevice& m_device;
    std::shared_ptr<PXRecordedBuffer> m_state;
};

}  // namespace

PXRecordingAudioDevice::PXRecordingAudioDevice() = default;
PXRecordingAudioDevice::~PXRecordingAudioDevice() = default;

bool PXRecordingAudioDevice::Open()
{
    // Logs before answering, so a failed Open still takes a call number.
    Record(m_openFails ? "open failed" : "open");
    return !m_openFails;
}

std::unique_ptr<PXAudioBuffer> PXRecordingAudioDevice::CreateBuffer(const PXWaveFormat& format, uint32_t size,
                                                                    bool preferStatic)
{
    std::string call = "buffer size " + std::to_string(size) + (preferStatic ? " static" : "");
    // Counts down the failures set by FailNextBuffers: with 2 set, the first two calls return null
    // and the third succeeds, and a failed call uses up no id.
    if (m_buffersToFail > 0) {
        --m_buffersToFail;
        Record(call + " failed");
        return nullptr;
    }
    auto state = std::make_shared<PXRecordedBuffer>();
    // Ids are indices into m_buffers, so the first buffer is 0, and Advance depends on this to
    // find each voice's buffer.
    state->id = static_cast<uint32_t>(m_buffers.size());
    state->format = format;
    state->size = size;
    state->isStatic = preferStatic;
    // Zero-filled storage of the full size gives Fill room to copy into.
    state->data.assign(size, 0);
    m_buffers.push_back(state);
    Record(call + " -> " + std::to_string(state->id));
    return std::make_unique<RecordingBuffer>(*this, std::move(state));
}

std::shared_ptr<PXRecordedVoice> PXRecordingAudioDevice::NewVoice(const PXRecordedBuffer& buffer)
{
    if (m_voicesFail) {
        Record("voice on " + std::to_string(buffer.id) + " failed");
        return nullptr;
    }
    auto state = std::make_shared<PXRecordedVoice>();
    state->id = static_cast<uint32_t>(m_voices.size());
    state->bufferId = buffer.id;
    // A new voice starts at its buffer's sample rate, which GetFrequency reports until
    // SetFrequency changes it.
    state->frequency = buffer.format.samplesPerSec;
    m_voices.push_back(state);
    Record("voice " + std::to_string(state->id) + " on " + std::to_string(buffer.id));
    return state;
}

void PXRecordingAudioDevice::Advance(double milliseconds)
{
    for (const auto& voice : m_voices) {
        // Released voices stay in the list but no longer move.
        if (!voice->playing || voice->released)
            continue;
        const PXRecordedBuffer& buffer = *m_buffers[voice->bufferId];
        voice->playing = PXAdvancePlayPosition(voice->position, milliseconds, voice->frequency,
                                               buffer.format.blockAlign, buffer.size, voice->looping);
    }
}

void PXRecordingAudioDevice::Disconnect()
{
    Record("disconnect");
    m_connected = false;
    // Reopen fails until Return sets this again.
    m_canReturn = false;
    for (const auto& voice : m_voices) {
        voice->playing = false;
        // Every voice, released or not, stops and goes back to 0.
        voice->position = 0.0;
    }
}

bool PXRecordingAudioDevice::Reopen()
{
    // Checked before the return flag: while any buffer or voice still exists, Reopen fails and
    // leaves m_connected as it was.
    if (LiveBuffers() != 0 || LiveVoices() != 0) {
        Record("reopen with live objects");
        return false;
    }
    Record(m_canReturn ? "reopen" : "reopen failed");
    // After Disconnect without Return this stays false, and after Return it connects again.
    m_connected = m_canReturn;
    return m_canReturn;
}

int PXRecordingAudioDevice::LiveBuffers() const
{
    int live = 0;
    // Released entries stay in the list so tests can inspect them, so only the unreleased ones are
    // counted.
    for (const auto& buffer : m_buffers)
        live += buffer->released ? 0 : 1;
    return live;
}

int PXRecordingAudioDevice::LiveVoices() const
{
    int live = 0;
    for (const auto& voice : m_voices)
        live += voice->released ? 0 : 1;
    return live;
}
