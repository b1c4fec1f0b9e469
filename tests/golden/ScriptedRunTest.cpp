// A scripted run of the whole game over the shipped data, frame by frame at the loop's 10 ms:
// the main menu, the options screen with a volume changed, the instructions, a seeded game
// of moves and turns, pause, the game lost, a name typed and the high-score table. The
// pictures at its checkpoints must equal the reference pictures in tests/golden/reference/
// pixel for pixel, and the sound the audio device was asked to play, mixed to 44.1 kHz
// stereo, must equal the reference digests sample for sample. Moves and splits of the game's
// code keep both; a change meant to alter what the player sees or hears renews them:
//   SF_GOLDEN_UPDATE=1 build/tests/test_golden
// writes the pictures and tests/golden/reference/run.txt anew. On a mismatch the pictures
// this run took are kept in the build folder (golden-actual/) to compare.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXRandom.h"
#include "engine/entity/PXEntityBase.h"
#include "engine/files/PXFileSystem.h"
#include "engine/graphics/PXMemoryScreen2D.h"
#include "engine/gui/PXEntity2DScene.h"
#include "engine/resources/PXResourceCache.h"
#include "engine/scores/PXHighScore.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "engine/sound/PXRecordingAudioDevice.h"
#include "game/SFEntityMainGameScene.h"
#include "game/SFGame.h"
#include "platform/posix/PXPosixFileManager.h"
#include "tests/support/EngineGlobals.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float FrameMs = 10.0f;
constexpr int Width = 640;
constexpr int Height = 480;
constexpr uint32_t MixRate = 44100;
constexpr uint32_t MixFramesPerFrame = MixRate / 100;  // one 10 ms frame
const std::string ReferenceFolder = SF_SOURCE_DIR "/tests/golden/reference/";
const std::string ActualFolder = SF_BINARY_DIR "/golden-actual/";

// --- Pictures -------------------------------------------------------------------------------

using Picture = std::vector<uint16_t>;  // 640 x 480, 5-5-5, top row first

Picture TakePicture(PXMemoryScreen2D& screen)
{
    Picture picture(static_cast<size_t>(Width) * Height, 0);
    PXSurfaceDesc s;
    if (screen.LockScreen(&s) != 1)
        return picture;
    for (int y = 0; y < Height; ++y)
        std::memcpy(&picture[static_cast<size_t>(y) * Width], s.pixels + static_cast<size_t>(y) * s.pitch, Width * 2);
    screen.UnlockScreen();
    return picture;
}

void Put16(std::string& out, uint32_t v) { out.append({char(v & 0xFF), char((v >> 8) & 0xFF)}); }
void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 16-bit (5-5-5) bottom-up BMP that image viewers open as it is.
bool WriteBmp(const std::string& path, const Picture& picture)
{
    const uint32_t imageBytes = Width * Height * 2;
    std::string out;
    out += "BM";
    Put32(out, 54 + imageBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, Width);
    Put32(out, Height);
    Put16(out, 1);
    Put16(out, 16);
    Put32(out, 0);  // BI_RGB: 16-bit pixels are 5-5-5
    Put32(out, imageBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = Height - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(&picture[static_cast<size_t>(y) * Width]), Width * 2);
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

// Reads back only what WriteBmp writes; false for anything else.
bool ReadBmp(const std::string& path, Picture& picture)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t imageBytes = static_cast<size_t>(Width) * Height * 2;
    if (bytes.size() != 54 + imageBytes || bytes.compare(0, 2, "BM") != 0)
        return false;
    picture.assign(static_cast<size_t>(Width) * Height, 0);
    for (int y = 0; y < Height; ++y)
        std::memcpy(&picture[static_cast<size_t>(y) * Width], bytes.data() + 54 + static_cast<size_t>(Height - 1 - y) * Width * 2,
                    Width * 2);
    return true;
}

// --- Sound ----------------------------------------------------------------------------------

// One sample of a buffer as a value in -1..1 (8-bit unsigned or 16-bit signed PCM).
double Sample(const PXRecordedBuffer& buffer, size_t byte)
{
    const uint8_t* data = buffer.data.data();
    if (buffer.format.bitsPerSample == 8)
        return (static_cast<int>(data[byte]) - 128) / 128.0;
    return static_cast<int16_t>(static_cast<uint16_t>(data[byte] | (data[byte + 1] << 8))) / 32768.0;
}

