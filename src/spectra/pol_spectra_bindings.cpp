/*
 * Python bindings for the polarimetric spectra. Each function checks dtypes and C contiguity,
 * views the NumPy buffers, releases the GIL for the computation and converts the returned arrays
 * with to_numpy. _computeSingleSpectrum works on one gate, _computeMultipleSpectra on an (NK, M)
 * pair, and processRay_S on a whole ray with gate averaging and bias correction.
 */
#include <complex>
#include <cstdint>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/array_checks.hpp"
#include "common/numpy_result.hpp"
#include "common/numpy_views.hpp"
#include "spectra/multiple_spectra.hpp"
#include "spectra/ray_polarimetry.hpp"
#include "spectra/single_spectrum.hpp"

namespace py = pybind11;
using namespace qorm::bindings;
namespace spectra = qorm::proc::algs::pol_spectra;

namespace {

using Complex64 = std::complex<float>;

// Suffixes appended to the argument name to form the dtype error message.
constexpr const char* kComplex64 = " must have dtype complex64";
constexpr const char* kFloat64 = " must have dtype float64";

py::tuple computeSingleSpectrum(py::array VH, py::array VV, py::array w, std::int64_t M, std::int64_t NFT, double B,
                                double r) {
    VH = require_c_contiguous_array<Complex64, 1>(std::move(VH), "VH", kComplex64);
    VV = require_c_contiguous_array<Complex64, 1>(std::move(VV), "VV", kComplex64);
    w = require_c_contiguous_array<double, 1>(std::move(w), "w", kFloat64);
    const auto h = as_vector_view<Complex64>(VH, "VH");
    const auto v = as_vector_view<Complex64>(VV, "VV");
    const auto taper = as_vector_view<double>(w, "w");
    spectra::SingleSpectrumResult result;
    {
        py::gil_scoped_release release;
        // Length and parameter checks happen in the core. An exception leaves this block, the
        // guard's destructor restores the GIL, and pybind11 translates the exception for Python.
        result = spectra::computeSingleSpectrum(h, v, taper, M, NFT, B, r);
    }
    return py::make_tuple(to_numpy(std::move(result.sHH)), to_numpy(std::move(result.sVV)),
                          to_numpy(std::move(result.sHV)));
}

// The three arrays of the matrix functions, checked in parameter order and
// viewed in place; the caller's handles keep them (or their aligned copies)
// alive.
struct MatrixArguments {
    qorm::IqMatrix h;
    qorm::IqMatrix v;
    qorm::VectorView<double> taper;
};

// The arrays are taken by reference and checked in parameter order, so the first bad argument is
// the one named in the error.
MatrixArguments check_matrix_arguments(py::array& h, py::array& v, py::array& taper,
                                       const char* h_name, const char* v_name, const char* taper_name) {
    require_c_contiguous_array<Complex64, 2>(h, h_name, kComplex64);
    require_c_contiguous_array<Complex64, 2>(v, v_name, kComplex64);
    require_c_contiguous_array<double, 1>(taper, taper_name, kFloat64);
    return {as_eigen_view<Complex64>(h, h_name), as_eigen_view<Complex64>(v, v_name),
            as_vector_view<double>(taper, taper_name)};
}

py::tuple computeMultipleSpectra(py::array VH, py::array VV, py::array w, std::int64_t NK,
                                 std::int64_t M, std::int64_t NFT, double B, double r) {
    const MatrixArguments in = check_matrix_arguments(VH, VV, w, "VH", "VV", "w");
    spectra::MultipleSpectraResult result;
    {
        py::gil_scoped_release release;
        result = spectra::computeMultipleSpectra(in.h, in.v, in.taper, NK, M, NFT, B, r);
    }
    // Without range gates no row checked NFT; the result shape is then NumPy's
    // to accept or refuse, with its own error for a negative bin count.
    if (NFT < 0) new_c_array<double>({NK, NFT});
    return py::make_tuple(to_numpy(std::move(result.sHH)), to_numpy(std::move(result.sVV)),
                          to_numpy(std::move(result.sHV)));
}

py::tuple processRay_S(py::array iqh, py::array iqv, py::array window, double nBootstraps,
                       std::int64_t K, std::int64_t NFT) {
    // Shapes are compared in processRaySpectra, not here.
    const MatrixArguments in = check_matrix_arguments(iqh, iqv, window, "iqh", "iqv", "window");
    spectra::RayPolarimetryResult result;
    {
        py::gil_scoped_release release;
        result = spectra::processRaySpectra(in.h, in.v, in.taper, nBootstraps, K, NFT);
    }
    return py::make_tuple(to_numpy(std::move(result.sHHdB)), to_numpy(std::move(result.sVVdB)),
                          to_numpy(std::move(result.sZDRdB)), to_numpy(std::move(result.sRhoHVcorrected)));
}

}  // namespace

PYBIND11_MODULE(_polSpectra, m, py::multiple_interpreters::not_supported()) {
    m.def("_computeSingleSpectrum", &computeSingleSpectrum, py::arg("VH"), py::arg("VV"), py::arg("w"), py::arg("M"),
          py::arg("NFT"), py::arg("B"), py::arg("r"));
    m.def("_computeMultipleSpectra", &computeMultipleSpectra, py::arg("VH"), py::arg("VV"), py::arg("w"),
          py::arg("NK"), py::arg("M"), py::arg("NFT"), py::arg("B"), py::arg("r"));
    // With the defaults K 1 and NFT 1, each gate becomes its own output row and the bin count
    // equals the pulse count.
    m.def("processRay_S", &processRay_S, py::arg("iqh"), py::arg("iqv"), py::arg("window"), py::arg("nBootstraps"),
          py::arg("K") = 1, py::arg("NFT") = 1);
}
