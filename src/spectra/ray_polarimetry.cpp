/*
 * Turns one ray's IQ matrices into per-bin power, ZDR and co-polar correlation. The taper sets the
 * bootstrap extension r, and computeMultipleSpectra gives the per-gate spectra. Groups of K
 * consecutive gates are averaged bin by bin, and each averaged cell is bias-corrected by a factor
 * derived from r and K. Every value except rho is then converted to dB.
 */
#include "spectra/ray_polarimetry.hpp"

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>

#include "spectra/checked_size.hpp"
#include "spectra/multiple_spectra.hpp"
#include "spectra/single_spectrum.hpp"

namespace qorm::proc::algs::pol_spectra {

namespace {

// Means below this are treated as zero; it also floors E so the rho correction never divides by
// zero.
constexpr double kTiny = 1e-30;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double taper_rms(VectorView<double> window, std::int64_t M) {
    return std::sqrt(taper_energy(window, M) / static_cast<double>(M));
}

// Bias of the bootstrapped ZDR and rho estimates, which depends on how far
// the sequences were extended (s = 1 - r) and on whether gates are averaged;
// returned as F = 1 / (K * Bf).
double bias_factor(double r, std::int64_t K) {
    const double s = 1.0 - r;
    const double Bf = K == 1 ? std::pow(s, -3.3) - (std::pow(s, 1.1) + std::pow(s, 1.1))
                             : std::pow(s, -4.5) - std::pow(s, -2.1);
    return 1.0 / (static_cast<double>(K) * Bf);
}

struct GateMean {
    double HH;
    double VV;
    std::complex<double> HV;
};

struct CellResult {
    double sHHdB;
    double sVVdB;
    double sZDRdB;
    double sRhoHVcorrected;
};

CellResult corrected_cell(GateMean mean, double F) {
    double zdr = kNaN;
    double rho = kNaN;
    // The negated test also sends a NaN VV down the NaN path. A zero geometric mean leaves rho NaN
    // while zdr stays finite.
    if (!(mean.VV < kTiny)) {
        zdr = mean.HH / mean.VV;
        const double q = std::sqrt(mean.VV * mean.HH);
        rho = q < kTiny ? kNaN : std::hypot(mean.HV.real(), mean.HV.imag()) / q;
    }
    // A NaN rho keeps E NaN, because NaN < kTiny is false, so both corrected values stay NaN.
    double E = std::pow(rho, 2.0);
    if (E < kTiny) E = kTiny;
    double zdrC = (1.0 - (1.0 - E) * F) * zdr;
    double rhoC = (1.0 - std::pow(1.0 - E, 2.0) / (E * 4.0) * F) * rho;
    double HH = mean.HH;
    double VV = mean.VV;
    // Negative powers and ZDR become NaN before log10, and a negative corrected rho is clamped to
    // 0. Example: an uncorrected ratio of 4 would read about 6.02 dB.
    if (HH < 0.0) HH = kNaN;
    if (VV < 0.0) VV = kNaN;
    if (zdrC < 0.0) zdrC = kNaN;
    if (rhoC < 0.0) rhoC = 0.0;
    return {std::log10(HH) * 10.0, std::log10(VV) * 10.0, std::log10(zdrC) * 10.0, rhoC};
}

}  // namespace

RayPolarimetryResult processRaySpectra(IqMatrix iqh, IqMatrix iqv, VectorView<double> window, double nBootstraps,
                                       std::int64_t K, std::int64_t NFT) {
    if (iqh.rows() != iqv.rows() || iqh.cols() != iqv.cols())
        throw std::invalid_argument("iqh and iqv must have equal shapes");
    if (K < 1) throw std::invalid_argument("K must be positive");
    const std::int64_t NK = iqh.rows();
    const std::int64_t M = iqh.cols();
    if (M <= 0 || window.size() != M) throw std::invalid_argument("window must have one value per IQ pulse");

    const double r = 0.5 - taper_rms(window, M) * 0.5;
    // Example: NK 10 with K 3 gives NR 3 from rows 0..8, and row 9 is dropped.
    const std::int64_t NR = NK / K;
    // An NFT of 0 or 1 falls back to one bin per pulse.
    const std::int64_t bins = NFT <= 1 ? M : NFT;
    const MultipleSpectraResult S = computeMultipleSpectra(iqh, iqv, window, NK, M, bins, nBootstraps, r);

    RayPolarimetryResult result{allocate_matrix<double>(NR, bins), allocate_matrix<double>(NR, bins),
                                allocate_matrix<double>(NR, bins), allocate_matrix<double>(NR, bins)};
    const double F = bias_factor(r, K);
    const double gates = static_cast<double>(K);
    for (std::int64_t j = 0; j < NR; ++j) {
        for (std::int64_t k = 0; k < bins; ++k) {
            double HH = 0.0, VV = 0.0, HVr = 0.0, HVi = 0.0;
            for (std::int64_t t = 0; t < K; ++t) {
                // Gates j*K .. j*K+K-1 feed output row j; the real and imaginary parts of the
                // cross term are summed separately before averaging.
                const std::int64_t row = j * K + t;
                HH += S.sHH(row, k);
                VV += S.sVV(row, k);
                HVr += S.sHV(row, k).real();
                HVi += S.sHV(row, k).imag();
            }
            const CellResult cell = corrected_cell({HH / gates, VV / gates, {HVr / gates, HVi / gates}}, F);
            result.sHHdB(j, k) = cell.sHHdB;
            result.sVVdB(j, k) = cell.sVVdB;
            result.sZDRdB(j, k) = cell.sZDRdB;
            result.sRhoHVcorrected(j, k) = cell.sRhoHVcorrected;
        }
    }
    return result;
}

}  // namespace qorm::proc::algs::pol_spectra
