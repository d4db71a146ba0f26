#pragma once
// Helpers for benchmarks that alternate the code under test with its limit in every iteration, so that both see the
// same machine load: a wall clock for splitting an iteration, and the spread of repeated runs.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

// Milliseconds on a monotonic clock (<chrono> does not build with the CP932 execution character set).
inline double NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds of processor time the whole process (every thread) has used.
inline double ProcessCpuMs()
{
    timespec used;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Adds the smallest and largest value over the repetitions to the mean, median and deviation that
// --benchmark_repetitions reports.
inline benchmark::internal::Benchmark* WithSpread(benchmark::internal::Benchmark* b)
{
    const auto smallest = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    };
    const auto largest = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    return b->ComputeStatistics("min", smallest)->ComputeStatistics("max", largest);
}

}  // namespace bench
