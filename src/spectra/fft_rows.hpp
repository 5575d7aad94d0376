// Forward FFT of every row of a row-major matrix of single-precision samples.
#pragma once

#include <complex>
#include <cstdint>

namespace qorm::proc::algs::pol_spectra {

// In place, row x becomes X[k] = sum_j x[j] * exp(-2 pi i j k / NFT), in
// single precision and unscaled. Runs on the calling thread with a plan of
// its own, so concurrent calls share nothing.
void fftRowsForward(std::complex<float>* matrix, std::int64_t rows, std::int64_t NFT);

}  // namespace qorm::proc::algs::pol_spectra
