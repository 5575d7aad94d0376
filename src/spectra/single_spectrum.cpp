#include "spectra/single_spectrum.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>

#include "spectra/checked_size.hpp"
#include "spectra/fft_rows.hpp"

namespace qorm::proc::algs::pol_spectra {

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;
using Samples = VectorView<cf>;

// Powers and magnitudes below this count as zero.
constexpr double kTiny = 1e-30;
constexpr double kTwoPow63 = 9223372036854775808.0;

struct WrapFactors {
    cd a;  // carries the last sample onto the first
    cd b;  // carries the first sample onto the last
};

double magnitude(cf x) { return static_cast<double>(std::hypot(x.real(), x.imag())); }

// One pair for both channels, averaged over them. A vanishing end sample
// would make the ratios meaningless, so the wrap is then left unscaled.
WrapFactors wrap_factors(Samples VH, Samples VV, std::int64_t M) {
    const cf h_first = VH(0), h_last = VH(M - 1), v_first = VV(0), v_last = VV(M - 1);
    for (const cf end : {h_last, h_first, v_last, v_first})
        if (magnitude(end) < kTiny) return {cd(1.0, 0.0), cd(1.0, 0.0)};
    const cd H0(h_first), HL(h_last), V0(v_first), VL(v_last);
    return {0.5 * (H0 / HL + V0 / VL), 0.5 * (HL / H0 + VL / V0)};
}

// round(M * r), ties to even; NaN, infinite and out-of-range products fail.
std::int64_t extension(std::int64_t M, double r) {
    const double rounded = std::nearbyint(static_cast<double>(M) * r);
    if (!(rounded >= 0.0 && rounded < kTwoPow63) || static_cast<std::int64_t>(rounded) > M)
        throw std::invalid_argument("round(M * r) must be between zero and M");
    return static_cast<std::int64_t>(rounded);
}

// head (a * x[s .. M-2]) + body (x) + tail (b * x[1 .. o-1]), with s = 0 for
// o = 0 and M - o otherwise: o = 0 gives the M shifts -(M-1) .. 0, o >= 1
// the 2o - 1 shifts -(o-1) .. o-1 of the body.
ColumnArray<cd> extend(Samples x, std::int64_t M, std::int64_t o, const WrapFactors& wrap) {
    const std::int64_t s = o == 0 ? 0 : M - o;
    const std::int64_t tail = o > 1 ? o - 1 : 0;
    ColumnArray<cd> ext(checked_sum(checked_sum(M - 1 - s, M), tail));
    std::int64_t n = 0;
    for (std::int64_t i = s; i <= M - 2; ++i) ext(n++) = wrap.a * cd(x(i));
    for (std::int64_t i = 0; i < M; ++i) ext(n++) = cd(x(i));
    for (std::int64_t i = 1; i < o; ++i) ext(n++) = wrap.b * cd(x(i));
    return ext;
}

// Terms in single precision, as the samples are; their sum in double.
double mean_power(Samples x, std::int64_t M) {
    double energy = 0.0;
    for (std::int64_t i = 0; i < M; ++i) {
        const cf v = x(i);
        const float term = v.real() * v.real() + v.imag() * v.imag();
        energy += static_cast<double>(term);
    }
    return energy / static_cast<double>(M);
}

struct BootstrapPlan {
    bool random;
    std::int64_t windows;  // G
};

BootstrapPlan bootstrap_plan(double B, std::int64_t distinct_windows) {
    if (B == 0.0 || B == std::numeric_limits<double>::infinity()) return {false, distinct_windows};
    if (!(B >= 1.0 && std::floor(B) == B && B < kTwoPow63))
        throw std::invalid_argument("nBootstraps must be a positive integer, zero, or positive infinity");
    return {true, static_cast<std::int64_t>(B)};
}

// Starts of the windows: every start once, in order, or independent uniform
// draws with replacement from a generator seeded for this call only.
class WindowStarts {
public:
    WindowStarts(bool random, std::int64_t distinct_windows) : draw_(0, distinct_windows - 1) {
        if (random) generator_.emplace(std::random_device{}());
    }

