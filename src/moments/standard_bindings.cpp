/*
 * Python entry point _processRays: it checks and views the NumPy inputs, allocates the three
 * complex128 outputs, and runs process_rays on them with the GIL released. RH is returned as one
 * (nLags, nRays, nRanges) array whose per-lag slabs go to the core as separate matrix views; RV
 * and RX are (nRays, nRanges).
 */
#include <complex>
#include <cstdint>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/array_checks.hpp"
#include "common/numpy_result.hpp"
#include "common/numpy_views.hpp"
#include "moments/process_rays.hpp"

namespace py = pybind11;
using namespace qorm::bindings;
using qorm::proc::moments::standard::LagProductView;

namespace {

using Complex64 = std::complex<float>;
using Complex128 = std::complex<double>;

// None means lags 0 and 1; any other non-array object goes through NumPy's
// own conversion, whose errors are raised unchanged.
py::array lags_or_default(const py::object& lags) {
    py::array arr;
    if (lags.is_none()) {
        py::array_t<std::int32_t> defaults(2);
        defaults.mutable_at(0) = 0;
        defaults.mutable_at(1) = 1;
        arr = std::move(defaults);
    } else if (py::isinstance<py::array>(lags)) {
        arr = py::reinterpret_borrow<py::array>(lags);
    } else {
        auto& api = py::detail::npy_api::get();
        PyObject* converted =
            api.PyArray_FromAny_(lags.ptr(), nullptr, 0, 0, py::detail::npy_api::NPY_ARRAY_ENSUREARRAY_, nullptr);
        // A null result means NumPy has already set the Python error, which error_already_set
        // carries out unchanged.
        if (converted == nullptr) throw py::error_already_set();
        arr = py::reinterpret_steal<py::array>(converted);
    }
    // Whatever its source, the array must end up one-dimensional int32 and C-ordered before its
    // data is viewed.
    arr = require_array<std::int32_t, 1>(std::move(arr), "lags", " must have dtype int32");
    require_c_order(arr, "lags");
    return arr;
}

py::tuple processRays(py::array iqh, py::array iqv, py::array pulseBoundaries, const py::object& lags) {
    // Only dtype and contiguity are checked here; whether iqh and iqv agree in shape is left to
    // process_rays.
    iqh = require_c_contiguous_array<Complex64, 2>(std::move(iqh), "iqh", " must have dtype complex64");
    iqv = require_c_contiguous_array<Complex64, 2>(std::move(iqv), "iqv", " must have dtype complex64");
    pulseBoundaries = require_c_contiguous_array<std::int64_t, 2>(std::move(pulseBoundaries), "pulseBoundaries",
                                                                  " must have dtype int64");
    py::array lag_array = lags_or_default(lags);

    const py::ssize_t nLags = lag_array.shape(0);
    const py::ssize_t nRays = pulseBoundaries.shape(0);
    const py::ssize_t nRanges = iqh.shape(0);
    // The output shapes come from the inputs, so the core's shape checks on RH, RV and RX pass by
    // construction; nLags also sets the number of RH views that the core compares against the lag
    // count.
    auto RH = new_c_array<Complex128>({nLags, nRays, nRanges});
    auto RV = new_c_array<Complex128>({nRays, nRanges});
    auto RX = new_c_array<Complex128>({nRays, nRanges});

    const auto H = as_eigen_view<Complex64>(iqh, "iqh");
    const auto V = as_eigen_view<Complex64>(iqv, "iqv");
    const auto boundaries = as_eigen_view<std::int64_t>(pulseBoundaries, "pulseBoundaries");
    const auto lag_view = as_vector_view<std::int32_t>(lag_array, "lags");
    auto rv = as_mutable_eigen_view<Complex128>(RV, "RV");
    auto rx = as_mutable_eigen_view<Complex128>(RX, "RX");
    std::vector<LagProductView> rh;
    rh.reserve(static_cast<std::size_t>(nLags));
    Complex128* block = RH.mutable_data();
    for (py::ssize_t k = 0; k < nLags; ++k)
        rh.push_back(qorm::mutable_matrix_view(block + k * nRays * nRanges, nRays, nRanges, nRanges, 1));
    {
        // The views point into arrays held by this function's handles, so they stay valid through
        // the released section.
        py::gil_scoped_release release;
        qorm::proc::moments::standard::process_rays(H, V, boundaries, lag_view, rh, rv, rx);
    }
    return py::make_tuple(RH, RV, RX);
}

}  // namespace

PYBIND11_MODULE(_standard, m, py::multiple_interpreters::not_supported()) {
    m.def("_processRays", &processRays, py::arg("iqh"), py::arg("iqv"), py::arg("pulseBoundaries"),
          py::arg("lags") = py::none());
}
