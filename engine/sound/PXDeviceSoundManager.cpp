// Channel bookkeeping, the volume and pan rules, fades and WAV loading on an audio device.
#include "engine/sound/PXDeviceSoundManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/PXLog.h"
#include "engine/files/PXBuffer.h"
#include "engine/files/PXFile.h"
#include "engine/sound/PXWaveFile.h"

namespace {

// Larger streams are not taken for sounds (a few minutes of CD-quality audio is ~30 MB).
constexpr uint32_t MaxSoundFileBytes = 256u << 20;

// NaN fails the value >= low test and comes back as low, e.g. Clamp(NaN, 0.1, 1) is 0.1.
float Clamp(float value, float low, float high)
{
    if (value > high)
        return high;
    // Written so that a NaN also lands on the floor.
    if (!(value >= low))
        return low;
    return value;
}

// The curve's steps: 10000 * log10(g), in hundredths of a decibel, for a factor of
// 0.1..1. The ends are exact, so the floor is silence and not one step above it.
constexpr int32_t Floor = -10000;

int32_t HundredthsOfDb(float gain)
{
    if (gain <= 0.1f)
        return Floor;
    if (gain >= 1.0f)
        return 0;
    return static_cast<int32_t>(10000.0 * std::log10(static_cast<double>(gain)));
}

// Turns a failed Fill into the log line written after it; FillDeviceBuffer calls it only when the
// result is not Ok.
const char* LockErrorText(PXAudioResult result)
{
    switch (result) {
    case PXAudioResult::Lost:
        return "Buffer Lost\n";
    case PXAudioResult::NotAllowed:
        return "Priority Level Needed\n";
    case PXAudioResult::BadArgument:
        return "Invalid Param\n";
    case PXAudioResult::BadCall:
        return "Invalid Call\n";
    default:
        return "Unknown Error\n";
    }
}

}  // namespace

PXDeviceSoundManager::PXDeviceSoundManager(std::unique_ptr<PXAudioDevice> device)
    : m_device(std::move(device))
{
}

PXDeviceSoundManager::~PXDeviceSoundManager()
{
    // Voices before the buffers they play, buffers before the device.
    m_channels.clear();
    m_sounds.clear();
}

// Returns 0 when already initialised, without a device, or when Open fails; in the last two cases
// m_initialised stays false, so every later call that checks it returns 0 and nothing plays.
int PXDeviceSoundManager::Init(int32_t)
{
    if (m_initialised || !m_device || !m_device->Open())
        return 0;
    m_initialised = true;
    return 1;
}

// Mute zeroes the product, which clamps to 0.1 and so lands on the floor. Example: master 0.8 at
// level 0.5 gives 0.4, and log10 0.4 = -0.398, so -3979.
int32_t PXDeviceSoundManager::VolumeFor(float masterVolume, bool muted, float level)
{
    float v = (muted ? 0.0f : masterVolume) * level;
    return HundredthsOfDb(Clamp(v, 0.1f, 1.0f));
}

int32_t PXDeviceSoundManager::VolumeFor(float masterVolume, bool muted, float level, float groupGain)
{
    const int32_t volume = VolumeFor(masterVolume, muted, level);
    // Written so that a NaN is silent too.
    if (!(groupGain > 0.0f))
        return Floor;
    if (groupGain >= 1.0f)
        return volume;
    // Example: 2000 * log10(0.25) = -1204.1, rounded to -1204; a channel at -3979 then sits at
    // -5183, and any sum below -10000 stops at the floor.
    const long drop = std::lround(2000.0 * std::log10(static_cast<double>(groupGain)));
    return static_cast<int32_t>(std::max<long>(Floor, volume + drop));
}

