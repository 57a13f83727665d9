// Frame renders through the bundles' render action. Each figure also comes as
// "memcpys", the time of one render over the time of one memcpy of the same
// frame measured in the same run, and "peak MB", the host memory a render held.
#include <algorithm>
#include <thread>

#include <benchmark/benchmark.h>

#include "Register.h"

int main(int argc, char** argv) {
    const int all = int(std::max(1u, std::thread::hardware_concurrency()));
    bench::registerFlashBenchmarks(all);
    bench::registerGraphBenchmarks(all);
    bench::registerBlendBenchmarks(all);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
