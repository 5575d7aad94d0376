#include <complex>
#include <cstdint>
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/array_checks.hpp"
#include "common/dtype_dispatch.hpp"
#include "common/numpy_result.hpp"
#include "common/numpy_views.hpp"
#include "subset/subset_core.hpp"
#include "subset/subset_errors.hpp"
#include "subset/subset_workers.hpp"

namespace py = pybind11;
using namespace qorm::bindings;
namespace iq_subset = qorm::proc::algs::iq_subset;

namespace {

constexpr const char* iq_dtype_message = " must have dtype complex64 or complex128";

// Runs f, which releases the interpreter lock itself, and raises the subset
// code's own exceptions as the Python errors of their kind, message unchanged.
template <typename F>
decltype(auto) translate_subset_errors(F&& f) {
    try {
        return f();
    } catch (const iq_subset::BoundsError& e) {
        throw py::index_error(e.what());
    } catch (const iq_subset::ArgumentError& e) {
        throw py::value_error(e.what());
    }
}

// The checks the two kernels share after their own: iq's dtype and
// dimensions, then result's; kernel(iq view, result view) then runs with the
// interpreter lock released. An iq that lies in result's memory is read
// through a copy, as if it were read whole before the first write.
template <typename Kernel>
void run_kernel(py::array iq, py::array result, Kernel&& kernel) {
    dispatch_complex_dtype(std::move(iq), "iq", iq_dtype_message, [&](auto tag, py::array checked_iq) {
        using T = typename decltype(tag)::type;
        result = require_array<T, 2>(std::move(result), "result", " has an unsupported dtype");
        detach_input(checked_iq, result, "iq");
        const auto source = as_eigen_view<T>(checked_iq, "iq");
        auto target = as_mutable_eigen_view<T>(result, "result");
        translate_subset_errors([&] {
            py::gil_scoped_release release;
            kernel(source, target);
        });
    });
}

void rangeSubsetIQ(py::array iq, py::array result, std::int64_t K, std::int64_t Koffset, std::int64_t NR,
                   std::int64_t startRange, std::int64_t fp, std::int64_t lp) {
    require_writable(result, "result");
    run_kernel(std::move(iq), std::move(result), [&](const auto& source, auto& target) {
        iq_subset::range_subset_iq(source, target, K, Koffset, NR, startRange, fp, lp);
    });
}

void azSubsetIQ(py::array iq, py::array result, std::int64_t NR, std::int64_t startRange, py::array fps,
                py::array lps) {
    require_writable(result, "result");
    fps = require_array<std::int64_t, 1>(std::move(fps), "fps", " has an unsupported dtype");
    lps = require_array<std::int64_t, 1>(std::move(lps), "lps", " has an unsupported dtype");
    const auto first_pulses = as_vector_view<std::int64_t>(fps, "fps");
    const auto last_pulses = as_vector_view<std::int64_t>(lps, "lps");
    run_kernel(std::move(iq), std::move(result), [&](const auto& source, auto& target) {
        // The worker tests the windows and then copies through them. It gets
        // one reading of them, taken before its first write, since another
        // thread may change them and they may even lie in result.
        const qorm::ColumnArray<std::int64_t> firsts = first_pulses;
        const qorm::ColumnArray<std::int64_t> lasts = last_pulses;
        iq_subset::az_subset_iq(source, target, NR, startRange, firsts, lasts);
    });
}

py::tuple subsetIQcpp(py::array iq, std::int64_t iaz, std::int64_t naz, bool azIncreasing, py::array pulseBoundaries,
                      py::array iranges, std::int64_t swathPulses, std::int64_t K, std::int64_t KOffset,
                      std::int64_t avgStrat, bool shapeOnly) {
    pulseBoundaries =
        require_array<std::int64_t, 2>(std::move(pulseBoundaries), "pulseBoundaries", " has an unsupported dtype");
    iranges = require_array<std::int64_t, 1>(std::move(iranges), "iranges", " has an unsupported dtype");
    const auto boundaries = as_eigen_view<std::int64_t>(pulseBoundaries, "pulseBoundaries");
    const auto ranges = as_vector_view<std::int64_t>(iranges, "iranges");
    return dispatch_complex_dtype(std::move(iq), "iq", iq_dtype_message, [&](auto tag, py::array checked_iq) {
        using T = typename decltype(tag)::type;
        const auto source = as_eigen_view<T>(checked_iq, "iq");
        iq_subset::SubsetResult<T> result;
        translate_subset_errors([&] {
            py::gil_scoped_release release;
            result = iq_subset::subset_iq(source, iaz, naz, azIncreasing, boundaries, ranges, swathPulses, K,
                                          KOffset, avgStrat, shapeOnly);
        });
        return py::make_tuple(to_numpy(std::move(result.subset)), result.nr, result.np);
    });
}

}  // namespace

PYBIND11_MODULE(_iqSubset, m, py::multiple_interpreters::not_supported()) {
    m.doc() = "Python bindings for the native Eigen IQ subsetting API.";
    m.def("_rangeSubsetIQ", &rangeSubsetIQ, py::arg("iq"), py::arg("result"), py::arg("K"), py::arg("Koffset"),
          py::arg("NR"), py::arg("startRange"), py::arg("fp"), py::arg("lp"));
    m.def("_azSubsetIQ", &azSubsetIQ, py::arg("iq"), py::arg("result"), py::arg("NR"), py::arg("startRange"),
          py::arg("fps"), py::arg("lps"));
    m.def("subsetIQcpp", &subsetIQcpp, py::arg("iq"), py::arg("iaz"), py::arg("naz"), py::arg("azIncreasing"),
          py::arg("pulseBoundaries"), py::arg("iranges"), py::arg("swathPulses") = -1, py::arg("K") = 1,
          py::arg("KOffset") = 0, py::arg("avgStrat") = 1, py::arg("shapeOnly") = false);
}
