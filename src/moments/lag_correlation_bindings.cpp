/*
 * Python entry point that checks both IQ arrays are 2-D C-contiguous complex64, computes their
 * per-gate lag products with the GIL released, and returns a 1-D complex128 array that owns its
 * result buffer.
 */
#include <cstdint>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/array_checks.hpp"
#include "common/numpy_result.hpp"
#include "common/numpy_views.hpp"
#include "moments/lag_correlation.hpp"

namespace py = pybind11;
using namespace qorm::bindings;

namespace {

py::array computeRay_M(py::array X1, py::array X2, std::int32_t lag) {
    X1 = require_c_contiguous_array<std::complex<float>, 2>(std::move(X1), "X1", " must have dtype complex64");
    X2 = require_c_contiguous_array<std::complex<float>, 2>(std::move(X2), "X2", " must have dtype complex64");
    X1 = aligned_input(std::move(X1), "X1");
    X2 = aligned_input(std::move(X2), "X2");
    const auto x1 = as_eigen_view<std::complex<float>>(X1, "X1");
    const auto x2 = as_eigen_view<std::complex<float>>(X2, "X2");
    qorm::ColumnArray<std::complex<double>> result;
    {
        // The views read NumPy buffers that the X1 and X2 handles keep alive while the GIL is
        // released; lag widens from int32 to the int64 parameter.
        py::gil_scoped_release release;
        result = qorm::proc::algs::lag_correlation::compute_ray_m_array(x1, x2, lag);
    }
    return to_numpy(std::move(result));
}

}  // namespace

PYBIND11_MODULE(_lagCorrelation, m, py::multiple_interpreters::not_supported()) {
    m.def("computeRay_M", &computeRay_M, py::arg("X1"), py::arg("X2"), py::arg("lag") = 0);
}
