// Prints each figure as "name value". Ends with 1 when one is over its limit, and with 2 when one cannot be
// taken.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>

#include "bench/figures.h"

namespace bench {
namespace {

struct Figure {
  const char* name;
  double (*take)();
  double limit;
  int decimals = 2;
};

constexpr Figure figures[] = {
    {"fetch_ratio", fetch_ratio, 1.12},
    {"prepared_ratio", prepared_ratio, 1.2},
    {"blob_ratio", blob_ratio, 1.25},
    {"list_growth", list_growth, 12},
    {"fetch_memory_growth", fetch_memory_growth, 0, 0},
};

bool print_within_limit(const Figure& figure) {
  const double value = figure.take();
  std::printf("%s %.*f\n", figure.name, figure.decimals, value);
  std::fflush(stdout);
  if (value <= figure.limit) return true;
  std::fprintf(stderr, "%s is over its limit of %g.\n", figure.name, figure.limit);
  return false;
}

}  // namespace
}  // namespace bench

int main() {
  // Scripts on Linux read the lines, and would take a carriage return for a part of the value.
  _setmode(_fileno(stdout), _O_BINARY);

  int status = 0;
  for (const bench::Figure& figure : bench::figures) {
    try {
      if (!bench::print_within_limit(figure)) status = 1;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s cannot be taken: %s\n", figure.name, error.what());
      return 2;
    }
  }
  return status;
}
