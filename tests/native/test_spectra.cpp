/*
 * Tests the polarimetric spectra code: fftRowsForward against a direct unscaled DFT for several
 * lengths, the size helpers that throw std::bad_alloc on overflow or negative counts, and the
 * order of argument checks in the single-spectrum, multiple-spectra and ray functions. Other tests
 * check that strided and reversed input views give the same results, that rows of
 * computeMultipleSpectra match single spectra, and that an all-zero taper yields NaN.
 */
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "expect_error.hpp"

#include "spectra/checked_size.hpp"
#include "spectra/fft_rows.hpp"
#include "spectra/multiple_spectra.hpp"
#include "spectra/ray_polarimetry.hpp"
#include "spectra/single_spectrum.hpp"

namespace spectra = qorm::proc::algs::pol_spectra;
using cf = std::complex<float>;
using cd = std::complex<double>;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gives a fixed signal for each seed; the quadratic term in the cosine means the signal is not a
// single tone.
std::vector<cf> samples(std::int64_t n, int seed) {
    std::vector<cf> x(static_cast<std::size_t>(n));
    for (std::int64_t j = 0; j < n; ++j)
        x[j] = cf(float(std::sin(0.7 * j + seed)), float(std::cos(1.3 * j * j + 2 * seed)));
    return x;
}

class FftRows : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(FftRows, MatchesUnscaledForwardDft) {
    const std::int64_t nft = GetParam();
    const std::int64_t rows = 3;
    std::vector<cf> matrix = samples(rows * nft, 1);
    const std::vector<cf> input = matrix;
    spectra::fftRowsForward(matrix.data(), rows, nft);
    for (std::int64_t r = 0; r < rows; ++r) {
        double norm = 0.0;
        for (std::int64_t j = 0; j < nft; ++j) norm += std::norm(cd(input[r * nft + j]));
        for (std::int64_t k = 0; k < nft; ++k) {
            cd expected = 0.0;
            for (std::int64_t j = 0; j < nft; ++j)
                expected += cd(input[r * nft + j]) * std::polar(1.0, -2.0 * kPi * double(j * k % nft) / double(nft));
            // single-precision rounding, growing with log2(NFT), relative to the row's norm
            EXPECT_LT(std::abs(cd(matrix[r * nft + k]) - expected), 1e-5 * std::sqrt(norm * nft)) << r << " " << k;
        }
    }
}

// The lengths cover one point, powers of two, the composite 60 and the prime 97.
INSTANTIATE_TEST_SUITE_P(Lengths, FftRows, ::testing::Values(1, 2, 5, 16, 60, 97));

// With either dimension zero, the call must not touch the null pointer.
TEST(FftRows, EmptyMatrixIsLeftAlone) {
    spectra::fftRowsForward(nullptr, 0, 8);
    spectra::fftRowsForward(nullptr, 4, 0);
}

TEST(CheckedSize, OverflowAndNegativeCountsAreBadAlloc) {
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    // 2^20 * 2^20 = 2^40 fits; big / 2 + 1 doubled exceeds the int64 maximum. A negative factor is
    // refused even when the product would be zero.
    EXPECT_EQ(spectra::checked_product(1 << 20, 1 << 20), std::int64_t(1) << 40);
    EXPECT_THROW(spectra::checked_product(big / 2 + 1, 2), std::bad_alloc);
    EXPECT_THROW(spectra::checked_product(-1, 0), std::bad_alloc);
    EXPECT_THROW(spectra::checked_sum(big, 1), std::bad_alloc);
    EXPECT_THROW(spectra::allocate_matrix<double>(std::int64_t(1) << 62, 4), std::bad_alloc);
}

struct SingleInputs {
    std::vector<cf> h = samples(8, 2);
    std::vector<cf> v = samples(8, 3);
    std::vector<double> w = std::vector<double>(8, 0.5);

    // The views are always 8 long, so any M other than 8 fails the length check.
    spectra::SingleSpectrumResult run(std::int64_t M, std::int64_t NFT, double B, double r) const {
        return spectra::computeSingleSpectrum(qorm::vector_view(h.data(), 8, 1), qorm::vector_view(v.data(), 8, 1),
                                              qorm::vector_view(w.data(), 8, 1), M, NFT, B, r);
    }
};

TEST(SingleSpectrum, ChecksInOrder) {
    const SingleInputs in;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each call fixes the previous fault, so the order is M, NFT, the length, r, and then
    // nBootstraps (B). An r of 1e300 puts round(M * r) above M, and a NaN B is rejected too.
    expect_error<std::invalid_argument>([&] { in.run(0, 0, nan, nan); }, "M must be positive");
    expect_error<std::invalid_argument>([&] { in.run(7, 0, nan, nan); }, "NFT must be positive");
    expect_error<std::invalid_argument>([&] { in.run(7, 4, nan, nan); }, "VH, VV, and w must have length M");
    expect_error<std::invalid_argument>([&] { in.run(8, 4, nan, nan); }, "round(M * r) must be between zero and M");
    expect_error<std::invalid_argument>([&] { in.run(8, 4, nan, 1e300); }, "round(M * r) must be between zero and M");
    expect_error<std::invalid_argument>([&] { in.run(8, 4, nan, 0.5); }, "nBootstraps must be a positive integer, zero, or positive infinity");
}

