/*
 * Python extension module for the scatter classifier. Most wrappers dispatch on the dtype of their
 * first array, which must be float32 or float64. Further arrays must have the same dtype. Every
 * wrapper builds views and converts Python scalars to that type while holding the interpreter
 * lock. It then runs the C++ computation with the lock released and turns the results into NumPy
 * arrays. All work on Python objects happens before without_gil, and the lambdas passed to it use
 * only views and C++ values. membershipFnLine chooses its type itself, because it accepts 1-D and
 * 2-D input. pybind11 turns std::invalid_argument from the core functions into ValueError and
 * std::out_of_range into IndexError.
 */
#include <cstdint>
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "classifier/aggregation.hpp"
#include "classifier/db_to_linear.hpp"
#include "classifier/mean_velocity.hpp"
#include "classifier/membership.hpp"
#include "classifier/sliding_variance.hpp"
#include "classifier/spectrum_ray.hpp"
#include "common/array_checks.hpp"
#include "common/dtype_dispatch.hpp"
#include "common/numpy_result.hpp"
#include "common/numpy_views.hpp"

namespace py = pybind11;
using namespace qorm::bindings;
namespace sc = qorm::proc::algs::scatter_classifier;

namespace {

// Message suffixes joined to an argument name: kFloatDtypes for the dispatched array, kOtherDtype
// for further arrays whose dtype does not match.
constexpr const char* kFloatDtypes = " must have dtype float32 or float64";
constexpr const char* kOtherDtype = " has an unsupported dtype";

// A further array of a call: same element type as the dispatched one.
template <typename T, int N = 2>
py::array require_same_dtype(py::array arr, const char* name) {
    // N is the required number of dimensions: 2 by default, 1 for vectors.
    return require_array<T, N>(std::move(arr), name, kOtherDtype);
}

// Runs the computation with the interpreter lock released; the lock is
// taken back when it returns or throws.
template <typename F>
auto without_gil(F&& compute) {
    // The release lasts only as long as this call; compute must not touch Python objects.
    py::gil_scoped_release release;
    return compute();
}

// pybind11's float conversion (float(), __index__, one retry through
// float()), rounded to T; a failure raises its cast_error.
template <typename T>
T to_scalar(const py::object& value) {
    // Converts through double, then rounds to T, so float arguments are rounded once.
    return static_cast<T>(py::cast<double>(value));
}

// pts goes through unchanged; calc_variance returns all NaN for pts <= 0.
py::object calcVariance(py::array field, std::int64_t pts) {
    return dispatch_float_dtype<2>(std::move(field), "field", kFloatDtypes, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        const auto view = as_eigen_view<T>(checked, "field");
        return py::object(to_numpy(without_gil([&] { return sc::calc_variance<T>(view, pts); })));
    });
}

// The ramp of x, whose dtype is T, in x's shape.
template <typename T>
py::array membership_fn_line_of(py::array x, const py::object& x1, const py::object& x2, std::int64_t sign) {
    // x2 is converted before x1, so a bad x2 raises first.
    const T line_end = to_scalar<T>(x2);
    const T line_start = to_scalar<T>(x1);
    // Generic lambda: a vector view selects the ColumnArray overload of membership_fn_line, a
    // matrix view the RowMajorArray overload.
    const auto ramp = [&](const auto& view) {
        return to_numpy(without_gil([&] { return sc::membership_fn_line<T>(view, line_start, line_end, sign); }));
    };
    // The number of dimensions is checked only after the dtype is chosen, so a 3-D float array
    // reaches the value_error below, not a type error.
    if (x.ndim() == 1) {
        x = require_same_dtype<T, 1>(std::move(x), "x");
        return ramp(as_vector_view<T>(x, "x"));
    }
    if (x.ndim() == 2) {
        x = require_same_dtype<T, 2>(std::move(x), "x");
        return ramp(as_eigen_view<T>(x, "x"));
    }
    // Also raised for 0-D input.
    throw py::value_error("x must have 1 or 2 dimensions");
}

// Takes 1-D and 2-D x alike, so it chooses the element type itself, and
// converts x2 and x1 before it looks at the dimensions.
py::array membershipFnLine(const py::array& x, const py::object& x1, const py::object& x2, std::int64_t sign) {
    // float32 is tried first; any other dtype raises TypeError with the message "x must have dtype
    // float32 or float64".
    if (has_builtin_dtype<float>(x)) return membership_fn_line_of<float>(x, x1, x2, sign);
    if (has_builtin_dtype<double>(x)) return membership_fn_line_of<double>(x, x1, x2, sign);
    throw py::type_error(std::string("x") + kFloatDtypes);
}

py::array membership(py::array x, std::int64_t scattererClass, std::int64_t field) {
    // Negative indices become huge unsigned ones and fail the range test.
    const auto cls = static_cast<std::uint64_t>(scattererClass);
    const auto field_index = static_cast<std::uint64_t>(field);
    // The range check on cls and field_index runs inside sc::membership, after the lock is
    // released; its std::out_of_range still reaches Python.
    return dispatch_float_dtype<2>(std::move(x), "x", kFloatDtypes, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        const auto view = as_eigen_view<T>(checked, "x");
        return to_numpy(without_gil([&] { return sc::membership<T>(view, cls, field_index); }));
    });
}

