// Bootstrapped H, V and cross spectra of the IQ samples of one range gate.
#pragma once

#include <complex>
#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::pol_spectra {

// Three spectra of NFT bins in fft-shifted order: index s holds FFT bin
// (s - NFT / 2) mod NFT, so zero Doppler sits at index NFT / 2.
struct SingleSpectrumResult {
    ColumnArray<double> sHH;
    ColumnArray<double> sVV;
    ColumnArray<std::complex<double>> sHV;  // mean of FFT(H window) * conj(FFT(V window))
};

// Sum of w[j]^2 over the M taper samples, in sample order.
double taper_energy(VectorView<double> w, std::int64_t M);

// Both sequences are extended past their ends by round(M * r) - 1 samples of
// a phase- and amplitude-matched copy of themselves; windows of M samples
// are cut from the extensions (every window once, in order, when B is 0 or
// +infinity; otherwise B windows drawn uniformly with replacement), rescaled
// to the energy of the whole sequence, tapered with w, zero-padded or cut
// to NFT samples and transformed. Power and cross spectra are averaged over
// the windows and normalised by the taper energy.
//
// Throws std::invalid_argument for bad M, NFT, lengths, r or B, and
// std::bad_alloc when the windows (B x NFT samples) cannot be stored.
SingleSpectrumResult computeSingleSpectrum(VectorView<std::complex<float>> VH, VectorView<std::complex<float>> VV,
                                           VectorView<double> w, std::int64_t M, std::int64_t NFT, double B,
                                           double r);

}  // namespace qorm::proc::algs::pol_spectra
