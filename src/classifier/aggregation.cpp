/*
 * Scores each spectral bin for two scatterer classes and filters the H power spectrum by the
 * class-0 score. The input shapes are checked first. Then eight membership arrays, two classes by
 * four fields, are built with membership_impl before any bin is visited. A single pass over the
 * bins combines each class's four memberships with its weight row and limits the sum to [0, 1].
 * From the two scores it derives the class-0 share, and it weights PSDH by the class-0 score in
 * linear units before converting back to dB. calc_aggregation only forwards to
 * calc_aggregation_impl, and both are instantiated for float and double.
 */
#include "classifier/aggregation.hpp"

#include <array>
#include <cmath>
#include <stdexcept>

#include "classifier/membership.hpp"

namespace qorm::proc::algs::scatter_classifier {

namespace {

constexpr std::size_t kFields = 4;

// Field weights of each class; each row sums to 1.
template <typename T>
constexpr T kClassWeights[2][kFields] = {
    {T(0.25), T(0.25), T(0.25), T(0.25)},
    {T(0.1), T(0.25), T(0.4), T(0.25)},
};

// Into [0, 1], with every value not above 0 becoming +0; NaN passes.
template <typename T>
T limit_score(T score) {
    // Without this return, NaN would become 1: NaN < 1 is false, so the next line would pick T(1),
    // and 1 > 0 keeps it.
    if (std::isnan(score)) return score;
    score = score < T(1) ? score : T(1);
    // -0.0 > 0 is false, so negative zero comes out as +0.
    return score > T(0) ? score : T(0);
}

template <typename T>
using ClassMemberships = std::array<RowMajorArray<T>, kFields>;

// Sum for bin (r, c), added in a fixed order (fields 0 and 1, then 2, then 3), so float results do
// not depend on reordering. Example for class 1 with memberships 1, 1, 0, 0: 0.1 + 0.25 = 0.35. A
// NaN membership makes the score NaN, and limit_score lets it through.
template <typename T>
T class_score(const ClassMemberships<T>& memberships, std::size_t cls, Eigen::Index r, Eigen::Index c) {
    const T (&w)[kFields] = kClassWeights<T>[cls];
    T sum = w[0] * memberships[0](r, c) + w[1] * memberships[1](r, c);
    sum = sum + w[2] * memberships[2](r, c);
    sum = sum + w[3] * memberships[3](r, c);
    return limit_score(sum);
}

// Compares every input with the first one, rows first and then columns; inputs[0] always matches
// itself.
template <typename T>
bool same_shape(const std::array<const MatrixView<T>*, 5>& inputs) {
    for (const auto* input : inputs)
        if (input->rows() != inputs[0]->rows()) return false;
    for (const auto* input : inputs)
        if (input->cols() != inputs[0]->cols()) return false;
    return true;
}

}  // namespace

template <typename T>
AggregationResult<T> calc_aggregation_impl(MatrixView<T> sZDR, MatrixView<T> sRHOHV, MatrixView<T> sZDRv,
                                           MatrixView<T> sRHOHVv, MatrixView<T> PSDH, T filterStrength) {
    // Runs before any membership is computed, so a mismatch costs no work and leaves no partial
    // result.
    if (!same_shape<T>({&sZDR, &sRHOHV, &sZDRv, &sRHOHVv, &PSDH}))
        throw std::invalid_argument("all input arrays must have the same shape");
    const std::array<const MatrixView<T>*, kFields> fields = {&sZDR, &sRHOHV, &sZDRv, &sRHOHVv};
    // m[cls][f] holds the full-size membership of field f in class cls; all eight exist before the
    // bin loop reads them.
    std::array<ClassMemberships<T>, 2> m;
    for (std::size_t cls = 0; cls < 2; ++cls)
        for (std::size_t f = 0; f < kFields; ++f) m[cls][f] = membership_impl<T>(*fields[f], cls, f);

    const Eigen::Index rows = sZDR.rows();
    const Eigen::Index cols = sZDR.cols();
    AggregationResult<T> result{RowMajorArray<T>(rows, cols), RowMajorArray<T>(rows, cols),
                                RowMajorArray<T>(rows, cols)};
    // Returns three empty arrays of the input shape.
    if (result.class0_score.size() == 0) return result;  // no walk over empty rows
    for (Eigen::Index r = 0; r < rows; ++r) {
        for (Eigen::Index c = 0; c < cols; ++c) {
            const T s0 = class_score(m[0], 0, r, c);
            const T s1 = class_score(m[1], 1, r, c);
            result.class0_score(r, c) = s0;
            // Example: s0 = 0.6 and s1 = 0.2 give 0.75. When both scores are 0 the division is 0/0
            // and the ratio is NaN.
            result.class_ratio(r, c) = s0 / (s0 + s1);
            // Equal to PSDH + 10 * filterStrength * log10(s0) in dB. Example: PSDH = 20 dB, s0 =
            // 0.5 and strength 8 give 100 * 0.00390625 = 0.390625, which is -4.08 dB. With s0 = 0
            // and a positive strength, linear is 0 and the result is -infinity.
            const T linear = std::pow(T(10), PSDH(r, c) / T(10)) * std::pow(s0, filterStrength);
            result.filtered_psd_db(r, c) = T(10) * std::log10(linear);
        }
    }
    return result;
}

template <typename T>
AggregationResult<T> calc_aggregation(MatrixView<T> sZDR, MatrixView<T> sRHOHV, MatrixView<T> sZDRv,
                                      MatrixView<T> sRHOHVv, MatrixView<T> PSDH, T filterStrength) {
    return calc_aggregation_impl<T>(sZDR, sRHOHV, sZDRv, sRHOHVv, PSDH, filterStrength);
}

// Explicit instantiations, so only float and double versions exist for callers that link against
// this file.
template AggregationResult<float> calc_aggregation_impl<float>(MatrixView<float>, MatrixView<float>,
                                                               MatrixView<float>, MatrixView<float>,
                                                               MatrixView<float>, float);
template AggregationResult<double> calc_aggregation_impl<double>(MatrixView<double>, MatrixView<double>,
                                                                 MatrixView<double>, MatrixView<double>,
                                                                 MatrixView<double>, double);
template AggregationResult<float> calc_aggregation<float>(MatrixView<float>, MatrixView<float>, MatrixView<float>,
                                                          MatrixView<float>, MatrixView<float>, float);
template AggregationResult<double> calc_aggregation<double>(MatrixView<double>, MatrixView<double>,
                                                            MatrixView<double>, MatrixView<double>,
                                                            MatrixView<double>, double);

}  // namespace qorm::proc::algs::scatter_classifier
