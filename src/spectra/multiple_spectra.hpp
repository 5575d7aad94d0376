// Bootstrapped spectra of every range gate of a pair of IQ matrices.
#pragma once

#include <complex>
#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::pol_spectra {

// NK x NFT each; row i is the single spectrum of range gate i.
struct MultipleSpectraResult {
    RowMajorArray<double> sHH;
    RowMajorArray<double> sVV;
    RowMajorArray<std::complex<double>> sHV;
};

// computeSingleSpectrum for every row of VH and VV, range gates in parallel
// on a pool of this call's own. NFT, B and r are checked by the rows, so
// with no rows they are not checked at all.
MultipleSpectraResult computeMultipleSpectra(IqMatrix VH, IqMatrix VV, VectorView<double> w, std::int64_t NK,
                                             std::int64_t M, std::int64_t NFT, double B, double r);

}  // namespace qorm::proc::algs::pol_spectra
