// Fuzzy membership of spectral fields in the two scatterer classes.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::scatter_classifier {

// Shape code of a membership function; every code but falling and
// trapezoid evaluates as rising.
using MembershipKind = std::int64_t;
inline constexpr MembershipKind kFalling = 0;
inline constexpr MembershipKind kTrapezoid = 1;
inline constexpr MembershipKind kRising = 2;

// Abscissas ascend; falling and rising shapes use p1 and p2 only.
struct MembershipShape {
    MembershipKind kind;
    double p1;
    double p2;
    double p3;
    double p4;
};

// Indexed by class (0 or 1), then by field: 0 sZDR, 1 sRHOHV, 2 sliding
// variance of sZDR, 3 sliding variance of sRHOHV.
inline constexpr MembershipShape kMembershipTable[2][4] = {
    {
        {kTrapezoid, -1.5, 1.0, 2.0, 4.0},
        {kRising, 0.79, 0.98, -9999.0, -9999.0},
        {kFalling, 0.6, 5.0, -9999.0, -9999.0},
        {kFalling, 0.00025, 0.027, -9999.0, -9999.0},
    },
    {
        {kTrapezoid, -19.0, -7.4, 1.7, 10.6},
        {kTrapezoid, 0.0, 0.3, 0.94, 0.99},
        {kRising, 0.4, 7.1, -9999.0, -9999.0},
        {kRising, 0.0001, 0.027, -9999.0, -9999.0},
    },
};

// Membership of every element of x in the table's shape for (cls, field),
// evaluated in T against the abscissas rounded to T; NaN stays NaN. Throws
// std::out_of_range for a class above 1 or a field above 3.
template <typename T>
RowMajorArray<T> membership_impl(const MatrixView<T>& x, std::uint64_t cls, std::uint64_t field);

template <typename T>
RowMajorArray<T> membership(MatrixView<T> x, std::uint64_t cls, std::uint64_t field);

// Unclamped straight ramp through x1: (v - x1) * (sign / (x2 - x1)), plus 1
// unless sign is positive.
template <typename T>
ColumnArray<T> membership_fn_line(VectorView<T> x, T x1, T x2, std::int64_t sign);

template <typename T>
RowMajorArray<T> membership_fn_line(MatrixView<T> x, T x1, T x2, std::int64_t sign);

}  // namespace qorm::proc::algs::scatter_classifier