// Mixes what the device plays over one frame, the way an output device would hear it:
// every playing voice from its position, at its gain and pan (the side the pan points from
// at 1 - |pan|),
// resampled by nearest sample to 44.1 kHz stereo; then moves the voices on.
void MixFrame(PXRecordingAudioDevice& device, std::vector<int16_t>& out)
{
    std::vector<double> mix(MixFramesPerFrame * 2, 0.0);
    for (const auto& voice : device.Voices()) {
        if (!voice->playing || voice->released || voice->bufferId >= device.Buffers().size())
            continue;
        const PXRecordedBuffer& buffer = *device.Buffers()[voice->bufferId];
        const uint32_t align = buffer.format.blockAlign;
        const uint32_t blocks = align == 0 ? 0 : static_cast<uint32_t>(buffer.data.size() / align);
        if (blocks == 0 || voice->frequency == 0)
            continue;
        const double gain = voice->gain;
        const double left = gain * (voice->pan > 0 ? 1.0 - voice->pan : 1.0);
        const double right = gain * (voice->pan < 0 ? 1.0 + voice->pan : 1.0);
        const double start = voice->position / align;
        const double step = static_cast<double>(voice->frequency) / MixRate;
        const size_t bytesPerSample = buffer.format.bitsPerSample / 8;
        for (uint32_t i = 0; i < MixFramesPerFrame; ++i) {
            uint64_t block = static_cast<uint64_t>(start + i * step);
            if (block >= blocks) {
                if (!voice->looping)
                    break;
                block %= blocks;
            }
            const size_t at = static_cast<size_t>(block) * align;
            const double l = Sample(buffer, at);
            const double r = buffer.format.channels > 1 ? Sample(buffer, at + bytesPerSample) : l;
            mix[i * 2] += l * left;
            mix[i * 2 + 1] += r * right;
        }
    }
    for (double v : mix)
        out.push_back(static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, v)) * 32767.0)));
    device.Advance(FrameMs);
}

