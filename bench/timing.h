// Comparing the times of two jobs, on a machine that may be busy with other work.
#pragma once

#include <chrono>
#include <functional>

namespace bench {

using Seconds = std::chrono::duration<double>;

// The processor time that the work takes. The clock is coarse, so only a sum of many such times is exact.
Seconds time_of(const std::function<void()>& work);

// Does its work once, and gives the time of the part that counts.
using Job = std::function<Seconds()>;

// The time of one job over that of the other: the median of several rounds, in each of which they take turns.
double time_ratio(const Job& measured, const Job& reference);

}  // namespace bench
