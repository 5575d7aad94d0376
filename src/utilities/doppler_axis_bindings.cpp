/*
 * Exposes the Doppler velocity conversions to Python as the _dopplerAxis module. Three functions
 * are bound directly, while velocityAxis chooses a float or double axis from va's NumPy dtype and
 * returns it through to_numpy.
 */
#include <cstdint>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "classifier/velocity_axis.hpp"
#include "common/numpy_result.hpp"
#include "utilities/doppler_axis.hpp"

namespace py = pybind11;
using namespace qorm::bindings;
using namespace qorm::proc::algs::doppler_axis;
using qorm::proc::algs::scatter_classifier::velocity_axis;

namespace {

// The element type follows the dtype NumPy itself gives va (numpy.dtype(va)),
// so a NumPy float32 scalar yields a float32 axis.
py::object velocityAxis(std::int64_t NFT, const py::object& va, bool flipVel, std::int64_t leftUnfolds,
                        std::int64_t rightUnfolds) {
    const py::dtype dtype = py::dtype::from_args(va);
    // The two supported dtypes are told apart by comparing descriptor objects; any other dtype
    // raises TypeError.
    if (dtype.ptr() == py::dtype::of<float>().ptr())
        return to_numpy(velocity_axis<float>(NFT, va.cast<float>(), flipVel, leftUnfolds, rightUnfolds));
    if (dtype.ptr() == py::dtype::of<double>().ptr())
        return to_numpy(velocity_axis<double>(NFT, va.cast<double>(), flipVel, leftUnfolds, rightUnfolds));
    throw py::type_error("va must have dtype float32 or float64");
}

}  // namespace

// pybind11 converts the direct bindings' double and int64 arguments itself; velSpanToNumBins
// returns at least 1, including for a NaN count.
PYBIND11_MODULE(_dopplerAxis, m, py::multiple_interpreters::not_supported()) {
    m.def("velResolution", &vel_resolution, py::arg("nPulses"), py::arg("prf") = 4000.0,
          py::arg("wavelength") = 0.0308);
    m.def("velResolutionTonPulses", &vel_resolution_to_n_pulses, py::arg("delta_v"), py::arg("prf") = 4000.0,
          py::arg("wavelength") = 0.0308);
    m.def("velocityAxis", &velocityAxis, py::arg("NFT"), py::arg("va"), py::arg("flipVel"),
          py::arg("leftUnfolds") = 0, py::arg("rightUnfolds") = 0);
    m.def("velSpanToNumBins", &vel_span_to_num_bins, py::arg("delta_v"), py::arg("nFFT"), py::arg("prf") = 4000.0,
          py::arg("wavelength") = 0.0308);
}
