/*
 * Runs the single-gate spectrum over every range gate (row) of two IQ matrices in parallel and
 * gathers the results into three NK-row matrices. Each task writes only its own row i, so no
 * output row is shared between tasks.
 */
#include "spectra/multiple_spectra.hpp"

#include <stdexcept>

#include "common/worker_pool.hpp"
#include "spectra/checked_size.hpp"
#include "spectra/single_spectrum.hpp"

namespace qorm::proc::algs::pol_spectra {

namespace {

VectorView<std::complex<float>> gate(const IqMatrix& iq, std::int64_t i) {
    // Row i starts i * outerStride elements into the data and steps by innerStride, so strided
    // inputs are read in place.
    return vector_view(iq.data() + i * iq.outerStride(), iq.cols(), iq.innerStride());
}

}  // namespace

MultipleSpectraResult computeMultipleSpectra(IqMatrix VH, IqMatrix VV, VectorView<double> w, std::int64_t NK,
                                             std::int64_t M, std::int64_t NFT, double B, double r) {
    if (VH.rows() != NK || VV.rows() != NK || VH.cols() != M || VV.cols() != M)
        throw std::invalid_argument("VH and VV must have shape (NK, M)");
    if (w.size() != M) throw std::invalid_argument("w must have length M");

    // With no range gates the bin count is never checked; a negative one then
    // leaves the results without columns.
    const std::int64_t columns = NK == 0 && NFT < 0 ? 0 : NFT;
    // allocate_matrix throws std::bad_alloc when NK x columns cannot be sized.
    MultipleSpectraResult result{allocate_matrix<double>(NK, columns), allocate_matrix<double>(NK, columns),
                                 allocate_matrix<std::complex<double>>(NK, columns)};

    utils::WorkerPool pool(utils::default_thread_count());
    pool.pfor(0, NK, [&](std::int64_t i) {
        const SingleSpectrumResult single = computeSingleSpectrum(gate(VH, i), gate(VV, i), w, M, NFT, B, r);
        result.sHH.row(i) = single.sHH.transpose();
        result.sVV.row(i) = single.sVV.transpose();
        result.sHV.row(i) = single.sHV.transpose();
    });
    return result;
}

}  // namespace qorm::proc::algs::pol_spectra
