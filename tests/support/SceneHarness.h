// A real scene of the game on the headless 640 x 480 screen, built by the game's registry
// from a data folder, with the engine objects published as globals and a game clock that
// moves one frame period a frame: for the scene benchmarks and the tests that run scenes
// over the shipped data.
#pragma once

#include <memory>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXStringTable.h"
#include "engine/base/PXStopwatch.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/files/PXFileSystem.h"
#include "engine/graphics/PXMemoryScreen2D.h"
#include "engine/gui/PXEntity2DScene.h"
#include "engine/resources/PXResourceCache.h"
#include "engine/scores/PXHighScore.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "engine/sound/PXNullAudioDevice.h"
#include "game/SFGame.h"
#include "game/SFGameDataLoader.h"
#include "game/SFHighScore.h"
#include "platform/posix/PXPosixFileManager.h"
#include "tests/support/EngineGlobals.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace sceneharness {

// The game's frame period: the main loop runs a frame every 10 ms, and shows at most one
// picture every 16 ms.
constexpr float FrameMs = 10.0f;
constexpr uint32_t PresentIntervalMs = 16;

// Game time for the game's pacing: it moves one frame period a frame.
class FrameClock : public PXClock {
public:
    uint32_t Milliseconds() override { return m_ms; }
    uint64_t CounterFrequency() override { return 0; }
    uint64_t Counter() override { return 0; }
    void Step() { m_ms += static_cast<uint32_t>(FrameMs); }

private:
    uint32_t m_ms = 0;
};

// The game object, with its class registration reachable from outside.
class HarnessGame : public SFGame {
public:
    using SFGame::RegisterPrototypes;
};

// The engine objects a scene needs, published as the globals, and the game's registry with
// every definition file of the data folder loaded. The settings store is in memory with its
// data folders in a temporary folder, so nothing touches the real home.
class SceneHarness {
public:
    // `dataFolder` ends in a slash.
    explicit SceneHarness(const std::string& dataFolder)
        : m_sound(MakeAudio(m_audio)), m_settings(m_temp.Folder())
    {
        PXScreenDesc desc;
        desc.width = 640;
        desc.height = 480;
        desc.pixelFormat.bitsPerPixel = 16;
        m_screen.Create(&desc, "scenes");
        m_fileSystem.AddManager(std::make_unique<PXPosixFileManager>(), dataFolder);
        m_sound.Init(8);
        m_sound.SetSoundEnabled(true);
        PublishEngineObjects({&m_game, &m_screen, &m_fileSystem, &m_resources, &m_sound, &m_settings, &m_registry});
        g_mouseX = 320;
        g_mouseY = 240;
        m_game.RegisterPrototypes(m_registry);
        SFGameDataLoader::ReadStrings(m_fileSystem, m_strings);
        m_registry.SetStrings(&m_strings);
        m_registry.LoadDefinitionFiles();
        FillHighScores();
    }

    ~SceneHarness()
    {
        // Every entity goes before the types that made it.
        m_scene.reset();
        m_registry.ClearTypes();
        g_highScores.RemoveAll();
        ClearEngineGlobals();
    }

    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    // Defines more types from definition text, one block per form-feed-separated part;
    // false when a block did not read or the registry refused it.
    bool Define(const std::string& text)
    {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\f', start);
            if (end == std::string::npos)
                end = text.size();
            PXDefinitionBlock block;
            if (!block.LoadFromText(text.data() + start, end - start) ||
                m_registry.DefineType(block, false) == nullptr)
                return false;
            start = end + 1;
        }
        return true;
    }

    // Replaces the current scene by a new one of the named type, loaded and shown once.
    PXEntity2DScene* Open(const std::string& className, const std::string& entityName)
    {
        m_scene.reset();
        std::unique_ptr<PXEntityBase> made = m_registry.CreateEntity(className, entityName, PXKind::Scene);
        auto* scene = dynamic_cast<PXEntity2DScene*>(made.get());
        if (scene == nullptr)
            return nullptr;
        made.release();
        m_scene.reset(scene);
        scene->GetType()->Load(false);
        Frame();
        return scene;
    }

    PXEntity2DScene* Scene() const { return m_scene.get(); }

    // Presents at most one picture per the game's interval of game time, as the game does.
    void PaceLikeTheGame() { m_screen.SetPresentPacing(&m_clock, PresentIntervalMs); }

    // Pixels of the frame that are not black.
    uint32_t LitPixels()
    {
        PXSurfaceDesc frame;
        if (!m_screen.LockScreen(&frame))
            return 0;
        uint32_t lit = 0;
        for (uint32_t y = 0; y < frame.height; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(frame.pixels + static_cast<size_t>(y) * frame.pitch);
            for (uint32_t x = 0; x < frame.width; ++x)
                lit += row[x] != 0;
        }
        m_screen.UnlockScreen();
        return lit;
    }

    // One frame as the game runs it while no transition is on. `fullRedraw` invalidates the
    // whole frame first, as the play scene does every frame.
    void Frame(bool fullRedraw = false)
    {
        if (fullRedraw)
            m_screen.InvalidateRect({0, 640, 0, 480}, true);
        Update();
        m_scene->Draw();
        m_screen.Present();
    }
    // The frame's game time, sound and scene update, without drawing.
    void Update()
    {
        m_clock.Step();
        m_audio->Advance(FrameMs);
        m_sound.Update(FrameMs);
        m_scene->Update(FrameMs);
    }
    PXMemoryScreen2D& Screen() { return m_screen; }
    // The game object, whose options the scenes read.
    HarnessGame& Game() { return m_game; }

private:
    static std::unique_ptr<PXAudioDevice> MakeAudio(PXNullAudioDevice*& audio)
    {
        auto device = std::make_unique<PXNullAudioDevice>();
        audio = device.get();
        return device;
    }

    // A full table, so the high-score screen draws every row.
    static void FillHighScores()
    {
        g_highScores.RemoveAll();
        for (uint32_t i = 0; i < PXHighScoreTable::MaxEntries; ++i) {
            SFHighScore entry(100000 - i * 7919, 12 - i, 1 + i % 3, "Player " + std::to_string(i + 1));
            g_highScores.InsertEntry(entry, i == 3);
        }
    }

    TempDir m_temp;
    HarnessGame m_game;
    PXMemoryScreen2D m_screen;
    FrameClock m_clock;
    PXFileSystem m_fileSystem;
    PXResourceCache m_resources;
    PXNullAudioDevice* m_audio = nullptr;  // owned by m_sound
    PXDeviceSoundManager m_sound;
    FakeSettingsManager m_settings;
    PXStringTable m_strings;
    PXEntityRegistry m_registry;
    std::unique_ptr<PXEntity2DScene> m_scene;
};

}  // namespace sceneharness
