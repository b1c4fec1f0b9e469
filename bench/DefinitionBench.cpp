// Definition reading costs: one key lookup in a scene-sized definition, and defining a type
// whose constructor reads a dozen keys and one inline child.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"

namespace {

// Builds a scene-sized definition of a class line, a type line, a comment line, 40 element lines,
// four inline children and a final CursorEnt line, so the key the benchmark looks up sits on the
// last line of the text.
std::string SceneText()
{
    std::string text = "class = 2DScene\ntype = mainmenu\n# elements\n";
    for (int i = 0; i < 40; ++i) {
        text += "Element" + std::to_string(i) + " = " + std::to_string(i) + ", 120, 80, sprite, Banner" +
                std::to_string(i) + "\n";
        // Holds for i = 0, 10, 20 and 30, giving four inline blocks, each an @ value followed by a
        // braced definition.
        if (i % 10 == 0)
            text += "Inline" + std::to_string(i) + " = @\n{\nclass = sprite\nimage = \"a.img\"\n}\n";
    }
    text += "CursorEnt = sprite, Cursor\n";
    return text;
}

void BM_FindKeyLastLine(benchmark::State& state)
{
    std::string text = SceneText();
    PXDefinitionBlock block;
    block.LoadFromText(text.data(), text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(block.FindKey("CursorEnt"));
    // Counts the whole text once per lookup, so the reported rate is the text size over the time
    // of one lookup, not the bytes FindKey actually read.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FindKeyLastLine);

class BenchType : public PXEntityBaseType {
public:
    // Looks up each key in turn and reads it only when FindKey finds it; every int key reads into
    // the same four-slot buffer and every string key overwrites the same string. The inline
    // child's reference is kept in m_child.
    explicit BenchType(const PXDefinitionBlock* block)
    {
        int ints[4];
        std::string text;
        for (const char* key : {"Pos", "Size", "Priority", "Frames", "Delay", "Colour"})
            if (block->FindKey(key))
                block->ReadInts(ints, 4);
        for (const char* key : {"image", "tooltip", "ClickSound", "Text", "Align"})
            if (block->FindKey(key))
                block->ReadString(&text);
        if (block->FindKey("MainImageEnt"))
            block->ReadEntityRef(&m_child);
    }
    std::unique_ptr<PXEntityBase> CreateEntity() override { return std::make_unique<PXEntityBase>(this); }

private:
    PXEntityRef m_child;
};

class BenchPrototype : public PXEntityTypePrototype {
public:
    std::unique_ptr<PXEntityBaseType> CreateType(const PXDefinitionBlock* block) const override
    {
        return std::make_unique<BenchType>(block);
    }
};

void BM_DefineButtonWithInlineSprite(benchmark::State& state)
{
    // Static, so the prototype outlives every registry it is registered with, one of which is made
    // per iteration.
    static BenchPrototype prototype;
    const std::string text = "class = button\ntype = PlayButton\nPos = 220, 300\nPriority = 5\n"
                             "tooltip = \"Start a new game\"\nMainImageEnt = @\n{\nclass = button\n"
                             "image = \"Shardfall/Images/banners.img\"\nFrames = 4\n}\n"
                             "ClickSound = \"Shardfall/Sounds/Switch.wav\"\n";
    PXDefinitionBlock block;
    block.LoadFromText(text.data(), text.size());
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration defines the type in a fresh registry, and only DefineType is timed. The
        // global points at a registry only while that registry exists.
        auto registry = std::make_unique<PXEntityRegistry>();
        registry->RegisterPrototype(&prototype, "button");
        g_entityRegistry = registry.get();
        state.ResumeTiming();
        benchmark::DoNotOptimize(registry->DefineType(block, false));
        state.PauseTiming();
        registry.reset();
        g_entityRegistry = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DefineButtonWithInlineSprite);

}  // namespace