int32_t PXDeviceSoundManager::PanFor(float pan, bool swapped)
{
    if (std::isnan(pan))
        pan = 0.0f;
    if (swapped)
        pan = -pan;
    if (pan < 0.0f)
        return HundredthsOfDb(Clamp((pan + 1.0f + 0.1f) * 0.909f, 0.1f, 1.0f));
    return -HundredthsOfDb(Clamp((1.0f - pan + 0.1f) * 0.909f, 0.1f, 1.0f));
}

// Positive values count as 0, so the gain is at most 1. Example: -3010 gives 10^-1.505, about
// 0.031.
double PXDeviceSoundManager::GainOf(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb <= Floor)
        return 0.0;
    return std::pow(10.0, std::min(hundredthsOfDb, 0) / 2000.0);
}

// Example: -2633 gives a quieter factor of 10^-1.3165, about 0.048, so a pan of -0.952; values at
// or past -10000 or 10000 are the full ends.
double PXDeviceSoundManager::PanOf(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb <= Floor)
        return -1.0;
    if (hundredthsOfDb >= -Floor)
        return 1.0;
    const double quieter = std::pow(10.0, -std::abs(hundredthsOfDb) / 2000.0);
    return hundredthsOfDb < 0 ? quieter - 1.0 : 1.0 - quieter;
}

// The pointer stays valid until that channel is erased from the map.
PXDeviceSoundManager::Channel* PXDeviceSoundManager::FindChannel(uint32_t channelId)
{
    auto it = m_channels.find(channelId);
    return it == m_channels.end() ? nullptr : &it->second;
}

float PXDeviceSoundManager::GetChannelLevel(uint32_t channelId) const
{
    auto it = m_channels.find(channelId);
    return it == m_channels.end() ? -1.0f : it->second.level;
}

void PXDeviceSoundManager::ApplyVolume(Channel& channel)
{
    if (!channel.voice)
        return;  // set when the voice is made again
    // One device gain folds in the master volume, mute, the channel's fade level and its group's
    // gain.
    channel.voice->SetGain(
        GainOf(VolumeFor(m_masterVolume, m_soundMuted != 0, channel.level, GetGroupVolume(channel.group))));
}

// The voice is stopped before erase destroys it; callers carry on from the returned iterator, so
// removing while walking the map is allowed.
PXDeviceSoundManager::ChannelMap::iterator PXDeviceSoundManager::RemoveChannel(ChannelMap::iterator it)
{
    if (it->second.voice)
        it->second.voice->Stop();
    return m_channels.erase(it);
}

// A paused channel reports its saved position and counts as going. A playing one is worked out
// from its anchor and m_clock, in milliseconds, then rounded down to a whole block: anchored at 0,
// 500 ms later at 22050 Hz with 4-byte blocks it is at 0.5 * 22050 * 4 = 44100 bytes.
bool PXDeviceSoundManager::EstimatePosition(const Channel& channel, uint32_t& position) const
{
    if (channel.stopped) {
        position = channel.savedPosition;
        return true;
    }
    double bytes = channel.anchorPosition;
    bool going = PXAdvancePlayPosition(bytes, m_clock - channel.anchorClock, channel.frequency, channel.blockAlign,
                                       channel.bufferBytes, channel.loop != 0);
    position = static_cast<uint32_t>(bytes) / channel.blockAlign * channel.blockAlign;
    return going;
}

// Each change of rate or start of play re-anchors, so later estimates count only the time since
// then at the rate then in force.
void PXDeviceSoundManager::Anchor(Channel& channel, uint32_t position)
{
    channel.anchorPosition = position;
    channel.anchorClock = m_clock;
}

// While connected only IsConnected is asked each frame; once lost, Reopen is tried every 250 ms of
// frame time, about every 15 frames at 60 frames a second.
void PXDeviceSoundManager::WatchOutput(float elapsed)
{
    if (!m_outputLost) {
        if (!m_device->IsConnected())
            LoseOutput();
        return;
    }
    m_sinceReopen += elapsed;
    if (m_sinceReopen < ReopenInterval)
        return;
    m_sinceReopen = 0.0f;
    if (m_device->Reopen())
        RestoreOutput();
}

