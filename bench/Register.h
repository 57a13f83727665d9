// The benchmark families; each registers its cases with Google Benchmark.
#pragma once

namespace bench {

void registerFlashBenchmarks(int allThreads);
void registerGraphBenchmarks(int allThreads);
void registerBlendBenchmarks(int allThreads);

}  // namespace bench