uint64_t Digest(const void* data, size_t bytes)
{
    uint64_t hash = 14695981039346656037ull;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

std::string Hex(uint64_t v)
{
    std::ostringstream out;
    out << std::hex << v;
    return out.str();
}

// --- The run --------------------------------------------------------------------------------

// The whole game with the engine objects a platform would give it: a memory screen, the
// shipped data, a recording audio device and an in-memory settings store.
class ScriptedRun {
public:
    ScriptedRun() : m_sound(MakeDevice(m_device)), m_settings(m_temp.Folder())
    {
        m_fileSystem.AddManager(std::make_unique<PXPosixFileManager>(), SF_BINARY_DIR "/game-loose/");
        PublishEngineObjects({&m_game, &m_screen, &m_fileSystem, &m_resources, &m_sound, &m_settings, nullptr});
        // After the game object, which seeds the generator from the clock.
        GlobalRandom().Seed(20261212);
        g_mouseX = 320;
        g_mouseY = 240;
    }
    ~ScriptedRun()
    {
        if (m_started)
            m_game.Shutdown();
        g_highScores.RemoveAll();
        ClearEngineGlobals();
    }
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    bool Start() { return m_started = m_game.Start() == 1; }

    // One frame with these events.
    void Frame(const std::vector<PXEvent>& events = {})
    {
        for (const PXEvent& e : events)
            m_queue.Push(e);
        m_game.RunFrame(m_queue, FrameMs);
        MixFrame(*m_device, m_samples);
        ++m_frames;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // A key pressed and let go in one frame, then `after` frames.
    void Tap(int32_t key, int after = 20)
    {
        Frame({{EventKeyDown, key}, {EventKeyUp, key}});
        Frames(after);
    }
    // Frames until `done` holds, at most `limit`; false when it never did.
    bool Until(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    std::string SceneType() const
    {
        PXEntity2DScene* scene = m_game.GetScene();
        return scene != nullptr ? scene->GetType()->GetRef().typeName : "(none)";
    }
    // On a scene of `type`, with no transition or change pending.
    bool Settled(const std::string& type) const
    {
        return SceneType() == type && !m_game.IsTransitionActive() && !m_game.IsSceneChangePending();
    }
    SFEntityMainGameScene* PlayScene() const { return dynamic_cast<SFEntityMainGameScene*>(m_game.GetScene()); }

    // A checkpoint: the picture now, and a line of the run's record.
    void Checkpoint(const std::string& name)
    {
        m_pictures.push_back({name, TakePicture(m_screen)});
        m_record << "picture " << name << " frame " << m_frames << " scene " << SceneType() << " digest "
                 << Hex(Digest(m_pictures.back().second.data(), m_pictures.back().second.size() * 2)) << "\n";
    }
    // The sound so far, a line a second: its digest and its level.
    void RecordSound()
    {
        const size_t perSecond = MixRate * 2;
        for (size_t start = 0; start < m_samples.size(); start += perSecond) {
            const size_t count = std::min(perSecond, m_samples.size() - start);
            double sum = 0.0;
            for (size_t i = start; i < start + count; ++i)
                sum += static_cast<double>(m_samples[i]) * m_samples[i];
            const double rms = std::sqrt(sum / static_cast<double>(count)) / 32768.0;
            char level[32];
            std::snprintf(level, sizeof level, "%.1f", rms > 0 ? 20.0 * std::log10(rms) : -999.0);
            m_record << "sound second " << start / perSecond << " digest "
                     << Hex(Digest(&m_samples[start], count * 2)) << " level_dbfs " << level << "\n";
        }
    }
    void RecordSetting(const std::string& name)
    {
        int32_t number = 0;
        std::string text;
        if (m_settings.GetInt(name, number))
            m_record << "setting " << name << " " << number << "\n";
        else if (m_settings.GetString(name, text))
            m_record << "setting " << name << " \"" << text << "\"\n";
        else
            m_record << "setting " << name << " (none)\n";
    }
    void Note(const std::string& line) { m_record << line << "\n"; }
    void Quit()
    {
        m_game.Shutdown();
        m_started = false;
    }

    std::string Record() const { return m_record.str(); }
    const std::vector<std::pair<std::string, Picture>>& Pictures() const { return m_pictures; }
    int FramesRun() const { return m_frames; }

private:
    static std::unique_ptr<PXAudioDevice> MakeDevice(PXRecordingAudioDevice*& device)
    {
        auto made = std::make_unique<PXRecordingAudioDevice>();
        made->SetCallLog(false);
        device = made.get();
        return made;
    }

    TempDir m_temp;
    SFGame m_game;
    PXMemoryScreen2D m_screen;
    PXFileSystem m_fileSystem;
    PXResourceCache m_resources;
    PXRecordingAudioDevice* m_device = nullptr;  // owned by m_sound
    PXDeviceSoundManager m_sound;
    FakeSettingsManager m_settings;
    PXEventQueue m_queue;
    bool m_started = false;
    int m_frames = 0;
    std::vector<int16_t> m_samples;
    std::vector<std::pair<std::string, Picture>> m_pictures;
    std::ostringstream m_record;
};

constexpr int SceneLimit = 600;  // frames a scene change may take

// The script. Each wait has a frame limit; the frame at which it ended is in the record, so
// a change of pace shows there as well as in the pictures.
void PlayTheScript(ScriptedRun& run)
{
    ASSERT_TRUE(run.Until([&] { return run.Settled("mainmenu"); }, SceneLimit));
    run.Frames(150);  // the menu's banner and the music's fade-in
    run.Checkpoint("menu");

    // Down walks the menu: Easy, Medium, Hard, High Scores, Options.
    for (int i = 0; i < 5; ++i)
        run.Tap(KeyArrowDown, 5);
    run.Tap(KeyReturn);
    ASSERT_TRUE(run.Until([&] { return run.Settled("options"); }, SceneLimit)) << run.SceneType();
    run.Frames(30);
    run.Checkpoint("options");
    // The first control is the music slider: five steps down.
    run.Tap(KeyArrowDown, 5);
    for (int i = 0; i < 5; ++i)
        run.Tap(KeyArrowLeft, 5);
    run.Frames(20);
    run.Checkpoint("options_music_lowered");
    run.Tap(KeyEscape);
    ASSERT_TRUE(run.Until([&] { return run.Settled("mainmenu"); }, SceneLimit)) << run.SceneType();
    run.Frames(30);

    // Easy: the instructions, then the game.
    run.Tap(KeyArrowDown, 5);
    run.Tap(KeyReturn);
    ASSERT_TRUE(run.Until([&] { return !run.Settled("mainmenu") && !run.SceneType().empty() &&
                                       run.Settled(run.SceneType()); },
                          SceneLimit));
    run.Frames(30);
    run.Checkpoint("instructions");
    run.Tap(KeyReturn);
    ASSERT_TRUE(run.Until([&] { return run.PlayScene() != nullptr && run.Settled(run.SceneType()); }, SceneLimit))
        << run.SceneType();

    // A game of moves, turns and drops from a fixed sequence, the same every run.
    const int32_t moves[] = {KeyArrowLeft, KeyArrowLeft, ' ', KeyArrowRight, KeyArrowRight, ' ', KeyArrowDown};
    uint32_t lcg = 12345;
    for (int i = 0; i < 400; ++i) {
        lcg = lcg * 1103515245u + 12345u;
        run.Tap(moves[(lcg >> 16) % 7], 6);
    }
    run.Checkpoint("play");
    run.Note("score " + std::to_string(run.PlayScene()->Field().Score()) + " level " +
             std::to_string(run.PlayScene()->Field().Level()));
    run.Tap('p', 30);
    run.Checkpoint("paused");
    run.Tap('p', 30);

    // Down held: every piece falls straight, until the field is full.
    run.Frame({{EventKeyDown, KeyArrowDown}});
    ASSERT_TRUE(run.Until([&] { return run.PlayScene() != nullptr && run.PlayScene()->IsGameOver(); }, 60000));
    run.Frame({{EventKeyUp, KeyArrowDown}});
    run.Frames(60);
    run.Checkpoint("game_over");

    // The box takes Return; the high-score screen asks for the name.
    run.Tap(KeyReturn);
    ASSERT_TRUE(run.Until([&] { return run.PlayScene() == nullptr && run.Settled(run.SceneType()); }, SceneLimit));
    run.Frames(60);
    run.Checkpoint("name_asked");
    for (char c : std::string("Ada"))
        run.Tap(c, 4);
    run.Frames(20);
    run.Checkpoint("name_typed");
    run.Tap(KeyReturn, 60);
    run.Checkpoint("high_scores");
    run.Tap(KeyEscape);
    ASSERT_TRUE(run.Until([&] { return run.Settled("mainmenu"); }, SceneLimit)) << run.SceneType();
    run.Frames(30);
    run.Checkpoint("menu_again");
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Pixels that differ, and the first of them.
std::string Difference(const Picture& expected, const Picture& actual)
{
    size_t count = 0, first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i] && count++ == 0)
            first = i;
    }
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % Width) + ", " +
           std::to_string(first / Width) + ")";
}