// Resetting m_sinceReopen puts the first reopen attempt a full interval after the loss. Sounds
// keep their samples, so their buffers can be filled again later.
void PXDeviceSoundManager::LoseOutput()
{
    // A device may stop its voices when the output goes, so the manager's own clock says
    // where the playing channels are; voices go before the buffers they play.
    for (auto& entry : m_channels)
        entry.second.voice.reset();
    for (auto& entry : m_sounds)
        entry.second.buffer.reset();
    m_outputLost = true;
    m_sinceReopen = 0.0f;
    Log("Sound output lost; trying to reopen it\n");
}

void PXDeviceSoundManager::RestoreOutput()
{
    m_outputLost = false;
    // Buffers come back before voices, since RestoreVoice needs each sound's buffer; a sound whose
    // buffer fails stays loaded without one, and its channels are dropped below.
    for (auto& entry : m_sounds)
        FillDeviceBuffer(entry.second);
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        if (RestoreVoice(it->second))
            ++it;
        else
            it = m_channels.erase(it);
    }
    Log("Sound output back\n");
}

// Only a changed rate is sent, since a new voice starts at the buffer's own rate. The position is
// the clock's estimate, so a song picks up where it would be by now; a paused channel gets its
// saved position and stays paused.
bool PXDeviceSoundManager::RestoreVoice(Channel& channel)
{
    auto sound = m_sounds.find(channel.soundId);
    if (sound == m_sounds.end() || !sound->second.buffer)
        return false;
    channel.voice = sound->second.buffer->CreateVoice();
    if (!channel.voice)
        return false;
    if (channel.frequency != channel.baseFrequency)
        channel.voice->SetFrequency(channel.frequency);
    channel.voice->SetPan(channel.pan);
    ApplyVolume(channel);
    uint32_t position = 0;
    EstimatePosition(channel, position);
    channel.voice->SetPosition(position);
    if (!channel.stopped) {
        Anchor(channel, position);
        channel.voice->Play(channel.loop != 0);
    }
    return true;
}

// elapsed is in milliseconds; a zero or negative step leaves the clock alone. A channel's end is
// noticed through its voice, or through the clock when it has none.
int PXDeviceSoundManager::Update(float elapsed)
{
    if (!m_initialised)
        return 0;
    if (elapsed > 0.0f)
        m_clock += elapsed;
    WatchOutput(elapsed > 0.0f ? elapsed : 0.0f);
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        Channel& channel = it->second;
        uint32_t position = 0;
        if (!channel.stopped &&
            (channel.voice ? !channel.voice->IsPlaying() : !EstimatePosition(channel, position))) {
            it = RemoveChannel(it);  // a one-shot channel that played to its end
            continue;
        }
        // A zero-duration fade step of FLT_MAX times any positive elapsed overflows to infinity
        // and is caught by the clamps below; a NaN change is skipped so the level stays a number.
        // Example: a 1000 ms fade-in from 0.1 has step 0.0009, so a 16 ms frame adds 0.0144.
        float change = channel.step * elapsed;
        if (!std::isnan(change))
            channel.level += change;
        if (channel.level > 1.0f) {
            channel.level = 1.0f;
            channel.step = 0.0f;
        } else if (channel.level <= 0.0f) {
            channel.level = 0.0f;
            channel.step = 0.0f;
            it = RemoveChannel(it);  // a fade-out ends the channel
            continue;
        }
        ApplyVolume(channel);
        ++it;
    }
    return 1;
}

