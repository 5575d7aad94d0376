// Run-time choice of a typed body from the dtype of an array argument.
#pragma once

#include <complex>
#include <string>
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/array_checks.hpp"

namespace qorm::bindings {

namespace py = pybind11;

// Names the element type chosen for a typed body: f(type_tag<T>{}, arr).
template <typename T>
struct type_tag {
    using type = T;
};

// Calls f with the tag of whichever of First and Second is arr's dtype, after
// arr's dimension check; any other dtype is refused with name + dtype_message.
template <int N, typename First, typename Second, typename F>
decltype(auto) dispatch_dtype(py::array arr, const char* name, const char* dtype_message, F&& f) {
    if (has_builtin_dtype<First>(arr))
        return f(type_tag<First>{}, require_array<First, N>(std::move(arr), name, " has an unsupported dtype"));
    if (has_builtin_dtype<Second>(arr))
        return f(type_tag<Second>{}, require_array<Second, N>(std::move(arr), name, " has an unsupported dtype"));
    throw py::type_error(std::string(name) + dtype_message);
}

template <int N, typename F>
decltype(auto) dispatch_float_dtype(py::array arr, const char* name, const char* dtype_message, F&& f) {
    return dispatch_dtype<N, float, double>(std::move(arr), name, dtype_message, std::forward<F>(f));
}

template <typename F>
decltype(auto) dispatch_complex_dtype(py::array arr, const char* name, const char* dtype_message, F&& f) {
    return dispatch_dtype<2, std::complex<float>, std::complex<double>>(std::move(arr), name, dtype_message,
                                                                        std::forward<F>(f));
}

}  // namespace qorm::bindings
