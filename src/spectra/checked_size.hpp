// Size arithmetic for working and result storage. A count that is negative
// or does not fit in 64 bits cannot be allocated, so it fails the way any
// other impossible allocation does rather than wrapping into a small buffer.
#pragma once

#include <cstdint>
#include <new>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::pol_spectra {

inline std::int64_t checked_product(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &product)) throw std::bad_alloc();
    return product;
}

inline std::int64_t checked_sum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (a < 0 || b < 0 || __builtin_add_overflow(a, b, &sum)) throw std::bad_alloc();
    return sum;
}

// Uninitialised rows x cols storage; std::bad_alloc when the element count
// is impossible or the memory cannot be had.
template <typename T>
RowMajorArray<T> allocate_matrix(std::int64_t rows, std::int64_t cols) {
    checked_product(rows, cols);
    return RowMajorArray<T>(rows, cols);
}

}  // namespace qorm::proc::algs::pol_spectra
