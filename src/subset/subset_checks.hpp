// The argument tests of the two copy workers, shared with the subset core so
// that it can run them before it allocates. Each throws ArgumentError or
// BoundsError and compares its sums and products as exact values.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::iq_subset {

// Tests of the range worker over an iq of G gates by P pulses and a result
// of rows by cols; returns the window width lp - fp + 1.
std::int64_t check_range_subset(std::int64_t G, std::int64_t P, std::int64_t rows, std::int64_t cols, std::int64_t K,
                                std::int64_t NR, std::int64_t fp, std::int64_t lp);

// Tests of the azimuth worker, in its order.
void check_az_subset(std::int64_t G, std::int64_t P, std::int64_t rows, std::int64_t cols, std::int64_t NR,
                     std::int64_t startRange, const VectorView<std::int64_t>& fps,
                     const VectorView<std::int64_t>& lps);

// Gates startRange ... startRange + NR - 1 all lie in [0, G).
void require_range_rows(std::int64_t startRange, std::int64_t NR, std::int64_t G);

}  // namespace qorm::proc::algs::iq_subset