// sZDR's dtype decides T. Equal shapes are checked later, by calc_aggregation_impl.
py::tuple calcAggregation(py::array sZDR, py::array sRHOHV, py::array sZDRv, py::array sRHOHVv, py::array PSDH,
                          const py::object& filterStrength) {
    return dispatch_float_dtype<2>(std::move(sZDR), "sZDR", kFloatDtypes, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        sRHOHV = require_same_dtype<T>(std::move(sRHOHV), "sRHOHV");
        sZDRv = require_same_dtype<T>(std::move(sZDRv), "sZDRv");
        sRHOHVv = require_same_dtype<T>(std::move(sRHOHVv), "sRHOHVv");
        PSDH = require_same_dtype<T>(std::move(PSDH), "PSDH");
        const auto zdr = as_eigen_view<T>(checked, "sZDR");
        const auto rhohv = as_eigen_view<T>(sRHOHV, "sRHOHV");
        const auto zdr_variance = as_eigen_view<T>(sZDRv, "sZDRv");
        const auto rhohv_variance = as_eigen_view<T>(sRHOHVv, "sRHOHVv");
        const auto psd = as_eigen_view<T>(PSDH, "PSDH");
        // Converted inside the dispatch, so filterStrength is rounded to the array type.
        const T strength = to_scalar<T>(filterStrength);
        auto result = without_gil(
            [&] { return sc::calc_aggregation<T>(zdr, rhohv, zdr_variance, rhohv_variance, psd, strength); });
        // Tuple order: class-0 score, class ratio, filtered spectrum in dB.
        return py::make_tuple(to_numpy(std::move(result.class0_score)), to_numpy(std::move(result.class_ratio)),
                              to_numpy(std::move(result.filtered_psd_db)));
    });
}

// PSDH's dtype decides T for sZDR and sRHOHV. The tuple holds the two variances, then the three
// aggregation outputs.
py::tuple processRayS(py::array PSDH, py::array sZDR, py::array sRHOHV, std::int64_t pts,
                      const py::object& filterStrength) {
    return dispatch_float_dtype<2>(std::move(PSDH), "PSDH", kFloatDtypes, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        sZDR = require_same_dtype<T>(std::move(sZDR), "sZDR");
        sRHOHV = require_same_dtype<T>(std::move(sRHOHV), "sRHOHV");
        const auto psd = as_eigen_view<T>(checked, "PSDH");
        const auto zdr = as_eigen_view<T>(sZDR, "sZDR");
        const auto rhohv = as_eigen_view<T>(sRHOHV, "sRHOHV");
        const T strength = to_scalar<T>(filterStrength);
        auto result = without_gil([&] { return sc::process_ray_s<T>(psd, zdr, rhohv, pts, strength); });
        return py::make_tuple(to_numpy(std::move(result.szdr_variance)), to_numpy(std::move(result.srhohv_variance)),
                              to_numpy(std::move(result.class0_score)), to_numpy(std::move(result.class_ratio)),
                              to_numpy(std::move(result.filtered_psd_db)));
    });
}

// The result is always float64, whatever the input dtype.
py::object dbToLinear2d(py::array arr) {
    return dispatch_float_dtype<2>(std::move(arr), "arr", kFloatDtypes, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        const auto view = as_eigen_view<T>(checked, "arr");
        return py::object(to_numpy(without_gil([&] { return sc::db_to_linear<T>(view); })));
    });
}

// PSDHFdb's dtype decides T. vLagCorrelation must be 1-D, and va is rounded to T.
py::tuple processRayM(py::array PSDHFdb, py::array PSDHdb, py::array vLagCorrelation, const py::object& va,
                      bool flipVel) {
    return dispatch_float_dtype<2>(std::move(PSDHFdb), "PSDHFdb", kFloatDtypes, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        PSDHdb = require_same_dtype<T>(std::move(PSDHdb), "PSDHdb");
        vLagCorrelation = require_same_dtype<T, 1>(std::move(vLagCorrelation), "vLagCorrelation");
        const auto filtered = as_eigen_view<T>(checked, "PSDHFdb");
        const auto unfiltered = as_eigen_view<T>(PSDHdb, "PSDHdb");
        const auto lag_velocity = as_vector_view<T>(vLagCorrelation, "vLagCorrelation");
        const T nyquist = to_scalar<T>(va);
        auto result =
            without_gil([&] { return sc::process_ray_m<T>(filtered, unfiltered, lag_velocity, nyquist, flipVel); });
        // Tuple order: mean velocity, velocity delta.
        return py::make_tuple(to_numpy(std::move(result.mean_velocity)), to_numpy(std::move(result.velocity_delta)));
    });
}

}  // namespace

// Registers the Python names; the module declares that it does not support multiple interpreters.
PYBIND11_MODULE(_scatterClassifier, m, py::multiple_interpreters::not_supported()) {
    // pts defaults to 9 here and in processRay_S.
    m.def("calcVariance", &calcVariance, py::arg("field"), py::arg("pts") = 9);
    m.def("_membershipFnLine", &membershipFnLine, py::arg("x"), py::arg("x1"), py::arg("x2"), py::arg("sign"));
    m.def("_membership", &membership, py::arg("x"), py::arg("scattererClass"), py::arg("field"));
    // filterStrength defaults to 8.0 here and in processRay_S.
    m.def("calcAggregation", &calcAggregation, py::arg("sZDR"), py::arg("sRHOHV"), py::arg("sZDRv"),
          py::arg("sRHOHVv"), py::arg("PSDH"), py::arg("filterStrength") = 8.0);
    m.def("processRay_S", &processRayS, py::arg("PSDH"), py::arg("sZDR"), py::arg("sRHOHV"), py::arg("pts") = 9,
          py::arg("filterStrength") = 8.0);
    m.def("db_to_linear_2d", &dbToLinear2d, py::arg("arr"));
    m.def("processRay_M", &processRayM, py::arg("PSDHFdb"), py::arg("PSDHdb"), py::arg("vLagCorrelation"),
          py::arg("va"), py::arg("flipVel"));
}
