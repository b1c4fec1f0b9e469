// One frame of the menu's particle fire: Update + Draw of a 256 x 96 fire with 200
// particles on the headless screen (goal: under 0.3 ms), opaque and transparent.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXRandom.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/graphics/PXMemoryScreen2D.h"
#include "engine/gui/PXEntity2DGUIPFire.h"
#include "engine/gui/PXGuiClasses.h"

namespace {

void BM_FireFrame(benchmark::State& state)
{
    const bool transparent = state.range(0) != 0;
    PXMemoryScreen2D screen;
    PXScreenDesc desc;
    desc.width = 640;
    desc.height = 480;
    desc.pixelFormat.bitsPerPixel = 16;
    screen.Create(&desc, "bench");
    PXEntityRegistry registry;
    PXRegisterGuiClasses(registry);
    g_screen = &screen;
    GlobalRandom().Seed(2024);

    const std::string text = std::string("class = PFire\ntype = MenuFire\nWidth = 256\nHeight = 96\n"
                                         "NumParticles = 200\nBurnEdges = 1\nTransparent = ") +
                             (transparent ? "1" : "0") + "\n";
    PXDefinitionBlock block;
    block.LoadFromText(text.data(), text.size());
    const PXEntityRef* ref = registry.DefineType(block, false);
    std::unique_ptr<PXEntityBase> fire = ref ? registry.CreateEntity(*ref, PXKind::GuiElement) : nullptr;
    if (!fire) {
        state.SkipWithError("no fire element");
        g_screen = nullptr;
        return;
    }
    static_cast<PXEntity2DGUIPFire*>(fire.get())->SetPosition(PXPoint{192, 40});
    // Let the fire fill up first: an empty heat buffer skips most of its work.
    for (int i = 0; i < 200; ++i) {
        fire->Update(16.0f);
        fire->Draw();
    }
    for (auto _ : state) {
        fire->Update(16.0f);
        fire->Draw();
        screen.ClearDirtyList();
        benchmark::ClobberMemory();
    }
    fire.reset();
    registry.ClearTypes();
    g_screen = nullptr;
}

}  // namespace

BENCHMARK(BM_FireFrame)->ArgName("transparent")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
