// Integer helpers of the subset code. Indices arrive as arbitrary int64
// values from Python, so every sum and product that decides a test is formed
// without wrap-around.
#pragma once

#include <cstdint>

namespace qorm::proc::algs::iq_subset {

// a / b rounded toward minus infinity.
std::int64_t floor_div(std::int64_t a, std::int64_t b);

// i, or i + n for a negative i; BoundsError "<name> is out of bounds" unless
// the result lies in [0, n).
std::int64_t normalize_index(std::int64_t i, std::int64_t n, const char* name);

// Sums of a few int64 terms, wide enough that they never wrap.
__extension__ using WideIndex = __int128;

// value clamped to [lo, hi] (lo <= hi).
std::int64_t clamp_index(WideIndex value, std::int64_t lo, std::int64_t hi);

// Each stores the exact result in out and returns true, or returns false
// when the exact result lies outside the int64 range.
inline bool exact_add(std::int64_t a, std::int64_t b, std::int64_t& out) { return !__builtin_add_overflow(a, b, &out); }
inline bool exact_sub(std::int64_t a, std::int64_t b, std::int64_t& out) { return !__builtin_sub_overflow(a, b, &out); }
inline bool exact_mul(std::int64_t a, std::int64_t b, std::int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }

// last - first + 1, the pulse or gate count of an inclusive span; false when
// it lies outside the int64 range.
inline bool inclusive_count(std::int64_t first, std::int64_t last, std::int64_t& out) {
    return exact_sub(last, first, out) && exact_add(out, 1, out);
}

}  // namespace qorm::proc::algs::iq_subset
