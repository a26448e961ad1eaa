#pragma once

#include <chrono>

// Wall-clock seconds since `start`, for benchmarks that time two halves of one iteration apart
// and report their ratio.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
