// What watching for a lost output costs a frame on OpenAL Soft: one ALC_CONNECTED query.
#include <benchmark/benchmark.h>

#include "platform/openal/PXOpenALAudioDevice.h"

namespace {

// On a loopback device, which answers the query by the same path as an output.
void BM_OpenALConnectedQuery(benchmark::State& state)
{
    auto device = PXOpenALAudioDevice::CreateLoopback(44100);
    if (!device->Open()) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(device->IsConnected());
}
BENCHMARK(BM_OpenALConnectedQuery);

}  // namespace
