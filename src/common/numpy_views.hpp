// Eigen views over the buffers of checked NumPy arrays, read and written in
// place through their strides.
#pragma once

#include <cstdint>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/memory_extent.hpp"
#include "common/strided_view.hpp"

namespace qorm::bindings {

namespace py = pybind11;

// Byte stride of one axis counted in elements, truncated toward zero so that
// the negative strides of reversed views stay exact. Strides that would make
// an element view address other memory than NumPy does are refused: a zero
// stride (a broadcast axis; Eigen takes 0 as "use the default stride") and a
// stride that is not a whole number of elements (a field of a packed record).
// An axis of length 0 or 1 is never stepped along, so its stride is free;
// so are all strides of an empty array, which NumPy counts as C-contiguous
// whatever they are (an empty broadcast view or record field).
inline std::int64_t element_stride(const py::array& arr, int axis, const char* name) {
    const auto bytes = static_cast<std::int64_t>(arr.strides(axis));
    const auto itemsize = static_cast<std::int64_t>(arr.itemsize());
    if (arr.shape(axis) > 1 && arr.size() > 0) {
        if (bytes % itemsize != 0)
            throw py::value_error(std::string(name) + " must have strides that are multiples of its element size");
        if (bytes == 0) throw py::value_error(std::string(name) + " must not have a zero stride");
    }
    return bytes / itemsize;
}

struct ElementStrides2d {
    std::int64_t row;
    std::int64_t col;
};

inline ElementStrides2d element_strides_2d(const py::array& arr, const char* name) {
    return {element_stride(arr, 0, name), element_stride(arr, 1, name)};
}

// NumPy allows data that are not aligned for their element type (a buffer
// read at an odd byte offset); reading them through typed pointers is
// undefined behaviour, and vectorised loops may fault on it.
inline bool is_aligned(const py::array& arr) {
    return arr.size() == 0 || (arr.flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_) != 0;
}

// Replaces an input, in the caller's handle, by a private aligned copy in the
// same memory order, after the stride refusals that the input itself meets.
inline void copy_input(py::array& arr, const char* name) {
    for (int axis = 0; axis < arr.ndim(); ++axis) element_stride(arr, axis, name);
    constexpr int keep_order = 2;  // NPY_KEEPORDER
    PyObject* copy = py::detail::npy_api::get().PyArray_NewCopy_(arr.ptr(), keep_order);
    if (copy == nullptr) throw py::error_already_set();
    arr = py::reinterpret_steal<py::array>(copy);
}

// A misaligned input is read through an aligned copy; aligned arrays pass
// untouched.
inline void align_input(py::array& arr, const char* name) {
    if (!is_aligned(arr)) copy_input(arr, name);
}

inline ByteExtent byte_extent(const py::array& arr) {
    return qorm::byte_extent(arr.data(), static_cast<int>(arr.ndim()), arr.shape(), arr.strides(), arr.itemsize());
}

// An input whose memory may overlap an array that the call writes is read
// through a private copy, so that the call gives NumPy's result for
// overlapping operands: every input as it was before the first write. Inputs
// apart from the written array are read in place.
inline void detach_input(py::array& arr, const py::array& written, const char* name) {
    if (extents_overlap(byte_extent(arr), byte_extent(written))) copy_input(arr, name);
}

// Read-only 2-D view of an array that passed require_array<T, 2>; arr may be
// replaced by an aligned copy, which the caller's handle then keeps alive.
template <typename T>
MatrixView<T> as_eigen_view(py::array& arr, const char* name) {
    align_input(arr, name);
    const ElementStrides2d strides = element_strides_2d(arr, name);
    return matrix_view(static_cast<const T*>(arr.data()), arr.shape(0), arr.shape(1), strides.row, strides.col);
}

// Writable 2-D view of an array that passed require_array<T, 2> and
// require_writable. Writes into a copy would not reach the caller, so a
// misaligned output is refused.
template <typename T>
MutableMatrixView<T> as_mutable_eigen_view(py::array& arr, const char* name) {
    const ElementStrides2d strides = element_strides_2d(arr, name);
    if (!is_aligned(arr)) throw py::value_error(std::string(name) + " must be aligned to its element size");
    return mutable_matrix_view(static_cast<T*>(arr.mutable_data()), arr.shape(0), arr.shape(1), strides.row,
                               strides.col);
}

// Read-only 1-D view of an array that passed require_array<T, 1>; arr may be
// replaced by an aligned copy as for the 2-D view.
template <typename T>
VectorView<T> as_vector_view(py::array& arr, const char* name) {
    align_input(arr, name);
    return vector_view(static_cast<const T*>(arr.data()), arr.shape(0), element_stride(arr, 0, name));
}

}  // namespace qorm::bindings