TEST(ScriptedRun, PicturesAndSoundEqualTheReference)
{
    ASSERT_TRUE(std::filesystem::exists(SF_BINARY_DIR "/game-loose/Shardfall"))
        << "no game data in " SF_BINARY_DIR "/game-loose (build the assets target first)";
    ScriptedRun run;
    ASSERT_TRUE(run.Start());
    PlayTheScript(run);
    if (HasFatalFailure())
        return;
    run.Quit();
    run.Note("frames " + std::to_string(run.FramesRun()));
    run.RecordSound();
    for (const char* name : {"Music Volume", "Effects Volume", "LastHighScoreName"})
        run.RecordSetting(name);

    const char* update = std::getenv("SF_GOLDEN_UPDATE");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(ReferenceFolder);
        for (const auto& [name, picture] : run.Pictures())
            ASSERT_TRUE(WriteBmp(ReferenceFolder + name + ".bmp", picture));
        std::ofstream(ReferenceFolder + "run.txt", std::ios::binary) << run.Record();
        GTEST_SKIP() << "reference written to " << ReferenceFolder;
    }

    std::filesystem::create_directories(ActualFolder);
    std::ofstream(ActualFolder + "run.txt", std::ios::binary) << run.Record();
    for (const auto& [name, picture] : run.Pictures()) {
        Picture expected;
        ASSERT_TRUE(ReadBmp(ReferenceFolder + name + ".bmp", expected)) << "no reference picture " << name;
        const std::string difference = Difference(expected, picture);
        if (!difference.empty()) {
            WriteBmp(ActualFolder + name + ".bmp", picture);
            ADD_FAILURE() << name << ": " << difference << " (this run's picture: " << ActualFolder << name
                          << ".bmp)";
        }
    }
    EXPECT_EQ(ReadText(ReferenceFolder + "run.txt"), run.Record())
        << "the record differs from " << ReferenceFolder << "run.txt (this run's: " << ActualFolder << "run.txt)";
}

}  // namespace
