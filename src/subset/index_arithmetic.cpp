#include "subset/index_arithmetic.hpp"

#include <limits>
#include <stdexcept>
#include <string>

#include "subset/subset_errors.hpp"

namespace qorm::proc::algs::iq_subset {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    if (b == 0) throw std::invalid_argument("floor_div divisor must not be zero");
    // The one quotient of two int64 values that int64 cannot hold.
    if (b == -1 && a == std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("floor_div quotient is out of range");
    const std::int64_t quotient = a / b;
    const std::int64_t remainder = a % b;
    return (remainder != 0 && ((remainder < 0) != (b < 0))) ? quotient - 1 : quotient;
}

std::int64_t normalize_index(std::int64_t i, std::int64_t n, const char* name) {
    // n is a row count, never negative, so i + n cannot wrap for a negative i.
    const std::int64_t index = i < 0 ? i + n : i;
    if (index < 0 || index >= n) throw BoundsError(std::string(name) + " is out of bounds");
    return index;
}

std::int64_t clamp_index(WideIndex value, std::int64_t lo, std::int64_t hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return static_cast<std::int64_t>(value);
}

}  // namespace qorm::proc::algs::iq_subset