// Only the bytes from the stream's current position to its end are taken; none left, or more than
// MaxSoundFileBytes, gives 0.
int PXDeviceSoundManager::LoadSound(PXFile* stream, uint32_t& soundId)
{
    m_loadRefusal = nullptr;
    if (!m_initialised || !stream)
        return 0;
    uint32_t size = stream->GetSize();
    uint32_t position = stream->Tell();
    if (position >= size || size - position > MaxSoundFileBytes)
        return 0;
    // An archive member is already in memory: it is parsed where it lies.
    if (auto* buffer = dynamic_cast<PXBuffer*>(stream)) {
        if (buffer->GetData() == nullptr)
            return 0;
        return LoadSoundFromMemory(buffer->GetData() + position, size - position, soundId);
    }
    // Other streams are read into a copy; a short read fails the load.
    std::vector<uint8_t> bytes(size - position);
    if (stream->ReadBytes(static_cast<uint32_t>(bytes.size()), bytes.data()) != bytes.size())
        return 0;
    return LoadSoundFromMemory(bytes.data(), bytes.size(), soundId);
}

// Static memory is asked for first and plain memory when that is refused, each failure logged.
std::unique_ptr<PXAudioBuffer> PXDeviceSoundManager::CreateDeviceBuffer(const PXWaveFormat& format,
                                                                        uint32_t size)
{
    std::unique_ptr<PXAudioBuffer> buffer = m_device->CreateBuffer(format, size, true);
    if (buffer)
        return buffer;
    Log("Failed to create static Sound Buffer\n");
    buffer = m_device->CreateBuffer(format, size, false);
    if (!buffer)
        Log("Failed to create Sound Buffer\n");
    return buffer;
}

bool PXDeviceSoundManager::FillDeviceBuffer(Sound& sound)
{
    sound.buffer = CreateDeviceBuffer(sound.format, sound.bytes);
    if (!sound.buffer)
        return false;
    // On a failed fill the buffer is dropped, so the sound is left without a buffer rather than
    // with an unfilled one.
    PXAudioResult filled = sound.buffer->Fill(sound.samples.data(), sound.bytes);
    if (filled != PXAudioResult::Ok) {
        Log("Failed to lock sound buffer\n");
        Log(LockErrorText(filled));
        sound.buffer.reset();
        return false;
    }
    return true;
}

// Ids come from a counter that moves on with each load, so an unloaded sound's id is not handed
// out again soon; a failed load uses no id. The samples are kept beside the device buffer for
// RestoreOutput.
int PXDeviceSoundManager::LoadSoundFromMemory(const uint8_t* bytes, size_t size, uint32_t& soundId)
{
    if (!m_initialised)
        return 0;
    PXWaveData wave;
    m_loadRefusal = nullptr;
    if (!PXParseWave(bytes, size, wave, &m_loadRefusal))
        return 0;
    Sound sound;
    sound.format = wave.format;
    sound.bytes = wave.bufferSize;
    // The pad byte of odd-sized data is silence, whether or not the file stores it.
    sound.samples.assign(wave.bufferSize, 0);
    std::memcpy(sound.samples.data(), bytes + wave.dataOffset, wave.dataSize);
    // While the output is lost the sound waits for it without a buffer.
    if (!m_outputLost && !FillDeviceBuffer(sound))
        return 0;
    m_sounds.emplace(m_nextSoundId, std::move(sound));
    soundId = m_nextSoundId++;
    return 1;
}

// Channels of the sound go first, since their voices play its buffer.
int PXDeviceSoundManager::UnloadSound(uint32_t soundId)
{
    if (!m_initialised)
        return 0;
    auto sound = m_sounds.find(soundId);
    if (sound == m_sounds.end())
        return 0;
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        if (it->second.soundId == soundId)
            it = RemoveChannel(it);
        else
            ++it;
    }
    m_sounds.erase(sound);
    return 1;
}