TEST(SingleSpectrum, ReadsReversedStridedViewsInPlace) {
    const SingleInputs in;
    std::vector<cf> interleaved(16);
    for (int j = 0; j < 8; ++j) interleaved[2 * (7 - j)] = in.h[j];
    // Starting at slot 14 with stride -2, element j reads slot 2 * (7 - j), which holds h[j], so
    // the view equals h.
    const auto reversed = qorm::vector_view(interleaved.data() + 14, 8, -2);
    const auto direct = in.run(8, 8, 0.0, 0.25);
    const auto strided = spectra::computeSingleSpectrum(reversed, qorm::vector_view(in.v.data(), 8, 1),
                                                        qorm::vector_view(in.w.data(), 8, 1), 8, 8, 0.0, 0.25);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(direct.sHH(k), strided.sHH(k));
        EXPECT_EQ(direct.sHV(k), strided.sHV(k));
    }
}

TEST(MultipleSpectra, RowsMatchSingleSpectraAndRowErrorsPropagate) {
    const std::vector<cf> iq = samples(5 * 8, 4);
    const std::vector<double> w(8, 1.0);
    const auto matrix = qorm::matrix_view(iq.data(), 5, 8, 8, 1);
    const auto taper = qorm::vector_view(w.data(), 8, 1);
    // Five rows with M 8 and NFT 6; each row must equal the single spectrum of that row exactly.
    const auto all = spectra::computeMultipleSpectra(matrix, matrix, taper, 5, 8, 6, 0.0, 0.4);
    for (std::int64_t i = 0; i < 5; ++i) {
        const auto row = qorm::vector_view(iq.data() + i * 8, 8, 1);
        const auto single = spectra::computeSingleSpectrum(row, row, taper, 8, 6, 0.0, 0.4);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(all.sVV(i, k), single.sVV(k));
    }
    expect_error<std::invalid_argument>([&] { spectra::computeMultipleSpectra(matrix, matrix, taper, 5, 8, 6, 1.5, 0.4); },
                   "nBootstraps must be a positive integer, zero, or positive infinity");
    // A negative NFT is reported as std::bad_alloc rather than as an argument error.
    EXPECT_THROW(spectra::computeMultipleSpectra(matrix, matrix, taper, 5, 8, -6, 0.0, 0.4), std::bad_alloc);
}

TEST(RayPolarimetry, ChecksInOrder) {
    const std::vector<cf> iq = samples(4 * 8, 5);
    const std::vector<double> w(8, 1.0);
    const auto h = qorm::matrix_view(iq.data(), 4, 8, 8, 1);
    const auto narrow = qorm::matrix_view(iq.data(), 4, 7, 8, 1);
    const auto taper = qorm::vector_view(w.data(), 8, 1);
    const auto short_taper = qorm::vector_view(w.data(), 7, 1);
    // The fourth argument is nBootstraps; 0.5 is invalid, yet the shape, K and window faults are
    // reported before it.
    expect_error<std::invalid_argument>([&] { spectra::processRaySpectra(h, narrow, short_taper, 0.5, 0, 1); },
                   "iqh and iqv must have equal shapes");
    expect_error<std::invalid_argument>([&] { spectra::processRaySpectra(h, h, short_taper, 0.5, 0, 1); }, "K must be positive");
    expect_error<std::invalid_argument>([&] { spectra::processRaySpectra(h, h, short_taper, 0.5, 1, 1); },
                   "window must have one value per IQ pulse");
    expect_error<std::invalid_argument>([&] { spectra::processRaySpectra(h, h, taper, 0.5, 1, 1); },
                   "nBootstraps must be a positive integer, zero, or positive infinity");
}

TEST(RayPolarimetry, AllZeroTaperGivesNaN) {
    const std::vector<cf> iq = samples(2 * 8, 6);
    const std::vector<double> w(8, 0.0);
    const auto h = qorm::matrix_view(iq.data(), 2, 8, 8, 1);
    // A taper of all zeros must yield NaN in every output element rather than an error.
    const auto result = spectra::processRaySpectra(h, h, qorm::vector_view(w.data(), 8, 1), 0.0, 1, 1);
    EXPECT_TRUE(result.sHHdB.isNaN().all());
    EXPECT_TRUE(result.sZDRdB.isNaN().all());
    EXPECT_TRUE(result.sRhoHVcorrected.isNaN().all());
}

}  // namespace
