/*
 * Computes one mean lag product per range gate of two IQ matrices, sharing the gates out over a
 * worker pool. compute_ray_m checks the shapes and turns the lag into a pair count plus one start
 * shift per matrix. Each pool task then walks one row through lag_product_sum and writes only its
 * own result entry.
 */
#include "moments/lag_correlation.hpp"

#include <stdexcept>

#include "common/worker_pool.hpp"

namespace qorm::proc::algs::lag_correlation {

namespace {

// Sum of a * conj(b) over `count` pairs, in double and in sample order. The
// products of widened floats are exact, so each addition rounds once.
std::complex<double> lag_product_sum(const std::complex<float>* a, std::int64_t a_step,
                                     const std::complex<float>* b, std::int64_t b_step, std::int64_t count) {
    // Real and imaginary parts of a * conj(b) accumulate separately: (ar + i ai)(br - i bi) = (ar
    // br + ai bi) + i (ai br - ar bi).
    double re = 0.0;
    double im = 0.0;
    for (std::int64_t j = 0; j < count; ++j, a += a_step, b += b_step) {
        const double ar = a->real(), ai = a->imag();
        const double br = b->real(), bi = b->imag();
        re += ar * br + ai * bi;
        im += ai * br - ar * bi;
    }
    return {re, im};
}

}  // namespace

void compute_ray_m(IqMatrix X1, IqMatrix X2, MutableVectorView<std::complex<double>> result, std::int64_t m) {
    if (X1.rows() != X2.rows() || X1.cols() != X2.cols()) throw std::invalid_argument("Two array shapes not equal.");
    if (result.size() != X1.rows())
        throw std::invalid_argument("result length must equal the number of input ranges");
    const std::int64_t n = X1.cols();
    if (n == 0) throw std::invalid_argument("IQ matrices must contain at least one time sample");

    // Pairs X1[i, j + lag1] with X2[i, j + lag2]; one of the two shifts is 0.
    std::int64_t count = 0;
    std::int64_t shift1 = 0;
    std::int64_t shift2 = 0;
    // For example, n = 4 and m = 1 give count 3, pairing X1 columns 1..3 with X2 columns 0..2; m =
    // -1 shifts X2 instead. When |m| >= n, count and both shifts stay 0, so every result is zero.
    if (m >= 0) {
        if (m < n) count = n - m;
        shift1 = count > 0 ? m : 0;
    } else {
        if (m > -n) count = n + m;
        shift2 = count > 0 ? -m : 0;
    }
    const double samples = static_cast<double>(n);

    utils::WorkerPool pool(utils::default_thread_count());
    pool.pfor(0, X1.rows(), [&](std::int64_t i) {
        const std::complex<double> sum =
            lag_product_sum(X1.data() + i * X1.outerStride() + shift1 * X1.innerStride(), X1.innerStride(),
                            X2.data() + i * X2.outerStride() + shift2 * X2.innerStride(), X2.innerStride(), count);
        // Because the divisor is n rather than count, at m = n - 1 the single product is divided
        // by n.
        result(i) = {sum.real() / samples, sum.imag() / samples};
    });
}

ColumnArray<std::complex<double>> compute_ray_m_array(IqMatrix X1, IqMatrix X2, std::int64_t m) {
    ColumnArray<std::complex<double>> result(X1.rows());
    compute_ray_m(X1, X2, result, m);
    return result;
}

}  // namespace qorm::proc::algs::lag_correlation