// Refused while muted. A new channel starts stopped with saved position 0 and sounds only after
// PlayChannel or a fade. Without an output the base rate comes from the WAV format, as there is no
// voice to ask; blockAlign is at least 1 since EstimatePosition divides by it.
int PXDeviceSoundManager::CreateChannel(uint32_t soundId, uint32_t& channelId, bool loop)
{
    if (!m_initialised || m_soundMuted)
        return 0;
    auto sound = m_sounds.find(soundId);
    if (sound == m_sounds.end())
        return 0;
    const Sound& played = sound->second;
    Channel channel;
    if (m_outputLost) {
        // Made on the output's return, if the channel still plays by then.
        channel.baseFrequency = played.format.samplesPerSec;
    } else {
        if (!played.buffer)
            return 0;
        channel.voice = played.buffer->CreateVoice();
        if (!channel.voice)
            return 0;
        channel.baseFrequency = channel.voice->GetFrequency();
    }
    channel.frequency = channel.baseFrequency;
    channel.blockAlign = std::max<uint16_t>(played.format.blockAlign, 1);
    channel.bufferBytes = played.bytes;
    channel.soundId = soundId;
    channel.loop = loop ? 1 : 0;
    // The group's gain holds from the first sample, not from the next Update.
    ApplyVolume(channel);
    m_channels.emplace(m_nextChannelId, std::move(channel));
    channelId = m_nextChannelId++;
    return 1;
}

// Levels are clamped to 0.1..1, so 0 gives the floor (silent) but, unlike a fade-out reaching 0,
// leaves the channel alive. An unknown id is ignored and still returns 1.
int PXDeviceSoundManager::SetChannelVolume(uint32_t channelId, float level)
{
    if (!m_initialised)
        return 0;
    if (Channel* channel = FindChannel(channelId)) {
        channel->level = Clamp(level, 0.1f, 1.0f);
        ApplyVolume(*channel);
    }
    return 1;
}

int PXDeviceSoundManager::SetChannelGroup(uint32_t channelId, PXSoundGroup group)
{
    if (!m_initialised)
        return 0;
    if (Channel* channel = FindChannel(channelId)) {
        channel->group = group;
        ApplyVolume(*channel);
    }
    return 1;
}

// The base class keeps the gain; each channel of the group is then set again at once.
void PXDeviceSoundManager::SetGroupVolume(PXSoundGroup group, float gain)
{
    PXSoundManager::SetGroupVolume(group, gain);
    for (auto& entry : m_channels) {
        if (entry.second.group == group)
            ApplyVolume(entry.second);
    }
}

int PXDeviceSoundManager::SetChannelPan(uint32_t channelId, float pan)
{
    if (!m_initialised || m_soundMuted)
        return 0;
    if (Channel* channel = FindChannel(channelId)) {
        // The pan is kept as a device pan so RestoreVoice can hand it to a new voice.
        channel->pan = PanOf(PanFor(pan, m_swappedStereo != 0));
        if (channel->voice)
            channel->voice->SetPan(channel->pan);
    }
    return 1;
}

int PXDeviceSoundManager::SetChannelFrequency(uint32_t channelId, float factor)
{
    if (!m_initialised || m_soundMuted)
        return 0;
    if (Channel* channel = FindChannel(channelId)) {
        // The factor is of the base rate, not the current one: 2 on a 22050 Hz sound asks for
        // 44100 Hz however often it is called.
        double hz = static_cast<double>(channel->baseFrequency) * factor;
        // Rates the device cannot play leave the frequency as it was.
        if (hz >= PXWaveMinRate && hz < PXWaveMaxRate + 1.0) {
            // The position so far ran at the old rate.
            uint32_t position = 0;
            EstimatePosition(*channel, position);
            Anchor(*channel, position);
            channel->frequency = static_cast<uint32_t>(hz);
            if (channel->voice)
                channel->voice->SetFrequency(channel->frequency);
        }
    }
    return 1;
}

// Removes the channel, so its id is gone; PauseChannel keeps it.
int PXDeviceSoundManager::StopChannel(uint32_t channelId)
{
    if (!m_initialised)
        return 0;
    auto it = m_channels.find(channelId);
    if (it != m_channels.end())
        RemoveChannel(it);
    return 1;
}

