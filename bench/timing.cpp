#include "bench/timing.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace bench {
namespace {

constexpr size_t rounds = 9;

// For each job in each round: some fifty steps of the clock.
constexpr Seconds least_time{0.5};

Seconds duration_of(FILETIME time) {
  using Ticks = std::chrono::duration<uint64_t, std::ratio<1, 10'000'000>>;
  return Ticks{uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime};
}

Seconds processor_time() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
    throw std::runtime_error("The processor time cannot be read");
  return duration_of(kernel) + duration_of(user);
}

struct Tally {
  const Job& job;
  Seconds total{};
  int runs = 0;

  void run() {
    total += job();
    ++runs;
  }
  Seconds mean() const { return total / runs; }
};

// The job that has had less time runs next, so that a slow spell of the machine falls on both.
double ratio_of_round(Tally measured, Tally reference) {
  while (std::min(measured.total, reference.total) < least_time)
    (measured.total < reference.total ? measured : reference).run();
  return measured.mean() / reference.mean();
}

}  // namespace

Seconds time_of(const std::function<void()>& work) {
  const Seconds start = processor_time();
  work();
  return processor_time() - start;
}

double time_ratio(const Job& measured, const Job& reference) {
  std::array<double, rounds> ratios;
  for (double& ratio : ratios) ratio = ratio_of_round({measured}, {reference});
  std::ranges::sort(ratios);
  return ratios[rounds / 2];
}

}  // namespace bench
