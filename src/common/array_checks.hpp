// Argument checks for NumPy arrays handed to the modules. They never convert
// or copy: a wrong array is refused with its argument name at the head of the
// message.
#pragma once

#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace qorm::bindings {

namespace py = pybind11;

// True when arr's dtype is the very descriptor object NumPy uses for T, so
// that byte-swapped or otherwise merely equal dtypes are refused.
template <typename T>
bool has_builtin_dtype(const py::array& arr) {
    const py::dtype builtin = py::dtype::of<T>();
    return arr.dtype().ptr() == builtin.ptr();
}

template <typename T, int N>
py::array require_array(py::array arr, const char* name, const char* dtype_message) {
    if (!has_builtin_dtype<T>(arr)) throw py::type_error(std::string(name) + dtype_message);
    if (arr.ndim() != N) throw py::value_error(std::string(name) + " must have " + std::to_string(N) + " dimensions");
    return arr;
}

inline void require_c_order(const py::array& arr, const char* name) {
    if (!(arr.flags() & py::array::c_style)) throw py::value_error(std::string(name) + " must be C-contiguous");
}

template <typename T, int N>
py::array require_c_contiguous_array(py::array arr, const char* name, const char* dtype_message) {
    arr = require_array<T, N>(std::move(arr), name, dtype_message);
    require_c_order(arr, name);
    return arr;
}

inline void require_writable(const py::array& arr, const char* name) {
    if (!arr.writeable()) throw py::value_error(std::string(name) + " must be writable");
}

}  // namespace qorm::bindings
