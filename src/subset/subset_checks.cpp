#include "subset/subset_checks.hpp"

#include "subset/index_arithmetic.hpp"
#include "subset/subset_errors.hpp"

namespace qorm::proc::algs::iq_subset {

namespace {

// rows >= a * b for non-negative a and b; a product beyond int64 exceeds any
// row count.
bool has_rows_for(std::int64_t rows, std::int64_t a, std::int64_t b) {
    std::int64_t needed = 0;
    return exact_mul(a, b, needed) && rows >= needed;
}

// The pulse window [fp, lp] of the range worker: a non-empty iq, fp >= 0,
// lp < P and a width of at least 0, which it returns.
std::int64_t range_window_width(std::int64_t G, std::int64_t P, std::int64_t fp, std::int64_t lp) {
    // With fp >= 0 the width can only leave int64 downwards, i.e. be negative.
    std::int64_t width = 0;
    if (G == 0 || fp < 0 || lp >= P || !inclusive_count(fp, lp, width) || width < 0)
        throw BoundsError("IQ subset indices are out of bounds");
    return width;
}

}  // namespace

std::int64_t check_range_subset(std::int64_t G, std::int64_t P, std::int64_t rows, std::int64_t cols, std::int64_t K,
                                std::int64_t NR, std::int64_t fp, std::int64_t lp) {
    if (K < 0 || NR < 0) throw ArgumentError("K and NR must be non-negative");
    const std::int64_t width = range_window_width(G, P, fp, lp);
    if (!has_rows_for(rows, K, NR) || cols != width) throw ArgumentError("result has an incompatible shape");
    return width;
}

void require_range_rows(std::int64_t startRange, std::int64_t NR, std::int64_t G) {
    std::int64_t end = 0;
    if (startRange < 0 || !exact_add(startRange, NR, end) || end > G)
        throw BoundsError("range indices are out of bounds");
}

void check_az_subset(std::int64_t G, std::int64_t P, std::int64_t rows, std::int64_t cols, std::int64_t NR,
                     std::int64_t startRange, const VectorView<std::int64_t>& fps,
                     const VectorView<std::int64_t>& lps) {
    const std::int64_t windows = fps.size();
    if (lps.size() != windows) throw ArgumentError("fps and lps must have the same length");
    if (NR < 0 || !has_rows_for(rows, NR, windows)) throw ArgumentError("result has an incompatible shape");
    require_range_rows(startRange, NR, G);
    for (std::int64_t j = 0; j < windows; ++j) {
        std::int64_t width = 0;
        if (fps[j] < 0 || lps[j] >= P || !inclusive_count(fps[j], lps[j], width) || width != cols)
            throw ArgumentError("pulse bounds are incompatible with result");
    }
}

}  // namespace qorm::proc::algs::iq_subset
