#include "spectra/fft_rows.hpp"

// The transforms run on the calling thread only; without this pocketfft
// would keep a process-wide thread pool around.
#define POCKETFFT_NO_MULTITHREADING
#include <pocketfft/pocketfft.hpp>

namespace qorm::proc::algs::pol_spectra {

void fftRowsForward(std::complex<float>* matrix, std::int64_t rows, std::int64_t NFT) {
    if (rows == 0 || NFT == 0) return;
    const auto row_bytes = static_cast<std::ptrdiff_t>(NFT) * static_cast<std::ptrdiff_t>(sizeof(std::complex<float>));
    const pocketfft::shape_t shape{static_cast<std::size_t>(rows), static_cast<std::size_t>(NFT)};
    const pocketfft::stride_t strides{row_bytes, static_cast<std::ptrdiff_t>(sizeof(std::complex<float>))};
    pocketfft::c2c<float>(shape, strides, strides, {1}, pocketfft::FORWARD, matrix, matrix, 1.0f, 1);
}

}  // namespace qorm::proc::algs::pol_spectra
