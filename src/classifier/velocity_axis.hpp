// Doppler velocity of every bin of a spectrum.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include <Eigen/Core>

namespace qorm::proc::algs::scatter_classifier {

// n velocities evenly spaced from va * (1 + 2 * right) down to
// -va * (1 + 2 * left), or upwards when flip is set. The ends are formed in
// T, the points in double and rounded once to T; the last point is the end
// itself, exactly.
template <typename T>
Eigen::Array<T, Eigen::Dynamic, 1> velocity_axis(std::int64_t n, T va, bool flip, std::int64_t left,
                                                 std::int64_t right) {
    if (n < 0) throw std::invalid_argument("Number of samples, " + std::to_string(n) + ", must be non-negative.");
    Eigen::Array<T, Eigen::Dynamic, 1> axis(n);
    if (n == 0) return axis;
    // T(2 * k) without the integer overflow: doubling is exact in binary
    // floating point, so T(k) * 2 is the same value wherever 2 * k fits.
    const T positive_end = static_cast<T>(right) * T(2) * va + va;
    const T negative_end = (-va) - static_cast<T>(left) * T(2) * va;
    const T start = flip ? negative_end : positive_end;
    const T end = flip ? positive_end : negative_end;
    if (n == 1) {
        axis(0) = start;
        return axis;
    }
    const double step = (static_cast<double>(end) - static_cast<double>(start)) / static_cast<double>(n - 1);
    for (std::int64_t i = 0; i < n; ++i)
        axis(i) = static_cast<T>(static_cast<double>(start) + static_cast<double>(i) * step);
    axis(n - 1) = end;
    return axis;
}

}  // namespace qorm::proc::algs::scatter_classifier
