// The figures of the benchmark. Each throws when a call fails, or when the two sides of a comparison did not
// do the same work.
#pragma once

namespace bench {

// The driver's time over that of a hand-written loop on the same client library.
double fetch_ratio();
double prepared_ratio();
double blob_ratio();

// The time for a list of tables over that for a tenth of them.
double list_growth();

// The bytes that the driver holds after the last row, less those after the first thousand.
double fetch_memory_growth();

}  // namespace bench