int PXDeviceSoundManager::StopAllChannels()
{
    if (!m_initialised)
        return 0;
    for (auto it = m_channels.begin(); it != m_channels.end();)
        it = RemoveChannel(it);
    return 1;
}

// Plays from savedPosition: 0 for a new channel, otherwise where the last pause left it.
int PXDeviceSoundManager::PlayChannel(uint32_t channelId)
{
    if (!m_initialised || m_soundMuted)
        return 0;
    if (Channel* channel = FindChannel(channelId)) {
        Anchor(*channel, channel->savedPosition);
        if (channel->voice) {
            channel->voice->SetPosition(channel->savedPosition);
            channel->voice->Play(channel->loop != 0);
        }
        channel->stopped = 0;
    }
    return 1;
}

// Without a voice the position comes from the clock, so a channel paused while the output is lost
// resumes at the right place once it returns.
int PXDeviceSoundManager::PauseChannel(uint32_t channelId)
{
    if (!m_initialised)
        return 0;
    if (Channel* channel = FindChannel(channelId)) {
        if (channel->voice) {
            channel->savedPosition = channel->voice->GetPosition();
            channel->voice->Stop();
        } else {
            EstimatePosition(*channel, channel->savedPosition);
        }
        channel->stopped = 1;
    }
    return 1;
}

// step is level per millisecond: fading from 1 to 0 over 2000 ms gives -0.0005. Only a stopped
// channel is re-anchored; a playing one keeps its anchor, so its position estimate goes on
// unbroken.
void PXDeviceSoundManager::StartFade(Channel& channel, float target, float duration)
{
    if (duration > 0.0f) {
        channel.step = (target - channel.level) / duration;
    } else {
        // No duration: the next Update reaches the target whatever its elapsed time.
        channel.step = target > channel.level ? FLT_MAX : (target < channel.level ? -FLT_MAX : 0.0f);
    }
    // A stopped channel resumes where it was paused.
    if (channel.stopped)
        Anchor(channel, channel.savedPosition);
    if (channel.voice)
        channel.voice->Play(channel.loop != 0);
    channel.stopped = 0;
}

// Fade-in is refused while muted, fade-out is not, so fade-outs still work under mute.
int PXDeviceSoundManager::FadeInChannel(uint32_t channelId, float duration)
{
    if (!m_initialised || m_soundMuted)
        return 0;
    if (Channel* channel = FindChannel(channelId))
        StartFade(*channel, 1.0f, duration);
    return 1;
}

int PXDeviceSoundManager::FadeOutChannel(uint32_t channelId, float duration)
{
    if (!m_initialised)
        return 0;
    if (Channel* channel = FindChannel(channelId))
        StartFade(*channel, 0.0f, duration);
    return 1;
}

// Every channel, paused ones too, is started and faded out, and Update removes each when its level
// reaches 0.
int PXDeviceSoundManager::FadeOutAllChannels(float duration)
{
    if (!m_initialised)
        return 0;
    for (auto& entry : m_channels)
        StartFade(entry.second, 0.0f, duration);
    return 1;
}

bool PXDeviceSoundManager::IsChannelPlaying(uint32_t channelId)
{
    if (!m_initialised)
        return false;
    Channel* channel = FindChannel(channelId);
    if (!channel)
        return false;
    // While the output is lost a started channel counts as playing, so the game does not
    // start its song again.
    return channel->voice ? channel->voice->IsPlaying() : channel->stopped == 0;
}

// Every music call reports failure or false; PXGame plays its songs on looping sound channels
// instead.
int PXDeviceSoundManager::LoadMusic(const std::string&, uint32_t&)
{
    return 0;
}

int PXDeviceSoundManager::UnloadMusic(uint32_t)
{
    return 0;
}

int PXDeviceSoundManager::PlayMusic(uint32_t)
{
    return 0;
}

int PXDeviceSoundManager::StopMusic()
{
    return 0;
}

bool PXDeviceSoundManager::IsMusicPlaying()
{
    return false;
}
