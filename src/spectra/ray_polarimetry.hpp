// Spectral power, differential reflectivity and co-polar correlation of one
// ray, averaged over consecutive range gates and corrected for the bias of
// the bootstrap estimate.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::pol_spectra {

// NK / K rows (the last NK mod K gates are dropped) x NFT' bins, fft-shifted.
struct RayPolarimetryResult {
    RowMajorArray<double> sHHdB;
    RowMajorArray<double> sVVdB;
    RowMajorArray<double> sZDRdB;
    RowMajorArray<double> sRhoHVcorrected;  // linear
};

// The bootstrap extension is 0.5 - 0.5 * rms(window) of the pulse count;
// NFT' is the pulse count when NFT <= 1, else NFT.
RayPolarimetryResult processRaySpectra(IqMatrix iqh, IqMatrix iqv, VectorView<double> window, double nBootstraps,
                                       std::int64_t K, std::int64_t NFT);

}  // namespace qorm::proc::algs::pol_spectra