    std::int64_t start(std::int64_t b) { return generator_ ? draw_(*generator_) : b; }

private:
    std::optional<std::mt19937_64> generator_;
    std::uniform_int_distribution<std::int64_t> draw_;
};

double window_energy(const cd* window, std::int64_t M) {
    double energy = 0.0;
    for (std::int64_t j = 0; j < M; ++j) energy += window[j].real() * window[j].real() + window[j].imag() * window[j].imag();
    return energy;
}

// Scales a window to the energy of the whole sequence (a NaN energy stays NaN).
double window_gain(double mean_power, std::int64_t M, double energy) {
    return std::sqrt((mean_power * static_cast<double>(M)) / (energy < kTiny ? kTiny : energy));
}

// Tapered, rescaled window in single precision: the first `columns` samples,
// scaled from their single-precision values. Those are read from memory
// rounded beforehand: GCC 12's vectoriser folds an in-register
// double -> float -> double round trip away and would scale the unrounded
// samples.
void fill_window_row(cf* row, const cf* window, double gain, VectorView<double> w, std::int64_t columns) {
    for (std::int64_t j = 0; j < columns; ++j) {
        const double factor = gain * w(j);
        row[j] = cf(static_cast<float>(static_cast<double>(window[j].real()) * factor),
                    static_cast<float>(static_cast<double>(window[j].imag()) * factor));
    }
}

// Mean power and cross spectra of the transformed windows, divided by the
// normaliser D and put into fft-shifted order. Each bin sums its windows in
// order.
SingleSpectrumResult shifted_spectra(const RowMajorArray<cf>& SH, const RowMajorArray<cf>& SV, double D) {
    const std::int64_t G = SH.rows();
    const std::int64_t NFT = SH.cols();
    ColumnArray<double> power_h = ColumnArray<double>::Zero(NFT);
    ColumnArray<double> power_v = ColumnArray<double>::Zero(NFT);
    ColumnArray<double> cross_re = ColumnArray<double>::Zero(NFT);
    ColumnArray<double> cross_im = ColumnArray<double>::Zero(NFT);
    for (std::int64_t b = 0; b < G; ++b) {
        for (std::int64_t k = 0; k < NFT; ++k) {
            const double hr = SH(b, k).real(), hi = SH(b, k).imag();
            const double vr = SV(b, k).real(), vi = SV(b, k).imag();
            power_h(k) += hr * hr + hi * hi;
            power_v(k) += vr * vr + vi * vi;
            cross_re(k) += hr * vr + hi * vi;
            cross_im(k) += hi * vr - hr * vi;
        }
    }
    SingleSpectrumResult result{ColumnArray<double>(NFT), ColumnArray<double>(NFT), ColumnArray<cd>(NFT)};
    for (std::int64_t k = 0; k < NFT; ++k) {
        const std::int64_t s = (k + NFT / 2) % NFT;
        result.sHH(s) = power_h(k) / D;
        result.sVV(s) = power_v(k) / D;
        result.sHV(s) = cd(cross_re(k) / D, cross_im(k) / D);
    }
    return result;
}

}  // namespace

double taper_energy(VectorView<double> w, std::int64_t M) {
    double energy = 0.0;
    for (std::int64_t j = 0; j < M; ++j) energy += w(j) * w(j);
    return energy;
}

SingleSpectrumResult computeSingleSpectrum(Samples VH, Samples VV, VectorView<double> w, std::int64_t M,
                                           std::int64_t NFT, double B, double r) {
    if (M < 1) throw std::invalid_argument("M must be positive");
    if (NFT < 1) throw std::invalid_argument("NFT must be positive");
    if (VH.size() != M || VV.size() != M || w.size() != M)
        throw std::invalid_argument("VH, VV, and w must have length M");

    const WrapFactors wrap = wrap_factors(VH, VV, M);
    const std::int64_t o = extension(M, r);
    const ColumnArray<cd> extH = extend(VH, M, o, wrap);
    const ColumnArray<cd> extV = extend(VV, M, o, wrap);
    const ColumnArray<cf> extH32 = extH.cast<cf>();
    const ColumnArray<cf> extV32 = extV.cast<cf>();
    const std::int64_t distinct_windows = extH.size() - M + 1;
    const double PH = mean_power(VH, M);
    const double PV = mean_power(VV, M);

    const BootstrapPlan plan = bootstrap_plan(B, distinct_windows);
    const std::int64_t G = plan.windows;
    RowMajorArray<cf> SH = allocate_matrix<cf>(G, NFT);
    RowMajorArray<cf> SV = allocate_matrix<cf>(G, NFT);
    SH.setZero();
    SV.setZero();

    WindowStarts starts(plan.random, distinct_windows);
    const std::int64_t columns = NFT < M ? NFT : M;
    for (std::int64_t b = 0; b < G; ++b) {
        const std::int64_t I = starts.start(b);
        const cd* windowH = extH.data() + I;
        const cd* windowV = extV.data() + I;
        const double gH = window_gain(PH, M, window_energy(windowH, M));
        const double gV = window_gain(PV, M, window_energy(windowV, M));
        fill_window_row(SH.data() + b * NFT, extH32.data() + I, gH, w, columns);
        fill_window_row(SV.data() + b * NFT, extV32.data() + I, gV, w, columns);
    }
    fftRowsForward(SH.data(), G, NFT);
    fftRowsForward(SV.data(), G, NFT);

    const double U = taper_energy(w, M) / static_cast<double>(M);
    const double D = U * static_cast<double>(M) * static_cast<double>(G);
    return shifted_spectra(SH, SV, D);
}

}  // namespace qorm::proc::algs::pol_spectra
