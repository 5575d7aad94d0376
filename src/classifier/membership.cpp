/*
 * Evaluates fuzzy membership functions element by element. TypedShape turns one kMembershipTable
 * entry into piecewise-linear trapezoid, falling or rising shapes, rounding the abscissas to T
 * once. membership_impl applies that shape to every element and leaves NaN inputs as NaN. LineRamp
 * precomputes the slope and offset of an unclamped straight line, which the two membership_fn_line
 * overloads apply to 1-D or 2-D input.
 */
#include "classifier/membership.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qorm::proc::algs::scatter_classifier {

namespace {

// A table entry with its abscissas rounded once to the element type.
template <typename T>
struct TypedShape {
    MembershipKind kind;
    T p1;
    T p2;
    T p3;
    T p4;

    explicit TypedShape(const MembershipShape& shape)
        : kind(shape.kind),
          p1(static_cast<T>(shape.p1)),
          p2(static_cast<T>(shape.p2)),
          p3(static_cast<T>(shape.p3)),
          p4(static_cast<T>(shape.p4)) {}

    // Trapezoid example with (-1.5, 1, 2, 4): v = 0 gives 1.5 / 2.5 = 0.6, and v = 3 gives 1 - 1 /
    // 2 = 0.5. The lower bounds are inclusive, so v = p2 gives 1 and v = p4 gives 0.
    T operator()(T v) const {
        if (kind == kTrapezoid) {
            if (v < p1) return T(0);
            if (v >= p4) return T(0);
            if (v < p2) return (v - p1) / (p2 - p1);
            if (v < p3) return T(1);
            return T(1) - (v - p3) / (p4 - p3);
        }
        // Falling example with (0.6, 5): v = 2.8 gives 1 - 2.2 / 4.4 = 0.5. Values below p1 give
        // 1, and values from p2 up give 0.
        if (kind == kFalling) {
            if (v < p1) return T(1);
            if (v < p2) return T(1) - (v - p1) / (p2 - p1);
            return T(0);
        }
        // Every kind other than falling and trapezoid takes this rising branch: 0 below p1, a
        // linear rise to p2, then 1.
        if (v < p1) return T(0);
        if (v < p2) return (v - p1) / (p2 - p1);
        return T(1);
    }
};

template <typename T>
struct LineRamp {
    T x1;
    T slope;
    T offset;

    // Example: x1 = 0, x2 = 4, sign = -1 give slope -0.25 and offset 1, so v = 1 maps to 0.75.
    // With sign = +1, v = 1 maps to 0.25. Outside [x1, x2] the values continue past 0 and 1.
    LineRamp(T x1_, T x2, std::int64_t sign)
        : x1(x1_), slope((T(1) / (x2 - x1_)) * static_cast<T>(sign)), offset(sign > 0 ? T(0) : T(1)) {}

    T operator()(T v) const { return (v - x1) * slope + offset; }
};

}  // namespace

template <typename T>
RowMajorArray<T> membership_impl(const MatrixView<T>& x, std::uint64_t cls, std::uint64_t field) {
    // Runs before the table is indexed, so the table is never read out of bounds.
    if (cls > 1 || field > 3) throw std::out_of_range("membership class or field index is out of range");
    const TypedShape<T> shape(kMembershipTable[cls][field]);
    // Starting filled with NaN lets the loop skip NaN inputs, which then stay NaN in the output.
    RowMajorArray<T> result =
        RowMajorArray<T>::Constant(x.rows(), x.cols(), std::numeric_limits<T>::quiet_NaN());
    // Rows without columns would still be counted one by one, and an empty
    // array may have 2^60 of them.
    if (result.size() == 0) return result;
    for (Eigen::Index r = 0; r < x.rows(); ++r) {
        for (Eigen::Index c = 0; c < x.cols(); ++c) {
            const T v = x(r, c);
            if (!std::isnan(v)) result(r, c) = shape(v);
        }
    }
    return result;
}

template <typename T>
RowMajorArray<T> membership(MatrixView<T> x, std::uint64_t cls, std::uint64_t field) {
    return membership_impl<T>(x, cls, field);
}

template <typename T>
ColumnArray<T> membership_fn_line(VectorView<T> x, T x1, T x2, std::int64_t sign) {
    const LineRamp<T> ramp(x1, x2, sign);
    ColumnArray<T> result(x.size());
    // Needs no empty check, because the loop runs x.size() times and that is 0 for empty input.
    for (Eigen::Index i = 0; i < x.size(); ++i) result(i) = ramp(x(i));
    return result;
}

template <typename T>
RowMajorArray<T> membership_fn_line(MatrixView<T> x, T x1, T x2, std::int64_t sign) {
    const LineRamp<T> ramp(x1, x2, sign);
    RowMajorArray<T> result(x.rows(), x.cols());
    // Returns an empty array of the input shape.
    if (result.size() == 0) return result;  // no walk over empty rows
    for (Eigen::Index r = 0; r < x.rows(); ++r)
        for (Eigen::Index c = 0; c < x.cols(); ++c) result(r, c) = ramp(x(r, c));
    return result;
}

template RowMajorArray<float> membership_impl<float>(const MatrixView<float>&, std::uint64_t, std::uint64_t);
template RowMajorArray<double> membership_impl<double>(const MatrixView<double>&, std::uint64_t, std::uint64_t);
template RowMajorArray<float> membership<float>(MatrixView<float>, std::uint64_t, std::uint64_t);
template RowMajorArray<double> membership<double>(MatrixView<double>, std::uint64_t, std::uint64_t);
template ColumnArray<float> membership_fn_line<float>(VectorView<float>, float, float, std::int64_t);
template ColumnArray<double> membership_fn_line<double>(VectorView<double>, double, double, std::int64_t);
template RowMajorArray<float> membership_fn_line<float>(MatrixView<float>, float, float, std::int64_t);
template RowMajorArray<double> membership_fn_line<double>(MatrixView<double>, double, double, std::int64_t);

}  // namespace qorm::proc::algs::scatter_classifier
